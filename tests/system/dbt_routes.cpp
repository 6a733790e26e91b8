// Routes: the grouped list, the route editor in its four modes, and the route
// pick list with its callers and its refusal of a stopped route.
#include "systest.h"
#include "shell/commands.h"
#include "system/U_sz_srxl.h"
#include "system/U_sz_xlsz.h"
#include "system/U_xz_xianl.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace systest;

namespace {
// A window of a later subsystem that opens the route pick list: one field per
// name any caller of the pick list uses.
class TestCaller : public QWidget {
public:
    // Each field named by a caller of the pick list starts as "旧", so changed() can tell which
    // ones a pick wrote; the widget is then registered under the global name the test passes.
    explicit TestCaller(const QString &global)
    {
        for (const char *n : {"xianl", "mudz", "edit3", "Edit1", "edit1", "edit2", "edit8"}) {
            auto *e = new QLineEdit(QStringLiteral("旧"), this);
            e->setObjectName(QString::fromLatin1(n));
        }
        PickCallers::set(global, this);
    }
    // Returns name→text for each direct child field whose text is no longer "旧", e.g. {"xianl":
    // "华东", "mudz": "上海"} after a waybill pick; a field cleared to empty counts as changed, and an
    // untouched caller gives an empty hash.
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

// Qt Test suite for the route list, the route editor and the route pick list; init logs in to a
// fresh TestEnv for each test function, and cleanup deletes the list window before resetting it.
class RoutesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Inserts one route with the fixed distance 120.5; stop defaults to "0", and a null QVariant
    // leaves the stop column null.
    void addRoute(const QString &code, const QString &cls, const QString &to, const QVariant &stop = "0",
                  const QString &remark = {})
    {
        db().exec("insert into ZL_线路 (编码, 线路, 到达地, 里程, 备注, 停用) values (?, ?, ?, ?, ?, ?)",
                  {code, cls, to, 120.5, remark, stop});
    }
    // Two 华东 routes and one stopped 华南 route with the remark "100%到付", which gives the group
    // titles "线路: 华东 (2)" and "线路: 华南 (1)" that many tests expect.
    void seed()
    {
        addRoute("X01", "华东", "上海");
        addRoute("X02", "华东", "杭州");
        addRoute("S01", "华南", "广州", "1", "100%到付");
    }
    TF_sz_xlsz *openList()
    {
        Commands::runTarget("TF_sz_xlsz", QString());
        return F_sz_xlsz;
    }
    // Codes are sorted, so comparisons do not depend on the dataset's row order.
    static QStringList codes(DataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, "编码").toString();
        out.sort();
        return out;
    }
    // Returns false for a grid without groups, so an empty or ungrouped grid never counts as
    // expanded.
    static bool allExpanded(DataGrid *g)
    {
        for (int i = 0; i < g->groupCount(); ++i)
            if (!g->isGroupExpanded(i))
                return false;
        return g->groupCount() > 0;
    }
    // Reads the text of the first column of the view model's top-level rows, which for this
    // grouped grid are the group headers such as "线路: 华东 (2)".
    static QStringList groupTitles(DataGrid *g)
    {
        QStringList out;
        QAbstractItemModel *m = g->view()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, 0).data().toString();
        return out;
    }
    // Returns code|class|destination|remark|stop for one code, e.g. "X02|华东|杭州||0", or an empty
    // string when the code is absent.
    static QString route(const QString &code)
    {
        const QStringList r = column("select 编码 || '|' || 线路 || '|' || 到达地 || '|' || coalesce(备注, '') || '|' || 停用 "
                                     "from ZL_线路 where 编码=?",
                                     {code});
        return r.value(0);
    }
    // The window whose command runs: the route list, or the pick list opened
    // modally (then `inside` runs within it).
    void withWindow(bool pick, const std::function<void(ListFrame *, RouteCaller *)> &inside,
                    const std::function<int(QDialog *)> &editor)
    {
        // On the list, the editor script is installed before inside runs a command, so any editor
        // that command opens goes to editor.
        if (!pick) {
            TF_sz_xlsz *w = openList();
            QVERIFY(w);
            ModalScript s(editor);
            // The list window itself serves as the RouteCaller whose rows inside inspects.
            inside(w->frame, w);
            return;
        }
        // On the pick list one script serves both dialogs: the pick list, within which inside runs
        // and whose result is returned, and any editor it opens, which goes to editor.
        ModalScript s([&](QDialog *d) {
            if (auto *p = qobject_cast<TF_xz_xianl *>(d)) {
                inside(p->frame, p);
                return p->result();
            }
            return editor(d);
        });
        // The pick list is opened with the waybill tag and no caller window.
        TF_xz_xianl::pick("F_zhidan.mudz", nullptr);
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    void cleanup()
    {
        delete F_sz_xlsz.data();
        env.reset();
    }

    void codeIsUniqueInTheTable()
    {
        // The second insert with the same code throws DbError even though the class and
        // destination differ, so the code is unique in the table itself and not only in the
        // editor.
        addRoute("X01", "华东", "上海");
        bool refused = false;
        try {
            addRoute("X01", "华南", "广州");
        } catch (const DbError &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void menuOpensOrReloadsTheGroupedList()
    {
        seed();
        TF_sz_xlsz *w = openList();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("线路资料"));
        // The list is grouped by 线路, and each group title carries its row count.
        QCOMPARE(w->MainGrid->groupField(), QStringLiteral("线路"));
        QCOMPARE(groupTitles(w->MainGrid), (QStringList{"线路: 华东 (2)", "线路: 华南 (1)"}));
        QVERIFY(allExpanded(w->MainGrid));
        // The class is the group, not a column of its own.
        for (const GridColumn &c : w->MainGrid->columns())
            QCOMPARE(c.hidden, c.field == QStringLiteral("线路"));
        w->resize(720, 360);
        grab(w, "route_list");

        // An empty find disables the row commands; the menu's full list brings them back.
        w->frame->findPanel->editz2->setText("无此线路");
        w->frame->findPanel->Buttonz5->click();
        // A find that matches nothing disables the row commands.
        QVERIFY(!w->frame->isCommandEnabled("bbSave"));
        addRoute("N01", "西南", "成都");
        // Running the menu command again reuses the window but rereads every row, so N01, added
        // after the find, shows under a third group, expanded, and the row commands come back.
        QCOMPARE(openList(), w);
        QCOMPARE(codes(w->CDS_SQL), (QStringList{"N01", "S01", "X01", "X02"}));
        QCOMPARE(groupTitles(w->MainGrid).size(), 3);
        QVERIFY(allExpanded(w->MainGrid));
        for (const char *c : {"bbSave", "bbshanchu", "bbshuaxin"})
            QVERIFY(w->frame->isCommandEnabled(c));
        // Only one open is logged even though the command ran twice.
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|线路资料"});
        w->close();
        QCOMPARE(logRows(true).last(), QStringLiteral("|退出窗口|退出|线路资料"));
    }

    // "隐藏分组" hides the group panel only: the routes stay under their
    // classes although the class column is hidden; "显示分组" brings the
    // panel back with the groups collapsed.
    void hideAndShowGroupingKeepsTheClasses()
    {
        seed();
        TF_sz_xlsz *w = openList();
        QVERIFY(w);
        DataGrid *g = w->MainGrid;
        const QStringList classes{"线路: 华东 (2)", "线路: 华南 (1)"};
        QVERIFY(g->groupPanelVisible());
        QCOMPARE(g->actShowGroups->text(), QStringLiteral("隐藏分组"));
        w->resize(720, 360);

        // The first trigger hides the panel and relabels the action; the grouping stays as it was
        // and stays expanded.
        g->actShowGroups->trigger();
        QVERIFY(!g->groupPanelVisible());
        QCOMPARE(g->actShowGroups->text(), QStringLiteral("显示分组"));
        QCOMPARE(g->groupField(), QStringLiteral("线路"));
        QCOMPARE(groupTitles(g), classes);
        QVERIFY(allExpanded(g));
        // Expand and collapse are disabled while the panel is hidden.
        QVERIFY(!g->actExpand->isEnabled() && !g->actCollapse->isEnabled());
        grab(w, "route_list_groups_hidden");
        // A refresh keeps them too.
        w->frame->run("bbshuaxin");
        QCOMPARE(groupTitles(g), classes);

        // The second trigger shows the panel again with every group collapsed, so only expanding
        // is enabled.
        g->actShowGroups->trigger();
        QVERIFY(g->groupPanelVisible());
        QCOMPARE(groupTitles(g), classes);
        for (int i = 0; i < g->groupCount(); ++i)
            QVERIFY(!g->isGroupExpanded(i));
        QVERIFY(g->actExpand->isEnabled() && !g->actCollapse->isEnabled());
        // The panel names the class it groups by, though its column is hidden.
        auto *choice = g->findChild<QComboBox *>(QStringLiteral("groupChoice"));
        QVERIFY(choice);
        QCOMPARE(choice->currentText(), QStringLiteral("线路"));
        grab(w, "route_list_groups_shown");
        g->actExpand->trigger();
        QVERIFY(allExpanded(g));
    }

    void refreshReloadsAndExpands()
    {
        seed();
        TF_sz_xlsz *w = openList();
        // All groups are collapsed before the refresh, to show that "bbshuaxin" expands them again
        // while rereading the changed destination.
        w->MainGrid->collapseAll();
        db().exec("update ZL_线路 set 到达地=? where 编码=?", {"宁波", "X02"});
        QVERIFY(w->frame->run("bbshuaxin"));
        QVERIFY(w->CDS_SQL->locate("编码", "X02"));
        QCOMPARE(w->CDS_SQL->text("到达地"), QStringLiteral("宁波"));
        QVERIFY(allExpanded(w->MainGrid));
    }

    void add_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // A blank or duplicate code, compared after trimming, stops the save; otherwise code,
        // class, destination and remark are stored trimmed, and the checked box stores stop 1.
        QTest::newRow("empty code") << false << "" << "华东" << "编号不能为空" << "";
        QTest::newRow("blank code, pick list") << true << "  " << "华东" << "编号不能为空" << "";
        QTest::newRow("duplicate") << false << "X01" << "华东" << "该编码重复！" << "";
        QTest::newRow("duplicate after trimming, pick list") << true << " X01 " << "华东" << "该编码重复！" << "";
        QTest::newRow("picked class") << false << " N01 " << "华东" << "保存成功" << "N01|华东|成都|夜班|1";
        QTest::newRow("typed class forms a group") << false << "N02" << " 西北 " << "保存成功" << "N02|西北|成都|夜班|1";
        // Quotes, a semicolon, dashes and a percent sign in the code are stored as typed.
        QTest::newRow("hostile code, pick list") << true << "N'3;--%" << "华南" << "保存成功" << "N'3;--%|华南|成都|夜班|1";
    }
    void add()
    {
        QFETCH(bool, pick);
        QFETCH(QString, code);
        QFETCH(QString, cls);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        seed();
        // Only 通用资料 rows of 线路分类 are offered as classes, and trimmed: " 华东 " appears as "华东", and
        // the 付款方式 row is left out.
        db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, ?)", {"线路分类", "01", " 华东 ", "0"});
        db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, ?)", {"线路分类", "02", "华南", "0"});
        db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, ?)", {"付款方式", "01", "现付", "0"});
        clearLog();
        int result = -1;
        DataSet *callerRows = nullptr;
        DataGrid *callerGrid = nullptr;
        QStringList shownAfter;
        bool expandedAfter = false;
        withWindow(pick, [&](ListFrame *f, RouteCaller *c) {
            callerRows = c->rows();
            callerGrid = f->MainGrid;
            // The list adds with "bbTianJia", the pick list with "bbCopy"; both open the same
            // editor in different modes.
            f->run(pick ? "bbCopy" : "bbTianJia");
            shownAfter = codes(c->rows());
            expandedAfter = allExpanded(f->MainGrid);
        }, [&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_srxl *>(d);
            EXPECT_EQ(e->edita, pick ? TF_sz_srxl::kPickAdd : TF_sz_srxl::kAdd);
            QStringList offered;
            for (int i = 0; i < e->edit1->count(); ++i)
                offered << e->edit1->itemText(i);
            EXPECT_EQ(offered, (QStringList{"华东", "华南"}));
            e->edit2->setText(code);
            e->edit1->setEditText(cls);
            e->edit3->setText(" 成都 ");
            e->edit4->setText("夜班 ");
            e->Check1->setChecked(true);
            grab(e, "route_editor");
            e->bbSaveClick();
            result = e->result();
            return result;
        });
        // Both pointers are set only if inside ran in the chosen window.
        QVERIFY(callerRows && callerGrid);
        QVERIFY(lastShown(message, "提示信息"));
        if (stored.isEmpty()) {
            QCOMPARE(result, 0); // the editor stays open with what was typed
            QCOMPARE(count("select count(*) from ZL_线路"), 3);
            QVERIFY(logRows().isEmpty());
            return;
        }
        // The trimmed code is the key the row is stored and logged under, e.g. " N01 " becomes
        // N01.
        const QString newCode = code.trimmed();
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(route(newCode), stored);
        QCOMPARE(logRows(), QStringList{newCode + "|新增线路资料|新增|线路资料--属性"});
        // After the save the caller's rows already contain the new route, and the grid is
        // expanded.
        QVERIFY(shownAfter.contains(newCode));
        QVERIFY(expandedAfter);
    }

    void modify_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // Row X02 gets class 华南 and destination 宁波; its code may stay or become a free one,
        // trimmed, but a blank code or another route's code leaves the row untouched.
        QTest::newRow("own code kept") << false << "X02" << "修改成功" << "X02|华南|宁波||0";
        QTest::newRow("new code, pick list") << true << " X09 " << "修改成功" << "X09|华南|宁波||0";
        QTest::newRow("code of another route") << false << "X01" << "该编码重复！" << "X02|华东|杭州||0";
        QTest::newRow("code of another route, pick list") << true << " S01" << "该编码重复！" << "X02|华东|杭州||0";
        QTest::newRow("empty code") << false << " " << "编号不能为空" << "X02|华东|杭州||0";
    }
    void modify()
    {
        QFETCH(bool, pick);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        seed();
        clearLog();
        // key is the code the row has after the save: X09 when renamed, otherwise X02.
        const QString key = stored.section(u'|', 0, 0);
        QString shownClass;
        QStringList groupsAfter;
        bool expandedAfter = false;
        withWindow(pick, [&](ListFrame *f, RouteCaller *c) {
            QVERIFY(c->rows()->locate("编码", "X02"));
            // The list modifies with "bbSave", the pick list with "bbxiugai".
            f->run(pick ? "bbxiugai" : "bbSave");
            shownClass = c->rows()->text("线路");
            groupsAfter = groupTitles(f->MainGrid);
            expandedAfter = allExpanded(f->MainGrid);
        }, [&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_srxl *>(d);
            EXPECT_EQ(e->edita, pick ? TF_sz_srxl::kPickModify : TF_sz_srxl::kModify);
            // Only the pick list leaves "添加" on.
            EXPECT_EQ(e->bbTianJia->isEnabled(), pick);
            EXPECT_EQ(e->edit2->text(), QStringLiteral("X02"));
            EXPECT_EQ(e->edit1->currentText(), QStringLiteral("华东"));
            EXPECT_EQ(e->edit3->text(), QStringLiteral("杭州"));
            EXPECT(!e->Check1->isChecked());
            e->edit2->setText(code);
            e->edit1->setEditText("华南");
            e->edit3->setText("宁波");
            e->bbSaveClick();
            return e->result();
        });
        QVERIFY(lastShown(message, "提示信息"));
        QCOMPARE(route(key), stored);
        if (message != QStringLiteral("修改成功")) {
            QVERIFY(logRows().isEmpty());
            QCOMPARE(shownClass, QStringLiteral("华东"));
            QCOMPARE(groupsAfter, (QStringList{"线路: 华东 (2)", "线路: 华南 (1)"}));
            return;
        }
        // After a rename no row keeps the old code X02.
        QCOMPARE(count("select count(*) from ZL_线路 where 编码=?", {"X02"}), key == QStringLiteral("X02") ? 1 : 0);
        QCOMPARE(logRows(), QStringList{key + "|修改线路资料|修改|线路资料--属性"});
        QCOMPARE(shownClass, QStringLiteral("华南")); // no requery needed
        // The changed route now sits under its new class.
        QCOMPARE(groupsAfter, (QStringList{"线路: 华东 (1)", "线路: 华南 (2)"}));
        QVERIFY(expandedAfter);
    }

    void addAfterOpeningARouteLeavesItAlone()
    {
        seed();
        clearLog();
        withWindow(true, [&](ListFrame *f, RouteCaller *c) {
            QVERIFY(c->rows()->locate("编码", "X01"));
            // Within the pick list's modify editor, bbTianJiaClick empties the fields and makes
            // the following save an insert: X01 stays as seeded, and N01 is added with stop 0
            // because the box is unchecked.
            f->run("bbxiugai");
        }, [&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_srxl *>(d);
            e->bbTianJiaClick();
            EXPECT(e->edit2->text().isEmpty() && e->edit1->currentText().isEmpty() && e->edit3->text().isEmpty());
            e->edit2->setText("N01");
            e->edit1->setEditText("西南");
            e->edit3->setText("成都");
            e->bbSaveClick();
            return e->result();
        });
        QCOMPARE(route("X01"), QStringLiteral("X01|华东|上海||0"));
        QCOMPARE(route("N01"), QStringLiteral("N01|西南|成都||0"));
        QCOMPARE(logRows(), QStringList{"N01|新增线路资料|新增|线路资料--属性"});
    }

    // A route another workstation deleted after the list was read: nothing
    // is logged, the user is told, the list drops it.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("gone");
        QTest::newRow("list, no") << false << false << false;
        QTest::newRow("list, yes") << false << true << false;
        QTest::newRow("list, yes, gone meanwhile") << false << true << true;
        QTest::newRow("pick list, no") << true << false << false;
        QTest::newRow("pick list, yes") << true << true << false;
        QTest::newRow("pick list, yes, gone meanwhile") << true << true << true;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, pick);
        QFETCH(bool, yes);
        QFETCH(bool, gone);
        seed();
        clearLog();
        QStringList shownAfter;
        withWindow(pick, [&](ListFrame *f, RouteCaller *c) {
            QVERIFY(c->rows()->locate("编码", "X02"));
            // The row is deleted after locate, so the window still shows X02 when the command
            // runs.
            if (gone)
                db().exec("delete from ZL_线路 where 编码='X02'");
            // The scripted answer decides the delete confirmation.
            Msg::scriptAnswers({yes});
            f->run(pick ? "bbDel" : "bbshanchu");
            shownAfter = codes(c->rows());
        }, [](QDialog *) { return 0; });
        QVERIFY(gone ? lastShown("本记录不存在或已被删除，本次操作无效！", "物流管理系统")
                     : lastShown("请确认是否要删除", "物流管理系统"));
        // With yes, X02 is gone whether this command deleted it or the other delete did, and the
        // window's rows match the table.
        const QStringList left = yes ? QStringList{"S01", "X01"} : QStringList{"S01", "X01", "X02"};
        QCOMPARE(column("select 编码 from ZL_线路 ORDER BY 编码"), left);
        QCOMPARE(shownAfter, left);
        const QString caption = pick ? QStringLiteral("选择线路") : QStringLiteral("线路资料");
        // Only an actual delete is logged, under the caption of the window it ran from.
        QCOMPARE(logRows(), yes && !gone ? QStringList{"X02|删除线路资料|删除|" + caption} : QStringList{});
    }

    void refusedRightsOpenNothing_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("right");
        QTest::newRow("list add") << false << "bbTianJia" << "新增权限";
        QTest::newRow("list modify") << false << "bbSave" << "修改权限";
        QTest::newRow("list delete") << false << "bbshanchu" << "删除权限";
        QTest::newRow("pick add") << true << "bbCopy" << "新增权限";
        QTest::newRow("pick modify") << true << "bbxiugai" << "修改权限";
        QTest::newRow("pick delete") << true << "bbDel" << "删除权限";
    }
    void refusedRightsOpenNothing()
    {
        QFETCH(bool, pick);
        QFETCH(QString, command);
        QFETCH(QString, right);
        seed();
        revokeRight(right);
        clearLog();
        int editors = 0;
        withWindow(pick, [&](ListFrame *f, RouteCaller *) {
            // A yes is scripted for any confirmation; even so the command opens no editor and
            // deletes nothing.
            Msg::scriptAnswers({true});
            QVERIFY(f->run(command));
        }, [&](QDialog *) { ++editors; return 0; });
        QCOMPARE(editors, 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(count("select count(*) from ZL_线路"), 3);
        QVERIFY(logRows().isEmpty());
    }

    void listFind()
    {
        seed();
        // A destination containing a backslash, under a code containing an underscore, checks
        // literal matching below.
        addRoute("Q_1", "华北", "北\\京");
        TF_sz_xlsz *w = openList();
        FindPanel *p = w->frame->findPanel;
        QCOMPARE(p->field->caption(), QStringLiteral("编码"));
        const struct { const char *field; const char *value; QStringList codes; } cases[] = {
            {"编码", "X", {"X01", "X02"}},
            {"线路", "华南", {"S01"}},
            {"到达地", "州", {"S01", "X02"}},
            {"备注", "%", {"S01"}},           // a literal percent sign
            {"编码", "_", {"Q_1"}},           // a literal underscore
            {"到达地", "\\", {"Q_1"}},
            {"编码", "' or '1'='1", {}},
            {"到达地", "拉萨", {}},
            {"编码", "0", {"S01", "X01", "X02"}},
        };
        for (const auto &c : cases) {
            // Clearing the shown messages makes lastShown reflect only this search.
            Msg::clearShown();
            QVERIFY(p->field->choose(QString::fromUtf8(c.field)));
            p->editz2->setText(QString::fromUtf8(c.value));
            p->Buttonz5->click();
            QCOMPARE(codes(w->CDS_SQL), c.codes);
            const bool rows = !c.codes.isEmpty();
            QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), !rows);
            // The row commands follow whether the search found rows, while adding stays enabled
            // either way.
            for (const char *cmd : {"bbSave", "bbshanchu", "bbshuaxin"})
                QCOMPARE(w->frame->isCommandEnabled(cmd), rows);
            QVERIFY(w->frame->isCommandEnabled("bbTianJia"));
            if (rows)
                QVERIFY(allExpanded(w->MainGrid));
        }
    }

    void pickListOpensGroupedWithDistance()
    {
        ModalScript s([&](QDialog *d) {
            auto *p = qobject_cast<TF_xz_xianl *>(d);
            // Nothing to pick: the grid is off until a route is added.
            EXPECT(!p->MainGrid->isEnabled());
            EXPECT_EQ(p->frame->findPanel->field->caption(), QStringLiteral("线路"));
            addRoute("X01", "华东", "上海");
            p->frame->run("bbshuaxin"); // an empty list is not reread
            EXPECT(p->CDS_SQL->isEmpty());
            // reload() rereads the rows that the refresh left alone, which enables the grid.
            p->reload();
            EXPECT(p->MainGrid->isEnabled());
            EXPECT(allExpanded(p->MainGrid));
            QStringList shown;
            for (const GridColumn &c : p->MainGrid->columns())
                if (!c.hidden)
                    shown << c.field;
            // 线路 is not among the visible columns because the rows are grouped by it.
            EXPECT_EQ(shown, (QStringList{"编码", "到达地", "里程", "备注", "停用"}));
            EXPECT_EQ(p->MainGrid->cellText(0, "里程").toDouble(), 120.5);
            grab(p, "route_pick_list");
            p->frame->findPanel->editz2->setText("华南");
            p->frame->findPanel->Buttonz5->click();
            EXPECT(lastShown("没有相关数据！", "物流管理系统"));
            return 0;
        });
        TF_xz_xianl::pick("F_zhidan.mudz", nullptr);
        QCOMPARE(s.seen, 1);
    }

    void pickWritesIntoTheCaller_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("global");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("written"); // field=value
        // The waybill tag writes the class to xianl and the destination to mudz, trimmed: the
        // route is stored as " 华东 "/" 上海 ".
        QTest::newRow("waybill: class and destination")
            << "F_zhidan.mudz" << "F_zhidan" << "X01" << false << true << QStringList{"xianl=华东", "mudz=上海"};
        // N01 has a null class, written as an empty field, and its null stop does not count as
        // stopped.
        QTest::newRow("waybill, double click, no stop flag")
            << "F_zhidan.mudz" << "F_zhidan" << "N01" << true << true << QStringList{"xianl=", "mudz=成都"};
        // A stopped route writes nothing and leaves the pick list open, by command or by double
        // click.
        QTest::newRow("stopped route") << "F_zhidan.mudz" << "F_zhidan" << "S01" << false << false << QStringList{};
        QTest::newRow("stopped route, double click") << "F_yw_wtd" << "F_yw_wtd" << "S01" << true << false << QStringList{};
        QTest::newRow("order: destination only") << "F_yw_wtd" << "F_yw_wtd" << "X01" << false << true << QStringList{"edit3=上海"};
        // The tag padded with spaces still reaches the F_xz_thbjmx caller's edit8.
        QTest::newRow("price line") << " F_xz_thbjmx.edit8 " << "F_xz_thbjmx" << "X01" << false << true << QStringList{"edit8=上海"};
        QTest::newRow("order list") << "F_yw_wtdlist" << "F_yw_wtdlist" << "X01" << false << true << QStringList{"Edit1=上海"};
        // A tag naming no caller, or a caller registered under another name, writes nothing, yet
        // the pick is still accepted.
        QTest::newRow("tag of no caller") << "F_nobody" << "F_nobody" << "X01" << false << true << QStringList{};
        QTest::newRow("caller not open") << "F_fx_xlfx" << "F_other" << "X01" << false << true << QStringList{};
    }
    void pickWritesIntoTheCaller()
    {
        QFETCH(QString, tag);
        QFETCH(QString, global);
        QFETCH(QString, code);
        QFETCH(bool, doubleClick);
        QFETCH(bool, taken);
        QFETCH(QStringList, written);
        addRoute("X01", " 华东 ", " 上海 ");
        addRoute("S01", "华南", "广州", "1");
        // A null stop value is stored, not "0".
        addRoute("N01", QString(), "成都", QVariant(QMetaType(QMetaType::QString)));
        TestCaller caller(global);
        int result = -1;
        ModalScript s([&](QDialog *d) {
            auto *p = qobject_cast<TF_xz_xianl *>(d);
            // Edita holds the tag exactly as passed, spaces included.
            EXPECT_EQ(p->Edita, tag);
            EXPECT(p->CDS_SQL->locate("编码", code));
            if (doubleClick)
                emit p->MainGrid->rowDoubleClicked();
            else
                p->frame->run("bbSelect");
            result = p->result();
            return result;
        });
        TF_xz_xianl::pick(tag, &caller);
        QHash<QString, QString> expected;
        // Each entry is split at the first '=', so "xianl=" expects an empty value.
        for (const QString &w : written)
            expected.insert(w.section(u'=', 0, 0), w.section(u'=', 1));
        QCOMPARE(caller.changed(), expected);
        // A refused pick leaves the dialog result 0 and shows the stopped-route message; an
        // accepted pick shows no such message.
        QCOMPARE(result, taken ? int(QDialog::Accepted) : 0);
        QCOMPARE(lastShown("该线路已经停用，请重新选择！", "提示信息"), !taken);
    }

    void stoppedRouteRefusedThenAnotherTaken()
    {
        addRoute("S01", "华南", "广州", "1");
        addRoute("X01", "华东", "上海");
        TestCaller caller("F_zhidan");
        ModalScript s([&](QDialog *d) {
            auto *p = qobject_cast<TF_xz_xianl *>(d);
            p->CDS_SQL->locate("编码", "S01");
            // bbSelectClick returns false on the stopped route, writes nothing and keeps the pick
            // list open, so another route can still be taken in the same dialog.
            EXPECT(!p->bbSelectClick());
            EXPECT(caller.changed().isEmpty());
            p->CDS_SQL->locate("编码", "X01");
            EXPECT(p->bbSelectClick());
            return p->result();
        });
        TF_xz_xianl::pick("F_zhidan.mudz", &caller);
        // Only the second pick reaches the caller.
        QCOMPARE(caller.changed(), (QHash<QString, QString>{{"xianl", "华东"}, {"mudz", "上海"}}));
    }
};

HENGTU_DB_TEST_MAIN(RoutesTest)
#include "dbt_routes.moc"
