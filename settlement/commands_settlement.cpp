#include "shell/commands.h"
#include "shell/workwindow.h"
#include "settlement/U_cw_dshk.h"

// The settlement windows this subsystem has built, one line each.
void RegisterSettlementCommands()
{
    Commands::registerTarget(QStringLiteral("TF_cw_dshk"), [](const QString &) { ShowWorkWindow(F_cw_dshk); });
}
