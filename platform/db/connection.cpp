#include "platform/db/connection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

int RowSet::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isSafeIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name) {
        if (c == u'_' || c.isLetterOrNumber())
            continue;
        return false;
    }
    return !name.at(0).isDigit();
}

DbConnection::DbConnection(const QString &name) : m_name(name) {}

DbConnection::~DbConnection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase DbConnection::database() const { return QSqlDatabase::database(m_name, false); }

bool DbConnection::openSqlite(const QString &file, bool mustExist)
{
    close();
    m_dialect = Dialect(Dialect::SQLite);
    if (mustExist && !QFileInfo::exists(file)) {
        m_lastError = QStringLiteral("%1 不存在").arg(file);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return true;
}

bool DbConnection::openPostgres(const PgSettings &s)
{
    close();
    m_dialect = Dialect(Dialect::PostgreSQL);
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    // Separate setters: no value ever becomes part of a connection string.
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(s.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    return true;
}

void DbConnection::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    m_depth = 0;
}

bool DbConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlQuery DbConnection::run(const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        // Statements without values (DDL among them) go unprepared.
        if (!q.exec(sql)) {
            m_lastError = q.lastError().text();
            throw DbError(m_lastError);
        }
        return q;
    }
    if (!q.prepare(sql)) {
        m_lastError = q.lastError().text();
        throw DbError(m_lastError + QStringLiteral("\n") + sql);
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        throw DbError(m_lastError);
    }
    return q;
}

RowSet DbConnection::query(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params);
    RowSet rs;
    QSqlRecord rec = q.record();
    const int n = rec.count();
    rs.columns.reserve(n);
    for (int i = 0; i < n; ++i)
        rs.columns << rec.fieldName(i);
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        rs.rows.append(std::move(row));
    }
    return rs;
}

int DbConnection::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params);
    return q.numRowsAffected();
}

qint64 DbConnection::insertReturningId(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql + m_dialect.returningId(), params);
    if (!q.next())
        throw DbError(QStringLiteral("插入后没有返回编号"));
    return q.value(0).toLongLong();
}

QVariant DbConnection::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void DbConnection::begin()
{
    if (m_depth++ > 0)
        return;
    m_rollbackOnly = false;
    if (!database().transaction()) {
        m_depth = 0;
        throw DbError(database().lastError().text());
    }
}

void DbConnection::commit()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0)
        return;
    if (m_rollbackOnly) {
        database().rollback();
        throw DbError(QStringLiteral("事务已回滚"));
    }
    if (!database().commit()) {
        QString e = database().lastError().text();
        database().rollback();
        throw DbError(e);
    }
}

void DbConnection::rollback()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0) {
        // An inner failure dooms the outer transaction.
        m_rollbackOnly = true;
        return;
    }
    database().rollback();
}
