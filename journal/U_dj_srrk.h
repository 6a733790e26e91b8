#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class AmountEdit;
class BranchScope;
class DataSet;
class TF_dj_srzp;

// "收入支票入库": enters a received cheque, or changes one still "已入库".
class TF_dj_srrk : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_dj_srrk(TF_dj_srzp *list, QWidget *parent = nullptr);

    QLineEdit *edit1;      // 支票号码
    DateEdit *date1;       // 入库日期
    DateEdit *Date2;       // 开票日期
    AmountEdit *edit2;     // 支票金额
    QComboBox *Edit14;     // 支票类型
    QLineEdit *edit3;      // 开出单位; its button picks a customer or partner
    QLineEdit *edit13;     // hidden: the issuer's code
    BranchScope *edit4;    // 接收单位 (code)
    QLineEdit *edit12;     // hidden: its name
    QLineEdit *Edit5;      // 接收人
    QLineEdit *Edit6;      // 开出银行
    QLineEdit *edit7;      // 支票摘要
    QLineEdit *Edit8;      // 入库编号, disabled
    QLineEdit *edit11;     // 操作时间, disabled
    QLineEdit *edit10;     // 操作员, disabled
    QLineEdit *Edit9;      // 操作单位, disabled
    QAction *edit3Button;

    QAction *bbSave, *bbDanju, *bbjsq, *bbExit;

    void SeSkinButton3Click();  // proposes the entry number
    void edit4Change();
    void Edit14Change();        // which picker the issuer button opens
    void edit3ButtonClick();
    void Edit5ButtonClick();
    bool bbSaveClick();         // 入库
    bool bbDanjuClick();        // 修改
    void bbjsqClick();

    // For a change: fields and ID from the list's current row.
    void load(const DataSet &row);

    // The target of the customer picker; the issuer button offers it once
    // it is registered.

private:
    bool checkFields();
    QPointer<TF_dj_srzp> m_list;
    qint64 m_id = -1;
};

extern QPointer<TF_dj_srrk> F_dj_srrk;

// "收入支票入帐": books the list's current cheque; for a booked one it only shows.
class TF_dj_zprz : public EntryDialog {
    Q_OBJECT
public:
    TF_dj_zprz(TF_dj_srzp *list, bool viewOnly, QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9; // the cheque
    DateEdit *Edit11;      // 入帐日期
    QLineEdit *Edit10;     // 入帐人
    QLineEdit *Edit12;     // 入帐银行
    QLineEdit *Edit13;     // 入帐备注
    QPushButton *button1, *button2;

    void load(const DataSet &row, bool withBooking);
    bool button1Click();
    void Edit10ButtonClick();

private:
    QPointer<TF_dj_srzp> m_list;
    qint64 m_id = -1;
};

extern QPointer<TF_dj_zprz> F_dj_zprz;
