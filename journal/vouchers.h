#pragma once
#include <QString>
#include <QStringList>

// The columns a voucher carries, live (收支表) or voided (收支作废).
QStringList VoucherColumns();

// Moves the voucher with this 收支表 ID into 收支作废 and logs "作废记帐凭证"
// under the caption, in one transaction. False when no such voucher is
// live any more (nothing changed); number gets the moved voucher's number.
bool VoidVoucher(qint64 id, const QString &caption, QString *number = nullptr);

enum class RestoreResult { Restored, Gone, NumberTaken };
// Moves the voided voucher with this 收支作废 ID back into 收支表 and logs
// "取消作废凭证", in one transaction; refused while 收支表 holds its number.
RestoreResult RestoreVoucher(qint64 id, const QString &caption, QString *number = nullptr, qint64 *newId = nullptr);

// True when the number is held by a live or a voided voucher.
bool VoucherNumberTaken(const QString &number);
