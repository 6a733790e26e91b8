/*
 * Keeps two registries, one of text targets and one of value-map targets, each keyed by target id
 * and held in function-local statics built on first use. Registering an id again replaces the
 * earlier callable. hasTarget and unregisterTarget cover both maps, but each runTarget overload
 * looks only in its own map, so an id registered in one form returns false when run in the other.
 */
#include "shell/commands.h"

#include <QHash>

namespace Commands {
static QHash<QString, Target> &targets()
{
    static QHash<QString, Target> t;
    return t;
}
static QHash<QString, ValuesTarget> &valueTargets()
{
    static QHash<QString, ValuesTarget> t;
    return t;
}
void registerTarget(const QString &targetId, Target target) { targets().insert(targetId, std::move(target)); }
void registerValuesTarget(const QString &targetId, ValuesTarget target)
{
    valueTargets().insert(targetId, std::move(target));
}
bool hasTarget(const QString &targetId) { return targets().contains(targetId) || valueTargets().contains(targetId); }
void unregisterTarget(const QString &targetId)
{
    targets().remove(targetId);
    valueTargets().remove(targetId);
}
bool runTarget(const QString &targetId, const QString &argument)
{
    auto it = targets().constFind(targetId);
    if (it == targets().constEnd())
        return false;
    (*it)(argument);
    return true;
}
bool runTarget(const QString &targetId, const QVariantMap &values)
{
    auto it = valueTargets().constFind(targetId);
    if (it == valueTargets().constEnd())
        return false;
    (*it)(values);
    return true;
}
}
