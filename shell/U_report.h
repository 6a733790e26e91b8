#pragma once
#include "platform/report/printdialog.h"

#include <QString>

class QAbstractItemModel;
class QTableView;

// The hidden service window: the operation log's texts and LClick, and the
// print dialog "通用打印" every window prints through.
class TF_report : public Rpt::PrintDialog {
    Q_OBJECT
public:
    explicit TF_report(QWidget *parent = nullptr);

    QString Edita; // document number
    QString editb; // remark
    QString editc; // verb
    QString editd; // window caption

    // Writes one operation-log row from the four texts and the login context.
    void LClick();
    // The same with all four texts given; what every caller should use.
    void log(const QString &number, const QString &remark, const QString &verb, const QString &caption);

    // Binds up to three data sources, loads rep/<folder>/<name>.rmf and shows
    // the print dialog, after "打印权限". A missing template is refused with a
    // message naming the file and nothing is shown. False when nothing was shown.
    bool PrintFromTemplate(const QString &folder, const QString &reportName, const QString &number,
                           const QString &caption, QAbstractItemModel *source1,
                           QAbstractItemModel *source2 = nullptr, QAbstractItemModel *source3 = nullptr);
    // The path of a template in the program folder.
    static QString templatePath(const QString &folder, const QString &reportName);
};

extern TF_report *F_report;

class DbConnection;
// One operation-log row on the given connection, inside whatever transaction
// it is in, from the four texts and the login context. LClick writes through
// it on the shared connection.
void WriteLogRow(DbConnection &db, const QString &number, const QString &remark, const QString &verb,
                 const QString &caption);

// The grid export command of every list: "导出权限", the save dialog, the
// file, and the log row "导出" + remark when a file was written.
bool ExportGridToExcel(QWidget *window, QTableView *grid, bool saveAll, const QString &remark);

// Prints a template of rep/<folder> after "打印权限", the log remark naming
// the report as the window calls it ("报表名称:车辆档案表").
void PrintList(const QString &folder, const QString &name, const QString &remark, const QString &caption,
               QAbstractItemModel *rows);
