/*
 * Asks the stored procedure P_select_角色权限 whether the logged-in role holds the named right, and
 * shows the refusal message itself when no row comes back.
 */
#include "shell/rights.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/ui/msg.h"

bool CheckRight(const QString &rightName)
{
    DM->SP_XT.close();
    DM->SP_XT.setProcName(QStringLiteral("P_select_角色权限"));
    DM->SP_XT.setParam(QStringLiteral("@角色名称"), FrmQdck ? FrmQdck->Role : QString());
    DM->SP_XT.setParam(QStringLiteral("@权限名称"), rightName);
    DM->SP_XT.openProc();
    if (DM->SP_XT.recordCount() > 0)
        return true;
    Msg::information(QStringLiteral("当前用户没有此项操作权限！"), QStringLiteral("提示信息"));
    return false;
}
