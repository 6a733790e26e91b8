// Rebates "回扣管理" and claims "赔款处理": every query with its filters (dates,
// scope with and without 含下级, field, flag word, an empty word, hostile
// text), empty results, payments through the pay dialog with the row and
// footers read again, reversals with their questions, refusals and log rows,
// rights refusals, "调整" through the claim dialog (also with the window
// closed meanwhile), the two templates printed and the exports read back.
#include "settlement/settlelisttest.h"
#include "settlement/U_cw_hkgl.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/ledger.h"
#include "operations/U_yw_hwpk.h"
#include "shell/commands.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/memoedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

using namespace settlelisttest;

namespace {

// One seeded waybill. It holds the rebate and claim amounts with their paid parts and flags, the
// freight flag that is separate from the claim flag, and the shipper.
struct Bill {
    const char *no;
    const char *date;
    const char *branch;
    double rebate, rebatePaid;
    const char *rebateFlag;   // nullptr: NULL
    double claim, claimPaid;
    const char *claimFlag;
    const char *freightFlag;
    const char *shipper;
};

// May 2026, branches A (the user's), AB, ABC below it, B beside.
const Bill kBills[] = {
    {"R01", "2026-05-01", "A", 10, 0, "未核销", 0, 0, "未核销", "未核销", "甲公司"},
    {"R02", "2026-05-31", "AB", 20, 0, nullptr, 5, 0, "未核销", "已核销", "乙公司"},
    {"R03", "2026-05-15", "ABC", 30, 30, "已核销", 8, 3, "部分核销", "未核销", "丙公司"},
    {"R04", "2026-05-16", "A", 40, 10, "部分核销", 0, 0, "未核销", "未核销", "丁公司"},
    {"R05", "2026-06-01", "A", 50, 0, "未核销", 9, 0, "未核销", "未核销", "戊公司"},
    {"R06", "2026-05-10", "B", 60, 0, "未核销", 7, 0, "未核销", "未核销", "己公司"},
    {"R07", "2026-05-11", "A", 0, 0, "未核销", 0, 0, "未核销", "未核销", "庚公司"},
    {"R08", "2026-05-12", "A", 5, 0, "未核销", 6, 0, "", "未核销", "百%_\\公司"},
};

// Adds the branches, then one 发货单 row per kBills entry. Each balance is amount minus paid: R04
// stores 佣金余额 40-10=30, and R03 stores 赔款余额 8-3=5. Every row has Filiale2 set to B, so only
// Filiale1 tells the branches apart in the scope filters. R05 is dated in June and falls outside
// the May range that setUp picks. R07 has a zero rebate and claim.
void seed()
{
    addBranches();
    for (const Bill &b : kBills) {
        QHash<QString, QVariant> v{{"运单号", b.no},           {"托运日期", b.date},       {"文本日期", b.date},
                                   {"Filiale1", b.branch},     {"Filiale2", "B"},          {"佣金", b.rebate},
                                   {"已付佣金", b.rebatePaid}, {"佣金余额", b.rebate - b.rebatePaid},
                                   {"本单赔款", b.claim},      {"已付赔款", b.claimPaid},  {"赔款余额", b.claim - b.claimPaid},
                                   {"赔款核销标志", QString::fromUtf8(b.claimFlag)},
                                   {"核销标志", QString::fromUtf8(b.freightFlag)}, {"发货人", QString::fromUtf8(b.shipper)},
                                   {"运单总金额", 100.0},      {"总数量", 2.0},            {"品名", "配件"},
                                   {"收货网点", "西安"},       {"保险金额", 1000.0},       {"保险费", 3.0},
                                   {"总重量", 12.5},           {"理赔备注", "箱破"},       {"理赔日期", "2026-05-20"},
                                   {"理赔处理人", "老王"}};
        // The rebate flag is inserted on its own so that a null pointer becomes a typed null
        // QString, not an empty string. R02 needs a real NULL here for the "NULL flag reads 未核销"
        // case. R08's empty claim flag covers the empty-string case instead.
        v.insert("佣金核销标志", b.rebateFlag ? QVariant(QString::fromUtf8(b.rebateFlag)) : QVariant(QMetaType(QMetaType::QString)));
        insertRow("发货单", v);
    }
}

// Returns the claims window or the rebates window behind their shared TF_cw_payout base, so every
// test drives both kinds through one interface.
std::unique_ptr<TF_cw_payout> makeWindow(bool claims)
{
    if (claims)
        return std::make_unique<TF_cw_pkcl>();
    return std::make_unique<TF_cw_hkgl>();
}

// Sets the window's query filters: the May 2026 date range, the branch and its 含下级 box, and the
// flag word. The final compare checks that the combo really landed on the requested word. For the
// empty word that means no flag filter, as the "empty word" rows show.
void setUp(TF_cw_payout *w, const QString &branch, bool sub, const QString &word)
{
    w->frame->date1->setText("2026-05-01");
    w->frame->date2->setText("2026-05-31");
    QVERIFY(w->Edit3->choose(branch));
    w->Edit3->sub->setChecked(sub);
    w->edit2->setCurrentIndex(w->edit2->findText(word));
    QCOMPARE(w->edit2->currentText(), word);
}

// Waybill numbers in the dataset's row order, so the expected lists check ordering as well as
// membership.
QStringList numbers(TF_cw_payout *w) { return keys(w->CDS_SQL, "运单号"); }

// Reads one stored column straight from the database, bypassing the window. The column name is
// pasted into the statement and the waybill number is bound as a parameter.
QString field(const char *no, const QString &column)
{
    return db().scalar("select " + column + " from 发货单 where 运单号=?", {QString::fromUtf8(no)}).toString();
}

} // namespace

// init gives each slot a fresh logged-in environment seeded with kBills, and cleanup drops it, so
// no slot sees another's payments or reversals.
class PayoutWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup() { env.reset(); }

    void opensWithItsFilters_data()
    {
        QTest::addColumn<bool>("claims");
        QTest::newRow("rebates") << false;
        QTest::newRow("claims") << true;
    }
    // Checks the defaults of both windows: the user's own branch, the 未核销 word, the 运单号 field and
    // a grid disabled until a query runs. Only the claims window has bbTiaozheng. The pay and
    // query menus are checked in their exact order.
    void opensWithItsFilters()
    {
        QFETCH(bool, claims);
        auto w = makeWindow(claims);
        QCOMPARE(w->windowTitle(), claims ? QString("赔款处理") : QString("回扣管理"));
        QCOMPARE(w->Edit3->branchCode(), FrmQdck->Filiale1ID);
        QCOMPARE(w->edit2->currentText(), QString("未核销"));
        QCOMPARE(w->editb->caption(), QString("运单号"));
        QVERIFY(!w->MainGrid->isEnabled());
        QCOMPARE(w->frame->command("bbTiaozheng") != nullptr, claims);
        QStringList items;
        for (QAction *a : w->frame->command("bbHexiao")->menu()->actions())
            items << a->text();
        QCOMPARE(items, (claims ? QStringList{"赔款核销", "赔款反核销"} : QStringList{"佣金付款核销", "佣金付款反核销"}));
        items.clear();
        for (QAction *a : w->frame->command("bbchax")->menu()->actions())
            items << a->text();
        QCOMPARE(items, (QStringList{"快捷查询(&Q)", claims ? "列出赔款未核销单据" : "列出佣金未核销单据", "列出所有未核销单据"}));
        // The claims find panel offers the rebates' 发货单 fields (FIX 6.105).
        QStringList found;
        // Both windows list the same 发货单 fields in the find panel.
        for (int i = 0; i < w->frame->findPanel->editz1->count(); ++i)
            found << w->frame->findPanel->editz1->itemText(i);
        QCOMPARE(found, (QStringList{"运单号", "收货网点", "目的网点", "目的站", "发货人", "收货人", "品名"}));
    }

    // Traced for "rebates, own branch": branch A without sub-branches, in May, flag 未核销. R01 and
    // R08 pass. R04 is partly paid, R05 is in June and R06 belongs to B. R07 is dropped because
    // its rebate is 0. With sub-branches, R02's NULL flag also counts as 未核销. For claims at A
    // alone, only R08 has a claim above 0, and its empty flag counts as 未核销.
    void query_data()
    {
        QTest::addColumn<bool>("claims");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rebates, own branch") << false << "A" << false << "未核销" << "运单号" << "" << QStringList{"R01", "R08"};
        QTest::newRow("rebates, sub-branches, NULL flag reads 未核销")
            << false << "A" << true << "未核销" << "运单号" << "" << QStringList{"R01", "R02", "R08"};
        QTest::newRow("rebates, empty word") << false << "A" << true << "" << "运单号" << ""
                                             << QStringList{"R01", "R02", "R03", "R04", "R08"};
        QTest::newRow("rebates, partly paid") << false << "A" << true << "部分核销" << "运单号" << "" << QStringList{"R04"};
        QTest::newRow("rebates, settled") << false << "A" << true << "已核销" << "运单号" << "" << QStringList{"R03"};
        QTest::newRow("rebates, a branch below") << false << "AB" << true << "" << "运单号" << "" << QStringList{"R02", "R03"};
        QTest::newRow("rebates, field value") << false << "A" << true << "" << "发货人" << "丁" << QStringList{"R04"};
        QTest::newRow("rebates, typed percent is literal") << false << "A" << true << "" << "发货人" << "%_\\"
                                                           << QStringList{"R08"};
        QTest::newRow("rebates, hostile quote") << false << "A" << true << "" << "发货人" << "' or '1'='1" << QStringList{};
        QTest::newRow("rebates, hostile statement")
            << false << "A" << true << "" << "线路" << "x'; delete from 发货单; --" << QStringList{};
        QTest::newRow("claims, own branch, empty flag reads 未核销")
            << true << "A" << false << "未核销" << "运单号" << "" << QStringList{"R08"};
        QTest::newRow("claims, sub-branches") << true << "A" << true << "" << "运单号" << "" << QStringList{"R02", "R03", "R08"};
        QTest::newRow("claims, partly paid") << true << "A" << true << "部分核销" << "运单号" << "" << QStringList{"R03"};
        QTest::newRow("claims, nothing") << true << "ABC" << false << "已核销" << "运单号" << "" << QStringList{};
    }
    // Runs one filter set and checks the outcome. bbchaxClick's result must equal "rows found".
    // Every row-dependent command and the grid are enabled exactly when rows exist. The "没有相关数据！"
    // box appears only for an empty result. The grid footers equal the stored sums.
    void query()
    {
        QFETCH(bool, claims);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, word);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        auto w = makeWindow(claims);
        setUp(w.get(), branch, sub, word);
        QVERIFY(w->editb->choose(field));
        w->editc->setText(value);
        // Clears earlier message boxes so the emptiness check below covers only this query.
        Msg::clearShown();
        const bool rows = w->bbchaxClick();
        QCOMPARE(numbers(w.get()), expected);
        QCOMPARE(rows, !expected.isEmpty());
        for (const char *c : {"bbDanju", "bbHexiao", "bbshuaxin", "bbPrint"})
            QCOMPARE(w->frame->isCommandEnabled(c), rows);
        if (claims)
            QCOMPARE(w->frame->isCommandEnabled("bbTiaozheng"), rows);
        QCOMPARE(w->MainGrid->isEnabled(), rows);
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        else
            QVERIFY(Msg::shown().isEmpty());
        footersMatch(w->MainGrid, w->CDS_SQL, "发货单", "运单号");
        // Eight rows still stored proves the hostile text ran as data and changed nothing.
        QCOMPARE(count("select count(*) from 发货单"), 8);
    }

    // The rebates' Unsettled view keeps the filters, so word 已核销 with it yields nothing.
    // AllUnsettled drops the dates and filters. For rebates that brings in R05 from June while
    // ignoring 已核销 and 乙. For claims it yields R02, R05 and R08, the unsettled rows with a claim
    // above 0.
    void views_data()
    {
        QTest::addColumn<bool>("claims");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        using V = TF_cw_payout::View;
        // The rebates' unsettled view keeps the field and flag filters and adds 未核销.
        QTest::newRow("rebates unsettled") << false << int(V::Unsettled) << "" << "" << QStringList{"R01", "R02", "R08"};
        QTest::newRow("rebates unsettled, field") << false << int(V::Unsettled) << "" << "乙" << QStringList{"R02"};
        QTest::newRow("rebates unsettled, word settled") << false << int(V::Unsettled) << "已核销" << "" << QStringList{};
        // The claims' one ignores them.
        QTest::newRow("claims unsettled ignores filters")
            << true << int(V::Unsettled) << "已核销" << "乙" << QStringList{"R02", "R08"};
        // Over all dates.
        QTest::newRow("rebates all unsettled") << false << int(V::AllUnsettled) << "已核销" << "乙"
                                               << QStringList{"R01", "R02", "R05", "R08"};
        QTest::newRow("claims all unsettled") << true << int(V::AllUnsettled) << "" << "" << QStringList{"R02", "R05", "R08"};
    }
    // Applies the filters as the user would, with field 发货人, then switches the view. The view's
    // return value must say whether rows came back.
    void views()
    {
        QFETCH(bool, claims);
        QFETCH(int, view);
        QFETCH(QString, word);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        auto w = makeWindow(claims);
        setUp(w.get(), "A", true, word);
        QVERIFY(w->editb->choose("发货人"));
        w->editc->setText(value);
        QCOMPARE(w->view(TF_cw_payout::View(view)), !expected.isEmpty());
        QCOMPARE(numbers(w.get()), expected);
        footersMatch(w->MainGrid, w->CDS_SQL, "发货单", "运单号");
    }

    // For rebates the expected order is by 托运日期, newest first: R05 (06-01), R02 (05-31), R04
    // (05-16), R03 (05-15), R08 (05-12), R01 (05-01). R07 is missing for its zero rebate and R06
    // for branch B. "百%" matches R08 literally.
    void findPanel_data()
    {
        QTest::addColumn<bool>("claims");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QStringList>("expected");
        // Any date, the amount above 0, newest 托运日期 first (FIX 6.105 for the claims).
        QTest::newRow("rebates") << false << "运单号" << "R" << "A" << QStringList{"R05", "R02", "R04", "R03", "R08", "R01"};
        QTest::newRow("claims") << true << "运单号" << "R" << "A" << QStringList{"R05", "R02", "R03", "R08"};
        QTest::newRow("claims, a branch below alone") << true << "运单号" << "" << "AB" << QStringList{"R02"};
        QTest::newRow("claims, shipper") << true << "发货人" << "百%" << "A" << QStringList{"R08"};
        QTest::newRow("hostile") << true << "品名" << "配件' or 1=1 --" << "A" << QStringList{};
    }
    // 含下级 is ticked only for branch A. So AB without it returns R02 alone and leaves out R03,
    // which sits in ABC. The sort key of the last query is checked to be 托运日期.
    void findPanel()
    {
        QFETCH(bool, claims);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(QStringList, expected);
        auto w = makeWindow(claims);
        FindPanel *p = w->frame->findPanel;
        QVERIFY(p->field->choose(field));
        p->editz2->setText(value);
        QVERIFY(p->scope->choose(branch));
        p->scope->sub->setChecked(branch == "A");
        p->Buttonz5->click();
        QCOMPARE(numbers(w.get()), expected);
        QCOMPARE(w->lastQuery().sortKey, QString("托运日期"));
        footersMatch(w->MainGrid, w->CDS_SQL, "发货单", "运单号");
    }

    // A payment through the pay dialog, then the row and the footers as stored.
    void payThroughDialog_data()
    {
        QTest::addColumn<bool>("claims");
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("remark");
        QTest::newRow("rebate in part") << false << "R01" << 4.0 << "部分核销" << "核销佣金";
        QTest::newRow("rebate, the rest") << false << "R04" << 30.0 << "已核销" << "核销佣金";
        QTest::newRow("claim, the rest") << true << "R03" << 5.0 << "已核销" << "核销赔款";
    }
    // Pays one row through TF_cw_fkcz and checks the stored flag. R01 paying 4 of 10 gives 部分核销.
    // R04 paying 30 on top of 10 of 40 gives 已核销. The R03 claim paying 5 on top of 3 of 8 gives
    // 已核销. The window's row must then match the store.
    void payThroughDialog()
    {
        QFETCH(bool, claims);
        QFETCH(QString, number);
        QFETCH(double, amount);
        QFETCH(QString, flag);
        QFETCH(QString, remark);
        auto w = makeWindow(claims);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->bbchaxClick());
        QVERIFY(w->CDS_SQL->locate("运单号", number));
        // Another workstation changes the row's remark meanwhile: the re-read shows it.
        auto other = secondConnection(*env);
        other->exec("update 发货单 set 品名='改过' where 运单号=?", {number});
        // drive counts the pay dialogs opened by triggering the first bbHexiao menu action, the
        // pay entry, and runs the checks inside the dialog. Exactly one must appear.
        const int seen = drive<TF_cw_fkcz>([&] { w->frame->command("bbHexiao")->menu()->actions()[0]->trigger(); },
                                           [&](TF_cw_fkcz *d) {
                                               EXPECT_EQ(d->Edita->text(), w->config().tag);
                                               EXPECT_EQ(d->weitd->text(), number);
                                               d->edit4->setValue(amount);
                                               EXPECT(d->button1Click());
                                           });
        QCOMPARE(seen, 1);
        const QString flagColumn = claims ? "赔款核销标志" : "佣金核销标志";
        QCOMPARE(field(number.toUtf8().constData(), flagColumn), flag);
        rowMatches(w->CDS_SQL, "发货单", "运单号", number);
        QCOMPARE(w->CDS_SQL->trimmed("品名"), QString("改过"));
        footersMatch(w->MainGrid, w->CDS_SQL, "发货单", "运单号");
        // The log row joins waybill, remark, action and window name with "|".
        QCOMPARE(logRows().last(), number + "|" + remark + "|核销|付款操作");
    }

    // The right is revoked after the query. The pay command must open no dialog, the reversal must
    // return false, both show the rights message, and nothing is logged.
    void payRefusedWithoutTheRight()
    {
        auto w = makeWindow(false);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->bbchaxClick());
        revokeRight("核销权限");
        const int seen = drive<TF_cw_fkcz>([&] { w->payClick(); }, [](TF_cw_fkcz *) {});
        QCOMPARE(seen, 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QVERIFY(!w->reverseClick());
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(logRows(), QStringList{});
    }

    // A reversal: the question, No leaves all, Yes clears the paid part.
    void reverse_data()
    {
        QTest::addColumn<bool>("claims");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("remark");
        QTest::newRow("rebate paid in part")
            << false << "R04" << "确定要反核销单据 \"R04\"吗？\n取消核销后该运单的已付佣金\"10\" 将被清0？"
            << "佣金付款反核销成功！" << "佣金付款反核销";
        QTest::newRow("rebate settled") << false << "R03"
                                        << "确定要反核销单据 \"R03\"吗？\n取消核销后该运单的已付佣金\"30\" 将被清0？"
                                        << "佣金付款反核销成功！" << "佣金付款反核销";
        QTest::newRow("claim paid in part") << true << "R03"
                                            << "确定要反核销单据 \"R03\"吗？\n取消核销后单据的已付赔款\"3\" 将被清0？"
                                            << "赔款付款反核销成功！" << "反核销赔付付款";
    }
    // Locates the row and answers No first: the question shows the paid amount (10 for R04), and
    // row and log stay untouched. Then it answers Yes. Paid becomes 0, the balance equals the full
    // amount, the flag reads 未核销, and one log row is written under the window title. A third
    // attempt is refused with the window's notSettled text and adds no log row.
    void reverse()
    {
        QFETCH(bool, claims);
        QFETCH(QString, number);
        QFETCH(QString, question);
        QFETCH(QString, done);
        QFETCH(QString, remark);
        auto w = makeWindow(claims);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->bbchaxClick());
        QVERIFY(w->CDS_SQL->locate("运单号", number));
        const QString amount = claims ? "本单赔款" : "佣金";
        const QString paid = claims ? "已付赔款" : "已付佣金";
        const QString balance = claims ? "赔款余额" : "佣金余额";
        const QString flag = claims ? "赔款核销标志" : "佣金核销标志";
        const QStringList before = rowOf("发货单", "运单号=?", {number});
        // Queues the answer for the next question box, so reverseClick runs without a person.
        Msg::scriptAnswers({false});
        QVERIFY(!w->reverseClick());
        QCOMPARE(Msg::shown().last().text, question);
        QCOMPARE(Msg::shown().last().title, QString("提示"));
        QVERIFY(Msg::shown().last().kind == Msg::Kind::Question);
        QCOMPARE(rowOf("发货单", "运单号=?", {number}), before);
        QCOMPARE(logRows(), QStringList{});
        Msg::scriptAnswers({true});
        QVERIFY(w->reverseClick());
        QVERIFY(lastShown(done, "提示信息"));
        // Paid, balance, amount and flag are selected in that order. The compares below index the
        // result columns by that order.
        const RowSet r = db().query("select " + paid + ", " + balance + ", " + amount + ", " + flag
                                        + " from 发货单 where 运单号=?",
                                    {number});
        QCOMPARE(r.rows[0][0].toDouble(), 0.0);
        QCOMPARE(r.rows[0][1].toDouble(), r.rows[0][2].toDouble());
        QCOMPARE(r.rows[0][3].toString(), QString("未核销"));
        rowMatches(w->CDS_SQL, "发货单", "运单号", number);
        footersMatch(w->MainGrid, w->CDS_SQL, "发货单", "运单号");
        QCOMPARE(logRows(), QStringList{number + "|" + remark + "|核销|" + w->windowTitle()});
        // Again: now it reads 未核销 and is refused.
        QVERIFY(!w->reverseClick());
        QVERIFY(lastShown(w->config().notSettled, "物流管理系统"));
        QCOMPARE(logRows().size(), 1);
    }

    // "赔款反核销" goes by the claim's own flag, not the freight's.
    void reverseRefusedOnItsOwnFlag()
    {
        // R02's freight flag is 已核销 but its claim flag is 未核销. The refusal proves the claims
        // reversal reads the claim flag, and its paid amount stays 0.
        auto w = makeWindow(true);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->bbchaxClick());
        QVERIFY(w->CDS_SQL->locate("运单号", "R02"));
        QCOMPARE(w->CDS_SQL->trimmed("核销标志"), QString("已核销"));
        QVERIFY(!w->reverseClick());
        QVERIFY(lastShown("该单据还没有进行赔款付款核销，不能被反核销！", "物流管理系统"));
        QCOMPARE(field("R02", "已付赔款").toDouble(), 0.0);
        // A reversal of a row another workstation reversed meanwhile is refused too.
        QVERIFY(w->CDS_SQL->locate("运单号", "R03"));
        // R03 is reversed directly through ledger on a second connection while the window still
        // shows it as partly paid. The refusal shows the window checks the stored flag, not its
        // cached row.
        auto other = secondConnection(*env);
        QVERIFY(ledger::reverse(*other, ledger::Ledger::Claim, "R03", {"R03", "反核销赔付付款", "核销", "赔款处理"}).done());
        QVERIFY(!w->reverseClick());
        QVERIFY(lastShown("该单据还没有进行赔款付款核销，不能被反核销！", "物流管理系统"));
        // And the row shows what is stored.
        rowMatches(w->CDS_SQL, "发货单", "运单号", "R03");
    }

    // "调整" opens the claim dialog with the stored claim; its save re-reads the row.
    void adjustThroughTheClaimDialog()
    {
        // The claim dialog opens filled from the stored R02 claim: amount 5, remark and handler.
        // Saving 12.5 updates 本单赔款. With nothing paid, the window's 赔款余额 also becomes 12.5 once
        // the row is read again.
        auto w = makeWindow(true);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->bbchaxClick());
        QVERIFY(w->CDS_SQL->locate("运单号", "R02"));
        const int seen = drive<TF_yw_hwpk>([&] { w->frame->run("bbTiaozheng"); },
                                           [&](TF_yw_hwpk *d) {
                                               EXPECT_EQ(d->edita->text(), QString("1"));
                                               EXPECT_EQ(d->Edit1->text(), QString("R02"));
                                               EXPECT_EQ(d->edit7->toPlainText(), QString("箱破"));
                                               EXPECT_EQ(d->edit9->text(), QString("老王"));
                                               EXPECT_EQ(d->edit8->value(), 5.0);
                                               d->edit8->setValue(12.5);
                                               EXPECT(d->button1Click());
                                           });
        QCOMPARE(seen, 1);
        QCOMPARE(field("R02", "本单赔款").toDouble(), 12.5);
        rowMatches(w->CDS_SQL, "发货单", "运单号", "R02");
        QCOMPARE(w->CDS_SQL->number("赔款余额"), 12.5);
        footersMatch(w->MainGrid, w->CDS_SQL, "发货单", "运单号");
    }

    // The claims window closed while the claim dialog is up: the save goes
    // through and the window is not touched.
    void adjustWithTheWindowClosed()
    {
        // The window is destroyed inside the dialog callback, before the save. The claim of 7 must
        // still be stored, and no use of the destroyed window may happen.
        auto w = makeWindow(true);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->bbchaxClick());
        QVERIFY(w->CDS_SQL->locate("运单号", "R08"));
        const int seen = drive<TF_yw_hwpk>([&] { w->adjustClick(); },
                                           [&](TF_yw_hwpk *d) {
                                               w.reset();
                                               d->edit8->setValue(7);
                                               EXPECT(d->button1Click());
                                           });
        QCOMPARE(seen, 1);
        QCOMPARE(field("R08", "本单赔款").toDouble(), 7.0);
    }

    void adjustRefusedWithoutTheRight()
    {
        // Without 修改权限 no claim dialog opens, and the rights message is shown.
        auto w = makeWindow(true);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->bbchaxClick());
        revokeRight("修改权限");
        QCOMPARE(drive<TF_yw_hwpk>([&] { w->adjustClick(); }, [](TF_yw_hwpk *) {}), 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
    }

    void viewOpensTheWaybill()
    {
        // Before any query, bbDanjuClick sends no number. After a query, a double-click on the
        // grid sends the current row's 运单号 to the registered F_report.CYClick target.
        auto w = makeWindow(false);
        QString opened;
        Commands::registerTarget("F_report.CYClick", [&](const QString &no) { opened = no; });
        w->bbDanjuClick();
        QCOMPARE(opened, QString());
        setUp(w.get(), "A", true, "");
        QVERIFY(w->bbchaxClick());
        QVERIFY(w->CDS_SQL->locate("运单号", "R04"));
        emit w->MainGrid->rowDoubleClicked();
        QCOMPARE(opened, QString("R04"));
        // The target lambda captures the local opened, so it is removed before the slot returns.
        Commands::unregisterTarget("F_report.CYClick");
    }

    void printsAndExports_data()
    {
        QTest::addColumn<bool>("claims");
        QTest::newRow("rebates") << false;
        QTest::newRow("claims") << true;
    }
    // Prints the filtered rows. The text must contain the template's title and R02 and R08, but
    // not R05 (June) or R06 (branch B). The export must hold a header row whose first cell is 运单号,
    // plus one row per dataset row in the same order. The export is logged with an empty waybill
    // number, then a screenshot of the resized window is taken.
    void printsAndExports()
    {
        QFETCH(bool, claims);
        auto w = makeWindow(claims);
        setUp(w.get(), "A", true, "");
        QVERIFY(w->bbchaxClick());
        const QString text = printed(*env, [&] { w->bbPrintClick(); }, claims ? "claims" : "rebates");
        QVERIFY2(text.contains(claims ? "赔付付款明细表" : "回扣付款明细表") && text.contains("R02") && text.contains("R08"),
                 qPrintable(text));
        QVERIFY2(!text.contains("R05") && !text.contains("R06"), qPrintable(text));
        QCOMPARE(F_report->editb, "报表名称:" + w->config().reportName);
        QCOMPARE(F_report->editd, w->windowTitle());
        const QList<QStringList> rows = exported(*env, w->frame, claims ? "claims.xlsx" : "rebates.xlsx");
        QCOMPARE(rows.size(), 1 + numbers(w.get()).size());
        QCOMPARE(rows[0].value(0), QString("运单号"));
        QCOMPARE(rows[1].value(0), numbers(w.get()).value(0));
        QCOMPARE(logRows().last(), "|" + w->config().exportRemark + "|导出|" + w->windowTitle());
        w->resize(1200, 400);
        grab(w.get(), claims ? "TF_cw_pkcl" : "TF_cw_hkgl");
    }
};

HENGTU_DB_TEST_MAIN(PayoutWindowsTest)
#include "dbt_payout_windows.moc"
