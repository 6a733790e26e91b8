// The waybill register on a large database: fills 1,000,000 waybills over
// three years and 50 branches, then times the query command up to a painted
// grid, and reports the client's memory. Built, never run by ctest; runs on
// the backend HENGTU_TEST_BACKEND names, like the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./tests_waybill bench_zdlist
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_waybill bench_zdlist
// An optional first argument sets the number of waybills. BENCH_KEEP=1 keeps
// the PostgreSQL database for EXPLAIN; BENCH_STATEMENT_FIRST=1 also times each
// statement before the window runs it.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "waybill/U_yw_zdlist.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include "support/benchfill.h"

namespace {

struct Scenario {
    QString name;
    QString from, until;
    QString branch;
    bool sub;
};

} // namespace

static int run(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        BenchSay(QStringLiteral("waybills: %1").arg(n));
        QElapsedTimer t;
        t.start();
        BenchFillWaybills(db, n);
        BenchSay(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));

        RegisterWaybillCommands();
        Commands::runTarget(QStringLiteral("TF_yw_zdlist"), QString());
        TF_yw_zdlist *w = F_yw_zdlist;
        w->resize(1400, 800);
        w->show();
        QCoreApplication::processEvents();
        BenchSay(QStringLiteral("memory with the window open: %1 MB").arg(BenchStatusMb("VmRSS"), 0, 'f', 0));

        const QList<Scenario> scenarios{
            {"one day, one branch", "2026-11-16", "2026-11-16", "ABA", false},
            {"one day, every branch (A with sub-branches)", "2026-11-16", "2026-11-16", "A", true},
            {"one month, one branch", "2026-11-01", "2026-11-30", "ABA", false},
            {"one month, region AB with its 6 branches", "2026-11-01", "2026-11-30", "AB", true},
            {"one month, every branch (A with sub-branches)", "2026-11-01", "2026-11-30", "A", true},
        };
        BenchSay(QStringLiteral("%1 | rows | first ms | best of 3 ms | fetch ms | RSS MB")
                .arg(QStringLiteral("query 查询"), -48));
        for (const Scenario &s : scenarios) {
            w->date1->setText(s.from);
            w->date2->setText(s.until);
            w->Edit5->code->setCurrentIndex(w->Edit5->code->findData(s.branch));
            w->Edit5->sub->setChecked(s.sub);
            QList<qint64> runs;
            if (qEnvironmentVariableIsSet("BENCH_STATEMENT_FIRST")) {
                const TF_yw_zdlist::Statement st = w->statementFor(TF_yw_zdlist::Query::Quick);
                QElapsedTimer q;
                q.start();
                const RowSet rs = w->fetch(st);
                BenchSay(QStringLiteral("  statement before the window: %1 ms").arg(q.elapsed()));
            }
            for (int i = 0; i < 4; ++i) {
                // From the command to the grid painted with its rows.
                QElapsedTimer q;
                q.start();
                w->frame->run(QStringLiteral("bbchax"));
                QCoreApplication::processEvents();
                w->grab();
                runs << q.elapsed();
            }
            // The statement alone, for comparison, with the list's rows let go first.
            const int listed = w->CDS_SQL->recordCount();
            w->CDS_SQL->close();
            const TF_yw_zdlist::Statement st = w->statementFor(TF_yw_zdlist::Query::Quick);
            QElapsedTimer q;
            q.start();
            const RowSet rs = w->fetch(st);
            const qint64 statement = q.elapsed();
            const qint64 first = runs.takeFirst();
            BenchSay(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                    .arg(s.name, -48)
                    .arg(listed, 6)
                    .arg(first, 8)
                    .arg(*std::min_element(runs.begin(), runs.end()), 12)
                    .arg(statement, 12)
                    .arg(BenchStatusMb("VmRSS"), 6, 'f', 0));
            if (rs.rows.size() != listed)
                BenchSay(QStringLiteral("  (statement and window disagree)"));
        }
        BenchSay(QStringLiteral("peak memory: %1 MB").arg(BenchStatusMb("VmHWM"), 0, 'f', 0));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
