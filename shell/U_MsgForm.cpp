/*
 * Implements sliding notice windows. Each TMsgForm is a frameless tool window that does not take
 * the focus; it registers itself in a mutex-guarded list, slides in at one edge of the work area,
 * waits, slides out and closes, deleting itself. Three timers run the phases in order: slideIn
 * ticks every 15 ms until the edge is reached and starts display, whose timeout starts slideOut,
 * which ticks until the window is outside and closes it. ShowPopupMessage sets the text, edge and
 * display time from the Popup settings, places the window outside and paints its gradient. The
 * Popup namespace holds the shared settings, the hooks and the list of live notices.
 */
#include "shell/U_MsgForm.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {
// Guards the notice registry, which the constructor, the destructor and Popup::open all touch.
QMutex g_lock;
QList<QPointer<TMsgForm>> &list()
{
    static QList<QPointer<TMsgForm>> l;
    return l;
}
constexpr int kWidth = 179;
constexpr int kHeight = 159;
}

namespace Popup {
int &edge()
{
    static int e = 3;
    return e;
}
int &displaySeconds()
{
    static int s = 5;
    return s;
}
std::function<QRect()> &workAreaHook()
{
    static std::function<QRect()> h;
    return h;
}
// Uses the hook when one is set, else the primary screen's available geometry, else a fixed
// 1024x768 rectangle when there is no screen.
QRect workArea()
{
    if (workAreaHook())
        return workAreaHook()();
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}
// Returns a copy with destroyed entries dropped.
QList<QPointer<TMsgForm>> open()
{
    QMutexLocker l(&g_lock);
    QList<QPointer<TMsgForm>> out;
    for (const auto &p : list())
        if (p)
            out << p;
    return out;
}
std::function<void()> &clickHook()
{
    static std::function<void()> h;
    return h;
}
}

TMsgForm::TMsgForm() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("MsgForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
    QFont f;
    // 宋体 where installed, else the CJK font the system has.
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("WenQuanYi Zen Hei")});
    f.setPixelSize(12);
    setFont(f);
    imgIcon = new QLabel(this);
    imgIcon->setGeometry(9, 9, 32, 32);
    lblIcon = new QLabel(this);
    lblIcon->move(56, 21);
    lblMsg = new QLabel(this);
    lblMsg->setGeometry(9, 54, 160, 83);
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setAttribute(Qt::WA_TranslucentBackground);
    lblMsg->setCursor(Qt::PointingHandCursor);
    lblMsg->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("[关闭]"), this);
    Label1->move(137, 143);
    Label1->setStyleSheet(QStringLiteral("color: blue"));
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);
    // Parked off screen until placed.
    move(-300, (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().height() : 768) + 300);
    {
        QMutexLocker l(&g_lock);
        list() << this;
    }
    for (QTimer *t : {&slideIn, &display, &slideOut})
        t->setParent(this);
    slideIn.setInterval(15);
    slideOut.setInterval(15);
    connect(&slideIn, &QTimer::timeout, this, [this] { slideInTick(); });
    connect(&display, &QTimer::timeout, this, [this] { displayTick(); });
    connect(&slideOut, &QTimer::timeout, this, [this] { slideOutTick(); });
    // slideIn runs at once; display runs only when slideInTick starts it, and its interval comes
    // from ShowPopupMessage.
    slideIn.start();
}

TMsgForm::~TMsgForm()
{
    QMutexLocker l(&g_lock);
    // Removes this entry along with any entries that have gone null.
    list().removeAll(QPointer<TMsgForm>(this));
    list().removeAll(QPointer<TMsgForm>());
}

void TMsgForm::setMessage(const QString &text, int k)
{
    // Any kind other than 0 (error) or 2 (warning) is treated as 1 (information).
    kind = (k == 0 || k == 2) ? k : 1;
    lblMsg->setText(text);
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    if (kind == 0) {
        icon = QStyle::SP_MessageBoxCritical;
        lblIcon->setText(QStringLiteral("错误信息"));
        endColour = QColor(240, 128, 128);
    } else if (kind == 2) {
        icon = QStyle::SP_MessageBoxWarning;
        lblIcon->setText(QStringLiteral("警告信息"));
        endColour = QColor(224, 240, 128);
    } else {
        lblIcon->setText(QStringLiteral("提示信息"));
        endColour = QColor(128, 224, 240);
    }
    imgIcon->setObjectName(kind == 0 ? QStringLiteral("imgError")
                                     : kind == 2 ? QStringLiteral("imgWarning") : QStringLiteral("imgInfo"));
    imgIcon->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
    lblIcon->adjustSize();
    // The background runs from white to the kind's colour.
    startColour = QColor(255, 255, 255);
    // A long text makes the notice taller.
    const int need = QFontMetrics(lblMsg->font())
                         .boundingRect(QRect(0, 0, lblMsg->width(), 0), Qt::TextWordWrap, text)
                         .height();
    if (need > lblMsg->height()) {
        const int more = need - lblMsg->height();
        lblMsg->resize(lblMsg->width(), need);
        resize(width(), height() + more);
        Label1->move(Label1->x(), Label1->y() + more);
    }
}

// Places the window just outside the chosen edge, overlapping it by one pixel; a top or bottom
// notice sits at the right side.
void TMsgForm::placeOutside()
{
    const QRect a = Popup::workArea();
    const int left = a.x(), top = a.y(), right = a.x() + a.width(), bottom = a.y() + a.height();
    const int W = width(), H = height();
    switch (edge) {
    case 0: move(left - W + 1, (bottom - H) / 2); break;
    case 1: move(right - 1, (bottom - H) / 2); break;
    case 2: move(right - W, top - H + 1); break;
    default: move(right - W, bottom - 1); break;
    }
}

bool TMsgForm::slideInTick()
{
    // The step grows with the tick count: n=1 gives 1 pixel, n=4 gives 2, and n=11 gives 4.
    ++n;
    step = (3 * n) / 11 + 1;
    const QRect a = Popup::workArea();
    const int left = a.x(), top = a.y(), right = a.x() + a.width(), bottom = a.y() + a.height();
    bool over = false;
    switch (edge) {
    case 0:
        if (x() >= left) over = true;
        else move(qMin(x() + step, left), y());
        break;
    case 1: {
        const int target = right - width();
        if (x() <= target) over = true;
        else move(qMax(x() - step, target), y());
        break;
    }
    case 2:
        if (y() >= top) over = true;
        else move(x(), qMin(y() + step, top));
        break;
    default: {
        const int target = bottom - height();
        if (y() <= target) over = true;
        else move(x(), qMax(y() - step, target));
        break;
    }
    }
    if (over) {
        slideIn.stop();
        display.start();
    }
    return over;
}

// Serves both as the display timeout and as the close link, so a click skips the rest of the
// display time; stopping slideIn also covers a click while the notice is still sliding in.
void TMsgForm::displayTick()
{
    slideIn.stop();
    display.stop();
    slideOut.start();
}

bool TMsgForm::slideOutTick()
{
    // n counts back down from where slide-in stopped, so slide-out starts at the final speed and
    // slows to 1-pixel steps.
    if (n > 0)
        --n;
    step = (3 * n) / 11 + 1;
    const QRect a = Popup::workArea();
    const int left = a.x(), top = a.y(), right = a.x() + a.width(), bottom = a.y() + a.height();
    bool done = false;
    switch (edge) {
    case 0: move(x() - step, y()); done = x() <= left - width() + 2; break;
    case 1: move(x() + step, y()); done = x() >= right - 2; break;
    case 2: move(x(), y() - step); done = y() <= top - height() + 1; break;
    default: move(x(), y() + step); done = y() >= bottom - 2; break;
    }
    if (done) {
        slideOut.stop();
        slideIn.stop();
        display.stop();
        // Closing deletes the form, and its destructor removes it from the registry.
        close();
    }
    return done;
}

// Horizontal gradient where each column blends every channel by integer division. For an error
// notice at x=90 of 179, red is 255+90*(240-255)/179 = 255-7 = 248.
void TMsgForm::paintBackground()
{
    background = QImage(size(), QImage::Format_RGB888);
    const int w = width();
    for (int x = 0; x < w; ++x) {
        auto ch = [&](int s, int e) { return s + x * (e - s) / w; };
        const QRgb c = qRgb(ch(startColour.red(), endColour.red()), ch(startColour.green(), endColour.green()),
                            ch(startColour.blue(), endColour.blue()));
        for (int y = 0; y < height(); ++y)
            background.setPixel(x, y, c);
    }
    QPainter p(&background);
    p.setPen(QColor(119, 119, 119));
    p.drawRect(0, 0, w - 1, height() - 1);
}

void TMsgForm::paintEvent(QPaintEvent *)
{
    // Rebuilds the cached image only when the size has changed.
    if (background.size() != size())
        paintBackground();
    QPainter(this).drawImage(0, 0, background);
}

bool TMsgForm::eventFilter(QObject *o, QEvent *e)
{
    // The event is never consumed, only observed.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == Label1)
            displayTick();
        else if (o == lblMsg)
            messageClicked();
    }
    return QWidget::eventFilter(o, e);
}

void TMsgForm::messageClicked()
{
    if (Popup::clickHook())
        Popup::clickHook()();
}

// Order matters: setMessage can resize the window before placeOutside uses its size, and the
// display interval is set before slideIn can start display.
TMsgForm *ShowPopupMessage(const QString &text, int kind)
{
    auto *f = new TMsgForm;
    f->setMessage(text, kind);
    f->edge = Popup::edge();
    f->show();
    f->raise();
    f->placeOutside();
    f->display.setInterval(Popup::displaySeconds() * 1000);
    f->paintBackground();
    return f;
}
