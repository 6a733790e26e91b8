#include "settlement/windows_common.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

QMenu *SettlementCommandMenu(ListFrame *frame, const QString &command, bool instant)
{
    QAction *a = frame->command(command);
    auto *menu = new QMenu(frame);
    a->setMenu(menu);
    if (auto *b = qobject_cast<QToolButton *>(frame->toolBar->widgetForAction(a)))
        b->setPopupMode(instant ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    return menu;
}

bool ReverseOne(QWidget *window, LedgerHost *host, ledger::Ledger l, const QString &number,
                const ReversalTexts &texts)
{
    const QString system = QStringLiteral("物流管理系统");
    LedgerHostRef ref(host);
    // The stored row decides, not the grid's copy of it.
    const ledger::Row row = ledger::read(DM->ADOAccess, l, number);
    if (!row.found) {
        Msg::information(ledger::refusalText(l, ledger::Outcome::Gone), system, window);
        return false;
    }
    if (row.flag == ledger::unsettled()) {
        Msg::information(texts.notSettled, system, window);
        if (ref)
            ref->ledgerChanged(l, number, row);
        return false;
    }
    const QString ask = QStringLiteral("确定要反核销单据 \"") + number + QStringLiteral("\"吗？\n") + texts.middle
        + u'"' + QString::number(row.paid, 'g', 15) + QStringLiteral("\" 将被清0？");
    if (!Msg::question(ask, QStringLiteral("提示"), window))
        return false;
    const ledger::LogText log{number, texts.logRemark, QStringLiteral("核销"), window->windowTitle()};
    const ledger::Result r = ledger::reverse(DM->ADOAccess, l, number, log);
    if (!r.done()) {
        // Another workstation got there first: say why and show the row as stored.
        Msg::information(r.outcome == ledger::Outcome::NotSettled ? texts.notSettled : ledger::refusalText(l, r.outcome),
                         system, window);
        if (ref && r.row.found)
            ref->ledgerChanged(l, number, r.row);
        return false;
    }
    if (ref)
        ref->ledgerChanged(l, number, r.row);
    Msg::information(texts.done, QStringLiteral("提示信息"), window);
    return true;
}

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
    ds->reloadRow(row);
    return true;
}
