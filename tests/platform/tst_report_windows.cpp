// The print dialog, preview and designer driven through Modal::exec, with the
// printed output read back from PDF.
#include "support/testmain.h"
#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/report/pageview.h"
#include "platform/report/preview.h"
#include "platform/report/printdialog.h"
#include "platform/ui/msg.h"
#include "platform/ui/memoedit.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

// Builds the sample template path from HENGTU_SOURCE_DIR and falls back to the current directory
// when the variable is unset, so the tests find the template from either the source tree or a run
// directory that exports it.
QString sampleList()
{
    return qEnvironmentVariable("HENGTU_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/rep/系统/示例清单.rmf");
}

QString pdfText(const QString &pdf)
{
    // pdfText runs the external pdftotext tool, and the "-" argument sends the text to standard
    // output; if the tool cannot start or does not finish within 30 seconds, the result is empty
    // and the callers' contains checks fail.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // All whitespace is stripped so that checks do not depend on column spacing; a layout line of
    // separate cells ends up as one run, such as "HT0006客户6南昌250.00".
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s+")));
}

QStandardItemModel *listModel(int rows, QObject *parent)
{
    // Builds five columns over the given number of rows, with the model owned by parent so it is
    // deleted along with the dialog or test object.
    auto *m = new QStandardItemModel(rows, 5, parent);
    m->setHorizontalHeaderLabels({QStringLiteral("发货单号"), QStringLiteral("发货人"), QStringLiteral("到站"),
                                  QStringLiteral("件数"), QStringLiteral("金额")});
    for (int r = 0; r < rows; ++r) {
        // Zero-pads the 1-based row number to four digits: row 0 gives HT0001 and row 5 gives
        // HT0006.
        m->setData(m->index(r, 0), QStringLiteral("HT%1").arg(r + 1, 4, 10, QLatin1Char('0')));
        m->setData(m->index(r, 1), QStringLiteral("客户%1").arg(r + 1));
        // Rows below rows/2 get the first station and the rest get the second; with 6 rows that is
        // rows 0–2 and 3–5, and with 5 rows it is only rows 0–1, because 5/2 is 2.
        m->setData(m->index(r, 2), r < rows / 2 ? QStringLiteral("长沙") : QStringLiteral("南昌"));
        // Count and amount are stored as numbers under EditRole, so the template's formatting
        // decides their text; in the printed 6-row list they appear as 2 and 50.00, which join
        // into "250.00" once whitespace is removed.
        m->setData(m->index(r, 3), 2, Qt::EditRole);
        m->setData(m->index(r, 4), 50.0, Qt::EditRole);
    }
    return m;
}

QString grabTo(QWidget *w, const QString &name)
{
    // Returns an empty string when the window is never exposed; callers that only want the picture
    // ignore the result, and the preview test then fails on a null image.
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return QString();
    // Flushes pending layout and paint events so the grab shows the widget at its final size.
    QCoreApplication::processEvents();
    // The picture goes to the system temp directory, not the test's QTemporaryDir, so it remains
    // after the run.
    const QString file = QDir::temp().filePath(name);
    w->grab().save(file);
    return file;
}

void wheelOver(QWidget *w, int angle)
{
    const QPointF at = QRectF(w->rect()).center();
    // Sends a vertical angle delta with no pixel delta at the widget's centre; -120 is one wheel
    // notch downward, and sendEvent delivers it at once, so callers can check the effect on the
    // next line.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TstReportWindows : public QObject
{
    Q_OBJECT

private slots:
    // Every test that writes a template copy or a PDF depends on this directory.
    void initTestCase() { QVERIFY(tmp.isValid()); }
    // While the script runs, tests read Msg::shown and Msg::lastText and supply yes/no answers
    // through Msg::scriptAnswers.
    void init() { Msg::startScript(); }
    void cleanup()
    {
        // Clears the runner because the test lambdas capture the test's locals by reference, and
        // those locals are gone once the slot returns.
        Modal::setRunner({});
        Msg::stopScript();
    }
    void dialogHasFourStackedButtons();
    void previewThenPrintLogsTwice();
    void exitAloneLogsNothing();
    void cancelledPrintLogsNothing();
    void missingTemplateIsRefusedByName();
    void previewStartsAtPageWidthAndPages();
    void designerEditsAndSavesTheTemplate();
    void designerStructureEdits();
    void designerCreatesAMissingTemplate();
    void designerPanelScrollsOnlyWhereItMust();

private:
    QTemporaryDir tmp;
    // copyOfSample gives each test its own writable template, so designer saves never touch the
    // sample.
    QString copyOfSample(const QString &name)
    {
        const QString file = tmp.filePath(name);
        // QFile::copy refuses to overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(file);
        QFile::copy(sampleList(), file);
        // Makes the copy owner read/write regardless of the sample's permissions, so a later save
        // can replace it.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }
};

void TstReportWindows::dialogHasFourStackedButtons()
{
    Rpt::PrintDialog d;
    QCOMPARE(d.windowTitle(), QStringLiteral("通用打印"));
    const QList<QPushButton *> buttons{d.previewButton(), d.printButton(), d.designButton(), d.exitButton()};
    const QStringList texts {
        QStringLiteral("预览"), QStringLiteral("打印"), QStringLiteral("设计"), QStringLiteral("退出")};
    d.show();
    // Button geometry is only laid out after showing, so the position checks wait for exposure.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), texts[i]);
        // Each button must sit strictly below the one before it while keeping the first button's
        // x, which makes a single vertical column.
        if (i > 0)
            QVERIFY(buttons[i]->y() > buttons[i - 1]->y());
        QCOMPARE(buttons[i]->x(), buttons[0]->x());
    }
    QCOMPARE(d.minimumSize(), d.maximumSize()); // fixed
    QVERIFY(d.width() < 200 && d.height() < 260);
    grabTo(&d, QStringLiteral("hengtu-report-dialog.png"));
}

void TstReportWindows::previewThenPrintLogsTwice()
{
    Rpt::PrintDialog d;
    QStringList log;
    d.setLog([&](const QString &verb) { log << verb; });
    QVERIFY(d.loadTemplate(sampleList()));
    d.report().setDataSource(1, listModel(6, &d));
    d.report().setVariable(QStringLiteral("DaYin"), QStringLiteral("报表页脚文字"));
    const QString out = tmp.filePath(QStringLiteral("dialog.pdf"));
    QStringList opened;
    int logsWhilePreviewing = -1;
    bool rangeAndCollate = false;
    // The runner stands in for each modal exec: the preview is accepted at once, the print dialog
    // is pointed at a PDF file and accepted, and any other dialog is rejected.
    Modal::setRunner([&](QDialog *dlg) -> int {
        if (qobject_cast<Rpt::PreviewWindow *>(dlg)) {
            opened << QStringLiteral("preview");
            // Captures how many verbs were logged while the preview was still open; the existing
            // check expects none.
            logsWhilePreviewing = int(log.size());
            return int(QDialog::Accepted);
        }
        if (auto *pd = qobject_cast<QPrintDialog *>(dlg)) {
            opened << QStringLiteral("print");
            // Both page-range and collate options must be offered by the print dialog the print
            // button opens.
            rangeAndCollate = pd->testOption(QAbstractPrintDialog::PrintPageRange)
                && pd->testOption(QAbstractPrintDialog::PrintCollateCopies);
            // Redirecting the printer to a PDF file lets pdfText read back what was printed.
            pd->printer()->setOutputFormat(QPrinter::PdfFormat);
            pd->printer()->setOutputFileName(out);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    d.previewButton()->click();
    QCOMPARE(logsWhilePreviewing, 0); // logged after the preview closed, not before
    QCOMPARE(log, QStringList{QStringLiteral("预览")});
    d.printButton()->click();
    QVERIFY(rangeAndCollate);
    QCOMPARE(opened, (QStringList{QStringLiteral("preview"), QStringLiteral("print")}));
    QCOMPARE(log, (QStringList{QStringLiteral("预览"), QStringLiteral("打印")}));
    const QString text = pdfText(out);
    // The last of the 6 model rows, which falls in the second station group, must appear in the
    // output.
    QVERIFY2(text.contains(QStringLiteral("HT0006客户6南昌250.00")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("报表页脚文字")));
    // The whole preview-then-print path must raise no message.
    QVERIFY(Msg::shown().isEmpty());
}

void TstReportWindows::exitAloneLogsNothing()
{
    Rpt::PrintDialog d;
    QStringList log;
    d.setLog([&](const QString &verb) { log << verb; });
    QVERIFY(d.loadTemplate(sampleList()));
    int opened = 0;
    // The comma operator counts the call and then returns Accepted, so any modal opened by exit
    // would show up in opened.
    Modal::setRunner([&](QDialog *) { return ++opened, int(QDialog::Accepted); });
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.exitButton()->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(opened, 0);
    QVERIFY(log.isEmpty());
}

void TstReportWindows::cancelledPrintLogsNothing()
{
    Rpt::PrintDialog d;
    QStringList log;
    d.setLog([&](const QString &verb) { log << verb; });
    QVERIFY(d.loadTemplate(sampleList()));
    const QString out = tmp.filePath(QStringLiteral("cancelled.pdf"));
    // The runner sets a PDF target and still rejects, so a missing file proves nothing is printed
    // once the print dialog is cancelled.
    Modal::setRunner([&](QDialog *dlg) -> int {
        if (auto *pd = qobject_cast<QPrintDialog *>(dlg)) {
            pd->printer()->setOutputFormat(QPrinter::PdfFormat);
            pd->printer()->setOutputFileName(out);
        }
        return int(QDialog::Rejected);
    });
    d.printButton()->click();
    QVERIFY(log.isEmpty());
    QVERIFY(!QFile::exists(out));
}

void TstReportWindows::missingTemplateIsRefusedByName()
{
    Rpt::PrintDialog d;
    QStringList log;
    d.setLog([&](const QString &verb) { log << verb; });
    // A valid template is loaded first so that the failed second load must also discard it,
    // leaving the report empty.
    QVERIFY(d.loadTemplate(sampleList()));
    const QString missing = tmp.filePath(QStringLiteral("业务/不存在的报表.rmf"));
    QVERIFY(!d.loadTemplate(missing));
    QCOMPARE(Msg::shown().size(), 1);
    QCOMPARE(Msg::shown().first().kind, Msg::Kind::Information);
    QCOMPARE(Msg::shown().first().title, QStringLiteral("提示信息"));
    QVERIFY2(Msg::lastText().contains(missing), qPrintable(Msg::lastText()));
    QVERIFY(d.report().isEmpty());

    // Nothing of the earlier template is previewed or printed.
    int opened = 0;
    Modal::setRunner([&](QDialog *) { return ++opened, int(QDialog::Accepted); });
    d.previewButton()->click();
    d.printButton()->click();
    QCOMPARE(opened, 0);
    QVERIFY(log.isEmpty());
    // One message comes from the failed load and one each from the preview and print clicks,
    // making 3; the last still names the missing path.
    QCOMPARE(Msg::shown().size(), 3);
    QVERIFY(Msg::lastText().contains(missing));
}

void TstReportWindows::previewStartsAtPageWidthAndPages()
{
    Rpt::Report r;
    QVERIFY(r.load(sampleList()));
    // With this template, 60 rows produce exactly two pages.
    r.setDataSource(1, listModel(60, this));
    r.setVariable(QStringLiteral("DaYin"), QStringLiteral("预览页脚"));
    Rpt::PreviewWindow w(&r);
    const QString png = grabTo(&w, QStringLiteral("hengtu-report-preview.png"));
    Rpt::PageViewer *v = w.viewer();
    QCOMPARE(v->zoomMode(), Rpt::PageViewer::FitWidth);
    QCOMPARE(v->pageCount(), 2);
    auto *scroll = w.findChild<QScrollArea *>();
    QVERIFY(scroll);
    // The page fills the view's width: no horizontal scrolling at page width.
    QVERIFY(v->canvas()->width() <= scroll->viewport()->width());
    // At page width the canvas must take between 90% and 100% of the viewport width.
    QVERIFY(v->canvas()->width() > scroll->viewport()->width() * 0.9);

    QImage img(png);
    QVERIFY(!img.isNull());
    // A rendered page: white paper with dark print on it.
    const QRect page(v->canvas()->mapTo(&w, QPoint(20, 20)), QSize(v->canvas()->width() - 40, 300));
    int dark = 0, white = 0;
    // Every second pixel is tested; gray below 100 counts as print and above 240 as paper, and the
    // check needs over 50 dark samples with more than five times as many white ones.
    for (int y = page.top(); y < page.bottom(); y += 2)
        for (int x = page.left(); x < page.right(); x += 2) {
            const int g = qGray(img.pixel(x, y));
            dark += g < 100;
            white += g > 240;
        }
    QVERIFY2(dark > 50 && white > dark * 5, qPrintable(QStringLiteral("%1 %2").arg(dark).arg(white)));

    QTest::keyClick(&w, Qt::Key_PageDown);
    // Pages are zero-based, so PageDown from the first page gives 1.
    QCOMPARE(v->page(), 1);
    // Asking for page 5 of 2 leaves the viewer on the last page.
    v->setPage(5);
    QCOMPARE(v->page(), 1);
    v->setZoom(1.0);
    QCOMPARE(v->zoomMode(), Rpt::PageViewer::Fixed);
    // Converts a 210 mm width to pixels at the viewer's DPI; at 96 dpi that is 210 × 96 / 25.4 ≈
    // 794 px, checked within 40 px.
    const double px = 210 * v->logicalDpiX() / 25.4;
    QVERIFY(qAbs(v->canvas()->width() - px) < 40);
}

void TstReportWindows::designerEditsAndSavesTheTemplate()
{
    const QString file = copyOfSample(QStringLiteral("设计.rmf"));
    Rpt::PrintDialog d;
    QStringList log;
    d.setLog([&](const QString &verb) { log << verb; });
    QVERIFY(d.loadTemplate(file));
    d.report().setDataSource(1, listModel(3, &d));
    bool saved = false;
    int treeItems = 0;
    QString textBefore, titleWhileModified;
    bool modified = false;
    Modal::setRunner([&](QDialog *dlg) -> int {
        auto *w = qobject_cast<Rpt::DesignerWindow *>(dlg);
        if (!w)
            return int(QDialog::Rejected);
        treeItems = w->tree()->topLevelItemCount();
        // Selecting band 0, item 0 puts that item's text into the itemText editor.
        w->select(0, 0);
        auto *text = w->findChild<QPlainTextEdit *>(QStringLiteral("itemText"));
        textBefore = text->toPlainText();
        text->setPlainText(QStringLiteral("到货清单[COUNT]"));
        // Passes only if the edit both sets the modified flag and is already written into the
        // template held by the designer.
        modified = w->isModified() && w->tmpl().bands[0].items[0].text == QStringLiteral("到货清单[COUNT]");
        titleWhileModified = w->windowTitle();
        grabTo(w, QStringLiteral("hengtu-report-designer.png"));
        // A successful save must also clear the modified flag.
        saved = w->save() && !w->isModified();
        return int(QDialog::Accepted);
    });
    d.designButton()->click();
    QCOMPARE(treeItems, 1 + 8); // page setup + the bands
    QCOMPARE(textBefore, QStringLiteral("发货清单"));
    QVERIFY(modified);
    QVERIFY(titleWhileModified.endsWith(QStringLiteral("*")));
    QVERIFY(saved);
    QCOMPARE(log, QStringList{QStringLiteral("设计")});

    Rpt::Report reread;
    QVERIFY(reread.load(file));
    QCOMPARE(reread.tmpl().bands[0].items[0].text, QStringLiteral("到货清单[COUNT]"));
    // The dialog prints the saved design straight away.
    const QString out = tmp.filePath(QStringLiteral("designed.pdf"));
    QVERIFY(d.report().printToPdf(out));
    // With the 3-row model, the bracketed field after the new title prints as 3.
    QVERIFY(pdfText(out).contains(QStringLiteral("到货清单3")));
}

void TstReportWindows::designerStructureEdits()
{
    const QString file = copyOfSample(QStringLiteral("结构.rmf"));
    Rpt::Report r;
    QVERIFY(r.load(file));
    // Keeps the file's bytes so the end of the test can prove an unsaved close leaves it
    // untouched.
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const int bands = int(r.tmpl().bands.size());
    Rpt::DesignerWindow w(&r);

    w.select(bands - 1); // page footer
    // With the page footer selected, the new band is appended last and becomes the selection.
    w.addBand(Rpt::BandType::Overlay);
    QCOMPARE(w.tmpl().bands.size(), bands + 1);
    QCOMPARE(w.tmpl().bands.last().type, Rpt::BandType::Overlay);
    QCOMPARE(w.selectedBand(), bands);

    w.addItem(Rpt::ItemType::Box);
    w.addItem(Rpt::ItemType::Text);
    QCOMPARE(w.selectedItem(), 1);
    // Moving the text item up swaps it in front of the box, and the selection follows it to index
    // 0.
    w.moveSelected(-1);
    QCOMPARE(w.selectedItem(), 0);
    QCOMPARE(w.tmpl().bands.last().items[0].type, Rpt::ItemType::Text);
    w.removeSelected();
    QCOMPARE(w.tmpl().bands.last().items.size(), 1);

    w.select(bands);
    // A no answer to the delete question keeps the band; a yes on the next call removes it.
    Msg::scriptAnswers({false}); // "确定删除区域…" answered no
    w.removeSelected();
    QCOMPARE(w.tmpl().bands.size(), bands + 1);
    Msg::scriptAnswers({true});
    w.removeSelected();
    QCOMPARE(w.tmpl().bands.size(), bands);

    w.select(0);
    w.moveSelected(1);
    // The first band moved down one place now sits at index 1 and is of type Title.
    QCOMPARE(w.tmpl().bands[1].type, Rpt::BandType::Title);

    // A group band without its column is not saved.
    w.addBand(Rpt::BandType::GroupHeader);
    // Clears earlier messages so lastText can only come from this save attempt.
    Msg::clearShown();
    QVERIFY(!w.save());
    QVERIFY(Msg::lastText().contains(QStringLiteral("分组字段")));

    // Closing without saving leaves the file and the report as they were.
    Msg::scriptAnswers({false}); // "是否保存？" answered no
    w.reject();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // The designer's edits never reached r, which still has its original band count after the
    // close.
    QCOMPARE(r.tmpl().bands.size(), bands);
}

// The property panel shows a bar only where the pane shown lacks room, the
// wheel over a field without the focus scrolls it and changes nothing, and
// the panel itself is no Tab stop.
void TstReportWindows::designerPanelScrollsOnlyWhereItMust()
{
    Rpt::Report r;
    QVERIFY(r.load(sampleList()));
    Rpt::DesignerWindow w(&r);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *panel = w.findChild<QScrollArea *>(QStringLiteral("propertyPanel"));
    QVERIFY(panel);
    auto *panes = qobject_cast<QStackedWidget *>(panel->widget());
    QVERIFY(panes && panes->count() == 3);
    // Room between what the page setup needs and what an item does.
    const int pageNeeds = panes->widget(0)->minimumSizeHint().height();
    const int itemNeeds = panes->widget(2)->minimumSizeHint().height();
    QVERIFY(pageNeeds + 40 < itemNeeds);
    // Resizes the window so the viewport's height lands midway between the two needs; for example,
    // 300 and 500 give a target of 400, so the page pane fits and the item pane must scroll.
    w.resize(w.width(), w.height() + (pageNeeds + itemNeeds) / 2 - panel->viewport()->height());
    QScrollBar *bar = panel->verticalScrollBar();
    const struct {
        int band, item;
        bool scrolls;
    } shown[] = {{-1, -1, false}, {0, -1, false}, {0, 0, true}, {-1, -1, false}};
    for (const auto &s : shown) {
        w.select(s.band, s.item);
        // Lets the layout settle so the scroll bar's range reflects the pane now shown.
        QCoreApplication::processEvents();
        QCOMPARE(bar->maximum() > 0, s.scrolls);
    }

    w.select(0, 0);
    QCoreApplication::processEvents();
    auto *x = w.findChild<QDoubleSpinBox *>(QStringLiteral("itemX"));
    QVERIFY(x);
    // Moving focus to the tree leaves the spin box without focus, so the wheel over it must scroll
    // the panel and keep its value.
    w.tree()->setFocus();
    bar->setValue(0);
    const double was = x->value();
    wheelOver(x, -120);
    QCOMPARE(x->value(), was);
    QVERIFY(bar->value() > 0);

    // Round the Tab stops once: the panel is none of them.
    QWidgetList stops;
    // Follows Tab from the tree until a widget repeats or focus is lost, so each stop is recorded
    // exactly once.
    for (QWidget *at = w.tree(); at && !stops.contains(at); at = QApplication::focusWidget()) {
        stops << at;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    QVERIFY(stops.size() > 10);
    QVERIFY(!stops.contains(panel));
}

void TstReportWindows::designerCreatesAMissingTemplate()
{
    Rpt::PrintDialog d;
    const QString file = tmp.filePath(QStringLiteral("新报表.rmf"));
    QFile::remove(file);
    // The template file was removed just before, so loading fails and the dialog holds an empty
    // report.
    QVERIFY(!d.loadTemplate(file));
    bool startedEmpty = false;
    Modal::setRunner([&](QDialog *dlg) -> int {
        auto *w = qobject_cast<Rpt::DesignerWindow *>(dlg);
        if (!w)
            return int(QDialog::Rejected);
        startedEmpty = w->tmpl().bands.isEmpty();
        w->addBand(Rpt::BandType::Title);
        w->addItem(Rpt::ItemType::Text);
        w->findChild<QPlainTextEdit *>(QStringLiteral("itemText"))->setPlainText(QStringLiteral("新建的报表"));
        w->save();
        return int(QDialog::Accepted);
    });
    // design() opens the designer on an empty template, and the runner builds one title band with
    // one text item and saves it.
    QVERIFY(d.design());
    QVERIFY(startedEmpty);
    QVERIFY(!d.report().isEmpty());
    const QString out = tmp.filePath(QStringLiteral("new.pdf"));
    QVERIFY(d.report().printToPdf(out));
    QVERIFY(pdfText(out).contains(QStringLiteral("新建的报表")));
    Rpt::Report reread;
    // Reloading the path proves the save created the file, not just the template held by the
    // dialog.
    QVERIFY(reread.load(file));
}

HENGTU_TEST_MAIN(TstReportWindows)
#include "tst_report_windows.moc"
