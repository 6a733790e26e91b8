/*
 * Fills a trip's line edits from its stored order row and returns that row for the caller's other
 * columns; when no order matches, the empty result comes back and no widget is touched.
 */
#include "operations/tripfields.h"

#include <QLineEdit>

QString tripFieldText(const QVariant &v)
{
    // Doubles print with up to 15 significant digits and no padding, so 3.0 shows "3" and 12.5
    // shows "12.5"; a null double shows empty, and strings are trimmed.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QString:
        return v.toString().trimmed();
    default:
        return v.toString();
    }
}

RowSet fillTripFields(DbConnection &db, const QString &orderNumber, const TripFields &f)
{
    const RowSet o = db.query(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {orderNumber.trimmed()});
    if (o.rows.isEmpty())
        return o;
    // Reads a column of the single order row by name.
    const auto v = [&](const char *c) { return o.rows[0][o.column(QString::fromUtf8(c))]; };
    f.number->setText(v("委托单号").toString().trimmed());
    f.type->setText(v("发车类型").toString().trimmed());
    f.destination->setText(v("目的地").toString().trimmed());
    f.carrier->setText(v("承运人名称").toString().trimmed());
    f.plate->setText(v("车牌号码").toString().trimmed());
    f.phone->setText(v("承运人电话").toString().trimmed());
    f.quantity->setText(tripFieldText(v("总数量")));
    f.weight->setText(tripFieldText(v("总重量")));
    f.volume->setText(tripFieldText(v("总体积")));
    f.remark->setText(v("业务备注").toString().trimmed());
    return o;
}
