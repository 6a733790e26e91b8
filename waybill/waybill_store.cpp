/*
 * Saves a new waybill inside one transaction. It returns early if the number already has a 发货单 or
 * 货物信息 row. Otherwise it inserts the waybill row, its goods lines and the cargo row, then calls
 * stored procedures to add the first cargo event ("在始发仓") and update the 发货单 counter. The optional
 * with() and log callbacks run after that, and the transaction is committed only after both.
 * storeNewWaybill runs store through saveUnderKey.
 */
#include "waybill/waybill_store.h"
#include "platform/db/storedproc.h"

namespace waybill {

void Row::insertInto(DbConnection &db, const QString &table) const
{
    // Builds one placeholder per column, so names {a,b} on table t give "INSERT INTO t (a,b)
    // VALUES (?,?)", with values bound in the same order.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
            values);
}

namespace {

StoreOutcome store(DbConnection &db, const NewWaybill &w, const std::function<void()> &log, const WithWaybill &with,
                   QString *refusal)
{
    Transaction tx(db);
    // Both duplicate checks run before any insert, so an early return leaves nothing written and
    // the transaction uncommitted.
    if (db.scalar(QStringLiteral("select count(*) from 发货单 where 运单号=?"), {w.number}).toInt() > 0)
        return StoreOutcome::Duplicate;
    if (db.scalar(QStringLiteral("select count(*) from 货物信息 where 运单号=?"), {w.number}).toInt() > 0)
        return StoreOutcome::CargoDuplicate;
    w.waybill.insertInto(db, QStringLiteral("发货单"));
    for (const Row &g : w.goods)
        g.insertInto(db, QStringLiteral("发货清单"));
    w.cargo.insertInto(db, QStringLiteral("货物信息"));
    Procedures::call(db, QStringLiteral("P_insert_货物流程"),
                     {{QStringLiteral("货物编号"), w.code}, {QStringLiteral("状态"), QStringLiteral("在始发仓")},
                      {QStringLiteral("日期"), w.date}, {QStringLiteral("时间"), w.time},
                      {QStringLiteral("流程"), w.eventText}, {QStringLiteral("运单号"), w.number},
                      {QStringLiteral("操作员"), w.user}});
    Procedures::call(db, QStringLiteral("P_update_单据资料"), {{QStringLiteral("单据名称"), QStringLiteral("发货单")}});
    // with() runs after every row above, inside the same transaction. Any non-empty text it
    // returns refuses the save, and returning here skips the commit.
    if (with) {
        const QString refused = with();
        if (!refused.isEmpty()) {
            if (refusal)
                *refusal = refused;
            return StoreOutcome::Refused;
        }
    }
    // log is reached only when with() accepted the save, so a refused save is never logged.
    if (log)
        log();
    tx.commit();
    return StoreOutcome::Saved;
}

} // namespace

StoreOutcome storeNewWaybill(DbConnection &db, const NewWaybill &w, const std::function<void()> &log,
                             const WithWaybill &with, QString *refusal)
{
    // Another workstation saving the number at the same instant: the checks,
    // run again, find its rows.
    return saveUnderKey(db, [&] { return store(db, w, log, with, refusal); });
}

} // namespace waybill
