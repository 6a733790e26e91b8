/*
 * Builds pieces of a SQL WHERE clause as text with ? placeholders and a list of values to bind to
 * them. Each column name is checked with requireIdentifier before it goes into the text, and each
 * value is bound as a parameter. For LIKE matches, the value is escaped first. SqlWhere gathers
 * clauses and their values in step and joins them with "and".
 */
#include "platform/ui/sqlfilter.h"
#include "platform/db/connection.h"

namespace {
const QString kLike = QStringLiteral(" LIKE ? ESCAPE '\\'");
}

void requireIdentifier(const QString &name)
{
    if (!isSafeIdentifier(name))
        throw DbError(QStringLiteral("无效的字段名: %1").arg(name));
}

// Puts a backslash before each \, % and _ so that they match literally, for example "5%_a" becomes
// "5\%\_a".
QString likeEscape(const QString &value)
{
    QString out;
    out.reserve(value.size() + 4);
    for (QChar c : value) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

SqlClause likeContains(const QString &column, const QString &value)
{
    return likeContains(Dialect::shared(), column, value);
}

SqlClause likeContains(const Dialect &dialect, const QString &column, const QString &value)
{
    requireIdentifier(column);
    if (value.isEmpty())
        return {};
    if (value.size() > kMaxFilterLength)
        throw DbError::refusal(QStringLiteral("查询内容不能超过%1个字符！").arg(kMaxFilterLength));
    if (!isStorableText(value))
        throw DbError::refusal(kInvalidTextMessage);
    // The pattern is the escaped value with % on each side. The dialect writes the
    // case-insensitive condition for the column.
    return {dialect.likeNoCase(column), {QStringLiteral("%") + likeEscape(value) + u'%'}};
}

SqlClause likeContainsAsText(const QString &column, const QString &value)
{
    SqlClause c = likeContains(column, value);
    // Keeps the condition after the first column.size() characters and puts the dialect's text
    // cast of the column in front of it.
    if (!c.isEmpty())
        c.text = Dialect::shared().castText(column) + c.text.mid(column.size());
    return c;
}

SqlClause likePrefix(const QString &column, const QString &value)
{
    requireIdentifier(column);
    if (value.isEmpty())
        return {};
    return {column + kLike, {likeEscape(value) + u'%'}};
}

SqlClause BranchScopeClause(const QString &column, const QString &code, bool withSubBranches)
{
    requireIdentifier(column);
    const QString c = code.trimmed();
    // "1=0" is never true, so an empty or blank code matches no rows.
    if (c.isEmpty())
        return {QStringLiteral("1=0"), {}};
    // A prefix match. Code "01" matches "01" and "0102".
    if (withSubBranches)
        return {column + kLike, {likeEscape(c) + u'%'}};
    return {column + QStringLiteral("=?"), {c}};
}

SqlWhere &SqlWhere::add(const QString &condition, const QVariantList &params)
{
    if (condition.isEmpty())
        return *this;
    // Parts and values are appended together, so the values stay in the order of their
    // placeholders.
    m_parts << condition;
    m_params << params;
    return *this;
}

SqlWhere &SqlWhere::add(const SqlClause &clause) { return add(clause.text, clause.params); }

SqlWhere &SqlWhere::contains(const QString &column, const QString &value)
{
    return add(likeContains(column, value));
}

SqlWhere &SqlWhere::equals(const QString &column, const QVariant &value)
{
    requireIdentifier(column);
    return add(column + QStringLiteral("=?"), {value});
}

QString SqlWhere::text() const
{
    if (m_parts.isEmpty())
        return QString();
    return QStringLiteral(" where ") + m_parts.join(QStringLiteral(" and "));
}
