// Time of the lookup drop-down over many items: filling the items, opening,
// and each keystroke from the text change to the repainted list. Not a test:
// run it by hand.
//   QT_QPA_PLATFORM=offscreen ./tests/platform/tests_platform bench_dropdown [items] [rounds]
#include "support/testmain.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/dropform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Names as a clerk records them: a common surname, one or two given-name
// characters, sometimes marked urgent; with a mobile number.
QStringList realisticItems(int count)
{
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
    const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉萍红娥玲芬建国志强春梅海燕斌宇浩凯鹏飞鑫波辉晨阳帆思雨欣怡子涵佳琪梓轩一诺浩然");
    // A fixed seed gives the same item list on every run, so timings from separate runs compare
    // like with like.
    QRandomGenerator rng(20240309);
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name = surnames.at(int(rng.bounded(surnames.size())));
        // One given-name character in about a third of the names, two in the rest.
        const int len = rng.bounded(3) == 0 ? 1 : 2;
        for (int k = 0; k < len; ++k)
            name += given.at(int(rng.bounded(given.size())));
        // Every 25th item, starting with the first, gets the prefix: 2000 of the default 50000.
        if (i % 25 == 0)
            name = QStringLiteral("【急】") + name;
        // Eleven digits: 1, then 3 to 8, then nine zero-padded digits; bounded(6)=3 and
        // bounded(1e9)=42 give 16000000042.
        const QString mobile = QStringLiteral("1%1%2")
                                   .arg(3 + rng.bounded(6))
                                   .arg(rng.bounded(1000000000), 9, 10, QChar(u'0'));
        out << name + u',' + mobile;
    }
    return out;
}

struct Stats {
    QList<double> ms;
    void add(double v) { ms << v; }
    QString line() const
    {
        // Sorts a copy because line() is const. Every Stats in the map got at least one sample, so
        // first() and last() have an element.
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        double sum = 0;
        for (double v : s)
            sum += v;
        return QStringLiteral("n=%1 min %2 ms, mean %3 ms, median %4 ms, max %5 ms")
            .arg(s.size())
            .arg(s.first(), 0, 'f', 2)
            .arg(sum / s.size(), 0, 'f', 2)
            .arg(s[s.size() / 2], 0, 'f', 2)
            .arg(s.last(), 0, 'f', 2);
    }
};

double elapsedMs(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

} // namespace

static int run(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which max raises to 1.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 50000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QStringList texts = realisticItems(count);

    QWidget window;
    auto *v = new QVBoxLayout(&window);
    auto *dd = new TMHDropDownList;
    dd->Style = ddlsSimple;
    auto *after = new QLineEdit;
    v->addWidget(dd);
    v->addWidget(after);
    window.resize(320, 90);
    window.move(100, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    dd->setFocus();

    std::map<QString, Stats> stats;
    // The drop form is looked up again after the step, because the step may create it (F4) or
    // close it. repaint() paints at once, so the painting falls inside the timed span instead of
    // being queued.
    auto measure = [&](const QString &what, const std::function<void()> &step) {
        TDropFM *d = dd->dropForm();
        QElapsedTimer t;
        t.start();
        step();
        if ((d = dd->dropForm()))
            d->repaint();
        stats[what].add(elapsedMs(t));
    };
    // The drop form must be open: the key goes straight to its edit box.
    auto type = [&](const QString &what, Qt::Key key) {
        measure(what, [&] { QTest::keyClick(dd->dropForm()->edit, key); });
    };
    // Commits text as an input method would, for characters that QTest cannot type as keys.
    auto commit = [&](const QString &what, const QString &text) {
        measure(what, [&] {
            QInputMethodEvent e;
            e.setCommitString(text);
            QApplication::sendEvent(dd->dropForm()->edit, &e);
        });
    };

    // The most rows listed after typing z in any round.
    int listed = 0;
    for (int r = 0; r < rounds; ++r) {
        measure(QStringLiteral("1 fill (AddOrReplaceItem x %1)").arg(count), [&] {
            dd->Clear();
            for (int i = 0; i < texts.size(); ++i)
                dd->AddOrReplaceItem(texts[i], i + 1);
        });
        measure(QStringLiteral("2 open (F4, full list shown)"), [&] { QTest::keyClick(dd, Qt::Key_F4); });
        if (!dd->dropForm())
            return 1;
        // The edit text goes z, zs, empty, the committed character, empty, 1390, empty, vvv,
        // empty, so each step starts from a known state.
        type(QStringLiteral("3 one letter (z)"), Qt::Key_Z);
        listed = std::max(listed, dd->dropForm()->rowCount());
        type(QStringLiteral("4 two initials (zs)"), Qt::Key_S);
        type(QStringLiteral("8 backspace"), Qt::Key_Backspace);
        type(QStringLiteral("8 backspace"), Qt::Key_Backspace);
        commit(QStringLiteral("5 a Chinese character (张)"), QStringLiteral("张"));
        type(QStringLiteral("8 backspace"), Qt::Key_Backspace);
        // Each digit is timed on its own under one label, adding four samples per round.
        for (Qt::Key k : {Qt::Key_1, Qt::Key_3, Qt::Key_9, Qt::Key_0})
            type(QStringLiteral("6 mobile digits (1390)"), k);
        for (int i = 0; i < 4; ++i)
            type(QStringLiteral("8 backspace"), Qt::Key_Backspace);
        // No reading begins with v, and the mobile numbers hold no letters.
        for (Qt::Key k : {Qt::Key_V, Qt::Key_V, Qt::Key_V})
            type(QStringLiteral("7 no match (vvv)"), k);
        // Only a warning; the run goes on.
        if (dd->dropForm()->rowCount() != 0)
            std::fprintf(stderr, "vvv should list nothing\n");
        for (int i = 0; i < 3; ++i)
            type(QStringLiteral("8 backspace"), Qt::Key_Backspace);
        // Escape closes the drop, and processing events lets the close finish before the next
        // round's Clear.
        QTest::keyClick(dd->dropForm()->edit, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    std::printf("%d items, %d rounds (z listed %d rows)\n", count, rounds, listed);
    // std::map visits labels in key order, so the numeric prefixes set the printed order and all
    // backspaces share one line.
    for (const auto &[what, s] : stats)
        std::printf("%-40s %s\n", qPrintable(what), qPrintable(s.line()));
    return 0;
}

HENGTU_TEST_PROGRAM(run)
