#pragma once
#include <QString>

// What an entry form does with its number field after a proposal.
struct NumberProposal {
    enum Outcome { Propose, Clear, Keep };
    Outcome outcome = Keep;
    QString number;
};

// The next number of a document kind ("发货单", "委托单", "记帐凭证", "报价表号",
// "投诉序号") for a document dated documentDate ("yyyy-MM-dd"), from its rule
// in 单据资料. Writes nothing.
NumberProposal NextDocumentNumber(const QString &kind, const QString &documentDate);
// The same for a document of the given branch: the "日期产生" count and the
// number's branch part follow that code instead of the user's own.
NumberProposal NextDocumentNumber(const QString &kind, const QString &documentDate, const QString &branchCode);

// Applies a proposal to a field's text.
QString ApplyProposal(const NumberProposal &p, const QString &current);

// Advances the kind's counter by one, in place (P_update_单据资料). Run it in
// the transaction that inserts the document.
void AdvanceDocumentCounter(const QString &kind);
