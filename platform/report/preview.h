#pragma once
#include <QDialog>

class QPrinter;

namespace Rpt {

class Report;
class PageViewer;

// Shows the print dialog (printer, pages, copies, collate) through
// Modal::exec and prints; false when cancelled or when printing failed (the
// failure is shown through Msg).
bool printWithDialog(Report *report, QPrinter *printer, QWidget *parent);

// The report's pages on screen, starting at page width, with a print button.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // printer may be null: the window then keeps one of its own.
    PreviewWindow(Report *report, QPrinter *printer = nullptr, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    PageViewer *viewer() const { return m_viewer; }
    bool print(); // the print button

private:
    Report *m_report;
    QPrinter *m_printer;
    QPrinter *m_ownPrinter = nullptr;
    PageViewer *m_viewer;
};

} // namespace Rpt
