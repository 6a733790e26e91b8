#pragma once
#include <QStringList>
#include <QColor>
#include <QHash>
#include <QVariant>
#include <QString>

#include <array>
#include <optional>

class DataSet;
class DbConnection;

// The money and quantity rules of a consignment order: totals from its
// loading lines (each one aggregate in the database), the balance still owed
// to the carrier, the trip's profit, the freight in capital numerals and the
// per-branch account. The order editor's CClick, BClick, EClick, FClick,
// GClick and AClick call these.
namespace orders {

// CClick: over every line of the order. With no lines the count is "0" and
// the three sums are empty texts.
struct QuantityTotals {
    QString count;     // 总票数 Edit50
    QString quantity;  // 总数量 edit18 (sum of 已发数量)
    QString weight;    // 总重量 edit19
    QString volume;    // 总体积 edit20
};
QuantityTotals quantityTotals(DbConnection &db, const QString &orderNumber);

// BClick: the lines of type "发货单", with the collect and cash-on-delivery
// sums of "到货单" lines added to collectAll and cod.
struct MoneyTotals {
    double cash = 0;       // 现结总计 xianj
    double monthly = 0;    // 月结总计 yuej
    double collect = 0;    // 提付总计 tif, stored as 到付总计
    double onReceipt = 0;  // 回结总计 huij
    double income = 0;     // 本车收入 edit33
    double collectAll = 0; // 总提付款 edit29
    double cod = 0;        // 货款总额 edit30, stored as 总货款
    double commission = 0; // 回扣总额 edit31
    double claims = 0;     // 赔款总额 edit32
    double delivery = 0;   // 总派送费 zpsf
    double transfer = 0;   // 总中转费 edit28
    double premium = 0;    // 保费总计 bxf
};
MoneyTotals moneyTotals(DbConnection &db, const QString &orderNumber);

// The order's columns its loading lines make, as CClick and BClick show
// them (本车收入 among them), read in the caller's transaction.
QHash<QString, QVariant> lineTotalColumns(DbConnection &db, const QString &orderNumber);
// The names of those columns.
const QStringList &lineTotalColumnNames();
// The columns written into the order row; false when no order has the number.
bool writeColumns(DbConnection &db, const QString &orderNumber, const QHash<QString, QVariant> &columns);

// The freight fields edit21 to edit25.
struct Freight {
    double total = 0;      // 运费总额
    double prepaid = 0;    // 预付运费
    double collected = 0;  // 客户处提
    double branchPaid = 0; // 分点运费
    double deduction = 0;  // 扣款金额
};

// 回付金额 before rounding: the freight less the four deductions.
double balance(const Freight &f);
// 本车毛利 before rounding: 本车收入 + 其他收入 − 运费总额 − 其他成本.
double profit(double income, double otherIncome, double freightTotal, double otherCost);

// The balance rule's values by the rounding scheme XiaoShu ("2", "1", "5",
// "0", as waybill::roundTotal); no value for any other scheme, which leaves
// both fields as they are.
struct BalanceAndProfit {
    double balance = 0;
    double profit = 0;
};
std::optional<BalanceAndProfit> balanceAndProfit(const Freight &f, double income, double otherIncome,
                                                 double otherCost, const QString &xiaoShu);

// GClick: 0..9 as a capital numeral.
QString capitalDigit(int digit);
// EClick: b1..b8 (拾万 万 千 百 拾 元 角 分) of the amount's size, taken from
// the amount rounded to the cent, so the boxes and the caption always agree.
// Digits above the sixth of the whole part are dropped.
std::array<QString, 8> capitalBoxes(double amount);
// FClick: the caption of chibig built from the boxes.
QString capitalCaption(const std::array<QString, 8> &boxes);
// The caption for an amount; a negative freight reads "负" and its size.
QString capitalText(double amount);

// The colour of a row whose waybill travels in parts: its 总数量 differs from
// the compared column (已发数量 of a loading line or staging row, 库存数量 of
// a stock row); no colour otherwise.
QColor splitLineColour(const DataSet *lines, int row, const QString &compared = QStringLiteral("已发数量"));
// The loading window's rule: coloured only when both are present and their
// trimmed texts differ (a row without 库存数量 is not).
QColor partLeftColour(const DataSet *rows, int row, const QString &compared);

// AClick: rebuilds the order's 委托单网点帐 rows, one per delivering branch
// of its lines, in one transaction. Returns the delivering places joined by
// "," (without "<司机>"), for 途经地点; nothing, and nothing written, when
// no order has the number (deleted meanwhile).
std::optional<QString> rebuildBranchAccount(DbConnection &db, const QString &orderNumber, const QString &branchCode,
                                            const QString &branchName);

} // namespace orders
