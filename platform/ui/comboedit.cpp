/*
 * Caps the drop-down's preferred and minimum widths at what the style gives for kWidestLength
 * widths of "X"; narrower hints stay as Qt works them out.
 */
#include "platform/ui/comboedit.h"

#include <QStyle>
#include <QStyleOptionComboBox>

ComboEdit::ComboEdit(QWidget *parent) : QComboBox(parent) {}

int ComboEdit::widest() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QFontMetrics &fm = fontMetrics();
    // The style adds its frame and arrow to this text size.
    const QSize text(fm.horizontalAdvance(QLatin1Char('X')) * kWidestLength, fm.height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this).width();
}

QSize ComboEdit::sizeHint() const
{
    QSize s = QComboBox::sizeHint();
    s.setWidth(qMin(s.width(), widest()));
    return s;
}

QSize ComboEdit::minimumSizeHint() const
{
    QSize s = QComboBox::minimumSizeHint();
    s.setWidth(qMin(s.width(), widest()));
    return s;
}
