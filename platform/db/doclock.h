#pragma once
#include <QString>

class DbConnection;

// A lock on one document (an order being loaded, say) that two workstations
// must not work on at once. The key is the document kind and number, hashed by
// the server, so every workstation derives the same lock. On SQLite every lock
// is granted: its single writer already keeps two saves apart.
namespace DocLock {

// The text the key is derived from.
QString keyText(const QString &kind, const QString &number);

// Held on the connection until release() (or the connection ends); false when
// another connection holds it.
bool acquire(DbConnection &c, const QString &kind, const QString &number);
void release(DbConnection &c, const QString &kind, const QString &number);

// Held until the connection's current transaction ends; call it inside one.
bool acquireForTransaction(DbConnection &c, const QString &kind, const QString &number);

// Waits until no other transaction holds the lock on the key text, and holds
// it until the current transaction ends (PostgreSQL: advisory lock on
// hashtext(key); SQLite: the transaction's write lock already serialises).
void waitForTransaction(DbConnection &c, const QString &key);

} // namespace DocLock
