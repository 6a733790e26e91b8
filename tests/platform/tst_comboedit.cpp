// The drop-down field: however long its items, it asks for no more than a
// few tens of characters' width, so three fields side by side fit a
// 1,280-pixel screen; short items size it as Qt would, and a long item is
// chosen whole from the open list. And no window makes a drop-down past it.
#include "support/testmain.h"
#include "support/choice.h"
#include "support/sourcescan.h"
#include "platform/ui/comboedit.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

class ComboEditTest : public QObject {
    Q_OBJECT
private slots:
    void widthIsBounded_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::newRow("list only") << false;
        QTest::newRow("editable") << true;
    }
    void widthIsBounded()
    {
        QFETCH(bool, editable);
        const QStringList items{QStringLiteral("现付"), QStringLiteral("月结")};
        const QString longItem = QStringLiteral("很长的付款方式名称").repeated(120);
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        QComboBox *plain = new QComboBox;
        QComboBox *field = new ComboEdit;
        QComboBox *longField = new ComboEdit;
        for (QComboBox *c : {plain, field, longField}) {
            c->setEditable(editable);
            c->addItems(items);
            l->addWidget(c);
        }
        longField->addItem(longItem);
        QCOMPARE(field->sizeHint(), plain->sizeHint());
        QCOMPARE(field->minimumSizeHint(), plain->minimumSizeHint());
        for (const QSize s : {longField->sizeHint(), longField->minimumSizeHint()}) {
            QVERIFY2(s.width() >= field->sizeHint().width() && s.width() <= 1280 / 3, qPrintable(QString::number(s.width())));
        }
        w.show();
        QVERIFY(w.width() <= 1280 / 3 + 2 * l->contentsMargins().left());

        QVERIFY(chooseFromList(longField, longItem));
        QCOMPARE(longField->currentText(), longItem);
        if (editable)
            QCOMPARE(longField->lineEdit()->text(), longItem);
        QCOMPARE(longField->itemText(longField->currentIndex()), longItem);
    }

    // Every drop-down of the program is a ComboEdit: no source but its own
    // makes Qt's drop-down or derives a class from it.
    void noOtherDropDowns()
    {
        QVERIFY2(QFile::exists(sourceRoot() + "/platform/ui/comboedit.h"), "HENGTU_SOURCE_DIR must name the source tree");
        const QRegularExpression bare(QStringLiteral(
            "new\\s+QComboBox\\b|(public|protected|private)\\s+QComboBox\\b|<QComboBox>\\s*\\(|\\bQComboBox\\s+\\w+\\s*[;({]"));
        const QStringList found = sourceLinesMatching(bare, QStringLiteral("comboedit."));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(", "))));
    }
};

HENGTU_TEST_MAIN(ComboEditTest)
#include "tst_comboedit.moc"
