// The login dialog against a real database: refusals, what a login writes,
// the whitelist, the purge, and hostile input.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Login.h"
#include "shell/U_Qdck.h"
#include "shell/U_zt_gsxx.h"
#include "shell/status.h"
#include "platform/os/md5.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QLineEdit>
#include <QtTest>

// Each test function gets a fresh TestEnv from init and loses it in cleanup, so rows written by
// one test never reach the next. The helpers below read and write through db(), which returns
// DM->ADOAccess.
class LoginTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    DbConnection &db() { return DM->ADOAccess; }
    // Returns the first value of the query as an int. It serves both count(*) queries and reads of
    // a single counter column such as 登陆次数.
    int count(const QString &sql, const QVariantList &p = {}) { return db().scalar(sql, p).toInt(); }
    bool attempt(const QString &user, const QString &password)
    {
        // Clearing the message record first means Msg::shown() afterwards holds only what this
        // attempt produced. Without it, a second attempt in the same test would also see the
        // refusals of the first.
        Msg::clearShown();
        return LogInAs(user, password);
    }

private slots:
    void init()
    {
        // Any failure to build the environment stops the test at once, with the environment's own
        // error text, before a step runs against a half-built database.
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
    }
    // Resetting the pointer destroys the environment after every test function, so the next init
    // starts from scratch.
    void cleanup() { env.reset(); }

    // Each row gives one input pair, the single message text the login must show and that
    // message's title. The first three rows stop at the emptiness checks, which carry the title
    // 物流管理系统. The rest reach the user lookup and get 提示信息. A user name of blanks counts as empty,
    // yet " admin" is refused, so the name is not trimmed before lookup. A trailing blank on the
    // password makes it wrong.
    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // The real administrator password is used wherever a row varies only the user name or the
        // spacing, so that the refusal can come from that one change alone.
        const QString pw = QString::fromUtf8(TestEnv::adminPassword());
        QTest::newRow("empty user") << "  " << pw << "用户名不能为空！" << "物流管理系统";
        QTest::newRow("empty password") << "admin" << "" << "密码不能为空！" << "物流管理系统";
        QTest::newRow("blank password") << "admin" << "   " << "密码不能为空！" << "物流管理系统";
        QTest::newRow("wrong password") << "admin" << "nope" << "用户名和密码不正确，请重新输入！" << "提示信息";
        QTest::newRow("trailing blank counts") << "admin" << pw + " " << "用户名和密码不正确，请重新输入！" << "提示信息";
        QTest::newRow("user looked up as typed") << " admin" << pw << "用户名和密码不正确，请重新输入！" << "提示信息";
        // The three injection rows expect the same plain refusal as a wrong password. In
        // refusals(), the check that Tab_User still has one row shows the delete statement never
        // ran.
        QTest::newRow("quote injection") << "x' or 1=1 --" << "x' or '1'='1" << "用户名和密码不正确，请重新输入！" << "提示信息";
        QTest::newRow("comment injection") << "admin'--" << "anything" << "用户名和密码不正确，请重新输入！" << "提示信息";
        QTest::newRow("statement injection") << "a'; delete from Tab_User; --" << "p" << "用户名和密码不正确，请重新输入！" << "提示信息";
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, text);
        QFETCH(QString, title);
        // For every row exactly one message is shown. Its text and title must both match, so a
        // second message or a swapped title fails the row.
        QVERIFY(!attempt(user, password));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().text, text);
        QCOMPARE(Msg::shown().first().title, title);
        // A refusal writes nothing and leaves the user table alone.
        QCOMPARE(count("select count(*) from 登陆日志"), 0);
        QCOMPARE(count("select count(*) from 操作日志"), 0);
        // The seeded user table holds a single row, admin, and every refusal must leave it at that
        // count.
        QCOMPARE(count("select count(*) from Tab_User"), 1);
        // A refusal must leave no user id in the login context that FrmQdck holds.
        QCOMPARE(FrmQdck->User_Id, QString());
    }

    void disabledAccount()
    {
        // The flag is written with surrounding blanks, so the disabled check must still recognise
        // " 1 " as disabled. Nothing may be written to 登陆日志.
        db().exec("update Tab_User set 停用标识=? where User_Id=?", {" 1 ", "admin"});
        QVERIFY(!attempt("admin", TestEnv::adminPassword()));
        QCOMPARE(Msg::lastText(), QString("注意：该帐号已被停用，请与系统管理员联系！"));
        QCOMPARE(count("select count(*) from 登陆日志"), 0);
    }

    void chinesePassword()
    {
        // The stored hash is MD5Hex of a password with a blank inside it. The attempt without the
        // blank must fail and the exact one succeed, so the inner blank is hashed, not dropped,
        // and non-ASCII text hashes the same way on both sides.
        db().exec("insert into Tab_User (User_Id, User_Name, Password, 单位编码, 单位名称, 角色, 停用标识) "
                  "values (?, ?, ?, ?, ?, ?, ?)",
                  {"张三", "张三", MD5Hex("密码 一"), "A", "恒途物流", "系统管理员", "0"});
        QVERIFY(!attempt("张三", "密码一"));
        QVERIFY(attempt("张三", "密码 一"));
        QCOMPARE(FrmQdck->User_Name, QString("张三"));
    }

    void successFillsContextAndTables()
    {
        // Each setting is moved away from its seeded value before the login, so the comparisons
        // below can only pass if the login actually read them. The footer keeps its newline,
        // decimal places 1 comes back as the string "1", branch A gets a province and digit code,
        // and the user's 岗位 is what fills Dept.
        db().exec("update 报表页脚 set 报表页脚=?", {"第一行\n第二行"});
        db().exec("update 系统设置 set 小数点=?", {1});
        db().exec("update 单位设置 set 所属省份=?, 数字码=? where 单位编码=?", {"广东", "07", "A"});
        db().exec("update Tab_User set 岗位=? where User_Id=?", {"调度", "admin"});
        QVERIFY(attempt("admin", TestEnv::adminPassword()));
        QVERIFY(Msg::shown().isEmpty());
        TFrmQdck *q = FrmQdck;
        QCOMPARE(q->User_Id, QString("admin"));
        QCOMPARE(q->User_Name, QString("系统管理员"));
        QCOMPARE(q->Role, QString("系统管理员"));
        QCOMPARE(q->Dept, QString("调度"));
        QCOMPARE(q->Filiale1ID, QString("A"));
        QCOMPARE(q->Filiale2ID, QString("A"));
        QCOMPARE(q->Filiale2, QString("恒途物流"));
        QCOMPARE(q->diqu, QString("广东"));
        QCOMPARE(q->shuzm, QString("07"));
        QCOMPARE(q->DaYin, QString("第一行\n第二行"));
        QCOMPARE(q->XiaoShu, QString("1"));
        QCOMPARE(q->gongsmc, QString("恒途物流有限公司"));
        QCOMPARE(q->gongsjc, QString("恒途物流"));
        // MAC and ComputerName must equal what the platform helpers report on this machine when
        // the test runs.
        QCOMPARE(q->MAC, ReadFirstAdapter().address);
        QCOMPARE(q->ComputerName, GetLocalComputerName());
        // The mail timer must be running after a successful login. mailPoll checks the intervals
        // it uses.
        QVERIFY(q->Timer2.isActive());

        // The first login writes one 登陆日志 row with count 1 and the server's current date as the
        // last login date.
        RowSet log = db().query("select 员工号, 单位编码, 姓名, 岗位, 登陆次数, 上次登陆日期 from 登陆日志");
        QCOMPARE(log.rows.size(), 1);
        QCOMPARE(log.rows[0][0].toString(), QString("admin"));
        QCOMPARE(log.rows[0][2].toString(), QString("系统管理员"));
        QCOMPARE(log.rows[0][4].toInt(), 1);
        QCOMPARE(log.rows[0][5].toString(), ServerClock::today());
        // MAC库 gets one row for this machine's first adapter address, with its own login counter
        // at 1.
        RowSet mac = db().query("select MAC, 员工号, 登陆次数 from MAC库");
        QCOMPARE(mac.rows.size(), 1);
        QCOMPARE(mac.rows[0][0].toString(), ReadFirstAdapter().address);
        QCOMPARE(mac.rows[0][2].toInt(), 1);
        // The login writes one 操作日志 row, with remark 登陆系统, operation 登陆, the login dialog's title
        // as window name, and the user id and branch code.
        RowSet op = db().query("select 单据号码, 备注, 操作, 窗口名称, 用户ID, 单位编码, 操作日期 from 操作日志");
        QCOMPARE(op.rows.size(), 1);
        QCOMPARE(op.rows[0][1].toString(), QString("登陆系统"));
        QCOMPARE(op.rows[0][2].toString(), QString("登陆"));
        QCOMPARE(op.rows[0][3].toString(), QString("登陆〖恒途软件〗"));
        QCOMPARE(op.rows[0][4].toString(), QString("admin"));
        QCOMPARE(op.rows[0][5].toString(), QString("A"));
        // Only the even status panels are checked: 0 and 2 carry the names set up for the company
        // and branch, 4 the user name and 6 today's server date.
        QCOMPARE(StatusPanels::text(0), QString("恒途物流"));
        QCOMPARE(StatusPanels::text(2), QString("恒途物流"));
        QCOMPARE(StatusPanels::text(4), QString("系统管理员"));
        QCOMPARE(StatusPanels::text(6), ServerClock::today());
        // The server's clock is kept as an offset; with the server on this machine it is small.
        QVERIFY(qAbs(ServerClock::offsetMs()) < 5000);

        // A second login updates the same rows.
        QVERIFY(attempt("admin", TestEnv::adminPassword()));
        // A second login updates the existing rows in place. Both counters go from 1 to 2 while
        // 操作日志 gains a second row, so neither counter table may grow to two rows per user or
        // machine.
        QCOMPARE(count("select 登陆次数 from 登陆日志 where 员工号=?", {"admin"}), 2);
        QCOMPARE(count("select 登陆次数 from MAC库"), 2);
        QCOMPARE(count("select count(*) from 操作日志"), 2);
    }

    // The login record carries the print name of the user's branch; a row
    // written by an earlier login keeps what it holds.
    void loginRecordsTheBranchPrintName_data()
    {
        // Rows cover a fresh set-up, a padded print name (stored and shown trimmed), a user moved
        // to branch Z that has no 单位设置 row, and an earlier login row whose 打印名称 Label2 must
        // survive while the context still takes branch A's name.
        QTest::addColumn<QString>("branch");    // the user's branch code
        QTest::addColumn<QString>("printName"); // 单位设置.打印名称 of A; empty: as the set-up tool left it
        QTest::addColumn<QString>("earlier");   // 打印名称 of an earlier login row; empty: none
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("fresh installation") << "A" << "" << "" << "" << "";
        QTest::newRow("branch with a print name") << "A" << " 恒途物流有限公司 " << "" << "恒途物流有限公司"
                                                  << "恒途物流有限公司";
        QTest::newRow("branch without a row") << "Z" << "恒途物流有限公司" << "" << "" << "";
        QTest::newRow("earlier row kept") << "A" << "恒途物流有限公司" << "Label2" << "恒途物流有限公司" << "Label2";
    }
    void loginRecordsTheBranchPrintName()
    {
        QFETCH(QString, branch);
        QFETCH(QString, printName);
        QFETCH(QString, earlier);
        QFETCH(QString, context);
        QFETCH(QString, recorded);
        // An empty printName leaves 单位设置 exactly as the environment created it.
        if (!printName.isEmpty())
            db().exec("update 单位设置 set 打印名称=? where 单位编码=?", {printName, "A"});
        // For row Z this points the user at a branch code that has no 单位设置 row, so nothing can be
        // found for the print name.
        db().exec("update Tab_User set 单位编码=? where User_Id=?", {branch, "admin"});
        if (!earlier.isEmpty())
            db().exec("insert into 登陆日志 (员工号, 单位编码, 姓名, 单位名称, 打印名称, 登陆次数) "
                      "values (?, ?, ?, ?, ?, 1)",
                      {"admin", "A", "系统管理员", "恒途物流", earlier});
        // The earlier row, where one exists, has count 1 and the old print name. The login must
        // add 1 to its count rather than insert a second row, which the single-row check below
        // enforces.
        QVERIFY(attempt("admin", TestEnv::adminPassword()));
        QCOMPARE(FrmQdck->Sub_Name, context);
        RowSet log = db().query("select 打印名称, 登陆次数 from 登陆日志 where 员工号=?", {"admin"});
        QCOMPARE(log.rows.size(), 1);
        QCOMPARE(log.rows[0][0].toString(), recorded);
        // Expected count: 1 for a row the login created, 2 for the earlier row it updated.
        QCOMPARE(log.rows[0][1].toInt(), earlier.isEmpty() ? 1 : 2);
    }

    void missingSettingRowsLeaveFieldsEmpty()
    {
        // All three single-row setting tables are emptied. The login must still succeed and leave
        // the footer, decimal places and company short name empty rather than fail.
        db().exec("delete from 报表页脚");
        db().exec("delete from 系统设置");
        db().exec("delete from 帐套信息");
        QVERIFY(attempt("admin", TestEnv::adminPassword()));
        QCOMPARE(FrmQdck->DaYin, QString());
        QCOMPARE(FrmQdck->XiaoShu, QString());
        QCOMPARE(FrmQdck->gongsjc, QString());
    }

    void whitelist()
    {
        // The address is read before the whitelist is turned on. It is empty on a machine with no
        // adapter that has a hardware address.
        const QString address = ReadFirstAdapter().address;
        // With MAC set to Y and an empty MAC table the login is refused with a message titled
        // 物流管理系统. The refusal happens before anything is logged, so neither 登陆日志 nor MAC库 gets a
        // row.
        db().exec("update 帐套信息 set MAC=?", {"Y"});
        QVERIFY(!attempt("admin", TestEnv::adminPassword()));
        QCOMPARE(Msg::lastText(), QString("注意：当前计算机没有使用该系统的权利，请与系统管理员联系！"));
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        QCOMPARE(count("select count(*) from 登陆日志"), 0);
        QCOMPARE(count("select count(*) from MAC库"), 0);
        // The skip comes after the refusal checks, so the refusal is tested on every machine and
        // only the listed-address part needs an adapter.
        if (address.isEmpty())
            QSKIP("this machine has no network adapter with a hardware address");
        // The listed address starts at count 4. A passing login must raise it to 5 and fill in the
        // machine name and last login time on that same row.
        db().exec("insert into MAC (MAC地址, 登陆次数) values (?, ?)", {address, 4});
        QVERIFY(attempt("admin", TestEnv::adminPassword()));
        RowSet row = db().query("select 登陆次数, 机器名称, 上次登陆时间 from MAC");
        QCOMPARE(row.rows[0][0].toInt(), 5);
        QCOMPARE(row.rows[0][1].toString(), GetLocalComputerName());
        QVERIFY(!row.rows[0][2].toString().isEmpty());
        // Switched off again: the whitelist is not consulted, MAC库 still kept.
        db().exec("delete from MAC");
        db().exec("update 帐套信息 set MAC=?", {"N"});
        QVERIFY(attempt("admin", TestEnv::adminPassword()));
        QCOMPARE(count("select 登陆次数 from MAC库"), 2);
    }

    void purge_data()
    {
        // Limits are written into 帐套信息 as strings. The rows added below are all dated; only
        // admin's rows marked "x" count toward remaining, so the row the login itself writes is
        // left out.
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("oldRows");
        QTest::addColumn<int>("recentRows");
        QTest::addColumn<int>("remaining"); // of this user's rows, before the login's own row
        // Row one: 8 old + 4 recent = 12 rows against a limit of 10, so the 8 rows dated 30 or
        // more days back go and 4 stay. Row two: 12 rows against 12 removes nothing. Row three,
        // zero days: 3 + 4 = 7 rows against 5, and every row dated today or earlier goes, leaving
        // 0.
        QTest::newRow("over the limit: old rows go") << 10 << 30 << 8 << 4 << 4;
        QTest::newRow("at the limit: nothing goes") << 12 << 30 << 8 << 4 << 12;
        QTest::newRow("zero days: all up to today") << 5 << 0 << 3 << 4 << 0;
    }
    void purge()
    {
        QFETCH(int, maxRows);
        QFETCH(int, days);
        QFETCH(int, oldRows);
        QFETCH(int, recentRows);
        QFETCH(int, remaining);
        db().exec("update 帐套信息 set 日志最大条数=?, 日志删除天数=?", {QString::number(maxRows), QString::number(days)});
        const QDate today = QDate::currentDate();
        auto add = [&](const QString &user, const QDate &d) {
            db().exec("insert into 操作日志 (用户ID, 操作日期, 备注) values (?, ?, ?)",
                      {user, d.toString("yyyy-MM-dd"), "x"});
        };
        // Old rows sit at or beyond the cutoff: with 30 days and 8 rows they are 30 to 37 days
        // old; with 0 days they are today, yesterday and the day before.
        for (int i = 0; i < oldRows; ++i)
            add("admin", today.addDays(-days - i));
        for (int i = 0; i < recentRows; ++i)
            add("admin", days == 0 ? today : today.addDays(-days + 1 + (i % qMax(1, days - 1))));
        // Twenty rows of another user, 400 days old, must all survive every row, so the purge may
        // touch only the logging-in user's rows.
        for (int i = 0; i < 20; ++i)
            add("other", today.addDays(-400));
        QVERIFY(attempt("admin", TestEnv::adminPassword()));
        QCOMPARE(count("select count(*) from 操作日志 where 用户ID=? and 备注=?", {"admin", "x"}), remaining);
        QCOMPARE(count("select count(*) from 操作日志 where 用户ID=?", {"other"}), 20);
    }

    void mailPurgeEdge()
    {
        const QDate today = QDate::currentDate();
        // Mail dated 92, 91, 90 and 0 days back belongs to a user other than admin. After the
        // login only 90 and 0 remain, so mail older than 90 days is removed whatever its owner,
        // and mail exactly 90 days old is kept. Titles sort as strings, so "0" comes before "90".
        for (int back : {92, 91, 90, 0})
            db().exec("insert into 站内邮件 (消息标题, 发送日期, 所有者ID) values (?, ?, ?)",
                      {QString::number(back), today.addDays(-back).toString("yyyy-MM-dd"), "someone"});
        QVERIFY(attempt("admin", TestEnv::adminPassword()));
        RowSet left = db().query("select 消息标题 from 站内邮件 order by 消息标题");
        QCOMPARE(left.rows.size(), 2);
        QCOMPARE(left.rows[0][0].toString(), QString("0"));
        QCOMPARE(left.rows[1][0].toString(), QString("90"));
    }

    void mailPoll()
    {
        QStringList notices;
        // The notice hook is replaced by a collector, so the test sees the notice text instead of
        // a popup.
        FrmQdck->mailNotice = [&](const QString &t) { notices << t; };
        // With nobody logged in, the poll counts nothing.
        QCOMPARE(FrmQdck->pollMail(), 0); // nobody logged in yet
        QVERIFY(attempt("admin", TestEnv::adminPassword()));
        // Three unread and one read inbox mail, plus one unread mail in 发件箱, all owned by admin.
        // The poll must count 3, so read mail and other folders are excluded.
        for (const char *state : {"0", "0", "0", "1"})
            db().exec("insert into 站内邮件 (文件夹, 所有者ID, 查看状态) values (?, ?, ?)", {"收件箱", "admin", state});
        db().exec("insert into 站内邮件 (文件夹, 所有者ID, 查看状态) values (?, ?, ?)", {"发件箱", "admin", "0"});
        // The timer ticks every 1000 ms until a notice is given. After the notice the interval is
        // 1000000 ms, so a user is not told again every second.
        QCOMPARE(FrmQdck->Timer2.interval(), 1000);
        QCOMPARE(FrmQdck->pollMail(), 3);
        QCOMPARE(notices, QStringList{"你有 3 封新邮件，单击此处查看！"});
        QCOMPARE(FrmQdck->Timer2.interval(), 1000000);
    }

    void firstRunDialog()
    {
        // With 单位设置 empty, CompanySetupNeeded reports that the company dialog is required.
        db().exec("delete from 单位设置");
        QVERIFY(CompanySetupNeeded());
        TF_zt_gsxx dlg;
        // A name of blanks only is refused with 公司全名不能为空 and writes no row. The padded name saved
        // next must be stored trimmed.
        dlg.Edit1->setText("   ");
        QVERIFY(!dlg.save());
        QCOMPARE(Msg::lastText(), QString("公司全名不能为空"));
        QCOMPARE(count("select count(*) from 单位设置"), 0);
        dlg.Edit1->setText("  测试物流有限公司 ");
        QVERIFY(dlg.save());
        QCOMPARE(Msg::lastText(), QString("保存成功"));
        // The one saved row gets code A, level 总公司, today's date as yyyy-MM-dd for 成立时间, and an
        // empty 单位名称.
        RowSet r = db().query("select 单位编码, 单位级别, 公司名称, 成立时间, 单位名称 from 单位设置");
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0][0].toString(), QString("A"));
        QCOMPARE(r.rows[0][1].toString(), QString("总公司"));
        QCOMPARE(r.rows[0][2].toString(), QString("测试物流有限公司"));
        QCOMPARE(r.rows[0][3].toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(r.rows[0][4].toString(), QString(""));
        QVERIFY(!CompanySetupNeeded());
    }

    void firstRunOfferedByTheLogin()
    {
        db().exec("delete from 单位设置");
        QStringList opened;
        // The runner stands in for every modal exec: it records each dialog's title and rejects
        // it. The expected order shows the company dialog first, then the login. Rejecting both
        // makes Run return false.
        Modal::setRunner([&](QDialog *d) {
            opened << d->windowTitle();
            return int(QDialog::Rejected);
        });
        QVERIFY(!TFrmLogin::Run(nullptr, "0"));
        // The runner is cleared before the comparison, so a failing compare cannot leave it
        // installed for later tests.
        Modal::setRunner({});
        QCOMPARE(opened, (QStringList{"帐套初始设置-公司信息", "登陆〖恒途软件〗"}));
    }

    void enterOnTheFocusedButton_data()
    {
        QTest::addColumn<bool>("cancel");
        // The row name is the caption of the button that receives Return; cancel says whether
        // focus moves on to 取消 first.
        QTest::newRow("登陆(&D)") << false;
        QTest::newRow("取消(&N)") << true;
    }
    void enterOnTheFocusedButton()
    {
        // Down from the password puts the focus on 登陆; Tab goes on to 取消.
        QFETCH(bool, cancel);
        // The dialog must really be shown and active, because key navigation only moves focus
        // inside the active window. The wait fails the test if the platform never activates it.
        TFrmLogin login;
        login.edtAliasName->setText("admin");
        login.edtPassword->setText(TestEnv::adminPassword());
        login.show();
        QApplication::setActiveWindow(&login);
        QVERIFY(QTest::qWaitForWindowActive(&login));
        login.edtPassword->setFocus();
        QTest::keyClick(login.edtPassword, Qt::Key_Down);
        QVERIFY(login.btnOK->hasFocus());
        if (cancel) {
            QTest::keyClick(login.btnOK, Qt::Key_Tab);
            QVERIFY(login.btnCancel->hasFocus());
        }
        // Return goes to whatever widget now has focus, so it presses the focused button and not a
        // default button. 登陆 must accept, set Edit2 to "1" and log one row; 取消 must reject, set
        // "0" and log nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!login.isVisible());
        QCOMPARE(login.result(), cancel ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QCOMPARE(login.Edit2, cancel ? QString("0") : QString("1"));
        QCOMPARE(count("select count(*) from 登陆日志"), cancel ? 0 : 1);
    }

    void grabLoginDialog()
    {
        TFrmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // The picture is written to the temp directory for a person to look at.
        QImage img = login.grab().toImage();
        QVERIFY(img.save(QDir::temp().filePath("hengtu-login.png")));
        QCOMPARE(login.windowTitle(), QString("登陆〖恒途软件〗"));
        // The picture widget must carry a pixmap unless login.jpg is absent from DM's path, in
        // which case an empty picture is allowed.
        QVERIFY(!login.picture->pixmap().isNull() || !QFile::exists(DM->path("login.jpg")));
    }
};

HENGTU_DB_TEST_MAIN(LoginTest)
#include "dbt_login.moc"
