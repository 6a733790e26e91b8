#include "operations/realtime.h"
#include "operations/loading.h"
#include "waybill/orderlock.h"
#include "waybill/ordertotals.h"
#include "platform/db/connection.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/sqlfilter.h"

namespace realtime {

QString noOrdersText() { return QStringLiteral("注意：目前没有‘未发车’的委托单，不能进行实时配车操作！"); }
QString noStockText() { return QStringLiteral("库存表中没有查询到该货物信息，不能实时配车！"); }
QString departedText() { return QStringLiteral("该委托单已经发车，不能实时配车！"); }

QString ordersSelect()
{
    // The columns the grid shows: the order row is wide.
    return QStringLiteral("SELECT ID, 委托单号, 发车类型, 单据状态, 委托日期, 目的地, 承运人名称, 车牌号码, 承运人电话, "
                          "到达日期, 总票数, 总数量, 总体积, 总重量, 总货款, 运费总额, 预付运费, 客户处提, 分点运费, "
                          "扣款金额, 总派送费, 总提付款, 已付运费, 应付余额, 核销标志, 制单人 FROM 委托单 "
                          "WHERE 单据状态=? AND 单位编码 LIKE ? ESCAPE '\\' ORDER BY 委托日期 DESC, ID DESC");
}

QVariantList ordersParams(const QString &branch)
{
    return {QStringLiteral("未发车"), likeEscape(branch.trimmed()) + u'%'};
}

QString stockSelect()
{
    return QStringLiteral("SELECT * FROM 库存表 WHERE 运单号=? AND Filiale1 LIKE ? ESCAPE '\\' ORDER BY ID");
}

QVariantList stockParams(const QString &waybill, const QString &branch)
{
    return {waybill.trimmed(), likeEscape(branch.trimmed()) + u'%'};
}

void writeTotals(DbConnection &db, const QString &order)
{
    const QString number = order.trimmed();
    // The order window's rule, as the loading commit and the order's save
    // write it: one set of figures for the same lines, whichever path loaded them.
    QHash<QString, QVariant> columns = orders::lineTotalColumns(db, number);
    // A sum over no lines counts as 0.
    for (const char *c : {"总票数", "总数量", "总重量", "总体积"}) {
        QVariant &v = columns[QString::fromUtf8(c)];
        if (v.toString().isEmpty())
            v = QStringLiteral("0");
    }
    orders::writeColumns(db, number, columns);
}

Outcome add(DbConnection &db, const QString &order, const QVariant &stockId, const QString &userName,
            const std::function<void()> &logRow)
{
    const QString number = order.trimmed();
    const QString state = QStringLiteral("正在配载");
    const QString now = ServerClock::timestamp();
    Transaction tx(db);
    // Departure and delete take the same lock, so the state read here holds until the commit.
    switch (orders::takeOpenOrder(db, number)) {
    case orders::OrderGate::Busy: return Outcome::Busy;
    case orders::OrderGate::Departed: return Outcome::Departed;
    case orders::OrderGate::Gone: return Outcome::OrderGone;
    case orders::OrderGate::Open: break;
    }
    const QVariant destination = db.scalar(QStringLiteral("SELECT 目的地 FROM 委托单 WHERE 委托单号=?"), {number});
    // Then the waybill and only then its stock row, the order every command
    // takes them in (a waybill modify takes the same two): two commands never
    // hold one each while waiting for the other's.
    const QVariant waybillOfRow = db.scalar(QStringLiteral("SELECT 运单号 FROM 库存表 WHERE ID=?"), {stockId});
    if (!waybillOfRow.isValid())
        return Outcome::Gone;
    db.takeRows(QStringLiteral("发货单"), QStringLiteral("运单号=?"), {waybillOfRow.toString().trimmed()});
    // The row as stored, not as the grid shows it, and taken before it is
    // read: a split or a return into it by another workstation either
    // commits first and is read here, or waits for this transaction.
    if (db.takeRows(QStringLiteral("库存表"), QStringLiteral("ID=? AND 运单号=?"), {stockId, waybillOfRow}) != 1)
        return Outcome::Gone;
    const RowSet rs = db.query(QStringLiteral("SELECT * FROM 库存表 WHERE ID=?"), {stockId});
    if (rs.rows.isEmpty() || db.exec(QStringLiteral("DELETE FROM 库存表 WHERE ID=?"), {stockId}) != 1)
        return Outcome::Gone;
    ProcParams line;
    for (const QString &c : loading::copyColumns()) {
        const int i = rs.column(c);
        if (i >= 0)
            line.insert(c, rs.rows[0][i]);
    }
    const int qty = rs.column(QStringLiteral("库存数量"));
    line.insert(QStringLiteral("委托单号"), number);
    line.insert(QStringLiteral("库存数量"), 0.0);
    line.insert(QStringLiteral("已发数量"), rs.rows[0][qty].toDouble());
    // The order as taken above.
    const loading::Trip trip = loading::tripOf(db, number);
    loading::sendOnward(line, trip);
    loading::addToLine(db, line);

    const QString waybill = line.value(QStringLiteral("运单号")).toString().trimmed();
    if (line.value(QStringLiteral("单据类型")).toString().trimmed() == QStringLiteral("发货单")) {
        // The waybill names the trip its part is on, as the loading commit
        // writes it: a part taken off again finds which trip still carries one.
        Procedures::call(db, QStringLiteral("P_update_发货单_配车"),
                         {{QStringLiteral("单据状态"), state},
                          {QStringLiteral("承运人名称"), trip.carrier},
                          {QStringLiteral("承运人电话"), trip.phone},
                          {QStringLiteral("承运人车牌号"), trip.plate},
                          {QStringLiteral("委托单号"), number},
                          {QStringLiteral("中转单号"), trip.peerNumber},
                          {QStringLiteral("运单号"), waybill}});
    } else {
        db.exec(QStringLiteral("UPDATE 发货单 SET 单据状态=? WHERE 运单号=?"), {state, waybill});
    }
    Procedures::call(db, QStringLiteral("P_update_货物信息"),
                     {{QStringLiteral("状态"), state}, {QStringLiteral("运单号"), waybill}});
    Procedures::call(db, QStringLiteral("P_insert_货物流程"),
                     {{QStringLiteral("货物编号"), line.value(QStringLiteral("货物编号")).toString().trimmed()},
                      {QStringLiteral("状态"), state},
                      {QStringLiteral("日期"), now.left(10)},
                      {QStringLiteral("时间"), now},
                      {QStringLiteral("流程"), QStringLiteral("正在配载 目的站：") + destination.toString().trimmed()},
                      {QStringLiteral("运单号"), waybill},
                      {QStringLiteral("操作员"), userName}});
    writeTotals(db, number);
    if (logRow)
        logRow();
    tx.commit();
    return Outcome::Done;
}

} // namespace realtime
