#pragma once
#include "system/common.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class DataGrid;
class DataSet;
class DbConnection;
class ListFrame;
class QAction;
class QComboBox;
class QLineEdit;
class QWidget;

// What tells a customer from a partner carrier: their tables and key
// columns, and the word their messages and log rows use.
struct PartyKind {
    bool customer = true;
    QString table;         // 客户 / 同行
    QString contactTable;  // 客户联系人 / 同行联系人
    QString codeColumn;    // 客户编码 / 同行编码
    QString nameColumn;    // 客户名称 / 同行名称
    QString shortColumn;   // 客户简称 / 同行简称
    QString word;          // 客户 / 同行
    QString contactCaption() const { return word + QStringLiteral("联系人"); }

    static const PartyKind &customers();
    static const PartyKind &partners();
};

// Text as a column stores it: empty, never NULL (a null QString binds as NULL).
inline QString Stored(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// The shared database of the data module.
DbConnection &PartyDb();

// The short name a typed name proposes: its first eight GBK bytes, never
// ending inside a character ("A恒途物流" gives "A恒途物"), trimmed.
QString ShortNameOf(const QString &name);

// Digits, Backspace and Enter only; any other key is dropped with
// "此处只能输入数字!请重新输入." (pasted text likewise keeps its digits only).
void MakeDigitsOnly(QLineEdit *field);

// A branch drop-down of an editor: the branches whose code starts with the
// user's, as "code     name"; choosing one leaves its code in the field.
// afterChoice runs with the chosen code.
void FillBranchChoice(QComboBox *box, const std::function<void(const QString &code)> &afterChoice = {});
// The name of a branch, empty when there is none with that code.
QString BranchName(const QString &code);

// Keeps a command of the frame (its rights, its row state, its runs) off
// the tool bar: a hidden action could never run.
QAction *OffToolBar(QAction *command);


// A window whose contact grid the contact dialog has just written: it reads
// its contacts again and makes this contact current.
class ContactHost {
public:
    virtual ~ContactHost() = default;
    virtual void contactSaved(qint64 contactId) = 0;
};

// A window whose list the customer or partner editor has just changed.
class PartyHost {
public:
    virtual ~PartyHost() = default;
    virtual void partySaved(const QString &code) = 0;
};

// The contacts of one customer or partner under a window: the contact data
// set and grid, and the commands "添加联系人", "修改联系人", "删除联系人" in
// the grid's pop-up menu. "修改联系人" and "删除联系人" need a current
// contact; a double click shows the contact read-only where viewAllowed says.
class ContactsPart : public QObject, public ContactHost {
    Q_OBJECT
public:
    // tag: the caller's tag for the contact dialog ("F_dw_khsz", "F_dw_newkh",
    // ...); the dialog's change tag is tag + "_xg". code and company give the
    // customer's code and the company a new contact is proposed with.
    ContactsPart(const PartyKind &kind, QWidget *window, const QString &tag, std::function<QString()> code,
                 std::function<QString()> company);

    DataSet *rows;       // CDS_SQL1 (list, picker) or CDS_SQL (editor)
    DataGrid *grid;
    QAction *N3, *N4, *N5; // 添加联系人, 修改联系人, 删除联系人

    void load(const QString &code);
    void close();
    // Whether the three commands may be used at all (a row to work on).
    void setCommandsOn(bool on);
    bool commandsOn() const { return m_on; }
    std::function<bool()> viewAllowed;

    void addClick();
    void changeClick();
    void removeClick();
    void viewClick();

    void contactSaved(qint64 contactId) override;

private:
    void follow();
    const PartyKind &m_kind;
    QWidget *m_window;
    QString m_tag;
    std::function<QString()> m_code, m_company;
    QString m_loaded;
    bool m_on = false;
};

// "删除" of a customer or partner after Yes to "请确认是否要删除": refused
// while its 帐户余额 on the server is not 0 at the cent; otherwise its
// contacts, its row and the log row go in one transaction. True when deleted.
bool DeleteParty(const PartyKind &kind, const QString &code, const QString &caption, QWidget *window);
// The lists' and the picker's "删除" of their current row: DeleteParty, then
// the rows read again with the neighbouring row current, the row commands off
// when none is left.
void DeleteCurrentParty(const PartyKind &kind, ListFrame *frame, DataSet *rows, QWidget *window);
