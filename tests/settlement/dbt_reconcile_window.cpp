// Branch reconciliation "分点对帐": every query with its filters (dates, scope
// on 始发代码 with and without 含下级, the branch names, flag column and word,
// an empty word, hostile text), empty results, receipts and payments through
// the dialogs with the row and footers read again, both reversals with their
// questions and log rows, "调整" with its refusals and the adjustment dialog
// (whose 保存 and 还原 the older flag QX_XGQX refuses), rights refusals, the
// template printed and the export read back.
#include "settlement/settlelisttest.h"
#include "settlement/U_cw_fddz.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/U_cw_skcz.h"
#include "settlement/ledger.h"
#include "shell/commands.h"
#include "platform/ui/amountedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

using namespace settlelisttest;

namespace {

// One seeded 网点往来帐 row, holding the raw inputs. seed() derives the totals and balances from them,
// so each case below can be traced back to these numbers.
struct Account {
    const char *no;
    const char *date;
    const char *from;
    const char *to;
    // goods plus onDelivery make 应收款, and received is taken from that to give 应收余额. For T02, 60 +
    // 20 = 80 due, and 80 - 50 leaves 30.
    double goods, onDelivery, received;
    const char *receiptFlag;   // nullptr: NULL
    // delivery plus advanced make 应付款, and paid is taken from that to give 应付余额. For T01, 10 + 5 =
    // 15 owed and nothing paid, so 15 is the figure the payment dialog offers.
    double delivery, advanced, paid;
    const char *paymentFlag;
};

// Six rows that split the filters. T01, T04 and T06 are sent from A. T02 and T03 come from the
// codes below A, AB and ABC. T05 comes from B, which is beside A. T04 is dated the day after the
// window's end date, so only the date-free views reach it. T06 has both flags NULL.
const Account kAccounts[] = {
    {"T01", "2026-05-02", "A", "B", 100, 20, 0, "未核销", 10, 5, 0, "未核销"},
    {"T02", "2026-05-20", "AB", "A", 60, 20, 50, "部分核销", 8, 0, 0, "未核销"},
    {"T03", "2026-05-31", "ABC", "B", 100, 20, 120, "已核销", 10, 5, 15, "已核销"},
    {"T04", "2026-06-01", "A", "AB", 30, 0, 0, "未核销", 3, 0, 0, "未核销"},
    {"T05", "2026-05-10", "B", "A", 40, 0, 0, "未核销", 4, 0, 0, "未核销"},
    {"T06", "2026-05-15", "A", "ABC", 50, 5, 0, nullptr, 6, 1, 0, nullptr},
};

// Reads the stored name of a branch code, trimmed, so expectations follow whatever addBranches()
// stored rather than fixed text.
QString nameOf(const QString &code)
{
    return db().scalar("select 单位名称 from 单位设置 where 单位编码=?", {code}).toString().trimmed();
}

// nullptr gives a typed null QString variant, not an empty string. The seed comment says this is
// stored as NULL, and the first query case reads T06's NULL flag as 未核销.
QVariant text(const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(QMetaType(QMetaType::QString)); }

// Builds the branches, then one 网点往来帐 row per account. The derived totals and balances are written
// with the row, so the footers and later comparisons start from consistent figures.
void seed()
{
    addBranches();
    for (const Account &a : kAccounts) {
        const double due = a.goods + a.onDelivery;
        const double owed = a.delivery + a.advanced;
        insertRow("网点往来帐", {{"委托单号", a.no},          {"委托日期", a.date},
                                 {"始发代码", a.from},        {"始发网点", nameOf(a.from)},
                                 {"提送代码", a.to},          {"提送网点", nameOf(a.to)},
                                 {"总票数", 3.0},             {"应收货款", a.goods},
                                 {"应收提付款", a.onDelivery}, {"应付派送费", a.delivery},
                                 {"网点代付运费", a.advanced}, {"应收款", due},
                                 {"已收款", a.received},      {"应收余额", due - a.received},
                                 {"应付款", owed},            {"已付款", a.paid},
                                 {"应付余额", owed - a.paid}, {"收款核销", text(a.receiptFlag)},
                                 {"付款核销", text(a.paymentFlag)}, {"收款人", "老李"}});
    }
}

// The 委托单号 values of the loaded dataset, in dataset order, so the comparisons also check the order
// of the rows.
QStringList numbers(TF_cw_fddz *w) { return keys(w->CDS_SQL, "委托单号"); }

// Reads one column of one stored row as text. The column name is spliced into the SQL, so it is
// always a column name taken from this test.
QString stored(const QString &no, const QString &column)
{
    return db().scalar("select " + column + " from 网点往来帐 where 委托单号=?", {no}).toString();
}

// Fixes the window's date range to one month and chooses the scope branch with its 含下级 box. A
// failed QVERIFY here returns only from this helper, though QTest still records the failure.
void setUp(TF_cw_fddz *w, const QString &branch, bool sub)
{
    w->frame->date1->setText("2026-05-01");
    w->frame->date2->setText("2026-05-31");
    QVERIFY(w->Edit4->choose(branch));
    w->Edit4->sub->setChecked(sub);
}

} // namespace

class ReconcileWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Each test starts logged in on a freshly seeded database, so the rows changed by one test
    // never reach another.
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    // Drops the environment after each test, together with whatever that test wrote.
    void cleanup() { env.reset(); }

    // Checks the state before any query: the filters hold the user's branch, 收款核销 and 未核销, and the
    // grid and 调整 stay disabled until rows are loaded.
    void opensWithItsFilters()
    {
        TF_cw_fddz w;
        QCOMPARE(w.windowTitle(), QString("分点对帐"));
        QCOMPARE(w.Edit4->branchCode(), FrmQdck->Filiale1ID);
        QCOMPARE(w.edit2->currentText(), QString("收款核销"));
        QCOMPARE(w.edit3->currentText(), QString("未核销"));
        // The names of the user's branch and those below, after a blank.
        QStringList names;
        // edit6 holds the sending-branch names. The leading blank entry lets a query run without a
        // name filter.
        for (int i = 0; i < w.edit6->count(); ++i)
            names << w.edit6->itemText(i);
        QCOMPARE(names, (QStringList{"", nameOf("A"), "东区", "东区一部"}));
        // The delivering-name combo edit5 must offer the same number of entries as edit6.
        QCOMPARE(w.edit5->count(), names.size());
        QStringList items;
        for (QAction *a : w.frame->command("bbHexiao")->menu()->actions())
            items << a->text();
        QCOMPARE(items, (QStringList{"收款核销", "收款反核销", "付款核销", "付款反核销"}));
        items.clear();
        for (QAction *a : w.frame->command("bbchax")->menu()->actions())
            items << a->text();
        QCOMPARE(items, (QStringList{"快捷查询(&Q)", "列出所有未收款对帐单", "列出所有未付款对帐单"}));
        QVERIFY(!w.MainGrid->isEnabled());
        QVERIFY(!w.frame->isCommandEnabled("bbTiaozheng"));
    }

    // Each row sets the scope, the flag column and word, and the two branch names, then names the
    // 委托单号 values the query must return, in order.
    void query_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");
        // A without 含下级 takes only rows sent from A within the window. T04 falls after the end
        // date and T05 is sent from B, so T01 and T06 remain, with T06's NULL flag counted as 未核销.
        QTest::newRow("own branch, NULL flag reads 未核销") << "A" << false << "收款核销" << "未核销" << "" << ""
                                                      << QStringList{"T01", "T06"};
        // An empty word drops the flag filter. The scope widens to AB and ABC, but T05 from B
        // still stays out.
        QTest::newRow("sub-branches, empty word, not the branch beside")
            << "A" << true << "收款核销" << "" << "" << "" << QStringList{"T01", "T02", "T03", "T06"};
        QTest::newRow("payment settled") << "A" << true << "付款核销" << "已核销" << "" << "" << QStringList{"T03"};
        // T02 is the only row whose receipt is 部分核销. Its balance is 30.
        QTest::newRow("receipt in part") << "A" << true << "收款核销" << "部分核销" << "" << "" << QStringList{"T02"};
        // Among the rows in range, only T06 is delivered to a code below A, namely ABC. T01 goes
        // to B, and T04 goes to AB but falls outside the dates.
        QTest::newRow("delivering branch, names below too") << "A" << true << "收款核销" << "" << "" << "东区" << QStringList{"T06"};
        // The name 东区 keeps T02 and T03, which are sent from AB and ABC. The name filter therefore
        // reaches both codes below A.
        QTest::newRow("sending branch name") << "A" << true << "收款核销" << "" << "东区" << "" << QStringList{"T02", "T03"};
        // The scope looks only at 始发代码, so AB alone gives T02, the one row it sends. T04 is
        // delivered to AB and does not count.
        QTest::newRow("a branch below alone") << "AB" << false << "付款核销" << "" << "" << "" << QStringList{"T02"};
        // ABC sends only T03, which is already settled, so the query finds nothing and must say
        // so.
        QTest::newRow("nothing") << "ABC" << false << "收款核销" << "未核销" << "" << "" << QStringList{};
    }
    void query()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, column);
        QFETCH(QString, word);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        TF_cw_fddz w;
        setUp(&w, branch, sub);
        w.edit2->setCurrentText(column);
        // findText returns -1 for a text the combo lacks, and index -1 clears the combo. The two
        // checks after this catch a branch name the combo does not offer.
        w.edit3->setCurrentIndex(w.edit3->findText(word));
        w.edit6->setCurrentIndex(w.edit6->findText(from));
        w.edit5->setCurrentIndex(w.edit5->findText(to));
        QCOMPARE(w.edit6->currentText(), from);
        QCOMPARE(w.edit5->currentText(), to);
        // Clears the recorded messages so that lastShown below can only see what this query
        // showed.
        Msg::clearShown();
        const bool rows = w.bbchaxClick();
        QCOMPARE(numbers(&w), expected);
        QCOMPARE(rows, !expected.isEmpty());
        // Every command that works on rows must be enabled exactly when the query found rows.
        for (const char *c : {"bbDanju", "bbHexiao", "bbshuaxin", "bbTiaozheng", "bbPrint"})
            QCOMPARE(w.frame->isCommandEnabled(c), rows);
        // On an empty result the window must show the no-data message with the system title.
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        // The footer totals must equal the sums of the stored rows for the keys shown.
        footersMatch(w.MainGrid, w.CDS_SQL, "网点往来帐", "委托单号");
    }

    // The two quick views ignore the dates and the flag word. They go by scope and by the
    // unsettled side alone.
    void views_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QStringList>("expected");
        using V = TF_cw_fddz::View;
        // Over all dates.
        QTest::newRow("not received") << int(V::Unreceived) << "A" << QStringList{"T01", "T04", "T06"};
        // Unpaid takes every row from A and below except T03, whose payment is settled. The
        // receipt view also drops T02, so a 部分核销 receipt counts as received there.
        QTest::newRow("not paid") << int(V::Unpaid) << "A" << QStringList{"T01", "T02", "T04", "T06"};
        // From AB with 含下级, T03 from ABC is already paid, so only T02 is left.
        QTest::newRow("not paid below") << int(V::Unpaid) << "AB" << QStringList{"T02"};
    }
    void views()
    {
        QFETCH(int, view);
        QFETCH(QString, branch);
        QFETCH(QStringList, expected);
        TF_cw_fddz w;
        setUp(&w, branch, true);
        // 已核销 would have kept only T03 in a normal query. The views return other rows, which shows
        // the word is not used.
        w.edit3->setCurrentIndex(w.edit3->findText("已核销"));   // ignored by these views
        QVERIFY(w.view(TF_cw_fddz::View(view)));
        QCOMPARE(numbers(&w), expected);
        footersMatch(w.MainGrid, w.CDS_SQL, "网点往来帐", "委托单号");
    }

    // Runs the find panel with one field and one text, over A and the codes below it.
    void findPanel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // Every row in scope matches "T". They come newest 委托日期 first: T04, T03, T02, T06, T01.
        // T05 is left out because it is sent from B.
        QTest::newRow("number, newest first") << "委托单号" << "T" << QStringList{"T04", "T03", "T02", "T06", "T01"};
        // Every seeded row has 收款人 老李, so 李 finds the same five rows in scope.
        QTest::newRow("receiver") << "收款人" << "李" << QStringList{"T04", "T03", "T02", "T06", "T01"};
        // 付款人 is never seeded, so no row matches. The count check after the search also shows that
        // the text ran no statement of its own.
        QTest::newRow("hostile") << "付款人" << "'; drop table 网点往来帐; --" << QStringList{};
        // Rows from A carry a 始发网点 name, and still none is found. The % is therefore matched as
        // text, not as a wildcard.
        QTest::newRow("percent") << "始发网点" << "%" << QStringList{};
    }
    void findPanel()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        TF_cw_fddz w;
        FindPanel *p = w.frame->findPanel;
        QVERIFY(p->field->choose(field));
        p->editz2->setText(value);
        // The scope is set after the field and text, and applies only when Buttonz5 runs the
        // search.
        QVERIFY(p->scope->choose("A"));
        p->scope->sub->setChecked(true);
        p->Buttonz5->click();
        QCOMPARE(numbers(&w), expected);
        // The table must still hold all six seeded rows after the search.
        QCOMPARE(count("select count(*) from 网点往来帐"), 6);
    }

    // Receipt and payment through the dialogs, then the row and footers as stored.
    void settleThroughDialogs()
    {
        TF_cw_fddz w;
        setUp(&w, "A", true);
        // Index 0 is the blank flag word, so the query lists every row in range, whatever its
        // settlement state.
        w.edit3->setCurrentIndex(0);
        QVERIFY(w.bbchaxClick());
        // The dialogs act on the current row, so T01 has to be located first.
        QVERIFY(w.CDS_SQL->locate("委托单号", "T01"));
        // drive() reports how many times the dialog handler ran. Here exactly one receipt dialog
        // must open.
        QCOMPARE(drive<TF_cw_skcz>([&] { w.receiveClick(); },
                                   [](TF_cw_skcz *d) {
                                       EXPECT_EQ(d->Edita->text(), QString("F_cw_fddz"));
                                       // The dialog offers T01's whole balance, 100 + 20 = 120.
                                       EXPECT_EQ(d->edit4->value(), 120.0);
                                       // Receiving 20 of the 120 leaves 100 outstanding, so the
                                       // flag becomes 部分核销 rather than 已核销.
                                       d->edit4->setValue(20);
                                       EXPECT(d->button1Click());
                                   }),
                 1);
        // The stored row is read after the dialog closes, and the grid row is then compared with
        // it.
        QCOMPARE(stored("T01", "收款核销"), QString("部分核销"));
        QCOMPARE(stored("T01", "应收余额").toDouble(), 100.0);
        rowMatches(w.CDS_SQL, "网点往来帐", "委托单号", "T01");
        footersMatch(w.MainGrid, w.CDS_SQL, "网点往来帐", "委托单号");
        QCOMPARE(drive<TF_cw_fkcz>([&] { w.payClick(); },
                                   [](TF_cw_fkcz *d) {
                                       // The payment dialog offers the full 15 owed. Accepting it
                                       // unchanged settles that side completely.
                                       EXPECT_EQ(d->edit4->value(), 15.0);
                                       EXPECT(d->button1Click());
                                   }),
                 1);
        QCOMPARE(stored("T01", "付款核销"), QString("已核销"));
        rowMatches(w.CDS_SQL, "网点往来帐", "委托单号", "T01");
        footersMatch(w.MainGrid, w.CDS_SQL, "网点往来帐", "委托单号");
        // Each dialog writes one log row. The receipt comes first and the payment second, each
        // starting with the number and its remark.
        const QStringList log = logRows();
        QCOMPARE(log.size(), 2);
        QVERIFY2(log[0].startsWith("T01|网点往来帐收款|收款|"), qPrintable(log[0]));
        QVERIFY2(log[1].startsWith("T01|核销网点往来帐付款|核销|"), qPrintable(log[1]));
    }

    // Runs a query first so the commands are enabled, then revokes the right. The refusal must
    // then come from the right check itself.
    void settleRefusedWithoutTheRight()
    {
        TF_cw_fddz w;
        setUp(&w, "A", true);
        QVERIFY(w.bbchaxClick());
        revokeRight("核销权限");
        // Without 核销权限 the receipt dialog never opens, and the refusal message is shown instead.
        QCOMPARE(drive<TF_cw_skcz>([&] { w.receiveClick(); }, [](TF_cw_skcz *) {}), 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(drive<TF_cw_fkcz>([&] { w.payClick(); }, [](TF_cw_fkcz *) {}), 0);
        // Both reversals return false under the same refusal, and the final check confirms that
        // nothing was logged.
        QVERIFY(!w.reverseReceiptClick());
        QVERIFY(!w.reversePaymentClick());
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(logRows(), QStringList{});
    }

    // Each reversal: the question (No leaves all), the other side untouched,
    // the log row (FIX 6.106, A6), and a second try refused.
    void reverse_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("refusal");
        // The question quotes T03's received amount, 120. Answering it with Yes resets 已收款 to 0.
        QTest::newRow("receipt") << true << "确定要反核销单据 \"T03\"吗？\n取消核销后委托单的已收款\"120\" 将被清0？"
                                 << "收款反核销成功！" << "网点往来帐收款反核销"
                                 << "该委托单还没有进行收款核销，不能被反核销！";
        // The question quotes T03's paid amount, 15. Answering it with Yes resets 已付款 to 0.
        QTest::newRow("payment") << false << "确定要反核销单据 \"T03\"吗？\n取消核销后委托单的已付款\"15\" 将被清0？"
                                 << "付款反核销成功！" << "网点往来帐付款反核销"
                                 << "该委托单还没有进行付款核销，不能被反核销！";
    }
    // Works on T03, which is settled on both sides, so each reversal can show that it leaves the
    // other side alone.
    void reverse()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, question);
        QFETCH(QString, done);
        QFETCH(QString, remark);
        QFETCH(QString, refusal);
        TF_cw_fddz w;
        setUp(&w, "A", true);
        w.edit3->setCurrentIndex(0);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("委托单号", "T03"));
        auto run = [&] { return receipt ? w.reverseReceiptClick() : w.reversePaymentClick(); };
        // Takes a snapshot of the stored row, so the No answer can be shown to leave every column
        // as it was.
        const QStringList before = rowOf("网点往来帐", "委托单号=?", {"T03"});
        // The scripted No must make the click return false, after it has asked the question under
        // the title 提示.
        Msg::scriptAnswers({false});
        QVERIFY(!run());
        QCOMPARE(Msg::shown().last().text, question);
        QCOMPARE(Msg::shown().last().title, QString("提示"));
        QCOMPARE(rowOf("网点往来帐", "委托单号=?", {"T03"}), before);
        // With Yes scripted, the reversal goes ahead and reports success.
        Msg::scriptAnswers({true});
        QVERIFY(run());
        QVERIFY(lastShown(done, "提示信息"));
        const QString side = receipt ? "收款核销" : "付款核销";
        const QString other = receipt ? "付款核销" : "收款核销";
        // Only the chosen side goes back to 未核销. The other side stays 已核销.
        QCOMPARE(stored("T03", side), QString("未核销"));
        QCOMPARE(stored("T03", other), QString("已核销"));
        // Clearing the settled amount brings the balance back to its whole figure: 120 receivable
        // or 15 payable.
        QCOMPARE(stored("T03", receipt ? "已收款" : "已付款").toDouble(), 0.0);
        QCOMPARE(stored("T03", receipt ? "应收余额" : "应付余额").toDouble(), receipt ? 120.0 : 15.0);
        QCOMPARE(stored("T03", receipt ? "收款人" : "付款人"), QString());
        rowMatches(w.CDS_SQL, "网点往来帐", "委托单号", "T03");
        footersMatch(w.MainGrid, w.CDS_SQL, "网点往来帐", "委托单号");
        // The log row reads number|remark|kind|window. It is the only row logged in this test.
        QCOMPARE(logRows(), QStringList{"T03|" + remark + "|核销|分点对帐"});
        // The flag is now 未核销, so a second reversal is refused and adds no log row.
        QVERIFY(!run());
        QVERIFY(lastShown(refusal, "物流管理系统"));
        QCOMPARE(logRows().size(), 1);
    }

    // "调整" refuses a row either side of which is settled, in the order the ledger checks them.
    void adjustRefusals_data()
    {
        // Each case sets T01's two flags directly. It then expects the message for the first
        // settled side, checking the receipt side before the payment side.
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("suffix");
        // The payment flag is 部分核销 here too, but the receipt is checked first, so its message
        // wins.
        QTest::newRow("receipt settled") << "已核销" << "部分核销" << " 已经进行收款核销，您不能调整金额，若要调整，请运行反核销操作!";
        QTest::newRow("receipt in part") << "部分核销" << "未核销" << " 已经进行收款部分核销，您不能调整金额，若要调整，请运行反核销操作!";
        QTest::newRow("payment settled") << "未核销" << "已核销" << " 已经进行付款核销，您不能调整金额，若要调整，请运行反核销操作!";
        // An empty receipt flag does not count as settled, so the check moves on to the 部分核销
        // payment.
        QTest::newRow("payment in part") << "" << "部分核销" << " 已经进行付款部分核销，您不能调整金额，若要调整，请运行反核销操作!";
    }
    void adjustRefusals()
    {
        QFETCH(QString, receipt);
        QFETCH(QString, payment);
        QFETCH(QString, suffix);
        // The flags are changed before the window opens, so the query loads the changed row.
        db().exec("update 网点往来帐 set 收款核销=?, 付款核销=? where 委托单号='T01'", {receipt, payment});
        TF_cw_fddz w;
        setUp(&w, "A", true);
        w.edit3->setCurrentIndex(0);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("委托单号", "T01"));
        // The refusal comes before the dialog, so drive() reports no dialog run.
        QCOMPARE(drive<TF_cw_dztz>([&] { w.adjustClick(); }, [](TF_cw_dztz *) {}), 0);
        QVERIFY(lastShown("该委托单 T01" + suffix, "提示"));
        // The refusal is an information box, not a question, so no answer is needed.
        QVERIFY(Msg::shown().last().kind == Msg::Kind::Information);
    }

    // KEEP (6.106, D15): the dialog shows the fees; 保存 and 还原 refuse.
    void adjustDialogRefusesThroughTheOlderFlag()
    {
        TF_cw_fddz w;
        setUp(&w, "A", true);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("委托单号", "T01"));
        // Takes a snapshot so the end of the test can show that nothing was written despite the
        // edit in the dialog.
        const QStringList before = rowOf("网点往来帐", "委托单号=?", {"T01"});
        // Opening the dialog through the command runs the same path as adjustClick.
        QCOMPARE(drive<TF_cw_dztz>([&] { w.frame->run("bbTiaozheng"); },
                                   [&](TF_cw_dztz *d) {
                                       EXPECT_EQ(d->edit1->text(), QString("T01"));
                                       EXPECT_EQ(d->edit8->text(), QString("2026-05-02"));
                                       EXPECT_EQ(d->edit2->text(), nameOf("A"));
                                       // edit3 shows the name of T01's delivering branch, B. The
                                       // printout below also expects this name.
                                       EXPECT_EQ(d->edit3->text(), QString("西安"));
                                       // For T01 the four fees are onDelivery 20, goods 100,
                                       // delivery 10 and advanced 5.
                                       EXPECT_EQ(d->edit4->value(), 20.0);
                                       EXPECT_EQ(d->edit5->value(), 100.0);
                                       EXPECT_EQ(d->edit6->value(), 10.0);
                                       EXPECT_EQ(d->edit7->value(), 5.0);
                                       grab(d, "TF_cw_dztz");
                                       // Changes the goods field so that a refused 还原 can be seen
                                       // to leave it untouched.
                                       d->edit5->setValue(999);
                                       EXPECT(!d->bbSaveClick());
                                       EXPECT(lastShown("当前用户没有此项操作权限！", "提示信息"));
                                       EXPECT(!d->bbRestoreClick());
                                       EXPECT(lastShown("当前用户没有此项操作权限！", "提示信息"));
                                       // The value is still 999, which shows the refused 还原 did
                                       // not reload the stored fees.
                                       EXPECT_EQ(d->edit5->value(), 999.0);
                                       d->reject();
                                   }),
                 1);
        QCOMPARE(rowOf("网点往来帐", "委托单号=?", {"T01"}), before);
        QCOMPARE(logRows(), QStringList{});
    }

    // With the flag at "1" the two commands do their work.
    void adjustDialogWithTheOlderFlagSet()
    {
        // The flag is a global on FrmQdck, so it is set to "1" before the window and its dialog
        // read it.
        FrmQdck->QX_XGQX = "1";
        TF_cw_fddz w;
        setUp(&w, "A", true);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("委托单号", "T06"));
        QCOMPARE(drive<TF_cw_dztz>([&] { w.adjustClick(); },
                                   [&](TF_cw_dztz *d) {
                                       d->edit5->setValue(999);
                                       // 还原 reloads T06's stored goods figure, 50, over the edited
                                       // 999.
                                       EXPECT(d->bbRestoreClick());
                                       EXPECT_EQ(d->edit5->value(), 50.0);
                                       // New fees: 7 + 70 make 应收款 77, and 2 + 3 make 应付款 5.
                                       d->edit4->setValue(7);
                                       d->edit5->setValue(70);
                                       d->edit6->setValue(2);
                                       d->edit7->setValue(3);
                                       EXPECT(d->bbSaveClick());
                                       EXPECT(lastShown("费用调整成功", "提示信息"));
                                   }),
                 1);
        // The flag is put back before the comparisons, so a failed comparison cannot leave it set.
        FrmQdck->QX_XGQX = "0";
        // Nothing has been received or paid on T06, so each balance equals its new total.
        QCOMPARE(stored("T06", "应收款").toDouble(), 77.0);
        QCOMPARE(stored("T06", "应收余额").toDouble(), 77.0);
        QCOMPARE(stored("T06", "应付款").toDouble(), 5.0);
        QCOMPARE(stored("T06", "应付余额").toDouble(), 5.0);
        rowMatches(w.CDS_SQL, "网点往来帐", "委托单号", "T06");
        footersMatch(w.MainGrid, w.CDS_SQL, "网点往来帐", "委托单号");
        // 还原 and 保存 each log one row under the dialog's name, in the order they ran.
        QCOMPARE(logRows(), (QStringList{"T06|还原网点对帐费用|修改|网点对帐费用调整",
                                         "T06|调整网点对帐费用|修改|网点对帐费用调整"}));
    }

    // A receipt on another workstation while the dialog is up: the save is
    // refused and writes nothing, and the row shows what is stored.
    void adjustRefusedWhenSettledMeanwhile()
    {
        // Sets the flag so that 保存 is allowed to reach its settlement check.
        FrmQdck->QX_XGQX = "1";
        TF_cw_fddz w;
        setUp(&w, "A", true);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("委托单号", "T01"));
        // A second connection, so the receipt is written outside the window while the dialog is
        // open.
        auto other = secondConnection(*env);
        QCOMPARE(drive<TF_cw_dztz>([&] { w.adjustClick(); },
                                   [&](TF_cw_dztz *d) {
                                       // Receives 20 of T01's 120 on the other connection, which
                                       // marks the row 部分核销.
                                       ledger::Settlement s;
                                       s.number = "T01";
                                       s.amount = 20;
                                       s.date = today();
                                       s.user = "另一台";
                                       EXPECT(ledger::settle(*other, ledger::Ledger::BranchReceipt, s,
                                                             {"T01", "网点往来帐收款", "收款", "收客户款"})
                                                  .done());
                                       d->edit5->setValue(1);
                                       // The save checks the stored flags again, not the ones
                                       // loaded when the dialog opened, and so it is refused.
                                       EXPECT(!d->bbSaveClick());
                                       EXPECT(lastShown("该委托单 T01 已经进行收款部分核销，您不能调整金额，若要调整，请运行反核销操作!",
                                                        "提示"));
                                       d->reject();
                                   }),
                 1);
        FrmQdck->QX_XGQX = "0";
        // The edited goods value of 1 was never written, and the other connection's 20 received is
        // kept.
        QCOMPARE(stored("T01", "应收货款").toDouble(), 100.0);
        QCOMPARE(stored("T01", "已收款").toDouble(), 20.0);
        rowMatches(w.CDS_SQL, "网点往来帐", "委托单号", "T01");
        // The only log row is the one the other connection wrote.
        QCOMPARE(logRows(), QStringList{"T01|网点往来帐收款|收款|收客户款"});
    }

    // Without 修改权限 the dialog does not open, and the refusal message is shown.
    void adjustRefusedWithoutTheRight()
    {
        TF_cw_fddz w;
        setUp(&w, "A", true);
        QVERIFY(w.bbchaxClick());
        revokeRight("修改权限");
        QCOMPARE(drive<TF_cw_dztz>([&] { w.adjustClick(); }, [](TF_cw_dztz *) {}), 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
    }

    void viewOpensTheOrder()
    {
        TF_cw_fddz w;
        QString opened;
        // The target receives the 委托单号 of the row to open. It writes to a local variable of this
        // test.
        Commands::registerTarget("F_report.CWClick", [&](const QString &no) { opened = no; });
        // Before any query there is no current row, so nothing is opened.
        w.bbDanjuClick();
        QCOMPARE(opened, QString());
        setUp(&w, "A", true);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("委托单号", "T06"));
        // Double-clicking the grid opens the current row, T06.
        emit w.MainGrid->rowDoubleClicked();
        QCOMPARE(opened, QString("T06"));
        // The target captured a local variable by reference, so it must be removed before this
        // test returns.
        Commands::unregisterTarget("F_report.CWClick");
    }

    void printsAndExports()
    {
        TF_cw_fddz w;
        setUp(&w, "A", true);
        // All flags in range: T01, T02, T03 and T06. T04 lies after the end date and T05 is sent
        // from B.
        w.edit3->setCurrentIndex(0);
        QVERIFY(w.bbchaxClick());
        const QString text = printed(*env, [&] { w.bbPrintClick(); }, "reconcile");
        QVERIFY2(text.contains("分点对帐明细表") && text.contains("T01") && text.contains("T06") && text.contains("西安"),
                 qPrintable(text));
        // Rows outside the query must not appear in the printed text.
        QVERIFY2(!text.contains("T04") && !text.contains("T05"), qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:财_分点对帐明细表"));
        QCOMPARE(F_report->editd, QString("分点对帐"));
        const QList<QStringList> rows = exported(*env, w.frame, "reconcile.xlsx");
        // One header row plus the four rows of the query.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].value(0), QString("委托单号"));
        QCOMPARE(rows[1].value(0), QString("T01"));
        // The export log row has an empty number, because it covers the whole table and not one
        // order.
        QCOMPARE(logRows().last(), QString("|导出分点对帐表|导出|分点对帐"));
        w.resize(1200, 500);
        grab(&w, "TF_cw_fddz");
    }
};

HENGTU_DB_TEST_MAIN(ReconcileWindowTest)
#include "dbt_reconcile_window.moc"
