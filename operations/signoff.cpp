/*
 * Builds the SET clause and its parameters, then in one transaction takes the waybill and then its
 * 到货单 stock rows, checks the sign-off flag, the state, the stock and any parts still on the way,
 * writes the waybill, deletes the stock, writes the cargo record and one event, runs logRow and
 * commits. Every refusal returns before tx.commit(), so a refused sign-off commits nothing.
 */
#include "operations/signoff.h"
#include "platform/db/connection.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"

namespace signoff {

QString alreadySignedText() { return QStringLiteral("该运单已经签收，不能再次签收！"); }
QString notInStockText() { return QStringLiteral("该运单已不在目的仓，不能签收！"); }
QString partsOnTheWayText() { return QStringLiteral("该运单还有货物未到达，不能签收！"); }

Outcome confirm(DbConnection &db, const Input &in, const std::function<void()> &logRow)
{
    const QString waybill = in.waybill.trimmed();
    const QString signer = in.signer.trimmed();
    const QString picked = QStringLiteral("已经提货");
    const QString now = ServerClock::timestamp();

    // sets and params stay in step: each "=?" takes the next value, and literals such as 签收标志='1'
    // take none. For a sign-off with only 提货费 changed, nine "=?" plus the WHERE make ten values.
    QStringList sets{QStringLiteral("回单签收人=?"), QStringLiteral("签收人证件号=?"), QStringLiteral("签收操作员=?"),
                     QStringLiteral("单据状态=?"), QStringLiteral("签收标志='1'")};
    QVariantList params{signer, in.idNumber.trimmed(), in.operatorName.trimmed(), picked};
    // A fee left unset adds neither a column nor a value, so the stored fee is not written.
    for (const auto &[column, fee] : {std::pair{"提货费", in.pickupFee}, std::pair{"送货费", in.deliveryFee},
                                      std::pair{"中转费", in.transferFee}})
        if (fee) {
            sets << QString::fromUtf8(column) + QStringLiteral("=?");
            params << *fee;
        }
    if (in.receipt) {
        sets << QStringLiteral("回单单号=?") << QStringLiteral("回单备注=?") << QStringLiteral("回单日期=?")
             << QStringLiteral("已回单=?");
        // 已回单 is written as 1 or 0.
        params << in.number.trimmed() << in.remark.trimmed() << in.date.trimmed() << (in.returned ? 1 : 0);
    } else {
        sets << QStringLiteral("签收单号=?") << QStringLiteral("签收备注=?") << QStringLiteral("签收日期=?")
             << QStringLiteral("送货人=?") << QStringLiteral("已提货='1'");
        params << in.number.trimmed() << in.remark.trimmed() << in.date.trimmed() << in.deliverer.trimmed();
    }
    // The waybill goes last because its placeholder is in the WHERE, after every SET column.
    params << waybill;

    const QString arrived = QStringLiteral("到货单");
    Transaction tx(db);
    // The waybill row first, then its stock rows (the lock order of every
    // command): an onward loading of its stock has finished and is seen
    // here, or waits for this sign-off.
    db.takeRows(QStringLiteral("发货单"), QStringLiteral("运单号=?"), {waybill});
    // The flag is tested before the state, so a signed waybill reports AlreadySigned whatever its
    // state; a missing waybill row reports NotInStock.
    const RowSet w = db.query(QStringLiteral("SELECT 签收标志, 单据状态 FROM 发货单 WHERE 运单号=?"), {waybill});
    if (!w.rows.isEmpty() && w.rows[0][0].toString().trimmed() == QLatin1String("1"))
        return Outcome::AlreadySigned;
    if (w.rows.isEmpty() || w.rows[0][1].toString().trimmed() != QStringLiteral("在目的仓"))
        return Outcome::NotInStock;
    // held is the number of this waybill's 到货单 stock rows now taken; the delete below must remove
    // exactly that many.
    const int held = db.takeRows(QStringLiteral("库存表"), QStringLiteral("运单号=? AND 单据类型=?"), {waybill, arrived});
    if (held == 0)
        return Outcome::NotInStock;
    // The goods are signed off whole: a part still at the origin, being
    // loaded, or on a trip that has not arrived could never be signed off
    // once the waybill is.
    const QVariantList parts{waybill, arrived, waybill, waybill, QStringLiteral("到终点")};
    // COALESCE makes a loading line whose order row is missing count as not arrived.
    if (db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM 库存表 WHERE 运单号=? AND 单据类型<>?)"
                                 " + (SELECT COUNT(*) FROM 临时_库存表 WHERE 运单号=?)"
                                 " + (SELECT COUNT(*) FROM 配载清单 l LEFT JOIN 委托单 o ON o.委托单号=l.委托单号"
                                 " WHERE l.运单号=? AND COALESCE(TRIM(o.单据状态),'')<>?)"),
                  parts)
            .toInt()
        > 0)
        return Outcome::PartsOnTheWay;
    // A NULL flag counts as unsigned; any count other than one row updated is reported as
    // AlreadySigned.
    if (db.exec(QStringLiteral("UPDATE 发货单 SET %1 WHERE 运单号=? AND COALESCE(签收标志,'0')<>'1'")
                    .arg(sets.join(QStringLiteral(", "))),
                params)
        != 1)
        return Outcome::AlreadySigned;
    // Only what arrived here leaves, every row of it that was taken above.
    if (db.exec(QStringLiteral("DELETE FROM 库存表 WHERE 运单号=? AND 单据类型=?"), {waybill, arrived}) != held)
        return Outcome::NotInStock;
    // 签收时间 takes the first 16 characters of the server timestamp and the event's 日期 the first 10.
    db.exec(QStringLiteral("UPDATE 货物信息 SET 签收日期=?, 状态=?, 签收时间=?, 签收人=?, 签收结果=? WHERE 运单号=?"),
            {in.date.trimmed(), picked, now.left(16), signer, QStringLiteral("已经取货 签收人：") + signer, waybill});
    Procedures::call(db, QStringLiteral("P_insert_货物流程"),
                     {{QStringLiteral("货物编号"), in.goodsCode.trimmed()},
                      {QStringLiteral("状态"), picked},
                      {QStringLiteral("日期"), now.left(10)},
                      {QStringLiteral("时间"), now},
                      {QStringLiteral("流程"), QStringLiteral("已经提货 签收人：") + signer},
                      {QStringLiteral("运单号"), waybill},
                      {QStringLiteral("操作员"), in.userName.trimmed()}});
    if (logRow)
        logRow();
    tx.commit();
    return Outcome::Done;
}

} // namespace signoff
