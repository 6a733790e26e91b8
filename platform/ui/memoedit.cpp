#include "platform/ui/memoedit.h"

#include <QMimeData>

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent) {}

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
