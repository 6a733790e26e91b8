/*
 * Moves stock onto a trip: from 库存表 into the staging table 临时_库存表, and from there into 配载清单 lines.
 * addRow, addRows and split take the order with takeOpenOrder, move whole rows or a part into
 * staging, and commit only when nothing was refused; removeRow and removeAll put staged goods back
 * through PutBackIntoStock. commit turns the order's staged rows into lines, updates waybills,
 * cargo records and events, then rewrites the order's totals. Each operation reads the trip again
 * from the order row inside its transaction, so carrier, plate and driver-trip type are the
 * order's current ones. stockSelect and stockWhere build the stock list query, filling stock
 * blanks from the waybill.
 */
#include "operations/loading.h"
#include "waybill/ordertotals.h"
#include "waybill/returnstock.h"
#include "schema/schema.h"
#include "platform/db/connection.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"

#include <QHash>
#include <cmath>

namespace loading {

namespace {

const QString kStaging = QStringLiteral("临时_库存表");

// Looks up each table name once and caches it for the process; a name absent from
// schema::waybillTables caches an empty list, and if a name appears twice the last match wins.
const QList<schema::Column> &tableColumns(const QString &name)
{
    static QHash<QString, QList<schema::Column>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        QList<schema::Column> cols;
        for (const schema::Table &t : schema::waybillTables())
            if (t.name == name)
                cols = t.columns;
        it = cache.insert(name, cols);
    }
    return *it;
}

// Null means the table lacks the column, which stockExpression turns into an error for unknown
// stock columns.
const schema::Column *columnOf(const QString &table, const QString &name)
{
    for (const schema::Column &c : tableColumns(table))
        if (c.name == name)
            return &c;
    return nullptr;
}

bool sameCents(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

// A column the result set lacks reads as an empty string, and in number() as 0, so callers need
// not check the query's shape.
QString text(const RowSet &rs, int row, const QString &column)
{
    const int c = rs.column(column);
    return c < 0 ? QString() : rs.rows[row][c].toString().trimmed();
}

double number(const RowSet &rs, int row, const QString &column)
{
    const int c = rs.column(column);
    return c < 0 ? 0.0 : rs.rows[row][c].toDouble();
}

// The staging row's parameters: the row's copy with the trip's number.
ProcParams copyOf(const RowSet &rs, int row, const QString &order)
{
    ProcParams p;
    // Copies only the 库存表 columns present in this result, so both a SELECT * staging row and a
    // stockSelect row work; 委托单号 is then set to the trip, replacing any copied value.
    for (const QString &c : copyColumns()) {
        const int i = rs.column(c);
        if (i >= 0)
            p.insert(c, rs.rows[row][i]);
    }
    p.insert(QStringLiteral("委托单号"), order);
    return p;
}

// Reads the row as the stock list shows it, with blanks filled from the waybill; the result is
// empty when the row is gone.
RowSet stockRow(DbConnection &db, const QVariant &stockId)
{
    return db.query(stockSelect(copyColumns()) + QStringLiteral(" WHERE a.ID=?"), {stockId});
}

// Takes the stock row for this transaction (the row lock on PostgreSQL, the
// write lock on SQLite), so what is read next is what is moved; false when
// the row is gone.
bool holdStockRow(DbConnection &db, const QVariant &stockId)
{
    return db.exec(QStringLiteral("UPDATE 库存表 SET 库存数量=库存数量 WHERE ID=?"), {stockId}) == 1;
}

// Throws a refusal carrying goneText unless exactly one row was deleted, so the caller stops
// before its commit.
void deleteOne(DbConnection &db, const QString &table, const QVariant &id)
{
    if (db.exec(QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(table), {id}) != 1)
        throw DbError::refusal(goneText());
}

// Moves a whole row: the row is held before it is read, and a driver's trip refuses a 到货单 before
// anything is written. The staged copy has 0 in stock and the former stock as 已发数量; a row with 12
// stages as 0 and 12, then the stock row is deleted.
Outcome moveToStaging(DbConnection &db, const Trip &trip, const QVariant &stockId)
{
    if (!holdStockRow(db, stockId))
        return Outcome::Gone;
    const RowSet rs = stockRow(db, stockId);
    if (rs.rows.isEmpty())
        return Outcome::Gone;
    if (trip.driverTrip && text(rs, 0, QStringLiteral("单据类型")) == QStringLiteral("到货单"))
        return Outcome::DriverRefused;
    ProcParams p = copyOf(rs, 0, trip.order);
    p.insert(QStringLiteral("库存数量"), 0.0);
    p.insert(QStringLiteral("已发数量"), number(rs, 0, QStringLiteral("库存数量")));
    Procedures::call(db, QStringLiteral("P_INSERT_临时_库存表"), p);
    deleteOne(db, QStringLiteral("库存表"), stockId);
    return Outcome::Done;
}

// The staging row goes first, and its goods back only when this deleted it:
// a row another workstation committed or returned meanwhile stays theirs.
bool returnStagingRow(DbConnection &db, const RowSet &rs, int row)
{
    if (db.exec(QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(kStaging), {rs.rows[row][rs.column(QStringLiteral("ID"))]})
        != 1)
        return false;
    orders::PutBackIntoStock(db, orders::LoadingLine{&rs, row});
    return true;
}

// The trip as the order row taken in this transaction has it: its trip type,
// carrier, phone, plate and transfer number may have changed since the
// window read them.
Trip takenTrip(DbConnection &db, const Trip &shown)
{
    Trip t = tripOf(db, shown.order);
    t.order = shown.order.trimmed();
    return t;
}

} // namespace

QString goneText() { return orders::orderGoneText(); }

// An open order maps to Done, which callers read as permission to go on.
Outcome orderOutcome(orders::OrderGate gate)
{
    switch (gate) {
    case orders::OrderGate::Busy: return Outcome::Busy;
    case orders::OrderGate::Departed: return Outcome::Departed;
    case orders::OrderGate::Gone: return Outcome::OrderGone;
    case orders::OrderGate::Open: break;
    }
    return Outcome::Done;
}

// Only the three order refusals come out of this; every other split result, including the split's
// own refusals, maps to Done.
Outcome orderOutcome(SplitResult r)
{
    switch (r) {
    case SplitResult::Busy: return Outcome::Busy;
    case SplitResult::Departed: return Outcome::Departed;
    case SplitResult::OrderGone: return Outcome::OrderGone;
    default: break;
    }
    return Outcome::Done;
}

// Returns text for Busy, Departed and OrderGone only; any other outcome gives an empty string.
QString orderRefusalText(Outcome o)
{
    switch (o) {
    case Outcome::Busy: return orders::orderGateText(orders::OrderGate::Busy);
    case Outcome::Departed: return orders::orderGateText(orders::OrderGate::Departed);
    case Outcome::OrderGone: return orders::orderGateText(orders::OrderGate::Gone);
    default: break;
    }
    return QString();
}

QString driverRefusedText()
{
    return QStringLiteral("注意：当前选择的发车类型为“司机发车”，到货单不能使用司机发车！");
}

// Reads fields by their position in the SELECT, so the column list and indexes 0..7 must change
// together. An order that is not found yields just its number, with driverTrip false and receiver
// empty.
Trip tripOf(DbConnection &db, const QString &orderNumber)
{
    Trip t;
    t.order = orderNumber.trimmed();
    const RowSet rs = db.query(QStringLiteral("SELECT 目的地, 承运人名称, 承运人电话, 车牌号码, 同行单号, 发车类型, "
                                              "目的网点编码, 目的网点 FROM 委托单 WHERE 委托单号=?"),
                               {t.order});
    if (rs.rows.isEmpty())
        return t;
    const auto &r = rs.rows[0];
    t.destination = r[0].toString().trimmed();
    t.carrier = r[1].toString().trimmed();
    t.phone = r[2].toString().trimmed();
    t.plate = r[3].toString().trimmed();
    t.peerNumber = r[4].toString().trimmed();
    t.driverTrip = r[5].toString().trimmed() == QStringLiteral("司机发车");
    t.receiver = r[6].toString().trimmed();
    t.receiverName = r[7].toString().trimmed();
    return t;
}

// Readdresses only a 到货单 line on a trip that has a destination branch code: Filiale2 and its name
// become that branch. A 发货单 line, or a trip without a code, keeps its own.
void sendOnward(ProcParams &line, const Trip &taken)
{
    if (taken.receiver.isEmpty() ||
        line.value(QStringLiteral("单据类型")).toString().trimmed() != QStringLiteral("到货单"))
        return;
    line.insert(QStringLiteral("Filiale2"), taken.receiver);
    line.insert(QStringLiteral("Filiale2N"), taken.receiverName);
}

// Lists every 库存表 column in schema order, computed once. Staging copies, stockRow and the
// arrival's stock row all use it, so the list follows the schema.
QStringList copyColumns()
{
    static const QStringList names = [] {
        QStringList out;
        for (const schema::Column &c : tableColumns(QStringLiteral("库存表")))
            out << c.name;
        return out;
    }();
    return names;
}

QStringList moneyColumns() { return orders::moneyColumns(); }

// A column present in both 库存表 and 发货单 with the same type falls back to the waybill when the stock
// value is null, or also empty for text; a.目的站 '' with b.目的站 'A' reads 'A'. A column only in 库存表,
// or typed differently, reads a. alone; an unknown column throws.
QString stockExpression(const QString &column)
{
    requireIdentifier(column);
    const schema::Column *a = columnOf(QStringLiteral("库存表"), column);
    const schema::Column *b = columnOf(QStringLiteral("发货单"), column);
    if (!a)
        throw DbError(QStringLiteral("无效的字段名: %1").arg(column));
    if (!b || b->type != a->type)
        return QStringLiteral("a.") + column;
    if (a->type == schema::Type::Text)
        return QStringLiteral("COALESCE(NULLIF(a.%1,''),b.%1)").arg(column);
    return QStringLiteral("COALESCE(a.%1,b.%1)").arg(column);
}

// a.ID comes first, then each column under its own name, so rows read like 库存表. The LEFT JOIN
// keeps stock rows that have no waybill, and their fallbacks stay null.
QString stockSelect(const QStringList &columns)
{
    QStringList parts{QStringLiteral("a.ID AS ID")};
    for (const QString &c : columns)
        parts << stockExpression(c) + QStringLiteral(" AS ") + c;
    return QStringLiteral("SELECT %1 FROM 库存表 a LEFT JOIN 发货单 b ON a.运单号=b.运单号").arg(parts.join(u','));
}

// An empty branch matches nothing (1=0). With sub-branches the code works as a prefix, so '01'
// matches '01' and '0103'. Text and destination match anywhere, escaped for LIKE, and '<所有地点>'
// adds no condition; any other kind adds none either.
SqlClause stockWhere(const StockFilter &f)
{
    SqlWhere w;
    const QString code = f.branch.trimmed();
    if (code.isEmpty())
        w.add(QStringLiteral("1=0"));
    else if (f.withSubBranches)
        w.add(QStringLiteral("a.Filiale1 LIKE ? ESCAPE '\\'"), {likeEscape(code) + u'%'});
    else
        w.add(QStringLiteral("a.Filiale1=?"), {code});
    if (!f.text.isEmpty())
        w.add(stockExpression(f.field) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
              {u'%' + likeEscape(f.text) + u'%'});
    if (f.byDate)
        w.add(stockExpression(QStringLiteral("托运日期")) + QStringLiteral(" BETWEEN ? AND ?"), {f.from, f.to});
    const QString dest = f.destination.trimmed();
    if (!dest.isEmpty() && dest != QStringLiteral("<所有地点>"))
        w.add(stockExpression(QStringLiteral("目的站")) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
              {u'%' + likeEscape(dest) + u'%'});
    if (f.kind == QStringLiteral("发货单") || f.kind == QStringLiteral("到货单"))
        w.add(QStringLiteral("a.单据类型=?"), {f.kind});
    else if (f.kind == QStringLiteral("中转单"))
        // An arrival writes 0 into a destination row's flag: the waybill's tells.
        w.add(QStringLiteral("b.中转标识=?"), {QStringLiteral("1")});
    return {w.text(), w.params()};
}

// Includes the leading WHERE for appending to stockSelect, and matches exactly on the stock row's
// own columns, without the waybill fallback.
SqlClause openingWhere(const QString &branch, const QString &destination)
{
    return {QStringLiteral(" WHERE a.Filiale1=? AND a.目的站=?"), {branch.trimmed(), destination.trimmed()}};
}

// Sorts 单据类型 descending, then by ID ascending within each type.
QString stockOrder() { return QStringLiteral(" ORDER BY a.单据类型 DESC, a.ID"); }

// Commits only when the row moved; a refusal or a gone row returns without committing.
Outcome addRow(DbConnection &db, const Trip &trip, const QVariant &stockId)
{
    Transaction tx(db);
    const Outcome refused = orderOutcome(orders::takeOpenOrder(db, trip.order));
    if (refused != Outcome::Done)
        return refused;
    // A driver's trip as the order is now, not as the window read it.
    const Outcome o = moveToStaging(db, takenTrip(db, trip), stockId);
    if (o == Outcome::Done)
        tx.commit();
    return o;
}

// Runs under one transaction and one order take; a row that is gone or refused for a driver's trip
// is skipped rather than failing the batch. *refused gets only the order gate, so three IDs with
// one staged elsewhere return 2 and Done.
int addRows(DbConnection &db, const Trip &trip, const QList<QVariant> &stockIds, Outcome *refused)
{
    Transaction tx(db);
    const Outcome gate = orderOutcome(orders::takeOpenOrder(db, trip.order));
    if (refused)
        *refused = gate;
    if (gate != Outcome::Done)
        return 0;
    const Trip taken = takenTrip(db, trip);
    int moved = 0;
    for (const QVariant &id : stockIds)
        if (moveToStaging(db, taken, id) == Outcome::Done)
            ++moved;
    tx.commit();
    return moved;
}

// The staging row must belong to this order: a row of another trip, or one already gone, returns
// false with nothing committed.
bool removeRow(DbConnection &db, const QString &order, const QVariant &stagingId)
{
    Transaction tx(db);
    const RowSet rs = db.query(QStringLiteral("SELECT * FROM 临时_库存表 WHERE ID=? AND 委托单号=?"),
                               {stagingId, order.trimmed()});
    if (rs.rows.isEmpty() || !returnStagingRow(db, rs, 0))
        return false;
    tx.commit();
    return true;
}

int removeAll(DbConnection &db, const QString &order)
{
    const QString number = order.trimmed();
    Transaction tx(db);
    const RowSet rs = db.query(QStringLiteral("SELECT * FROM 临时_库存表 WHERE 委托单号=? ORDER BY ID"), {number});
    // Row by row, so a row staged after the read is never deleted without
    // its goods going back.
    int moved = 0;
    for (int r = 0; r < rs.rows.size(); ++r)
        if (returnStagingRow(db, rs, r))
            ++moved;
    tx.commit();
    return moved;
}

// Done gives an empty string; the three order refusals reuse orderRefusalText by way of
// orderOutcome.
QString splitMessage(SplitResult r)
{
    switch (r) {
    case SplitResult::SameTrip:
        return QStringLiteral("不能把货物分装到同一委托单上，请检查是否已经分装过该货物到该委托单上！");
    case SplitResult::Zero: return QStringLiteral("分装件数不能为0！");
    case SplitResult::TooMany: return QStringLiteral("注意：分装件数不能超过库存件数！");
    case SplitResult::All: return QStringLiteral("分装件数不能等于库存件数！");
    case SplitResult::Gone: return goneText();
    case SplitResult::DriverRefused: return driverRefusedText();
    case SplitResult::Busy:
    case SplitResult::Departed:
    case SplitResult::OrderGone: return orderRefusalText(orderOutcome(r));
    case SplitResult::Done: break;
    }
    return QString();
}

// Checks run in this order: order gate, stock row present, driver refusal, same trip, then pieces
// against shownInStock, and the first failure returns. Splitting 5 of a shown 8 passes; 8 of 8 is
// All, since taking everything is a whole-row move.
SplitResult split(DbConnection &db, const Trip &trip, const QVariant &stockId, double shownInStock, int pieces)
{
    Transaction tx(db);
    switch (orders::takeOpenOrder(db, trip.order)) {
    case orders::OrderGate::Busy: return SplitResult::Busy;
    case orders::OrderGate::Departed: return SplitResult::Departed;
    case orders::OrderGate::Gone: return SplitResult::OrderGone;
    case orders::OrderGate::Open: break;
    }
    const RowSet kind = db.query(QStringLiteral("SELECT 运单号, 单据类型 FROM 库存表 WHERE ID=?"), {stockId});
    if (kind.rows.isEmpty())
        return SplitResult::Gone;
    const QVariant waybillNo = kind.rows[0][0];
    // A driver's trip, as the order taken here has it, takes no arrived goods.
    if (kind.rows[0][1].toString().trimmed() == QStringLiteral("到货单") && takenTrip(db, trip).driverTrip)
        return SplitResult::DriverRefused;
    // A waybill already on this trip's lines, or staged for it, refuses a second part on the same
    // trip.
    const QVariantList both{waybillNo.toString().trimmed(), trip.order};
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM 配载清单 WHERE 运单号=? AND 委托单号=?"), both).toInt() > 0 ||
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM 临时_库存表 WHERE 运单号=? AND 委托单号=?"), both).toInt() > 0)
        return SplitResult::SameTrip;
    if (pieces <= 0)
        return SplitResult::Zero;
    if (pieces > shownInStock + 0.005)
        return SplitResult::TooMany;
    if (sameCents(pieces, shownInStock))
        return SplitResult::All;
    // The stock as it is now decides, not the list as it was read.
    const double n = pieces;
    // 库存数量>? keeps some stock behind: taking 8 from a row that now holds 8 updates no row and
    // reports TooMany, even if the list showed more.
    if (db.exec(QStringLiteral("UPDATE 库存表 SET 库存数量=库存数量-?, 已发数量=COALESCE(已发数量,0)+? "
                               "WHERE ID=? AND 库存数量>?"),
                {n, n, stockId, n})
        != 1)
        return SplitResult::TooMany;
    // The stock row is reread after the update: 10 in stock with 3 split leaves the stock at 7,
    // and the staged row gets 库存数量 7 and 已发数量 3.
    const RowSet rs = stockRow(db, stockId);
    ProcParams p = copyOf(rs, 0, trip.order);
    p.insert(QStringLiteral("库存数量"), number(rs, 0, QStringLiteral("库存数量")));
    p.insert(QStringLiteral("已发数量"), n);
    // The money travels with the first part that leaves this stock.
    const bool first = sameCents(number(rs, 0, QStringLiteral("已发数量")) - n, 0);
    QStringList zero;
    for (const QString &c : moneyColumns()) {
        if (!first)
            p.insert(c, 0.0);
        zero << c + QStringLiteral("=0");
    }
    // The first part takes the money, and the stock row's money is zeroed so the goods left behind
    // cannot carry it again.
    if (first)
        db.exec(QStringLiteral("UPDATE 库存表 SET %1 WHERE ID=?").arg(zero.join(u',')), {stockId});
    Procedures::call(db, QStringLiteral("P_INSERT_临时_库存表"), p);
    tx.commit();
    return SplitResult::Done;
}

void addToLine(DbConnection &db, const ProcParams &line)
{
    const QString order = line.value(QStringLiteral("委托单号")).toString().trimmed();
    const auto text = [&line](const char *c) { return line.value(QString::fromUtf8(c)).toString().trimmed(); };
    // A part from the origin and one going on from where it arrived are two
    // legs: each keeps its own line, so each goes back to its own stock.
    const QVariant id = db.scalar(QStringLiteral("SELECT ID FROM 配载清单 WHERE 委托单号=? AND 运单号=? "
                                                 "AND TRIM(单据类型)=? AND TRIM(COALESCE(Filiale1,''))=? ORDER BY ID") +
                                      db.dialect().limit(1),
                                  {order, text("运单号"), text("单据类型"), text("Filiale1")});
    // When no line exists yet for this waybill, trip, type and Filiale1, the row becomes a new
    // line whole.
    if (!id.isValid()) {
        Procedures::call(db, QStringLiteral("P_INSERT_配载清单"), line);
        return;
    }
    // One line per waybill, trip and leg: a second part is added into it.
    QStringList sets{QStringLiteral("库存数量=0"), QStringLiteral("已发数量=COALESCE(已发数量,0)+?")};
    QVariantList params{line.value(QStringLiteral("已发数量")).toDouble()};
    // Money adds up: a later part staged with money 0 leaves the line's amounts as the first part
    // set them, so 3 pieces with 50 plus 4 pieces with 0 give 7 pieces and 50.
    for (const QString &c : moneyColumns()) {
        sets << QStringLiteral("%1=COALESCE(%1,0)+?").arg(c);
        params << line.value(c).toDouble();
    }
    params << id;
    db.exec(QStringLiteral("UPDATE 配载清单 SET %1 WHERE ID=?").arg(sets.join(u',')), params);
}

// Returns the number of staged rows turned into lines, or 0 on any refusal, with *refused saying
// which. For each row it writes or extends the line, updates a 发货单 with the taken trip's carrier,
// updates the cargo info and adds an event, then deletes the staging row.
int commit(DbConnection &db, const Trip &trip, const QString &userName, Outcome *refused)
{
    const QString order = trip.order.trimmed();
    const QString now = ServerClock::timestamp();
    const QString today = now.left(10);
    const QString state = QStringLiteral("正在配载");
    Transaction tx(db);
    // Lines of a trip that has left would never travel; of one deleted, belong nowhere.
    const Outcome gate = orderOutcome(orders::takeOpenOrder(db, order));
    if (refused)
        *refused = gate;
    if (gate != Outcome::Done)
        return 0;
    const Trip taken = takenTrip(db, trip);
    // The waybills before their staging rows, in one order, as every
    // command takes them.
    db.takeRows(QStringLiteral("发货单"),
                QStringLiteral("运单号 IN (SELECT 运单号 FROM 临时_库存表 WHERE 委托单号=? AND 单据类型=?) "
                               "ORDER BY 运单号"),
                {order, QStringLiteral("发货单")});
    const RowSet rs = db.query(QStringLiteral("SELECT * FROM 临时_库存表 WHERE 委托单号=? ORDER BY ID"), {order});
    // A trip made a driver's trip since its goods were staged takes no arrived goods.
    if (taken.driverTrip)
        for (int r = 0; r < rs.rows.size(); ++r)
            if (text(rs, r, QStringLiteral("单据类型")) == QStringLiteral("到货单")) {
                if (refused)
                    *refused = Outcome::DriverRefused;
                return 0;
            }
    for (int r = 0; r < rs.rows.size(); ++r) {
        const QString waybillNo = text(rs, r, QStringLiteral("运单号"));
        ProcParams line = copyOf(rs, r, order);
        sendOnward(line, taken);
        addToLine(db, line);
        if (text(rs, r, QStringLiteral("单据类型")) == QStringLiteral("发货单"))
            Procedures::call(db, QStringLiteral("P_update_发货单_配车"),
                             {{QStringLiteral("单据状态"), state},
                              {QStringLiteral("承运人名称"), taken.carrier},
                              {QStringLiteral("承运人电话"), taken.phone},
                              {QStringLiteral("承运人车牌号"), taken.plate},
                              {QStringLiteral("委托单号"), order},
                              {QStringLiteral("中转单号"), taken.peerNumber},
                              {QStringLiteral("运单号"), waybillNo}});
        Procedures::call(db, QStringLiteral("P_update_货物信息"),
                         {{QStringLiteral("状态"), state}, {QStringLiteral("运单号"), waybillNo}});
        Procedures::call(db, QStringLiteral("P_insert_货物流程"),
                         {{QStringLiteral("货物编号"), text(rs, r, QStringLiteral("货物编号"))},
                          {QStringLiteral("状态"), state},
                          {QStringLiteral("日期"), today},
                          {QStringLiteral("时间"), now},
                          {QStringLiteral("流程"), QStringLiteral("正在配载 目的站：") + taken.destination},
                          {QStringLiteral("运单号"), waybillNo},
                          {QStringLiteral("操作员"), userName}});
        // deleteOne throws goneText when another workstation removed the row after the read, so
        // the commit does not finish.
        deleteOne(db, kStaging, rs.rows[r][rs.column(QStringLiteral("ID"))]);
    }
    db.exec(QStringLiteral("DELETE FROM 临时_库存表 WHERE 委托单号=?"), {order});
    // The order's totals move with its lines: a departure books what they carry.
    if (!rs.rows.isEmpty())
        orders::writeColumns(db, order, orders::lineTotalColumns(db, order));
    tx.commit();
    return rs.rows.size();
}

} // namespace loading
