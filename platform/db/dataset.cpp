/*
 * Holds an in-memory snapshot of rows read through a DbConnection, with a current row, a buffer of
 * pending edits and a Qt table model over the rows. Rows come either from one query (open) or
 * block by block from a BlockReader (openBlocks); each fetchMore appends the next block, and
 * footer totals travel with the rows. setTable must name the table and its key before insert,
 * edit, post or remove can write. setValue buffers edits in m_pending, in the order kept by
 * m_pendingOrder, until post writes them as an INSERT or as an UPDATE by key, or cancel drops
 * them. The model is created on first request and is told of resets, appended rows and changed
 * rows.
 */
#include "platform/db/dataset.h"

DataSet::DataSet(DbConnection *conn, QObject *parent) : QObject(parent), m_conn(conn) {}
DataSet::~DataSet() = default;

void DataSet::setTable(const QString &table, const QString &key)
{
    // Both names are later pasted into SQL text, so both are checked here, though the message
    // names only the table.
    if (!isSafeIdentifier(table) || !isSafeIdentifier(key))
        throw DbError(QStringLiteral("无效的表名: %1").arg(table));
    m_table = table;
    m_key = key;
}

void DataSet::open(const QString &sql, const QVariantList &params)
{
    // With no connection, no query runs: an empty RowSet goes to the overload, which then throws.
    open(sql, params, m_conn ? m_conn->query(sql, params) : RowSet());
}

void DataSet::open(const QString &sql, const QVariantList &params, RowSet rs)
{
    if (!m_conn)
        throw DbError(QStringLiteral("数据集没有连接"));
    // Dropping the reader and totals makes this a plain query result; reopen() repeats the stored
    // sql and params.
    m_reader.reset();
    m_totals = BlockTotals();
    m_sql = sql;
    m_params = params;
    setRows(rs);
}

void DataSet::openBlocks(const BlockQuery &q)
{
    if (!m_conn)
        throw DbError(QStringLiteral("数据集没有连接"));
    // The reader is built and its first block read before any member changes, so a failure here
    // leaves the previous rows in place.
    auto reader = std::make_unique<BlockReader>(*m_conn, q);
    const BlockTotals totals = reader->totals();
    RowSet first = reader->next();
    if (first.columns.isEmpty())
        first.columns = m_conn->query(QStringLiteral("select * from %1 where 1=0").arg(q.table)).columns;
    m_sql.clear();
    m_params.clear();
    m_blockQuery = q;
    m_totals = totals;
    m_reader = std::move(reader);
    setRows(first);
}

void DataSet::openBlocks(const BlockQuery &q, RowSet rows)
{
    if (!m_conn)
        throw DbError(QStringLiteral("数据集没有连接"));
    auto reader = std::make_unique<BlockReader>(*m_conn, q);
    // When the reader will not hold the given rows as its first block, it reads them from the
    // server as openBlocks(q) does.
    if (!reader->hold(rows)) {
        openBlocks(q);
        return;
    }
    m_sql.clear();
    m_params.clear();
    m_blockQuery = q;
    m_totals = reader->counted();
    m_reader = std::move(reader);
    setRows(rows);
}

bool DataSet::canFetchMore() const { return m_reader && !m_reader->atEnd(); }

// Appends the next block and reports it as an inclusive range: with 100 rows held and a block of
// 50, views get beginAppend(100, 149) and rowsAppended(100, 149).
void DataSet::fetchMore()
{
    if (!canFetchMore())
        return;
    const RowSet more = m_reader->next();
    if (more.rows.isEmpty())
        return;
    const int first = m_rs.rows.size();
    if (m_model)
        m_model->beginAppend(first, first + more.rows.size() - 1);
    m_rs.rows += more.rows;
    if (m_model)
        m_model->endAppend();
    emit rowsAppended(first, m_rs.rows.size() - 1);
    // A set that was empty until now gets its first row as current.
    if (m_row < 0) {
        m_row = 0;
        m_eof = false;
        emit currentChanged(m_row);
    }
}

void DataSet::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

void DataSet::reopen()
{
    // Blocks are fetched again until the old row number is within reach. With blocks of 100 and
    // row 250, two fetchMore calls bring the count to 300. A row past the end leaves the first row
    // current.
    if (m_reader) {
        const int row = m_row;
        openBlocks(m_blockQuery);
        while (row >= recordCount() && canFetchMore())
            fetchMore();
        if (row >= 0 && row < recordCount())
            moveTo(row);
        return;
    }
    if (m_sql.isEmpty())
        return;
    int row = m_row;
    open(m_sql, m_params);
    if (row >= 0 && row < recordCount())
        moveTo(row);
}

// Replaces everything at once: pending edits are dropped without cancel(), the state returns to
// Browse, and the model resets before the signals go out.
void DataSet::setRows(const RowSet &rows)
{
    m_rs = rows;
    m_state = Browse;
    m_row = m_rs.rows.isEmpty() ? -1 : 0;
    m_eof = m_rs.rows.isEmpty();
    m_pending.clear();
    m_pendingOrder.clear();
    if (m_model)
        m_model->refresh();
    emit reset();
    emit currentChanged(m_row);
}

// Reads the row again by its key value, matching columns by name without regard to case and
// keeping any column the fresh row lacks. It returns false, with the snapshot untouched, when the
// row is gone from the database.
bool DataSet::rereadRow(int row)
{
    if (!m_conn || m_table.isEmpty() || row < 0 || row >= recordCount())
        return false;
    const int kc = fieldIndex(m_key);
    if (kc < 0)
        return false;
    if (m_state == Editing || m_state == Inserting)
        cancel();
    const RowSet fresh = m_conn->query(QStringLiteral("select * from %1 where %2=?").arg(m_table, m_key),
                                       {m_rs.rows[row][kc]});
    if (fresh.rows.isEmpty())
        return false;
    QVector<QVariant> &mine = m_rs.rows[row];
    for (int c = 0; c < m_rs.columns.size(); ++c) {
        const int f = fresh.column(m_rs.columns[c]);
        if (f < 0)
            continue;
        const QVariant now = fresh.rows.first().value(f);
        // Each footer sum moves by the difference: a sum of 1000 with the old value 40 and the new
        // value 55 becomes 1015.
        for (auto it = m_totals.sums.begin(); it != m_totals.sums.end(); ++it)
            if (it.key().compare(m_rs.columns[c], Qt::CaseInsensitive) == 0)
                it.value() += now.toDouble() - mine[c].toDouble();
        mine[c] = now;
    }
    if (m_model)
        m_model->rowChanged(row);
    if (row == m_row)
        emit currentChanged(m_row);
    return true;
}

void DataSet::close()
{
    m_reader.reset();
    m_totals = BlockTotals();
    m_rs = RowSet();
    m_state = Inactive;
    m_row = -1;
    m_eof = true;
    if (m_model)
        m_model->refresh();
    emit reset();
}

// Leaving Editing or Inserting throws the buffered values away, even when the target is the
// current row.
bool DataSet::moveTo(int row)
{
    if (row < 0 || row >= recordCount())
        return false;
    if (m_state == Editing || m_state == Inserting)
        cancel();
    m_eof = false;
    if (row != m_row) {
        m_row = row;
        emit currentChanged(m_row);
    }
    return true;
}

void DataSet::next()
{
    // At the last row only m_eof is set; the current row stays.
    if (m_row + 1 < recordCount())
        moveTo(m_row + 1);
    else
        m_eof = true;
}

void DataSet::prior()
{
    if (m_row > 0)
        moveTo(m_row - 1);
}

// Values are compared as strings, so 5 and "5" match; the first matching row becomes current.
bool DataSet::locate(const QString &field, const QVariant &value)
{
    int c = m_rs.column(field);
    if (c < 0)
        return false;
    for (int r = 0; r < recordCount(); ++r)
        if (m_rs.rows[r][c].toString() == value.toString())
            return moveTo(r);
    return false;
}

int DataSet::fieldIndex(const QString &field) const { return m_rs.column(field); }

QVariant DataSet::value(const QString &field) const
{
    // While editing, a buffered value wins over the stored one. While inserting, a field not yet
    // set reads as invalid rather than as the current row's value.
    if (m_state == Editing || m_state == Inserting) {
        for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                return it.value();
        if (m_state == Inserting)
            return QVariant();
    }
    int c = fieldIndex(field);
    if (c < 0 || m_row < 0 || m_row >= recordCount())
        return QVariant();
    return m_rs.rows[m_row][c];
}

QVariant DataSet::valueAt(int row, const QString &field) const
{
    int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= recordCount())
        return QVariant();
    return m_rs.rows[row][c];
}

void DataSet::insert()
{
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("数据集没有指定表"));
    m_state = Inserting;
    m_pending.clear();
    m_pendingOrder.clear();
}

void DataSet::edit()
{
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("数据集没有指定表"));
    if (m_row < 0)
        throw DbError(QStringLiteral("没有当前记录"));
    m_state = Editing;
    m_pending.clear();
    m_pendingOrder.clear();
}

void DataSet::setValue(const QString &field, const QVariant &v)
{
    if (m_state != Editing && m_state != Inserting)
        throw DbError(QStringLiteral("数据集不在编辑状态"));
    // The field name is checked because columnSql puts it into the SQL text.
    if (!isSafeColumnName(field))
        throw DbError(QStringLiteral("无效的字段名: %1").arg(field));
    // Setting a field again, in any case, replaces its value and keeps its first spelling and
    // position.
    for (const QString &k : std::as_const(m_pendingOrder))
        if (k.compare(field, Qt::CaseInsensitive) == 0) {
            m_pending[k] = v;
            return;
        }
    m_pending.insert(field, v);
    m_pendingOrder << field;
}

void DataSet::post()
{
    if (m_state != Editing && m_state != Inserting)
        return;
    if (!m_conn)
        throw DbError(QStringLiteral("数据集没有连接"));
    QVariantList params;
    QStringList names;
    for (const QString &f : std::as_const(m_pendingOrder)) {
        params << m_pending.value(f);
        names << columnSql(f);
    }
    // Only a key named ID has the new ID returned; the snapshot row takes it and the buffered
    // values, and leaves every other column invalid.
    if (m_state == Inserting) {
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(m_table, names.join(u','),
                               QStringList(m_pendingOrder.size(), QStringLiteral("?")).join(u','));
        qint64 id = -1;
        if (m_key.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            id = m_conn->insertReturningId(sql, params);
        else
            m_conn->exec(sql, params);
        // Keep the new row in the snapshot, so the caller sees it as current.
        QVector<QVariant> row(m_rs.columns.size());
        for (int c = 0; c < m_rs.columns.size(); ++c) {
            const QString &col = m_rs.columns[c];
            if (col.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 && id >= 0)
                row[c] = id;
            for (const QString &f : std::as_const(m_pendingOrder))
                if (f.compare(col, Qt::CaseInsensitive) == 0)
                    row[c] = m_pending.value(f);
        }
        m_rs.rows.append(row);
        m_state = Browse;
        m_pending.clear();
        m_pendingOrder.clear();
        if (m_model)
            m_model->refresh();
        // Clearing m_row makes moveTo emit currentChanged for the new last row.
        m_row = -1;
        moveTo(recordCount() - 1);
        return;
    }
    // Editing
    if (!m_pendingOrder.isEmpty()) {
        int kc = fieldIndex(m_key);
        if (kc < 0)
            throw DbError(QStringLiteral("数据集没有键字段 %1").arg(m_key));
        QStringList sets;
        for (const QString &n : std::as_const(names))
            sets << n + QStringLiteral("=?");
        // The key value goes last, matching the WHERE's placeholder: "A=?,B=?" takes a, b, key.
        params << m_rs.rows[m_row][kc];
        // A row another workstation removed meanwhile is not saved as if it were.
        if (m_conn->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(m_table, sets.join(u','), m_key), params) == 0)
            throw DbError::refusal(QStringLiteral("本记录不存在或已被删除，本次操作无效！"));
        for (const QString &f : std::as_const(m_pendingOrder)) {
            int c = fieldIndex(f);
            if (c < 0)
                continue;
            // A list read in blocks keeps its footers' totals with the row.
            for (auto it = m_totals.sums.begin(); it != m_totals.sums.end(); ++it)
                if (it.key().compare(f, Qt::CaseInsensitive) == 0)
                    it.value() += m_pending.value(f).toDouble() - m_rs.rows[m_row][c].toDouble();
            m_rs.rows[m_row][c] = m_pending.value(f);
        }
    }
    m_state = Browse;
    m_pending.clear();
    m_pendingOrder.clear();
    if (m_model)
        m_model->rowChanged(m_row);
}

void DataSet::cancel()
{
    if (m_state == Editing || m_state == Inserting)
        m_state = Browse;
    m_pending.clear();
    m_pendingOrder.clear();
}

// Deletes by the key value and removes the snapshot row even when the DELETE matched nothing. The
// same index stays current, or the new last row: deleting index 4 of 5 makes index 3 current. The
// count of rows deleted is returned.
int DataSet::remove()
{
    if (m_row < 0)
        throw DbError(QStringLiteral("没有当前记录"));
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("数据集没有指定表"));
    int kc = fieldIndex(m_key);
    if (kc < 0)
        throw DbError(QStringLiteral("数据集没有键字段 %1").arg(m_key));
    const int went = m_conn->exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_table, m_key), {m_rs.rows[m_row][kc]});
    m_rs.rows.removeAt(m_row);
    if (m_model)
        m_model->refresh();
    int row = qMin(m_row, recordCount() - 1);
    // Clearing m_row makes currentChanged fire even when the index is unchanged.
    m_row = -1;
    if (row >= 0)
        moveTo(row);
    else {
        m_eof = true;
        emit currentChanged(-1);
    }
    return went;
}

DataSetModel *DataSet::model()
{
    // The model is parented to this set, so it is deleted with it.
    if (!m_model)
        m_model = new DataSetModel(this);
    return m_model;
}

DataSetModel::DataSetModel(DataSet *ds) : QAbstractTableModel(ds), m_ds(ds) {}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_ds->columns().size();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // value() on an index out of range yields an invalid QVariant instead of failing.
    return m_ds->rows().rows.value(index.row()).value(index.column());
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (o == Qt::Horizontal)
        return m_ds->columns().value(section);
    // Row headers count from 1.
    return section + 1;
}

// Through Qt's fetchMore protocol, a view pulls the next block as it scrolls to the end.
bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        m_ds->fetchMore();
}

void DataSetModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void DataSetModel::rowChanged(int row)
{
    // The whole row, from the first column to the last, is reported as changed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSetModel::beginAppend(int first, int last) { beginInsertRows(QModelIndex(), first, last); }

void DataSetModel::endAppend() { endInsertRows(); }
