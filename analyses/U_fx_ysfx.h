#pragma once
#include "shell/workwindow.h"
#include "platform/ui/analysisframe.h"
#include "platform/ui/sqlfilter.h"

#include <QPointer>

class BranchScope;

// What tells the receivable analysis from the payable one.
struct BalanceSide {
    QString caption;        // "应收款分析"
    QString global;         // "F_fx_ysfx"
    QString table;          // 发货单 / 委托单
    QString party;          // 发货人 / 承运人名称
    QString billed;         // 运单总金额 / 运费总额
    QString settled;        // 已收运费 / 已付运费
    QString open;           // 应收余额 / 应付余额
    QString dateColumn;     // 托运日期 / 委托日期
    QString branchColumn;   // Filiale1 / 网点编号
    WorkTableDef work;      // name, billed, settled, open, share
    QStringList headings;   // the grid's, in the work table's order
    QString report;
    QString exportRemark;
    QString ledgerRight;    // the settlement window's menu right
    QString ledgerTarget;   // its command target
    QString agingTarget;    // the aging window's command target
    bool receivable = true;

    static BalanceSide receivables();
    static BalanceSide payables();
};

// The receivable or payable analysis: per counterparty what was billed,
// settled and is still open over a date range, with each row's share of all
// open balances, in the window's own work table. "明细帐" hands the current
// counterparty's documents to the settlement window, "帐龄分析" brings up the
// aging window.
class BalanceWindow : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    explicit BalanceWindow(const BalanceSide &side);
    const BalanceSide side;

    BranchScope *edit1;     // 网点, Check1 "含下级"

    // The share of a row: "0" while the total is 0 at the cent, "100%" for a
    // row equal to it, else the percentage.
    static QString share(double open, double total);
    // Work rows from the grouped result (name, billed, settled, open):
    // rows billed 0 at the cent are skipped, then the shares.
    static WorkRows balanceRows(const RowSet &grouped);

    ServerStatement statement() const;
    bool bbchaxClick();
    // "明细帐" on the current row; false when nothing was handed over.
    bool bbDanjuClick();
    // The documents "明细帐" hands over for the current row: its party, the
    // dates and branch scope of the query that made the rows.
    SqlClause detailClause() const;
    void bbCopyClick();

private:
    struct Kept {
        QString from, to;
        SqlClause branch;
    } m_kept;
};

class TF_fx_ysfx : public BalanceWindow {
    Q_OBJECT
public:
    TF_fx_ysfx() : BalanceWindow(BalanceSide::receivables()) {}
};

class TF_fx_yffx : public BalanceWindow {
    Q_OBJECT
public:
    TF_fx_yffx() : BalanceWindow(BalanceSide::payables()) {}
};

extern QPointer<TF_fx_ysfx> F_fx_ysfx;
extern QPointer<TF_fx_yffx> F_fx_yffx;
