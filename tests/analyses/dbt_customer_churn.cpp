// Customer growth and churn: the default dates (one period twice, nothing
// to list), lost and new shippers with each combination they used and its
// count, a name in both periods, overlapping periods, the branch scope on
// both periods, names with quotes, the two grids, "刷新", "筛选" and each
// window's own tables.
#include "analysistest.h"
#include "analyses/U_fx_khfx.h"
#include "shell/commands.h"
#include "platform/db/dialect.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

using namespace analysistest;

namespace {

struct Bill {
    const char *date, *branch, *shipper, *company, *address, *phone, *mobile;
};
const Bill kBills[] = {
    // Lost in June: two combinations, the first twice.
    {"2026-05-03", "A", "王五", "公司甲", "地址1", "电话1", "手机1"},
    {"2026-05-10", "A", "王五", "公司甲", "地址1", "电话1", "手机1"},
    {"2026-05-20", "A", "王五", "公司乙", "地址1", "电话1", nullptr},
    // Stored with a trailing blank: the same combination, one row of 3.
    {"2026-05-25", "A", "王五 ", "公司甲", "地址1", "电话1", "手机1"},
    // In both periods under another company, once stored with a trailing
    // blank: the trimmed name is one shipper, neither lost nor new.
    {"2026-05-05", "A", "赵六", "公司丙", "地址2", "电话2", "手机2"},
    {"2026-06-05", "A", "赵六 ", "公司丁", "地址3", "电话3", "手机3"},
    // New, quotes and all.
    {"2026-06-10", "A", "O'Brien", "公司'", "地址'--", "电话'", "手机"},
    // Below A: new and lost only with 含下级.
    {"2026-06-11", "AB", "孙七", "公司戊", "地址4", "电话4", "手机4"},
    {"2026-05-12", "ABC", "周八", "公司己", "地址5", "电话5", "手机5"},
    // Beside A: outside its scope in either period.
    {"2026-06-12", "B", "周八", "公司己", "地址5", "电话5", "手机5"},
    {"2026-06-15", "B", "吴九", "公司庚", "地址6", "电话6", "手机6"},
    // No shipper: an empty name, lost in June like any other.
    {"2026-05-15", "A", nullptr, "公司辛", "地址7", "电话7", "手机7"},
    // An empty name is no name either: one row with the one above.
    {"2026-05-16", "A", "", "公司辛", "地址7", "电话7", "手机7"},
    // This month.
    {"2026-12-02", "A", "王五", "公司甲", "地址1", "电话1", "手机1"},
};

const QStringList kColumns{"发货人", "单位", "地址", "电话", "手机", "票数"};
const QString kWangA = "王五|公司甲|地址1|电话1|手机1|3";
const QString kWangB = "王五|公司乙|地址1|电话1||1";
const QString kZhou = "周八|公司己|地址5|电话5|手机5|1";
const QString kQuote = "O'Brien|公司'|地址'--|电话'|手机|1";
const QString kSun = "孙七|公司戊|地址4|电话4|手机4|1";
const QString kZhouB = "周八|公司己|地址5|电话5|手机5|1";
const QString kWu = "吴九|公司庚|地址6|电话6|手机6|1";
const QString kNobody = "|公司辛|地址7|电话7|手机7|2";

} // namespace

class CustomerChurnTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void seed()
    {
        addBranches();
        for (const Bill &b : kBills) {
            QHash<QString, QVariant> v{{"发货单位", b.company}, {"发货地址", b.address}, {"发货电话", b.phone},
                                       {"发货手机", b.mobile ? QVariant(QString::fromUtf8(b.mobile)) : QVariant()}};
            if (!b.shipper)
                v.insert("发货人", QVariant());
            // "" stays an empty text, not a NULL.
            const QString shipper = !b.shipper ? QString() : *b.shipper ? QString::fromUtf8(b.shipper) : QStringLiteral("");
            addWaybill(b.date, b.branch, shipper, 10, 0, v);
        }
    }
    static QStringList lost(TF_fx_khfx &w) { return workRows(w.analysis, "流失客户", kColumns); }
    static QStringList gained(TF_fx_khfx &w) { return workRows(w.analysis, "增长客户", kColumns); }
    static void periods(TF_fx_khfx &w, const char *d1, const char *d2, const char *d3, const char *d4)
    {
        w.date1->setText(d1);
        w.date2->setText(d2);
        w.date3->setText(d3);
        w.date4->setText(d4);
    }

private slots:
    void initTestCase() { RegisterAnalysisCommands(); }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        FrmQdck->Filiale1ID = "A";
        // After the login, which sets the clock from the server's.
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    }
    void cleanup()
    {
        env.reset();
        ServerClock::reset();
    }

    // The defaults compare this month with itself: nothing is lost or new.
    void defaults()
    {
        TF_fx_khfx w;
        QCOMPARE(w.frame->caption(), QString("客户增加/流失分析"));
        QCOMPARE(w.frame->titleLabel->text(), QString("客户流失分析"));
        for (DateEdit *d : {w.date1, w.date3})
            QCOMPARE(d->text(), QString("2026-12-01"));
        for (DateEdit *d : {w.date2, w.date4})
            QCOMPARE(d->text(), QString("2026-12-14"));
        QCOMPARE(w.edit1->branchCode(), QString("A"));
        QVERIFY(!w.edit1->includeSub());
        QVERIFY(!w.frame->isCommandEnabled("bbshuaxin"));
        QVERIFY(!w.frame->command("bbPrint"));
        QVERIFY(!w.frame->command("bbSaveAs"));
        QVERIFY(!w.frame->findPanel);
        QCOMPARE(w.lostBox->title(), QString("流失客户明细"));
        QCOMPARE(w.newBox->title(), QString("增长客户明细"));
        Msg::clearShown();
        QVERIFY(!w.bbchaxClick());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!w.frame->isCommandEnabled("bbshuaxin"));
        QCOMPARE(w.MainGrid->rowCount(), 0);
        QCOMPARE(w.MainGrid1->rowCount(), 0);
    }

    void compare_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("lostRows");
        QTest::addColumn<QStringList>("newRows");
        const QStringList mayJune{"2026-05-01", "2026-05-31", "2026-06-01", "2026-06-30"};
        QTest::newRow("May against June") << "A" << false << mayJune << QStringList{kNobody, kWangB, kWangA}
                                          << QStringList{kQuote};
        // 周八's June waybill lies in B: for A with its branches he is lost.
        QTest::newRow("含下级") << "A" << true << mayJune << QStringList{kNobody, kZhou, kWangB, kWangA}
                               << QStringList{kQuote, kSun};
        QTest::newRow("the branch beside") << "B" << false << mayJune << QStringList{}
                                           << QStringList{kWu, kZhouB};
        QTest::newRow("the other way round") << "A" << false
                                             << QStringList{"2026-06-01", "2026-06-30", "2026-05-01", "2026-05-31"}
                                             << QStringList{kQuote} << QStringList{kNobody, kWangB, kWangA};
        // Overlapping periods: O'Brien's 06-10 lies in both.
        QTest::newRow("overlap") << "A" << false << QStringList{"2026-05-01", "2026-06-10", "2026-06-01", "2026-06-30"}
                                 << QStringList{kNobody, kWangB, kWangA} << QStringList{};
        // Both ends of each period count.
        QTest::newRow("single days") << "A" << false << QStringList{"2026-05-03", "2026-05-03", "2026-06-10", "2026-06-10"}
                                     << QStringList{"王五|公司甲|地址1|电话1|手机1|1"} << QStringList{kQuote};
    }
    void compare()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, lostRows);
        QFETCH(QStringList, newRows);
        // The user of the branch beside is offered his own.
        FrmQdck->Filiale1ID = branch == "B" ? "B" : "A";
        TF_fx_khfx w;
        QVERIFY(w.edit1->choose(branch));
        w.edit1->sub->setChecked(sub);
        periods(w, qPrintable(dates[0]), qPrintable(dates[1]), qPrintable(dates[2]), qPrintable(dates[3]));
        Msg::clearShown();
        QVERIFY(w.frame->run("bbchax"));
        QCOMPARE(lost(w), lostRows);
        QCOMPARE(gained(w), newRows);
        QCOMPARE(w.MainGrid->rowCount(), lostRows.size());
        QCOMPARE(w.MainGrid1->rowCount(), newRows.size());
        QVERIFY(w.frame->isCommandEnabled("bbshuaxin"));
        QVERIFY(Msg::shown().isEmpty());
    }

    // The grids: the count and sum footers, "刷新" re-reading both tables
    // (edits kept), "筛选" on both grids.
    void grids()
    {
        TF_fx_khfx w;
        w.edit1->sub->setChecked(true);
        periods(w, "2026-05-01", "2026-05-31", "2026-06-01", "2026-06-30");
        QVERIFY(w.bbchaxClick());
        QCOMPARE(w.MainGrid->footerText("发货人"), QString("客户数: 4"));
        QCOMPARE(w.MainGrid->footerText("票数"), QString("7"));
        QCOMPARE(w.MainGrid1->footerText("发货人"), QString("客户数: 2"));
        QCOMPARE(w.MainGrid1->footerText("票数"), QString("2"));
        QCOMPARE(gridColumn(w.MainGrid, "发货人"), (QStringList{"", "周八", "王五", "王五"}));
        QCOMPARE(gridColumn(w.MainGrid1, "发货人"), (QStringList{"O'Brien", "孙七"}));
        w.resize(1000, 600);
        grab(&w, "khfx");

        DM->ADOACC.exec("update " + w.analysis->workTable("增长客户") + " set 单位='改过' where 发货人='孙七'");
        QVERIFY(w.frame->run("bbshuaxin"));
        QCOMPARE(gridColumn(w.MainGrid1, "单位"), (QStringList{"公司'", "改过"}));
        QCOMPARE(w.MainGrid->rowCount(), 4);

        QVERIFY(w.frame->run("bbFilter"));
        QVERIFY(w.MainGrid->columnFilterEnabled());
        QVERIFY(w.MainGrid1->columnFilterEnabled());
        QVERIFY(w.frame->command("bbFilter")->isChecked());
        QVERIFY(w.frame->run("bbFilter"));
        QVERIFY(!w.MainGrid->columnFilterEnabled());
        QVERIFY(!w.MainGrid1->columnFilterEnabled());
    }

    // A second query replaces the first; each window keeps its own tables,
    // and a closed one takes them along.
    void ownTables()
    {
        auto *first = new TF_fx_khfx;
        TF_fx_khfx second;
        periods(*first, "2026-05-01", "2026-05-31", "2026-06-01", "2026-06-30");
        periods(second, "2026-06-01", "2026-06-30", "2026-05-01", "2026-05-31");
        QVERIFY(first->bbchaxClick());
        QVERIFY(second.bbchaxClick());
        QCOMPARE(lost(*first), (QStringList{kNobody, kWangB, kWangA}));
        QCOMPARE(lost(second), QStringList{kQuote});
        const QString table = first->analysis->workTable("增长客户");
        periods(*first, "2026-12-01", "2026-12-14", "2026-12-01", "2026-12-14");
        QVERIFY(!first->bbchaxClick());
        QCOMPARE(lost(*first), QStringList{});
        QCOMPARE(first->MainGrid1->rowCount(), 0);
        QVERIFY(first->close());
        flushDeletes();
        QVERIFY(!tableExists(table));
        second.frame->run("bbshuaxin");
        QCOMPARE(second.MainGrid->rowCount(), 1);
        QCOMPARE(gained(second), (QStringList{kNobody, kWangB, kWangA}));
    }

    // The lost and new names' waybills are found by (发货人, 托运日期), the
    // few names the outer loop. PostgreSQL plans small tables otherwise: the
    // benchmark reads its plan on a large one.
    void plan()
    {
        if (db().dialect().isPostgres())
            QSKIP("planned on the large database of the benchmark");
        db().exec("ANALYZE");
        TF_fx_khfx w;
        periods(w, "2026-05-01", "2026-05-31", "2026-06-01", "2026-06-30");
        const ServerStatement s = TF_fx_khfx::statement(w.filter());
        QStringList steps;
        for (const auto &r : db().query("EXPLAIN QUERY PLAN " + s.sql, s.params).rows)
            steps << r.last().toString();
        QCOMPARE(steps.filter("SCAN n").size(), 2);
        QCOMPARE(steps.filter("(发货人=? AND 托运日期>? AND 托运日期<?)").size(), 2);
    }

    // The menu command opens one window.
    void command()
    {
        QVERIFY(Commands::hasTarget("TF_fx_khfx"));
        Commands::runTarget("TF_fx_khfx", QString());
        QPointer<TF_fx_khfx> w = F_fx_khfx;
        QVERIFY(w);
        Commands::runTarget("TF_fx_khfx", QString());
        QCOMPARE(F_fx_khfx.data(), w.data());
        w->close();
        flushDeletes();
        QVERIFY(!F_fx_khfx);
    }
};

HENGTU_DB_TEST_MAIN(CustomerChurnTest)
#include "dbt_customer_churn.moc"
