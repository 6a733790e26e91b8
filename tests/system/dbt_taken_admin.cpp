// A code another workstation saves at the same instant: the administration
// windows refuse it as their own check does, nothing written; the login's
// records of account and workstation count both logins.
#include "systest.h"
#include "support/otherworkstation.h"
#include "shell/U_Login.h"
#include "shell/commands.h"
#include "system/U_xt_dwsz.h"
#include "system/U_xt_dwsznew.h"
#include "system/U_xt_dwxz.h"
#include "system/U_xt_mac.h"
#include "system/U_xt_xzyhgl.h"
#include "system/U_xt_yhgl.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using namespace systest;

// Each data row drives one save or login while a second connection, held in other, writes the same
// code or login record first; the checks then read back what is stored and which messages, focus
// and operation-log rows the window left behind.
class TakenAdminTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Set by meanwhile or loginMeanwhile and left alive until takenMeanwhile calls finish; cleanup
    // resets it before env, so its connection ends before the environment is torn down.
    std::unique_ptr<OtherWorkstation> other;

    // The other workstation writes its row and holds its transaction open.
    void meanwhile(const QString &sql, const QVariantList &params)
    {
        // The lambda runs the given insert on the other workstation's own connection. The window's
        // save then runs against a row that already exists but is not yet committed.
        other = std::make_unique<OtherWorkstation>(
            *env, [sql, params](DbConnection &c) { c.exec(sql, params); }, 600);
    }
    void loginMeanwhile(const QString &user, const QString &mac)
    {
        other = std::make_unique<OtherWorkstation>(
            *env,
            [user, mac](DbConnection &c) {
                // Records a login for user from the given workstation address through RecordLogin,
                // as a real login would. The later LogInAs then meets a record that already counts
                // one login.
                RecordLogin(c, {user, "A", user, "恒途物流", "恒途物流", "调度", ServerClock::timestamp(),
                                ServerClock::today(), "10.0.0.9", "PC9", mac});
            },
            600);
    }

    // Drives the save; what had the focus and whether the save went through.
    struct Outcome {
        bool saved = false;
        QString focus;
    };
    // Empty when nothing inside w has the focus, so a row expecting a focus fails rather than
    // crashing.
    static QString focusOf(QWidget *w) { return w->focusWidget() ? w->focusWidget()->objectName() : QString(); }

    // The list window is opened and its bbDanju command run. ModalScript answers each dialog that
    // opens: first the TF_xt_dwxz picker, where code A is chosen and confirmed, then the
    // TF_xt_dwsznew editor. out is filled only inside the editor branch, so it stays unsaved if
    // that editor never appears.
    Outcome saveBranch()
    {
        Outcome out;
        Commands::runTarget("TF_xt_dwsz", QString());
        ModalScript s([&](QDialog *d) {
            if (auto *p = qobject_cast<TF_xt_dwxz *>(d)) {
                EXPECT(p->selectCode("A"));
                p->SeSkinButton3Click();
                return p->result();
            }
            auto *e = qobject_cast<TF_xt_dwsznew *>(d);
            e->findChild<QAction *>("Edit4_button")->trigger();
            e->Edit1->setText("AB");
            e->Edit3->setText("华东");
            e->Edit8->setText("东区");
            // Started only after the fields are typed, so code AB is free while typing and taken
            // only when the save runs.
            meanwhile("insert into 单位设置 (单位编码, 单位名称, 上级单位) values (?, ?, ?)", {"AB", "东站", "恒途物流"});
            // For this row the save must return false. The stored rows must then hold only the
            // other workstation's AB|东站.
            out.saved = e->SeSkinButton3Click();
            out.focus = focusOf(e);
            return e->result();
        });
        F_xt_dwsz->frame->run("bbDanju");
        return out;
    }
    Outcome saveUser()
    {
        Outcome out;
        Commands::runTarget("TF_xt_yhgl", QString());
        ModalScript s([&](QDialog *d) {
            auto *e = qobject_cast<TF_xt_xzyhgl *>(d);
            e->Edit1->setText("3001");
            e->Edit2->setText("赵六");
            e->edit3->setText("pw");
            e->edit4->setText("pw");
            e->edit5->setText("A");
            e->edit7->setText("调度员");
            // The other workstation takes user number 3001 under a different name and role. The
            // expected row 3001|钱七 therefore shows the window wrote nothing.
            meanwhile("insert into Tab_User (User_Id, User_Name, Password, 单位编码, 角色) values (?, ?, ?, ?, ?)",
                      {"3001", "钱七", "x", "A", "会计"});
            out.saved = e->button1Click();
            out.focus = focusOf(e);
            return e->result();
        });
        F_xt_yhgl->frame->run("bbAdd");
        return out;
    }
    // Seeds address 01 for 甲. With change set, 甲's row is found and put into edit mode and its
    // address is cleared; otherwise a new row for 李四 is started. Both paths then type the
    // lower-case, dash-free "aabbccddee02" while the other workstation stores AA-BB-CC-DD-EE-02 in
    // upper case with dashes. The expected duplicate message shows the two forms are compared as
    // the same address.
    Outcome saveWorkstation(bool change)
    {
        Outcome out;
        db().exec("insert into MAC (MAC地址, 使用人员, 登陆次数) values (?, ?, 3)", {"AA-BB-CC-DD-EE-01", "甲"});
        Commands::runTarget("TF_xt_mac", QString());
        TF_xt_mac *w = F_xt_mac;
        if (change) {
            w->bbchaxClick();
            EXPECT(w->CDS_SQL->locate("使用人员", "甲"));
            w->bbxiugaiClick();
            w->Edit7->clear();
        } else {
            w->dxBarLargeButton1Click();
            w->Edit8->setText("李四");
        }
        QTest::keyClicks(w->Edit7, "aabbccddee02");
        meanwhile("insert into MAC (MAC地址, 使用人员, 登陆次数) values (?, ?, 0)", {"AA-BB-CC-DD-EE-02", "乙"});
        out.saved = w->bbsaveClick();
        out.focus = focusOf(w);
        return out;
    }
    // The login's records as before anyone logged in; the other login is
    // another account on this workstation, or this account on another one.
    Outcome login(bool sameWorkstation)
    {
        // Both login tables and the operation log are emptied first, so each count is made up of
        // exactly these two logins.
        db().exec("delete from 登陆日志");
        db().exec("delete from MAC库");
        clearLog();
        if (sameWorkstation)
            loginMeanwhile("1001", ReadFirstAdapter().address);
        else
            loginMeanwhile("admin", "AA-00-00-00-00-09");
        // Focus stays empty because no window is involved; saved is whether the login went
        // through.
        return {LogInAs("admin", TestEnv::adminPassword()), QString()};
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    void cleanup()
    {
        // Deleting a null pointer does nothing, so the windows a row never opened need no check.
        other.reset();
        delete F_xt_dwsz.data();
        delete F_xt_yhgl.data();
        delete F_xt_mac.data();
        env.reset();
    }

    void takenMeanwhile_data()
    {
        QTest::addColumn<QString>("save");
        // Columns: save picks the helper, rowsSql reads back the table, rows is its expected
        // content, and log is the expected operation-log rows.
        QTest::addColumn<QString>("message"); // empty: the save goes through
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("rowsSql");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("单位设置: new branch")
            << "branch" << "本单位编码已经存在，请输入新的单位编码！" << "Edit1"
            << "select 单位编码 || '|' || 单位名称 from 单位设置 where 单位编码='AB'" << QStringList{"AB|东站"}
            << QStringList{};
        QTest::newRow("Tab_User: new user")
            << "user" << "本用户工号已经存在，请输入新的用户工号！" << "Edit1"
            << "select User_Id || '|' || User_Name from Tab_User where User_Id='3001'" << QStringList{"3001|钱七"}
            << QStringList{};
        QTest::newRow("MAC: new address")
            << "mac new" << "本MAC地址已经存在，请输入新的MAC地址！" << "Edit7"
            << "select MAC地址 || '|' || 使用人员 from MAC ORDER BY ID"
            << QStringList{"AA-BB-CC-DD-EE-01|甲", "AA-BB-CC-DD-EE-02|乙"} << QStringList{};
        QTest::newRow("MAC: address changed")
            << "mac change" << "本MAC地址已经存在，请输入新的MAC地址！" << "Edit7"
            << "select MAC地址 || '|' || 使用人员 from MAC ORDER BY ID"
            << QStringList{"AA-BB-CC-DD-EE-01|甲", "AA-BB-CC-DD-EE-02|乙"} << QStringList{};
        // Expects one MAC库 row with 登陆次数 2 under admin, the account that logged in last; the other
        // login was made by 1001 from this machine's first adapter address.
        QTest::newRow("MAC库: this workstation started twice")
            << "login here" << "" << ""
            << "select 员工号 || '|' || 登陆次数 from MAC库" << QStringList{"admin|2"}
            << QStringList{"|登陆系统|登陆|登陆〖恒途软件〗"};
        QTest::newRow("登陆日志: this account on another workstation")
            << "login elsewhere" << "" << ""
            << "select 员工号 || '|' || 登陆次数 from 登陆日志" << QStringList{"admin|2"}
            << QStringList{"|登陆系统|登陆|登陆〖恒途软件〗"};
    }
    void takenMeanwhile()
    {
        QFETCH(QString, save);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, rowsSql);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, log);
        Outcome out;
        // What the application's event handler does with what a save lets through.
        try {
            if (save == "branch")
                out = saveBranch();
            else if (save == "user")
                out = saveUser();
            else if (save.startsWith("mac"))
                out = saveWorkstation(save == "mac change");
            else
                out = login(save == "login here");
        } catch (const DbError &e) {
            Msg::failure(e, nullptr);
        }
        // Every path must have started the other workstation, and finish must report its row
        // committed.
        QVERIFY(other);
        QVERIFY(other->finish());
        QCOMPARE(wrongBoxShown(), QString());
        for (const Msg::Shown &s : Msg::shown())
            QVERIFY2(s.kind == Msg::Kind::Information, qPrintable(s.text));
        if (message.isEmpty()) {
            QVERIFY(out.saved);
            QVERIFY(Msg::shown().isEmpty());
        } else {
            QVERIFY(!out.saved);
            // Only the last message is compared, so earlier information boxes from opening the
            // window do not matter.
            QCOMPARE(Msg::lastText(), message);
            QCOMPARE(out.focus, focus);
        }
        QCOMPARE(column(rowsSql), rows);
        QCOMPARE(logRows(), log);
    }
};

HENGTU_DB_TEST_MAIN(TakenAdminTest)
#include "dbt_taken_admin.moc"
