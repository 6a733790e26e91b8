/*
 * Replaces the local 正单标签 table with the rows for one label print. clear empties it; fill deletes
 * and then inserts n identical rows numbered 1..n, all in one transaction so the delete and the
 * inserts commit together.
 */
#include "operations/labels.h"
#include "platform/db/connection.h"

namespace labels {

QStringList columns()
{
    return {QStringLiteral("huohao"), QStringLiteral("mudz"),   QStringLiteral("pinming"), QStringLiteral("danhao"),
            QStringLiteral("jians"),  QStringLiteral("zhongl"), QStringLiteral("shouhr"),  QStringLiteral("shifz"),
            QStringLiteral("fahr"),   QStringLiteral("shouhdh"), QStringLiteral("fahdh")};
}

void clear(DbConnection &local) { local.exec(QStringLiteral("DELETE FROM 正单标签")); }

void fill(DbConnection &local, const QVariantMap &values, int n)
{
    const QStringList cols = columns();
    // n is bound first as the recursion's upper limit, then the eleven values in columns() order
    // to match the appended placeholders; n=3 gives IDs 1, 2, 3 with the same values.
    QVariantList params{n};
    for (const QString &c : cols)
        params << values.value(c).toString().trimmed();
    Transaction tx(local);
    clear(local);
    // One statement numbers the rows: a thousand labels cost one round trip.
    if (n > 0)
        local.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
                                  "INSERT INTO 正单标签 (ID,%1) SELECT i%2 FROM n")
                       .arg(cols.join(u','), QStringLiteral(",?").repeated(cols.size())),
                   params);
    tx.commit();
}

} // namespace labels
