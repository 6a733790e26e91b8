/*
 * Reads and writes the four connection values of db.ini in the program folder, each kept as hex
 * text encrypted under the build's key text, and turns them into a database to open. An empty
 * server name selects an SQLite file under data/; any other selects the PostgreSQL server it
 * names. openSharedDatabase makes that choice and records the opened connection's dialect as the
 * shared one.
 */
#include "platform/db/dbini.h"
#include "platform/os/des.h"
#include "platform/os/inifile.h"
#include "buildconfig.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

QString dbIniKeyText() { return QStringLiteral(HENGTU_DES_KEY_TEXT); }

static QString folderFile(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

bool readDbIni(const QString &programFolder, DbIniValues *out)
{
    const QString path = folderFile(programFolder, QStringLiteral("db.ini"));
    if (!QFile::exists(path))
        return false;
    IniFile ini(path);
    const QString key = dbIniKeyText();
    auto get = [&](const char *k) { return DecryptIniValue(ini.value(QStringLiteral("DB"), QString::fromLatin1(k)), key); };
    out->userName = get("UserName");
    out->databaseName = get("DatabaseName");
    out->password = get("Password");
    out->serverName = get("ServerName");
    return true;
}

bool writeDbIni(const QString &programFolder, const DbIniValues &v)
{
    IniFile ini(folderFile(programFolder, QStringLiteral("db.ini")));
    const QString key = dbIniKeyText();
    ini.setValue(QStringLiteral("DB"), QStringLiteral("ServerName"), EncryptIniValue(v.serverName, key));
    ini.setValue(QStringLiteral("DB"), QStringLiteral("UserName"), EncryptIniValue(v.userName, key));
    ini.setValue(QStringLiteral("DB"), QStringLiteral("Password"), EncryptIniValue(v.password, key));
    ini.setValue(QStringLiteral("DB"), QStringLiteral("DatabaseName"), EncryptIniValue(v.databaseName, key));
    return ini.save();
}

QString embeddedDatabaseFile(const QString &programFolder, const DbIniValues &v)
{
    QString name = v.databaseName.trimmed();
    // A plain file name inside data/, never a path elsewhere.
    static const QRegularExpression plain(QStringLiteral("^[\\w\\-.]{1,64}$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    // A name that is not 1 to 64 word characters, hyphens or dots, or that begins with a dot,
    // falls back to a fixed default name. "../x" fails on the slash and ".." on its leading dot,
    // so the file always lands directly in data/ with .db added.
    if (name.isEmpty() || !plain.match(name).hasMatch() || name.startsWith(u'.'))
        name = QStringLiteral("hengtu");
    return QDir(programFolder).filePath(QStringLiteral("data/") + name + QStringLiteral(".db"));
}

QString localDatabaseFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("data/local.db"));
}

PgSettings serverSettings(const DbIniValues &v)
{
    PgSettings s;
    QString server = v.serverName.trimmed();
    // The last colon splits off the port: "db1:5433" gives host db1 and port 5433. A colon in
    // first place is not taken as a separator, and a port that is not a number becomes 0 through
    // toInt().
    int colon = server.lastIndexOf(u':');
    if (colon > 0) {
        s.port = server.mid(colon + 1).toInt();
        server = server.left(colon);
    }
    s.host = server;
    s.user = v.userName;
    s.password = v.password;
    s.database = v.databaseName;
    return s;
}

bool openSharedDatabase(DbConnection &c, const QString &programFolder, const DbIniValues &v, bool mustExist,
                        QString *error)
{
    const bool ok = v.serverName.trimmed().isEmpty() ? c.openSqlite(embeddedDatabaseFile(programFolder, v), mustExist)
                                                     : c.openPostgres(serverSettings(v));
    // The shared dialect changes only after a successful open, so a failed open leaves clauses
    // rendered for the previous backend.
    if (ok)
        Dialect::setShared(c.dialect());
    if (!ok && error)
        *error = c.lastError();
    return ok;
}
