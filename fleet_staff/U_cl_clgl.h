#pragma once
#include "fleet_staff/fleet.h"
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

// "车辆管理": the vehicle register. Lists 车辆档案 by branch (every branch is
// offered), plate, driver, category and a search field; adds, changes (with
// the editor moving through this list), deletes, prints and exports.
class TF_cl_clgl : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_cl_clgl();

    VehicleFilter filter;

    bool bbchaxClick();
    void waybillClick();     // 新增
    void bbxiugaiClick();
    void bbDelClick();
    void bbPrintClick();
};

extern QPointer<TF_cl_clgl> F_cl_clgl;
