#pragma once
#include "customers/party.h"
#include "shell/workwindow.h"
#include "platform/ui/listframe.h"
#include "platform/ui/listwindow.h"

#include <QPointer>
#include <functional>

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

// What tells the customer list from the partner list beyond their PartyKind:
// the columns read, the filter choices, the captions of their commands.
struct PartyListConfig {
    const PartyKind *kind = nullptr;
    QString caption;                    // 客户资料 / 同行资料
    QString tag;                        // the window's tag for the editor and the contacts
    QString select;                     // "select ... from <table>"
    QList<FieldChoice> fields;          // Edit2, the first is the default
    QStringList cooperation;            // edit4, after the blank
    QString exportFile, exportRemark;
    QString printRemark;
    QString addRow;                     // N1, "添加…记录"
    QString topUp;                      // the top-up dialog's caption
    // The values Edit3 offers for a field of Edit2.
    std::function<QStringList(const QString &field)> valuesOf;
    // The editor's openings.
    void (*openAdd)(QWidget *parent) = nullptr;
    bool (*openChange)(const QString &code, const QString &tag, QObject *host, QWidget *parent) = nullptr;
    void (*openView)(const QString &code, QWidget *parent) = nullptr;
};

// The customer and partner lists: the rows with the contacts of the current
// one, add, change, view, delete, top-up, print and export.
class TF_dw_partylist : public WorkWindow, public ListWindowParts, public PartyHost, public TopUpHost {
    Q_OBJECT
public:
    explicit TF_dw_partylist(const PartyListConfig &config);

    QLineEdit *Edit1;       // name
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
    const PartyListConfig m_config;
};

// "客户资料": the customer list with the contacts of the current customer.
class TF_dw_khsz : public TF_dw_partylist {
    Q_OBJECT
public:
    TF_dw_khsz();
};

extern QPointer<TF_dw_khsz> F_dw_khsz;

// Reads the list again, keeping the customer with this code current.
void ReopenKeeping(DataSet *rows, const QString &codeColumn, const QString &code);
