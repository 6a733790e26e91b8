#pragma once
#include "platform/db/blockquery.h"
#include "platform/db/connection.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QObject>
#include <memory>

class DataSetModel;

// A static snapshot of a query with a current row. Fields are found by name,
// case-insensitively. Edits, inserts and deletes are written back by key to the
// table set with setTable(); every value is bound.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Editing, Inserting };

    explicit DataSet(DbConnection *conn = nullptr, QObject *parent = nullptr);
    ~DataSet() override;

    void setConnection(DbConnection *conn) { m_conn = conn; }
    DbConnection *connection() const { return m_conn; }
    // The table and key column that edits are written back to.
    void setTable(const QString &table, const QString &key = QStringLiteral("ID"));
    QString table() const { return m_table; }

    void open(const QString &sql, const QVariantList &params = {});
    // The same, on rows the caller has just written and knows exactly as the
    // statement would give them (see sqliteReadBack); reopen() runs it.
    void open(const QString &sql, const QVariantList &params, RowSet rows);
    void reopen();                     // same statement, same values
    // A long list: its totals at once, its rows block by block as asked for
    // (fetchMore); see BlockQuery. open() and close() end it.
    void openBlocks(const BlockQuery &q);
    // The same list on rows just read from the connection (BlockReader::hold),
    // without reading them again; read as openBlocks(q) where they cannot be
    // taken as they are.
    void openBlocks(const BlockQuery &q, RowSet rows);
    bool isBlockOpen() const { return m_reader != nullptr; }
    bool canFetchMore() const;
    void fetchMore();              // appends the next block
    void fetchAll();
    // The aggregate of a block-read list; count 0 otherwise.
    const BlockTotals &totals() const { return m_totals; }
    // The block-read list's query as it runs (with the sums its footers take).
    const BlockQuery &blockQuery() const { return m_blockQuery; }
    void setRows(const RowSet &rows);  // a snapshot from elsewhere (procedures)
    // Reads one row again by its key from the table, after a write made
    // elsewhere (a dialog, a service); a list read in blocks moves its totals
    // by the row's change, so the footers keep adding up the rows shown.
    // False, the row left as it was, when the table no longer has it.
    bool rereadRow(int row);
    void close();
    bool isOpen() const { return m_state != Inactive; }
    State state() const { return m_state; }

    int recordCount() const { return m_rs.rows.size(); }
    bool isEmpty() const { return m_rs.rows.isEmpty(); }
    const QStringList &columns() const { return m_rs.columns; }
    const RowSet &rows() const { return m_rs; }
    bool hasField(const QString &name) const { return m_rs.column(name) >= 0; }

    int recNo() const { return m_row; } // 0-based, -1 when empty
    bool moveTo(int row);
    void first() { moveTo(0); }
    void last() { moveTo(recordCount() - 1); }
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool locate(const QString &field, const QVariant &value);

    // Current row (or the row being inserted or edited).
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    QString trimmed(const QString &field) const { return value(field).toString().trimmed(); }
    double number(const QString &field) const { return value(field).toDouble(); }
    QVariant valueAt(int row, const QString &field) const;

    void insert();
    void edit();
    void setValue(const QString &field, const QVariant &v);
    void post();
    void cancel();
    // Deletes the current row by its key and returns how many rows the
    // DELETE removed: 0 when another workstation has deleted it already. The
    // row leaves the snapshot either way.
    int remove();

    // Grid adapter; follows and sets the current row.
    DataSetModel *model();

signals:
    void currentChanged(int row);
    void rowsAppended(int first, int last);
    void reset();

private:
    int fieldIndex(const QString &field) const;
    DbConnection *m_conn = nullptr;
    RowSet m_rs;
    QString m_sql;
    QVariantList m_params;
    QString m_table;
    QString m_key = QStringLiteral("ID");
    State m_state = Inactive;
    int m_row = -1;
    bool m_eof = true;
    QVector<QVariant> m_buffer;              // values of the edited row
    QHash<QString, QVariant> m_pending;      // changed fields, by name as given
    QStringList m_pendingOrder;
    DataSetModel *m_model = nullptr;
    std::unique_ptr<BlockReader> m_reader;
    BlockQuery m_blockQuery;
    BlockTotals m_totals;
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *ds);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    DataSet *dataSet() const { return m_ds; }
    void refresh();
    void rowChanged(int row);
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void beginAppend(int first, int last);
    void endAppend();
private:
    DataSet *m_ds;
};
