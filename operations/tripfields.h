#pragma once
#include "platform/db/connection.h"
#include "platform/ui/msg.h"

#include <QString>
#include <QVariant>

class QLineEdit;

// A stored value as the operations dialogs show it. The value's own type
// decides: a number from a numeric column without a trailing ".0", a text as
// stored (trimmed), so "000002" and "0755..." never become numbers.
QString tripFieldText(const QVariant &v);

// The order fields the departure and arrival dialogs both show.
struct TripFields {
    QLineEdit *number, *type, *destination, *carrier, *plate, *phone, *quantity, *weight, *volume, *remark;
};

// Reads the stored order and fills the shared fields; the order's row, or an
// empty set when no such order exists.
RowSet fillTripFields(DbConnection &db, const QString &orderNumber, const TripFields &f);

// Opens a departure or arrival dialog on a stored order, modally; an order
// that is gone is said instead.
template <class Dialog>
void openTripDialog(const QString &orderNumber, const QString &title)
{
    Dialog d;
    if (!d.fill(orderNumber)) {
        Msg::information(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), title);
        return;
    }
    d.showModal();
}
