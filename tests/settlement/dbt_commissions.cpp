// The commission windows and their calculators: the query clauses as one
// table (value box on the salesman and on the waybill number, an empty box,
// a NULL collection-point flag), the row rule, a waybill listed in both
// windows with each touching its own group, the five methods as one table,
// no scheme, an empty working set, typed amounts, "确定" over rows paid,
// settled or deleted since the copy, "调整", the closing question, the scheme
// editor with and without its right, single payment and reversal, batches
// from the server amounts, the collection point's own right, the money
// invariant over a sequence, two workstations batch-settling at once, print
// and export, and P_update_业务提成.
#include "journal/journaltest.h"
#include "settlelisttest.h"
#include "settlefixture.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/U_cw_jstc.h"
#include "settlement/U_cw_ywtc.h"
#include "system/U_sz_srtc.h"
#include "platform/db/storedproc.h"
#include "platform/heldwrite.h"
#include "platform/ui/amountedit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QThread>

using namespace journaltest;
using ledger::Ledger;

namespace {

// Every Chinese literal in this file goes through this: field names, flags, scheme names and the
// seeded values.
QString u8(const char *s) { return QString::fromUtf8(s); }

// One seeded waybill. Neither group's balance is stored here; seed derives each balance as amount
// minus paid.
struct Bill {
    const char *no;
    const char *date;
    const char *branch;
    // An empty string, as on Y06, is stored as is. It keeps Y06 out of every salesman listing in
    // queries_data.
    const char *salesman;   // nullptr: none
    // Y01's NULL and Y07's empty string both keep those waybills out of the point listings, which
    // show only Y02, Y03 and Y06 for May.
    const char *point;      // nullptr: NULL
    // The figures the scheme methods work on: pieces for the per-piece rate, and total, income and
    // profit for the three percentage methods.
    double pieces, total, income, profit;
    double commission, paid; // salesman
    const char *flag;
    // The point group. In the window's copy it appears under the salesman's column names, as
    // local() reads it.
    double pointCommission, pointPaid;
    // A NULL flag is what the point window reads as 未核销 with zero amounts, as Y02 shows in
    // bothWindowsEachTheirOwn.
    const char *pointFlag;   // nullptr: NULL
};
// May 2026; branches A (the user's), AB below, B beside.
const Bill kBills[] = {
    {"Y01", "2026-05-01", "A", "张三", nullptr, 7, 100, 80, 30, 0, 0, "未核销", 0, 0, nullptr},
    {"Y02", "2026-05-10", "A", "张三丰", "东站", 7, 200, 150, 60, 20, 0, "未核销", 0, 0, nullptr},
    {"Y03", "2026-05-20", "AB", "李四", "西站", 3, 300, 250, 90, 30, 30, "已核销", 15, 5, "部分核销"},
    {"Y04", "2026-05-21", "B", "王五", "东站", 1, 50, 40, 10, 0, 0, "未核销", 0, 0, nullptr},
    {"Y05", "2026-06-02", "A", "张三", "北站", 2, 60, 50, 20, 0, 0, "未核销", 0, 0, nullptr},
    {"Y06", "2026-05-11", "A", "", "东站", 7, 100, 80, 30, 0, 0, "未核销", 0, 0, "已核销"},
    {"Y07", "2026-05-12", "A", "赵_六", "", 7, 100, 80, 30, 0, 0, "未核销", 0, 0, nullptr},
};

// Seeds seven waybills and six commission schemes. init calls this through startLoggedIn before
// each test function, so every test starts from exactly this data.
void seed()
{
    addBranches();
    for (const Bill &b : kBills) {
        // Balances are derived on insert. For Y03 the salesman balance is 30 − 30 = 0 and the
        // point balance is 15 − 5 = 10. NULL columns go in as an invalid QVariant. 货物编号 and 发货人
        // are built from the number, which gives the 发货人 field real values to query.
        insertRow("发货单",
                  {{"运单号", u8(b.no)}, {"托运日期", u8(b.date)}, {"Filiale1", u8(b.branch)},
                   {"业务员", b.salesman ? QVariant(u8(b.salesman)) : QVariant()},
                   {"代收点", b.point ? QVariant(u8(b.point)) : QVariant()}, {"总数量", b.pieces},
                   {"运单总金额", b.total}, {"实际收入", b.income}, {"本单毛利", b.profit}, {"提成金额", b.commission},
                   {"已付提成", b.paid}, {"提成余额", b.commission - b.paid}, {"提成核销标志", u8(b.flag)},
                   {"代收点提成金额", b.pointCommission}, {"代收点已付提成", b.pointPaid},
                   {"代收点提成余额", b.pointCommission - b.pointPaid},
                   {"代收点提成核销标志", b.pointFlag ? QVariant(u8(b.pointFlag)) : QVariant()},
                   {"货物编号", u8(b.no) + "-H"}, {"发货人", "发货人" + u8(b.no)}});
    }
    // 1.5 元 a piece: Y01's 7 pieces give 10.5. 提成比列 holds the rate and 类型 chooses yuan or percent.
    insertRow("业务提成资料", {{"编码", "01"}, {"方案名称", "按件"}, {"提成名称", "按件数计算"}, {"类型", "按元计算"},
                               {"提成比列", 1.5}, {"停用", "0"}});
    // Marked 停用 "1". The calculator still counts it among its six entries, and methods and
    // adjustAndTheClosingQuestion apply its 8 a waybill.
    insertRow("业务提成资料", {{"编码", "02"}, {"方案名称", "按票"}, {"提成名称", "按票计算"}, {"类型", "按元计算"},
                               {"提成比列", 8.0}, {"停用", "1"}});
    // 12.5 % of 实际收入: Y01's 80 gives 10 and Y02's 150 gives 18.75.
    insertRow("业务提成资料", {{"编码", "03"}, {"方案名称", "收入"}, {"提成名称", "按实际收入"},
                               {"类型", "按百分比计算"}, {"提成比列", 12.5}, {"停用", "0"}});
    // 10 % of 运单总金额: 100 gives 10 and 200 gives 20.
    insertRow("业务提成资料", {{"编码", "04"}, {"方案名称", "总额"}, {"提成名称", "按总金额"},
                               {"类型", "按百分比计算"}, {"提成比列", 10.0}, {"停用", "0"}});
    // 50 % of 本单毛利: 30 gives 15 and 60 gives 30.
    insertRow("业务提成资料", {{"编码", "05"}, {"方案名称", "毛利"}, {"提成名称", "按毛利计算"},
                               {"类型", "按百分比计算"}, {"提成比列", 50.0}, {"停用", "0"}});
    // An empty 类型 and a 提成名称 that matches no method. methods chooses it to show that the method
    // already loaded stays.
    insertRow("业务提成资料", {{"编码", "06"}, {"方案名称", "怪方案"}, {"提成名称", "按心情"}, {"类型", ""},
                               {"提成比列", 99.0}, {"停用", "0"}});
}

// Only SalesCommission yields TF_cw_ywtc; any other ledger value yields TF_cw_daisdtc.
std::unique_ptr<CommissionWindow> open(Ledger l)
{
    if (l == Ledger::SalesCommission)
        return std::make_unique<TF_cw_ywtc>();
    return std::make_unique<TF_cw_daisdtc>();
}

// May, every flag, the head office and below.
bool listMay(CommissionWindow &w)
{
    // Both ends count as in range: Y01 on the first is listed, and Y05 on 2026-06-02 is not.
    w.frame->date1->setText("2026-05-01");
    w.frame->date2->setText("2026-05-31");
    // With sub checked, branch AB (Y03) is listed along with A. Branch B (Y04) is not.
    w.Edit4->choose("A");
    w.Edit4->sub->setChecked(true);
    // Index 0 replaces the window's default of 未核销, which opening checks, with the every-flag
    // entry.
    w.edit3->setCurrentIndex(0);
    // An empty box puts no filter on the name; queries_data shows that it still requires a
    // salesman.
    w.edit2->clear();
    // query() returns whether any row came back; queries checks this against the expected list.
    return w.query();
}

// The waybill numbers in the window's data set, in the order queries_data lists them.
QStringList shown(CommissionWindow &w) { return settlelisttest::keys(w.CDS_SQL, "运单号"); }

void tick(CommissionWindow &w, const QStringList &nos)
{
    // Sets xz=1 on the rows matching the window's own key and the number. The next line refreshes
    // the pager so that tickedKeys reports the new marks.
    for (const QString &no : nos)
        DM->ADOACC.exec("update 发货单 set xz=1 where 窗口=? and 运单号=?", {w.pager()->windowKey(), no});
    w.pager()->refresh();
}

// Reads the ticks back from the pager, not from the data set.
QStringList ticked(CommissionWindow &w) { return w.pager()->tickedKeys(); }

// A waybill's commission group as "amount|paid|balance|flag".
QString group(Ledger l, const QString &no)
{
    // Reads the server row through the ledger's own columns, so the same call serves both groups.
    const ledger::Row r = ledger::read(db(), l, no);
    // "gone" lets the tests compare a deleted waybill with the other results, as with M4 in
    // confirmOverAMix.
    if (!r.found)
        return "gone";
    // arg() on a double uses the 'g' format, so 20 prints as "20" and 7.25 as "7.25", matching the
    // expected strings.
    return QString("%1|%2|%3|%4").arg(r.amount).arg(r.paid).arg(r.balance).arg(r.flag);
}

// The window's local row as "amount|paid|balance|flag".
QString local(CommissionWindow &w, const QString &no)
{
    // The copy is read through the salesman's column names even in the point window, which holds
    // the point group's figures under those names.
    const QVariantMap r = w.pager()->localRow(no);
    return QString("%1|%2|%3|%4")
        .arg(r.value("提成金额").toDouble())
        .arg(r.value("已付提成").toDouble())
        .arg(r.value("提成余额").toDouble())
        .arg(r.value("提成核销标志").toString());
}

} // namespace

// Lets Ledger serve as a QTest data column and be read back with QFETCH in the _data tests.
Q_DECLARE_METATYPE(Ledger)

class CommissionsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // N1 and N2 (20 of commission each) listed and ticked in the window;
    // another workstation then pays `paid` of N2's.
    bool twoTickedN2PaidElsewhere(Ledger l, double paid, std::unique_ptr<CommissionWindow> &w)
    {
        // The window is returned through the reference so the caller can keep working on it after
        // this helper has ticked it.
        w = open(l);
        // Both rows carry 20 unpaid in each group over 4 pieces, so the 按件 scheme gives each 4 ×
        // 1.5 = 6.
        for (const char *no : {"N1", "N2"})
            insertRow("发货单", {{"运单号", u8(no)}, {"托运日期", "2026-05-05"}, {"Filiale1", "A"}, {"业务员", "孙七"},
                                 {"代收点", "南站"}, {"总数量", 4.0}, {"提成金额", 20.0}, {"已付提成", 0.0},
                                 {"提成余额", 20.0}, {"提成核销标志", "未核销"}, {"代收点提成金额", 20.0},
                                 {"代收点已付提成", 0.0}, {"代收点提成余额", 20.0}, {"代收点提成核销标志", "未核销"}});
        // Fails early if the listing came back empty.
        if (!listMay(*w))
            return false;
        // Both are ticked before the second workstation acts, so the window's copy still shows N2
        // with nothing paid.
        tick(*w, {"N1", "N2"});
        // A separate connection settles N2 directly through the ledger, recording the date
        // 2026-05-20, the remark 别处 and the user 别人, which later tests check in the copy.
        auto second = settletest::secondWorkstation(*env);
        // The helper returns false when no second connection opens or the settlement does not
        // complete.
        return second &&
               ledger::settle(*second, l, {"N2", paid, 0, 0, "2026-05-20", "别处", "别人"}, {"N2", "x", "核销", "别处"}).done();
    }

private slots:
    void init()
    {
        // A failure here fails the whole test function before any of its steps run.
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        ledger::registerCommissionProcedure();
        // Copies the rep directory from HENGTU_SOURCE_DIR into the environment's folder. A
        // non-zero exit from cp fails init.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
    }
    void cleanup()
    {
        // Clears any scripted message-box answers and the modal runner, so one test's scripted
        // dialogs cannot answer the next test's. Then the environment is dropped.
        Msg::setBoxRunner({});
        Modal::setRunner({});
        env.reset();
    }

    void opening()
    {
        // Both windows share one layout and differ only in their party.
        for (Ledger l : {Ledger::SalesCommission, Ledger::PointCommission}) {
            auto w = open(l);
            const QString party = l == Ledger::SalesCommission ? "业务员" : "代收点";
            QCOMPARE(w->windowTitle(), l == Ledger::SalesCommission ? QString("业务提成") : QString("代收点提成"));
            QCOMPARE(w->editb->caption(), party);
            QCOMPARE(w->edit3->currentText(), QString("未核销"));
            // The find panel's field reads 业务员 in the point window too.
            QCOMPARE(w->frame->findPanel->field->caption(), QString("业务员"));
            // Every command that needs rows stays disabled until a query lists some.
            for (const char *c : {"bbDanju", "bbhx", "bbjis", "bbtiaoz", "bbAll", "bbNone", "bbshuaxin", "bbPrint"})
                QVERIFY2(!w->frame->isCommandEnabled(c), c);
            // These stay available with an empty list.
            for (const char *c : {"bbchax", "bbSaveAs", "dxBarLargeButton4", "bbFilter", "bbExit"})
                QVERIFY2(w->frame->isCommandEnabled(c), c);
            QVERIFY(!w->MainGrid->isEnabled());
            // Grid column 3 takes the party's caption: 业务员 or 代收点.
            QCOMPARE(w->MainGrid->columns().value(3).caption, party);
            QCOMPARE(w->pager()->labelText(), QString("共 0 页  总计 0 项"));
        }
    }

    void queries_data()
    {
        QTest::addColumn<Ledger>("l");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("expected");
        const Ledger S = Ledger::SalesCommission, P = Ledger::PointCommission;
        // An empty box only requires a salesman; the value starts his name
        // and lies anywhere in the chosen field.
        QTest::newRow("empty box, every flag") << S << "业务员" << "" << "" << QStringList{"Y01", "Y02", "Y03", "Y07"};
        // Y03 is 已核销, so only the three unsettled waybills remain.
        QTest::newRow("empty box, unsettled") << S << "业务员" << "" << "未核销" << QStringList{"Y01", "Y02", "Y07"};
        // 张三 starts both Y01's 张三 and Y02's 张三丰.
        QTest::newRow("salesman by prefix") << S << "业务员" << "张三" << "" << QStringList{"Y01", "Y02"};
        // 三 lies inside both names but starts neither, so nothing is listed.
        QTest::newRow("not inside the name") << S << "业务员" << "三" << "" << QStringList{};
        // Y01 and Y02 have salesmen starting with 张, but no waybill number contains it, so neither
        // is listed.
        QTest::newRow("waybill number and salesman at once") << S << "运单号" << "张" << "" << QStringList{};
        // The underscore is taken literally: 赵_ lists only Y07's 赵_六.
        QTest::newRow("underscore as typed") << S << "业务员" << "赵_" << "" << QStringList{"Y07"};
        // No salesman contains a percent sign, and the percent sign matches no other character, so
        // nothing is listed.
        QTest::newRow("percent as typed") << S << "业务员" << "%" << "" << QStringList{};
        QTest::newRow("hostile") << S << "发货人" << "x'; delete from 发货单; --" << "" << QStringList{};
        // A NULL collection-point flag reads 未核销.
        QTest::newRow("points, unsettled") << P << "代收点" << "" << "未核销" << QStringList{"Y02"};
        // Y01's NULL point, Y07's empty point and Y04's branch B keep those three out.
        QTest::newRow("points, every flag") << P << "代收点" << "" << "" << QStringList{"Y02", "Y03", "Y06"};
        QTest::newRow("points, in part") << P << "代收点" << "" << "部分核销" << QStringList{"Y03"};
        // Y02 and Y06 have 东站. Y04 has 东站 too, but it is in branch B.
        QTest::newRow("point by prefix") << P << "代收点" << "东" << "" << QStringList{"Y02", "Y06"};
    }
    void queries()
    {
        QFETCH(Ledger, l);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, flag);
        QFETCH(QStringList, expected);
        auto w = open(l);
        w->frame->date1->setText("2026-05-01");
        w->frame->date2->setText("2026-05-31");
        QVERIFY(w->Edit4->choose("A"));
        w->Edit4->sub->setChecked(true);
        // Chooses which field the box's value is matched against.
        QVERIFY(w->editb->choose(field));
        w->edit2->setText(value);
        // An empty text selects the every-flag entry.
        w->edit3->setCurrentText(flag);
        // The return value must agree with whether any rows were listed.
        const bool rows = w->query();
        QCOMPARE(shown(*w), expected);
        QCOMPARE(rows, !expected.isEmpty());
        // Both row commands follow the query result: enabled with rows, disabled with none.
        QCOMPARE(w->frame->isCommandEnabled("bbjis"), rows);
        QCOMPARE(w->frame->isCommandEnabled("bbtiaoz"), rows);
        // An empty result also raises the 没有相关数据！ message.
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        // No query, including the hostile one, adds or removes waybills.
        QCOMPARE(count("select count(*) from 发货单"), int(std::size(kBills)));
    }

    // The collection point's ledger in the salesman's columns, NULL read as
    // 未核销 and 0; the salesman window sees its own.
    void bothWindowsEachTheirOwn()
    {
        TF_cw_ywtc s;
        TF_cw_daisdtc p;
        QVERIFY(listMay(s));
        QVERIFY(listMay(p));
        // Y03 has both a salesman and a point, so it appears in both windows, each showing its own
        // group.
        QVERIFY(shown(s).contains("Y03") && shown(p).contains("Y03"));
        QCOMPARE(local(s, "Y03"), QString("30|30|0|已核销"));
        QCOMPARE(local(p, "Y03"), QString("15|5|10|部分核销"));
        QCOMPARE(local(p, "Y02"), QString("0|0|0|未核销"));
        // The 业务员 column of the point window holds the point's name, 西站.
        QCOMPARE(p.pager()->localRow("Y03").value("业务员").toString(), QString("西站"));
        // Each window's rows are its own.
        QCOMPARE(count("select count(*) from 发货单"), int(std::size(kBills)));
        tick(s, {"Y01", "Y02"});
        // Ticks belong to the window that set them.
        QCOMPARE(ticked(p), QStringList{});
        // Settling one group leaves the other as it was.
        tick(p, {"Y02", "Y03"});
        Msg::scriptAnswers({true});
        // The scripted true answers the confirmation before the batch runs.
        QVERIFY(p.settleBatchClick());
        QVERIFY(lastShown("提成付款批量核销成功！", "提示信息"));
        // Y02's point amount is 0, yet the batch still flags it 已核销, with nothing paid.
        QCOMPARE(group(Ledger::PointCommission, "Y02"), QString("0|0|0|已核销"));
        // Paid rises from 5 to the full 15, and the balance falls from 10 to 0.
        QCOMPARE(group(Ledger::PointCommission, "Y03"), QString("15|15|0|已核销"));
        // The salesman group of each ticked waybill is left exactly as seeded.
        QCOMPARE(group(Ledger::SalesCommission, "Y02"), QString("20|0|20|未核销"));
        QCOMPARE(group(Ledger::SalesCommission, "Y03"), QString("30|30|0|已核销"));
        // The window's copy is refreshed from the server after the batch.
        QCOMPARE(local(p, "Y03"), QString("15|15|0|已核销"));
        // The batch remark goes into the point group's own remark column.
        QCOMPARE(db().scalar("select 代收点提成核销备注 from 发货单 where 运单号='Y03'").toString(), QString("提成批量核销"));
        QCOMPARE(logRows(), QStringList{"|批量核销提成付款|核销|代收点提成"});
        // The ticks stay; a batch reversal resets both, paid or not.
        Msg::scriptAnswers({true});
        // The same ticks feed the reversal, since the batch left them in place.
        QVERIFY(p.reverseBatchClick());
        QVERIFY(lastShown("提成付款批量取消核销成功！", "提示信息"));
        // The reversal zeroes paid. It does not restore the 5 that Y03 had before the batch.
        QCOMPARE(group(Ledger::PointCommission, "Y03"), QString("15|0|15|未核销"));
        QCOMPARE(group(Ledger::PointCommission, "Y02"), QString("0|0|0|未核销"));
        // The salesman group is still untouched after the reversal.
        QCOMPARE(group(Ledger::SalesCommission, "Y03"), QString("30|30|0|已核销"));
    }

    // The batch reversal leaves its trail on each ticked waybill's group,
    // settled or not: its remark, the user and the server's date, and the
    // window's copy shows them as the server row holds them.
    void batchReversalLeavesItsTrail_data()
    {
        QTest::addColumn<Ledger>("l");
        QTest::newRow("salesman") << Ledger::SalesCommission;
        QTest::newRow("collection point") << Ledger::PointCommission;
    }
    void batchReversalLeavesItsTrail()
    {
        QFETCH(Ledger, l);
        std::unique_ptr<CommissionWindow> w = open(l);
        QVERIFY(listMay(*w));
        tick(*w, {"Y02", "Y03"});
        // Clears the log so that the only row compared below is the reversal's.
        clearLog();
        Msg::scriptAnswers({true});
        QVERIFY(w->reverseBatchClick());
        QVERIFY(lastShown("提成付款批量取消核销成功！", "提示信息"));
        // Before the reversal, Y02 is unsettled in both groups, while Y03 is settled for the
        // salesman and partly settled for the point.
        for (const QString no : {"Y02", "Y03"}) {
            const ledger::Row r = ledger::read(db(), l, no);
            QCOMPARE(r.flag, QString("未核销"));
            // The user is the logged-in one and the date is the server's, not the workstation's.
            QCOMPARE(r.remark + "|" + r.user + "|" + r.date,
                     "提成批量反核销|" + FrmQdck->User_Name + "|" + ServerClock::today());
            const QVariantMap copy = w->pager()->localRow(no);
            // In both windows the copy holds the trail under the salesman's column names.
            QCOMPARE(copy.value("提成核销备注").toString() + "|" + copy.value("提成核销人").toString() + "|" +
                         copy.value("提成付款日期").toString(),
                     r.remark + "|" + r.user + "|" + r.date);
        }
        // The log row's last field is the window title, so it names the ledger.
        QCOMPARE(logRows(), QStringList{"|批量取消核销提成付款|核销|" + w->windowTitle()});
    }

    void rowRule()
    {
        TF_cw_ywtc w;
        // The window must be shown at a real size so visualRect returns cell geometry that the
        // clicks can hit.
        w.resize(1000, 600);
        w.show();
        QVERIFY(listMay(w));
        // Right after the query both are on.
        QVERIFY(w.frame->isCommandEnabled("bbjis") && w.frame->isCommandEnabled("bbtiaoz"));
        QTreeView *view = w.MainGrid->view();
        // recNo is used directly as the model row below, so grid rows follow the data set's record
        // order.
        QVERIFY(w.CDS_SQL->locate("运单号", "Y01"));
        const int y01 = w.CDS_SQL->recNo();
        QVERIFY(w.CDS_SQL->locate("运单号", "Y02"));
        const int y02 = w.CDS_SQL->recNo();
        // Y01 carries no commission and Y02 carries 20, both 未核销. Clicking each row switches which
        // of bbjis and bbtiaoz is enabled.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(y01, 6)).center());
        // The click moves the data set's current record to the clicked row.
        QCOMPARE(w.CDS_SQL->trimmed("运单号"), QString("Y01"));
        QVERIFY(w.frame->isCommandEnabled("bbjis") && !w.frame->isCommandEnabled("bbtiaoz"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(y02, 6)).center());
        QVERIFY(!w.frame->isCommandEnabled("bbjis") && w.frame->isCommandEnabled("bbtiaoz"));
        grab(&w, "commission_salesman");
        // The point window is listed and captured without being shown.
        TF_cw_daisdtc p;
        p.resize(1000, 600);
        QVERIFY(listMay(p));
        grab(&p, "commission_point");
    }

    void methods_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QList<double>>("amounts"); // Y01, Y02, Y07
        // 1.5 a piece on 7 pieces; 8 a waybill whatever it is; 12.5 % of 80.
        QTest::newRow("per piece") << "按件" << "按件数计算" << "元 /件" << QList<double>{10.5, 10.5, 10.5};
        // 8 on every waybill, whatever its figures.
        QTest::newRow("per waybill") << "按票" << "按票计算" << "元 /票" << QList<double>{8, 8, 8};
        // 12.5 % of Y02's 150 income is 18.75. Y01 and Y07 both have 80, which gives 10.
        QTest::newRow("of the income") << "收入" << "按实际收入" << "百分比" << QList<double>{10, 18.75, 10};
        // 10 % of totals of 100, 200 and 100.
        QTest::newRow("of the total") << "总额" << "按总金额" << "百分比" << QList<double>{10, 20, 10};
        // 50 % of profits of 30, 60 and 30.
        QTest::newRow("of the profit") << "毛利" << "按毛利计算" << "百分比" << QList<double>{15, 30, 15};
    }
    void methods()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, method);
        QFETCH(QString, unit);
        QFETCH(QList<double>, amounts);
        TF_cw_ywtc w;
        QVERIFY(listMay(w));
        // Y03 is ticked too, to show that the working set drops it.
        tick(w, {"Y01", "Y02", "Y03", "Y07"});
        TF_cw_jstc calc(&w, CommissionCalculator::Mode::Calculate);
        // Y03 is settled: not in the working set.
        QCOMPARE(settlelisttest::keys(calc.working, "运单号"), (QStringList{"Y01", "Y02", "Y07"}));
        // All six schemes are offered, including 02, marked 停用, and 06, whose method is unknown.
        QCOMPARE(calc.edita->count(), 6);
        // Choosing a scheme by its text loads its method label and checks one radio button.
        calc.edita->setEditText(scheme);
        QCOMPARE(calc.method->text(), method);
        int at = -1;
        // The index of the checked button selects the method's entry in TF_sz_srtc::methods(), and
        // that entry gives the unit.
        for (int i = 0; i < calc.RButtons.size(); ++i)
            if (calc.RButtons[i]->isChecked())
                at = i;
        QVERIFY(at >= 0);
        QCOMPARE(TF_sz_srtc::methods()[at].unit, unit);
        // The scheme editor button is enabled only once a scheme is loaded; noSchemeAndEmptySet
        // checks the disabled case.
        QVERIFY(calc.bbxg->isEnabled());
        // Clears earlier messages so lastShown refers to this calculation.
        Msg::clearShown();
        QVERIFY(calc.bbjisClick());
        QVERIFY(lastShown("业务提成计算成功！", "提示信息"));
        // Rows 0 to 2 are Y01, Y02 and Y07. Nothing is paid, so each balance equals its amount.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(calc.working->valueAt(i, "提成金额").toDouble(), amounts[i]);
            QCOMPARE(calc.working->valueAt(i, "提成余额").toDouble(), amounts[i]);
        }
        // Only one of the five rows captures the calculator.
        if (method == "按实际收入") {
            calc.resize(1000, 480);
            grab(&calc, "calculator");
        }
        // A scheme of no known method keeps the one loaded.
        calc.edita->setEditText("怪方案");
        QCOMPARE(calc.method->text(), method);
        // Nothing on the server yet.
        QCOMPARE(group(Ledger::SalesCommission, "Y01"), QString("0|0|0|未核销"));
        // Declines the closing question, so the calculated amounts are not written.
        Msg::scriptAnswers({false});
        calc.reject();
    }

    void noSchemeAndEmptySet()
    {
        TF_cw_ywtc w;
        QVERIFY(listMay(w));
        tick(w, {"Y01"});
        {
            TF_cw_jstc calc(&w, CommissionCalculator::Mode::Calculate);
            // With no scheme, 计算 returns false and the working amounts stay at 0.
            QVERIFY(!calc.bbjisClick());
            QVERIFY(lastShown("请先选择提成方案！", "提示信息"));
            QCOMPARE(calc.working->valueAt(0, "提成金额").toDouble(), 0.0);
            // The scheme editor button stays disabled without a scheme.
            QVERIFY(!calc.bbxg->isEnabled());
            Msg::scriptAnswers({false});
            calc.reject();
        }
        // Only a settled row ticked: nothing to work on.
        DM->ADOACC.exec("update 发货单 set xz=0");
        tick(w, {"Y03"});
        TF_cw_jstc calc(&w, CommissionCalculator::Mode::Calculate);
        // Y03 is settled, so the calculator starts with nothing to work on.
        QCOMPARE(calc.working->recordCount(), 0);
        calc.edita->setEditText("按件");
        // 计算 over an empty set still reports success.
        QVERIFY(calc.bbjisClick());
        QVERIFY(lastShown("业务提成计算成功！", "提示信息"));
        clearLog();
        // 确定 over nothing returns true.
        QVERIFY(calc.bbYesClick());
        // Nothing written, so no log row of a calculation; the window's close is logged.
        QCOMPARE(logRows(true), (QStringList{"|退出窗口|退出|计算业务提成"}));
        // The settled Y03 is untouched.
        QCOMPARE(group(Ledger::SalesCommission, "Y03"), QString("30|30|0|已核销"));
    }

    // "确定" over rows changed since the copy: the paid, the settled and the
    // deleted are named and stay ticked; the others are written, paid 0.
    void confirmOverAMix_data()
    {
        QTest::addColumn<Ledger>("l");
        QTest::newRow("salesman") << Ledger::SalesCommission;
        QTest::newRow("collection point") << Ledger::PointCommission;
    }
    void confirmOverAMix()
    {
        QFETCH(Ledger, l);
        auto w = open(l);
        // Unlike listMay, this sets flag index 1 and branch scope but chooses no branch.
        w->edit3->setCurrentIndex(1);
        w->frame->date1->setText("2026-05-01");
        w->frame->date2->setText("2026-05-31");
        w->Edit4->sub->setChecked(true);
        // Four fresh waybills with both a salesman and a point.
        for (const char *no : {"M1", "M2", "M3", "M4"})
            insertRow("发货单", {{"运单号", u8(no)}, {"托运日期", "2026-05-05"}, {"Filiale1", "A"}, {"业务员", "孙七"},
                                 {"代收点", "南站"}, {"总数量", 4.0}, {"提成核销标志", "未核销"}});
        // Filtering on the party's name lists the four M rows and nothing else.
        w->edit2->setText(l == Ledger::SalesCommission ? "孙七" : "南站");
        QVERIFY(w->query());
        tick(*w, {"M1", "M2", "M3", "M4"});
        // The ledger's column names let the second workstation's updates hit this group's paid and
        // flag.
        const ledger::Columns &c = ledger::columns(l);
        // Since the copy: M2 paid on a second workstation, M3 settled, M4 deleted.
        auto second = settletest::secondWorkstation(*env);
        QVERIFY(second);
        second->exec("update 发货单 set " + c.paid + "=3 where 运单号='M2'");
        second->exec("update 发货单 set " + c.flag + "='已核销' where 运单号='M3'");
        second->exec("delete from 发货单 where 运单号='M4'");
        // The log is cleared before the calculator opens, so its 打开窗口 row is counted below.
        clearLog();
        std::unique_ptr<CommissionCalculator> calc;
        if (l == Ledger::SalesCommission)
            calc = std::make_unique<TF_cw_jstc>(w.get(), CommissionCalculator::Mode::Calculate);
        else
            calc = std::make_unique<TF_cw_daisdjstc>(w.get(), CommissionCalculator::Mode::Calculate);
        calc->edita->setEditText("按件");
        QVERIFY(calc->bbjisClick());
        // A typed amount goes as typed, in the grid's own cell; the others
        // take nothing.
        QVERIFY(calc->working->locate("运单号", "M1"));
        // The amount cell is editable: M1 takes 7.25 in place of the 6 that 计算 gave.
        QVERIFY(calc->MainGrid->editCell(calc->working->recNo(), "提成金额", "7.25"));
        // Figure and key cells refuse edits.
        QVERIFY(!calc->MainGrid->editCell(calc->working->recNo(), "实际收入", "1"));
        QVERIFY(!calc->MainGrid->editCell(calc->working->recNo(), "运单号", "X"));
        QCOMPARE(calc->MainGrid->footerText("提成金额"), QString("25"));
        // 确定 returns true even though three rows are refused.
        QVERIFY(calc->bbYesClick());
        QVERIFY(lastShown("以下运单提成已核销或运单不存在，未保存：\nM2、M3、M4", "提示信息"));
        QCOMPARE(calc->lastRefused(), (QStringList{"M2", "M3", "M4"}));
        QCOMPARE(group(l, "M1"), QString("7.25|0|7.25|未核销"));
        // M2 stays as the second workstation left it: paid 3, with amount and balance still 0.
        QCOMPARE(group(l, "M2"), QString("0|3|0|未核销"));
        QCOMPARE(group(l, "M4"), QString("gone"));
        // Refused rows stay ticked and M1's tick is cleared, so the refused ones can be dealt with
        // again.
        QCOMPARE(ticked(*w), (QStringList{"M2", "M3", "M4"}));
        // The copy shows M1 as written.
        QCOMPARE(local(*w, "M1"), QString("7.25|0|7.25|未核销"));
        // The other group untouched.
        const Ledger other = l == Ledger::SalesCommission ? Ledger::PointCommission : Ledger::SalesCommission;
        // Only amount, paid and balance of the other group are compared.
        QCOMPARE(group(other, "M1").section('|', 0, 2), QString("0|0|0"));
        // Both calculators are expected to log under the caption 计算业务提成.
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|计算业务提成", "|计算业务提成|计算|计算业务提成",
                                             "|退出窗口|退出|计算业务提成"}));
    }

    // "确定" when every row was settled on another workstation since the
    // copy: nothing is written, so no log row says it was.
    void confirmOverOnlyRefusedRowsLogsNothing_data()
    {
        QTest::addColumn<Ledger>("l");
        QTest::addColumn<bool>("adjust");
        QTest::newRow("salesman") << Ledger::SalesCommission << false;
        QTest::newRow("salesman, 调整") << Ledger::SalesCommission << true;
        QTest::newRow("collection point") << Ledger::PointCommission << false;
    }
    void confirmOverOnlyRefusedRowsLogsNothing()
    {
        QFETCH(Ledger, l);
        QFETCH(bool, adjust);
        auto w = open(l);
        w->edit3->setCurrentIndex(1);
        w->frame->date1->setText("2026-05-01");
        w->frame->date2->setText("2026-05-31");
        w->Edit4->sub->setChecked(true);
        for (const char *no : {"R1", "R2"})
            insertRow("发货单", {{"运单号", u8(no)}, {"托运日期", "2026-05-05"}, {"Filiale1", "A"}, {"业务员", "孙七"},
                                 {"代收点", "南站"}, {"总数量", 4.0}, {"提成核销标志", "未核销"}});
        w->edit2->setText(l == Ledger::SalesCommission ? "孙七" : "南站");
        QVERIFY(w->query());
        tick(*w, {"R1", "R2"});
        const ledger::Columns &c = ledger::columns(l);
        auto second = settletest::secondWorkstation(*env);
        QVERIFY(second);
        // R1 is settled and R2 partly paid, so every ticked row will be refused.
        second->exec("update 发货单 set " + c.flag + "='已核销' where 运单号='R1'");
        second->exec("update 发货单 set " + c.paid + "=3 where 运单号='R2'");
        clearLog();
        std::unique_ptr<CommissionCalculator> calc;
        // Runs the same check through 调整 as well as through 计算 and 确定.
        const auto mode = adjust ? CommissionCalculator::Mode::Adjust : CommissionCalculator::Mode::Calculate;
        if (l == Ledger::SalesCommission)
            calc = std::make_unique<TF_cw_jstc>(w.get(), mode);
        else
            calc = std::make_unique<TF_cw_daisdjstc>(w.get(), mode);
        calc->edita->setEditText("按件");
        // In 调整 mode bbjis is disabled (see adjustAndTheClosingQuestion), so 计算 is skipped there.
        if (!adjust)
            QVERIFY(calc->bbjisClick());
        // Returns true although nothing is written.
        QVERIFY(adjust ? calc->bbtiaozClick() : calc->bbYesClick());
        QCOMPARE(calc->lastRefused(), (QStringList{"R1", "R2"}));
        // R2 keeps what the second workstation wrote.
        QCOMPARE(group(l, "R2"), QString("0|3|0|未核销"));
        const QString caption = calc->windowTitle();
        // bbjisClick ran in the calculate rows too, yet no 计算 log row is expected here, while
        // confirmOverAMix expects one.
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|" + caption, "|退出窗口|退出|" + caption}));
    }

    // Another workstation modifies a waybill's freight and pieces after the
    // window made its copy and 计算 ran on it, its transaction still open
    // when "确定" writes: the amount stored is the scheme's on the stored
    // figures, and the window's row shows it with the figure it stood on. A
    // typed amount goes as typed whatever the figures.
    void confirmWorksOutTheStoredFigures_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("base");
        QTest::addColumn<double>("copied"); // Y01 on the copy's figures
        QTest::addColumn<double>("stored"); // on the stored ones
        // 1.5 × 7 pieces is 10.5 on the copy; 1.5 × the stored 9 is 13.5.
        QTest::newRow("per piece") << "按件" << "总数量" << 10.5 << 13.5;
        // 12.5 % of 80 is 10; 12.5 % of the stored 250 is 31.25.
        QTest::newRow("of the income") << "收入" << "实际收入" << 10.0 << 31.25;
        // 10 % of 100 is 10; 10 % of the stored 300 is 30.
        QTest::newRow("of the total") << "总额" << "运单总金额" << 10.0 << 30.0;
        // 50 % of 30 is 15; 50 % of the stored 90 is 45.
        QTest::newRow("of the profit") << "毛利" << "本单毛利" << 15.0 << 45.0;
        // 8 a waybill whatever the figures, so there is no base column to check.
        QTest::newRow("per waybill") << "按票" << "" << 8.0 << 8.0;
    }
    void confirmWorksOutTheStoredFigures()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, base);
        QFETCH(double, copied);
        QFETCH(double, stored);
        TF_cw_ywtc w;
        QVERIFY(listMay(w));
        // Y01 and Y07 have the same figures, but Y07 gets a typed amount.
        tick(w, {"Y01", "Y07"});
        TF_cw_jstc calc(&w, CommissionCalculator::Mode::Calculate);
        calc.edita->setEditText(scheme);
        QVERIFY(calc.bbjisClick());
        QVERIFY(calc.working->locate("运单号", "Y01"));
        // Before the other workstation's update, the working copy holds the amount worked out on
        // the copy's figures.
        QCOMPARE(calc.working->number("提成金额"), copied);
        QVERIFY(calc.working->locate("运单号", "Y07"));
        QVERIFY(calc.MainGrid->editCell(calc.working->recNo(), "提成金额", "7.25"));
        // The update changes the figures of both waybills while its transaction is held open.
        HeldWrite modify(*env, [](DbConnection &c) {
            c.exec("update 发货单 set 总数量=9, 运单总金额=300, 实际收入=250, 本单毛利=90 where 运单号 in ('Y01','Y07')");
        });
        QVERIFY(calc.bbYesClick());
        // finish() must succeed; its error text is printed if it does not.
        QVERIFY2(modify.finish(), qPrintable(modify.error()));
        // The held write waits only on Postgres.
        QCOMPARE(modify.waited(), env->isPostgres());
        // The stored amount follows the new figures. For 按件 that is 13.5|0|13.5|未核销.
        QCOMPARE(group(Ledger::SalesCommission, "Y01"), QString("%1|0|%1|未核销").arg(stored));
        // Y07's typed 7.25 is kept despite the changed figures.
        QCOMPARE(group(Ledger::SalesCommission, "Y07"), QString("7.25|0|7.25|未核销"));
        QCOMPARE(local(w, "Y01"), QString("%1|0|%1|未核销").arg(stored));
        QCOMPARE(local(w, "Y07"), QString("7.25|0|7.25|未核销"));
        // Skipped for 按票, which has no base column. For the others, the copy's figure must match
        // the stored one.
        if (!base.isEmpty())
            QCOMPARE(w.pager()->localRow("Y01").value(base).toDouble(),
                     db().scalar("select " + base + " from 发货单 where 运单号='Y01'").toDouble());
        // Nothing was refused, so no tick remains.
        QCOMPARE(ticked(w), QStringList{});
    }

    // A waybill paid in part on another workstation between the copy and
    // "确定": the server refuses it, and its row shows the payment that
    // stands, stays ticked, while the others take the new amounts.
    void confirmShowsARowPaidElsewhere_data()
    {
        QTest::addColumn<Ledger>("l");
        QTest::newRow("salesman") << Ledger::SalesCommission;
        QTest::newRow("collection point") << Ledger::PointCommission;
    }
    void confirmShowsARowPaidElsewhere()
    {
        QFETCH(Ledger, l);
        std::unique_ptr<CommissionWindow> w;
        // 5 of N2's 20 is paid elsewhere, leaving it 部分核销.
        QVERIFY(twoTickedN2PaidElsewhere(l, 5, w));
        std::unique_ptr<CommissionCalculator> calc;
        if (l == Ledger::SalesCommission)
            calc = std::make_unique<TF_cw_jstc>(w.get(), CommissionCalculator::Mode::Calculate);
        else
            calc = std::make_unique<TF_cw_daisdjstc>(w.get(), CommissionCalculator::Mode::Calculate);
        calc->edita->setEditText("按件");
        QVERIFY(calc->bbjisClick());
        QVERIFY(calc->bbYesClick());
        QVERIFY(lastShown("以下运单提成已核销或运单不存在，未保存：\nN2", "提示信息"));
        // N1 is written with 4 × 1.5 = 6.
        QCOMPARE(group(l, "N1"), QString("6|0|6|未核销"));
        QCOMPARE(local(*w, "N1"), QString("6|0|6|未核销"));
        // N2 keeps the server's 20|5|15 rather than taking the new 6.
        QCOMPARE(group(l, "N2"), QString("20|5|15|部分核销"));
        QCOMPARE(local(*w, "N2"), QString("20|5|15|部分核销"));
        // The copy also takes the other workstation's user, 别人.
        QCOMPARE(w->pager()->localRow("N2").value("提成核销人").toString(), QString("别人"));
        QCOMPARE(ticked(*w), QStringList{"N2"});
        // The grid shows it so.
        QVERIFY(w->CDS_SQL->locate("运单号", "N2"));
        // The grid's data set shows the same figures as the pager's row.
        QCOMPARE(w->CDS_SQL->number("提成余额"), 15.0);
        QCOMPARE(w->CDS_SQL->number("已付提成"), 5.0);
    }

    // A waybill paid in full on another workstation after the copy: the
    // batch skips it, and its row shows the server's payment.
    void batchShowsAWaybillSettledElsewhere_data()
    {
        QTest::addColumn<Ledger>("l");
        QTest::newRow("salesman") << Ledger::SalesCommission;
        QTest::newRow("collection point") << Ledger::PointCommission;
    }
    void batchShowsAWaybillSettledElsewhere()
    {
        QFETCH(Ledger, l);
        std::unique_ptr<CommissionWindow> w;
        // All 20 of N2's is paid elsewhere, so it is settled before the batch runs.
        QVERIFY(twoTickedN2PaidElsewhere(l, 20, w));
        Msg::scriptAnswers({true});
        QVERIFY(w->settleBatchClick());
        QVERIFY(lastShown("提成付款批量核销成功！", "提示信息"));
        // Still 20 paid, not 40.
        QCOMPARE(group(l, "N2"), QString("20|20|0|已核销"));
        QCOMPARE(local(*w, "N2"), QString("20|20|0|已核销"));
        const QVariantMap n2 = w->pager()->localRow("N2");
        QCOMPARE(n2.value("提成核销人").toString(), QString("别人"));
        // The copy keeps the other workstation's date and remark, not today's.
        QCOMPARE(n2.value("提成付款日期").toString(), QString("2026-05-20"));
        QCOMPARE(n2.value("提成核销备注").toString(), QString("别处"));
        QCOMPARE(local(*w, "N1"), QString("20|20|0|已核销"));
        // N1, settled by this batch, takes the server's date for today.
        QCOMPARE(w->pager()->localRow("N1").value("提成付款日期").toString(), ServerClock::today());
        // Both ticks remain after the batch.
        QCOMPARE(ticked(*w), (QStringList{"N1", "N2"}));
        QVERIFY(w->CDS_SQL->locate("运单号", "N2"));
        QCOMPARE(w->CDS_SQL->trimmed("提成核销标志"), QString("已核销"));
    }

    void adjustAndTheClosingQuestion()
    {
        TF_cw_ywtc w;
        QVERIFY(listMay(w));
        tick(w, {"Y01", "Y02"});
        {
            // 否: the amounts stay in the local rows only, still ticked.
            TF_cw_jstc calc(&w, CommissionCalculator::Mode::Calculate);
            calc.edita->setEditText("按件");
            QVERIFY(calc.bbjisClick());
            clearLog();
            Msg::clearShown();
            Msg::scriptAnswers({false});
            calc.reject();
            // The first message shown on closing is the unsaved-results question.
            QCOMPARE(Msg::shown().value(0).text, QString("您还没有保存计算结果，请单击 [是] 保存，单击 [否] 退出！"));
            QCOMPARE(calc.result(), int(QDialog::Rejected));
            // Answering 否 leaves no log row.
            QCOMPARE(logRows(true), QStringList{});
            QCOMPARE(group(Ledger::SalesCommission, "Y01"), QString("0|0|0|未核销"));
            // The window's row holds 7 × 1.5 = 10.5 without the server having it.
            QCOMPARE(local(w, "Y01"), QString("10.5|0|10.5|未核销"));
            QCOMPARE(ticked(w), (QStringList{"Y01", "Y02"}));
        }
        {
            // 是: written as "确定" would.
            TF_cw_jstc calc(&w, CommissionCalculator::Mode::Calculate);
            Msg::scriptAnswers({true});
            calc.reject();
            QCOMPARE(group(Ledger::SalesCommission, "Y01"), QString("10.5|0|10.5|未核销"));
            // A successful write clears the ticks.
            QCOMPARE(ticked(w), QStringList{});
        }
        // 调整 without a scheme writes the amounts as they stand.
        tick(w, {"Y01"});
        {
            TF_cw_jstc calc(&w, CommissionCalculator::Mode::Adjust);
            // 调整 mode offers only bbtiaoz.
            QVERIFY(!calc.bbYes->isEnabled() && !calc.bbjis->isEnabled() && calc.bbtiaoz->isEnabled());
            QCOMPARE(calc.Label7->text(), QString("提示：调整提成时，可改变提成方案，也可直接在提成金额栏目下输入金额。"));
            // Row 0 is Y01, the only ticked waybill.
            calc.setAmount(0, 4.5);
            clearLog();
            QVERIFY(calc.bbtiaozClick());
            QVERIFY(lastShown("业务提成调整成功！", "提示信息"));
            QCOMPARE(group(Ledger::SalesCommission, "Y01"), QString("4.5|0|4.5|未核销"));
            // 调整 logs its own row, followed by the close.
            QCOMPARE(logRows(true), (QStringList{"|调整业务提成|调整|计算业务提成", "|退出窗口|退出|计算业务提成"}));
        }
        // With a scheme, 调整 computes first.
        tick(w, {"Y01"});
        TF_cw_jstc calc(&w, CommissionCalculator::Mode::Adjust);
        // 按票's 8 replaces the 4.5 stored before.
        calc.edita->setEditText("按票");
        QVERIFY(calc.bbtiaozClick());
        QCOMPARE(group(Ledger::SalesCommission, "Y01"), QString("8|0|8|未核销"));
    }

    void schemeEditor()
    {
        TF_cw_ywtc w;
        QVERIFY(listMay(w));
        tick(w, {"Y01"});
        // Held in a unique_ptr so the modal runner below can destroy it while the editor is open.
        auto calc = std::make_unique<TF_cw_jstc>(&w, CommissionCalculator::Mode::Calculate);
        calc->edita->setEditText("按件");
        // Without the right nothing opens.
        revokeRight("修改权限");
        int opened = 0;
        // Counts every dialog opened and rejects it without showing it.
        Modal::setRunner([&](QDialog *) { ++opened; return int(QDialog::Rejected); });
        QVERIFY(!calc->bbxgClick());
        QCOMPARE(opened, 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        // Grants the right back to the user's role through 角色权限.
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, "修改权限"});
        // A saved change reloads the rate in force.
        Modal::setRunner([&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_srtc *>(d);
            // Any other dialog is rejected and not counted.
            if (!e)
                return int(QDialog::Rejected);
            ++opened;
            // The editor is opened on F_cw_jstcxg.
            EXPECT_EQ(e->edita, QString("F_cw_jstcxg"));
            // The first rate is set to 2 and saved; the calculator then reloads it.
            e->rates[0]->setValue(2.0);
            EXPECT(e->bbSaveClick());
            return e->result();
        });
        QVERIFY(calc->bbxgClick());
        QCOMPARE(opened, 1);
        QCOMPARE(calc->rate(), 2.0);
        QVERIFY(calc->bbjisClick());
        // 7 pieces × 2 = 14.
        QCOMPARE(calc->working->valueAt(0, "提成金额").toDouble(), 14.0);
        // A calculator closed while its editor is open is left alone.
        Modal::setRunner([&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_srtc *>(d);
            if (!e)
                return int(QDialog::Rejected);
            // Destroying the calculator with 14 unsaved raises the closing question, which is
            // answered 否.
            Msg::scriptAnswers({false});
            calc.reset();
            e->rates[0]->setValue(3.0);
            EXPECT(e->bbSaveClick());
            return e->result();
        });
        // Called directly, with the calculator passed both as QObject and as SchemeCalculator. The
        // runner above destroys the calculator before the save.
        EditCalculatorScheme(static_cast<QObject *>(calc.get()), static_cast<SchemeCalculator *>(calc.get()), "按件");
        QVERIFY(!calc);
        // The save still reaches the table.
        QCOMPARE(db().scalar("select 提成比列 from 业务提成资料 where 编码='01'").toDouble(), 3.0);
    }

    // A single payment through the pay dialog and a single reversal, on
    // either group; the reversal takes no notice of the flag.
    void singlePaymentAndReversal_data()
    {
        QTest::addColumn<Ledger>("l");
        QTest::newRow("salesman") << Ledger::SalesCommission;
        QTest::newRow("collection point") << Ledger::PointCommission;
    }
    void singlePaymentAndReversal()
    {
        QFETCH(Ledger, l);
        auto w = open(l);
        QVERIFY(listMay(*w));
        // Makes Y03 the current row, which the single commands act on.
        QVERIFY(w->CDS_SQL->locate("运单号", "Y03"));
        const QString before = group(l, "Y03");
        // drive runs payClick, hands each TF_cw_fkcz it opens to the second lambda, and returns
        // how many it saw.
        const int seen = settlelisttest::drive<TF_cw_fkcz>([&] { w->payClick(); }, [&](TF_cw_fkcz *d) {
            // The pay dialog uses the same labels in both windows.
            EXPECT_EQ(d->Label1->text(), QString("业务提成"));
            EXPECT_EQ(d->Label2->text(), QString("提成金额"));
            // The point group pays 4 against a balance of 10. The salesman's Y03 is already
            // settled.
            d->edit4->setValue(l == Ledger::PointCommission ? 4 : 1);
            d->button1Click();
        });
        QCOMPARE(seen, 1);
        if (l == Ledger::PointCommission) {
            // 5 + 4 = 9 paid and 15 − 9 = 6 left.
            QCOMPARE(group(l, "Y03"), QString("15|9|6|部分核销"));
            QCOMPARE(local(*w, "Y03"), QString("15|9|6|部分核销"));
        } else {
            // Already settled: refused, nothing written.
            QCOMPARE(group(l, "Y03"), before);
        }
        clearLog();
        Msg::scriptAnswers({true});
        QVERIFY(w->reverseClick());
        // The confirmation is second to last; the success message follows it.
        QCOMPARE(Msg::shown().value(Msg::shown().size() - 2).text, QString("确定要取消运单 < Y03 > 的提成核销吗？！"));
        QVERIFY(lastShown("提成取消核销成功！", "提示信息"));
        // Paid returns to 0 and the balance to the full amount, 15 or 30, whether the flag was
        // 部分核销 or 已核销.
        QCOMPARE(group(l, "Y03"), QString("%1|0|%1|未核销").arg(l == Ledger::PointCommission ? 15 : 30));
        QCOMPARE(local(*w, "Y03"), group(l, "Y03"));
        // A single reversal logs the waybill number in the first field; the batch rows elsewhere
        // leave it empty.
        QCOMPARE(logRows(), QStringList{"Y03|取消核销提成付款|核销|" + w->windowTitle()});
        // Reversing an unpaid one again is no refusal.
        Msg::scriptAnswers({true});
        QVERIFY(w->reverseClick());
        // A waybill gone since the copy is named, and leaves the list.
        db().exec("delete from 发货单 where 运单号='Y02'");
        QVERIFY(w->CDS_SQL->locate("运单号", "Y02"));
        Msg::scriptAnswers({true});
        // Returns false and names Y02 as no longer existing.
        QVERIFY(!w->reverseClick());
        QVERIFY(lastShown("提成取消核销成功！\n以下单据已不存在，未处理：Y02", "提示信息"));
        QVERIFY(w->pager()->localRow("Y02").isEmpty());
        QVERIFY(!w->CDS_SQL->locate("运单号", "Y02"));
    }

    // The batches take the server's amount, not the copy's.
    void batchesFromTheServer()
    {
        TF_cw_ywtc w;
        QVERIFY(listMay(w));
        // The server now holds 25 where the copy still shows 20.
        db().exec("update 发货单 set 提成金额=25, 提成余额=25 where 运单号='Y02'");
        db().exec("delete from 发货单 where 运单号='Y07'");
        // Y07 is ticked after its server row was deleted.
        tick(w, {"Y02", "Y03", "Y07"});
        Msg::scriptAnswers({true});
        QVERIFY(w.settleBatchClick());
        QVERIFY(lastShown("提成付款批量核销成功！\n以下单据已不存在，未处理：Y07", "提示信息"));
        // 25 is paid, not the copy's 20.
        QCOMPARE(group(Ledger::SalesCommission, "Y02"), QString("25|25|0|已核销"));
        QCOMPARE(local(w, "Y02"), QString("25|25|0|已核销"));
        // Already settled, Y03 stays at 30 paid, not 60.
        QCOMPARE(group(Ledger::SalesCommission, "Y03"), QString("30|30|0|已核销"));
        // The ticks stay, but for the waybill gone, which left the list.
        QCOMPARE(ticked(w), (QStringList{"Y02", "Y03"}));
        QVERIFY(!w.CDS_SQL->locate("运单号", "Y07"));
        // Nothing ticked, or No, does nothing.
        w.pager()->selectNone();
        // With no ticks the batch refuses and says so.
        QVERIFY(!w.settleBatchClick());
        QVERIFY(lastShown("你没有选择托运单，请在托运单前√打即可！", "提示信息"));
        tick(w, {"Y02"});
        // Answering 否 to the confirmation stops the batch reversal.
        Msg::scriptAnswers({false});
        QVERIFY(!w.reverseBatchClick());
        QCOMPARE(group(Ledger::SalesCommission, "Y02"), QString("25|25|0|已核销"));
    }

    void rights()
    {
        TF_cw_daisdtc p;
        QVERIFY(listMay(p));
        tick(p, {"Y02"});
        // Only the point calculation right is revoked.
        revokeRight("代收点提成计算");
        int opened = 0;
        // Counts dialogs and rejects each one unseen.
        Modal::setRunner([&](QDialog *) { ++opened; return int(QDialog::Rejected); });
        // The point calculation is refused before any dialog opens.
        QVERIFY(!p.calculateClick(false));
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(opened, 0);
        // 修改权限 does not stand in for it; 调整 asks for 修改权限 only.
        QVERIFY(p.calculateClick(true));
        QCOMPARE(opened, 1);
        TF_cw_ywtc s;
        QVERIFY(listMay(s));
        tick(s, {"Y01"});
        // The salesman window's calculator still opens.
        QVERIFY(s.calculateClick(false));
        QCOMPARE(opened, 2);
        revokeRight("核销权限");
        // Without 核销权限 the batch is refused.
        QVERIFY(!s.settleBatchClick());
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
    }

    // paid + balance = amount on both groups after every step.
    void moneyInvariant()
    {
        TF_cw_ywtc s;
        TF_cw_daisdtc p;
        QVERIFY(listMay(s));
        QVERIFY(listMay(p));
        // A failing QCOMPARE inside the lambda returns from the lambda only. The failure is still
        // recorded, and the steps after it go on.
        auto check = [&] {
            for (const Bill &b : kBills)
                for (Ledger l : {Ledger::SalesCommission, Ledger::PointCommission})
                    QCOMPARE(settletest::invariantBreak(l, u8(b.no)), QString());
        };
        // The point window works on whatever state the salesman window's steps left.
        for (CommissionWindow *w : {static_cast<CommissionWindow *>(&s), static_cast<CommissionWindow *>(&p)}) {
            // Ticks every listed waybill.
            tick(*w, shown(*w));
            {
                // The scope closes the calculator before the check.
                std::unique_ptr<CommissionCalculator> calc;
                if (w == &s)
                    calc = std::make_unique<TF_cw_jstc>(w, CommissionCalculator::Mode::Calculate);
                else
                    calc = std::make_unique<TF_cw_daisdjstc>(w, CommissionCalculator::Mode::Calculate);
                calc->edita->setEditText("收入");
                // The results are not asserted here; only the invariant is checked.
                calc->bbjisClick();
                calc->bbYesClick();
            }
            check();
            // Ticks everything again after 确定 cleared the written rows.
            w->pager()->selectAll();
            Msg::scriptAnswers({true});
            w->settleBatchClick();
            check();
            // Y02 is the current row for the single reversal and payment.
            QVERIFY(w->CDS_SQL->locate("运单号", "Y02"));
            Msg::scriptAnswers({true});
            w->reverseClick();
            check();
            settlelisttest::drive<TF_cw_fkcz>([&] { w->payClick(); }, [&](TF_cw_fkcz *d) {
                d->edit4->setValue(1.1);
                d->button1Click();
            });
            check();
            Msg::scriptAnswers({true});
            w->reverseBatchClick();
            check();
        }
    }

    // Two workstations batch-settling the same ticks at once pay each
    // commission once.
    void twoWorkstationsAtOnce()
    {
        QStringList nos;
        for (int i = 1; i <= 30; ++i) {
            // Numbers R01 to R30, zero-padded to two digits.
            const QString no = QString("R%1").arg(i, 2, 10, QChar('0'));
            nos << no;
            // 10 unpaid on each, so settling all 30 must pay 300.
            insertRow("发货单", {{"运单号", no}, {"业务员", "孙七"}, {"提成金额", 10.0}, {"提成余额", 10.0},
                                 {"提成核销标志", "未核销"}});
        }
        // Both start at zero and are shared by the two threads.
        QAtomicInt total, failures;
        auto worker = [&](int id) {
            // Each worker opens its own connection, named tc_1 or tc_2.
            auto c = settletest::secondWorkstation(*env, QString("tc_%1").arg(id));
            if (!c) {
                failures.ref();
                return;
            }
            // Up to 500 tries, each 2 ms apart after a DbError.
            for (int attempt = 0; attempt < 500; ++attempt) {
                try {
                    const ledger::BatchResult r = ledger::settleBatch(*c, Ledger::SalesCommission, nos, today(),
                                                                      "提成批量核销", QString("站%1").arg(id),
                                                                      {"", "批量核销提成付款", "核销", "业务提成"});
                    // Adds the number of rows this worker's batch settled.
                    total.fetchAndAddOrdered(r.rows.size());
                    return;
                } catch (const DbError &) {
                    QThread::msleep(2); // SQLite busy: try again
                }
            }
            // All 500 attempts failed.
            failures.ref();
        };
        QThread *a = QThread::create(worker, 1);
        QThread *b = QThread::create(worker, 2);
        a->start();
        b->start();
        // Allows each thread two minutes.
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        QCOMPARE(failures.loadRelaxed(), 0);
        // The two reports add up to 30, so no row is counted by both workers.
        QCOMPARE(total.loadRelaxed(), 30);
        // 30 × 10 = 300, so no commission is paid twice.
        QCOMPARE(db().scalar("select sum(已付提成) from 发货单 where 运单号 like 'R%'").toDouble(), 300.0);
    }

    void printAndExport()
    {
        TF_cw_daisdtc w;
        QVERIFY(listMay(w));
        // Captures the text that bbPrint produces.
        const QString text = settlelisttest::printed(*env, [&] { w.frame->run("bbPrint"); }, "commission");
        // The title is 业务员提成对帐单 even in the point window.
        QVERIFY2(text.contains("业务员提成对帐单"), qPrintable(text));
        for (const char *no : {"Y02", "Y03", "Y06"})
            QVERIFY(text.contains(no));
        // The point's name appears in the party column.
        QVERIFY(text.contains("西站"));
        clearLog();
        const QList<QStringList> rows = settlelisttest::exported(*env, w.frame, "points.xlsx");
        // A header row plus the three listed waybills.
        QCOMPARE(rows.size(), 4);
        QVERIFY(rows[0].contains("代收点"));
        // The export log names the point window.
        QCOMPARE(logRows(), QStringList{"|导出业务提成明细|导出|代收点提成"});
    }

    void updateProcedure()
    {
        // Only the number, flag, remark, user and date are passed, yet paid comes out at the full
        // 20.
        Procedures::call(db(), "P_update_业务提成", {{"运单号", "Y02"}, {"提成核销标志", "已核销"},
                                                   {"提成核销备注", "过程"}, {"提成核销人", "某人"},
                                                   {"提成付款日期", today()}});
        QCOMPARE(group(Ledger::SalesCommission, "Y02"), QString("20|20|0|已核销"));
        QCOMPARE(db().scalar("select 提成核销人 from 发货单 where 运单号='Y02'").toString(), QString("某人"));
        // With only the number and flag, paid returns to 0 and the balance to 20.
        Procedures::call(db(), "P_update_业务提成", {{"运单号", "Y02"}, {"提成核销标志", "未核销"}});
        QCOMPARE(group(Ledger::SalesCommission, "Y02"), QString("20|0|20|未核销"));
        // The point group stays as seeded.
        QCOMPARE(group(Ledger::PointCommission, "Y02"), QString("0|0|0|未核销"));
    }
};

HENGTU_DB_TEST_MAIN(CommissionsTest)
#include "dbt_commissions.moc"
