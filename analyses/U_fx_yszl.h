#pragma once
#include "shell/workwindow.h"
#include "platform/ui/analysisframe.h"

#include <QDate>
#include <QPointer>

class BranchScope;
class DateEdit;
class QLineEdit;

// What tells the receivable aging from the payable one.
struct AgingSide {
    QString caption;       // "应收帐龄分析"
    QString global;        // "F_fx_yszl": the pick lists' caller name
    QString table;         // 发货单 / 委托单
    QString amount;        // 应收余额 / 应付余额
    QString dateColumn;    // 托运日期 / 委托日期
    QString partyColumn;   // 发货单位 / 承运人名称
    QString branchColumn;  // Filiale1 / 网点编号
    QString partyLabel;    // 发货方 / 承运方
    QString heading;       // the first column's heading
    QString report;
    QString exportRemark;
    bool receivable = true;

    static AgingSide receivables();
    static AgingSide payables();
};

// The four bucket bounds of a cut-off and the cut-off itself, as date texts.
// The day stays the cut-off's own (2026-05-31 gives 2026-02-31): the bounds
// are compared with the stored date texts as texts.
struct AgingBounds {
    QString cutoff, a, b, c, d;
};

// The receivable or payable aging: the open balances in five age buckets as
// of a cut-off date, a total row and each bucket's share, in the window's own
// 帐龄分析. One statement with five conditional sums gives the buckets.
class AgingWindow : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    explicit AgingWindow(const AgingSide &side);
    const AgingSide side;

    BranchScope *edit2;     // 网点, Check1 "含下级" ticked
    DateEdit *date1;        // 截止日期
    QLineEdit *edit1;       // the party, with its pick list
    // Hidden: the cut-off and the four bounds, following date1.
    QLineEdit *editw, *edita, *editb, *editc, *editd;

    static WorkTableDef workTableDef();
    static AgingBounds DateClick(const QDate &cutoff);
    // The bucket labels with their ranges, youngest first, and the total's.
    static QStringList bucketLabels(const AgingBounds &b);
    static QString totalLabel();
    // The share of a bucket: "100%" for a row equal to the total at the
    // cent, "—" while the total is 0, else the percentage.
    static QString share(double amount, double total);
    // The six work rows from the five sums.
    static WorkRows agingRows(const AgingBounds &b, const QVector<double> &sums);

    // The statement of the current filters; throws DbError on a bad cut-off.
    ServerStatement statement() const;
    bool bbchaxClick();
    void edit1ButtonClick();

private:
    void date1Change();
};

class TF_fx_yszl : public AgingWindow {
    Q_OBJECT
public:
    TF_fx_yszl() : AgingWindow(AgingSide::receivables()) {}
};

class TF_fx_yfzl : public AgingWindow {
    Q_OBJECT
public:
    TF_fx_yfzl() : AgingWindow(AgingSide::payables()) {}
};

extern QPointer<TF_fx_yszl> F_fx_yszl;
extern QPointer<TF_fx_yfzl> F_fx_yfzl;
