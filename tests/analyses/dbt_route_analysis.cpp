// The route analysis: each page's rows and totals over its own dates and work
// table (both ends of a range included), page 1 with every branch offered by
// name, page 2's destination from the route pick list or typed (hostile text
// matched as it stands), an empty page that leaves the others alone, the
// three prints read back from PDF and the three exports from their sheets.
#include "analysistest.h"
#include "analyses/U_fx_xlfx.h"
#include "system/U_xz_xianl.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

using namespace analysistest;
using RouteAnalysis::Page;

namespace {

// Fills the database with a handful of waybills, opens the route analysis window and drives each
// of its three pages through its query button, then compares work-table rows, totals edits,
// command states, messages and the log with fixed expectations. Each test starts from init, which
// logs in to a fresh environment seeded by seed, and builds its own window. may sets every page's
// date pair to May, and rowsOf reads a page's work table in its own column order. printed and
// exported trigger a menu item while a scripted dialog or a preset file answers, then read the
// file back. cleanup drops the modal runner before the environment so a script never answers a
// later test's dialogs.
struct Bill {
    const char *date, *branch, *destination;
    double count, weight, volume, freight;
};
// May 2026, with one waybill on each side of the month.
const Bill kBills[] = {
    {"2026-05-01", "东区", "北京", 2, 10.5, 1, 100},
    {"2026-05-31", "东区", "北京", 3, 20, 2, 200},
    {"2026-05-15", "西安", "北京", 1, 1.5, 0.5, 50},
    {"2026-05-15", "东区", "上海", 4, 4, 4, 400},
    {"2026-05-20", "东区一部", "广州", 1, 1, 1, 10},
    {"2026-04-30", "东区", "北京", 9, 9, 9, 900},
    {"2026-06-01", "西安", "上海", 7, 7, 7, 700},
    {"2026-05-21", "O'Neil; --", "北京' --", 1, 2, 3, 4},
};

// Collects each totals edit's text in order, so a page's whole totals row compares as one list; an
// empty page yields empty strings, one per edit.
QStringList totals(const QList<QLineEdit *> &edits)
{
    QStringList out;
    for (QLineEdit *e : edits)
        out << e->text();
    return out;
}

} // namespace

class RouteAnalysisTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Runs inside init for every test, so each test sees the same eight waybills numbered R1 to
    // R8.
    static void seed()
    {
        addBranches();
        // A unit whose name holds a quote, a semicolon and a comment marker, so it appears in the
        // branch list and can be chosen on page 1.
        db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)", {"C", "O'Neil; --"});
        int i = 0;
        // Each bill gets the same value in 托运日期 and 文本日期, and every row shares Filiale1 "A"; only
        // Filiale1N tells branches apart.
        for (const Bill &b : kBills)
            insertRow("发货单", {{"运单号", QString("R%1").arg(++i)}, {"托运日期", b.date}, {"文本日期", b.date},
                                 {"Filiale1", "A"}, {"Filiale1N", b.branch}, {"目的站", b.destination},
                                 {"总数量", b.count}, {"总重量", b.weight}, {"总体积", b.volume}, {"总运费", b.freight}});
    }
    // Both ends are included, so the 05-01 and 05-31 bills count while the 04-30 and 06-01 bills
    // fall outside, leaving six of the eight.
    static void may(TF_fx_xlfx &w)
    {
        for (DateEdit *d : {w.date1, w.date3, w.date5})
            d->setText("2026-05-01");
        for (DateEdit *d : {w.date2, w.date4, w.date6})
            d->setText("2026-05-31");
    }
    // Page 3 groups by destination alone, so its table has no 网点 column.
    static QStringList rowsOf(TF_fx_xlfx &w, Page page)
    {
        const QStringList cols = page == Page::Income ? QStringList{"线路", "票数", "件数", "重量", "体积", "收入"}
                                                      : QStringList{"网点", "线路", "票数", "件数", "重量", "体积", "收入"};
        return workRows(w.analysis, RouteAnalysis::workTable(page).name, cols);
    }
    QAction *item(TF_fx_xlfx &w, const char *name) { return w.findChild<QAction *>(name); }

    // The script prints only the report dialog, into a PDF named after the template in the test
    // folder; any other dialog gets 0.
    QString printed(TF_fx_xlfx &w, const char *item, const QString &name)
    {
        const QString pdf = QDir(env->folder()).filePath(name + ".pdf");
        ModalScript script([&](QDialog *d) {
            if (d == F_report)
                F_report->report().printToPdf(pdf);
            return 0;
        });
        this->item(w, item)->trigger();
        return pdfText(pdf);
    }
    // ChooseFile presets the answer to the save dialog, so the export writes to x without a
    // prompt.
    QList<QStringList> exported(TF_fx_xlfx &w, const char *item, const QString &name)
    {
        const QString x = QDir(env->folder()).filePath(name + ".xlsx");
        ChooseFile c(x);
        this->item(w, item)->trigger();
        return sheetRows(x);
    }

private slots:
    // Registered once for the whole run, before any window is built.
    void initTestCase() { RegisterAnalysisCommands(); }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        // Set after login and before any test builds a window.
        FrmQdck->Filiale1ID = "AB";
    }
    void cleanup()
    {
        // Clearing the runner first keeps a leftover script from answering dialogs while the
        // environment is torn down or in the next test.
        Modal::setRunner({});
        env.reset();
    }

    // The opening: every branch by name after an empty item, this month on
    // each page, no rows, 刷新 and 打印 off, the tool bar of drop-downs.
    void opening()
    {
        TF_fx_xlfx w;
        // The expected list is an empty item followed by every unit name in 单位编码 order, trimmed;
        // the comparison is exact, so order and the leading empty item both matter.
        QStringList names{QString()};
        for (const QString &n : column("select 单位名称 from 单位设置 ORDER BY 单位编码"))
            names << n.trimmed();
        QStringList items;
        for (int i = 0; i < w.Edit1->count(); ++i)
            items << w.Edit1->itemText(i);
        QCOMPARE(items, names);
        QVERIFY(items.contains("西安"));   // beside the user's branch, offered too
        QCOMPARE(w.Edit1->currentText(), QString());
        // Each page starts on the first of the current month and ends today.
        const QDate today = DateEdit::today();
        for (DateEdit *d : {w.date1, w.date3, w.date5})
            QCOMPARE(d->date(), QDate(today.year(), today.month(), 1));
        for (DateEdit *d : {w.date2, w.date4, w.date6})
            QCOMPARE(d->date(), today);
        QStringList bar;
        for (QAction *a : w.frame->toolBar->actions())
            bar << a->text();
        QCOMPARE(bar, (QStringList{"刷新", "打印", "输出", "筛选", "退出"}));
        QVERIFY(!w.frame->isCommandEnabled("bbshuaxin"));
        QVERIFY(!w.frame->isCommandEnabled("bbPrint"));
        // Three pages, one per analysis.
        QCOMPARE(w.SeSkinPageControl1->count(), 3);
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|单一网点多线路分析"});
    }

    void pages_data()
    {
        // page is cast to Page; selector is the branch on page 1 or the typed destination on page
        // 2, and is ignored on page 3.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("totals");
        // Worked example: 东区 to 北京 keeps the 05-01 and 05-31 bills, giving 2 bills, 2+3=5 items,
        // 10.5+20=30.5 weight, 3 volume and 300 freight. The totals add all six May bills, giving
        // 12 items, 39 weight, 11.5 volume and 764 freight.
        QTest::newRow("page 1, every branch, by branch")
            << 0 << ""
            << QStringList{"O'Neil; --|北京' --|1|1|2|3|4", "东区|上海|1|4|4|4|400", "东区|北京|2|5|30.5|3|300",
                           "东区一部|广州|1|1|1|1|10", "西安|北京|1|1|1.5|0.5|50"}
            << QStringList{"6", "12.00", "39.00", "11.50", "764.00"};
        // Matching is exact: 东区一部 is left out. Totals are 2+1=3 bills, 5+4=9 items, 34.5 weight, 7
        // volume and 700 freight.
        QTest::newRow("page 1, one branch") << 0 << "东区"
                                            << QStringList{"东区|上海|1|4|4|4|400", "东区|北京|2|5|30.5|3|300"}
                                            << QStringList{"3", "9.00", "34.50", "7.00", "700.00"};
        QTest::newRow("page 1, a branch with quotes") << 0 << "O'Neil; --" << QStringList{"O'Neil; --|北京' --|1|1|2|3|4"}
                                                      << QStringList{"1", "1.00", "2.00", "3.00", "4.00"};
        QTest::newRow("page 2, every destination, by destination")
            << 1 << ""
            << QStringList{"东区|上海|1|4|4|4|400", "东区|北京|2|5|30.5|3|300", "西安|北京|1|1|1.5|0.5|50",
                           "O'Neil; --|北京' --|1|1|2|3|4", "东区一部|广州|1|1|1|1|10"}
            << QStringList{"6", "12.00", "39.00", "11.50", "764.00"};
        // 北京' -- is a different text and is excluded; 3 bills, 5+1=6 items, 30.5+1.5=32 weight,
        // 3.5 volume and 350 freight.
        QTest::newRow("page 2, one destination") << 1 << "北京"
                                                 << QStringList{"东区|北京|2|5|30.5|3|300", "西安|北京|1|1|1.5|0.5|50"}
                                                 << QStringList{"3", "6.00", "32.00", "3.50", "350.00"};
        QTest::newRow("page 2, typed quote and comment") << 1 << "北京' --" << QStringList{"O'Neil; --|北京' --|1|1|2|3|4"}
                                                        << QStringList{"1", "1.00", "2.00", "3.00", "4.00"};
        // A partial destination matches nothing, so the query reports no rows and every totals
        // edit stays empty.
        QTest::newRow("page 2, a fragment is no destination") << 1 << "北" << QStringList{} << QStringList{"", "", "", "", ""};
        // Page 3 merges every branch: 北京 gathers the three 东区 and 西安 bills into one row.
        QTest::newRow("page 3") << 2 << ""
                                << QStringList{"上海|1|4|4|4|400", "北京|3|6|32|3.5|350", "北京' --|1|1|2|3|4",
                                               "广州|1|1|1|1|10"}
                                << QStringList{"6", "12.00", "39.00", "11.50", "764.00"};
    }
    void pages()
    {
        QFETCH(int, page);
        QFETCH(QString, selector);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, totals);
        TF_fx_xlfx w;
        may(w);
        const Page p = Page(page);
        if (p == Page::Branches) {
            // The empty selector finds item 0, which stands for every branch; the following
            // compare fails if the name is not in the list.
            w.Edit1->setCurrentIndex(w.Edit1->findText(selector));
            QCOMPARE(w.Edit1->currentText(), selector);
        }
        else if (p == Page::Routes)
            w.edit2->setText(selector);
        // Each page's query button returns whether it found rows; page 3's takes no selector.
        const bool rows = p == Page::Branches ? w.BitBtn1Click() : p == Page::Routes ? w.BitBtn4Click() : w.BitBtn5Click();
        QCOMPARE(rows, !expected.isEmpty());
        QCOMPARE(rowsOf(w, p), expected);
        QCOMPARE(w.pageData(p)->recordCount(), expected.size());
        QCOMPARE(w.pageGrid(p)->rowCount(), expected.size());
        QCOMPARE(::totals(w.pageTotals(p)), totals);
        // 刷新 and 打印 are enabled exactly when the query found rows.
        QCOMPARE(w.frame->isCommandEnabled("bbshuaxin"), rows);
        QCOMPARE(w.frame->isCommandEnabled("bbPrint"), rows);
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        // Looking wrote nothing but the opening.
        QCOMPARE(count("select count(*) from 发货单"), 8);
        // A query adds no log rows.
        QCOMPARE(logRows(), QStringList{});
    }

    // Each page reads its own dates and fills its own table; an empty page
    // empties only itself, and 刷新 re-reads the page it names.
    void pagesAreIndependent()
    {
        TF_fx_xlfx w;
        may(w);
        QVERIFY(w.BitBtn1Click());
        const QStringList first = rowsOf(w, Page::Branches);
        QCOMPARE(first.size(), 5);
        // Page 2 over June only: page 1's dates are not read, its rows stay.
        w.date3->setText("2026-06-01");
        w.date4->setText("2026-06-30");
        QVERIFY(w.BitBtn4Click());
        QCOMPARE(rowsOf(w, Page::Routes), QStringList{"西安|上海|1|7|7|7|700"});
        QCOMPARE(totals(w.Editb), (QStringList{"1", "7.00", "7.00", "7.00", "700.00"}));
        QCOMPARE(rowsOf(w, Page::Branches), first);
        // Page 1's dataset keeps its five records after page 2's query.
        QCOMPARE(w.CDS_SQL->recordCount(), 5);
        QCOMPARE(totals(w.Edita)[0], QString("6"));
        // Page 3 over a month without waybills: only page 3 is empty.
        w.date5->setText("2020-01-01");
        w.date6->setText("2020-01-31");
        QVERIFY(!w.BitBtn5Click());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QCOMPARE(totals(w.Editc), (QStringList{"", "", "", "", ""}));
        QCOMPARE(w.ADO_A3->recordCount(), 0);
        QVERIFY(!w.frame->isCommandEnabled("bbPrint"));
        QCOMPARE(rowsOf(w, Page::Branches), first);
        QCOMPARE(rowsOf(w, Page::Routes).size(), 1);
        // A second query of page 1 leaves only its own rows.
        w.Edit1->setCurrentIndex(w.Edit1->findText("西安"));
        QVERIFY(w.BitBtn1Click());
        QCOMPARE(rowsOf(w, Page::Branches), QStringList{"西安|北京|1|1|1.5|0.5|50"});
        QVERIFY(w.frame->isCommandEnabled("bbshuaxin"));
        // 刷新 of page 2 re-reads its table as it now is (work rows accept edits).
        QVERIFY(w.dxDBGrid1->editCell(0, "收入", "701"));
        DM->ADOACC.exec("update " + w.analysis->workTable("线路分析2") + " set 网点='改过'");
        // The refresh item re-reads the page 2 table, so the grid shows both changes.
        item(w, "dxBarButton37")->trigger();
        QCOMPARE(w.dxDBGrid1->cellText(0, "网点"), QString("改过"));
        QCOMPARE(rowsOf(w, Page::Routes), QStringList{"改过|上海|1|7|7|7|701"});
    }

    // Hundreds of groups go into the work table whole and in the server's
    // order (they are written by the hundred, the rest after).
    void manyRows()
    {
        // One transaction around all 251 inserts.
        Transaction tx(db());
        for (int i = 0; i < 251; ++i)
            insertRow("发货单", {{"运单号", QString("N%1").arg(i)}, {"托运日期", "2026-05-10"}, {"Filiale1", "A"},
                                 {"Filiale1N", "东区"}, {"目的站", QString("D%1").arg(i, 3, 10, QChar('0'))},
                                 {"总数量", 1.0}, {"总重量", 0.5 * i}, {"总体积", 0.0}, {"总运费", 1.0 * i}});
        tx.commit();
        TF_fx_xlfx w;
        may(w);
        QVERIFY(w.BitBtn5Click());
        QStringList routes;
        // Routes are read straight from the page's own statement, so the work table must match the
        // server's order row for row.
        const ServerStatement s = w.statement(Page::Income);
        for (const auto &r : db().query(s.sql, s.params).rows)
            routes << r.value(0).toString();
        QCOMPARE(routes.size(), 255);
        QCOMPARE(workRows(w.analysis, "线路分析3", {"线路"}), routes);
        QCOMPARE(rowsOf(w, Page::Income).first(), QString("D000|1|1|0|0|0"));
        // D250 has weight 0.5*250=125 and freight 250.
        QCOMPARE(rowsOf(w, Page::Income).at(250), QString("D250|1|1|125|0|250"));
        // 251 new bills plus the six May bills from seed make 257.
        QCOMPARE(totals(w.Editc)[0], QString("257"));
        QCOMPARE(w.ADO_A3->recordCount(), 255);
    }

    // A statement that fails leaves its own page empty with the database's
    // message, and the other pages as they were.
    void failedPage()
    {
        TF_fx_xlfx w;
        may(w);
        QVERIFY(w.BitBtn1Click());
        QVERIFY(w.BitBtn4Click());
        const QStringList first = rowsOf(w, Page::Branches);
        // The fill function throws, so the cycle returns -1 and shows the error text.
        const int n = w.analysis->runTableCycle("线路分析2", w.ADO_A2, []() -> WorkRows {
            throw DbError("injected failure");
        });
        QCOMPARE(n, -1);
        QCOMPARE(Msg::shown().last().text, QString("injected failure"));
        QCOMPARE(rowsOf(w, Page::Routes), QStringList{});
        QCOMPARE(w.ADO_A2->recordCount(), 0);
        QCOMPARE(rowsOf(w, Page::Branches), first);
        QCOMPARE(w.CDS_SQL->recordCount(), 5);
        // The window is no longer busy once the failure is handled.
        QVERIFY(!w.frame->isBusy());
    }

    // The route pick list writes 到达地 into edit2; a stopped route writes nothing.
    void routePick()
    {
        // R1 is active and R2 is marked stopped through 停用.
        insertRow("ZL_线路", {{"编码", "R1"}, {"线路", "华北线"}, {"到达地", "北京"}, {"停用", "0"}});
        insertRow("ZL_线路", {{"编码", "R2"}, {"线路", "华东线"}, {"到达地", "上海"}, {"停用", "1"}});
        TF_fx_xlfx w;
        may(w);
        QString route = "R2";
        // The script checks the picker was opened for this window, moves to the route held in
        // route, and selects it; EXPECT lets the test go on after a failed check.
        ModalScript script([&](QDialog *d) {
            auto *r = qobject_cast<TF_xz_xianl *>(d);
            EXPECT(r && r->Edita == QString("F_fx_xlfx"));
            EXPECT(r->CDS_SQL->locate("编码", route));
            r->bbSelectClick();
            return int(QDialog::Accepted);
        });
        QAction *button = w.edit2->findChild<QAction *>("edit2_button");
        QVERIFY(button);
        // With R2 chosen, the stopped-route message appears and edit2 stays empty.
        button->trigger();
        QCOMPARE(Msg::shown().last().text, QString("该线路已经停用，请重新选择！"));
        QCOMPARE(w.edit2->text(), QString());
        route = "R1";
        button->trigger();
        QCOMPARE(w.edit2->text(), QString("北京"));
        // Both triggers opened the picker, once for R2 and once for R1.
        QCOMPARE(script.seen, 2);
        QVERIFY(w.BitBtn4Click());
        QCOMPARE(rowsOf(w, Page::Routes), (QStringList{"东区|北京|2|5|30.5|3|300", "西安|北京|1|1|1.5|0.5|50"}));
    }

    // The three templates printed and read back; the three exports read back
    // from their sheets, each logged under its own remark.
    void printsAndExports()
    {
        // Copies the report templates into the test folder, where the prints look for them.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_fx_xlfx w;
        may(w);
        QVERIFY(w.BitBtn1Click());
        QVERIFY(w.BitBtn4Click());
        QVERIFY(w.BitBtn5Click());
        QString t = printed(w, "pbbPrintView", "xlfx1");
        // "合计: 5 条" counts page 1's five rows; the PDF text appears in the failure message.
        QVERIFY2(t.contains("单一网点多线路分析表") && t.contains("东区一部") && t.contains("30.50") && t.contains("764.00")
                     && t.contains("合计: 5 条"),
                 qPrintable(t));
        // The report dialog keeps the name and title of the template it printed.
        QCOMPARE(F_report->editb, QString("报表名称:分_单一网点多线路分析表"));
        QCOMPARE(F_report->editd, QString("单一网点多线路分析"));
        t = printed(w, "dxBarButton40", "xlfx2");
        QVERIFY2(t.contains("多网点单一线路分析表") && t.contains("西安") && t.contains("合计: 5 条"), qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:分_多网点单一线路分析表"));
        t = printed(w, "dxBarButton41", "xlfx3");
        QVERIFY2(t.contains("各线路收入汇总表") && t.contains("广州") && t.contains("350.00") && t.contains("合计: 4 条"),
                 qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:分_各线路收入汇总表"));

        // Clearing the log first leaves only the three export rows to compare.
        clearLog();
        auto rows = exported(w, "dxBarButton21", "xlfx1");
        // A header row plus five data rows.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0], (QStringList{"网点", "线路", "票数", "件数", "重量", "体积", "收入"}));
        QCOMPARE(rows[3], (QStringList{"东区", "北京", "2", "5", "30.5", "3", "300"}));
        rows = exported(w, "dxBarButton39", "xlfx2");
        QCOMPARE(rows.size(), 6);
        // The page 2 export starts with 线路 and then 网点, the opposite of page 1.
        QCOMPARE(rows[0].mid(0, 2), (QStringList{"线路", "网点"}));
        QCOMPARE(rows[1].mid(0, 3), (QStringList{"上海", "东区", "1"}));
        rows = exported(w, "dxBarButton38", "xlfx3");
        // A header plus page 3's four destinations.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[2], (QStringList{"北京", "3", "6", "32", "3.5", "350"}));
        QCOMPARE(logRows(), (QStringList{"|导出单一网点多线路分析统计表|导出|单一网点多线路分析",
                                         "|多网点单一线路分析统计表|导出|单一网点多线路分析",
                                         "|各线路收入汇总表|导出|单一网点多线路分析"}));
        // A cancelled export writes and logs nothing.
        {
            // The script only lives inside this block; it rejects the save dialog, so nothing is
            // written or logged.
            ModalScript cancel([](QDialog *) { return int(QDialog::Rejected); });
            item(w, "dxBarButton38")->trigger();
        }
        QCOMPARE(logRows().size(), 3);
        // Print and export refused without the right.
        revokeRight("导出权限");
        item(w, "dxBarButton21")->trigger();
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(logRows().size(), 3);
    }

    // Closing empties (drops) the three tables, queried or not.
    void closing()
    {
        // Built on the heap because closing the window schedules its deletion, which flushDeletes
        // then carries out.
        auto *w = new TF_fx_xlfx;
        const QStringList tables{w->analysis->workTable("线路分析1"), w->analysis->workTable("线路分析2"),
                                 w->analysis->workTable("线路分析3")};
        // All three work tables exist as soon as the window is built, before any query.
        for (const QString &t : tables)
            QVERIFY(tableExists(t));
        may(*w);
        QVERIFY(w->BitBtn5Click());
        QVERIFY(w->close());
        flushDeletes();
        for (const QString &t : tables)
            QVERIFY(!tableExists(t));
        // A window closed without any query still logs its exit.
        auto *idle = new TF_fx_xlfx;
        QVERIFY(idle->close());
        flushDeletes();
        // Each of the two closes logs one 退出窗口 row.
        QCOMPARE(logRows(true).filter("退出窗口").size(), 2);
    }

    // Pictures of the three pages when HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        // Skipped unless the variable names a folder.
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        TF_fx_xlfx w;
        // A fixed size keeps the pictures comparable between runs.
        w.resize(1100, 420);
        may(w);
        QVERIFY(w.BitBtn1Click());
        QVERIFY(w.BitBtn4Click());
        QVERIFY(w.BitBtn5Click());
        for (int p = 0; p < 3; ++p) {
            // Switches to each page in turn before grabbing it, naming the files xlfx_page1 to
            // xlfx_page3.
            w.SeSkinPageControl1->setCurrentIndex(p);
            grab(&w, QString("xlfx_page%1").arg(p + 1));
        }
    }
};

// Builds the test runner for this class.
HENGTU_DB_TEST_MAIN(RouteAnalysisTest)
#include "dbt_route_analysis.moc"
