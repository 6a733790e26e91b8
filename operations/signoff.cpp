#include "operations/signoff.h"
#include "platform/db/connection.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"

namespace signoff {

QString alreadySignedText() { return QStringLiteral("该运单已经签收，不能再次签收！"); }

Outcome confirm(DbConnection &db, const Input &in, const std::function<void()> &logRow)
{
    const QString waybill = in.waybill.trimmed();
    const QString signer = in.signer.trimmed();
    const QString picked = QStringLiteral("已经提货");
    const QString now = ServerClock::timestamp();

    QStringList sets{QStringLiteral("回单签收人=?"), QStringLiteral("签收人证件号=?"), QStringLiteral("签收操作员=?"),
                     QStringLiteral("提货费=?"), QStringLiteral("送货费=?"), QStringLiteral("中转费=?"),
                     QStringLiteral("单据状态=?"), QStringLiteral("签收标志='1'")};
    QVariantList params{signer, in.idNumber.trimmed(), in.operatorName.trimmed(), in.pickupFee, in.deliveryFee,
                        in.transferFee, picked};
    if (in.receipt) {
        sets << QStringLiteral("回单单号=?") << QStringLiteral("回单备注=?") << QStringLiteral("回单日期=?")
             << QStringLiteral("已回单=?");
        params << in.number.trimmed() << in.remark.trimmed() << in.date.trimmed() << (in.returned ? 1 : 0);
    } else {
        sets << QStringLiteral("签收单号=?") << QStringLiteral("签收备注=?") << QStringLiteral("签收日期=?")
             << QStringLiteral("送货人=?") << QStringLiteral("已提货='1'");
        params << in.number.trimmed() << in.remark.trimmed() << in.date.trimmed() << in.deliverer.trimmed();
    }
    params << waybill;

    Transaction tx(db);
    // Another workstation may have signed it since this dialog opened.
    if (db.exec(QStringLiteral("UPDATE 发货单 SET %1 WHERE 运单号=? AND COALESCE(签收标志,'0')<>'1'")
                    .arg(sets.join(QStringLiteral(", "))),
                params)
        != 1)
        return Outcome::AlreadySigned;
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
    // Only what arrived here leaves: an unshipped remainder at the origin
    // ("发货单") is still to be loaded.
    db.exec(QStringLiteral("DELETE FROM 库存表 WHERE 运单号=? AND 单据类型=?"), {waybill, QStringLiteral("到货单")});
    if (logRow)
        logRow();
    tx.commit();
    return Outcome::Done;
}

} // namespace signoff
