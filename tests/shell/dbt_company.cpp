// The company's names as the set-up tool writes them: one name for the head
// office, the administrator's branch and the account set, so that the status
// bar, a saved waybill and its printed header agree; names asked for when not
// given; a database without a branch still gets the head-office dialog; a
// set-up run that fails changes nothing, and one on a database that has
// users asks nothing.
#include "support/testenv.h"
#include "support/otherworkstation.h"
#include "support/programfolder.h"
#include "schema/schema.h"
#include "shell/DM.h"
#include "shell/U_Login.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/U_zt_gsxx.h"
#include "shell/status.h"
#include "system/U_xt_ztxx.h"
#include "system/systemini.h"
#include "waybill/U_zhidan.h"
#include "platform/ui/amountedit.h"
#include "platform/report/engine.h"
#include "platform/ui/msg.h"
#include "platform/ui/memoedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <functional>
#include <optional>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

namespace {

const QString kFull = QStringLiteral("新途货运有限公司");
const QString kShort = QStringLiteral("新途货运");
const char *kPassword = "新 口令1";

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The tool's own line after libpq's for a server that refused the connection.
QString refusedAdvice(const QString &host, int port)
{
    return QStringLiteral("%1 refused the connection to port %2: the server is not running there; or its "
                          "listen_addresses does not include that address (postgresql.conf, taking effect only at a "
                          "restart: sudo pg_ctlcluster 15 main restart, or sudo systemctl restart postgresql); or it "
                          "listens on another port (--server HOST:PORT); or a firewall refuses the connection.")
        .arg(host)
        .arg(port);
}

// ... and for one that did not answer.
QString silentAdvice(const QString &host, int port)
{
    return QStringLiteral("%1 did not answer on port %2: check that the address is the server's, that the server is "
                          "on and on the network, and that no firewall drops the connection.")
        .arg(host)
        .arg(port);
}

// ... and for a password the server refused: also a login it does not have.
QString passwordAdvice(const QString &login, const QString &file)
{
    return QStringLiteral("The server refused the password of login %1: check that the first line of %2 is the "
                          "password createuser --pwprompt %1 set, and that %1 is the name createuser made (a login the "
                          "server does not have is refused in the same words).")
        .arg(login, file);
}

// A port of 127.0.0.1 that does not answer, as a host behind a firewall that
// drops: its listener's queue is kept full, so the kernel drops every further
// connection's first packet.
class SilentPort {
public:
    SilentPort()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        pollfd queued{m_listener, POLLIN, 0};
        m_ok = ::bind(m_listener, reinterpret_cast<sockaddr *>(&a), size) == 0 && ::listen(m_listener, 0) == 0 &&
               ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &size) == 0 &&
               ::connect(m_filler, reinterpret_cast<sockaddr *>(&a), size) == 0 && ::poll(&queued, 1, 10000) == 1;
        m_port = ntohs(a.sin_port);
    }
    ~SilentPort()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;
    bool ok() const { return m_ok; }
    int port() const { return m_port; }

private:
    int m_listener = -1, m_filler = -1, m_port = 0;
    bool m_ok = false;
};

struct SetupRun {
    int exitCode = -1;
    QString out, err;
};

// Runs hengtu-setup, feeding its questions from input; its standard input is
// then closed, never a terminal.
SetupRun runTool(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(qEnvironmentVariable("HENGTU_BIN_DIR") + QStringLiteral("/hengtu-setup"), args);
    p.write(input);
    p.closeWriteChannel();
    SetupRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs hengtu-setup --create on a program folder.
SetupRun runSetup(const QString &folder, const QStringList &extra, const QByteArray &input = {})
{
    return runTool(QStringList{"--dir", folder, "--create"} + extra, input);
}

QString passwordFile(const QTemporaryDir &dir, const QString &name = QStringLiteral("pw.txt"),
                     const QByteArray &line = kPassword)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(line + '\n');
    return f.fileName();
}

// A database no set-up run has touched: a new database on the test server
// (made, or only named where the run is to make it), or an embedded file (not
// yet made) of the program folder. Dropped again at the end.
class FreshDatabase {
public:
    explicit FreshDatabase(const QString &folder, bool make = true, const QString &prefix = QStringLiteral("fresh"))
        : m_folder(folder)
    {
        static int made = 0;
        m_name = QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++made);
        if (make && TestEnv::postgresRequested()) {
            DbConnection admin(m_name + QStringLiteral("_create"));
            if (admin.openPostgres(pgAdmin()))
                admin.exec(QStringLiteral("CREATE DATABASE ") + m_name);
        }
    }
    ~FreshDatabase()
    {
        if (!TestEnv::postgresRequested())
            return;
        DbConnection admin(m_name + QStringLiteral("_drop"));
        try {
            if (admin.openPostgres(pgAdmin()))
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"));
        } catch (const DbError &) {
            // left for the throwaway cluster to take
        }
    }
    FreshDatabase(const FreshDatabase &) = delete;
    FreshDatabase &operator=(const FreshDatabase &) = delete;

    QStringList args() const
    {
        if (!TestEnv::postgresRequested())
            return {"--database", m_name};
        const PgSettings s = pgAdmin();
        return {"--server", QStringLiteral("%1:%2").arg(s.host).arg(s.port), "--user", s.user, "--database", m_name};
    }
    // Opens it as the client would: false for an embedded file never made.
    bool open(DbConnection &c, bool create = false) const
    {
        DbIniValues v;
        v.databaseName = m_name;
        if (TestEnv::postgresRequested()) {
            const PgSettings s = pgAdmin();
            v.serverName = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
            v.userName = s.user;
        } else if (create) {
            QDir().mkpath(m_folder + QStringLiteral("/data"));
        }
        return openSharedDatabase(c, m_folder, v, !create, nullptr);
    }
    const QString &name() const { return m_name; }
    // On the test server; false on SQLite.
    bool onServer() const
    {
        DbConnection admin(m_name + QStringLiteral("_there"));
        return TestEnv::postgresRequested() && admin.openPostgres(pgAdmin()) &&
               admin.scalar("select count(*) from pg_database where datname=?", {m_name}).toInt() > 0;
    }
    QStringList tables() const
    {
        DbConnection c(m_name + QStringLiteral("_look"));
        return open(c) ? c.database().tables() : QStringList();
    }
    // The rows of a table; 0 where the table is not there at all.
    int rows(const QString &table) const
    {
        DbConnection c(m_name + QStringLiteral("_count"));
        if (!open(c) || !c.database().tables().contains(table, Qt::CaseInsensitive))
            return 0;
        return c.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

private:
    QString m_folder, m_name;
};

// The set-up tool's path and arguments as exec takes them.
class ToolArgv {
public:
    explicit ToolArgv(const QStringList &args)
    {
        m_words.push_back(QFile::encodeName(qEnvironmentVariable("HENGTU_BIN_DIR") + QStringLiteral("/hengtu-setup")));
        for (const QString &a : args)
            m_words.push_back(a.toUtf8());
        for (QByteArray &w : m_words)
            m_argv.push_back(w.data());
        m_argv.push_back(nullptr);
    }
    const char *program() const { return m_words.front().constData(); }
    char *const *argv() const { return m_argv.data(); }

private:
    std::vector<QByteArray> m_words;
    std::vector<char *> m_argv;
};

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Waits for a child, at most 30 s; its wait status, or -1.
int waitForChild(pid_t pid)
{
    QElapsedTimer t;
    t.start();
    int status = 0;
    while (t.elapsed() < 30000) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        QThread::msleep(20);
    }
    return -1;
}

// hengtu-setup on a pseudo terminal, as an administrator runs it at a shell:
// its questions go through the terminal, Ctrl-C typed there is the
// terminal's interrupt, and the terminal's settings are read afterwards.
class TerminalRun {
public:
    explicit TerminalRun(const QStringList &args)
    {
        const ToolArgv argv(args);
        m_pid = ::forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            // As a shell starts a command: these signals at their defaults, none blocked.
            for (const int sig : kEndingSignals)
                ::signal(sig, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execv(argv.program(), argv.argv());
            ::_exit(127);
        }
        if (m_pid > 0)
            ::tcgetattr(m_master, &m_before);
    }
    ~TerminalRun()
    {
        if (m_pid > 0 && m_status < 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }
    TerminalRun(const TerminalRun &) = delete;
    TerminalRun &operator=(const TerminalRun &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Reads what the tool shows until it ends with text; false when the tool
    // ended first, or after a minute.
    bool waitFor(const QByteArray &text)
    {
        QElapsedTimer t;
        t.start();
        while (!m_shown.endsWith(text)) {
            if (t.elapsed() > 60000 || !readSome(100))
                return false;
        }
        return true;
    }
    void type(const QByteArray &keys) { QCOMPARE(::write(m_master, keys.constData(), keys.size()), keys.size()); }
    bool echo() const
    {
        termios now{};
        return ::tcgetattr(m_master, &now) == 0 && (now.c_lflag & ECHO);
    }
    // The terminal's modes as the tool found them.
    bool settingsAsBefore() const
    {
        termios now{};
        return ::tcgetattr(m_master, &now) == 0 && now.c_lflag == m_before.c_lflag &&
               now.c_iflag == m_before.c_iflag && now.c_oflag == m_before.c_oflag;
    }
    // Waits for the tool to end, reading what it shows to the end: its wait status.
    int finish()
    {
        QElapsedTimer t;
        t.start();
        while (m_status < 0 && t.elapsed() < 30000) {
            readSome(20);
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
        }
        while (readSome(0)) {
        }
        return m_status;
    }
    QString shown() const { return QString::fromUtf8(m_shown); }

private:
    // False once the tool has closed the terminal.
    bool readSome(int ms)
    {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1)
            return ms > 0;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_shown.append(buffer, n);
        return true;
    }

    int m_master = -1;
    pid_t m_pid = -1;
    int m_status = -1;
    termios m_before{};
    QByteArray m_shown;
};

// hengtu-setup whose output nobody has read yet: its standard output is a
// pipe already full, so the tool stops at its first line until the test
// reads. That holds it just after what the line tells, with no wait on time.
class HeldRun {
public:
    explicit HeldRun(const QStringList &args)
    {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        ::fcntl(out[1], F_SETPIPE_SZ, 4096);
        // Filled from this side without blocking; the tool's writes block again.
        const int flags = ::fcntl(out[1], F_GETFL);
        ::fcntl(out[1], F_SETFL, flags | O_NONBLOCK);
        while (::write(out[1], "x", 1) == 1)
            ++m_filled;
        ::fcntl(out[1], F_SETFL, flags);

        const ToolArgv argv(args);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&files, out[1], 1);
        posix_spawn_file_actions_adddup2(&files, err[1], 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults, none;
        sigemptyset(&defaults);
        for (const int sig : kEndingSignals)
            sigaddset(&defaults, sig);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (::posix_spawn(&m_pid, argv.program(), &files, &attributes, argv.argv(), environ) != 0)
            m_pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~HeldRun()
    {
        if (m_pid > 0 && m_status < 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_out);
        ::close(m_err);
    }
    HeldRun(const HeldRun &) = delete;
    HeldRun &operator=(const HeldRun &) = delete;

    bool started() const { return m_pid > 0 && m_filled > 0; }
    pid_t pid() const { return m_pid; }
    // Waits up to a minute for the condition; false at once when the tool has ended.
    bool until(const std::function<bool()> &condition)
    {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            int status = 0;
            if (t.elapsed() > 60000 || ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = status;
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }
    // Reads both outputs to their end: the tool's wait status.
    int finish()
    {
        m_outBytes += readAll(m_out);
        m_errBytes += readAll(m_err);
        if (m_status < 0)
            m_status = waitForChild(m_pid);
        return m_status;
    }
    QString out() const { return QString::fromUtf8(m_outBytes.mid(m_filled)); }
    QString err() const { return QString::fromUtf8(m_errBytes); }

private:
    // To the end, or for a minute at most.
    static QByteArray readAll(int fd)
    {
        QByteArray all;
        QElapsedTimer t;
        t.start();
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        while (t.elapsed() < 60000) {
            if (::poll(&p, 1, 100) != 1)
                continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            all.append(buffer, n);
        }
        return all;
    }

    pid_t m_pid = -1;
    int m_out = -1, m_err = -1, m_status = -1;
    qsizetype m_filled = 0;
    QByteArray m_outBytes, m_errBytes;
};

DbConnection &db() { return DM->ADOAccess; }

QStringList row(const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    const RowSet rs = db().query(sql, params);
    for (const auto &r : rs.rows)
        for (const QVariant &v : r)
            out << v.toString();
    return out;
}

} // namespace

class CompanyTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString pgDb;
    QStringList setupArgs;
    QStringList serverArgs; // the database's own arguments, without names or password
    QString folder() const { return programFolder(dir.filePath(QStringLiteral("prog"))); }

private slots:
    // One database made by the set-up tool, named as a new company would name it.
    void initTestCase()
    {
        QStringList args{"--admin-password-file", passwordFile(dir), "--company", kFull, "--short", kShort};
        if (TestEnv::postgresRequested()) {
            pgDb = QStringLiteral("company_%1").arg(QDateTime::currentMSecsSinceEpoch());
            DbConnection admin(QStringLiteral("company_admin"));
            QVERIFY2(admin.openPostgres(pgAdmin()), qPrintable(admin.lastError()));
            admin.exec(QStringLiteral("CREATE DATABASE ") + pgDb);
            const PgSettings s = pgAdmin();
            serverArgs = {"--server", QStringLiteral("%1:%2").arg(s.host).arg(s.port), "--user", s.user,
                          "--database", pgDb};
        }
        setupArgs = args + serverArgs;
        const SetupRun r = runSetup(folder(), setupArgs);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(CreateShellGlobals(folder()));
        QCOMPARE(db().dialect().isPostgres(), TestEnv::postgresRequested());
        QDir(folder()).mkpath(QStringLiteral("rep/业务"));
        QFile::copy(qEnvironmentVariable("HENGTU_SOURCE_DIR") + QStringLiteral("/rep/业务/运单全打.rmf"),
                    TF_report::templatePath(QStringLiteral("业务"), QStringLiteral("运单全打")));
    }
    void cleanupTestCase()
    {
        DeleteShellGlobals();
        if (!pgDb.isEmpty()) {
            DbConnection admin(QStringLiteral("company_drop"));
            if (admin.openPostgres(pgAdmin()))
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgDb + QStringLiteral(" WITH (FORCE)"));
        }
    }

    void oneNameInEveryRow()
    {
        QCOMPARE(row("select 公司全称, 公司简称, 单位编码, 成立时间, 打印名称 from 帐套信息"),
                 (QStringList{kFull, kShort, "A", today(), kFull}));
        QCOMPARE(row("select 单位编码, 单位级别, 公司名称, 单位名称, 成立时间 from 单位设置"),
                 (QStringList{"A", "总公司", kFull, kShort, today()}));
        QCOMPARE(row("select 单位编码, 单位名称 from Tab_User"), (QStringList{"A", kShort}));
        QVERIFY(!CompanySetupNeeded());
    }

    // The head-office row is the one the first-run dialog writes for the same names.
    void headOfficeAsTheDialogWritesIt()
    {
        const QString columns = QStringLiteral(
            "单位编码, 数字码, 所属省份, 单位级别, 单位名称, 上级单位, 打印名称, 打印电话, 单位地址, 联系人, 公司负责人, "
            "对帐人, 联系电话, 邮编, 传真, 备注, 系统使用, 成立时间, 修改时间, 公司名称, 提货方式, 外网标识");
        const QStringList written = row(QStringLiteral("select %1 from 单位设置").arg(columns));
        Transaction tx(db());
        db().exec("delete from 单位设置");
        TF_zt_gsxx dialog;
        dialog.Edit1->setText(kFull);
        dialog.Edit3->setText(kShort);
        QVERIFY(dialog.save());
        QCOMPARE(row(QStringLiteral("select %1 from 单位设置").arg(columns)), written);
        // Rolled back: the set-up tool's row stays for the tests below.
    }

    // The head office saved at another workstation under the same code: the
    // dialog looks again, says so and closes as saved; one head office stays.
    void headOfficeSavedElsewhereMeanwhile()
    {
        const QStringList before = row("select 单位编码, 公司名称, 单位名称 from 单位设置");
        db().exec("delete from 单位设置");
        DbIniValues ini;
        QVERIFY(readDbIni(folder(), &ini));
        schema::HeadOffice other;
        other.fullName = kFull;
        other.shortName = kShort;
        other.founded = today();
        other.code = QStringLiteral("A");
        OtherWorkstation elsewhere(folder(), ini, [other](DbConnection &c) { schema::insertHeadOffice(c, other); });
        TF_zt_gsxx dialog;
        dialog.Edit1->setText(QStringLiteral("另一家公司"));
        Msg::clearShown();
        QVERIFY(dialog.save());
        QVERIFY(elsewhere.finish());
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        QCOMPARE(Msg::lastText(), QString("总公司资料已在其他电脑保存！"));
        QCOMPARE(row("select 单位编码, 公司名称, 单位名称 from 单位设置"), before);
    }

    // An existing database whose base data repeats a code its unique index
    // forbids (an older file, or one mended by hand): the set-up tool stops
    // with a non-zero status, saying which index it was creating and the
    // database's own words, not a clerk's sentence.
    void setupNamesTheIndexItCannotCreate()
    {
        db().exec("DROP INDEX ux_通用资料_1");
        db().exec("INSERT INTO 通用资料 (分类, 编码, 名称) VALUES ('测试', '01', '甲'), ('测试', '01', '乙')");
        const SetupRun r = runSetup(folder(), setupArgs);
        db().exec("DELETE FROM 通用资料 WHERE 分类='测试'");
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(QString("creating UNIQUE INDEX ux_通用资料_1 ON 通用资料 (分类,编码)")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QString("该编号已被其他电脑使用")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QString("通用资料")) && r.err.count(u'\n') >= 2, qPrintable(r.err));
        // Mended, the tool brings the database up to date again.
        const SetupRun again = runSetup(folder(), setupArgs);
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec("INSERT INTO 通用资料 (分类, 编码, 名称) VALUES ('测试', '01', '甲'), ('测试', '01', '乙')"));
    }

    // A run that fails, on its input, on the server or on the first rows,
    // exits non-zero and leaves the program folder as it was: db.ini
    // byte-identical (or still absent), no file or folder of its own left,
    // and nothing written in a database it reached. Each case runs on a
    // folder never set up and on one an earlier run set up for the embedded
    // database.
    void failedRunChangesNothing_data()
    {
        QTest::addColumn<QStringList>("args"); // @pw: a password file, @empty: an empty one, @none: none there
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("reachable"); // false: a server nothing listens on
        QTest::addColumn<bool>("firstRowsFail");
        const QStringList names{"--company", kFull, "--short", kShort};
        QTest::newRow("admin password file missing")
            << (QStringList{"--admin-password-file", "@none"} + names) << QByteArray() << "cannot read" << true << false;
        QTest::newRow("admin password file empty")
            << (QStringList{"--admin-password-file", "@empty"} + names) << QByteArray() << "password must not be empty"
            << true << false;
        QTest::newRow("database password file missing")
            << (QStringList{"--db-password-file", "@none", "--admin-password-file", "@pw"} + names) << QByteArray()
            << "cannot read" << true << false;
        QTest::newRow("empty company name given")
            << QStringList{"--admin-password-file", "@pw", "--company", " ", "--short", kShort} << QByteArray()
            << "full name" << true << false;
        QTest::newRow("empty short name answered")
            << QStringList{"--admin-password-file", "@pw", "--company", kFull} << QByteArray(" \n") << "short name"
            << true << false;
        QTest::newRow("passwords answered differ")
            << names << QByteArray("口令一\n口令二\n") << "passwords differ" << true << false;
        QTest::newRow("empty administrator login")
            << (QStringList{"--admin-id", " ", "--admin-password-file", "@pw"} + names) << QByteArray() << "login"
            << true << false;
        QTest::newRow("server unreachable")
            << (QStringList{"--admin-password-file", "@pw"} + names) << QByteArray()
            << "hengtu-setup: cannot open the database" << false << false;
        QTest::newRow("first rows cannot be written")
            << (QStringList{"--admin-password-file", "@pw"} + names) << QByteArray() << "writing the first rows" << true
            << true;
    }
    void failedRunChangesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, answers);
        QFETCH(QString, failure);
        QFETCH(bool, reachable);
        QFETCH(bool, firstRowsFail);
        for (const bool setUpBefore : {false, true}) {
            QTemporaryDir root;
            const QString prog = programFolder(root.filePath(QStringLiteral("prog")));
            QStringList run = args;
            for (QString &a : run) {
                if (a == QLatin1String("@pw"))
                    a = passwordFile(root);
                else if (a == QLatin1String("@empty"))
                    a = passwordFile(root, QStringLiteral("empty.txt"), QByteArray());
                else if (a == QLatin1String("@none"))
                    a = root.filePath(QStringLiteral("none.txt"));
            }
            if (setUpBefore) {
                QVERIFY(QDir().mkpath(prog + QStringLiteral("/data")));
                QVERIFY(writeDbIni(prog, DbIniValues{}));
            }
            FreshDatabase target(prog);
            if (firstRowsFail) {
                DbConnection c(QStringLiteral("company_inject"));
                QVERIFY(target.open(c, true));
                schema::createTables(c, schema::sharedTables());
                InjectFailure(c, QStringLiteral("Tab_User"), QStringLiteral("INSERT"));
            }
            const QStringList tablesBefore = target.tables();
            const QStringList filesBefore = listing(root.path());
            const QByteArray iniBefore = dbIniBytes(prog);

            if (reachable)
                run += target.args();
            else
                run << "--server" << QStringLiteral("127.0.0.1:%1").arg(deadPort()) << "--user" << "postgres";
            const SetupRun r = runSetup(prog, run, answers);

            const QString what = QStringLiteral("%1, %2: %3")
                                     .arg(setUpBefore ? "set up before" : "new folder")
                                     .arg(r.exitCode)
                                     .arg(r.err);
            QVERIFY2(r.exitCode != 0 && r.err.startsWith("hengtu-setup: "), qPrintable(what));
            QVERIFY2(r.err.contains(failure), qPrintable(what));
            QCOMPARE(dbIniBytes(prog), iniBefore);
            QCOMPARE(dbIniBytes(prog).isNull(), !setUpBefore);
            QCOMPARE(listing(root.path()), filesBefore);
            QCOMPARE(target.tables(), tablesBefore);
            for (const char *table : {"帐套信息", "单位设置", "Tab_User", "单据资料", "万能查询表1"})
                QVERIFY2(target.rows(QString::fromUtf8(table)) == 0, table);
        }
    }

    // --create on a database that already has users asks nothing, also with
    // no terminal to answer, leaves the first rows as they are, and names
    // what it was given and did not apply. It still brings the database up
    // to date: the query dictionary's rows come back.
    void existingDatabaseAsksNothing_data()
    {
        QTest::addColumn<QStringList>("given"); // @pw: another password file
        QTest::addColumn<QString>("notApplied"); // empty: no such line
        QTest::newRow("nothing given") << QStringList() << QString();
        QTest::newRow("names, login and password given")
            << QStringList{"--company", "别家物流有限公司", "--short", "别家", "--admin-id", "boss", "--admin-password-file", "@pw"}
            << "Given but not applied: --company, --short, --admin-id, --admin-password-file\n";
        QTest::newRow("only the password given")
            << QStringList{"--admin-password-file", "@pw"} << "Given but not applied: --admin-password-file\n";
        QTest::newRow("only the short name given")
            << QStringList{"--short", "别家"} << "Given but not applied: --short\n";
    }
    void existingDatabaseAsksNothing()
    {
        QFETCH(QStringList, given);
        QFETCH(QString, notApplied);
        QTemporaryDir other;
        for (QString &a : given)
            if (a == QLatin1String("@pw"))
                a = passwordFile(other, QStringLiteral("other.txt"), "另一个口令");
        auto firstRows = [] {
            return QStringList{row("select * from Tab_User order by ID").join(u'|'),
                               row("select * from 单位设置 order by ID").join(u'|'),
                               row("select * from 帐套信息 order by ID").join(u'|'),
                               row("select * from 单据资料 order by ID").join(u'|')};
        };
        const QStringList before = firstRows();
        db().exec("delete from 万能查询表1");

        const SetupRun r = runSetup(folder(), serverArgs + given);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(!r.out.contains(QStringLiteral("name: ")) && !r.out.contains(QStringLiteral("Password")) &&
                     !r.out.contains(QStringLiteral("Again")),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("The database already has users; first rows left as they are.\n")),
                 qPrintable(r.out));
        if (notApplied.isEmpty())
            QVERIFY2(!r.out.contains(QStringLiteral("not applied")), qPrintable(r.out));
        else
            QVERIFY2(r.out.contains(notApplied), qPrintable(r.out));
        QCOMPARE(firstRows(), before);
        QCOMPARE(db().scalar("select count(*) from 万能查询表1").toInt(), int(schema::queryDictionary().size()));
        QVERIFY(LogInAs(QStringLiteral("admin"), QString::fromUtf8(kPassword)));
    }

    // The login goes straight to its dialog, and the status bar carries the short name.
    void loginWithoutTheHeadOfficeDialog()
    {
        QStringList opened;
        QMap<int, QString> panels;
        StatusPanels::setSink([&](int panel, const QString &text) { panels[panel] = text; });
        Modal::setRunner([&](QDialog *d) {
            opened << d->windowTitle();
            auto *login = qobject_cast<TFrmLogin *>(d);
            if (!login)
                return int(QDialog::Rejected);
            login->edtAliasName->setText("admin");
            login->edtPassword->setText(QString::fromUtf8(kPassword));
            login->btnOK->click();
            return login->result();
        });
        const bool in = TFrmLogin::Run(nullptr, "0");
        Modal::setRunner({});
        StatusPanels::setSink({});
        QVERIFY(in);
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened[0] != QStringLiteral("帐套初始设置-公司信息"));
        QCOMPARE(panels.value(0), kShort);
        QCOMPARE(panels.value(2), kShort);
        QCOMPARE(FrmQdck->gongsmc, kFull);
    }

    // The account set saved on this database keeps the head office's names as
    // the set-up tool wrote them: the branch is still found under the name its
    // users carry, and the next login agrees with it.
    void accountSetKeepsTheHeadOfficesNames()
    {
        Transaction tx(db());
        TF_xt_ztxx dialog;
        dialog.fill();
        QCOMPARE(dialog.Edit1->text(), kFull);
        QCOMPARE(dialog.Edit3->text(), kShort);
        dialog.Edit14->setText(QStringLiteral(" 陕西 "));
        dialog.Edit2->setText(QStringLiteral("西安路1号"));
        dialog.Edit6->setText(QStringLiteral("029-1"));
        dialog.Edit9->setText(QStringLiteral("老王"));
        dialog.edit13->setPlainText(QStringLiteral("总部"));
        Msg::clearShown();
        QVERIFY(dialog.bbSaveClick());
        QCOMPARE(Msg::lastText(), QStringLiteral("帐套信息修改成功！"));
        QCOMPARE(row("select 单位名称, 公司名称, 打印名称, 所属省份, 单位地址, 打印电话, 公司负责人, 备注, 单位级别 "
                     "from 单位设置 where 单位编码=?", {"A"}),
                 (QStringList{kShort, kFull, kFull, "陕西", "西安路1号", "029-1", "老王", "总部", "总公司"}));
        QCOMPARE(row("select 公司全称, 公司简称, 打印名称, 所在地区 from 帐套信息"),
                 (QStringList{kFull, kShort, kFull, "陕西"}));
        QCOMPARE(row("select s.单位编码 from 单位设置 s join Tab_User u on u.单位名称=s.单位名称 where u.User_Id=?",
                     {"admin"}),
                 QStringList{"A"});
        QVERIFY(LogInAs(QStringLiteral("admin"), QString::fromUtf8(kPassword)));
        QCOMPARE(FrmQdck->Filiale1, kShort);
        QCOMPARE(FrmQdck->Filiale2, kShort);
        QCOMPARE(FrmQdck->Sub_Name, kFull);
        // Rolled back: the set-up tool's rows stay for the tests below.
    }

    // A waybill sent to the head office reads the short name for both branches,
    // and its print's header the full name.
    void waybillAndItsPrint()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        SystemParams params;
        params.startStation = QStringLiteral("广州");
        params.deliveryMode = QStringLiteral("送货");
        QVERIFY(WriteSystemParams(folder(), params));
        TF_zhidan form;
        form.mudz->setText(QStringLiteral("上海"));
        form.mudwd->setCurrentText(kShort);
        form.Edit5->setText(QStringLiteral("张三"));
        form.Edit13->setText(QStringLiteral("李四"));
        form.pinm[0]->setEditText(QStringLiteral("钢材"));
        form.jians[0]->setValue(2);
        form.zhongl[0]->setValue(10);
        form.feil[0]->setValue(3);
        form.CheckBox1->setChecked(true);
        const QString number = form.waybill->text();
        const QString pdf = dir.filePath(QStringLiteral("waybill.pdf"));
        Modal::setRunner([&](QDialog *d) {
            if (d == F_report)
                F_report->report().printToPdf(pdf);
            return int(QDialog::Rejected);
        });
        Msg::scriptAnswers({true, true, false});
        const auto saved = form.bbSaveClick();
        Modal::setRunner({});
        QCOMPARE(saved, TF_zhidan::SaveResult::Saved);
        QCOMPARE(row("select 网点名称, 收货网点, 提送网点, Filiale1N, Filiale2N, Filiale1, Filiale2 from 发货单 "
                     "where 运单号=?", {number}),
                 (QStringList{kShort, kShort, kShort, kShort, kShort, "A", "A"}));
        QCOMPARE(row("select 流程 from 货物流程 where 运单号=?", {number}), QStringList{"到达" + kShort});

        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(kFull + QStringLiteral("货物托运单")), qPrintable(text));
        QVERIFY2(text.contains(number), qPrintable(text));
    }

    // Names not given are asked for, like the password, on a database without
    // users; an empty answer stops the tool with nothing made: no table in the
    // database, no program folder.
    void namesAskedWhenMissing_data()
    {
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QString>("failure"); // empty: created
        QTest::newRow("both answered") << QByteArray("  甲乙物流有限公司 \n甲乙物流\n") << QString();
        QTest::newRow("no full name") << QByteArray("\n甲乙物流\n") << QStringLiteral("full name");
        QTest::newRow("no short name") << QByteArray("甲乙物流有限公司\n  \n") << QStringLiteral("short name");
        QTest::newRow("no answer at all") << QByteArray() << QStringLiteral("full name");
    }
    void namesAskedWhenMissing()
    {
        QFETCH(QByteArray, answers);
        QFETCH(QString, failure);
        QTemporaryDir other;
        const QString prog = programFolder(other.filePath(QStringLiteral("prog")));
        FreshDatabase target(prog);
        const SetupRun r =
            runSetup(prog, QStringList{"--admin-password-file", passwordFile(other)} + target.args(), answers);
        QVERIFY(r.out.contains(QStringLiteral("Company's full name: ")));
        if (!failure.isEmpty()) {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(failure), qPrintable(r.err));
            QCOMPARE(target.tables(), QStringList());
            QCOMPARE(listing(prog), QStringList{"hengtu"});
            return;
        }
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        DbConnection c(QStringLiteral("company_asked"));
        QVERIFY(target.open(c));
        QCOMPARE(c.scalar("select 公司全称 from 帐套信息").toString(), QStringLiteral("甲乙物流有限公司"));
        QCOMPARE(c.scalar("select 单位名称 from 单位设置 where 单位编码=?", {"A"}).toString(), QStringLiteral("甲乙物流"));
        QCOMPARE(c.scalar("select 单位名称 from Tab_User").toString(), QStringLiteral("甲乙物流"));
    }

    // A database that has no branch (made by hand, or emptied) still gets the dialog first.
    void databaseWithoutABranchShowsTheDialog()
    {
        Transaction tx(db());
        db().exec("delete from 单位设置");
        QStringList opened;
        Modal::setRunner([&](QDialog *d) {
            opened << d->windowTitle();
            return int(QDialog::Rejected);
        });
        QVERIFY(!TFrmLogin::Run(nullptr, "0"));
        Modal::setRunner({});
        QCOMPARE(opened.value(0), QStringLiteral("帐套初始设置-公司信息"));
        QCOMPARE(opened.size(), 2);
    }

    // A fresh server as the README sets it up: a login with a password that
    // may (or may not) create databases, and a database not made yet.
    // --create makes it (UTF-8, the login its owner) and fills it; a second
    // workstation's run without --create only writes db.ini and reaches it.
    // A login without the right gets one line naming the command that makes
    // it; names not answered stop the run before the database is made, and a
    // run that made the database and then failed drops it again: either way
    // nothing is left, on the server or in the folder.
    void missingDatabaseOnTheServer_data()
    {
        QTest::addColumn<bool>("mayCreate");
        QTest::addColumn<bool>("named"); // the company's names given, else asked with nobody to answer
        QTest::addColumn<bool>("localBlocked"); // a folder in the local work file's place
        QTest::newRow("login may create") << true << true << false;
        QTest::newRow("login may not create") << false << true << false;
        QTest::newRow("names not answered") << true << false << false;
        QTest::newRow("made, then the run fails") << true << true << true;
    }
    void missingDatabaseOnTheServer()
    {
        if (!TestEnv::postgresRequested())
            QSKIP("a server database only");
        QFETCH(bool, mayCreate);
        QFETCH(bool, named);
        QFETCH(bool, localBlocked);
        static int n = 0;
        const QString suffix = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        const QString login = QStringLiteral("clerk_") + suffix;
        // Mixed case and a Chinese letter: the name is quoted, never folded.
        const QString name = QStringLiteral("Freight_货运_") + suffix;
        DbConnection admin(QStringLiteral("company_roles"));
        QVERIFY2(admin.openPostgres(pgAdmin()), qPrintable(admin.lastError()));
        admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'clerk-pw' %2").arg(login, mayCreate ? "CREATEDB" : ""));
        auto databases = [&] {
            QStringList out;
            for (const auto &r : admin.query("select datname, pg_get_userbyid(datdba), pg_encoding_to_char(encoding) "
                                             "from pg_database where datname=?",
                                             {name})
                                     .rows)
                out << r.value(0).toString() + u'|' + r.value(1).toString() + u'|' + r.value(2).toString();
            return out;
        };
        struct Cleanup {
            DbConnection &admin;
            QString name, login;
            ~Cleanup()
            {
                try {
                    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
                    admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
                } catch (const DbError &) {
                    // left for the throwaway cluster to take
                }
            }
        } cleanup{admin, name, login};

        QTemporaryDir root;
        const QString prog = programFolder(root.filePath(QStringLiteral("prog")));
        if (localBlocked)
            QVERIFY(QDir().mkpath(localDatabaseFile(prog)));
        const PgSettings s = pgAdmin();
        const QStringList server{"--server", QStringLiteral("%1:%2").arg(s.host).arg(s.port), "--user", login,
                                 "--db-password-file", passwordFile(root, "db.txt", "clerk-pw"), "--database", name};
        QStringList args = server + QStringList{"--admin-password-file", passwordFile(root)};
        if (named)
            args += QStringList{"--company", kFull, "--short", kShort};
        const QStringList filesBefore = listing(root.path());
        const SetupRun r = runSetup(prog, args);
        if (!mayCreate || !named || localBlocked) {
            QVERIFY2(r.exitCode == 1, qPrintable(r.err));
            if (!mayCreate)
                QCOMPARE(r.err, QStringLiteral("hengtu-setup: database \"%1\" does not exist and login %2 may not create "
                                               "it; the server's administrator makes it with: sudo -u postgres createdb "
                                               "-T template0 -O %2 -E UTF8 '%1'\n")
                                    .arg(name, login));
            else if (!named)
                QCOMPARE(r.err, QStringLiteral("hengtu-setup: the company's full name must not be empty\n"));
            else
                QVERIFY2(r.err.startsWith(QStringLiteral("hengtu-setup: ")) && r.err.contains(localDatabaseFile(prog)) &&
                             r.err.endsWith(QStringLiteral("hengtu-setup: database %1 dropped again\n").arg(name)),
                         qPrintable(r.err));
            QVERIFY2(!r.out.contains(QStringLiteral("created")) || localBlocked, qPrintable(r.out));
            QCOMPARE(databases(), QStringList());
            QCOMPARE(listing(root.path()), filesBefore);
            return;
        }
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(databases(), QStringList{name + u'|' + login + QStringLiteral("|UTF8")});
        // The second workstation: db.ini only, and it reaches the filled database.
        const QString second = programFolder(root.filePath(QStringLiteral("second")));
        const SetupRun w2 = runTool(QStringList{"--dir", second} + server);
        QVERIFY2(w2.exitCode == 0, qPrintable(w2.err));
        for (const QString &folder : {prog, second}) {
            DbIniValues v;
            QVERIFY(readDbIni(folder, &v));
            QCOMPARE(v.databaseName, name);
            DbConnection c(QStringLiteral("company_ws"));
            QString error;
            QVERIFY2(openSharedDatabase(c, folder, v, true, &error), qPrintable(error));
            QCOMPARE(c.scalar("select 公司全称 from 帐套信息").toString(), kFull);
            QCOMPARE(c.scalar("select count(*) from Tab_User").toInt(), 1);
        }
        // Again with --create: the database and its users stay.
        const SetupRun again = runSetup(prog, args);
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY2(again.out.contains("already has users"), qPrintable(again.out));
        QVERIFY2(!again.out.contains("created"), qPrintable(again.out));
    }

    // A workstation set up without --create gets a db.ini only for a
    // database that holds a company. A wrong password, a server nobody
    // listens on, a database not made yet or one made and never filled writes
    // nothing and exits 1, naming what was tried, then the server's text and
    // what to check, never how to make a database; each runs into a new
    // folder and over a folder set up before, whose db.ini stays
    // byte-identical. The right settings write db.ini as before.
    void withoutCreateOpensFirst_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("password"); // the login's own is clerk-pw
        QTest::addColumn<bool>("dead");    // nobody listens on the port
        QTest::addColumn<QString>("database"); // the company's, "missing" (nobody made it) or "empty" (made, not filled)
        QTest::addColumn<bool>("mayCreate"); // the login's right to make one
        // @db, @server, @login, @file, @pwfile stand for this row's, @text for the server's, @refused for the
        // tool's line on a refused connection; empty: written
        QTest::addColumn<QString>("failure");
        const QString cannotOpen =
            QStringLiteral("hengtu-setup: cannot open the database \"@db\" on @server as @login:\n@text\n");
        const QString checkName = QStringLiteral("Check the name against the first workstation's: hengtu-setup --dir "
                                                 "FOLDER --names there prints it.\n");
        const QString noCompany = QStringLiteral(" holds no company yet (its tables and first rows); run step 2 of the "
                                                 "README, hengtu-setup with --create, on the first workstation first\n");
        QTest::newRow("wrong password")
            << true << "wrong-pw" << false << "company" << true
            << cannotOpen + passwordAdvice("@login", "@pwfile") + "\n";
        QTest::newRow("dead port") << true << "clerk-pw" << true << "company" << true << cannotOpen + "@refused\n";
        QTest::newRow("missing database") << true << "clerk-pw" << false << "missing" << true << cannotOpen + checkName;
        QTest::newRow("missing database, login may not create")
            << true << "clerk-pw" << false << "missing" << false << cannotOpen + checkName;
        QTest::newRow("database made, not filled")
            << true << "clerk-pw" << false << "empty" << true
            << "hengtu-setup: the database \"@db\" on @server" + noCompany;
        QTest::newRow("right settings, server") << true << "clerk-pw" << false << "company" << true << QString();
        QTest::newRow("missing embedded file")
            << false << QString() << false << "missing" << true
            << "hengtu-setup: the database file @file does not exist; --create makes it\n";
        QTest::newRow("embedded file made, not filled")
            << false << QString() << false << "empty" << true << "hengtu-setup: the database file @file" + noCompany;
        QTest::newRow("right settings, embedded") << false << QString() << false << "company" << true << QString();
    }
    void withoutCreateOpensFirst()
    {
        QFETCH(bool, server);
        QFETCH(QString, password);
        QFETCH(bool, dead);
        QFETCH(QString, database);
        QFETCH(bool, mayCreate);
        QFETCH(QString, failure);
        if (server != TestEnv::postgresRequested())
            QSKIP("a case of the other backend");
        static int n = 0;
        const QString suffix = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        const QString login = QStringLiteral("clerk_") + suffix;
        const QString name = database == QLatin1String("company") ? (server ? pgDb : QStringLiteral("hengtu"))
                                                                   : database + QStringLiteral("_") + suffix;
        std::optional<DbConnection> admin;
        if (server) {
            admin.emplace(QStringLiteral("company_ws_roles"));
            QVERIFY2(admin->openPostgres(pgAdmin()), qPrintable(admin->lastError()));
            admin->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'clerk-pw' %2").arg(login, mayCreate ? "CREATEDB" : ""));
            // The company's tables are the set-up's login's; this one reads them as the client would.
            admin->exec(QStringLiteral("GRANT pg_read_all_data TO %1").arg(login));
            if (database == QLatin1String("empty"))
                admin->exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, login));
        }
        const auto dropRole = qScopeGuard([&] {
            try {
                if (admin && database == QLatin1String("empty"))
                    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
                if (admin)
                    admin->exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
            } catch (const DbError &) {
                // left for the throwaway cluster to take
            }
        });

        QTemporaryDir root;
        const PgSettings s = pgAdmin();
        const int port = dead ? deadPort() : s.port;
        const QString host = QStringLiteral("%1:%2").arg(s.host).arg(port);
        QStringList args{"--database", name};
        const QString pwfile = passwordFile(root, "db.txt", password.toUtf8());
        if (server)
            args += QStringList{"--server", host, "--user", login, "--db-password-file", pwfile};
        // A folder set up before: the test's own database, through the tool.
        const QString good = programFolder(root.filePath(QStringLiteral("good")));
        {
            const SetupRun before = runSetup(good, setupArgs);
            QVERIFY2(before.exitCode == 0, qPrintable(before.err));
        }
        const QString fresh = programFolder(root.filePath(QStringLiteral("fresh")));
        for (const QString &prog : {fresh, good}) {
            // Without a database file of its own, a new folder has no embedded database to open.
            const bool refused = !failure.isEmpty() || (!server && prog == fresh);
            const QString file = QDir(prog).filePath(QStringLiteral("data/%1.db").arg(name));
            if (!server && database == QLatin1String("empty")) {
                QVERIFY(QDir(prog).mkpath(QStringLiteral("data")));
                DbConnection made(QStringLiteral("company_ws_empty"));
                QVERIFY(made.openSqlite(file, false));
            }
            const QByteArray iniBefore = dbIniBytes(prog);
            const QStringList filesBefore = listing(root.path());
            const SetupRun r = runTool(QStringList{"--dir", prog} + args);
            const QString what = QStringLiteral("%1: %2 %3%4").arg(prog).arg(r.exitCode).arg(r.out, r.err);
            if (!refused) {
                QVERIFY2(r.exitCode == 0 && r.err.isEmpty(), qPrintable(what));
                QCOMPARE(r.out, QStringLiteral("db.ini written in %1\n").arg(prog));
                DbIniValues v;
                QVERIFY(readDbIni(prog, &v));
                QCOMPARE(v.databaseName, name);
                QCOMPARE(v.userName, server ? login : QString());
                DbConnection c(QStringLiteral("company_ws_open"));
                QString error;
                QVERIFY2(openSharedDatabase(c, prog, v, true, &error), qPrintable(error));
                if (server)
                    QCOMPARE(c.scalar("select current_user").toString(), login);
                else
                    QCOMPARE(c.scalar("select 公司全称 from 帐套信息").toString(), kFull);
                continue;
            }
            QString expected = failure.isEmpty() ? QStringLiteral("hengtu-setup: the database file @file does not exist; "
                                                                  "--create makes it\n")
                                                 : failure;
            expected.replace("@db", name).replace("@server", host).replace("@login", login);
            expected.replace("@pwfile", pwfile).replace("@file", file).replace("@refused", refusedAdvice(s.host, port));
            QVERIFY2(r.exitCode == 1 && r.out.isEmpty(), qPrintable(what));
            // A connection's failure goes on with the server's own text, then says what to check.
            const QStringList around = expected.split(QStringLiteral("@text"));
            if (around.size() == 1)
                QCOMPARE(r.err, expected);
            else
                QVERIFY2(r.err.startsWith(around[0]) && r.err.endsWith(around[1]) &&
                             r.err.size() > expected.size() - 5 && !r.err.contains(QStringLiteral("createdb")),
                         qPrintable(what));
            if (password == QLatin1String("wrong-pw"))
                QVERIFY2(r.err.contains("password authentication failed") && !r.err.contains("pg_hba.conf"),
                         qPrintable(what));
            // The server's text ends it: the driver's own line adds nothing.
            QVERIFY2(!r.err.contains("QPSQL"), qPrintable(what));
            QCOMPARE(dbIniBytes(prog), iniBefore);
            QCOMPARE(listing(root.path()), filesBefore);
        }
        if (database == QLatin1String("missing") && server)
            QCOMPARE(admin->scalar("select count(*) from pg_database where datname=?", {name}).toInt(), 0);
        if (database == QLatin1String("empty")) {
            DbIniValues v;
            v.databaseName = name;
            if (server) {
                v.serverName = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
                v.userName = s.user;
            }
            DbConnection c(QStringLiteral("company_ws_left"));
            QVERIFY(openSharedDatabase(c, good, v, true, nullptr));
            QCOMPARE(c.database().tables(), QStringList());
        }
    }

    // A server whose pg_hba.conf keeps the login to named databases, with
    // scram passwords (the test cluster's hba_clerk to hba_freight only,
    // hba_clerk2 to hba_freight2 and postgres, hba_clerk3 to hba_freight3 from
    // another address only; no line for hba_clrek; the line for all logins
    // for any other name). A refused password is told as the password, and
    // with the login's name to check, since the server words a login it does
    // not have alike; a connection pg_hba.conf refuses is told by what the
    // file matches on, with the server's text, never as a database to make;
    // a database made by createdb and never filled is refused for joining.
    // Only --create, kept out of the maintenance database, says how the
    // database gets made. Each such run writes nothing and leaves the server as
    // it was. Let into the database or the maintenance database, --create makes
    // or fills it, and a workstation joins it without.
    void serverKeepsTheLoginToNamedDatabases_data()
    {
        QTest::addColumn<QString>("login"); // its role, password clerk-pw
        QTest::addColumn<QString>("user");  // what the tool is given for it
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password"); // empty: no password file
        QTest::addColumn<bool>("made"); // made beforehand by the administrator, for the login, and not filled
        QTest::addColumn<bool>("create");
        // @host: the server, @file: the password file; ~ a line of the server's that says this; empty: written
        QTest::addColumn<QString>("failure");
        const QString cannotOpen = QStringLiteral("hengtu-setup: cannot open the database \"%2\" on @host as %1:\n");
        auto refused = [&](const QString &user, const QString &name, bool create) {
            return cannotOpen.arg(user, name) +
                   QStringLiteral("~pg_hba.conf rejects connection for host \"127.0.0.1\", user \"%1\", database \"%2\"\n"
                                  "The server's pg_hba.conf matches a connection on the workstation's address as "
                                  "the server sees it (127.0.0.1), the login (%1) and the database (%2): none of its "
                                  "lines admits these three.\n")
                       .arg(user, name) +
                   (create ? QStringLiteral("Compare the login and the database with the line for the workstations in "
                                            "the server's pg_hba.conf, and the address with its network.\n")
                           : QStringLiteral("Compare the login and the database with the first workstation's "
                                            "(hengtu-setup --dir FOLDER --names there prints them), and the address "
                                            "with the network of the line for the workstations.\n"));
        };
        auto wrongPassword = [&](const QString &user, const QString &name) {
            return cannotOpen.arg(user, name) +
                   QStringLiteral("~password authentication failed for user \"%1\"\n").arg(user) +
                   passwordAdvice(user, "@file") + u'\n';
        };
        const QString missing = cannotOpen.arg("hba_clerk", "hba_freight") +
                                QStringLiteral("~database \"hba_freight\" does not exist\n");
        QTest::newRow("one database, --create")
            << "hba_clerk" << "hba_clerk" << "hba_freight" << "clerk-pw" << false << true
            << missing +
                   "hengtu-setup: could not reach database postgres (the maintenance database) on @host as hba_clerk "
                   "to create \"hba_freight\":\n"
                   "~pg_hba.conf rejects connection for host \"127.0.0.1\", user \"hba_clerk\", database \"postgres\"\n"
                   "Admit hba_clerk to postgres in the server's pg_hba.conf, as the README shows (host "
                   "hba_freight,postgres hba_clerk NETWORK scram-sha-256; the postgres entry may go again once the "
                   "database is made), or have the server's administrator create the database: sudo -u postgres "
                   "createdb -T template0 -O hba_clerk -E UTF8 hba_freight\n";
        QTest::newRow("one database, not made yet")
            << "hba_clerk" << "hba_clerk" << "hba_freight" << "clerk-pw" << false << false
            << missing + "Check the name against the first workstation's: hengtu-setup --dir FOLDER --names there "
                         "prints it.\n";
        QTest::newRow("one database, name misspelt")
            << "hba_clerk" << "hba_clerk" << "hba_frieght" << "clerk-pw" << false << false
            << refused("hba_clerk", "hba_frieght", false);
        QTest::newRow("one database, login misspelt")
            << "hba_clerk" << "hba_clrek" << "hba_freight" << "clerk-pw" << true << false
            << refused("hba_clrek", "hba_freight", false);
        QTest::newRow("one database, another address")
            << "hba_clerk3" << "hba_clerk3" << "hba_freight3" << "clerk-pw" << true << false
            << refused("hba_clerk3", "hba_freight3", false);
        QTest::newRow("one database, made for it and not filled")
            << "hba_clerk" << "hba_clerk" << "hba_freight" << "clerk-pw" << true << false
            << "hengtu-setup: the database \"hba_freight\" on @host holds no company yet (its tables and first rows); "
               "run step 2 of the README, hengtu-setup with --create, on the first workstation first\n";
        QTest::newRow("one database, made for it, --create")
            << "hba_clerk" << "hba_clerk" << "hba_freight" << "clerk-pw" << true << true << QString();
        QTest::newRow("with postgres, --create")
            << "hba_clerk2" << "hba_clerk2" << "hba_freight2" << "clerk-pw" << false << true << QString();
        QTest::newRow("with postgres, name misspelt, --create")
            << "hba_clerk2" << "hba_clerk2" << "hba_frieght2" << "clerk-pw" << false << true
            << refused("hba_clerk2", "hba_frieght2", true);
        QTest::newRow("with postgres, wrong password, --create")
            << "hba_clerk2" << "hba_clerk2" << "hba_freight2" << "wrong-pw" << false << true
            << wrongPassword("hba_clerk2", "hba_freight2");
        QTest::newRow("with postgres, wrong password")
            << "hba_clerk2" << "hba_clerk2" << "hba_freight2" << "wrong-pw" << false << false
            << wrongPassword("hba_clerk2", "hba_freight2");
        // A name no line names falls to the line for all logins, which asks it for a password.
        QTest::newRow("login misspelt, line for all logins")
            << "hba_clerk2" << "hba_clekr2" << "hba_freight2" << "clerk-pw" << false << false
            << wrongPassword("hba_clekr2", "hba_freight2");
        QTest::newRow("login misspelt, line for all logins, --create")
            << "hba_clerk2" << "hba_clekr2" << "hba_freight2" << "clerk-pw" << false << true
            << wrongPassword("hba_clekr2", "hba_freight2");
        QTest::newRow("login misspelt, no password file")
            << "hba_clerk2" << "hba_clekr2" << "hba_freight2" << QString() << false << false
            << cannotOpen.arg("hba_clekr2", "hba_freight2") +
                   "~no password supplied\n"
                   "The server asks login hba_clekr2 for a password: give the one createuser --pwprompt hba_clekr2 "
                   "set as the first line of a file, --db-password-file FILE; and check that hba_clekr2 is the name "
                   "createuser made (a login the server does not have is asked alike).\n";
    }
    void serverKeepsTheLoginToNamedDatabases()
    {
        if (!TestEnv::postgresRequested())
            QSKIP("a server database only");
        QFETCH(QString, login);
        QFETCH(QString, user);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, made);
        QFETCH(bool, create);
        QFETCH(QString, failure);
        DbConnection admin(QStringLiteral("company_hba"));
        QVERIFY2(admin.openPostgres(pgAdmin()), qPrintable(admin.lastError()));
        const auto drop = qScopeGuard([&] {
            try {
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
                admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
            } catch (const DbError &) {
                // left for the throwaway cluster to take
            }
        });
        admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'clerk-pw' CREATEDB").arg(login));
        if (made)
            admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0").arg(name, login));
        const QStringList before = made ? QStringList{login + QStringLiteral("|UTF8|0")} : QStringList();
        // Each database of the name: its owner, its encoding and how many tables it holds.
        auto databases = [&] {
            QStringList out;
            for (const auto &r : admin.query("select pg_get_userbyid(datdba), pg_encoding_to_char(encoding) "
                                             "from pg_database where datname=?",
                                             {name})
                                     .rows) {
                PgSettings in = pgAdmin();
                in.database = name;
                DbConnection look(QStringLiteral("company_hba_look"));
                const int tables = look.openPostgres(in) ? int(look.database().tables().size()) : -1;
                out << QStringLiteral("%1|%2|%3").arg(r.value(0).toString(), r.value(1).toString()).arg(tables);
            }
            return out;
        };

        QTemporaryDir root;
        const QString prog = programFolder(root.filePath(QStringLiteral("prog")));
        const PgSettings s = pgAdmin();
        const QString host = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
        const QString pwfile = passwordFile(root, "db.txt", password.toUtf8());
        QStringList server{"--server", host, "--user", user, "--database", name};
        if (!password.isEmpty())
            server += QStringList{"--db-password-file", pwfile};
        QStringList args = QStringList{"--dir", prog} + server;
        if (create)
            args += QStringList{"--create", "--admin-password-file", passwordFile(root), "--company", kFull,
                                "--short", kShort};
        const QStringList filesBefore = listing(root.path());
        const SetupRun r = runTool(args);
        const QString what = QStringLiteral("%1 %2%3").arg(r.exitCode).arg(r.out, r.err);
        if (failure.isEmpty()) {
            QVERIFY2(r.exitCode == 0 && r.err.isEmpty(), qPrintable(what));
            QCOMPARE(databases().size(), 1);
            QVERIFY2(databases()[0].startsWith(login + QStringLiteral("|UTF8|")), qPrintable(databases()[0]));
            // The next workstation joins it, under the same line.
            const QString second = programFolder(root.filePath(QStringLiteral("second")));
            const SetupRun joined = runTool(QStringList{"--dir", second} + server);
            QVERIFY2(joined.exitCode == 0 && joined.err.isEmpty(), qPrintable(joined.err));
            for (const QString &folder : {prog, second}) {
                DbIniValues v;
                QVERIFY(readDbIni(folder, &v));
                QCOMPARE(v.databaseName, name);
                DbConnection c(QStringLiteral("company_hba_open"));
                QString error;
                QVERIFY2(openSharedDatabase(c, folder, v, true, &error), qPrintable(error));
                QCOMPARE(c.scalar("select current_user").toString(), login);
                QCOMPARE(c.scalar("select 公司全称 from 帐套信息").toString(), kFull);
            }
            return;
        }
        QVERIFY2(r.exitCode == 1 && r.out.isEmpty(), qPrintable(what));
        const QStringList said = r.err.split(u'\n');
        const QStringList expected = QString(failure).replace("@host", host).replace("@file", pwfile).split(u'\n');
        QVERIFY2(said.size() == expected.size(), qPrintable(what));
        for (qsizetype i = 0; i < said.size(); ++i) {
            if (expected[i].startsWith(u'~'))
                QVERIFY2(said[i].contains(expected[i].mid(1)), qPrintable(what));
            else
                QCOMPARE(said[i], expected[i]);
        }
        QVERIFY2(!r.err.contains("QPSQL"), qPrintable(what));
        QCOMPARE(databases(), before);
        QCOMPARE(listing(root.path()), filesBefore);
    }

    // An interrupt at any question of --create, the administrator's password
    // among them, leaves nothing: no database on the server or in the folder,
    // no data/ folder, no db.ini.
    void interruptAtAQuestionLeavesNothing_data()
    {
        QTest::addColumn<int>("question");
        QTest::newRow("full name") << 0;
        QTest::newRow("short name") << 1;
        QTest::newRow("administrator's password") << 2;
        QTest::newRow("password again") << 3;
    }
    void interruptAtAQuestionLeavesNothing()
    {
        QFETCH(int, question);
        const QStringList questions{"Company's full name: ", "Company's short name: ", "Password for admin: ", "Again: "};
        const QList<QByteArray> answers{"甲乙物流有限公司\n", "甲乙物流\n", "口令 1\n", "口令 1\n"};
        QTemporaryDir root;
        const QString prog = programFolder(root.filePath(QStringLiteral("prog")));
        const FreshDatabase db(prog, false, QStringLiteral("asked"));
        const QStringList args = QStringList{"--dir", prog, "--create"} + db.args();
        const QStringList filesBefore = listing(root.path());

        QProcess p;
        // As a terminal delivers it, also where this test runs with interrupts ignored.
        p.setChildProcessModifier([] { ::signal(SIGINT, SIG_DFL); });
        p.start(qEnvironmentVariable("HENGTU_BIN_DIR") + QStringLiteral("/hengtu-setup"), args);
        QVERIFY(p.waitForStarted());
        QString out;
        int answered = 0;
        while (!out.endsWith(questions[question])) {
            QVERIFY2(p.waitForReadyRead(60000), qPrintable(out + QString::fromUtf8(p.readAllStandardError())));
            out += QString::fromUtf8(p.readAllStandardOutput());
            if (answered < question && out.endsWith(questions[answered]))
                p.write(answers[answered++]);
        }
        QCOMPARE(::kill(pid_t(p.processId()), SIGINT), 0);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        out += QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(!out.contains(QStringLiteral("created")), qPrintable(out));
        QCOMPARE(listing(root.path()), filesBefore);
        QCOMPARE(listing(prog), QStringList{"hengtu"});
        QVERIFY(!db.onServer());
    }

    // Ctrl-C, a signal, the end of input or a refused answer at either
    // password prompt on a terminal: the terminal's echo, turned off for the
    // prompt, is on again afterwards with every mode as the tool found it,
    // also where no shell repairs it. The tool ends by the signal, or exits 1
    // saying why, and leaves nothing on the server or in the folder.
    void passwordPromptGivesTheTerminalBack_data()
    {
        QTest::addColumn<int>("prompt"); // 0: the password, 1: again
        QTest::addColumn<QByteArray>("keys"); // typed there; empty: the signal is sent instead
        QTest::addColumn<int>("signal"); // the tool ends by it; 0: it exits 1
        QTest::addColumn<QString>("failure");
        QTest::newRow("Ctrl-C at the password") << 0 << QByteArray("\x03") << SIGINT << QString();
        QTest::newRow("Ctrl-C at again") << 1 << QByteArray("\x03") << SIGINT << QString();
        QTest::newRow("SIGTERM at the password") << 0 << QByteArray() << SIGTERM << QString();
        QTest::newRow("SIGHUP at again") << 1 << QByteArray() << SIGHUP << QString();
        QTest::newRow("end of input at the password")
            << 0 << QByteArray("\x04") << 0 << QStringLiteral("the password must not be empty");
        QTest::newRow("answers differ") << 1 << QByteArray("口令 2\n") << 0 << QStringLiteral("the passwords differ");
    }
    void passwordPromptGivesTheTerminalBack()
    {
        QFETCH(int, prompt);
        QFETCH(QByteArray, keys);
        QFETCH(int, signal);
        QFETCH(QString, failure);
        QTemporaryDir root;
        const QString prog = programFolder(root.filePath(QStringLiteral("prog")));
        const FreshDatabase db(prog, false, QStringLiteral("prompt"));
        const QStringList args =
            QStringList{"--dir", prog, "--create", "--company", kFull, "--short", kShort} + db.args();
        const QStringList filesBefore = listing(root.path());

        TerminalRun run(args);
        QVERIFY(run.started());
        const QList<QByteArray> prompts{"Password for admin: ", "Again: "};
        for (int i = 0; i <= prompt; ++i) {
            QVERIFY2(run.waitFor(prompts[i]), qPrintable(run.shown()));
            QVERIFY2(!run.echo(), "the prompt hides what is typed");
            if (i < prompt)
                run.type("口令 1\n");
        }
        if (keys.isEmpty())
            QCOMPARE(::kill(run.pid(), signal), 0);
        else
            run.type(keys);
        const int status = run.finish();
        const QString what = QStringLiteral("status %1: %2").arg(status).arg(run.shown());
        if (signal)
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signal, qPrintable(what));
        else
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 1 &&
                         run.shown().contains(QStringLiteral("hengtu-setup: ") + failure),
                     qPrintable(what));
        QVERIFY2(run.echo(), qPrintable(what));
        QVERIFY2(run.settingsAsBefore(), qPrintable(what));
        QVERIFY2(!run.shown().contains(QStringLiteral("created")), qPrintable(what));
        QCOMPARE(listing(root.path()), filesBefore);
        QVERIFY(!db.onServer());
    }

    // An interrupt after the tool made the database, held just after it says
    // so, is a failed run: the database it made goes again (on the server, or
    // the file in data/), and neither data/ nor db.ini is left; the tool says
    // it was interrupted and ends by the signal. A database that was there
    // before, the company's, stays as it was, and so does its folder.
    void interruptAfterTheDatabaseIsMade_data()
    {
        QTest::addColumn<bool>("before"); // the company's database is there before the run
        QTest::addColumn<int>("signal");
        QTest::newRow("made by the run, Ctrl-C") << false << SIGINT;
        QTest::newRow("made by the run, SIGTERM") << false << SIGTERM;
        QTest::newRow("there before, Ctrl-C") << true << SIGINT;
        QTest::newRow("there before, SIGHUP") << true << SIGHUP;
    }
    void interruptAfterTheDatabaseIsMade()
    {
        QFETCH(bool, before);
        QFETCH(int, signal);
        const bool server = TestEnv::postgresRequested();
        QTemporaryDir root;
        const QString prog = programFolder(root.filePath(QStringLiteral("prog")));
        const FreshDatabase db(prog, false, QStringLiteral("held"));
        const QString &name = db.name();
        const QStringList args = QStringList{"--create", "--admin-password-file", passwordFile(root),
                                             "--company", kFull, "--short", kShort} + db.args();
        auto onServer = [&] { return db.onServer(); };
        DbIniValues v;
        v.databaseName = name;
        const QString file = embeddedDatabaseFile(prog, v);
        if (before) {
            // The company made from another program folder; an embedded file is brought along.
            const QString first = programFolder(root.filePath(QStringLiteral("first")));
            const SetupRun made = runTool(QStringList{"--dir", first} + args);
            QVERIFY2(made.exitCode == 0, qPrintable(made.err));
            if (!server) {
                QVERIFY(QDir(prog).mkpath(QStringLiteral("data")));
                QVERIFY(QFile::copy(embeddedDatabaseFile(first, v), file));
            }
        }
        const QStringList filesBefore = listing(root.path());

        HeldRun run(QStringList{"--dir", prog} + args);
        QVERIFY(run.started());
        // Held at its first line at the latest: after the database it made, or beside one there before after
        // the local file, which comes later.
        QString line;
        if (before) {
            QVERIFY2(run.until([&] { return QFileInfo::exists(localDatabaseFile(prog)); }), qPrintable(run.err()));
            line = QStringLiteral("The database already has users; first rows left as they are.\n");
        } else if (server) {
            QVERIFY2(run.until(onServer), qPrintable(run.err()));
            line = QStringLiteral("Database %1 created.\n").arg(name);
        } else {
            QVERIFY2(run.until([&] { return QFileInfo::exists(file); }), qPrintable(run.err()));
            line = QStringLiteral("Database file %1 created.\n").arg(file);
        }
        QCOMPARE(::kill(run.pid(), signal), 0);
        const int status = run.finish();
        const QString what = QStringLiteral("status %1: %2%3").arg(status).arg(run.out(), run.err());
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signal, qPrintable(what));
        // Said when made; beside a database there before the interrupt may come before the line.
        QVERIFY2((before && run.out().isEmpty()) || run.out().startsWith(line), qPrintable(what));
        QVERIFY2(!run.out().contains(QStringLiteral("db.ini")), qPrintable(what));
        const QString signalName = signal == SIGINT ? QStringLiteral("SIGINT")
                                   : signal == SIGTERM ? QStringLiteral("SIGTERM")
                                                       : QStringLiteral("SIGHUP");
        QCOMPARE(run.err(), QStringLiteral("hengtu-setup: interrupted by %1; the run is taken back and db.ini not "
                                           "written: run the same command again\n")
                                    .arg(signalName) +
                                (server && !before ? QStringLiteral("hengtu-setup: database %1 dropped again\n").arg(name)
                                                   : QString()));
        QCOMPARE(listing(root.path()), filesBefore);
        QVERIFY(!QFileInfo::exists(QDir(prog).filePath(QStringLiteral("db.ini"))));
        if (server)
            QCOMPARE(onServer(), before);
        if (before) {
            // The company's, as it was.
            v.serverName = server ? args[args.indexOf("--server") + 1] : QString();
            v.userName = server ? pgAdmin().user : QString();
            DbConnection c(QStringLiteral("company_held_look"));
            QString error;
            QVERIFY2(openSharedDatabase(c, prog, v, true, &error), qPrintable(error));
            QCOMPARE(c.scalar("select 公司全称 from 帐套信息").toString(), kFull);
            QCOMPARE(c.scalar("select count(*) from Tab_User").toInt(), 1);
        }
    }

    // A server that refuses the connection, or does not answer, gets the
    // tool's line with its likely reasons after libpq's, joining or with
    // --create: nothing is written, in the folder or anywhere on the test
    // server.
    void unreachableServerIsToldWhy_data()
    {
        QTest::addColumn<bool>("answers"); // refuses at once; else it does not answer
        QTest::addColumn<bool>("create");
        QTest::newRow("refused, joining") << true << false;
        QTest::newRow("refused, --create") << true << true;
        QTest::newRow("no answer, --create") << false << true;
    }
    void unreachableServerIsToldWhy()
    {
        if (!TestEnv::postgresRequested())
            QSKIP("a server database only");
        QFETCH(bool, answers);
        QFETCH(bool, create);
        static int n = 0;
        const QString name = QStringLiteral("unreached_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        const SilentPort silent;
        QVERIFY(silent.ok());
        const int port = answers ? deadPort() : silent.port();
        const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
        QTemporaryDir root;
        const QString prog = programFolder(root.filePath(QStringLiteral("prog")));
        QStringList args{"--dir", prog, "--server", host, "--user", "clerk", "--db-password-file",
                         passwordFile(root, "db.txt", "clerk-pw"), "--database", name};
        if (create)
            args += QStringList{"--create", "--admin-password-file", passwordFile(root), "--company", kFull,
                                "--short", kShort};
        const QStringList filesBefore = listing(root.path());
        const SetupRun r = runTool(args);
        const QString what = QStringLiteral("%1 %2%3").arg(r.exitCode).arg(r.out, r.err);
        QVERIFY2(r.exitCode == 1 && r.out.isEmpty(), qPrintable(what));
        // What was tried, libpq's text, then the tool's line.
        QVERIFY2(r.err.startsWith(QStringLiteral("hengtu-setup: cannot open the database \"%1\" on %2 as clerk:\n"
                                                 "connection to server at \"127.0.0.1\", port %3 failed: ")
                                      .arg(name, host)
                                      .arg(port)),
                 qPrintable(what));
        QVERIFY2(r.err.endsWith(u'\n' + (answers ? refusedAdvice("127.0.0.1", port) : silentAdvice("127.0.0.1", port)) +
                                u'\n'),
                 qPrintable(what));
        for (const char *other : {"password", "pg_hba.conf", "createdb", "Check the name", "QPSQL"})
            QVERIFY2(!r.err.contains(QLatin1String(other)), qPrintable(what));
        QCOMPARE(listing(root.path()), filesBefore);
        DbConnection admin(QStringLiteral("company_unreached"));
        QVERIFY2(admin.openPostgres(pgAdmin()), qPrintable(admin.lastError()));
        QCOMPARE(admin.scalar("select count(*) from pg_database where datname=?", {name}).toInt(), 0);
    }

    // A --dir that is not the program folder is refused, whatever the run:
    // one not there, a file, and the folder above the program folder (--dir
    // /opt for /opt/hengtu). The tool never makes the program folder, nor
    // writes anything in a folder without hengtu, nor on the server.
    void folderWithoutTheProgramIsRefused_data()
    {
        QTest::addColumn<QString>("place"); // under the test's folder
        QTest::addColumn<QString>("said");  // @: the folder as given
        QTest::addColumn<QStringList>("run");
        const QStringList create{"--create", "--company", kFull, "--short", kShort};
        const QString missing = QStringLiteral("the program folder @ does not exist");
        const QString file = QStringLiteral("@ is a file, not a folder");
        const QString above = QStringLiteral("the folder @ does not hold hengtu");
        for (const auto &[place, said] : {std::pair{QStringLiteral("build/bin"), missing},
                                          std::pair{QStringLiteral("pw.txt"), file},
                                          std::pair{QStringLiteral("opt"), above}}) {
            QTest::addRow("%s, joining", qPrintable(place)) << place << said << QStringList();
            QTest::addRow("%s, --create", qPrintable(place)) << place << said << create;
            QTest::addRow("%s, --names", qPrintable(place)) << place << said << QStringList{"--names"};
        }
    }
    void folderWithoutTheProgramIsRefused()
    {
        QFETCH(QString, place);
        QFETCH(QString, said);
        QFETCH(QStringList, run);
        static int n = 0;
        const QString name = QStringLiteral("nowhere_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        QTemporaryDir root;
        // The program folder is there, one level down.
        programFolder(root.filePath(QStringLiteral("opt/hengtu")));
        const QString given = root.filePath(place);
        QStringList args = QStringList{"--dir", given, "--database", name, "--admin-password-file",
                                       passwordFile(root)} + run;
        if (TestEnv::postgresRequested()) {
            const PgSettings s = pgAdmin();
            args += QStringList{"--server", QStringLiteral("%1:%2").arg(s.host).arg(s.port), "--user", s.user};
        }
        const QStringList filesBefore = listing(root.path());
        const SetupRun r = runTool(args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QStringLiteral("hengtu-setup: %1; --dir names the folder that holds hengtu\n")
                            .arg(QString(said).replace(u'@', given)));
        QCOMPARE(listing(root.path()), filesBefore);
        if (TestEnv::postgresRequested()) {
            DbConnection admin(QStringLiteral("company_nowhere"));
            QVERIFY2(admin.openPostgres(pgAdmin()), qPrintable(admin.lastError()));
            QCOMPARE(admin.scalar("select count(*) from pg_database where datname=?", {name}).toInt(), 0);
        }
    }
};

HENGTU_DB_TEST_MAIN(CompanyTest)
#include "dbt_company.moc"
