/*
 * A receipt dialog on top of SettleDialog, driven by a fixed table of three tags: freight receipt,
 * COD receipt and branch receipt. The constructor adds three hidden editors: the COD balance
 * before the deduction, the document number and the caller tag. It also ties the deduction box to
 * the offered amount. Only under the COD receipt tag does the deduction lower the shown balance
 * and get its own checks. open() builds the dialog on the stack, loads the document and runs it
 * modally.
 */
#include "settlement/U_cw_skcz.h"
#include "platform/ui/amountedit.h"

#include <QLineEdit>

// Set by the constructor. During open() it points at the stack dialog and, being a QPointer, reads
// null once that dialog is destroyed.
QPointer<TF_cw_skcz> F_cw_skcz;

namespace {
QString skText(const char *s) { return QString::fromUtf8(s); }
} // namespace

const QList<SettleTag> &TF_cw_skcz::tags()
{
    using ledger::Ledger;
    // A function-local static, built once on the first call. Only the F_cw_dshk entry sets the
    // first of the two trailing flags.
    static const QList<SettleTag> table{
        {"F_cw_khsk", Ledger::FreightReceipt, "收客户款", "运单金额", "已收运费", "应收余额", "收客户款", "收款", false,
         false},
        {"F_cw_dshk", Ledger::CodReceipt, "代收货款", "代收货款", "已收货款", "货款余额", "收代收款", "收款", true, false},
        {"F_cw_fddz", Ledger::BranchReceipt, "分点对帐", "应收款", "已收款", "应收余额", "网点往来帐收款", "收款", false,
         false},
    };
    return table;
}

TF_cw_skcz::TF_cw_skcz(const QString &tag, const QString &number, LedgerHost *host, QWidget *parent)
    : SettleDialog(QStringLiteral("收客户款"), true, tags(), tag, number, host, parent)
{
    setObjectName(QStringLiteral("F_cw_skcz"));
    edit7 = new AmountEdit(2, this);
    edit7->setObjectName(QStringLiteral("edit7"));
    edit7->setVisible(false);
    yudh = new QLineEdit(number.trimmed(), this);
    yudh->setObjectName(QStringLiteral("yudh"));
    yudh->setVisible(false);
    Edita = new QLineEdit(tag.trimmed(), this);
    Edita->setObjectName(QStringLiteral("Edita"));
    Edita->setVisible(false);
    // The deduction comes off what is offered: an amount typed before it is replaced.
    connect(edit6, &AmountEdit::valueChanged, this, [this] {
        // Offered amount equals the COD balance held in edit7 minus the deduction, and edit4
        // mirrors it. For example, a balance of 500 with a deduction of 20 gives 480 in both
        // boxes. Under the other tags edit7 is never filled, so it keeps whatever value the
        // constructor left.
        edit3->setValue(edit7->value() - edit6->value());
        edit4->setValue(edit3->value());
    });
    F_cw_skcz = this;
}

bool TF_cw_skcz::open(const QString &tag, const QString &number, LedgerHost *host)
{
    TF_cw_skcz d(tag, number, host);
    // A document that cannot be read returns false before anything is shown, and the stack dialog
    // is freed on return either way.
    if (!d.load())
        return false;
    return d.showModal() == QDialog::Accepted;
}

double TF_cw_skcz::deduction() const
{
    // Under any tag but the COD receipt, or before an entry is chosen, the deduction counts as 0.
    return m_entry && m_entry->ledger == ledger::Ledger::CodReceipt ? edit6->value() : 0.0;
}

double TF_cw_skcz::shownBalance(const ledger::Row &row) const
{
    // For example, a COD balance of 500 with a deduction of 20 shows 480.
    return row.balance - deduction();
}

void TF_cw_skcz::fillExtra(const ledger::Row &row)
{
    // edit7 keeps the undeducted balance that the edit6 handler subtracts from.
    if (m_entry && m_entry->ledger == ledger::Ledger::CodReceipt)
        edit7->setValue(row.balance);
}

bool TF_cw_skcz::tagChecks(const ledger::Row &row)
{
    // COD checks run in this order: deduction above balance, a deduction already recorded, already
    // settled, then a negative deduction.
    if (m_entry->ledger == ledger::Ledger::CodReceipt) {
        const double d = edit6->value();
        if (!ledger::atLeastCent(row.balance, d))
            return refuseOutcome(ledger::Outcome::DeductionAboveBalance);
        // A zero deduction passes even when 代收减款 already holds a value; only a second positive one
        // is refused.
        if (d > 0 && !ledger::sameCent(row.value(QStringLiteral("代收减款")), 0))
            return refuseOutcome(ledger::Outcome::DeductionRecorded);
        if (row.flag == ledger::settled())
            return refuseOutcome(ledger::Outcome::AlreadySettled);
        // Last: a negative deduction would raise the balance.
        if (d < 0)
            return refuseOutcome(ledger::Outcome::NegativeDeduction);
        return true;
    }
    // The freight and branch tags refuse nothing but a row that is already settled.
    if (row.flag == ledger::settled())
        return refuseOutcome(ledger::Outcome::AlreadySettled);
    return true;
}
