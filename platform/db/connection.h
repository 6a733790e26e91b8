#pragma once
#include "platform/db/dialect.h"
#include "platform/db/dberror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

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

// The message of a statement that found the server connection gone.
extern const QString kConnectionLostMessage;
// The message for text a database cannot store (a NUL, a lone surrogate).
extern const QString kInvalidTextMessage;
// The message of a statement the server gave up because another workstation
// held what it needed (a deadlock, a serialisation failure, SQLite busy or
// locked): its transaction is rolled back, nothing of it written.
extern const QString kDataBusyMessage;

// True when every character of the text can be stored in a text column.
bool isStorableText(const QString &text);

// How SQLite treats a value written to a column, by the column's declared type.
enum class SqliteAffinity { Text, Numeric, Integer, Real, Blob };
SqliteAffinity sqliteAffinity(const QString &declaredType);
// What reading back a value bound into a column of that affinity gives, as
// this layer binds and reads SQLite values: a caller that has just written
// rows can show them without reading them again. False where that is not
// certain without the file (text that may be a number, in a column of
// numbers; a number into a column of text).
bool sqliteReadBack(const QVariant &bound, SqliteAffinity affinity, QVariant *read);

// One database connection. Every statement binds its values; errors throw DbError.
// A server connection found gone is opened again with the same settings: a
// read outside a transaction is repeated once, anything else fails with
// kConnectionLostMessage, and the next action runs on the new connection.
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
    // Counts the openings: a holder of something tied to the server session
    // (an advisory lock) sees a changed value after a reconnect.
    quint64 session() const { return m_session; }

    RowSet query(const QString &sql, const QVariantList &params = {});
    // Runs a statement; returns the number of rows it changed.
    int exec(const QString &sql, const QVariantList &params = {});
    // INSERT ... RETURNING ID; returns the new ID.
    qint64 insertReturningId(const QString &sql, const QVariantList &params = {});
    // The ID SQLite gave the last row this connection inserted; 0 on another backend.
    qint64 lastInsertRowId() const;
    // First value of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Takes the rows of table that match the condition for the current
    // transaction, so what is read next is what the writes decide on, and
    // returns how many there are. PostgreSQL locks them (SELECT ... FOR
    // UPDATE: another writer waits, then sees this transaction's result);
    // SQLite's write lock, taken at BEGIN IMMEDIATE, already holds every row.
    // The table and condition are constant SQL; values go in params.
    int takeRows(const QString &table, const QString &condition, const QVariantList &params = {});

    // Nested calls share the outermost transaction. On SQLite the outermost
    // one takes the write lock at once (BEGIN IMMEDIATE), waiting out the busy
    // timeout, since every transaction here writes.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

private:
    friend class PreparedStatement;
    struct Lite;
    // On SQLite: runs the statement directly and returns true; false on any
    // other backend, which runs it through Qt.
    bool runSqlite(const QString &sql, const QVariantList &params, RowSet *rows, int *changed);
    std::unique_ptr<Lite> m_lite;
    QSqlQuery run(const QString &sql, const QVariantList &params, bool repeatable);
    bool execute(QSqlQuery &q, const QString &sql, const QVariantList &params);
    bool control(const QString &statement);
    bool serverGone(const QSqlError &error) const;
    // What a failed statement was, and what the user reads of it: the
    // server's own text, except for contention (kDataBusyMessage) and a
    // unique key met (numberTakenMessage()). Sets m_lastError.
    DbError::Kind errorKind(const QSqlError &error) const;
    DbError failureOf(const QSqlError &error);
    bool reopen();
    void connectionLost();
    QString m_name;
    Dialect m_dialect;
    QString m_lastError;
    DbError::Kind m_lastFailure = DbError::Kind::Failure;
    // Statements that failed inside a PostgreSQL transaction: the server
    // frees a prepared statement only once the transaction is over.
    std::vector<QSqlQuery> m_failedInTransaction;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    bool m_lostInTransaction = false;
    bool m_lastGone = false;
    quint64 m_session = 0;
    // What the connection was opened with, for a reopen.
    enum class Kind { None, SQLite, Postgres } m_kind = Kind::None;
    QString m_file;
    PgSettings m_pg;
};

// One statement prepared once and run for many rows (a batch, a copy), in
// the caller's transaction. Errors throw DbError as DbConnection's do.
class PreparedStatement {
public:
    PreparedStatement(DbConnection &c, const QString &sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
    // Runs it with these values; returns the rows changed.
    int exec(const QVariantList &params);
    // Runs it and returns what it selected or RETURNING gave.
    RowSet query(const QVariantList &params);
private:
    void run(const QVariantList &params);
    DbConnection &m_c;
    QString m_sql;
    struct Impl;
    Impl *m_d;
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

// Runs a save that inserts a row under a unique key (a number typed or
// drawn) with its own check of the number and its own transaction, outside
// any other. Where another workstation saved the same number at the same
// instant, the key is met and the save rolls back; it then runs once more,
// so its own check finds the number, now committed, and answers as it does
// when it finds it (its message, or the next number drawn). A key met again
// reaches the caller as DbError::Kind::NumberTaken.
template <typename Save>
auto saveUnderKey(DbConnection &c, Save &&save) -> decltype(save())
{
    if (c.transactionDepth() == 0) {
        try {
            return save();
        } catch (const DbError &e) {
            if (!e.numberTaken())
                throw;
        }
    }
    return save();
}

// True when text is a plain identifier (letters incl. Chinese, digits, _):
// column and table names built into SQL must pass this.
bool isSafeIdentifier(const QString &name);
// A column of a local work table may also be named by digits alone (the
// period matrices' "1".."31"): such a name goes into SQL quoted.
bool isSafeColumnName(const QString &name);
QString columnSql(const QString &name);
