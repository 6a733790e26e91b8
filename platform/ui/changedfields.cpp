/*
 * Keeps the values an editor's row was read with and, at save, picks the columns to write: keep()
 * records every column but the stamps, settle() replaces kept values the program set since, and
 * changed() compares the values to save against the kept ones, group by group. Column names match
 * without regard to case.
 */
#include "platform/ui/changedfields.h"

namespace {
bool sameColumn(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const QVariant *find(const ChangedFields::Values &values, const QString &column)
{
    for (const auto &p : values)
        if (sameColumn(p.first, column))
            return &p.second;
    return nullptr;
}
} // namespace

void ChangedFields::keep(const Values &shown)
{
    m_kept.clear();
    for (const auto &p : shown)
        if (!m_stamps.contains(p.first, Qt::CaseInsensitive))
            m_kept.append(p);
}

void ChangedFields::settle(const Values &shown)
{
    for (auto &kept : m_kept)
        if (const QVariant *now = find(shown, kept.first))
            kept.second = *now;
}

QStringList ChangedFields::groupOf(const QString &column) const
{
    for (const QStringList &g : m_groups)
        if (g.contains(column, Qt::CaseInsensitive))
            return g;
    return {column};
}

ChangedFields::Values ChangedFields::changed(const Values &values) const
{
    auto differs = [&](const QString &column) {
        const QVariant *was = find(m_kept, column);
        const QVariant *now = find(values, column);
        // Never read: written as given.
        if (!was)
            return true;
        return now && *now != *was;
    };
    Values out;
    bool any = false;
    for (const auto &p : values) {
        if (m_stamps.contains(p.first, Qt::CaseInsensitive))
            continue;
        bool write = false;
        // One differing member of the group writes this column: with the group {code, name}, a
        // changed code also writes the name, when values carry it.
        for (const QString &c : groupOf(p.first))
            if (find(values, c) && differs(c))
                write = true;
        if (write) {
            out.append(p);
            any = true;
        }
    }
    // Stamps join only when some other column is written, so a save with nothing changed stays
    // empty.
    if (any)
        for (const auto &p : values)
            if (m_stamps.contains(p.first, Qt::CaseInsensitive))
                out.append(p);
    return out;
}
