#pragma once
#include "platform/db/connection.h"

#include <QString>

// Taking loaded goods off a consignment order and back into stock: "剔除"
// and "清空" in the order editor and "删除" of a whole order in the list.
namespace orders {

enum class ReturnKind {
    Remove, // 剔除: the line's 总运费 is added back to an existing stock row
    Clear,  // 清空: no money added back
    Delete  // 删除: the eighteen money columns added back; full stock insert
};

// One loading line as P_select_配载清单 returns it.
struct LoadingLine {
    const RowSet *rows = nullptr;
    int row = -1;
    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString().trimmed(); }
    double number(const QString &column) const { return value(column).toDouble(); }
};

// The money columns added back to an existing stock row by the kind.
QStringList returnedMoneyColumns(ReturnKind kind);

// Puts one line's goods back: into the stock row of the line's own 单据类型
// and holding branch (Filiale1), or a new one through P_INSERT_库存表; a
// "发货单" line also puts its waybill back "在始发仓" and drops its loading
// events; the line is removed. For a delete of an order that has arrived,
// the stock row its arrival wrote for the line at the receiving branch goes
// too. The caller frames it in its transaction.
void ReturnLineToStock(DbConnection &db, const LoadingLine &line, ReturnKind kind, bool orderArrived = false);

// "清空": every line of the order returned once, from the first, then the
// order's remaining lines deleted; one transaction. Returns the lines returned.
int ClearOrderLines(DbConnection &db, const QString &orderNumber);

// The rows of "删除" apart from the order row itself: every line, read by the
// order's number, returned to stock; the order's lines, branch current
// accounts and per-branch account removed. The caller frames it in the
// transaction that also deletes the order row.
int ReturnOrderForDelete(DbConnection &db, const QString &orderNumber);

} // namespace orders
