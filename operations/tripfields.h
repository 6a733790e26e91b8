#pragma once
#include <QString>
#include <QVariant>

// A stored order value as the departure and arrival dialogs show it: numbers
// without a trailing ".0", everything else trimmed.
inline QString tripFieldText(const QVariant &v)
{
    const QString t = v.toString().trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : t;
}
