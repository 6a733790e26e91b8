#pragma once
#include <QDialog>

#include <functional>

class QPrinter;
class QPushButton;

namespace Rpt {

class Report;

// The print dialog body "通用打印": 预览, 打印, 设计, 退出 stacked vertically.
// The caller binds data sources and variables on report(), loads a template
// and shows the dialog (Modal::exec). Each of the first three buttons stays
// in the dialog and, once its action has finished, calls the log callback
// with its verb; 退出 leaves and logs nothing.
class PrintDialog : public QDialog
{
    Q_OBJECT
public:
    using LogFn = std::function<void(const QString &verb)>;

    explicit PrintDialog(QWidget *parent = nullptr);
    ~PrintDialog() override;

    Report &report() { return *m_report; }
    QPrinter *printer() { return m_printer; }
    void setLog(LogFn log) { m_log = std::move(log); }

    // A missing or unreadable template is refused with a message naming the
    // file (titled "提示信息") and leaves the report empty.
    bool loadTemplate(const QString &file);

    // The buttons' actions without their logging; false when nothing was done.
    bool preview();
    bool print();
    bool design();

    QPushButton *previewButton() const { return m_preview; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *designButton() const { return m_design; }
    QPushButton *exitButton() const { return m_exit; }

private:
    Report *m_report;
    QPrinter *m_printer;
    LogFn m_log;
    QPushButton *m_preview, *m_print, *m_design, *m_exit;

    bool checkLoaded();
    void logged(const QString &verb);
};

} // namespace Rpt
