#pragma once
#include <QMargins>
#include <optional>

class QWidget;

// The frame an X11 window manager will draw round the window, asked before
// the window is mapped: none where no window manager runs, else what it
// answers. Nothing on another window system, or when it does not answer.
std::optional<QMargins> X11FrameExtents(QWidget *window);

// Whether a window manager runs on the X server that shows the created
// window; false on another window system.
bool X11WindowManagerRuns(QWidget *window);
