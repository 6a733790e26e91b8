#pragma once
class QAbstractScrollArea;

// A drop-down or a number box inside a scrolling area turns with the wheel
// only once it has the focus; without it the wheel scrolls the area, so a
// clerk wheeling down a form changes nothing. Qt would also give such a
// field the focus on the wheel. Fields added later are covered when the
// area's content lays itself out again.
void GuardFieldWheel(QAbstractScrollArea *area);
