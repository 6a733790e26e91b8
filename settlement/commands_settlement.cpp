/*
 * Binds each settlement window's command name to a handler that ignores its string argument and
 * passes that window's global to ShowWorkWindow. After the window targets, the ledger's
 * stored-procedure bodies are registered.
 */
#include "shell/commands.h"
#include "shell/workwindow.h"
#include "settlement/U_cw_fddz.h"
#include "settlement/U_cw_hkgl.h"
#include "settlement/U_cw_dshk.h"
#include "settlement/U_cw_khsk.h"
#include "settlement/U_cw_sjfk.h"
#include "settlement/ledger.h"

// The settlement windows this subsystem has built, one line each.
void RegisterSettlementCommands()
{
    Commands::registerTarget(QStringLiteral("TF_cw_hkgl"), [](const QString &) { ShowWorkWindow(F_cw_hkgl); });
    Commands::registerTarget(QStringLiteral("TF_cw_pkcl"), [](const QString &) { ShowWorkWindow(F_cw_pkcl); });
    Commands::registerTarget(QStringLiteral("TF_cw_fddz"), [](const QString &) { ShowWorkWindow(F_cw_fddz); });
    Commands::registerTarget(QStringLiteral("TF_cw_dshk"), [](const QString &) { ShowWorkWindow(F_cw_dshk); });
    Commands::registerTarget(QStringLiteral("TF_cw_khsk"), [](const QString &) { ShowWorkWindow(F_cw_khsk); });
    Commands::registerTarget(QStringLiteral("TF_cw_sjfk"), [](const QString &) { ShowWorkWindow(F_cw_sjfk); });
    Commands::registerTarget(QStringLiteral("TF_cw_thfk"), [](const QString &) { ShowWorkWindow(F_cw_thfk); });
    // Each procedure is added only when no procedure of its name exists, so calling this again
    // leaves them as they are.
    ledger::registerBatchProcedures();
}
