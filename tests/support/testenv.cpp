/*
 * Builds the database each test runs against, then the shell's globals over it. On first use
 * templ() makes one template per process: the local SQLite tables in a temporary program folder,
 * then the shared tables and first rows, either in SQLite files or in a new PostgreSQL database
 * whose first rows are also copied into the schema first_rows along with the statements that
 * restore them. Each TestEnv copies the template's local file. On SQLite it also copies the
 * database file; on PostgreSQL it empties and refills the template database itself. It then writes
 * db.ini and creates DM, FrmQdck and F_report. The helpers after it log in, open and close the
 * main window, run a test object with its boxes scripted, make writes fail through a trigger and
 * end a server session.
 */
#include "support/testenv.h"
#include "shell/main/U_Main.h"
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
#include <QThread>
#include <QUuid>

namespace {
QString env(const char *name) { return qEnvironmentVariable(name); }

// The superuser on the maintenance database postgres, with no password given; an unset or
// non-numeric port becomes 0.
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
// Only the host is checked; port and user are not.
bool TestEnv::postgresAvailable() { return !env("HENGTU_PG_HOST").isEmpty(); }

namespace {

// Declared ahead because fillDatabase calls it before its definition.
QString fillRows(const QString &folder, const DbIniValues &ini);

// Fills a new database with the tables and the first rows (the head office among them).
QString fillDatabase(const QString &folder, const DbIniValues &ini)
{
    QString error;
    DbConnection c(QStringLiteral("test_setup"));
    if (!openSharedDatabase(c, folder, ini, false, &error))
        return error;
    try {
        schema::createTables(c, schema::sharedTables());
    } catch (const DbError &e) {
        return e.message();
    }
    // The table-making connection is closed before fillRows opens its own on the same database.
    c.close();
    return fillRows(folder, ini);
}

QString fillRows(const QString &folder, const DbIniValues &ini)
{
    QString error;
    DbConnection c(QStringLiteral("test_rows"));
    if (!openSharedDatabase(c, folder, ini, false, &error))
        return error;
    try {
        // The rows the set-up tool writes, under the names scripts/run --demo gives.
        schema::FirstRows rows;
        // Decoded as UTF-8, the same way loginAdmin decodes it, so the stored password and the
        // typed one agree.
        rows.adminPassword = QString::fromUtf8(TestEnv::adminPassword());
        rows.companyFull = QStringLiteral("恒途物流有限公司");
        rows.companyShort = QStringLiteral("恒途物流");
        // As a fresh installation has them: the head office has no digit
        // code, so its first waybill is "000001".
        schema::insertFirstRows(c, rows);
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

// One filled database per test process; every test copies it, which is much
// faster than building the schema again.
struct Template {
    QTemporaryDir dir;      // SQLite: the program folder holding the filled files
    QString pgName;         // PostgreSQL: the template database
    QStringList pgRestore;  // PostgreSQL: the statements that put the first rows back
    QString error;
    // Once error is set, templ() returns at once, so a failed build is not retried and every later
    // TestEnv reports the same error.
    bool ready = false;
};

// PostgreSQL: the first rows are kept in the schema first_rows beside the
// tables, so that each test's reset copies them back with a statement per
// table instead of writing them again row by row (a thousand round trips).
// Every sequence is set back to where the first rows left it.
QString keepFirstRows(const QString &folder, const DbIniValues &ini, QStringList *restore)
{
    QString error;
    DbConnection c(QStringLiteral("test_keep"));
    if (!openSharedDatabase(c, folder, ini, false, &error))
        return error;
    try {
        c.exec(QStringLiteral("CREATE SCHEMA first_rows"));
        for (const schema::Table &table : schema::sharedTables()) {
            const QString name = table.name;
            // Empty tables get no copy and no restore statement; the reset's DELETE already leaves
            // them as they were.
            if (c.query(QStringLiteral("select count(*) from %1").arg(name)).rows.value(0).value(0).toLongLong() == 0)
                continue;
            c.exec(QStringLiteral("CREATE TABLE first_rows.%1 AS SELECT * FROM public.%1").arg(name));
            // The column list is quoted and ordered by attnum, skips dropped columns, and is used
            // on both sides of the INSERT. OVERRIDING SYSTEM VALUE makes identity columns take the
            // kept values instead of generating new ones.
            const QString columns =
                c.query(QStringLiteral("select string_agg(quote_ident(attname), ', ' order by attnum) from pg_attribute "
                                       "where attrelid = 'first_rows.%1'::regclass and attnum > 0 and not attisdropped")
                            .arg(name))
                    .rows.value(0)
                    .value(0)
                    .toString();
            *restore << QStringLiteral("INSERT INTO public.%1 (%2) OVERRIDING SYSTEM VALUE SELECT %2 FROM first_rows.%1")
                            .arg(name, columns);
        }
        // One setval per public sequence. A sequence never used gives setval(s, start_value,
        // false), so its next value is start_value again. One left at 5 gives setval(s, 5, true),
        // so its next value is 6.
        const RowSet sequences = c.query(QStringLiteral(
            "select string_agg(format('setval(%L, %s, %s)', quote_ident(schemaname) || '.' || quote_ident(sequencename), "
            "coalesce(last_value, start_value), (last_value is not null)::text), ', ') from pg_sequences where schemaname = 'public'"));
        const QString setvals = sequences.rows.value(0).value(0).toString();
        // With no sequences, string_agg yields null and no statement is added.
        if (!setvals.isEmpty())
            *restore << QStringLiteral("SELECT ") + setvals;
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

Template &templ()
{
    static Template t;
    if (t.ready || !t.error.isEmpty())
        return t;
    QDir(t.dir.path()).mkpath(QStringLiteral("data"));
    DbIniValues ini;
    if (TestEnv::postgresRequested()) {
        // "tmpl_" plus the first 16 of the UUID's 32 hex digits. Each test process gets its own
        // database, and the name needs no quoting in CREATE DATABASE.
        t.pgName = QStringLiteral("tmpl_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
        DbConnection admin(QStringLiteral("pgadmin_template"));
        if (!admin.openPostgres(adminSettings())) {
            t.error = admin.lastError();
            return t;
        }
        try {
            admin.exec(QStringLiteral("CREATE DATABASE ") + t.pgName);
        } catch (const DbError &e) {
            t.error = e.message();
            return t;
        }
        const PgSettings s = adminSettings();
        ini.serverName = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
        ini.userName = s.user;
        ini.databaseName = t.pgName;
    } else {
        ini.databaseName = QStringLiteral("hengtu");
    }
    {
        // The block closes the local connection before the shared database is filled.
        DbConnection local(QStringLiteral("test_local_setup"));
        local.openSqlite(localDatabaseFile(t.dir.path()), false);
        schema::createTables(local, schema::localTables());
    }
    t.error = fillDatabase(t.dir.path(), ini);
    // Only PostgreSQL keeps the first rows; SQLite tests copy whole files instead.
    if (t.error.isEmpty() && !t.pgName.isEmpty())
        t.error = keepFirstRows(t.dir.path(), ini, &t.pgRestore);
    t.ready = t.error.isEmpty();
    return t;
}

} // namespace

TestEnv::TestEnv()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    const QString source = env("HENGTU_SOURCE_DIR");
    // A missing picture or a failed copy is ignored.
    if (!source.isEmpty())
        QFile::copy(source + QStringLiteral("/app/login.jpg"), m_dir.filePath(QStringLiteral("login.jpg")));
    Template &t = templ();
    if (!t.ready) {
        m_error = t.error;
        return;
    }
    // Each test starts from the template's local database file, not from one an earlier test
    // changed.
    QFile::copy(localDatabaseFile(t.dir.path()), localDatabaseFile(m_dir.path()));
    if (postgresRequested()) {
        // One database per test process, emptied and refilled for every test.
        const PgSettings s = adminSettings();
        m_ini.serverName = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
        m_ini.userName = s.user;
        // Tests connect to the template database itself, so the reset below must bring it back to
        // the first rows.
        m_ini.databaseName = t.pgName;
        DbConnection c(QStringLiteral("test_reset"));
        if (!openSharedDatabase(c, m_dir.path(), m_ini, false, &m_error))
            return;
        try {
            QStringList names;
            for (const schema::Table &table : schema::sharedTables())
                names << table.name;
            // Any public table that is not a shared table was left by a test and is dropped. The
            // match ignores case because PostgreSQL folds unquoted names to lower case. first_rows
            // is outside public and is never touched here.
            const RowSet extra = c.query(QStringLiteral("select table_name from information_schema.tables "
                                                        "where table_schema='public'"));
            Transaction tx(c);
            for (const auto &row : extra.rows)
                if (!names.contains(row[0].toString(), Qt::CaseInsensitive))
                    c.exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\" CASCADE").arg(row[0].toString()));
            // DELETE, not TRUNCATE: a test leaves a few rows, and TRUNCATE
            // gives every table and index new files, a tenth of a second.
            for (const QString &name : names)
                c.exec(QStringLiteral("DELETE FROM %1").arg(name));
            // Puts the first rows back and sets every sequence to where the first rows left it.
            for (const QString &statement : t.pgRestore)
                c.exec(statement);
            tx.commit();
        } catch (const DbError &e) {
            m_error = e.message();
            return;
        }
        c.close();
    } else {
        m_ini.databaseName = QStringLiteral("hengtu");
        DbIniValues tv;
        // The template's file is found by the same database name, so the copy lands at the same
        // relative place.
        tv.databaseName = m_ini.databaseName;
        QFile::copy(embeddedDatabaseFile(t.dir.path(), tv), embeddedDatabaseFile(m_dir.path(), m_ini));
    }
    // db.ini is written only after the database is in place; CreateShellGlobals opens the folder
    // through it.
    writeDbIni(m_dir.path(), m_ini);
    SetupApplicationFont();
    ServerClock::reset();
    if (!CreateShellGlobals(m_dir.path())) {
        // The failure's words are those of the last message box shown.
        m_error = Msg::lastText();
        return;
    }
    m_ok = true;
}

// The globals go before m_dir, which is destroyed after this body runs.
TestEnv::~TestEnv() { DeleteShellGlobals(); }

bool CreateShellGlobals(const QString &folder)
{
    DM = new TDM(folder);
    // On failure DM stays allocated; DeleteShellGlobals still deletes it.
    if (!DM->DataModuleCreate())
        return false;
    FrmQdck = new TFrmQdck;
    F_report = new TF_report;
    return true;
}

void DeleteShellGlobals()
{
    // Deleted in reverse order of creation, each pointer nulled so a second call deletes nothing.
    delete F_report;
    F_report = nullptr;
    delete FrmQdck;
    FrmQdck = nullptr;
    delete DM;
    DM = nullptr;
}

bool TestEnv::isPostgres() const { return postgresRequested(); }

bool LogInAs(const QString &user, const QString &password)
{
    TFrmLogin login;
    login.edtAliasName->setText(user);
    login.edtPassword->setText(password);
    // Calls the OK handler directly; the dialog is never shown.
    return login.btnOKClick();
}

bool MakeMainWindowLoggedIn()
{
    F_Main = new TF_Main;
    // While the startup login runs, every modal dialog goes through this runner: the login dialog
    // is filled in as the administrator and accepted, and any other dialog is rejected.
    Modal::setRunner([](QDialog *d) {
        auto *login = qobject_cast<TFrmLogin *>(d);
        if (!login)
            return int(QDialog::Rejected);
        login->edtAliasName->setText("admin");
        login->edtPassword->setText(TestEnv::adminPassword());
        login->btnOK->click();
        return login->result();
    });
    const bool in = F_Main->runStartupLogin();
    // Afterwards every modal dialog is rejected unless a test sets its own runner.
    Modal::setRunner([](QDialog *) { return int(QDialog::Rejected); });
    return in;
}

bool StartWithMainWindow(std::unique_ptr<TestEnv> &env)
{
    env = std::make_unique<TestEnv>();
    // Each qVerify records a failure with its message; the && stops the main window from being
    // made when the environment failed.
    return QTest::qVerify(env->ok(), "env->ok()", qPrintable(env->error()), __FILE__, __LINE__) &&
           QTest::qVerify(MakeMainWindowLoggedIn(), "MakeMainWindowLoggedIn()", "", __FILE__, __LINE__);
}

void EndWithMainWindow(std::unique_ptr<TestEnv> &env)
{
    Modal::setRunner({});
    delete F_Main;
    F_Main = nullptr;
    // Runs pending deleteLater calls before env.reset() deletes DM and the other globals, so
    // nothing deferred outlives them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    env.reset();
}

bool TestEnv::loginAdmin() { return LogInAs(QStringLiteral("admin"), QString::fromUtf8(adminPassword())); }

bool StartLoggedIn(std::unique_ptr<TestEnv> &env, const std::function<void()> &seed)
{
    env = std::make_unique<TestEnv>();
    if (!QTest::qVerify(env->ok(), "env->ok()", qPrintable(env->error()), __FILE__, __LINE__)
        || !QTest::qVerify(env->loginAdmin(), "env->loginAdmin()", "", __FILE__, __LINE__))
        return false;
    if (seed)
        seed();
    // Boxes shown by the login or by seed are forgotten, so a test counts only its own.
    Msg::clearShown();
    return true;
}

int runDbTest(int argc, char **argv, QObject *test)
{
    if (TestEnv::postgresRequested() && !TestEnv::postgresAvailable()) {
        qInfo("PostgreSQL not configured: skipped");
        // Returned as the skip exit code.
        return 77;
    }
    Msg::startScript();
    // Message boxes are marked whileLocked when either DM connection has an open transaction; with
    // no DM nothing counts as locked.
    Msg::setLockProbe([] { return DM && (DM->ADOAccess.transactionDepth() > 0 || DM->ADOACC.transactionDepth() > 0); });
    return QTest::qExec(test, argc, argv);
}

void InjectFailure(DbConnection &c, const QString &table, const QString &when)
{
    if (c.dialect().isPostgres()) {
        // PostgreSQL needs a trigger function before the trigger. `when` is the event, such as
        // INSERT or UPDATE.
        c.exec(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger LANGUAGE plpgsql AS "
                              "$$ BEGIN RAISE EXCEPTION 'injected failure'; END $$"));
        c.exec(QStringLiteral("CREATE TRIGGER injected_failure BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION injected_failure()")
                   .arg(when, table));
    } else {
        c.exec(QStringLiteral("CREATE TRIGGER injected_failure BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                   .arg(when, table));
    }
}

void RemoveFailure(DbConnection &c, const QString &table)
{
    if (c.dialect().isPostgres())
        c.exec(QStringLiteral("DROP TRIGGER IF EXISTS injected_failure ON %1").arg(table));
    else
        c.exec(QStringLiteral("DROP TRIGGER IF EXISTS injected_failure"));
}

bool EndServerSession(DbConnection &admin, DbConnection &victim)
{
    // The victim's own server process id, asked on its connection before it ends.
    const QVariant pid = victim.scalar(QStringLiteral("select pg_backend_pid()"));
    if (!admin.scalar(QStringLiteral("select pg_terminate_backend(?)"), {pid}).toBool())
        return false;
    // Polls up to 500 times, 10 ms apart (about five seconds), until the process has left
    // pg_stat_activity.
    for (int i = 0; i < 500; ++i) {
        if (admin.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid=?"), {pid}).toInt() == 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}
