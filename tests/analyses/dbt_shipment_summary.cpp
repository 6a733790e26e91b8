// The shipment summary: each dimension grouped with the creating branch, the
// party text (empty: NULL columns count too; typed wildcards match
// themselves), the branch scope and both ends of the range, the figure filter
// over the work rows with its bound number, a change of dimension, the find
// and "刷新" on the filtered view, the print of every row, the export of the
// rows shown, and refused choices.
#include "analysistest.h"
#include "analyses/U_fx_srhz.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/db/dialect.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace analysistest;

namespace {

struct Bill {
    const char *date, *branch, *route, *shipper, *deliverer, *pack;
    double pieces, weight, cash, profit;
};
// December 2026; the user's branch A with AB and ABC below it, B beside.
const Bill kBills[] = {
    {"2026-12-01", "A", "华南线", "甲公司", "东区", "纸箱", 2, 1.5, 100, 30},
    {"2026-12-05", "A", "华南线", "乙公司", "东区", "木箱", 3, 2, 200, -50},
    {"2026-12-31", "AB", "华南线", "甲公司", "东区", "纸箱", 5, 0.5, 300, 40},
    {"2026-12-10", "A", "华东线", nullptr, "西安", nullptr, 1, 1, 50, 10},
    {"2026-12-11", "ABC", nullptr, "100%满意", "西安", "纸箱", 4, 3, 400, -5},
    {"2026-12-12", "B", "华南线", "甲公司", "东区", "纸箱", 9, 9, 900, 90},
    {"2026-11-30", "A", "华南线", "甲公司", "东区", "纸箱", 9, 9, 900, 90},
    {"2027-01-01", "A", "华南线", "甲公司", "东区", "纸箱", 9, 9, 900, 90},
};

// The work columns the tests read: name, branch, 票数, 件数, 重量, 现付金额, 运单总金额, 毛利总额.
const QStringList kShown{"发货方名称", "操作单位", "票数", "件数", "重量", "现付金额", "运单总金额", "毛利总额"};

} // namespace

class ShipmentSummaryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void seed()
    {
        addBranches();
        for (const Bill &b : kBills) {
            QHash<QString, QVariant> more{{"总数量", b.pieces}, {"总重量", b.weight}, {"现付", b.cash},
                                          {"本单毛利", b.profit}, {"提送网点", b.deliverer},
                                          {"收货地址", "上海路1号"}, {"月结", 1.0}, {"回结", 2.0}, {"提付", 3.0},
                                          {"佣金", 4.0}, {"代收货款", 5.0}};
            if (b.route)
                more.insert("线路", b.route);
            if (b.pack)
                more.insert("包装", b.pack);
            const QString no = addWaybill(b.date, b.branch, b.shipper ? b.shipper : "x", b.cash, b.cash / 2, more);
            if (!b.shipper)
                db().exec("update 发货单 set 发货人=NULL, 发货单位=NULL where 运单号=?", {no});
        }
    }
    static void setUp(TF_fx_srhz *w, const QString &branch = "A", bool sub = true)
    {
        w->frame->date1->setText("2026-12-01");
        w->frame->date2->setText("2026-12-31");
        QVERIFY(w->edit2->choose(branch));
        w->edit2->sub->setChecked(sub);
    }
    static void chooseDimension(TF_fx_srhz *w, const QString &caption)
    {
        for (QRadioButton *b : w->RB)
            if (b->text() == caption)
                b->setChecked(true);
        QCOMPARE(w->dimension(), caption);
    }
    static void figureFilter(TF_fx_srhz *w, const QString &figure, const QString &comparison, double value)
    {
        setFieldText(w->edit4, figure);
        setFieldText(w->edit5, comparison);
        w->edit6->setValue(value);
    }
    static QStringList rowsOf(TF_fx_srhz *w) { return workRows(w->analysis, "收入汇总表", kShown); }

private slots:
    void initTestCase() { RegisterAnalysisCommands(); }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        FrmQdck->Filiale1ID = "A";
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        Msg::clearShown();
    }
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
        ServerClock::reset();
    }

    void opening()
    {
        TF_fx_srhz w;
        QCOMPARE(w.windowTitle(), QString("发货汇总表"));
        QCOMPARE(w.frame->titleLabel->text(), QString("发货汇总"));
        QCOMPARE(w.frame->date1->text(), QString("2026-12-01"));
        QCOMPARE(w.frame->date2->text(), QString("2026-12-14"));
        QCOMPARE(w.edit1->currentText(), QString("发货人"));
        QCOMPARE(w.edit4->currentText(), QString());
        QCOMPARE(w.edit5->currentText(), QString(">"));
        QCOMPARE(w.edit6->text(), QString("0"));
        QCOMPARE(w.edit2->branchCode(), QString("A"));
        QVERIFY(!w.edit2->includeSub());
        QCOMPARE(w.dimension(), QString("线路"));
        QStringList captions;
        for (QRadioButton *b : w.RB)
            captions << b->objectName() + "=" + b->text();
        QCOMPARE(captions, (QStringList{"RB1=线路", "RB2=目的站", "RB3=发货人", "RB4=发货单位", "RB5=托运方式",
                                        "RB6=品名", "RB7=包装", "RB8=提送网点", "RB9=提货方式"}));
        QCOMPARE(w.MainGrid->flatModel()->headerData(0, Qt::Horizontal).toString(), QString("名称"));
        QVERIFY(!w.frame->isCommandEnabled("bbshuaxin") && !w.frame->isCommandEnabled("bbPrint"));
        QCOMPARE(w.frame->findPanel->field->caption(), QString("发货方名称"));
    }

    void query_data()
    {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // Both ends of the range; the route-less waybill (NULL) first on both
        // databases; B is no branch of A's.
        QTest::newRow("线路 with sub-branches") << "线路" << "发货人" << "" << "A" << true
            << QStringList{"|ABC|1|4|3|400|400|-5", "华东线|A|1|1|1|50|50|10", "华南线|A|2|5|3.5|300|300|-20",
                           "华南线|AB|1|5|0.5|300|300|40"};
        QTest::newRow("the branch alone") << "线路" << "发货人" << "" << "A" << false
            << QStringList{"华东线|A|1|1|1|50|50|10", "华南线|A|2|5|3.5|300|300|-20"};
        QTest::newRow("a branch below alone") << "线路" << "发货人" << "" << "AB" << false
            << QStringList{"华南线|AB|1|5|0.5|300|300|40"};
        // An empty party text counts the waybill without a shipper; a text does not.
        QTest::newRow("发货人, empty text") << "发货人" << "发货人" << "" << "A" << true
            << QStringList{"|A|1|1|1|50|50|10", "100%满意|ABC|1|4|3|400|400|-5", "乙公司|A|1|3|2|200|200|-50",
                           "甲公司|A|1|2|1.5|100|100|30", "甲公司|AB|1|5|0.5|300|300|40"};
        QTest::newRow("发货人 containing 公司") << "发货人" << "发货人" << "公司" << "A" << true
            << QStringList{"乙公司|A|1|3|2|200|200|-50", "甲公司|A|1|2|1.5|100|100|30",
                           "甲公司|AB|1|5|0.5|300|300|40"};
        // Two creating branches delivering to one branch: two rows of one name.
        QTest::newRow("提送网点") << "提送网点" << "发货单位" << "甲" << "A" << true
            << QStringList{"东区|A|1|2|1.5|100|100|30", "东区|AB|1|5|0.5|300|300|40"};
        QTest::newRow("包装 over another party column") << "包装" << "收货地址" << "上海" << "A" << false
            << QStringList{"|A|1|1|1|50|50|10", "木箱|A|1|3|2|200|200|-50", "纸箱|A|1|2|1.5|100|100|30"};
        // Typed wildcards and quotes match themselves.
        QTest::newRow("a typed %") << "发货人" << "发货人" << "%" << "A" << true
            << QStringList{"100%满意|ABC|1|4|3|400|400|-5"};
        QTest::newRow("a typed _") << "发货人" << "发货人" << "_" << "A" << true << QStringList{};
        QTest::newRow("hostile text") << "发货人" << "发货单位" << "甲' OR '1'='1' --" << "A" << true << QStringList{};
    }
    void query()
    {
        QFETCH(QString, dimension);
        QFETCH(QString, party);
        QFETCH(QString, text);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_fx_srhz w;
        setUp(&w, branch, sub);
        chooseDimension(&w, dimension);
        setFieldText(w.edit1, party);
        w.edit3->setText(text);
        const bool rows = w.bbchaxClick();
        QCOMPARE(rowsOf(&w), expected);
        QCOMPARE(rows, !expected.isEmpty());
        QCOMPARE(w.MainGrid->rowCount(), expected.size());
        QCOMPARE(w.frame->isCommandEnabled("bbshuaxin"), rows);
        QCOMPARE(w.frame->isCommandEnabled("bbPrint"), rows);
        QCOMPARE(w.MainGrid->flatModel()->headerData(0, Qt::Horizontal).toString(), dimension);
        if (rows) {
            // The figures not read above: 月结 1, 回结 2, 提付 3, 佣金 4, 代收 5 per waybill, open half the billed.
            const int n = expected.first().section('|', 2, 2).toInt();
            const double billed = expected.first().section('|', 6, 6).toDouble();
            QCOMPARE(workRows(w.analysis, "收入汇总表", {"月结金额", "回结金额", "提付金额", "回扣金额", "代收货款",
                                                         "已收金额", "应收余额"})
                         .first(),
                     QStringList({QString::number(n), QString::number(2 * n), QString::number(3 * n),
                                  QString::number(4 * n), QString::number(5 * n), QString::number(billed / 2),
                                  QString::number(billed / 2)})
                         .join('|'));
        } else {
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        }
    }

    // A name is one row per branch however it was typed: trailing blanks
    // trimmed, no name one row with the empty one, for every dimension.
    void oneRowPerTrimmedName_data()
    {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("发货人") << "发货人"
            << QStringList{"|A|3|7|4|150|150|13", "100%满意|ABC|1|4|3|400|400|-5", "乙公司|A|1|3|2|200|200|-50",
                           "甲公司|A|2|6|3.5|150|150|31", "甲公司|AB|1|5|0.5|300|300|40"};
        QTest::newRow("包装") << "包装"
            << QStringList{"|A|3|7|4|150|150|13", "木箱|A|1|3|2|200|200|-50", "纸箱|A|2|6|3.5|150|150|31",
                           "纸箱|AB|1|5|0.5|300|300|40", "纸箱|ABC|1|4|3|400|400|-5"};
    }
    void oneRowPerTrimmedName()
    {
        QFETCH(QString, dimension);
        QFETCH(QStringList, expected);
        addWaybill("2026-12-02", "A", "甲公司 ", 50, 25,
                   {{"总数量", 4.0}, {"总重量", 2.0}, {"现付", 50.0}, {"本单毛利", 1.0}, {"包装", "纸箱 "}});
        addWaybill("2026-12-03", "A", "", 50, 25,
                   {{"总数量", 2.0}, {"总重量", 1.0}, {"现付", 50.0}, {"本单毛利", 1.0}, {"包装", ""}});
        addWaybill("2026-12-04", "A", "  ", 50, 25,
                   {{"总数量", 4.0}, {"总重量", 2.0}, {"现付", 50.0}, {"本单毛利", 2.0}, {"包装", " "}});
        TF_fx_srhz w;
        setUp(&w);
        chooseDimension(&w, dimension);
        QVERIFY(w.bbchaxClick());
        QCOMPARE(rowsOf(&w), expected);
    }

    // The figure filter narrows the grid, never the work table; no row passing
    // leaves the grid empty without a word, and "打印" stays on.
    void figureFilter_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("毛利 below 0") << "毛利" << "<" << 0.0 << QStringList{"乙公司", "100%满意"};
        QTest::newRow("重量 above 1.5") << "发货重量" << ">" << 1.5 << QStringList{"乙公司", "100%满意"};
        QTest::newRow("重量 from 1.5") << "发货重量" << ">=" << 1.5 << QStringList{"甲公司", "乙公司", "100%满意"};
        QTest::newRow("重量 up to 1") << "发货重量" << "<=" << 1.0 << QStringList{"", "甲公司"};
        QTest::newRow("票数 = 1") << "发货票数" << "=" << 1.0
                                  << QStringList{"甲公司", "乙公司", "甲公司", "", "100%满意"};
        QTest::newRow("件数") << "发货件数" << ">" << 3.0 << QStringList{"甲公司", "100%满意"};
        QTest::newRow("发货收入") << "发货收入" << ">" << 250.0 << QStringList{"甲公司", "100%满意"};
        QTest::newRow("应收款") << "应收款" << ">" << 100.0 << QStringList{"甲公司", "100%满意"};
        QTest::newRow("已收款") << "已收款" << "<" << 100.0 << QStringList{"甲公司", ""};
        QTest::newRow("代收货款") << "代收货款" << ">" << 5.0 << QStringList{};
        QTest::newRow("回扣") << "回扣" << "=" << 4.0 << QStringList{"甲公司", "乙公司", "甲公司", "", "100%满意"};
        QTest::newRow("none passes") << "毛利" << ">" << 1000.0 << QStringList{};
        QTest::newRow("no figure") << "" << "<" << 0.0 << QStringList{"甲公司", "乙公司", "甲公司", "", "100%满意"};
    }
    void figureFilter()
    {
        QFETCH(QString, figure);
        QFETCH(QString, comparison);
        QFETCH(double, value);
        QFETCH(QStringList, shown);
        TF_fx_srhz w;
        setUp(&w);
        chooseDimension(&w, "发货人");
        figureFilter(&w, figure, comparison, value);
        QVERIFY(w.bbchaxClick());
        QStringList expectedRows = shown;
        QStringList got = gridColumn(w.MainGrid, "发货方名称");
        got.sort();
        expectedRows.sort();
        QCOMPARE(got, expectedRows);
        QCOMPARE(rowsOf(&w).size(), 5);
        QVERIFY(Msg::shown().isEmpty());
        QVERIFY(w.frame->isCommandEnabled("bbPrint") && w.frame->isCommandEnabled("bbshuaxin"));
        // Changed after the query, the filter waits for the next one.
        figureFilter(&w, "发货票数", ">", 100);
        w.frame->run("bbshuaxin");
        got = gridColumn(w.MainGrid, "发货方名称");
        got.sort();
        QCOMPARE(got, expectedRows);
    }

    // The value is bound as a number, whatever the field holds.
    void figureValueAsTyped()
    {
        TF_fx_srhz w;
        setUp(&w, "A", false);
        chooseDimension(&w, "包装");
        setFieldText(w.edit4, "发货重量");
        setFieldText(w.edit5, ">");
        w.edit6->setText("1.5");
        QVERIFY(w.bbchaxClick());
        QCOMPARE(gridColumn(w.MainGrid, "发货方名称"), QStringList{"木箱"});
        QCOMPARE(w.edit6->text(), QString("1.5"));
    }

    void refusedChoices_data()
    {
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("comparison");
        QTest::newRow("dimension") << "线路;--" << "发货人" << "" << ">";
        QTest::newRow("party") << "线路" << "发货人 or 1=1" << "" << ">";
        QTest::newRow("figure") << "线路" << "发货人" << "票数" << ">";
        QTest::newRow("comparison") << "线路" << "发货人" << "毛利" << "<>";
        QTest::newRow("comparison with text") << "线路" << "发货人" << "毛利" << "> 0 or 1=1 or 0 >";
    }
    void refusedChoices()
    {
        QFETCH(QString, dimension);
        QFETCH(QString, party);
        QFETCH(QString, figure);
        QFETCH(QString, comparison);
        ShipmentSummary::Filter f;
        f.dimension = dimension;
        f.party = party;
        bool refused = false;
        try {
            ShipmentSummary::statement(db().dialect(), f);
            ShipmentSummary::figureCondition(figure, comparison, 0);
        } catch (const DbError &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    // A second query by another dimension heads the first column anew and
    // replaces every row.
    void changeOfDimension()
    {
        TF_fx_srhz w;
        setUp(&w);
        QVERIFY(w.bbchaxClick());
        QCOMPARE(rowsOf(&w).size(), 4);
        chooseDimension(&w, "包装");
        QVERIFY(w.bbchaxClick());
        QCOMPARE(w.MainGrid->flatModel()->headerData(0, Qt::Horizontal).toString(), QString("包装"));
        QCOMPARE(gridColumn(w.MainGrid, "发货方名称"), (QStringList{"", "木箱", "纸箱", "纸箱", "纸箱"}));
        QCOMPARE(gridColumn(w.MainGrid, "操作单位"), (QStringList{"A", "A", "A", "AB", "ABC"}));
        QCOMPARE(w.MainGrid->footerText("发货方名称"), QString("条数: 5"));
        QCOMPARE(w.MainGrid->footerText("运单总金额"), QString("1050"));
        QCOMPARE(rowsOf(&w).size(), 5);
        // An empty result empties the grid too.
        w.edit3->setText("无此人");
        QVERIFY(!w.bbchaxClick());
        QCOMPARE(w.MainGrid->rowCount(), 0);
        QVERIFY(rowsOf(&w).isEmpty());
    }

    // The find and "刷新" keep to the rows the figure filter lets through; the
    // empty check reads what the find found. "打印" takes every row, the
    // export the rows shown.
    void findRefreshPrintAndExport()
    {
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_fx_srhz w;
        setUp(&w);
        chooseDimension(&w, "发货人");
        figureFilter(&w, "毛利", ">", 0);
        QVERIFY(w.bbchaxClick());
        QCOMPARE(gridColumn(w.MainGrid, "发货方名称"), (QStringList{"", "甲公司", "甲公司"}));
        FindPanel *p = w.frame->findPanel;
        w.frame->run("dxBarLargeButton4");
        // 乙公司 holds 公司 but fails the filter.
        p->editz2->setText("公司");
        p->Buttonz5->click();
        QCOMPARE(gridColumn(w.MainGrid, "发货方名称"), (QStringList{"甲公司", "甲公司"}));
        QVERIFY(Msg::shown().isEmpty());
        // A work row changed in place: "刷新" reads it again, still filtered.
        db().exec("delete from 发货单");
        w.frame->run("bbshuaxin");
        QCOMPARE(gridColumn(w.MainGrid, "发货方名称"), (QStringList{"甲公司", "甲公司"}));
        QVERIFY(w.MainGrid->editCell(0, "毛利总额", "-1"));
        w.frame->run("bbshuaxin");
        QCOMPARE(gridColumn(w.MainGrid, "操作单位"), QStringList{"AB"});
        QCOMPARE(w.MainGrid->footerText("发货方名称"), QString("条数: 1"));

        // Print: every row of the work table, also those the grid leaves out.
        const QString pdf = QDir(env->folder()).filePath("srhz.pdf");
        {
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return int(QDialog::Accepted);
            });
            w.frame->run("bbPrint");
            QCOMPARE(script.seen, 1);
        }
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("收入汇总分析表") && text.contains("乙公司") && text.contains("100%满意")
                     && text.contains("甲公司") && text.contains("合计: 5 条") && text.contains("1050.00")
                     && text.contains("-6.00"),
                 qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:分_收入汇总分析表"));
        QCOMPARE(F_report->editd, QString("发货汇总表"));

        // Export: the rows shown, headed by the dimension.
        clearLog();
        const QString x = QDir(env->folder()).filePath("srhz.xlsx");
        {
            ChooseFile f(x);
            w.frame->run("bbSaveAs");
        }
        const QList<QStringList> rows = sheetRows(x);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], (QStringList{"发货人", "票数", "件数", "重量", "现付金额", "月结金额", "回结金额", "提付金额",
                                       "回扣金额", "代收货款", "运单总金额", "已收金额", "应收余额", "毛利总额", "操作单位"}));
        QCOMPARE(rows[1], (QStringList{"甲公司", "1", "5", "0.5", "300", "1", "2", "3", "4", "5", "300", "150", "150",
                                       "40", "AB"}));
        QCOMPARE(logRows(), QStringList{"|导出收入汇总表|导出|发货汇总表"});
        // A cancelled dialog writes no file and no log row.
        {
            ChooseFile f{QString()};
            w.frame->run("bbSaveAs");
        }
        QCOMPARE(logRows().size(), 1);

        // A find that finds nothing in the filtered rows says so.
        p->editz2->setText("乙");
        p->Buttonz5->click();
        QCOMPARE(w.MainGrid->rowCount(), 0);
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!w.frame->isCommandEnabled("bbshuaxin") && !w.frame->isCommandEnabled("bbPrint"));
    }

    // The command opens one window; its table goes with it.
    void openAndClose()
    {
        QVERIFY(Commands::hasTarget("TF_fx_srhz"));
        Commands::runTarget("TF_fx_srhz", QString());
        QVERIFY(F_fx_srhz);
        TF_fx_srhz *first = F_fx_srhz;
        Commands::runTarget("TF_fx_srhz", QString());
        QCOMPARE(F_fx_srhz.data(), first);
        const QString table = first->analysis->workTable("收入汇总表");
        QVERIFY(tableExists(table));
        QVERIFY(first->close());
        flushDeletes();
        QVERIFY(!F_fx_srhz);
        QVERIFY(!tableExists(table));
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|发货汇总表", "|退出窗口|退出|发货汇总表"}));
    }

    // A picture of the summary with a figure filter when HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        TF_fx_srhz w;
        w.resize(1300, 420);
        setUp(&w);
        chooseDimension(&w, "发货人");
        figureFilter(&w, "发货重量", ">", 1.5);
        QVERIFY(w.bbchaxClick());
        grab(&w, "srhz_figure_filter");
    }
};

HENGTU_DB_TEST_MAIN(ShipmentSummaryTest)
#include "dbt_shipment_summary.moc"
