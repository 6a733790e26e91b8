// Shipment tracking on a real database and the real window: every query with
// its filters and hostile text, the empty result, the number search across
// branches, the colours, the stock list, the timeline, "刷新", "查看",
// "赔款" with its right, both prints, the timeline export and the query
// tool's hand-off.
#include "opsfixture.h"
#include "operations/U_yw_fhgz.h"
#include "operations/U_yw_hwpk.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QTreeView>

using namespace opstest;
using Query = TF_yw_fhgz::Query;

namespace {

// One waybill as init writes it into 发货单. `signedOff` goes to 签收标志 and `receipt` to 已回单. The
// queries' expected lists follow from these values: 签收标志 "0" makes a bill unsigned, `receipt` 0
// means no receipt, and any 核销标志 other than 已核销 makes it unsettled.
struct Bill {
    const char *no, *branch, *date, *state, *destination, *signedOff;
    int receipt;
    const char *settled;
};
// W1..W3 of A, W4 of AB, W5 of ABC, W6 of B.
const Bill kBills[] = {
    {"W1", "A", "2024-03-01", "在始发仓", "西安", "0", 0, "未核销"},
    {"W2", "A", "2024-03-05", "正在配载", "兰州", "1", 1, "已核销"},
    {"W3", "A", "2024-02-20", "完全发货", "西安南", "0", 1, "部分核销"},
    {"W4", "AB", "2024-03-10", "在目的仓", "西安", "1", 0, "未核销"},
    {"W5", "ABC", "2024-03-12", "已经提货", "成都", "0", 0, "已核销"},
    {"W6", "B", "2024-03-03", "在中转仓", "西安", "0", 0, "未核销"},
};

// Collects 运单号 of each record in dataset order, so comparing with an expected list also checks the
// order the window sorted its rows in.
QStringList numbers(DataSet *ds)
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->valueAt(r, "运单号").toString();
    return out;
}

} // namespace

// Builds the database environment once for the whole case. Each test starts from the same six
// bills, timeline rows and stock rows written by init. `viewed` records every waybill number the
// window hands to the F_report.CYClick target.
class TrackingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Waybill numbers passed to F_report.CYClick, in call order. init clears it, so a test sees
    // only its own "查看" and double clicks.
    QStringList viewed;

    // Goes through the command target as the menu would, then returns the global window. A second
    // call while the window is open gives the same window back.
    TF_yw_fhgz *open()
    {
        Commands::runTarget("TF_yw_fhgz", QString());
        return F_yw_fhgz;
    }
    static void scope(TF_yw_fhgz *w, const QString &code, bool sub)
    {
        // Picks the branch entry by its item data rather than its text, then sets whether
        // sub-branches count.
        w->edit4->code->setCurrentIndex(w->edit4->code->findData(code));
        w->edit4->sub->setChecked(sub);
    }
    static QStringList events(TF_yw_fhgz *w)
    {
        QStringList out;
        // The 流程 of each timeline row, in the order the timeline dataset holds them.
        for (int r = 0; r < w->CDS_SQL1->recordCount(); ++r)
            out << w->CDS_SQL1->valueAt(r, "流程").toString();
        return out;
    }
    // As a click on the row would.
    static void click(TF_yw_fhgz *w, int row)
    {
        QAbstractItemModel *m = w->MainGrid->view()->model();
        // Sets the current index on the view itself, so the window reacts as it does to a user's
        // click and reloads the timeline for that row.
        w->MainGrid->view()->setCurrentIndex(m->index(row, 5));
    }
    static bool four(TF_yw_fhgz *w, bool on)
    {
        // True only if all four commands are in the state `on`. A single one that differs makes it
        // false.
        for (const char *c : {"bbAdd", "bbxiugai", "bbPrint", "bbpeikuan"})
            if (w->frame->isCommandEnabled(QString::fromUtf8(c)) != on)
                return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        // Branches have to exist before commands register, because the scope pickers list them. A,
        // AB and ABC form the prefix family that the sub-branch tick covers.
        addBranches();
        RegisterOperationsCommands();
        // The read-only waybill opening, as a stand-in.
        Commands::registerTarget("F_report.CYClick", [this](const QString &n) { viewed << n; });
        // Both print templates must be in the folder before printsReadBack. Their titles are the
        // first text that test looks for in each PDF.
        QVERIFY(installTemplate(env->folder(), "业务", "跟踪发货单清单"));
        QVERIFY(installTemplate(env->folder(), "业务", "运单跟踪流程表"));
    }
    void cleanupTestCase()
    {
        // Unregistered before the environment goes, so no later case can reach a lambda that
        // captures this object.
        Commands::unregisterTarget("F_report.CYClick");
        env.reset();
    }
    void init()
    {
        clearOrderData();
        grantAllRights();
        // Every bill also gets the route 西北%线 and the consignee 李'四. The find panel's percent and
        // quote rows match on these literally.
        for (const Bill &b : kBills)
            insertRow("发货单", {{"运单号", b.no}, {"Filiale1", b.branch}, {"托运日期", b.date},
                                 {"单据状态", b.state}, {"目的站", b.destination}, {"签收标志", b.signedOff},
                                 {"已回单", b.receipt}, {"核销标志", b.settled}, {"发货人", "张三"},
                                 {"品名", "整机"}, {"收货网点", "恒途物流"}, {"总数量", 2.0}, {"运单总金额", 100.0},
                                 {"网点名称", "网点"}, {"线路", "西北%线"}, {"收货人", "李'四"}});
        // Only W1 gets three events, W2 one, and W3 none. timelinePerClick relies on W3's empty
        // timeline to show the grid disabled.
        for (const char *e : {"开单", "配载", "发车"})
            insertRow("货物流程", {{"运单号", "W1"}, {"日期", "2024-03-01"}, {"时间", "2024-03-01 08:00:00"},
                                   {"状态", "在始发仓"}, {"流程", QString::fromUtf8(e)}, {"操作员", "admin"}});
        insertRow("货物流程", {{"运单号", "W2"}, {"日期", "2024-03-05"}, {"流程", "到达兰州"}});
        // Stock: W1 as 发货单 and W4 as 到货单 in A, W5 in AB, and nothing in ABC. So A alone lists W1
        // and W4, A with sub-branches adds W5, and ABC has none.
        insertRow("库存表", {{"运单号", "W1"}, {"单据类型", "发货单"}, {"Filiale1", "A"}, {"库存数量", 2.0}});
        insertRow("库存表", {{"运单号", "W4"}, {"单据类型", "到货单"}, {"Filiale1", "A"}, {"库存数量", 1.0}});
        insertRow("库存表", {{"运单号", "W5"}, {"单据类型", "发货单"}, {"Filiale1", "AB"}, {"库存数量", 1.0}});
        viewed.clear();
        // Clears earlier messages so Msg::lastText and Msg::shown refer only to this test.
        Msg::clearShown();
    }
    void cleanup()
    {
        // Drops any modal runner a test installed, then closes the window. Pending deferred
        // deletions are processed so a closed window is gone before the next test calls open().
        Modal::setRunner({});
        if (F_yw_fhgz)
            F_yw_fhgz->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void opensOnceWithItsDefaults()
    {
        TF_yw_fhgz *w = open();
        QVERIFY(w);
        QCOMPARE(open(), w);
        const QDate today = DateEdit::today();
        // The default range runs from the first of the current month to today, both taken from
        // DateEdit::today().
        QCOMPARE(w->date1->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(w->date2->date(), today);
        // Both the query scope and the find panel's scope start on the logged-in user's branch.
        QCOMPARE(w->edit4->branchCode(), FrmQdck->Filiale1ID);
        QCOMPARE(w->frame->findPanel->scope->branchCode(), FrmQdck->Filiale1ID);
        QCOMPARE(w->TABLE->text(), QString("发货单"));
        // With nothing queried yet, the four commands, both grids and the general query entry are
        // all off.
        QVERIFY(four(w, false));
        QVERIFY(!w->MainGrid->isEnabled() && !w->MainGrid2->isEnabled());
        QVERIFY(!w->generalQueryAction()->isEnabled());
        QCOMPARE(PickCallers::find("F_yw_fhgz"), static_cast<QWidget *>(w));
        QCOMPARE(w->frame->command("bbFilter")->isVisible(), false);
        // The register's columns, without its audit tick, with 已提货 shown;
        // the stock list without 运单总金额.
        QStringList shown, stock;
        for (const GridColumn &c : w->MainGrid->columns())
            if (!c.hidden)
                shown << c.field;
        for (const GridColumn &c : w->MainGrid3->columns())
            stock << c.field;
        QVERIFY(!shown.contains("已审核") && shown.contains("已提货") && shown.contains("委托单号"));
        QVERIFY(!stock.contains("运单总金额") && stock.contains("总运费") && stock.contains("提付"));
        // Opening the window writes 打开窗口 to the operation log under 发货跟踪.
        QVERIFY(column("select 备注 from 操作日志 where 窗口名称='发货跟踪'").contains("打开窗口"));
    }

    void queries_data()
    {
        QTest::addColumn<int>("query");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        // With 2024-03-01..31 and branch A only, W1 and W2 match. W3 of 2024-02-20 falls outside
        // the range, and W4 and W5 belong to other branches.
        QTest::newRow("quick, own branch") << int(Query::Quick) << "A" << false << "" << "" << QStringList{"W1", "W2"};
        QTest::newRow("quick, with sub-branches") << int(Query::Quick) << "A" << true << ""
                                                  << "" << QStringList{"W1", "W2", "W4", "W5"};
        QTest::newRow("quick, sub-branch only") << int(Query::Quick) << "AB" << false << "" << "" << QStringList{"W4"};
        // With sub-branches, 西安 leaves W1 and W4. W3 (西安南) is out of the range anyway, W6 is of B,
        // and W5 goes to 成都.
        QTest::newRow("quick, destination") << int(Query::Quick) << "A" << true << "西安" << ""
                                            << QStringList{"W1", "W4"};
        // Quote, comment, percent and backslash rows each expect no rows: the text is compared as
        // a plain value, so it matches no destination.
        QTest::newRow("quick, quote") << int(Query::Quick) << "A" << true << "西安' or '1'='1" << "" << none;
        QTest::newRow("quick, comment") << int(Query::Quick) << "A" << true << "西安'; --" << "" << none;
        QTest::newRow("quick, percent") << int(Query::Quick) << "A" << true << "%" << "" << none;
        QTest::newRow("quick, backslash") << int(Query::Quick) << "A" << true << "\\" << "" << none;
        // W3 (2024-02-20) appears here and under unsettled despite the March range, so these
        // queries don't filter on date. W2 and W4 drop out because 签收标志 is "1".
        QTest::newRow("unsigned") << int(Query::Unsigned) << "A" << true << "" << "" << QStringList{"W1", "W3", "W5"};
        QTest::newRow("unsigned, own") << int(Query::Unsigned) << "A" << false << "" << "" << QStringList{"W1", "W3"};
        // No receipt means 已回单 is 0: W1, W4 and W5. W6 matches too but lies outside A's family.
        QTest::newRow("no receipt") << int(Query::NoReceipt) << "A" << true << "" << "" << QStringList{"W1", "W4", "W5"};
        // Unsettled keeps 未核销 and 部分核销, giving W1, W3 and W4. W2 and W5 are 已核销.
        QTest::newRow("unsettled") << int(Query::Unsettled) << "A" << true << "" << "" << QStringList{"W1", "W3", "W4"};
        QTest::newRow("unsettled, own") << int(Query::Unsettled) << "A" << false << "" << "" << QStringList{"W1", "W3"};
        // Every branch, whatever the scope.
        QTest::newRow("by number") << int(Query::ByNumber) << "ABC" << false << "" << "W" << QStringList{"W1", "W2", "W3", "W4", "W5", "W6"};
        // The search matches anywhere in the number, and across branches: "6" finds W6 of branch B
        // while the scope is A.
        QTest::newRow("by number, other branch") << int(Query::ByNumber) << "A" << false << "" << "6" << QStringList{"W6"};
        QTest::newRow("by number, quote") << int(Query::ByNumber) << "A" << false << "" << "W1' or ''='" << none;
        // An underscore is taken literally, so "W_" matches no number rather than acting as a
        // one-character wildcard.
        QTest::newRow("by number, underscore") << int(Query::ByNumber) << "A" << false << "" << "W_" << none;
        QTest::newRow("by number, chinese") << int(Query::ByNumber) << "A" << false << "" << "运单" << none;
    }
    void queries()
    {
        QFETCH(int, query);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, destination);
        QFETCH(QString, number);
        QFETCH(QStringList, expected);
        TF_yw_fhgz *w = open();
        scope(w, branch, sub);
        w->date1->setText("2024-03-01");
        w->date2->setText("2024-03-31");
        w->edit1->setText(destination);
        w->editc->setText(number);
        // runQuery reports whether any row came back. The grid's enabled state and the commands
        // follow that result.
        const bool rows = w->runQuery(Query(query));
        QCOMPARE(numbers(w->CDS_SQL), expected);
        QCOMPARE(rows, !expected.isEmpty());
        QCOMPARE(w->MainGrid->isEnabled(), rows);
        if (rows) {
            QVERIFY(w->frame->isCommandEnabled("bbAdd") && w->frame->isCommandEnabled("bbpeikuan"));
            // The number search leaves "打印" as it was (off, here).
            QCOMPARE(w->frame->isCommandEnabled("bbPrint"), query != int(Query::ByNumber));
            // A query switches back from the stock list to the register, and the timeline box is
            // visible exactly when the window is.
            QVERIFY(!w->stockShown() && w->timelineBox->isVisible() == w->isVisible());
            // The 运单号 footer counts the rows, e.g. "票数: 2" for W1 and W2.
            QCOMPARE(w->MainGrid->footerText("运单号"), QString("票数: %1").arg(expected.size()));
        } else {
            QCOMPARE(Msg::lastText(), QString("没有相关数据！"));
            QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
            QVERIFY(four(w, false));
        }
        // Hostile input leaves 发货单 with all six rows.
        QCOMPARE(count("select count(*) from 发货单"), 6);
    }

    void numberSearchWantsANumber()
    {
        TF_yw_fhgz *w = open();
        // Shown so that focus can actually move to the number field when the search refuses.
        w->show();
        // Blanks only count as empty: the search refuses, with its own prompt and title, and never
        // opens the dataset.
        w->editc->setText("  ");
        QVERIFY(!w->runQuery(Query::ByNumber));
        QCOMPARE(Msg::lastText(), QString("注意：运单号码不能为空！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QVERIFY(!w->CDS_SQL->isOpen());
        QCOMPARE(QApplication::focusWidget() == w->editc || w->focusWidget() == w->editc, true);
        // After a query with "打印" on, the number search leaves it on.
        scope(w, "A", false);
        w->date1->setText("2024-03-01");
        // A query that finds rows turns "打印" on. The number search after it then leaves "打印" on
        // instead of changing it.
        QVERIFY(w->runQuery(Query::Quick));
        w->editc->setText("W6");
        QVERIFY(w->runQuery(Query::ByNumber));
        QVERIFY(w->frame->isCommandEnabled("bbPrint"));
    }

    void findPanel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // Newest consignment date first.
        QTest::newRow("number, scope") << "运单号" << "W" << true << QStringList{"W5", "W4", "W2", "W1", "W3"};
        QTest::newRow("number, own") << "运单号" << "W" << false << QStringList{"W2", "W1", "W3"};
        // The value is matched as text within the date: "2024-03-1" hits 03-12 and 03-10 but not
        // 2024-03-01.
        QTest::newRow("date") << "托运日期" << "2024-03-1" << true << QStringList{"W5", "W4"};
        // Every route holds a literal %, so all five bills in A's family match. The % isn't
        // treated as a wildcard that would widen the search.
        QTest::newRow("percent literal") << "线路" << "%" << true << QStringList{"W5", "W4", "W2", "W1", "W3"};
        QTest::newRow("quote") << "收货人" << "李'四" << false << QStringList{"W2", "W1", "W3"};
        QTest::newRow("quote injection") << "收货人" << "' or 1=1 --" << true << QStringList{};
        QTest::newRow("semicolon") << "品名" << "整机; delete from 发货单" << true << QStringList{};
    }
    void findPanel()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_yw_fhgz *w = open();
        // The stock list is shown first, so the test can check that the find switches back to the
        // register.
        QVERIFY(w->listStock());
        QVERIFY(w->frame->findPanel->field->choose(field));
        w->frame->findPanel->editz2->setText(value);
        w->frame->findPanel->scope->sub->setChecked(sub);
        // Recorded so the test can check afterwards that the find leaves command states as they
        // were.
        const bool commandsBefore = w->frame->isCommandEnabled("bbAdd");
        QCOMPARE(w->Buttonz5Click(), !expected.isEmpty());
        QCOMPARE(numbers(w->CDS_SQL), expected);
        QVERIFY(!w->stockShown());
        // It changes no command and loads no timeline.
        QCOMPARE(w->frame->isCommandEnabled("bbAdd"), commandsBefore);
        QVERIFY(!w->CDS_SQL1->isOpen());
        if (expected.isEmpty())
            QCOMPARE(Msg::lastText(), QString("没有相关数据！"));
        QCOMPARE(count("select count(*) from 发货单"), 6);
    }

    void rowColours_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("colour"); // "window", "none" or #rrggbb
        // W1's state gives the grid's Base palette colour. W6's state, 在中转仓, gives no background
        // at all.
        QTest::newRow("在始发仓") << "W1" << "window";
        QTest::newRow("正在配载") << "W2" << "#dfe5f5";
        QTest::newRow("完全发货") << "W3" << "#c1ffc1";
        QTest::newRow("在目的仓") << "W4" << "#ced9f8";
        QTest::newRow("已经提货") << "W5" << "#c1feff";
        QTest::newRow("在中转仓") << "W6" << "none";
    }
    void rowColours()
    {
        QFETCH(QString, number);
        QFETCH(QString, colour);
        TF_yw_fhgz *w = open();
        w->editc->setText(number);
        QVERIFY(w->runQuery(Query::ByNumber));
        // Colour of the first cell of the only row found, read through the model's background
        // role.
        const QColor got = w->MainGrid->view()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>();
        if (colour == "window")
            QCOMPARE(got, w->palette().color(QPalette::Base));
        else if (colour == "none")
            QVERIFY(!got.isValid());
        else
            QCOMPARE(got, QColor(colour));
    }

    // Both kinds of the branch's stock, coloured; the timeline stays.
    void stockListAndTimeline()
    {
        TF_yw_fhgz *w = open();
        scope(w, "A", false);
        w->editc->setText("W1");
        QVERIFY(w->runQuery(Query::ByNumber));
        // The number search loads the timeline of the row it lands on, here W1's three events, and
        // enables the timeline grid.
        QCOMPARE(events(w), (QStringList{"开单", "配载", "发车"}));
        QVERIFY(w->MainGrid2->isEnabled());
        QCOMPARE(w->MainGrid2->footerText("日期"), QString("条数: 3"));
        QVERIFY(w->listStock());
        QVERIFY(w->stockShown());
        QCOMPARE(numbers(w->CDS_SQL2), (QStringList{"W1", "W4"}));
        QAbstractItemModel *m = w->MainGrid3->view()->model();
        // The first stock row is W1 (发货单) and the second is W4 (到货单), each with its own
        // background.
        QCOMPARE(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC1, 0xFE, 0xFF));
        QCOMPARE(m->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xCE, 0xD9, 0xF8));
        QCOMPARE(w->MainGrid3->footerText("运单号"), QString("票数: 2"));
        QVERIFY(w->MainGrid3->isEnabled() && four(w, true));
        QCOMPARE(events(w), (QStringList{"开单", "配载", "发车"}));
        // The "查看" of the view shown: the stock row's waybill.
        QVERIFY(w->CDS_SQL2->locate("运单号", "W4"));
        // "查看" and a double click on the stock grid both act on the stock row W4, not on the
        // register, so W4 is recorded twice.
        QVERIFY(w->frame->run("bbAdd"));
        emit w->MainGrid3->rowDoubleClicked();
        QCOMPARE(viewed, (QStringList{"W4", "W4"}));
        // With sub-branches; a branch without stock.
        scope(w, "A", true);
        QVERIFY(w->listStock());
        QCOMPARE(numbers(w->CDS_SQL2), (QStringList{"W1", "W4", "W5"}));
        scope(w, "ABC", false);
        // ABC has no stock, so the list refuses with the no-data message and turns the commands
        // and the stock grid off.
        QVERIFY(!w->listStock());
        QCOMPARE(Msg::lastText(), QString("没有相关数据！"));
        QVERIFY(four(w, false) && !w->MainGrid3->isEnabled());
    }

    // The timeline follows each click; a waybill without events leaves it
    // empty and disabled.
    void timelinePerClick()
    {
        TF_yw_fhgz *w = open();
        scope(w, "A", false);
        // February is included so that W3, which has no events, is in the result.
        w->date1->setText("2024-02-01");
        w->date2->setText("2024-03-31");
        QVERIFY(w->runQuery(Query::Quick));
        QCOMPARE(numbers(w->CDS_SQL), (QStringList{"W1", "W2", "W3"}));
        QCOMPARE(events(w), (QStringList{"开单", "配载", "发车"}));
        click(w, 1);
        QCOMPARE(w->CDS_SQL->trimmed("运单号"), QString("W2"));
        QCOMPARE(events(w), QStringList{"到达兰州"});
        QVERIFY(w->MainGrid2->isEnabled());
        click(w, 2);
        // W3 has no events, so the timeline empties and its grid is disabled instead of keeping
        // W2's rows.
        QCOMPARE(events(w), QStringList{});
        QVERIFY(!w->MainGrid2->isEnabled());
        // The double click opens the current row, which the last click made W3.
        emit w->MainGrid->rowDoubleClicked();
        QCOMPARE(viewed, QStringList{"W3"});
    }

    // "刷新" reads both lists again; the current waybill stays.
    void refresh()
    {
        TF_yw_fhgz *w = open();
        scope(w, "A", false);
        w->date1->setText("2024-03-01");
        QVERIFY(w->runQuery(Query::Quick));
        click(w, 0);
        // The bill and the timeline change behind the window. "刷新" has to read both lists again to
        // show them.
        db().exec("update 发货单 set 单据状态='已经提货' where 运单号='W1'");
        insertRow("货物流程", {{"运单号", "W1"}, {"流程", "签收"}});
        QVERIFY(w->frame->run("bbxiugai"));
        // After the reload the register stays on W1 rather than jumping to its first row.
        QCOMPARE(w->CDS_SQL->trimmed("运单号"), QString("W1"));
        QCOMPARE(w->CDS_SQL->trimmed("单据状态"), QString("已经提货"));
        QCOMPARE(events(w).last(), QString("签收"));
    }

    // "赔款" asks for "修改权限", then claims the shown view's current waybill.
    void claimFromTracking()
    {
        TF_yw_fhgz *w = open();
        scope(w, "A", false);
        // The stock view is shown and placed on W4, so "赔款" must take W4 from the stock list, not
        // from the register.
        QVERIFY(w->listStock());
        QVERIFY(w->CDS_SQL2->locate("运单号", "W4"));
        QStringList opened;
        // Captures the claim window's waybill and person fields, then rejects it, so nothing is
        // saved.
        Modal::setRunner([&](QDialog *d) {
            if (auto *c = qobject_cast<TF_yw_hwpk *>(d))
                opened << c->Edit1->text() << c->edit9->text();
            return int(QDialog::Rejected);
        });
        takeRight("修改权限");
        // The command still runs without 修改权限, but it only refuses, and no claim window opens.
        QVERIFY(w->frame->run("bbpeikuan"));
        QVERIFY(refusedForRight());
        QVERIFY(opened.isEmpty());
        grantAllRights();
        QVERIFY(w->frame->run("bbpeikuan"));
        // With the right back, the claim window opens on W4 and on the logged-in user's name.
        QCOMPARE(opened, (QStringList{"W4", FrmQdck->User_Name}));
    }

    void printsReadBack()
    {
        TF_yw_fhgz *w = open();
        scope(w, "A", true);
        w->editc->setText("W");
        w->date1->setText("2024-03-01");
        // Quick ignores the number field: with sub-branches it finds the same four bills, W1, W2,
        // W4 and W5.
        QVERIFY(w->runQuery(Query::Quick));
        // The log is emptied so that only the two print entries are left to compare.
        db().exec("delete from 操作日志");
        // printAction(false) prints the register and printAction(true) prints the timeline. Each
        // footer totals its rows: 4 bills and 3 events.
        QString text = printedText(QDir(env->folder()).filePath("waybills.pdf"), [&] { w->printAction(false)->trigger(); });
        for (const char *t : {"跟踪发货单清单", "W1", "W2", "W4", "W5", "合计：4 票"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(text));
        text = printedText(QDir(env->folder()).filePath("timeline.pdf"), [&] { w->printAction(true)->trigger(); });
        for (const char *t : {"运单跟踪流程表", "开单", "配载", "发车", "合计：3 条"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(text));
        QCOMPARE(logRows(), (QStringList{"|报表名称:跟踪发货单清单|预览|发货跟踪", "|报表名称:运单跟踪流程表|预览|发货跟踪"}));
        takeRight("打印权限");
        Msg::clearShown();
        w->printAction(false)->trigger();
        // Without 打印权限 the print is refused before any output.
        QVERIFY(refusedForRight());
    }

    void timelineExport()
    {
        TF_yw_fhgz *w = open();
        w->editc->setText("W1");
        QVERIFY(w->runQuery(Query::ByNumber));
        db().exec("delete from 操作日志");
        const QString file = QDir(env->folder()).filePath("timeline.xlsx");
        QString proposed;
        // An empty answer cancels the save dialog. Export then returns false and logs nothing, but
        // the name it proposed is captured.
        answerSaveDialog(QString(), &proposed);
        QVERIFY(!w->exportTimeline());
        QCOMPARE(proposed, QString("发货跟踪.xlsx"));
        QCOMPARE(logRows(), QStringList{});
        answerSaveDialog(file, nullptr);
        // The bbSaveAs command runs the same export. The workbook holds the event texts and the
        // column headers.
        QVERIFY(w->frame->run("bbSaveAs"));
        const QString strings = workbookText(file);
        for (const char *t : {"开单", "发车", "流程", "操作员"})
            QVERIFY2(strings.contains(QString::fromUtf8(t)), qPrintable(strings));
        QCOMPARE(logRows(), QStringList{"|导出发货跟踪表|导出|发货跟踪"});
        takeRight("导出权限");
        Msg::clearShown();
        QVERIFY(!w->exportTimeline());
        QVERIFY(refusedForRight());
    }

    // What the general query tool calls: its statement with the branch
    // condition, the steps after a query, and its clear.
    void queryToolHandOff()
    {
        TF_yw_fhgz *w = open();
        scope(w, "A", true);
        // With sub-branches the scope's condition uses the prefix "A%", which covers A, AB and
        // ABC.
        QCOMPARE(w->branchCondition().params, QVariantList{"A%"});
        QVERIFY(w->listStock());
        // The window adds its own branch condition to the tool's statement: 目的站 = 西安 alone would
        // also match W6, but W6 of B is left out.
        QVERIFY(w->runBuiltStatement("select * from 发货单 where 目的站 = ?", {"西安"}));
        QCOMPARE(numbers(w->CDS_SQL), (QStringList{"W1", "W4"}));
        QVERIFY(!w->stockShown());
        QCOMPARE(events(w), (QStringList{"开单", "配载", "发车"}));
        for (const char *c : {"bbAdd", "bbxiugai", "bbPrint"})
            QVERIFY(w->frame->isCommandEnabled(QString::fromUtf8(c)));
        scope(w, "A", false);
        // A alone has no bill to 成都 (W5 belongs to ABC), so the no-data path runs and the commands
        // go off.
        QVERIFY(!w->runBuiltStatement("select * from 发货单 where 目的站 = ?", {"成都"}));
        QCOMPARE(Msg::lastText(), QString("没有相关数据！"));
        QVERIFY(!w->frame->isCommandEnabled("bbAdd"));
        // As the tool runs a scheme: the branch scope is in its condition already.
        QCOMPARE(w->queryToolTable(), QString("发货单"));
        QCOMPARE(w->queryToolBranchColumn(), QString("Filiale1"));
        scope(w, "A", true);
        const SqlClause b = w->queryToolScope()->clause(w->queryToolBranchColumn());
        // The condition already carries the scope's clause and parameters, so this call must not
        // add its branch condition a second time. The result is still W1 and W4.
        QVERIFY(w->runQueryToolCondition({"(目的站 = ?) and " + b.text, QVariantList{"西安"} + b.params}));
        QCOMPARE(numbers(w->CDS_SQL), (QStringList{"W1", "W4"}));
        QCOMPARE(events(w), (QStringList{"开单", "配载", "发车"}));
        w->clearQuery();
        QVERIFY(!w->CDS_SQL->isOpen() && !w->CDS_SQL1->isOpen());
        // The menu entry comes alive with the tool.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QString tag;
        Commands::registerTarget("TF_wncx", [&tag](const QString &t) { tag = t; });
        w = open();
        QVERIFY(w->generalQueryAction()->isEnabled());
        w->generalQueryAction()->trigger();
        Commands::unregisterTarget("TF_wncx");
        // Triggering the entry runs TF_wncx with the window's own name as its tag.
        QCOMPARE(tag, QString("F_yw_fhgz"));
    }

    void grabViews()
    {
        TF_yw_fhgz *w = open();
        w->resize(1100, 640);
        scope(w, "A", true);
        w->editc->setText("W");
        QVERIFY(w->runQuery(Query::ByNumber));
        grab(w, "fhgz_waybills");
        scope(w, "A", true);
        QVERIFY(w->listStock());
        grab(w, "fhgz_stock");
    }
};

HENGTU_DB_TEST_MAIN(TrackingTest)
#include "dbt_tracking.moc"
