#include "shell/commands.h"

// The system-management windows this subsystem has built.
void RegisterSystemCommands()
{
}
