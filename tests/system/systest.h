#pragma once
// Helpers of the system-management tests: the log rows, scripted modal
// dialogs and rights taken away from the logged-in role.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/ui/msg.h"

#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QProcess>
#include <QXmlStreamReader>
#include <QStringList>
#include <QWidget>
#include <QtTest>
#include <functional>

// Checks inside scripted dialogs, which must return a result and cannot
// leave through QVERIFY's return.
#define EXPECT(cond) QTest::qVerify(static_cast<bool>(cond), #cond, "", __FILE__, __LINE__)
#define EXPECT_EQ(actual, expected) QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__)

namespace systest {

inline DbConnection &db() { return DM->ADOAccess; }

// Log rows as "number|remark|verb|caption", oldest first; opening and closing
// rows of windows left out unless asked for.
inline QStringList logRows(bool withOpenClose = false)
{
    QStringList out;
    for (const auto &r : db().query("select 单据号码, 备注, 操作, 窗口名称 from 操作日志 ORDER BY ID").rows) {
        QStringList parts;
        for (const QVariant &v : r)
            parts << v.toString();
        if (!withOpenClose && (parts[2] == QStringLiteral("打开") || parts[2] == QStringLiteral("退出")))
            continue;
        out << parts.join(u'|');
    }
    return out;
}

inline void clearLog() { db().exec("delete from 操作日志"); }

inline QStringList column(const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    for (const auto &r : db().query(sql, params).rows)
        out << r.value(0).toString();
    return out;
}

inline int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }

// StartLoggedIn with an empty log as well.
inline bool startLoggedIn(std::unique_ptr<TestEnv> &env, const std::function<void()> &seed = {})
{
    if (!StartLoggedIn(env, seed))
        return false;
    clearLog();
    return true;
}

inline void revokeRight(const QString &right)
{
    db().exec("delete from 角色权限 where 角色名称=? and 权限名称=?", {FrmQdck->Role, right});
}

// The shared one of the test support, under this namespace too.
using ::ModalScript;

inline bool lastShown(const QString &text, const QString &title)
{
    const QList<Msg::Shown> shown = Msg::shown(); // a copy: a reference into it must outlive the call
    if (shown.isEmpty())
        return false;
    const Msg::Shown &s = shown.last();
    return s.text == text && s.title == title;
}

// Saves a picture of the window when HENGTU_GRAB_DIR names a folder.
inline void grab(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR");
    if (dir.isEmpty())
        return;
    w->show();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Printed text of a PDF, and the rows of an exported sheet.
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

} // namespace systest
