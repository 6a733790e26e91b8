#include "settlement/windows_common.h"
#include "settlement/ledgerpager.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

bool ReReadGridRow(DataSet *ds, const QString &keyField, const QString &number)
{
    if (!ds || ds->recordCount() == 0)
        return false;
    int row = -1;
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
    if (gone.isEmpty())
        return done;
    return done + QStringLiteral("\n以下单据已不存在，未处理：") + gone.join(QStringLiteral("，"));
}

void FinishBatch(QWidget *window, LedgerPager *pager, const ledger::BatchResult &r, const QString &done,
                 const std::function<QVariantMap(const ledger::Row &)> &local)
{
    // A skipped document was settled on another workstation since the copy:
    // its row shows that, as the server holds it.
    QList<ledger::Row> rows = r.rows + r.standing;
    if (local)
        for (ledger::Row &row : rows)
            row.values = local(row);
    pager->rewriteRows(rows);
    pager->reopenView();
    Msg::information(BatchDoneText(done, r.gone), QStringLiteral("提示信息"), window);
}

QList<ledger::Shown> TickedShown(const LedgerPager *pager, const QString &paidField, const QString &flagField)
{
    const RowSet rs = pager->tickedRows();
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
    if (r.changed.isEmpty())
        return false;
    QList<ledger::Row> rows = r.changedRows;
    if (local)
        for (ledger::Row &row : rows)
            row.values = local(row);
    pager->rewriteRows(rows);
    pager->reopenView();
    Msg::information(ledger::refusalText(l, ledger::Outcome::Changed), QStringLiteral("物流管理系统"), window);
    return true;
}

ledger::Row CopyAfterBatchReversal(ledger::Ledger l, ledger::Row row)
{
    const ledger::Columns &c = ledger::columns(l);
    for (const QString &col : {c.date, c.remark, c.user})
        row.values.insert(col, QString());
    row.date.clear();
    row.remark.clear();
    row.user.clear();
    return row;
}
