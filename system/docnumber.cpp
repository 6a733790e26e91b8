/*
 * Proposes the next number of a document kind from the kind's row in 单据资料. Each kind also has a
 * fixed KindRule entry. The stored 号码规则 chooses among a running counter, a branch digit code plus
 * that counter, a daily sequence built from the date, or manual entry. Callers turn the proposal
 * into field text with ApplyProposal, and advance the stored counter with AdvanceDocumentCounter
 * when the document is saved. Unknown kinds, missing rows and unusable widths all give Keep.
 */
#include "system/docnumber.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"

#include <QDate>

namespace {

// The tables are counted for the daily sequence, filtered on dateColumn and branchColumn. waybill
// allows the 网点数字码加一 rule and takes the date code's lead from FrmQdck->shuzm instead of the branch
// code.
struct KindRule {
    const char *kind;
    QStringList tables;     // counted for the day sequence
    const char *dateColumn;
    const char *branchColumn;
    bool waybill;
};

const KindRule *ruleOf(const QString &kind)
{
    static const KindRule rules[] = {
        {"发货单", {QStringLiteral("发货单"), QStringLiteral("发货单作废表")}, "托运日期", "Filiale1", true},
        {"委托单", {QStringLiteral("委托单")}, "委托日期", "网点编号", false},
        {"记帐凭证", {QStringLiteral("收支表"), QStringLiteral("收支作废")}, "制单日期", "单位编码", false},
        {"报价表号", {QStringLiteral("报价表")}, "建表日期", "单位编码", false},
        {"投诉序号", {QStringLiteral("投诉档案")}, "投诉日期", "单位编码", false},
    };
    for (const KindRule &r : rules)
        if (kind == QString::fromUtf8(r.kind))
            return &r;
    // An unknown kind gives nullptr, which makes NextDocumentNumber return Keep.
    return nullptr;
}

// The counting rules: code + zeros + n, when the gap to the width is 0 to 9.
NumberProposal counted(const QString &lead, const QVariant &counter, const QVariant &width)
{
    bool ok = false;
    // The width must parse as a whole number: "8" passes, while "8.5" or blank text gives Keep.
    const double w = width.toString().trimmed().toDouble(&ok);
    if (!ok || w != qFloor(w))
        return {};
    // Counter text that does not parse as a number counts as 0, so a blank counter proposes 1.
    const QString n = QString::number(counter.toString().trimmed().toLongLong() + 1);
    // The width covers only the digits after the lead. For example, lead "FH", width 8 and counter
    // 41 give n "42", a gap of 6, and "FH00000042". With width 12 the gap is 10, so the result is
    // Keep.
    const long long gap = static_cast<long long>(w) - n.size();
    if (gap < 0 || gap > 9)
        return {};
    return {NumberProposal::Propose, lead + QString(int(gap), u'0') + n};
}

} // namespace

NumberProposal NextDocumentNumber(const QString &kind, const QString &documentDate)
{
    // Uses the user's own branch, FrmQdck->Filiale1ID.
    return NextDocumentNumber(kind, documentDate, FrmQdck->Filiale1ID);
}

NumberProposal NextDocumentNumber(const QString &kind, const QString &documentDate, const QString &branchCode)
{
    DbConnection &db = DM->ADOAccess;
    const KindRule *kr = ruleOf(kind);
    RowSet row = db.query(QStringLiteral("select 单据前缀, 号码长度, 号码规则, 当前号码 from 单据资料 where 单据名称=?"), {kind});
    // Both a known kind and its 单据资料 row are required; the query still runs for an unknown kind.
    if (!kr || row.rows.isEmpty())
        return {};
    const QString prefix = row.rows[0][0].toString().trimmed();
    const QString rule = row.rows[0][2].toString().trimmed();
    const QString branch = branchCode.trimmed();

    if (rule == QStringLiteral("自动加一"))
        return counted(prefix, row.rows[0][3], row.rows[0][1]);
    if (kr->waybill && rule == QStringLiteral("网点数字码加一")) {
        const QString digits =
            db.scalar(QStringLiteral("select 数字码 from 单位设置 where 单位编码=?"), {branch}).toString().trimmed();
        return counted(digits, row.rows[0][3], row.rows[0][1]);
    }
    if (rule == QStringLiteral("日期产生")) {
        // Both the date part and the day's count come from the document's date.
        const QDate date = QDate::fromString(documentDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return {};
        // For example, branch "AB" and date 2026-03-05 give "AB260305".
        const QString code = (kr->waybill ? FrmQdck->shuzm.trimmed() : branch) + date.toString(QStringLiteral("yyMMdd"));
        // The sequence starts at 1 and adds the document's date and branch rows of every listed
        // table, including the void tables. For example, 4 waybills plus 1 voided one give s = 6
        // and the suffix "006".
        long long s = 1;
        for (const QString &table : kr->tables)
            s += db.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=?")
                               .arg(table, QString::fromUtf8(kr->dateColumn), QString::fromUtf8(kr->branchColumn)),
                           {documentDate.trimmed(), branch})
                     .toLongLong();
        // Past 999 the sequence widens rather than vanishing, so numbers stay distinct.
        return {NumberProposal::Propose, prefix + code + QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0'))};
    }
    if (rule == QStringLiteral("手工输入"))
        return {NumberProposal::Clear, QString()};
    // Any other rule text gives Keep, including 网点数字码加一 on a kind that is not a waybill.
    return {};
}

QString ApplyProposal(const NumberProposal &p, const QString &current)
{
    switch (p.outcome) {
    case NumberProposal::Propose: return p.number;
    case NumberProposal::Clear: return QString();
    case NumberProposal::Keep: break;
    }
    return current;
}

void AdvanceDocumentCounter(const QString &kind)
{
    StoredProc &sp = DM->ADOStoredProc1;
    // The procedure object is shared through DM, so it is closed before this call's name and
    // parameter are set.
    sp.close();
    sp.setProcName(QStringLiteral("P_update_单据资料"));
    sp.setParam(QStringLiteral("@单据名称"), kind);
    sp.execProc();
}
