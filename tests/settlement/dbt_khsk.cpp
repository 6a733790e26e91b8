// "客户收款" on a real database and the real local file: every view's
// conditions as one table (dates, flag, receipt mark, field and value with
// hostile text, the branch with and without 含下级, the delivering branch,
// "所有未核销单据"); the tick edited in place from the grid; one waybill
// settled through the receive dialog and reversed, the local row rewritten
// from the server row; the batches (a part paid elsewhere after the page was
// copied, a waybill already settled, one gone, a failure rolled back on both
// sides) with paid + balance = amount on server and local rows after every
// step; two workstations batch-settling overlapping ticks at once; the
// driver procedure's batch on a partner order; the drill-down entry twice;
// the template printed and the export read back; a grab of the window.
#include "settlement/settlelisttest.h"
#include "support/otherworkstation.h"
#include "settlement/U_cw_khsk.h"
#include "settlement/U_cw_skcz.h"
#include "settlement/drilldown.h"
#include "settlement/ledger.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"

#include <QAction>
#include <QAtomicInt>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QMenu>
#include <QSpinBox>
#include <QThread>
#include <QTreeView>

using namespace settlelisttest;
using ledger::Ledger;

// Registers View with Qt's meta-type system, which QTest::addColumn and QFETCH need to carry it in
// the views table.
Q_DECLARE_METATYPE(TF_cw_khsk::View)

namespace {

// One seeded waybill; in each row of kBills exactly one of the four amounts cash, monthly,
// onReturn and onDelivery is 100, and the views that filter on one amount rely on that.
struct Bill {
    const char *no;
    const char *date;
    const char *branch;    // Filiale1
    const char *deliver;   // Filiale2
    const char *flag;      // nullptr: NULL
    int receipt;           // 已回单
    double cash, monthly, onReturn, onDelivery;
    const char *shipper;
};

// May 2026; A is the user's branch with AB and ABC below it, B beside.
const Bill kBills[] = {
    {"K01", "2026-05-01", "A", "B", "未核销", 1, 100, 0, 0, 0, "甲公司"},
    {"K02", "2026-05-31", "AB", "A", "部分核销", 0, 0, 100, 0, 0, "乙公司"},
    {"K03", "2026-05-15", "ABC", "A", "已核销", 1, 0, 0, 100, 0, "丙公司"},
    {"K04", "2026-05-16", "A", "AB", "未核销", 0, 0, 0, 0, 100, "丁公司"},
    {"K05", "2026-06-01", "A", "A", "未核销", 0, 0, 0, 0, 100, "戊公司"},
    {"K06", "2026-05-10", "B", "A", "未核销", 1, 0, 0, 0, 100, "己公司"},
    {"K07", "2026-05-11", "A", "B", nullptr, 0, 0, 100, 0, 0, "百%_\\公司"},
    {"K08", "2026-04-12", "A", "B", "部分核销", 1, 0, 0, 100, 0, "庚'; --公司"},
};

// Derives paid from the flag: 已核销 gives 100, 部分核销 gives 40, anything else including NULL gives 0.
// The balance is 100 − paid, so every seeded row starts with paid + balance = 运单总金额. For example,
// K02 is 40 + 60, and that 60 is what the receive dialog offers in settleOneThroughTheDialog.
void seed()
{
    addBranches();
    for (const Bill &b : kBills) {
        const bool settled = b.flag && QString::fromUtf8(b.flag) == "已核销";
        const bool part = b.flag && QString::fromUtf8(b.flag) == "部分核销";
        const double paid = settled ? 100 : part ? 40 : 0;
        QHash<QString, QVariant> v{{"运单号", b.no}, {"托运日期", b.date}, {"Filiale1", b.branch}, {"Filiale2", b.deliver},
                                   {"已回单", b.receipt}, {"现付", b.cash}, {"月结", b.monthly}, {"回结", b.onReturn},
                                   {"提付", b.onDelivery}, {"发货人", QString::fromUtf8(b.shipper)},
                                   {"运单总金额", 100.0}, {"已收运费", paid}, {"应收余额", 100.0 - paid},
                                   {"始发站", "北京"}, {"品名", "配件"}, {"总数量", 2.0}};
        // A null variant typed as QString stores SQL NULL rather than an empty string; the "未核销
        // takes NULL" row depends on K07 really being NULL.
        v.insert("核销标志", b.flag ? QVariant(QString::fromUtf8(b.flag)) : QVariant(QMetaType(QMetaType::QString)));
        insertRow("发货单", v);
    }
}

// The window's local connection, where its copied rows and their ticks live; db() is the server
// that ledger::read and the seed use.
DbConnection &local() { return DM->ADOACC; }
// NULL comes back as an empty string here and as 0 from number.
QString text(const QString &sql) { return db().scalar(sql).toString(); }
double number(const QString &sql) { return db().scalar(sql).toDouble(); }

// Pins the date range to the seeded month, so K05 (the month after) and K08 (the month before)
// fall outside it. An empty flag selects the entry whose text is empty and replaces the default
// 未核销.
void setUp(TF_cw_khsk *w, const QString &branch = "A", bool sub = true, const QString &flag = QString())
{
    w->frame->date1->setText("2026-05-01");
    w->frame->date2->setText("2026-05-31");
    // Being QVERIFY inside a void helper, a failed choice returns from setUp only; the calling
    // test goes on and fails later on its own checks.
    QVERIFY(w->Edit4->choose(branch));
    w->Edit4->sub->setChecked(sub);
    w->edit3->setCurrentIndex(w->edit3->findText(flag));
}

// Waybill numbers in the dataset's current order; views() sorts them before comparing, while
// unsortedViews depends on this order.
QStringList shown(TF_cw_khsk *w)
{
    QStringList out;
    for (int r = 0; r < w->CDS_SQL->recordCount(); ++r)
        out << w->CDS_SQL->valueAt(r, "运单号").toString();
    return out;
}

// Reads from the window's local copy; a waybill with no copy row yields an invalid QVariant.
QVariant localValue(TF_cw_khsk *w, const QString &no, const QString &column)
{
    return w->pager->localRow(no).value(column);
}

// paid + balance = amount at the cent on the server row and on the window's
// copy, and the copy says what the server says.
QString moneyBreak(TF_cw_khsk *w, const QString &no)
{
    const ledger::Row s = ledger::read(db(), Ledger::FreightReceipt, no);
    if (!ledger::sameCent(s.paid + s.balance, s.amount))
        return no + ": server " + QString::number(s.paid) + "+" + QString::number(s.balance);
    const QVariantMap l = w->pager->localRow(no);
    // A waybill with no local copy, such as one dropped from the list, is judged on the server row
    // alone.
    if (l.isEmpty())
        return {};
    const double lp = l.value("已收运费").toDouble(), lb = l.value("应收余额").toDouble();
    if (!ledger::sameCent(lp + lb, l.value("运单总金额").toDouble()))
        return no + ": local " + QString::number(lp) + "+" + QString::number(lb);
    // The local flag goes through ledger::flagWord before it is compared with the flag on the
    // server Row.
    if (!ledger::sameCent(lp, s.paid) || ledger::flagWord(l.value("核销标志")) != s.flag)
        return no + ": local differs from server";
    return {};
}

// Marks ticks by writing xz=1 straight into the local rows, scoped by the window key so other
// windows' copies are untouched. reopenView is needed because the window's dataset would not
// otherwise see rows changed under it.
void tick(TF_cw_khsk *w, const QStringList &numbers)
{
    for (const QString &no : numbers)
        local().exec("update 发货单 set xz=1 where 窗口=? and 运单号=?", {w->pager->windowKey(), no});
    w->pager->reopenView();
}

} // namespace

// init gives each test a fresh logged-in environment with the seeded waybills, and cleanup tears
// it down, so no test sees another's writes.
class KhskTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        // Makes the batch procedures available; settleBatch, concurrentBatches and driverBatch
        // call them.
        ledger::registerBatchProcedures();
        // Empties the local 发货单 so each test starts with no window copies.
        local().exec("delete from 发货单");
    }
    void cleanup()
    {
        // The drill-down entry leaves its window in F_cw_khsk, where no test owns it, so it is
        // deleted here, before the environment it used is reset.
        if (F_cw_khsk)
            delete F_cw_khsk.data();
        env.reset();
    }

    void opens()
    {
        TF_cw_khsk w;
        QCOMPARE(w.windowTitle(), QString("客户收款"));
        // The default branch is the logged-in user's branch.
        QCOMPARE(w.Edit4->branchCode(), FrmQdck->Filiale1ID);
        QCOMPARE(w.edit3->currentText(), QString("未核销"));
        QCOMPARE(w.edit2->currentText(), QString());
        QCOMPARE(w.editb->caption(), QString("运单号"));
        // No view has run yet, so the paging label reports zero pages and zero items.
        QCOMPARE(w.pagingBar->label->text(), QString("共 0 页  总计 0 项"));
        QCOMPARE(w.pagingBar->pageSize->value(), 50);
        QCOMPARE(w.pagingBar->pageSize->minimum(), 1);
        // The grid and every command stay disabled until a view finds rows.
        QVERIFY(!w.MainGrid->isEnabled());
        for (const char *c : {"bbDanju", "bbHexiao", "bbQx", "bbQxx", "bbshuaxin", "bbPrint"})
            QVERIFY2(!w.frame->isCommandEnabled(c), c);
        QStringList items;
        for (QAction *a : w.frame->command("bbHexiao")->menu()->actions())
            if (!a->isSeparator())
                items << a->text();
        QCOMPARE(items, QStringList({"确认核销(单票)", "取消核销(单票)", "确认核销(批量)", "取消核销(批量)"}));
        // tick() relies on this key to scope its writes to this window's rows.
        QVERIFY(w.pager->windowKey().startsWith("F_cw_khsk:"));
    }

    void views_data()
    {
        QTest::addColumn<TF_cw_khsk::View>("view");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        using V = TF_cw_khsk::View;
        const QStringList none;
        // Branch A with sub covers A, AB and ABC, giving K01, K02, K03, K04 and K07. K06 belongs
        // to B, and K05 and K08 are outside the dates.
        QTest::newRow("query, A with sub, any flag") << V::Query << "A" << true << "" << "" << "运单号" << ""
                                                    << QStringList{"K01", "K02", "K03", "K04", "K07"};
        QTest::newRow("query, A alone") << V::Query << "A" << false << "" << "" << "运单号" << ""
                                        << QStringList{"K01", "K04", "K07"};
        QTest::newRow("query, AB with sub") << V::Query << "AB" << true << "" << "" << "运单号" << ""
                                            << QStringList{"K02", "K03"};
        // K01 and K04 are 未核销 and K07 has a NULL flag, so the 未核销 choice must also take NULL.
        QTest::newRow("query, 未核销 takes NULL") << V::Query << "A" << true << "未核销" << "" << "运单号" << ""
                                                  << QStringList{"K01", "K04", "K07"};
        QTest::newRow("query, 部分核销") << V::Query << "A" << true << "部分核销" << "" << "运单号" << ""
                                         << QStringList{"K02"};
        // Among the in-range waybills under A, only K01 and K03 have 已回单 = 1.
        QTest::newRow("query, 已回单") << V::Query << "A" << true << "" << "已回单" << "运单号" << ""
                                       << QStringList{"K01", "K03"};
        QTest::newRow("query, 未回单") << V::Query << "A" << true << "" << "未回单" << "运单号" << ""
                                       << QStringList{"K02", "K04", "K07"};
        QTest::newRow("query, % literal") << V::Query << "A" << true << "" << "" << "发货人" << "%_\\"
                                          << QStringList{"K07"};
        // The quote and comment dashes must match nothing and change nothing; an empty result also
        // exercises the "no data" path in views().
        QTest::newRow("query, quote and dashes") << V::Query << "A" << true << "" << "" << "发货人" << "'; --" << none;
        QTest::newRow("query, chinese value") << V::Query << "A" << true << "" << "" << "发货人" << "丙"
                                              << QStringList{"K03"};
        QTest::newRow("cash") << V::Cash << "A" << true << "" << "" << "运单号" << "" << QStringList{"K01"};
        // The field is set to 发货人 = "nothing", yet K02 and K07 are expected, so the monthly view
        // must not apply the field filter.
        QTest::newRow("monthly ignores the field") << V::Monthly << "A" << true << "" << "" << "发货人" << "nothing"
                                                   << QStringList{"K02", "K07"};
        QTest::newRow("on return") << V::OnReturn << "A" << true << "" << "" << "运单号" << "" << QStringList{"K03"};
        QTest::newRow("on delivery") << V::OnDelivery << "A" << true << "" << "" << "运单号" << ""
                                     << QStringList{"K04"};
        // The expected rows are exactly the in-range on-delivery waybills whose delivering branch
        // matches. K02 and K03 are delivered at A but are not on delivery, and they are not
        // expected.
        QTest::newRow("by destination, A alone") << V::ByDestination << "A" << false << "" << "" << "运单号" << ""
                                                 << QStringList{"K06"};
        QTest::newRow("by destination, A with sub") << V::ByDestination << "A" << true << "" << "" << "运单号" << ""
                                                    << QStringList{"K04", "K06"};
        // Every other choice would exclude rows: the flag says 已核销, the mark says 已回单, and K05 and
        // K08 fall outside the dates. All of them are expected, so this view ignores the dates,
        // the flag and the mark, and drops only the settled K03 and K06 from branch B.
        QTest::newRow("all unsettled, every date") << V::AllUnsettled << "A" << true << "已核销" << "已回单" << "运单号"
                                                   << "K0" << QStringList{"K01", "K02", "K04", "K05", "K07", "K08"};
    }
    void views()
    {
        QFETCH(TF_cw_khsk::View, view);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, flag);
        QFETCH(QString, mark);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        TF_cw_khsk w;
        setUp(&w, branch, sub, flag);
        // An empty mark selects the entry whose text is empty, which the table treats as any mark.
        w.edit2->setCurrentIndex(w.edit2->findText(mark));
        QVERIFY(w.editb->choose(field));
        w.editc->setText(value);
        // Clears earlier messages so lastText below can only come from this view.
        Msg::clearShown();
        // view() reports whether any row was found, and the test checks it against the table.
        const bool found = w.view(view);
        QCOMPARE(found, !expected.isEmpty());
        QStringList got = shown(&w);
        // Sorted because some views keep their rows in the order read.
        got.sort();
        QCOMPARE(got, expected);
        if (expected.isEmpty()) {
            QCOMPARE(Msg::lastText(), QString("没有相关数据！"));
            QVERIFY(!w.MainGrid->isEnabled());
        } else {
            QVERIFY(w.MainGrid->isEnabled());
            QVERIFY(w.frame->isCommandEnabled("bbHexiao"));
            // Every expected list fits in the default page size of 50, hence one page.
            QCOMPARE(w.pagingBar->label->text(), QString("共 1 页  总计 %1 项").arg(expected.size()));
            // One page: all four page buttons are off.
            QVERIFY(!w.pagingBar->first->isEnabled() && !w.pagingBar->last->isEnabled());
        }
    }

    // The receipts on return and on delivery show in the order they were read.
    void unsortedViews()
    {
        TF_cw_khsk w;
        setUp(&w);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        QCOMPARE(shown(&w), QStringList({"K01", "K02", "K03", "K04", "K07"}));
        // Query sorts its rows; OnDelivery keeps the order read, and the pager records the
        // difference.
        QVERIFY(w.pager->sorted());
        QVERIFY(w.view(TF_cw_khsk::View::OnDelivery));
        QVERIFY(!w.pager->sorted());
    }

    // The search panel: every match of its branch, the page state untouched.
    void search()
    {
        TF_cw_khsk w;
        // The window's own view is branch A alone, which leaves three rows shown: K01, K04 and
        // K07.
        setUp(&w, "A", false);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        FindPanel *p = w.frame->findPanel;
        QVERIFY(p->field->choose("发货人"));
        p->editz2->setText("公司");
        QVERIFY(p->scope->choose("A"));
        p->scope->sub->setChecked(true);
        // The panel's scope is A with sub and it ignores the dates, so it matches seven waybills,
        // including K05 and K08; only K06 from branch B is left out.
        QCOMPARE(w.find(), 7);
        QCOMPARE(shown(&w), QStringList({"K01", "K02", "K03", "K04", "K05", "K07", "K08"}));
        // The label still reports the earlier page of 3, so find() does not touch the paging
        // state.
        QCOMPARE(w.pagingBar->label->text(), QString("共 1 页  总计 3 项"));
    }

    // A click on the tick or the space bar writes the row at once.
    void tickInPlace()
    {
        TF_cw_khsk w;
        w.resize(1000, 500);
        // Shown and sized so visualRect and the style give real geometry for the simulated click.
        w.show();
        setUp(&w);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        QTreeView *view = w.MainGrid->view();
        QAbstractItemModel *m = view->model();
        QVERIFY(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
        // Other tick boxes stay read-only.
        int mark = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == "已回单")
                mark = c;
        // The column must exist and must not be column 0, the tick column.
        QVERIFY(mark > 0);
        QVERIFY(!(m->flags(m->index(0, mark)) & Qt::ItemIsUserCheckable));

        // Row 1 in Query order is K02, and Space toggles the current row.
        view->setCurrentIndex(m->index(1, 0));
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(w.pager->tickedKeys(), QStringList({"K02"}));
        // A click on the second row's tick box.
        QStyleOptionViewItem opt;
        opt.initFrom(view);
        // Index 3 in Query order is K04.
        opt.rect = view->visualRect(m->index(3, 0));
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        // The rectangle of the check indicator comes from the style, so the click lands on the box
        // and not on the cell's text.
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(w.pager->tickedKeys(), QStringList({"K02", "K04"}));
        QTest::keyClick(view, Qt::Key_Space);
        // Space toggles the current row once more, so one of the two ticks is cleared and one
        // remains.
        QCOMPARE(w.pager->tickedKeys().size(), 1);
        // "全选" then "全消" leaves none.
        QVERIFY(w.frame->run("bbQx"));
        // 全选 ticks all five rows shown, and the model reports Checked for each of them.
        QCOMPARE(w.pager->tickedKeys().size(), 5);
        QCOMPARE(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(w.frame->run("bbQxx"));
        QCOMPARE(w.pager->tickedKeys().size(), 0);
    }

    // One waybill through the receive dialog: the server row and then the
    // window's copy, which the grid shows at once.
    void settleOneThroughTheDialog()
    {
        TF_cw_khsk w;
        setUp(&w);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        // locate makes K02 the current row, which settleOneClick acts on.
        QVERIFY(w.CDS_SQL->locate("运单号", "K02"));
        // drive runs the click, hands each TF_cw_skcz dialog that opens to the handler, and
        // returns how many opened. The dialog offers K02's balance of 60; entering 25 brings paid
        // from 40 to 65 and the balance to 35.
        const int seen = drive<TF_cw_skcz>([&] { w.settleOneClick(); }, [](TF_cw_skcz *d) {
            EXPECT_EQ(d->Edita->text(), QString("F_cw_khsk"));
            EXPECT_EQ(d->edit3->value(), 60.0);
            d->edit4->setValue(25);
            d->button1->click();
        });
        QCOMPARE(seen, 1);
        QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, "K02").paid, 65.0);
        QCOMPARE(localValue(&w, "K02", "已收运费").toDouble(), 65.0);
        QCOMPARE(localValue(&w, "K02", "应收余额").toDouble(), 35.0);
        QVERIFY(w.CDS_SQL->locate("运单号", "K02"));
        // The dataset already shows 65 without a reopen, because the copy row was rewritten from
        // the server.
        QCOMPARE(w.CDS_SQL->number("已收运费"), 65.0);
        QCOMPARE(moneyBreak(&w, "K02"), QString());
        // The rest settles it.
        drive<TF_cw_skcz>([&] { w.settleOneClick(); }, [](TF_cw_skcz *d) { d->button1->click(); });
        QCOMPARE(localValue(&w, "K02", "核销标志").toString(), QString("已核销"));
        QCOMPARE(moneyBreak(&w, "K02"), QString());
    }

    // The single reversal: asked, the server row first, the copy after; an
    // unsettled waybill is reversed too; a vanished one is refused and
    // leaves the list.
    void reverseOne()
    {
        TF_cw_khsk w;
        setUp(&w);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        QVERIFY(w.CDS_SQL->locate("运单号", "K03"));
        // Answering No leaves K03 已核销 on the server.
        Msg::scriptAnswers({false});
        QVERIFY(!w.reverseOneClick());
        QCOMPARE(Msg::lastText(), QString("确定要取消运单 < K03 > 的核销吗？！"));
        QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, "K03").flag, QString("已核销"));
        Msg::scriptAnswers({true});
        QVERIFY(w.reverseOneClick());
        QCOMPARE(Msg::lastText(), QString("运费取消核销成功！"));
        const ledger::Row r = ledger::read(db(), Ledger::FreightReceipt, "K03");
        QCOMPARE(r.flag, QString("未核销"));
        // The reversal returns the whole amount of 100 to the balance.
        QCOMPARE(r.balance, 100.0);
        QCOMPARE(localValue(&w, "K03", "核销标志").toString(), QString("未核销"));
        QCOMPARE(localValue(&w, "K03", "收款日期").toString(), QString());
        QCOMPARE(moneyBreak(&w, "K03"), QString());
        // A reversal writes exactly one log row for its waybill.
        QCOMPARE(count("select count(*) from 操作日志 where 单据号码='K03' and 备注='取消核销客户收款'"), 1);

        QVERIFY(w.CDS_SQL->locate("运单号", "K04"));
        Msg::scriptAnswers({true});
        // K04 is 未核销, and the reversal is still carried out.
        QVERIFY(w.reverseOneClick());

        // The server row is deleted after the copy was taken, so locate still finds K01 in the
        // window.
        db().exec("delete from 发货单 where 运单号='K01'");
        QVERIFY(w.CDS_SQL->locate("运单号", "K01"));
        Msg::scriptAnswers({true});
        QVERIFY(!w.reverseOneClick());
        QCOMPARE(Msg::lastText(), QString("本记录不存在或已被删除，本次操作无效！"));
        QCOMPARE(count("select count(*) from 操作日志 where 单据号码='K01'"), 0);
        // The refused waybill drops out of both the dataset and the local copy.
        QCOMPARE(shown(&w), QStringList({"K02", "K03", "K04", "K07"}));
        QVERIFY(w.pager->localRow("K01").isEmpty());
    }

    // The window shows 300 of 1000 received; another workstation receives
    // the other 700, before the click or while the question is on screen
    // with its transaction still open: the reversal is refused, nothing is
    // written, and the copy shows the row as it stands. Reversing what is
    // shown then goes through.
    void reverseOneRefusedAfterAnotherReceipt_data()
    {
        QTest::addColumn<bool>("whileAsked");
        QTest::newRow("received before the click") << false;
        QTest::newRow("received while asked, held open") << true;
    }
    void reverseOneRefusedAfterAnotherReceipt()
    {
        QFETCH(bool, whileAsked);
        // K10 stands at 300 received out of 1000, with 700 still owing.
        insertRow("发货单", {{"运单号", "K10"}, {"托运日期", "2026-05-03"}, {"Filiale1", "A"}, {"运单总金额", 1000.0},
                             {"已收运费", 300.0}, {"应收余额", 700.0}, {"核销标志", "部分核销"}});
        TF_cw_khsk w;
        setUp(&w);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        QVERIFY(w.CDS_SQL->locate("运单号", "K10"));
        QCOMPARE(w.CDS_SQL->number("已收运费"), 300.0);
        // Receives the remaining 700 on another connection, taking K10 to 1000 and 已核销. It throws
        // DbError if the settlement is not done, so any failure surfaces.
        auto receive = [](DbConnection &c) {
            ledger::Settlement s;
            s.number = "K10";
            s.amount = 700;
            s.date = today();
            s.user = "别人";
            if (!ledger::settle(c, Ledger::FreightReceipt, s, {"K10", "另一台收款", "核销", "另一台"}).done())
                throw DbError("not received");
        };
        std::unique_ptr<OtherWorkstation> other;
        // In this case the other receipt commits before the click, through a second connection.
        if (!whileAsked) {
            auto c = secondConnection(*env);
            receive(*c);
        }
        QStringList asked;
        // The first box is the confirmation question. When whileAsked is set, the other
        // workstation starts while that box is open, and then Yes is clicked. Later boxes, such as
        // the refusal, are only recorded.
        Msg::setBoxRunner([&](QMessageBox *b) {
            asked << b->text();
            if (asked.size() == 1) {
                if (whileAsked)
                    other = std::make_unique<OtherWorkstation>(*env, receive);
                b->button(QMessageBox::Yes)->click();
            }
        });
        const bool done = w.reverseOneClick();
        Msg::setBoxRunner({});
        // finish() must succeed, so the other receipt really did commit while the reversal was
        // pending.
        QVERIFY(!whileAsked || (other && other->finish()));
        QVERIFY(!done);
        QCOMPARE(asked, (QStringList{"确定要取消运单 < K10 > 的核销吗？！", "该记录已被其他用户修改，请刷新后再操作！"}));
        const ledger::Row r = ledger::read(db(), Ledger::FreightReceipt, "K10");
        QCOMPARE(r.paid, 1000.0);
        QCOMPARE(r.balance, 0.0);
        QCOMPARE(r.flag, QString("已核销"));
        QCOMPARE(count("select count(*) from 操作日志 where 单据号码='K10' and 备注='取消核销客户收款'"), 0);
        // Although the reversal was refused, the copy now holds the server's 1000 and 已核销.
        QCOMPARE(localValue(&w, "K10", "已收运费").toDouble(), 1000.0);
        QCOMPARE(localValue(&w, "K10", "核销标志").toString(), QString("已核销"));
        QCOMPARE(moneyBreak(&w, "K10"), QString());
        // What is shown now is reversed.
        QVERIFY(w.CDS_SQL->locate("运单号", "K10"));
        Msg::scriptAnswers({true});
        // With the copy matching the server, the same reversal now goes through.
        QVERIFY(w.reverseOneClick());
        QCOMPARE(Msg::lastText(), QString("运费取消核销成功！"));
        QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, "K10").paid, 0.0);
    }

    // The batch reversal of ticked waybills, one of them received further at
    // another workstation while the question is on screen (held open): the
    // whole batch is refused, no waybill reversed, no log row; the copy of
    // the changed one shows the server row, and the batch then goes through.
    void reverseBatchRefusedWhenOneChanged()
    {
        TF_cw_khsk w;
        setUp(&w);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        // Ticks K01, K02 and K03; K02 starts at 40 received.
        tick(&w, {"K01", "K02", "K03"});
        std::unique_ptr<OtherWorkstation> other;
        QStringList asked;
        Msg::setBoxRunner([&](QMessageBox *b) {
            asked << b->text();
            if (asked.size() == 1) {
                other = std::make_unique<OtherWorkstation>(*env, [](DbConnection &c) {
                    ledger::Settlement s;
                    s.number = "K02";
                    s.amount = 30;
                    s.date = today();
                    s.user = "别人";
                    if (!ledger::settle(c, Ledger::FreightReceipt, s, {"K02", "另一台收款", "核销", "另一台"}).done())
                        throw DbError("not received");
                });
                b->button(QMessageBox::Yes)->click();
            }
        });
        const bool done = w.reverseBatchClick();
        Msg::setBoxRunner({});
        QVERIFY(other && other->finish());
        QVERIFY(!done);
        QCOMPARE(asked, (QStringList{"确定要进行运费批量取消核销吗？！", "该记录已被其他用户修改，请刷新后再操作！"}));
        // 40 plus the other workstation's 30 gives 70, so the other receipt stands and the batch
        // reversed nothing.
        QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, "K02").paid, 70.0);
        QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, "K03").flag, QString("已核销"));
        // K03 is still fully paid, so no part of the batch went through before it was refused.
        QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, "K03").paid, 100.0);
        QCOMPARE(count("select count(*) from 操作日志 where 备注='批量取消核销客户收款'"), 0);
        QCOMPARE(localValue(&w, "K02", "已收运费").toDouble(), 70.0);
        for (const char *no : {"K01", "K02", "K03"})
            QCOMPARE(moneyBreak(&w, no), QString());
        Msg::scriptAnswers({true});
        QVERIFY(w.reverseBatchClick());
        QCOMPARE(Msg::lastText(), QString("运费批量取消核销成功！"));
        for (const char *no : {"K01", "K02", "K03"})
            QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, no).paid, 0.0);
    }

    // The batch settlement: every ticked waybill paid to its server amount
    // (a part paid elsewhere since the copy included), one settled already
    // skipped, a vanished one named and dropped from the list; the copies
    // follow the server rows.
    void settleBatch()
    {
        TF_cw_khsk w;
        setUp(&w);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        // With nothing ticked, the batch is refused before any question is asked.
        QVERIFY(w.settleBatchClick() == false);
        QCOMPARE(Msg::lastText(), QString("你没有选择托运单，请在托运单前√打即可！"));
        tick(&w, {"K01", "K02", "K03", "K04", "K07"});
        auto other = secondConnection(*env);
        ledger::Settlement s;
        s.number = "K01";
        s.amount = 30;
        s.date = today();
        s.user = "别人";
        // K01 is now 30/70 on the server, while the window's copy still shows 0/100.
        QVERIFY(ledger::settle(*other, Ledger::FreightReceipt, s, {"K01", "x", "核销", "另一台"}).done());
        // K04 is settled directly on the server by another user, so the batch should skip it.
        db().exec("update 发货单 set 已收运费=100, 应收余额=0, 核销标志='已核销', 核销人='别人' where 运单号='K04'");
        db().exec("delete from 发货单 where 运单号='K07'");
        // Answering No writes nothing; K02 stays 部分核销.
        Msg::scriptAnswers({false});
        QVERIFY(!w.settleBatchClick());
        QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, "K02").flag, QString("部分核销"));
        // Cleared so that Msg::shown().first() is this run's confirmation question.
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(w.settleBatchClick());
        QCOMPARE(Msg::shown().first().text,
                 QString("确定要进行运费批量结算吗?批量结算操作将会把所选单据按“完全核销”的方式结算！"));
        QCOMPARE(Msg::lastText(), QString("运费批量核销成功！\n以下单据已不存在，未处理：K07"));
        // The vanished K07 leaves both the list and the ticks, while the other ticks remain.
        QCOMPARE(shown(&w), QStringList({"K01", "K02", "K03", "K04"}));
        QCOMPARE(w.pager->tickedKeys(), QStringList({"K01", "K02", "K03", "K04"}));
        for (const char *no : {"K01", "K02", "K03", "K04"}) {
            const ledger::Row r = ledger::read(db(), Ledger::FreightReceipt, no);
            QCOMPARE(r.flag, QString("已核销"));
            // Each waybill ends at its server amount: K01 at 30 + 70, K02 at 40 + 60, and K03 and
            // K04 already at 100.
            QCOMPARE(r.paid, 100.0);
            QCOMPARE(moneyBreak(&w, no), QString());
        }
        // Only the waybills this batch changed carry its stamps.
        QCOMPARE(text("select 核销人 from 发货单 where 运单号='K04'"), QString("别人"));
        QCOMPARE(text("select 核销备注 from 发货单 where 运单号='K02'"), QString("运费批量核销"));
        QCOMPARE(text("select 收款日期 from 发货单 where 运单号='K02'"), today());
        QCOMPARE(localValue(&w, "K04", "核销人").toString(), QString("别人"));
        // The batch writes one log row, not one per waybill.
        QCOMPARE(count("select count(*) from 操作日志 where 备注='批量核销客户收款'"), 1);

        // The batch reversal takes every tick whatever its flag, and leaves
        // its trail on the server rows, which the copies show.
        Msg::scriptAnswers({true});
        QVERIFY(w.reverseBatchClick());
        QCOMPARE(Msg::lastText(), QString("运费批量取消核销成功！"));
        for (const char *no : {"K01", "K02", "K03", "K04"}) {
            const ledger::Row r = ledger::read(db(), Ledger::FreightReceipt, no);
            QCOMPARE(r.flag, QString("未核销"));
            // Every ticked waybill, K04 included, gets the reversal's remark, the logged-in user
            // and the server's date.
            QCOMPARE(r.remark + "|" + r.user + "|" + r.date,
                     "运费批量反核销|" + FrmQdck->User_Name + "|" + ServerClock::today());
            QCOMPARE(moneyBreak(&w, no), QString());
            QCOMPARE(localValue(&w, no, "核销备注").toString() + "|" + localValue(&w, no, "核销人").toString() + "|" +
                         localValue(&w, no, "收款日期").toString(),
                     r.remark + "|" + r.user + "|" + r.date);
        }
        QCOMPARE(count("select count(*) from 操作日志 where 备注='批量取消核销客户收款'"), 1);
    }

    // A failure in the batch's transaction leaves server and copies as they were.
    void failedBatchRollsBack()
    {
        TF_cw_khsk w;
        setUp(&w);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        tick(&w, {"K01", "K02", "K04"});
        // Arms a failure on inserts into 操作日志, so the batch's log write throws inside its
        // transaction.
        InjectFailure(db(), "操作日志", "INSERT");
        Msg::scriptAnswers({true});
        bool threw = false;
        try {
            // settleBatchClick lets the DbError propagate instead of catching it.
            w.settleBatchClick();
        } catch (const DbError &) {
            threw = true;
        }
        // Disarmed before the checks, so the reads below run without it.
        RemoveFailure(db(), "操作日志");
        QVERIFY(threw);
        for (const char *no : {"K01", "K02", "K04"}) {
            // None of the three was 已核销 before the batch, so any 已核销 here, on the server or in the
            // copy, would mean part of the batch was kept.
            QVERIFY(ledger::read(db(), Ledger::FreightReceipt, no).flag != QString("已核销"));
            QVERIFY(localValue(&w, no, "核销标志").toString() != QString("已核销"));
            QCOMPARE(moneyBreak(&w, no), QString());
        }
        QVERIFY(Msg::lastText() != QString("运费批量核销成功！"));
    }

    // Two workstations settle overlapping ticks at the same moment: each
    // waybill is paid once and logged by one batch at most.
    void concurrentBatches()
    {
        QStringList a, b;
        // Waybills C00–C59, each with amount 10 + i. The first batch takes C00–C39 and the second
        // C20–C59, so C20–C39 (20 rows) overlap.
        for (int i = 0; i < 60; ++i) {
            const QString no = QString("C%1").arg(i, 2, 10, QChar('0'));
            insertRow("发货单", {{"运单号", no}, {"托运日期", "2026-05-02"}, {"Filiale1", "A"}, {"运单总金额", 10.0 + i},
                                 {"已收运费", 0.0}, {"应收余额", 10.0 + i}, {"核销标志", "未核销"}});
            if (i < 40)
                a << no;
            if (i >= 20)
                b << no;
        }
        // Atomic because both worker threads update these counters.
        QAtomicInt settledRows, failures;
        auto worker = [&](int id, QStringList numbers) {
            // Each thread opens its own named connection to the shared database.
            auto c = std::make_unique<DbConnection>(QString("batch_%1").arg(id));
            QString error;
            if (!openSharedDatabase(*c, env->folder(), env->ini(), true, &error)) {
                failures.ref();
                return;
            }
            // On DbError the whole batch is retried, up to 500 times.
            for (int attempt = 0; attempt < 500; ++attempt) {
                try {
                    const ledger::BatchResult r = ledger::settleBatch(*c, Ledger::FreightReceipt, numbers, today(),
                                                                      "运费批量核销", QString("u%1").arg(id),
                                                                      {QString(), "race", "核销", "test"});
                    // r.rows counts only the rows this batch changed. The total must be 60:
                    // whichever batch reaches an overlapping waybill second skips it, so one batch
                    // settling 40 leaves 20 for the other.
                    settledRows.fetchAndAddOrdered(r.rows.size());
                    // Every number exists, so any gone waybill counts as a failure.
                    if (!r.gone.isEmpty())
                        failures.ref();
                    return;
                } catch (const DbError &) {
                    QThread::msleep(5); // SQLite busy: the whole batch again
                }
            }
            // Running out of attempts also counts as a failure.
            failures.ref();
        };
        QThread *ta = QThread::create(worker, 1, a);
        QThread *tb = QThread::create(worker, 2, b);
        ta->start();
        tb->start();
        QVERIFY(ta->wait(120000));
        QVERIFY(tb->wait(120000));
        delete ta;
        delete tb;
        QCOMPARE(failures.loadRelaxed(), 0);
        QCOMPARE(settledRows.loadRelaxed(), 60);
        // All 60 waybills must end 已核销 with paid equal to the amount and a zero balance, checked
        // to within half a cent.
        QCOMPARE(count("select count(*) from 发货单 where 运单号 like 'C%' and 核销标志='已核销' and abs(已收运费-运单总金额)<0.005 and abs(应收余额)<0.005"), 60);
        // One log row per batch, two in all.
        QCOMPARE(count("select count(*) from 操作日志 where 备注='race'"), 2);
    }

    // The driver procedure's batch at the service level: a partner order is
    // paid to its 应付款, a driver order to its 运费总额; the procedure runs
    // one document either way.
    void driverBatch()
    {
        // T1 is 同行外包: 应付款 320 of 运费总额 500, with 20 already paid.
        insertRow("委托单", {{"委托单号", "T1"}, {"发车类型", "同行外包"}, {"运费总额", 500.0}, {"应付款", 320.0},
                             {"已付运费", 20.0}, {"应付余额", 300.0}, {"核销标志", "部分核销"}});
        // T2 is 司机发车, and its 应付款 of 999 must not be used.
        insertRow("委托单", {{"委托单号", "T2"}, {"发车类型", "司机发车"}, {"运费总额", 400.0}, {"应付款", 999.0},
                             {"已付运费", 0.0}, {"应付余额", 400.0}, {"核销标志", "未核销"}});
        const ledger::BatchResult r = ledger::settleBatch(db(), Ledger::DriverFreight, {"T1", "T2", "T9"}, today(),
                                                          "司机运费批量核销", "管理员",
                                                          {QString(), "批量核销司机付款", "核销", "司机付款"});
        // T9 does not exist; it is reported in gone and is not counted in rows.
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.gone, QStringList({"T9"}));
        // T1 is paid up to its 应付款 of 320: 20 + 300.
        QCOMPARE(number("select 已付运费 from 委托单 where 委托单号='T1'"), 320.0);
        QCOMPARE(number("select 应付余额 from 委托单 where 委托单号='T1'"), 0.0);
        // T2 is paid up to its 运费总额 of 400.
        QCOMPARE(number("select 已付运费 from 委托单 where 委托单号='T2'"), 400.0);
        // Reversed through the procedure, the balance from the row's own amount.
        Procedures::call(db(), "P_update_司机付款",
                         {{"委托单号", "T1"}, {"核销标志", "未核销"}, {"核销备注", "x"}, {"核销人", "y"}, {"付款日期", today()}});
        // After the reversal the balance returns to T1's 应付款 of 320.
        QCOMPARE(number("select 应付余额 from 委托单 where 委托单号='T1'"), 320.0);
        QCOMPARE(text("select 核销标志 from 委托单 where 委托单号='T1'"), QString("未核销"));
        Procedures::call(db(), "P_update_客户收款",
                         {{"运单号", "K02"}, {"核销标志", "已核销"}, {"核销备注", "运费批量核销"}, {"核销人", "y"},
                          {"收款日期", today()}});
        // The customer procedure settles K02 from 40 to its full 100.
        QCOMPARE(number("select 已收运费 from 发货单 where 运单号='K02'"), 100.0);
    }

    // The analyses' entry opens the window once and appends; run twice over
    // overlapping rows, nothing doubles.
    void drillDownEntry()
    {
        QVERIFY(!F_cw_khsk);
        // The match covers every seeded waybill under branches A, AB and ABC across all dates,
        // which is seven (K06 is B). This entry creates the window.
        const int first = DrillIntoCustomerReceipts({"发货人 LIKE ? AND Filiale1 LIKE ?", {"%公司", "A%"}});
        QVERIFY(F_cw_khsk);
        QPointer<TF_cw_khsk> w = F_cw_khsk;
        QCOMPARE(first, 7);
        const int second = DrillIntoCustomerReceipts({"Filiale1 = ?", {"B"}});
        // Only K06 matches B; it is appended to the same window, not a new one.
        QCOMPARE(second, 1);
        QCOMPARE(F_cw_khsk.data(), w.data());
        // All of these rows are already present, so none are added and the total stays 7 + 1 = 8.
        QCOMPARE(DrillIntoCustomerReceipts({"Filiale1 LIKE ?", {"A%"}}), 0);
        QCOMPARE(w->CDS_SQL->recordCount(), 8);
        QVERIFY(w->frame->isCommandEnabled("bbHexiao"));
        // The drill-down rows do not go through paging, so the label stays at zero.
        QCOMPARE(w->pagingBar->label->text(), QString("共 0 页  总计 0 项"));
        // The drill-down copy has no 始发站.
        QVERIFY(w->pager->localRow("K01").value("始发站").toString().isEmpty());
        // Closing the window takes its rows with it.
        w->close();
        // Processes pending deferred deletions, so the QPointer is cleared once the window is
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        // No local copy rows remain after the window is gone.
        QCOMPARE(local().scalar("select count(*) from 发货单").toInt(), 0);
    }

    void printAndExport()
    {
        TF_cw_khsk w;
        setUp(&w);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        // printed runs the print command and returns the text of the PDF produced.
        const QString pdf = printed(*env, [&] { w.frame->run("bbPrint"); }, "khsk");
        QVERIFY2(pdf.contains("客户收款明细表"), qPrintable(pdf));
        for (const char *no : {"K01", "K02", "K03", "K04", "K07"})
            QVERIFY2(pdf.contains(no), no);
        QVERIFY(pdf.contains("合计: 5 票"));
        // The five waybills shown each carry 运单总金额 100, so the total is 500.00.
        QVERIFY(pdf.contains("500.00"));
        const QList<QStringList> rows = exported(*env, w.frame, "khsk.xlsx");
        // A header row plus the five waybills.
        QVERIFY(rows.size() >= 6);
        QVERIFY(rows.first().contains("运单号"));
        // The export also carries the 选择 tick column.
        QVERIFY(rows.first().contains("选择"));
        bool found = false;
        for (const QStringList &r : rows)
            found = found || r.contains("K07");
        QVERIFY(found);
        // The export writes exactly one log row.
        QCOMPARE(count("select count(*) from 操作日志 where 备注='导出客户收款明细'"), 1);
    }

    // The window with a page shown and rows ticked, for a look.
    void grab()
    {
        // Adds K10 to K74, 65 rows in range under branch A, giving 70 rows with the seeded five.
        for (int i = 10; i < 75; ++i)
            insertRow("发货单", {{"运单号", QString("K%1").arg(i)}, {"托运日期", "2026-05-20"}, {"Filiale1", "A"},
                                 {"运单总金额", 50.0 + i}, {"应收余额", 50.0 + i}, {"已收运费", 0.0},
                                 {"核销标志", "未核销"}, {"发货人", "壬公司"}, {"品名", "家具"}, {"目的站", "西安"}});
        TF_cw_khsk w;
        w.resize(1200, 640);
        w.show();
        setUp(&w);
        // With a page size of 20, the 70 rows span four pages; nextPage moves to the second one.
        w.pagingBar->pageSize->setValue(20);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        QVERIFY(w.pager->nextPage());
        // tick() is keyed by window and waybill, not by page.
        tick(&w, {"K30", "K31", "K33"});
        QCoreApplication::processEvents();
        // The output folder comes from the environment and defaults to the temp directory.
        const QString out = qEnvironmentVariable("HENGTU_GRAB_DIR", QDir::tempPath()) + "/khsk.png";
        QVERIFY(w.grab().save(out));
    }
};

HENGTU_DB_TEST_MAIN(KhskTest)
#include "dbt_khsk.moc"
