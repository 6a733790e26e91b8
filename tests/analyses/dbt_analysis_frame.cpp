// The analysis frame through real windows: the query cycle over the window's
// own work tables, the find over the result, edited cells in footers, print
// and export, failures, and windows that never see each other's rows.
#include "analysistest.h"
#include "analyses/U_fx_ysfx.h"
#include "analyses/U_fx_yszl.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeView>

using namespace analysistest;

// Uses the same per-test setup as the aging tests: a logged-in environment with branch A current,
// the server clock at 2026-12-14 09:30, and a cleared message list.
class AnalysisFrameTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Output files such as the PDF and the workbook go inside the environment's folder, which
    // cleanup drops.
    QString file(const QString &name) const { return QDir(env->folder()).filePath(name); }

    static QStringList amounts(AgingWindow &w) { return workRows(w.analysis, "帐龄分析", {"金额"}); }

private slots:
    void initTestCase() { RegisterAnalysisCommands(); }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        FrmQdck->Filiale1ID = "A";
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        Msg::clearShown();
    }
    void cleanup()
    {
        env.reset();
        ServerClock::reset();
    }

    void ownTablesAndTwoQueries()
    {
        addWaybill("2026-12-01", "A", "甲", 100, 100);
        addWaybill("2026-08-01", "A", "甲", 300, 300);
        TF_fx_yszl w;
        const QString table = w.analysis->workTable("帐龄分析");
        // The work table exists from construction on, named with the analysis name plus an
        // underscore suffix.
        QVERIFY(table.startsWith("帐龄分析_"));
        QVERIFY(tableExists(table));
        // Refresh and print stay disabled until a query succeeds.
        QVERIFY(!w.frame->isCommandEnabled("bbshuaxin") && !w.frame->isCommandEnabled("bbPrint"));
        QVERIFY(w.bbchaxClick());
        QCOMPARE(amounts(w), (QStringList{"100", "300", "0", "0", "0", "400"}));
        // With cut-off 2026-11-30, A is 2026-08-30, so the 2026-12-01 waybill drops out and
        // 2026-08-01 stays in bucket 2.
        w.date1->setText("2026-11-30");
        QVERIFY(w.bbchaxClick());
        // Only the second query's six rows.
        QCOMPARE(amounts(w), (QStringList{"0", "300", "0", "0", "0", "300"}));
        QCOMPARE(w.CDS_SQL->recordCount(), 6);
        QCOMPARE(w.MainGrid->footerText("应收帐款"), QString("条数: 6"));
        QVERIFY(w.frame->isCommandEnabled("bbshuaxin") && w.frame->isCommandEnabled("bbPrint"));
    }

    // Small tables go in row by row, large ones by the hundred and the rest
    // row by row: every row arrives once, in order, with its values.
    void workRowsOfEverySize_data()
    {
        QTest::addColumn<int>("count");
        // 1234 leaves 34 rows beyond the last full hundred, and 0 writes nothing at all.
        for (int n : {0, 1, 40, 999, 1000, 1234})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void workRowsOfEverySize()
    {
        QFETCH(int, count);
        TF_fx_yszl w;
        const WorkTableDef *d = w.analysis->workTableDef("帐龄分析");
        QVERIFY(d);
        const QStringList columns = d->columnNames();
        WorkRows rows;
        QStringList want;
        for (int i = 0; i < count; ++i) {
            QVariantList row;
            QStringList parts;
            for (int c = 0; c < columns.size(); ++c) {
                // Each cell holds i*100+c as text; for example row 2, column 3 holds "203".
                const QString v = QString::number(i * 100 + c);
                row << v;
                parts << v;
            }
            rows << row;
            want << parts.join('|');
        }
        RowSet written;
        // written receives the rows as they were stored.
        w.analysis->replaceTableRows("帐龄分析", rows, &written);
        QStringList quoted;
        for (const QString &c : columns)
            quoted << columnSql(c);
        QCOMPARE(workRows(w.analysis, "帐龄分析", quoted), want);
        // The rows as written are the file's own, IDs included, where the
        // local file is SQLite; elsewhere the grid reads them back.
        if (count > 0 && DM->ADOACC.dialect().backend() == Dialect::SQLite) {
            const RowSet file =
                DM->ADOACC.query("select * from " + w.analysis->workTable("帐龄分析") + " order by ID");
            QCOMPARE(written.columns, file.columns);
            QCOMPARE(written.rows.size(), file.rows.size());
            for (int r = 0; r < file.rows.size(); ++r)
                for (int c = 0; c < file.columns.size(); ++c) {
                    const QVariant &a = written.rows[r][c], &b = file.rows[r][c];
                    // Type and value must both match, so a value read back as a different type
                    // fails even when its text is equal.
                    QVERIFY2(a.typeId() == b.typeId() && a == b,
                             qPrintable(QString("row %1 %2: %3 against %4").arg(r).arg(file.columns[c], a.toString(), b.toString())));
                }
        }
    }

    void closeWithoutQuery()
    {
        // Created on the heap, because close is expected to schedule the window's deletion.
        auto *w = new TF_fx_yfzl;
        const QString table = w->analysis->workTable("帐龄分析");
        QVERIFY(tableExists(table));
        QVERIFY(w->close());
        // The work table is dropped only once the deferred delete has run.
        flushDeletes();
        QVERIFY(!tableExists(table));
        QVERIFY(Msg::shown().isEmpty());
        // Closing without a query shows no message but still logs the exit.
        QCOMPARE(logRows(true).last(), QString("|退出窗口|退出|应付帐龄分析"));
    }

    void findInResult_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // Each value holds a character that has a meaning in SQL or in LIKE patterns, and each one
        // must match only the literal name that contains it.
        QTest::newRow("quote") << "'" << QStringList{"O'Brien"};
        QTest::newRow("dashes") << "--" << QStringList{"a--b"};
        QTest::newRow("percent") << "%" << QStringList{"100%满"};
        QTest::newRow("underscore") << "_" << QStringList{"x_y"};
        QTest::newRow("backslash") << "\\" << QStringList{"back\\slash"};
        QTest::newRow("chinese") << "甲" << QStringList{"甲公司"};
        QTest::newRow("nothing matches") << "无此客户" << QStringList{};
        QTest::newRow("empty: every row") << ""
                                          << QStringList{"100%满", "O'Brien", "a--b", "back\\slash", "x_y", "甲公司"};
    }
    void findInResult()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        for (const char *n : {"O'Brien", "a--b", "100%满", "x_y", "back\\slash", "甲公司"})
            addWaybill("2026-12-02", "A", QString::fromUtf8(n), 100, 50);
        TF_fx_ysfx w;
        QVERIFY(w.bbchaxClick());
        QCOMPARE(w.CDS_SQL->recordCount(), 6);
        // dxBarLargeButton4 toggles the find panel: here it opens it, and in
        // standardCommandsAndMenu it closes it again.
        w.frame->run("dxBarLargeButton4");
        QVERIFY(!w.frame->findPanel->isHidden());
        QCOMPARE(w.frame->findPanel->editz1->currentText(), QString("客户名称"));
        w.frame->findPanel->editz2->setText(value);
        // Cleared right before the find, so the check below sees only the find's messages.
        Msg::clearShown();
        w.frame->findPanel->Buttonz5->click();
        QStringList got = gridColumn(w.MainGrid, "客户名称");
        // Sorted because the grid's row order is not what is tested here.
        got.sort();
        QCOMPARE(got, expected);
        // The check reads the server's groups: an empty find says nothing.
        QVERIFY(Msg::shown().isEmpty());
        // "刷新" repeats the find.
        w.frame->run("bbshuaxin");
        got = gridColumn(w.MainGrid, "客户名称");
        got.sort();
        QCOMPARE(got, expected);
        // A new query shows every row again.
        QVERIFY(w.bbchaxClick());
        QCOMPARE(w.CDS_SQL->recordCount(), 6);
    }

    void editedCellInFootersPrintAndExport()
    {
        // Copies the rep tree from HENGTU_SOURCE_DIR into the test folder before the print below;
        // cp must exit with 0.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        addWaybill("2026-12-02", "A", "甲公司", 1000, 500);
        addWaybill("2026-12-03", "A", "乙公司", 2000, 500);
        TF_fx_ysfx w;
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.MainGrid->isEditable());
        // 1000+2000.
        QCOMPARE(w.MainGrid->footerText("应收款"), QString("3000"));
        // Through the view's model, as the cell editor writes.
        QAbstractItemModel *m = w.MainGrid->view()->model();
        int col = -1;
        // The column is looked up by its header text; the last match wins.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == "应收款")
                col = c;
        QVERIFY(col >= 0);
        const QModelIndex cell = m->index(1, col);
        QVERIFY(m->flags(cell) & Qt::ItemIsEditable);
        // Row 1 holds 甲公司's 1000.
        QCOMPARE(m->data(cell, Qt::EditRole).toString(), QString("1000"));
        QVERIFY(m->setData(cell, "4321", Qt::EditRole));
        // 2000+4321; the edit reaches both the footer and the work table.
        QCOMPARE(w.MainGrid->footerText("应收款"), QString("6321"));
        QCOMPARE(workRows(w.analysis, "应收款分析", {"客户名称", "应收款"}), (QStringList{"乙公司|2000", "甲公司|4321"}));
        // Text cells too; a number column refuses text.
        QVERIFY(w.MainGrid->editCell(1, "客户名称", "甲公司（改）"));
        // A number column rejects text with a message and leaves the stored value unchanged.
        QVERIFY(!w.MainGrid->editCell(1, "应收款", "abc"));
        QVERIFY(lastShown("请输入数字！", "物流管理系统"));
        QCOMPARE(workRows(w.analysis, "应收款分析", {"客户名称", "应收款"}), (QStringList{"乙公司|2000", "甲公司（改）|4321"}));

        const QString pdf = file("ysfx.pdf");
        // Instead of showing the report dialog, the script prints it to the PDF and returns 0.
        ModalScript script([&](QDialog *d) {
            if (d == F_report)
                F_report->report().printToPdf(pdf);
            return 0;
        });
        w.frame->run("bbPrint");
        QCOMPARE(script.seen, 1);
        const QString t = pdfText(pdf);
        // The PDF must carry the edited text, the edited amount and the new footer total.
        QVERIFY2(t.contains("4321") && t.contains("甲公司（改）") && t.contains("6321"), qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:分_应收款分析表"));

        const QString x = file("ysfx.xlsx");
        {
            // ChooseFile answers the save dialog with x.
            ChooseFile c(x);
            w.frame->run("bbSaveAs");
        }
        const auto rows = sheetRows(x);
        QVERIFY(rows.size() >= 3);
        // Row 0 is the header row; rows[2] is the edited 甲公司 row, exported with its edited values.
        QCOMPARE(rows[0].value(3), QString("未收款"));
        QCOMPARE(rows[2].value(0), QString("甲公司（改）"));
        QCOMPARE(rows[2].value(1), QString("4321"));
        QCOMPARE(logRows().last(), QString("|导出应收款分析明细|导出|应收款分析"));
    }

    void printRefusedAndExportCancelled()
    {
        addWaybill("2026-12-02", "A", "甲公司", 1000, 500);
        TF_fx_ysfx w;
        QVERIFY(w.bbchaxClick());
        // The log is cleared, so the empty log at the end reflects only the refused print and the
        // cancelled export.
        clearLog();
        revokeRight("打印权限");
        {
            // Without the print right, no dialog may open at all.
            ModalScript script([](QDialog *) { return 0; });
            w.frame->run("bbPrint");
            QCOMPARE(script.seen, 0);
        }
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        const QString x = file("cancelled.xlsx");
        {
            // An empty path cancels the save dialog, which still opens exactly once.
            ChooseFile c{QString()};
            w.frame->run("bbSaveAs");
            QCOMPARE(c.script.seen, 1);
        }
        QVERIFY(!QFile::exists(x));
        QVERIFY(logRows().isEmpty());
    }

    void failingStatementEmptiesTheTable()
    {
        addOrder("2026-12-01", "A", "张三", 500, 200);
        TF_fx_yfzl w;
        QVERIFY(w.bbchaxClick());
        QCOMPARE(w.CDS_SQL->recordCount(), 6);
        // The table goes away under the window, and comes back after.
        struct Renamed {
            Renamed() { db().exec("alter table 委托单 rename to 委托单暂存"); }
            ~Renamed() { db().exec("alter table 委托单暂存 rename to 委托单"); }
        } renamed;
        Msg::clearShown();
        // The failed query shows one error naming the missing table, empties the result, disables
        // refresh and print, and leaves the frame idle.
        QVERIFY(!w.bbchaxClick());
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().kind, Msg::Kind::Error);
        QVERIFY2(Msg::shown().first().text.contains("委托单"), qPrintable(Msg::shown().first().text));
        QCOMPARE(w.CDS_SQL->recordCount(), 0);
        QVERIFY(amounts(w).isEmpty());
        QVERIFY(!w.frame->isCommandEnabled("bbshuaxin") && !w.frame->isCommandEnabled("bbPrint"));
        QVERIFY(!w.frame->isBusy());
    }

    // Each window works on its own rows: a query, "刷新" or close in one
    // never touches another's.
    void windowsKeepTheirOwnRows()
    {
        addWaybill("2026-12-01", "A", "甲", 100, 100);
        addOrder("2026-12-01", "A", "张三", 700, 700);
        auto *receivable = new TF_fx_yszl;
        auto *payable = new TF_fx_yfzl;
        QVERIFY(receivable->bbchaxClick());
        QVERIFY(payable->bbchaxClick());
        // Each window gets its own work table.
        QVERIFY(receivable->analysis->workTable("帐龄分析") != payable->analysis->workTable("帐龄分析"));
        receivable->frame->run("bbshuaxin");
        QCOMPARE(gridColumn(receivable->MainGrid, "金额"), (QStringList{"100", "0", "0", "0", "0", "100"}));
        QCOMPARE(gridColumn(payable->MainGrid, "金额"), (QStringList{"700", "0", "0", "0", "0", "700"}));
        // Closing and deleting the payable window drops only its table; the receivable window
        // still refreshes from its own rows.
        QVERIFY(payable->close());
        flushDeletes();
        receivable->frame->run("bbshuaxin");
        QCOMPARE(amounts(*receivable), (QStringList{"100", "0", "0", "0", "0", "100"}));
        QCOMPARE(gridColumn(receivable->MainGrid, "金额"), (QStringList{"100", "0", "0", "0", "0", "100"}));
        delete receivable;
    }

    void standardCommandsAndMenu()
    {
        TF_fx_ysfx w;
        QStringList captions;
        for (QAction *a : w.frame->toolBar->actions())
            if (a->isVisible())
                captions << a->text();
        // Only visible actions count, and their order must match.
        QCOMPARE(captions, (QStringList{"查询", "刷新", "明细帐", "打印", "帐龄分析", "输出", "过滤", "筛选", "退出"}));
        QVERIFY(w.frame->findPanel->isHidden());
        QCOMPARE(w.frame->findPanel->Buttonz5->text(), QString("在结果中查询"));
        auto *n4 = w.MainGrid->popupMenu()->findChild<QAction *>("N4");
        // N4 is either in the grid's popup menu or is the frame's title action itself.
        QVERIFY(n4 || w.frame->actTitle->objectName() == "N4");
        // The title action shows both the find panel and the title panel.
        w.frame->actTitle->trigger();
        QVERIFY(!w.frame->findPanel->isHidden());
        QVERIFY(!w.frame->titlePanel->isHidden());
        w.frame->run("dxBarLargeButton4");
        QVERIFY(w.frame->findPanel->isHidden());
        // bbFilter turns on the grid's column filters.
        QVERIFY(w.frame->run("bbFilter"));
        QVERIFY(w.MainGrid->columnFilterEnabled());
        TF_fx_yszl a;
        // The aging window keeps the command hidden and has no find panel at all.
        QVERIFY(!a.frame->command("dxBarLargeButton4")->isVisible());
        QVERIFY(!a.frame->findPanel);
    }
};

HENGTU_DB_TEST_MAIN(AnalysisFrameTest)
#include "dbt_analysis_frame.moc"
