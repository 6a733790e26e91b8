// The multi-line field: a paste that brings no data leaves it as it was and
// the program running, whichever way it comes; a paste of text still works.
// Tab leaves it as any field, Enter keeps its new line. And no window makes a
// multi-line field of its own past it.
#include "support/testmain.h"
#include "support/paste.h"
#include "support/sourcescan.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/memoedit.h"

#include <QLineEdit>
#include <QtTest>

class MemoEditTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setClipboard(QString()); }

    void emptyPasteIsIgnored_data() { pasteRows(); }
    void emptyPasteIsIgnored()
    {
        QFETCH(PasteBy, how);
        MemoEdit field;
        field.setPlainText(QStringLiteral("第一行\n第二行"));
        setClipboard(QString());
        pasteInto(&field, how);
        QCOMPARE(field.toPlainText(), QString("第一行\n第二行"));
    }

    void textIsPasted_data() { pasteRows(); }
    void textIsPasted()
    {
        QFETCH(PasteBy, how);
        if (how == PasteBy::MiddleClick && !QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection to paste from");
        MemoEdit field;
        field.setPlainText(QStringLiteral("备注"));
        setClipboard(QStringLiteral("abc"));
        pasteInto(&field, how);
        QCOMPARE(field.toPlainText(), QString("备注abc"));
    }

    // In a form, with and without an Enter order.
    void keysInAForm_data()
    {
        QTest::addColumn<bool>("enterOrder");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("text");
        for (bool order : {false, true}) {
            const char *in = order ? ", in an Enter order" : "";
            QTest::addRow("Tab%s", in) << order << int(Qt::Key_Tab) << int(Qt::NoModifier) << "after" << "备注";
            QTest::addRow("Shift+Tab%s", in) << order << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "before"
                                              << "备注";
            QTest::addRow("Ctrl+Enter%s", in) << order << int(Qt::Key_Return) << int(Qt::ControlModifier) << "memo"
                                               << "备注\n";
        }
        QTest::newRow("Enter") << false << int(Qt::Key_Return) << int(Qt::NoModifier) << "memo" << "备注\n";
        QTest::newRow("Enter, in an Enter order") << true << int(Qt::Key_Return) << int(Qt::NoModifier) << "after"
                                                  << "备注";
    }
    void keysInAForm()
    {
        QFETCH(bool, enterOrder);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(QString, text);
        EntryDialog d(QStringLiteral("测试"));
        QLineEdit *before = d.addLine(QStringLiteral("before"), QStringLiteral("事故类型"), 0, 0);
        auto *memo = new MemoEdit;
        memo->setObjectName(QStringLiteral("memo"));
        d.place(memo, QStringLiteral("事故经过"), 1, 0);
        QLineEdit *after = d.addLine(QStringLiteral("after"), QStringLiteral("投诉要求"), 2, 0);
        if (enterOrder)
            d.setEnterOrder({before, memo, after});
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        memo->setFocus();
        memo->setPlainText(QStringLiteral("备注"));
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(memo->toPlainText(), text);
    }

    // Every multi-line field of the program is a MemoEdit: the sources name
    // Qt's own text fields (or the dialog that makes one) nowhere else.
    void noOtherMultiLineFields()
    {
        QVERIFY2(QFile::exists(sourceRoot() + "/platform/ui/memoedit.h"), "HENGTU_SOURCE_DIR must name the source tree");
        const QRegularExpression bare(QStringLiteral("\\bQ(Plain)?TextEdit\\b|getMultiLineText"));
        const QStringList found = sourceLinesMatching(bare, QStringLiteral("memoedit."));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(", "))));
    }
};

HENGTU_TEST_MAIN(MemoEditTest)
#include "tst_memoedit.moc"
