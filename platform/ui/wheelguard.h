#pragma once
class QAbstractScrollArea;
class QWidget;

// A drop-down, a number box or a page tab bar inside a scrolling area turns
// with the wheel only once it has the focus; without it the wheel scrolls
// the area, so a clerk wheeling down a form changes nothing and stays on
// the page. Qt would also give such a field the focus on the wheel. Fields
// added later are covered when the area's content lays itself out again.
void GuardFieldWheel(QAbstractScrollArea *area);

// Whether an area's guard takes care of the wheel over this widget.
bool IsWheelGuarded(const QWidget *w);
