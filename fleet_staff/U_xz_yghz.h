#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QDate>
#include <QPointer>

class BranchScope;
class DbConnection;
class FieldChooser;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// "员工汇总": counts the employees by department, post, education or sex,
// or sorts them into age or seniority bands, in the work table 员工汇总 of
// the workstation's file.
class TF_xz_yghz : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    TF_xz_yghz();

    BranchScope *edit5;     // 单位, 含下级 Check1 (ticked)
    QCheckBox *check2;      // 含离职
    QLineEdit *edit1, *edit2;
    FieldChooser *Edit3;    // 学历 / 性别
    QLineEdit *Edit4;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5, *RadioButton6;
    QAction *bbChart;       // hidden: the chart of the counts

    // The query cycle: empty the work table, count, fill it in one
    // transaction, show it. True when employees were counted.
    bool runStatistics();
    bool bbchaxClick() { return runStatistics(); }
    void bbPrintClick();
    void bbChartClick();

    // Band of an age in whole years and of a seniority in whole months (1..7).
    static int ageBand(int years);
    static int seniorityBand(int months);
    static QStringList ageBands();        // the eight labels
    static QStringList seniorityBands();
    // The chart's caller name, title and statement on the work table.
    static QString chartCaller() { return QStringLiteral("F_xz_yghz"); }
    static QString chartTitle() { return QStringLiteral("员工汇总分析"); }
    static QString chartStatement() { return QStringLiteral("select 项目 as C_name,数量 as c_price from 员工汇总"); }

private:
    DbConnection &work();
};

extern QPointer<TF_xz_yghz> F_xz_yghz;
