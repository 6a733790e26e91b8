/*
 * Lists the routes of ZL_线路 in a grid grouped by the hidden 线路 column, and holds the route helpers
 * the header declares for both route windows. OpenRouteList shows the one window kept in F_sz_xlsz
 * and then loads every route into it. The toolbar commands hand the current row to TF_sz_srxl for
 * adding or changing, or delete it through DeleteRoute. The find panel narrows the list through
 * FindRoutes, and showChanged regroups the grid after a row changes.
 */
#include "system/U_sz_xlsz.h"
#include "system/U_sz_srxl.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"


QPointer<TF_sz_xlsz> F_sz_xlsz;

namespace {
const QString kAll = QStringLiteral("select * from ZL_线路 ORDER BY 编码");
}

void SetUpRouteGrid(DataGrid *grid, bool withDistance)
{
    // Columns come out as 线路, 编码, 到达地, then 里程 only when withDistance is true, then 备注 and 停用;
    // this window passes false, so it shows five columns with 线路 hidden.
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("线路")).hide(),
                              GridColumn::text(QStringLiteral("编码")).widthOf(100),
                              GridColumn::text(QStringLiteral("到达地")).widthOf(160)};
    if (withDistance)
        columns << GridColumn::number(QStringLiteral("里程"));
    columns << GridColumn::text(QStringLiteral("备注")).widthOf(240)
            << GridColumn::check(QStringLiteral("停用"));
    grid->setColumns(columns);
    grid->setGroupPanelVisible(true);
    // Grouping uses the hidden column, so each route appears under its class header and not as a
    // visible column.
    grid->setGroupField(QStringLiteral("线路"));
}

bool DeleteRoute(DataSet *routes, QWidget *window)
{
    return DeleteCurrentRow(routes, window, QStringLiteral("删除线路资料"));
}

void ListAllRoutes(ListFrame *frame) { frame->runQuery(kAll, {}, false); }

bool FindRoutes(ListFrame *frame)
{
    SqlWhere where;
    where.add(frame->findPanel->condition());
    // The find panel's condition becomes the WHERE text, with its values bound as parameters.
    // Keeping ORDER BY 编码 gives the same order as the full list, and the default last argument
    // leaves the frame's empty-result notice in place.
    return frame->runQuery(QStringLiteral("select * from ZL_线路") + where.text() + QStringLiteral(" ORDER BY 编码"),
                           where.params());
}

void RegroupRoutes(DataGrid *grid) { RegroupGrid(grid); }

TF_sz_xlsz *OpenRouteList()
{
    ShowWorkWindow(F_sz_xlsz);
    // The load runs only when a window exists after ShowWorkWindow.
    if (F_sz_xlsz)
        F_sz_xlsz->loadAll();
    return F_sz_xlsz;
}

TF_sz_xlsz::TF_sz_xlsz() : WorkWindow(QStringLiteral("线路资料"))
{
    setObjectName(QStringLiteral("F_sz_xlsz"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("ZL_线路"));

    frame->addEditCommands({QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); }},
                           {QStringLiteral("bbSave"), QStringLiteral("修改"), [this] { bbSaveClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addFindToggle(QStringLiteral("bbDel"));
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("线路资料.xlsx"),
                     QStringLiteral("导出线路资料"));
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbSave"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin")});
    frame->setDoubleClickCommand(QStringLiteral("bbSave"));

    SetUpRouteGrid(MainGrid, false);
    frame->addFindPanel({{QStringLiteral("编码"), QStringLiteral("编码")},
                         {QStringLiteral("线路"), QStringLiteral("线路")},
                         {QStringLiteral("到达地"), QStringLiteral("到达地")},
                         {QStringLiteral("备注"), QStringLiteral("备注")}},
                        QStringLiteral("编码"), false, [this] { Buttonz5Click(); });
    frame->findPanelAsTitle();
}

void TF_sz_xlsz::loadAll()
{
    ListAllRoutes(frame);
    // The whole list again: what an empty find disabled comes back.
    frame->setRowCommandsEnabled(true);
    MainGrid->expandAll();
}

void TF_sz_xlsz::reload()
{
    // Reopens the current query, so any find conditions are kept, unlike loadAll, which lists
    // every route; row commands are only switched on here, never off.
    CDS_SQL->reopen();
    if (!CDS_SQL->isEmpty())
        frame->setRowCommandsEnabled(true);
    MainGrid->expandAll();
}

void TF_sz_xlsz::showChanged() { RegroupRoutes(MainGrid); }

void TF_sz_xlsz::bbTianJiaClick() { TF_sz_srxl::open(this, TF_sz_srxl::kAdd, *CDS_SQL, true); }

void TF_sz_xlsz::bbSaveClick() { TF_sz_srxl::open(this, TF_sz_srxl::kModify, *CDS_SQL, false); }

void TF_sz_xlsz::bbshanchuClick() { DeleteRoute(CDS_SQL, this); }

void TF_sz_xlsz::bbshuaxinClick()
{
    frame->refresh();
    MainGrid->expandAll();
}

void TF_sz_xlsz::Buttonz5Click()
{
    // Groups are expanded only when the search found rows.
    if (FindRoutes(frame))
        MainGrid->expandAll();
}
