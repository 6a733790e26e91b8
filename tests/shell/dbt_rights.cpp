// The rights check and the operation log.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/msg.h"

#include <QtTest>

// Each test starts logged in through StartLoggedIn and drops the environment in cleanup.
class RightsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    DbConnection &db() { return DM->ADOAccess; }

private slots:
    void init() { StartLoggedIn(env); }
    void cleanup() { env.reset(); }

    void grantedAndRefused()
    {
        // The admin starts with 收货开单 granted, and a granted check shows no message.
        QVERIFY(CheckRight("收货开单"));
        QVERIFY(Msg::shown().isEmpty());
        // With the rows deleted for every role, the check refuses and shows exactly one message
        // with this text and title.
        db().exec("delete from 角色权限 where 权限名称=?", {"收货开单"});
        QVERIFY(!CheckRight("收货开单"));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown()[0].text, QString("当前用户没有此项操作权限！"));
        QCOMPARE(Msg::shown()[0].title, QString("提示信息"));
        // Asked anew each time: a grant takes effect at the next check; two rows still allow.
        for (int i = 0; i < 2; ++i)
            db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {"系统管理员", "收货开单"});
        QVERIFY(CheckRight("收货开单"));
    }

    void roleAndRightAreValues()
    {
        // Quote text in the right name, in the role, or an empty role matches no row, so each
        // check refuses.
        QVERIFY(!CheckRight("收货开单' or '1'='1"));
        FrmQdck->Role = "x' or 1=1 --";
        QVERIFY(!CheckRight("收货开单"));
        FrmQdck->Role = QString();
        QVERIFY(!CheckRight("收货开单"));
    }

    void logRowCarriesTheContext()
    {
        db().exec("delete from 操作日志");
        // Arguments in order: bill number, 备注, 操作, 窗口名称, as the checks below read them back.
        F_report->log("YD0001", "新增运单", "新增", "运单录入");
        RowSet r = db().query("select 单据号码, 单位编码, 单位名称, MAC, 窗口名称, 操作, 用户姓名, 用户ID, 计算机名, IP, "
                              "备注, 操作日期, 操作时间 from 操作日志");
        QCOMPARE(r.rows.size(), 1);
        const auto &row = r.rows[0];
        QCOMPARE(row[0].toString(), QString("YD0001"));
        QCOMPARE(row[1].toString(), FrmQdck->Filiale1ID);
        QCOMPARE(row[2].toString(), FrmQdck->Filiale1);
        QCOMPARE(row[3].toString(), FrmQdck->MAC);
        QCOMPARE(row[4].toString(), QString("运单录入"));
        QCOMPARE(row[5].toString(), QString("新增"));
        QCOMPARE(row[6].toString(), FrmQdck->User_Name);
        QCOMPARE(row[7].toString(), QString("admin"));
        QCOMPARE(row[8].toString(), FrmQdck->ComputerName);
        QCOMPARE(row[9].toString(), FrmQdck->ComputerIP);
        QCOMPARE(row[10].toString(), QString("新增运单"));
        QCOMPARE(row[11].toString(), ServerClock::today());
        // 操作时间 is the server date, a space and the time: 10 + 1 + 8 = 19 characters, as in
        // yyyy-MM-dd hh:mm:ss.
        QVERIFY(row[12].toString().startsWith(ServerClock::today() + " "));
        QCOMPARE(row[12].toString().size(), 19);
    }

    void noTextCarriesOver()
    {
        db().exec("delete from 操作日志");
        F_report->log("YD0001", "新增运单", "新增", "运单录入");
        // An empty bill number stays empty; nothing from the previous call carries over.
        F_report->log(QString(), "打开窗口", "打开", "用户管理");
        RowSet r = db().query("select 单据号码, 窗口名称 from 操作日志 order by ID");
        QCOMPARE(r.rows[1][0].toString(), QString());
        QCOMPARE(r.rows[1][1].toString(), QString("用户管理"));
    }

    void timeStampsFollowTheServerClock()
    {
        db().exec("delete from 操作日志");
        // The server time is set three days back and reset right after the call, so the date
        // stored is three days before today, in yyyy-MM-dd form.
        ServerClock::setServerTime(QDateTime::currentDateTime().addDays(-3));
        F_report->log(QString(), "x", "y", "z");
        ServerClock::reset();
        QCOMPARE(db().scalar("select 操作日期 from 操作日志").toString(),
                 QDate::currentDate().addDays(-3).toString("yyyy-MM-dd"));
    }
};

HENGTU_DB_TEST_MAIN(RightsTest)
#include "dbt_rights.moc"
