#pragma once
#include "platform/db/dialect.h"
#include "platform/db/dberror.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A fetched result: column names as the database returns them and the rows.
struct RowSet {
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    int column(const QString &name) const; // case-insensitive, -1 when absent
};

struct PgSettings {
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;
};

// One database connection. Every statement binds its values; errors throw DbError.
class DbConnection {
public:
    explicit DbConnection(const QString &name);
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Open an SQLite file; with mustExist a missing file is an error instead
    // of a new empty database.
    bool openSqlite(const QString &file, bool mustExist);
    bool openPostgres(const PgSettings &s);
    void close();
    bool isOpen() const;
    QString lastError() const { return m_lastError; }
    const Dialect &dialect() const { return m_dialect; }
    QSqlDatabase database() const;
    QString name() const { return m_name; }

    RowSet query(const QString &sql, const QVariantList &params = {});
    // Runs a statement; returns the number of rows it changed.
    int exec(const QString &sql, const QVariantList &params = {});
    // INSERT ... RETURNING ID; returns the new ID.
    qint64 insertReturningId(const QString &sql, const QVariantList &params = {});
    // First value of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // Nested calls share the outermost transaction.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

private:
    QSqlQuery run(const QString &sql, const QVariantList &params);
    QString m_name;
    Dialect m_dialect;
    QString m_lastError;
    int m_depth = 0;
    bool m_rollbackOnly = false;
};

// Commits on commit(); rolls back when left without it (an exception, a return).
class Transaction {
public:
    explicit Transaction(DbConnection &c) : m_c(c) { m_c.begin(); }
    ~Transaction() { if (!m_done) { try { m_c.rollback(); } catch (...) {} } }
    void commit() { m_c.commit(); m_done = true; }
private:
    DbConnection &m_c;
    bool m_done = false;
};

// True when text is a plain identifier (letters incl. Chinese, digits, _):
// column and table names built into SQL must pass this.
bool isSafeIdentifier(const QString &name);
