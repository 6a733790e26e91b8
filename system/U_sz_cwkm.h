#pragma once
#include "platform/ui/entrydialog.h"
#include "system/common.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "财务科目": adds a subject, or changes the current subject of the window
// that opened it. edita is the mode, editc names the caller and the mode.
class TF_sz_cwkm : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_sz_cwkm(QWidget *parent = nullptr);

    static const QString kListAdd;      // "F_sz_szkm"
    static const QString kListChange;   // "F_sz_szkmxg"
    static const QString kPickAdd;      // "F_xz_cwkm"
    static const QString kPickChange;   // "F_xz_cwkmxg"

    QString edita;        // "新增" or "修改"
    QString editc;        // the caller
    QLineEdit *Edit1;     // 编码
    QLineEdit *Edit2;     // 科目名称
    QComboBox *edit4;     // 收支类型
    QLineEdit *Edit3;     // 备注
    QCheckBox *Check1;    // 停用
    QAction *bbTianJia;
    QAction *bbSave;
    QAction *bbExit;

    void fillFrom(const DataSet &subjects);
    // Opens the editor modally for a caller; a change is filled from the
    // caller's current row (nothing opens without one).
    static void open(QWidget *parent, const QString &caller, const DataSet &subjects, bool addEnabled);
    void bbTianJiaClick();
    // True when a subject was stored (the dialog then closes).
    bool bbSaveClick();

    ListCaller *caller() const;

private:
    bool addSubject();
    bool changeSubject();
    QVariantList values() const;
};

extern QPointer<TF_sz_cwkm> F_sz_cwkm;
