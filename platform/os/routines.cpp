#include "platform/os/routines.h"

#include <QStringView>

#include <cmath>

namespace {

constexpr QStringView kNumerals[10] = {u"零", u"壹", u"贰", u"叁", u"肆",
                                       u"伍", u"陆", u"柒", u"捌", u"玖"};

// One unit per place of the 15-digit cent field, left to right.
constexpr QStringView kUnits[15] = {u"万", u"仟", u"佰", u"拾", u"亿", u"仟", u"佰", u"拾",
                                    u"万", u"仟", u"佰", u"拾", u"元", u"角", u"分"};

struct Replacement {
    QStringView from;
    QStringView to;
};

// The order matters: later passes clean up what earlier ones leave behind.
constexpr Replacement kPasses[13] = {
    {u"零元", u"元"}, {u"零拾", u"零"}, {u"零佰", u"零"}, {u"零仟", u"零"}, {u"零万", u"万"},
    {u"零亿", u"亿"}, {u"亿万", u"亿"}, {u"零零零", u"零"}, {u"零零", u"零"}, {u"零万", u"万"},
    {u"零亿", u"亿"}, {u"亿万", u"亿"}, {u"零元", u"元"}};

} // namespace

QString AmountToChineseCapitals(double amount)
{
    if (!(amount >= 0.0) || amount >= 1e13)
        return {};
    // The product of a double and 100 is exact in long double, so the half-even
    // rounding sees the stored amount rather than a product rounded once more.
    const long double cents = std::nearbyintl(static_cast<long double>(amount) * 100.0L);
    if (cents >= 1e15L)
        return {};

    const QString digits = QString::number(static_cast<qint64>(cents)).rightJustified(15, u' ');
    QString text;
    for (int pos = 0; pos < 15; ++pos) {
        const QChar c = digits.at(pos);
        if (c.isDigit()) {
            text += kNumerals[c.digitValue()];
            text += kUnits[pos];
        }
    }
    for (const Replacement &r : kPasses)
        text.replace(r.from.toString(), r.to.toString());
    if (text.contains(u"零分"))
        text.replace(QStringLiteral("零角"), QStringLiteral("整"));
    else
        text.replace(QStringLiteral("零角"), QStringLiteral("零"));
    text.remove(QStringLiteral("零分"));
    return text;
}

QString WholeYearsBetween(const QDate &later, const QDate &earlier)
{
    if (!later.isValid() || !earlier.isValid())
        return {};
    int years = later.year() - earlier.year();
    if (later.month() < earlier.month()
        || (later.month() == earlier.month() && later.day() < earlier.day()))
        --years;
    return QString::number(years);
}

QString WholeMonthsBetween(const QDate &later, const QDate &earlier)
{
    if (!later.isValid() || !earlier.isValid())
        return {};
    int months = 12 * (later.year() - earlier.year()) + (later.month() - earlier.month());
    if (later.day() < earlier.day())
        --months;
    return QString::number(months);
}
