// The paged windows' machinery on a real database and the real local file:
// the count and ID-range pages walked both ways over one table of cases
// (sizes, gaps, one page, a page size of 1 and above the count), the page
// rule of the four buttons, a page emptied behind the window, a search after
// a query, and the window key: two pagers on one local table each see, tick,
// refresh, settle and close only their own rows; a crashed process's rows are
// purged; a drill-down run twice adds no duplicate.
#include "settlefixture.h"
#include "settlement/ledgerpager.h"

#include <QSpinBox>
#include <QToolButton>

using namespace settletest;

namespace {

DbConnection &local() { return DM->ADOACC; }

// Waybills W001..Wn of branch A, inserted in descending number order so the
// server ID order is not the number order; a branch-B waybill between each
// ten keeps the filter honest.
void seedWaybills(int n, const QString &date = "2024-03-05")
{
    for (int i = n; i >= 1; --i) {
        ordertest::insertRow("发货单", {{"运单号", QString("W%1").arg(i, 3, 10, QChar('0'))}, {"托运日期", date},
                                       {"Filiale1", "A"}, {"发货人", "张三"}, {"始发站", "北京"}, {"运单总金额", 100.0 + i},
                                       {"应收余额", 100.0 + i}, {"已收运费", 0.0}, {"核销标志", "未核销"},
                                       {"已回单", i % 2}});
        if (i % 10 == 0)
            ordertest::insertRow("发货单", {{"运单号", QString("X%1").arg(i)}, {"托运日期", date}, {"Filiale1", "B"},
                                           {"运单总金额", 1.0}});
    }
}

SqlWhere branchA()
{
    SqlWhere w;
    w.add("Filiale1 = ?", {"A"});
    return w;
}

// The numbers of branch A in server ID order.
QStringList idOrder()
{
    return ordertest::column("select 运单号 from 发货单 where Filiale1='A' order by ID");
}

PagerConfig receipts(const QString &name = "F_cw_khsk")
{
    PagerConfig c;
    c.windowName = name;
    c.table = "发货单";
    c.key = "运单号";
    c.copySet = schema::customerReceiptCopySet();
    c.drillCopySet = schema::receivableDrillCopySet();
    return c;
}

QStringList viewKeys(DataSet &view)
{
    QStringList out;
    for (int r = 0; r < view.recordCount(); ++r)
        out << view.valueAt(r, "运单号").toString();
    return out;
}

QStringList sortedSlice(const QStringList &all, int from, int n)
{
    QStringList s = all.mid(from, n);
    s.sort();
    return s;
}

int localRows(const QString &key = QString())
{
    if (key.isEmpty())
        return local().scalar("select count(*) from 发货单").toInt();
    return local().scalar("select count(*) from 发货单 where 窗口=?", {key}).toInt();
}

QString buttons(LedgerPager &p)
{
    PagingBar *b = p.bar();
    return QString("%1%2%3%4")
        .arg(b->first->isEnabled() ? 'F' : '-')
        .arg(b->previous->isEnabled() ? 'P' : '-')
        .arg(b->next->isEnabled() ? 'N' : '-')
        .arg(b->last->isEnabled() ? 'L' : '-');
}

} // namespace

class LedgerPagerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { QVERIFY(StartLoggedIn(env)); }
    void init()
    {
        clearOrderData();
        local().exec("delete from 发货单");
        local().exec("delete from 委托单");
        Msg::startScript();
        Msg::clearShown();
    }
    void cleanup() { Msg::stopScript(); }

    void paging_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("removeEvery");   // server rows deleted before the query (gaps in ID)
        QTest::addColumn<int>("shortList");     // pages of longer lists pick their IDs first
        for (int shortList : {5000, 10}) {
            const QString ids = shortList < 100 ? " , IDs first" : "";
            QTest::newRow(qPrintable("120 at 50" + ids)) << 120 << 50 << 0 << shortList;
            QTest::newRow(qPrintable("100 at 50" + ids)) << 100 << 50 << 0 << shortList;
            QTest::newRow(qPrintable("50 at 50" + ids)) << 50 << 50 << 0 << shortList;
            QTest::newRow(qPrintable("gaps in ID" + ids)) << 120 << 50 << 7 << shortList;
            QTest::newRow(qPrintable("size 1" + ids)) << 3 << 1 << 0 << shortList;
            QTest::newRow(qPrintable("size above count" + ids)) << 5 << 6 << 0 << shortList;
        }
    }
    // Every page holds the right slice of the ID order, shown sorted by
    // number and unticked, walking forward, back, to the last and the first.
    void paging()
    {
        QFETCH(int, rows);
        QFETCH(int, size);
        QFETCH(int, removeEvery);
        QFETCH(int, shortList);
        seedWaybills(rows);
        if (removeEvery) {
            const QStringList all = idOrder();
            for (int i = 0; i < all.size(); i += removeEvery)
                db().exec("delete from 发货单 where 运单号=?", {all[i]});
        }
        const QStringList order = idOrder();
        const int n = order.size();
        const int pages = (n + size - 1) / size;

        DataSet view(&local());
        LedgerPager p(receipts(), &db(), &local(), &view);
        p.setShortList(shortList);
        p.bar();
        QCOMPARE(p.bar()->label->text(), QString("共 0 页  总计 0 项"));
        QCOMPARE(buttons(p), QString("----"));
        p.setPageSize(size);
        QVERIFY(p.query(branchA()));
        QCOMPARE(p.bar()->label->text(), QString("共 %1 页  总计 %2 项").arg(pages).arg(n));
        QCOMPARE(p.pageCount(), pages);

        auto expectPage = [&](int page) {
            QCOMPARE(p.currentPage(), page);
            QCOMPARE(p.bar()->page->value(), page);
            QCOMPARE(viewKeys(view), sortedSlice(order, (page - 1) * size, size));
            QCOMPARE(local().scalar("select count(*) from 发货单 where xz<>0").toInt(), 0);
            QString rule = QString(page != 1 ? "FP" : "--") + QString(page != pages ? "NL" : "--");
            QCOMPARE(buttons(p), rule);
        };
        expectPage(1);
        for (int page = 2; page <= pages; ++page) {
            QVERIFY(p.nextPage());
            expectPage(page);
        }
        QVERIFY(!p.nextPage());
        for (int page = pages - 1; page >= 1; --page) {
            QVERIFY(p.previousPage());
            expectPage(page);
        }
        QVERIFY(!p.previousPage());
        if (pages > 1) {
            QVERIFY(p.lastPage());
            expectPage(pages);
            // "previous" from the last page finds the page just below it.
            QVERIFY(p.previousPage());
            expectPage(pages - 1);
            QVERIFY(p.firstPage());
            expectPage(1);
        }
        // The window's rows are the page only.
        QCOMPARE(localRows(p.windowKey()), qMin(size, n));
        QCOMPARE(Msg::shown().size(), 0);
    }

    // A page larger than a block is read as the grid scrolls: a refresh
    // keeps the row the user was on, and the rows fetched come in order.
    void largePageReadInBlocks()
    {
        seedWaybills(1200);
        DataSet view(&local());
        LedgerPager p(receipts(), &db(), &local(), &view);
        p.setPageSize(1200);
        QVERIFY(p.query(branchA()));
        QVERIFY(view.recordCount() < 1200);
        QCOMPARE(view.totals().count, 1200);
        QVERIFY(view.moveTo(view.recordCount() - 1));
        view.fetchAll();
        QVERIFY(view.moveTo(900));
        const QString at = view.trimmed("运单号");
        p.refresh();
        QCOMPARE(view.recNo(), 900);
        QCOMPARE(view.trimmed("运单号"), at);
        view.fetchAll();
        QCOMPARE(viewKeys(view), sortedSlice(idOrder(), 0, 1200));
    }

    // A query without rows empties the state and says so; one with rows
    // afterwards sets it right again.
    void emptyQuery()
    {
        seedWaybills(3);
        DataSet view(&local());
        LedgerPager p(receipts(), &db(), &local(), &view);
        QVERIFY(p.query(branchA()));
        SqlWhere none;
        none.add("Filiale1 = ?", {"Z"});
        QVERIFY(!p.query(none));
        QCOMPARE(Msg::lastText(), QString("没有相关数据！"));
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        QCOMPARE(p.bar()->label->text(), QString("共 0 页  总计 0 项"));
        QCOMPARE(p.currentPage(), 0);
        QCOMPARE(buttons(p), QString("----"));
        QCOMPARE(view.recordCount(), 0);
        QCOMPARE(localRows(p.windowKey()), 0);

        // A query the server refuses leaves no page of the one before.
        QVERIFY(p.query(branchA()));
        QCOMPARE(localRows(p.windowKey()), 3);
        SqlWhere bad;
        bad.add("no_such_column = ?", {"A"});
        QVERIFY_THROWS_EXCEPTION(DbError, p.query(bad));
        QCOMPARE(p.currentPage(), 0);
        QCOMPARE(buttons(p), QString("----"));
        QCOMPARE(view.recordCount(), 0);
        QCOMPARE(localRows(p.windowKey()), 0);
    }

    // Rows deleted on the server after the count: the page check says so,
    // the page still moves, the next query is right again.
    void pageEmptiedBehindTheWindow()
    {
        seedWaybills(120);
        const QStringList order = idOrder();
        DataSet view(&local());
        LedgerPager p(receipts(), &db(), &local(), &view);
        QVERIFY(p.query(branchA()));
        for (const QString &no : order.mid(50))
            db().exec("delete from 发货单 where 运单号=?", {no});
        QVERIFY(!p.nextPage());
        QCOMPARE(Msg::lastText(), QString("没有相关数据！"));
        QCOMPARE(p.currentPage(), 2);
        QCOMPARE(view.recordCount(), 0);
        QVERIFY(p.query(branchA()));
        QCOMPARE(p.pageCount(), 1);
        QCOMPARE(view.recordCount(), 50);
    }

    // A search copies every match while the label and buttons still describe
    // the query; a page command afterwards loads that query's page.
    void searchAfterQuery()
    {
        seedWaybills(120);
        const QStringList order = idOrder();
        DataSet view(&local());
        LedgerPager p(receipts(), &db(), &local(), &view);
        QVERIFY(p.query(branchA()));
        SqlWhere w = branchA();
        w.add(likeContains("运单号", "W0"));
        QCOMPARE(p.search(w, "运单号"), 99);
        QCOMPARE(view.recordCount(), 99);
        QCOMPARE(p.bar()->label->text(), QString("共 3 页  总计 120 项"));
        QCOMPARE(p.currentPage(), 1);
        QCOMPARE(buttons(p), QString("--NL"));
        QVERIFY(p.nextPage());
        QCOMPARE(viewKeys(view), sortedSlice(order, 50, 50));
    }

    // Copies carry typed values: numbers stay numbers in the local file.
    void typedCopies()
    {
        seedWaybills(2);
        DataSet view(&local());
        LedgerPager p(receipts(), &db(), &local(), &view);
        QVERIFY(p.query(branchA()));
        QCOMPARE(local().scalar("select typeof(运单总金额) from 发货单 where 运单号='W001'").toString(), QString("real"));
        QCOMPARE(local().scalar("select typeof(已回单) from 发货单 where 运单号='W001'").toString(), QString("integer"));
        QCOMPARE(local().scalar("select typeof(运单号) from 发货单 where 运单号='W001'").toString(), QString("text"));
        QCOMPARE(view.valueAt(0, "运单总金额").toDouble(), 101.0);
    }

    // A page is shown from what was written, exactly as the file holds it:
    // every column's type and value, defaults and the new IDs too.
    void pageShownAsWritten()
    {
        seedWaybills(12);
        DataSet view(&local());
        LedgerPager p(receipts(), &db(), &local(), &view);
        p.setPageSize(7);
        for (int page = 0; page < 2; ++page) {
            QVERIFY(page == 0 ? p.query(branchA()) : p.nextPage());
            const RowSet file = local().query("select * from 发货单 where 窗口=? order by 运单号, ID", {p.windowKey()});
            QCOMPARE(view.columns(), file.columns);
            QCOMPARE(view.recordCount(), file.rows.size());
            for (int r = 0; r < file.rows.size(); ++r)
                for (int c = 0; c < file.columns.size(); ++c) {
                    const QVariant &a = view.rows().rows[r][c], &b = file.rows[r][c];
                    QVERIFY2(a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b,
                             qPrintable(QString("%1: %2 against %3").arg(file.columns[c], a.toString(), b.toString())));
                }
        }
    }

    // Two windows on the local 发货单 at once (a receipts window and a
    // commission window): each queries, ticks, refreshes, settles and closes
    // its own rows only, even where both hold the same waybill.
    void twoWindowsKeepTheirRows()
    {
        seedWaybills(30);
        DataSet viewA(&local()), viewB(&local());
        auto a = std::make_unique<LedgerPager>(receipts(), &db(), &local(), &viewA);
        LedgerPager b(receipts("F_cw_ywtc"), &db(), &local(), &viewB);
        QVERIFY(a->windowKey() != b.windowKey());
        QVERIFY(a->windowKey().startsWith(QString("F_cw_khsk:%1:").arg(QCoreApplication::applicationPid())));
        SqlWhere first = branchA();
        first.add("运单号 <= ?", {"W020"});
        SqlWhere second = branchA();
        second.add("运单号 > ?", {"W010"});
        QVERIFY(a->query(first));
        QVERIFY(b.query(second));
        QCOMPARE(viewA.recordCount(), 20);
        QCOMPARE(viewB.recordCount(), 20);
        a->refresh();
        QCOMPARE(viewA.recordCount(), 20);

        a->selectAll();
        QCOMPARE(a->tickedKeys().size(), 20);
        QCOMPARE(b.tickedKeys().size(), 0);
        b.selectAll();
        b.selectNone();
        QCOMPARE(a->tickedKeys().size(), 20);

        // Settle a's ticks; only a's copies are rewritten.
        const ledger::BatchResult r = ledger::settleBatch(db(), Ledger::FreightReceipt, a->tickedKeys(),
                                                          ServerClock::today(), "运费批量核销", "管理员", {});
        QCOMPARE(r.rows.size(), 20);
        a->rewriteRows(r.rows);
        QCOMPARE(local().scalar("select count(*) from 发货单 where 窗口=? and 核销标志='已核销'", {a->windowKey()}).toInt(), 20);
        QCOMPARE(local().scalar("select count(*) from 发货单 where 窗口=? and 核销标志='已核销'", {b.windowKey()}).toInt(), 0);
        // W015 is in both windows; b's copy still reads as loaded.
        QCOMPARE(b.localRow("W015").value("已收运费").toDouble(), 0.0);
        QCOMPARE(a->localRow("W015").value("已收运费").toDouble(), 115.0);

        a.reset();
        QCOMPARE(localRows(), 20);
        QCOMPARE(viewB.recordCount(), 20);
        b.close();
        QCOMPARE(localRows(), 0);
    }

    // The same on the local 委托单 with two order windows.
    void twoOrderWindows()
    {
        for (int i = 1; i <= 6; ++i)
            ordertest::insertRow("委托单", {{"委托单号", QString("T%1").arg(i)}, {"委托日期", "2024-03-01"},
                                           {"网点编号", "A"}, {"发车类型", i % 2 ? "司机发车" : "同行外包"},
                                           {"运费总额", 10.0 * i}, {"应付款", 11.0 * i}, {"应付余额", 10.0 * i},
                                           {"核销标志", "未核销"}});
        PagerConfig c;
        c.windowName = "F_cw_sjfk";
        c.table = "委托单";
        c.key = "委托单号";
        c.copySet = schema::driverPaymentCopySet();
        PagerConfig d = c;
        d.windowName = "F_cw_thfk";
        d.copySet = schema::partnerPaymentCopySet();
        DataSet v1(&local()), v2(&local());
        LedgerPager driver(c, &db(), &local(), &v1), partner(d, &db(), &local(), &v2);
        SqlWhere w1, w2;
        w1.add("发车类型 <> ?", {"同行外包"});
        w2.add("发车类型 = ?", {"同行外包"});
        QVERIFY(driver.query(w1));
        QVERIFY(partner.query(w2));
        driver.selectAll();
        QCOMPARE(driver.tickedKeys(), QStringList({"T1", "T3", "T5"}));
        QCOMPARE(partner.tickedKeys(), QStringList());
        partner.close();
        QCOMPARE(v1.recordCount(), 3);
        QCOMPARE(local().scalar("select count(*) from 委托单").toInt(), 3);
    }

    // Rows of a process that no longer runs go when the local file opens;
    // those of a running one stay.
    void deadProcessesPurged()
    {
        const qint64 me = QCoreApplication::applicationPid();
        for (const QString &key : {QString("F_cw_khsk:%1:1").arg(me), QString("F_cw_khsk:999999999:1"),
                                   QString("F_cw_ywtc:999999998:4"), QString("junk")})
            local().exec("insert into 发货单 (窗口, 运单号) values (?, ?)", {key, "W1"});
        local().exec("insert into 委托单 (窗口, 委托单号) values (?, ?)", {"F_cw_thfk:999999999:2", "T1"});
        QCOMPARE(schema::windowKeyProcess("F_cw_khsk:4711:3"), qint64(4711));
        QCOMPARE(schema::purgeDeadWindowRows(local(), ProcessRunning), 4);
        QCOMPARE(local().query("select 窗口 from 发货单").rows.size(), 1);
        QCOMPARE(local().scalar("select 窗口 from 发货单").toString(), QString("F_cw_khsk:%1:1").arg(me));
        QCOMPARE(local().scalar("select count(*) from 委托单").toInt(), 0);

        // The data module purges as it opens the local file.
        local().exec("insert into 发货单 (窗口, 运单号) values (?, ?)", {"F_cw_khsk:999999999:1", "W2"});
        TDM other(env->folder());
        QVERIFY(other.DataModuleCreate());
        QCOMPARE(local().scalar("select count(*) from 发货单").toInt(), 1);
    }

    // A drill-down run twice over overlapping rows adds each document once
    // and leaves the page state of the query before it.
    void drillDownTwice()
    {
        seedWaybills(120);
        DataSet view(&local());
        LedgerPager p(receipts(), &db(), &local(), &view);
        QVERIFY(p.query(branchA()));
        const QStringList page = viewKeys(view);
        SqlClause sel{"Filiale1 = ? AND 运单号 BETWEEN ? AND ?", {"A", "W001", "W060"}};
        const int first = p.appendDrillDown(sel, "托运日期");
        SqlClause more{"Filiale1 = ? AND 运单号 BETWEEN ? AND ?", {"A", "W050", "W070"}};
        const int second = p.appendDrillDown(more, "托运日期");
        QSet<QString> expected(page.begin(), page.end());
        for (int i = 1; i <= 70; ++i)
            expected.insert(QString("W%1").arg(i, 3, 10, QChar('0')));
        QCOMPARE(view.recordCount(), expected.size());
        QCOMPARE(first + second + page.size(), expected.size());
        QCOMPARE(local().scalar("select count(distinct 运单号) from 发货单").toInt(), expected.size());
        QCOMPARE(p.bar()->label->text(), QString("共 3 页  总计 120 项"));
        QCOMPARE(p.currentPage(), 1);
        // The drill-down copy leaves 始发站 out.
        QVERIFY(local().scalar("select 始发站 from 发货单 where 运单号='W070'").isNull());
    }
};

HENGTU_DB_TEST_MAIN(LedgerPagerTest)
#include "dbt_ledgerpager.moc"
