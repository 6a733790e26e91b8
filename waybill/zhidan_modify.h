#pragma once
#include <QString>

class DbConnection;
class TF_zhidan;

// The stored-waybill commands of the entry form, and the guards they share
// with the waybill list.

// Why the waybill may not be modified, as the clerk is told; empty when it
// may. A modify resets quantities, receipt and audit marks and the ledgers,
// so it is allowed only in the origin stock with no money settled.
QString ModifyRefusal(DbConnection &db, const QString &number);

// Sets or clears the audit mark with the user and today; false when the
// waybill is gone.
bool SetAudit(DbConnection &db, const QString &number, bool audited);
// The same with its log row, in one transaction.
bool AuditLogged(DbConnection &db, const QString &number, bool audited, const QString &caption);

// Connects the form's 修改, the two audits and 货运单套打 to the commands
// below and enables 货运单套打; the others follow the form's mode.
void WireStoredWaybillCommands(TF_zhidan *f);

// "修改": question, checks, then the waybill, its goods lines, its origin
// stock row and cargo record in one transaction; closes the form. False when
// declined, refused or failed (shown). With goods staged, on a trip or
// delivered, the stock row keeps its pieces and money, and a change of the
// pieces or of that money is refused. The claim (本单赔款 and its ledger) is
// kept as stored and shown so; a new 佣金 sets 佣金余额 to it while none of
// the rebate is paid, and is refused once some is.
bool ModifyWaybill(TF_zhidan *f);
// "入库": the origin stock row of the stored waybill. A new waybill not yet
// saved from this form is offered the save, which then writes the stock row
// in its own transaction.
bool StockIn(TF_zhidan *f);
// The origin stock row of a stored waybill, from its stored values, inside
// the caller's transaction; the waybill row is taken first, so two
// workstations never both write one. Refused when the waybill has a stock
// row, a staging row or a loading line, or has left the origin stock. The
// refusal, or empty when written.
QString StockInStored(DbConnection &db, const QString &number);
// "入库成功！"
void SayStockedIn(TF_zhidan *f);
// "确认审核(单笔)" / "取消审核(单笔)" from the form; closes it.
bool AuditFromForm(TF_zhidan *f, bool audited);
// "货运单套打".
void PrintFormTemplate(TF_zhidan *f);
