#include "platform/db/blockquery.h"
#include "platform/db/dberror.h"

namespace {
void require(const QString &name)
{
    if (!isSafeIdentifier(name))
        throw DbError(QStringLiteral("无效的列名: %1").arg(name));
}
} // namespace

BlockReader::BlockReader(DbConnection &c, const BlockQuery &q) : m_c(c), m_q(q)
{
    require(m_q.table);
    require(m_q.sortKey);
    for (const QString &s : std::as_const(m_q.sums))
        require(s);
    if (m_q.blockSize < 1)
        m_q.blockSize = 500;
}

QString BlockReader::aggregateSql() const
{
    // The first and the last key in the list's order bound every block's
    // range on the key: numbers rise with the dates, so a period's rows lie
    // in a short stretch of the key's index, which the planner then walks or
    // reads from there alone instead of from one end.
    const QString first = m_q.descending ? QStringLiteral("max") : QStringLiteral("min");
    const QString last = m_q.descending ? QStringLiteral("min") : QStringLiteral("max");
    QString sql = QStringLiteral("select count(*), max(ID), %1(%3), %2(%3)").arg(first, last, m_q.sortKey);
    for (const QString &s : m_q.sums)
        sql += QStringLiteral(", sum(%1)").arg(m_q.textSums.contains(s) ? m_c.dialect().numberOfText(s) : s);
    return sql + QStringLiteral(" from ") + m_q.table + m_q.where;
}

BlockTotals BlockReader::totals()
{
    const RowSet rs = m_c.query(aggregateSql(), m_q.params);
    m_totals = BlockTotals();
    if (!rs.rows.isEmpty()) {
        const auto &r = rs.rows.first();
        m_totals.count = r.value(0).toLongLong();
        m_totals.maxId = r.value(1).toLongLong();
        m_totals.firstKey = r.value(2);
        m_totals.lastKey = r.value(3);
        for (int i = 0; i < m_q.sums.size(); ++i)
            m_totals.sums.insert(m_q.sums.at(i), r.value(4 + i).toDouble());
    }
    m_counted = true;
    m_end = m_totals.count == 0;
    return m_totals;
}

QString BlockReader::blockSql(bool nullKeys, bool after) const
{
    const QString dir = m_q.descending ? QStringLiteral(" DESC") : QString();
    const QString cmp = m_q.descending ? QStringLiteral("<") : QStringLiteral(">");
    const QString from = QStringLiteral(" from ") + m_q.table
                         + (m_q.where.trimmed().isEmpty() ? QStringLiteral(" where ") : m_q.where + QStringLiteral(" and "))
                         + QStringLiteral("ID <= ?");
    if (!nullKeys) {
        // The block's IDs are sorted first and its rows read by them: sorting
        // a period's whole rows by the key (when no index gives the order)
        // carries every column of thousands of rows through the sort.
        const QString order = QStringLiteral(" ORDER BY %1%2, ID%2").arg(m_q.sortKey, dir);
        const QString back = m_q.descending ? QStringLiteral(">") : QStringLiteral("<");
        QString ids = QStringLiteral("select ID") + from;
        ids += after ? QStringLiteral(" and (%1, ID) %2 (?, ?)").arg(m_q.sortKey, cmp)
                     : QStringLiteral(" and %1 %2= ?").arg(m_q.sortKey, cmp);
        ids += QStringLiteral(" and %1 %2= ?").arg(m_q.sortKey, back);
        ids += order + m_c.dialect().limit(m_q.blockSize);
        return QStringLiteral("select * from %1 where ID in (%2)%3").arg(m_q.table, ids, order);
    }
    QString sql = QStringLiteral("select *") + from + QStringLiteral(" and %1 IS NULL").arg(m_q.sortKey);
    if (after)
        sql += QStringLiteral(" and ID %1 ?").arg(cmp);
    sql += QStringLiteral(" ORDER BY ID%1").arg(dir);
    return sql + m_c.dialect().limit(m_q.blockSize);
}

QString BlockReader::firstBlockSql() const { return blockSql(false, false); }

QVariantList BlockReader::firstBlockParams() const
{
    return m_q.params + QVariantList{m_totals.maxId, m_totals.firstKey, m_totals.lastKey};
}

RowSet BlockReader::fetch(bool nullKeys)
{
    QVariantList params = m_q.params;
    params << m_totals.maxId;
    if (m_started) {
        if (!nullKeys)
            params << m_lastKey;
        params << m_lastId;
    } else if (!nullKeys) {
        params << m_totals.firstKey;
    }
    if (!nullKeys)
        params << m_totals.lastKey;
    RowSet rs = m_c.query(blockSql(nullKeys, m_started), params);
    if (!rs.rows.isEmpty()) {
        const int k = rs.column(m_q.sortKey);
        const int id = rs.column(QStringLiteral("ID"));
        m_lastKey = k >= 0 ? rs.rows.last().value(k) : QVariant();
        m_lastId = id >= 0 ? rs.rows.last().value(id).toLongLong() : 0;
        m_started = true;
    }
    return rs;
}

RowSet BlockReader::next()
{
    if (!m_counted)
        totals();
    if (m_end)
        return RowSet();
    RowSet rs;
    if (!m_nullPhase) {
        rs = fetch(false);
        if (rs.rows.size() < m_q.blockSize) {
            // The keyed rows are done: the rest of the block from those without a key.
            m_nullPhase = true;
            m_started = false;
            const int want = m_q.blockSize - rs.rows.size();
            if (m_fetched + rs.rows.size() < m_totals.count && want > 0) {
                const int keep = m_q.blockSize;
                m_q.blockSize = want;
                RowSet tail = fetch(true);
                m_q.blockSize = keep;
                if (rs.columns.isEmpty())
                    rs.columns = tail.columns;
                rs.rows += tail.rows;
                if (tail.rows.size() < want)
                    m_end = true;
            } else {
                m_end = m_fetched + rs.rows.size() >= m_totals.count || want > 0;
            }
        }
    } else {
        rs = fetch(true);
        if (rs.rows.size() < m_q.blockSize)
            m_end = true;
    }
    m_fetched += rs.rows.size();
    if (m_fetched >= m_totals.count)
        m_end = true;
    return rs;
}
