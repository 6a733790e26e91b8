#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

struct BoughtRegister;
class AmountEdit;
class BoughtRegisterWindow;
class BranchScope;
class DataSet;

// The use of one bought number ("支票使用", "发票使用"): one dialog for both
// registers. Entry mode writes the use; view mode shows a stored one.
class BoughtUse : public EntryDialog {
    Q_OBJECT
public:
    BoughtUse(const BoughtRegister &r, BoughtRegisterWindow *reg, QWidget *parent = nullptr);
    const BoughtRegister &reg() const { return m_r; }

    DateEdit *date1;      // 使用日期
    QLineEdit *Edit1;     // 使用编号, read-only
    QLineEdit *edit2;     // 支票号码 / 发票号码
    QComboBox *Edit3;     // 使用类型
    QLineEdit *edit4;     // 接收单位; its button picks a customer or partner
    AmountEdit *edit5;    // 使用金额
    BranchScope *Edit9;   // 使用单位
    QLineEdit *edit6;     // 使用备注
    QLineEdit *edit7;     // 操作员, read-only
    QLineEdit *edit8;     // 使用时间, read-only
    QLineEdit *Edit10;    // hidden: the branch's name
    QLineEdit *Edit11;    // hidden: the payee's code
    QAction *edit4Button;
    QAction *bbSave, *bbjsq, *bbExit;

    void SeSkinButton3Click();   // proposes the use number
    void Edit9Change();
    void Edit3Change();
    void edit4ButtonClick();
    bool bbSaveClick();          // 使用
    void bbjsqClick();

    // View mode: the stored use in the fields, "使用" disabled.
    void showUse(const DataSet &row);

private:
    const BoughtRegister &m_r;
    QPointer<BoughtRegisterWindow> m_register;
};

// "支票使用"
class TF_dj_zpzc : public BoughtUse {
    Q_OBJECT
public:
    explicit TF_dj_zpzc(BoughtRegisterWindow *reg = nullptr, QWidget *parent = nullptr);
};

// "发票使用"
class TF_dj_fpzc : public BoughtUse {
    Q_OBJECT
public:
    explicit TF_dj_fpzc(BoughtRegisterWindow *reg = nullptr, QWidget *parent = nullptr);
};

extern QPointer<TF_dj_zpzc> F_dj_zpzc;
extern QPointer<TF_dj_fpzc> F_dj_fpzc;
