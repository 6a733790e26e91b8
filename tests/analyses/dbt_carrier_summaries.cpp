// The driver and partner summaries: the split by trip type (an order without
// a type counts with the drivers), counts and 总票数 summed from text, 已付
// against 预付, each 核销标志, a partial name, a name stored with blanks
// counted with the name, the branch scope, the crossed columns, the two bands
// with the name fixed and its headings, the find on 同行名称 captioned
// "司机姓名", the pick lists that fill the name, each window's rows its own,
// both templates printed and one export each.
#include "analysistest.h"
#include "analyses/carriersummary.h"
#include "fleet_staff/U_xz_chel.h"
#include "fleet_staff/U_xz_thxz.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/report/engine.h"
#include "platform/db/dialect.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>

using namespace analysistest;

namespace {

// Seeds ten 委托单 orders in and around May 2026 over branches A, AB, ABC and B, and checks the
// driver summary TF_fx_sjhz and the partner summary TF_fx_thhz, both CarrierSummaryWindow. Drivers
// take every order type except 同行外包, including orders with no type. Partners take only 同行外包. Each
// window fills its own 同行汇总表 work table, which rowsOf reads in kShown order. setUp sets the May
// range and the branch scope before a query. Because 总票数 is stored as text, the dialect's reading
// of numbers held as text is checked too.
struct Order {
    const char *no, *date, *type, *carrier, *branch, *flag, *bills;
    // The amounts go to 运费总额, 总中转费, 预付运费, 已付运费, 应付余额, 报销金额 and 本车毛利, in that order. bills is text,
    // so blanks and words can be stored.
    double freight, transfer, prepaid, paid, open, expense, profit;
};
// May 2026 and around it; branches A, AB, ABC, B.
const Order kOrders[] = {
    {"S01", "2026-05-01", "司机发车", "张三", "A", "未核销", "3", 100, 10, 20, 30, 70, 5, 50},
    {"S02", "2026-05-10", "短途送货", "张三", "A", "部分核销", " 2 ", 200, 20, 0, 100, 100, 6, 60},
    {"S03", "2026-05-31", "司机发车", "张三", "A", "已核销", "abc", 300, 0, 50, 300, 0, 0, 70},
    {"S04", "2026-05-15", "同行外包", "顺达", "A", "未核销", "4", 400, 40, 0, 0, 400, 9, 80},
    {"S05", "2026-05-16", "同行外包", "顺达物流", "AB", "部分核销", "1", 500, 0, 10, 250, 250, 0, 90},
    {"S06", "2026-05-20", nullptr, "李四", "A", "未核销", "1", 600, 0, 0, 0, 600, 0, 100},
    // Stored with blanks around: still 李四's row.
    {"S10", "2026-05-21", "司机发车", " 李四 ", "A", "未核销", "1", 0, 0, 0, 0, 0, 0, 0},
    {"S07", "2026-06-01", "司机发车", "张三", "A", "未核销", "9", 700, 0, 0, 0, 700, 0, 110},
    {"S08", "2026-05-05", "司机发车", "张三", "B", "未核销", "9", 800, 0, 0, 0, 800, 0, 120},
    {"S09", "2026-05-06", "司机发车", "张三丰", "ABC", "已核销", nullptr, 900, 0, 0, 900, 0, 7, 130},
};

// Name, 托运次数, 总票数, 运单总收入 (运费总额), 运费总额 (总中转费), 预付运费, 报销金额, 毛利总额,
// 已付运费, 应付余额.
const QStringList kShown{"同行名称", "托运次数", "总票数", "运单总收入", "运费总额", "预付运费", "报销金额",
                         "毛利总额", "已付运费", "应付余额"};

} // namespace

class CarrierSummariesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void seed()
    {
        addBranches();
        for (const Order &o : kOrders) {
            // Every order carries 1 to 7 in 客户处提 .. 总提付款, and its 应付款 equals its freight. So those
            // sums are the order count times a constant.
            QHash<QString, QVariant> v{{"委托单号", o.no},       {"委托日期", o.date},     {"承运人名称", o.carrier},
                                       {"网点编号", o.branch},   {"单位编码", o.branch},   {"核销标志", o.flag},
                                       {"运费总额", o.freight},  {"总中转费", o.transfer}, {"预付运费", o.prepaid},
                                       {"已付运费", o.paid},     {"应付余额", o.open},     {"报销金额", o.expense},
                                       {"本车毛利", o.profit},   {"应付款", o.freight},    {"客户处提", 1.0},
                                       {"分点运费", 2.0},        {"扣款金额", 3.0},        {"回扣总额", 4.0},
                                       {"赔款总额", 5.0},        {"总派送费", 6.0},        {"总提付款", 7.0}};
            // A null type or a null bills value leaves the column unset. This gives S06 no 发车类型
            // and S09 no 总票数.
            if (o.type)
                v.insert("发车类型", o.type);
            if (o.bills)
                v.insert("总票数", o.bills);
            insertRow("委托单", v);
        }
    }
    static void setUp(CarrierSummaryWindow *w, const QString &branch = "A", bool sub = true)
    {
        // May 2026 with both ends included, so S07 on 06-01 stays out.
        w->frame->date1->setText("2026-05-01");
        w->frame->date2->setText("2026-05-31");
        QVERIFY(w->edit2->choose(branch));
        w->edit2->sub->setChecked(sub);
    }
    static QStringList rowsOf(CarrierSummaryWindow *w)
    {
        return workRows(w->analysis, "同行汇总表", kShown);
    }

private slots:
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterFleetCommands();
        RegisterCustomerCommands();
    }
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
    }

    void query_data()
    {
        QTest::addColumn<bool>("partners");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("flag");
        // For drivers with sub-branches, 张三 takes S01..S03, since S07 is in June and S08 is branch
        // B. That gives freight 100 + 200 + 300 = 600, 总中转费 30, 毛利 180 and 应付余额 70 + 100 + 0 =
        // 170. 李四 merges S06 with " 李四 ". 张三丰 is at ABC with no bills, so his bill count is 0.
        QTest::addColumn<QStringList>("expected");
        // Drivers: every type but the hand-over, also an order without one;
        // 总票数 "3" + " 2 " + "abc" = 5; 已付 30+100+300 against 预付 20+0+50.
        QTest::newRow("drivers with sub-branches") << false << "A" << true << "" << ""
            << QStringList{"张三|3|5|600|30|70|11|180|430|170", "张三丰|1|0|900|0|0|7|130|900|0",
                           "李四|2|2|600|0|0|0|100|0|600"};
        // Branch A alone drops 张三丰, who is at ABC.
        QTest::newRow("drivers of the branch alone") << false << "A" << false << "" << ""
            << QStringList{"张三|3|5|600|30|70|11|180|430|170", "李四|2|2|600|0|0|0|100|0|600"};
        // 张三 as a fragment matches 张三丰 too, and each keeps its own row.
        QTest::newRow("a partial name, each carrier its row") << false << "A" << true << "张三" << ""
            << QStringList{"张三|3|5|600|30|70|11|180|430|170", "张三丰|1|0|900|0|0|7|130|900|0"};
        // 未核销 keeps 张三's S01 and both 李四 orders.
        QTest::newRow("未核销") << false << "A" << true << "" << "未核销"
            << QStringList{"张三|1|3|100|10|20|5|50|30|70", "李四|2|2|600|0|0|0|100|0|600"};
        QTest::newRow("部分核销") << false << "A" << true << "" << "部分核销"
            << QStringList{"张三|1|2|200|20|0|6|60|100|100"};
        QTest::newRow("已核销") << false << "A" << true << "" << "已核销"
            << QStringList{"张三|1|0|300|0|50|0|70|300|0", "张三丰|1|0|900|0|0|7|130|900|0"};
        // A name holding a quote, a % and -- gives no rows, so the query returns false and shows
        // the empty message.
        QTest::newRow("hostile name") << false << "A" << true << "张%' --" << "" << QStringList{};
        // Partners: hand-overs only, each name its own row, 报销金额 left empty.
        QTest::newRow("partners") << true << "A" << true << "" << ""
            << QStringList{"顺达|1|4|400|40|0||80|0|400", "顺达物流|1|1|500|0|10||90|250|250"};
        // The partners are S04 of 顺达 at A and S05 of 顺达物流 at AB. Branch A alone keeps only 顺达.
        // 报销金额 stays empty for partners.
        QTest::newRow("partners of the branch alone") << true << "A" << false << "" << ""
            << QStringList{"顺达|1|4|400|40|0||80|0|400"};
        // The fragment 物流 matches 顺达物流 but not 顺达.
        QTest::newRow("partners, a partial name") << true << "A" << true << "物流" << ""
            << QStringList{"顺达物流|1|1|500|0|10||90|250|250"};
    }
    void query()
    {
        QFETCH(bool, partners);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, name);
        QFETCH(QString, flag);
        QFETCH(QStringList, expected);
        std::unique_ptr<CarrierSummaryWindow> w;
        if (partners)
            w = std::make_unique<TF_fx_thhz>();
        else
            w = std::make_unique<TF_fx_sjhz>();
        setUp(w.get(), branch, sub);
        w->edit1->setText(name);
        setFieldText(w->edit3, flag);
        // The query returns true exactly when rows came back. Refresh and print follow that
        // result, and an empty result shows the message.
        const bool rows = w->bbchaxClick();
        QCOMPARE(rowsOf(w.get()), expected);
        QCOMPARE(rows, !expected.isEmpty());
        QCOMPARE(w->frame->isCommandEnabled("bbshuaxin"), rows);
        QCOMPARE(w->frame->isCommandEnabled("bbPrint"), rows);
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        // The other figures of the summary, for one row of each: the sums of
        // 客户处提 .. 总提付款 (1..7 per order) and 应付款.
        if (!expected.isEmpty()) {
            const QStringList more = workRows(w->analysis, "同行汇总表",
                                              {"客户处提", "分点运费", "扣款金额", "回扣金额", "赔款总额", "总派送费",
                                               "总提付款", "应付款"});
            // n is the 托运次数 of the first expected row. For 张三, n = 3, so the sums read
            // 3|6|9|12|15|18|21|600. The last of them is 应付款, which equals the freight.
            const int n = expected.first().section('|', 1, 1).toInt();
            const double freight = expected.first().section('|', 3, 3).toDouble();
            QCOMPARE(more.first(), QStringList({QString::number(n), QString::number(2 * n), QString::number(3 * n),
                                                QString::number(4 * n), QString::number(5 * n), QString::number(6 * n),
                                                QString::number(7 * n), QString::number(freight)})
                                       .join('|'));
        }
        // The grid shows as many names as the work table has rows.
        QCOMPARE(gridColumn(w->MainGrid, "同行名称").size(), expected.size());
    }

    // The number a text column holds, read alike on both databases: a plain
    // decimal with blanks around counts, anything else 0.
    void textNumbers_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("whole") << QVariant("12") << 12.0;
        QTest::newRow("blanks around") << QVariant(" 4 ") << 4.0;
        QTest::newRow("fraction") << QVariant("1.5") << 1.5;
        QTest::newRow("leading point") << QVariant(".5") << 0.5;
        QTest::newRow("trailing point") << QVariant("5.") << 5.0;
        QTest::newRow("signs") << QVariant("-2") << -2.0;
        QTest::newRow("plus") << QVariant("+3") << 3.0;
        QTest::newRow("sign and point") << QVariant("-.5") << -0.5;
        QTest::newRow("two signs") << QVariant("+-1") << 0.0;
        QTest::newRow("exponent") << QVariant("1e5") << 0.0;
        QTest::newRow("inner blank") << QVariant("1 2") << 0.0;
        QTest::newRow("decimal comma") << QVariant("1,5") << 0.0;
        QTest::newRow("two points") << QVariant("1.2.3") << 0.0;
        QTest::newRow("digits then text") << QVariant("12abc") << 0.0;
        QTest::newRow("word") << QVariant("abc") << 0.0;
        QTest::newRow("sign alone") << QVariant("-") << 0.0;
        QTest::newRow("point alone") << QVariant(".") << 0.0;
        QTest::newRow("empty") << QVariant("") << 0.0;
        QTest::newRow("null") << QVariant() << 0.0;
    }
    void textNumbers()
    {
        QFETCH(QVariant, text);
        QFETCH(double, number);
        // All seeded orders are deleted so that the sum covers only N1 and N2.
        db().exec("delete from 委托单");
        insertRow("委托单", {{"委托单号", "N1"}, {"总票数", text}});
        insertRow("委托单", {{"委托单号", "N2"}, {"总票数", "1"}});
        // numberOfText gives the SQL expression for the current database's dialect, so the same
        // query runs on either database.
        const QString expr = db().dialect().numberOfText("总票数");
        QCOMPARE(db().scalar("select " + expr + " from 委托单 where 委托单号='N1'").toDouble(), number);
        // N2's "1" adds exactly one to the sum, so N1's value must read the same inside sum() as
        // it does alone.
        QCOMPARE(db().scalar("select sum(" + expr + ") from 委托单").toDouble(), number + 1);
    }

    // Two bands, the name fixed at the left, the headings and footers.
    void gridShape()
    {
        TF_fx_sjhz d;
        const QList<GridBand> bands = d.MainGrid->bands();
        // The first band is fixed and holds only the name. The second starts with 托运次数 and ends
        // with 应付余额.
        QCOMPARE(bands.size(), 2);
        QVERIFY(bands[0].fixed);
        QCOMPARE(bands[0].fields, QStringList{"同行名称"});
        QCOMPARE(bands[1].fields.mid(0, 9), (QStringList{"托运次数", "总票数", "运单总收入", "运费总额", "预付运费", "客户处提",
                                                         "分点运费", "扣款金额", "报销金额"}));
        QCOMPARE(bands[1].fields.last(), QString("应付余额"));
        // The driver window shows 同行名称 under the heading 司机姓名 and 托运次数 under 跑车次数.
        QCOMPARE(d.MainGrid->flatModel()->headerData(0, Qt::Horizontal).toString(), QString("司机姓名"));
        QCOMPARE(d.MainGrid->flatModel()->headerData(1, Qt::Horizontal).toString(), QString("跑车次数"));
        setUp(&d);
        QVERIFY(d.bbchaxClick());
        // The footers show three drivers, 运单总收入 600 + 900 + 600 = 2100, and 报销金额 11 + 7 + 0 = 18.
        QCOMPARE(d.MainGrid->footerText("同行名称"), QString("条数: 3"));
        QCOMPARE(d.MainGrid->footerText("运单总收入"), QString("2100"));
        QCOMPARE(d.MainGrid->footerText("报销金额"), QString("18"));

        TF_fx_thhz p;
        QCOMPARE(p.MainGrid->flatModel()->headerData(0, Qt::Horizontal).toString(), QString("同行名称"));
        QCOMPARE(p.MainGrid->flatModel()->headerData(1, Qt::Horizontal).toString(), QString("托运次数"));
        // The partner window keeps the plain headings and has no 报销金额 column.
        QVERIFY(!p.MainGrid->bands()[1].fields.contains("报销金额"));
    }

    // The find searches 同行名称, offered as "司机姓名" in the driver window.
    void findInTheResult()
    {
        TF_fx_sjhz d;
        setUp(&d);
        QVERIFY(d.bbchaxClick());
        FindPanel *p = d.frame->findPanel;
        QCOMPARE(p->field->caption(), QString("司机姓名"));
        QCOMPARE(p->field->column(), QString("同行名称"));
        // The fragment 三 narrows the grid to 张三 and 张三丰.
        p->editz2->setText("三");
        p->Buttonz5->click();
        QCOMPARE(gridColumn(d.MainGrid, "同行名称"), (QStringList{"张三", "张三丰"}));
        // A _ matches no name here, so the grid empties and the empty message is shown.
        p->editz2->setText("_");
        p->Buttonz5->click();
        QCOMPARE(d.MainGrid->rowCount(), 0);
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
    }

    // The name's button: the vehicle pick list writes the driver, the
    // partner pick list the partner's short name.
    void namePick()
    {
        insertRow("车辆档案", {{"编号", "V1"}, {"车牌号", "粤A1"}, {"类别", "自有车辆"}, {"司机", "张三丰"}, {"单位编码", "A"}});
        insertRow("同行", {{"同行编码", "TH01"}, {"同行名称", "顺达物流有限公司"}, {"同行简称", "顺达物流"},
                           {"合作方式", "委托方"}, {"操作单位", "A"}});
        TF_fx_sjhz d;
        TF_fx_thhz p;
        // The script handles each pick list by its type. The vehicle list locates 粤A1 and selects
        // it, the partner list queries and then selects, and both are answered with Accepted.
        ModalScript script([&](QDialog *dlg) {
            if (auto *v = qobject_cast<TF_xz_chel *>(dlg)) {
                // Edita must hold the driver window's name, F_fx_sjhz.
                EXPECT_EQ(v->Edita, QString("F_fx_sjhz"));
                EXPECT(v->CDS_SQL->locate("车牌号", "粤A1"));
                v->bbSelectClick();
            } else if (auto *t = qobject_cast<TF_xz_thxz *>(dlg)) {
                EXPECT_EQ(t->Edita, QString("F_fx_thhz"));
                EXPECT(t->bbchaxClick());
                t->bbSelectClick();
            }
            return int(QDialog::Accepted);
        });
        // Each name's button is an action named edit1_button inside the editor.
        d.edit1->findChild<QAction *>("edit1_button")->trigger();
        p.edit1->findChild<QAction *>("edit1_button")->trigger();
        QCOMPARE(script.seen, 2);
        // The driver name comes from the vehicle's 司机, and the partner name from 同行简称 rather than
        // the full 同行名称.
        QCOMPARE(d.edit1->text(), QString("张三丰"));
        QCOMPARE(p.edit1->text(), QString("顺达物流"));
        setUp(&d);
        setUp(&p);
        QVERIFY(d.bbchaxClick());
        QVERIFY(p.bbchaxClick());
        // With the picked names, each query returns only that carrier with its May figures.
        QCOMPARE(rowsOf(&d), QStringList{"张三丰|1|0|900|0|0|7|130|900|0"});
        QCOMPARE(rowsOf(&p), QStringList{"顺达物流|1|1|500|0|10||90|250|250"});
    }

    // Each window works on its own 同行汇总表: a query or a close in one
    // leaves the other's rows.
    void ownRows()
    {
        // d is created on the heap so it can be closed and deleted while p lives on.
        auto *d = new TF_fx_sjhz;
        TF_fx_thhz p;
        setUp(d);
        setUp(&p);
        QVERIFY(d->bbchaxClick());
        QVERIFY(p.bbchaxClick());
        QCOMPARE(rowsOf(d).size(), 3);
        QCOMPARE(rowsOf(&p).size(), 2);
        // Refresh reruns p's grid over p's own table.
        p.frame->run("bbshuaxin");
        QCOMPARE(gridColumn(p.MainGrid, "同行名称"), (QStringList{"顺达", "顺达物流"}));
        d->close();
        // Deleting d must leave p's table and its rows in place.
        delete d;
        p.frame->run("bbshuaxin");
        QCOMPARE(gridColumn(p.MainGrid, "同行名称"), (QStringList{"顺达", "顺达物流"}));
        QCOMPARE(rowsOf(&p).size(), 2);
    }

    // Both templates to PDF and read back; one export each.
    void printsAndExports()
    {
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_fx_sjhz d;
        TF_fx_thhz p;
        setUp(&d);
        setUp(&p);
        QVERIFY(d.bbchaxClick());
        QVERIFY(p.bbchaxClick());
        // 2100.00 is the drivers' total of 运单总收入.
        QString text = printed([&] { d.frame->run("bbPrint"); }, "drivers");
        QVERIFY2(text.contains("司机汇总分析表") && text.contains("司机姓名") && text.contains("跑车次数") &&
                     text.contains("张三丰") && text.contains("李四") && text.contains("2100.00"),
                 qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:分_司机汇总分析表"));
        QCOMPARE(F_report->editd, QString("司机汇总"));
        text = printed([&] { p.frame->run("bbPrint"); }, "partners");
        // 900.00 is the partners' 400 + 500.
        QVERIFY2(text.contains("同行汇总分析表") && text.contains("顺达物流") && text.contains("900.00"), qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:分_同行汇总分析表"));

        // Clearing the log first lets the check below see only the two export lines.
        clearLog();
        QList<QStringList> rows;
        {
            ChooseFile f(QDir(env->folder()).filePath("drivers.xlsx"));
            d.frame->run("bbSaveAs");
        }
        rows = sheetRows(QDir(env->folder()).filePath("drivers.xlsx"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"司机姓名", "跑车次数", "总票数"}));
        // The sheet holds the header and three drivers. Row 1 is 张三, with 3 trips and 5 bills.
        QCOMPARE(rows[1].mid(0, 3), (QStringList{"张三", "3", "5"}));
        {
            ChooseFile f(QDir(env->folder()).filePath("partners.xlsx"));
            p.frame->run("bbSaveAs");
        }
        rows = sheetRows(QDir(env->folder()).filePath("partners.xlsx"));
        // The partner sheet holds the header and two rows, with 顺达物流 last.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2].first(), QString("顺达物流"));
        // The log has one line per export, in the order the exports ran.
        QCOMPARE(logRows(), (QStringList{"|导出司机汇总分析|导出|司机汇总", "|导出同行汇总明细|导出|同行汇总"}));
    }

    // A picture of the driver summary's bands when HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        TF_fx_sjhz d;
        d.resize(1200, 360);
        setUp(&d);
        QVERIFY(d.bbchaxClick());
        grab(&d, "sjhz");
    }

private:
    QString printed(const std::function<void()> &print, const QString &name)
    {
        const QString pdf = QDir(env->folder()).filePath(name + ".pdf");
        // Removing any old PDF first means a print that writes nothing cannot pass by reading a
        // file from an earlier print.
        QFile::remove(pdf);
        {
            // The script lives only inside this block, so it stops answering dialogs before the
            // PDF is read.
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return int(QDialog::Accepted);
            });
            print();
        }
        return pdfText(pdf);
    }
};

HENGTU_DB_TEST_MAIN(CarrierSummariesTest)
#include "dbt_carrier_summaries.moc"
