/*
 * Keeps a process-wide table of C++ procedure bodies keyed by lower-cased name, with parameter
 * names stored without '@'. Procedures::call checks a name and its passed parameters against that
 * table, then runs the body inside a Transaction. StoredProc gathers a name and parameters and
 * hands them to call.
 */
#include "platform/db/storedproc.h"

namespace {
struct Def {
    QStringList params;
    ProcBody body;
};
QHash<QString, Def> &registry()
{
    static QHash<QString, Def> r;
    return r;
}
QString bare(const QString &name)
{
    return name.startsWith(u'@') ? name.mid(1) : name;
}
}

namespace Procedures {

void add(const QString &name, const QStringList &params, ProcBody body)
{
    QStringList names;
    for (const QString &p : params)
        names << bare(p);
    // Adding a name again, in any letter case, replaces its earlier definition.
    registry().insert(name.toLower(), {names, std::move(body)});
}

bool exists(const QString &name) { return registry().contains(name.toLower()); }

QStringList parameters(const QString &name) { return registry().value(name.toLower()).params; }

RowSet call(DbConnection &conn, const QString &name, const ProcParams &params)
{
    auto it = registry().constFind(name.toLower());
    if (it == registry().constEnd())
        throw DbError(QStringLiteral("找不到存储过程 '%1'").arg(name));
    // Parameters the body declares but the caller leaves out pass this check; paramText reads them
    // as empty text.
    for (auto p = params.constBegin(); p != params.constEnd(); ++p)
        if (!it->params.contains(p.key()))
            throw DbError(QStringLiteral("存储过程 %1 没有参数 @%2").arg(name, p.key()));
    Transaction tx(conn);
    RowSet rs = it->body(conn, params);
    // Commit is reached only when the body returns without throwing.
    tx.commit();
    return rs;
}

} // namespace Procedures

StoredProc::StoredProc(DbConnection *conn, QObject *parent) : DataSet(conn, parent) {}

void StoredProc::setProcName(const QString &name)
{
    m_name = name;
    m_params.clear();
}

void StoredProc::setParam(const QString &name, const QVariant &value)
{
    // "@Code" and "Code" set the same entry, matching the bare names add() stores.
    m_params.insert(bare(name), value);
}

void StoredProc::execProc()
{
    if (!connection())
        throw DbError(QStringLiteral("存储过程没有连接"));
    Procedures::call(*connection(), m_name, m_params);
}

void StoredProc::openProc()
{
    if (!connection())
        throw DbError(QStringLiteral("存储过程没有连接"));
    setRows(Procedures::call(*connection(), m_name, m_params));
}

QString paramText(const ProcParams &params, const QString &name)
{
    const QString v = params.value(name).toString();
    return v.isNull() ? QStringLiteral("") : v;
}
