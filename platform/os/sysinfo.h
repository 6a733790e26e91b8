#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// The workstation's name (empty when unknown).
QString GetLocalComputerName();
// The workstation's first IPv4 address as dotted text; empty when there is none.
QString GetLocalIP();

struct AdapterInfo {
    QString name;
    QString address; // FormatMacAddress of the hardware address
    QString index;
};
// The first non-loopback interface with a hardware address; all empty when none.
AdapterInfo ReadFirstAdapter();
// Each byte as two upper-case hex digits, joined by "-".
QString FormatMacAddress(const QByteArray &bytes);

// Starts the desktop's calculator; false when none is installed.
bool StartCalculator();
// True when a calculator StartCalculator can start is installed.
bool CalculatorInstalled();

// The server clock as the client keeps it: the login reads the server's time
// once and every later time stamp is the local clock plus that offset.
namespace ServerClock {
void setServerTime(const QDateTime &serverNow);
void reset();
qint64 offsetMs();
QDateTime now();
QString today();      // "yyyy-MM-dd"
QString timestamp();  // "yyyy-MM-dd HH:mm:ss"
}

// The user's runtime folder (XDG_RUNTIME_DIR). Without the variable, the
// folder Qt would fall back to is made here (mode 0700) and the variable set
// for this process, so that Qt takes it without a warning. Empty when that
// folder exists but is not the user's own.
QString PrepareRuntimeFolder();

// One running client per user session: a lock file in the user's runtime folder.
class SingleInstance {
public:
    explicit SingleInstance(const QString &lockFolder = QString());
    ~SingleInstance();
    bool alreadyRunning() const { return m_running; }
private:
    void *m_lock = nullptr;
    bool m_running = false;
};

// True while a process with this id runs on this machine (ours included).
bool ProcessRunning(qint64 pid);
