#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

namespace orders {

// Prints one template of the order windows through the print dialog
// "通用打印": the data sources RMDBDataSet1..3 in order, the variables the
// template reads besides DaYin, and the log texts of the dialog's buttons.
// Asks for "打印权限" unless the caller already has. False when nothing was
// shown (refused, or the template is missing or broken).
bool PrintOrderTemplate(const QString &folder, const QString &name, const QString &remark, const QString &number,
                        const QString &caption, const QList<QAbstractItemModel *> &sources,
                        const QHash<QString, QVariant> &variables = {}, bool checkRight = true);

} // namespace orders
