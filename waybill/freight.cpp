/*
 * Pure money and goods arithmetic for the waybill form, with no database or widget access.
 * roundAmount is the rounding core that lineFreight, premium and roundTotal go through. toCents
 * and sameCents give the cent comparisons that splitMatchesTotal, paymentFlag, the receipt, the
 * face amount and the digit boxes rely on. Goods lines come in as a fixed array of three. The
 * payment split is four parallel ticked/amount slots indexed by PayMode, so the enum order and the
 * 4 in the loops must stay in step.
 */
#include "waybill/freight.h"

#include <QStringList>

#include <cmath>

namespace waybill {

namespace {

const QString kNumerals[10] = {QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"),
                               QStringLiteral("叁"), QStringLiteral("肆"), QStringLiteral("伍"),
                               QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"),
                               QStringLiteral("玖")};

// Indexed by PayMode, so this order must match the enum; paymentText joins the names in this
// order.
const QString kModeNames[4] = {QStringLiteral("现付"), QStringLiteral("月结"), QStringLiteral("提付"),
                               QStringLiteral("回结")};

} // namespace

double roundAmount(double amount, int decimals, Rounding mode)
{
    if (!std::isfinite(amount) || amount == 0.0)
        return amount == 0.0 ? 0.0 : amount;
    // d.dddddddddddddde±x: fifteen significant digits.
    const QString e = QString::number(std::fabs(amount), 'e', 14);
    const int ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    // Counts the digits from the first significant one up to the cut. Example: 2.675 to 2 decimals
    // gives digits 267500000000000 and exponent 0, so keep is 3, kept is 267 and rest starts with
    // 5; half away from zero makes 268, read back as 2.68.
    const int keep = exponent + 1 + decimals; // digits before the cut
    if (keep >= digits.size())
        return amount;
    if (keep < 0)
        return 0.0;
    // With keep 0 no digit is kept and rest alone decides: 0.6 to 0 decimals gives kept 0 and rest
    // 6…, which rounds up to 1.
    qint64 kept = keep == 0 ? 0 : digits.left(keep).toLongLong();
    const QString rest = digits.mid(keep);
    bool up = false;
    switch (mode) {
    case Rounding::Truncate:
        break;
    case Rounding::HalfAwayFromZero:
        up = rest.at(0) >= u'5';
        break;
    // A first dropped digit of 5 is an exact half only when every later digit is 0; then the
    // parity of kept decides, so 2.5 gives 2 and 3.5 gives 4.
    case Rounding::HalfEven: {
        const QChar first = rest.at(0);
        if (first != u'5') {
            up = first > u'5';
        } else {
            bool beyond = false;
            for (int i = 1; i < rest.size(); ++i)
                beyond = beyond || rest.at(i) != u'0';
            up = beyond || (kept % 2 == 1);
        }
        break;
    }
    }
    if (up)
        ++kept;
    if (kept == 0)
        return 0.0;
    // Building the result from decimal text lets the parse give the double nearest to kept ×
    // 10^-decimals, rather than a binary product or quotient that can miss it by a step.
    const double r = QStringLiteral("%1e%2").arg(kept).arg(-decimals).toDouble();
    return amount < 0 ? -r : r;
}

// std::nearbyintl follows the current floating-point rounding mode, which by default sends a half
// cent to the even cent.
qint64 toCents(double amount)
{
    // The same rule as AmountToChineseCapitals, so boxes and words agree.
    return static_cast<qint64>(std::nearbyintl(static_cast<long double>(amount) * 100.0L));
}

bool sameCents(double a, double b) { return toCents(a) == toCents(b); }

std::optional<double> lineFreight(int line, const QString &billingMode, const GoodsLine &l)
{
    double measure = 0;
    if (billingMode == kByWeight)
        measure = l.weight;
    else if (billingMode == kByVolume)
        measure = l.volume;
    else if (billingMode == kByQuantity)
        measure = l.quantity;
    else
        return std::nullopt;
    const double product = l.rate * measure;
    return line == 1 ? product : roundAmount(product, 0, Rounding::HalfEven);
}

double premium(double insured, double rate) { return roundAmount(insured * rate, 0, Rounding::HalfEven); }

double lineSubtotal(const GoodsLine &l) { return l.freight + l.premium; }

double freightSum(const GoodsLines &lines, const Fees &fees)
{
    double s = 0;
    for (const GoodsLine &l : lines)
        s += l.freight;
    for (const GoodsLine &l : lines)
        s += l.premium;
    return s + fees.packing + fees.delivery + fees.pickup + fees.extra;
}

std::optional<double> roundTotal(double sum, const QString &xiaoShu)
{
    if (xiaoShu == QLatin1String("2"))
        return roundAmount(sum, 2, Rounding::HalfAwayFromZero);
    if (xiaoShu == QLatin1String("1"))
        return roundAmount(sum, 1, Rounding::HalfAwayFromZero);
    if (xiaoShu == QLatin1String("5"))
        return roundAmount(sum, 0, Rounding::HalfEven);
    if (xiaoShu == QLatin1String("0"))
        return roundAmount(sum, 0, Rounding::Truncate);
    return std::nullopt;
}

QString joinedGoodsText(const QString &t1, const QString &t2, const QString &t3)
{
    const QString p1 = t1.trimmed();
    QString p2 = t2.trimmed();
    QString p3 = t3.trimmed();
    // Goods in lines 1 and 3 are saved as two lines; their names must both show.
    if (p2.isEmpty()) {
        p2 = p3;
        p3.clear();
    }
    const QString sep = QStringLiteral(",");
    if (p1.isEmpty() || p2.isEmpty())
        return p1;
    if (p3.isEmpty())
        return p1 == p2 ? p1 : p1 + sep + p2;
    if (p1 == p2 && p1 == p3)
        return p1;
    if (p1 != p2 && p1 != p3)
        return p1 + sep + p2 + sep + p3;
    if (p1 == p3)
        return p1 + sep + p2;
    return p1 + sep + p3;
}

std::optional<QString> labelGoodsName(const GoodsLines &lines)
{
    if (lines[0].name.trimmed().isEmpty())
        return std::nullopt;
    QStringList names;
    for (const GoodsLine &l : lines)
        if (!l.name.trimmed().isEmpty())
            names << l.name.trimmed();
    return names.join(u',');
}

GoodsTotals goodsTotals(const GoodsLines &lines)
{
    GoodsTotals t;
    t.names = joinedGoodsText(lines[0].name, lines[1].name, lines[2].name);
    t.packings = joinedGoodsText(lines[0].packing, lines[1].packing, lines[2].packing);
    t.rate = lines[0].rate;
    for (const GoodsLine &l : lines) {
        t.quantity += l.quantity;
        t.weight += l.weight;
        t.volume += l.volume;
        t.freight += l.freight;
        t.insured += l.insured;
        t.premium += l.premium;
        t.subtotal += lineSubtotal(l);
    }
    return t;
}

void setTicked(PaymentSplit &split, PayMode mode, bool on, double total)
{
    // Example with total 100 and 月结 holding 30: ticking 现付 gives it 70. If the other amounts
    // exceed the total the result is negative, which splitHasNegativePart reports.
    split.ticked[mode] = on;
    if (!on) {
        split.amount[mode] = 0;
        return;
    }
    double rest = total;
    for (int m = 0; m < 4; ++m)
        if (m != mode)
            rest -= split.amount[m];
    split.amount[mode] = rest;
}

QString paymentText(const PaymentSplit &split)
{
    QStringList modes;
    for (int m = 0; m < 4; ++m)
        if (split.ticked[m])
            modes << kModeNames[m];
    return modes.join(u',');
}

bool splitMatchesTotal(const PaymentSplit &split, double total)
{
    double sum = 0;
    for (double a : split.amount)
        sum += a;
    return sameCents(sum, total);
}

bool splitHasNegativePart(const PaymentSplit &split, double total)
{
    // A negative total skips the check entirely; otherwise any part below 0 once rounded to the
    // cent makes the answer true.
    if (std::llround(total * 100) < 0)
        return false;
    for (double a : split.amount)
        if (std::llround(a * 100) < 0)
            return true;
    return false;
}

bool anyModeTicked(const PaymentSplit &split)
{
    for (bool t : split.ticked)
        if (t)
            return true;
    return false;
}

int paymentFlag(double amount) { return toCents(amount) > 0 ? 1 : 0; }

FreightReceipt freightReceipt(bool paidNowTicked, double paidNow, double total)
{
    FreightReceipt r;
    // The tick with nothing in it receives nothing, so the ledger reads as
    // it does without the tick.
    if (!paidNowTicked || sameCents(paidNow, 0)) {
        r.balance = total;
        r.flag = QStringLiteral("未核销");
        r.settled = QStringLiteral("0");
        return r;
    }
    // From here something was paid. Exactly the total settles in full; anything else, including
    // more than the total, is partial with the difference as balance. Example: total 100 and paid
    // 30 give received 30 and balance 70.
    r.paidAtCounter = true;
    if (sameCents(paidNow, total)) {
        r.received = total;
        r.flag = QStringLiteral("已核销");
        r.settled = QStringLiteral("1");
    } else {
        r.received = paidNow;
        r.balance = total - paidNow;
        r.flag = QStringLiteral("部分核销");
        r.settled = QStringLiteral("0");
    }
    return r;
}

double grossProfit(double total, const Costs &c)
{
    return total - c.transfer - c.commission - c.difference - c.driverFreight - c.extraCost - c.claim
           - c.invoiceTax - c.deliveryCost;
}

double revenue(double total, double commission) { return total - commission; }

double storedFaceAmount(double face, double total) { return toCents(face) != 0 ? face : total; }

DigitBoxes digitBoxes(double total)
{
    DigitBoxes b;
    const qint64 cents = toCents(total);
    if (cents < 0) {
        b.range = DigitBoxes::Negative;
        return b;
    }
    if (cents >= 100000000) {
        b.range = DigitBoxes::TooLarge;
        return b;
    }
    // 分 角 元 拾 佰 仟 万 拾万, from the right.
    qint64 rest = cents;
    // Fills from the cent box leftwards. Example: 1234.56 gives 123456 cents, so boxes 0 to 7 read
    // 零 零 壹 贰 叁 肆 伍 陆; leading boxes show 零 rather than staying empty.
    for (int box = 7; box >= 0; --box) {
        b.digits[box] = kNumerals[rest % 10];
        rest /= 10;
    }
    return b;
}

} // namespace waybill
