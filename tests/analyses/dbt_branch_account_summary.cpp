// The delivery-branch summary: the defaults (own branch, "未核销", this
// month with both ends included), "含下级", the names offered and a name
// fragment, each settlement state and the empty one (NULL flags too), the
// find over the result, the print and the export.
#include "analysistest.h"
#include "analyses/U_fx_fdhz.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

using namespace analysistest;

namespace {

// Seeds ten 网点往来帐 rows over branches A, AB, ABC and B, then checks the delivery-branch summary
// window: its defaults, the branch scope, name and state filters, the find over the result, print
// and export, and a work table that lives and dies with the window. Every seeded trip carries the
// same amounts and differs only in date, branch, bills, paid and flag. So each expected figure is
// a trip count times those amounts. rowsOf reads the window's 分点汇总表 in kColumns order. The clock
// is fixed at 2026-12-14 09:30, and branch A is the user's own.
struct Account {
    const char *date, *code, *name, *flag;
    double bills, paid;
};
// Each trip: 应收提付款 10, 应收货款 20, 应付派送费 5, 网点代付运费 1, 应付款 6.
const Account kAccounts[] = {
    {"2026-12-01", "A", "恒途物流", "未核销", 3, 0},
    {"2026-12-14", "A", "恒途物流", "未核销", 2, 0},
    {"2026-11-30", "A", "恒途物流", "未核销", 9, 0},
    {"2026-12-15", "A", "恒途物流", "未核销", 9, 0},
    {"2026-12-05", "A", "恒途物流", "部分核销", 4, 3},
    {"2026-12-06", "A", "恒途物流", "已核销", 1, 6},
    {"2026-12-07", "AB", "东区", "未核销", 5, 0},
    {"2026-12-08", "ABC", "东区一部", "部分核销", 6, 3},
    {"2026-12-09", "B", "西安", "未核销", 7, 0},
    {"2026-12-10", "AB", "东区", nullptr, 1, 0},
};

const QStringList kColumns{"提送网点", "车次数", "总票数", "应收提付款", "应收货款", "应付派送费",
                           "网点付运费", "应付款", "已付款", "应付余额"};

} // namespace

class BranchAccountSummaryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void seed()
    {
        addBranches();
        int n = 0;
        for (const Account &a : kAccounts) {
            // Order numbers run from T1 to T10. 应付余额 is 6 minus what was paid, for example 6 - 3 =
            // 3 for a partly settled trip.
            QHash<QString, QVariant> v{{"委托单号", QStringLiteral("T%1").arg(++n)},
                                       {"委托日期", a.date},
                                       {"始发代码", "A"},
                                       {"始发网点", "恒途物流"},
                                       {"提送代码", a.code},
                                       {"提送网点", a.name},
                                       {"总票数", a.bills},
                                       {"应收提付款", 10.0},
                                       {"应收货款", 20.0},
                                       {"应付派送费", 5.0},
                                       {"网点代付运费", 1.0},
                                       {"应付款", 6.0},
                                       {"已付款", a.paid},
                                       {"应付余额", 6.0 - a.paid}};
            // A null flag leaves 付款核销 unset. The last row checks that such a row counts only when
            // no state is chosen.
            if (a.flag)
                v.insert("付款核销", a.flag);
            insertRow("网点往来帐", v);
        }
    }
    static QStringList rowsOf(TF_fx_fdhz *w) { return workRows(w->analysis, "分点汇总表", kColumns); }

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
        // Clears any modal runner a test left, so the next test's dialogs are not answered by a
        // stale script.
        Modal::setRunner({});
        env.reset();
        ServerClock::reset();
    }

    // As the window opens: the user's own branch, this month to today, "未核销".
    void defaults()
    {
        TF_fx_fdhz w;
        QCOMPARE(w.windowTitle(), QString("分点汇总"));
        QCOMPARE(w.frame->date1->text(), QString("2026-12-01"));
        QCOMPARE(w.frame->date2->text(), QString("2026-12-14"));
        QCOMPARE(w.edit2->branchCode(), QString("A"));
        QVERIFY(!w.edit2->includeSub());
        QCOMPARE(w.edit3->currentText(), QString("未核销"));
        QStringList flags;
        for (int i = 0; i < w.edit3->count(); ++i)
            flags << w.edit3->itemText(i);
        // The empty first entry stands for every state.
        QCOMPARE(flags, (QStringList{"", "未核销", "部分核销", "已核销"}));
        QStringList names;
        for (int i = 0; i < w.edit1->count(); ++i)
            names << w.edit1->itemText(i);
        // Only A and the branches below it are offered, so 西安 of branch B is not.
        QCOMPARE(names, (QStringList{"", "恒途物流", "东区", "东区一部"}));
        QCOMPARE(w.edit1->currentText(), QString());
        // Both ends of the range count, the days beyond them do not.
        QVERIFY(w.bbchaxClick());
        // Within 12-01..12-14 and 未核销, A has the 12-01 and 12-14 trips. That gives 2 trips, 3 + 2
        // = 5 bills, 2 × 10 = 20, 2 × 20 = 40, 2 × 5 = 10, 2 × 1 = 2, 2 × 6 = 12, and nothing
        // paid.
        QCOMPARE(rowsOf(&w), QStringList{"恒途物流|2|5|20|40|10|2|12|0|12"});
        QCOMPARE(w.MainGrid->footerText("提送网点"), QString("条数: 1"));
        QCOMPARE(w.MainGrid->footerText("应付款"), QString("12"));
    }

    void query_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("flag");
        // For every state with 含下级, 恒途物流 has four trips in range (12-01, 12-14, 12-05, 12-06): 3 +
        // 2 + 4 + 1 = 10 bills, 3 + 6 = 9 paid, and 24 - 9 = 15 still owed. 东区's null-flag trip
        // counts here.
        QTest::addColumn<QStringList>("expected");
        // The head office with its branches: one row each by name; B is not below A.
        QTest::newRow("含下级, every state") << "A" << true << "" << ""
            << QStringList{"东区|2|6|20|40|10|2|12|0|12", "东区一部|1|6|10|20|5|1|6|3|3",
                           "恒途物流|4|10|40|80|20|4|24|9|15"};
        // Under 未核销, 东区 keeps only its 12-07 trip, because the null-flag trip does not count as
        // 未核销.
        QTest::newRow("含下级, 未核销") << "A" << true << "" << "未核销"
            << QStringList{"东区|1|5|10|20|5|1|6|0|6", "恒途物流|2|5|20|40|10|2|12|0|12"};
        // The name matches as a fragment, so it takes both 东区 and 东区一部.
        QTest::newRow("a name fragment") << "A" << true << "东区" << ""
            << QStringList{"东区|2|6|20|40|10|2|12|0|12", "东区一部|1|6|10|20|5|1|6|3|3"};
        QTest::newRow("部分核销") << "A" << true << "" << "部分核销"
            << QStringList{"东区一部|1|6|10|20|5|1|6|3|3", "恒途物流|1|4|10|20|5|1|6|3|3"};
        QTest::newRow("已核销 of the branch alone") << "A" << false << "" << "已核销"
            << QStringList{"恒途物流|1|1|10|20|5|1|6|6|0"};
        QTest::newRow("a branch below alone") << "AB" << false << "" << ""
            << QStringList{"东区|2|6|20|40|10|2|12|0|12"};
        // ABC alone has no settled trip, so the query gives no rows, returns false, shows the
        // message and locks the commands.
        QTest::newRow("nothing settled below") << "ABC" << false << "" << "已核销" << QStringList{};
    }
    void query()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, name);
        QFETCH(QString, flag);
        QFETCH(QStringList, expected);
        TF_fx_fdhz w;
        QVERIFY(w.edit2->choose(branch));
        w.edit2->sub->setChecked(sub);
        // The next check confirms that the name combo kept the text, including the empty one.
        setFieldText(w.edit1, name);
        QCOMPARE(w.edit1->currentText(), name);
        setFieldText(w.edit3, flag);
        // The query returns true exactly when rows are expected, and refresh and print are enabled
        // to match.
        const bool rows = w.bbchaxClick();
        QCOMPARE(rowsOf(&w), expected);
        QCOMPARE(rows, !expected.isEmpty());
        QCOMPARE(w.MainGrid->rowCount(), expected.size());
        QCOMPARE(w.frame->isCommandEnabled("bbshuaxin"), rows);
        QCOMPARE(w.frame->isCommandEnabled("bbPrint"), rows);
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
    }

    // The find searches the result; its check reads the query's, so a find
    // that matches nothing says nothing and leaves the commands on.
    void findInTheResult()
    {
        TF_fx_fdhz w;
        w.edit2->sub->setChecked(true);
        setFieldText(w.edit3, "");
        QVERIFY(w.bbchaxClick());
        FindPanel *p = w.frame->findPanel;
        QCOMPARE(p->field->caption(), QString("提送网点"));
        // The find works on 提送网点 and narrows the grid to names that contain 一部.
        p->editz2->setText("一部");
        p->Buttonz5->click();
        QCOMPARE(gridColumn(w.MainGrid, "提送网点"), QStringList{"东区一部"});
        // Refreshing keeps the find's filter.
        w.frame->run("bbshuaxin");
        QCOMPARE(gridColumn(w.MainGrid, "提送网点"), QStringList{"东区一部"});
        // A % matches no name here, so the grid empties. The check reads the query's result, so
        // there is no message and print stays on.
        p->editz2->setText("%");
        p->Buttonz5->click();
        QCOMPARE(w.MainGrid->rowCount(), 0);
        QVERIFY(Msg::shown().isEmpty());
        QVERIFY(w.frame->isCommandEnabled("bbPrint"));
    }

    void printAndExport()
    {
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_fx_fdhz w;
        w.edit2->sub->setChecked(true);
        setFieldText(w.edit3, "");
        QVERIFY(w.bbchaxClick());
        const QString pdf = QDir(env->folder()).filePath("fdhz.pdf");
        {
            // This script answers the report window with Accepted, and seen counts the dialogs it
            // was handed, one in this case.
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return int(QDialog::Accepted);
            });
            w.frame->run("bbPrint");
            QCOMPARE(script.seen, 1);
        }
        const QString text = pdfText(pdf);
        // The bills total 10 + 6 + 6 = 22, printed as a whole number. 应收货款 totals 80 + 40 + 20 =
        // 140.00.
        QVERIFY2(text.contains("分点汇总表") && text.contains("东区一部") && text.contains("恒途物流")
                     && text.contains("合计: 3 条") && text.contains(QRegularExpression("\\s22\\s"))
                     && !text.contains("22.00") && text.contains("140.00"),
                 qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:分_分点汇总表"));
        QCOMPARE(F_report->editd, QString("分点汇总"));

        // Clearing the log first lets the check below match the export's line alone.
        clearLog();
        const QString x = QDir(env->folder()).filePath("fdhz.xlsx");
        {
            ChooseFile f(x);
            w.frame->run("bbSaveAs");
        }
        const QList<QStringList> rows = sheetRows(x);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], kColumns);
        // The sheet holds the header and three branches, with 恒途物流 last carrying the every-state
        // figures.
        QCOMPARE(rows[3], (QStringList{"恒途物流", "4", "10", "40", "80", "20", "4", "24", "9", "15"}));
        QCOMPARE(logRows(), QStringList{"|导出分点汇总明细|导出|分点汇总"});
    }

    void openAndClose()
    {
        QVERIFY(Commands::hasTarget("TF_fx_fdhz"));
        // Opens the window through the command registry, which sets the F_fx_fdhz pointer used
        // below.
        Commands::runTarget("TF_fx_fdhz", QString());
        QVERIFY(F_fx_fdhz);
        const QString table = F_fx_fdhz->analysis->workTable("分点汇总表");
        QVERIFY(F_fx_fdhz->bbchaxClick());
        QVERIFY(F_fx_fdhz->close());
        flushDeletes();
        // After the deferred delete the global pointer is cleared and the work table is dropped.
        // The log keeps one line for the open and one for the exit.
        QVERIFY(!F_fx_fdhz);
        QVERIFY(!tableExists(table));
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|分点汇总", "|退出窗口|退出|分点汇总"}));
    }
};

HENGTU_DB_TEST_MAIN(BranchAccountSummaryTest)
#include "dbt_branch_account_summary.moc"
