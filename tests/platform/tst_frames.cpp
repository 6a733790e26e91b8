// The shared frames without a database: SQL pieces, the grid, the entry
// dialog's Enter order, the pick-list protocol and the list frame's commands.
#include "support/testmain.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/sqlfilter.h"
#include "platform/ui/uiservices.h"

#include <QComboBox>
#include <QScreen>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <QtTest>
#include <QAction>
#include <QPushButton>
#include <QToolBar>

namespace {
// Builds a RowSet from column names and row values. Each row list is copied in order into a
// QVector, and every caller gives one value per column with the ID first.
RowSet rows(const QStringList &columns, const QList<QVariantList> &data)
{
    RowSet rs;
    rs.columns = columns;
    for (const QVariantList &r : data)
        rs.rows.append(QVector<QVariant>(r.begin(), r.end()));
    return rs;
}

// A caller window as another subsystem would build it.
class FakeCaller : public QWidget, public PickReceiver {
public:
    // Creates one child QLineEdit per name, with its object name set to that name, so the pick
    // table and text() can find it by name.
    explicit FakeCaller(const QStringList &fields)
    {
        for (const QString &f : fields) {
            auto *e = new QLineEdit(this);
            e->setObjectName(f);
        }
    }
    QString text(const QString &f) const { return findChild<QLineEdit *>(f)->text(); }
    // Records each tag it is told of, in order, so tests can check which writes completed.
    void picked(const QString &tag) override { pickedTags << tag; }
    QStringList pickedTags;
};
}

// init and cleanup bracket every test and every data row. The rights hook and Msg's record start
// fresh, and any hook a test replaces is put back afterwards.
class FramesTest : public QObject {
    Q_OBJECT

    UiServices::Hooks saved;
    // Every right the fake check was asked about, in the order asked.
    QStringList rightsAsked;
    // Rights the fake check refuses; every other right is granted.
    QStringList refused;

private slots:
    void initTestCase() { Msg::startScript(); }
    void init()
    {
        saved = UiServices::hooks();
        rightsAsked.clear();
        refused.clear();
        // The fake check records each right it is asked about and grants all but those in refused.
        UiServices::hooks().checkRight = [this](const QString &r) {
            rightsAsked << r;
            return !refused.contains(r);
        };
        Msg::clearShown();
    }
    // Restores every hook, so changes to export, print, log and checkRight stay within one test.
    void cleanup() { UiServices::hooks() = saved; }

    void likeEscape_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "abc" << "abc";
        QTest::newRow("percent") << "100%" << "100\\%";
        QTest::newRow("underscore") << "a_b" << "a\\_b";
        QTest::newRow("backslash") << "a\\b" << "a\\\\b";
        // Quotes and comment marks are left as they are, because the value only ever goes in as a
        // bound parameter.
        QTest::newRow("quote and comment") << "x'; --" << "x'; --";
        QTest::newRow("chinese") << "中_文%" << "中\\_文\\%";
    }
    void likeEscape()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        // Qualified with :: because the test slot of the same name hides the free function.
        QCOMPARE(::likeEscape(value), escaped);
        SqlClause c = likeContains(QStringLiteral("名称"), value);
        // The column goes into the SQL text with one placeholder and a backslash escape.
        QCOMPARE(c.text, QStringLiteral("名称 LIKE ? ESCAPE '\\'"));
        // The value is bound once, wrapped in % on both sides, so a_b is bound as %a\_b%.
        QCOMPARE(c.params, QVariantList{QStringLiteral("%") + escaped + u'%'});
    }

    void branchScope_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("params");
        // For the own branch the clause is equality on the trimmed code. With sub-branches it is a
        // LIKE on the code as a prefix, so AB binds AB%.
        QTest::newRow("own branch") << "AB" << false << "单位编码=?" << QVariantList{"AB"};
        QTest::newRow("with sub-branches") << "AB" << true << "单位编码 LIKE ? ESCAPE '\\'" << QVariantList{"AB%"};
        QTest::newRow("trimmed") << " AB " << false << "单位编码=?" << QVariantList{"AB"};
        // An underscore in the code is escaped, so A_ binds A\_% and matches codes that start with
        // a literal A_.
        QTest::newRow("wildcards in a code stay literal") << "A_" << true << "单位编码 LIKE ? ESCAPE '\\'"
                                                         << QVariantList{"A\\_%"};
        // An empty code gives 1=0 with nothing bound, so no row is in scope rather than every row.
        QTest::newRow("no code matches nothing") << "" << true << "1=0" << QVariantList{};
    }
    void branchScope()
    {
        QFETCH(QString, code);
        QFETCH(bool, sub);
        QFETCH(QString, text);
        QFETCH(QVariantList, params);
        SqlClause c = BranchScopeClause(QStringLiteral("单位编码"), code, sub);
        QCOMPARE(c.text, text);
        QCOMPARE(c.params, params);
    }

    void whereSkipsEmptyFields()
    {
        SqlWhere w;
        // The calls chain. The empty User_Id adds nothing, which leaves one condition and one
        // bound value.
        w.contains(QStringLiteral("User_Id"), QString()).contains(QStringLiteral("User_Name"), QStringLiteral("张"));
        // The text starts with a space and "where", ready to append to a select.
        QCOMPARE(w.text(), QStringLiteral(" where User_Name LIKE ? ESCAPE '\\'"));
        QCOMPARE(w.params().size(), 1);
        SqlWhere none;
        none.contains(QStringLiteral("岗位"), QString());
        // With only empty values there is no where clause at all.
        QVERIFY(none.text().isEmpty());
    }

    void unsafeColumnsRefused_data()
    {
        QTest::addColumn<QString>("column");
        // Statement separators, comment marks, quotes, blanks and the empty name are all refused
        // as column names.
        QTest::newRow("statement") << "User_Id; drop table Tab_User";
        QTest::newRow("comment") << "名称--";
        QTest::newRow("quote") << "a'b";
        QTest::newRow("blank") << "User Name";
        QTest::newRow("empty") << "";
    }
    void unsafeColumnsRefused()
    {
        QFETCH(QString, column);
        // All three builders throw DbError for such a column; FieldChooser does so already when it
        // is constructed.
        QVERIFY_THROWS_EXCEPTION(DbError, likeContains(column, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(DbError, BranchScopeClause(column, QStringLiteral("A"), false));
        QVERIFY_THROWS_EXCEPTION(DbError, FieldChooser(QStringLiteral("f"), {{QStringLiteral("x"), column}}, QString()));
    }

    void fieldChooserOffersOnlyItsCaptions()
    {
        // Captions map to columns, and the third argument is the caption chosen at the start.
        FieldChooser f(QStringLiteral("editz1"), {{QStringLiteral("角色名称"), QStringLiteral("角色")},
                                                  {QStringLiteral("用户名称"), QStringLiteral("User_Name")}},
                       QStringLiteral("角色名称"));
        QCOMPARE(f.column(), QStringLiteral("角色"));
        // The combo is not editable, so a user can only pick a listed caption.
        QVERIFY(!f.combo->isEditable());
        // A column-like text or an unlisted caption is refused, and the column stays as it was.
        QVERIFY(!f.choose(QStringLiteral("User_Id; drop table Tab_User")));
        QVERIFY(!f.choose(QStringLiteral("权限名称")));
        QCOMPARE(f.column(), QStringLiteral("角色"));
        // Choosing a listed caption switches to its column.
        QVERIFY(f.choose(QStringLiteral("用户名称")));
        QCOMPARE(f.column(), QStringLiteral("User_Name"));
    }

    void summaryFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // A format of 0 rounds to whole numbers, half to even: 12.5 gives 12 and 13.5 gives 14.
        QTest::newRow("whole") << 12.4 << "0" << "12";
        QTest::newRow("half to even down") << 12.5 << "0" << "12";
        QTest::newRow("half to even up") << 13.5 << "0" << "14";
        // Text around the 0 is kept, and the value takes the 0's place.
        QTest::newRow("count text") << 3.0 << "票数: 0" << "票数: 3";
        QTest::newRow("two places") << 1234.567 << "0.00" << "1234.57";
        // Without a format the value gets two decimals unless it is whole: 2.5 gives 2.50 and 7
        // gives 7.
        QTest::newRow("no format") << 2.5 << "" << "2.50";
        QTest::newRow("no format whole") << 7.0 << "" << "7";
    }
    void summaryFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatSummary(value, format), text);
    }

    void gridFootersFilterAndChecks()
    {
        DataSet ds;
        // Five rows. The third has " 1", with a leading space, in the tick column. The fourth and
        // fifth put a LIKE wildcard and a quote in 网点.
        ds.setRows(rows({"ID", "运单号", "网点", "总运费", "已审核"},
                        {{1, "W1", "上海", 10.5, "1"},
                         {2, "W2", "北京", 20.0, "0"},
                         {3, "W3", "上海", 30.0, " 1"},
                         {4, "W4", "100%", 1.0, "1"},
                         {5, "W5", "O'Brien", 2.0, "0"}}));
        DataGrid g;
        g.setDataSet(&ds);
        // ID is hidden, so the view shows four columns, and the tick column is the fourth, at
        // index 3.
        g.setColumns({GridColumn::text("运单号").count("票数: 0"), GridColumn::text("网点"),
                      GridColumn::number("总运费").sum("0.00"), GridColumn::check("已审核"),
                      GridColumn::text("ID").hide()});
        QCOMPARE(g.view()->model()->columnCount(), 4);
        // The count format turns five rows into 票数: 5. The sum is 10.5+20+30+1+2 = 63.5, shown as
        // 63.50.
        QCOMPARE(g.footerText("运单号"), QStringLiteral("票数: 5"));
        QCOMPARE(g.footerText("总运费"), QStringLiteral("63.50"));
        // A tick column compares the trimmed text with its checked value.
        auto state = [&](int row) { return g.view()->model()->index(row, 3).data(Qt::CheckStateRole).toInt(); };
        QCOMPARE(state(0), int(Qt::Checked));
        QCOMPARE(state(1), int(Qt::Unchecked));
        // " 1" trims to 1 and so is ticked.
        QCOMPARE(state(2), int(Qt::Checked));

        // The column filter matches the cell text exactly, wildcards and quotes included.
        g.setColumnFilterEnabled(true);
        // Each case gives the filter text, the rows left and the footer total over them. 上海 keeps
        // rows one and three, 10.5+30 = 40.50. 100% matches only itself and 100 matches nothing,
        // so % acts as no wildcard here; % alone matches no row.
        const struct { const char *value; int rows; const char *sum; } cases[] = {
            {"上海", 2, "40.50"}, {"100%", 1, "1.00"}, {"100", 0, "0.00"}, {"O'Brien", 1, "2.00"}, {"%", 0, "0.00"}};
        for (const auto &c : cases) {
            g.setColumnFilter("网点", QString::fromUtf8(c.value));
            // Footers total only the rows the filter leaves.
            QCOMPARE(g.rowCount(), c.rows);
            QCOMPARE(g.footerText("总运费"), QString::fromUtf8(c.sum));
            QCOMPARE(g.footerText("运单号"), QStringLiteral("票数: %1").arg(c.rows));
        }
        // Switching the filter off shows every row again.
        g.setColumnFilterEnabled(false);
        QCOMPARE(g.rowCount(), 5);
        // Each distinct value appears once: five rows give four values, in this order.
        QCOMPARE(g.distinctValues("网点"), (QStringList{"100%", "O'Brien", "上海", "北京"}));
    }

    void gridFollowsCurrentRowBothWays()
    {
        DataSet ds;
        ds.setRows(rows({"ID", "编码"}, {{1, "a"}, {2, "b"}, {3, "c"}}));
        DataGrid g;
        g.setDataSet(&ds);
        g.setColumns({GridColumn::text("编码")});
        // Rows are counted from 0, so making view row 2 current moves the data set to record 2.
        g.view()->setCurrentIndex(g.view()->model()->index(2, 0));
        QCOMPARE(ds.recNo(), 2);
        // It works the other way too: moving the data set moves the view's current row.
        ds.moveTo(1);
        QCOMPARE(g.view()->currentIndex().row(), 1);
        // A filtered-out row is never current in the grid; the rest stay reachable.
        g.setColumnFilter("编码", "c");
        // With only c left, view row 0 is data row 2, so the data set moves to record 2, not to
        // record 0.
        g.view()->setCurrentIndex(g.view()->model()->index(0, 0));
        QCOMPARE(ds.recNo(), 2);
    }

    void gridGroupingAndItsMenu()
    {
        DataSet ds;
        ds.setRows(rows({"ID", "单据状态", "总运费"},
                        {{1, "在途中", 1}, {2, "未发车", 2}, {3, "在途中", 3}, {4, "到终点", 4}}));
        DataGrid g;
        g.setDataSet(&ds);
        g.setColumns({GridColumn::text("单据状态"), GridColumn::number("总运费").sum()});
        // Before grouping, both expand and collapse are off.
        QCOMPARE(g.actShowGroups->text(), QStringLiteral("显示分组"));
        QVERIFY(!g.actExpand->isEnabled());
        QVERIFY(!g.actCollapse->isEnabled());

        // The action shows the panel, and its text turns to the hide caption.
        g.actShowGroups->trigger();
        QVERIFY(g.groupPanelVisible());
        QCOMPARE(g.actShowGroups->text(), QStringLiteral("隐藏分组"));
        g.setGroupField("单据状态");
        // Three distinct statuses give three groups, all collapsed at first, so only expand is
        // enabled.
        QCOMPARE(g.groupCount(), 3);
        QVERIFY(!g.isGroupExpanded(0));
        QVERIFY(g.actExpand->isEnabled());
        QVERIFY(!g.actCollapse->isEnabled());
        // Footers still total every shown row.
        QCOMPARE(g.footerText("总运费"), QStringLiteral("10"));

        // Expand opens every group, after which collapse is the only action left enabled.
        g.actExpand->trigger();
        QVERIFY(g.isGroupExpanded(0) && g.isGroupExpanded(2));
        QVERIFY(!g.actExpand->isEnabled());
        QVERIFY(g.actCollapse->isEnabled());
        // The fixed columns' view follows, for all groups and for one.
        QTreeView *fixed = g.fixedView();
        // Expanding all groups is mirrored in the fixed columns' view.
        QVERIFY(fixed->isExpanded(fixed->model()->index(0, 0)) && fixed->isExpanded(fixed->model()->index(2, 0)));
        // Collapsing and expanding one group in the main view does the same to that group in the
        // fixed view.
        g.view()->collapse(g.view()->model()->index(2, 0));
        QVERIFY(!fixed->isExpanded(fixed->model()->index(2, 0)));
        g.view()->expand(g.view()->model()->index(2, 0));
        QVERIFY(fixed->isExpanded(fixed->model()->index(2, 0)));
        // Selecting a grouped row moves the data set to that row.
        QTreeView *v = g.view();
        QModelIndex group = v->model()->index(1, 0); // 在途中, after 到终点 and before 未发车
        // The group holds the rows with IDs 1 and 3, so its second child is data row 2.
        QCOMPARE(v->model()->rowCount(group), 2);
        v->setCurrentIndex(v->model()->index(1, 0, group));
        QCOMPARE(ds.recNo(), 2);

        // "隐藏分组" hides the panel only: the rows stay grouped as they were.
        g.actShowGroups->trigger();
        // Hiding the panel keeps the group field, the group count and the expansion, and both
        // actions go off while the panel is hidden.
        QVERIFY(!g.groupPanelVisible());
        QCOMPARE(g.actShowGroups->text(), QStringLiteral("显示分组"));
        QCOMPARE(g.groupField(), QStringLiteral("单据状态"));
        QCOMPARE(g.groupCount(), 3);
        QVERIFY(g.isGroupExpanded(0));
        QVERIFY(!g.actExpand->isEnabled() && !g.actCollapse->isEnabled());
        // "显示分组" shows it again with the groups collapsed.
        g.actShowGroups->trigger();
        QVERIFY(g.groupPanelVisible());
        QCOMPARE(g.groupCount(), 3);
        QVERIFY(!g.isGroupExpanded(0) && !g.isGroupExpanded(2));
        QVERIFY(g.actExpand->isEnabled() && !g.actCollapse->isEnabled());
        // A hidden column grouped by stays choosable in the panel.
        g.setColumns({GridColumn::text("单据状态").hide(), GridColumn::number("总运费").sum()});
        auto *choice = g.findChild<QComboBox *>("groupChoice");
        QCOMPARE(choice->currentData().toString(), QStringLiteral("单据状态"));
        QCOMPARE(g.groupCount(), 3);
        // Once the grouping is cleared, the hidden column is no longer offered.
        g.setGroupField(QString());
        QCOMPARE(choice->findData(QStringLiteral("单据状态")), -1);
    }

    void gridColours()
    {
        DataSet ds;
        ds.setRows(rows({"ID", "单据状态"}, {{1, "在途中"}, {2, "未发车"}, {3, "x"}, {4, "x"}}));
        DataGrid g;
        g.setDataSet(&ds);
        g.setColumns({GridColumn::text("单据状态")});
        // Rows without their own colour alternate with this one.
        g.setAlternateColour(QColor(219, 236, 247));
        // Returns a colour for rows with the one status and an invalid QColor, meaning no colour,
        // for all other rows.
        g.setRowColour([&](int r) {
            return ds.valueAt(r, "单据状态").toString() == QStringLiteral("在途中") ? QColor(0xC1, 0xFF, 0xC1) : QColor();
        });
        auto colour = [&](int row) { return g.view()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(); };
        // Row 0 takes the row colour.
        QCOMPARE(colour(0), QColor(0xC1, 0xFF, 0xC1));
        // Rows 1 and 3, odd and without a row colour, take the alternate colour; row 2 has no
        // background at all.
        QCOMPARE(colour(1), QColor(219, 236, 247));
        QVERIFY(!colour(2).isValid());
        QCOMPARE(colour(3), QColor(219, 236, 247));
    }

    // A figure shows with up to six decimals, trailing zeros dropped, as
    // QString::number rounds it.
    void cellTextsOfFigures()
    {
        // These values test rounding to six places, the sign of zero, huge and tiny numbers,
        // infinities and NaN.
        const QList<double> values{0.1, 1234567.25, -3.0, -0.0, 1e20, 1e-7, -1e-7, 2.5e-6, 123.4567894, 5e-7, 1e300,
                                   99.995, -42.0000005, 0.3 - 0.1, std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), std::nan("")};
        QList<QVariantList> data;
        for (int i = 0; i < values.size(); ++i)
            data << QVariantList{i + 1, values[i]};
        DataSet ds;
        ds.setRows(rows({"ID", "金额"}, data));
        DataGrid g;
        g.setDataSet(&ds);
        g.setColumns({GridColumn::number("金额")});
        for (int i = 0; i < values.size(); ++i) {
            // The expected text is six fixed decimals with trailing zeros and a bare point
            // dropped, but only when there is a point, so 1e20 and inf keep every character. For
            // example, 0.3-0.1 is 0.19999999999999998, which gives 0.200000 and then 0.2.
            QString want = QString::number(values[i], 'f', 6);
            if (want.contains(u'.')) {
                while (want.endsWith(u'0'))
                    want.chop(1);
                if (want.endsWith(u'.'))
                    want.chop(1);
            }
            // A negative that rounds to zero, such as -0.0 or -1e-7, would show as -0 and is
            // expected as 0.
            if (want == "-0")
                want = "0";
            QCOMPARE(g.view()->model()->index(i, 0).data().toString(), want);
        }
    }

    // Totals are drawn from pictures of their first drawing: painted again,
    // the footer looks the same, a total too wide for its cell included.
    void footerPaintsTheSameAgain()
    {
        DataSet ds;
        ds.setRows(rows({"ID", "运单号", "总运费", "窄"}, {{1, "足迹1", 2.5, 1.0}}));
        DataGrid g;
        g.setDataSet(&ds);
        // The 窄 column is 30 pixels wide, too narrow for the total it gets below.
        g.setColumns({GridColumn::text("运单号").count("合计 0 票"), GridColumn::number("总运费").sum("0.00").widthOf(90),
                      GridColumn::number("窄").sum("0.00").widthOf(30)});
        // The grid is shown, exposed and activated, and given time to paint before the rows
        // change.
        g.resize(360, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QApplication::setActiveWindow(&g);
        QVERIFY(QTest::qWaitForWindowActive(&g));
        QTest::qWait(50);
        // New totals, drawn once as they are, then from their pictures.
        ds.setRows(rows({"ID", "运单号", "总运费", "窄"}, {{1, "足迹1", 12345.67, 987654321.5}, {2, "足迹2", 0.01, 1.25}}));
        QTest::qWait(50);
        // Grabs what the screen shows in the grid's window rather than a fresh rendering.
        auto screen = [](DataGrid &w) { return w.screen()->grabWindow(w.winId()).toImage(); };
        const QImage first = screen(g);
        // repaint paints at once, and the second grab must match the first pixel for pixel.
        g.repaint();
        QTest::qWait(50);
        QCOMPARE(screen(g), first);
        QCOMPARE(g.footerText("总运费"), QStringLiteral("12345.68"));
    }

    // A shown grid told of new captions, new rows and a text colour shows on
    // screen what a grid made with them shows: each change is painted, though
    // the header and the rows are no longer laid out or painted for nothing.
    void gridShowsEachChangeOnScreen()
    {
        // before is on screen first; after is what both grids end up with.
        const QList<QVariantList> before{{1, "YD1", "甲"}, {2, "YD2", "乙"}};
        const QList<QVariantList> after{{3, "YD3", "丙"}, {4, "YD4", "丁"}, {5, "YD5", "戊"}};
        // The same fields as before, with new captions.
        const QList<GridColumn> newColumns{GridColumn::text("运单号", "单号"), GridColumn::text("发货人", "托运人")};
        // Sizes and shows the grid, waits for it to be exposed, and lets the queued layout and
        // painting run.
        auto show = [](DataGrid &g) {
            g.resize(360, 200);
            g.show();
            QVERIFY(QTest::qWaitForWindowExposed(&g));
            QCoreApplication::processEvents();
        };
        DataSet ds;
        ds.setRows(rows({"ID", "运单号", "发货人"}, before));
        DataGrid g;
        g.setDataSet(&ds);
        g.setColumns({GridColumn::text("运单号"), GridColumn::text("发货人")});
        show(g);
        // The current row, the captions, the rows and the colour all change after the grid is on
        // screen.
        ds.moveTo(1);
        QCoreApplication::processEvents();
        g.setColumns(newColumns);
        ds.setRows(rows({"ID", "运单号", "发货人"}, after));
        g.setColumnTextColour("发货人", Qt::red);
        QTest::qWait(50);
        // What the screen holds, not a fresh rendering; each grid taken as
        // the active window.
        auto screen = [](DataGrid &w) { return w.screen()->grabWindow(w.winId()).toImage(); };
        const QImage shown = screen(g);
        // Hidden before the second grid is shown, so only the second grid is on screen when it is
        // grabbed.
        g.hide();

        DataSet freshRows;
        freshRows.setRows(rows({"ID", "运单号", "发货人"}, after));
        DataGrid fresh;
        fresh.setDataSet(&freshRows);
        fresh.setColumns(newColumns);
        fresh.setColumnTextColour("发货人", Qt::red);
        show(fresh);
        QTest::qWait(50);
        const QImage made = screen(fresh);
        // First the sizes are compared, then every pixel.
        QCOMPARE(shown.size(), made.size());
        QVERIFY(shown == made);
    }

    // The grid paints its plain cells itself; the user sees what the style
    // would paint: texts placed, elided and clipped alike, colours, ticks, the
    // selected row, group rows and the fixed columns.
    void gridPaintsCellsAsTheStyleDoes_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("grouped");
        // The rows cover a named font set as the application font at 10 points, and the platform
        // font, with Chinese drawn from a fallback. The third row also groups and uses the fixed
        // column.
        QTest::newRow("application font") << QStringLiteral("WenQuanYi Micro Hei") << false;
        QTest::newRow("platform font, Chinese from a fallback") << QString() << false;
        QTest::newRow("grouped, fixed column") << QStringLiteral("WenQuanYi Micro Hei") << true;
    }

    void gridPaintsCellsAsTheStyleDoes()
    {
        QFETCH(QString, family);
        QFETCH(bool, grouped);
        // Only the rows that need the named font skip without it; the platform-font row always
        // runs.
        if (!family.isEmpty() && !QFontDatabase::families().contains(family))
            QSKIP("the application font is not installed");
        const QFont saved = QApplication::font();
        // The guard puts the application font back when the test returns, whether it failed or
        // not.
        auto restore = qScopeGuard([&] { QApplication::setFont(saved); });
        if (!family.isEmpty()) {
            QFont f(family);
            f.setPointSize(10);
            QApplication::setFont(f);
        }
        DataSet ds;
        // The rows cover long mixed text to be elided, leading and trailing spaces, ligature
        // characters, empty cells, and figures and percents held as text.
        ds.setRows(rows({"ID", "运单号", "发货人", "备注", "总运费", "已审核", "窄", "比重"},
                        {{1, "YD000000001", "发货人12", "A恒途物流 mixed 文本 with a tail too long for the cell", 10.5, "1", "宽宽宽", "12.5%"},
                         {2, "YD000000002", "O'Brien", "", 1234567.25, "0", "x", "100.0%"},
                         {3, "  lead", "trail  ", "右对齐?", -3.0, " 1", "", "0%"},
                         {4, "YD000000004", "发货人12", "ÄÖÜ ﬁ ffl", 0.1, "1", "一", ""},
                         {5, "YD000000005", "收货人", "100% ÄÖÜ", 99.99, "", "y", "7.25%"},
                         {6, "YD000000006", "O'Brien", "最后", 7.0, "0", "宽", "3%"}}));
        DataGrid g;
        // 运单号 is the fixed column, the 14-pixel 窄 column clips its texts, and 比重 is a text column
        // aligned right.
        g.setDataSet(&ds);
        // A text column of figures sits at the right as the style puts it.
        g.setColumns({GridColumn::text("运单号").widthOf(90).fix(), GridColumn::text("发货人").widthOf(70),
                      GridColumn::text("备注").widthOf(120), GridColumn::number("总运费").widthOf(80),
                      GridColumn::check("已审核"), GridColumn::text("窄").widthOf(14),
                      GridColumn::text("比重").widthOf(70).alignRight()});
        g.setColumnTextColour("发货人", QColor(Qt::red));
        g.setAlternateColour(QColor(219, 236, 247));
        // Row 2 gets its own colour, and the other rows alternate.
        g.setRowColour([](int r) { return r == 2 ? QColor(255, 200, 200) : QColor(); });
        if (grouped) {
            g.setGroupField("发货人");
            // The rows are grouped by 发货人 with every group open, so rows are painted beside group
            // rows.
            g.expandAll();
        }
        g.resize(640, 320);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Row 3 is current, so the selected look is part of the picture.
        ds.moveTo(3);
        QCoreApplication::processEvents();

        // Renders the viewport into an image filled white first, independent of the screen.
        auto shot = [&](QTreeView *v) {
            QImage img(v->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            v->viewport()->render(&img);
            return img;
        };
        for (QTreeView *v : {g.view(), g.fixedView()}) {
            const QImage first = shot(v);
            const QImage again = shot(v); // from the kept layouts
            // plain gives what the style paints with a standard delegate.
            QStyledItemDelegate plain;
            QAbstractItemDelegate *own = v->itemDelegate();
            QStyle *ownStyle = v->style();
            // The view's own delegate and style are swapped for a standard delegate and the
            // application style, rendered, then put back before plain goes out of scope at the end
            // of the loop body.
            v->setItemDelegate(&plain);
            v->setStyle(QApplication::style());
            const QImage styled = shot(v);
            v->setStyle(ownStyle);
            v->setItemDelegate(own);
            // Both the first rendering and the second, from cache, must equal the style's
            // rendering pixel for pixel.
            QCOMPARE(first, styled);
            QCOMPARE(again, styled);
        }
        // Not two empty pictures: the row colour, the alternate rows and the red text are there.
        const QImage main = shot(g.view());
        bool rowColour = false, alternate = false, red = false;
        for (int y = 0; y < main.height(); ++y)
            for (int x = 0; x < main.width(); ++x) {
                const QColor c = main.pixelColor(x, y);
                rowColour = rowColour || c == QColor(255, 200, 200);
                alternate = alternate || c == QColor(219, 236, 247);
                // The red text is anti-aliased, so any strongly red pixel counts, not only pure
                // red.
                red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
            }
        QVERIFY(rowColour);
        QVERIFY(alternate);
        QVERIFY(red);
    }

    // The cell pictures are shared within a budget; once over it, the
    // oldest go and every cell is still painted as the style paints it.
    void gridPaintsAsTheStyleDoesPastItsPictureBudget()
    {
        DataSet ds;
        DataGrid g;
        g.setDataSet(&ds);
        // Two 620-pixel columns in a window 1300 pixels wide, so every cell is wide.
        g.setColumns({GridColumn::text("甲").widthOf(620), GridColumn::number("乙").widthOf(620)});
        g.resize(1300, 700);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QTreeView *v = g.view();
        auto shot = [v] {
            QImage img(v->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            v->viewport()->render(&img);
            return img;
        };
        // Sixty wide characters make every text long.
        const QString filler(60, QChar(u'宽'));
        QList<QVariantList> first;
        // 24 rounds of 34 rows, each text and figure different from every other round's, so each
        // round paints new pictures and the budget is exceeded.
        for (int round = 0; round < 24; ++round) {
            QList<QVariantList> page;
            for (int r = 0; r < 34; ++r)
                page.append({r + 1, QStringLiteral("%1 %2 %3").arg(round).arg(r).arg(filler),
                             round * 1000000.0 + r * 1234.5678 + 0.25});
            if (round == 0)
                first = page;
            // Each page is rendered once, so its cells are painted.
            ds.setRows(rows({"ID", "甲", "乙"}, page));
            (void)shot();
        }
        // The first page again: its pictures went first.
        ds.setRows(rows({"ID", "甲", "乙"}, first));
        // own is the first rendering after the old pictures went and again is a second one; both
        // must match the style's rendering.
        const QImage own = shot();
        const QImage again = shot();
        QStyledItemDelegate plain;
        QAbstractItemDelegate *kept = v->itemDelegate();
        QStyle *keptStyle = v->style();
        // Swapped and restored as in the previous test, before plain is destroyed.
        v->setItemDelegate(&plain);
        v->setStyle(QApplication::style());
        const QImage styled = shot();
        v->setStyle(keptStyle);
        v->setItemDelegate(kept);
        QCOMPARE(own, styled);
        QCOMPARE(again, styled);
    }

    void enterMovesToTheNextField()
    {
        EntryDialog d(QStringLiteral("测试"));
        QLineEdit *a = d.addLine("a", "A", 0, 0);
        QLineEdit *b = d.addLine("b", "B", 1, 0);
        QLineEdit *c = d.addLine("c", "C", 2, 0);
        // Enter moves along a, b and c, and from c back to a.
        d.setEnterOrder({a, b, c});
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        a->setFocus();
        const QList<QLineEdit *> expected{b, c, a};
        QLineEdit *from = a;
        for (QLineEdit *next : expected) {
            // Focus may move only once events are processed, so QTRY_COMPARE waits for it.
            QTest::keyClick(from, Qt::Key_Return);
            QTRY_COMPARE(QApplication::focusWidget(), next);
            from = next;
        }
    }

    // A double click on a command, or a press while it runs (a box it shows
    // lets clicks through), runs it once; other commands still run.
    void commandRunsOncePerPress()
    {
        EntryDialog d(QStringLiteral("测试"));
        int saves = 0, adds = 0;
        QAction *add = d.addTool("bbAdd", "添加", [&] { ++adds; });
        // Declared before the lambda, which captures it by reference, so the handler can trigger
        // its own action.
        QAction *save = nullptr;
        // While it runs, save triggers itself again and also triggers add. The nested save must
        // not run, but add must.
        save = d.addTool("bbSave", "保存", [&] {
            ++saves;
            save->trigger();
            add->trigger();
        });
        // ok also counts into saves.
        QPushButton *ok = d.addButton("ok", "确定", [&] { ++saves; });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The events of a real double click: press, release, then press and
        // double click within the double-click time, and a release.
        auto doubleClick = [](QWidget *w, quint64 at) {
            const QPointF p(w->width() / 2, w->height() / 2);
            const QPointF g = w->mapToGlobal(p);
            const QList<QPair<QEvent::Type, quint64>> steps{{QEvent::MouseButtonPress, at},
                                                           {QEvent::MouseButtonRelease, at + 20},
                                                           {QEvent::MouseButtonPress, at + 120},
                                                           {QEvent::MouseButtonDblClick, at + 120},
                                                           {QEvent::MouseButtonRelease, at + 140}};
            for (const auto &[type, ts] : steps) {
                // The button state is LeftButton for the presses and the double click, and none
                // after a release.
                QMouseEvent e(type, p, g, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                e.setTimestamp(ts);
                QApplication::sendEvent(w, &e);
            }
        };
        // This is the tool button the toolbar made for save, and the mouse events go to it.
        QWidget *tool = d.findChild<QToolBar *>()->widgetForAction(save);
        doubleClick(tool, 100000);
        // A double click is one press: save runs once with its nested trigger skipped, and add
        // runs once.
        QCOMPARE(saves, 1);
        QCOMPARE(adds, 1);
        // One double click on the push button is also a single press.
        doubleClick(ok, 200000);
        QCOMPARE(saves, 2);
        // Double clicks further apart are one press each.
        doubleClick(ok, 300000);
        doubleClick(ok, 400000);
        QCOMPARE(saves, 4);
    }

    void refusalFocusesTheField()
    {
        EntryDialog d(QStringLiteral("测试"));
        QLineEdit *a = d.addLine("a", "A", 0, 0);
        QLineEdit *b = d.addLine("b", "B", 1, 0);
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Focus starts in a, so b receiving it can only be the refusal's doing.
        a->setFocus();
        // refuse returns false, shows the message with the given title and moves focus to b.
        QVERIFY(!d.refuse(QStringLiteral("不能为空！"), b, QStringLiteral("提示信息")));
        QCOMPARE(Msg::shown().last().text, QStringLiteral("不能为空！"));
        QCOMPARE(Msg::shown().last().title, QStringLiteral("提示信息"));
        // Focus moves after the message, so QTRY_COMPARE waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), b);
    }

    void pickTableWritesOnlyKnownTargets()
    {
        // Each entry has a tag, the caller name it writes to, and field-to-column pairs. F_missing
        // names a caller that is never registered; F_a.broken names a field the caller lacks.
        PickTable table({{"F_a", "F_a", {{"yewy", "姓名"}}},
                         {"F_a.both", "F_a", {{"Edit1", "员工号"}, {"Edit2", "姓名"}}},
                         {"F_missing", "F_nobody", {{"x", "姓名"}}},
                         {"F_a.broken", "F_a", {{"Edit1", "员工号"}, {"nofield", "姓名"}}}});
        // The caller has the fields yewy, Edit1 and Edit2 and is registered under F_a.
        auto caller = std::make_unique<FakeCaller>(QStringList{"yewy", "Edit1", "Edit2"});
        PickCallers::set("F_a", caller.get());
        // The 员工号 column gives " 007 " and every other column gives a name with a trailing space;
        // the writes must trim both.
        auto value = [](const QString &c) -> QVariant {
            return c == QStringLiteral("员工号") ? QStringLiteral(" 007 ") : QStringLiteral("张三 ");
        };

        // F_a writes only its own field, so Edit1 stays empty.
        QVERIFY(table.write("F_a", value));
        QCOMPARE(caller->text("yewy"), QStringLiteral("张三"));
        QCOMPARE(caller->text("Edit1"), QString());
        QVERIFY(table.write("F_a.both", value));
        QCOMPARE(caller->text("Edit1"), QStringLiteral("007"));
        QCOMPARE(caller->text("Edit2"), QStringLiteral("张三"));
        // picked is called once per successful write, with that write's tag.
        QCOMPARE(caller->pickedTags, (QStringList{"F_a", "F_a.both"}));

        // Edit1 is cleared so that a partial write by the broken entry would show.
        caller->findChild<QLineEdit *>("Edit1")->clear();
        // An unknown tag, an unregistered caller, a missing field, the wrong case and the empty
        // tag each make the write fail and touch nothing.
        for (const char *tag : {"F_unknown", "F_missing", "F_a.broken", "f_a", ""})
            QVERIFY2(!table.write(QString::fromUtf8(tag), value), tag);
        QCOMPARE(caller->text("Edit1"), QString());
        // No further picked calls follow.
        QCOMPARE(caller->pickedTags.size(), 2);

        // A closed caller is no longer written.
        caller.reset();
        QVERIFY(!table.write("F_a", value));
    }

    void commandsCheckTheirRightFirst()
    {
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("测试窗口"));
        ListFrame f(&owner);
        int added = 0, deleted = 0, plain = 0;
        // The fourth argument names the right the command needs. bbchax has none and asks for
        // nothing.
        f.addCommand("bbAdd", "新增", [&] { ++added; }, "新增权限");
        f.addCommand("bbDel", "删除", [&] { ++deleted; }, "删除权限");
        f.addCommand("bbchax", "查询", [&] { ++plain; });
        refused << "删除权限";
        // run returns true for all three, even the refused delete: the right check holds back the
        // handler, not the run.
        QVERIFY(f.run("bbAdd"));
        QVERIFY(f.run("bbDel"));
        QVERIFY(f.run("bbchax"));
        QCOMPARE(added, 1);
        QCOMPARE(deleted, 0);
        QCOMPARE(plain, 1);
        // Only the guarded commands ask, each once, in the order they ran.
        QCOMPARE(rightsAsked, (QStringList{"新增权限", "删除权限"}));

        // Without a rights check installed every guarded command refuses.
        UiServices::hooks().checkRight = nullptr;
        // run still returns true, the handler does not run, and the no-right message is shown.
        QVERIFY(f.run("bbAdd"));
        QCOMPARE(added, 1);
        QCOMPARE(Msg::lastText(), QStringLiteral("当前用户没有此项操作权限！"));
    }

    void disabledAndLockedCommandsDoNotRun()
    {
        QWidget owner;
        ListFrame f(&owner);
        int edits = 0;
        f.addCommand("bbxiugai", "修改", [&] { ++edits; });
        // bbxiugai is both a row command and the grid's double-click command.
        f.setRowCommands({"bbxiugai"});
        f.setDoubleClickCommand("bbxiugai");
        // With row commands disabled, run returns false and the double click does nothing.
        f.setRowCommandsEnabled(false);
        QVERIFY(!f.run("bbxiugai"));
        emit f.MainGrid->rowDoubleClicked();
        QCOMPARE(edits, 0);
        f.setRowCommandsEnabled(true);
        // Locking one command disables it even while row commands are enabled.
        f.setLocked("bbxiugai", true);
        QVERIFY(!f.isCommandEnabled("bbxiugai"));
        emit f.MainGrid->rowDoubleClicked();
        QCOMPARE(edits, 0);
        f.setLocked("bbxiugai", false);
        // Once unlocked, the double click runs it once.
        emit f.MainGrid->rowDoubleClicked();
        QCOMPARE(edits, 1);
        // An unknown name runs nothing and returns false.
        QVERIFY(!f.run("nosuchcommand"));
    }

    void exportAndPrintWaitForTheReportLayer()
    {
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("单位设置"));
        // Without export and print hooks, the two commands are added disabled.
        UiServices::hooks().exportGrid = nullptr;
        UiServices::hooks().print = nullptr;
        {
            // This frame lives in its own scope and is gone before the hooks are installed.
            ListFrame f(&owner);
            f.addExport("bbSaveAs", "输出", "单位资料.xlsx", "导出单位资料");
            f.addPrint("bbPrint", "打印", "系统", "单位资料");
            QVERIFY(!f.isCommandEnabled("bbSaveAs"));
            QVERIFY(!f.isCommandEnabled("bbPrint"));
        }
        QStringList logged;
        bool write = false;
        QString suggested;
        // The log hook joins its four arguments with |.
        UiServices::hooks().log = [&](const QString &n, const QString &r, const QString &v, const QString &c) {
            logged << QStringList{n, r, v, c}.join('|');
        };
        // The export hook keeps the suggested file name and, by returning write, reports whether a
        // file was written.
        UiServices::hooks().exportGrid = [&](QWidget *, QAbstractItemModel *, const QString &name) {
            suggested = name;
            return write;
        };
        ListFrame f(&owner);
        f.addExport("bbSaveAs", "输出", "单位资料.xlsx", "导出单位资料");
        // run returns true. The hook is called with the suggested name but writes nothing, so
        // nothing is logged.
        QVERIFY(f.run("bbSaveAs"));
        QCOMPARE(suggested, QStringLiteral("单位资料.xlsx"));
        QVERIFY(logged.isEmpty()); // nothing written, nothing logged
        write = true;
        QVERIFY(f.run("bbSaveAs"));
        // Once a file is written there is one entry: an empty first field, the log text given to
        // addExport, the fixed action word and the owner window's title.
        QCOMPARE(logged, QStringList{"|导出单位资料|导出|单位设置"});
        // Each run asked for the export right first.
        QCOMPARE(rightsAsked, (QStringList{"导出权限", "导出权限"}));
        refused << "导出权限";
        // With the right refused, nothing more is logged.
        QVERIFY(f.run("bbSaveAs"));
        QCOMPARE(logged.size(), 1);
    }

    void titleFindAndFilterToggles()
    {
        QWidget owner;
        ListFrame f(&owner);
        // The toggles are added as commands under these names, and each run flips one of them.
        f.addFindToggle("dxBarLargeButton4");
        f.addColumnFilterToggle("bbFilter");
        f.addFindPanel({{"名称", "名称"}}, "名称", false, [] {});
        // The find panel starts hidden, and each run of its toggle flips it.
        QVERIFY(f.findPanel->isHidden());
        f.run("dxBarLargeButton4");
        QVERIFY(!f.findPanel->isHidden());
        f.run("dxBarLargeButton4");
        QVERIFY(f.findPanel->isHidden());

        QVERIFY(!f.MainGrid->columnFilterEnabled());
        // The filter toggle is checkable, and its check state follows the grid's column filter.
        f.run("bbFilter");
        QVERIFY(f.MainGrid->columnFilterEnabled());
        QVERIFY(f.command("bbFilter")->isChecked());
        f.run("bbFilter");
        QVERIFY(!f.MainGrid->columnFilterEnabled());

        QVERIFY(!f.titlePanel->isHidden());
        // aboutToShow is emitted by hand, as when the grid's menu opens, and sets the title
        // action's text from the panel's current state.
        emit f.MainGrid->popupMenu()->aboutToShow();
        QCOMPARE(f.actTitle->text(), QStringLiteral("隐藏标题"));
        // Triggering hides the title panel that was shown, and the next opening of the menu offers
        // to show it.
        f.actTitle->trigger();
        QVERIFY(f.titlePanel->isHidden());
        emit f.MainGrid->popupMenu()->aboutToShow();
        QCOMPARE(f.actTitle->text(), QStringLiteral("显示标题"));
        f.actTitle->trigger();
        QVERIFY(!f.titlePanel->isHidden());
    }
};

// The entry point for FramesTest, built by the macro from support/testmain.h. The moc include
// supplies the Q_OBJECT code.
HENGTU_TEST_MAIN(FramesTest)
#include "tst_frames.moc"
