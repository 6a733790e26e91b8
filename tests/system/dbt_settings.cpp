// The settings dialog: SYSTEM.ini (old GBK files too), the shared footer and
// rounding scheme, and how the next login picks them up.
#include "support/testenv.h"
#include "support/otherworkstation.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "system/U_sz_xtsz.h"
#include "system/systemini.h"
#include "platform/os/gbk.h"
#include "platform/ui/msg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

class SettingsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    DbConnection &db() { return DM->ADOAccess; }

private slots:
    void init() { StartLoggedIn(env); }
    void cleanup() { env.reset(); }

    void readsAnOldGbkFileAndWritesUtf8()
    {
        QFile f(env->folder() + "/SYSTEM.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toGbk("[系统参数]\r\n始发站=广州\r\n保险费率=0.5\r\n托运方式=公路\r\n送货方式=送货上门\r\n计费方式=按体积计费\r\n"));
        f.close();
        TF_sz_xtsz dlg;
        dlg.fill();
        QCOMPARE(dlg.Edit3->text(), QString("广州"));
        QCOMPARE(dlg.Edit6->text(), QString("0.5"));
        QCOMPARE(dlg.Edit7->text(), QString("按体积计费"));
        dlg.Edit3->setText("  深圳 ");
        QVERIFY(dlg.bbSaveClick());
        QCOMPARE(Msg::lastText(), QString("系统设置成功！"));
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains(QString("始发站=深圳").toUtf8()));
        QCOMPARE(ReadSystemParams(env->folder()).deliveryMode, QString("送货上门"));
    }

    void missingFileReadsEmpty()
    {
        QFile::remove(env->folder() + "/SYSTEM.ini");
        const SystemParams p = ReadSystemParams(env->folder());
        QVERIFY(p.startStation.isEmpty() && p.chargingBasis.isEmpty());
    }

    void schemeButtons_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("ticked"); // 1..4
        QTest::addColumn<int>("saved");
        QTest::newRow("two decimals") << QVariant(2) << 1 << 2;
        QTest::newRow("one decimal") << QVariant(1) << 2 << 1;
        QTest::newRow("half to even") << QVariant(5) << 3 << 5;
        QTest::newRow("whole units") << QVariant(0) << 4 << 0;
        QTest::newRow("unknown value") << QVariant(3) << 3 << 5;
        QTest::newRow("no row") << QVariant() << 3 << 5;
    }
    void schemeButtons()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, ticked);
        QFETCH(int, saved);
        db().exec("delete from 系统设置");
        if (stored.isValid())
            db().exec("insert into 系统设置 (小数点) values (?)", {stored});
        TF_sz_xtsz dlg;
        dlg.fill();
        QRadioButton *buttons[] = {dlg.RB1, dlg.RB2, dlg.RB3, dlg.RB4};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(buttons[i]->isChecked(), i + 1 == ticked);
        QVERIFY(dlg.bbSaveClick());
        QCOMPARE(db().scalar("select count(*) from 系统设置").toInt(), 1);
        QCOMPARE(db().scalar("select 小数点 from 系统设置").toInt(), saved);
    }

    // Two workstations save the settings at once: one footer row and one
    // scheme row stay, the later save's.
    void twoSavesAtOnce()
    {
        TF_sz_xtsz dlg;
        dlg.fill();
        dlg.Memo1->setPlainText("mine");
        dlg.RB2->setChecked(true);
        bool saved = false;
        {
            OtherWorkstation other(*env, [](DbConnection &c) {
                c.exec("delete from 报表页脚");
                c.exec("insert into 报表页脚 (报表页脚) values (?)", {"theirs"});
                c.exec("delete from 系统设置");
                c.exec("insert into 系统设置 (小数点) values (?)", {0});
            });
            saved = dlg.bbSaveClick();
            QVERIFY(other.finish());
        }
        QVERIFY(saved);
        QCOMPARE(db().scalar("select count(*) from 报表页脚").toInt(), 1);
        QCOMPARE(db().scalar("select 报表页脚 from 报表页脚").toString(), QString("mine"));
        QCOMPARE(db().scalar("select count(*) from 系统设置").toInt(), 1);
        QCOMPARE(db().scalar("select 小数点 from 系统设置").toInt(), 1);
    }

    void footerAndSchemeReachTheNextLogin()
    {
        TF_sz_xtsz dlg;
        dlg.fill();
        dlg.Memo1->setPlainText("  地址：广州\n电话：123  ");
        dlg.RB2->setChecked(true);
        QVERIFY(dlg.bbSaveClick());
        QCOMPARE(db().scalar("select count(*) from 报表页脚").toInt(), 1);
        QCOMPARE(FrmQdck->XiaoShu, QString("2")); // unchanged until the next login
        QVERIFY(env->loginAdmin());
        QCOMPARE(FrmQdck->DaYin, QString("  地址：广州\n电话：123  "));
        QCOMPARE(FrmQdck->XiaoShu, QString("1"));
        dlg.Memo1->clear();
        QVERIFY(dlg.bbSaveClick());
        QCOMPARE(db().scalar("select count(*) from 报表页脚").toInt(), 1);
        QCOMPARE(db().scalar("select 报表页脚 from 报表页脚").toString(), QString());
    }

    // The settings file cannot be written: the rows roll back, and the box
    // comes after, so no lock is held while it is read.
    void unwritableFileWritesNothing()
    {
        QFile::remove(env->folder() + "/SYSTEM.ini");
        QVERIFY(QDir(env->folder()).mkdir("SYSTEM.ini"));
        TF_sz_xtsz dlg;
        dlg.fill();
        dlg.Memo1->setPlainText("x");
        QVERIFY(!dlg.bbSaveClick());
        QCOMPARE(Msg::lastText(), QString("无法写入 SYSTEM.ini"));
        QVERIFY(!Msg::shown().last().whileLocked);
        QCOMPARE(db().scalar("select 报表页脚 from 报表页脚").toString(), QString());
    }

    void refusedRightWritesNothing()
    {
        db().exec("delete from 角色权限 where 权限名称=?", {"修改权限"});
        QFile::remove(env->folder() + "/SYSTEM.ini");
        TF_sz_xtsz dlg;
        dlg.fill();
        dlg.Memo1->setPlainText("x");
        QVERIFY(!dlg.bbSaveClick());
        QCOMPARE(Msg::lastText(), QString("当前用户没有此项操作权限！"));
        QVERIFY(!QFile::exists(env->folder() + "/SYSTEM.ini"));
        QCOMPARE(db().scalar("select 报表页脚 from 报表页脚").toString(), QString());
    }
};

HENGTU_DB_TEST_MAIN(SettingsTest)
#include "dbt_settings.moc"
