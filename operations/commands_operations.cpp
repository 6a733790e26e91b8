#include "shell/commands.h"
#include "shell/workwindow.h"
#include "operations/U_dd_clgz.h"
#include "operations/U_dd_dcfybx.h"
#include "operations/U_yw_cldd.h"
#include "operations/U_yw_clfc.h"
#include "operations/U_yw_hwbq.h"
#include "operations/U_yw_fhgz.h"
#include "operations/U_yw_hwpk.h"
#include "operations/U_yw_pzzc.h"
#include "operations/U_yw_shhd.h"
#include "operations/U_yw_sspz.h"
#include "operations/U_yw_thqs.h"

// The shipment-operation windows this subsystem has built.
void RegisterOperationsCommands()
{
    // The order window's "配载", with the order's number.
    Commands::registerTarget(QStringLiteral("TF_yw_pzzc"), [](const QString &n) { TF_yw_pzzc::open(n); });
    // The order list's "发车", with the order's number.
    Commands::registerTarget(QStringLiteral("TF_yw_clfc"), [](const QString &n) { TF_yw_clfc::open(n); });
    // The order list's "到达", with the order's number.
    Commands::registerTarget(QStringLiteral("TF_yw_cldd"), [](const QString &n) { TF_yw_cldd::open(n); });
    // The waybill list's "签收" and "回单", with the waybill's number.
    Commands::registerTarget(QStringLiteral("TF_yw_thqs"), [](const QString &n) { TF_yw_thqs::open(n); });
    Commands::registerTarget(QStringLiteral("TF_yw_shhd"), [](const QString &n) { TF_yw_shhd::open(n); });
    // The waybill list's "配载" (real-time loading), with the waybill's number.
    Commands::registerTarget(QStringLiteral("TF_yw_sspz"), [](const QString &n) { TF_yw_sspz::open(n); });
    // The waybill list's "打印货物标签" and the editor's "货物标签打印", with
    // the label window's fields by control name.
    Commands::registerValuesTarget(QStringLiteral("TF_yw_hwbq"), [](const QVariantMap &v) { TF_yw_hwbq::open(v); });
    // The claim dialog, with the waybill's number.
    Commands::registerTarget(QStringLiteral("TF_yw_hwpk"), [](const QString &n) { TF_yw_hwpk::open(n); });
    // The menu's "发货跟踪".
    Commands::registerTarget(QStringLiteral("TF_yw_fhgz"), [](const QString &) { ShowWorkWindow(F_yw_fhgz); });
    // The order list's and order window's "费用" and "跟踪", with the order's number.
    Commands::registerTarget(QStringLiteral("TF_dd_dcfybx"), [](const QString &n) { TF_dd_dcfybx::open(n); });
    Commands::registerTarget(QStringLiteral("TF_dd_clgz"), [](const QString &n) { TF_dd_clgz::open(n); });
}
