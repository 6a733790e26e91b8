#include "settlement/windows_common.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

bool ReReadGridRow(DataSet *ds, const QString &keyField, const QString &number)
{
    if (!ds || ds->recordCount() == 0)
        return false;
    int row = -1;
    if (ds->recNo() >= 0 && ds->trimmed(keyField) == number.trimmed())
        row = ds->recNo();
    for (int i = 0; row < 0 && i < ds->recordCount(); ++i)
        if (ds->valueAt(i, keyField).toString().trimmed() == number.trimmed())
            row = i;
    if (row < 0)
        return false;
    ds->rereadRow(row);
    return true;
}
