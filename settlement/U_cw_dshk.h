#pragma once
#include "settlement/ledgerhost.h"
#include "shell/workwindow.h"
#include "platform/db/blockquery.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class FieldChooser;
class QAction;
class QComboBox;
class QLineEdit;

// "代收货款": the cash on delivery of waybills. Lists 发货单 rows with a COD
// straight from the server, read in blocks with footers from the database;
// receives through the receive dialog and pays out through the pay dialog
// (both write through the ledger service and then call back here), reverses
// either side, prints and exports.
class TF_cw_dshk : public WorkWindow, public ListWindowParts, public LedgerHost {
    Q_OBJECT
public:
    TF_cw_dshk();
    ~TF_cw_dshk() override;

    enum class Query { Quick, ByDestination, NotReceived, NotPaidOut, ReceivedNotPaidOut, Find };

    BranchScope *Edit4;   // 单位, 含下级 Check1
    FieldChooser *editb;  // field of the free text
    QLineEdit *editc;     // its value
    FieldChooser *edit2;  // flag column: 货款收款核销 or 货款放款核销
    QComboBox *edit3;     // flag word; the empty entry takes every flag

    QAction *dxBarButton1;   // 收款核销
    QAction *dxBarButton2;   // 收款反核销
    QAction *dxBarButton3;   // 放款核销
    QAction *dxBarButton4;   // 放款反核销

    // Runs a query; false when it found nothing.
    bool query(Query q);
    const BlockQuery &lastQuery() const { return m_last; }

    void bbDanjuClick();          // 查看 and the double click
    // The four settle commands; true when they went as far as the dialog or
    // the committed reversal.
    bool receiveClick();          // 收款核销
    bool reverseReceiptClick();   // 收款反核销
    bool payOutClick();           // 放款核销
    bool reversePayoutClick();    // 放款反核销
    void printList();             // 打印, 打印代收清单
    void printSpecial();          // 打印专用代收清单

    // LedgerHost
    QObject *ledgerHostObject() override { return this; }
    void ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed) override;

private:
    // The current waybill read again by its number; false, with the message,
    // when it is gone (its grid row is then left as it was).
    bool rereadCurrent(ledger::Ledger l, ledger::Row *row);
    void rereadRowOf(const QString &number);
    BlockQuery m_last;
};

extern QPointer<TF_cw_dshk> F_cw_dshk;
