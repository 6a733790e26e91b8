#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;

#include "system/common.h"

// The route list or the route pick list.
using RouteCaller = ListCaller;

// "线路资料--属性": adds a route, or changes the current route of the window
// that opened it. The mode names both what and for whom.
class TF_sz_srxl : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_sz_srxl(QWidget *parent = nullptr);

    static const QString kAdd;          // "新增", from the route list
    static const QString kModify;       // "修改"
    static const QString kPickAdd;      // "F_xz_xianl.新增", from the pick list
    static const QString kPickModify;   // "F_xz_xianl.修改"

    QString edita;        // the mode
    QLineEdit *edit2;     // 编码
    QComboBox *edit1;     // 线路分类, typing allowed
    QLineEdit *edit3;     // 到达地
    QLineEdit *edit4;     // 备注
    QCheckBox *Check1;    // 停用
    QAction *bbTianJia;
    QAction *bbSave;
    QAction *bbExit;

    void fillFrom(const DataSet &routes);
    // Opens the editor modally in a mode; a change mode is filled from the
    // caller's current row (nothing opens without one).
    static void open(QWidget *parent, const QString &mode, const DataSet &routes, bool addEnabled);
    void bbTianJiaClick();
    // True when a route was stored (the dialog then closes).
    bool bbSaveClick();

    // The window the mode names, when it is open.
    RouteCaller *caller() const;

private:
    bool addRoute();
    bool changeRoute();
};

extern QPointer<TF_sz_srxl> F_sz_srxl;
