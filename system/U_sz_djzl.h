#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

// "单据资料": the number rule of each document kind. Rows are seeded at set-up
// and only ever changed here, never added or removed.
class TF_sz_djzl : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_sz_djzl();

    // "修改": the rule editor on the current row.
    void bbSaveClick();
};

extern QPointer<TF_sz_djzl> F_sz_djzl;
