#pragma once
#include <QString>

class DbConnection;

// The next running number of a register whose numbers are digit texts kept in
// a text column (vehicles, cheques, invoices): the largest numeric value + 1,
// however many digits it has, texts that are not numbers ignored; `first`
// when there is none. Writes nothing, so the caller's save must still refuse a
// number another workstation took in between (the column is unique).
QString NextRunningNumber(DbConnection &c, const QString &table, const QString &column, const QString &first);

// "41" -> "42", "0999" -> "1000", "999999" -> "1000000"; leading zeros dropped.
QString IncrementDigits(const QString &digits);
