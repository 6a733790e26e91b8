#pragma once
// Another workstation's write, on its own connection and thread. On
// PostgreSQL its transaction is held open after its statements ran, until a
// statement of this workstation waits for one of its rows (or a time limit
// passes), and is then committed: the waiting statement goes on against the
// committed row. SQLite has one writer at a time, so there it commits at
// once and this workstation acts after it.
#include "support/testenv.h"
#include "platform/db/connection.h"
#include "platform/db/dbini.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class HeldWrite {
public:
    HeldWrite(const TestEnv &env, std::function<void(DbConnection &)> write, int limitMs = 15000)
    {
        static std::atomic<int> serial{0};
        const QString name = QStringLiteral("held_ws_%1").arg(++serial);
        const QString folder = env.folder();
        const DbIniValues ini = env.ini();
        m_thread.reset(QThread::create([this, name, folder, ini, write, limitMs] {
            DbConnection c(name);
            QString error;
            if (!openSharedDatabase(c, folder, ini, false, &error)) {
                m_error = error;
                m_ready.release();
                return;
            }
            const bool hold = c.dialect().isPostgres();
            bool released = false;
            try {
                Transaction tx(c);
                write(c);
                if (hold) {
                    m_ready.release();
                    released = true;
                    QElapsedTimer t;
                    t.start();
                    while (!m_waited && t.elapsed() < limitMs) {
                        // Inside a transaction the server keeps its first view
                        // of the sessions unless told to look again.
                        c.scalar(QStringLiteral("select pg_stat_clear_snapshot()"));
                        if (c.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                                    "and wait_event_type='Lock' and pid<>pg_backend_pid()"))
                                .toInt()
                            > 0)
                            m_waited = true;
                        else
                            QThread::msleep(5);
                    }
                }
                tx.commit();
                m_committed = true;
            } catch (const DbError &e) {
                m_error = e.message();
            }
            if (!released)
                m_ready.release();
        }));
        m_thread->start();
        m_ready.acquire();
    }
    ~HeldWrite() { m_thread->wait(); }

    // Waits for the commit; true when it went through.
    bool finish()
    {
        m_thread->wait();
        return m_committed;
    }
    // PostgreSQL: a statement here waited for the held rows before the commit.
    bool waited() const { return m_waited; }
    QString error() const { return m_error; }

private:
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_ready;
    std::atomic<bool> m_waited{false};
    std::atomic<bool> m_committed{false};
    QString m_error;
};
