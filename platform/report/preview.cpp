/*
 * Drives printing and the preview window around a Report. printWithDialog sets the printer up from
 * the report, shows the print dialog limited to the report's pages, and prints. PreviewWindow
 * embeds a PageViewer and adds open, save, print, find, page setup and close actions to the
 * viewer's tool bar. Every command works on shownReport: the caller's report until a prepared file
 * is opened, after which the window owns the opened report. Find keeps the last text and hit
 * position between calls. Page setup converts between the template's PageSetup and the printer's
 * QPageLayout, then lays the report out again.
 */
#include "platform/report/preview.h"

#include "platform/report/engine.h"
#include "platform/report/pageview.h"
#include "platform/ui/msg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

namespace Rpt {

namespace {
const QString kPreviewTitle = QStringLiteral("提示信息");
const QString kPdfFilter = QStringLiteral("PDF 文件 (*.pdf)");
const QString kPreparedFilter = QStringLiteral("报表文件 (*.rpp)");
const QString kPreparedSuffix = QStringLiteral("rpp");

// The template's page as the printer's page layout, and back.
QPageLayout layoutOf(const PageSetup &pg)
{
    // QPageSize gets the short side first and the long side second, and the orientation carries
    // landscape: 297 by 210 with landscape set becomes a 210 by 297 page turned to Landscape.
    const QPageSize size(QSizeF(std::min(pg.width, pg.height), std::max(pg.width, pg.height)),
                         QPageSize::Millimeter);
    return QPageLayout(size, pg.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(pg.left, pg.top, pg.right, pg.bottom), QPageLayout::Millimeter);
}

PageSetup setupOf(const QPageLayout &layout, const PageSetup &before)
{
    // Starts from the previous setup so that fields the layout does not carry stay as they were.
    PageSetup pg = before;
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    pg.width = std::min(mm.width(), mm.height());
    pg.height = std::max(mm.width(), mm.height());
    pg.paper = QStringLiteral("Custom");
    // A size within 1 mm of a named paper on both sides snaps to that paper: 210.3 by 296.8
    // becomes A4 at exactly 210 by 297. Any other size stays Custom with the dialog's dimensions.
    for (const char *name : {"A3", "A4", "A5", "B5", "Letter"}) {
        double w = 0, h = 0;
        if (paperSize(QLatin1String(name), &w, &h) && qAbs(w - pg.width) < 1 && qAbs(h - pg.height) < 1) {
            pg.paper = QLatin1String(name);
            pg.width = w;
            pg.height = h;
        }
    }
    pg.landscape = layout.orientation() == QPageLayout::Landscape;
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    pg.left = m.left();
    pg.top = m.top();
    pg.right = m.right();
    pg.bottom = m.bottom();
    return pg;
}
} // namespace

bool printWithDialog(Report *report, QPrinter *printer, QWidget *parent)
{
    const int pages = report->pageCount();
    // A report with no pages is refused before any dialog opens.
    if (pages == 0)
        return false;
    // The printer takes the report's page before the dialog opens, so the dialog starts from it.
    report->setupPrinter(printer);
    QPrintDialog dlg(printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印"));
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
                   | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The page range choices are limited to the report's pages, counted from 1.
    dlg.setMinMax(1, pages);
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return false;
    if (!report->print(printer)) {
        // Names the printer, or the output file when printing to a file leaves the printer name
        // empty.
        Msg::error(QStringLiteral("打印失败：%1").arg(printer->printerName().isEmpty() ? printer->outputFileName()
                                                                                      : printer->printerName()),
                   parent);
        return false;
    }
    return true;
}

PreviewWindow::PreviewWindow(Report *report, QPrinter *printer, QWidget *parent)
    : QDialog(parent), m_report(report), m_printer(printer)
{
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // With no printer given, the window creates one and deletes it in its destructor; a printer
    // passed by the caller is not deleted here.
    if (!m_printer)
        m_printer = m_ownPrinter = new QPrinter(QPrinter::HighResolution);
    m_viewer = new PageViewer(report, this);
    // The window's commands go onto the viewer's own tool bar after a separator, so navigation,
    // zoom and commands share one bar.
    QToolBar *bar = m_viewer->toolBar();
    auto add = [this, bar](const QString &text, const char *name, auto slot) {
        QAction *a = bar->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    bar->addSeparator();
    add(QStringLiteral("打开"), "openAction", [this] { openReport(); });
    add(QStringLiteral("保存"), "saveAction", [this] { save(); });
    add(QStringLiteral("打印"), "printAction", [this] { print(); });
    add(QStringLiteral("查找"), "findAction", [this] { find(); });
    // Kept so that openReport can disable page setup.
    m_pageSetup = add(QStringLiteral("页面设置"), "pageSetupAction", [this] { pageSetup(); });
    add(QStringLiteral("关闭"), "closeAction", [this] { accept(); });
    new QShortcut(QKeySequence::Find, this, [this] { find(); });
    new QShortcut(QKeySequence::FindNext, this, [this] { findNext(); });
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_viewer);
    resize(1000, 760);
    // Later viewport resizes fit the page again through the viewer's event filter.
    m_viewer->setZoomMode(PageViewer::FitWidth);
}

PreviewWindow::~PreviewWindow()
{
    delete m_ownPrinter;
}

// An opened prepared report takes precedence over the caller's report.
Report *PreviewWindow::shownReport() const { return m_opened ? m_opened.get() : m_report; }

bool PreviewWindow::print() { return printWithDialog(shownReport(), m_printer, this); }

void PreviewWindow::resetFind()
{
    // -1 in both means there is no previous hit, so the next search starts fresh on the page
    // shown.
    m_hitPage = m_hitIndex = -1;
    m_viewer->setHighlight(-1, QRectF());
}

bool PreviewWindow::find()
{
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("findDialog"));
    dlg.setWindowTitle(QStringLiteral("查找"));
    dlg.setLabelText(QStringLiteral("查找内容："));
    // Prefilled with the last searched text.
    dlg.setTextValue(m_findText);
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return false;
    return findText(dlg.textValue());
}

bool PreviewWindow::findNext()
{
    // When nothing has been searched yet, F3 asks for a text just as find does.
    if (m_findText.isEmpty())
        return find();
    return findText(m_findText);
}

bool PreviewWindow::findText(const QString &text)
{
    // Surrounding spaces are ignored; an empty text does nothing and keeps the previous search.
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return false;
    Report *r = shownReport();
    const int pages = r->pageCount();
    // A new text, or the user has moved to another page: start on the page shown.
    if (wanted != m_findText || m_hitPage != m_viewer->page()) {
        m_hitPage = m_viewer->page();
        m_hitIndex = -1;
    }
    m_findText = wanted;
    // Every page once, from the last hit on, and round to the start.
    for (int k = 0; k <= pages; ++k) {
        // k runs up to pages inclusive, so the start page is visited a second time from item 0 to
        // catch hits that lie before the last one. With 3 pages and the last hit on page 1, the
        // order is pages 1, 2, 0, 1. max(1, pages) keeps the modulo from dividing by zero.
        const int page = (m_hitPage + k) % std::max(1, pages);
        const QList<PageText> texts = r->pageTexts(page);
        // Only the first visit skips the items up to and including the last hit.
        const int from = k == 0 ? m_hitIndex + 1 : 0;
        for (int i = from; i < texts.size(); ++i) {
            // A case-insensitive substring match on each text item of the page; the hit's
            // rectangle in mm becomes the viewer's mark.
            if (texts[i].text.contains(wanted, Qt::CaseInsensitive)) {
                m_hitPage = page;
                m_hitIndex = i;
                m_viewer->setHighlight(page, texts[i].rect);
                return true;
            }
        }
    }
    // After a full round without a hit, the mark is cleared, the text is kept for F3, and the user
    // is told.
    resetFind();
    m_findText = wanted;
    Msg::information(QStringLiteral("没有找到“%1”。").arg(wanted), kPreviewTitle, this);
    return false;
}

bool PreviewWindow::pageSetup()
{
    Report *r = shownReport();
    // Prepared reports keep their recorded paper and empty reports have nothing to lay out, so
    // both are refused.
    if (r->isPrepared() || r->isEmpty())
        return false;
    m_printer->setFullPage(false);
    m_printer->setPageLayout(layoutOf(r->tmpl().page));
    QPageSetupDialog dlg(m_printer, this);
    dlg.setWindowTitle(QStringLiteral("页面设置"));
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return false;
    const PageSetup pg = setupOf(m_printer->pageLayout(), r->tmpl().page);
    // Margins that leave no printable width or height are refused, for example 210 mm paper with a
    // left margin of 110 and a right margin of 100.
    if (pg.pageWidth() - pg.left - pg.right <= 0 || pg.pageHeight() - pg.top - pg.bottom <= 0) {
        Msg::information(QStringLiteral("页边距超出了纸张，请重新设置。"), kPreviewTitle, this);
        return false;
    }
    // The new page setup lays the report out again. The old hit positions no longer match, so the
    // search restarts and the viewer refreshes.
    r->setPageSetup(pg);
    resetFind();
    m_viewer->refresh();
    return true;
}

bool PreviewWindow::save()
{
    Report *r = shownReport();
    if (r->pageCount() == 0)
        return false;
    QFileDialog dlg(this, QStringLiteral("保存报表"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters({kPreparedFilter, kPdfFilter});
    // The suggested name is the template's name, or else the report file's base name, with the
    // prepared-report suffix.
    const QString base = r->tmpl().name.isEmpty() ? QFileInfo(r->fileName()).completeBaseName() : r->tmpl().name;
    if (!base.isEmpty())
        dlg.selectFile(base + QLatin1Char('.') + kPreparedSuffix);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    QString file = dlg.selectedFiles().constFirst();
    QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix decides the format, case-insensitively. Any other suffix gets one appended from
    // the chosen filter, so "report" under the PDF filter saves as report.pdf and "a.txt" under
    // the report filter saves as a.txt.rpp.
    if (suffix != QLatin1String("pdf") && suffix != kPreparedSuffix) {
        suffix = dlg.selectedNameFilter() == kPdfFilter ? QStringLiteral("pdf") : kPreparedSuffix;
        file += QLatin1Char('.') + suffix;
    }
    QString error;
    const bool ok = suffix == QLatin1String("pdf") ? r->printToPdf(file, &error) : r->savePrepared(file, &error);
    if (!ok) {
        Msg::error(error, this);
        return false;
    }
    return true;
}

bool PreviewWindow::openReport()
{
    QFileDialog dlg(this, QStringLiteral("打开报表"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(kPreparedFilter);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    // Loaded into a new report first, so a failed load leaves the current reports untouched.
    auto opened = std::make_unique<Report>();
    QString error;
    if (!opened->loadPrepared(dlg.selectedFiles().constFirst(), &error)) {
        Msg::information(error, kPreviewTitle, this);
        return false;
    }
    m_opened = std::move(opened);
    resetFind();
    // The viewer shows the opened report from its first page.
    m_viewer->setReport(m_opened.get());
    // Recorded pages keep their paper.
    m_pageSetup->setEnabled(false);
    return true;
}

} // namespace Rpt
