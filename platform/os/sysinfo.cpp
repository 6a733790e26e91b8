#include "platform/os/sysinfo.h"

#include <QDir>
#include <QHostAddress>
#include <QHostInfo>
#include <QLockFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>

QString GetLocalComputerName()
{
    return QHostInfo::localHostName();
}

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
        for (const QString &p : hw.split(u':')) {
            bool ok = false;
            int v = p.toInt(&ok, 16);
            if (ok)
                bytes.append(char(v));
        }
        if (bytes.isEmpty() || bytes.count('\0') == bytes.size())
            continue;
        return {i.name(), FormatMacAddress(bytes), QString::number(i.index())};
    }
    return {};
}

bool StartCalculator()
{
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return QProcess::startDetached(path, {});
    }
    return false;
}

namespace ServerClock {
static qint64 g_offset = 0;
void setServerTime(const QDateTime &serverNow)
{
    g_offset = QDateTime::currentDateTime().msecsTo(serverNow);
}
void reset() { g_offset = 0; }
qint64 offsetMs() { return g_offset; }
QDateTime now() { return QDateTime::currentDateTime().addMSecs(g_offset); }
QString today() { return now().toString(QStringLiteral("yyyy-MM-dd")); }
QString timestamp() { return now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
}

SingleInstance::SingleInstance(const QString &lockFolder)
{
    QString dir = lockFolder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    auto *lock = new QLockFile(dir + QStringLiteral("/hengtu.lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = lock;
    } else {
        m_running = true;
        delete lock;
    }
}

SingleInstance::~SingleInstance()
{
    delete static_cast<QLockFile *>(m_lock);
}
