/*
 * Turns the shorthand column specs into Table descriptions, gathers the per-area lists into the
 * shared and local sets, and renders each table as CREATE TABLE, CREATE UNIQUE INDEX and CREATE
 * INDEX statements for a Dialect. createTables runs them inside one Transaction. For each table it
 * creates the table, then adds any columns the live table lacks, then creates the indexes. The
 * cleared, kept and keeping builders return changed copies, and clearedTables picks shared tables
 * by their clearing group.
 */
#include "schema/schema.h"

namespace schema {

Table table(const QString &name, const QStringList &columns, const QList<QStringList> &uniques,
            const QList<QStringList> &indexes)
{
    Table t;
    t.name = name;
    for (const QString &text : columns) {
        Column c;
        QString s = text;
        // The default is split off before the type. For example, "作废标识:int=0" gives the default
        // "0" and leaves "作废标识:int" to parse. A literal such as "'0'" in "发车标志='0'" keeps its
        // quotes and goes into the SQL as written.
        int eq = s.indexOf(u'=');
        if (eq >= 0) {
            c.defaultValue = s.mid(eq + 1);
            s = s.left(eq);
        }
        int colon = s.indexOf(u':');
        if (colon >= 0) {
            const QString type = s.mid(colon + 1);
            s = s.left(colon);
            // A type word not matched here leaves the column Text, while the suffix is still cut
            // from the name.
            if (type == QLatin1String("int"))
                c.type = Type::Int;
            else if (type == QLatin1String("money"))
                c.type = Type::Money;
            else if (type == QLatin1String("blob"))
                c.type = Type::Blob;
        }
        c.name = s;
        t.columns << c;
    }
    t.uniques = uniques;
    t.indexes = indexes;
    return t;
}

Table Table::cleared(const QString &group, const QString &counterName) const
{
    // Each builder works on a copy, so calls can be chained on the temporary that table() returns.
    Table t = *this;
    t.clearing = group;
    t.counter = counterName;
    return t;
}

Table Table::kept() const
{
    Table t = *this;
    t.clearing = keptGroup();
    return t;
}

Table Table::keeping(const QString &condition) const
{
    Table t = *this;
    t.clearingKeeps = condition;
    return t;
}

QStringList clearingGroups()
{
    // The order of this list is the order the clearing dialog offers and clears the groups.
    return {"业务数据", "车辆数据", "员工数据", "行政数据", "客户数据", "单据数据", "资料数据", "系统数据"};
}

QString keptGroup()
{
    return QStringLiteral("kept");
}

QList<Table> clearedTables(const QString &group)
{
    QList<Table> out;
    // sharedTables() rebuilds every area list on each call. The result keeps schema order.
    for (const Table &t : sharedTables())
        if (t.clearing == group)
            out << t;
    return out;
}

QList<Table> sharedTables()
{
    QList<Table> all = shellTables() + systemTables() + waybillTables() + orderTables() + fleetTables() +
        customerTables() + journalTables();
    all += complaintTables();
    all += priceTables();
    return all;
}

QList<Table> localTables()
{
    return waybillLocalTables() + orderLocalTables() + operationsLocalTables() + fleetLocalTables() +
        settlementLocalTables();
}

static QString typeName(Type t, const Dialect &d)
{
    switch (t) {
    case Type::Int: return d.intType();
    case Type::Money: return d.moneyType();
    case Type::Blob: return d.blobType();
    case Type::Text: break;
    }
    return d.textType();
}

QStringList createStatements(const Table &t, const Dialect &d)
{
    // The dialect's identity column comes first, so no table lists ID among its own columns.
    QStringList cols{d.identityColumn()};
    for (const Column &c : t.columns) {
        QString def = c.name + u' ' + typeName(c.type, d);
        if (!c.defaultValue.isEmpty())
            def += QStringLiteral(" DEFAULT ") + c.defaultValue;
        cols << def;
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
    // One counter numbers both unique and plain indexes. A table with one key and two indexes gets
    // ux_T_1, ix_T_2 and ix_T_3. Adding a key earlier in the lists changes the names of the
    // indexes after it.
    int n = 0;
    for (const QStringList &u : t.uniques)
        out << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_%1_%2 ON %1 (%3)")
                   .arg(t.name).arg(++n).arg(u.join(u','));
    // The index column list is taken by value, so takeLast leaves the Table untouched. For
    // {"a","WHERE b=1"} the statement ends "ON T (a) WHERE b=1".
    for (QStringList i : t.indexes) {
        QString only;
        if (!i.isEmpty() && i.last().startsWith(QLatin1String("WHERE ")))
            only = u' ' + i.takeLast();
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2 ON %1 (%3)%4")
                   .arg(t.name).arg(++n).arg(i.join(u','), only);
    }
    return out;
}

static QStringList addColumnStatements(const Table &t, const QStringList &existing, const Dialect &d)
{
    QStringList out;
    for (const Column &c : t.columns) {
        // A column is skipped when the live table reports it in any letter case.
        if (existing.contains(c.name, Qt::CaseInsensitive))
            continue;
        QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, c.name, typeName(c.type, d));
        if (!c.defaultValue.isEmpty())
            sql += QStringLiteral(" DEFAULT ") + c.defaultValue;
        out << sql;
    }
    return out;
}

void createTables(DbConnection &c, const QList<Table> &tables, QString *doing)
{
    auto say = [doing](const QString &what) {
        if (doing)
            *doing = what;
    };
    // "CREATE UNIQUE INDEX IF NOT EXISTS ux_T_1 ON T (a,b)" → "creating UNIQUE INDEX ux_T_1 ON T (a,b)"
    auto creating = [](QString sql) {
        return QStringLiteral("creating ") + sql.remove(QLatin1String("CREATE ")).remove(QLatin1String("IF NOT EXISTS "));
    };
    Transaction tx(c);
    for (const Table &t : tables) {
        const QStringList create = createStatements(t, c.dialect());
        say(QStringLiteral("creating TABLE %1").arg(t.name));
        // The first statement is always the CREATE TABLE; the rest are the indexes.
        c.exec(create.first());
        // A table from an older version lacks the columns added since; they
        // come before the indexes, which may name them.
        const QStringList existing = c.query(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(t.name)).columns;
        for (const QString &sql : addColumnStatements(t, existing, c.dialect())) {
            say(QStringLiteral("bringing TABLE %1 up to date: %2").arg(t.name, sql));
            c.exec(sql);
        }
        for (int i = 1; i < create.size(); ++i) {
            say(creating(create[i]));
            c.exec(create[i]);
        }
    }
    say(QStringLiteral("committing the tables"));
    // The commit comes only after every table, column and index of the list has run.
    tx.commit();
}

QString ledgerFlag(const QString &column)
{
    // For column X this gives COALESCE(NULLIF(TRIM(X),''),'未核销'). A value of "  " trims to empty
    // and reads as 未核销.
    return QStringLiteral("COALESCE(NULLIF(TRIM(%1),''),'未核销')").arg(column);
}

} // namespace schema
