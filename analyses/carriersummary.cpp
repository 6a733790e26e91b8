/*
 * Sums consignment orders per carrier for the driver and partner summary windows. figures() is the
 * single list behind the select columns, the work table's columns and the mapping from result back
 * to work row, tied together by each figure's alias. statement() groups 委托单 by the trimmed carrier
 * name under the filters, and rows() turns the grouped result into work rows. The window collects
 * the filters and runs the query in the analysis cycle. The two windows differ only by their
 * CarrierSide: the partner flag, headings, pick target and report names.
 */
#include "analyses/carriersummary.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dialect.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/picklist.h"

#include <QComboBox>
#include <QLineEdit>

QPointer<TF_fx_sjhz> F_fx_sjhz;
QPointer<TF_fx_thhz> F_fx_thhz;

namespace CarrierSummary {

namespace {
// This is the work table's first column in both windows; the grid shows it under the side's own
// heading.
const QString kName = QStringLiteral("同行名称");
const QString kExpense = QStringLiteral("报销金额");
}

QList<Figure> figures(const Dialect &d, bool partners)
{
    // Only plain columns go through this helper; 托运次数 counts rows and 总票数 needs the dialect's
    // text-to-number conversion.
    auto sum = [](const char *c) { return QStringLiteral("sum(%1)").arg(QString::fromUtf8(c)); };
    QList<Figure> out{
        {QStringLiteral("托运次数"), QStringLiteral("tycs"), QStringLiteral("COUNT(*)")},
        // An order keeps its waybill count as text.
        {QStringLiteral("总票数"), QStringLiteral("zps"), QStringLiteral("sum(%1)").arg(d.numberOfText(QStringLiteral("总票数")))},
        {QStringLiteral("运单总收入"), QStringLiteral("yfze"), sum("运费总额")},
        // The order keeps its transfer freight in 总中转费.
        {QStringLiteral("运费总额"), QStringLiteral("zzyf"), sum("总中转费")},
        {QStringLiteral("预付运费"), QStringLiteral("yfyf"), sum("预付运费")},
        {QStringLiteral("客户处提"), QStringLiteral("khct"), sum("客户处提")},
        {QStringLiteral("分点运费"), QStringLiteral("fdyf"), sum("分点运费")},
        {QStringLiteral("扣款金额"), QStringLiteral("kkje"), sum("扣款金额")},
    };
    // This sits before 毛利总额, so the drivers' order keeps 报销金额 between 扣款金额 and 毛利总额; the partners'
    // statement has no baox alias at all.
    if (!partners)
        out << Figure{kExpense, QStringLiteral("baox"), sum("报销金额")};
    out << Figure{QStringLiteral("毛利总额"), QStringLiteral("bcml"), sum("本车毛利")}
        << Figure{QStringLiteral("回扣金额"), QStringLiteral("hkze"), sum("回扣总额")}
        << Figure{QStringLiteral("赔款总额"), QStringLiteral("pkze"), sum("赔款总额")}
        << Figure{QStringLiteral("总派送费"), QStringLiteral("zpsf"), sum("总派送费")}
        << Figure{QStringLiteral("总提付款"), QStringLiteral("ztfk"), sum("总提付款")}
        << Figure{QStringLiteral("应付款"), QStringLiteral("yfk"), sum("应付款")}
        << Figure{QStringLiteral("已付运费"), QStringLiteral("yifu"), sum("已付运费")}
        << Figure{QStringLiteral("应付余额"), QStringLiteral("yfye"), sum("应付余额")};
    return out;
}

// Built from the drivers' list so one layout serves both windows. A default Dialect is enough
// because only the column names are read here, never the expressions.
WorkTableDef workTable()
{
    WorkTableDef t;
    t.name = QStringLiteral("同行汇总表");
    t.columns.append({kName, false});
    for (const Figure &f : figures(Dialect(), false))
        t.columns.append({f.column, true});
    return t;
}

ServerStatement statement(const Dialect &d, const Filter &f)
{
    // The same trimmed expression selects, groups and orders, since %1 is used twice below.
    const QString name = TrimmedName(QStringLiteral("承运人名称"));
    QStringList select{name + QStringLiteral(" as cyr")};
    for (const Figure &x : figures(d, f.partners))
        select << x.expression + QStringLiteral(" as ") + x.alias;
    SqlWhere w;
    // BETWEEN makes both date bounds inclusive.
    w.add(QStringLiteral("委托日期 BETWEEN ? AND ?"), {f.from, f.until});
    w.add(likeContains(d, QStringLiteral("承运人名称"), f.name));
    w.add(likeContains(d, QStringLiteral("核销标志"), f.flag));
    // An order without a type is no hand-over: it counts with the drivers.
    if (f.partners)
        w.add(QStringLiteral("发车类型=?"), {QStringLiteral("同行外包")});
    else
        w.add(QStringLiteral("COALESCE(发车类型, '')<>?"), {QStringLiteral("同行外包")});
    // Limits the orders to the branch in 网点编号, widened by the 含下级 flag.
    w.add(BranchScopeClause(QStringLiteral("网点编号"), f.branch, f.sub));
    return {QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from 委托单") + w.text()
                + QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(name),
            w.params()};
}

// Looks each column up by alias rather than by position, so the select list's order does not
// matter. from[i] lines up with def.columns[i] because both come from figures(Dialect(), false),
// after the name.
WorkRows rows(const RowSet &grouped)
{
    const WorkTableDef def = workTable();
    // Where each work column comes from in the result, by the figure's alias.
    QVector<int> from;
    from << grouped.column(QStringLiteral("cyr"));
    const QList<Figure> all = figures(Dialect(), false);
    for (const Figure &f : all)
        from << grouped.column(f.alias);
    WorkRows out;
    out.reserve(grouped.rows.size());
    for (const auto &r : grouped.rows) {
        QVariantList w;
        w.reserve(def.columns.size());
        // A missing cyr column gives an empty name instead of failing.
        w << (from[0] >= 0 ? r.value(from[0]).toString().trimmed() : QString());
        for (int i = 1; i < from.size(); ++i)
            w << (from[i] >= 0 ? QVariant(r.value(from[i]).toDouble()) : QVariant());
        out.append(w);
    }
    return out;
}

} // namespace CarrierSummary

// partners keeps its default false, so the statement excludes hand-overs and sums 报销金额.
CarrierSide CarrierSide::drivers()
{
    CarrierSide s;
    s.caption = QStringLiteral("司机汇总");
    s.global = QStringLiteral("F_fx_sjhz");
    s.nameHeading = QStringLiteral("司机姓名");
    s.countHeading = QStringLiteral("跑车次数");
    s.pickTarget = QStringLiteral("TF_xz_chel");
    s.report = QStringLiteral("分_司机汇总分析表");
    s.exportRemark = QStringLiteral("导出司机汇总分析");
    return s;
}

// Setting partners limits the statement to 同行外包 orders and hides 报销金额 in the grid.
CarrierSide CarrierSide::partnerCarriers()
{
    CarrierSide s;
    s.caption = QStringLiteral("同行汇总");
    s.global = QStringLiteral("F_fx_thhz");
    s.partners = true;
    s.nameHeading = QStringLiteral("同行名称");
    s.countHeading = QStringLiteral("托运次数");
    s.pickTarget = QStringLiteral("TF_xz_thxz");
    s.report = QStringLiteral("分_同行汇总分析表");
    s.exportRemark = QStringLiteral("导出同行汇总明细");
    return s;
}

CarrierSummaryWindow::CarrierSummaryWindow(const CarrierSide &s) : WorkWindow(s.caption), side(s)
{
    setObjectName(side.global);
    setUpAnalysisFrame(this, DM->ADOACC);
    // Taken once and used for the find field and the grid, so both name the same columns that
    // rows() fills.
    const WorkTableDef def = CarrierSummary::workTable();
    analysis->addWorkTable(def);
    analysis->showWorkTable(def.name);
    analysis->addStandardCommands([this] { bbchaxClick(); }, side.report, side.exportRemark);

    edit2 = frame->addBranchScope(QStringLiteral("edit2"), QStringLiteral("Check1"), QStringLiteral("网点"));
    frame->addDateRange(QStringLiteral("委托日期"));
    edit1 = frame->addPickField(QStringLiteral("edit1"), side.nameHeading, [this] { edit1ButtonClick(); });
    // The name can be typed as well as picked; the statement matches it as part of 承运人名称.
    edit1->setReadOnly(false);
    // The pick button is enabled only while its command target is registered; a typed name still
    // filters.
    if (QAction *b = edit1->findChild<QAction *>(QStringLiteral("edit1_button")))
        b->setEnabled(Commands::hasTarget(side.pickTarget));
    edit3 = frame->addChoice(QStringLiteral("edit3"), QStringLiteral("核销标志"),
                             {QString(), QStringLiteral("未核销"), QStringLiteral("部分核销"), QStringLiteral("已核销")});
    // The pick list writes the chosen driver or partner into edit1 under this name.
    PickCallers::set(side.global, this);

    // The find looks in the name column alone.
    analysis->addWorkFind({{side.nameHeading, def.columns[0].name}}, side.nameHeading);

    const QString names = QStringLiteral("基本信息");
    const QString sums = QStringLiteral("汇总信息");
    // The name column is fixed in the 基本信息 band with a row-count footer; every figure follows in
    // 汇总信息.
    QList<GridColumn> cols{GridColumn::text(def.columns[0].name, side.nameHeading)
                               .count(QStringLiteral("条数: 0"))
                               .inBand(names)
                               .fix()};
    for (int i = 1; i < def.columns.size(); ++i) {
        const QString c = def.columns[i].name;
        // Only the first figure, 托运次数, takes the side's count heading; the rest keep their column
        // names.
        GridColumn g = GridColumn::number(c, i == 1 ? side.countHeading : QString()).inBand(sums);
        // 报销金额 is summed with an empty format instead of "0", and it is hidden for partners, whose
        // rows leave it empty.
        if (c == QStringLiteral("报销金额")) {
            g.sum(QString());
            if (side.partners)
                g.hide();
        } else {
            g.sum(QStringLiteral("0"));
        }
        cols << g;
    }
    MainGrid->setColumns(cols);
}

// Every text filter is trimmed here, so surrounding spaces never reach the statement.
CarrierSummary::Filter CarrierSummaryWindow::filter() const
{
    CarrierSummary::Filter f;
    f.partners = side.partners;
    f.from = frame->date1->text().trimmed();
    f.until = frame->date2->text().trimmed();
    f.name = edit1->text().trimmed();
    f.flag = edit3->currentText().trimmed();
    f.branch = edit2->branchCode();
    f.sub = edit2->includeSub();
    return f;
}

ServerStatement CarrierSummaryWindow::statement() const
{
    return CarrierSummary::statement(AnalysisDb().dialect(), filter());
}

// The statement is built inside the cycle; its rows go into the work table under that table's
// name.
bool CarrierSummaryWindow::bbchaxClick()
{
    return analysis->runCycle([this] {
        const ServerStatement s = statement();
        AnalysisFrame::Fill fill;
        fill.rows.insert(CarrierSummary::workTable().name, CarrierSummary::rows(AnalysisDb().query(s.sql, s.params)));
        return fill;
    });
}

// Passes the window's global name so the pick list writes into this window's edit1.
void CarrierSummaryWindow::edit1ButtonClick()
{
    Commands::runTarget(side.pickTarget, side.global);
}
