#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

struct BoughtRegister;
class BranchScope;
class DataSet;
class QLabel;

// The stock-in of a batch of bought numbers ("支票购买入库", "发票购买"): one
// dialog for both registers, its control names and texts from the register.
// Entry mode saves a new batch; view mode shows a stored one and saves nothing.
class BoughtStockIn : public EntryDialog {
    Q_OBJECT
public:
    BoughtStockIn(const BoughtRegister &r, QWidget *parent = nullptr);
    const BoughtRegister &reg() const { return m_r; }

    QLabel *title;
    DateEdit *date1;         // 入库日期 / 购买日期
    QLineEdit *Edit1;        // 入库编号, read-only
    QLineEdit *edit2;        // 起始单号
    QLineEdit *edit3;        // 结束单号
    QLineEdit *size;         // Edit4 入库份数 / Edit10 购买份数, read-only
    QLineEdit *prefix;       // edit5 / edit4 单据前缀
    BranchScope *branch;     // edit6 / edit5
    QLineEdit *branchName;   // hidden edit12 / edit9
    QComboBox *kind;         // Edit7 支票类型 / Edit11 发票类型
    QLineEdit *bank = nullptr; // Edit8 购买银行 (cheques only)
    QLineEdit *remark;       // edit9 / edit6
    QLineEdit *clerk;        // edit10 / edit7, read-only
    QLineEdit *opened;       // edit11 / edit8, read-only
    QAction *bbSave, *bbjsq, *bbExit;

    void SeSkinButton3Click();   // proposes the batch number
    void branchChange();
    bool bbSaveClick();          // 入库
    void bbjsqClick();

    // View mode: the stored batch in the fields, "入库" disabled.
    void showBatch(const DataSet &row);

private:
    void updateSize();
    const BoughtRegister &m_r;
};

// "支票购买入库"
class TF_dj_zprk : public BoughtStockIn {
    Q_OBJECT
public:
    explicit TF_dj_zprk(QWidget *parent = nullptr);
};

// "发票购买"
class TF_dj_fpgm : public BoughtStockIn {
    Q_OBJECT
public:
    explicit TF_dj_fpgm(QWidget *parent = nullptr);
};

extern QPointer<TF_dj_zprk> F_dj_zprk;
extern QPointer<TF_dj_fpgm> F_dj_fpgm;

// A number field that takes digits only, up to the 64-bit range: any other
// change, typed or pasted, is undone with "此处只能输入数字!请重新输入.".
void GuardRangeNumber(QLineEdit *field, QWidget *window);
