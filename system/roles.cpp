/*
 * Handles the role list: rows of 通用资料 whose 分类 is 角色定义. setUp prepares a ListFrame's grid and find
 * panel, then list and find fill it. openEditor opens the modal TF_sz_jbzl on the list's data set.
 * confirmRemove wraps removeCurrent in its own transaction and commits it only after the log row
 * is written.
 */
#include "system/roles.h"
#include "system/common.h"
#include "system/U_sz_jbzl.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// list and find each append their own where clause and ORDER BY ID.
const char *const kRoleSelect = "select ID, 分类, 编码, 名称, 备注, 停用 from 通用资料";
}

namespace Roles {

void setUp(ListFrame *frame, bool stopAsTick)
{
    frame->CDS_SQL->setTable(QStringLiteral("通用资料"));
    // When stopAsTick is false, the 停用 column is still present but hidden.
    GridColumn stop = stopAsTick ? GridColumn::check(QStringLiteral("停用")) : GridColumn::text(QStringLiteral("停用")).hide();
    frame->MainGrid->setColumns({GridColumn::text(QStringLiteral("编码")),
                                 GridColumn::text(QStringLiteral("名称"), QStringLiteral("角色名称")).widthOf(200),
                                 GridColumn::text(QStringLiteral("备注")).widthOf(260), stop});
    // The panel searches 名称 or 编码, starting on 名称, and its search calls find.
    frame->addFindPanel({{QStringLiteral("名称"), QStringLiteral("名称")}, {QStringLiteral("编码"), QStringLiteral("编码")}},
                        QStringLiteral("名称"), false, [frame] { find(frame); });
    frame->findPanelAsTitle();
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin")});
}

void list(ListFrame *frame)
{
    frame->runQuery(QString::fromUtf8(kRoleSelect) + QStringLiteral(" where 分类=? ORDER BY ID"),
                    {QStringLiteral("角色定义")}, false);
}

void find(ListFrame *frame)
{
    SqlWhere where;
    where.equals(QStringLiteral("分类"), QStringLiteral("角色定义")).add(frame->findPanel->condition());
    frame->runQuery(QString::fromUtf8(kRoleSelect) + where.text() + QStringLiteral(" ORDER BY ID"), where.params());
}

QString removeCurrent(DataSet &roles, bool *went)
{
    const QString code = roles.trimmed(QStringLiteral("编码"));
    const QString name = roles.trimmed(QStringLiteral("名称"));
    DbConnection &db = SystemDb();
    Transaction tx(db);
    // Rights are matched by role name. When remove() does not delete exactly one row, tx is not
    // committed.
    db.exec(QStringLiteral("delete from 角色权限 where 角色名称=?"), {name});
    *went = roles.remove() == 1;
    if (*went)
        tx.commit();
    // The code is returned even when nothing was deleted.
    return code;
}

void openEditor(QWidget *parent, DataSet *roles, const QString &mode, const QString &caller, bool codeEditable)
{
    const bool add = mode == QStringLiteral("新增");
    // A change needs a current row; without one, no editor opens.
    if (!add && roles->recNo() < 0)
        return;
    TF_sz_jbzl dlg(parent);
    F_sz_jbzl = &dlg;
    dlg.editb = mode;
    dlg.SeSkinLabel1->setText(QStringLiteral("角色名称"));
    dlg.callerData = roles;
    if (add) {
        dlg.edita = caller;
        dlg.setWindowTitle(QStringLiteral("基本设置--角色定义"));
    } else {
        // In a change, the code field is editable only when codeEditable is set, 添加 is off, and
        // the fields come from the current row.
        dlg.Edit1->setEnabled(codeEditable);
        dlg.bbTianJia->setEnabled(false);
        dlg.fillFromCaller();
    }
    dlg.showModal();
}

bool confirmRemove(QWidget *parent, DataSet *roles, const QString &remark, const QString &caption)
{
    // A row without an ID returns false before the question.
    if (roles->value(QStringLiteral("ID")).isNull())
        return false;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), parent, Msg::Icon::Information))
        return false;
    bool went = false;
    try {
        Transaction tx(SystemDb());
        const QString code = removeCurrent(*roles, &went);
        if (went) {
            UiServices::log(code, remark, QStringLiteral("删除"), caption);
            tx.commit();
        }
    } catch (...) {
        // The list is reopened before the error goes on, so it shows the database's rows again.
        roles->reopen();
        throw;
    }
    // A row that was already gone gets the platform's row-gone message and false.
    if (!went)
        Msg::information(UiServices::rowGoneText(), TitleSystem(), parent);
    return went;
}

} // namespace Roles
