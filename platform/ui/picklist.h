#pragma once
#include "platform/ui/msg.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

// The pick-list protocol. A caller opens a pick list with a target tag naming
// itself (and sometimes its field); the pick list writes the chosen row into
// that caller's fields through one mapping table of its own and closes. A tag
// the table does not hold writes nothing.
//
// Callers make themselves reachable under their global's name while they
// live; a mapping names the caller and its fields by object name, so a pick
// list can serve callers of other subsystems without knowing their classes.
namespace PickCallers {
void set(const QString &global, QWidget *window);   // cleared when the window goes
QWidget *find(const QString &global);
}

// A caller that must react after a pick list wrote into it.
class PickReceiver {
public:
    virtual ~PickReceiver() = default;
    virtual void picked(const QString &tag) = 0;
};

struct PickWrite {
    QString field;   // object name of the caller's field
    QString column;  // column of the chosen row
};

struct PickTarget {
    QString tag;
    QString caller;  // the caller's global name
    QList<PickWrite> writes;
};

class PickTable {
public:
    PickTable(const QList<PickTarget> &targets) : m_targets(targets) {}
    bool handles(const QString &tag) const;
    const PickTarget *target(const QString &tag) const;
    // Writes the chosen row's columns (trimmed) into the caller of the tag.
    // False when the tag is unknown or its caller is not open: nothing written.
    bool write(const QString &tag, const std::function<QVariant(const QString &column)> &value) const;
    const QList<PickTarget> &targets() const { return m_targets; }

private:
    QList<PickTarget> m_targets;
};

// Opens pick list T for a caller: the tag into its tag field, the dialog in
// its global while it is open, shown through Modal::exec.
template <class T>
void ShowPickList(QPointer<T> &global, QString T::*tagField, const QString &tag, QWidget *parent)
{
    T dlg(parent);
    global = &dlg;
    dlg.*tagField = tag;
    Modal::exec(&dlg);
}
