#pragma once
#include "customers/party.h"
#include "shell/customerpicker.h"
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class BranchScope;
class FieldChooser;
class QComboBox;
class QLineEdit;

// "选择客户": the customer picker. Lists customers with the current
// customer's contacts and hands the chosen one to the caller's callback
// (see shell/customerpicker.h); adds, changes and deletes customers too.
class TF_sc_khxx : public QDialog, public ListWindowParts, public PartyHost {
    Q_OBJECT
public:
    explicit TF_sc_khxx(QWidget *parent = nullptr);

    QString Edita;          // the caller's tag
    QLineEdit *Edit1;       // 编码
    FieldChooser *Edit2;    // 客户名称 / 电话 / 客户简称
    QLineEdit *Edit3;       // its value
    QComboBox *edit4;       // 合作方式
    BranchScope *edit5;     // 单位, 含下级 Check1
    ContactsPart *contacts;
    DataSet *CDS_SQL1;
    DataGrid *MainGrid1;

    bool bbchaxClick();
    void bbSelectClick();
    void bbAddClick();
    void bbxiugaiClick();
    void bbshanchuClick();

    // Who gets the pick.
    void setReceiver(QObject *receiver, CustomerPicker::Callback onPick);
    // The customer and contact current now.
    PickedCustomer current() const;

    void partySaved(const QString &code) override;

    // The picker as CustomerPicker::open shows it.
    static void pick(const QString &tag, QPointer<QObject> receiver, CustomerPicker::Callback onPick,
                     QWidget *parent);

private:
    QPointer<QObject> m_receiver;
    CustomerPicker::Callback m_onPick;
};

extern QPointer<TF_sc_khxx> F_sc_khxx;
