// The receivable and payable aging: bounds, bucket edges, filters, shares.
#include "analysistest.h"
#include "analyses/U_fx_yszl.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeView>

using namespace analysistest;

namespace {
// Receivable asks for a TF_fx_yszl and payable for a TF_fx_yfzl, both handed back as AgingWindow,
// so every data-driven case below runs the same checks on both sides.
std::unique_ptr<AgingWindow> makeAging(bool receivable)
{
    if (receivable)
        return std::make_unique<TF_fx_yszl>();
    return std::make_unique<TF_fx_yfzl>();
}

// Receivable balances go in as waybills and payable ones as orders, with open passed for both
// amount arguments.
void addBalance(bool receivable, const QString &date, const QString &branch, const QString &party, double open)
{
    if (receivable)
        addWaybill(date, branch, party, open, open);
    else
        addOrder(date, branch, party, open, open);
}
} // namespace

// Each test starts from a fresh logged-in environment with the branches added, branch A as the
// current one and the server clock at 2026-12-14 09:30, so a window's default cut-off is known;
// cleanup drops the environment and restores the clock.
class AgingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    QString file(const QString &name) const { return QDir(env->folder()).filePath(name); }
    // Reads the 金额 column of the window's 帐龄分析 work table as strings in row order: five buckets,
    // then the total.
    static QStringList amounts(AgingWindow &w) { return workRows(w.analysis, "帐龄分析", {"金额"}); }

private slots:
    void initTestCase() { RegisterAnalysisCommands(); }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        FrmQdck->Filiale1ID = "A";
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        // Clearing here lets later message checks see only what this test showed.
        Msg::clearShown();
    }
    void cleanup()
    {
        env.reset();
        ServerClock::reset();
    }

    // Each bound is the cut-off moved back 3, 6, 12 and 18 months with the day left as it is, so
    // cut-off 2026-08-31 gives B 2026-02-31, a day that does not exist.
    void bounds_data()
    {
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<QStringList>("expected"); // A B C D
        QTest::newRow("2026-03-15") << "2026-03-15" << QStringList{"2025-12-15", "2025-09-15", "2025-03-15", "2024-09-15"};
        QTest::newRow("2026-06-05") << "2026-06-05" << QStringList{"2026-03-05", "2025-12-05", "2025-06-05", "2024-12-05"};
        QTest::newRow("2026-08-31") << "2026-08-31" << QStringList{"2026-05-31", "2026-02-31", "2025-08-31", "2025-02-31"};
        QTest::newRow("2026-05-31") << "2026-05-31" << QStringList{"2026-02-31", "2025-11-31", "2025-05-31", "2024-11-31"};
    }
    void bounds()
    {
        QFETCH(QString, cutoff);
        QFETCH(QStringList, expected);
        const AgingBounds b = AgingWindow::DateClick(QDate::fromString(cutoff, "yyyy-MM-dd"));
        QCOMPARE((QStringList{b.a, b.b, b.c, b.d}), expected);
        // The cut-off comes back in the same yyyy-MM-dd text it went in as.
        QCOMPARE(b.cutoff, cutoff);
        // The hidden edits follow the cut-off.
        TF_fx_yszl w;
        // Before date1 is touched, editw holds the server date set in init.
        QCOMPARE(w.editw->text(), QString("2026-12-14"));
        // Editing date1's text is enough to recompute the hidden edits; no click is needed.
        w.date1->setText(cutoff);
        QCOMPARE((QStringList{w.edita->text(), w.editb->text(), w.editc->text(), w.editd->text()}), expected);
        QCOMPARE(w.editw->text(), cutoff);
    }

    void bucketEdges_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<QString>("date");
        // row numbers the five buckets from the newest: 1 runs from the cut-off down to A, 5 lies
        // before D.
        QTest::addColumn<int>("row"); // 1..5, 0: none
        // Cut-off 2026-08-31: A 2026-05-31, B 2026-02-31, C 2025-08-31, D 2025-02-31.
        for (bool r : {true, false}) {
            const char *side = r ? "receivable" : "payable";
            QTest::addRow("%s on the cut-off", side) << r << "2026-08-31" << 1;
            QTest::addRow("%s on A", side) << r << "2026-05-31" << 1;
            QTest::addRow("%s the day before A", side) << r << "2026-05-30" << 2;
            QTest::addRow("%s after the cut-off", side) << r << "2026-09-01" << 0;
            QTest::addRow("%s 2026-03-01", side) << r << "2026-03-01" << 2;
            QTest::addRow("%s 2026-02-28", side) << r << "2026-02-28" << 3;
            QTest::addRow("%s on C", side) << r << "2025-08-31" << 3;
            QTest::addRow("%s before C", side) << r << "2025-08-30" << 4;
            QTest::addRow("%s 2025-03-01", side) << r << "2025-03-01" << 4;
            QTest::addRow("%s 2025-02-28", side) << r << "2025-02-28" << 5;
        }
    }
    void bucketEdges()
    {
        QFETCH(bool, receivable);
        QFETCH(QString, date);
        QFETCH(int, row);
        // One balance of 100 for party 甲 in branch A, on the date under test.
        addBalance(receivable, date, "A", "甲", 100);
        auto w = makeAging(receivable);
        w->date1->setText("2026-08-31");
        QVERIFY(w->bbchaxClick());
        // Five zero buckets, the 100 in the expected one, then the total; for example row 2 gives
        // 0,100,0,0,0,100 and row 0 gives six zeros.
        QStringList expected(5, "0");
        if (row > 0)
            expected[row - 1] = "100";
        expected << (row > 0 ? "100" : "0");
        QCOMPARE(amounts(*w), expected);
        // The result always has six rows, even when nothing falls in any bucket, and the footer
        // counts them.
        QCOMPARE(w->CDS_SQL->recordCount(), 6);
        QCOMPARE(w->MainGrid->footerText("应收帐款"), QString("条数: 6"));
    }

    void labels()
    {
        TF_fx_yfzl w;
        w.date1->setText("2026-08-31");
        QVERIFY(w.bbchaxClick());
        // The payable window still keeps its labels in the work table's 应收帐款 column. Each label
        // carries the bucket's bounds as text, and the last one names only D.
        const QStringList l = workRows(w.analysis, "帐龄分析", {"应收帐款"});
        QCOMPARE(l, (QStringList{"信用期内(3个月内)         2026-05-31 - 2026-08-31",
                                 "超过信用期3个月内         2026-02-31 - 2026-05-31",
                                 "超过信用期9个月内         2025-08-31 - 2026-02-31",
                                 "超过信用期15个月内        2025-02-31 - 2025-08-31",
                                 "超过信用期15个月以上      2025-02-31 以前的",
                                 "                   总     计        "}));
        // Only the grid header is renamed for the payable side.
        QCOMPARE(w.MainGrid->view()->model()->headerData(0, Qt::Horizontal).toString(), QString("应付帐款"));
    }

    void filters_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("total");
        // 甲公司 100 in A, 乙公司 20 in AB, 甲公司 5 in B, 100%公司 1000 in A,
        // a nameless party 7 in A.
        for (bool r : {true, false}) {
            const char *side = r ? "receivable" : "payable";
            QTest::addRow("%s everything below A", side) << r << "" << "A" << true << "1127";
            QTest::addRow("%s A alone", side) << r << "" << "A" << false << "1107";
            QTest::addRow("%s AB", side) << r << "" << "AB" << true << "20";
            QTest::addRow("%s partial name", side) << r << "甲" << "A" << true << "100";
            QTest::addRow("%s a typed percent", side) << r << "%" << "A" << true << "1000";
            QTest::addRow("%s no such party", side) << r << "丙" << "A" << true << "0";
        }
    }
    void filters()
    {
        QFETCH(bool, receivable);
        QFETCH(QString, party);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, total);
        // All balances are dated 2026-12-01, inside bucket 1 for the default cut-off.
        addBalance(receivable, "2026-12-01", "A", "甲公司", 100);
        addBalance(receivable, "2026-12-01", "AB", "乙公司", 20);
        addBalance(receivable, "2026-12-01", "B", "甲公司", 5);
        addBalance(receivable, "2026-12-01", "A", "100%公司", 1000);
        // A row written straight into the table with no party column set, so it has no party name.
        db().exec(receivable ? "insert into 发货单 (运单号, 托运日期, Filiale1, 应收余额) values ('WN', '2026-12-01', 'A', 7)"
                             : "insert into 委托单 (委托单号, 委托日期, 网点编号, 应付余额) values ('TN', '2026-12-01', 'A', 7)");
        auto w = makeAging(receivable);
        // With sub checked, the query also takes branches below the chosen one, such as AB under
        // A.
        QVERIFY(w->edit2->choose(branch));
        w->edit2->sub->setChecked(sub);
        w->edit1->setText(party);
        QVERIFY(w->bbchaxClick());
        // Only the total row is compared.
        QCOMPARE(amounts(*w).last(), total);
    }

    void shares_data()
    {
        QTest::addColumn<QList<double>>("open");  // bucket 1, bucket 2
        QTest::addColumn<QStringList>("shares");
        // Shares are bucket over total: 100 and 300 give 25.0% and 75.0%. A bucket holding the
        // whole total prints as 100% without a decimal.
        QTest::newRow("quarter and three") << QList<double>{100, 300} << QStringList{"25.0%", "75.0%", "0.0%", "0.0%", "0.0%", "100%"};
        QTest::newRow("one bucket") << QList<double>{0, 250.5} << QStringList{"0.0%", "100%", "0.0%", "0.0%", "0.0%", "100%"};
        // When the total is zero, nonzero buckets show — and empty ones show 100%.
        QTest::newRow("plus and minus") << QList<double>{100, -100} << QStringList{"—", "—", "100%", "100%", "100%", "100%"};
        QTest::newRow("all zero") << QList<double>{0, 0} << QStringList{"100%", "100%", "100%", "100%", "100%", "100%"};
        // 0.1+0.2 is not exactly 0.3 in double arithmetic, yet the single bucket still prints as
        // 100%.
        QTest::newRow("a cent's leftover") << QList<double>{0.1 + 0.2, 0} << QStringList{"100%", "0.0%", "0.0%", "0.0%", "0.0%", "100%"};
    }
    void shares()
    {
        QFETCH(QList<double>, open);
        QFETCH(QStringList, shares);
        // Amounts sum in the database, a bucket of two rows each.
        addWaybill("2026-12-01", "A", "甲", open[0], open[0]);
        // With the default cut-off of 2026-12-14, 2026-12-01 falls in bucket 1 (A is 2026-09-14)
        // and 2026-08-01 in bucket 2 (B is 2026-06-14).
        addWaybill("2026-08-01", "A", "甲", open[1], open[1]);
        TF_fx_yszl w;
        QVERIFY(w.bbchaxClick());
        QCOMPARE(workRows(w.analysis, "帐龄分析", {"比重"}), shares);
        // Shares are figures: right-aligned like the amounts beside them.
        const QAbstractItemModel *m = w.analysis->MainGrid->view()->model();
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QString("比重"));
        // Only the AlignRight bit is checked, so a vertical alignment flag may be set alongside
        // it.
        QCOMPARE(m->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    }

    void partyPickers()
    {
        TF_fx_yfzl w;
        // This earlier text must be overwritten by the pick.
        w.edit1->setText("旧");
        {
            // The vehicle pick list writes the driver into edit1.
            db().exec("insert into 车辆档案 (编号, 车牌号, 司机, 单位编码) values ('100001', '陕A111', '张三', 'A')");
            // The fleet commands must be registered before the button can open the vehicle list.
            RegisterFleetCommands();
            // ModalScript answers each modal dialog with this callback and counts it in seen.
            // EXPECT is used because QVERIFY's bare return cannot sit in a lambda that returns
            // int.
            ModalScript script([](QDialog *d) {
                auto *frame = d->findChild<ListFrame *>();
                EXPECT(frame);
                if (frame)
                    frame->run("bbSelect");
                return int(QDialog::Accepted);
            });
            w.edit1ButtonClick();
            QCOMPARE(script.seen, 1);
        }
        QCOMPARE(w.edit1->text(), QString("张三"));

        // The customer picker writes the customer's name into the receivable's edit1.
        RegisterCustomerCommands();
        // A customer of unit A for the picker's query to find.
        insertRow("客户", {{"客户编码", "C001"}, {"客户名称", "广州五金有限公司"}, {"操作单位", "A"}});
        TF_fx_yszl r;
        {
            ModalScript script([](QDialog *d) {
                auto *frame = d->findChild<ListFrame *>();
                EXPECT(frame && d->objectName() == "F_sc_khxx");
                if (frame) {
                    if (auto *sub = d->findChild<QCheckBox *>("Check1"))
                        sub->setChecked(true);
                    // The list is queried before bbSelect, so a row is there to pick.
                    frame->run("bbchax");
                    frame->run("bbSelect");
                }
                return int(QDialog::Accepted);
            });
            r.edit1ButtonClick();
            // Exactly one dialog, the customer list, must have opened.
            QCOMPARE(script.seen, 1);
        }
        QCOMPARE(r.edit1->text(), QString("广州五金有限公司"));
    }
};

HENGTU_DB_TEST_MAIN(AgingTest)
#include "dbt_aging.moc"
