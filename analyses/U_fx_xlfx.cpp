/*
 * Builds a three-page route analysis over the waybill table 发货单. Page 1 groups by branch then
 * destination, page 2 by destination then branch, and page 3 sums per destination alone. Each page
 * has its own date pair, query button, work table 线路分析1..3, data set, grid and five read-only
 * totals. The RouteAnalysis functions turn a page into its work-table shape, its grouped SQL and
 * its work rows. A query checks the page's dates, runs the statement through the analysis frame's
 * table cycle into that page's work table, then sums that work table back into the totals.
 */
#include "analyses/U_fx_xlfx.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "system/U_xz_xianl.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/sqlfilter.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

// Points at the open window; being a QPointer, it reads null once that window is destroyed.
QPointer<TF_fx_xlfx> F_fx_xlfx;

namespace RouteAnalysis {

namespace {

// The five aggregates of every page, each under an alias that rows() looks up by name in the
// grouped result.
const QString kFigures = QStringLiteral("COUNT(*) as piaos,sum(总数量) as jians,sum(总重量) as zhongl,"
                                        "sum(总体积) as tij,sum(总运费) as zongj");
// The aliases in the order of the work table's five figure columns; rows() writes the figures in
// this order, so it has to follow the column list in workTable.
const char *const kAliases[] = {"piaos", "jians", "zhongl", "tij", "zongj"};

} // namespace

// Page 3 has no 网点 column, and the table name takes the page number counted from 1, so Routes (1)
// gives 线路分析2. The column order here (网点 first when present, then 线路, then the figures) is the
// order rows() emits.
WorkTableDef workTable(Page page)
{
    QStringList cols;
    if (page != Income)
        cols << QStringLiteral("网点");
    cols << QStringLiteral("线路") << QStringLiteral("票数:number") << QStringLiteral("件数:number")
         << QStringLiteral("重量:number") << QStringLiteral("体积:number") << QStringLiteral("收入:number");
    return WorkTableDef::make(QStringLiteral("线路分析%1").arg(int(page) + 1), cols);
}

// The dates go in as parameters, and BETWEEN includes both ends of the range.
ServerStatement statement(Page page, const QString &from, const QString &until, const QString &selector)
{
    SqlWhere w;
    w.add(QStringLiteral("托运日期 BETWEEN ? AND ?"), {from, until});
    // Page 3 ignores the selector and returns before any branch or destination filter, grouping by
    // destination only.
    if (page == Income)
        return {QStringLiteral("select 目的站 as 线路,") + kFigures + QStringLiteral(" from 发货单") + w.text()
                    + QStringLiteral(" GROUP BY 目的站 ORDER BY 目的站"),
                w.params()};
    // A chosen branch or destination is matched as it stands.
    if (!selector.isEmpty())
        w.equals(page == Branches ? QStringLiteral("Filiale1N") : QStringLiteral("目的站"), selector);
    // Page 1 lists by branch, page 2 by destination; the other column breaks
    // ties, so both databases give one order.
    const QString order = page == Branches ? QStringLiteral(" ORDER BY Filiale1N NULLS FIRST, 目的站 NULLS FIRST")
                                           : QStringLiteral(" ORDER BY 目的站 NULLS FIRST, Filiale1N NULLS FIRST");
    // Grouping by both columns gives one row per destination and branch pair, so two branches
    // sending to one destination give two rows on pages 1 and 2.
    return {QStringLiteral("select 目的站 as 线路,Filiale1N as 网点,") + kFigures + QStringLiteral(" from 发货单") + w.text()
                + QStringLiteral(" GROUP BY 目的站,Filiale1N") + order,
            w.params()};
}

WorkRows rows(Page page, const RowSet &grouped)
{
    // Texts go 网点 then 线路, the work table's order, although the statement selects 线路 first.
    QVector<int> texts;
    if (page != Income)
        texts << grouped.column(QStringLiteral("网点"));
    texts << grouped.column(QStringLiteral("线路"));
    QVector<int> figures;
    for (const char *a : kAliases)
        figures << grouped.column(QString::fromLatin1(a));
    WorkRows out;
    out.reserve(grouped.rows.size());
    for (const auto &r : grouped.rows) {
        QVariantList w;
        for (int c : std::as_const(texts))
            w << (c >= 0 ? r.value(c).toString().trimmed() : QString());
        for (int c : std::as_const(figures))
            w << (c >= 0 ? r.value(c).toDouble() : 0.0);
        out << w;
    }
    return out;
}

} // namespace RouteAnalysis

using RouteAnalysis::Page;

namespace {

const QString kRouteQuery = QStringLiteral("查 询");

DateEdit *routeDateEdit(QWidget *parent, const QString &name, const QDate &d)
{
    auto *e = new DateEdit(parent);
    e->setObjectName(name);
    e->setDate(d);
    return e;
}

// On page 2 the grid shows 线路 before 网点, the reverse of the work table's column order.
QList<GridColumn> routeColumns(Page page)
{
    // Turns a UTF-8 literal into a number column.
    const auto n = [](const char *f) { return GridColumn::number(QString::fromUtf8(f)); };
    QList<GridColumn> cols;
    if (page == Page::Branches)
        cols << GridColumn::text(QStringLiteral("网点")) << GridColumn::text(QStringLiteral("线路"));
    else if (page == Page::Routes)
        cols << GridColumn::text(QStringLiteral("线路")) << GridColumn::text(QStringLiteral("网点"));
    else
        cols << GridColumn::text(QStringLiteral("线路"));
    cols << n("票数") << n("件数") << n("重量") << n("体积") << n("收入");
    return cols;
}

} // namespace

// Sets up one analysis frame on the local connection and gives each of the three pages a work
// table under its own name.
TF_fx_xlfx::TF_fx_xlfx() : WorkWindow(QStringLiteral("单一网点多线路分析"))
{
    setObjectName(QStringLiteral("F_fx_xlfx"));
    setUpAnalysisFrame(this, DM->ADOACC);
    frame->titlePanel->hide();
    // All three work tables are added before any of them is shown or bound by name.
    for (int p = 0; p < 3; ++p)
        analysis->addWorkTable(RouteAnalysis::workTable(Page(p)));
    analysis->showWorkTable(RouteAnalysis::workTable(Page::Branches).name);
    // Pages 2 and 3 get data sets of their own on the same connection; page 1 reads through the
    // frame's CDS_SQL (see pageData).
    ADO_A2 = new DataSet(&DM->ADOACC, this);
    ADO_A2->setObjectName(QStringLiteral("ADO_A2"));
    analysis->bindWorkTable(RouteAnalysis::workTable(Page::Routes).name, ADO_A2);
    ADO_A3 = new DataSet(&DM->ADOACC, this);
    ADO_A3->setObjectName(QStringLiteral("ADO_A3"));
    analysis->bindWorkTable(RouteAnalysis::workTable(Page::Income).name, ADO_A3);

    // Tool bar: three drop-downs without an action of their own, 筛选, 退出.
    struct Item {
        const char *name, *caption;
    };
    const Item refreshes[] = {{"dxBarButton35", "刷新单一网点多线路"}, {"dxBarButton37", "刷新多网点单一线路"},
                              {"dxBarButton36", "刷新各线路收入汇总"}};
    const Item prints[] = {{"pbbPrintView", "打印单一网点多线路分析表"}, {"dxBarButton40", "打印多网点单一线路分析表"},
                           {"dxBarButton41", "打印各线路收入汇总表"}};
    const Item exports[] = {{"dxBarButton21", "输出单一网点多线路"}, {"dxBarButton39", "输出多网点单一线路"},
                            {"dxBarButton38", "输出各线路收入汇总"}};
    const QString reports[] = {QStringLiteral("分_单一网点多线路分析表"), QStringLiteral("分_多网点单一线路分析表"),
                               QStringLiteral("分_各线路收入汇总表")};
    const QString files[] = {QStringLiteral("单一网点多线路分析统计表.xlsx"), QStringLiteral("多网点单一线路分析统计表.xlsx"),
                             QStringLiteral("各线路收入汇总表.xlsx")};
    const QString remarks[] = {QStringLiteral("导出单一网点多线路分析统计表"), QStringLiteral("多网点单一线路分析统计表"),
                               QStringLiteral("各线路收入汇总表")};
    // These three commands do nothing themselves; they only carry the drop-down menus made next,
    // one entry per page.
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [] {});
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    frame->addCommand(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), [] {});
    CommandMenu *ShuaXin = frame->commandMenu(QStringLiteral("bbshuaxin"), true);
    CommandMenu *PrintMenu = frame->commandMenu(QStringLiteral("bbPrint"), true);
    CommandMenu *ShuChuMenu = frame->commandMenu(QStringLiteral("bbSaveAs"), true);
    for (int p = 0; p < 3; ++p) {
        const Page page = Page(p);
        // Refresh only reopens a page whose data set already has rows; an empty page has to be run
        // with its query button first.
        ShuaXin->addAction(QString::fromUtf8(refreshes[p].caption), this, [this, page] {
                   DataSet *ds = pageData(page);
                   if (ds->recordCount() > 0)
                       ds->reopen();
               })->setObjectName(QString::fromLatin1(refreshes[p].name));
        // Print takes the page's data set model with that page's report template, while export
        // below takes the page's grid.
        PrintMenu->addAction(QString::fromUtf8(prints[p].caption), this, [this, page, report = reports[p]] {
                     frame->printRows(QStringLiteral("分析"), report, pageData(page)->model());
                 })->setObjectName(QString::fromLatin1(prints[p].name));
        ShuChuMenu->addAction(QString::fromUtf8(exports[p].caption), this, [this, page, file = files[p], remark = remarks[p]] {
                      frame->exportGrid(pageGrid(page), file, remark);
                  })->setObjectName(QString::fromLatin1(exports[p].name));
    }
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit(QStringLiteral("bbExit"));
    // Refresh and print count as row commands and start disabled.
    frame->setRowCommands({QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint")});
    frame->setRowCommandsEnabled(false);

    const QDate today = DateEdit::today();
    // The default range runs from the first day of the current month to today, on every page.
    const QDate first(today.year(), today.month(), 1);
    SeSkinPageControl1 = new QTabWidget(frame);
    SeSkinPageControl1->setObjectName(QStringLiteral("SeSkinPageControl1"));
    // MainGrid leaves the frame's content layout so it can sit on page 1 of the tab widget
    // instead.
    frame->contentLayout->removeWidget(MainGrid);
    dxDBGrid1 = new DataGrid(frame);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSet(ADO_A2);
    dxDBGrid2 = new DataGrid(frame);
    dxDBGrid2->setObjectName(QStringLiteral("dxDBGrid2"));
    dxDBGrid2->setDataSet(ADO_A3);
    // Work rows accept edits, as on page 1.
    dxDBGrid1->setEditable(true);
    dxDBGrid2->setEditable(true);
    // Both extra grids are handed to the frame's filter alongside MainGrid.
    frame->addFilterGrid(dxDBGrid1);
    frame->addFilterGrid(dxDBGrid2);

    // Totals edits are named by page prefix plus 1..5, for example Editb3 for page 2's weight.
    const QString totalsPrefix[] = {QStringLiteral("Edita"), QStringLiteral("Editb"), QStringLiteral("Editc")};
    const QString captions[] = {QStringLiteral("单一网点多线路分析"), QStringLiteral("多网点单一线路分析"),
                                QStringLiteral("各线路收入汇总")};
    const QString totalLabels[] = {QStringLiteral("票数总计："), QStringLiteral("件数："), QStringLiteral("重量："),
                                   QStringLiteral("体积："), QStringLiteral("收入：")};
    const QString dateNames[][2] = {{QStringLiteral("date1"), QStringLiteral("date2")},
                                    {QStringLiteral("date3"), QStringLiteral("date4")},
                                    {QStringLiteral("date5"), QStringLiteral("date6")}};
    const QString buttons[] = {QStringLiteral("BitBtn1"), QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5")};
    // Indexed by page, so MainGrid belongs to page 1.
    DataGrid *grids[] = {MainGrid, dxDBGrid1, dxDBGrid2};
    for (int p = 0; p < 3; ++p) {
        auto *page = new QWidget(SeSkinPageControl1);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(p + 1));
        auto *v = new QVBoxLayout(page);
        auto *filters = new QHBoxLayout;
        v->addLayout(filters);
        auto *title = new QLabel(captions[p], page);
        QFont f = title->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        title->setFont(f);
        filters->addWidget(title);
        filters->addSpacing(16);
        filters->addWidget(new QLabel(QStringLiteral("日期："), page));
        DateEdit *from = routeDateEdit(page, dateNames[p][0], first);
        DateEdit *until = routeDateEdit(page, dateNames[p][1], today);
        filters->addWidget(from);
        filters->addWidget(new QLabel(QStringLiteral("至"), page));
        filters->addWidget(until);
        // Page 1 filters by branch through a fixed combo, page 2 by destination through a line
        // edit with a pick button, and page 3 has the dates only.
        if (p == 0) {
            date1 = from;
            date2 = until;
            filters->addWidget(new QLabel(QStringLiteral("网点："), page));
            Edit1 = new ComboEdit(page);
            Edit1->setObjectName(QStringLiteral("Edit1"));
            Edit1->setEditable(false);
            Edit1->setMinimumContentsLength(10);
            filters->addWidget(Edit1);
        } else if (p == 1) {
            date3 = from;
            date4 = until;
            filters->addWidget(new QLabel(QStringLiteral("线路："), page));
            edit2 = new QLineEdit(page);
            edit2->setObjectName(QStringLiteral("edit2"));
            // The typed destination is capped at kMaxFilterLength characters.
            edit2->setMaxLength(kMaxFilterLength);
            edit2->setMinimumWidth(120);
            QAction *b = edit2->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
            b->setObjectName(QStringLiteral("edit2_button"));
            connect(b, &QAction::triggered, this, [this] { edit2ButtonClick(); });
            filters->addWidget(edit2);
        } else {
            date5 = from;
            date6 = until;
        }
        auto *button = new QPushButton(kRouteQuery, page);
        button->setObjectName(buttons[p]);
        filters->addWidget(button);
        filters->addStretch();
        // Stretch factor 1 gives the grid the page's spare height.
        v->addWidget(grids[p], 1);

        auto *totals = new QHBoxLayout;
        QList<QLineEdit *> edits;
        // The first total (票数) is left-aligned, the other four right-aligned.
        for (int i = 0; i < 5; ++i) {
            auto *e = new QLineEdit(page);
            e->setObjectName(totalsPrefix[p] + QString::number(i + 1));
            e->setReadOnly(true);
            e->setAlignment(i == 0 ? Qt::AlignLeft : Qt::AlignRight);
            e->setMaximumWidth(130);
            totals->addWidget(new QLabel(totalLabels[i], page));
            totals->addWidget(e);
            edits << e;
        }
        totals->addStretch();
        v->addLayout(totals);
        (p == 0 ? Edita : p == 1 ? Editb : Editc) = edits;

        grids[p]->setColumns(routeColumns(Page(p)));
        // Six spaces on each side widen the tab captions.
        const QString pad(6, u' ');
        SeSkinPageControl1->addTab(page, pad + captions[p] + pad);
    }
    // The buttons were created as loop locals, so they are found again by their unique object
    // names to store and connect them.
    BitBtn1 = findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    BitBtn4 = findChild<QPushButton *>(QStringLiteral("BitBtn4"));
    BitBtn5 = findChild<QPushButton *>(QStringLiteral("BitBtn5"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    frame->contentLayout->addWidget(SeSkinPageControl1, 1);

    // Every branch is offered, by name, in code order.
    Edit1->addItem(QString());
    // Filled from the shown connection through AnalysisDb, one item per 单位设置 row, trimmed.
    for (const auto &r : AnalysisDb().query(QStringLiteral("select 单位名称 from 单位设置 ORDER BY 单位编码")).rows)
        Edit1->addItem(r.value(0).toString().trimmed());
    // The route pick list writes 到达地 into edit2 under this name.
    PickCallers::set(objectName(), this);
}

// Page 1 uses the frame's own CDS_SQL; the other two pages use the data sets made in the
// constructor.
DataSet *TF_fx_xlfx::pageData(Page page) const
{
    return page == Page::Branches ? CDS_SQL : page == Page::Routes ? ADO_A2 : ADO_A3;
}

DataGrid *TF_fx_xlfx::pageGrid(Page page) const
{
    return page == Page::Branches ? MainGrid : page == Page::Routes ? dxDBGrid1 : dxDBGrid2;
}

QList<QLineEdit *> TF_fx_xlfx::pageTotals(Page page) const
{
    return page == Page::Branches ? Edita : page == Page::Routes ? Editb : Editc;
}

// Each page reads only its own date edits and selector; page 3 passes no selector and is reached
// by falling out of the switch.
ServerStatement TF_fx_xlfx::statement(Page page) const
{
    switch (page) {
    case Page::Branches:
        return RouteAnalysis::statement(page, date1->text().trimmed(), date2->text().trimmed(),
                                        Edit1->currentText().trimmed());
    case Page::Routes:
        return RouteAnalysis::statement(page, date3->text().trimmed(), date4->text().trimmed(), edit2->text().trimmed());
    case Page::Income:
        break;
    }
    return RouteAnalysis::statement(page, date5->text().trimmed(), date6->text().trimmed(), QString());
}

// Totals are recomputed even when the cycle fails, and they reflect whatever the work table holds
// at that point.
bool TF_fx_xlfx::query(Page page)
{
    // The page's own date fields are what its query reads.
    DateEdit *from = page == Page::Branches ? date1 : page == Page::Routes ? date3 : date5;
    // Only the date edits on this page's own widget are checked, so a bad date on another page
    // does not block this one.
    if (!DateEdit::checkAll(from->parentWidget(), QStringLiteral("物流管理系统")))
        return false;
    const ServerStatement s = statement(page);
    // The grouped query runs on the server, and its rows are converted and written into this
    // page's work table and data set; a negative count means the cycle failed.
    const int n = analysis->runTableCycle(RouteAnalysis::workTable(page).name, pageData(page), [&] {
        return RouteAnalysis::rows(page, AnalysisDb().query(s.sql, s.params));
    });
    showTotals(page);
    // On failure the row commands are switched off and false is returned without counting rows.
    if (n < 0) {
        frame->setRowCommandsEnabled(false);
        return false;
    }
    return analysis->checkRows(n);
}

// Totals are summed on the local connection DM->ADOACC from the work table as stored, not from the
// server, so they match the rows in the grid.
void TF_fx_xlfx::showTotals(Page page)
{
    const QList<QLineEdit *> edits = pageTotals(page);
    for (QLineEdit *e : edits)
        e->clear();
    // The table name comes from the frame's lookup for this page's work table.
    const RowSet t = DM->ADOACC.query(
        QStringLiteral("select SUM(票数) as piaos,SUM(件数) as jians,SUM(重量) as zhongl,SUM(体积) as tij,"
                       "SUM(收入) as shour from %1")
            .arg(analysis->workTable(RouteAnalysis::workTable(page).name)));
    if (t.rows.isEmpty())
        return;
    const auto &r = t.rows.first();
    // Counts up to the five edits and no further than the row's width.
    for (int i = 0; i < 5 && i < r.size(); ++i) {
        // An empty table sums to nothing, and leaves the totals empty.
        if (r.value(i).isNull())
            continue;
        const double v = r.value(i).toDouble();
        // The waybill count has no decimals and the other figures have two, so a weight of 1234.5
        // reads 1234.50.
        edits[i]->setText(i == 0 ? QString::number(v, 'f', 0) : QString::number(v, 'f', 2));
    }
}

bool TF_fx_xlfx::BitBtn1Click() { return query(Page::Branches); }
bool TF_fx_xlfx::BitBtn4Click() { return query(Page::Routes); }
bool TF_fx_xlfx::BitBtn5Click() { return query(Page::Income); }

// Opens the route pick list under this window's object name, the same name registered with
// PickCallers in the constructor.
void TF_fx_xlfx::edit2ButtonClick() { TF_xz_xianl::pick(objectName(), this); }
