#include "shell/commands.h"

#include <QHash>

namespace Commands {
static QHash<QString, Target> &targets()
{
    static QHash<QString, Target> t;
    return t;
}
void registerTarget(const QString &targetId, Target target) { targets().insert(targetId, std::move(target)); }
bool hasTarget(const QString &targetId) { return targets().contains(targetId); }
void unregisterTarget(const QString &targetId) { targets().remove(targetId); }
bool runTarget(const QString &targetId, const QString &argument)
{
    auto it = targets().constFind(targetId);
    if (it == targets().constEnd())
        return false;
    (*it)(argument);
    return true;
}
}
