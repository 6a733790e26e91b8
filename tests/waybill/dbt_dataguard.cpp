// The data layer under load and faults: many workstations saving waybills at
// once, a server connection ended under the client, simultaneous logins of
// one account, and text no database can store.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Login.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "waybill/waybill_store.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// The client's own connection, for the checks made on the main thread; each worker thread opens a
// connection of its own.
DbConnection &db() { return DM->ADOAccess; }

// Builds a complete new waybill for number: code number-H (R0000042 gives R0000042-H), one goods
// line of 2 pieces and 30 freight matching the header totals, and a cargo record in 在始发仓, all on a
// fixed date.
waybill::NewWaybill makeWaybill(const QString &number)
{
    waybill::NewWaybill w;
    w.number = number;
    w.code = number + QStringLiteral("-H");
    w.date = QStringLiteral("2026-12-14");
    w.time = QStringLiteral("2026-12-14 09:00:00");
    w.eventText = QStringLiteral("到达恒途物流");
    w.user = QStringLiteral("管理员");
    w.waybill("运单号", number)("货物编号", w.code)("单据类型", QStringLiteral("发货单"))
        ("单据状态", QStringLiteral("在始发仓"))("托运日期", w.date)("文本日期", w.date)("总数量", 2.0)
        ("库存数量", 2.0)("总运费", 30.0)("Filiale1", QStringLiteral("A"))("Filiale1N", QStringLiteral("恒途物流"));
    waybill::Row goods;
    goods("运单号", number)("品名", QStringLiteral("钢材"))("数量", 2.0)("运费", 30.0);
    w.goods << goods;
    w.cargo("运单号", number)("货物编号", w.code)("状态", QStringLiteral("在始发仓"));
    return w;
}

// Runs worker(0..n-1) on n threads at once; false when one did not finish.
bool runWorkers(int n, const std::function<void(int)> &worker)
{
    QList<QThread *> threads;
    for (int i = 0; i < n; ++i)
        threads << QThread::create(worker, i);
    for (QThread *t : threads)
        t->start();
    bool finished = true;
    for (QThread *t : threads) {
        // wait() comes before the && so every thread is waited on and deleted, even after an
        // earlier one ran past its 600000 ms (ten minutes).
        finished = t->wait(600000) && finished;
        delete t;
    }
    return finished;
}

int envCount(const char *name, int fallback)
{
    // An unset, non-numeric, zero or negative variable gives the fallback, since a failed read
    // yields 0.
    const int n = qEnvironmentVariableIntValue(name);
    return n > 0 ? n : fallback;
}

} // namespace

// The tests share one environment, logged in as the administrator, for the whole class; init
// empties the written tables before each test.
class DataGuardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Opens a second connection, terminator, and from it ends the server session behind c, so c
    // finds its connection gone at its next statement.
    void endSession(DbConnection &c)
    {
        DbConnection admin(QStringLiteral("terminator"));
        QString error;
        QVERIFY2(openSharedDatabase(admin, env->folder(), env->ini(), true, &error), qPrintable(error));
        QVERIFY(EndServerSession(admin, c));
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        for (const char *t : {"发货单", "发货清单", "货物信息", "货物流程", "操作日志", "登陆日志", "MAC库"})
            db().exec(QStringLiteral("delete from %1").arg(QString::fromUtf8(t)));
        // Every document counter goes back to 0, so the first number taken in a test is 1
        // (R0000001 in the race).
        db().exec(QStringLiteral("update 单据资料 set 当前号码=0"));
    }

    // Workstations saving at once, each on its own connection: every save
    // stores or meets "运单号重复！" and takes the next number; none fails on
    // a lock, no number is stored twice, and the counter ends on the largest.
    void simultaneousSavesNeverFailOrShareANumber()
    {
        // The defaults give 8 connections of 25 saves, 200 waybills in all.
        const int connections = envCount("HENGTU_RACE_CONNECTIONS", 8);
        const int perConnection = envCount("HENGTU_RACE_SAVES", 25);
        std::atomic<int> duplicates{0};
        std::atomic<int> attempts{0};
        QStringList failures;
        QMutex failuresLock;
        auto worker = [&](int id) {
            DbConnection c(QStringLiteral("race_%1").arg(id));
            QString error;
            if (!openSharedDatabase(c, env->folder(), env->ini(), true, &error)) {
                QMutexLocker l(&failuresLock);
                failures << error;
                return;
            }
            int saved = 0;
            while (saved < perConnection) {
                ++attempts;
                QString number;
                try {
                    // The next number is read from the counter outside any transaction, so two
                    // workers can pick the same one: counter 41 gives R0000042. A save that meets
                    // a taken number counts as a duplicate, and the loop reads the counter again.
                    const qint64 next =
                        c.scalar(QStringLiteral("select 当前号码 from 单据资料 where 单据名称=?"), {QStringLiteral("发货单")})
                            .toLongLong() + 1;
                    number = QStringLiteral("R%1").arg(next, 7, 10, QLatin1Char('0'));
                    if (waybill::storeNewWaybill(c, makeWaybill(number)) == waybill::StoreOutcome::Saved)
                        ++saved;
                    else
                        ++duplicates;
                } catch (const DbError &e) {
                    // The unique key caught a number stored after the check: the
                    // form says "运单号重复！" for it, as for the check itself.
                    bool taken = false;
                    // The number is looked up again. If it is present, another worker stored it
                    // first, so this counts as a duplicate and is retried. If it is absent, or the
                    // lookup fails, the original error is recorded and this worker ends.
                    try {
                        taken = c.scalar(QStringLiteral("select count(*) from 发货单 where 运单号=?"), {number}).toInt() > 0;
                    } catch (const DbError &) {
                    }
                    if (taken) {
                        ++duplicates;
                    } else {
                        // The failure list is shared by all workers, hence the mutex.
                        QMutexLocker l(&failuresLock);
                        failures << e.message();
                        return;
                    }
                }
            }
        };
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runWorkers(connections, worker));
        const double seconds = clock.elapsed() / 1000.0;
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral(" | "))));
        const int total = connections * perConnection;
        // With 200 saves the checks expect 200 rows, 200 distinct numbers, 200 cargo records,
        // counter 200 and largest number R0000200. Numbers are counter + 1, so at least 1, and 200
        // distinct ones whose zero-padded maximum is R0000200 can only be R0000001 to R0000200
        // with no gap.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from 发货单")).toInt(), total);
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct 运单号) from 发货单")).toInt(), total);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from 货物信息")).toInt(), total);
        QCOMPARE(db().scalar(QStringLiteral("select 当前号码 from 单据资料 where 单据名称=?"), {QStringLiteral("发货单")}).toInt(),
                 total);
        QCOMPARE(db().scalar(QStringLiteral("select max(运单号) from 发货单")).toString(),
                 QStringLiteral("R%1").arg(total, 7, 10, QLatin1Char('0')));
        // Throughput over the wall time of all workers, and the share of attempts that met a taken
        // number.
        qInfo("%d connections x %d waybills: %.0f saved/s, %.1f%% of %d attempts met a taken number", connections,
              perConnection, total / seconds, 100.0 * duplicates / attempts, int(attempts));
    }

    // Logins of one account from many workstations at the same moment all
    // succeed and all count.
    void simultaneousLoginsAllCount()
    {
        // 12 workstations logging in 10 times each, 120 logins.
        const int connections = 12;
        const int perConnection = 10;
        QStringList failures;
        QMutex failuresLock;
        auto worker = [&](int id) {
            DbConnection c(QStringLiteral("login_%1").arg(id));
            QString error;
            // A connection that does not open just returns; its logins are then missing, and the
            // counts below fall short of 120.
            if (!openSharedDatabase(c, env->folder(), env->ini(), true, &error))
                return;
            for (int i = 0; i < perConnection; ++i) {
                try {
                    // Each login is its own committed transaction; a DbError is recorded and the
                    // worker goes on with its next login.
                    Transaction tx(c);
                    RecordLogin(c, {QStringLiteral("admin"), QStringLiteral("A"), QStringLiteral("管理员"),
                                    QStringLiteral("恒途物流"), QString(), QString(), QStringLiteral("2026-12-14 09:00:00"),
                                    QStringLiteral("2026-12-14"), QStringLiteral("10.0.0.%1").arg(id),
                                    QStringLiteral("PC%1").arg(id), QStringLiteral("00-11-22-33-44-55")});
                    tx.commit();
                } catch (const DbError &e) {
                    QMutexLocker l(&failuresLock);
                    failures << e.message();
                }
            }
        };
        QVERIFY(runWorkers(connections, worker));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral(" | "))));
        // Every worker logs in as admin with the same MAC address but different IP and PC names,
        // so one 登陆日志 row and one MAC库 row must each count all 120 logins.
        QCOMPARE(db().scalar(QStringLiteral("select 登陆次数 from 登陆日志 where 员工号=?"), {QStringLiteral("admin")}).toInt(),
                 connections * perConnection);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from MAC库")).toInt(), 1);
        QCOMPARE(db().scalar(QStringLiteral("select 登陆次数 from MAC库")).toInt(), connections * perConnection);
    }

    // A session ended between two actions: the next action runs on a new one.
    void lostConnectionBetweenActions()
    {
        if (!env->isPostgres())
            QSKIP("an embedded database has no server connection to lose");
        // The session id before the break; a different id after the read shows that the read ran
        // on a new connection.
        const quint64 session = db().session();
        endSession(db());
        // A read is repeated once on the new connection.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from 发货单")).toInt(), 0);
        QVERIFY(db().session() != session);

        endSession(db());
        // A save starts its transaction on the new connection.
        QCOMPARE(waybill::storeNewWaybill(db(), makeWaybill(QStringLiteral("L1"))), waybill::StoreOutcome::Saved);

        endSession(db());
        // A write is not repeated: the server may have done it before the break.
        try {
            // This update is expected to throw rather than be repeated. The counter's expected 1
            // comes from the L1 save, since the lost update added nothing.
            db().exec(QStringLiteral("update 单据资料 set 当前号码=当前号码+1 where 单据名称=?"), {QStringLiteral("发货单")});
            QFAIL("a write on a lost connection must fail");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), kConnectionLostMessage);
        }
        QCOMPARE(db().scalar(QStringLiteral("select 当前号码 from 单据资料 where 单据名称=?"), {QStringLiteral("发货单")}).toInt(), 1);
        QCOMPARE(waybill::storeNewWaybill(db(), makeWaybill(QStringLiteral("L2"))), waybill::StoreOutcome::Saved);
    }

    // A session ended inside a save: the save fails with the message and
    // leaves nothing; the next save succeeds.
    void lostConnectionInsideASave()
    {
        if (!env->isPostgres())
            QSKIP("an embedded database has no server connection to lose");
        try {
            // The callback runs inside the save: it ends the session, then writes a log row, so
            // the save breaks mid-transaction and must throw.
            waybill::storeNewWaybill(db(), makeWaybill(QStringLiteral("L3")), [&] {
                endSession(db());
                F_report->log(QStringLiteral("L3"), QStringLiteral("新增运单"), QStringLiteral("新增"), QStringLiteral("发货开单"));
            });
            QFAIL("the save must fail");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), kConnectionLostMessage);
        }
        // No open transaction, five empty tables and a counter still at 0 show that nothing of L3
        // was kept; saving L3 again then succeeds with the same number.
        QCOMPARE(db().transactionDepth(), 0);
        for (const char *t : {"发货单", "发货清单", "货物信息", "货物流程", "操作日志"})
            QCOMPARE(db().scalar(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(t))).toInt(), 0);
        QCOMPARE(db().scalar(QStringLiteral("select 当前号码 from 单据资料 where 单据名称=?"), {QStringLiteral("发货单")}).toInt(), 0);
        QCOMPARE(waybill::storeNewWaybill(db(), makeWaybill(QStringLiteral("L3"))), waybill::StoreOutcome::Saved);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from 发货单")).toInt(), 1);
    }

    // Text no database stores is refused before any statement, everywhere.
    void unstorableTextIsRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("stored");
        // The length 3 is given because a NUL would otherwise end the UTF-16 text. Lone surrogates
        // are refused, while U+20000, a surrogate pair forming one character, is stored.
        QTest::newRow("nul") << QString::fromUtf16(u"张\u0000三", 3) << false;
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << false;
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << false;
        QTest::newRow("a pair is one character") << QString::fromUtf16(u"\U00020000") << true;
        // Quotes and -- are passed as a bound parameter and must come back unchanged.
        QTest::newRow("quotes and dashes") << QStringLiteral("O'B--;") << true;
    }
    void unstorableTextIsRefused()
    {
        QFETCH(QString, value);
        QFETCH(bool, stored);
        try {
            // Storable values must insert and read back equal. Refused ones must throw
            // kInvalidTextMessage and leave 操作日志 empty, which the count below checks either way.
            db().exec(QStringLiteral("insert into 操作日志 (备注) values (?)"), {value});
            QVERIFY(stored);
        } catch (const DbError &e) {
            QVERIFY(!stored);
            QCOMPARE(e.message(), kInvalidTextMessage);
        }
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from 操作日志")).toInt(), stored ? 1 : 0);
        if (stored)
            QCOMPARE(db().scalar(QStringLiteral("select 备注 from 操作日志")).toString(), value);
    }
};

HENGTU_DB_TEST_MAIN(DataGuardTest)
#include "dbt_dataguard.moc"
