#pragma once
#include <QString>

class DataSet;
class ListFrame;

// What the role window and the role pick list share.
namespace Roles {
// Lists every role into the frame's data set (no empty-result check).
void list(ListFrame *frame);
// "模糊查询" over the roles.
void find(ListFrame *frame);
// Deletes the current role and its rights in one transaction; returns its code.
QString removeCurrent(DataSet &roles);
// Sets up the grid and the find panel of a role list.
void setUp(ListFrame *frame, bool stopAsTick);
}
