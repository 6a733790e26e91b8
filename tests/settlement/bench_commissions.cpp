// Commissions and the trip batch on a large database: the register's 200,000
// waybills and 200,000 orders over a year. Times the trip list's "查询" for a
// month up to a painted grid, the pay-on-delivery and COD batches of a
// 2,000-line trip, and "计算" then "确定" over 10,000 ticked waybills against
// the same UPDATEs prepared once and run raw in one transaction. Built, never
// run by ctest; runs on the backend HENGTU_TEST_BACKEND names:
//   HENGTU_TEST_BACKEND=sqlite ./tests_settlement bench_commissions
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_settlement bench_commissions
#include "support/benchfill.h"
#include "support/painted.h"
#include "support/testenv.h"
#include "settlement/U_cw_jstc.h"
#include "settlement/U_cw_pltf.h"
#include "settlement/U_cw_ywtc.h"
#include "settlement/ledger.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>

namespace {

// Picks the fastest of the timed runs, so one slow pass does not decide a target. Every list
// handed to it here has been filled by three passes before it is read.
qint64 best(const QList<qint64> &runs) { return *std::min_element(runs.begin(), runs.end()); }

// One row of the trip-list table: the branch code to choose, whether 含下级 is ticked, and the text
// put into the flag combo. An empty flagWord is the "every flag" case.
struct ListScenario {
    QString name;
    QString branch;
    bool sub;
    QString flagWord;
};

} // namespace

// The order count comes from the first argument; the waybill count stays at 200,000. The three
// sections share one database, and each later section builds on rows the earlier ones changed.
static int run(int argc, char **argv)
{
    // QString::toInt gives 0 for an argument that is not a number, so a mistyped argument fills no
    // orders.
    const int orders = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200000;
    return BenchMain(argc, argv, [&](TestEnv &, DbConnection &db) {
        bool allGood = true;
        QElapsedTimer t;
        t.start();
        // The timer t covers both fills, the money UPDATE and the statistics step, so the "filled"
        // figure includes all of them.
        BenchFillWaybills(db, 200000, QStringLiteral("2026-01-01"), 365);
        BenchFillOrders(db, orders);
        // Money on delivery on six trips in seven, a COD on four in five.
        db.exec(QStringLiteral("UPDATE 委托单 SET 总提付款=(ID % 7) * 100, 总货款=(ID % 5) * 50"));
        // Statistics are refreshed after the bulk fill and the UPDATE so that the planner sees the
        // new table sizes. On PostgreSQL only the orders table is vacuumed and analysed; SQLite
        // analyses the whole file.
        db.exec(db.dialect().isPostgres() ? QStringLiteral("VACUUM ANALYZE 委托单") : QStringLiteral("ANALYZE"));
        // t.elapsed() is in milliseconds; dividing by 1000.0 prints seconds with one decimal.
        BenchSay(QStringLiteral("filled %1 orders in %2 s").arg(orders).arg(t.elapsed() / 1000.0, 0, 'f', 1));

        // 1. The trip list's 查询 for a month, up to the painted grid.
        {
            // The window is shown at a fixed size before any query, so the grid has real rows to
            // paint; it is deleted when the section ends.
            auto *w = new TF_cw_pltf;
            w->resize(1400, 800);
            w->show();
            // Lets the pending show and layout events run before the date fields are filled.
            QCoreApplication::processEvents();
            w->frame->date1->setText(QStringLiteral("2026-11-01"));
            w->frame->date2->setText(QStringLiteral("2026-11-30"));
            // Two branch scopes times two flag filters: "ABD" alone against "A" with its
            // sub-branches, each with 未核销 and with every flag.
            const QList<ListScenario> scenarios{{"one branch, 未核销", "ABD", false, "未核销"},
                                                {"one branch, every flag", "ABD", false, ""},
                                                {"head office 含下级, 未核销", "A", true, "未核销"},
                                                {"head office 含下级, every flag", "A", true, ""}};
            // A negative field width left-aligns the title in 36 columns, matching the scenario
            // names below.
            BenchSay(QStringLiteral("%1 | rows | painted ms (best of 3) | raw ms").arg("trip list, a month", -36));
            for (const ListScenario &s : scenarios) {
                // The filters carry over from one scenario to the next, so all three are set each
                // time.
                w->Edit4->choose(s.branch);
                w->Edit4->sub->setChecked(s.sub);
                w->edit3->setCurrentText(s.flagWord);
                QList<qint64> runs, raws;
                // Each painted run is timed from the query call until WaitPainted returns, so it
                // includes drawing the grid.
                for (int i = 0; i < 3; ++i) {
                    QElapsedTimer q;
                    q.start();
                    w->query(TripBatchWindow::Query::Quick);
                    WaitPainted(w->MainGrid);
                    runs << q.elapsed();
                }
                // The raw runs rebuild the window's last statement and run the same aggregate and
                // first block without the grid.
                for (int i = 0; i < 3; ++i) {
                    QElapsedTimer q;
                    q.start();
                    // The window's statements: its query with the footers' sums.
                    BlockQuery bq = w->lastQuery();
                    // Adds each footer column marked Sum that the query does not already sum, so
                    // the raw aggregate computes what the footers show; the contains check keeps a
                    // field from being summed twice.
                    for (const GridColumn &c : w->MainGrid->columns())
                        if (c.summary == GridColumn::Sum && !bq.sums.contains(c.field))
                            bq.sums << c.field;
                    // totals() runs the aggregate and next() the first block: the same two
                    // statements the window runs.
                    BlockReader r(db, bq);
                    r.totals();
                    r.next();
                    raws << q.elapsed();
                }
                // Only the painted time is held to a target, under 100 ms. The raw time is printed
                // for comparison and is never checked.
                const bool painted = best(runs) < 100;
                allGood = allGood && painted;
                // The row count is read from the window's dataset after its last painted run.
                BenchSay(QStringLiteral("%1 | %2 | %3 | %4%5")
                             .arg(s.name, -36)
                             .arg(w->CDS_SQL->totals().count, 6)
                             .arg(best(runs), 6)
                             .arg(best(raws), 6)
                             .arg(painted ? QString() : QStringLiteral(" | over 100 ms")));
            }
            delete w;
        }

        // 2. The batch of a 2,000-line trip, each kind.
        {
            // The first 2,000 waybills are made unsettled on both ledgers. For example, 运单总金额 300
            // gives 提付 150 and 应收余额 300; each gets a COD of 100 with the full 100 still to
            // collect.
            db.exec(QStringLiteral("UPDATE 发货单 SET 提付=运单总金额/2, 应收余额=运单总金额, 已收运费=0, 核销标志='未核销', "
                                   "代收货款=100, 货款收款余额=100, 已收货款=0, 货款收款核销='未核销' WHERE ID<=2000"));
            // The trip order starts with both its flags at 未核销, so each batch has work to do.
            db.exec(QStringLiteral("INSERT INTO 委托单 (委托单号, 委托日期, 单位编码, 总提付款, 总货款, 提付收款标志, 代收收款标志) "
                                   "VALUES ('BT000001', '2026-11-02', 'A', 1, 1, '未核销', '未核销')"));
            // Copies those 2,000 waybills into 配载清单 under BT000001, which makes it a 2,000-line
            // trip.
            db.exec(QStringLiteral("INSERT INTO 配载清单 (委托单号, 运单号, 提付, 代收货款) "
                                   "SELECT 'BT000001', 运单号, 提付, 代收货款 FROM 发货单 WHERE ID<=2000"));
            // Each money kind is settled once against the same trip: pay-on-delivery first, then
            // COD.
            for (ledger::TripMoney m : {ledger::TripMoney::OnDelivery, ledger::TripMoney::Cod}) {
                QElapsedTimer q;
                q.start();
                const ledger::TripResult r = ledger::settleTrip(db, m, QStringLiteral("BT000001"), ServerClock::today(),
                                                                QStringLiteral("bench"),
                                                                {QStringLiteral("BT000001"), QStringLiteral("bench"),
                                                                 QStringLiteral("核销"), QStringLiteral("bench")});
                const qint64 took = q.elapsed();
                // A batch passes only if it finishes under 2,000 ms, reports done, and settles
                // exactly the 2,000 lines inserted above.
                const bool fast = took < 2000 && r.done() && r.settled == 2000;
                allGood = allGood && fast;
                BenchSay(QStringLiteral("%1 batch of a 2,000-line trip | %2 settled | %3 ms%4")
                             .arg(m == ledger::TripMoney::OnDelivery ? QStringLiteral("pay-on-delivery")
                                                                     : QStringLiteral("COD"))
                             .arg(r.settled)
                             .arg(took)
                             .arg(fast ? QString() : QStringLiteral(" | over 2 s or not all settled")));
            }
        }

        // 3. 计算 then 确定 over 10,000 ticked waybills.
        {
            // IDs 2001 to 12000 give 10,000 waybills, which are assigned to one salesman with no
            // commission yet. Their 实际收入 is set to the freight total, which is the base the scheme
            // below reads.
            db.exec(QStringLiteral("UPDATE 发货单 SET 业务员='孙七', 提成金额=0, 已付提成=0, 提成余额=0, 提成核销标志='未核销', "
                                   "实际收入=运单总金额 WHERE ID>2000 AND ID<=12000"));
            // The commission scheme: 12.5 percent of actual income, not disabled.
            db.exec(QStringLiteral("INSERT INTO 业务提成资料 (编码, 方案名称, 提成名称, 类型, 提成比列, 停用) "
                                   "VALUES ('B1', '收入', '按实际收入', '按百分比计算', 12.5, '0')"));
            auto *w = new TF_cw_ywtc;
            w->frame->date1->setText(QStringLiteral("2026-01-01"));
            w->frame->date2->setText(QStringLiteral("2026-12-31"));
            w->Edit4->choose(QStringLiteral("A"));
            w->Edit4->sub->setChecked(true);
            w->edit2->setText(QStringLiteral("孙七"));
            // A page size of 10,000 puts every matching waybill on one page, so selectAll ticks
            // them all.
            w->pager()->setPageSize(10000);
            QElapsedTimer q;
            q.start();
            w->query();
            w->pager()->selectAll();
            BenchSay(QStringLiteral("10,000 waybills paged into the local copy and ticked in %1 ms").arg(q.elapsed()));
            // The same UPDATEs prepared once, raw, in one transaction.
            const ledger::Columns &c = ledger::columns(ledger::Ledger::SalesCommission);
            // Casts each bound amount to the dialect's money type, so the raw UPDATE stores the
            // same type as the column.
            const QString m = QStringLiteral("CAST(? AS %1)").arg(db.dialect().moneyType());
            // The waybill numbers and incomes are read once, before any timing.
            const RowSet amounts = db.query(QStringLiteral("SELECT 运单号, 实际收入 FROM 发货单 WHERE ID>2000 AND ID<=12000"));
            // Once before ours, so that both find the rows' pages read already.
            auto rawUpdates = [&] {
                // One transaction wraps all 10,000 UPDATEs and is committed after the loop.
                Transaction tx(db);
                // The WHERE matches only rows whose commission flag is unsettled and whose paid
                // commission is within half a cent of zero.
                PreparedStatement update(db, QStringLiteral("UPDATE 发货单 SET 提成金额=%1, 提成余额=%1, 已付提成=0 "
                                                            "WHERE 运单号=? AND %2=? AND ABS(%3)<0.005")
                                                 .arg(m, ledger::flagSql(c.flag), ledger::moneySql(c.paid)));
                for (const auto &r : amounts.rows) {
                    // 12.5 percent of actual income: an income of 800 gives a commission of 100.
                    const double a = 12.5 * r.value(1).toDouble() / 100;
                    // The parameters are bound in the order of the placeholders: the cast amount
                    // twice, then the waybill number, then the unsettled flag.
                    update.exec({a, a, r.value(0), ledger::unsettled()});
                }
                tx.commit();
            };
            // It leaves the flag and 已付提成 as they were, so the same rows still meet the WHERE for
            // the timed run.
            rawUpdates();
            // The ticked keys are taken before the calculator runs; only their number is printed.
            QStringList numbers = w->pager()->tickedKeys();
            qint64 ours = 0;
            {
                // The calculator is scoped to this block, so it is destroyed before the second raw
                // run is timed.
                TF_cw_jstc calc(w, CommissionCalculator::Mode::Calculate);
                calc.edita->setEditText(QStringLiteral("收入"));
                q.restart();
                // q is restarted here, so computed covers 计算 alone and ours covers 计算 plus 确定.
                calc.bbjisClick();
                const qint64 computed = q.elapsed();
                calc.bbYesClick();
                ours = q.elapsed();
                BenchSay(QStringLiteral("计算 then 确定 over %1 ticked | %2 ms (计算 %3 ms) | %4 refused")
                             .arg(numbers.size())
                             .arg(ours)
                             .arg(computed)
                             .arg(calc.lastRefused().size()));
            }
            // The second raw run is the one timed, after the window's pass.
            q.restart();
            rawUpdates();
            const qint64 raw = q.elapsed();
            // qMax keeps the divisor at least 1 ms. For example, ours 900 ms against raw 400 ms
            // gives 2.25, which misses the 2x target.
            const double ratio = double(ours) / qMax<qint64>(1, raw);
            allGood = allGood && ratio <= 2.0;
            BenchSay(QStringLiteral("raw UPDATEs | %1 ms | ratio %2%3")
                         .arg(raw)
                         .arg(ratio, 0, 'f', 2)
                         .arg(ratio <= 2.0 ? QString() : QStringLiteral(" | over 2x")));
            delete w;
        }
        // The verdict is only printed; the lambda returns 0 whatever allGood holds.
        BenchSay(allGood ? QStringLiteral("all targets met") : QStringLiteral("SOME TARGETS MISSED"));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
