#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

// Where menu commands meet the windows that carry them out. The command table
// (menu bar and navigation tree) names a target per command; each subsystem
// registers the targets it has built. A command whose target is not registered
// stays visible but disabled.
namespace Commands {

// The target receives the argument its command row gives (for example the
// lookup category a shared window is pointed at); the rights check has
// already passed when it runs.
using Target = std::function<void(const QString &argument)>;

void registerTarget(const QString &targetId, Target target);
bool hasTarget(const QString &targetId);
// Withdraws a target; its command greys out again.
void unregisterTarget(const QString &targetId);
// Runs the target; false when none is registered.
bool runTarget(const QString &targetId, const QString &argument);

// A target that takes named values instead of one text: the opened window's
// control names and what to put in them (the waybill editor's label print
// hands over eleven). hasTarget and unregisterTarget cover both forms.
using ValuesTarget = std::function<void(const QVariantMap &values)>;
void registerValuesTarget(const QString &targetId, ValuesTarget target);
// False when no target of this form is registered.
bool runTarget(const QString &targetId, const QVariantMap &values);

}

// Each subsystem's registration, called once by the main window. The shell's
// own are the query tool "TF_wncx" (argument: the calling list's global name).
void RegisterShellCommands();
void RegisterSystemCommands();
void RegisterWaybillCommands();
void RegisterOperationsCommands();
void RegisterFleetCommands();
void RegisterCustomerCommands();
void RegisterJournalCommands();
void RegisterSettlementCommands();
void RegisterAnalysisCommands();
