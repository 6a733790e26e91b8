#pragma once
#include "waybill/orderlock.h"
#include "platform/db/storedproc.h"
#include "platform/ui/sqlfilter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DbConnection;

// Loading a trip: stock rows (库存表) move to the trip's staging list
// (临时_库存表) and back, a waybill is split onto the trip, and the staging
// list is committed into the trip's loading lines (配载清单). Each command is
// one transaction that reads its rows by ID; a grid only says which rows.
// What puts goods onto the trip (加入, 全加, 分装, the commit) first takes the
// order as the server has it (orders::takeOpenOrder) and writes nothing
// unless it is "未发车"; whether it is a driver's trip, which takes no
// "到货单", is read from that order row too, not from the window's Trip. 移出 and 全移 take staged goods back whatever became
// of the order: staging rows are no lines of the trip, and a departure or
// a delete met since has given back what it found staged.
namespace loading {

// The trip as the order window shows it.
struct Trip {
    QString order;          // 委托单号
    QString destination;    // 目的地
    QString carrier;        // 承运人名称
    QString phone;          // 承运人电话
    QString plate;          // 车牌号码
    QString peerNumber;     // 同行单号
    bool driverTrip = false; // 司机发车
    QString receiver;       // 目的网点编码
    QString receiverName;   // 目的网点
};

// The stored order's fields, for an opening without the order window.
Trip tripOf(DbConnection &db, const QString &orderNumber);

// A line made from a "到货单" row goes on to the trip's receiving branch:
// the row names the branch it came from, which the arrival would make its
// holder again. A trip naming no receiving branch keeps the row's pair.
void sendOnward(ProcParams &line, const Trip &taken);

// The columns of the waybill copy, and its eighteen money columns.
QStringList copyColumns();
QStringList moneyColumns();

// The stock list: every column from the stock row a, the waybill's b value
// only where a's is NULL or empty. Columns are fixed identifiers.
QString stockSelect(const QStringList &columns);

// The stock filters of the loading window.
struct StockFilter {
    QString branch;
    bool withSubBranches = false;
    QString destination;          // empty or "<所有地点>": any
    bool byDate = false;
    QString from;
    QString to;
    QString kind;                 // "<所有单据>", "发货单", "到货单", "中转单"
    QString field;                // a fixed column of the search field choice
    QString text;                 // searched anywhere in it
};
// " WHERE ..." with its values, and the order of the list.
SqlClause stockWhere(const StockFilter &f);
// The list as the window opens: the branch's rows bound for the destination.
SqlClause openingWhere(const QString &branch, const QString &destination);
QString stockOrder();

// The shown expression of a copy column in the stock list.
QString stockExpression(const QString &column);

enum class Outcome {
    Done,
    DriverRefused, // a "到货单" row on a "司机发车" trip
    Gone,          // the row went meanwhile (another trip took it)
    Busy,          // another workstation holds the order
    Departed,      // the order is no longer "未发车"
    OrderGone      // the order is no longer there
};
// The outcome of an order that is not open for loading; Done when it is.
Outcome orderOutcome(orders::OrderGate gate);
// The refusal shown for Busy, Departed and OrderGone.
QString orderRefusalText(Outcome o);

// 加入: one stock row onto the trip's staging list.
Outcome addRow(DbConnection &db, const Trip &trip, const QVariant &stockId);
// 全加: the listed rows; those refused or gone are passed over. Returns the
// rows moved; an order not open moves none and says why in *refused.
int addRows(DbConnection &db, const Trip &trip, const QList<QVariant> &stockIds, Outcome *refused = nullptr);

// 移出: one staging row back into stock; false when it went meanwhile.
bool removeRow(DbConnection &db, const QString &order, const QVariant &stagingId);
// 全移: every staging row of the order back into stock. Returns the rows moved.
int removeAll(DbConnection &db, const QString &order);

// 分装: n pieces of a stock row onto the trip, the checks in their order.
enum class SplitResult {
    Done,
    SameTrip,   // the waybill is already on the trip or in its staging list
    Zero,       // n is 0
    TooMany,    // more than in stock (also when the row changed meanwhile)
    All,        // all pieces in stock
    Gone,
    DriverRefused, // a "到货单" row, and the order taken is a "司机发车" trip
    Busy,       // the order, as for Outcome
    Departed,
    OrderGone
};
SplitResult split(DbConnection &db, const Trip &trip, const QVariant &stockId, double shownInStock, int pieces);
QString splitMessage(SplitResult r);
// Busy, Departed or OrderGone as an Outcome; Done for every other result.
Outcome orderOutcome(SplitResult r);

// A line of the trip from a copy (委托单号 and the copy columns): inserted, or
// added into the waybill's line when the trip already holds one (its pieces
// and eighteen money columns summed, 库存数量 0).
void addToLine(DbConnection &db, const ProcParams &line);

// 添加到《配载稿》 steps 3 and 4: every staging row becomes a loading line or
// is added into the waybill's line; states and events written, the carrier,
// phone, plate and transfer number from the order row taken here. Returns the
// rows; an order not open, or a driver's trip with arrived goods staged,
// commits none and says why in *refused.
int commit(DbConnection &db, const Trip &trip, const QString &userName, Outcome *refused = nullptr);

// "本记录不存在或已被删除，本次操作无效！"
QString goneText();
// "注意：当前选择的发车类型为“司机发车”，到货单不能使用司机发车！"
QString driverRefusedText();

} // namespace loading
