#pragma once
#include <functional>
#include <QString>

class DbConnection;

namespace waybill {

// Why the waybill cannot be voided, as the clerk is told; empty when it can:
// not audited, still in the origin stock, and every money flag (freight, cash
// on delivery both ways, claim, commission, salesman share) "未核销". A number
// that no waybill has is refused too.
QString voidRefusal(DbConnection &db, const QString &number);

// Voids the waybill in one transaction: the copy into 发货单作废表, then its
// stock rows, cargo record, cargo events, goods lines and the waybill itself.
// The checks run again inside the transaction, so a waybill settled or loaded
// meanwhile is refused (the refusal is returned and nothing is written). A
// database error rolls everything back and is thrown. The log, when given,
// writes its row last inside the transaction.
QString voidWaybill(DbConnection &db, const QString &number, const std::function<void()> &log = {});

} // namespace waybill
