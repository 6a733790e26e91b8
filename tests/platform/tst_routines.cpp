/*
 * Data-driven QtTest checks for three routines: AmountToChineseCapitals, WholeYearsBetween and
 * WholeMonthsBetween. Each _data slot declares its columns and adds named rows, and QtTest calls
 * the matching slot once per row; that slot fetches the columns and compares the routine's result
 * exactly. Every expected result is a QString, and rows whose input is invalid or out of range
 * expect an empty string.
 */
#include "support/testmain.h"
#include "platform/os/routines.h"

#include <QTest>

class TstRoutines : public QObject
{
    Q_OBJECT

private slots:
    void amountToChineseCapitals_data();
    void amountToChineseCapitals();
    void wholeYearsBetween_data();
    void wholeYearsBetween();
    void wholeMonthsBetween_data();
    void wholeMonthsBetween();
};

void TstRoutines::amountToChineseCapitals_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");

    // Zero yields empty text rather than a word for zero, and so do the rejected amounts further
    // down.
    QTest::newRow("0") << 0.0 << QString();
    QTest::newRow("0.05") << 0.05 << QStringLiteral("伍分");
    QTest::newRow("0.5") << 0.5 << QStringLiteral("伍角");
    QTest::newRow("1") << 1.0 << QStringLiteral("壹元整");
    QTest::newRow("12.5") << 12.5 << QStringLiteral("壹拾贰元伍角");
    // A zero jiao between yuan and fen is written as 零: 12.05 gives 壹拾贰元 followed by 零伍分.
    QTest::newRow("12.05") << 12.05 << QStringLiteral("壹拾贰元零伍分");
    QTest::newRow("101") << 101.0 << QStringLiteral("壹佰零壹元整");
    QTest::newRow("1010.1") << 1010.1 << QStringLiteral("壹仟零壹拾元壹角");
    // The run of zeros between 万 and the units in 30001 is written as a single 零.
    QTest::newRow("30001") << 30001.0 << QStringLiteral("叁万零壹元整");
    QTest::newRow("100000000") << 100000000.0 << QStringLiteral("壹亿元整");
    QTest::newRow("100000000.02") << 100000000.02 << QStringLiteral("壹亿元零贰分");
    QTest::newRow("123456789.12") << 123456789.12
                                  << QStringLiteral("壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分");

    // Exact halves of a cent go to the even cent, down or up.
    QTest::newRow("half cent down to even") << 0.125 << QStringLiteral("壹角贰分");
    // 0.125 and 0.375 are exact in binary, so these are true halves: 12.5 cents goes to 12 and
    // 37.5 cents goes to 38.
    QTest::newRow("half cent up to even") << 0.375 << QStringLiteral("叁角捌分");
    // 0.004 rounds to zero cents, so the result is empty text, as it is for 0.
    QTest::newRow("below half a cent") << 0.004 << QString();

    QTest::newRow("largest that fits") << 9999999999999.99
                                       << QStringLiteral("玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
    QTest::newRow("10^13") << 1e13 << QString();
    // The limit applies after rounding: this amount rounds up to 10^13 yuan and is rejected in the
    // same way as 1e13.
    QTest::newRow("rounds up to 10^13") << 9999999999999.998 << QString();
    QTest::newRow("negative") << -1.0 << QString();
    QTest::newRow("not a number") << qQNaN() << QString();
}

void TstRoutines::amountToChineseCapitals()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(AmountToChineseCapitals(amount), text);
}

void TstRoutines::wholeYearsBetween_data()
{
    QTest::addColumn<QDate>("later");
    QTest::addColumn<QDate>("earlier");
    QTest::addColumn<QString>("years");

    // The expected values are the difference in years, less one when the later date's month and
    // day fall before the earlier date's. Here 2010-05-10 against 2000-01-15 gives 10.
    QTest::newRow("later month") << QDate(2010, 5, 10) << QDate(2000, 1, 15) << QStringLiteral("10");
    QTest::newRow("same month, day before") << QDate(2010, 1, 10) << QDate(2000, 1, 15) << QStringLiteral("9");
    QTest::newRow("same day") << QDate(2010, 1, 15) << QDate(2000, 1, 15) << QStringLiteral("10");
    QTest::newRow("earlier month") << QDate(2010, 1, 20) << QDate(2000, 2, 1) << QStringLiteral("9");
    // A start on 29 February has no anniversary in 2001, and 28 February does not count as one, so
    // the result is 0.
    QTest::newRow("29 Feb birthday on 28 Feb") << QDate(2001, 2, 28) << QDate(2000, 2, 29) << QStringLiteral("0");
    // Reversed dates follow the same rule: 2000 minus 2010 is -10, and 15 January falls before 10
    // May, so the result is -11 rather than -10.
    QTest::newRow("first date earlier") << QDate(2000, 1, 15) << QDate(2010, 5, 10) << QStringLiteral("-11");
    QTest::newRow("no date") << QDate(2010, 1, 15) << QDate() << QString();
}

void TstRoutines::wholeYearsBetween()
{
    QFETCH(QDate, later);
    QFETCH(QDate, earlier);
    QFETCH(QString, years);
    QCOMPARE(WholeYearsBetween(later, earlier), years);
}

void TstRoutines::wholeMonthsBetween_data()
{
    QTest::addColumn<QDate>("later");
    QTest::addColumn<QDate>("earlier");
    QTest::addColumn<QString>("months");

    // Months are 12 times the year difference plus the month difference, less one when the later
    // day falls before the earlier day: 12 + (2 - 11) = 3.
    QTest::newRow("across the year") << QDate(2001, 2, 1) << QDate(2000, 11, 1) << QStringLiteral("3");
    QTest::newRow("day before") << QDate(2001, 2, 1) << QDate(2000, 11, 2) << QStringLiteral("2");
    // Day 31 does not fall before day 29, so the result is one whole month.
    QTest::newRow("month end to leap day") << QDate(2000, 3, 31) << QDate(2000, 2, 29) << QStringLiteral("1");
    QTest::newRow("same month") << QDate(2000, 2, 20) << QDate(2000, 2, 1) << QStringLiteral("0");
    // Reversed: -12 + (11 - 2) = -3, and day 2 does not fall before day 1, so nothing is
    // subtracted.
    QTest::newRow("first date earlier") << QDate(2000, 11, 2) << QDate(2001, 2, 1) << QStringLiteral("-3");
    QTest::newRow("no date") << QDate() << QDate(2000, 1, 1) << QString();
}

void TstRoutines::wholeMonthsBetween()
{
    QFETCH(QDate, later);
    QFETCH(QDate, earlier);
    QFETCH(QString, months);
    QCOMPARE(WholeMonthsBetween(later, earlier), months);
}

HENGTU_GUILESS_TEST_MAIN(TstRoutines)
#include "tst_routines.moc"
