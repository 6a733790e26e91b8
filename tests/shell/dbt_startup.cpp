// Start-up: the set-up tool's program folder, db.ini, the two connections and
// their failure messages, the single-instance guard.
#include "support/testenv.h"
#include "support/programfolder.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/os/des.h"
#include "platform/os/inifile.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/msg.h"

#include <QScopeGuard>
#include <QtTest>

#include <optional>

#include <unistd.h>

// Each slot builds its own program folder or temporary directory and checks one start-up path,
// mostly through the exact message text and title that Msg records.
class StartupTest : public QObject {
    Q_OBJECT

    static QString setupTool() { return qEnvironmentVariable("HENGTU_BIN_DIR") + "/hengtu-setup"; }

    // Clears the recorded messages first, so a test's checks on Msg::shown() see only what this
    // one DataModuleCreate produced; the TDM is destroyed again on return.
    bool createDm(const QString &folder)
    {
        Msg::clearShown();
        TDM dm(folder);
        return dm.DataModuleCreate();
    }

private slots:
    // The set-up tool runs as a separate process with --create on a fresh program folder; when a
    // server is requested, an empty database is made there first and the server arguments are
    // added, so one test covers both the embedded and the server case.
    void setupToolCreatesAWorkingFolder()
    {
        QTemporaryDir dir;
        QFile pw(dir.filePath("pw.txt"));
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write("初次 口令\n");
        pw.close();
        programFolder(dir.filePath("prog"));
        QStringList args{"--dir", dir.filePath("prog"), "--create", "--admin-password-file", pw.fileName(),
                         "--company", "新途货运有限公司", "--short", "新途货运"};
        QString pgDb;
        if (TestEnv::postgresRequested()) {
            // The millisecond stamp keeps the name apart from databases left by earlier runs.
            pgDb = "setup_" + QString::number(QDateTime::currentMSecsSinceEpoch());
            TestEnv pgEnv; // just to know the server is there
            QVERIFY2(pgEnv.ok(), qPrintable(pgEnv.error()));
            DbConnection admin("startup_admin");
            // Connects as the environment's user with an empty password to the maintenance
            // database, which must exist for CREATE DATABASE to be sent.
            PgSettings s{qEnvironmentVariable("HENGTU_PG_HOST"), qEnvironmentVariable("HENGTU_PG_PORT").toInt(),
                         qEnvironmentVariable("HENGTU_PG_USER"), QString(), "postgres"};
            QVERIFY(admin.openPostgres(s));
            admin.exec("CREATE DATABASE " + pgDb);
            args << "--server" << s.host + ":" + QString::number(s.port) << "--user" << s.user << "--database" << pgDb;
        }
        QProcess p;
        p.start(setupTool(), args);
        QVERIFY(p.waitForFinished(60000));
        // On failure the tool's standard error becomes the test's message.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

        // db.ini holds hex ciphertext only.
        IniFile ini(dir.filePath("prog/db.ini"));
        const QString user = ini.value("DB", "UserName");
        // The raw value must be present but must not contain the plain name, so the file holds an
        // encoded form; readDbIni below decodes it back, e.g. to "hengtu" for the embedded case.
        QVERIFY(!ini.value("DB", "DatabaseName").isEmpty());
        QVERIFY(!ini.value("DB", "DatabaseName").contains("hengtu"));
        DbIniValues v;
        QVERIFY(readDbIni(dir.filePath("prog"), &v));
        QCOMPARE(v.databaseName, pgDb.isEmpty() ? QString("hengtu") : pgDb);
        if (!pgDb.isEmpty())
            QCOMPARE(v.userName, qEnvironmentVariable("HENGTU_PG_USER"));
        Q_UNUSED(user);

        // The client starts on it and the first user logs in with the given password.
        QVERIFY(CreateShellGlobals(dir.filePath("prog")));
        // The password is the file's first line without its newline; the inner space is kept as
        // part of it.
        QVERIFY(LogInAs("admin", "初次 口令"));
        QCOMPARE(FrmQdck->Role, QString("系统管理员"));
        RowSet docs = DM->ADOAccess.query("select 单据名称 from 单据资料 order by ID");
        // A fresh company database is seeded with five document kinds and one row each of company
        // info and settings.
        QCOMPARE(docs.rows.size(), 5);
        QCOMPARE(DM->ADOAccess.scalar("select count(*) from 帐套信息").toInt(), 1);
        QCOMPARE(DM->ADOAccess.scalar("select count(*) from 系统设置").toInt(), 1);
        // The stored password is 32 characters long, while the given one is five, so the plain
        // text is not what is kept.
        QCOMPARE(DM->ADOAccess.scalar("select Password from Tab_User").toString().size(), 32);
        // The shell globals are removed before the next slot builds its own.
        DeleteShellGlobals();
        if (!pgDb.isEmpty()) {
            DbConnection admin("startup_drop");
            PgSettings s{qEnvironmentVariable("HENGTU_PG_HOST"), qEnvironmentVariable("HENGTU_PG_PORT").toInt(),
                         qEnvironmentVariable("HENGTU_PG_USER"), QString(), "postgres"};
            if (admin.openPostgres(s))
                admin.exec("DROP DATABASE IF EXISTS " + pgDb + " WITH (FORCE)");
        }
    }

    // An empty folder gives exactly one message, with this text and title, and creation fails.
    void missingDbIni()
    {
        QTemporaryDir dir;
        QVERIFY(!createDm(dir.path()));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown()[0].text, QString("配置文件DB.ini不存在,系统不能正常运行!"));
        QCOMPARE(Msg::shown()[0].title, QString("提示"));
    }

    // ServerName points at port 1, where nothing listens; UserName is not valid ciphertext, so it
    // reads as nothing.
    void sharedConnectionFails()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("data");
        // Garbage values decrypt to nothing; an unreachable server fails to connect.
        IniFile ini(dir.filePath("db.ini"));
        ini.setValue("DB", "ServerName", EncryptIniValue("127.0.0.1:1", dbIniKeyText()));
        ini.setValue("DB", "UserName", "zz");
        QVERIFY(ini.save());
        QVERIFY(!createDm(dir.path()));
        QVERIFY(Msg::lastText().startsWith("数据库连接失败"));
        QCOMPARE(Msg::shown().last().title, QString("提示"));
        // The server's text follows the first sentence with each line at the
        // margin: libpq's hint line starts with a tab.
        {
            DbIniValues v;
            QVERIFY(readDbIni(dir.path(), &v));
            DbConnection c("startup_refused");
            QString raw;
            // Passing true with a string pointer returns the server's raw text and leaves the
            // shown message as the last one, which the comparison below checks.
            QVERIFY(!openSharedDatabase(c, dir.path(), v, true, &raw));
            QVERIFY2(raw.contains("\n\t"), qPrintable(raw));
            QString plain = raw;
            plain.replace("\n\t", "\n");
            QVERIFY(!plain.contains(u'\t'));
            QCOMPARE(Msg::lastText(), "数据库连接失败，系统无法正常工作！请查看DB.ini中的数据库设置。\n" + plain);
        }
        // Embedded database file missing: refused, not silently created.
        DbIniValues v;
        // No server name means the embedded database; the name "absent" maps to data/absent.db,
        // which must still not exist after the failed start.
        v.databaseName = "absent";
        QVERIFY(writeDbIni(dir.path(), v));
        QVERIFY(!createDm(dir.path()));
        QVERIFY(Msg::lastText().startsWith("数据库连接失败"));
        QVERIFY(!QFile::exists(dir.filePath("data/absent.db")));
    }

    // A database made and never filled (createdb, an empty file): the client
    // says so in plain words and names the set-up tool, before any query
    // could show the server's text about a missing table.
    void databaseWithoutTheCompanysTables()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("data"));
        DbIniValues v;
        v.databaseName = "empty_" + QString::number(QCoreApplication::applicationPid());
        // Held in an optional so the guard below drops a database only when the server branch made
        // one.
        std::optional<DbConnection> admin;
        if (TestEnv::postgresRequested()) {
            const PgSettings s = pgAdmin();
            admin.emplace("startup_empty");
            QVERIFY2(admin->openPostgres(s), qPrintable(admin->lastError()));
            admin->exec("CREATE DATABASE " + v.databaseName);
            v.serverName = s.host + ":" + QString::number(s.port);
            v.userName = s.user;
        } else {
            DbConnection made("startup_empty_file");
            // The file is made by opening the same path the client derives from db.ini, leaving a
            // database with no tables.
            QVERIFY(made.openSqlite(embeddedDatabaseFile(dir.path(), v), false));
        }
        // Runs on every way out of the slot, including a failed QVERIFY; a DbError during the drop
        // is swallowed so cleanup cannot throw.
        const auto drop = qScopeGuard([&] {
            try {
                if (admin)
                    admin->exec("DROP DATABASE IF EXISTS " + v.databaseName + " WITH (FORCE)");
            } catch (const DbError &) {
                // left for the throwaway cluster to take
            }
        });
        QVERIFY(writeDbIni(dir.path(), v));
        QVERIFY(!createDm(dir.path()));
        // Exactly one message: the check for missing tables stops creation before a failing query
        // could add a second.
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown()[0].title, QString("提示"));
        QCOMPARE(Msg::shown()[0].text, QString("数据库中还没有公司的数据表，系统不能正常运行！请先在第一台电脑上用设置工具 "
                                               "hengtu-setup --create 建立公司的数据库（见 README）。"));
    }

    void localFileMissing()
    {
        // TestEnv gives a complete working folder, so removing the local database file is the only
        // thing wrong.
        TestEnv env;
        QVERIFY2(env.ok(), qPrintable(env.error()));
        QVERIFY(QFile::remove(localDatabaseFile(env.folder())));
        QVERIFY(!createDm(env.folder()));
        QCOMPARE(Msg::lastText(), QString("本地数据库连接失败！系统无法工作!请查看相关帮助或与恒途软件公司联系！"));
    }

    // A name holding path parts falls back to data/hengtu.db rather than leaving the data folder;
    // a plain name, including a non-ASCII one, becomes data/<name>.db.
    void embeddedNameIsAFileNameOnly()
    {
        DbIniValues v;
        v.databaseName = "../../etc/passwd";
        QCOMPARE(embeddedDatabaseFile("/prog", v), QString("/prog/data/hengtu.db"));
        v.databaseName = "分公司";
        QCOMPARE(embeddedDatabaseFile("/prog", v), QString("/prog/data/分公司.db"));
    }

    // Without XDG_RUNTIME_DIR the program picks its per-user folder itself, and
    // Qt then takes the same one without its warning.
    void runtimeFolderWithoutTheVariable()
    {
        // Both whether the variable was set and its value are kept, so an unset variable is
        // restored as unset, not as empty.
        const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        // Static because the handler must be a lambda without captures to convert to a
        // QtMessageHandler.
        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { messages << m; });
        const QString folder = PrepareRuntimeFolder();
        const QString qtFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // The handler and the variable are restored before any check, so a failing check cannot
        // leave the process changed for later slots.
        qInstallMessageHandler(previous);
        if (had)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QVERIFY(!folder.isEmpty());
        QCOMPARE(qtFolder, folder);
        const QFileInfo info(folder);
        QVERIFY(info.isDir() && !info.isSymLink());
        QCOMPARE(info.ownerId(), uint(geteuid()));
        // The folder must carry no group or other permission bits at all.
        QCOMPARE(int(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther)),
                 0);
    }

    void singleInstance()
    {
        QTemporaryDir dir;
        {
            // The first guard in a folder holds it; a second one in the same folder, while the
            // first lives, reports another instance.
            SingleInstance first(dir.path());
            QVERIFY(!first.alreadyRunning());
            SingleInstance second(dir.path());
            QVERIFY(second.alreadyRunning());
        }
        // Once both guards are destroyed at the end of the block, the folder is free again.
        SingleInstance again(dir.path());
        QVERIFY(!again.alreadyRunning());
        // Another session's folder is another guard.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QVERIFY(!elsewhere.alreadyRunning());
    }
};

HENGTU_DB_TEST_MAIN(StartupTest)
#include "dbt_startup.moc"
