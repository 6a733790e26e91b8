// The batch settlement of a trip, both windows: the listings as one table
// (dates, scope, flag word, a NULL flag, the field and its hostile values,
// the trip kinds, the unsettled list, the find panel), the detail following
// the current trip however it moves, the batch's cases as one table (received
// elsewhere, part received, nothing of the kind, a float leftover, waybills
// gone, no lines, a deduction), the pay-on-delivery trip refused a second time
// while the COD batch takes what remains, the question answered No, a failure
// anywhere rolling back the trip's flag with the waybills, two workstations
// on one trip at once, one waybill on two trips (split or transferred, in
// either order, and both batches at once) received once, the right, print and
// export read back, the plate pick.
#include "journal/journaltest.h"
#include "settlelisttest.h"
#include "settlefixture.h"
#include "../operations/loadfixture.h"
#include "system/docnumber.h"
#include "settlement/U_cw_pltf.h"
#include "fleet_staff/U_xz_clxz.h"
#include "shell/commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QTreeView>

using namespace journaltest;
using ledger::TripMoney;

namespace {

// Turns a UTF-8 literal into a QString; every text field of the Trip table passes through it
// before it reaches insertRow, since the table holds narrow C strings.
QString u8(const char *s) { return QString::fromUtf8(s); }

// One row of the trip seed table. addTrip writes each field to its own 委托单 column, and the
// listings test against these rows.
struct Trip {
    const char *no;
    const char *branch;
    const char *date;
    const char *type;
    // These become 总提付款 and 总货款. A trip with zero of one kind is left out of that kind's window:
    // T02 has no COD and T03 has nothing on delivery, so each of them appears in one window only.
    double onDelivery, cod;
    const char *ptfFlag; // nullptr: NULL
    // Follows the same convention as ptfFlag: a null pointer stores NULL, and the listings must
    // read a NULL as 未核销, as T06 shows.
    const char *codFlag;
    const char *plate;
};
// May 2026; branches A (the user's), AB, ABC below it, B beside.
const Trip kTrips[] = {
    {"T01", "A", "2026-05-03", "司机发车", 300, 250, "未核销", "未核销", "陕A1"},
    {"T02", "AB", "2026-05-10", "同行外包", 100, 0, "已核销", "未核销", "陕B2"},
    {"T03", "ABC", "2026-05-20", "短途送货", 0, 80, "未核销", "已核销", "陕C3"},
    {"T04", "B", "2026-05-11", "司机发车", 300, 300, "未核销", "未核销", "陕D4"},
    {"T05", "A", "2026-06-01", "司机发车", 50, 50, "未核销", "未核销", "陕E5"},
    {"T06", "A", "2026-05-31", "司机发车", 60, 60, nullptr, nullptr, "100%_陕'C"},
    {"T07", "A", "2026-04-30", "同行外包", 70, 70, "未核销", "未核销", "陕F7"},
};

// A null pointer gives an invalid QVariant, so the flag column is written as NULL rather than as
// an empty word.
QVariant flagValue(const char *f) { return f ? QVariant(u8(f)) : QVariant(); }

// Writes a single 委托单 row. The same date goes into 委托日期 and 文本日期, and status, destination,
// carrier, 核销标志 and creator are fixed for every trip.
void addTrip(const Trip &t)
{
    // 运费总额 is the on-delivery total plus 1000 (T01: 1300), so it never equals 总提付款, and a footer
    // summing the wrong column shows up in footersMatch.
    insertRow("委托单", {{"委托单号", u8(t.no)}, {"委托日期", u8(t.date)}, {"文本日期", u8(t.date)},
                         {"单位编码", u8(t.branch)}, {"发车类型", u8(t.type)}, {"总提付款", t.onDelivery},
                         {"总货款", t.cod}, {"提付收款标志", flagValue(t.ptfFlag)}, {"代收收款标志", flagValue(t.codFlag)},
                         {"车牌号码", u8(t.plate)}, {"单据状态", "到终点"}, {"目的地", "西安"},
                         {"承运人名称", "王司机"}, {"核销标志", "未核销"}, {"制单人", "管理员"},
                         // The counts as the order save stores them: text.
                         {"总票数", "2"}, {"总数量", "10"}, {"总重量", "1.5"}, {"总体积", ""},
                         {"运费总额", t.onDelivery + 1000}});
}

// Runs inside startLoggedIn, so every test starts with the branch tree and the seven trips of
// kTrips.
void seed()
{
    // The branches go in first, because the trips and the sub-branch listings refer to the codes
    // A, AB, ABC and B.
    addBranches();
    for (const Trip &t : kTrips)
        addTrip(t);
}

// A waybill of a trip with its two receivable ledgers and its loading line.
struct Bill {
    // The waybill number, used both for the 发货单 row and for the trip's 配载清单 line.
    QString no;
    // Defaults: 100 of freight, nothing received, 100 open. The balance is set by hand and never
    // derived, so a case can give received and balance that disagree with the total (a COD balance
    // above the COD, for example).
    double total = 100, onDelivery = 0, received = 0, balance = 100;
    QString flag = "未核销";
    // COD fields default to zero, so a bill takes part in the COD window only when a case sets
    // cod.
    double cod = 0, codReceived = 0, codBalance = 0, deduction = 0;
    QString codFlag = "未核销";
    bool gone = false;           // a line whose waybill is no longer there
    double lineMoney = -1;       // the line's own money; -1: as the waybill
};

// A gone bill gets no 发货单 row but still gets its loading line. The remark, date and user are fixed
// at 原备注 / 2026-05-02 / 老王, which lets ledgerOf tell a ledger the batch left alone (the "kept"
// suffix) from one it wrote.
void addBill(const QString &trip, const Bill &b)
{
    // 货款放款余额 starts as COD less deduction. With cod 100 and deduction 10 that is 90.
    if (!b.gone)
        insertRow("发货单", {{"运单号", b.no}, {"托运日期", "2026-05-01"}, {"Filiale1", "A"}, {"运单总金额", b.total},
                             {"提付", b.onDelivery}, {"已收运费", b.received}, {"应收余额", b.balance},
                             {"核销标志", b.flag}, {"核销备注", "原备注"}, {"收款日期", "2026-05-02"}, {"核销人", "老王"},
                             {"代收货款", b.cod}, {"已收货款", b.codReceived}, {"货款收款余额", b.codBalance},
                             {"代收减款", b.deduction}, {"货款收款核销", b.codFlag}, {"货款收款备注", "原备注"},
                             {"货款收款日期", "2026-05-02"}, {"货款收款人", "老王"},
                             {"货款放款余额", b.cod - b.deduction}, {"货款放款核销", "未核销"}});
    // A non-negative lineMoney replaces both the line's 提付 and its 代收货款. Otherwise the line copies
    // the waybill's own onDelivery and cod.
    const double money = b.lineMoney >= 0 ? b.lineMoney : -1;
    // The loading line ties the waybill to the trip. The batch finds a trip's waybills through
    // these lines, so a line without a 发货单 row stands for a waybill that is gone.
    insertRow("配载清单", {{"委托单号", trip}, {"运单号", b.no}, {"托运日期", "2026-05-01"}, {"发货人", "张三"},
                           {"收货人", "李四"}, {"目的站", "西安"}, {"品名", "整机"}, {"库存数量", 0.0},
                           {"总重量", 2.0}, {"总体积", 0.5},
                           {"提付", money >= 0 ? money : b.onDelivery}, {"代收货款", money >= 0 ? money : b.cod}});
}

// A waybill's ledger of the window's kind as "paid|balance|flag|remark|user".
QString ledgerOf(TripMoney m, const QString &no)
{
    // Picks the columns of the window's kind in a fixed order (paid, balance, flag, remark, user,
    // date). The indexes 0 to 5 below depend on that order.
    const QString cols = m == TripMoney::OnDelivery ? "已收运费, 应收余额, 核销标志, 核销备注, 核销人, 收款日期"
                                                    : "已收货款, 货款收款余额, 货款收款核销, 货款收款备注, 货款收款人, "
                                                      "货款收款日期";
    const RowSet rs = db().query("select " + cols + " from 发货单 where 运单号=?", {no});
    // A waybill with no 发货单 row reads as "gone", which the batch expectations list for gone bills.
    if (rs.rows.isEmpty())
        return "gone";
    const auto &r = rs.rows.first();
    // Today's date reads as "today" and the logged-in user's name as "user", so expectations need
    // neither the clock nor the login. A written ledger then reads like
    // "100.00|0.00|已核销|提付款批量核销|user|today".
    const QString date = r.value(5).toString() == today() ? "today" : r.value(5).toString();
    const QString user = r.value(4).toString() == FrmQdck->User_Name ? "user" : r.value(4).toString();
    return QString("%1|%2|%3|%4|%5|%6")
        .arg(QString::number(r.value(0).toDouble(), 'f', 2), QString::number(r.value(1).toDouble(), 'f', 2),
             r.value(2).toString(), r.value(3).toString(), user, date);
}

// Reads the trip's flag through ledger::tripFlagColumn, the same choice of column that the
// window's grid shows, as opening checks.
QString tripFlag(TripMoney m, const QString &trip)
{
    return db().scalar("select " + ledger::tripFlagColumn(m) + " from 委托单 where 委托单号=?", {trip}).toString();
}

// The on-delivery window is TF_cw_pltf and the COD window TF_cw_plds, both driven through the
// shared TripBatchWindow interface.
std::unique_ptr<TripBatchWindow> open(TripMoney m)
{
    if (m == TripMoney::OnDelivery)
        return std::make_unique<TF_cw_pltf>();
    return std::make_unique<TF_cw_plds>();
}

// The trips of May, every flag, the head office and below.
void listMay(TripBatchWindow &w)
{
    // With the seed data, this May range under A and its sub-branches lists T01, T02 and T06 in
    // the on-delivery window. T05 (June) and T07 (April) fall outside it.
    w.frame->date1->setText("2026-05-01");
    w.frame->date2->setText("2026-05-31");
    // QVERIFY in a void helper returns only from the helper on failure. The test is marked failed,
    // but the caller carries on after the call.
    QVERIFY(w.Edit4->choose("A"));
    w.Edit4->sub->setChecked(true);
    // Index 0 is the flag word that takes every flag, so T02 is listed although it is already 已核销.
    w.edit3->setCurrentIndex(0);
    QVERIFY(w.query(TripBatchWindow::Query::Quick));
}

void selectTrip(TripBatchWindow &w, const QString &no) { QVERIFY(w.CDS_SQL->locate("委托单号", no)); }

// Collects the trip number of every detail row, de-duplicated with first-seen order kept. An empty
// or closed detail gives an empty string, and lines of two trips would show as "T01,T02".
QString detailTrip(TripBatchWindow &w)
{
    QStringList trips;
    for (int r = 0; r < w.CDS_SQL1->recordCount(); ++r)
        trips << w.CDS_SQL1->valueAt(r, "委托单号").toString();
    trips.removeDuplicates();
    return trips.join(',');
}

// Every footer against the database's own sums over the trips listed (the
// trip's counts are text columns).
void footersMatch(TripBatchWindow &w)
{
    // Takes the trips as the list shows them and compares every summed or counted footer with what
    // the database gives for exactly those trips.
    const QStringList nos = settlelisttest::keys(w.CDS_SQL, "委托单号");
    for (const GridColumn &c : w.MainGrid->columns()) {
        if (c.summary == GridColumn::Sum) {
            double sum = 0;
            for (const QString &n : nos)
                sum += db().scalar("select " + c.field + " from 委托单 where 委托单号=?", {n}).toDouble();
            QCOMPARE(w.MainGrid->footerText(c.field), formatSummary(sum, c.summaryFormat));
        } else if (c.summary == GridColumn::Count) {
            // A Count footer must equal the number of trips listed, formatted the way the column's
            // summaryFormat asks.
            QCOMPARE(w.MainGrid->footerText(c.field), formatSummary(nos.size(), c.summaryFormat));
        }
    }
}

// The question quotes trip TB, the only trip the batch tests run, and is compared as exact text,
// line breaks included.
const QString kOnDeliveryQuestion = "确定要核销单据 \"TB\"的提付款吗？\n注意:整车收款操作将对本车所有运单提付款进行完全结算\n"
                                    "如事先已在客户收款模块完全结算过该车中运单的提付款,则本次操作不对该运单进行结算！";
const QString kCodQuestion = "确定要核销单据 \"TB\"的代收款吗？\n注意:整车收款操作将对本车所有运单代收款进行完全结算\n"
                             "如事先已在代收货款模块完全结算过该车中运单的代收款,则本次操作不对该运单进行结算！";

// A trip as a fresh installation numbers it, not yet departed.
QString newTrip()
{
    // Advancing the counter after reading it makes the next call return a new number, so two calls
    // in a row give two distinct trips, first and later.
    const QString no = NextDocumentNumber("委托单", today()).number;
    AdvanceDocumentCounter("委托单");
    // The status 未发车 and both flags 未核销 leave the trip open for loading and for both batches.
    insertRow("委托单", {{"委托单号", no}, {"委托日期", today()}, {"单位编码", "A"}, {"发车类型", "同行外包"},
                         {"单据状态", "未发车"}, {"目的地", "西安"}, {"提付收款标志", "未核销"},
                         {"代收收款标志", "未核销"}});
    return no;
}

// A waybill of shipper 张三 in stock at A, numbered as a fresh installation
// numbers it: 提付 100 and 月结 200 of its freight, COD 500, nothing received.
QString stockedBill(double onDelivery = 100, double monthly = 200, double cod = 500)
{
    // Numbered the way newTrip is: read the next number, then advance, so consecutive calls never
    // collide.
    const QString no = NextDocumentNumber("发货单", today()).number;
    AdvanceDocumentCounter("发货单");
    auto w = loadtest::waybillCopy(no, 1, 10);
    // Every money column is cleared first, so only the amounts set below are non-zero.
    for (const QString &c : loadtest::moneyColumns())
        w[c] = 0.0;
    w["发货人"] = "张三";
    w["付款方式"] = "提付,月结";
    w["提付"] = onDelivery;
    w["月结"] = monthly;
    w["运单总金额"] = onDelivery + monthly;
    w["代收货款"] = cod;
    // The stock row is inserted before the ledger columns are added to w, so only the 发货单 row
    // carries them.
    loadtest::insertInto("库存表", w);
    // The flag of each kind of freight is 1 only when its amount is positive. The default waybill
    // sets both, the monthly-only one only 月结标志.
    w.insert("提付标志", onDelivery > 0 ? 1 : 0);
    w.insert("月结标志", monthly > 0 ? 1 : 0);
    // The freight balance starts as 提付 plus 月结: 100 + 200 = 300 by default, which is the 300.00 of
    // the "untouched" expectation.
    w.insert("应收余额", onDelivery + monthly);
    w.insert("核销标志", "未核销");
    w.insert("货款收款余额", cod);
    w.insert("货款收款核销", "未核销");
    w.insert("货款放款余额", cod);
    w.insert("货款放款核销", "未核销");
    loadtest::insertInto("发货单", w);
    // A goods row in 在始发仓 completes the stocked waybill the loading calls are given.
    insertRow("货物信息", {{"运单号", no}, {"货物编号", no + "-H"}, {"状态", "在始发仓"}});
    return no;
}

// Both receivable ledgers of a waybill and the part of its 提付 the batches
// received: "received/balance/flag 提付 received | COD received/balance/flag".
QString receivables(const QString &no)
{
    // 已收提付 is read beside 已收运费 so the tests can see how much of the 提付 the batches took, apart
    // from whatever freight was received in total.
    const RowSet rs = db().query("select 已收运费, 应收余额, 核销标志, 已收提付, 已收货款, 货款收款余额, 货款收款核销 "
                                 "from 发货单 where 运单号=?",
                                 {no});
    if (rs.rows.isEmpty())
        return "gone";
    const auto &r = rs.rows.first();
    auto n = [](const QVariant &v) { return QString::number(v.toDouble(), 'f', 2); };
    // Reads like "100.00/200.00/部分核销 100.00 | 500.00/0.00/已核销": freight received/balance/flag, the
    // 提付 received, then COD received/balance/flag.
    return QString("%1/%2/%3 %4 | %5/%6/%7")
        .arg(n(r[0]), n(r[1]), r[2].toString(), n(r[3]), n(r[4]), n(r[5]), r[6].toString());
}

} // namespace

// Registers both types with Qt's meta-type system so the data tables can hold them in columns and
// QFETCH can read them back.
Q_DECLARE_METATYPE(TripMoney)
Q_DECLARE_METATYPE(QList<Bill>)

class TripBatchTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Lists trip TB alone and runs its batch with the question answered.
    bool runBatch(TripBatchWindow &w, bool yes = true)
    {
        // Lists trip TB alone through the find panel, limited to branch A. When nothing is found
        // it returns false before any question is asked.
        w.frame->findPanel->field->choose("委托单号");
        w.frame->findPanel->editz2->setText("TB");
        w.frame->findPanel->scope->choose("A");
        if (!w.query(TripBatchWindow::Query::Find))
            return false;
        // Shown messages are cleared so that Msg::shown() afterwards holds only this batch's
        // boxes: the question and the result, or a single refusal.
        Msg::clearShown();
        // One scripted answer only; a batch that asked twice would have no answer ready for the
        // second box.
        Msg::scriptAnswers({yes});
        return w.settleClick();
    }

private slots:
    void init()
    {
        // Every test gets a fresh logged-in environment seeded with the branches and trips.
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        // Copies the source tree's rep directory into the environment's folder. The copy has to
        // exit with 0 or the test fails here.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
    }
    void cleanup()
    {
        // Both runners are reset so that a runner installed by one test, such as the box runner of
        // settledMeanwhile, cannot answer boxes in the next.
        Msg::setBoxRunner({});
        Modal::setRunner({});
        env.reset();
    }

    void opening_data()
    {
        // Each row pairs a window kind with the captions, menus and money column that window must
        // show.
        QTest::addColumn<TripMoney>("m");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("listings");
        QTest::addColumn<QString>("settleItem");
        QTest::addColumn<QString>("printItem");
        QTest::addColumn<QString>("money");
        QTest::newRow("pay on delivery") << TripMoney::OnDelivery << "批量收提付款" << "批量提付"
                                         << QStringList{"快捷查询(&Q)", "列出整车提付款单据", "列出外包提付款单据",
                                                        "列出所有未核销单据"}
                                         << "批量提付款核销" << "打印提付收款清单" << "提付";
        QTest::newRow("cash on delivery") << TripMoney::Cod << "批量收代收款" << "批量货款"
                                          << QStringList{"快捷查询(&Q)", "列出整车代收款单据", "列出外包代收款单据",
                                                         "列出所有未核销单据"}
                                          << "批量代收款核销" << "打印代收收款清单" << "代收货款";
    }
    void opening()
    {
        QFETCH(TripMoney, m);
        QFETCH(QString, caption);
        QFETCH(QString, header);
        QFETCH(QStringList, listings);
        QFETCH(QString, settleItem);
        QFETCH(QString, printItem);
        QFETCH(QString, money);
        auto w = open(m);
        // Caption and header differ by kind; the batch and log checks reuse the caption through
        // windowTitle.
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->frame->titleLabel->text(), header);
        // Defaults checked here: branch A, flag word 未核销, plate as the filter field, 委托单号 as the
        // find field, and the current month up to today.
        QCOMPARE(w->Edit4->branchCode(), QString("A"));
        QCOMPARE(w->edit3->currentText(), QString("未核销"));
        QCOMPARE(w->editb->caption(), QString("车牌号码"));
        QCOMPARE(w->frame->findPanel->field->caption(), QString("委托单号"));
        QCOMPARE(w->frame->date1->date(), QDate(DateEdit::today().year(), DateEdit::today().month(), 1));
        QCOMPARE(w->frame->date2->date(), DateEdit::today());
        QCOMPARE(w->TABLE->text(), QString("委托单"));
        // The plate edit and the table name are hidden; platePick shows edit2 still takes a value.
        QVERIFY(w->edit2->isHidden() && w->TABLE->isHidden());
        // All four commands start disabled; queries shows they turn on exactly when a listing has
        // rows.
        for (const char *c : {"bbDanju", "bbhx", "bbshuaxin", "bbPrint"})
            QVERIFY(!w->frame->isCommandEnabled(c));
        QStringList items;
        for (QAction *a : w->frame->command("bbchax")->menu()->actions())
            items << a->text();
        QCOMPARE(items, listings);
        // The first item of the settle menu and of the print menu is the one the batch and print
        // tests trigger.
        QCOMPARE(w->frame->command("bbhx")->menu()->actions().value(0)->text(), settleItem);
        QCOMPARE(w->frame->command("bbPrint")->menu()->actions().value(0)->text(), printItem);
        QStringList detail;
        for (const GridColumn &c : w->MainGrid2->columns())
            detail << c.field;
        QVERIFY(detail.contains(money));
        // The fifth grid column must be the kind's own trip flag column.
        QCOMPARE(w->MainGrid->columns().value(4).field, ledger::tripFlagColumn(m));
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|" + caption});
    }

    void queries_data()
    {
        QTest::addColumn<TripMoney>("m");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("flagWord");
        QTest::addColumn<QStringList>("expected");
        // P and C are short names for the two kinds in the rows below.
        const auto P = TripMoney::OnDelivery, C = TripMoney::Cod;
        const int quick = int(TripBatchWindow::Query::Quick);
        // The dates count at both ends; a NULL flag reads 未核销; money of the kind only.
        QTest::newRow("own branch, unreceived") << P << quick << "A" << false << "车牌号码" << "" << "未核销"
                                                << QStringList{"T01", "T06"};
        // The COD window finds the same two trips: T01 and T06 carry COD, and T06's NULL COD flag
        // counts as unsettled.
        QTest::newRow("cod: own branch, unreceived") << C << quick << "A" << false << "车牌号码" << "" << "未核销"
                                                     << QStringList{"T01", "T06"};
        // Under every flag with sub-branches, T02 (AB) joins in for on delivery. T03 (ABC) has
        // nothing on delivery and stays out.
        QTest::newRow("with sub-branches, every flag") << P << quick << "A" << true << "车牌号码" << "" << ""
                                                       << QStringList{"T01", "T02", "T06"};
        QTest::newRow("cod: with sub-branches, every flag") << C << quick << "A" << true << "车牌号码" << "" << ""
                                                            << QStringList{"T01", "T03", "T06"};
        QTest::newRow("received") << P << quick << "A" << true << "车牌号码" << "" << "已核销" << QStringList{"T02"};
        QTest::newRow("cod: received") << C << quick << "A" << true << "车牌号码" << "" << "已核销"
                                       << QStringList{"T03"};
        QTest::newRow("a branch beside") << P << quick << "B" << false << "车牌号码" << "" << "" << QStringList{"T04"};
        // B's only trip T04 has an unsettled COD flag, so asking for 已核销 finds nothing and shows
        // the empty-result message.
        QTest::newRow("nothing found") << C << quick << "B" << false << "车牌号码" << "" << "已核销" << QStringList{};
        QTest::newRow("a branch below alone") << P << quick << "AB" << false << "车牌号码" << "" << ""
                                              << QStringList{"T02"};
        // T06's plate "100%_陕'C" holds a quote, a percent sign and an underscore. Each of these
        // three rows must find T06 alone: a percent or underscore treated as a wildcard would
        // match every trip, and a quote must not break the statement.
        QTest::newRow("quote matched as typed") << P << quick << "A" << true << "车牌号码" << "陕'C" << ""
                                                << QStringList{"T06"};
        QTest::newRow("percent matched as typed") << C << quick << "A" << true << "车牌号码" << "%" << ""
                                                  << QStringList{"T06"};
        QTest::newRow("underscore matched as typed") << P << quick << "A" << true << "车牌号码" << "_" << ""
                                                     << QStringList{"T06"};
        QTest::newRow("another field") << P << quick << "A" << true << "发车类型" << "外包" << ""
                                       << QStringList{"T02"};
        // The value is one no trip has; queries then checks that all seven trips are still there.
        QTest::newRow("hostile statement") << P << quick << "A" << true << "承运人名称"
                                           << "x'; delete from 委托单; --" << "" << QStringList{};
        // Only the May 司机发车 trips with money on delivery under A are listed. The field value
        // "nobody" does not narrow this listing.
        QTest::newRow("whole trips") << P << int(TripBatchWindow::Query::Whole) << "A" << true << "车牌号码"
                                     << "nobody" << "" << QStringList{"T01", "T06"};
        // T02 is the only May 同行外包 trip. T07 is outsourced too but dated April 30.
        QTest::newRow("outsourced trips") << P << int(TripBatchWindow::Query::Outsourced) << "A" << true
                                          << "车牌号码" << "" << "" << QStringList{"T02"};
        // T02 carries no COD, so the COD window's outsourced listing is empty.
        QTest::newRow("cod: outsourced, none with COD") << C << int(TripBatchWindow::Query::Outsourced) << "A"
                                                        << true << "车牌号码" << "" << "" << QStringList{};
        // Every date; the flag word and the field play no part.
        QTest::newRow("all unreceived") << P << int(TripBatchWindow::Query::AllUnsettled) << "A" << true
                                        << "车牌号码" << "nobody" << "已核销"
                                        << QStringList{"T01", "T05", "T06", "T07"};
        QTest::newRow("cod: all unreceived") << C << int(TripBatchWindow::Query::AllUnsettled) << "A" << true
                                             << "车牌号码" << "" << "" << QStringList{"T01", "T05", "T06", "T07"};
        QTest::newRow("all unreceived, a branch beside") << C << int(TripBatchWindow::Query::AllUnsettled) << "B"
                                                         << false << "车牌号码" << "" << "" << QStringList{"T04"};
    }
    void queries()
    {
        QFETCH(TripMoney, m);
        QFETCH(int, view);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, flagWord);
        QFETCH(QStringList, expected);
        auto w = open(m);
        w->frame->date1->setText("2026-05-01");
        w->frame->date2->setText("2026-05-31");
        // Opens the branch picker to every branch so the rows can choose B, which sits beside the
        // user's branch A.
        w->Edit4->setEveryBranch(true);
        QVERIFY(w->Edit4->choose(branch));
        w->Edit4->sub->setChecked(sub);
        QVERIFY(w->editb->choose(field));
        w->editc->setText(value);
        w->edit3->setCurrentText(flagWord);
        // Confirms the combo accepted the word, the empty one included. Otherwise the row would
        // silently run under the default 未核销.
        QCOMPARE(w->edit3->currentText(), flagWord);
        // The result is true exactly when the listing has rows.
        const bool rows = w->query(TripBatchWindow::Query(view));
        QCOMPARE(settlelisttest::keys(w->CDS_SQL, "委托单号"), expected);
        QCOMPARE(rows, !expected.isEmpty());
        // Each of the four commands is enabled exactly when the listing has rows.
        for (const char *c : {"bbDanju", "bbhx", "bbshuaxin", "bbPrint"})
            QCOMPARE(w->frame->isCommandEnabled(c), rows);
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        footersMatch(*w);
        // The detail shows the first trip listed, or nothing.
        QCOMPARE(detailTrip(*w), QString());
        // Only the detail's open state tells a listing with rows from an empty one.
        QCOMPARE(w->CDS_SQL1->isOpen(), rows);
        // Seven trips remain, which proves the hostile value ran as a value and not as SQL.
        QCOMPARE(count("select count(*) from 委托单"), int(std::size(kTrips)));
    }

    void findPanel_data()
    {
        QTest::addColumn<TripMoney>("m");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // Newest 委托日期 first, every date and flag, money of the kind only.
        QTest::newRow("every trip of the branch") << TripMoney::OnDelivery << "委托单号" << "" << false
                                                  << QStringList{"T05", "T06", "T01", "T07"};
        // With sub-branches, the COD panel places T03 (05-20) between T06 and T01 although its COD
        // flag is 已核销. T02 has no COD, and T04 belongs to B.
        QTest::newRow("with sub-branches") << TripMoney::Cod << "委托单号" << "T0" << true
                                           << QStringList{"T05", "T06", "T03", "T01", "T07"};
        QTest::newRow("percent as typed") << TripMoney::OnDelivery << "车牌号码" << "100%" << false
                                          << QStringList{"T06"};
        // The hostile text must simply match nothing and leave the table intact.
        QTest::newRow("hostile") << TripMoney::Cod << "目的地" << "'; drop table 委托单; --" << true
                                 << QStringList{};
    }
    void findPanel()
    {
        QFETCH(TripMoney, m);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        auto w = open(m);
        FindPanel *p = w->frame->findPanel;
        QVERIFY(p->field->choose(field));
        p->editz2->setText(value);
        QVERIFY(p->scope->choose("A"));
        p->scope->sub->setChecked(sub);
        // The result is not checked here; the hostile row expects an empty listing, and keys()
        // shows it.
        w->query(TripBatchWindow::Query::Find);
        QCOMPARE(settlelisttest::keys(w->CDS_SQL, "委托单号"), expected);
        footersMatch(*w);
    }

    // The detail is the current trip's lines whichever way the trip became
    // current: the query, a click, the keyboard, a reopened list.
    void detailFollowsTheCurrentTrip()
    {
        // Two lines per trip, with 提付 10 and 20 and COD 5 and 10, so each trip's detail has two
        // rows and a 提付 footer of 30.
        for (const char *t : {"T01", "T02", "T06"})
            for (int i = 1; i <= 2; ++i)
                insertRow("配载清单", {{"委托单号", u8(t)}, {"运单号", QString("%1-%2").arg(t).arg(i)},
                                       {"提付", 10.0 * i}, {"代收货款", 5.0 * i}});
        TF_cw_pltf w;
        // Sized and shown so that visualRect gives real positions for the mouse clicks below.
        w.resize(1000, 700);
        w.show();
        listMay(w);
        QCOMPARE(settlelisttest::keys(w.CDS_SQL, "委托单号"), (QStringList{"T01", "T02", "T06"}));
        QCOMPARE(detailTrip(w), QString("T01"));
        QCOMPARE(settlelisttest::keys(w.CDS_SQL1, "运单号"), (QStringList{"T01-1", "T01-2"}));
        // 10 + 20 from T01's two lines.
        QCOMPARE(w.MainGrid2->footerText("提付"), QString("30"));
        QCOMPARE(w.MainGrid2->footerText("运单号"), QString("票数: 2"));
        // A click.
        QTreeView *view = w.MainGrid->view();
        // Row 2 is the third trip listed, T06. Column 4 is the flag column, and any cell of the
        // row makes it current.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 4)).center());
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("T06"));
        QCOMPARE(detailTrip(w), QString("T06"));
        // The keyboard.
        view->setFocus();
        // Up from T06 lands on T02.
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("T02"));
        QCOMPARE(detailTrip(w), QString("T02"));
        // A new query starts again at its first trip.
        w.edit3->setCurrentText("未核销");
        QVERIFY(w.query(TripBatchWindow::Query::Quick));
        QCOMPARE(detailTrip(w), QString("T01"));
        // Nothing found: no detail of a trip no longer listed.
        w.editc->setText("nobody");
        // A plate nobody has lists nothing; the detail must close and its grid be disabled rather
        // than keep showing a trip no longer listed.
        QVERIFY(!w.query(TripBatchWindow::Query::Quick));
        QVERIFY(!w.CDS_SQL1->isOpen());
        QVERIFY(!w.MainGrid2->isEnabled());
        w.editc->clear();
        QVERIFY(w.query(TripBatchWindow::Query::Quick));
        // With T01 and T06 listed, row 1 is T06.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 4)).center());
        // 刷新 reads the trips again and keeps the detail on the same trip.
        QVERIFY(w.frame->run("bbshuaxin"));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("T06"));
        QCOMPARE(detailTrip(w), QString("T06"));
        // Saves a picture of the window in this state under the name trip_batch.
        grab(&w, "trip_batch");
        // 查看 opens the trip, a double click on a line its waybill.
        QString trip, waybill;
        // Registering the two targets captures the number each command is sent, instead of opening
        // a trip or a waybill.
        Commands::registerTarget("F_report.CWClick", [&](const QString &no) { trip = no; });
        Commands::registerTarget("F_report.CYClick", [&](const QString &no) { waybill = no; });
        w.frame->run("bbDanju");
        QCOMPARE(trip, QString("T06"));
        // The double click acts on the detail's current line, so T06-2 is made current first.
        QVERIFY(w.CDS_SQL1->locate("运单号", "T06-2"));
        w.detailDblClick();
        QCOMPARE(waybill, QString("T06-2"));
        Commands::unregisterTarget("F_report.CWClick");
        Commands::unregisterTarget("F_report.CYClick");
    }

    void batch_data()
    {
        QTest::addColumn<TripMoney>("m");
        QTest::addColumn<QList<Bill>>("bills");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("message");
        const auto P = TripMoney::OnDelivery, C = TripMoney::Cod;
        // The remark, user and date a batch write leaves on a waybill, in ledgerOf's form.
        const QString batch = "提付款批量核销|user|today";
        const QString codBatch = "代收款批量核销|user|today";
        // The remark, user and date addBill seeds; any ledger ending with these was not touched by
        // the batch.
        const QString kept = "原备注|老王|2026-05-02";
        auto bill = [](const char *no) {
            Bill b;
            b.no = no;
            return b;
        };
        {
            // Two received; the third was received in full at the counter window.
            Bill a = bill("W1"), b = bill("W2"), c = bill("W3");
            // W1 and W2 are open for their whole 提付 (100 and 50), so both are received in full.
            a.total = a.onDelivery = a.balance = 100;
            b.total = b.onDelivery = b.balance = 50;
            // W3's 80 is already received and balanced to zero, so the batch neither writes it nor
            // names it.
            c.total = c.onDelivery = c.received = 80;
            c.balance = 0;
            c.flag = "已核销";
            QTest::newRow("one received elsewhere") << P << QList<Bill>{a, b, c}
                                                    << QStringList{"100.00|0.00|已核销|" + batch,
                                                                   "50.00|0.00|已核销|" + batch,
                                                                   "80.00|0.00|已核销|" + kept}
                                                    << "收款成功！";
        }
        {
            // Part received elsewhere: 60 left of 100 on delivery.
            Bill a = bill("W1");
            a.total = a.onDelivery = 100;
            a.received = 40;
            a.balance = 60;
            a.flag = "部分核销";
            // 40 of the 100 was received elsewhere. The batch leaves the 60 open and names W1 in
            // the result text.
            QTest::newRow("part received elsewhere") << P << QList<Bill>{a} << QStringList{"40.00|60.00|部分核销|" + kept}
                                                     << "收款成功！\n以下运单未结算：\nW1";
        }
        {
            // Paid at the counter, or on account: nothing on delivery.
            Bill a = bill("W1"), b = bill("W2");
            // W1 was paid in full at the counter and W2 owes 70 with nothing on delivery. Both are
            // left alone and neither is named, since neither line carries 提付.
            a.total = a.received = 100;
            a.balance = 0;
            a.flag = "已核销";
            b.total = b.balance = 70;
            QTest::newRow("nothing on delivery") << P << QList<Bill>{a, b}
                                                 << QStringList{"100.00|0.00|已核销|" + kept, "0.00|70.00|未核销|" + kept}
                                                 << "收款成功！";
        }
        {
            // More freight than is paid on delivery: the rest stays open.
            Bill a = bill("W1");
            // Only 100 of the 300 is on delivery: received 100, balance 200, flag 部分核销.
            a.total = a.balance = 300;
            a.onDelivery = 100;
            QTest::newRow("on delivery part of the freight") << P << QList<Bill>{a}
                                                             << QStringList{"100.00|200.00|部分核销|" + batch}
                                                             << "收款成功！";
        }
        {
            // 0.1 + 0.2 against a balance of 0.3: settled at the cent.
            Bill a = bill("W1");
            a.total = a.balance = 0.3;
            // In doubles 0.1 + 0.2 is slightly above 0.3, so receiving it leaves a tiny negative
            // balance that prints as -0.00. The case expects the waybill marked 已核销 and not left
            // as a part receipt.
            a.onDelivery = 0.1 + 0.2;
            QTest::newRow("float leftover") << P << QList<Bill>{a} << QStringList{"0.30|-0.00|已核销|" + batch}
                                            << "收款成功！";
        }
        {
            // Lines whose waybills are gone: named when they carry money of the kind.
            Bill a = bill("X1"), b = bill("X2"), c = bill("W1");
            a.gone = b.gone = true;
            // X1's line carries 30 and is named as unsettled; X2's line carries 0 and is not
            // named. W1's 20 is received as usual.
            a.lineMoney = 30;
            b.lineMoney = 0;
            c.total = c.onDelivery = c.balance = 20;
            QTest::newRow("waybills gone") << P << QList<Bill>{a, b, c}
                                           << QStringList{"gone", "gone", "20.00|0.00|已核销|" + batch}
                                           << "收款成功！\n以下运单未结算：\nX1";
        }
        // A trip without lines still gets the success text and its flag set.
        QTest::newRow("no lines") << P << QList<Bill>{} << QStringList{} << "收款成功！";
        {
            // COD received in part: the remaining 30 taken.
            Bill a = bill("W1"), b = bill("W2"), c = bill("W3");
            // W1 has 30 of its 100 COD left, so the batch takes the 30 and W1 ends at 100
            // received. W2 is fully received and W3 has no COD; both are kept.
            a.cod = 100;
            a.codReceived = 70;
            a.codBalance = 30;
            a.codFlag = "部分核销";
            b.cod = b.codReceived = 50;
            b.codFlag = "已核销";
            c.cod = 0;
            QTest::newRow("cod: part received, received, none") << C << QList<Bill>{a, b, c}
                                                                << QStringList{"100.00|0.00|已核销|" + codBatch,
                                                                               "50.00|0.00|已核销|" + kept,
                                                                               "0.00|0.00|未核销|" + kept}
                                                                << "收款成功！";
        }
        {
            // A deduction recorded: the net balance received.
            Bill a = bill("W1");
            // COD 100 with a deduction of 10 leaves 90 open, which is what the batch receives.
            a.cod = 100;
            a.deduction = 10;
            a.codBalance = 90;
            QTest::newRow("cod: with a deduction") << C << QList<Bill>{a}
                                                   << QStringList{"90.00|0.00|已核销|" + codBatch} << "收款成功！";
        }
        {
            // A balance above the COD itself is not taken, and named.
            Bill a = bill("W1"), b = bill("X1");
            // W1's balance of 60 exceeds its COD of 50, so it is not taken. The gone X1 carries 5.
            // Both are named, joined with 、 in line order.
            a.cod = 50;
            a.codBalance = 60;
            b.gone = true;
            b.lineMoney = 5;
            QTest::newRow("cod: balance above the amount, one gone") << C << QList<Bill>{a, b}
                                                                     << QStringList{"0.00|60.00|未核销|" + kept, "gone"}
                                                                     << "收款成功！\n以下运单未结算：\nW1、X1";
        }
    }
    void batch()
    {
        QFETCH(TripMoney, m);
        QFETCH(QList<Bill>, bills);
        QFETCH(QStringList, after);
        QFETCH(QString, message);
        // The trip the batch runs on, with both totals at 100 and both flags unsettled.
        addTrip({"TB", "A", "2026-05-05", "司机发车", 100, 100, "未核销", "未核销", "陕T"});
        for (const Bill &b : bills)
            addBill("TB", b);
        // Another trip's line of the same waybill is no business of this one.
        insertRow("配载清单", {{"委托单号", "T01"}, {"运单号", "W1"}, {"提付", 999.0}, {"代收货款", 999.0}});
        auto w = open(m);
        QVERIFY(runBatch(*w));
        // Two boxes: the question, then the result.
        QCOMPARE(Msg::shown().size(), 2);
        QCOMPARE(Msg::shown().first().text, m == TripMoney::OnDelivery ? kOnDeliveryQuestion : kCodQuestion);
        QCOMPARE(Msg::shown().first().title, QString("提示"));
        QVERIFY(lastShown(message, "提示信息"));
        QStringList got;
        for (const Bill &b : bills)
            got << ledgerOf(m, b.no);
        QCOMPARE(got, after);
        // Every ledger the batch wrote keeps paid + balance = amount.
        for (int i = 0; i < bills.size(); ++i)
            if (after[i].contains("批量核销"))
                QCOMPARE(settletest::invariantBreak(m == TripMoney::OnDelivery ? ledger::Ledger::FreightReceipt
                                                                               : ledger::Ledger::CodReceipt,
                                                    bills[i].no),
                         QString());
        // The trip is marked received even when the message names waybills left unsettled.
        QCOMPARE(tripFlag(m, "TB"), QString("已核销"));
        // The other kind's flag is not this window's.
        QCOMPARE(tripFlag(m == TripMoney::OnDelivery ? TripMoney::Cod : TripMoney::OnDelivery, "TB"),
                 QString("未核销"));
        // A single log row, keyed by the trip, with the kind's remark and the window's caption.
        QCOMPARE(logRows(), QStringList{"TB|" + QString(m == TripMoney::OnDelivery ? "批量核销提付款" : "批量核销代收款")
                                        + "|核销|" + w->windowTitle()});
        // The list and the detail show what was written.
        QCOMPARE(w->CDS_SQL->trimmed(ledger::tripFlagColumn(m)), QString("已核销"));
        // The listed row is re-read after the batch and must equal the database row.
        settlelisttest::rowMatches(w->CDS_SQL, "委托单", "委托单号", "TB");
    }

    void secondRun_data()
    {
        QTest::addColumn<TripMoney>("m");
        QTest::newRow("pay on delivery refused") << TripMoney::OnDelivery;
        QTest::newRow("cash on delivery takes what remains") << TripMoney::Cod;
    }
    void secondRun()
    {
        QFETCH(TripMoney, m);
        addTrip({"TB", "A", "2026-05-05", "司机发车", 100, 100, "未核销", "未核销", "陕T"});
        Bill a, b;
        a.no = "W1";
        b.no = "W2";
        // W1 and W2 hold 100 and 40 of both kinds, so the first run receives everything.
        a.total = a.onDelivery = a.balance = 100;
        b.total = b.onDelivery = b.balance = 40;
        a.cod = a.codBalance = 100;
        b.cod = b.codBalance = 40;
        addBill("TB", a);
        addBill("TB", b);
        auto w = open(m);
        QVERIFY(runBatch(*w));
        // W2's ledger after the first run; the second run must leave it exactly so.
        const QString w2 = ledgerOf(m, "W2");
        // W1's receipt undone elsewhere since.
        QVERIFY(ledger::reverse(db(), m == TripMoney::OnDelivery ? ledger::Ledger::FreightReceipt
                                                                  : ledger::Ledger::CodReceipt,
                                "W1", {"W1", "反核销", "核销", "别处"})
                    .done());
        clearLog();
        const bool again = runBatch(*w);
        if (m == TripMoney::OnDelivery) {
            QVERIFY(!again);
            // Refused before the question; nothing written.
            QCOMPARE(Msg::shown().size(), 1);
            QVERIFY(lastShown("该委托单已经被完全核销，不能再次核销！", "提示信息"));
            // W1 stays as the reversal left it, with empty remark, user and date.
            QCOMPARE(ledgerOf(m, "W1"), QString("0.00|100.00|未核销|||"));
            QCOMPARE(logRows(), QStringList{});
        } else {
            // The COD window does not stop on its trip flag and receives the 100 W1 owes again.
            QVERIFY(again);
            QVERIFY(lastShown("收款成功！", "提示信息"));
            QCOMPARE(ledgerOf(m, "W1"), QString("100.00|0.00|已核销|代收款批量核销|user|today"));
            QCOMPARE(logRows(), QStringList{"TB|批量核销代收款|核销|批量收代收款"});
        }
        QCOMPARE(ledgerOf(m, "W2"), w2);
        // The trip flag stays 已核销 in both cases.
        QCOMPARE(tripFlag(m, "TB"), QString("已核销"));
    }

    // The other workstation received the trip after this window listed it.
    void settledMeanwhileIsRefusedInTheTransaction()
    {
        addTrip({"TB", "A", "2026-05-05", "司机发车", 100, 100, "未核销", "未核销", "陕T"});
        Bill a;
        a.no = "W1";
        a.total = a.onDelivery = a.balance = 100;
        addBill("TB", a);
        TF_cw_pltf w;
        // The panel's defaults (field 委托单号, scope A) are enough to find TB.
        w.frame->findPanel->editz2->setText("TB");
        QVERIFY(w.query(TripBatchWindow::Query::Find));
        Msg::clearShown();
        // Between the window's own check and the batch: the question's moment.
        bool asked = false;
        // Runs the question box. The first box with a Yes button first has another connection
        // settle TB as 别人, then clicks Yes, so the window's own check has already passed and only
        // the batch's transaction can see the trip is taken.
        Msg::setBoxRunner([&](QMessageBox *box) {
            if (asked || !box->button(QMessageBox::Yes))
                return;
            asked = true;
            QVERIFY(ledger::settleTrip(db(), TripMoney::OnDelivery, "TB", today(), "别人", {"TB", "别处", "核销", "别处"})
                        .done());
            box->button(QMessageBox::Yes)->click();
        });
        // The window must refuse inside the transaction and report failure.
        QVERIFY(!w.settleClick());
        Msg::setBoxRunner({});
        QCOMPARE(Msg::lastText(), QString("该委托单已经被完全核销，不能再次核销！"));
        // W1 shows the other workstation's write, made by 别人, not a second write by this window.
        QCOMPARE(ledgerOf(TripMoney::OnDelivery, "W1"), QString("100.00|0.00|已核销|提付款批量核销|别人|today"));
        QCOMPARE(count("select count(*) from 操作日志 where 备注=?", {"批量核销提付款"}), 0);
        // The listed row is refreshed to show the flag the other workstation set.
        QCOMPARE(w.CDS_SQL->trimmed("提付收款标志"), QString("已核销"));
    }

    void answeredNoWritesNothing_data()
    {
        QTest::addColumn<TripMoney>("m");
        QTest::newRow("pay on delivery") << TripMoney::OnDelivery;
        QTest::newRow("cash on delivery") << TripMoney::Cod;
    }
    void answeredNoWritesNothing()
    {
        QFETCH(TripMoney, m);
        addTrip({"TB", "A", "2026-05-05", "司机发车", 100, 100, "未核销", "未核销", "陕T"});
        Bill a;
        a.no = "W1";
        // Open for 100 of both kinds, so a Yes would change either ledger.
        a.total = a.onDelivery = a.balance = a.cod = a.codBalance = 100;
        addBill("TB", a);
        const QString before = ledgerOf(m, "W1");
        auto w = open(m);
        // Answering No returns false after the question, the only box shown.
        QVERIFY(!runBatch(*w, false));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(ledgerOf(m, "W1"), before);
        QCOMPARE(tripFlag(m, "TB"), QString("未核销"));
        QCOMPARE(logRows(), QStringList{});
    }

    void failureRollsBackTheLot_data()
    {
        QTest::addColumn<TripMoney>("m");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("when");
        // Each row makes one statement fail: a waybill UPDATE in either window, or the INSERT of
        // the log row.
        QTest::newRow("a waybill fails") << TripMoney::OnDelivery << "发货单" << "UPDATE";
        QTest::newRow("cod: a waybill fails") << TripMoney::Cod << "发货单" << "UPDATE";
        // Even when only the log row fails, all three waybills and the trip flag must read as
        // before.
        QTest::newRow("the log row fails") << TripMoney::OnDelivery << "操作日志" << "INSERT";
    }
    void failureRollsBackTheLot()
    {
        QFETCH(TripMoney, m);
        QFETCH(QString, table);
        QFETCH(QString, when);
        addTrip({"TB", "A", "2026-05-05", "司机发车", 100, 100, "未核销", "未核销", "陕T"});
        for (const char *no : {"W1", "W2", "W3"}) {
            Bill a;
            a.no = no;
            a.total = a.onDelivery = a.balance = a.cod = a.codBalance = 100;
            addBill("TB", a);
        }
        auto w = open(m);
        w->frame->findPanel->editz2->setText("TB");
        QVERIFY(w->query(TripBatchWindow::Query::Find));
        // Injected after the listing, so only the batch's statements hit it.
        InjectFailure(db(), table, when);
        Msg::clearShown();
        Msg::scriptAnswers({true});
        bool thrown = false;
        try {
            // The database error is expected to reach the caller as a DbError.
            w->settleClick();
        } catch (const DbError &e) {
            thrown = e.message().contains("injected failure");
        }
        // The failure is removed before any check, so a failed check cannot leave it in place and
        // the retry at the end runs without it.
        RemoveFailure(db(), table);
        QVERIFY(thrown);
        // No success text after the failure.
        QCOMPARE(Msg::shown().size(), 1);
        for (const char *no : {"W1", "W2", "W3"})
            QCOMPARE(ledgerOf(m, no), QString("0.00|100.00|未核销|原备注|老王|2026-05-02"));
        QCOMPARE(tripFlag(m, "TB"), QString("未核销"));
        QCOMPARE(logRows(), QStringList{});
        // Once the failure is gone the same batch goes through.
        QVERIFY(runBatch(*w));
        QCOMPARE(ledgerOf(m, "W3").section('|', 0, 2), QString("100.00|0.00|已核销"));
    }

    // Two workstations on the same trip at once: each 提付 received once,
    // one batch done and the other refused.
    void twoWorkstationsAtOnce()
    {
        addTrip({"TB", "A", "2026-05-05", "司机发车", 100, 100, "未核销", "未核销", "陕T"});
        // Forty waybills with 100 freight of which 30 is on delivery, so one full receipt leaves
        // 70 open on each.
        for (int i = 1; i <= 40; ++i) {
            Bill a;
            // Numbers W01 to W40, padded to two digits.
            a.no = QString("W%1").arg(i, 2, 10, QChar('0'));
            a.total = a.balance = 100;
            a.onDelivery = 30;
            addBill("TB", a);
        }
        // Atomic because both worker threads count into them.
        QAtomicInt done, refused, failures;
        auto worker = [&](int id) {
            // A separate connection per worker; without one the worker counts a failure and stops.
            auto c = settletest::secondWorkstation(*env, QString("trip_%1").arg(id));
            if (!c) {
                failures.ref();
                return;
            }
            // A DbError, taken here to mean SQLite is busy, is retried up to 500 times with a 2 ms
            // pause. Running out of attempts counts a failure.
            for (int attempt = 0; attempt < 500; ++attempt) {
                try {
                    // The first result ends the worker: done, refused as already settled, or any
                    // other outcome counted as a failure.
                    const ledger::TripResult r = ledger::settleTrip(*c, TripMoney::OnDelivery, "TB", today(),
                                                                    QString("站%1").arg(id),
                                                                    {"TB", "批量核销提付款", "核销", "批量收提付款"});
                    if (r.done())
                        done.ref();
                    else if (r.outcome == ledger::Outcome::AlreadySettled)
                        refused.ref();
                    else
                        failures.ref();
                    return;
                } catch (const DbError &) {
                    QThread::msleep(2); // SQLite busy: try again
                }
            }
            failures.ref();
        };
        QThread *a = QThread::create(worker, 1);
        QThread *b = QThread::create(worker, 2);
        a->start();
        b->start();
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        QCOMPARE(failures.loadRelaxed(), 0);
        QCOMPARE(done.loadRelaxed(), 1);
        QCOMPARE(refused.loadRelaxed(), 1);
        // 40 × 30 = 1200, so each 提付 was received once and not twice.
        QCOMPARE(db().scalar("select sum(已收运费) from 发货单").toDouble(), 40 * 30.0);
        // Each waybill ends at 100 − 30 = 70 open and flagged 部分核销.
        QCOMPARE(count("select count(*) from 发货单 where 应收余额=70 and 核销标志='部分核销'"), 40);
        // One 核销人 across all waybills means a single workstation wrote every row.
        QCOMPARE(count("select count(distinct 核销人) from 发货单"), 1);
        // The refused batch writes no log row.
        QCOMPARE(count("select count(*) from 操作日志 where 备注='批量核销提付款'"), 1);
    }

    // One waybill on two trips, both trips' batches run in either order: a
    // split, whose money travels with its first part, and a transfer, whose
    // two lines each carry the whole. Its 提付 is received once, its unpaid
    // monthly freight stays open, and so does another waybill of the same
    // shipper with monthly freight only; the COD is received once, through
    // the trip whose line carries it.
    void oneWaybillOnTwoTrips_data()
    {
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<bool>("laterTripFirst");
        QTest::newRow("split, first trip first") << false << false;
        QTest::newRow("split, later trip first") << false << true;
        QTest::newRow("transfer, first trip first") << true << false;
        QTest::newRow("transfer, later trip first") << true << true;
    }
    void oneWaybillOnTwoTrips()
    {
        QFETCH(bool, transfer);
        QFETCH(bool, laterTripFirst);
        // Numbered in order of creation, so first is the earlier trip.
        const QString first = newTrip(), later = newTrip();
        // The waybill under test: 提付 100, 月结 200, COD 500.
        const QString bill = stockedBill();
        // A second waybill of the same shipper with monthly freight 150 and nothing else.
        const QString monthlyOnly = stockedBill(0, 150, 0);
        const loading::Trip t1 = loading::tripOf(db(), first), t2 = loading::tripOf(db(), later);
        if (transfer) {
            // Loaded whole at A, and again at the transfer branch as its arrival.
            QCOMPARE(loading::addRow(db(), t1, loadtest::stockId(bill)), loading::Outcome::Done);
            QCOMPARE(loading::commit(db(), t1, "管理员"), 1);
            insertRow("配载清单", {{"委托单号", later}, {"运单号", bill}, {"单据类型", "到货单"}, {"已发数量", 10.0},
                                   {"提付", 100.0}, {"月结", 200.0}, {"代收货款", 500.0}});
        } else {
            // Split on the first trip, then the rest loaded on the later trip.
            QCOMPARE(loading::split(db(), t1, loadtest::stockId(bill), 10, 4), loading::SplitResult::Done);
            QCOMPARE(loading::commit(db(), t1, "管理员"), 1);
            QCOMPARE(loading::addRow(db(), t2, loadtest::stockId(bill)), loading::Outcome::Done);
            QCOMPARE(loading::commit(db(), t2, "管理员"), 1);
        }
        // The monthly-only waybill rides on the first trip in both variants.
        QCOMPARE(loading::addRow(db(), t1, loadtest::stockId(monthlyOnly)), loading::Outcome::Done);
        QCOMPARE(loading::commit(db(), t1, "管理员"), 1);
        QStringList lines;
        for (const auto &r : db().query("select 委托单号, 提付, 代收货款 from 配载清单 where 运单号=? order by 委托单号",
                                        {bill})
                                 .rows)
            lines << QString("%1 %2 %3").arg(r[0].toString()).arg(r[1].toDouble()).arg(r[2].toDouble());
        // The first trip's line carries 100 and 500. The later line carries them too for a
        // transfer and nothing for a split.
        QCOMPARE(lines, (QStringList{first + " 100 500", later + (transfer ? " 100 500" : " 0 0")}));
        // Before any batch: nothing received, 300 open, COD 500 open.
        const QString untouched = "0.00/300.00/未核销 0.00 | 0.00/500.00/未核销";
        // After both kinds: 100 of the 300 received and flagged 部分核销, the 100 counted as 提付, and
        // the COD received in full.
        const QString received = "100.00/200.00/部分核销 100.00 | 500.00/0.00/已核销";
        // Both kinds run, each over both trips in the row's order.
        for (TripMoney m : {TripMoney::OnDelivery, TripMoney::Cod}) {
            const QStringList order = laterTripFirst ? QStringList{later, first} : QStringList{first, later};
            for (const QString &trip : order) {
                const ledger::TripResult r = ledger::settleTrip(db(), m, trip, today(), "管理员",
                                                                {trip, "批量核销", "核销", "批量"});
                QVERIFY(r.done());
                // No run names the waybill as unsettled, not even the one that finds it already
                // received.
                QCOMPARE(r.unsettled, QStringList());
                // The split's later part carries no money: its trip receives nothing.
                if (!transfer && trip == later && laterTripFirst && m == TripMoney::OnDelivery)
                    QCOMPARE(receivables(bill), untouched);
            }
        }
        QCOMPARE(receivables(bill), received);
        QCOMPARE(settletest::invariantBreak(ledger::Ledger::FreightReceipt, bill), QString());
        QCOMPARE(settletest::invariantBreak(ledger::Ledger::CodReceipt, bill), QString());
        // The monthly-only waybill has no 提付 and no COD, so its 150 stays open.
        QCOMPARE(receivables(monthlyOnly), QString("0.00/150.00/未核销 0.00 | 0.00/0.00/未核销"));
        // What the shipper was received from is the 提付 once.
        QCOMPARE(ordertest::number("select sum(已收运费) from 发货单 where 发货人=?", {"张三"}), 100.0);
        // Open freight left for the shipper: 200 of the first waybill plus 150 of the monthly-only
        // one.
        QCOMPARE(ordertest::number("select sum(应收余额) from 发货单 where 发货人=?", {"张三"}), 350.0);
        // Undone at the customer receipts, a later batch may receive it again.
        QVERIFY(ledger::reverse(db(), ledger::Ledger::FreightReceipt, bill, {bill, "反核销", "核销", "别处"}).done());
        // After the reversal the freight part reads as never received, 已收提付 included, so a later
        // batch may receive it again.
        QCOMPARE(receivables(bill).section(" |", 0, 0), QString("0.00/300.00/未核销 0.00"));
    }

    // Two trips carrying the same forty waybills, their batches run at once
    // from two workstations: each 提付 received once.
    void twoTripsAtOnce()
    {
        addTrip({"TA", "A", "2026-05-05", "同行外包", 100, 100, "未核销", "未核销", "陕T"});
        addTrip({"TB", "A", "2026-05-06", "同行外包", 100, 100, "未核销", "未核销", "陕U"});
        for (int i = 1; i <= 40; ++i) {
            Bill a;
            // Numbers 000001 to 000040, padded to six digits.
            a.no = QString("%1").arg(i, 6, 10, QChar('0'));
            a.total = a.balance = 100;
            a.onDelivery = 30;
            addBill("TA", a);
            // The same waybill gets a second line on TB with the same 30, and no second 发货单 row.
            insertRow("配载清单", {{"委托单号", "TB"}, {"运单号", a.no}, {"提付", 30.0}});
        }
        QAtomicInt done, failures;
        auto worker = [&](const QString &trip) {
            auto c = settletest::secondWorkstation(*env, "trip_" + trip);
            if (!c) {
                failures.ref();
                return;
            }
            for (int attempt = 0; attempt < 500; ++attempt) {
                try {
                    const ledger::TripResult r = ledger::settleTrip(*c, TripMoney::OnDelivery, trip, today(), trip,
                                                                    {trip, "批量核销提付款", "核销", "批量收提付款"});
                    // A run counts as done only when it names no waybill as unsettled. The trip
                    // that loses the race must find its waybills already received and still report
                    // done.
                    if (r.done() && r.unsettled.isEmpty())
                        done.ref();
                    else
                        failures.ref();
                    return;
                } catch (const DbError &) {
                    QThread::msleep(2); // SQLite busy: try again
                }
            }
            failures.ref();
        };
        QThread *a = QThread::create(worker, QString("TA"));
        QThread *b = QThread::create(worker, QString("TB"));
        a->start();
        b->start();
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        QCOMPARE(failures.loadRelaxed(), 0);
        QCOMPARE(done.loadRelaxed(), 2);
        // Forty waybills at 30 each: 1200 in total although two trips carried them.
        QCOMPARE(db().scalar("select sum(已收运费) from 发货单").toDouble(), 40 * 30.0);
        // Every waybill shows 30 received as 提付 and 70 open, so neither trip received it twice.
        QCOMPARE(count("select count(*) from 发货单 where 应收余额=70 and 已收提付=30 and 核销标志='部分核销'"), 40);
    }

    void rightRefused()
    {
        addTrip({"TB", "A", "2026-05-05", "司机发车", 100, 100, "未核销", "未核销", "陕T"});
        Bill a;
        a.no = "W1";
        a.total = a.onDelivery = a.balance = 100;
        addBill("TB", a);
        // With the right revoked, the batch must stop before asking.
        revokeRight("核销权限");
        TF_cw_pltf w;
        QVERIFY(!runBatch(w));
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        // Only the refusal box; no question was shown.
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(ledgerOf(TripMoney::OnDelivery, "W1"), QString("0.00|100.00|未核销|原备注|老王|2026-05-02"));
    }

    void printAndExport_data()
    {
        QTest::addColumn<TripMoney>("m");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("exportRemark");
        // Report name and export log remark, per kind.
        QTest::newRow("pay on delivery") << TripMoney::OnDelivery << "财_批量提付收款明细表" << "导出批量收提付款明细";
        QTest::newRow("cash on delivery") << TripMoney::Cod << "财_批量代收收款明细表" << "导出批量代收收款";
    }
    void printAndExport()
    {
        QFETCH(TripMoney, m);
        QFETCH(QString, report);
        QFETCH(QString, exportRemark);
        auto w = open(m);
        listMay(*w);
        // Triggers the first print menu item and captures the text printed for this report.
        const QString text = settlelisttest::printed(*env, [&] { w->frame->command("bbPrint")->menu()->actions()
                                                                     .value(0)->trigger(); },
                                                     report);
        // The title is looked for without the report name's first two characters.
        QVERIFY2(text.contains(report.mid(2)), qPrintable(text));
        for (const QString &no : settlelisttest::keys(w->CDS_SQL, "委托单号"))
            QVERIFY2(text.contains(no), qPrintable(no));
        clearLog();
        const QList<QStringList> rows = settlelisttest::exported(*env, w->frame, "trips.xlsx");
        // One header row, then one row per listed trip.
        QCOMPARE(rows.size(), 1 + settlelisttest::keys(w->CDS_SQL, "委托单号").size());
        QCOMPARE(rows[0].value(0), QString("委托单号"));
        // The export keeps the list's order, so T01 comes first.
        QCOMPARE(rows[1].value(0), QString("T01"));
        // The export writes one log row with the kind's remark and the window's caption.
        QCOMPARE(logRows(), QStringList{"|" + exportRemark + "|导出|" + w->windowTitle()});
    }

    // The hidden plate field takes the vehicle pick list's choice.
    void platePick()
    {
        // A vehicle at branch A whose plate the pick list will hand back.
        addVehicle("1", "陕A9", "自有车辆", "甲", "A");
        for (TripMoney m : {TripMoney::OnDelivery, TripMoney::Cod}) {
            auto w = open(m);
            TF_xz_clxz p;
            // The pick list targets the window through its object name.
            p.Edita = w->objectName();
            p.frame->run("bbSelect");
            // The plate arrives in edit2, which stays hidden.
            QCOMPARE(w->edit2->text(), QString("陕A9"));
            QVERIFY(w->edit2->isHidden());
        }
    }
};

HENGTU_DB_TEST_MAIN(TripBatchTest)
#include "dbt_trip_batch.moc"
