#pragma once
#include <QList>
#include <QString>
#include <functional>

class DataSet;
class DbConnection;
class QAbstractItemModel;
class QWidget;

// What the shared frames need from the shell: the database, the login's
// branch, the rights check, the operation log, and (once the report layer
// offers them) printing and spreadsheet export. The shell installs these when
// its data module is built; a frame without a rights check refuses.
namespace UiServices {

struct PrintRequest {
    QString folder;    // template folder under rep/
    QString report;    // template name without extension
    QString caption;   // the calling window's caption, for the log
    QList<QAbstractItemModel *> sources; // RMDBDataSet1..3
};

struct Hooks {
    std::function<DbConnection *()> database;
    std::function<QString()> userBranch;   // the login's Filiale1ID
    std::function<QString()> userId;       // the login's User_Id
    std::function<bool(const QString &right)> checkRight;
    std::function<void(const QString &number, const QString &remark, const QString &verb,
                       const QString &caption)> log;
    // Asks for a file and writes the rows; true only when a file was written.
    std::function<bool(QWidget *parent, QAbstractItemModel *rows, const QString &suggestedName)> exportGrid;
    // Shows the print dialog; checks "打印权限" and logs the print itself.
    std::function<void(QWidget *parent, const PrintRequest &request)> print;
};

Hooks &hooks();

DbConnection *database();      // throws DbError when none is installed
QString userBranch();
QString userId();
bool checkRight(const QString &right);
void log(const QString &number, const QString &remark, const QString &verb, const QString &caption);
// "本记录不存在或已被删除，本次操作无效！": a row another workstation has removed.
QString rowGoneText();
// Deletes the data set's current row and writes its log row in one
// transaction; on a failure the data set is read again and the error thrown.
// A row already gone from the table logs nothing and says rowGoneText();
// true only when the row was deleted here.
bool removeLogged(DataSet &ds, const QString &number, const QString &remark, const QString &verb,
                  const QString &caption);
bool canExport();
bool canPrint();

} // namespace UiServices
