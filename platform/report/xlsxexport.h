#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace Rpt {

// One sheet to write: model columns in order with their captions, and rows.
struct GridSheet {
    QAbstractItemModel *model = nullptr;
    QList<int> columns;   // empty: every column
    QStringList captions; // empty: the model's horizontal header texts
    bool allRows = true;  // all rows, fetched to the end
    QList<int> rows;      // otherwise these, in this order
    QString sheetName;    // empty: "Sheet1"
};

// The view's visible columns in visual order with their header captions; all
// rows of its model, or only those the view does not hide.
GridSheet sheetFromView(const QTableView *view, bool allRows);

// A bold caption row, then the rows: numbers as numbers, dates as
// "yyyy-MM-dd" text, everything else as text.
bool writeXlsx(const QString &file, const GridSheet &sheet, QString *error = nullptr);

// The standard save dialog: proposed name, default suffix "xlsx", filter
// naming the Excel workbook, opened through Modal::exec; empty when cancelled.
QString chooseXlsxFile(QWidget *parent, const QString &proposed);

struct ExportHooks {
    std::function<bool(const QString &right)> checkRight;  // asked for "导出权限"; empty: allowed
    std::function<QString(QWidget *parent, const QString &proposed)> chooseFile; // empty: chooseXlsxFile
    std::function<void(const QString &file)> log;          // only after a file was written
};

// The grid export command: rights check, save dialog proposing the window's
// caption + ".xlsx", the grid's rows (all with saveAll, else those shown),
// then the log. A write failure is shown through Msg::error and not logged.
// True when a file was written.
bool ExportGridToExcel(QWidget *window, QTableView *grid, bool saveAll, const ExportHooks &hooks);

} // namespace Rpt
