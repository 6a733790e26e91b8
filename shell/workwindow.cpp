#include "shell/workwindow.h"
#include "shell/U_report.h"
#include "shell/status.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
QPointer<QMdiArea> g_area;
}

WorkWindow::WorkWindow(const QString &caption, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    F_report->log(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"), caption);
}

void WorkWindow::closeEvent(QCloseEvent *e)
{
    if (!canClose()) {
        e->ignore();
        return;
    }
    F_report->log(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"), windowTitle());
    e->accept();
    // The sub-window frame goes with its window, out of sight at once: a
    // maximised one would otherwise keep its caption in the main window's
    // title while a dialog (the login of "切换用户") holds up its deletion.
    // The front passes first, so that the next window takes the maximised
    // state over instead of the area restoring every window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        QMdiArea *area = sub->mdiArea();
        if (area && area->activeSubWindow() == sub) {
            const bool maximised = sub->isMaximized();
            QMdiSubWindow *next = nullptr;
            for (QMdiSubWindow *s : area->subWindowList(QMdiArea::ActivationHistoryOrder))
                if (s != sub && s->isVisible())
                    next = s;
            if (next) {
                area->setActiveSubWindow(next);
                if (maximised)
                    next->showMaximized();
            }
        }
        sub->hide();
        sub->deleteLater();
    }
}

namespace {
// Shows sub maximised as the area's active window and gives it the keyboard
// focus as the area does when it activates a window itself: to the field its
// window names, else to the window. Where no window manager activates the
// main window (a dialog just closed), the main window otherwise hands the
// focus back to the field of the window that was in front, and the area
// brings that one forward again.
void showInFront(QMdiSubWindow *sub)
{
    sub->showMaximized();
    if (QMdiArea *area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    QWidget *field = sub->widget() ? sub->widget()->focusWidget() : nullptr;
    if (field && field->isVisible() && field->focusPolicy() != Qt::NoFocus)
        field->setFocus(Qt::ActiveWindowFocusReason);
    else
        sub->setFocus(Qt::ActiveWindowFocusReason);
}
}

namespace WorkArea {
void setMdiArea(QMdiArea *area) { g_area = area; }
QMdiArea *mdiArea() { return g_area; }
bool closeAll()
{
    if (!g_area)
        return true;
    bool all = true;
    for (QMdiSubWindow *sub : g_area->subWindowList()) {
        QWidget *w = sub->widget();
        if (w && !w->close())
            all = false;
    }
    return all;
}
}

QWidget *OpenChildForm(const std::function<QWidget *()> &create)
{
    // The wait text borrows panel 0 (the company name) and gives it back.
    const QString panel0 = StatusPanels::text(0);
    StatusPanels::set(0, QStringLiteral("正在打开窗口,请稍侯..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *w = nullptr;
    try {
        w = create();
    } catch (...) {
        StatusPanels::set(0, panel0);
        QApplication::restoreOverrideCursor();
        throw;
    }
    StatusPanels::set(0, panel0);
    if (g_area) {
        QMdiSubWindow *sub = g_area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        showInFront(sub);
    } else {
        w->show();
    }
    QApplication::restoreOverrideCursor();
    return w;
}

void BringToFront(QWidget *w)
{
    if (!w)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        showInFront(sub);
    w->raise();
}
