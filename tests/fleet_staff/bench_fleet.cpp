// The vehicle and partner pick lists on a large register: 20,000 vehicles
// over 50 branches, 5,000 partners with 20,000 contacts. Times the pick list's
// opening (one branch, and the head office's every branch grouped and
// expanded, against the same statement run raw), each 查询, and the partner
// query with the contact reload per row move. Built, never run by ctest:
//   HENGTU_TEST_BACKEND=sqlite ./tests_fleet_staff bench_fleet
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_fleet_staff bench_fleet
#include "support/benchfill.h"
#include "support/testenv.h"
#include "support/painted.h"
#include "fleet_staff/U_xz_chel.h"
#include "fleet_staff/U_xz_thxz.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// 50 branches: A, seven regions AB..AH, six branches under each.
QStringList branchCodes()
{
    // Codes built: A, then for each region letter B..H the region, e.g. AC, followed by ACA..ACF.
    // 1 + 7 × 7 = 50 codes.
    QStringList out{QStringLiteral("A")};
    for (QChar r : QStringLiteral("BCDEFGH")) {
        out << QStringLiteral("A") + r;
        for (QChar c : QStringLiteral("ABCDEF"))
            out << QStringLiteral("A") + r + c;
    }
    return out;
}

// bench_branch maps indexes 0..49 to branch codes, so generated rows can pick a branch with b.i =
// g % 50.
void fill(DbConnection &db)
{
    const bool pg = db.dialect().isPostgres();
    db.exec(QStringLiteral("CREATE TABLE bench_branch (i INTEGER PRIMARY KEY, code TEXT)"));
    const QStringList codes = branchCodes();
    for (int i = 0; i < codes.size(); ++i) {
        // A gets no 单位设置 row here, but it still has index 0 in bench_branch.
        if (codes[i] != QLatin1String("A"))
            db.exec(QStringLiteral("insert into 单位设置 (单位编码, 单位名称) values (?, ?)"), {codes[i], codes[i]});
        db.exec(QStringLiteral("insert into bench_branch (i, code) values (?, ?)"), {i, codes[i]});
    }
    // Both dialects give a row source with column g from 1 to n. PostgreSQL uses generate_series
    // in FROM. SQLite uses a recursive CTE named s, which with() prepends to the statement.
    auto series = [pg](int n) {
        return pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    };
    auto with = [pg](int n) {
        return pg ? QString()
                  : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(n);
    };
    // g % 50 takes every value 0..49 equally often, so each of the 50 branches gets 20000 / 50 =
    // 400 vehicles. Category cycles over four kinds by g % 4.
    db.exec(with(20000) + QStringLiteral(
                "INSERT INTO 车辆档案 (编号, 车牌号, 类别, 车辆名称, 车型, 吨位, 司机, 司机电话, 车属单位, 保险证号, 营运证号, "
                "行驶证号, 合同号, 车主姓名, 车主电话, 司机驾驶证, 司机身份证, 司机地址, 启用日期, 单位编码, 单位名称) "
                "SELECT 100000 + g, '陕A' || (10000 + g), CASE g % 4 WHEN 0 THEN '自有车辆' WHEN 1 THEN '社会车辆' "
                "WHEN 2 THEN '挂靠车辆' ELSE '其他车辆' END, '解放' || (g % 50), '厢式', 10, '司机' || g, "
                "'139' || (10000000 + g), '车队' || (g % 30), 'BX' || g, 'YY' || g, 'XS' || g, 'HT' || g, '车主' || g, "
                "'138' || g, 'JZ' || g, '6101' || g, '西安路' || g, '2024-01-01', b.code, b.code FROM %1 "
                "JOIN bench_branch b ON b.i = g % 50")
                .arg(series(20000)));
    // 5000 partners, TH10001..TH15000, 100 per branch, alternating 委托方 and 派送方.
    db.exec(with(5000) + QStringLiteral(
                "INSERT INTO 同行 (同行编码, 同行名称, 同行简称, 合作方式, 同行类型, 付款方式, 办公电话, 操作单位, 帐户余额) "
                "SELECT 'TH' || (10000 + g), '同行公司' || g, '同行' || g, CASE WHEN g % 2 = 0 THEN '委托方' ELSE '派送方' END, "
                "'快运', '月结', '029-' || g, b.code, 0 FROM %1 JOIN bench_branch b ON b.i = g % 50")
                .arg(series(5000)));
    // The code term is 10000 + g % 5000 + 1. g = 1 gives TH10002, g = 4999 gives TH15000 and g =
    // 5000 wraps to TH10001. Each partner gets 20000 / 5000 = 4 contacts.
    db.exec(with(20000) + QStringLiteral(
                "INSERT INTO 同行联系人 (同行编码, 联系人, 性别, 电话) SELECT 'TH' || (10000 + (g % 5000) + 1), '联系人' || g, "
                "'男', '029-' || g FROM %1")
                .arg(series(20000)));
    // Planner statistics are refreshed after the bulk load, so the timed statements run on plans
    // made for the filled tables.
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// Best of several runs, and the first.
QString timed(const std::function<void()> &run, int times = 4, qint64 *best = nullptr)
{
    // Every run is timed separately. The first shows the cold cost, and the minimum the warm cost,
    // least disturbed by other load.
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
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        QElapsedTimer t;
        t.start();
        fill(db);
        // elapsed() is in milliseconds, so it is divided by 1000 and shown with one decimal.
        BenchSay(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
        RegisterFleetCommands();

        // The opening of one branch: window made, rows grouped, painted.
        FrmQdck->Filiale1ID = QStringLiteral("ABA");
        // Each run builds, shows and paints a new window, which is destroyed when the lambda
        // returns. Construction, the query at opening and painting are all inside the time.
        BenchSay(QStringLiteral("vehicle pick list, opening for one branch (400 rows): %1").arg(timed([] {
            TF_xz_chel p;
            p.resize(1000, 560);
            p.show();
            WaitPainted(p.MainGrid->view()->viewport());
        })));

        // The head office: every branch, grouped and expanded, against the raw statement.
        FrmQdck->Filiale1ID = QStringLiteral("A");
        // window and raw receive the best times, for the ratio below.
        qint64 window = 0, raw = 0;
        const QString windowTimes = timed([] {
            TF_xz_chel p;
            p.resize(1000, 560);
            p.show();
            WaitPainted(p.MainGrid->view()->viewport());
        }, 3, &window);
        const QString rawTimes = timed([&db] {
            // Every code starts with A, so LIKE 'A%' returns all 20000 vehicles, the same rows the
            // head office window shows.
            db.query(QStringLiteral("select * from 车辆档案 where 单位编码 LIKE ? ESCAPE '\\'"), {QStringLiteral("A%")});
        }, 3, &raw);
        BenchSay(QStringLiteral("head office opening, 20000 rows grouped and expanded: %1").arg(windowTimes));
        // qMax keeps the divisor at least 1 ms. A window best of 900 ms against a raw best of 300
        // ms prints 3.00.
        BenchSay(QStringLiteral("  the same statement raw: %1 -> ratio %2").arg(rawTimes).arg(double(window) / qMax<qint64>(raw, 1), 0, 'f', 2));

        // Each 查询 of the open pick list.
        FrmQdck->Filiale1ID = QStringLiteral("ABA");
        // One window stays open across the queries, so each timing covers only 查询 and repainting.
        TF_xz_chel p;
        p.resize(1000, 560);
        p.show();
        // Lets the show and first paint finish before the first filter is set and timed.
        QCoreApplication::processEvents();
        struct Query {
            const char *name;
            const char *branch;
            bool sub;
            const char *plate;
            const char *field;
            const char *value;
        };
        const Query queries[] = {
            {"one branch", "ABA", false, "", "编号", ""},
            {"one region with its branches", "AB", true, "", "编号", ""},
            {"plate in one branch", "ABA", false, "陕A10050", "编号", ""},
            {"every branch, contract number", "A", true, "", "合同号", "HT1999"},
            {"every branch, driver telephone", "A", true, "", "司机电话", "1390001"},
        };
        for (const Query &q : queries) {
            // The branch is chosen by its code stored as item data. With sub checked, the query
            // also takes branches under that code.
            p.filter.edit6->code->setCurrentIndex(p.filter.edit6->code->findData(QString::fromUtf8(q.branch)));
            p.filter.edit6->sub->setChecked(q.sub);
            setFieldText(p.filter.Edit1, QString::fromUtf8(q.plate));
            p.filter.edit4->choose(QString::fromUtf8(q.field));
            p.filter.edit5->setText(QString::fromUtf8(q.value));
            const QString times = timed([&p] {
                p.bbchaxClick();
                WaitPainted(p.MainGrid->view()->viewport());
            });
            // recordCount is read after the last of the runs, and every run uses the same filters.
            BenchSay(QStringLiteral("查询 %1 (%2 rows): %3").arg(QString::fromUtf8(q.name)).arg(p.CDS_SQL->recordCount()).arg(times));
        }
        // The find panel searches driver names containing 司机1999, over the own branch and those
        // below.
        p.frame->findPanel->field->choose(QStringLiteral("司机姓名"));
        p.frame->findPanel->editz2->setText(QStringLiteral("司机1999"));
        p.frame->findPanel->scope->sub->setChecked(true);
        const QString findTimes = timed([&p] {
            p.Buttonz5Click();
            WaitPainted(p.MainGrid->view()->viewport());
        });
        BenchSay(QStringLiteral("模糊查询 driver name, own branch and below (%1 rows): %2").arg(p.CDS_SQL->recordCount()).arg(findTimes));

        // The partner pick list.
        FrmQdck->Filiale1ID = QStringLiteral("A");
        TF_xz_thxz th;
        th.resize(1000, 600);
        th.show();
        QCoreApplication::processEvents();
        // With sub checked from head office A, the query covers every branch's 5000 partners.
        th.edit5->sub->setChecked(true);
        const QString partnerAll = timed([&th] {
            th.bbchaxClick();
            WaitPainted(th.MainGrid->view()->viewport());
        });
        BenchSay(QStringLiteral("partner 查询, every branch (%1 rows): %2").arg(th.CDS_SQL->recordCount()).arg(partnerAll));
        // Back to one branch without sub, which leaves about 100 of the partners.
        th.edit5->code->setCurrentIndex(th.edit5->code->findData(QStringLiteral("ABA")));
        th.edit5->sub->setChecked(false);
        const QString partnerOne = timed([&th] {
            th.bbchaxClick();
            WaitPainted(th.MainGrid->view()->viewport());
        });
        BenchSay(QStringLiteral("partner 查询, one branch (%1 rows): %2").arg(th.CDS_SQL->recordCount()).arg(partnerOne));
        th.edit5->code->setCurrentIndex(th.edit5->code->findData(QStringLiteral("A")));
        th.edit5->sub->setChecked(true);
        // The every-branch query runs once more, because the row moves below need far more rows
        // than one branch holds.
        th.bbchaxClick();
        QList<qint64> moves;
        for (int r = 1; r <= 50; ++r) {
            QElapsedTimer m;
            m.start();
            // Rows 7, 14, …, 350. processEvents lets the row-change handling, which reloads the
            // contacts, finish before the time is taken.
            th.CDS_SQL->moveTo(r * 7);
            QCoreApplication::processEvents();
            moves << m.elapsed();
        }
        // Sorted, index 50 / 2 = 25 is the median, and the last entry is the slowest move.
        std::sort(moves.begin(), moves.end());
        BenchSay(QStringLiteral("contact reload per row move (50 moves): median %1 ms, worst %2 ms, contacts per partner %3")
                .arg(moves[moves.size() / 2]).arg(moves.last()).arg(th.CDS_SQL3->recordCount()));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
