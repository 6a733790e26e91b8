/*
 * Reads and writes the 车辆加油 fuel-card ledger, comparing money in whole cents. recordRefuel takes
 * the vehicle first and then, for a card payment, the card's lock. recordRecharge takes the card's
 * lock. Each then reads the newest reading or balance under those locks and inserts one row in the
 * caller's transaction. stored() and changeable() read one existing row to decide whether it may
 * still be altered.
 */
#include "fleet_staff/fuel.h"
#include "platform/db/connection.h"
#include "platform/db/doclock.h"

#include <cmath>

namespace Fuel {

// Rounding to the nearest cent keeps float noise from flipping a check: 0.1 + 0.2 gives 30 cents,
// the same as cents(0.3).
qint64 cents(double amount) { return qint64(std::llround(amount * 100.0)); }

// Dividing whole cents back gives an exact stored balance: 1000 - 1000 cents becomes 0.0, with no
// 1e-15 left over.
double wholeCents(qint64 c) { return double(c) / 100.0; }

void lockCard(DbConnection &db, const QString &card)
{
    DocLock::waitForTransaction(db, card.trimmed());
}

std::optional<double> balance(DbConnection &db, const QString &card)
{
    // The dialect adds the server's own limit syntax, so only the card's newest row by ID is read.
    // That row may be a recharge or a refuel.
    const RowSet rs = db.query(QStringLiteral("select 余额 from 车辆加油 where 加油卡号=? order by ID desc")
                                   + db.dialect().limit(1),
                               {card});
    if (rs.rows.isEmpty())
        return std::nullopt;
    return rs.rows.first().value(0).toDouble();
}

double previousReading(DbConnection &db, const QString &plate)
{
    const RowSet rs = db.query(QStringLiteral("select 当前里程 from 车辆加油 where 车牌号=? order by ID desc")
                                   + db.dialect().limit(1),
                               {plate});
    // A plate that has never been refuelled reads as 0.
    return rs.rows.isEmpty() ? 0.0 : rs.rows.first().value(0).toDouble();
}

void takeVehicle(DbConnection &db, const QString &plate)
{
    // The plate lock comes first, then the vehicle's row is taken. A second refuel of the same
    // plate waits here until the first one's transaction ends.
    DocLock::waitForTransaction(db, DocLock::keyText(QStringLiteral("车牌号码"), plate.trimmed()));
    db.takeRows(QStringLiteral("车辆档案"), QStringLiteral("车牌号=?"), {plate.trimmed()});
}

bool rebaseReading(Refuel &r, double last)
{
    const auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    // Both tests run before lastReading is overwritten, and only values that were derived from the
    // shown reading are recomputed. For example, last 1000, current 1300 and distance 300 count as
    // derived. With 20 litres the consumption 6.67 is also derived. When last becomes 1100,
    // distance becomes 200 and consumption becomes 10.00.
    const bool distanceDerived = cents(r.distance) == cents(r.currentReading - r.lastReading);
    const bool consumptionDerived =
        cents(r.litres) != 0 && cents(r.distance) != 0 && cents(r.consumption) == cents(round2(r.litres / r.distance * 100.0));
    r.lastReading = last;
    // When false is returned, r.lastReading already holds the new value.
    if (cents(r.currentReading) < cents(last))
        return false;
    if (distanceDerived)
        r.distance = r.currentReading - last;
    if (consumptionDerived)
        r.consumption = cents(r.distance) != 0 ? round2(r.litres / r.distance * 100.0) : 0.0;
    return true;
}

QString recordRefuel(DbConnection &db, Refuel &r, bool lastTyped, const QString &today)
{
    takeVehicle(db, r.plate);
    if (!lastTyped) {
        const double last = previousReading(db, r.plate);
        // A rebase happens only when the stored reading differs from the shown one at the cent. A
        // refusal returns before any card lock or row.
        if (cents(last) != cents(r.lastReading) && !rebaseReading(r, last))
            return QStringLiteral("里程信息输入不正确，请重新输入");
    }
    QVariant after;
    if (r.payment == byCard()) {
        lockCard(db, r.card);
        double before = 0;
        const QString refusal = checkCardPays(db, r, &before);
        if (!refusal.isEmpty())
            return refusal;
        // For cash, after stays a null QVariant and is written as the 余额. For a card, a balance of
        // 500.00 less 123.45 gives 376.55.
        after = wholeCents(cents(before) - cents(r.amount));
    }
    insertRefuel(db, r, after, today);
    return {};
}

QString recordRecharge(DbConnection &db, const QString &card, const QString &date, double amount,
                       const QString &remark, const QString &operatorName, const QString &today, double *after)
{
    lockCard(db, card);
    // A card with no row counts as 0. A balance of 50 with a recharge of -80 would give -30, so it
    // is refused.
    const double before = balance(db, card).value_or(0);
    if (cents(before) + cents(amount) < 0)
        return QStringLiteral("冲值后加油卡余额不能小于0！");
    const double balanceAfter = wholeCents(cents(before) + cents(amount));
    // A recharge row carries an empty plate and payment, and zero litres, price, amount, readings
    // and consumption.
    db.exec(QStringLiteral("insert into 车辆加油 (加油卡号,使用类型,日期,车牌号,付款方式,油量,单价,金额,冲值金额,余额,"
                           "上次里程,当前里程,运行里程,油耗,备注,操作员,操作时间) "
                           "values (?,?,?,'','',0,0,0,?,?,0,0,0,0,?,?,?)"),
            {card, recharge(), date, amount, balanceAfter, remark, operatorName, today});
    if (after)
        *after = balanceAfter;
    return {};
}

QString checkCardPays(DbConnection &db, const Refuel &r, double *balanceBefore)
{
    const std::optional<double> b = balance(db, r.card);
    // A card that has never been recharged has no row, so it cannot pay.
    if (!b)
        return QStringLiteral("没有对加油卡 %1 冲值,不能用该加油卡加油").arg(r.card);
    // An amount equal to the balance passes and leaves exactly 0. *balanceBefore is written only
    // when the card can pay.
    if (cents(r.amount) > cents(*b))
        return QStringLiteral("加油卡 %1 余额不足，请先冲值后再加油").arg(r.card);
    *balanceBefore = *b;
    return {};
}

void insertRefuel(DbConnection &db, const Refuel &r, const QVariant &balanceAfter, const QString &today)
{
    db.exec(QStringLiteral("insert into 车辆加油 (加油卡号,使用类型,日期,付款方式,车牌号,油量,单价,金额,余额,冲值金额,"
                           "上次里程,当前里程,运行里程,油耗,备注,操作员,操作时间) "
                           "values (?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?)"),
            {r.card, refuel(), r.date, r.payment, r.plate, r.litres, r.price, r.amount, balanceAfter, r.lastReading,
             r.currentReading, r.distance, r.consumption, r.remark, r.operatorName, today});
}

// When the row is gone, false is returned and *out is left untouched. 余额 stays a QVariant, so a
// null balance can be told apart from 0.
bool stored(DbConnection &db, qint64 id, Stored *out)
{
    const RowSet rs =
        db.query(QStringLiteral("select 加油卡号,付款方式,使用类型,余额,金额 from 车辆加油 where ID=?"), {id});
    if (rs.rows.isEmpty())
        return false;
    const auto &row = rs.rows.first();
    out->card = row.value(0).toString().trimmed();
    out->payment = row.value(1).toString().trimmed();
    out->kind = row.value(2).toString().trimmed();
    out->balance = row.value(3);
    out->amount = row.value(4).toDouble();
    return true;
}

bool changeable(DbConnection &db, qint64 id)
{
    Stored s;
    if (!stored(db, id, &s))
        return false;
    // A cash row changes no balance, so it can always be changed.
    if (s.payment != byCard())
        return true;
    const QVariant newestRefuel = db.scalar(
        QStringLiteral("select ID from 车辆加油 where 使用类型=? and 付款方式=? order by ID desc") + db.dialect().limit(1),
        {refuel(), byCard()});
    // A card refuel passes only if it is the newest card refuel of the whole table and no later
    // row exists for its card. For example, refuel 40 followed by recharge 41 on the same card is
    // no longer changeable.
    if (newestRefuel.toLongLong() != id)
        return false;
    const QVariant newestOfCard = db.scalar(
        QStringLiteral("select ID from 车辆加油 where 加油卡号=? order by ID desc") + db.dialect().limit(1), {s.card});
    return newestOfCard.toLongLong() == id;
}

} // namespace Fuel
