#pragma once
#include "customers/party.h"
#include "platform/ui/changedfields.h"
#include "platform/ui/entrydialog.h"

#include <QPair>
#include <QPointer>
#include <QVariant>

class DataSet;
class DateEdit;
class QCheckBox;
class QGridLayout;
class QTabWidget;

// The customer editor and the partner editor: three tabs (basic data, bank
// and settlement, contacts), the mode EA ("0" new, "1" change) and the
// caller's tag edita. A new record stays open for its contacts after the
// first save; a change closes and tells the window that opened it. The code
// is unique in the database, so two workstations cannot both store one.
class PartyEditor : public EntryDialog {
    Q_OBJECT
public:
    PartyEditor(const PartyKind &kind, const QString &caption, QWidget *parent);

    QString EA = QStringLiteral("0");
    QString edita;

    QTabWidget *pages;
    QWidget *page1, *page2, *page3;
    QLineEdit *Edit1;        // name
    QLineEdit *codeField;    // edit3 (customer) / edit2 (partner)
    QLineEdit *shortField;   // short name
    QComboBox *branchField;  // 操作单位
    QLineEdit *branchName;   // hidden 单位名称
    QLineEdit *recorder;     // 记录人 / 操作人
    DateEdit *dateField;     // 合作日期
    QCheckBox *portalBox;    // hidden: 系统使用许可
    QLineEdit *passwordField;// hidden
    ContactsPart *contacts;  // CDS_SQL and the contact grid
    DataSet *CDS_SQL;
    QAction *bbAdd, *bbSave, *bbExit;

    bool bbSaveClick();
    virtual void bbAddClick() = 0;

    // Fills the fields and contacts of the record with this code; false
    // when it is gone.
    bool load(const QString &code);
    // The three ways a caller opens the editor on a record.
    void prepareChange(const QString &tag, QObject *host);
    void prepareView();
    // Shown modally on the record: for a change, a gone record is said and
    // nothing opens (false); a view of a gone record opens nothing.
    bool runChange(const QString &code, const QString &tag, QObject *host, QWidget *parent);
    void runView(const QString &code);
    void setHost(QObject *host) { m_host = host; }

protected:
    // Text fields and their columns, written trimmed in both modes.
    QList<FieldBinding> m_fields;
    virtual bool checkFields() = 0;
    // Further columns: of an add, or of a change.
    virtual QList<QPair<QString, QVariant>> extraValues(bool add) const = 0;
    virtual void fillExtra(const DataSet &row) = 0;
    QString passwordColumn() const;
    void resetCommon();
    void done(int r) override;
    // A label and its field, perRow pairs to a row.
    static void put(QGridLayout *g, int index, int perRow, const QString &label, QWidget *field);
    const PartyKind &m_kind;

private:
    bool codeExists(const QString &code) const;
    bool insertRow(const QString &code);
    bool updateRow(const QString &code);
    // The columns a change writes, as the fields show them now.
    QList<QPair<QString, QVariant>> changeValues() const;
    ChangedFields m_read;
    QPointer<QObject> m_host;
    bool m_closed = false;
};
