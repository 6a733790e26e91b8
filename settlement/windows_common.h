#pragma once
#include "settlement/ledger.h"
#include "settlement/ledgerhost.h"
#include "settlement/reversal.h"

#include <QString>
#include <QVariantMap>
#include <functional>

class DataSet;
class LedgerPager;
class ListFrame;
class QMenu;
class QWidget;

// Helpers the settlement list windows share.

// Re-reads the grid row whose key field holds number (the current row when it
// does) and the list's footers; false when no fetched row holds it.
bool ReReadGridRow(DataSet *ds, const QString &keyField, const QString &number);

// A batch's message: done, then the documents no longer on the server.
QString BatchDoneText(const QString &done, const QStringList &gone);

// The end of a batch in a paged window, once its transaction has ended: the
// documents it acted on (written or skipped) are read again from the server
// and the window's copies take them as they now stand; the documents gone
// leave the window's list. The view is reopened and done is shown with the
// documents gone. local maps a server row to the window's columns (none: the
// row's own columns).
void FinishBatch(QWidget *window, LedgerPager *pager, ledger::Ledger l, const ledger::BatchResult &r,
                 const QString &done, const std::function<QVariantMap(const ledger::Row &)> &local = {});

// What the ticked rows of a paged window show of a ledger: their numbers,
// paid amounts and flags by the window's column names.
QList<ledger::Shown> TickedShown(const LedgerPager *pager, const QString &paidField, const QString &flagField);

// A reversal refused because rows changed since the window read them
// (r.changed): the window's copies take the rows as they stand (local maps
// them as for FinishBatch), the view is reopened and the refusal shown.
// False when nothing changed.
bool RefuseChangedBatch(QWidget *window, LedgerPager *pager, ledger::Ledger l, const ledger::BatchResult &r,
                        const std::function<QVariantMap(const ledger::Row &)> &local = {});
