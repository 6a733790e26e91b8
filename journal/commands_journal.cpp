/*
 * Registers one command target per journal work window, so that invoking a target name such as
 * "TF_cw_dzd" calls ShowWorkWindow on that window's global pointer. Each handler ignores the
 * string argument the command passes.
 */
#include "shell/commands.h"
#include "shell/workwindow.h"
#include "journal/U_cw_szmx.h"
#include "journal/U_dj_srzp.h"
#include "journal/U_dj_zczp.h"
#include "journal/feelist.h"

// The journal windows this subsystem has built.
void RegisterJournalCommands()
{
    // The target names follow the window class names, while the pointer is the matching F_ global.
    // A new window needs both its header included above and a line here.
    Commands::registerTarget(QStringLiteral("TF_cw_szmx"), [](const QString &) { ShowWorkWindow(F_cw_szmx); });
    Commands::registerTarget(QStringLiteral("TF_dj_srzp"), [](const QString &) { ShowWorkWindow(F_dj_srzp); });
    Commands::registerTarget(QStringLiteral("TF_dj_zczp"), [](const QString &) { ShowWorkWindow(F_dj_zczp); });
    Commands::registerTarget(QStringLiteral("TF_dj_fpgl"), [](const QString &) { ShowWorkWindow(F_dj_fpgl); });
    Commands::registerTarget(QStringLiteral("TF_cw_dzd"), [](const QString &) { ShowWorkWindow(F_cw_dzd); });
    Commands::registerTarget(QStringLiteral("TF_cw_fdmx"), [](const QString &) { ShowWorkWindow(F_cw_fdmx); });
    Commands::registerTarget(QStringLiteral("TF_cw_hkmx"), [](const QString &) { ShowWorkWindow(F_cw_hkmx); });
    Commands::registerTarget(QStringLiteral("TF_cw_bxmx"), [](const QString &) { ShowWorkWindow(F_cw_bxmx); });
    Commands::registerTarget(QStringLiteral("TF_cw_pfmx"), [](const QString &) { ShowWorkWindow(F_cw_pfmx); });
    Commands::registerTarget(QStringLiteral("TF_fx_yybb"), [](const QString &) { ShowWorkWindow(F_fx_yybb); });
}
