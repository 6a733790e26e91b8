/*
 * Builds the workstation's local copies of the waybill (发货单) and order (委托单) tables that
 * settlement windows load, and clears rows left by windows that have closed. localCopy gives each
 * copy a 窗口 key and an xz column, then the listed columns, typed as the shared tables type them.
 * windowKeyProcess reads a process id from a 窗口 key. purgeDeadWindowRows deletes every window's
 * rows unless that process is still running.
 */
#include "schema/schema.h"

namespace schema {

namespace {

QString su(const char *s) { return QString::fromUtf8(s); }

QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << su(s);
    return out;
}

// A column as the shared table types it, without its default: copies write
// every column they carry, and those they do not carry stay empty.
Column typedAs(const QList<Table> &tables, const QString &tableName, const QString &column, Type fallback)
{
    for (const Table &t : tables)
        if (t.name == tableName)
            for (const Column &c : t.columns)
                if (c.name == column)
                    return Column{c.name, c.type, QString()};
    return Column{column, fallback, QString()};
}

// 窗口 (text) and xz (int, default 0) come first. Each listed column takes its type from the shared
// table of the same name, or Money when that table lacks it.
Table localCopy(const QString &name, const QString &key, const QStringList &columns, const QList<Table> &shared)
{
    Table t;
    t.name = name;
    t.columns << Column{su("窗口"), Type::Text, QString()} << Column{QStringLiteral("xz"), Type::Int, QStringLiteral("0")};
    for (const QString &c : columns)
        t.columns << typedAs(shared, name, c, Type::Money);
    // One window holds a document once; its ticks and pages are read by window.
    t.uniques = {{su("窗口"), key}};
    t.indexes = {{su("窗口"), QStringLiteral("xz")}};
    return t;
}

} // namespace

QStringList customerReceiptCopySet()
{
    return words({"托运日期", "运单号", "核销标志", "始发站", "目的站", "品名", "总数量", "总重量", "总体积", "收货网点",
                  "发货人", "收货单位", "发货单位", "目的网点", "货物编号", "发货客户编号", "收货人", "提货方式",
                  "提送网点", "现付", "月结", "回结", "提付", "佣金", "代收货款", "运单总金额", "已收运费", "应收余额",
                  "收款日期", "核销备注", "要求回单", "已回单", "核销人", "回单签收人", "签收日期", "签收备注"});
}

QStringList receivableDrillCopySet()
{
    // Same as the customer receipt set, but without 始发站.
    QStringList s = customerReceiptCopySet();
    s.removeAll(su("始发站"));
    return s;
}

QStringList commissionLocalColumns()
{
    return words({"业务员", "本单毛利", "实际收入", "提成金额", "已付提成", "提成余额", "提成核销标志", "提成付款日期",
                  "提成核销备注", "提成核销人"});
}

QStringList driverPaymentCopySet()
{
    return words({"委托单号", "委托日期", "车牌号码", "发车类型", "承运人名称", "目的地", "运费总额", "预付运费", "客户处提",
                  "报销金额", "分点运费", "扣款金额", "应付款", "已付运费", "应付余额", "付款日期", "核销标志",
                  "核销备注"});
}

QStringList partnerPaymentCopySet()
{
    // Same as the driver payment set, but without 报销金额.
    QStringList s = driverPaymentCopySet();
    s.removeAll(su("报销金额"));
    return s;
}

QString windowColumn() { return su("窗口"); }

// The workstation's copies of the waybills and orders a paged settlement
// window (or a commission window) shows, each row marked with the window
// that loaded it.
QList<Table> settlementLocalTables()
{
    const QList<Table> shared = waybillTables() + orderTables();
    QStringList orderColumns = driverPaymentCopySet();
    // The order copy carries five more columns than the driver payment window lists.
    orderColumns += words({"核销人", "回付金额", "中转运费", "总货款", "总提付款"});
    return {
        localCopy(su("发货单"), su("运单号"), customerReceiptCopySet() + commissionLocalColumns(), shared),
        localCopy(su("委托单"), su("委托单号"), orderColumns, shared),
    };
}

// The key must split on ':' into exactly three parts, with the middle one as the process id.
// "a:1234:b" gives 1234, while "a:x:b" or "a:1234" give 0.
qint64 windowKeyProcess(const QString &key)
{
    const QStringList parts = key.split(u':');
    if (parts.size() != 3)
        return 0;
    bool ok = false;
    const qint64 pid = parts.at(1).toLongLong(&ok);
    return ok ? pid : 0;
}

int purgeDeadWindowRows(DbConnection &local, const std::function<bool(qint64)> &running)
{
    int removed = 0;
    // Both tables are purged inside one transaction, committed once at the end.
    Transaction tx(local);
    for (const Table &t : settlementLocalTables()) {
        const RowSet keys = local.query(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(windowColumn(), t.name));
        for (const QVector<QVariant> &row : keys.rows) {
            const QString key = row.value(0).toString();
            const qint64 pid = windowKeyProcess(key);
            // Only a positive id whose process is running keeps its rows. Keys that are malformed
            // or null give 0 and are always purged.
            if (pid > 0 && running(pid))
                continue;
            // A null key needs IS NULL, since "=?" never matches NULL.
            if (row.value(0).isNull())
                removed += local.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL").arg(t.name, windowColumn()));
            else
                removed += local.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(t.name, windowColumn()), {key});
        }
    }
    tx.commit();
    return removed;
}

} // namespace schema
