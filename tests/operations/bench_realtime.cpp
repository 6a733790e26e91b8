// Real-time loading, sign-off and labels on the waybill register's benchmark
// database plus stock rows and 200,000 orders (2,000 "未发车"). Times the
// 实时配车 opener for a head-office user, 加入 onto a 300-line order, a
// sign-off confirm, and a 1,000-label fill against the same inserts run raw
// in one transaction; reports the labels' PDF time. Built, never run by
// ctest; runs on the backend HENGTU_TEST_BACKEND names:
//   HENGTU_TEST_BACKEND=sqlite HENGTU_SOURCE_DIR=<checkout> ./tests_operations bench_realtime [waybills]
#include "support/testenv.h"
#include "support/benchfill.h"
#include "operations/U_yw_hwbq.h"
#include "operations/U_yw_sspz.h"
#include "operations/labels.h"
#include "operations/realtime.h"
#include "operations/signoff.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "platform/db/dataset.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Best and first of runs of a step, in ms.
QString runs(const QList<double> &ms)
{
    // Builds the step summary from at least one timing: the first entry and the smallest, each to
    // one decimal place; an empty list is not allowed because first() needs an entry.
    return QStringLiteral("first %1 ms, best %2 ms")
        .arg(ms.first(), 0, 'f', 1)
        .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 1);
}

// Converts nanoseconds to fractional milliseconds, so sub-millisecond steps still show up in the
// one-decimal output.
double msSince(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// Adds stock rows and 200,000 orders on top of the waybills BenchFillWaybills wrote, then
// refreshes the planner statistics so the timed queries run against current row counts.
void fillOperations(DbConnection &db)
{
    const bool pg = db.dialect().isPostgres();
    // Postgres reads rows from generate_series; SQLite reads from the recursive CTE named s that
    // with() puts in front of the statement.
    const QString series = pg ? QStringLiteral("generate_series(1, 200000) AS s(g)") : QStringLiteral("s");
    // Returns the SQLite CTE prefix that counts g from 1 to n, and an empty string on Postgres,
    // where the series is already in the FROM clause.
    auto with = [pg](int n) {
        return pg ? QString()
                  : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(n);
    };
    // Stock: every waybill still at its origin or at its destination.
    QStringList copy;
    for (const char *c : {"运单号", "货物编号", "单据状态", "网点编号", "网点名称", "始发站", "收货网点", "线路", "目的站",
                          "目的网点", "提送网点", "托运方式", "托运日期", "文本日期", "发货人", "收货人", "品名", "包装",
                          "总数量", "库存数量", "总重量", "总体积", "总运费", "运单总金额", "现付", "提付", "代收货款",
                          "Filiale1", "Filiale1N", "Filiale2", "Filiale2N"})
        copy << QString::fromUtf8(c);
    // The same column list goes into both the INSERT target and the SELECT, so each copied column
    // lands under its own name.
    const QString cols = copy.join(u',');
    // Origin-warehouse waybills become '发货单' stock rows and destination ones become '到货单'; both
    // start with 已发数量 0.
    db.exec(QStringLiteral("INSERT INTO 库存表 (单据类型, 已发数量, %1) SELECT CASE WHEN 单据状态='在始发仓' THEN "
                           "'发货单' ELSE '到货单' END, 0, %1 FROM 发货单 WHERE 单据状态 IN ('在始发仓', '在目的仓')")
                .arg(cols));
    // 200,000 orders over the 50 branches, one in a hundred "未发车".
    const QString number = pg ? QStringLiteral("'WT' || lpad(g::text, 8, '0')") : QStringLiteral("printf('WT%08d', g)");
    // Spreads the orders over 1,096 days by integer division: g=100000 gives day 548, and g=200000
    // gives day 1096.
    const QString date = pg ? QStringLiteral("to_char(date '2024-01-01' + (g * 1096 / 200000)::int, 'YYYY-MM-DD')")
                            : QStringLiteral("date('2024-01-01', '+' || (g * 1096 / 200000) || ' days')");
    // g % 100 = 0 marks 2,000 of the 200,000 orders '未发车'. Each g joins the bench_branch row whose
    // i equals g % 50, which supplies both 单位编码 and 网点编号.
    db.exec(QStringLiteral("%1INSERT INTO 委托单 (委托单号, 委托日期, 文本日期, 单据状态, 发车类型, 单位编码, 网点编号, 目的地, "
                           "承运人名称, 车牌号码, 总票数, 总数量, 核销标志) SELECT %2, %3, %3, CASE WHEN g % 100 = 0 "
                           "THEN '未发车' ELSE '到终点' END, '司机发车', a.code, a.code, '城市' || (g % 300), "
                           "'承运人' || (g % 200), '粤A' || (g % 100000), '0', '0', '未核销' FROM %4 "
                           "JOIN bench_branch a ON a.i = g % 50")
                .arg(with(200000), number, date, series));
    // Postgres also vacuums here; SQLite only analyzes.
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

} // namespace

static int run(int argc, char **argv)
{
    // The first argument sets the waybill count. A non-numeric argument converts to 0.
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        BenchSay(QStringLiteral("waybills: %1").arg(n));
        QElapsedTimer t;
        t.start();
        // The waybills must exist before fillOperations, because its stock insert copies them from
        // 发货单.
        BenchFillWaybills(db, n);
        fillOperations(db);
        BenchSay(QStringLiteral("filled in %1 s: %2 stock rows, %3 orders (%4 未发车)")
                .arg(t.elapsed() / 1000.0, 0, 'f', 1)
                .arg(db.scalar(QStringLiteral("select count(*) from 库存表")).toLongLong())
                .arg(db.scalar(QStringLiteral("select count(*) from 委托单")).toLongLong())
                .arg(db.scalar(QStringLiteral("select count(*) from 委托单 where 单据状态='未发车'")).toLongLong()));

        // The opener for the head office: every branch's open orders.
        const QStringList origin = [&] {
            QStringList out;
            // Takes the first 20 origin stock waybills of branches whose Filiale1 starts with A.
            // The opener runs use entries 0 to 4 and the 加入 runs use 5 to 14, so no waybill is
            // reused.
            for (const auto &r : db.query(QStringLiteral("select 运单号 from 库存表 where 单据类型='发货单' and Filiale1 LIKE 'A%' "
                                                         "ORDER BY ID") + db.dialect().limit(20))
                                     .rows)
                out << r.value(0).toString();
            return out;
        }();
        QList<double> opener, built, queries;
        int offered = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer q;
            q.start();
            // Constructing the window is timed separately as 'built', to split the opener time
            // into window creation and the two list queries.
            TF_yw_sspz w;
            built << msSince(q);
            QElapsedTimer s;
            s.start();
            // origin.value(i) yields an empty string if fewer rows came back. A refusal is
            // reported with the last message text, and the run is still timed.
            if (!w.start(origin.value(i)))
                BenchSay(QStringLiteral("opener refused: ") + Msg::lastText());
            queries << msSince(s);
            offered = w.CDS_SQL1->recordCount();
            // The opener time covers construction, start and the recordCount call, so it is
            // roughly built plus queries.
            opener << msSince(q);
        }
        BenchSay(QStringLiteral("实时配车 opener (head office, %1 open orders): %2  [limit 200 ms]; of it the window %3, "
                           "the two lists %4")
                .arg(offered)
                .arg(runs(opener), runs(built), runs(queries)));

        // 加入 onto an order of 300 lines.
        const QString big = db.scalar(QStringLiteral("select 委托单号 from 委托单 where 单据状态='未发车' and 单位编码='A' "
                                                     "ORDER BY ID") + db.dialect().limit(1)).toString();
        // Raw-inserts up to 300 already-departed waybills as lines of the chosen order, binding
        // the order number as the single parameter.
        db.exec(QStringLiteral("INSERT INTO 配载清单 (委托单号, 运单号, 单据类型, 已发数量, 总数量, 总重量, 总体积, 现付, 提付, "
                               "运单总金额, 代收货款) SELECT ?, 运单号, '发货单', 总数量, 总数量, 总重量, 总体积, 现付, 提付, "
                               "运单总金额, 代收货款 FROM 发货单 WHERE 单据状态='完全发货' ORDER BY ID") + db.dialect().limit(300),
                {big});
        // Runs after the raw insert and before any timer starts, so its cost stays out of the 加入
        // figures.
        realtime::writeTotals(db, big);
        QList<double> add;
        for (int i = 5; i < 15; ++i) {
            const QVariant id = db.scalar(QStringLiteral("select ID from 库存表 where 运单号=?"), {origin.value(i)});
            QElapsedTimer q;
            q.start();
            // The timed span includes the logging callback passed to add, as well as the add
            // itself.
            const realtime::Outcome r = realtime::add(db, big, id, QStringLiteral("admin"), [&] {
                F_report->log(origin.value(i), QStringLiteral("实时配载运单"), QStringLiteral("配载"), QStringLiteral("实时配车"));
            });
            add << msSince(q);
            if (r != realtime::Outcome::Done)
                BenchSay(QStringLiteral("加入 refused"));
        }
        BenchSay(QStringLiteral("加入 onto a %1-line order: %2  [limit 100 ms]")
                .arg(db.scalar(QStringLiteral("select 总票数 from 委托单 where 委托单号=?"), {big}).toString())
                .arg(runs(add)));

        // Sign-off confirms of waybills at their destination.
        QList<double> sign;
        // Takes up to 10 destination-warehouse waybills; each one is confirmed once with the same
        // signer and date.
        const RowSet dest = db.query(QStringLiteral("select 运单号 from 发货单 where 单据状态='在目的仓' ORDER BY ID") +
                                     db.dialect().limit(10));
        for (const auto &r : dest.rows) {
            signoff::Input in;
            in.waybill = r.value(0).toString();
            in.signer = QStringLiteral("王五");
            in.date = QStringLiteral("2026-12-01");
            in.operatorName = in.userName = QStringLiteral("admin");
            QElapsedTimer q;
            q.start();
            signoff::confirm(db, in, [&] {
                F_report->log(in.waybill, QStringLiteral("提货签收"), QStringLiteral("签收"), QStringLiteral("提货签收"));
            });
            sign << msSince(q);
        }
        BenchSay(QStringLiteral("sign-off confirm: %1  [limit 100 ms]").arg(runs(sign)));

        // 1,000 labels: the fill against the same rows inserted raw.
        DbConnection &local = DM->ADOACC;
        // Gives every label the same field values; the raw inserts below reuse this map so both
        // paths write identical rows.
        QVariantMap values{{"danhao", "YD000000001"}, {"mudz", "西安"}, {"jians", "1000"}, {"pinming", "电器"},
                           {"zhongl", "12"}, {"shouhr", "李四"}, {"fahr", "张三"}, {"huohao", "H1"}};
        QList<double> fill, raw;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer q;
            q.start();
            // The timed fill is compared with the raw block, which empties 正单标签 and inserts 1,000
            // rows in one transaction.
            labels::fill(local, values, 1000);
            fill << msSince(q);
            q.restart();
            {
                Transaction tx(local);
                // Clearing the table first means every raw run starts from an empty table, and no
                // ID clashes with the previous fill.
                local.exec(QStringLiteral("DELETE FROM 正单标签"));
                QSqlQuery ins(local.database());
                ins.prepare(QStringLiteral("INSERT INTO 正单标签 (ID, huohao, mudz, pinming, danhao, jians, zhongl, shouhr, "
                                           "shifz, fahr, shouhdh, fahdh) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
                for (int id = 1; id <= 1000; ++id) {
                    ins.addBindValue(id);
                    // labels::columns() must list the eleven columns after ID in the INSERT's
                    // order. A key missing from values binds an empty string.
                    for (const QString &c : labels::columns())
                        ins.addBindValue(values.value(c).toString());
                    ins.exec();
                }
                tx.commit();
            }
            raw << msSince(q);
        }
        // The ratio compares best against best. For example, a 30 ms fill against 20 ms raw prints
        // 1.50, against the 2x limit.
        const double f = *std::min_element(fill.begin(), fill.end());
        const double r = *std::min_element(raw.begin(), raw.end());
        BenchSay(QStringLiteral("1,000-label fill: %1; raw inserts: %2; ratio %3  [limit 2x]")
                .arg(runs(fill), runs(raw))
                .arg(f / r, 0, 'f', 2));

        const QString source = qEnvironmentVariable("HENGTU_SOURCE_DIR");
        // Without a checkout path there is no label template, so the benchmark ends here
        // successfully.
        if (source.isEmpty()) {
            BenchSay(QStringLiteral("HENGTU_SOURCE_DIR not set: no PDF timing"));
            return 0;
        }
        QDir(env.folder()).mkpath(QStringLiteral("rep/业务"));
        // Places the label template in the environment folder, under the same relative path it has
        // in the checkout.
        QFile::copy(source + QStringLiteral("/rep/业务/货物标签.rmf"), env.folder() + QStringLiteral("/rep/业务/货物标签.rmf"));
        TF_yw_hwbq w;
        w.setValues(values);
        // Filling and loading the template happen before the timer starts; only printToPdf is
        // measured.
        w.fillLabels();
        w.report().load(w.templateFile());
        QTemporaryDir dir;
        QElapsedTimer q;
        q.start();
        // The PDF goes into a temporary directory that is removed when dir goes out of scope,
        // after its page count and size are read.
        w.report().printToPdf(dir.filePath(QStringLiteral("labels.pdf")));
        BenchSay(QStringLiteral("1,000 labels to PDF: %1 ms, %2 pages, %3 KB")
                .arg(msSince(q), 0, 'f', 0)
                .arg(w.report().pageCount())
                .arg(QFileInfo(dir.filePath(QStringLiteral("labels.pdf"))).size() / 1024));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
