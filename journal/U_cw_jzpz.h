#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class AmountEdit;
class BranchScope;
class DataSet;
class QSpinBox;
class TF_cw_szmx;

// "收支明细--属性": the voucher window. Opened by the journal list to enter a
// new voucher, to change or void the one the list loaded (by its ID), or to
// view it. Every write runs in one transaction with its log row.
class TF_cw_jzpz : public EntryDialog {
    Q_OBJECT
public:
    enum Mode { New, Modify, View };

    explicit TF_cw_jzpz(TF_cw_szmx *list, QWidget *parent = nullptr);
    ~TF_cw_jzpz() override;

    QLineEdit *Edit1;     // 凭证编号
    DateEdit *date1;      // 制单日期
    QLineEdit *Edit2;     // 摘要内容
    QLineEdit *Edit3;     // 科目名称; its button opens the subject pick list
    QLineEdit *Edit4;     // 收支类型, read-only
    QComboBox *Edit5;     // 结算方式
    QSpinBox *Edit6;      // 附单张数
    AmountEdit *Edit7;    // 收入金额
    AmountEdit *Edit8;    // 支出金额
    QLineEdit *edit9;     // 经手人
    QLineEdit *Edit10;    // 制单人, read-only
    QLineEdit *Edit11;    // 凭证备注
    BranchScope *danw;    // 单位
    QString danwmc;       // the chosen branch's name
    // Stamps of a loaded voucher.
    QString edit12, edit13, edit14, edit15, edit16;

    QAction *bbAdd, *zuofei, *bbSave, *bbxiugai, *bbPrint, *bbExit;

    void setMode(Mode m);
    Mode mode() const { return m_mode; }
    // Fields and ID from the list's current row.
    void load(const DataSet &row);
    qint64 voucherId() const { return m_id; }

    void SeSkinButton3Click();  // proposes a number
    void Edit3ButtonClick();
    void Edit4Change();
    void danwChange();
    void bbAddClick();
    bool bbSaveClick();
    bool bbxiugaiClick();
    bool zuofeiClick();
    void bbPrintClick();

    // Opens the window for the list; returns when it has closed.
    static void open(TF_cw_szmx *list, Mode mode);

private:
    QString branchCode() const;
    double incomeToStore() const;
    double expenseToStore() const;

    QPointer<TF_cw_szmx> m_list;
    Mode m_mode = New;
    qint64 m_id = -1;
};

extern QPointer<TF_cw_jzpz> F_cw_jzpz;
