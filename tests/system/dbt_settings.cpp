// The settings dialog: SYSTEM.ini (old GBK files too), the shared footer and
// rounding scheme, and how the next login picks them up.
#include "support/testenv.h"
#include "support/otherworkstation.h"
#include "support/paste.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "system/U_sz_xtsz.h"
#include "system/systemini.h"
#include "waybill/U_zhidan.h"
#include "platform/ui/amountedit.h"
#include "platform/os/gbk.h"
#include "platform/ui/msg.h"
#include "platform/ui/memoedit.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

class SettingsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Every query in this class, reads and writes alike, goes through this connection.
    DbConnection &db() { return DM->ADOAccess; }
    QByteArray settingsFile()
    {
        QFile f(env->folder() + "/SYSTEM.ini");
        // When the file cannot be opened, the same marker comes back every time, so comparing
        // bytes before and after still works.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    // The rate of each goods line of a new waybill.
    static QList<double> waybillRates()
    {
        TF_zhidan form;
        QList<double> rates;
        // A new TF_zhidan fills each goods line's Baoxfl from the saved default rate. The tests
        // expect three lines.
        for (AmountEdit *r : form.Baoxfl)
            rates << r->value();
        return rates;
    }

private slots:
    void init() { StartLoggedIn(env); }
    void cleanup() { env.reset(); }

    void readsAnOldGbkFileAndWritesUtf8()
    {
        QFile f(env->folder() + "/SYSTEM.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // GBK bytes with CRLF line ends, as an old file has them.
        f.write(toGbk("[系统参数]\r\n始发站=广州\r\n保险费率=0.5\r\n托运方式=公路\r\n送货方式=送货上门\r\n计费方式=按体积计费\r\n"));
        f.close();
        TF_sz_xtsz dlg;
        dlg.fill();
        QCOMPARE(dlg.Edit3->text(), QString("广州"));
        QCOMPARE(dlg.Edit6->text(), QString("0.5"));
        QCOMPARE(dlg.Edit7->text(), QString("按体积计费"));
        // The blanks are trimmed on save, as the "始发站=深圳" check shows.
        dlg.Edit3->setText("  深圳 ");
        QVERIFY(dlg.bbSaveClick());
        QCOMPARE(Msg::lastText(), QString("系统设置成功！"));
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The rewritten file holds UTF-8 text.
        QVERIFY(bytes.contains(QString("始发站=深圳").toUtf8()));
        // Keys the dialog has no field for survive the rewrite.
        QCOMPARE(ReadSystemParams(env->folder()).deliveryMode, QString("送货上门"));
    }

    // The default insurance rate is a number from 0 up, or empty (0): anything
    // else is refused before the file or either shared row is written.
    void insuranceRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("lineRate"); // what each goods line of the next waybill takes: the percent as a fraction
        QTest::newRow("letters") << "abc" << false << "" << 0.0;
        QTest::newRow("a letter after the digits") << "0.3x" << false << "" << 0.0;
        QTest::newRow("negative") << "-1" << false << "" << 0.0;
        QTest::newRow("comma for the point") << "0,4" << false << "" << 0.0;
        QTest::newRow("a rate") << "0.4" << true << "0.4" << 0.004;
        QTest::newRow("blanks around") << " 0.4 " << true << "0.4" << 0.004;
        QTest::newRow("zero") << "0" << true << "0" << 0.0;
        QTest::newRow("empty") << "" << true << "" << 0.0;
    }
    void insuranceRate()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        QFETCH(double, lineRate);
        SystemParams before;
        before.startStation = "广州";
        before.insuranceRate = "0.5";
        // The file is written first so its bytes are known and can be compared after a refused
        // save.
        QVERIFY(WriteSystemParams(env->folder(), before));
        const QByteArray file = settingsFile();
        TF_sz_xtsz dlg;
        dlg.fill();
        dlg.Edit3->setText("深圳");
        dlg.Edit6->setText(typed);
        dlg.Memo1->setPlainText("新页脚");
        // The footer and scheme are changed and page 1 is shown, so a refusal can be seen to leave
        // both rows untouched and to bring back page 0 with focus on Edit6.
        dlg.RB4->setChecked(true);
        dlg.pages->setCurrentIndex(1);
        // Earlier messages are cleared, so the size check counts only this save's single message.
        Msg::clearShown();
        QCOMPARE(dlg.bbSaveClick(), accepted);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        if (!accepted) {
            QCOMPARE(Msg::lastText(), QString("保险费率必须是数字！"));
            QCOMPARE(dlg.pages->currentIndex(), 0);
            QCOMPARE(dlg.focusWidget(), static_cast<QWidget *>(dlg.Edit6));
            QCOMPARE(settingsFile(), file);
            QCOMPARE(db().scalar("select 报表页脚 from 报表页脚").toString(), QString());
            // 2 is the scheme value the environment starts with. RB4 would save 0.
            QCOMPARE(db().scalar("select 小数点 from 系统设置").toInt(), 2);
            return;
        }
        QCOMPARE(Msg::lastText(), QString("系统设置成功！"));
        QCOMPARE(ReadSystemParams(env->folder()).insuranceRate, stored);
        QCOMPARE(ReadSystemParams(env->folder()).startStation, QString("深圳"));
        QCOMPARE(db().scalar("select 报表页脚 from 报表页脚").toString(), QString("新页脚"));
        QCOMPARE(waybillRates(), (QList<double>{lineRate, lineRate, lineRate}));
    }

    // A file written before rates were checked may hold text that is no
    // number: it still reads as 0, and the dialog shows it to be corrected.
    void storedRateThatIsNoNumberReadsAsZero()
    {
        QFile f(env->folder() + "/SYSTEM.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[系统参数]\r\n始发站=广州\r\n保险费率=abc\r\n");
        f.close();
        // The waybill reads 0 on every line for the stored abc.
        QCOMPARE(waybillRates(), (QList<double>{0, 0, 0}));
        TF_sz_xtsz dlg;
        dlg.fill();
        QCOMPARE(dlg.Edit6->text(), QString("abc"));
        // Saving is refused until the rate is corrected.
        QVERIFY(!dlg.bbSaveClick());
        QCOMPARE(Msg::lastText(), QString("保险费率必须是数字！"));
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
        // The mapping is 2 to RB1, 1 to RB2, 5 to RB3 and 0 to RB4. An unknown value or a missing
        // row ticks RB3 and saves 5.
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
        // The save leaves exactly one scheme row, whether there was none before or one.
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
            // The other workstation's block ends and finish is checked before saved is tested. Its
            // rows are then replaced by this dialog's "mine" and 1 (RB2).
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
        // The blanks and the line break are kept: the next login reads the footer back unchanged.
        dlg.Memo1->setPlainText("  地址：广州\n电话：123  ");
        dlg.RB2->setChecked(true);
        QVERIFY(dlg.bbSaveClick());
        QCOMPARE(db().scalar("select count(*) from 报表页脚").toInt(), 1);
        QCOMPARE(FrmQdck->XiaoShu, QString("2")); // unchanged until the next login
        // The new login reloads the footer into DaYin and the scheme into XiaoShu, so RB2 now
        // reads "1".
        QVERIFY(env->loginAdmin());
        QCOMPARE(FrmQdck->DaYin, QString("  地址：广州\n电话：123  "));
        QCOMPARE(FrmQdck->XiaoShu, QString("1"));
        dlg.Memo1->clear();
        // An empty footer still leaves one row, holding an empty text.
        QVERIFY(dlg.bbSaveClick());
        QCOMPARE(db().scalar("select count(*) from 报表页脚").toInt(), 1);
        QCOMPARE(db().scalar("select 报表页脚 from 报表页脚").toString(), QString());
    }

    // The settings file cannot be written: the rows roll back, and the box
    // comes after, so no lock is held while it is read.
    void unwritableFileWritesNothing()
    {
        QFile::remove(env->folder() + "/SYSTEM.ini");
        // A folder named SYSTEM.ini makes the file impossible to write.
        QVERIFY(QDir(env->folder()).mkdir("SYSTEM.ini"));
        TF_sz_xtsz dlg;
        dlg.fill();
        dlg.Memo1->setPlainText("x");
        QVERIFY(!dlg.bbSaveClick());
        QCOMPARE(Msg::lastText(), QString("无法写入 SYSTEM.ini"));
        QVERIFY(!Msg::shown().last().whileLocked);
        QCOMPARE(db().scalar("select 报表页脚 from 报表页脚").toString(), QString());
    }

    // The footer on its page and focused, as a clerk has it: a paste from an
    // empty clipboard leaves it as it was and the program running; text pastes.
    void footerPaste_data() { pasteRows(); }
    void footerPaste()
    {
        QFETCH(PasteBy, how);
        TF_sz_xtsz dlg;
        dlg.fill();
        dlg.Memo1->setPlainText("地址：广州");
        // The page holding Memo1 is shown so the memo is visible and can take focus, as a clerk's
        // would.
        dlg.pages->setCurrentIndex(dlg.pages->indexOf(dlg.Memo1->parentWidget()));
        setClipboard(QString());
        pasteInto(dlg.Memo1, how);
        QVERIFY(dlg.Memo1->isVisible());
        QVERIFY(dlg.Memo1->hasFocus());
        QCOMPARE(dlg.Memo1->toPlainText(), QString("地址：广州"));
        // A middle click pastes only where the platform has a selection clipboard, so the text
        // half is skipped elsewhere.
        if (how == PasteBy::MiddleClick && !QGuiApplication::clipboard()->supportsSelection())
            return;
        setClipboard("abc");
        pasteInto(dlg.Memo1, how);
        QCOMPARE(dlg.Memo1->toPlainText(), QString("地址：广州abc"));
        // The clipboard is emptied again so later tests do not find "abc" in it.
        setClipboard(QString());
    }

    void refusedRightWritesNothing()
    {
        // Without the 修改权限 right the save is refused.
        db().exec("delete from 角色权限 where 权限名称=?", {"修改权限"});
        // The file is removed first, so its reappearance would show that the save wrote it.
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
