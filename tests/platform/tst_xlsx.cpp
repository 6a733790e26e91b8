// Grid export: real .xlsx files read back from inside the zip.
#include "support/testmain.h"
#include "platform/report/xlsxexport.h"
#include "platform/ui/msg.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Runs the external unzip tool with -p, which writes the entry to standard output, and waits up to
// 30 seconds. Any nonzero exit code gives an empty array, which readSheet then parses as no cells.
QByteArray unzipEntry(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// Holds one cell as it was read back. A cell with no t attribute is stored with type "n".
struct Cell {
    QString type; // "s" shared string, "n" number, "b" boolean
    QString text;
};

// Cells of the first sheet by reference ("A1"), shared strings resolved.
QHash<QString, Cell> readSheet(const QString &file)
{
    // Each si element starts a new entry and the text of every t inside it is appended, so an
    // entry split into several runs becomes one string. The index of an entry is the order of its
    // si element.
    QStringList shared;
    QXmlStreamReader ss(unzipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"si")
            shared << QString();
        else if (ss.isStartElement() && ss.name() == u"t")
            shared.last() += ss.readElementText();

    QHash<QString, Cell> cells;
    QXmlStreamReader x(unzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // ref and type come from the latest c element and apply to the v that follows it. A cell with
    // no v is never inserted, so cells.value() on it returns a default Cell with empty type and
    // text.
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            type = x.attributes().value(QStringLiteral("t")).toString();
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            // The shared index is read with toInt(). value() returns an empty string for an index
            // that is out of range.
            if (type == u"s")
                cells.insert(ref, {QStringLiteral("s"), shared.value(v.toInt())});
            else
                cells.insert(ref, {type.isEmpty() ? QStringLiteral("n") : type, v});
        }
    }
    return cells;
}

// Builds three waybill rows of text, int and double values, stored under EditRole so that the
// export can tell numbers from text. parent owns the model.
QStandardItemModel *waybills(QObject *parent)
{
    auto *m = new QStandardItemModel(3, 4, parent);
    m->setHorizontalHeaderLabels({QStringLiteral("发货单号"), QStringLiteral("发货人"), QStringLiteral("件数"),
                                  QStringLiteral("运费")});
    const QList<QVariantList> rows{{QStringLiteral("HT001"), QStringLiteral("张三"), 3, 120.5},
                                   {QStringLiteral("HT002"), QStringLiteral("李四"), 5, 88.0},
                                   {QStringLiteral("HT003"), QStringLiteral("王五"), 1, 10.25}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            m->setData(m->index(r, c), rows[r][c], Qt::EditRole);
    return m;
}

} // namespace

class TstXlsx : public QObject
{
    Q_OBJECT

private slots:
    // Every test writes its files into this one temporary directory, which QTemporaryDir removes
    // by default when the test object is destroyed.
    void initTestCase() { QVERIFY(tmp.isValid()); }
    // QtTest calls cleanup after each test function. It clears the modal runner and the message
    // script so that one test's hooks do not reach the next test.
    void cleanup()
    {
        Modal::setRunner({});
        Msg::stopScript();
    }
    void valuesKeepTheirKind_data();
    void valuesKeepTheirKind();
    void viewColumnsInVisualOrderAndShownRows_data();
    void viewColumnsInVisualOrderAndShownRows();
    void exportCommand_data();
    void exportCommand();
    void saveDialogProposesTheCaption();

private:
    QTemporaryDir tmp;
};

void TstXlsx::valuesKeepTheirKind_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type"); // empty: no cell written
    QTest::addColumn<QString>("text");
    QTest::newRow("chinese text") << QVariant(QStringLiteral("广州市天河区“恒途”物流")) << "s"
                                  << "广州市天河区“恒途”物流";
    QTest::newRow("double") << QVariant(1234.5) << "n" << "1234.5";
    QTest::newRow("int") << QVariant(42) << "n" << "42";
    QTest::newRow("negative") << QVariant(-0.25) << "n" << "-0.25";
    QTest::newRow("number-like text stays text") << QVariant(QStringLiteral("007")) << "s" << "007";
    // Dates and time stamps are written as text in ISO form, not as numbers.
    QTest::newRow("date as text") << QVariant(QDate(2024, 3, 5)) << "s" << "2024-03-05";
    QTest::newRow("time stamp as text") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))) << "s"
                                        << "2024-03-05 08:09:10";
    QTest::newRow("bool") << QVariant(true) << "b" << "1";
    // The reader unescapes entities, so this text reads back unchanged only if the markup
    // characters were escaped on export.
    QTest::newRow("markup characters") << QVariant(QStringLiteral("<a & b>")) << "s" << "<a & b>";
    // A null value and an empty string both produce no A2 cell, which the empty expected type
    // matches.
    QTest::newRow("null") << QVariant() << "" << "";
    QTest::newRow("empty text") << QVariant(QString()) << "" << "";
}

void TstXlsx::valuesKeepTheirKind()
{
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(QString, text);
    // The header row takes row 1, so the single value lands in A2.
    QStandardItemModel m(1, 1);
    m.setHorizontalHeaderLabels({QStringLiteral("金额（元）")});
    // For the null row the item is left unset instead of set to an invalid QVariant.
    if (value.isValid())
        m.setData(m.index(0, 0), value, Qt::EditRole);
    const QString file = tmp.filePath(QStringLiteral("值.xlsx"));
    Rpt::GridSheet sheet;
    sheet.model = &m;
    QString error;
    // If the write fails, error is printed as the failure message.
    QVERIFY2(Rpt::writeXlsx(file, sheet, &error), qPrintable(error));
    const auto cells = readSheet(file);
    QCOMPARE(cells.value(QStringLiteral("A1")).text, QStringLiteral("金额（元）"));
    QCOMPARE(cells.value(QStringLiteral("A2")).type, type);
    QCOMPARE(cells.value(QStringLiteral("A2")).text, text);
}

void TstXlsx::viewColumnsInVisualOrderAndShownRows_data()
{
    QTest::addColumn<bool>("allRows");
    QTest::addColumn<QStringList>("numbers");
    // Column hiding applies in both cases, but only allRows brings back the hidden row HT002.
    QTest::newRow("rows shown") << false << QStringList{"HT001", "HT003"};
    QTest::newRow("all rows") << true << QStringList{"HT001", "HT002", "HT003"};
}

void TstXlsx::viewColumnsInVisualOrderAndShownRows()
{
    QFETCH(bool, allRows);
    QFETCH(QStringList, numbers);
    QTableView view;
    view.setModel(waybills(&view));
    // The view hides column 1, moves logical column 3 to visual position 0 and hides row 1. The
    // expected header is therefore 运费, 发货单号, 件数, and D1 stays empty.
    view.setColumnHidden(1, true);                 // 发货人
    view.horizontalHeader()->moveSection(3, 0);   // 运费 first
    view.setRowHidden(1, true);                    // HT002
    const QString file = tmp.filePath(QStringLiteral("表格.xlsx"));
    QString error;
    QVERIFY2(Rpt::writeXlsx(file, Rpt::sheetFromView(&view, allRows), &error), qPrintable(error));
    const auto c = readSheet(file);
    QCOMPARE(c.value(QStringLiteral("A1")).text, QStringLiteral("运费"));
    QCOMPARE(c.value(QStringLiteral("B1")).text, QStringLiteral("发货单号"));
    QCOMPARE(c.value(QStringLiteral("C1")).text, QStringLiteral("件数"));
    QVERIFY(!c.contains(QStringLiteral("D1")));
    // Waybill numbers sit in column B, starting at row 2 below the header.
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(c.value(QStringLiteral("B%1").arg(i + 2)).text, numbers[i]);
    // Checking the row after the last expected number proves that no extra rows were written.
    QVERIFY(!c.contains(QStringLiteral("B%1").arg(numbers.size() + 2)));
    // The moved freight column keeps its numeric type.
    QCOMPARE(c.value(QStringLiteral("A2")).type, QStringLiteral("n"));
    QCOMPARE(c.value(QStringLiteral("A2")).text, QStringLiteral("120.5"));
    // Searching the raw shared strings shows that the hidden column's values are not written
    // anywhere in the file, not merely left out of the cells.
    const QString shared = QString::fromUtf8(unzipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
    QVERIFY(!shared.contains(QStringLiteral("张三"))); // hidden column left out
}

void TstXlsx::exportCommand_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("chosen"); // empty: dialog cancelled; "BAD": unwritable
    QTest::addColumn<bool>("written");
    QTest::newRow("written and logged") << true << "运单.xlsx" << true;
    QTest::newRow("no right") << false << "运单.xlsx" << false;
    QTest::newRow("cancelled") << true << "" << false;
    QTest::newRow("unwritable") << true << "BAD" << false;
}

void TstXlsx::exportCommand()
{
    QFETCH(bool, allowed);
    QFETCH(QString, chosen);
    QFETCH(bool, written);
    QWidget window;
    window.setWindowTitle(QStringLiteral("运单查询"));
    auto *view = new QTableView(&window);
    view->setModel(waybills(view));
    view->setRowHidden(0, true);
    // BAD points into a directory that does not exist, so the write fails. An empty chosen gives
    // an empty target, which stands for a cancelled dialog.
    const QString target = chosen == u"BAD" ? tmp.filePath(QStringLiteral("无此目录/运单.xlsx"))
                           : chosen.isEmpty() ? QString()
                                              : tmp.filePath(chosen);
    // Every row uses the same file name in the same directory, so a file left by an earlier row
    // must be removed before the existence check below can mean anything.
    if (!target.isEmpty())
        QFile::remove(target);

    // The hooks record each right asked for, each proposed file name and each logged file, and
    // answer with the row's data.
    QStringList rightsAsked, proposals, logged;
    Rpt::ExportHooks hooks;
    hooks.checkRight = [&](const QString &right) {
        rightsAsked << right;
        return allowed;
    };
    hooks.chooseFile = [&](QWidget *, const QString &proposed) {
        proposals << proposed;
        return target;
    };
    hooks.log = [&](const QString &file) { logged << file; };
    // Started so that Msg::shown() and Msg::lastText() can be checked after the export.
    Msg::startScript();
    // With false, the hidden row 0 is left out of the file, as the checks on the written cells
    // show.
    QCOMPARE(Rpt::ExportGridToExcel(&window, view, false, hooks), written);

    // The right is asked for exactly once, even when it is denied or the dialog is cancelled.
    QCOMPARE(rightsAsked, QStringList{QStringLiteral("导出权限")});
    // The file dialog is reached only when the right is granted, and it proposes the window title
    // followed by .xlsx.
    QCOMPARE(proposals, allowed ? QStringList{QStringLiteral("运单查询.xlsx")} : QStringList());
    // Only a successful write is logged, and it is logged with the chosen path.
    QCOMPARE(logged, written ? QStringList{target} : QStringList());
    QCOMPARE(QFile::exists(target), written);
    // Only the failed write shows a message: exactly one error that names the target. A denied
    // right and a cancelled dialog show nothing.
    if (chosen == u"BAD") {
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().kind, Msg::Kind::Error);
        QVERIFY2(Msg::lastText().contains(target), qPrintable(Msg::lastText()));
    } else {
        QVERIFY(Msg::shown().isEmpty());
    }
    // Row 0 is hidden, so HT002 moves up to row 2 and HT003 to row 3. No column is hidden, so 发货人
    // stays in B1 and the freight of HT003 is in D3.
    if (written) {
        const auto c = readSheet(target);
        QCOMPARE(c.value(QStringLiteral("B1")).text, QStringLiteral("发货人"));
        QCOMPARE(c.value(QStringLiteral("A2")).text, QStringLiteral("HT002")); // row 0 hidden, not saved
        QCOMPARE(c.value(QStringLiteral("B3")).text, QStringLiteral("王五"));
        QCOMPARE(c.value(QStringLiteral("D3")).text, QStringLiteral("10.25"));
        QVERIFY(!c.contains(QStringLiteral("A4")));
    }
}

void TstXlsx::saveDialogProposesTheCaption()
{
    const QString target = tmp.filePath(QStringLiteral("结果.xlsx"));
    QString suffix, proposed;
    QStringList filters;
    // Instead of showing the dialog, the runner records the file dialog's default suffix, its
    // filters and its preselected name, then selects target and accepts. Any other dialog is
    // rejected.
    Modal::setRunner([&](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        if (!fd)
            return int(QDialog::Rejected);
        suffix = fd->defaultSuffix();
        filters = fd->nameFilters();
        proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
        fd->selectFile(target);
        return int(QDialog::Accepted);
    });
    // The returned path is the file selected in the dialog.
    QCOMPARE(Rpt::chooseXlsxFile(nullptr, QStringLiteral("客户资料.xlsx")), target);
    QCOMPARE(suffix, QStringLiteral("xlsx"));
    QCOMPARE(filters.size(), 1);
    QVERIFY(filters.first().contains(QStringLiteral("Excel")) && filters.first().contains(QStringLiteral("*.xlsx")));
    // The proposed name reaches the dialog unchanged.
    QCOMPARE(proposed, QStringLiteral("客户资料.xlsx"));

    // A rejected dialog gives an empty path.
    Modal::setRunner([](QDialog *) { return int(QDialog::Rejected); });
    QCOMPARE(Rpt::chooseXlsxFile(nullptr, QStringLiteral("客户资料.xlsx")), QString());
}

HENGTU_TEST_MAIN(TstXlsx)
#include "tst_xlsx.moc"
