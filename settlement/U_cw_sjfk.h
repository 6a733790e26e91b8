#pragma once
#include "settlement/ledgerhost.h"
#include "shell/workwindow.h"
#include "platform/db/connection.h"
#include "platform/ui/listframe.h"
#include "platform/ui/listwindow.h"
#include "platform/ui/sqlfilter.h"

#include <QPointer>

class BranchScope;
class DataSet;
class FieldChooser;
class LedgerPager;
class QAction;
class QComboBox;
class QLineEdit;

// What tells the driver-payments window from the partner-payments window:
// the trips it lists, the ledger it pays, its columns and its texts.
struct OrderPaymentConfig {
    QString caption;             // "司机付款"
    QString global;              // "F_cw_sjfk": the pay dialog's tag and the window key
    ledger::Ledger ledgerKind = ledger::Ledger::DriverFreight;
    bool partner = false;        // lists "同行外包" trips only; otherwise never them
    QStringList copySet;
    QList<GridColumn> columns;
    QList<FieldChoice> findFields;
    QString notSettled;          // single reversal of an unsettled order
    QString reversed;            // single reversal done
    QString reverseRemark;       // its log remark
    QString batchRemark;         // remark stamped by the batch payment
    QString batchDone;           // batch payment done
    QString batchLog;            // its log remark
    QString batchReverseRemark;  // remark stamped on the server rows by the batch reversal
    QString batchReverseAsk;     // batch reversal question
    QString batchReverseDone;
    QString batchReverseLog;
    QString reportName;          // rep/财务/<reportName>
    QString exportRemark;
};

// "司机付款" and "同行付款": consignment orders paged into the window's own
// rows of the local 委托单 (LedgerPager), paid one at a time through the pay
// dialog or all ticked ones in full, reversed singly or in a batch. Every
// write goes to the server row first, through the ledger service; the local
// row is then rewritten from the committed server row.
class TF_cw_orderpay : public WorkWindow, public ListWindowParts, public LedgerHost {
    Q_OBJECT
public:
    explicit TF_cw_orderpay(const OrderPaymentConfig &config);
    ~TF_cw_orderpay() override;

    // Query is "查询" (for the partner window the same as PartnerTrips).
    enum class View { Query, DriverTrips, ShortHaul, PartnerTrips, AllUnsettled };

    const OrderPaymentConfig &config() const { return m_config; }
    LedgerPager *pager() const { return m_pager; }

    BranchScope *Edit4 = nullptr;   // 单位 with 含下级 (Check1)
    QComboBox *edit3 = nullptr;     // 核销标志; the empty entry takes every flag
    FieldChooser *editb = nullptr;  // field of the free text
    QLineEdit *editc = nullptr;     // its value
    QAction *dxBarButton1 = nullptr; // 确认核销(单票)
    QAction *dxBarButton2 = nullptr; // 取消核销(单票)
    QAction *dxBarButton3 = nullptr; // 确认核销(批量)
    QAction *dxBarButton4 = nullptr; // 取消核销(批量)

    // The conditions of a view with its branch clause, as the query binds them.
    SqlWhere conditions(View v) const;
    // Runs a view; false when nothing was found.
    bool view(View v);
    // "模糊查询": every match copied; returns the rows copied.
    int search();
    // The analyses' "明细帐": the selection's orders appended to this
    // window's rows, "同行外包" ones left out; returns the rows added.
    int appendDrillDown(const SqlClause &selection);

    void bbDanjuClick();          // 查看 and the double click
    bool payClick();              // 确认核销(单票): true when the dialog opened
    bool reverseClick();          // 取消核销(单票): true when committed
    bool batchPayClick();         // 确认核销(批量): true when committed
    bool batchReverseClick();     // 取消核销(批量): true when committed
    void bbPrintClick();
    // What "打印" binds: the local view, or for the partner window the
    // rows of its last server load.
    RowSet printRows() const;

    // LedgerHost
    QObject *ledgerHostObject() override { return this; }
    QString localLedgerFlag(ledger::Ledger l, const QString &number) override;
    void rewriteLocalRow(ledger::Ledger l, const QString &number, const ledger::Row &committed) override;
    void ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed) override;
    void ledgerGone(ledger::Ledger l, const QString &number) override;

private:
    QString currentNumber() const;
    // The ticked numbers, or none with the message shown.
    QStringList ticked();

    OrderPaymentConfig m_config;
    LedgerPager *m_pager = nullptr;
    DataSet *m_printSet = nullptr;
    // The partner print after a single reversal: that one order.
    bool m_printOne = false;
    RowSet m_printOneRow;
};

class TF_cw_sjfk : public TF_cw_orderpay {
    Q_OBJECT
public:
    TF_cw_sjfk();
    static OrderPaymentConfig configuration();
};

class TF_cw_thfk : public TF_cw_orderpay {
    Q_OBJECT
public:
    TF_cw_thfk();
    static OrderPaymentConfig configuration();

    // Hidden; the partner and plate pick lists write them (caller "F_cw_thfk").
    QLineEdit *edit1 = nullptr;   // 同行名称
    QLineEdit *edit2 = nullptr;   // 车牌号码
};

extern QPointer<TF_cw_sjfk> F_cw_sjfk;
extern QPointer<TF_cw_thfk> F_cw_thfk;
