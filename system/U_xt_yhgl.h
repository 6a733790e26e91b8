#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class QComboBox;
class QLineEdit;

// "用户管理": the operators, their filters, and add, change and delete.
class TF_xt_yhgl : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xt_yhgl();

    QLineEdit *edit1;      // 用户工号
    QLineEdit *edit2;      // 用户姓名
    QLineEdit *edit3;      // 用户角色, from the role pick list
    QComboBox *edit4;      // 用户职位
    BranchScope *edit5;    // 单位 and 含下级 (Check1)

    bool bbchaxClick();
    bool Buttonz5Click();
    void bbAddClick();
    void bbxiugaiClick();
    void bbshanchuClick();
};

extern QPointer<TF_xt_yhgl> F_xt_yhgl;
