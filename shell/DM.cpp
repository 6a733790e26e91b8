#include "shell/DM.h"
#include "shell/frameservices.h"
#include "platform/ui/msg.h"
#include "schema/schema.h"
#include "platform/os/sysinfo.h"

#include <QDir>

TDM *DM = nullptr;

namespace {
int g_instances = 0;

// libpq starts its hint lines with a tab, which a message box shows as a wide
// gap: each line starts at the margin, and a tab inside a line is a space.
QString withoutTabs(const QString &serverText)
{
    QStringList lines = serverText.split(u'\n');
    for (QString &line : lines) {
        qsizetype start = 0;
        while (start < line.size() && line.at(start).isSpace())
            ++start;
        line = line.mid(start).replace(u'\t', u' ');
    }
    return lines.join(u'\n');
}
} // namespace

TDM::TDM(const QString &programFolder)
    : ADOAccess(QStringLiteral("ADOAccess_%1").arg(++g_instances)),
      ADOACC(QStringLiteral("ADOACC_%1").arg(g_instances)),
      CDS_SQL(&ADOAccess), CDS_SQL1(&ADOAccess), ADOStoredProc1(&ADOAccess), SP_XT(&ADOAccess),
      ADO_SQL(&ADOACC), m_folder(programFolder)
{
    schema::registerProcedures();
    InstallFrameServices();
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

QString TDM::path(const QString &relative) const { return QDir(m_folder).filePath(relative); }

bool TDM::DataModuleCreate()
{
    const QString title = QStringLiteral("提示");
    DbIniValues v;
    if (!readDbIni(m_folder, &v)) {
        Msg::information(QStringLiteral("配置文件DB.ini不存在,系统不能正常运行!"), title);
        return false;
    }
    QString error;
    if (!openSharedDatabase(ADOAccess, m_folder, v, true, &error)) {
        Msg::information(
            QStringLiteral("数据库连接失败，系统无法正常工作！请查看DB.ini中的数据库设置。\n%1").arg(withoutTabs(error)), title);
        return false;
    }
    // A database only made (createdb, an empty file) would fail at the first
    // query with the server's text about a missing table.
    if (!schema::hasCompanyTables(ADOAccess)) {
        Msg::information(QStringLiteral("数据库中还没有公司的数据表，系统不能正常运行！请先在第一台电脑上用设置工具 "
                                        "hengtu-setup --create 建立公司的数据库（见 README）。"),
                         title);
        return false;
    }
    if (!ADOACC.openSqlite(localDatabaseFile(m_folder), true)) {
        Msg::information(QStringLiteral("本地数据库连接失败！系统无法工作!请查看相关帮助或与恒途软件公司联系！"), title);
        return false;
    }
    try {
        // The local copies are rewritten ten thousand rows at a time: the log
        // is copied back into the file every 64 MB rather than every 4 MB, so
        // such a rewrite does not stop midway to flush the file to disk.
        ADOACC.exec(QStringLiteral("PRAGMA wal_autocheckpoint=16384"));
        // The local file belongs to this workstation: its work tables follow the program.
        schema::createTables(ADOACC, schema::localTables());
        // Settlement copies of windows whose client crashed would lie there for ever.
        schema::purgeDeadWindowRows(ADOACC, ProcessRunning);
    } catch (const DbError &) {
        Msg::information(QStringLiteral("本地数据库连接失败！系统无法工作!请查看相关帮助或与恒途软件公司联系！"), title);
        return false;
    }
    return true;
}
