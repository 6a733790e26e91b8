#pragma once
#include "shell/workwindow.h"
#include "analyses/periodmatrix.h"
#include "platform/ui/analysisframe.h"

#include <QPointer>

class BranchScope;
class QAction;
class QLineEdit;
class CommandMenu;

// The branch income analysis "网点收入汇总": the waybills of a date range
// per creating branch (count, income, cost, gross profit, open receivables)
// in the window's own 网点经营分析, and each branch's income against the
// months of a year or the days of a month. The summary and the two matrices
// are three tables of the window, each kept while another is built; one
// grid is shown at a time.
class TF_fx_jyfx : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    TF_fx_jyfx();

    BranchScope *edit2;    // 网点, Check1 "含下级" unticked
    QLineEdit *edita;      // hidden: the period of the last matrix
    MatrixView *yearly;    // MainGrid2 over ADO_A2
    MatrixView *monthly;   // MainGrid3 over ADO_A3
    CommandMenu *ChaXunMenu;
    CommandMenu *dayinMenu;
    CommandMenu *ShuChuMenu;
    QAction *chaxun;       // "网点收入汇总", in 查询's and in 输出's menu

    static WorkTableDef summaryTable();   // 网点经营分析
    // 网点成本 is the freight less the gross profit, both summed.
    static WorkRows summaryRows(const RowSet &grouped);

    ServerStatement statement() const;    // the summary, grouped by Filiale1N
    bool bbchaxClick();
    bool dxBarButton35Click();
    bool dxBarButton36Click();
    ServerStatement matrixRows() const;   // the branches of the scope in code order
    PeriodMatrix::Amounts matrixAmounts() const;   // by Filiale1
    static QString question(PeriodMatrix::Kind kind, const QString &period);

    void showView(int view);   // 0 the summary, 1 the yearly, 2 the monthly matrix
    int shownView() const;

private:
    bool matrix(MatrixView *view);
    void exportMatrix(MatrixView *view, const QString &fileName, const QString &remark);
};

extern QPointer<TF_fx_jyfx> F_fx_jyfx;
