#include "waybill/waybill_void.h"
#include "schema/schema.h"
#include "platform/db/connection.h"

#include <QSet>
#include <QStringList>

namespace waybill {

namespace {

const QString kVoidTable = QStringLiteral("发货单作废表");

// The copy's columns, from the one table description; the texts from 收货网点
// to 发货传真 and the delivering branch pair are stored trimmed.
QString copyStatement()
{
    static const QSet<QString> trimmed = {
        QStringLiteral("收货网点"), QStringLiteral("线路"), QStringLiteral("目的站"), QStringLiteral("目的网点"),
        QStringLiteral("提送网点"), QStringLiteral("托运方式"), QStringLiteral("发货人"), QStringLiteral("发货手机"),
        QStringLiteral("发货单位"), QStringLiteral("发货地址"), QStringLiteral("发货邮编"), QStringLiteral("发货传真"),
        QStringLiteral("Filiale2"), QStringLiteral("Filiale2N")};
    QStringList names, sources;
    for (const schema::Table &t : schema::waybillTables()) {
        if (t.name != kVoidTable)
            continue;
        for (const schema::Column &c : t.columns) {
            names << c.name;
            sources << (trimmed.contains(c.name) ? QStringLiteral("TRIM(%1)").arg(c.name) : c.name);
        }
    }
    return QStringLiteral("INSERT INTO 发货单作废表 (%1) SELECT %2 FROM 发货单 WHERE 运单号=?")
        .arg(names.join(u','), sources.join(u','));
}

// Money flags that must all be "未核销": the void takes the waybill out of
// every ledger, so nothing of it may have been settled, not even in part.
struct MoneyFlag {
    const char *column;
    const char *refusal;
    bool setLater = false; // the save leaves it empty until the ledger is first made
};
const MoneyFlag kMoneyFlags[] = {
    {"核销标志", "该运单运费已经核销过，不能作废此运单"},
    {"货款收款核销", "该运单代收款已经收款，不能作废此运单"},
    {"货款放款核销", "该运单代收款已经放款，不能作废此运单"},
    {"赔款核销标志", "该运单赔款已经结算过，不能作废此运单"},
    {"佣金核销标志", "该运单佣金已经结算过，不能作废此运单"},
    {"提成核销标志", "该运单提成已经结算过，不能作废此运单"},
    {"代收点提成核销标志", "该运单代收点提成已经结算过，不能作废此运单", true},
};
const QString kOpen = QStringLiteral("未核销");

QString refusalOf(const RowSet &rs)
{
    if (rs.rows.isEmpty())
        return QStringLiteral("该运单不存在，不能作废此运单");
    const auto text = [&](const char *name) {
        return rs.rows.first().value(rs.column(QString::fromUtf8(name))).toString().trimmed();
    };
    if (text("已审核") == QLatin1String("1"))
        return QStringLiteral("该运单已经审核，要作废此运单，请先取消审核");
    if (text("单据状态") != QStringLiteral("在始发仓"))
        return QStringLiteral("该运单已经出库，不能作废此运单");
    for (const MoneyFlag &f : kMoneyFlags)
        if (text(f.column) != kOpen && !(f.setLater && text(f.column).isEmpty()))
            return QString::fromUtf8(f.refusal);
    return QString();
}

RowSet flags(DbConnection &db, const QString &number)
{
    QStringList cols{QStringLiteral("已审核"), QStringLiteral("单据状态")};
    for (const MoneyFlag &f : kMoneyFlags)
        cols << QString::fromUtf8(f.column);
    return db.query(QStringLiteral("select %1 from 发货单 where 运单号=?").arg(cols.join(u',')), {number});
}

// Goods staged for a trip or on one have left stock, whatever the waybill's
// state still says: a void would leave them travelling for no waybill.
bool onATrip(DbConnection &db, const QString &number)
{
    for (const char *table : {"临时_库存表", "配载清单"})
        if (db.scalar(QStringLiteral("select count(*) from %1 where 运单号=?").arg(QString::fromUtf8(table)), {number})
                .toLongLong() > 0)
            return true;
    return false;
}

QString refusalNow(DbConnection &db, const QString &number)
{
    QString refusal = refusalOf(flags(db, number));
    if (refusal.isEmpty() && onATrip(db, number))
        refusal = QStringLiteral("该运单已经出库，不能作废此运单");
    return refusal;
}

} // namespace

QString voidRefusal(DbConnection &db, const QString &number) { return refusalNow(db, number); }

QString voidWaybill(DbConnection &db, const QString &number, const std::function<void()> &log)
{
    Transaction tx(db);
    // The waybill taken first, as a stock-in takes it: one under way has
    // either committed its stock row (deleted below) or waits for the void.
    db.takeRows(QStringLiteral("发货单"), QStringLiteral("运单号=?"), {number});
    // Its stock rows taken too: a loading window moving one onto a trip
    // has either finished (its staging row is seen below) or waits and then
    // finds the row gone.
    db.takeRows(QStringLiteral("库存表"), QStringLiteral("运单号=?"), {number});
    const QString refusal = refusalNow(db, number);
    if (!refusal.isEmpty())
        return refusal;
    db.exec(copyStatement(), {number});
    for (const char *table : {"库存表", "货物信息", "货物流程", "发货清单"})
        db.exec(QStringLiteral("delete from %1 where 运单号=?").arg(QString::fromUtf8(table)), {number});
    // Deleted only while it is still as checked: another workstation may have
    // loaded or settled it since the read above.
    QString guard = QStringLiteral("运单号=? and TRIM(单据状态)=? and (已审核 IS NULL or 已审核<>1)");
    QVariantList params{number, QStringLiteral("在始发仓")};
    for (const MoneyFlag &f : kMoneyFlags) {
        guard += (f.setLater ? QStringLiteral(" and COALESCE(TRIM(%1),'') IN (?,'')") : QStringLiteral(" and TRIM(%1)=?"))
                     .arg(QString::fromUtf8(f.column));
        params << kOpen;
    }
    const int n = db.exec(QStringLiteral("delete from 发货单 where ") + guard, params);
    if (n != 1)
        throw DbError::refusal(QStringLiteral("运单 %1 已被其他用户更改，请刷新后再作废").arg(number));
    if (log)
        log();
    tx.commit();
    return QString();
}

} // namespace waybill
