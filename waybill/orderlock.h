#pragma once
#include <QString>

class DbConnection;

// The lock of a consignment order: loading holds it while its window is open;
// removing lines, clearing or deleting the order and the departure take it for
// their transaction. A workstation that finds it taken refuses with
// orderBusyText() titled "提示信息".
namespace orders {

QString orderBusyText();
bool lockOrder(DbConnection &db, const QString &orderNumber);
void unlockOrder(DbConnection &db, const QString &orderNumber);
// Inside the caller's transaction; false when another workstation holds it.
bool lockOrderForTransaction(DbConnection &db, const QString &orderNumber);

// What a command that writes an order's loading lines finds on the server.
enum class OrderGate {
    Open,     // "未发车", and this transaction holds it
    Busy,     // another workstation holds the order's lock
    Departed, // no longer "未发车"
    Gone      // no order of the number
};

// Inside the caller's transaction: the order's lock (the departure and the
// delete take it too, so the answer holds until the commit), then the order
// row taken for the transaction and its state read as the server has it. A
// command writes nothing unless the gate is Open: what its window read at
// opening does not count.
OrderGate takeOpenOrder(DbConnection &db, const QString &orderNumber);

// "该委托单已经发车，不能配载！"
QString orderDepartedText();
// "本记录不存在或已被删除，本次操作无效！"
QString orderGoneText();
// The refusal of a gate that is not Open.
QString orderGateText(OrderGate gate);

} // namespace orders
