#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// What an editor's fields showed when it read its row, so that its save
// writes only the columns its user changed: a column another workstation
// changed meanwhile, and this user left alone, keeps the other one's value.
class ChangedFields {
public:
    using Values = QList<QPair<QString, QVariant>>;

    // Columns written together: one of them changed writes them all (a
    // branch is its code and its name). Any other column is a group alone.
    void setGroups(const QList<QStringList> &groups) { m_groups = groups; }
    // Columns that stamp a change (the time of the save): never compared,
    // written only when something else is.
    void setStamps(const QStringList &stamps) { m_stamps = stamps; }

    // The values the fields show now, as read from the row.
    void keep(const Values &shown);
    // Values the program itself put into fields after the read (a total
    // worked out again, a change another window stored): they count as read,
    // so the save does not take them for the user's typing. Only columns
    // already kept; the user's other changes still count.
    void settle(const Values &shown);
    void clear() { m_kept.clear(); }
    bool isEmpty() const { return m_kept.isEmpty(); }

    // Of values, the columns whose group holds a value that differs from the
    // kept one, and the stamps with them; a column never kept is written as
    // given. Empty when the user changed nothing.
    Values changed(const Values &values) const;

private:
    QStringList groupOf(const QString &column) const;
    QList<QStringList> m_groups;
    QStringList m_stamps;
    Values m_kept;
};
