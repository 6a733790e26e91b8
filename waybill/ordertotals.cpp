/*
 * Computes the totals of a consignment order's loading lines (配载清单) and the money figures around
 * them. Quantity and money sums are read by SQL and combined into sixteen column values that
 * writeColumns can store on 委托单. The file also covers the balance and profit rounded by the
 * XiaoShu scheme, the amount in capital numerals, the per-branch account rebuilt from the lines,
 * and the row colours of the line grids. lineTotalColumns and lineTotalColumnNames must list the
 * same sixteen names.
 */
#include "waybill/ordertotals.h"
#include "waybill/freight.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QStringList>

#include <cmath>

namespace orders {

namespace {

// A sum as the field shows it: empty when there was nothing to sum.
QString sumText(const QVariant &v)
{
    // SQL SUM over no rows gives NULL, which shows as an empty field rather than 0; 'g' with 15
    // digits drops trailing zeros, so 12.50 shows as 12.5.
    if (v.isNull())
        return QString();
    return QString::number(v.toDouble(), 'g', 15);
}

} // namespace

QuantityTotals quantityTotals(DbConnection &db, const QString &orderNumber)
{
    const RowSet rs = db.query(QStringLiteral("SELECT COUNT(*), SUM(已发数量), SUM(总重量), SUM(总体积) "
                                              "FROM 配载清单 WHERE 委托单号=?"),
                               {orderNumber.trimmed()});
    QuantityTotals t;
    const auto &r = rs.rows.value(0);
    t.count = QString::number(r.value(0).toLongLong());
    t.quantity = sumText(r.value(1));
    t.weight = sumText(r.value(2));
    t.volume = sumText(r.value(3));
    return t;
}

MoneyTotals moneyTotals(DbConnection &db, const QString &orderNumber)
{
    const RowSet rs = db.query(
        QStringLiteral("SELECT TRIM(单据类型), SUM(现付), SUM(月结), SUM(提付), SUM(回结), SUM(运单总金额), "
                       "SUM(代收货款), SUM(佣金), SUM(本单赔款), SUM(派送费), SUM(中转费), SUM(保险费) "
                       "FROM 配载清单 WHERE 委托单号=? GROUP BY TRIM(单据类型)"),
        {orderNumber.trimmed()});
    MoneyTotals t;
    for (const auto &r : rs.rows) {
        const QString kind = r.value(0).toString();
        auto n = [&r](int i) { return r.value(i).toDouble(); };
        // A 发货单 line counts in every total; a 到货单 line adds only its 提付 and 代收货款, to collectAll
        // and cod; any other type is left out. collect and collectAll therefore differ only by the
        // 到货单 lines.
        if (kind == QStringLiteral("发货单")) {
            t.cash += n(1);
            t.monthly += n(2);
            t.collect += n(3);
            t.onReceipt += n(4);
            t.income += n(5);
            t.collectAll += n(3);
            t.cod += n(6);
            t.commission += n(7);
            t.claims += n(8);
            t.delivery += n(9);
            t.transfer += n(10);
            t.premium += n(11);
        } else if (kind == QStringLiteral("到货单")) {
            t.collectAll += n(3);
            t.cod += n(6);
        }
    }
    return t;
}

QHash<QString, QVariant> lineTotalColumns(DbConnection &db, const QString &orderNumber)
{
    const QuantityTotals q = quantityTotals(db, orderNumber);
    const MoneyTotals m = moneyTotals(db, orderNumber);
    return {{"总票数", q.count},       {"总数量", q.quantity},     {"总重量", q.weight},     {"总体积", q.volume},
            {"现结总计", m.cash},       {"月结总计", m.monthly},    {"回结总计", m.onReceipt}, {"到付总计", m.collect},
            {"总提付款", m.collectAll}, {"总货款", m.cod},          {"回扣总额", m.commission}, {"赔款总额", m.claims},
            {"总派送费", m.delivery},   {"总中转费", m.transfer},   {"保费总计", m.premium},  {"本车收入", m.income}};
}

const QStringList &lineTotalColumnNames()
{
    // Built once in this fixed order; the QHash from lineTotalColumns has no order, so callers
    // that need a column order take it from here.
    static const QStringList names = [] {
        QStringList n;
        for (const char *c : {"总票数", "总数量", "总重量", "总体积", "现结总计", "月结总计", "回结总计", "到付总计",
                              "总提付款", "总货款", "回扣总额", "赔款总额", "总派送费", "总中转费", "保费总计", "本车收入"})
            n << QString::fromUtf8(c);
        return n;
    }();
    return names;
}

bool writeColumns(DbConnection &db, const QString &orderNumber, const QHash<QString, QVariant> &columns)
{
    QStringList sets;
    QVariantList values;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        // Column names are pasted into the SQL text, so each key is checked, and an unusable one
        // throws DbError before anything is written.
        if (!isSafeIdentifier(it.key()))
            throw DbError(QStringLiteral("无效的字段名: %1").arg(it.key()));
        sets << it.key() + QStringLiteral("=?");
        values << it.value();
    }
    values << orderNumber.trimmed();
    // True only when exactly one order row was updated; an unknown order number gives false.
    return db.exec(QStringLiteral("UPDATE 委托单 SET %1 WHERE 委托单号=?").arg(sets.join(u',')), values) == 1;
}

double balance(const Freight &f) { return f.total - f.prepaid - f.collected - f.branchPaid - f.deduction; }

double profit(double income, double otherIncome, double freightTotal, double otherCost)
{
    return income + otherIncome - freightTotal - otherCost;
}

std::optional<BalanceAndProfit> balanceAndProfit(const Freight &f, double income, double otherIncome,
                                                 double otherCost, const QString &xiaoShu)
{
    // Both figures use the same scheme; if the scheme is unknown, neither is returned.
    const auto b = waybill::roundTotal(balance(f), xiaoShu);
    const auto p = waybill::roundTotal(profit(income, otherIncome, f.total, otherCost), xiaoShu);
    if (!b || !p)
        return std::nullopt;
    return BalanceAndProfit{*b, *p};
}

QString capitalDigit(int digit)
{
    static const char *const numerals[10] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    return digit >= 0 && digit <= 9 ? QString::fromUtf8(numerals[digit]) : QString();
}

std::array<QString, 8> capitalBoxes(double amount)
{
    // The sign is dropped here and restored by capitalText; boxes 0 to 7 stand for 拾万 down to 分,
    // as in digitBoxes.
    qint64 cents = waybill::toCents(std::fabs(amount));
    std::array<QString, 8> boxes;
    for (int box = 7; box >= 0; --box) {
        boxes[box] = capitalDigit(int(cents % 10));
        cents /= 10;
    }
    return boxes;
}

QString capitalCaption(const std::array<QString, 8> &b)
{
    const QString zero = capitalDigit(0);
    auto isZero = [&](int i) { return b[i] == zero; };
    QString s;
    if (!isZero(0))
        s += b[0] + QStringLiteral("拾");
    if (!(isZero(0) && isZero(1)))
        s += isZero(1) ? QStringLiteral("万") : b[1] + QStringLiteral("万");
    if (!isZero(2))
        s += b[2] + QStringLiteral("仟");
    if (!isZero(3))
        s += b[3] + QStringLiteral("佰");
    // A 零 stands in for an empty 拾 only when some higher box is filled and the 元 digit is not
    // zero. Example: 1005.00 gives boxes 0 0 1 0 0 5 0 0 and the caption 壹仟零伍元整.
    if (!isZero(4))
        s += b[4] + QStringLiteral("拾");
    else if (!(isZero(0) && isZero(1) && isZero(2) && isZero(3)) && !isZero(5))
        s += zero;
    s += isZero(5) ? QStringLiteral("元") : b[5] + QStringLiteral("元");
    // No 角 and no 分 ends with 整; a 分 without a 角 puts 零 in the 角 place, so 3.05 gives 叁元零伍分.
    if (isZero(6) && isZero(7))
        return s + QStringLiteral("整");
    s += isZero(6) ? zero : b[6] + QStringLiteral("角");
    if (!isZero(7))
        s += b[7] + QStringLiteral("分");
    return s;
}

QString capitalText(double amount)
{
    const QString caption = capitalCaption(capitalBoxes(amount));
    // The 负 prefix follows the rounded cents, so an amount such as -0.004 gets none.
    return waybill::toCents(amount) < 0 ? QStringLiteral("负") + caption : caption;
}

std::optional<QString> rebuildBranchAccount(DbConnection &db, const QString &orderNumber, const QString &branchCode,
                                            const QString &branchName)
{
    const QString number = orderNumber.trimmed();
    Transaction tx(db);
    // The order taken first: two workstations rebuilding at once would each
    // keep their own rows, and the lines are read as this rebuild writes them.
    // The order delete takes it too: an order deleted meanwhile gets no rows back.
    if (db.takeRows(QStringLiteral("委托单"), QStringLiteral("委托单号=?"), {number}) == 0)
        return std::nullopt;
    const RowSet groups = db.query(QStringLiteral("SELECT 提送网点, Filiale2, COUNT(*), SUM(提付), SUM(代收货款), "
                                                  "SUM(中转费) FROM 配载清单 WHERE 委托单号=? "
                                                  "GROUP BY 提送网点, Filiale2 ORDER BY 提送网点, Filiale2"),
                                   {number});
    QStringList places;
    // Old rows go before the new ones are inserted, inside the same transaction, so the account
    // holds exactly one row per pair of 提送网点 and Filiale2.
    db.exec(QStringLiteral("DELETE FROM 委托单网点帐 WHERE 委托单号=?"), {number});
    for (const auto &g : groups.rows) {
        const QString place = g.value(0).toString();
        if (place.trimmed() != QStringLiteral("<司机>"))
            places << place.trimmed();
        const double collect = g.value(3).toDouble();
        const double cod = g.value(4).toDouble();
        const double transfer = g.value(5).toDouble();
        // Receivable is 提付 plus 代收货款, and payable is the 中转费 sum; nothing is received or paid yet,
        // so each balance starts equal to its amount.
        db.exec(QStringLiteral("INSERT INTO 委托单网点帐 (委托单号, 始发代码, 始发名称, 提送代码, 提送网点, 总票数, "
                               "应收提付款, 应收货款, 应付派送费, 网点代付运费, 应收款, 已收款, 应收余额, 应付款, "
                               "已付款, 应付余额) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {number, branchCode, branchName, g.value(1).toString(), place, g.value(2).toDouble(), collect, cod,
                 transfer, 0.0, collect + cod, 0.0, collect + cod, transfer, 0.0, transfer});
    }
    tx.commit();
    return places.join(u',');
}

QColor splitLineColour(const DataSet *lines, int row, const QString &compared)
{
    const double total = lines->valueAt(row, QStringLiteral("总数量")).toDouble();
    const double loaded = lines->valueAt(row, compared).toDouble();
    // Compared in whole cents via llround, so 2 and 2.001 match; any difference gives the
    // highlight colour, and a match gives an invalid QColor, meaning no colour.
    return std::llround(total * 100) != std::llround(loaded * 100) ? QColor(0xE9, 0xCB, 0x56) : QColor();
}

QColor partLeftColour(const DataSet *rows, int row, const QString &compared)
{
    const QVariant a = rows->valueAt(row, QStringLiteral("总数量"));
    const QVariant b = rows->valueAt(row, compared);
    const QString total = a.isNull() ? QString() : a.toString().trimmed();
    const QString part = b.isNull() ? QString() : b.toString().trimmed();
    // Compared as trimmed text, not as numbers, so 2 and 2.0 differ; a null or empty value on
    // either side gives no colour.
    return !total.isEmpty() && !part.isEmpty() && total != part ? QColor(0xE9, 0xCB, 0x56) : QColor();
}

} // namespace orders
