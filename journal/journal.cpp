#include "journal/journal.h"
#include "shell/DM.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

DbConnection &JournalDb() { return DM->ADOAccess; }

QMenu *CommandMenu(ListFrame *frame, const QString &command, QToolButton::ToolButtonPopupMode mode)
{
    QAction *a = frame->command(command);
    auto *menu = new QMenu(frame);
    a->setMenu(menu);
    if (auto *b = qobject_cast<QToolButton *>(frame->toolBar->widgetForAction(a)))
        b->setPopupMode(mode);
    return menu;
}

QString MinuteStamp() { return ServerClock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm")); }
