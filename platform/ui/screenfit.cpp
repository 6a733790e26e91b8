#include "platform/ui/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWindow>

namespace {

// The screen a window opens on: the one under the middle of where it is
// placed, else its own.
QScreen *screenOf(const QWidget *window)
{
    if (QScreen *s = QGuiApplication::screenAt(window->frameGeometry().center()))
        return s;
    if (QScreen *s = window->screen())
        return s;
    return QGuiApplication::primaryScreen();
}

bool framedWindow(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) &&
           !(w->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

QMargins FrameMargins(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (const QWindow *h = window->windowHandle()) {
        const QMargins m = h->frameMargins();
        if (!m.isNull())
            return m;
    }
    // Before a window is mapped some window managers have not said; another
    // window's frame is the same one.
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !framedWindow(other))
            continue;
        const QRect f = other->frameGeometry(), g = other->geometry();
        const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
        if (!m.isNull())
            return m;
    }
    return QMargins(4, 32, 4, 4); // a common title bar and border
}

void FitToScreen(QWidget *window)
{
    if (!window || !framedWindow(window) ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins m = FrameMargins(window);
    const QSize room = area.size().shrunkBy(m);
    if (window->width() > room.width() || window->height() > room.height()) {
        const QSize smaller = window->size().boundedTo(room);
        // A window sized to its content once and for all is sized again: its body scrolls.
        if (window->minimumSize() == window->maximumSize())
            window->setFixedSize(smaller);
        else
            window->resize(smaller);
    }
    const QRect frame(window->geometry().topLeft() - QPoint(m.left(), m.top()), window->size().grownBy(m));
    if (area.contains(frame))
        return;
    // The top left corner wins where the frame is still larger: the title bar stays reachable.
    const int x = qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width()));
    const int y = qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - frame.height()));
    window->move(x, y); // a window's position is its frame's
}

ScrollBody::ScrollBody(QWidget *content, QWidget *parent) : QScrollArea(parent), m_content(content)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Taken in as the scrolled widget only at the window's polish, once it is
    // built: taking it in sizes it, and its nested layouts would keep sizes
    // from before the fields were added. Until then it is a plain child, so
    // the window finds its fields.
    content->setParent(viewport());
    content->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The whole field, not only its cursor as ensureWidgetVisible would.
        if (now && widget() && widget()->isAncestorOf(now)) {
            const QRect r(now->mapTo(widget(), QPoint(0, 0)), now->size());
            ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 2, r.height() / 2 + 2);
        }
    });
}

QSize ScrollBody::sizeHint() const
{
    const int f = 2 * frameWidth();
    return m_content->sizeHint().expandedTo(m_content->minimumSize()) + QSize(f, f);
}

QSize ScrollBody::minimumSizeHint() const { return m_content->minimumSizeHint().boundedTo(QSize(160, 120)); }

bool ScrollBody::event(QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        if (!widget())
            setWidget(m_content);
        followContentPolicy();
    }
    return QScrollArea::event(event);
}

bool ScrollBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        followContentPolicy();
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

// Grows where its content would grow and no further, as the content did
// when it was placed in the window itself.
void ScrollBody::followContentPolicy()
{
    const Qt::Orientations grows = m_content->layout() ? m_content->layout()->expandingDirections() : Qt::Orientations();
    const QSizePolicy policy(grows & Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                             grows & Qt::Vertical ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    if (policy != sizePolicy())
        setSizePolicy(policy);
}
