/*
 * Reads a long list in keyset blocks. An aggregate statement first counts the rows, takes max(ID),
 * finds the key's bounds and sums the footer columns. Each block then continues after the last
 * (key, ID) read, and is bounded by those totals so that rows with an ID above the counted max are
 * left out. Keyed rows come first; once a keyed block comes back short, the rest is read from the
 * rows whose key is NULL, by ID. On SQLite, hold() can instead sort and count rows the caller
 * already has, so no statement runs at all.
 */
#include "platform/db/blockquery.h"
#include "platform/db/dberror.h"

#include <algorithm>

namespace {
// Table, key and sum names are pasted into the SQL text rather than bound, so each one must pass
// isSafeIdentifier or the constructor throws DbError.
void require(const QString &name)
{
    if (!isSafeIdentifier(name))
        throw DbError(QStringLiteral("无效的列名: %1").arg(name));
}
// SQLite's order of two values: numbers, then text by its UTF-8 bytes (the
// code points), then blobs. Neither is NULL.
int sqliteOrder(const QVariant &a, const QVariant &b)
{
    // Values of different rank compare by rank alone, so the number 5 sorts before the text "1".
    auto rank = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double:
            return 0;
        case QMetaType::QString:
            return 1;
        default:
            return 2;
        }
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 0) {
        // Two integers compare exactly; any pair that includes a double compares as doubles.
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return a.toLongLong() < b.toLongLong() ? -1 : (a.toLongLong() > b.toLongLong() ? 1 : 0);
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ra == 1) {
        const QString x = a.toString(), y = b.toString();
        const int n = qMin(x.size(), y.size());
        for (int i = 0; i < n; ++i) {
            // The strings are compared unit by unit. For example, U+FF01 against the pair for
            // U+1F600 gives raw units 0xFF01 > 0xD83D, but the surrogate test below ranks the pair
            // higher, as code points do.
            char16_t p = x.at(i).unicode(), q = y.at(i).unicode();
            if (p == q)
                continue;
            // UTF-16 puts the surrogates of the code points past U+FFFF
            // below U+E000..U+FFFF; UTF-8 and the code points put them above.
            if (QChar::isSurrogate(p) != QChar::isSurrogate(q))
                return QChar::isSurrogate(p) ? 1 : -1;
            return p < q ? -1 : 1;
        }
        // With a common prefix, the shorter string sorts first: "ab" comes before "abc".
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }
    const QByteArray x = a.toByteArray(), y = b.toByteArray();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

bool BlockReader::hold(RowSet &rows)
{
    // Sums over text are refused because number_of_text's reading of them is not reproduced here.
    if (m_c.dialect().backend() != Dialect::SQLite || !m_q.textSums.isEmpty() || rows.rows.isEmpty())
        return false;
    const int id = rows.column(QStringLiteral("ID"));
    const int key = rows.column(m_q.sortKey);
    // The rows must carry both ID and the sort key; RowSet::column matches names
    // case-insensitively.
    if (id < 0 || key < 0)
        return false;
    QList<int> sums;
    for (const QString &s : std::as_const(m_q.sums)) {
        const int c = rows.column(s);
        if (c < 0)
            return false;
        sums << c;
    }
    BlockTotals t;
    QList<double> totals(sums.size(), 0.0);
    for (const QVector<QVariant> &r : std::as_const(rows.rows)) {
        // The block order and maxId treat IDs as qint64, so a row with a non-integer ID makes
        // hold() give up.
        if (r.at(id).typeId() != QMetaType::LongLong)
            return false;
        t.maxId = qMax(t.maxId, r.at(id).toLongLong());
        const QVariant &k = r.at(key);
        // NULL keys stay out of the bounds, as they do for SQL min() and max().
        if (!k.isNull()) {
            if (t.firstKey.isNull() || sqliteOrder(k, t.firstKey) < 0)
                t.firstKey = k;
            if (t.lastKey.isNull() || sqliteOrder(k, t.lastKey) > 0)
                t.lastKey = k;
        }
        for (int i = 0; i < sums.size(); ++i) {
            const QVariant &v = r.at(sums.at(i));
            if (v.isNull())
                continue;
            // Text would be summed by SQLite's reading of its digits.
            if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Double)
                return false;
            // NULL values are skipped, as sum() skips them.
            totals[i] += v.toDouble();
        }
    }
    t.count = rows.rows.size();
    // The bounds are gathered as min and max, then swapped when descending, matching
    // aggregateSql's choice of max and min.
    if (m_q.descending)
        std::swap(t.firstKey, t.lastKey);
    for (int i = 0; i < sums.size(); ++i)
        t.sums.insert(m_q.sums.at(i), totals.at(i));
    // The blocks' order: keyed rows by (key, ID), then those without a key by ID.
    const bool down = m_q.descending;
    std::stable_sort(rows.rows.begin(), rows.rows.end(), [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
        const bool na = a.at(key).isNull(), nb = b.at(key).isNull();
        // Whatever the direction, a row with a key sorts before a row without one.
        if (na != nb)
            return nb;
        int c = na ? 0 : sqliteOrder(a.at(key), b.at(key));
        if (c == 0) {
            const qint64 x = a.at(id).toLongLong(), y = b.at(id).toLongLong();
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
        // The direction flips the key and ID comparison together, so null-key rows follow by ID in
        // the list's direction.
        return down ? c > 0 : c < 0;
    });
    // Everything is counted and held, so m_end is set and next() returns empty at once.
    m_totals = t;
    m_counted = true;
    m_fetched = t.count;
    m_end = true;
    return true;
}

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
    // The result columns are count, max(ID), first key and last key; sums start at column 4, which
    // totals() relies on.
    QString sql = QStringLiteral("select count(*), max(ID), %1(%3), %2(%3)").arg(first, last, m_q.sortKey);
    for (const QString &s : m_q.sums)
        sql += QStringLiteral(", sum(%1)").arg(m_q.textSums.contains(s) ? m_c.dialect().numberOfText(s) : s);
    return sql + QStringLiteral(" from ") + m_q.table + m_q.where;
}

BlockTotals BlockReader::totals()
{
    // An aggregate with no matching rows still yields one row, with a count of 0 and NULL key
    // bounds; that count of 0 ends the list.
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
    // Every block is capped at ID <= max(ID) from the aggregate, so rows inserted later never
    // appear.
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
        // A continued block starts strictly past the last row read, using the row value (key, ID).
        // For example, ascending after key 7 with ID 42, it needs (key, ID) > (7, 42). The first
        // block starts at key >= firstKey instead.
        ids += after ? QStringLiteral(" and (%1, ID) %2 (?, ?)").arg(m_q.sortKey, cmp)
                     : QStringLiteral(" and %1 %2= ?").arg(m_q.sortKey, cmp);
        // This upper bound, key <= lastKey (>= when descending), keeps the index scan within the
        // counted range.
        ids += QStringLiteral(" and %1 %2= ?").arg(m_q.sortKey, back);
        ids += order + m_c.dialect().limit(m_q.blockSize);
        // The outer select sorts again, because IN does not keep the inner query's order.
        return QStringLiteral("select * from %1 where ID in (%2)%3").arg(m_q.table, ids, order);
    }
    // Rows without a key are paged on ID alone.
    QString sql = QStringLiteral("select *") + from + QStringLiteral(" and %1 IS NULL").arg(m_q.sortKey);
    if (after)
        sql += QStringLiteral(" and ID %1 ?").arg(cmp);
    sql += QStringLiteral(" ORDER BY ID%1").arg(dir);
    return sql + m_c.dialect().limit(m_q.blockSize);
}

QString BlockReader::firstBlockSql() const { return blockSql(false, false); }

QVariantList BlockReader::firstBlockParams() const
{
    // The order follows blockSql(false, false)'s placeholders: the caller's values, then maxId,
    // firstKey and lastKey.
    return m_q.params + QVariantList{m_totals.maxId, m_totals.firstKey, m_totals.lastKey};
}

RowSet BlockReader::fetch(bool nullKeys)
{
    QVariantList params = m_q.params;
    params << m_totals.maxId;
    // Parameters follow the placeholder order. A continued keyed block takes maxId, the last key,
    // the last ID and lastKey. A null-key block takes maxId and, once started, the last ID.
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
        // An empty block leaves the start point and m_started as they were.
        m_lastKey = k >= 0 ? rs.rows.last().value(k) : QVariant();
        m_lastId = id >= 0 ? rs.rows.last().value(id).toLongLong() : 0;
        m_started = true;
    }
    return rs;
}

RowSet BlockReader::next()
{
    // Without an earlier totals() or hold(), the first call runs the aggregate.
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
            // For example, with a block size of 500 and 120 keyed rows returned, want is 380. If
            // rows remain uncounted, up to 380 null-key rows are read with blockSize set to 380
            // for that call only.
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
    // The aggregate's count is the final stop, even if later statements would return more rows.
    if (m_fetched >= m_totals.count)
        m_end = true;
    return rs;
}
