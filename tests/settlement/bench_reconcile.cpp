// Branch reconciliation on a large database: 200,000 driver trips of one year
// over the 50 branches, each with its order and its 网点往来帐 row, the two
// ledgers in every state. Times "查询" for a month of one branch and of the
// head office with 含下级, and "列出所有未收款对帐单" for the head office, up to
// a painted grid with its footers, against the same two statements run raw
// (the aggregate and the first block); the month views' first rows must be
// painted within 100 ms. Built, never run by ctest; runs on the backend
// HENGTU_TEST_BACKEND names, like the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./bench_reconcile [orders]
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./bench_reconcile
#include "support/benchfill.h"
#include "support/painted.h"
#include "support/testenv.h"
#include "settlement/U_cw_fddz.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>

namespace {

qint64 best(const QList<qint64> &runs) { return *std::min_element(runs.begin(), runs.end()); }

// n trips dated in order over 2026, each an order and its branch account.
void fillTrips(DbConnection &db, int n)
{
    const bool pg = db.dialect().isPostgres();
    const QString number = pg ? QStringLiteral("'WT' || lpad(g::text, 8, '0')") : QStringLiteral("printf('WT%08d', g)");
    const QString day = QStringLiteral("((g - 1) * 365 / %1)").arg(n);
    const QString date = pg ? QStringLiteral("to_char(date '2026-01-01' + %1::int, 'YYYY-MM-DD')").arg(day)
                            : QStringLiteral("date('2026-01-01', '+' || %1 || ' days')").arg(day);
    const QString series = pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    const QString with = pg ? QString()
                            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                                  .arg(n);
    const QString join = QStringLiteral(" FROM %1 JOIN bench_branch a ON a.i = g % 50 "
                                        "JOIN bench_branch b ON b.i = (g * 7 + 3) % 50")
                             .arg(series);
    db.exec(with + QStringLiteral("INSERT INTO 委托单 (委托单号, 委托日期, 文本日期, 单据类型, 单据状态, 发车类型, 网点编号, "
                                  "网点名称, 单位编码, 单位名称, 目的网点, 目的网点编码, 运费总额, 应付款, 已付运费, 应付余额, "
                                  "核销标志, 发车标志, 到车标志) SELECT ")
            + number + u',' + date + u',' + date
            + QStringLiteral(", '委托单', '到终点', '司机发车', a.code, a.name, a.code, a.name, b.name, b.code, "
                             "(g % 900) + 100, (g % 900) + 100, 0, (g % 900) + 100, '未核销', '1', '1'")
            + join);
    // Receipts: a quarter open, a quarter in part, half settled; payments
    // by thirds, so the two flags vary independently.
    const QString due = QStringLiteral("((g % 500) + 10 + (g % 50))");
    const QString owed = QStringLiteral("((g % 40) + 5 + (g % 7))");
    const QString got = QStringLiteral("CASE WHEN g % 4 = 0 THEN 0 WHEN g % 4 = 1 THEN %1 / 2 ELSE %1 END").arg(due);
    const QString gave = QStringLiteral("CASE WHEN g / 4 % 3 = 0 THEN 0 WHEN g / 4 % 3 = 1 THEN %1 / 2 ELSE %1 END").arg(owed);
    const QString gotFlag = QStringLiteral("CASE WHEN g % 4 = 0 THEN '未核销' WHEN g % 4 = 1 THEN '部分核销' ELSE '已核销' END");
    const QString gaveFlag =
        QStringLiteral("CASE WHEN g / 4 % 3 = 0 THEN '未核销' WHEN g / 4 % 3 = 1 THEN '部分核销' ELSE '已核销' END");
    db.exec(with + QStringLiteral("INSERT INTO 网点往来帐 (委托单号, 委托日期, 始发代码, 始发网点, 提送代码, 提送网点, 总票数, "
                                  "应收货款, 应收提付款, 应付派送费, 网点代付运费, 应收款, 已收款, 应收余额, 应付款, 已付款, "
                                  "应付余额, 收款核销, 付款核销, 收款日期, 收款人, 付款日期, 付款人) SELECT ")
            + number + u',' + date
            + QStringLiteral(", a.code, a.name, b.code, b.name, (g % 30) + 1, (g % 500) + 10, g % 50, (g % 40) + 5, g % 7, ")
            + due + u',' + got + u',' + due + u'-' + got + u',' + owed + u',' + gave + u',' + owed + u'-' + gave + u','
            + gotFlag + u',' + gaveFlag + u',' + date + QStringLiteral(", '出纳' || (g % 9), ") + date
            + QStringLiteral(", '会计' || (g % 7)") + join);
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

struct Scenario {
    QString name;
    TF_cw_fddz::View view;
    QString from, until, branch;
    bool sub;
    bool painted100;   // the month views: first rows painted within 100 ms
};

} // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        BenchSay(QStringLiteral("backend: %1, trips: %2").arg(env.isPostgres() ? "PostgreSQL" : "SQLite").arg(n));
        QElapsedTimer t;
        t.start();
        // The 50 branches (and a few waybills, which this bench does not read).
        BenchFillWaybills(db, 1000, QStringLiteral("2026-01-01"), 365);
        fillTrips(db, n);
        BenchSay(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));

        TF_cw_fddz w;
        w.resize(1400, 800);
        w.show();
        QCoreApplication::processEvents();
        BenchSay(QStringLiteral("memory with the window open: %1 MB").arg(BenchStatusMb("VmRSS"), 0, 'f', 0));

        using V = TF_cw_fddz::View;
        const QList<Scenario> scenarios{
            {"查询, one branch, month", V::Query, "2026-11-01", "2026-11-30", "ABA", false, true},
            {"查询, head office 含下级, month", V::Query, "2026-11-01", "2026-11-30", "A", true, true},
            {"列出所有未收款对帐单, head office 含下级", V::Unreceived, "2026-11-01", "2026-11-30", "A", true, false},
            {"列出所有未付款对帐单, head office 含下级", V::Unpaid, "2026-11-01", "2026-11-30", "A", true, false},
        };
        BenchSay(QStringLiteral("%1 | rows | window ms (best of 3) | of it the query | raw ms | ratio | footers").arg("scenario", -44));
        bool allGood = true;
        for (const Scenario &s : scenarios) {
            w.frame->date1->setText(s.from);
            w.frame->date2->setText(s.until);
            w.Edit4->choose(s.branch);
            w.Edit4->sub->setChecked(s.sub);
            QList<qint64> runs, queried;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer q;
                q.start();
                w.view(s.view);
                queried << q.elapsed();
                WaitPainted(w.MainGrid);
                runs << q.elapsed();
            }
            if (qEnvironmentVariableIsSet("BENCH_PLAN") && !env.isPostgres()) { // QPSQL prepares, and EXPLAIN cannot be
                BlockReader pr(db, w.lastQuery());
                for (const QString &sql : {pr.aggregateSql(), pr.firstBlockSql()}) {
                    QVariantList ps = w.lastQuery().params;
                    if (sql == pr.firstBlockSql())
                        ps << 0;
                    const RowSet plan = db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, ps);
                    for (const auto &r : plan.rows)
                        BenchSay(QStringLiteral("  plan: ") + r.last().toString());
                }
            }
            QList<qint64> raws;
            BlockTotals totals;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer q;
                q.start();
                BlockReader r(db, w.lastQuery());
                totals = r.totals();
                r.next();
                raws << q.elapsed();
            }
            const RowSet raw = db.query(QStringLiteral("select count(*), sum(应收款), sum(应付余额) from 网点往来帐")
                                            + w.lastQuery().where,
                                        w.lastQuery().params);
            const bool footersOk =
                w.MainGrid->footerText(QStringLiteral("委托单号")) == formatSummary(raw.rows[0][0].toDouble(), QStringLiteral("票数: 0"))
                && w.MainGrid->footerText(QStringLiteral("应收款")) == formatSummary(raw.rows[0][1].toDouble(), QStringLiteral("0"))
                && w.MainGrid->footerText(QStringLiteral("应付余额")) == formatSummary(raw.rows[0][2].toDouble(), QStringLiteral("0"));
            const double ratio = double(best(runs)) / qMax<qint64>(1, best(raws));
            const bool fast = !s.painted100 || best(runs) < 100;
            allGood = allGood && footersOk && ratio <= 1.5 && fast;
            BenchSay(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7%8")
                         .arg(s.name, -44)
                         .arg(totals.count, 7)
                         .arg(best(runs), 6)
                         .arg(best(queried), 6)
                         .arg(best(raws), 6)
                         .arg(ratio, 4, 'f', 2)
                         .arg(footersOk ? QStringLiteral("equal") : QStringLiteral("DIFFER"))
                         .arg(fast ? QString() : QStringLiteral(" (over 100 ms)")));
        }
        BenchSay(QStringLiteral("memory at the end: %1 MB").arg(BenchStatusMb("VmRSS"), 0, 'f', 0));
        return allGood ? 0 : 1;
    });
}
