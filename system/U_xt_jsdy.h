#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

// "角色定义": the roles, their add, change and delete, and the way to their rights.
class TF_xt_jsdy : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xt_jsdy();

    void bbAddClick();
    void bbxiugaiClick();
    void bbshanchuClick();
    void waybillClick(); // "权限"
};

extern QPointer<TF_xt_jsdy> F_xt_jsdy;
