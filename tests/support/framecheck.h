#pragma once
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>

// Where the window's frame, title bar included, leaves the area; empty when
// it lies inside. A window shown without a frame is said so: the check would
// prove nothing.
inline QString FrameOutside(const QWidget *w, const QRect &area)
{
    // The platform window's, asked of the window system now: the widget's own
    // can lag where a window manager framed the window without moving it.
    const QWindow *h = w->windowHandle();
    const QRect f = h ? h->frameGeometry() : w->frameGeometry();
    if (f == (h ? h->geometry() : w->geometry()))
        return QStringLiteral("%1 has no frame").arg(w->windowTitle());
    if (area.contains(f))
        return QString();
    return QStringLiteral("%1: frame %2,%3 %4x%5 outside %6,%7 %8x%9")
        .arg(w->windowTitle())
        .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
        .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}
