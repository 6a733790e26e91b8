#pragma once
#include <QDate>
#include <QString>

// The amount in capital numerals as printed on waybills ("壹拾贰元伍角",
// "壹元整"). Rounded to the cent, a half to the even cent. Zero, amounts below 0
// and amounts of 10^13 or more give the empty text: the 15-place layout has
// no room for them.
QString AmountToChineseCapitals(double amount);

// Whole years / whole months from earlier to later as decimal text; negative
// when later is the earlier date. Empty when either date is invalid.
QString WholeYearsBetween(const QDate &later, const QDate &earlier);
QString WholeMonthsBetween(const QDate &later, const QDate &earlier);
