/*
 * Lists the operators from Tab_User without the password digest, with two ways to filter. The edit
 * fields run bbchaxClick and the find panel runs Buttonz5Click; both build a parameterised where
 * clause and order by User_Id. Add and change open TF_xt_xzyhgl modally on the list's own data
 * set, with F_xt_xzyhgl pointing to that stack dialog while it runs. Delete refuses the logged-in
 * operator and the last remaining operator, then asks before removing the row with a log entry.
 */
#include "system/U_xt_yhgl.h"
#include "system/U_xt_xzyhgl.h"
#include "system/U_xz_xzjs.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QComboBox>
#include <QLineEdit>

QPointer<TF_xt_yhgl> F_xt_yhgl;

namespace {
// The password digest stays out of the list.
const char *const kSelect =
    "select ID, User_Id, User_Name, 单位编码, 单位名称, 角色, 岗位, 用户备注, 停用标识 from Tab_User";
}

TF_xt_yhgl::TF_xt_yhgl() : WorkWindow(QStringLiteral("用户管理"))
{
    setObjectName(QStringLiteral("F_xt_yhgl"));
    PickCallers::set(QStringLiteral("F_xt_yhgl"), this);
    setUpFrame(this);
    // Posts and deletes through CDS_SQL go to Tab_User.
    CDS_SQL->setTable(QStringLiteral("Tab_User"));

    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin")});
    // Change, delete and refresh start disabled, since the constructor runs no query and the list
    // starts empty.
    frame->setRowCommandsEnabled(false);

    edit1 = frame->addText(QStringLiteral("edit1"), QStringLiteral("用户工号"));
    edit2 = frame->addText(QStringLiteral("edit2"), QStringLiteral("用户姓名"));
    edit3 = frame->addPickField(QStringLiteral("edit3"), QStringLiteral("用户角色"),
                                [this] { TF_xz_xzjs::pick(QStringLiteral("F_xt_yhgl"), this); });
    // An empty first entry comes before the posts from 通用资料, the same list the editor dialog
    // loads.
    QStringList posts{QString()};
    for (const auto &row : SystemDb().query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                            {QStringLiteral("职位名称")}).rows)
        posts << row.value(0).toString().trimmed();
    edit4 = frame->addChoice(QStringLiteral("edit4"), QStringLiteral("用户职位"), posts);
    // The branch code with its 含下级 check. Its clause on 单位编码 is added to the query.
    edit5 = frame->addBranchScope(QStringLiteral("edit5"), QStringLiteral("Check1"));
    frame->filterBreak();

    MainGrid->setColumns({GridColumn::text(QStringLiteral("User_Id"), QStringLiteral("用户工号")),
                          GridColumn::text(QStringLiteral("User_Name"), QStringLiteral("用户姓名")),
                          GridColumn::text(QStringLiteral("角色"), QStringLiteral("角色名称")).widthOf(120),
                          GridColumn::text(QStringLiteral("岗位"), QStringLiteral("用户职位")),
                          GridColumn::text(QStringLiteral("单位名称")).widthOf(140),
                          GridColumn::text(QStringLiteral("单位编码")),
                          GridColumn::text(QStringLiteral("用户备注")).widthOf(200),
                          GridColumn::check(QStringLiteral("停用标识"))});
    // Captions offered for search, each bound to a column of Tab_User.
    frame->addFindPanel({{QStringLiteral("角色名称"), QStringLiteral("角色")},
                         {QStringLiteral("用户名称"), QStringLiteral("User_Name")},
                         {QStringLiteral("单位名称"), QStringLiteral("单位名称")},
                         {QStringLiteral("岗位"), QStringLiteral("岗位")}},
                        QStringLiteral("角色名称"), true, [this] { Buttonz5Click(); });
}

bool TF_xt_yhgl::bbchaxClick()
{
    // Conditions on id, name, role and post plus the branch scope's clause. The values travel as
    // parameters, not inside the SQL text.
    SqlWhere where;
    where.contains(QStringLiteral("User_Id"), edit1->text().trimmed())
        .contains(QStringLiteral("User_Name"), edit2->text().trimmed())
        .contains(QStringLiteral("角色"), edit3->text().trimmed())
        .contains(QStringLiteral("岗位"), edit4->currentText().trimmed())
        .add(edit5->clause(QStringLiteral("单位编码")));
    return frame->runQuery(QString::fromUtf8(kSelect) + where.text() + QStringLiteral(" ORDER BY User_Id"),
                           where.params());
}

bool TF_xt_yhgl::Buttonz5Click()
{
    SqlWhere where;
    where.add(frame->findPanel->condition()).add(frame->findPanel->scope->clause(QStringLiteral("单位编码")));
    return frame->runQuery(QString::fromUtf8(kSelect) + where.text() + QStringLiteral(" ORDER BY User_Id"),
                           where.params());
}

void TF_xt_yhgl::bbAddClick()
{
    // The dialog lives on the stack, and the QPointer clears itself when dlg is destroyed at the
    // end of this call.
    TF_xt_xzyhgl dlg(this);
    F_xt_xzyhgl = &dlg;
    dlg.edita = QStringLiteral("新增");
    // Given the list's data set so that addUser can reopen it after a save.
    dlg.listData = CDS_SQL;
    dlg.showModal();
}

void TF_xt_yhgl::bbxiugaiClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    TF_xt_xzyhgl dlg(this);
    F_xt_xzyhgl = &dlg;
    dlg.edita = QStringLiteral("修改");
    dlg.listData = CDS_SQL;
    // Filled only after edita and listData are set, because fillFromList reads listData.
    dlg.fillFromList();
    dlg.showModal();
}

void TF_xt_yhgl::bbshanchuClick()
{
    // A null ID means there is no current row to delete.
    if (CDS_SQL->value(QStringLiteral("ID")).isNull())
        return;
    const QString userId = CDS_SQL->trimmed(QStringLiteral("User_Id"));
    // Both ids are compared trimmed, so padding in either one cannot let the logged-in operator be
    // deleted.
    if (userId == UiServices::userId().trimmed()) {
        Msg::information(QStringLiteral("不能删除当前登录的操作员！"), TitleSystem(), this);
        return;
    }
    // Counts every operator in the table, not only those the current filter lists.
    if (SystemDb().scalar(QStringLiteral("select count(*) from Tab_User")).toInt() <= 1) {
        Msg::information(QStringLiteral("不能删除最后一个操作员！"), TitleSystem(), this);
        return;
    }
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information))
        return;
    UiServices::removeLogged(*CDS_SQL, userId, QStringLiteral("删除用户"), QStringLiteral("删除"), windowTitle());
}
