#pragma once
#include "settlement/ledgerhost.h"

#include <QString>

class DataSet;
class ListFrame;
class QMenu;
class QWidget;

// Helpers the settlement list windows share.

// A drop-down menu under a tool-bar command of the frame; with instant, a
// click on the command opens the menu (a command that is only a menu).
QMenu *SettlementCommandMenu(ListFrame *frame, const QString &command, bool instant = false);

// A reversal as the list windows run it: the stored row read for the refusal
// ("not settled", a vanished row) and for the paid amount the question names,
// the question, the ledger service's reversal with its log row, the success
// text, and then the host told. True when a reversal was committed.
struct ReversalTexts {
    QString notSettled;   // refusal on a ledger that reads "未核销"
    QString middle;       // the question's middle text
    QString done;         // success text
    QString logRemark;    // operation-log remark (verb "核销")
};
bool ReverseOne(QWidget *window, LedgerHost *host, ledger::Ledger l, const QString &number,
                const ReversalTexts &texts);

// Re-reads the grid row whose key field holds number (the current row when it
// does) and the list's footers; false when no fetched row holds it.
bool ReReadGridRow(DataSet *ds, const QString &keyField, const QString &number);
