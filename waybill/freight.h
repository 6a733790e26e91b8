#pragma once
#include <QString>

#include <array>
#include <optional>

// The money side of the waybill: line freight, premium, total, payment split,
// profit, face amount and the digit boxes. Plain values in, plain values out;
// the entry form calls these from its change handlers and the save from its
// checks and insert.
namespace waybill {

// --- Rounding -----------------------------------------------------------------

enum class Rounding { HalfAwayFromZero, HalfEven, Truncate };

// Rounds the amount as the clerk sees it (its 15 significant digits), so that a
// binary leftover such as 2.675 held as 2.67499… rounds like 2.675.
double roundAmount(double amount, int decimals, Rounding mode);

// The amount in whole cents, a half cent to the even one (the rule the capital
// numerals follow). Checks compare amounts this way.
qint64 toCents(double amount);
bool sameCents(double a, double b);

// --- Goods lines ----------------------------------------------------------------

inline const QString kByWeight = QStringLiteral("按重量计费");
inline const QString kByVolume = QStringLiteral("按体积计费");
inline const QString kByQuantity = QStringLiteral("按数量计费");

struct GoodsLine {
    QString name;         // pinm n
    QString packing;      // baoz n
    double quantity = 0;  // jians n
    double weight = 0;    // zhongl n
    double volume = 0;    // tij n
    double rate = 0;      // feil n
    double freight = 0;   // yunf n (computed, editable)
    double insured = 0;   // Baojje n
    double premiumRate = 0; // Baoxfl n
    double premium = 0;   // baoxf n (computed, editable)
};
using GoodsLines = std::array<GoodsLine, 3>;

// Freight of goods line 1, 2 or 3: rate × the measure of the billing mode; line 1
// unrounded, lines 2 and 3 to a whole unit, a half to the even one. Used both
// when a line's input changes and when the billing mode changes. No value for
// an unknown billing text (the field keeps what it holds).
std::optional<double> lineFreight(int line, const QString &billingMode, const GoodsLine &l);

// Premium: insured value × rate to a whole unit, a half to the even one.
double premium(double insured, double rate);

// xiaoj n = freight + premium.
double lineSubtotal(const GoodsLine &l);

struct Fees {
    double pickup = 0;   // quhf 取货费
    double delivery = 0; // songhf 送货费
    double packing = 0;  // baozf 包装费
    double extra = 0;    // fujf 附加费
};

// S: the three freights and premiums plus the four fees, unrounded.
double freightSum(const GoodsLines &lines, const Fees &fees);

// The waybill total from S by the rounding scheme XiaoShu: "2" and "1" decimals
// (a half away from zero), "5" whole units (a half to even), "0" whole units
// (fraction dropped). No value for any other scheme (the total is not changed).
std::optional<double> roundTotal(double sum, const QString &xiaoShu);

// Joined goods names or packings of the three lines, as the save stores them.
// A blank line 2 does not hide line 3.
QString joinedGoodsText(const QString &t1, const QString &t2, const QString &t3);

// Goods name for the label print: the filled names joined by ",". No value while
// line 1 has no name (the field keeps what it holds).
std::optional<QString> labelGoodsName(const GoodsLines &lines);

struct GoodsTotals {
    QString names;     // pinm
    QString packings;  // baoz
    double quantity = 0; // jians, also zongjs
    double weight = 0; // zhongl, also zongzl
    double volume = 0; // tij
    double rate = 0;   // feil: line 1's rate
    double freight = 0;
    double insured = 0;
    double premium = 0;
    double subtotal = 0;
};
GoodsTotals goodsTotals(const GoodsLines &lines);

// --- Payment split ----------------------------------------------------------------

// In the order of the payment text.
enum PayMode { XianFu, YueJie, TiFu, HuiJie };

struct PaymentSplit {
    std::array<bool, 4> ticked{};
    std::array<double, 4> amount{};
};

// Ticking a mode gives it what the other three leave of the total; unticking
// sets it to 0.
void setTicked(PaymentSplit &split, PayMode mode, bool on, double total);

// fukfs: the ticked modes joined by "," in the order 现付, 月结, 提付, 回结.
QString paymentText(const PaymentSplit &split);

// The save's checks: the four amounts add up to the total (to the cent); at
// least one mode is ticked.
bool splitMatchesTotal(const PaymentSplit &split, double total);
bool anyModeTicked(const PaymentSplit &split);
// A part of a total not below 0 that is below 0 (to the cent): the counter
// payment would be more than the waybill owes.
bool splitHasNegativePart(const PaymentSplit &split, double total);

// 现付标志 and its siblings: 1 when the amount is above 0 (to the cent).
int paymentFlag(double amount);

// 核销备注 of the freight receipt paid at the counter when the waybill is taken.
inline const QString kCounterReceiptRemark = QStringLiteral("收货开单现付");

// The freight receipt columns written with a waybill, by the tick 现付 and
// what it holds: nothing paid is no receipt.
struct FreightReceipt {
    double received = 0;      // 已收运费
    double balance = 0;       // 应收余额
    QString flag;             // 核销标志
    QString settled;          // 运单核销标志 "1"/"0"
    bool paidAtCounter = false; // something paid: 核销备注 "收货开单现付", 核销人, 收款日期 written
};
FreightReceipt freightReceipt(bool paidNowTicked, double paidNow, double total);

// --- Profit and face amount -----------------------------------------------------

struct Costs {
    double transfer = 0;      // zhongzf 中转费
    double commission = 0;    // yongj 佣金
    double difference = 0;    // bendce 本单差额
    double driverFreight = 0; // sijyf 司机运费
    double extraCost = 0;     // fujcb 附加成本
    double claim = 0;         // bendpk 本单赔款
    double invoiceTax = 0;    // fapse 发票税额
    double deliveryCost = 0;  // paisf 派送费
};

// maol 本单毛利.
double grossProfit(double total, const Costs &costs);
// 实际收入: the total less the commission.
double revenue(double total, double commission);

// The face amount unless it is 0, else the total: what 单面总金额 stores, and
// what the face field takes when "运单总金额" shows it.
double storedFaceAmount(double face, double total);

// --- Digit boxes -----------------------------------------------------------------

// b1..b8: 拾万 万 仟 佰 拾 元 角 分 of the total, each a capital numeral.
struct DigitBoxes {
    enum Range { InRange, TooLarge, Negative };
    Range range = InRange;
    std::array<QString, 8> digits; // all empty when out of range
};
// Out of range (1,000,000 and more, or below 0) the boxes come back empty; the
// form shows "金额不能高于10万！" for TooLarge. The amount in words is
// AmountToChineseCapitals of the same total.
DigitBoxes digitBoxes(double total);

} // namespace waybill
