#include "shell/commands.h"
#include "shell/workwindow.h"
#include "analyses/grossprofit.h"

// The analysis windows this subsystem has built.
void RegisterAnalysisCommands()
{
    Commands::registerTarget(QStringLiteral("TF_fx_ydml"), [](const QString &) { ShowWorkWindow(F_fx_ydml); });
    Commands::registerTarget(QStringLiteral("TF_fx_dcml"), [](const QString &) { ShowWorkWindow(F_fx_dcml); });
}
