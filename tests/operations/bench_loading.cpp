// The loading window on a large stock: fills 100,000 waybills with their stock
// rows over 50 branches, then times 查询 up to the grid painted by the event
// loop against the same SELECT run raw through the driver and fully read, 加入
// with its re-reads, 全加 and the commit of about 500 rows. Built, never run by
// ctest; runs on the backend HENGTU_TEST_BACKEND names, like the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./tests_operations bench_loading
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_operations bench_loading
// An optional first argument sets the number of waybills.
#include "support/benchfill.h"
#include "support/testenv.h"
#include "support/painted.h"
#include "operations/U_yw_pzzc.h"
#include "operations/loading.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace {

// Waybills and one stock row each. Every fifth row lies in region AB (its 7
// codes), the rest over the other 43 branches; four destinations.
void fill(DbConnection &db, int n)
{
    const bool pg = db.dialect().isPostgres();
    db.exec(QStringLiteral("CREATE TABLE bench_branch (i INTEGER PRIMARY KEY, code TEXT, name TEXT)"));
    const auto list = BenchBranches();
    // Region AB first (0..6), then the others (7..49).
    QList<QPair<QString, QString>> ordered;
    for (const auto &b : list)
        if (b.first.startsWith(QLatin1String("AB")))
            ordered << b;
    for (const auto &b : list)
        if (!b.first.startsWith(QLatin1String("AB")))
            ordered << b;
    for (int i = 0; i < ordered.size(); ++i) {
        if (ordered[i].first != QLatin1String("A"))
            db.exec(QStringLiteral("insert into 单位设置 (单位编码, 单位名称) values (?, ?)"), {ordered[i].first, ordered[i].second});
        db.exec(QStringLiteral("insert into bench_branch (i, code, name) values (?, ?, ?)"),
                {i, ordered[i].first, ordered[i].second});
    }
    const QString number = pg ? QStringLiteral("'YD' || lpad(g::text, 9, '0')") : QStringLiteral("printf('YD%09d', g)");
    const QString series = pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    const QString with = pg ? QString()
                            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                                  .arg(n);
    const QString branchOf = QStringLiteral("CASE WHEN g % 5 = 0 THEN (g / 5) % 7 ELSE 7 + g % 43 END");
    const QStringList cols{"运单号", "货物编号", "单据类型", "单据状态", "网点编号", "网点名称", "始发站", "线路",
                           "目的站", "目的网点", "提送网点", "托运方式", "托运日期", "文本日期", "发货人", "发货单位",
                           "收货人", "收货单位", "收货电话", "品名", "包装", "总数量", "库存数量", "已发数量",
                           "总重量", "总体积", "总运费", "保险费", "运单总金额", "实际收入", "现付", "提付", "中转费",
                           "代收货款", "佣金", "本单毛利", "付款方式", "提货方式", "运输时限", "业务备注", "中转标识",
                           "制单人", "Filiale1", "Filiale1N", "Filiale2", "Filiale2N"};
    const QStringList values{
        number, "'HH' || g", "'发货单'", "'在始发仓'", "a.code", "a.name", "a.name", "'华南线'",
        "'城市' || (g % 4)", "'城市' || (g % 4)", "b.name", "'汽运'", "'2026-11-16'", "'2026-11-16'",
        "'发货人' || (g % 5000)", "'发货公司' || (g % 3000)", "'收货人' || (g % 7000)", "'收货公司' || (g % 4000)",
        "'021-' || g", "'货物' || (g % 40)", "'纸箱'", "(g % 20) + 1", "(g % 20) + 1", "0", "(g % 500) * 1.5",
        "(g % 30) * 0.1", "(g % 900) + 50", "3", "(g % 900) + 61", "(g % 900) + 50", "(g % 900) + 61", "0",
        "(g % 7) * 10", "(g % 7) * 100", "0", "(g % 900) - 20", "'现付'", "'自提'", "'三天'", "''",
        "CASE WHEN g % 9 = 0 THEN '1' ELSE '0' END", "'开单员'", "a.code", "a.name", "b.code", "b.name"};
    const QString joins = QStringLiteral(" FROM %1 JOIN bench_branch a ON a.i = %2 JOIN bench_branch b ON b.i = (g * 7 + 3) % 50")
                              .arg(series, branchOf);
    db.exec(QStringLiteral("%1INSERT INTO 发货单 (%2) SELECT %3%4").arg(with, cols.join(u','), values.join(u','), joins));
    db.exec(QStringLiteral("%1INSERT INTO 库存表 (%2) SELECT %3%4").arg(with, cols.join(u','), values.join(u','), joins));
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// The statement alone: run raw through the driver, every value read.
qint64 rawUs(DbConnection &db, const QString &sql, const QVariantList &params, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    q.exec();
    const int n = q.record().count();
    int count = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            (void)q.value(i);
        ++count;
    }
    *rows = count;
    return t.nsecsElapsed() / 1000;
}

qint64 best(const QList<qint64> &runs) { return *std::min_element(runs.begin(), runs.end()); }

// A list of 700 rows takes about 10 ms, in which the machine's own noise
// moves single runs by several ms: the best of ten after a first run.
constexpr int kRuns = 10;

} // namespace

// Fills, times and reports.
int run(DbConnection &db, int n)
{
    BenchSay(QStringLiteral("waybills with a stock row: %1").arg(n));
    QElapsedTimer t;
    t.start();
    fill(db, n);
    BenchSay(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));

    loading::Trip trip;
    trip.order = QStringLiteral("WT-BENCH");
    trip.destination = QStringLiteral("城市1");
    TF_yw_pzzc w;
    w.resize(1400, 900);
    w.show();
    QCoreApplication::processEvents();

    struct Scenario {
        QString name;
        QString branch;
        bool sub;
        bool opening;
    };
    const QList<Scenario> scenarios{
        {"opening list (one branch, one destination)", "ABA", false, true},
        {"one branch", "ABA", false, false},
        {"region AB with 含下级 (a fifth)", "AB", true, false},
        {"head office with 含下级 (all rows)", "A", true, false},
    };
    BenchSay(QStringLiteral("%1 | rows | window best of 10 ms | raw SELECT best of 10 ms | ratio").arg("query", -44));
    // The opening takes the lock and reads both lists.
    t.restart();
    w.start(trip);
    BenchSay(QStringLiteral("opening (lock, both lists): %1 ms").arg(t.elapsed()));
    for (const Scenario &s : scenarios) {
        w.Edit3->code->setCurrentIndex(w.Edit3->code->findData(s.branch));
        w.Edit3->sub->setChecked(s.sub);
        const SqlClause where = s.opening ? loading::openingWhere(s.branch, trip.destination) : loading::stockWhere(w.filter());
        QStringList fields;
        for (const GridColumn &c : w.MainGrid->columns())
            fields << c.field;
        fields << QStringLiteral("包装");
        const QString sql = loading::stockSelect(fields) + where.text + loading::stockOrder();
        QList<qint64> window, read, raw;
        int rows = 0;
        // The window and the raw SELECT in turn, so both meet the same state
        // of the machine and the server.
        for (int i = 0; i < kRuns + 1; ++i) {
            QElapsedTimer q;
            q.start();
            if (s.opening)
                w.frame->runQuery(sql, where.params, false);
            else
                w.bbchaxClick();
            const qint64 listed = q.nsecsElapsed() / 1000;
            if (!WaitPainted(w.MainGrid->view()->viewport()))
                BenchSay(QStringLiteral("  the grid was not repainted"));
            const qint64 shown = q.nsecsElapsed() / 1000;
            const qint64 us = rawUs(db, sql, where.params, &rows);
            if (i > 0) {
                window << shown;
                read << listed;
                raw << us;
            }
        }
        const int listed = w.CDS_SQL->recordCount();
        {
            // The grid painted again without a change: what painting alone costs.
            QList<qint64> paint;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer p;
                p.start();
                w.MainGrid->grab();
                paint << p.elapsed();
            }
            BenchSay(QStringLiteral("  the grid painted alone: %1 ms").arg(best(paint)));
        }
        BenchSay(QStringLiteral("%1 | %2 | %3 (%4 before painting) | %5 | %6")
                .arg(s.name, -44)
                .arg(listed)
                .arg(best(window) / 1000.0, 0, 'f', 1)
                .arg(best(read) / 1000.0, 0, 'f', 1)
                .arg(best(raw) / 1000.0, 0, 'f', 1)
                .arg(double(best(window)) / std::max<qint64>(1, best(raw)), 0, 'f', 2));
        if (rows != listed)
            BenchSay(QStringLiteral("  rows differ: %1 raw").arg(rows));
    }

    // 加入 on the one-branch list, its re-reads and the painted grids included.
    w.Edit3->code->setCurrentIndex(w.Edit3->code->findData(QStringLiteral("ABA")));
    w.Edit3->sub->setChecked(false);
    w.bbchaxClick();
    QList<qint64> adds;
    for (int i = 0; i < 5; ++i) {
        w.CDS_SQL->moveTo(i * 7);
        QElapsedTimer q;
        q.start();
        w.frame->run(QStringLiteral("bbjiaru"));
        WaitPainted(w.MainGrid->view()->viewport());
        adds << q.elapsed();
    }
    BenchSay(QStringLiteral("加入 on the one-branch list (%1 rows), re-reads included: best %2 ms, worst %3 ms")
            .arg(w.CDS_SQL->recordCount())
            .arg(best(adds))
            .arg(*std::max_element(adds.begin(), adds.end())));
    w.bbquanyiClick();

    // 全加 and the commit of about 500 rows: one branch, one destination.
    w.mudd->setEditable(true);
    w.mudd->setCurrentText(QStringLiteral("城市1"));
    w.Edit3->code->setCurrentIndex(w.Edit3->code->findData(QStringLiteral("ACA")));
    w.Edit3->sub->setChecked(false);
    w.bbchaxClick();
    const int many = w.CDS_SQL->recordCount();
    QElapsedTimer q;
    q.start();
    w.frame->run(QStringLiteral("bbquanjia"));
    WaitPainted(w.MainGrid->view()->viewport());
    BenchSay(QStringLiteral("全加 of %1 rows, re-reads included: %2 ms").arg(many).arg(q.elapsed()));
    q.restart();
    const int committed = loading::commit(db, trip, QStringLiteral("admin"));
    BenchSay(QStringLiteral("commit of %1 rows (lines, states, events): %2 ms").arg(committed).arg(q.elapsed()));
    return 0;
}

static int run(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    return BenchMain(argc, argv, [n](TestEnv &, DbConnection &db) { return run(db, n); });
}

HENGTU_TEST_PROGRAM(run)
