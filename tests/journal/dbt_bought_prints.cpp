// The bought registers' six templates printed to PDF and read back, their six
// exports read back from the sheet, and pictures of the windows.
#include "journaltest.h"
#include "journal/U_dj_zczp.h"
#include "journal/U_dj_zprk.h"
#include "journal/U_dj_zpzc.h"
#include "journal/bought.h"
#include "shell/U_report.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace journaltest;

namespace {

// Returns the register window for the chosen kind, TF_dj_fpgl for invoices and TF_dj_zczp for
// cheques, owned by the caller through the shared BoughtRegisterWindow base.
std::unique_ptr<BoughtRegisterWindow> registerWindow(bool invoice)
{
    if (invoice)
        return std::unique_ptr<BoughtRegisterWindow>(new TF_dj_fpgl);
    return std::unique_ptr<BoughtRegisterWindow>(new TF_dj_zczp);
}

// Seeds the register through its own dialogs: two stock-in batches with prefix "Q", 1001 to 1003
// and 3000000000 to 3000000001, then one use of Q1002 for 1234.5. 3000000000 is above 2147483647,
// so those numbers do not fit a signed 32-bit int.
void fill(bool invoice)
{
    for (const char *range : {"1001-1003", "3000000000-3000000001"}) {
        // "1001-1003" splits into r[0] "1001" as the start number and r[1] "1003" as the end
        // number.
        const QStringList r = QString(range).split('-');
        std::unique_ptr<BoughtStockIn> d;
        if (invoice)
            d = std::make_unique<TF_dj_fpgm>();
        else
            d = std::make_unique<TF_dj_zprk>();
        d->edit2->setText(r[0]);
        d->edit3->setText(r[1]);
        d->prefix->setText("Q");
        // In a void helper a failing QVERIFY records the failure and returns from fill only, so
        // the calling test keeps running.
        QVERIFY(d->bbSaveClick());
    }
    std::unique_ptr<BoughtUse> u;
    if (invoice)
        u = std::make_unique<TF_dj_fpzc>();
    else
        u = std::make_unique<TF_dj_zpzc>();
    u->edit2->setText("Q1002");
    setFieldText(u->Edit3, "其他");
    u->edit4->setText("某收款单位");
    u->edit5->setValue(1234.5);
    QVERIFY(u->bbSaveClick());
}

} // namespace

class BoughtPrintsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Answers every modal dialog with Accepted while print runs. When the dialog is F_report, its
    // report is first written to <folder>/<name>.pdf. Removing the old file first means pdfText
    // reads only this run's output. The inner scope ends the script before the file is read.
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
    // Drives the file dialog that the export opens. With confirm it selects <folder>/<name> and
    // accepts. Otherwise, and for any dialog that is not a QFileDialog, it rejects. The rows are
    // then read back from that path.
    QList<QStringList> exported(QAction *a, const QString &name, bool confirm = true)
    {
        const QString file = QDir(env->folder()).filePath(name);
        ModalScript s([&](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            if (!fd || !confirm)
                return int(QDialog::Rejected);
            fd->selectFile(file);
            return int(QDialog::Accepted);
        });
        a->trigger();
        return sheetRows(file);
    }

private slots:
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        // Copies the rep folder from HENGTU_SOURCE_DIR into the test folder with cp -r; any
        // nonzero exit status fails init.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
    }
    void cleanup() { env.reset(); }

    void printsAndExports_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::newRow("cheques") << false;
        QTest::newRow("invoices") << true;
    }
    void printsAndExports()
    {
        QFETCH(bool, invoice);
        // r supplies the expected captions, remarks, export file names and column names for the
        // register under test.
        const BoughtRegister &r = invoice ? InvoiceRegister() : ChequeRegister();
        fill(invoice);
        auto w = registerWindow(invoice);
        // Nothing queried yet: nothing to export.
        for (int tab = 0; tab < 3; ++tab)
            QVERIFY(!w->exportAction(tab)->isEnabled());
        // The three queries fill the three tabs' grids; editc4->sub is checked before the stock
        // query runs.
        QVERIFY(w->batchQuery());
        w->editc4->sub->setChecked(true);
        QVERIFY(w->stockQuery());
        QVERIFY(w->useQuery());
        const QStringList titles = invoice ? QStringList{"发票入库清单", "发票库存清单", "发票使用清单"}
                                           : QStringList{"支票入库表", "支票库存表", "支票使用表"};
        // Holds one expected value per tab. An entry containing '|' lists alternatives, so tab 2
        // passes if the PDF shows either "1,234.50" or "1234.50".
        const QStringList seen{"3000000001", "Q3000000001", "1,234.50|1234.50"};
        for (int tab = 0; tab < 3; ++tab) {
            clearLog();
            QCOMPARE(w->printAction(tab)->text(), r.printCaptions[tab]);
            const QString text = printed([&] { w->printAction(tab)->trigger(); }, QString("tab%1").arg(tab));
            bool found = false;
            for (const QString &s : seen[tab].split('|'))
                found = found || text.contains(s);
            QVERIFY2(text.contains(titles[tab]) && found, qPrintable(text));
            // F_report still holds editb and editd after printing, and they must match the
            // register's print remark and caption.
            QCOMPARE(F_report->editb, r.printRemarks[tab]);
            QCOMPARE(F_report->editd, r.caption);

            // The export writes the grid's rows; only a written file is logged.
            clearLog();
            QCOMPARE(w->exportAction(tab)->text(), r.exportCaptions[tab]);
            // Cancelling the file dialog writes nothing, so the log must stay empty.
            exported(w->exportAction(tab), "none.xlsx", false);
            QVERIFY(logRows().isEmpty());
            const QList<QStringList> rows = exported(w->exportAction(tab), r.exportFiles[tab]);
            // Counts data rows per tab. Tab 0 has the two batches. Tab 1 has four numbers: 1001,
            // 1003, 3000000000 and 3000000001, with Q1002 gone because it was used. Tab 2 has the
            // single use. The header adds one row.
            const int expectedRows = tab == 0 ? 2 : tab == 1 ? 4 : 1;
            QCOMPARE(rows.size(), expectedRows + 1);
            if (tab == 0) {
                QCOMPARE(rows[0].mid(0, 5), (QStringList{"入库日期", "入库编号", "单据前缀", "起始单号", "结束单号"}));
                QCOMPARE(rows[2].value(3), QString("3000000000"));
                QVERIFY(rows[0].contains(r.sizeColumn));
            } else if (tab == 1) {
                QCOMPARE(rows[0].value(0), invoice ? QString("发票号码") : QString("支票号码"));
                // That header is present in the stock sheet exactly when invoice is false.
                QVERIFY(rows[0].contains("购买银行") != invoice);
                QStringList numbers;
                for (int i = 1; i < rows.size(); ++i)
                    numbers << rows[i].value(0);
                QCOMPARE(numbers, (QStringList{"Q1001", "Q1003", "Q3000000000", "Q3000000001"}));
            } else {
                QCOMPARE(rows[0].mid(0, 5), (QStringList{"使用日期", "使用编号", r.usedNumber, "使用类型", "使用金额"}));
                QCOMPARE(rows[1].value(2), QString("Q1002"));
                QCOMPARE(rows[1].value(4).toDouble(), 1234.5);
            }
            // Each successful export logs exactly one row: the tab's export remark, a fixed action
            // text and the register caption.
            QCOMPARE(logRows(), QStringList{"|" + r.exportRemarks[tab] + "|导出|" + r.caption});
        }
    }

    // "筛选" switches the column filter of the three grids at once.
    void filterSwitchesEveryGrid()
    {
        // Each filterClick toggles the column filter of all three grids together: the first call
        // turns it on, the second turns it off.
        TF_dj_zczp w;
        w.filterClick();
        QVERIFY(w.MainGrid->columnFilterEnabled() && w.MainGrid1->columnFilterEnabled()
                && w.MainGrid2->columnFilterEnabled());
        w.filterClick();
        QVERIFY(!w.MainGrid->columnFilterEnabled() && !w.MainGrid1->columnFilterEnabled()
                && !w.MainGrid2->columnFilterEnabled());
        // Every second row in the register's colour.
        fill(false);
        QVERIFY(w.batchQuery());
        // With two batches queried, row 1 carries the colour (219, 236, 247) and row 0 has no
        // background value.
        QCOMPARE(w.MainGrid->view()->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(219, 236, 247));
        QVERIFY(!w.MainGrid->view()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>().isValid());
    }

    // Pictures of both registers' tabs and of the dialogs when
    // HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        // The test is skipped unless HENGTU_GRAB_DIR is set.
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        for (bool invoice : {false, true}) {
            fill(invoice);
            auto w = registerWindow(invoice);
            // The window gets a fixed 1200 by 420 size before the queries and grabs.
            w->resize(1200, 420);
            QVERIFY(w->batchQuery());
            QVERIFY(w->stockQuery());
            QVERIFY(w->useQuery());
            const QString side = invoice ? "invoice" : "cheque";
            for (int tab = 0; tab < 3; ++tab) {
                // Each tab is made current before its grab so that its grid is the one shown.
                w->PageControl1->setCurrentIndex(tab);
                grab(w.get(), QString("bought_%1_tab%2").arg(side).arg(tab));
            }
            std::unique_ptr<BoughtStockIn> d;
            if (invoice)
                d = std::make_unique<TF_dj_fpgm>();
            else
                d = std::make_unique<TF_dj_zprk>();
            // The dialogs are filled in but never saved, so the 5001 to 5100 range and the Q1001
            // use appear only in the pictures.
            d->edit2->setText("5001");
            d->edit3->setText("5100");
            d->prefix->setText("Q");
            grab(d.get(), "bought_" + side + "_stockin");
            std::unique_ptr<BoughtUse> u;
            if (invoice)
                u = std::make_unique<TF_dj_fpzc>();
            else
                u = std::make_unique<TF_dj_zpzc>();
            u->edit2->setText("Q1001");
            setFieldText(u->Edit3, "同行");
            u->edit4->setText("快运");
            u->edit5->setValue(88);
            grab(u.get(), "bought_" + side + "_use");
        }
    }
};

HENGTU_DB_TEST_MAIN(BoughtPrintsTest)
#include "dbt_bought_prints.moc"
