// The gross-profit lists of waybills and trips: their filters (dates at both
// ends, party, destination or trip type, settlement flag, branch scope with and
// without 含下级, hostile text), footers equal to the database's sums (the
// trip's 总票数 held as text), the find over every date newest first with its
// own scope, "刷新" after a find, the empty result, "查看" and the double click
// opening the document read-only, the pick lists that fill the filters, and
// "请选择发车类型！".
#include "journal/journaltest.h"
#include "analyses/grossprofit.h"
#include "customers/U_sc_khxx.h"
#include "fleet_staff/U_xz_chel.h"
#include "fleet_staff/U_xz_thxz.h"
#include "system/U_xz_xianl.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_zhidan.h"
#include "shell/commands.h"
#include "shell/U_report.h"
#include "platform/report/engine.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>

using namespace journaltest;

namespace {

// One seeded waybill row for 发货单. profit and total go to 本单毛利 and 运单总金额. A null flag (G08) leaves
// 核销标志 out of the insert altogether.
struct Bill {
    const char *no, *date, *branch, *shipper, *destination, *flag;
    double profit, total;
};
// May 2026 and around it; branches A, AB, ABC, B.
const Bill kBills[] = {
    {"G01", "2026-05-01", "A", "甲公司", "北京", "未核销", 10, 100},
    {"G02", "2026-05-31", "A", "乙公司", "上海", "部分核销", -20, 200},
    {"G03", "2026-05-15", "AB", "甲公司分部", "北京", "已核销", 30, 300},
    {"G04", "2026-05-16", "ABC", "50%折扣公司", "广州", "部分核销", 40, 400},
    {"G05", "2026-06-01", "A", "甲公司", "北京", "未核销", 50, 500},
    {"G06", "2026-04-30", "A", "甲公司", "北京", "未核销", 60, 600},
    {"G07", "2026-05-10", "B", "甲公司", "北京", "未核销", 70, 700},
    {"G08", "2026-05-11", "A", "丙_公司", "北京", nullptr, 80, 800},
};

// One seeded trip row for 委托单. bills is the text stored in 总票数, so it can be blank-padded (T03), a
// word (T04) or null (T07). A null leaves the column out of the insert.
struct Trip {
    const char *no, *date, *type, *carrier, *branch, *flag, *bills;
    double profit, expense;
};
// With the default scope of A in May, T05 falls out by its June date and T06 by its branch B. T03
// (AB) shows up only with 含下级.
const Trip kTrips[] = {
    {"T01", "2026-05-02", "司机发车", "张三", "A", "未核销", "3", 100, 10},
    {"T02", "2026-05-20", "同行外包", "顺达", "A", "已核销", "2", 200, 0},
    {"T03", "2026-05-21", "短途送货", "张三丰", "AB", "部分核销", " 4 ", 300, 30},
    {"T04", "2026-05-25", "司机发车", "李四", "A", "未核销", "abc", 400, 40},
    {"T05", "2026-06-03", "司机发车", "张三", "A", "未核销", "5", 500, 50},
    {"T06", "2026-05-05", "司机发车", "张三", "B", "未核销", "6", 600, 60},
    {"T07", "2026-05-06", "司机发车", "王五", "A", "未核销", nullptr, 700, 70},
};

// The number of waybills an order holds as text, as the footers count it.
double billsOf(const char *text)
{
    bool ok = false;
    // Trims the text and counts it only if the whole text parses as a number. " 4 " gives 4, while
    // "abc" or null gives 0.
    const double v = QString::fromUtf8(text ? text : "").trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

// Each test gets a fresh logged-in environment seeded by seed(), and cleanup() drops it. The
// helpers below read the listed numbers, set the date and branch filters, and check every footer
// against sums computed outside the grid.
class GrossProfitTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void seed()
    {
        addBranches();
        // i numbers the bills from 1, so per-row figures differ and the sums are distinguishable.
        // For example, G03 gets 总数量 3, 现付 6, 佣金 4.5 and 本单赔款 0.75.
        int i = 0;
        for (const Bill &b : kBills) {
            ++i;
            // 文本日期 repeats the date as text. 发货人 is built from the number, e.g. "发货人G01", which
            // keeps it apart from 发货单位 used by the shipper filter.
            QHash<QString, QVariant> v{{"运单号", b.no}, {"托运日期", b.date}, {"文本日期", b.date}, {"Filiale1", b.branch},
                                       {"发货单位", b.shipper}, {"发货人", QString("发货人") + b.no}, {"目的站", b.destination},
                                       {"本单毛利", b.profit}, {"运单总金额", b.total}, {"总数量", 1.0 * i},
                                       {"现付", 2.0 * i}, {"月结", 3.0}, {"回结", 0.5}, {"提付", 1.0},
                                       {"送货费", 4.0}, {"佣金", 1.5 * i}, {"司机运费", 7.0}, {"本单赔款", 0.25 * i}};
            if (b.flag)
                v.insert("核销标志", b.flag);
            insertRow("发货单", v);
        }
        // The counter restarts, so trips number from 1 too. T01 gets 本车收入 10, 运费总额 5 and plate
        // 粤A1, and T07 gets 粤A7.
        i = 0;
        for (const Trip &t : kTrips) {
            ++i;
            // The branch goes into both 单位编码 and 网点编号.
            QHash<QString, QVariant> v{{"委托单号", t.no}, {"委托日期", t.date}, {"发车类型", t.type}, {"承运人名称", t.carrier},
                                       {"单位编码", t.branch}, {"网点编号", t.branch}, {"核销标志", t.flag},
                                       {"本车毛利", t.profit}, {"报销金额", t.expense}, {"本车收入", 10.0 * i},
                                       {"运费总额", 5.0 * i}, {"回扣总额", 1.0}, {"总提付款", 2.0}, {"其他收入", 3.0},
                                       {"其他成本", 0.5}, {"车牌号码", QString("粤A%1").arg(i)}};
            if (t.bills)
                v.insert("总票数", t.bills);
            insertRow("委托单", v);
        }
    }

    // Returns the window's number column (运单号 or 委托单号) in the order listed, so the tests check
    // order as well as membership. fetchAll comes first so recordCount and valueAt cover the whole
    // result.
    static QStringList numbers(TF_fx_grossprofit *w)
    {
        w->CDS_SQL->fetchAll();
        QStringList out;
        for (int r = 0; r < w->CDS_SQL->recordCount(); ++r)
            out << w->CDS_SQL->valueAt(r, w->numberColumn()).toString();
        return out;
    }
    // The default range is the whole of May 2026, both ends included. A failing QVERIFY here
    // returns only from this helper, and the caller goes on.
    static void setUp(TF_fx_grossprofit *w, const QString &branch, bool sub, const QString &from = "2026-05-01",
                      const QString &until = "2026-05-31")
    {
        w->frame->date1->setText(from);
        w->frame->date2->setText(until);
        QVERIFY(w->edit4->choose(branch));
        w->edit4->sub->setChecked(sub);
    }
    // Every footer against the database's own sums over the rows listed.
    static void footersMatch(TF_fx_grossprofit *w)
    {
        const QStringList nos = numbers(w);
        QVariantList params;
        for (const QString &n : nos)
            params << n;
        const QString in = nos.isEmpty() ? QString("('')") : "(" + QStringList(nos.size(), "?").join(',') + ")";
        for (const GridColumn &c : w->MainGrid->columns()) {
            if (c.summary == GridColumn::Sum) {
                double sum = 0;
                // 总票数 is text, so it is summed here with billsOf rather than by SQL. For
                // own-branch trips T01, T02, T04 and T07 that is 3 + 2 + 0 + 0 = 5.
                if (c.field == "总票数") {
                    for (const Trip &t : kTrips)
                        if (nos.contains(t.no))
                            sum += billsOf(t.bills);
                } else {
                    sum = db().scalar("select sum(" + c.field + ") from " + w->table() + " where " + w->numberColumn() +
                                          " in " + in,
                                      params)
                              .toDouble();
                }
                // The expected sum is formatted with the column's own summary format, so the
                // comparison follows the grid's rounding.
                QCOMPARE(w->MainGrid->footerText(c.field), formatSummary(sum, c.summaryFormat));
            } else if (c.summary == GridColumn::Count) {
                // A count footer must equal the number of rows listed.
                QCOMPARE(w->MainGrid->footerText(c.field), formatSummary(nos.size(), c.summaryFormat));
            }
        }
    }

private slots:
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterWaybillCommands();
        RegisterFleetCommands();
        RegisterCustomerCommands();
    }
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup()
    {
        // Clears any modal runner a test left behind before the environment goes.
        Modal::setRunner({});
        env.reset();
    }

    void waybillFilters_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("shipper");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("expected");
        // G01 (05-01) and G02 (05-31) sit on the range ends and are kept. G05 (06-01) and G06
        // (04-30) fall outside, G07 is in B, and G03 and G04 are below A.
        QTest::newRow("own branch, both ends of the range") << "A" << false << "" << "" << ""
                                                             << QStringList{"G01", "G02", "G08"};
        QTest::newRow("with sub-branches") << "A" << true << "" << "" << ""
                                           << QStringList{"G01", "G02", "G03", "G04", "G08"};
        QTest::newRow("a branch below, alone") << "AB" << false << "" << "" << "" << QStringList{"G03"};
        // The shipper matches by substring: 甲公司分部 (G03) is included. G05, G06 and G07 drop out by
        // date or branch.
        QTest::newRow("part of the shipper") << "A" << true << "甲公司" << "" << "" << QStringList{"G01", "G03"};
        QTest::newRow("destination") << "A" << true << "" << "北京" << "" << QStringList{"G01", "G03", "G08"};
        QTest::newRow("partly settled") << "A" << true << "" << "" << "部分核销" << QStringList{"G02", "G04"};
        // G02 and G04 carry 部分核销 and G08 has no flag, so only G01 matches 未核销.
        QTest::newRow("unsettled leaves partly settled out") << "A" << true << "" << "" << "未核销" << QStringList{"G01"};
        // Typed % and _ are taken literally. Only 50%折扣公司 (G04) contains %, and only 丙_公司 (G08)
        // contains _.
        QTest::newRow("a typed % matches itself") << "A" << true << "%" << "" << "" << QStringList{"G04"};
        QTest::newRow("a typed _ matches itself") << "A" << true << "_" << "" << "" << QStringList{"G08"};
        QTest::newRow("quote and comment") << "A" << true << "' or 1=1 --" << "" << "" << QStringList{};
        QTest::newRow("backslash") << "A" << true << "\\" << "" << "" << QStringList{};
    }
    void waybillFilters()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, shipper);
        QFETCH(QString, destination);
        QFETCH(QString, flag);
        QFETCH(QStringList, expected);
        TF_fx_ydml w;
        // Before any query, the grid and the commands that need rows are off.
        QVERIFY(!w.MainGrid->isEnabled());
        for (const char *c : {"bbDanju", "bbshuaxin", "bbPrint"})
            QVERIFY(!w.frame->isCommandEnabled(c));
        setUp(&w, branch, sub);
        w.edit1->setText(shipper);
        w.edit2w->setText(destination);
        setFieldText(w.Edit3, flag);
        // bbchaxClick returns whether any row was found. The grid and the three commands then
        // follow that result.
        const bool rows = w.bbchaxClick();
        QCOMPARE(numbers(&w), expected);
        QCOMPARE(rows, !expected.isEmpty());
        for (const char *c : {"bbDanju", "bbshuaxin", "bbPrint"})
            QCOMPARE(w.frame->isCommandEnabled(c), rows);
        QCOMPARE(w.MainGrid->isEnabled(), rows);
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        footersMatch(&w);
        // Filtering never writes: even the hostile texts leave all 8 waybills in place.
        QCOMPARE(count("select count(*) from 发货单"), 8);
    }

    void tripFilters_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("expected");
        // T03 belongs to AB, T05 is in June and T06 is in B, which leaves T01, T02, T04 and T07.
        QTest::newRow("own branch") << "A" << false << "" << "" << "" << QStringList{"T01", "T02", "T04", "T07"};
        QTest::newRow("with sub-branches") << "A" << true << "" << "" << ""
                                           << QStringList{"T01", "T02", "T03", "T04", "T07"};
        QTest::newRow("driver trips") << "A" << true << "司机发车" << "" << "" << QStringList{"T01", "T04", "T07"};
        QTest::newRow("hand-overs") << "A" << true << "同行外包" << "" << "" << QStringList{"T02"};
        // The carrier also matches by substring, so 张三丰 (T03) is included. T05's June date keeps
        // it out.
        QTest::newRow("part of the carrier") << "A" << true << "" << "张三" << "" << QStringList{"T01", "T03"};
        QTest::newRow("partly settled") << "A" << true << "" << "" << "部分核销" << QStringList{"T03"};
        QTest::newRow("hostile carrier") << "A" << true << "" << "张%' --" << "" << QStringList{};
    }
    void tripFilters()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, type);
        QFETCH(QString, carrier);
        QFETCH(QString, flag);
        QFETCH(QStringList, expected);
        TF_fx_dcml w;
        setUp(&w, branch, sub);
        setFieldText(w.edit2t, type);
        w.edit1->setText(carrier);
        setFieldText(w.Edit3, flag);
        QCOMPARE(w.bbchaxClick(), !expected.isEmpty());
        QCOMPARE(numbers(&w), expected);
        // 总票数 is text: a blank-padded count counts, a word or nothing counts 0.
        footersMatch(&w);
    }

    // The trip list's figure sums keep their cents; the waybill list's are whole.
    void tripSumsKeepCents()
    {
        // A May, own branch: T01, T02, T04 and T07. 本车毛利 is 100.25 + 200 + 400 + 700 = 1400.25,
        // and 报销金额 is 10 + 0 + 40 + 70 = 120.
        db().exec("update 委托单 set 本车毛利=100.25 where 委托单号='T01'");
        TF_fx_dcml trips;
        setUp(&trips, "A", false);
        QVERIFY(trips.bbchaxClick());
        QCOMPARE(trips.MainGrid->footerText("本车毛利"), QString("1400.25"));
        QCOMPARE(trips.MainGrid->footerText("报销金额"), QString("120"));
        // G01, G02 and G08 give 10.25 - 20 + 80 = 70.25, shown whole as 70.
        db().exec("update 发货单 set 本单毛利=10.25 where 运单号='G01'");
        TF_fx_ydml bills;
        setUp(&bills, "A", false);
        QVERIFY(bills.bbchaxClick());
        QCOMPARE(bills.MainGrid->footerText("本单毛利"), QString("70"));
    }

    // The find goes to the server over every date, with its own scope, newest first.
    void findAcrossDates_data()
    {
        QTest::addColumn<bool>("trips");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // Dates are ignored, so the order is G05 (06-01), G03 (05-15), G01 (05-01), G06 (04-30).
        // G07 stays out because it lies in B.
        QTest::newRow("waybills of a shipper") << false << "发货单位" << "甲公司" << "A" << true
                                               << QStringList{"G05", "G03", "G01", "G06"};
        QTest::newRow("waybills, own branch only") << false << "发货单位" << "甲公司" << "A" << false
                                                   << QStringList{"G05", "G01", "G06"};
        // An empty value lists every waybill of A, newest first, including G08, whose 核销标志 was
        // never set.
        QTest::newRow("an empty value: every waybill") << false << "核销标志" << "" << "A" << false
                                                     << QStringList{"G05", "G02", "G08", "G01", "G06"};
        QTest::newRow("waybills, hostile") << false << "运单号" << "G0_'; --" << "A" << true << QStringList{};
        // Without 含下级, 张三丰's T03 in AB is left out. With it, T03 sits by date between T05 and T01.
        QTest::newRow("trips of a carrier") << true << "承运人名称" << "张三" << "A" << false
                                            << QStringList{"T05", "T01"};
        QTest::newRow("trips below too") << true << "承运人名称" << "张三" << "A" << true
                                         << QStringList{"T05", "T03", "T01"};
        // Every seeded plate starts with 粤, so 京 finds nothing.
        QTest::newRow("trips, Chinese not there") << true << "车牌号码" << "京" << "A" << true << QStringList{};
    }
    void findAcrossDates()
    {
        QFETCH(bool, trips);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        std::unique_ptr<TF_fx_grossprofit> w;
        if (trips)
            w = std::make_unique<TF_fx_dcml>();
        else
            w = std::make_unique<TF_fx_ydml>();
        // The filters would list nothing: the find ignores them.
        setUp(w.get(), "ABC", false, "2020-01-01", "2020-01-31");
        w->edit1->setText("没有这个");
        FindPanel *p = w->frame->findPanel;
        QVERIFY(p->isHidden());
        // This command shows the hidden find panel. Its scope starts at A, whatever the window's
        // own filter (ABC) says.
        w->frame->run("dxBarLargeButton4");
        QVERIFY(!p->isHidden());
        QCOMPARE(p->scope->branchCode(), QString("A"));
        QVERIFY(p->field->choose(field));
        p->editz2->setText(value);
        QVERIFY(p->scope->choose(branch));
        p->scope->sub->setChecked(sub);
        // Buttonz5 runs the find with the field, value and scope set on the panel.
        p->Buttonz5->click();
        QCOMPARE(numbers(w.get()), expected);
        footersMatch(w.get());
        // With no rows there is nothing to refresh.
        if (expected.isEmpty())
            return;
        // "刷新" repeats the find, and reads rows added since.
        if (trips)
            insertRow("委托单", {{"委托单号", "T08"}, {"委托日期", "2027-01-01"}, {"承运人名称", "张三"}, {"单位编码", branch},
                                 {"核销标志", "未核销"}, {"本车毛利", 1.0}, {"车牌号码", "粤A8"}});
        else
            insertRow("发货单", {{"运单号", "G09"}, {"托运日期", "2027-01-01"}, {"Filiale1", branch}, {"发货单位", "甲公司"},
                                 {"核销标志", "未核销"}, {"运单总金额", 9.0}});
        w->frame->run("bbshuaxin");
        const QStringList after = numbers(w.get());
        // Works out whether the added row matches the current find. G09 has 甲公司 and a flag, and
        // 核销标志 with an empty value matches all. T08 matches only the 张三 carrier find.
        const bool matches = trips ? field == "承运人名称" && value == "张三" : (field == "发货单位" || field == "核销标志");
        QCOMPARE(after.first(), matches ? QString(trips ? "T08" : "G09") : expected.first());
        QCOMPARE(after.size(), expected.size() + (matches ? 1 : 0));
        footersMatch(w.get());
    }

    // "查看" and the double click open the document read-only; without rows nothing.
    void viewReadOnly()
    {
        TF_fx_ydml bills;
        QStringList order;
        for (QAction *a : bills.frame->toolBar->actions())
            order << a->objectName();
        // The toolbar must hold these commands in exactly this order.
        QCOMPARE(order, (QStringList{"bbDanju", "bbchax", "bbshuaxin", "bbPrint", "bbSaveAs", "dxBarLargeButton4",
                                     "bbFilter", "bbExit"}));
        setUp(&bills, "A", false);
        QString opened;
        bool readOnly = false;
        // Records which document opened and whether it is read-only. Returning Rejected closes
        // each dialog without saving.
        ModalScript script([&](QDialog *d) {
            if (auto *f = qobject_cast<TF_zhidan *>(d)) {
                opened = f->waybill->text();
                readOnly = f->mode() == TF_zhidan::Mode::StoredReadOnly;
            } else if (auto *e = qobject_cast<TF_yw_wtd *>(d)) {
                opened = e->Edit1->text();
                readOnly = !e->bbxiugai->isEnabled();
            }
            return int(QDialog::Rejected);
        });
        QVERIFY(bills.bbchaxClick());
        // locate makes G02 the current row, which is the one 查看 opens.
        bills.CDS_SQL->locate("运单号", "G02");
        bills.frame->run("bbDanju");
        QCOMPARE(opened, QString("G02"));
        QVERIFY(readOnly);
        opened.clear();
        bills.CDS_SQL->locate("运单号", "G08");
        bills.MainGrid->rowDoubleClicked();
        QCOMPARE(opened, QString("G08"));

        TF_fx_dcml trips;
        setUp(&trips, "A", false);
        QVERIFY(trips.bbchaxClick());
        trips.CDS_SQL->locate("委托单号", "T04");
        // Reset so the trip check proves read-only on its own.
        readOnly = false;
        trips.frame->run("bbDanju");
        QCOMPARE(opened, QString("T04"));
        QVERIFY(readOnly);

        // Nothing listed: nothing opens, the grid and its commands are off.
        opened.clear();
        // The same window re-queried over an empty range now lists nothing.
        setUp(&trips, "A", false, "2020-01-01", "2020-01-31");
        QVERIFY(!trips.bbchaxClick());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!trips.MainGrid->isEnabled());
        // When disabled, run reports false. Calling bbDanjuClick directly or double-clicking still
        // opens nothing.
        QVERIFY(!trips.frame->run("bbDanju"));
        trips.bbDanjuClick();
        trips.MainGrid->rowDoubleClicked();
        QVERIFY(opened.isEmpty());
        // Three dialogs in all: G02, G08 and T04.
        QCOMPARE(script.seen, 3);
        // Nothing was written by looking.
        QCOMPARE(count("select count(*) from 操作日志 where 操作 not in ('打开', '退出')"), 0);
    }

    // The trip list's carrier button asks for the trip type first, then opens
    // the vehicle or the partner pick list, whose pick fills 承运人.
    void carrierPick()
    {
        // One vehicle and one partner, so each pick list has a row to choose.
        addVehicle("V1", "粤A1", "自有车辆", "张三", "A");
        insertRow("同行", {{"同行编码", "TH01"}, {"同行名称", "顺达物流有限公司"}, {"同行简称", "顺达"},
                           {"合作方式", "委托方"}, {"操作单位", "A"}});
        TF_fx_dcml w;
        QStringList dialogs;
        // Edita carries the calling window's name. The vehicle list locates 粤A1, and the partner
        // list queries first and then picks its current row.
        ModalScript script([&](QDialog *d) {
            dialogs << d->objectName();
            if (auto *v = qobject_cast<TF_xz_chel *>(d)) {
                EXPECT_EQ(v->Edita, QString("F_fx_dcml"));
                EXPECT(v->CDS_SQL->locate("车牌号", "粤A1"));
                v->bbSelectClick();
            } else if (auto *p = qobject_cast<TF_xz_thxz *>(d)) {
                EXPECT_EQ(p->Edita, QString("F_fx_dcml"));
                EXPECT(p->bbchaxClick());
                p->bbSelectClick();
            }
            return int(QDialog::Accepted);
        });
        QAction *button = w.edit1->findChild<QAction *>("edit1_button");
        QVERIFY(button);
        button->trigger();
        // With no trip type chosen, the button shows the message and opens no dialog.
        QVERIFY(lastShown("请选择发车类型！", "物流管理系统"));
        QVERIFY(dialogs.isEmpty());
        QVERIFY(w.edit1->text().isEmpty());

        // 同行外包 opens the partner list, which fills in the short name 顺达.
        setFieldText(w.edit2t, "同行外包");
        button->trigger();
        QCOMPARE(w.edit1->text(), QString("顺达"));
        // setUp leaves the type and carrier filters alone, so the query lists only T02.
        setUp(&w, "A", true);
        QVERIFY(w.bbchaxClick());
        QCOMPARE(numbers(&w), QStringList{"T02"});

        // 司机发车 opens the vehicle list instead. 张三 then matches T01 alone, since T03 is 短途送货 and
        // T05 is in June.
        setFieldText(w.edit2t, "司机发车");
        button->trigger();
        QCOMPARE(w.edit1->text(), QString("张三"));
        QVERIFY(w.bbchaxClick());
        QCOMPARE(numbers(&w), QStringList{"T01"});
        QCOMPARE(dialogs, (QStringList{"F_xz_thxz", "F_xz_chel"}));
    }

    // The waybill list's shipper comes from the customer picker, its
    // destination from the route pick list.
    void shipperAndRoutePick()
    {
        // One customer and one active route are enough for each picker to return its row.
        insertRow("客户", {{"客户编码", "C001"}, {"客户名称", "甲公司"}, {"操作单位", "A"}});
        insertRow("ZL_线路", {{"编码", "R1"}, {"线路", "华北线"}, {"到达地", "北京"}, {"停用", "0"}});
        TF_fx_ydml w;
        ModalScript script([&](QDialog *d) {
            if (auto *c = qobject_cast<TF_sc_khxx *>(d)) {
                EXPECT_EQ(c->Edita, QString("F_fx_ydml"));
                EXPECT(c->bbchaxClick());
                c->bbSelectClick();
            } else if (auto *r = qobject_cast<TF_xz_xianl *>(d)) {
                EXPECT_EQ(r->Edita, QString("F_fx_ydml"));
                EXPECT(r->CDS_SQL->locate("编码", "R1"));
                EXPECT(r->bbSelectClick());
            }
            return int(QDialog::Accepted);
        });
        w.edit1->findChild<QAction *>("edit1_button")->trigger();
        w.edit2w->findChild<QAction *>("edit2_button")->trigger();
        QCOMPARE(w.edit1->text(), QString("甲公司"));
        QCOMPARE(w.edit2w->text(), QString("北京"));
        QCOMPARE(script.seen, 2);
        setUp(&w, "A", true);
        QVERIFY(w.bbchaxClick());
        // 甲公司 with 北京 under A and its branches gives G01 and G03. G05 and G06 are out by date, and
        // G07 is in B.
        QCOMPARE(numbers(&w), (QStringList{"G01", "G03"}));
    }

    // Both templates printed to PDF and read back; one export per list, and a
    // cancelled export that writes and logs nothing.
    void printsAndExports()
    {
        // Copies the source tree's rep folder into the environment's folder before printing.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_fx_ydml bills;
        setUp(&bills, "A", true);
        QVERIFY(bills.bbchaxClick());
        // Runs 打印 and returns the text of the PDF that the report dialog writes.
        QString text = printed([&] { bills.frame->run("bbPrint"); }, "bills");
        QVERIFY2(text.contains("运单毛利分析表") && text.contains("G01") && text.contains("G08") && !text.contains("G05"),
                 qPrintable(text));
        // 本单毛利 of G01..G04 and G08: 10 - 20 + 30 + 40 + 80.
        QVERIFY2(text.contains("140.00") && text.contains("合计: 5 票"), qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:分_运单毛利分析表"));
        QCOMPARE(F_report->editd, QString("运单毛利"));

        TF_fx_dcml trips;
        setUp(&trips, "A", true);
        QVERIFY(trips.bbchaxClick());
        text = printed([&] { trips.frame->run("bbPrint"); }, "trips");
        // A with its branches lists T01, T02, T03, T04 and T07: 5 trips, with 本车毛利 totalling 1700.
        QVERIFY2(text.contains("单车毛利分析") && text.contains("T03") && text.contains("合计: 5 车"), qPrintable(text));
        // 本车毛利 100 + 200 + 300 + 400 + 700.
        QVERIFY2(text.contains("1700.00"), qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:分_单车毛利分析"));

        // The log is cleared so logRows holds only the two exports below.
        clearLog();
        QList<QStringList> rows = exported(bills.frame, "bills.xlsx");
        // One header row plus the five listed waybills.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"运单号", "托运日期", "本单毛利"}));
        QCOMPARE(rows[1].mid(0, 3), (QStringList{"G01", "2026-05-01", "10"}));
        rows = exported(trips.frame, "trips.xlsx");
        QCOMPARE(rows.size(), 6);
        // Data rows follow the grid order T01, T02, T03, so the third data row is T03.
        QCOMPARE(rows[3].mid(0, 2), (QStringList{"T03", "2026-05-21"}));
        QCOMPARE(logRows(), (QStringList{"|导出运单毛利分析表|导出|运单毛利", "|导出单车毛利明细|导出|单车毛利"}));
        // Cancelled: no file, no log row.
        {
            // Rejecting the file dialog cancels the export, so the log keeps its two rows.
            ModalScript cancel([](QDialog *) { return int(QDialog::Rejected); });
            trips.frame->run("bbSaveAs");
        }
        QCOMPARE(logRows().size(), 2);
    }

    // Pictures of the waybill list with its footers and find panel when
    // HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        TF_fx_ydml w;
        w.resize(1200, 420);
        setUp(&w, "A", true);
        QVERIFY(w.bbchaxClick());
        w.frame->run("dxBarLargeButton4");
        w.frame->findPanel->field->choose("发货单位");
        w.frame->findPanel->editz2->setText("甲公司");
        grab(&w, "ydml");
        // The trip list with its footers, cents kept.
        db().exec("update 委托单 set 本车毛利=100.25 where 委托单号='T01'");
        TF_fx_dcml trips;
        trips.resize(1400, 420);
        setUp(&trips, "A", true);
        QVERIFY(trips.bbchaxClick());
        grab(&trips, "dcml");
    }

private:
    // The old PDF is removed first, so a stale file cannot pass. The script is scoped to the print
    // call alone.
    QString printed(const std::function<void()> &print, const QString &name)
    {
        const QString pdf = QDir(env->folder()).filePath(name + ".pdf");
        QFile::remove(pdf);
        {
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return int(QDialog::Accepted);
            });
            print();
        }
        return pdfText(pdf);
    }
    // Answers the file dialog with the given path and rejects any other dialog, then reads back
    // the written sheet.
    QList<QStringList> exported(ListFrame *frame, const QString &name)
    {
        const QString file = QDir(env->folder()).filePath(name);
        ModalScript s([&](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            if (!fd)
                return int(QDialog::Rejected);
            fd->selectFile(file);
            return int(QDialog::Accepted);
        });
        frame->run("bbSaveAs");
        return sheetRows(file);
    }
};

HENGTU_DB_TEST_MAIN(GrossProfitTest)
#include "dbt_grossprofit.moc"
