#include "support/benchfill.h"
#include "support/testenv.h"
#include "shell/DM.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

int BenchMain(int argc, char **argv, const std::function<int(TestEnv &env, DbConnection &db)> &body)
{
    QApplication app(argc, argv);
    Msg::startScript();
    if (TestEnv::postgresRequested() && !TestEnv::postgresAvailable()) {
        BenchSay(QStringLiteral("PostgreSQL not configured"));
        return 77;
    }
    QString pgDatabase;
    int code = 1;
    {
        // The windows, the data module and its connections close before the drop.
        TestEnv env;
        if (!env.ok() || !env.loginAdmin()) {
            BenchSay(QStringLiteral("set-up failed: ") + env.error());
            return 1;
        }
        if (env.isPostgres())
            pgDatabase = env.ini().databaseName;
        BenchSay(QStringLiteral("backend: %1").arg(env.isPostgres() ? "PostgreSQL" : "SQLite"));
        code = body(env, DM->ADOAccess);
    }
    if (!pgDatabase.isEmpty()) {
        if (qEnvironmentVariableIsSet("BENCH_KEEP"))
            BenchSay(QStringLiteral("kept: %1").arg(pgDatabase));
        else
            BenchDropDatabase(pgDatabase);
    }
    return code;
}

double BenchStatusMb(const char *key)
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

void BenchSay(const QString &s)
{
    std::fputs(qPrintable(s + u'\n'), stdout);
    std::fflush(stdout);
}

// 50 branches: the head office A, seven regions AB..AH, six branches under each.
QList<QPair<QString, QString>> BenchBranches()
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

void BenchFillWaybills(DbConnection &db, int n, const QString &firstDay, int days)
{
    const bool pg = db.dialect().isPostgres();
    db.exec(QStringLiteral("CREATE TABLE bench_branch (i INTEGER PRIMARY KEY, code TEXT, name TEXT)"));
    const auto list = BenchBranches();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].first != QLatin1String("A"))
            db.exec(QStringLiteral("insert into 单位设置 (单位编码, 单位名称) values (?, ?)"), {list[i].first, list[i].second});
        db.exec(QStringLiteral("insert into bench_branch (i, code, name) values (?, ?, ?)"), {i, list[i].first, list[i].second});
    }
    const QString number = pg ? QStringLiteral("'YD' || lpad(g::text, 9, '0')") : QStringLiteral("printf('YD%09d', g)");
    const QString day = QStringLiteral("((g - 1) * %1 / %2)").arg(days).arg(n);
    const QString date = pg ? QStringLiteral("to_char(date '%1' + %2::int, 'YYYY-MM-DD')").arg(firstDay, day)
                            : QStringLiteral("date('%1', '+' || %2 || ' days')").arg(firstDay, day);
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


void BenchDropDatabase(const QString &name)
{
    PgSettings s;
    s.host = qEnvironmentVariable("HENGTU_PG_HOST");
    s.port = qEnvironmentVariable("HENGTU_PG_PORT").toInt();
    s.user = qEnvironmentVariable("HENGTU_PG_USER");
    s.database = QStringLiteral("postgres");
    DbConnection admin(QStringLiteral("bench_drop"));
    if (admin.openPostgres(s)) {
        try {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        } catch (const DbError &e) {
            BenchSay(QStringLiteral("could not drop %1: %2").arg(name, e.message()));
        }
    }
}
