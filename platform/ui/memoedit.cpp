#include "platform/ui/memoedit.h"

#include <QKeyEvent>
#include <QMimeData>

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    // Tab moves on as in every field; typed as a character it kept the clerk in the memo.
    setTabChangesFocus(true);
}

void MemoEdit::keyPressEvent(QKeyEvent *e)
{
    // Where Enter moves to the next field, Ctrl+Enter is the new line; Qt's
    // own text field would drop it.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && !isReadOnly()) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

namespace {
bool bringsData(const QMimeData *source)
{
    return source && !source->formats().isEmpty();
}
}

bool MemoEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return bringsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void MemoEdit::insertFromMimeData(const QMimeData *source)
{
    if (bringsData(source))
        QPlainTextEdit::insertFromMimeData(source);
}
