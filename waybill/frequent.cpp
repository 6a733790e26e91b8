/*
 * Keeps per-workstation counts of how often each shipper and consignee is used, in two local
 * tables that differ only by name. record() is the single writer: it bumps 频次 in place for a known
 * name, company and address, or else inserts a new row. Both public recorders wrap it in a
 * transaction on DM->ADOACC. The readers list rows by use count, load one row by ID, or list the
 * addresses recorded for a name and company.
 */
#include "waybill/frequent.h"
#include "platform/db/connection.h"
#include "platform/os/sysinfo.h"
#include "shell/DM.h"

namespace waybill {

namespace {

QString tableOf(PartySide side)
{
    return side == PartySide::Shipper ? QStringLiteral("常托运人表") : QStringLiteral("常收货人表");
}

// Never NULL: the key compares by equality, and NULL equals nothing.
QString text(const QString &s)
{
    const QString t = s.trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

void record(DbConnection &db, PartySide side, const Party &p, const QString &now)
{
    // A party without a name would only be an empty choice in the list.
    if (text(p.name).isEmpty())
        return;
    const QString t = tableOf(side);
    // Counted in place, so the count never goes back by a read-modify-write.
    const int changed = db.exec(QStringLiteral("UPDATE %1 SET 电话=?, 手机=?, 时间=?, 频次=COALESCE(频次,0)+1 "
                                               "WHERE 姓名=? AND 单位=? AND 地址=?")
                                    .arg(t),
                                {text(p.phone), text(p.mobile), now, text(p.name), text(p.company), text(p.address)});
    // The UPDATE matched no row with this name, company and address, so the party is new and
    // starts at 频次 1.
    if (changed == 0)
        db.exec(QStringLiteral("INSERT INTO %1 (姓名, 单位, 地址, 电话, 手机, 频次, 时间) VALUES (?, ?, ?, ?, ?, 1, ?)")
                    .arg(t),
                {text(p.name), text(p.company), text(p.address), text(p.phone), text(p.mobile), now});
}

} // namespace

void recordFrequentParty(PartySide side, const Party &party)
{
    DbConnection &db = DM->ADOACC;
    Transaction tx(db);
    record(db, side, party, ServerClock::timestamp());
    tx.commit();
}

void recordFrequentParties(const Party &shipper, const Party &consignee)
{
    DbConnection &db = DM->ADOACC;
    // One timestamp and one transaction for both parties, so both get the same 时间 and are
    // committed together.
    const QString now = ServerClock::timestamp();
    Transaction tx(db);
    record(db, PartySide::Shipper, shipper, now);
    record(db, PartySide::Consignee, consignee, now);
    tx.commit();
}

QList<FrequentItem> frequentPartyItems(PartySide side)
{
    // Ties in 频次 fall back to ID, which keeps the order stable between calls.
    const RowSet rs = DM->ADOACC.query(
        QStringLiteral("SELECT ID, 姓名, 电话, 手机 FROM %1 ORDER BY 频次 DESC, ID").arg(tableOf(side)));
    QList<FrequentItem> items;
    for (const auto &row : rs.rows) {
        const QString mobile = row[3].toString().trimmed();
        const QString contact = mobile.isEmpty() ? row[2].toString().trimmed() : mobile;
        items.append({row[0].toLongLong(), row[1].toString().trimmed() + u',' + contact});
    }
    return items;
}

std::optional<Party> frequentParty(PartySide side, qint64 id)
{
    const RowSet rs = DM->ADOACC.query(
        QStringLiteral("SELECT 姓名, 单位, 地址, 电话, 手机 FROM %1 WHERE ID=?").arg(tableOf(side)), {id});
    if (rs.rows.isEmpty())
        return std::nullopt;
    const auto &r = rs.rows.first();
    return Party{r[0].toString().trimmed(), r[1].toString().trimmed(), r[2].toString().trimmed(),
                 r[3].toString().trimmed(), r[4].toString().trimmed()};
}

QList<FrequentItem> frequentAddresses(PartySide side, const QString &name, const QString &company)
{
    // Name and company go through text(), as record() stored them, so a padded or null input finds
    // the same rows.
    const RowSet rs = DM->ADOACC.query(
        QStringLiteral("SELECT ID, 地址 FROM %1 WHERE 姓名=? AND 单位=? ORDER BY ID").arg(tableOf(side)),
        {text(name), text(company)});
    QList<FrequentItem> items;
    for (const auto &row : rs.rows)
        items.append({row[0].toLongLong(), row[1].toString().trimmed()});
    return items;
}

} // namespace waybill
