// Price lists and their lines: the one window of both menu commands, the
// number proposal and its counter, duplicates (also from a second
// workstation), the header change by the row's own kind, the delete of a
// list with its lines, the pick lists into the name fields, the line window
// with its entry box, route pick and filters, a line added beside the list's
// delete at another workstation, and the prints and exports.
#include "support/otherworkstation.h"
#include "customertest.h"
#include "customers/U_sc_khxx.h"
#include "customers/U_xz_srbj.h"
#include "customers/U_xz_thbj.h"
#include "customers/U_xz_thbjmx.h"
#include "fleet_staff/U_xz_thxz.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "system/U_xz_xianl.h"
#include "platform/os/inifile.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace customertest;

namespace {
QString today() { return DateEdit::today().toString("yyyy-MM-dd"); }

// addList inserts one 报价表 header. The branch code becomes 单位编码, and 单位名称 is "网点" followed by that
// code, so a list at "A" shows "网点A" in the header dialog's Edit6. The customer code defaults to
// empty, so S2 and P2 carry none.
void addList(const QString &number, const QString &kind, const QString &branch, const QString &date,
             const QString &name, const QString &party, const QString &code = {})
{
    insertRow("报价表", {{"报价表号", number}, {"报价表名称", name}, {"客户名称", party}, {"客户编码", code},
                         {"报价表说明", "说明" + number}, {"类别", kind}, {"建表日期", date}, {"建表人", "老李"},
                         {"单位名称", "网点" + branch}, {"单位编码", branch}});
}

// addLine inserts one 报价明细 row with fixed prices: 里程 1200, weight 1.25, ton 300, volume 80.5. Its
// 客户编码, 客户名称 and 报价表名称 are "旧码", "旧名" and "旧表", which match no header. Later assertions that
// expect a header's values therefore show that a save rewrote these columns.
void addLine(const QString &number, const QString &kind, const QString &province, const QString &place,
             const QString &branch = "A", const QString &tier = "0", const QString &origin = "西安")
{
    insertRow("报价明细", {{"报价表号", number}, {"运输方式", "汽运"}, {"省份", province}, {"始发站", origin},
                           {"目的站", place}, {"城市级别", tier}, {"里程", 1200.0}, {"重量单价", 1.25},
                           {"吨位单价", 300.0}, {"体积单价", 80.5}, {"件数单价", 12.0}, {"到货时限", "3"},
                           {"价格说明", "说明"}, {"类别", kind}, {"单位编码", branch}, {"单位名称", "网点" + branch},
                           {"客户编码", "旧码"}, {"客户名称", "旧名"}, {"报价表名称", "旧表"}});
}

// setRule rewrites the numbering row for '报价表号' in 单据资料: the rule, the prefix, the digit width and
// the current counter. With 自动加一, prefix BJ, width 4 and counter 41, the expected proposal is
// BJ0042, which is the counter plus one padded to four digits.
void setRule(const QString &rule, const QString &prefix, int width, int counter)
{
    db().exec("update 单据资料 set 号码规则=?, 单据前缀=?, 号码长度=?, 当前号码=? where 单据名称='报价表号'",
              {rule, prefix, width, counter});
}

// counter reads 当前号码 back, so a test can tell whether a save moved it. The seeded value reads 0,
// and its proposal is 000001 in duplicateFromAnotherWorkstation.
int counter() { return count("select 当前号码 from 单据资料 where 单据名称='报价表号'"); }
} // namespace

// Each test slot gets a fresh TestEnv from init(), seeded by seed(), and cleanup() releases it. No
// test sees another's rows, log or counter.
class PricesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // seed builds the fixture every test assumes: four lists with four lines, two shipping modes,
    // three provinces and two routes. It also sets a region for the logged-in user and adds one
    // customer and one partner.
    static void seed()
    {
        addBranches();
        // The user's region 陕西 is what the line window shows in Edit2 as the start station on
        // opening.
        FrmQdck->diqu = "陕西";
        db().exec("insert into 通用资料 (分类, 名称) values ('发货方式', '汽运'), ('发货方式', '铁路'), "
                  "('全国省份', '陕西'), ('全国省份', '广东'), ('全国省份', '北京')");
        // Route X2 (华北, to 北京) is stored with 停用 '1', and only X1 (华南, to 广州) is usable. routePick
        // depends on this pair.
        db().exec("insert into ZL_线路 (编码, 线路, 到达地, 停用) values ('X1', '华南', '广州', '0'), "
                  "('X2', '华北', '北京', '1')");
        addCustomer("C001", "广州五金有限公司", "A", "020-1234", 0.0, {"李经理"});
        insertRow("同行", {{"同行编码", "TH01"}, {"同行名称", "顺达物流有限公司"}, {"同行简称", "顺达"},
                           {"合作方式", "委托方"}, {"操作单位", "A"}});
        // P1 and S1 are at branch A and dated today, so a default query of the matching kind finds
        // them. P2 sits at AB, which only a query with sub-branches reaches.
        addList("P1", "底价", "A", today(), "顺达底价", "顺达", "TH01");
        addList("P2", "底价", "AB", today(), "东区底价", "安能");
        addList("S1", "售价", "A", today(), "五金报价", "广州五金有限公司", "C001");
        // S2 is dated 2001-01-01. Only queries whose start date is moved back, as queryAll does to
        // 2000-01-01, list it.
        addList("S2", "售价", "A", "2001-01-01", "旧报价", "旧客户");
        // P1 gets two lines: 广州 with 城市级别 "1" and 北京 with "0". This makes 广州 the only first-tier
        // line in lineQuery.
        addLine("P1", "底价", "广东", "广州", "A", "1");
        addLine("P1", "底价", "北京", "北京");
        addLine("P2", "底价", "广东", "深圳", "AB");
        addLine("S1", "售价", "广东", "佛山");
    }
    // queryAll widens the list window's filter: sub-branches on and start date 2000-01-01. The
    // next bbchaxClick then lists every list of the window's kind, including P2 at AB and the old
    // S2.
    static void queryAll(TF_xz_thbj &w)
    {
        w.edit2->sub->setChecked(true);
        w.frame->date1->setText("2000-01-01");
    }
    // The line window "明细" opens for the list with this number, driven by fn.
    static void lines(TF_xz_thbj &w, const QString &number, std::function<void(TF_xz_thbjmx &)> fn)
    {
        // The list must be the grid's current row before "bbMx" runs, because the line window
        // opens for whichever list row is current.
        QVERIFY(w.CDS_SQL->locate("报价表号", number));
        // The script receives each modal dialog, runs fn on the line window while it is open, and
        // closes it with result 0. EXPECT is used instead of QVERIFY here, so a failure does not
        // return out of the lambda.
        ModalScript script([&](QDialog *d) {
            auto *m = qobject_cast<TF_xz_thbjmx *>(d);
            EXPECT(m);
            if (m)
                fn(*m);
            return 0;
        });
        w.frame->run("bbMx");
        // seen counts the dialogs that passed through the script, so exactly one modal must have
        // opened.
        QCOMPARE(script.seen, 1);
    }
    // header works like lines for the header dialog TF_xz_srbj. open is the action that should
    // raise it, such as running "bbAdd" or "bbxiugai" on the list window.
    static void header(std::function<void()> open, std::function<void(TF_xz_srbj &)> fn)
    {
        ModalScript script([&](QDialog *d) {
            auto *h = qobject_cast<TF_xz_srbj *>(d);
            EXPECT(h);
            if (h)
                fn(*h);
            return 0;
        });
        open();
        QCOMPARE(script.seen, 1);
    }

private slots:
    void initTestCase()
    {
        // The command sets are registered once for the whole run, so Commands::runTarget in
        // menuRequests can find "TF_xz_thbj" by name.
        RegisterSystemCommands();
        RegisterFleetCommands();
        RegisterCustomerCommands();
    }
    // startLoggedIn runs seed inside the new environment. Every slot starts from the same lists,
    // lines, routes and a logged-in user.
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup()
    {
        // Clearing the modal runner keeps a script left over by a failed test from answering the
        // next test's dialogs.
        Modal::setRunner({});
        // F_xz_thbj is the shared window that runTarget opens in menuRequests. It is deleted
        // before env.reset() because it works on that environment's database.
        if (F_xz_thbj)
            delete F_xz_thbj.data();
        env.reset();
    }

    // --- The window -----------------------------------------------------------------------

    // Each request points the one window at its kind; the grid keeps what it
    // listed until the next query.
    void menuRequests()
    {
        // Argument "1" asks for customer prices. The window's title, labels and EA follow it.
        QVERIFY(Commands::runTarget("TF_xz_thbj", "1"));
        QPointer<TF_xz_thbj> w = F_xz_thbj;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("客户报价"));
        QCOMPARE(w->Label4->text(), QString("客户报价"));
        QCOMPARE(w->Label1->text(), QString("客户名称"));
        QCOMPARE(w->EA, QString("1"));
        queryAll(*w);
        QVERIFY(w->bbchaxClick());
        QCOMPARE(codes(w->CDS_SQL, "报价表号"), (QStringList{"S1", "S2"}));
        grab(w, "prices_customers");
        // The second request with "0" reuses the same window object, as the pointer comparison
        // shows. It only relabels the window, and the grid keeps S1 and S2 until the next
        // bbchaxClick lists P1 and P2.
        QVERIFY(Commands::runTarget("TF_xz_thbj", "0"));
        QCOMPARE(F_xz_thbj.data(), w.data());
        QCOMPARE(w->windowTitle(), QString("同行报价"));
        QCOMPARE(w->Label4->text(), QString("同行报价"));
        QCOMPARE(w->Label1->text(), QString("同行名称"));
        QCOMPARE(w->EA, QString("0"));
        QCOMPARE(codes(w->CDS_SQL, "报价表号"), (QStringList{"S1", "S2"}));
        QVERIFY(w->bbchaxClick());
        QCOMPARE(codes(w->CDS_SQL, "报价表号"), (QStringList{"P1", "P2"}));
        grab(w, "prices_partners");
        w->close();
        // The log holds one open row under the customer title and one exit row under the partner
        // title, because the title changed while the window stayed open.
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|客户报价", "|退出窗口|退出|同行报价"}));
    }

    // Each row sets the window kind, a name filter, the sub-branch box and a start date. An empty
    // start date leaves the window's own default.
    void listQuery_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("partners of the own branch") << "0" << "" << false << "" << QStringList{"P1"};
        QTest::newRow("with sub-branches") << "0" << "" << true << "" << QStringList{"P1", "P2"};
        // With the default start date, S2 (dated 2001-01-01) drops out and only S1 of the customer
        // lists remains.
        QTest::newRow("this month only") << "1" << "" << false << "" << QStringList{"S1"};
        QTest::newRow("newest first") << "1" << "" << false << "2000-01-01" << QStringList{"S1", "S2"};
        QTest::newRow("name") << "1" << "五金" << false << "2000-01-01" << QStringList{"S1"};
        // A quote-and-comment string and a backslash-underscore pair must match nothing, not every
        // list. The name is compared as literal text, not spliced into SQL or read as LIKE
        // wildcards.
        QTest::newRow("hostile name") << "1" << "%' or 1=1 --" << true << "2000-01-01" << QStringList{};
        QTest::newRow("backslash and underscore") << "0" << "\\_" << true << "2000-01-01" << QStringList{};
    }
    void listQuery()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(bool, sub);
        QFETCH(QString, from);
        QFETCH(QStringList, expected);
        TF_xz_thbj w(kind);
        w.edit1->setText(name);
        w.edit2->sub->setChecked(sub);
        if (!from.isEmpty())
            w.frame->date1->setText(from);
        // bbchaxClick returns true only when the query found rows. The edit, delete, lines,
        // refresh and print commands are enabled exactly in that case, and an empty result shows
        // 没有相关数据！.
        QCOMPARE(w.bbchaxClick(), !expected.isEmpty());
        QCOMPARE(codes(w.CDS_SQL, "报价表号"), expected);
        for (const char *c : {"bbxiugai", "bbshanchu", "bbMx", "bbshuaxin", "bbPrint"})
            QCOMPARE(w.frame->isCommandEnabled(c), !expected.isEmpty());
        if (expected.isEmpty())
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
    }

    // --- Numbers and the header dialog -----------------------------------------------------

    void numberProposal_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("expected");
        // The 日期产生 rule embeds today's date as yyMMdd, so the expected number is built from the
        // current day, not a fixed string.
        const QString yymmdd = DateEdit::today().toString("yyMMdd");
        // Two lists of today at branch A (one is a partner list, one a customer list), one at AB.
        QTest::newRow("自动加一") << "自动加一" << "BJ0042";
        // The branch code A sits between prefix and date. The sequence is the count of A's lists
        // dated today (P1 and S1) plus one, so 003, padded to three digits although the width is
        // 4. P2 at AB is not counted.
        QTest::newRow("日期产生 counts the branch's lists of the day") << "日期产生" << "BJA" + yymmdd + "003";
        // Under 手工输入 nothing is proposed, so the number field starts empty.
        QTest::newRow("手工输入") << "手工输入" << "";
    }
    void numberProposal()
    {
        QFETCH(QString, rule);
        QFETCH(QString, expected);
        setRule(rule, "BJ", 4, 41);
        TF_xz_thbj w("0");
        // Constructing the dialog with the list window as parent already fills number, date,
        // creator and branch name. No save and no counter move is involved.
        TF_xz_srbj h(&w);
        QCOMPARE(h.Edit1->text(), expected);
        QCOMPARE(h.Date1->text(), today());
        QCOMPARE(h.Edit5->text(), FrmQdck->User_Name);
        QCOMPARE(h.Edit6->text(), FrmQdck->Filiale1);
    }

    void addHeader()
    {
        setRule("自动加一", "BJ", 4, 41);
        TF_xz_thbj w("1");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        header([&] { w.frame->run("bbAdd"); }, [&](TF_xz_srbj &h) {
            EXPECT_EQ(h.EA, QString("1"));
            EXPECT_EQ(h.edita, QString("新增"));
            EXPECT_EQ(h.labelOf(h.edit4)->text(), QString("客户名称"));
            // An empty number is refused before anything is written.
            h.Edit1->clear();
            EXPECT(!h.bbSaveClick());
            EXPECT(lastShown("报价表号不能为空", "提示信息"));
            h.Edit1->setText("BJ0042");
            h.Edit3->setText("新报价");
            h.edit4->setText("手填客户");
            // The first save writes the header but leaves the dialog open, as the following lines
            // check.
            EXPECT(h.bbSaveClick());
            EXPECT(lastShown("保存成功！", "物流管理系统"));
            // The dialog stays open; the same number again is a duplicate.
            EXPECT(h.result() != int(QDialog::Accepted));
            EXPECT(!h.bbSaveClick());
            EXPECT(lastShown("报价表号重复,请重新输入报价表号", "提示信息"));
        });
        // The stored row takes its 类别 售价 from the window's kind "1" and its branch code from the
        // logged-in user.
        const auto r = db().query("select 类别, 客户编码, 客户名称, 单位编码, 单位名称, 建表人 from 报价表 where 报价表号='BJ0042'").rows;
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QString("售价"));
        // A name typed into edit4 leaves the customer code empty. Only a pick, as in
        // customerPickIntoBoth, fills danwbm with a code.
        QCOMPARE(r[0][1].toString(), QString());   // typed, not picked
        QCOMPARE(r[0][2].toString(), QString("手填客户"));
        QCOMPARE(r[0][3].toString(), QString("A"));
        QCOMPARE(r[0][4].toString(), FrmQdck->Filiale1);
        // The proposal BJ0042 was used, so the counter moved from 41 to 42.
        QCOMPARE(counter(), 42);
        // The list was read again.
        QVERIFY(codes(w.CDS_SQL, "报价表号").contains("BJ0042"));
        // Adding a header writes no log row. Only the window's open row is there.
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|客户报价"});
    }

    // A second workstation stored the proposed number first: refused, no counter move.
    void duplicateFromAnotherWorkstation()
    {
        // A second DbConnection on the same shared database plays another workstation. Its insert
        // lands while the dialog already shows 000001, so the save's duplicate check must read the
        // database, not the dialog's earlier state.
        auto other = std::make_unique<DbConnection>(QStringLiteral("second_ws"));
        QString error;
        QVERIFY2(openSharedDatabase(*other, env->folder(), env->ini(), false, &error), qPrintable(error));
        TF_xz_thbj w("0");
        header([&] { w.frame->run("bbAdd"); }, [&](TF_xz_srbj &h) {
            EXPECT_EQ(h.Edit1->text(), QString("000001"));
            other->exec("insert into 报价表 (报价表号, 报价表名称, 类别) values ('000001', '二号机', '底价')");
            EXPECT(!h.bbSaveClick());
            EXPECT(lastShown("报价表号重复,请重新输入报价表号", "提示信息"));
        });
        QCOMPARE(column("select 报价表名称 from 报价表 where 报价表号='000001'"), QStringList{"二号机"});
        // The refused save leaves the counter at its seeded 0.
        QCOMPARE(counter(), 0);
    }

    // A failing insert leaves the counter where it was.
    void failedAddMovesNoCounter()
    {
        TF_xz_thbj w("0");
        // With UPDATE on 单据资料 made to fail, the counter update throws DbError out of bbSaveClick.
        // The test then expects no header row for 000001 either, so header insert and counter move
        // succeed or fail together.
        InjectFailure(db(), "单据资料", "UPDATE");
        bool threw = false;
        header([&] { w.frame->run("bbAdd"); }, [&](TF_xz_srbj &h) {
            try {
                h.bbSaveClick();
            } catch (const DbError &) {
                threw = true;
            }
        });
        // The injected failure is removed before any QVERIFY. A failing check returns early and
        // would otherwise leave 单据资料 broken.
        RemoveFailure(db(), "单据资料");
        QVERIFY(threw);
        QCOMPARE(count("select count(*) from 报价表 where 报价表号='000001'"), 0);
        QCOMPARE(counter(), 0);
        // If any message was shown, it must not be the success message.
        QVERIFY(!Msg::shown().isEmpty() ? Msg::lastText() != "保存成功！" : true);
    }

    // "修改" takes the row's own kind, keeps number, kind and branch, moves no counter.
    void changeHeader()
    {
        TF_xz_thbj w("1");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        // After setKind("0") the window is in partner mode, but the grid rows are still customer
        // lists. The dialog's EA of "1" shows that 修改 follows the row's 类别, not the window.
        w.setKind("0");   // the grid still holds customer lists
        QVERIFY(w.CDS_SQL->locate("报价表号", "S1"));
        const int row = w.CDS_SQL->recNo();
        header([&] { w.frame->run("bbxiugai"); }, [&](TF_xz_srbj &h) {
            EXPECT_EQ(h.EA, QString("1"));
            EXPECT_EQ(h.labelOf(h.edit4)->text(), QString("客户名称"));
            // The number cannot be edited during a change.
            EXPECT(!h.Edit1->isEnabled());
            EXPECT_EQ(h.danwbm->text(), QString("C001"));
            EXPECT_EQ(h.Edit6->text(), QString("网点A"));
            h.Edit3->setText("改名报价");
            EXPECT(h.bbSaveClick());
            EXPECT(lastShown("保存成功！", "物流管理系统"));
            // Unlike an add, a successful change accepts and closes the dialog.
            EXPECT_EQ(h.result(), int(QDialog::Accepted));
        });
        const auto r = db().query("select 报价表名称, 类别, 单位编码, 单位名称 from 报价表 where 报价表号='S1'").rows;
        QCOMPARE(r[0][0].toString(), QString("改名报价"));
        QCOMPARE(r[0][1].toString(), QString("售价"));
        QCOMPARE(r[0][2].toString(), QString("A"));
        QCOMPARE(r[0][3].toString(), QString("网点A"));
        QCOMPARE(counter(), 0);
        // The changed name appears in the grid at the same record number, so the row is updated in
        // place rather than the list being requeried.
        QCOMPARE(w.CDS_SQL->valueAt(row, "报价表名称").toString(), QString("改名报价"));
        QCOMPARE(logRows(), QStringList{});
    }

    // --- Delete ----------------------------------------------------------------------------

    void deleteList()
    {
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("报价表号", "P1"));
        // A scripted "no" at the confirmation deletes nothing and logs nothing. A "yes" then
        // removes P1's two lines and its header.
        Msg::scriptAnswers({false});
        QVERIFY(!w.bbshanchuClick());
        QVERIFY(lastShown("请确认是否要删除整个报价表顺达底价[P1]", "物流管理系统"));
        QCOMPARE(count("select count(*) from 报价明细 where 报价表号='P1'"), 2);
        QCOMPARE(logRows(), QStringList{});
        Msg::scriptAnswers({true});
        QVERIFY(w.bbshanchuClick());
        QCOMPARE(count("select count(*) from 报价明细 where 报价表号='P1'"), 0);
        QCOMPARE(count("select count(*) from 报价表 where 报价表号='P1'"), 0);
        // Only P1's lines go. The lines of P2 and S1 remain.
        QCOMPARE(count("select count(*) from 报价明细"), 2);
        QCOMPARE(codes(w.CDS_SQL, "报价表号"), QStringList{"P2"});
        // The log row carries the list number, the action and the window title.
        QCOMPARE(logRows(), QStringList{"P1|删除同行报价表|删除|同行报价"});
    }

    // The header's delete failing after the lines' leaves both, and no log row.
    void deleteFailingMidway_data()
    {
        // Renaming a table makes every statement on it fail. "header" breaks the header delete
        // that follows the lines' delete, and "log" breaks the log insert at the end. In both
        // cases the lines' delete must roll back.
        QTest::addColumn<QString>("broken");
        QTest::newRow("header") << "报价表";
        QTest::newRow("log") << "操作日志";
    }
    void deleteFailingMidway()
    {
        QFETCH(QString, broken);
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("报价表号", "P1"));
        db().exec(QString("ALTER TABLE %1 RENAME TO 停用表").arg(broken));
        Msg::scriptAnswers({true});
        bool threw = false;
        try {
            w.bbshanchuClick();
        } catch (const DbError &) {
            threw = true;
        }
        // The table is renamed back before any QVERIFY, so an early return cannot leave it missing
        // for the count queries and later tests.
        db().exec(QString("ALTER TABLE 停用表 RENAME TO %1").arg(broken));
        QVERIFY(threw);
        QCOMPARE(count("select count(*) from 报价明细 where 报价表号='P1'"), 2);
        QCOMPARE(count("select count(*) from 报价表 where 报价表号='P1'"), 1);
        QCOMPARE(logRows(), QStringList{});
    }

    // --- Pick lists into the name fields ---------------------------------------------------

    void partnerPickIntoBoth_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("list window") << false;
        QTest::newRow("header dialog") << true;
    }
    void partnerPickIntoBoth()
    {
        QFETCH(bool, dialog);
        TF_xz_thbj w("0");
        // pickPartner drives the partner pick dialog: it widens to sub-branches, queries, moves to
        // TH01 and runs bbSelect. The dialog's result is returned as the modal's code.
        auto pickPartner = [](QDialog *d) {
            auto *p = qobject_cast<TF_xz_thxz *>(d);
            EXPECT(p);
            p->edit5->sub->setChecked(true);
            p->bbchaxClick();
            p->CDS_SQL->locate("同行编码", "TH01");
            p->frame->run("bbSelect");
            return p->result();
        };
        if (!dialog) {
            ModalScript s(pickPartner);
            w.nameButtonClick();
            QCOMPARE(s.seen, 1);
            // The list window's name field receives the partner's short name 顺达 (同行简称), not the
            // full 同行名称, and danwbm receives the code TH01.
            QCOMPARE(w.edit1->text(), QString("顺达"));
            QCOMPARE(w.danwbm->text(), QString("TH01"));
            return;
        }
        TF_xz_srbj h(&w);
        // setUpAdd("0") puts the dialog in partner add mode, so its name button opens the partner
        // pick rather than the customer pick.
        h.setUpAdd("0");
        ModalScript s(pickPartner);
        h.nameButtonClick();
        QCOMPARE(s.seen, 1);
        QCOMPARE(h.edit4->text(), QString("顺达"));
        QCOMPARE(h.danwbm->text(), QString("TH01"));
    }

    void customerPickIntoBoth()
    {
        TF_xz_thbj w("1");
        // pick(tag) builds a script for the customer dialog. It checks that Edita names the
        // calling window, F_xz_thbj or F_xz_srbj, before selecting C001.
        auto pick = [](const QString &tag) {
            return [tag](QDialog *d) {
                auto *k = qobject_cast<TF_sc_khxx *>(d);
                EXPECT(k);
                EXPECT_EQ(k->Edita, tag);
                k->bbchaxClick();
                k->CDS_SQL->locate("客户编码", "C001");
                k->frame->run("bbSelect");
                return k->result();
            };
        };
        {
            ModalScript s(pick("F_xz_thbj"));
            w.nameButtonClick();
            QCOMPARE(s.seen, 1);
        }
        // For customers the full name 广州五金有限公司 is copied, together with the code C001.
        QCOMPARE(w.edit1->text(), QString("广州五金有限公司"));
        QCOMPARE(w.danwbm->text(), QString("C001"));
        TF_xz_srbj h(&w);
        h.setUpAdd("1");
        {
            ModalScript s(pick("F_xz_srbj"));
            h.nameButtonClick();
            QCOMPARE(s.seen, 1);
        }
        QCOMPARE(h.edit4->text(), QString("广州五金有限公司"));
        QCOMPARE(h.danwbm->text(), QString("C001"));
    }

    // --- Lines -----------------------------------------------------------------------------

    void openLines()
    {
        TF_xz_thbj w("1");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        lines(w, "S1", [](TF_xz_thbjmx &m) {
            // The line window's title is the list's name followed by its number in brackets, and
            // edita holds that number.
            EXPECT_EQ(m.windowTitle(), QString("五金报价[S1]"));
            EXPECT_EQ(m.Label4->text(), QString("客户报价明细"));
            EXPECT_EQ(m.edita, QString("S1"));
            EXPECT_EQ(m.EA, QString("1"));
            EXPECT_EQ(codes(m.CDS_SQL, "目的站"), QStringList{"佛山"});
            // The entry box stays hidden until an add or a row click. Saving is disabled while 修改
            // is enabled.
            EXPECT(m.Panel1->isHidden());
            EXPECT(m.frame->isCommandEnabled("bbxiugai"));
            EXPECT(!m.frame->isCommandEnabled("bbSave"));
            EXPECT_EQ(m.Edit2->text(), QString("陕西"));   // the user's region
            // Nothing is written by "修改" while no line is in the entry box.
            EXPECT(!m.bbxiugaiClick());
        });
        // The refused 修改 left S1's only line as seeded.
        QCOMPARE(column("select 始发站 from 报价明细 where 报价表号='S1'"), QStringList{"西安"});
    }

    // After a switch to partner prices the grid still lists customer lists:
    // their lines open as customer lines, and new ones are "售价".
    void linesTakeTheRowsKind()
    {
        TF_xz_thbj w("1");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        w.setKind("0");
        lines(w, "S1", [](TF_xz_thbjmx &m) {
            EXPECT_EQ(m.EA, QString("1"));
            EXPECT_EQ(m.Label4->text(), QString("客户报价明细"));
            m.frame->run("bbAdd");
            m.edit8->setText("东莞");
            EXPECT(m.bbSaveClick());
        });
        // The new line is stored with 类别 售价 and the header's customer code C001, not with the
        // partner kind the window was switched to.
        QCOMPARE(column("select 类别 || '|' || 客户编码 from 报价明细 where 目的站='东莞'"), QStringList{"售价|C001"});
    }

    void newLine()
    {
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        lines(w, "P1", [](TF_xz_thbjmx &m) {
            EXPECT_EQ(m.Label4->text(), QString("同行报价明细"));
            m.frame->run("bbAdd");
            EXPECT(m.Panel1->isVisibleTo(&m));
            EXPECT(m.frame->isCommandEnabled("bbSave"));
            // Edit10 shows a line's 里程 of 1200 in changeLine and starts at 0 for a new line.
            EXPECT_EQ(m.Edit10->text(), QString("0"));
            m.Edit2->clear();
            EXPECT(!m.bbSaveClick());
            EXPECT(lastShown("始发站不能为空", "提示信息"));
            // The start station is checked before the destination. " 西安 " passes once filled, and
            // the stored row holds 西安 without the spaces.
            m.Edit2->setText(" 西安 ");
            EXPECT(!m.bbSaveClick());
            EXPECT(lastShown("目的站不能为空", "提示信息"));
            m.edit8->setText("汕头");
            m.Edit3->setEditText("广东");
            m.Edit11->setValue(2.5);
            m.Edit15->setValue(4);
            // Checking Check3 is what yields 城市级别 "1" in the stored row. Edit11 gives 重量单价 2.5 and
            // Edit15 gives 到货时限 "4".
            m.Check3->setChecked(true);
            EXPECT(m.bbSaveClick());
            EXPECT(!m.Panel1->isVisibleTo(&m));
            // After the save the grid lists P1's two seeded lines plus the new one, and the entry
            // box is hidden again.
            EXPECT_EQ(m.CDS_SQL->recordCount(), 3);
        });
        // The new line takes its kind, partner code and name, list name and branch code from P1's
        // header, while 单位名称 is the logged-in user's Filiale1.
        const auto r = db().query("select 类别, 客户编码, 客户名称, 报价表名称, 单位编码, 单位名称, 始发站, 城市级别, 重量单价, "
                                  "到货时限 from 报价明细 where 目的站='汕头'").rows;
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QString("底价"));
        QCOMPARE(r[0][1].toString(), QString("TH01"));
        QCOMPARE(r[0][2].toString(), QString("顺达"));
        QCOMPARE(r[0][3].toString(), QString("顺达底价"));
        QCOMPARE(r[0][4].toString(), QString("A"));
        QCOMPARE(r[0][5].toString(), FrmQdck->Filiale1);
        QCOMPARE(r[0][6].toString(), QString("西安"));
        QCOMPARE(r[0][7].toString(), QString("1"));
        QCOMPARE(r[0][8].toDouble(), 2.5);
        QCOMPARE(r[0][9].toString(), QString("4"));
        QCOMPARE(logRows(), QStringList{});
    }

    // After a query a line of another list becomes the target: the lines
    // added and changed there carry that list's header, not what "明细" passed.
    void linesOfAnotherList()
    {
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        lines(w, "P1", [](TF_xz_thbjmx &m) {
            // With sub-branches on and 深圳 as place, the query reaches P2's line at AB, although
            // the window was opened for P1.
            m.Edita4->sub->setChecked(true);
            m.Edita2->setEditText("深圳");
            EXPECT(m.bbchaxClick());
            EXPECT_EQ(codes(m.CDS_SQL, "报价表号"), QStringList{"P2"});
            EXPECT(m.Panel1->isVisibleTo(&m));
            // After the query the entry box is open on that 深圳 line, and edita has moved to P2.
            EXPECT_EQ(m.edita, QString("P2"));
            EXPECT_EQ(m.edit8->text(), QString("深圳"));
            // "保存" after a click adds a second line with the loaded values.
            EXPECT(m.bbSaveClick());
            EXPECT(m.bbchaxClick());
            // Requerying and clicking the first row loads the older 深圳 line (lowest ID), whose
            // 价格说明 is then changed.
            m.CDS_SQL->first();
            m.MainGridClick();
            m.Edit16->setText("改过");
            EXPECT(m.bbxiugaiClick());
        });
        const auto r = db().query("select 报价表号, 客户编码, 客户名称, 报价表名称, 单位编码, 价格说明 from 报价明细 "
                                  "where 目的站='深圳' ORDER BY ID").rows;
        QCOMPARE(r.size(), 2);
        for (const auto &row : r) {
            QCOMPARE(row[0].toString(), QString("P2"));
            QCOMPARE(row[2].toString(), QString("安能"));
            QCOMPARE(row[3].toString(), QString("东区底价"));
            QCOMPARE(row[4].toString(), QString("AB"));
        }
        // Ordered by ID, the changed seeded line holds 改过, and the added copy keeps the loaded 说明.
        QCOMPARE(r[0][5].toString(), QString("改过"));
        QCOMPARE(r[1][5].toString(), QString("说明"));
    }

    // "修改" keeps number, kind and branch and checks nothing.
    void changeLine()
    {
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        lines(w, "P1", [](TF_xz_thbjmx &m) {
            EXPECT(m.CDS_SQL->locate("目的站", "北京"));
            m.MainGridClick();
            EXPECT_EQ(m.Edit10->value(), 1200.0);
            // Clearing the destination is accepted because 修改 checks nothing, and the row is
            // stored with an empty 目的站.
            m.edit8->clear();
            // Edit9 set to AB does not move the line: 单位编码 stays A.
            m.Edit9->setEditText("AB");
            m.Edit12->setValue(350);
            EXPECT(m.bbxiugaiClick());
            // A change keeps the grid at P1's two lines.
            EXPECT_EQ(m.CDS_SQL->recordCount(), 2);
        });
        const auto r = db().query("select 目的站, 吨位单价, 单位编码, 类别, 报价表号, 客户名称 from 报价明细 "
                                  "where 报价表号='P1' and 省份='北京'").rows;
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QString());
        QCOMPARE(r[0][1].toDouble(), 350.0);
        QCOMPARE(r[0][2].toString(), QString("A"));
        QCOMPARE(r[0][3].toString(), QString("底价"));
        QCOMPARE(r[0][5].toString(), QString("顺达"));
        QCOMPARE(logRows(), QStringList{});
    }

    void deleteLine()
    {
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        lines(w, "P1", [](TF_xz_thbjmx &m) {
            Msg::scriptAnswers({false});
            // A "no" deletes nothing. A "yes" removes the current line and leaves one of P1's two.
            EXPECT(!m.bbshanchuClick());
            EXPECT(lastShown("请确认是否要删除", "物流管理系统"));
            Msg::scriptAnswers({true});
            EXPECT(m.bbshanchuClick());
            EXPECT_EQ(m.CDS_SQL->recordCount(), 1);
        });
        QCOMPARE(count("select count(*) from 报价明细 where 报价表号='P1'"), 1);
        // Deleting a line logs one row with the list number, the action and the line window's
        // title 顺达底价[P1].
        QCOMPARE(logRows(), QStringList{"P1|删除报价表明细|删除|顺达底价[P1]"});
    }

    // Another workstation deletes list P1 (its lines with it) or adds a line
    // to it (its header taken) and holds its transaction open while this one
    // adds a line to P1 or deletes P1: no line stays without its header.
    void lineBesideTheListDelete_data()
    {
        QTest::addColumn<bool>("addingHere");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("line added here, list deleted there: refused")
            << true << "本记录不存在或已被删除，本次操作无效！" << QStringList{};
        QTest::newRow("list deleted here, line added there: deleted with it")
            << false << "请确认是否要删除整个报价表顺达底价[P1]" << QStringList{"P1|删除同行报价表|删除|同行报价"};
    }
    void lineBesideTheListDelete()
    {
        QFETCH(bool, addingHere);
        QFETCH(QString, message);
        QFETCH(QStringList, log);
        // other starts a second workstation that first takes P1's header row and then either
        // deletes P1 with its lines or inserts a 汕尾 line into P1. It keeps its transaction open
        // until finish().
        const auto other = [addingHere](TestEnv &e) {
            return std::make_unique<OtherWorkstation>(e, [addingHere](DbConnection &c) {
                c.takeRows("报价表", "报价表号=?", {"P1"});
                if (addingHere) {
                    c.exec("delete from 报价明细 where 报价表号='P1'");
                    c.exec("delete from 报价表 where 报价表号='P1'");
                } else {
                    c.exec("insert into 报价明细 (报价表号, 目的站, 类别) values ('P1', '汕尾', '底价')");
                }
            });
        };
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        if (addingHere) {
            lines(w, "P1", [&](TF_xz_thbjmx &m) {
                m.frame->run("bbAdd");
                m.edit8->setText("汕头");
                // The other workstation starts after 汕头 is typed but before the save. The save
                // runs while P1 is held, fails with 本记录不存在或已被删除，本次操作无效！, and finish() then lets
                // the other side complete.
                auto o = other(*env);
                EXPECT(!m.bbSaveClick());
                EXPECT(o->finish());
            });
        } else {
            QVERIFY(w.CDS_SQL->locate("报价表号", "P1"));
            Msg::scriptAnswers({true});
            // Here the other side adds 汕尾 first. The delete confirmed here still ends with P1 and
            // every line under it gone, 汕尾 included.
            auto o = other(*env);
            QVERIFY(w.bbshanchuClick());
            QVERIFY(o->finish());
        }
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(count("select count(*) from 报价表 where 报价表号='P1'"), 0);
        QCOMPARE(count("select count(*) from 报价明细 where 报价表号='P1'"), 0);
        // In both cases only the lines of P2 and S1 remain.
        QCOMPARE(count("select count(*) from 报价明细"), 2);
        QCOMPARE(logRows(), log);
    }

    void lineQuery_data()
    {
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<bool>("tier");
        QTest::addColumn<QStringList>("expected");
        // The query covers lines of every list of the window's kind, not only P1. Branch A alone
        // gives 北京 and 广州, sub-branches add P2's 深圳, and the first-tier box keeps 广州 (tier "1").
        QTest::newRow("every list of the kind, own branch") << "" << "" << false << false << QStringList{"北京", "广州"};
        QTest::newRow("sub-branches") << "" << "" << true << false << QStringList{"北京", "广州", "深圳"};
        QTest::newRow("province") << "广东" << "" << true << false << QStringList{"广州", "深圳"};
        QTest::newRow("first-tier cities") << "" << "" << true << true << QStringList{"广州"};
        QTest::newRow("place") << "" << "州" << true << false << QStringList{"广州"};
        // A quote-and-delete string and a bare % must match nothing. The province is compared as
        // literal text, and the total of four lines stays untouched.
        QTest::newRow("hostile") << "广东'; delete from 报价明细; --" << "" << true << false << QStringList{};
        QTest::newRow("percent literal") << "%" << "" << true << false << QStringList{};
    }
    void lineQuery()
    {
        QFETCH(QString, province);
        QFETCH(QString, place);
        QFETCH(bool, sub);
        QFETCH(bool, tier);
        QFETCH(QStringList, expected);
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        lines(w, "P1", [&](TF_xz_thbjmx &m) {
            m.Edita3->setEditText(province);
            m.Edita2->setEditText(place);
            m.Edita4->sub->setChecked(sub);
            m.Check2->setChecked(tier);
            EXPECT_EQ(m.bbchaxClick(), !expected.isEmpty());
            QStringList got = codes(m.CDS_SQL, "目的站");
            // The order of the found lines is not asserted, so the destinations are sorted before
            // comparing.
            got.sort();
            EXPECT_EQ(got, expected);
            EXPECT_EQ(m.Panel1->isVisibleTo(&m), !expected.isEmpty());
            // As in the list window, a non-empty result shows the entry box and enables print. An
            // empty one shows 没有相关数据！.
            EXPECT_EQ(m.frame->isCommandEnabled("bbPrint"), !expected.isEmpty());
            if (expected.isEmpty())
                EXPECT(lastShown("没有相关数据！", "物流管理系统"));
        });
        QCOMPARE(count("select count(*) from 报价明细"), 4);
    }

    // The route button: a stopped route is refused and leaves the place as it was.
    void routePick()
    {
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        lines(w, "P1", [](TF_xz_thbjmx &m) {
            m.frame->run("bbAdd");
            m.edit8->setText("原地");
            auto choose = [](const QString &place) {
                return [place](QDialog *d) {
                    auto *x = qobject_cast<TF_xz_xianl *>(d);
                    EXPECT(x);
                    // The route dialog receives "F_xz_thbjmx.edit8" in Edita, naming the field a
                    // selection fills.
                    EXPECT_EQ(x->Edita, QString("F_xz_thbjmx.edit8"));
                    x->CDS_SQL->locate("到达地", place);
                    x->bbSelectClick();
                    return x->result();
                };
            };
            {
                // 北京 belongs to route X2, which is stored with 停用 '1'. Selecting it is refused and
                // the typed 原地 stays.
                ModalScript s(choose("北京"));
                m.routeButtonClick();
            }
            EXPECT(lastShown("该线路已经停用，请重新选择！", "提示信息"));
            EXPECT_EQ(m.edit8->text(), QString("原地"));
            {
                // 广州 on the active route X1 replaces the place.
                ModalScript s(choose("广州"));
                m.routeButtonClick();
            }
            EXPECT_EQ(m.edit8->text(), QString("广州"));
            grab(&m, "prices_lines_entry");
        });
    }

    void shippingModeFromSettings_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key set") << "[系统参数]\n托运方式=铁路\n" << "铁路";
        QTest::newRow("no key") << "[系统参数]\n始发站=西安\n" << "";
    }
    void shippingModeFromSettings()
    {
        QFETCH(QString, ini);
        QFETCH(QString, expected);
        // SYSTEM.ini is written into the environment folder before TF_xz_thbjmx is constructed.
        // Its constructor fills Edit1 from 托运方式 under [系统参数], and leaves Edit1 empty when that key
        // is absent.
        QFile f(QDir(env->folder()).filePath("SYSTEM.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini.toUtf8());
        f.close();
        TF_xz_thbjmx m;
        QCOMPARE(m.Edit1->currentText(), expected);
    }

    // --- Prints and exports ----------------------------------------------------------------

    void printsAndExports()
    {
        // The report templates are copied into the environment folder so that bbPrint finds them.
        copyTemplates(env->folder());
        TF_xz_thbj w("0");
        queryAll(w);
        QVERIFY(w.bbchaxClick());
        const QString pdf = QDir(env->folder()).filePath("lists.pdf");
        {
            ModalScript script([&](QDialog *d) {
                // When the modal is the report dialog, the script prints it to PDF. Every dialog
                // is closed with code 0.
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return 0;
            });
            w.frame->run("bbPrint");
            QCOMPARE(script.seen, 1);
        }
        QString text = pdfText(pdf);
        // The printed list carries the title, P1's row, both list names, P2's party 安能 and a total
        // of 2 rows.
        for (const char *s : {"报价表", "P1", "顺达底价", "东区底价", "安能", "合计：2 条"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
        // The list print reports 报表名称:报价明细 in F_report->editb, the same as the line print.
        QCOMPARE(F_report->editb, QString("报表名称:报价明细"));
        QString proposed;
        QList<QStringList> rows = exportOf(w.frame, QDir(env->folder()).filePath("lists.xlsx"), &proposed);
        // The proposed export file name is the window title plus .xlsx. Three rows are a heading
        // plus P1 and P2, and the third heading reads 客户 / 同行名称.
        QCOMPARE(proposed, QString("同行报价.xlsx"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"报价表号", "报价表名称", "客户 / 同行名称"}));
        QCOMPARE(rows[1].mid(0, 3), (QStringList{"P1", "顺达底价", "顺达"}));
        QCOMPARE(logRows(), QStringList{"|导出同行报价|导出|同行报价"});
        // The log is cleared so that the line export's log row is checked on its own.
        clearLog();

        lines(w, "P1", [&](TF_xz_thbjmx &m) {
            const QString linesPdf = QDir(env->folder()).filePath("lines.pdf");
            {
                ModalScript script([&](QDialog *d) {
                    if (d == F_report)
                        F_report->report().printToPdf(linesPdf);
                    return 0;
                });
                m.frame->run("bbPrint");
            }
            const QString t = pdfText(linesPdf);
            // The printed lines show amounts formatted as 300.00 and 80.50, next to 里程 1200 and
            // price 1.25.
            for (const char *s : {"报价明细", "广州", "北京", "1200", "1.25", "300.00", "80.50", "合计：2 条"})
                EXPECT(t.contains(QString::fromUtf8(s)));
            EXPECT_EQ(F_report->editb, QString("报表名称:报价明细"));
            QString p;
            const QList<QStringList> r = exportOf(m.frame, QDir(env->folder()).filePath("lines.xlsx"), &p);
            // Exporting the lines proposes the line window's title, 顺达底价[P1], as file name. The
            // first data row starts 西安, 北京, 北京, so P1's 北京 line comes first.
            EXPECT_EQ(p, QString("顺达底价[P1].xlsx"));
            EXPECT_EQ(r.size(), 3);
            EXPECT_EQ(r.value(0).mid(0, 3), (QStringList{"始发站", "省份", "地名"}));
            EXPECT_EQ(r.value(1).mid(0, 3), (QStringList{"西安", "北京", "北京"}));
        });
        QCOMPARE(logRows(), QStringList{"|导出同行报价明细|导出|顺达底价[P1]"});
    }
};

HENGTU_DB_TEST_MAIN(PricesTest)
#include "dbt_prices.moc"
