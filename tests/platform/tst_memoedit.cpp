// The multi-line field: a paste that brings no data leaves it as it was and
// the program running, whichever way it comes; a paste of text still works.
// And no window makes a multi-line field of its own past it.
#include "support/testmain.h"
#include "support/paste.h"
#include "platform/ui/memoedit.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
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
        const QString root = qEnvironmentVariable("HENGTU_SOURCE_DIR");
        QVERIFY2(QFile::exists(root + "/platform/ui/memoedit.h"), "HENGTU_SOURCE_DIR must name the source tree");
        const QRegularExpression bare(QStringLiteral("\\bQ(Plain)?TextEdit\\b|getMultiLineText"));
        QStringList found;
        QDirIterator top(root, QDir::Dirs | QDir::NoDotAndDotDot);
        while (top.hasNext()) {
            const QString dir = top.next();
            // Tests may name the base class; build folders hold Qt's headers.
            if (top.fileName() == QLatin1String("tests") || QFile::exists(dir + "/CMakeCache.txt"))
                continue;
            QDirIterator it(dir, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (it.fileName().startsWith(QLatin1String("memoedit.")))
                    continue;
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                int line = 0;
                while (!f.atEnd()) {
                    ++line;
                    if (bare.match(QString::fromUtf8(f.readLine())).hasMatch())
                        found << QStringLiteral("%1:%2").arg(path.mid(root.size() + 1)).arg(line);
                }
            }
        }
        QCOMPARE(found, QStringList());
    }
};

HENGTU_TEST_MAIN(MemoEditTest)
#include "tst_memoedit.moc"
