#pragma once
#include "platform/db/connection.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

// A list that can reach hundreds of thousands of rows, read in blocks as the
// grid asks for them, with its totals from one aggregate statement over the
// same conditions (never summed row by row in the client):
//
//     BlockQuery q;
//     q.table = QStringLiteral("发货单");          // a constant name
//     q.where = w.text();                           // " where ..." or empty
//     q.params = w.params();                        // its ? values
//     q.sortKey = QStringLiteral("运单号");
//     q.sums = {QStringLiteral("运单总金额")};
//     dataSet->openBlocks(q);                       // totals and the first block
//
// Order: the sort key, ties by ID (both descending when asked); rows whose key
// is NULL come after all the others, by ID. Blocks are keyset pages: each one
// continues after the last (key, ID) read, so a block is never read twice nor
// a row skipped, and the index on the key serves every block alike. Rows
// inserted after the aggregate ran (ID above its max(ID)) are left out, so
// the totals agree with the rows listed.
struct BlockQuery {
    QString table;
    QString where;
    QVariantList params;
    QString sortKey = QStringLiteral("ID");
    bool descending = false;
    QStringList sums;      // columns whose totals the footers show
    QStringList textSums;  // those of them that hold their numbers as text
    int blockSize = 500;
};

struct BlockTotals {
    qint64 count = 0;
    qint64 maxId = 0;
    QVariant firstKey;           // the lowest sort key (the highest when descending)
    QVariant lastKey;            // the highest sort key (the lowest when descending)
    QHash<QString, double> sums; // by column name as given in the query
};

// Reads one BlockQuery: the totals first, then block after block.
class BlockReader {
public:
    BlockReader(DbConnection &c, const BlockQuery &q);  // throws DbError on a bad identifier

    // Runs the aggregate; the blocks are bounded by what it counted.
    BlockTotals totals();
    // Takes the list's every row from the caller, who has just written them
    // to an SQLite connection and knows them as it holds them (see
    // sqliteReadBack): sorts them in the list's order and counts them as the
    // aggregate would, and nothing is left to read. False, rows untouched,
    // when it cannot match the statements exactly: no rows, another
    // backend, sums over text.
    bool hold(RowSet &rows);
    // The totals last counted, by totals() or hold().
    const BlockTotals &counted() const { return m_totals; }
    // The next block (up to blockSize rows); empty once every row was read.
    RowSet next();
    bool atEnd() const { return m_end; }
    qint64 fetched() const { return m_fetched; }

    // The two statements as they run first, for timing them raw.
    QString aggregateSql() const;
    QString firstBlockSql() const;
    QVariantList firstBlockParams() const;  // after totals()
    const BlockQuery &query() const { return m_q; }

private:
    RowSet fetch(bool nullKeys);
    QString blockSql(bool nullKeys, bool after) const;

    DbConnection &m_c;
    BlockQuery m_q;
    BlockTotals m_totals;
    bool m_counted = false;
    bool m_nullPhase = false;
    bool m_started = false;     // a block of the current phase was read
    QVariant m_lastKey;
    qint64 m_lastId = 0;
    qint64 m_fetched = 0;
    bool m_end = false;
};
