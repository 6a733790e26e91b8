// The general query tool "万能查询" run in the waybill list and the order
// list: the dictionary, every comparison, the grouping, the branch scope,
// hostile values, stored conditions that fail the checks, the condition
// editor's messages, grid edits and scheme deletion.
#include "zdlistfixture.h"
#include "shell/U_unit1.h"
#include "shell/U_unit2.h"
#include "shell/querytool.h"
#include "waybill/U_yw_wtdlist.h"
#include "platform/db/storedproc.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"

#include <QGroupBox>
#include <QMenu>
#include <QTableWidget>

using namespace zdlisttest;
using QueryTool::Condition;

namespace {

// The equal comparison exactly as the editor lists it, padding spaces included. Every scheme, grid
// check and message below compares this text verbatim, so its spacing must stay as it is.
const QString kEq = QStringLiteral("等于      =");

// Writes one 发货单 row with a fixed status and 要求回单 of "0". The branch goes into Filiale1, which the
// list scope and handQuery match by prefix, so "A" covers A, AB and ABC.
void waybill(const QString &no, const QString &branch, const QString &sender, const QString &date, double freight,
             int audited, const QString &receiver)
{
    insertRow("发货单", {{"运单号", no}, {"单据状态", "在始发仓"}, {"Filiale1", branch}, {"发货人", sender},
                         {"托运日期", date}, {"总运费", freight}, {"已审核", audited}, {"收货人", receiver},
                         {"要求回单", "0"}});
}

// Nine rows chosen so each test has a result that is neither empty nor everything. W5 holds branch
// B, outside prefix A. W6 to W8 carry a quote, a comment dash, percent, underscore and backslash
// in 发货人. Example: 发货人 = 张三 hits W1, W5 and W9, but within scope A with sub-branches only W1 and
// W9 remain.
void addWaybills()
{
    waybill("W1", "A", "张三", "2024-05-01", 100, 1, "李四");
    waybill("W2", "A", "张三丰", "2024-05-10", 250.5, 0, "王五");
    waybill("W3", "AB", "李四", "2024-05-20", 80, 0, "张三");
    waybill("W4", "ABC", "王五", "2024-06-01", 300, 1, "赵六");
    waybill("W5", "B", "张三", "2024-05-15", 120, 0, "李四");      // a sibling branch
    waybill("W6", "A", "O'Brien--;", "2024-05-02", 10, 0, "x");
    waybill("W7", "A", "100%_\\路", "2024-05-03", 20, 0, "y");
    waybill("W8", "A", "50%", "2024-05-04", 30, 0, "z");
    waybill("W9", "ABC", "张三", "2024-05-05", 40, 0, "李四");
}

// "field|comparison|value|connector" lines as the editor writes them.
QList<Condition> parse(const QStringList &lines)
{
    // value() gives an empty string for a missing piece instead of failing. So "发货人|包含|张" becomes
    // field 发货人, comparison 包含, value 张, and the connector falls back to QueryTool::kAnd.
    QList<Condition> out;
    for (const QString &l : lines) {
        const QStringList p = l.split(u'|');
        Condition k;
        k.field = p.value(0);
        k.comparison = p.value(1);
        k.value = p.value(2);
        // A line with three parts takes kAnd as its connector, which is how most single-condition
        // schemes below are written.
        k.connector = p.value(3, QueryTool::kAnd);
        out << k;
    }
    return out;
}

// Stores a whole scheme through the same QueryTool::addCondition the editor uses. first is true
// only for the opening condition, the call that also creates the scheme's row (see
// newSchemeIsOneTransaction).
void addScheme(const QString &table, const QString &name, const QStringList &lines)
{
    bool first = true;
    for (const Condition &k : parse(lines)) {
        // An empty string means the condition passed the checks; any message fails the test at
        // once.
        QCOMPARE(QueryTool::addCondition(db(), table, name, first, k), QString());
        first = false;
    }
}

// Takes the list by value and sorts the copy, so results compare without depending on query order.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// The numbers a hand-written bound query gives in branch A and below.
QStringList handQuery(const QString &where, const QVariantList &params)
{
    QStringList out;
    // In the C++ literal "\\" is one backslash, so the SQL reads ESCAPE '\'.
    for (const auto &r : db().query("select 运单号 from 发货单 where (" + where + ") and Filiale1 LIKE ? ESCAPE '\\'",
                                    QVariantList(params) << "A%")
                             .rows)
        out << r.value(0).toString();
    return sorted(out);
}

} // namespace

// Drives the query tool through both lists against a live test database. Each test starts from the
// rows init writes. Schemes are stored either through QueryTool or by raw inserts, then run
// through the list's own menu entry.
class QueryToolTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // A QPointer, so it reads null once the window is gone; orderList then builds a fresh one, and
    // cleanup deletes it (deleting null does nothing).
    QPointer<TF_yw_wtdlist> orders;

    // Runs the scheme through the tool opened from the list's "万能查询"
    // entry; false when the tool refused to run it.
    bool runScheme(const QString &caller, const QString &scheme)
    {
        // ran stays false when no TF_wncx dialog opens. When one does, the script picks the scheme
        // and records what Button5Click returns, which is false when the tool refuses to run.
        bool ran = false;
        // ModalScript answers the modal dialog that trigger() opens below, so it must exist before
        // the trigger.
        ModalScript script([&](QDialog *d) {
            if (auto *t = qobject_cast<TF_wncx *>(d)) {
                t->chooseScheme(scheme);
                ran = t->Button5Click();
            }
            return 0;
        });
        QAction *entry = nullptr;
        QWidget *w = PickCallers::find(caller);
        // Searches every action under the caller's window by its text; if several match, the last
        // one wins.
        for (QAction *a : w->findChildren<QAction *>())
            if (a->text() == QStringLiteral("万能查询"))
                entry = a;
        // Guards the trigger below against a missing or disabled entry.
        EXPECT(entry && entry->isEnabled());
        entry->trigger();
        return ran;
    }
    // Opens the waybill list, sets the branch scope and runs the scheme. It returns the sorted
    // numbers the list then holds.
    QStringList waybillScheme(const QString &scheme, const QString &code = "A", bool sub = true)
    {
        TF_yw_zdlist *w = openList();
        setScope(w, code, sub);
        // Closing the dataset first means the numbers read afterwards come from the scheme run,
        // not from the list's own load.
        w->CDS_SQL->close();
        runScheme("F_yw_zdlist", scheme);
        return sorted(numbers(w->CDS_SQL));
    }
    TF_yw_wtdlist &orderList()
    {
        // Built on first use, since only some tests need the order list.
        if (!orders)
            orders = new TF_yw_wtdlist;
        return *orders;
    }
    // A tool over the list, as its entry opens it, without running it modally.
    std::unique_ptr<TF_wncx> tool(const QString &caller = "F_yw_zdlist")
    {
        auto t = std::make_unique<TF_wncx>(PickCallers::find(caller));
        // Edita carries the caller's table name, which decides which schemes and which dictionary
        // rows the tool offers.
        t->Edita = dynamic_cast<QueryToolCaller *>(PickCallers::find(caller))->queryToolTable();
        t->editb = caller;
        t->BClick();
        return t;
    }
    // "新    增" with the editor filled by fill and its "确    定" pressed.
    QString addThroughEditor(TF_wncx &t, const std::function<void(TF_wncx_mx &)> &fill, bool *saved = nullptr)
    {
        // Cleared first, so the returned text belongs to this add alone.
        Msg::clearShown();
        bool ok = false;
        ModalScript script([&](QDialog *d) {
            if (auto *e = qobject_cast<TF_wncx_mx *>(d)) {
                fill(*e);
                ordertest::grab(e, "wncx_mx_" + e->fieldType());
                ok = e->Button1Click();
            }
            return 0;
        });
        t.Button3Click();
        if (saved)
            *saved = ok;
        // Uses the message list, not the saved flag, so a refused add shows up even when
        // Button1Click returns false.
        return Msg::shown().isEmpty() ? QString() : Msg::lastText();
    }

private slots:
    void initTestCase()
    {
        startDatabase(env);
    }
    void cleanupTestCase() { env.reset(); }
    // Every test starts with no schemes, conditions or orders, and the nine waybills in place.
    void init()
    {
        resetData();
        db().exec("delete from 万能查询2");
        db().exec("delete from 方案表");
        db().exec("delete from 委托单");
        addWaybills();
        Msg::clearShown();
    }
    void cleanup()
    {
        // Closes windows before deleting the order list, which may already be null.
        closeWindows();
        delete orders;
    }

    // One dictionary row per column each list's grid shows, in grid order,
    // every one a column of its table; the set-up wrote them all.
    void dictionaryFollowsTheGrids()
    {
        QList<QPair<QString, QString>> expected;
        for (const GridColumn &c : TF_yw_zdlist::waybillColumns())
            if (!c.hidden)
                expected.append({"发货单|" + c.field, c.caption.isEmpty() ? QString("无") : c.caption});
        for (const GridColumn &c : TF_yw_wtdlist::orderColumns())
            if (!c.hidden)
                expected.append({"委托单|" + c.field, c.caption.isEmpty() ? QString("无") : c.caption});
        QList<QPair<QString, QString>> stored;
        for (const auto &r : db().query("select 表名, 字段名, 备注, 类型 from 万能查询表1 ORDER BY ID").rows) {
            stored.append({r.value(0).toString() + "|" + r.value(1).toString(), r.value(2).toString()});
            bool found = false;
            // Each dictionary row must name a real column of its table in the shared schema; the
            // failure message names the field.
            for (const schema::Table &t : schema::sharedTables())
                if (t.name == r.value(0).toString())
                    for (const schema::Column &c : t.columns)
                        found = found || c.name == r.value(1).toString();
            QVERIFY2(found, qPrintable(r.value(1).toString()));
        }
        QCOMPARE(stored, expected);
        auto type = [](const char *table, const char *field) {
            return db().scalar("select 类型 from 万能查询表1 where 表名=? and 字段名=?", {table, field}).toString();
        };
        // Types are stored as char, datetime or float; the integer 已审核 is filed under float like
        // the money column.
        QCOMPARE(type("发货单", "发货人"), QString("char"));
        QCOMPARE(type("发货单", "托运日期"), QString("datetime"));
        QCOMPARE(type("发货单", "总运费"), QString("float"));
        QCOMPARE(type("发货单", "已审核"), QString("float"));
        QCOMPARE(type("委托单", "委托日期"), QString("datetime"));
        // A second run of the set-up adds nothing.
        QCOMPARE(schema::insertQueryDictionary(db()), 0);
    }

    void eachComparisonMatchesAHandQuery_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariant>("param");
        // ops and the first six entries of QueryTool::comparisons() are paired by index, so both
        // lists must keep the same order.
        const QStringList ops{"=", "<>", ">", ">=", "<", "<="};
        const QStringList six = QueryTool::comparisons().mid(0, 6);
        for (int i = 0; i < 6; ++i) {
            // Each of the six ordering comparisons is run on a text, a date and a money column,
            // with the value bound the way handQuery binds it.
            QTest::addRow("char %s", qPrintable(ops[i])) << "发货人" << six[i] << "张三" << "发货人 " + ops[i] + " ?"
                                                         << QVariant("张三");
            QTest::addRow("date %s", qPrintable(ops[i])) << "托运日期" << six[i] << "2024-05-10"
                                                         << "托运日期 " + ops[i] + " ?" << QVariant("2024-05-10");
            QTest::addRow("money %s", qPrintable(ops[i])) << "总运费" << six[i] << "100" << "总运费 " + ops[i] + " ?"
                                                          << QVariant(100.0);
        }
        // The integer column is checked with equality only.
        QTest::newRow("int =") << "已审核" << kEq << "1" << "已审核 = ?" << QVariant(1);
        // The four text comparisons map to LIKE patterns. 包含 wraps the value in %, 开始为 adds %
        // after it, 结尾为 adds % before it, and 不包含 negates the 包含 pattern.
        QTest::newRow("包含") << "发货人" << "包含" << "张三" << "发货人 LIKE ?" << QVariant("%张三%");
        QTest::newRow("不包含") << "发货人" << "不包含" << "张三" << "NOT (发货人 LIKE ?)" << QVariant("%张三%");
        QTest::newRow("开始为") << "发货人" << "开始为" << "张" << "发货人 LIKE ?" << QVariant("张%");
        QTest::newRow("结尾为") << "发货人" << "结尾为" << "丰" << "发货人 LIKE ?" << QVariant("%丰");
    }
    void eachComparisonMatchesAHandQuery()
    {
        QFETCH(QString, field);
        QFETCH(QString, comparison);
        QFETCH(QString, value);
        QFETCH(QString, where);
        QFETCH(QVariant, param);
        addScheme("发货单", "s", {field + "|" + comparison + "|" + value});
        const QStringList expected = handQuery(where, {param});
        // A non-empty expectation keeps a row from passing because both sides return nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(waybillScheme("s"), expected);
        // Both SQL text columns stay empty, so the scheme is kept only as its conditions and
        // rebuilt on each run.
        QVERIFY(db().scalar("select sql语句 from 方案表").toString().isEmpty());
        QVERIFY(db().scalar("select sql语法 from 万能查询2").toString().isEmpty());
    }

    void grouping_data()
    {
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        // A connector joins its condition to the next one. In this row the expected result within
        // scope A is W2 and W9, because W1 falls before 2024-05-02 and W5 lies in branch B.
        QTest::newRow("the example") << QStringList{"发货人|包含|张|并且", "托运日期|大于等于 >=|2024-05-02|并且"}
                                     << "发货人 LIKE ? and 托运日期 >= ?" << QVariantList{"%张%", "2024-05-02"};
        // Consecutive 或者 conditions on one field form one bracketed OR run, which then joins the
        // rest with and.
        QTest::newRow("or run on one field")
            << QStringList{"发货人|" + kEq + "|张三|或者", "发货人|" + kEq + "|李四|并且", "总运费|大于     >|90|并且"}
            << "(发货人 = ? or 发货人 = ?) and 总运费 > ?" << QVariantList{"张三", "李四", 90.0};
        // A 或者 on the last condition has nothing to join, so the expected SQL ends without an or.
        QTest::newRow("trailing or") << QStringList{"总运费|大于     >|90|并且", "发货人|" + kEq + "|张三|或者"}
                                     << "总运费 > ? and 发货人 = ?" << QVariantList{90.0, "张三"};
        // An and before the OR run stays outside the brackets.
        QTest::newRow("or after and on one field")
            << QStringList{"发货人|包含|张|并且", "发货人|" + kEq + "|张三|或者", "发货人|" + kEq + "|张三丰|并且",
                           "总运费|小于     <|200|并且"}
            << "发货人 LIKE ? and (发货人 = ? or 发货人 = ?) and 总运费 < ?"
            << QVariantList{"%张%", "张三", "张三丰", 200.0};
    }
    void grouping()
    {
        QFETCH(QStringList, conditions);
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        addScheme("发货单", "g", conditions);
        const QStringList expected = handQuery(where, params);
        // As above, the expectation must not be empty.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(waybillScheme("g"), expected);
    }

    // An OR never reaches past the list's branch scope.
    void siblingBranchStaysOut_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // Scheme 张三 or 李四. With scope A and sub-branches it gives W1 (A), W3 (AB) and W9 (ABC),
        // but never W5 (B). Without sub-branches only branch A itself counts.
        QTest::newRow("A with sub-branches") << "A" << true << QStringList{"W1", "W3", "W9"};
        QTest::newRow("A alone") << "A" << false << QStringList{"W1"};
        QTest::newRow("AB with sub-branches") << "AB" << true << QStringList{"W3", "W9"};
        QTest::newRow("AB alone") << "AB" << false << QStringList{"W3"};
    }
    void siblingBranchStaysOut()
    {
        QFETCH(QString, code);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        // Both conditions end in 或者, so the OR spans the whole scheme; the scope must still apply
        // outside it.
        addScheme("发货单", "or", {"发货人|" + kEq + "|张三|或者", "发货人|" + kEq + "|李四|或者"});
        QCOMPARE(waybillScheme("or", code, sub), expected);
    }

    void hostileValuesMatchLiterally_data()
    {
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // Each value must match the stored text literally. For example 包含 "%" finds only W7 and
        // W8, whose 发货人 really contain a percent sign.
        QTest::newRow("quote and comment") << kEq << "O'Brien--;" << QStringList{"W6"};
        QTest::newRow("quote inside") << "包含" << "'Brien" << QStringList{"W6"};
        QTest::newRow("semicolon") << "结尾为" << "--;" << QStringList{"W6"};
        QTest::newRow("percent") << "包含" << "%" << QStringList{"W7", "W8"};
        // Underscore is treated as a literal too; otherwise it would match any single character.
        QTest::newRow("underscore") << "包含" << "_" << QStringList{"W7"};
        QTest::newRow("backslash") << "包含" << "\\" << QStringList{"W7"};
        // W8 ends with % but does not start with it, so nothing matches.
        QTest::newRow("percent at the start") << "开始为" << "%" << QStringList{};
        QTest::newRow("chinese") << "结尾为" << "路" << QStringList{"W7"};
        // Compared as one whole value, which no row holds.
        QTest::newRow("or 1=1") << kEq << "' or '1'='1" << QStringList{};
    }
    void hostileValuesMatchLiterally()
    {
        QFETCH(QString, comparison);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        addScheme("发货单", "h", {"发货人|" + comparison + "|" + value});
        QCOMPARE(waybillScheme("h"), expected);
        // The stored value keeps the exact text, quotes and backslashes included.
        QCOMPARE(db().scalar("select 比较内容 from 万能查询2").toString(), value);
    }

    // Conditions written straight into the table that the checks refuse:
    // the run stops with the message and the list keeps what it showed.
    void foreignConditionIsRefused_data()
    {
        // Each row is a condition the editor would never write; the run must name the field in its
        // message and refuse.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("value");
        QTest::newRow("field with SQL") << "1=1 or 发货人" << kEq << "x";
        QTest::newRow("other table's field") << "委托日期" << kEq << "2024-05-01";
        // The dictionary row added in the test makes this field pass the dictionary check, so only
        // the schema check is left to refuse it.
        QTest::newRow("not in the schema") << "不存在列" << kEq << "x";
        QTest::newRow("foreign comparison") << "发货人" << "LIKE" << "x";
        QTest::newRow("operator as comparison") << "发货人" << "=" << "x";
        QTest::newRow("like on a number") << "总运费" << "包含" << "1";
        QTest::newRow("text for a number") << "总运费" << kEq << "1 or 1=1";
        QTest::newRow("not a date") << "托运日期" << kEq << "2024-13-01";
    }
    void foreignConditionIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, comparison);
        QFETCH(QString, value);
        // Removed again at the end of the test.
        db().exec("insert into 万能查询表1 (表名, 字段名, 类型, 备注) values (?, ?, ?, ?)", {"发货单", "不存在列", "char", "无"});
        // A valid first condition creates the scheme's row, so only the raw insert below holds the
        // bad condition.
        addScheme("发货单", "bad", {"发货人|" + kEq + "|张三|并且"});
        db().exec("insert into 万能查询2 (表名, 方案名称, 数据项名称, 比较关系, 比较内容, 并或关系) values (?, ?, ?, ?, ?, ?)",
                  {"发货单", "bad", field, comparison, value, "并且"});
        TF_yw_zdlist *w = listAll();
        // Captured before the run to show that a refused run leaves the list as it was.
        const QStringList before = numbers(w->CDS_SQL);
        Msg::clearShown();
        QVERIFY(!runScheme("F_yw_zdlist", "bad"));
        QCOMPARE(Msg::lastText(), "查询条件<" + field + ">无效，请删除该条件！");
        QCOMPARE(numbers(w->CDS_SQL), before);
        db().exec("delete from 万能查询表1 where 字段名=?", {"不存在列"});
    }

    void editorMessages()
    {
        // The tool needs the list open, since tool() looks the caller up.
        openList();
        auto t = tool();
        // A fresh tool starts on the new-scheme entry with running disabled.
        QCOMPARE(t->edit1->currentText(), QueryTool::kNewScheme);
        QVERIFY(!t->Button5->isEnabled());
        auto pick = [](TF_wncx_mx &e, const QString &field) { e.edit1->setCurrentText(field); };
        // A new scheme needs its name.
        QCOMPARE(addThroughEditor(*t, [&](TF_wncx_mx &e) { pick(e, "发货人"); }), QString("请输入方案名称！"));
        // Each type's value.
        QCOMPARE(addThroughEditor(*t,
                                  [&](TF_wncx_mx &e) {
                                      e.edit5->setText("月");
                                      pick(e, "托运日期");
                                      // A date field shows the date editor instead of the text box
                                      // and offers the six ordering comparisons.
                                      QVERIFY(!e.date1->isHidden() && e.edit3->isHidden());
                                      QCOMPARE(e.edit2->count(), 6);
                                  }),
                 QString("请务必输入比较日期！"));
        QCOMPARE(addThroughEditor(*t,
                                  [&](TF_wncx_mx &e) {
                                      e.edit5->setText("月");
                                      pick(e, "总运费");
                                      QVERIFY(!e.edit4->isHidden() && e.edit3->isHidden() && e.date1->isHidden());
                                  }),
                 QString("请务必输入比较数字！"));
        // None of the refused adds above created a scheme row.
        QCOMPARE(db().scalar("select count(*) from 方案表").toInt(), 0);
        // The remark shows the grid's caption.
        bool saved = false;
        QCOMPARE(addThroughEditor(*t,
                                  [&](TF_wncx_mx &e) {
                                      e.edit5->setText("月");
                                      pick(e, "回单签收人");
                                      QVERIFY(!e.Memo1->isHidden());
                                      // The remark box shows the grid caption, here 签收人 for 回单签收人.
                                      // A text field offers ten comparisons; choosing 发货人 hides
                                      // the remark again.
                                      QCOMPARE(e.Memo1->text(), QString("签收人"));
                                      QCOMPARE(e.edit2->count(), 10);
                                      pick(e, "发货人");
                                      QVERIFY(e.Memo1->isHidden());
                                      e.edit2->setCurrentText("包含");
                                      // The padded value is stored trimmed, as the stored row
                                      // below shows with 张.
                                      e.edit3->setText("  张  ");
                                      e.edit6->setCurrentText("或者");
                                  },
                                  &saved),
                 QString());
        QVERIFY(saved);
        // After the save the new scheme becomes the chosen one and can run.
        QCOMPARE(t->edit1->currentText(), QString("月"));
        QVERIFY(t->Button5->isEnabled());
        QCOMPARE(t->MainGrid->rowCount(), 1);
        QStringList row;
        for (const QVariant &v : db().query("select 表名, 方案名称, 数据项名称, 比较关系, 比较内容, 并或关系 from 万能查询2").rows.value(0))
            row << v.toString();
        QCOMPARE(row, (QStringList{"发货单", "月", "发货人", "包含", "张", "或者"}));
        QCOMPARE(db().scalar("select count(*) from 方案表 where 表名=? and 方案名称=?", {"发货单", "月"}).toInt(), 1);
        // After 或者 the next condition stays on the field.
        QCOMPARE(addThroughEditor(*t,
                                  [&](TF_wncx_mx &e) {
                                      // The name is locked once the scheme exists.
                                      QVERIFY(!e.edit5->isEnabled());
                                      QCOMPARE(e.edit5->text(), QString("月"));
                                      // Because the previous condition ended in 或者, a different
                                      // field is refused with the message below.
                                      pick(e, "收货人");
                                  }),
                 QString("注意：由于上一个条件是\"或者\"关系，所以本条条件数据项名称必须与上一数据项名称<发货人>相同 ！"));
        QCOMPARE(addThroughEditor(*t,
                                  [&](TF_wncx_mx &e) {
                                      pick(e, "发货人");
                                      e.edit3->setText("李四");
                                  }),
                 QString());
        // Dates and numbers are stored as shown.
        QCOMPARE(addThroughEditor(*t,
                                  [&](TF_wncx_mx &e) {
                                      pick(e, "托运日期");
                                      e.date1->setText("2024-05-02");
                                      e.edit2->setCurrentText("大于等于 >=");
                                  }),
                 QString());
        QCOMPARE(addThroughEditor(*t,
                                  [&](TF_wncx_mx &e) {
                                      pick(e, "总运费");
                                      e.edit4->setValue(12.5);
                                  }),
                 QString());
        // mid(2) skips the two text conditions. The money value 12.5 is stored as "12.50", with
        // two decimals.
        QCOMPARE(ordertest::column("select 比较内容 from 万能查询2 ORDER BY ID").mid(2),
                 (QStringList{"2024-05-02", "12.50"}));
        ordertest::grab(t.get(), "wncx_scheme");
        // A new scheme may not take a name the table has.
        t->chooseScheme(QueryTool::kNewScheme);
        QCOMPARE(addThroughEditor(*t,
                                  [&](TF_wncx_mx &e) {
                                      e.edit5->setText("月");
                                      pick(e, "发货人");
                                      e.edit3->setText("王五");
                                  }),
                 QString("该查询方案已经存在！"));
        QCOMPARE(db().scalar("select count(*) from 万能查询2").toInt(), 4);
        // Cancelling writes nothing.
        ModalScript cancel([](QDialog *) { return 0; });
        QVERIFY(!t->Button3Click());
        QCOMPARE(db().scalar("select count(*) from 万能查询2").toInt(), 4);
    }

    // The first condition and the scheme's row go together or not at all.
    void newSchemeIsOneTransaction()
    {
        // The injected failure makes the condition insert throw inside addCondition with first
        // set.
        InjectFailure(db(), "万能查询2", "INSERT");
        bool failed = false;
        try {
            QueryTool::addCondition(db(), "发货单", "新", true, parse({"发货人|包含|张"}).first());
        } catch (const DbError &) {
            failed = true;
        }
        // Removed before the checks, so a failed check cannot leave the failure active for later
        // tests.
        RemoveFailure(db(), "万能查询2");
        QVERIFY(failed);
        // No scheme row remains, so the scheme row and its first condition were rolled back
        // together.
        QCOMPARE(db().scalar("select count(*) from 方案表").toInt(), 0);
    }

    void deletingASchemeAsksFirst()
    {
        // The same scheme name under both tables, to show that deletion is limited to the tool's
        // table.
        addScheme("发货单", "同名", {"发货人|包含|张"});
        addScheme("委托单", "同名", {"目的地|包含|西"});
        openList();
        auto t = tool();
        // Nothing chosen: nothing asked, nothing deleted.
        QVERIFY(!t->Button2Click());
        QVERIFY(Msg::shown().isEmpty());
        t->chooseScheme("同名");
        // The scripted "no" leaves both tables' conditions in place, as the count of 2 shows.
        Msg::scriptAnswers({false});
        QVERIFY(!t->Button2Click());
        QCOMPARE(Msg::lastText(), QString("确定要删除查询方案 < 同名 > 吗？！"));
        QCOMPARE(db().scalar("select count(*) from 万能查询2").toInt(), 2);
        Msg::scriptAnswers({true});
        QVERIFY(t->Button2Click());
        // After the delete the tool returns to the new-scheme entry with an empty grid and running
        // disabled.
        QCOMPARE(t->edit1->currentText(), QueryTool::kNewScheme);
        QCOMPARE(t->MainGrid->rowCount(), 0);
        QVERIFY(!t->Button5->isEnabled());
        // The other table's scheme of the same name stays.
        QCOMPARE(db().scalar("select count(*) from 方案表 where 表名=?", {"发货单"}).toInt(), 0);
        QCOMPARE(db().scalar("select count(*) from 万能查询2 where 表名=?", {"发货单"}).toInt(), 0);
        QCOMPARE(db().scalar("select count(*) from 方案表 where 表名=?", {"委托单"}).toInt(), 1);
        QCOMPARE(db().scalar("select count(*) from 万能查询2 where 表名=?", {"委托单"}).toInt(), 1);
        orderList();
        auto o = tool("F_yw_wtdlist");
        // The order tool still lists 同名 first; the waybill tool keeps only its new-scheme entry.
        QCOMPARE(o->edit1->count(), 2);
        QCOMPARE(o->edit1->itemText(0), QString("同名"));
        QCOMPARE(t->edit1->count(), 1);
    }

    // Grid edits offer only the editor's choices and check the value.
    void gridEdits()
    {
        // Two equal conditions on 发货人 joined by 或者, then edited cell by cell through the grid.
        addScheme("发货单", "e", {"发货人|" + kEq + "|张三|或者", "发货人|" + kEq + "|李四|并且"});
        openList();
        auto t = tool();
        t->chooseScheme("e");
        // Column 1 holds the comparison, which offers ten choices for a text field; column 3
        // offers only the two connectors.
        QCOMPARE(t->choicesFor(0, 1).size(), 10);
        QCOMPARE(t->choicesFor(0, 3), (QStringList{"并且", "或者"}));
        // A number field does not take a name as its value.
        QVERIFY(!t->editCondition(0, 0, "总运费"));
        QCOMPARE(Msg::lastText(), QString("请务必输入比较数字！"));
        QCOMPARE(t->MainGrid->item(0, 0)->text(), QString("发货人"));
        // An unknown connector, field or comparison is refused.
        QVERIFY(!t->editCondition(0, 3, "xor"));
        QVERIFY(!t->editCondition(0, 0, "不存在列"));
        QVERIFY(!t->editCondition(0, 1, "LIKE"));
        QVERIFY(t->editCondition(0, 1, "包含"));
        QVERIFY(t->editCondition(0, 2, "300"));
        // The comparison falls back to the number type's first.
        QVERIFY(t->editCondition(0, 0, "总运费"));
        QCOMPARE(t->MainGrid->item(0, 1)->text(), kEq);
        QCOMPARE(t->choicesFor(0, 1).size(), 6);
        // For the number field, zero is refused as well as text.
        QVERIFY(!t->editCondition(0, 2, "0"));
        QVERIFY(!t->editCondition(0, 2, "abc"));
        // Grid edits are written to the table straight away, as the stored first condition shows.
        const auto stored = QueryTool::conditions(db(), "发货单", "e");
        QCOMPARE(stored.first().field, QString("总运费"));
        QCOMPARE(stored.first().comparison, kEq);
        QCOMPARE(stored.first().value, QString("300"));
        // An OR across fields after the edit: one bracketed run.
        Msg::clearShown();
        // Closed before the run so the list's entry opens its own tool.
        t.reset();
        // (总运费 = 300 or 发货人 = 李四) within scope A gives W4 by its freight and W3 by its sender.
        QCOMPARE(waybillScheme("e"), (QStringList{"W3", "W4"}));
        // The delete key asks first.
        t = tool();
        t->chooseScheme("e");
        t->MainGrid->setCurrentCell(0, 0);
        // With the answer "no" the delete key shows one question and removes nothing.
        Msg::scriptAnswers({false});
        QTest::keyClick(t->MainGrid, Qt::Key_Delete);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(t->MainGrid->rowCount(), 2);
        Msg::scriptAnswers({true});
        QTest::keyClick(t->MainGrid, Qt::Key_Delete);
        QCOMPARE(t->MainGrid->rowCount(), 1);
        QVERIFY(t->Button5->isEnabled());
        t->MainGrid->setCurrentCell(0, 0);
        Msg::scriptAnswers({true});
        QTest::keyClick(t->MainGrid, Qt::Key_Delete);
        // The scheme keeps its row, and with no conditions it does not run.
        QVERIFY(!t->Button5->isEnabled());
        QCOMPARE(db().scalar("select count(*) from 方案表").toInt(), 1);
        QCOMPARE(t->edit1->findText("e"), 0);
    }

    void emptyResultInEachList()
    {
        addScheme("发货单", "none", {"发货人|" + kEq + "|没有这个人"});
        // listAll gives a list with rows, so the edit command starts enabled.
        TF_yw_zdlist *w = listAll();
        QVERIFY(w->frame->isCommandEnabled("bbxiugai"));
        Msg::clearShown();
        // An empty result still counts as a run. It shows the message and disables the edit and
        // print commands.
        QVERIFY(runScheme("F_yw_zdlist", "none"));
        QCOMPARE(Msg::lastText(), QString("没有相关数据！"));
        QVERIFY(!w->frame->isCommandEnabled("bbxiugai"));
        QVERIFY(!w->frame->isCommandEnabled("bbPrint"));

        // One order row, which the scheme below does not match.
        insertRow("委托单", {{"委托单号", "O1"}, {"单位编码", "A"}, {"目的地", "西安"}, {"委托日期", "2024-05-01"},
                             {"单据状态", "未发车"}, {"核销标志", "未核销"}});
        addScheme("委托单", "none", {"目的地|" + kEq + "|火星"});
        TF_yw_wtdlist &o = orderList();
        Msg::clearShown();
        QVERIFY(runScheme("F_yw_wtdlist", "none"));
        QCOMPARE(Msg::lastText(), QString("没有相关数据！"));
        QVERIFY(!o.frame->isCommandEnabled("bbxiugai"));
    }

    // In the order list the detail and the row rule follow, within the scope.
    void orderListRunsSchemes()
    {
        // Orders O1 (A), O2 (AB) and O4 (A) are in scope A; O3 is in sibling branch B. Only O1 and
        // O2 have 西安 or 上海, and O1 gets one detail line.
        auto order = [](const char *no, const char *branch, const char *to, const char *state) {
            insertRow("委托单", {{"委托单号", no}, {"单位编码", branch}, {"目的地", to}, {"委托日期", "2024-05-01"},
                                 {"单据状态", state}, {"核销标志", "未核销"}});
        };
        order("O1", "A", "西安", "未发车");
        order("O2", "AB", "上海", "在途中");
        order("O3", "B", "西安", "未发车");
        order("O4", "A", "北京", "未发车");
        ordertest::addLine("O1", "W1", "发货单", 1, 1);
        addScheme("委托单", "西", {"目的地|" + kEq + "|西安|或者", "目的地|" + kEq + "|上海|或者"});
        TF_yw_wtdlist &o = orderList();
        o.Edit4->code->setCurrentIndex(o.Edit4->code->findData("A"));
        o.Edit4->sub->setChecked(true);
        // MainGrid3 is shown and the detail box hidden, so the run can be seen switching them.
        o.MainGrid3->show();
        o.detailBox->hide();
        QVERIFY(runScheme("F_yw_wtdlist", "西"));
        QStringList listed;
        for (int r = 0; r < o.CDS_SQL->recordCount(); ++r)
            listed << o.CDS_SQL->valueAt(r, "委托单号").toString();
        // Compared unsorted, in the order the list holds them.
        QCOMPARE(listed, (QStringList{"O1", "O2"}));
        QVERIFY(o.MainGrid3->isHidden());
        QVERIFY(!o.detailBox->isHidden());
        // The detail stored procedure holds O1's one line with W1.
        QCOMPARE(o.ADOStoredProc1->recordCount(), 1);
        QVERIFY(o.MainGrid2->isEnabled());
        // Without sub-branches O2 in AB drops out, leaving O1.
        o.Edit4->sub->setChecked(false);
        QVERIFY(runScheme("F_yw_wtdlist", "西"));
        QCOMPARE(o.CDS_SQL->recordCount(), 1);
    }
};

HENGTU_DB_TEST_MAIN(QueryToolTest)
#include "dbt_wncx.moc"
