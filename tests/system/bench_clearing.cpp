// Data clearing on the register benchmark's database: empties "业务数据" of
// 1,000,000 waybills through the dialog's clearing (one transaction, counters,
// log row) and, on a fresh fill, through the same deletes run raw, one
// statement at a time. Built, never run by ctest; the backend as for the
// database tests:
//   HENGTU_TEST_BACKEND=sqlite ./tests_system bench_clearing [waybills] [rounds]
#include "support/testenv.h"
#include "support/benchfill.h"
#include "schema/schema.h"
#include "shell/DM.h"
#include "system/U_xt_init.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {
void refill(DbConnection &db, int n)
{
    db.exec(QStringLiteral("DROP TABLE IF EXISTS bench_branch"));
    db.exec(QStringLiteral("delete from 单位设置 where 单位编码<>'A'"));
    BenchFillWaybills(db, n);
    db.exec(QStringLiteral("update 单据资料 set 当前号码=5"));
}

qint64 raw(DbConnection &db)
{
    QElapsedTimer t;
    t.start();
    for (const schema::Table &table : schema::clearedTables(QStringLiteral("业务数据"))) {
        db.exec(QStringLiteral("DELETE FROM %1").arg(table.name));
        if (!table.counter.isEmpty())
            db.exec(QStringLiteral("UPDATE 单据资料 SET 当前号码=? WHERE 单据名称=?"), {0, table.counter});
    }
    return t.elapsed();
}

qint64 dialog()
{
    QElapsedTimer t;
    t.start();
    TF_xt_init::clearGroups({QStringLiteral("业务数据")});
    return t.elapsed();
}
} // namespace

static int run(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    const int rounds = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 2;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        BenchSay(QStringLiteral("waybills: %1").arg(n));
        QList<qint64> raws, dialogs;
        for (int r = 0; r < rounds; ++r) {
            // Alternating, so that neither always meets the warmer cache.
            for (bool viaDialog : {r % 2 == 1, r % 2 == 0}) {
                QElapsedTimer f;
                f.start();
                refill(db, n);
                const qint64 ms = viaDialog ? dialog() : raw(db);
                (viaDialog ? dialogs : raws) << ms;
                if (db.scalar(QStringLiteral("select count(*) from 发货单")).toInt() != 0) {
                    BenchSay(QStringLiteral("waybills left after clearing"));
                    return 1;
                }
                BenchSay(QStringLiteral("round %1 %2: %3 ms (fill %4 s)")
                        .arg(r + 1)
                        .arg(viaDialog ? QStringLiteral("dialog") : QStringLiteral("raw   "))
                        .arg(ms)
                        .arg(f.elapsed() / 1000.0 - ms / 1000.0, 0, 'f', 1));
            }
        }
        const qint64 bestRaw = *std::min_element(raws.begin(), raws.end());
        const qint64 bestDialog = *std::min_element(dialogs.begin(), dialogs.end());
        BenchSay(QStringLiteral("best raw %1 ms, best dialog %2 ms, ratio %3 (target 1.2)")
                .arg(bestRaw)
                .arg(bestDialog)
                .arg(double(bestDialog) / double(std::max<qint64>(bestRaw, 1)), 0, 'f', 2));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
