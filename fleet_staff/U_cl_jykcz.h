#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class AmountEdit;

// "加油卡冲值": tops up a fuel card. A negative amount is the only way to
// correct a recharge, so it is taken as long as the card stays at 0 or above.
class TF_cl_jykcz : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_cl_jykcz(QWidget *parent = nullptr);

    DateEdit *date1;      // 冲值日期
    QComboBox *Edit1;     // 加油卡号
    AmountEdit *Edit2;    // 冲值金额
    QLineEdit *edit3;     // 操作员
    QLineEdit *Edit4;     // 备注
    QAction *bbSave, *bbExit;

    bool bbSaveClick();
};

extern QPointer<TF_cl_jykcz> F_cl_jykcz;

// The card numbers of the lookup list "加油卡号".
QStringList FuelCards();
