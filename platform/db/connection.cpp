#include "platform/db/connection.h"

#include <cmath>

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <string_view>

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

namespace {
bool isDigitName(const QString &name)
{
    if (name.isEmpty() || name.size() > 9)
        return false;
    for (QChar c : name)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

bool isSafeColumnName(const QString &name) { return isSafeIdentifier(name) || isDigitName(name); }

QString columnSql(const QString &name)
{
    return isDigitName(name) ? u'"' + name + u'"' : name;
}

const QString kConnectionLostMessage = QStringLiteral("与数据库服务器的连接已断开，请重试！");
const QString kDataBusyMessage = QStringLiteral("数据正被其他电脑修改，请重试！");
const QString kInvalidTextMessage = QStringLiteral("输入内容含有无效字符！");

bool isStorableText(const QString &text)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == 0)
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

namespace {
bool startsAsRead(const QString &sql)
{
    const QString s = sql.trimmed();
    return s.startsWith(QLatin1String("select"), Qt::CaseInsensitive)
           || s.startsWith(QLatin1String("with"), Qt::CaseInsensitive);
}
}

// SQLite statements run on the library itself, each prepared once per
// connection and kept: Qt's driver prepared every statement again and kept
// bookkeeping for each bound value, which cost more than the statement for
// the small reads and the row-by-row copies of the work file. Values come
// back typed as Qt's driver gives them: whole numbers as qlonglong, reals as
// double, text as QString, blobs as QByteArray, NULL as a null QString.
struct DbConnection::Lite {
    sqlite3 *handle = nullptr;
    QHash<QString, sqlite3_stmt *> statements;
    QStringList order;
    ~Lite() { clear(); }
    void clear()
    {
        for (sqlite3_stmt *st : std::as_const(statements))
            sqlite3_finalize(st);
        statements.clear();
        order.clear();
        handle = nullptr;
    }
};

DbConnection::DbConnection(const QString &name) : m_name(name) {}

DbConnection::~DbConnection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase DbConnection::database() const { return QSqlDatabase::database(m_name, false); }

namespace {

// number_of_text(x): the number a text holds, 0 where it holds none; the rule
// of Dialect::numberOfText, done in C because the same test in SQL (trims and
// GLOBs) costs microseconds a row, and footers sum such columns over
// thousands of rows.
void numberOfText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    if (!text) {
        sqlite3_result_double(ctx, 0);
        return;
    }
    std::string_view v(text, size_t(sqlite3_value_bytes(argv[0])));
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    std::string_view body = v;
    if (!body.empty() && (body.front() == '+' || body.front() == '-'))
        body.remove_prefix(1);
    int digits = 0, points = 0;
    for (char c : body) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            digits = -1000000;
    }
    double out = 0;
    if (digits > 0 && points <= 1) {
        // from_chars takes no '+' and ignores the locale.
        std::string_view n = v.front() == '+' ? v.substr(1) : v;
        if (std::from_chars(n.data(), n.data() + n.size(), out).ec != std::errc())
            out = 0;
    }
    sqlite3_result_double(ctx, out);
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

void registerSqliteFunctions(const QSqlDatabase &db)
{
    if (sqlite3 *handle = sqliteHandle(db))
        sqlite3_create_function_v2(handle, "number_of_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   numberOfText, nullptr, nullptr, nullptr);
}

} // namespace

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
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return false;
    }
    registerSqliteFunctions(db);
    if (!m_lite)
        m_lite = std::make_unique<Lite>();
    m_lite->clear();
    m_lite->handle = sqliteHandle(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    m_kind = Kind::SQLite;
    m_file = file;
    ++m_session;
    return true;
}

bool DbConnection::openPostgres(const PgSettings &s)
{
    close();
    m_dialect = Dialect(Dialect::PostgreSQL);
    m_kind = Kind::Postgres;
    m_pg = s;
    return reopen();
}

bool DbConnection::reopen()
{
    if (m_kind != Kind::Postgres)
        return isOpen();
    m_failedInTransaction.clear();
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    if (db.isOpen())
        db.close();
    // Separate setters: no value ever becomes part of a connection string.
    db.setHostName(m_pg.host);
    db.setPort(m_pg.port);
    db.setUserName(m_pg.user);
    db.setPassword(m_pg.password);
    db.setDatabaseName(m_pg.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open()) {
        // The server's own text says why; the driver's "Unable to connect" after it adds nothing.
        const QSqlError e = db.lastError();
        m_lastError = e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed();
        return false;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // Compiling a plan costs a report a few hundred milliseconds and buys it
    // less: the lists and analyses run without it (a server without it
    // refuses the setting, which changes nothing).
    q.exec(QStringLiteral("SET jit TO off"));
    ++m_session;
    return true;
}

void DbConnection::close()
{
    m_failedInTransaction.clear();
    // Kept statements would keep SQLite from closing the file.
    if (m_lite)
        m_lite->clear();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    m_depth = 0;
    m_rollbackOnly = false;
    m_lostInTransaction = false;
}

bool DbConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool DbConnection::serverGone(const QSqlError &error) const
{
    if (m_kind != Kind::Postgres)
        return false;
    QSqlDatabase db = database();
    if (!db.isOpen())
        return true;
    // The server's own farewell (administrator shutdown, crash) or a
    // connection failure; libpq may not have seen the closed socket yet.
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("57P")) || state.startsWith(QLatin1String("08")))
        return true;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "PGconn*") != 0)
        return false;
    PGconn *conn = *static_cast<PGconn *const *>(h.constData());
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

namespace {
// A unique key met on SQLite. Its keys of numbers and codes are unique
// indexes (SQLITE_CONSTRAINT_UNIQUE); the row ID is the primary key
// (SQLITE_CONSTRAINT_PRIMARYKEY), whose clash is a fault. Where the driver
// reports only the primary code, the text names the columns: "表.ID" alone
// is the row ID.
bool liteKeyMet(int code, const QString &text)
{
    if (code == SQLITE_CONSTRAINT_UNIQUE)
        return true;
    if (code != SQLITE_CONSTRAINT)
        return false;
    const QLatin1String failed("UNIQUE constraint failed: ");
    const int at = text.indexOf(failed);
    if (at < 0)
        return false;
    const QString columns = text.mid(at + failed.size()).section(u'\n', 0, 0).trimmed();
    return !(columns.count(u',') == 0 && columns.endsWith(QLatin1String(".ID"), Qt::CaseInsensitive));
}

// A unique violation on PostgreSQL names its constraint in the message's
// first line (the key's values follow on the next). The keys of numbers and
// codes are the schema's ux_ indexes; a table's primary key is <table>_pkey.
bool pgKeyMet(const QString &text)
{
    const QString first = text.section(u'\n', 0, 0);
    return first.contains(QLatin1String("ux_")) && !first.contains(QLatin1String("_pkey"));
}

// What the user reads of a failure of this kind: the system's own words for
// contention and a key met, else the server's text, which is always kept.
DbError classified(DbError::Kind kind, const QString &serverText)
{
    switch (kind) {
    case DbError::Kind::Busy: return DbError(kDataBusyMessage, kind, serverText);
    case DbError::Kind::NumberTaken: return DbError(numberTakenMessage(), kind, serverText);
    default: return DbError(serverText, kind, serverText);
    }
}
} // namespace

DbError::Kind DbConnection::errorKind(const QSqlError &error) const
{
    const QString code = error.nativeErrorCode();
    if (m_kind == Kind::Postgres) {
        // deadlock_detected, serialization_failure
        if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
            return DbError::Kind::Busy;
        if (code == QLatin1String("23505") && pgKeyMet(error.databaseText())) // unique_violation
            return DbError::Kind::NumberTaken;
    } else if (m_kind == Kind::SQLite) {
        bool ok = false;
        const int extended = code.toInt(&ok);
        if (ok && ((extended & 0xff) == SQLITE_BUSY || (extended & 0xff) == SQLITE_LOCKED))
            return DbError::Kind::Busy;
        if (ok && liteKeyMet(extended, error.databaseText()))
            return DbError::Kind::NumberTaken;
    }
    return DbError::Kind::Failure;
}

DbError DbConnection::failureOf(const QSqlError &error)
{
    const DbError failure = classified(errorKind(error), error.text());
    m_lastError = failure.message();
    return failure;
}

// The server session is gone: whatever the open transaction did is lost with
// it. Open a new session now, so the next action can run.
void DbConnection::connectionLost()
{
    if (m_depth > 0) {
        m_lostInTransaction = true;
        m_rollbackOnly = true;
    }
    reopen();
}

bool DbConnection::execute(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    if (params.isEmpty())
        // Statements without values (DDL among them) go unprepared.
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    return q.exec();
}

QSqlQuery DbConnection::run(const QString &sql, const QVariantList &params, bool repeatable)
{
    for (const QVariant &v : params)
        if (v.typeId() == QMetaType::QString && !isStorableText(v.toString()))
            throw DbError::refusal(kInvalidTextMessage);
    if (m_lostInTransaction)
        throw DbError(kConnectionLostMessage, DbError::Kind::ConnectionLost);
    if (!isOpen() && (m_kind != Kind::Postgres || !reopen()))
        throw m_kind == Kind::Postgres ? DbError(kConnectionLostMessage, DbError::Kind::ConnectionLost)
                                       : DbError(QStringLiteral("数据库连接未打开"));
    // A read outside a transaction is repeated once on a new connection; a
    // write may have been done before the connection broke, so it is not.
    const bool mayRepeat = repeatable && m_depth == 0 && startsAsRead(sql);
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (execute(q, sql, params))
            return q;
        const DbError failure = failureOf(q.lastError());
        if (!serverGone(q.lastError())) {
            if (m_depth > 0 && m_kind == Kind::Postgres)
                m_failedInTransaction.push_back(std::move(q));
            throw failure;
        }
        connectionLost();
        if (!mayRepeat || attempt > 0 || !isOpen())
            throw DbError(kConnectionLostMessage, DbError::Kind::ConnectionLost);
    }
}

RowSet DbConnection::query(const QString &sql, const QVariantList &params)
{
    RowSet direct;
    if (runSqlite(sql, params, &direct, nullptr))
        return direct;
    QSqlQuery q = run(sql, params, true);
    RowSet rs;
    QSqlRecord rec = q.record();
    const int n = rec.count();
    rs.columns.reserve(n);
    for (int i = 0; i < n; ++i)
        rs.columns << rec.fieldName(i);
    if (q.size() > 0)
        rs.rows.reserve(q.size());
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        rs.rows.append(std::move(row));
    }
    return rs;
}

int DbConnection::exec(const QString &sql, const QVariantList &params)
{
    int changed = 0;
    if (runSqlite(sql, params, nullptr, &changed))
        return changed;
    QSqlQuery q = run(sql, params, false);
    return q.numRowsAffected();
}

qint64 DbConnection::lastInsertRowId() const
{
    return m_kind == Kind::SQLite && m_lite && m_lite->handle ? sqlite3_last_insert_rowid(m_lite->handle) : 0;
}

qint64 DbConnection::insertReturningId(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql + m_dialect.returningId(), params, false);
    if (!q.next())
        throw DbError(QStringLiteral("插入后没有返回编号"));
    return q.value(0).toLongLong();
}

int DbConnection::takeRows(const QString &table, const QString &condition, const QVariantList &params)
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("取行需要在事务中进行"));
    if (!isSafeIdentifier(table))
        throw DbError(QStringLiteral("无效的表名: %1").arg(table));
    const QString rows = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, condition);
    const QString sql = m_kind == Kind::Postgres
                            ? QStringLiteral("SELECT COUNT(*) FROM (%1 FOR UPDATE) t").arg(rows)
                            : QStringLiteral("SELECT COUNT(*) FROM (%1) t").arg(rows);
    return scalar(sql, params).toInt();
}

QVariant DbConnection::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params, true);
    return q.next() ? q.value(0) : QVariant();
}

// BEGIN, COMMIT and ROLLBACK as plain statements, so a failure reports its
// own message rather than whatever the driver kept from before. False on a
// failure, with m_lastError and m_lastGone set.
bool DbConnection::control(const QString &statement)
{
    QSqlQuery q(database());
    const bool done = q.exec(statement);
    m_failedInTransaction.clear();
    if (done)
        return true;
    m_lastFailure = failureOf(q.lastError()).kind();
    m_lastGone = serverGone(q.lastError());
    return false;
}

void DbConnection::begin()
{
    if (m_depth++ > 0)
        return;
    m_rollbackOnly = false;
    m_lostInTransaction = false;
    const QString statement = m_dialect.isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
    // Nothing has run yet, so a start that meets a lost connection may try again.
    for (int attempt = 0;; ++attempt) {
        if (!isOpen() && (m_kind != Kind::Postgres || !reopen())) {
            m_depth = 0;
            throw m_kind == Kind::Postgres ? DbError(kConnectionLostMessage, DbError::Kind::ConnectionLost)
                                       : DbError(QStringLiteral("数据库连接未打开"));
        }
        QSqlQuery q(database());
        if (q.exec(statement))
            return;
        const DbError failure = failureOf(q.lastError());
        const bool gone = serverGone(q.lastError());
        if (!gone || attempt > 0) {
            m_depth = 0;
            if (gone)
                throw DbError(kConnectionLostMessage, DbError::Kind::ConnectionLost);
            throw failure;
        }
        reopen();
    }
}

void DbConnection::commit()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0)
        return;
    if (m_lostInTransaction) {
        m_lostInTransaction = false;
        throw DbError(kConnectionLostMessage, DbError::Kind::ConnectionLost);
    }
    if (m_rollbackOnly) {
        if (!control(QStringLiteral("ROLLBACK")) && m_lastGone)
            reopen();
        throw DbError(QStringLiteral("事务已回滚"));
    }
    if (control(QStringLiteral("COMMIT")))
        return;
    const DbError failure(m_lastError, m_lastFailure);
    if (m_lastGone) {
        reopen();
        throw DbError(kConnectionLostMessage, DbError::Kind::ConnectionLost);
    }
    if (!control(QStringLiteral("ROLLBACK")) && m_lastGone)
        reopen();
    throw failure;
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
    if (m_lostInTransaction) {
        // The server ended that transaction with the old session.
        m_lostInTransaction = false;
        return;
    }
    if (!control(QStringLiteral("ROLLBACK")) && m_lastGone)
        reopen();
}

namespace {

// The text a date, a date-time or a time is bound as; null when it is not a
// valid one, which is bound as NULL.
QString temporalText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.isValid() ? d.toString(Qt::ISODateWithMs) : QString();
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss.zzz")) : QString();
    }
    default:
        return v.toDate().isValid() ? v.toString() : QString();
    }
}

// Binds a value as Qt's SQLite driver does: a null of any kind (a null
// string too) as NULL, whole numbers and doubles as numbers, a date-time
// and a time as ISO text, anything else as its text. Text goes in as UTF-8,
// the file's own encoding; keep holds it until the statement has run.
int bindSqlite(sqlite3_stmt *st, int at, const QVariant &v, QList<QByteArray> &keep)
{
    auto text = [&](const QString &s) {
        keep.append(s.toUtf8());
        return sqlite3_bind_text(st, at, keep.last().constData(), int(keep.last().size()), SQLITE_STATIC);
    };
    if (v.isNull())
        return sqlite3_bind_null(st, at);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString *s = static_cast<const QString *>(v.constData());
        return s->isNull() ? sqlite3_bind_null(st, at) : text(*s);
    }
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(v.constData());
        if (b->isNull())
            return sqlite3_bind_null(st, at);
        return sqlite3_bind_blob(st, at, b->constData(), int(b->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, at, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::QDateTime:
    case QMetaType::QTime:
    case QMetaType::QDate: {
        const QString t = temporalText(v);
        return t.isNull() ? sqlite3_bind_null(st, at) : text(t);
    }
    default:
        break;
    }
    return text(v.toString());
}

constexpr int kKeptStatements = 64;

// Text SQLite might take for a number in a column of numbers.
bool mayBeNumber(const QString &s)
{
    for (const QChar ch : s)
        if (!ch.isDigit() && !QStringLiteral(" \t\n\r\f\v+-.eE").contains(ch))
            return false;
    return true;
}

} // namespace

SqliteAffinity sqliteAffinity(const QString &declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("INT")))
        return SqliteAffinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return SqliteAffinity::Text;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return SqliteAffinity::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return SqliteAffinity::Real;
    return SqliteAffinity::Numeric;
}

bool sqliteReadBack(const QVariant &v, SqliteAffinity a, QVariant *read)
{
    static const QVariant null(QMetaType::fromType<QString>());
    auto text = [&](const QString &s) {
        if ((a == SqliteAffinity::Integer || a == SqliteAffinity::Real || a == SqliteAffinity::Numeric) && mayBeNumber(s)) {
            // A plain whole number becomes one; any other figure is left to SQLite.
            const int sign = s.startsWith(u'-') ? 1 : 0;
            if (s.size() == sign || s.size() - sign > 18)
                return false;
            for (int i = sign; i < s.size(); ++i)
                if (s[i] < u'0' || s[i] > u'9')
                    return false;
            const qlonglong n = s.toLongLong();
            *read = a == SqliteAffinity::Real ? QVariant(double(n)) : QVariant(n);
            return true;
        }
        *read = QVariant(s);
        return true;
    };
    auto integer = [&](qlonglong i) {
        if (a == SqliteAffinity::Text)
            *read = QVariant(QString::number(i));
        else if (a == SqliteAffinity::Real)
            *read = QVariant(double(i));
        else
            *read = QVariant(i);
        return true;
    };
    if (v.isNull()) {
        *read = null;
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString *s = static_cast<const QString *>(v.constData());
        if (s->isNull()) {
            *read = null;
            return true;
        }
        return text(*s);
    }
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(v.constData());
        *read = b->isNull() ? null : QVariant(*b);
        return true;
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return integer(v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return integer(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isnan(d) || a == SqliteAffinity::Text)
            return false;
        if (a == SqliteAffinity::Integer || a == SqliteAffinity::Numeric) {
            // A whole number is stored as an integer; near the ends of the
            // integers SQLite's own test is left to it.
            if (!std::isfinite(d))
                return false;
            if (d != std::floor(d)) {
                *read = QVariant(d);
                return true;
            }
            if (std::fabs(d) >= 2251799813685248.0)
                return false;
            *read = QVariant(qlonglong(d));
            return true;
        }
        *read = QVariant(d);
        return true;
    }
    case QMetaType::QDateTime:
    case QMetaType::QTime:
    case QMetaType::QDate: {
        const QString t = temporalText(v);
        if (t.isNull()) {
            *read = null;
            return true;
        }
        return text(t);
    }
    case QMetaType::ULongLong:   // bound as its digits
        return text(v.toString());
    default:
        return false;
    }
}

namespace {

QVariant sqliteValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: {
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(st, i)));
    }
    }
}

// The handle's last failure; contention and a key met read as the server's do.
DbError liteFailure(sqlite3 *h)
{
    const int code = sqlite3_extended_errcode(h);
    const QString text = QString::fromUtf8(sqlite3_errmsg(h));
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        return classified(DbError::Kind::Busy, text);
    return classified(liteKeyMet(code, text) ? DbError::Kind::NumberTaken : DbError::Kind::Failure, text);
}

} // namespace

bool DbConnection::runSqlite(const QString &sql, const QVariantList &params, RowSet *rows, int *changed)
{
    if (m_kind != Kind::SQLite)
        return false;
    for (const QVariant &v : params)
        if (v.typeId() == QMetaType::QString && !isStorableText(v.toString()))
            throw DbError::refusal(kInvalidTextMessage);
    // The handle is taken when the file opens and let go when it closes.
    sqlite3 *h = m_lite ? m_lite->handle : nullptr;
    if (!h) {
        if (!isOpen())
            throw DbError(QStringLiteral("数据库连接未打开"));
        return false;
    }
    auto fail = [&](const DbError &failure) {
        m_lastError = failure.message();
        throw failure;
    };
    sqlite3_stmt *st = m_lite->statements.value(sql);
    if (!st) {
        const QByteArray text = sql.toUtf8();
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail) != SQLITE_OK) {
            sqlite3_finalize(st);
            fail(liteFailure(h));
        }
        if (tail && !QByteArray(tail).replace(';', ' ').trimmed().isEmpty()) {
            sqlite3_finalize(st);
            fail(DbError(QStringLiteral("Unable to execute multiple statements at a time")));
        }
        if (!st)
            fail(DbError(QStringLiteral("空语句")));
        if (m_lite->order.size() >= kKeptStatements)
            sqlite3_finalize(m_lite->statements.take(m_lite->order.takeFirst()));
        m_lite->statements.insert(sql, st);
        m_lite->order << sql;
    }
    // Bound values and the statement's read are let go however it ends.
    struct Reset {
        sqlite3_stmt *st;
        ~Reset()
        {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    } reset{st};
    // A named placeholder used twice is one parameter to SQLite but two
    // values from the caller: Qt's driver matches them.
    if (sqlite3_bind_parameter_count(st) != params.size())
        return false;
    QList<QByteArray> keep;
    keep.reserve(params.size());
    for (int i = 0; i < params.size(); ++i)
        if (bindSqlite(st, i + 1, params.at(i), keep) != SQLITE_OK)
            fail(liteFailure(h));
    // The first step may prepare the statement again after a change of
    // schema (a column added): its columns are read after it.
    int rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    RowSet out;
    if (rows) {
        out.columns.reserve(n);
        for (int i = 0; i < n; ++i)
            out.columns << QString::fromUtf8(sqlite3_column_name(st, i)).remove(u'"');
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        if (!rows)
            continue;
        QVector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(sqliteValue(st, i));
        out.rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(liteFailure(h));
    if (changed)
        *changed = sqlite3_changes(h);
    if (rows)
        *rows = std::move(out);
    return true;
}

struct PreparedStatement::Impl {
    QSqlQuery q;
    bool prepared = false;
};

PreparedStatement::PreparedStatement(DbConnection &c, const QString &sql) : m_c(c), m_sql(sql), m_d(new Impl) {}

PreparedStatement::~PreparedStatement() { delete m_d; }

void PreparedStatement::run(const QVariantList &params)
{
    for (const QVariant &v : params)
        if (v.typeId() == QMetaType::QString && !isStorableText(v.toString()))
            throw DbError::refusal(kInvalidTextMessage);
    if (m_c.m_lostInTransaction || !m_c.isOpen())
        throw DbError(kConnectionLostMessage, DbError::Kind::ConnectionLost);
    if (!m_d->prepared) {
        m_d->q = QSqlQuery(m_c.database());
        m_d->q.setForwardOnly(true);
        if (!m_d->q.prepare(m_sql)) {
            throw m_c.failureOf(m_d->q.lastError());
        }
        m_d->prepared = true;
    }
    for (int i = 0; i < params.size(); ++i)
        m_d->q.bindValue(i, params.at(i));
    if (m_d->q.exec())
        return;
    const QSqlError e = m_d->q.lastError();
    const DbError failure = m_c.failureOf(e);
    if (m_c.serverGone(e)) {
        m_c.connectionLost();
        throw DbError(kConnectionLostMessage, DbError::Kind::ConnectionLost);
    }
    throw failure;
}

int PreparedStatement::exec(const QVariantList &params)
{
    int changed = 0;
    if (m_c.runSqlite(m_sql, params, nullptr, &changed))
        return changed;
    run(params);
    const int n = m_d->q.numRowsAffected();
    m_d->q.finish();
    return n;
}

RowSet PreparedStatement::query(const QVariantList &params)
{
    RowSet direct;
    if (m_c.runSqlite(m_sql, params, &direct, nullptr))
        return direct;
    run(params);
    RowSet rs;
    const QSqlRecord rec = m_d->q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i)
        rs.columns << rec.fieldName(i);
    while (m_d->q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = m_d->q.value(i);
        rs.rows.append(std::move(row));
    }
    m_d->q.finish();
    return rs;
}
