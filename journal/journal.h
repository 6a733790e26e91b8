#pragma once
#include <QString>
#include <QToolButton>

class DbConnection;
class ListFrame;
class QMenu;

// The shared database of the data module.
DbConnection &JournalDb();

// Message titles of the journal windows.
inline QString JournalTitleInfo() { return QStringLiteral("提示信息"); }
inline QString JournalTitleSystem() { return QStringLiteral("物流管理系统"); }
inline QString JournalTitleAsk() { return QStringLiteral("提示"); }

// What a write by ID says when the row it was given has gone meanwhile.
inline QString RowGoneMessage() { return QStringLiteral("本记录不存在或已被删除，本次操作无效！"); }


// Now by the server clock as "yyyy-MM-dd hh:mm" (voucher stamps).
QString MinuteStamp();
