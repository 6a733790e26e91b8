#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class DataGrid;
class DataSet;
class DateEdit;
class FieldChooser;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "日志管理": the login record and the operation log. The operation-log page
// follows the current login-log row, or shows its own query.
class TF_xt_Log : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xt_Log();

    QTabWidget *pages;
    // "登陆日志": CDS_SQL in MainGrid.
    BranchScope *Edit4;     // Check1
    FieldChooser *Edit1;
    QLineEdit *Edit2;
    DateEdit *date1, *date2;
    QPushButton *Button1;   // "查 询 (&X)"
    // "详细日志".
    BranchScope *edit6;     // check2
    FieldChooser *edit8;
    QLineEdit *edit5;
    DateEdit *date3, *date4;
    QPushButton *Button2;
    DataSet *CDS_SQL1;
    DataGrid *MainGrid1;

    bool loginQuery();      // first page's "查 询 (&X)"
    bool detailQuery();     // second page's
    void MainGridClick();   // the current login row's operation log
    void bbSelectClick();   // "清空"
    void bbAllClick();      // "设置"
    void bbshuaxinClick();
    void printLog(bool detail);
    void exportLog(bool detail);

private:
    bool showResult(bool rows);
    QString m_detailOf;     // the 员工号 whose operation log is shown
};

extern QPointer<TF_xt_Log> F_xt_Log;
