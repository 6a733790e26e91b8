#pragma once
#include "customers/recordlist.h"

#include <QPointer>

class BranchScope;
class DateEdit;
class FieldChooser;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "合同管理": the contracts of the company with its customers. The list reads
// every column but the attachment's bytes, which "保存附件" reads by ID.
class TF_sc_htgl : public RecordList {
    Q_OBJECT
public:
    TF_sc_htgl();

    FieldChooser *Edit1;    // 合同编号 / 客户编码
    QLineEdit *Edit2;       // its text
    QLineEdit *Edit3;       // 甲方
    QCheckBox *Check1;      // date filter on
    FieldChooser *Edit4;    // which date
    FieldChooser *Edit5;    // 合同名称 / 记录人 / 甲方委托人 / 乙方委托人
    QLineEdit *Edit6;       // its text
    BranchScope *edit7;     // 操作单位, 含下级 Check2
    QComboBox *Edit8;       // 合同类型
    QCheckBox *Check3;      // 含作废
    QComboBox *Edit9;       // validity: "", 未过期, 已过期

    bool bbchaxClick() override;
    void bbAddClick() override;
    void bbxiugaiClick() override;
    void bbshanchuClick() override;
    void viewClick();       // double click

    // The listed columns: all of 合同 but 附件.
    static QString listColumns();
};

extern QPointer<TF_sc_htgl> F_sc_htgl;
