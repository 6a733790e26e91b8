// hengtu-setup: writes db.ini and creates a database for the client.
#include "platform/db/dbini.h"
#include "platform/os/gbk.h"
#include "schema/schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QTextStream>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input; read through one buffer, so answers piped in
// one after another all arrive.
QString readLine()
{
    std::string line;
    std::getline(std::cin, line);
    return QString::fromStdString(line).remove(u'\r');
}

QString ask(const QString &prompt)
{
    QTextStream(stdout) << prompt << Qt::flush;
    return readLine();
}

QString readPassword(const QString &prompt)
{
    QTextStream out(stdout);
    out << prompt << Qt::flush;
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~ECHO;
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QString line = readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        out << "\n" << Qt::flush;
    }
    return line;
}

// Every failure the tool reports starts with its name.
int fail(const QString &text)
{
    static const QString name = QStringLiteral("hengtu-setup: ");
    QTextStream err(stderr);
    err << (text.startsWith(name) ? text : name + text) << Qt::endl;
    return 1;
}

// A database failure: what the tool was doing, then the server's own text,
// which names the table or index it met.
QString failedWhile(const QString &doing, const DbError &e)
{
    return QStringLiteral("hengtu-setup: failed while %1:\n%2").arg(doing, e.serverText());
}

// The server turned the login away by its pg_hba.conf, before the password
// or the database was looked at. The driver gives no SQLSTATE for a failed
// connection; the server's text names the file in every language.
bool refusedByHba(const QString &serverText)
{
    return serverText.contains(QLatin1String("pg_hba.conf"));
}

// Where pg_hba.conf keeps the login out of the maintenance database: its name
// and the server's text; empty otherwise.
struct HbaRefusal {
    QString database, serverText;
};

// The server's maintenance database on the tool's own login: "postgres", or
// "template1" where that is refused. False with the server's text in
// c.lastError(), and in *refusal the first refusal by pg_hba.conf.
bool openMaintenance(DbConnection &c, PgSettings s, HbaRefusal *refusal = nullptr)
{
    for (const char *name : {"postgres", "template1"}) {
        s.database = QString::fromLatin1(name);
        if (c.openPostgres(s))
            return true;
        if (refusal && refusal->database.isEmpty() && refusedByHba(c.lastError()))
            *refusal = {s.database, c.lastError()};
    }
    return false;
}

QString quotedIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// A word as a POSIX shell takes it, for a command shown to be typed.
QString shellWord(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    return u'\'' + QString(word).replace(u'\'', QLatin1String("'\\''")) + u'\'';
}

// A name as a pg_hba.conf line takes it: quoted where it would read as a
// keyword, a group or a list.
QString hbaWord(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[^\\s,\"#+@][^\\s,\"#]*$"));
    static const QStringList keywords{"all", "sameuser", "samerole", "samegroup", "replication"};
    if (plain.match(word).hasMatch() && !keywords.contains(word))
        return word;
    return u'"' + QString(word).replace(u'"', QLatin1String("\"\"")) + u'"';
}

enum class Missing { No, MayCreate, MayNotCreate, MaintenanceRefused };

// Whether the server lacks the database, seen from the login's maintenance
// database; MaintenanceRefused where pg_hba.conf keeps the login out of it
// (*refusal says how), No where it cannot be seen otherwise (the server is
// not reached, the password wrong): the failure to open it then says why.
Missing missingDatabase(const PgSettings &s, HbaRefusal *refusal)
{
    DbConnection admin(QStringLiteral("setup_maintenance"));
    if (!openMaintenance(admin, s, refusal))
        return refusal->database.isEmpty() ? Missing::No : Missing::MaintenanceRefused;
    try {
        if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname=?"), {s.database}).toInt() > 0)
            return Missing::No;
        return admin.scalar(QStringLiteral("SELECT rolcreatedb OR rolsuper FROM pg_roles WHERE rolname=current_user"))
                       .toBool()
                   ? Missing::MayCreate
                   : Missing::MayNotCreate;
    } catch (const DbError &) {
        return Missing::No;
    }
}

// Makes the server database, UTF-8 and owned by the login; the failure, or
// empty when made.
QString createDatabase(const PgSettings &s)
{
    DbConnection admin(QStringLiteral("setup_create"));
    if (!openMaintenance(admin, s))
        return QStringLiteral("hengtu-setup: cannot reach the server to create the database %1:\n%2")
            .arg(s.database, admin.lastError());
    try {
        // From template0: template1 may hold another encoding or objects of its own.
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quotedIdentifier(s.database)));
    } catch (const DbError &e) {
        return failedWhile(QStringLiteral("creating the database %1").arg(s.database), e);
    }
    QTextStream(stdout) << "Database " << s.database << " created.\n" << Qt::flush;
    return {};
}

// Opens the database db.ini is to name, before anything is written. With
// create, a server database that is not there yet is made (and recorded in
// *made, to be dropped when the run fails) and an embedded file is made by
// opening it. The failure, or empty when open.
QString openShared(DbConnection &c, const QString &folder, const DbIniValues &v, bool create,
                   std::optional<DbIniValues> *made)
{
    QString serverText;
    if (openSharedDatabase(c, folder, v, !create, &serverText))
        return {};
    if (v.serverName.trimmed().isEmpty()) {
        const QString file = embeddedDatabaseFile(folder, v);
        if (!create && !QFileInfo::exists(file))
            return QStringLiteral("hengtu-setup: the database file %1 does not exist; --create makes it").arg(file);
        return QStringLiteral("hengtu-setup: cannot open the database file %1:\n%2").arg(file, serverText);
    }
    const PgSettings s = serverSettings(v);
    const QString server = v.serverName.trimmed();
    // A name no line of pg_hba.conf admits is most often a misspelt one.
    auto cannotOpen = [&] {
        return QStringLiteral("hengtu-setup: cannot open the database \"%1\" on %2 as %3%4:\n%5")
            .arg(s.database, server, s.user,
                 refusedByHba(serverText) ? QStringLiteral("; check the database name, and the server's pg_hba.conf")
                                          : QString(),
                 serverText);
    };
    HbaRefusal refusal;
    switch (missingDatabase(s, &refusal)) {
    case Missing::MaintenanceRefused: {
        // Whether it is missing, or may be made, cannot be seen without the maintenance database.
        const QString maintenance =
            QStringLiteral("hengtu-setup: could not reach database %1 (the maintenance database) on %2 as %3 to %4 "
                           "\"%5\":\n%6\n")
                .arg(refusal.database, server, s.user, create ? QStringLiteral("create") : QStringLiteral("look for"),
                     s.database, refusal.serverText) +
            QStringLiteral("Admit %1 to %2 in the server's pg_hba.conf, as the README shows (host %3,%2 %4 NETWORK "
                           "scram-sha-256; the %2 entry may go again once the database is made), or have the "
                           "server's administrator create the database: createdb -O %5 -E UTF8 %6")
                .arg(s.user, refusal.database, hbaWord(s.database), hbaWord(s.user), shellWord(s.user),
                     shellWord(s.database));
        // The server names the database only to a login it let in ("does not
        // exist"), not to a wrong password.
        const bool pastLogin = s.database != s.user && serverText.contains(u'"' + s.database + u'"');
        if (create || pastLogin || refusedByHba(serverText))
            return cannotOpen() + u'\n' + maintenance;
        return cannotOpen();
    }
    case Missing::MayNotCreate:
        return QStringLiteral("hengtu-setup: database \"%1\" does not exist and login %2 may not create it; "
                              "the server's administrator makes it with: createdb -O %3 -E UTF8 %4")
            .arg(s.database, s.user, shellWord(s.user), shellWord(s.database));
    case Missing::MayCreate: {
        if (!create)
            return QStringLiteral("hengtu-setup: database \"%1\" does not exist on %2; check the name: "
                                  "--create makes a new company's database under it")
                .arg(s.database, v.serverName.trimmed());
        // pg_hba.conf would keep the login out of the new database as well.
        if (refusedByHba(serverText))
            return cannotOpen();
        const QString failed = createDatabase(s);
        if (!failed.isEmpty())
            return failed;
        *made = v;
        if (openSharedDatabase(c, folder, v, false, &serverText))
            return {};
        break;
    }
    case Missing::No:
        break;
    }
    return cannotOpen();
}

// Drops a database this run made; the tool's own connections to it are closed.
void dropDatabase(const DbIniValues &v)
{
    DbConnection admin(QStringLiteral("setup_drop"));
    try {
        if (openMaintenance(admin, serverSettings(v))) {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedIdentifier(v.databaseName)));
            QTextStream(stderr) << "hengtu-setup: database " << v.databaseName << " dropped again" << Qt::endl;
        } else
            QTextStream(stderr) << "hengtu-setup: could not drop the database " << v.databaseName << ": "
                                << admin.lastError() << Qt::endl;
    } catch (const DbError &e) {
        QTextStream(stderr) << "hengtu-setup: could not drop the database " << v.databaseName << ": " << e.serverText()
                            << Qt::endl;
    }
}

// The files and folders a run made, removed again when it fails, so that a
// failed run leaves the program folder (and the server) as it found it and
// the next run starts afresh.
struct Made {
    QStringList files, folders;
    std::optional<DbIniValues> database; // a server database this run created

    void folderTree(const QString &path)
    {
        QStringList missing;
        for (QDir d(path); !d.exists(); d.setPath(QFileInfo(d.absolutePath()).path())) {
            missing.prepend(d.absolutePath());
            if (d.isRoot())
                break;
        }
        folders += missing;
    }
    void fileIfNew(const QString &path)
    {
        if (!QFile::exists(path))
            files << path;
    }
    void takeBack() const
    {
        for (const QString &f : files)
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(f + QLatin1String(suffix));
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            QDir().rmdir(*it); // only an empty one goes
        if (database)
            dropDatabase(*database);
    }
};

bool hasUsers(DbConnection &c)
{
    const QStringList tables = c.database().tables();
    const bool there = std::any_of(tables.cbegin(), tables.cend(), [](const QString &t) {
        return t.compare(QLatin1String("Tab_User"), Qt::CaseInsensitive) == 0;
    });
    return there && c.scalar(QStringLiteral("select count(*) from Tab_User")).toInt() > 0;
}

// Asks for the names and the password the command line left out; the
// failure, or empty when every answer holds.
QString askMissing(schema::FirstRows &rows)
{
    if (rows.companyFull.isEmpty()) {
        rows.companyFull = ask(QStringLiteral("Company's full name: ")).trimmed();
        if (rows.companyFull.isEmpty())
            return QStringLiteral("the company's full name must not be empty");
    }
    if (rows.companyShort.isEmpty()) {
        rows.companyShort = ask(QStringLiteral("Company's short name: ")).trimmed();
        if (rows.companyShort.isEmpty())
            return QStringLiteral("the company's short name must not be empty");
    }
    if (rows.adminPassword.isEmpty()) {
        rows.adminPassword = readPassword(QStringLiteral("Password for %1: ").arg(rows.adminId));
        if (readPassword(QStringLiteral("Again: ")) != rows.adminPassword)
            return QStringLiteral("the passwords differ");
        if (rows.adminPassword.trimmed().isEmpty())
            return QStringLiteral("the password must not be empty");
    }
    return {};
}

// Brings the shared tables up to date and, on a database without users,
// writes the first rows. A database that has users is asked nothing: what
// was given for the first rows is named as not applied. The failure, or
// empty when done.
QString fillShared(DbConnection &c, schema::FirstRows rows, const QStringList &given)
{
    QTextStream out(stdout);
    QString doing = QStringLiteral("counting the users");
    try {
        // Asked before anything is written, so that a wrong answer changes nothing.
        if (!hasUsers(c)) {
            const QString wrong = askMissing(rows);
            if (!wrong.isEmpty())
                return wrong;
        }
        schema::createTables(c, schema::sharedTables(), &doing);
        doing = QStringLiteral("counting the users");
        if (!hasUsers(c)) {
            doing = QStringLiteral("writing the first rows");
            schema::insertFirstRows(c, rows);
            return {};
        }
        out << "The database already has users; first rows left as they are.\n";
        if (!given.isEmpty())
            out << "Given but not applied: " << given.join(QStringLiteral(", ")) << "\n";
        out << Qt::flush;
        // Tables added since come with the rows they need.
        doing = QStringLiteral("writing the query dictionary's rows");
        schema::insertQueryDictionary(c);
    } catch (const DbError &e) {
        return failedWhile(doing, e);
    }
    return {};
}

// What the folder's db.ini names, for a script that cannot read it: the
// first word is "server" or "embedded".
int printNames(const QString &folder)
{
    const QString ini = QDir(folder).filePath(QStringLiteral("db.ini"));
    DbIniValues v;
    if (!QFileInfo::exists(ini))
        return fail(QStringLiteral("there is no %1").arg(ini));
    if (!readDbIni(folder, &v))
        return fail(QStringLiteral("cannot read %1").arg(ini));
    QTextStream out(stdout);
    if (v.serverName.trimmed().isEmpty())
        out << "embedded " << embeddedDatabaseFile(folder, v) << "\n";
    else
        out << "server " << v.databaseName << " on " << v.serverName.trimmed() << " as " << v.userName << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hengtu-setup"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Lays out a program folder for the client: writes db.ini and, with --create, creates the database "
        "(tables and first rows, under the company's names) and the workstation's local file."));
    p.addHelpOption();
    QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Program folder (where hengtu runs)."), QStringLiteral("folder"));
    QCommandLineOption server(QStringLiteral("server"),
                              QStringLiteral("PostgreSQL server as host or host:port; empty for the embedded SQLite database."),
                              QStringLiteral("host"));
    QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Database login."), QStringLiteral("name"));
    QCommandLineOption dbPasswordFile(QStringLiteral("db-password-file"),
                                      QStringLiteral("File holding the database password (first line)."), QStringLiteral("file"));
    QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name (embedded: the file name in data/)."),
                                QStringLiteral("name"), QStringLiteral("hengtu"));
    QCommandLineOption create(QStringLiteral("create"), QStringLiteral("Create the tables and first rows (a database that already has users keeps its own)."));
    QCommandLineOption adminId(QStringLiteral("admin-id"), QStringLiteral("Login of the first user."), QStringLiteral("id"),
                               QStringLiteral("admin"));
    QCommandLineOption adminPasswordFile(QStringLiteral("admin-password-file"),
                                         QStringLiteral("File holding the first user's password (first line); asked for when absent."),
                                         QStringLiteral("file"));
    QCommandLineOption company(QStringLiteral("company"),
                               QStringLiteral("The company's full name (printed on reports); asked for when absent."),
                               QStringLiteral("name"));
    QCommandLineOption shortName(QStringLiteral("short"),
                                 QStringLiteral("The company's short name, also its head office's; asked for when absent."),
                                 QStringLiteral("name"));
    QCommandLineOption names(QStringLiteral("names"),
                             QStringLiteral("Writes nothing; prints what the folder's db.ini names: \"server DATABASE on HOST "
                                            "as LOGIN\" or \"embedded FILE\"."));
    p.addOptions({dir, server, user, dbPasswordFile, database, create, adminId, adminPasswordFile, company, shortName, names});
    p.process(app);

    if (!p.isSet(dir))
        return fail(QStringLiteral("--dir is required"));
    const QString folder = QDir(p.value(dir)).absolutePath();
    if (p.isSet(names))
        return printNames(folder);

    auto firstLine = [](const QString &file, QString *out) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        *out = QString::fromUtf8(f.readLine()).remove(u'\n').remove(u'\r');
        return true;
    };

    // Every input is checked before anything is written.
    DbIniValues v;
    v.serverName = p.value(server);
    v.userName = p.value(user);
    v.databaseName = p.value(database);
    if (p.isSet(dbPasswordFile) && !firstLine(p.value(dbPasswordFile), &v.password))
        return fail(QStringLiteral("cannot read %1").arg(p.value(dbPasswordFile)));
    schema::FirstRows rows;
    QStringList given; // what a database that already has users leaves unused
    if (p.isSet(create)) {
        rows.adminId = p.value(adminId);
        if (rows.adminId.trimmed().isEmpty())
            return fail(QStringLiteral("the administrator's login must not be empty"));
        if (p.isSet(company)) {
            rows.companyFull = p.value(company).trimmed();
            if (rows.companyFull.isEmpty())
                return fail(QStringLiteral("the company's full name must not be empty"));
            given << QStringLiteral("--company");
        }
        if (p.isSet(shortName)) {
            rows.companyShort = p.value(shortName).trimmed();
            if (rows.companyShort.isEmpty())
                return fail(QStringLiteral("the company's short name must not be empty"));
            given << QStringLiteral("--short");
        }
        if (p.isSet(adminId))
            given << QStringLiteral("--admin-id");
        if (p.isSet(adminPasswordFile)) {
            if (!firstLine(p.value(adminPasswordFile), &rows.adminPassword))
                return fail(QStringLiteral("cannot read %1").arg(p.value(adminPasswordFile)));
            if (rows.adminPassword.trimmed().isEmpty())
                return fail(QStringLiteral("the password must not be empty"));
            given << QStringLiteral("--admin-password-file");
        }
    }

    Made made;
    DbConnection shared(QStringLiteral("setup_shared"));
    // The failure is said first: what taking back the run did follows it.
    auto failed = [&made, &shared](const QString &text) {
        const int code = fail(text);
        shared.close();
        made.takeBack();
        return code;
    };
    made.folderTree(folder + QStringLiteral("/data"));
    if (!QDir().mkpath(folder + QStringLiteral("/data")))
        return failed(QStringLiteral("cannot create %1/data").arg(folder));
    // db.ini is written last, once the run has succeeded; that it can be
    // written is seen first, so that no first rows are left unnamed.
    {
        QSaveFile probe(QDir(folder).filePath(QStringLiteral("db.ini")));
        if (!probe.open(QIODevice::WriteOnly))
            return failed(QStringLiteral("cannot write %1/db.ini").arg(folder));
        probe.cancelWriting();
    }

    // A db.ini the client cannot use is never written: the database opens first.
    // A new embedded file that could not be filled is removed, so that the next run creates it again.
    if (p.isSet(create) && v.serverName.trimmed().isEmpty())
        made.fileIfNew(embeddedDatabaseFile(folder, v));
    QString error = openShared(shared, folder, v, p.isSet(create), &made.database);
    if (!error.isEmpty())
        return failed(error);

    // The workstation's local work file always exists beside the program.
    made.fileIfNew(localDatabaseFile(folder));
    {
        DbConnection local(QStringLiteral("setup_local"));
        if (!local.openSqlite(localDatabaseFile(folder), false)) {
            error = QStringLiteral("cannot open the local file %1:\n%2").arg(localDatabaseFile(folder), local.lastError());
        } else {
            QString doing;
            try {
                schema::createTables(local, schema::localTables(), &doing);
            } catch (const DbError &e) {
                error = failedWhile(QStringLiteral("%1 in the local file %2").arg(doing, localDatabaseFile(folder)), e);
            }
        }
    }
    if (!error.isEmpty())
        return failed(error);

    if (p.isSet(create)) {
        error = fillShared(shared, rows, given);
        if (!error.isEmpty())
            return failed(error);
    }
    if (!writeDbIni(folder, v))
        return failed(QStringLiteral("cannot write %1/db.ini").arg(folder));
    QTextStream(stdout) << "db.ini written in " << folder << "\n";
    return 0;
}
