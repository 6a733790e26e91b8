/*
 * Holds the single installed opener that shows a customer picker, plus the fixed list of tags the
 * picker serves. Until install runs, available is false and open does nothing and returns false; a
 * later install replaces the earlier opener. open wraps the receiver in a QPointer before handing
 * it over, so the opener can tell whether the receiver has been destroyed by the time a customer
 * is picked.
 */
#include "shell/customerpicker.h"

#include <QStringList>

namespace CustomerPicker {

namespace {
Opener &opener()
{
    static Opener o;
    return o;
}
} // namespace

bool available() { return bool(opener()); }

bool open(const QString &tag, QObject *receiver, Callback onPick, QWidget *parent)
{
    if (!opener())
        return false;
    opener()(tag, QPointer<QObject>(receiver), std::move(onPick), parent);
    return true;
}

bool serves(const QString &tag)
{
    static const QStringList tags{
        QStringLiteral("F_zhidan.edit5"), QStringLiteral("F_zhidan.edit7"), QStringLiteral("F_zhidan.edit11"),
        QStringLiteral("F_zhidan.edit6"), QStringLiteral("F_zhidan.edit13"), QStringLiteral("F_zhidan.edit15"),
        QStringLiteral("F_zhidan.edit19"), QStringLiteral("F_zhidan.edit14"), QStringLiteral("F_sc_tjht"),
        QStringLiteral("F_kh_tjzx"), QStringLiteral("F_kh_tjts"), QStringLiteral("F_xz_srbj"),
        QStringLiteral("F_xz_thbj"), QStringLiteral("F_fx_ydml"), QStringLiteral("F_fx_yszl"),
        QStringLiteral("F_dj_zpzc"), QStringLiteral("F_dj_fpzc"), QStringLiteral("F_dj_srrk"),
        QStringLiteral("F_dw_rzcz")};
    // Only surrounding spaces are ignored: " F_kh_tjzx " matches, while any difference in letter
    // case does not.
    return tags.contains(tag.trimmed());
}

void install(Opener o) { opener() = std::move(o); }

} // namespace CustomerPicker
