/*
 * Gives the pay dialog its tag table and the checks that depend on the ledger. tags() maps each
 * caller tag to a ledger kind, its caption, column names, log remark and two switches.
 * SettleDialog receives that table and the caller's tag. open() runs the dialog on the stack. For
 * the COD payout only, fee(), fillExtra() and a longer chain of checks apply.
 */
#include "settlement/U_cw_fkcz.h"
#include "platform/ui/amountedit.h"

#include <QLineEdit>

QPointer<TF_cw_fkcz> F_cw_fkcz;

const QList<SettleTag> &TF_cw_fkcz::tags()
{
    using ledger::Ledger;
    // F_cw_ywtc and F_cw_daisdtc share the caption 业务提成 but settle different ledgers.
    static const QList<SettleTag> table{
        {"F_cw_sjfk", Ledger::DriverFreight, "付司机款", "应付款", "已付运费", "应付余额", "核销司机运费", "核销", false,
         false},
        {"F_cw_thfk", Ledger::PartnerFreight, "同行付款", "应付款", "已付运费", "应付余额", "核销同行运费", "核销", false,
         false},
        {"F_cw_dshk", Ledger::CodPayout, "代收货款", "代收货款", "已付货款", "货款余额", "核销代收放款", "核销", true,
         false},
        {"F_cw_fddz", Ledger::BranchPayment, "分点对帐", "应付款", "已付款", "应付余额", "核销网点往来帐付款", "核销",
         false, false},
        {"F_cw_hkgl", Ledger::Rebate, "回扣管理", "回扣金额", "已付回扣", "回扣余额", "核销佣金", "核销", false, false},
        {"F_cw_pkcl", Ledger::Claim, "赔款处理", "赔款金额", "已付赔款", "应付余额", "核销赔款", "核销", false, false},
        {"F_cw_ywtc", Ledger::SalesCommission, "业务提成", "提成金额", "已付提成", "提成余额", "核销提成", "核销", false,
         true},
        {"F_cw_daisdtc", Ledger::PointCommission, "业务提成", "提成金额", "已付提成", "提成余额", "核销代收点提成", "核销",
         false, true},
    };
    return table;
}

TF_cw_fkcz::TF_cw_fkcz(const QString &tag, const QString &number, LedgerHost *host, QWidget *parent)
    : SettleDialog(QStringLiteral("付款操作"), false, tags(), tag, number, host, parent)
{
    setObjectName(QStringLiteral("F_cw_fkcz"));
    // Hidden editors that keep the trimmed number and tag.
    weitd = new QLineEdit(number.trimmed(), this);
    weitd->setObjectName(QStringLiteral("weitd"));
    weitd->setVisible(false);
    Edita = new QLineEdit(tag.trimmed(), this);
    Edita->setObjectName(QStringLiteral("Edita"));
    Edita->setVisible(false);
    F_cw_fkcz = this;
}

bool TF_cw_fkcz::open(const QString &tag, const QString &number, LedgerHost *host)
{
    TF_cw_fkcz d(tag, number, host);
    // When load() fails, nothing is shown and the result is false.
    if (!d.load())
        return false;
    return d.showModal() == QDialog::Accepted;
}

double TF_cw_fkcz::fee() const
{
    // A fee exists only for the COD payout; any other ledger, or no entry, gives 0.
    return m_entry && m_entry->ledger == ledger::Ledger::CodPayout ? edit6->value() : 0.0;
}

void TF_cw_fkcz::fillExtra(const ledger::Row &row)
{
    // The COD payout shows the goods' whole value as its amount.
    if (m_entry && m_entry->ledger == ledger::Ledger::CodPayout)
        edit1->setValue(row.value(QStringLiteral("代收货款")));
}

bool TF_cw_fkcz::tagChecks(const ledger::Row &row)
{
    // COD checks run in this order: not yet received, already settled, above the received room,
    // then a negative fee.
    if (m_entry->ledger == ledger::Ledger::CodPayout) {
        if (ledger::flagWord(row.values.value(QStringLiteral("货款收款核销"))) == ledger::unsettled())
            return refuseOutcome(ledger::Outcome::NotReceived);
        if (row.flag == ledger::settled())
            return refuseOutcome(ledger::Outcome::AlreadySettled);
        // The room is 已收货款 minus what is already paid, for example 1000 − 600 = 400, and it is
        // checked against the entered amount in edit4.
        if (!ledger::atLeastCent(row.value(QStringLiteral("已收货款")) - row.paid, edit4->value()))
            return refuseOutcome(ledger::Outcome::AboveReceived);
        // Last: the fee adds to the stored one, and a negative fee would
        // lower it.
        if (edit6->value() < 0)
            return refuse(QStringLiteral("手续费不能为负数！"), edit6);
        return true;
    }
    // Other ledgers refuse only a row whose flag is settled; localGuard chooses which outcome is
    // reported.
    if (row.flag == ledger::settled())
        return refuseOutcome(m_entry->localGuard ? ledger::Outcome::LocalSettled : ledger::Outcome::AlreadySettled);
    return true;
}
