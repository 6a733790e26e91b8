#pragma once
#include "shell/workwindow.h"
#include "platform/ui/analysisframe.h"
#include "platform/ui/sqlfilter.h"

#include <QPointer>
#include <QString>

class BranchScope;
class Dialect;
class QComboBox;

// The delivery-branch summary: the branch current accounts of own-driver
// trips summed per delivering branch in one grouped statement.
namespace BranchAccountSummary {

struct Filter {
    QString from, until;   // 委托日期, inclusive
    QString name;          // part of 提送网点; empty: every delivering branch
    QString flag;          // part of 付款核销; empty: every state
    QString branch;        // 提送代码
    bool sub = false;      // 含下级
};

// 分点汇总表: 提送网点 and the nine figures.
WorkTableDef workTable();

// One row per delivering branch, in the order of its name (an empty one first).
ServerStatement statement(const Dialect &d, const Filter &f);

// Work rows of 分点汇总表: the name trimmed, every figure a number (an empty sum 0).
WorkRows rows(const RowSet &grouped);

} // namespace BranchAccountSummary

// "分点汇总": the summary in the window's own 分点汇总表.
class TF_fx_fdhz : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    TF_fx_fdhz();

    BranchScope *edit2;   // 网点 (提送代码), Check1 "含下级"
    QComboBox *edit1;     // 提送网点: blank, then the names of the user's branches
    QComboBox *edit3;     // 核销标志 of the payable side

    BranchAccountSummary::Filter filter() const;
    ServerStatement statement() const;
    bool bbchaxClick();
};

extern QPointer<TF_fx_fdhz> F_fx_fdhz;
