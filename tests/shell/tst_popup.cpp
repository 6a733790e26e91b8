// The sliding notice on the offscreen platform: placing, the step sequence,
// rest and end positions per edge, sizes, kinds and the background.
#include "support/testmain.h"
#include "shell/U_MsgForm.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

// The notice's timers are stopped and their tick methods called by hand, so each step and position
// can be checked without waiting; a tick method returns true once its slide has ended.
class TstPopup : public QObject {
    Q_OBJECT
    const QRect area{0, 0, 1000, 700};

private slots:
    void init()
    {
        // A fixed 1000 by 700 work area, the bottom edge and five seconds of display are set
        // before every test, so positions and intervals do not depend on the screen and a row that
        // changes them does not leak into the next test.
        Popup::workAreaHook() = [this] { return area; };
        Popup::edge() = 3;
        Popup::displaySeconds() = 5;
    }
    void cleanup()
    {
        // Deletes every notice still listed as open, so each test starts with none, as the count
        // of three in the overlap test needs.
        for (const auto &p : Popup::open())
            delete p.data();
    }

    // Positions for a 179 by 159 notice in the 1000 by 700 area: it starts one pixel inside its
    // edge and rests flush against it. Right starts at 1000 - 1 = 999 and rests at 1000 - 179 =
    // 821, bottom starts at 699 and rests at 700 - 159 = 541. Along a side edge it sits at (700 -
    // 159) / 2 = 270; along the top or bottom it sits at the right side, x = 821.
    void edges_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("rest");
        QTest::newRow("left") << 0 << QPoint(-178, 270) << QPoint(0, 270);
        QTest::newRow("right") << 1 << QPoint(999, 270) << QPoint(821, 270);
        QTest::newRow("top") << 2 << QPoint(821, -158) << QPoint(821, 0);
        QTest::newRow("bottom") << 3 << QPoint(821, 699) << QPoint(821, 541);
        // An edge number outside 0..3 is treated as the bottom.
        QTest::newRow("any other: bottom") << 7 << QPoint(821, 699) << QPoint(821, 541);
    }
    void edges()
    {
        QFETCH(int, edge);
        QFETCH(QPoint, start);
        QFETCH(QPoint, rest);
        Popup::edge() = edge;
        TMsgForm *f = ShowPopupMessage(QStringLiteral("短"), 1);
        QCOMPARE(f->size(), QSize(179, 159));
        QCOMPARE(f->pos(), start);
        f->slideIn.stop();
        QList<int> steps;
        int ticks = 0;
        // A step is recorded after each tick that did not finish; the tick count only keeps a
        // slide that never ends from hanging the test.
        while (!f->slideInTick() && ++ticks < 1000)
            steps << f->step;
        QCOMPARE(f->pos(), rest);
        // The step grows as the slide goes on: three ticks of 1, four of 2, then 3.
        QCOMPARE(steps.mid(0, 8), (QList<int>{1, 1, 1, 2, 2, 2, 2, 3}));
        QVERIFY(f->display.isActive());
        QCOMPARE(f->display.interval(), 5000);
        // Out again: fast at first, slowing down, and closed at the end.
        f->displayTick();
        QVERIFY(f->slideOut.isActive() && !f->display.isActive());
        f->slideOut.stop();
        // The notice removes itself once it has slid out; the guarded pointer shows whether it
        // still exists, and the deferred-delete events sent below make a removal by deleteLater
        // take effect before the check.
        QPointer<TMsgForm> alive(f);
        QList<int> out;
        int guard = 0;
        while (alive && !f->slideOutTick() && ++guard < 2000)
            out << f->step;
        QVERIFY(out.size() > 2);
        // Sorted ascending when read backwards means the step never grows from one tick to the
        // next.
        QVERIFY(std::is_sorted(out.rbegin(), out.rend())); // never speeding up
        QVERIFY(out.first() > out.last());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        QVERIFY(Popup::open().isEmpty());
    }

    void endPositions_data()
    {
        QTest::addColumn<int>("edge");
        QTest::newRow("left") << 0;
        QTest::newRow("right") << 1;
        QTest::newRow("top") << 2;
        QTest::newRow("bottom") << 3;
    }
    // The slide out must stop on the first tick that reaches the edge's threshold, with the
    // position before that tick still short of it; for the left edge, the final x is at most -177
    // while the one before is greater.
    void endPositions()
    {
        QFETCH(int, edge);
        Popup::edge() = edge;
        TMsgForm *f = ShowPopupMessage(QStringLiteral("短"), 1);
        f->slideIn.stop();
        while (!f->slideInTick()) {}
        f->displayTick();
        f->slideOut.stop();
        QPoint last;
        bool done = false;
        while (!done) {
            last = f->pos();
            done = f->slideOutTick();
            if (!done)
                continue;
            const QPoint p = f->pos();
            switch (edge) {
            case 0: QVERIFY(p.x() <= -177 && last.x() > -177); break;
            case 1: QVERIFY(p.x() >= 998 && last.x() < 998); break;
            case 2: QVERIFY(p.y() <= -158 && last.y() > -158); break;
            default: QVERIFY(p.y() >= 698 && last.y() < 698); break;
            }
        }
    }

    // After four ticks of steps 1, 1, 1 and 2, the bottom notice has risen 5 pixels from 699.
    // Closing it then stops the slide in, and the slide out goes on from that point rather than
    // from the rest position.
    void closeDuringSlideIn()
    {
        TMsgForm *f = ShowPopupMessage(QStringLiteral("短"), 1);
        f->slideIn.stop();
        for (int i = 0; i < 4; ++i)
            f->slideInTick();
        const QPoint at = f->pos();
        QCOMPARE(at, QPoint(821, 699 - 5));
        f->displayTick(); // "[关闭]"
        QVERIFY(!f->slideIn.isActive() && f->slideOut.isActive());
        f->slideOut.stop();
        f->slideOutTick();
        QCOMPARE(f->pos(), QPoint(821, at.y() + 1)); // n 4 -> 3, step 1, from where it was
    }

    // Kind 0 is an error, 1 information and 2 a warning; any other kind, such as 7, is shown as
    // information. Each kind has a title, an icon and the colour its gradient ends in, starting
    // from white.
    void sizesAndKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("end");
        QTest::newRow("0") << 0 << "错误信息" << "imgError" << QColor(240, 128, 128);
        QTest::newRow("1") << 1 << "提示信息" << "imgInfo" << QColor(128, 224, 240);
        QTest::newRow("2") << 2 << "警告信息" << "imgWarning" << QColor(224, 240, 128);
        QTest::newRow("7") << 7 << "提示信息" << "imgInfo" << QColor(128, 224, 240);
    }
    void sizesAndKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(QColor, end);
        TMsgForm *f = ShowPopupMessage(QStringLiteral("你有 3 封新邮件，单击此处查看！"), kind);
        QCOMPARE(f->lblIcon->text(), title);
        QCOMPARE(f->imgIcon->objectName(), icon);
        QCOMPARE(f->endColour, end);
        QCOMPARE(f->background.size(), f->size());
        // The first gradient row (row 0 carries the grey frame): c_start + x*(c_end-c_start) div width.
        const int w = f->width();
        for (int x : {1, 100, w - 2}) {
            const QColor c = f->background.pixelColor(x, 1);
            // Integer division truncates toward zero: for kind 1 at x = 100 of width 179, red is
            // 255 + 100 * (128 - 255) / 179 = 255 - 70 = 185, green 255 - 17 = 238 and blue 255 -
            // 8 = 247.
            QCOMPARE(c.red(), 255 + x * (end.red() - 255) / w);
            QCOMPARE(c.green(), 255 + x * (end.green() - 255) / w);
            QCOMPARE(c.blue(), 255 + x * (end.blue() - 255) / w);
            // Row 50 matches row 1, so the colour changes only across the notice, not down it.
            QCOMPARE(f->background.pixelColor(x, 50), c);
        }
        if (kind == 1)
            QCOMPARE(f->background.pixelColor(100, 1), QColor(185, 238, 247)); // truncated toward zero
        // Column 0, row 0 and the bottom-right pixel all belong to the grey frame of 119.
        QCOMPARE(f->background.pixelColor(0, 30), QColor(119, 119, 119));
        QCOMPARE(f->background.pixelColor(50, 0), QColor(119, 119, 119));
        QCOMPARE(f->background.pixelColor(w - 1, f->height() - 1), QColor(119, 119, 119));
        QCOMPARE(f->size(), QSize(179, 159));
        // Only when HENGTU_GRAB_DIR is set is each kind's picture saved there, one file per kind,
        // for checking by eye.
        if (!qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            f->grab().save(qEnvironmentVariable("HENGTU_GRAB_DIR") + QStringLiteral("/notice_%1.png").arg(kind));
    }

    // A long message makes its notice taller by exactly what its label grows past 83 pixels. A
    // later notice on the same edge takes the same place as the first, so notices overlap rather
    // than stack. All are shown without taking focus and without staying on top.
    void longTextGrowsAndNoticesOverlap()
    {
        TMsgForm *a = ShowPopupMessage(QStringLiteral("短"), 1);
        TMsgForm *b = ShowPopupMessage(QString(40, QChar(0x4E2D)) + QString(QStringLiteral("很长的消息。")).repeated(20), 1);
        QVERIFY(b->height() > 159);
        QCOMPARE(b->lblMsg->height() - 83, b->height() - 159);
        TMsgForm *c = ShowPopupMessage(QStringLiteral("又一条"), 2);
        QCOMPARE(c->pos(), a->pos()); // same edge, same place
        QVERIFY(!a->testAttribute(Qt::WA_WState_Hidden));
        QVERIFY(a->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(!(a->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(Popup::open().size(), 3);
    }

    void displayTimeIsShared()
    {
        // Both notices shown after the display time is set to 10 seconds use a 10000 ms interval,
        // whatever their kind.
        Popup::displaySeconds() = 10;
        TMsgForm *f = ShowPopupMessage(QStringLiteral("a"), 1);
        QCOMPARE(f->display.interval(), 10000);
        TMsgForm *g = ShowPopupMessage(QStringLiteral("b"), 0);
        QCOMPARE(g->display.interval(), 10000);
    }
};

HENGTU_TEST_MAIN(TstPopup)
#include "tst_popup.moc"
