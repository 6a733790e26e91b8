#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class FieldChooser;
class QComboBox;
class QLineEdit;

// "加油管理": the fuel-card ledger. Lists recharges and refuels, starts the
// recharge and refuel dialogs, and lets only the newest card refuel (or any
// cash refuel) be changed or deleted, so each card's balance chain stays whole.
class TF_cl_jygl : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_cl_jygl();

    QComboBox *Edit1;      // 使用类型
    QComboBox *Edit2;      // 车牌号码
    QComboBox *Edit6;      // 付款方式
    FieldChooser *edit3;   // 加油卡号 / 单价 / 运行里程 / 油耗
    QLineEdit *edit4;

    bool dxBarLargeButton4Click();  // 查询
    void waybillClick();            // 冲值
    void bbQianShouClick();         // 加油
    void bbxiugaiClick();
    void bbDelClick();
    void bbPrintClick();

private:
    // 修改 and 删除 follow the current row: never on a recharge.
    void followRow();
    bool onRecharge() const;
};

extern QPointer<TF_cl_jygl> F_cl_jygl;
