// The customer list, picker and waybill lookup on a large register: 100,000
// customers over 50 branches with two contacts each. Times 查询 up to a
// painted grid with the first customer's contacts, for the head office with
// 含下级 (every row) and for one branch, against the same statement run raw;
// a picker search by a name or telephone fragment; the waybill's telephone
// lookup; and reports the client's memory. Built, never run by ctest:
//   HENGTU_TEST_BACKEND=sqlite ./tests_customers bench_customers
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_customers bench_customers
#include "support/painted.h"
#include "support/benchfill.h"
#include "support/testenv.h"
#include "customers/U_dw_khsz.h"
#include "customers/U_sc_khxx.h"
#include "waybill/U_zhidan.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// 50 branches: A, seven regions AB..AH, six branches under each.
QStringList branchCodes()
{
    // Head office A comes first, at index 0, then each region followed by its six branches:
    // 1+7×7=50 codes, matching the g % 50 join in fill.
    QStringList out{QStringLiteral("A")};
    for (QChar r : QStringLiteral("BCDEFGH")) {
        out << QStringLiteral("A") + r;
        for (QChar c : QStringLiteral("ABCDEF"))
            out << QStringLiteral("A") + r + c;
    }
    return out;
}

// Inserts every code but A into 单位设置, and all codes into bench_branch at their index, so a
// generated row g joins branch g % 50.
void fill(DbConnection &db, int n)
{
    const bool pg = db.dialect().isPostgres();
    db.exec(QStringLiteral("CREATE TABLE bench_branch (i INTEGER PRIMARY KEY, code TEXT)"));
    const QStringList codes = branchCodes();
    for (int i = 0; i < codes.size(); ++i) {
        if (codes[i] != QLatin1String("A"))
            db.exec(QStringLiteral("insert into 单位设置 (单位编码, 单位名称) values (?, ?)"), {codes[i], codes[i]});
        db.exec(QStringLiteral("insert into bench_branch (i, code) values (?, ?)"), {i, codes[i]});
    }
    // series and with build the row source: on PostgreSQL generate_series in the FROM clause;
    // otherwise a recursive CTE s counting 1..m is put before the statement and named s in FROM.
    auto series = [pg](int m) {
        return pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(m) : QStringLiteral("s");
    };
    auto with = [pg](int m) {
        return pg ? QString()
                  : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(m);
    };
    // Customer g gets code K(1000000+g), telephone 029-(10000000+g) and branch g % 50, so customer
    // 50 lands on A and customer 1 on the first region.
    db.exec(with(n) + QStringLiteral(
                "INSERT INTO 客户 (客户编码, 客户名称, 客户简称, 客户地址, 付款方式, 电话, 传真, 合作方式, 企业性质, 行业类型, "
                "客户类型, 市场人员, 所在城市, 项目客户, 操作单位, 单位名称, 帐户余额, 信用额度, 启用信用度, 系统许可) "
                "SELECT 'K' || (1000000 + g), '客户' || g, '客' || g, '西安路' || g || '号', '月结', '029-' || (10000000 + g), "
                "'029-8' || g, CASE WHEN g % 2 = 0 THEN '发货人' ELSE '收货人' END, '民营', '电子', '大客户', '业务' || (g % 40), "
                "'西安', CASE WHEN g % 7 = 0 THEN 1 ELSE 0 END, b.code, b.code, 0, 0, 0, 0 FROM %1 JOIN bench_branch b ON b.i = g % 50")
                .arg(series(n)));
    // 2n contacts: (g+1)/2 in integer division maps g=1,2 to customer 1 and g=3,4 to customer 2,
    // two contacts each.
    db.exec(with(2 * n) + QStringLiteral(
                "INSERT INTO 客户联系人 (客户编码, 联系人, 性别, 电话, 手机) SELECT 'K' || (1000000 + (g + 1) / 2), '联系人' || g, "
                "'男', '029-' || g, '139' || (10000000 + g) FROM %1")
                .arg(series(2 * n)));
    // Statistics are refreshed so the planner knows the filled tables before anything is timed.
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// Best of several runs, and the first.
QString timed(const std::function<void()> &run, int times = 4, qint64 *best = nullptr)
{
    // Runs the work the given number of times and reports the first run, which meets cold caches,
    // and the fastest; when best is given it receives the fastest.
    QList<qint64> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms << t.elapsed();
    }
    const qint64 first = ms.first();
    const qint64 b = *std::min_element(ms.begin(), ms.end());
    if (best)
        *best = b;
    return QStringLiteral("first %1 ms, best %2 ms").arg(first).arg(b);
}

} // namespace

static int run(int argc, char **argv)
{
    // An optional first argument sets the customer count; text that is no number gives 0.
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        QElapsedTimer t;
        t.start();
        fill(db, n);
        BenchSay(QStringLiteral("filled %1 customers, %2 contacts in %3 s").arg(n).arg(2 * n).arg(t.elapsed() / 1000.0, 0, 'f', 1));
        RegisterCustomerCommands();
        BenchSay(QStringLiteral("memory before the list: %1 MB").arg(BenchStatusMb("VmRSS"), 0, 'f', 0));

        FrmQdck->Filiale1ID = QStringLiteral("A");
        TF_dw_khsz w;
        w.resize(1200, 700);
        w.show();
        QCoreApplication::processEvents();
        struct Case {
            const char *name;
            const char *branch;
            bool sub;
        };
        // Head office with 含下级 checked reads every customer; ABA alone reads only the customers
        // whose g % 50 is its index.
        for (const Case &c : {Case{"head office with 含下级", "A", true}, Case{"one branch", "ABA", false}}) {
            w.edit5->code->setCurrentIndex(w.edit5->code->findData(QString::fromUtf8(c.branch)));
            w.edit5->sub->setChecked(c.sub);
            qint64 window = 0, raw = 0;
            // The window time ends only once the grid is painted, the first customer's contacts in
            // CDS_SQL1 included.
            const QString windowTimes = timed([&w] {
                w.bbchaxClick();
                WaitPainted(&w);
            }, 3, &window);
            // The raw statement takes its branch condition from the same edit, so both sides
            // select the same rows.
            const SqlClause scope = w.edit5->clause(QStringLiteral("操作单位"));
            const QString rawTimes = timed([&db, &scope] {
                db.query(QStringLiteral("select ID,客户编码,所在城市,客户名称,客户简称,付款方式,电话,传真,合作方式,企业性质,"
                                        "行业类型,客户类型,市场人员,帐户余额,信用额度,起始日,结束日,系统许可,项目客户,启用信用度,"
                                        "合作日期 from 客户 where ") + scope.text + QStringLiteral(" ORDER BY 客户编码"),
                         scope.params);
            }, 3, &raw);
            BenchSay(QStringLiteral("查询 %1 (%2 rows, first row's contacts %3): %4")
                    .arg(QString::fromUtf8(c.name)).arg(w.CDS_SQL->recordCount()).arg(w.CDS_SQL1->recordCount())
                    .arg(windowTimes));
            // Ratio of the best window time to the best raw time; qMax turns a 0 ms raw run into 1
            // and so avoids a division by zero.
            BenchSay(QStringLiteral("  the same SELECT raw: %1 -> ratio %2").arg(rawTimes)
                    .arg(double(window) / qMax<qint64>(raw, 1), 0, 'f', 2));
        }
        BenchSay(QStringLiteral("memory with the list open: %1 MB, peak %2 MB").arg(BenchStatusMb("VmRSS"), 0, 'f', 0)
                .arg(BenchStatusMb("VmHWM"), 0, 'f', 0));

        TF_sc_khxx p;
        p.resize(1000, 600);
        p.show();
        QCoreApplication::processEvents();
        p.edit5->sub->setChecked(true);
        struct Search {
            const char *field;
            const char *value;
        };
        // A name fragment, a telephone fragment and a fragment from the middle of a name, over all
        // branches since 含下级 is checked.
        for (const Search &s : {Search{"客户名称", "客户4321"}, Search{"电话", "1004321"}, Search{"客户名称", "户7777"}}) {
            p.Edit2->choose(QString::fromUtf8(s.field));
            p.Edit3->setText(QString::fromUtf8(s.value));
            const QString times = timed([&p] {
                p.bbchaxClick();
                WaitPainted(&p);
            });
            BenchSay(QStringLiteral("picker search %1 '%2' (%3 rows): %4").arg(QString::fromUtf8(s.field), QString::fromUtf8(s.value))
                    .arg(p.CDS_SQL->recordCount()).arg(times));
        }

        TF_zhidan f;
        QList<qint64> lookups;
        for (int i = 0; i < 50; ++i) {
            // Numbers step by 1999 modulo n, each an existing customer's telephone: i=1 gives
            // 029-10002000, the telephone of customer 2000.
            f.Edit11->setText(QStringLiteral("029-%1").arg(10000000 + 1 + (i * 1999) % n));
            QElapsedTimer m;
            m.start();
            // Only the lookup run on leaving the telephone field is timed.
            f.phoneExit(false);
            lookups << m.elapsed();
        }
        // Sorted, the middle element is the median and the last the worst; Edit7 and Edit5 after
        // the last lookup are reported alongside.
        std::sort(lookups.begin(), lookups.end());
        BenchSay(QStringLiteral("waybill telephone lookup (50 numbers): median %1 ms, worst %2 ms, last %3 / %4")
                .arg(lookups[lookups.size() / 2]).arg(lookups.last()).arg(f.Edit7->text(), f.Edit5->text()));
        BenchSay(QStringLiteral("memory at the end: %1 MB, peak %2 MB").arg(BenchStatusMb("VmRSS"), 0, 'f', 0)
                .arg(BenchStatusMb("VmHWM"), 0, 'f', 0));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
