#pragma once
#include "platform/ui/sqlfilter.h"

#include <QList>
#include <QString>

class Dialect;

// The driver and partner summaries: consignment orders of a date range
// summed per carrier in one grouped statement.
namespace CarrierSummary {

// A figure of a summary row: the work column, the statement's alias and what
// the statement sums. Two are crossed on purpose: 运单总收入 holds the orders'
// 运费总额, and 运费总额 their transfer freight.
struct Figure {
    QString column;
    QString alias;
    QString expression;
};
// The work columns after 同行名称, in the grid's order; 报销金额 only for
// the drivers.
QList<Figure> figures(const Dialect &d, bool partners);

struct Filter {
    bool partners = false;   // the partner summary: hand-overs only
    QString from, until;     // 委托日期, inclusive
    QString name;            // part of 承运人名称; empty: every carrier
    QString flag;            // part of 核销标志; empty: every state
    QString branch;          // 网点编号
    bool sub = false;        // 含下级
};

// One row per carrier in the order of 承运人名称: the name as cyr, then the
// figures under their aliases.
SqlClause statement(const Dialect &d, const Filter &f);

} // namespace CarrierSummary
