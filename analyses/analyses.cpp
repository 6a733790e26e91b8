/*
 * Shared helpers: the analyses' database and the trimmed-name expression.
 */
#include "analyses/analyses.h"
#include "shell/DM.h"

DbConnection &AnalysisDb() { return DM->ADOAccess; }

QString TrimmedName(const QString &column) { return QStringLiteral("TRIM(COALESCE(%1,''))").arg(column); }
