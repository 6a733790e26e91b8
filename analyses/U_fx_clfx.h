#pragma once
#include "shell/workwindow.h"
#include "platform/db/blockquery.h"
#include "platform/ui/analysisframe.h"

#include <QDialog>
#include <QPointer>

class DataGrid;
class DataSet;
class DateEdit;
class Dialect;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The vehicle operation analysis: the trips of a period with a driven
// distance, and the trip expense lines summed per plate and subject.
namespace VehicleAnalysis {

// Trips of the period whose 运行里程 holds a number above 0, on a plate
// containing the text (empty: every plate), by plate, read in blocks with the
// 运行里程 total from the aggregate.
BlockQuery mileage(const Dialect &d, const QString &from, const QString &until, const QString &plate);

// 单车报销分析: 车牌号码, 科目, 报销次数, 金额.
WorkTableDef workTable();
// The expense lines of the period summed per subject and plate, in that order.
ServerStatement expenses(const Dialect &d, const QString &from, const QString &until, const QString &plate);
WorkRows rows(const RowSet &grouped);

// Every expense line of one plate in the period.
ServerStatement detail(const QString &plate, const QString &from, const QString &until);

} // namespace VehicleAnalysis

// "查看单车费用报销": one plate's expense lines, every subject.
class TF_fx_clfx_dcck : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_fx_clfx_dcck(QWidget *parent = nullptr);
    // Reads the plate's lines of the period; false when there are none.
    bool open(const QString &plate, const QString &from, const QString &until);
};

extern QPointer<TF_fx_clfx_dcck> F_fx_clfx_dcck;

// "车辆运营分析"
class TF_fx_clfx : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    TF_fx_clfx();

    QTabWidget *SeSkinPageControl1;
    // Page 1 "车辆里程分析": MainGrid over the trips (CDS_SQL, the server's rows).
    DateEdit *date1, *date2;
    QLineEdit *edit1;
    QPushButton *BitBtn1;
    // Page 2 "单车费用报销分析": MainGrid1 over the window's 单车报销分析.
    DateEdit *date3, *date4;
    QLineEdit *edit3;
    QPushButton *BitBtn2;
    DataSet *ADO_A2;
    DataGrid *MainGrid1;

    bool BitBtn1Click();   // the mileage query
    bool BitBtn2Click();   // the expense query
    void edit1ButtonClick();
    void edit3ButtonClick();
    void MainGridDblClick();   // opens the trip read-only
    void MainGrid1DblClick();  // the plate's expense lines

    BlockQuery mileageQuery() const;
    ServerStatement expenseStatement() const;
    // The detail of the current expense row, over the dates of the query
    // that made the rows.
    ServerStatement detailStatement() const;

private:
    QString m_expenseFrom, m_expenseUntil;
};

extern QPointer<TF_fx_clfx> F_fx_clfx;
