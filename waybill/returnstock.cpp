#include "waybill/returnstock.h"
#include "waybill/orderlock.h"
#include "schema/schema.h"
#include "platform/db/storedproc.h"
#include "platform/db/doclock.h"

#include <algorithm>

namespace orders {

QVariant holdingStockRow(DbConnection &db, const QString &waybillNo, const QString &type, const QString &holder)
{
    return db.scalar(QStringLiteral("SELECT ID FROM 库存表 WHERE 运单号=? AND 单据类型=? AND Filiale1=? ORDER BY ID") +
                         db.dialect().limit(1),
                     {waybillNo.trimmed(), type.trimmed(), holder.trimmed()});
}

QVariant LoadingLine::value(const QString &column) const
{
    if (!rows)
        return QVariant();
    const int c = rows->column(column);
    if (c < 0 || row < 0 || row >= rows->rows.size())
        return QVariant();
    return rows->rows[row][c];
}

QStringList moneyColumns()
{
    return {"总运费", "保险金额", "保险费", "包装费", "送货费", "取货费", "附加费", "运单总金额", "实际收入",
            "现付", "提付", "回结", "月结", "中转费", "派送费", "代收货款", "佣金", "本单毛利"};
}

// Every kind: the line's money goes back with its pieces, so a waybill split
// over several trips never loses or doubles any.
QStringList returnedMoneyColumns(ReturnKind) { return moneyColumns(); }

void PutBackIntoStock(DbConnection &db, const LoadingLine &line)
{
    const QString waybillNo = line.text(QStringLiteral("运单号"));
    const QString type = line.text(QStringLiteral("单据类型"));
    const QString holder = line.text(QStringLiteral("Filiale1"));
    const double loaded = line.number(QStringLiteral("已发数量"));

    // Two parts of one waybill coming back at once meet one row instead of
    // each inserting its own.
    DocLock::waitForTransaction(db, DocLock::keyText(QStringLiteral("库存表"),
                                                     waybillNo + u'|' + type + u'|' + holder));
    // Only the row the goods came from: another branch's row of the same
    // waybill (an arrival, a transfer) holds other goods.
    const QVariant stockId = holdingStockRow(db, waybillNo, type, holder);
    if (stockId.isValid()) {
        // In place, so a concurrent return to the same row is not lost.
        QStringList sets{QStringLiteral("库存数量=COALESCE(库存数量,0)+?"),
                         QStringLiteral("已发数量=COALESCE(总数量,0)-(COALESCE(库存数量,0)+?)")};
        QVariantList params{loaded, loaded};
        for (const QString &c : moneyColumns()) {
            sets << QStringLiteral("%1=COALESCE(%1,0)+?").arg(c);
            params << line.number(c);
        }
        params << stockId;
        if (db.exec(QStringLiteral("UPDATE 库存表 SET %1 WHERE ID=?").arg(sets.join(u',')), params) == 1)
            return;
        // The row went onto another trip meanwhile: the goods get a row of their own.
    }
    // Re-created whole from the line, with the line's own money: the
    // waybill's full money may still travel with another part.
    ProcParams p;
    for (const QString &name : schema::stockInsertParameters())
        p.insert(name, line.value(name));
    p.insert(QStringLiteral("库存数量"), loaded);
    p.insert(QStringLiteral("已发数量"), loaded);
    Procedures::call(db, QStringLiteral("P_INSERT_库存表"), p);
}

namespace {

// The waybill state a trip's part stands for, as the trip's own steps write it.
QString stateOnTrip(const QString &orderState, bool transfer)
{
    if (orderState == QStringLiteral("在途中"))
        return QStringLiteral("完全发货");
    if (orderState == QStringLiteral("到终点"))
        return transfer ? QStringLiteral("在中转仓") : QStringLiteral("在目的仓");
    return QStringLiteral("正在配载");
}

// A "发货单" part taken off a trip: with no other part on a trip the waybill
// is back "在始发仓"; otherwise it names a trip that still carries a part.
void putWaybillBack(DbConnection &db, const QString &waybillNo, const QString &returnedOrder)
{
    const RowSet other = db.query(
        QStringLiteral("SELECT o.委托单号, o.单据状态, o.承运人名称, o.承运人电话, o.车牌号码, o.同行单号, l.中转标识 "
                       "FROM 配载清单 l JOIN 委托单 o ON o.委托单号=l.委托单号 "
                       "WHERE l.运单号=? AND l.单据类型=? ORDER BY l.ID DESC") +
            db.dialect().limit(1),
        {waybillNo, QStringLiteral("发货单")});
    if (other.rows.isEmpty()) {
        ProcParams off{{QStringLiteral("单据状态"), QStringLiteral("在始发仓")},
                       {QStringLiteral("承运人名称"), QString()},
                       {QStringLiteral("承运人电话"), QString()},
                       {QStringLiteral("承运人车牌号"), QString()},
                       {QStringLiteral("委托单号"), QString()},
                       {QStringLiteral("中转单号"), QString()},
                       {QStringLiteral("运单号"), waybillNo}};
        Procedures::call(db, QStringLiteral("P_update_发货单_配车"), off);
        Procedures::call(db, QStringLiteral("P_update_货物信息"),
                         {{QStringLiteral("状态"), QStringLiteral("在始发仓")}, {QStringLiteral("运单号"), waybillNo}});
        db.exec(QStringLiteral("DELETE FROM 货物流程 WHERE 运单号=? AND 状态=?"), {waybillNo, QStringLiteral("正在配载")});
        return;
    }
    const auto &o = other.rows[0];
    const QString order = o[0].toString().trimmed();
    // Only a waybill that named the trip its part left follows the other trip.
    if (db.scalar(QStringLiteral("SELECT 委托单号 FROM 发货单 WHERE 运单号=?"), {waybillNo}).toString().trimmed()
        != returnedOrder)
        return;
    const QString state = stateOnTrip(o[1].toString().trimmed(), o[6].toString().trimmed() == QStringLiteral("1"));
    Procedures::call(db, QStringLiteral("P_update_发货单_配车"),
                     {{QStringLiteral("单据状态"), state},
                      {QStringLiteral("承运人名称"), o[2].toString().trimmed()},
                      {QStringLiteral("承运人电话"), o[3].toString().trimmed()},
                      {QStringLiteral("承运人车牌号"), o[4].toString().trimmed()},
                      {QStringLiteral("委托单号"), order},
                      {QStringLiteral("中转单号"), o[5].toString().trimmed()},
                      {QStringLiteral("运单号"), waybillNo}});
}

// A "到货单" part taken off an onward trip: real-time loading marked the
// waybill "正在配载", and the trip's departure "完全发货"; with no other part
// still on a trip that has not arrived, it is back where its first leg left it.
void putOnwardBack(DbConnection &db, const QString &waybillNo)
{
    // Another part still being loaded or on the road, on its first leg or
    // going on, keeps the waybill's state.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM 配载清单 l JOIN 委托单 o ON o.委托单号=l.委托单号 "
                                 "WHERE l.运单号=? AND TRIM(o.单据状态)<>'到终点'"),
                  {waybillNo})
            .toInt()
        > 0)
        return;
    const RowSet first = db.query(
        QStringLiteral("SELECT l.中转标识 FROM 配载清单 l JOIN 委托单 o ON o.委托单号=l.委托单号 "
                       "WHERE l.运单号=? AND l.单据类型=? AND TRIM(o.单据状态)='到终点' ORDER BY l.ID DESC") +
            db.dialect().limit(1),
        {waybillNo, QStringLiteral("发货单")});
    if (first.rows.isEmpty())
        return;
    const QString state = stateOnTrip(QStringLiteral("到终点"), first.rows[0][0].toString().trimmed() == QStringLiteral("1"));
    if (db.exec(QStringLiteral("UPDATE 发货单 SET 单据状态=? WHERE 运单号=? AND TRIM(单据状态) IN ('正在配载','完全发货') "
                               "AND COALESCE(签收标志,'0')<>'1'"),
                {state, waybillNo})
        == 1)
        Procedures::call(db, QStringLiteral("P_update_货物信息"),
                         {{QStringLiteral("状态"), state}, {QStringLiteral("运单号"), waybillNo}});
}

} // namespace

namespace {

enum class Arrival { None, Held, Moved };

// The stock row an arrival wrote for a line at the receiving branch, while
// it still holds the line's pieces (*id). None when the arrival wrote no
// row; Moved when the goods went on from there (signed off, loaded onward).
Arrival arrivalRowOf(DbConnection &db, const LoadingLine &line, QVariant *id)
{
    const QString receiver = line.text(QStringLiteral("Filiale2"));
    // Goods for the driver from another branch were never stocked; any other
    // line was, by its receiver, also one that names the branch it left.
    if (line.text(QStringLiteral("目的网点")) == QStringLiteral("<司机>") &&
        line.text(QStringLiteral("单据类型")) == QStringLiteral("到货单"))
        return Arrival::None;
    *id = db.scalar(QStringLiteral("SELECT ID FROM 库存表 WHERE 运单号=? AND 单据类型=? AND Filiale1=? "
                                   "AND ABS(COALESCE(库存数量,0)-?)<0.005 "
                                   "ORDER BY CASE WHEN ABS(COALESCE(总运费,0)-?)<0.005 THEN 0 ELSE 1 END, ID") +
                        db.dialect().limit(1),
                    {line.text(QStringLiteral("运单号")), QStringLiteral("到货单"), receiver,
                     line.number(QStringLiteral("已发数量")), line.number(QStringLiteral("总运费"))});
    return id->isValid() ? Arrival::Held : Arrival::Moved;
}

} // namespace

QString arrivedGoodsMovedText() { return QStringLiteral("该委托单的货物已在目的地签收或转运，不能删除！"); }

bool ReturnLineToStock(DbConnection &db, const QVariant &lineId, ReturnKind kind, bool orderArrived)
{
    // The line goes first, and what it held as the server has it now: a line
    // another workstation returned meanwhile deletes nothing here, and one
    // it added a part into goes back whole.
    const RowSet rs = db.query(QStringLiteral("DELETE FROM 配载清单 WHERE ID=? RETURNING *"), {lineId});
    if (rs.rows.size() != 1)
        return false;
    const LoadingLine line{&rs, 0};

    const QString waybillNo = line.text(QStringLiteral("运单号"));
    const QString type = line.text(QStringLiteral("单据类型"));

    // The arrival of this order wrote the line's goods into the receiving
    // branch's stock; an order taken back must not leave them there too.
    if (kind == ReturnKind::Delete && orderArrived) {
        QVariant arrived;
        const Arrival a = arrivalRowOf(db, line, &arrived);
        if (a == Arrival::Moved ||
            (a == Arrival::Held &&
             db.exec(QStringLiteral("DELETE FROM 库存表 WHERE ID=? AND ABS(COALESCE(库存数量,0)-?)<0.005"),
                     {arrived, line.number(QStringLiteral("已发数量"))}) != 1))
            throw DbError::refusal(arrivedGoodsMovedText());
    }

    PutBackIntoStock(db, line);

    if (type == QStringLiteral("发货单"))
        putWaybillBack(db, waybillNo, line.text(QStringLiteral("委托单号")));
    else
        putOnwardBack(db, waybillNo);
    return true;
}

namespace {
QVariantList lineIds(DbConnection &db, const QString &orderNumber)
{
    QVariantList ids;
    for (const auto &r : db.query(QStringLiteral("SELECT ID FROM 配载清单 WHERE 委托单号=? ORDER BY ID"), {orderNumber}).rows)
        ids << r[0];
    return ids;
}

// A line read in this transaction that cannot be deleted was taken by
// another: nothing of the whole may stay.
void returnRead(DbConnection &db, const QVariant &id, ReturnKind kind, bool orderArrived = false)
{
    if (!ReturnLineToStock(db, id, kind, orderArrived))
        throw DbError::refusal(orderGoneText());
}
}

int ReturnStagedToStock(DbConnection &db, const QString &orderNumber)
{
    RowSet staged = db.query(QStringLiteral("DELETE FROM 临时_库存表 WHERE 委托单号=? RETURNING *"),
                             {orderNumber.trimmed()});
    // The server returns deleted rows in no set order; the first staged part
    // of a waybill whose stock row went is the one that re-creates it.
    const int id = staged.column(QStringLiteral("ID"));
    if (id >= 0)
        std::sort(staged.rows.begin(), staged.rows.end(), [id](const QVector<QVariant> &a, const QVector<QVariant> &b) {
            return a[id].toLongLong() < b[id].toLongLong();
        });
    for (int r = 0; r < staged.rows.size(); ++r)
        PutBackIntoStock(db, LoadingLine{&staged, r});
    return staged.rows.size();
}

int ClearOrderLines(DbConnection &db, const QString &orderNumber)
{
    const QString number = orderNumber.trimmed();
    Transaction tx(db);
    const QVariantList ids = lineIds(db, number);
    for (const QVariant &id : ids)
        returnRead(db, id, ReturnKind::Clear);
    db.exec(QStringLiteral("DELETE FROM 配载清单 WHERE 委托单号=?"), {number});
    tx.commit();
    return ids.size();
}

DeleteGate takeOrderForDelete(DbConnection &db, const QString &orderNumber)
{
    const QString number = orderNumber.trimmed();
    if (db.takeRows(QStringLiteral("委托单"), QStringLiteral("委托单号=?"), {number}) == 0)
        return DeleteGate::Gone;
    const RowSet o = db.query(QStringLiteral("SELECT 核销标志, 单据状态 FROM 委托单 WHERE 委托单号=?"), {number});
    if (o.rows.isEmpty())
        return DeleteGate::Gone;
    if (o.rows[0][0].toString().trimmed() != QStringLiteral("未核销"))
        return DeleteGate::Settled;
    // The branch accounts go with the order: a settlement made on them
    // meanwhile waits for this transaction or is read here.
    db.takeRows(QStringLiteral("网点往来帐"), QStringLiteral("委托单号=?"), {number});
    if (BranchAccountSettled(db, number))
        return DeleteGate::BranchSettled;
    if (o.rows[0][1].toString().trimmed() == QStringLiteral("到终点")) {
        // Goods taken back to the origin must still lie where the arrival put them.
        const RowSet lines = db.query(QStringLiteral("SELECT * FROM 配载清单 WHERE 委托单号=? ORDER BY ID"), {number});
        for (int r = 0; r < lines.rows.size(); ++r) {
            QVariant id;
            if (arrivalRowOf(db, LoadingLine{&lines, r}, &id) == Arrival::Moved)
                return DeleteGate::Moved;
        }
    }
    return DeleteGate::Open;
}

QString branchSettledDeleteText() { return QStringLiteral("该委托单网点往来帐已经核销，不能删除！"); }

bool BranchAccountSettled(DbConnection &db, const QString &orderNumber)
{
    const QString unsettled = QStringLiteral("未核销");
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM 网点往来帐 WHERE 委托单号=? AND (ABS(COALESCE(已收款,0))>=0.005 "
                                    "OR ABS(COALESCE(已付款,0))>=0.005 OR %1<>? OR %2<>?)")
                         .arg(schema::ledgerFlag(QStringLiteral("收款核销")), schema::ledgerFlag(QStringLiteral("付款核销"))),
                     {orderNumber.trimmed(), unsettled, unsettled})
               .toInt()
           > 0;
}

QString settledDeleteText()
{
    return QStringLiteral("注意：已核销单据不能删除，如要删除请先在财务模块进行相关单据的反核销操作！");
}

int ReturnOrderForDelete(DbConnection &db, const QString &orderNumber)
{
    const QString number = orderNumber.trimmed();
    Transaction tx(db);
    // The row taken first: an arrival committing meanwhile is read here.
    if (db.takeRows(QStringLiteral("委托单"), QStringLiteral("委托单号=?"), {number}) == 0)
        throw DbError::refusal(orderGoneText());
    const bool arrived = db.scalar(QStringLiteral("SELECT 单据状态 FROM 委托单 WHERE 委托单号=?"), {number})
                             .toString()
                             .trimmed()
                         == QStringLiteral("到终点");
    const QVariantList ids = lineIds(db, number);
    for (const QVariant &id : ids)
        returnRead(db, id, ReturnKind::Delete, arrived);
    ReturnStagedToStock(db, number);
    // The trip's expense lines would belong to no trip.
    for (const char *table : {"配载清单", "网点往来帐", "委托单网点帐", "单车报销"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE 委托单号=?").arg(QString::fromUtf8(table)), {number});
    tx.commit();
    return ids.size();
}

} // namespace orders
