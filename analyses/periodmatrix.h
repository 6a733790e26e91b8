#pragma once
#include "platform/ui/analysisframe.h"
#include "platform/db/connection.h"
#include "platform/ui/sqlfilter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DataGrid;
class DataSet;
class QLineEdit;
class QWidget;

// The month and day matrices of the income/expense summary and the branch
// income analysis: one row per label, one cell per month of a year or per
// day of a month, each cell the amounts of that period grouped on the server.
namespace PeriodMatrix {

enum Kind { Yearly, Monthly };

// The period of a date: "2026" or "2026-03".
QString period(Kind kind, const QDate &date);
// 12 or 31.
int cellCount(Kind kind);
// "一月" .. "十二月" for the yearly cells, the number itself for the days.
QString cellHeading(Kind kind, int cell);

// A matrix table: 名称 and the number cells "1" .. "31".
WorkTableDef workTable(const QString &name);

// The amounts of a period as key k, cell c, sum a, grouped by key and cell.
// The period is a range on the indexed date column, which takes the rows
// whose date text begins with the period.
struct Amounts {
    QString table;       // 收支表, 发货单
    QString key;         // the column an amount finds its row by
    QString amount;      // what is summed
    QString dateColumn;  // "yyyy-mm-dd" text, indexed
    SqlClause scope;     // the branch scope, or empty
};
ServerStatement amountsStatement(const Amounts &a, Kind kind, const QString &period);

// The work rows from the rows' statement (label first, key second, in the
// matrix's order): one per row with every cell empty; each amount
// added to the first row with its key. A key no row has is dropped, as is a
// cell outside the period.
WorkRows fill(const RowSet &rows, const RowSet &amounts, Kind kind);

} // namespace PeriodMatrix

// A matrix shown in an analysis window: a grid of its own over the window's
// matrix table, beside the window's other grids.
class MatrixView {
public:
    MatrixView(AnalysisFrame *frame, PeriodMatrix::Kind kind, const QString &table, const QString &gridName,
               const QString &dataSetName);
    PeriodMatrix::Kind kind;
    QString table;      // the description's name
    DataSet *ds;        // ADO_A2 / ADO_A3
    DataGrid *grid;     // MainGrid2 / MainGrid3

    // The grid's columns: 名称 under this heading (with its row count when
    // given), the period's cells summed with format "0".
    void setColumns(const QString &labelHeading, const QString &countFormat);

    // Builds the matrix of this period into the table and shows it in the
    // data set; the empty check reads the rows. A database error leaves the
    // matrix empty and says why. True when there are rows.
    bool build(const ServerStatement &rows, const PeriodMatrix::Amounts &amounts, const QString &period);
    // The matrix command: the period of the date goes into periodEdit and
    // its question is asked; a Yes builds the matrix. Empty on a bad date or
    // a No, else whether the matrix has rows.
    std::optional<bool> ask(QWidget *owner, const QDate &date, QLineEdit *periodEdit,
                            const std::function<QString(PeriodMatrix::Kind, const QString &)> &question,
                            const std::function<ServerStatement()> &rows,
                            const std::function<PeriodMatrix::Amounts()> &amounts);
    void close();

private:
    AnalysisFrame *m_frame;
};

// The summary grid (0) or one of the two matrices (1 yearly, 2 monthly) in
// the window's one place for a grid, and which of them is shown.
void ShowMatrixView(DataGrid *summary, MatrixView *yearly, MatrixView *monthly, int view);
int ShownMatrixView(const MatrixView *yearly, const MatrixView *monthly);
