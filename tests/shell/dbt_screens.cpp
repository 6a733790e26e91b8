// Every window opens with its whole frame inside the screen it opens on: the
// main window, 发货开单, 配载发货, the print preview and the report designer,
// on a 1366x768 and a 1280x800 screen, and on a 1024x600 one where 发货开单's
// body must scroll; on a large screen the windows look as they always did. The
// screens and frame margins come from the offscreen platform's config file,
// the application object is the client's own.
#include "support/framecheck.h"
#include "support/testenv.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/app.h"
#include "shell/main/U_Main.h"
#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/dropform.h"
#include "platform/ui/screenfit.h"
#include "customers/U_dw_newkh.h"
#include "customers/U_dw_newth.h"
#include "customers/U_kh_tjts.h"
#include "customers/U_sc_tjht.h"
#include "operations/U_dd_clgzsx.h"
#include "system/U_xt_xxcl.h"
#include "system/U_xt_xxfs.h"
#include "fleet_staff/U_xz_ygzl.h"
#include "system/U_sz_jbsz.h"
#include "system/common.h"
#include "system/U_sz_jbzl.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_zhidan.h"

#include <QComboBox>
#include <QSpinBox>
#include <QWheelEvent>

#include <QLineEdit>
#include <QScrollBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

namespace {

// Side by side: laptop screens, a netbook's, a large one, and a wide one
// low enough that 发货开单 must scroll down but has the width.
const QList<QSize> kScreens{{1366, 768}, {1280, 800}, {1024, 600}, {1920, 1080}, {1366, 700}};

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
                       .arg(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()))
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

// A field of the body other than the one given that shows only in part.
QWidget *partlyInView(ScrollBody *body, QWidget *other)
{
    for (QLineEdit *e : body->widget()->findChildren<QLineEdit *>()) {
        if (e == other || !e->isVisible() || !e->isEnabled() || e->focusPolicy() == Qt::NoFocus)
            continue;
        const QRect r(e->mapTo(body->viewport(), QPoint(0, 0)), e->size());
        const QRect seen = r.intersected(body->viewport()->rect());
        if (!seen.isEmpty() && seen != r && seen.width() > 4 && seen.height() > 4)
            return e;
    }
    return nullptr;
}

// The size a window's own code gave it, invalid where it takes its size from
// its hint; read before it shows.
QSize ownSize(const QWidget *w) { return w->testAttribute(Qt::WA_Resized) ? w->size() : QSize(); }

// The body shows a scroll bar only in a direction its screen lacks the room
// for, and the window then takes the room there is. A window sized from its
// hint shows its content whole where the screen has the room; one with its
// own size keeps it, grown only as far as nothing is cut.
QString roomProblem(QWidget *w, ScrollBody *body, const QRect &area, const QSize &own)
{
    const QSize room = area.size().shrunkBy(FrameMargins(w));
    const QSize whole = w->sizeHint();
    const QSize view = body->viewport()->size();
    const QSize least = body->widget()->minimumSizeHint().expandedTo(body->widget()->minimumSize());
    const QString at = QStringLiteral("%1 %2x%3 (whole %4x%5, own %6x%7, room %8x%9): ")
                           .arg(w->windowTitle()).arg(w->width()).arg(w->height())
                           .arg(whole.width()).arg(whole.height()).arg(own.width()).arg(own.height())
                           .arg(room.width()).arg(room.height());
    if (body->verticalScrollBar()->isVisible() && w->height() != room.height())
        return at + "a vertical bar though the window could grow";
    if (body->horizontalScrollBar()->isVisible() && w->width() != room.width())
        return at + "a horizontal bar though the window could grow";
    if (own.isValid()) {
        // Wider or taller than its own only where the content needs it.
        if (w->width() != qMin(own.width(), room.width()) && view.width() != least.width())
            return at + "not its own width";
        if (w->height() != qMin(own.height(), room.height()) && view.height() != least.height())
            return at + "not its own height";
        return {};
    }
    if ((whole.height() <= room.height() && w->height() < whole.height()) ||
        (whole.width() <= room.width() && w->width() < whole.width()))
        return at + "cut though its content fits";
    if ((whole.height() > room.height() && w->height() != room.height()) ||
        (whole.width() > room.width() && w->width() != room.width()))
        return at + "does not take the room there is";
    return {};
}

// Shows the window and says what is wrong with its fit: its frame outside
// the area, or its size against the room (see roomProblem); empty when none.
QString fitProblem(QWidget *w, const QRect &area)
{
    const QSize own = ownSize(w);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return w->windowTitle() + QStringLiteral(" not shown");
    settle();
    auto *body = w->findChild<ScrollBody *>();
    if (!body)
        return w->windowTitle() + QStringLiteral(" has no scrolling body");
    const QString outside = FrameOutside(w, area);
    return outside.isEmpty() ? roomProblem(w, body, area, own) : outside;
}

// The focus opens on a field, never on the body, and Tab goes round the
// fields without stopping at the body.
QString focusProblem(QWidget *w, ScrollBody *body)
{
    QApplication::setActiveWindow(w);
    settle();
    QWidget *first = QApplication::focusWidget();
    if (!first || !w->isAncestorOf(first) || first == body || first == body->viewport())
        return QStringLiteral("%1 opens with the focus on %2").arg(w->windowTitle(), first ? first->metaObject()->className() : "nothing");
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        if (f == body || f == body->viewport() || f == body->widget())
            return QStringLiteral("%1: Tab stops at the body").arg(w->windowTitle());
        if (f == first)
            return {};
    }
    return {};
}

void wheelOver(QWidget *w, int angle)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
    settle();
}

// Shows the main window placed on the screen of that size; the screen's
// available area, empty where there is no such screen.
QRect mainWindowOn(const QSize &size)
{
    QScreen *screen = screenSized(size);
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    F_Main->move(area.topLeft() + QPoint(20, 20));
    F_Main->show();
    if (!QTest::qWaitForWindowExposed(F_Main))
        return {};
    settle();
    return area;
}

} // namespace

class ScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { QVERIFY(StartWithMainWindow(env)); }
    void cleanup() { EndWithMainWindow(env); }

    void initTestCase() { RegisterSystemCommands(); }

    void windowsOpenInsideTheScreen_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize &s : kScreens)
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()))) << s;
    }
    void windowsOpenInsideTheScreen()
    {
        QFETCH(QSize, size);
        const QRect area = mainWindowOn(size);
        QVERIFY(!area.isEmpty());
        QCOMPARE(FrameOutside(F_Main, area), QString());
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
            QCOMPARE(FrameOutside(&zd, area), QString());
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
            QCOMPARE(FrameOutside(w.get(), area), QString());
            w->close();
        }
        F_Main->hide();
    }

    // Entry dialogs on each screen: the focus opens on a field and Tab never
    // stops at the body; each shows its content whole where the screen has
    // the room and scrolls only where it lacks it; the wheel over a field
    // without the focus leaves it as it is.
    void entryDialogsKeyboardFirst_data() { windowsOpenInsideTheScreen_data(); }
    void entryDialogsKeyboardFirst()
    {
        QFETCH(QSize, size);
        const QRect area = mainWindowOn(size);
        QVERIFY(!area.isEmpty());

        auto check = [&](QDialog *d) {
            QCOMPARE(fitProblem(d, area), QString());
            auto *body = d->findChild<ScrollBody *>();
            QCOMPARE(focusProblem(d, body), QString());
            const QStringList lost = unreachableFields(body);
            QVERIFY2(lost.isEmpty(), qPrintable(lost.join("; ")));
        };

        {
            TF_zhidan zd(F_Main);
            check(&zd);
            if (QTest::currentTestFailed())
                return;
            // The wheel over 提货方式 and 附送货单 while another field has the
            // focus scrolls the body where it can, and changes neither.
            auto *body = zd.findChild<ScrollBody *>();
            QComboBox *pickup = zd.findChild<QComboBox *>("tisfs");
            QSpinBox *notes = zd.findChild<QSpinBox *>("shdfs");
            QVERIFY(pickup && notes);
            QApplication::setActiveWindow(&zd);
            auto *other = zd.findChild<QLineEdit *>("mudz");
            QVERIFY(other);
            other->setFocus();
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus && focus != pickup && focus != notes);
            body->verticalScrollBar()->setValue(0);
            const QString mode = pickup->currentText();
            for (QWidget *w : std::initializer_list<QWidget *>{pickup, notes}) {
                wheelOver(w, -120);
                wheelOver(w, 120);
                wheelOver(w, -120);
            }
            QCOMPARE(pickup->currentText(), mode);
            QCOMPARE(notes->value(), 0);
            QCOMPARE(QApplication::focusWidget(), focus);
            if (body->verticalScrollBar()->isVisible())
                QVERIFY(body->verticalScrollBar()->value() > 0);
            // A field with the focus keeps its wheel.
            notes->setFocus();
            wheelOver(notes, 120);
            QCOMPARE(notes->value(), 1);
        }
        {
            TF_kh_tjts complaint(nullptr, F_Main);
            check(&complaint);
        }
        {
            TF_yw_wtd order(F_Main);
            check(&order);
        }
        // The 基本设置 editor as its list opens it for 加油卡号, whose label is wider.
        QVERIFY(OpenLookupList(QStringLiteral("加油卡号")));
        bool opened = false;
        Modal::setRunner([&](QDialog *d) {
            opened = qobject_cast<TF_sz_jbzl *>(d) != nullptr;
            check(d);
            return int(QDialog::Rejected);
        });
        F_sz_jbsz->bbTianJiaClick();
        Modal::setRunner({});
        QVERIFY(opened);
        delete F_sz_jbsz;
        F_Main->hide();
    }

    // Windows whose code gave them a size keep it where nothing in them is
    // cut, though a memo would like to be taller; a scroll bar's room is
    // taken only where the bar shows.
    void ownSizesKept_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("window");
        QTest::newRow("信息发送 1366x768") << QSize(1366, 768) << QStringLiteral("信息发送");
        QTest::newRow("车辆跟踪--属性 1366x768") << QSize(1366, 768) << QStringLiteral("车辆跟踪--属性");
        QTest::newRow("添加合同 1024x600") << QSize(1024, 600) << QStringLiteral("添加合同");
    }
    void ownSizesKept()
    {
        QFETCH(QSize, size);
        QFETCH(QString, window);
        const QRect area = mainWindowOn(size);
        QVERIFY(!area.isEmpty());
        std::unique_ptr<QDialog> d;
        if (window == QStringLiteral("信息发送")) {
            QVERIFY(Commands::runTarget("TF_xt_xxcl", QString()));
            QVERIFY(F_xt_xxcl);
            d.reset(new TF_xt_xxfs(F_xt_xxcl));
        } else if (window == QStringLiteral("车辆跟踪--属性")) {
            d.reset(new TF_dd_clgzsx(F_Main));
        } else {
            d.reset(new TF_sc_tjht(TF_sc_tjht::New, nullptr, F_Main));
        }
        const QSize own = ownSize(d.get());
        QVERIFY(own.isValid());
        QCOMPARE(fitProblem(d.get(), area), QString());
        auto *body = d->findChild<ScrollBody *>();
        const QSize room = area.size().shrunkBy(FrameMargins(d.get()));
        if (own.width() <= room.width() && own.height() <= room.height())
            QCOMPARE(d->size(), own);
        // No strip beside the content for a bar that does not show.
        if (!body->verticalScrollBar()->isVisible())
            QCOMPARE(body->viewport()->width(), body->width());
        d.reset();
        delete F_xt_xxcl;
        F_Main->hide();
    }

    // 收货人, partly out of view and clicked, takes the focus and the body
    // stays where it was: the next click must land where it aims. The body
    // stays also when the focus comes back to 收货人: from its drop-down
    // list, opened by typing and closed again, or with the window's
    // activation; a click that closes the list goes where it aims. Tab and
    // a focus the program sets still bring a field into view.
    void focusComingBackLeavesTheBody_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("list closed by a click on 运费") << "click 运费";
        QTest::newRow("list closed by a click on the background") << "click background";
        QTest::newRow("list closed by Escape") << "Escape";
        QTest::newRow("window deactivated and activated again") << "activate";
        QTest::newRow("window activated again by a click on a field in part in view") << "click to activate";
    }
    void focusComingBackLeavesTheBody()
    {
        QFETCH(QString, then);
        const QRect area = mainWindowOn({1024, 600});
        QVERIFY(!area.isEmpty());
        TF_zhidan zd(F_Main);
        zd.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zd));
        zd.activateWindow();
        settle();
        QVERIFY(zd.isActiveWindow());
        auto *body = zd.findChild<ScrollBody *>();
        QVERIFY(body);
        QScrollBar *down = body->verticalScrollBar();
        QVERIFY(down->isVisible());
        auto inView = [body](QWidget *w) {
            return body->viewport()->rect().contains(QRect(w->mapTo(body->viewport(), QPoint(0, 0)), w->size()));
        };

        // 收货人 with its upper half above the view, clicked in its lower half.
        TMHDropDownList *consignee = zd.Edit13;
        down->setValue(consignee->mapTo(body->widget(), QPoint(0, 0)).y() + consignee->height() / 2);
        settle();
        const int scrolled = down->value();
        const QRect r(consignee->mapTo(body->viewport(), QPoint(0, 0)), consignee->size());
        const QRect seen = r.intersected(body->viewport()->rect());
        QVERIFY2(!seen.isEmpty() && seen != r && seen.height() > 4, "收货人 not partly in view");
        QTest::mouseClick(consignee, Qt::LeftButton, Qt::NoModifier, consignee->mapFrom(body->viewport(), seen.center()));
        settle();
        QCOMPARE(QApplication::focusWidget(), consignee);
        QCOMPARE(down->value(), scrolled);

        AmountEdit *freight = zd.yunf[0];
        const QString rate = zd.Baoxfl[0]->text();
        QWidget *clicked = consignee;
        if (then == QStringLiteral("activate") || then == QStringLiteral("click to activate")) {
            F_Main->activateWindow();
            settle();
            QVERIFY(!zd.isActiveWindow());
            if (then == QStringLiteral("click to activate")) {
                // The click lands before the window is active again.
                clicked = partlyInView(body, consignee);
                QVERIFY2(clicked, "no other field partly in view");
                const QRect c(clicked->mapTo(body->viewport(), QPoint(0, 0)), clicked->size());
                QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier,
                                  clicked->mapFrom(body->viewport(), c.intersected(body->viewport()->rect()).center()));
            }
            zd.activateWindow();
            settle();
            QVERIFY(zd.isActiveWindow());
        } else {
            // Typed: the first key opens the list, the rest go into it.
            QTest::keyClick(consignee, Qt::Key_Z);
            QTest::keyClicks(nullptr, QStringLiteral("haoliu"));
            TDropFM *drop = consignee->dropForm();
            QVERIFY(drop && drop->isVisible());
            QCOMPARE(drop->edit->text(), QStringLiteral("zhaoliu"));
            QPoint at; // in the window, where the click goes while the list is open
            if (then == QStringLiteral("click 运费")) {
                QVERIFY(inView(freight));
                at = freight->mapTo(&zd, freight->rect().center());
            } else if (then == QStringLiteral("click background")) {
                // The content's own margin, beside the fields.
                at = body->widget()->mapTo(&zd, QPoint(2, body->viewport()->height() / 2 - body->widget()->y()));
                QWidget *under = zd.childAt(at);
                QVERIFY(under && under->focusPolicy() == Qt::NoFocus);
                QVERIFY(under == body->widget() || body->widget()->isAncestorOf(under));
            }
            if (at.isNull()) {
                QTest::keyClick(drop->edit, Qt::Key_Escape);
            } else {
                QVERIFY(!drop->geometry().contains(zd.mapToGlobal(at)));
                QTest::mouseClick(zd.windowHandle(), Qt::LeftButton, {}, at);
            }
            settle();
            QVERIFY(!consignee->dropForm());
            // The offscreen platform leaves no window active once the list has
            // been shown and hidden; a window system gives the window back.
            if (!zd.isActiveWindow()) {
                QCOMPARE(down->value(), scrolled);
                zd.activateWindow();
                settle();
            }
        }
        QCOMPARE(down->value(), scrolled);
        if (then == QStringLiteral("click 运费")) {
            QCOMPARE(QApplication::focusWidget(), freight);
            QTest::keyClicks(nullptr, QStringLiteral("100"));
            QCOMPARE(freight->text(), QStringLiteral("100"));
            QCOMPARE(zd.Baoxfl[0]->text(), rate);
        } else {
            QCOMPARE(QApplication::focusWidget(), clicked);
        }

        // Tab to the next field brings it into view.
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        settle();
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next && next != from);
        QVERIFY(inView(next));
        // So does a focus the program sets, as a refusal pointing at a field.
        down->setValue(0);
        settle();
        QVERIFY(!inView(zd.beiz));
        zd.beiz->setFocus();
        settle();
        QVERIFY(inView(zd.beiz));
        // Also one it sets while the window is not active, as after a refusal's
        // message box: the field shows as the window is active again.
        F_Main->activateWindow();
        settle();
        down->setValue(0);
        settle();
        QVERIFY(!inView(zd.jiesbz));
        zd.jiesbz->setFocus();
        zd.activateWindow();
        settle();
        QCOMPARE(QApplication::focusWidget(), zd.jiesbz);
        QVERIFY(inView(zd.jiesbz));
        F_Main->hide();
    }

    // A lookup name of a thousand characters widens no drop-down past the
    // window: the editors that offer lookups show all their columns.
    void longLookupNames()
    {
        const QRect area = mainWindowOn({1366, 768});
        QVERIFY(!area.isEmpty());
        {
            Transaction tx(SystemDb());
            for (const QString &category : LookupCategories())
                SystemDb().exec("insert into 通用资料 (分类, 编码, 名称) values (?, 'L1', ?)",
                                {category, QString(1000, QChar(0x957F))});
            tx.commit();
        }
        std::vector<std::unique_ptr<QDialog>> editors;
        editors.emplace_back(new TF_dw_newkh(F_Main));
        editors.emplace_back(new TF_dw_newth(F_Main));
        editors.emplace_back(new TF_sc_tjht(TF_sc_tjht::New, nullptr, F_Main));
        editors.emplace_back(new TF_xz_ygzl(F_Main));
        for (const auto &d : editors) {
            QCOMPARE(fitProblem(d.get(), area), QString());
            QVERIFY2(!d->findChild<ScrollBody *>()->horizontalScrollBar()->isVisible(), qPrintable(d->windowTitle()));
            d->close();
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
