#pragma once
#include <QList>
#include <QString>

#include <optional>

// The workstation's frequent shippers (常托运人表) and consignees (常收货人表) in
// its local file (DM->ADOACC), offered most used first in the entry form.
namespace waybill {

enum class PartySide { Shipper, Consignee };

struct Party {
    QString name;    // 姓名: Edit5 / Edit13
    QString company; // 单位: Edit7 / Edit15
    QString address; // 地址: Edit8 / Edit16
    QString phone;   // 电话: Edit11 / Edit19
    QString mobile;  // 手机: Edit6 / Edit14
};

// Counts one use of both parties: a known person, company and address gets its
// phone, mobile and time of use refreshed and 频次 + 1; a new one starts at 1.
// Call it after the waybill's commit, so a refused save counts nothing.
void recordFrequentParties(const Party &shipper, const Party &consignee);
void recordFrequentParty(PartySide side, const Party &party);

struct FrequentItem {
    qint64 id = 0; // the row's ID, the drop-down item's key
    QString text;  // "姓名,手机", or "姓名,电话" when there is no mobile
};
// Every recorded party, most used first.
QList<FrequentItem> frequentPartyItems(PartySide side);
// The party of a drop-down key; none for an unknown key (free typing).
std::optional<Party> frequentParty(PartySide side, qint64 id);
// The addresses recorded for one person and company (text = the address).
QList<FrequentItem> frequentAddresses(PartySide side, const QString &name, const QString &company);

} // namespace waybill
