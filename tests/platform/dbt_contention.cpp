// Two workstations that each hold a row the other needs: the server breaks
// the deadlock by failing one of them. The data layer's error then reads the
// system's own text, not the server's, the failed transaction leaves nothing
// written, and its connection goes on working.
#include "support/testenv.h"
#include "shell/DM.h"
#include "platform/db/dbini.h"
#include "platform/ui/msg.h"
#include "support/otherworkstation.h"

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
            Msg::failure(e);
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

    // A number another workstation saves at the same instant: the key met
    // reads as the number taken, in the system's words and as information,
    // whether the other one committed first or still holds its transaction.
    // Its own statement rolls back with the rest, and the connection goes on.
    // A number's unique key met reads as the number taken, in the system's
    // words; the row ID met is a fault, shown with the server's text, which
    // names the table. Either way the server's text is kept and nothing of
    // the failed transaction stays.
    void uniqueKeyReadsAsNumberTaken_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("rowId");
        QTest::newRow("committed before, the number") << false << false;
        QTest::newRow("held open meanwhile, the number") << true << false;
        QTest::newRow("committed before, the row ID") << false << true;
        QTest::newRow("held open meanwhile, the row ID") << true << true;
    }
    void uniqueKeyReadsAsNumberTaken()
    {
        QFETCH(bool, held);
        QFETCH(bool, rowId);
        db().exec("CREATE TABLE 测试_编号 (" + db().dialect().identityColumn() + ", 编号 VARCHAR(20), 备注 TEXT)");
        db().exec("CREATE UNIQUE INDEX ux_测试_编号_1 ON 测试_编号 (编号)");
        auto takeIt = [](DbConnection &c) {
            c.exec(QStringLiteral("INSERT INTO 测试_编号 (ID, 编号, 备注) VALUES (7, '000001', '别的电脑')"));
        };
        std::unique_ptr<OtherWorkstation> other;
        if (held)
            other = std::make_unique<OtherWorkstation>(*env, takeIt);
        else
            takeIt(db());
        DbError::Kind kind = DbError::Kind::Refusal;
        QString server;
        try {
            Transaction tx(db());
            db().exec("UPDATE 测试_争用 SET 金额=金额+5 WHERE 名称='甲'");
            if (rowId)
                db().exec("INSERT INTO 测试_编号 (ID, 编号, 备注) VALUES (7, '000002', '本机')");
            else
                db().exec("INSERT INTO 测试_编号 (编号, 备注) VALUES ('000001', '本机')");
            tx.commit();
        } catch (const DbError &e) {
            kind = e.kind();
            server = e.serverText();
            Msg::failure(e);
        }
        if (other)
            QVERIFY(other->finish());
        QVERIFY(server.contains(QString("测试_编号")));
        QCOMPARE(Msg::shown().size(), 1);
        if (rowId) {
            QCOMPARE(kind, DbError::Kind::Failure);
            QCOMPARE(Msg::shown().last().kind, Msg::Kind::Error);
            QVERIFY2(Msg::lastText().contains(QString("测试_编号")), qPrintable(Msg::lastText()));
        } else {
            QCOMPARE(kind, DbError::Kind::NumberTaken);
            QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
            QCOMPARE(Msg::lastText(), QString("该编号已被其他电脑使用，请重新输入！"));
            QVERIFY2(server.contains(QString("ux_测试_编号_1")) || server.contains(QString("测试_编号.编号")),
                     qPrintable(server));
        }
        QCOMPARE(db().scalar("SELECT 备注 FROM 测试_编号").toString(), QString("别的电脑"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM 测试_编号").toInt(), 1);
        QCOMPARE(db().scalar("SELECT 金额 FROM 测试_争用 WHERE 名称='甲'").toDouble(), 1.0);
        db().exec("INSERT INTO 测试_编号 (ID, 编号, 备注) VALUES (8, '000002', '本机')");
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM 测试_编号").toInt(), 2);
    }

    // A service's refusal is information, as is typed text no database can
    // store; a failure stays an error box.
    void refusalIsInformation()
    {
        Msg::failure(DbError::refusal(QStringLiteral("该委托单的货物已在目的地签收或转运，不能删除！")));
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        try {
            db().exec("UPDATE 测试_争用 SET 名称=? WHERE 名称='甲'", {QString(QChar(0xD800))});
            QFAIL("a lone surrogate was stored");
        } catch (const DbError &e) {
            Msg::failure(e);
        }
        QCOMPARE(Msg::lastText(), QString("输入内容含有无效字符！"));
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        Msg::failure(DbError(QStringLiteral("磁盘已满")));
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Error);
    }
};

HENGTU_DB_TEST_MAIN(ContentionTest)
#include "dbt_contention.moc"
