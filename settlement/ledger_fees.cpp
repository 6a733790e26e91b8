#include "settlement/ledger.h"
#include "shell/U_report.h"
#include "platform/db/connection.h"

namespace ledger {

Result adjustBranchFees(DbConnection &db, const QString &number, const BranchFees &fees, const LogText &log)
{
    const QString key = number.trimmed();
    const QString m = QStringLiteral("CAST(? AS %1)").arg(db.dialect().moneyType());
    // The amounts follow the fees and both ledgers start again; only while
    // neither has been settled, as read by the server at this moment.
    const QString sql = QStringLiteral("UPDATE 网点往来帐 SET 应收提付款=%1, 应收货款=%1, 应付派送费=%1, 网点代付运费=%1, "
                                       "应收款=%1+%1, 应付款=%1+%1, 已收款=0, 已付款=0, 应收余额=%1+%1, 应付余额=%1+%1 "
                                       "WHERE 委托单号=? AND %2=? AND %3=?")
                            .arg(m, flagSql(QStringLiteral("收款核销")), flagSql(QStringLiteral("付款核销")));
    const double r = fees.onDelivery, g = fees.goods, d = fees.delivery, a = fees.advanced;
    Transaction tx(db);
    const int n = db.exec(sql, {r, g, d, a, g, r, a, d, g, r, a, d, key, unsettled(), unsettled()});
    if (n == 0) {
        const Row now = read(db, Ledger::BranchReceipt, key);
        return {now.found ? Outcome::AlreadySettled : Outcome::Gone, now};
    }
    WriteLogRow(db, log.number, log.remark, log.verb, log.caption);
    tx.commit();
    return {Outcome::Done, read(db, Ledger::BranchReceipt, key)};
}

} // namespace ledger
