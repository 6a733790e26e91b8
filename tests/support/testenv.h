#pragma once
#include "platform/db/dbini.h"
#include "platform/ui/msg.h"
#include "support/testmain.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class TDM;
class TFrmQdck;
class TF_report;

// A program folder with db.ini and a fresh database on the backend the test
// run names (HENGTU_TEST_BACKEND: sqlite, or pg with HENGTU_PG_HOST/PORT/USER),
// and the shell's globals (DM, FrmQdck, F_report) built on it.
class TestEnv {
public:
    // Skips the test (exit code 77) when PostgreSQL is asked for but not configured.
    static bool postgresRequested();
    static bool postgresAvailable();

    TestEnv();
    ~TestEnv();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    const DbIniValues &ini() const { return m_ini; }
    bool isPostgres() const;

    // Logs the first user in without the dialog (fills the login context).
    bool loginAdmin();

    static const char *adminPassword() { return "Adm1n pw"; }

private:
    QTemporaryDir m_dir;
    DbIniValues m_ini;
    bool m_ok = false;
    QString m_error;
};

// While alive, modal dialogs go to the function instead of being shown;
// seen counts them.
class ModalScript {
public:
    explicit ModalScript(std::function<int(QDialog *)> fn)
    {
        Modal::setRunner([this, fn = std::move(fn)](QDialog *d) {
            ++seen;
            return fn(d);
        });
    }
    ~ModalScript() { Modal::setRunner({}); }
    int seen = 0;
};

// The shell's globals (DM, FrmQdck, F_report) on a program folder; false
// when the data module could not start (FrmQdck and F_report are then not made).
bool CreateShellGlobals(const QString &folder);
void DeleteShellGlobals();

// Fills the login dialog and presses its OK, without showing it; true when the
// user was let in (the login context is then filled).
bool LogInAs(const QString &user, const QString &password);

// The main window at its starting size (F_Main), the administrator let in
// through its start-up login, and every dialog opened after it turned down.
bool MakeMainWindowLoggedIn();
// A test function's start with a fresh env and the main window logged in,
// false with the test failed where that could not be; and its end.
bool StartWithMainWindow(std::unique_ptr<TestEnv> &env);
void EndWithMainWindow(std::unique_ptr<TestEnv> &env);

// The usual start of a database test: a fresh env, the administrator logged
// in, seed() run, no message shown yet. False, with the running test failed,
// when the database or the login could not be made.
bool StartLoggedIn(std::unique_ptr<TestEnv> &env, const std::function<void()> &seed = {});

// A trigger that makes every INSERT or UPDATE (when) of the table fail with
// "injected failure", on either backend; RemoveFailure drops it again.
void InjectFailure(DbConnection &c, const QString &table, const QString &when);
void RemoveFailure(DbConnection &c, const QString &table);

// Ends the victim's server session from the admin connection, as a server
// restart or a lost network would (PostgreSQL), and waits until it is gone.
bool EndServerSession(DbConnection &admin, DbConnection &victim);

// In a test's runner: skip on PostgreSQL when no server is configured.
int runDbTest(int argc, char **argv, QObject *test);
#define HENGTU_DB_TEST_MAIN(Class) \
    static int hengtuRunDbTest(int argc, char **argv) { QApplication app(argc, argv); Class t; return runDbTest(argc, argv, &t); } \
    HENGTU_TEST_PROGRAM(hengtuRunDbTest)
