#include "settlement/ledger.h"
#include "shell/U_report.h"
#include "platform/db/connection.h"

#include <QMap>

namespace ledger {

namespace {

// Half a cent, as the other ledger statements compare.
const QString kHalf = QStringLiteral("0.005");

struct Line {
    bool missing = true;
    double money = 0;   // the trip's lines' own money of the kind for the waybill
};

// The waybill's conditional UPDATE. Pay on delivery: the amount the trip's
// line carries, once per waybill whatever the trips that carry it: 已收提付
// counts what the batches received and never passes the waybill's 提付.
// COD: the whole remaining balance, which the UPDATE leaves at 0.
QString waybillUpdate(DbConnection &db, TripMoney m)
{
    if (m == TripMoney::OnDelivery) {
        const QString x = QStringLiteral("CAST(? AS %1)").arg(db.dialect().moneyType());
        return QStringLiteral("UPDATE 发货单 SET 已收运费=COALESCE(已收运费,0)+%2, "
                              "应收余额=COALESCE(应收余额,0)-%2, 已收提付=COALESCE(已收提付,0)+%2, "
                              "核销标志=CASE WHEN ABS(COALESCE(应收余额,0)-%2)<%1 THEN ? ELSE ? END, "
                              "核销备注=?, 收款日期=?, 核销人=? "
                              "WHERE 运单号=? AND COALESCE(应收余额,0)-%2>-%1 "
                              "AND COALESCE(已收提付,0)+%2-COALESCE(提付,0)<%1")
            .arg(kHalf, x);
    }
    return QStringLiteral("UPDATE 发货单 SET 货款收款核销=?, 已收货款=COALESCE(已收货款,0)+COALESCE(货款收款余额,0), "
                          "货款收款余额=0, 货款收款备注=?, 货款收款日期=?, 货款收款人=? "
                          "WHERE 运单号=? AND COALESCE(货款收款余额,0)>=%1 "
                          "AND COALESCE(代收货款,0)-COALESCE(货款收款余额,0)>-%1")
        .arg(kHalf);
}

// A waybill the UPDATE left alone, read again inside the transaction: does
// money of the kind stay unreceived? A 提付 another trip's batch received is not.
bool leftUnsettled(DbConnection &db, TripMoney m, const QString &number)
{
    if (m == TripMoney::OnDelivery) {
        const RowSet rs = db.query(QStringLiteral("SELECT 提付, 已收提付, 核销标志 FROM 发货单 WHERE 运单号=?"),
                                   {number});
        if (rs.rows.isEmpty())
            return true;
        const auto &r = rs.rows.first();
        const double due = r.value(0).toDouble();
        const double received = r.value(1).toDouble();
        return flagWord(r.value(2)) != settled() && !atLeastCent(received, due);
    }
    const QVariant balance = db.scalar(QStringLiteral("SELECT COALESCE(货款收款余额,0) FROM 发货单 WHERE 运单号=?"),
                                       {number});
    if (!balance.isValid())
        return true;
    return balance.toDouble() > 0 && !sameCent(balance.toDouble(), 0);
}

} // namespace

QString tripFlagColumn(TripMoney m)
{
    return m == TripMoney::OnDelivery ? QStringLiteral("提付收款标志") : QStringLiteral("代收收款标志");
}

QString tripTotalColumn(TripMoney m)
{
    return m == TripMoney::OnDelivery ? QStringLiteral("总提付款") : QStringLiteral("总货款");
}

QString tripRemark(TripMoney m)
{
    return m == TripMoney::OnDelivery ? QStringLiteral("提付款批量核销") : QStringLiteral("代收款批量核销");
}

TripResult settleTrip(DbConnection &db, TripMoney m, const QString &trip, const QString &date, const QString &user,
                      const LogText &log)
{
    const QString key = trip.trimmed();
    const QString flag = tripFlagColumn(m);
    TripResult result;

    Transaction tx(db);
    // The trip first: a second workstation on the same trip waits here, and
    // the pay-on-delivery batch of a settled trip stops before any waybill.
    QString tripSql = QStringLiteral("UPDATE 委托单 SET %1=? WHERE 委托单号=?").arg(flag);
    QVariantList tripParams{settled(), key};
    if (m == TripMoney::OnDelivery) {
        tripSql += QStringLiteral(" AND %1<>?").arg(flagSql(flag));
        tripParams << settled();
    }
    if (db.exec(tripSql, tripParams) == 0) {
        const bool exists = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 委托单 WHERE 委托单号=?"), {key}).toInt() > 0;
        result.outcome = exists ? Outcome::AlreadySettled : Outcome::Gone;
        return result;
    }

    // The trip's waybills once each, with the lines' own money for those gone.
    const QString lineMoney = m == TripMoney::OnDelivery ? QStringLiteral("l.提付") : QStringLiteral("l.代收货款");
    const RowSet lines = db.query(QStringLiteral("SELECT l.运单号, COALESCE(%1,0), w.ID FROM 配载清单 l "
                                                 "LEFT JOIN 发货单 w ON w.运单号=l.运单号 WHERE l.委托单号=? "
                                                 "ORDER BY l.运单号")
                                      .arg(lineMoney),
                                  {key});
    QMap<QString, Line> waybills;
    for (const auto &r : lines.rows) {
        Line &line = waybills[r.value(0).toString()];
        line.missing = r.value(2).isNull();
        line.money += r.value(1).toDouble();
    }

    const QString update = waybillUpdate(db, m);
    for (auto it = waybills.cbegin(); it != waybills.cend(); ++it) {
        const QString &number = it.key();
        // A line without money of the kind (a split's later part) receives
        // nothing, whatever its waybill still owes.
        const double x = it->money;
        if (x <= 0 || sameCent(x, 0))
            continue;
        if (it->missing) {
            result.unsettled << number;
            continue;
        }
        QVariantList params;
        if (m == TripMoney::OnDelivery)
            params = {x, x, x, x, settled(), partial(), tripRemark(m), date.trimmed(), user.trimmed(), number, x, x};
        else
            params = {settled(), tripRemark(m), date.trimmed(), user.trimmed(), number};
        if (db.exec(update, params) > 0)
            ++result.settled;
        else if (leftUnsettled(db, m, number))
            result.unsettled << number;
    }

    WriteLogRow(db, log.number, log.remark, log.verb, log.caption);
    tx.commit();
    result.outcome = Outcome::Done;
    return result;
}

} // namespace ledger
