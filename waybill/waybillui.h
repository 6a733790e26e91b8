#pragma once
#include "shell/DM.h"

#include <QString>

// What the waybill and order windows share: their message titles and the
// business database.
namespace waybill {
inline const QString kInfo = QStringLiteral("提示信息");
inline const QString kAsk = QStringLiteral("提示");
inline DbConnection &db() { return DM->ADOAccess; }
} // namespace waybill
