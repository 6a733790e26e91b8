// Long lists read in blocks: keyset pages in both directions with ties and
// NULL keys, totals from the aggregate, rows added after the aggregate left
// out, and the grid fetching more as it needs it (footers from the totals,
// grouping, the column filter and the export reading the rest).
#include "support/testenv.h"
#include "shell/DM.h"
#include "platform/db/blockquery.h"
#include "platform/db/dataset.h"
#include "platform/report/modelcells.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/sqlfilter.h"

#include <QAbstractItemModel>
#include <tuple>
#include <QtTest>

class BlockReadTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    DbConnection &db() { return DM->ADOAccess; }

    // 25 rows: keys with ties, three NULL keys, amounts 1..25, two groups.
    void fill()
    {
        for (int i = 1; i <= 25; ++i) {
            const QVariant key = i % 9 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString("K%1").arg(i % 7));
            db().exec("insert into 块表 (键, 金额, 组) values (?, ?, ?)", {key, double(i), i % 2 ? "单" : "双"});
        }
    }
    // Every ID in the order the statement itself gives (NULL keys last, by ID).
    QList<qint64> expectedOrder(bool descending, const QString &where = {}, const QVariantList &params = {})
    {
        const QString dir = descending ? " DESC" : "";
        QList<qint64> keyed, nulls;
        for (const auto &r : db().query("select ID from 块表 where 键 IS NOT NULL" + where + " ORDER BY 键" + dir + ", ID" + dir, params).rows)
            keyed << r[0].toLongLong();
        for (const auto &r : db().query("select ID from 块表 where 键 IS NULL" + where + " ORDER BY ID" + dir, params).rows)
            nulls << r[0].toLongLong();
        return keyed + nulls;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        db().exec("CREATE TABLE 块表 (" + db().dialect().identityColumn() + ", 键 TEXT, 金额 " +
                  db().dialect().moneyType() + ", 组 TEXT)");
        fill();
    }
    void cleanup() { env.reset(); }

    void everyRowOnceInOrder_data()
    {
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        // Every row; most rows; rows whose keys all lie inside the range (the
        // first block starts at the first of them); rows whose keys are all NULL.
        const QList<std::tuple<const char *, QString, QVariantList>> filters{
            {"", {}, {}},
            {" where", " and 金额 > ?", {5.0}},
            {" inner keys", " and 金额 between ? and ?", {10.0, 12.0}},
            {" null keys only", " and 金额 = ?", {9.0}},
        };
        for (int size : {1, 4, 7, 22, 25, 500})
            for (bool desc : {false, true})
                for (const auto &[name, where, params] : filters)
                    QTest::newRow(qPrintable(QString("block %1 %2%3").arg(size).arg(desc ? "desc" : "asc", name)))
                        << size << desc << where << params;
    }
    void everyRowOnceInOrder()
    {
        QFETCH(int, blockSize);
        QFETCH(bool, descending);
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        BlockQuery q;
        q.table = "块表";
        q.sortKey = "键";
        q.descending = descending;
        q.blockSize = blockSize;
        q.sums = {"金额"};
        if (!where.isEmpty()) {
            q.where = " where 1=1" + where;
            q.params = params;
        }
        BlockReader r(db(), q);
        const BlockTotals t = r.totals();
        QList<qint64> got;
        int blocks = 0;
        while (!r.atEnd()) {
            const RowSet rs = r.next();
            QVERIFY(rs.rows.size() <= blockSize);
            for (const auto &row : rs.rows)
                got << row.value(rs.column("ID")).toLongLong();
            QVERIFY(++blocks < 100);
        }
        const QList<qint64> want = expectedOrder(descending, where, q.params);
        QVERIFY(!want.isEmpty());
        QCOMPARE(got, want);
        QCOMPARE(t.count, qint64(want.size()));
        QCOMPARE(t.sums.value("金额"), db().scalar("select sum(金额) from 块表" + q.where, q.params).toDouble());
    }

    // Rows the caller has just read (after writing them) open the list as
    // reading it would: the same rows in the same order, the same totals,
    // nothing left to fetch. Keys that order differently as UTF-16 and as
    // UTF-8 (past U+FFFF against U+FF01), empty, ties and NULL.
    void heldRowsAsRead()
    {
        for (const QString &k : {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xEF\xBC\x81"), QString(""),
                                 QString("a"), QString("B"), QString("甲"), QString("K3")})
            db().exec("insert into 块表 (键, 金额, 组) values (?, ?, ?)", {k, 0.25, "单"});
        for (bool descending : {false, true}) {
            BlockQuery q;
            q.table = "块表";
            q.sortKey = "键";
            q.descending = descending;
            q.sums = {"金额"};
            q.where = " where 组 = ?";
            q.params = {"单"};
            DataSet read(&db()), held(&db());
            read.openBlocks(q);
            read.fetchAll();
            held.openBlocks(q, db().query("select * from 块表 where 组 = ? order by 金额 desc", {"单"}));
            QVERIFY(!held.canFetchMore());
            QCOMPARE(held.columns(), read.columns());
            QCOMPARE(held.recordCount(), read.recordCount());
            for (int r = 0; r < read.recordCount(); ++r)
                for (int c = 0; c < read.columns().size(); ++c) {
                    const QVariant &a = held.rows().rows[r][c], &b = read.rows().rows[r][c];
                    QVERIFY2(a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b,
                             qPrintable(QString("row %1 column %2: %3 against %4").arg(r).arg(c).arg(a.toString(), b.toString())));
                }
            const BlockTotals &h = held.totals(), &t = read.totals();
            QCOMPARE(h.count, t.count);
            QCOMPARE(h.maxId, t.maxId);
            QCOMPARE(h.firstKey, t.firstKey);
            QCOMPARE(h.lastKey, t.lastKey);
            QCOMPARE(h.sums.value("金额"), t.sums.value("金额"));
            // A reopen reads the list again.
            db().exec("insert into 块表 (键, 金额, 组) values ('K1', 1000, '单')");
            held.reopen();
            held.fetchAll();
            QCOMPARE(held.recordCount(), read.recordCount() + 1);
            db().exec("delete from 块表 where 金额 = 1000");
        }
    }

    void emptyAndHostile()
    {
        BlockQuery q;
        q.table = "块表";
        q.sortKey = "键";
        const SqlClause c = likeContains("键", "'; delete from 块表; --%_\\");
        q.where = " where " + c.text;
        q.params = c.params;
        DataSet ds(&db());
        ds.openBlocks(q);
        QVERIFY(ds.isEmpty());
        QVERIFY(!ds.canFetchMore());
        QCOMPARE(ds.totals().count, qint64(0));
        QVERIFY(ds.columns().contains("金额", Qt::CaseInsensitive));
        QCOMPARE(db().scalar("select count(*) from 块表").toInt(), 25);

        q.sortKey = "键; drop table 块表";
        QVERIFY_THROWS_EXCEPTION(DbError, BlockReader(db(), q));
    }

    // Rows written after the aggregate ran stay out, so the footer and the
    // rows agree; refresh reads them in.
    void rowsAddedLaterWaitForRefresh()
    {
        BlockQuery q;
        q.table = "块表";
        q.sortKey = "键";
        q.blockSize = 5;
        q.sums = {"金额"};
        DataSet ds(&db());
        ds.openBlocks(q);
        QCOMPARE(ds.recordCount(), 5);
        db().exec("insert into 块表 (键, 金额) values ('K0', 1000)");
        ds.fetchAll();
        QCOMPARE(ds.recordCount(), 25);
        QCOMPARE(ds.totals().count, qint64(25));
        ds.reopen();
        ds.fetchAll();
        QCOMPARE(ds.recordCount(), 26);
        QCOMPARE(ds.totals().sums.value("金额"), 325.0 + 1000.0);
    }

    // A row written elsewhere, read again: the row and the footers follow it,
    // also when it no longer meets the list's condition; rows added meanwhile
    // are not counted; a row gone is left.
    void rowReadAgain()
    {
        BlockQuery q;
        q.table = "块表";
        q.sortKey = "键";
        q.blockSize = 5;
        q.where = " where 金额 > ?";
        q.params = {5.0};
        DataSet ds(&db());
        ds.setTable("块表");
        DataGrid grid;
        grid.setColumns({GridColumn::text("键").count("条数: 0"), GridColumn::number("金额").sum("0")});
        grid.setDataSet(&ds);
        q.sums = {"金额"};
        ds.openBlocks(q);
        QCOMPARE(grid.footerText("金额"), QString::number(325 - 15));
        ds.moveTo(2);
        const qint64 id = ds.value("ID").toLongLong();
        const double old = ds.number("金额");
        db().exec("update 块表 set 金额 = 1, 组 = '改' where ID = ?", {id});
        db().exec("insert into 块表 (键, 金额) values ('K0', 100)");
        int changed = 0;
        connect(ds.model(), &QAbstractItemModel::dataChanged, this, [&] { ++changed; });
        QVERIFY(ds.rereadRow(2));
        QCOMPARE(ds.number("金额"), 1.0);
        QCOMPARE(ds.text("组"), QString("改"));
        QCOMPARE(changed, 1);
        QCOMPARE(ds.recNo(), 2);
        QCOMPARE(grid.footerText("金额"), QString::number(325 - 15 - old + 1));
        QCOMPARE(grid.footerText("键"), QString("条数: 20"));
        db().exec("delete from 块表 where ID = ?", {id});
        QVERIFY(!ds.rereadRow(2));
        QCOMPARE(ds.number("金额"), 1.0);
        QVERIFY(!ds.rereadRow(99));
    }

    void gridFetchesAsNeeded()
    {
        BlockQuery q;
        q.table = "块表";
        q.sortKey = "键";
        q.blockSize = 4;
        DataSet ds(&db());
        DataGrid grid;
        grid.setColumns({GridColumn::text("键").count("条数: 0"), GridColumn::number("金额").sum("0"),
                         GridColumn::text("组")});
        grid.setDataSet(&ds);
        q.sums = {"金额"};
        ds.openBlocks(q);
        // A block, or a few while the view fills itself; never everything.
        const int first = grid.rowCount();
        QVERIFY(first >= 4 && first < 25 && first % 4 == 0);
        // Footers are the database's totals, not the sum of the rows fetched.
        QCOMPARE(grid.footerText("键"), QString("条数: 25"));
        QCOMPARE(grid.footerText("金额"), QString("325"));

        QAbstractItemModel *m = grid.view()->model();
        QVERIFY(ds.canFetchMore());
        ds.fetchMore();
        QCOMPARE(grid.rowCount(), first + 4);
        QCOMPARE(m->rowCount(), first + 4);

        // The export's model reads the rest.
        QAbstractItemModel *flat = grid.flatModel();
        Rpt::fetchAllRows(flat);
        QCOMPARE(flat->rowCount(), 25);
        QCOMPARE(grid.rowCount(), 25);

        // The column filter works on every row, its footer on the rows it shows.
        ds.openBlocks(q);
        QVERIFY(grid.rowCount() < 25); // the view may fill itself with a block or two
        grid.setColumnFilter("组", "单");
        QCOMPARE(grid.rowCount(), 13);
        QCOMPARE(grid.footerText("金额"), QString::number(13 * 13));
        grid.setColumnFilter("组", QString());

        // Grouping reads the rest too.
        ds.openBlocks(q);
        grid.setGroupField("组");
        QCOMPARE(grid.groupCount(), 2);
        QCOMPARE(ds.recordCount(), 25);
    }

    // A shown grid reads what it shows and a little more, and the next block
    // when it is scrolled to the end.
    void viewFetchesOnlyWhatItShows()
    {
        for (int i = 0; i < 175; ++i)
            db().exec("insert into 块表 (键, 金额) values (?, 1)", {QString("M%1").arg(i, 3, 10, QChar('0'))});
        BlockQuery q;
        q.table = "块表";
        q.sortKey = "键";
        q.blockSize = 10;
        DataSet ds(&db());
        DataGrid grid;
        grid.setColumns({GridColumn::text("键"), GridColumn::number("金额")});
        grid.setDataSet(&ds);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ds.openBlocks(q);
        QTest::qWait(50);
        const int shown = grid.rowCount();
        QVERIFY2(shown >= 10 && shown <= 60, qPrintable(QString::number(shown)));
        grid.view()->scrollToBottom();
        QTest::qWait(50);
        QVERIFY(grid.rowCount() > shown);
        QVERIFY(grid.rowCount() < 200);
    }

    // A first block that fills the view is all a fresh list reads, on the
    // first query and on the next: the view lays out before any row has a
    // place, which must not pass for a view with room to fill.
    void aFullFirstBlockReadsNoMore()
    {
        db().exec("insert into 块表 (键, 金额) select 键 || 'x', 金额 from 块表");
        for (int i = 0; i < 3; ++i)
            db().exec("insert into 块表 (键, 金额) select 键 || 'y', 金额 from 块表");
        BlockQuery q;
        q.table = "块表";
        q.sortKey = "键";
        q.blockSize = 100;
        DataSet ds(&db());
        DataGrid grid;
        grid.setColumns({GridColumn::text("键"), GridColumn::number("金额").sum("0")});
        grid.setDataSet(&ds);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        for (int run = 0; run < 2; ++run) {
            ds.close();
            ds.openBlocks(q);
            QTest::qWait(50);
            QCOMPARE(ds.totals().count, 400);
            QCOMPARE(ds.recordCount(), 100);
        }
    }
};

HENGTU_DB_TEST_MAIN(BlockReadTest)
#include "dbt_blockread.moc"
