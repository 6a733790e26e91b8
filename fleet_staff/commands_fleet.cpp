#include "shell/commands.h"
#include "shell/workwindow.h"
#include "fleet_staff/U_cl_clgl.h"
#include "fleet_staff/U_cl_jygl.h"
#include "fleet_staff/U_xz_chel.h"
#include "fleet_staff/U_xz_thxz.h"

#include <QApplication>

// The fleet windows this subsystem has built. The pick lists take the
// caller's tag as their argument.
void RegisterFleetCommands()
{
    Commands::registerTarget(QStringLiteral("TF_cl_clgl"), [](const QString &) { ShowWorkWindow(F_cl_clgl); });
    Commands::registerTarget(QStringLiteral("TF_cl_jygl"), [](const QString &) { ShowWorkWindow(F_cl_jygl); });
    Commands::registerTarget(QStringLiteral("TF_xz_chel"),
                             [](const QString &tag) { TF_xz_chel::pick(tag, QApplication::activeWindow()); });
    Commands::registerTarget(QStringLiteral("TF_xz_thxz"),
                             [](const QString &tag) { TF_xz_thxz::pick(tag, QApplication::activeWindow()); });
}
