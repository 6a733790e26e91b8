/*
 * Provides the base list window for service-record lists and the base dialog that edits their
 * rows. `RecordList` builds the toolbar and keeps the row commands disabled until a query fills
 * the grid. It deletes the current row with a log entry and rereads a single row when a dialog
 * reports a write. A `RecordDialog` takes its target row's ID from the list with `takeListRow`.
 * `insertRecord` and `updateRecord` then write the row, any extra work and the log row in one
 * transaction. A unique-key database error becomes the dialog's own refusal text, and the list row
 * is refreshed if the list is still open. `PlaceInGroup` and `LineInGroup` lay out label and field
 * pairs in group boxes.
 */
#include "customers/recordlist.h"
#include "customers/party.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

// --- RecordList -------------------------------------------------------------

RecordList::RecordList(const Setup &s) : WorkWindow(s.caption), setup(s)
{
    setUpFrame(this);
    CDS_SQL->setTable(setup.table);
    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), setup.changeCaption, [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    // "回复" shows the change command's picture.
    if (QAction *change = frame->command(QStringLiteral("bbxiugai")); change->icon().isNull())
        change->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), setup.exportFile, setup.exportRemark);
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    // Change, delete and refresh are grouped as row commands and start disabled.
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin")}, true);
    frame->setRowCommandsEnabled(false);
    MainGrid->setAlternateColour(QColor(255, 242, 230));
    // These lists offer no grouping and keep their filters in view.
    for (QAction *a : MainGrid->popupMenu()->actions())
        a->setVisible(false);
}

void RecordList::bbshanchuClick() {}

// Does nothing when there is no current row or its ID is blank, and returns false if the user
// declines. Afterwards the row commands stay enabled only while rows remain.
bool RecordList::deleteCurrent(const QString &remark, const QString &number)
{
    if (CDS_SQL->recNo() < 0 || CDS_SQL->trimmed(QStringLiteral("ID")).isEmpty())
        return false;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information))
        return false;
    const bool went = UiServices::removeLogged(*CDS_SQL, number, remark, QStringLiteral("删除"), windowTitle());
    frame->setRowCommandsEnabled(CDS_SQL->recordCount() > 0);
    return went;
}

// `locate` moves the current row, so the previous position is restored after the reread. For
// example, with current row 2 and the written record at row 5, row 5 is reread and the cursor goes
// back to 2. With no previous current row (-1), the cursor stays on the located row.
void RecordList::rowWritten(const QVariant &id)
{
    if (!CDS_SQL->isOpen())
        return;
    const int keep = CDS_SQL->recNo();
    if (!CDS_SQL->locate(QStringLiteral("ID"), id))
        return;
    const int row = CDS_SQL->recNo();
    CDS_SQL->rereadRow(row);
    if (keep != row && keep >= 0)
        CDS_SQL->moveTo(keep);
}

// --- RecordDialog -----------------------------------------------------------

RecordDialog::RecordDialog(const QString &caption, RecordList *list, QWidget *parent)
    : EntryDialog(caption, parent ? parent : list), m_list(list)
{
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

RecordDialog::~RecordDialog()
{
    try {
        logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    } catch (...) {
        // A lost connection must not stop the dialog from closing.
    }
}

// The ID is invalid when the list is gone or has no current row; `updateRecord` then returns false
// without writing.
void RecordDialog::takeListRow()
{
    m_rowId = (m_list && m_list->CDS_SQL->recNo() >= 0) ? m_list->CDS_SQL->value(QStringLiteral("ID")) : QVariant();
}

// Table and column are pasted into the SQL, so they are checked first; the value and `exceptId`
// are bound. Passing the dialog's own ID lets a change keep its unchanged number.
bool RecordDialog::numberTaken(const QString &table, const QString &column, const QString &value,
                               const QVariant &exceptId)
{
    if (!isSafeIdentifier(table) || !isSafeIdentifier(column))
        throw DbError(QStringLiteral("无效的表名: %1").arg(table));
    QString sql = QStringLiteral("select count(*) from %1 where %2=?").arg(table, column);
    QVariantList params{value};
    if (exceptId.isValid() && !exceptId.isNull()) {
        sql += QStringLiteral(" and ID<>?");
        params << exceptId;
    }
    return PartyDb().scalar(sql, params).toLongLong() > 0;
}

bool RecordDialog::refuseTaken(const DbError &e, const UniqueNumber *unique)
{
    // The number is its table's one unique key: met, it was saved by another
    // workstation after the caller's own check, which refuses it so.
    if (!unique || !e.numberTaken())
        return false;
    refuse(unique->message, unique->field, TitleInfo());
    return true;
}

namespace {
// For example, `placeholders(3)` gives "?,?,?".
QString placeholders(int n) { return QStringList(n, QStringLiteral("?")).join(u','); }
}

// `also` runs after the insert, inside the same transaction. A unique-number error becomes a
// refusal and returns false, and any other `DbError` is rethrown.
bool RecordDialog::insertRecord(const QString &table, const RowValues &values, const UniqueNumber *unique,
                                const std::function<void(DbConnection &)> &also, const QString &logNumber,
                                const QString &remark, const QString &verb)
{
    QStringList cols;
    QVariantList bound;
    for (const auto &v : values) {
        cols << v.first;
        bound << v.second;
    }
    DbConnection &db = PartyDb();
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(u','), placeholders(cols.size())),
                bound);
        if (also)
            also(db);
        logAction(logNumber, remark, verb);
        tx.commit();
    } catch (const DbError &e) {
        if (refuseTaken(e, unique))
            return false;
        throw;
    }
    return true;
}

// Bound values follow placeholder order: the SET values, then the ID, then the condition's params.
// For example, two columns and one param give v1, v2, ID, p1. `also` runs before the update, so it
// still sees the stored values.
bool RecordDialog::updateRecord(const QString &table, const RowValues &values, const UniqueNumber *unique,
                                const std::function<void(DbConnection &)> &also, const QString &logNumber,
                                const QString &remark, const QString &verb, const StillAllowed *allowed)
{
    if (!m_rowId.isValid() || m_rowId.isNull())
        return false;
    QStringList sets;
    QVariantList bound;
    for (const auto &v : values) {
        sets << v.first + QStringLiteral("=?");
        bound << v.second;
    }
    bound << m_rowId;
    QString where = QStringLiteral("ID=?");
    if (allowed) {
        where += QStringLiteral(" and (%1)").arg(allowed->condition);
        bound << allowed->params;
    }
    DbConnection &db = PartyDb();
    bool written = false;
    try {
        Transaction tx(db);
        if (also)
            also(db);
        // Only an update of exactly one row is logged and committed.
        written = db.exec(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(u','), where), bound) == 1;
        if (written) {
            logAction(logNumber, remark, verb);
            tx.commit();
        }
    } catch (const DbError &e) {
        if (refuseTaken(e, unique))
            return false;
        throw;
    }
    // Zero rows has two causes. If the row is gone, or there was no extra condition, the "deleted"
    // text is shown; otherwise the condition no longer held, and its own refusal is shown.
    if (!written) {
        const bool gone = db.scalar(QStringLiteral("select count(*) from %1 where ID=?").arg(table), {m_rowId}).toLongLong() == 0;
        return refuse(gone || !allowed ? QStringLiteral("该记录已被删除，本次修改无效！") : allowed->refusal, nullptr,
                      TitleInfo());
    }
    if (m_list)
        m_list->rowWritten(m_rowId);
    return true;
}

// `col` and `span` count label and field pairs. With col 1 and span 2, the label goes in grid
// column 2 and the field spans columns 3 to 5 (span * 2 - 1 = 3 columns).
void PlaceInGroup(QGridLayout *g, QWidget *field, const QString &name, const QString &label, int row, int col, int span)
{
    field->setObjectName(name);
    auto *l = new QLabel(label, field->parentWidget());
    l->setBuddy(field);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, col * 2);
    g->addWidget(field, row, col * 2 + 1, 1, span * 2 - 1);
}

// The line edit is parented to the group, so `PlaceInGroup` also creates its label in that group.
QLineEdit *LineInGroup(QGridLayout *g, QWidget *group, const QString &name, const QString &label, int row, int col,
                       int span)
{
    auto *e = new QLineEdit(group);
    PlaceInGroup(g, e, name, label, row, col, span);
    return e;
}
