#pragma once
// What the claim, tracking, trip-expense and position-log tests share: every
// right granted (and one taken away on demand), scripted modal dialogs, the
// spreadsheet read back, and the report templates in the program folder.
#include "waybill/orderfixture.h"
#include "shell/U_report.h"
#include "platform/report/engine.h"
#include "platform/ui/msg.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <functional>

namespace opstest {

using namespace ordertest;

inline void grantAllRights()
{
    db().exec("delete from 角色权限 where 角色名称=?", {FrmQdck->Role});
    for (const QString &r : schema::allRightNames())
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, r});
}

inline void takeRight(const QString &right)
{
    db().exec("delete from 角色权限 where 角色名称=? and 权限名称=?", {FrmQdck->Role, right});
}

inline bool refusedForRight()
{
    return !Msg::shown().isEmpty() && Msg::shown().last().text == QStringLiteral("当前用户没有此项操作权限！") &&
           Msg::shown().last().title == QStringLiteral("提示信息");
}

inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Answers the next save dialog with the file (or cancels it with an empty
// name) and says which name it proposed.
inline void answerSaveDialog(const QString &file, QString *proposed)
{
    Modal::setRunner([file, proposed](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        if (!fd)
            return int(QDialog::Rejected);
        if (proposed)
            *proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
        if (file.isEmpty())
            return int(QDialog::Rejected);
        fd->selectFile(file);
        return int(QDialog::Accepted);
    });
}

// The shared strings of a written workbook: every text cell.
inline QString workbookText(const QString &file) { return runTool("unzip", {"-p", file, "xl/sharedStrings.xml"}); }

// Copies a template of the sources into the program folder.
inline bool installTemplate(const QString &programFolder, const QString &folder, const QString &name)
{
    const QString source = qEnvironmentVariable("HENGTU_SOURCE_DIR");
    QDir(programFolder).mkpath("rep/" + folder);
    QFile::remove(TF_report::templatePath(folder, name));
    return QFile::copy(source + "/rep/" + folder + "/" + name + ".rmf", TF_report::templatePath(folder, name));
}

// Prints through the print dialog into a PDF (as "预览" would log it) and
// returns its text.
inline QString printedText(const QString &pdf, const std::function<void()> &print)
{
    QFile::remove(pdf);
    Modal::setRunner([&](QDialog *d) {
        if (d == F_report) {
            F_report->report().printToPdf(pdf);
            F_report->previewButton()->click();
        }
        return int(QDialog::Rejected);
    });
    print();
    Modal::setRunner({});
    return pdfText(pdf);
}

} // namespace opstest
