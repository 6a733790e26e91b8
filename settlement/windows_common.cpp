/*
 * Gives the paged settlement list windows what they need after a command. They can re-read one
 * grid row and build a batch's closing message. They can also refresh the rows a batch wrote or
 * skipped, dropping those gone from the server. Other helpers gather the shown number, paid amount
 * and flag of ticked rows. A reversal refused for changed rows is shown through the same
 * rewrite-and-reopen path.
 */
#include "settlement/windows_common.h"
#include "settlement/ledgerpager.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

bool ReReadGridRow(DataSet *ds, const QString &keyField, const QString &number)
{
    // A null or empty dataset has no row to re-read.
    if (!ds || ds->recordCount() == 0)
        return false;
    int row = -1;
    // The current record is tried first. Otherwise a scan takes the first record whose trimmed key
    // matches.
    if (ds->recNo() >= 0 && ds->trimmed(keyField) == number.trimmed())
        row = ds->recNo();
    for (int i = 0; row < 0 && i < ds->recordCount(); ++i)
        if (ds->valueAt(i, keyField).toString().trimmed() == number.trimmed())
            row = i;
    if (row < 0)
        return false;
    ds->rereadRow(row);
    return true;
}

QString BatchDoneText(const QString &done, const QStringList &gone)
{
    // With nothing gone, the message is done unchanged.
    if (gone.isEmpty())
        return done;
    return done + QStringLiteral("\n以下单据已不存在，未处理：") + gone.join(QStringLiteral("，"));
}

namespace {

// The window's copies of these documents as the server holds them now; a
// document no longer there, and each one of gone, leaves the window's list.
void rereadRows(LedgerPager *pager, ledger::Ledger l, const QStringList &numbers, const QStringList &gone,
                const std::function<QVariantMap(const ledger::Row &)> &local)
{
    // A number that readMany does not return is treated as gone from the server.
    QList<ledger::Row> rows = ledger::readMany(DM->ADOAccess, l, numbers);
    QSet<QString> found;
    for (ledger::Row &row : rows) {
        found.insert(row.number.trimmed());
        // When given, local replaces each row's values with the window's columns.
        if (local)
            row.values = local(row);
    }
    // The dropped list starts with the batch's gone documents and adds every trimmed number the
    // re-read did not find.
    QStringList dropped = gone;
    for (const QString &n : numbers)
        if (!found.contains(n.trimmed()))
            dropped << n.trimmed();
    // Rows are rewritten before the drop; the view is reopened later by the caller.
    pager->rewriteRows(rows);
    pager->dropRows(dropped);
}

} // namespace

void FinishBatch(QWidget *window, LedgerPager *pager, ledger::Ledger l, const ledger::BatchResult &r,
                 const QString &done, const std::function<QVariantMap(const ledger::Row &)> &local)
{
    // Read after the commit: a skipped document shows the settlement made
    // elsewhere, and a written one the batch's stamps as the server keeps them.
    QStringList acted;
    // Both written rows (rows) and skipped rows (standing) are re-read.
    for (const ledger::Row &row : r.rows + r.standing)
        acted << row.number;
    rereadRows(pager, l, acted, r.gone, local);
    pager->reopenView();
    Msg::information(BatchDoneText(done, r.gone), QStringLiteral("提示信息"), window);
}

QList<ledger::Shown> TickedShown(const LedgerPager *pager, const QString &paidField, const QString &flagField)
{
    const RowSet rs = pager->tickedRows();
    // A missing paid or flag column gives index -1, which yields a null value. ShownRow then takes
    // a null paid amount as 0.
    const int key = rs.column(pager->config().key);
    const int paid = rs.column(paidField);
    const int flag = rs.column(flagField);
    QList<ledger::Shown> out;
    for (const QVector<QVariant> &row : rs.rows)
        out << ShownRow(row.value(key).toString(), paid < 0 ? QVariant() : row.value(paid),
                        flag < 0 ? QVariant() : row.value(flag));
    return out;
}

bool RefuseChangedBatch(QWidget *window, LedgerPager *pager, ledger::Ledger l, const ledger::BatchResult &r,
                        const std::function<QVariantMap(const ledger::Row &)> &local)
{
    // When nothing changed, false is returned and the window is left untouched.
    if (r.changed.isEmpty())
        return false;
    // The changed rows are mapped through local, just as FinishBatch does, before they replace the
    // window's copies.
    QList<ledger::Row> rows = r.changedRows;
    if (local)
        for (ledger::Row &row : rows)
            row.values = local(row);
    pager->rewriteRows(rows);
    pager->reopenView();
    Msg::information(ledger::refusalText(l, ledger::Outcome::Changed), QStringLiteral("物流管理系统"), window);
    return true;
}
