/*
 * Two balance analyses share BalanceWindow: receivables group 发货单 per shipper, and payables group
 * 委托单 per carrier. BalanceSide holds each side's table, columns, work table, headings, report
 * names and drill-down targets. A query sums the billed, settled and open amounts per party, drops
 * parties billed 0, and gives each row its share of the total open amount. The dates and branch
 * clause used are kept, so the 明细帐 drill-down for the current row filters the settlement ledger by
 * them. 帐龄分析 opens the aging window.
 */
#include "analyses/U_fx_ysfx.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "settlement/drilldown.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>

QPointer<TF_fx_ysfx> F_fx_ysfx;
QPointer<TF_fx_yffx> F_fx_yffx;

// The work columns and the headings differ: 应收余额 is headed 未收款, and 应收百分比 is headed 未收百分比.
BalanceSide BalanceSide::receivables()
{
    BalanceSide s;
    s.caption = QStringLiteral("应收款分析");
    s.global = QStringLiteral("F_fx_ysfx");
    s.table = QStringLiteral("发货单");
    s.party = QStringLiteral("发货人");
    s.billed = QStringLiteral("运单总金额");
    s.settled = QStringLiteral("已收运费");
    s.open = QStringLiteral("应收余额");
    s.dateColumn = QStringLiteral("托运日期");
    s.branchColumn = QStringLiteral("Filiale1");
    s.work = WorkTableDef::make(QStringLiteral("应收款分析"),
                                {"客户名称", "应收款:number", "已收款:number", "应收余额:number", "应收百分比"});
    s.headings = {QStringLiteral("客户名称"), QStringLiteral("应收款"), QStringLiteral("已收款"), QStringLiteral("未收款"),
                  QStringLiteral("未收百分比")};
    s.report = QStringLiteral("分_应收款分析表");
    s.exportRemark = QStringLiteral("导出应收款分析明细");
    s.ledgerRight = QStringLiteral("客户收款");
    s.ledgerTarget = QStringLiteral("TF_cw_khsk");
    s.agingTarget = QStringLiteral("TF_fx_yszl");
    s.receivable = true;
    return s;
}

// The work column 未付百分比 is headed 应付百分比.
BalanceSide BalanceSide::payables()
{
    BalanceSide s;
    s.caption = QStringLiteral("应付款分析");
    s.global = QStringLiteral("F_fx_yffx");
    s.table = QStringLiteral("委托单");
    s.party = QStringLiteral("承运人名称");
    s.billed = QStringLiteral("运费总额");
    s.settled = QStringLiteral("已付运费");
    s.open = QStringLiteral("应付余额");
    s.dateColumn = QStringLiteral("委托日期");
    s.branchColumn = QStringLiteral("网点编号");
    s.work = WorkTableDef::make(QStringLiteral("应付款分析"),
                                {"承运方名称", "应付款:number", "已付款:number", "未付款:number", "未付百分比"});
    s.headings = {QStringLiteral("承运方名称"), QStringLiteral("应付款"), QStringLiteral("已付款"), QStringLiteral("未付款"),
                  QStringLiteral("应付百分比")};
    s.report = QStringLiteral("分_应付款分析表");
    s.exportRemark = QStringLiteral("导出应付款分析明细");
    s.ledgerRight = QStringLiteral("司机付款");
    s.ledgerTarget = QStringLiteral("TF_cw_sjfk");
    s.agingTarget = QStringLiteral("TF_fx_yfzl");
    s.receivable = false;
    return s;
}

// A total of 0 to the cent gives "0", and an open amount equal to the total gives "100%" exactly;
// any other value goes through PercentText.
QString BalanceWindow::share(double open, double total)
{
    if (Cents(total) == 0)
        return QStringLiteral("0");
    if (Cents(open) == Cents(total))
        return QStringLiteral("100%");
    return PercentText(open, total);
}

// Columns are read by position (party, billed, settled, open), the order of the select list in
// statement. A party billed 0 to the cent is skipped, and its open amount stays out of the total.
WorkRows BalanceWindow::balanceRows(const RowSet &grouped)
{
    WorkRows rows;
    double total = 0;
    for (const auto &r : grouped.rows) {
        const double billed = r.value(1).toDouble();
        if (Cents(billed) == 0)
            continue;
        const double open = r.value(3).toDouble();
        total += open;
        rows.append({r.value(0).toString().trimmed(), billed, r.value(2).toDouble(), open, QString()});
    }
    // Shares need the finished total, so they come in a second pass; open amounts of 30 and 70
    // give a total of 100, and each row is measured against it.
    for (QVariantList &r : rows)
        r[4] = share(r[3].toDouble(), total);
    return rows;
}

BalanceWindow::BalanceWindow(const BalanceSide &s) : WorkWindow(s.caption), side(s)
{
    setObjectName(side.global);
    setUpAnalysisFrame(this, DM->ADOACC);
    analysis->addWorkTable(side.work);
    analysis->showWorkTable(side.work.name);
    analysis->addStandardCommands([this] { bbchaxClick(); }, side.report, side.exportRemark);
    analysis->insertCommandBefore(QStringLiteral("bbPrint"), QStringLiteral("bbDanju"), QStringLiteral("明细帐"),
                                  [this] { bbDanjuClick(); });
    analysis->insertCommandBefore(QStringLiteral("bbSaveAs"), QStringLiteral("bbCopy"), QStringLiteral("帐龄分析"),
                                  [this] { bbCopyClick(); });
    frame->setRowCommands({QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint"), QStringLiteral("bbDanju")});
    frame->setRowCommandsEnabled(false);
    // Locked while the settlement window is not there to take the rows.
    frame->setLocked(QStringLiteral("bbDanju"), !Commands::hasTarget(side.ledgerTarget));

    edit1 = frame->addBranchScope(QStringLiteral("edit1"), QStringLiteral("Check1"), QStringLiteral("网点"));
    frame->addDateRange(QStringLiteral("托运日期"));

    const QStringList names = side.work.columnNames();
    analysis->addWorkFind({{side.headings[0], names[0]}}, side.headings[0]);
    // Receivable footers sum with the format "0", and payable footers with an empty format.
    const QString sumFormat = side.receivable ? QStringLiteral("0") : QString();
    QList<GridColumn> cols{GridColumn::text(names[0], side.headings[0]).count(QStringLiteral("条数: 0")).widthOf(200)};
    for (int i = 1; i <= 3; ++i)
        cols << GridColumn::number(names[i], side.headings[i]).sum(sumFormat).widthOf(110);
    cols << GridColumn::text(names[4], side.headings[4]).widthOf(90);
    MainGrid->setColumns(cols);
}

ServerStatement BalanceWindow::statement() const
{
    SqlWhere w;
    w.add(side.dateColumn + QStringLiteral(" BETWEEN ? and ?"), {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    w.add(edit1->clause(side.branchColumn));
    const QString name = TrimmedName(side.party);
    // The aliases are not read back; balanceRows takes the columns by position.
    return {QStringLiteral("select %1 as fahr, sum(%2) as zje, sum(%3) as ysyf, sum(%4) as ysye from %5")
                    .arg(name, side.billed, side.settled, side.open, side.table)
                + w.text() + QStringLiteral(" GROUP BY %1 order by %1").arg(name),
            w.params()};
}

bool BalanceWindow::bbchaxClick()
{
    // The filter values are taken before the cycle runs, so they describe the rows it produces.
    const Kept kept{frame->date1->text().trimmed(), frame->date2->text().trimmed(), edit1->clause(side.branchColumn)};
    const bool rows = analysis->runCycle([this] {
        const ServerStatement s = statement();
        const RowSet rs = AnalysisDb().query(s.sql, s.params);
        AnalysisFrame::Fill fill;
        fill.rows.insert(side.work.name, balanceRows(rs));
        // The check reads the server's groups, so rows all billed 0 still
        // leave the commands on.
        fill.checkedRows = rs.rows.size();
        return fill;
    });
    // The drill-down uses what made the rows, not edits changed since.
    m_kept = kept;
    return rows;
}

SqlClause BalanceWindow::detailClause() const
{
    SqlClause c;
    // With no current row, the clause stays empty.
    if (CDS_SQL->recNo() < 0)
        return c;
    c.text = TrimmedName(side.party) + QStringLiteral(" = ? and ") + side.dateColumn + QStringLiteral(" BETWEEN ? and ?");
    // The party comes from the current row, trimmed, and the dates come from the last query.
    c.params = {CDS_SQL->trimmed(side.work.columns[0].name), m_kept.from, m_kept.to};
    // The branch condition is added only when the scope gave one at query time.
    if (!m_kept.branch.isEmpty()) {
        c.text += QStringLiteral(" and ") + m_kept.branch.text;
        c.params += m_kept.branch.params;
    }
    return c;
}

bool BalanceWindow::bbDanjuClick()
{
    // Without rows or a current row there is nothing to drill into.
    if (CDS_SQL->isEmpty() || CDS_SQL->recNo() < 0)
        return false;
    // The ledger right is checked on each click, before any clause is built.
    if (!CheckRight(side.ledgerRight))
        return false;
    const SqlClause c = detailClause();
    try {
        if (side.receivable)
            DrillIntoCustomerReceipts(c);
        else
            DrillIntoDriverPayments(c);
    } catch (const DbError &e) {
        Msg::failure(e, this);
        return false;
    }
    return true;
}

void BalanceWindow::bbCopyClick()
{
    // Its right was passed to open this window.
    Commands::runTarget(side.agingTarget, QString());
}
