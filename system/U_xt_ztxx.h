#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class DateEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class MemoEdit;
class QPushButton;

// "帐套信息": the company's account set and the head office's branch row.
class TF_xt_ztxx : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xt_ztxx(QWidget *parent = nullptr);

    QLineEdit *Edit1;       // 公司全名, read-only
    QLineEdit *Edit3;       // 公司简称, read-only
    QComboBox *Edit4;       // 单位编码, read-only
    QLineEdit *Edit14;      // 所在地区
    QLineEdit *Edit2;       // 公司地址
    DateEdit *date1;        // 成立时间
    QLineEdit *Edit6;       // 打印电话
    QLineEdit *Edit7;       // 传真号码
    QLineEdit *Edit8;       // 邮政编码
    QLineEdit *Edit9;       // 公司负责人
    QLineEdit *Edit10;      // 电话号码
    QLineEdit *Edit11;      // 联系人
    QLineEdit *Edit12;      // 对帐人
    MemoEdit *edit13;       // 备注
    QCheckBox *RButton1;    // 是否启用MAC验证
    QPushButton *bbSave;    // "修 改(&S)"
    QPushButton *bbExit;    // "退 出(&Q)"

    // From the newest account-set row.
    void fill();
    // "修 改(&S)": true when saved (the dialog then closes).
    bool bbSaveClick();

private:
    // The switch as fill() read it: the save writes MAC only when the box
    // was changed here, so a switch set meanwhile elsewhere stands.
    bool m_macRead = false;
};

extern QPointer<TF_xt_ztxx> F_xt_ztxx;

void OpenAccountSet();
