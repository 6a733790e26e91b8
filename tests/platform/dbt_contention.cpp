// Two workstations that each hold a row the other needs: the server breaks
// the deadlock by failing one of them. The data layer's error then reads the
// system's own text, not the server's, the failed transaction leaves nothing
// written, and its connection goes on working.
#include "support/testenv.h"
#include "shell/DM.h"
#include "platform/db/dbini.h"
#include "platform/ui/msg.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Sessions of the test's database waiting for a lock, seen from a connection
// outside any transaction.
int lockWaiters(DbConnection &c)
{
    return c.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                   "and wait_event_type='Lock'"))
        .toInt();
}

} // namespace

class ContentionTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    DbConnection &db() { return DM->ADOAccess; }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        db().exec("CREATE TABLE 测试_争用 (" + db().dialect().identityColumn() + ", 名称 TEXT, 金额 " +
                  db().dialect().moneyType() + ")");
        db().exec("INSERT INTO 测试_争用 (名称, 金额) VALUES ('甲', 1)");
        db().exec("INSERT INTO 测试_争用 (名称, 金额) VALUES ('乙', 1)");
        Msg::clearShown();
    }
    void cleanup() { env.reset(); }

    // Two rows taken in opposite order: one workstation goes through, the
    // other reads "数据正被其他电脑修改，请重试！" and its first write is gone too.
    void deadlockReadsAsBusy()
    {
        if (!env->isPostgres())
            QSKIP("SQLite has one writer: every transaction takes the whole file first, so none waits on another");
        const QString folder = env->folder();
        const DbIniValues ini = env->ini();
        std::atomic<bool> otherHolds{false};
        std::atomic<bool> otherDone{false};
        QString otherError;
        std::thread other([&] {
            DbConnection c(QStringLiteral("contention_ws"));
            QString error;
            if (!openSharedDatabase(c, folder, ini, false, &error)) {
                otherError = error;
                otherHolds = true;
                return;
            }
            try {
                Transaction tx(c);
                c.exec(QStringLiteral("UPDATE 测试_争用 SET 金额=金额+10 WHERE 名称='乙'"));
                otherHolds = true;
                // Waits for this test's row 甲, which waits for this row 乙.
                c.exec(QStringLiteral("UPDATE 测试_争用 SET 金额=金额+10 WHERE 名称='甲'"));
                tx.commit();
                otherDone = true;
            } catch (const DbError &e) {
                otherError = e.message();
            }
            c.close();
        });
        QString mine;
        bool mineDone = false;
        try {
            Transaction tx(db());
            db().exec(QStringLiteral("UPDATE 测试_争用 SET 金额=金额+100 WHERE 名称='甲'"));
            while (!otherHolds)
                QThread::msleep(5);
            // The other one waits for 甲 before this one asks for 乙.
            {
                DbConnection watch(QStringLiteral("contention_watch"));
                QString error;
                QVERIFY2(openSharedDatabase(watch, folder, ini, false, &error), qPrintable(error));
                for (int i = 0; i < 1000 && lockWaiters(watch) == 0; ++i)
                    QThread::msleep(5);
                QCOMPARE(lockWaiters(watch), 1);
                watch.close();
            }
            db().exec(QStringLiteral("UPDATE 测试_争用 SET 金额=金额+100 WHERE 名称='乙'"));
            tx.commit();
            mineDone = true;
        } catch (const DbError &e) {
            mine = e.message();
            // What the application's error box shows of it.
            Msg::error(e.message());
        }
        other.join();

        // Exactly one was given up, and it reads the system's text.
        QVERIFY(mineDone != otherDone);
        const QString refused = mineDone ? otherError : mine;
        QCOMPARE(refused, kDataBusyMessage);
        QCOMPARE(refused, QString("数据正被其他电脑修改，请重试！"));
        if (!mineDone) {
            QCOMPARE(Msg::lastText(), QString("数据正被其他电脑修改，请重试！"));
            QCOMPARE(Msg::shown().last().kind, Msg::Kind::Error);
        }
        // Only the survivor's two writes are there.
        const double each = mineDone ? 100 : 10;
        QCOMPARE(db().scalar("SELECT 金额 FROM 测试_争用 WHERE 名称='甲'").toDouble(), 1 + each);
        QCOMPARE(db().scalar("SELECT 金额 FROM 测试_争用 WHERE 名称='乙'").toDouble(), 1 + each);
        // The refused workstation's connection is usable again.
        if (!mineDone) {
            Transaction tx(db());
            QCOMPARE(db().exec("UPDATE 测试_争用 SET 名称='丙' WHERE 名称='甲'"), 1);
            tx.commit();
            QCOMPARE(db().scalar("SELECT COUNT(*) FROM 测试_争用 WHERE 名称='丙'").toInt(), 1);
        }
    }
};

HENGTU_DB_TEST_MAIN(ContentionTest)
#include "dbt_contention.moc"
