// The items under a list command's button, and a double click on a row,
// start the command as the button does: an item that reads the filter's dates
// refuses a half-typed one before any question or query, and the grid keeps
// what it showed. Items that take no date from the filter run whatever the
// field holds.
#include "support/testenv.h"
#include "support/halfdate.h"
#include "analyses/U_fx_szhz.h"
#include "journal/U_cw_szmx.h"
#include "journal/feelist.h"
#include "operations/U_yw_fhgz.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "settlement/U_cw_dshk.h"
#include "settlement/U_cw_fddz.h"
#include "settlement/U_cw_hkgl.h"
#include "settlement/U_cw_khsk.h"
#include "settlement/U_cw_pltf.h"
#include "settlement/U_cw_sjfk.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/U_yw_zdlist.h"

#include <QAction>
#include <QMenu>

namespace {

// Builds a new list window for a caption and hands ownership to the caller. An unknown caption
// makes value() return an empty std::function, and calling that throws std::bad_function_call, so
// every caption the tests use must be a key here.
QWidget *openList(const QString &caption)
{
    // Static, so the table is built once on the first call; each lambda still creates a fresh
    // window every time it runs.
    static const QHash<QString, std::function<QWidget *()>> windows{
        {"收支明细", [] { return new TF_cw_szmx; }},    {"客户收款", [] { return new TF_cw_khsk; }},
        {"收货开单", [] { return new TF_yw_zdlist; }},  {"配载发货", [] { return new TF_yw_wtdlist; }},
        {"发货跟踪", [] { return new TF_yw_fhgz; }},    {"代收货款", [] { return new TF_cw_dshk; }},
        {"分点对帐", [] { return new TF_cw_fddz; }},    {"回扣管理", [] { return new TF_cw_hkgl; }},
        {"司机付款", [] { return new TF_cw_sjfk; }},    {"批量提付", [] { return new TF_cw_pltf; }},
        {"营业报表", [] { return new TF_fx_yybb; }},    {"收支汇总", [] { return new TF_fx_szhz; }},
    };
    return windows.value(caption)();
}

// Returns the menu entry under a command button whose text matches exactly, mnemonic marker
// included: "快捷查询(&Q)..." only matches if written with the "&Q" and the dots. Returns nullptr when
// the command is missing, has no menu, or no entry matches.
QAction *menuItem(ListFrame *frame, const QString &command, const QString &text)
{
    QAction *c = frame->command(command);
    if (!c || !c->menu())
        return nullptr;
    for (QAction *a : c->menu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// What the grid showed before the item: a row no query of these windows reads.
RowSet shownRows()
{
    // A single row holding "shown" in 运单号; tests read it back to tell whether a query replaced the
    // grid's contents.
    RowSet r;
    r.columns = {"运单号"};
    r.rows = {{QStringLiteral("shown")}};
    return r;
}

} // namespace

class MenuDatesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;

    // Replaces any earlier window, which deletes it, then seeds the frame's dataset with the
    // marker row. Returns nullptr when the window has no ListFrame, and the callers check for
    // that.
    ListFrame *open(const QString &caption)
    {
        window.reset(openList(caption));
        ListFrame *frame = window->findChild<ListFrame *>();
        if (frame)
            frame->CDS_SQL->setRows(shownRows());
        return frame;
    }

private slots:
    void init() { QVERIFY(StartLoggedIn(env)); }
    // The window is dropped before the environment, the reverse of the order they were made in,
    // and the shown messages are cleared so the next row starts with none.
    void cleanup()
    {
        window.reset();
        env.reset();
        Msg::clearShown();
    }

    void halfTypedDateRefused_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("item");
        QTest::addColumn<HalfDateLeft>("left");
        // Each entry is list caption, command, item text; the loop turns the 19 entries into 38
        // rows, one per way of leaving the half-typed date.
        const QList<QStringList> items{
            {"收支明细", "bbchax", "快捷查询(&Q)..."}, {"收支明细", "bbchax", "列出本月凭证"},
            {"收支明细", "bbchax", "列出本年凭证"},    {"收支明细", "bbchax", "列出所有凭证"},
            {"客户收款", "bbchax", "快捷查询(&Q)"},    {"客户收款", "bbchax", "现结单据收款"},
            {"收货开单", "bbchax", "快捷查询(&Q)..."}, {"收货开单", "bbchax", "列出全部货运单"},
            {"收货开单", "bbchax", "列出到本点运单"},  {"配载发货", "bbchax", "快捷查询(&Q)..."},
            {"配载发货", "bbchax", "列出所有委托单"},  {"发货跟踪", "bbchax", "快捷查询(&Q)..."},
            {"代收货款", "bbchax", "快捷查询(&Q)"},    {"分点对帐", "bbchax", "快捷查询(&Q)"},
            {"回扣管理", "bbchax", "快捷查询(&Q)"},    {"司机付款", "bbchax", "司机发车付款"},
            {"批量提付", "bbchax", "快捷查询(&Q)"},    {"营业报表", "bbchax", "列出本月营业报表"},
            {"收支汇总", "bbchax", "网点收支汇总"},
        };
        for (const QStringList &i : items) {
            QTest::newRow(qPrintable(i[0] + "/" + i[2] + ", focus in the field"))
                << i[0] << i[1] << i[2] << HalfDateLeft::InField;
            QTest::newRow(qPrintable(i[0] + "/" + i[2] + ", focus moved"))
                << i[0] << i[1] << i[2] << HalfDateLeft::FocusMoved;
        }
    }
    // Opens the list, types "2026-1" into date1, triggers the item, then requires both the refusal
    // and an untouched grid.
    void halfTypedDateRefused()
    {
        QFETCH(QString, list);
        QFETCH(QString, command);
        QFETCH(QString, item);
        QFETCH(HalfDateLeft, left);
        ListFrame *frame = open(list);
        QVERIFY(frame && frame->date1);
        QAction *a = menuItem(frame, command, item);
        QVERIFY(a);
        // QAction::trigger does nothing on a disabled action, so without this check a refusal
        // could pass without the item ever running.
        QVERIFY(a->isEnabled());
        typeHalfDate(frame->date1, "2026-1", left, frame->date2);
        // Clears what typing may have shown, so only messages caused by the trigger are judged.
        Msg::clearShown();
        a->trigger();
        QString why;
        QVERIFY2(halfDateRefused(frame->date1, "2026-1", &why), qPrintable(why));
        // Exactly the seeded row must remain, proving no query ran and cleared or refilled the
        // grid.
        QCOMPARE(frame->CDS_SQL->recordCount(), 1);
        QCOMPARE(frame->CDS_SQL->valueAt(0, "运单号").toString(), QString("shown"));
    }

    // A later item can only be added through the frame's menu, which checks.
    void itemsAddedLaterAreChecked()
    {
        ListFrame *frame = open("收支明细");
        bool ran = false, ranUnchecked = false;
        CommandMenu *menu = frame->commandMenu("bbchax");
        // Added with the default option, so the menu wraps it in the date check; the next entry
        // opts out with ReadsNoFilter.
        menu->addAction("later", window.get(), [&] { ran = true; });
        menu->addAction("later, no date", window.get(), [&] { ranUnchecked = true; }, CommandMenu::ReadsNoFilter);
        typeHalfDate(frame->date1, "2026-1", HalfDateLeft::InField, nullptr);
        Msg::clearShown();
        menuItem(frame, "bbchax", "later")->trigger();
        QString why;
        QVERIFY2(halfDateRefused(frame->date1, "2026-1", &why), qPrintable(why));
        QVERIFY(!ran);
        Msg::clearShown();
        menuItem(frame, "bbchax", "later, no date")->trigger();
        QVERIFY(ranUnchecked);
        // The opted-out entry must run without any message at all, not only without the date one.
        QVERIFY(Msg::shown().isEmpty());
    }

    // A double click on a row starts 查看 as its button does, with the same check.
    void doubleClickPassesTheSameCheck_data()
    {
        QTest::addColumn<QString>("list");
        for (const char *l : {"客户收款", "代收货款", "回扣管理", "司机付款", "批量提付"})
            QTest::newRow(l) << QString::fromUtf8(l);
    }
    void doubleClickPassesTheSameCheck()
    {
        QFETCH(QString, list);
        ListFrame *frame = open(list);
        // Row commands are enabled so 查看 (bbDanju) is available, as it would be with a row
        // selected; focus then moves to the grid, as a double click would move it.
        frame->setRowCommandsEnabled(true);
        QVERIFY(frame->isCommandEnabled("bbDanju"));
        typeHalfDate(frame->date1, "2026-1", HalfDateLeft::FocusMoved, frame->MainGrid);
        Msg::clearShown();
        // The signal is emitted directly rather than simulating mouse input, reaching the same
        // handler.
        emit frame->MainGrid->rowDoubleClicked();
        QString why;
        QVERIFY2(halfDateRefused(frame->date1, "2026-1", &why), qPrintable(why));
    }

    // Items that take no date from the filter run as before.
    void itemsReadingNoDateRun_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("item");
        QTest::newRow("列出本日凭证") << "收支明细" << "列出本日凭证";
        QTest::newRow("列出作废凭证") << "收支明细" << "列出作废凭证";
        QTest::newRow("列出库存货运单") << "收货开单" << "列出库存货运单";
        QTest::newRow("列出未签收单据") << "发货跟踪" << "列出未签收单据";
    }
    void itemsReadingNoDateRun()
    {
        QFETCH(QString, list);
        QFETCH(QString, item);
        ListFrame *frame = open(list);
        typeHalfDate(frame->date1, "2026-1", HalfDateLeft::FocusMoved, frame->date2);
        Msg::clearShown();
        menuItem(frame, "bbchax", item)->trigger();
        // Lets queued work from the trigger finish before the messages and the grid are inspected.
        QApplication::processEvents();
        for (const Msg::Shown &s : Msg::shown())
            QVERIFY2(s.text != DateEdit::formatMessage(), qPrintable(s.text));
        // The item must leave the half-typed text in the field as typed.
        QCOMPARE(frame->date1->text(), QString("2026-1"));
        // The query ran: the rows shown before are gone (the stock has a grid of its own).
        if (item != "列出库存货运单")
            QVERIFY(frame->CDS_SQL->recordCount() == 0
                    || frame->CDS_SQL->valueAt(0, "运单号").toString() != QString("shown"));
    }
};

// Supplies main() for the database-backed test class.
HENGTU_DB_TEST_MAIN(MenuDatesTest)
#include "dbt_menu_dates.moc"
