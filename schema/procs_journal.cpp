#include "schema/schema.h"
#include "platform/db/storedproc.h"

namespace schema {

namespace {

// The 64-bit number of a parameter; anything else is refused.
qint64 rangeEnd(const ProcParams &p, const QString &name)
{
    bool ok = false;
    const qint64 v = paramText(p, name).trimmed().toLongLong(&ok);
    if (!ok || v < 0)
        throw DbError(QStringLiteral("参数 @%1 不是有效的号码").arg(name));
    return v;
}

// Writes the stock row of every number of a batch's range in one statement:
// each number composed from the prefix and its decimal digits. A composed
// number already in stock is skipped by the unique key, so the one row
// returned ("份数", the rows written) tells the caller whether the range was
// whole; the caller's transaction then keeps or drops the lot.
RowSet insertRange(DbConnection &c, const ProcParams &p, const QString &table, const QString &numberColumn,
                   const QStringList &copied)
{
    const qint64 start = rangeEnd(p, QStringLiteral("起始单号"));
    const qint64 end = rangeEnd(p, QStringLiteral("结束单号"));
    RowSet out;
    out.columns = {QStringLiteral("份数")};
    if (end < start) {
        out.rows.append(QVector<QVariant>{QVariant(qint64(0))});
        return out;
    }
    QStringList columns{numberColumn, QStringLiteral("号码")};
    QStringList values{QStringLiteral("CAST(? AS TEXT) || CAST(n AS TEXT)"), QStringLiteral("n")};
    QVariantList params{start, end, paramText(p, QStringLiteral("单据前缀"))};
    for (const QString &col : copied) {
        columns << col;
        values << QStringLiteral("CAST(? AS TEXT)");
        params << paramText(p, col);
    }
    // "WHERE true" keeps SQLite from reading ON CONFLICT as a join condition.
    const QString sql = c.dialect().integerSeries(QStringLiteral("号码序列"))
        + QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM 号码序列 WHERE 1=1 ON CONFLICT (%4) DO NOTHING")
              .arg(table, columns.join(u','), values.join(u','), numberColumn);
    out.rows.append(QVector<QVariant>{QVariant(qint64(c.exec(sql, params)))});
    return out;
}

} // namespace

void registerJournalProcedures()
{
    // One call per batch, not per number: the range's start and end stand
    // where the number and the composed number used to.
    static const QStringList cheque{"入库编号", "支票类型", "购买银行", "单位编码", "单位名称", "单据前缀", "入库日期"};
    Procedures::add(QStringLiteral("P_INSERT_支票库存"),
                    {"@入库编号", "@起始单号", "@结束单号", "@支票类型", "@购买银行", "@单位编码", "@单位名称",
                     "@单据前缀", "@入库日期"},
                    [](DbConnection &c, const ProcParams &p) {
                        return insertRange(c, p, QStringLiteral("支票库存"), QStringLiteral("支票编号"), cheque);
                    });
    static const QStringList invoice{"入库编号", "入库日期", "单据前缀", "发票类型", "单位编码", "单位名称"};
    Procedures::add(QStringLiteral("P_INSERT_发票库存"),
                    {"@入库编号", "@入库日期", "@起始单号", "@结束单号", "@单据前缀", "@发票类型", "@单位编码",
                     "@单位名称"},
                    [](DbConnection &c, const ProcParams &p) {
                        return insertRange(c, p, QStringLiteral("发票库存"), QStringLiteral("发票号码"), invoice);
                    });
}

} // namespace schema
