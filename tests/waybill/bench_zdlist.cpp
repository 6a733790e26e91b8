// The waybill register on a large database: fills 1,000,000 waybills over
// three years and 50 branches, then times the query command up to a painted
// grid, and reports the client's memory. Built, never run by ctest; runs on
// the backend HENGTU_TEST_BACKEND names, like the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./bench_zdlist
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./bench_zdlist
// An optional first argument sets the number of waybills. BENCH_KEEP=1 keeps
// the PostgreSQL database for EXPLAIN; BENCH_STATEMENT_FIRST=1 also times each
// statement before the window runs it.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "waybill/U_yw_zdlist.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// Resident and peak memory of this process, in MB.
double statusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString k = QString::fromLatin1(key) + u':';
    for (const QString &line : QString::fromLatin1(f.readAll()).split(u'\n'))
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(u' ').value(0).toDouble() / 1024.0;
    return 0;
}

void say(const QString &s)
{
    std::fputs(qPrintable(s + u'\n'), stdout);
    std::fflush(stdout);
}

// 50 branches: the head office A, seven regions AB..AH, six branches under each.
QList<QPair<QString, QString>> branches()
{
    QList<QPair<QString, QString>> out{{QStringLiteral("A"), QStringLiteral("恒途物流")}};
    const QString letters = QStringLiteral("BCDEFGH");
    for (QChar r : letters) {
        out.append({QStringLiteral("A") + r, QStringLiteral("区域") + r});
        for (QChar c : QStringLiteral("ABCDEF"))
            out.append({QStringLiteral("A") + r + c, QStringLiteral("网点") + r + c});
    }
    return out;
}

// The waybills, made by the database itself. Dates run in order over
// 2024-01-01 .. 2026-12-31 (1096 days), so a day holds about 912 of them.
void fill(DbConnection &db, int n)
{
    const bool pg = db.dialect().isPostgres();
    db.exec(QStringLiteral("CREATE TABLE bench_branch (i INTEGER PRIMARY KEY, code TEXT, name TEXT)"));
    const auto list = branches();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].first != QLatin1String("A"))
            db.exec(QStringLiteral("insert into 单位设置 (单位编码, 单位名称) values (?, ?)"), {list[i].first, list[i].second});
        db.exec(QStringLiteral("insert into bench_branch (i, code, name) values (?, ?, ?)"), {i, list[i].first, list[i].second});
    }
    const QString number = pg ? QStringLiteral("'YD' || lpad(g::text, 9, '0')") : QStringLiteral("printf('YD%09d', g)");
    const QString day = QStringLiteral("((g - 1) * 1096 / %1)").arg(n);
    const QString date = pg ? QStringLiteral("to_char(date '2024-01-01' + %1::int, 'YYYY-MM-DD')").arg(day)
                            : QStringLiteral("date('2024-01-01', '+' || %1 || ' days')").arg(day);
    const QString series = pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    const QString with = pg ? QString()
                            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                                  .arg(n);
    const QStringList cols{
        "运单号", "货物编号", "单据类型", "单据状态", "网点编号", "网点名称", "始发站", "收货网点", "线路", "目的站",
        "目的网点", "提送网点", "托运方式", "托运日期", "文本日期", "发货人", "发货手机", "发货单位", "发货地址",
        "发货电话", "收货人", "收货手机", "收货单位", "收货地址", "收货电话", "品名", "包装", "总数量", "库存数量",
        "总重量", "总体积", "总运费", "保险金额", "保险费", "送货费", "取货费", "附加项", "附加费", "运单总金额",
        "付款方式", "提货方式", "现付标志", "现付", "提付标志", "提付", "中转费", "代收货款", "本单毛利", "司机运费",
        "已收运费", "应收余额", "核销标志", "运单核销标志", "要求回单", "签收标志", "已回单", "已审核", "中转标识",
        "制单人", "制单日期", "制单时间", "业务员", "运输时限", "佣金核销标志", "提成核销标志", "赔款核销标志",
        "货款收款核销", "货款放款核销", "Filiale1", "Filiale1N", "Filiale2", "Filiale2N", "收款日期", "承运人名称",
        "承运人电话", "承运人车牌号", "委托单号", "回单签收人", "签收日期"};
    const QStringList values{
        number, "'HH' || (g % 100000)", "'发货单'",
        "CASE WHEN g % 10 < 6 THEN '已经提货' WHEN g % 10 = 6 THEN '在目的仓' WHEN g % 10 = 7 THEN '完全发货' "
        "WHEN g % 10 = 8 THEN '正在配载' ELSE '在始发仓' END",
        "a.code", "a.name", "'广州'", "a.name", "'华南线'", "'城市' || (g % 300)", "b.name", "b.name", "'汽运'", date,
        date, "'发货人' || (g % 5000)", "'139' || (g % 100000000)", "'发货公司' || (g % 3000)",
        "'发货路' || (g % 1000) || '号'", "'020-' || (g % 10000000)", "'收货人' || (g % 7000)",
        "'138' || (g % 100000000)", "'收货公司' || (g % 4000)", "'收货路' || (g % 1000) || '号'",
        "'021-' || (g % 10000000)", "'货物' || (g % 40)", "'纸箱'", "(g % 20) + 1", "(g % 20) + 1",
        "(g % 500) * 1.5", "(g % 30) * 0.1", "(g % 900) + 50", "(g % 10) * 1000", "(g % 10) * 3", "5", "3", "''", "0",
        "(g % 900) + 61", "'现付'", "'自提'", "1", "(g % 900) + 61", "0", "0", "0", "(g % 7) * 100", "(g % 900) - 20",
        "(g % 900) * 0.6", "(g % 900) + 61", "0", "'已核销'", "'1'", "'0'",
        "CASE WHEN g % 10 < 6 THEN '1' ELSE '0' END", "0", "CASE WHEN g % 3 = 0 THEN 1 ELSE 0 END",
        "CASE WHEN g % 25 = 0 THEN '1' ELSE '0' END", "'开单员' || (g % 20)", date, date + " || ' 10:00:00'",
        "'业务员' || (g % 30)", "'三天'", "'未核销'", "'未核销'", "'未核销'", "'未核销'", "'未核销'", "a.code",
        "a.name", "b.code", "b.name", date, "'承运人' || (g % 200)", "'137' || (g % 100000000)",
        "'粤A' || (g % 100000)", "'WT' || (g / 30)", "''", "''"};
    Q_ASSERT(cols.size() == values.size());
    const QString sql = QStringLiteral("%1INSERT INTO 发货单 (%2) SELECT %3 FROM %4 JOIN bench_branch a ON a.i = g % 50 "
                                       "JOIN bench_branch b ON b.i = (g * 7 + 3) % 50")
                            .arg(with, cols.join(u','), values.join(u','), series);
    db.exec(sql);
    // As a database in use is: statistics gathered, and on PostgreSQL the
    // fresh rows vacuumed (their first read would otherwise write hint bits).
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

struct Scenario {
    QString name;
    QString from, until;
    QString branch;
    bool sub;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Msg::startScript();
    if (TestEnv::postgresRequested() && !TestEnv::postgresAvailable()) {
        say(QStringLiteral("PostgreSQL not configured"));
        return 77;
    }
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    QString pgDatabase;
    {
        TestEnv env;
        if (!env.ok() || !env.loginAdmin()) {
            say(QStringLiteral("set-up failed: ") + env.error());
            return 1;
        }
        pgDatabase = env.isPostgres() ? env.ini().databaseName : QString();
        DbConnection &db = DM->ADOAccess;
        say(QStringLiteral("backend: %1, waybills: %2").arg(env.isPostgres() ? "PostgreSQL" : "SQLite").arg(n));
        QElapsedTimer t;
        t.start();
        fill(db, n);
        say(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));

        RegisterWaybillCommands();
        Commands::runTarget(QStringLiteral("TF_yw_zdlist"), QString());
        TF_yw_zdlist *w = F_yw_zdlist;
        w->resize(1400, 800);
        w->show();
        QCoreApplication::processEvents();
        say(QStringLiteral("memory with the window open: %1 MB").arg(statusMb("VmRSS"), 0, 'f', 0));

        const QList<Scenario> scenarios{
            {"one day, one branch", "2026-11-16", "2026-11-16", "ABA", false},
            {"one day, every branch (A with sub-branches)", "2026-11-16", "2026-11-16", "A", true},
            {"one month, one branch", "2026-11-01", "2026-11-30", "ABA", false},
            {"one month, region AB with its 6 branches", "2026-11-01", "2026-11-30", "AB", true},
            {"one month, every branch (A with sub-branches)", "2026-11-01", "2026-11-30", "A", true},
        };
        say(QStringLiteral("%1 | rows | first ms | best of 3 ms | fetch ms | RSS MB")
                .arg(QStringLiteral("query 查询"), -48));
        for (const Scenario &s : scenarios) {
            w->date1->setText(s.from);
            w->date2->setText(s.until);
            w->Edit5->code->setCurrentIndex(w->Edit5->code->findData(s.branch));
            w->Edit5->sub->setChecked(s.sub);
            QList<qint64> runs;
            if (qEnvironmentVariableIsSet("BENCH_STATEMENT_FIRST")) {
                const TF_yw_zdlist::Statement st = w->statementFor(TF_yw_zdlist::Query::Quick);
                QElapsedTimer q;
                q.start();
                const RowSet rs = w->fetch(st);
                say(QStringLiteral("  statement before the window: %1 ms").arg(q.elapsed()));
            }
            for (int i = 0; i < 4; ++i) {
                // From the command to the grid painted with its rows.
                QElapsedTimer q;
                q.start();
                w->frame->run(QStringLiteral("bbchax"));
                QCoreApplication::processEvents();
                w->grab();
                runs << q.elapsed();
            }
            // The statement alone, for comparison, with the list's rows let go first.
            const int listed = w->CDS_SQL->recordCount();
            w->CDS_SQL->close();
            const TF_yw_zdlist::Statement st = w->statementFor(TF_yw_zdlist::Query::Quick);
            QElapsedTimer q;
            q.start();
            const RowSet rs = w->fetch(st);
            const qint64 statement = q.elapsed();
            const qint64 first = runs.takeFirst();
            say(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                    .arg(s.name, -48)
                    .arg(listed, 6)
                    .arg(first, 8)
                    .arg(*std::min_element(runs.begin(), runs.end()), 12)
                    .arg(statement, 12)
                    .arg(statusMb("VmRSS"), 6, 'f', 0));
            if (rs.rows.size() != listed)
                say(QStringLiteral("  (statement and window disagree)"));
        }
        say(QStringLiteral("peak memory: %1 MB").arg(statusMb("VmHWM"), 0, 'f', 0));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!pgDatabase.isEmpty() && qEnvironmentVariableIsSet("BENCH_KEEP"))
        say(QStringLiteral("kept: %1").arg(pgDatabase));
    else if (!pgDatabase.isEmpty()) {
        // The filled database is large; it goes with the run.
        PgSettings s;
        s.host = qEnvironmentVariable("HENGTU_PG_HOST");
        s.port = qEnvironmentVariable("HENGTU_PG_PORT").toInt();
        s.user = qEnvironmentVariable("HENGTU_PG_USER");
        s.database = QStringLiteral("postgres");
        DbConnection admin(QStringLiteral("bench_drop"));
        if (admin.openPostgres(s)) {
            try {
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgDatabase);
            } catch (const DbError &e) {
                say(QStringLiteral("could not drop %1: %2").arg(pgDatabase, e.message()));
            }
        }
    }
    return 0;
}
