/*
 * Registers this subsystem's system-management windows with the shell's command table, each under
 * its class name as a target that takes one string argument. Commands::hasTarget and runTarget
 * find these only after this function has run. Most targets ignore the argument and show a window
 * through ShowWorkWindow or an Open function. The lookup target passes the argument on as the
 * category, and the rights target takes it as a role name. The modal targets build their dialog on
 * the stack, so it exists only until the call returns.
 */
#include "shell/commands.h"
#include "system/U_sz_djzl.h"
#include "system/U_sz_jbsz.h"
#include "system/U_sz_szkm.h"
#include "system/U_sz_xlsz.h"
#include "system/U_sz_xtsz.h"
#include "system/U_sz_ywtc.h"
#include "system/U_xt_Log.h"
#include "system/U_xt_init.h"
#include "system/U_xt_ztxx.h"
#include "system/U_xt_mac.h"
#include "system/U_xt_dwsz.h"
#include "system/U_xt_editpass.h"
#include "system/U_xt_jsdy.h"
#include "system/U_xt_qxsz.h"
#include "system/U_xt_yhgl.h"
#include "system/U_xt_xxcl.h"
#include "system/common.h"
#include "platform/db/connection.h"
#include "platform/ui/msg.h"

// The system-management windows this subsystem has built.
void RegisterSystemCommands()
{
    // The lookup categories share one window; the command names the category.
    Commands::registerTarget(QStringLiteral("TF_sz_jbsz"), [](const QString &category) { OpenLookupList(category); });
    Commands::registerTarget(QStringLiteral("TF_xt_jsdy"), [](const QString &) { ShowWorkWindow(F_xt_jsdy); });
    Commands::registerTarget(QStringLiteral("TF_xt_yhgl"), [](const QString &) { ShowWorkWindow(F_xt_yhgl); });
    Commands::registerTarget(QStringLiteral("TF_xt_dwsz"), [](const QString &) { ShowWorkWindow(F_xt_dwsz); });
    Commands::registerTarget(QStringLiteral("TF_xt_editpass"), [](const QString &) { OpenPasswordDialog(); });
    // The rights of one role, named by the argument; a name that is no role opens nothing.
    Commands::registerTarget(QStringLiteral("TF_xt_qxsz"), [](const QString &role) {
        // The argument is trimmed first. The dialog opens only if 通用资料 has a row with 分类 角色定义 and
        // this 名称; an empty name or a count of zero returns without showing anything.
        const QString name = role.trimmed();
        if (name.isEmpty()
            || SystemDb().scalar(QStringLiteral("select count(*) from 通用资料 where 分类=? and 名称=?"),
                                 {QStringLiteral("角色定义"), name}).toInt() == 0)
            return;
        TF_xt_qxsz dlg;
        F_xt_qxsz = &dlg;
        // The dialog is loaded with the role before it is shown.
        dlg.load(name);
        dlg.showModal();
    });
    Commands::registerTarget(QStringLiteral("TF_xt_xxcl"), [](const QString &) { ShowWorkWindow(F_xt_xxcl); });
    Commands::registerTarget(QStringLiteral("TF_sz_djzl"), [](const QString &) { ShowWorkWindow(F_sz_djzl); });
    Commands::registerTarget(QStringLiteral("TF_sz_xlsz"), [](const QString &) { OpenRouteList(); });
    Commands::registerTarget(QStringLiteral("TF_sz_szkm"), [](const QString &) { OpenSubjectList(); });
    Commands::registerTarget(QStringLiteral("TF_xt_mac"), [](const QString &) { ShowWorkWindow(F_xt_mac); });
    Commands::registerTarget(QStringLiteral("TF_xt_init"), [](const QString &) { OpenDataClearing(); });
    Commands::registerTarget(QStringLiteral("TF_xt_ztxx"), [](const QString &) { OpenAccountSet(); });
    Commands::registerTarget(QStringLiteral("TF_xt_Log"), [](const QString &) { ShowWorkWindow(F_xt_Log); });
    Commands::registerTarget(QStringLiteral("TF_sz_ywtc"), [](const QString &) { ShowWorkWindow(F_sz_ywtc); });
    // This dialog is filled and then run through Modal::exec; no global points at it.
    Commands::registerTarget(QStringLiteral("TF_sz_xtsz"), [](const QString &) {
        TF_sz_xtsz dlg;
        dlg.fill();
        Modal::exec(&dlg);
    });
}
