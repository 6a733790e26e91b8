#pragma once
#include "settlement/ledgerhost.h"

#include <QString>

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

// One window's reversal of one document: right "核销权限"; the server row read
// for the "not settled" refusal and for the paid amount in the question
// ("确定要反核销单据 "no"吗？" / middle + "paid" + " 将被清0？", titled "提示"); the
// COD receipt refused while its payout stands; then ledger::reverse with its
// log row in one transaction, the opener told, and the success text. True
// when the ledger was reversed.
bool ReverseOne(ledger::Ledger l, const QString &number, const ReversalTexts &texts, LedgerHost *host,
                QWidget *parent = nullptr);

// The question's text for a document and its stored paid amount.
QString ReversalQuestion(const QString &number, const QString &middle, double paid);
