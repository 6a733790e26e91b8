// The operator's own password: refusals, exact passwords, the stored digest
// and the log row.
#include "systest.h"
#include "support/otherworkstation.h"
#include "shell/U_Login.h"
#include "shell/commands.h"
#include "system/U_xt_editpass.h"
#include "platform/os/md5.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace systest;

// Tests the dialog where the logged-in operator changes their own password, using the database
// that init builds and cleanup discards for each test. The dialog is built directly for the form
// and refusal checks and opened through its menu command for the success path. Each refusal must
// return false, show its message, move focus to the field at fault, and leave both the stored
// digest and the log rows unchanged. Stored passwords are compared as MD5 hex digests read back by
// oldDigest. The success path also logs in again to prove that the exact typed text, blanks
// included, is the new password.
class PasswordTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Reads admin's stored digest; QStringList::value(0) yields an empty string when the row is
    // gone.
    QString oldDigest() { return column("select Password from Tab_User where User_Id=?", {"admin"}).value(0); }

private slots:
    // Registers the commands once per run, so Commands::runTarget can find "TF_xt_editpass" in
    // changeCountsFromTheNextLogin.
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    void cleanup() { env.reset(); }

    void showsTheLoginContext()
    {
        // Takes no arguments, so the branch, id and user name it shows must come from the
        // logged-in session in FrmQdck.
        TF_xt_editpass d;
        QCOMPARE(d.windowTitle(), QStringLiteral("更换操作员密码"));
        QCOMPARE(d.Label1->text(), QStringLiteral("单位名称：") + FrmQdck->Filiale1);
        QCOMPARE(d.Edit1->text(), FrmQdck->Filiale1ID);
        QCOMPARE(d.userid->text(), QStringLiteral("admin"));
        QCOMPARE(d.Edit3->text(), FrmQdck->User_Name);
        for (QLineEdit *e : {d.Edit1, d.userid, d.Edit3, d.Edit4})
            QVERIFY(!e->isEnabled());
        for (QLineEdit *e : {d.oldpass, d.pass1, d.pass2})
            QCOMPARE(e->echoMode(), QLineEdit::Password);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // pw is admin's real password, so rows past the old-password check fail only where
        // intended: "no new" passes pw and a lone blank to prove a blank-only new password counts
        // as empty.
        const QString pw = QString::fromUtf8(TestEnv::adminPassword());
        QTest::newRow("no old") << "  " << "n" << "n" << "旧密码不能为空！" << "oldpass";
        QTest::newRow("no new") << pw << " " << " " << "新密码不能为空！" << "pass1";
        QTest::newRow("confirmation differs") << pw << "n1" << "n2" << "两次输入密码不一致！" << "pass2";
        // Blanks make a password empty only when nothing else is there: "n1 " against "n1" still
        // counts as a mismatch.
        QTest::newRow("confirmation differs by a blank") << pw << "n1 " << "n1" << "两次输入密码不一致！" << "pass2";
        QTest::newRow("wrong old") << "nope" << "n" << "n" << "旧密码错误！" << "oldpass";
        // The old password must match exactly, so pw followed by a blank is wrong.
        QTest::newRow("old with an extra blank") << pw + " " << "n" << "n" << "旧密码错误！" << "oldpass";
        // Quote-and-or text is compared as a plain password and is simply wrong.
        QTest::newRow("hostile old") << "' or '1'='1" << "n" << "n" << "旧密码错误！" << "oldpass";
    }
    void refusals()
    {
        QFETCH(QString, old);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Taken before the dialog exists, so a write made anywhere during the refused click would
        // show up at the comparison below.
        const QString before = oldDigest();
        TF_xt_editpass d;
        d.oldpass->setText(old);
        d.pass1->setText(new1);
        d.pass2->setText(new2);
        QVERIFY(!d.btnOKClick());
        QVERIFY(lastShown(message, "提示信息"));
        // Focus lands on the field at fault, named by its objectName, e.g. "pass2" when the
        // confirmation differs.
        QCOMPARE(d.focusWidget()->objectName(), focus);
        QCOMPARE(oldDigest(), before);
        QVERIFY(logRows().isEmpty());
    }

    void changeCountsFromTheNextLogin()
    {
        // Answers the modal dialog that runTarget opens; the lambda's return value becomes the
        // dialog's result.
        ModalScript s([](QDialog *dlg) {
            auto *d = qobject_cast<TF_xt_editpass *>(dlg);
            d->oldpass->setText(QString::fromUtf8(TestEnv::adminPassword()));
            d->pass1->setText(" 新 pw ");
            d->pass2->setText(" 新 pw ");
            d->btnOKClick();
            return d->result();
        });
        // The menu's command: no rights check of its own.
        revokeRight("操作人员");
        QVERIFY(Commands::runTarget("TF_xt_editpass", QString()));
        QCOMPARE(s.seen, 1);
        QVERIFY(lastShown("修改密码成功！", "提示信息"));
        // The digest covers the leading and trailing blanks, so nothing is trimmed before hashing.
        QCOMPARE(oldDigest(), MD5Hex(" 新 pw "));
        QCOMPARE(logRows(), QStringList{"admin|修改登陆密码|修改|更换操作员密码"});
        // The exact text with its blanks logs in; the same text without the outer blanks is
        // refused.
        for (const auto &attempt : {std::pair<const char *, bool>{" 新 pw ", true}, {"新 pw", false}}) {
            QCOMPARE(LogInAs("admin", QString::fromUtf8(attempt.first)), attempt.second);
        }
    }

    // The same operator changes his password at another workstation while
    // this dialog checks the old one: the old one is no longer his, nothing
    // is written over the other change and nothing is logged.
    void changedAtAnotherWorkstation()
    {
        TF_xt_editpass d;
        d.oldpass->setText(QString::fromUtf8(TestEnv::adminPassword()));
        d.pass1->setText("mine");
        d.pass2->setText("mine");
        // Starts true, so the check after the block passes only if btnOKClick really returned
        // false.
        bool saved = true;
        {
            OtherWorkstation other(*env, [](DbConnection &c) {
                c.exec("update Tab_User set Password=? where User_Id=?", {MD5Hex("theirs"), "admin"});
            });
            saved = d.btnOKClick();
            // finish must report that the other connection's update went through.
            QVERIFY(other.finish());
        }
        QVERIFY(!saved);
        QVERIFY(lastShown("旧密码错误！", "提示信息"));
        // The other workstation's digest survives: the dialog wrote nothing over it.
        QCOMPARE(oldDigest(), MD5Hex("theirs"));
        QVERIFY(logRows().isEmpty());
    }

    void deletedOperator()
    {
        // With admin's row gone, any input ends in the parameter-error message rather than the
        // wrong-old-password one.
        db().exec("delete from Tab_User where User_Id=?", {"admin"});
        TF_xt_editpass d;
        d.oldpass->setText("x");
        d.pass1->setText("y");
        d.pass2->setText("y");
        QVERIFY(!d.btnOKClick());
        QVERIFY(lastShown("修改密码错误,用户参数传递错误！", "提示信息"));
        QVERIFY(logRows().isEmpty());
    }
};

HENGTU_DB_TEST_MAIN(PasswordTest)
#include "dbt_system_password.moc"
