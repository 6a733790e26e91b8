#pragma once
#include <QString>
#include <QVariant>
#include <functional>

class DbConnection;

// Real-time loading: one stock row of a waybill straight onto an open trip's
// loading lines, without the staging list. One transaction under the order's
// lock, taken only while it is "未发车" (orders::takeOpenOrder); then the
// waybill and then its stock row taken, in the order every command takes
// them; the stock row read and deleted by ID, the line written (or merged
// into the waybill's line on the trip), waybill and cargo record "正在配载",
// one event, the order's totals recomputed by the order window's rule, the
// log row.
namespace realtime {

// The open orders offered: "未发车", of the branch and those below it,
// newest 委托日期 first.
QString ordersSelect();
QVariantList ordersParams(const QString &branch);
// The waybill's stock rows held by the branch or one below it.
QString stockSelect();
QVariantList stockParams(const QString &waybill, const QString &branch);

enum class Outcome {
    Done,
    Gone,      // the stock row went meanwhile
    Busy,      // another workstation holds the order
    Departed,  // the order is no longer "未发车"
    OrderGone  // the order is no longer there
};

// logRow runs inside the transaction, after the writes.
Outcome add(DbConnection &db, const QString &order, const QVariant &stockId, const QString &userName,
            const std::function<void()> &logRow = {});

// BClick: the order's totals from its lines, written into the order row by
// the rule the order window and the loading commit follow
// (orders::lineTotalColumns).
void writeTotals(DbConnection &db, const QString &order);

QString noOrdersText();  // "注意：目前没有‘未发车’的委托单，不能进行实时配车操作！"
QString noStockText();   // "库存表中没有查询到该货物信息，不能实时配车！"
QString departedText();  // "该委托单已经发车，不能实时配车！"

} // namespace realtime
