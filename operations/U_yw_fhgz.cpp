/*
 * Shipment-tracking window. It lists waybills from 发货单 through several fixed queries, a find panel
 * or the general query tool, and shows the selected waybill's 货物流程 events in a fixed-height box
 * under the grid. As an alternative view it can list the branch's 库存表 stock in its own grid.
 * CDS_SQL feeds MainGrid, CDS_SQL1 feeds the timeline grid MainGrid2 and CDS_SQL2 feeds the stock
 * grid MainGrid3, with MainGrid and MainGrid3 toggled so that one shows at a time. Waybill loads
 * raise m_querying so the row-change handler skips reloading the timeline mid-load, and the query
 * paths record their statement in m_last for 刷新 to rerun.
 */
#include "operations/U_yw_fhgz.h"
#include "operations/U_yw_hwpk.h"
#include "waybill/U_yw_zdlist.h"
#include "shell/commands.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "system/U_xz_xianl.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

// QPointer, so it reads null once the window is deleted.
QPointer<TF_yw_fhgz> F_yw_fhgz;

namespace {

const QString kTrackWaybills = QStringLiteral("发货单");
const QString kTrackListTitle = QStringLiteral("物流管理系统");
const QString kTrackInfo = QStringLiteral("提示信息");
const QString kNoData = QStringLiteral("没有相关数据！");

// Read besides the shown columns: the key, the branch and what the claim
// dialog and the prints take.
const QStringList kTrackExtras = {QStringLiteral("ID"), QStringLiteral("Filiale1"), QStringLiteral("保险金额"),
                                  QStringLiteral("运单总金额"), QStringLiteral("单据类型")};

// Puts the extra fields first, then each waybill column's field not already present; a field such
// as "ID" that appears in both lists is selected only once.
QString trackSelectList()
{
    QStringList names = kTrackExtras;
    for (const GridColumn &c : TF_yw_fhgz::waybillColumns())
        if (!names.contains(c.field))
            names << c.field;
    return names.join(QStringLiteral(", "));
}

} // namespace

// --- Columns -----------------------------------------------------------------

QList<GridColumn> TF_yw_fhgz::waybillColumns()
{
    // The register's columns, without its audit tick, with 已提货 shown.
    QList<GridColumn> out;
    // Each column is a copy, so flipping hidden here leaves the register's own list untouched.
    for (GridColumn c : TF_yw_zdlist::waybillColumns()) {
        if (c.field == QStringLiteral("已审核"))
            continue;
        if (c.field == QStringLiteral("已提货"))
            c.hidden = false;
        out << c;
    }
    return out;
}

// Same as the register's stock columns minus 运单总金额.
QList<GridColumn> TF_yw_fhgz::stockColumns()
{
    QList<GridColumn> out;
    for (const GridColumn &c : TF_yw_zdlist::stockColumns())
        if (c.field != QStringLiteral("运单总金额"))
            out << c;
    return out;
}

// --- Window ------------------------------------------------------------------

TF_yw_fhgz::TF_yw_fhgz() : WorkWindow(QStringLiteral("发货跟踪"))
{
    setObjectName(QStringLiteral("F_yw_fhgz"));
    // Registered under the same name that the destination picker receives in buildFilters.
    PickCallers::set(QStringLiteral("F_yw_fhgz"), this);
    setUpFrame(this);
    CDS_SQL->setTable(kTrackWaybills);
    // Both extra data sets share CDS_SQL's connection and are owned by the window.
    CDS_SQL1 = new DataSet(CDS_SQL->connection(), this);
    CDS_SQL1->setObjectName(QStringLiteral("CDS_SQL1"));
    CDS_SQL1->setTable(QStringLiteral("货物流程"));
    CDS_SQL2 = new DataSet(CDS_SQL->connection(), this);
    CDS_SQL2->setObjectName(QStringLiteral("CDS_SQL2"));
    CDS_SQL2->setTable(QStringLiteral("库存表"));
    TABLE = new QLineEdit(kTrackWaybills, this);
    TABLE->setObjectName(QStringLiteral("TABLE"));
    TABLE->hide();

    buildCommands();
    buildFilters();
    buildGrids();
    // Commands stay disabled until a query returns rows.
    setFourCommands(false);
}

TF_yw_fhgz::~TF_yw_fhgz() = default;

void TF_yw_fhgz::buildCommands()
{
    frame->addCommand(QStringLiteral("bbAdd"), QStringLiteral("查看"), [this] { viewCurrent(); });
    // Clicking 查询 runs the quick query; its drop-down holds the other queries.
    QAction *query = frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { runQuery(Query::Quick); });
    CommandMenu *queries = frame->commandMenu(query, QToolButton::MenuButtonPopup);
    auto addQuery = [this, queries](const char *caption, Query q) {
        // Only the quick query takes 托运日期 from the filter.
        QAction *a = queries->addAction(QString::fromUtf8(caption), this, [this, q] { runQuery(q); },
                                        q == Query::Quick ? CommandMenu::ReadsFilter : CommandMenu::ReadsNoFilter);
        // m_queryActions maps each Query value, as an int, to its menu action.
        m_queryActions.insert(int(q), a);
    };
    addQuery("快捷查询(&Q)...", Query::Quick);
    queries->addSeparator();
    addQuery("列出未签收单据", Query::Unsigned);
    addQuery("列出未回单单据", Query::NoReceipt);
    addQuery("列出未核销单据", Query::Unsettled);
    queries->addSeparator();
    m_stockAction =
        queries->addAction(QStringLiteral("列出库存货运单"), this, [this] { listStock(); }, CommandMenu::ReadsNoFilter);
    addQuery("按单号查货运单", Query::ByNumber);
    queries->addSeparator();
    m_generalQuery = AddGeneralQuery(queries, QStringLiteral("F_yw_fhgz"));

    frame->addCommand(QStringLiteral("bbpeikuan"), QStringLiteral("赔款"), [this] { claimCurrent(); },
                      QStringLiteral("修改权限"));
    frame->addCommand(QStringLiteral("bbxiugai"), QStringLiteral("刷新"), [this] { bbxiugaiClick(); });
    // The print button does nothing on its own; with InstantPopup a click opens its menu.
    QAction *print = frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    CommandMenu *prints = frame->commandMenu(print, QToolButton::InstantPopup);
    m_printWaybills =
        prints->addAction(QStringLiteral("打印发货单"), this, [this] { printWaybills(); }, CommandMenu::ReadsNoFilter);
    m_printTimeline =
        prints->addAction(QStringLiteral("打印货物流程"), this, [this] { printTimeline(); }, CommandMenu::ReadsNoFilter);
    frame->addCommand(QStringLiteral("bbSaveAs"), QStringLiteral("导出"), [this] { exportTimeline(); });
    frame->addFindToggle(QStringLiteral("bbFind"));
    // Kept from the old tool bar, which never showed it.
    QAction *filter = frame->addCommand(QStringLiteral("bbFilter"), QStringLiteral("筛选"), [this] {
        // Both grids' column filters are toggled together, always taking MainGrid's state as the
        // source.
        const bool on = !MainGrid->columnFilterEnabled();
        MainGrid->setColumnFilterEnabled(on);
        MainGrid2->setColumnFilterEnabled(on);
    });
    filter->setVisible(false);
    frame->addExit();
}

void TF_yw_fhgz::buildFilters()
{
    edit4 = frame->addBranchScope(QStringLiteral("edit4"), QStringLiteral("Check1"));
    frame->addDateRange(QStringLiteral("托运日期"));
    date1 = frame->date1;
    date2 = frame->date2;
    // The server date is parsed as yyyy-MM-dd, and the default range runs from the first of that
    // month to that day.
    const QDate today = QDate::fromString(ServerClock::today(), QStringLiteral("yyyy-MM-dd"));
    date1->setDate(QDate(today.year(), today.month(), 1));
    date2->setDate(today);
    edit1 = frame->addPickField(QStringLiteral("edit1"), QStringLiteral("目的地"),
                                [this] { TF_xz_xianl::pick(QStringLiteral("F_yw_fhgz"), this); });
    // The destination can be typed as well as picked.
    edit1->setReadOnly(false);
    editc = frame->addText(QStringLiteral("editc"), QStringLiteral("运单号"));

    // The find panel's search runs Buttonz5Click.
    frame->addFindPanel(WaybillFindColumns(), QStringLiteral("运单号"), true, [this] { Buttonz5Click(); });
}

void TF_yw_fhgz::buildGrids()
{
    SetUpWaybillGrid(MainGrid, CDS_SQL, waybillColumns());
    MainGrid3 = AddStockGrid(this, frame, QStringLiteral("MainGrid3"), CDS_SQL2, stockColumns());

    timelineBox = new QGroupBox(QStringLiteral("货物流程"), this);
    auto *tl = new QVBoxLayout(timelineBox);
    tl->setContentsMargins(2, 2, 2, 2);
    MainGrid2 = new DataGrid(timelineBox);
    MainGrid2->setObjectName(QStringLiteral("MainGrid2"));
    MainGrid2->setDataSet(CDS_SQL1);
    MainGrid2->setColumns({GridColumn::text(QStringLiteral("日期")).count(QStringLiteral("条数: 0")).widthOf(100),
                           GridColumn::text(QStringLiteral("时间")).widthOf(150),
                           GridColumn::text(QStringLiteral("状态")).widthOf(90),
                           GridColumn::text(QStringLiteral("流程")).widthOf(360),
                           GridColumn::text(QStringLiteral("操作员"))});
    MainGrid2->setEnabled(false);
    tl->addWidget(MainGrid2);
    timelineBox->setFixedHeight(190);
    frame->contentLayout->addWidget(timelineBox);

    // Double-clicking a waybill or stock row opens the report for that row's waybill number.
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] {
        if (!CDS_SQL->isEmpty())
            Commands::runTarget(QStringLiteral("F_report.CYClick"), CDS_SQL->trimmed(QStringLiteral("运单号")));
    });
    connect(MainGrid3, &DataGrid::rowDoubleClicked, this, [this] {
        if (!CDS_SQL2->isEmpty())
            Commands::runTarget(QStringLiteral("F_report.CYClick"), CDS_SQL2->trimmed(QStringLiteral("运单号")));
    });
    // A click on a waybill shows its events.
    connect(CDS_SQL, &DataSet::currentChanged, this, [this](int row) {
        // Skipped during loads and when there is no current row; the load paths call MainGridClick
        // themselves when they need the timeline.
        if (!m_querying && row >= 0)
            MainGridClick();
    });
}

bool TF_yw_fhgz::stockShown() const { return !MainGrid3->isHidden(); }

void TF_yw_fhgz::showStock(bool on)
{
    // Exactly one of the waybill and stock grids is visible after this call.
    MainGrid->setVisible(!on);
    MainGrid3->setVisible(on);
}

// With withPrint false, 打印 keeps whatever state it had.
void TF_yw_fhgz::setFourCommands(bool on, bool withPrint)
{
    frame->setCommandEnabled(QStringLiteral("bbAdd"), on);
    frame->setCommandEnabled(QStringLiteral("bbxiugai"), on);
    frame->setCommandEnabled(QStringLiteral("bbpeikuan"), on);
    if (withPrint)
        frame->setCommandEnabled(QStringLiteral("bbPrint"), on);
}

// --- Queries -----------------------------------------------------------------

SqlClause TF_yw_fhgz::branchCondition() const { return edit4->clause(QStringLiteral("Filiale1")); }

// Quick filters on an inclusive 托运日期 range and a destination substring, Unsigned compares 签收标志 to
// the string "0", NoReceipt compares 已回单 to the number 0, and Unsettled excludes 已核销. ByNumber
// matches a waybill-number substring.
TF_yw_fhgz::Statement TF_yw_fhgz::statementFor(Query q) const
{
    SqlWhere w;
    switch (q) {
    case Query::Quick:
        w.add(QStringLiteral("托运日期 BETWEEN ? AND ?"), {date1->text().trimmed(), date2->text().trimmed()});
        w.contains(QStringLiteral("目的站"), edit1->text().trimmed());
        break;
    case Query::Unsigned: w.equals(QStringLiteral("签收标志"), QStringLiteral("0")); break;
    case Query::NoReceipt: w.equals(QStringLiteral("已回单"), 0); break;
    case Query::Unsettled: w.add(QStringLiteral("核销标志<>?"), {QStringLiteral("已核销")}); break;
    case Query::ByNumber:
        // Every branch's waybills: the number is what the caller asks about.
        w.contains(QStringLiteral("运单号"), editc->text().trimmed());
        break;
    }
    // Every query but ByNumber is limited to the branch scope chosen in edit4.
    if (q != Query::ByNumber)
        w.add(branchCondition());
    return {QStringLiteral("select %1 from 发货单%2").arg(trackSelectList(), w.text()), w.params(),
            QStringLiteral("运单号")};
}

TF_yw_fhgz::Statement TF_yw_fhgz::findStatement() const
{
    SqlWhere w;
    // Uses the find panel's own condition and its own branch scope, not edit4.
    w.add(frame->findPanel->condition()).add(frame->findPanel->scope->clause(QStringLiteral("Filiale1")));
    return {QStringLiteral("select %1 from 发货单%2").arg(trackSelectList(), w.text()), w.params(),
            QStringLiteral("托运日期"), true};
}

TF_yw_fhgz::Statement TF_yw_fhgz::stockStatement() const
{
    // The stock the chosen branch holds.
    SqlWhere w;
    // Only the branch scope applies; all columns are read and sorted by waybill number.
    w.add(branchCondition());
    return {QStringLiteral("select * from 库存表%1 ORDER BY 运单号").arg(w.text()), w.params()};
}

RowSet TF_yw_fhgz::fetch(const Statement &s) const { return FetchWaybillRows(*CDS_SQL->connection(), s); }

bool TF_yw_fhgz::runWaybillStatement(const Statement &s, bool withPrint)
{
    // Raised so the currentChanged handler does not load the timeline for each row while the rows
    // are replaced.
    m_querying = true;
    {
        ListFrame::Busy busy(frame);
        CDS_SQL->close();
        try {
            // On a failed fetch, the flag is cleared, commands and grid are disabled and the
            // exception goes on; m_last keeps the previous statement.
            CDS_SQL->setRows(fetch(s));
        } catch (...) {
            m_querying = false;
            setFourCommands(false);
            MainGrid->setEnabled(false);
            throw;
        }
    }
    m_querying = false;
    // Recorded even when no rows come back, so 刷新 reruns this query.
    m_last = s;
    if (CDS_SQL->isEmpty()) {
        Msg::information(kNoData, kTrackListTitle, this);
        setFourCommands(false);
        MainGrid->setEnabled(false);
        return false;
    }
    // Rows found: commands enabled (打印 only when withPrint), the waybill view and timeline shown,
    // and the current row's events loaded.
    setFourCommands(true, withPrint);
    MainGrid->setEnabled(true);
    showStock(false);
    timelineBox->show();
    MainGridClick();
    return true;
}

bool TF_yw_fhgz::runQuery(Query q)
{
    if (q == Query::ByNumber && editc->text().trimmed().isEmpty()) {
        Msg::information(QStringLiteral("注意：运单号码不能为空！"), kTrackInfo, this);
        editc->setFocus();
        return false;
    }
    // A number search is refused when empty, and it does not enable 打印.
    return runWaybillStatement(statementFor(q), q != Query::ByNumber);
}

// Shows the waybill view before loading; the command states are left as they were and the timeline
// is not reloaded here.
bool TF_yw_fhgz::Buttonz5Click()
{
    showStock(false);
    timelineBox->show();
    const Statement s = findStatement();
    m_querying = true;
    {
        ListFrame::Busy busy(frame);
        CDS_SQL->close();
        try {
            CDS_SQL->setRows(fetch(s));
        } catch (...) {
            m_querying = false;
            throw;
        }
    }
    m_querying = false;
    m_last = s;
    if (CDS_SQL->isEmpty()) {
        Msg::information(kNoData, kTrackListTitle, this);
        return false;
    }
    // The rows are there to be looked at, whatever state the commands are in.
    MainGrid->setEnabled(true);
    return true;
}

bool TF_yw_fhgz::listStock()
{
    const Statement s = stockStatement();
    {
        ListFrame::Busy busy(frame);
        CDS_SQL2->close();
        // The stock set has no row-change hook, so no m_querying guard is needed, and m_last is
        // not changed.
        CDS_SQL2->open(s.sql, s.params);
    }
    if (CDS_SQL2->isEmpty()) {
        Msg::information(kNoData, kTrackListTitle, this);
        setFourCommands(false);
        MainGrid3->setEnabled(false);
        return false;
    }
    setFourCommands(true);
    MainGrid3->setEnabled(true);
    showStock(true);
    return true;
}

void TF_yw_fhgz::MainGridClick()
{
    // Needs an open, non-empty waybill set with a current row.
    if (!CDS_SQL->isOpen() || CDS_SQL->isEmpty() || CDS_SQL->recNo() < 0)
        return;
    // Loads the current waybill's events in ID order; the timeline grid is enabled only when there
    // are any.
    CDS_SQL1->open(QStringLiteral("select ID, 日期, 时间, 状态, 流程, 操作员 from 货物流程 where 运单号=? ORDER BY ID"),
                   {CDS_SQL->trimmed(QStringLiteral("运单号"))});
    MainGrid2->setEnabled(!CDS_SQL1->isEmpty());
}

void TF_yw_fhgz::bbxiugaiClick()
{
    // Refresh reopens the timeline, then reruns the last waybill statement.
    if (CDS_SQL1->isOpen() && !CDS_SQL1->isEmpty())
        CDS_SQL1->reopen();
    if (CDS_SQL->isOpen() && !CDS_SQL->isEmpty()) {
        const int row = CDS_SQL->recNo();
        m_querying = true;
        try {
            CDS_SQL->setRows(fetch(m_last));
        } catch (...) {
            m_querying = false;
            throw;
        }
        m_querying = false;
        // The old row position is restored, clamped to the new size: row 7 with 5 rows left moves
        // to row 4.
        if (row >= 0 && !CDS_SQL->isEmpty())
            CDS_SQL->moveTo(qMin(row, CDS_SQL->recordCount() - 1));
    }
    // The stock list too, when it is the view shown.
    if (stockShown() && CDS_SQL2->isOpen() && !CDS_SQL2->isEmpty())
        CDS_SQL2->reopen();
}

QString TF_yw_fhgz::currentNumber() const
{
    // Takes the number from whichever grid is shown, or returns an empty string when that set has
    // no current row.
    const DataSet *ds = stockShown() ? CDS_SQL2 : CDS_SQL;
    if (!ds->isOpen() || ds->recNo() < 0)
        return QString();
    return ds->trimmed(QStringLiteral("运单号"));
}

void TF_yw_fhgz::viewCurrent()
{
    const QString number = currentNumber();
    if (!number.isEmpty())
        Commands::runTarget(QStringLiteral("F_report.CYClick"), number);
}

bool TF_yw_fhgz::claimCurrent()
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return false;
    return TF_yw_hwpk::open(number);
}

void TF_yw_fhgz::printWaybills()
{
    // Ignored while 打印 is disabled.
    if (!frame->isCommandEnabled(QStringLiteral("bbPrint")))
        return;
    F_report->PrintFromTemplate(QStringLiteral("业务"), QStringLiteral("跟踪发货单清单"), QString(), windowTitle(),
                                CDS_SQL->model());
}

void TF_yw_fhgz::printTimeline()
{
    if (!frame->isCommandEnabled(QStringLiteral("bbPrint")))
        return;
    F_report->PrintFromTemplate(QStringLiteral("业务"), QStringLiteral("运单跟踪流程表"), QString(), windowTitle(),
                                CDS_SQL1->model());
}

bool TF_yw_fhgz::exportTimeline()
{
    // Needs 导出权限 and an export hook; the export is logged only when the hook reports success.
    if (!CheckRight(QStringLiteral("导出权限")))
        return false;
    const auto &hook = UiServices::hooks().exportGrid;
    if (!hook || !hook(this, MainGrid2->flatModel(), windowTitle() + QStringLiteral(".xlsx")))
        return false;
    F_report->log(QString(), QStringLiteral("导出发货跟踪表"), QStringLiteral("导出"), windowTitle());
    return true;
}

// --- The general query tool's hand-off ----------------------------------------

bool TF_yw_fhgz::runBuiltStatement(const QString &sql, const QVariantList &params)
{
    // Joins the branch clause with " and ", so sql must already end in a where condition.
    const SqlClause b = branchCondition();
    return showRows(sql + QStringLiteral(" and ") + b.text, params + b.params);
}

QString TF_yw_fhgz::queryToolTable() const { return QStringLiteral("发货单"); }
QString TF_yw_fhgz::queryToolBranchColumn() const { return QStringLiteral("Filiale1"); }
const BranchScope *TF_yw_fhgz::queryToolScope() const { return edit4; }

bool TF_yw_fhgz::runQueryToolCondition(const SqlClause &condition)
{
    // The tool's condition already holds the branch scope.
    return showRows(QStringLiteral("select %1 from 发货单 where %2 ORDER BY 运单号").arg(trackSelectList(), condition.text),
                    condition.params);
}

// Opens the SQL directly and stores it in m_last; bbAdd, bbxiugai and bbPrint follow whether rows
// came back, while bbpeikuan is left as it was.
bool TF_yw_fhgz::showRows(const QString &sql, const QVariantList &all)
{
    m_querying = true;
    {
        ListFrame::Busy busy(frame);
        CDS_SQL->close();
        try {
            CDS_SQL->open(sql, all);
        } catch (...) {
            m_querying = false;
            throw;
        }
    }
    m_querying = false;
    m_last = {sql, all, QString()};
    const bool rows = !CDS_SQL->isEmpty();
    if (!rows)
        Msg::information(kNoData, kTrackListTitle, this);
    for (const char *c : {"bbAdd", "bbxiugai", "bbPrint"})
        frame->setCommandEnabled(QString::fromUtf8(c), rows);
    MainGrid->setEnabled(rows);
    showStock(false);
    timelineBox->show();
    MainGridClick();
    return rows;
}

// Closes the waybill and timeline sets; the stock set stays open.
void TF_yw_fhgz::clearQuery()
{
    CDS_SQL->close();
    CDS_SQL1->close();
}
