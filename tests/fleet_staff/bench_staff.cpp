// The fuel ledger and the employee windows on large tables: 500,000 ledger
// rows over 200 cards and 2,000 plates, and 20,000 employees over 50 branches.
// Times a card refuel's save and the plate's previous-reading lookup, the
// month query against the same statement run raw, the employee list over every
// branch against its raw statement, and each statistics query. Built, never
// run by ctest:
//   HENGTU_TEST_BACKEND=sqlite ./tests_fleet_staff bench_staff
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_fleet_staff bench_staff
#include "support/benchfill.h"
#include "support/testenv.h"
#include "fleet_staff/U_cl_jygl.h"
#include "fleet_staff/U_xz_ygda.h"
#include "fleet_staff/U_xz_yghz.h"
#include "fleet_staff/fuel.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Runs the callable times times. It returns the first and the best in milliseconds, and stores the
// best through best when given.
QString timed(const std::function<void()> &run, int times = 4, qint64 *best = nullptr)
{
    QList<qint64> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms << t.elapsed();
    }
    const qint64 b = *std::min_element(ms.begin(), ms.end());
    if (best)
        *best = b;
    return QStringLiteral("first %1 ms, best %2 ms").arg(ms.first()).arg(b);
}

// 车辆加油 is filled with 500000 rows over a year, with 冲值 rows having no plate. 员工档案 is filled with
// 20000 employees over 50 branches. Statistics are refreshed afterwards.
void fill(DbConnection &db)
{
    const bool pg = db.dialect().isPostgres();
    auto series = [pg](int n) {
        return pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    };
    auto with = [pg](int n) {
        return pg ? QString()
                  : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(n);
    };
    // 500,000 rows over a year: one recharge in ten, cards K1..K200, plates P1..P2000.
    db.exec(with(500000) + QStringLiteral(
                "INSERT INTO 车辆加油 (加油卡号, 使用类型, 日期, 车牌号, 付款方式, 油量, 单价, 金额, 冲值金额, 余额, 上次里程, "
                "当前里程, 运行里程, 油耗, 备注, 操作员, 操作时间) "
                "SELECT 'K' || (g % 200 + 1), CASE WHEN g % 10 = 0 THEN '冲值' ELSE '加油' END, "
                "'2026-' || CASE WHEN g % 12 < 9 THEN '0' ELSE '' END || (g % 12 + 1) || '-' || "
                "CASE WHEN g % 28 < 9 THEN '0' ELSE '' END || (g % 28 + 1), "
                "CASE WHEN g % 10 = 0 THEN '' ELSE '陕' || (g % 2000 + 1) END, "
                "CASE WHEN g % 10 = 0 THEN '' ELSE '加油卡' END, 20, 7.5, 150, 0, 100000, g, g + 300, 300, 6.67, '', "
                "'bench', '2026-01-01' FROM %1")
                .arg(series(500000)));
    // 20,000 employees over 50 branches.
    db.exec(with(50) + QStringLiteral("INSERT INTO 单位设置 (单位编码, 单位名称) SELECT 'A' || (10 + g), '网点' || g FROM %1 ")
                .arg(series(50)));
    // The month and day are zero-padded when below 10. Month = g % 12 + 1 and day = g % 28 + 1, so
    // g = 30 gives 2026-07-03. The branch is 'A' || (10 + g % 50), i.e. A10..A59. Every twentieth
    // employee is 离职, leaving 19000 正常.
    db.exec(with(20000) + QStringLiteral(
                "INSERT INTO 员工档案 (员工号, 姓名, 员工类型, 部门名称, 职位名称, 性别, 学历, 出生日期, 入司时间, 单位编码, 单位名称, "
                "员工状态, 工作状态) SELECT 'E' || (100000 + g), '员工' || g, '普通员工', '部门' || (g % 12), "
                "'职位' || (g % 9), CASE WHEN g % 2 = 0 THEN '男' ELSE '女' END, '大学', "
                "(1960 + g % 45) || '-0' || (g % 9 + 1) || '-1' || (g % 9), (2000 + g % 26) || '-0' || (g % 9 + 1) || '-01', "
                "'A' || (10 + g % 50), '网点', '正常', CASE WHEN g % 20 = 0 THEN '离职' ELSE '正常' END FROM %1")
                .arg(series(20000)));
    // Statistics are refreshed, so the timed queries use plans for the loaded data.
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

} // namespace

static int run(int argc, char **argv)
{
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        QElapsedTimer t;
        t.start();
        fill(db);
        BenchSay(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
        // The server date is fixed inside the ledger's year. The month query then covers
        // 2026-06-01 to 2026-06-20, as the raw statement below does.
        ServerClock::setServerTime(QDateTime(QDate(2026, 6, 20), QTime(10, 0)));

        BenchSay(QStringLiteral("previous reading of a plate: %1").arg(timed([&db] {
            // 陕1234 is one of the 2000 generated plates (g % 2000 = 1233), so the lookup scans a
            // real history of readings.
            Fuel::previousReading(db, QStringLiteral("陕1234"));
        }, 10)));
        int n = 0;
        BenchSay(QStringLiteral("card refuel save (lock, balance, insert): %1").arg(timed([&db, &n] {
            // Each run is one committed transaction: card lock, balance check, insert. Every run
            // adds one more row to the ledger.
            Transaction tx(db);
            Fuel::lockCard(db, QStringLiteral("K77"));
            Fuel::Refuel r;
            r.card = QStringLiteral("K77");
            r.payment = Fuel::byCard();
            r.plate = QStringLiteral("陕1234");
            r.amount = 1;
            r.date = QStringLiteral("2026-06-20");
            double before = 0;
            // before receives the card's balance. The row is then written with before - amount as
            // its new balance, one unit less each run.
            Fuel::checkCardPays(db, r, &before);
            Fuel::insertRefuel(db, r, before - r.amount, QStringLiteral("2026-06-20"));
            tx.commit();
            ++n;
        }, 10)));
        {
            TF_cl_jygl w;
            qint64 win = 0, raw = 0;
            // The window's month query is timed against the raw statement over the same date
            // range.
            const QString wt = timed([&w] { w.dxBarLargeButton4Click(); }, 3, &win);
            const QString rt = timed([&db] {
                db.query(QStringLiteral("select * from 车辆加油 where 日期 BETWEEN ? and ? ORDER BY 日期, ID"),
                         {QStringLiteral("2026-06-01"), QStringLiteral("2026-06-20")});
            }, 3, &raw);
            BenchSay(QStringLiteral("ledger month query (%1 rows): %2; raw %3 -> ratio %4")
                    .arg(w.CDS_SQL->recordCount()).arg(wt, rt).arg(double(win) / qMax<qint64>(raw, 1), 0, 'f', 2));
        }
        {
            // Head office A with sub checked, so the list covers every branch, as the raw LIKE
            // 'A%' does.
            FrmQdck->Filiale1ID = QStringLiteral("A");
            TF_xz_ygda w;
            w.edit7->sub->setChecked(true);
            qint64 win = 0, raw = 0;
            const QString wt = timed([&w] { w.bbchaxClick(); }, 3, &win);
            const QString rt = timed([&db] {
                // The raw statement selects the same columns and 工作状态 = 正常, sorted by 员工号, like
                // the list's query.
                db.query(QStringLiteral("select 员工号,姓名,员工类型,部门名称,职位名称,性别,入司时间,变更时间,学历,专业,员工状态,"
                                        "身份证号,预交安全金,单位编码,单位名称,毕业院校 from 员工档案 where 单位编码 LIKE ? "
                                        "ESCAPE '\\' and 工作状态=? ORDER BY 员工号"),
                         {QStringLiteral("A%"), QStringLiteral("正常")});
            }, 3, &raw);
            BenchSay(QStringLiteral("employee list, every branch (%1 rows): %2; raw %3 -> ratio %4")
                    .arg(w.CDS_SQL->recordCount()).arg(wt, rt).arg(double(win) / qMax<qint64>(raw, 1), 0, 'f', 2));
            TF_xz_yghz s;
            // Each radio button picks one grouping. It is checked before its three timed runs, and
            // its own text labels the line.
            const QList<QRadioButton *> radios{s.RadioButton1, s.RadioButton2, s.RadioButton3,
                                               s.RadioButton4, s.RadioButton5, s.RadioButton6};
            for (QRadioButton *r : radios) {
                r->setChecked(true);
                BenchSay(QStringLiteral("statistics %1: %2").arg(r->text(), timed([&s] { s.runStatistics(); }, 3)));
            }
        }
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
