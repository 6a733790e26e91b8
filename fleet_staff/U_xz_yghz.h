#pragma once
#include "shell/workwindow.h"
#include "platform/ui/analysisframe.h"

#include <QDate>
#include <QPointer>

class BranchScope;
class DbConnection;
class FieldChooser;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// "员工汇总": counts the employees by department, post, education or sex,
// or sorts them into age or seniority bands, in the window's own work table
// 员工汇总 of the workstation's file.
class TF_xz_yghz : public WorkWindow, public AnalysisWindowParts {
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

    // The work table's description.
    static WorkTableDef workTableDef();
    // The query cycle of the analysis frame over the window's 员工汇总.
    // True when employees were counted.
    bool runStatistics();
    // The counts for the chosen grouping, as work rows (序号, 项目, 数量).
    WorkRows countRows();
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
    // The chart reads this window's own table.
    QString chartStatement() const;
};

extern QPointer<TF_xz_yghz> F_xz_yghz;
