// The consignment order list on a real database and real widgets: every
// query with its branch scope and hostile values, the empty result, the row
// rule and the detail following the current order, the modify guard, the
// delete with its refusals, the month statistic, the prints to PDF and the
// editor's change rule reaching back into the list.
#include "orderfixture.h"
#include "support/otherworkstation.h"
#include "platform/heldwrite.h"
#include "operations/loading.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/orderlock.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace ordertest;

namespace {

using Q = TF_yw_wtdlist::Query;

// Mixes a single quote, a double quote, a comment marker, a semicolon, the LIKE signs % and _, a
// backslash and CJK text. One value therefore probes quoting, statement splitting and pattern
// escaping at once. Every query row that uses it expects no match.
const QString kHostile = QStringLiteral("O'Brien\"--; drop table 委托单;%_\\ 中");
// Command targets given empty handlers in initTestCase and removed in cleanupTestCase. Both loops
// walk this one list, so each registration has its removal.
const QStringList kForeign{"TF_yw_clfc", "TF_yw_cldd", "TF_dd_dcfybx", "TF_dd_clgz"};

// Inserts one 委托单 row with the branch in both 单位编码 and 网点编号, and the date in both 委托日期 and 文本日期.
// The money columns derive from freight: with the default 100, 总中转费 is 10, 本车收入 200, 现结总计 50, 总提付款
// 25 and 本车毛利 100. The month statistic and the print totals expect exactly these figures.
void addOrder(const QString &number, const QString &branch, const QString &date, const QString &state,
              const QVariant &destination, const QString &destinationBranch, const QString &plate,
              double freight = 100)
{
    // 目的网点 is 恒途物流 only when the destination branch is "A", otherwise 西安. 承运人名称 is "司机" plus the
    // number, so O1 carries 司机O1, which the print tests look for in the PDF. All three settlement
    // flags start 未核销, so modify and delete begin unblocked.
    insertRow("委托单", {{"委托单号", number}, {"单位编码", branch}, {"网点编号", branch}, {"委托日期", date},
                         {"文本日期", date}, {"单据状态", state}, {"目的地", destination},
                         {"目的网点编码", destinationBranch}, {"目的网点", destinationBranch == "A" ? "恒途物流" : "西安"},
                         {"发车网点", "恒途物流"}, {"车牌号码", plate}, {"承运人名称", "司机" + number},
                         {"发车类型", "司机发车"}, {"核销标志", "未核销"}, {"提付收款标志", "未核销"},
                         {"代收收款标志", "未核销"}, {"运费总额", freight}, {"总中转费", freight / 10},
                         {"本车收入", freight * 2}, {"现结总计", freight / 2}, {"总提付款", freight / 4},
                         {"本车毛利", freight}, {"总票数", "1"}});
}

// The orders the queries choose among; O6 is dated today.
void addOrders()
{
    // Each order covers a case. O2 belongs to AB and shows only when the branches below are
    // included. O4 is dated January, outside the window's March range. O5 belongs to B, with A as
    // its destination branch. O1 and O3 carry plates containing 陕A for the Find query.
    addOrder("O1", "A", "2020-03-05", "未发车", "西安", "B", "陕A111");
    addOrder("O2", "AB", "2020-03-06", "在途中", "兰州", "A", "甘A222");
    addOrder("O3", "A", "2020-03-07", "到终点", "西安", "B", "陕A333");
    addOrder("O4", "A", "2020-01-10", "未发车", "西安", "B", "");
    addOrder("O5", "B", "2020-03-08", "在途中", "西安", "A", "陕A555");
    // Dated by the server clock, so only the clock-based queries (Today, ThisMonth, ThisYear) find
    // it. The March range queries leave it out.
    addOrder("O6", "A", ServerClock::today(), "在途中", "成都", "B", "");
    // An empty QVariant gives a null 目的地. A "destination contains" filter drops O7. The month
    // statistic groups it under an empty 网点 name.
    addOrder("O7", "A", "2020-03-09", "未发车", QVariant(), "B", "");
}

// Reads 委托单号 from each CDS_SQL record in dataset order. Comparing against this list therefore
// checks order as well as membership: Find expects O3 before O1.
QStringList listed(const TF_yw_wtdlist &w)
{
    QStringList out;
    for (int r = 0; r < w.CDS_SQL->recordCount(); ++r)
        out << w.CDS_SQL->valueAt(r, "委托单号").toString();
    return out;
}

// Each row as "a|b|c", numbers as %g.
QStringList rowsText(const QString &sql)
{
    QStringList out;
    for (const auto &r : db().query(sql).rows) {
        QStringList parts;
        for (const QVariant &v : r)
            parts << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString().trimmed());
        out << parts.join(u'|');
    }
    return out;
}

} // namespace

// Holds one TestEnv for the whole case and one list window built on first use. init reloads the
// seven orders before every test function and cleanup deletes the window, so each test starts from
// the same data and a fresh window.
class OrderListTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // A QPointer, so it reads null once the window is destroyed. window() then builds a new one,
    // and deleting a null pointer in cleanup does nothing.
    QPointer<TF_yw_wtdlist> list;

    // Builds the list only when none exists, and fixes its range to 2020-03-01 through 2020-03-31.
    // Every range-bound expectation assumes these two dates, including the 2020-03 in the month
    // prompt and the range text in the All question.
    TF_yw_wtdlist &window()
    {
        if (!list) {
            list = new TF_yw_wtdlist;
            list->frame->date1->setText("2020-03-01");
            list->frame->date2->setText("2020-03-31");
        }
        return *list;
    }

private slots:
    void initTestCase()
    {
        // Stand-ins for the dispatch windows, so their commands follow the row rule.
        for (const QString &t : kForeign)
            Commands::registerTarget(t, [](const QString &) {});
        // Built after the foreign targets are registered and before login. Each later step is
        // checked, so a broken environment stops the case here.
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        // Copies the rep folder from HENGTU_SOURCE_DIR into the environment folder with cp -r.
        // templatesLoad and every print read their .rmf templates from there.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
    }
    // Undoes initTestCase in reverse: the targets are removed first, and the environment is reset
    // last.
    void cleanupTestCase()
    {
        for (const QString &t : kForeign)
            Commands::unregisterTarget(t);
        env.reset();
    }
    void init()
    {
        // Clears order data before reinserting it, so rows a previous test added or deleted never
        // leak into this one.
        clearOrderData();
        addOrders();
        // Empties the message record, so lastText and shown refer only to this test's messages.
        Msg::clearShown();
    }
    void cleanup()
    {
        // Resets the dialog runner, so a script left by one test cannot answer dialogs in the
        // next.
        Modal::setRunner({});
        delete list;
    }

    // The menu command opens one list; other areas open an order by its number.
    void commandsOfTheArea()
    {
        RegisterWaybillCommands();
        // Empties the log, so the count below sees only the openings done here.
        db().exec("delete from 操作日志");
        // Running the target twice yields the same F_yw_wtdlist instance. A log count of 1 shows
        // the second run reused the window without logging another 打开.
        QVERIFY(Commands::runTarget("TF_yw_wtdlist", QString()));
        QPointer<TF_yw_wtdlist> first = F_yw_wtdlist.data();
        QVERIFY(first);
        QVERIFY(Commands::runTarget("TF_yw_wtdlist", QString()));
        QCOMPARE(F_yw_wtdlist.data(), first.data());
        QCOMPARE(count("select count(*) from 操作日志 where 操作=? and 窗口名称=?", {"打开", "配载发货"}), 1);
        QStringList opened;
        // Each dialog is recorded as order number and modify state, then closed with 0. WClick
        // opens O1 editable ("O1:1"); CWClick opens O3 with modify disabled ("O3:0").
        ModalScript script([&](QDialog *d) {
            if (auto *e = qobject_cast<TF_yw_wtd *>(d))
                opened << QStringLiteral("%1:%2").arg(e->Edit1->text()).arg(e->bbxiugai->isEnabled());
            return 0;
        });
        QVERIFY(Commands::runTarget("F_report.WClick", "O1"));
        QVERIFY(Commands::runTarget("F_report.CWClick", "O3"));
        QCOMPARE(opened, (QStringList{"O1:1", "O3:0"}));
        first->close();
        // Flushing the posted deletion destroys the closed window. The global handle then reads
        // null, so the next command would build a new list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_yw_wtdlist.isNull());
    }

    // --- Queries -------------------------------------------------------------------------

    void queries_data()
    {
        QTest::addColumn<int>("query");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // Defaults leave the destination empty, the field 委托单号 and the value empty. Most rows
        // therefore filter only by query kind and branch scope.
        auto row = [](const char *name, Q q, const QString &branch, bool sub, const QStringList &expected,
                      const QString &destination = "", const QString &field = "委托单号", const QString &value = "") {
            QTest::newRow(name) << int(q) << branch << sub << destination << field << value << expected;
        };
        // Branch A alone within March gives O1, O3 and O7. O4 is out of range, O6 is today, and O2
        // belongs to AB. Checking sub adds AB's O2.
        row("quick: own branch, the date range", Q::Quick, "A", false, {"O1", "O3", "O7"});
        row("quick: with the branches below", Q::Quick, "A", true, {"O1", "O2", "O3", "O7"});
        // "西" matches 西安 on O1 and O3. O7's null destination does not match.
        row("quick: destination contains", Q::Quick, "A", false, {"O1", "O3"}, "西");
        // "A3" matches only 陕A333, so the chosen field is searched for the value anywhere in the
        // text.
        row("quick: a chosen field", Q::Quick, "A", false, {"O3"}, "", "车牌号码", "A3");
        row("quick: a hostile value finds nothing", Q::Quick, "A", true, {}, kHostile, "车牌号码", kHostile);
        // Searches for a literal percent sign. As a wildcard it would match every order, but no
        // plate holds %, so nothing is found.
        row("quick: a LIKE sign is a plain character", Q::Quick, "A", true, {}, "", "车牌号码", "%");
        // Selects O2 and O5, whose 目的网点编码 is A, even though O5 belongs to B. This query keys on
        // the destination branch, not the owner.
        row("by destination branch", Q::ByDestinationBranch, "A", false, {"O2", "O5"});
        // O4 from January is included, so this query ignores the date range and keys on 未发车.
        row("not sent: any date", Q::Unsent, "A", false, {"O1", "O4", "O7"});
        // O6 is dated outside March yet listed, so on-the-road ignores the range. O5 is also 在途中
        // but belongs to B; O2 joins only with sub.
        row("on the road", Q::OnTheWay, "A", false, {"O6"});
        row("on the road, branches below", Q::OnTheWay, "A", true, {"O2", "O6"});
        row("arrived", Q::Arrived, "A", false, {"O3"});
        // For destination B: O3 drops as arrived. O4 (January) and O6 (today) drop by the range.
        row("destination, not arrived", Q::DestinationNotArrived, "B", false, {"O1", "O7"});
        row("destination, not arrived, other branch", Q::DestinationNotArrived, "A", false, {"O2", "O5"});
        // Same as above but arrived O3 stays. The range still removes O4 and O6.
        row("destination, all", Q::DestinationAll, "B", false, {"O1", "O3", "O7"});
        row("today: the clock, not the range", Q::Today, "A", false, {"O6"});
        row("this month", Q::ThisMonth, "A", false, {"O6"});
        row("this year", Q::ThisYear, "A", false, {"O6"});
        row("all of the range", Q::All, "A", false, {"O1", "O3", "O7"});
        // 陕A matches O1 (陕A111) and O3 (陕A333). O5 belongs to B. Newest date first puts O3 (03-07)
        // before O1 (03-05).
        row("find: newest first", Q::Find, "A", false, {"O3", "O1"}, "", "车牌号码", "陕A");
        row("find: hostile", Q::Find, "A", true, {}, "", "车牌号码", kHostile);
    }
    void queries()
    {
        QFETCH(int, query);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, destination);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        TF_yw_wtdlist &w = window();
        const Q q = Q(query);
        w.Edit1->setText(destination);
        // Find reads its field, text and branch scope from the find panel; every other query reads
        // editb, editc and Edit4. The branch is added to the combo and then chosen by its data.
        if (q == Q::Find) {
            QVERIFY(w.frame->findPanel->field->choose(field));
            w.frame->findPanel->editz2->setText(value);
            auto *scope = w.frame->findPanel->scope;
            scope->code->addItem(branch, branch);
            scope->code->setCurrentIndex(scope->code->findData(branch));
            scope->sub->setChecked(sub);
        } else {
            QVERIFY(w.editb->choose(field));
            w.editc->setText(value);
            w.Edit4->code->addItem(branch, branch);
            w.Edit4->code->setCurrentIndex(w.Edit4->code->findData(branch));
            w.Edit4->sub->setChecked(sub);
        }
        // Answers Yes to the question All asks before reading. query() returns true only when rows
        // come back. The empty case shows 没有相关数据！.
        Msg::scriptAnswers({true});
        QCOMPARE(w.query(q), !expected.isEmpty());
        QCOMPARE(listed(w), expected);
        QCOMPARE(Msg::lastText() == "没有相关数据！", expected.isEmpty());
    }

    void emptyResultDisablesRowCommands()
    {
        TF_yw_wtdlist &w = window();
        // A non-empty query first enables the commands and grid. The later checks therefore prove
        // the empty query turns them off, not that they started off.
        QVERIFY(w.query(Q::Unsent));
        QVERIFY(w.frame->isCommandEnabled("bbxiugai") && w.MainGrid->isEnabled());
        // No order number contains this text, and the default field is 委托单号, so Quick returns
        // nothing.
        w.editc->setText("没有这个单号");
        QVERIFY(!w.query(Q::Quick));
        QCOMPARE(Msg::shown().last().text, QString("没有相关数据！"));
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin", "bbPrint", "bbfache", "bbdaoda", "bbfeiy", "bbgenz"})
            QVERIFY2(!w.frame->isCommandEnabled(c), c);
        QVERIFY(!w.MainGrid->isEnabled());
        // The detail dataset is emptied along with the list.
        QCOMPARE(w.ADOStoredProc1->recordCount(), 0);
    }

    // Answering No leaves the list as it was.
    void allAsksFirst()
    {
        TF_yw_wtdlist &w = window();
        // Fills the list first, so the refusal can be seen leaving the O1, O4, O7 result
        // untouched.
        QVERIFY(w.query(Q::Unsent));
        Msg::clearShown();
        Msg::scriptAnswers({false});
        // Answering No returns false after exactly one message, which states the window's own
        // range.
        QVERIFY(!w.query(Q::All));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown()[0].text, QString("确定要查询日期 2020-03-01 至 2020-03-31 的数据？"));
        QCOMPARE(listed(w), (QStringList{"O1", "O4", "O7"}));
    }

    // --- Row rule and detail -----------------------------------------------------------------

    void rowRuleFollowsTheCurrentOrder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("depart");
        QTest::addColumn<bool>("arrive");
        QTest::addColumn<QStringList>("lines");
        // Rows index the Quick-with-sub result O1, O2, O3, O7. O1 (未发车) allows depart and shows W1
        // and W2. O2 (在途中) allows arrive and shows W3. O3 (到终点) allows neither and has no lines.
        QTest::newRow("not sent") << 0 << true << false << QStringList{"W1", "W2"};
        QTest::newRow("on the road") << 1 << false << true << QStringList{"W3"};
        QTest::newRow("arrived") << 2 << false << false << QStringList{};
    }
    void rowRuleFollowsTheCurrentOrder()
    {
        QFETCH(int, row);
        QFETCH(bool, depart);
        QFETCH(bool, arrive);
        QFETCH(QStringList, lines);
        // Lines for O1 and O2 only, so the detail of each row is known in advance.
        addLine("O1", "W1", "发货单", 1, 1);
        addLine("O1", "W2", "发货单", 1, 2);
        addLine("O2", "W3", "发货单", 1, 1);
        TF_yw_wtdlist &w = window();
        w.Edit4->sub->setChecked(true);
        QVERIFY(w.query(Q::Quick));
        // Moved to the row in any way (keyboard, click, reopen), then back.
        w.CDS_SQL->moveTo(row);
        // The detour goes to row 1 from row 0 and to row 0 otherwise. The rule and detail must be
        // recomputed on every change of current row, not just on first arrival.
        w.CDS_SQL->moveTo(row == 0 ? 1 : 0);
        w.CDS_SQL->moveTo(row);
        QCOMPARE(w.frame->isCommandEnabled("bbfache"), depart);
        QCOMPARE(w.frame->isCommandEnabled("bbdaoda"), arrive);
        QStringList got;
        for (int r = 0; r < w.ADOStoredProc1->recordCount(); ++r)
            got << w.ADOStoredProc1->valueAt(r, "运单号").toString();
        QCOMPARE(got, lines);
        // The detail grid is enabled only when the current order has lines.
        QCOMPARE(w.MainGrid2->isEnabled(), !lines.isEmpty());
    }

    // --- Modify ------------------------------------------------------------------------------------

    void modifyGuard_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("message");
        // Each settlement flag blocks modify with a message naming O1 and the money kind. 部分核销
        // blocks just like 已核销.
        QTest::newRow("unsettled: opens") << "核销标志" << "未核销" << "";
        QTest::newRow("freight paid") << "核销标志" << "部分核销"
                                      << "注意：< O1 > 单据 <运费> 已经结算过，不能修改，若需修改，请取消核销！";
        QTest::newRow("collect settled") << "提付收款标志" << "部分核销"
                                         << "注意：< O1 > 单据 <提付款> 已经结算过，不能修改，若需修改，请取消核销！";
        QTest::newRow("cash on delivery settled") << "代收收款标志" << "已核销"
                                                  << "注意：< O1 > 单据 <代收款> 已经结算过，不能修改，若需修改，请取消核销！";
    }
    void modifyGuard()
    {
        QFETCH(QString, column);
        QFETCH(QString, flag);
        QFETCH(QString, message);
        // The column name comes from the data rows, so it is placed into the SQL text. The flag
        // and order number are bound.
        db().exec(QStringLiteral("update 委托单 set %1=? where 委托单号=?").arg(column), {flag, "O1"});
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        int editors = 0;
        // Counts editor dialogs. Inside one, the editor must be editable and on O1, the first row
        // of Unsent. Returning 0 closes it.
        ModalScript script([&](QDialog *d) {
            if (auto *e = qobject_cast<TF_yw_wtd *>(d)) {
                ++editors;
                EXPECT(e->bbxiugai->isEnabled());
                EXPECT_EQ(e->Edit1->text(), QString("O1"));
            }
            return 0;
        });
        Msg::clearShown();
        // run reports true in every row, so a refusal shows only through the editor count and the
        // last message.
        QVERIFY(w.frame->run("bbxiugai"));
        QCOMPARE(editors, message.isEmpty() ? 1 : 0);
        if (!message.isEmpty())
            QCOMPARE(Msg::lastText(), message);
    }

    // The editor's change rule rereads the list, and the detail follows.
    void changeRuleReopensTheList()
    {
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        // Makes O7, the third Unsent row, current before the editor opens.
        w.CDS_SQL->moveTo(2);
        ModalScript script([&](QDialog *d) {
            if (auto *e = qobject_cast<TF_yw_wtd *>(d)) {
                e->edit6->setText("陕A999");
                e->edit3->setText("西安");
                e->edit4->setText("新司机");
                // bbxiugaiClick must report Written for the new plate, destination and carrier.
                // After the dialog closes, O7 is still current and the reread row shows 新司机.
                EXPECT(e->bbxiugaiClick() == TF_yw_wtd::ChangeResult::Written);
            }
            return 0;
        });
        QVERIFY(w.frame->run("bbxiugai"));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("O7"));
        QCOMPARE(w.CDS_SQL->trimmed("承运人名称"), QString("新司机"));
    }

    void readOnlyOpeningOnDoubleClick()
    {
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        // Row 1 of Unsent is O4. A double click must open it with both modify and save disabled.
        w.CDS_SQL->moveTo(1);
        QString opened;
        ModalScript script([&](QDialog *d) {
            if (auto *e = qobject_cast<TF_yw_wtd *>(d)) {
                opened = e->Edit1->text();
                EXPECT(!e->bbxiugai->isEnabled() && !e->bbSave->isEnabled());
            }
            return 0;
        });
        emit w.MainGrid->rowDoubleClicked();
        QCOMPARE(opened, QString("O4"));
    }

    // --- Delete ---------------------------------------------------------------------------------------

    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("message");
        // Removes 删除权限 from the logged-in role.
        QTest::newRow("no right") << "right" << "当前用户没有此项操作权限！";
        // 已核销 is set before the read; 部分核销 is set after it. The second case proves the delete
        // rereads the database rather than trusting the listed row.
        QTest::newRow("freight settled") << "paid"
                                         << "注意：已核销单据不能删除，如要删除请先在财务模块进行相关单据的反核销操作！";
        QTest::newRow("paid since the list was read") << "paidLater"
                                                       << "注意：已核销单据不能删除，如要删除请先在财务模块进行相关单据的反核销操作！";
        // The confirmation itself is the last message when answered No.
        QTest::newRow("answered No") << "no" << "注意：是否删除此委托单？删除后将删除此单相关的网点往来帐目信息，并且已删除数据不能恢复！";
    }
    void deleteRefusals()
    {
        QFETCH(QString, case_);
        QFETCH(QString, message);
        addLine("O1", "W1", "发货单", 1, 1);
        if (case_ == "right")
            db().exec("delete from 角色权限 where 角色名称=? and 权限名称=?", {FrmQdck->Role, "删除权限"});
        if (case_ == "paid")
            db().exec("update 委托单 set 核销标志='已核销' where 委托单号='O1'");
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        if (case_ == "paidLater")
            db().exec("update 委托单 set 核销标志='部分核销' where 委托单号='O1'");
        Msg::clearShown();
        // Answers No to any question. In the refusal cases the question may never be shown.
        Msg::scriptAnswers({false});
        w.frame->run("bbshanchu");
        // Restores the right before any QCOMPARE, so a failing check cannot leave the role without
        // it for later tests.
        if (case_ == "right")
            db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, "删除权限"});
        QCOMPARE(Msg::lastText(), message);
        // Order O1, its one line and the listed rows all remain.
        QCOMPARE(count("select count(*) from 委托单 where 委托单号='O1'"), 1);
        QCOMPARE(count("select count(*) from 配载清单"), 1);
        QCOMPARE(listed(w), (QStringList{"O1", "O4", "O7"}));
    }

    // A settled collection does not stop a delete; the lines are read by
    // the order's number, so a line the detail does not show yet goes too.
    void deleteReturnsTheOrdersGoods()
    {
        // A settled collection flag stops modify but must not stop delete.
        db().exec("update 委托单 set 提付收款标志='部分核销' where 委托单号='O1'");
        addWaybill("W1", 4);
        addWaybill("W2", 10);
        addWaybill("W3", 5);
        // W2 already has 6 in stock at A. O1 loads 4 of W1 and 4 of W2; O4 holds W9, which must
        // survive.
        addStock("W2", "发货单", "A", 6, 10);
        addLine("O1", "W1", "发货单", 4, 4, 3);
        addLine("O1", "W2", "发货单", 4, 10, 3);
        addLine("O4", "W9", "发货单", 1, 1);
        // A branch account row for O1, unsettled, which the delete removes along with the order.
        insertRow("网点往来帐", {{"委托单号", "O1"}});
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        // Added after the read, as a 到货单 at B.
        addLine("O1", "W3", "到货单", 5, 5, 3, "B");
        db().exec("delete from 操作日志");
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(w.frame->run("bbshanchu"));
        QCOMPARE(Msg::lastText(), QString("此委托单已删除！"));
        QCOMPARE(count("select count(*) from 委托单 where 委托单号='O1'"), 0);
        QCOMPARE(column("select 委托单号 from 配载清单"), QStringList{"O4"});
        QCOMPARE(count("select count(*) from 网点往来帐"), 0);
        // One stock row per waybill, W3 included. W2 returns as 6 + 4 = 10 in its existing row
        // rather than a second one.
        QCOMPARE(column("select 运单号 from 库存表 order by 运单号"), (QStringList{"W1", "W2", "W3"}));
        QCOMPARE(number("select 库存数量 from 库存表 where 运单号='W2'"), 10.0);
        // The shipping records of W1 and W2 go back to 在始发仓.
        QCOMPARE(column("select 单据状态 from 发货单 where 运单号 in ('W1','W2')"), (QStringList{"在始发仓", "在始发仓"}));
        // The next order is current, with its own lines below.
        QCOMPARE(listed(w), (QStringList{"O4", "O7"}));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("O4"));
        QCOMPARE(w.ADOStoredProc1->trimmed("运单号"), QString("W9"));
        // Exactly one log row records the delete.
        QCOMPARE(logRows(), QStringList{"O1|删除委托单|删除|配载发货"});
    }

    // An order another workstation is loading is not deleted under it.
    void deleteWhileLoadedElsewhere()
    {
        // Runs only on PostgreSQL.
        if (!env->isPostgres())
            QSKIP("SQLite keeps two writers apart itself: every order lock is granted");
        addWaybill("W1", 4);
        addLine("O1", "W1", "发货单", 4, 4, 3);
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("O1"));
        DbConnection other(QStringLiteral("other_ws"));
        QString error;
        QVERIFY2(openSharedDatabase(other, env->folder(), env->ini(), false, &error), qPrintable(error));
        // A second connection locks O1 as another workstation would.
        QVERIFY(orders::lockOrder(other, "O1"));
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        // The delete shows the busy text and changes nothing: the order and its line remain, and
        // no goods reach stock.
        QCOMPARE(Msg::lastText(), orders::orderBusyText());
        QCOMPARE(count("select count(*) from 委托单 where 委托单号='O1'"), 1);
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号='O1'"), 1);
        QCOMPARE(count("select count(*) from 库存表"), 0);
        // Releases the lock taken at the start.
        orders::unlockOrder(other, "O1");
    }

    // Goods a loading window staged for the order and never gave back (its
    // workstation went down with the window open, the lock going with its
    // session): the delete puts them back into stock once. Meanwhile another
    // workstation splits the same waybill's stock row onto another trip, its
    // transaction held open: both counts stand.
    void deleteReturnsStagedGoods()
    {
        addWaybill("W1", 10);
        addWaybill("W2", 4);
        // W1 has 10 in stock with money 10; W2 has 4 with money 20.
        addStock("W1", "发货单", "A", 10, 10, 10);
        addStock("W2", "发货单", "A", 4, 4, 20);
        const QVariant w1 = db().scalar("select ID from 库存表 where 运单号='W1'");
        const QVariant w2 = db().scalar("select ID from 库存表 where 运单号='W2'");
        {
            DbConnection gone(QStringLiteral("gone_ws"));
            QString error;
            QVERIFY2(openSharedDatabase(gone, env->folder(), env->ini(), false, &error), qPrintable(error));
            // The departed workstation locks O1, splits 4 of W1's 10 onto O1's trip and stages W2
            // whole. Closing drops its session and lock but leaves two staged rows.
            QVERIFY(orders::lockOrder(gone, "O1"));
            const loading::Trip trip = loading::tripOf(gone, "O1");
            QCOMPARE(loading::split(gone, trip, w1, 10, 4), loading::SplitResult::Done);
            QCOMPARE(loading::addRow(gone, trip, w2), loading::Outcome::Done);
            gone.close();
        }
        QCOMPARE(count("select count(*) from 临时_库存表 where 委托单号='O1'"), 2);
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("O1"));
        db().exec("delete from 操作日志");
        // On a separate connection with its transaction held open, splits 2 of W1's remaining 6
        // onto O4's trip. A refused split throws, so finish fails.
        HeldWrite other(*env, [w1](DbConnection &c) {
            if (loading::split(c, loading::tripOf(c, "O4"), w1, 6, 2) != loading::SplitResult::Done)
                throw DbError("split refused");
        });
        Msg::clearShown();
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QVERIFY2(other.finish(), qPrintable(other.error()));
        // The held write is expected to have waited on PostgreSQL and not on SQLite.
        QCOMPARE(other.waited(), env->isPostgres());
        QCOMPARE(Msg::lastText(), QString("此委托单已删除！"));
        QCOMPARE(count("select count(*) from 委托单 where 委托单号='O1'"), 0);
        QCOMPARE(count("select count(*) from 临时_库存表 where 委托单号='O1'"), 0);
        // W1: 8 at home with its money, 2 staged for O4; W2 whole again.
        QCOMPARE(rowsText("select 运单号, 库存数量, 已发数量, 总运费, 代收货款 from 库存表 order by 运单号"),
                 (QStringList{"W1|8|2|10|10", "W2|4|4|20|20"}));
        // O4's staged 2 of W1 survive the delete of O1.
        QCOMPARE(number("select 已发数量 from 临时_库存表 where 委托单号='O4' and 运单号='W1'"), 2.0);
        QCOMPARE(logRows(), QStringList{"O1|删除委托单|删除|配载发货"});
    }

    // A loading window still open on the order at another workstation keeps
    // its staged goods: PostgreSQL refuses the delete while its lock is held;
    // SQLite (one workstation) deletes, and the window's closing then finds
    // nothing left to give back. Either way the goods are in stock once.
    void deleteWhileAWindowHoldsStagedGoods()
    {
        addWaybill("W1", 4);
        addStock("W1", "发货单", "A", 4, 4, 10);
        DbConnection other(QStringLiteral("other_ws"));
        QString error;
        QVERIFY2(openSharedDatabase(other, env->folder(), env->ini(), false, &error), qPrintable(error));
        // The other workstation locks O1 and stages W1's whole 4 onto O1's trip, which empties
        // 库存表.
        QVERIFY(orders::lockOrder(other, "O1"));
        QCOMPARE(loading::addRow(other, loading::tripOf(other, "O1"), db().scalar("select ID from 库存表")),
                 loading::Outcome::Done);
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("O1"));
        Msg::clearShown();
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        if (env->isPostgres()) {
            QCOMPARE(Msg::lastText(), orders::orderBusyText());
            QCOMPARE(count("select count(*) from 委托单 where 委托单号='O1'"), 1);
            QCOMPARE(count("select count(*) from 临时_库存表 where 委托单号='O1'"), 1);
            QCOMPARE(count("select count(*) from 库存表"), 0);
            // PostgreSQL refused the delete, so the window's own removal still gives back its one
            // staged row.
            QCOMPARE(loading::removeAll(other, "O1"), 1);
        } else {
            QCOMPARE(Msg::lastText(), QString("此委托单已删除！"));
            // SQLite already deleted and restocked, so the window's removal finds nothing to give
            // back.
            QCOMPARE(loading::removeAll(other, "O1"), 0);
        }
        orders::unlockOrder(other, "O1");
        // Either way the staging table ends empty and W1 is in stock once, 4 pieces with money 10.
        QCOMPARE(count("select count(*) from 临时_库存表"), 0);
        QCOMPARE(rowsText("select 运单号, 库存数量, 总运费 from 库存表"), QStringList{"W1|4|10"});
    }

    // The driver is paid at another workstation while the question is on
    // screen: Yes deletes nothing, and the payment's order stays whole.
    void paidWhileAsked()
    {
        addWaybill("W1", 4);
        addLine("O1", "W1", "发货单", 4, 4, 3);
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("O1"));
        db().exec("delete from 操作日志");
        DbConnection other(QStringLiteral("other_ws"));
        QString error;
        QVERIFY2(openSharedDatabase(other, env->folder(), env->ini(), false, &error), qPrintable(error));
        QStringList asked;
        // The first box is the confirmation. While it is up, another connection marks O1 paid 400,
        // then Yes is pressed. The paid check must therefore run after the answer, against the
        // database.
        Msg::setBoxRunner([&](QMessageBox *b) {
            asked << b->text();
            if (asked.size() == 1) {
                other.exec("update 委托单 set 核销标志='已核销', 已付运费=400, 应付余额=运费总额-400 where 委托单号='O1'");
                b->button(QMessageBox::Yes)->click();
            }
        });
        w.frame->run("bbshanchu");
        Msg::setBoxRunner({});
        // Two boxes: the question, then the refusal.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last(), QString("注意：已核销单据不能删除，如要删除请先在财务模块进行相关单据的反核销操作！"));
        QCOMPARE(text("select 核销标志 from 委托单 where 委托单号='O1'"), QString("已核销"));
        QCOMPARE(number("select 已付运费 from 委托单 where 委托单号='O1'"), 400.0);
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号='O1'"), 1);
        QCOMPARE(count("select count(*) from 库存表"), 0);
        // Nothing was deleted or logged, and the payment stands.
        QCOMPARE(logRows(), QStringList());
    }

    // Money settled on the order's branch account stops the delete: the
    // order, its lines and its 网点往来帐 rows with their settlements stay.
    void deleteRefusedWhileBranchAccountSettled_data()
    {
        QTest::addColumn<QString>("settlement");
        // Three settlements. The last shows that 收款核销 set to 已核销 refuses even when nothing is
        // owed.
        QTest::newRow("receipt partly received") << "已收款=50, 应收余额=应收款-50, 收款核销='部分核销'";
        QTest::newRow("payment paid") << "已付款=80, 应付余额=0, 付款核销='已核销'";
        QTest::newRow("receipt settled, nothing owed") << "应收款=0, 应收余额=0, 收款核销='已核销'";
    }
    void deleteRefusedWhileBranchAccountSettled()
    {
        QFETCH(QString, settlement);
        addWaybill("W1", 4);
        addLine("O1", "W1", "发货单", 4, 4, 3);
        // Starts 120 receivable and 80 payable, both unsettled, so only the settlement clause
        // decides the outcome.
        insertRow("网点往来帐", {{"委托单号", "O1"}, {"应收款", 120.0}, {"应收余额", 120.0}, {"收款核销", "未核销"},
                                 {"应付款", 80.0}, {"应付余额", 80.0}, {"付款核销", "未核销"}});
        // The settlement clause comes from the data rows and is placed into the update text.
        db().exec("update 网点往来帐 set " + settlement + " where 委托单号='O1'");
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("O1"));
        db().exec("delete from 操作日志");
        Msg::clearShown();
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QCOMPARE(Msg::lastText(), QString("该委托单网点往来帐已经核销，不能删除！"));
        QCOMPARE(count("select count(*) from 委托单 where 委托单号='O1'"), 1);
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号='O1'"), 1);
        QCOMPARE(count("select count(*) from 网点往来帐 where 委托单号='O1'"), 1);
        QCOMPARE(count("select count(*) from 库存表"), 0);
        QCOMPARE(logRows(), QStringList());
    }

    // The branch account is received at another workstation while the
    // question is on screen, its transaction still open when Yes is pressed:
    // the delete decides on the rows it takes and refuses.
    void branchAccountReceivedWhileAsked()
    {
        addWaybill("W1", 4);
        addLine("O1", "W1", "发货单", 4, 4, 3);
        insertRow("网点往来帐", {{"委托单号", "O1"}, {"应收款", 120.0}, {"应收余额", 120.0}, {"收款核销", "未核销"},
                                 {"应付款", 80.0}, {"应付余额", 80.0}, {"付款核销", "未核销"}});
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("O1"));
        db().exec("delete from 操作日志");
        std::unique_ptr<OtherWorkstation> other;
        QStringList asked;
        Msg::setBoxRunner([&](QMessageBox *b) {
            asked << b->text();
            if (asked.size() == 1) {
                // Created on the first box, before Yes. The receipt's transaction is still open
                // while the delete runs.
                other = std::make_unique<OtherWorkstation>(*env, [](DbConnection &c) {
                    c.exec("update 网点往来帐 set 已收款=50, 应收余额=应收款-50, 收款核销='部分核销' where 委托单号='O1'");
                });
                b->button(QMessageBox::Yes)->click();
            }
        });
        w.frame->run("bbshanchu");
        Msg::setBoxRunner({});
        // Checking other first confirms the runner ran before finish commits the receipt.
        QVERIFY(other && other->finish());
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last(), QString("该委托单网点往来帐已经核销，不能删除！"));
        QCOMPARE(count("select count(*) from 委托单 where 委托单号='O1'"), 1);
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号='O1'"), 1);
        // The receipt's 50 is committed and kept.
        QCOMPARE(number("select 已收款 from 网点往来帐 where 委托单号='O1'"), 50.0);
        QCOMPARE(count("select count(*) from 库存表"), 0);
        QCOMPARE(logRows(), QStringList());
    }

    // --- Month statistic -------------------------------------------------------------------------

    void monthStatistic()
    {
        TF_yw_wtdlist &w = window();
        // No month print is ready until a statistic has run.
        QVERIFY(!w.monthPrintReady);
        Msg::scriptAnswers({true});
        QVERIFY(w.monthStatistic());
        // The question uses the year and month of date1, here 2020-03.
        QCOMPARE(Msg::shown().last().text, QString("确定要查询统计 2020-03 年的数据？"));
        QVERIFY(w.monthPrintReady);
        // The month grid replaces the order grid, and the detail box is hidden.
        QVERIFY(!w.MainGrid3->isHidden() && w.MainGrid->isHidden() && w.detailBox->isHidden());
        // Branch A only: O1, O3 (西安), O7 (no destination); O2 is AB's, O5 B's.
        QStringList rows;
        for (const auto &r : DM->ADOACC.query("select 网点, 票数, 总收入, 现付, 提付, 总费用, 运费, 转运费用, 毛利 "
                                              "from 上货月收入报表 order by 网点").rows) {
            QStringList f;
            for (const QVariant &v : r)
                f << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
            rows << f.join(u'|');
        }
        // The empty-name row is O7: income 200, cash 50, collect 25, freight 100, transfer 10,
        // profit 100. The 西安 row is O1 plus O3, each figure doubled.
        QCOMPARE(rows, (QStringList{"|1|200|50|25|75|100|10|100", "西安|2|400|100|50|150|200|20|200"}));
        QCOMPARE(w.monthData->recordCount(), 2);
        const QString pdf = QDir(env->folder()).filePath("month.pdf");
        {
            // Prints the report dialog to PDF instead of showing it.
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return 0;
            });
            w.printMonth();
        }
        const QString text = pdfText(pdf);
        // 600.00 is the income total, 200 + 400.
        for (const char *s : {"月收入报表（上货）", "2020-03", "西安", "合计：2 票", "600.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
        // A query brings the orders back.
        QVERIFY(w.query(Q::Unsent));
        QVERIFY(w.MainGrid3->isHidden() && !w.MainGrid->isHidden());
        // Closing empties the work table.
        QVERIFY(w.close());
        QCOMPARE(DM->ADOACC.scalar("select count(*) from 上货月收入报表").toInt(), 0);
    }

    void monthStatisticWithoutData_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no orders that month") << true << "没有相关数据！";
        // No orders fall in 2019-07. Yes ends in 没有相关数据！; No leaves the question as the last
        // message.
        QTest::newRow("answered No") << false << "确定要查询统计 2019-07 年的数据？";
    }
    void monthStatisticWithoutData()
    {
        QFETCH(bool, answer);
        QFETCH(QString, message);
        TF_yw_wtdlist &w = window();
        // Only date1 moves; the statistic takes its month from it.
        w.frame->date1->setText("2019-07-01");
        Msg::scriptAnswers({answer});
        // Both paths return false and leave the month grid hidden.
        QVERIFY(!w.monthStatistic());
        QCOMPARE(Msg::lastText(), message);
        QVERIFY(w.MainGrid3->isHidden());
    }

    // --- Prints and picture ---------------------------------------------------------------------

    void printOrderListAndLoadingList()
    {
        // O1 gets two lines with collect amounts 30 and 45, which sum to the 75.00 of the loading
        // list. The vehicle row supplies the driver 王大力 for 陕A111.
        addLine("O1", "W1", "发货单", 4, 10, 30);
        addLine("O1", "W2", "发货单", 2, 2, 45);
        insertRow("车辆档案", {{"车牌号", "陕A111"}, {"司机", "王大力"}, {"车属单位", "恒途车队"}});
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        const QString pdf = QDir(env->folder()).filePath("print.pdf");
        ModalScript script([&](QDialog *d) {
            if (d == F_report)
                F_report->report().printToPdf(pdf);
            return 0;
        });
        w.printOrders();
        QString text = pdfText(pdf);
        // Three Unsent orders at freight 100 each give 300.00.
        for (const char *s : {"配载委托清单", "O1", "O4", "O7", "司机O1", "合计：3 票", "300.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
        // After each print, editb holds 报表名称: followed by the report name.
        QCOMPARE(F_report->editb, QString("报表名称:委托清单"));

        w.printLoadingList();
        text = pdfText(pdf);
        for (const char *s : {"配载装车清单", "W1", "W2", "陕A111", "王大力", "司机O1", "合计：2 票", "75.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:配载装车清单"));
    }

    // The entries of 打印 that are not offered: each prints its template with
    // rows and sums; the two order sheets are off; No to the question does nothing.
    void hiddenPrints_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("answer");    // to the question of 上货
        QTest::addColumn<QString>("remark"); // empty: nothing printed
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // These two entries are off: nothing prints and no question is asked.
        QTest::newRow("order sheet, single: off") << "委托清单(单张)" << true << "" << QStringList{} << QStringList{};
        QTest::newRow("order sheets: off") << "委托清单(多张)" << true << "" << QStringList{} << QStringList{};
        QTest::newRow("trip list") << "打印随车清单" << true << "报表名称:随车清单"
                                   << QStringList{"随车清单", "W1", "W2", "陕A111", "合计：2 票", "75.00"} << QStringList{};
        // The driver trips of the range, newest first; O3 went to a partner.
        QTest::newRow("shop balance, loading") << "打印门市余额报表（上货）" << true << "报表名称:门市余额上货报表"
                                               << QStringList{"门市余额报表（上货）", "2020-03-01 至 2020-03-31", "O7",
                                                              "O1", "合计：2 车", "400.00", "200.00"}
                                               << QStringList{"O3", "O4"};
        QTest::newRow("shop balance, loading, No") << "打印门市余额报表（上货）" << false << "" << QStringList{}
                                                   << QStringList{};
        // Receivable 25 + 0 and transfer 10 on each listed order.
        QTest::newRow("shop balance, unloading") << "打印门市余额报表（下货）" << true << "报表名称:门市余额下货报表"
                                                 << QStringList{"门市余额报表（下货）", "O1", "O4", "O7", "合计：3 车",
                                                                "75.00", "30.00", "45.00"}
                                                 << QStringList{"O3"};
        // The current order's lines: collect 30 + 45, with cash on delivery 150 receivable.
        QTest::newRow("shop receivable") << "下货配载门市应收报表" << true << "报表名称:下货配载门市应收报表"
                                         << QStringList{"下货配载门市应收报表", "委托单号：O1", "陕A111", "司机O1", "W1",
                                                        "W2", "合计：2 票", "75.00", "150.00"}
                                         << QStringList{"O4"};
    }
    void hiddenPrints()
    {
        QFETCH(QString, entry);
        QFETCH(bool, answer);
        QFETCH(QString, remark);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        addLine("O1", "W1", "发货单", 4, 10, 30);
        addLine("O1", "W2", "发货单", 2, 2, 45);
        // O3 becomes a partner trip, so the driver-trip report leaves it out.
        db().exec("update 委托单 set 发车类型='同行外包' where 委托单号='O3'");
        TF_yw_wtdlist &w = window();
        QVERIFY(w.query(Q::Unsent));
        QAction *a = nullptr;
        // Finds the entry by its text. It must exist and be hidden.
        for (QAction *x : w.prints->actions())
            if (x->text() == entry)
                a = x;
        QVERIFY(a);
        QVERIFY(!a->isVisible());
        const QString pdf = QDir(env->folder()).filePath("hidden.pdf");
        // Removes the old file and remark, so leftovers from an earlier row cannot pass the
        // checks.
        QFile::remove(pdf);
        F_report->editb.clear();
        int printed = 0;
        ModalScript script([&](QDialog *d) {
            if (d == F_report) {
                ++printed;
                F_report->report().printToPdf(pdf);
            }
            return 0;
        });
        Msg::clearShown();
        Msg::scriptAnswers({answer});
        // Triggering runs the entry even though it is hidden.
        a->trigger();
        if (remark.isEmpty()) {
            // A hidden entry still runs when triggered, unless it is off.
            QCOMPARE(printed, 0);
            QCOMPARE(listed(w), (QStringList{"O1", "O4", "O7"}));
            // Only the 上货 entry asks first, with title 提示 and the window's range. The off entries
            // ask nothing.
            if (entry.contains("上货")) {
                QCOMPARE(Msg::shown().size(), 1);
                QCOMPARE(Msg::lastText(),
                         QString("注意：打印门市余额报表(上货)报表，系统将查询 2020-03-01 至 2020-03-31 的始发《司机发车》数据。"));
                QCOMPARE(Msg::shown().last().title, QString("提示"));
            }
            return;
        }
        QCOMPARE(printed, 1);
        QCOMPARE(F_report->editb, remark);
        const QString text = pdfText(pdf);
        for (const QString &p : present)
            QVERIFY2(text.contains(p), qPrintable(p + "\n" + text));
        for (const QString &p : absent)
            QVERIFY2(!text.contains(p), qPrintable(p + "\n" + text));
    }

    // Every template the order windows print loads.
    void templatesLoad_data()
    {
        QTest::addColumn<QString>("file");
        // Nine templates from 业务 and 专用报表, each loaded from the copied rep folder with the .rmf
        // extension.
        for (const char *f : {"业务/配载委托清单", "业务/配载委托清单明细", "业务/委托单协议书", "业务/出港_配载拼货清单1",
                              "专用报表/随车清单", "专用报表/月收入报表(上货)", "专用报表/门市余额报表(上货)",
                              "专用报表/门市余额报表(下货)", "专用报表/下货配载门市应收报表"})
            QTest::newRow(f) << QString::fromUtf8(f);
    }
    void templatesLoad()
    {
        QFETCH(QString, file);
        Rpt::Report r;
        QString error;
        // A failed load returns false with the reason in error.
        QVERIFY2(r.load(QDir(env->folder()).filePath("rep/" + file + ".rmf"), &error), qPrintable(error));
    }

    void listWithDetail()
    {
        for (const char *no : {"W1", "W2", "W3"})
            addLine("O1", no, "发货单", QString(no) == "W2" ? 2 : 4, 4, 60);
        TF_yw_wtdlist &w = window();
        w.Edit4->sub->setChecked(true);
        QVERIFY(w.query(Q::Quick));
        // A fixed size, so the picture taken next always has the same dimensions.
        w.resize(1280, 720);
        grab(&w, "order_list");
        // Footers count the four listed orders and the three lines of the current order.
        QCOMPARE(w.MainGrid->footerText("委托单号"), QString("车数: 4"));
        QCOMPARE(w.MainGrid2->footerText("运单号"), QString("票数: 3"));
    }
};

HENGTU_DB_TEST_MAIN(OrderListTest)
#include "dbt_orders_list.moc"
