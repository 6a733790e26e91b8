// Shipment tracking on the waybill register's benchmark database with five
// cargo events per waybill: times each query command up to a painted grid,
// the number search against its statement run raw, and a click's timeline.
// Built, never run by ctest; runs on the backend HENGTU_TEST_BACKEND names:
//   HENGTU_TEST_BACKEND=sqlite ./tests_operations bench_tracking
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_operations bench_tracking
// An optional first argument sets the number of waybills (1,000,000).
#include "support/testenv.h"
#include "support/painted.h"
#include "support/benchfill.h"
#include "operations/U_yw_fhgz.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTreeView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <functional>

using Query = TF_yw_fhgz::Query;

namespace {

// Five events per waybill, as saving, loading, departure, arrival and sign-off write them.
void fillEvents(DbConnection &db)
{
    db.exec(QStringLiteral("CREATE TABLE bench_step (k INTEGER PRIMARY KEY, state TEXT, flow TEXT)"));
    const char *steps[][2] = {{"在始发仓", "开单"}, {"正在配载", "配载"}, {"在途中", "发车"}, {"在目的仓", "到达"},
                              {"已经提货", "签收"}};
    for (int k = 0; k < 5; ++k)
        db.exec(QStringLiteral("insert into bench_step (k, state, flow) values (?, ?, ?)"),
                {k, QString::fromUtf8(steps[k][0]), QString::fromUtf8(steps[k][1])});
    db.exec(QStringLiteral("INSERT INTO 货物流程 (运单号, 货物编号, 状态, 日期, 时间, 流程, 操作员) "
                           "SELECT w.运单号, w.货物编号, s.state, w.托运日期, w.托运日期 || ' 10:00:00', "
                           "s.flow || ' ' || w.目的站, w.制单人 FROM 发货单 w CROSS JOIN bench_step s ORDER BY w.ID, s.k"));
    db.exec(db.dialect().isPostgres() ? QStringLiteral("VACUUM ANALYZE 货物流程") : QStringLiteral("ANALYZE"));
}

// Command to the grid the event loop paints; the best of three after a first run.
QPair<qint64, qint64> timed(TF_yw_fhgz *w, const std::function<void()> &run)
{
    QList<qint64> runs;
    for (int i = 0; i < 4; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        WaitPainted(w->MainGrid->view()->viewport());
        runs << t.elapsed();
    }
    const qint64 first = runs.takeFirst();
    return {first, *std::min_element(runs.begin(), runs.end())};
}

} // namespace

static int run(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        BenchSay(QStringLiteral("waybills: %1, events: %2")
                .arg(n)
                .arg(5 * n));
        QElapsedTimer fillTime;
        fillTime.start();
        BenchFillWaybills(db, n);
        fillEvents(db);
        BenchSay(QStringLiteral("filled in %1 s").arg(fillTime.elapsed() / 1000.0, 0, 'f', 1));

        RegisterOperationsCommands();
        Commands::runTarget(QStringLiteral("TF_yw_fhgz"), QString());
        TF_yw_fhgz *w = F_yw_fhgz;
        w->resize(1400, 800);
        w->show();
        QCoreApplication::processEvents();
        auto scope = [w](const QString &code, bool sub) {
            w->edit4->code->setCurrentIndex(w->edit4->code->findData(code));
            w->edit4->sub->setChecked(sub);
        };
        BenchSay(QStringLiteral("%1 | rows | first ms | best of 3 ms").arg(QStringLiteral("command"), -52));
        auto report = [w](const QString &name, QPair<qint64, qint64> t) {
            BenchSay(QStringLiteral("%1 | %2 | %3 | %4").arg(name, -52).arg(w->CDS_SQL->recordCount(), 6).arg(t.first, 8).arg(t.second, 12));
        };

        w->date1->setText(QStringLiteral("2026-11-01"));
        w->date2->setText(QStringLiteral("2026-11-30"));
        scope(QStringLiteral("ABA"), false);
        report(QStringLiteral("查询, one month, one branch"), timed(w, [w] { w->runQuery(Query::Quick); }));
        scope(QStringLiteral("AB"), true);
        report(QStringLiteral("查询, one month, region AB with its 6 branches"), timed(w, [w] { w->runQuery(Query::Quick); }));
        // ABE's waybills are those of the fill left unsigned.
        scope(QStringLiteral("ABE"), false);
        report(QStringLiteral("列出未签收单据, one branch"), timed(w, [w] { w->runQuery(Query::Unsigned); }));

        // The number search scans every number; the window against its statement alone.
        w->editc->setText(QStringLiteral("0012345"));
        const auto window = timed(w, [w] { w->runQuery(Query::ByNumber); });
        report(QStringLiteral("按单号查货运单, fragment 0012345"), window);
        const TF_yw_fhgz::Statement st = w->statementFor(Query::ByNumber);
        QList<qint64> raw;
        for (int i = 0; i < 4; ++i) {
            QElapsedTimer t;
            t.start();
            const RowSet rs = db.query(st.sql, st.params);
            raw << t.elapsed();
        }
        raw.takeFirst();
        const qint64 rawBest = *std::min_element(raw.begin(), raw.end());
        BenchSay(QStringLiteral("  the same statement raw, best of 3: %1 ms (window/raw %2)")
                .arg(rawBest)
                .arg(rawBest > 0 ? double(window.second) / rawBest : 0.0, 0, 'f', 2));

        // A click's timeline.
        w->date1->setText(QStringLiteral("2026-11-01"));
        w->date2->setText(QStringLiteral("2026-11-30"));
        scope(QStringLiteral("ABA"), false);
        w->runQuery(Query::Quick);
        QList<qint64> clicks;
        for (int i = 0; i < 20 && i < w->CDS_SQL->recordCount(); ++i) {
            QElapsedTimer t;
            t.start();
            w->MainGrid->view()->setCurrentIndex(w->MainGrid->view()->model()->index(i, 5));
            WaitPainted(w->MainGrid2->view()->viewport());
            clicks << t.elapsed();
        }
        std::sort(clicks.begin(), clicks.end());
        if (!clicks.isEmpty())
            BenchSay(QStringLiteral("timeline per click (%1 clicks): median %2 ms, worst %3 ms, events %4")
                    .arg(clicks.size())
                    .arg(clicks.at(clicks.size() / 2))
                    .arg(clicks.last())
                    .arg(w->CDS_SQL1->recordCount()));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
