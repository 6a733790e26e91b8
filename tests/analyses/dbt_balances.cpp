// The receivable and payable analyses: grouped rows, shares, the empty
// check, "帐龄分析" and the drill-down into the settlement windows.
#include "analysistest.h"
#include "analyses/U_fx_ysfx.h"
#include "analyses/U_fx_yszl.h"
#include "settlement/U_cw_khsk.h"
#include "shell/commands.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QCheckBox>

using namespace analysistest;

namespace {
// Covers the receivable and payable balance windows. Each party gets one row with billed,
// received, open and its share of all open amounts. The file also checks the empty result's
// message and locked commands, branch and date scope, the aging command and the 明细帐 drill-down
// into the settlement windows. The clock is fixed at 2026-12-14 09:30, so a query's default range
// is 2026-12-01 to 2026-12-14. Cleanup closes every open WorkWindow and flushes deletions before
// the environment goes, so windows opened by a drill-down do not outlive the database. numbersOf
// sorts what it reads, so comparisons ignore record order.
QStringList numbersOf(DataSet *ds, const QString &field)
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->valueAt(r, field).toString();
    out.sort();
    return out;
}
} // namespace

class BalancesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static QStringList rowsOf(BalanceWindow &w)
    {
        // Reads the window's work table by the name and columns of its side, so one helper serves
        // both the receivable and the payable window.
        return workRows(w.analysis, w.side.work.name, w.side.work.columnNames());
    }

private slots:
    void initTestCase()
    {
        RegisterAnalysisCommands();
        RegisterSettlementCommands();
    }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        FrmQdck->Filiale1ID = "A";
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        // Clears the shown messages so that lastShown and Msg::shown only see this test's
        // messages.
        Msg::clearShown();
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<WorkWindow *>(w))
                w->close();
        flushDeletes();
        env.reset();
        ServerClock::reset();
    }

    void shares_data()
    {
        QTest::addColumn<bool>("receivable");
        // A flat list of billed and open amounts, two per party, in 甲, 乙, 丙 order. shares() walks
        // it two at a time.
        QTest::addColumn<QList<double>>("billedOpen"); // pairs per party 甲, 乙, 丙 ...
        QTest::addColumn<QStringList>("expected");
        for (bool r : {true, false}) {
            const char *side = r ? "receivable" : "payable";
            // Shares are taken of the open total: 500 + 500 = 1000 gives 50.0% each. Received is
            // billed minus open, for example 1000 - 500 = 500.
            QTest::addRow("%s fifty-fifty", side) << r << QList<double>{1000, 500, 2000, 500}
                                                  << QStringList{"乙|2000|1500|500|50.0%", "甲|1000|500|500|50.0%"};
            QTest::addRow("%s a single one", side) << r << QList<double>{1000, 250.25}
                                                   << QStringList{"甲|1000|749.75|250.25|100%"};
            // With nothing open, the total is 0 and the share reads 0 instead of a percentage.
            QTest::addRow("%s nothing open", side) << r << QList<double>{1000, 0, 300, 0}
                                                   << QStringList{"乙|300|300|0|0", "甲|1000|1000|0|0"};
            // 乙, billed 0, is left out, and its open 100 is not in the total, so 甲's 400 is 100%.
            QTest::addRow("%s a row billed 0", side) << r << QList<double>{1000, 400, 0, 100}
                                                     << QStringList{"甲|1000|600|400|100%"};
            // Open amounts of 100 + 200 = 300 give 66.7% and 33.3%. 乙, with 200 open on 100
            // billed, shows received -100.
            QTest::addRow("%s a third", side) << r << QList<double>{100, 100, 100, 200}
                                              << QStringList{"乙|100|-100|200|66.7%", "甲|100|0|100|33.3%"};
        }
    }
    void shares()
    {
        QFETCH(bool, receivable);
        QFETCH(QList<double>, billedOpen);
        QFETCH(QStringList, expected);
        const QStringList parties{"甲", "乙", "丙"};
        // The test i + 1 < size stops an odd trailing amount from being read. parties[i / 2] maps
        // the pairs at 0, 2 and 4 to 甲, 乙 and 丙.
        for (int i = 0; i + 1 < billedOpen.size(); i += 2) {
            // On the payable side the first party's order is a 同行外包 hand-over and the rest are
            // 司机发车. Both kinds appear in the expected rows.
            if (receivable)
                addWaybill("2026-12-02", "A", parties[i / 2], billedOpen[i], billedOpen[i + 1]);
            else
                addOrder("2026-12-02", "A", parties[i / 2], billedOpen[i], billedOpen[i + 1],
                         {{"发车类型", i == 0 ? "同行外包" : "司机发车"}});
        }
        std::unique_ptr<BalanceWindow> w;
        if (receivable)
            w = std::make_unique<TF_fx_ysfx>();
        else
            w = std::make_unique<TF_fx_yffx>();
        QVERIFY(w->bbchaxClick());
        QCOMPARE(rowsOf(*w), expected);
        QVERIFY(w->frame->isCommandEnabled("bbshuaxin") && w->frame->isCommandEnabled("bbPrint"));
    }

    void emptyResults()
    {
        TF_fx_ysfx w;
        // With no data the query returns false, shows the message, and locks refresh and 明细帐.
        QVERIFY(!w.bbchaxClick());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!w.frame->isCommandEnabled("bbshuaxin") && !w.frame->isCommandEnabled("bbDanju"));
        // Every party billed 0: nothing listed, yet the groups came back.
        addWaybill("2026-12-02", "A", "甲", 0, 0);
        Msg::clearShown();
        // A party billed 0 gives no rows, yet the query counts as found: it returns true, shows no
        // message and leaves the commands on.
        QVERIFY(w.bbchaxClick());
        QVERIFY(Msg::shown().isEmpty());
        QCOMPARE(w.CDS_SQL->recordCount(), 0);
        QVERIFY(w.frame->isCommandEnabled("bbshuaxin") && w.frame->isCommandEnabled("bbDanju"));
        // "明细帐" without a current row does nothing.
        QVERIFY(!w.bbDanjuClick());
        QVERIFY(!F_cw_khsk);
    }

    void branchScopeAndDates()
    {
        addWaybill("2026-12-02", "A", "甲", 100, 100);
        addWaybill("2026-12-03", "AB", "甲", 10, 10);
        addWaybill("2026-12-03", "B", "甲", 1, 1);
        addWaybill("2026-11-30", "A", "甲", 1000, 1000);
        TF_fx_ysfx w;
        QVERIFY(w.bbchaxClick());
        // The default scope is branch A alone and this month, so the AB, B and November waybills
        // are left out.
        QCOMPARE(rowsOf(w), QStringList{"甲|100|0|100|100%"});
        w.edit1->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        // 含下级 adds AB's 10. B is not below A and stays out.
        QCOMPARE(rowsOf(w), QStringList{"甲|110|0|110|100%"});
        w.frame->date1->setText("2026-11-01");
        QVERIFY(w.bbchaxClick());
        // Moving the start to 2026-11-01 adds the November 1000: 100 + 10 + 1000 = 1110.
        QCOMPARE(rowsOf(w), QStringList{"甲|1110|0|1110|100%"});
        QCOMPARE(w.MainGrid->footerText("应收余额"), QString("1110"));
        QCOMPARE(w.MainGrid->footerText("客户名称"), QString("条数: 1"));
    }

    void agingCommandOpensTheAgingWindow()
    {
        TF_fx_yffx w;
        // Even with this right revoked, bbCopy still opens the payable aging window, with no
        // message.
        revokeRight("应付帐款分析");
        QVERIFY(w.frame->run("bbCopy"));
        QVERIFY(F_fx_yfzl);
        QVERIFY(Msg::shown().isEmpty());
        AgingWindow *first = F_fx_yfzl;
        // A second click reuses the aging window that is already open.
        w.bbCopyClick();
        QCOMPARE(static_cast<AgingWindow *>(F_fx_yfzl), first);
    }

    void drillDownRefused()
    {
        addWaybill("2026-12-02", "A", "甲", 100, 100);
        TF_fx_ysfx w;
        QVERIFY(w.bbchaxClick());
        revokeRight("客户收款");
        // The command stays enabled. Running it shows the refusal and opens no receipts window.
        QVERIFY(w.frame->isCommandEnabled("bbDanju"));
        QVERIFY(w.frame->run("bbDanju"));
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QVERIFY(!F_cw_khsk);
        // The refused drill-down leaves 发货单 with no rows.
        QCOMPARE(DM->ADOACC.scalar("select count(*) from 发货单").toInt(), 0);
    }

    // The row's shipper, the query's own dates and branch scope; twice on
    // one shipper adds nothing new; a second shipper's rows join the first's.
    void drillDownIntoReceipts()
    {
        const QString a1 = addWaybill("2026-12-02", "A", "甲", 100, 100);
        const QString a2 = addWaybill("2026-12-05", "A", "甲", 50, 20);
        addWaybill("2026-12-03", "B", "甲", 70, 70);       // a sibling branch
        addWaybill("2026-11-20", "A", "甲", 30, 30);       // before the dates
        const QString b1 = addWaybill("2026-12-04", "A", "乙", 80, 80);
        TF_fx_ysfx w;
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("客户名称", "甲"));
        // Dates changed since the query do not count.
        w.frame->date1->setText("2026-11-01");
        // The drill-down takes the query's branch A and its range of 2026-12-01 to 2026-12-14. So
        // only a1 and a2 come; B's waybill and the 11-20 one do not.
        QVERIFY(w.bbDanjuClick());
        QVERIFY(F_cw_khsk);
        QCOMPARE(numbersOf(F_cw_khsk->CDS_SQL, "运单号"), (QStringList{a1, a2}));
        QVERIFY(F_cw_khsk->MainGrid->isEnabled());
        // A second drill-down on 甲 leaves the same two waybills, with no duplicates.
        QVERIFY(w.bbDanjuClick());
        QCOMPARE(numbersOf(F_cw_khsk->CDS_SQL, "运单号"), (QStringList{a1, a2}));
        QVERIFY(w.CDS_SQL->locate("客户名称", "乙"));
        // Another shipper's waybills are added to those already in the receipts window.
        QVERIFY(w.bbDanjuClick());
        QCOMPARE(numbersOf(F_cw_khsk->CDS_SQL, "运单号"), (QStringList{a1, a2, b1}));
        const SqlClause c = w.detailClause();
        // The detail clause's first parameters are the current row's name and the query's dates,
        // here 乙 and this month.
        QCOMPARE(c.params.mid(0, 3), (QVariantList{"乙", "2026-12-01", "2026-12-14"}));
    }

    // A name stored with a trailing blank is the same shipper; no name is an
    // empty one. One row each, and 明细帐 takes that row's own waybills.
    void namesComparedTrimmed()
    {
        const QString a1 = addWaybill("2026-12-02", "A", "甲", 100, 100);
        const QString a2 = addWaybill("2026-12-03", "A", "甲 ", 50, 50);
        const QString n1 = addWaybill("2026-12-04", "A", QString(), 30, 30, {{"发货人", QVariant()}});
        const QString n2 = addWaybill("2026-12-05", "A", " ", 20, 10);
        TF_fx_ysfx w;
        QVERIFY(w.bbchaxClick());
        // 甲 and "甲 " merge to 150 billed. The null and blank names merge into the empty row: 30 +
        // 20 billed, 30 + 10 open, received 10. Shares of the 190 open are 40 / 190 = 21.1% and
        // 150 / 190 = 78.9%.
        QCOMPARE(rowsOf(w), (QStringList{"|50|10|40|21.1%", "甲|150|0|150|78.9%"}));
        QVERIFY(w.CDS_SQL->locate("客户名称", "甲"));
        QVERIFY(w.bbDanjuClick());
        QCOMPARE(numbersOf(F_cw_khsk->CDS_SQL, "运单号"), (QStringList{a1, a2}));
        QVERIFY(w.CDS_SQL->locate("客户名称", ""));
        QVERIFY(w.bbDanjuClick());
        // The empty row's drill-down brings n1 and n2, added to 甲's a1 and a2 that are already
        // shown.
        QCOMPARE(numbersOf(F_cw_khsk->CDS_SQL, "运单号"), (QStringList{a1, a2, n1, n2}));
    }

    void drillDownIntoDriverPayments()
    {
        // This test is skipped when no TF_cw_sjfk target is registered.
        if (!Commands::hasTarget("TF_cw_sjfk"))
            QSKIP("the driver-payments window is not built yet: 明细帐 stays locked");
        const QString t1 = addOrder("2026-12-02", "A", "张三", 500, 300);
        addOrder("2026-12-03", "A", "张三", 400, 400, {{"发车类型", "同行外包"}});
        // This AB order is outside branch A alone, and the 同行外包 order above is not a driver trip,
        // so only t1 is expected.
        addOrder("2026-12-03", "AB", "张三", 100, 100);
        TF_fx_yffx w;
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("承运方名称", "张三"));
        QVERIFY(w.bbDanjuClick());
        QWidget *payments = nullptr;
        // The payments window is found among the top-level WorkWindows by its object name or its
        // title.
        for (QWidget *tl : QApplication::topLevelWidgets())
            if (qobject_cast<WorkWindow *>(tl) && (tl->objectName() == "F_cw_sjfk" || tl->windowTitle() == "司机付款"))
                payments = tl;
        QVERIFY(payments);
        auto *ds = payments->findChild<DataSet *>("CDS_SQL");
        QVERIFY(ds);
        QCOMPARE(numbersOf(ds, "委托单号"), QStringList{t1});
    }
};

HENGTU_DB_TEST_MAIN(BalancesTest)
#include "dbt_balances.moc"
