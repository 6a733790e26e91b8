/*
 * Registers the shell's stored procedures once per process: the role-right lookup, the document
 * counter step and the operation log insert, followed by the waybill, order and journal sets. Each
 * body reads its values from the parameters by name and binds them to placeholders.
 */
#include "schema/schema.h"
#include "platform/db/storedproc.h"

namespace schema {


void registerProcedures()
{
    // The static flag makes any later call return at once, so no procedure name is added a second
    // time.
    static bool done = false;
    if (done)
        return;
    done = true;

    Procedures::add(QStringLiteral("P_select_角色权限"), {"@角色名称", "@权限名称"},
                    [](DbConnection &c, const ProcParams &p) {
                        return c.query(QStringLiteral("SELECT 角色名称, 权限名称 FROM 角色权限 "
                                                      "WHERE 角色名称=? AND 权限名称=?"),
                                       {paramText(p, "角色名称"), paramText(p, "权限名称")});
                    });

    // The counter moves in place, so two workstations never read-modify-write it.
    Procedures::add(QStringLiteral("P_update_单据资料"), {"@单据名称"}, [](DbConnection &c, const ProcParams &p) {
        // COALESCE turns a NULL counter into 0, so the first step gives 1; an unknown document
        // name updates no row.
        c.exec(QStringLiteral("UPDATE 单据资料 SET 当前号码=COALESCE(当前号码,0)+1 WHERE 单据名称=?"), {paramText(p, "单据名称")});
        return RowSet();
    });

    static const QStringList logParams{"单据号码", "单位编码", "单位名称", "MAC", "窗口名称", "操作", "用户姓名",
                                       "用户ID", "计算机名", "IP", "备注", "操作日期", "操作时间"};
    QStringList at;
    for (const QString &n : logParams)
        at << u'@' + n;
    Procedures::add(QStringLiteral("P_insert_操作日志"), at, [](DbConnection &c, const ProcParams &p) {
        QVariantList values;
        // Values follow logParams order, the same order used for the column list and for the @
        // names, so each value lands in its own column.
        for (const QString &n : logParams)
            values << p.value(n).toString();
        c.exec(QStringLiteral("INSERT INTO 操作日志 (%1) VALUES (%2)")
                   .arg(logParams.join(u','), QStringList(logParams.size(), QStringLiteral("?")).join(u',')),
               values);
        return RowSet();
    });

    registerWaybillProcedures();
    registerOrderProcedures();
    registerJournalProcedures();
}

} // namespace schema
