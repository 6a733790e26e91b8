/*
 * Runs the reversal command that every window shares for one document. It checks the right first.
 * It then reads the document from the server and refuses if the document is gone, already
 * unsettled, changed since the window showed it, or is a COD receipt whose payout still stands.
 * Only after that does it ask the user and call ledger::reverseAsShown. After each refusal or
 * commit the host is told, through ledgerGone or ledgerChanged, so the window's copy matches the
 * server.
 */
#include "settlement/reversal.h"
#include "shell/DM.h"
#include "shell/rights.h"
#include "platform/ui/msg.h"
#include "platform/db/dataset.h"

namespace {
const QString kReverseTitle = QStringLiteral("物流管理系统");
}

// %1 is the trimmed number, %2 the window's middle text and %3 the paid amount; 'g' with precision
// 15 drops trailing zeros.
QString ReversalQuestion(const QString &number, const QString &middle, double paid)
{
    // The stored amount as the field's text: 50, 12.5.
    return QStringLiteral("确定要反核销单据 \"%1\"吗？\n%2\"%3\" 将被清0？")
        .arg(number.trimmed(), middle, QString::number(paid, 'g', 15));
}

ledger::Shown ShownRow(const QString &number, const QVariant &paid, const QVariant &flag)
{
    // A null paid value counts as 0.0, and the flag is normalised through ledger::flagWord.
    return {number.trimmed(), paid.isNull() ? 0.0 : paid.toDouble(), ledger::flagWord(flag)};
}

ledger::Shown ShownInGrid(ledger::Ledger l, const DataSet *ds, const QString &keyField)
{
    // The ledger's own paid and flag column names come from ledger::columns. The key field is
    // passed in because windows name their number column differently.
    const ledger::Columns &c = ledger::columns(l);
    return ShownRow(ds->value(keyField).toString(), ds->value(c.paid), ds->value(c.flag));
}

bool ReverseOne(ledger::Ledger l, const ledger::Shown &shown, const ReversalTexts &texts, LedgerHost *host,
                QWidget *parent)
{
    if (!CheckRight(QStringLiteral("核销权限")))
        return false;
    const QString key = shown.number.trimmed();
    // The checks below run on the server row read now, not on the window's copy.
    const ledger::Row row = ledger::read(DM->ADOAccess, l, key);
    if (!row.found) {
        Msg::information(ledger::refusalText(l, ledger::Outcome::Gone), kReverseTitle, parent);
        if (host)
            host->ledgerGone(l, key);
        return false;
    }
    if (row.flag == ledger::unsettled()) {
        Msg::information(texts.notSettled, kReverseTitle, parent);
        // Reversed elsewhere meanwhile: show the row as stored.
        if (host)
            host->ledgerChanged(l, key, row);
        return false;
    }
    if (!ledger::stillShown(row, shown)) {
        // Received or paid elsewhere since the window read it: the user
        // reverses only what was in front of them.
        Msg::information(ledger::refusalText(l, ledger::Outcome::Changed), kReverseTitle, parent);
        if (host)
            host->ledgerChanged(l, key, row);
        return false;
    }
    // This applies only to COD receipts, and reads the payout flag from the row's extra values.
    if (l == ledger::Ledger::CodReceipt &&
        ledger::flagWord(row.values.value(QStringLiteral("货款放款核销"))) != ledger::unsettled()) {
        Msg::information(ledger::refusalText(l, ledger::Outcome::PayoutNotReversed), kReverseTitle, parent);
        return false;
    }
    // The question shows the amount the user saw. Declining writes nothing.
    if (!Msg::question(ReversalQuestion(key, texts.middle, shown.paid), QStringLiteral("提示"), parent))
        return false;
    LedgerHostRef ref(host);
    // Shown is passed again so that reverseAsShown can refuse at commit time if the row changed
    // after the checks above. The callback rewrites the host's local row with the committed row.
    const ledger::Result r = ledger::reverseAsShown(
        DM->ADOAccess, l, shown, {key, texts.logRemark, QStringLiteral("核销"), texts.caption},
        [&](const ledger::Row &committed) {
            if (LedgerHost *h = ref.get())
                h->rewriteLocalRow(l, key, committed);
        });
    // NotSettled uses the window's own text. A row still found is pushed to the host, and
    // ledgerGone is sent only for Outcome::Gone.
    if (!r.done()) {
        // Another workstation got there first.
        Msg::information(r.outcome == ledger::Outcome::NotSettled ? texts.notSettled : ledger::refusalText(l, r.outcome),
                         kReverseTitle, parent);
        if (LedgerHost *h = ref.get(); h && r.row.found)
            h->ledgerChanged(l, key, r.row);
        else if (h && r.outcome == ledger::Outcome::Gone)
            h->ledgerGone(l, key);
        return false;
    }
    if (LedgerHost *h = ref.get())
        h->ledgerChanged(l, key, r.row);
    Msg::information(texts.done, QStringLiteral("提示信息"), parent);
    return true;
}
