#pragma once
// A date typed half-way, as a clerk leaves it before a command: the focus
// still in the field (a tool-bar button or a shortcut takes none), or moved
// away first (the click on a button that takes the focus).
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QTest>

enum class HalfDateLeft { InField, FocusMoved };
Q_DECLARE_METATYPE(HalfDateLeft)

// The two ways of leaving the field, as a test's rows.
inline void halfDateLeftRows()
{
    QTest::addColumn<HalfDateLeft>("left");
    QTest::newRow("focus in the field") << HalfDateLeft::InField;
    QTest::newRow("focus moved") << HalfDateLeft::FocusMoved;
}

// Shows the field's window, types text over the date and leaves the field
// as given: to `next` (a button or another field) when the focus moves.
inline void typeHalfDate(DateEdit *d, const QString &text, HalfDateLeft how, QWidget *next)
{
    QWidget *w = d->window();
    w->show();
    QApplication::setActiveWindow(w);
    d->setFocus(Qt::TabFocusReason);
    d->selectAll();
    QTest::keyClick(d, Qt::Key_Delete);
    QTest::keyClicks(d, text);
    if (how == HalfDateLeft::FocusMoved && next)
        next->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

// The command refused the field: one information box saying so, the field
// focused and still showing what was typed.
inline bool halfDateRefused(DateEdit *d, const QString &typed, QString *why)
{
    QApplication::processEvents();
    if (Msg::shown().size() != 1 || Msg::shown().last().kind != Msg::Kind::Information
        || Msg::lastText() != DateEdit::formatMessage()) {
        *why = QStringLiteral("shown: %1 box(es), last \"%2\"").arg(Msg::shown().size()).arg(Msg::lastText());
        return false;
    }
    if (d->text() != typed) {
        *why = QStringLiteral("the field shows \"%1\"").arg(d->text());
        return false;
    }
    if (QApplication::focusWidget() != d) {
        *why = QStringLiteral("the focus is elsewhere");
        return false;
    }
    return true;
}
