/*
 * Passes each shell service through the function slots of one process-wide Hooks object, with a
 * fallback where a slot is empty: database() throws, the user getters return an empty string,
 * checkRight shows a message and refuses, and log does nothing. removeLogged deletes the current
 * row and writes its log row in one transaction, and reads the data set again when anything
 * throws.
 */
#include "platform/ui/uiservices.h"
#include "platform/db/dataset.h"
#include "platform/ui/msg.h"

namespace UiServices {

Hooks &hooks()
{
    // Function-local static, built on the first call; the shell and every caller read and fill the
    // same slots.
    static Hooks h;
    return h;
}

DbConnection *database()
{
    DbConnection *c = hooks().database ? hooks().database() : nullptr;
    if (!c)
        throw DbError(QStringLiteral("没有数据库连接"));
    return c;
}

QString userBranch() { return hooks().userBranch ? hooks().userBranch() : QString(); }
QString userId() { return hooks().userId ? hooks().userId() : QString(); }

bool checkRight(const QString &right)
{
    if (hooks().checkRight)
        return hooks().checkRight(right);
    Msg::information(QStringLiteral("当前用户没有此项操作权限！"), QStringLiteral("提示信息"));
    return false;
}

void log(const QString &number, const QString &remark, const QString &verb, const QString &caption)
{
    if (hooks().log)
        hooks().log(number, remark, verb, caption);
}

QString rowGoneText() { return QStringLiteral("本记录不存在或已被删除，本次操作无效！"); }

bool removeLogged(DataSet &ds, const QString &number, const QString &remark, const QString &verb,
                  const QString &caption)
{
    // The data set's own connection comes first; database() is asked only when it has none, and it
    // throws if no hook supplies one.
    DbConnection &db = ds.connection() ? *ds.connection() : *database();
    bool went = false;
    try {
        Transaction tx(db);
        // Only exactly one removed row counts; zero means the row is already gone, so nothing is
        // logged and commit is skipped.
        went = ds.remove() == 1;
        if (went) {
            log(number, remark, verb, caption);
            tx.commit();
        }
    } catch (...) {
        // The list shows what the database kept.
        ds.reopen();
        throw;
    }
    if (!went)
        Msg::information(rowGoneText(), QStringLiteral("物流管理系统"));
    return went;
}

bool canExport() { return bool(hooks().exportGrid); }
bool canPrint() { return bool(hooks().print); }

} // namespace UiServices
