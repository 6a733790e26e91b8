/*
 * Builds the vehicle register over the 车辆档案 table: it wires the frame's commands, builds the
 * filter and lays out the grid. Queries take their text and bound values from the VehicleFilter,
 * so typed values are passed as parameters rather than pasted into the SQL. 新增 and 修改 both open
 * TF_cl_clda, but only the change is handed CDS_SQL, which lets the editor write the current row
 * and move through this list. Deletion is left to DeleteCurrentVehicle, which is given this frame.
 */
#include "fleet_staff/U_cl_clgl.h"
#include "fleet_staff/U_cl_clda.h"
#include "shell/U_report.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"

// A QPointer becomes null when the window is destroyed, so other code can test it to see whether
// the register is open.
QPointer<TF_cl_clgl> F_cl_clgl;

TF_cl_clgl::TF_cl_clgl() : WorkWindow(QStringLiteral("车辆管理"))
{
    setObjectName(QStringLiteral("F_cl_clgl"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("车辆档案"));

    frame->addEditCommands({QStringLiteral("waybill"), QStringLiteral("新增"), [this] { waybillClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("车辆档案.xlsx"),
                     QStringLiteral("导出车辆档案表"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbDel"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint"), QStringLiteral("bbSaveAs")},
                          true);
    frame->setRowCommandsEnabled(false);
    // A double-click on a row runs the same command as 修改.
    frame->setDoubleClickCommand(QStringLiteral("bbxiugai"));

    // Adds the filter's widgets to the frame; bbchaxClick later reads them back through
    // filter.statement().
    filter.build(frame);

    QList<GridColumn> cols;
    for (const char *c : {"编号", "合同号", "车牌号", "类别", "车辆名称", "车主姓名", "车主电话", "司机", "司机电话"})
        cols << GridColumn::text(QString::fromUtf8(c));
    // The driver's column shows twice, as it always has.
    cols << GridColumn::text(QStringLiteral("司机"));
    for (const char *c : {"司机驾驶证", "车型"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::number(QStringLiteral("吨位"));
    for (const char *c : {"行驶证号", "营运证号"})
        cols << GridColumn::text(QString::fromUtf8(c));
    for (const char *c : {"耗油标准", "折旧费", "车辆保证金"})
        cols << GridColumn::number(QString::fromUtf8(c));
    for (const char *c : {"年审", "启用日期", "报废日期", "备注", "单位名称"})
        cols << GridColumn::text(QString::fromUtf8(c));
    MainGrid->setColumns(cols);
}

bool TF_cl_clgl::bbchaxClick()
{
    const SqlClause s = filter.statement();
    return frame->runQuery(s.text, s.params);
}

// No afterAdd callback is passed, so nothing runs here after a saved add.
void TF_cl_clgl::waybillClick() { TF_cl_clda::openAdd(QStringLiteral("F_dd_clgl"), this); }

void TF_cl_clgl::bbxiugaiClick() { TF_cl_clda::openChange(QStringLiteral("F_dd_clglxg"), CDS_SQL, this); }

void TF_cl_clgl::bbDelClick() { DeleteCurrentVehicle(frame, this); }

void TF_cl_clgl::bbPrintClick()
{
    PrintList(QStringLiteral("车辆"), QStringLiteral("车辆_车辆档案"), QStringLiteral("报表名称:车辆档案表"), windowTitle(),
              CDS_SQL->model());
}
