/*
 * Wraps Qt and POSIX calls for host facts, a calculator launcher, a server-time offset, the
 * runtime folder and a single-instance lock. ServerClock keeps one process-wide offset that
 * setServerTime sets and now, today and timestamp add to the local clock. SingleInstance finds its
 * lock folder through PrepareRuntimeFolder when none is given, and the temp folder when that gives
 * nothing.
 */
#include "platform/os/sysinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QHostInfo>
#include <QLockFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

QString GetLocalComputerName()
{
    return QHostInfo::localHostName();
}

// Three passes: a resolved non-loopback IPv4 address, then any interface's non-loopback IPv4
// address, then a resolved loopback IPv4 address as a last resort. The name lookup blocks until it
// completes.
QString GetLocalIP()
{
    // Addresses of our own host name first; then the interfaces.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    return QString();
}

QString FormatMacAddress(const QByteArray &bytes)
{
    QStringList parts;
    for (unsigned char b : bytes)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(u'-');
}

AdapterInfo ReadFirstAdapter()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (i.flags() & QNetworkInterface::IsLoopBack)
            continue;
        QString hw = i.hardwareAddress();
        if (hw.isEmpty())
            continue;
        QByteArray bytes;
        // Qt gives the address as colon-separated hex; parts that fail to parse are dropped.
        for (const QString &p : hw.split(u':')) {
            bool ok = false;
            int v = p.toInt(&ok, 16);
            if (ok)
                bytes.append(char(v));
        }
        // An all-zero address counts as none and the next interface is tried.
        if (bytes.isEmpty() || bytes.count('\0') == bytes.size())
            continue;
        return {i.name(), FormatMacAddress(bytes), QString::number(i.index())};
    }
    return {};
}

// A fixed list of calculators, started directly: no shell, no command text.
static QString calculatorPath()
{
    // The first one found on the search path, in this order, wins.
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool CalculatorInstalled() { return !calculatorPath().isEmpty(); }

bool StartCalculator()
{
    const QString path = calculatorPath();
    // Started with no arguments and detached, so it outlives this process.
    return !path.isEmpty() && QProcess::startDetached(path, {});
}

namespace ServerClock {
// Milliseconds added to the local clock; zero until setServerTime and after reset.
static qint64 g_offset = 0;
void setServerTime(const QDateTime &serverNow)
{
    // Server 10:00:05 read at local 10:00:00 gives 5000, and later now() adds 5 seconds.
    g_offset = QDateTime::currentDateTime().msecsTo(serverNow);
}
void reset() { g_offset = 0; }
qint64 offsetMs() { return g_offset; }
QDateTime now() { return QDateTime::currentDateTime().addMSecs(g_offset); }
QString today() { return now().toString(QStringLiteral("yyyy-MM-dd")); }
QString timestamp() { return now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
}

QString PrepareRuntimeFolder()
{
    const QString set = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A value already set is returned without any check.
    if (!set.isEmpty())
        return set;
    // The name Qt itself falls back to, so older and newer starts share one lock.
    const uid_t uid = geteuid();
    const passwd *pw = getpwuid(uid);
    // Without a password entry the numeric uid names the folder.
    const QString user = pw && pw->pw_name && *pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
    const QString dir = QDir::tempPath() + QStringLiteral("/runtime-") + user;
    const QByteArray path = QFile::encodeName(dir);
    // The result is not checked because the folder may already exist; the lstat below decides.
    mkdir(path.constData(), 0700);
    struct stat st {};
    // Only a real folder of our own: never one another user made or a link.
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return QString();
    // chmod runs only when the mode differs from 0700.
    if ((st.st_mode & 0777) != 0700 && chmod(path.constData(), 0700) != 0)
        return QString();
    // Set for this process and any it starts.
    qputenv("XDG_RUNTIME_DIR", path);
    return dir;
}

SingleInstance::SingleInstance(const QString &lockFolder)
{
    QString dir = lockFolder;
    if (dir.isEmpty())
        dir = PrepareRuntimeFolder();
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    auto *lock = new QLockFile(dir + QStringLiteral("/hengtu.lock"));
    // Age never makes the lock stale, so a long-running client keeps it; tryLock(0) does not wait.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        // The lock is held as long as this object lives and released by the destructor.
        m_lock = lock;
    } else {
        // Also reached when the lock file cannot be made at all, since tryLock fails then too.
        m_running = true;
        delete lock;
    }
}

SingleInstance::~SingleInstance()
{
    delete static_cast<QLockFile *>(m_lock);
}

bool ProcessRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Our own id counts as running without a system call.
    if (pid == QCoreApplication::applicationPid())
        return true;
    // Signal 0 tests for the process without touching it; EPERM means it
    // runs under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
