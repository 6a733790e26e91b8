#pragma once
// The large database of the benchmarks: 50 branches and as many waybills as
// asked for, made by the database itself.
#include "platform/db/connection.h"

#include <QList>
#include <QPair>
#include <QString>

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
// Statistics are gathered again.
void BenchFillSettlements(DbConnection &db);
// Drops the benchmark's PostgreSQL database: it is large and goes with the run.
void BenchDropDatabase(const QString &name);
