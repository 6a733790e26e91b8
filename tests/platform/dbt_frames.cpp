// The list frame against a real database: the branch scope, hostile text in
// the find panel, the empty-result rule, the busy indicator and "刷新".
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Database tests for BranchScope, BranchScopeClause and ListFrame. Each test gets its own
// logged-in environment, which init creates and cleanup releases.
class FramesDbTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Every helper and every check below goes through the data module's ADOAccess connection.
    DbConnection &db() { return DM->ADOAccess; }

    void addBranch(const QString &code, const QString &name)
    {
        db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)", {code, name});
    }
    void addItem(const QString &name)
    {
        // The static counter gives each inserted item a new 编码 within one process. It keeps
        // counting across tests, so codes go 1, 2, 3 … and never start over.
        static int n = 0;
        // Each item is filed under 分类 货物名称 with an empty note and 停用 "0". That category is what
        // the find and query tests filter on.
        db().exec("insert into 通用资料 (分类, 编码, 名称, 备注, 停用) values (?, ?, ?, ?, ?)",
                  {"货物名称", QString::number(++n), name, QString(), "0"});
    }

private slots:
    void init() { StartLoggedIn(env); }
    void cleanup() { env.reset(); }

    // Each row gives the user's branch code and the codes the combo must list, in order. The test
    // inserts AB, ABC, A_, A_1, B and BA. So "A_" must match only codes starting with the literal
    // A_, not A plus any character, and a code with no row is still offered alone.
    void scopeOffersOnlyTheUsersBranches_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("head office") << "A" << QStringList{"A", "AB", "ABC", "A_", "A_1"};
        QTest::newRow("branch") << "AB" << QStringList{"AB", "ABC"};
        QTest::newRow("wildcard in the own code") << "A_" << QStringList{"A_", "A_1"};
        QTest::newRow("code without a row") << "Z" << QStringList{"Z"};
    }
    void scopeOffersOnlyTheUsersBranches()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, offered);
        for (const char *c : {"AB", "ABC", "A_", "A_1", "B", "BA"})
            addBranch(QString::fromUtf8(c), QStringLiteral("网点") + QString::fromUtf8(c));
        // The scope takes the user's branch from the login form's Filiale1ID, so it must be set
        // before load.
        FrmQdck->Filiale1ID = user;
        BranchScope s(QStringLiteral("edit5"), QStringLiteral("Check1"));
        s.load();
        QStringList codes;
        // Item data holds the bare code. Item text also carries the name, so the comparison uses
        // item data.
        for (int i = 0; i < s.code->count(); ++i)
            codes << s.code->itemData(i).toString();
        QCOMPARE(codes, offered);
        QVERIFY(!s.code->isEditable());
        // The selected branch starts as the user's own code, which is the first entry.
        QCOMPARE(s.branchCode(), user);
        // Item text is the code, five blanks and the name.
        if (user == QLatin1String("AB"))
            QCOMPARE(s.code->itemText(1), QStringLiteral("ABC     网点ABC"));
    }

    // With sub false only the exact code matches. With sub true the code and every code beginning
    // with it match, and % is taken literally: "A%" with sub finds only A%-1, not A-1 or AB-1. An
    // empty code finds nothing.
    void scopeClauseOnRealRows()
    {
        for (const char *c : {"A", "AB", "ABC", "B", "A%"})
            db().exec("insert into 员工档案 (员工号, 姓名, 单位编码) values (?, ?, ?)",
                      {QString::fromUtf8(c) + "-1", "x", QString::fromUtf8(c)});
        // Expected lists follow the ORDER BY 员工号 in the query, which is why A%-1 comes before A-1.
        const struct { const char *code; bool sub; QStringList rows; } cases[] = {
            {"A", false, {"A-1"}},
            {"A", true, {"A%-1", "A-1", "AB-1", "ABC-1"}},
            {"AB", true, {"AB-1", "ABC-1"}},
            {"A%", false, {"A%-1"}},
            {"A%", true, {"A%-1"}},
            {"", true, {}},
        };
        for (const auto &c : cases) {
            // text() supplies the WHERE part and params() its bound values. The two are passed
            // together to query.
            SqlWhere w;
            w.add(BranchScopeClause("单位编码", QString::fromUtf8(c.code), c.sub));
            RowSet rs = db().query("select 员工号 from 员工档案" + w.text() + " ORDER BY 员工号", w.params());
            QStringList got;
            for (const auto &r : rs.rows)
                got << r.value(0).toString();
            QCOMPARE(got, c.rows);
        }
    }

    // Each value is typed into the find panel over the twelve names inserted below. Wildcards,
    // quotes, comment marks and separators must be matched as plain text, and ASCII case is
    // ignored. A value of only blanks lists every row in ID order.
    void hostileFindText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("percent is literal") << "%" << QStringList{"100%", "中%文"};
        QTest::newRow("underscore is literal") << "_" << QStringList{"a_b"};
        QTest::newRow("backslash is literal") << "\\" << QStringList{"back\\slash"};
        QTest::newRow("quote") << "O'B" << QStringList{"O'Brien"};
        QTest::newRow("comment") << "--" << QStringList{"x--y"};
        QTest::newRow("semicolon") << ";" << QStringList{"semi;colon"};
        QTest::newRow("chinese") << "中" << QStringList{"中文名称", "中%文"};
        QTest::newRow("ASCII case ignored") << "casemix" << QStringList{"CaseMIX"};
        QTest::newRow("injection finds nothing") << "'; delete from 通用资料; --" << QStringList{};
        QTest::newRow("or-true finds nothing") << "x' or '1'='1" << QStringList{};
        QTest::newRow("blanks trimmed, empty means all")
            << "  " << QStringList{"100%", "1000", "a_b", "axb", "back\\slash", "backslash", "O'Brien", "x--y",
                                    "semi;colon", "中文名称", "中%文", "CaseMIX"};
    }
    void hostileFindText()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        // Names are inserted in this order, so ID order equals this order and the expected lists
        // follow it.
        const QStringList names{"100%", "1000", "a_b", "axb", "back\\slash", "backslash", "O'Brien", "x--y",
                                "semi;colon", "中文名称", "中%文", "CaseMIX"};
        for (const QString &n : names)
            addItem(n);
        QWidget owner;
        owner.setWindowTitle("查找");
        ListFrame f(&owner);
        f.addCommand("bbxiugai", "修改", [] {});
        f.setRowCommands({"bbxiugai"});
        // The panel offers 名称 and 编码, with 名称 selected. Its callback combines the category filter
        // with the panel's condition and runs the result on the frame.
        f.addFindPanel({{"名称", "名称"}, {"编码", "编码"}}, "名称", false, [&f] {
            SqlWhere w;
            w.equals("分类", "货物名称").add(f.findPanel->condition());
            f.runQuery("select ID, 名称 from 通用资料" + w.text() + " ORDER BY ID", w.params());
        });
        // editz2 is the value field, and clicking Buttonz5 runs the callback.
        f.findPanel->editz2->setText(value);
        f.findPanel->Buttonz5->click();
        QStringList got;
        for (int r = 0; r < f.CDS_SQL->recordCount(); ++r)
            got << f.CDS_SQL->valueAt(r, "名称").toString();
        QCOMPARE(got, found);
        // The row count is unchanged, which shows no typed text deleted any rows.
        QCOMPARE(db().scalar("select count(*) from 通用资料 where 分类=?", {"货物名称"}).toInt(), names.size());
        // The row command is enabled exactly when rows were found. The no-data message appears
        // exactly when none were.
        QCOMPARE(f.isCommandEnabled("bbxiugai"), !found.isEmpty());
        QCOMPARE(Msg::lastText() == QStringLiteral("没有相关数据！"), found.isEmpty());
    }

    // A find value no database can take is refused with its own message,
    // naming the field, before any statement runs.
    void unusableFindValues()
    {
        QWidget owner;
        ListFrame f(&owner);
        f.addFindPanel({{"名称", "名称"}}, "名称", false, [] {});
        // The field limits typing to 100 characters. The loop lifts that limit so that condition()
        // itself has to refuse longer text.
        QCOMPARE(f.findPanel->editz2->maxLength(), 100);
        // Each case pairs a value with the message its DbError must carry: an embedded NUL, then
        // 101 and 50000 characters.
        const QList<QPair<QString, QString>> cases{
            {QString::fromUtf16(u"a\u0000b", 3), "名称：输入内容含有无效字符！"},
            {QString(101, u'x'), "名称：查询内容不能超过100个字符！"},
            {QString(50000, u'x'), "名称：查询内容不能超过100个字符！"}};
        for (const auto &c : cases) {
            f.findPanel->editz2->setMaxLength(100000);
            f.findPanel->editz2->setText(c.first);
            try {
                f.findPanel->condition();
                QFAIL("the value must be refused");
            } catch (const DbError &e) {
                QCOMPARE(e.message(), c.second);
            }
        }
        // Exactly 100 characters are accepted. The bound parameter is then two characters longer
        // than the typed text.
        f.findPanel->editz2->setText(QString(100, u'x'));
        QCOMPARE(f.findPanel->condition().params.value(0).toString().size(), 102);
    }

    // The flag true on setRowCommands ties those commands to the result. An empty result makes
    // runQuery return false, show the no-data message once under the program title, and disable
    // the row commands and the grid, while bbAdd stays enabled. A non-empty result re-enables them
    // without a message.
    void emptyResultRule()
    {
        addItem("甲");
        QWidget owner;
        ListFrame f(&owner);
        for (const char *n : {"bbxiugai", "bbshanchu", "bbAdd"})
            f.addCommand(n, n, [] {});
        f.setRowCommands({"bbxiugai", "bbshanchu"}, true);
        QVERIFY(!f.runQuery("select * from 通用资料 where 名称=?", {"乙"}));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().text, QStringLiteral("没有相关数据！"));
        QCOMPARE(Msg::shown().first().title, QStringLiteral("物流管理系统"));
        QVERIFY(!f.isCommandEnabled("bbxiugai") && !f.isCommandEnabled("bbshanchu"));
        QVERIFY(f.isCommandEnabled("bbAdd"));
        QVERIFY(!f.MainGrid->isEnabled());

        QVERIFY(f.runQuery("select * from 通用资料 where 名称=?", {"甲"}));
        QVERIFY(f.isCommandEnabled("bbxiugai") && f.isCommandEnabled("bbshanchu"));
        QVERIFY(f.MainGrid->isEnabled());
        QCOMPARE(Msg::shown().size(), 1);

        // Without the check an empty result says nothing.
        QVERIFY(!f.runQuery("select * from 通用资料 where 名称=?", {"乙"}, false));
        // The count is still one, so the unchecked empty query showed nothing.
        QCOMPARE(Msg::shown().size(), 1);
    }

    void busyIndicatorWhileQuerying()
    {
        QWidget owner;
        ListFrame f(&owner);
        f.addCommand("bbxiugai", "修改", [] {});
        f.setRowCommands({"bbxiugai"});
        // The owner is shown so the frame is on screen while it queries.
        owner.show();
        QList<bool> seen;
        // queryStarted fires while the indicator is up, so exactly one true is recorded.
        connect(&f, &ListFrame::queryStarted, this, [&] { seen << f.isBusy(); });
        f.runQuery("select * from 通用资料", {}, false);
        QCOMPARE(seen, QList<bool>{true});
        QVERIFY(!f.isBusy());
        // A failing query hides the indicator too and leaves nothing to act on.
        QVERIFY_THROWS_EXCEPTION(DbError, f.runQuery("select * from no_such_table", {}));
        QVERIFY(!f.isBusy());
        QVERIFY(!f.isCommandEnabled("bbxiugai"));
        QCOMPARE(f.CDS_SQL->recordCount(), 0);
    }

    // A query replaces the rows in one step: whoever follows the list sees
    // one reset, with the new rows already there, for plain and block lists.
    void oneResetPerQuery()
    {
        for (const char *n : {"甲", "乙", "丙"})
            addItem(QString::fromUtf8(n));
        QWidget owner;
        ListFrame f(&owner);
        owner.show();
        QList<int> seen;
        // Each reset records the row count at that moment. The expected 3, 3, 2 means each plain
        // query reset once with all three rows already loaded, and the block query with blockSize
        // 2 reset once holding its first block.
        connect(f.CDS_SQL, &DataSet::reset, this, [&] { seen << f.CDS_SQL->recordCount(); });
        const QString sql = "select ID, 名称 from 通用资料 where 分类=? ORDER BY ID";
        f.runQuery(sql, {"货物名称"}, false);
        f.runQuery(sql + " DESC", {"货物名称"}, false);
        BlockQuery q;
        q.table = "通用资料";
        q.where = " where 分类=?";
        q.params = {"货物名称"};
        q.blockSize = 2;
        f.runBlockQuery(q, false);
        QCOMPARE(seen, (QList<int>{3, 3, 2}));
        // After the DESC query, the block query's first row is back to 甲.
        QCOMPARE(f.CDS_SQL->valueAt(0, "名称").toString(), QStringLiteral("甲"));
    }

    // refresh reruns the last query only while the frame holds rows. After an empty result a new
    // item stays unseen. After a non-empty one refresh picks it up, giving both items added here.
    void refreshOnlyWithRows()
    {
        QWidget owner;
        ListFrame f(&owner);
        f.runQuery("select ID, 名称 from 通用资料 where 分类=? ORDER BY ID", {"货物名称"}, false);
        addItem("后来的");
        f.refresh();
        QCOMPARE(f.CDS_SQL->recordCount(), 0); // empty: "刷新" does nothing
        f.runQuery("select ID, 名称 from 通用资料 where 分类=? ORDER BY ID", {"货物名称"}, false);
        addItem("再后来的");
        f.refresh();
        QCOMPARE(f.CDS_SQL->recordCount(), 2);
    }
};

HENGTU_DB_TEST_MAIN(FramesDbTest)
#include "dbt_frames.moc"
