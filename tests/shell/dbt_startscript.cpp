// scripts/run on a checkout's program folder: a db.ini that names a server is
// kept and the client started on that server, asking and writing nothing,
// also when the server is down; an embedded folder is set up, named again or
// kept as before. The script runs as a clerk runs it, from a checkout whose
// build has already been done, with no input.
#include "support/testenv.h"
#include "support/programfolder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions extra = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return !extra || f.setPermissions(f.permissions() | extra);
}

// A checkout whose build is done: the real scripts/run, deps.sh and build.sh
// with nothing left to do, and a program folder as a fresh build lays it out
// (the programs linked from the test build's).
class Checkout {
public:
    Checkout()
    {
        const QString source = qEnvironmentVariable("HENGTU_SOURCE_DIR");
        const QString built = qEnvironmentVariable("HENGTU_BIN_DIR");
        QDir().mkpath(root() + "/scripts");
        QDir().mkpath(bin() + "/data");
        m_ok = QFile::copy(source + "/scripts/run", root() + "/scripts/run") &&
               writeFile(root() + "/scripts/deps.sh", "#!/bin/sh\n", QFile::ExeOwner) &&
               writeFile(root() + "/scripts/build.sh", "#!/bin/sh\n", QFile::ExeOwner) &&
               QFile::copy(built + "/SYSTEM.ini", bin() + "/SYSTEM.ini") &&
               QFile::copy(built + "/login.jpg", bin() + "/login.jpg") && QFile::link(built + "/rep", bin() + "/rep");
        // Hard links: the client finds its program folder by the path it was started as.
        for (const char *program : {"hengtu", "hengtu-setup"}) {
            const QByteArray from = QFile::encodeName(built + "/" + program);
            const QByteArray to = QFile::encodeName(bin() + "/" + program);
            m_ok = m_ok && (::link(from.constData(), to.constData()) == 0 || QFile::copy(from, to));
        }
        QDir().mkpath(runtime());
        QFile(runtime()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok() const { return m_ok; }
    QString root() const { return m_dir.filePath("checkout"); }
    QString bin() const { return root() + "/build/bin"; }
    QString runtime() const { return m_dir.filePath("runtime"); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// scripts/run started with its input given (none by default); stopped, the
// client with it, when this goes.
class ScriptRun {
public:
    ScriptRun(const Checkout &c, const QStringList &args, const QByteArray &input = {}) : m_client(c.bin() + "/hengtu")
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("HENGTU_BUILD_DIR"); // the test run's own build folder
        env.insert("XDG_RUNTIME_DIR", c.runtime()); // the client's single-instance lock
        m_p.setProcessEnvironment(env);
        m_p.start("bash", QStringList{c.root() + "/scripts/run"} + args);
        m_p.write(input);
        m_p.closeWriteChannel();
    }
    ~ScriptRun()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(10000);
        }
    }
    // True once the script has become the client; false when it ended first.
    bool clientStarted(int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (m_p.state() == QProcess::NotRunning || m_p.waitForFinished(100))
                return false;
            const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(m_p.processId()));
            if (exe == m_client)
                return true;
        }
        return false;
    }
    bool running() const { return m_p.state() == QProcess::Running; }
    int exitCode() const { return m_p.exitCode(); }
    QString out()
    {
        m_out += QString::fromUtf8(m_p.readAllStandardOutput());
        return m_out;
    }
    QString err()
    {
        m_err += QString::fromUtf8(m_p.readAllStandardError());
        return m_err;
    }
    QString all() { return out() + err(); }

private:
    QProcess m_p;
    QString m_client, m_out, m_err;
};

// Waits up to ms for the condition.
bool within(int ms, const std::function<bool()> &condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(100);
    }
    return true;
}

const QStringList kPrompts{"Company's full name", "Company's short name", "Password for", "Again:"};

bool asked(const QString &out)
{
    return std::any_of(kPrompts.cbegin(), kPrompts.cend(), [&](const QString &p) { return out.contains(p); });
}

} // namespace

class StartScriptTest : public QObject {
    Q_OBJECT

private slots:
    // A further workstation set up with the README's step 3 (no --create)
    // against a database the first workstation made: scripts/run asks
    // nothing, leaves db.ini and data/ as they are and starts the client on
    // the server. With the server down the client is started all the same,
    // to say so in its own box; nothing is rewritten or made instead.
    void serverWorkstationKept_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("server up") << false;
        QTest::newRow("server down") << true;
    }
    void serverWorkstationKept()
    {
        QFETCH(bool, serverDown);
        if (!TestEnv::postgresRequested())
            QSKIP("a server's workstation");
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        const QString login = "clerk_run_" + suffix, name = "freight_run_" + suffix;
        DbConnection admin("run_admin");
        QVERIFY2(admin.openPostgres(pgAdmin()), qPrintable(admin.lastError()));
        admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'clerk-pw' CREATEDB").arg(login));
        const auto drop = qScopeGuard([&] {
            try {
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
                admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
            } catch (const DbError &) {
                // left for the throwaway cluster to take
            }
        });

        Checkout c;
        QVERIFY(c.ok());
        QVERIFY(writeFile(c.file("db.txt"), "clerk-pw\n"));
        QVERIFY(writeFile(c.file("admin.txt"), "Adm1n pw\n"));
        const PgSettings s = pgAdmin();
        const QString host = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
        const QStringList server{"--server", host, "--user", login, "--db-password-file", c.file("db.txt"),
                                 "--database", name};
        auto tool = [&](const QStringList &args) {
            QProcess p;
            p.start(c.bin() + "/hengtu-setup", args);
            p.closeWriteChannel();
            p.waitForFinished(60000);
            return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
        };
        // The first workstation makes the company's database, in its own program folder.
        programFolder(c.file("first"));
        QString failed = tool(QStringList{"--dir", c.file("first"), "--create", "--admin-password-file",
                                          c.file("admin.txt"), "--company", "恒途物流有限公司", "--short", "恒途物流"} +
                              server);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // This one joins it.
        failed = tool(QStringList{"--dir", c.bin()} + server);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        if (serverDown) {
            DbIniValues v;
            QVERIFY(readDbIni(c.bin(), &v));
            v.serverName = QStringLiteral("%1:%2").arg(s.host).arg(deadPort());
            QVERIFY(writeDbIni(c.bin(), v));
        }
        const QByteArray ini = fileBytes(c.bin() + "/db.ini");
        const QStringList files = listing(c.bin());

        ScriptRun run(c, {});
        QVERIFY2(run.clientStarted(), qPrintable(run.all()));
        auto sessions = [&] {
            return admin.scalar("select count(*) from pg_stat_activity where datname=? and usename=?", {name, login})
                .toInt();
        };
        if (serverDown)
            QTest::qWait(1500); // time to have asked, written or opened anything
        else
            QVERIFY2(within(30000, [&] { return sessions() > 0; }), qPrintable(run.all()));
        QVERIFY2(!asked(run.out()), qPrintable(run.all()));
        QVERIFY2(run.out().contains("names the server's database: " + name + " on "), qPrintable(run.all()));
        // The login asked for is the program's user, not the database's.
        QVERIFY2(run.out().contains("\nLogin: admin, or a user the administrator made in the program\n"),
                 qPrintable(run.all()));
        QCOMPARE(fileBytes(c.bin() + "/db.ini"), ini);
        // No embedded file: only the local file's journal, while the client has it open.
        QStringList now = listing(c.bin());
        now.removeIf([](const QString &f) { return f.endsWith("-wal") || f.endsWith("-shm"); });
        QCOMPARE(now, files);
        QVERIFY(!QFileInfo::exists(c.bin() + "/data/hengtu.db"));
        if (serverDown) {
            QCOMPARE(sessions(), 0);
            QVERIFY(run.running()); // its box says why, until the clerk closes it
        }
    }

    // The embedded folder, as before: set up when there is no db.ini (the
    // names asked for, or given by --demo; refused with no answers, and no
    // client started), named again when only db.ini is missing, kept when
    // both are there.
    void embeddedFolder_data()
    {
        QTest::addColumn<QString>("before"); // none, set up, db.ini lost
        QTest::addColumn<QString>("option"); // --admin-password-file, --demo or none
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("failure"); // the client is not started
        QTest::newRow("new folder, names answered")
            << "none" << "--admin-password-file" << QByteArray("甲乙物流有限公司\n甲乙物流\n")
            << "Password: the first line of" << QString();
        QTest::newRow("new folder, demo") << "none" << "--demo" << QByteArray() << "Demo login: admin" << QString();
        QTest::newRow("new folder, no answers")
            << "none" << QString() << QByteArray() << QString() << "the company's full name must not be empty";
        QTest::newRow("kept") << "set up" << QString() << QByteArray() << "its earlier password stands" << QString();
        QTest::newRow("db.ini lost") << "db.ini lost" << QString() << QByteArray() << "its earlier password stands"
                                     << QString();
    }
    void embeddedFolder()
    {
        QFETCH(QString, before);
        QFETCH(QString, option);
        QFETCH(QByteArray, input);
        QFETCH(QString, said);
        QFETCH(QString, failure);
        if (TestEnv::postgresRequested())
            QSKIP("the embedded database");
        Checkout c;
        QVERIFY(c.ok());
        QVERIFY(writeFile(c.file("admin.txt"), "Adm1n pw\n"));
        const QString file = c.bin() + "/data/hengtu.db";
        if (before != "none") {
            QProcess p;
            p.start(c.bin() + "/hengtu-setup", {"--dir", c.bin(), "--create", "--admin-password-file", c.file("admin.txt"),
                                                "--company", "恒途物流有限公司", "--short", "恒途物流"});
            p.closeWriteChannel();
            QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
            if (before == "db.ini lost")
                QVERIFY(QFile::remove(c.bin() + "/db.ini"));
        }
        const QByteArray ini = fileBytes(c.bin() + "/db.ini");

        QStringList args;
        if (option == "--admin-password-file")
            args = QStringList{option, c.file("admin.txt")};
        else if (!option.isEmpty())
            args = QStringList{option};
        ScriptRun run(c, args, input);
        if (!failure.isEmpty()) {
            QVERIFY(!run.clientStarted());
            QVERIFY2(run.exitCode() != 0 && run.err().contains(failure), qPrintable(run.all()));
            QVERIFY(!QFileInfo::exists(c.bin() + "/db.ini"));
            QVERIFY(!QFileInfo::exists(file));
            return;
        }
        QVERIFY2(run.clientStarted(), qPrintable(run.all()));
        QVERIFY2(run.out().contains(said), qPrintable(run.all()));
        QCOMPARE(asked(run.out()), !input.isEmpty());
        // The client holds the embedded database open.
        QVERIFY2(within(30000, [&] { return QFileInfo::exists(file + "-shm"); }), qPrintable(run.all()));
        DbIniValues v;
        QVERIFY(readDbIni(c.bin(), &v));
        QCOMPARE(v.serverName, QString());
        QCOMPARE(v.databaseName, QStringLiteral("hengtu"));
        if (before == "set up")
            QCOMPARE(fileBytes(c.bin() + "/db.ini"), ini);
        if (before != "none") {
            DbConnection check("run_check");
            QVERIFY(check.openSqlite(file, true));
            QCOMPARE(check.scalar("select 公司全称 from 帐套信息").toString(), QStringLiteral("恒途物流有限公司"));
            QCOMPARE(check.scalar("select count(*) from Tab_User").toInt(), 1);
        }
    }
};

HENGTU_DB_TEST_MAIN(StartScriptTest)
#include "dbt_startscript.moc"
