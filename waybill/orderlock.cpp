#include "waybill/orderlock.h"
#include "platform/db/doclock.h"

namespace orders {

namespace {
const QString kKind = QStringLiteral("委托单");
}

QString orderBusyText() { return QStringLiteral("该委托单正在其他电脑上配载，请稍后再试！"); }

bool lockOrder(DbConnection &db, const QString &orderNumber) { return DocLock::acquire(db, kKind, orderNumber); }

void unlockOrder(DbConnection &db, const QString &orderNumber) { DocLock::release(db, kKind, orderNumber); }

bool lockOrderForTransaction(DbConnection &db, const QString &orderNumber)
{
    return DocLock::acquireForTransaction(db, kKind, orderNumber);
}

} // namespace orders
