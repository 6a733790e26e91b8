#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// "更换操作员密码": the logged-in operator changes his own password.
class TF_xt_editpass : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xt_editpass(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;    // 单位编码
    QLineEdit *userid;   // 登陆代码
    QLineEdit *Edit3;    // 人员名称
    QLineEdit *Edit4;    // 岗位
    QLineEdit *oldpass;
    QLineEdit *pass1;
    QLineEdit *pass2;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // "确定(&O)": true when the new password was stored.
    bool btnOKClick();
};

extern QPointer<TF_xt_editpass> F_xt_editpass;

// The menu's "更改密码".
void OpenPasswordDialog();
