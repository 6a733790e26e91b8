// The employee pick list: filters and branch scope, what "选择" writes into
// each caller, the delete ruling, and add and change waiting for the editor.
#include "systest.h"
#include "shell/commands.h"
#include "system/U_xt_xzyhgl.h"
#include "system/U_xz_ywy.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace systest;

namespace {
// A caller of another subsystem, reduced to its global name and its fields.
struct StandIn {
    // Parent of one QLineEdit per field; the pick list under test finds this widget through the
    // global name and writes into those edits.
    QWidget window;
    StandIn(const QString &global, const QStringList &fields)
    {
        for (const QString &f : fields)
            (new QLineEdit(&window))->setObjectName(f);
        // Registers the window under the global name so the pick list's select command can look it
        // up and write into the named fields.
        PickCallers::set(global, &window);
    }
    // Reads back what the pick list wrote into the named field, for comparison with the expected
    // value.
    QString text(const QString &f) { return window.findChild<QLineEdit *>(f)->text(); }
};
}

// Each test gets a freshly seeded, logged-in environment from init, which cleanup discards.
class EmployeesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Binds every value as a parameter; state defaults to "在职", so among the seeded rows only E02
    // differs.
    void addEmployee(const QString &no, const QString &name, const QString &type, const QString &dept,
                     const QString &post, const QString &branch, const QString &state = "在职")
    {
        db().exec("insert into 员工档案 (员工号, 姓名, 员工类型, 部门名称, 职位名称, 单位编码, 员工状态) "
                  "values (?, ?, ?, ?, ?, ?, ?)",
                  {no, name, type, dept, post, branch, state});
    }
    // Collects 员工号 in dataset order, so comparing with an expected list also checks the order of
    // the rows.
    QStringList numbers(TF_xz_ywy &p)
    {
        QStringList out;
        for (int r = 0; r < p.CDS_SQL->recordCount(); ++r)
            out << p.CDS_SQL->valueAt(r, "员工号").toString();
        return out;
    }

private slots:
    // Runs once before all tests, so command targets such as the employee editor can be resolved.
    void initTestCase() { RegisterSystemCommands(); }
    void init()
    {
        // Branch codes are chosen by prefix: AB and ABC begin with A, B does not, so the scope
        // cases can show which branches count as below A.
        startLoggedIn(env, [this] {
            for (const char *c : {"AB", "ABC", "B"})
                db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)",
                          {QString::fromUtf8(c), "网点" + QString::fromUtf8(c)});
            addEmployee("E01", "张三", "正式", "业务部", "业务员", "A");
            // The only employee who has left; the "and below" case expects him anyway, so the list
            // does not filter on 员工状态.
            addEmployee("E02", "张小三", "临时", "财务部", "会计", "AB", "离职");
            // Names with "_" and "%" let the literal cases show these characters are not treated
            // as LIKE wildcards.
            addEmployee("E03", "李_四", "正式", "业务部", "司机", "ABC");
            addEmployee("E04", "王五", "正式", "业务部", "业务员", "B");
            addEmployee("E05", "赵%六", "正式", "财务部", "出纳", "A");
        });
    }
    void cleanup() { env.reset(); }

    // Two chooser/value filter pairs, a branch code with its "sub" flag, and the 员工号 values
    // expected in order.
    void query_data()
    {
        QTest::addColumn<QString>("field1");
        QTest::addColumn<QString>("value1");
        QTest::addColumn<QString>("field2");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("own branch") << "姓名" << "" << "部门名称" << "" << "A" << false << QStringList{"E01", "E05"};
        // With sub checked, A also takes in AB's and ABC's employees; B's E04 stays out because B
        // does not start with A.
        QTest::newRow("and below, those who left too") << "姓名" << "" << "部门名称" << "" << "A" << true
                                                       << QStringList{"E01", "E02", "E03", "E05"};
        // Scope works downward only: starting at AB gives AB and ABC but not A.
        QTest::newRow("sub-branch") << "姓名" << "" << "部门名称" << "" << "AB" << true << QStringList{"E02", "E03"};
        // Matching is by substring: "三" finds both 张三 and 张小三.
        QTest::newRow("name") << "姓名" << "三" << "部门名称" << "" << "A" << true << QStringList{"E01", "E02"};
        QTest::newRow("number") << "员工号" << "3" << "部门名称" << "" << "A" << true << QStringList{"E03"};
        QTest::newRow("type and post") << "员工类型" << "正式" << "职位名称" << "业务" << "A" << true
                                       << QStringList{"E01"};
        QTest::newRow("department") << "姓名" << "" << "部门名称" << "财务" << "A" << true
                                    << QStringList{"E02", "E05"};
        // Only E03 has an underscore; if "_" acted as a wildcard, every name would match.
        QTest::newRow("underscore literal") << "姓名" << "_" << "部门名称" << "" << "A" << true << QStringList{"E03"};
        QTest::newRow("percent literal") << "姓名" << "%" << "部门名称" << "" << "A" << true << QStringList{"E05"};
        // 王五 exists but belongs to branch B, so a search scoped to A finds nothing.
        QTest::newRow("outside the scope") << "姓名" << "王五" << "部门名称" << "" << "A" << true << QStringList{};
        // Quote and statement text must match literally and find nothing; the row count at the end
        // of query shows nothing was deleted.
        QTest::newRow("hostile") << "姓名" << "' or ''='" << "职位名称" << "'; delete from 员工档案; --" << "A"
                                 << true << QStringList{};
    }
    void query()
    {
        QFETCH(QString, field1);
        QFETCH(QString, value1);
        QFETCH(QString, field2);
        QFETCH(QString, value2);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_xz_ywy p;
        // Before any query, the list-dependent commands and the grid start disabled.
        for (const char *c : {"bbSelect", "bbxiugai", "bbDel", "bbshuaxin", "bbSaveAs"})
            QVERIFY(!p.frame->isCommandEnabled(c));
        QVERIFY(!p.MainGrid->isEnabled());
        QVERIFY(p.Edit2->choose(field1));
        p.Edit3->setText(value1);
        QVERIFY(p.edit4->choose(field2));
        p.edit5->setText(value2);
        // Selects the scope entry whose item data is the branch code, not its display text.
        p.edit7->code->setCurrentIndex(p.edit7->code->findData(branch));
        p.edit7->sub->setChecked(sub);
        p.frame->run("bbchax");
        QCOMPARE(numbers(p), expected);
        // The "没有相关数据！" message appears exactly when the result is empty.
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        // Select, delete and refresh follow whether rows came back; bbxiugai is not checked here
        // because it also depends on an editor target.
        for (const char *c : {"bbSelect", "bbDel", "bbshuaxin"})
            QCOMPARE(p.frame->isCommandEnabled(c), !expected.isEmpty());
        QCOMPARE(p.MainGrid->isEnabled(), !expected.isEmpty());
        // Holds after every case, including the hostile one.
        QCOMPARE(count("select count(*) from 员工档案"), 5);
    }

    void enterWalksTheFilters()
    {
        TF_xz_ywy p;
        // Focus moves only inside an active window, so the list is shown and activated first.
        p.show();
        QApplication::setActiveWindow(&p);
        QVERIFY(QTest::qWaitForWindowActive(&p));
        // Expected Return order: through every filter and from the branch combo back to the first
        // chooser.
        const QList<QWidget *> order{p.Edit2->combo, p.Edit3, p.edit4->combo, p.edit5, p.edit7->code, p.Edit2->combo};
        order.first()->setFocus();
        for (int i = 0; i + 1 < order.size(); ++i) {
            QTest::keyClick(order[i], Qt::Key_Return);
            // Waits, because focus may change after the key event has been delivered.
            QTRY_COMPARE(QApplication::focusWidget(), order[i + 1]);
        }
    }

    void choosersOfferOnlyTheirCaptions()
    {
        TF_xz_ywy p;
        QCOMPARE(p.Edit2->caption(), QStringLiteral("姓名"));
        QCOMPARE(p.edit4->caption(), QStringLiteral("部门名称"));
        // Choosers reject anything that is not one of their captions, including column names and
        // text with SQL in it.
        for (const char *bad : {"身份证号", "姓名; drop table 员工档案", "单位编码"}) {
            QVERIFY(!p.Edit2->choose(QString::fromUtf8(bad)));
            QVERIFY(!p.edit4->choose(QString::fromUtf8(bad)));
        }
        QStringList scope;
        for (int i = 0; i < p.edit7->code->count(); ++i)
            scope << p.edit7->code->itemData(i).toString();
        // B is absent, so the scope combo offers only A and the codes under it here.
        QCOMPARE(scope, (QStringList{"A", "AB", "ABC"}));
    }

    void selectWritesTheCaller_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("global");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("values");
        // Each known tag writes the selected employee's name into its own caller field.
        QTest::newRow("waybill salesman") << "F_zhidan" << "F_zhidan" << QStringList{"yewy"} << QStringList{"张小三"};
        QTest::newRow("order companion") << "F_yw_wtd" << "F_yw_wtd" << QStringList{"edit12"} << QStringList{"张小三"};
        QTest::newRow("analysis filter") << "F_fx_yjfx" << "F_fx_yjfx" << QStringList{"edit1"} << QStringList{"张小三"};
        QTest::newRow("cheque receiver") << "F_dj_srrk" << "F_dj_srrk" << QStringList{"Edit5"} << QStringList{"张小三"};
        QTest::newRow("cheque booking") << "F_dj_zprz" << "F_dj_zprz" << QStringList{"Edit10"} << QStringList{"张小三"};
        // An unknown tag writes nothing, yet the list still closes (see the accept check below).
        QTest::newRow("unknown tag") << "F_other" << "F_other" << QStringList{"yewy"} << QStringList{""};
    }
    void selectWritesTheCaller()
    {
        QFETCH(QString, tag);
        QFETCH(QString, global);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, values);
        StandIn caller(global, fields);
        TF_xz_ywy p;
        p.Edita = tag;
        // E02 sits in branch AB, so sub must be checked for him to be listed.
        p.edit7->sub->setChecked(true);
        p.bbchaxClick();
        // Makes E02 (张小三) the current record; his name is what every known caller should receive.
        QVERIFY(p.CDS_SQL->locate("员工号", "E02"));
        QVERIFY(p.frame->run("bbSelect"));
        QCOMPARE(p.result(), int(QDialog::Accepted)); // closes, also for an unknown tag
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(caller.text(fields[i]), values[i]);
    }

    // Both tags fill the user editor: Edit1 gets the 员工号 and Edit2 the 姓名.
    void selectFillsTheUserEditor()
    {
        TF_xt_xzyhgl editor;
        for (const char *tag : {"F_xt_xzyhgl", "F_xt_xzyhgl.edit2"}) {
            // Cleared each round, so the second tag is shown to write on its own.
            editor.Edit1->clear();
            editor.Edit2->clear();
            TF_xz_ywy p;
            p.Edita = QString::fromUtf8(tag);
            p.edit7->sub->setChecked(true);
            p.bbchaxClick();
            p.CDS_SQL->locate("员工号", "E03");
            // A double click on a row has the same effect as the select command.
            emit p.MainGrid->rowDoubleClicked();
            QCOMPARE(editor.Edit1->text(), QStringLiteral("E03"));
            QCOMPARE(editor.Edit2->text(), QStringLiteral("李_四"));
        }
    }

    // No query has run, so the list is empty; select and double click neither close it nor write
    // into the caller.
    void selectOnAnEmptyListStaysOpen()
    {
        StandIn caller("F_zhidan", {"yewy"});
        TF_xz_ywy p;
        p.Edita = "F_zhidan";
        p.bbSelectClick();
        emit p.MainGrid->rowDoubleClicked();
        QCOMPARE(p.result(), 0);
        QCOMPARE(caller.text("yewy"), QString());
    }

    void deleteRulings()
    {
        // Makes E01 a system operator, and the delete ruling refuses operators.
        db().exec("insert into Tab_User (User_Id, User_Name, 单位编码, 角色) values (?, ?, ?, ?)",
                  {"E01", "张三", "A", "会计"});
        TF_xz_ywy p;
        p.bbchaxClick();
        QVERIFY(p.CDS_SQL->locate("员工号", "E01"));
        // Even a confirmed delete of an operator is refused; the row stays.
        Msg::scriptAnswers({true});
        p.frame->run("bbDel");
        QVERIFY(lastShown("该员工是系统操作人员，不能删除！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 员工档案 where 员工号=?", {"E01"}), 1);

        QVERIFY(p.CDS_SQL->locate("员工号", "E05"));
        // Declining the confirmation keeps the row and writes no log entry.
        Msg::scriptAnswers({false});
        p.frame->run("bbDel");
        QVERIFY(lastShown("请确认是否要删除", "物流管理系统"));
        QCOMPARE(count("select count(*) from 员工档案 where 员工号=?", {"E05"}), 1);
        QVERIFY(logRows().isEmpty());
        Msg::scriptAnswers({true});
        p.frame->run("bbDel");
        QCOMPARE(count("select count(*) from 员工档案 where 员工号=?", {"E05"}), 0);
        // The log entry carries the deleted 员工号 first.
        QCOMPARE(logRows(), QStringList{"E05|删除员工档案|删除|选择员工"});
        // An operator's name on other records is left alone.
        QCOMPARE(count("select count(*) from Tab_User"), 2);
    }

    void addAndChangeWaitForTheEditor()
    {
        {
            // With no editor target registered, add and change stay disabled even after rows are
            // listed.
            TF_xz_ywy p;
            p.bbchaxClick();
            QVERIFY(!p.frame->isCommandEnabled("bbCopy"));
            QVERIFY(!p.frame->isCommandEnabled("bbxiugai"));
        }
        QStringList opened;
        // Records which 员工号 each open asked for; an empty one means add, and a real one renames
        // the row so the later locate can prove the list was read again.
        Commands::registerTarget(TF_xz_ywy::editorTarget(), [&](const QString &no) {
            opened << no;
            if (!no.isEmpty())
                db().exec("update 员工档案 set 姓名=? where 员工号=?", {"张三改", no});
        });
        TF_xz_ywy p;
        // Once a target exists, add is available before any query, while change still needs a
        // current row.
        QVERIFY(p.frame->isCommandEnabled("bbCopy"));
        QVERIFY(!p.frame->isCommandEnabled("bbxiugai")); // nothing listed yet
        p.bbchaxClick();
        QVERIFY(p.frame->run("bbCopy"));
        p.CDS_SQL->locate("员工号", "E01");
        QVERIFY(p.frame->run("bbxiugai"));
        QCOMPARE(opened, (QStringList{"", "E01"}));
        QVERIFY(p.CDS_SQL->locate("姓名", "张三改")); // the list was read again after the change
        // Without the change right, bbxiugai shows the refusal and does not reach the editor, so
        // opened keeps two entries.
        revokeRight("修改权限");
        p.frame->run("bbxiugai");
        QCOMPARE(opened.size(), 2);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        // Unregisters the handler, which captures this test's local list by reference.
        Commands::registerTarget(TF_xz_ywy::editorTarget(), {});
    }
};

HENGTU_DB_TEST_MAIN(EmployeesTest)
#include "dbt_system_employees.moc"
