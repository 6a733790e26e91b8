#pragma once
#include "shell/workwindow.h"
#include "platform/db/blockquery.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listframe.h"
#include "platform/ui/listwindow.h"
#include "settlement/ledgerhost.h"

#include <QPointer>

class AmountEdit;
class BranchScope;
class QComboBox;
class QLineEdit;

// "分点对帐": the branch current accounts of driver trips (网点往来帐), read in
// blocks with their footers, the receipt settled through the receive dialog
// and the payment through the pay dialog, both reversed here. The branch
// scope covers 始发代码 only.
class TF_cw_fddz : public WorkWindow, public ListWindowParts, public LedgerHost {
    Q_OBJECT
public:
    TF_cw_fddz();

    enum class View { Query, Unreceived, Unpaid, Find };

    BranchScope *Edit4 = nullptr;   // 单位 with 含下级 (Check1)
    QComboBox *edit6 = nullptr;     // 始发网点 name
    QComboBox *edit5 = nullptr;     // 提送网点 name
    QComboBox *edit2 = nullptr;     // flag column: 收款核销 / 付款核销
    QComboBox *edit3 = nullptr;     // flag word

    bool view(View v);
    bool bbchaxClick() { return view(View::Query); }
    void bbDanjuClick();            // 查看 and the double click: the order, read-only
    void receiveClick();            // 收款核销
    void payClick();                // 付款核销
    bool reverseReceiptClick();     // 收款反核销
    bool reversePaymentClick();     // 付款反核销
    bool adjustClick();             // 调整; true when the dialog opened
    void bbPrintClick();

    void reReadRow(const QString &number);

    // LedgerHost: after a committed settlement the row and footers are read again.
    QObject *ledgerHostObject() override { return this; }
    void ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed) override;

    const BlockQuery &lastQuery() const { return m_last; }
    static QList<FieldChoice> findFields();

private:
    void loadBranchNames();
    BlockQuery m_last;
};

// "网点对帐费用调整": the four fee amounts of one branch account. Its 保存
// and 还原 ask the older rights flag QX_XGQX, which the login never sets.
class TF_cw_dztz : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_cw_dztz(QWidget *parent = nullptr);

    QLineEdit *edit1;   // 委托单号
    QLineEdit *edit2;   // 始发网点
    QLineEdit *edit3;   // 提送网点
    QLineEdit *edit8;   // 委托日期
    AmountEdit *edit4;  // 应收提付款
    AmountEdit *edit5;  // 应收货款
    AmountEdit *edit6;  // 应付派送费
    AmountEdit *edit7;  // 网点代付运费

    // The window whose row is re-read after a saved adjustment.
    QPointer<TF_cw_fddz> caller;

    bool bbSaveClick();     // true when the fees were written
    bool bbRestoreClick();  // true when the stored fees were put back
};

extern QPointer<TF_cw_fddz> F_cw_fddz;
extern QPointer<TF_cw_dztz> F_cw_dztz;
