/*
 * Provides helpers shared by the base-data list windows. SystemDb hands out the data module's
 * connection, or throws DbError when there is no data module. The other three work on a list the
 * caller already holds: one deletes its current row, one refreshes its grouping, and one reads a
 * lookup category of 通用资料.
 */
#include "system/common.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QWidget>

DbConnection &SystemDb()
{
    if (!DM)
        throw DbError(QStringLiteral("没有数据库连接"));
    return DM->ADOAccess;
}

bool DeleteCurrentRow(DataSet *rows, QWidget *window, const QString &remark)
{
    // Returns false without asking when there is no current row (recNo below zero) or the current
    // row has no ID.
    if (rows->recNo() < 0 || rows->value(QStringLiteral("ID")).isNull())
        return false;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), window))
        return false;
    const QString code = rows->trimmed(QStringLiteral("编码"));
    return UiServices::removeLogged(*rows, code, remark, QStringLiteral("删除"), window->windowTitle());
}

void RegroupGrid(DataGrid *grid)
{
    const QString field = grid->groupField();
    // Clearing the field first makes the grid build its groups again, even though the field name
    // itself does not change.
    grid->setGroupField(QString());
    grid->setGroupField(field);
    grid->expandAll();
}

QStringList LookupNames(const QString &category)
{
    QStringList out;
    for (const auto &r :
         SystemDb().query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"), {category}).rows)
        out << r.value(0).toString().trimmed();
    return out;
}
