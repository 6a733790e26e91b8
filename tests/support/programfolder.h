#pragma once
// What the set-up tool's and the start script's tests look at: the test
// server's superuser, a port nobody listens on, a program folder's files.
#include "platform/db/connection.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <unistd.h>

inline PgSettings pgAdmin()
{
    return {qEnvironmentVariable("HENGTU_PG_HOST"), qEnvironmentVariable("HENGTU_PG_PORT").toInt(),
            qEnvironmentVariable("HENGTU_PG_USER"), QString(), QStringLiteral("postgres")};
}

// A program folder as a build or a copy lays it out, there before the set-up
// tool runs: it holds the client (a hard link to the test build's).
inline QString programFolder(const QString &path)
{
    QDir().mkpath(path);
    const QString built = qEnvironmentVariable("HENGTU_BIN_DIR") + QStringLiteral("/hengtu");
    const QString client = QDir(path).filePath(QStringLiteral("hengtu"));
    if (!QFileInfo::exists(client) &&
        ::link(QFile::encodeName(built).constData(), QFile::encodeName(client).constData()) != 0)
        QFile::copy(built, client);
    return path;
}

// A port of 127.0.0.1 nothing listens on.
inline int deadPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Every file and folder under a folder, by relative path.
inline QStringList listing(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// A file's bytes, or a null array when there is none.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// db.ini's bytes, or a null array when there is none.
inline QByteArray dbIniBytes(const QString &folder) { return fileBytes(QDir(folder).filePath(QStringLiteral("db.ini"))); }
