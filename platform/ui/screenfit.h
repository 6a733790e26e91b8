#pragma once
#include <QScrollArea>
#include <functional>

// Keeps a window's whole frame, title bar included, inside the available area
// (the screen less its panels) of the screen it opens on: one larger than
// that area is made smaller, down to its minimum size. A dialog Qt centres
// is centred by its real frame on its parent where the window manager has
// placed the parent, else on the screen. One placed by code (moved by its
// own, or such a dialog) that reaches past an edge is moved in; any other
// is left for the window manager to place. A window with
// a scrolling body that took its size from its hint opens at its content's
// whole size where the area has the room; one whose code sized it grows only
// as far as nothing in the body is cut.
void FitToScreen(QWidget *window);

// The room a window's frame takes around it: the platform's margins; before
// an X11 window is mapped, what the window manager answers when asked (none
// where no window manager runs); else the largest of the windows already
// shown, or a title bar's worth.
QMargins FrameMargins(const QWidget *window);

// Whether the window system has put the shown window where it stays: it is
// on the screen and, where a window manager frames it, framed.
bool WindowPlaced(const QWidget *window);
// Runs then once the window is placed, or after half a second at most.
void WhenPlaced(QWidget *window, std::function<void()> then);

// The body of a window that can be taller or wider than a small screen: with
// room it looks and sizes as its content alone; with less room than its
// content needs, the content's empty margins give way before it scrolls. A
// field the keyboard or the program gives the focus is scrolled into view;
// one a click, a closing popup or the window's activation gives it is not. The
// body itself takes no focus, and the wheel over a field without the focus
// scrolls the body instead of changing the field. Looked up by type with
// findChildren: without its own meta-object it would match any scroll area.
class ScrollBody : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollBody(QWidget *content, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // While set, the body's minimum is its content's whole minimum: what the
    // window would need to show it without scrolling.
    void setMeasuringWhole(bool whole);
    // Brings the field wholly into view.
    void showField(QWidget *field);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followContentPolicy();
    void giveEmptyEdges();
    QWidget *m_content;
    bool m_whole = false;
};
