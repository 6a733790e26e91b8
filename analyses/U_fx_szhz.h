#pragma once
#include "shell/workwindow.h"
#include "analyses/periodmatrix.h"
#include "platform/ui/analysisframe.h"

#include <QPointer>

class BranchScope;
class QComboBox;
class QLineEdit;
class CommandMenu;

// The income/expense summary "收支汇总": the journal of a branch summed per
// subject and type into the window's own 收支汇总表, or one expense subject
// per row against the months of a year or the days of a month in its own
// 网点经营报表. One view is shown at a time, and each query closes the other
// views' data sets.
class TF_fx_szhz : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    TF_fx_szhz();

    BranchScope *edit3;    // 网点, Check1 "含下级" ticked
    QComboBox *edit5;      // 收支类型: empty, 收入, 支出
    QLineEdit *edita;      // hidden: the period of the last matrix
    MatrixView *yearly;    // MainGrid2 over ADO_A2
    MatrixView *monthly;   // MainGrid3 over ADO_A3
    CommandMenu *ChaXuMenu;
    CommandMenu *dayinMenu;

    static WorkTableDef summaryTable();   // 收支汇总表
    // Work rows from the grouped journal: 收入汇总 only on 收入 rows,
    // 支出汇总 only on 支出 rows.
    static WorkRows summaryRows(const RowSet &grouped);

    ServerStatement statement() const;    // the summary
    bool bbchaxClick();
    // The yearly and the monthly matrix: the question, then the matrix. False
    // on No, and when the matrix has no rows.
    bool dxBarButton35Click();
    bool dxBarButton36Click();
    // What a matrix reads, as it runs.
    ServerStatement matrixRows() const;
    PeriodMatrix::Amounts matrixAmounts() const;
    // The question of a matrix, for the period in edita.
    static QString question(PeriodMatrix::Kind kind, const QString &period);

    // 0 the summary, 1 the yearly, 2 the monthly matrix.
    void showView(int view);
    int shownView() const;

private:
    bool matrix(MatrixView *view);
};

extern QPointer<TF_fx_szhz> F_fx_szhz;
