#include "support/painted.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWidget>

namespace {

// A paint of the window or of any widget in it: a grid that changed repaints
// its own viewport, and the window itself may get no paint event at all.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget *w) : m_w(w) {}
    bool painted = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(o);
            if (widget == m_w || m_w->isAncestorOf(widget))
                painted = true;
        }
        return false;
    }

private:
    QWidget *m_w;
};

} // namespace

bool WaitPainted(QWidget *w, int timeoutMs)
{
    PaintSpy spy(w);
    qApp->installEventFilter(&spy);
    const QDeadlineTimer deadline(timeoutMs);
    while (!spy.painted && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&spy);
    return spy.painted;
}
