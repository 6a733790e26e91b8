// Every window opens with its whole frame inside the screen it opens on: the
// main window, 发货开单, 配载发货, the print preview and the report designer,
// on a 1366x768 and a 1280x800 screen, and on a 1024x600 one where 发货开单's
// body must scroll; on a large screen the windows look as they always did. The
// screens and frame margins come from the offscreen platform's config file,
// the application object is the client's own.
#include "support/testenv.h"
#include "shell/U_report.h"
#include "shell/app.h"
#include "shell/main/U_Main.h"
#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/ui/screenfit.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_zhidan.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

namespace {

// Side by side: laptop screens, a netbook's and a large one.
const QList<QSize> kScreens{{1366, 768}, {1280, 800}, {1024, 600}, {1920, 1080}};

QScreen *screenSized(const QSize &size)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->geometry().size() == size)
            return s;
    return nullptr;
}

QString writeScreens()
{
    QString screens;
    int x = 0;
    for (const QSize &s : kScreens) {
        screens += QStringLiteral("%1{\"name\":\"S%2\",\"x\":%3,\"y\":0,\"width\":%4,\"height\":%5,\"logicalDpi\":96}")
                       .arg(screens.isEmpty() ? "" : ",")
                       .arg(s.width())
                       .arg(x)
                       .arg(s.width())
                       .arg(s.height());
        x += s.width();
    }
    const QString path =
        QDir::temp().filePath(QStringLiteral("hengtu-screens-%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("{\"windowFrameMargins\":true,\"screens\":[%1]}").arg(screens).toUtf8());
    return path;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Where the window's frame leaves the area; empty when it lies inside.
QString outside(const QWidget *w, const QRect &area)
{
    const QRect f = w->frameGeometry();
    if (f == w->geometry())
        return QStringLiteral("%1 has no frame").arg(w->windowTitle());
    if (area.contains(f))
        return QString();
    return QStringLiteral("%1: frame %2,%3 %4x%5 outside %6,%7 %8x%9")
        .arg(w->windowTitle())
        .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
        .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

// The widget shows whole within the window, and the window within the area.
bool reachable(QWidget *w, const QRect &area)
{
    if (!w || !w->isVisible())
        return false;
    const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QWidget *window = w->window();
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(r) && area.contains(r);
}

// Each field of the scrolling body that the clerk can reach is scrolled
// wholly into view as it takes the focus.
QStringList unreachableFields(ScrollBody *body)
{
    QStringList out;
    QApplication::setActiveWindow(body->window());
    for (QLineEdit *e : body->widget()->findChildren<QLineEdit *>()) {
        if (!e->isVisibleTo(body->widget()) || !e->isEnabled() || e->focusPolicy() == Qt::NoFocus)
            continue;
        e->setFocus();
        settle();
        const QRect r(e->mapTo(body->viewport(), QPoint(0, 0)), e->size());
        if (!body->viewport()->rect().contains(r))
            out << QStringLiteral("%1 at %2,%3 %4x%5").arg(e->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

} // namespace

class ScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(MakeMainWindowLoggedIn());
    }
    void cleanup()
    {
        Modal::setRunner({});
        delete F_Main;
        F_Main = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.reset();
    }

    void windowsOpenInsideTheScreen_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize &s : kScreens)
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()))) << s;
    }
    void windowsOpenInsideTheScreen()
    {
        QFETCH(QSize, size);
        QScreen *screen = screenSized(size);
        QVERIFY(screen);
        const QRect area = screen->availableGeometry();

        // The main window, placed on this screen.
        F_Main->move(area.topLeft() + QPoint(20, 20));
        F_Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(F_Main));
        settle();
        QCOMPARE(outside(F_Main, area), QString());
        const QMargins m = FrameMargins(F_Main);
        QCOMPARE(F_Main->size(), QSize(1200, 800).boundedTo(area.size().shrunkBy(m)));
        QVERIFY(reachable(F_Main->statusBar(), area));

        // 发货开单: 保存 and 退出 in view; its own size and no scroll bar where
        // that fits, else every field reachable by scrolling.
        {
            TF_zhidan zd(F_Main);
            const QSize natural = zd.sizeHint();
            zd.show();
            QVERIFY(QTest::qWaitForWindowExposed(&zd));
            settle();
            QCOMPARE(outside(&zd, area), QString());
            auto *tools = zd.findChild<QToolBar *>();
            QVERIFY(tools);
            for (QAction *a : {zd.bbSave, zd.bbExit})
                QVERIFY2(reachable(tools->widgetForAction(a), area), qPrintable(a->text()));
            auto *body = zd.findChild<ScrollBody *>();
            QVERIFY(body);
            const QSize room = area.size().shrunkBy(FrameMargins(&zd));
            if (natural.width() <= room.width() && natural.height() <= room.height()) {
                QCOMPARE(zd.size(), natural);
                QVERIFY(!body->verticalScrollBar()->isVisible() && !body->horizontalScrollBar()->isVisible());
            } else {
                QVERIFY(zd.height() < natural.height());
                QVERIFY(body->verticalScrollBar()->isVisible());
                const QStringList lost = unreachableFields(body);
                QVERIFY2(lost.isEmpty(), qPrintable(lost.join("; ")));
            }
        }

        // 配载发货's order, the print preview and the report designer.
        Rpt::Report report;
        std::vector<std::unique_ptr<QWidget>> others;
        others.emplace_back(new TF_yw_wtd(F_Main));
        others.emplace_back(new Rpt::PreviewWindow(&report, nullptr, F_Main));
        others.emplace_back(new Rpt::DesignerWindow(&report, F_Main));
        for (const auto &w : others) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            settle();
            QCOMPARE(outside(w.get(), area), QString());
            w->close();
        }
        F_Main->hide();
    }
};

static int runScreensTest(int argc, char **argv)
{
    const QString config = writeScreens();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    HengtuApplication app(argc, argv);
    ScreensTest t;
    const int rc = runDbTest(argc, argv, &t);
    QFile::remove(config);
    return rc;
}
HENGTU_TEST_PROGRAM(runScreensTest)
#include "dbt_screens.moc"
