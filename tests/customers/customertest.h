/*
 * Builds the rows and small probes the customer-side database tests share, on top of the
 * fleet-test helpers brought in by the using directive. A customer row gets a full set of columns
 * derived from its code and name, plus one contact row per contact. Dataset readers turn one
 * column into trimmed strings in record order. The other helpers drive a list's export through a
 * scripted file dialog, send text as key events, measure a window against a 1,280-pixel screen and
 * copy the report templates into a test folder.
 */
#pragma once
// Rows and helpers of the customer and partner tests.
#include "fleet_staff/fleettest.h"
#include "support/choice.h"
#include "customers/party.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>

namespace customertest {
using namespace fleettest;

// Fills every customer column from code and name, so customer "C001" named "广州五金有限公司" gets the
// short name "广州五金", the address "广州五金有限公司路1号" and the fax "F-C001". Each contact is numbered from
// 1: the first contact of C001 gets the mobile "139C0011" and the postcode "71001".
inline void addCustomer(const QString &code, const QString &name, const QString &branch, const QString &phone = {},
                        const QVariant &balance = 0.0, const QStringList &contacts = {},
                        const QHash<QString, QVariant> &more = {})
{
    QHash<QString, QVariant> v{{"客户编码", code}, {"客户名称", name},   {"客户简称", name.left(4)},
                               {"客户地址", name + "路1号"}, {"电话", phone}, {"传真", "F-" + code},
                               {"合作方式", "发货人"}, {"企业性质", "民营"}, {"客户类型", "大客户"},
                               {"操作单位", branch}, {"帐户余额", balance}, {"项目客户", 0}};
    // QHash::insert replaces an existing key, so any entry in more overrides the default above it
    // and any other key is added as an extra column.
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow("客户", v);
    // The counter restarts at 0 for each call, so contact numbers and postcodes only stay distinct
    // within one customer.
    int i = 0;
    for (const QString &c : contacts) {
        ++i;
        insertRow("客户联系人", {{"客户编码", code}, {"联系人", c}, {"手机", QString("139%1%2").arg(code).arg(i)},
                                 {"邮编", QString("7100%1").arg(i)}});
    }
}

// Walks the records by index from 0 and trims each value; an empty dataset gives an empty list,
// and a missing column yields whatever valueAt returns for it, converted to text.
inline QStringList codes(DataSet *ds, const QString &column = QStringLiteral("客户编码"))
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->valueAt(r, column).toString().trimmed();
    return out;
}

// Same reading as codes, only defaulting to the contact-name column.
inline QStringList names(DataSet *ds, const QString &column = QStringLiteral("联系人"))
{
    return codes(ds, column);
}

// The sheet a list's "输出" writes, with the file name it proposed.
inline QList<QStringList> exportOf(ListFrame *frame, const QString &file, QString *proposed)
{
    // Answers any modal dialog other than a file dialog with Rejected. The proposed name is read
    // before selectFile replaces the selection, and only its file-name part is kept.
    ModalScript script([&](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        if (!fd)
            return int(QDialog::Rejected);
        *proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
        fd->selectFile(file);
        return int(QDialog::Accepted);
    });
    // The command runs while the script answers its dialog; the sheet is then read back from the
    // chosen file.
    frame->run("bbSaveAs");
    return sheetRows(file);
}

// Types the text as key presses (QTest's key clicks know ASCII only).
inline void typeText(QWidget *w, const QString &text)
{
    // Each character goes out as its own KeyPress with key code 0 and the character as the event
    // text; no key release is sent.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// What makes a shown window wider than a 1,280-pixel screen, as it opens or
// at its smallest; empty when it fits.
inline QString tooWide(const QWidget *w)
{
    // The three widths are checked independently, each adding one part: a frame of 1,300 with a
    // size hint of 1,400 gives "shown 1300, asks for 1400".
    const int screen = 1280;
    QStringList out;
    if (w->frameGeometry().width() > screen)
        out << QStringLiteral("shown %1").arg(w->frameGeometry().width());
    if (w->minimumSizeHint().width() > screen)
        out << QStringLiteral("smallest %1").arg(w->minimumSizeHint().width());
    if (w->sizeHint().width() > screen)
        out << QStringLiteral("asks for %1").arg(w->sizeHint().width());
    return out.join(QStringLiteral(", "));
}

// Creates the rep folder first, then copies the source tree's rep folder into the test folder; the
// exit code of cp is not checked, and an unset HENGTU_SOURCE_DIR leaves the source path as "/rep".
inline void copyTemplates(const QString &folder)
{
    QDir(folder).mkpath("rep");
    QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", folder});
}

} // namespace customertest
