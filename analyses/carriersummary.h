#pragma once
#include "shell/workwindow.h"
#include "platform/ui/analysisframe.h"
#include "platform/ui/sqlfilter.h"

#include <QList>
#include <QPointer>
#include <QString>

class BranchScope;
class Dialect;
class QComboBox;
class QLineEdit;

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

// 同行汇总表: 同行名称 and every figure, the drivers' 报销金额 included.
WorkTableDef workTable();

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
ServerStatement statement(const Dialect &d, const Filter &f);

// Work rows of 同行汇总表 from the grouped result: the name trimmed, every
// figure a number (an empty sum 0); a figure the statement does not sum
// (the partners' 报销金额) stays empty.
WorkRows rows(const RowSet &grouped);

} // namespace CarrierSummary

// What tells the driver summary from the partner summary.
struct CarrierSide {
    QString caption;       // "司机汇总"
    QString global;        // "F_fx_sjhz"
    bool partners = false;
    QString nameHeading;   // heading and filter label of 同行名称
    QString countHeading;  // heading of 托运次数
    QString pickTarget;    // the pick list's command target
    QString report;
    QString exportRemark;

    static CarrierSide drivers();
    static CarrierSide partnerCarriers();
};

// The summary window: the grouped orders in the window's own 同行汇总表,
// in two bands with the carrier's name fixed at the left.
class CarrierSummaryWindow : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    explicit CarrierSummaryWindow(const CarrierSide &side);
    const CarrierSide side;

    BranchScope *edit2;   // 网点, Check1 "含下级"
    QLineEdit *edit1;     // 司机姓名 / 同行名称
    QComboBox *edit3;     // 核销标志

    CarrierSummary::Filter filter() const;
    ServerStatement statement() const;
    bool bbchaxClick();
    void edit1ButtonClick();
};

class TF_fx_sjhz : public CarrierSummaryWindow {
    Q_OBJECT
public:
    TF_fx_sjhz() : CarrierSummaryWindow(CarrierSide::drivers()) {}
};

class TF_fx_thhz : public CarrierSummaryWindow {
    Q_OBJECT
public:
    TF_fx_thhz() : CarrierSummaryWindow(CarrierSide::partnerCarriers()) {}
};

extern QPointer<TF_fx_sjhz> F_fx_sjhz;
extern QPointer<TF_fx_thhz> F_fx_thhz;
