#include "platform/report/preview.h"

#include "platform/report/engine.h"
#include "platform/report/pageview.h"
#include "platform/ui/msg.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace Rpt {

bool printWithDialog(Report *report, QPrinter *printer, QWidget *parent)
{
    const int pages = report->pageCount();
    if (pages == 0)
        return false;
    report->setupPrinter(printer);
    QPrintDialog dlg(printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印"));
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
                   | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dlg.setMinMax(1, pages);
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return false;
    if (!report->print(printer)) {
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
    if (!m_printer)
        m_printer = m_ownPrinter = new QPrinter(QPrinter::HighResolution);
    m_viewer = new PageViewer(report, this);
    QToolBar *bar = m_viewer->toolBar();
    bar->addSeparator();
    QAction *printAct = bar->addAction(QStringLiteral("打印"), this, [this] { print(); });
    printAct->setObjectName(QStringLiteral("printAction"));
    QAction *closeAct = bar->addAction(QStringLiteral("关闭"), this, &QDialog::accept);
    closeAct->setObjectName(QStringLiteral("closeAction"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_viewer);
    resize(1000, 760);
    m_viewer->setZoomMode(PageViewer::FitWidth);
}

PreviewWindow::~PreviewWindow() { delete m_ownPrinter; }

bool PreviewWindow::print() { return printWithDialog(m_report, m_printer, this); }

} // namespace Rpt
