#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"
#include "platform/ui/sqlfilter.h"

#include <QPointer>

class BranchScope;
class QAction;
class QComboBox;
class QLineEdit;

// "收支明细": the journal list. Lists the live vouchers (收支表) or, after
// "列出作废凭证", the voided ones (收支作废) of a branch scope; opens the voucher
// window, voids and restores vouchers by their ID, prints and exports.
class TF_cw_szmx : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_cw_szmx();

    enum class Query { Quick, Today, Month, Year, All, Find, Voided };

    BranchScope *edit3;   // 单位, 含下级 Check1
    QLineEdit *edit2;     // 科目名称 (its button opens the subject pick list)
    QComboBox *edit1;     // 收/支
    QString edita;        // the period of the month and year views

    QAction *dxBarButton19; // 作废凭证
    QAction *dxBarButton20; // 取消作废
    QAction *dxBarButton21; // 打印收支凭证
    QAction *dxBarButton35; // 打印作废凭证

    // Runs a query; false when it did not run (a No) or found nothing.
    bool query(Query q);
    bool voidedView() const { return m_voided; }

    void bbAddClick();
    void bbxiugaiClick();
    void MainGridDblClick();
    void bbZuoFeiClick();         // the button itself
    bool dxBarButton19Click();    // 作废凭证
    bool dxBarButton20Click();    // 取消作废
    void printList();             // 打印收支凭证 / 打印作废凭证
    void edit2ButtonClick();

    // The voucher window's re-run of the last statement; with an ID, that
    // voucher becomes the current row again.
    void requery(qint64 id = -1);

private:
    void emptyCheck();
    void setRowActions(bool on);

    bool m_voided = false;
};

extern QPointer<TF_cw_szmx> F_cw_szmx;
