/*
 * Disconnects every descendant of owner, found recursively by findChildren, from all of owner's
 * slots.
 */
#include "platform/ui/detach.h"

#include <QObject>

void DetachChildSignals(QObject *owner)
{
    for (QObject *child : owner->findChildren<QObject *>())
        QObject::disconnect(child, nullptr, owner, nullptr);
}
