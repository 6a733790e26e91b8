#include "shell/commands.h"
#include "shell/workwindow.h"
#include "analyses/U_fx_yszl.h"
#include "analyses/U_fx_ysfx.h"

// The analysis windows this subsystem has built.
void RegisterAnalysisCommands()
{
    Commands::registerTarget(QStringLiteral("TF_fx_yszl"), [](const QString &) { ShowWorkWindow(F_fx_yszl); });
    Commands::registerTarget(QStringLiteral("TF_fx_yfzl"), [](const QString &) { ShowWorkWindow(F_fx_yfzl); });
    Commands::registerTarget(QStringLiteral("TF_fx_ysfx"), [](const QString &) { ShowWorkWindow(F_fx_ysfx); });
    Commands::registerTarget(QStringLiteral("TF_fx_yffx"), [](const QString &) { ShowWorkWindow(F_fx_yffx); });
}
