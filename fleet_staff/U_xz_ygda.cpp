/*
 * Implements the employee list window. The filters built in the constructor feed bbchaxClick,
 * which queries 员工档案 by two text columns chosen by the user, by branch, by an optional range on a
 * chosen date column, and by working status. Adding and changing go to TF_xz_ygzl's static
 * openers, and deletion goes to TF_xz_ywy::deleteCurrent on this window's data set. The grid's
 * popup menu runs the same add and change commands, and its details entry follows the enabled
 * state of the change command.
 */
#include "fleet_staff/U_xz_ygda.h"
#include "fleet_staff/U_xz_ygzl.h"
#include "fleet_staff/fleet.h"
#include "shell/U_report.h"
#include "system/U_xz_ywy.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

QPointer<TF_xz_ygda> F_xz_ygda;

TF_xz_ygda::TF_xz_ygda() : WorkWindow(QStringLiteral("员工档案"))
{
    setObjectName(QStringLiteral("F_xz_ygda"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("员工档案"), QStringLiteral("员工号"));

    frame->addEditCommands({QStringLiteral("waybill"), QStringLiteral("新增"), [this] { waybillClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("员工档案.xlsx"),
                     QStringLiteral("导出员工档案表"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbDel"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint"), QStringLiteral("bbSaveAs")},
                          true);
    frame->setRowCommandsEnabled(false);
    // Double-clicking a row opens that employee in the editor.
    frame->setDoubleClickCommand(QStringLiteral("bbxiugai"));

    // Each name serves both as the label shown and as the column queried.
    auto fields = [](std::initializer_list<const char *> names) {
        QList<FieldChoice> out;
        for (const char *n : names)
            out.append({QString::fromUtf8(n), QString::fromUtf8(n)});
        return out;
    };
    edit1 = frame->addFieldChooser(QStringLiteral("edit1"), fields({"入司时间", "转正时间", "变更时间", "出生日期"}),
                                   QStringLiteral("入司时间"));
    // Both dates may be empty, which turns the date range off.
    date1 = new DateEdit;
    date1->setObjectName(QStringLiteral("date1"));
    date1->setAllowEmpty(true);
    date2 = new DateEdit;
    date2->setObjectName(QStringLiteral("date2"));
    date2->setAllowEmpty(true);
    frame->addFilterWidget(date1);
    frame->addFilterWidget(date2, QStringLiteral("至"));
    Edit2 = frame->addFieldChooser(QStringLiteral("Edit2"), fields({"姓名", "员工号", "员工类型"}), QStringLiteral("姓名"));
    Edit3 = frame->addText(QStringLiteral("Edit3"), QString());
    edit4 = frame->addFieldChooser(QStringLiteral("edit4"), fields({"部门名称", "职位名称", "毕业院校"}),
                                   QStringLiteral("部门名称"));
    edit5 = frame->addText(QStringLiteral("edit5"), QString());
    frame->filterBreak();
    // There is no empty item, so the query always filters 工作状态 on one of these two values.
    edit6 = frame->addChoice(QStringLiteral("edit6"), QStringLiteral("状态"), {QStringLiteral("正常"), QStringLiteral("离职")});
    edit7 = frame->addBranchScope(QStringLiteral("edit7"), QStringLiteral("Check1"));
    new EnterNavigator({edit1->combo, date1, date2, Edit2->combo, Edit3, edit4->combo, edit5, edit6, edit7->code},
                       edit1->combo, this);

    QList<GridColumn> cols;
    for (const char *c : {"员工号", "姓名", "员工类型", "部门名称", "职位名称", "性别", "入司时间", "变更时间", "学历",
                          "专业", "员工状态", "身份证号"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::number(QStringLiteral("预交安全金")) << GridColumn::text(QStringLiteral("单位编码"))
         << GridColumn::text(QStringLiteral("单位名称"));
    MainGrid->setColumns(cols);
    MainGrid->setAlternateColour(QColor(0xDB, 0xEC, 0xF7));

    QMenu *menu = MainGrid->popupMenu();
    menu->addSeparator();
    // Runs the same command as the toolbar's 新增.
    menu->addAction(QStringLiteral("添加员工记录"), this, [this] { frame->run(QStringLiteral("waybill")); });
    QAction *details = menu->addAction(QStringLiteral("查看详细信息"), this, [this] { frame->run(QStringLiteral("bbxiugai")); });
    details->setObjectName(QStringLiteral("viewDetails"));
    // Each time the change command's action changes, the details entry copies its enabled state.
    // The entry starts disabled to match the row commands.
    connect(frame->command(QStringLiteral("bbxiugai")), &QAction::changed, details,
            [this, details] { details->setEnabled(frame->isCommandEnabled(QStringLiteral("bbxiugai"))); });
    details->setEnabled(false);
}

// Text filters left empty add no condition, and the branch clause filters on 单位编码.
bool TF_xz_ygda::bbchaxClick()
{
    SqlWhere w;
    w.contains(Edit2->column(), Edit3->text().trimmed())
        .contains(edit4->column(), edit5->text().trimmed())
        .add(edit7->clause(QStringLiteral("单位编码")));
    // One date alone is no range.
    if (!date1->text().trimmed().isEmpty() && !date2->text().trimmed().isEmpty())
        w.add(edit1->column() + QStringLiteral(" BETWEEN ? and ?"), {date1->text(), date2->text()});
    w.equals(QStringLiteral("工作状态"), edit6->currentText());
    return frame->runQuery(QStringLiteral("select 员工号,姓名,员工类型,部门名称,职位名称,性别,入司时间,变更时间,学历,专业,"
                                          "员工状态,身份证号,预交安全金,单位编码,单位名称,毕业院校 from 员工档案")
                               + w.text() + QStringLiteral(" ORDER BY 员工号"),
                           w.params());
}

// Opens the employee editor for a new record.
void TF_xz_ygda::waybillClick() { TF_xz_ygzl::openNew(this); }

// Acts only when the current row has an employee number. The window's name is passed along with
// the number.
void TF_xz_ygda::bbxiugaiClick()
{
    const QString number = CDS_SQL->trimmed(QStringLiteral("员工号"));
    if (!number.isEmpty())
        TF_xz_ygzl::openExisting(number, QStringLiteral("F_xz_ygda"), this);
}

// After the delete the list may be empty, and then the row commands are disabled.
void TF_xz_ygda::bbDelClick()
{
    TF_xz_ywy::deleteCurrent(CDS_SQL, this);
    if (CDS_SQL->recordCount() == 0)
        frame->setRowCommandsEnabled(false);
}

// Prints the grid model as the 员工资料表 report.
void TF_xz_ygda::bbPrintClick()
{
    PrintList(QStringLiteral("基本资料"), QStringLiteral("员工资料表"), QStringLiteral("报表名称:员工档案表"),
              windowTitle(), CDS_SQL->model());
}
