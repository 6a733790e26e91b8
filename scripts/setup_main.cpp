// hengtu-setup: writes db.ini and creates a database for the client.
#include "platform/db/dbini.h"
#include "platform/os/gbk.h"
#include "schema/schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <iostream>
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

int fail(const QString &text)
{
    QTextStream err(stderr);
    err << text << Qt::endl;
    return 1;
}

// A database failure: what the tool was doing, then the server's own text,
// which names the table or index it met.
QString failedWhile(const QString &doing, const DbError &e)
{
    return QStringLiteral("hengtu-setup: failed while %1:\n%2").arg(doing, e.serverText());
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
    QCommandLineOption create(QStringLiteral("create"), QStringLiteral("Create the tables and first rows."));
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
    p.addOptions({dir, server, user, dbPasswordFile, database, create, adminId, adminPasswordFile, company, shortName});
    p.process(app);

    if (!p.isSet(dir))
        return fail(QStringLiteral("--dir is required"));
    const QString folder = QDir(p.value(dir)).absolutePath();
    QDir().mkpath(folder + QStringLiteral("/data"));

    auto firstLine = [](const QString &file, QString *out) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        *out = QString::fromUtf8(f.readLine()).remove(u'\n').remove(u'\r');
        return true;
    };

    DbIniValues v;
    v.serverName = p.value(server);
    v.userName = p.value(user);
    v.databaseName = p.value(database);
    if (p.isSet(dbPasswordFile) && !firstLine(p.value(dbPasswordFile), &v.password))
        return fail(QStringLiteral("cannot read %1").arg(p.value(dbPasswordFile)));

    if (!writeDbIni(folder, v))
        return fail(QStringLiteral("cannot write %1/db.ini").arg(folder));

    // The workstation's local work file always exists beside the program.
    {
        DbConnection local(QStringLiteral("setup_local"));
        if (!local.openSqlite(localDatabaseFile(folder), false))
            return fail(local.lastError());
        QString doing;
        try {
            schema::createTables(local, schema::localTables(), &doing);
        } catch (const DbError &e) {
            return fail(failedWhile(QStringLiteral("%1 in the local file %2").arg(doing, localDatabaseFile(folder)), e));
        }
    }

    if (p.isSet(create)) {
        schema::FirstRows rows;
        rows.adminId = p.value(adminId);
        rows.companyFull = (p.isSet(company) ? p.value(company) : ask(QStringLiteral("Company's full name: "))).trimmed();
        if (rows.companyFull.isEmpty())
            return fail(QStringLiteral("the company's full name must not be empty"));
        rows.companyShort =
            (p.isSet(shortName) ? p.value(shortName) : ask(QStringLiteral("Company's short name: "))).trimmed();
        if (rows.companyShort.isEmpty())
            return fail(QStringLiteral("the company's short name must not be empty"));
        if (p.isSet(adminPasswordFile)) {
            if (!firstLine(p.value(adminPasswordFile), &rows.adminPassword))
                return fail(QStringLiteral("cannot read %1").arg(p.value(adminPasswordFile)));
        } else {
            rows.adminPassword = readPassword(QStringLiteral("Password for %1: ").arg(rows.adminId));
            if (readPassword(QStringLiteral("Again: ")) != rows.adminPassword)
                return fail(QStringLiteral("the passwords differ"));
        }
        if (rows.adminPassword.trimmed().isEmpty())
            return fail(QStringLiteral("the password must not be empty"));
        // A new embedded file that could not be filled is removed, so that the next run creates it again.
        const QString embedded = v.serverName.trimmed().isEmpty() ? embeddedDatabaseFile(folder, v) : QString();
        const bool fresh = !embedded.isEmpty() && !QFile::exists(embedded);
        QString error;
        {
            DbConnection c(QStringLiteral("setup_shared"));
            if (!openSharedDatabase(c, folder, v, false, &error))
                return fail(error);
            QString doing;
            try {
                schema::createTables(c, schema::sharedTables(), &doing);
                doing = QStringLiteral("counting the users");
                if (c.scalar(QStringLiteral("select count(*) from Tab_User")).toInt() == 0) {
                    doing = QStringLiteral("writing the first rows");
                    schema::insertFirstRows(c, rows);
                } else {
                    QTextStream(stdout) << "The database already has users; first rows left as they are.\n";
                    // Tables added since come with the rows they need.
                    doing = QStringLiteral("writing the query dictionary's rows");
                    schema::insertQueryDictionary(c);
                }
            } catch (const DbError &e) {
                error = failedWhile(doing, e);
            }
        }
        if (!error.isEmpty()) {
            if (fresh)
                QFile::remove(embedded);
            return fail(error);
        }
    }
    QTextStream(stdout) << "db.ini written in " << folder << "\n";
    return 0;
}
