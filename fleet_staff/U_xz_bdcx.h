#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class FieldChooser;
class QComboBox;
class QLineEdit;

// "员工人事变更查询": the personnel changes by date, type, department or
// post, person, and the old or the new branch.
class TF_xz_bdcx : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xz_bdcx();

    QComboBox *edit1;      // 变更类型, "全部" first
    FieldChooser *edit2;   // 原部门 / 原职位 / 新部门 / 新职位
    QLineEdit *edit3;
    FieldChooser *edit4;   // 姓名 / 员工号
    QLineEdit *edit5;
    FieldChooser *edit6;   // 新单位 / 原单位
    BranchScope *edit7;    // 单位, 含下级 Check1

    bool bbchaxClick();
    void bbPrintClick();
};

extern QPointer<TF_xz_bdcx> F_xz_bdcx;
