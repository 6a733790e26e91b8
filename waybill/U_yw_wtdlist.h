#pragma once
#include "shell/workwindow.h"
#include "shell/querytool.h"
#include "platform/ui/listwindow.h"
#include "platform/ui/picklist.h"

#include <QPointer>

class BranchScope;
class DataGrid;
class DataSet;
class FieldChooser;
class ListFrame;
class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class CommandMenu;
class StoredProc;
struct GridColumn;

// "配载发货": the consignment order list. It lists orders by date, branch,
// state and free fields with the current order's loading lines below, and
// carries the commands on the current order. Other windows reach into it
// while it is open: the editor's change rule reopens CDS_SQL, and departure
// and arrival write the current row.
class TF_yw_wtdlist : public WorkWindow, public ListWindowParts, public PickReceiver, public QueryToolCaller {
    Q_OBJECT
public:
    enum class Query {
        Quick,                 // 查询, 快捷查询(&Q)...
        ByDestinationBranch,   // 按目的网点查询
        Unsent,                // 列出未发委托单
        OnTheWay,              // 列出在途委托单
        Arrived,               // 列出到达委托单
        DestinationNotArrived, // 列出目的站未到委托单
        DestinationAll,        // 列出目的站全部委托单
        Today,                 // 列出本日委托单
        ThisMonth,             // 列出本月委托单
        ThisYear,              // 列出本年委托单
        All,                   // 列出所有委托单 (asks first)
        Find,                  // 模糊查询 of the find panel
        DriverTrips            // the driver trips of the date range, for 门市余额报表（上货）
    };

    TF_yw_wtdlist();
    ~TF_yw_wtdlist() override;

    QGroupBox *detailBox;      // 明细单
    DataGrid *MainGrid2;       // the current order's lines
    StoredProc *ADOStoredProc1;
    DataGrid *MainGrid3;       // the month statistic
    DataSet *monthData;        // 上货月收入报表 on the workstation's file

    QLineEdit *Edit1;          // 目的地 (route pick list)
    QComboBox *facwd;          // 发车网点
    QComboBox *mudwd;          // 目的网点
    FieldChooser *editb;       // a field of the order ...
    QLineEdit *editc;          // ... and its value
    BranchScope *Edit4;        // 单位 and 含下级 (Check1)
    QLineEdit *edit2;          // hidden: 承运人, from the vehicle pick list
    QLineEdit *edit3;          // hidden: 车牌号码
    QLineEdit *TABLE;          // hidden: "委托单", for the query tool
    QLineEdit *edita;          // hidden: the month of the statistic

    CommandMenu *prints;       // the drop-down of 打印
    QAction *actMonthStatistic; // 统计上货月收入 (not shown)
    QAction *actMonthPrint;     // 打印月收入报表（上货） (not shown)
    bool monthPrintReady = false; // set by the month statistic; a hidden entry is never enabled

    // Runs the query with the empty-result check and the row rule; false
    // when it listed nothing or was not asked for.
    bool query(Query q);
    bool AClick();             // empty-result check
    void MainGridClick();      // row rule: detail and 发车/到达

    void bbAddClick();
    void bbxiugaiClick();
    void bbshanchuClick();
    void MainGridDblClick();
    void MainGrid2DblClick();
    bool monthStatistic();

    void printOrders();        // 打印委托清单
    void printLoadingList();   // 配载装车清单
    void printTripList();      // 打印随车清单
    void printMonth();         // 打印月收入报表（上货）
    void printOrderSheets();   // 委托清单(单张) and (多张), never offered
    bool printShopLoading();   // 打印门市余额报表（上货）: asks, lists the driver trips, prints
    void printShopUnloading(); // 打印门市余额报表（下货）
    void printShopReceivable(); // 下货配载门市应收报表

    void picked(const QString &) override {}

    // The query tool's schemes run on 委托单, scoped by 单位编码 from
    // Edit4/Check1; the detail and the row rule follow, the month statistic goes.
    QString queryToolTable() const override;
    QString queryToolBranchColumn() const override;
    const BranchScope *queryToolScope() const override;
    bool runQueryToolCondition(const SqlClause &condition) override;

    // The order grid's columns.
    static QList<GridColumn> orderColumns();

protected:
    bool canClose() override;

private:
    void showOrders(bool on);
};

extern QPointer<TF_yw_wtdlist> F_yw_wtdlist;
