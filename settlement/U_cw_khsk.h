#pragma once
#include "settlement/ledgerhost.h"
#include "settlement/ledgerpager.h"
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class FieldChooser;
class QComboBox;
class QLineEdit;

// "客户收款": the freight receipts of waybills, one page at a time in the
// window's own rows of the local 发货单. Settles one waybill through the
// receive dialog (which calls back here as its LedgerHost) or the ticked ones
// in full, reverses one or the ticked ones, prints the page and exports it.
class TF_cw_khsk : public WorkWindow, public ListWindowParts, public LedgerHost {
    Q_OBJECT
public:
    TF_cw_khsk();
    ~TF_cw_khsk() override;

    enum class View { Query, ByDestination, Cash, Monthly, OnReturn, OnDelivery, AllUnsettled };

    BranchScope *Edit4;   // 单位, 含下级
    QComboBox *edit2;     // 回单标志: "", 已回单, 未回单
    QComboBox *edit3;     // 核销状态; the empty entry takes every flag
    FieldChooser *editb;  // field of the free text
    QLineEdit *editc;     // its value
    LedgerPager *pager;
    PagingBar *pagingBar;

    // A view's conditions with its branch clause, as the query runs them.
    SqlWhere conditions(View v) const;
    // Runs a view; false when nothing matched.
    bool view(View v);
    // "模糊查询": every match of the search panel; returns the rows copied.
    int find();
    // The analyses' drill-down: the selection's waybills appended.
    int drillDown(const SqlClause &selection);

    void bbDanjuClick();          // 查看 and the double click
    // The four settle commands; true when something was committed.
    bool settleOneClick();        // 确认核销(单票)
    bool reverseOneClick();       // 取消核销(单票)
    bool settleBatchClick();      // 确认核销(批量)
    bool reverseBatchClick();     // 取消核销(批量)
    void printClick();            // 打印

    // LedgerHost
    QObject *ledgerHostObject() override { return this; }
    QString localLedgerFlag(ledger::Ledger l, const QString &number) override;
    void rewriteLocalRow(ledger::Ledger l, const QString &number, const ledger::Row &committed) override;
    void ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed) override;
    void ledgerGone(ledger::Ledger l, const QString &number) override;

private:
    QString currentNumber() const;
};

extern QPointer<TF_cw_khsk> F_cw_khsk;
