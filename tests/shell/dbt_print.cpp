// Printing through the service window: rights, template lookup, the log rows
// of the dialog's buttons, and a list of database rows rendered to PDF.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/report/pageview.h"
#include "platform/report/preview.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// Checks inside a scripted dialog, which cannot return from the test.
#define EXPECT(cond) QTest::qVerify(static_cast<bool>(cond), #cond, "", __FILE__, __LINE__)
// Like EXPECT, a failed comparison is only recorded: the scripted dialog goes on, so the checks
// after it still run and may report follow-on failures.
#define EXPECT_EQ(actual, expected) QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__)

namespace {
// Report template written to disk before each test. The checks read back the detail values,
// 共[COUNT]条 as 共2条 or 共90条, 第[PAGE]页 as 第1页, and the footer text set in init, from the PDF.
const char *kTemplate = R"({
 "name": "日志清单", "page": {"paper": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
 "font": {"family": "WenQuanYi Micro Hei", "size": 10},
 "bands": [
  {"type": "title", "height": 12, "items": [{"text": "操作日志清单", "x": 0, "y": 0, "w": 190, "h": 10, "align": "center"}]},
  {"type": "detail", "source": 1, "height": 7, "items": [
     {"text": "[备注]", "x": 0, "y": 0, "w": 100, "h": 7}, {"text": "[操作]", "x": 100, "y": 0, "w": 40, "h": 7}]},
  {"type": "summary", "height": 8, "items": [{"text": "共[COUNT]条", "x": 0, "y": 0, "w": 100, "h": 7}]},
  {"type": "pageFooter", "height": 8, "items": [
     {"text": "[DaYin]", "x": 0, "y": 0, "w": 120, "h": 7}, {"text": "第[PAGE]页", "x": 150, "y": 0, "w": 40, "h": 7}]}
 ]})";
}

// Every test gets a fresh TestEnv and template in init. Dialogs are answered by a lambda given to
// Modal::setRunner: it receives each dialog that would run modally and returns its result in place
// of a user.
class PrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Short form for the data module's connection. Every exec, query and scalar in these tests
    // goes through it.
    DbConnection &db() { return DM->ADOAccess; }

    // mkpath comes first because QFile::open does not create missing folders. A QVERIFY failure
    // here returns only from this helper, and the test is marked failed.
    void writeTemplate()
    {
        QDir(env->folder()).mkpath("rep/系统");
        QFile f(TF_report::templatePath("系统", "日志清单"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
    }
    // Runs pdftotext with -layout and "-" as the output, so the text comes back on stdout. If the
    // tool cannot start, the result is empty and every contains() check on it fails.
    static QString pdfText(const QString &file)
    {
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    // The order matters: the environment must exist before the database is touched, and the
    // message log is cleared after login so message checks see only what the test itself caused.
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        // No where clause, so every 报表页脚 row gets this text; previewThenPrintLogsTwoRows expects
        // it in the printed PDF.
        db().exec("update 报表页脚 set 报表页脚=?", {"恒途物流 客服电话 400"});
        // The rights checks depend on the admin's rows in 角色权限; printRightRefused and the export
        // test delete some of them to provoke a refusal.
        QVERIFY(env->loginAdmin());
        Msg::clearShown();
        writeTemplate();
    }
    // The runner is cleared first, so no lambda that captures a finished test's locals can be
    // called again.
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
    }

    void previewThenPrintLogsTwoRows()
    {
        // Emptying the log leaves exactly the two inserted rows as the report's data.
        db().exec("delete from 操作日志");
        db().exec("insert into 操作日志 (备注, 操作) values (?, ?)", {"新增运单甲", "新增"});
        db().exec("insert into 操作日志 (备注, 操作) values (?, ?)", {"删除客户乙", "删除"});
        DataSet ds(&db());
        // order by ID keeps the detail band in insert order.
        ds.open("select 备注, 操作 from 操作日志 order by ID");
        const QString pdf = QDir(env->folder()).filePath("out.pdf");
        QStringList opened;
        // Each button click opens a nested modal dialog that comes back through this same runner.
        // The opened list records the order in which the runner sees the dialogs.
        Modal::setRunner([&](QDialog *d) -> int {
            if (d == F_report) {
                opened << "dialog";
                F_report->previewButton()->click();
                F_report->printButton()->click();
                // Rejected stands for closing the print dialog after both buttons; the log rows
                // come from the clicks, not from this result.
                return QDialog::Rejected;
            }
            if (qobject_cast<Rpt::PreviewWindow *>(d)) {
                opened << "preview";
                return QDialog::Accepted;
            }
            if (auto *pd = qobject_cast<QPrintDialog *>(d)) {
                opened << "print";
                // Sending the printer to a PDF file lets pdfText read back what was printed.
                pd->printer()->setOutputFormat(QPrinter::PdfFormat);
                pd->printer()->setOutputFileName(pdf);
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
        // Arguments: category, template name, an empty bill number, the window name written to the
        // log, and the rows to print.
        QVERIFY(F_report->PrintFromTemplate("系统", "日志清单", QString(), "日志管理", ds.model()));
        QCOMPARE(opened, (QStringList{"dialog", "preview", "print"}));
        RowSet log = db().query("select 单据号码, 备注, 操作, 窗口名称 from 操作日志 where 窗口名称=? order by ID", {"日志管理"});
        QCOMPARE(log.rows.size(), 2);
        // Column 2 is 操作: one row for the preview, then one for the print, in click order.
        QCOMPARE(log.rows[0][2].toString(), QString("预览"));
        QCOMPARE(log.rows[1][2].toString(), QString("打印"));
        for (const auto &row : log.rows) {
            // The empty bill number passed above is stored as an empty 单据号码, and 备注 is "报表名称:"
            // followed by the template name.
            QCOMPARE(row[0].toString(), QString());
            QCOMPARE(row[1].toString(), QString("报表名称:日志清单"));
        }
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("新增运单甲") && text.contains("删除客户乙"), qPrintable(text));
        QVERIFY2(text.contains("共2条"), qPrintable(text));
        QVERIFY(text.contains("恒途物流 客服电话 400"));
        QVERIFY(text.contains("第1页"));
    }

    // The preview's own commands on a list of three pages: find, page setup,
    // save as PDF and as a prepared report, open that again and print it.
    void previewCommands()
    {
        db().exec("delete from 操作日志");
        // 90 rows numbered 记录001 to 记录090: arg(i, 3, 10, '0') pads to three digits, for example 7
        // becomes 007. Odd i gives 新增.
        for (int i = 1; i <= 90; ++i)
            db().exec("insert into 操作日志 (备注, 操作) values (?, ?)",
                      {QString("记录%1").arg(i, 3, 10, QChar('0')), i % 2 ? "新增" : "删除"});
        DataSet ds(&db());
        ds.open("select 备注, 操作 from 操作日志 order by ID");
        const QDir dir(env->folder());
        const QString prepared = dir.filePath("日志清单.rpp"), direct = dir.filePath("direct.pdf"),
                      reprinted = dir.filePath("reprinted.pdf"), junk = dir.filePath("junk.rpp");
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a report");
        }
        QString chosen; // the file the next file dialog picks
        QString findWhat;
        bool landscape = false;
        QStringList notes;
        // Looks up a preview command by its objectName.
        auto act = [](QWidget *w, const char *name) { return w->findChild<QAction *>(QString::fromLatin1(name)); };
        // Inside the preview, each command opens a nested dialog. The runner answers these from
        // findWhat, landscape and chosen, which the code sets just before each trigger.
        Modal::setRunner([&](QDialog *d) -> int {
            if (d == F_report) {
                F_report->previewButton()->click();
                return QDialog::Rejected;
            }
            if (auto *pw = qobject_cast<Rpt::PreviewWindow *>(d)) {
                Rpt::PageViewer *v = pw->viewer();
                const int pages = v->pageCount();
                EXPECT_EQ(pages, 3);
                // Find through the command: the hit's page is shown and the text marked.
                findWhat = "记录085";
                act(pw, "findAction")->trigger();
                // With three pages, 记录085, near the end of the list, is expected on page index 2,
                // both shown and highlighted.
                EXPECT_EQ(v->page(), 2);
                EXPECT_EQ(v->highlightPage(), 2);
                EXPECT(!v->highlight().isEmpty());
                // The highlight must be exactly the rectangle of the 记录085 text item on that page,
                // not just any non-empty mark.
                bool marked = false;
                for (const Rpt::PageText &t : pw->shownReport()->pageTexts(2))
                    marked = marked || (t.text == "记录085" && t.rect == v->highlight());
                EXPECT(marked);
                // This is optional: only when the variable is set is the window shown, waited on
                // until exposed, grabbed to preview_find.png and hidden again.
                const QString grabDir = qEnvironmentVariable("HENGTU_GRAB_DIR");
                if (!grabDir.isEmpty()) {
                    pw->show();
                    EXPECT(QTest::qWaitForWindowExposed(pw));
                    pw->grab().save(QDir(grabDir).filePath("preview_find.png"));
                    pw->hide();
                }
                // Again and again: the next hits in order, then round to the first.
                QStringList hits;
                // Ten rows match 记录08 (080 to 089). The test expects a new search text to start
                // from the top, so the first hit is 记录080 even though 记录085 was highlighted, and
                // the eleventh call wraps back to 记录080.
                for (int i = 0; i < 11; ++i) {
                    EXPECT(pw->findText("记录08"));
                    for (const Rpt::PageText &t : pw->shownReport()->pageTexts(v->highlightPage()))
                        if (t.rect == v->highlight() && t.text.startsWith("记录08"))
                            hits << t.text;
                }
                EXPECT_EQ(hits.size(), 11);
                EXPECT_EQ(hits.first(), QString("记录080"));
                EXPECT_EQ(hits.at(9), QString("记录089"));
                EXPECT_EQ(hits.last(), QString("记录080"));
                // Clearing first makes lastText the not-found message; notes is checked against
                // the expected texts after the run.
                Msg::clearShown();
                EXPECT(!pw->findText("没有这行"));
                notes << Msg::lastText();

                // Page setup: landscape lays the list out again on more pages.
                landscape = true;
                // The page-setup branch turns the printer to landscape. A shorter page holds fewer
                // rows, so the same 90 rows are expected to need more than the three pages.
                act(pw, "pageSetupAction")->trigger();
                EXPECT(pw->shownReport()->tmpl().page.landscape);
                EXPECT(v->pageCount() > pages);
                const int landscapePages = v->pageCount();

                // Saved both ways, then the prepared report opened and printed.
                chosen = direct;
                // The two saves differ only in the chosen file name, .pdf or .rpp, so the kind of
                // file written follows from the name.
                act(pw, "saveAction")->trigger();
                chosen = prepared;
                act(pw, "saveAction")->trigger();
                // A file that is not a saved report gives a message and must not replace the shown
                // layout, which stays unprepared.
                chosen = junk;
                Msg::clearShown();
                act(pw, "openAction")->trigger();
                notes << Msg::lastText();
                EXPECT(!pw->shownReport()->isPrepared());
                chosen = prepared;
                // The reopened prepared report has the landscape page count. Page setup is
                // expected to be disabled for it, while find still works.
                act(pw, "openAction")->trigger();
                EXPECT(pw->shownReport()->isPrepared());
                EXPECT_EQ(v->pageCount(), landscapePages);
                EXPECT(!act(pw, "pageSetupAction")->isEnabled());
                EXPECT(pw->findText("记录085"));
                EXPECT(v->page() > 0);
                // The print branch sends this print to the reprinted PDF.
                act(pw, "printAction")->trigger();
                return QDialog::Accepted;
            }
            if (auto *in = qobject_cast<QInputDialog *>(d)) {
                in->setTextValue(findWhat);
                return QDialog::Accepted;
            }
            if (auto *ps = qobject_cast<QPageSetupDialog *>(d)) {
                ps->printer()->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
                return QDialog::Accepted;
            }
            if (auto *fd = qobject_cast<QFileDialog *>(d)) {
                fd->selectFile(chosen);
                return QDialog::Accepted;
            }
            if (auto *pd = qobject_cast<QPrintDialog *>(d)) {
                pd->printer()->setOutputFormat(QPrinter::PdfFormat);
                pd->printer()->setOutputFileName(reprinted);
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
        QVERIFY(F_report->PrintFromTemplate("系统", "日志清单", QString(), "日志管理", ds.model()));
        // Order matters: the not-found message is recorded before the junk-file message.
        QCOMPARE(notes, (QStringList{"没有找到“没有这行”。", "不是本系统保存的报表文件：" + junk}));
        QVERIFY(QFile::exists(direct) && QFile::exists(prepared) && QFile::exists(reprinted));
        // The reopened report prints the same text as the PDF saved from the layout.
        const QString original = pdfText(direct);
        QVERIFY2(original.contains("记录001") && original.contains("记录090") && original.contains("共90条"),
                 qPrintable(original));
        // Splitting on whitespace ignores spacing that -layout may place differently. Both files
        // were made after the switch to landscape, so they hold the same words.
        QCOMPARE(pdfText(reprinted).split(QRegularExpression("\\s+")), original.split(QRegularExpression("\\s+")));
        // Only the preview itself is logged.
        QCOMPARE(db().scalar("select count(*) from 操作日志 where 窗口名称=?", {"日志管理"}).toInt(), 1);
    }

    // "设计" is logged only when the designer ended without an error.
    void designLoggedOnlyWithoutError_data()
    {
        // Two runs of the same test: one where the designer's save works, one where it cannot
        // write.
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("saved") << false;
        QTest::newRow("save fails") << true;
    }
    void designLoggedOnlyWithoutError()
    {
        QFETCH(bool, saveFails);
        DataSet ds(&db());
        ds.open("select 备注 from 操作日志");
        // The same path writeTemplate wrote in init.
        const QString file = TF_report::templatePath("系统", "日志清单");
        bool saved = false;
        Modal::setRunner([&](QDialog *d) -> int {
            if (d == F_report) {
                F_report->designButton()->click();
                return QDialog::Rejected;
            }
            if (auto *dw = qobject_cast<Rpt::DesignerWindow *>(d)) {
                if (saveFails) {
                    // The template's place is taken by a folder: the file cannot be written.
                    QFile::remove(file);
                    // A folder at the file's path makes the save fail.
                    QDir().mkpath(file);
                }
                // Adding a page header band gives the designer a change to save. The dialog is
                // accepted in both runs, so only the save's outcome can decide the log row.
                dw->select(0);
                dw->addBand(Rpt::BandType::PageHeader);
                saved = dw->save();
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
        // Clearing first makes shown().last() a message from this run.
        Msg::clearShown();
        QVERIFY(F_report->PrintFromTemplate("系统", "日志清单", QString(), "日志管理", ds.model()));
        QCOMPARE(saved, !saveFails);
        if (saveFails)
            QCOMPARE(Msg::shown().last().kind, Msg::Kind::Error);
        // Zero 设计 rows when the save failed, one when it worked.
        QCOMPARE(db().scalar("select count(*) from 操作日志 where 操作=? and 窗口名称=?", {"设计", "日志管理"}).toInt(),
                 saveFails ? 0 : 1);
    }

    // Every dialog is rejected, so the report dialog closes without any button pressed. The call
    // still succeeds, and the log row count is unchanged even with a bill number given.
    void exitAloneLogsNothing()
    {
        DataSet ds(&db());
        ds.open("select 备注 from 操作日志");
        Modal::setRunner([](QDialog *) { return int(QDialog::Rejected); });
        const int before = db().scalar("select count(*) from 操作日志").toInt();
        QVERIFY(F_report->PrintFromTemplate("系统", "日志清单", "X1", "日志管理", ds.model()));
        QCOMPARE(db().scalar("select count(*) from 操作日志").toInt(), before);
    }

    // The first call, with a present template, opens the dialog once. The second, with a missing
    // template, fails before opening any dialog, so opened stays at 1.
    void missingTemplateShowsNothing()
    {
        int opened = 0;
        Modal::setRunner([&](QDialog *) { return ++opened, int(QDialog::Rejected); });
        DataSet ds(&db());
        ds.open("select 备注 from 操作日志");
        QVERIFY(F_report->PrintFromTemplate("系统", "日志清单", QString(), "日志管理", ds.model()));
        Msg::clearShown();
        QVERIFY(!F_report->PrintFromTemplate("系统", "没有这个报表", QString(), "日志管理", ds.model()));
        QCOMPARE(opened, 1);
        // The message names the missing file with the .rmf extension.
        QVERIFY(Msg::lastText().contains("没有这个报表.rmf"));
        // Nothing of the previous template is left to print.
        QVERIFY(!F_report->preview());
    }

    void printRightRefused()
    {
        // This deletes the print right for every role, not only the admin's.
        db().exec("delete from 角色权限 where 权限名称=?", {"打印权限"});
        int opened = 0;
        Modal::setRunner([&](QDialog *) { return ++opened, int(QDialog::Rejected); });
        DataSet ds(&db());
        ds.open("select 备注 from 操作日志");
        // The call is refused before any dialog, with the standard no-right message.
        QVERIFY(!F_report->PrintFromTemplate("系统", "日志清单", QString(), "日志管理", ds.model()));
        QCOMPARE(opened, 0);
        QCOMPARE(Msg::lastText(), QString("当前用户没有此项操作权限！"));
    }

    void exportLogsOnlyWrittenFiles()
    {
        db().exec("insert into 操作日志 (备注, 操作) values (?, ?)", {"导出测试", "新增"});
        DataSet ds(&db());
        ds.open("select 备注, 操作 from 操作日志 order by ID");
        // The window title 日志管理 and the grid on the data set's model are what ExportGridToExcel
        // receives.
        QWidget window;
        window.setWindowTitle("日志管理");
        QTableView grid(&window);
        grid.setModel(ds.model());
        const QString file = QDir(env->folder()).filePath("日志管理.xlsx");
        // Counts the log rows whose 操作 is 导出.
        auto exports = [&] { return db().scalar("select count(*) from 操作日志 where 操作=?", {"导出"}).toInt(); };
        // Cancelling the save dialog writes and logs nothing.
        Modal::setRunner([](QDialog *) { return int(QDialog::Rejected); });
        // A cancelled file dialog returns false, writes no file and adds no log row.
        QVERIFY(!ExportGridToExcel(&window, &grid, true, "日志"));
        QCOMPARE(exports(), 0);
        Modal::setRunner([&](QDialog *d) {
            if (auto *fd = qobject_cast<QFileDialog *>(d)) {
                fd->selectFile(file);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        // An accepted file dialog writes the file and adds one 导出 row. Its 备注 is expected as 导出日志
        // with 日志 passed as the last argument.
        QVERIFY(ExportGridToExcel(&window, &grid, true, "日志"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(exports(), 1);
        QCOMPARE(db().scalar("select 备注 from 操作日志 where 操作=?", {"导出"}).toString(), QString("导出日志"));
        // Without the right nothing happens.
        db().exec("delete from 角色权限 where 权限名称=?", {"导出权限"});
        // The earlier file is removed so that the exists check below can show that nothing was
        // written.
        QFile::remove(file);
        QVERIFY(!ExportGridToExcel(&window, &grid, true, "日志"));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(exports(), 1);
    }
};

HENGTU_DB_TEST_MAIN(PrintTest)
#include "dbt_print.moc"
