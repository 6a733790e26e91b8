// The data layer on both backends: datasets written back by key, transactions,
// procedures, and values that must stay values.
#include "support/testenv.h"
#include "shell/DM.h"
#include "platform/db/dbini.h"
#include "platform/db/storedproc.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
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
        // The identity, money and integer column types come from the dialect, so one CREATE serves
        // both SQLite and PostgreSQL; the identity column is the one later read back as ID.
        db().exec("CREATE TABLE 测试表 (" + db().dialect().identityColumn() + ", 名称 TEXT, 金额 " +
                  db().dialect().moneyType() + ", 数量 " + db().dialect().intType() + ")");
    }
    // Resetting the environment ends the test's database, so no table or row carries over into the
    // next test.
    void cleanup() { env.reset(); }

    void insertEditDeleteByKey()
    {
        DataSet ds(&db());
        ds.setTable("测试表");
        // The where 1=0 query gives an empty set that still has the table's columns, so insert()
        // has a row shape to fill without reading any data.
        ds.open("select * from 测试表 where 1=0");
        ds.insert();
        ds.setValue("名称", "甲");
        ds.setValue("金额", 12.5);
        ds.setValue("数量", 3);
        ds.post();
        // After post the new row is in the set and carries the key the database generated; the
        // next lines read it under both spellings of the column name.
        QCOMPARE(ds.recordCount(), 1);
        QVERIFY(ds.value("ID").toLongLong() > 0);
        QCOMPARE(ds.text("名称"), QString("甲"));
        const qint64 id = ds.value("id").toLongLong(); // fields are found whatever their case

        // Reopened by key with a bound parameter, so the edit below writes only this row; the
        // later read of 名称 checks that a field not touched by the edit is not overwritten.
        ds.open("select * from 测试表 where ID=?", {id});
        ds.edit();
        ds.setValue("金额", 20.0);
        QCOMPARE(ds.number("金额"), 20.0); // the edit buffer is what the row shows
        ds.post();
        QCOMPARE(db().scalar("select 金额 from 测试表 where ID=?", {id}).toDouble(), 20.0);
        QCOMPARE(db().scalar("select 名称 from 测试表 where ID=?", {id}).toString(), QString("甲"));

        // remove deletes the current row in the table and from the set, leaving the set empty
        // because it was the only row.
        ds.remove();
        QVERIFY(ds.isEmpty());
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 0);
    }

    // A row another workstation deleted after the list was read: remove()
    // says none went, and the row leaves the list all the same.
    void removeCountsWhatWent()
    {
        // Two rows are read into the set, then the first is deleted behind the set's back, as
        // another workstation would do it.
        db().exec("insert into 测试表 (名称) values ('甲'), ('乙')");
        DataSet ds(&db());
        ds.setTable("测试表");
        ds.open("select * from 测试表 ORDER BY ID");
        db().exec("delete from 测试表 where 名称='甲'");
        // The remove of the vanished row reports zero rows deleted, yet still drops it from the
        // set, so the cursor lands on 乙 and the second remove deletes a real row.
        QCOMPARE(ds.remove(), 0);
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.text("名称"), QString("乙"));
        QCOMPARE(ds.remove(), 1);
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 0);
    }

    // A change posted to a row another workstation removed meanwhile says so
    // and writes nothing.
    void postOfARowGoneMeanwhile()
    {
        db().exec("insert into 测试表 (名称) values ('甲')");
        DataSet ds(&db());
        ds.setTable("测试表");
        ds.open("select * from 测试表 ORDER BY ID");
        // Deleted after the set has read the row, so the write issued by post() has no row to
        // match.
        db().exec("delete from 测试表");
        ds.edit();
        ds.setValue("名称", "乙");
        try {
            ds.post();
            QFAIL("posted to a row that is gone");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QString("本记录不存在或已被删除，本次操作无效！"));
            QCOMPARE(e.kind(), DbError::Kind::Refusal); // shown as information
        }
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 0);
    }

    // takeRows counts the rows of its condition, only inside a transaction.
    // On PostgreSQL a row taken is held: another workstation's conditional
    // UPDATE of it waits for the commit and is judged on the committed row.
    void takeRowsHoldsUntilCommit()
    {
        db().exec("insert into 测试表 (名称, 金额) values ('甲', 10), ('乙', 10)");
        // Outside a transaction takeRows throws instead of counting.
        QVERIFY_THROWS_EXCEPTION(DbError, db().takeRows("测试表", "名称=?", {"甲"}));
        {
            Transaction tx(db());
            // Both rows have 金额 10, so the count is 2; a condition that matches nothing gives 0
            // without an error.
            QCOMPARE(db().takeRows("测试表", "金额=?", {10.0}), 2);
            QCOMPARE(db().takeRows("测试表", "名称=?", {"丙"}), 0);
            tx.commit();
        }
        if (!env->isPostgres())
            return; // the write lock of BEGIN IMMEDIATE holds every row already
        // changed stays -1 and error stays empty unless the other thread's update actually runs,
        // so each outcome can be told apart below.
        int changed = -1;
        QString error;
        // Copied out so the thread can open its own connection to the same database with the same
        // settings, without touching this thread's connection.
        const QString folder = env->folder();
        const DbIniValues ini = env->ini();
        // Joined after the transaction below has ended, whatever happens.
        struct Joined {
            std::unique_ptr<QThread> t;
            // Locals are destroyed in reverse order of declaration, so this wait runs only after
            // tx has ended; a thread still blocked on the held row would otherwise be waited for
            // while its lock is still held, and the test would hang.
            ~Joined()
            {
                if (t)
                    t->wait();
            }
        } other;
        Transaction tx(db());
        // The row 甲 is taken inside the open transaction; from here another session's conditional
        // update of it has to wait.
        QCOMPARE(db().takeRows("测试表", "名称=?", {"甲"}), 1);
        other.t.reset(QThread::create([&] {
            // A connection of its own under a separate name, because the main connection is inside
            // the transaction and is used by the test's thread.
            DbConnection c("take_other");
            // If the open fails the thread returns at once, leaving changed at -1, so the check of
            // changed below fails.
            if (!openSharedDatabase(c, folder, ini, false, &error))
                return;
            try {
                // The condition 金额=10 held when the row was taken; judged on the committed row,
                // where 金额 is 0, it matches nothing and returns 0.
                changed = c.exec("update 测试表 set 金额=金额+5 where 名称=? and 金额=10", {"甲"});
            } catch (const DbError &e) {
                error = e.message();
            }
        }));
        other.t->start();
        bool waited = false;
        QElapsedTimer t;
        t.start();
        // Polls every 5 ms, for at most 10 s, until some session in this database waits on a lock,
        // which here is the other thread's update blocked behind the taken row.
        while (!waited && t.elapsed() < 10000) {
            db().scalar("select pg_stat_clear_snapshot()"); // a fresh view of the sessions
            waited = db().scalar("select count(*) from pg_stat_activity where datname=current_database() "
                                 "and wait_event_type='Lock'")
                         .toInt()
                     > 0;
            if (!waited)
                QThread::msleep(5);
        }
        // The held row is changed before the commit, so the waiting update's condition no longer
        // holds on the committed row.
        db().exec("update 测试表 set 金额=0 where 名称=?", {"甲"});
        tx.commit();
        // The thread can only finish once the commit has released the row; up to 30 s are allowed.
        QVERIFY(other.t->wait(30000));
        QCOMPARE(error, QString());
        QVERIFY(waited);
        // Zero rows changed and 金额 still 0 show the update was judged on the committed value, not
        // on the 10 it saw before it waited.
        QCOMPARE(changed, 0);
        QCOMPARE(db().scalar("select 金额 from 测试表 where 名称=?", {"甲"}).toDouble(), 0.0);
    }

    void cancelWritesNothing()
    {
        DataSet ds(&db());
        ds.setTable("测试表");
        ds.open("select * from 测试表");
        ds.insert();
        ds.setValue("名称", "乙");
        // cancel drops the pending insert, so nothing reaches the table.
        ds.cancel();
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 0);
    }

    void hostileValuesStayValues_data()
    {
        QTest::addColumn<QString>("value");
        // Each value mixes quotes, comment markers, statement separators, LIKE wildcards or
        // backslashes; the value itself is used as the row's name.
        for (const char *v : {"x' or '1'='1", "'; drop table 测试表; --", "50%_off\\", "a\"b", "汉字'--", "\\'", "%"})
            QTest::newRow(v) << QString::fromUtf8(v);
    }
    void hostileValuesStayValues()
    {
        QFETCH(QString, value);
        // A plain row sits beside it, so a value that widened the WHERE clause would give a count
        // above 1 and a total other than 2.
        db().exec("insert into 测试表 (名称) values (?)", {"plain"});
        db().exec("insert into 测试表 (名称) values (?)", {value});
        QCOMPARE(db().scalar("select count(*) from 测试表 where 名称=?", {value}).toInt(), 1);
        QCOMPARE(db().scalar("select 名称 from 测试表 where 名称=?", {value}).toString(), value);
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 2);
    }

    void unsafeIdentifiersRefused()
    {
        DataSet ds(&db());
        // Table and field names are checked as identifiers; a name carrying SQL is refused with
        // DbError by setTable and by setValue alike.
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
                // The inner commit only closes the nesting level; its row still goes when the
                // outer transaction rolls back, as the count of 0 below shows.
                inner.commit();
            }
            // The missing table makes exec throw, so tx.commit is skipped and the transaction
            // rolls back as tx leaves scope.
            db().exec("insert into 没有的表 (名称) values (?)", {"三"});
            tx.commit();
            QFAIL("the failing statement should throw");
        } catch (const DbError &) {
        }
        QCOMPARE(db().scalar("select count(*) from 测试表").toInt(), 0);
        // A depth of 0 shows that every nesting level was unwound, not just the outer one.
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
        // Parameters are bound by name; the test database holds exactly one row for this role and
        // permission.
        sp.openProc();
        QCOMPARE(sp.recordCount(), 1);
        sp.setProcName("P_select_角色权限");
        sp.setParam("@角色名称", "系统管理员' or '1'='1");
        sp.setParam("@权限名称", "收货开单");
        sp.openProc();
        // The quote and the or-clause stay part of the role name, which matches no role, so the
        // count drops from 1 to 0.
        QCOMPARE(sp.recordCount(), 0);
        sp.setProcName("P_select_角色权限");
        sp.setParam("@没有的参数", "x");
        // An unknown parameter name throws, as does an unknown procedure just below.
        QVERIFY_THROWS_EXCEPTION(DbError, sp.openProc());
        sp.setProcName("P_没有的过程");
        QVERIFY_THROWS_EXCEPTION(DbError, sp.execProc());
    }

    void locateAndNavigate()
    {
        for (const char *n : {"甲", "乙", "丙"})
            db().exec("insert into 测试表 (名称) values (?)", {QString::fromUtf8(n)});
        DataSet ds(&db());
        // No setTable here, since the set is only read and moved through.
        ds.open("select * from 测试表 order by ID");
        QSignalSpy moved(&ds, &DataSet::currentChanged);
        QVERIFY(ds.locate("名称", "丙"));
        // recNo counts from 0, so 丙, the third row, is 2.
        QCOMPARE(ds.recNo(), 2);
        // The jump made by locate emits currentChanged exactly once.
        QCOMPARE(moved.size(), 1);
        ds.next();
        // next past the last row sets eof instead of wrapping to the first.
        QVERIFY(ds.eof());
        ds.first();
        QCOMPARE(ds.text("名称"), QString("甲"));
        // A failed locate returns false, and the model still holds all three rows.
        QVERIFY(!ds.locate("名称", "丁"));
        QCOMPARE(ds.model()->rowCount(), 3);
    }

    // Rows just written are shown without reading them again: what the
    // layer says the file gives back must be what it gives back.
    void sqliteReadBackAsTheFileGives()
    {
        if (env->isPostgres())
            QSKIP("SQLite only");
        // The empty type gives a column with no declared type; the list covers each affinity
        // SQLite derives from a declared type, two declarations for each.
        const QStringList types{"INTEGER", "BIGINT", "REAL", "DOUBLE PRECISION", "TEXT", "VARCHAR(10)",
                                "BLOB", "", "NUMERIC", "DATE"};
        QStringList columns;
        for (int i = 0; i < types.size(); ++i)
            columns << QString("c%1 %2").arg(i).arg(types[i]);
        db().exec(QString("CREATE TABLE 读回表 (%1)").arg(columns.join(", ")));
        // Values at the edges of SQLite's conversions: null and empty strings, numeric-looking
        // text with spaces, exponents, leading zeros or trailing letters, an integer beyond the
        // signed 64-bit range, negative zero, huge and inexact reals, dates, times, a blob with an
        // embedded zero and a typed null.
        const QVariantList values{QVariant(), QString(), QString(""), QString("甲乙"), QString("12"), QString(" 1.5e3 "),
                                  QString("12a"), QString("-007"), QString("-"), QString("1234567890123456789"),
                                  qulonglong(5), qulonglong(1) << 63, 7, true, qlonglong(1) << 40, -3, 2.5, 3.0, -0.0, 1e300, 0.1,
                                  QDate(2026, 1, 2), QDate(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 8)),
                                  QTime(1, 2, 3), QByteArray("a\0b", 3), QByteArray(), QVariant(QMetaType::fromType<double>())};
        // One placeholder per column, with the same value bound to each, so one insert tries the
        // value against every declared type.
        const QStringList marks(types.size(), "?");
        int certain = 0;
        for (const QVariant &v : values) {
            // Cleared first so the table holds exactly this value's row.
            db().exec("DELETE FROM 读回表");
            db().exec(QString("INSERT INTO 读回表 VALUES (%1)").arg(marks.join(", ")), QVariantList(types.size(), v));
            const RowSet rs = db().query("SELECT * FROM 读回表");
            QCOMPARE(rs.rows.size(), 1);
            for (int i = 0; i < types.size(); ++i) {
                QVariant read;
                // Where sqliteReadBack returns false it makes no prediction and the column is
                // skipped; certain counts the predictions that were checked.
                if (!sqliteReadBack(v, sqliteAffinity(types[i]), &read))
                    continue;
                ++certain;
                const QVariant &file = rs.rows[0][i];
                // Type and nullness are compared as well as value, because QVariant equality alone
                // treats an integer and a real of the same number as equal.
                QVERIFY2(read.typeId() == file.typeId() && read.isNull() == file.isNull() && read == file,
                         qPrintable(QString("%1 into %2: %3 (%4) against %5 (%6)")
                                        .arg(v.toString(), types[i], read.toString(), read.typeName(),
                                             file.toString(), file.typeName())));
            }
        }
        // What a copy of server rows writes is known without the file.
        for (const auto &[v, type] : QList<QPair<QVariant, QString>>{{QString("甲"), "TEXT"}, {qlonglong(5), "INTEGER"},
                                                                     {2.5, "REAL"}, {qlonglong(5), "REAL"}, {QString(), "REAL"}, {qulonglong(1), "INTEGER"},
                                                                     {QDate(2026, 1, 2), "TEXT"}, {QString("甲"), "INTEGER"}}) {
            QVariant read;
            // Each pair must get a prediction; only the return value is checked here.
            QVERIFY2(sqliteReadBack(v, sqliteAffinity(type), &read), qPrintable(type));
        }
        QVariant read;
        // Text that is a clean integer, stored in an INTEGER column, is predicted as the 64-bit
        // integer 12.
        QVERIFY(sqliteReadBack(QString("12"), SqliteAffinity::Integer, &read));
        QCOMPARE(read, QVariant(qlonglong(12)));
        QVERIFY(sqliteReadBack(qulonglong(5), SqliteAffinity::Integer, &read));
        // A decimal string in a REAL column and a real in a TEXT column get no prediction.
        QVERIFY(!sqliteReadBack(QString("1.5"), SqliteAffinity::Real, &read));
        QVERIFY(!sqliteReadBack(2.5, SqliteAffinity::Text, &read));
        // More than five checked predictions per value on average, out of ten columns, so the loop
        // cannot pass by predicting almost nothing.
        QVERIFY(certain > values.size() * 5);
    }

    // SQLite statements run on the library directly: what they read and
    // write must be what Qt's driver reads and writes.
    void sqliteValuesAsQtReadsThem()
    {
        if (env->isPostgres())
            QSKIP("SQLite only");
        // Three rows: ordinary values, a row of nulls and empty values, and values of other types
        // than their columns declare.
        const QList<QVariantList> values{
            {1, 2.5, QString("甲"), QByteArray("\x01\x02", 2), 3, QString(""), QDate(2026, 1, 2)},
            {QVariant(), QString(), QVariant(QMetaType::fromType<double>()), QByteArray(), QVariant(), QString(), QDate()},
            {true, qlonglong(1) << 40, QString("7"), QString("z"), 4.5, 7, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))}};
        // Two tables of the same shape, one written by the layer's own statement and one through
        // Qt's driver; column h has no declared type and receives a copy of the value bound to g.
        for (const char *t : {"类型表", "类型表2"})
            db().exec(QString("CREATE TABLE %1 (a INTEGER, b REAL, c TEXT, d BLOB, e NUMERIC, f VARCHAR(10), g DATE, h)").arg(t));
        PreparedStatement insert(db(), "INSERT INTO 类型表 VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        QSqlQuery viaQt(db().database());
        QVERIFY(viaQt.prepare("INSERT INTO 类型表2 VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariantList &v : values) {
            // The last value is bound twice, once for g and once for h.
            insert.exec(v + QVariantList{v.last()});
            for (int i = 0; i < v.size(); ++i)
                viaQt.bindValue(i, v[i]);
            viaQt.bindValue(int(v.size()), v.last());
            QVERIFY(viaQt.exec());
        }
        // Bound alike: the same values of the same types stored.
        for (const char *sql : {"SELECT * FROM 类型表 EXCEPT SELECT * FROM 类型表2", "SELECT * FROM 类型表2 EXCEPT SELECT * FROM 类型表"})
            QCOMPARE(db().query(sql).rows.size(), 0);
        // The a+1 expression and the window count give columns no table declares, so their names
        // and types are compared too.
        const QString sql = "SELECT a, b, c, d, e, f, g, h, a+1 AS \"x\", count(*) over () AS n FROM 类型表 ORDER BY rowid";
        const RowSet direct = db().query(sql);
        QSqlQuery q(db().database());
        QVERIFY(q.exec(sql));
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names << q.record().fieldName(i);
        // Column names must match Qt's, including the aliases x and n.
        QCOMPARE(direct.columns, names);
        int row = 0;
        while (q.next()) {
            QVERIFY(row < direct.rows.size());
            for (int i = 0; i < names.size(); ++i) {
                const QVariant a = direct.rows[row][i], b = q.value(i);
                QVERIFY2(a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b,
                         qPrintable(QString("row %1 %2: %3 against %4").arg(row).arg(names[i], a.toString(), b.toString())));
            }
            ++row;
        }
        QCOMPARE(row, 3);
        // A null string is NULL, an empty one is not.
        QCOMPARE(db().scalar("SELECT count(*) FROM 类型表 WHERE f IS NULL").toInt(), 1);
        // The date bound to g reads back as ISO text.
        QCOMPARE(db().scalar("SELECT g FROM 类型表 WHERE a=1").toString(), QString("2026-01-02"));

        // Errors reach the caller; the transaction they happened in rolls back.
        QVERIFY_THROWS_EXCEPTION(DbError, db().query("SELECT nope FROM 类型表"));
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec("SELECT 1; SELECT 2"));
        // More bound values than placeholders throws.
        QVERIFY_THROWS_EXCEPTION(DbError, db().query("SELECT ? ", {1, 2}));
        // The unique index makes the insert below fail after the update before it has already
        // succeeded in the same transaction.
        db().exec("CREATE UNIQUE INDEX ux_类型表 ON 类型表 (c)");
        try {
            Transaction tx(db());
            db().exec("UPDATE 类型表 SET c='乙' WHERE a=1");
            db().exec("INSERT INTO 类型表 (c) VALUES (?)", {QString("乙")});
            tx.commit();
            QFAIL("a duplicate was written");
        } catch (const DbError &) {
        }
        // The update was undone together with the failed insert, so row a=1 still holds 甲.
        QCOMPARE(db().scalar("SELECT c FROM 类型表 WHERE a=1").toString(), QString("甲"));
        // A kept statement sees a column added since it was prepared.
        const QString all = "SELECT * FROM 类型表2";
        // The query runs once with eight columns before the table is widened.
        QCOMPARE(db().query(all).columns.size(), 8);
        db().exec("ALTER TABLE 类型表2 ADD COLUMN 新列 TEXT DEFAULT '新'");
        // The same SQL text must now report the added column and its default value.
        const RowSet wider = db().query(all);
        QCOMPARE(wider.columns.size(), 9);
        QCOMPARE(wider.columns.last(), QString("新列"));
        QCOMPARE(wider.rows.first().last().toString(), QString("新"));
        // A statement kept from before runs again after the file is reopened.
        const QString file = db().database().databaseName();
        QCOMPARE(db().query("SELECT count(*) FROM 类型表").rows.first().first().toInt(), 3);
        db().close();
        QVERIFY(db().openSqlite(file, true));
        QCOMPARE(db().query("SELECT count(*) FROM 类型表").rows.first().first().toInt(), 3);
    }

    void serverTimeReadable()
    {
        // The dialect's select returns the server's current time as text; its first 19 characters
        // must parse as date and time within 5 seconds of the local clock.
        const QString t = db().scalar(db().dialect().serverTimeSelect()).toString();
        QDateTime dt = QDateTime::fromString(t.left(19), "yyyy-MM-dd HH:mm:ss");
        QVERIFY2(dt.isValid(), qPrintable(t));
        QVERIFY(qAbs(dt.secsTo(QDateTime::currentDateTime())) < 5);
    }
};

HENGTU_DB_TEST_MAIN(DataSetTest)
#include "dbt_dataset.moc"
