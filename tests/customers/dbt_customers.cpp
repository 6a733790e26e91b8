// Customers: the editor's checks, saves and changes, the contacts under
// their four tags, the list with its filters, contacts and delete, print
// and export.
#include "customertest.h"
#include "customers/U_dw_khsz.h"
#include "customers/U_dw_lxr.h"
#include "customers/U_dw_newkh.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/heldwrite.h"
#include "platform/os/md5.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace customertest;

namespace {
using Setup = std::function<void(TF_dw_newkh &)>;
}
// Registers the callback alias as a Qt metatype so the editor-check rows can carry a setup step in
// a QTest data column and QFETCH can read it back.
Q_DECLARE_METATYPE(Setup)

class CustomersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Every test starts from this data. C002's 0.004 balance and C005's empty balance feed the
    // "under a cent" and "NULL" delete cases. C004's 12.5 is the "12.50" on the printout. C003
    // sits in branch B, outside branch A and its sub-branches, so the printout and export leave it
    // out.
    static void seed()
    {
        addBranches();
        db().exec("insert into 通用资料 (分类, 名称) values ('客户类型', '大客户'), ('客户类型', '散客'), "
                  "('付款方式', '现付'), ('行业类型', '电子')");
        // C001 is the only customer seeded with two contacts, in the order 李经理, 王助理. Several tests
        // select the second of them by position.
        addCustomer("C001", "广州五金有限公司", "A", "020-1234", 0.0, {"李经理", "王助理"});
        addCustomer("C002", "深圳电子", "AB", "0755-5678", 0.004, {"赵六"}, {{"企业性质", "外资"}, {"项目客户", 1}});
        addCustomer("C003", "西安_100%", "B", "029-1", 0.0, {});
        addCustomer("C004", "东区百货", "ABC", "020-999", 12.5, {}, {{"合作方式", "委托人"}, {"客户类型", "散客"}});
        addCustomer("C005", "A恒途物流", "A", "", QVariant(), {});
    }
    // Ticks the sub-branch box before querying. The listQuery rows show that branch A with
    // sub-branches gives C001, C002, C004 and C005, while branch A alone gives only two of them.
    static void queryAll(TF_dw_khsz &w)
    {
        w.edit5->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
    }
    // Sets the short name explicitly instead of typing the name, so the editor's own proposal is
    // not involved. Code, name and short name are the least that editorChecks needs for a save
    // that would otherwise pass.
    static void fillNew(TF_dw_newkh &e, const QString &code, const QString &name)
    {
        e.Edit1->setText(name);
        e.shortField->setText(ShortNameOf(name));
        e.edit3->setText(code);
    }

private slots:
    // Registers the commands once for the whole run, so that frame->run and Commands::runTarget
    // can find them by name.
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterCustomerCommands();
    }
    // Gives each test a freshly seeded, logged-in environment, so counts such as "five customers"
    // and "no log rows" hold at the start of every test.
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    // Drops any modal script first, so a dialog opened during teardown or by the next test is not
    // answered by a stale lambda.
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
    }

    // --- Editor --------------------------------------------------------------------------

    void shortName_data()
    {
        // The rows exercise cutting at different lengths, trimming of surrounding spaces, and a
        // name already short enough to come back unchanged.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cut before a split character") << "A恒途物流" << "A恒途物";
        QTest::newRow("four characters") << "广州五金有限公司" << "广州五金";
        QTest::newRow("eight letters") << "ABCDEFGHIJ" << "ABCDEFGH";
        QTest::newRow("trimmed") << " 五金 " << "五金";
        QTest::newRow("short") << "五" << "五";
    }
    void shortName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Checks the pure function first, then the editor. Typing into the name field must produce
        // the same proposal, and a short name set by hand must then stay in place.
        QCOMPARE(ShortNameOf(name), expected);
        // Typing the name proposes it; a typed short name stays until the name changes.
        TF_dw_newkh e;
        typeText(e.Edit1, name);
        QCOMPARE(e.shortField->text(), expected);
        e.shortField->setText("自填");
        QCOMPARE(e.shortField->text(), QString("自填"));
    }

    // The checks in their order, each stopping the save with nothing written.
    void editorChecks_data()
    {
        // Each row spoils one thing after fillNew has made an otherwise valid customer. The
        // expected message names the first check that fails.
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message");
        // Both fields are empty, yet the name message is shown, which proves the name is checked
        // before the code.
        QTest::newRow("name before code") << Setup([](TF_dw_newkh &e) { e.Edit1->clear(); e.edit3->clear(); })
                                          << "客户名称不能为空！";
        // A code made only of spaces counts as empty.
        QTest::newRow("code") << Setup([](TF_dw_newkh &e) { e.edit3->setText("  "); }) << "客户编码不能为空！";
        QTest::newRow("credit without amount") << Setup([](TF_dw_newkh &e) {
            e.xinyong->setChecked(true);
            // 0.004 is still treated as no credit amount.
            e.xyed->setValue(0.004);
        }) << "启用信用额度后必须输入信用额度！";
        // A real amount passes the amount check. The default cooperation mode is 发货人, not 委托人 (see
        // newCustomerAndItsContacts), so this row fails on the mode instead.
        QTest::newRow("credit without 委托人") << Setup([](TF_dw_newkh &e) {
            e.xinyong->setChecked(true);
            e.xyed->setValue(100);
        }) << "合作方式必须为委托人才能启用信用额度！";
        // The padded " C001 " still matches the seeded C001, so the code is trimmed before the
        // duplicate lookup.
        QTest::newRow("existing code") << Setup([](TF_dw_newkh &e) { e.edit3->setText(" C001 "); })
                                       << "本客户编码已经存在，请重新录入客户编码！";
    }
    void editorChecks()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        TF_dw_newkh e;
        fillNew(e, "C100", "新客户");
        setup(e);
        // bbSaveClick returns false on any refused save. The count and the empty log show that a
        // refusal writes neither the customer nor a log row.
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown(message, "物流管理系统"));
        QCOMPARE(count("select count(*) from 客户"), 5);
        QCOMPARE(logRows(), QStringList{});
    }

    // Follows one editor from a blank new customer, through saving, adding a contact, and starting
    // a second customer with "添加".
    void newCustomerAndItsContacts()
    {
        TF_dw_newkh e;
        QCOMPARE(e.hezfs->currentText(), QString("发货人"));
        QCOMPARE(e.qyxz->currentText(), QString("民营"));
        QCOMPARE(e.branchField->currentText(), FrmQdck->Filiale1ID);
        // Contacts need a saved customer code, so the contact menu and grid stay off until the
        // first save.
        QVERIFY(!e.contacts->N3->isEnabled() && !e.contacts->grid->isEnabled());
        // The credit and portal settings are there, never shown.
        QVERIFY(e.xinyong->isHidden() && e.portalBox->isHidden() && e.passwordField->isHidden());
        typeText(e.Edit1, "A恒途物流有限公司");
        e.edit3->setText("C100");
        e.dianh->setText(" 020-7 ");
        e.dateField->setText("2024-05-01");
        // Choosing a branch leaves its code and takes its name.
        e.branchField->activated(e.branchField->findData("AB"));
        QCOMPARE(e.branchField->currentText(), QString("AB"));
        QVERIFY(e.bbSaveClick());
        QVERIFY(lastShown("客户档案保存成功！", "物流管理系统"));
        // Selecting the columns in a fixed order and comparing their string forms checks the
        // trimmed phone, the zero defaults, the empty password, and the recorder set from the
        // logged-in user.
        const RowSet r = db().query("select 客户简称, 电话, 合作方式, 帐户余额, 启用信用度, 信用额度, 系统许可, 客户密码, "
                                    "记录人, 操作单位, 单位名称, 合作日期, 项目客户 from 客户 where 客户编码='C100'");
        QCOMPARE(r.rows.size(), 1);
        QStringList got;
        for (const QVariant &v : r.rows[0])
            got << v.toString();
        QCOMPARE(got, (QStringList{"A恒途物", "020-7", "发货人", "0", "0", "0", "0", "", FrmQdck->User_Name, "AB", "东区",
                                   "2024-05-01", "0"}));
        QCOMPARE(logRows(), QStringList{"C100|新增客户档案|新增|客户档案"});
        // Open for contacts; saving again is off.
        QVERIFY(!e.bbSave->isEnabled() && e.bbAdd->isEnabled());
        QVERIFY(e.contacts->N3->isEnabled() && !e.contacts->N4->isEnabled() && e.contacts->grid->isEnabled());
        {
            // ModalScript takes over the dialog that N3 opens. It fills and saves the contact
            // inside the dialog, and seen counts how many dialogs reached it.
            ModalScript script([](QDialog *d) {
                auto *c = static_cast<ContactDialog *>(d);
                EXPECT_EQ(c->windowTitle(), QString("客户联系人"));
                EXPECT_EQ(c->edita, QString("F_dw_newkh"));
                EXPECT_EQ(c->edit6->text(), QString("A恒途物流有限公司"));
                EXPECT_EQ(c->Edit15->text(), FrmQdck->User_Name);
                c->Edit1->setText(" 张三 ");
                c->Edit4->setText("13900000001");
                EXPECT(c->bbSaveClick());
                return c->result();
            });
            e.contacts->N3->trigger();
            QCOMPARE(script.seen, 1);
        }
        QVERIFY(lastShown("新增联系人操作成功！", "物流管理系统"));
        QCOMPARE(names(e.CDS_SQL), QStringList{"张三"});
        QVERIFY(e.contacts->N4->isEnabled() && e.contacts->N5->isEnabled());
        // The contact's 单位编码 and 单位名称 come from the logged-in branch, not from the customer's
        // branch AB. The birthday is stored empty, and 单位 holds the full customer name.
        QCOMPARE(column("select 单位编码 || '|' || 单位名称 || '|' || 生日 || '|' || 单位 from 客户联系人 where 客户编码='C100'"),
                 QStringList{FrmQdck->Filiale1ID + "|" + FrmQdck->Filiale1 + "||A恒途物流有限公司"});
        QCOMPARE(logRows().last(), QString("C100|新增客户联系人|新增|客户联系人"));
        // "添加" starts the next customer, as a proxy.
        e.bbAdd->trigger();
        // "添加" returns the editor to new mode. The last code stays as a starting point, the mode
        // switches to 委托人, and the contact dataset is closed until the next save.
        QCOMPARE(e.EA, QString("0"));
        QCOMPARE(e.Edit1->text(), QString());
        QCOMPARE(e.edit3->text(), QString("C100"));
        QCOMPARE(e.hezfs->currentText(), QString("委托人"));
        QVERIFY(e.bbSave->isEnabled() && !e.CDS_SQL->isOpen());
        fillNew(e, "C101", "代理人");
        QVERIFY(e.bbSaveClick());
        QCOMPARE(column("select 合作方式 from 客户 where 客户编码='C101'"), QStringList{"委托人"});
        grab(&e, "customers_editor_new");
        e.reject();
        // logRows(true) also includes the window open and close rows; filtering on "窗口" keeps only
        // those two.
        QCOMPARE(logRows(true).filter("窗口"), (QStringList{"|打开窗口|打开|客户档案", "|退出窗口|退出|客户档案"}));
    }

    // A type of 1,000 characters widens neither the list nor the customer
    // file past a 1,280-pixel screen; it is offered, and chosen it is stored whole.
    void longTypeFitsTheScreen()
    {
        // Ten characters repeated a hundred times make a 1,000-character entry. tooWide returns an
        // empty string when nothing is wider than the screen.
        const QString longType = QString("跨省长期合作重点客户").repeated(100);
        db().exec("insert into 通用资料 (分类, 名称) values ('客户类型', ?)", {longType});
        TF_dw_khsz w;
        w.show();
        QCOMPARE(tooWide(&w), QString());
        TF_dw_newkh e;
        e.show();
        QCOMPARE(tooWide(&e), QString());
        fillNew(e, "C100", "新客户");
        QVERIFY(chooseFromList(e.khlx, longType));
        QVERIFY(e.bbSaveClick());
        QVERIFY(lastShown("客户档案保存成功！", "物流管理系统"));
        QCOMPARE(column("select 客户类型 from 客户 where 客户编码='C100'"), QStringList{longType});
    }

    // Two workstations: the database keeps the second from storing the code.
    void codeUniqueAcrossConnections()
    {
        // Opens a second connection to the same database, as another workstation would: on
        // PostgreSQL through the host:port and credentials in the ini, on SQLite through the same
        // database file.
        DbConnection other(QStringLiteral("second"));
        if (env->isPostgres()) {
            PgSettings s;
            s.host = env->ini().serverName.section(':', 0, 0);
            s.port = env->ini().serverName.section(':', 1, 1).toInt();
            s.user = env->ini().userName;
            s.password = env->ini().password;
            s.database = env->ini().databaseName;
            QVERIFY(other.openPostgres(s));
        } else {
            QVERIFY(other.openSqlite(db().database().databaseName(), true));
        }
        other.exec("insert into 客户 (客户编码, 客户名称) values ('C200', '一号机')");
        bool refused = false;
        try {
            // This insert must throw DbError, so the uniqueness of the code is enforced by the
            // database itself and not only by the editor's lookup.
            db().exec("insert into 客户 (客户编码, 客户名称) values ('C200', '二号机')");
        } catch (const DbError &) {
            refused = true;
        }
        QVERIFY(refused);
        other.close();
        // The editor's own duplicate check then catches the same code with its usual message, and
        // the first workstation's name stays stored.
        TF_dw_newkh e;
        fillNew(e, "C200", "二号机");
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown("本客户编码已经存在，请重新录入客户编码！", "物流管理系统"));
        QCOMPARE(column("select 客户名称 from 客户 where 客户编码='C200'"), QStringList{"一号机"});
    }

    void change_data()
    {
        // The password is typed as " pw1" with a leading space. The Yes row stores MD5Hex(" pw1"),
        // so the digest covers the untrimmed text. An empty password never raises the question and
        // keeps the old digest.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no password, no question") << "" << QList<bool>{} << true << "旧摘要";
        // Answering No cancels the whole save, not just the password change: the name stays as it
        // was and nothing is logged.
        QTest::newRow("password, No") << " pw1" << QList<bool>{false} << false << "旧摘要";
        QTest::newRow("password, Yes") << " pw1" << QList<bool>{true} << true << MD5Hex(" pw1");
    }
    void change()
    {
        QFETCH(QString, password);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, saved);
        QFETCH(QString, stored);
        // Credit is only valid under 委托人, so the mode is set here to let the loaded credit
        // settings pass the editor's checks. A balance of 8 lets the test see whether a change
        // rewrites it.
        db().exec("update 客户 set 系统许可=1, 客户密码='旧摘要', 启用信用度=1, 信用额度=500, 合作方式='委托人', 帐户余额=8 "
                  "where 客户编码='C001'");
        TF_dw_khsz w;
        queryAll(w);
        QVERIFY(w.CDS_SQL->locate("客户编码", "C001"));
        bool asked = false;
        ModalScript script([&](QDialog *d) {
            auto *e = static_cast<TF_dw_newkh *>(d);
            EXPECT_EQ(e->EA, QString("1"));
            EXPECT_EQ(e->edita, QString("F_dw_khsz"));
            EXPECT(!e->edit3->isEnabled());
            EXPECT_EQ(e->Edit1->text(), QString("广州五金有限公司"));
            EXPECT(e->portalBox->isChecked() && e->xinyong->isChecked());
            EXPECT_EQ(e->xyed->value(), 500.0);
            // The stored digest is never loaded into the field, so an empty field means "no new
            // password" rather than "clear it".
            EXPECT_EQ(e->passwordField->text(), QString());
            EXPECT_EQ(names(e->CDS_SQL), (QStringList{"李经理", "王助理"}));
            EXPECT(e->contacts->N4->isEnabled());
            e->Edit1->setText("广州五金改");
            e->passwordField->setText(password);
            Msg::clearShown();
            Msg::scriptAnswers(answers);
            e->bbSaveClick();
            for (const Msg::Shown &s : Msg::shown())
                asked = asked || (s.kind == Msg::Kind::Question && s.title == "提示"
                                  && s.text == "客户密码已经更改，是否保存本次更改密码！");
            // The script returns the dialog's own result, so the list reacts to an accepted or
            // rejected editor just as it would outside the test.
            return e->result();
        });
        w.frame->run("bbxiugai");
        QCOMPARE(asked, !password.isEmpty());
        QCOMPARE(column("select 客户名称 from 客户 where 客户编码='C001'"),
                 QStringList{saved ? "广州五金改" : "广州五金有限公司"});
        QCOMPARE(column("select 客户密码 from 客户 where 客户编码='C001'"), QStringList{stored});
        // The balance is the top-up's alone.
        QCOMPARE(column("select 帐户余额 from 客户 where 客户编码='C001'"), QStringList{"8"});
        QCOMPARE(logRows(), saved ? QStringList{"C001|修改客户档案|修改|客户档案"} : QStringList{});
        // A saved change shows at once, on the same customer.
        QCOMPARE(w.CDS_SQL->trimmed("客户名称"), saved ? QString("广州五金改") : QString("广州五金有限公司"));
    }

    void changeOfAVanishedCustomer()
    {
        TF_dw_newkh e;
        // The editor is loaded in change mode first and the row is deleted afterwards, as another
        // workstation could do meanwhile.
        QVERIFY(e.load("C003"));
        e.prepareChange("F_dw_khsz", nullptr);
        db().exec("delete from 客户 where 客户编码='C003'");
        // The save fails instead of inserting the customer again: the count stays 0 and nothing is
        // logged.
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown("本客户编码不经存在，本次操作无效！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 客户 where 客户编码='C003'"), 0);
        QCOMPARE(logRows(), QStringList{});
    }

    // An unticked portal box ends a customer's login.
    void portalUntickedClearsThePassword()
    {
        db().exec("update 客户 set 系统许可=1, 客户密码='旧摘要' where 客户编码='C002'");
        TF_dw_newkh e;
        QVERIFY(e.load("C002"));
        // An empty caller tag still opens change mode.
        e.prepareChange(QString(), nullptr);
        QVERIFY(e.xmkh->isChecked());
        e.portalBox->setChecked(false);
        QVERIFY(e.bbSaveClick());
        // Unticking the portal box clears both the permission and the stored digest. 项目客户, set to
        // 1 at seeding, is kept.
        QCOMPARE(column("select 系统许可 || '|' || 客户密码 || '|' || 项目客户 from 客户 where 客户编码='C002'"),
                 QStringList{"0||1"});
    }

    void viewIsReadOnly()
    {
        TF_dw_khsz w;
        queryAll(w);
        // A double-click opens the editor for viewing (EA "0"). Save, add and contacts are off,
        // while the code field stays enabled.
        ModalScript script([](QDialog *d) {
            auto *e = static_cast<TF_dw_newkh *>(d);
            EXPECT_EQ(e->EA, QString("0"));
            EXPECT(!e->bbSave->isEnabled() && !e->bbAdd->isEnabled() && e->edit3->isEnabled());
            EXPECT(!e->contacts->N3->isEnabled() && !e->contacts->grid->isEnabled());
            EXPECT_EQ(e->Edit1->text(), QString("广州五金有限公司"));
            // No contact view while not changing.
            e->contacts->viewClick();
            return 0;
        });
        w.MainGrid->rowDoubleClicked();
        QCOMPARE(script.seen, 1);
    }

    void editorTabs()
    {
        TF_dw_newkh e;
        QVERIFY(e.load("C001"));
        e.prepareChange("F_dw_khsz", nullptr);
        // Grabs one screenshot per page, with indexes 0 to 2 matching the three tab titles checked
        // below.
        for (int i = 0; i < 3; ++i) {
            e.pages->setCurrentIndex(i);
            grab(&e, QString("customers_editor_tab%1").arg(i + 1));
        }
        QCOMPARE(e.pages->tabText(0), QString("客户基本信息"));
        QCOMPARE(e.pages->tabText(1), QString("客户信用信息"));
        QCOMPARE(e.pages->tabText(2), QString("客户联系人"));
    }

    // --- Contacts ------------------------------------------------------------------------

    void contactChecks()
    {
        // The dialog is built directly with a customer code, with no editor around it. Sex
        // defaults to 男, and the birthday stays disabled until its box is ticked.
        ContactDialog c(PartyKind::customers());
        c.code = "C003";
        QCOMPARE(c.Edit2->currentText(), QString("男"));
        QVERIFY(!c.Date1->isEnabled());
        // The name is checked before the contact methods, and neither failure writes a row.
        QVERIFY(!c.bbSaveClick());
        QVERIFY(lastShown("联系人姓名不能为空！", "提示信息"));
        c.Edit1->setText("钱七");
        QVERIFY(!c.bbSaveClick());
        QVERIFY(lastShown("必须输入一种联系方式！", "提示信息"));
        QCOMPARE(count("select count(*) from 客户联系人 where 客户编码='C003'"), 0);
        // Letters never reach the mobile or the postcode.
        c.Edit4->setFocus();
        // keyClicks types one key at a time, so the letter is refused in the middle of "1a3". The
        // mobile keeps 13 and the warning is shown; the postcode behaves the same way.
        QTest::keyClicks(c.Edit4, "1a3");
        QCOMPARE(c.Edit4->text(), QString("13"));
        QVERIFY(lastShown("此处只能输入数字!请重新输入.", "提示"));
        QTest::keyClicks(c.Edit7, "71x");
        QCOMPARE(c.Edit7->text(), QString("71"));
        // Ticking the box fills in 1960-01-01 as the starting birthday and enables the field.
        c.Check1->setChecked(true);
        QCOMPARE(c.Date1->text(), QString("1960-01-01"));
        QVERIFY(c.Date1->isEnabled());
        c.Date1->setText("1980-02-03");
        QVERIFY(c.bbSaveClick());
        QCOMPARE(column("select 生日 || '|' || 手机 || '|' || 邮编 from 客户联系人 where 客户编码='C003'"),
                 QStringList{"1980-02-03|13|71"});
        // "添加" empties the fields and keeps the recorder.
        c.bbAddClick();
        QVERIFY(c.Edit1->text().isEmpty() && !c.Check1->isChecked() && c.Date1->text().isEmpty());
        QCOMPARE(c.Edit15->text(), FrmQdck->User_Name);
    }

    // The list's add and change, and the editor's change, each refresh their grid.
    void contactsUnderTheirTags()
    {
        // Each way of opening the contact dialog passes its own tag in edita: list add F_dw_khsz,
        // list change F_dw_khsz_xg, editor change F_dw_newkh_xg, and editor add F_dw_newkh
        // (checked in newCustomerAndItsContacts).
        TF_dw_khsz w;
        queryAll(w);
        QVERIFY(w.CDS_SQL->locate("客户编码", "C005"));
        // C005 has no contacts, so only add is enabled. Change and delete need a current contact.
        QVERIFY(w.contacts->N3->isEnabled() && !w.contacts->N4->isEnabled() && !w.contacts->N5->isEnabled());
        {
            ModalScript script([](QDialog *d) {
                auto *c = static_cast<ContactDialog *>(d);
                EXPECT_EQ(c->edita, QString("F_dw_khsz"));
                EXPECT_EQ(c->edit6->text(), QString("A恒途物流"));
                c->Edit1->setText("孙八");
                c->Edit3->setText("029-8");
                c->bbSaveClick();
                return c->result();
            });
            w.contacts->N3->trigger();
        }
        // The list's contact grid is re-read after the add, and the new contact also enables
        // change.
        QCOMPARE(names(w.CDS_SQL1), QStringList{"孙八"});
        QVERIFY(w.contacts->N4->isEnabled());
        {
            ModalScript script([](QDialog *d) {
                auto *c = static_cast<ContactDialog *>(d);
                // In change mode the dialog loads the stored contact: the phone comes back, and
                // the birthday box is unticked because no birthday was saved.
                EXPECT_EQ(c->edita, QString("F_dw_khsz_xg"));
                EXPECT_EQ(c->EA, QString("1"));
                EXPECT_EQ(c->Edit3->text(), QString("029-8"));
                EXPECT(!c->Check1->isChecked());
                c->Edit1->setText("孙八改");
                c->bbSaveClick();
                return c->result();
            });
            w.contacts->N4->trigger();
        }
        QVERIFY(lastShown("修改联系人操作成功！", "物流管理系统"));
        QCOMPARE(names(w.CDS_SQL1), QStringList{"孙八改"});
        QCOMPARE(logRows(), (QStringList{"C005|新增客户联系人|新增|客户联系人", "C005|修改客户联系人|修改|客户联系人"}));
        // The editor's change of its current contact.
        TF_dw_newkh e;
        QVERIFY(e.load("C001"));
        e.prepareChange("F_dw_khsz", nullptr);
        // moveTo(1) selects 王助理, the second of C001's seeded contacts, so the change is known to
        // act on the current row and not the first.
        e.CDS_SQL->moveTo(1);
        {
            ModalScript script([](QDialog *d) {
                auto *c = static_cast<ContactDialog *>(d);
                EXPECT_EQ(c->edita, QString("F_dw_newkh_xg"));
                EXPECT_EQ(c->Edit1->text(), QString("王助理"));
                c->Edit1->setText("王主任");
                c->bbSaveClick();
                return c->result();
            });
            e.contacts->N4->trigger();
        }
        QCOMPARE(names(e.CDS_SQL), (QStringList{"李经理", "王主任"}));
        // After the refresh the grid is still positioned on the renamed contact.
        QCOMPARE(e.CDS_SQL->trimmed("联系人"), QString("王主任"));
        // A contact that vanished meanwhile is not written again.
        db().exec("delete from 客户联系人 where 联系人='王主任'");
        {
            ModalScript script([](QDialog *d) {
                auto *c = static_cast<ContactDialog *>(d);
                c->Edit1->setText("复活");
                EXPECT(!c->bbSaveClick());
                return 0;
            });
            e.contacts->N4->trigger();
        }
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 客户联系人 where 联系人='复活'"), 0);
    }

    void contactDelete()
    {
        TF_dw_khsz w;
        queryAll(w);
        // moveTo(1) selects 王助理. The first attempt is answered No and keeps both contacts; the
        // second is answered Yes and leaves only 李经理.
        w.CDS_SQL1->moveTo(1);
        Msg::scriptAnswers({false});
        w.contacts->N5->trigger();
        QCOMPARE(count("select count(*) from 客户联系人 where 客户编码='C001'"), 2);
        Msg::scriptAnswers({true});
        w.contacts->N5->trigger();
        QCOMPARE(column("select 联系人 from 客户联系人 where 客户编码='C001'"), QStringList{"李经理"});
        // A deleted contact is logged under 客户资料, not under 客户联系人 as added or changed contacts
        // are.
        QCOMPARE(logRows(), QStringList{"C001|删除客户联系人|删除|客户资料"});
        // A contact without a code asks nothing and stays.
        insertRow("客户联系人", {{"客户编码", ""}, {"联系人", "无主"}});
        w.contacts->load("");
        QCOMPARE(names(w.CDS_SQL1), QStringList{"无主"});
        Msg::clearShown();
        w.contacts->N5->trigger();
        QVERIFY(Msg::shown().isEmpty());
        QCOMPARE(count("select count(*) from 客户联系人 where 联系人='无主'"), 1);
        // Once the delete right is withdrawn, the same command only shows the permission message.
        revokeRight("删除权限");
        w.contacts->N5->trigger();
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
    }

    // --- List ----------------------------------------------------------------------------

    void listQuery_data()
    {
        // Each row sets the name filter, the chosen field with its value, the cooperation mode,
        // the branch and the sub-branch box, and lists the customer codes the query should return
        // in order.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("own branch only") << "" << "客户类型" << "" << "" << "A" << false << QStringList{"C001", "C005"};
        QTest::newRow("with sub-branches") << "" << "客户类型" << "" << "" << "A" << true
                                           << QStringList{"C001", "C002", "C004", "C005"};
        QTest::newRow("one sub-branch") << "" << "客户类型" << "" << "" << "AB" << true << QStringList{"C002", "C004"};
        QTest::newRow("name") << "五金" << "客户类型" << "" << "" << "A" << true << QStringList{"C001"};
        QTest::newRow("kind") << "" << "企业性质" << "外资" << "" << "A" << true << QStringList{"C002"};
        QTest::newRow("type") << "" << "客户类型" << "散客" << "" << "A" << true << QStringList{"C004"};
        QTest::newRow("mode") << "" << "客户类型" << "" << "委托人" << "A" << true << QStringList{"C004"};
        // Text that looks like SQL in both the name and the value matches no customer. listQuery
        // then confirms all five rows are still there.
        QTest::newRow("hostile") << "'; delete from 客户; --" << "所在城市" << "%' or '1'='1" << "" << "A" << true
                                 << QStringList{};
    }
    void listQuery()
    {
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, mode);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_dw_khsz w;
        // Before any query the row commands are off, and bbRuzhang is never put on the toolbar.
        for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin", "bbPrint", "bbSaveAs", "bbRuzhang", "N2"})
            QVERIFY(!w.frame->isCommandEnabled(c));
        QVERIFY(!w.frame->toolBar->actions().contains(w.frame->command("bbRuzhang")));
        w.Edit1->setText(name);
        QVERIFY(w.Edit2->choose(field));
        w.Edit3->setEditText(value);
        setFieldText(w.edit4, mode);
        w.edit5->code->setCurrentIndex(w.edit5->code->findData(branch));
        w.edit5->sub->setChecked(sub);
        w.frame->run("bbchax");
        QCOMPARE(codes(w.CDS_SQL), expected);
        // lastShown is true exactly when the query found nothing, so the "no data" message appears
        // only for empty results.
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        // Once a query has run, every row command and the contact add follow whether it returned
        // rows.
        for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin", "bbPrint", "bbSaveAs", "bbRuzhang", "N2"})
            QCOMPARE(w.frame->isCommandEnabled(c), !expected.isEmpty());
        QCOMPARE(w.contacts->N3->isEnabled(), !expected.isEmpty());
        QCOMPARE(count("select count(*) from 客户"), 5);
    }

    void chooserLists()
    {
        TF_dw_khsz w;
        // Reads the value chooser's entries in order, including the leading empty entry used for
        // "any".
        auto items = [&w] {
            QStringList out;
            for (int i = 0; i < w.Edit3->count(); ++i)
                out << w.Edit3->itemText(i);
            return out;
        };
        // The customer-type list comes from 通用资料 with an empty entry first. Switching to 企业性质
        // brings its own fixed list and clears the typed value. 所在城市 offers no list at all.
        QCOMPARE(items(), (QStringList{"", "大客户", "散客"}));
        w.Edit3->setEditText("大客户");
        QVERIFY(w.Edit2->choose("企业性质"));
        QCOMPARE(items(), (QStringList{"", "民营", "国营", "外资", "合资", "其他"}));
        QCOMPARE(w.Edit3->currentText(), QString());
        QVERIFY(w.Edit2->choose("所在城市"));
        QCOMPARE(items(), QStringList{});
    }

    // The contacts follow the current customer, keyboard and code included.
    void contactsFollow()
    {
        TF_dw_khsz w;
        queryAll(w);
        QCOMPARE(names(w.CDS_SQL1), (QStringList{"李经理", "王助理"}));
        // A query reads the first customer's contacts once; an empty result
        // and a closed list leave none.
        int reads = 0;
        // Counts each reload of the contact dataset, so that one query can be shown to cause
        // exactly one read.
        connect(w.CDS_SQL1, &DataSet::reset, this, [&] { ++reads; });
        QVERIFY(w.bbchaxClick());
        QCOMPARE(reads, 1);
        QCOMPARE(names(w.CDS_SQL1), (QStringList{"李经理", "王助理"}));
        // A query with no result must also empty the contact grid, not leave the previous
        // customer's contacts.
        w.Edit1->setText("没有这个客户");
        QVERIFY(!w.bbchaxClick());
        QVERIFY(names(w.CDS_SQL1).isEmpty());
        w.Edit1->clear();
        QVERIFY(w.bbchaxClick());
        // Closing the customer dataset empties the contacts and switches off adding one.
        w.CDS_SQL->close();
        QVERIFY(names(w.CDS_SQL1).isEmpty());
        QVERIFY(!w.contacts->N3->isEnabled());
        QVERIFY(w.bbchaxClick());
        // Moving the dataset to C002 shows 赵六.
        w.CDS_SQL->moveTo(1);
        QCOMPARE(names(w.CDS_SQL1), QStringList{"赵六"});
        // Moving the grid's current index stands in for keyboard movement. Row 2 is C004, which
        // has no contacts, so change is off while add stays on.
        w.MainGrid->view()->setCurrentIndex(w.MainGrid->view()->model()->index(2, 0));
        QCOMPARE(names(w.CDS_SQL1), QStringList{});
        QVERIFY(!w.contacts->N4->isEnabled() && w.contacts->N3->isEnabled());
        // A project customer has its own colour.
        QCOMPARE(w.MainGrid->view()->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(193, 254, 255));
        w.CDS_SQL->moveTo(0);
        w.show();
        grab(&w, "customers_list");
    }

    void listDelete()
    {
        TF_dw_khsz w;
        queryAll(w);
        // The answer No leaves all five customers in place.
        Msg::scriptAnswers({false});
        w.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 客户"), 5);
        // A balance on the server refuses, also one the list does not show yet.
        QVERIFY(w.CDS_SQL->locate("客户编码", "C001"));
        // The balance is raised after the list was read, so the list still shows 0. The refusal
        // shows the check reads the current value on the server.
        db().exec("update 客户 set 帐户余额=0.01 where 客户编码='C001'");
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QVERIFY(lastShown("该客户帐户余额不为0，不能删除！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 客户联系人 where 客户编码='C001'"), 2);
        // Under a cent is 0: row, contacts and one log row.
        QVERIFY(w.CDS_SQL->locate("客户编码", "C002"));
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 客户 where 客户编码='C002'"), 0);
        QCOMPARE(count("select count(*) from 客户联系人 where 客户编码='C002'"), 0);
        QVERIFY(!codes(w.CDS_SQL).contains("C002"));
        QCOMPARE(logRows(), QStringList{"C002|删除客户|删除|客户资料"});
        // NULL is 0.
        QVERIFY(w.CDS_SQL->locate("客户编码", "C005"));
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 客户 where 客户编码='C005'"), 0);
    }

    // Another workstation's top-up commits while the delete is under way (on
    // PostgreSQL after the list showed 0, before the row goes): the customer
    // stays with its contacts, its balance the sum of its top-ups.
    void deleteWhileATopUpCommits()
    {
        TF_dw_khsz w;
        queryAll(w);
        QVERIFY(w.CDS_SQL->locate("客户编码", "C001"));
        QCOMPARE(w.CDS_SQL->number("帐户余额"), 0.0);
        // HeldWrite runs the top-up on another connection and keeps it uncommitted while the
        // delete runs.
        HeldWrite topUp(*env, [](DbConnection &c) {
            c.exec("INSERT INTO 客户入帐 (入帐日期, 客户编码, 客户名称, 预付金额, 入帐类型) VALUES (?,?,?,?,?)",
                   {"2026-05-02", "C001", "广州五金有限公司", 100.0, "客户入帐"});
            c.exec("UPDATE 客户 SET 帐户余额=COALESCE(帐户余额,0)+? WHERE 客户编码=?", {100.0, "C001"});
        });
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QVERIFY2(topUp.finish(), qPrintable(topUp.error()));
        // waited() is true only on PostgreSQL, where the delete blocks until the top-up commits.
        // Either way the customer survives, with its balance equal to the 100 entered.
        QCOMPARE(topUp.waited(), env->isPostgres());
        QVERIFY(lastShown("该客户帐户余额不为0，不能删除！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 客户 where 客户编码='C001'"), 1);
        const double entries = db().scalar("select sum(预付金额) from 客户入帐 where 客户编码='C001'").toDouble();
        QCOMPARE(entries, 100.0);
        QCOMPARE(db().scalar("select 帐户余额 from 客户 where 客户编码='C001'").toDouble(), entries);
        QCOMPARE(count("select count(*) from 客户联系人 where 客户编码='C001'"), 2);
        QCOMPARE(logRows(), QStringList{});
    }

    // A customer another workstation deleted after the list was read: said
    // so, nothing logged.
    void deleteOfAVanishedCustomer()
    {
        TF_dw_khsz w;
        queryAll(w);
        // The row is deleted after the list was read, so the list still shows it and offers it for
        // deletion.
        QVERIFY(w.CDS_SQL->locate("客户编码", "C002"));
        db().exec("delete from 客户 where 客户编码='C002'");
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "物流管理系统"));
        QCOMPARE(logRows(), QStringList{});
    }

    void failedDeleteKeepsEverything()
    {
        TF_dw_khsz w;
        queryAll(w);
        // Zeroing every balance lets C001 pass the balance check, so the only failure left is the
        // log write.
        db().exec("update 客户 set 帐户余额=0");
        QVERIFY(w.CDS_SQL->locate("客户编码", "C001"));
        // With the log table renamed, the delete's log insert throws DbError.
        db().exec("ALTER TABLE 操作日志 RENAME TO 操作日志_停");
        bool threw = false;
        Msg::scriptAnswers({true});
        try {
            w.bbshanchuClick();
        } catch (const DbError &) {
            threw = true;
        }
        // The table is renamed back before the first check, so count and logRows below read a
        // working log table.
        db().exec("ALTER TABLE 操作日志_停 RENAME TO 操作日志");
        QVERIFY(threw);
        // The customer and its two contacts survive the failed log write, so the delete's writes
        // are kept or dropped together.
        QCOMPARE(count("select count(*) from 客户 where 客户编码='C001'"), 1);
        QCOMPARE(count("select count(*) from 客户联系人 where 客户编码='C001'"), 2);
        QCOMPARE(logRows(), QStringList{});
    }

    void printAndExport()
    {
        copyTemplates(env->folder());
        TF_dw_khsz w;
        queryAll(w);
        const QString pdf = QDir(env->folder()).filePath("customers.pdf");
        {
            // Only the report window gets printed to PDF. Any other modal dialog is dismissed with
            // 0, and seen == 1 shows there was only the report.
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return 0;
            });
            w.frame->run("bbPrint");
            QCOMPARE(script.seen, 1);
        }
        const QString text = pdfText(pdf);
        // The printout has the title, C001's code and name, C004 with its balance in the form
        // "12.50", and a total of four customers. C003 is missing because it lies outside the
        // queried branch.
        for (const char *s : {"客户资料表", "C001", "广州五金有限公司", "东区百货", "12.50", "合计：4 户"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
        QVERIFY(!text.contains("西安_100%"));
        QCOMPARE(F_report->editb, QString("报表名称:客户资料表"));
        QString proposed;
        // exportOf returns the sheet's rows and the proposed file name. Five rows are the header
        // plus the four listed customers.
        const QList<QStringList> rows = exportOf(w.frame, QDir(env->folder()).filePath("customers.xlsx"), &proposed);
        QCOMPARE(proposed, QString("客户资料.xlsx"));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"客户编码", "客户名称", "所在城市"}));
        QCOMPARE(rows[1].mid(0, 2), (QStringList{"C001", "广州五金有限公司"}));
        QCOMPARE(logRows(), QStringList{"|导出客户档案表|导出|客户资料"});
    }

    void menuOpensOneWindow()
    {
        // The second call hands back the window already open instead of creating a new one. The
        // log holds one open row and one exit row.
        QVERIFY(Commands::runTarget("TF_dw_khsz", QString()));
        QPointer<TF_dw_khsz> first = F_dw_khsz;
        QVERIFY(first);
        QVERIFY(Commands::runTarget("TF_dw_khsz", QString()));
        QCOMPARE(F_dw_khsz.data(), first.data());
        first->close();
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|客户资料", "|退出窗口|退出|客户资料"}));
    }
};

HENGTU_DB_TEST_MAIN(CustomersTest)
#include "dbt_customers.moc"
