/*
 * Reads item models the same way for printing and export: it pulls in every lazily fetched row,
 * picks one value for a cell by role, and decides from a value's stored type whether it counts as
 * a number.
 */
#include "platform/report/modelcells.h"

#include <QAbstractItemModel>

namespace Rpt {

void fetchAllRows(QAbstractItemModel *model)
{
    // Loops because one fetchMore may load only one batch of rows.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

QVariant cellValue(const QAbstractItemModel *model, const QModelIndex &index)
{
    QVariant v = model->data(index, Qt::EditRole);
    // Only an invalid EditRole value falls back to DisplayRole; an empty but valid value is
    // returned as it is.
    if (!v.isValid())
        v = model->data(index, Qt::DisplayRole);
    return v;
}

bool isNumericValue(const QVariant &v)
{
    // Decided by the stored type alone, so a QString holding "12" or a bool gives false.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace Rpt
