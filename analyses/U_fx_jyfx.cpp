/*
 * Builds the branch income window: a summary query grouped by creating branch fills 网点经营分析, and
 * two period matrices fill 网点经营年报表 and 网点经营月报表 through MatrixView. The 查询 menu chooses which of
 * the three to build, and showView switches between MainGrid and the two matrix grids. Summary
 * rows are converted in summaryRows, while each matrix takes its row list from matrixRows and its
 * amounts from matrixAmounts, both scoped by edit2.
 */
#include "analyses/U_fx_jyfx.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

QPointer<TF_fx_jyfx> F_fx_jyfx;

namespace {
const QString kJyfxSummary = QStringLiteral("网点经营分析");
const QString kJyfxYearly = QStringLiteral("网点经营年报表");
const QString kJyfxMonthly = QStringLiteral("网点经营月报表");
} // namespace

// The column order here is the order summaryRows writes its values in.
WorkTableDef TF_fx_jyfx::summaryTable()
{
    return WorkTableDef::make(kJyfxSummary, {"网点名称", "票数:number", "网点收入:number", "网点成本:number",
                                             "网点毛利:number", "应收余额:number"});
}

// Example: a group with freight 1000 and gross profit 300 yields cost 700 and profit 300; a null
// sum converts to 0.
WorkRows TF_fx_jyfx::summaryRows(const RowSet &grouped)
{
    const int name = grouped.column(QStringLiteral("fhdw")), n = grouped.column(QStringLiteral("piaos")),
              income = grouped.column(QStringLiteral("sjsr")), freight = grouped.column(QStringLiteral("zyf")),
              profit = grouped.column(QStringLiteral("bdml")), open = grouped.column(QStringLiteral("ysye"));
    WorkRows rows;
    rows.reserve(grouped.rows.size());
    for (const auto &r : grouped.rows) {
        const double p = r.value(profit).toDouble();
        rows.append({r.value(name).toString().trimmed(), r.value(n).toDouble(), r.value(income).toDouble(),
                     r.value(freight).toDouble() - p, p, r.value(open).toDouble()});
    }
    return rows;
}

TF_fx_jyfx::TF_fx_jyfx() : WorkWindow(QStringLiteral("网点收入汇总"))
{
    setObjectName(QStringLiteral("F_fx_jyfx"));
    setUpAnalysisFrame(this, DM->ADOACC);
    frame->titleLabel->setText(QStringLiteral("经营分析"));
    analysis->addWorkTable(summaryTable());
    analysis->addWorkTable(PeriodMatrix::workTable(kJyfxYearly));
    analysis->addWorkTable(PeriodMatrix::workTable(kJyfxMonthly));
    analysis->showWorkTable(kJyfxSummary);
    // CDS_SQL carries the name ADO_A1 next to ADO_A2 and ADO_A3 of the matrices.
    CDS_SQL->setObjectName(QStringLiteral("ADO_A1"));
    analysis->addStandardCommands([this] { bbchaxClick(); }, QString(), QStringLiteral("导出网点收入汇总"));

    // Prints and exports act on the rows shown; the queries read the filter.
    auto item = [this](CommandMenu *menu, const char *name, const char *caption, std::function<void()> run,
                       CommandMenu::Filter filter = CommandMenu::ReadsNoFilter) {
        // The action is returned so one, chaxun, can also be placed in the export menu.
        QAction *a = menu->addAction(QString::fromUtf8(caption), this, std::move(run), filter);
        a->setObjectName(QString::fromUtf8(name));
        return a;
    };
    ChaXunMenu = frame->commandMenu(QStringLiteral("bbchax"));
    ChaXunMenu->setObjectName(QStringLiteral("ChaXunMenu"));
    chaxun = item(ChaXunMenu, "chaxun", "网点收入汇总", [this] { bbchaxClick(); }, CommandMenu::ReadsFilter);
    item(ChaXunMenu, "dxBarButton35", "网点经营年报表", [this] { dxBarButton35Click(); }, CommandMenu::ReadsFilter);
    item(ChaXunMenu, "dxBarButton36", "网点经营月报表", [this] { dxBarButton36Click(); }, CommandMenu::ReadsFilter);

    dayinMenu = frame->commandMenu(QStringLiteral("bbPrint"), true);
    dayinMenu->setObjectName(QStringLiteral("dayinMenu"));
    const QString folder = QStringLiteral("分析");
    // Each print item reads the flat model of its own grid, whichever view is showing.
    item(dayinMenu, "dxBarButton21", "打印收入汇总报表",
         [this, folder] { frame->printRows(folder, QStringLiteral("分_网点收入汇总表"), MainGrid->flatModel()); });
    item(dayinMenu, "dxBarButton37", "打印收入汇总年报表",
         [this, folder] { frame->printRows(folder, QStringLiteral("分_网点收入汇总年报表"), yearly->grid->flatModel()); });
    item(dayinMenu, "dxBarButton38", "打印收入汇总月报表",
         [this, folder] { frame->printRows(folder, QStringLiteral("分_网点收入汇总月报表"), monthly->grid->flatModel()); });

    // The button exports the summary; its menu's first item runs the summary
    // query, as the one in 查询's menu does.
    ShuChuMenu = frame->commandMenu(QStringLiteral("bbSaveAs"));
    ShuChuMenu->setObjectName(QStringLiteral("ShuChuMenu"));
    ShuChuMenu->addAction(chaxun);
    item(ShuChuMenu, "dxBarButton40", "输入网点收入汇总年报表", [this] {
        exportMatrix(yearly, QStringLiteral("网点收入汇总年报表.xlsx"), QStringLiteral("导出网点收入年汇总"));
    });
    item(ShuChuMenu, "dxBarButton39", "输出网点收入汇总月报表", [this] {
        exportMatrix(monthly, QStringLiteral("网点收入汇总月报表.xlsx"), QStringLiteral("导出网点收入月汇总"));
    });

    edit2 = frame->addBranchScope(QStringLiteral("edit2"), QStringLiteral("Check1"), QStringLiteral("网点"));
    frame->addDateRange(QStringLiteral("托运日期"));
    // Created hidden on the window; only matrix() uses it, handing it to MatrixView::ask.
    edita = new QLineEdit(this);
    edita->setObjectName(QStringLiteral("edita"));
    edita->hide();

    FindPanel *find = analysis->addWorkFind({{QStringLiteral("网点名称"), QStringLiteral("网点名称")}},
                                            QStringLiteral("网点名称"));
    // The find panel's Buttonz5 switches back to the summary grid.
    connect(find->Buttonz5, &QPushButton::clicked, this, [this] { showView(0); });

    QList<GridColumn> cols{GridColumn::text(QStringLiteral("网点名称")).count(QStringLiteral("网点数: 0")).widthOf(160)};
    for (const char *c : {"票数", "网点收入", "网点成本", "网点毛利", "应收余额"})
        cols << GridColumn::number(QString::fromUtf8(c)).sum(QStringLiteral("0")).widthOf(110);
    MainGrid->setColumns(cols);

    yearly = new MatrixView(analysis, PeriodMatrix::Yearly, kJyfxYearly, QStringLiteral("MainGrid2"),
                            QStringLiteral("ADO_A2"));
    monthly = new MatrixView(analysis, PeriodMatrix::Monthly, kJyfxMonthly, QStringLiteral("MainGrid3"),
                             QStringLiteral("ADO_A3"));
    yearly->setColumns(QStringLiteral("名称"), QStringLiteral("网点数: 0"));
    monthly->setColumns(QStringLiteral("名称"), QString());
    showView(0);
}

// Filters on the code column Filiale1 through the scope clause, but groups and orders by the name
// column Filiale1N.
ServerStatement TF_fx_jyfx::statement() const
{
    SqlWhere w;
    w.add(QStringLiteral("托运日期 BETWEEN ? and ?"), {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    w.add(edit2->clause(QStringLiteral("Filiale1")));
    return {QStringLiteral("select Filiale1N as fhdw, COUNT(*) as piaos, sum(实际收入) as sjsr, sum(总运费) as zyf, "
                           "sum(本单毛利) as bdml, sum(应收余额) as ysye from 发货单")
                + w.text() + QStringLiteral(" GROUP BY Filiale1N ORDER BY Filiale1N"),
            w.params()};
}

bool TF_fx_jyfx::bbchaxClick()
{
    // The summary grid is shown before the cycle; the second argument names the summary as the
    // only table this cycle fills.
    showView(0);
    return analysis->runCycle(
        [this] {
            const ServerStatement s = statement();
            AnalysisFrame::Fill fill;
            fill.rows.insert(kJyfxSummary, summaryRows(AnalysisDb().query(s.sql, s.params)));
            return fill;
        },
        {kJyfxSummary});
}

// The matrix rows are the branches of the scope from 单位设置, ordered by 单位编码, with aliases mc and
// bm.
ServerStatement TF_fx_jyfx::matrixRows() const
{
    SqlWhere w;
    w.add(edit2->clause(QStringLiteral("单位编码")));
    return {QStringLiteral("select 单位名称 as mc, 单位编码 as bm from 单位设置") + w.text()
                + QStringLiteral(" ORDER BY 单位编码"),
            w.params()};
}

PeriodMatrix::Amounts TF_fx_jyfx::matrixAmounts() const
{
    // By the branch's code: a waybill written under a branch's old name still
    // lands in its row.
    return {QStringLiteral("发货单"), QStringLiteral("Filiale1"), QStringLiteral("实际收入"), QStringLiteral("托运日期"),
            edit2->clause(QStringLiteral("Filiale1"))};
}

// For a yearly matrix of period P the question reads "确定要查询统计 P 年的数据？"; for a monthly one it ends
// "P 的数据？" without 年.
QString TF_fx_jyfx::question(PeriodMatrix::Kind kind, const QString &period)
{
    return QStringLiteral("确定要查询统计 ") + period
           + (kind == PeriodMatrix::Yearly ? QStringLiteral(" 年的数据？") : QStringLiteral(" 的数据？"));
}

bool TF_fx_jyfx::matrix(MatrixView *view)
{
    // When ask gives no value, false is returned and the shown grid is left as it was. Otherwise
    // the view's grid is shown, index 1 for yearly and 2 for monthly, and the held bool is
    // returned.
    const std::optional<bool> rows = view->ask(this, frame->date1->date(), edita, question,
                                               [this] { return matrixRows(); }, [this] { return matrixAmounts(); });
    if (!rows)
        return false;
    showView(view == yearly ? 1 : 2);
    return *rows;
}

bool TF_fx_jyfx::dxBarButton35Click() { return matrix(yearly); }
bool TF_fx_jyfx::dxBarButton36Click() { return matrix(monthly); }

void TF_fx_jyfx::exportMatrix(MatrixView *view, const QString &fileName, const QString &remark)
{
    // The export checks "导出权限" itself.
    frame->exportGrid(view->grid, fileName, remark);
}

void TF_fx_jyfx::showView(int view) { ShowMatrixView(MainGrid, yearly, monthly, view); }

int TF_fx_jyfx::shownView() const { return ShownMatrixView(yearly, monthly); }
