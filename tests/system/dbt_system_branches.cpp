// Branches: the list's query, the editor's code rule and refusals, add and
// change, the delete rulings, and the branch pick list's tree and callers.
#include "systest.h"
#include "shell/commands.h"
#include "system/U_xt_dwsz.h"
#include "system/U_xt_dwsznew.h"
#include "system/U_xt_dwxz.h"
#include "system/U_xt_xzyhgl.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace systest;

class BranchesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The digit code is the branch code in lower case, for example "AB" gives "ab". Every row gets
    // the same founding date. The parent is given by its name, not its code.
    void addBranch(const QString &code, const QString &name, const QString &print, const QString &parent)
    {
        db().exec("insert into 单位设置 (单位编码, 单位名称, 打印名称, 数字码, 成立时间, 上级单位) values (?, ?, ?, ?, ?, ?)",
                  {code, name, print, code.toLower(), "2001-02-03", parent});
    }
    TF_xt_dwsz *openList()
    {
        Commands::runTarget("TF_xt_dwsz", QString());
        return F_xt_dwsz;
    }
    // Lists the branch codes in the data set's current record order.
    QStringList codes(DataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, "单位编码").toString();
        return out;
    }
    // Answers the branch pick list by choosing the given code.
    static int chooseBranch(QDialog *d, const QString &code)
    {
        auto *p = qobject_cast<TF_xt_dwxz *>(d);
        if (!p || !p->selectCode(code))
            return 0;
        p->SeSkinButton3Click();
        return p->result();
    }
    // Renders the tree one string per item, with children in brackets after their parent, for
    // example "(A) n [(A1) n [(A11) n], (A2) n]". A null parent means the top level.
    QStringList tree(QTreeWidgetItem *parent, QTreeWidget *t)
    {
        QStringList out;
        const int n = parent ? parent->childCount() : t->topLevelItemCount();
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem *it = parent ? parent->child(i) : t->topLevelItem(i);
            QString s = it->text(0);
            const QStringList kids = tree(it, t);
            if (!kids.isEmpty())
                s += " [" + kids.join(", ") + "]";
            out << s;
        }
        return out;
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init()
    {
        // codeRule calls BranchCodeRuleError directly, so it skips the logged-in setup.
        if (QTest::currentTestFunction() == QByteArray("codeRule"))
            return; // no database needed
        // The seed gives AB and AC under the head office, ABC under AB, and B with no parent. B
        // holds ABC's parent's letter but is not its parent.
        startLoggedIn(env, [this] {
            addBranch("AB", "东区", "东区分公司", "恒途物流");
            addBranch("ABC", "东一", "东一站", "东区");
            addBranch("AC", "西区", "西区分公司", "恒途物流");
            addBranch("B", "外埠", "外埠", "");
            // The "分公司" level fills the editor's level combo box, which addUnderAParent selects.
            db().exec("insert into 通用资料 (分类, 编码, 名称, 备注, 停用) values (?, ?, ?, ?, ?)",
                      {"单位级别", "01", "分公司", QString(), "0"});
        });
    }
    void cleanup()
    {
        delete F_xt_dwsz;
        env.reset();
    }

    void codeRule_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // With a parent, the code must be exactly one character longer and start with the parent's
        // code. For "XYZW" under "AB" the length is tested first, so the length message wins over
        // the prefix one. With no parent nothing is tested, and both inputs are trimmed before the
        // test.
        const QString length = "本级单位编码和上级单位编码长度不符，本级编码必须比上级编码多一位！";
        const QString prefix = "本级单位编码和上级单位编码不符，本级编码必须比上级编码多一位,且前几位必须等于上级编码！";
        QTest::newRow("child") << "AB" << "ABC" << "";
        QTest::newRow("too long") << "AB" << "ABCD" << length;
        QTest::newRow("too short") << "AB" << "A" << length;
        QTest::newRow("other prefix") << "AB" << "ACD" << prefix;
        QTest::newRow("length before prefix") << "AB" << "XYZW" << length;
        QTest::newRow("fifth level") << "ABCD" << "ABCDE" << "";
        QTest::newRow("no parent tests nothing") << "" << "XYZ" << "";
        QTest::newRow("trimmed") << " AB " << " ABD " << "";
    }
    void codeRule()
    {
        QFETCH(QString, parent);
        QFETCH(QString, code);
        QFETCH(QString, message);
        // An empty message means the code is accepted.
        QCOMPARE(BranchCodeRuleError(parent, code), message);
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("parent");  // code chosen in the pick list, or none
        QTest::addColumn<QString>("code");    // typed before the parent is chosen
        QTest::addColumn<QString>("clear");   // a field emptied
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no code") << "A" << "" << "Edit1" << "" << "单位编码不能为空！" << "Edit1";
        QTest::newRow("no area") << "A" << "AD" << "Edit3" << "" << "所属地区不能为空！" << "Edit3";
        QTest::newRow("no name") << "A" << "AD" << "Edit8" << "" << "单位名称不能为空！" << "Edit8";
        QTest::newRow("no parent") << "" << "AD" << "" << "" << "上级单位不能为空！" << "Edit4";
        QTest::newRow("length") << "AB" << "ABCD" << "" << ""
                                << "本级单位编码和上级单位编码长度不符，本级编码必须比上级编码多一位！" << "Edit1";
        QTest::newRow("prefix") << "AB" << "ACD" << "" << ""
                                << "本级单位编码和上级单位编码不符，本级编码必须比上级编码多一位,且前几位必须等于上级编码！"
                                << "Edit1";
        QTest::newRow("duplicate") << "A" << "AB" << "" << "" << "本单位编码已经存在，请输入新的单位编码！" << "Edit1";
        // "ab" collides with "AB", so the duplicate check does not depend on case.
        QTest::newRow("duplicate in lower case") << "A" << "ab" << "" << ""
                                                 << "本单位编码已经存在，请输入新的单位编码！" << "Edit1";
        QTest::newRow("not letters or digits") << "A" << "A%" << "" << "" << "单位编码只能由字母和数字组成！" << "Edit1";
        QTest::newRow("chinese code") << "A" << "A中" << "" << "" << "单位编码只能由字母和数字组成！" << "Edit1";
        // Only the founding date is bad here, so the refusal comes from the date field and focus
        // goes to Edit18.
        QTest::newRow("bad date") << "A" << "AD" << "" << "2024-13-40" << "日期格式不正确！" << "Edit18";
    }
    void addRefusals()
    {
        QFETCH(QString, parent);
        QFETCH(QString, code);
        QFETCH(QString, clear);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TF_xt_dwsz *w = openList();
        const int before = count("select count(*) from 单位设置");
        QString focused;
        int result = -1;
        {
            ModalScript s([&](QDialog *d) {
                if (auto *p = qobject_cast<TF_xt_dwxz *>(d))
                    return chooseBranch(p, parent);
                auto *e = qobject_cast<TF_xt_dwsznew *>(d);
                e->Edit1->setText(code);
                e->Edit3->setText("华东");
                e->Edit8->setText("新站");
                // Triggering the button opens the branch pick list, which the script answers
                // through chooseBranch. The code typed earlier is kept when a parent is chosen.
                if (!parent.isEmpty())
                    e->findChild<QAction *>("Edit4_button")->trigger();
                if (!clear.isEmpty())
                    e->findChild<QLineEdit *>(clear)->clear();
                e->Edit18->setText(date);
                // SeSkinButton3Click returns false on a refusal. The name of the focused field is
                // kept to check which field the editor points the user to.
                EXPECT(!e->SeSkinButton3Click());
                focused = e->focusWidget() ? e->focusWidget()->objectName() : QString();
                result = e->result();
                return result;
            });
            w->frame->run("bbDanju");
        }
        QVERIFY(lastShown(message, "物流管理系统"));
        QCOMPARE(focused, focus);
        QCOMPARE(result, 0);
        // A refused add leaves the table size and the log unchanged.
        QCOMPARE(count("select count(*) from 单位设置"), before);
        QVERIFY(logRows().isEmpty());
    }

    void addUnderAParent()
    {
        TF_xt_dwsz *w = openList();
        // The query fills the list first, so the new row can be looked for in it afterwards.
        w->frame->run("bbchax");
        ModalScript s([&](QDialog *d) {
            if (auto *p = qobject_cast<TF_xt_dwxz *>(d))
                return chooseBranch(p, "AB");
            auto *e = qobject_cast<TF_xt_dwsznew *>(d);
            // In add mode the change-time field and the change button are hidden, and check2
            // starts checked.
            EXPECT(e->Edit19->isHidden());
            EXPECT(e->SeSkinButton4->isHidden());
            EXPECT(e->check2->isChecked());
            e->findChild<QAction *>("Edit4_button")->trigger();
            // The parent's code is put in front, room for one more character.
            EXPECT_EQ(e->Edit21->text(), QStringLiteral("AB"));
            EXPECT_EQ(e->Edit4->text(), QStringLiteral("东区"));
            EXPECT_EQ(e->Edit1->text(), QStringLiteral("AB"));
            // After choosing AB, the code field starts with "AB" and accepts three characters, one
            // more than the parent's code.
            EXPECT_EQ(e->Edit1->maxLength(), 3);
            e->Edit1->setText("abd");
            e->Edit2->setText("x9");
            e->Edit3->setText(" 华东 ");
            e->Edit8->setText("东二");
            e->Edit20->setCurrentText("分公司");
            e->Edit13->setText("12345678");
            e->check2->setChecked(false);
            e->SeSkinButton3Click();
            return e->result();
        });
        w->frame->run("bbDanju");
        QVERIFY(lastShown("操作成功！", "物流管理系统"));
        // Traced through the save: "abd" and "x9" are stored upper-cased, " 华东 " is trimmed, the
        // level comes from the combo box, only the first six characters of "12345678" are kept,
        // and the unchecked check2 stores 0.
        QCOMPARE(column("select 单位编码 || '|' || 数字码 || '|' || 所属省份 || '|' || 单位名称 || '|' || 上级单位 || '|' "
                        "|| 单位级别 || '|' || 邮编 || '|' || 系统使用 from 单位设置 where 单位编码=?",
                        {"ABD"}),
                 QStringList{"ABD|X9|华东|东二|东区|分公司|123456|0"});
        // The empty date field leaves the founding date null on an add.
        QCOMPARE(count("select count(*) from 单位设置 where 单位编码=? and 成立时间 is null", {"ABD"}), 1);
        QCOMPARE(logRows(), QStringList{"ABD|新增单位|新增|单位设置"});
        QVERIFY(codes(w->CDS_SQL).contains("ABD"));
    }

    void changeKeepsWhatIsNotGiven()
    {
        TF_xt_dwsz *w = openList();
        w->frame->run("bbchax");
        // The head office and a third-level branch are both changed, each with its own new name.
        const struct { const char *code; const char *newName; } cases[] = {{"A", "总部"}, {"ABC", "东一新"}};
        for (const auto &c : cases) {
            QVERIFY(w->CDS_SQL->locate("单位编码", QString::fromUtf8(c.code)));
            clearLog();
            ModalScript s([&](QDialog *d) {
                auto *e = qobject_cast<TF_xt_dwsznew *>(d);
                // In change mode the code is locked, the add button is hidden, and no parent is
                // preset.
                EXPECT(!e->Edit1->isEnabled());
                EXPECT(e->SeSkinButton3->isHidden());
                // 修改时间 is the save's stamp, shown but not typed into.
                EXPECT(!e->Edit19->isHidden() && e->Edit19->isReadOnly());
                EXPECT(e->Edit21->text().isEmpty());
                e->Edit8->setText(QString::fromUtf8(c.newName));
                e->Edit3->setText("华东");
                // The date is cleared, yet the founding date stays 2001-02-03 below, so an empty
                // date keeps the stored one on a change.
                e->Edit18->clear();
                e->SeSkinButton4Click();
                return e->result();
            });
            w->frame->run("bbxiugai");
            QVERIFY(lastShown("操作成功！", "物流管理系统"));
            QCOMPARE(logRows(), QStringList{QString::fromUtf8(c.code) + "|修改单位|修改|单位设置"});
        }
        // 修改时间 must equal the server's date for today.
        QCOMPARE(column("select 单位名称 || '|' || 修改时间 || '|' || coalesce(成立时间, '') from 单位设置 where 单位编码=?",
                        {"ABC"}),
                 QStringList{"东一新|" + ServerClock::today() + "|2001-02-03"});
        QCOMPARE(column("select 单位名称 from 单位设置 where 单位编码=?", {"A"}), QStringList{"总部"});
    }

    void changeWithANewParentFollowsTheRule()
    {
        TF_xt_dwsz *w = openList();
        w->frame->run("bbchax");
        QVERIFY(w->CDS_SQL->locate("单位编码", "ABC"));
        ModalScript s([&](QDialog *d) {
            if (auto *p = qobject_cast<TF_xt_dwxz *>(d))
                return chooseBranch(p, "AC");
            auto *e = qobject_cast<TF_xt_dwsznew *>(d);
            // Choosing AC as ABC's new parent breaks the prefix rule, so the save is refused and
            // the parent stays 东区.
            e->findChild<QAction *>("Edit4_button")->trigger();
            EXPECT_EQ(e->Edit1->text(), QStringLiteral("ABC")); // a filled code stays
            e->Edit3->setText("华东");
            EXPECT(!e->SeSkinButton4Click());
            return e->result();
        });
        w->frame->run("bbxiugai");
        QVERIFY(lastShown("本级单位编码和上级单位编码不符，本级编码必须比上级编码多一位,且前几位必须等于上级编码！",
                          "物流管理系统"));
        QCOMPARE(column("select 上级单位 from 单位设置 where 单位编码=?", {"ABC"}), QStringList{"东区"});
    }

    void changeWithoutARow()
    {
        TF_xt_dwsz *w = openList();
        // No query has run, so there is no current row to change.
        w->bbxiugaiClick();
        QVERIFY(lastShown("请先选择单位！", "物流管理系统"));
    }

    void deleteRulings_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        // The head office refusal uses its own title. AB is refused because ABC lies under it, and
        // AC because of the operator inserted below. "A_" is deletable, so the child lookup does
        // not treat '_' as a wildcard matching AB or AC.
        QTest::newRow("head office") << "A" << "不能删除总公司！" << "提示信息";
        QTest::newRow("has sub-branches") << "AB" << "该单位还有下级单位，不能删除！" << "物流管理系统";
        QTest::newRow("has operators") << "AC" << "该单位还有操作人员，不能删除！" << "物流管理系统";
        QTest::newRow("wildcard code is no parent") << "A_" << "" << "";
        QTest::newRow("leaf") << "ABC" << "" << "";
    }
    void deleteRulings()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, title);
        db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)", {"A_", "怪码"});
        db().exec("insert into Tab_User (User_Id, User_Name, 单位编码, 角色) values (?, ?, ?, ?)",
                  {"u1", "某人", "AC", "会计"});
        TF_xt_dwsz *w = openList();
        w->frame->run("bbchax");
        QVERIFY(w->CDS_SQL->locate("单位编码", code));
        // Two answers are queued, No and then Yes. The refused rows never ask, so they leave the
        // answers unused.
        Msg::scriptAnswers({false, true});
        w->frame->run("bbshanchu");
        if (!message.isEmpty()) {
            QVERIFY(lastShown(message, title));
            QCOMPARE(count("select count(*) from 单位设置 where 单位编码=?", {code}), 1);
            QVERIFY(logRows().isEmpty());
            return;
        }
        // Asked first and answered No, then Yes.
        QVERIFY(lastShown("请确认是否要删除", "物流管理系统"));
        QCOMPARE(count("select count(*) from 单位设置 where 单位编码=?", {code}), 1);
        QVERIFY(logRows().isEmpty());
        // The second delete takes the queued Yes.
        w->frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 单位设置 where 单位编码=?", {code}), 0);
        QCOMPARE(logRows(), QStringList{code + "|删除单位资料|删除|单位设置"});
    }

    void query_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("expected");
        // The fields are code, name, print name and digit code, matched anywhere in the value. "B"
        // finds AB, ABC and B. "区" finds 东区 and 西区. Print name "分公司" together with digits "A"
        // finds AB and AC. The last two rows show quotes and '%' are matched literally.
        QTest::newRow("everything, by code") << QStringList{"", "", "", ""}
                                             << QStringList{"A", "AB", "ABC", "AC", "B"};
        QTest::newRow("code") << QStringList{"B", "", "", ""} << QStringList{"AB", "ABC", "B"};
        QTest::newRow("name") << QStringList{"", "区", "", ""} << QStringList{"AB", "AC"};
        QTest::newRow("print name and digits ordered too") << QStringList{"", "", "分公司", "A"}
                                                           << QStringList{"AB", "AC"};
        QTest::newRow("digits upper-cased") << QStringList{"", "", "", "abc"} << QStringList{"ABC"};
        QTest::newRow("hostile") << QStringList{"' or 1=1 --", "", "", ""} << QStringList{};
        QTest::newRow("percent") << QStringList{"%", "", "", ""} << QStringList{};
    }
    void query()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, expected);
        // Stored digit codes are made upper case, so the "abc" row passes only if the typed digits
        // are upper-cased too.
        db().exec("update 单位设置 set 数字码=upper(数字码)");
        TF_xt_dwsz *w = openList();
        // Change, delete and refresh stay disabled until a query has listed rows.
        for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin"})
            QVERIFY(!w->frame->isCommandEnabled(c));
        w->Edit1->setText(fields[0]);
        w->Edit2->setText(fields[1]);
        w->Edit3->setText(fields[2]);
        w->Edit4->setText(fields[3]);
        w->frame->run("bbchax");
        QCOMPARE(codes(w->CDS_SQL), expected);
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin"})
            QCOMPARE(w->frame->isCommandEnabled(c), !expected.isEmpty());
        // Querying never changes the table.
        QCOMPARE(count("select count(*) from 单位设置"), 5);
    }

    void pickListTree_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("expected");
        // The tree is built in code order, and each code nests under the last code seen that is
        // one character shorter, prefix or not. So CX goes under B, and BX stays at the top when
        // no shorter code comes before it. A six-character code is left out, and names are shown
        // trimmed as "(code) name".
        QTest::newRow("by code") << QStringList{"A2", "B", "A11", "A1", "A"}
                                 << QStringList{"(A) n [(A1) n [(A11) n], (A2) n]", "(B) n"};
        QTest::newRow("orphan under the last shorter code")
            << QStringList{"A", "CX", "B"} << QStringList{"(A) n", "(B) n [(CX) n]"};
        QTest::newRow("orphan at the top") << QStringList{"BX", "C"} << QStringList{"(BX) n", "(C) n"};
        QTest::newRow("too long skipped") << QStringList{"A", "A12345"} << QStringList{"(A) n"};
    }
    void pickListTree()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, expected);
        // Only the listed codes are in the table for this test.
        db().exec("delete from 单位设置");
        for (const QString &c : codes)
            db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)", {c, " n "});
        // Building the pick list fills its tree without showing it, and selects the first
        // top-level item.
        TF_xt_dwxz p;
        QCOMPARE(tree(nullptr, p.treeview1), expected);
        QCOMPARE(p.treeview1->currentItem(), p.treeview1->topLevelItem(0));
    }

    void pickListWritesItsCallers()
    {
        for (const char *c : {"ABCD", "ABCDE"})
            db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)",
                      {QString::fromUtf8(c), "深" + QString::fromUtf8(c)});
        // Both windows live through all cases, so each case's expectation includes what earlier
        // cases wrote.
        TF_xt_dwsznew branch;
        TF_xt_xzyhgl user;
        branch.setMode("新增");
        const struct { const char *tag; const char *code; bool closes; QStringList written; } cases[] = {
            {"F_xt_dwsznew", "AB", true, {"AB", "东区", "", ""}},
            {"F_xt_xzyhgl", "ABC", true, {"AB", "东区", "ABC", "东一"}},
            {"F_other", "AC", false, {"AB", "东区", "ABC", "东一"}},
            {"F_xt_xzyhgl", "ABCDE", false, {"AB", "东区", "ABC", "东一"}},
        };
        // Cleared so that anything the user window shows came from the pick list.
        user.edit5->clear();
        user.edit6->clear();
        for (const auto &c : cases) {
            TF_xt_dwxz p;
            // Edit1 holds the caller's tag, which decides where the choice is written.
            p.Edit1 = QString::fromUtf8(c.tag);
            QVERIFY(p.selectCode(QString::fromUtf8(c.code)));
            QCOMPARE(p.SeSkinButton3Click(), c.closes);
            QCOMPARE(p.result() == QDialog::Accepted, c.closes);
            QCOMPARE((QStringList{branch.Edit21->text(), branch.Edit4->text(), user.edit5->text(), user.edit6->text()}),
                     c.written);
        }
        QVERIFY(lastShown("该单位为末级单位，不能做为上级单位使用！", "物流管理系统"));
        // "退 出 (&Q)" always closes.
        TF_xt_dwxz p;
        p.Edit1 = "F_other";
        p.SeSkinButton6->click();
        QCOMPARE(p.result(), int(QDialog::Rejected));
        QVERIFY(logRows().isEmpty());
    }

    void exportWritesAWorkbook()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("单位资料.xlsx");
        TF_xt_dwsz *w = openList();
        // Export is disabled until a query has listed rows.
        QVERIFY(!w->frame->isCommandEnabled("bbSaveAs")); // nothing listed yet
        w->frame->run("bbchax");
        QString proposed;
        // Records the file name the dialog proposes, then answers with a path in the temporary
        // directory.
        auto answer = [&](QDialog *d) {
            auto *f = qobject_cast<QFileDialog *>(d);
            proposed = f->selectedFiles().value(0);
            f->selectFile(file);
            return int(QDialog::Accepted);
        };
        {
            revokeRight("导出权限");
            ModalScript s(answer);
            w->frame->run("bbSaveAs");
            // Without the export right no file dialog is shown at all.
            QCOMPARE(s.seen, 0);
            QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
            // Gives the right back to the current user's role for the rest of the test.
            db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, "导出权限"});
        }
        {
            ModalScript s([](QDialog *) { return int(QDialog::Rejected); });
            w->frame->run("bbSaveAs");
            QVERIFY(logRows().isEmpty()); // cancelled: no file, no log row
        }
        ModalScript s(answer);
        // With the right back and the dialog accepted, the workbook is written under the proposed
        // default name and one export row is logged with an empty key.
        QVERIFY(w->frame->run("bbSaveAs"));
        QVERIFY(proposed.endsWith("单位资料.xlsx"));
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(logRows(), QStringList{"|导出单位资料|导出|单位设置"});
    }

    void editorGrab()
    {
        TF_xt_dwsz *w = openList();
        w->frame->run("bbchax");
        w->CDS_SQL->locate("单位编码", "AB");
        TF_xt_dwsznew e;
        e.setMode("修改");
        e.listData = w->CDS_SQL;
        // fillFromList copies the list's current row into the editor, including the print name
        // into Edit5 and the founding date into Edit18.
        e.fillFromList();
        QCOMPARE(e.Edit8->text(), QStringLiteral("东区"));
        QCOMPARE(e.Edit5->text(), QStringLiteral("东区分公司"));
        QCOMPARE(e.Edit18->text(), QStringLiteral("2001-02-03"));
        grab(&e, "branch_editor");
        grab(w, "branch_list");
    }
};

HENGTU_DB_TEST_MAIN(BranchesTest)
#include "dbt_system_branches.moc"
