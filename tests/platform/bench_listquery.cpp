// The list frame's own cost per query: a list of the loading window's shape
// (23 columns, footers, row colours) queried again and again into a shown
// frame, up to the grid painted by the event loop, against the same statement
// run raw; and the same for a list read in blocks (the aggregate and the first
// block). What is left over is the frame's fixed cost. Each step is a function
// of its own, so that a run under valgrind --tool=callgrind shows its
// instructions (callgrind_annotate --inclusive=yes). Built, never run by ctest:
//   HENGTU_TEST_BACKEND=sqlite ./tests_platform bench_listquery [rows] [rounds] [list|blocks|colour]
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_platform bench_listquery
#include "support/benchfill.h"
#include "support/painted.h"
#include "support/testenv.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QStringList kColumns{"运单号", "单据类型", "托运日期", "发货人", "收货人", "提货方式", "提送网点", "始发站",
                           "目的站", "托运方式", "品名", "总数量", "库存数量", "已发数量", "总重量", "总体积",
                           "运单总金额", "付款方式", "中转费", "代收货款", "运输时限", "业务备注", "网点名称"};

bool isNumber(const QString &f)
{
    return f.contains(u'数') || f.contains(u'量') || f.contains(u'积') || f.contains(u'费')
           || f.contains(QStringLiteral("金额")) || f.contains(QStringLiteral("货款"));
}

void fill(DbConnection &db, int n)
{
    const bool pg = db.dialect().isPostgres();
    const QString number = pg ? QStringLiteral("'YD' || lpad(g::text, 9, '0')") : QStringLiteral("printf('YD%09d', g)");
    const QString series = pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    const QString with = pg ? QString()
                            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                                  .arg(n);
    const QStringList values{number, "'发货单'", "'2026-11-16'", "'发货人' || (g % 5000)", "'收货人' || (g % 7000)",
                             "'自提'", "'网点BA'", "'网点AB'", "'城市' || (g % 4)", "'汽运'", "'货物' || (g % 40)",
                             "(g % 20) + 1", "(g % 20) + 1", "0", "(g % 500) * 1.5", "(g % 30) * 0.1",
                             "(g % 900) + 61", "'现付'", "(g % 7) * 10", "(g % 7) * 100", "'三天'", "''", "'网点AB'"};
    db.exec(QStringLiteral("%1INSERT INTO 发货单 (%2) SELECT %3 FROM %4").arg(with, kColumns.join(u','), values.join(u','), series));
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

qint64 best(const QList<qint64> &runs) { return *std::min_element(runs.begin(), runs.end()); }

// The steps, kept apart for callgrind.
[[gnu::noinline]] void windowQuery(ListFrame &f, const QString &sql)
{
    f.runQuery(sql, {}, false);
    WaitPainted(f.MainGrid->view()->viewport());
}

// A query, then a column's text turned red, as the statement does with its
// view's column.
[[gnu::noinline]] void windowColour(ListFrame &f, const QString &sql)
{
    f.runQuery(sql, {}, false);
    f.MainGrid->setColumnTextColour(QStringLiteral("付款方式"), Qt::red);
    WaitPainted(f.MainGrid->view()->viewport());
}

[[gnu::noinline]] void rawQuery(DbConnection &db, const QString &sql) { (void)db.query(sql); }

[[gnu::noinline]] void windowBlocks(ListFrame &f, const BlockQuery &q)
{
    f.runBlockQuery(q, false);
    WaitPainted(f.MainGrid->view()->viewport());
}

[[gnu::noinline]] void rawBlocks(DbConnection &db, const BlockQuery &q)
{
    BlockReader r(db, q);
    (void)r.totals();
    (void)r.next();
}

[[gnu::noinline]] void repaintOnly(ListFrame &f)
{
    f.MainGrid->view()->viewport()->update();
    WaitPainted(f.MainGrid->view()->viewport());
}

qint64 timed(int rounds, const std::function<void()> &step)
{
    QList<qint64> us;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        us << t.nsecsElapsed() / 1000;
    }
    return best(us);
}

} // namespace

static int run(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 2000;
    const int rounds = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 20;
    // One kind alone, for counting its instructions.
    const QString only = argc > 3 ? QString::fromLatin1(argv[3]) : QString();
    return BenchMain(argc, argv, [&](TestEnv &, DbConnection &db) {
        fill(db, n);
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("列表"));
        ListFrame f(&owner);
        auto *l = new QVBoxLayout(&owner);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(&f);
        QList<GridColumn> cols;
        for (const QString &c : kColumns) {
            GridColumn g = isNumber(c) ? GridColumn::number(c) : GridColumn::text(c);
            if (isNumber(c))
                g.sum();
            cols << g;
        }
        cols[0].count(QStringLiteral("票数: 0"));
        f.MainGrid->setColumns(cols);
        DataSet *ds = f.CDS_SQL;
        f.MainGrid->setRowColour([ds](int r) { return ds->valueAt(r, "库存数量").toInt() < 3 ? QColor(255, 200, 200) : QColor(); });
        f.MainGrid->setAlternateColour(QColor(219, 236, 247));
        owner.resize(1400, 800);
        owner.show();
        QCoreApplication::processEvents();

        const QString sql = QStringLiteral("select ID,%1 from 发货单 ORDER BY 运单号").arg(kColumns.join(u','));
        BlockQuery q;
        q.table = QStringLiteral("发货单");
        q.sortKey = QStringLiteral("运单号");
        q.where = QStringLiteral(" where 总数量 > ?");
        q.params = {0};

        // Warm up: the texts laid out once, the statements prepared once.
        windowQuery(f, sql);
        windowBlocks(f, q);
        if (qEnvironmentVariableIsSet("BENCH_GRAB")) {
            // What the window shows after a query, and after moving down a
            // row and back by keyboard: to compare two builds pixel by pixel.
            const QString stem = qEnvironmentVariable("BENCH_GRAB");
            windowQuery(f, sql);
            owner.grab().save(stem + QStringLiteral("-list.png"));
            f.MainGrid->view()->setFocus();
            QTest::keyClick(f.MainGrid->view(), Qt::Key_Down);
            QTest::keyClick(f.MainGrid->view(), Qt::Key_Down);
            QTest::keyClick(f.MainGrid->view(), Qt::Key_Up);
            WaitPainted(f.MainGrid->view()->viewport());
            owner.grab().save(stem + QStringLiteral("-keys.png"));
            windowBlocks(f, q);
            owner.grab().save(stem + QStringLiteral("-blocks.png"));
        }
        if (only == QLatin1String("list") || only == QLatin1String("blocks") || only == QLatin1String("colour")) {
            for (int i = 0; i < rounds; ++i) {
                if (only == QLatin1String("list"))
                    windowQuery(f, sql);
                else if (only == QLatin1String("colour"))
                    windowColour(f, sql);
                else
                    windowBlocks(f, q);
            }
            return 0;
        }
        const qint64 window = timed(rounds, [&] { windowQuery(f, sql); });
        const qint64 raw = timed(rounds, [&] { rawQuery(db, sql); });
        const qint64 blocks = timed(rounds, [&] { windowBlocks(f, q); });
        const qint64 rawBlock = timed(rounds, [&] { rawBlocks(db, q); });
        const qint64 paint = timed(rounds, [&] { repaintOnly(f); });
        BenchSay(QStringLiteral("rows %1, best of %2 (µs): list %3 vs raw %4 (%5 over); blocks %6 vs raw %7 (%8 over); "
                                "the grid repainted alone %9")
                     .arg(n).arg(rounds)
                     .arg(window).arg(raw).arg(window - raw)
                     .arg(blocks).arg(rawBlock).arg(blocks - rawBlock)
                     .arg(paint));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
