/*
 * Gives the journal code the data module's shared connection and a minute stamp taken from the
 * server clock.
 */
#include "journal/journal.h"
#include "shell/DM.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

DbConnection &JournalDb() { return DM->ADOAccess; }

QString MinuteStamp() { return ServerClock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")); }
