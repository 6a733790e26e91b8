#pragma once
// Reading the program's own sources, for the rules every window keeps.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// The source tree the tests were built from.
inline QString sourceRoot() { return qEnvironmentVariable("HENGTU_SOURCE_DIR"); }

// The lines of the program's .h and .cpp files that match, as "path:line";
// files whose name begins with exempt (the class that may) are passed over.
// Tests may name Qt's classes, and build folders hold Qt's headers.
inline QStringList sourceLinesMatching(const QRegularExpression &pattern, const QString &exempt)
{
    const QString root = sourceRoot();
    QStringList found;
    QDirIterator top(root, QDir::Dirs | QDir::NoDotAndDotDot);
    while (top.hasNext()) {
        const QString dir = top.next();
        if (top.fileName() == QLatin1String("tests") || QFile::exists(dir + "/CMakeCache.txt"))
            continue;
        QDirIterator it(dir, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().startsWith(exempt))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                found << path.mid(root.size() + 1) + QStringLiteral(": unreadable");
                continue;
            }
            int line = 0;
            while (!f.atEnd()) {
                ++line;
                if (pattern.match(QString::fromUtf8(f.readLine())).hasMatch())
                    found << QStringLiteral("%1:%2").arg(path.mid(root.size() + 1)).arg(line);
            }
        }
    }
    return found;
}
