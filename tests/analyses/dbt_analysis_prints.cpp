// The analyses' templates printed to PDF and read back, one export per
// window read back from its sheet, and the employee statistics on their own
// work table.
#include "analysistest.h"
#include "analyses/U_fx_ysfx.h"
#include "analyses/U_fx_yszl.h"
#include "fleet_staff/U_xz_yghz.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QLineEdit>

using namespace analysistest;

// Runs the aging and balance analyses on seeded waybills or orders, prints each through the report
// window to a PDF and reads the text back, then exports the grid to a sheet and checks its rows
// and the newest log line. Each case starts logged in with branches seeded, branch A as the user's
// own, the server clock at 2026-12-14 09:30 and the report templates copied into the test folder.
// Cleanup drops the environment and then resets the clock. The printed and exported helpers drive
// a window's ListFrame by command name. The last test checks that two employee-statistics windows
// count into separate work tables, each dropped when its window closes.
class AnalysisPrintsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Printed PDFs and exported sheets go in the environment's folder, so they go away with it
    // when cleanup resets env.
    QString file(const QString &name) const { return QDir(env->folder()).filePath(name); }

    QString printed(ListFrame *frame, const QString &name)
    {
        const QString pdf = file(name + ".pdf");
        // While bbPrint runs, the script is handed each dialog but acts only on the report window,
        // printing its report to pdf. It returns 0, QDialog::Rejected's value, for every dialog.
        ModalScript script([&](QDialog *d) {
            if (d == F_report)
                F_report->report().printToPdf(pdf);
            return 0;
        });
        frame->run("bbPrint");
        return pdfText(pdf);
    }
    QList<QStringList> exported(ListFrame *frame, const QString &name)
    {
        const QString x = file(name + ".xlsx");
        // The ChooseFile object is held while bbSaveAs runs, and the sheet is then read back from
        // x.
        ChooseFile c(x);
        frame->run("bbSaveAs");
        return sheetRows(x);
    }

private slots:
    void initTestCase() { RegisterAnalysisCommands(); }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        FrmQdck->Filiale1ID = "A";
        // A fixed server time gives the query's default dates and the aging brackets the same
        // values on every run.
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        // Printing needs the templates under rep, copied from the source tree, and a failed copy
        // fails init.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
    }
    void cleanup()
    {
        env.reset();
        ServerClock::reset();
    }

    void aging_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::newRow("receivable") << true;
        QTest::newRow("payable") << false;
    }
    void aging()
    {
        QFETCH(bool, receivable);
        // The open amounts total 1850. The newest, 1200.5, is 1200.5 / 1850 = 64.9% of that total,
        // which is the figure the print must show.
        for (const auto &[date, open] : QList<QPair<QString, double>>{{"2026-12-01", 1200.5}, {"2026-08-01", 300},
                                                                       {"2026-05-01", 250}, {"2025-09-01", 80},
                                                                       {"2024-01-01", 19.5}}) {
            if (receivable)
                addWaybill(date, "A", "甲公司", open, open);
            else
                addOrder(date, "A", "张三", open, open);
        }
        std::unique_ptr<AgingWindow> w;
        if (receivable)
            w = std::make_unique<TF_fx_yszl>();
        else
            w = std::make_unique<TF_fx_yfzl>();
        QVERIFY(w->bbchaxClick());
        // The grid has six rows. The export below has seven, because it adds the header, and its
        // last row holds the total 1850 at 100%.
        QCOMPARE(w->MainGrid->rowCount(), 6);
        w->resize(900, 360);
        grab(w.get(), receivable ? "aging_receivable" : "aging_payable");
        const QString t = printed(w->frame, receivable ? "yszl" : "yfzl");
        QVERIFY2(t.contains(receivable ? "应收款帐龄分析表" : "应付款帐龄分析表") && t.contains("信用期内(3个月内)")
                     && t.contains("1200.50") && t.contains("1850.00") && t.contains("64.9%") && t.contains("以前的"),
                 qPrintable(t));
        // The report window's editb names the template the print used.
        QCOMPARE(F_report->editb, receivable ? QString("报表名称:分_应收款帐龄分析表") : QString("报表名称:分_应付款帐龄分析表"));
        const auto rows = exported(w->frame, receivable ? "yszl" : "yfzl");
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0], (QStringList{receivable ? "应收帐款" : "应付帐款", "金额", "比重"}));
        QCOMPARE(rows[6].value(1), QString("1850"));
        QCOMPARE(rows[6].value(2), QString("100%"));
        // Only the newest log line is checked, which is the one the export wrote.
        QCOMPARE(logRows().last(), receivable ? QString("|导出应收款分析|导出|应收帐龄分析")
                                              : QString("|导出应付款帐龄分析|导出|应付帐龄分析"));
    }

    void balances_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::newRow("receivable") << true;
        QTest::newRow("payable") << false;
    }
    void balances()
    {
        QFETCH(bool, receivable);
        // The open amounts total 2000. 丙's 1000 is 50.0% and 甲's and 乙's 500 are 25.0% each. The
        // billed amounts total 3800.
        const QList<QList<QVariant>> parties{{"甲公司", 1000, 500}, {"乙公司", 2000, 500}, {"丙公司", 800, 1000}};
        for (const auto &p : parties) {
            if (receivable)
                addWaybill("2026-12-02", "A", p[0].toString(), p[1].toDouble(), p[2].toDouble());
            else
                addOrder("2026-12-02", "A", p[0].toString(), p[1].toDouble(), p[2].toDouble());
        }
        std::unique_ptr<BalanceWindow> w;
        if (receivable)
            w = std::make_unique<TF_fx_ysfx>();
        else
            w = std::make_unique<TF_fx_yffx>();
        QVERIFY(w->bbchaxClick());
        w->resize(900, 360);
        grab(w.get(), receivable ? "balances_receivable" : "balances_payable");
        const QString t = printed(w->frame, receivable ? "ysfx" : "yffx");
        QVERIFY2(t.contains(receivable ? "应收款分析表" : "应付款分析表") && t.contains("丙公司") && t.contains("50.0%")
                     && t.contains("25.0%") && t.contains("3800.00") && t.contains("2000.00"),
                 qPrintable(t));
        const auto rows = exported(w->frame, receivable ? "ysfx" : "yffx");
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], receivable ? (QStringList{"客户名称", "应收款", "已收款", "未收款", "未收百分比"})
                                     : (QStringList{"承运方名称", "应付款", "已付款", "未付款", "应付百分比"}));
        // 丙 was billed 800 with 1000 open, so its received column is 800 - 1000 = -200.
        QCOMPARE(rows[1], (QStringList{"丙公司", "800", "-200", "1000", "50.0%"}));
        QCOMPARE(logRows().last(), receivable ? QString("|导出应收款分析明细|导出|应收款分析")
                                              : QString("|导出应付款分析明细|导出|应付款分析"));
    }

    // The employee statistics count into the window's own 员工汇总, which
    // its chart reads and which goes with the window.
    void employeeStatisticsOwnTable()
    {
        for (const auto &e : QList<QStringList>{{"E1", "运营部"}, {"E2", "运营部"}, {"E3", "财务部"}})
            insertRow("员工档案", {{"员工号", e[0]}, {"姓名", e[0]}, {"单位编码", "A"}, {"工作状态", "正常"},
                                   {"部门名称", e[1]}, {"职位名称", "职员"}, {"学历", "大学"}});
        auto *first = new TF_xz_yghz;
        auto *second = new TF_xz_yghz;
        // Each window names its own work table for 员工汇总, and the chart statement reads from that
        // name.
        const QString table = first->analysis->workTable("员工汇总");
        QVERIFY(table != second->analysis->workTable("员工汇总"));
        QVERIFY(first->chartStatement().endsWith("from " + table));
        QVERIFY(first->runStatistics());
        // The second window counts only what matches 财务, into its own table, and leaves the first
        // window's rows as they were.
        second->edit1->setText("财务");
        QVERIFY(second->runStatistics());
        QCOMPARE(workRows(first->analysis, "员工汇总", {"项目", "数量"}), (QStringList{"财务部|1", "运营部|2"}));
        QVERIFY(second->close());
        // flushDeletes lets the closed window be deleted. The first window's rows and its two
        // records must survive that.
        flushDeletes();
        QCOMPARE(workRows(first->analysis, "员工汇总", {"项目", "数量"}), (QStringList{"财务部|1", "运营部|2"}));
        QCOMPARE(first->CDS_SQL->recordCount(), 2);
        QVERIFY(first->close());
        flushDeletes();
        // Closing the first window removes its work table too.
        QVERIFY(!tableExists(table));
    }
};

HENGTU_DB_TEST_MAIN(AnalysisPrintsTest)
#include "dbt_analysis_prints.moc"
