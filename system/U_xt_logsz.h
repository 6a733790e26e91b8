#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class QRadioButton;
class QSpinBox;

// "程序日志设置": how many operation-log rows a user keeps before the login
// purges his older rows, and how old those must be.
class TF_xt_logsz : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xt_logsz(QWidget *parent = nullptr);

    QSpinBox *edit1;        // 最大日志记录数, 1..1000
    QRadioButton *RButton3; // 清除久于 edit2 天的日志记录
    QSpinBox *edit2;        // 0..10
    QRadioButton *RButton1; // 清除所有日志记录

    void fill();
    // "确定": true when stored (the dialog then closes).
    bool Button1Click();
};

extern QPointer<TF_xt_logsz> F_xt_logsz;
