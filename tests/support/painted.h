#pragma once
class QWidget;

// Runs the event loop until `w` has been painted by it, as a screen would show
// it, or `timeoutMs` passed; true when it was painted. Benchmarks time "up to a
// painted grid" with it: a grab() would paint the widget a second time.
bool WaitPainted(QWidget *w, int timeoutMs = 2000);
