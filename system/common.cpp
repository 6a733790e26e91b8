#include "system/common.h"
#include "shell/DM.h"

DbConnection &SystemDb()
{
    if (!DM)
        throw DbError(QStringLiteral("没有数据库连接"));
    return DM->ADOAccess;
}
