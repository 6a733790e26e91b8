/*
 * Builds the goods code. composeGoodsCode assembles the text from parts already known.
 * buildGoodsCode supplies those parts from the database: the branches' digit codes from 单位设置, and
 * the batch from a count of the 发货单 rows already present for the same date, origin and
 * destination.
 */
#include "waybill/goodscode.h"
#include "waybill/freight.h"
#include "platform/db/connection.h"

namespace waybill {

namespace {

QString digitCode(DbConnection &db, const QString &branchName)
{
    const RowSet rs = db.query(QStringLiteral("SELECT 数字码 FROM 单位设置 WHERE 单位名称=? ORDER BY ID")
                                   + db.dialect().limit(1),
                               {branchName});
    // An unknown branch gives an empty digit code, which leaves that part of the code blank.
    return rs.rows.isEmpty() ? QString() : rs.rows.first().first().toString().trimmed();
}

} // namespace

QString composeGoodsCode(const QString &originDigits, const QString &destinationDigits, const QDate &date,
                         int batch, double quantity, bool insured, const QString &pickupMode, bool receiptRequired)
{
    // Quantity as a plain number: 12, or 2.5 when fractional.
    QString code = originDigits + destinationDigits + date.toString(QStringLiteral("yyyyMMdd")) + u'-'
                   + QString::number(batch) + u'-' + QString::number(quantity, 'g', 15);
    // Each mark goes in front of what is already there, so with all three marks the code starts
    // &*#. Example: digits 12 and 34, batch 3, quantity 2.5, insured goods and 站到门 give
    // *#1234yyyyMMdd-3-2.5, with the date digits in place of yyyyMMdd.
    if (insured)
        code.prepend(u'#');
    const QString mode = pickupMode.trimmed();
    if (mode == QStringLiteral("站到门") || mode == QStringLiteral("门到门"))
        code.prepend(u'*');
    if (receiptRequired)
        code.prepend(u'&');
    return code;
}

GoodsCode buildGoodsCode(DbConnection &db, const GoodsCodeInput &in)
{
    const QString origin = in.originBranch.trimmed();
    const QString destination = in.deliveringBranch.trimmed();
    GoodsCode g;
    const int earlier = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 发货单 WHERE 托运日期=? AND 收货网点=? "
                                                 "AND 目的网点=?"),
                                  {in.consignmentDate.toString(QStringLiteral("yyyy-MM-dd")), origin, destination})
                            .toInt();
    g.batch = earlier + 1;
    g.code = composeGoodsCode(digitCode(db, origin), digitCode(db, destination), in.consignmentDate, g.batch,
                              in.quantity, toCents(in.insured) > 0, in.pickupMode, in.receiptRequired);
    return g;
}

} // namespace waybill
