#include "shell/commands.h"
#include "waybill/U_yw_zdlist.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/zhidan_open.h"
#include "shell/U_report.h"

// The waybill windows this subsystem has built.
void RegisterWaybillCommands()
{
    Commands::registerTarget(QStringLiteral("TF_yw_zdlist"), [](const QString &) { ShowWorkWindow(F_yw_zdlist); });
    // Waybill openings other areas call with a number (none given: F_report's Edita).
    auto waybillOpening = [](bool editable) {
        return [editable](const QString &n) {
            if (!n.trimmed().isEmpty())
                F_report->Edita = n.trimmed();
            editable ? DClick() : CYClick();
        };
    };
    Commands::registerTarget(QStringLiteral("F_report.DClick"), waybillOpening(true));
    Commands::registerTarget(QStringLiteral("F_report.CYClick"), waybillOpening(false));
    // Consignment orders: the list, and the openings other areas call with an order number.
    Commands::registerTarget(QStringLiteral("TF_yw_wtdlist"), [](const QString &) { ShowWorkWindow(F_yw_wtdlist); });
    Commands::registerTarget(QStringLiteral("F_report.WClick"), [](const QString &n) { TF_yw_wtd::WClick(n); });
    Commands::registerTarget(QStringLiteral("F_report.CWClick"), [](const QString &n) { TF_yw_wtd::CWClick(n); });
}
