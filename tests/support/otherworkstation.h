#pragma once
// Another workstation on the test's database whose transaction stays open
// while the test acts: on its own thread and connection it runs the work
// inside a transaction, holds it for a while, then commits. The constructor
// returns once the work has run, so its row locks (PostgreSQL) or its write
// lock (SQLite: the test's next transaction waits for the commit) are held.
#include "support/testenv.h"
#include "platform/db/connection.h"
#include "platform/db/dbini.h"
#include "platform/ui/msg.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

class OtherWorkstation {
public:
    OtherWorkstation(const TestEnv &env, std::function<void(DbConnection &)> work, int holdMs = 700)
        : OtherWorkstation(env.folder(), env.ini(), std::move(work), holdMs)
    {
    }
    // On the database of a program folder the test laid out itself.
    OtherWorkstation(const QString &folder, const DbIniValues &ini, std::function<void(DbConnection &)> work,
                     int holdMs = 700)
    {
        m_thread = std::thread([this, folder, ini, work = std::move(work), holdMs] {
            {
                DbConnection c(QStringLiteral("other_workstation"));
                QString error;
                if (openSharedDatabase(c, folder, ini, false, &error)) {
                    try {
                        c.begin();
                        work(c);
                        m_started = true;
                        QThread::msleep(holdMs);
                        c.commit();
                        m_ok = true;
                    } catch (...) {
                    }
                }
                c.close();
            }
            m_started = true;
        });
        while (!m_started)
            QThread::msleep(5);
    }
    ~OtherWorkstation() { finish(); }
    // Waits for the commit; true when the work ran and committed.
    bool finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_ok;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ok{false};
};

// The first box that shows a database failure rather than the program's own
// words (an error box, or the server's text), or that was shown while a
// transaction was still open, keeping other workstations waiting while the
// clerk reads it. Empty when there is none.
inline QString wrongBoxShown()
{
    for (const Msg::Shown &m : Msg::shown()) {
        if (m.kind == Msg::Kind::Error)
            return QStringLiteral("error box: ") + m.text;
        if (m.whileLocked)
            return QStringLiteral("shown inside a transaction: ") + m.text;
        for (const char *word : {"duplicate", "UNIQUE", "ERROR", "23505"})
            if (m.text.contains(QLatin1String(word), Qt::CaseInsensitive))
                return m.text;
    }
    return QString();
}
