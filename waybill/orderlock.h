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

} // namespace orders
