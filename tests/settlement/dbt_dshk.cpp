// The cash-on-delivery window: each query with its filters (dates, scope with
// and without 含下级, flag column and word, the empty word, a NULL flag,
// hostile text), the empty result, the receive and pay dialogs driven as a
// clerk would with the row and footers read again afterwards, the payout
// refused before a receipt, a vanished waybill, both reversals with their
// questions, the receipt reversal refused while paid out (also when another
// workstation pays out during the question), rights refusals, a window
// closed under its dialog, the two prints read back from PDF (the special one
// logged as an export first) and the export read back from its sheet.
#include "journal/journaltest.h"
#include "settlement/U_cw_dshk.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/U_cw_skcz.h"
#include "settlement/ledger.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

using namespace journaltest;

namespace {
// One seeded waybill. f1 goes to Filiale1 and f2 to Filiale2. The amounts feed the balance columns
// that seed() derives, and a nullptr flag is stored as NULL.
struct Bill {
    const char *no;
    const char *date;
    const char *f1;
    const char *f2;
    double cod, received, deduction;
    const char *receiptFlag; // nullptr: NULL
    double paidOut, fee;
    // As with receiptFlag, a nullptr seeds a NULL; C09 carries both NULL flags, so each query has
    // to treat NULL as 未核销.
    const char *payoutFlag;
    const char *shipper;
};
// May 2026; branches A (the user's), AB, ABC below it, B beside.
const Bill kBills[] = {
    {"C01", "2026-05-01", "A", "B", 100, 0, 0, "未核销", 0, 0, "未核销", "张三"},
    {"C02", "2026-05-31", "A", "AB", 200, 50, 0, "部分核销", 0, 0, "未核销", "李四"},
    {"C03", "2026-05-15", "AB", "A", 300, 300, 0, "已核销", 0, 0, "未核销", "王五"},
    {"C04", "2026-05-16", "ABC", "B", 400, 400, 0, "已核销", 400, 0, "已核销", "赵六"},
    {"C05", "2026-06-01", "A", "B", 500, 0, 0, "未核销", 0, 0, "未核销", "钱七"},
    {"C06", "2026-04-30", "A", "B", 600, 0, 0, "未核销", 0, 0, "未核销", "孙八"},
    {"C07", "2026-05-10", "B", "A", 700, 0, 0, "未核销", 0, 0, "未核销", "周九"},
    {"C08", "2026-05-11", "A", "ABC", 0, 0, 0, "未核销", 0, 0, "未核销", "吴十"},
    {"C09", "2026-05-12", "A", "B", 90, 0, 0, nullptr, 0, 0, nullptr, "100%_王'五"},
    {"C10", "2026-05-20", "A", "B", 250, 230, 20, "已核销", 100, 5, "部分核销", "郑一"},
};

// Inserts every kBills row into 发货单 after the branches exist, filling the derived balances and
// constant goods columns so that footers, prints and the export have values to read.
void seed()
{
    addBranches();
    for (const Bill &b : kBills) {
        // The payout balance is based on the COD less its deduction, not on what was received.
        // C10: net = 250 - 20 = 230, so 货款放款余额 = 230 - 100 = 130, while 货款收款余额 = 250 - 230 - 20 =
        // 0.
        const double net = b.cod - b.deduction;
        // 收货人 is "收货人" plus the waybill number, so C01 gets "收货人C01" and C10 gets "收货人C10". The
        // find panel test relies on this when it searches for "收货人C0".
        insertRow("发货单", {{"运单号", b.no}, {"托运日期", b.date}, {"文本日期", b.date}, {"Filiale1", b.f1},
                             {"Filiale2", b.f2}, {"代收货款", b.cod}, {"已收货款", b.received},
                             {"代收减款", b.deduction}, {"货款收款余额", b.cod - b.received - b.deduction},
                             {"货款收款核销", b.receiptFlag ? QVariant(QString::fromUtf8(b.receiptFlag)) : QVariant()},
                             {"已放货款", b.paidOut}, {"货款放款余额", net - b.paidOut}, {"代收手续费", b.fee},
                             {"货款放款核销", b.payoutFlag ? QVariant(QString::fromUtf8(b.payoutFlag)) : QVariant()},
                             {"发货人", QString::fromUtf8(b.shipper)}, {"收货人", "收货人" + QString(b.no)},
                             {"品名", "货物"}, {"总数量", 2.0}, {"目的站", "西安"}, {"运单总金额", 50.0}});
    }
}

// Returns the waybill numbers in grid order, so every expected list checks the sort order as well
// as membership.
QStringList numbers(TF_cw_dshk &w)
{
    // Fetches everything first so recordCount covers every row of the result, not just the part
    // already read.
    w.CDS_SQL->fetchAll();
    QStringList out;
    for (int r = 0; r < w.CDS_SQL->recordCount(); ++r)
        out << w.CDS_SQL->valueAt(r, "运单号").toString();
    return out;
}

// Every footer against the database's own sums over the rows shown.
void footersMatch(TF_cw_dshk &w)
{
    // For each Sum column, adds up the stored value of each shown waybill straight from the
    // database, formats the total with the column's own summaryFormat and compares it with the
    // footer text. Count columns compare with the number of rows, and columns with any other
    // summary kind are not checked.
    const QStringList nos = numbers(w);
    for (const GridColumn &c : w.MainGrid->columns()) {
        if (c.summary == GridColumn::Sum) {
            double sum = 0;
            for (const QString &n : nos)
                sum += db().scalar("select " + c.field + " from 发货单 where 运单号=?", {n}).toDouble();
            QCOMPARE(w.MainGrid->footerText(c.field), formatSummary(sum, c.summaryFormat));
        } else if (c.summary == GridColumn::Count) {
            QCOMPARE(w.MainGrid->footerText(c.field), formatSummary(nos.size(), c.summaryFormat));
        }
    }
}

// Reads one column of one waybill directly from 发货单, bypassing the grid, so tests can compare what
// the server holds with what the window shows.
QVariant stored(const QString &no, const QString &column)
{
    return db().scalar("select " + column + " from 发货单 where 运单号=?", {no});
}

// The grid row of a waybill, as shown.
QVariant shownValue(TF_cw_dshk &w, const QString &no, const QString &column)
{
    // Looks only at rows already loaded, with no fetchAll. A waybill that is not in the grid gives
    // an invalid QVariant, whose toString() is empty.
    for (int r = 0; r < w.CDS_SQL->recordCount(); ++r)
        if (w.CDS_SQL->valueAt(r, "运单号").toString() == no)
            return w.CDS_SQL->valueAt(r, column);
    return QVariant();
}

// Moves the window's current row to the waybill, which is the row every command acts on, and fails
// the test if the number is not listed.
void selectBill(TF_cw_dshk &w, const QString &no) { QVERIFY(w.CDS_SQL->locate("运单号", no)); }

// All of May, every flag, the head office and below.
void listMay(TF_cw_dshk &w)
{
    // With these settings the quick query lists C01, C02, C03, C04, C09 and C10 (the "empty word
    // takes every flag" case). Every test built on listMay, including the six data rows of the
    // export, starts from that list.
    w.frame->date1->setText("2026-05-01");
    w.frame->date2->setText("2026-05-31");
    QVERIFY(w.Edit4->choose("A"));
    w.Edit4->sub->setChecked(true);
    w.edit3->setCurrentIndex(0);
    QVERIFY(w.query(TF_cw_dshk::Query::Quick));
}

// A question box's Yes or No, clicked.
void answer(QMessageBox *b, bool yes)
{
    // A box without the requested button gets no click and stays open.
    if (QAbstractButton *button = b->button(yes ? QMessageBox::Yes : QMessageBox::No))
        button->click();
}

} // namespace

// Each test slot runs against a fresh environment: init seeds a logged-in database and copies the
// rep folder into its folder, and cleanup drops the box runner and the environment, so nothing
// written by one test reaches the next.
class DshkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Runs a print command while a ModalScript answers its dialogs, then returns the text of the
    // PDF written into the environment folder under the given name.
    QString printed(const std::function<void()> &print, const QString &name, QStringList *logAtPrint = nullptr)
    {
        const QString pdf = QDir(env->folder()).filePath(name + ".pdf");
        // Removes any earlier file of that name so that a print which writes nothing cannot pass
        // on stale text.
        QFile::remove(pdf);
        {
            // Every modal dialog is accepted, but only the report dialog writes the PDF.
            ModalScript script([&](QDialog *d) {
                if (d == F_report) {
                    // Snapshots the log while the report dialog is up. prints() uses this to show
                    // that the export row is written before the dialog appears.
                    if (logAtPrint)
                        *logAtPrint = logRows();
                    F_report->report().printToPdf(pdf);
                }
                return int(QDialog::Accepted);
            });
            // The inner block ends the script before the PDF is read, so later dialogs are no
            // longer answered by it.
            print();
        }
        return pdfText(pdf);
    }

private slots:
    void init()
    {
        // The seed runs inside startLoggedIn, and a failure here fails the test's init.
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        // Copies the rep folder with an external cp, so HENGTU_SOURCE_DIR must be set and cp must
        // be runnable. A nonzero exit code fails init.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
    }
    void cleanup()
    {
        // Clears the box runner installed by receiptReversalRacingAPayout so it cannot answer
        // boxes in later tests.
        Msg::setBoxRunner({});
        env.reset();
    }

    // Checks the state before any query: default filters, every row command and the grid disabled,
    // the find panel hidden, and both command menus in their exact order.
    void opening()
    {
        TF_cw_dshk w;
        QCOMPARE(w.windowTitle(), QString("代收货款"));
        QCOMPARE(w.Edit4->branchCode(), QString("A"));
        QCOMPARE(w.edit2->column(), QString("货款收款核销"));
        QCOMPARE(w.edit3->currentText(), QString("未核销"));
        QCOMPARE(w.frame->date2->date(), DateEdit::today());
        // The range opens on the first day of the current month. If today is 2026-05-20, date1 is
        // 2026-05-01 and date2 is 2026-05-20.
        QCOMPARE(w.frame->date1->date(), QDate(DateEdit::today().year(), DateEdit::today().month(), 1));
        for (const char *c : {"bbDanju", "bbhx", "bbshuaxin", "bbPrint"})
            QVERIFY(!w.frame->isCommandEnabled(c));
        QVERIFY(!w.MainGrid->isEnabled());
        QVERIFY(!w.frame->findPanel->isVisible());
        QStringList menu;
        for (QAction *a : w.frame->command("bbhx")->menu()->actions())
            menu << a->text();
        QCOMPARE(menu, (QStringList{"收款核销", "收款反核销", "放款核销", "放款反核销"}));
        menu.clear();
        for (QAction *a : w.frame->command("bbchax")->menu()->actions())
            menu << a->text();
        QCOMPARE(menu, (QStringList{"快捷查询(&Q)", "按目的网点查询", "列出以始发网点未收", "列出以始发网点未放",
                                    "列出以始发点已收未放"}));
    }

    // The view is carried as an int and cast back to TF_cw_dshk::Query in queries(), so each data
    // row can choose any query kind.
    void queries_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("flagColumn");
        QTest::addColumn<QString>("flagWord");
        QTest::addColumn<QStringList>("expected");
        const int quick = int(TF_cw_dshk::Query::Quick);
        const QString r = "货款收款核销", p = "货款放款核销";
        // Both ends of the range count; a NULL flag reads 未核销; no COD, no row.
        QTest::newRow("own branch, unreceived") << quick << "A" << false << "运单号" << "" << r << "未核销"
                                                << QStringList{"C01", "C09"};
        // Same result as without sub-branches, because the only rows of AB and ABC (C03, C04) are
        // both 已核销.
        QTest::newRow("with sub-branches, unreceived") << quick << "A" << true << "运单号" << "" << r << "未核销"
                                                       << QStringList{"C01", "C09"};
        // C03 and C04 join from the branches below. C07 (Filiale1 B), C08 (COD 0), C05 (June) and
        // C06 (April) stay out.
        QTest::newRow("empty word takes every flag") << quick << "A" << true << "运单号" << "" << r << ""
                                                     << QStringList{"C01", "C02", "C03", "C04", "C09", "C10"};
        QTest::newRow("received in part") << quick << "A" << true << "运单号" << "" << r << "部分核销"
                                          << QStringList{"C02"};
        QTest::newRow("received") << quick << "A" << true << "运单号" << "" << r << "已核销"
                                  << QStringList{"C03", "C04", "C10"};
        // C04 is fully paid out and C10 partly, so only these four read as 未核销 on the payout flag,
        // with C09 through its NULL.
        QTest::newRow("not paid out") << quick << "A" << true << "运单号" << "" << p << "未核销"
                                      << QStringList{"C01", "C02", "C03", "C09"};
        QTest::newRow("paid out in part") << quick << "A" << true << "运单号" << "" << p << "部分核销"
                                          << QStringList{"C10"};
        // With sub-branches AB reaches C03 and ABC's C04; without them, only C03 remains.
        QTest::newRow("a branch below, with its own") << quick << "AB" << true << "运单号" << "" << r << ""
                                                      << QStringList{"C03", "C04"};
        QTest::newRow("a branch below alone") << quick << "AB" << false << "运单号" << "" << r << ""
                                              << QStringList{"C03"};
        // Matches anywhere in the text: 王 sits inside C09's "100%_王'五" as well as at the start of
        // C03's "王五".
        QTest::newRow("field") << quick << "A" << true << "发货人" << "王" << r << "" << QStringList{"C03", "C09"};
        QTest::newRow("quote matched as typed") << quick << "A" << true << "发货人" << "王'五" << r << ""
                                                << QStringList{"C09"};
        // If % or _ acted as LIKE wildcards, all six listed rows would match. Only C09's shipper
        // holds them literally.
        QTest::newRow("percent matched as typed") << quick << "A" << true << "发货人" << "%" << r << ""
                                                  << QStringList{"C09"};
        QTest::newRow("underscore matched as typed") << quick << "A" << true << "发货人" << "_" << r << ""
                                                     << QStringList{"C09"};
        // Hostile text finds nothing, and queries() then confirms that all ten waybills are still
        // stored.
        QTest::newRow("hostile quote") << quick << "A" << true << "发货人" << "' or '1'='1" << r << ""
                                       << QStringList{};
        QTest::newRow("hostile statement") << quick << "A" << true << "线路" << "x'; delete from 发货单; --" << r
                                           << "" << QStringList{};
        const int dest = int(TF_cw_dshk::Query::ByDestination);
        // With no sub-branches this keys on Filiale2 = A: C03 and C07. The 未核销 filter then leaves
        // only C07.
        QTest::newRow("by destination") << dest << "A" << false << "运单号" << "" << r << ""
                                        << QStringList{"C03", "C07"};
        QTest::newRow("by destination, unreceived") << dest << "A" << false << "运单号" << "" << r << "未核销"
                                                    << QStringList{"C07"};
        // The three lists over all dates; the filter fields play no part.
        QTest::newRow("unreceived, all dates") << int(TF_cw_dshk::Query::NotReceived) << "A" << true << "发货人"
                                               << "nobody" << p << "已核销"
                                               << QStringList{"C01", "C05", "C06", "C09"};
        // AB's only own bill, C03, is fully received, so the list is empty.
        QTest::newRow("unreceived, own branch") << int(TF_cw_dshk::Query::NotReceived) << "AB" << false << "运单号"
                                                << "" << r << "" << QStringList{};
        // C04 (fully paid out) and C10 (partly) are left out; bills from every date are listed.
        QTest::newRow("not paid out, all dates") << int(TF_cw_dshk::Query::NotPaidOut) << "A" << true << "运单号"
                                                 << "" << r << "" << QStringList{"C01", "C02", "C03", "C05", "C06", "C09"};
        // C02 is only partly received yet still listed. C10, partly paid out, is not.
        QTest::newRow("received, not paid out") << int(TF_cw_dshk::Query::ReceivedNotPaidOut) << "A" << true
                                                << "运单号" << "" << r << "" << QStringList{"C02", "C03"};
    }
    // Sets every filter widget, runs the chosen query, and checks the rows in order, the return
    // value, the commands and grid following it, the empty-result message and the footers.
    void queries()
    {
        QFETCH(int, view);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, flagColumn);
        QFETCH(QString, flagWord);
        QFETCH(QStringList, expected);
        TF_cw_dshk w;
        w.frame->date1->setText("2026-05-01");
        w.frame->date2->setText("2026-05-31");
        QVERIFY(w.Edit4->choose(branch));
        w.Edit4->sub->setChecked(sub);
        QVERIFY(w.editb->choose(field));
        w.editc->setText(value);
        QVERIFY(w.edit2->choose(flagColumn));
        // Fails early if the word, including the empty one, did not take hold before the query
        // reads it.
        w.edit3->setCurrentText(flagWord);
        QCOMPARE(w.edit3->currentText(), flagWord);
        const bool rows = w.query(TF_cw_dshk::Query(view));
        QCOMPARE(numbers(w), expected);
        // query() returns true exactly when rows were found, and the commands below follow that
        // value.
        QCOMPARE(rows, !expected.isEmpty());
        for (const char *c : {"bbDanju", "bbhx", "bbshuaxin", "bbPrint"})
            QCOMPARE(w.frame->isCommandEnabled(c), rows);
        QCOMPARE(w.MainGrid->isEnabled(), rows);
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        footersMatch(w);
        // Confirms that no query, hostile text included, changed the ten seeded waybills.
        QCOMPARE(count("select count(*) from 发货单"), int(std::size(kBills)));
    }

    void findPanel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // Newest 托运日期 first, any date, COD only.
        QTest::newRow("every COD of the branch") << "运单号" << "" << false
                                                 << QStringList{"C05", "C02", "C10", "C09", "C01", "C06"};
        // C10 is missing because its receiver is "收货人C10", which does not contain "收货人C0". C04
        // (05-16) and C03 (05-15) fall into date order from the branches below.
        QTest::newRow("with sub-branches") << "收货人" << "收货人C0" << true
                                           << QStringList{"C05", "C02", "C04", "C03", "C09", "C01", "C06"};
        QTest::newRow("percent as typed") << "发货人" << "100%" << false << QStringList{"C09"};
        QTest::newRow("hostile") << "目的站" << "'; drop table 发货单; --" << true << QStringList{};
    }
    // The Find query takes its field, text and scope from the find panel, not from the window's
    // own filters.
    void findPanel()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_cw_dshk w;
        FindPanel *p = w.frame->findPanel;
        QVERIFY(p->field->choose(field));
        p->editz2->setText(value);
        QVERIFY(p->scope->choose("A"));
        p->scope->sub->setChecked(sub);
        w.query(TF_cw_dshk::Query::Find);
        QCOMPARE(numbers(w), expected);
        footersMatch(w);
        // The field takes no more than a filter holds.
        p->editz2->setText(QString(200, u'x'));
        QCOMPARE(p->editz2->text().size(), kMaxFilterLength);
        QVERIFY(!w.query(TF_cw_dshk::Query::Find));
    }

    // Checks that bbshuaxin reruns the query and picks up a waybill inserted after the list was
    // read. It also checks that both bbDanju and a double-click pass the current waybill to the
    // F_report.CYClick target.
    void refreshReadsAgainAndOpensTheWaybill()
    {
        TF_cw_dshk w;
        listMay(w);
        insertRow("发货单", {{"运单号", "C11"}, {"托运日期", "2026-05-21"}, {"Filiale1", "A"}, {"代收货款", 10.0},
                             {"货款收款余额", 10.0}, {"货款收款核销", "未核销"}});
        QVERIFY(w.frame->run("bbshuaxin"));
        QVERIFY(numbers(w).contains("C11"));
        footersMatch(w);
        QString opened;
        // Captures the waybill number instead of opening a real report. The target is unregistered
        // at the end so later tests do not see it.
        Commands::registerTarget("F_report.CYClick", [&](const QString &no) { opened = no; });
        selectBill(w, "C03");
        w.frame->run("bbDanju");
        QCOMPARE(opened, QString("C03"));
        emit w.MainGrid->rowDoubleClicked();
        QCOMPARE(opened, QString("C03"));
        Commands::unregisterTarget("F_report.CYClick");
    }

    // The receive dialog on the window's row: the COD captions, the deduction
    // shown and lowering the offered amount; after 确定 the grid row and the
    // footers are the server's.
    void receiveThroughTheDialog()
    {
        TF_cw_dshk w;
        listMay(w);
        selectBill(w, "C01");
        // The script answers the one receive dialog. Any other dialog is rejected so that a wrong
        // window cannot write a receipt.
        ModalScript s([&](QDialog *d) {
            auto *k = qobject_cast<TF_cw_skcz *>(d);
            EXPECT(k);
            if (!k)
                return int(QDialog::Rejected);
            EXPECT_EQ(k->Edita->text(), QString("F_cw_dshk"));
            EXPECT_EQ(k->Label1->text(), QString("代收货款"));
            EXPECT_EQ(k->Label3->text(), QString("已收货款"));
            EXPECT_EQ(k->Label4->text(), QString("货款余额"));
            EXPECT(!k->edit6->isHidden());
            // edit1 shows the COD and edit3 the open balance, both 100 for C01 before anything is
            // received.
            EXPECT_EQ(k->edit1->value(), 100.0);
            EXPECT_EQ(k->edit3->value(), 100.0);
            k->edit6->setValue(10);
            // A 10 deduction lowers the offered amount to 100 - 10 = 90 before 40 is typed in.
            EXPECT_EQ(k->edit4->value(), 90.0);
            k->edit4->setValue(40);
            k->edit5->setText("  第一次  ");
            EXPECT(k->button1Click());
            return int(QDialog::Accepted);
        });
        QVERIFY(w.receiveClick());
        QCOMPARE(s.seen, 1);
        QCOMPARE(stored("C01", "已收货款").toDouble(), 40.0);
        // The grid row must have been read again from the server: every touched column shown
        // equals the stored one.
        for (const char *c : {"已收货款", "货款收款余额", "代收减款", "货款收款核销", "货款放款余额", "货款收款备注",
                              "货款收款人"})
            QCOMPARE(shownValue(w, "C01", c).toString(), stored("C01", c).toString());
        QCOMPARE(shownValue(w, "C01", "货款收款核销").toString(), QString("部分核销"));
        // Worked from the inputs: 100 COD - 40 received - 10 deduction = 50 left, so the flag is
        // 部分核销. The payout balance is 100 - 10 = 90.
        QCOMPARE(shownValue(w, "C01", "货款收款余额").toDouble(), 50.0);
        QCOMPARE(shownValue(w, "C01", "货款放款余额").toDouble(), 90.0);
        footersMatch(w);
        // After the row is read again, the current row is still C01.
        QCOMPARE(w.CDS_SQL->trimmed("运单号"), QString("C01"));
        QCOMPARE(logRows().last(), QString("C01|收代收款|收款|收客户款"));
    }

    void payOutThroughTheDialog()
    {
        TF_cw_dshk w;
        listMay(w);
        selectBill(w, "C03");
        // C03 is fully received at 300 and not yet paid out, so the dialog offers 300. Paying 100
        // with a fee of 5 leaves 200 and a partial flag.
        ModalScript s([&](QDialog *d) {
            auto *k = qobject_cast<TF_cw_fkcz *>(d);
            EXPECT(k);
            if (!k)
                return int(QDialog::Rejected);
            EXPECT_EQ(k->Edita->text(), QString("F_cw_dshk"));
            EXPECT_EQ(k->Label2->text(), QString("代收货款"));
            EXPECT_EQ(k->Label3->text(), QString("已付货款"));
            EXPECT(!k->edit6->isHidden());
            EXPECT_EQ(k->edit3->value(), 300.0);
            k->edit4->setValue(100);
            k->edit6->setValue(5);
            EXPECT(k->button1Click());
            return int(QDialog::Accepted);
        });
        QVERIFY(w.payOutClick());
        QCOMPARE(s.seen, 1);
        QCOMPARE(shownValue(w, "C03", "已放货款").toDouble(), 100.0);
        QCOMPARE(shownValue(w, "C03", "货款放款余额").toDouble(), 200.0);
        QCOMPARE(shownValue(w, "C03", "代收手续费").toDouble(), 5.0);
        QCOMPARE(shownValue(w, "C03", "货款放款核销").toString(), QString("部分核销"));
        footersMatch(w);
        QCOMPARE(logRows().last(), QString("C03|核销代收放款|核销|付款操作"));
    }

    // A payout before any receipt is refused in the window; nothing opens.
    void payOutBeforeReceipt_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::newRow("unreceived") << "C01";
        QTest::newRow("NULL flag reads unreceived") << "C09";
    }
    // The refusal comes from the window itself: no dialog opens, the prompt is shown and nothing
    // is logged.
    void payOutBeforeReceipt()
    {
        QFETCH(QString, bill);
        TF_cw_dshk w;
        listMay(w);
        selectBill(w, bill);
        ModalScript s([](QDialog *) { return int(QDialog::Accepted); });
        QVERIFY(!w.payOutClick());
        QCOMPARE(s.seen, 0);
        QVERIFY(lastShown("你还没没收款不能进行放款操作！", "提示信息"));
        QVERIFY(logRows().isEmpty());
    }

    // Received by another workstation after the list was read: the payout
    // goes by the server row and the grid shows it.
    void payOutChecksTheServerRow()
    {
        TF_cw_dshk w;
        listMay(w);
        selectBill(w, "C01");
        auto second = secondConnection(*env);
        // A full receipt of C01 on a second connection, as another workstation would make it,
        // after the window has already listed C01 as 未核销.
        const ledger::Result r = ledger::settle(*second, ledger::Ledger::CodReceipt,
                                                {"C01", 100, 0, 0, today(), "", "出纳"}, {"C01", "收代收款", "收款", "收客户款"});
        QVERIFY(r.done());
        ModalScript s([](QDialog *) { return int(QDialog::Rejected); });
        // The payout dialog opens because the check reads the server row, not the stale grid row.
        // It is rejected here, yet payOutClick still returns true.
        QVERIFY(w.payOutClick());
        QCOMPARE(s.seen, 1);
        QCOMPARE(shownValue(w, "C01", "货款收款核销").toString(), QString("已核销"));
        footersMatch(w);
    }

    void vanishedWaybill_data()
    {
        QTest::addColumn<int>("command");
        // Indexes 0 to 3 select the four commands in the order of the chain in vanishedWaybill().
        for (int i = 0; i < 4; ++i)
            QTest::newRow(QByteArray::number(i)) << i;
    }
    // C10 is deleted after it was listed and selected. Each of the four commands must then show
    // the vanished-record message, open no dialog and log nothing.
    void vanishedWaybill()
    {
        QFETCH(int, command);
        TF_cw_dshk w;
        listMay(w);
        selectBill(w, "C10");
        db().exec("delete from 发货单 where 运单号=?", {"C10"});
        ModalScript s([](QDialog *) { return int(QDialog::Accepted); });
        // A Yes is queued so that a reversal would go ahead if it asked its question before
        // noticing the missing row.
        Msg::scriptAnswers({true});
        const bool went = command == 0   ? w.receiveClick()
                          : command == 1 ? w.payOutClick()
                          : command == 2 ? w.reverseReceiptClick()
                                         : w.reversePayoutClick();
        Q_UNUSED(went)
        QCOMPARE(s.seen, 0);
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "物流管理系统"));
        QVERIFY(logRows().isEmpty());
    }

    void reversals_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("done");
        // The questions quote the amount that will be cleared: C02 has received 50, and C10 has
        // paid out 100. The text is compared exactly.
        QTest::newRow("receipt") << "C02" << true
                                 << "确定要反核销单据 \"C02\"吗？\n取消核销后改运单的已收货款\"50\" 将被清0？"
                                 << "货款收款反核销成功！";
        QTest::newRow("payout") << "C10" << false
                                << "确定要反核销单据 \"C10\"吗？\n取消核销后该运单的已放货款\"100\" 将被清0？"
                                << "货款放款反核销成功！";
    }
    // A No leaves everything; a Yes reverses, reads the row again and logs.
    void reversals()
    {
        QFETCH(QString, bill);
        QFETCH(bool, receipt);
        QFETCH(QString, question);
        QFETCH(QString, done);
        TF_cw_dshk w;
        listMay(w);
        selectBill(w, bill);
        // A snapshot of the stored row, used to show that answering No writes nothing.
        const QStringList before = rowOf("发货单", "运单号=?", {bill});
        Msg::clearShown();
        Msg::scriptAnswers({false});
        QVERIFY(!(receipt ? w.reverseReceiptClick() : w.reversePayoutClick()));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().kind, Msg::Kind::Question);
        QCOMPARE(Msg::shown().first().text, question);
        QCOMPARE(Msg::shown().first().title, QString("提示"));
        QCOMPARE(rowOf("发货单", "运单号=?", {bill}), before);
        QVERIFY(logRows().isEmpty());

        // Answering Yes the second time runs the reversal, rereads the row and logs it.
        Msg::scriptAnswers({true});
        QVERIFY(receipt ? w.reverseReceiptClick() : w.reversePayoutClick());
        QVERIFY(lastShown(done, "提示信息"));
        const double cod = stored(bill, "代收货款").toDouble();
        QCOMPARE(stored(bill, "货款放款核销").toString(), QString("未核销"));
        QCOMPARE(stored(bill, "已放货款").toDouble(), 0.0);
        // Either reversal clears the payout side, fee included. A receipt reversal on C02 works
        // only because nothing was paid out there.
        QCOMPARE(stored(bill, "代收手续费").toDouble(), 0.0);
        if (receipt) {
            QCOMPARE(stored(bill, "货款收款核销").toString(), QString("未核销"));
            // C02 after its receipt reversal: both balances go back to its full COD of 200.
            QCOMPARE(stored(bill, "货款收款余额").toDouble(), cod);
            QCOMPARE(stored(bill, "货款放款余额").toDouble(), cod);
        } else {
            // The receipt and its deduction stay.
            QCOMPARE(stored(bill, "货款收款核销").toString(), QString("已核销"));
            QCOMPARE(stored(bill, "已收货款").toDouble(), 230.0);
            // C10 keeps its 20 deduction, so the payout balance is 250 - 20 = 230.
            QCOMPARE(stored(bill, "货款放款余额").toDouble(), cod - 20);
        }
        for (const char *c : {"货款收款核销", "已收货款", "货款收款余额", "代收减款", "货款放款核销", "已放货款",
                              "货款放款余额", "代收手续费"})
            QCOMPARE(shownValue(w, bill, c).toString(), stored(bill, c).toString());
        footersMatch(w);
        // Exactly one log row, so the earlier No logged nothing.
        QCOMPARE(logRows(), QStringList{bill + (receipt ? "|代收收款反核销|核销|代收货款" : "|代收放款反核销|核销|代收货款")});
    }

    void reversalRefusals_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("message");
        // C01 and C09 (NULL) have no receipt to reverse. C04 is paid out, so its receipt is
        // protected. C03 has no payout.
        QTest::newRow("receipt not received") << "C01" << true << "该运单还没有进行收款核销，不能被反核销！";
        QTest::newRow("receipt with a NULL flag") << "C09" << true << "该运单还没有进行收款核销，不能被反核销！";
        QTest::newRow("receipt while paid out") << "C04" << true << "该运单货款已经放款，请先进行放款反核销！";
        QTest::newRow("payout not paid") << "C03" << false << "该运单还没有进行放款核销，不能被反核销！";
    }
    void reversalRefusals()
    {
        QFETCH(QString, bill);
        QFETCH(bool, receipt);
        QFETCH(QString, message);
        TF_cw_dshk w;
        listMay(w);
        selectBill(w, bill);
        const QStringList before = rowOf("发货单", "运单号=?", {bill});
        Msg::clearShown();
        // A Yes is queued, yet only the refusal shows: each of these checks runs before the
        // question.
        Msg::scriptAnswers({true});
        QVERIFY(!(receipt ? w.reverseReceiptClick() : w.reversePayoutClick()));
        QCOMPARE(Msg::shown().size(), 1); // no question
        QVERIFY(lastShown(message, "物流管理系统"));
        QCOMPARE(rowOf("发货单", "运单号=?", {bill}), before);
        QVERIFY(logRows().isEmpty());
    }

    // The receipt reversal refused, then allowed once the payout is reversed.
    void receiptReversalAfterPayoutReversal()
    {
        TF_cw_dshk w;
        listMay(w);
        // C10 is partly paid out, so the receipt reversal is refused until the payout reversal
        // clears 已放货款.
        selectBill(w, "C10");
        Msg::scriptAnswers({true});
        QVERIFY(!w.reverseReceiptClick());
        QVERIFY(lastShown("该运单货款已经放款，请先进行放款反核销！", "物流管理系统"));
        Msg::scriptAnswers({true});
        QVERIFY(w.reversePayoutClick());
        Msg::scriptAnswers({true});
        QVERIFY(w.reverseReceiptClick());
        // Reversing the receipt also drops C10's deduction, so both balances return to the full
        // 250.
        QCOMPARE(stored("C10", "代收减款").toDouble(), 0.0);
        QCOMPARE(stored("C10", "货款收款余额").toDouble(), 250.0);
        QCOMPARE(stored("C10", "货款放款余额").toDouble(), 250.0);
        QCOMPARE(logRows(), (QStringList{"C10|代收放款反核销|核销|代收货款", "C10|代收收款反核销|核销|代收货款"}));
        footersMatch(w);
    }

    // Another workstation pays out while the question is shown: the reversal's
    // own statement refuses, and nothing is written.
    void receiptReversalRacingAPayout()
    {
        TF_cw_dshk w;
        listMay(w);
        selectBill(w, "C03");
        auto second = secondConnection(*env);
        // Every message box goes through this runner. Only the question has a Yes button, so the
        // other workstation pays out 100 on C03 exactly once, while the question is up.
        Msg::setBoxRunner([&](QMessageBox *b) {
            if (b->standardButtons() & QMessageBox::Yes) {
                const ledger::Result r = ledger::settle(*second, ledger::Ledger::CodPayout,
                                                        {"C03", 100, 0, 0, today(), "", "出纳"},
                                                        {"C03", "核销代收放款", "核销", "付款操作"});
                EXPECT(r.done());
                answer(b, true);
            }
        });
        QVERIFY(!w.reverseReceiptClick());
        QCOMPARE(Msg::shown().last().text, QString("该运单货款已经放款，请先进行放款反核销！"));
        QCOMPARE(stored("C03", "货款收款核销").toString(), QString("已核销"));
        QCOMPARE(stored("C03", "已放货款").toDouble(), 100.0);
        // The only log row is the other workstation's payout; the refused reversal adds none.
        QCOMPARE(logRows(), QStringList{"C03|核销代收放款|核销|付款操作"});
        // The grid shows what the server now holds.
        QCOMPARE(shownValue(w, "C03", "已放货款").toDouble(), 100.0);
        footersMatch(w);
    }

    void rightsRefused()
    {
        // The window lists and selects C10 before the rights are revoked, so the refusal has to
        // come when each command runs, not when the window opens.
        TF_cw_dshk w;
        listMay(w);
        selectBill(w, "C10");
        revokeRight("核销权限");
        ModalScript s([](QDialog *) { return int(QDialog::Accepted); });
        // Four Yes answers are queued so that the reversals would go ahead if the rights check did
        // not stop them first.
        Msg::scriptAnswers({true, true, true, true});
        const QStringList before = rowOf("发货单", "运单号=?", {"C10"});
        QVERIFY(!w.receiveClick());
        QVERIFY(!w.payOutClick());
        QVERIFY(!w.reverseReceiptClick());
        QVERIFY(!w.reversePayoutClick());
        QCOMPARE(s.seen, 0);
        QCOMPARE(Msg::shown().size(), 4);
        for (const Msg::Shown &m : Msg::shown())
            QCOMPARE(m.text, QString("当前用户没有此项操作权限！"));
        QCOMPARE(rowOf("发货单", "运单号=?", {"C10"}), before);
        // With print and export rights gone, neither print opens the report dialog and the special
        // print writes no export log row.
        revokeRight("打印权限");
        revokeRight("导出权限");
        w.printList();
        w.printSpecial();
        w.frame->run("bbSaveAs");
        QCOMPARE(s.seen, 0);
        QVERIFY(logRows().isEmpty());
    }

    // The window closes while its dialog is open: the receipt is written and
    // the closed window is left alone.
    void windowClosedUnderItsDialog()
    {
        // Created on the heap so the dialog's script can delete it, and the QPointer observes the
        // deletion.
        auto *w = new TF_cw_dshk;
        listMay(*w);
        selectBill(*w, "C01");
        QPointer<TF_cw_dshk> alive(w);
        ModalScript s([&](QDialog *d) {
            auto *k = qobject_cast<TF_cw_skcz *>(d);
            // The window is gone before 确定 is pressed, so the receipt is written without a window
            // to update.
            delete w;
            k->edit4->setValue(100);
            EXPECT(k->button1Click());
            return int(QDialog::Accepted);
        });
        // Opens the receive dialog directly on C01 with the window passed in, not through
        // receiveClick.
        TF_cw_skcz::open("F_cw_dshk", "C01", w);
        QVERIFY(!alive);
        QCOMPARE(stored("C01", "货款收款核销").toString(), QString("已核销"));
    }

    void prints()
    {
        TF_cw_dshk w;
        listMay(w);
        const QString list = printed([&] { w.frame->run("bbPrint"); }, "list");
        // The plain list holds the six May rows listed by listMay.
        QVERIFY2(list.contains("代收货款结算明细表") && list.contains("C01") && list.contains("C10"), qPrintable(list));
        // The COD total is 100 + 200 + 300 + 400 + 90 + 250 = 1340 over C01, C02, C03, C04, C09
        // and C10.
        QVERIFY(list.contains("230.00") && list.contains("1340.00")); // C10 received; the COD total
        QCOMPARE(F_report->editb, QString("报表名称:财_代收货款结算明细表"));
        QCOMPARE(F_report->editd, QString("代收货款"));
        // A plain list print logs nothing.
        QVERIFY(logRows().isEmpty());

        // Logged as an export before the print dialog shows.
        QStringList atPrint;
        const QString special = printed([&] { w.printSpecial(); }, "special", &atPrint);
        // The special print shows C09's shipper with its %, _ and quote exactly as stored.
        QVERIFY2(special.contains("代收收款表") && special.contains("C02") && special.contains("100%_王'五"),
                 qPrintable(special));
        // The export row, with an empty waybill field, is already logged while the report dialog
        // is open.
        QCOMPARE(atPrint, QStringList{"|代收收款表|导出|代收货款"});
        QCOMPARE(F_report->editb, QString("报表名称:代收收款表"));
    }

    void exportReadBack()
    {
        TF_cw_dshk w;
        listMay(w);
        const QString file = QDir(env->folder()).filePath("dshk.xlsx");
        // Only a file dialog is answered, with the target file chosen. Any other dialog is
        // rejected.
        ModalScript s([&](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            if (!fd)
                return int(QDialog::Rejected);
            fd->selectFile(file);
            return int(QDialog::Accepted);
        });
        w.frame->run("bbSaveAs");
        const QList<QStringList> rows = sheetRows(file);
        // One header row plus the six listed waybills, in grid order from C01 to C10.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"运单号", "托运日期", "收货网点"}));
        QCOMPARE(rows[1].value(0), QString("C01"));
        QCOMPARE(rows[6].value(0), QString("C10"));
        QVERIFY(rows[0].contains("代收手续费"));
        QCOMPARE(logRows(), QStringList{"|导出收放代收货款表|导出|代收货款"});
    }

    // The lists over all dates reach the waybills carrying a COD through
    // their indexes, not by reading every waybill: the flag in the statement
    // is the indexed expression.
    void listsUseTheCodIndexes_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("flagWord");
        QTest::newRow("unreceived") << int(TF_cw_dshk::Query::NotReceived) << "";
        QTest::newRow("not paid out") << int(TF_cw_dshk::Query::NotPaidOut) << "";
        QTest::newRow("received, not paid out") << int(TF_cw_dshk::Query::ReceivedNotPaidOut) << "";
    }
    void listsUseTheCodIndexes()
    {
        // The plan is read only on SQLite, whose planner needs the flag written as the indexed
        // expression.
        if (db().dialect().isPostgres())
            QSKIP("the plan is read on SQLite, whose planner needs the expression as indexed");
        QFETCH(int, view);
        QFETCH(QString, flagWord);
        TF_cw_dshk w;
        w.frame->date1->setText("2026-05-01");
        w.frame->date2->setText("2026-05-31");
        QVERIFY(w.Edit4->choose("A"));
        w.Edit4->sub->setChecked(true);
        // The empty word leaves only the view's own condition on the flag.
        w.edit3->setCurrentText(flagWord);
        w.query(TF_cw_dshk::Query(view));
        // The aggregate form of the window's last statement is explained with the same parameters,
        // so the plan is the one the real query would get.
        BlockReader r(db(), w.lastQuery());
        QVariantList params = w.lastQuery().params;
        QStringList plan;
        // The last column of each EXPLAIN QUERY PLAN row holds the readable step, so the joined
        // text lists every step the planner chose.
        for (const auto &row : db().query("EXPLAIN QUERY PLAN " + r.aggregateSql(), params).rows)
            plan << row.last().toString();
        const QString text = plan.join(" / ");
        QVERIFY2(text.contains("USING INDEX ix_发货单_") && !text.contains("SCAN 发货单 "), qPrintable(text));
    }

    // Pictures of the window when HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        // Pictures are taken only on request, so normal runs skip this slot.
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        TF_cw_dshk w;
        // A fixed size keeps successive pictures comparable.
        w.resize(1200, 500);
        listMay(w);
        grab(&w, "dshk");
    }
};

HENGTU_DB_TEST_MAIN(DshkTest)
#include "dbt_dshk.moc"
