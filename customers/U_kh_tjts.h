#pragma once
#include "customers/recordlist.h"

#include <QHash>
#include <QPointer>

class AmountEdit;
class DateEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class MemoEdit;
class QPushButton;
class TF_kh_khts;
struct PickedCustomer;

// "添加投诉": a new complaint, or a change of the list's current one, with
// the data of the waybill it is about beside it.
class TF_kh_tjts : public RecordDialog {
    Q_OBJECT
public:
    explicit TF_kh_tjts(TF_kh_khts *list, QWidget *parent = nullptr);

    QPushButton *bbKehu;     // 客户
    QLineEdit *Edit1;        // customer name
    QLineEdit *Edit2;        // 联系人
    QLineEdit *Edit3;        // 联系方式
    QLineEdit *edit51;       // 传真
    QLineEdit *Edit5;        // 联系地址
    QLineEdit *Edit6;        // E-mail
    QLineEdit *Edit7;        // 邮编
    QLineEdit *Edita;        // hidden: 客户编码
    QComboBox *sglx;         // 事故类型
    QLineEdit *gzdh;         // 工作单号, its button the waybill lookup
    QComboBox *sldw;         // 受理单位
    QLineEdit *btsr;         // 被投诉人
    QComboBox *tsly;         // 投诉来源
    AmountEdit *saje;        // 涉案金额
    DateEdit *tsrq;          // 投诉日期
    QLineEdit *tsdd;         // 投诉地点
    QLineEdit *tszt;         // 投诉状态
    QLineEdit *bxbs;         // 保险标识
    MemoEdit *sgjg;          // 事故经过
    MemoEdit *tsyq;          // 投诉要求
    QLineEdit *tsxh;         // 投诉序号
    QCheckBox *Check1;       // 作废
    QLineEdit *jlr;          // 记录人
    QLineEdit *dw;           // 单位
    QLineEdit *czsj;         // 操作时间
    QPushButton *bbSave, *bbModify, *bbExit;

    // The waybill block, by its captions (品名, 总件数, ... 签收日期).
    QLineEdit *waybillField(const QString &caption) const { return m_waybill.value(caption); }
    static QStringList waybillCaptions();

    static void openNew(TF_kh_khts *list);
    static void openChange(TF_kh_khts *list);

    void proposeNumber();
    // Change mode on the list's current row.
    void loadChange();
    // Shows the waybill of 工作单号; false (nothing changed) when there is none.
    bool lookupWaybill();
    void takeCustomer(const PickedCustomer &c);
    void customerClick();
    bool bbSaveClick();
    bool bbModifyClick();

private:
    RowValues fieldValues() const;
    QString amountText() const;
    QHash<QString, QLineEdit *> m_waybill;
};

extern QPointer<TF_kh_tjts> F_kh_tjts;
