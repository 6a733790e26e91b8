/*
 * Query window over the table 人事变更. The constructor lays out the tool bar, two rows of filters and
 * the grid. bbchaxClick turns the filters into one parameterized WHERE clause and runs it through
 * the frame. bbPrintClick prints whatever the last query left in CDS_SQL's model.
 */
#include "fleet_staff/U_xz_bdcx.h"
#include "fleet_staff/U_xz_rsbg.h"
#include "fleet_staff/fleet.h"
#include "shell/U_report.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

QPointer<TF_xz_bdcx> F_xz_bdcx;

TF_xz_bdcx::TF_xz_bdcx() : WorkWindow(QStringLiteral("员工人事变更查询"))
{
    setObjectName(QStringLiteral("F_xz_bdcx"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("人事变更"));
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("员工人事变更查询.xlsx"),
                     QStringLiteral("导出人事变动表"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint"), QStringLiteral("bbSaveAs")});
    // The row commands refresh, print and export start disabled.
    frame->setRowCommandsEnabled(false);

    // Makes choices whose label and column are the same name.
    auto fields = [](const QStringList &names) {
        QList<FieldChoice> out;
        for (const QString &n : names)
            out.append({n, n});
        return out;
    };
    frame->addDateRange(QStringLiteral("变更时间"));
    // 全部 heads the list so the type filter can be switched off; the other entries come from
    // TF_xz_rsbg's list of change types.
    edit1 = frame->addChoice(QStringLiteral("edit1"), QStringLiteral("变更类型"),
                             QStringList{QStringLiteral("全部")} + TF_xz_rsbg::changeTypes());
    edit2 = frame->addFieldChooser(QStringLiteral("edit2"),
                                   fields({QStringLiteral("原部门"), QStringLiteral("原职位"), QStringLiteral("新部门"),
                                           QStringLiteral("新职位")}),
                                   QStringLiteral("原部门"));
    // edit3 has no label: it holds the text searched in whichever column edit2 names, and edit5
    // does the same for edit4.
    edit3 = frame->addText(QStringLiteral("edit3"), QString());
    edit4 = frame->addFieldChooser(QStringLiteral("edit4"), fields({QStringLiteral("姓名"), QStringLiteral("员工号")}),
                                   QStringLiteral("姓名"));
    edit5 = frame->addText(QStringLiteral("edit5"), QString());
    frame->filterBreak();
    // Here label and column differ: the user picks 新单位 or 原单位, and the query filters on the
    // matching code column.
    edit6 = frame->addFieldChooser(QStringLiteral("edit6"),
                                   {{QStringLiteral("新单位"), QStringLiteral("新单位编码")},
                                    {QStringLiteral("原单位"), QStringLiteral("原单位编码")}},
                                   QStringLiteral("新单位"));
    edit7 = frame->addBranchScope(QStringLiteral("edit7"), QStringLiteral("Check1"));
    // The sub-branch box starts unchecked.
    edit7->sub->setChecked(false);
    // The Enter navigation covers these filter controls, starting at the first date.
    new EnterNavigator({frame->date1, frame->date2, edit1, edit2->combo, edit3, edit4->combo, edit5, edit6->combo,
                        edit7->code},
                       frame->date1, this);

    QList<GridColumn> cols;
    for (const char *c : {"员工号", "姓名", "变更类型"})
        cols << GridColumn::text(QString::fromUtf8(c));
    // The code column is shown under the caption 原单位; 新单位编码 below does the same for 新单位.
    cols << GridColumn::text(QStringLiteral("原单位编码"), QStringLiteral("原单位"));
    for (const char *c : {"原部门", "原职位", "原员工类型"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::text(QStringLiteral("新单位编码"), QStringLiteral("新单位"));
    for (const char *c : {"新部门", "新职位", "新员工类型", "变更时间", "备注"})
        cols << GridColumn::text(QString::fromUtf8(c));
    MainGrid->setColumns(cols);
}

bool TF_xz_bdcx::bbchaxClick()
{
    SqlWhere w;
    // Both dates go in as the editors' text, and BETWEEN includes both ends.
    w.add(QStringLiteral("变更时间 BETWEEN ? and ?"), {frame->date1->text(), frame->date2->text()})
        .add(edit7->clause(edit6->column()));
    const QString type = edit1->currentText().trimmed();
    // Any choice other than 全部 becomes a prefix condition on 变更类型.
    if (type != QStringLiteral("全部"))
        w.add(likePrefix(QStringLiteral("变更类型"), type));
    // Each text box becomes a prefix condition on the column its chooser names.
    w.add(likePrefix(edit2->column(), edit3->text().trimmed()))
        .add(likePrefix(edit4->column(), edit5->text().trimmed()));
    // Ordering by 变更时间 and then ID gives a stable order when two changes share a time.
    return frame->runQuery(QStringLiteral("select 员工号,姓名,变更类型,原单位编码,原部门,原职位,原员工类型,新单位编码,新部门,"
                                          "新职位,新员工类型,变更时间,备注 from 人事变更")
                               + w.text() + QStringLiteral(" ORDER BY 变更时间, ID"),
                           w.params());
}

void TF_xz_bdcx::bbPrintClick()
{
    // Prints the rows that the last query left in CDS_SQL's model, using the window title.
    PrintList(QStringLiteral("公司"), QStringLiteral("人事变更"), QStringLiteral("报表名称:人事变更"), windowTitle(),
              CDS_SQL->model());
}
