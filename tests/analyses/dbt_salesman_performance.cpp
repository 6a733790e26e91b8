// The salesman performance: the defaults (this month, the user's branch,
// waybills without a salesman left out), a typed prefix with % taken as it
// stands, a name picked from the employee list, the commission flag, the
// branch scopes, the find that sums the server again over every date, the
// template printed and the export read back.
#include "analysistest.h"
#include "analyses/U_fx_yjfx.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "system/U_xz_ywy.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace analysistest;

namespace {

struct Bill {
    const char *date, *branch, *salesman, *flag, *shipper;
    double pieces, cash, monthly, onDelivery, onReturn, income, commission, paid, profit;
};
// Today is 2026-12-14; the user's branch is A (AB and ABC below it, B beside).
const Bill kBills[] = {
    {"2026-12-01", "A", "张三", "未核销", "甲公司", 2, 100, 0, 0, 0, 90, 10, 0, 30},
    {"2026-12-14", "A", "张三", "部分核销", "乙公司", 3, 0, 200, 0, 0, 180, 20, 5, 40},
    {"2026-12-05", "A", "张小三", "已核销", "甲公司", 1, 0, 0, 50, 0, 45, 5, 5, 10},
    {"2026-12-06", "A", "", "未核销", "甲公司", 9, 900, 0, 0, 0, 900, 0, 0, 0},
    {"2026-12-06", "A", nullptr, "未核销", "甲公司", 9, 900, 0, 0, 0, 900, 0, 0, 0},
    // Blanks alone are no salesman either.
    {"2026-12-06", "A", " ", "未核销", "甲公司", 9, 900, 0, 0, 0, 900, 0, 0, 0},
    {"2026-12-07", "AB", "张三", "未核销", "甲公司", 4, 0, 0, 0, 80, 70, 8, 0, 20},
    {"2026-11-30", "A", "张三", "已核销", "甲公司", 5, 300, 0, 0, 0, 280, 30, 30, 60},
    {"2026-12-08", "A", "李四", nullptr, nullptr, 6, 60, 0, 0, 0, 55, 6, 1, 12},
    {"2026-12-09", "A", "张%强", "未核销", "丙公司", 7, 70, 0, 0, 0, 65, 7, 2, 14},
    {"2026-12-10", "B", "王五", "未核销", "甲公司", 8, 80, 0, 0, 0, 75, 8, 3, 16},
    {"2026-12-02", "A", "张三丰", "部分核销", "甲公司", 1, 10, 0, 0, 0, 9, 1, 0.5, 2},
    // Stored with a trailing blank: still 李四's row.
    {"2026-12-11", "A", "李四 ", nullptr, "乙公司", 1, 10, 0, 0, 0, 9, 1, 0, 2},
};

// 业务员, 票数, 总件数, 现付, 月结, 提付, 回结, 运单总金额, 实际收入, 提成金额, 已付提成, 提成余额, 毛利
const QStringList kColumns{"业务员", "票数", "总件数", "现付", "月结", "提付", "回结", "运单总金额",
                           "实际收入", "提成金额", "已付提成", "提成余额", "毛利"};
const QString kZhang = "张三|2|5|100|200|0|0|300|270|30|5|25|70";
const QString kZhangSub = "张三|3|9|100|200|0|80|380|340|38|5|33|90";
const QString kZhangFeng = "张三丰|1|1|10|0|0|0|10|9|1|0.5|0.5|2";
const QString kXiao = "张小三|1|1|0|0|50|0|50|45|5|5|0|10";
const QString kLi = "李四|2|7|70|0|0|0|70|64|7|1|6|14";
const QString kPct = "张%强|1|7|70|0|0|0|70|65|7|2|5|14";

} // namespace

class SalesmanPerformanceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void seed()
    {
        addBranches();
        insertRow("员工档案", {{"员工号", "E01"}, {"姓名", "张三 "}, {"单位编码", "A"}, {"员工状态", "在职"}});
        for (const Bill &b : kBills) {
            const double total = b.cash + b.monthly + b.onDelivery + b.onReturn;
            QHash<QString, QVariant> more{{"总数量", b.pieces},      {"现付", b.cash},         {"月结", b.monthly},
                                          {"提付", b.onDelivery},   {"回结", b.onReturn},     {"实际收入", b.income},
                                          {"提成金额", b.commission}, {"已付提成", b.paid},
                                          {"提成余额", b.commission - b.paid}, {"本单毛利", b.profit}};
            more.insert("业务员", b.salesman ? QVariant(QString::fromUtf8(b.salesman)) : QVariant());
            more.insert("提成核销标志", b.flag ? QVariant(QString::fromUtf8(b.flag)) : QVariant());
            if (!b.shipper)
                more.insert("发货人", QVariant());
            addWaybill(b.date, b.branch, b.shipper ? QString::fromUtf8(b.shipper) : QString(), total, 0, more);
        }
    }
    static QStringList rowsOf(TF_fx_yjfx &w) { return workRows(w.analysis, "业绩汇总表", kColumns); }

private slots:
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterAnalysisCommands();
    }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        FrmQdck->Filiale1ID = "A";
        // After the login, which sets the clock from the server's.
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    }
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
        ServerClock::reset();
    }

    // What the window offers when it opens.
    void opening()
    {
        TF_fx_yjfx w;
        QCOMPARE(w.frame->titleLabel->text(), QString("业绩汇总"));
        QCOMPARE(w.frame->date1->text(), QString("2026-12-01"));
        QCOMPARE(w.frame->date2->text(), QString("2026-12-14"));
        QCOMPARE(w.edit3->branchCode(), QString("A"));
        QVERIFY(!w.edit3->includeSub());
        QCOMPARE(w.edit2->currentText(), QString());
        QCOMPARE(w.edit2->count(), 4);
        QVERIFY(w.frame->isCommandEnabled("bbSaveAs"));
        QVERIFY(!w.frame->isCommandEnabled("bbshuaxin"));
        QVERIFY(!w.frame->isCommandEnabled("bbPrint"));
        FindPanel *p = w.frame->findPanel;
        QVERIFY(p->isHidden());
        QCOMPARE(p->field->caption(), QString("业务员"));
        QCOMPARE(p->editz1->count(), 7);
        QCOMPARE(p->Buttonz5->text(), QString("模糊查询"));
        QCOMPARE(p->scope->branchCode(), QString("A"));
    }

    void query_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("salesman");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("expected");
        // This month, branch A alone; no salesman (empty, blank or NULL) is left
        // out; a NULL commission flag counts while no flag is chosen.
        QTest::newRow("defaults") << "A" << false << "" << ""
                                  << QStringList{kPct, kZhang, kZhangFeng, kXiao, kLi};
        QTest::newRow("含下级") << "A" << true << "" << "" << QStringList{kPct, kZhangSub, kZhangFeng, kXiao, kLi};
        QTest::newRow("a branch below") << "AB" << false << "" << "" << QStringList{"张三|1|4|0|0|0|80|80|70|8|0|8|20"};
        QTest::newRow("the branch beside") << "B" << false << "" << "" << QStringList{"王五|1|8|80|0|0|0|80|75|8|3|5|16"};
        QTest::newRow("张 as a prefix") << "A" << false << "张" << "" << QStringList{kPct, kZhang, kZhangFeng, kXiao};
        QTest::newRow("a name and those it begins") << "A" << false << "张三" << "" << QStringList{kZhang, kZhangFeng};
        QTest::newRow("% typed matches itself") << "A" << false << "张%" << "" << QStringList{kPct};
        QTest::newRow("_ typed matches itself") << "A" << false << "张_" << "" << QStringList{};
        QTest::newRow("not at the start") << "A" << false << "三" << "" << QStringList{};
        QTest::newRow("部分核销") << "A" << false << "" << "部分核销"
                              << QStringList{"张三|1|3|0|200|0|0|200|180|20|5|15|40", kZhangFeng};
        QTest::newRow("已核销") << "A" << false << "" << "已核销" << QStringList{kXiao};
        QTest::newRow("hostile") << "A" << true << "张'; delete from 发货单 --" << "" << QStringList{};
    }
    void query()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, salesman);
        QFETCH(QString, flag);
        QFETCH(QStringList, expected);
        // The user of the branch beside is offered his own.
        FrmQdck->Filiale1ID = branch == "B" ? "B" : "A";
        TF_fx_yjfx w;
        QVERIFY(w.edit3->choose(branch));
        w.edit3->sub->setChecked(sub);
        w.edit1->setText(salesman);
        setFieldText(w.edit2, flag);
        Msg::clearShown();
        QVERIFY(w.frame->run("bbchax"));
        QCOMPARE(rowsOf(w), expected);
        const bool rows = !expected.isEmpty();
        QCOMPARE(w.frame->isCommandEnabled("bbshuaxin"), rows);
        QCOMPARE(w.frame->isCommandEnabled("bbPrint"), rows);
        QVERIFY(w.frame->isCommandEnabled("bbSaveAs"));
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), !rows);
        QCOMPARE(gridColumn(w.MainGrid, "业务员").size(), expected.size());
        QCOMPARE(count("select count(*) from 发货单"), int(std::size(kBills)));
    }

    // The grid's columns, headings and footers.
    void grid()
    {
        TF_fx_yjfx w;
        w.edit3->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        QStringList heads;
        for (int c = 0; c < w.MainGrid->flatModel()->columnCount(); ++c)
            heads << w.MainGrid->flatModel()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(heads, (QStringList{"业务员", "票数", "总件数", "现付", "月结", "提付", "回结", "运单总金额", "实际收入",
                                     "毛利", "提成金额", "已付提成", "提成余额"}));
        QCOMPARE(w.MainGrid->footerText("业务员"), QString("条数: 5"));
        QCOMPARE(w.MainGrid->footerText("票数"), QString("8"));
        QCOMPARE(w.MainGrid->footerText("运单总金额"), QString("580"));
        QCOMPARE(w.MainGrid->footerText("毛利"), QString("130"));
    }

    // The pick list writes the trimmed name into edit1; the query lists him
    // and the salesmen whose name begins with his.
    void pickedSalesman()
    {
        TF_fx_yjfx w;
        ModalScript script([](QDialog *d) {
            auto *p = qobject_cast<TF_xz_ywy *>(d);
            if (!p)
                return int(QDialog::Rejected);
            EXPECT_EQ(p->Edita, QString("F_fx_yjfx"));
            EXPECT(p->bbchaxClick());
            EXPECT(p->CDS_SQL->locate("员工号", "E01"));
            p->bbSelectClick();
            return int(QDialog::Accepted);
        });
        w.edit1->findChild<QAction *>("edit1_button")->trigger();
        QCOMPARE(script.seen, 1);
        QCOMPARE(w.edit1->text(), QString("张三"));
        QVERIFY(w.bbchaxClick());
        QCOMPARE(rowsOf(w), (QStringList{kZhang, kZhangFeng}));
        QCOMPARE(PickCallers::find("F_fx_yjfx"), static_cast<QWidget *>(&w));
    }

    // The find sums the server's waybills again: every date and flag, its
    // own branch scope, the query's filters ignored.
    void find_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // November's waybill of 张三 counts; so does 李四's without a shipper.
        QTest::newRow("empty value, every date") << "发货人" << "" << "A" << false
            << QStringList{kPct, "张三|3|10|400|200|0|0|600|550|60|35|25|130", kZhangFeng, kXiao, kLi};
        QTest::newRow("a shipper, with sub-branches") << "发货人" << "甲" << "A" << true
            << QStringList{"张三|3|11|400|0|0|80|480|440|48|30|18|110", kZhangFeng, kXiao};
        QTest::newRow("the salesman column") << "业务员" << "三丰" << "A" << false << QStringList{kZhangFeng};
        QTest::newRow("in the branch beside") << "发货人" << "甲" << "B" << false
            << QStringList{"王五|1|8|80|0|0|0|80|75|8|3|5|16"};
        QTest::newRow("% typed") << "发货人" << "%" << "A" << true << QStringList{};
    }
    void find()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        FrmQdck->Filiale1ID = branch == "B" ? "B" : "A";
        TF_fx_yjfx w;
        // Filters that would list nothing: the find does not read them.
        w.frame->date1->setText("2020-01-01");
        w.frame->date2->setText("2020-01-31");
        w.edit1->setText("没有这个人");
        setFieldText(w.edit2, "已核销");
        w.frame->run("dxBarLargeButton4");
        FindPanel *p = w.frame->findPanel;
        QVERIFY(!p->isHidden());
        QVERIFY(p->field->choose(field));
        p->editz2->setText(value);
        QVERIFY(p->scope->choose(branch));
        p->scope->sub->setChecked(sub);
        Msg::clearShown();
        p->Buttonz5->click();
        QCOMPARE(rowsOf(w), expected);
        QCOMPARE(w.frame->isCommandEnabled("bbPrint"), !expected.isEmpty());
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        // "刷新" reads the work table as the find left it.
        if (!expected.isEmpty()) {
            QVERIFY(w.frame->run("bbshuaxin"));
            QCOMPARE(w.MainGrid->rowCount(), expected.size());
        }
    }

    // The template printed to PDF and read back, its remark with the file
    // name; the export read back from its sheet and logged with its remark.
    void printAndExport()
    {
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_fx_yjfx w;
        w.edit3->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        w.resize(1200, 400);
        grab(&w, "yjfx");
        const QString pdf = QDir(env->folder()).filePath("yjfx.pdf");
        {
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return int(QDialog::Accepted);
            });
            QVERIFY(w.frame->run("bbPrint"));
            QCOMPARE(script.seen, 1);
        }
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("业绩汇总分析表") && text.contains("提成余额") && text.contains("张三丰")
                     && text.contains("张%强") && text.contains("380.00") && text.contains("580.00")
                     && text.contains("合计: 5 人"),
                 qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:分_业绩汇总表.rmf"));
        QCOMPARE(F_report->editd, QString("业绩汇总分析"));

        clearLog();
        const QString x = QDir(env->folder()).filePath("yjfx.xlsx");
        {
            ChooseFile f(x);
            QVERIFY(w.frame->run("bbSaveAs"));
        }
        const QList<QStringList> rows = sheetRows(x);
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0], (QStringList{"业务员", "票数", "总件数", "现付", "月结", "提付", "回结", "运单总金额",
                                       "实际收入", "毛利", "提成金额", "已付提成", "提成余额"}));
        QCOMPARE(rows[2], (QStringList{"张三", "3", "9", "100", "200", "0", "80", "380", "340", "90", "38", "5", "33"}));
        QCOMPARE(logRows(), QStringList{"|导出业业绩汇总分析表|导出|业绩汇总分析"});
        // A cancelled dialog writes nothing and logs nothing.
        {
            ChooseFile f{QString()};
            w.frame->run("bbSaveAs");
        }
        QCOMPARE(logRows().size(), 1);
    }

    // The menu command opens one window and brings it back.
    void command()
    {
        QVERIFY(Commands::hasTarget("TF_fx_yjfx"));
        Commands::runTarget("TF_fx_yjfx", QString());
        QVERIFY(F_fx_yjfx);
        QPointer<TF_fx_yjfx> first = F_fx_yjfx;
        Commands::runTarget("TF_fx_yjfx", QString());
        QCOMPARE(F_fx_yjfx.data(), first.data());
        first->close();
        flushDeletes();
        QVERIFY(!F_fx_yjfx);
    }
};

HENGTU_DB_TEST_MAIN(SalesmanPerformanceTest)
#include "dbt_salesman_performance.moc"
