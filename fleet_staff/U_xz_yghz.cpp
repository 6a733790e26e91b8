/*
 * Implements the employee summary. One of six radio buttons picks the grouping. countRows counts
 * the matching employees in 员工档案, either by the distinct values of a column or into eight age or
 * seniority bands, and numbers the rows. runStatistics places them in the analysis frame's work
 * table 员工汇总, which the grid shows. Printing uses the grid model, and the hidden chart command
 * reads the work table.
 */
#include "fleet_staff/U_xz_yghz.h"
#include "fleet_staff/fleet.h"
#include "shell/U_report.h"
#include "shell/U_report_p.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/os/routines.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

QPointer<TF_xz_yghz> F_xz_yghz;


// Label i belongs to band i+1 from ageBand; the eighth label is for missing or unreadable birth
// dates.
QStringList TF_xz_yghz::ageBands()
{
    return {QStringLiteral("20岁及以下"), QStringLiteral("21至25岁"), QStringLiteral("26至30岁"), QStringLiteral("31至35岁"),
            QStringLiteral("36至40岁"),   QStringLiteral("41至50岁"), QStringLiteral("50岁以上"), QStringLiteral("未知年龄")};
}

QStringList TF_xz_yghz::seniorityBands()
{
    return {QStringLiteral("3个月内"), QStringLiteral("3-6个月"), QStringLiteral("6-9个月"), QStringLiteral("9个月-1年"),
            QStringLiteral("1-2年"),   QStringLiteral("2-3年"),   QStringLiteral("3年以上"), QStringLiteral("未知企龄")};
}

// Maps whole years to bands 1 to 7. For example, 25 gives 2, 26 gives 3, 50 gives 6 and 51 gives
// 7; any value of 20 or less, negatives included, gives 1.
int TF_xz_yghz::ageBand(int y)
{
    if (y <= 20)
        return 1;
    if (y <= 25)
        return 2;
    if (y <= 30)
        return 3;
    if (y <= 35)
        return 4;
    if (y <= 40)
        return 5;
    if (y <= 50)
        return 6;
    return 7;
}

// Maps whole months to bands 1 to 7. For example, 2 gives 1, 3 gives 2, 11 gives 4, 12 gives 5, 35
// gives 6 and 36 gives 7.
int TF_xz_yghz::seniorityBand(int m)
{
    if (m <= 2)
        return 1;
    if (m <= 5)
        return 2;
    if (m <= 8)
        return 3;
    if (m <= 11)
        return 4;
    if (m <= 23)
        return 5;
    if (m <= 35)
        return 6;
    return 7;
}

TF_xz_yghz::TF_xz_yghz() : WorkWindow(QStringLiteral("员工汇总"))
{
    setObjectName(QStringLiteral("F_xz_yghz"));
    // The analysis frame works on DM->ADOACC. The work table is added and shown before the
    // commands and filters are built.
    setUpAnalysisFrame(this, DM->ADOACC);
    analysis->addWorkTable(workTableDef());
    analysis->showWorkTable(workTableDef().name);
    frame->titleLabel->setText(QStringLiteral("员工汇总"));

    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { runStatistics(); });
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("员工汇总.xlsx"),
                     QStringLiteral("导出员工汇总表"));
    // The chart: no control shows it.
    bbChart = frame->addCommand(QStringLiteral("bbChart"), QStringLiteral("图形"), [this] { bbChartClick(); });
    // Hidden, so the chart is reached only by triggering the action from code.
    bbChart->setVisible(false);
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbPrint"), QStringLiteral("bbSaveAs")});
    frame->setRowCommandsEnabled(false);

    edit1 = frame->addText(QStringLiteral("edit1"), QStringLiteral("部门"));
    edit2 = frame->addText(QStringLiteral("edit2"), QStringLiteral("职位"));
    Edit3 = frame->addFieldChooser(QStringLiteral("Edit3"),
                                   {{QStringLiteral("学历"), QStringLiteral("学历")}, {QStringLiteral("性别"), QStringLiteral("性别")}},
                                   QStringLiteral("学历"));
    Edit4 = frame->addText(QStringLiteral("Edit4"), QString());
    edit5 = frame->addBranchScope(QStringLiteral("edit5"), QStringLiteral("Check1"));
    // Sub-branches are included by default.
    edit5->sub->setChecked(true);
    check2 = new QCheckBox(QStringLiteral("含离职"));
    check2->setObjectName(QStringLiteral("check2"));
    frame->addFilterWidget(check2);
    frame->filterBreak();
    auto *radios = new QWidget;
    auto *row = new QHBoxLayout(radios);
    row->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(this);
    // The pointers to members let one loop create all six buttons and store each one in its
    // member. Object names RadioButton1 to RadioButton6 follow the caption order.
    QList<QRadioButton **> buttons{&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6};
    const QStringList captions{QStringLiteral("部门"), QStringLiteral("职位"), QStringLiteral("年龄"),
                               QStringLiteral("学历"), QStringLiteral("性别"), QStringLiteral("企龄")};
    for (int i = 0; i < buttons.size(); ++i) {
        auto *b = new QRadioButton(captions[i]);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        group->addButton(b);
        row->addWidget(b);
        *buttons[i] = b;
    }
    RadioButton1->setChecked(true);
    frame->addFilterWidget(radios);
    new EnterNavigator({edit1, edit2, Edit3->combo, Edit4, edit5->code}, edit1, this);

    // The columns match the work table's definition, and 数量 is summed in the footer.
    MainGrid->setColumns({GridColumn::number(QStringLiteral("序号")), GridColumn::text(QStringLiteral("项目")),
                          GridColumn::number(QStringLiteral("数量")).sum(QStringLiteral("0"))});
    MainGrid->popupMenu()->addSeparator();
    MainGrid->popupMenu()->addAction(QStringLiteral("添加员工记录"));
    MainGrid->popupMenu()->addAction(QStringLiteral("查看详细信息"));
}

WorkTableDef TF_xz_yghz::workTableDef()
{
    return WorkTableDef::make(QStringLiteral("员工汇总"), {"序号:number", "项目", "数量:number"});
}

// Renames the columns to C_name and c_price for ShowChart. The table name is the one the analysis
// frame gives for 员工汇总.
QString TF_xz_yghz::chartStatement() const
{
    return QStringLiteral("select 项目 as C_name,数量 as c_price from %1").arg(analysis->workTable(QStringLiteral("员工汇总")));
}

// runCycle receives a lambda that returns the rows keyed by work-table name.
bool TF_xz_yghz::runStatistics()
{
    return analysis->runCycle([this] {
        AnalysisFrame::Fill fill;
        fill.rows.insert(QStringLiteral("员工汇总"), countRows());
        return fill;
    });
}

WorkRows TF_xz_yghz::countRows()
{
    // Empty filter fields add no condition.
    SqlWhere w;
    w.contains(QStringLiteral("部门名称"), edit1->text().trimmed())
        .contains(QStringLiteral("职位名称"), edit2->text().trimmed())
        .contains(Edit3->column(), Edit4->text().trimmed())
        .add(edit5->clause(QStringLiteral("单位编码")));
    // Leavers are excluded unless 含离职 is ticked.
    if (!check2->isChecked())
        w.equals(QStringLiteral("工作状态"), QStringLiteral("正常"));
    DbConnection &server = FleetDb();
    QList<QPair<QString, QVariant>> rows; // 项目, 数量 (null: none)
    // RadioButton3 counts by age and RadioButton6 by seniority; the other buttons group by a
    // column.
    const bool bands = RadioButton3->isChecked() || RadioButton6->isChecked();
    if (!bands) {
        // Department is the fallback when neither position, education nor sex is selected.
        const QString column = RadioButton2->isChecked()   ? QStringLiteral("职位名称")
                               : RadioButton4->isChecked() ? QStringLiteral("学历")
                               : RadioButton5->isChecked() ? QStringLiteral("性别")
                                                           : QStringLiteral("部门名称");
        // Each group gives one row: its trimmed value and its count.
        for (const auto &r : server.query(QStringLiteral("select %1, count(*) from 员工档案").arg(column) + w.text()
                                              + QStringLiteral(" group by %1 order by %1").arg(column),
                                          w.params())
                                 .rows)
            rows.append({r.value(0).toString().trimmed(), r.value(1).toLongLong()});
    } else {
        const bool age = RadioButton3->isChecked();
        const QString column = age ? QStringLiteral("出生日期") : QStringLiteral("入司时间");
        // Reads one date column for every matching employee.
        const RowSet rs = server.query(QStringLiteral("select %1 from 员工档案").arg(column) + w.text(), w.params());
        // An empty result yields no rows at all, rather than eight empty bands.
        if (!rs.rows.isEmpty()) {
            // One pass over the employees, then eight rows.
            QVector<qint64> counts(8, 0);
            const QDate today = DateEdit::today();
            for (const auto &r : rs.rows) {
                const QString text = r.value(0).toString().trimmed();
                // Only text in exactly yyyy-MM-dd form parses; empty or unparsable text counts in
                // band 8, the unknown band.
                const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                int band = 8;
                if (!text.isEmpty() && d.isValid())
                    band = age ? ageBand(WholeYearsBetween(today, d).toInt())
                               : seniorityBand(WholeMonthsBetween(today, d).toInt());
                // Bands run from 1 to 8, so the index is one less.
                ++counts[band - 1];
            }
            const QStringList labels = age ? ageBands() : seniorityBands();
            for (int i = 0; i < 8; ++i)
                rows.append({labels[i], counts[i] ? QVariant(counts[i]) : QVariant()});
        }
    }
    // Rows are numbered from 1 in the order they were built.
    WorkRows out;
    int n = 0;
    for (const auto &r : rows)
        out.append({++n, r.first, r.second});
    return out;
}

void TF_xz_yghz::bbPrintClick()
{
    // Prints the grid model as the 员工汇总分析 report.
    PrintList(QStringLiteral("分析"), QStringLiteral("员工汇总分析"), QStringLiteral("报表名称:员工汇总表"), windowTitle(),
              CDS_SQL->model());
}

void TF_xz_yghz::bbChartClick()
{
    // Passes the renamed work-table query to ShowChart with the chart's title and caller.
    ShowChart(chartTitle(), chartCaller(), chartStatement(), this);
}
