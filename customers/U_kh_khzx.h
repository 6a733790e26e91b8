#pragma once
#include "customers/recordlist.h"

#include <QPointer>

class BranchScope;
class QComboBox;
class QLineEdit;

// "客户咨询": the consultations of the user's branches, answered through the
// dialog "添加咨询".
class TF_kh_khzx : public RecordList {
    Q_OBJECT
public:
    TF_kh_khzx();

    QLineEdit *Edit1;       // 客户名称
    QComboBox *hzyx;        // 合作意向
    QLineEdit *Edit2;       // 记录人
    QLineEdit *Edit3;       // 咨询类型
    BranchScope *edit4;     // 操作单位, 含下级 Check1
    QComboBox *hffs;        // 全部 / 已回复 / 未回复

    bool bbchaxClick() override;
    void bbAddClick() override;
    void bbxiugaiClick() override;   // 回复
    void bbshanchuClick() override;
};

extern QPointer<TF_kh_khzx> F_kh_khzx;
