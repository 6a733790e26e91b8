#pragma once
#include "fleet_staff/fleet.h"
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class PickTable;
class QAction;

// "选择车辆": the vehicle pick list. Always grouped by category and expanded;
// picks the current vehicle into the caller its tag names; adds, changes and
// deletes vehicles through the editor.
class TF_xz_chel : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_chel(QWidget *parent = nullptr);

    QString Edita;   // the caller's tag
    VehicleFilter filter;

    bool bbchaxClick();
    bool Buttonz5Click();   // 模糊查询
    void bbSelectClick();
    void bbAddClick();
    void bbxiugaiClick();
    void bbshanchuClick();
    void bbshuaxinClick();

    static const PickTable &targets();
    static void pick(const QString &tag, QWidget *parent = nullptr);

private:
    void expand();
};

extern QPointer<TF_xz_chel> F_xz_chel;
