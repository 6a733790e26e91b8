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
// Drops a benchmark's PostgreSQL database (BenchMain does it for its own).
void BenchDropDatabase(const QString &name);
