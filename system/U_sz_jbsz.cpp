/*
 * One list window serves every lookup category of 通用资料. OpenLookupList opens the single window or
 * brings it forward, then setCategory points it at a category. That sets the caption, locks the
 * edit commands for fixed categories and lists the category's rows. Add and change open TF_sz_jbzl
 * modally on this window's CDS_SQL, and delete asks first, then removes the row with a log entry.
 * The find panel narrows the list without leaving the category.
 */
#include "system/U_sz_jbsz.h"
#include "system/U_sz_jbzl.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QLabel>

QPointer<TF_sz_jbsz> F_sz_jbsz;

namespace {
// listCategory and Buttonz5Click both use this column list and add their own where and order
// clauses.
const char *const kColumns = "select ID, 分类, 编码, 名称, 备注, 停用 from 通用资料";

// Categories whose rows the program relies on by name: no add, change or delete.
bool isFixedCategory(const QString &c)
{
    // setCategory locks 添加, 修改 and 删除 for these two categories only.
    return c == QStringLiteral("付款方式") || c == QStringLiteral("发货方式");
}
}

QString LookupCaption(const QString &category)
{
    // For example, 结算方式 gives 基本资料--财务结算方式, and 部门名称 gives 基本资料--部门名称.
    return QStringLiteral("基本资料--")
           + (category == QStringLiteral("结算方式") ? QStringLiteral("财务结算方式") : category);
}

bool OpenLookupList(const QString &category)
{
    // A name that is not a lookup category opens nothing and returns false.
    if (!IsLookupCategory(category))
        return false;
    ShowWorkWindow(F_sz_jbsz);
    // The QPointer is checked because it is null if the window is gone.
    return F_sz_jbsz && F_sz_jbsz->setCategory(category);
}

TF_sz_jbsz::TF_sz_jbsz() : WorkWindow(QStringLiteral("基本设置"))
{
    setObjectName(QStringLiteral("F_sz_jbsz"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("通用资料"));

    frame->addEditCommands({QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); }},
                           {QStringLiteral("bbSave"), QStringLiteral("修改"), [this] { bbSaveClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addRefresh();
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addFindToggle(QStringLiteral("bbshanchu"));
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbSave"), QStringLiteral("bbDel"), QStringLiteral("bbshuaxin")});
    frame->setDoubleClickCommand(QStringLiteral("bbSave"));

    MainGrid->setColumns({GridColumn::text(QStringLiteral("编码")), GridColumn::text(QStringLiteral("名称")).widthOf(200),
                          GridColumn::text(QStringLiteral("备注")).widthOf(260), GridColumn::text(QStringLiteral("停用")).hide()});
    frame->addFindPanel({{QStringLiteral("编码"), QStringLiteral("编码")},
                         {QStringLiteral("名称"), QStringLiteral("名称")},
                         {QStringLiteral("备注"), QStringLiteral("备注")}},
                        QStringLiteral("名称"), false, [this] { Buttonz5Click(); });
    frame->findPanelAsTitle();
}

bool TF_sz_jbsz::setCategory(const QString &category)
{
    if (!IsLookupCategory(category))
        return false;
    edita = category;
    setWindowTitle(LookupCaption(category));
    frame->titleLabel->setText(windowTitle());
    const bool fixed = isFixedCategory(category);
    // Every category call sets the lock state again, so leaving 付款方式 for another category unlocks
    // the three commands.
    for (const char *name : {"bbTianJia", "bbSave", "bbDel"})
        frame->setLocked(QString::fromLatin1(name), fixed);
    // A category is a fresh list: what an earlier empty find disabled comes back.
    frame->setRowCommandsEnabled(true);
    listCategory();
    return true;
}

void TF_sz_jbsz::listCategory()
{
    // Lists only the rows of the category held in edita, ordered by ID.
    frame->runQuery(QString::fromUtf8(kColumns) + QStringLiteral(" where 分类=? ORDER BY ID"), {edita}, false);
}

void TF_sz_jbsz::bbTianJiaClick()
{
    // Before any category is chosen there is nothing to add a row to.
    if (edita.isEmpty())
        return;
    TF_sz_jbzl dlg(this);
    F_sz_jbzl = &dlg;
    dlg.editb = QStringLiteral("新增");
    dlg.edita = edita;
    // Only for this category does the 名称 field take the label 加油卡号.
    if (edita == QStringLiteral("加油卡号"))
        dlg.SeSkinLabel1->setText(QStringLiteral("加油卡号"));
    dlg.setWindowTitle(QStringLiteral("基本设置---新增---") + edita);
    // After an add, the dialog reopens this data set so the list shows the new row.
    dlg.callerData = CDS_SQL;
    dlg.showModal();
}

void TF_sz_jbsz::bbSaveClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    TF_sz_jbzl dlg(this);
    F_sz_jbzl = &dlg;
    // dlg.edita is left unset here: a change takes its category from the row itself, not from
    // edita.
    dlg.editb = QStringLiteral("修改");
    dlg.setWindowTitle(QStringLiteral("基本设置---修改---") + edita);
    // The code cannot be edited during a change, and 添加 cannot turn the change into an add.
    dlg.Edit1->setEnabled(false);
    dlg.bbTianJia->setEnabled(false);
    dlg.callerData = CDS_SQL;
    dlg.fillFromCaller();
    dlg.showModal();
}

void TF_sz_jbsz::bbDelClick()
{
    // A null ID means there is no current row to delete.
    if (CDS_SQL->value(QStringLiteral("ID")).isNull())
        return;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information))
        return;
    UiServices::removeLogged(*CDS_SQL, QString(), QStringLiteral("删除基本资料") + edita, QStringLiteral("删除"),
                             windowTitle());
}

void TF_sz_jbsz::Buttonz5Click()
{
    if (edita.isEmpty())
        return;
    SqlWhere where;
    where.equals(QStringLiteral("分类"), edita).add(frame->findPanel->condition());
    frame->runQuery(QString::fromUtf8(kColumns) + where.text() + QStringLiteral(" ORDER BY ID"), where.params());
}
