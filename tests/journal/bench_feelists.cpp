// The fee lists on a large database: 1,000,000 waybills over one year and
// its 50 branches, fees spread over the payment modes. Times each command up
// to a painted grid with its footers, against the same two statements run raw
// (the aggregate and the first block), checks the footers against raw sums and
// reports the client's memory. Built, never run by ctest; runs on the backend
// HENGTU_TEST_BACKEND names, like the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./tests_journal bench_feelists [waybills]
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_journal bench_feelists
#include "support/benchfill.h"
#include "support/painted.h"
#include "support/testenv.h"
#include "journal/feelist.h"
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
#include <QTreeView>
#include <algorithm>

namespace {

struct Scenario {
    QString name;
    int window;                 // 0 statement, 1 business report
    TF_cw_feelist::View view;
    QString from, until, branch;
    bool sub;
};

qint64 best(const QList<qint64> &runs) { return *std::min_element(runs.begin(), runs.end()); }

} // namespace

static int run(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        BenchSay(QStringLiteral("waybills: %1").arg(n));
        QElapsedTimer t;
        t.start();
        BenchFillWaybills(db, n, QStringLiteral("2026-01-01"), 365);
        // Fees spread over the modes: each waybill in one mode, some with a rebate or insurance.
        db.exec(QStringLiteral("UPDATE 发货单 SET 现付 = CASE WHEN ID % 4 = 0 THEN 运单总金额 ELSE 0 END, "
                               "月结 = CASE WHEN ID % 4 = 1 THEN 运单总金额 ELSE 0 END, "
                               "回结 = CASE WHEN ID % 4 = 2 THEN 运单总金额 ELSE 0 END, "
                               "提付 = CASE WHEN ID % 4 = 3 THEN 运单总金额 ELSE 0 END, "
                               "佣金 = CASE WHEN ID % 5 = 0 THEN 10 ELSE 0 END, "
                               "保险费 = CASE WHEN ID % 7 = 0 THEN 3 ELSE 0 END"));
        db.exec(env.isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
        BenchSay(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));

        TF_cw_dzd statement;
        TF_fx_yybb business;
        for (QWidget *w : {static_cast<QWidget *>(&statement), static_cast<QWidget *>(&business)}) {
            w->resize(1400, 800);
            w->show();
        }
        QCoreApplication::processEvents();
        BenchSay(QStringLiteral("memory with the windows open: %1 MB").arg(BenchStatusMb("VmRSS"), 0, 'f', 0));

        using V = TF_cw_feelist::View;
        const QList<Scenario> scenarios{
            {"对帐单 查询, one branch, month", 0, V::Query, "2026-11-01", "2026-11-30", "ABA", false},
            {"对帐单 现结, one branch, month", 0, V::Cash, "2026-11-01", "2026-11-30", "ABA", false},
            {"对帐单 查询, one branch, year", 0, V::Query, "2026-01-01", "2026-12-31", "ABA", false},
            {"对帐单 现结, one branch, year", 0, V::Cash, "2026-01-01", "2026-12-31", "ABA", false},
            {"对帐单 查询, region AB 含下级, year", 0, V::Query, "2026-01-01", "2026-12-31", "AB", true},
            {"对帐单 现结, region AB 含下级, year", 0, V::Cash, "2026-01-01", "2026-12-31", "AB", true},
            {"对帐单 查询, head office 含下级, year", 0, V::Query, "2026-01-01", "2026-12-31", "A", true},
            {"对帐单 现结, head office 含下级, year", 0, V::Cash, "2026-01-01", "2026-12-31", "A", true},
            {"营业报表 本年, one branch", 1, V::Year, "2026-03-01", "2026-03-31", "ABA", false},
            {"营业报表 本年, head office 含下级", 1, V::Year, "2026-03-01", "2026-03-31", "A", true},
        };
        BenchSay(QStringLiteral("%1 | rows | window ms (best of 3) | raw ms | ratio | footers | RSS MB").arg("scenario", -40));
        double monthRss = 0;
        bool allGood = true;
        for (const Scenario &s : scenarios) {
            TF_cw_feelist *w = s.window == 0 ? static_cast<TF_cw_feelist *>(&statement) : &business;
            w->frame->date1->setText(s.from);
            w->frame->date2->setText(s.until);
            w->scope->choose(s.branch);
            w->scope->sub->setChecked(s.sub);
            // Each window run followed by the same two statements raw, as the
            // window ran them (its aggregate with the footers' sums, its first
            // block), so that neither always meets the warmer cache.
            QList<qint64> runs, raws;
            BlockTotals totals;
            for (int i = 0; i < 3; ++i) {
                Msg::scriptAnswers({true});
                QElapsedTimer q;
                q.start();
                w->view(s.view);
                if (!WaitPainted(w->MainGrid->view()->viewport())) {
                    BenchSay(QStringLiteral("%1: the grid was not repainted, the time is the wait").arg(s.name));
                    allGood = false;
                }
                runs << q.elapsed();
                const int read = w->CDS_SQL->recordCount();
                q.restart();
                BlockReader r(db, w->CDS_SQL->blockQuery());
                totals = r.totals();
                r.next();
                raws << q.elapsed();
                if (read > w->CDS_SQL->blockQuery().blockSize) {
                    BenchSay(QStringLiteral("%1: the window read %2 rows, more than its first block").arg(s.name).arg(read));
                    allGood = false;
                }
            }
            // Footers against raw sums of the listed conditions.
            const RowSet raw = db.query(QStringLiteral("select count(*), sum(运单总金额), sum(现付) from 发货单") +
                                            w->lastQuery().where,
                                        w->lastQuery().params);
            const QString fCount = w->MainGrid->footerText(QStringLiteral("运单号"));
            const QString fTotal = w->MainGrid->footerText(QStringLiteral("运单总金额"));
            const QString fCash = w->MainGrid->footerText(QStringLiteral("现付"));
            const bool footersOk = fCount == formatSummary(raw.rows[0][0].toDouble(), QStringLiteral("票数: 0"))
                && fTotal == formatSummary(raw.rows[0][1].toDouble(), s.window == 0 ? QStringLiteral("0") : QString())
                && fCash == formatSummary(raw.rows[0][2].toDouble(), QStringLiteral("0"));
            const double ratio = double(best(runs)) / qMax<qint64>(1, best(raws));
            allGood = allGood && footersOk;
            const double rss = BenchStatusMb("VmRSS");
            if (s.name.contains(QStringLiteral("one branch, month")) && monthRss == 0)
                monthRss = rss;
            BenchSay(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
                         .arg(s.name, -40)
                         .arg(totals.count, 7)
                         .arg(best(runs), 6)
                         .arg(best(raws), 6)
                         .arg(ratio, 4, 'f', 2)
                         .arg(footersOk ? QStringLiteral("equal") : QStringLiteral("DIFFER ") + fCount + u' ' + fTotal)
                         .arg(rss, 6, 'f', 0));
        }
        const double yearRss = BenchStatusMb("VmRSS");
        BenchSay(QStringLiteral("memory: one branch's month %1 MB, after the head office's year %2 MB (difference %3 MB)")
                     .arg(monthRss, 0, 'f', 0)
                     .arg(yearRss, 0, 'f', 0)
                     .arg(yearRss - monthRss, 0, 'f', 0));
        return allGood ? 0 : 1;
    });
}

HENGTU_TEST_PROGRAM(run)
