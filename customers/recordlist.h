#pragma once
#include "shell/workwindow.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listwindow.h"

#include <QPair>
#include <QPointer>
#include <QVariant>
#include <functional>

class DbConnection;
class DbError;
class QGridLayout;
class QLineEdit;

// Column values of one row as a dialog writes them.
using RowValues = QList<QPair<QString, QVariant>>;

// The lists of customer service records (contracts, consultations,
// complaints): no find panel, no print, no group pop-up; the tool bar "新增",
// the change command ("修改" or "回复"), "删除", "查询", "刷新", "输出",
// "筛选", "退出". The change, delete and refresh commands and the grid wait
// for a query with rows; every second row is tinted.
class RecordList : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    struct Setup {
        QString caption;       // window caption
        QString table;         // the records' table
        QString changeCaption; // "修改" / "回复"
        QString exportFile;    // proposed file name of "输出"
        QString exportRemark;  // its log remark
    };
    explicit RecordList(const Setup &setup);

    const Setup setup;

    virtual bool bbchaxClick() = 0;
    virtual void bbAddClick() = 0;
    virtual void bbxiugaiClick() = 0;
    virtual void bbshanchuClick();

    // A dialog has written the record with this ID: its listed row is read
    // again, so the change shows at once. Nothing when it is not listed.
    void rowWritten(const QVariant &id);

protected:
    // "删除" of the current row after "请确认是否要删除": the row and its
    // log row in one transaction. True when deleted.
    bool deleteCurrent(const QString &remark, const QString &number = QString());
};

// The dialogs of those lists: they log their opening and closing, and write
// back the list row they were opened on by its ID, guarded by the list's
// pointer (a list closed meanwhile is left alone). Numbers unique in the
// schema are refused with the dialog's own text, also when another
// workstation stored the number first.
class RecordDialog : public EntryDialog {
    Q_OBJECT
public:
    RecordDialog(const QString &caption, RecordList *list, QWidget *parent = nullptr);
    ~RecordDialog() override;

    // The list's current row becomes the row this dialog works on.
    void takeListRow();
    QVariant rowId() const { return m_rowId; }
    RecordList *list() const { return m_list; }

    // A unique number of the table: its column, the value to store, the
    // refusal shown when another record holds it and the field it focuses.
    struct UniqueNumber {
        QString column;
        QString value;
        QString message;
        QWidget *field = nullptr;
    };
    // Whether another record of the table (not the one with exceptId) holds the number.
    static bool numberTaken(const QString &table, const QString &column, const QString &value,
                            const QVariant &exceptId = QVariant());

    // Inserts one record, runs also (when given) and writes the log row, in one
    // transaction. False, nothing stored, when the number is taken: the
    // caller's check found it free, so another workstation saved it meanwhile.
    bool insertRecord(const QString &table, const RowValues &values, const UniqueNumber *unique,
                      const std::function<void(DbConnection &)> &also, const QString &logNumber,
                      const QString &remark, const QString &verb);
    // Runs also (while the record still holds its stored values), updates the
    // record this dialog works on by its ID and writes the log row, in one
    // transaction, then refreshes the list's row. False,
    // nothing stored, when the record is gone or the number is taken. A
    // state condition (a one-time step) that no longer holds is refused with
    // its text.
    struct StillAllowed {
        QString condition;   // SQL over fixed columns with ? placeholders
        QVariantList params;
        QString refusal;
    };
    bool updateRecord(const QString &table, const RowValues &values, const UniqueNumber *unique,
                      const std::function<void(DbConnection &)> &also, const QString &logNumber,
                      const QString &remark, const QString &verb, const StillAllowed *allowed = nullptr);

protected:
    QPointer<RecordList> m_list;
    QVariant m_rowId;

private:
    bool refuseTaken(const DbError &e, const UniqueNumber *unique);
};

// A labelled field in a dialog's group box: the label at column pair col,
// the field spanning span pairs.
void PlaceInGroup(QGridLayout *g, QWidget *field, const QString &name, const QString &label, int row, int col,
                  int span = 1);
QLineEdit *LineInGroup(QGridLayout *g, QWidget *group, const QString &name, const QString &label, int row, int col,
                       int span = 1);
