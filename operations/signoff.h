#pragma once
#include <QString>
#include <functional>
#include <optional>

class DbConnection;

// Pick-up sign-off and delivery receipt: the waybill's sign-off columns (and
// the fees the user changed; no total or balance follows them), its
// cargo record, one cargo event and the removal of its destination stock, in
// one transaction. The server's rows decide, taken first (the waybill, then
// its stock rows): a waybill is signed off once however many workstations
// confirm, only while it is "在目的仓" with its destination stock there, and
// only when none of its parts is still at the origin or on the way.
namespace signoff {

struct Input {
    bool receipt = false;     // 送货回单 rather than 提货签收
    QString waybill;          // 运单号
    QString goodsCode;        // 货物编号 (Edit11)
    QString number;           // 签收单号 / 回单单号 (Edit25)
    QString signer;           // Edit15
    QString idNumber;         // 签收人证件号 (Edit19)
    QString remark;           // 签收备注 / 回单备注 (Edit24)
    QString date;             // 签收日期 / 回单日期 (Edit16)
    QString operatorName;     // 签收操作员
    QString deliverer;        // 送货人, sign-off only
    // The fees the user changed; one left unset keeps the stored value,
    // whatever another workstation wrote meanwhile.
    std::optional<double> pickupFee;   // 提货费
    std::optional<double> deliveryFee; // 送货费
    std::optional<double> transferFee; // 中转费
    bool returned = false;    // 已回单, receipt only
    QString userName;         // the event's operator
};

enum class Outcome {
    Done,
    AlreadySigned, // the stored flag is "1" already: nothing written
    NotInStock,    // no longer "在目的仓", or its destination stock went
    PartsOnTheWay  // a part still at the origin, staged or on a trip not arrived
};

// logRow runs inside the transaction, after the writes.
Outcome confirm(DbConnection &db, const Input &in, const std::function<void()> &logRow = {});

QString alreadySignedText(); // "该运单已经签收，不能再次签收！"
QString notInStockText();    // "该运单已不在目的仓，不能签收！"
QString partsOnTheWayText(); // "该运单还有货物未到达，不能签收！"

} // namespace signoff
