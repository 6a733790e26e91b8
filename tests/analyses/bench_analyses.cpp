// The analyses on a large database: 1,000,000 waybills over three years and
// 50 branches, 200,000 orders of 2026 with their branch accounts, two trip
// expense lines per order and 100,000 vouchers. Each window runs for the head
// office "A" with 含下级 over 2026 (the aging at cut-off 2026-12-31 over every
// earlier waybill), timed from "查询" to the painted grid with its footers,
// best of five after a first run, beside its statements run raw after each. Built, never
// run by ctest; runs on the backend HENGTU_TEST_BACKEND names:
//   HENGTU_TEST_BACKEND=sqlite ./tests_analyses bench_analyses
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_analyses bench_analyses
// An optional first argument sets the number of waybills (orders and
// vouchers scale with it). BENCH_KEEP=1 keeps the database; BENCH_ONLY=journal
// fills the journal alone and runs the income/expense summary on it;
// BENCH_ONLY=vehicles runs the vehicle analysis alone.
#include "support/benchfill.h"
#include "support/testenv.h"
#include "support/painted.h"
#include "analyses/U_fx_fdhz.h"
#include "analyses/U_fx_srhz.h"
#include "analyses/U_fx_khfx.h"
#include "analyses/U_fx_ysfx.h"
#include "analyses/U_fx_yjfx.h"
#include "analyses/U_fx_yszl.h"
#include "analyses/carriersummary.h"
#include "analyses/grossprofit.h"
#include "analyses/U_fx_clfx.h"
#include "analyses/U_fx_xlfx.h"
#include "analyses/U_fx_jyfx.h"
#include "analyses/U_fx_szhz.h"
#include "settlement/U_cw_khsk.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QMessageBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace {

struct Timing {
    qint64 first = 0;
    qint64 best = 0;
    qint64 raw = 0;
    double paired = 0;   // the median of each run against the raw run beside it
    int rows = 0;
};

// The middle of a few ratios.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return (values.at((values.size() - 1) / 2) + values.at(values.size() / 2)) / 2;
}

// The command six times, each up to the painted window; the best of the
// last five. With `raw`, the window's statements raw after each of those
// five, so that both meet the same state of the machine: its speed moves
// by a third over seconds, and now and then one run comes out a fifth
// faster than all the others. The best raw run against the best window run
// then says more about that run than about the window: the ratio judged is
// the median of each window run against the raw run beside it.
Timing timeWindow(QWidget *w, const std::function<void()> &command, const std::function<int()> &rows,
                  bool paints = true, const std::function<void()> &raw = {})
{
    QList<qint64> runs, raws;
    QList<double> paired;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer t;
        t.start();
        command();
        // Up to the event loop's paint of what changed (a grab would paint
        // the whole window again); a command that opens a dialog paints it itself.
        if (paints)
            WaitPainted(w);
        runs << t.elapsed();
        if (raw && i > 0) {
            t.restart();
            raw();
            raws << t.elapsed();
            paired << double(runs.last()) / double(qMax<qint64>(1, raws.last()));
        }
    }
    Timing out;
    out.first = runs.takeFirst();
    out.best = *std::min_element(runs.begin(), runs.end());
    if (!raws.isEmpty()) {
        out.raw = *std::min_element(raws.begin(), raws.end());
        out.paired = median(paired);
    }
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

// Against the target, and within 1.5× raw where asked (a drill-down has its
// own target only).
void report(const QString &name, const Timing &t, qint64 targetMs = 2000, bool withRatio = true)
{
    const double bests = t.raw > 0 ? double(t.best) / double(t.raw) : 0;
    const double ratio = t.paired > 0 ? t.paired : bests;
    const bool ok = t.best < targetMs && (!withRatio || ratio <= 1.5);
    BenchSay(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7%8")
                 .arg(name, -40)
                 .arg(t.rows, 7)
                 .arg(t.first, 8)
                 .arg(t.best, 8)
                 .arg(t.raw, 8)
                 .arg(ratio, 5, 'f', 2)
                 .arg(ok ? QStringLiteral("ok") : QStringLiteral("MISSES"))
                 .arg(t.paired > 0 ? QStringLiteral(" (best against best %1)").arg(bests, 0, 'f', 2) : QString()));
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

// The plans of a block list's two statements (SQLite: PostgreSQL prepares
// every statement, so its plan is read from the server's log instead).
void plans(DbConnection &db, const BlockQuery &q)
{
    if (db.dialect().isPostgres())
        return;
    BlockReader r(db, q);
    r.totals();
    const QVariantList first = r.firstBlockParams();
    for (const auto &[sql, params] : {std::pair{r.aggregateSql(), q.params}, std::pair{r.firstBlockSql(), first}}) {
        QStringList steps;
        for (const auto &row : db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params).rows)
            steps << row.last().toString();
        BenchSay(QStringLiteral("    plan: ") + steps.join(QStringLiteral("; ")));
    }
}

// A block list raw: its aggregate and its first block.
qint64 rawBlocks(DbConnection &db, const BlockQuery &q)
{
    plans(db, q);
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

// A window over work rows: its "查询" beside its grouped statement raw.
template <class W>
void workWindow(DbConnection &db, W *w, const QString &name)
{
    w->resize(1400, 800);
    w->show();
    Timing t = timeWindow(w, [w] { w->bbchaxClick(); }, [w] { return w->CDS_SQL->recordCount(); }, true, [&] {
        const ServerStatement st = w->statement();
        db.query(st.sql, st.params);
    });
    report(name + QStringLiteral(" 查询"), t);
}

void dates2026(ListFrame *f)
{
    f->date1->setText(QStringLiteral("2026-01-01"));
    f->date2->setText(QStringLiteral("2026-12-31"));
}

// "明细帐" of one counterparty's year into the settlement window, beside the
// detail statement raw; the settlement window is closed between runs so each
// run hands over the same rows.
template <class Ledger>
void drillDown(DbConnection &db, BalanceWindow *w, const QString &party, QPointer<Ledger> &ledger, const QString &name)
{
    if (!w->CDS_SQL->locate(w->side.work.columns[0].name, party)) {
        BenchSay(QStringLiteral("%1: %2 not listed").arg(name, party));
        return;
    }
    QList<qint64> runs;
    int rows = 0;
    for (int i = 0; i < 4; ++i) {
        if (ledger)
            delete ledger.data();
        QElapsedTimer t;
        t.start();
        if (!w->bbDanjuClick()) {
            BenchSay(QStringLiteral("%1: nothing handed over").arg(name));
            return;
        }
        QCoreApplication::processEvents();
        if (ledger)
            ledger->grab();
        runs << t.elapsed();
        rows = ledger ? ledger->CDS_SQL->recordCount() : 0;
    }
    Timing t;
    t.first = runs.takeFirst();
    t.best = *std::min_element(runs.begin(), runs.end());
    t.rows = rows;
    const SqlClause c = w->detailClause();
    t.raw = timeRaw([&] { db.query(QStringLiteral("select * from %1 where %2").arg(w->side.table, c.text), c.params); });
    report(name, t, 200, false);
    if (ledger)
        delete ledger.data();
}

// The shipment summary by 线路 (one route: a row per branch) and by 发货人
// (about 5,000 groups of 14 sums, the heaviest statement of a year), and the
// delivery-branch summary, unsettled ones as the window opens and every state.
void shipmentAndBranchSummaries(DbConnection &db)
{
    {
        TF_fx_srhz w;
        dates2026(w.frame);
        scopeA(w.edit2);
        workWindow(db, &w, QStringLiteral("发货汇总 by 线路"));
        w.RB[2]->setChecked(true);
        workWindow(db, &w, QStringLiteral("发货汇总 by 发货人"));
    }
    {
        TF_fx_fdhz w;
        dates2026(w.frame);
        scopeA(w.edit2);
        workWindow(db, &w, QStringLiteral("分点汇总 未核销"));
        w.edit3->setCurrentIndex(0);
        workWindow(db, &w, QStringLiteral("分点汇总 every state"));
    }
}

// --- Route and vehicle analyses --------------------------------------------

// Every page of the route analysis over all branches in 2026, beside its
// grouped statement raw.
void routeAnalysis(DbConnection &db)
{
    using RouteAnalysis::Page;
    TF_fx_xlfx w;
    w.resize(1400, 800);
    w.show();
    for (DateEdit *d : {w.date1, w.date3, w.date5})
        d->setText(QStringLiteral("2026-01-01"));
    for (DateEdit *d : {w.date2, w.date4, w.date6})
        d->setText(QStringLiteral("2026-12-31"));
    const char *names[] = {"线路分析 单一网点多线路", "线路分析 多网点单一线路", "线路分析 各线路收入汇总"};
    for (int p = 0; p < 3; ++p) {
        const Page page = Page(p);
        w.SeSkinPageControl1->setCurrentIndex(p);
        Timing t = timeWindow(
            &w,
            [&w, page] {
                if (page == Page::Branches)
                    w.BitBtn1Click();
                else if (page == Page::Routes)
                    w.BitBtn4Click();
                else
                    w.BitBtn5Click();
            },
            [&w, page] { return w.pageData(page)->recordCount(); }, true, [&] {
                const ServerStatement st = w.statement(page);
                db.query(st.sql, st.params);
            });
        report(QString::fromUtf8(names[p]), t);
    }
}

// Both pages of the vehicle analysis over 2026, and the detail of one plate's
// year of expense lines.
void vehicleAnalysis(DbConnection &db)
{
    TF_fx_clfx w;
    w.resize(1400, 800);
    w.show();
    for (DateEdit *d : {w.date1, w.date3})
        d->setText(QStringLiteral("2026-01-01"));
    for (DateEdit *d : {w.date2, w.date4})
        d->setText(QStringLiteral("2026-12-31"));
    Timing m = timeWindow(&w, [&w] { w.BitBtn1Click(); }, [&w] { return int(w.CDS_SQL->totals().count); });
    const BlockQuery q = w.mileageQuery();
    m.raw = rawBlocks(db, q);
    report(QStringLiteral("车辆运营 车辆里程"), m);

    w.SeSkinPageControl1->setCurrentIndex(1);
    Timing e = timeWindow(&w, [&w] { w.BitBtn2Click(); }, [&w] { return w.ADO_A2->recordCount(); }, true, [&] {
        const ServerStatement st = w.expenseStatement();
        db.query(st.sql, st.params);
    });
    report(QStringLiteral("车辆运营 单车费用报销"), e);

    if (w.ADO_A2->recordCount() == 0)
        return;
    w.ADO_A2->moveTo(w.ADO_A2->recordCount() / 2);
    int lines = 0;
    Modal::setRunner([&lines](QDialog *d) {
        d->grab();
        if (auto *dlg = qobject_cast<TF_fx_clfx_dcck *>(d))
            lines = dlg->CDS_SQL->recordCount();
        return 0;
    });
    Timing d = timeWindow(&w, [&w] { w.MainGrid1DblClick(); }, [&lines] { return lines; }, false);
    Modal::setRunner({});
    const ServerStatement ds = w.detailStatement();
    d.raw = timeRaw([&] { db.query(ds.sql, ds.params); });
    report(QStringLiteral("车辆运营 查看单车费用报销, one plate"), d, 200, false);
}

// --- Salesman performance and customer churn --------------------------------

// A statement with its values written in, for EXPLAIN (the bench's own
// constants only): PostgreSQL then plans it as a first run does.
QString withValues(const ServerStatement &s)
{
    QString out;
    int next = 0;
    for (QChar c : s.sql) {
        if (c == u'?' && next < s.params.size()) {
            out += u'\'' + s.params.at(next++).toString().replace(u'\'', QStringLiteral("''")) + u'\'';
            continue;
        }
        out += c;
    }
    return out;
}

void explain(DbConnection &db, const ServerStatement &s)
{
    const bool pg = db.dialect().isPostgres();
    const RowSet plan = db.query((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + withValues(s));
    for (const auto &row : plan.rows)
        BenchSay(QStringLiteral("    plan: ") + row.last().toString());
}

// 业绩汇总分析: "查询" over 2026, and the find over every date as a figure.
void salesmanPerformance(DbConnection &db)
{
    TF_fx_yjfx w;
    w.resize(1400, 800);
    w.show();
    dates2026(w.frame);
    scopeA(w.edit3);
    Timing t = timeWindow(&w, [&w] { w.bbchaxClick(); }, [&w] { return w.CDS_SQL->recordCount(); }, true, [&] {
        const ServerStatement q = w.statement();
        db.query(q.sql, q.params);
    });
    report(QStringLiteral("业绩汇总分析 查询"), t);

    FindPanel *p = w.frame->findPanel;
    p->field->choose(QStringLiteral("发货人"));
    p->editz2->setText(QStringLiteral("发货人12"));
    scopeA(p->scope);
    Timing f = timeWindow(&w, [&w] { w.Buttonz5Click(); }, [&w] { return w.CDS_SQL->recordCount(); });
    const ServerStatement fs = w.findStatement();
    f.raw = timeRaw([&] { db.query(fs.sql, fs.params); });
    figure(QStringLiteral("业绩汇总分析 模糊查询, every date"), f);
}

// 客户流失分析, 2025 against 2026. Every shipper of the fill ships every
// month, so a tenth of them first get another name in 2025's waybills:
// about 500 lost and 500 new shippers. Changes the data: runs last.
void customerChurn(DbConnection &db)
{
    const bool pg = db.dialect().isPostgres();
    QElapsedTimer rename;
    rename.start();
    db.exec(QStringLiteral("UPDATE 发货单 SET 发货人 = '旧' || 发货人 WHERE 托运日期 BETWEEN '2025-01-01' AND '2025-12-31' "
                           "AND CAST(substr(发货人, 4) AS INTEGER) % 10 = 0"));
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE 发货单") : QStringLiteral("ANALYZE"));
    BenchSay(QStringLiteral("  a tenth of 2025's shippers renamed: %1 s").arg(rename.elapsed() / 1000.0, 0, 'f', 1));

    TF_fx_khfx w;
    w.resize(1400, 800);
    w.show();
    w.date1->setText(QStringLiteral("2025-01-01"));
    w.date2->setText(QStringLiteral("2025-12-31"));
    w.date3->setText(QStringLiteral("2026-01-01"));
    w.date4->setText(QStringLiteral("2026-12-31"));
    scopeA(w.edit1);
    Timing t = timeWindow(
        &w, [&w] { w.bbchaxClick(); }, [&w] { return int(w.CDS_SQL->totals().count + w.ADO_A2->totals().count); },
        true, [&] {
            const ServerStatement s = TF_fx_khfx::statement(w.filter());
            db.query(s.sql, s.params);
        });
    const ServerStatement s = TF_fx_khfx::statement(w.filter());
    report(QStringLiteral("客户流失分析 2025 / 2026"), t);
    BenchSay(QStringLiteral("    lost %1 rows of %2 shippers, new %3 rows of %4 shippers")
                 .arg(w.CDS_SQL->totals().count)
                 .arg(DM->ADOACC.scalar(QStringLiteral("select count(distinct 发货人) from ") + w.analysis->workTable(QStringLiteral("流失客户"))).toInt())
                 .arg(w.ADO_A2->totals().count)
                 .arg(DM->ADOACC.scalar(QStringLiteral("select count(distinct 发货人) from ") + w.analysis->workTable(QStringLiteral("增长客户"))).toInt()));
    explain(db, s);
}

// ---- The period matrices: the income/expense summary and the branch income
// analysis, each its summary over 2026, its yearly matrix of 2026 and its
// monthly matrix of 2026-11, timed from the question's Yes to the painted
// grid, beside the rows' and the amounts' statements raw.
template <class W>
void periodMatrices(DbConnection &db, W *w, BranchScope *scope, const QString &name)
{
    w->resize(1400, 800);
    w->show();
    dates2026(w->frame);
    scopeA(scope);
    Timing t = timeWindow(w, [w] { w->bbchaxClick(); }, [w] { return w->CDS_SQL->recordCount(); }, true, [&] {
        const ServerStatement st = w->statement();
        db.query(st.sql, st.params);
    });
    report(name + QStringLiteral(" 查询"), t);

    // A month's matrix takes a few ms, in which the machine's own noise
    // moves single runs by as much: the window and its statements raw in
    // turn, twenty times after a first run. Each is timed from Yes: the
    // question's own loop first paints what the command cleared before
    // asking, as a shown box lets the window do. As for every window, the
    // ratio judged is the median of each run against the raw run beside it.
    QElapsedTimer clock;
    Msg::setBoxRunner([&](QMessageBox *box) {
        WaitPainted(w, 200);
        box->button(QMessageBox::Yes)->click();
        clock.start();
    });
    const auto matrix = [&](MatrixView *view, const QString &label, const std::function<void()> &command) {
        QList<qint64> runs, raws;
        if (label.startsWith(QStringLiteral("月")))
            for (int i = 0; i < qEnvironmentVariableIntValue("BENCH_MLOOP"); ++i) {
                command();
                WaitPainted(w);
            }
        for (int i = 0; i < 21; ++i) {
            clock.invalidate();
            command();
            WaitPainted(w);
            if (!clock.isValid())
                qFatal("the matrix did not ask its question");
            runs << clock.nsecsElapsed() / 1000;
            const ServerStatement rows = w->matrixRows();
            const ServerStatement amounts = PeriodMatrix::amountsStatement(w->matrixAmounts(), view->kind, w->edita->text());
            clock.restart();
            db.query(rows.sql, rows.params);
            db.query(amounts.sql, amounts.params);
            raws << clock.nsecsElapsed() / 1000;
        }
        // Timed in µs: at a few ms, whole ms would move the ratio by a fifth.
        const qint64 first = runs.takeFirst();
        raws.removeFirst();
        const qint64 best = *std::min_element(runs.begin(), runs.end());
        const qint64 raw = *std::min_element(raws.begin(), raws.end());
        QList<double> paired;
        for (int i = 0; i < runs.size(); ++i)
            paired << double(runs.at(i)) / double(qMax<qint64>(1, raws.at(i)));
        const double ratio = median(paired);
        BenchSay(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 (best against best %8)")
                     .arg(name + u' ' + label, -40)
                     .arg(view->ds->recordCount(), 7)
                     .arg(first / 1000.0, 8, 'f', 1)
                     .arg(best / 1000.0, 8, 'f', 1)
                     .arg(raw / 1000.0, 8, 'f', 1)
                     .arg(ratio, 5, 'f', 2)
                     .arg(best < 2000000 && ratio <= 1.5 ? QStringLiteral("ok") : QStringLiteral("MISSES"))
                     .arg(double(best) / double(qMax<qint64>(1, raw)), 0, 'f', 2));
    };
    matrix(w->yearly, QStringLiteral("年报表 2026"), [w] { w->dxBarButton35Click(); });
    w->frame->date1->setText(QStringLiteral("2026-11-01"));
    matrix(w->monthly, QStringLiteral("月报表 2026-11"), [w] { w->dxBarButton36Click(); });
    Msg::setBoxRunner({});
}

} // namespace

static int run(int argc, char **argv)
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
        // BENCH_ONLY=journal: the journal alone and the window on it, for
        // looking into that window quickly.
        const bool journalOnly = qEnvironmentVariable("BENCH_ONLY") == QLatin1String("journal");
        BenchFillWaybills(db, journalOnly ? 1000 : n);
        stepDone("waybills");
        if (!journalOnly) {
            BenchFillSettlements(db);
            stepDone("settlements");
            BenchFillOrders(db, n / 5);
            stepDone("orders");
            BenchFillTripExpenses(db);
            stepDone("trip expenses");
        }
        BenchFillJournal(db, n / 10);
        stepDone("journal");
        BenchSay(QStringLiteral("waybills %1, orders %2, trip expense lines %3, vouchers %4; filled in %5 s")
                     .arg(db.scalar(QStringLiteral("select count(*) from 发货单")).toLongLong())
                     .arg(db.scalar(QStringLiteral("select count(*) from 委托单")).toLongLong())
                     .arg(db.scalar(QStringLiteral("select count(*) from 单车报销")).toLongLong())
                     .arg(db.scalar(QStringLiteral("select count(*) from 收支表")).toLongLong())
                     .arg(fill.elapsed() / 1000.0, 0, 'f', 1));
        RegisterSettlementCommands();
        RegisterAnalysisCommands();
        BenchSay(QStringLiteral("%1 | rows    | first ms | best ms  | raw ms   | ×raw  | target <2 s, ≤1.5× raw")
                     .arg(QStringLiteral("window"), -40));

        if (qEnvironmentVariable("BENCH_ONLY") == QLatin1String("vehicles")) {
            vehicleAnalysis(db);
            return 0;
        }
        if (journalOnly) {
            TF_fx_szhz w;
            periodMatrices(db, &w, w.edit3, QStringLiteral("收支汇总"));
            return 0;
        }
        // Aging at cut-off 2026-12-31, over every earlier document.
        {
            TF_fx_yszl w;
            w.date1->setText(QStringLiteral("2026-12-31"));
            scopeA(w.edit2);
            workWindow(db, &w, QStringLiteral("应收帐龄分析"));
        }
        {
            TF_fx_yfzl w;
            w.date1->setText(QStringLiteral("2026-12-31"));
            scopeA(w.edit2);
            workWindow(db, &w, QStringLiteral("应付帐龄分析"));
        }
        // Receivable and payable analyses, and "明细帐" of one party's year.
        {
            TF_fx_ysfx w;
            dates2026(w.frame);
            scopeA(w.edit1);
            workWindow(db, &w, QStringLiteral("应收款分析"));
            drillDown(db, &w, QStringLiteral("发货人123"), F_cw_khsk, QStringLiteral("应收款分析 明细帐, one shipper"));
        }
        {
            TF_fx_yffx w;
            dates2026(w.frame);
            scopeA(w.edit1);
            workWindow(db, &w, QStringLiteral("应付款分析"));
            // The driver-payment window's drill-down is not there yet.
        }
        // Driver and partner summaries.
        {
            TF_fx_sjhz w;
            dates2026(w.frame);
            scopeA(w.edit2);
            workWindow(db, &w, QStringLiteral("司机汇总"));
        }
        {
            TF_fx_thhz w;
            dates2026(w.frame);
            scopeA(w.edit2);
            workWindow(db, &w, QStringLiteral("同行汇总"));
        }

        // Gross-profit lists: the first block with the footers.
        {
            TF_fx_ydml bills;
            grossProfit(db, &bills, QStringLiteral("运单毛利"));
        }
        {
            TF_fx_dcml trips;
            grossProfit(db, &trips, QStringLiteral("单车毛利"));
        }

        // The period matrices.
        {
            TF_fx_szhz w;
            periodMatrices(db, &w, w.edit3, QStringLiteral("收支汇总"));
        }
        {
            TF_fx_jyfx w;
            periodMatrices(db, &w, w.edit2, QStringLiteral("网点收入汇总"));
        }
        shipmentAndBranchSummaries(db);
        // Route and vehicle analyses.
        routeAnalysis(db);
        vehicleAnalysis(db);
        // Salesmen, then the churn, which renames shippers: last.
        salesmanPerformance(db);
        customerChurn(db);

        BenchSay(QStringLiteral("peak memory: %1 MB").arg(BenchStatusMb("VmHWM"), 0, 'f', 0));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
