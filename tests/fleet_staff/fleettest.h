#pragma once
// Rows and helpers of the fleet tests: branches, vehicles, partners.
#include "system/systest.h"

#include <QHash>
#include <QProcess>
#include <QXmlStreamReader>

namespace fleettest {
using namespace systest;

inline void insertRow(const QString &table, const QHash<QString, QVariant> &values)
{
    QStringList names;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        bound << it.value();
    }
    db().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
              bound);
}

// A (head office, the user's), AB and ABC below it, B beside.
inline void addBranches()
{
    for (const auto &b : QList<QStringList>{{"AB", "东区"}, {"ABC", "东区一部"}, {"B", "西安"}})
        db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)", {b[0], b[1]});
}

inline void addVehicle(const QString &no, const QString &plate, const QString &category, const QString &driver,
                       const QString &branch, const QHash<QString, QVariant> &more = {})
{
    QHash<QString, QVariant> v{{"编号", no},      {"车牌号", plate},    {"类别", category}, {"司机", driver},
                               {"单位编码", branch}, {"单位名称", "网点" + branch}};
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow("车辆档案", v);
}

inline QString pdfText(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QByteArray unzipEntry(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// The first sheet's rows as text, shared strings resolved.
inline QList<QStringList> sheetRows(const QString &file)
{
    QStringList shared;
    QXmlStreamReader ss(unzipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"si")
            shared << QString();
        else if (ss.isStartElement() && ss.name() == u"t")
            shared.last() += ss.readElementText();
    QList<QStringList> rows;
    QXmlStreamReader x(unzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"row")
            rows << QStringList();
        else if (x.isStartElement() && x.name() == u"c")
            type = x.attributes().value(QStringLiteral("t")).toString();
        else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            rows.last() << (type == u"s" ? shared.value(v.toInt()) : v);
        }
    }
    return rows;
}

} // namespace fleettest
