#include "shell/commands.h"
#include "shell/workwindow.h"

// The settlement windows this subsystem has built, one line each.
void RegisterSettlementCommands()
{
}
