/*
 * Registers two cargo-tracking procedures: P_insert_货物流程 appends one event row to 货物流程, and
 * P_update_货物信息 sets the state of the 货物信息 rows that carry the given waybill number.
 */
#include "schema/schema.h"
#include "platform/db/storedproc.h"

namespace schema {


// Cargo tracking: one event appended, the record's state moved.
void registerWaybillProcedures()
{
    // One list gives the @ parameter names, the column list and the binding order, so placeholders
    // and values always line up.
    static const QStringList eventColumns{"货物编号", "状态", "日期", "时间", "流程", "运单号", "操作员"};
    QStringList at;
    for (const QString &n : eventColumns)
        at << u'@' + n;
    Procedures::add(QStringLiteral("P_insert_货物流程"), at, [](DbConnection &c, const ProcParams &p) {
        QVariantList values;
        for (const QString &n : eventColumns)
            values << paramText(p, n);
        c.exec(QStringLiteral("INSERT INTO 货物流程 (%1) VALUES (%2)")
                   .arg(eventColumns.join(u','), QStringList(eventColumns.size(), QStringLiteral("?")).join(u',')),
               values);
        return RowSet();
    });

    Procedures::add(QStringLiteral("P_update_货物信息"), {"@状态", "@运单号"}, [](DbConnection &c, const ProcParams &p) {
        c.exec(QStringLiteral("UPDATE 货物信息 SET 状态=? WHERE 运单号=?"),
               {paramText(p, QStringLiteral("状态")), paramText(p, QStringLiteral("运单号"))});
        return RowSet();
    });
}

} // namespace schema
