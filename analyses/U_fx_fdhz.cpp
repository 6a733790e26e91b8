/*
 * Builds the delivery-branch summary window: one grouped statement over 网点往来帐 yields a row per
 * 提送网点, which becomes the rows of the window's 分点汇总表 work table. A single kFigures table drives
 * the work columns, the select list, the row conversion and the grid columns, so all four stay
 * aligned by position. bbchaxClick reads the filter editors, runs the statement and hands the
 * converted rows to analysis->runCycle.
 */
#include "analyses/U_fx_fdhz.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"

#include <QComboBox>

QPointer<TF_fx_fdhz> F_fx_fdhz;

namespace BranchAccountSummary {

namespace {
// Work column, statement alias, what the statement computes.
struct Figure {
    const char *column, *alias, *expression;
};
// The order here sets work columns 1 to 9, the select aliases and the grid columns; an entry added
// here appears in all of them.
const Figure kFigures[] = {
    {"车次数", "ccs", "COUNT(*)"},
    {"总票数", "zps", "sum(总票数)"},
    {"应收提付款", "tfk", "sum(应收提付款)"},
    {"应收货款", "hk", "sum(应收货款)"},
    {"应付派送费", "psf", "sum(应付派送费)"},
    {"网点付运费", "dfyf", "sum(网点代付运费)"},
    {"应付款", "ygfk", "sum(应付款)"},
    {"已付款", "yfk", "sum(已付款)"},
    {"应付余额", "yfye", "sum(应付余额)"},
};
QString u(const char *s) { return QString::fromUtf8(s); }
} // namespace

// The flag is false for the name column and true for each figure, matching the grid below, where
// column 0 is text and the rest are summed numbers.
WorkTableDef workTable()
{
    WorkTableDef t;
    t.name = QStringLiteral("分点汇总表");
    t.columns.append({QStringLiteral("提送网点"), false});
    for (const Figure &f : kFigures)
        t.columns.append({u(f.column), true});
    return t;
}

// The name and flag are contains matches, and the branch scope adds its own clause on 提送代码, with
// or without sub-branches.
ServerStatement statement(const Dialect &d, const Filter &f)
{
    QStringList select{QStringLiteral("提送网点 as tswd")};
    for (const Figure &x : kFigures)
        select << u(x.expression) + QStringLiteral(" as ") + u(x.alias);
    SqlWhere w;
    w.add(QStringLiteral("委托日期 BETWEEN ? and ?"), {f.from, f.until});
    w.add(likeContains(d, QStringLiteral("提送网点"), f.name));
    w.add(likeContains(d, QStringLiteral("付款核销"), f.flag));
    w.add(BranchScopeClause(QStringLiteral("提送代码"), f.branch, f.sub));
    return {QStringLiteral("select ") + select.join(u',') + QStringLiteral(" from 网点往来帐") + w.text()
                + QStringLiteral(" GROUP BY 提送网点 order by 提送网点 NULLS FIRST"),
            w.params()};
}

// The aliases are passed in kFigures order, so the figures land in the work columns workTable made
// from the same table.
WorkRows rows(const RowSet &grouped)
{
    QStringList figures;
    for (const Figure &x : kFigures)
        figures << u(x.alias);
    return LabelledFigures(grouped, QStringLiteral("tswd"), figures);
}

} // namespace BranchAccountSummary

TF_fx_fdhz::TF_fx_fdhz() : WorkWindow(QStringLiteral("分点汇总"))
{
    setObjectName(QStringLiteral("F_fx_fdhz"));
    setUpAnalysisFrame(this, DM->ADOACC);
    const WorkTableDef def = BranchAccountSummary::workTable();
    analysis->addWorkTable(def);
    analysis->showWorkTable(def.name);
    analysis->addStandardCommands([this] { bbchaxClick(); }, QStringLiteral("分_分点汇总表"),
                                  QStringLiteral("导出分点汇总明细"));

    edit2 = frame->addBranchScope(QStringLiteral("edit2"), QStringLiteral("Check1"), QStringLiteral("网点"));
    frame->addDateRange(QStringLiteral("托运日期"));
    // The names of the branches edit2 offers, from the same read, in code order.
    QStringList names{QString()};
    // Each combo item's text starts with its code, so mid(code.size()) leaves the name; for code
    // "01" and text "01 North", the name is "North". Items with an empty code or name are skipped,
    // and the list starts with a blank entry.
    for (int i = 0; i < edit2->code->count(); ++i) {
        const QString code = edit2->code->itemData(i).toString();
        const QString name = edit2->code->itemText(i).mid(code.size()).trimmed();
        if (!code.isEmpty() && !name.isEmpty())
            names << name;
    }
    edit1 = frame->addChoice(QStringLiteral("edit1"), QStringLiteral("提送网点"), names);
    edit3 = frame->addChoice(QStringLiteral("edit3"), QStringLiteral("核销标志"),
                             {QString(), QStringLiteral("未核销"), QStringLiteral("部分核销"), QStringLiteral("已核销")});
    // Index 1 preselects 未核销, so a first query without changes is limited to that state.
    edit3->setCurrentIndex(1);

    analysis->addWorkFind({{def.columns[0].name, def.columns[0].name}}, def.columns[0].name);
    // The name column counts rows in its footer and is 150 wide; each figure column gets a sum
    // footer.
    QList<GridColumn> cols{GridColumn::text(def.columns[0].name).count(QStringLiteral("条数: 0")).widthOf(150)};
    for (int i = 1; i < def.columns.size(); ++i)
        cols << GridColumn::number(def.columns[i].name).sum(QStringLiteral("0"));
    MainGrid->setColumns(cols);
}

// Reads every editor at each call; nothing is cached between queries.
BranchAccountSummary::Filter TF_fx_fdhz::filter() const
{
    BranchAccountSummary::Filter f;
    f.from = frame->date1->text().trimmed();
    f.until = frame->date2->text().trimmed();
    f.name = edit1->currentText().trimmed();
    f.flag = edit3->currentText().trimmed();
    f.branch = edit2->branchCode();
    f.sub = edit2->includeSub();
    return f;
}

ServerStatement TF_fx_fdhz::statement() const
{
    return BranchAccountSummary::statement(AnalysisDb().dialect(), filter());
}

bool TF_fx_fdhz::bbchaxClick()
{
    return analysis->runCycle([this] {
        const ServerStatement s = statement();
        const RowSet rs = AnalysisDb().query(s.sql, s.params);
        AnalysisFrame::Fill fill;
        // Only this window's one table is filled, keyed by its work table name.
        fill.rows.insert(BranchAccountSummary::workTable().name, BranchAccountSummary::rows(rs));
        // The check reads the server's result, also after a find.
        fill.checkedRows = rs.rows.size();
        return fill;
    });
}
