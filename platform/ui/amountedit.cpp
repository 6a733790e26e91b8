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

namespace {
// A stored number keeps 15 significant digits; one with more comes back as
// another number.
constexpr int kMaxDigits = 15;

// Digits from the first non-zero one; zeros closing a fraction change nothing.
int significantDigits(QStringView plain)
{
    const int point = plain.indexOf(u'.');
    QStringView whole = point < 0 ? plain : plain.left(point);
    QStringView fraction = point < 0 ? QStringView() : plain.mid(point + 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.startsWith(u'-'))
        whole = whole.mid(1);
    while (whole.startsWith(u'0'))
        whole = whole.mid(1);
    if (!whole.isEmpty())
        return int(whole.size() + fraction.size());
    while (fraction.startsWith(u'0'))
        fraction = fraction.mid(1);
    return int(fraction.size());
}

// A value's digits as a stored number keeps them: the decimals they have,
// and how many of them can stand after the point.
struct Digits {
    int decimals = 0;
    int room = kMaxDigits;
};
Digits digitsOf(double v)
{
    const QString e = QString::number(std::fabs(v), 'e', kMaxDigits - 1);
    const int at = e.indexOf(u'e');
    if (at < 0)
        return {};
    QString mantissa = e.left(at).remove(u'.');
    while (mantissa.endsWith(u'0'))
        mantissa.chop(1);
    if (mantissa.isEmpty())
        return {};
    const int exponent = e.mid(at + 1).toInt();
    return {std::max(0, int(mantissa.size()) - 1 - exponent), std::max(0, kMaxDigits - 1 - exponent)};
}
} // namespace

QString AmountEdit::format(double v) const
{
    // At least the field's decimals, more (up to six) when the value has
    // them: a field showing whole pieces must not show 2.5 as 3. Places past
    // the digits a stored number keeps hold the float's noise and show as
    // zeros; shown as they come they would make the field's own text no amount.
    const Digits digits = digitsOf(v);
    const int decimals = std::max(m_decimals, std::min(6, digits.decimals));
    const int shown = std::min(decimals, digits.room);
    QString s;
    if (m_grouping) {
        QLocale c(QLocale::C);
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        s = c.toString(v, 'f', shown);
    } else {
        s = QString::number(v, 'f', shown);
    }
    if (decimals > shown)
        s += (shown == 0 ? QStringLiteral(".") : QString()) + QString(decimals - shown, u'0');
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
    if (significantDigits(t) > kMaxDigits)
        return std::nullopt;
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
