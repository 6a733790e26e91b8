/*
 * Hosts the role list window. The constructor registers the frame's commands and hands the frame
 * to Roles to set up and list. Each add, change or delete command forwards to a Roles helper
 * working on the current row of CDS_SQL. The rights command opens the rights dialog, modal, for
 * the selected role.
 */
#include "system/U_xt_jsdy.h"
#include "system/U_sz_jbzl.h"
#include "system/U_xt_qxsz.h"
#include "system/common.h"
#include "system/roles.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

QPointer<TF_xt_jsdy> F_xt_jsdy;

TF_xt_jsdy::TF_xt_jsdy() : WorkWindow(QStringLiteral("角色定义"))
{
    setObjectName(QStringLiteral("F_xt_jsdy"));
    setUpFrame(this);

    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("waybill"), QStringLiteral("权限"), [this] { waybillClick(); });
    frame->addRefresh();
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit();
    Roles::setUp(frame, false);
    Roles::list(frame);
}

void TF_xt_jsdy::bbAddClick()
{
    Roles::openEditor(this, CDS_SQL, QStringLiteral("新增"), QStringLiteral("角色定义"), true);
}

void TF_xt_jsdy::bbxiugaiClick()
{
    Roles::openEditor(this, CDS_SQL, QStringLiteral("修改角色定义"), QString(), false);
}

void TF_xt_jsdy::bbshanchuClick()
{
    Roles::confirmRemove(this, CDS_SQL, QStringLiteral("删除角色"), windowTitle());
}

void TF_xt_jsdy::waybillClick()
{
    // Without a role the dialog would store rights under an empty name.
    if (CDS_SQL->recNo() < 0)
        return;
    // F_xt_qxsz holds this stack dialog only while showModal runs.
    TF_xt_qxsz dlg(this);
    F_xt_qxsz = &dlg;
    // load must run before showModal so that the role's stored rights are already ticked when the
    // dialog appears; the role is the trimmed 名称 of the current row.
    dlg.load(CDS_SQL->trimmed(QStringLiteral("名称")));
    dlg.showModal();
}
