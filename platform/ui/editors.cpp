#include "platform/ui/editors.h"

#include <QAction>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStyle>

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    QAction *today = addAction(style()->standardIcon(QStyle::SP_BrowserReload), QLineEdit::TrailingPosition);
    today->setToolTip(QStringLiteral("今天"));
    connect(today, &QAction::triggered, this, [this] { setDate(QDate::currentDate()); });
}

QDate DateEdit::date() const
{
    return QDate::fromString(text().trimmed(), QStringLiteral("yyyy-MM-dd"));
}

void DateEdit::setDate(const QDate &d)
{
    setText(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

EnterNavigator::EnterNavigator(const QList<QWidget *> &order, QWidget *after, QObject *parent)
    : QObject(parent), m_order(order), m_after(after)
{
    for (QWidget *w : m_order)
        w->installEventFilter(this);
}

bool EnterNavigator::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    // Memos keep Ctrl+Enter for a new line.
    if (qobject_cast<QPlainTextEdit *>(o) && (k->modifiers() & Qt::ControlModifier))
        return false;
    int i = m_order.indexOf(static_cast<QWidget *>(o));
    if (i < 0)
        return false;
    QWidget *next = i + 1 < m_order.size() ? m_order[i + 1] : m_after;
    if (next)
        next->setFocus();
    return true;
}
