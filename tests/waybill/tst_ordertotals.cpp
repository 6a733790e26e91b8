// The consignment order's money rules without a database: balance and profit
// by each rounding scheme, and the freight in capital numerals.
#include "support/testmain.h"
#include "waybill/ordertotals.h"

#include <QtTest>

using namespace orders;

// Each X_data slot feeds the slot of the same name through columns fetched by name. The order
// totals are computed from plain values, so no database is opened.
class OrderTotalsTest : public QObject {
    Q_OBJECT
private slots:
    // 回付金额 is freight minus prepaid, collected, branch-paid and deduction. 本车毛利 is income plus
    // other income minus freight minus other cost. Both are then rounded by the scheme: "1" turns
    // 450.15 into 450.2, "5" gives 650 and 450, and "0" gives 649 and 450.
    void balanceAndProfitByScheme_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<double>("freight");
        QTest::addColumn<double>("prepaid");
        QTest::addColumn<double>("collected");
        QTest::addColumn<double>("branchPaid");
        QTest::addColumn<double>("deduction");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("otherIncome");
        QTest::addColumn<double>("otherCost");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("profit");
        // 回付金额 649.8 and 本车毛利 1500 + 20.35 − 1000 − 70.2 = 450.15.
        QTest::newRow("2: two decimals") << "2" << 1000.0 << 200.0 << 100.2 << 50.0 << 0.0 << 1500.0 << 20.35 << 70.2
                                         << 649.80 << 450.15;
        QTest::newRow("1: one decimal") << "1" << 1000.0 << 200.0 << 100.2 << 50.0 << 0.0 << 1500.0 << 20.35 << 70.2
                                        << 649.8 << 450.2;
        QTest::newRow("5: whole, half to even") << "5" << 1000.0 << 200.0 << 100.2 << 50.0 << 0.0 << 1500.0 << 20.35
                                                << 70.2 << 650.0 << 450.0;
        QTest::newRow("0: fraction dropped") << "0" << 1000.0 << 200.0 << 100.2 << 50.0 << 0.0 << 1500.0 << 20.35
                                             << 70.2 << 649.0 << 450.0;
        // Freight 2.5 gives a balance of 2 under half to even, while the profit 6 − 2.5 = 3.5 goes
        // up to 4.
        QTest::newRow("5: 2.5 goes down to 2") << "5" << 2.5 << 0.0 << 0.0 << 0.0 << 0.0 << 6.0 << 0.0 << 0.0 << 2.0
                                               << 4.0;
        QTest::newRow("5: 3.5 goes up to 4") << "5" << 3.5 << 0.0 << 0.0 << 0.0 << 0.0 << 7.0 << 0.0 << 0.0 << 4.0
                                             << 4.0;
        // 2.675 is held just below 2.675, yet it rounds to 2.68 as typed. The profit is the same
        // amount negated.
        QTest::newRow("2: a binary leftover rounds as typed") << "2" << 2.675 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                                              << 0.0 << 0.0 << 2.68 << -2.68;
        // The profit 50 − 100 − 0.7 = −50.7 drops its fraction toward zero, giving −50.
        QTest::newRow("0: a loss drops its fraction towards zero") << "0" << 100.0 << 0.0 << 0.0 << 0.0 << 0.0
                                                                   << 50.0 << 0.0 << 0.7 << 100.0 << -50.0;
        // The deduction takes 800 − 120.5 = 679.5 off the balance only; the profit stays at 900 −
        // 800 = 100.
        QTest::newRow("deduction lowers the balance only") << "2" << 800.0 << 0.0 << 0.0 << 0.0 << 120.5 << 900.0
                                                           << 0.0 << 0.0 << 679.5 << 100.0;
    }
    void balanceAndProfitByScheme()
    {
        QFETCH(QString, scheme);
        QFETCH(double, freight);
        QFETCH(double, prepaid);
        QFETCH(double, collected);
        QFETCH(double, branchPaid);
        QFETCH(double, deduction);
        QFETCH(double, income);
        QFETCH(double, otherIncome);
        QFETCH(double, otherCost);
        QFETCH(double, balance);
        QFETCH(double, profit);
        // The braced values fill, in order, freight, prepaid, collected, branch-paid and
        // deduction.
        const auto r = balanceAndProfit({freight, prepaid, collected, branchPaid, deduction}, income, otherIncome,
                                        otherCost, scheme);
        QVERIFY(r.has_value());
        QCOMPARE(r->balance, balance);
        QCOMPARE(r->profit, profit);
    }

    // Without a known scheme (no 系统设置 row) both fields keep their values.
    void unknownSchemeComputesNothing_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("empty") << "";
        QTest::newRow("3") << "3";
        // The scheme text is not trimmed, so "2 " counts as unknown and gives no result.
        QTest::newRow("2 with a blank") << "2 ";
    }
    void unknownSchemeComputesNothing()
    {
        QFETCH(QString, scheme);
        QVERIFY(!balanceAndProfit({1000, 0, 0, 0, 0}, 0, 0, 0, scheme).has_value());
    }

    // The boxes hold eight digits from 拾万 to 分, and the caption reads the same amount in words. A
    // run of zeros reads as one 零, and a whole amount ends in 整. Both drop the millions, so
    // 1234567.89 reads as 234567.89.
    void capitals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1005.00") << 1005.0 << "零零壹零零伍零零" << "壹仟零伍元整";
        QTest::newRow("12345.60") << 12345.60 << "零壹贰叁肆伍陆零" << "壹万贰仟叁佰肆拾伍元陆角";
        QTest::newRow("100000") << 100000.0 << "壹零零零零零零零" << "壹拾万元整";
        QTest::newRow("0.05") << 0.05 << "零零零零零零零伍" << "元零伍分";
        QTest::newRow("1010") << 1010.0 << "零零壹零壹零零零" << "壹仟壹拾元整";
        QTest::newRow("million dropped") << 1234567.89 << "贰叁肆伍陆柒捌玖" << "贰拾叁万肆仟伍佰陆拾柒元捌角玖分";
        QTest::newRow("zero") << 0.0 << "零零零零零零零零" << "元整";
        // 9.999 is rounded to 10.00 once, and both the boxes and the caption read that same cent
        // value.
        QTest::newRow("boxes and caption from the same cent") << 9.999 << "零零零零壹零零零" << "壹拾元整";
        // The boxes show the size of a negative amount, and the caption adds 负 in front.
        QTest::newRow("negative reads its size") << -35.5 << "零零零零叁伍伍零" << "负叁拾伍元伍角";
        QTest::newRow("tens with no units") << 250000.0 << "贰伍零零零零零零" << "贰拾伍万元整";
    }
    void capitals()
    {
        QFETCH(double, amount);
        QFETCH(QString, boxes);
        QFETCH(QString, caption);
        const auto b = capitalBoxes(amount);
        QString joined;
        for (const QString &d : b)
            joined += d;
        QCOMPARE(joined, boxes);
        QCOMPARE(capitalText(amount), caption);
    }

    // Digits 0 to 9 map to their capitals in order; anything outside that range gives an empty
    // string.
    void digits()
    {
        QCOMPARE(capitalDigit(0) + capitalDigit(1) + capitalDigit(2) + capitalDigit(3) + capitalDigit(4) +
                     capitalDigit(5) + capitalDigit(6) + capitalDigit(7) + capitalDigit(8) + capitalDigit(9),
                 QStringLiteral("零壹贰叁肆伍陆柒捌玖"));
        QCOMPARE(capitalDigit(10), QString());
    }
};

HENGTU_APPLESS_TEST_MAIN(OrderTotalsTest)
#include "tst_ordertotals.moc"
