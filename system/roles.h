#pragma once
#include <QString>

class DataSet;
class QWidget;
class ListFrame;

// What the role window and the role pick list share.
namespace Roles {
// Lists every role into the frame's data set (no empty-result check).
void list(ListFrame *frame);
// "模糊查询" over the roles.
void find(ListFrame *frame);
// Deletes the current role and its rights in one transaction; returns its
// code. A role already gone keeps its rights (went false, nothing written).
QString removeCurrent(DataSet &roles, bool *went);
// Sets up the grid and the find panel of a role list.
void setUp(ListFrame *frame, bool stopAsTick);
// Opens the role editor on the list's data set: an add in the given mode, or
// a change (mode "修改角色定义"/"选择角色") filled from the current row.
void openEditor(QWidget *parent, DataSet *roles, const QString &mode, const QString &caller, bool codeEditable);
// "请确认是否要删除", then the delete and its log row; false when nothing was deleted.
bool confirmRemove(QWidget *parent, DataSet *roles, const QString &remark, const QString &caption);
}
