#pragma once
#include "settlement/ledgerhost.h"

#include <QString>

class DataSet;
class QWidget;

// What a window's "反核销" says; the rest of the command is the same in every
// window, so it lives here once.
struct ReversalTexts {
    QString notSettled;  // the refusal when the ledger reads "未核销"
    QString middle;      // the question's second line before the paid amount
    QString done;        // shown after the commit, titled "提示信息"
    QString logRemark;   // the log row's remark (verb "核销")
    QString caption;     // the window's caption, for the log
};

// One window's reversal of one document, as its row showed it (shown): right
// "核销权限"; the server row read for the "not settled" refusal, and refused
// with "该记录已被其他用户修改，请刷新后再操作！" when its paid amount or flag
// is no longer what was shown; the question with the amount shown ("确定要反
// 核销单据 "no"吗？" / middle + "paid" + " 将被清0？", titled "提示"); the COD
// receipt refused while its payout stands; then ledger::reverseAsShown with
// its log row in one transaction, the opener told, and the success text. A
// refusal passes the row as it stands to the host, or tells it the document
// is gone. True when the ledger was reversed.
bool ReverseOne(ledger::Ledger l, const ledger::Shown &shown, const ReversalTexts &texts, LedgerHost *host,
                QWidget *parent = nullptr);

// What a row showed: its number, paid amount and flag as given.
ledger::Shown ShownRow(const QString &number, const QVariant &paid, const QVariant &flag);
// What a list's current row shows of a ledger, by the ledger's own column names.
ledger::Shown ShownInGrid(ledger::Ledger l, const DataSet *ds, const QString &keyField);

// The question's text for a document and its stored paid amount.
QString ReversalQuestion(const QString &number, const QString &middle, double paid);
