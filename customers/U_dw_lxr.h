#pragma once
#include "customers/party.h"
#include "platform/ui/entrydialog.h"

#include <QPointer>

class DataSet;
class DateEdit;
class QCheckBox;

// The contact dialog of customers ("客户联系人", TF_dw_khlxr) and partners
// ("同行联系人", TF_dw_thlxr): adds a contact to a customer or partner, or
// changes one, by its ID; then tells the window that opened it.
class ContactDialog : public EntryDialog {
    Q_OBJECT
public:
    ContactDialog(const PartyKind &kind, QWidget *parent = nullptr);

    QString EA = QStringLiteral("0"); // "0" add, "1" change
    QString edita;                    // the caller's tag
    QString code;                     // the customer's or partner's code
    qint64 contactId = 0;             // the contact a change writes

    QLineEdit *Edit1;      // 联系人
    QComboBox *Edit2;      // 性别
    QLineEdit *Edit3;      // 电话
    QLineEdit *Edit4;      // 手机, digits
    QLineEdit *Edit5;      // 传真
    QLineEdit *edit6;      // 单位
    QLineEdit *Edit7;      // 邮编, digits
    QLineEdit *Edit8;      // 地址
    QLineEdit *Edit9;      // 重要提示
    QLineEdit *Edit10;     // 邮件
    QLineEdit *Edit11;     // 部门
    QLineEdit *Edit12;     // 职务
    QLineEdit *Edit13;     // 性格
    QLineEdit *Edit14;     // 爱好
    QCheckBox *Check1;     // 生日
    DateEdit *Date1;
    QLineEdit *Edit15;     // 记录人, read-only
    QLineEdit *Edit16;     // 记录单位, read-only
    QAction *bbAdd, *bbSave, *bbExit;

    void fillFrom(const DataSet &contact);
    void bbAddClick();
    bool bbSaveClick();

    void setHost(QObject *host) { m_host = host; }

    // The openings of the contact grids.
    static void openAdd(const PartyKind &kind, const QString &tag, const QString &code, const QString &company,
                        QObject *host, QWidget *parent);
    static void openChange(const PartyKind &kind, const QString &tag, const DataSet &contact, QObject *host,
                           QWidget *parent);
    static void openView(const PartyKind &kind, const DataSet &contact, QWidget *parent);

private:
    const PartyKind &m_kind;
    QPointer<QObject> m_host;
};

class TF_dw_khlxr : public ContactDialog {
    Q_OBJECT
public:
    explicit TF_dw_khlxr(QWidget *parent = nullptr) : ContactDialog(PartyKind::customers(), parent) {}
};

class TF_dw_thlxr : public ContactDialog {
    Q_OBJECT
public:
    explicit TF_dw_thlxr(QWidget *parent = nullptr) : ContactDialog(PartyKind::partners(), parent) {}
};
