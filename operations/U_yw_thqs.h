#pragma once
#include "platform/db/connection.h"
#include "platform/ui/changedfields.h"
#include "platform/ui/entrydialog.h"

#include <QPointer>

class AmountEdit;
class DateEdit;
class QCheckBox;
class QComboBox;

// The twins that end a waybill's road: "提货签收" and "送货回单". One dialog
// class; what differs between them is one row of kTwins in the source.
class SignOffDialog : public EntryDialog {
    Q_OBJECT
public:
    enum class Kind { SignOff, Receipt };
    ~SignOffDialog() override;

    Kind kind() const { return m_kind; }
    bool isReceipt() const { return m_kind == Kind::Receipt; }

    // The stored waybill for the opener: its row, or an empty set after a
    // refusal was shown (gone, or signed off already).
    static RowSet waybillToSign(DbConnection &db, const QString &number, QWidget *parent = nullptr);
    // The display fields from the waybill's row.
    void fill(const RowSet &waybill);

    QLineEdit *Edit1;   // 货运单号
    QLineEdit *Edit2;   // 托运日期
    QLineEdit *Edit3;   // 目的地
    QLineEdit *Edit4;   // 发货人
    QLineEdit *Edit5;   // 收货人
    QLineEdit *Edit6;   // 中转单号
    QLineEdit *Edit7;   // 承运人
    QLineEdit *Edit8;   // 联系电话
    QLineEdit *Edit9;   // 货物名称
    QLineEdit *Edit10;  // 总件数
    QLineEdit *Edit11;  // 货物编号
    QLineEdit *Edit12;  // 货单份数
    QLineEdit *Edit13;  // 发票份数
    QLineEdit *Edit14 = nullptr; // 回单说明 (receipt only)
    QLineEdit *Edit17;  // 提/送
    AmountEdit *edit20; // 提付款
    AmountEdit *huok;   // 货款
    AmountEdit *edit21; // 提货费
    AmountEdit *edit22; // 送货费
    AmountEdit *edit23; // 中转费
    QLineEdit *Edit25;  // 签收单号 / 回单编号
    QLineEdit *Edit15;  // 签收人 / 回单人
    DateEdit *Edit16;   // 签收日期 / 回单日期
    QLineEdit *Edit19;  // 证件号码
    QComboBox *Edit18;  // document type, not stored
    QLineEdit *Edit24;  // 签收备注 / 回单备注
    QLineEdit *Edit26;  // 送货人 / 操作员
    QLineEdit *Edit27 = nullptr; // 操作员 (sign-off only)
    QCheckBox *Check1 = nullptr; // 已回单 (receipt only)
    QPushButton *button1; // 确定
    QPushButton *button2; // 取消

    // 确定: true when the waybill was signed off (the dialog then closes).
    bool button1Click();

protected:
    SignOffDialog(Kind kind, QWidget *parent);

private:
    ChangedFields::Values fees() const;
    Kind m_kind;
    ChangedFields m_fees; // the three fees as filled, so only a changed one is written
};

// "提货签收": the consignee picked the goods up.
class TF_yw_thqs : public SignOffDialog {
    Q_OBJECT
public:
    explicit TF_yw_thqs(QWidget *parent = nullptr);
    // The waybill list's "签收": the dialog for the stored waybill, shown
    // modally and freed; a refusal instead when it cannot be signed off.
    static void open(const QString &waybillNumber);
};

extern QPointer<TF_yw_thqs> F_yw_thqs;
