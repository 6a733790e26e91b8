// Driver payments "司机付款" and partner payments "同行付款" on the window's own
// rows of the local 委托单: each view's conditions (dates, flag, the NULL
// flag, field and hostile value, branch with and without 含下级, the unsettled
// view over every date, no partner trip in the driver window), the search,
// one payment through the pay dialog with the local row rewritten, single
// reversals (refused on a local "未核销", a vanished order), the batches (a
// row paid in part elsewhere after the page was copied, a partner order
// whose 应付款 differs from its 运费总额, one already settled skipped, a
// vanished one named, a failure rolled back on both sides, two workstations
// batching overlapping orders at once), two windows side by side, the
// drill-down entry, prints read back from PDF and exports from the sheet.
#include "settlement/settlelisttest.h"
#include "support/otherworkstation.h"
#include "settlement/U_cw_sjfk.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/drilldown.h"
#include "settlement/ledger.h"
#include "settlement/ledgerpager.h"
#include "settlement/reversal.h"
#include "platform/ui/amountedit.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/picklist.h"
#include "fleet_staff/U_xz_clxz.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

using namespace settlelisttest;
using ledger::Ledger;

namespace {

// The window-side connection: each window's copied 委托单 rows live here, tagged by the 窗口 column,
// while db() is the server; the footer and row-count checks read it by window key.
DbConnection &local() { return DM->ADOACC; }

// One seeded server order; seed() derives the other columns from these fields, so the expected
// lists in the tests below depend on this table.
struct Trip {
    const char *no;
    const char *date;
    const char *branch;
    const char *type;
    double freight;   // 运费总额
    double payable;   // 应付款
    // 已付运费 at seed time; it also sets 应付余额 as owed minus paid and decides whether the row gets
    // payment stamps.
    double paid;
    const char *flag; // nullptr: NULL
    // 承运人名称; T05's value carries a quote, the LIKE wildcards and a backslash, and T06 shares its
    // prefix, so a search taking the wildcards as patterns would show up there.
    const char *carrier;
};

// March 2026; branches A (the user's), AB and ABC below it, B beside. The
// partner trips owe 应付款, the others 运费总额.
const Trip kTrips[] = {
    {"T01", "2026-03-05", "A", "司机发车", 500, 500, 0, "未核销", "张三"},
    {"T02", "2026-03-10", "AB", "短途送货", 300, 300, 100, "部分核销", "李四"},
    {"T03", "2026-03-15", "ABC", "司机发车", 200, 200, 200, "已核销", "张三"},
    {"T04", "2026-03-07", "A", "司机发车", 150, 150, 0, nullptr, "王五"},
    {"T05", "2026-03-08", "A", "司机发车", 80.5, 80.5, 0, "未核销", "O'Brien%_\\"},
    {"T06", "2026-03-09", "A", "司机发车", 90, 90, 0, "未核销", "O'BrienXY"},
    {"T07", "2025-12-01", "A", "司机发车", 60, 60, 0, "未核销", "张三"},
    {"T08", "2026-03-11", "B", "司机发车", 70, 70, 0, "未核销", "赵六"},
    {"P01", "2026-03-06", "A", "同行外包", 1000, 880, 0, "未核销", "顺达物流"},
    {"P02", "2026-03-20", "AB", "同行外包", 700, 650, 200, "部分核销", "快运"},
    {"P03", "2025-11-02", "A", "同行外包", 400, 390, 0, "未核销", "顺达物流"},
    {"P04", "2026-03-21", "A", "同行外包", 500, 480, 480, "已核销", "快运"},
};

// Runs inside startLoggedIn for every test, so each test starts from the same twelve server rows;
// the local table is emptied separately in init().
void seed()
{
    addBranches();
    for (const Trip &t : kTrips) {
        // The type decides which amount is owed, matching the rule moneyBreak applies on
        // read-back.
        const bool partner = QString::fromUtf8(t.type) == "同行外包";
        // For example P01 owes 880 (应付款), not its 1000 运费总额, so its balance starts at 880; T02
        // owes 300 and has paid 100, so its balance is 200.
        const double owed = partner ? t.payable : t.freight;
        // The side amounts are fixed non-zero values, so every summed column has something on the
        // server, and a column the local copy leaves unfilled shows up as a 0 sum in
        // footersMatchLocal instead of matching by accident.
        QHash<QString, QVariant> v{{"委托单号", t.no},         {"委托日期", t.date},     {"文本日期", t.date},
                                   {"网点编号", t.branch},     {"单位编码", t.branch},   {"发车类型", QString::fromUtf8(t.type)},
                                   {"承运人名称", QString::fromUtf8(t.carrier)},          {"车牌号码", "粤A-" + QString(t.no)},
                                   {"目的地", "西安"},         {"运费总额", t.freight},  {"应付款", t.payable},
                                   {"已付运费", t.paid},       {"应付余额", owed - t.paid}, {"预付运费", 10.0},
                                   {"客户处提", 5.0},          {"分点运费", 3.0},        {"扣款金额", 2.0},
                                   {"报销金额", 7.0},          {"回付金额", 4.0},        {"总货款", 9.0}};
        // A typed null QString stores SQL NULL rather than an empty string; T04 relies on this to
        // show that a NULL flag is listed as 未核销.
        v.insert("核销标志", t.flag ? QVariant(QString::fromUtf8(t.flag)) : QVariant(QMetaType(QMetaType::QString)));
        // Only orders with a payment get stamps. That means T02, T03, P02 and P04, which is
        // exactly what the 旧 remark search in pagesAndSearch returns, and the batch test checks
        // that a skipped settled order keeps the 2026-03-25 date and 出纳.
        if (t.paid > 0)
            v.insert("付款日期", "2026-03-25"), v.insert("核销人", "出纳"), v.insert("核销备注", "旧");
        insertRow("委托单", v);
    }
}

// Both windows are driven through the common base, so the data-driven tests run the same steps for
// the driver and partner variants.
std::unique_ptr<TF_cw_orderpay> makeWindow(bool partner)
{
    if (partner)
        return std::make_unique<TF_cw_thfk>();
    return std::make_unique<TF_cw_sjfk>();
}

// Sets March 2026, the branch, the 含下级 box and the flag word; a failing QVERIFY/QCOMPARE here
// returns only from setUp, so the failure is recorded but the calling test keeps running.
void setUp(TF_cw_orderpay *w, const QString &branch = "A", bool sub = true, const QString &word = "")
{
    w->frame->date1->setText("2026-03-01");
    w->frame->date2->setText("2026-03-31");
    QVERIFY(w->Edit4->choose(branch));
    w->Edit4->sub->setChecked(sub);
    w->edit3->setCurrentIndex(w->edit3->findText(word));
    // Confirms the flag combo really holds the requested word, because a missing word would leave
    // the list filtered by another flag.
    QCOMPARE(w->edit3->currentText(), word);
}

// Order numbers in the dataset's current order; the tests compare them to exact ordered lists, so
// sort order matters as much as membership.
QStringList numbers(TF_cw_orderpay *w) { return keys(w->CDS_SQL, "委托单号"); }

// The column name is pasted into the SQL, so only fixed column names may be passed; the order
// number is bound.
QString server(const QString &no, const QString &column)
{
    return db().scalar("select " + column + " from 委托单 where 委托单号=?", {no}).toString();
}

// The window's own local copy of one order, read through its pager; the tests treat an empty map
// as "not in this window".
QVariantMap localRow(TF_cw_orderpay *w, const QString &no) { return w->pager()->localRow(no); }

// paid + balance = amount at the cent on the server row and on the window's
// local row, the amount by the trip type.
QString moneyBreak(TF_cw_orderpay *w, const QString &no)
{
    // The type is read as well, so the owed amount is chosen per row the same way seed() chose it.
    const RowSet rs = db().query("select 发车类型, 运费总额, 应付款, 已付运费, 应付余额 from 委托单 where 委托单号=?", {no});
    // A deleted order counts as no break, so checkMoney still passes after the vanished-order
    // cases.
    if (rs.rows.isEmpty())
        return {};
    // trimmed() allows for a padded type value, since a plain compare would miss the partner case.
    const bool partner = rs.rows[0][0].toString().trimmed() == "同行外包";
    // Column 2 is 应付款 and column 1 is 运费总额; for P02 this gives 200 paid + 450 balance = 650.
    const double owed = rs.rows[0][partner ? 2 : 1].toDouble();
    if (!ledger::sameCent(rs.rows[0][3].toDouble() + rs.rows[0][4].toDouble(), owed))
        return no + ": server";
    const QVariantMap l = localRow(w, no);
    // The local row is checked against the server's owed amount, so a copy showing a stale payment
    // with an updated balance, or the other way round, is caught; orders this window does not hold
    // are skipped.
    if (!l.isEmpty() && !ledger::sameCent(l.value("已付运费").toDouble() + l.value("应付余额").toDouble(), owed))
        return no + ": local";
    return {};
}

void checkMoney(TF_cw_orderpay *w)
{
    // Covers all twelve seeded orders, not only the listed ones; the first mismatch ends the
    // helper, and the message names the order and which side broke.
    for (const Trip &t : kTrips)
        QCOMPARE(moneyBreak(w, t.no), QString());
}

// Ticks (or unticks) these rows through the grid's tick column, as a clerk's click does.
void tick(TF_cw_orderpay *w, const QStringList &nos)
{
    // Grid rows and dataset rows can be in different orders, so each view row is mapped through
    // dataSetRow before its number is read.
    QAbstractItemModel *m = w->MainGrid->view()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const int row = w->MainGrid->dataSetRow(r);
        // Toggles rather than sets, so ticking a row that is already ticked unticks it;
        // printsAndExports uses this to untick P02 after selecting all.
        if (nos.contains(w->CDS_SQL->valueAt(row, "委托单号").toString()))
            QVERIFY(m->setData(m->index(r, 0), m->data(m->index(r, 0), Qt::CheckStateRole).toInt() == Qt::Checked
                                                   ? Qt::Unchecked : Qt::Checked,
                               Qt::CheckStateRole));
    }
}

// Tick state as stored in the local table, not the grid's check column, so it shows whether a
// click was written through.
QStringList tickedLocally(TF_cw_orderpay *w) { return w->pager()->tickedKeys(); }

// The footers sum the window's own rows; the columns no copy fills stay 0.
void footersMatchLocal(TF_cw_orderpay *w)
{
    // The key that tags this window's rows in 窗口; every local sum below is limited to it, so other
    // windows' copies cannot affect the footers.
    const QString key = w->pager()->windowKey();
    for (const GridColumn &c : w->MainGrid->columns()) {
        if (c.summary == GridColumn::Sum) {
            const double sum = local().scalar("select sum(" + c.field + ") from 委托单 where 窗口=?", {key}).toDouble();
            QCOMPARE(w->MainGrid->footerText(c.field), formatSummary(sum, c.summaryFormat));
            // Columns outside the copy set must sum to 0, which shows the footer is computed from
            // local rows and not from server values.
            if (!w->config().copySet.contains(c.field))
                QCOMPARE(sum, 0.0);
        } else if (c.summary == GridColumn::Count) {
            // A count footer must equal the dataset's record count, formatted the same way the
            // grid formats it.
            QCOMPARE(w->MainGrid->footerText(c.field), formatSummary(w->CDS_SQL->recordCount(), c.summaryFormat));
        }
    }
}

} // namespace

// Each test gets a fresh logged-in environment with the twelve seeded orders, an empty local table
// and a cleared message record; cleanup() drops the environment.
class OrderPaymentTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        // Empties the local copy table, so window-key counts and footer sums start from nothing.
        local().exec("delete from 委托单");
        // lastShown() and Msg::shown() then only see messages raised by this test.
        Msg::clearShown();
    }
    void cleanup() { env.reset(); }

    void opensEmpty_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::newRow("driver") << false;
        QTest::newRow("partner") << true;
    }
    // Before any query the grid and every row command are off and the pager reads zero pages; the
    // menus, search fields and pick-list registration differ between the two windows.
    void opensEmpty()
    {
        QFETCH(bool, partner);
        auto w = makeWindow(partner);
        QCOMPARE(w->windowTitle(), partner ? QString("同行付款") : QString("司机付款"));
        // The branch picker starts on the logged-in user's branch, and the flag filter on 未核销.
        QCOMPARE(w->Edit4->branchCode(), FrmQdck->Filiale1ID);
        QCOMPARE(w->edit3->currentText(), QString("未核销"));
        QCOMPARE(w->editb->caption(), QString("承运人名称"));
        QVERIFY(!w->MainGrid->isEnabled());
        for (const char *c : {"bbDanju", "bbAdd", "bbSelect", "bbDel", "bbshuaxin", "bbPrint"})
            QVERIFY2(!w->frame->isCommandEnabled(c), c);
        QCOMPARE(w->pager()->bar()->label->text(), QString("共 0 页  总计 0 项"));
        QCOMPARE(w->pager()->bar()->pageSize->value(), 50);
        QStringList items;
        for (QAction *a : w->frame->command("bbchax")->menu()->actions())
            items << a->text();
        QCOMPARE(items, (partner ? QStringList{"快捷查询(&Q)", "列出同行付款", "所有未核销单据"}
                                 : QStringList{"快捷查询(&Q)", "司机发车付款", "短途送货付款", "所有未核销单据"}));
        items.clear();
        for (QAction *a : w->frame->command("bbAdd")->menu()->actions())
            if (!a->isSeparator())
                items << a->text();
        QCOMPARE(items, (QStringList{"确认核销(单票)", "取消核销(单票)", "确认核销(批量)", "取消核销(批量)"}));
        items.clear();
        for (int i = 0; i < w->frame->findPanel->editz1->count(); ++i)
            items << w->frame->findPanel->editz1->itemText(i);
        QCOMPARE(items, (partner ? QStringList{"委托单号", "目的地", "核销标志", "核销备注"}
                                 : QStringList{"委托单号", "车牌号码", "目的地", "核销标志", "付款备注"}));
        // The partner window's hidden edits, which the pick lists write.
        auto *thfk = qobject_cast<TF_cw_thfk *>(w.get());
        // Only the partner window registers as the F_cw_thfk pick-list caller; the driver window
        // must find nothing.
        QCOMPARE(PickCallers::find("F_cw_thfk") == w.get(), partner);
        if (thfk) {
            // The partner's edit1 and edit2 stay hidden and are found by object name, which is how
            // a pick list can reach them.
            QVERIFY(!thfk->edit1->isVisibleTo(thfk) && !thfk->edit2->isVisibleTo(thfk));
            QCOMPARE(w->findChild<QLineEdit *>("edit1"), thfk->edit1);
        }
        // The driver window's quick query does nothing; the partner's lists its trips.
        setUp(w.get());
        // The first 查询 menu entry is the quick query; with setUp's filters it lists partner rows
        // in the partner window and nothing in the driver window.
        QAction *quick = w->frame->command("bbchax")->menu()->actions().first();
        quick->trigger();
        QCOMPARE(numbers(w.get()).isEmpty(), !partner);
    }

    // The plate pick list writes the partner window's hidden 车牌号码; the
    // driver window is no caller, and a closed window is left alone.
    void plateIntoThePartnerWindow()
    {
        // One vehicle, then the picker is run once for each caller tag; only the partner window
        // receives the plate.
        addVehicle("1", "陕A1", "自有车辆", "甲", "A");
        auto w = std::make_unique<TF_cw_thfk>();
        auto driver = std::make_unique<TF_cw_sjfk>();
        for (const QString tag : {"F_cw_thfk", "F_cw_sjfk"}) {
            TF_xz_clxz p;
            p.Edita = tag;
            p.frame->run("bbSelect");
        }
        // The plate goes into the hidden edit2; edit1 is left empty.
        QCOMPARE(w->edit2->text(), QString("陕A1"));
        QCOMPARE(w->edit1->text(), QString());
        // The driver window has no edit2 at all, so the F_cw_sjfk pick has nowhere to write.
        QVERIFY(!driver->findChild<QLineEdit *>("edit2"));
        // Destroying the window removes its caller registration.
        w.reset();
        QVERIFY(!PickCallers::find("F_cw_thfk"));
        // A pick aimed at the closed window must simply return; the test passes as long as nothing
        // writes to the freed window.
        TF_xz_clxz p;
        p.Edita = "F_cw_thfk";
        p.frame->run("bbSelect");
    }

    // Each row fixes the window, view, branch, 含下级, flag word, search field and typed value, and
    // lists the expected numbers in order. For example, the first row (branch A only, 未核销) gives
    // T01, T04 (NULL flag), T05 and T06: T07 falls outside March, T02 and T03 belong to branches
    // below A, and P01 is a partner trip.
    void views_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        using V = TF_cw_orderpay::View;
        const int q = int(V::Query);
        QTest::newRow("查询, own branch, NULL flag reads 未核销, no partner trip")
            << false << q << "A" << false << "未核销" << "承运人名称" << "" << QStringList{"T01", "T04", "T05", "T06"};
        QTest::newRow("查询, 含下级, every flag")
            << false << q << "A" << true << "" << "承运人名称" << "" << QStringList{"T01", "T02", "T03", "T04", "T05", "T06"};
        QTest::newRow("查询, partly paid") << false << q << "A" << true << "部分核销" << "承运人名称" << "" << QStringList{"T02"};
        QTest::newRow("查询, settled") << false << q << "A" << true << "已核销" << "承运人名称" << "" << QStringList{"T03"};
        QTest::newRow("查询, a branch below with its own") << false << q << "AB" << true << "" << "承运人名称" << ""
                                                         << QStringList{"T02", "T03"};
        QTest::newRow("查询, a branch below alone") << false << q << "AB" << false << "" << "承运人名称" << ""
                                                  << QStringList{"T02"};
        QTest::newRow("查询, typed % _ \\ and quote are literal")
            << false << q << "A" << true << "" << "承运人名称" << "O'Brien%_\\" << QStringList{"T05"};
        QTest::newRow("查询, field 发车类型") << false << q << "A" << true << "" << "发车类型" << "短途" << QStringList{"T02"};
        // If the typed value reached the SQL as text, this would delete rows; the row count check
        // at the end of views() proves the table still holds all twelve.
        QTest::newRow("查询, hostile statement")
            << false << q << "A" << true << "" << "车牌号码" << "x'; delete from 委托单; --" << QStringList{};
        QTest::newRow("查询 asks for a partner trip: none")
            << false << q << "A" << true << "" << "发车类型" << "同行" << QStringList{};
        QTest::newRow("司机发车付款") << false << int(V::DriverTrips) << "A" << true << "" << "承运人名称" << ""
                                  << QStringList{"T01", "T03", "T04", "T05", "T06"};
        QTest::newRow("司机发车付款, name") << false << int(V::DriverTrips) << "A" << true << "" << "承运人名称" << "张"
                                        << QStringList{"T01", "T03"};
        QTest::newRow("短途送货付款") << false << int(V::ShortHaul) << "A" << true << "" << "承运人名称" << ""
                                  << QStringList{"T02"};
        // Every date, no flag or field test, neither "部分核销" nor partner trips.
        QTest::newRow("所有未核销单据, driver") << false << int(V::AllUnsettled) << "A" << true << "已核销" << "承运人名称"
                                          << "李" << QStringList{"T01", "T04", "T05", "T06", "T07"};
        QTest::newRow("所有未核销单据, driver, a branch below") << false << int(V::AllUnsettled) << "AB" << true << ""
                                                         << "承运人名称" << "" << QStringList{};
        QTest::newRow("列出同行付款") << true << int(V::PartnerTrips) << "A" << true << "" << "承运人名称" << ""
                                  << QStringList{"P01", "P02", "P04"};
        QTest::newRow("列出同行付款, 未核销") << true << int(V::PartnerTrips) << "A" << true << "未核销" << "承运人名称"
                                        << "" << QStringList{"P01"};
        // Without 含下级 and over March only: P01 and P04 from branch A; P02 is in AB and P03 is
        // dated 2025.
        QTest::newRow("partner 查询 lists the partner trips") << true << q << "A" << false << "" << "承运人名称" << ""
                                                        << QStringList{"P01", "P04"};
        QTest::newRow("列出同行付款, name") << true << int(V::PartnerTrips) << "A" << true << "" << "承运人名称" << "顺达"
                                      << QStringList{"P01"};
        // Every date but only 未核销: P03 from 2025 is in, P02 (部分核销) is out.
        QTest::newRow("所有未核销单据, partner") << true << int(V::AllUnsettled) << "A" << true << "" << "承运人名称" << ""
                                           << QStringList{"P01", "P03"};
    }
    void views()
    {
        QFETCH(bool, partner);
        QFETCH(int, view);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, word);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        auto w = makeWindow(partner);
        setUp(w.get(), branch, sub, word);
        QVERIFY(w->editb->choose(field));
        w->editc->setText(value);
        // view() reports whether any row came back, and that result drives the grid and command
        // enabling checked next.
        const bool rows = w->view(TF_cw_orderpay::View(view));
        QCOMPARE(numbers(w.get()), expected);
        QCOMPARE(rows, !expected.isEmpty());
        QCOMPARE(w->MainGrid->isEnabled(), rows);
        for (const char *c : {"bbDanju", "bbAdd", "bbSelect", "bbDel", "bbshuaxin", "bbPrint"})
            QCOMPARE(w->frame->isCommandEnabled(c), rows);
        if (rows) {
            QVERIFY(Msg::shown().isEmpty());
            // With the default page size of 50, any expected list fits on one page.
            QCOMPARE(w->pager()->labelText(), QString("共 1 页  总计 %1 项").arg(expected.size()));
            // Copied typed, ticks clear.
            const QVariantMap l = localRow(w.get(), expected.first());
            QCOMPARE(l.value("运费总额").toDouble(), server(expected.first(), "运费总额").toDouble());
            QCOMPARE(l.value("xz").toInt(), 0);
        } else {
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
            QCOMPARE(w->pager()->labelText(), QString("共 0 页  总计 0 项"));
        }
        footersMatchLocal(w.get());
        // The copied columns sum as on the server.
        if (rows)
            QCOMPARE(w->MainGrid->footerText("应付款"),
                     formatSummary(db().scalar("select sum(应付款) from 委托单 where 委托单号 in ('" + expected.join("','") +
                                               "')")
                                       .toDouble(),
                                   "0.00"));
        // The server table still holds all twelve orders after every view, including the hostile
        // value.
        QCOMPARE(count("select count(*) from 委托单"), int(sizeof(kTrips) / sizeof(kTrips[0])));
    }

    void pagesAndSearch()
    {
        auto w = makeWindow(false);
        setUp(w.get());
        // Six matching orders at four per page give 2 pages, with T01 to T04 on the first.
        w->pager()->bar()->pageSize->setValue(4);
        QVERIFY(w->view(TF_cw_orderpay::View::Query));
        QCOMPARE(w->pager()->labelText(), QString("共 2 页  总计 6 项"));
        QCOMPARE(numbers(w.get()).size(), 4);
        // Two rows ticked through the grid: written at once, the page shown.
        tick(w.get(), {"T02", "T04"});
        QCOMPARE(tickedLocally(w.get()), (QStringList{"T02", "T04"}));
        QCOMPARE(w->CDS_SQL->valueAt(1, "xz").toInt(), 1);
        w->resize(1200, 420);
        grab(w.get(), "sjfk_page");
        // Page two holds T05 and T06, and neither is ticked.
        QVERIFY(w->pager()->nextPage());
        QCOMPARE(numbers(w.get()).size(), 2);
        QCOMPARE(tickedLocally(w.get()), QStringList{});
        // The search: every match over every date, newest first, the page
        // state as the query left it.
        FindPanel *p = w->frame->findPanel;
        QVERIFY(p->field->choose("委托单号"));
        p->editz2->setText("T0");
        QVERIFY(p->scope->choose("A"));
        p->scope->sub->setChecked(true);
        p->Buttonz5->click();
        // Newest first over every date, branch A with its branches below: T03 (03-15), T02, T06,
        // T05, T04, T01, and T07 from 2025; T08 is in branch B. The label and current page stay as
        // the query left them.
        QCOMPARE(numbers(w.get()), (QStringList{"T03", "T02", "T06", "T05", "T04", "T01", "T07"}));
        QCOMPARE(w->pager()->labelText(), QString("共 2 页  总计 6 项"));
        QCOMPARE(w->pager()->currentPage(), 2);
        // "付款备注" searches the payment remark.
        QVERIFY(p->field->choose("付款备注"));
        p->editz2->setText("旧");
        p->Buttonz5->click();
        // This matches the 核销备注 seeded as 旧, so it returns the four paid orders, partner trips
        // included, newest first.
        QCOMPARE(numbers(w.get()), (QStringList{"P04", "P02", "T03", "T02"}));
        // A page after the search is sorted by number again.
        w->pager()->bar()->first->pressed();
        QVERIFY(w->pager()->firstPage());
        QCOMPARE(numbers(w.get()), (QStringList{"T01", "T02", "T03", "T04"}));
    }

    // amount is the owed total the dialog shows, not the remaining balance: T02 shows 300 although
    // it has 200 left.
    void payOneThroughTheDialog_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("no");
        QTest::addColumn<double>("amount");      // what the dialog shows as owed
        QTest::addColumn<double>("pay");
        QTest::addColumn<QString>("flag");
        // Paying 200 of T01's 500 leaves 300, so the flag becomes 部分核销; paying 200 on T02 brings
        // 100 + 200 up to 300, so it becomes 已核销.
        QTest::newRow("driver, part") << false << "T01" << 500.0 << 200.0 << "部分核销";
        QTest::newRow("driver, the rest of a part") << false << "T02" << 300.0 << 200.0 << "已核销";
        QTest::newRow("partner pays 应付款, not 运费总额") << true << "P01" << 880.0 << 880.0 << "已核销";
    }
    void payOneThroughTheDialog()
    {
        QFETCH(bool, partner);
        QFETCH(QString, no);
        QFETCH(double, amount);
        QFETCH(double, pay);
        QFETCH(QString, flag);
        auto w = makeWindow(partner);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(partner ? TF_cw_orderpay::View::PartnerTrips : TF_cw_orderpay::View::Query));
        QVERIFY(w->CDS_SQL->locate("委托单号", no));
        const double paidBefore = server(no, "已付运费").toDouble();
        // drive() triggers the action, hands each TF_cw_fkcz dialog that opens to the handler, and
        // returns how many opened.
        const int seen = drive<TF_cw_fkcz>([&] { w->dxBarButton1->trigger(); }, [&](TF_cw_fkcz *d) {
            // Edita carries the caller's tag, which tells the dialog which window to report back
            // to.
            EXPECT_EQ(d->Edita->text(), partner ? QString("F_cw_thfk") : QString("F_cw_sjfk"));
            EXPECT_EQ(d->Label1->text(), partner ? QString("同行付款") : QString("付司机款"));
            EXPECT(ledger::sameCent(d->edit1->value(), amount));
            d->edit4->setValue(pay);
            d->edit5->setText("三月运费");
            d->button1Click();
        });
        QCOMPARE(seen, 1);
        QCOMPARE(server(no, "核销标志"), flag);
        QCOMPARE(server(no, "已付运费").toDouble(), paidBefore + pay);
        // The local row is the committed server row, and the grid shows it.
        const QVariantMap l = localRow(w.get(), no);
        QCOMPARE(l.value("核销标志").toString(), flag);
        QCOMPARE(l.value("已付运费").toDouble(), paidBefore + pay);
        QCOMPARE(l.value("应付余额").toDouble(), server(no, "应付余额").toDouble());
        QCOMPARE(l.value("核销人").toString(), FrmQdck->User_Name);
        QCOMPARE(l.value("核销备注").toString(), QString("三月运费"));
        QVERIFY(w->CDS_SQL->locate("委托单号", no));
        QCOMPARE(w->CDS_SQL->trimmed("核销标志"), flag);
        checkMoney(w.get());
    }

    void payOneRefusedWithoutTheRight()
    {
        auto w = makeWindow(false);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(TF_cw_orderpay::View::Query));
        // With 核销权限 revoked, each of the four payment actions must stop at the rights message
        // before any dialog opens; ModalScript counts dialogs and would reject any that did open.
        revokeRight("核销权限");
        for (QAction *a : {w->dxBarButton1, w->dxBarButton2, w->dxBarButton3, w->dxBarButton4}) {
            Msg::clearShown();
            int dialogs = 0;
            {
                ModalScript s([&](QDialog *) { ++dialogs; return int(QDialog::Rejected); });
                a->trigger();
            }
            QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
            QCOMPARE(dialogs, 0);
        }
        // T02 keeps the 100 it was seeded with.
        QCOMPARE(server("T02", "已付运费").toDouble(), 100.0);
    }

    void reverseOne_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("no");
        // The balance after reversal, which is the full owed amount: 650 (应付款) for P02, not its
        // 700 运费总额.
        QTest::addColumn<double>("owed");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("logRemark");
        QTest::newRow("driver") << false << "T02" << 300.0 << "司机付款反核销成功！" << "反核销司机付款";
        QTest::newRow("partner, balance back to 应付款") << true << "P02" << 650.0 << "同行付款反核销成功！"
                                                   << "反核销同行付款";
    }
    void reverseOne()
    {
        QFETCH(bool, partner);
        QFETCH(QString, no);
        QFETCH(double, owed);
        QFETCH(QString, done);
        QFETCH(QString, logRemark);
        auto w = makeWindow(partner);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(partner ? TF_cw_orderpay::View::PartnerTrips : TF_cw_orderpay::View::Query));
        QVERIFY(w->CDS_SQL->locate("委托单号", no));
        clearLog();
        const double paid = server(no, "已付运费").toDouble();
        // No: nothing.
        Msg::scriptAnswers({false});
        // Answering No leaves the server untouched; the question names the order and the paid
        // amount.
        QVERIFY(!w->reverseClick());
        QCOMPARE(Msg::shown().last().text, ReversalQuestion(no, "取消核销后委托单的已付金额", paid));
        QCOMPARE(server(no, "已付运费").toDouble(), paid);
        Msg::scriptAnswers({true});
        QVERIFY(w->reverseClick());
        QVERIFY(lastShown(done, "提示信息"));
        // A single-element loop, used only to scope the checks on the refreshed local row.
        for (const QVariantMap &row : {localRow(w.get(), no)}) {
            QCOMPARE(row.value("核销标志").toString(), QString("未核销"));
            QCOMPARE(row.value("已付运费").toDouble(), 0.0);
            QCOMPARE(row.value("应付余额").toDouble(), owed);
            QCOMPARE(row.value("付款日期").toString(), QString());
            QCOMPARE(row.value("核销人").toString(), QString());
        }
        QCOMPARE(server(no, "核销标志"), QString("未核销"));
        QCOMPARE(server(no, "应付余额").toDouble(), owed);
        QCOMPARE(server(no, "核销备注"), QString());
        // One log row per reversal, formatted as number|remark|核销|window title.
        QCOMPARE(logRows(), QStringList{no + "|" + logRemark + "|核销|" + w->windowTitle()});
        checkMoney(w.get());
        // The partner print binds that one order now.
        if (partner)
            QCOMPARE(w->printRows().rows.size(), 1);
        // The local row reads "未核销" now: refused, whatever the server says.
        ledger::settle(db(), partner ? Ledger::PartnerFreight : Ledger::DriverFreight,
                       {no, 10, 0, 0, "2026-03-26", "", "别人"}, {no, "x", "核销", "别处"});
        Msg::clearShown();
        QVERIFY(!w->reverseClick());
        QVERIFY(lastShown(partner ? "该委托单还没有进行核销处理，不能被反核销！" : "该委托单还没有进行核销，不能被反核销！",
                          "物流管理系统"));
        QCOMPARE(server(no, "已付运费").toDouble(), 10.0);
    }

    // The rest of the order is paid at another workstation while the
    // question, naming the amount shown, is on screen (its transaction still
    // open at Yes): the reversal is refused and the payment stands; the
    // row shows it, and reversing what is shown then goes through.
    void reverseOneRefusedWhenPaidWhileAsked_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("no");
        QTest::addColumn<double>("rest");
        QTest::newRow("driver") << false << "T02" << 200.0;
        QTest::newRow("partner") << true << "P02" << 450.0;
    }
    void reverseOneRefusedWhenPaidWhileAsked()
    {
        QFETCH(bool, partner);
        QFETCH(QString, no);
        QFETCH(double, rest);
        const Ledger l = partner ? Ledger::PartnerFreight : Ledger::DriverFreight;
        auto w = makeWindow(partner);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(partner ? TF_cw_orderpay::View::PartnerTrips : TF_cw_orderpay::View::Query));
        QVERIFY(w->CDS_SQL->locate("委托单号", no));
        const double shownPaid = w->CDS_SQL->number("已付运费");
        clearLog();
        std::unique_ptr<OtherWorkstation> other;
        QStringList asked;
        // The box runner sees every message box. On the first (the question) it starts the other
        // workstation's payment and then clicks Yes; later boxes are only recorded.
        Msg::setBoxRunner([&](QMessageBox *b) {
            asked << b->text();
            if (asked.size() == 1) {
                // The other workstation throws if its payment did not go through, so finish()
                // reports a failure.
                other = std::make_unique<OtherWorkstation>(*env, [&](DbConnection &c) {
                    if (!ledger::settle(c, l, {no, rest, 0, 0, "2026-03-26", "别处付清", "别人"}, {no, "x", "核销", "别处"})
                             .done())
                        throw DbError("not paid");
                });
                b->button(QMessageBox::Yes)->click();
            }
        });
        const bool done = w->reverseClick();
        Msg::setBoxRunner({});
        // finish() waits for the other workstation, so its payment has committed before the server
        // is read.
        QVERIFY(other && other->finish());
        QVERIFY(!done);
        QCOMPARE(asked, (QStringList{ReversalQuestion(no, "取消核销后委托单的已付金额", shownPaid),
                                     "该记录已被其他用户修改，请刷新后再操作！"}));
        // For T02, 100 shown + 200 paid elsewhere = 300 with balance 0, so the flag is 已核销 and the
        // reversal left nothing behind.
        QCOMPARE(server(no, "已付运费").toDouble(), shownPaid + rest);
        QCOMPARE(server(no, "应付余额").toDouble(), 0.0);
        QCOMPARE(server(no, "核销标志"), QString("已核销"));
        // The payment's log row only.
        QCOMPARE(logRows(), QStringList{no + "|x|核销|别处"});
        // The refused reversal refreshes the local row to the server's payment, so reversing what
        // is now shown succeeds.
        QCOMPARE(localRow(w.get(), no).value("已付运费").toDouble(), shownPaid + rest);
        checkMoney(w.get());
        QVERIFY(w->CDS_SQL->locate("委托单号", no));
        Msg::scriptAnswers({true});
        QVERIFY(w->reverseClick());
        QCOMPARE(server(no, "已付运费").toDouble(), 0.0);
    }

    // The batch reversal with an order paid further at another workstation
    // after the page was read: nothing is reversed, the copy shows the payment.
    void batchReverseRefusedWhenOneChanged()
    {
        auto w = makeWindow(false);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(TF_cw_orderpay::View::Query));
        tick(w.get(), {"T02", "T03"});
        // A second connection pays 50 more on T02 after the page was read: 100 + 50 = 150.
        auto other = secondConnection(*env);
        QVERIFY(ledger::settle(*other, Ledger::DriverFreight, {"T02", 50, 0, 0, "2026-03-26", "", "别人"},
                               {"T02", "x", "核销", "别处"})
                    .done());
        clearLog();
        Msg::scriptAnswers({true});
        // The whole batch is refused, so T03, which was unchanged, also stays settled, and no log
        // row is written.
        QVERIFY(!w->batchReverseClick());
        QVERIFY(lastShown("该记录已被其他用户修改，请刷新后再操作！", "物流管理系统"));
        QCOMPARE(server("T02", "已付运费").toDouble(), 150.0);
        QCOMPARE(server("T03", "核销标志"), QString("已核销"));
        QCOMPARE(logRows(), QStringList());
        QCOMPARE(localRow(w.get(), "T02").value("已付运费").toDouble(), 150.0);
        checkMoney(w.get());
    }

    void reverseOneOfAVanishedOrder()
    {
        auto w = makeWindow(false);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(TF_cw_orderpay::View::Query));
        QVERIFY(w->CDS_SQL->locate("委托单号", "T02"));
        // The order is removed on the server only; the window still holds its copy when the
        // reversal is asked for.
        db().exec("delete from 委托单 where 委托单号='T02'");
        Msg::scriptAnswers({true});
        QVERIFY(!w->reverseClick());
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "物流管理系统"));
        // Gone from the server, gone from the list.
        QVERIFY(localRow(w.get(), "T02").isEmpty());
        QVERIFY(!numbers(w.get()).contains("T02"));
    }

    void batchPay_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::newRow("driver") << false;
        QTest::newRow("partner") << true;
    }
    void batchPay()
    {
        QFETCH(bool, partner);
        auto w = makeWindow(partner);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(partner ? TF_cw_orderpay::View::PartnerTrips : TF_cw_orderpay::View::Query));
        const QStringList all = numbers(w.get());
        // Nothing ticked yet.
        Msg::scriptAnswers({true});
        // With no row ticked, the batch stops at the tick message.
        QVERIFY(!w->batchPayClick());
        QVERIFY(lastShown("你没有选择委托单，请在托运单前√打即可！", "提示信息"));
        tick(w.get(), all);
        QCOMPARE(tickedLocally(w.get()), all);
        // After the copy: one paid in part elsewhere, one deleted.
        const QString partly = partner ? "P01" : "T01";
        const QString gone = partner ? "P02" : "T06";
        const QString settled = partner ? "P04" : "T03";
        auto other = secondConnection(*env);
        ledger::settle(*other, partner ? Ledger::PartnerFreight : Ledger::DriverFreight,
                       {partly, 100, 0, 0, "2026-03-26", "", "别人"}, {partly, "x", "核销", "别处"});
        other->exec("delete from 委托单 where 委托单号=?", {gone});
        clearLog();
        // No: nothing.
        Msg::scriptAnswers({false});
        // No leaves everything as it was; the question box carries no icon.
        QVERIFY(!w->batchPayClick());
        QCOMPARE(Msg::shown().last().text, QString("确定要进行付款批量核销吗?！"));
        QVERIFY(Msg::shown().last().icon == Msg::Icon::None);
        QCOMPARE(server(partly, "已付运费").toDouble(), 100.0);
        Msg::scriptAnswers({true});
        // The success message appends the number of each order that vanished, and that order
        // leaves the list and the local table.
        QVERIFY(w->batchPayClick());
        QVERIFY(lastShown(QString(partner ? "同行付款批量核销成功！" : "司机付款批量核销成功！") +
                              "\n以下单据已不存在，未处理：" + gone,
                          "提示信息"));
        QCOMPARE(numbers(w.get()).contains(gone), false);
        QVERIFY(localRow(w.get(), gone).isEmpty());
        // The batch writes one log row with an empty order number, not one row per order.
        QCOMPARE(logRows(), QStringList{QString("|") + (partner ? "批量核销同行付款" : "批量核销司机付款") + "|核销|" +
                                        w->windowTitle()});
        // Batch stamps use the server's date, so they are compared with ServerClock::today().
        const QString today = ServerClock::today();
        for (const QString &no : all) {
            if (no == gone)
                continue;
            QCOMPARE(server(no, "核销标志"), QString("已核销"));
            QCOMPARE(server(no, "应付余额").toDouble(), 0.0);
            QCOMPARE(localRow(w.get(), no).value("核销标志").toString(), QString("已核销"));
            QCOMPARE(localRow(w.get(), no).value("应付余额").toDouble(), 0.0);
            // The already-settled order is skipped, so its seed stamps stay.
            if (no == settled) {
                // Skipped: its stamps stay.
                QCOMPARE(server(no, "付款日期"), QString("2026-03-25"));
                QCOMPARE(server(no, "核销人"), QString("出纳"));
            } else {
                QCOMPARE(server(no, "付款日期"), today);
                QCOMPARE(server(no, "核销人"), FrmQdck->User_Name);
                QCOMPARE(server(no, "核销备注"), partner ? QString("中转运费批量核销") : QString("司机运费批量核销"));
                QCOMPARE(localRow(w.get(), no).value("付款日期").toString(), today);
            }
        }
        // The part paid elsewhere is paid up to the order's own amount: the
        // partner's 应付款, not its 运费总额.
        QCOMPARE(server(partly, "已付运费").toDouble(), partner ? 880.0 : 500.0);
        QCOMPARE(localRow(w.get(), partly).value("已付运费").toDouble(), partner ? 880.0 : 500.0);
        checkMoney(w.get());

        // The batch reversal: every ticked order back to the start.
        clearLog();
        Msg::scriptAnswers({true});
        // The batch reversal answers Yes; the question is the second-to-last message, and the last
        // is the success box.
        QVERIFY(w->batchReverseClick());
        QCOMPARE(Msg::shown().at(Msg::shown().size() - 2).text,
                 partner ? QString("确定要进行同行付款批量反核销吗？！") : QString("确定要进行司机付款批量反核销吗？！"));
        // The one gone left the list with the payment batch.
        QVERIFY(lastShown(partner ? "中转付款批量反核销成功！" : "司机付款批量反核销成功！", "提示信息"));
        QCOMPARE(logRows(), QStringList{QString("|") + (partner ? "批量反核销同行付款" : "批量反核销司机付款") + "|核销|" +
                                        w->windowTitle()});
        // Every ticked order comes back to 未核销 with nothing paid, the skipped settled one
        // included.
        for (const QString &no : all) {
            if (no == gone)
                continue;
            QCOMPARE(server(no, "核销标志"), QString("未核销"));
            QCOMPARE(server(no, "已付运费").toDouble(), 0.0);
            // The batch's trail on the server row, and the copy shows it.
            QCOMPARE(server(no, "付款日期"), today);
            QCOMPARE(server(no, "核销人"), FrmQdck->User_Name);
            QCOMPARE(server(no, "核销备注"), partner ? QString("中转运费批量反核销") : QString("司机运费批量反核销"));
            QCOMPARE(localRow(w.get(), no).value("核销标志").toString(), QString("未核销"));
            QCOMPARE(localRow(w.get(), no).value("已付运费").toDouble(), 0.0);
            QCOMPARE(localRow(w.get(), no).value("付款日期").toString() + "|" +
                         localRow(w.get(), no).value("核销人").toString() + "|" +
                         localRow(w.get(), no).value("核销备注").toString(),
                     server(no, "付款日期") + "|" + server(no, "核销人") + "|" + server(no, "核销备注"));
        }
        checkMoney(w.get());
        // The ticks stay where they were, but for the one gone.
        QStringList left = all;
        left.removeAll(gone);
        // Ticks survive both batches; only the vanished order's tick is gone, along with its row.
        QCOMPARE(tickedLocally(w.get()), left);
    }

    // An order paid in full on another workstation after the page was
    // copied: the batch skips it, and its row shows the server's payment,
    // not the flag and balance of the copy.
    void batchShowsAnOrderSettledElsewhere_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<double>("owed");
        // T01 is settled elsewhere and T04 (NULL flag) is left for the batch; on the partner side
        // P01 is settled elsewhere and P02, partly paid, is left for the batch.
        QTest::newRow("driver") << false << "T01" << "T04" << 500.0;
        QTest::newRow("partner") << true << "P01" << "P02" << 880.0;
    }
    void batchShowsAnOrderSettledElsewhere()
    {
        QFETCH(bool, partner);
        QFETCH(QString, elsewhere);
        QFETCH(QString, mine);
        QFETCH(double, owed);
        auto w = makeWindow(partner);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(partner ? TF_cw_orderpay::View::PartnerTrips : TF_cw_orderpay::View::Query));
        tick(w.get(), {elsewhere, mine});
        QCOMPARE(localRow(w.get(), elsewhere).value("核销标志").toString(), QString("未核销"));
        auto other = secondConnection(*env);
        // The whole owed amount is paid elsewhere after the page was copied, so the batch finds
        // nothing left to pay on that order.
        QVERIFY(ledger::settle(*other, partner ? Ledger::PartnerFreight : Ledger::DriverFreight,
                               {elsewhere, owed, 0, 0, "2026-03-26", "别处付清", "别人"}, {elsewhere, "x", "核销", "别处"})
                    .done());
        Msg::scriptAnswers({true});
        QVERIFY(w->batchPayClick());
        QVERIFY(lastShown(partner ? "同行付款批量核销成功！" : "司机付款批量核销成功！", "提示信息"));
        // The batch did not restamp it; it keeps the other user's stamps.
        QCOMPARE(server(elsewhere, "核销人"), QString("别人"));
        // The local row takes the server's payment fields, not the batch's values or the stale
        // copy.
        const QVariantMap row = localRow(w.get(), elsewhere);
        QCOMPARE(row.value("核销标志").toString(), QString("已核销"));
        QCOMPARE(row.value("已付运费").toDouble(), owed);
        QCOMPARE(row.value("应付余额").toDouble(), 0.0);
        QCOMPARE(row.value("付款日期").toString(), QString("2026-03-26"));
        QCOMPARE(row.value("核销人").toString(), QString("别人"));
        QCOMPARE(row.value("核销备注").toString(), QString("别处付清"));
        // The grid shows it so, and the tick stays.
        QVERIFY(w->CDS_SQL->locate("委托单号", elsewhere));
        QCOMPARE(w->CDS_SQL->trimmed("核销标志"), QString("已核销"));
        QCOMPARE(w->CDS_SQL->number("应付余额"), 0.0);
        // Both ticks remain, and the footers still match the local rows after the refresh.
        QCOMPARE(tickedLocally(w.get()), (QStringList{elsewhere, mine}));
        // The one the batch paid carries the batch's stamps.
        QCOMPARE(localRow(w.get(), mine).value("核销标志").toString(), QString("已核销"));
        QCOMPARE(localRow(w.get(), mine).value("付款日期").toString(), ServerClock::today());
        checkMoney(w.get());
        footersMatchLocal(w.get());
    }

    void batchFailureLeavesBothSides()
    {
        auto w = makeWindow(false);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(TF_cw_orderpay::View::Query));
        // bbSelect ticks every listed row: the six driver orders of branch A and below.
        w->frame->run("bbSelect");
        QCOMPARE(tickedLocally(w.get()).size(), 6);
        // Full snapshots of both tables, compared row for row after the failure.
        const RowSet before = db().query("select * from 委托单 order by ID");
        const RowSet localBefore = local().query("select * from 委托单 order by ID");
        // The log row, written after every UPDATE, fails.
        InjectFailure(db(), "操作日志", "INSERT");
        Msg::scriptAnswers({true});
        bool thrown = false;
        try {
            // The DbError escapes batchPayClick; neither table changes and no success message
            // appears.
            w->batchPayClick();
        } catch (const DbError &) {
            thrown = true;
        }
        RemoveFailure(db(), "操作日志");
        QVERIFY(thrown);
        QVERIFY(db().query("select * from 委托单 order by ID").rows == before.rows);
        QVERIFY(local().query("select * from 委托单 order by ID").rows == localBefore.rows);
        QVERIFY(!lastShown("司机付款批量核销成功！", "提示信息"));
    }

    void twoWorkstationsBatchOverlappingOrdersAtOnce()
    {
        // Each pays what the other has not: every order once, two log rows.
        const QStringList a{"T01", "T02", "T04", "T05"};
        const QStringList b{"T04", "T05", "T06", "T01"};
        clearLog();
        ledger::BatchResult ra, rb;
        // Each thread opens its own connection to the shared database; if the open fails, its
        // result stays empty and the paid-list check fails.
        auto runOn = [&](const QString &name, const QStringList &nos, ledger::BatchResult *out) {
            return QThread::create([this, name, nos, out] {
                auto c = std::make_unique<DbConnection>(name);
                QString error;
                if (!openSharedDatabase(*c, env->folder(), env->ini(), false, &error))
                    return;
                for (int attempt = 0; attempt < 500; ++attempt) {
                    try {
                        *out = ledger::settleBatch(*c, Ledger::DriverFreight, nos, "2026-03-30", "批量", name,
                                                   {QString(), "批量核销司机付款", "核销", "司机付款"});
                        return;
                    } catch (const DbError &) {
                        QThread::msleep(2); // SQLite busy: try again
                    }
                }
            });
        };
        // Each QThread is owned by a unique_ptr and waited on before its result is read.
        std::unique_ptr<QThread> ta(runOn("ws_a", a, &ra)), tb(runOn("ws_b", b, &rb));
        ta->start();
        tb->start();
        QVERIFY(ta->wait(30000) && tb->wait(30000));
        QStringList paid;
        for (const auto &r : ra.rows + rb.rows)
            paid << r.number;
        paid.sort();
        // Each of the five orders is paid exactly once, whichever workstation got it first.
        QCOMPARE(paid, (QStringList{"T01", "T02", "T04", "T05", "T06"}));
        // 8 requested − 5 paid = 3 skipped across both results.
        QCOMPARE(ra.skipped.size() + rb.skipped.size(), 3);
        QCOMPARE(count("select count(*) from 操作日志 where 备注='批量核销司机付款'"), 2);
        for (const QString &no : paid) {
            QCOMPARE(server(no, "应付余额").toDouble(), 0.0);
            // Both batches pay the driver amount in full, so T02's 100 grows to 300.
            QCOMPARE(server(no, "已付运费").toDouble(), server(no, "运费总额").toDouble());
        }
    }

    void twoWindowsKeepToTheirOwnRows()
    {
        auto driver = makeWindow(false);
        auto partner = makeWindow(true);
        // A second driver window stands in for another window on the same table.
        auto second = makeWindow(false);
        for (TF_cw_orderpay *w : {driver.get(), partner.get(), second.get()})
            setUp(w, "A", true, "");
        QVERIFY(driver->view(TF_cw_orderpay::View::DriverTrips));
        QVERIFY(partner->view(TF_cw_orderpay::View::PartnerTrips));
        // The third window lists only T02, which no other window holds.
        QVERIFY(second->view(TF_cw_orderpay::View::ShortHaul));
        QCOMPARE(numbers(driver.get()), (QStringList{"T01", "T03", "T04", "T05", "T06"}));
        QCOMPARE(numbers(second.get()), QStringList{"T02"});
        // Ticking everything in the driver and partner windows must not tick the third window's
        // rows.
        driver->frame->run("bbSelect");
        partner->frame->run("bbSelect");
        // A refresh reads only the window's own rows.
        second->frame->run("bbshuaxin");
        QCOMPARE(numbers(second.get()), QStringList{"T02"});
        QCOMPARE(tickedLocally(second.get()), QStringList{});
        Msg::scriptAnswers({true});
        // The driver batch pays only the driver window's ticked rows, so T02 (held by the other
        // window) stays 部分核销 and P01 stays 未核销.
        QVERIFY(driver->batchPayClick());
        QCOMPARE(server("T02", "核销标志"), QString("部分核销"));
        QCOMPARE(server("P01", "核销标志"), QString("未核销"));
        QCOMPARE(localRow(second.get(), "T02").value("核销标志").toString(), QString("部分核销"));
        QCOMPARE(partner->pager()->tickedKeys(), (QStringList{"P01", "P02", "P04"}));
        // The same order in two windows: each its own copy.
        QVERIFY(second->view(TF_cw_orderpay::View::Query));
        QCOMPARE(localRow(second.get(), "T01").value("xz").toInt(), 0);
        QCOMPARE(localRow(driver.get(), "T01").value("xz").toInt(), 1);
        // Closing one leaves the others' rows; the partner window's go too.
        const QString key = driver->pager()->windowKey();
        // Closing a window deletes the local rows under its key and leaves the others' rows alone.
        driver.reset();
        QCOMPARE(local().scalar("select count(*) from 委托单 where 窗口=?", {key}).toInt(), 0);
        QCOMPARE(numbers(partner.get()).size(), 3);
        // Query over A and below gives T01 to T06, six rows, in the third window.
        QCOMPARE(local().scalar("select count(*) from 委托单 where 窗口=?", {second->pager()->windowKey()}).toInt(), 6);
        partner.reset();
        second.reset();
        // With all windows closed, the local table is empty.
        QCOMPARE(local().scalar("select count(*) from 委托单").toInt(), 0);
    }

    void drillDown()
    {
        // The payable analysis' selection: one carrier over the year, its
        // branch clause included; the partner trip of that name stays out.
        db().exec("update 委托单 set 承运人名称='张三' where 委托单号 in ('P01', 'T02')");
        // A% matches A, AB and ABC; the year range leaves T07 (2025) out, so the drill-down
        // returns T01, T02 and T03.
        SqlClause sel{"承运人名称 = ? AND 委托日期 BETWEEN ? AND ? AND 网点编号 LIKE ?",
                      {"张三", "2026-01-01", "2026-12-31", "A%"}};
        // The driver window is a global: the drill-down creates it and returns how many rows it
        // added.
        QVERIFY(!F_cw_sjfk);
        QCOMPARE(DrillIntoDriverPayments(sel), 3);
        QVERIFY(F_cw_sjfk);
        TF_cw_orderpay *w = F_cw_sjfk;
        QCOMPARE(numbers(w), (QStringList{"T01", "T02", "T03"}));
        QVERIFY(w->MainGrid->isEnabled());
        for (const char *c : {"bbDanju", "bbAdd", "bbSelect", "bbDel", "bbshuaxin", "bbPrint"})
            QVERIFY2(w->frame->isCommandEnabled(c), c);
        // A page shown, then the drill-down again over overlapping rows: no
        // duplicate, the page state kept.
        setUp(w, "A", false, "");
        w->pager()->bar()->pageSize->setValue(2);
        QVERIFY(w->view(TF_cw_orderpay::View::DriverTrips));
        QCOMPARE(numbers(w), (QStringList{"T01", "T04"}));
        // T01 is already held, so only T02 and T03 are added; a second drill-down adds none.
        QCOMPARE(DrillIntoDriverPayments(sel), 2);
        QCOMPARE(DrillIntoDriverPayments(sel), 0);
        // The drilled rows join the page shown, while the label and current page stay as the query
        // left them.
        QCOMPARE(numbers(w), (QStringList{"T01", "T02", "T03", "T04"}));
        QCOMPARE(w->pager()->labelText(), QString("共 2 页  总计 4 项"));
        QCOMPARE(w->pager()->currentPage(), 1);
        // The drilled rows are settled like any other.
        QVERIFY(w->CDS_SQL->locate("委托单号", "T02"));
        Msg::scriptAnswers({true});
        // A drilled row is reversed through the same path as a queried one.
        QVERIFY(w->reverseClick());
        QCOMPARE(server("T02", "已付运费").toDouble(), 0.0);
        w->close();
        // The close is completed by the deferred delete, after which the global pointer is cleared
        // and the window's local rows are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!F_cw_sjfk);
        QCOMPARE(local().scalar("select count(*) from 委托单").toInt(), 0);
    }

    void printsAndExports_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::newRow("driver") << false;
        QTest::newRow("partner") << true;
    }
    void printsAndExports()
    {
        QFETCH(bool, partner);
        auto w = makeWindow(partner);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->view(partner ? TF_cw_orderpay::View::PartnerTrips : TF_cw_orderpay::View::Query));
        // Every row is ticked; the partner window then unticks P02 again before taking its
        // screenshot.
        w->frame->run("bbSelect");
        if (partner) {
            tick(w.get(), {"P02"});   // unticked again
            w->resize(1200, 420);
            grab(w.get(), "thfk_page");
        }
        clearLog();
        // printed() runs the print and returns the PDF's text, so the checks below look for
        // titles, numbers and sums in that text.
        const QString text = printed(*env, [&] { w->frame->run("bbPrint"); }, partner ? "thfk" : "sjfk");
        QVERIFY2(text.contains(partner ? "同行付款表" : "司机付款表"), qPrintable(text));
        for (const QString &no : numbers(w.get()))
            QVERIFY2(text.contains(no), qPrintable(no));
        // The sums: the driver's 运费总额 of its six, the partner's 应付款 of three.
        const QString sum = partner ? "2010.00" : "1320.50";
        // Also accepts a thousands separator after the first digit; this works because both sums
        // have four integer digits.
        QVERIFY2(text.contains(sum) || text.contains(QString(sum).insert(1, ',')), qPrintable(text));
        // The export: the grid's captions and rows.
        clearLog();
        // The sheet holds a caption row plus one row per listed order, with window-specific
        // columns.
        const QList<QStringList> sheet = exported(*env, w->frame, partner ? "thfk.xlsx" : "sjfk.xlsx");
        QVERIFY(!sheet.isEmpty());
        QVERIFY(sheet.first().contains("委托单号"));
        QVERIFY(sheet.first().contains(partner ? "总提付款" : "报销金额"));
        QCOMPARE(sheet.size(), numbers(w.get()).size() + 1);
        // Exporting writes one log row, with an empty order number and the 导出 action.
        QCOMPARE(logRows(), QStringList{QString("|") + (partner ? "导出同行付款明细" : "导出司机付款明细") + "|导出|" +
                                        w->windowTitle()});
    }
};

HENGTU_DB_TEST_MAIN(OrderPaymentTest)
#include "dbt_orderpay.moc"
