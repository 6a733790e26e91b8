#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class Dialect;

// A piece of a WHERE clause: SQL text with ? placeholders and the values for
// them. Column names in the text are fixed identifiers from code, never input.
struct SqlClause {
    QString text;
    QVariantList params;
    bool isEmpty() const { return text.isEmpty(); }
};

// The value with \, % and _ escaped for a LIKE ... ESCAPE '\' pattern.
QString likeEscape(const QString &value);
// The longest text a find or filter field takes.
constexpr int kMaxFilterLength = 100;

// "column LIKE ? ESCAPE '\'" matching the value anywhere, without regard to
// ASCII case, for the shared database (or the dialect given); empty value: no
// clause. A value over kMaxFilterLength characters or holding a character no
// database stores is refused with DbError.
SqlClause likeContains(const QString &column, const QString &value);
SqlClause likeContains(const Dialect &dialect, const QString &column, const QString &value);
// The same on a number column read as text (CAST to TEXT), for a column a user
// chose to search.
SqlClause likeContainsAsText(const QString &column, const QString &value);
// Matching rows whose column starts with the value.
SqlClause likePrefix(const QString &column, const QString &value);

// The branch filter of a list: the column equal to the chosen branch code, or,
// with sub-branches, starting with it. An empty code matches nothing, so a
// missing scope never widens to every branch.
SqlClause BranchScopeClause(const QString &column, const QString &code, bool withSubBranches);

// Conditions joined with AND. Empty clauses add nothing.
class SqlWhere {
public:
    SqlWhere &add(const QString &condition, const QVariantList &params = {});
    SqlWhere &add(const SqlClause &clause);
    SqlWhere &contains(const QString &column, const QString &value);
    SqlWhere &equals(const QString &column, const QVariant &value);
    bool isEmpty() const { return m_parts.isEmpty(); }
    // " where a and b", or empty.
    QString text() const;
    QVariantList params() const { return m_params; }

private:
    QStringList m_parts;
    QVariantList m_params;
};

// Throws DbError unless name is a plain identifier.
void requireIdentifier(const QString &name);
