#pragma once
#include <QString>

// The one place where SQLite and PostgreSQL differ in what we send them.
class Dialect {
public:
    enum Backend { SQLite, PostgreSQL };
    explicit Dialect(Backend b = SQLite) : m_backend(b) {}
    Backend backend() const { return m_backend; }
    bool isPostgres() const { return m_backend == PostgreSQL; }

    // Column types of the schema description.
    QString identityColumn() const;   // the ID column definition
    QString textType() const { return QStringLiteral("TEXT"); }
    QString intType() const { return m_backend == PostgreSQL ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER"); }
    QString moneyType() const { return m_backend == PostgreSQL ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL"); }
    QString blobType() const { return m_backend == PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"); }

    // The server's own clock as one row with the column sqltime.
    QString serverTimeSelect() const;
    // Appended to an INSERT to read the new ID back.
    QString returningId() const { return QStringLiteral(" RETURNING ID"); }
    // A number column as text, for LIKE on a column a user chose to search.
    QString castText(const QString &column) const { return QStringLiteral("CAST(%1 AS TEXT)").arg(column); }
    // The number a text column holds, 0 where it holds none (NULL, empty or
    // not a plain decimal number), so that a text column can be summed:
    // PostgreSQL has no SUM of text, and a CAST fails on the first bad row.
    QString numberOfText(const QString &column) const;
    // First-N rows, appended to a SELECT.
    QString limit(int n) const { return QStringLiteral(" LIMIT %1").arg(n); }

    // A WITH clause naming the whole numbers from one bound 64-bit value to
    // another (not below the first), ascending, as the table `name` with the
    // column n: PostgreSQL's
    // generate_series, SQLite's recursive CTE. Binds the start, then the end;
    // the statement after it reads `name` like a table.
    QString integerSeries(const QString &name) const;

    // " column LIKE ? ESCAPE '\'" that ignores ASCII case on both backends
    // (SQLite's LIKE already does; PostgreSQL needs ILIKE).
    QString likeNoCase(const QString &column) const;

    // One INSERT that updates the row instead when the key exists, so
    // simultaneous writers never meet a duplicate key. Values bind in the
    // order of columns; updates are "column=expression" texts, where
    // excluded.<column> is the value offered and <table>.<column> the stored one.
    QString upsert(const QString &table, const QStringList &columns, const QStringList &key,
                   const QStringList &updates) const;

    // The dialect of the shared database, set when it opens; find and filter
    // clauses that do not name one are rendered for it.
    static const Dialect &shared();
    static void setShared(const Dialect &d);

    // Document locks, keyed by the server's 64-bit hash of a text bound as the
    // one parameter, so every workstation derives the same key. SQLite has no
    // such lock (its single writer serialises): empty text, always granted.
    QString tryLockSession() const;       // one boolean column
    QString unlockSession() const;
    QString tryLockTransaction() const;   // held until the transaction ends
    // Waits for the lock, held until the transaction ends; keyed by the
    // server's hashtext of the bound text. Empty on SQLite.
    QString lockTransaction() const;

private:
    Backend m_backend;
};
