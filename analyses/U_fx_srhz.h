#pragma once
#include "shell/workwindow.h"
#include "platform/ui/analysisframe.h"
#include "platform/ui/sqlfilter.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class AmountEdit;
class BranchScope;
class DataSet;
class Dialect;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The shipment summary: waybills of a date range summed per value of a chosen
// column and per creating branch, in one grouped statement.
namespace ShipmentSummary {

// The columns the summary groups by, as the radio buttons offer them.
QStringList dimensions();
// The party columns the free text is searched in.
QStringList parties();
// The figures the rows can be narrowed by, and the work column each compares.
QList<QPair<QString, QString>> figures();
// The comparisons the figure filter offers.
QStringList comparisons();

struct Filter {
    QString from, until;       // 托运日期, inclusive
    QString dimension;         // one of dimensions()
    QString party;             // one of parties()
    QString partyText;         // part of the party column; empty: every waybill
    QString branch;            // Filiale1
    bool sub = false;          // 含下级
};

// 收入汇总表: 发货方名称, 操作单位 and the thirteen figures.
WorkTableDef workTable();

// One row per value of the dimension and creating branch, in the order of the
// dimension (an empty one first), then of the branch. A dimension or party
// column not offered is refused with DbError.
ServerStatement statement(const Dialect &d, const Filter &f);

// Work rows of 收入汇总表 from the grouped result: names trimmed, every figure
// a number (an empty sum 0).
WorkRows rows(const RowSet &grouped);

// The figure filter over the work rows: the chosen figure's column compared
// with the value as a number. An empty figure: no condition; a figure or a
// comparison not offered is refused with DbError.
SqlClause figureCondition(const QString &figure, const QString &comparison, double value);

} // namespace ShipmentSummary

// "发货汇总表": the summary in the window's own 收入汇总表. The grid shows the
// rows that pass the figure filter (also for the find and "刷新"); "打印"
// takes every row of the table.
class TF_fx_srhz : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    TF_fx_srhz();

    BranchScope *edit2;          // 网点, Check1 "含下级"
    QComboBox *edit1;            // party column
    QLineEdit *edit3;            // its text
    QComboBox *edit4;            // figure
    QComboBox *edit5;            // comparison
    AmountEdit *edit6;           // value
    QList<QRadioButton *> RB;    // RB1 .. RB9, the dimension
    DataSet *ADO_A1;             // every work row: what "打印" binds

    QString dimension() const;   // the ticked radio button's caption
    ShipmentSummary::Filter filter() const;
    ServerStatement statement() const;
    bool bbchaxClick();
    bool Buttonz5Click();

private:
    void setGridColumns(const QString &heading);
};

extern QPointer<TF_fx_srhz> F_fx_srhz;
