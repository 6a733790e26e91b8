#pragma once

class DbConnection;

#include <QString>

// The shared database the analyses read.
DbConnection &AnalysisDb();

// A name column as the analyses group and compare it: trimmed, no name as an
// empty text, so "张三 " and "张三" are one row. The column is a constant.
QString TrimmedName(const QString &column);
