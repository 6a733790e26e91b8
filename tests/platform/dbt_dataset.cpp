// The data layer on both backends: datasets written back by key, transactions,
// procedures, and values that must stay values.
#include "support/testenv.h"
#include "shell/DM.h"
#include "platform/db/storedproc.h"

#include <QtTest>

class DataSetTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    DbConnection &db() { return DM->ADOAccess; }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        db().exec("CREATE TABLE 测试表 (" + db().dialect().identityColumn() + ", 名称 TEXT, 金额 " +
                  db().dialect().moneyType() + ", 数量 " + db().dialect().intType() + ")");
    }
    void cleanup() { env.reset(); }

    void insertEditDeleteByKey()
    {
        DataSet ds(&db());
        ds.setTable("测试表");
        ds.open("select * from 测试表 where 1=0");
        ds.insert();
        ds.setValue("名称", "甲");
        ds.setValue("金额", 12.5);
        ds.setValue("数量", 3);
        ds.post();
        QCOMPARE(ds.recordCount(), 1);
        QVERIFY(ds.value("ID").toLongLong() > 0);
        QCOMPARE(ds.text("名称"), QString("甲"));
        const qint64 id = ds.value("id").toLongLong(); // fields are found whatever their case

        ds.open("select * from 测试表 where ID=?", {id});
        ds.edit();
        ds.setValue("金额", 20.0);
        QCOMPARE(ds.number("金额"), 20.0); // the edit buffer is what the row shows
        ds.post();
        QCOMPARE(db().scalar("select 金额 from 测试表 where ID=?", {id}).toDouble(), 20.0);
        QCOMPARE(db().scalar("select 名称 from 测试表 where ID=?", {id}).toString(), QString("甲"));

        ds.remove();
        QVERIFY(ds.isEmpty());
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 0);
    }

    void cancelWritesNothing()
    {
        DataSet ds(&db());
        ds.setTable("测试表");
        ds.open("select * from 测试表");
        ds.insert();
        ds.setValue("名称", "乙");
        ds.cancel();
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 0);
    }

    void hostileValuesStayValues_data()
    {
        QTest::addColumn<QString>("value");
        for (const char *v : {"x' or '1'='1", "'; drop table 测试表; --", "50%_off\\", "a\"b", "汉字'--", "\\'", "%"})
            QTest::newRow(v) << QString::fromUtf8(v);
    }
    void hostileValuesStayValues()
    {
        QFETCH(QString, value);
        db().exec("insert into 测试表 (名称) values (?)", {"plain"});
        db().exec("insert into 测试表 (名称) values (?)", {value});
        QCOMPARE(db().scalar("select count(*) from 测试表 where 名称=?", {value}).toInt(), 1);
        QCOMPARE(db().scalar("select 名称 from 测试表 where 名称=?", {value}).toString(), value);
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 2);
    }

    void unsafeIdentifiersRefused()
    {
        DataSet ds(&db());
        QVERIFY_THROWS_EXCEPTION(DbError, ds.setTable("测试表; drop table x"));
        ds.setTable("测试表");
        ds.open("select * from 测试表");
        ds.insert();
        QVERIFY_THROWS_EXCEPTION(DbError, ds.setValue("名称) values ('x'); --", 1));
    }

    void transactionRollsBackOnFailure()
    {
        try {
            Transaction tx(db());
            db().exec("insert into 测试表 (名称) values (?)", {"一"});
            {
                Transaction inner(db());
                db().exec("insert into 测试表 (名称) values (?)", {"二"});
                inner.commit();
            }
            db().exec("insert into 没有的表 (名称) values (?)", {"三"});
            tx.commit();
            QFAIL("the failing statement should throw");
        } catch (const DbError &) {
        }
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 0);
        QCOMPARE(db().transactionDepth(), 0);
        // The connection is usable afterwards.
        db().exec("insert into 测试表 (名称) values (?)", {"四"});
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 1);
    }

    void procedures()
    {
        StoredProc sp(&db());
        sp.setProcName("P_select_角色权限");
        sp.setParam("@角色名称", "系统管理员");
        sp.setParam("@权限名称", "收货开单");
        sp.openProc();
        QCOMPARE(sp.recordCount(), 1);
        sp.setProcName("P_select_角色权限");
        sp.setParam("@角色名称", "系统管理员' or '1'='1");
        sp.setParam("@权限名称", "收货开单");
        sp.openProc();
        QCOMPARE(sp.recordCount(), 0);
        sp.setProcName("P_select_角色权限");
        sp.setParam("@没有的参数", "x");
        QVERIFY_THROWS_EXCEPTION(DbError, sp.openProc());
        sp.setProcName("P_没有的过程");
        QVERIFY_THROWS_EXCEPTION(DbError, sp.execProc());
    }

    void locateAndNavigate()
    {
        for (const char *n : {"甲", "乙", "丙"})
            db().exec("insert into 测试表 (名称) values (?)", {QString::fromUtf8(n)});
        DataSet ds(&db());
        ds.open("select * from 测试表 order by ID");
        QSignalSpy moved(&ds, &DataSet::currentChanged);
        QVERIFY(ds.locate("名称", "丙"));
        QCOMPARE(ds.recNo(), 2);
        QCOMPARE(moved.size(), 1);
        ds.next();
        QVERIFY(ds.eof());
        ds.first();
        QCOMPARE(ds.text("名称"), QString("甲"));
        QVERIFY(!ds.locate("名称", "丁"));
        QCOMPARE(ds.model()->rowCount(), 3);
    }

    void serverTimeReadable()
    {
        const QString t = db().scalar(db().dialect().serverTimeSelect()).toString();
        QDateTime dt = QDateTime::fromString(t.left(19), "yyyy-MM-dd HH:mm:ss");
        QVERIFY2(dt.isValid(), qPrintable(t));
        QVERIFY(qAbs(dt.secsTo(QDateTime::currentDateTime())) < 5);
    }
};

HENGTU_DB_TEST_MAIN(DataSetTest)
#include "dbt_dataset.moc"
