// Lookup lists, their row editor, the role window, the role pick list and the
// older rights form.
#include "systest.h"
#include "shell/commands.h"
#include "system/U_sz_jbsz.h"
#include "system/U_sz_jbzl.h"
#include "system/U_xt_fpjs.h"
#include "system/U_xt_jsdy.h"
#include "system/U_xt_qxsz.h"
#include "system/U_xt_xzyhgl.h"
#include "system/U_xt_yhgl.h"
#include "system/U_xz_xzjs.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "schema/schema.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace systest;

// Shared window pointers opened through command targets are deleted in cleanup, so each test
// starts with none.
class LookupsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The remark is always empty here; 停用 defaults to "0", so only rows given "1" are stopped.
    void addRow(const QString &category, const QString &code, const QString &name, const QString &stop = "0")
    {
        db().exec("insert into 通用资料 (分类, 编码, 名称, 备注, 停用) values (?, ?, ?, ?, ?)",
                  {category, code, name, QString(), stop});
    }
    // Opens the lookup window through its command target and returns the shared pointer, which
    // stays null when the category is refused.
    TF_sz_jbsz *lookups(const QString &category)
    {
        Commands::runTarget("TF_sz_jbsz", category);
        return F_sz_jbsz;
    }
    QStringList shownColumn(DataSet *ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, field).toString();
        return out;
    }
    // Fills the row editor when it opens and presses "保存".
    std::function<int(QDialog *)> editorSaves(const QString &code, const QString &name, const QString &remark = {})
    {
        // Captures by value, because the returned callback runs after this function has returned.
        return [=](QDialog *d) {
            auto *e = qobject_cast<TF_sz_jbzl *>(d);
            // Any other dialog is left alone and reported as result 0.
            if (!e)
                return 0;
            // A null string leaves the field as the editor filled it, while an empty string clears
            // it; renaming passes a null code to keep the existing one.
            if (!code.isNull())
                e->Edit1->setText(code);
            if (!name.isNull())
                e->Edit2->setText(name);
            if (!remark.isNull())
                e->Edit3->setText(remark);
            e->bbSaveClick();
            // Accepted only if saving closed the editor; a rejected save leaves it open with
            // result 0.
            return e->result();
        };
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    void cleanup()
    {
        // Deleting a null pointer does nothing, so windows a test never opened need no check.
        for (QWidget *w : QList<QWidget *>{F_sz_jbsz, F_xt_jsdy, F_xt_yhgl})
            delete w;
        env.reset();
    }

    void menuPointsTheWindowAtACategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("fixed");
        // Fixed categories list their rows but disable add, save and delete.
        QTest::newRow("payment modes") << "付款方式" << "基本资料--付款方式" << true;
        QTest::newRow("shipping modes") << "发货方式" << "基本资料--发货方式" << true;
        // The caption need not repeat the category: 结算方式 shows as 财务结算方式.
        QTest::newRow("settlement") << "结算方式" << "基本资料--财务结算方式" << false;
        QTest::newRow("packaging") << "包装方式" << "基本资料--包装方式" << false;
        QTest::newRow("fuel cards") << "加油卡号" << "基本资料--加油卡号" << false;
    }
    void menuPointsTheWindowAtACategory()
    {
        QFETCH(QString, category);
        QFETCH(QString, caption);
        QFETCH(bool, fixed);
        addRow(category, "01", "本类");
        // Same code in another category; the window must show only its own category's row.
        addRow("货物名称", "01", "别类");
        // A fixed category first, so the repointed window must free its commands again.
        TF_sz_jbsz *w = lookups("付款方式");
        QVERIFY(w);
        // Opening a second category returns the same window, pointed at the new category.
        QCOMPARE(lookups(category), w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->edita, category);
        QCOMPARE(shownColumn(w->CDS_SQL, "名称"), QStringList{"本类"});
        for (const char *c : {"bbTianJia", "bbSave", "bbDel"})
            QCOMPARE(w->frame->isCommandEnabled(c), !fixed);
        // One window, opened once, under the caption it had then.
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|基本设置"});
        // A double click changes nothing in a fixed category.
        int dialogs = 0;
        {
            // Counts every modal dialog the double click raises.
            ModalScript s([&](QDialog *) { ++dialogs; return 0; });
            emit w->MainGrid->rowDoubleClicked();
        }
        // A double click opens the row editor once in an editable category and nothing in a fixed
        // one.
        QCOMPARE(dialogs, fixed ? 0 : 1);
    }

    void onlyLookupCategoriesOpen_data()
    {
        QTest::addColumn<QString>("category");
        // Roles have their own window and 提货方式 is not a lookup category here; like the quoted and
        // empty text, they open nothing and log nothing.
        QTest::newRow("roles") << "角色定义";
        QTest::newRow("pick-up modes") << "提货方式";
        QTest::newRow("hostile") << "付款方式' or '1'='1";
        QTest::newRow("empty") << "";
    }
    void onlyLookupCategoriesOpen()
    {
        QFETCH(QString, category);
        QVERIFY(!lookups(category));
        QVERIFY(logRows(true).isEmpty());
    }

    void addToACategory_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // An empty third column means nothing may be stored and the editor must stay open.
        QTest::newRow("empty code") << "" << "编号不能为空" << "";
        // Whitespace-only counts as empty, so the code is trimmed before the empty check.
        QTest::newRow("blank code") << "   " << "编号不能为空" << "";
        QTest::newRow("duplicate") << "01" << "该编码重复！" << "";
        // " 01 " trims to 01 and collides with the existing 纸箱 row.
        QTest::newRow("duplicate after trimming") << " 01 " << "该编码重复！" << "";
        // 02 exists only under 货物名称, so the duplicate check is per category.
        QTest::newRow("code of another category") << "02" << "保存成功" << "02";
        QTest::newRow("trimmed") << " 03 " << "保存成功" << "03";
        // A quote in the code is stored as typed.
        QTest::newRow("quote in code") << "0'4" << "保存成功" << "0'4";
    }
    void addToACategory()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        addRow("包装方式", "01", "纸箱");
        addRow("货物名称", "02", "电器");
        TF_sz_jbsz *w = lookups("包装方式");
        // Drops the window-open entry so only the save's entry is checked.
        clearLog();
        int result = -1;
        QString title;
        {
            ModalScript s([&](QDialog *d) {
                auto *e = qobject_cast<TF_sz_jbzl *>(d);
                title = e->windowTitle();
                // EXPECT forms are used inside the script, where QtTest's macros, which return
                // from the function, cannot be.
                EXPECT_EQ(e->SeSkinLabel1->text(), QStringLiteral("名    称"));
                e->Edit1->setText(code);
                e->Edit2->setText(" 木箱 ");
                e->bbSaveClick();
                result = e->result();
                return result;
            });
            QVERIFY(w->frame->run("bbTianJia"));
            // Exactly one editor was opened for the add.
            QCOMPARE(s.seen, 1);
        }
        QCOMPARE(title, QStringLiteral("基本设置---新增---包装方式"));
        QVERIFY(lastShown(message, "提示信息"));
        if (stored.isEmpty()) {
            QCOMPARE(result, 0); // the editor stays open with what was typed
            QCOMPARE(count("select count(*) from 通用资料 where 分类=?", {"包装方式"}), 1);
            QVERIFY(logRows().isEmpty());
            return;
        }
        QCOMPARE(result, int(QDialog::Accepted));
        // The padded name " 木箱 " is stored trimmed.
        QCOMPARE(column("select 名称 from 通用资料 where 分类=? and 编码=?", {"包装方式", stored}), QStringList{"木箱"});
        // A newly added row is stored with 停用 "0".
        QCOMPARE(column("select 停用 from 通用资料 where 编码=?", {stored}).last(), QStringLiteral("0"));
        QCOMPARE(logRows(), QStringList{stored + "|新增包装方式|新增|基本设置---新增---包装方式"});
        // The list is reloaded after saving and shows the new code after 01.
        QCOMPARE(shownColumn(w->CDS_SQL, "编码"), (QStringList{"01", stored}));
    }

    void editorAddKeepsTheCategory()
    {
        TF_sz_jbsz *w = lookups("加油卡号");
        ModalScript s([&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_jbzl *>(d);
            // For 加油卡号 the name label shows the category instead of "名    称".
            EXPECT_EQ(e->SeSkinLabel1->text(), QStringLiteral("加油卡号"));
            e->Edit1->setText("A1");
            e->Edit2->setText("x");
            e->Check1->setChecked(true);
            // Add inside the editor clears code, name and the stop box but keeps the category; A1
            // is never stored.
            e->bbTianJiaClick();
            EXPECT(e->Edit1->text().isEmpty() && e->Edit2->text().isEmpty() && !e->Check1->isChecked());
            e->Edit1->setText("A2");
            e->Edit2->setText("卡二");
            e->bbSaveClick();
            return e->result();
        });
        w->frame->run("bbTianJia");
        QCOMPARE(column("select 编码 from 通用资料 where 分类=?", {"加油卡号"}), QStringList{"A2"});
    }

    void modifyKeepsCodeAndStopFlag()
    {
        // Stored as stopped, so the editor must show the box ticked and the save must keep it.
        addRow("包装方式", "01", "纸箱", "1");
        TF_sz_jbsz *w = lookups("包装方式");
        clearLog();
        ModalScript s([&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_jbzl *>(d);
            EXPECT_EQ(e->windowTitle(), QStringLiteral("基本设置---修改---包装方式"));
            // In modify mode the code cannot be edited and add is disabled.
            EXPECT(!e->Edit1->isEnabled());
            EXPECT(!e->bbTianJia->isEnabled());
            EXPECT_EQ(e->Edit1->text(), QStringLiteral("01"));
            EXPECT(e->Check1->isChecked());
            e->Edit2->setText(" 大纸箱 ");
            e->bbSaveClick();
            return e->result();
        });
        QVERIFY(w->frame->run("bbSave"));
        QVERIFY(lastShown("修改成功", "提示信息"));
        // Only the name changes, trimmed; code and stop flag stay as they were.
        QCOMPARE(column("select 编码 || '|' || 名称 || '|' || 停用 from 通用资料 where 分类=?", {"包装方式"}),
                 QStringList{"01|大纸箱|1"});
        QCOMPARE(w->CDS_SQL->text("名称"), QStringLiteral("大纸箱")); // no requery needed
        QCOMPARE(logRows(), QStringList{"01|修改基本资料|修改|基本设置---修改---包装方式"});
    }

    void deleteAsksAndLogsAfterwards()
    {
        addRow("包装方式", "01", "纸箱");
        addRow("包装方式", "02", "木箱");
        TF_sz_jbsz *w = lookups("包装方式");
        clearLog();
        // Declining keeps both rows and writes no log entry.
        Msg::scriptAnswers({false});
        QVERIFY(w->frame->run("bbDel"));
        QVERIFY(lastShown("请确认是否要删除", "物流管理系统"));
        QCOMPARE(count("select count(*) from 通用资料 where 分类=?", {"包装方式"}), 2);
        QVERIFY(logRows().isEmpty());
        Msg::scriptAnswers({true});
        // Deletes the current row, which is 01, the first listed.
        w->frame->run("bbDel");
        QCOMPARE(column("select 编码 from 通用资料 where 分类=?", {"包装方式"}), QStringList{"02"});
        // The delete entry has an empty code part and carries the category in its text, unlike the
        // add entry.
        QCOMPARE(logRows(), QStringList{"|删除基本资料包装方式|删除|基本资料--包装方式"});
    }

    void deleteOnAnEmptyListDoesNothing()
    {
        TF_sz_jbsz *w = lookups("包装方式");
        clearLog();
        Msg::clearShown();
        w->frame->run("bbDel");
        // On an empty list not even the confirmation is shown.
        QVERIFY(Msg::shown().isEmpty());
        QVERIFY(logRows().isEmpty());
    }

    void findWithinTheCategory()
    {
        addRow("包装方式", "X01", "纸箱");
        addRow("包装方式", "Y02", "木箱");
        // Same code as 纸箱 but another category; no search may list it.
        addRow("货物名称", "X01", "纸张");
        TF_sz_jbsz *w = lookups("包装方式");
        FindPanel *p = w->frame->findPanel;
        // The find panel starts on the 名称 field.
        QCOMPARE(p->field->caption(), QStringLiteral("名称"));
        const struct { const char *field; const char *value; QStringList codes; } cases[] = {
            {"编码", "X", {"X01"}}, {"编码", "0", {"X01", "Y02"}}, {"名称", "箱", {"X01", "Y02"}},
            {"名称", "纸张", {}}, {"编码", "", {"X01", "Y02"}}, {"备注", "%", {}}, {"名称", "纸", {"X01"}}};
        for (const auto &c : cases) {
            Msg::clearShown();
            QVERIFY(p->field->choose(QString::fromUtf8(c.field)));
            p->editz2->setText(QString::fromUtf8(c.value));
            p->Buttonz5->click();
            QCOMPARE(shownColumn(w->CDS_SQL, "编码"), c.codes);
            const bool rows = !c.codes.isEmpty();
            QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), !rows);
            // Save, delete and refresh follow whether the search found rows; add stays enabled
            // either way.
            for (const char *cmd : {"bbSave", "bbDel", "bbshuaxin"})
                QCOMPARE(w->frame->isCommandEnabled(cmd), rows);
            QVERIFY(w->frame->isCommandEnabled("bbTianJia"));
        }
    }

    void refusedRightsOpenNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("right");
        QTest::newRow("add") << "bbTianJia" << "新增权限";
        QTest::newRow("modify") << "bbSave" << "修改权限";
        QTest::newRow("delete") << "bbDel" << "删除权限";
    }
    void refusedRightsOpenNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, right);
        addRow("包装方式", "01", "纸箱");
        TF_sz_jbsz *w = lookups("包装方式");
        revokeRight(right);
        clearLog();
        ModalScript s([](QDialog *) { return 0; });
        // A yes is queued so the delete would proceed if the right check did not stop it first.
        Msg::scriptAnswers({true});
        QVERIFY(w->frame->run(command));
        // No editor is opened when the right is missing.
        QCOMPARE(s.seen, 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(count("select count(*) from 通用资料 where 分类=?", {"包装方式"}), 1);
        QVERIFY(logRows().isEmpty());
    }

    // --- roles -------------------------------------------------------------

    void roleAddRefusesDuplicates_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // A role coded 01 and named 系统管理员 already exists in the seeded environment, as the later
        // checks show.
        QTest::newRow("duplicate code") << "01" << "调度员" << "该编码重复！";
        QTest::newRow("duplicate name") << "09" << "系统管理员" << "该角色名称重复！";
        // Names are trimmed before the duplicate check.
        QTest::newRow("duplicate name trimmed") << "09" << " 系统管理员 " << "该角色名称重复！";
        QTest::newRow("new role") << "09" << "调度员" << "保存成功";
    }
    void roleAddRefusesDuplicates()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The role window is opened with an empty argument and takes its category itself.
        Commands::runTarget("TF_xt_jsdy", QString());
        TF_xt_jsdy *w = F_xt_jsdy;
        QVERIFY(w);
        clearLog();
        ModalScript s([&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_jbzl *>(d);
            EXPECT_EQ(e->windowTitle(), QStringLiteral("基本设置--角色定义"));
            EXPECT_EQ(e->SeSkinLabel1->text(), QStringLiteral("角色名称"));
            return editorSaves(code, name)(d);
        });
        w->frame->run("bbAdd");
        QVERIFY(lastShown(message, "提示信息"));
        const bool added = message == QStringLiteral("保存成功");
        // One role exists before the test, so a successful add makes two.
        QCOMPARE(count("select count(*) from 通用资料 where 分类=?", {"角色定义"}), added ? 2 : 1);
        // The role list is reloaded after saving.
        QCOMPARE(w->CDS_SQL->recordCount(), added ? 2 : 1);
        QCOMPARE(logRows(), added ? QStringList{"09|新增角色定义|新增|基本设置--角色定义"} : QStringList{});
    }

    void renamingARoleLeavesItsRightsBehind()
    {
        addRow("角色定义", "02", "调度员");
        // Gives the role a right under its current name, to show that renaming does not move it.
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {"调度员", "新增权限"});
        Commands::runTarget("TF_xt_jsdy", QString());
        TF_xt_jsdy *w = F_xt_jsdy;
        w->CDS_SQL->locate("编码", "02");
        clearLog();
        // First a rename onto an existing name, which is refused, then a valid rename.
        const struct { const char *name; const char *message; } steps[] = {
            {"系统管理员", "该角色名称重复！"}, {"调度主管", "修改成功"}};
        for (const auto &step : steps) {
            ModalScript s([&](QDialog *d) {
                auto *e = qobject_cast<TF_sz_jbzl *>(d);
                EXPECT(!e->Edit1->isEnabled());
                e->Edit1->setText("99"); // ignored: the code stays
                return editorSaves(QString(), QString::fromUtf8(step.name))(d);
            });
            w->frame->run("bbxiugai");
            QVERIFY(lastShown(QString::fromUtf8(step.message), "提示信息"));
        }
        // Looked up by ID: the code stays 02 although "99" was typed.
        QCOMPARE(column("select 编码 || '|' || 名称 from 通用资料 where ID=?", {w->CDS_SQL->value("ID")}),
                 QStringList{"02|调度主管"});
        // The right is still filed under the old name; 系统管理员's rows are excluded because that role
        // holds every right.
        QCOMPARE(column("select 角色名称 from 角色权限 where 权限名称=? and 角色名称<>?", {"新增权限", "系统管理员"}),
                 QStringList{"调度员"});
        QCOMPARE(logRows(), QStringList{"02|修改角色|修改|基本设置--属性"});
        // The rights dialog for the renamed role shows nothing ticked.
        ModalScript s([&](QDialog *d) {
            auto *q = qobject_cast<TF_xt_qxsz *>(d);
            EXPECT_EQ(q->editb, QStringLiteral("调度主管"));
            EXPECT(q->tickedRights().isEmpty());
            return 0;
        });
        // Opens the rights dialog for the current role, with editb holding its new name.
        w->frame->run("waybill");
        QCOMPARE(s.seen, 1);
    }

    void deletingARoleRemovesItsRights()
    {
        // The role name is stored padded, yet its rights under the trimmed name are removed, so
        // the delete trims the name.
        addRow("角色定义", "02", " 调度员 ");
        for (const char *r : {"新增权限", "删除权限"})
            db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {"调度员", QString::fromUtf8(r)});
        // A name that only starts with the deleted role's name keeps its rights, so rights are
        // matched by the exact name.
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {"调度员2", "新增权限"});
        Commands::runTarget("TF_xt_jsdy", QString());
        TF_xt_jsdy *w = F_xt_jsdy;
        w->CDS_SQL->locate("编码", "02");
        clearLog();
        Msg::scriptAnswers({true});
        w->frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 角色权限 where 角色名称=?", {"调度员"}), 0);
        QCOMPARE(count("select count(*) from 角色权限 where 角色名称=?", {"调度员2"}), 1);
        // The built-in role keeps one right for every name in the schema list.
        QCOMPARE(count("select count(*) from 角色权限 where 角色名称=?", {"系统管理员"}), schema::allRightNames().size());
        QCOMPARE(column("select 编码 from 通用资料 where 分类=?", {"角色定义"}), QStringList{"01"});
        QCOMPARE(logRows(), QStringList{"02|删除角色|删除|角色定义"});
    }

    void roleFindStaysInRoles()
    {
        addRow("角色定义", "A02", "调度员");
        addRow("角色定义", "B03", "会计'--");
        addRow("包装方式", "A02", "纸箱");
        Commands::runTarget("TF_xt_jsdy", QString());
        FindPanel *p = F_xt_jsdy->frame->findPanel;
        // Counted before searching; the same count afterwards shows the quoted search values
        // changed nothing.
        const int rows = count("select count(*) from 通用资料");
        const struct { const char *field; const char *value; QStringList codes; } cases[] = {
            {"编码", "0", {"01", "A02", "B03"}}, {"编码", "A", {"A02"}}, {"名称", "'--", {"B03"}},
            {"名称", "' or '1'='1", {}}, {"名称", "_", {}}, {"名称", "纸箱", {}}};
        for (const auto &c : cases) {
            QVERIFY(p->field->choose(QString::fromUtf8(c.field)));
            p->editz2->setText(QString::fromUtf8(c.value));
            p->Buttonz5->click();
            QCOMPARE(shownColumn(F_xt_jsdy->CDS_SQL, "编码"), c.codes);
        }
        QCOMPARE(count("select count(*) from 通用资料"), rows);
    }

    void rightsOfAnEmptyRoleListOpenNothing()
    {
        db().exec("delete from 通用资料 where 分类=?", {"角色定义"});
        Commands::runTarget("TF_xt_jsdy", QString());
        // With no roles, neither the rights command nor change opens a dialog.
        ModalScript s([](QDialog *) { return 0; });
        F_xt_jsdy->frame->run("waybill");
        F_xt_jsdy->frame->run("bbxiugai");
        QCOMPARE(s.seen, 0);
    }

    // --- role pick list ----------------------------------------------------

    void rolePickWritesItsCaller_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("editor");
        // The tag chooses the receiver: the user list's edit3, the user editor's edit7, or
        // nothing.
        QTest::newRow("user list") << "F_xt_yhgl" << "调度员" << "";
        QTest::newRow("user editor") << "F_xz_xzjs" << "" << "调度员";
        QTest::newRow("unknown") << "F_other" << "" << "";
    }
    void rolePickWritesItsCaller()
    {
        QFETCH(QString, tag);
        QFETCH(QString, list);
        QFETCH(QString, editor);
        // Stored padded, written to the caller trimmed.
        addRow("角色定义", "02", " 调度员 ");
        auto *users = new TF_xt_yhgl;
        // Assigned to the shared pointer so cleanup deletes it.
        F_xt_yhgl = users;
        TF_xt_xzyhgl dlg;
        bool closed = false;
        {
            ModalScript s([&](QDialog *d) {
                auto *p = qobject_cast<TF_xz_xzjs *>(d);
                p->CDS_SQL->locate("编码", "02");
                p->frame->run("bbSelect");
                closed = p->result() == QDialog::Accepted;
                return p->result();
            });
            // Opens the role pick list modally; the script selects role 02 and presses select.
            TF_xz_xzjs::pick(tag, users);
        }
        // The pick list closes for every tag, including the unknown one.
        QVERIFY(closed);
        QCOMPARE(users->edit3->text(), list);
        QCOMPARE(dlg.edit7->text(), editor);
    }

    void rolePickOnAnEmptyList()
    {
        db().exec("delete from 通用资料 where 分类=?", {"角色定义"});
        auto *users = new TF_xt_yhgl;
        F_xt_yhgl = users;
        users->edit3->setText("旧值");
        TF_xz_xzjs p(users);
        p.Edita = "F_xt_yhgl";
        // Disabled because the list opened empty.
        QVERIFY(!p.MainGrid->isEnabled());
        {
            // Adds a role through the row editor from inside the pick list.
            ModalScript s(editorSaves("05", "新角色"));
            p.frame->run("bbAdd");
        }
        QCOMPARE(p.CDS_SQL->recordCount(), 1);
        QVERIFY(!p.MainGrid->isEnabled()); // set once, when the list opened
        QCOMPARE(logRows(), QStringList{"05|新增角色定义|新增|基本设置--角色定义"});
        // Select still writes the new role even though the grid stayed disabled.
        p.frame->run("bbSelect");
        QCOMPARE(users->edit3->text(), QStringLiteral("新角色"));
        // "退出" leaves the caller's field alone.
        TF_xz_xzjs q(users);
        q.Edita = "F_xt_yhgl";
        users->edit3->setText("旧值");
        // Exit closes without writing, so the earlier value stays.
        q.frame->run("bbExit");
        QCOMPARE(users->edit3->text(), QStringLiteral("旧值"));
    }

    void rolePickChangesAndDeletes()
    {
        addRow("角色定义", "02", "调度员");
        addRow("角色定义", "03", "会计");
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {"会计", "新增权限"});
        TF_xz_xzjs p;
        p.CDS_SQL->locate("编码", "02");
        const struct { const char *code; const char *name; const char *message; } steps[] = {
            {"03", "调度", "该编码重复！"}, {"04", "会计", "该角色名称重复！"}, {"", "调度", "编号不能为空"},
            {"04", "调度组", "修改成功"}};
        for (const auto &step : steps) {
            ModalScript s([&](QDialog *d) {
                auto *e = qobject_cast<TF_sz_jbzl *>(d);
                // Unlike the role window, this pick list lets the code be changed.
                EXPECT(e->Edit1->isEnabled());
                return editorSaves(QString::fromUtf8(step.code), QString::fromUtf8(step.name))(d);
            });
            p.frame->run("bbxiugai");
            QVERIFY(lastShown(QString::fromUtf8(step.message), "提示信息"));
        }
        // Role 02 now carries code 04 and the new name; the other roles are untouched.
        QCOMPARE(column("select 编码 || '|' || 名称 from 通用资料 where 分类=? ORDER BY 编码", {"角色定义"}),
                 (QStringList{"01|系统管理员", "03|会计", "04|调度组"}));
        p.CDS_SQL->locate("编码", "03");
        clearLog();
        Msg::scriptAnswers({true});
        // Deleting 会计 also removes its rights.
        p.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 角色权限 where 角色名称=?", {"会计"}), 0);
        QCOMPARE(logRows(), QStringList{"03|删除角色资料|删除|角色选择"});
    }

    void olderRightsFormAlwaysRefuses()
    {
        TF_xz_xzjs p;
        const int rights = count("select count(*) from 角色权限");
        ModalScript s([](QDialog *) { return 0; });
        // The rights command in this pick list is always refused and opens no dialog.
        p.waybill->trigger();
        QCOMPARE(s.seen, 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        {
            TF_xt_fpjs f;
            f.box("MK001")->setChecked(true);
            f.box("QX001")->setChecked(true);
            // Even with boxes ticked the older form refuses to save and reports the missing right.
            QVERIFY(!f.button1Click());
            QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        }
        QCOMPARE(count("select count(*) from 角色权限"), rights);
        // Opening the form and leaving its block each write an entry; the rights table keeps its
        // row count.
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|分配角色权限", "|退出窗口|退出|分配角色权限"}));
    }
};

HENGTU_DB_TEST_MAIN(LookupsTest)
#include "dbt_system_lookups.moc"
