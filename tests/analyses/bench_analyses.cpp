// The analyses on a large database: 1,000,000 waybills over three years and
// 50 branches, 200,000 orders of 2026 with their branch accounts, two trip
// expense lines per order and 100,000 vouchers. Each window runs for the head
// office "A" with 含下级 over 2026 (the aging at cut-off 2026-12-31 over every
// earlier waybill), timed from "查询" to the painted grid with its footers,
// best of three after a first run, beside its statements run raw. Built, never
// run by ctest; runs on the backend HENGTU_TEST_BACKEND names:
//   HENGTU_TEST_BACKEND=sqlite ./bench_analyses
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./bench_analyses
// An optional first argument sets the number of waybills (orders and
// vouchers scale with it). BENCH_KEEP=1 keeps the PostgreSQL database.
#include "support/benchfill.h"
#include "support/testenv.h"
#include "analyses/carriersummary.h"
#include "analyses/grossprofit.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace {

struct Timing {
    qint64 first = 0;
    qint64 best = 0;
    qint64 raw = 0;
    int rows = 0;
};

// The command four times, each up to the painted window; the best of the last three.
Timing timeWindow(QWidget *w, const std::function<void()> &command, const std::function<int()> &rows)
{
    QList<qint64> runs;
    for (int i = 0; i < 4; ++i) {
        QElapsedTimer t;
        t.start();
        command();
        QCoreApplication::processEvents();
        w->grab();
        runs << t.elapsed();
    }
    Timing out;
    out.first = runs.takeFirst();
    out.best = *std::min_element(runs.begin(), runs.end());
    out.rows = rows();
    return out;
}

// The best of three raw runs.
qint64 timeRaw(const std::function<void()> &run)
{
    qint64 best = -1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        const qint64 e = t.elapsed();
        best = best < 0 ? e : std::min(best, e);
    }
    return best;
}

void report(const QString &name, const Timing &t, qint64 targetMs = 2000)
{
    const double ratio = t.raw > 0 ? double(t.best) / double(t.raw) : 0;
    const bool ok = t.best < targetMs && (t.raw == 0 || t.best <= t.raw * 3 / 2 || t.best - t.raw < 50);
    BenchSay(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
                 .arg(name, -40)
                 .arg(t.rows, 7)
                 .arg(t.first, 8)
                 .arg(t.best, 8)
                 .arg(t.raw, 8)
                 .arg(ratio, 5, 'f', 2)
                 .arg(ok ? QStringLiteral("ok") : QStringLiteral("MISSES")));
}

void figure(const QString &name, const Timing &t)
{
    BenchSay(QStringLiteral("%1 | %2 | %3 | %4 | %5 | figure only")
                 .arg(name, -40)
                 .arg(t.rows, 7)
                 .arg(t.first, 8)
                 .arg(t.best, 8)
                 .arg(t.raw, 8));
}

void scopeA(BranchScope *s)
{
    s->choose(QStringLiteral("A"));
    s->sub->setChecked(true);
}

// A block list raw: its aggregate and its first block.
qint64 rawBlocks(DbConnection &db, const BlockQuery &q)
{
    return timeRaw([&] {
        BlockReader r(db, q);
        r.totals();
        r.next();
    });
}

void grossProfit(DbConnection &db, TF_fx_grossprofit *w, const QString &name)
{
    w->resize(1400, 800);
    w->show();
    w->frame->date1->setText(QStringLiteral("2026-01-01"));
    w->frame->date2->setText(QStringLiteral("2026-12-31"));
    scopeA(w->edit4);
    Timing t = timeWindow(w, [w] { w->bbchaxClick(); }, [w] { return int(w->CDS_SQL->totals().count); });
    BlockQuery q = w->CDS_SQL->blockQuery();
    w->CDS_SQL->close();
    t.raw = rawBlocks(db, q);
    report(name + QStringLiteral(" 查询"), t);

    // The find over every date, newest first.
    FindPanel *p = w->frame->findPanel;
    const bool waybills = w->kind() == TF_fx_grossprofit::Waybills;
    p->field->choose(waybills ? QStringLiteral("发货单位") : QStringLiteral("承运人名称"));
    p->editz2->setText(waybills ? QStringLiteral("发货公司12") : QStringLiteral("司机12"));
    scopeA(p->scope);
    Timing f = timeWindow(w, [w] { w->Buttonz5Click(); }, [w] { return int(w->CDS_SQL->totals().count); });
    q = w->CDS_SQL->blockQuery();
    w->CDS_SQL->close();
    f.raw = rawBlocks(db, q);
    figure(name + QStringLiteral(" 模糊查询, every date"), f);
}

} // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    return BenchMain(argc, argv, [&](TestEnv &, DbConnection &db) {
        QElapsedTimer fill;
        fill.start();
        QElapsedTimer step;
        auto stepDone = [&step](const char *what) {
            BenchSay(QStringLiteral("  %1: %2 s").arg(QString::fromUtf8(what)).arg(step.restart() / 1000.0, 0, 'f', 1));
        };
        step.start();
        BenchFillWaybills(db, n);
        stepDone("waybills");
        BenchFillSettlements(db);
        stepDone("settlements");
        BenchFillOrders(db, n / 5);
        stepDone("orders");
        BenchFillTripExpenses(db);
        stepDone("trip expenses");
        BenchFillJournal(db, n / 10);
        stepDone("journal");
        BenchSay(QStringLiteral("waybills %1, orders %2, trip expense lines %3, vouchers %4; filled in %5 s")
                     .arg(db.scalar(QStringLiteral("select count(*) from 发货单")).toLongLong())
                     .arg(db.scalar(QStringLiteral("select count(*) from 委托单")).toLongLong())
                     .arg(db.scalar(QStringLiteral("select count(*) from 单车报销")).toLongLong())
                     .arg(db.scalar(QStringLiteral("select count(*) from 收支表")).toLongLong())
                     .arg(fill.elapsed() / 1000.0, 0, 'f', 1));
        RegisterAnalysisCommands();
        BenchSay(QStringLiteral("%1 | rows    | first ms | best ms  | raw ms   | ×raw  | target <2 s, ≤1.5× raw")
                     .arg(QStringLiteral("window"), -40));

        // Gross-profit lists: the first block with the footers.
        {
            TF_fx_ydml bills;
            grossProfit(db, &bills, QStringLiteral("运单毛利"));
        }
        {
            TF_fx_dcml trips;
            grossProfit(db, &trips, QStringLiteral("单车毛利"));
        }

        BenchSay(QStringLiteral("peak memory: %1 MB").arg(BenchStatusMb("VmHWM"), 0, 'f', 0));
        return 0;
    });
}
