#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

// "设置业务提成公式": the commission schemes.
class TF_sz_ywtc : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_sz_ywtc();

    // After an add: every scheme again.
    void reload();
    void bbTianJiaClick();
    void bbSaveClick();
    void bbDelClick();
    void bbshuaxinClick();
    bool Buttonz5Click();
};

extern QPointer<TF_sz_ywtc> F_sz_ywtc;
