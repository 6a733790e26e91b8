// hengtu-setup: writes db.ini and creates a database for the client.
#include "platform/db/dbini.h"
#include "platform/os/gbk.h"
#include "schema/schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTcpSocket>
#include <QTextStream>
#include <QUuid>

#include <cstdio>
#include <iostream>
#include <optional>
#include <signal.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The signals that end the tool from outside: Ctrl-C, Ctrl-\, kill, a closed terminal.
const int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal's settings while a password prompt has its echo off: the
// handler puts them back, since the shell may not.
termios g_terminal{};
volatile sig_atomic_t g_quiet = 0;
// From the first write on, an interrupt is held until the step under way
// ends, so that the run can take back what it made; before it there is
// nothing to take back and the tool ends at once.
volatile sig_atomic_t g_holdInterrupts = 0;
volatile sig_atomic_t g_interrupt = 0;

extern "C" void onInterrupt(int sig)
{
    if (g_quiet) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
        g_quiet = 0;
        (void)!write(STDOUT_FILENO, "\n", 1); // the Enter that was not echoed
    }
    if (g_holdInterrupts) {
        if (!g_interrupt)
            g_interrupt = sig;
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void catchInterrupts()
{
    struct sigaction on {};
    on.sa_handler = onInterrupt;
    on.sa_flags = SA_RESTART; // a write or read under way goes on
    sigemptyset(&on.sa_mask);
    for (const int sig : kInterrupts)
        sigaddset(&on.sa_mask, sig);
    for (const int sig : kInterrupts) {
        struct sigaction was {};
        // One ignored stays so (nohup, a background job).
        if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
            sigaction(sig, &on, nullptr);
    }
}

// Ends the tool by the signal that interrupted it, so that a calling shell
// or script stops too.
[[noreturn]] void endByInterrupt(int sig)
{
    std::fflush(nullptr);
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

QString signalName(int sig)
{
    switch (sig) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("SIGQUIT");
    }
}

// Interrupts wait while a file is briefly there that no run may leave.
class InterruptsBlocked {
public:
    InterruptsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : kInterrupts)
            sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &m_before);
    }
    ~InterruptsBlocked() { sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    InterruptsBlocked(const InterruptsBlocked &) = delete;
    InterruptsBlocked &operator=(const InterruptsBlocked &) = delete;

private:
    sigset_t m_before;
};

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

// Reads a line with the terminal's echo off; its settings come back on every
// way out: an answer, the end of input, an error or a signal.
QString readPassword(const QString &prompt)
{
    QTextStream out(stdout);
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_terminal) == 0;
    if (tty) {
        termios quiet = g_terminal;
        quiet.c_lflag &= ~ECHO;
        g_quiet = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const auto restore = qScopeGuard([&] {
        if (!tty)
            return;
        tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
        g_quiet = 0;
        out << "\n" << Qt::flush;
    });
    // Echo is off before the prompt shows: nothing typed after it is seen.
    out << prompt << Qt::flush;
    return readLine();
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

// The server quotes the names it turned a connection away for, in every language.
bool quotes(const QString &serverText, const QString &name)
{
    return serverText.contains(u'"' + name + u'"');
}

// Whether the server refused the password itself: a password it certainly
// does not hold, on the same login and database, gets the very same text.
// That holds in the server's own language, and also for a login that is not
// there, which the server tells apart from a wrong password to nobody.
// Without a password libpq stops before asking the server: there such a
// password tells whether the server asks the login for one.
bool passwordRefused(PgSettings s, const QString &serverText)
{
    const bool given = !s.password.isEmpty();
    if (refusedByHba(serverText) || (given && !quotes(serverText, s.user)))
        return false;
    s.password = QUuid::createUuid().toString(QUuid::Id128);
    DbConnection probe(QStringLiteral("setup_probe"));
    if (probe.openPostgres(s))
        return false;
    const QString text = probe.lastError();
    if (given)
        return text == serverText;
    return text != serverText && quotes(text, s.user) && !refusedByHba(text);
}

// Advice for a server that could not be reached, asked again of the network
// itself, since libpq words a refusal or a timeout in the workstation's
// language; empty where the server answers, or for a local socket.
QString unreachedAdvice(const PgSettings &s)
{
    if (s.host.isEmpty() || s.host.startsWith(u'/'))
        return {};
    QTcpSocket probe;
    probe.setProxy(QNetworkProxy::NoProxy);
    probe.connectToHost(s.host, quint16(s.port));
    if (probe.waitForConnected(2000))
        return {};
    switch (probe.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("\n%1 refused the connection to port %2: the server is not running there; or its "
                              "listen_addresses does not include that address (postgresql.conf, taking effect only "
                              "at a restart: sudo pg_ctlcluster 15 main restart, or sudo systemctl restart "
                              "postgresql); or it listens on another port (--server HOST:PORT); or a firewall refuses "
                              "the connection.")
            .arg(s.host)
            .arg(s.port);
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
        return QStringLiteral("\n%1 did not answer on port %2: check that the address is the server's, that the "
                              "server is on and on the network, and that no firewall drops the connection.")
            .arg(s.host)
            .arg(s.port);
    default:
        return {};
    }
}

// The workstation's address as the server saw it: its text quotes it just
// before the login.
QString clientAddress(const QString &serverText, const QString &user)
{
    const QRegularExpression quoted(
        QStringLiteral("\"([^\"\\s]+)\"[^\"]*\"%1\"").arg(QRegularExpression::escape(user)));
    return quoted.match(serverText).captured(1);
}

// Where pg_hba.conf keeps the login out of the maintenance database: its name
// and the server's text; empty otherwise.
struct HbaRefusal {
    QString database, serverText;
};

// The server's maintenance database on the tool's own login: "postgres", or
// "template1" where postgres is not there or pg_hba.conf refuses it (any
// other failure, a wrong password, would only repeat itself there). False
// with the server's text in c.lastError(), and in *refusal the first refusal
// by pg_hba.conf.
bool openMaintenance(DbConnection &c, PgSettings s, HbaRefusal *refusal = nullptr)
{
    s.database = QStringLiteral("postgres");
    if (c.openPostgres(s))
        return true;
    const QString text = c.lastError();
    const bool hba = refusedByHba(text);
    if (refusal && hba)
        *refusal = {s.database, text};
    if (!hba && (s.user == s.database || !quotes(text, s.database)))
        return false;
    s.database = QStringLiteral("template1");
    if (c.openPostgres(s))
        return true;
    if (refusal && refusal->database.isEmpty() && refusedByHba(c.lastError()))
        *refusal = {s.database, c.lastError()};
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

// The command that makes the database on the server, as its administrator
// types it there: from template0, since template1 may hold another encoding.
QString createdbCommand(const PgSettings &s)
{
    return QStringLiteral("sudo -u postgres createdb -T template0 -O %1 -E UTF8 %2")
        .arg(shellWord(s.user), shellWord(s.database));
}

enum class Missing { No, MayCreate, MayNotCreate, MaintenanceRefused };

// Whether the server lacks the database, seen from the login's maintenance
// database; MaintenanceRefused where pg_hba.conf keeps the login out of it
// (*refusal says how), No where it cannot be seen otherwise (the server is
// not reached): the failure to open it then says why.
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

// What the command line gave, for the tool's steps and its advice.
struct Given {
    DbIniValues v;
    bool create = false;
    QString passwordFile; // as typed; empty when none was given
};

// Opens the database db.ini is to name, writing nothing: a database --create
// is to make sets *toCreate instead. The failure, said after the server's own
// text as what to look at, or empty.
QString openShared(DbConnection &c, const QString &folder, const Given &g, bool *toCreate)
{
    const DbIniValues &v = g.v;
    QString serverText;
    if (openSharedDatabase(c, folder, v, true, &serverText))
        return {};
    if (v.serverName.trimmed().isEmpty()) {
        const QString file = embeddedDatabaseFile(folder, v);
        if (QFileInfo::exists(file))
            return QStringLiteral("hengtu-setup: cannot open the database file %1:\n%2").arg(file, serverText);
        if (!g.create)
            return QStringLiteral("hengtu-setup: the database file %1 does not exist; --create makes it").arg(file);
        *toCreate = true;
        return {};
    }
    const PgSettings s = serverSettings(v);
    const QString cannotOpen = QStringLiteral("hengtu-setup: cannot open the database \"%1\" on %2 as %3:\n%4")
                                   .arg(s.database, v.serverName.trimmed(), s.user, serverText);
    if (refusedByHba(serverText)) {
        const QString address = clientAddress(serverText, s.user);
        return cannotOpen +
               QStringLiteral("\nThe server's pg_hba.conf matches a connection on the workstation's address as the "
                              "server sees it (%1), the login (%2) and the database (%3): none of its lines admits "
                              "these three.\n")
                   .arg(address.isEmpty() ? QStringLiteral("in the server's text above") : address, s.user,
                        s.database) +
               (g.create ? QStringLiteral("Compare the login and the database with the line for the workstations "
                                          "in the server's pg_hba.conf, and the address with its network.")
                         : QStringLiteral("Compare the login and the database with the first workstation's "
                                          "(hengtu-setup --dir FOLDER --names there prints them), and the address "
                                          "with the network of the line for the workstations."));
    }
    // Where the server answered about the login or the database, it was reached.
    if (!quotes(serverText, s.user) && !quotes(serverText, s.database)) {
        const QString unreached = unreachedAdvice(s);
        if (!unreached.isEmpty())
            return cannotOpen + unreached;
    }
    // The server words a login it does not have as a wrong password, on purpose.
    if (passwordRefused(s, serverText)) {
        return cannotOpen +
               (g.passwordFile.isEmpty()
                    ? QStringLiteral("\nThe server asks login %1 for a password: give the one createuser --pwprompt "
                                     "%1 set as the first line of a file, --db-password-file FILE; and check that %1 "
                                     "is the name createuser made (a login the server does not have is asked alike).")
                          .arg(s.user)
                    : QStringLiteral("\nThe server refused the password of login %1: check that the first line of %2 "
                                     "is the password createuser --pwprompt %1 set, and that %1 is the name "
                                     "createuser made (a login the server does not have is refused in the same "
                                     "words).")
                          .arg(s.user, g.passwordFile));
    }
    if (!g.create) {
        // Making it here would start a second, empty company under a misspelt name.
        if (quotes(serverText, s.database))
            return cannotOpen + QStringLiteral("\nCheck the name against the first workstation's: hengtu-setup --dir "
                                               "FOLDER --names there prints it.");
        return cannotOpen;
    }
    HbaRefusal refusal;
    switch (missingDatabase(s, &refusal)) {
    case Missing::MaintenanceRefused:
        // Whether it is missing, or may be made, cannot be seen without the maintenance database.
        return cannotOpen +
               QStringLiteral("\nhengtu-setup: could not reach database %1 (the maintenance database) on %2 as %3 to "
                              "create \"%4\":\n%5\n")
                   .arg(refusal.database, v.serverName.trimmed(), s.user, s.database, refusal.serverText) +
               QStringLiteral("Admit %1 to %2 in the server's pg_hba.conf, as the README shows (host %3,%2 %4 NETWORK "
                              "scram-sha-256; the %2 entry may go again once the database is made), or have the "
                              "server's administrator create the database: %5")
                   .arg(s.user, refusal.database, hbaWord(s.database), hbaWord(s.user), createdbCommand(s));
    case Missing::MayNotCreate:
        return QStringLiteral("hengtu-setup: database \"%1\" does not exist and login %2 may not create it; "
                              "the server's administrator makes it with: %3")
            .arg(s.database, s.user, createdbCommand(s));
    case Missing::MayCreate:
        *toCreate = true;
        return {};
    case Missing::No:
        break;
    }
    return cannotOpen;
}

// Makes the database openShared found missing, and opens it; a server
// database made is recorded in *made, to be dropped when the run fails. The
// failure, or empty.
QString createShared(DbConnection &c, const QString &folder, const DbIniValues &v, std::optional<DbIniValues> *made)
{
    if (v.serverName.trimmed().isEmpty()) {
        QString error;
        if (openSharedDatabase(c, folder, v, false, &error)) {
            QTextStream(stdout) << "Database file " << embeddedDatabaseFile(folder, v) << " created.\n" << Qt::flush;
            return {};
        }
        return QStringLiteral("hengtu-setup: cannot create the database file %1:\n%2")
            .arg(embeddedDatabaseFile(folder, v), error);
    }
    const QString failed = createDatabase(serverSettings(v));
    if (!failed.isEmpty())
        return failed;
    *made = v;
    QString serverText;
    if (openSharedDatabase(c, folder, v, true, &serverText))
        return {};
    return QStringLiteral("hengtu-setup: cannot open the database \"%1\" on %2 as %3:\n%4")
        .arg(v.databaseName, v.serverName.trimmed(), v.userName, serverText);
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
// writes the first rows (asked for before). A database that has users is
// asked nothing: what was given for the first rows is named as not applied.
// The failure, or empty when done.
QString fillShared(DbConnection &c, const schema::FirstRows &rows, const QStringList &given)
{
    QTextStream out(stdout);
    QString doing;
    try {
        schema::createTables(c, schema::sharedTables(), &doing);
        doing = QStringLiteral("counting the users");
        if (!schema::hasUsers(c)) {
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
    QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Program folder: the folder that holds hengtu."), QStringLiteral("folder"));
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

    catchInterrupts();
    if (!p.isSet(dir))
        return fail(QStringLiteral("--dir is required"));
    const QString folder = QDir(p.value(dir)).absolutePath();
    // A mistyped --dir would leave db.ini where no client reads it, and the
    // program folder unset.
    const QString holdsHengtu = QStringLiteral("--dir names the folder that holds hengtu");
    if (!QFileInfo::exists(folder))
        return fail(QStringLiteral("the program folder %1 does not exist; %2").arg(folder, holdsHengtu));
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1 is a file, not a folder; %2").arg(folder, holdsHengtu));
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("hengtu"))).isFile())
        return fail(QStringLiteral("the folder %1 does not hold hengtu; %2").arg(folder, holdsHengtu));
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
    Given g;
    DbIniValues &v = g.v;
    v.serverName = p.value(server);
    v.userName = p.value(user);
    v.databaseName = p.value(database);
    g.create = p.isSet(create);
    if (p.isSet(dbPasswordFile)) {
        g.passwordFile = p.value(dbPasswordFile);
        if (!firstLine(g.passwordFile, &v.password))
            return fail(QStringLiteral("cannot read %1").arg(g.passwordFile));
    }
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
        if (g_interrupt)
            endByInterrupt(g_interrupt);
        return code;
    };
    // An interrupt held since the first write fails the run where its step ends.
    auto interrupted = [&failed] {
        return failed(QStringLiteral("interrupted by %1; the run is taken back and db.ini not written: run the "
                                     "same command again")
                          .arg(signalName(g_interrupt)));
    };
    // db.ini is written last, once the run has succeeded; that it can be
    // written is seen first, so that no first rows are left unnamed.
    {
        // Its temporary file goes again before an interrupt ends the tool.
        const InterruptsBlocked blocked;
        QSaveFile probe(QDir(folder).filePath(QStringLiteral("db.ini")));
        if (!probe.open(QIODevice::WriteOnly))
            return failed(QStringLiteral("cannot write %1/db.ini").arg(folder));
        probe.cancelWriting();
    }

    // A db.ini the client cannot use is never written: the database opens
    // first, and every question is asked before the first write, so that an
    // answer refused or an interrupt leaves nothing behind.
    bool toCreate = false;
    QString error = openShared(shared, folder, g, &toCreate);
    if (!error.isEmpty())
        return failed(error);
    QString doing = QStringLiteral("counting the users");
    try {
        if (!g.create) {
            doing = QStringLiteral("looking for the company's tables and first rows");
            // Joining a database nobody filled would leave the client on missing tables.
            if (!schema::hasCompany(shared))
                return failed(
                    (v.serverName.trimmed().isEmpty()
                         ? QStringLiteral("the database file %1").arg(embeddedDatabaseFile(folder, v))
                         : QStringLiteral("the database \"%1\" on %2").arg(v.databaseName, v.serverName.trimmed())) +
                    QStringLiteral(" holds no company yet (its tables and first rows); run step 2 of the README, "
                                   "hengtu-setup with --create, on the first workstation first"));
        } else if (toCreate || !schema::hasUsers(shared)) {
            error = askMissing(rows);
            if (!error.isEmpty())
                return failed(error);
        }
    } catch (const DbError &e) {
        return failed(failedWhile(doing, e));
    }

    // Every question is answered: from here an interrupt is a failed run.
    g_holdInterrupts = 1;
    // A closed output (a pipe's reader interrupted with the tool) must not stop the taking back.
    signal(SIGPIPE, SIG_IGN);
    made.folderTree(folder + QStringLiteral("/data"));
    if (!QDir().mkpath(folder + QStringLiteral("/data")))
        return failed(QStringLiteral("cannot create %1/data").arg(folder));
    if (g_interrupt)
        return interrupted();
    if (toCreate) {
        // A new database that could not be filled goes again, so that the next run creates it afresh.
        if (v.serverName.trimmed().isEmpty())
            made.fileIfNew(embeddedDatabaseFile(folder, v));
        error = createShared(shared, folder, v, &made.database);
        if (!error.isEmpty())
            return failed(error);
        if (g_interrupt)
            return interrupted();
    }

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
    if (g_interrupt)
        return interrupted();

    if (p.isSet(create)) {
        error = fillShared(shared, rows, given);
        if (!error.isEmpty())
            return failed(error);
    }
    // The last moment an interrupt undoes the run; one after it finds the run done.
    if (g_interrupt)
        return interrupted();
    if (!writeDbIni(folder, v))
        return failed(QStringLiteral("cannot write %1/db.ini").arg(folder));
    QTextStream(stdout) << "db.ini written in " << folder << "\n";
    return 0;
}
