#pragma once
#include "shell/workwindow.h"
#include "platform/ui/analysisframe.h"

#include <QPointer>

class BranchScope;
class QComboBox;
class QLineEdit;

// "业绩汇总分析": the waybills of a period summed per salesman into the
// window's own 业绩汇总表. The find sums the server's waybills again, over
// every date and commission flag, in its own branch scope.
class TF_fx_yjfx : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    TF_fx_yjfx();

    BranchScope *edit3;   // 网点, Check1 "含下级"
    QLineEdit *edit1;     // 业务员, filled by the employee pick list
    QComboBox *edit2;     // 核销标志 (of the commission)

    static WorkTableDef workTable();
    // Work rows from the grouped result: the name trimmed, the figures as
    // numbers in the work table's order (an empty sum 0).
    static WorkRows rows(const RowSet &grouped);

    ServerStatement statement() const;      // "查询"
    ServerStatement findStatement() const;  // "模糊查询"
    bool bbchaxClick();
    bool Buttonz5Click();
    void edit1ButtonClick();

private:
    bool fill(const ServerStatement &s);
};

extern QPointer<TF_fx_yjfx> F_fx_yjfx;
