/*
 * Callers register under a global name in a process-wide hash of QPointers, so a destroyed window
 * looks up as null. PickTable::write finds the target by tag, then the caller by name. It resolves
 * each mapped field by object name before writing any, then writes the trimmed column values and,
 * if the caller is a PickReceiver, tells it which tag was picked.
 */
#include "platform/ui/picklist.h"
#include "platform/ui/entrydialog.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace PickCallers {

static QHash<QString, QPointer<QWidget>> &callers()
{
    // This function-local static is created on first use.
    static QHash<QString, QPointer<QWidget>> c;
    return c;
}

void set(const QString &global, QWidget *window) { callers().insert(global, window); }

// A missing name or a destroyed window both give nullptr.
QWidget *find(const QString &global) { return callers().value(global); }

} // namespace PickCallers

const PickTarget *PickTable::target(const QString &tag) const
{
    // The scan is linear; when tags repeat, the first matching target wins.
    for (const PickTarget &t : m_targets)
        if (t.tag == tag)
            return &t;
    return nullptr;
}

bool PickTable::handles(const QString &tag) const { return target(tag) != nullptr; }

bool PickTable::write(const QString &tag, const std::function<QVariant(const QString &)> &value) const
{
    const PickTarget *t = target(tag);
    if (!t)
        return false;
    QWidget *caller = PickCallers::find(t->caller);
    if (!caller)
        return false;
    // Find every field first, so a caller missing one gets nothing half-written.
    QList<QWidget *> fields;
    for (const PickWrite &w : t->writes) {
        QWidget *f = caller->findChild<QWidget *>(w.field);
        if (!f)
            return false;
        fields << f;
    }
    for (int i = 0; i < fields.size(); ++i)
        setFieldText(fields[i], value(t->writes[i].column).toString().trimmed());
    if (auto *r = dynamic_cast<PickReceiver *>(caller))
        r->picked(tag);
    return true;
}
