#include "shell/commands.h"
#include "waybill/U_yw_zdlist.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_yw_wtdlist.h"

// The waybill windows this subsystem has built.
void RegisterWaybillCommands()
{
    Commands::registerTarget(QStringLiteral("TF_yw_zdlist"), [](const QString &) { ShowWorkWindow(F_yw_zdlist); });
    // Consignment orders: the list, and the openings other areas call with an order number.
    Commands::registerTarget(QStringLiteral("TF_yw_wtdlist"), [](const QString &) { ShowWorkWindow(F_yw_wtdlist); });
    Commands::registerTarget(QStringLiteral("F_report.WClick"), [](const QString &n) { TF_yw_wtd::WClick(n); });
    Commands::registerTarget(QStringLiteral("F_report.CWClick"), [](const QString &n) { TF_yw_wtd::CWClick(n); });
}
