// The multi-line field: a paste that brings no data leaves it as it was and
// the program running, whichever way it comes; a paste of text still works.
// And no window makes a multi-line field of its own past it.
#include "support/testmain.h"
#include "support/paste.h"
#include "support/sourcescan.h"
#include "platform/ui/memoedit.h"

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
