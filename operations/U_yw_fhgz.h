#pragma once
#include "shell/querytool.h"
#include "shell/workwindow.h"
#include "waybill/U_yw_zdlist.h"
#include "platform/db/connection.h"
#include "platform/ui/listwindow.h"
#include "platform/ui/sqlfilter.h"

#include <QHash>
#include <QPointer>

class BranchScope;
class DataGrid;
class DataSet;
class DateEdit;
class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
struct GridColumn;

// "发货跟踪": where a shipment is. Waybills of the branch by ready-made
// questions, coloured by state, with the cargo events of the current one
// below; or the stock a branch holds in place of the waybills. Writes nothing
// itself; "赔款" opens the claim dialog.
class TF_yw_fhgz : public WorkWindow, public ListWindowParts, public QueryToolCaller {
    Q_OBJECT
public:
    TF_yw_fhgz();
    ~TF_yw_fhgz() override;

    enum class Query {
        Quick,      // 查询, 快捷查询(&Q)...
        Unsigned,   // 列出未签收单据
        NoReceipt,  // 列出未回单单据
        Unsettled,  // 列出未核销单据
        ByNumber,   // 按单号查货运单 (every branch)
    };

    DataSet *CDS_SQL1;    // the timeline: 货物流程 of the current waybill
    DataGrid *MainGrid2;
    DataSet *CDS_SQL2;    // the stock list
    DataGrid *MainGrid3;
    QGroupBox *timelineBox;
    QLineEdit *TABLE;     // hidden: "发货单"

    BranchScope *edit4;   // 单位 with Check1 "含下级"
    DateEdit *date1;
    DateEdit *date2;
    QLineEdit *edit1;     // 目的地, with the route pick list
    QLineEdit *editc;     // 运单号

    using Statement = WaybillStatement;
    Statement statementFor(Query q) const;
    Statement findStatement() const;
    Statement stockStatement() const;

    // The query commands as the menu runs them; true when rows came back.
    bool runQuery(Query q);
    bool Buttonz5Click();    // 模糊查询
    bool listStock();        // 列出库存货运单
    void MainGridClick();    // the current waybill's events into the timeline
    void bbxiugaiClick();    // 刷新
    void viewCurrent();      // 查看
    bool claimCurrent();     // 赔款 (after 修改权限)
    void printWaybills();    // 打印发货单
    void printTimeline();    // 打印货物流程
    bool exportTimeline();   // 导出; true when a file was written

    bool stockShown() const;
    // The waybill number of the shown view's current row (trimmed).
    QString currentNumber() const;

    // The general query tool's hand-off: the branch condition B, a built
    // statement run with B into CDS_SQL followed by the steps after a query,
    // and the tool's clear.
    SqlClause branchCondition() const;
    bool runBuiltStatement(const QString &sql, const QVariantList &params);
    void clearQuery();

    // The query tool's caller: 发货单 under Filiale1 and the window's branch choice.
    QString queryToolTable() const override;
    QString queryToolBranchColumn() const override;
    const BranchScope *queryToolScope() const override;
    bool runQueryToolCondition(const SqlClause &condition) override;

    QAction *queryAction(Query q) const { return m_queryActions.value(int(q)); }
    QAction *stockAction() const { return m_stockAction; }
    QAction *generalQueryAction() const { return m_generalQuery; }
    QAction *printAction(bool timeline) const { return timeline ? m_printTimeline : m_printWaybills; }

    static QList<GridColumn> waybillColumns();
    static QList<GridColumn> stockColumns();

private:
    // Lists a statement's rows in CDS_SQL, then the steps after a query.
    bool showRows(const QString &sql, const QVariantList &params);

    void buildCommands();
    void buildFilters();
    void buildGrids();
    void showStock(bool on);
    void setFourCommands(bool on, bool withPrint = true);
    RowSet fetch(const Statement &s) const;
    bool runWaybillStatement(const Statement &s, bool withPrint);

    QHash<int, QAction *> m_queryActions;
    QAction *m_stockAction = nullptr;
    QAction *m_generalQuery = nullptr;
    QAction *m_printWaybills = nullptr;
    QAction *m_printTimeline = nullptr;
    Statement m_last;
    bool m_querying = false;
};

extern QPointer<TF_yw_fhgz> F_yw_fhgz;
