#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

class DbConnection;

// The label rows of the workstation's file (正单标签): one row per label of
// the print in progress, numbered 1..n in ID.
namespace labels {

// The columns every label carries besides its number, in the table's order.
QStringList columns();

// Empties the table and writes n rows with the values (keyed by column, each
// trimmed), in one transaction; n <= 0 leaves it empty.
void fill(DbConnection &local, const QVariantMap &values, int n);
void clear(DbConnection &local);

} // namespace labels
