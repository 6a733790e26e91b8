/*
 * Provides the frame shared by the receive and pay dialogs. The constructor picks the caller tag's
 * SettleTag and builds default fields. load() fills them from a server read and pre-fills this
 * settlement with the balance. button1Click() re-reads the row, runs its checks in a fixed order,
 * then builds a ledger::Settlement and calls ledger::settle. Failed outcomes go through
 * refuseOutcome, which focuses the field at fault. Subclasses add their own checks, deduction,
 * fee, balance and extra fields through the virtual hooks.
 */
#include "settlement/settledialog.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString sdText(const char *s) { return QString::fromUtf8(s); }
const QString kSettleTitle = QStringLiteral("物流管理系统");

// Tests for zero at cent precision, through ledger::sameCent.
bool zeroCent(double v) { return ledger::sameCent(v, 0); }

} // namespace

SettleDialog::SettleDialog(const QString &caption, bool receiving, const QList<SettleTag> &table, const QString &tag,
                           const QString &number, LedgerHost *host, QWidget *parent)
    : EntryDialog(caption, parent), m_receiving(receiving), m_tag(tag.trimmed()), m_number(number.trimmed()),
      m_host(host)
{
    // The loop does not break, so for a duplicated tag the last entry wins. m_entry points into
    // the table's storage, so the table must stay alive while entry() is used.
    for (const SettleTag &t : table)
        if (m_tag == sdText(t.tag))
            m_entry = &t;
    const bool in = receiving;
    // These default captions stay unless load() finds an entry.
    Label1 = new QLabel(in ? QStringLiteral("收客户款") : QStringLiteral("付司机款"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    form->addWidget(Label1, 0, 0, 1, 2);

    // Builds a two-decimal amount field, read-only unless editable. Editable fields select all
    // their text on focus.
    auto money = [this](const char *name, const QString &label, int row, bool editable) {
        auto *e = new AmountEdit(2);
        e->setObjectName(sdText(name));
        e->setValue(0);
        e->setReadOnly(!editable);
        if (editable)
            selectAllOnFocus(e);
        place(e, label, row, 0);
        return e;
    };
    edit1 = money("edit1", in ? QStringLiteral("运单金额") : QStringLiteral("应付款"), 1, false);
    edit2 = money("edit2", in ? QStringLiteral("已收运费") : QStringLiteral("已付运费"), 2, false);
    edit3 = money("edit3", in ? QStringLiteral("应收余额") : QStringLiteral("应付余额"), 3, false);
    edit4 = money("edit4", in ? QStringLiteral("本次收款") : QStringLiteral("本次付款"), 4, true);
    date1 = addDate(QStringLiteral("date1"), in ? QStringLiteral("收款日期") : QStringLiteral("付款日期"), 5, 0);
    date1->setDate(DateEdit::today());
    edit5 = addLine(QStringLiteral("edit5"), QStringLiteral("核销备注"), 6, 0);
    edit6 = money("edit6", in ? QStringLiteral("代收减款") : QStringLiteral("手续费"), 7, true);
    // The labels are kept so that load() can recaption them from the entry.
    Label2 = labelOf(edit1);
    Label3 = labelOf(edit2);
    Label4 = labelOf(edit3);
    SeSkinLabel1 = labelOf(edit6);
    SeSkinLabel1->setObjectName(QStringLiteral("SeSkinLabel1"));
    // The extra field stays hidden until load() sees the entry's extraShown.
    SeSkinLabel1->setVisible(false);
    edit6->setVisible(false);

    button1 = addButton(QStringLiteral("button1"), QStringLiteral("确定"), [this] { button1Click(); });
    button2 = addButton(QStringLiteral("button2"), QStringLiteral("取消"), [this] { reject(); });
    setEnterOrder({edit6, edit4, date1, edit5}, button1, false);
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

SettleDialog::~SettleDialog()
{
    try {
        logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    } catch (...) {
        // A lost connection must not stop the dialog from closing.
    }
}

// By default the balance is the row's own balance. Subclasses may compute it differently.
double SettleDialog::shownBalance(const ledger::Row &row) const { return row.balance; }

// Fills the fields from a server row; the balance goes through the shownBalance hook and the
// extras through fillExtra.
void SettleDialog::showRow(const ledger::Row &row)
{
    edit1->setValue(row.amount);
    edit2->setValue(row.paid);
    edit3->setValue(shownBalance(row));
    fillExtra(row);
}

bool SettleDialog::load()
{
    // For an unknown tag the default captions and zero amounts stay, and no read is made.
    if (!m_entry)
        return true;
    Label1->setText(sdText(m_entry->title));
    Label2->setText(sdText(m_entry->amount));
    Label3->setText(sdText(m_entry->paid));
    Label4->setText(sdText(m_entry->balance));
    SeSkinLabel1->setVisible(m_entry->extraShown);
    edit6->setVisible(m_entry->extraShown);
    const ledger::Row row = ledger::read(DM->ADOAccess, m_entry->ledger, m_number);
    if (!row.found) {
        Msg::information(ledger::refusalText(m_entry->ledger, ledger::Outcome::Gone), kSettleTitle, this);
        if (LedgerHost *h = m_host.get())
            h->ledgerGone(m_entry->ledger, m_number);
        return false;
    }
    showRow(row);
    // Pre-filling the settlement with the balance means accepting at once settles the whole
    // balance.
    edit4->setValue(edit3->value());
    return true;
}

bool SettleDialog::refuseOutcome(ledger::Outcome o)
{
    // Without an entry, the direction picks a ledger, so the refusal text still names one.
    const ledger::Ledger l = m_entry ? m_entry->ledger
                                     : (receiving() ? ledger::Ledger::FreightReceipt : ledger::Ledger::DriverFreight);
    QWidget *focus = nullptr;
    // Maps each outcome to the field the user must correct. Any other outcome focuses nothing.
    switch (o) {
    case ledger::Outcome::AboveBalance:
    case ledger::Outcome::NotPositive:
        focus = edit4;
        break;
    case ledger::Outcome::DateAfterToday:
        focus = date1;
        break;
    case ledger::Outcome::NegativeDeduction:
    case ledger::Outcome::DeductionAboveBalance:
    case ledger::Outcome::DeductionRecorded:
        focus = edit6;
        break;
    default:
        break;
    }
    const bool refused = refuse(ledger::refusalText(l, o), focus, kSettleTitle);
    // The opener's list no longer holds a document the server does not.
    if (LedgerHost *h = m_host.get(); h && o == ledger::Outcome::Gone)
        h->ledgerGone(l, m_number);
    return refused;
}

bool SettleDialog::button1Click()
{
    // The date must parse before the other input checks run.
    if (!date1->isAcceptable())
        return refuse(DateEdit::formatMessage(), date1, kSettleTitle);
    if (!checkInputText(kSettleTitle))
        return false;
    const double x = edit4->value();
    ledger::Row row;
    if (m_entry) {
        // The checks run on the row as it stands now, not as the dialog opened.
        row = ledger::read(DM->ADOAccess, m_entry->ledger, m_number);
        if (!row.found)
            return refuseOutcome(ledger::Outcome::Gone);
        showRow(row);
    }
    // Amount against the balance, date, the tag's own checks; an amount not
    // above 0 last, so a deduction too large is named as the fault.
    const double balance = m_entry ? shownBalance(row) : edit3->value();
    // Refused as AboveBalance whenever ledger::atLeastCent(balance, x) fails.
    if (!ledger::atLeastCent(balance, x))
        return refuseOutcome(ledger::Outcome::AboveBalance);
    // This compares the trimmed texts, so it orders dates only while both use the same
    // fixed-width, year-first form.
    if (date1->text().trimmed() > ServerClock::today())
        return refuseOutcome(ledger::Outcome::DateAfterToday);
    // A tag this dialog does not serve writes nothing and the dialog stays.
    if (!m_entry)
        return false;
    if (!tagChecks(row))
        return false;
    // With localGuard set, the document is refused as already settled if either the server row or
    // the host's local copy reads settled.
    if (m_entry->localGuard) {
        LedgerHost *h = m_host.get();
        if (row.flag == ledger::settled() || (h && h->localLedgerFlag(m_entry->ledger, m_number) == ledger::settled()))
            return refuseOutcome(ledger::Outcome::LocalSettled);
    }
    // A negative amount is always refused. Zero is refused only against a nonzero balance: balance
    // 0 with amount 0 passes, while balance 50 with amount 0 is refused.
    if (x < 0 || (zeroCent(x) && !zeroCent(balance)))
        return refuseOutcome(ledger::Outcome::NotPositive);

    ledger::Settlement s;
    s.number = m_number;
    s.amount = x;
    // The deduction and fee come from the subclass hooks; the base returns 0 for both.
    s.deduction = deduction();
    s.fee = fee();
    s.date = date1->text().trimmed();
    s.remark = edit5->text().trimmed();
    // The user name is empty when FrmQdck is null.
    s.user = FrmQdck ? FrmQdck->User_Name.trimmed() : QString();
    const ledger::LogText log{m_number, sdText(m_entry->logRemark), sdText(m_entry->logVerb), windowTitle()};
    const ledger::Ledger l = m_entry->ledger;
    // The callback works on this copy of the host reference.
    LedgerHostRef host = m_host;
    const ledger::Result r = ledger::settle(DM->ADOAccess, l, s, log, [&](const ledger::Row &committed) {
        if (LedgerHost *h = host.get())
            h->rewriteLocalRow(l, m_number, committed);
    });
    // On a failed commit, the row as the server now holds it is shown before the refusal.
    // refuseOutcome also drops a gone document from the opener.
    if (!r.done()) {
        if (r.row.found)
            showRow(r.row);
        return refuseOutcome(r.outcome);
    }
    // The opener gets the committed row before the dialog closes.
    if (LedgerHost *h = m_host.get())
        h->ledgerChanged(l, m_number, r.row);
    accept();
    return true;
}
