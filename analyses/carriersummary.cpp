#include "analyses/carriersummary.h"
#include "platform/db/dialect.h"

namespace CarrierSummary {

QList<Figure> figures(const Dialect &d, bool partners)
{
    auto sum = [](const char *c) { return QStringLiteral("sum(%1)").arg(QString::fromUtf8(c)); };
    QList<Figure> out{
        {QStringLiteral("托运次数"), QStringLiteral("tycs"), QStringLiteral("COUNT(*)")},
        // An order keeps its waybill count as text.
        {QStringLiteral("总票数"), QStringLiteral("zps"), QStringLiteral("sum(%1)").arg(d.numberOfText(QStringLiteral("总票数")))},
        {QStringLiteral("运单总收入"), QStringLiteral("yfze"), sum("运费总额")},
        // The order keeps its transfer freight in 总中转费.
        {QStringLiteral("运费总额"), QStringLiteral("zzyf"), sum("总中转费")},
        {QStringLiteral("预付运费"), QStringLiteral("yfyf"), sum("预付运费")},
        {QStringLiteral("客户处提"), QStringLiteral("khct"), sum("客户处提")},
        {QStringLiteral("分点运费"), QStringLiteral("fdyf"), sum("分点运费")},
        {QStringLiteral("扣款金额"), QStringLiteral("kkje"), sum("扣款金额")},
    };
    if (!partners)
        out << Figure{QStringLiteral("报销金额"), QStringLiteral("baox"), sum("报销金额")};
    out << Figure{QStringLiteral("毛利总额"), QStringLiteral("bcml"), sum("本车毛利")}
        << Figure{QStringLiteral("回扣金额"), QStringLiteral("hkze"), sum("回扣总额")}
        << Figure{QStringLiteral("赔款总额"), QStringLiteral("pkze"), sum("赔款总额")}
        << Figure{QStringLiteral("总派送费"), QStringLiteral("zpsf"), sum("总派送费")}
        << Figure{QStringLiteral("总提付款"), QStringLiteral("ztfk"), sum("总提付款")}
        << Figure{QStringLiteral("应付款"), QStringLiteral("yfk"), sum("应付款")}
        << Figure{QStringLiteral("已付运费"), QStringLiteral("yifu"), sum("已付运费")}
        << Figure{QStringLiteral("应付余额"), QStringLiteral("yfye"), sum("应付余额")};
    return out;
}

SqlClause statement(const Dialect &d, const Filter &f)
{
    QStringList select{QStringLiteral("承运人名称 as cyr")};
    for (const Figure &x : figures(d, f.partners))
        select << x.expression + QStringLiteral(" as ") + x.alias;
    SqlWhere w;
    w.add(QStringLiteral("委托日期 BETWEEN ? AND ?"), {f.from, f.until});
    w.add(likeContains(d, QStringLiteral("承运人名称"), f.name));
    w.add(likeContains(d, QStringLiteral("核销标志"), f.flag));
    // An order without a type is no hand-over: it counts with the drivers.
    if (f.partners)
        w.add(QStringLiteral("发车类型=?"), {QStringLiteral("同行外包")});
    else
        w.add(QStringLiteral("COALESCE(发车类型, '')<>?"), {QStringLiteral("同行外包")});
    w.add(BranchScopeClause(QStringLiteral("网点编号"), f.branch, f.sub));
    return {QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from 委托单") + w.text()
                + QStringLiteral(" GROUP BY 承运人名称 ORDER BY 承运人名称"),
            w.params()};
}

} // namespace CarrierSummary
