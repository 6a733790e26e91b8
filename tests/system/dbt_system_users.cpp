// The user list and the user editor: filters and find panel, the editor's
// refusals, passwords, changes, deletes and the pick lists that fill it.
#include "systest.h"
#include "shell/commands.h"
#include "system/U_xt_dwxz.h"
#include "system/U_xt_xzyhgl.h"
#include "system/U_xt_yhgl.h"
#include "system/U_xz_xzjs.h"
#include "system/U_xz_ywy.h"
#include "platform/db/dataset.h"
#include "platform/os/md5.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace systest;

// Tests the user list TF_xt_yhgl and the user editor TF_xt_xzyhgl that it opens modally. init
// seeds branch codes A, AB, ABC, AC and B, together with users in them. With sub-branches on,
// branch A covers AB and ABC but not B, so 2001 is never in A's scope. The list is driven through
// its frame commands: bbchax queries, and bbAdd, bbxiugai and bbshanchu add, modify and delete.
// ModalScript fills and saves the editor, and each test then reads Tab_User, password digests and
// log rows straight from the database. Pick-list dialogs are shown filling the editor's fields,
// with trimmed values, and logging nothing.
class UsersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // use 1 marks a branch that may hold operators; AC is added with 0 to test the refusal for
    // branches that may not.
    void addBranch(const QString &code, const QString &name, int use = 1)
    {
        db().exec("insert into 单位设置 (单位编码, 单位名称, 系统使用) values (?, ?, ?)", {code, name, use});
    }
    // Every seeded user has the digest of "pw" and a branch name of "网点" plus the code; post may
    // be a null QVariant.
    void addUser(const QString &id, const QString &name, const QString &branch, const QString &role,
                 const QVariant &post)
    {
        db().exec("insert into Tab_User (User_Id, User_Name, Password, 单位编码, 单位名称, 角色, 岗位, 停用标识) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, name, MD5Hex("pw"), branch, "网点" + branch, role, post, "0"});
    }
    // runTarget is expected to leave the opened list in F_xt_yhgl, which cleanup deletes.
    TF_xt_yhgl *openList()
    {
        Commands::runTarget("TF_xt_yhgl", QString());
        return F_xt_yhgl;
    }
    // Keeps dataset order, so expected lists also check the order of rows, e.g. "1002" before
    // "admin".
    QStringList ids(TF_xt_yhgl *w)
    {
        QStringList out;
        for (int r = 0; r < w->CDS_SQL->recordCount(); ++r)
            out << w->CDS_SQL->valueAt(r, "User_Id").toString();
        return out;
    }
    // v must hold six entries in the order id, name, password, confirmation, branch code, role, as
    // the addRefusals column comment lists them.
    void fillEditor(TF_xt_xzyhgl *d, const QStringList &v)
    {
        d->Edit1->setText(v[0]);
        d->Edit2->setText(v[1]);
        d->edit3->setText(v[2]);
        d->edit4->setText(v[3]);
        d->edit5->setText(v[4]);
        d->edit7->setText(v[5]);
    }
    // Yields an empty string when no such user exists.
    QString password(const QString &id)
    {
        return column("select Password from Tab_User where User_Id=?", {id}).value(0);
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init()
    {
        startLoggedIn(env, [this] {
            for (const char *c : {"AB", "ABC"})
                addBranch(QString::fromUtf8(c), "网点" + QString::fromUtf8(c));
            addBranch("AC", "网点AC", 0);
            addBranch("B", "网点B");
            addUser("1001", "张三", "AB", "调度员", "司机");
            // 1002 sits directly in A with a null post, so empty filters must not exclude null
            // posts.
            addUser("1002", "李四", "A", "会计", QVariant());
            // The quote in the name exercises the name filter with literal quote text.
            addUser("1003", "O'Brien", "ABC", "调度员", "文员");
            addUser("2001", "王五", "B", "调度员", "文员");
            // Adds the post 司机, which user 1001 holds and which the editor's post box later
            // offers.
            db().exec("insert into 通用资料 (分类, 编码, 名称, 备注, 停用) values (?, ?, ?, ?, ?)",
                      {"职位名称", "01", "司机", QString(), "0"});
        });
    }
    void cleanup()
    {
        delete F_xt_yhgl;
        env.reset();
    }

    void query_data()
    {
        QTest::addColumn<QStringList>("fields"); // edit1, edit2, edit3, edit4
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // Empty filter fields add no condition.
        const QStringList none{"", "", "", ""};
        QTest::newRow("own branch, empty fields keep null posts") << none << "A" << false
                                                                  << QStringList{"1002", "admin"};
        // A with sub-branches adds AB and ABC users (1001, 1003); AC has no users and B lies
        // outside A.
        QTest::newRow("with sub-branches") << none << "A" << true << QStringList{"1001", "1002", "1003", "admin"};
        QTest::newRow("sub-branch alone") << none << "AB" << false << QStringList{"1001"};
        QTest::newRow("sub-branch and below") << none << "AB" << true << QStringList{"1001", "1003"};
        // "100" matches 1001 to 1003 but not admin.
        QTest::newRow("id") << QStringList{"100", "", "", ""} << "A" << true << QStringList{"1001", "1002", "1003"};
        QTest::newRow("name with quote") << QStringList{"", "O'B", "", ""} << "A" << true << QStringList{"1003"};
        QTest::newRow("role") << QStringList{"", "", "调度", ""} << "A" << true << QStringList{"1001", "1003"};
        QTest::newRow("post") << QStringList{"", "", "", "司机"} << "A" << true << QStringList{"1001"};
        QTest::newRow("outside the scope") << QStringList{"", "王五", "", ""} << "A" << true << QStringList{};
        // These rows hold quote, % and _ text and match nothing, so the filters take the text
        // literally; the count check below also shows the statement row deleted nothing.
        QTest::newRow("or-true") << QStringList{"' or '1'='1", "", "", ""} << "A" << true << QStringList{};
        QTest::newRow("wildcard") << QStringList{"%", "", "", ""} << "A" << true << QStringList{};
        QTest::newRow("underscore") << QStringList{"_", "", "", ""} << "A" << true << QStringList{};
        QTest::newRow("statement") << QStringList{"'; delete from Tab_User; --", "", "", ""} << "A" << true
                                   << QStringList{};
    }
    void query()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_xt_yhgl *w = openList();
        // Modify starts disabled, and no query runs when the list opens.
        QVERIFY(!w->frame->isCommandEnabled("bbxiugai"));
        QCOMPARE(w->CDS_SQL->recordCount(), 0); // no query when it opens
        w->edit1->setText(fields[0]);
        w->edit2->setText(fields[1]);
        w->edit3->setText(fields[2]);
        w->edit4->setCurrentText(fields[3]);
        // Chooses the branch by its code, stored as item data.
        w->edit5->code->setCurrentIndex(w->edit5->code->findData(branch));
        w->edit5->sub->setChecked(sub);
        w->frame->run("bbchax");
        QCOMPARE(ids(w), expected);
        // The no-data message appears exactly when the result is empty.
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        // Modify, delete and refresh become enabled only when the query returned rows.
        for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin"})
            QCOMPARE(w->frame->isCommandEnabled(c), !expected.isEmpty());
        QCOMPARE(count("select count(*) from Tab_User"), 5);
    }

    void scopeOffersOnlyVisibleBranches()
    {
        TF_xt_yhgl *w = openList();
        QStringList codes;
        for (int i = 0; i < w->edit5->code->count(); ++i)
            codes << w->edit5->code->itemData(i).toString();
        // Offers A and the codes under it, including AC with 系统使用 0, but not B; the combo is not
        // editable and starts on the operator's own branch A.
        QCOMPARE(codes, (QStringList{"A", "AB", "ABC", "AC"}));
        QVERIFY(!w->edit5->code->isEditable());
        QCOMPARE(w->edit5->code->currentData().toString(), QStringLiteral("A"));
    }

    void findPanel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("role name") << "角色名称" << "会计" << "A" << QStringList{"1002"};
        QTest::newRow("user name") << "用户名称" << "张" << "A" << QStringList{"1001"};
        QTest::newRow("branch name below") << "单位名称" << "网点AB" << "A" << QStringList{"1001", "1003"};
        // Branch name "网点AB" in scope AB still finds 1003 from 网点ABC, so the name match is not
        // exact.
        QTest::newRow("branch name within") << "单位名称" << "网点AB" << "AB" << QStringList{"1001", "1003"};
        QTest::newRow("post outside") << "岗位" << "文员" << "AB" << QStringList{"1003"};
        QTest::newRow("hostile") << "用户名称" << "x' or 'a'='a" << "A" << QStringList{};
        // An empty value matches every user in scope: AB with sub-branches gives 1001 and 1003.
        QTest::newRow("empty value") << "岗位" << "" << "AB" << QStringList{"1001", "1003"};
    }
    void findPanel()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(QStringList, expected);
        TF_xt_yhgl *w = openList();
        FindPanel *p = w->frame->findPanel;
        // The field chooser starts on 角色名称 and refuses 权限名称, which is not offered.
        QCOMPARE(p->field->caption(), QStringLiteral("角色名称"));
        QVERIFY(!p->field->choose("权限名称"));
        QVERIFY(p->field->choose(field));
        p->editz2->setText(value);
        p->scope->code->setCurrentIndex(p->scope->code->findData(branch));
        // Sub-branches are on in every row, so scope AB covers AB and ABC: "post outside" finds
        // 1003 but not 2001 in B.
        p->scope->sub->setChecked(true);
        p->Buttonz5->click();
        QCOMPARE(ids(w), expected);
    }

    void digestsStayOutOfTheList()
    {
        TF_xt_yhgl *w = openList();
        w->edit5->sub->setChecked(true);
        w->frame->run("bbchax");
        QVERIFY(w->CDS_SQL->recordCount() > 0);
        // Neither the dataset nor the grid may carry the Password column, in any letter case.
        for (const QString &c : w->CDS_SQL->columns())
            QVERIFY2(c.compare("Password", Qt::CaseInsensitive) != 0, qPrintable(c));
        for (const GridColumn &c : w->MainGrid->columns())
            QVERIFY(c.field.compare("Password", Qt::CaseInsensitive) != 0);
        grab(w, "user_list");
    }

    void addRefusals_data()
    {
        QTest::addColumn<QStringList>("values"); // id, name, password, confirmation, branch, role
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row leaves out one thing, so checks that come earlier pass and the named message
        // and focus field are the ones expected.
        QTest::newRow("no id") << QStringList{"", "赵六", "p", "p", "A", "会计"} << "用户工号不能为空！" << "Edit1";
        QTest::newRow("no name") << QStringList{"3001", " ", "p", "p", "A", "会计"} << "用户姓名不能为空！" << "Edit2";
        QTest::newRow("no password") << QStringList{"3001", "赵六", "", "", "A", "会计"} << "用户密码不能为空！"
                                     << "edit3";
        // Blanks alone count as no password, yet "p " against "p" counts as a mismatch: trimming
        // applies only to the emptiness test.
        QTest::newRow("blank password") << QStringList{"3001", "赵六", "  ", "  ", "A", "会计"}
                                        << "用户密码不能为空！" << "edit3";
        QTest::newRow("no branch") << QStringList{"3001", "赵六", "p", "p", "", "会计"} << "单位编码不能为空！"
                                   << "edit5";
        QTest::newRow("no role") << QStringList{"3001", "赵六", "p", "p", "A", ""} << "用户角色不能为空！" << "edit7";
        // A branch with 系统使用 0 and a code with no row at all get the same refusal.
        QTest::newRow("branch without operators")
            << QStringList{"3001", "赵六", "p", "p", "AC", "会计"}
            << "所选网点没有建立系统操作人员的权限，请重新选择网点！" << "edit5";
        QTest::newRow("branch without a row")
            << QStringList{"3001", "赵六", "p", "p", "ZZ", "会计"}
            << "所选网点没有建立系统操作人员的权限，请重新选择网点！" << "edit5";
        QTest::newRow("confirmation differs by a blank")
            << QStringList{"3001", "赵六", "p ", "p", "A", "会计"} << "两次输入的密码不相同，请重新确认密码！" << "edit4";
        // The id 1001 and the name 张三 already exist, so each is refused with focus on its own
        // field.
        QTest::newRow("duplicate id") << QStringList{"1001", "赵六", "p", "p", "A", "会计"}
                                      << "本用户工号已经存在，请输入新的用户工号！" << "Edit1";
        QTest::newRow("duplicate name") << QStringList{"3001", "张三", "p", "p", "A", "会计"}
                                        << "本员工姓名已经存在，如是同名员工，请用网点名称给予区分！" << "Edit2";
    }
    void addRefusals()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TF_xt_yhgl *w = openList();
        QString focused;
        int result = -1;
        {
            ModalScript s([&](QDialog *d) {
                auto *e = qobject_cast<TF_xt_xzyhgl *>(d);
                fillEditor(e, values);
                EXPECT(!e->button1Click());
                // focusWidget may be null, hence the guard.
                focused = e->focusWidget() ? e->focusWidget()->objectName() : QString();
                result = e->result();
                return result;
            });
            w->frame->run("bbAdd");
        }
        QVERIFY(lastShown(message, "物流管理系统"));
        QCOMPARE(focused, focus);
        // The refused dialog stays open with result 0, and no row or log is written.
        QCOMPARE(result, 0);
        QCOMPARE(count("select count(*) from Tab_User"), 5);
        QVERIFY(logRows().isEmpty());
    }

    void addDigestsThePasswordAsTyped()
    {
        TF_xt_yhgl *w = openList();
        w->edit5->sub->setChecked(true);
        w->frame->run("bbchax");
        ModalScript s([&](QDialog *d) {
            auto *e = qobject_cast<TF_xt_xzyhgl *>(d);
            // The editor starts on the operator's own branch A.
            EXPECT_EQ(e->edit5->text(), QStringLiteral("A")); // the user's own branch to start with
            // Outer blanks are trimmed from id and name ("3001", "赵六"), but the password " Pw 1 "
            // is hashed as typed.
            fillEditor(e, {" 3001 ", " 赵六 ", " Pw 1 ", " Pw 1 ", "AB", "会计"});
            e->edit6->setText("网点AB");
            e->edit8->setCurrentText("司机");
            // Ticking check1 stores 停用标识 "1"; the row is reset to "0" below before the login
            // check.
            e->check1->setChecked(true);
            e->button1Click();
            return e->result();
        });
        w->frame->run("bbAdd");
        QVERIFY(lastShown("用户保存成功！", "物流管理系统"));
        QCOMPARE(column("select User_Name || '|' || 单位编码 || '|' || 单位名称 || '|' || 角色 || '|' || 岗位 || '|' || "
                        "停用标识 from Tab_User where User_Id=?",
                        {"3001"}),
                 QStringList{"赵六|AB|网点AB|会计|司机|1"});
        QCOMPARE(password("3001"), MD5Hex(" Pw 1 "));
        QCOMPARE(logRows(), QStringList{"3001|新增用户|新增|用户管理——属性"});
        // The new user appears, so the list was queried again after saving.
        QVERIFY(ids(w).contains("3001")); // the list was read again
        // The new operator logs in with exactly what was typed.
        db().exec("update Tab_User set 停用标识=? where User_Id=?", {"0", "3001"});
        for (const auto &attempt : {std::pair<const char *, bool>{" Pw 1 ", true}, {"Pw 1", false}}) {
            QCOMPARE(LogInAs("3001", QString::fromUtf8(attempt.first)), attempt.second);
        }
    }

    void modify_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("digest"); // expected afterwards; empty: unchanged
        // An empty new password keeps the old digest of "pw" and still saves the other changes.
        QTest::newRow("password kept") << "" << "" << true << "修改成功！" << "";
        QTest::newRow("new password") << "new pw " << "new pw " << true << "修改成功！" << "new pw ";
        // Answering no to whether the old password should be replaced stops the save, and that
        // question is the last message shown.
        QTest::newRow("answered no") << "new pw" << "new pw" << false
                                     << "本次修改设置了新密码，是否更新系统以前密码？" << "";
        QTest::newRow("confirmation differs") << "new pw" << "new pw " << true
                                              << "两次输入的密码不相同，请重新确认密码！" << "";
        QTest::newRow("blanks only") << "   " << "   " << true << "用户密码不能为空！" << "";
    }
    void modify()
    {
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(QString, digest);
        TF_xt_yhgl *w = openList();
        w->edit5->sub->setChecked(true);
        w->frame->run("bbchax");
        QVERIFY(w->CDS_SQL->locate("User_Id", "1001"));
        // Only the success message means the save went through.
        const bool saves = message == QStringLiteral("修改成功！");
        int result = -1;
        // Queued before the dialog opens, so the editor's question receives this row's answer;
        // rows that never ask leave it unused.
        Msg::scriptAnswers({answer});
        {
            ModalScript s([&](QDialog *d) {
                auto *e = qobject_cast<TF_xt_xzyhgl *>(d);
                // The editor opens on the located record, with its post filled in and its password
                // field empty.
                EXPECT_EQ(e->Edit1->text(), QStringLiteral("1001"));
                EXPECT_EQ(e->edit8->currentText(), QStringLiteral("司机"));
                EXPECT(e->edit3->text().isEmpty());
                // Another employee picked: the name changes, the login id does not.
                e->Edit1->setText("9999");
                e->Edit2->setText("张三丰");
                e->edit7->setText("会计");
                e->edit3->setText(newPassword);
                e->edit4->setText(confirmation);
                e->button1Click();
                result = e->result();
                return result;
            });
            w->frame->run("bbxiugai");
        }
        QVERIFY(lastShown(message, "物流管理系统"));
        QCOMPARE(result, saves ? int(QDialog::Accepted) : 0);
        // An empty digest column means the password stayed "pw".
        QCOMPARE(password("1001"), MD5Hex(digest.isEmpty() ? QStringLiteral("pw") : digest));
        QCOMPARE(column("select User_Name || '|' || 角色 from Tab_User where User_Id=?", {"1001"}),
                 QStringList{saves ? "张三丰|会计" : "张三|调度员"});
        // No 9999 row is created: the update is keyed by the original login id, 1001.
        QCOMPARE(count("select count(*) from Tab_User where User_Id=?", {"9999"}), 0);
        // The log names the employee number in Edit1, the one picked.
        QCOMPARE(logRows(), saves ? QStringList{"9999|修改用户|修改|用户管理——属性"} : QStringList{});
        // The list's current record shows the new name without another query.
        if (saves)
            QCOMPARE(w->CDS_SQL->text("User_Name"), QStringLiteral("张三丰"));
    }

    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("alone");
        QTest::addColumn<QString>("message");
        QTest::newRow("logged-in operator") << "admin" << false << "不能删除当前登录的操作员！";
        QTest::newRow("last operator") << "1002" << true << "不能删除最后一个操作员！";
    }
    void deleteRefusals()
    {
        QFETCH(QString, user);
        QFETCH(bool, alone);
        QFETCH(QString, message);
        // Leaves 1002 as the only user, which also removes the logged-in admin's row.
        if (alone)
            db().exec("delete from Tab_User where User_Id<>?", {user});
        TF_xt_yhgl *w = openList();
        w->edit5->sub->setChecked(true);
        w->frame->run("bbchax");
        QVERIFY(w->CDS_SQL->locate("User_Id", user));
        // Answers yes, so a refusal can come only from the rule being tested, not from the
        // confirmation.
        Msg::scriptAnswers({true});
        w->frame->run("bbshanchu");
        QVERIFY(lastShown(message, "物流管理系统"));
        QCOMPARE(count("select count(*) from Tab_User where User_Id=?", {user}), 1);
        QVERIFY(logRows().isEmpty());
    }

    void deleteAsksAndLogsTheUser()
    {
        TF_xt_yhgl *w = openList();
        w->edit5->sub->setChecked(true);
        w->frame->run("bbchax");
        QVERIFY(w->CDS_SQL->locate("User_Id", "1003"));
        // The first answer, no, keeps 1003; the second, yes, deletes it and logs the deleted
        // user's id.
        Msg::scriptAnswers({false});
        w->frame->run("bbshanchu");
        QVERIFY(lastShown("请确认是否要删除", "物流管理系统"));
        QCOMPARE(count("select count(*) from Tab_User where User_Id=?", {"1003"}), 1);
        Msg::scriptAnswers({true});
        w->frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from Tab_User where User_Id=?", {"1003"}), 0);
        QCOMPARE(logRows(), QStringList{"1003|删除用户|删除|用户管理"});
    }

    void refusedRights_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("right");
        QTest::newRow("add") << "bbAdd" << "新增权限";
        QTest::newRow("modify") << "bbxiugai" << "修改权限";
        QTest::newRow("delete") << "bbshanchu" << "删除权限";
    }
    void refusedRights()
    {
        QFETCH(QString, command);
        QFETCH(QString, right);
        TF_xt_yhgl *w = openList();
        w->edit5->sub->setChecked(true);
        w->frame->run("bbchax");
        w->CDS_SQL->locate("User_Id", "1003");
        // The right is revoked after the query, so the refusal comes from the command itself: no
        // dialog opens and the user count stays at 5.
        revokeRight(right);
        ModalScript s([](QDialog *) { return 0; });
        Msg::scriptAnswers({true});
        w->frame->run(command);
        QCOMPARE(s.seen, 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(count("select count(*) from Tab_User"), 5);
    }

    void pickListsFillTheEditor_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("employee by id") << "Edit1_button" << QStringList{"Edit1", "Edit2"} << QStringList{"E07", "孙七"};
        QTest::newRow("employee by name") << "Edit2_button" << QStringList{"Edit1", "Edit2"}
                                          << QStringList{"E07", "孙七"};
        QTest::newRow("branch") << "edit5_button" << QStringList{"edit5", "edit6"} << QStringList{"AB", "网点AB"};
        QTest::newRow("role") << "edit7_button" << QStringList{"edit7"} << QStringList{"会计"};
    }
    void pickListsFillTheEditor()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, values);
        // The employee row carries blanks (" E07 ", "孙七 "), and the editor must receive the
        // trimmed values.
        db().exec("insert into 员工档案 (员工号, 姓名, 单位编码) values (?, ?, ?)", {" E07 ", "孙七 ", "AB"});
        db().exec("insert into 通用资料 (分类, 编码, 名称, 备注, 停用) values (?, ?, ?, ?, ?)",
                  {"角色定义", "02", "会计", QString(), "0"});
        TF_xt_xzyhgl editor;
        // The editor exists only on this stack and is cleared by no cleanup, so the global points
        // at it only for this test.
        F_xt_xzyhgl = &editor;
        // One script serves all three pick dialogs: the employee list is queried with sub-branches
        // on, the branch dialog selects AB, and the role list locates code 02; each then confirms
        // its choice.
        ModalScript s([&](QDialog *d) {
            if (auto *e = qobject_cast<TF_xz_ywy *>(d)) {
                e->edit7->sub->setChecked(true);
                e->bbchaxClick();
                e->frame->run("bbSelect");
            } else if (auto *b = qobject_cast<TF_xt_dwxz *>(d)) {
                b->selectCode("AB");
                b->SeSkinButton3Click();
            } else if (auto *r = qobject_cast<TF_xz_xzjs *>(d)) {
                r->CDS_SQL->locate("编码", "02");
                r->frame->run("bbSelect");
            }
            return d->result();
        });
        // Buttons are QAction objects found by name, e.g. "edit5_button"; triggering one must open
        // exactly one dialog.
        editor.findChild<QAction *>(button)->trigger();
        QCOMPARE(s.seen, 1);
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(editor.findChild<QLineEdit *>(fields[i])->text(), values[i]);
        QVERIFY(logRows().isEmpty()); // pick lists log nothing
    }
};

HENGTU_DB_TEST_MAIN(UsersTest)
#include "dbt_system_users.moc"
