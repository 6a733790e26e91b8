#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class DbConnection;

namespace waybill {

// Column names and bound values of one INSERT, in the order they are added.
struct Row {
    QStringList names;
    QVariantList values;
    Row &operator()(const QString &name, const QVariant &v)
    {
        names << name;
        values << v;
        return *this;
    }
    Row &operator()(const char *name, const QVariant &v) { return (*this)(QString::fromUtf8(name), v); }
    void insertInto(DbConnection &db, const QString &table) const;
};

// A new waybill as the entry form saves it: the 发货单 row, its goods lines,
// the cargo record and the first cargo event.
struct NewWaybill {
    QString number;
    QString code;       // 货物编号
    QString date;       // the event's day
    QString time;       // the event's time stamp
    QString eventText;  // 流程
    QString user;
    Row waybill;
    QList<Row> goods;
    Row cargo;
};

enum class StoreOutcome { Saved, Duplicate, CargoDuplicate, Refused };

// Rows that belong with the waybill (its stock row when stocked in at the
// save), written after it in the same transaction; a text returned refuses
// the whole save.
using WithWaybill = std::function<QString()>;

// Stores the waybill in one transaction on db: the duplicate checks, the
// rows, the event, the counter of "发货单", then with() and the log row (log
// runs last, inside the transaction). A duplicate or a refusal of with()
// writes nothing (the refusal's text in *refusal); so does a number another
// workstation stored meanwhile (a duplicate, by the checks run once more). A
// database error rolls everything back and is thrown.
StoreOutcome storeNewWaybill(DbConnection &db, const NewWaybill &w, const std::function<void()> &log = {},
                             const WithWaybill &with = {}, QString *refusal = nullptr);

} // namespace waybill
