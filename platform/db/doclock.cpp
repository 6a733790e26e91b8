/*
 * Takes and releases document locks through the statements the connection's dialect supplies,
 * binding the key text built from kind and number. An empty statement, as on SQLite, counts as
 * granted without asking the server.
 */
#include "platform/db/doclock.h"
#include "platform/db/connection.h"

namespace DocLock {

// Only the number is trimmed, so "order" with " 42 " gives the same key as "order" with "42".
QString keyText(const QString &kind, const QString &number) { return kind + u':' + number.trimmed(); }

namespace {
bool granted(DbConnection &c, const QString &sql, const QString &kind, const QString &number)
{
    if (sql.isEmpty())
        return true;
    return c.scalar(sql, {keyText(kind, number)}).toBool();
}
}

bool acquire(DbConnection &c, const QString &kind, const QString &number)
{
    return granted(c, c.dialect().tryLockSession(), kind, number);
}

void release(DbConnection &c, const QString &kind, const QString &number)
{
    const QString sql = c.dialect().unlockSession();
    if (!sql.isEmpty() && c.isOpen())
        c.scalar(sql, {keyText(kind, number)});
}

bool acquireForTransaction(DbConnection &c, const QString &kind, const QString &number)
{
    if (c.transactionDepth() <= 0)
        throw DbError(QStringLiteral("单据锁需要在事务中取得"));
    return granted(c, c.dialect().tryLockTransaction(), kind, number);
}

void waitForTransaction(DbConnection &c, const QString &key)
{
    if (c.transactionDepth() <= 0)
        throw DbError(QStringLiteral("单据锁需要在事务中取得"));
    const QString sql = c.dialect().lockTransaction();
    // The key text is bound exactly as given, not built by keyText(), and the statement's result
    // is discarded.
    if (!sql.isEmpty())
        c.scalar(sql, {key});
}

} // namespace DocLock
