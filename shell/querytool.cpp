/*
 * Reads and writes the query tool's field dictionary (万能查询表1), scheme names (方案表) and stored
 * conditions (万能查询2), and turns a scheme's conditions into a bound WHERE clause. A comparison is
 * stored as its caption and mapped back through kComparisons to one of ten fixed operators, so the
 * only stored text placed in SQL is a field name that passes the dictionary, schema and identifier
 * checks. valueRefusal checks values as they are edited, while buildCondition checks every
 * condition again at run time and binds each value by its column's schema type.
 */
#include "shell/querytool.h"
#include "schema/schema.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QLocale>

namespace QueryTool {

const QString kNewScheme = QStringLiteral("<新增查询方案>");
const QString kTitle = QStringLiteral("物流管理系统");
const QString kAnd = QStringLiteral("并且");
const QString kOr = QStringLiteral("或者");

namespace {

// Each caption stands for one fixed operator; LIKE values are escaped and
// wrapped by the pattern.
enum class Op { Eq, Ne, Gt, Ge, Lt, Le, Contains, NotContains, StartsWith, EndsWith };
struct Comparison {
    const char *caption;
    Op op;
    const char *sql;
};
// Order matters: comparisonsFor offers the first six, those with a SQL operator, to datetime and
// float fields; the four with a null operator are built as LIKE patterns in buildCondition.
const Comparison kComparisons[] = {
    {"等于      =", Op::Eq, "="},       {"不等于   <>", Op::Ne, "<>"},   {"大于     >", Op::Gt, ">"},
    {"大于等于 >=", Op::Ge, ">="},      {"小于     <", Op::Lt, "<"},     {"小于等于 <=", Op::Le, "<="},
    {"包含", Op::Contains, nullptr},    {"不包含", Op::NotContains, nullptr},
    {"开始为", Op::StartsWith, nullptr}, {"结尾为", Op::EndsWith, nullptr},
};

// Matches the stored caption exactly, padding spaces included; null for any other text.
const Comparison *findComparison(const QString &caption)
{
    for (const Comparison &c : kComparisons)
        if (caption == QString::fromUtf8(c.caption))
            return &c;
    return nullptr;
}

// The C locale takes "1.5" but not "1,5" whatever the user's locale; *out gets 0 when the text is
// not a number.
bool isNumber(const QString &value, double *out = nullptr)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(value.trimmed(), &ok);
    if (out)
        *out = v;
    return ok;
}

// Only the yyyy-MM-dd form passes; a single-digit month or a time part is refused.
bool isDate(const QString &value)
{
    return QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid();
}

// The column's type in the schema description; false when the table lacks it.
bool schemaColumn(const QString &table, const QString &field, schema::Type *type)
{
    // Read once on first use and kept for the rest of the process.
    static const QList<schema::Table> tables = schema::sharedTables();
    for (const schema::Table &t : tables) {
        if (t.name != table)
            continue;
        for (const schema::Column &c : t.columns)
            if (c.name == field) {
                *type = c.type;
                return true;
            }
    }
    return false;
}

} // namespace

QStringList comparisons()
{
    QStringList out;
    for (const Comparison &c : kComparisons)
        out << QString::fromUtf8(c.caption);
    return out;
}

// Any other type gets an empty list, which makes buildCondition refuse the field and
// updateCondition fall back to an empty comparison.
QStringList comparisonsFor(const QString &type)
{
    const QStringList all = comparisons();
    if (type == QLatin1String("char"))
        return all;
    if (type == QLatin1String("datetime") || type == QLatin1String("float"))
        return all.mid(0, 6);
    return {};
}

QList<Field> dictionary(DbConnection &c, const QString &table)
{
    QList<Field> out;
    for (const auto &r : c.query(QStringLiteral("select 字段名, 类型, 备注 from 万能查询表1 where 表名=? ORDER BY ID"),
                                 {table})
                             .rows)
        out.append({r.value(0).toString().trimmed(), r.value(1).toString().trimmed(), r.value(2).toString().trimmed()});
    return out;
}

QStringList schemes(DbConnection &c, const QString &table)
{
    QStringList out;
    for (const auto &r : c.query(QStringLiteral("select 方案名称 from 方案表 where 表名=? ORDER BY ID"), {table}).rows)
        out << r.value(0).toString().trimmed();
    return out;
}

QList<Condition> conditions(DbConnection &c, const QString &table, const QString &scheme)
{
    QList<Condition> out;
    // Field and connector are trimmed; the comparison and the value are kept as stored.
    for (const auto &r : c.query(QStringLiteral("select ID, 数据项名称, 比较关系, 比较内容, 并或关系 from 万能查询2 "
                                                "where 表名=? and 方案名称=? ORDER BY ID"),
                                 {table, scheme})
                             .rows)
        out.append({r.value(0).toLongLong(), r.value(1).toString().trimmed(), r.value(2).toString(),
                     r.value(3).toString(), r.value(4).toString().trimmed()});
    return out;
}

QString valueRefusal(const QString &type, const QString &value)
{
    // Checks run in order: a date, then a number, where 0 is refused along with non-numbers, then
    // the length limit, then storable text; the first failure's message is returned.
    if (type == QLatin1String("datetime") && !isDate(value))
        return QStringLiteral("请务必输入比较日期！");
    double v = 0;
    if (type == QLatin1String("float") && (!isNumber(value, &v) || v == 0))
        return QStringLiteral("请务必输入比较数字！");
    if (value.size() > kMaxFilterLength)
        return QStringLiteral("比较内容不能超过%1个字符！").arg(kMaxFilterLength);
    if (!isStorableText(value))
        return kInvalidTextMessage;
    return QString();
}

QString invalidMessage(const QString &field)
{
    return QStringLiteral("查询条件<") + field + QStringLiteral(">无效，请删除该条件！");
}

bool buildCondition(DbConnection &c, const QString &table, const QList<Condition> &conds, SqlClause *out,
                    QString *badField)
{
    *out = {};
    // An empty list returns false without setting *badField.
    if (conds.isEmpty())
        return false;
    QHash<QString, QString> types;
    // A field listed twice takes the type of its last dictionary row.
    for (const Field &f : dictionary(c, table))
        types.insert(f.name, f.type);
    const Dialect &d = c.dialect();

    QStringList fragments;
    QList<QVariant> values;
    for (int i = 0; i < conds.size(); ++i) {
        const Condition &k = conds[i];
        const QString field = k.field.trimmed();
        const QString value = k.value.trimmed();
        auto refuse = [&] {
            *badField = field;
            return false;
        };
        schema::Type columnType;
        // The field name goes into the SQL text, so it must be in the dictionary, in the schema
        // table and a safe identifier.
        if (!types.contains(field) || !schemaColumn(table, field, &columnType) || !isSafeIdentifier(field))
            return refuse();
        const QString type = types.value(field);
        const Comparison *cmp = findComparison(k.comparison);
        if (!cmp || !comparisonsFor(type).contains(k.comparison))
            return refuse();
        // Every connector but the last must be 并且 or 或者; the last joins nothing.
        if (i + 1 < conds.size() && k.connector != kAnd && k.connector != kOr)
            return refuse();
        // The value as its column holds it.
        QVariant bound;
        if (type == QLatin1String("datetime") && !isDate(value))
            return refuse();
        if (value.size() > kMaxFilterLength || !isStorableText(value))
            return refuse();
        // Bound by the schema type: for an Int column "12" binds qint64 12 and "12.5" binds the
        // double 12.5; Money always binds a double; Blob columns are refused; others bind the
        // trimmed text, which a float field must still parse as a number.
        if (columnType == schema::Type::Int || columnType == schema::Type::Money) {
            double v = 0;
            if (!isNumber(value, &v))
                return refuse();
            if (columnType == schema::Type::Int && v == qint64(v))
                bound = qint64(v);
            else
                bound = v;
        } else if (columnType == schema::Type::Blob) {
            return refuse();
        } else {
            if (type == QLatin1String("float") && !isNumber(value))
                return refuse();
            bound = value;
        }
        QString sql;
        switch (cmp->op) {
        // LIKE comparisons replace the bound value with an escaped pattern: "ab" becomes "%ab%"
        // for 包含 and 不包含, "ab%" for 开始为 and "%ab" for 结尾为.
        case Op::Contains: sql = d.likeNoCase(field); bound = u'%' + likeEscape(value) + u'%'; break;
        case Op::NotContains:
            sql = QStringLiteral("NOT (") + d.likeNoCase(field) + u')';
            bound = u'%' + likeEscape(value) + u'%';
            break;
        case Op::StartsWith: sql = d.likeNoCase(field); bound = likeEscape(value) + u'%'; break;
        case Op::EndsWith: sql = d.likeNoCase(field); bound = u'%' + likeEscape(value); break;
        // The six fixed operators give "field >= ?" and the like.
        default: sql = field + u' ' + QString::fromUtf8(cmp->sql) + QStringLiteral(" ?"); break;
        }
        fragments << sql;
        values << bound;
    }

    // Maximal runs joined by 或者, each in brackets; runs joined with AND.
    QStringList runs;
    // Connector i joins condition i to i+1: A 或者 B 并且 C 或者 D gives "((A or B) and (C or D))", and
    // a single condition gives "(A)".
    QStringList run{fragments.first()};
    for (int i = 0; i + 1 < conds.size(); ++i) {
        if (conds[i].connector == kOr) {
            run << fragments[i + 1];
            continue;
        }
        runs << (run.size() > 1 ? u'(' + run.join(QStringLiteral(" or ")) + u')' : run.first());
        run = {fragments[i + 1]};
    }
    runs << (run.size() > 1 ? u'(' + run.join(QStringLiteral(" or ")) + u')' : run.first());
    out->text = u'(' + runs.join(QStringLiteral(" and ")) + u')';
    // One value per condition, in condition order.
    out->params = values;
    return true;
}

QString addCondition(DbConnection &c, const QString &table, const QString &scheme, bool newScheme,
                     const Condition &k)
{
    // A scheme another workstation named at the same instant meets the key;
    // the check run again finds it.
    return saveUnderKey(c, [&] {
        // A new name that already exists is refused; an existing scheme gets no second 方案表 row,
        // and the condition is appended to it.
        Transaction tx(c);
        const bool exists =
            c.scalar(QStringLiteral("select count(*) from 方案表 where 表名=? and 方案名称=?"), {table, scheme}).toInt() > 0;
        if (newScheme && exists)
            return QStringLiteral("该查询方案已经存在！");
        if (!exists)
            c.exec(QStringLiteral("insert into 方案表 (表名, 方案名称, sql语句) values (?, ?, ?)"), {table, scheme, QString()});
        c.exec(QStringLiteral("insert into 万能查询2 (表名, 方案名称, 数据项名称, 比较关系, 比较内容, 并或关系, sql语法) "
                              "values (?, ?, ?, ?, ?, ?, ?)"),
               {table, scheme, k.field, k.comparison, k.value, k.connector, QString()});
        tx.commit();
        return QString();
    });
}

// Changes *k in place even when refusing: the comparison falls back, the connector defaults to 并且
// and a non-char value is trimmed, so the caller sees the normalised condition.
QString updateCondition(DbConnection &c, const QString &table, Condition *k)
{
    // Takes the last dictionary row for the field; none gives the invalid-field message.
    QString type;
    for (const Field &f : dictionary(c, table))
        if (f.name == k->field)
            type = f.type;
    if (type.isEmpty())
        return invalidMessage(k->field);
    const QStringList offered = comparisonsFor(type);
    if (!offered.contains(k->comparison))
        k->comparison = offered.value(0);
    if (k->connector != kAnd && k->connector != kOr)
        k->connector = kAnd;
    if (type != QLatin1String("char"))
        k->value = k->value.trimmed();
    const QString refusal = valueRefusal(type, k->value);
    if (!refusal.isEmpty())
        return refusal;
    c.exec(QStringLiteral("update 万能查询2 set 数据项名称=?, 比较关系=?, 比较内容=?, 并或关系=? where ID=?"),
           {k->field, k->comparison, k->value, k->connector, k->id});
    return QString();
}

void deleteCondition(DbConnection &c, qint64 id)
{
    // Deletes by ID alone, whatever the table or scheme.
    c.exec(QStringLiteral("delete from 万能查询2 where ID=?"), {id});
}

void deleteScheme(DbConnection &c, const QString &table, const QString &scheme)
{
    Transaction tx(c);
    // Conditions go first, then the scheme's 方案表 row.
    c.exec(QStringLiteral("delete from 万能查询2 where 表名=? and 方案名称=?"), {table, scheme});
    c.exec(QStringLiteral("delete from 方案表 where 表名=? and 方案名称=?"), {table, scheme});
    tx.commit();
}

} // namespace QueryTool
