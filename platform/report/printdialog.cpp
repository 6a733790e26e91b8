/*
 * A small dialog that owns one Report and one high-resolution QPrinter, deletes both in its
 * destructor, and shows four stacked buttons. The caller loads a template through loadTemplate.
 * preview and print check that a template is loaded, prepare the report again, and hand it to
 * PreviewWindow or printWithDialog; design opens DesignerWindow on the same report. Each of the
 * first three buttons calls the log callback only when its action returns true.
 */
#include "platform/report/printdialog.h"

#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/ui/msg.h"

#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Rpt {

namespace {
const QString kTitle = QStringLiteral("提示信息");
}

PrintDialog::PrintDialog(QWidget *parent)
    : QDialog(parent), m_report(new Report), m_printer(new QPrinter(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("通用打印"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto *lay = new QVBoxLayout(this);
    auto button = [this, lay](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Not auto-default, so Enter does not press one of the buttons.
        b->setAutoDefault(false);
        // Expanding in both directions, so the buttons share the dialog's whole height.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        lay->addWidget(b);
        return b;
    };
    m_preview = button(QStringLiteral("预览"), "btnPreview");
    m_print = button(QStringLiteral("打印"), "btnPrint");
    m_design = button(QStringLiteral("设计"), "btnDesign");
    m_exit = button(QStringLiteral("退出"), "btnExit");
    connect(m_preview, &QPushButton::clicked, this, [this] {
        if (preview())
            logged(QStringLiteral("预览"));
    });
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (print())
            logged(QStringLiteral("打印"));
    });
    connect(m_design, &QPushButton::clicked, this, [this] {
        if (design())
            logged(QStringLiteral("设计"));
    });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // Fixed at 118 by 183 or the layout's size hint, whichever is larger in each direction.
    setFixedSize(QSize(118, 183).expandedTo(sizeHint()));
}

PrintDialog::~PrintDialog()
{
    // Both are owned here; PreviewWindow only borrows the printer.
    delete m_printer;
    delete m_report;
}

bool PrintDialog::loadTemplate(const QString &file)
{
    QString error;
    // The error text from load is shown as it is, under kTitle.
    if (m_report->load(file, &error))
        return true;
    Msg::information(error, kTitle, this);
    return false;
}

bool PrintDialog::checkLoaded()
{
    if (!m_report->isEmpty())
        return true;
    // An empty file name means no template was ever loaded; otherwise the named file failed to
    // load.
    const QString file = m_report->fileName();
    Msg::information(file.isEmpty() ? QStringLiteral("没有装入报表模板。")
                                    : QStringLiteral("报表模板文件不存在或有误：%1").arg(file),
                     kTitle, this);
    return false;
}

bool PrintDialog::preview()
{
    if (!checkLoaded())
        return false;
    m_report->prepare(); // the caller's data may have changed since the last layout
    // The window shares this dialog's printer, so a page setup made there stays on the printer.
    // The preview runs modally and counts as done whatever the user did in it.
    PreviewWindow w(m_report, m_printer, this);
    Modal::exec(&w);
    return true;
}

bool PrintDialog::print()
{
    if (!checkLoaded())
        return false;
    m_report->prepare();
    // Returns false when the report has no pages, the dialog is cancelled, or printing fails.
    return printWithDialog(m_report, m_printer, this);
}

bool PrintDialog::design()
{
    // An empty report opens an empty template that saves under the name the
    // caller asked for.
    DesignerWindow w(m_report, this);
    Modal::exec(&w);
    // A template that could not be saved has been shown as an error; no log row.
    return !w.saveFailed();
}

void PrintDialog::logged(const QString &verb)
{
    // Without a callback nothing is logged.
    if (m_log)
        m_log(verb);
}

} // namespace Rpt
