// The workstation whitelist: its entry rules, the switch of the account set,
// the login history pick list, and a listed workstation admitted at login.
#include "systest.h"
#include "support/otherworkstation.h"
#include "shell/commands.h"
#include "system/U_xt_mac.h"
#include "system/U_xt_xzmac.h"

#include <QLabel>
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/uiservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace systest;

class WhitelistTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Returns the list window the command opened, or null if none was created.
    TF_xt_mac *open()
    {
        Commands::runTarget("TF_xt_mac", QString());
        return F_xt_mac;
    }
    // Seeded with 登陆次数 3, so a saved new row showing 0 proves the count is not carried over.
    static void addRow(const QString &address, const QString &person = "张三")
    {
        db().exec("insert into MAC (MAC地址, 使用人员, 登陆次数) values (?, ?, 3)", {address, person});
    }
    // Reads the switch from the 帐套信息 row with the highest ID. With no rows, value(0) yields an
    // empty string.
    static QString switchState() { return column("select MAC from 帐套信息 ORDER BY ID DESC").value(0).trimmed(); }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    void cleanup()
    {
        delete F_xt_mac.data();
        env.reset();
    }

    // Typing "0a1b2c3d4e5f" must store "0A-1B-2C-3D-4E-5F", the name " 李四 " must be stored as
    // "李四", and the count must be 0. bbsave is off before New and again after the save.
    void addStoresUpperCaseAndLogs()
    {
        TF_xt_mac *w = open();
        QVERIFY(w);
        grab(w, "whitelist");
        QVERIFY(!w->frame->isCommandEnabled("bbsave"));
        addRow("AA-BB-CC-DD-EE-01");
        w->dxBarLargeButton1Click();
        QTest::keyClicks(w->Edit7, "0a1b2c3d4e5f");
        w->Edit8->setText(" 李四 ");
        QVERIFY(w->bbsaveClick());
        QVERIFY(lastShown("操作成功！", "物流管理系统"));
        QCOMPARE(column("select MAC地址 || '|' || 使用人员 || '|' || 登陆次数 from MAC where 使用人员='李四'"),
                 QStringList{"0A-1B-2C-3D-4E-5F|李四|0"});
        // No query had run: the whole list is shown.
        QCOMPARE(w->CDS_SQL->recordCount(), 2);
        QVERIFY(!w->frame->isCommandEnabled("bbsave"));
        QVERIFY(w->frame->isCommandEnabled("bbxiugai"));
        QCOMPARE(logRows(), QStringList{"|新增MAC网卡地址资料|新增|网卡物理地址维护表"});
    }

    // partial has only six hex digits, so it fails the format check. The listed row is the seeded
    // AA-BB-CC-DD-EE-01 typed in lower case without dashes.
    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "MAC地址不能为空！";
        QTest::newRow("partial") << "0a1b2c" << "MAC地址格式不正确！";
        QTest::newRow("listed, other case") << "aabbccddee01" << "本MAC地址已经存在，请输入新的MAC地址！";
    }
    void refusedAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        addRow("AA-BB-CC-DD-EE-01");
        TF_xt_mac *w = open();
        w->dxBarLargeButton1Click();
        QTest::keyClicks(w->Edit7, typed);
        QVERIFY(!w->bbsaveClick());
        QVERIFY(lastShown(message, "物流管理系统"));
        // Still only the seeded row.
        QCOMPARE(count("select count(*) from MAC"), 1);
        QVERIFY(logRows().isEmpty());
    }

    // The query loads a row carrying machine name, IP and 9 logins into the fields. New followed
    // by a save must store empty stamps and a count of 0 rather than the values still shown.
    void newClearsTheStamps()
    {
        db().exec("insert into MAC (MAC地址, 机器名称, IP地址, 上次登陆时间, 登陆次数) values "
                  "('AA-BB-CC-DD-EE-01', 'PC1', '10.0.0.1', '2026-01-01 08:00:00', 9)");
        TF_xt_mac *w = open();
        QVERIFY(w->bbchaxClick());
        QCOMPARE(w->Edit7->text(), QString("AA-BB-CC-DD-EE-01"));
        QCOMPARE(w->Edit13, QString("PC1"));
        w->dxBarLargeButton1Click();
        QTest::keyClicks(w->Edit7, "AABBCCDDEE02");
        QVERIFY(w->bbsaveClick());
        QCOMPARE(column("select coalesce(机器名称,'') || '|' || coalesce(IP地址,'') || '|' || 登陆次数 from MAC "
                        "where MAC地址='AA-BB-CC-DD-EE-02'"),
                 QStringList{"||0"});
    }

    void changeChecksAddressAndRow()
    {
        addRow("AA-BB-CC-DD-EE-01", "甲");
        addRow("AA-BB-CC-DD-EE-02", "乙");
        TF_xt_mac *w = open();
        QVERIFY(w->bbchaxClick());
        QVERIFY(w->CDS_SQL->locate("使用人员", "乙"));
        // Edit mode disables the grid until the save ends, whether it succeeds or not.
        w->bbxiugaiClick();
        QVERIFY(!w->MainGrid->isEnabled());
        // Another row's address, typed in lower case, is refused.
        w->Edit7->clear();
        QTest::keyClicks(w->Edit7, "aabbccddee01");
        QVERIFY(!w->bbsaveClick());
        QVERIFY(lastShown("本MAC地址已经存在，请输入新的MAC地址！", "物流管理系统"));
        // Its own address is no duplicate.
        w->Edit7->setText("AA-BB-CC-DD-EE-02");
        w->Edit8->setText("丙");
        QVERIFY(w->bbsaveClick());
        QCOMPARE(column("select 使用人员 from MAC ORDER BY ID"), (QStringList{"甲", "丙"}));
        QVERIFY(w->MainGrid->isEnabled());
        QCOMPARE(logRows(), QStringList{"|修改MAC网卡地址资料|修改|网卡物理地址维护表"});

        // A row deleted meanwhile is not brought back.
        QVERIFY(w->CDS_SQL->locate("使用人员", "丙"));
        w->bbxiugaiClick();
        db().exec("delete from MAC where 使用人员='丙'");
        // The row was deleted directly, so the save must refuse rather than insert it again; 甲's
        // row is the one left.
        QVERIFY(!w->bbsaveClick());
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "物流管理系统"));
        QCOMPARE(count("select count(*) from MAC"), 1);
        QVERIFY(w->MainGrid->isEnabled());
        QVERIFY(!w->frame->isCommandEnabled("bbsave"));
    }

    // Another workstation deletes the row while its change is saved.
    void changeOfARowDeletedMeanwhile()
    {
        addRow("AA-BB-CC-DD-EE-01", "甲");
        TF_xt_mac *w = open();
        QVERIFY(w->bbchaxClick());
        QVERIFY(w->CDS_SQL->locate("使用人员", "甲"));
        w->bbxiugaiClick();
        w->Edit8->setText("乙");
        bool saved = true;
        {
            // Inner scope: the other workstation is finished and destroyed before the checks read
            // the table.
            OtherWorkstation other(*env, [](DbConnection &c) { c.exec("delete from MAC where 使用人员='甲'"); });
            saved = w->bbsaveClick();
            QVERIFY(other.finish());
        }
        QVERIFY(!saved);
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "物流管理系统"));
        QCOMPARE(count("select count(*) from MAC"), 0);
        QCOMPARE(logRows(), QStringList{});
    }

    // The % in "50%" must not widen the match to 张三's row. The quoted text must find nothing
    // rather than every row, and with no data the change command stays off.
    void queryFiltersLiterally()
    {
        addRow("AA-BB-CC-DD-EE-01", "50%人员");
        addRow("AA-BB-CC-DD-EE-02", "张三");
        TF_xt_mac *w = open();
        w->Edit2->setText("50%");
        QVERIFY(w->bbchaxClick());
        QCOMPARE(w->CDS_SQL->recordCount(), 1);
        w->Edit2->setText("x' or '1'='1");
        QVERIFY(!w->bbchaxClick());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!w->frame->isCommandEnabled("bbxiugai"));
    }

    void deleteAsksFirst()
    {
        addRow("AA-BB-CC-DD-EE-01");
        TF_xt_mac *w = open();
        QVERIFY(w->bbchaxClick());
        // A scripted "no" keeps the row, yet the question itself must carry the Information icon.
        Msg::scriptAnswers({false});
        w->bbDelClick();
        QCOMPARE(count("select count(*) from MAC"), 1);
        QCOMPARE(Msg::shown().last().icon, Msg::Icon::Information);
        Msg::scriptAnswers({true});
        w->bbDelClick();
        QCOMPARE(count("select count(*) from MAC"), 0);
        QCOMPARE(logRows(), QStringList{"|删除MAC网卡地址资料|删除|网卡物理地址维护表"});
    }

    void theSwitch_data()
    {
        // stored is the newest row's MAC value before the click, yes is the scripted answer, after
        // is the expected state, and question is the text asked.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("question");
        const QString on = "确认要开启MAC登陆验证功能？开启本功能后未通过MAC验证的机器将无法登陆本系统！";
        const QString off = "确认要关闭MAC登陆验证功能？";
        QTest::newRow("on, yes") << "N" << true << "Y" << on;
        QTest::newRow("on, no") << "N" << false << "N" << on;
        QTest::newRow("off, yes") << "Y" << true << "N" << off;
        QTest::newRow("off, no") << "Y" << false << "Y" << off;
    }
    void theSwitch()
    {
        QFETCH(QString, stored);
        QFETCH(bool, yes);
        QFETCH(QString, after);
        QFETCH(QString, question);
        // An older row: only the newest counts.
        db().exec("insert into 帐套信息 (公司全称, MAC) select 公司全称, ? from 帐套信息", {stored});
        db().exec("update 帐套信息 set MAC='X' where ID=(select min(ID) from 帐套信息)");
        TF_xt_mac *w = open();
        QCOMPARE(w->MAC->isChecked(), stored == "Y");
        QVERIFY(Msg::shown().isEmpty()); // opening asks nothing
        Msg::scriptAnswers({yes});
        w->MAC->click();
        QCOMPARE(Msg::shown().first().text, question);
        QCOMPARE(Msg::shown().first().icon, Msg::Icon::Information);
        QCOMPARE(switchState(), after);
        QCOMPARE(w->MAC->isChecked(), after == "Y");
        QCOMPARE(column("select MAC from 帐套信息 ORDER BY ID").value(0), QString("X"));
        // 操作成功 appears exactly when the answer was yes.
        QCOMPARE(lastShown("操作成功！", "物流管理系统"), yes);
    }

    void switchWithoutAccountSet()
    {
        // With no account-set row the box opens unchecked, and a confirmed click must show the
        // error and leave it unchecked.
        db().exec("delete from 帐套信息");
        TF_xt_mac *w = open();
        QVERIFY(!w->MAC->isChecked());
        Msg::scriptAnswers({true});
        w->MAC->click();
        QVERIFY(lastShown("系统操作出错，请与开发商联系！", "物流管理系统"));
        QVERIFY(!w->MAC->isChecked());
    }

    void historyOfTheOwnBranch()
    {
        db().exec("delete from MAC库"); // this test's own login
        const QString branch = UiServices::userBranch();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // Inserts a history row; 机器名 is stored as " PC " with its spaces so the copy into Edit13
        // can be checked untrimmed.
        auto rec = [&](const QString &mac, const QString &b, const QString &name, const QString &day,
                       const QString &time) {
            db().exec("insert into MAC库 (MAC, IP, 机器名, 员工号, 姓名, 单位编码, 单位名称, 上次登陆时间, "
                      "上次登陆日期, 登陆次数, 岗位, 地区) values (?, '10.1.1.1', ' PC ', 'E1', ?, ?, '总部', ?, ?, 7, "
                      "'会计', '华东')",
                      {mac, name, b, time, day});
        };
        rec("AA-00-00-00-00-01", branch, "王五", today, today + " 08:00:00");
        rec("AA-00-00-00-00-02", branch, "赵六", today, today + " 09:00:00");
        // Rows from a sub-branch (branch + "01") and from 2000-01-01 must not appear. Only 王五 and
        // 赵六 are expected, in the order 赵六 (09:00) then 王五 (08:00).
        rec("AA-00-00-00-00-03", branch + "01", "下级", today, today + " 10:00:00");
        rec("AA-00-00-00-00-04", branch, "旧", "2000-01-01", "2000-01-01 10:00:00");
        TF_xt_mac *w = open();
        QStringList seen;
        ModalScript s([&](QDialog *d) {
            auto *p = qobject_cast<TF_xt_xzmac *>(d);
            grab(p, "whitelist-history");
            // The range reads "上次登陆日期 … 到 …".
            QStringList labels;
            for (QLabel *l : p->findChildren<QLabel *>())
                labels << l->text();
            EXPECT(labels.contains("到") && !labels.contains("至"));
            for (int r = 0; r < p->CDS_SQL->recordCount(); ++r)
                seen << p->CDS_SQL->valueAt(r, "姓名").toString();
            // Hostile text is a value, never SQL.
            EXPECT(p->Edit1->choose("姓名"));
            p->Edit2->setText("' or 1=1 --");
            EXPECT(!p->SeSkinButton1Click());
            // Filtering by 姓名 for 王 leaves one row, 王五, which becomes the row taken into the
            // whitelist window below.
            p->Edit2->setText("王");
            EXPECT(p->SeSkinButton1Click());
            EXPECT_EQ(p->CDS_SQL->recordCount(), 1);
            p->SeSkinButton2Click();
            EXPECT(lastShown("当前用户没有此项操作权限！", "提示信息"));
            // An unknown tag writes nothing and stays.
            p->Edita = "F_other.edit7";
            EXPECT(!p->SeSkinButton3Click());
            p->Edita = TF_xt_xzmac::kWhitelistTag;
            EXPECT(p->SeSkinButton3Click());
            return p->result();
        });
        w->SeSkinButton3Click();
        // Exactly one history dialog must have opened.
        QCOMPARE(s.seen, 1);
        QCOMPARE(seen, (QStringList{"赵六", "王五"}));
        QCOMPARE(w->Edit7->text(), QString("AA-00-00-00-00-01"));
        QCOMPARE(w->Edit8->text(), QString("王五"));
        QCOMPARE(w->Edit9->currentText(), QString("会计"));
        QCOMPARE(w->Edit13, QString(" PC "));
        QCOMPARE(w->Edit16, QString("7"));
        QCOMPARE(logRows(true).filter("历史登陆MAC地址库").size(), 2);
    }

    void lowerCaseEntryAdmitsThisMachine()
    {
        // Reads this machine's first adapter address; the test skips when it is empty.
        const QString address = ReadFirstAdapter().address;
        if (address.isEmpty())
            QSKIP("this machine has no network adapter with a hardware address");
        TF_xt_mac *w = open();
        w->dxBarLargeButton1Click();
        // Typed lower case without dashes, so the login check must match it against the stored
        // form.
        QTest::keyClicks(w->Edit7, address.toLower().remove(u'-'));
        QVERIFY(w->bbsaveClick());
        delete w;
        // Turns the switch on in every account-set row. The admin login must then pass, and the
        // new row's 登陆次数 must read 1.
        db().exec("update 帐套信息 set MAC='Y'");
        QVERIFY(LogInAs("admin", TestEnv::adminPassword()));
        QCOMPARE(count("select 登陆次数 from MAC"), 1);
    }
};

HENGTU_DB_TEST_MAIN(WhitelistTest)
#include "dbt_whitelist.moc"
