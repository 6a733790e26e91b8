// The six fee lists: each query and view over 发货单 (inclusive dates, scope
// with and without 含下级, fee conditions kept by the find panel, hostile find
// values), the statement's red columns and refresh after a view, 发到明细's
// modes and blank sides, 营业报表's day, month and year views, footers equal to
// the database's sums, empty results and opening a waybill.
#include "journaltest.h"
#include "journal/feelist.h"
#include "shell/commands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

using namespace journaltest;

namespace {
// One seeded waybill: number, date, sending branch f1 and receiving branch f2.
struct Bill {
    const char *no;
    const char *date;
    const char *f1;
    const char *f2;
    // Fee amounts in the order of the initializers below: cash, monthly, receipt, on delivery,
    // collect, rebate, insurance, claim.
    double cash, monthly, receipt, onDelivery, collect, rebate, insurance, claim;
};
// Dates around May 2026; branches A, AB, ABC, B.
const Bill kBills[] = {
    {"W01", "2026-05-01", "A", "B", 10, 0, 0, 0, 0, 1, 0, 0},
    {"W02", "2026-05-31", "A", "AB", 0, 20, 0, 0, 5, 0, 2, 0},
    {"W03", "2026-05-15", "AB", "A", 0, 0, 30, 0, 0, 3, 0, 7},
    {"W04", "2026-05-16", "ABC", "B", 0, 0, 0, 40, 0, 0, 4, 0},
    {"W05", "2026-06-01", "A", "B", 50, 0, 0, 0, 0, 5, 0, 0},
    {"W06", "2026-04-30", "A", "B", 60, 0, 0, 0, 0, 0, 0, 0},
    {"W07", "2026-05-10", "B", "A", 70, 0, 0, 0, 0, 0, 0, 9},
    {"W08", "2026-05-11", "A", "ABC", -5, 15, 0, 0, 0, 0, 0, 0},
};
} // namespace

// Each slot starts from a logged-in environment seeded with the branches and the eight waybills,
// and builds its own list window.
class FeeListsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // 运单总金额 is the sum of the four payment fees, e.g. W08: -5 + 15 = 10; 现付标志 is 1 only for a
    // positive cash amount, so W08's -5 gets 0; 发货人 is "发货人" plus the number, e.g. "发货人W03", which
    // the find rows search.
    static void seed()
    {
        addBranches();
        for (const Bill &b : kBills) {
            const double total = b.cash + b.monthly + b.receipt + b.onDelivery;
            insertRow("发货单", {{"运单号", b.no}, {"托运日期", b.date}, {"文本日期", b.date}, {"Filiale1", b.f1},
                                 {"Filiale2", b.f2}, {"现付", b.cash}, {"月结", b.monthly}, {"回结", b.receipt},
                                 {"提付", b.onDelivery}, {"代收货款", b.collect}, {"佣金", b.rebate},
                                 {"保险费", b.insurance}, {"本单赔款", b.claim}, {"运单总金额", total},
                                 {"总数量", 2.0}, {"发货人", QString("发货人") + b.no}, {"现付标志", b.cash > 0 ? 1 : 0}});
        }
    }
    // fetchAll comes first so rows not yet fetched are counted; numbers come back in the dataset's
    // order, which several rows compare unsorted.
    static QStringList numbers(TF_cw_feelist *w)
    {
        w->CDS_SQL->fetchAll();
        QStringList out;
        for (int r = 0; r < w->CDS_SQL->recordCount(); ++r)
            out << w->CDS_SQL->valueAt(r, "运单号").toString();
        return out;
    }
    static void setRange(TF_cw_feelist *w, const QString &d1, const QString &d2)
    {
        w->frame->date1->setText(d1);
        w->frame->date2->setText(d2);
    }
    // Chooses the branch on a scope widget; sub adds the branches below it, e.g. A with sub covers
    // AB and ABC.
    static void setScope(BranchScope *s, const QString &code, bool sub)
    {
        QVERIFY(s->choose(code));
        s->sub->setChecked(sub);
    }
    // Every footer against the database's own sums over the same rows.
    static void footersMatch(TF_cw_feelist *w)
    {
        const QStringList nos = numbers(w);
        for (const GridColumn &c : w->MainGrid->columns()) {
            if (c.summary == GridColumn::Sum) {
                double sum = 0;
                // An empty result expects a zero sum without querying, since "in ()" with no
                // values is not valid SQL.
                if (!nos.isEmpty()) {
                    // One placeholder per listed number, e.g. three rows give "?,?,?", bound to
                    // those numbers in order.
                    QStringList marks(nos.size(), "?");
                    QVariantList params;
                    for (const QString &n : nos)
                        params << n;
                    sum = db().scalar("select sum(" + c.field + ") from 发货单 where 运单号 in (" + marks.join(',') + ")",
                                      params)
                              .toDouble();
                }
                // Footers are compared as text, after the column's own summary format.
                QCOMPARE(w->MainGrid->footerText(c.field), formatSummary(sum, c.summaryFormat));
            } else if (c.summary == GridColumn::Count) {
                QCOMPARE(w->MainGrid->footerText(c.field), formatSummary(nos.size(), c.summaryFormat));
            }
        }
    }

private slots:
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup() { env.reset(); }

    // With 2026-05-01..2026-05-31, A alone gives W01 on the first day, W02 on the last and W08;
    // W05 (06-01) and W06 (04-30) fall outside. Sub adds W03 from AB and W04 from ABC.
    void statementQuery_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("branch alone, both ends") << "A" << false << "运单号" << "" << QStringList{"W01", "W02", "W08"};
        QTest::newRow("with sub-branches") << "A" << true << "运单号" << ""
                                           << QStringList{"W01", "W02", "W03", "W04", "W08"};
        QTest::newRow("a branch below") << "AB" << true << "运单号" << "" << QStringList{"W03", "W04"};
        // "W03" finds only "发货人W03", so the value matches part of 发货人.
        QTest::newRow("find field") << "A" << true << "发货人" << "W03" << QStringList{"W03"};
        QTest::newRow("hostile quote") << "A" << true << "发货人" << "' or '1'='1" << QStringList{};
        // "%" finds nothing, so it is not taken as a wildcard; quote and statement text also match
        // nothing, and all eight rows remain.
        QTest::newRow("hostile percent") << "A" << true << "运单号" << "%" << QStringList{};
        QTest::newRow("hostile statement") << "A" << true << "线路" << "x'; delete from 发货单; --" << QStringList{};
    }
    void statementQuery()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        TF_cw_dzd w;
        // The grid stays off until a query finds rows.
        QVERIFY(!w.MainGrid->isEnabled());
        setRange(&w, "2026-05-01", "2026-05-31");
        setScope(w.scope, branch, sub);
        QVERIFY(w.editb->choose(field));
        w.editc->setText(value);
        const bool rows = w.bbchaxClick();
        QCOMPARE(numbers(&w), expected);
        QCOMPARE(rows, !expected.isEmpty());
        for (const char *c : {"bbshuaxin", "bbPrint"})
            QCOMPARE(w.frame->isCommandEnabled(c), rows);
        // Save-as is on whether or not rows were found.
        QVERIFY(w.frame->isCommandEnabled("bbSaveAs"));
        QCOMPARE(w.MainGrid->isEnabled(), rows);
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        footersMatch(&w);
        QCOMPARE(count("select count(*) from 发货单"), 8);
    }

    // Each view lists rows with a positive amount in its fee and turns that column red; columns
    // turned red stay red when another view is chosen.
    void statementViewsTurnTheirColumnRed()
    {
        TF_cw_dzd w;
        setRange(&w, "2026-05-01", "2026-05-31");
        setScope(w.scope, "A", true);
        QVERIFY(!w.frame->command("bbDanju")->isVisible());
        QVERIFY(w.view(TF_cw_feelist::View::Cash));
        QCOMPARE(numbers(&w), QStringList{"W01"}); // a negative amount is not listed
        footersMatch(&w);
        QCOMPARE(w.MainGrid->columnTextColour("现付"), QColor(Qt::red));
        QVERIFY(!w.MainGrid->columnTextColour("月结").isValid());
        QVERIFY(w.view(TF_cw_feelist::View::Monthly));
        // W02 and W08 carry monthly amounts in range; W08's cash of -5 does not keep it out.
        QCOMPARE(numbers(&w), (QStringList{"W02", "W08"}));
        QCOMPARE(w.MainGrid->columnTextColour("现付"), QColor(Qt::red));
        QCOMPARE(w.MainGrid->columnTextColour("月结"), QColor(Qt::red));
        // The red is held by the grid column, not returned by the model's foreground role for
        // column 10.
        QCOMPARE(w.MainGrid->view()->model()->index(0, 10).data(Qt::ForegroundRole).value<QColor>().isValid(), false);
        // Refresh reads the view again, with a row added meanwhile.
        insertRow("发货单", {{"运单号", "W09"}, {"托运日期", "2026-05-20"}, {"Filiale1", "A"}, {"月结", 1.0}});
        // Refresh reruns the monthly view, so W09, inserted at A on 05-20 with a monthly amount,
        // appears.
        w.frame->run("bbshuaxin");
        QCOMPARE(numbers(&w), (QStringList{"W02", "W08", "W09"}));
        footersMatch(&w);
        QVERIFY(w.view(TF_cw_feelist::View::Collect));
        QCOMPARE(numbers(&w), QStringList{"W02"});
        QVERIFY(w.view(TF_cw_feelist::View::OnDelivery));
        // W04 comes from ABC, below A.
        QCOMPARE(numbers(&w), QStringList{"W04"});
        QVERIFY(w.view(TF_cw_feelist::View::Receipt));
        QCOMPARE(numbers(&w), QStringList{"W03"});
    }

    // which is 0 for the rebate detail, 1 for insurance, 2 for claim; query lists the rows in
    // range under A with sub, find the rows the find panel matches.
    void details_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("query");
        QTest::addColumn<QStringList>("find");
        // 发货人 find "发货人W0" matches every waybill, any date; the fee condition stays.
        QTest::newRow("rebate") << 0 << QStringList{"W01", "W03"} << QStringList{"W05", "W03", "W01"};
        QTest::newRow("insurance") << 1 << QStringList{"W02", "W04"} << QStringList{"W02", "W04"};
        QTest::newRow("claim") << 2 << QStringList{"W03"} << QStringList{"W03"};
    }
    void details()
    {
        QFETCH(int, which);
        QFETCH(QStringList, query);
        QFETCH(QStringList, find);
        std::unique_ptr<TF_cw_feelist> w;
        if (which == 0)
            w = std::make_unique<TF_cw_hkmx>();
        else if (which == 1)
            w = std::make_unique<TF_cw_bxmx>();
        else
            w = std::make_unique<TF_cw_pfmx>();
        // Detail lists show the waybill command, which the statement hides, and their query
        // command has no menu.
        QVERIFY(w->frame->command("bbDanju")->isVisible());
        QVERIFY(!w->frame->command("bbchax")->menu());
        setRange(w.get(), "2026-05-01", "2026-05-31");
        setScope(w->scope, "A", true);
        w->bbchaxClick();
        QCOMPARE(numbers(w.get()), query);
        footersMatch(w.get());
        FindPanel *p = w->frame->findPanel;
        QVERIFY(p->field->choose("发货人"));
        p->editz2->setText("发货人W0");
        p->scope->sub->setChecked(true);
        // The find view uses the find panel's field, value and scope instead of the window's own
        // fields.
        w->view(TF_cw_feelist::View::Find);
        QCOMPARE(numbers(w.get()), find);
        footersMatch(w.get());
        // The insurance detail sums neither of its fee columns; the claim detail fixes no column.
        bool fixed = false;
        for (const GridColumn &c : w->MainGrid->columns()) {
            fixed = fixed || c.fixed;
            if (which == 1 && (c.field == "保险费" || c.field == "保险金额"))
                QCOMPARE(int(c.summary), int(GridColumn::NoSummary));
        }
        // Only the claim detail has no fixed column.
        QCOMPARE(fixed, which != 2);
    }

    // 发货明细 lists by the sending side, 到货明细 by the receiving side; a blank side with sub unticked
    // matches nothing, and with sub ticked matches any branch.
    void sentAndArrived_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("sending");
        QTest::addColumn<bool>("sendingSub");
        QTest::addColumn<QString>("receiving");
        QTest::addColumn<bool>("receivingSub");
        QTest::addColumn<bool>("arrived");
        QTest::addColumn<QStringList>("expected");
        // At opening: the user's branch sent, to everywhere (receiving blank).
        QTest::newRow("opening, sent") << "" << "A" << false << "" << false << false
                                       << QStringList{"W01", "W02", "W08"};
        QTest::newRow("blank receiving ticked adds nothing to the sent") << "" << "A" << false << "" << true << false
                                                                         << QStringList{"W01", "W02", "W08"};
        // W01 goes from A to B and W04 from ABC to B; W05 to B is dated 06-01.
        QTest::newRow("sent to a branch") << "发货明细" << "A" << true << "B" << false << false
                                          << QStringList{"W01", "W04"};
        QTest::newRow("arrived, any sender") << "到货明细" << "" << false << "A" << false << true
                                             << QStringList{"W03", "W07"};
        QTest::newRow("arrived from a branch") << "到货明细" << "AB" << true << "A" << false << true
                                               << QStringList{"W03"};
        QTest::newRow("query in arrived mode, blank sender unticked") << "到货明细" << "" << false << "A" << true
                                                                      << false << QStringList{};
        // A ticked blank sender with A and sub on the receiving side gives everything received at
        // A, AB or ABC: W02, W03, W07 and W08.
        QTest::newRow("query in arrived mode, blank sender ticked") << "到货明细" << "" << true << "A" << true
                                                                    << false << QStringList{"W02", "W03", "W07", "W08"};
        QTest::newRow("arrived in sent mode, blank receiver unticked") << "发货明细" << "A" << false << "" << false
                                                                       << true << QStringList{};
    }
    void sentAndArrived()
    {
        QFETCH(QString, mode);
        QFETCH(QString, sending);
        QFETCH(bool, sendingSub);
        QFETCH(QString, receiving);
        QFETCH(bool, receivingSub);
        QFETCH(bool, arrived);
        QFETCH(QStringList, expected);
        TF_cw_fdmx w;
        // The receiving side starts blank.
        QVERIFY(w.Edit2->branchCode().isEmpty());
        if (!mode.isEmpty()) {
            // Setting the other mode first makes the change fire even when the form already stands
            // in the wanted mode.
            setFieldText(w.edit3, mode == "发货明细" ? "到货明细" : "发货明细");
            setFieldText(w.edit3, mode);
        }
        // The other side offers every branch after a mode change; the user's own his scope only.
        if (mode == "到货明细") {
            // After switching to 到货明细 the sending side offers every branch, B included, and is
            // blank, while the receiving side holds the user's branch.
            QVERIFY(w.scope->code->findData("B") >= 0);
            QVERIFY(w.scope->branchCode().isEmpty());
            QCOMPARE(w.Edit2->branchCode(), FrmQdck->Filiale1ID);
        }
        setRange(&w, "2026-05-01", "2026-05-31");
        setScope(w.scope, sending, sendingSub);
        setScope(w.Edit2, receiving, receivingSub);
        // Arrived rows come from the arrived view, not from the query command.
        if (arrived)
            w.view(TF_cw_feelist::View::Arrived);
        else
            w.bbchaxClick();
        QStringList got = numbers(&w);
        // Sorted because the expected lists are written sorted.
        got.sort();
        QCOMPARE(got, expected);
        footersMatch(&w);
    }

    // Month and Year take their period from date1 alone and ask first: 2026-04-20 gives 2026-04,
    // listing only W06 (04-30); 2026-12-31 gives all of 2026 in A's scope, leaving out W07 from B.
    void businessReportViews_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("date1");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("question");
        using V = TF_cw_feelist::View;
        QTest::newRow("query") << int(V::Query) << "2026-05-01" << QList<bool>{} << QStringList{"W01", "W02", "W03", "W04", "W08"} << "";
        QTest::newRow("cash") << int(V::Cash) << "2026-05-01" << QList<bool>{} << QStringList{"W01"} << "";
        QTest::newRow("month of the start date") << int(V::Month) << "2026-04-20" << QList<bool>{true}
                                                 << QStringList{"W06"} << "确定要查询统计 2026-04 年的数据？";
        // Answering No leaves the previous dataset with its 'old' row.
        QTest::newRow("month, No") << int(V::Month) << "2026-04-20" << QList<bool>{false} << QStringList{"old"}
                                   << "确定要查询统计 2026-04 年的数据？";
        QTest::newRow("year") << int(V::Year) << "2026-12-31" << QList<bool>{true}
                              << QStringList{"W01", "W02", "W03", "W04", "W05", "W06", "W08"} << "确定要查询统计 2026 年的数据？";
        // Today lists only WT, inserted with today's date at AB.
        QTest::newRow("today") << int(V::Today) << "2026-05-01" << QList<bool>{} << QStringList{"WT"} << "";
    }
    void businessReportViews()
    {
        QFETCH(int, view);
        QFETCH(QString, date1);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, expected);
        QFETCH(QString, question);
        insertRow("发货单", {{"运单号", "WT"}, {"托运日期", today()}, {"文本日期", today()}, {"Filiale1", "AB"}});
        TF_fx_yybb w;
        // A preset 'old' row shows whether a refused view left the dataset alone.
        w.CDS_SQL->open("select 'old' as 运单号");
        setRange(&w, date1, "2026-05-31");
        setScope(w.scope, "A", true);
        Msg::clearShown();
        Msg::scriptAnswers(answers);
        w.view(TF_cw_feelist::View(view));
        // WT falls in the year view only when today is in 2026.
        if (view == int(TF_cw_feelist::View::Year) && today().startsWith("2026"))
            expected << "WT";
        QCOMPARE(numbers(&w), expected);
        // The first message shown is the confirmation naming the period.
        if (!question.isEmpty())
            QCOMPARE(Msg::shown().first().text, question);
        // Footers are checked only for rows read from 发货单.
        if (expected != QStringList{"old"})
            footersMatch(&w);
        // The first band "基本信息" is fixed and is followed by "货物信息".
        QCOMPARE(w.MainGrid->bands().value(0).caption, QString("基本信息"));
        QVERIFY(w.MainGrid->bands().value(0).fixed);
        QCOMPARE(w.MainGrid->bands().value(1).caption, QString("货物信息"));
    }

    // The waybill command passes the current row's number to the target "F_report.CYClick" and
    // writes no log row.
    void openingAWaybillReadOnly()
    {
        QString opened;
        Commands::registerTarget("F_report.CYClick", [&](const QString &no) { opened = no; });
        TF_cw_hkmx w;
        setRange(&w, "2026-05-01", "2026-05-31");
        setScope(w.scope, "A", true);
        w.bbchaxClick();
        w.CDS_SQL->locate("运单号", "W03");
        w.frame->run("bbDanju");
        QCOMPARE(opened, QString("W03"));
        // Unregistered before the captured opened goes out of scope.
        Commands::unregisterTarget("F_report.CYClick");
        QVERIFY(logRows().isEmpty());
    }
};

HENGTU_DB_TEST_MAIN(FeeListsTest)
#include "dbt_feelists.moc"
