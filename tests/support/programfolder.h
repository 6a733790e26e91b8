#pragma once
// What the set-up tool's and the start script's tests look at: the test
// server's superuser, a port nobody listens on, a program folder's files.
#include "platform/db/connection.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

inline PgSettings pgAdmin()
{
    return {qEnvironmentVariable("HENGTU_PG_HOST"), qEnvironmentVariable("HENGTU_PG_PORT").toInt(),
            qEnvironmentVariable("HENGTU_PG_USER"), QString(), QStringLiteral("postgres")};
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
