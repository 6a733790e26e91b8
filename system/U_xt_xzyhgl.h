#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class DataSet;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "用户管理——属性": adds an operator through its own data set or changes the
// user list's current row.
class TF_xt_xzyhgl : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xt_xzyhgl(QWidget *parent = nullptr);

    QString edita;       // mode: "新增" or "修改"
    DataSet *listData = nullptr; // the user list's data set

    QLineEdit *Edit1;    // 用户工号, from the employee pick list
    QLineEdit *Edit2;    // 用户姓名, from the employee pick list
    QLineEdit *edit3;    // 用户密码
    QLineEdit *edit4;    // 确认密码
    QLineEdit *edit5;    // 所属网点 code, from the branch pick list
    QLineEdit *edit6;    // its name
    QLineEdit *edit7;    // 用户角色, from the role pick list
    QComboBox *edit8;    // 用户职位
    QLineEdit *edit9;    // 用户备注
    QCheckBox *check1;   // 停用
    QPushButton *button1;
    QPushButton *button2;

    void fillFromList();
    // "确定": true when the operator was stored (the dialog then closes).
    bool button1Click();

private:
    bool addUser();
    bool changeUser();
};

extern QPointer<TF_xt_xzyhgl> F_xt_xzyhgl;
