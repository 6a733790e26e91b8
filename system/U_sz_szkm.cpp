/*
 * Lists the 财务科目 table in a work window, grouped by the hidden 收支类型 column, with a find panel over
 * name, code and remark. Adding and changing open the TF_sz_cwkm editor on the list's CDS_SQL in
 * its list-add or list-change mode, and deleting removes the current row. The load, reload,
 * refresh and find paths expand all groups afterwards (find only when its query succeeds).
 */
#include "system/U_sz_szkm.h"
#include "system/U_sz_cwkm.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"

QPointer<TF_sz_szkm> F_sz_szkm;

namespace {
const QString kAllSubjects = QStringLiteral("select * from 财务科目 ORDER BY 编码");
}

// Shows every subject ordered by 编码, with no parameters.
void ListAllSubjects(ListFrame *frame) { frame->runQuery(kAllSubjects, {}, false); }

// The find panel's condition becomes the where clause, with its parameters kept apart from the SQL
// text; the frame's runQuery result is returned.
bool FindSubjects(ListFrame *frame)
{
    SqlWhere where;
    where.add(frame->findPanel->condition());
    return frame->runQuery(QStringLiteral("select * from 财务科目") + where.text() + QStringLiteral(" ORDER BY 编码"),
                           where.params());
}

// Shows the window through ShowWorkWindow and loads it only if the pointer is then set, so the
// result may be null.
TF_sz_szkm *OpenSubjectList()
{
    ShowWorkWindow(F_sz_szkm);
    if (F_sz_szkm)
        F_sz_szkm->loadAll();
    return F_sz_szkm;
}

TF_sz_szkm::TF_sz_szkm() : WorkWindow(QStringLiteral("财务科目"))
{
    setObjectName(QStringLiteral("F_sz_szkm"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("财务科目"));

    frame->addEditCommands({QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); }},
                           {QStringLiteral("bbSave"), QStringLiteral("修改"), [this] { bbSaveClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addFindToggle(QStringLiteral("bbshanchu"));
    frame->addExit();
    // These commands need a current row; loadAll turns them on, and reload does so only when rows
    // are present.
    frame->setRowCommands({QStringLiteral("bbSave"), QStringLiteral("bbDel"), QStringLiteral("bbshuaxin")});
    frame->setDoubleClickCommand(QStringLiteral("bbSave"));

    // 收支类型 is hidden as a column but serves as the group field below, with groups in descending
    // order.
    MainGrid->setColumns({GridColumn::text(QStringLiteral("收支类型")).hide(),
                          GridColumn::text(QStringLiteral("编码")).widthOf(100),
                          GridColumn::text(QStringLiteral("科目名称")).widthOf(180),
                          GridColumn::text(QStringLiteral("备注")).widthOf(240),
                          GridColumn::check(QStringLiteral("停用"))});
    MainGrid->setGroupPanelVisible(true);
    MainGrid->setGroupsDescending(true);
    MainGrid->setGroupField(QStringLiteral("收支类型"));
    frame->addFindPanel({{QStringLiteral("科目名称"), QStringLiteral("科目名称")},
                         {QStringLiteral("编码"), QStringLiteral("编码")},
                         {QStringLiteral("备注"), QStringLiteral("备注")}},
                        QStringLiteral("科目名称"), false, [this] { Buttonz5Click(); });
    frame->findPanelAsTitle();
}

void TF_sz_szkm::loadAll()
{
    ListAllSubjects(frame);
    frame->setRowCommandsEnabled(true);
    MainGrid->expandAll();
}

// Unlike loadAll, reopens CDS_SQL instead of running the full query, and enables row commands only
// when rows are present.
void TF_sz_szkm::reload()
{
    CDS_SQL->reopen();
    if (!CDS_SQL->isEmpty())
        frame->setRowCommandsEnabled(true);
    MainGrid->expandAll();
}

// A changed subject may now have a different 收支类型, so the grid is regrouped rather than reloaded.
void TF_sz_szkm::showChanged() { RegroupGrid(MainGrid); }

void TF_sz_szkm::bbTianJiaClick() { TF_sz_cwkm::open(this, TF_sz_cwkm::kListAdd, *CDS_SQL, true); }

// A change opens the editor with 添加 disabled.
void TF_sz_szkm::bbSaveClick() { TF_sz_cwkm::open(this, TF_sz_cwkm::kListChange, *CDS_SQL, false); }

void TF_sz_szkm::bbDelClick() { DeleteCurrentRow(CDS_SQL, this, QStringLiteral("删除财务科目")); }

void TF_sz_szkm::bbshuaxinClick()
{
    frame->refresh();
    MainGrid->expandAll();
}

void TF_sz_szkm::Buttonz5Click()
{
    // Groups are expanded only when the find query succeeds.
    if (FindSubjects(frame))
        MainGrid->expandAll();
}
