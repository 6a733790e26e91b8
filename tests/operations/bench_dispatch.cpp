// Departure and arrival of a driver trip of 500 lines (optional first
// argument: the number of lines), each with its waybill and cargo record.
// Built, never run by ctest; runs on the backend HENGTU_TEST_BACKEND names:
//   HENGTU_TEST_BACKEND=sqlite ./tests_operations bench_dispatch
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_operations bench_dispatch
#include "support/benchfill.h"
#include "support/testenv.h"
#include "operations/arrival.h"
#include "operations/departure.h"
#include "operations/loading.h"
#include "shell/DM.h"
#include "platform/db/connection.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Builds one trip order B1 and, for each line, a waybill, its cargo record and a loading-list row.
// All of it runs in one transaction, so the inserts land together on commit.
void fill(DbConnection &db, int lines)
{
    Transaction tx(db);
    // The order starts as not departed, with both departure and arrival flags '0'.
    db.exec(QStringLiteral("INSERT INTO 委托单 (委托单号, 委托日期, 单据状态, 发车类型, 车牌号码, 发车网点编码, 发车网点, "
                           "目的网点编码, 目的网点, 总货款, 总提付款, 分点运费, 总派送费, 发车标志, 到车标志) "
                           "VALUES ('B1', '2020-03-01', '未发车', '司机发车', '陕A1', 'A', '恒途物流', 'B', '西安', "
                           "300, 200, 50, 30, '0', '0')"));
    QStringList cols{QStringLiteral("委托单号"), QStringLiteral("运单号"), QStringLiteral("货物编号"),
                     QStringLiteral("单据类型"), QStringLiteral("单据状态"), QStringLiteral("始发站"),
                     QStringLiteral("目的站"), QStringLiteral("目的网点"), QStringLiteral("总数量"),
                     QStringLiteral("已发数量"), QStringLiteral("库存数量"), QStringLiteral("Filiale1"),
                     QStringLiteral("Filiale1N"), QStringLiteral("Filiale2"), QStringLiteral("Filiale2N"),
                     QStringLiteral("中转标识")};
    // The money columns go after the fixed ones, so each row's values must follow that order.
    const QStringList money = loading::moneyColumns();
    cols << money;
    // There is one placeholder per column, counted from cols after the money columns are added.
    const QString insert = QStringLiteral("INSERT INTO 配载清单 (%1) VALUES (%2)")
                               .arg(cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u','));
    for (int i = 0; i < lines; ++i) {
        // Zero-padded to six digits: i = 42 gives "BW000042", and its cargo number is
        // "BW000042-H".
        const QString no = QStringLiteral("BW%1").arg(i, 6, 10, QChar(u'0'));
        db.exec(QStringLiteral("INSERT INTO 发货单 (运单号, 货物编号, 单据状态) VALUES (?, ?, '正在配载')"), {no, no + "-H"});
        db.exec(QStringLiteral("INSERT INTO 货物信息 (运单号, 货物编号, 状态) VALUES (?, ?, '正在配载')"), {no, no + "-H"});
        // These values match the first 16 columns by position.
        QVariantList v{QStringLiteral("B1"), no, no + "-H", QStringLiteral("发货单"), QStringLiteral("正在配载"),
                       QStringLiteral("恒途物流"), QStringLiteral("西安"), QStringLiteral("西安"), 10, 10, 0,
                       QStringLiteral("A"), QStringLiteral("恒途物流"), QStringLiteral("B"), QStringLiteral("西安"),
                       QStringLiteral("0")};
        for (int m = 0; m < money.size(); ++m)
            v << 1.11 * (m + 1);
        db.exec(insert, v);
    }
    tx.commit();
}

} // namespace

static int run(int argc, char **argv)
{
    // A non-numeric argument converts to 0, giving a trip with no lines.
    const int lines = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 500;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        fill(db, lines);
        BenchSay(QStringLiteral("lines: %1").arg(lines));
        QElapsedTimer t;
        t.start();
        departure::Input d{QStringLiteral("B1"), QStringLiteral("2020-03-01"), QStringLiteral("2020-03-03"),
                           QStringLiteral("1000"), QString(), QStringLiteral("bench")};
        // Any outcome other than Done is printed as refused, with its time still shown.
        const bool departed = departure::depart(db, d) == departure::Outcome::Done;
        BenchSay(QStringLiteral("departure: %1 s%2").arg(t.elapsed() / 1000.0, 0, 'f', 3).arg(departed ? "" : " (refused)"));
        arrival::Input a;
        a.order = QStringLiteral("B1");
        a.arriveDate = QStringLiteral("2020-03-04");
        a.endMileage = QStringLiteral("1800");
        a.runMileage = QStringLiteral("800");
        a.userName = QStringLiteral("bench");
        // Restarting the timer keeps the arrival time apart from the departure time.
        t.restart();
        const bool arrived = arrival::arrive(db, a) == arrival::Outcome::Done;
        BenchSay(QStringLiteral("arrival: %1 s%2").arg(t.elapsed() / 1000.0, 0, 'f', 3).arg(arrived ? "" : " (refused)"));
        // Counts the stock rows once both steps have run.
        BenchSay(QStringLiteral("stock rows written: %1").arg(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 库存表")).toInt()));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
