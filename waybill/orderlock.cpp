/*
 * Wraps DocLock under the document kind 委托单 for consignment orders. takeOpenOrder combines the
 * transaction lock, a row take and a state read into one gate answer. orderGateText turns each
 * refusing gate into its message.
 */
#include "waybill/orderlock.h"
#include "platform/db/connection.h"
#include "platform/db/doclock.h"
#include "platform/ui/uiservices.h"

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

OrderGate takeOpenOrder(DbConnection &db, const QString &orderNumber)
{
    const QString number = orderNumber.trimmed();
    // On the loading window's own connection this is granted: it already
    // holds the order for the session.
    if (!lockOrderForTransaction(db, number))
        return OrderGate::Busy;
    // Checked only after the lock is held: a missing row means Gone, and only a present row has
    // its state read, so a departed order is told apart from a deleted one.
    if (db.takeRows(QStringLiteral("委托单"), QStringLiteral("委托单号=?"), {number}) == 0)
        return OrderGate::Gone;
    const QString state =
        db.scalar(QStringLiteral("SELECT 单据状态 FROM 委托单 WHERE 委托单号=?"), {number}).toString().trimmed();
    return state == QStringLiteral("未发车") ? OrderGate::Open : OrderGate::Departed;
}

QString orderDepartedText() { return QStringLiteral("该委托单已经发车，不能配载！"); }

QString orderGoneText() { return UiServices::rowGoneText(); }

QString orderGateText(OrderGate gate)
{
    switch (gate) {
    case OrderGate::Busy: return orderBusyText();
    case OrderGate::Departed: return orderDepartedText();
    case OrderGate::Gone: return orderGoneText();
    // Open has no refusal, so it gets an empty text.
    case OrderGate::Open: break;
    }
    return QString();
}

} // namespace orders
