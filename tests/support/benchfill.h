#pragma once
// The large database of the benchmarks: 50 branches and as many waybills as
// asked for, made by the database itself.
#include "platform/db/connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class TestEnv;

// The frame of a database benchmark's main(): the application with its message
// boxes scripted, a fresh database on the backend HENGTU_TEST_BACKEND names
// (pg with HENGTU_PG_HOST/PORT/USER) and the administrator logged in, then
// body. The PostgreSQL database is large and goes with the run unless
// BENCH_KEEP is set. Returns body's exit code; 77 when PostgreSQL is asked for
// but not configured, 1 when the set-up failed.
int BenchMain(int argc, char **argv, const std::function<int(TestEnv &env, DbConnection &db)> &body);

// Resident or peak memory of this process (VmRSS, VmHWM), in MB.
double BenchStatusMb(const char *key);
// A line of the benchmark's report, flushed at once.
void BenchSay(const QString &s);
// 50 branches: the head office A, seven regions AB..AH, six branches under each.
QList<QPair<QString, QString>> BenchBranches();
// n waybills dated in order over `days` days from firstDay ("yyyy-MM-dd"),
// spread over the 50 branches (they are added to 单位设置 too), then the
// statistics gathered as a database in use has them.
void BenchFillWaybills(DbConnection &db, int n, const QString &firstDay = QStringLiteral("2024-01-01"), int days = 1096);
// The settlement ledgers of those waybills: every fifth carries a cash on
// delivery and a rebate, every 25th a claim as well, each ledger in every
// state it can be in (未核销, 部分核销, 已核销; COD with and without a
// deduction, paid out in part or in full with a fee); the rest carry none.
// The freight receipts by thirds 未核销, 部分核销 (half), 已核销. Statistics
// are gathered again.
void BenchFillSettlements(DbConnection &db);
// n consignment orders dated in order over `days` days from firstDay, over the
// branches of BenchFillWaybills (call it first), each with its 网点往来帐 row.
// Trip types in every branch: six in ten "司机发车", two "短途送货", two
// "同行外包" (whose 应付款 is 10..50 below 运费总额). About
// 300 partner carriers and 2,000 own plates, each plate with its driver;
// 总票数 as text, 运行里程 "0" for one trip in five. The driver and partner
// ledgers by thirds 未核销, 部分核销 (half paid), 已核销; the branch ledgers
// as independently. Statistics are gathered.
void BenchFillOrders(DbConnection &db, int n = 200000, const QString &firstDay = QStringLiteral("2026-01-01"),
                     int days = 365);
// Two 单车报销 lines for every order of BenchFillOrders (call it first), over
// ten subjects of the lookup list "报销科目" (added to 通用资料), dated as
// the order, with the order's driver, plate and branch; each order's 报销金额
// becomes the sum of its lines. Statistics are gathered.
void BenchFillTripExpenses(DbConnection &db);
// 60 财务科目 (20 income, 40 expense) and n 收支表 vouchers over them, dated
// in order over `days` days from firstDay and spread over the branches of
// BenchFillWaybills (call it first). Statistics are gathered.
void BenchFillJournal(DbConnection &db, int n = 100000, const QString &firstDay = QStringLiteral("2026-01-01"),
                      int days = 365);
// Drops a benchmark's PostgreSQL database (BenchMain does it for its own).
void BenchDropDatabase(const QString &name);
