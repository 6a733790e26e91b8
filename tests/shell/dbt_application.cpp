// The application object as the program starts it: Qt's standard dialogs in
// Chinese, and the program's own icon on every window.
#include "support/testenv.h"
#include "shell/U_Login.h"
#include "shell/U_Qdck.h"
#include "shell/app.h"
#include "shell/main/U_Main.h"
#include "shell/workwindow.h"
#include "system/U_xt_dwsz.h"
#include "platform/ui/msg.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {

// A button's text without its mnemonic: "是(&Y)" reads 是.
QString plain(const QString &text)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return t.remove(u'&');
}

QImage iconImage(const QIcon &icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void standardButtonsSpeakChinese()
    {
        if (!QFile::exists(QtTranslationFolder() + QStringLiteral("/qtbase_zh_CN.qm")))
            QSKIP("Qt's Chinese translation is not installed (scripts/deps.sh installs it)");
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否继续？"),
                        QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(plain(box.button(QMessageBox::Ok)->text()), QStringLiteral("确定"));
        QCOMPARE(plain(box.button(QMessageBox::Yes)->text()), QStringLiteral("是"));
        QCOMPARE(plain(box.button(QMessageBox::No)->text()), QStringLiteral("否"));
        QCOMPARE(plain(box.button(QMessageBox::Cancel)->text()), QStringLiteral("取消"));

        // The question box as the message service shows it, for the eye.
        QMessageBox question(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("注意：是否录入此运单？"),
                             QMessageBox::Yes | QMessageBox::No);
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        QVERIFY(question.grab().save(QDir::temp().filePath(QStringLiteral("hengtu-question.png"))));
    }

    void missingTranslationIsNoObstacle()
    {
        QTemporaryDir empty;
        QVERIFY(!InstallQtTranslation(empty.path()));
        QVERIFY(!InstallQtTranslation(empty.filePath(QStringLiteral("absent"))));
    }

    // Every window, the maximised work window's button in the menu bar among them, carries the program's icon.
    void everyWindowCarriesTheIcon()
    {
        const QImage own = iconImage(ApplicationIcon());
        QVERIFY(!ApplicationIcon().isNull());
        QCOMPARE(iconImage(QApplication::windowIcon()), own);

        TestEnv env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        auto *main = new TF_Main;
        F_Main = main;
        main->resize(1100, 700);
        Modal::setRunner([](QDialog *d) {
            auto *login = qobject_cast<TFrmLogin *>(d);
            if (!login)
                return int(QDialog::Rejected);
            login->edtAliasName->setText(QStringLiteral("admin"));
            login->edtPassword->setText(QString::fromUtf8(TestEnv::adminPassword()));
            login->btnOK->click();
            return login->result();
        });
        QVERIFY(main->runStartupLogin());
        Modal::setRunner({});
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        ShowWorkWindow(F_xt_dwsz);
        QVERIFY(F_xt_dwsz);
        auto *sub = qobject_cast<QMdiSubWindow *>(F_xt_dwsz->parentWidget());
        QVERIFY(sub && sub->isMaximized());
        QCOMPARE(iconImage(main->windowIcon()), own);
        QCOMPARE(iconImage(sub->windowIcon()), own);
        // The maximised window's system-menu button sits at the left of the menu bar.
        QWidget *corner = main->menuBar()->cornerWidget(Qt::TopLeftCorner);
        QVERIFY(corner && corner->isVisible());
        QTest::qWait(50);
        QVERIFY(main->grab().save(QDir::temp().filePath(QStringLiteral("hengtu-main-icon.png"))));
        delete main;
        F_Main = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The program's own application object, so the start-up code has run.
static int run(int argc, char **argv)
{
    HengtuApplication app(argc, argv);
    ApplicationTest t;
    return runDbTest(argc, argv, &t);
}
HENGTU_TEST_PROGRAM(run)
#include "dbt_application.moc"
