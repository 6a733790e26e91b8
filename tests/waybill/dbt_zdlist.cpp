// The waybill register on a real database: every query command with its
// filters and questions, the find panel, the empty result, the row-state
// rule and colours, the stock view, the audits, the void with its refusals
// and a failure rolled back, the print and the export.
#include "zdlistfixture.h"
#include "support/otherworkstation.h"
#include "waybill/zhidan_modify.h"
#include "system/U_xz_xianl.h"
#include "platform/report/engine.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

using Query = TF_yw_zdlist::Query;
Q_DECLARE_METATYPE(TF_yw_zdlist::Query)

using namespace zdlisttest;

namespace {

// Parses the fixture's today() text in the same yyyy-MM-dd form. A text in any other form gives an
// invalid QDate, and every date computed from it would be wrong.
QDate todayDate() { return QDate::fromString(today(), QStringLiteral("yyyy-MM-dd")); }
// Writes a date in the yyyy-MM-dd text form that the bill rows store in 托运日期 and 文本日期, so bills
// set relative to the clock compare with the fixed ones.
QString day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// One waybill of the fixture; extra columns override the defaults.
struct Bill {
    // Dates are yyyy-MM-dd text, and from and to are branch codes. In this fixture a branch's
    // sub-branches have codes that start with its code: AB and AC are under A, and ABC is under
    // AB. The expectations below rely on this.
    QString number, date, from, to, state;
    // A null QVariant here stores a null column. W03 uses one for 目的站, which shows that empty
    // filter fields keep such rows.
    QVariantHash extra;
};

void insertBill(const Bill &b)
{
    // Every bill starts with the same goods, amounts and flags, so a test only overrides what it
    // checks. Footer sums are then simple multiples: 100 freight, 50 cash on delivery and 10
    // pieces per row. All origin columns follow b.from and all destination columns follow b.to,
    // with the names looked up from the codes.
    QVariantHash v{{"运单号", b.number},        {"托运日期", b.date},       {"文本日期", b.date},
                   {"Filiale1", b.from},        {"Filiale1N", branchName(b.from)},
                   {"Filiale2", b.to},          {"Filiale2N", branchName(b.to)},
                   {"网点编号", b.from},        {"网点名称", branchName(b.from)},
                   {"收货网点", branchName(b.from)}, {"目的网点", branchName(b.to)}, {"提送网点", branchName(b.to)},
                   {"单据状态", b.state},       {"单据类型", "发货单"},     {"目的站", "上海"},
                   {"发货人", "刘一"},          {"收货人", "李四"},         {"品名", "钢材"},
                   {"总数量", 10.0},            {"总运费", 100.0},          {"运单总金额", 120.0},
                   {"代收货款", 50.0},          {"要求回单", "0"},          {"签收标志", "0"},
                   {"运单核销标志", "0"},       {"中转标识", "0"},          {"已审核", 0},
                   {"已回单", 0}};
    // Merges the hash from openLedgers() into the defaults, and a key present in both takes the
    // merged value. insertWith still applies b.extra over the result.
    v.insert(openLedgers());
    insertWith("发货单", v, b.extra);
}

void insertStock(const QString &number, const QString &kind, const QString &holder)
{
    // Every stock row holds 10 pieces with none sent, so the stock footer grows by 10 per listed
    // row: four rows give 40. The holder goes into the stock row's own Filiale1, which can differ
    // from the waybill's origin.
    db().exec("insert into 库存表 (运单号, 单据类型, Filiale1, 库存数量, 已发数量) values (?, ?, ?, ?, ?)",
              {number, kind, holder, 10.0, 0.0});
}

bool lastShown(const QString &text, const QString &title)
{
    // Only the most recent message is compared. The emptiness test comes first because last() on
    // an empty list is undefined.
    return !Msg::shown().isEmpty() && Msg::shown().last().text == text && Msg::shown().last().title == title;
}

QString runTool(const QString &program, const QStringList &args)
{
    // Runs an external program and returns its standard output as UTF-8. If the program cannot
    // start or outlasts the default wait, the text is empty or partial, and the caller's contains
    // check fails.
    QProcess p;
    p.start(program, args);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The month and year of today as day ranges.
bool inRange(const QString &date, const QDate &from, const QDate &until)
{
    // The range is half-open: from is included and until is excluded. For the month range, from is
    // the first of today's month and until is the first of the next month, so the month's last day
    // is in and the next month's first day is out.
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    return d >= from && d < until;
}

} // namespace

// Each test slot starts from the rows init() writes and a window opened through the fixture.
// cleanup() closes the windows, so the next openList() builds a fresh one.
class ZdlistTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Mirrors the rows init() inserted, so expectations can be derived from it and the 发货单 row
    // count can be compared with bills.size().
    QList<Bill> bills;

    // Runs a query that asks first, answering Yes.
    void run(TF_yw_zdlist *w, Query q)
    {
        // A QVERIFY failing in this helper returns only from the helper. The failure is still
        // recorded, but the calling test keeps running.
        Msg::scriptAnswers({true});
        QVERIFY(w->runQuery(q));
    }
    // Keeps the numbers of fixture bills that keep accepts and sorts them. This matches the
    // ascending order in which these tests expect the query commands to list rows.
    QStringList expectedBy(std::function<bool(const Bill &)> keep)
    {
        QStringList out;
        for (const Bill &b : std::as_const(bills))
            if (keep(b))
                out << b.number;
        std::sort(out.begin(), out.end());
        return out;
    }

private slots:
    // The database environment is created once for the whole test case and released in
    // cleanupTestCase. Per-test data is rebuilt in init().
    void initTestCase() { startDatabase(env); }
    void cleanupTestCase() { env.reset(); }

    void init()
    {
        // Clears the data before every test, so audits, voids and column changes made by one test
        // never reach the next.
        resetData();
        const QDate t = todayDate();
        // Most bills fall in one March. W06 falls in the following April and W11 in the year
        // before, so date filters have rows on both sides. W07, W08 and W09 follow the clock
        // (today, the first of January this year, a year ago), so the today, month and year
        // queries always have rows to find. On the first of January W07 and W08 share a date; the
        // dated test still holds because it derives its expectations from bills.
        bills = {
            {"W01", "2025-03-01", "A", "AB", "在始发仓", {{"发货人", "张三"}}},
            {"W02", "2025-03-02", "AB", "A", "正在配载", {{"发货人", "O'Brien"}, {"已审核", 1}, {"中转标识", "1"}}},
            {"W03", "2025-03-03", "ABC", "AC", "完全发货",
             {{"目的站", QVariant()}, {"签收标志", "1"}, {"已回单", 1}, {"运单核销标志", "1"}}},
            {"W04", "2025-03-04", "A", "AC", "在目的仓",
             {{"发货人", "100%"}, {"收货人", "C:\\路"}, {"中转标识", "1"}, {"要求回单", "1"}, {"已审核", 1}}},
            {"W05", "2025-03-05", "B", "A", "已经提货", {{"中转标识", "1"}}},
            {"W06", "2025-04-01", "A", "B", "在始发仓", {}},
            {"W07", day(t), "A", "AB", "在始发仓", {{"发货人", "张_三"}}},
            {"W08", day(QDate(t.year(), 1, 1)), "A", "AB", "在目的仓", {{"要求回单", "0"}}},
            {"W09", day(t.addYears(-1)), "A", "AB", "在中转仓", {}},
            {"W10", "2025-03-06", "AC", "A", "在目的仓", {{"要求回单", ""}}},
            {"W11", "2024-06-01", "A", "AB", "已经提货", {{"已审核", 1}}},
        };
        for (const Bill &b : std::as_const(bills))
            insertBill(b);
        // Two rows already sit in the void table, V01 from A and V02 from AB. The voided query has
        // something to list, and the void tests can check that this count stays at two.
        db().exec("insert into 发货单作废表 (运单号, 托运日期, Filiale1, 单据状态) values (?, ?, ?, ?)",
                  {"V01", "2025-01-01", "A", "在始发仓"});
        db().exec("insert into 发货单作废表 (运单号, 托运日期, Filiale1, 单据状态) values (?, ?, ?, ?)",
                  {"V02", "2025-01-02", "AB", "在始发仓"});
    }
    void cleanup() { closeWindows(); }

    void opensEmptyOnToday()
    {
        TF_yw_zdlist *w = openList();
        QVERIFY(w);
        QCOMPARE(openList(), w); // one instance
        QCOMPARE(w->date1->text(), today());
        QCOMPARE(w->date2->text(), today());
        // Nothing is queried on opening: the dataset stays closed and the grid disabled. Every
        // command that needs a row or a list is off, while adding, querying, saving, filtering and
        // closing stay on.
        QVERIFY(!w->CDS_SQL->isOpen());
        QVERIFY(!w->MainGrid->isEnabled());
        for (const char *c : {"bbxiugai", "bbzuofei", "bbshenhe", "bbqianshou", "bbhuidan", "bbpeizai", "bbpeikuan",
                              "bbPrint", "bbshuaxin"})
            QVERIFY2(!w->frame->isCommandEnabled(c), c);
        for (const char *c : {"bbAdd", "bbchax", "bbSaveAs", "bbFilter", "bbExit"})
            QVERIFY2(w->frame->isCommandEnabled(c), c);
        // The waybill export needs a list, so it starts disabled as well.
        QVERIFY(!w->exportAction(true)->isEnabled());
        // The scope starts at the user's own branch, without sub-branches.
        QCOMPARE(w->Edit5->branchCode(), QStringLiteral("A"));
        QVERIFY(!w->Edit5->includeSub());
        QStringList origin, all;
        for (int i = 0; i < w->edit1->count(); ++i)
            origin << w->edit1->itemText(i);
        for (int i = 0; i < w->edit2->count(); ++i)
            all << w->edit2->itemText(i);
        // The origin list leaves out 网点B, which the full list offers. Both lists begin with an
        // empty entry, which adds no condition.
        QCOMPARE(origin, (QStringList{"", "恒途物流", "网点AB", "网点ABC", "网点AC"}));
        QCOMPARE(all, (QStringList{"", "恒途物流", "网点AB", "网点ABC", "网点AC", "网点B"}));
        QCOMPARE(w->TABLE->text(), QStringLiteral("发货单"));
        // The route pick list writes the chosen destination into 目的地.
        QVERIFY(TF_xz_xianl::targets().write("F_yw_zdlist", [](const QString &c) {
            // The callback answers only the 到达地 column, and with padding. The edit showing 杭州
            // proves the written value is trimmed and the other columns are ignored.
            return c == QStringLiteral("到达地") ? QVariant(" 杭州 ") : QVariant();
        }));
        QCOMPARE(w->edit3->text(), QStringLiteral("杭州"));
        // The newest operation-log row records opening the window, with the window's name in 窗口名称.
        const RowSet log = db().query("select 备注, 操作, 窗口名称 from 操作日志 ORDER BY ID");
        QCOMPARE(log.rows.last().value(0).toString(), QStringLiteral("打开窗口"));
        QCOMPARE(log.rows.last().value(2).toString(), QStringLiteral("收货开单"));
    }

    void queries_data()
    {
        // Each row gives the query kind, the seven filter texts, the scope branch with its
        // sub-branch switch, and the numbers expected in ascending order.
        QTest::addColumn<Query>("query");
        QTest::addColumn<QStringList>("filters"); // date1, date2, edit1, edit2, edit3, editb, editc
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // The base filters cover the whole of March. They leave the origin, delivering and
        // destination filters empty and search 运单号 for an empty text.
        const QStringList march{"2025-03-01", "2025-03-31", "", "", "", "运单号", ""};
        // with(i, v) replaces one filter slot. Slot 1 is the end date, as the dates-as-typed row
        // uses.
        auto with = [&](int i, const QString &v) {
            QStringList f = march;
            f[i] = v;
            return f;
        };
        // field puts a caption into the field selector and a value into its text, for the rows
        // that search one column.
        auto field = [&](const QString &caption, const QString &v) {
            QStringList f = march;
            f[5] = caption;
            f[6] = v;
            return f;
        };
        // Empty fields add no condition, so W03 with no 目的站 stays.
        QTest::newRow("quick, own branch") << Query::Quick << march << "A" << false << QStringList{"W01", "W04"};
        // Sub-branches add AB, ABC and AC, bringing in W02, W03 and W10. W05 belongs to B and W06
        // falls in April, so both stay out.
        QTest::newRow("quick, with sub-branches")
            << Query::Quick << march << "A" << true << QStringList{"W01", "W02", "W03", "W04", "W10"};
        // AB alone holds only W02. With sub-branches, ABC's W03 joins.
        QTest::newRow("quick, sub-branch alone") << Query::Quick << march << "AB" << false << QStringList{"W02"};
        QTest::newRow("quick, sub-branch and below")
            << Query::Quick << march << "AB" << true << QStringList{"W02", "W03"};
        // B is not among the branches offered to a user of A, so the test requires this row to
        // expect nothing.
        QTest::newRow("quick, other branch not offered") << Query::Quick << march << "B" << true << QStringList{};
        // A contains-match: 网点ABC contains 网点AB.
        QTest::newRow("quick, origin branch") << Query::Quick << with(2, "网点AB") << "A" << true
                                              << QStringList{"W02", "W03"};
        // edit2 is matched against the delivering branch: W03 and W04 go to AC.
        QTest::newRow("quick, delivering branch")
            << Query::Quick << with(3, "网点AC") << "A" << true << QStringList{"W03", "W04"};
        // W03 has no 目的站, so it drops out once a destination is given.
        QTest::newRow("quick, destination") << Query::Quick << with(4, "上海") << "A" << true
                                            << QStringList{"W01", "W02", "W04", "W10"};
        QTest::newRow("quick, quote") << Query::Quick << field("发货人", "O'Brien") << "A" << true << QStringList{"W02"};
        // Only W04's shipper contains a percent sign. The value is therefore matched as the
        // literal character, not as a wildcard matching every row.
        QTest::newRow("quick, percent is a character")
            << Query::Quick << field("发货人", "%") << "A" << true << QStringList{"W04"};
        // W04's consignee holds a backslash, and finding it shows the backslash is taken
        // literally.
        QTest::newRow("quick, backslash") << Query::Quick << field("收货人", "\\") << "A" << true << QStringList{"W04"};
        // Values shaped like SQL are matched as plain text and find nothing. queries() then checks
        // that the 发货单 table still holds all its rows.
        QTest::newRow("quick, statement") << Query::Quick << field("发货人", "'; delete from 发货单; --") << "A"
                                          << true << QStringList{};
        QTest::newRow("quick, or-true") << Query::Quick << field("运单号", "' or '1'='1") << "A" << true
                                        << QStringList{};
        // 目的仓 is contained in 在目的仓, the state of W04 and W10.
        QTest::newRow("quick, state field") << Query::Quick << field("单据状态", "目的仓") << "A" << true
                                            << QStringList{"W04", "W10"};
        // Slot 1 is the end date, so the range runs from the first to the second of March with
        // both ends included: W01 and W02.
        QTest::newRow("quick, dates as typed") << Query::Quick << with(1, "2025-03-02") << "A" << true
                                               << QStringList{"W01", "W02"};
        // These are the bills sent to A, whatever their origin: W02 from AB, W05 from B and W10
        // from AC.
        QTest::newRow("to this branch") << Query::ToThisBranch << march << "A" << false
                                        << QStringList{"W02", "W05", "W10"};
        // Only W02 is 正在配载, and it belongs to AB, so it is found only with sub-branches.
        QTest::newRow("loading") << Query::Loading << march << "A" << true << QStringList{"W02"};
        QTest::newRow("loading, own only") << Query::Loading << march << "A" << false << QStringList{};
        QTest::newRow("in transit") << Query::InTransit << march << "A" << true << QStringList{"W03"};
        // The dates play no part here. W08, dated in January, is listed with the March bills that
        // are 在目的仓.
        QTest::newRow("at destination, no dates") << Query::AtDestination << march << "A" << true
                                                  << QStringList{"W04", "W08", "W10"};
        // Under AB with sub-branches the candidates are W02 and W03. W03 is signed, returned and
        // settled, so each of these three queries leaves only W02.
        QTest::newRow("unsigned") << Query::Unsigned << march << "AB" << true << QStringList{"W02"};
        QTest::newRow("no receipt") << Query::NoReceipt << march << "AB" << true << QStringList{"W02"};
        QTest::newRow("unsettled") << Query::Unsettled << march << "AB" << true << QStringList{"W02"};
        // Dates play no part: W06, W07, W08 and W09 fall outside March but are listed. W04 and
        // W11, already audited, are left out.
        QTest::newRow("unaudited") << Query::Unaudited << march << "A" << false
                                   << QStringList{"W01", "W06", "W07", "W08", "W09"};
        // This query does apply the dates: W11 is audited but dated outside March.
        QTest::newRow("audited") << Query::Audited << march << "A" << true << QStringList{"W02", "W04"};
        QTest::newRow("all") << Query::All << march << "A" << true << QStringList{"W01", "W02", "W03", "W04", "W10"};
        // These are flagged bills whose origin is in scope: W02 and W04. W05 is flagged but comes
        // from B.
        QTest::newRow("transfer from here") << Query::TransferOut << march << "A" << true
                                            << QStringList{"W02", "W04"};
        // These are flagged bills sent to A: W02 and W05. W10 goes to A but is not flagged.
        QTest::newRow("transfer to here") << Query::TransferIn << march << "A" << false << QStringList{"W02", "W05"};
        // Voided rows come from the void table and ignore the March dates. V02 belongs to AB, so
        // it needs sub-branches.
        QTest::newRow("voided, no dates") << Query::Voided << march << "A" << false << QStringList{"V01"};
        QTest::newRow("voided, with sub-branches") << Query::Voided << march << "A" << true
                                                   << QStringList{"V01", "V02"};
    }
    void queries()
    {
        QFETCH(Query, query);
        QFETCH(QStringList, filters);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_yw_zdlist *w = openList();
        // Fills the seven filters in the order of the data column.
        setDates(w, filters[0], filters[1]);
        w->edit1->setCurrentText(filters[2]);
        w->edit2->setCurrentText(filters[3]);
        w->edit3->setText(filters[4]);
        QVERIFY(w->editb->choose(filters[5]));
        w->editc->setText(filters[6]);
        // Only the user's branch and those below it are offered.
        if (w->Edit5->code->findData(branch) < 0)
            QCOMPARE(expected, QStringList{});
        setScope(w, branch, sub);
        // A Yes is queued for the queries that ask before running.
        Msg::scriptAnswers({true});
        QVERIFY(w->runQuery(query));
        QCOMPARE(numbers(w->CDS_SQL), expected);
        // The no-data message with its title appears exactly when nothing is expected. The grid
        // and the print command are enabled exactly when rows are listed.
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        QCOMPARE(w->MainGrid->isEnabled(), !expected.isEmpty());
        QCOMPARE(w->frame->isCommandEnabled("bbPrint"), !expected.isEmpty());
        // The 运单号 footer counts the listed rows.
        QCOMPARE(w->MainGrid->footerText("运单号"), QStringLiteral("票数: %1").arg(expected.size()));
        // No query may change the table, including those whose filter text looks like SQL.
        QCOMPARE(count("select count(*) from 发货单"), bills.size());
    }

    void datedQueriesFollowTheClock_data()
    {
        QTest::addColumn<Query>("query");
        QTest::addColumn<int>("range"); // 0 day, 1 month, 2 year
        QTest::newRow("today") << Query::Today << 0;
        QTest::newRow("this month") << Query::ThisMonth << 1;
        QTest::newRow("this year") << Query::ThisYear << 2;
    }
    void datedQueriesFollowTheClock()
    {
        QFETCH(Query, query);
        QFETCH(int, range);
        const QDate t = todayDate();
        // All three ranges are half-open. Today's range runs from today to tomorrow, the month's
        // from its first day to the next month's first day, and the year's from the first of
        // January to the next first of January.
        const QDate from = range == 0 ? t : range == 1 ? QDate(t.year(), t.month(), 1) : QDate(t.year(), 1, 1);
        const QDate until = range == 0 ? t.addDays(1) : range == 1 ? from.addMonths(1) : from.addYears(1);
        TF_yw_zdlist *w = openList();
        // The date edits play no part.
        setDates(w, "2025-03-01", "2025-03-31");
        // Scope A with sub-branches, which the expectation models with startsWith("A").
        setScope(w, "A", true);
        run(w, query);
        // The expectation is every fixture bill whose origin code starts with A and whose date
        // falls in the range, so it moves with the clock.
        QCOMPARE(numbers(w->CDS_SQL),
                 expectedBy([&](const Bill &b) { return b.from.startsWith("A") && inRange(b.date, from, until); }));
    }

    void questionsAndNo_data()
    {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QString>("question");
        // The question quotes the two date edits joined by 至.
        const QString d = QStringLiteral("2025-03-01 至 2025-03-31");
        const QString t = today();
        QTest::newRow("to this branch") << Query::ToThisBranch << "确定要查询日期 " + d + " 到达本点的数据？";
        QTest::newRow("audited") << Query::Audited << "确定要查询日期 " + d + " 的数据？";
        QTest::newRow("all") << Query::All << "确定要查询日期 " + d + " 的数据？";
        QTest::newRow("transfer from") << Query::TransferOut << "确定要以始发网点查询日期 " + d + " 的所有中转数据？";
        QTest::newRow("transfer to") << Query::TransferIn << "确定要以目的网点查询日期 " + d + " 的所有中转数据？";
        // The month and year questions quote today's date cut to yyyy-MM and yyyy, not the date
        // edits.
        QTest::newRow("month") << Query::ThisMonth << "确定要查询日期 " + t.left(7) + " 的数据？";
        QTest::newRow("year") << Query::ThisYear << "确定要查询日期 " + t.left(4) + " 年的数据？";
    }
    void questionsAndNo()
    {
        QFETCH(Query, query);
        QFETCH(QString, question);
        TF_yw_zdlist *w = openList();
        setDates(w, "2025-03-01", "2025-03-31");
        setScope(w, "A", true);
        // This first query, run without a scripted answer, fills the list with W02. The refused
        // query can then be seen to leave it untouched.
        QVERIFY(w->runQuery(Query::Loading));
        Msg::clearShown();
        // Answering No makes runQuery return false after exactly one question, titled 提示, with the
        // row's text.
        Msg::scriptAnswers({false});
        QVERIFY(!w->runQuery(query));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().kind, Msg::Kind::Question);
        QCOMPARE(Msg::shown().first().text, question);
        QCOMPARE(Msg::shown().first().title, QStringLiteral("提示"));
        QCOMPARE(numbers(w->CDS_SQL), QStringList{"W02"}); // as it was
    }

    void findPanel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected"); // newest first
        // W07 and W01 both belong to A and their shippers contain 张. W07 is dated today, so it
        // comes first.
        QTest::newRow("shipper") << "发货人" << "张" << "A" << false << QStringList{"W07", "W01"};
        // Only W07's shipper contains an underscore, so it is matched literally, not as a
        // one-character wildcard.
        QTest::newRow("underscore is a character") << "发货人" << "_" << "A" << true << QStringList{"W07"};
        QTest::newRow("state, below") << "运单号" << "W0" << "AB" << true << QStringList{"W03", "W02"};
        QTest::newRow("empty value: the scope alone")
            << "发货人" << "" << "AB" << true << QStringList{"W03", "W02"};
        // A value shaped like SQL is matched as text and finds nothing.
        QTest::newRow("hostile") << "发货人" << "x' or 'a'='a" << "A" << true << QStringList{};
    }
    void findPanel()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_yw_zdlist *w = openList();
        FindPanel *p = w->frame->findPanel;
        // The panel stays hidden until its command is run.
        QVERIFY(p->isHidden());
        w->frame->run("dxBarLargeButton4");
        QVERIFY(!p->isHidden());
        // Password is not among the panel's searchable captions, so choosing it fails.
        QVERIFY(!p->field->choose("Password"));
        QVERIFY(p->field->choose(field));
        p->editz2->setText(value);
        // The panel has its own scope selector, set here apart from the window's.
        p->scope->code->setCurrentIndex(p->scope->code->findData(branch));
        p->scope->sub->setChecked(sub);
        p->Buttonz5->click();
        // The panel lists matches newest first and applies no date range, which is why today's W07
        // is found.
        QCOMPARE(numbers(w->CDS_SQL), expected);
    }

    void rowStateRule_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<bool>("voidIt");
        QTest::addColumn<bool>("audit");
        // The three flags say whether modify, void and audit are enabled on that row. Only 在始发仓
        // allows all three.
        QTest::newRow("在始发仓") << "W01" << true << true << true;
        QTest::newRow("正在配载") << "W02" << true << false << false;
        QTest::newRow("完全发货") << "W03" << true << false << false;
        QTest::newRow("在目的仓, receipt wanted") << "W04" << true << false << false;
        QTest::newRow("已经提货") << "W11" << true << false << false;
        QTest::newRow("在目的仓, no receipt") << "W08" << true << false << false;
        // States and receipt values the table does not list allow none.
        QTest::newRow("在中转仓") << "W09" << false << false << false;
        QTest::newRow("在目的仓, receipt value unknown") << "W10" << false << false << false;
    }
    void rowStateRule()
    {
        QFETCH(QString, number);
        QFETCH(bool, modify);
        QFETCH(bool, voidIt);
        QFETCH(bool, audit);
        TF_yw_zdlist *w = listAll();
        // W06 has modify on, so moving there first makes each later check show the commands after
        // a row change, not their initial state.
        QVERIFY(moveTo(w, "W06"));
        QVERIFY(w->frame->isCommandEnabled("bbxiugai"));
        QVERIFY(moveTo(w, number));
        QCOMPARE(w->frame->isCommandEnabled("bbxiugai"), modify);
        QCOMPARE(w->frame->isCommandEnabled("bbzuofei"), voidIt);
        QCOMPARE(w->frame->isCommandEnabled("bbshenhe"), audit);
        // Their windows do not exist yet, so these stay off whatever the state.
        for (const char *c : {"bbqianshou", "bbhuidan", "bbpeizai", "bbpeikuan"})
            QVERIFY2(!w->frame->isCommandEnabled(c), c);
        // The goods-label print stays off.
        QVERIFY(!w->printAction("打印货物标签")->isEnabled());
        QAction *queryTool = nullptr;
        // The action is found by its text among the window's child actions. If several carry that
        // text, the last one found is kept.
        for (QAction *a : w->findChildren<QAction *>())
            if (a->text() == QStringLiteral("万能查询"))
                queryTool = a;
        // The query tool is the shell's and always there.
        QVERIFY(queryTool && queryTool->isEnabled());
        // Print and refresh depend on there being a list, not on the current row.
        QVERIFY(w->frame->isCommandEnabled("bbPrint"));
        QVERIFY(w->frame->isCommandEnabled("bbshuaxin"));
    }

    void ruleTableForTheSixCommands_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("on"); // 修改 作废 审核 配载 签收 回单 as 0/1
        // Only the origin state allows void, audit and load, and the receipt value plays no part
        // there.
        QTest::newRow("origin") << "在始发仓" << "1" << "111100";
        QTest::newRow("loading") << "正在配载" << "0" << "100000";
        QTest::newRow("dispatched") << "完全发货" << "0" << "100000";
        // At the destination, a receipt value of 1 enables the receipt command and 0 enables the
        // sign-off.
        QTest::newRow("destination, receipt") << "在目的仓" << "1" << "100001";
        // The padded state and receipt give the same result unpadded values would, so both inputs
        // are trimmed before the rule applies.
        QTest::newRow("destination, sign-off") << " 在目的仓 " << "0 " << "100010";
        // A blank receipt at the destination allows nothing, not even modify, while a delivered
        // bill with a blank receipt still allows modify.
        QTest::newRow("destination, blank receipt") << "在目的仓" << "" << "000000";
        QTest::newRow("delivered") << "已经提货" << "" << "100000";
        // 在中转仓 and an empty state (no row) both allow nothing.
        QTest::newRow("transfer stock") << "在中转仓" << "0" << "000000";
        QTest::newRow("no waybill") << "" << "" << "000000";
    }
    void ruleTableForTheSixCommands()
    {
        QFETCH(QString, state);
        QFETCH(QString, receipt);
        QFETCH(QString, on);
        // RowStateCommands is the rule on its own. In the grid, rowStateRule shows that load,
        // sign-off and receipt stay off whatever this returns.
        const RowCommands c = RowStateCommands(state, receipt);
        // Writes the six flags as 0/1 digits in the data row's order, so a failure shows exactly
        // which flag differs.
        const QString got = QStringLiteral("%1%2%3%4%5%6")
                                .arg(int(c.modify)).arg(int(c.voidIt)).arg(int(c.audit))
                                .arg(int(c.load)).arg(int(c.signOff)).arg(int(c.receipt));
        QCOMPARE(got, on);
    }

    void rowColours()
    {
        TF_yw_zdlist *w = listAll();
        // W01 (在始发仓) keeps the view's base colour, and W09 (在中转仓) has no background at all, shown
        // by the invalid QColor. Each other state has its own colour.
        const QHash<QString, QColor> want{{"W01", w->palette().color(QPalette::Base)},
                                          {"W02", QColor(0xDF, 0xE5, 0xF5)},
                                          {"W03", QColor(0xC1, 0xFF, 0xC1)},
                                          {"W04", QColor(0xCE, 0xD9, 0xF8)},
                                          {"W11", QColor(0xC1, 0xFE, 0xFF)},
                                          {"W09", QColor()}};
        // Rows are matched by number, not position, and numbers not in want are skipped. Column 5
        // is the one checked.
        QAbstractItemModel *m = w->MainGrid->view()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString n = w->MainGrid->cellText(r, "运单号");
            if (!want.contains(n))
                continue;
            QCOMPARE(m->index(r, 5).data(Qt::BackgroundRole).value<QColor>(), want.value(n));
        }
    }

    void bandsFixedColumnsAndFooters()
    {
        // Amounts show as plain decimals, not as 1e+05 or binary leftovers.
        db().exec("update 发货单 set 总运费=?, 代收货款=? where 运单号=?", {100000.0, 0.1 + 0.2, "W01"});
        TF_yw_zdlist *w = openList();
        setDates(w, "2025-03-01", "2025-03-31");
        setScope(w, "A", true);
        run(w, Query::All);
        const QList<GridBand> bands = w->MainGrid->bands();
        // The first band is fixed and holds the number, receiving branch, state and date. The
        // second holds the goods columns without the hidden 已提货.
        QCOMPARE(bands.size(), 2);
        QCOMPARE(bands[0].caption, QStringLiteral("基本信息"));
        QVERIFY(bands[0].fixed);
        QCOMPARE(bands[0].fields, (QStringList{"运单号", "收货网点", "单据状态", "托运日期"}));
        QCOMPARE(bands[1].caption, QStringLiteral("货物信息"));
        QVERIFY(!bands[1].fixed);
        QVERIFY(!bands[1].fields.contains("已提货")); // hidden
        // The fixed band is drawn by a separate view beside the main one. Column 0 is therefore
        // hidden in the main view and shown in the fixed one.
        QVERIFY(w->MainGrid->fixedView()->isVisibleTo(w->MainGrid));
        QVERIFY(w->MainGrid->view()->isColumnHidden(0));
        QVERIFY(!w->MainGrid->fixedView()->isColumnHidden(0));
        // Footers: the count and sums over the listed rows (5 rows, 100 freight each).
        QCOMPARE(w->MainGrid->footerText("运单号"), QStringLiteral("票数: 5"));
        // W01's 100000 plus 100 for each of the four other rows gives 100400, printed without an
        // exponent.
        QCOMPARE(w->MainGrid->footerText("总运费"), QStringLiteral("100400"));
        QCOMPARE(w->MainGrid->footerText("代收货款"), QStringLiteral("200"));
        // locate makes W01 current, so recNo gives the row that cellText reads.
        QVERIFY(w->CDS_SQL->locate("运单号", "W01"));
        const int row = w->CDS_SQL->recNo();
        QCOMPARE(w->MainGrid->cellText(row, "总运费"), QStringLiteral("100000"));
        QCOMPARE(w->MainGrid->cellText(row, "代收货款"), QStringLiteral("0.3"));
        // The settlement flag shows its text.
        QAbstractItemModel *m = w->MainGrid->view()->model();
        // The settlement column is found by its header text, so its place in the model does not
        // matter.
        int flag = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("核销标志"))
                flag = c;
        QVERIFY(flag >= 0);
        // The flag shows as the kOpen text and carries no check-box role.
        QCOMPARE(m->index(0, flag).data().toString(), kOpen);
        QVERIFY(!m->index(0, flag).data(Qt::CheckStateRole).isValid());
        // Only what the grid shows is read, not every column of the table.
        QVERIFY(!w->CDS_SQL->hasField("货款收款备注"));
        QVERIFY(w->CDS_SQL->hasField("ID"));
    }

    void stockView()
    {
        // Listed by the waybill's creating branch, wherever the row is held:
        // W01 at its origin A; W04 (A's) arrived at AB; W03 (ABC's) held by AC;
        // W02 (AB's) held by AC; a stock row whose waybill is gone is not listed.
        insertStock("W01", "发货单", "A");
        insertStock("W04", "到货单", "AB");
        insertStock("W03", "到货单", "AC");
        insertStock("W02", "到货单", "AC");
        insertStock("W99", "到货单", "A");
        TF_yw_zdlist *w = openList();
        setScope(w, "AB", false);
        // listStock fills the second dataset and grid, hides the waybill grid and returns whether
        // any row was found.
        QVERIFY(w->listStock());
        QVERIFY(w->stockShown());
        QVERIFY(w->MainGrid->isHidden());
        // AB holds W04 but it is A's waybill; AB's own W02 is held elsewhere.
        QCOMPARE(numbers(w->CDS_SQL1), QStringList{"W02"});
        QVERIFY(w->exportAction(true)->isEnabled());
        // Only W02 is listed, so this checks W02's background in the stock grid.
        QCOMPARE(w->MainGrid2->view()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0xCE, 0xD9, 0xF8));
        // "筛选" switches the column filter of both grids.
        QVERIFY(w->frame->run("bbFilter"));
        QVERIFY(w->MainGrid->columnFilterEnabled() && w->MainGrid2->columnFilterEnabled());
        QVERIFY(w->frame->run("bbFilter"));
        QVERIFY(!w->MainGrid->columnFilterEnabled() && !w->MainGrid2->columnFilterEnabled());
        // The row-state rule follows the stock row's waybill (正在配载).
        QVERIFY(w->frame->isCommandEnabled("bbxiugai"));
        QVERIFY(!w->frame->isCommandEnabled("bbzuofei"));
        // While the stock view is shown, currentNumber follows the stock grid's row.
        QCOMPARE(w->currentNumber(), QStringLiteral("W02"));

        // A alone lists its own W01 and W04, wherever they are held.
        setScope(w, "A", false);
        QVERIFY(w->listStock());
        QCOMPARE(numbers(w->CDS_SQL1), (QStringList{"W01", "W04"}));

        // With sub-branches, W02 and W03 join. W99's stock row has no waybill and stays out.
        setScope(w, "A", true);
        QVERIFY(w->listStock());
        QCOMPARE(numbers(w->CDS_SQL1), (QStringList{"W01", "W02", "W03", "W04"}));
        QCOMPARE(w->MainGrid2->view()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0xC1, 0xFE, 0xFF));
        // Four rows of 10 pieces each.
        QCOMPARE(w->MainGrid2->footerText("库存数量"), QStringLiteral("40"));
        // The joined waybill columns are filled on every listed row.
        for (int r = 0; r < w->CDS_SQL1->recordCount(); ++r)
            QCOMPARE(w->CDS_SQL1->valueAt(r, "品名").toString(), QStringLiteral("钢材"));

        setScope(w, "AC", false); // AC holds two rows, but of others' waybills
        Msg::clearShown();
        // An empty result returns false and shows the no-data message. It also disables the stock
        // grid and turns the row commands off.
        QVERIFY(!w->listStock());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!w->MainGrid2->isEnabled());
        for (const char *c : {"bbxiugai", "bbzuofei", "bbshenhe"})
            QVERIFY2(!w->frame->isCommandEnabled(c), c);

        // A waybill query brings the waybill view back.
        setScope(w, "A", false);
        // Running a waybill query leaves the stock view and shows the waybill grid again.
        QVERIFY(w->runQuery(Query::Unaudited));
        QVERIFY(!w->stockShown());
        QVERIFY(!w->MainGrid->isHidden());
    }

    void refreshRunsTheLastQueryAgain()
    {
        TF_yw_zdlist *w = openList();
        w->frame->run("bbshuaxin"); // disabled: nothing listed
        setScope(w, "A", false);
        // Unaudited for A alone lists W01, W06, W07, W08 and W09.
        QVERIFY(w->runQuery(Query::Unaudited));
        QCOMPARE(numbers(w->CDS_SQL).size(), 5);
        // These changes are made behind the list: W06 becomes audited and W07 gets a new shipper.
        db().exec("update 发货单 set 已审核=1 where 运单号=?", {"W06"});
        db().exec("update 发货单 set 发货人=? where 运单号=?", {"赵六", "W07"});
        Msg::clearShown();
        // Refresh repeats the last query with no question or message. W06 drops out and W07 shows
        // its new shipper.
        QVERIFY(w->frame->run("bbshuaxin"));
        QCOMPARE(numbers(w->CDS_SQL), (QStringList{"W01", "W07", "W08", "W09"}));
        QVERIFY(w->CDS_SQL->locate("运单号", "W07"));
        QCOMPARE(w->CDS_SQL->text("发货人"), QStringLiteral("赵六"));
        QVERIFY(Msg::shown().isEmpty());
    }

    void commandsAskTheirRight_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("command");
        // Each row pairs a command with the right it needs. Audit, export and print are reached
        // through their actions, the rest through the frame.
        QTest::newRow("void") << "撤消作废" << "bbzuofei";
        QTest::newRow("modify") << "修改权限" << "bbxiugai";
        QTest::newRow("new") << "新增权限" << "bbAdd";
        QTest::newRow("audit one") << "审核权限" << "audit";
        QTest::newRow("audit all") << "审核权限" << "auditAll";
        QTest::newRow("export") << "导出权限" << "export";
        QTest::newRow("print") << "打印权限" << "print";
    }
    void commandsAskTheirRight()
    {
        QFETCH(QString, right);
        QFETCH(QString, command);
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        QVERIFY(w->runQuery(Query::Unaudited));
        QVERIFY(moveTo(w, "W01"));
        const int audited = count("select count(*) from 发货单 where 已审核=1");
        // Removes the one right from the current user's role for this test.
        db().exec("delete from 角色权限 where 角色名称=? and 权限名称=?", {FrmQdck->Role, right});
        int dialogs = 0;
        // Counts every modal dialog and rejects it, so a command that got past the rights check
        // would show up in dialogs.
        Modal::setRunner([&](QDialog *) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        Msg::clearShown();
        if (command == "audit")
            w->auditAction(false, true)->trigger();
        else if (command == "auditAll")
            w->auditAction(true, true)->trigger();
        else if (command == "export")
            w->exportAction(false)->trigger();
        else if (command == "print")
            w->printAction("打印收货清单")->trigger();
        else
            QVERIFY(w->frame->run(command));
        // The refusal is the only message. No dialog opens, and no audit flag, row or log entry
        // changes.
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(dialogs, 0);
        QCOMPARE(count("select count(*) from 发货单 where 已审核=1"), audited);
        QCOMPARE(count("select count(*) from 发货单"), bills.size());
        QCOMPARE(logRows(), QStringList{});
    }

    void auditOneAndUndo()
    {
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        setDates(w, "2025-03-01", "2025-03-31");
        run(w, Query::All);
        QVERIFY(moveTo(w, "W01"));
        Msg::clearShown();
        // No to the question writes nothing.
        Msg::scriptAnswers({false});
        QVERIFY(!w->auditOne(true));
        QCOMPARE(count("select 已审核 from 发货单 where 运单号=?", {"W01"}), 0);
        Msg::scriptAnswers({true});
        // A Yes writes 已审核 1, the user's name and today's date.
        QVERIFY(w->auditOne(true));
        QVERIFY(lastShown("运单(单笔)审核成功", "提示信息"));
        const RowSet row = db().query("select 已审核, 审核人, 审核日期 from 发货单 where 运单号=?", {"W01"});
        QCOMPARE(row.rows[0][0].toInt(), 1);
        QCOMPARE(row.rows[0][1].toString(), FrmQdck->User_Name);
        QCOMPARE(row.rows[0][2].toString(), today());
        // The list row shows it without a new query, and the rule follows.
        QCOMPARE(w->CDS_SQL->trimmed("运单号"), QStringLiteral("W01"));
        QCOMPARE(w->CDS_SQL->text("已审核"), QStringLiteral("1"));
        QCOMPARE(w->CDS_SQL->text("审核人"), FrmQdck->User_Name);
        // Audited a second time: refused from what is stored.
        Msg::scriptAnswers({true});
        // The list row now says audited as well, but the refusal is checked against the stored
        // row.
        QVERIFY(!w->auditOne(true));
        QVERIFY(lastShown("该运单已经被审核", "提示信息"));

        Msg::scriptAnswers({true});
        // Cancelling resets the flag and empties the auditor and the date.
        QVERIFY(w->auditOne(false));
        QVERIFY(lastShown("运单(单笔)取消审核成功", "提示信息"));
        const RowSet back = db().query("select 已审核, 审核人, 审核日期 from 发货单 where 运单号=?", {"W01"});
        QCOMPARE(back.rows[0][0].toInt(), 0);
        QCOMPARE(back.rows[0][1].toString(), QString());
        QCOMPARE(back.rows[0][2].toString(), QString());
        // The emptied fields hold empty text, not NULL, since the comparison with empty strings
        // finds the row.
        QCOMPARE(count("select count(*) from 发货单 where 运单号=? and 审核人=? and 审核日期=?", {"W01", "", ""}), 1);
        Msg::scriptAnswers({true});
        // A second cancel is refused because the stored flag is already 0.
        QVERIFY(!w->auditOne(false));
        QVERIFY(lastShown("该运单还没有被审核", "提示信息"));
        // Only the two successful changes are logged. The refusals and the No add nothing.
        QCOMPARE(logRows(), (QStringList{"W01|审核运单|审核|收货开单", "W01|取消审核运单|审核|收货开单"}));
    }

    // The waybill is voided at another workstation while the question is
    // open: no audit, no log, said so.
    void auditOfAWaybillGoneMeanwhile()
    {
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        setDates(w, "2025-03-01", "2025-03-31");
        run(w, Query::All);
        QVERIFY(moveTo(w, "W01"));
        Msg::clearShown();
        // When the confirmation question appears, another connection deletes W01 before Yes is
        // clicked. Any other box is closed with OK.
        Msg::setBoxRunner([&](QMessageBox *box) {
            if (box->text().startsWith(QStringLiteral("注意：是否确认"))) {
                OtherWorkstation other(*env, [](DbConnection &c) {
                    c.exec("delete from 发货单 where 运单号=?", {"W01"});
                });
                other.finish();
                box->button(QMessageBox::Yes)->click();
            } else {
                box->button(QMessageBox::Ok)->click();
            }
        });
        // After the answer, auditOne must find from the database that the row is gone.
        const bool audited = w->auditOne(true);
        // The box runner is cleared before the checks, so a failing check cannot leave it in place
        // for later tests.
        Msg::setBoxRunner({});
        QVERIFY(!audited);
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "提示信息"));
        QCOMPARE(logRows(), QStringList{});
    }

    void auditAllListed()
    {
        // W06 holds 2, a value that is neither audited nor unaudited.
        db().exec("update 发货单 set 已审核=2 where 运单号=?", {"W06"});
        // Lists with scope A and no sub-branches, with W01 current. listed keeps the numbers for
        // the cancel check.
        TF_yw_zdlist *w = listAll("A", false);
        QVERIFY(moveTo(w, "W01"));
        const QStringList listed = numbers(w->CDS_SQL);
        Msg::scriptAnswers({true});
        QVERIFY(w->auditAll(true));
        QVERIFY(lastShown("运单(批量)审核成功", "提示信息"));
        // Rows neither "0" nor "1" stay as they are; rows outside the list too.
        QCOMPARE(db().scalar("select 已审核 from 发货单 where 运单号=?", {"W06"}).toInt(), 2);
        // W01 W07 W08 W09; W04 and W11 were audited before, W06 holds 2.
        QCOMPARE(count("select count(*) from 发货单 where 已审核=1 and 审核人=? and 审核日期=?",
                       {FrmQdck->User_Name, today()}),
                 4);
        // W02 is audited in the fixture but not listed, so it keeps its empty auditor.
        QCOMPARE(db().scalar("select 已审核 from 发货单 where 运单号=?", {"W02"}).toInt(), 1); // not listed
        QCOMPARE(db().scalar("select 审核人 from 发货单 where 运单号=?", {"W02"}).toString(), QString());
        // The view shows what was written.
        QVERIFY(w->CDS_SQL->locate("运单号", "W07"));
        QCOMPARE(w->CDS_SQL->text("已审核"), QStringLiteral("1"));

        Msg::scriptAnswers({true});
        // The batch cancel sets every listed row back to 0, those audited before included, as the
        // loop checks.
        QVERIFY(w->auditAll(false));
        QVERIFY(lastShown("运单取消(批量)审核成功", "提示信息"));
        for (const QString &n : listed)
            QCOMPARE(db().scalar("select 已审核 from 发货单 where 运单号=?", {n}).toInt(), 0);
        // Emptied to empty text, as the single cancel does (not NULL).
        QCOMPARE(count("select count(*) from 发货单 where 审核人=? and 审核日期=?", {"", ""}), listed.size());
        QCOMPARE(db().scalar("select 已审核 from 发货单 where 运单号=?", {"W02"}).toInt(), 1);
        // Batch log entries carry no waybill number.
        QCOMPARE(logRows(), (QStringList{"|批量审核运单|审核|收货开单", "|批量取消审核运单|审核|收货开单"}));
    }

    void voidRefusals_data()
    {
        QTest::addColumn<QVariantHash>("change");
        QTest::addColumn<QString>("message");
        // Each row sets one column after the list was read and expects the matching refusal. Both
        // 已核销 and 部分核销 count as settled.
        QTest::newRow("audited") << QVariantHash{{"已审核", 1}} << "该运单已经审核，要作废此运单，请先取消审核";
        QTest::newRow("loading") << QVariantHash{{"单据状态", "正在配载"}} << "该运单已经出库，不能作废此运单";
        QTest::newRow("freight part settled") << QVariantHash{{"核销标志", "部分核销"}}
                                              << "该运单运费已经核销过，不能作废此运单";
        QTest::newRow("freight paid") << QVariantHash{{"核销标志", "已核销"}} << "该运单运费已经核销过，不能作废此运单";
        QTest::newRow("cash on delivery collected") << QVariantHash{{"货款收款核销", "已核销"}}
                                                    << "该运单代收款已经收款，不能作废此运单";
        QTest::newRow("cash on delivery partly collected") << QVariantHash{{"货款收款核销", "部分核销"}}
                                                           << "该运单代收款已经收款，不能作废此运单";
        QTest::newRow("cash on delivery paid out") << QVariantHash{{"货款放款核销", "部分核销"}}
                                                   << "该运单代收款已经放款，不能作废此运单";
        QTest::newRow("claim settled") << QVariantHash{{"赔款核销标志", "已核销"}}
                                       << "该运单赔款已经结算过，不能作废此运单";
        QTest::newRow("commission settled") << QVariantHash{{"佣金核销标志", "部分核销"}}
                                            << "该运单佣金已经结算过，不能作废此运单";
        QTest::newRow("salesman share settled") << QVariantHash{{"提成核销标志", "已核销"}}
                                                << "该运单提成已经结算过，不能作废此运单";
        QTest::newRow("collection point share settled") << QVariantHash{{"代收点提成核销标志", "部分核销"}}
                                                        << "该运单代收点提成已经结算过，不能作废此运单";
    }
    void voidRefusals()
    {
        QFETCH(QVariantHash, change);
        QFETCH(QString, message);
        // A stock row is present, so the test can show that a refused void leaves stock untouched.
        insertStock("W01", "发货单", "A");
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        QVERIFY(w->runQuery(Query::Unaudited));
        QVERIFY(moveTo(w, "W01"));
        // The void command is on for the listed row, so the refusal must come from rereading the
        // stored waybill.
        QVERIFY(w->frame->isCommandEnabled("bbzuofei"));
        // Changed by another workstation after the list was read.
        for (auto it = change.begin(); it != change.end(); ++it)
            db().exec(QStringLiteral("update 发货单 set %1=? where 运单号=?").arg(it.key()), {it.value(), "W01"});
        // A Yes is queued, yet the refusal is the only message shown: the checks run before any
        // question is asked.
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(!w->bbzuofeiClick());
        QVERIFY(lastShown(message, "提示信息"));
        QCOMPARE(Msg::shown().size(), 1);
        // The waybill, the stock row, the two void copies from init and the log all stay as they
        // were.
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {"W01"}), 1);
        QCOMPARE(count("select count(*) from 库存表"), 1);
        QCOMPARE(count("select count(*) from 发货单作废表"), 2);
        QCOMPARE(logRows(), QStringList{});
    }

    // Another workstation moves the goods onto trip 000001 while the list
    // shows them in stock: the waybill's state still says so, the void
    // refuses all the same and the staged goods keep their waybill.
    void voidWhileLoading_data()
    {
        // Each row is a list of statements the other workstation runs in order.
        QTest::addColumn<QStringList>("moves");
        // The first statement touches the stock row before the goods move. The whole quantity then
        // goes to trip 000001, and the stock row is removed.
        QTest::newRow("whole row staged")
            << QStringList{"update 库存表 set 库存数量=库存数量 where 运单号='W01'",
                           "insert into 临时_库存表 (委托单号, 运单号, 单据类型, 库存数量, 已发数量) "
                           "values ('000001', 'W01', '发货单', 0, 10)",
                           "delete from 库存表 where 运单号='W01'"};
        // Four of the ten pieces move to the trip, and the stock row keeps six.
        QTest::newRow("part split off")
            << QStringList{"update 库存表 set 库存数量=库存数量-4 where 运单号='W01'",
                           "insert into 临时_库存表 (委托单号, 运单号, 单据类型, 库存数量, 已发数量) "
                           "values ('000001', 'W01', '发货单', 0, 4)"};
    }
    void voidWhileLoading()
    {
        QFETCH(QStringList, moves);
        // Trip rows are removed before and after the test, so staging from one test never reaches
        // another.
        db().exec("delete from 临时_库存表");
        insertStock("W01", "发货单", "A");
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        QVERIFY(w->runQuery(Query::Unaudited));
        QVERIFY(moveTo(w, "W01"));
        Msg::clearShown();
        Msg::scriptAnswers({true});
        bool voided = false;
        {
            // The other workstation runs its statements while the void runs. The enclosing block
            // ends it before anything is checked.
            OtherWorkstation other(*env, [&](DbConnection &c) {
                for (const QString &m : moves)
                    c.exec(m);
            });
            voided = w->bbzuofeiClick();
            QVERIFY(other.finish());
        }
        QVERIFY(!voided);
        QVERIFY(lastShown("该运单已经出库，不能作废此运单", "提示信息"));
        // Nothing changes beyond the other workstation's moves: the waybill stays, the trip keeps
        // its row, and no copy or log entry is made.
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {"W01"}), 1);
        QCOMPARE(count("select count(*) from 临时_库存表 where 运单号=?", {"W01"}), 1);
        // The three-statement row deletes the stock row, while the two-statement row leaves it.
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {"W01"}), moves.size() == 3 ? 0 : 1);
        QCOMPARE(count("select count(*) from 发货单作废表"), 2);
        QCOMPARE(logRows(), QStringList{});
        db().exec("delete from 临时_库存表");
    }

    // Another workstation stocks the waybill in and holds its transaction
    // open while the list voids it: the void waits for it and takes the new
    // stock row with the waybill, so no goods stay in stock for no waybill.
    void voidWhileStockedIn()
    {
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        QVERIFY(w->runQuery(Query::Unaudited));
        QVERIFY(moveTo(w, "W01"));
        Msg::clearShown();
        Msg::scriptAnswers({true});
        // Starts as a non-empty text, so a lambda that never ran fails the empty-text check below.
        QString stocked = QStringLiteral("not run");
        bool voided = false;
        {
            // StockInStored returns an empty text when the stock-in succeeds.
            OtherWorkstation other(*env, [&](DbConnection &c) { stocked = StockInStored(c, "W01"); });
            voided = w->bbzuofeiClick();
            QVERIFY(other.finish());
        }
        QCOMPARE(stocked, QString());
        QVERIFY(voided);
        // The waybill and the stock row the other workstation just wrote are both gone.
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {"W01"}), 0);
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {"W01"}), 0);
    }

    void voidCopiesAndDeletes()
    {
        // Untrimmed texts, so the copy's trimming shows.
        db().exec("update 发货单 set 收货网点=?, 发货传真=?, Filiale2N=?, 业务备注=?, 发货邮编=?, 仓储费=?, 总数量=?, 库存数量=? "
                  "where 运单号=?",
                  {" 恒途物流 ", " 0755 ", " 网点AB ", " 轻放 ", "518000", 7.5, 12.0, 11.0, "W01"});
        insertStock("W01", "发货单", "A");
        db().exec("insert into 货物信息 (运单号, 状态) values (?, ?)", {"W01", "在始发仓"});
        db().exec("insert into 货物流程 (运单号, 状态) values (?, ?)", {"W01", "在始发仓"});
        db().exec("insert into 发货清单 (运单号, 品名) values (?, ?)", {"W01", "钢材"});
        // W07's list line must survive W01's void, so the delete has to be limited to the voided
        // number.
        db().exec("insert into 发货清单 (运单号, 品名) values (?, ?)", {"W07", "木材"});
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        QVERIFY(w->runQuery(Query::Unaudited));
        QVERIFY(moveTo(w, "W01"));
        // Records the current row position, to check that the grid keeps it after the void.
        const int row = w->CDS_SQL->recNo();

        // A No shows the question naming the waybill and deletes nothing.
        Msg::scriptAnswers({false});
        QVERIFY(!w->bbzuofeiClick());
        QCOMPARE(Msg::shown().last().text, QStringLiteral("注意：是否确定作废运单 W01 吗？"));
        QCOMPARE(Msg::shown().last().title, QStringLiteral("提示"));
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {"W01"}), 1);

        Msg::scriptAnswers({true});
        QVERIFY(w->bbzuofeiClick());
        QVERIFY(lastShown("该运单作废成功", "提示信息"));
        // Each table that held W01 has lost its rows.
        for (const char *t : {"发货单", "库存表", "货物信息", "货物流程", "发货清单"})
            QCOMPARE(count(QStringLiteral("select count(*) from %1 where 运单号=?").arg(QString::fromUtf8(t)), {"W01"}), 0);
        QCOMPARE(count("select count(*) from 发货清单 where 运单号=?", {"W07"}), 1);
        const RowSet copy = db().query("select 运单号, 收货网点, 发货传真, Filiale2N, 业务备注, 发货邮编, 仓储费, 库存数量, "
                                       "单据状态, 托运日期, Filiale1 from 发货单作废表 where 运单号=?",
                                       {"W01"});
        QCOMPARE(copy.rows.size(), 1);
        // 收货网点, 发货传真 and Filiale2N are copied trimmed, while 业务备注 keeps its spaces. The state,
        // date and origin are copied as stored.
        const QVariantList want{"W01", "恒途物流", "0755", "网点AB", " 轻放 ", "518000", 7.5, 11.0,
                                "在始发仓", "2025-03-01", "A"};
        for (int i = 0; i < want.size(); ++i)
            QCOMPARE(copy.rows[0][i].toString(), want[i].toString());
        // The grid row is gone and the next one is current.
        QVERIFY(!numbers(w->CDS_SQL).contains("W01"));
        // Once the row is removed the next row takes its place, so recNo is unchanged.
        QCOMPARE(w->CDS_SQL->recNo(), row);
        QCOMPARE(logRows(), QStringList{"W01|作废运单|作废|收货开单"});
        // Voided twice over the years: a second copy of the same number is kept.
        insertBill({"W01", "2025-03-09", "A", "AB", "在始发仓", {}});
        QVERIFY(w->runQuery(Query::Unaudited));
        QVERIFY(moveTo(w, "W01"));
        Msg::scriptAnswers({true});
        QVERIFY(w->bbzuofeiClick());
        // The void table now holds two copies of W01.
        QCOMPARE(count("select count(*) from 发货单作废表 where 运单号=?", {"W01"}), 2);
    }

    void voidFromTheStockView()
    {
        insertStock("W01", "发货单", "A");
        insertStock("W06", "发货单", "A");
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        QVERIFY(w->runQuery(Query::Unaudited));
        QVERIFY(moveTo(w, "W07")); // the hidden view's row is not the one acted on
        QVERIFY(w->listStock());
        // This moveTo acts on the stock grid, which is now shown.
        QVERIFY(moveTo(w, "W06"));
        QVERIFY(w->frame->isCommandEnabled("bbzuofei"));
        Msg::scriptAnswers({true});
        // W06 is voided, and W07, current in the hidden view, is kept. W06 leaves both datasets.
        QVERIFY(w->bbzuofeiClick());
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {"W06"}), 0);
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {"W07"}), 1);
        QCOMPARE(numbers(w->CDS_SQL1), QStringList{"W01"});
        QVERIFY(!numbers(w->CDS_SQL).contains("W06"));
    }

    void voidFailureRollsBack()
    {
        insertStock("W01", "发货单", "A");
        db().exec("insert into 货物信息 (运单号, 状态) values (?, ?)", {"W01", "在始发仓"});
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        QVERIFY(w->runQuery(Query::Unaudited));
        QVERIFY(moveTo(w, "W01"));
        // A statement in the middle fails: its table is gone.
        db().exec("ALTER TABLE 货物流程 RENAME TO 货物流程_暂存");
        Msg::scriptAnswers({true});
        bool threw = false;
        // The database error escapes bbzuofeiClick to the caller.
        try {
            w->bbzuofeiClick();
        } catch (const DbError &) {
            threw = true;
        }
        // The table is renamed back before any check, so a failing check cannot leave it renamed
        // for later tests.
        db().exec("ALTER TABLE 货物流程_暂存 RENAME TO 货物流程");
        QVERIFY(threw);
        // Every statement is undone: the waybill, stock and goods rows stay, and no copy is made.
        // The row stays listed and nothing is logged.
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {"W01"}), 1);
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {"W01"}), 1);
        QCOMPARE(count("select count(*) from 货物信息 where 运单号=?", {"W01"}), 1);
        QCOMPARE(count("select count(*) from 发货单作废表 where 运单号=?", {"W01"}), 0);
        QVERIFY(numbers(w->CDS_SQL).contains("W01"));
        QCOMPARE(logRows(), QStringList{});
    }

    void voidedListOffersNoRowCommands()
    {
        TF_yw_zdlist *w = openList();
        setScope(w, "A", true);
        // The voided list with A and sub-branches shows both copies. The row commands stay off on
        // these rows, while printing stays on.
        QVERIFY(w->runQuery(Query::Voided));
        QCOMPARE(numbers(w->CDS_SQL), (QStringList{"V01", "V02"}));
        for (const char *c : {"bbxiugai", "bbzuofei", "bbshenhe"})
            QVERIFY2(!w->frame->isCommandEnabled(c), c);
        QVERIFY(w->frame->isCommandEnabled("bbPrint"));
    }

    void printListToPdf_data()
    {
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("report");
        QTest::newRow("收货开单清单") << false << "收货开单清单";
        QTest::newRow("中转清单") << true << "中转清单";
    }
    void printListToPdf()
    {
        QFETCH(bool, transfer);
        QFETCH(QString, report);
        // The report template comes from the source folder named in an environment variable, and
        // the test fails if it is unset.
        const QString source = qEnvironmentVariable("HENGTU_SOURCE_DIR");
        QVERIFY(!source.isEmpty());
        // The transfer list uses its template from a different report folder.
        const QString folder = transfer ? QStringLiteral("专用报表") : QStringLiteral("业务");
        QDir(env->folder()).mkpath("rep/" + folder);
        // QFile::copy does not overwrite, so an older template is removed first.
        QFile::remove(TF_report::templatePath(folder, report));
        QVERIFY(QFile::copy(source + "/rep/" + folder + "/" + report + ".rmf", TF_report::templatePath(folder, report)));
        TF_yw_zdlist *w = openList();
        setScope(w, "A", true);
        setDates(w, "2025-03-01", "2025-03-31");
        run(w, Query::All);
        const QString pdf = QDir(env->folder()).filePath("list.pdf");
        // When the report dialog opens, the report is printed to a PDF and previewed. Every dialog
        // is then rejected.
        Modal::setRunner([&](QDialog *d) {
            if (d == F_report) {
                F_report->report().printToPdf(pdf);
                F_report->previewButton()->click();
            }
            return int(QDialog::Rejected);
        });
        // pdfText reads the PDF's text, which must hold each listed number and the total line for
        // the 5 bills.
        w->printAction(transfer ? "打印中转清单" : "打印收货清单")->trigger();
        const QString text = pdfText(pdf);
        for (const char *n : {"W01", "W02", "W03", "W04", "W10"})
            QVERIFY2(text.contains(QString::fromUtf8(n)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("合计：5 票")), qPrintable(text));
        // Previewing logs one row with the report's name.
        QCOMPARE(logRows(), QStringList{"|报表名称:" + report + "|预览|收货开单"});
    }

    void exportWritesAWorkbook_data()
    {
        QTest::addColumn<bool>("stock");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("waybills") << false << true;
        QTest::newRow("stock") << true << true;
        QTest::newRow("cancelled: no log") << false << false;
    }
    void exportWritesAWorkbook()
    {
        QFETCH(bool, stock);
        QFETCH(bool, chosen);
        insertStock("W01", "发货单", "A");
        TF_yw_zdlist *w = openList();
        setScope(w, "A", false);
        QVERIFY(w->runQuery(Query::Unaudited));
        if (stock)
            QVERIFY(w->listStock());
        const QString file = QDir(env->folder()).filePath("out.xlsx");
        QFile::remove(file);
        QString proposed;
        // Only the file dialog is handled. Its proposed file name is recorded, and then it is
        // either cancelled or pointed at out.xlsx and accepted.
        Modal::setRunner([&](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            if (!fd)
                return int(QDialog::Rejected);
            proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
            if (!chosen)
                return int(QDialog::Rejected);
            fd->selectFile(file);
            return int(QDialog::Accepted);
        });
        w->exportAction(stock)->trigger();
        // The proposed name follows the view being exported.
        QCOMPARE(proposed, stock ? QStringLiteral("库存表.xlsx") : QStringLiteral("收货开单.xlsx"));
        QCOMPARE(QFile::exists(file), chosen);
        if (!chosen) {
            QCOMPARE(logRows(), QStringList{});
            return;
        }
        // An xlsx workbook is a zip archive whose texts live in xl/sharedStrings.xml, and unzip -p
        // prints that member.
        const QString strings = runTool("unzip", {"-p", file, "xl/sharedStrings.xml"});
        QVERIFY2(strings.contains("W01"), qPrintable(strings));
        // A header text belonging to each view shows that the right grid was written.
        QVERIFY(strings.contains(stock ? QStringLiteral("提/送") : QStringLiteral("已签收")));
        // Exporting logs one row naming the list. A cancelled dialog logs nothing and writes no
        // file.
        QCOMPARE(logRows(), QStringList{stock ? "|报表名称:库存清单|导出|收货开单" : "|报表名称:收货清单|导出|收货开单"});
    }

    // Pictures of both views with their bands, row colours and footers.
    void grabBothViews()
    {
        // The test is skipped unless the environment variable names a folder.
        const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("HENGTU_GRAB_DIR names no folder");
        // Fills columns the fixture leaves empty, so the pictures show text in them.
        db().exec("update 发货单 set 始发站=?, 提货方式=?, 发货单位=?, 收货单位=?, 总重量=?, 总体积=?, 保险费=?, 提付=?",
                  {"广州", "送货", "广州五金", "上海机电", 25.5, 1.2, 3.0, 20.0});
        // Stock rows of both kinds, held by A.
        insertStock("W01", "发货单", "A");
        insertStock("W06", "发货单", "A");
        insertStock("W04", "到货单", "A");
        insertStock("W10", "到货单", "A");
        TF_yw_zdlist *w = listAll();
        // Gives the window a fixed size so every picture has the same layout.
        w->resize(1400, 560);
        w->show();
        // The current row is one painted in the window colour anyway, so
        // every state colour shows.
        QVERIFY(moveTo(w, "W01"));
        w->MainGrid->setFocus();
        // Lets the window lay out and paint before it is grabbed.
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(QDir(dir).filePath("zdlist_waybills.png")));
        // The second picture groups by state with all groups expanded. Grouping is switched off
        // again before the stock view is shown.
        w->MainGrid->actShowGroups->trigger();
        w->MainGrid->setGroupField("单据状态");
        w->MainGrid->actExpand->trigger();
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(QDir(dir).filePath("zdlist_grouped.png")));
        w->MainGrid->actShowGroups->trigger();
        // Switches to the stock view with W06 current for the third picture.
        QVERIFY(w->listStock());
        QVERIFY(moveTo(w, "W06"));
        w->MainGrid2->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(QDir(dir).filePath("zdlist_stock.png")));
    }
};

// The moc output included after this line is needed because the Q_OBJECT class is declared in this
// .cpp file.
HENGTU_DB_TEST_MAIN(ZdlistTest)
#include "dbt_zdlist.moc"
