#pragma once
#include <QVariant>

class QAbstractItemModel;
class QModelIndex;

namespace Rpt {

// How prints and exports read a model: the same cell value and the same idea
// of "a number", so a sheet and a printed report never disagree.

// Every row, also of models that fetch lazily.
void fetchAllRows(QAbstractItemModel *model);

// EditRole, DisplayRole when that is empty.
QVariant cellValue(const QAbstractItemModel *model, const QModelIndex &index);

// Integer and floating-point values (not bool, not text that looks numeric).
bool isNumericValue(const QVariant &v);

} // namespace Rpt
