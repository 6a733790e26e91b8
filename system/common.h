#pragma once
#include <QString>

class DbConnection;

// Message titles of this subsystem.
inline QString TitleSystem() { return QStringLiteral("物流管理系统"); }
inline QString TitleInfo() { return QStringLiteral("提示信息"); }

// The shared database of the data module.
DbConnection &SystemDb();
