#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QMdiArea;

// A work window of the main window: logs "打开窗口" when it opens and
// "退出窗口" when it closes, and frees itself on closing.
class WorkWindow : public QWidget {
    Q_OBJECT
public:
    explicit WorkWindow(const QString &caption, QWidget *parent = nullptr);
protected:
    void closeEvent(QCloseEvent *e) override;
    // Return false to keep the window open.
    virtual bool canClose() { return true; }
};

namespace WorkArea {
void setMdiArea(QMdiArea *area);
QMdiArea *mdiArea();
// Closes every work window, first to last; false when one refused.
bool closeAll();
}

// Creates a work window maximised in the work area, with the wait text in
// status panel 0 and the hourglass meanwhile. No rights check: callers do that.
QWidget *OpenChildForm(const std::function<QWidget *()> &create);

void BringToFront(QWidget *w);

// The pattern of every menu command: bring the open instance to the front, or
// open a new one and keep it in the window's global.
template <class T>
T *ShowWorkWindow(QPointer<T> &global)
{
    if (global) {
        BringToFront(global);
        return global;
    }
    global = static_cast<T *>(OpenChildForm([] { return new T; }));
    return global;
}
