#include "waybill/returnstock.h"
#include "waybill/orderlock.h"
#include "schema/schema.h"
#include "platform/db/storedproc.h"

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

    // Only the row the goods came from: another branch's row of the same
    // waybill (an arrival, a transfer) holds other goods.
    const QVariant stockId = holdingStockRow(db, waybillNo, type, holder);
    if (!stockId.isValid()) {
        // Re-created whole from the line, with the line's own money: the
        // waybill's full money may still travel with another part.
        ProcParams p;
        for (const QString &name : schema::stockInsertParameters())
            p.insert(name, line.value(name));
        p.insert(QStringLiteral("库存数量"), loaded);
        p.insert(QStringLiteral("已发数量"), loaded);
        Procedures::call(db, QStringLiteral("P_INSERT_库存表"), p);
    } else {
        // In place, so a concurrent return to the same row is not lost.
        QStringList sets{QStringLiteral("库存数量=COALESCE(库存数量,0)+?"),
                         QStringLiteral("已发数量=COALESCE(总数量,0)-(COALESCE(库存数量,0)+?)")};
        QVariantList params{loaded, loaded};
        for (const QString &c : moneyColumns()) {
            sets << QStringLiteral("%1=COALESCE(%1,0)+?").arg(c);
            params << line.number(c);
        }
        params << stockId;
        db.exec(QStringLiteral("UPDATE 库存表 SET %1 WHERE ID=?").arg(sets.join(u',')), params);
    }
}

bool ReturnLineToStock(DbConnection &db, const LoadingLine &line, ReturnKind kind, bool orderArrived)
{
    // The line goes first: a line another workstation returned meanwhile
    // deletes nothing here, and its goods must not come back twice.
    if (db.exec(QStringLiteral("DELETE FROM 配载清单 WHERE ID=?"), {line.value(QStringLiteral("ID"))}) != 1)
        return false;

    const QString waybillNo = line.text(QStringLiteral("运单号"));
    const QString type = line.text(QStringLiteral("单据类型"));
    const QString holder = line.text(QStringLiteral("Filiale1"));

    // The arrival of this order wrote the line's goods into the receiving
    // branch's stock; an order taken back must not leave them there too.
    if (kind == ReturnKind::Delete && orderArrived) {
        const QString receiver = line.text(QStringLiteral("Filiale2"));
        if (receiver != holder)
            db.exec(QStringLiteral("DELETE FROM 库存表 WHERE 运单号=? AND 单据类型=? AND Filiale1=?"),
                    {waybillNo, QStringLiteral("到货单"), receiver});
    }

    PutBackIntoStock(db, line);

    if (type == QStringLiteral("发货单")) {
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
    }
    return true;
}

namespace {
RowSet linesOf(DbConnection &db, const QString &orderNumber)
{
    return Procedures::call(db, QStringLiteral("P_select_配载清单"), {{QStringLiteral("委托单号"), orderNumber}});
}

// A line read in this transaction that cannot be deleted was taken by
// another: nothing of the whole may stay.
void returnRead(DbConnection &db, const RowSet &lines, int row, ReturnKind kind, bool orderArrived = false)
{
    if (!ReturnLineToStock(db, LoadingLine{&lines, row}, kind, orderArrived))
        throw DbError(orderGoneText());
}
}

int ClearOrderLines(DbConnection &db, const QString &orderNumber)
{
    const QString number = orderNumber.trimmed();
    Transaction tx(db);
    const RowSet lines = linesOf(db, number);
    for (int r = 0; r < lines.rows.size(); ++r)
        returnRead(db, lines, r, ReturnKind::Clear);
    db.exec(QStringLiteral("DELETE FROM 配载清单 WHERE 委托单号=?"), {number});
    tx.commit();
    return lines.rows.size();
}

int ReturnOrderForDelete(DbConnection &db, const QString &orderNumber)
{
    const QString number = orderNumber.trimmed();
    Transaction tx(db);
    const bool arrived = db.scalar(QStringLiteral("SELECT 单据状态 FROM 委托单 WHERE 委托单号=?"), {number})
                             .toString()
                             .trimmed()
                         == QStringLiteral("到终点");
    const RowSet lines = linesOf(db, number);
    for (int r = 0; r < lines.rows.size(); ++r)
        returnRead(db, lines, r, ReturnKind::Delete, arrived);
    for (const char *table : {"配载清单", "网点往来帐", "委托单网点帐"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE 委托单号=?").arg(QString::fromUtf8(table)), {number});
    tx.commit();
    return lines.rows.size();
}

} // namespace orders
