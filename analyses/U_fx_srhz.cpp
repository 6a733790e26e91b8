/*
 * Sums waybills of a date range per value of a chosen column and per branch, and narrows the shown
 * rows by one figure. ShipmentSummary holds the pieces that need no window: the offered choices,
 * the work table, the grouped statement, its conversion to work rows and the figure condition.
 * Each column name or operator taken from the window is checked against its list. TF_fx_srhz
 * builds the filter widgets and radio buttons; bbchaxClick checks the typed fields, reheads the
 * grid with the dimension and runs a cycle that sets the figure condition, queries and fills
 * 收入汇总表. Printing reads the whole table through ADO_A1.
 */
#include "analyses/U_fx_srhz.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dialect.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

QPointer<TF_fx_srhz> F_fx_srhz;

namespace ShipmentSummary {

namespace {
const QString kTable = QStringLiteral("收入汇总表");
const QString kName = QStringLiteral("发货方名称");
const QString kBranch = QStringLiteral("操作单位");

// Work column, statement alias, summed waybill column (empty: the count).
struct Sum {
    const char *column, *alias, *summed;
};
// Thirteen figures; this order is the order of workTable's figure columns, of the select's aliases
// and of the values rows() writes, so moving an entry here moves it in all three.
const Sum kSums[] = {
    {"票数", "piaos", nullptr},     {"件数", "zongsl", "总数量"},       {"重量", "zongzl", "总重量"},
    {"现付金额", "xf", "现付"},     {"月结金额", "yj", "月结"},         {"回结金额", "hf", "回结"},
    {"提付金额", "tf", "提付"},     {"回扣金额", "hk", "佣金"},         {"代收货款", "dsk", "代收货款"},
    {"运单总金额", "zje", "运单总金额"}, {"已收金额", "ysyf", "已收运费"}, {"应收余额", "ysye", "应收余额"},
    {"毛利总额", "bdml", "本单毛利"},
};

// Turns the UTF-8 literals of kSums into QStrings.
QString u(const char *s) { return QString::fromUtf8(s); }

// Chosen column names go into the statement's text, not in as parameters, so a value passes only
// when it is one of the listed choices; any other throws DbError naming what was chosen, such as
// 分组项目.
QString offered(const QStringList &choices, const QString &value, const QString &what)
{
    if (!choices.contains(value))
        throw DbError(QStringLiteral("%1“%2”不可用").arg(what, value));
    return value;
}
} // namespace

// Also the captions of RB1 to RB9, in this order; the ticked caption comes back as the column to
// group by.
QStringList dimensions()
{
    return {QStringLiteral("线路"),     QStringLiteral("目的站"), QStringLiteral("发货人"),
            QStringLiteral("发货单位"), QStringLiteral("托运方式"), QStringLiteral("品名"),
            QStringLiteral("包装"),     QStringLiteral("提送网点"), QStringLiteral("提货方式")};
}

// Offered in edit1; the chosen column is searched for edit3's text.
QStringList parties()
{
    return {QStringLiteral("发货人"), QStringLiteral("发货单位"), QStringLiteral("发货地址"),
            QStringLiteral("收货人"), QStringLiteral("收货单位"), QStringLiteral("收货地址")};
}

// The caption shown in edit4, then the work column of 收入汇总表 it compares; figureCondition looks the
// caption up here.
QList<QPair<QString, QString>> figures()
{
    return {{QStringLiteral("发货票数"), QStringLiteral("票数")},     {QStringLiteral("发货件数"), QStringLiteral("件数")},
            {QStringLiteral("发货重量"), QStringLiteral("重量")},     {QStringLiteral("发货收入"), QStringLiteral("运单总金额")},
            {QStringLiteral("应收款"), QStringLiteral("应收余额")},   {QStringLiteral("已收款"), QStringLiteral("已收金额")},
            {QStringLiteral("代收货款"), QStringLiteral("代收货款")}, {QStringLiteral("回扣"), QStringLiteral("回扣金额")},
            {QStringLiteral("毛利"), QStringLiteral("毛利总额")}};
}

QStringList comparisons()
{
    return {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<=")};
}

// Two text columns, flagged false, then the thirteen figures of kSums, flagged true; rows() writes
// values in the same order.
WorkTableDef workTable()
{
    WorkTableDef t;
    t.name = kTable;
    t.columns.append({kName, false});
    t.columns.append({kBranch, false});
    for (const Sum &s : kSums)
        t.columns.append({u(s.column), true});
    return t;
}

ServerStatement statement(const Dialect &d, const Filter &f)
{
    // A name is grouped as the other analyses group it: "甲公司 " is 甲公司,
    // and no name one row with the empty one.
    const QString dim = TrimmedName(offered(dimensions(), f.dimension, QStringLiteral("分组项目")));
    const QString party = offered(parties(), f.party, QStringLiteral("查询项目"));
    // fhdw and danw, then one aggregate per kSums entry under its alias, for rows() to find by
    // name.
    QStringList select{dim + QStringLiteral(" as fhdw"), QStringLiteral("Filiale1 as danw")};
    for (const Sum &s : kSums)
        select << (s.summed ? QStringLiteral("sum(%1)").arg(u(s.summed)) : QStringLiteral("COUNT(*)"))
                      + QStringLiteral(" as ") + u(s.alias);
    // Parameters build up in the order the conditions are added: the two dates, then the party's
    // LIKE, then the branch scope's.
    SqlWhere w;
    w.add(QStringLiteral("托运日期 BETWEEN ? and ?"), {f.from, f.until});
    w.add(likeContains(d, party, f.partyText));
    w.add(BranchScopeClause(QStringLiteral("Filiale1"), f.branch, f.sub));
    // Empty names first, then the branch: one order on both databases.
    return {QStringLiteral("select ") + select.join(u',') + QStringLiteral(" from 发货单") + w.text()
                + QStringLiteral(" GROUP BY %1,Filiale1 order by %1,Filiale1 NULLS FIRST").arg(dim),
            w.params()};
}

WorkRows rows(const RowSet &grouped)
{
    // Indexes in work column order: name, branch, then each figure by its alias.
    QVector<int> from{grouped.column(QStringLiteral("fhdw")), grouped.column(QStringLiteral("danw"))};
    for (const Sum &s : kSums)
        from << grouped.column(u(s.alias));
    WorkRows out;
    out.reserve(grouped.rows.size());
    for (const auto &r : grouped.rows) {
        QVariantList w;
        w.reserve(from.size());
        w << r.value(from[0]).toString().trimmed() << r.value(from[1]).toString().trimmed();
        for (int i = 2; i < from.size(); ++i)
            w << r.value(from[i]).toDouble();
        out.append(w);
    }
    return out;
}

// Example: 毛利, >= and 100 give "毛利总额 >= ?" with 100 bound. The caption must match a figures()
// caption exactly, and the comparison is checked against comparisons() before it is spliced in.
SqlClause figureCondition(const QString &figure, const QString &comparison, double value)
{
    if (figure.isEmpty())
        return {};
    QString column;
    for (const auto &[caption, col] : figures())
        if (caption == figure)
            column = col;
    if (column.isEmpty())
        throw DbError(QStringLiteral("统计项目“%1”不可用").arg(figure));
    const QString op = offered(comparisons(), comparison, QStringLiteral("比较方式"));
    return {column + u' ' + op + QStringLiteral(" ?"), {value}};
}

} // namespace ShipmentSummary

TF_fx_srhz::TF_fx_srhz() : WorkWindow(QStringLiteral("发货汇总表"))
{
    setObjectName(QStringLiteral("F_fx_srhz"));
    setUpAnalysisFrame(this, DM->ADOACC);
    frame->titleLabel->setText(QStringLiteral("发货汇总"));
    const WorkTableDef def = ShipmentSummary::workTable();
    // addWorkTable returns the name the table is held under; the print query uses that returned
    // name.
    const QString table = analysis->addWorkTable(def);
    analysis->showWorkTable(def.name);
    analysis->addStandardCommands([this] { bbchaxClick(); }, QStringLiteral("分_收入汇总分析表"),
                                  QStringLiteral("导出收入汇总表"));
    // The grid may show fewer rows than the table holds: the print takes them all.
    ADO_A1 = new DataSet(&DM->ADOACC, this);
    // Each print reopens ADO_A1 over the whole table in ID order and hands its model to the frame.
    frame->setPrintRows([this, table] {
        ADO_A1->open(QStringLiteral("select * from %1 order by ID").arg(table));
        return static_cast<QAbstractItemModel *>(ADO_A1->model());
    });

    frame->addDateRange(QStringLiteral("托运日期"));
    edit1 = frame->addChoice(QStringLiteral("edit1"), QString(), ShipmentSummary::parties());
    edit3 = frame->addText(QStringLiteral("edit3"), QString());
    QStringList figureItems;
    for (const auto &f : ShipmentSummary::figures())
        figureItems << f.first;
    // No figure at first: nothing narrows the rows.
    edit4 = frame->addChoice(QStringLiteral("edit4"), QString(), figureItems);
    edit4->setCurrentIndex(-1);
    edit5 = frame->addChoice(QStringLiteral("edit5"), QString(), ShipmentSummary::comparisons());
    edit5->setMinimumContentsLength(3);
    edit6 = new AmountEdit(0);
    edit6->setObjectName(QStringLiteral("edit6"));
    edit6->setValue(0);
    edit6->setMaximumWidth(90);
    frame->addFilterWidget(edit6);
    frame->filterBreak();
    edit2 = frame->addBranchScope(QStringLiteral("edit2"), QStringLiteral("Check1"), QStringLiteral("网点"));
    auto *dims = new QWidget;
    auto *dl = new QHBoxLayout(dims);
    dl->setContentsMargins(0, 0, 0, 0);
    const QStringList dimCaptions = ShipmentSummary::dimensions();
    // RBn stands for the nth dimension; the first is ticked, so a query starts with a dimension
    // chosen.
    for (int i = 0; i < dimCaptions.size(); ++i) {
        auto *b = new QRadioButton(dimCaptions[i], dims);
        b->setObjectName(QStringLiteral("RB%1").arg(i + 1));
        dl->addWidget(b);
        RB << b;
    }
    RB.first()->setChecked(true);
    frame->addFilterWidget(dims);

    analysis->addWorkFind({{QStringLiteral("发货方名称"), def.columns[0].name}}, QStringLiteral("发货方名称"));
    // The find keeps to the rows the figure filter lets through, and says so
    // when it finds none of them.
    analysis->setFindChecksFound(true);
    // Until the first query the name column is headed 名称; each query heads it with the chosen
    // dimension.
    setGridColumns(QStringLiteral("名称"));
}

void TF_fx_srhz::setGridColumns(const QString &heading)
{
    const WorkTableDef def = ShipmentSummary::workTable();
    // The grid's order differs from the table's: the name, the thirteen figures from index 2, then
    // 操作单位 last.
    QList<GridColumn> cols{GridColumn::text(def.columns[0].name, heading).count(QStringLiteral("条数: 0")).widthOf(150)};
    for (int i = 2; i < def.columns.size(); ++i)
        cols << GridColumn::number(def.columns[i].name).sum(QStringLiteral("0"));
    cols << GridColumn::text(def.columns[1].name);
    MainGrid->setColumns(cols);
}

QString TF_fx_srhz::dimension() const
{
    for (QRadioButton *b : RB)
        if (b->isChecked())
            return b->text();
    // With no button ticked, the first dimension is used.
    return RB.first()->text();
}

ShipmentSummary::Filter TF_fx_srhz::filter() const
{
    ShipmentSummary::Filter f;
    f.from = frame->date1->text().trimmed();
    f.until = frame->date2->text().trimmed();
    f.dimension = dimension();
    f.party = edit1->currentText();
    f.partyText = edit3->text().trimmed();
    f.branch = edit2->branchCode();
    f.sub = edit2->includeSub();
    return f;
}

ServerStatement TF_fx_srhz::statement() const
{
    return ShipmentSummary::statement(AnalysisDb().dialect(), filter());
}

bool TF_fx_srhz::bbchaxClick()
{
    // Typed fields are checked before anything is closed or cleared, so a refusal leaves the last
    // result as it was.
    if (!checkTypedFields(this, QStringLiteral("物流管理系统")))
        return false;
    // Closed so it holds no rows of the previous result; the next print opens it again.
    ADO_A1->close();
    setGridColumns(dimension());
    // The figure filter counts as it stands now, until the next query.
    const QString figure = edit4->currentText().trimmed();
    const QString comparison = edit5->currentText().trimmed();
    const double value = AmountEdit::parse(edit6->text());
    // The old condition is cleared first and the new one is made inside the cycle, so if
    // figureCondition refuses a figure or comparison it throws there with no condition left set.
    analysis->setShownCondition({});
    return analysis->runCycle([this, figure, comparison, value] {
        analysis->setShownCondition(ShipmentSummary::figureCondition(figure, comparison, value));
        const ServerStatement s = statement();
        const RowSet rs = AnalysisDb().query(s.sql, s.params);
        AnalysisFrame::Fill fill;
        // Keyed by the table definition's name, the same name showWorkTable uses.
        fill.rows.insert(ShipmentSummary::workTable().name, ShipmentSummary::rows(rs));
        // The server's groups decide: a figure filter that lets no row
        // through leaves the grid empty without a word, and "打印" prints all.
        fill.checkedRows = rs.rows.size();
        return fill;
    });
}

bool TF_fx_srhz::Buttonz5Click() { return analysis->findInResult(); }
