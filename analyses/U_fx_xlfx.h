#pragma once
#include "shell/workwindow.h"
#include "platform/ui/analysisframe.h"

#include <QList>
#include <QPointer>

class DataGrid;
class DataSet;
class DateEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The route analysis: waybills per destination and creating branch on three
// pages, each with its own dates, query, work table and totals.
namespace RouteAnalysis {

enum Page { Branches = 0, Routes = 1, Income = 2 };

// 线路分析1..3: 网点 (not on page 3), 线路 and the five figures.
WorkTableDef workTable(Page page);

// The grouped statement of a page: dates inclusive; the selector is page 1's
// branch name or page 2's destination (empty: all of them).
ServerStatement statement(Page page, const QString &from, const QString &until, const QString &selector);

// Work rows from the grouped result, texts trimmed, figures as numbers.
WorkRows rows(Page page, const RowSet &grouped);

} // namespace RouteAnalysis

// "单一网点多线路分析"
class TF_fx_xlfx : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    TF_fx_xlfx();

    QTabWidget *SeSkinPageControl1;
    // Page 1: every branch by name (an empty item first), grid MainGrid.
    DateEdit *date1, *date2;
    QComboBox *Edit1;
    QPushButton *BitBtn1;
    // Page 2: a destination from the route pick list or typed.
    DateEdit *date3, *date4;
    QLineEdit *edit2;
    QPushButton *BitBtn4;
    DataSet *ADO_A2;
    DataGrid *dxDBGrid1;
    // Page 3.
    DateEdit *date5, *date6;
    QPushButton *BitBtn5;
    DataSet *ADO_A3;
    DataGrid *dxDBGrid2;
    // Totals of each page: 票数总计, 件数, 重量, 体积, 收入.
    QList<QLineEdit *> Edita, Editb, Editc;

    // The three queries; true when the page got rows.
    bool BitBtn1Click();
    bool BitBtn4Click();
    bool BitBtn5Click();
    void edit2ButtonClick();

    ServerStatement statement(RouteAnalysis::Page page) const;
    DataSet *pageData(RouteAnalysis::Page page) const;
    DataGrid *pageGrid(RouteAnalysis::Page page) const;
    QList<QLineEdit *> pageTotals(RouteAnalysis::Page page) const;

private:
    bool query(RouteAnalysis::Page page);
    void showTotals(RouteAnalysis::Page page);
};

extern QPointer<TF_fx_xlfx> F_fx_xlfx;
