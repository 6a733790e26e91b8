/*
 * Builds the receivable and payable aging windows from one class, told apart by an AgingSide.
 * DateClick turns the cut-off into four earlier bounds, and date1Change mirrors them into the
 * hidden edits. statement() binds the same bounds into one select of five conditional sums over
 * the side's table. bbchaxClick runs that select inside the analysis cycle and turns the single
 * result row into six work rows through agingRows, bucketLabels and share. The constructor builds
 * the filters before anything reads them.
 */
#include "analyses/U_fx_yszl.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "shell/customerpicker.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QLineEdit>

QPointer<TF_fx_yszl> F_fx_yszl;
QPointer<TF_fx_yfzl> F_fx_yfzl;

// The braced list follows AgingSide's field order, so a field added to or moved in AgingSide must
// be matched here; the last value sets receivable.
AgingSide AgingSide::receivables()
{
    return {QStringLiteral("应收帐龄分析"), QStringLiteral("F_fx_yszl"), QStringLiteral("发货单"), QStringLiteral("应收余额"),
            QStringLiteral("托运日期"), QStringLiteral("发货单位"), QStringLiteral("Filiale1"), QStringLiteral("发货方"),
            QStringLiteral("应收帐款"), QStringLiteral("分_应收款帐龄分析表"), QStringLiteral("导出应收款分析"), true};
}

// Same order as receivables(); receivable false sends the party pick to the vehicle pick list
// instead of the customer picker.
AgingSide AgingSide::payables()
{
    return {QStringLiteral("应付帐龄分析"), QStringLiteral("F_fx_yfzl"), QStringLiteral("委托单"), QStringLiteral("应付余额"),
            QStringLiteral("委托日期"), QStringLiteral("承运人名称"), QStringLiteral("网点编号"), QStringLiteral("承运方"),
            QStringLiteral("应付帐款"), QStringLiteral("分_应付款帐龄分析表"), QStringLiteral("导出应付款帐龄分析"), false};
}

namespace {
// Zero-pads the year to four digits and the month and day to two, so text order equals date order:
// 2025-11-31 sorts before 2026-02-31.
QString dateText(int y, int m, int d)
{
    return QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}
} // namespace

// Each bound keeps the cut-off's day and steps only the year and month. For 2026-05-31, a is three
// months back, 2026-02-31. b is six months back; month 5 is not above 6, so it is 2025-11-31. c is
// a year back, 2025-05-31. d is eighteen months back, 2024-11-31.
AgingBounds AgingWindow::DateClick(const QDate &cutoff)
{
    const int y = cutoff.year(), m = cutoff.month(), d = cutoff.day();
    AgingBounds b;
    b.cutoff = dateText(y, m, d);
    // The month test borrows a year whenever subtracting would reach 0 or below: a cut-off in
    // March gives year y-1 and month 12.
    b.a = m > 3 ? dateText(y, m - 3, d) : dateText(y - 1, m + 9, d);
    b.b = m > 6 ? dateText(y, m - 6, d) : dateText(y - 1, m + 6, d);
    b.c = dateText(y - 1, m, d);
    b.d = m > 6 ? dateText(y - 1, m - 6, d) : dateText(y - 2, m + 6, d);
    return b;
}

// The labels pair with the buckets in order: the cut-off down to a, a to b, b to c, c to d, and
// everything before d. The blank runs shrink as the captions lengthen.
QStringList AgingWindow::bucketLabels(const AgingBounds &b)
{
    const QString blanks9(9, u' ');
    return {QStringLiteral("信用期内(3个月内)") + blanks9 + b.a + QStringLiteral(" - ") + b.cutoff,
            QStringLiteral("超过信用期3个月内") + blanks9 + b.b + QStringLiteral(" - ") + b.a,
            QStringLiteral("超过信用期9个月内") + blanks9 + b.c + QStringLiteral(" - ") + b.b,
            QStringLiteral("超过信用期15个月内") + QString(8, u' ') + b.d + QStringLiteral(" - ") + b.c,
            QStringLiteral("超过信用期15个月以上") + QString(6, u' ') + b.d + QStringLiteral(" 以前的")};
}

// The blanks around 总 and 计 make up the total row's caption; agingRows pairs it with the summed
// amount.
QString AgingWindow::totalLabel()
{
    return QString(19, u' ') + QStringLiteral("总") + QString(5, u' ') + QStringLiteral("计") + QString(8, u' ');
}

// The equality test comes first. An amount and a total that are both 0 at the cent therefore give
// "100%", and only a nonzero amount over a zero total gives "—". For example, 250 of 1000 falls
// through to PercentText.
QString AgingWindow::share(double amount, double total)
{
    if (Cents(amount) == Cents(total))
        return QStringLiteral("100%");
    if (Cents(total) == 0)
        return QStringLiteral("—");
    return PercentText(amount, total);
}

WorkTableDef AgingWindow::workTableDef()
{
    return WorkTableDef::make(QStringLiteral("帐龄分析"), {"应收帐款", "金额:number", "比重"});
}

// The total adds the raw, unrounded bucket values. sums.value(i) yields 0 past the end, so a
// vector shorter than five still makes six rows. The total row's share is fixed rather than
// computed.
WorkRows AgingWindow::agingRows(const AgingBounds &b, const QVector<double> &sums)
{
    double total = 0;
    for (double s : sums)
        total += s;
    const QStringList labels = bucketLabels(b);
    WorkRows rows;
    for (int i = 0; i < 5; ++i)
        rows.append({labels[i], sums.value(i), share(sums.value(i), total)});
    rows.append({totalLabel(), total, QStringLiteral("100%")});
    return rows;
}

AgingWindow::AgingWindow(const AgingSide &s) : WorkWindow(s.caption), side(s)
{
    setObjectName(side.global);
    // Registers this window under its global name, which the pick lists use to write back into
    // edit1.
    PickCallers::set(side.global, this);
    setUpAnalysisFrame(this, DM->ADOACC);
    analysis->addWorkTable(workTableDef());
    analysis->showWorkTable(workTableDef().name);
    analysis->addStandardCommands([this] { bbchaxClick(); }, side.report, side.exportRemark);
    // These two have no find panel.
    frame->command(QStringLiteral("dxBarLargeButton4"))->setVisible(false);
    frame->actTitle->setVisible(false);

    edit2 = frame->addBranchScope(QStringLiteral("edit2"), QStringLiteral("Check1"), QStringLiteral("网点"));
    // 含下级 starts ticked, so the first query takes in the branch's sub-branches.
    edit2->sub->setChecked(true);
    date1 = new DateEdit;
    date1->setObjectName(QStringLiteral("date1"));
    frame->addFilterWidget(date1, QStringLiteral("截止日期"));
    edit1 = frame->addText(QStringLiteral("edit1"), side.partyLabel);
    QAction *pick = edit1->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("edit1_button"));
    connect(pick, &QAction::triggered, this, [this] { edit1ButtonClick(); });
    // The five hidden edits are parented to the window, which owns them; their object names are
    // set just below.
    for (QLineEdit **e : {&editw, &edita, &editb, &editc, &editd}) {
        *e = new QLineEdit(this);
        (*e)->hide();
    }
    editw->setObjectName(QStringLiteral("editw"));
    edita->setObjectName(QStringLiteral("edita"));
    editb->setObjectName(QStringLiteral("editb"));
    editc->setObjectName(QStringLiteral("editc"));
    editd->setObjectName(QStringLiteral("editd"));
    connect(date1, &QLineEdit::textChanged, this, [this] { date1Change(); });
    date1->setDate(DateEdit::today());
    // Also called directly, so the hidden edits hold today's bounds even if setDate left the text
    // unchanged and textChanged never fired.
    date1Change();

    MainGrid->setColumns(
        {GridColumn::text(QStringLiteral("应收帐款"), side.heading).count(QStringLiteral("条数: 0")).widthOf(330),
         GridColumn::number(QStringLiteral("金额")).widthOf(110), GridColumn::text(QStringLiteral("比重")).widthOf(80).alignRight()});
}

void AgingWindow::date1Change()
{
    const QDate d = date1->date();
    if (!d.isValid())
        return;
    const AgingBounds b = DateClick(d);
    editw->setText(b.cutoff);
    edita->setText(b.a);
    editb->setText(b.b);
    editc->setText(b.c);
    editd->setText(b.d);
}

// Recomputes the bounds from date1 instead of reading the hidden edits, so the statement always
// matches the date as it stands.
ServerStatement AgingWindow::statement() const
{
    const QDate cut = date1->date();
    if (!cut.isValid())
        throw DbError::refusal(DateEdit::formatMessage());
    const AgingBounds b = DateClick(cut);
    const QString &d = side.dateColumn;
    // Each bucket sums side.amount only where its condition holds; with no ELSE, a bucket that
    // matches no document sums to NULL.
    auto bucket = [&](const QString &cond, const QString &alias) {
        return QStringLiteral("sum(case when %1 then %2 end) as %3").arg(cond, side.amount, alias);
    };
    const QString ge = d + QStringLiteral(" >= ?"), lt = d + QStringLiteral(" < ?");
    SqlWhere w;
    // The cut-off is the upper limit of the whole statement: documents dated after it are left
    // out.
    w.add(d + QStringLiteral(" <= ?"), {b.cutoff});
    // A settled document adds nothing to a bucket; this lets the open
    // balances' own index answer.
    w.add(side.amount + QStringLiteral(" <> 0"));
    w.contains(side.partyColumn, edit1->text().trimmed());
    w.add(edit2->clause(side.branchColumn));
    ServerStatement s;
    // b1 runs from a to the cut-off, both ends included. b2 to b4 are half-open with the lower
    // bound included, so a document dated exactly on a bound falls into the younger bucket. b5
    // takes everything before d.
    s.sql = QStringLiteral("select ")
            + QStringList{bucket(ge + QStringLiteral(" and ") + d + QStringLiteral(" <= ?"), QStringLiteral("b1")),
                          bucket(ge + QStringLiteral(" and ") + lt, QStringLiteral("b2")),
                          bucket(ge + QStringLiteral(" and ") + lt, QStringLiteral("b3")),
                          bucket(ge + QStringLiteral(" and ") + lt, QStringLiteral("b4")),
                          bucket(lt, QStringLiteral("b5"))}
                  .join(QStringLiteral(", "))
            + QStringLiteral(" from ") + side.table + w.text();
    // The nine values follow the placeholders as written, lower bound first, two per bucket and
    // one for b5. They precede the where clause's parameters because the select list comes before
    // it.
    s.params = {b.a, b.cutoff, b.b, b.a, b.c, b.b, b.d, b.c, b.d};
    s.params += w.params();
    return s;
}

bool AgingWindow::bbchaxClick()
{
    // The statement is built inside the lambda handed to runCycle, so its refusal on a bad cut-off
    // is thrown from inside the cycle.
    return analysis->runCycle([this] {
        const ServerStatement s = statement();
        const RowSet rs = AnalysisDb().query(s.sql, s.params);
        QVector<double> sums(5, 0.0);
        // With no result row, all five sums stay 0; the values are read by position, b1 to b5.
        if (!rs.rows.isEmpty())
            for (int i = 0; i < 5; ++i)
                sums[i] = rs.rows.first().value(i).toDouble();
        AnalysisFrame::Fill fill;
        fill.rows.insert(workTableDef().name, agingRows(DateClick(date1->date()), sums));
        return fill;
    });
}

// The callback holds edit1 through a QPointer, so a pick that arrives after the edit is gone is
// dropped.
void AgingWindow::edit1ButtonClick()
{
    if (side.receivable) {
        QPointer<QLineEdit> target = edit1;
        CustomerPicker::open(side.global, this, [target](const PickedCustomer &c) {
            if (target)
                target->setText(c.name);
        }, this);
    } else {
        // The vehicle pick list writes the driver into edit1 of this caller.
        Commands::runTarget(QStringLiteral("TF_xz_chel"), side.global);
    }
}
