// The cash-on-delivery window on a large database: 1,000,000 waybills over
// one year and its 50 branches, a fifth of them with a COD and a rebate in
// every state of their ledgers. Times each query up to a painted grid with
// its footers, against the same two statements run raw (the aggregate and the
// first block), checks the footers against raw sums, and times the receive
// dialog's "确定" up to the window's row read again. Built, never run by
// ctest; runs on the backend HENGTU_TEST_BACKEND names, like the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./tests_settlement bench_settlement [waybills]
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_settlement bench_settlement
#include "support/benchfill.h"
#include "support/painted.h"
#include "support/testenv.h"
#include "settlement/U_cw_dshk.h"
#include "settlement/U_cw_skcz.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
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

// One query of the COD window. An empty from keeps the dates the previous scenario set. An empty
// flagWord is every flag. Only month scenarios are held to the 100 ms paint.
struct Scenario {
    QString name;
    TF_cw_dshk::Query query;
    QString from, until, branch;
    bool sub;
    QString flagWord;
    bool month;   // painted within 100 ms
};

// The fastest of the kept runs. Each list reaching it holds the five passes after the discarded
// first.
qint64 best(const QList<qint64> &runs) { return *std::min_element(runs.begin(), runs.end()); }

} // namespace

static int run(int argc, char **argv)
{
    // The waybill count comes from the first argument; a non-numeric argument parses to 0.
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    return BenchMain(argc, argv, [&](TestEnv &, DbConnection &db) {
        bool allGood = true;
        BenchSay(QStringLiteral("waybills: %1").arg(n));
        QElapsedTimer t;
        t.start();
        BenchFillWaybills(db, n, QStringLiteral("2026-01-01"), 365);
        BenchFillSettlements(db);
        BenchSay(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));

        auto *w = new TF_cw_dshk;
        w->resize(1400, 800);
        w->show();
        QCoreApplication::processEvents();

        using Q = TF_cw_dshk::Query;
        // The last three scenarios leave the dates empty, so the window keeps November 2026 from
        // the scenarios before them. That makes their order matter.
        const QList<Scenario> scenarios{
            {"查询 未核销, one branch, month", Q::Quick, "2026-11-01", "2026-11-30", "ABD", false, "未核销", true},
            {"查询 every flag, one branch, month", Q::Quick, "2026-11-01", "2026-11-30", "ABD", false, "", true},
            {"查询 未核销, head office 含下级, month", Q::Quick, "2026-11-01", "2026-11-30", "A", true, "未核销", true},
            {"查询 every flag, head office 含下级, month", Q::Quick, "2026-11-01", "2026-11-30", "A", true, "", true},
            {"按目的网点查询, one branch, month", Q::ByDestination, "2026-11-01", "2026-11-30", "ABB", false, "", true},
            {"列出以始发网点未收, head office 含下级", Q::NotReceived, "", "", "A", true, "", false},
            {"列出以始发网点未放, one branch", Q::NotPaidOut, "", "", "ABD", false, "", false},
            {"列出以始发点已收未放, region AB 含下级", Q::ReceivedNotPaidOut, "", "", "AB", true, "", false},
        };
        // A width of -42 left-aligns the heading in 42 columns, matching the scenario names.
        BenchSay(QStringLiteral("%1 | rows | window ms (best of 5) | of it the query | raw ms | ratio | footers")
                     .arg("scenario", -42));
        for (const Scenario &s : scenarios) {
            if (!s.from.isEmpty()) {
                w->frame->date1->setText(s.from);
                w->frame->date2->setText(s.until);
            }
            w->Edit4->choose(s.branch);
            w->Edit4->sub->setChecked(s.sub);
            // An empty text selects every flag.
            w->edit3->setCurrentText(s.flagWord);
            // The window and its two statements raw in turn, so both meet the
            // same state of the machine; the best of five after a first run.
            QList<qint64> runs, queried, raws, aggregates;
            BlockTotals totals;
            // Six passes, of which the first is dropped, so the figures come from a warmed state.
            for (int i = 0; i < 6; ++i) {
                QElapsedTimer q;
                q.start();
                w->query(s.query);
                // The query's time is taken before painting, and fetched records how many rows the
                // query alone read.
                const qint64 query = q.elapsed();
                const int fetched = w->CDS_SQL->recordCount();
                WaitPainted(w->MainGrid);
                const qint64 shown = q.elapsed();
                if (qEnvironmentVariableIsSet("BENCH_PLANS") && i == 0)
                    BenchSay(QStringLiteral("    rows read: %1 by the query, %2 when painted").arg(fetched).arg(w->CDS_SQL->recordCount()));
                // The restart makes the raw timings exclude the window's painting.
                q.restart();
                BlockReader r(db, w->lastQuery());
                totals = r.totals();
                // The aggregate's time is captured between totals() and next(), so the first
                // block's share can be split out below.
                const qint64 aggregate = q.elapsed();
                r.next();
                const qint64 raw = q.elapsed();
                if (i > 0) {
                    runs << shown;
                    queried << query;
                    raws << raw;
                    aggregates << aggregate;
                }
            }
            // PostgreSQL prepares every statement, and EXPLAIN cannot be prepared.
            if (qEnvironmentVariableIsSet("BENCH_PLANS") && !db.dialect().isPostgres()) {
                BlockReader r(db, w->lastQuery());
                r.totals();
                for (const QString &sql : {r.aggregateSql(), r.firstBlockSql()}) {
                    QVariantList params = w->lastQuery().params;
                    // The first block gets its own parameters; the aggregate reuses the window's
                    // query parameters.
                    if (sql == r.firstBlockSql())
                        params = r.firstBlockParams();
                    for (const auto &row : db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params).rows)
                        BenchSay(QStringLiteral("    ") + row.last().toString());
                }
            }
            // The first block's time is derived: a raw 40 ms with a 25 ms aggregate prints 15 ms.
            BenchSay(QStringLiteral("    raw: aggregate %1 ms, first block %2 ms")
                         .arg(best(aggregates))
                         .arg(best(raws) - best(aggregates)));
            // The raw sums use the window's own WHERE text and parameters, so they cover exactly
            // the rows it listed.
            const RowSet raw = db.query(QStringLiteral("select count(*), sum(代收货款), sum(已收货款) from 发货单") +
                                            w->lastQuery().where,
                                        w->lastQuery().params);
            const bool footersOk =
                w->MainGrid->footerText(QStringLiteral("运单号")) == formatSummary(raw.rows[0][0].toDouble(), QStringLiteral("票数: 0"))
                && w->MainGrid->footerText(QStringLiteral("代收货款")) == formatSummary(raw.rows[0][1].toDouble(), QStringLiteral("0"))
                && w->MainGrid->footerText(QStringLiteral("已收货款")) == formatSummary(raw.rows[0][2].toDouble(), QStringLiteral("0"));
            const double ratio = double(best(runs)) / qMax<qint64>(1, best(raws));
            // A run counts as fast when it is within 1.5x of raw or at most 5 ms slower. For
            // example, raw 4 ms and window 9 ms gives a ratio of 2.25 but a 5 ms gap, so it
            // passes.
            const bool fast = ratio <= 1.5 || best(runs) - best(raws) <= 5;
            const bool painted = !s.month || best(runs) < 100;
            // Only the footer check affects the exit code. The speed and paint targets are printed
            // but not enforced.
            allGood = allGood && footersOk;
            BenchSay(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7%8%9")
                         .arg(s.name, -42)
                         .arg(totals.count, 7)
                         .arg(best(runs), 6)
                         .arg(best(queried), 6)
                         .arg(best(raws), 6)
                         .arg(ratio, 4, 'f', 2)
                         .arg(footersOk ? QStringLiteral("equal") : QStringLiteral("DIFFER"))
                         .arg(fast ? QString() : QStringLiteral(" | over 1.5x"))
                         .arg(painted ? QString() : QStringLiteral(" | over 100 ms")));
        }

        // "确定" of the receive dialog up to the window's row read again: a month
        // of the head office listed, each receipt on an unreceived waybill of it.
        w->frame->date1->setText(QStringLiteral("2026-11-01"));
        w->frame->date2->setText(QStringLiteral("2026-11-30"));
        w->Edit4->choose(QStringLiteral("A"));
        w->Edit4->sub->setChecked(true);
        w->edit3->setCurrentText(QStringLiteral("未核销"));
        // The head office's unsettled November rows are listed once. The receipts then run against
        // that list.
        w->query(Q::Quick);
        WaitPainted(w->MainGrid);
        QList<qint64> confirms;
        int wrong = 0;
        // Up to ten receipts, or fewer when the list has fewer rows.
        for (int i = 0; i < 10 && i < w->CDS_SQL->recordCount(); ++i) {
            // Spreads the receipts across the list. With 100 rows they land on rows 0, 3, … 27;
            // with 5 rows on 0, 3, 1, 4, 2.
            w->CDS_SQL->moveTo(i * 3 % w->CDS_SQL->recordCount());
            qint64 took = -1;
            // The runner replaces the dialog's modal loop. Any dialog other than the receive
            // dialog is rejected unshown.
            Modal::setRunner([&](QDialog *d) {
                auto *k = qobject_cast<TF_cw_skcz *>(d);
                if (!k)
                    return int(QDialog::Rejected);
                // Enters half of the amount still due, so a successful receipt leaves the waybill
                // partly settled.
                k->edit4->setValue(k->edit3->value() / 2);
                QElapsedTimer c;
                c.start();
                // Only button1Click is timed. If it returns false, the receipt counts as wrong.
                const bool ok = k->button1Click();
                took = c.elapsed();
                if (!ok)
                    ++wrong;
                return int(QDialog::Accepted);
            });
            w->receiveClick();
            // Clears the runner so later dialogs run normally.
            Modal::setRunner({});
            // The flag is read from the window's current row after the receipt; it must show
            // partial or full settlement.
            const QString shown = w->CDS_SQL->trimmed(QStringLiteral("货款收款核销"));
            if (shown != QStringLiteral("部分核销") && shown != QStringLiteral("已核销"))
                ++wrong;
            // took stays -1 when no receive dialog opened, and such a receipt is left out of the
            // times.
            if (took >= 0)
                confirms << took;
        }
        if (!confirms.isEmpty()) {
            // Sorted so that first, middle and last give best, median and worst. With 10 receipts,
            // the median is the one at index 5.
            std::sort(confirms.begin(), confirms.end());
            BenchSay(QStringLiteral("确定 to the re-read row: best %1 ms, median %2 ms, worst %3 ms over %4 receipts%5")
                         .arg(confirms.first())
                         .arg(confirms.at(confirms.size() / 2))
                         .arg(confirms.last())
                         .arg(confirms.size())
                         .arg(wrong ? QStringLiteral(" | %1 NOT SHOWN").arg(wrong) : QString()));
        }
        delete w;
        // Exits 0 only when every footer matched and no receipt went wrong.
        return allGood && wrong == 0 ? 0 : 1;
    });
}

HENGTU_TEST_PROGRAM(run)
