#pragma once
#include "shell/workwindow.h"

#include <QPointer>

class DataGrid;
class DataSet;
class ListFrame;

// "角色定义": the roles, their add, change and delete, and the way to their rights.
class TF_xt_jsdy : public WorkWindow {
    Q_OBJECT
public:
    TF_xt_jsdy();

    ListFrame *frame;
    DataSet *CDS_SQL;
    DataGrid *MainGrid;

    void bbAddClick();
    void bbxiugaiClick();
    void bbshanchuClick();
    void waybillClick(); // "权限"
};

extern QPointer<TF_xt_jsdy> F_xt_jsdy;
