/*
 * Lists the 单据资料 rows in a grid ordered by ID, with only 修改, refresh, a column filter and exit.
 * 修改, or a double click, opens TF_sz_djzlxz modally on the current row. That editor edits and
 * posts the row through this window's CDS_SQL.
 */
#include "system/U_sz_djzl.h"
#include "system/U_sz_djzlxz.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"

QPointer<TF_sz_djzl> F_sz_djzl;

TF_sz_djzl::TF_sz_djzl() : WorkWindow(QStringLiteral("单据资料"))
{
    setObjectName(QStringLiteral("F_sz_djzl"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("单据资料"));

    frame->addCommand(QStringLiteral("bbSave"), QStringLiteral("修改"), [this] { bbSaveClick(); },
                      QStringLiteral("修改权限"));
    frame->addRefresh();
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addExit();
    frame->setDoubleClickCommand(QStringLiteral("bbSave"));
    frame->titlePanel->hide();

    MainGrid->setColumns({GridColumn::number(QStringLiteral("ID"), QStringLiteral("编号")),
                          GridColumn::text(QStringLiteral("单据名称")).widthOf(120),
                          GridColumn::text(QStringLiteral("单据前缀")),
                          GridColumn::number(QStringLiteral("号码长度")),
                          GridColumn::text(QStringLiteral("号码规则")).widthOf(120),
                          GridColumn::number(QStringLiteral("当前号码")).widthOf(110),
                          GridColumn::text(QStringLiteral("备注")).widthOf(240)});
    frame->runQuery(QStringLiteral("select * from 单据资料 ORDER BY ID"), {}, false);
}

void TF_sz_djzl::bbSaveClick()
{
    // With no current row (an empty list), nothing opens.
    if (CDS_SQL->recNo() < 0)
        return;
    TF_sz_djzlxz dlg(this);
    F_sz_djzlxz = &dlg;
    // The editor writes back into this data set's current row, so it has to be the same data set
    // the grid shows.
    dlg.callerData = CDS_SQL;
    dlg.fillFromCaller();
    dlg.showModal();
}
