// A query-tool scheme on the large register: fills 1,000,000 waybills (as
// bench_zdlist does), stores a one-month scheme with "包含" on 发货人, and
// times "查    询" in the waybill list for a branch with its sub-branches up to
// the painted grid, beside the same statement run raw through the data layer.
// Built, never run by ctest:
//   HENGTU_TEST_BACKEND=sqlite ./tests_waybill bench_wncx
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_waybill bench_wncx
#include "support/testenv.h"
#include "support/painted.h"
#include "support/benchfill.h"
#include "shell/DM.h"
#include "shell/U_unit1.h"
#include "shell/commands.h"
#include "waybill/U_yw_zdlist.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>


static int run(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        BenchSay(QStringLiteral("waybills: %1").arg(n));
        QElapsedTimer t;
        t.start();
        BenchFillWaybills(db, n);
        BenchSay(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));

        const QString table = QStringLiteral("发货单"), scheme = QStringLiteral("十一月发货人12");
        const QStringList conditions[] = {{"托运日期", "大于等于 >=", "2026-11-01"},
                                          {"托运日期", "小于等于 <=", "2026-11-30"},
                                          {"发货人", "包含", "发货人12"}};
        bool first = true;
        for (const QStringList &c : conditions) {
            QueryTool::Condition k{0, c[0], c[1], c[2], QueryTool::kAnd};
            QueryTool::addCondition(db, table, scheme, first, k);
            first = false;
        }

        RegisterShellCommands();
        RegisterWaybillCommands();
        Commands::runTarget(QStringLiteral("TF_yw_zdlist"), QString());
        TF_yw_zdlist *w = F_yw_zdlist;
        w->resize(1400, 800);
        w->show();
        w->Edit5->code->setCurrentIndex(w->Edit5->code->findData(QStringLiteral("AB")));
        w->Edit5->sub->setChecked(true);
        QCoreApplication::processEvents();

        QList<qint64> runs;
        for (int i = 0; i < 4; ++i) {
            TF_wncx tool(w);
            tool.Edita = table;
            tool.editb = QStringLiteral("F_yw_zdlist");
            tool.BClick();
            tool.chooseScheme(scheme);
            w->CDS_SQL->close();
            // From "查    询" to the grid painted with its rows.
            QElapsedTimer q;
            q.start();
            tool.Button5Click();
            if (!WaitPainted(w->MainGrid->view()->viewport()))
                BenchSay(QStringLiteral("  the grid was not repainted"));
            runs << q.elapsed();
        }
        const int listed = w->CDS_SQL->recordCount();
        w->CDS_SQL->close();

        // The same statement raw through the data layer.
        SqlClause where;
        QString bad;
        QueryTool::buildCondition(db, table, QueryTool::conditions(db, table, scheme), &where, &bad);
        const SqlClause scope = w->Edit5->clause(QStringLiteral("Filiale1"));
        const QString sql = QStringLiteral("select * from 发货单 where %1 and %2").arg(where.text, scope.text);
        QList<qint64> raw;
        int rawRows = 0;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer q;
            q.start();
            rawRows = db.query(sql, where.params + scope.params).rows.size();
            raw << q.elapsed();
        }
        BenchSay(QStringLiteral("scheme: %1 (one month, 包含 on 发货人), branch AB with sub-branches").arg(scheme));
        BenchSay(QStringLiteral("rows listed: %1 (raw: %2)").arg(listed).arg(rawRows));
        BenchSay(QStringLiteral("查询 to painted grid: first %1 ms, best of 3 %2 ms")
                .arg(runs.first())
                .arg(*std::min_element(runs.begin() + 1, runs.end())));
        BenchSay(QStringLiteral("raw statement through the data layer: best of 3 %1 ms")
                .arg(*std::min_element(raw.begin(), raw.end())));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
