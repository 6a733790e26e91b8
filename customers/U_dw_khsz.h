#pragma once
#include "customers/party.h"
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class FieldChooser;
class QComboBox;
class QLineEdit;

// What a top-up tells the list it started from: a balance has changed.
class TopUpHost {
public:
    virtual ~TopUpHost() = default;
    virtual void balanceChanged(const QString &code) = 0;
};

// "客户资料": the customer list with the contacts of the current customer.
class TF_dw_khsz : public WorkWindow, public ListWindowParts, public PartyHost, public TopUpHost {
    Q_OBJECT
public:
    TF_dw_khsz();

    QLineEdit *Edit1;       // 客户名称
    FieldChooser *Edit2;    // field chooser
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
    void bbRuzhangClick();   // the hidden "入帐"
    void bbPrintClick();

    void partySaved(const QString &code) override;
    void balanceChanged(const QString &code) override;

private:
    void followRow();
};

extern QPointer<TF_dw_khsz> F_dw_khsz;

// Reads the list again, keeping the customer with this code current.
void ReopenKeeping(DataSet *rows, const QString &codeColumn, const QString &code);
