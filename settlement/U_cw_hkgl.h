#pragma once
#include "shell/workwindow.h"
#include "platform/db/blockquery.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/listwindow.h"
#include "settlement/ledgerhost.h"

#include <QPointer>

class BranchScope;
class FieldChooser;
class QComboBox;
class QLineEdit;

// What tells the rebates window from the claims window: the waybill ledger it
// pays, its columns, its texts and its template.
struct PayoutConfig {
    QString caption;          // "回扣管理"
    QString global;           // "F_cw_hkgl"
    QString tag;              // the pay dialog's tag
    ledger::Ledger ledgerKind = ledger::Ledger::Rebate;
    QString amount, paid, balance, flag;  // the ledger's columns on 发货单
    QList<GridColumn> columns;
    QString payCaption, reverseCaption;   // the two items of "核销"
    QString unsettledView;                // "列出佣金未核销单据"
    bool unsettledViewFilters = true;     // the rebates' view keeps the field and flag filters
    bool adjust = false;                  // "调整" opens the claim dialog
    QString notSettled, reversed;         // the reversal's refusal and success texts
    QString reverseMiddle;                // the question's middle text
    QString reverseRemark;                // the reversal's log remark
    QString reportName;                   // rep/财务/<reportName>
    QString exportRemark;
};

// Rebates "回扣管理" and claims "赔款处理": the waybills with an amount owed on
// the window's ledger, read from the server in blocks, paid through the pay
// dialog and reversed here. After a committed step the row and the footers
// are read again.
class TF_cw_payout : public WorkWindow, public ListWindowParts, public LedgerHost {
    Q_OBJECT
public:
    explicit TF_cw_payout(const PayoutConfig &config);

    enum class View { Query, Unsettled, AllUnsettled, Find };

    const PayoutConfig &config() const { return m_config; }

    BranchScope *Edit3 = nullptr;   // branch with 含下级 (Check1)
    FieldChooser *editb = nullptr;  // field
    QLineEdit *editc = nullptr;     // its value
    QComboBox *edit2 = nullptr;     // flag word

    // Runs a view; false when nothing was found.
    bool view(View v);
    bool bbchaxClick() { return view(View::Query); }
    void bbDanjuClick();                 // 查看 and the double click
    void payClick();                     // 佣金付款核销 / 赔款核销
    bool reverseClick();                 // true when a reversal was committed
    bool adjustClick();                  // 调整 (claims); true when the dialog opened
    void bbPrintClick();

    // Re-reads the row of the document with this number and the footers.
    void reReadRow(const QString &number);

    // LedgerHost: after a committed payment the row and footers are read again.
    QObject *ledgerHostObject() override { return this; }
    void ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed) override;

    const BlockQuery &lastQuery() const { return m_last; }
    static QList<FieldChoice> filterFields();
    static QList<FieldChoice> findFields();

private:
    PayoutConfig m_config;
    BlockQuery m_last;
};

class TF_cw_hkgl : public TF_cw_payout {
    Q_OBJECT
public:
    TF_cw_hkgl();
};

class TF_cw_pkcl : public TF_cw_payout {
    Q_OBJECT
public:
    TF_cw_pkcl();
};

extern QPointer<TF_cw_hkgl> F_cw_hkgl;
extern QPointer<TF_cw_pkcl> F_cw_pkcl;
