#pragma once
#include <QString>
#include <QStringList>

class DataGrid;
class DataSet;
class DbConnection;
class QWidget;

// Message titles of this subsystem.
inline QString TitleSystem() { return QStringLiteral("物流管理系统"); }
inline QString TitleInfo() { return QStringLiteral("提示信息"); }

// The shared database of the data module.
DbConnection &SystemDb();

// The names of a lookup list of 通用资料 ("车型", "职务" ...), in the order entered.
QStringList LookupNames(const QString &category);

// A list window or pick list whose rows a modal editor adds or changes.
class ListCaller {
public:
    virtual ~ListCaller() = default;
    virtual DataSet *rows() = 0;
    // After an add: its statement again, all groups expanded.
    virtual void reload() = 0;
    // After a change of the current row: regrouped, all groups expanded.
    virtual void showChanged() = 0;
};

// Deletes the current row of a base-data list after "请确认是否要删除", logged
// with its 编码 under the window's caption; true when deleted.
bool DeleteCurrentRow(DataSet *rows, QWidget *window, const QString &remark);
// After a change of the current row: a changed group value moves the row to
// another group; all groups expanded.
void RegroupGrid(DataGrid *grid);
