#include "support/painted.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWidget>

namespace {

class PaintSpy : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

bool WaitPainted(QWidget *w, int timeoutMs)
{
    PaintSpy spy;
    w->installEventFilter(&spy);
    const QDeadlineTimer deadline(timeoutMs);
    while (!spy.painted && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    w->removeEventFilter(&spy);
    return spy.painted;
}
