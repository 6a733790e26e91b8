#include "platform/ui/screenfit.h"
#include "platform/ui/wheelguard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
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

// The body whose content sizes the window, if it has one.
ScrollBody *bodyOf(QWidget *window)
{
    for (ScrollBody *b : window->findChildren<ScrollBody *>())
        if (b->window() == window)
            return b;
    return nullptr;
}

// The size a window with a scrolling body takes: at least its content whole
// where the room allows (Qt's own first size stops at two thirds of the
// screen, and a size its code set may predate a long name in a drop-down),
// else the room, with a scroll bar only in the direction that lacks it.
QSize bodySize(QWidget *window, ScrollBody *body, const QSize &room, bool hinted)
{
    // Labels its opener set after the window was built count: the layouts
    // take them in before the window is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout *l = window->layout())
        l->activate();
    const QSize whole = window->sizeHint().expandedTo(hinted ? window->minimumSize() : window->size());
    QSize want = whole;
    // The bar takes its room beside the content, not out of it.
    if (whole.height() > room.height())
        want.rwidth() += body->verticalScrollBar()->sizeHint().width();
    if (whole.width() > room.width())
        want.rheight() += body->horizontalScrollBar()->sizeHint().height();
    return want;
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
    // Before a window is mapped an X11 window manager has not said; the
    // frames it drew round the windows already shown tell, side by side the
    // largest: a fixed window's frame may lack the border a resizable one has.
    QMargins seen;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !framedWindow(other) || !other->windowHandle())
            continue;
        const QMargins m = other->windowHandle()->frameMargins();
        seen = QMargins(qMax(seen.left(), m.left()), qMax(seen.top(), m.top()), qMax(seen.right(), m.right()),
                        qMax(seen.bottom(), m.bottom()));
    }
    if (!seen.isNull())
        return seen;
    // A title bar and border at least as large as the common ones: the frame
    // is drawn round the client where it is put, so a side guessed too small
    // would put that side off the screen.
    return QMargins(8, 32, 8, 8);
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
    // A window sized to its content once and for all keeps a fixed size.
    const bool fixed = window->minimumSize() == window->maximumSize();
    // Not resized by its own code: it took its size from its size hint.
    const bool hinted = !window->testAttribute(Qt::WA_Resized);
    QSize size = window->size();
    if (ScrollBody *body = bodyOf(window))
        size = bodySize(window, body, room, hinted && !fixed);
    size = size.boundedTo(room);
    if (size != window->size()) {
        const QSize before = window->size();
        if (fixed)
            window->setFixedSize(size);
        else
            window->resize(size);
        if (hinted) // sized from its hint again when it shows again
            window->setAttribute(Qt::WA_Resized, false);
        // A dialog its parent placed stays centred there.
        if (qobject_cast<QDialog *>(window) && window->parentWidget() && !window->testAttribute(Qt::WA_Moved)) {
            window->move(window->pos() - QPoint(window->width() - before.width(), window->height() - before.height()) / 2);
            window->setAttribute(Qt::WA_Moved, false);
        }
    }
    const QRect frame(window->geometry().topLeft() - QPoint(m.left(), m.top()), window->size().grownBy(m));
    if (area.contains(frame))
        return;
    // The top left corner wins where the frame is still larger: the title bar stays reachable.
    const int x = qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width()));
    const int y = qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - frame.height()));
    // Placed by its client area: once created, a window is moved by its
    // client, and a window manager that has not framed it yet draws the
    // frame round where the client is put.
    window->setGeometry(QRect(QPoint(x + m.left(), y + m.top()), window->size()));
    if (hinted)
        window->setAttribute(Qt::WA_Resized, false);
}

ScrollBody::ScrollBody(QWidget *content, QWidget *parent) : QScrollArea(parent), m_content(content)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The fields take the focus and the Tab stops, never the body around them.
    setFocusPolicy(Qt::NoFocus);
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
        GuardFieldWheel(this);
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
