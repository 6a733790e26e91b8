#include "support/testenv.h"
#include "schema/schema.h"
#include "shell/DM.h"
#include "shell/U_Login.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/app.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/msg.h"

#include <QLineEdit>
#include <QTest>
#include <QUuid>

namespace {
QString env(const char *name) { return qEnvironmentVariable(name); }

PgSettings adminSettings()
{
    PgSettings s;
    s.host = env("HENGTU_PG_HOST");
    s.port = env("HENGTU_PG_PORT").toInt();
    s.user = env("HENGTU_PG_USER");
    s.database = QStringLiteral("postgres");
    return s;
}
}

bool TestEnv::postgresRequested() { return env("HENGTU_TEST_BACKEND") == QLatin1String("pg"); }
bool TestEnv::postgresAvailable() { return !env("HENGTU_PG_HOST").isEmpty(); }

TestEnv::TestEnv()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    const QString source = env("HENGTU_SOURCE_DIR");
    if (!source.isEmpty())
        QFile::copy(source + QStringLiteral("/app/login.jpg"), m_dir.filePath(QStringLiteral("login.jpg")));
    if (postgresRequested()) {
        m_pgDatabase = QStringLiteral("t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
        DbConnection admin(QStringLiteral("pgadmin_") + m_pgDatabase);
        if (!admin.openPostgres(adminSettings())) {
            m_error = admin.lastError();
            return;
        }
        try {
            admin.exec(QStringLiteral("CREATE DATABASE ") + m_pgDatabase);
        } catch (const DbError &e) {
            m_error = e.message();
            return;
        }
        PgSettings s = adminSettings();
        m_ini.serverName = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
        m_ini.userName = s.user;
        m_ini.databaseName = m_pgDatabase;
    } else {
        m_ini.databaseName = QStringLiteral("hengtu");
    }
    writeDbIni(m_dir.path(), m_ini);
    {
        DbConnection local(QStringLiteral("test_local_setup"));
        local.openSqlite(localDatabaseFile(m_dir.path()), false);
        schema::createTables(local, schema::localTables());
        DbConnection c(QStringLiteral("test_setup"));
        if (!openSharedDatabase(c, m_dir.path(), m_ini, false, &m_error))
            return;
        try {
            schema::createTables(c, schema::sharedTables());
            schema::FirstRows rows;
            rows.adminPassword = QString::fromUtf8(adminPassword());
            schema::insertFirstRows(c, rows);
            // The head office the first user belongs to.
            c.exec(QStringLiteral("insert into 单位设置 (单位编码, 单位名称, 单位级别, 公司名称, 数字码) values (?, ?, ?, ?, ?)"),
                   {QStringLiteral("A"), QStringLiteral("恒途物流"), QStringLiteral("总公司"),
                    QStringLiteral("恒途物流有限公司"), QStringLiteral("1")});
        } catch (const DbError &e) {
            m_error = e.message();
            return;
        }
    }
    SetupApplicationFont();
    ServerClock::reset();
    DM = new TDM(m_dir.path());
    if (!DM->DataModuleCreate()) {
        m_error = Msg::lastText();
        return;
    }
    FrmQdck = new TFrmQdck;
    F_report = new TF_report;
    m_ok = true;
}

TestEnv::~TestEnv()
{
    delete F_report;
    F_report = nullptr;
    delete FrmQdck;
    FrmQdck = nullptr;
    delete DM;
    DM = nullptr;
    if (!m_pgDatabase.isEmpty()) {
        DbConnection admin(QStringLiteral("pgdrop_") + m_pgDatabase);
        if (admin.openPostgres(adminSettings())) {
            try {
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgDatabase + QStringLiteral(" WITH (FORCE)"));
            } catch (...) {
            }
        }
    }
}

bool TestEnv::isPostgres() const { return !m_pgDatabase.isEmpty(); }

bool TestEnv::loginAdmin()
{
    TFrmLogin login;
    login.edtAliasName->setText(QStringLiteral("admin"));
    login.edtPassword->setText(QString::fromUtf8(adminPassword()));
    return login.btnOKClick();
}

int runDbTest(int argc, char **argv, QObject *test)
{
    if (TestEnv::postgresRequested() && !TestEnv::postgresAvailable()) {
        qInfo("PostgreSQL not configured: skipped");
        return 77;
    }
    Msg::startScript();
    return QTest::qExec(test, argc, argv);
}
