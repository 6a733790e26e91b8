// The waybill's money rules: line freight, premium, total by rounding scheme,
// goods texts, payment split and its checks, profit, face amount, digit boxes.
#include "support/testmain.h"
#include "waybill/freight.h"

#include <QtTest>

using namespace waybill;

// Registers std::optional<double> with Qt's meta-type system so addColumn and QFETCH can carry it.
// An empty optional in a row means the function is expected to give no result at all.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// These billing texts must match the ones lineFreight recognises character for character. Any
// other text, or an empty one, yields an empty optional.
const QString kWeight = QStringLiteral("按重量计费");
const QString kVolume = QStringLiteral("按体积计费");
const QString kQuantity = QStringLiteral("按数量计费");

// Maps a mode name to its position in this list: 现付 0, 月结 1, 提付 2, 回结 3. That position is cast to
// PayMode and also used to index PaymentSplit::amount. So the amounts columns in paymentSplit_data
// follow the same order.
PayMode modeOf(const QString &name)
{
    static const QStringList names{"现付", "月结", "提付", "回结"};
    return static_cast<PayMode>(names.indexOf(name));
}

// Joins the eight digit strings so a whole row of boxes compares as one string. An out-of-range
// result has all boxes empty and joins to "".
QString boxesText(const DigitBoxes &b)
{
    QString s;
    for (const QString &d : b.digits)
        s += d;
    return s;
}

} // namespace

// Each X_data slot adds named, typed columns and rows, and the slot of the same name fetches them
// by that name. A column's name and type must therefore agree in both slots, or QFETCH fails.
class FreightTest : public QObject {
    Q_OBJECT

private slots:
    void lineFreight_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("rate");
        QTest::addColumn<std::optional<double>>("freight");
        using O = std::optional<double>;
        QTest::newRow("line 1 keeps the product") << 1 << kWeight << 0.0 << 3.0 << 0.0 << 2.5 << O(7.5);
        QTest::newRow("line 2 half up to even") << 2 << kWeight << 0.0 << 3.0 << 0.0 << 2.5 << O(8);
        QTest::newRow("line 2 half down to even") << 2 << kWeight << 0.0 << 1.0 << 0.0 << 2.5 << O(2);
        QTest::newRow("line 3 rounded too") << 3 << kQuantity << 7.0 << 0.0 << 0.0 << 0.5 << O(4);
        QTest::newRow("volume on line 2 rounded") << 2 << kVolume << 0.0 << 0.0 << 2.5 << 3.0 << O(8);
        // Under volume billing only volume counts: 2 × 3 = 6, with the weight of 100 and quantity
        // of 9 ignored.
        QTest::newRow("volume ignores weight") << 1 << kVolume << 9.0 << 100.0 << 2.0 << 3.0 << O(6);
        QTest::newRow("quantity ignores weight") << 1 << kQuantity << 4.0 << 100.0 << 7.0 << 2.5 << O(10);
        QTest::newRow("weight ignores quantity") << 1 << kWeight << 4.0 << 1.5 << 7.0 << 2.0 << O(3);
        // 4.1 × 15 is held as 61.4999…; the clerk sees 61.5.
        QTest::newRow("binary leftover below the half") << 2 << kWeight << 0.0 << 15.0 << 0.0 << 4.1 << O(62);
        // 12.5 × 4.36 is held just above 54.5, yet the expected 54 shows the product is rounded as
        // the clerk sees it (54.5) and then half to even.
        QTest::newRow("binary leftover above the half") << 3 << kWeight << 0.0 << 12.5 << 0.0 << 4.36 << O(54);
        // An unrecognised billing text gives no freight whatever the line or measures.
        QTest::newRow("unknown billing text") << 1 << QStringLiteral("按里程计费") << 1.0 << 1.0 << 1.0 << 9.0 << O();
        QTest::newRow("empty billing text") << 2 << QString() << 1.0 << 1.0 << 1.0 << 9.0 << O();
    }
    // Only quantity, weight, volume and rate are set on the GoodsLine, so lineFreight must get its
    // result from these four and the line number alone.
    void lineFreight()
    {
        QFETCH(int, line);
        QFETCH(QString, mode);
        QFETCH(double, quantity);
        QFETCH(double, weight);
        QFETCH(double, volume);
        QFETCH(double, rate);
        QFETCH(std::optional<double>, freight);
        GoodsLine l;
        l.quantity = quantity;
        l.weight = weight;
        l.volume = volume;
        l.rate = rate;
        QCOMPARE(waybill::lineFreight(line, mode, l), freight);
    }

    // The premium is insured value times rate, rounded to a whole number half to even. So 500 ×
    // 0.003 = 1.5 becomes 2, 2500 × 0.003 = 7.5 becomes 8, and 1000 × 0.0005 = 0.5 becomes 0.
    void premium_data()
    {
        QTest::addColumn<double>("insured");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("premium");
        QTest::newRow("whole") << 10000.0 << 0.003 << 30.0;
        QTest::newRow("1.5 goes up to 2") << 500.0 << 0.003 << 2.0;
        QTest::newRow("7.5 goes up to 8") << 2500.0 << 0.003 << 8.0;
        QTest::newRow("0.5 goes down to 0") << 1000.0 << 0.0005 << 0.0;
        QTest::newRow("no rate") << 2500.0 << 0.0 << 0.0;
    }
    void premium()
    {
        QFETCH(double, insured);
        QFETCH(double, rate);
        QFETCH(double, premium);
        QCOMPARE(waybill::premium(insured, rate), premium);
    }

    // Each part is a distinct power of two, so 1023 (1 + 2 + … + 512) proves every freight,
    // premium and fee is added exactly once. Any part missed or doubled would change the sum.
    void freightSumAddsEveryPart()
    {
        GoodsLines lines;
        lines[0].freight = 1;
        lines[1].freight = 2;
        lines[2].freight = 4;
        lines[0].premium = 8;
        lines[1].premium = 16;
        lines[2].premium = 32;
        // The insured 1000 is left out of both sums; had it been added, the total would differ
        // from 1023.
        lines[0].insured = 1000; // insured values are not charged
        const Fees fees{64, 128, 256, 512};
        QCOMPARE(freightSum(lines, fees), 1023.0);
        // A line's subtotal is its freight plus premium: 2 + 16 = 18.
        QCOMPARE(lineSubtotal(lines[1]), 18.0);
    }

    // Schemes "2" and "1" round to two or one decimals, half away from zero, on the value as
    // shown. Scheme "5" rounds to a whole number half to even, and "0" drops the fraction toward
    // zero. Any other scheme text gives no total.
    void roundTotal_data()
    {
        QTest::addColumn<double>("sum");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<std::optional<double>>("total");
        using O = std::optional<double>;
        QTest::newRow("2: two decimals") << 10.25 << "2" << O(10.25);
        QTest::newRow("2: half away from zero") << 10.125 << "2" << O(10.13);
        // 1.005 is held slightly below 1.005, but the expected 1.01 shows the shown decimal value
        // is what gets rounded.
        QTest::newRow("2: 1.005 as shown") << 1.005 << "2" << O(1.01);
        QTest::newRow("2: float sum") << 0.1 + 0.2 << "2" << O(0.3);
        QTest::newRow("1: one decimal") << 10.25 << "1" << O(10.3);
        QTest::newRow("1: 0.15 as shown") << 0.15 << "1" << O(0.2);
        // Half to even: 102.5 gives 102, 103.5 gives 104 and −2.5 gives −2. A value just past the
        // half, such as 102.51, still rounds up to 103.
        QTest::newRow("5: half to even down") << 102.5 << "5" << O(102);
        QTest::newRow("5: half to even up") << 103.5 << "5" << O(104);
        QTest::newRow("5: not a half") << 102.51 << "5" << O(103);
        QTest::newRow("5: negative half") << -2.5 << "5" << O(-2);
        // The fraction is cut toward zero on both sides: 103.9 gives 103 and −3.9 gives −3.
        QTest::newRow("0: fraction dropped") << 103.9 << "0" << O(103);
        QTest::newRow("0: negative toward zero") << -3.9 << "0" << O(-3);
        // 33.3 + 66.6 + 0.1 is held as 99.99999999999999.
        QTest::newRow("0: float sum just below") << 33.3 + 66.6 + 0.1 << "0" << O(100);
        // An empty scheme and the unknown "3" both yield an empty optional rather than a total.
        QTest::newRow("empty scheme") << 10.25 << "" << O();
        QTest::newRow("unknown scheme") << 10.25 << "3" << O();
    }
    void roundTotal()
    {
        QFETCH(double, sum);
        QFETCH(QString, scheme);
        QFETCH(std::optional<double>, total);
        QCOMPARE(waybill::roundTotal(sum, scheme), total);
    }

    void joinedGoodsText_data()
    {
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<QString>("p3");
        QTest::addColumn<QString>("joined");
        QTest::newRow("one line") << "钢材" << "" << "" << "钢材";
        QTest::newRow("two different") << "钢材" << "木材" << "" << "钢材,木材";
        QTest::newRow("two same") << "钢材" << "钢材" << "" << "钢材";
        QTest::newRow("three same") << "钢材" << "钢材" << "钢材" << "钢材";
        QTest::newRow("first two same") << "钢材" << "钢材" << "木材" << "钢材,木材";
        QTest::newRow("first and last same") << "钢材" << "木材" << "钢材" << "钢材,木材";
        QTest::newRow("last two same") << "钢材" << "木材" << "木材" << "钢材,木材,木材";
        QTest::newRow("all different") << "钢材" << "木材" << "布匹" << "钢材,木材,布匹";
        QTest::newRow("line 2 blank, line 3 filled") << "钢材" << "" << "木材" << "钢材,木材";
        QTest::newRow("line 2 blank, line 3 same") << "钢材" << " " << "钢材" << "钢材";
        QTest::newRow("blanks trimmed") << " 钢材 " << "钢材  " << "" << "钢材";
        QTest::newRow("no line 1") << "" << "木材" << "布匹" << "";
    }
    void joinedGoodsText()
    {
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        QFETCH(QString, p3);
        QFETCH(QString, joined);
        QCOMPARE(waybill::joinedGoodsText(p1, p2, p3), joined);
    }

    void labelGoodsName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QVariant>("label"); // invalid: the field keeps its text
        QTest::newRow("line 1") << QStringList{"钢材", "", ""} << QVariant("钢材");
        QTest::newRow("lines 1 and 2") << QStringList{"钢材", "木材", ""} << QVariant("钢材,木材");
        QTest::newRow("three lines, repeats kept") << QStringList{"钢材", "钢材", "木材"} << QVariant("钢材,钢材,木材");
        QTest::newRow("lines 1 and 3") << QStringList{"钢材", "", "布匹"} << QVariant("钢材,布匹");
        QTest::newRow("no line 1") << QStringList{"", "木材", ""} << QVariant();
    }
    // A presence mismatch fails first; the text is compared only when a label exists.
    void labelGoodsName()
    {
        QFETCH(QStringList, names);
        QFETCH(QVariant, label);
        GoodsLines lines;
        for (int i = 0; i < 3; ++i)
            lines[i].name = names[i];
        const std::optional<QString> got = waybill::labelGoodsName(lines);
        QCOMPARE(got.has_value(), label.isValid());
        if (got)
            QCOMPARE(*got, label.toString());
    }

    void goodsTotalsTakeLineOnesRate()
    {
        GoodsLines lines;
        lines[0] = {"钢材", "木箱", 2, 1.5, 0.25, 3, 4.5, 1000, 0.003, 3};
        lines[2] = {"木材", "纸箱", 3, 2.5, 0.5, 7, 17, 500, 0.003, 2};
        const GoodsTotals t = goodsTotals(lines);
        QCOMPARE(t.names, QString("钢材,木材"));
        QCOMPARE(t.packings, QString("木箱,纸箱"));
        QCOMPARE(t.rate, 3.0);
        QCOMPARE(t.quantity, 5.0);
        QCOMPARE(t.weight, 4.0);
        QCOMPARE(t.volume, 0.75);
        QCOMPARE(t.freight, 21.5);
        QCOMPARE(t.insured, 1500.0);
        QCOMPARE(t.premium, 5.0);
        QCOMPARE(t.subtotal, 26.5);
    }

    // Actions: "+现付" ticks, "-现付" unticks, "现付=200" types an amount.
    void paymentSplit_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QList<double>>("amounts"); // 现付 月结 提付 回结
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("checkedTotal");
        QTest::addColumn<bool>("matches");
        // The first ticked mode takes the whole total as its amount.
        QTest::newRow("first tick takes the total")
            << 500.0 << QStringList{"+现付"} << QList<double>{500, 0, 0, 0} << "现付" << 500.0 << true;
        // 现付 takes 500 and is then typed down to 200. Ticking 提付 then takes the rest, 500 − 200 =
        // 300. Unticking 现付 zeroes its amount, so 0 + 300 no longer matches 500.
        QTest::newRow("second tick takes the rest, untick leaves a gap")
            << 500.0 << QStringList{"+现付", "现付=200", "+提付", "-现付"} << QList<double>{0, 0, 300, 0} << "提付"
            << 500.0 << false;
        // Each tick takes whatever is left of the total: 回结 takes 100 and is typed to 10, 提付 takes
        // 90 and is typed to 20, 月结 takes 70 and is typed to 30, and 现付 takes 100 − 60 = 40. The
        // text still lists the modes in the fixed order 现付, 月结, 提付, 回结.
        QTest::newRow("all four in text order")
            << 100.0 << QStringList{"+回结", "回结=10", "+提付", "提付=20", "+月结", "月结=30", "+现付"}
            << QList<double>{40, 30, 20, 10} << "现付,月结,提付,回结" << 100.0 << true;
        QTest::newRow("tick order does not change the text")
            << 80.0 << QStringList{"+回结", "回结=50", "+现付"} << QList<double>{30, 0, 0, 50} << "现付,回结" << 80.0
            << true;
        // The amount was set from the 300 given at tick time, so checking against a later total of
        // 350 fails.
        QTest::newRow("a later total is not followed")
            << 300.0 << QStringList{"+现付"} << QList<double>{300, 0, 0, 0} << "现付" << 350.0 << false;
        // Reticking 现付 takes 300 − 200 = 100, the rest beside 提付.
        QTest::newRow("retick after untick takes the rest again")
            << 300.0 << QStringList{"+现付", "现付=100", "+提付", "-现付", "+现付"} << QList<double>{100, 0, 200, 0}
            << "现付,提付" << 300.0 << true;
        // With every mode unticked the text is empty, the split matches no total, and no mode
        // counts as ticked.
        QTest::newRow("nothing ticked") << 300.0 << QStringList{"+月结", "-月结"} << QList<double>{0, 0, 0, 0} << ""
                                        << 300.0 << false;
    }
    // Actions starting with + or - go through setTicked with the row's total. A "mode=amount"
    // action writes the amount straight into the split, as typing into the field would.
    void paymentSplit()
    {
        QFETCH(double, total);
        QFETCH(QStringList, actions);
        QFETCH(QList<double>, amounts);
        QFETCH(QString, text);
        QFETCH(double, checkedTotal);
        QFETCH(bool, matches);
        PaymentSplit s;
        for (const QString &a : actions) {
            if (a.startsWith(u'+') || a.startsWith(u'-'))
                setTicked(s, modeOf(a.mid(1)), a.startsWith(u'+'), total);
            else
                s.amount[modeOf(a.section(u'=', 0, 0))] = a.section(u'=', 1).toDouble();
        }
        for (int m = 0; m < 4; ++m)
            QCOMPARE(s.amount[m], amounts[m]);
        QCOMPARE(paymentText(s), text);
        QCOMPARE(splitMatchesTotal(s, checkedTotal), matches);
        // A mode counts as ticked exactly when the payment text is non-empty.
        QCOMPARE(anyModeTicked(s), !text.isEmpty());
    }

    // The sum of the four amounts must equal the total to the cent. So 300.004 matches 300 and 0.1
    // + 0.2 matches 0.3, while 299.99 and an overpaid 400 do not.
    void splitCheckToTheCent_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("matches");
        QTest::newRow("two modes add up") << QList<double>{100, 0, 200, 0} << 300.0 << true;
        QTest::newRow("one short") << QList<double>{100, 0, 0, 0} << 300.0 << false;
        QTest::newRow("float leftover of a sum") << QList<double>{0.1, 0.2, 0, 0} << 0.3 << true;
        QTest::newRow("a fraction of a cent") << QList<double>{300.004, 0, 0, 0} << 300.0 << true;
        QTest::newRow("one cent off") << QList<double>{299.99, 0, 0, 0} << 300.0 << false;
        QTest::newRow("overpaid") << QList<double>{200, 200, 0, 0} << 300.0 << false;
    }
    void splitCheckToTheCent()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(double, total);
        QFETCH(bool, matches);
        PaymentSplit s;
        for (int m = 0; m < 4; ++m)
            s.amount[m] = amounts[m];
        QCOMPARE(splitMatchesTotal(s, total), matches);
    }

    // The flag is 1 only from one cent up; amounts below a cent and negative amounts give 0.
    void paymentFlag_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("flag");
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("below a cent") << 0.004 << 0;
        QTest::newRow("one cent") << 0.01 << 1;
        QTest::newRow("negative") << -5.0 << 0;
    }
    void paymentFlag()
    {
        QFETCH(double, amount);
        QFETCH(int, flag);
        QCOMPARE(waybill::paymentFlag(amount), flag);
    }

    // When ticked, received is the amount paid now; when unticked it is 0. The balance is total
    // minus received. Full payment gives 已核销 with settled "1", part payment gives 部分核销 and no
    // payment gives 未核销, both with "0".
    void freightReceipt_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<double>("paidNow");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("settled");
        QTest::newRow("paid in full") << true << 500.0 << 500.0 << 500.0 << 0.0 << "已核销" << "1";
        QTest::newRow("paid in part") << true << 200.0 << 500.0 << 200.0 << 300.0 << "部分核销" << "0";
        QTest::newRow("not paid now") << false << 0.0 << 500.0 << 0.0 << 500.0 << "未核销" << "0";
        // 0.1 + 0.2 against 0.3 still counts as full payment, leaving a balance of 0.
        QTest::newRow("full with a float leftover") << true << 0.1 + 0.2 << 0.3 << 0.3 << 0.0 << "已核销" << "1";
        // Ticked with nothing in it: nothing received, so no receipt at all.
        QTest::newRow("ticked, nothing paid") << true << 0.0 << 500.0 << 0.0 << 500.0 << "未核销" << "0";
        // Even with nothing due, a zero payment stays 未核销 rather than settled.
        QTest::newRow("ticked, nothing paid, nothing due") << true << 0.0 << 0.0 << 0.0 << 0.0 << "未核销" << "0";
    }
    void freightReceipt()
    {
        QFETCH(bool, ticked);
        QFETCH(double, paidNow);
        QFETCH(double, total);
        QFETCH(double, received);
        QFETCH(double, balance);
        QFETCH(QString, flag);
        QFETCH(QString, settled);
        const FreightReceipt r = waybill::freightReceipt(ticked, paidNow, total);
        QCOMPARE(r.received, received);
        QCOMPARE(r.balance, balance);
        QCOMPARE(r.flag, flag);
        QCOMPARE(r.settled, settled);
        // Paid at the counter is expected exactly when the mode is ticked and something was
        // received.
        QCOMPARE(r.paidAtCounter, ticked && received != 0);
    }

    // Each row puts 100 into a different one of the eight costs. The profit is 900 in every row,
    // so each cost is subtracted once from the 1000.
    void grossProfit_data()
    {
        QTest::addColumn<int>("cost"); // which cost holds the amount
        QTest::addColumn<double>("profit");
        for (int i = 0; i < 8; ++i)
            QTest::addRow("cost %d", i) << i << 1000.0 - 100.0;
    }
    void grossProfit()
    {
        QFETCH(int, cost);
        QFETCH(double, profit);
        Costs c;
        // The row's cost index selects from this table, so index 1 is the commission that the
        // revenue check below relies on.
        double *fields[8] = {&c.transfer, &c.commission, &c.difference, &c.driverFreight,
                             &c.extraCost, &c.claim, &c.invoiceTax, &c.deliveryCost};
        *fields[cost] = 100;
        QCOMPARE(waybill::grossProfit(1000, c), profit);
        // Revenue subtracts only the commission: 1000 − 100 = 900 in row 1 and 1000 in every other
        // row.
        QCOMPARE(revenue(1000, c.commission), cost == 1 ? 900.0 : 1000.0);
    }

    // A face amount below one cent counts as empty, and the 560 total is stored in its place.
    void faceAmount_data()
    {
        QTest::addColumn<double>("face");
        QTest::addColumn<double>("stored");
        QTest::newRow("empty face takes the total") << 0.0 << 560.0;
        QTest::newRow("below a cent counts as empty") << 0.004 << 560.0;
        QTest::newRow("own face amount") << 888.0 << 888.0;
    }
    void faceAmount()
    {
        QFETCH(double, face);
        QFETCH(double, stored);
        QCOMPARE(storedFaceAmount(face, 560), stored);
    }

    // The eight boxes run from 拾万 down to 分, and the amount is rounded to cents first. So 1234.999
    // fills the boxes as 1235.00, and 999999.996 rounds to 1000000.00, which is too large.
    void digitBoxes_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("boxes"); // 拾万 万 仟 佰 拾 元 角 分
        QTest::addColumn<int>("range");
        QTest::newRow("100,005") << 100005.0 << "壹零零零零伍零零" << int(DigitBoxes::InRange);
        QTest::newRow("1,050") << 1050.0 << "零零壹零伍零零零" << int(DigitBoxes::InRange);
        QTest::newRow("12.30") << 12.3 << "零零零零壹贰叁零" << int(DigitBoxes::InRange);
        QTest::newRow("zero") << 0.0 << "零零零零零零零零" << int(DigitBoxes::InRange);
        QTest::newRow("largest") << 999999.99 << "玖玖玖玖玖玖玖玖" << int(DigitBoxes::InRange);
        QTest::newRow("cents carry into the unit") << 1234.999 << "零零壹贰叁伍零零" << int(DigitBoxes::InRange);
        QTest::newRow("one million") << 1000000.0 << "" << int(DigitBoxes::TooLarge);
        QTest::newRow("rounds up to one million") << 999999.996 << "" << int(DigitBoxes::TooLarge);
        QTest::newRow("negative") << -1.0 << "" << int(DigitBoxes::Negative);
    }
    void digitBoxes()
    {
        QFETCH(double, total);
        QFETCH(QString, boxes);
        QFETCH(int, range);
        const DigitBoxes b = waybill::digitBoxes(total);
        QCOMPARE(int(b.range), range);
        QCOMPARE(boxesText(b), boxes);
        // A result flagged out of range must leave every box empty, not only yield an empty joined
        // string.
        if (range != DigitBoxes::InRange)
            for (const QString &d : b.digits)
                QVERIFY(d.isEmpty());
    }
};

HENGTU_APPLESS_TEST_MAIN(FreightTest)
#include "tst_freight.moc"
