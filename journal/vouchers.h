#pragma once
#include <QString>
#include <QStringList>

// The columns a voucher carries, live (收支表) or voided (收支作废).
QStringList VoucherColumns();

// What the journal says when a voucher's number is already there.
inline QString VoucherNumberExistsMessage() { return QStringLiteral("该凭证编号已经存在！"); }

// The outcome of moving a voucher between 收支表 and 收支作废: Gone when the
// row is not there any more, NumberTaken while the other table holds its
// number; nothing changed in either case.
enum class VoucherMove { Moved, Gone, NumberTaken };

// Moves the voucher with this 收支表 ID into 收支作废 and logs "作废记帐凭证"
// under the caption, in one transaction; number gets the moved voucher's number.
VoucherMove VoidVoucher(qint64 id, const QString &caption, QString *number = nullptr);

// Moves the voided voucher with this 收支作废 ID back into 收支表 and logs
// "取消作废凭证", in one transaction.
VoucherMove RestoreVoucher(qint64 id, const QString &caption, QString *number = nullptr, qint64 *newId = nullptr);

// True when the number is held by a live or a voided voucher.
bool VoucherNumberTaken(const QString &number);
