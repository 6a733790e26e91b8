// The account set, the log settings and the log window: saves, both pages'
// queries, the detail following the login row, "清空", prints and exports.
#include "systest.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "system/U_xt_Log.h"
#include "system/U_xt_logsz.h"
#include "system/U_xt_ztxx.h"
#include "platform/db/dataset.h"
#include "platform/db/dbini.h"
#include "platform/report/engine.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/memoedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace systest;

// Drives three screens through the command registry and checks each screen's database rows,
// messages and log rows: the account-set dialog, the log-settings dialog and the log window. Each
// test gets a fresh logged-in env from init(); cleanup() drops the log window and then the env.
class AccountLogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Reads the newest account-set row (highest ID). value(0) gives an empty string when the table
    // has no row.
    static QString account(const QString &columns)
    {
        return column("select " + columns + " from 帐套信息 where ID=(select max(ID) from 帐套信息)").value(0);
    }
    static QString headOffice(const QString &columns)
    {
        return column("select " + columns + " from 单位设置 where 单位编码='A'").value(0);
    }
    // Branches A (the user's), AB below it, B beside; login rows of three
    // users and operation-log rows of each.
    static void seedLogs()
    {
        for (const auto &b : QList<QStringList>{{"AB", "东区"}, {"B", "西安"}})
            db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)", {b[0], b[1]});
        // Clears the login log so that only the four seeded users can be listed.
        db().exec("delete from 登陆日志");
        // u4 is dated February, outside a March query. Its name holds % and _, so a LIKE search
        // must treat them as plain characters.
        const QList<QStringList> logins{{"u1", "张三", "A", "司机", "2026-03-05 08:00:00", "2026-03-05"},
                                        {"u2", "李四", "AB", "会计", "2026-03-09 08:00:00", "2026-03-09"},
                                        {"u3", "王五", "B", "司机", "2026-03-07 08:00:00", "2026-03-07"},
                                        {"u4", "赵%_六", "A", "司机", "2026-02-20 08:00:00", "2026-02-20"}};
        for (const QStringList &l : logins)
            db().exec("insert into 登陆日志 (员工号, 姓名, 单位编码, 岗位, 上次登陆时间, 上次登陆日期, 登陆次数) "
                      "values (?, ?, ?, ?, ?, ?, 3)",
                      {l[0], l[1], l[2], l[3], l[4], l[5]});
        clearLog();
        // u1 has three rows, one of them in February; u2 has one in AB and u3 one in B. The quote
        // and the -- in a remark check that values are bound and not pasted into SQL.
        const QList<QStringList> ops{{"u1", "张三", "A", "2026-03-05", "打开", "收货开单"},
                                     {"u1", "张三", "A", "2026-03-06", "新增", "运单'; --"},
                                     {"u2", "李四", "AB", "2026-03-09", "删除", "删除运单"},
                                     {"u3", "王五", "B", "2026-03-07", "新增", "新增运单"},
                                     {"u1", "张三", "A", "2026-02-01", "修改", "旧的"}};
        // n gives each row its own second (10:00:01 to 10:00:05), so the order by time is fixed.
        int n = 0;
        for (const QStringList &o : ops)
            db().exec("insert into 操作日志 (用户ID, 用户姓名, 单位编码, 操作日期, 操作时间, 操作, 备注, 窗口名称) "
                      "values (?, ?, ?, ?, ?, ?, ?, '窗口')",
                      {o[0], o[1], o[2], o[3], o[3] + QString(" 10:00:0%1").arg(++n), o[4], o[5]});
    }
    // The logged-in user's rows other than opening and closing windows (the
    // seeded users' rows have verbs of their own).
    static QStringList adminLog()
    {
        // Joins number, remark, verb and window with '|' for the current user only, in insertion
        // order.
        return column("select 单据号码 || '|' || 备注 || '|' || 操作 || '|' || 窗口名称 from 操作日志 "
                      "where 用户ID=? and 操作 not in ('打开', '退出') ORDER BY ID",
                      {FrmQdck->User_Id});
    }
    // Returns the global window that runTarget fills; cleanup() deletes it.
    static TF_xt_Log *openLog()
    {
        Commands::runTarget("TF_xt_Log", QString());
        return F_xt_Log;
    }
    // With detail set, fills the detail page's widgets (edit6, edit8, edit5, date3, date4);
    // otherwise it fills the login page's (Edit4, Edit1, Edit2, date1, date2).
    static void setPage(TF_xt_Log *w, bool detail, const QString &branch, bool sub, const QString &field,
                        const QString &value, const QString &from, const QString &to)
    {
        BranchScope *scope = detail ? w->edit6 : w->Edit4;
        scope->code->setCurrentIndex(scope->code->findData(branch));
        scope->sub->setChecked(sub);
        QVERIFY((detail ? w->edit8 : w->Edit1)->choose(field));
        (detail ? w->edit5 : w->Edit2)->setText(value);
        (detail ? w->date3 : w->date1)->setText(from);
        (detail ? w->date4 : w->date2)->setText(to);
    }
    // Values of one field over every loaded row, in dataset order.
    static QStringList listed(DataSet *ds, const QString &field)
    {
        QStringList out;
        for (int i = 0; i < ds->recordCount(); ++i)
            out << ds->valueAt(i, field).toString();
        return out;
    }

private slots:
    // Registers the system windows once, so that runTarget can find them.
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    void cleanup()
    {
        // The window is deleted before the env is reset, so that it does not outlive the database
        // it reads.
        delete F_xt_Log.data();
        env.reset();
    }

    // --- Account set ----------------------------------------------------------------------

    void accountSetSave_data()
    {
        QTest::addColumn<bool>("headOfficeRow");
        QTest::addColumn<bool>("macOn");
        QTest::newRow("head office, switch on") << true << true;
        QTest::newRow("head office, switch off") << true << false;
        QTest::newRow("no head-office row") << false << false;
    }
    void accountSetSave()
    {
        QFETCH(bool, headOfficeRow);
        // The seed stores the opposite of macOn, so the dialog must turn RButton1 to reach the
        // wanted value. RButton1 checked stands for MAC 'Y'.
        QFETCH(bool, macOn);
        // An older row stays untouched; the newest is read and written.
        db().exec("insert into 帐套信息 (公司全称, 公司简称, 单位编码, MAC, 日志最大条数, 日志删除天数, 成立时间, 所在地区) "
                  "values ('恒途物流有限公司', '恒途', 'A', ?, '500', '3', '2020-01-02', ' 陕西 ')",
                  {macOn ? "N" : "Y"});
        const QString older = column("select 公司全称 || 日志最大条数 from 帐套信息 where ID=(select min(ID) from 帐套信息)")
                                  .value(0);
        // Fills head-office fields with marker values. After the save, 数字码 keeps '07' while 上级单位,
        // 提货方式 and 修改时间 come back empty.
        db().exec("update 单位设置 set 数字码='07', 上级单位='X', 提货方式='Y', 修改时间='Z' where 单位编码='A'");
        // Without a head-office row, the account set is still saved and logged, but no message is
        // shown.
        if (!headOfficeRow)
            db().exec("delete from 单位设置 where 单位编码='A'");
        // The dialog must load the newest row, with 所在地区 trimmed from ' 陕西 ' to '陕西'. It is then
        // edited and saved, and its own result is returned as the modal's.
        ModalScript s([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_xt_ztxx *>(d);
            EXPECT(dlg);
            EXPECT_EQ(dlg->Edit1->text(), QString("恒途物流有限公司"));
            EXPECT_EQ(dlg->Edit3->text(), QString("恒途"));
            EXPECT_EQ(dlg->Edit4->currentText(), QString("A"));
            EXPECT_EQ(dlg->Edit14->text(), QString("陕西"));
            EXPECT_EQ(dlg->date1->text(), QString("2020-01-02"));
            EXPECT_EQ(dlg->RButton1->isChecked(), !macOn);
            EXPECT(!dlg->Edit1->isEnabled() && !dlg->Edit4->isEnabled());
            // Padded input checks trimming: the address is stored as '西安路1号' and the remark as
            // '备'注', with the quote kept.
            dlg->Edit2->setText(" 西安路1号 ");
            dlg->Edit6->setText("029-1");
            dlg->Edit9->setText("老王");
            dlg->edit13->setPlainText(" 备'注 ");
            dlg->RButton1->setChecked(macOn);
            grab(dlg, "account_set");
            dlg->bbSave->click();
            return dlg->result();
        });
        Commands::runTarget("TF_xt_ztxx", QString());
        QCOMPARE(s.seen, 1);
        // 打印名称 takes the full company name. 日志最大条数 and 日志删除天数 stay 500 and 3, because this dialog
        // does not edit them.
        QCOMPARE(account("MAC || '|' || 日志最大条数 || '|' || 日志删除天数 || '|' || 公司地址 || '|' || 打印名称 || '|' || "
                         "公司负责人 || '|' || 备注 || '|' || 成立时间"),
                 QString("%1|500|3|西安路1号|恒途物流有限公司|老王|备'注|2020-01-02").arg(macOn ? "Y" : "N"));
        // The older row read before the save must be byte for byte the same afterwards.
        QCOMPARE(column("select 公司全称 || 日志最大条数 from 帐套信息 where ID=(select min(ID) from 帐套信息)").value(0),
                 older);
        QCOMPARE(logRows(), QStringList{"|修改帐套信息|修改|帐套信息"});
        if (!headOfficeRow) {
            QVERIFY(Msg::shown().isEmpty());
            return;
        }
        QVERIFY(lastShown("帐套信息修改成功！", "提示信息"));
        // The branch name is the short name, the company name the full one, as the set-up tool writes them.
        QCOMPARE(headOffice("数字码 || '|' || 上级单位 || '|' || 提货方式 || '|' || 修改时间 || '|' || 单位级别 || '|' || "
                            "系统使用 || '|' || 外网标识 || '|' || 单位名称 || '|' || 公司名称 || '|' || 打印名称 || '|' || "
                            "单位地址 || '|' || 所属省份"),
                 QString("07||||总公司|1|否|恒途|恒途物流有限公司|恒途物流有限公司|西安路1号|陕西"));
    }

    // The whitelist switch turned at another workstation while the dialog is
    // open stands when the dialog saves with its box as it was read; a box
    // turned here is written.
    void accountSetKeepsTheSwitchTurnedElsewhere_data()
    {
        QTest::addColumn<QString>("read");      // MAC as the dialog opens
        QTest::addColumn<QString>("elsewhere"); // set at the other workstation meanwhile, or nothing
        QTest::addColumn<int>("box");           // -1: left as read; 0/1: set here
        QTest::addColumn<QString>("stored");
        QTest::newRow("on elsewhere, box left") << "N" << "Y" << -1 << "Y";
        QTest::newRow("off elsewhere, box left") << "Y" << "N" << -1 << "N";
        QTest::newRow("on here") << "N" << "" << 1 << "Y";
        QTest::newRow("off here") << "Y" << "" << 0 << "N";
        QTest::newRow("off here after on elsewhere") << "Y" << "N" << 0 << "N";
        // The box is set to the value it was read with, so it counts as left alone: the other
        // workstation's N stands.
        QTest::newRow("box set as read, off elsewhere") << "Y" << "N" << 1 << "N";
    }
    void accountSetKeepsTheSwitchTurnedElsewhere()
    {
        QFETCH(QString, read);
        QFETCH(QString, elsewhere);
        QFETCH(int, box);
        QFETCH(QString, stored);
        db().exec("insert into 帐套信息 (公司全称, 公司简称, 单位编码, MAC) values ('恒途物流有限公司', '恒途', 'A', ?)", {read});
        // A second connection on the same folder and ini stands in for another workstation.
        DbConnection other("other_ws");
        QString error;
        QVERIFY2(openSharedDatabase(other, env->folder(), env->ini(), false, &error), qPrintable(error));
        ModalScript s([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_xt_ztxx *>(d);
            EXPECT_EQ(dlg->RButton1->isChecked(), read == "Y");
            // The other workstation's change lands after the dialog has read MAC and before it
            // saves.
            if (!elsewhere.isEmpty())
                other.exec("update 帐套信息 set MAC=? where ID=(select max(ID) from 帐套信息)", {elsewhere});
            if (box >= 0)
                dlg->RButton1->setChecked(box == 1);
            dlg->Edit2->setText("西安路1号");
            dlg->bbSave->click();
            return dlg->result();
        });
        Commands::runTarget("TF_xt_ztxx", QString());
        QCOMPARE(s.seen, 1);
        QCOMPARE(account("MAC || '|' || 公司地址"), stored + "|西安路1号");
        QCOMPARE(logRows(), QStringList{"|修改帐套信息|修改|帐套信息"});
    }

    // Leaving the dialog drops the edited address, and nothing is logged.
    void accountSetExitWritesNothing()
    {
        const QString before = account("公司地址 || MAC");
        ModalScript s([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_xt_ztxx *>(d);
            dlg->Edit2->setText("别处");
            dlg->bbExit->click();
            return dlg->result();
        });
        Commands::runTarget("TF_xt_ztxx", QString());
        QCOMPARE(account("公司地址 || MAC"), before);
        QVERIFY(logRows().isEmpty());
    }

    // --- Log settings ----------------------------------------------------------------------

    void logSettings_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("stored");
        QTest::newRow("清除久于") << false << 500 << 3 << "500|3";
        // With "all" chosen, the days are stored as 0 whatever was entered: 9 becomes 0.
        QTest::newRow("清除所有日志记录") << true << 200 << 9 << "200|0";
    }
    void logSettings()
    {
        QFETCH(bool, all);
        QFETCH(int, rows);
        QFETCH(int, days);
        QFETCH(QString, stored);
        // bbAll is a command of the log window's frame, so the window is opened first.
        TF_xt_Log *w = openLog();
        QVERIFY(w);
        // Empties the log, so that only this save's row is counted.
        clearLog();
        ModalScript s([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_xt_logsz *>(d);
            EXPECT(dlg);
            // The fresh env's settings as the dialog opens: 1000 rows, 7 days and RButton3.
            EXPECT_EQ(dlg->edit1->value(), 1000);
            EXPECT_EQ(dlg->edit2->value(), 7);
            EXPECT(dlg->RButton3->isChecked());
            dlg->edit1->setValue(rows);
            dlg->edit2->setValue(days);
            (all ? dlg->RButton1 : dlg->RButton3)->setChecked(true);
            // The save is called directly. Its bool is checked, and the script closes the modal as
            // accepted itself.
            EXPECT(dlg->Button1Click());
            return int(QDialog::Accepted);
        });
        QVERIFY(w->frame->run("bbAll"));
        QCOMPARE(s.seen, 1);
        QCOMPARE(account("日志最大条数 || '|' || 日志删除天数"), stored);
        QCOMPARE(logRows(), QStringList{"|修改日志设置|修改|程序日志设置"});
        // The account-set save keeps what was set here.
        ModalScript again([&](QDialog *d) {
            // The account-set dialog is saved unchanged, and the log values set above must survive
            // it.
            auto *dlg = qobject_cast<TF_xt_ztxx *>(d);
            dlg->bbSave->click();
            return dlg->result();
        });
        Commands::runTarget("TF_xt_ztxx", QString());
        QCOMPARE(account("日志最大条数 || '|' || 日志删除天数"), stored);
    }

    // Without an account set nothing is saved; the refusal comes once the
    // transaction is over.
    void settingsWithoutAnAccountSet()
    {
        TF_xt_Log *w = openLog();
        QVERIFY(w);
        clearLog();
        db().exec("delete from 帐套信息");
        ModalScript s([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_xt_logsz *>(d);
            EXPECT(dlg);
            // Button1Click reports false when no account set exists.
            EXPECT(!dlg->Button1Click());
            return int(QDialog::Rejected);
        });
        w->frame->run("bbAll");
        QCOMPARE(s.seen, 1);
        QCOMPARE(Msg::lastText(), QString("帐套信息不存在，无法保存日志设置！"));
        QVERIFY(!Msg::shown().last().whileLocked);
        // The refused save writes no log row.
        QCOMPARE(logRows(), QStringList{});
    }

    void settingsNeedTheRight()
    {
        TF_xt_Log *w = openLog();
        revokeRight("修改权限");
        // seen staying 0 shows that the missing right stops the dialog before it opens.
        ModalScript s([](QDialog *) { return 0; });
        w->frame->run("bbAll");
        QCOMPARE(s.seen, 0);
        QCOMPARE(Msg::lastText(), QString("当前用户没有此项操作权限！"));
    }

    // --- Log window -----------------------------------------------------------------------

    void loginPageQuery_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("users");
        // Only u1 is listed. u4 is dated February and u2 is in AB, which is left out without
        // sub-branches.
        QTest::newRow("own branch") << "A" << false << "姓名" << "" << "2026-03-01" << QStringList{"u1"};
        // AB's u2 comes first because its 上次登陆时间, 03-09, is newer than u1's 03-05.
        QTest::newRow("with sub-branches, newest first") << "A" << true << "姓名" << "" << "2026-03-01"
                                                         << QStringList{"u2", "u1"};
        QTest::newRow("earlier dates") << "A" << true << "姓名" << "" << "2026-02-01"
                                       << QStringList{"u2", "u1", "u4"};
        // A partial value matches: '会' finds u2's post 会计.
        QTest::newRow("by post") << "A" << true << "岗位" << "会" << "2026-02-01" << QStringList{"u2"};
        QTest::newRow("by number") << "A" << true << "员工号" << "u1" << "2026-02-01" << QStringList{"u1"};
        // "%_" matches only u4's name, so both characters are taken literally.
        QTest::newRow("percent and underscore literal") << "A" << true << "姓名" << "%_" << "2026-02-01"
                                                        << QStringList{"u4"};
        // The text matches nobody, and the table still holds its four rows (checked below).
        QTest::newRow("hostile text") << "A" << true << "姓名" << "'; delete from 登陆日志 --" << "2026-02-01"
                                      << QStringList{};
    }
    void loginPageQuery()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, from);
        QFETCH(QStringList, users);
        seedLogs();
        TF_xt_Log *w = openLog();
        QVERIFY(w);
        QCOMPARE(w->pages->tabText(0), QString("登陆日志"));
        QCOMPARE(w->pages->tabText(1), QString("详细日志"));
        // Opening: nothing listed, refresh, print and clear disabled.
        for (const char *c : {"bbSelect", "bbshuaxin", "bbPrint"})
            QVERIFY(!w->frame->isCommandEnabled(c));
        QCOMPARE(w->Edit4->branchCode(), QString("A"));
        QCOMPARE(w->Edit4->code->count(), 2); // A and AB, not B
        // The from-date opens on the first day of the current month.
        QCOMPARE(w->date1->date(), QDate(DateEdit::today().year(), DateEdit::today().month(), 1));
        setPage(w, false, branch, sub, field, value, from, "2026-03-31");
        w->Button1->click();
        QCOMPARE(listed(w->CDS_SQL, "员工号"), users);
        QCOMPARE(count("select count(*) from 登陆日志"), 4);
        // Refresh, print and export are enabled only when the query listed rows.
        for (const char *c : {"bbshuaxin", "bbPrint", "bbSaveAs"})
            QCOMPARE(w->frame->isCommandEnabled(c), !users.isEmpty());
        if (users.isEmpty()) {
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
            return;
        }
        QCOMPARE(w->MainGrid->footerText("员工号"), QString("条数: %1").arg(users.size()));
        // The detail shows the current login row's operation log.
        const QStringList detail = listed(w->CDS_SQL1, "用户ID");
        for (const QString &u : detail)
            QCOMPARE(u, users.first());
        QCOMPARE(detail.size(), count("select count(*) from 操作日志 where 用户ID=?", {users.first()}));
        // Clearing is enabled once the detail shows a single user's log.
        QVERIFY(w->frame->isCommandEnabled("bbSelect"));
    }

    void detailPageQuery_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("remarks");
        // u1's two March rows in branch A, with 03-06 before 03-05.
        QTest::newRow("own branch, newest first") << "A" << false << "用户姓名" << "" << "2026-03-01"
                                                  << QStringList{"运单'; --", "收货开单"};
        QTest::newRow("with sub-branches") << "A" << true << "用户姓名" << "" << "2026-03-01"
                                           << QStringList{"删除运单", "运单'; --", "收货开单"};
        // Only u1's 新增 row is found; u3's 新增 row is in B, outside A and its sub-branches.
        QTest::newRow("by verb") << "A" << true << "操作" << "新增" << "2026-01-01" << QStringList{"运单'; --"};
        QTest::newRow("quote in the remark") << "A" << true << "备注" << "'; --" << "2026-01-01"
                                             << QStringList{"运单'; --"};
        QTest::newRow("earlier dates") << "A" << false << "用户ID" << "u1" << "2026-01-01"
                                       << QStringList{"运单'; --", "收货开单", "旧的"};
        // u1's rows are all in A, so searching AB alone by u1's name finds nothing.
        QTest::newRow("none") << "AB" << false << "用户姓名" << "张三" << "2026-01-01" << QStringList{};
    }
    void detailPageQuery()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, from);
        QFETCH(QStringList, remarks);
        seedLogs();
        TF_xt_Log *w = openLog();
        // A login query first enables clearing, so the check below shows that the detail query
        // turns it off.
        setPage(w, false, "A", true, "姓名", "", "2026-01-01", "2026-03-31");
        w->Button1->click();
        QVERIFY(w->frame->isCommandEnabled("bbSelect"));
        // Drops the login query's messages, so lastShown sees only the detail query's message.
        Msg::clearShown();
        setPage(w, true, branch, sub, field, value, from, "2026-03-31");
        w->Button2->click();
        QCOMPARE(listed(w->CDS_SQL1, "备注"), remarks);
        // A query of its own is no user's log: nothing to clear.
        QVERIFY(!w->frame->isCommandEnabled("bbSelect"));
        if (remarks.isEmpty())
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        else
            QCOMPARE(w->MainGrid1->footerText("用户ID"), QString("条数: %1").arg(remarks.size()));
        QCOMPARE(w->frame->isCommandEnabled("bbPrint"), !remarks.isEmpty());
    }

    // Click, keyboard and a new query all move the detail with the login row.
    void detailFollowsTheLoginRow()
    {
        seedLogs();
        TF_xt_Log *w = openLog();
        w->resize(1000, 600);
        w->show();
        setPage(w, false, "A", true, "姓名", "", "2026-01-01", "2026-03-31");
        w->Button1->click();
        // u2 (03-09), u1 (03-05), then u4 (02-20).
        QCOMPARE(listed(w->CDS_SQL, "员工号"), (QStringList{"u2", "u1", "u4"}));
        QCOMPARE(listed(w->CDS_SQL1, "用户ID"), QStringList{"u2"});
        QTreeView *view = w->MainGrid->view();
        view->setFocus();
        // Down moves to u1, whose three rows fill the detail. The next Down reaches u4, who has no
        // operation rows.
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(w->CDS_SQL->trimmed("员工号"), QString("u1"));
        QCOMPARE(listed(w->CDS_SQL1, "备注"), (QStringList{"运单'; --", "收货开单", "旧的"}));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(w->CDS_SQL1->recordCount(), 0);
        const QRect r = view->visualRect(view->model()->index(0, 0));
        // A click on row 0 brings the detail back to u2.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(listed(w->CDS_SQL1, "用户ID"), QStringList{"u2"});
        grab(w, "log_login_page");
        w->pages->setCurrentIndex(1);
        grab(w, "log_detail_page");
        w->pages->setCurrentIndex(0);
        // Without sub-branches only u1 is listed, and the detail follows the new current row.
        setPage(w, false, "A", false, "姓名", "", "2026-01-01", "2026-03-31");
        w->Button1->click();
        QCOMPARE(listed(w->CDS_SQL1, "用户ID"), (QStringList{"u1", "u1", "u1"}));
        // Refresh keeps following.
        db().exec("delete from 操作日志 where 备注='旧的'");
        w->frame->run("bbshuaxin");
        QCOMPARE(w->CDS_SQL1->recordCount(), 2);
    }

    // A user with more rows than a block: the detail reads its first block
    // newest first, its footer counts every row, and the column filter, the
    // print and the export read the rest.
    void detailReadsInBlocks()
    {
        seedLogs();
        // 1,200 more u1 rows, all at 2026-03-04 09:00:00, bring u1 to 1,203 rows.
        db().exec("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < 1200) "
                  "INSERT INTO 操作日志 (用户ID, 用户姓名, 单位编码, 操作日期, 操作时间, 操作, 备注) "
                  "SELECT 'u1', '张三', 'A', '2026-03-04', '2026-03-04 09:00:00', '新增', 'n' || g FROM s");
        TF_xt_Log *w = openLog();
        w->resize(1000, 600);
        w->show();
        setPage(w, false, "A", false, "姓名", "", "2026-03-01", "2026-03-31");
        w->Button1->click();
        QCOMPARE(w->CDS_SQL->trimmed("员工号"), QString("u1"));
        QVERIFY(w->CDS_SQL1->isBlockOpen());
        // Fewer than 1,203 rows are loaded, while the footer counts all 1,203.
        QVERIFY2(w->CDS_SQL1->recordCount() < 1203, qPrintable(QString::number(w->CDS_SQL1->recordCount())));
        QCOMPARE(w->MainGrid1->footerText("用户ID"), QString("条数: 1203"));
        // Newest first; rows of one time newest ID first.
        QCOMPARE(listed(w->CDS_SQL1, "备注").mid(0, 3), (QStringList{"运单'; --", "收货开单", "n1200"}));

        const QString file = QDir(env->folder()).filePath("blocks.xlsx");
        {
            ModalScript script([&](QDialog *d) {
                auto *fd = qobject_cast<QFileDialog *>(d);
                if (!fd)
                    return int(QDialog::Rejected);
                fd->selectFile(file);
                return int(QDialog::Accepted);
            });
            // Entry 1 of the export menu is the detail page's export.
            w->frame->command("bbSaveAs")->menu()->actions().at(1)->trigger();
        }
        const QList<QStringList> rows = sheetRows(file);
        // A header plus 1,203 rows. The last row is the oldest one, beyond the first block.
        QCOMPARE(rows.size(), 1204);
        QVERIFY(rows.last().contains("旧的"));

        // "刷新" reads the detail afresh, a block at first; the column
        // filter reads the rest.
        w->frame->run("bbshuaxin");
        QVERIFY(w->CDS_SQL1->recordCount() < 1203);
        w->frame->run("dxBarLargeButton4");
        w->MainGrid1->setColumnFilter("操作", "修改");
        // Filtering on 操作 = 修改 loads all 1,203 rows, and one row, the February 修改 row, passes.
        QCOMPARE(w->CDS_SQL1->recordCount(), 1203);
        QCOMPARE(w->MainGrid1->rowCount(), 1);
    }

    void clearOneUser_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void clearOneUser()
    {
        QFETCH(bool, yes);
        seedLogs();
        TF_xt_Log *w = openLog();
        setPage(w, false, "A", false, "姓名", "", "2026-03-01", "2026-03-31");
        w->Button1->click();
        QCOMPARE(w->CDS_SQL->trimmed("员工号"), QString("u1"));
        Msg::clearShown();
        // The scripted answer to the confirmation is Yes or No.
        Msg::scriptAnswers({yes});
        w->frame->run("bbSelect");
        QCOMPARE(Msg::shown().first().text, QString("注意：是否确定清空员工u1 <张三> 的所有操作日志吗？"));
        QCOMPARE(Msg::shown().first().title, QString("提示"));
        QCOMPARE(Msg::shown().first().icon, Msg::Icon::None);
        if (!yes) {
            // On No, all five seeded rows stay, the detail still shows u1's three rows, and
            // nothing is logged.
            QCOMPARE(count("select count(*) from 操作日志 where 用户ID like 'u%'"), 5);
            QCOMPARE(w->CDS_SQL1->recordCount(), 3);
            QVERIFY(adminLog().isEmpty());
            return;
        }
        // Yes removes u1's three rows only.
        QCOMPARE(column("select 用户ID from 操作日志 where 用户ID like 'u%' ORDER BY 用户ID"),
                 (QStringList{"u2", "u3"}));
        // One row is logged, with u1 in 单据号码.
        QCOMPARE(adminLog(), QStringList{"u1|删除员工操作日志|删除|日志管理"});
        QVERIFY(!w->CDS_SQL1->isOpen() || w->CDS_SQL1->recordCount() == 0);
    }

    void clearNeedsTheRight()
    {
        seedLogs();
        TF_xt_Log *w = openLog();
        setPage(w, false, "A", false, "姓名", "", "2026-03-01", "2026-03-31");
        w->Button1->click();
        // The right is taken after the query, so clearing is reached and refused there.
        revokeRight("修改权限");
        Msg::clearShown();
        w->frame->run("bbSelect");
        QCOMPARE(Msg::lastText(), QString("当前用户没有此项操作权限！"));
        QCOMPARE(count("select count(*) from 操作日志 where 用户ID like 'u%'"), 5);
    }

    void printsAndExports()
    {
        seedLogs();
        // The report templates are copied from the source tree into the program folder, because
        // printing reads them from there.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_xt_Log *w = openLog();
        setPage(w, false, "A", true, "姓名", "", "2026-03-01", "2026-03-31");
        w->Button1->click();
        // entry picks the print menu item. When the report window comes up as a modal, its report
        // is printed to a PDF, whose text is returned.
        auto printed = [&](int entry, const QString &name) {
            const QString pdf = QDir(env->folder()).filePath(name + ".pdf");
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return 0;
            });
            w->frame->command("bbPrint")->menu()->actions().at(entry)->trigger();
            EXPECT_EQ(script.seen, 1);
            return pdfText(pdf);
        };
        const QString logins = printed(0, "logins");
        // The login print has u2 and u1 and a total of 2 rows.
        for (const char *s : {"登陆日志", "u2", "李四", "u1", "张三", "2026-03-09 08:00:00", "合计：2 条"})
            QVERIFY2(logins.contains(QString::fromUtf8(s)), qPrintable(logins));
        QCOMPARE(F_report->editb, QString("报表名称:登陆日志"));
        // The detail print is the current row's log: u2's single 删除运单 row.
        const QString ops = printed(1, "ops");
        for (const char *s : {"操作日志", "删除运单", "合计：1 条"})
            QVERIFY2(ops.contains(QString::fromUtf8(s)), qPrintable(ops));
        QCOMPARE(F_report->editb, QString("报表名称:操作日志"));

        // Records the file name that the dialog proposes, then saves to the test's own path and
        // reads the sheet back.
        auto exported = [&](int entry, const QString &name, QString *proposed) {
            const QString file = QDir(env->folder()).filePath(name);
            ModalScript script([&](QDialog *d) {
                auto *fd = qobject_cast<QFileDialog *>(d);
                if (!fd)
                    return int(QDialog::Rejected);
                *proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
                fd->selectFile(file);
                return int(QDialog::Accepted);
            });
            w->frame->command("bbSaveAs")->menu()->actions().at(entry)->trigger();
            return sheetRows(file);
        };
        // Empties the log, so that only the two export rows are compared.
        clearLog();
        QString proposed;
        QList<QStringList> rows = exported(0, "a.xlsx", &proposed);
        QCOMPARE(proposed, QString("登陆日志.xlsx"));
        // A header plus u2 and u1.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].mid(0, 2), (QStringList{"员工号", "姓名"}));
        QCOMPARE(rows[1].mid(0, 2), (QStringList{"u2", "李四"}));
        rows = exported(1, "b.xlsx", &proposed);
        QCOMPARE(proposed, QString("详细日志.xlsx"));
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[1].contains("删除运单"));
        QCOMPARE(logRows(), (QStringList{"|导出登陆日志|导出|日志管理", "|导出详细日志|导出|日志管理"}));
        // A cancelled save writes and logs nothing.
        clearLog();
        {
            // A rejected file dialog must write no file and log no row.
            ModalScript cancel([](QDialog *) { return int(QDialog::Rejected); });
            w->frame->command("bbSaveAs")->menu()->actions().at(0)->trigger();
        }
        QVERIFY(logRows().isEmpty());
    }
};

// Runs the class under a QApplication through runDbTest, which skips the test on PostgreSQL when
// no server is configured.
HENGTU_DB_TEST_MAIN(AccountLogTest)
#include "dbt_accountlog.moc"
