/*
 * Shows income and expense documents of a date range summed per subject and type, or expense per
 * subject laid out by year or by month. The summary goes from statement() through summaryRows into
 * 收支汇总表 in MainGrid. The two period views share 网点经营报表 and are filled by MatrixView::ask from
 * matrixRows and matrixAmounts. Each query first closes the other views, then shows its own
 * through showView, numbered 0 for the summary, 1 for yearly and 2 for monthly. The print menu
 * prints whichever grid its entry names.
 */
#include "analyses/U_fx_szhz.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

QPointer<TF_fx_szhz> F_fx_szhz;

namespace {
const QString kSzhzSummary = QStringLiteral("收支汇总表");
const QString kSzhzMatrix = QStringLiteral("网点经营报表");
// These two values are compared with the trimmed 收支类型, bound into the summary's ORDER BY and used
// as the subject type of the matrix rows.
const QString kSzhzIncome = QStringLiteral("收入");
const QString kSzhzExpense = QStringLiteral("支出");
} // namespace

WorkTableDef TF_fx_szhz::summaryTable()
{
    // Five columns in the order summaryRows writes them.
    return WorkTableDef::make(kSzhzSummary, {"科目名称", "单据数量:number", "单据类型", "收入汇总:number", "支出汇总:number"});
}

WorkRows TF_fx_szhz::summaryRows(const RowSet &grouped)
{
    const int kem = grouped.column(QStringLiteral("kem")), type = grouped.column(QStringLiteral("danjlx")),
              n = grouped.column(QStringLiteral("piaos")), in = grouped.column(QStringLiteral("zongj")),
              out = grouped.column(QStringLiteral("zongj1"));
    WorkRows rows;
    rows.reserve(grouped.rows.size());
    for (const auto &r : grouped.rows) {
        // The type decides which amount is filled: a 收入 row fills 收入汇总, a 支出 row fills 支出汇总, and
        // the other stays null; any other type leaves both null. Example: type 支出 with sums 0 and
        // 50 gives null and 50.
        const QString t = r.value(type).toString().trimmed();
        rows.append({r.value(kem).toString().trimmed(), r.value(n).toDouble(), t,
                     t == kSzhzIncome ? QVariant(r.value(in).toDouble()) : QVariant(),
                     t == kSzhzExpense ? QVariant(r.value(out).toDouble()) : QVariant()});
    }
    return rows;
}

TF_fx_szhz::TF_fx_szhz() : WorkWindow(QStringLiteral("收支汇总"))
{
    setObjectName(QStringLiteral("F_fx_szhz"));
    setUpAnalysisFrame(this, DM->ADOACC);
    analysis->addWorkTable(summaryTable());
    analysis->addWorkTable(PeriodMatrix::workTable(kSzhzMatrix));
    analysis->showWorkTable(kSzhzSummary);
    // The frame's data set takes the name ADO_A1, beside ADO_A2 and ADO_A3 of the two views.
    CDS_SQL->setObjectName(QStringLiteral("ADO_A1"));
    // "打印" has no action of its own: its menu names what is printed.
    analysis->addStandardCommands([this] { bbchaxClick(); }, QString(), QStringLiteral("导出收入汇总"));

    ChaXuMenu = frame->commandMenu(QStringLiteral("bbchax"));
    ChaXuMenu->setObjectName(QStringLiteral("ChaXuMenu"));
    // Prints and exports act on the rows shown; the queries read the filter.
    auto item = [this](CommandMenu *menu, const char *name, const char *caption, std::function<void()> run,
                       CommandMenu::Filter filter = CommandMenu::ReadsNoFilter) {
        QAction *a = menu->addAction(QString::fromUtf8(caption), this, std::move(run), filter);
        a->setObjectName(QString::fromUtf8(name));
        return a;
    };
    item(ChaXuMenu, "pbbPrintView", "网点收支汇总", [this] { bbchaxClick(); }, CommandMenu::ReadsFilter);
    item(ChaXuMenu, "dxBarButton35", "网点年度费用报表", [this] { dxBarButton35Click(); }, CommandMenu::ReadsFilter);
    item(ChaXuMenu, "dxBarButton36", "网点月度费用报表", [this] { dxBarButton36Click(); }, CommandMenu::ReadsFilter);

    dayinMenu = frame->commandMenu(QStringLiteral("bbPrint"), true);
    dayinMenu->setObjectName(QStringLiteral("dayinMenu"));
    const QString folder = QStringLiteral("分析");
    // Each print entry takes the flat model of the grid it names, whatever view is shown.
    item(dayinMenu, "dxBarButton21", "打印汇总表",
         [this, folder] { frame->printRows(folder, QStringLiteral("分_收支分析表"), MainGrid->flatModel()); });
    item(dayinMenu, "dxBarButton37", "打印费用年报表",
         [this, folder] { frame->printRows(folder, QStringLiteral("分_网点费用年报表"), yearly->grid->flatModel()); });
    item(dayinMenu, "dxBarButton38", "打印费用月报表",
         [this, folder] { frame->printRows(folder, QStringLiteral("分_网点费用月报表"), monthly->grid->flatModel()); });

    edit3 = frame->addBranchScope(QStringLiteral("edit3"), QStringLiteral("Check1"), QStringLiteral("网点"));
    // The branch scope starts with its sub-branch box ticked.
    edit3->sub->setChecked(true);
    frame->addDateRange(QStringLiteral("制单日期"));
    // The first choice is empty.
    edit5 = frame->addChoice(QStringLiteral("edit5"), QStringLiteral("收支类型"), {QString(), kSzhzIncome, kSzhzExpense});
    edita = new QLineEdit(this);
    edita->setObjectName(QStringLiteral("edita"));
    // Hidden; handed to MatrixView::ask along with the first date.
    edita->hide();

    FindPanel *find = analysis->addWorkFind(
        {{QStringLiteral("单据类型"), QStringLiteral("单据类型")}, {QStringLiteral("科目名称"), QStringLiteral("科目名称")}},
        QStringLiteral("科目名称"));
    // The find reads the summary, so the summary is what it shows.
    connect(find->Buttonz5, &QPushButton::clicked, this, [this] { showView(0); });

    MainGrid->setColumns({GridColumn::text(QStringLiteral("科目名称")).count(QStringLiteral("条数: 0")).widthOf(180),
                          GridColumn::number(QStringLiteral("单据数量")).sum(QStringLiteral("0")).widthOf(90),
                          GridColumn::text(QStringLiteral("单据类型")).widthOf(90),
                          GridColumn::number(QStringLiteral("收入汇总")).sum(QString()).widthOf(120),
                          GridColumn::number(QStringLiteral("支出汇总")).sum(QString()).widthOf(120)});

    // Both views share the one 网点经营报表 table, each with its own grid and data set.
    yearly = new MatrixView(analysis, PeriodMatrix::Yearly, kSzhzMatrix, QStringLiteral("MainGrid2"), QStringLiteral("ADO_A2"));
    monthly = new MatrixView(analysis, PeriodMatrix::Monthly, kSzhzMatrix, QStringLiteral("MainGrid3"), QStringLiteral("ADO_A3"));
    yearly->setColumns(QStringLiteral("科目"), QStringLiteral("条数: 0"));
    monthly->setColumns(QStringLiteral("科目"), QStringLiteral("条数: 0"));
    // The summary is the view shown at first.
    showView(0);
}

ServerStatement TF_fx_szhz::statement() const
{
    SqlWhere w;
    // Parameters follow the text: the two dates, any from the type's contains, the branch
    // clause's; the ORDER BY's two type values are appended after them, as they come last in the
    // text.
    w.add(QStringLiteral("制单日期 BETWEEN ? and ?"), {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    w.contains(QStringLiteral("收支类型"), edit5->currentText().trimmed());
    w.add(edit3->clause(QStringLiteral("单位编码")));
    // Income before expense, as the types read; then by subject.
    return {QStringLiteral("select 科目名称 as kem, 收支类型 as danjlx, COUNT(*) as piaos, sum(收入金额) as zongj, "
                           "sum(支出金额) as zongj1 from 收支表")
                + w.text()
                + QStringLiteral(" GROUP BY 科目名称, 收支类型 ORDER BY CASE 收支类型 WHEN ? THEN 0 WHEN ? THEN 1 ELSE 2 END, "
                                 "收支类型, 科目名称"),
            w.params() + QVariantList{kSzhzIncome, kSzhzExpense}};
}

bool TF_fx_szhz::bbchaxClick()
{
    // Both matrices are closed and the summary shown before the cycle runs.
    yearly->close();
    monthly->close();
    showView(0);
    // The cycle is given only the summary table's name.
    return analysis->runCycle(
        [this] {
            const ServerStatement s = statement();
            const RowSet rs = AnalysisDb().query(s.sql, s.params);
            AnalysisFrame::Fill fill;
            fill.rows.insert(kSzhzSummary, summaryRows(rs));
            // A find later says what this result said.
            fill.checkedRows = int(rs.rows.size());
            return fill;
        },
        {kSzhzSummary});
}

ServerStatement TF_fx_szhz::matrixRows() const
{
    // Every expense subject, stopped ones too, whatever the branch.
    return {QStringLiteral("select 科目名称 as mc, 科目名称 as bm from 财务科目 where 收支类型=? ORDER BY 科目名称"),
            {kSzhzExpense}};
}

PeriodMatrix::Amounts TF_fx_szhz::matrixAmounts() const
{
    // Expense amounts of 收支表 by subject and 制单日期, narrowed by the same branch clause as the
    // summary.
    return {QStringLiteral("收支表"), QStringLiteral("科目名称"), QStringLiteral("支出金额"), QStringLiteral("制单日期"),
            edit3->clause(QStringLiteral("单位编码"))};
}

QString TF_fx_szhz::question(PeriodMatrix::Kind, const QString &period)
{
    // The monthly question asks about the "year" as well.
    return QStringLiteral("确定要查询统计 ") + period + QStringLiteral(" 年的数据？");
}

bool TF_fx_szhz::matrix(MatrixView *view)
{
    // Every view is closed before the question, so a No leaves an empty grid.
    CDS_SQL->close();
    yearly->close();
    monthly->close();
    // ask gets the first date, the hidden edita, question and both statements as callbacks; an
    // empty result returns false and leaves the shown view alone.
    const std::optional<bool> rows = view->ask(this, frame->date1->date(), edita, question,
                                               [this] { return matrixRows(); }, [this] { return matrixAmounts(); });
    if (!rows)
        return false;
    // 1 is the yearly view, 2 the monthly, as showView numbers them.
    showView(view == yearly ? 1 : 2);
    return *rows;
}

bool TF_fx_szhz::dxBarButton35Click() { return matrix(yearly); }
bool TF_fx_szhz::dxBarButton36Click() { return matrix(monthly); }

// 0 shows MainGrid, 1 the yearly view, 2 the monthly one; ShowMatrixView does the switching.
void TF_fx_szhz::showView(int view) { ShowMatrixView(MainGrid, yearly, monthly, view); }

int TF_fx_szhz::shownView() const { return ShownMatrixView(yearly, monthly); }
