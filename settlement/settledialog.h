#pragma once
#include "settlement/ledgerhost.h"
#include "platform/ui/entrydialog.h"

class AmountEdit;
class DateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// What one caller tag means to a settle dialog: the ledger it settles, the
// captions, and the log remark. One table per dialog holds every tag.
struct SettleTag {
    const char *tag;
    ledger::Ledger ledger;
    const char *title;     // Label1
    const char *amount;    // Label2
    const char *paid;      // Label3
    const char *balance;   // Label4
    const char *logRemark;
    const char *logVerb;
    bool extraShown;       // COD: the deduction (receive) or the fee (pay)
    bool localGuard;       // the host's local copy is checked for "已核销"
};

// The frame the receive and pay dialogs share: amount, paid and balance of
// the document's ledger, this settlement's amount, date and remark, and
// "确定" that settles through the ledger service and then tells the opener.
class SettleDialog : public EntryDialog {
    Q_OBJECT
public:
    ~SettleDialog() override;

    QLabel *Label1;      // title line
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    AmountEdit *edit1;   // the ledger's amount
    AmountEdit *edit2;   // paid
    AmountEdit *edit3;   // balance as shown
    AmountEdit *edit4;   // this settlement X
    DateEdit *date1;     // settlement date
    QLineEdit *edit5;    // remark
    QLabel *SeSkinLabel1;
    AmountEdit *edit6;   // COD deduction (receive) or fee (pay)
    QPushButton *button1; // 确定
    QPushButton *button2; // 取消

    QString tag() const { return m_tag; }
    QString number() const { return m_number; }
    // The tag's row of this dialog's table; null for a tag it does not know.
    const SettleTag *entry() const { return m_entry; }

    // Reads the document and fills the fields; false (with the message shown)
    // when it is gone. A tag the table lacks shows the default captions.
    bool load();
    // 确定: true when the settlement was committed (the dialog then closes).
    bool button1Click();

protected:
    SettleDialog(const QString &caption, bool receiving, const QList<SettleTag> &table, const QString &tag,
                 const QString &number, LedgerHost *host, QWidget *parent);
    bool receiving() const { return m_receiving; }
    // The dialog's own checks between the common ones and the write, on the
    // row read at "确定"; false after a refusal.
    virtual bool tagChecks(const ledger::Row &row) { Q_UNUSED(row) return true; }
    virtual double deduction() const { return 0; }
    virtual double fee() const { return 0; }
    // The balance the amount is checked against, from the row read at "确定".
    virtual double shownBalance(const ledger::Row &row) const;
    virtual void fillExtra(const ledger::Row &row) { Q_UNUSED(row) }

    bool refuseOutcome(ledger::Outcome o);
    // The amounts from a row read from the server.
    void showRow(const ledger::Row &row);

    bool m_receiving;

    const SettleTag *m_entry = nullptr;
    QString m_tag;
    QString m_number;
    LedgerHostRef m_host;
};
