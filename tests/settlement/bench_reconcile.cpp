// Branch reconciliation on a large database: 200,000 driver trips of one year
// over the 50 branches, each with its order and its 网点往来帐 row, the two
// ledgers in every state. Times "查询" for a month of one branch and of the
// head office with 含下级, and "列出所有未收款对帐单" for the head office, up to
// a painted grid with its footers, against the same two statements run raw
// (the aggregate and the first block); the month views' first rows must be
// painted within 100 ms. Built, never run by ctest; runs on the backend
// HENGTU_TEST_BACKEND names, like the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./tests_settlement bench_reconcile [orders]
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_settlement bench_reconcile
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

struct Scenario {
    QString name;
    TF_cw_fddz::View view;
    QString from, until, branch;
    bool sub;
    bool painted100;   // the month views: first rows painted within 100 ms
};

} // namespace

static int run(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        BenchSay(QStringLiteral("backend: %1, trips: %2").arg(env.isPostgres() ? "PostgreSQL" : "SQLite").arg(n));
        QElapsedTimer t;
        t.start();
        // The 50 branches (and a few waybills, which this bench does not read).
        BenchFillWaybills(db, 1000, QStringLiteral("2026-01-01"), 365);
        BenchFillOrders(db, n);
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
                pr.totals();
                for (const QString &sql : {pr.aggregateSql(), pr.firstBlockSql()}) {
                    QVariantList ps = w.lastQuery().params;
                    if (sql == pr.firstBlockSql())
                        ps = pr.firstBlockParams();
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

HENGTU_TEST_PROGRAM(run)
