#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"

#include <QLocale>
#include <QRegularExpressionValidator>

#include <cmath>

AmountEdit::AmountEdit(int decimals, QWidget *parent) : QLineEdit(parent), m_decimals(decimals)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typing into a field that shows 0.00 replaces it.
    selectAllOnFocus(this);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]*\\.?[0-9]*")), this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_value = parse(t);
        emit valueChanged(m_value);
    });
}

QString AmountEdit::format(double v) const
{
    // At least the field's decimals, more when the value has them: a field
    // showing whole pieces must not show 2.5 as 3.
    int decimals = m_decimals;
    while (decimals < 6 && std::fabs(v * std::pow(10.0, decimals) - std::round(v * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    QString s;
    if (m_grouping) {
        QLocale c(QLocale::C);
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        s = c.toString(v, 'f', decimals);
    } else {
        s = QString::number(v, 'f', decimals);
    }
    if (s.startsWith(u'-') && parse(s) == 0) // no "-0.00"
        s.remove(0, 1);
    return m_prefix + s;
}

double AmountEdit::parse(const QString &text)
{
    QString t = text;
    t.remove(u',');
    t.remove(u'￥');
    t = t.trimmed();
    return t.toDouble(); // empty or a lone "-": 0
}

void AmountEdit::setValue(double v)
{
    m_value = v;
    setText(format(v));
    emit valueChanged(v);
}

void AmountEdit::clearValue()
{
    m_value = 0;
    clear();
    emit valueChanged(0);
}
