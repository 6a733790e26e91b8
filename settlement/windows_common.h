#pragma once
#include "settlement/ledgerhost.h"
#include "settlement/reversal.h"

#include <QString>

class DataSet;
class ListFrame;
class QMenu;
class QWidget;

// Helpers the settlement list windows share.

// Re-reads the grid row whose key field holds number (the current row when it
// does) and the list's footers; false when no fetched row holds it.
bool ReReadGridRow(DataSet *ds, const QString &keyField, const QString &number);
