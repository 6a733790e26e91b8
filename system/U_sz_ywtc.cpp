/*
 * Lists the commission schemes of 业务提成资料 ordered by 编码, and opens TF_sz_srtc to add or change one.
 * The add and change commands build the dialog on the stack and point F_sz_srtc at it while it is
 * modal. They set its caption text and mode before showing it. Deleting asks first, then removes
 * the row with a log entry. The constructor ends with reload, so the window opens already filled.
 */
#include "system/U_sz_ywtc.h"
#include "system/U_sz_srtc.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QLineEdit>

QPointer<TF_sz_ywtc> F_sz_ywtc;

namespace {
const QString kAllSchemes = QStringLiteral("select * from 业务提成资料 ORDER BY 编码");
}

TF_sz_ywtc::TF_sz_ywtc() : WorkWindow(QStringLiteral("设置业务提成公式"))
{
    setObjectName(QStringLiteral("F_sz_ywtc"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("业务提成资料"));

    frame->addEditCommands({QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); }},
                           {QStringLiteral("bbSave"), QStringLiteral("修改"), [this] { bbSaveClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addFindToggle(QStringLiteral("bbshanchu"));
    frame->addExit();
    frame->setDoubleClickCommand(QStringLiteral("bbSave"));

    MainGrid->setColumns({GridColumn::text(QStringLiteral("编码")).widthOf(90),
                          GridColumn::text(QStringLiteral("方案名称")).widthOf(160),
                          GridColumn::number(QStringLiteral("提成比列")),
                          GridColumn::text(QStringLiteral("类型")).widthOf(110),
                          GridColumn::text(QStringLiteral("提成名称")).widthOf(110),
                          GridColumn::text(QStringLiteral("备注")).widthOf(220)});
    frame->addFindPanel({{QStringLiteral("编码"), QStringLiteral("编码")},
                         {QStringLiteral("方案名称"), QStringLiteral("方案名称")},
                         {QStringLiteral("备注"), QStringLiteral("备注")}},
                        QStringLiteral("方案名称"), false, [this] { Buttonz5Click(); });
    frame->findPanelAsTitle();
    frame->setRowCommands({QStringLiteral("bbSave"), QStringLiteral("bbDel"), QStringLiteral("bbshuaxin")});
    reload();
}

void TF_sz_ywtc::reload()
{
    // The false keeps the frame's empty-result notice away when there are no schemes; the row
    // commands are simply disabled instead.
    frame->runQuery(kAllSchemes, {}, false);
    frame->setRowCommandsEnabled(!CDS_SQL->isEmpty());
}

void TF_sz_ywtc::bbTianJiaClick()
{
    TF_sz_srtc dlg(this);
    // F_sz_srtc refers to this stack dialog only while showModal runs.
    F_sz_srtc = &dlg;
    dlg.editb = QStringLiteral("新增");
    dlg.edita = TF_sz_srtc::kListAdd;
    dlg.showModal();
}

void TF_sz_ywtc::bbSaveClick()
{
    // There is nothing to change without a current row or when that row has no ID yet.
    if (CDS_SQL->recNo() < 0 || CDS_SQL->value(QStringLiteral("ID")).isNull())
        return;
    TF_sz_srtc dlg(this);
    F_sz_srtc = &dlg;
    dlg.editb = QStringLiteral("修改");
    dlg.edita = TF_sz_srtc::kListChange;
    // The dialog is filled from the current row before it opens.
    dlg.fillFrom(*CDS_SQL);
    dlg.showModal();
}

void TF_sz_ywtc::bbDelClick()
{
    if (CDS_SQL->recNo() < 0 || CDS_SQL->value(QStringLiteral("ID")).isNull())
        return;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this))
        return;
    // Removes the current row and writes the log entry under this window's title.
    UiServices::removeLogged(*CDS_SQL, QString(), QStringLiteral("删除业务提成方案"), QStringLiteral("删除"),
                             windowTitle());
}

void TF_sz_ywtc::bbshuaxinClick() { frame->refresh(); }

bool TF_sz_ywtc::Buttonz5Click()
{
    // Searched as the subject list searches: the chosen field holding the value.
    SqlWhere where;
    where.add(frame->findPanel->condition());
    // Uses the same table and ORDER BY as reload. The return value is runQuery's, with its default
    // handling of an empty result.
    return frame->runQuery(QStringLiteral("select * from 业务提成资料") + where.text() + QStringLiteral(" ORDER BY 编码"),
                           where.params());
}
