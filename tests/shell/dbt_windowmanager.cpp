// Under a real X server and window manager (Xvfb and openbox, 1366x768),
// every window's whole frame, title bar included, lies inside the screen once
// the window manager has framed it: the main window, 发货开单, 配载发货, the
// print preview opened over the small 通用打印 dialog, and the report designer.
// An X11 window manager reports a window's frame only after it has framed
// it, which no offscreen test can show. The main window takes the height the
// real frame leaves; 发货开单, short of the room by less than its empty
// margins, opens whole without a bar; and the wheel of a real mouse over a
// drop-down or a number box of 发货开单 without the focus changes nothing. A
// window's Ctrl+E runs from a text field, which X11's line edit would keep. A
// click on a field of a form that was not active leaves the form's body where
// it was; a field the program gives the focus after a message box shows. The
// start-up log-in and 切换用户's open over the middle of the main window where
// openbox placed it, also on 1920x1080, where openbox places the main window
// in the middle and 发货开单 opens over it;
// on an X server with no window manager at all, no window has a frame and
// 发货开单 opens whole on 1280x1024. Each X server runs in a process of its
// own: a client speaks to one.
#include "support/framecheck.h"
#include "support/testenv.h"
#include "shell/U_Login.h"
#include "shell/app.h"
#include "shell/main/U_Main.h"
#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/report/printdialog.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"
#include "platform/ui/screenfit.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_zhidan.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QScrollBar>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// An X server of one screen, with openbox managing it or no window manager
// at all, for the life of the test program.
class XDisplay {
public:
    XDisplay(const QSize &screen, bool manager)
    {
        if (!m_dir.isValid())
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // Xvfb picks a free display and writes its number to the pipe.
        const QByteArray fd = QByteArray::number(fds[1]);
        const QByteArray size = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height()) + "x24";
        m_server = spawn({"Xvfb", "-displayfd", fd.constData(), "-screen", "0", size.constData(), "-nolisten", "tcp"});
        close(fds[1]);
        QByteArray number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (m_server <= 0 || number.isEmpty())
            return;
        m_display = ':' + number;
        qputenv("DISPLAY", m_display);
        if (!manager) {
            m_ok = true;
            return;
        }
        // openbox runs its start-up command once it manages the screen.
        const QString ready = m_dir.filePath(QStringLiteral("ready"));
        const QByteArray startup = "touch " + ready.toLocal8Bit();
        m_manager = spawn({"openbox", "--sm-disable", "--startup", startup.constData()});
        for (int i = 0; i < 200 && m_manager > 0 && !QFileInfo::exists(ready); ++i)
            usleep(50000);
        m_ok = QFileInfo::exists(ready);
    }
    ~XDisplay()
    {
        for (pid_t p : {m_manager, m_server})
            if (p > 0) {
                kill(p, SIGTERM);
                waitpid(p, nullptr, 0);
            }
    }
    bool ok() const { return m_ok; }

private:
public:
    // The server ends with the test, also where the test dies, and keeps no
    // copy of its output: ctest waits for the output until its last holder ends.
    static pid_t spawn(std::initializer_list<const char *> args)
    {
        std::vector<char *> argv;
        for (const char *a : args)
            argv.push_back(const_cast<char *>(a));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0)
            return pid > 0 ? pid : 0;
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }

private:
    QTemporaryDir m_dir;
    pid_t m_server = 0, m_manager = 0;
    QByteArray m_display;
    bool m_ok = false;
};

// Shows the window and waits until the window manager has framed it and
// placed it for good.
bool framed(QWidget *w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    if (!QTest::qWaitFor([w] { return !w->windowHandle()->frameMargins().isNull(); }, 10000))
        return false;
    QTest::qWait(300);
    return true;
}

// Turns the mouse wheel over the middle of the widget (button 4 up, 5 down).
bool wheel(QWidget *w, int button, int times)
{
    const QPoint at = w->mapToGlobal(w->rect().center());
    const int rc = QProcess::execute(QStringLiteral("xdotool"),
                                     {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                      QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                                      QString::number(button)});
    // The clicks reach the client through the server.
    QTest::qWait(300);
    return rc == 0;
}

// The start-up log-in as the program opens it, over a new main window just
// shown, and 切换用户's: where each one's frame lies off the middle of the
// main window's, both framed by then; empty where both are centred. The
// clerk logs in each time.
QString loginsOffCentre()
{
    delete F_Main;
    F_Main = new TF_Main;
    QString off, which = QStringLiteral("start-up");
    bool shown = false;
    Modal::setRunner([&](QDialog *d) {
        auto *login = qobject_cast<TFrmLogin *>(d);
        if (!login)
            return int(QDialog::Rejected);
        shown = true;
        if (!framed(login)) {
            off += which + QStringLiteral(" log-in not framed; ");
        } else {
            const QRect main = F_Main->windowHandle()->frameGeometry();
            const QRect box = login->windowHandle()->frameGeometry();
            const QPoint by = box.center() - main.center();
            if (qAbs(by.x()) > 3 || qAbs(by.y()) > 3)
                off += QStringLiteral("%1 log-in's frame %2,%3 %4x%5 off the main window's %6,%7 %8x%9 by %10,%11; ")
                           .arg(which).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                           .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())
                           .arg(by.x()).arg(by.y());
        }
        login->edtAliasName->setText(QStringLiteral("admin"));
        login->edtPassword->setText(QString::fromUtf8(TestEnv::adminPassword()));
        login->btnOK->click();
        return login->result();
    });
    F_Main->show();
    if (!QTest::qWaitFor([&] { return shown; }, 10000))
        off += QStringLiteral("no start-up log-in; ");
    which = QStringLiteral("切换用户");
    shown = false;
    F_Main->switchUser();
    if (!shown)
        off += QStringLiteral("no 切换用户 log-in; ");
    Modal::setRunner({});
    return off;
}

// The fields of the body that do not show whole.
QStringList fieldsOutOfView(ScrollBody *body)
{
    QStringList out;
    for (QWidget *w : body->widget()->findChildren<QWidget *>()) {
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        const QRect r(w->mapTo(body, QPoint(0, 0)), w->size());
        if (!body->rect().contains(r))
            out << QStringLiteral("%1 at %2,%3").arg(w->objectName()).arg(r.x()).arg(r.y());
    }
    return out;
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { QVERIFY(StartWithMainWindow(env)); }
    void cleanup() { EndWithMainWindow(env); }

    void framesInsideTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(1366, 768));
        QVERIFY(framed(F_Main));
        QCOMPARE(FrameOutside(F_Main, area), QString());
        // 1200x800 at its start: as tall as the screen less openbox's real frame.
        const QMargins m = F_Main->windowHandle()->frameMargins();
        QCOMPARE(F_Main->size(), QSize(1200, area.height() - m.top() - m.bottom()));

        {
            // The wheel over 提货方式 and 附送货单 while 至 (the destination) has the focus.
            TF_zhidan zd(F_Main);
            QVERIFY(framed(&zd));
            QCOMPARE(FrameOutside(&zd, area), QString());
            // Short of the room by less than its empty margins: every field in
            // view and no bar.
            auto *body = zd.findChild<ScrollBody *>();
            QVERIFY(body);
            QVERIFY(!body->verticalScrollBar()->isVisible());
            QVERIFY(!body->horizontalScrollBar()->isVisible());
            const QStringList hidden = fieldsOutOfView(body);
            QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join("; ")));
            zd.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&zd));
            auto *other = zd.findChild<QLineEdit *>("mudz");
            auto *pickup = zd.findChild<QComboBox *>("tisfs");
            auto *notes = zd.findChild<QSpinBox *>("shdfs");
            QVERIFY(other && pickup && notes);
            other->setFocus();
            const QString mode = pickup->currentText();
            QVERIFY(wheel(pickup, 5, 2));
            QVERIFY(wheel(notes, 4, 2));
            QCOMPARE(pickup->currentText(), mode);
            QCOMPARE(notes->value(), 0);
            QCOMPARE(QApplication::focusWidget(), other);
            // The field with the focus keeps its wheel.
            notes->setFocus();
            QVERIFY(wheel(notes, 4, 2));
            QCOMPARE(notes->value(), 2);
        }
        // 配载发货, and the print preview over 通用打印, as printing opens it, and the designer.
        Rpt::PrintDialog print(F_Main);
        QVERIFY(framed(&print));
        QCOMPARE(FrameOutside(&print, area), QString());
        std::vector<std::unique_ptr<QWidget>> others;
        others.emplace_back(new TF_yw_wtd(F_Main));
        others.emplace_back(new Rpt::PreviewWindow(&print.report(), nullptr, &print));
        others.emplace_back(new Rpt::DesignerWindow(&print.report(), &print));
        for (const auto &w : others) {
            QVERIFY2(framed(w.get()), qPrintable(w->windowTitle()));
            QCOMPARE(FrameOutside(w.get(), area), QString());
            w->close();
        }
    }
    // The start-up log-in, and 切换用户's, open over the middle of the main
    // window where openbox placed it.
    void loginOverTheMainWindow() { QCOMPARE(loginsOffCentre(), QString()); }

    // Working in another window and then clicking a field of a form that the
    // form shows in part gives it the focus and leaves the body where it was;
    // a field the program gives the focus once a message box is closed (a
    // refusal pointing at it) shows as the form is active again.
    void focusWithTheWindowsActivation()
    {
        EntryDialog d(QStringLiteral("修改"), F_Main);
        QList<QLineEdit *> fields;
        for (int i = 0; i < 40; ++i)
            fields << d.addLine(QStringLiteral("f%1").arg(i), QStringLiteral("字段%1").arg(i), i, 0);
        QVERIFY(framed(F_Main));
        QVERIFY(framed(&d));
        auto *body = d.findChild<ScrollBody *>();
        QScrollBar *down = body->verticalScrollBar();
        QVERIFY(down->isVisible());
        auto shown = [body](QWidget *w) {
            return QRect(w->mapTo(body->viewport(), QPoint(0, 0)), w->size()).intersected(body->viewport()->rect());
        };
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // The field with the focus far above the view, and the first field
        // below the view with its upper half scrolled into it.
        fields.first()->setFocus();
        down->setValue(down->maximum() / 2);
        QLineEdit *partly = nullptr;
        for (QLineEdit *f : fields)
            if (f->mapTo(body->viewport(), QPoint(0, 0)).y() > 0 && shown(f).height() < f->height()) {
                partly = f;
                break;
            }
        QVERIFY(partly);
        down->setValue(down->value() + partly->mapTo(body->viewport(), QPoint(0, 0)).y() + partly->height() / 2 -
                       body->viewport()->height());
        QTest::qWait(50);
        const int scrolled = down->value();
        QVERIFY(shown(partly).height() > 4 && shown(partly).height() < partly->height());
        QVERIFY(shown(fields.first()).isEmpty());

        F_Main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(F_Main));
        const QPoint at = body->viewport()->mapToGlobal(shown(partly).center());
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                                QString::number(at.y()), QStringLiteral("click"),
                                                                QStringLiteral("1")}),
                 0);
        QVERIFY(QTest::qWaitFor([&] { return d.isActiveWindow() && QApplication::focusWidget() == partly; }, 3000));
        QTest::qWait(300);
        QCOMPARE(down->value(), scrolled);

        QMessageBox box(QMessageBox::Information, d.windowTitle(), QStringLiteral("不能为空"), QMessageBox::Ok, &d);
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &box, [&] {
            if (box.isActiveWindow()) {
                closer.stop();
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
            }
        });
        closer.start(50);
        box.exec();
        QLineEdit *far = fields.last();
        QVERIFY(shown(far).height() < far->height());
        far->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return d.isActiveWindow() && QApplication::focusWidget() == far; }, 3000));
        QTest::qWait(100);
        QCOMPARE(shown(far).height(), far->height());
    }

    // X11's line edit keeps Ctrl+E (end of line) for itself; the window's
    // command with that key still runs from it, pressed on the real keyboard.
    void commandKeyFromATextField()
    {
        EntryDialog d(QStringLiteral("修改"), F_Main);
        QLineEdit *field = d.addLine(QStringLiteral("shouhr"), QStringLiteral("收货人"), 0, 0);
        field->setText(QStringLiteral("收货人"));
        int ran = 0;
        d.addTool(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [&] { ++ran; })
            ->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
        QVERIFY(framed(&d));
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        field->setFocus();
        field->setCursorPosition(0);
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+e")}), 0);
        QVERIFY(QTest::qWaitFor([&] { return ran > 0; }, 3000));
        QCOMPARE(ran, 1);
        QCOMPARE(field->text(), QStringLiteral("收货人"));
    }
};

// On a large screen openbox places the main window in the middle, and
// 发货开单 opens over the middle of the main window.
class WideScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { QVERIFY(StartWithMainWindow(env)); }
    void cleanup() { EndWithMainWindow(env); }

    void windowManagerPlacesTheMainWindow()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(1920, 1080));
        QVERIFY(framed(F_Main));
        QCOMPARE(F_Main->size(), QSize(1200, 800));
        const QRect frame = F_Main->windowHandle()->frameGeometry();
        QVERIFY2((frame.center() - area.center()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("main window's frame at %1,%2").arg(frame.x()).arg(frame.y())));
        TF_zhidan zd(F_Main);
        QVERIFY(framed(&zd));
        QCOMPARE(FrameOutside(&zd, area), QString());
        // Qt centres a dialog on its parent less a frame's worth.
        const QPoint off = zd.geometry().center() - F_Main->geometry().center();
        QVERIFY2(qAbs(off.x()) <= 32 && qAbs(off.y()) <= 32, qPrintable(QStringLiteral("发货开单 off by %1,%2").arg(off.x()).arg(off.y())));
    }
    void loginOverTheMainWindow() { QCOMPARE(loginsOffCentre(), QString()); }
};

// With no window manager there is no frame to count: 发货开单 opens at its
// whole size where it fits.
class BareServerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { QVERIFY(StartWithMainWindow(env)); }
    void cleanup() { EndWithMainWindow(env); }

    void noFrameWithoutWindowManager()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(1280, 1024));
        F_Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(F_Main));
        TF_zhidan zd(F_Main);
        const QSize whole = zd.sizeHint();
        QVERIFY(whole.width() <= area.width() && whole.height() <= area.height());
        zd.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zd));
        QTest::qWait(200);
        QCOMPARE(zd.windowHandle()->frameMargins(), QMargins());
        QCOMPARE(zd.size(), whole);
        QVERIFY(area.contains(zd.geometry()));
        auto *body = zd.findChild<ScrollBody *>();
        QVERIFY(body);
        QVERIFY(!body->horizontalScrollBar()->isVisible());
        QVERIFY(!body->verticalScrollBar()->isVisible());
    }
};

struct XSetup {
    const char *name;
    QSize screen;
    bool manager;
};
const XSetup kSetups[] = {
    {"openbox-1366x768", {1366, 768}, true},
    {"openbox-1920x1080", {1920, 1080}, true},
    {"bare-1280x1024", {1280, 1024}, false},
};

static int runWindowManagerTest(int argc, char **argv)
{
    const QByteArray chosen = qgetenv("HENGTU_X_SETUP");
    if (chosen.isEmpty()) {
        // Each setup in a process of its own, this program again.
        int failed = 0;
        for (const XSetup &s : kSetups) {
            qputenv("HENGTU_X_SETUP", s.name);
            // The program's own name first, then this file's, then its arguments.
            std::vector<char *> args{argv[0], const_cast<char *>("dbt_windowmanager")};
            args.insert(args.end(), argv + 1, argv + argc);
            args.push_back(nullptr);
            pid_t pid = 0;
            int status = 1;
            if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0 ||
                waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "X setup %s failed\n", s.name);
                ++failed;
            }
        }
        qunsetenv("HENGTU_X_SETUP");
        return failed;
    }
    const XSetup *setup = nullptr;
    for (const XSetup &s : kSetups)
        if (chosen == s.name)
            setup = &s;
    if (!setup)
        return 1;
    XDisplay x(setup->screen, setup->manager);
    if (!x.ok()) {
        fprintf(stderr, "could not start Xvfb%s (scripts/deps.sh installs them)\n", setup->manager ? " with openbox" : "");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    HengtuApplication app(argc, argv);
    std::unique_ptr<QObject> t;
    if (setup == &kSetups[0])
        t = std::make_unique<WindowManagerTest>();
    else if (setup == &kSetups[1])
        t = std::make_unique<WideScreenTest>();
    else
        t = std::make_unique<BareServerTest>();
    return runDbTest(argc, argv, t.get());
}
HENGTU_TEST_PROGRAM(runWindowManagerTest)
#include "dbt_windowmanager.moc"
