#pragma once
#include "platform/db/dataset.h"

#include <QHash>
#include <functional>

// Stored procedures are ours: a body in C++ that runs inside one transaction
// on whichever backend is connected, called by name with named parameters.
using ProcParams = QHash<QString, QVariant>; // names without the leading '@'
using ProcBody = std::function<RowSet(DbConnection &, const ProcParams &)>;

namespace Procedures {
void add(const QString &name, const QStringList &params, ProcBody body);
bool exists(const QString &name);
QStringList parameters(const QString &name);
// Runs the body in a transaction; unknown names and parameters are errors.
RowSet call(DbConnection &conn, const QString &name, const ProcParams &params);
}

// A parameter as text; an unset one is the empty text rather than NULL.
QString paramText(const ProcParams &params, const QString &name);

class StoredProc : public DataSet {
    Q_OBJECT
public:
    explicit StoredProc(DbConnection *conn = nullptr, QObject *parent = nullptr);
    void setProcName(const QString &name);   // clears the parameters
    QString procName() const { return m_name; }
    void setParam(const QString &name, const QVariant &value);
    void execProc();   // runs it, discards rows
    void openProc();   // runs it, keeps its rows as this dataset's snapshot
private:
    QString m_name;
    ProcParams m_params;
};
