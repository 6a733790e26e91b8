#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class QLineEdit;

// "单位设置": the head office and the branches.
class TF_xt_dwsz : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xt_dwsz();

    QLineEdit *Edit1;  // 单位编码
    QLineEdit *Edit2;  // 单位名称
    QLineEdit *Edit3;  // 打印名称
    QLineEdit *Edit4;  // 数字码

    bool bbchaxClick();
    void bbDanjuClick();
    void bbxiugaiClick();
    void bbshanchuClick();
};

extern QPointer<TF_xt_dwsz> F_xt_dwsz;
