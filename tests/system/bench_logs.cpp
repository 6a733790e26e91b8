// The log window on 1,000,000 operation-log rows over a year and 50 branches:
// times a month's "详细日志" of a region with its branches, and a click on a
// user with 20,000 rows, each up to the painted grid. Built, never run by
// ctest; the backend as for the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./tests_system bench_logs [rows]
#include "support/testenv.h"
#include "support/painted.h"
#include "support/benchfill.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "system/U_xt_Log.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

namespace {
// Rows over 2026 in date order; every 50th row is the user "big" (20,000 of
// a million), the rest spread over 997 users.
void fillLog(DbConnection &db, int n)
{
    const bool pg = db.dialect().isPostgres();
    db.exec(QStringLiteral("CREATE TABLE bench_branch (i INTEGER PRIMARY KEY, code TEXT, name TEXT)"));
    const auto list = BenchBranches();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].first != QLatin1String("A"))
            db.exec(QStringLiteral("insert into 单位设置 (单位编码, 单位名称) values (?, ?)"), {list[i].first, list[i].second});
        db.exec(QStringLiteral("insert into bench_branch (i, code, name) values (?, ?, ?)"), {i, list[i].first, list[i].second});
    }
    const QString day = QStringLiteral("((g - 1) * 365 / %1)").arg(n);
    const QString date = pg ? QStringLiteral("to_char(date '2026-01-01' + %1::int, 'YYYY-MM-DD')").arg(day)
                            : QStringLiteral("date('2026-01-01', '+' || %1 || ' days')").arg(day);
    const QString series = pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    const QString with = pg ? QString()
                            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                                  .arg(n);
    const QString user = QStringLiteral("CASE WHEN g % 50 = 0 THEN 'big' ELSE 'u' || (g % 997) END");
    db.exec(QStringLiteral("%1INSERT INTO 操作日志 (单据号码, 单位编码, 单位名称, MAC, 窗口名称, 操作, 用户姓名, 用户ID, 计算机名, "
                           "IP, 备注, 操作日期, 操作时间) SELECT 'YD' || g, a.code, a.name, '00-11-22-33-44-55', "
                           "'收货开单', '新增', %2, %2, 'PC' || (g % 60), '10.0.0.' || (g % 250), '新增运单', %3, "
                           "%3 || ' 10:00:00' FROM %4 JOIN bench_branch a ON a.i = g % 50")
                .arg(with, user, date, series));
    db.exec(QStringLiteral("delete from 登陆日志"));
    // One login row per user in November; "big" the second newest.
    for (int k = 0; k < 997; ++k)
        db.exec(QStringLiteral("insert into 登陆日志 (员工号, 姓名, 单位编码, 上次登陆日期, 上次登陆时间, 登陆次数) "
                               "values (?, ?, ?, '2026-11-20', ?, 1)"),
                {QStringLiteral("u%1").arg(k), QStringLiteral("u%1").arg(k), list[k % 50].first,
                 QStringLiteral("2026-11-20 08:%1:00").arg(k % 60, 2, 10, QLatin1Char('0'))});
    db.exec(QStringLiteral("update 登陆日志 set 上次登陆时间='2026-11-20 09:00:00' where 员工号='u59'"));
    db.exec(QStringLiteral("insert into 登陆日志 (员工号, 姓名, 单位编码, 上次登陆日期, 上次登陆时间, 登陆次数) "
                           "values ('big', 'big', 'A', '2026-11-20', '2026-11-20 08:59:59', 1)"));
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// A run that ends without a repaint would time the wait, not the work.
bool g_unpainted = false;

template <class F>
QList<qint64> timed(QWidget *w, int times, F run)
{
    QList<qint64> out;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run(i);
        if (!WaitPainted(w))
            g_unpainted = true;
        out << t.elapsed();
    }
    return out;
}

QString report(const QList<qint64> &runs)
{
    return QStringLiteral("first %1 ms, best %2 ms").arg(runs.first()).arg(*std::min_element(runs.begin(), runs.end()));
}
} // namespace

static int run(int argc, char **argv)
{
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        BenchSay(QStringLiteral("log rows: %1").arg(n));
        QElapsedTimer f;
        f.start();
        fillLog(db, n);
        BenchSay(QStringLiteral("filled in %1 s").arg(f.elapsed() / 1000.0, 0, 'f', 1));

        RegisterSystemCommands();
        Commands::runTarget(QStringLiteral("TF_xt_Log"), QString());
        TF_xt_Log *w = F_xt_Log;
        w->resize(1400, 800);
        w->show();
        QCoreApplication::processEvents();

        const struct {
            const char *name, *branch;
            bool sub;
        } months[] = {{"a month of region AB with its 6 branches", "AB", true},
                      {"a month of one branch", "ABA", false},
                      {"a month of every branch (A with sub-branches)", "A", true}};
        w->pages->setCurrentIndex(1);
        for (const auto &m : months) {
            w->edit6->code->setCurrentIndex(w->edit6->code->findData(QString::fromLatin1(m.branch)));
            w->edit6->sub->setChecked(m.sub);
            w->date3->setText(QStringLiteral("2026-11-01"));
            w->date4->setText(QStringLiteral("2026-11-30"));
            const auto runs = timed(w->MainGrid1->view()->viewport(), 4, [&](int) { w->Button2->click(); });
            BenchSay(QStringLiteral("详细日志, %1: %2 rows, %3").arg(QString::fromUtf8(m.name)).arg(w->CDS_SQL1->totals().count)
                    .arg(report(runs)));
        }

        w->pages->setCurrentIndex(0);
        w->Edit4->sub->setChecked(true);
        w->date1->setText(QStringLiteral("2026-11-01"));
        w->date2->setText(QStringLiteral("2026-11-30"));
        const auto query = timed(w->MainGrid->view()->viewport(), 3, [&](int) { w->Button1->click(); });
        BenchSay(QStringLiteral("登陆日志, November, every branch: %1 rows, %2").arg(w->CDS_SQL->recordCount()).arg(report(query)));
        QTreeView *view = w->MainGrid->view();
        auto clickRow = [&](int row) {
            const QRect r = view->visualRect(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        };
        // The query leaves u59 (row 0) current: start from row 2, so that
        // every timed click moves the current row and repaints the login grid.
        clickRow(2);
        WaitPainted(view->viewport());
        QList<qint64> big, small;
        qint64 smallRows = 0;
        g_unpainted = false;
        for (int i = 0; i < 3; ++i) {
            // The detail page is hidden behind the login page: the click ends
            // with the login grid painting its new current row.
            QWidget *login = view->viewport();
            small << timed(login, 1, [&](int) { clickRow(0); }).first();
            if (w->CDS_SQL->trimmed(QStringLiteral("员工号")) != QLatin1String("u59")) {
                BenchSay(QStringLiteral("the first row is not the user u59"));
                return 1;
            }
            smallRows = w->CDS_SQL1->totals().count;
            big << timed(login, 1, [&](int) { clickRow(1); }).first();
            if (w->CDS_SQL->trimmed(QStringLiteral("员工号")) != QLatin1String("big")) {
                BenchSay(QStringLiteral("the second row is not the user big"));
                return 1;
            }
        }
        if (g_unpainted) {
            BenchSay(QStringLiteral("a click did not repaint the login grid: its time is the wait"));
            return 1;
        }
        BenchSay(QStringLiteral("click on big (%1 rows, %2 read): %3")
                     .arg(w->CDS_SQL1->totals().count)
                     .arg(w->CDS_SQL1->recordCount())
                     .arg(report(big)));
        // The same two statements raw (the aggregate and the first block),
        // and the single statement that read every row before.
        QList<qint64> pair, statement;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            BlockReader r(db, w->CDS_SQL1->blockQuery());
            r.totals();
            r.next();
            pair << t.elapsed();
            t.restart();
            db.query(QStringLiteral("select * from 操作日志 where 用户ID=? ORDER BY 操作时间 DESC"), {QStringLiteral("big")});
            statement << t.elapsed();
        }
        BenchSay(QStringLiteral("  its aggregate and first block raw: %1").arg(report(pair)));
        BenchSay(QStringLiteral("  every row in one statement: %1").arg(report(statement)));
        BenchSay(QStringLiteral("click on u59 (%1 rows): %2").arg(smallRows).arg(report(small)));
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
