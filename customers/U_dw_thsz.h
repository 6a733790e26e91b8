#pragma once
#include "customers/U_dw_khsz.h"

// "同行资料": the partner list with the contacts of the current partner.
class TF_dw_thsz : public WorkWindow, public ListWindowParts, public PartyHost, public TopUpHost {
    Q_OBJECT
public:
    TF_dw_thsz();

    QLineEdit *Edit1;       // 同行名称
    FieldChooser *Edit2;    // 同行类型 / 付款方式
    QComboBox *Edit3;       // its value
    QComboBox *edit4;       // 合作方式
    BranchScope *edit5;     // 操作单位, 含下级 Check1
    ContactsPart *contacts;
    DataSet *CDS_SQL1;
    DataGrid *MainGrid1;

    bool bbchaxClick();
    void chooserChanged();
    void bbAddClick();
    void bbxiugaiClick();
    void viewClick();
    void bbshanchuClick();
    void bbRuzhangClick();
    void bbPrintClick();

    void partySaved(const QString &code) override;
    void balanceChanged(const QString &code) override;

private:
    void followRow();
};

extern QPointer<TF_dw_thsz> F_dw_thsz;
