/*
 * Registers the fleet windows under their class names with Commands, each with a handler that
 * takes one string argument. The work-window targets ignore the argument and show their window
 * through ShowWorkWindow. The employee editor reads the argument as a 员工号, and the three pick
 * lists take it as the caller's tag. Dialogs are parented to whatever window is active when the
 * command runs.
 */
#include "shell/commands.h"
#include "shell/workwindow.h"
#include "fleet_staff/U_cl_clgl.h"
#include "fleet_staff/U_cl_jygl.h"
#include "fleet_staff/U_xz_bdcx.h"
#include "fleet_staff/U_xz_gszd.h"
#include "fleet_staff/U_xz_yghz.h"
#include "fleet_staff/U_xz_ygbx.h"
#include "fleet_staff/U_xz_ygda.h"
#include "fleet_staff/U_xz_ygzl.h"
#include "fleet_staff/U_xz_chel.h"
#include "fleet_staff/U_xz_clxz.h"
#include "fleet_staff/U_xz_thxz.h"

#include <QApplication>

// The fleet windows this subsystem has built. The pick lists take the
// caller's tag as their argument.
void RegisterFleetCommands()
{
    Commands::registerTarget(QStringLiteral("TF_cl_clgl"), [](const QString &) { ShowWorkWindow(F_cl_clgl); });
    Commands::registerTarget(QStringLiteral("TF_cl_jygl"), [](const QString &) { ShowWorkWindow(F_cl_jygl); });
    Commands::registerTarget(QStringLiteral("TF_xz_bdcx"), [](const QString &) { ShowWorkWindow(F_xz_bdcx); });
    Commands::registerTarget(QStringLiteral("TF_xz_yghz"), [](const QString &) { ShowWorkWindow(F_xz_yghz); });
    Commands::registerTarget(QStringLiteral("TF_xz_ygbx"), [](const QString &) { ShowWorkWindow(F_xz_ygbx); });
    Commands::registerTarget(QStringLiteral("TF_xz_gszd"), [](const QString &) { ShowWorkWindow(F_xz_gszd); });
    Commands::registerTarget(QStringLiteral("TF_xz_hyjl"), [](const QString &) { ShowWorkWindow(F_xz_hyjl); });
    Commands::registerTarget(QStringLiteral("TF_xz_ygda"), [](const QString &) { ShowWorkWindow(F_xz_ygda); });
    // The employee editor: an empty argument adds, a 员工号 opens that
    // employee for the employee pick list.
    Commands::registerTarget(QStringLiteral("TF_xz_ygzl"), [](const QString &number) {
        // A blank or whitespace-only argument opens an empty editor. Otherwise the trimmed number
        // is opened with the pick-list tag, so the photo is not loaded, the change button stays
        // disabled and 修改 refreshes the pick list.
        if (number.trimmed().isEmpty())
            TF_xz_ygzl::openNew(QApplication::activeWindow());
        else
            TF_xz_ygzl::openExisting(number.trimmed(), QStringLiteral("F_xz_ywy"), QApplication::activeWindow());
    });
    // Each pick list receives the caller's tag unchanged.
    Commands::registerTarget(QStringLiteral("TF_xz_chel"),
                             [](const QString &tag) { TF_xz_chel::pick(tag, QApplication::activeWindow()); });
    Commands::registerTarget(QStringLiteral("TF_xz_clxz"),
                             [](const QString &tag) { TF_xz_clxz::pick(tag, QApplication::activeWindow()); });
    Commands::registerTarget(QStringLiteral("TF_xz_thxz"),
                             [](const QString &tag) { TF_xz_thxz::pick(tag, QApplication::activeWindow()); });
}
