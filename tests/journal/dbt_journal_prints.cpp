// Every template of the journal, the cheques and the fee lists printed to PDF
// and read back; the voucher print after a list print shows the voucher's own
// number and amount; one export per kind of window read back from its sheet.
#include "journaltest.h"
#include "journal/U_cw_jzpz.h"
#include "journal/U_cw_szmx.h"
#include "journal/U_dj_srzp.h"
#include "journal/feelist.h"
#include "shell/U_report.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace journaltest;

// Each slot gets a fresh logged-in environment from init, and cleanup drops it, so seeded rows and
// report state never carry from one test into the next.
class JournalPrintsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Runs a print command; the print dialog writes the PDF, whose text comes back.
    QString printed(const std::function<void()> &print, const QString &name)
    {
        const QString pdf = QDir(env->folder()).filePath(name + ".pdf");
        // The old PDF is removed first, so pdfText can only read what this print wrote; a file
        // left by an earlier run would otherwise pass the checks.
        QFile::remove(pdf);
        {
            // While the script lives it answers every modal dialog with Accepted; only the report
            // dialog is made to write the PDF before it closes.
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return int(QDialog::Accepted);
            });
            print();
        }
        // The inner block has already ended here, so the script stops answering dialogs before the
        // PDF is read.
        return pdfText(pdf);
    }
    // Picks the target file in the save dialog and rejects any other dialog; the script lives to
    // the end of the function, and the sheet comes back as rows with the header first.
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

private slots:
    void init()
    {
        // Seeds two vouchers in the month (321.5 in, 45 out), one stocked cheque of 888, and three
        // waybills YD-0 to YD-2 dated the tenth to the twelfth and paid 10, 20 and 30.
        QVERIFY(startLoggedIn(env, [] {
            addBranches();
            addVoucher("收支表", "PZ-LIST-1", "2026-05-02", "A", "收入", 321.5);
            addVoucher("收支表", "PZ-LIST-2", "2026-05-03", "A", "支出", 45);
            insertRow("支票接收", {{"入库编号", "100001"}, {"支票号码", "ZP-777"}, {"单据状态", "已入库"},
                                   {"入库日期", "2026-05-05"}, {"支票金额", 888.0}, {"单位编码", "A"}, {"开出单位", "客户丙"}});
            for (int i = 0; i < 3; ++i)
                insertRow("发货单", {{"运单号", QString("YD-%1").arg(i)}, {"托运日期", "2026-05-1" + QString::number(i)},
                                     {"文本日期", "2026-05-1" + QString::number(i)}, {"Filiale1", "A"}, {"现付", 10.0 * (i + 1)},
                                     {"月结", 1.0}, {"回结", 1.0}, {"提付", 1.0}, {"代收货款", 1.0}, {"佣金", 2.0},
                                     {"保险费", 3.0}, {"本单赔款", 4.0}, {"运单总金额", 100.0}, {"理赔备注", "破损"}});
        }));
        // The report templates are copied from the source tree into the test folder; a non-zero
        // exit from cp stops the test here.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
    }
    void cleanup() { env.reset(); }

    void journalPrints()
    {
        TF_cw_szmx list;
        list.frame->date1->setText("2026-05-01");
        list.frame->date2->setText("2026-05-31");
        // A Quick query over the whole month lists both seeded vouchers, and the list print below
        // prints whatever the list holds.
        QVERIFY(list.query(TF_cw_szmx::Query::Quick));
        const QString listText = printed([&] { list.printList(); }, "list");
        QVERIFY2(listText.contains("收支凭证明细表") && listText.contains("PZ-LIST-1") && listText.contains("PZ-LIST-2"),
                 qPrintable(listText));
        // 321.5 was seeded; the print renders it with two decimals.
        QVERIFY(listText.contains("321.50"));
        // F_report keeps the template name and caption of the last print, which is what these
        // fields compare.
        QCOMPARE(F_report->editb, QString("报表名称:财_凭证明细表"));
        QCOMPARE(F_report->editd, QString("收支明细"));

        // The voucher's own print, right after the list's: its number and amount only.
        list.CDS_SQL->locate("凭证编号", "PZ-LIST-2");
        // The window loads the list's current row, which the locate above moved to PZ-LIST-2;
        // without that the load would take whatever row was current.
        TF_cw_jzpz w(&list);
        w.load(*list.CDS_SQL);
        w.setMode(TF_cw_jzpz::View);
        const QString voucher = printed([&] { w.bbPrintClick(); }, "voucher");
        QVERIFY2(voucher.contains("记帐凭证") && voucher.contains("PZ-LIST-2") && voucher.contains("45.00"),
                 qPrintable(voucher));
        // PZ-LIST-1 was in the list print just before, so its absence shows the voucher print does
        // not reuse the list's data.
        QVERIFY(!voucher.contains("PZ-LIST-1"));
        // The amount 45 must also appear written out in words.
        QVERIFY(voucher.contains("肆拾伍"));
        QCOMPARE(F_report->Edita, QString("PZ-LIST-2"));
        QCOMPARE(F_report->editb, QString("报表名称:财_记帐凭证"));
    }

    void chequePrintAndExport()
    {
        TF_dj_srzp list;
        list.frame->date1->setText("2026-05-01");
        list.frame->date2->setText("2026-05-31");
        // bbchaxClick returns false when nothing is found, so this also proves the cheque is
        // listed.
        QVERIFY(list.bbchaxClick());
        const QString text = printed([&] { list.bbPrintClick(); }, "cheques");
        QVERIFY2(text.contains("收入支票清单") && text.contains("ZP-777") && text.contains("888.00"), qPrintable(text));
        // One header row plus the single cheque gives two rows.
        const QList<QStringList> rows = exported(list.frame, "cheques.xlsx");
        QVERIFY(rows.size() == 2);
        QVERIFY(rows[1].contains("ZP-777"));
        // The export adds one log row; only the last one is compared.
        QCOMPARE(logRows().last(), QString("|导出收入支票清单|导出|收入支票管理"));
    }

    // Pictures of the windows when HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        // Without the folder the slot is skipped instead of failing.
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        TF_cw_szmx list;
        list.resize(1100, 500);
        list.frame->date1->setText("2026-05-01");
        list.frame->date2->setText("2026-05-31");
        list.query(TF_cw_szmx::Query::Quick);
        grab(&list, "journal_list");
        TF_cw_jzpz w(&list);
        w.load(*list.CDS_SQL);
        w.setMode(TF_cw_jzpz::Modify);
        grab(&w, "voucher");
        // The seeded cheque is marked as entered and a second stocked one is added, so the cheque
        // picture shows both states.
        db().exec("update 支票接收 set 单据状态='已入帐', 入帐标识=1, 入帐日期='2026-05-06', 入帐人='会计'");
        insertRow("支票接收", {{"入库编号", "100002"}, {"支票号码", "ZP-778"}, {"单据状态", "已入库"},
                               {"入库日期", "2026-05-07"}, {"支票金额", 50.0}, {"单位编码", "A"}, {"开出单位", "客户丁"}});
        TF_dj_srzp cheques;
        cheques.resize(1100, 400);
        cheques.frame->date1->setText("2026-05-01");
        cheques.frame->date2->setText("2026-05-31");
        cheques.bbchaxClick();
        grab(&cheques, "cheques");
        TF_cw_dzd statement;
        statement.resize(1100, 400);
        statement.frame->date1->setText("2026-05-01");
        statement.frame->date2->setText("2026-05-31");
        statement.view(TF_cw_feelist::View::Cash);
        grab(&statement, "statement_cash");
        TF_fx_yybb business;
        business.resize(1100, 400);
        business.frame->date1->setText("2026-05-01");
        business.frame->date2->setText("2026-05-31");
        business.bbchaxClick();
        grab(&business, "business");
    }

    void feeListPrints_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("remark");
        // The same index i reads both arrays, and the titles also name the rows; the order must
        // match the switch in feeListPrints, where 0 is TF_cw_dzd and 5 TF_fx_yybb.
        for (int i = 0; i < 6; ++i) {
            static const char *titles[] = {"对帐单明细表", "网点发到货明细表", "回扣明细表", "保险费明细表", "赔付明细表", "网点营业报表"};
            static const char *remarks[] = {"导出对帐单明细", "导出网点发到明细", "导出回扣明细", "导出保险明细", "导出赔付明细",
                                            "导出网点营业报表"};
            QTest::newRow(titles[i]) << i << QString::fromUtf8(titles[i]) << QString::fromUtf8(remarks[i]);
        }
    }
    void feeListPrints()
    {
        QFETCH(int, which);
        QFETCH(QString, title);
        QFETCH(QString, remark);
        std::unique_ptr<TF_cw_feelist> w;
        switch (which) {
        case 0: w = std::make_unique<TF_cw_dzd>(); break;
        case 1: w = std::make_unique<TF_cw_fdmx>(); break;
        case 2: w = std::make_unique<TF_cw_hkmx>(); break;
        case 3: w = std::make_unique<TF_cw_bxmx>(); break;
        case 4: w = std::make_unique<TF_cw_pfmx>(); break;
        default: w = std::make_unique<TF_fx_yybb>(); break;
        }
        w->frame->date1->setText("2026-05-01");
        w->frame->date2->setText("2026-05-31");
        QVERIFY(w->bbchaxClick());
        const QString text = printed([&] { w->bbPrintClick(); }, "fee" + QString::number(which));
        // YD-0 and YD-2 are the first and last seeded waybills, so both ends of the month's data
        // must appear.
        QVERIFY2(text.contains(title) && text.contains("YD-0") && text.contains("YD-2"), qPrintable(text));
        // The template name comes from the window's own config, so each kind prints with its own
        // report and caption.
        QCOMPARE(F_report->editb, "报表名称:" + w->config().reportName);
        QCOMPARE(F_report->editd, w->windowTitle());
        // Only the first and last kinds export.
        if (which == 0 || which == 5) {
            // One export per kind: the sheet holds every row and the window's caption in the log.
            const QList<QStringList> rows = exported(w->frame, "fee.xlsx");
            // The header plus the three waybills gives 4 rows, with YD-2 last at index 3.
            QCOMPARE(rows.size(), 4);
            QCOMPARE(rows[0].value(0), QString("运单号"));
            QCOMPARE(rows[3].value(0), QString("YD-2"));
            // The log row holds an empty number, the window's remark, the action and the window's
            // title.
            QCOMPARE(logRows().last(), "|" + remark + "|导出|" + w->windowTitle());
        }
    }
};

HENGTU_DB_TEST_MAIN(JournalPrintsTest)
#include "dbt_journal_prints.moc"
