#include "platform/ui/screenfit.h"
#include "platform/ui/wheelguard.h"
#include "platform/ui/x11frame.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHash>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <climits>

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

QMargins emptyEdges(QLayout *layout);

// The empty room along each edge of an item: a nested layout's, or that of
// a plain container, which draws nothing but its fields.
QMargins emptyEdgesOf(QLayoutItem *item)
{
    if (QLayout *l = item->layout())
        return emptyEdges(l);
    QWidget *w = item->widget();
    if (w && w->metaObject() == &QWidget::staticMetaObject && !w->autoFillBackground())
        return emptyEdges(w->layout());
    return {};
}

// The empty room along each edge of a layout's items at their least size:
// its own margins and, on each edge, the least room of the items there.
// Spacing and stretch are not counted: what is counted is surely empty.
QMargins emptyEdges(QLayout *layout)
{
    if (!layout)
        return {};
    struct Placed {
        QLayoutItem *item;
        int top, bottom, left, right;
    };
    QList<Placed> placed;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            int row, col, rows, cols;
            grid->getItemPosition(i, &row, &col, &rows, &cols);
            if (!grid->itemAt(i)->isEmpty())
                placed.append({grid->itemAt(i), row, row + rows - 1, col, col + cols - 1});
        }
    } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        const QBoxLayout::Direction d = box->direction();
        const bool down = d == QBoxLayout::TopToBottom || d == QBoxLayout::BottomToTop;
        const bool back = d == QBoxLayout::BottomToTop || d == QBoxLayout::RightToLeft;
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemAt(i)->isEmpty())
                continue;
            const int n = back ? box->count() - i : i;
            placed.append(down ? Placed{box->itemAt(i), n, n, 0, 0} : Placed{box->itemAt(i), 0, 0, n, n});
        }
    } else {
        return layout->contentsMargins();
    }
    if (placed.isEmpty())
        return {};
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const Placed &p : placed) {
        top = qMin(top, p.top), bottom = qMax(bottom, p.bottom);
        left = qMin(left, p.left), right = qMax(right, p.right);
    }
    QMargins inner(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    for (const Placed &p : placed) {
        const QMargins e = emptyEdgesOf(p.item);
        if (p.top == top)
            inner.setTop(qMin(inner.top(), e.top()));
        if (p.bottom == bottom)
            inner.setBottom(qMin(inner.bottom(), e.bottom()));
        if (p.left == left)
            inner.setLeft(qMin(inner.left(), e.left()));
        if (p.right == right)
            inner.setRight(qMin(inner.right(), e.right()));
    }
    return layout->contentsMargins() + inner;
}

// How far the body's viewport reaches past it, as negative margins, so
// that a content short of room by no more than its empty edges shows whole
// without a bar: the empty edges give way, evenly where both sides can.
QMargins givenEdges(QSize room, const QSize &content, const QMargins &empty, const QSize &bars)
{
    QSize lack = content - room;
    const int acrossRoom = empty.left() + empty.right(), downRoom = empty.top() + empty.bottom();
    // A bar in one direction takes room in the other.
    bool down = lack.height() > downRoom;
    const bool across = lack.width() + (down ? bars.width() : 0) > acrossRoom;
    down = down || (across && lack.height() + bars.height() > downRoom);
    if (down)
        lack.rwidth() += bars.width();
    if (across)
        lack.rheight() += bars.height();
    auto share = [](int lack, int first, int second) {
        if (lack <= 0 || lack > first + second)
            return std::pair{0, 0};
        const int a = qMin(first, lack / 2);
        const int b = qMin(second, lack - a);
        return std::pair{lack - b, b};
    };
    const auto [top, bottom] = share(lack.height(), empty.top(), empty.bottom());
    const auto [left, right] = share(lack.width(), empty.left(), empty.right());
    return QMargins(-left, -top, -right, -bottom);
}

// What the window needs so that none of its body's content is cut: its
// minimum with the body at its content's whole minimum.
QSize neededSize(QWidget *window, ScrollBody *body)
{
    body->setMeasuringWhole(true);
    QSize need = window->minimumSizeHint();
    body->setMeasuringWhole(false);
    return need.expandedTo(window->minimumSize());
}

// The size a window with a scrolling body takes. One that took its size
// from its hint opens at its content's whole size (Qt's own first size stops
// at two thirds of the screen); one whose code gave it a size keeps it and
// grows only as far as nothing is cut (a long name in a drop-down may
// postdate that size). A scroll bar takes its room beside the content, and
// only in a direction where the room is short of what is needed.
QSize bodySize(QWidget *window, ScrollBody *body, const QSize &room, bool hinted)
{
    // Labels its opener set after the window was built count: the layouts
    // take them in before the window is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout *l = window->layout())
        l->activate();
    const QSize need = neededSize(window, body);
    const QSize base = hinted ? window->sizeHint().expandedTo(window->minimumSize()).expandedTo(need) : need;
    QSize want = (hinted ? base : window->size()).expandedTo(need);
    const int barWidth = body->verticalScrollBar()->sizeHint().width();
    const int barHeight = body->horizontalScrollBar()->sizeHint().height();
    // The content's empty edges give way before a bar shows.
    const QMargins empty = body->widget() ? emptyEdges(body->widget()->layout()) : QMargins();
    const QSize fits = need - QSize(empty.left() + empty.right(), empty.top() + empty.bottom());
    bool down = fits.height() > room.height();
    const bool across = fits.width() + (down ? barWidth : 0) > room.width();
    down = down || (across && fits.height() + barHeight > room.height());
    if (down)
        want.setWidth(qMax(want.width(), base.width() + barWidth));
    if (across)
        want.setHeight(qMax(want.height(), base.height() + barHeight));
    return want;
}

// Placed by code: moved by its own, or a dialog, which Qt centres on its
// parent or the screen. Any other window the window manager places.
bool placedByCode(const QWidget *window)
{
    return window->testAttribute(Qt::WA_Moved) || qobject_cast<const QDialog *>(window);
}

// Scrolls a field into view in its body when the keyboard moved the focus
// there (Tab, Enter moving on, a shortcut) or the program did: the focus a
// window opens with, and one the program moved while its window was not
// active (a refusal after its message box), which comes with the window's
// activation. A click, and a focus coming back from a popup, the menu bar or
// with the window's activation, leave the body where it is: moving it under
// the pointer would put the next click into another field.
class FocusWatch : public QObject {
public:
    static void ensure()
    {
        static QPointer<FocusWatch> watch;
        if (!watch && qApp) {
            watch = new FocusWatch(qApp);
            qApp->installEventFilter(watch);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous() && w->isWindow() &&
                (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                w->setProperty(kOpening, true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_pressed = w;
            break;
        case QEvent::KeyPress:
            m_pressed = nullptr;
            break;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason && w != w->window()) {
                m_left.removeIf([](const auto &left) { return !left.value(); });
                m_left.insert(w->window(), w);
            }
            break;
        case QEvent::FocusIn: {
            // The window itself may hold the focus a moment before its field takes it.
            QWidget *window = w->window();
            if (w == window)
                break;
            const bool opening = window->property(kOpening).toBool();
            if (opening)
                window->setProperty(kOpening, QVariant());
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            bool show = movedByKeyOrProgram(reason);
            if (reason == Qt::ActiveWindowFocusReason) {
                const QPointer<QWidget> left = m_left.take(window);
                show = opening || (left && left != w && !pressedInto(w));
            }
            if (show)
                showInBody(w);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;
    static constexpr const char *kOpening = "hengtuFitOpening";
    // The field each inactive window had the focus in, and what was last pressed.
    QHash<const QWidget *, QPointer<QWidget>> m_left;
    QPointer<QWidget> m_pressed;

    static bool movedByKeyOrProgram(Qt::FocusReason reason)
    {
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:
            return false;
        }
    }

    // The field, or a part of it, took the last press: a click gave it the
    // focus before the window was active again.
    bool pressedInto(const QWidget *field) const
    {
        for (const QWidget *p = m_pressed; p; p = p->isWindow() ? nullptr : p->parentWidget())
            if (p == field || p->focusProxy() == field)
                return true;
        return false;
    }

    static void showInBody(QWidget *field)
    {
        for (QWidget *p = field->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            if (auto *body = dynamic_cast<ScrollBody *>(p)) {
                body->showField(field);
                return;
            }
    }
};

} // namespace

QMargins FrameMargins(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QWindow *h = window->windowHandle();
    if (h && !h->frameMargins().isNull())
        return h->frameMargins();
    // An X11 window manager frames a window only as it maps it; asked, it
    // tells beforehand, and where none runs there is no frame.
    if (const std::optional<QMargins> asked = X11FrameExtents(const_cast<QWidget *>(window)))
        return *asked;
    // Any other window system knows the frame once the window exists.
    if (h && QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // Not yet known: the frames drawn round the windows already shown tell,
    // side by side the largest: a fixed window's frame may lack the border a
    // resizable one has.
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

bool WindowPlaced(const QWidget *window)
{
    const QWindow *h = window->windowHandle();
    if (!window->isVisible() || !h || !h->isExposed())
        return false;
    // An X11 window manager places a window as it frames it.
    return !h->frameMargins().isNull() || !framedWindow(window) || window->isFullScreen() ||
           !X11WindowManagerRuns(const_cast<QWidget *>(window));
}

void WhenPlaced(QWidget *window, std::function<void()> then)
{
    auto *wait = new QTimer(window);
    wait->setInterval(10);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(wait, &QTimer::timeout, window, [window, wait, waited, then = std::move(then)] {
        if (!WindowPlaced(window) && waited.elapsed() < 500)
            return;
        wait->stop();
        wait->deleteLater();
        then();
    });
    wait->start();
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
        if (fixed)
            window->setFixedSize(size);
        else
            window->resize(size);
        if (hinted) // sized from its hint again when it shows again
            window->setAttribute(Qt::WA_Resized, false);
    }
    // Qt centres a dialog by a guess of its frame, and on its parent as
    // that stands, also before the window manager placed it: centred again
    // by the frame that will be drawn, on the parent's frame where the
    // parent is placed, else on the screen.
    if (qobject_cast<QDialog *>(window) && !window->testAttribute(Qt::WA_Moved)) {
        QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        QRect over = area;
        if (parent && WindowPlaced(parent))
            over = parent->windowHandle()->frameGeometry();
        const QSize outer = window->size().grownBy(m);
        const QPoint corner(over.x() + (over.width() - outer.width()) / 2, over.y() + (over.height() - outer.height()) / 2);
        const bool resized = window->testAttribute(Qt::WA_Resized);
        window->setGeometry(QRect(corner + QPoint(m.left(), m.top()), window->size()));
        window->setAttribute(Qt::WA_Resized, resized);
        window->setAttribute(Qt::WA_Moved, false);
    }
    // A window no code placed is the window manager's to place, now that it
    // fits; without one it opens where the window system puts it.
    if (!placedByCode(window))
        return;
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
    FocusWatch::ensure();
}

void ScrollBody::showField(QWidget *field)
{
    if (!widget() || !widget()->isAncestorOf(field))
        return;
    // The whole field, not only its cursor as ensureWidgetVisible would.
    const QRect r(field->mapTo(widget(), QPoint(0, 0)), field->size());
    ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 2, r.height() / 2 + 2);
}

void ScrollBody::setMeasuringWhole(bool whole)
{
    if (whole == m_whole)
        return;
    m_whole = whole;
    updateGeometry();
}

QSize ScrollBody::sizeHint() const
{
    const int f = 2 * frameWidth();
    return m_content->sizeHint().expandedTo(m_content->minimumSize()) + QSize(f, f);
}

QSize ScrollBody::minimumSizeHint() const
{
    const QSize content = m_content->minimumSizeHint().expandedTo(m_content->minimumSize());
    if (m_whole) {
        const int f = 2 * frameWidth();
        return content + QSize(f, f);
    }
    return content.boundedTo(QSize(160, 120));
}

bool ScrollBody::event(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        giveEmptyEdges();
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
        giveEmptyEdges();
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

// Where the content lacks no more room than its empty edges, they give way
// and no bar shows.
void ScrollBody::giveEmptyEdges()
{
    if (!widget() || m_whole)
        return;
    const int f = 2 * frameWidth();
    const QSize least = m_content->minimumSizeHint().expandedTo(m_content->minimumSize());
    const QSize bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
    const QMargins given = givenEdges(size() - QSize(f, f), least, emptyEdges(m_content->layout()), bars);
    if (given != viewportMargins())
        setViewportMargins(given);
}
