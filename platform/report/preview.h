#pragma once
#include <QDialog>

#include <memory>

class QPrinter;

namespace Rpt {

class Report;
class PageViewer;

// Shows the print dialog (printer, pages, copies, collate) through
// Modal::exec and prints; false when cancelled or when printing failed (the
// failure is shown through Msg).
bool printWithDialog(Report *report, QPrinter *printer, QWidget *parent);

// The report's pages on screen, starting at page width, with the commands
// zoom, open, save, print, find, page setup and close.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // printer may be null: the window then keeps one of its own.
    PreviewWindow(Report *report, QPrinter *printer = nullptr, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    PageViewer *viewer() const { return m_viewer; }
    // The report shown: the caller's, or a prepared report opened here.
    Report *shownReport() const;

    // The tool bar's commands; each returns false when nothing was done.
    bool print();
    bool find();                          // asks for the text, then findText
    bool findText(const QString &text);   // the next hit after the last one, from the page shown
    bool findNext();                      // F3: the last text again
    bool pageSetup();                     // the printer's page dialog, then a new layout
    bool save();                          // PDF or prepared-report file, by the name chosen
    bool openReport();                    // a prepared-report file saved earlier

private:
    Report *m_report;
    std::unique_ptr<Report> m_opened;
    QPrinter *m_printer;
    QPrinter *m_ownPrinter = nullptr;
    PageViewer *m_viewer;
    QAction *m_pageSetup;
    QString m_findText;
    int m_hitPage = -1, m_hitIndex = -1;

    void resetFind();
};

} // namespace Rpt
