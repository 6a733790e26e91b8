#include "customers/U_dw_khsz.h"
#include "customers/U_dw_newth.h"
#include "customers/U_dw_thsz.h"
#include "customers/U_kh_khts.h"
#include "customers/U_kh_khzx.h"
#include "customers/U_sc_khxx.h"
#include "customers/U_sc_htgl.h"
#include "customers/U_xz_thbj.h"
#include "shell/commands.h"
#include "shell/customerpicker.h"
#include "shell/workwindow.h"

#include <QApplication>

// The customer and partner windows this subsystem has built, and the
// customer picker every other area opens.
void RegisterCustomerCommands()
{
    Commands::registerTarget(QStringLiteral("TF_dw_khsz"), [](const QString &) { ShowWorkWindow(F_dw_khsz); });
    Commands::registerTarget(QStringLiteral("TF_dw_thsz"), [](const QString &) { ShowWorkWindow(F_dw_thsz); });
    // The partner pick list's editor: empty for a new partner, else the code
    // to change; the pick list reads its list again itself.
    Commands::registerTarget(QStringLiteral("TF_dw_newth"), [](const QString &code) {
        QWidget *parent = QApplication::activeWindow();
        if (code.trimmed().isEmpty())
            TF_dw_newth::openAdd(parent);
        else
            TF_dw_newth::openChange(code, QStringLiteral("F_xz_thxz"), nullptr, parent);
    });
    CustomerPicker::install(&TF_sc_khxx::pick);
    Commands::registerTarget(QStringLiteral("TF_kh_khzx"), [](const QString &) { ShowWorkWindow(F_kh_khzx); });
    Commands::registerTarget(QStringLiteral("TF_kh_khts"), [](const QString &) { ShowWorkWindow(F_kh_khts); });
    Commands::registerTarget(QStringLiteral("TF_sc_htgl"), [](const QString &) { ShowWorkWindow(F_sc_htgl); });
    // Both price commands share one window; each request points it at its kind.
    Commands::registerTarget(QStringLiteral("TF_xz_thbj"), [](const QString &kind) {
        if (F_xz_thbj) {
            BringToFront(F_xz_thbj);
            F_xz_thbj->setKind(kind);
            return;
        }
        F_xz_thbj = static_cast<TF_xz_thbj *>(OpenChildForm([kind] { return new TF_xz_thbj(kind); }));
    });
}
