#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QLocale>
#include <QRegularExpressionValidator>

#include <cmath>

AmountEdit::AmountEdit(int decimals, QWidget *parent) : QLineEdit(parent), m_decimals(decimals)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typing into a field that shows 0.00 replaces it.
    selectAllOnFocus(this);
    // Commas and points are let in wherever typed: a key dropped would leave
    // another number ("1.2.3" as 1.23); the command refuses what is no amount.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,.]*")), this));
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

std::optional<double> AmountEdit::number(const QString &text)
{
    QString t = text.trimmed();
    // The sign of a read-only total (format's prefix).
    if (t.startsWith(u'￥'))
        t = t.mid(1).trimmed();
    if (t.isEmpty())
        return 0.0;
    static const QRegularExpression plain(
        QStringLiteral("^-?(?:[0-9]+|[1-9][0-9]{0,2}(?:,[0-9]{3})+)?(?:\\.[0-9]*)?$"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    if (!plain.match(t).hasMatch() || !t.contains(digit))
        return std::nullopt;
    t.remove(u',');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

double AmountEdit::parse(const QString &text) { return number(text).value_or(0.0); }

AmountEdit *AmountEdit::firstUnacceptable(const QWidget *root)
{
    if (!root)
        return nullptr;
    for (AmountEdit *e : root->findChildren<AmountEdit *>())
        if (!e->isReadOnly() && !e->isHidden() && !e->isAcceptable())
            return e;
    return nullptr;
}

bool AmountEdit::checkAll(const QWidget *root, const QString &title)
{
    AmountEdit *e = firstUnacceptable(root);
    return !e || refuseField(e, root, formatMessage(), title);
}

bool checkTypedFields(const QWidget *root, const QString &title)
{
    return AmountEdit::checkAll(root, title) && DateEdit::checkAll(root, title);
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
