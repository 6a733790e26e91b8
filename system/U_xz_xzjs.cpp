/*
 * Runs a role pick list for the user editor and the user list; Roles::setUp and Roles::list build
 * its frame and rows. pick shows it through ShowPickList, with Edita as the member for the tag. 选择
 * writes the current role's 名称 into the field mapped for that tag and closes. Adding, changing and
 * deleting roles go through the Roles helpers on this list's CDS_SQL, and the 权限 action calls
 * OpenOlderRightsForm.
 */
#include "system/U_xz_xzjs.h"
#include "system/U_sz_jbzl.h"
#include "system/U_xt_fpjs.h"
#include "system/common.h"
#include "system/roles.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

QPointer<TF_xz_xzjs> F_xz_xzjs;

// The tag F_xz_xzjs writes to edit7 of the caller registered as F_xt_xzyhgl; the tag F_xt_yhgl
// writes to that caller's own edit3.
const PickTable &TF_xz_xzjs::targets()
{
    static const PickTable t({
        {QStringLiteral("F_xz_xzjs"), QStringLiteral("F_xt_xzyhgl"), {{QStringLiteral("edit7"), QStringLiteral("名称")}}},
        {QStringLiteral("F_xt_yhgl"), QStringLiteral("F_xt_yhgl"), {{QStringLiteral("edit3"), QStringLiteral("名称")}}},
    });
    return t;
}

TF_xz_xzjs::TF_xz_xzjs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xz_xzjs"));
    setWindowTitle(QStringLiteral("角色选择"));
    setUpFrame(this);

    frame->addCommand(QStringLiteral("bbSelect"), QStringLiteral("选择"), [this] { bbSelectClick(); });
    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addRefresh();
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit(QStringLiteral("bbExit"), QStringLiteral("退出"));
    frame->setDoubleClickCommand(QStringLiteral("bbSelect"));
    waybill = new QAction(QStringLiteral("权限"), this);
    waybill->setObjectName(QStringLiteral("waybill"));
    connect(waybill, &QAction::triggered, this, [this] { waybillClick(); });
    Roles::setUp(frame, true);
    Roles::list(frame);
    // Set once: a role added later leaves the grid as it was.
    MainGrid->setEnabled(CDS_SQL->recordCount() > 0);
    resize(560, 420);
}

void TF_xz_xzjs::pick(const QString &tag, QWidget *parent)
{
    ShowPickList(F_xz_xzjs, &TF_xz_xzjs::Edita, tag, parent);
}

void TF_xz_xzjs::bbSelectClick()
{
    // Every tag closes the list; only the known ones get the role.
    targets().write(Edita.trimmed(), [this](const QString &c) { return CDS_SQL->value(c); });
    accept();
}

void TF_xz_xzjs::bbAddClick()
{
    // Adding passes the mode 新增 and the caption 角色选择; changing passes 选择角色 and an empty caption.
    Roles::openEditor(this, CDS_SQL, QStringLiteral("新增"), QStringLiteral("角色选择"), true);
}

void TF_xz_xzjs::bbxiugaiClick()
{
    // The pick list's change keeps the code editable.
    Roles::openEditor(this, CDS_SQL, QStringLiteral("选择角色"), QString(), true);
}

void TF_xz_xzjs::bbshanchuClick()
{
    Roles::confirmRemove(this, CDS_SQL, QStringLiteral("删除角色资料"), QStringLiteral("角色选择"));
}

void TF_xz_xzjs::waybillClick() { OpenOlderRightsForm(this); }
