/*
 * Keeps the walk's own record of the money on every ledger, waybill, trip and account, and checks
 * that record against the database. The commands that succeed in a step hand check their money
 * effects. check replays them on a copy of the model and calls compare. compare reads the tables
 * and returns one line per mismatch, with any faults the effects recorded listed first. Model::key
 * is the single spelling of a ledger entry's key, and compare splits it back into table and
 * number. A waybill or key placed in resync is taken from the database once, at the next compare,
 * instead of being checked.
 */
#include "walk.h"

namespace walk {

// The key is "table.paidColumn number" with the number trimmed, so " W1" and "W1" share one entry;
// compare builds the same prefix from the same columns and later splits a key at its first dot and
// first space.
QString Model::key(ledger::Ledger l, const QString &number)
{
    const ledger::Columns &c = ledger::columns(l);
    return QStringLiteral("%1.%2 %3").arg(c.table, c.paid, number.trimmed());
}

void Model::reversed(ledger::Ledger l, const QString &number)
{
    const QString no = number.trimmed();
    // A reversal leaves nothing paid, whatever was paid before it.
    paid[key(l, no)] = 0;
    // The receipt's reversal takes the payout side and the deduction back
    // with it; the payout's reversal its fee.
    if (l == ledger::Ledger::CodReceipt) {
        // Reversing the receipt also clears the payout entry of the same number, and its
        // deduction.
        paid[key(ledger::Ledger::CodPayout, no)] = 0;
        codDeduction[no] = 0;
    }
    // Only the two COD ledgers carry a fee; on every other ledger a reversal touches the paid
    // entry alone.
    if (l == ledger::Ledger::CodReceipt || l == ledger::Ledger::CodPayout)
        codFee[no] = 0;
}

QStringList Model::check(const QList<Did> &dids)
{
    // The lambda takes the model by value, so each try starts from this model unchanged and one
    // order's effects cannot leak into the other's.
    auto apply = [](Model m, const QList<const Did *> &order) {
        for (const Did *d : order)
            for (const auto &f : d->money)
                f(m);
        return m;
    };
    QList<const Did *> order;
    for (const Did &d : dids)
        order << &d;
    // The effects run in the order the commands are listed, each command's effects in the order it
    // added them.
    Model a = apply(*this, order);
    const QStringList found = a.compare();
    // With exactly two commands, a mismatch may come only from which of them reached the database
    // first, so the swapped order is tried. If that order compares clean it is kept and nothing is
    // reported. With one command, or three or more, the listed order stands.
    if (!found.isEmpty() && order.size() == 2) {
        Model b = apply(*this, {order[1], order[0]});
        if (b.compare().isEmpty()) {
            *this = b;
            return {};
        }
    }
    *this = a;
    return found;
}

QStringList Model::compare()
{
    // Faults the effects recorded come first; clearing them here keeps a fault from being reported
    // again at the next step.
    QStringList out = faults;
    faults.clear();
    auto near = [](double a, double b) { return cents(a, b); };
    // Every ledger: paid as the walk saw it, balance between 0 and the amount.
    QSet<QString> seen;
    // Ledgers that share table, paid column and amount column are one set of rows, and seen lets
    // only the first of them be checked.
    for (const ledger::Columns &c : ledger::all()) {
        const QString k0 = QStringLiteral("%1.%2 ").arg(c.table, c.paid);
        if (seen.contains(k0 + c.amount))
            continue; // the driver's and the partner's freight are one ledger
        seen.insert(k0 + c.amount);
        for (const auto &r : db().query(QStringLiteral("select %1, %2, COALESCE(%3,0), COALESCE(%4,0) from %5 order by %1")
                                            .arg(c.key, c.amount, c.paid, c.balance, c.table))
                                 .rows) {
            const QString no = r[0].toString().trimmed();
            const QString k = k0 + no;
            const double amount = r[1].toDouble(), paidNow = r[2].toDouble(), balance = r[3].toDouble();
            const QString name = QStringLiteral("%1 of %2").arg(c.table == QStringLiteral("发货单") ? c.paid : c.table + "." + c.paid, no);
            // A key or a bare waybill number in resync takes the stored paid value as the new
            // record instead of checking it; a trip batch puts its waybills there because the walk
            // cannot know what it paid on each.
            if (resync.contains(k) || resync.contains(no))
                paid[k] = paidNow;
            else if (!near(paidNow, paid.value(k)))
                out << QStringLiteral("%1 %2, the commands paid %3").arg(name, money(paidNow), money(paid.value(k)));
            // The balance must lie between 0 and the amount, with half a cent of slack. A negative
            // amount skips the upper bound: amount -50 with balance 10 is not flagged. Paid below
            // zero is flagged as well.
            if (balance < -0.005 || (amount >= 0 && balance > amount + 0.005) || paidNow < -0.005)
                out << QStringLiteral("%1: balance %2 of amount %3").arg(name, money(balance), money(amount));
        }
    }
    // resync holds for one compare only, so later steps check these entries again.
    resync.clear();
    // The money of each waybill between its bounds, fees and deductions as
    // the walk saw them.
    for (const auto &r : db().query("select 运单号, COALESCE(已收货款,0), COALESCE(已放货款,0), COALESCE(已收提付,0), "
                                    "COALESCE(提付,0), COALESCE(代收手续费,0), COALESCE(代收减款,0), COALESCE(代收货款,0) "
                                    "from 发货单 order by 运单号")
                             .rows) {
        const QString no = r[0].toString().trimmed();
        const double received = r[1].toDouble(), paidOut = r[2].toDouble(), collected = r[3].toDouble(),
                     onDelivery = r[4].toDouble(), fee = r[5].toDouble(), deduction = r[6].toDouble(),
                     cod = r[7].toDouble();
        // Bounds each waybill must keep whatever the walk did: paid out at most what was received,
        // collected at most what was due, and received plus deduction at most the COD amount.
        if (paidOut > received + 0.005)
            out << QStringLiteral("%1 已放货款 %2 above 已收货款 %3").arg(no, money(paidOut), money(received));
        if (collected > onDelivery + 0.005)
            out << QStringLiteral("%1 已收提付 %2 above 提付 %3").arg(no, money(collected), money(onDelivery));
        if (received + deduction > cod + 0.005)
            out << QStringLiteral("%1 已收货款 %2 + 代收减款 %3 above 代收货款 %4").arg(no, money(received), money(deduction), money(cod));
        // Fees and deductions on waybills the walk never touched are compared against 0, the value
        // a missing map entry gives.
        if (!near(fee, codFee.value(no)))
            out << QStringLiteral("%1 代收手续费 %2, the payouts charged %3").arg(no, money(fee), money(codFee.value(no)));
        if (!near(deduction, codDeduction.value(no)))
            out << QStringLiteral("%1 代收减款 %2, the receipts deducted %3").arg(no, money(deduction), money(codDeduction.value(no)));
    }
    // The claims as the claim window recorded them.
    for (const auto &r : db().query("select 运单号, COALESCE(本单赔款,0) from 发货单 order by 运单号").rows) {
        const QString no = r[0].toString().trimmed();
        if (!near(r[1].toDouble(), claim.value(no)))
            out << QStringLiteral("%1 本单赔款 %2, the claims recorded %3").arg(no, money(r[1].toDouble()), money(claim.value(no)));
    }
    // The commissions as the calculators wrote them.
    for (const auto &r : db().query("select 运单号, COALESCE(提成金额,0), COALESCE(代收点提成金额,0) from 发货单 order by 运单号").rows) {
        const QString no = r[0].toString().trimmed();
        if (!near(r[1].toDouble(), commission.value(no)))
            out << QStringLiteral("%1 提成金额 %2, the calculator wrote %3").arg(no, money(r[1].toDouble()), money(commission.value(no)));
        if (!near(r[2].toDouble(), pointCommission.value(no)))
            out << QStringLiteral("%1 代收点提成金额 %2, the calculator wrote %3").arg(no, money(r[2].toDouble()), money(pointCommission.value(no)));
    }
    // The audit mark as the walk set it.
    for (const auto &r : db().query("select 运单号, COALESCE(已审核,0) from 发货单 order by 运单号").rows) {
        const QString no = r[0].toString().trimmed();
        // Only a stored value of 1 counts as audited; a NULL or any other value must match a
        // waybill the walk did not audit.
        if ((r[1].toInt() == 1) != audited.value(no))
            out << QStringLiteral("%1 已审核 %2, the walk %3").arg(no, r[1].toString(), audited.value(no) ? QStringLiteral("audited it") : QStringLiteral("did not audit it"));
    }
    // The sign-off fees as typed.
    for (const auto &r : db().query("select 运单号, COALESCE(提货费,0), COALESCE(送货费,0), COALESCE(中转费,0) from 发货单 "
                                    "where COALESCE(签收标志,'0')='1' order by 运单号")
                             .rows) {
        const QString no = r[0].toString().trimmed();
        // A waybill that is signed off with no recorded fees is a fault on its own, and its fee
        // columns are not compared.
        if (!fees.contains(no)) {
            out << QStringLiteral("%1 signed off by no command the walk saw succeed").arg(no);
            continue;
        }
        const auto f = fees.value(no);
        // The three typed fees are held in the order the query reads the columns, and index i in
        // the message follows that order.
        for (int i = 0; i < 3; ++i)
            if (!near(r[1 + i].toDouble(), f[i]))
                out << QStringLiteral("%1 fee %2 stored %3, typed %4").arg(no).arg(i).arg(money(r[1 + i].toDouble()), money(f[i]));
    }
    // The trips' collection flags: set by a batch the walk saw, by no other.
    for (const auto &r : db().query("select 委托单号, COALESCE(提付收款标志,''), COALESCE(代收收款标志,'') from 委托单 order by 委托单号").rows) {
        const QString no = r[0].toString().trimmed();
        const char *names[] = {"提付收款标志", "代收收款标志"};
        for (int i = 0; i < 2; ++i) {
            // A flag counts as set only when its trimmed value equals ledger::settled(). The
            // walk's record is keyed "order column", which is how a trip batch records it.
            const bool set = r[1 + i].toString().trimmed() == ledger::settled();
            const bool saw = tripFlags.contains(no + " " + QString::fromUtf8(names[i]));
            if (set != saw)
                out << QStringLiteral("order %1 %2 %3, the walk %4").arg(no, QString::fromUtf8(names[i]), r[1 + i].toString().trimmed(),
                                                                    saw ? QStringLiteral("settled it") : QStringLiteral("did not settle it"));
        }
    }
    // The customer's balance is what the walk topped up.
    const double balance = number("select COALESCE(帐户余额,0) from 客户 where 客户编码='C001'");
    if (!near(balance, topUps))
        out << QStringLiteral("customer C001 balance %1, the top-ups %2").arg(money(balance), money(topUps));
    const double partner = number("select COALESCE(帐户余额,0) from 同行 where 同行编码='P001'");
    if (!near(partner, partnerTopUps))
        out << QStringLiteral("partner P001 balance %1, the top-ups %2").arg(money(partner), money(partnerTopUps));
    // A trip's expenses: its 报销金额 what the walk entered less what it removed.
    for (const auto &r : db().query("select 委托单号, COALESCE(报销金额,0) from 委托单 order by 委托单号").rows) {
        const QString no = r[0].toString().trimmed();
        if (!near(r[1].toDouble(), expenses.value(no)))
            out << QStringLiteral("order %1 报销金额 %2, the expenses entered %3").arg(no, money(r[1].toDouble()), money(expenses.value(no)));
    }
    // Money the walk saw paid on a document that is gone.
    for (auto it = paid.begin(); it != paid.end(); ++it) {
        // The number is everything after the key's first space and the table everything before its
        // first dot. Every table other than 发货单 is looked up by 委托单号.
        const QString no = it.key().section(u' ', 1);
        const QString table = it.key().section(u'.', 0, 0);
        const QString keyCol = table == QStringLiteral("发货单") ? QStringLiteral("运单号") : QStringLiteral("委托单号");
        // Entries at zero are skipped, so a reversed document may be deleted without a fault.
        if (!cents(it.value(), 0) &&
            count(QStringLiteral("select count(*) from %1 where %2=?").arg(table, keyCol), {no}) == 0)
            out << QStringLiteral("%1 gone with %2 paid").arg(it.key(), money(it.value()));
    }
    // Fuel is compared last and its lines are appended after the money checks.
    out << compareFuel();
    return out;
}

} // namespace walk
