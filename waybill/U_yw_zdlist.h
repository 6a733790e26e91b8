#pragma once
#include "shell/workwindow.h"
#include "shell/querytool.h"
#include "platform/db/connection.h"
#include "platform/ui/listwindow.h"
#include "platform/ui/sqlfilter.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>

class BranchScope;
class CommandMenu;
class DataGrid;
class DataSet;
class DateEdit;
class FieldChooser;
class ListFrame;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
struct FieldChoice;
struct GridColumn;

// The six commands the row-state rule switches.
struct RowCommands {
    bool modify = false;   // 修改
    bool voidIt = false;   // 作废
    bool audit = false;    // 审核
    bool load = false;     // 配载
    bool signOff = false;  // 签收
    bool receipt = false;  // 回单
    bool operator==(const RowCommands &o) const = default;
};

// The rule as one table of waybill state (and, in the destination stock, the
// receipt requirement) to the commands it allows; what the table does not
// list allows none of them.
RowCommands RowStateCommands(const QString &state, const QString &receiptRequired);

// Row colours of the waybill view by state, and of the stock view by
// document kind; an invalid colour leaves the row as it is.
QColor WaybillStateColour(const QString &state, const QColor &windowColour);
QColor StockKindColour(const QString &kind);

// What the register and the tracking window share.
// A statement of a waybill view. The rows are put in order by the client: a
// month of a large company sorted by the server spills to disk.
struct WaybillStatement {
    QString sql;
    QVariantList params;
    QString orderBy;         // column the rows are listed by
    bool descending = false;
};
// Runs a waybill-view statement and orders its rows.
RowSet FetchWaybillRows(DbConnection &db, const WaybillStatement &s);
// The 24 columns the find panel of a waybill list searches, "运单号" first.
QList<FieldChoice> WaybillFindColumns();
// The waybill grid, coloured by state, disabled until a query lists rows.
void SetUpWaybillGrid(DataGrid *grid, DataSet *rows, const QList<GridColumn> &columns);
// The stock grid under the frame, coloured by document kind, hidden at first.
DataGrid *AddStockGrid(QWidget *window, ListFrame *frame, const QString &name, DataSet *rows,
                       const QList<GridColumn> &columns);
// "万能查询" at the end of a query menu: the general query tool on this
// caller, off while the shell has none.
QAction *AddGeneralQuery(CommandMenu *menu, const QString &caller);

// "收货开单": the waybill register. Two views: the waybills (CDS_SQL, MainGrid)
// and the stock (CDS_SQL1, MainGrid2), one shown at a time. The commands act on
// the current row of the view that is shown.
class TF_yw_zdlist : public WorkWindow, public ListWindowParts, public QueryToolCaller {
    Q_OBJECT
public:
    TF_yw_zdlist();
    ~TF_yw_zdlist() override;

    enum class Query {
        Quick,          // 查询, 快捷查询(&Q)...
        ToThisBranch,   // 列出到本点运单
        Loading,        // 列出配载货运单
        InTransit,      // 列出在途货运单
        AtDestination,  // 列出目的仓运单
        Unsigned,       // 列出未签收单据
        NoReceipt,      // 列出未回单单据
        Unsettled,      // 列出未核销单据
        Unaudited,      // 列出未审核单据
        Audited,        // 列出已审核单据
        All,            // 列出全部货运单
        TransferOut,    // 列出始发中转货
        TransferIn,     // 列出到达中转货
        Today,          // 列出本日货运单
        ThisMonth,      // 列出本月货运单
        ThisYear,       // 列出本年货运单
        Voided,         // 列出已作废单据
    };

    DataSet *CDS_SQL1;    // stock view
    DataGrid *MainGrid2;
    QLineEdit *TABLE;     // hidden: "发货单", for the query tool

    DateEdit *date1;
    DateEdit *date2;
    QComboBox *edit1;     // 始发网点 (收货网点)
    QComboBox *edit2;     // 目的网点
    QLineEdit *edit3;     // 目的地 (目的站), with the route pick list
    FieldChooser *editb;  // free field
    QLineEdit *editc;     // its value
    BranchScope *Edit5;   // 单位 with Check1 "含下级"

    // The statement of a query (waybill view) without asking anything.
    using Statement = WaybillStatement;
    RowSet fetch(const Statement &s) const;
    Statement statementFor(Query q) const;
    // Whether the query takes 托运日期 from the filter.
    static bool readsDates(Query q);
    Statement findStatement() const;
    Statement stockStatement() const;
    // The question a query asks first; empty when it asks none.
    QString questionFor(Query q) const;

    // Runs a query command as the menu does; false when the user said No.
    bool runQuery(Query q);
    QAction *queryAction(Query q) const { return m_queryActions.value(int(q)); }
    bool Buttonz5Click();       // 模糊查询
    bool listStock();           // 列出库存货运单
    void AClick();              // empty-result check of the waybill view
    void applyRowState();       // row-state rule on the shown view's current row
    void bbshuaxinClick();      // 刷新

    bool stockShown() const;
    bool voidedShown() const { return m_voided; }
    // The waybill number of the shown view's current row (trimmed).
    QString currentNumber() const;

    // Commands.
    void bbAddClick();
    bool bbxiugaiClick();       // after 修改权限: the settlement guard, then the editable opening
    void openReadOnly();        // double click
    bool auditOne(bool confirm);
    bool auditAll(bool confirm);
    bool bbzuofeiClick();       // 作废
    void printList(bool transfer);
    void printLabels();          // 打印货物标签
    void exportGrid(bool stock);
    // After a waybill changed elsewhere: its rows in both views read again
    // (and dropped when it no longer exists).
    void reloadWaybill(const QString &number);

    QAction *auditAction(bool all, bool confirm) const;
    QAction *printAction(const QString &caption) const;
    QAction *exportAction(bool stock) const { return stock ? m_exportStock : m_exportList; }

    // The query tool's schemes run on 发货单 in the waybill view, scoped by
    // Filiale1 from Edit5/Check1.
    QString queryToolTable() const override;
    QString queryToolBranchColumn() const override;
    const BranchScope *queryToolScope() const override;
    bool runQueryToolCondition(const SqlClause &condition) override;

    // The waybill grid's columns, and the columns the list reads besides them.
    static QList<GridColumn> waybillColumns();
    static QList<GridColumn> stockColumns();

private:
    void buildCommands();
    // A command that opens the dispatch area's window on the current waybill
    // (after "修改权限"), locked until that window is registered.
    void addForeign(const QString &name, const QString &caption, const QString &target);
    void buildFilters();
    void buildGrids();
    void showStock(bool on);
    void setSixCommands(const RowCommands &c);
    QString selectList(const QString &table) const;
    void refreshAfterQuery();
    bool runWaybillStatement(const Statement &s);

    QHash<int, QAction *> m_queryActions;
    QList<QAction *> m_auditActions;
    QList<QAction *> m_printActions;
    QAction *m_exportList = nullptr;
    QAction *m_exportStock = nullptr;
    CommandMenu *m_queryMenu = nullptr;
    Statement m_last;       // the waybill view's last query, for "刷新"
    bool m_voided = false;
    bool m_querying = false;
};

extern QPointer<TF_yw_zdlist> F_yw_zdlist;
