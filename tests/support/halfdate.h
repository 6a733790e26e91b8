#pragma once
// A date typed half-way, or one that does not exist, as a clerk leaves it
// before a command: the focus still in the field (a tool-bar button or a
// shortcut takes none), or moved away first (the click on a button that
// takes the focus).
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

// What a clerk can type into a date field that is no date: half of one, and
// whole ones that do not exist. Each stays as typed and is refused.
inline QStringList unwholeDates()
{
    return {QStringLiteral("2026-1"),     QStringLiteral("2027-02-30"), QStringLiteral("2027-04-31"),
            QStringLiteral("2027-13-01"), QStringLiteral("2027-02-29"), QStringLiteral("2027-00-10")};
}

// Each of them, left in both ways: the columns "typed" and "left".
inline void unwholeDateRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<HalfDateLeft>("left");
    for (const QString &t : unwholeDates()) {
        QTest::addRow("%s, focus in the field", qPrintable(t)) << t << HalfDateLeft::InField;
        QTest::addRow("%s, focus moved", qPrintable(t)) << t << HalfDateLeft::FocusMoved;
    }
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
