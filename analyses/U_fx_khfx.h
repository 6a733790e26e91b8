#pragma once
#include "shell/workwindow.h"
#include "platform/ui/analysisframe.h"

#include <QPointer>

class BranchScope;
class DataGrid;
class DataSet;
class DateEdit;
class QGroupBox;

// "客户增加/流失分析": the shippers (by 发货人 alone) who sent goods in the
// first period and none in the second (流失客户), and those of the second
// period who sent none in the first (增长客户), each with the company,
// address and telephones he used and the waybills of each combination.
//
// The server finds the names in one pass over both periods, a flag per
// period, and groups only the lost names' first-period waybills and the new
// names' second-period waybills; the period tables are not kept.
class TF_fx_khfx : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    TF_fx_khfx();

    BranchScope *edit1;    // 单位, Check1 "含下级"
    DateEdit *date1, *date2;   // first period (开始日期)
    DateEdit *date3, *date4;   // second period (对比时间)
    QGroupBox *lostBox;    // "流失客户明细" around MainGrid (ADO_A1)
    QGroupBox *newBox;     // "增长客户明细" around MainGrid1
    DataGrid *MainGrid1;
    DataSet *ADO_A2;

    static WorkTableDef lostTable();   // 流失客户
    static WorkTableDef newTable();    // 增长客户

    struct Filter {
        QString from1, until1, from2, until2;
        QString branch;
        bool sub = false;
    };
    Filter filter() const;
    // One row per (lost, 发货人, 发货单位, 发货地址, 发货电话, 发货手机): lost is
    // 1 for a lost shipper's first-period waybills, 0 for a new one's
    // second-period waybills.
    static ServerStatement statement(const Filter &f);
    // The result split into the two tables' rows, texts trimmed, each table
    // ordered by its texts.
    static QHash<QString, WorkRows> rows(const RowSet &grouped);

    bool bbchaxClick();
    void bbshuaxinClick();
    void bbFilterClick();
};

extern QPointer<TF_fx_khfx> F_fx_khfx;
