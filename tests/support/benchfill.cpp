/*
 * Builds a benchmark database, runs a body against it inside a logged-in test environment, and
 * drops a PostgreSQL database afterwards unless asked to keep it. Each fill writes a table with
 * one INSERT ... SELECT over a generated integer g, so row contents are pure functions of g and
 * match on SQLite and PostgreSQL. Each row's branch, and its destination where there is one, comes
 * from joining bench_branch on g modulo 50. BenchFillWaybills creates bench_branch, so it runs
 * before the order and journal fills. BenchFillTripExpenses reads the orders and
 * BenchFillSettlements rewrites the waybills, so each runs after the fill it depends on. Every
 * fill ends by gathering statistics.
 */
#include "support/benchfill.h"
#include "support/testenv.h"
#include "shell/DM.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

// Returns the body's result as the exit code. It returns 77, the status test harnesses
// conventionally read as skipped, when PostgreSQL is asked for but not set up, and 1 when the
// environment or the admin login fails.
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
        // The name is taken while the environment exists, because the drop after the block needs
        // it once the environment and its connections are gone.
        if (env.isPostgres())
            pgDatabase = env.ini().databaseName;
        BenchSay(QStringLiteral("backend: %1").arg(env.isPostgres() ? "PostgreSQL" : "SQLite"));
        code = body(env, DM->ADOAccess);
        if (!env.isPostgres() && qEnvironmentVariableIsSet("BENCH_KEEP")) {
            // A copy for the sqlite3 shell, the log folded in.
            const QString kept = QStringLiteral("/tmp/bench_kept.sqlite");
            // VACUUM INTO will not write over a file that holds data, so a copy from an earlier
            // run is removed first.
            QFile::remove(kept);
            DM->ADOAccess.exec(QStringLiteral("VACUUM INTO '%1'").arg(kept));
            BenchSay(QStringLiteral("kept: %1").arg(kept));
        }
    }
    if (!pgDatabase.isEmpty()) {
        // With BENCH_KEEP the PostgreSQL database is left in place and only its name is printed.
        if (qEnvironmentVariableIsSet("BENCH_KEEP"))
            BenchSay(QStringLiteral("kept: %1").arg(pgDatabase));
        else
            BenchDropDatabase(pgDatabase);
    }
    return code;
}

// Reads a line such as "VmRSS:   204800 kB" from the process status, takes the first number after
// the key and divides it by 1024, giving 200.0. Returns 0 when the file cannot be read or no line
// has the key.
double BenchStatusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The colon is part of the match, so a key never matches a longer key that begins with it.
    const QString k = QString::fromLatin1(key) + u':';
    for (const QString &line : QString::fromLatin1(f.readAll()).split(u'\n'))
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(u' ').value(0).toDouble() / 1024.0;
    return 0;
}

void BenchSay(const QString &s)
{
    // Flushing after each line makes progress visible at once, even when output goes to a pipe or
    // a file.
    std::fputs(qPrintable(s + u'\n'), stdout);
    std::fflush(stdout);
}

// 50 branches: the head office A, seven regions AB..AH, six branches under each.
QList<QPair<QString, QString>> BenchBranches()
{
    // The head office comes first, at index 0, then each region followed by its six branches: A,
    // AB, ABA..ABF, AC and so on. That makes 1 + 7 * 7 = 50 entries, the modulus the fills use to
    // pick a branch.
    QList<QPair<QString, QString>> out{{QStringLiteral("A"), QStringLiteral("恒途物流")}};
    const QString letters = QStringLiteral("BCDEFGH");
    for (QChar r : letters) {
        out.append({QStringLiteral("A") + r, QStringLiteral("区域") + r});
        for (QChar c : QStringLiteral("ABCDEF"))
            out.append({QStringLiteral("A") + r + c, QStringLiteral("网点") + r + c});
    }
    return out;
}

// Creates bench_branch, mapping each index to a code and name so the other fills can join on it.
// Every unit except the head office also goes into 单位设置. n must be positive, since the day
// expression divides by it.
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
    // Both forms give YD plus g zero-padded to nine digits: g = 42 gives YD000000042.
    const QString number = pg ? QStringLiteral("'YD' || lpad(g::text, 9, '0')") : QStringLiteral("printf('YD%09d', g)");
    // Spreads the rows evenly over the days. With n = 1000 and days = 30, g = 1 falls on day 0 and
    // g = 1000 on 999 * 30 / 1000 = 29, so only days 0..days-1 are used.
    const QString day = QStringLiteral("((g - 1) * %1 / %2)").arg(days).arg(n);
    const QString date = pg ? QStringLiteral("to_char(date '%1' + %2::int, 'YYYY-MM-DD')").arg(firstDay, day)
                            : QStringLiteral("date('%1', '+' || %2 || ' days')").arg(firstDay, day);
    // PostgreSQL numbers the rows with generate_series; SQLite uses a recursive CTE s that counts
    // g from 1 to n and is put in front of the statement through with.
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
    // Each value is an SQL expression over g, matched by position to the column list. The status
    // is chosen by g % 10: six tenths take the first state and one tenth each takes the other
    // four.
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
    // The two lists are joined by position, so a column added without its value would shift every
    // later one.
    Q_ASSERT(cols.size() == values.size());
    // The branch is g % 50 and the destination (g * 7 + 3) % 50, so g = 1 gives 1 and 10. The two
    // are equal only if 6g + 3 is a multiple of 50, which an odd number never is, so no waybill
    // goes to its own branch.
    const QString sql = QStringLiteral("%1INSERT INTO 发货单 (%2) SELECT %3 FROM %4 JOIN bench_branch a ON a.i = g % 50 "
                                       "JOIN bench_branch b ON b.i = (g * 7 + 3) % 50")
                            .arg(with, cols.join(u','), values.join(u','), series);
    db.exec(sql);
    // As a database in use is: statistics gathered, and on PostgreSQL the
    // fresh rows vacuumed (their first read would otherwise write hint bits).
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// Needs the waybills already filled. Only waybills whose ID is a multiple of 5 carry a COD and a
// rebate, and only those whose ID is a multiple of 25 carry a claim.
void BenchFillSettlements(DbConnection &db)
{
    // None of the other waybills carries a COD, a rebate or a claim.
    db.exec(QStringLiteral("UPDATE 发货单 SET 代收货款=0, 已收货款=0, 货款收款余额=0, 已放货款=0, 货款放款余额=0, "
                           "佣金=0, 已付佣金=0, 佣金余额=0, 本单赔款=0, 已付赔款=0, 赔款余额=0, "
                           "货款收款核销='未核销', 货款放款核销='未核销', 佣金核销标志='未核销', 赔款核销标志='未核销' "
                           "WHERE ID % 5 <> 0"));
    // COD: A = 50..2000. States by (ID/5) % 6: nothing settled; received in
    // part; received in full (not paid out); received less a deduction of 10
    // and paid out in part; received and paid out in full with a fee; the same
    // with the flags left NULL where nothing was settled.
    const QString a = QStringLiteral("((ID / 5) % 40 + 1) * 50");
    // %1 is the amount A and %2..%9 are a state's expressions. %10..%13 are the receipt and payout
    // dates and cashier: the waybill's own date and a cashier where the state stamps them, else
    // NULL. %14 is the state number.
    const QString cod = QStringLiteral("UPDATE 发货单 SET 代收货款=%1, 代收减款=%2, 已收货款=%3, 货款收款余额=%4, "
                                       "货款收款核销=%5, 已放货款=%6, 货款放款余额=%7, 货款放款核销=%8, 代收手续费=%9, "
                                       "货款收款日期=%10, 货款收款人=%11, 货款放款日期=%12, 货款放款人=%13 "
                                       "WHERE ID % 5 = 0 AND (ID / 5) % 6 = %14");
    // Each string member is an SQL expression written with the letter A for the amount, or a flag
    // literal; the two booleans say whether the receipt and the payout are stamped.
    struct State {
        const char *deduction, *received, *receiptBalance, *receiptFlag, *paidOut, *payoutBalance, *payoutFlag, *fee;
        bool receivedStamp, paidStamp;
    };
    // For ID = 35, (ID / 5) % 40 + 1 = 8 gives A = 400, and (ID / 5) % 6 = 1 picks the second
    // state: 200 received and 200 still open, flagged as in part.
    const State states[] = {
        {"0", "0", "A", "'未核销'", "0", "A", "'未核销'", "0", false, false},
        {"0", "A / 2", "A - A / 2", "'部分核销'", "0", "A", "'未核销'", "0", true, false},
        {"0", "A", "0", "'已核销'", "0", "A", "'未核销'", "0", true, false},
        {"10", "A - 10", "0", "'已核销'", "(A - 10) / 2", "(A - 10) - (A - 10) / 2", "'部分核销'", "0", true, true},
        {"0", "A", "0", "'已核销'", "A", "0", "'已核销'", "5", true, true},
        {"0", "0", "A", "NULL", "0", "A", "NULL", "0", false, false},
    };
    for (int k = 0; k < 6; ++k) {
        const State &st = states[k];
        // Every capital A in an expression is replaced by the amount expression in brackets, so "A
        // - A / 2" becomes that amount minus half of it; the expressions must therefore hold no
        // other capital A.
        auto x = [&](const char *e) { return QString::fromUtf8(e).replace(u'A', u'(' + a + u')'); };
        const QString day = QStringLiteral("托运日期");
        db.exec(cod.arg(a, x(st.deduction), x(st.received), x(st.receiptBalance), x(st.receiptFlag), x(st.paidOut),
                        x(st.payoutBalance), x(st.payoutFlag), x(st.fee))
                    .arg(st.receivedStamp ? day : QStringLiteral("NULL"),
                         st.receivedStamp ? QStringLiteral("'出纳'") : QStringLiteral("NULL"),
                         st.paidStamp ? day : QStringLiteral("NULL"),
                         st.paidStamp ? QStringLiteral("'出纳'") : QStringLiteral("NULL"))
                    .arg(k));
    }
    // Rebates of 10..90 and claims of 100..500, each by (ID/5) % 3 unsettled,
    // half paid, paid.
    const QString rebate = QStringLiteral("((ID / 5) % 9 + 1) * 10");
    // Claims step by ID / 25, so the amount and the state both vary among the fewer waybills that
    // carry one.
    const QString claim = QStringLiteral("((ID / 25) % 5 + 1) * 100");
    const QStringList paid{QStringLiteral("0"), QStringLiteral("X / 2"), QStringLiteral("X")};
    const QStringList flags{QStringLiteral("'未核销'"), QStringLiteral("'部分核销'"), QStringLiteral("'已核销'")};
    // X in a paid expression stands for the amount. ID = 20 gives a rebate of 50 in state 1, so 25
    // is paid and 25 still due. ID = 25 gives a claim of 200 in state 1, so 100 is paid and 100
    // still due.
    for (int k = 0; k < 3; ++k) {
        QString p = paid[k];
        db.exec(QStringLiteral("UPDATE 发货单 SET 佣金=%1, 已付佣金=%2, 佣金余额=%1 - %2, 佣金核销标志=%3 "
                               "WHERE ID % 5 = 0 AND (ID / 5) % 3 = %4")
                    .arg(rebate, QString(p).replace(u'X', u'(' + rebate + u')'), flags[k])
                    .arg(k));
        db.exec(QStringLiteral("UPDATE 发货单 SET 本单赔款=%1, 已付赔款=%2, 赔款余额=%1 - %2, 赔款核销标志=%3, "
                               "理赔日期=托运日期, 理赔备注='破损' WHERE ID % 25 = 0 AND (ID / 25) % 3 = %4")
                    .arg(claim, QString(p).replace(u'X', u'(' + claim + u')'), flags[k])
                    .arg(k));
    }
    // The freight receipts by ID % 3: open, half received, received (as the
    // waybills were filled).
    db.exec(QStringLiteral("UPDATE 发货单 SET 已收运费=0, 应收余额=运单总金额, 核销标志='未核销', 收款日期=NULL, "
                           "核销人=NULL WHERE ID % 3 = 0"));
    // Waybills with ID % 3 = 2 are not touched and keep the fully received values the waybill fill
    // wrote. The balance is the total minus the half, so received plus balance equals the total
    // even when halving rounds down.
    db.exec(QStringLiteral("UPDATE 发货单 SET 已收运费=运单总金额 / 2, 应收余额=运单总金额 - 运单总金额 / 2, "
                           "核销标志='部分核销', 收款日期=托运日期, 核销人='出纳' WHERE ID % 3 = 1"));
    // Statistics are gathered again because the updates changed most rows.
    db.exec(db.dialect().isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// Needs bench_branch. The dialect's integer series yields a column n bounded by two parameters.
// from leaves the INSERT clause and the select list open, so the orders and the branch accounts
// share the same row source and joins.
void BenchFillOrders(DbConnection &db, int n, const QString &firstDay, int days)
{
    const bool pg = db.dialect().isPostgres();
    // g = 42 gives WT00000042.
    const QString number = pg ? QStringLiteral("'WT' || lpad(g::text, 8, '0')") : QStringLiteral("printf('WT%08d', g)");
    const QString day = QStringLiteral("((g - 1) * %1 / %2)").arg(days).arg(n);
    const QString date = pg ? QStringLiteral("to_char(date '%1' + %2::int, 'YYYY-MM-DD')").arg(firstDay, day)
                            : QStringLiteral("date('%1', '+' || %2 || ' days')").arg(firstDay, day);
    const QString from = db.dialect().integerSeries(QStringLiteral("s"))
                         + QStringLiteral("%1 SELECT %2 FROM (SELECT n AS g FROM s) q JOIN bench_branch a ON a.i = g % 50 "
                                          "JOIN bench_branch b ON b.i = (g * 7 + 3) % 50");
    const QVariantList bounds{1, n};
    // Wraps an expression in CAST(... AS TEXT), so those columns receive text on both dialects.
    auto text = [](const QString &e) { return QStringLiteral("CAST(%1 AS TEXT)").arg(e); };

    // The type, carrier, plate, mileage and ledger state by different digits
    // of g, so that each varies within each branch and each type.
    // (The branch is g % 50, so the type takes the digit above it.)
    const QString partner = QStringLiteral("(g / 50) % 10 >= 8");
    const QString type = QStringLiteral("CASE WHEN (g / 50) % 10 < 6 THEN '司机发车' WHEN (g / 50) % 10 < 8 THEN '短途送货' "
                                        "ELSE '同行外包' END");
    const QString freight = QStringLiteral("((g % 900) + 100)");
    // A partner order's payable is its freight less a deduction of 10..50 chosen by (g / 10) % 5.
    // For g = 475 the freight is 575 and 47 % 5 = 2 deducts 30, leaving 545.
    const QString payable = QStringLiteral("(CASE WHEN %1 THEN %2 - ((g / 10) % 5 + 1) * 10 ELSE %2 END)").arg(partner, freight);
    const QString owed = QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(partner, payable, freight);
    // Adding g / 3000 shifts the state every 3000 rows, so it is not tied to g % 3: g = 2999 gives
    // 2, while g = 3000 gives 3001 % 3 = 1.
    const QString state = QStringLiteral("((g + g / 3000) % 3)");
    const QString paid = QStringLiteral("(CASE WHEN %1 = 0 THEN 0 WHEN %1 = 1 THEN %2 / 2 ELSE %2 END)").arg(state, owed);
    // When (g / 10 + g / 7) % 5 is 0 the order has no mileage; otherwise it runs 50..1549, and the
    // end reading is the start plus the run.
    const QString run = QStringLiteral("(CASE WHEN (g / 10 + g / 7) % 5 = 0 THEN 0 ELSE (g % 1500) + 50 END)");
    const QString start = QStringLiteral("(10000 + (g % 5000) * 10)");
    const QStringList cols{"委托单号", "委托日期", "文本日期", "单据类型", "单据状态", "发车类型", "网点编号", "网点名称",
                           "单位编码", "单位名称", "发车网点", "发车网点编码", "目的网点", "目的网点编码", "同行单号",
                           "始发地", "目的地", "承运人名称", "承运人电话", "车牌号码", "发车日期", "到达日期", "总票数",
                           "总数量", "总重量", "总体积", "运费总额", "预付运费", "客户处提", "分点运费", "扣款金额",
                           "本车收入", "本车支出", "本车毛利", "应付款", "已付运费", "应付余额", "核销标志", "付款日期",
                           "核销人", "核销备注", "制单人", "制单时间", "起始里程", "终点里程", "运行里程",
                           "提付收款标志", "代收收款标志", "发车标志", "到车标志"};
    const QStringList values{
        number, date, date, "'委托单'", "'到终点'", type, "a.code", "a.name", "a.code", "a.name", "a.name", "a.code",
        "b.name", "b.code", QStringLiteral("CASE WHEN %1 THEN 'TH' || %2 ELSE '' END").arg(partner, text("g")),
        "'广州'", "'城市' || (g % 300)",
        QStringLiteral("CASE WHEN %1 THEN '同行' || ((g / 10) % 300) ELSE '司机' || ((g / 10) % 2000) END").arg(partner),
        "'136' || (g % 100000000)",
        QStringLiteral("CASE WHEN %1 THEN '粤C' || (10000 + (g / 10) % 300) ELSE '粤A' || (10000 + (g / 10) % 2000) END")
            .arg(partner),
        date, date, text("(g % 30) + 1"), text("(g % 300) + 10"), text("(g % 500) * 20"), text("(g % 60) + 5"), freight,
        "(g % 4) * 50", "(g % 3) * 20", "(g % 5) * 10", "g % 7", QStringLiteral("%1 * 3 / 2").arg(freight), freight,
        QStringLiteral("%1 * 3 / 2 - %1").arg(freight), payable, paid, QStringLiteral("%1 - %2").arg(owed, paid),
        QStringLiteral("CASE WHEN %1 = 0 THEN '未核销' WHEN %1 = 1 THEN '部分核销' ELSE '已核销' END").arg(state),
        QStringLiteral("CASE WHEN %1 = 0 THEN NULL ELSE %2 END").arg(state, date),
        QStringLiteral("CASE WHEN %1 = 0 THEN NULL ELSE '出纳' || (g % 9) END").arg(state),
        QStringLiteral("CASE WHEN %1 = 0 THEN NULL ELSE '' END").arg(state), "'开单员' || (g % 20)",
        date + " || ' 09:00:00'", text(start), text(start + " + " + run), text(run), "'未核销'", "'未核销'", "'1'",
        "'1'"};
    Q_ASSERT(cols.size() == values.size());
    // The first placeholder takes the INSERT clause and the second the select list; the bounds
    // make the series run from 1 to n.
    db.exec(from.arg(QStringLiteral("INSERT INTO 委托单 (%1)").arg(cols.join(u',')), values.join(u',')), bounds);

    // The branch accounts: receipts a quarter open, a quarter in part, half
    // settled; payments by thirds, so the two flags vary independently.
    const QString due = QStringLiteral("((g % 500) + 10 + (g % 50))");
    // The amount to give is the delivery fee (g % 40) + 5 plus the advance g % 7, both also
    // written to their own columns.
    const QString gives = QStringLiteral("((g % 40) + 5 + (g % 7))");
    const QString got = QStringLiteral("CASE WHEN g % 4 = 0 THEN 0 WHEN g % 4 = 1 THEN %1 / 2 ELSE %1 END").arg(due);
    const QString gave = QStringLiteral("CASE WHEN g / 4 % 3 = 0 THEN 0 WHEN g / 4 % 3 = 1 THEN %1 / 2 ELSE %1 END").arg(gives);
    const QString gotFlag = QStringLiteral("CASE WHEN g % 4 = 0 THEN '未核销' WHEN g % 4 = 1 THEN '部分核销' ELSE '已核销' END");
    const QString gaveFlag =
        QStringLiteral("CASE WHEN g / 4 % 3 = 0 THEN '未核销' WHEN g / 4 % 3 = 1 THEN '部分核销' ELSE '已核销' END");
    const QStringList accountCols{"委托单号", "委托日期", "始发代码", "始发网点", "提送代码", "提送网点", "总票数",
                                  "应收货款", "应收提付款", "应付派送费", "网点代付运费", "应收款", "已收款", "应收余额",
                                  "应付款", "已付款", "应付余额", "收款核销", "付款核销", "收款日期", "收款人",
                                  "付款日期", "付款人"};
    const QStringList accountValues{number, date, "a.code", "a.name", "b.code", "b.name", "(g % 30) + 1",
                                    "(g % 500) + 10", "g % 50", "(g % 40) + 5", "g % 7", due, got,
                                    due + u'-' + QStringLiteral("(%1)").arg(got), gives, gave,
                                    gives + u'-' + QStringLiteral("(%1)").arg(gave), gotFlag, gaveFlag, date,
                                    "'出纳' || (g % 9)", date, "'会计' || (g % 7)"};
    Q_ASSERT(accountCols.size() == accountValues.size());
    db.exec(from.arg(QStringLiteral("INSERT INTO 网点往来帐 (%1)").arg(accountCols.join(u',')), accountValues.join(u',')),
            bounds);
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// Needs 委托单 filled first. Adds ten expense subjects coded 01..10, then two expense lines for each
// order.
void BenchFillTripExpenses(DbConnection &db)
{
    const bool pg = db.dialect().isPostgres();
    const QStringList subjects{"加油费", "过路费", "停车费", "维修费", "餐费", "住宿费", "装卸费", "罚款", "通讯费", "其他"};
    QStringList names;
    for (int i = 0; i < subjects.size(); ++i) {
        db.exec(QStringLiteral("insert into 通用资料 (分类, 编码, 名称) values ('报销科目', ?, ?)"),
                {QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), subjects[i]});
        // Each subject becomes a WHEN branch keyed by its index 0..9, for the CASE that names a
        // line's subject.
        names << QStringLiteral("WHEN %1 THEN '%2'").arg(i).arg(subjects[i]);
    }
    // Line k of an order: subject (2 * ID + k) % 10, so an order never has one twice.
    const QString k = QStringLiteral("((o.ID * 2 + s.n) % 10)");
    // For ID = 7 the lines take 14 % 10 = 4 and 15 % 10 = 5, the fifth and sixth subjects; the two
    // indices always differ by one modulo ten.
    const QString subject = QStringLiteral("CASE %1 %2 END").arg(k, names.join(u' '));
    // Amounts run from 20 to 319.
    const QString amount = QStringLiteral("((o.ID * 7 + s.n * 13) % 300 + 20)");
    // The series runs from 0 to 1, so the cross join gives each order exactly two lines.
    db.exec(db.dialect().integerSeries(QStringLiteral("s"))
                + QStringLiteral("INSERT INTO 单车报销 (委托单号, 司机, 车号, 科目, 金额, 日期, 经办, 备注, 制单, 网点编码, 网点名称) "
                                 "SELECT o.委托单号, o.承运人名称, o.车牌号码, %1, %2, o.委托日期, '经办' || (o.ID % 9), '', "
                                 "'开单员' || (o.ID % 20), o.单位编码, o.单位名称 FROM 委托单 o CROSS JOIN s")
                      .arg(subject, amount),
            {0, 1});
    // Each order's reimbursed total becomes the sum of its two lines.
    db.exec(QStringLiteral("UPDATE 委托单 SET 报销金额 = (SELECT SUM(r.金额) FROM 单车报销 r WHERE r.委托单号 = 委托单.委托单号)"));
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

void BenchFillJournal(DbConnection &db, int n, const QString &firstDay, int days)
{
    // Adds 60 subjects coded 101..160, each named by its type and number; the one coded 120 is the
    // twentieth income subject.
    const bool pg = db.dialect().isPostgres();
    // Subjects 1..20 income, 21..60 expense.
    db.exec(db.dialect().integerSeries(QStringLiteral("s"))
                + QStringLiteral("INSERT INTO 财务科目 (编码, 科目名称, 收支类型, 停用) SELECT CAST(100 + n AS TEXT), "
                                 "CASE WHEN n <= 20 THEN '收入科目' ELSE '支出科目' END || CAST(n AS TEXT), "
                                 "CASE WHEN n <= 20 THEN '收入' ELSE '支出' END, '0' FROM s"),
            {1, 60});
    const QString number = pg ? QStringLiteral("'PZ' || lpad(CAST(g AS TEXT), 8, '0')") : QStringLiteral("printf('PZ%08d', g)");
    const QString day = QStringLiteral("((g - 1) * %1 / %2)").arg(days).arg(n);
    const QString date = pg ? QStringLiteral("to_char(date '%1' + %2::int, 'YYYY-MM-DD')").arg(firstDay, day)
                            : QStringLiteral("date('%1', '+' || %2 || ' days')").arg(firstDay, day);
    // Subject g % 60 + 1: two in three vouchers an expense, as the subjects are.
    const QString subject = QStringLiteral("(g % 60 + 1)");
    // A voucher is income when its subject is 1..20, which is one voucher in three. Its subject
    // name is built the same way as in the subject table, so g = 19 gives subject 20, an income
    // that matches the subject coded 120.
    const QString income = QStringLiteral("%1 <= 20").arg(subject);
    // Amounts run from 10 to 5009; the amount goes only into the income or only into the expense
    // column, and the other column gets 0.
    const QString amount = QStringLiteral("((g * 37) % 5000 + 10)");
    const QStringList cols{"凭证编号", "制单日期", "文本日期", "摘要", "科目名称", "收支类型", "结算方式", "附单张数",
                           "收入金额", "支出金额", "经手人", "添加时间", "制单人", "单位编码", "单位名称"};
    const QStringList values{
        number, date, date, "'摘要' || (g % 1000)",
        QStringLiteral("CASE WHEN %1 THEN '收入科目' ELSE '支出科目' END || CAST(%2 AS TEXT)").arg(income, subject),
        QStringLiteral("CASE WHEN %1 THEN '收入' ELSE '支出' END").arg(income), "'现金'", "'1'",
        QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(income, amount),
        QStringLiteral("CASE WHEN %1 THEN 0 ELSE %2 END").arg(income, amount), "'经手人' || (g % 15)",
        date + " || ' 10:00:00'", "'会计' || (g % 7)", "a.code", "a.name"};
    Q_ASSERT(cols.size() == values.size());
    // Vouchers join only the branch a, since they have no destination.
    db.exec(db.dialect().integerSeries(QStringLiteral("s"))
                + QStringLiteral("INSERT INTO 收支表 (%1) SELECT %2 FROM (SELECT n AS g FROM s) q JOIN bench_branch a ON a.i = g % 50")
                      .arg(cols.join(u','), values.join(u',')),
            {1, n});
    db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// Connects to the postgres maintenance database, because PostgreSQL does not drop the database a
// session is connected to; the host, port and user come from the environment. A failed drop is
// printed rather than thrown, and a failed connection does nothing.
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
