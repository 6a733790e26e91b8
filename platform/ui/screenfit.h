#pragma once
#include <QScrollArea>

// Keeps a window's whole frame, title bar included, inside the available area
// (the screen less its panels) of the screen it opens on: one larger than
// that area is made smaller, down to its minimum size, and one that reaches
// past an edge is moved in. A window with a scrolling body opens at least at
// its content's whole size where the area has the room. A window that fits
// is left where it is.
void FitToScreen(QWidget *window);

// The room a window's frame takes around it: the platform's margins, or the
// largest of the windows already shown, or a title bar's worth while no
// window manager has said yet.
QMargins FrameMargins(const QWidget *window);

// The body of a window that can be taller or wider than a small screen: with
// room it looks and sizes as its content alone; with less room than its
// content needs it scrolls, and the field that takes the focus is scrolled
// into view. The body itself takes no focus, and the wheel over a field
// without the focus scrolls the body instead of changing the field.
class ScrollBody : public QScrollArea {
public:
    explicit ScrollBody(QWidget *content, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followContentPolicy();
    QWidget *m_content;
};
