// Income and expense subjects: the grouped list, the editor from the list and
// from the pick list, deletes, finds, and the pick list writing per tag.
#include "systest.h"
#include "shell/commands.h"
#include "system/U_sz_cwkm.h"
#include "system/U_sz_szkm.h"
#include "system/U_xz_cwkm.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeView>
#include <QtTest>

using namespace systest;

namespace {
// A journal window of a later subsystem: one field per name the pick list writes.
class TestCaller : public QWidget {
public:
    explicit TestCaller(const QString &global)
    {
        for (const char *n : {"Edit3", "Edit4", "edit2"}) {
            auto *e = new QLineEdit(QStringLiteral("旧"), this);
            e->setObjectName(QString::fromLatin1(n));
        }
        PickCallers::set(global, this);
    }
    QHash<QString, QString> changed() const
    {
        QHash<QString, QString> out;
        for (QLineEdit *e : findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
            if (e->text() != QStringLiteral("旧"))
                out.insert(e->objectName(), e->text());
        return out;
    }
};
}

class SubjectsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Inserts one subject with an empty remark. The last argument is the stop flag: it defaults to
    // "0", and "1" marks the subject as stopped.
    static void addSubject(const QString &code, const QString &name, const QString &type, const QString &stop = "0")
    {
        db().exec("insert into 财务科目 (编码, 科目名称, 收支类型, 备注, 停用) values (?, ?, ?, '', ?)",
                  {code, name, type, stop});
    }
    // Seeds one income subject and two expense subjects, with 202 stopped. This gives the group
    // counts of 1 and 2 that listGroupsIncomeFirst expects, and the stopped row that
    // pickWritesByTag picks.
    static void seed()
    {
        addSubject("101", "运费收入", "收入");
        addSubject("201", "房租", "支出");
        addSubject("202", "水电费", "支出", "1");
    }
    // Returns the window through the global pointer after running the menu command. Running it
    // again while the window is open hands back the same window, as listGroupsIncomeFirst checks.
    static TF_sz_szkm *openList()
    {
        Commands::runTarget("TF_sz_szkm", QString());
        return F_sz_szkm;
    }
    // Reads the top-level rows of the grid's model in column 0. With grouping on, these are the
    // group headers, for example "收支类型: 收入 (1)".
    static QStringList groupTitles(DataGrid *g)
    {
        QStringList out;
        QAbstractItemModel *m = g->view()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, 0).data().toString();
        return out;
    }
    // Joins one subject's fields with '|', with null type and remark turned into empty text, so a
    // row reads like "201|房租|支出||0". value(0) yields an empty string when no row has the code.
    static QString subject(const QString &code)
    {
        return column("select 编码 || '|' || 科目名称 || '|' || coalesce(收支类型, '') || '|' || coalesce(备注, '') "
                      "|| '|' || 停用 from 财务科目 where 编码=?",
                      {code})
            .value(0);
    }
    // Runs inside inside the list window or the opened pick list; editor
    // scripts the subject editor.
    void withWindow(bool pick, const std::function<void(ListFrame *, ListCaller *)> &inside,
                    const std::function<int(QDialog *)> &editor)
    {
        // In the list path the script is installed before the command runs, so any editor the list
        // opens is answered by editor.
        if (!pick) {
            TF_sz_szkm *w = openList();
            QVERIFY(w);
            ModalScript s(editor);
            inside(w->frame, w);
            return;
        }
        // The pick list is itself modal, so one script answers both dialogs. The pick list runs
        // inside and returns its own result, and any other dialog (the editor opened from the pick
        // list) goes to editor.
        ModalScript s([&](QDialog *d) {
            if (auto *p = qobject_cast<TF_xz_cwkm *>(d)) {
                inside(p->frame, p);
                return p->result();
            }
            return editor(d);
        });
        TF_xz_cwkm::pick("F_cw_jzpz", nullptr);
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    // The list window is deleted before the environment goes. delete on a null pointer does
    // nothing, so tests that never opened the list are fine.
    void cleanup()
    {
        delete F_sz_szkm.data();
        env.reset();
    }

    void listGroupsIncomeFirst()
    {
        seed();
        TF_sz_szkm *w = openList();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("财务科目"));
        QCOMPARE(groupTitles(w->MainGrid), (QStringList{"收支类型: 收入 (1)", "收支类型: 支出 (2)"}));
        for (int i = 0; i < w->MainGrid->groupCount(); ++i)
            QVERIFY(w->MainGrid->isGroupExpanded(i));
        // A fixed size keeps the grabbed picture of the list the same between runs.
        w->resize(720, 360);
        grab(w, "subject_list");
        // The menu again reloads the open window.
        addSubject("102", "代收款", "收入");
        // The count rises to 4 without a second window, and the log below holds a single open row,
        // so reopening reloads the window but logs nothing new.
        QCOMPARE(openList(), w);
        QCOMPARE(w->CDS_SQL->recordCount(), 4);
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|财务科目"});
        // The pick list groups the other way round.
        ModalScript s([&](QDialog *d) {
            auto *p = qobject_cast<TF_xz_cwkm *>(d);
            EXPECT_EQ(groupTitles(p->MainGrid), (QStringList{"收支类型: 支出 (2)", "收支类型: 收入 (2)"}));
            return 0;
        });
        // Opened with the list as caller under the voucher-list tag. After 102 was added, each
        // group holds 2 rows, with expense first.
        TF_xz_cwkm::pick("F_cw_szmx", w);
    }

    void add_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // The code and name are trimmed before checking and storing, so " 201 " collides with 201
        // and " 301 " is stored as 301. The hostile-looking code is stored exactly as typed. In
        // each stored row the name is trimmed to "油费", the remark to "备", and the checked box
        // stores stop flag 1.
        QTest::newRow("empty code") << false << " " << "收入" << "编号不能为空" << "";
        QTest::newRow("no type, pick list") << true << "301" << "" << "收支类型不能为空" << "";
        QTest::newRow("duplicate after trimming") << true << " 201 " << "支出" << "该编码重复！" << "";
        QTest::newRow("added from the list") << false << " 301 " << "支出" << "保存成功" << "301|油费|支出|备|1";
        QTest::newRow("added from the pick list") << true << "N'3;--%" << "收入" << "保存成功"
                                                  << "N'3;--%|油费|收入|备|1";
    }
    void add()
    {
        QFETCH(bool, pick);
        QFETCH(QString, code);
        QFETCH(QString, type);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        seed();
        // The other window stays as it was: only the caller reloads.
        TF_sz_szkm *list = pick ? openList() : nullptr;
        clearLog();
        int result = -1;
        int shownAfter = 0;
        withWindow(pick, [&](ListFrame *f, ListCaller *c) {
            f->run(pick ? "bbAdd" : "bbTianJia");
            // Read after the command returns, that is after the modal editor has closed. On
            // success, 4 means the caller has reloaded with the new row.
            shownAfter = c->rows()->recordCount();
        }, [&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_cwkm *>(d);
            EXPECT_EQ(e->edita, QStringLiteral("新增"));
            // editc tells the editor which window opened it and how it was opened.
            EXPECT_EQ(e->editc, pick ? TF_sz_cwkm::kPickAdd : TF_sz_cwkm::kListAdd);
            EXPECT_EQ(e->edit4->count(), 2);
            e->Edit1->setText(code);
            e->Edit2->setText(" 油费 ");
            // For the no-type row, findText("") gives -1, which leaves the combo box empty and
            // produces "收支类型不能为空".
            e->edit4->setCurrentIndex(e->edit4->findText(type));
            e->Edit3->setText("备 ");
            e->Check1->setChecked(true);
            grab(e, "subject_editor");
            e->bbSaveClick();
            result = e->result();
            return result;
        });
        QVERIFY(lastShown(message, "提示信息"));
        // A refused save returns 0, leaves the seeded 3 rows, and writes no log row.
        if (stored.isEmpty()) {
            QCOMPARE(result, 0);
            QCOMPARE(count("select count(*) from 财务科目"), 3);
            QVERIFY(logRows().isEmpty());
            return;
        }
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(subject(code.trimmed()), stored);
        QCOMPARE(logRows(), QStringList{code.trimmed() + "|新增财务科目|新增|财务科目"});
        QCOMPARE(shownAfter, 4);
        if (list)
            QCOMPARE(list->CDS_SQL->recordCount(), 3);
    }

    void change_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // Every row edits subject 201. The first '|' section of stored is the code the row ends
        // under: 209 after a rename, and 201 when the save is refused. Keeping its own code is
        // allowed, while taking 101 is a duplicate.
        QTest::newRow("own code, to income") << false << "201" << "修改成功" << "201|租金|收入||0";
        QTest::newRow("new code, pick list") << true << " 209 " << "修改成功" << "209|租金|收入||0";
        QTest::newRow("code of another") << false << "101" << "该编码重复！" << "201|房租|支出||0";
        QTest::newRow("empty code, pick list") << true << "" << "编号不能为空" << "201|房租|支出||0";
    }
    void change()
    {
        QFETCH(bool, pick);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        seed();
        clearLog();
        QStringList groupsAfter;
        withWindow(pick, [&](ListFrame *f, ListCaller *c) {
            QVERIFY(c->rows()->locate("编码", "201"));
            f->run(pick ? "bbxiugai" : "bbSave");
            // Read after the editor closed, so it shows the regrouped list after the save.
            groupsAfter = groupTitles(f->MainGrid);
        }, [&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_cwkm *>(d);
            EXPECT_EQ(e->edita, QStringLiteral("修改"));
            // The editor's add button is enabled only when the editor was opened from the pick
            // list.
            EXPECT_EQ(e->bbTianJia->isEnabled(), pick);
            EXPECT_EQ(e->Edit2->text(), QStringLiteral("房租"));
            EXPECT_EQ(e->edit4->currentText(), QStringLiteral("支出"));
            e->Edit1->setText(code);
            e->Edit2->setText("租金");
            e->edit4->setCurrentIndex(e->edit4->findText("收入"));
            e->bbSaveClick();
            return e->result();
        });
        QVERIFY(lastShown(message, "提示信息"));
        const QString key = stored.section(u'|', 0, 0);
        QCOMPARE(subject(key), stored);
        if (message == "修改成功") {
            QCOMPARE(logRows(), QStringList{key + "|修改财务科目|修改|财务科目"});
            // The changed subject moved to the income group.
            QVERIFY(groupsAfter.contains("收支类型: 收入 (2)"));
        } else {
            QVERIFY(logRows().isEmpty());
        }
    }

    // "添加" in the pick list's change editor makes a new subject; the one it
    // was opened on is left alone.
    void addInAChangeEditorAdds()
    {
        seed();
        clearLog();
        withWindow(true, [&](ListFrame *f, ListCaller *c) {
            QVERIFY(c->rows()->locate("编码", "201"));
            f->run("bbxiugai");
        }, [&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_cwkm *>(d);
            // Clears the fields for a new entry. The check below proves the code, type and stop
            // box were reset.
            e->bbTianJiaClick();
            EXPECT(e->Edit1->text().isEmpty() && e->edit4->currentIndex() == -1 && !e->Check1->isChecked());
            e->Edit1->setText("401");
            e->Edit2->setText("杂费");
            e->edit4->setCurrentIndex(e->edit4->findText("支出"));
            // bbSaveClick returns true only when the save went through.
            EXPECT(e->bbSaveClick());
            return e->result();
        });
        QCOMPARE(subject("201"), QString("201|房租|支出||0"));
        QCOMPARE(subject("401"), QString("401|杂费|支出||0"));
        QCOMPARE(logRows(), QStringList{"401|新增财务科目|新增|财务科目"});
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<bool>("yes");
        QTest::newRow("list, no") << false << false;
        QTest::newRow("list, yes") << false << true;
        QTest::newRow("pick list, yes") << true << true;
    }
    void deleteAsks()
    {
        QFETCH(bool, pick);
        QFETCH(bool, yes);
        seed();
        clearLog();
        withWindow(pick, [&](ListFrame *f, ListCaller *c) {
            QVERIFY(c->rows()->locate("编码", "201"));
            // The confirm answer is queued before the delete command asks for it.
            Msg::scriptAnswers({yes});
            f->run(pick ? "bbshanchu" : "bbDel");
        }, [](QDialog *) { return 0; });
        QVERIFY(lastShown("请确认是否要删除", "物流管理系统"));
        QCOMPARE(count("select count(*) from 财务科目 where 编码='201'"), yes ? 0 : 1);
        QCOMPARE(logRows(), yes ? QStringList{"201|删除财务科目|删除|财务科目"} : QStringList{});
    }

    void findPanels_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rows");
        // Remarks set below let the percent row tell "50%到付" from "500到付". A match on "50%" alone
        // shows the percent sign is matched literally. Code "20" matches 201 and 202, so the
        // stopped 202 is listed in the pick list too.
        QTest::newRow("list, name") << false << "科目名称" << "房" << 1;
        QTest::newRow("list, percent literal") << false << "备注" << "50%" << 1;
        QTest::newRow("list, hostile") << false << "科目名称" << "' or '1'='1" << 0;
        QTest::newRow("pick list, code") << true << "编码" << "20" << 2;
        QTest::newRow("pick list, type") << true << "收支类型" << "收" << 1;
        QTest::newRow("pick list, none") << true << "编码" << "9" << 0;
    }
    void findPanels()
    {
        QFETCH(bool, pick);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, rows);
        seed();
        db().exec("update 财务科目 set 备注='50%到付' where 编码='101'");
        db().exec("update 财务科目 set 备注='500到付' where 编码='201'");
        int found = -1;
        withWindow(pick, [&](ListFrame *f, ListCaller *c) {
            // choose returns false when the field is not offered by the find panel.
            EXPECT(f->findPanel->field->choose(field));
            f->findPanel->editz2->setText(value);
            f->findPanel->Buttonz5->click();
            found = c->rows()->recordCount();
        }, [](QDialog *) { return 0; });
        QCOMPARE(found, rows);
        // The no-data message appears exactly when the search returns no rows.
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), rows == 0);
    }

    void pickWritesByTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QStringList>("written");
        // The voucher tag writes the subject name to Edit3 and its type to Edit4, and the
        // income/expense list writes only the name to edit2. An unknown tag writes nothing, yet
        // the pick still returns Accepted.
        QTest::newRow("voucher") << "F_cw_jzpz" << "F_cw_jzpz" << QStringList{"Edit3=水电费", "Edit4=支出"};
        QTest::newRow("income/expense list") << "F_cw_szmx" << "F_cw_szmx" << QStringList{"edit2=水电费"};
        QTest::newRow("unknown tag") << "F_cw_other" << "F_cw_other" << QStringList{};
    }
    void pickWritesByTag()
    {
        QFETCH(QString, tag);
        QFETCH(QString, caller);
        QFETCH(QStringList, written);
        seed();
        TestCaller stub(caller);
        int result = -1;
        ModalScript s([&](QDialog *d) {
            auto *p = qobject_cast<TF_xz_cwkm *>(d);
            // A stopped subject can be picked.
            EXPECT(p->CDS_SQL->locate("编码", "202"));
            EXPECT(p->bbSelectClick());
            result = p->result();
            return result;
        });
        TF_xz_cwkm::pick(tag, &stub);
        QHash<QString, QString> expected;
        // Each expected entry is "field=value", split at the first '='.
        for (const QString &w : written)
            expected.insert(w.section(u'=', 0, 0), w.section(u'=', 1));
        QCOMPARE(stub.changed(), expected);
        QCOMPARE(result, int(QDialog::Accepted));
        // Opening and closing the pick list each log one row with an empty key.
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|财务科目", "|退出窗口|退出|财务科目"}));
    }

    void pickWithoutRights()
    {
        seed();
        // With the add right taken away, bbAdd in the pick list must show the no-rights message
        // and open no editor.
        revokeRight("新增权限");
        int editors = 0;
        ModalScript s([&](QDialog *d) {
            if (auto *p = qobject_cast<TF_xz_cwkm *>(d)) {
                p->frame->run("bbAdd");
                return 0;
            }
            ++editors;
            return 0;
        });
        TF_xz_cwkm::pick("F_cw_jzpz", nullptr);
        QCOMPARE(editors, 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
    }
};

HENGTU_DB_TEST_MAIN(SubjectsTest)
#include "dbt_subjects.moc"
