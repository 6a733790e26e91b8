#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class DateEdit;
class FieldChooser;
class QComboBox;
class QLineEdit;

// "员工档案": the employee list. Filters by branch, two text fields, a date
// column and the working status; adds and changes through the employee
// editor, deletes as the employee pick list does, prints and exports.
class TF_xz_ygda : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xz_ygda();

    BranchScope *edit7;    // 单位, 含下级 Check1
    FieldChooser *Edit2;   // 姓名 / 员工号 / 员工类型
    QLineEdit *Edit3;
    FieldChooser *edit4;   // 部门名称 / 职位名称 / 毕业院校
    QLineEdit *edit5;
    FieldChooser *edit1;   // the date column
    DateEdit *date1, *date2;
    QComboBox *edit6;      // 正常 / 离职

    bool bbchaxClick();
    void waybillClick();
    void bbxiugaiClick();
    void bbDelClick();
    void bbPrintClick();
};

extern QPointer<TF_xz_ygda> F_xz_ygda;
