#pragma once
#include "platform/db/connection.h"

#include <QString>

// Taking loaded goods off a consignment order and back into stock: "剔除"
// and "清空" in the order editor and "删除" of a whole order in the list.
namespace orders {

enum class ReturnKind {
    Remove, // 剔除
    Clear,  // 清空
    Delete  // 删除; an arrived order also takes back its arrival's stock row
};

// The stock row that holds a waybill's goods of one 单据类型 at one branch
// (Filiale1): where goods taken off a trip go back. Invalid when none.
QVariant holdingStockRow(DbConnection &db, const QString &waybillNo, const QString &type, const QString &holder);

// One loading line as P_select_配载清单 returns it.
struct LoadingLine {
    const RowSet *rows = nullptr;
    int row = -1;
    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString().trimmed(); }
    double number(const QString &column) const { return value(column).toDouble(); }
};

// The eighteen money columns of the waybill copy, which travel with its pieces.
QStringList moneyColumns();

// The money columns a return adds back to an existing stock row: all eighteen.
QStringList returnedMoneyColumns(ReturnKind kind);

// A loading line's or staging row's pieces and money back into the stock row
// of its own 单据类型 and holding branch (Filiale1), added in place; none:
// a new row carrying its full copy, 库存数量 = 已发数量 = its pieces.
void PutBackIntoStock(DbConnection &db, const LoadingLine &line);

// Puts one line's goods back: the line is deleted first, and only when that
// deleted it (another workstation may have returned it already) go its
// pieces and money, as the deleted row held them, into the stock row of the
// line's own 单据类型 and holding branch (Filiale1), or a new row carrying the
// line's full copy through P_INSERT_库存表. A "发货单" line puts its waybill
// back "在始发仓" and drops its loading events, unless another part of it is
// still on a trip: then the waybill names that trip. For a delete of an
// order that has arrived, the stock row its arrival wrote for the line at the
// receiving branch goes too, and goods that went on from there are a
// DbError (arrivedGoodsMovedText()). False, with nothing written, when the
// line was gone. The caller frames it in its transaction, with the order taken.
bool ReturnLineToStock(DbConnection &db, const QVariant &lineId, ReturnKind kind, bool orderArrived = false);

// Goods staged for the order and never committed (a loading window whose
// closing failed, or whose workstation went down with it open): every
// staging row of the order deleted first, so each goes back once, then put
// back into stock in the order it was staged, as 全移 puts it back. Returns
// the rows returned. The caller frames it in its transaction, with the order
// taken.
int ReturnStagedToStock(DbConnection &db, const QString &orderNumber);

// "清空": every line of the order returned once, from the first, then the
// order's remaining lines deleted; one transaction. Returns the lines returned.
// A line that cannot be returned fails the whole (DbError, nothing kept).
int ClearOrderLines(DbConnection &db, const QString &orderNumber);

// What "删除" finds when it takes the order row in its transaction (after
// the order's lock): Open only while its 核销标志 is "未核销", nothing of its
// 网点往来帐 rows (taken too) is received or paid (BranchSettled) and, for an
// arrived order, every line's goods still lie in the stock row its arrival
// wrote (Moved: signed off or loaded onward from there).
enum class DeleteGate { Open, Gone, Settled, BranchSettled, Moved };
// "该委托单网点往来帐已经核销，不能删除！"
QString branchSettledDeleteText();
// Any of the order's 网点往来帐 rows has something received or paid, or a
// flag other than "未核销"; as read, the caller takes the rows when it decides.
bool BranchAccountSettled(DbConnection &db, const QString &orderNumber);
// "该委托单的货物已在目的地签收或转运，不能删除！"
QString arrivedGoodsMovedText();
DeleteGate takeOrderForDelete(DbConnection &db, const QString &orderNumber);
// "注意：已核销单据不能删除，如要删除请先在财务模块进行相关单据的反核销操作！"
QString settledDeleteText();

// The rows of "删除" apart from the order row itself: the order row taken,
// every line, read by the order's number, returned to stock, and so is
// every staging row left under its number; the order's lines, branch current
// accounts, per-branch account and expense lines removed. The caller frames it in the transaction that also deletes the
// order row, with the order's lock held; an order gone is a DbError.
int ReturnOrderForDelete(DbConnection &db, const QString &orderNumber);

} // namespace orders
