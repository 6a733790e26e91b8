#pragma once
#include "customers/recordlist.h"

#include <QPointer>

class DateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class MemoEdit;
class QPushButton;
class TF_kh_khzx;
struct PickedCustomer;

// "添加咨询": a new consultation, or the reply to the list's current one.
class TF_kh_tjzx : public RecordDialog {
    Q_OBJECT
public:
    explicit TF_kh_tjzx(TF_kh_khzx *list, QWidget *parent = nullptr);

    QPushButton *bbKehu;    // 客户
    QLineEdit *Edit1;       // customer name
    QLineEdit *Edit2;       // 客户编码
    QLineEdit *Edit3;       // 联系人
    QLineEdit *Edit4;       // 电话
    QLineEdit *Edit5;       // 手机
    QLineEdit *Edit6;       // 传真
    QLineEdit *Edit7;       // 联系地址
    QLineEdit *Edit8;       // 邮编
    QLineEdit *Edit9;       // E-mail
    QCheckBox *Check1;      // 是否合作过
    QComboBox *zxlx;        // 咨询类型
    QComboBox *zxfs;        // 咨询方式
    QComboBox *hzyx;        // 合作意向
    DateEdit *zxsj;         // 咨询时间
    MemoEdit *zxnr;         // 咨询内容
    MemoEdit *zxjg;         // 咨询结果
    QLineEdit *gzdh;        // 工作单号
    QLabel *mailLabel;      // 点此回复发邮件给客户
    QLineEdit *czr;         // 操作人
    QLineEdit *dw;          // 单位
    QLineEdit *czsj;        // 操作时间
    QPushButton *bbSave, *bbReply, *bbCancel;

    // The list's "新增" and "回复".
    static void openNew(TF_kh_khzx *list);
    static void openReply(TF_kh_khzx *list);

    // Reply mode on the list's current row.
    void loadReply();
    void takeCustomer(const PickedCustomer &c);
    void customerClick();
    bool bbSaveClick();
    bool bbReplyClick();

private:
    bool checkFields();
    RowValues fieldValues() const;
};

extern QPointer<TF_kh_tjzx> F_kh_tjzx;
