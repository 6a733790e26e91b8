/*
 * Registers one command target per analysis window. Each target's handler passes the window's
 * QPointer global to ShowWorkWindow and ignores the text argument that comes with the command.
 * Each target name is the class name of the window it shows.
 */
#include "shell/commands.h"
#include "shell/workwindow.h"
#include "analyses/U_fx_yszl.h"
#include "analyses/U_fx_ysfx.h"
#include "analyses/U_fx_srhz.h"
#include "analyses/U_fx_fdhz.h"
#include "analyses/carriersummary.h"
#include "analyses/grossprofit.h"
#include "analyses/U_fx_xlfx.h"
#include "analyses/U_fx_clfx.h"
#include "analyses/U_fx_yjfx.h"
#include "analyses/U_fx_khfx.h"
#include "analyses/U_fx_jyfx.h"
#include "analyses/U_fx_szhz.h"

// The analysis windows this subsystem has built.
void RegisterAnalysisCommands()
{
    // yszl and yfzl are the two AgingWindow sides. The pairs ysfx/yffx, sjhz/thhz and ydml/dcml
    // below likewise each share one class and differ only by what that class is given.
    Commands::registerTarget(QStringLiteral("TF_fx_yszl"), [](const QString &) { ShowWorkWindow(F_fx_yszl); });
    Commands::registerTarget(QStringLiteral("TF_fx_yfzl"), [](const QString &) { ShowWorkWindow(F_fx_yfzl); });
    Commands::registerTarget(QStringLiteral("TF_fx_ysfx"), [](const QString &) { ShowWorkWindow(F_fx_ysfx); });
    Commands::registerTarget(QStringLiteral("TF_fx_yffx"), [](const QString &) { ShowWorkWindow(F_fx_yffx); });
    Commands::registerTarget(QStringLiteral("TF_fx_sjhz"), [](const QString &) { ShowWorkWindow(F_fx_sjhz); });
    Commands::registerTarget(QStringLiteral("TF_fx_thhz"), [](const QString &) { ShowWorkWindow(F_fx_thhz); });
    Commands::registerTarget(QStringLiteral("TF_fx_ydml"), [](const QString &) { ShowWorkWindow(F_fx_ydml); });
    Commands::registerTarget(QStringLiteral("TF_fx_dcml"), [](const QString &) { ShowWorkWindow(F_fx_dcml); });
    Commands::registerTarget(QStringLiteral("TF_fx_srhz"), [](const QString &) { ShowWorkWindow(F_fx_srhz); });
    Commands::registerTarget(QStringLiteral("TF_fx_fdhz"), [](const QString &) { ShowWorkWindow(F_fx_fdhz); });
    Commands::registerTarget(QStringLiteral("TF_fx_xlfx"), [](const QString &) { ShowWorkWindow(F_fx_xlfx); });
    Commands::registerTarget(QStringLiteral("TF_fx_clfx"), [](const QString &) { ShowWorkWindow(F_fx_clfx); });
    Commands::registerTarget(QStringLiteral("TF_fx_yjfx"), [](const QString &) { ShowWorkWindow(F_fx_yjfx); });
    Commands::registerTarget(QStringLiteral("TF_fx_khfx"), [](const QString &) { ShowWorkWindow(F_fx_khfx); });
    Commands::registerTarget(QStringLiteral("TF_fx_szhz"), [](const QString &) { ShowWorkWindow(F_fx_szhz); });
    Commands::registerTarget(QStringLiteral("TF_fx_jyfx"), [](const QString &) { ShowWorkWindow(F_fx_jyfx); });
}
