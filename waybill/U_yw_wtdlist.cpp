/*
 * Shows a searchable list of consignment orders from 委托单, with the current order's loading lines
 * from the P_select_配载清单 procedure in a detail grid below it. Each query builds a SqlWhere, runs
 * it through the frame into CDS_SQL and ends in AClick. AClick and every move of the current row
 * call MainGridClick, which reopens the detail and sets the dispatch commands by the order's
 * state. A monthly statistic fills the 上货月收入报表 table on DM->ADOACC and swaps the order view for a
 * summary grid until the next query. The print commands bind CDS_SQL, the detail and sometimes a
 * row read again into report templates.
 */
#include "waybill/U_yw_wtdlist.h"
#include "waybill/waybillui.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/orderprint.h"
#include "waybill/ordertotals.h"
#include "waybill/returnstock.h"
#include "waybill/orderlock.h"
#include "shell/DM.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "system/U_xz_xianl.h"
#include "platform/db/storedproc.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the constructor to the newest window; as a QPointer it reads null once that window is
// destroyed.
QPointer<TF_yw_wtdlist> F_yw_wtdlist;

namespace {

using waybill::kInfo;
// Shared base of every order listing; query and runQueryToolCondition append their own condition
// and ORDER BY to it.
const QString kSelect = QStringLiteral("SELECT * FROM 委托单");

using waybill::db;

// The commands that open the dispatch area's windows, by their targets.
struct Foreign {
    // Object name of the tool bar command.
    const char *name;
    const char *caption;
    // Registered command target; runTarget gets it together with the current 委托单号.
    const char *target;
    // Right passed to addCommand; empty for the two entries that need none.
    const char *right;
};
// Each entry becomes a row command that is locked while its target is not registered.
const Foreign kForeign[] = {
    {"bbfache", "发车", "TF_yw_clfc", "修改权限"},
    {"bbdaoda", "到达", "TF_yw_cldd", "修改权限"},
    {"bbfeiy", "费用", "TF_dd_dcfybx", ""},
    {"bbgenz", "跟踪", "TF_dd_clgz", ""},
};

// The current order's columns, for the header of a print over its lines.
QHash<QString, QVariant> orderVariables(const DataSet *orders)
{
    // One entry per column, holding the value in the current row of orders.
    QHash<QString, QVariant> vars;
    for (const QString &c : orders->columns())
        vars.insert(c, orders->value(c));
    return vars;
}

} // namespace

// The first column counts the listed rows under its 车数 caption; the number columns are summed in
// the footer.
QList<GridColumn> TF_yw_wtdlist::orderColumns()
{
    return {
        GridColumn::text(QStringLiteral("委托单号")).count(QStringLiteral("车数: 0")).widthOf(120),
        GridColumn::text(QStringLiteral("发车类型")),
        GridColumn::text(QStringLiteral("单据状态")),
        GridColumn::text(QStringLiteral("委托日期")),
        GridColumn::text(QStringLiteral("目的地")),
        GridColumn::text(QStringLiteral("承运人名称")),
        GridColumn::text(QStringLiteral("车牌号码")),
        GridColumn::text(QStringLiteral("承运人电话")),
        GridColumn::text(QStringLiteral("到达日期")),
        GridColumn::number(QStringLiteral("总票数")).sum(),
        GridColumn::number(QStringLiteral("总数量")).sum(),
        GridColumn::number(QStringLiteral("总体积")).sum(),
        GridColumn::number(QStringLiteral("总重量")).sum(),
        GridColumn::number(QStringLiteral("总货款")).sum(),
        GridColumn::number(QStringLiteral("运费总额")).sum(),
        GridColumn::number(QStringLiteral("预付运费")).sum(),
        GridColumn::number(QStringLiteral("客户处提")).sum(),
        GridColumn::number(QStringLiteral("分点运费")).sum(),
        GridColumn::number(QStringLiteral("回付金额")).sum(),
        GridColumn::number(QStringLiteral("回扣总额")).sum(),
        GridColumn::number(QStringLiteral("扣款金额")).sum(),
        GridColumn::number(QStringLiteral("总派送费")).sum(),
        GridColumn::number(QStringLiteral("总提付款")).sum(),
        GridColumn::number(QStringLiteral("报销金额")).sum(QString()),
        GridColumn::number(QStringLiteral("已付运费")).sum(),
        GridColumn::number(QStringLiteral("应付余额")).sum(),
        GridColumn::text(QStringLiteral("核销标志")),
        GridColumn::text(QStringLiteral("制单人")),
    };
}

// Everything below this call uses frame, CDS_SQL and MainGrid, so setUpFrame must run first.
TF_yw_wtdlist::TF_yw_wtdlist() : WorkWindow(QStringLiteral("配载发货"))
{
    setObjectName(QStringLiteral("F_yw_wtdlist"));
    F_yw_wtdlist = this;
    // TF_xz_xianl::pick uses the same name to reach this window when a route is chosen for Edit1.
    PickCallers::set(QStringLiteral("F_yw_wtdlist"), this);
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("委托单"));

    // Tool bar.
    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    // Commands that need a current order; the loop below adds each dispatch-area command to them.
    QStringList rowCommands{QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbshuaxin"),
                            QStringLiteral("bbPrint")};
    for (const Foreign &f : kForeign) {
        const QString target = QString::fromUtf8(f.target);
        const QString name = QString::fromUtf8(f.name);
        // target is captured by value because f goes out of scope once the loop ends.
        frame->addCommand(name, QString::fromUtf8(f.caption),
                          [this, target] { Commands::runTarget(target, CDS_SQL->trimmed(QStringLiteral("委托单号"))); },
                          QString::fromUtf8(f.right));
        // Stays off until the dispatch area registers its window.
        frame->setLocked(name, !Commands::hasTarget(target));
        rowCommands << name;
    }

    // Clicking the button itself runs the quick query; its arrow opens the menu below.
    QAction *chax = frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { query(Query::Quick); });
    CommandMenu *queries = frame->commandMenu(chax, QToolButton::MenuButtonPopup);
    // A null caption marks a separator; the Query paired with it is never used.
    const QList<QPair<const char *, Query>> entries{
        {"快捷查询(&Q)...", Query::Quick}, {"按目的网点查询", Query::ByDestinationBranch},
        {nullptr, Query::Quick},           {"列出未发委托单", Query::Unsent},
        {"列出在途委托单", Query::OnTheWay}, {"列出到达委托单", Query::Arrived},
        {nullptr, Query::Quick},           {"列出目的站未到委托单", Query::DestinationNotArrived},
        {"列出目的站全部委托单", Query::DestinationAll}, {nullptr, Query::Quick},
        {"列出本日委托单", Query::Today},   {"列出本月委托单", Query::ThisMonth},
        {"列出本年委托单", Query::ThisYear}, {nullptr, Query::Quick},
        {"列出所有委托单", Query::All}};
    for (const auto &e : entries) {
        if (!e.first) {
            queries->addSeparator();
            continue;
        }
        const Query q = e.second;
        // The state and this day's, month's and year's lists take no date from the filter.
        const bool dated = q != Query::Unsent && q != Query::OnTheWay && q != Query::Today && q != Query::ThisMonth
                           && q != Query::ThisYear;
        // For example, Arrived calls dates(w) in query and gets ReadsFilter, while Today matches
        // the server date alone and gets ReadsNoFilter.
        QAction *a = queries->addAction(QString::fromUtf8(e.first), this, [this, q] { query(q); },
                                        dated ? CommandMenu::ReadsFilter : CommandMenu::ReadsNoFilter);
        a->setObjectName(QString::fromUtf8(e.first));
    }
    // Built but hidden, so only code can call monthStatistic.
    actMonthStatistic = queries->addAction(QStringLiteral("统计上货月收入"), this, [this] { monthStatistic(); });
    actMonthStatistic->setVisible(false);
    QAction *wncx = queries->addAction(
        QStringLiteral("万能查询"), this,
        [this] { Commands::runTarget(QStringLiteral("TF_wncx"), QStringLiteral("F_yw_wtdlist")); },
        CommandMenu::ReadsNoFilter);
    // Checked once at construction; a target registered later leaves the entry disabled.
    wncx->setEnabled(Commands::hasTarget(QStringLiteral("TF_wncx")));

    frame->addRefresh();
    // The handler does nothing; the InstantPopup menu below does the work.
    QAction *print = frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    prints = frame->commandMenu(print, QToolButton::InstantPopup);
    prints->addAction(QStringLiteral("打印委托清单"), this, [this] { printOrders(); }, CommandMenu::ReadsNoFilter);
    prints->addAction(QStringLiteral("配载装车清单"), this, [this] { printLoadingList(); }, CommandMenu::ReadsNoFilter);
    // Entries that are not offered; the two order sheets are off as well.
    struct Hidden {
        const char *caption;
        std::function<void()> run;
        bool enabled;
    };
    // The month print is listed last on purpose; actMonthPrint below is taken as the menu's final
    // action.
    const Hidden hidden[] = {
        {"委托清单(单张)", [this] { printOrderSheets(); }, false},
        {"委托清单(多张)", [this] { printOrderSheets(); }, false},
        {"打印随车清单", [this] { printTripList(); }, true},
        {"打印门市余额报表（上货）", [this] { printShopLoading(); }, true},
        {"打印门市余额报表（下货）", [this] { printShopUnloading(); }, true},
        {"下货配载门市应收报表", [this] { printShopReceivable(); }, true},
        {"打印月收入报表（上货）", [this] { printMonth(); }, true}};
    for (const Hidden &h : hidden) {
        QAction *a = prints->addAction(QString::fromUtf8(h.caption), this, h.run);
        a->setVisible(false);
        a->setEnabled(h.enabled);
    }
    // Depends on the loop above adding printMonth's entry last; reordering hidden changes which
    // action this points to.
    actMonthPrint = prints->actions().constLast();
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), windowTitle() + QStringLiteral(".xlsx"),
                     QStringLiteral("导出委托清单"));
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit();
    // The row commands stay off until a query fills the list.
    frame->setRowCommands(rowCommands, true);
    frame->setRowCommandsEnabled(false);
    // The frame's own double-click command is cleared so that only MainGridDblClick answers a
    // double click.
    frame->setDoubleClickCommand(QString());
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] { MainGridDblClick(); });

    // Filters.
    frame->addDateRange(QStringLiteral("委托日期"));
    Edit1 = frame->addText(QStringLiteral("Edit1"), QStringLiteral("目的地"));
    // The trailing button opens the route picker with this window as caller; the picker is
    // expected to write its choice back into Edit1.
    QAction *route = Edit1->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    route->setObjectName(QStringLiteral("Edit1_button"));
    connect(route, &QAction::triggered, this, [this] { TF_xz_xianl::pick(QStringLiteral("F_yw_wtdlist"), this); });
    // The leading empty entry lets both branch choices be left blank.
    QStringList branches{QString()};
    for (const auto &r : db().query(QStringLiteral("SELECT 单位名称 FROM 单位设置 ORDER BY 单位编码")).rows)
        branches << r.value(0).toString().trimmed();
    facwd = frame->addChoice(QStringLiteral("facwd"), QStringLiteral("发车网点"), branches);
    mudwd = frame->addChoice(QStringLiteral("mudwd"), QStringLiteral("目的网点"), branches);
    frame->filterBreak();
    // Each caption stands for a fixed column.
    QList<FieldChoice> fields;
    for (const char *c : {"委托单号", "单据类型", "单据状态", "发车类型", "始发地", "承运人名称", "同行单号", "车牌号码"})
        fields.append({QString::fromUtf8(c), QString::fromUtf8(c)});
    // editb chooses which column the free text in editc is matched against in the quick query.
    editb = frame->addFieldChooser(QStringLiteral("editb"), fields, QStringLiteral("委托单号"));
    editc = frame->addText(QStringLiteral("editc"), QString());
    // Edit4 supplies the branch condition for query, monthStatistic and the query tool.
    Edit4 = frame->addBranchScope(QStringLiteral("Edit4"), QStringLiteral("Check1"));
    edit2 = frame->addText(QStringLiteral("edit2"), QString());
    edit3 = frame->addText(QStringLiteral("edit3"), QString());
    TABLE = frame->addText(QStringLiteral("TABLE"), QString());
    // Hidden fields; TABLE carries the table name and edita later carries the month that
    // printMonth shows.
    TABLE->setText(QStringLiteral("委托单"));
    edita = frame->addText(QStringLiteral("edita"), QString());
    for (QLineEdit *hidden : {edit2, edit3, TABLE, edita})
        hidden->hide();
    frame->filterBreak();
    QList<FieldChoice> find;
    for (const char *c : {"委托单号", "单据状态", "单据类型", "发车类型", "始发地", "目的地", "承运人名称", "车牌号码",
                          "承运人电话", "制单人", "核销标志"})
        find.append({QString::fromUtf8(c), QString::fromUtf8(c)});
    // The find panel runs Query::Find, which also takes its branch scope from the panel rather
    // than from Edit4.
    frame->addFindPanel(find, QStringLiteral("委托单号"), true, [this] { query(Query::Find); });

    // The order view.
    MainGrid->setColumns(orderColumns());
    MainGrid->setRowColour([this](int row) {
        // Column values are trimmed before the compare; any other state gets an invalid QColor.
        const QString state = CDS_SQL->valueAt(row, QStringLiteral("单据状态")).toString().trimmed();
        if (state == QStringLiteral("在途中"))
            return QColor(0xC1, 0xFF, 0xC1);
        if (state == QStringLiteral("到终点"))
            return QColor(0xCE, 0xD9, 0xF8);
        return QColor();
    });

    // The detail: the current order's loading lines.
    detailBox = new QGroupBox(QStringLiteral("明细单"), this);
    auto *dl = new QVBoxLayout(detailBox);
    dl->setContentsMargins(2, 2, 2, 2);
    // The detail set reads through the same db() connection as the orders.
    ADOStoredProc1 = new StoredProc(&db(), this);
    ADOStoredProc1->setObjectName(QStringLiteral("ADOStoredProc1"));
    MainGrid2 = new DataGrid(detailBox);
    MainGrid2->setObjectName(QStringLiteral("MainGrid2"));
    MainGrid2->setDataSet(ADOStoredProc1);
    MainGrid2->setColumns({
        GridColumn::text(QStringLiteral("运单号")).count(QStringLiteral("票数: 0")),
        GridColumn::text(QStringLiteral("托运日期")),
        GridColumn::text(QStringLiteral("发货人")),
        GridColumn::text(QStringLiteral("目的站")),
        GridColumn::text(QStringLiteral("品名")),
        GridColumn::number(QStringLiteral("总数量")).sum(),
        GridColumn::number(QStringLiteral("已发数量"), QStringLiteral("装车数量")).sum(),
        GridColumn::number(QStringLiteral("库存数量")).sum(),
        GridColumn::text(QStringLiteral("货物编号")),
        GridColumn::number(QStringLiteral("总重量")).sum(),
        GridColumn::number(QStringLiteral("总体积")).sum(),
        GridColumn::text(QStringLiteral("提货方式")),
        GridColumn::text(QStringLiteral("提送网点")),
        GridColumn::number(QStringLiteral("运单总金额")).sum(),
        GridColumn::number(QStringLiteral("佣金")).sum(),
        GridColumn::number(QStringLiteral("提付")).sum(),
        GridColumn::number(QStringLiteral("代收货款")).sum(),
        GridColumn::text(QStringLiteral("收货人")),
        GridColumn::text(QStringLiteral("收货电话")),
        GridColumn::text(QStringLiteral("要求回单")),
        GridColumn::text(QStringLiteral("签收人")),
        GridColumn::text(QStringLiteral("签收日期")),
        GridColumn::text(QStringLiteral("签收备注")),
    });
    MainGrid2->setRowColour([this](int row) { return orders::splitLineColour(ADOStoredProc1, row); });
    // Stays disabled until MainGridClick finds loading lines for the current order.
    MainGrid2->setEnabled(false);
    connect(MainGrid2, &DataGrid::rowDoubleClicked, this, [this] { MainGrid2DblClick(); });
    dl->addWidget(MainGrid2);
    frame->contentLayout->addWidget(detailBox, 1);

    // monthData reads DM->ADOACC, the connection that holds the monthly report table, not db().
    monthData = new DataSet(&DM->ADOACC, this);
    MainGrid3 = new DataGrid(this);
    MainGrid3->setObjectName(QStringLiteral("MainGrid3"));
    MainGrid3->setDataSet(monthData);
    QList<GridColumn> month{GridColumn::text(QStringLiteral("网点"))};
    for (const char *c : {"票数", "总收入", "现付", "提付", "回单", "月结", "总费用", "运费", "回扣", "转运费用", "毛利", "纯利"})
        month << GridColumn::number(QString::fromUtf8(c), QString::fromUtf8(c) == QStringLiteral("票数")
                                                              ? QStringLiteral("车数")
                                                              : QString())
                     .sum();
    MainGrid3->setColumns(month);
    // Shown only by showOrders(false) after a successful monthStatistic.
    MainGrid3->hide();
    frame->contentLayout->addWidget(MainGrid3, 1);

    // The detail and the row rule follow the current order however it moves.
    connect(CDS_SQL, &DataSet::currentChanged, this, [this] { MainGridClick(); });
}

TF_yw_wtdlist::~TF_yw_wtdlist() = default;

bool TF_yw_wtdlist::canClose()
{
    // Empties the monthly report table on each close; the result of exec is not checked, and
    // closing is always allowed.
    DM->ADOACC.exec(QStringLiteral("DELETE FROM 上货月收入报表"));
    return true;
}

void TF_yw_wtdlist::showOrders(bool on)
{
    // Either the order list with its detail or the monthly grid is visible, never both.
    MainGrid->setVisible(on);
    detailBox->setVisible(on);
    MainGrid3->setVisible(!on);
}

bool TF_yw_wtdlist::query(Query q)
{
    // Dates are passed as the trimmed text of the date fields, not as parsed dates.
    const QString d1 = frame->date1->text().trimmed();
    const QString d2 = frame->date2->text().trimmed();
    auto dates = [&](SqlWhere &w) { w.add(QStringLiteral("委托日期 BETWEEN ? AND ?"), {d1, d2}); };
    // The current day comes from the server clock, so Today, ThisMonth and ThisYear follow the
    // server rather than the workstation.
    const QDate today = ServerClock::now().date();
    // Orders are scoped by their own branch unless a case below switches to the destination
    // branch.
    QString scopeColumn = QStringLiteral("单位编码");
    QString order = QStringLiteral(" ORDER BY 委托单号");
    SqlWhere w;
    switch (q) {
    case Query::ByDestinationBranch:
        scopeColumn = QStringLiteral("目的网点编码");
        // Same filters as the quick query, only scoped by the destination branch.
        [[fallthrough]];
    case Query::Quick:
        dates(w);
        w.contains(QStringLiteral("目的地"), Edit1->text().trimmed())
            .contains(QStringLiteral("发车网点"), facwd->currentText().trimmed())
            .contains(QStringLiteral("目的网点"), mudwd->currentText().trimmed())
            .contains(editb->column(), editc->text().trimmed());
        break;
    case Query::Unsent:
        w.equals(QStringLiteral("单据状态"), QStringLiteral("未发车"));
        break;
    case Query::OnTheWay:
        w.equals(QStringLiteral("单据状态"), QStringLiteral("在途中"));
        break;
    case Query::Arrived:
        dates(w);
        w.equals(QStringLiteral("单据状态"), QStringLiteral("到终点"));
        break;
    case Query::DestinationNotArrived:
        dates(w);
        w.add(QStringLiteral("单据状态<>?"), {QStringLiteral("到终点")});
        scopeColumn = QStringLiteral("目的网点编码");
        break;
    case Query::DestinationAll:
        dates(w);
        scopeColumn = QStringLiteral("目的网点编码");
        break;
    case Query::Today:
        w.equals(QStringLiteral("委托日期"), today.toString(QStringLiteral("yyyy-MM-dd")));
        break;
    case Query::ThisMonth:
        // 文本日期 is matched by prefix: a yyyy-MM prefix takes every order of the server's current
        // month, and a yyyy prefix in ThisYear every order of the year.
        w.add(likePrefix(QStringLiteral("文本日期"), today.toString(QStringLiteral("yyyy-MM"))));
        break;
    case Query::ThisYear:
        w.add(likePrefix(QStringLiteral("文本日期"), today.toString(QStringLiteral("yyyy"))));
        break;
    case Query::All:
        // Declining returns false before anything runs, so the list keeps its rows.
        if (!Msg::question(QStringLiteral("确定要查询日期 %1 至 %2 的数据？").arg(d1, d2), QStringLiteral("提示"), this))
            return false;
        dates(w);
        break;
    case Query::Find:
        w.add(frame->findPanel->condition());
        // Find and DriverTrips sort newest first; every other case sorts by order number.
        order = QStringLiteral(" ORDER BY 委托日期 DESC");
        break;
    case Query::DriverTrips:
        dates(w);
        w.equals(QStringLiteral("发车类型"), QStringLiteral("司机发车"));
        order = QStringLiteral(" ORDER BY 委托日期 DESC");
        break;
    }
    // The branch condition is added last, so it applies to every case.
    w.add(q == Query::Find ? frame->findPanel->scope->clause(scopeColumn) : Edit4->clause(scopeColumn));
    // Brings back the order view after a monthly statistic.
    showOrders(true);
    frame->runQuery(kSelect + w.text() + order, w.params(), false);
    // The result is what AClick reports for the new listing.
    return AClick();
}

QString TF_yw_wtdlist::queryToolTable() const { return QStringLiteral("委托单"); }
QString TF_yw_wtdlist::queryToolBranchColumn() const { return QStringLiteral("单位编码"); }
const BranchScope *TF_yw_wtdlist::queryToolScope() const { return Edit4; }

bool TF_yw_wtdlist::runQueryToolCondition(const SqlClause &condition)
{
    // The detail is closed before the new listing so no lines of the previous order remain.
    ADOStoredProc1->close();
    showOrders(true);
    // The query tool's condition carries no WHERE keyword, so it is added here.
    frame->runQuery(kSelect + QStringLiteral(" where ") + condition.text + QStringLiteral(" ORDER BY 委托单号"),
                    condition.params, false);
    return AClick();
}

bool TF_yw_wtdlist::AClick()
{
    // The result of checkEmpty is what query and runQueryToolCondition return.
    const bool rows = frame->checkEmpty();
    // Also without rows: the detail of an order no longer listed goes.
    MainGridClick();
    return rows;
}

void TF_yw_wtdlist::MainGridClick()
{
    // An empty list or no current row leaves the detail closed and its grid disabled.
    if (CDS_SQL->isEmpty() || CDS_SQL->recNo() < 0) {
        ADOStoredProc1->close();
        MainGrid2->setEnabled(false);
        return;
    }
    ADOStoredProc1->setProcName(QStringLiteral("P_select_配载清单"));
    ADOStoredProc1->setParam(QStringLiteral("@委托单号"), CDS_SQL->trimmed(QStringLiteral("委托单号")));
    // The procedure is reopened every time the current row moves or a query ends.
    ADOStoredProc1->openProc();
    MainGrid2->setEnabled(!ADOStoredProc1->isEmpty());
    const QString state = CDS_SQL->trimmed(QStringLiteral("单据状态"));
    // An order not yet sent can only be dispatched, one on the way can only arrive, and one at its
    // end does neither; any other state leaves both commands as they were.
    if (state == QStringLiteral("未发车")) {
        frame->setCommandEnabled(QStringLiteral("bbfache"), true);
        frame->setCommandEnabled(QStringLiteral("bbdaoda"), false);
    } else if (state == QStringLiteral("在途中")) {
        frame->setCommandEnabled(QStringLiteral("bbfache"), false);
        frame->setCommandEnabled(QStringLiteral("bbdaoda"), true);
    } else if (state == QStringLiteral("到终点")) {
        frame->setCommandEnabled(QStringLiteral("bbfache"), false);
        frame->setCommandEnabled(QStringLiteral("bbdaoda"), false);
    }
}

void TF_yw_wtdlist::bbAddClick()
{
    // The dialog lives on the stack and closes before the method returns; the list is not
    // re-queried here.
    TF_yw_wtd dlg(this);
    dlg.showModal();
}

void TF_yw_wtdlist::bbxiugaiClick()
{
    if (CDS_SQL->isEmpty())
        return;
    const QString number = CDS_SQL->trimmed(QStringLiteral("委托单号"));
    // Each pair is a flag column and the label named in the message; every flag must read 未核销. If
    // 提付收款标志 holds anything else, for example, the message names 提付款 and editing stops there.
    const QList<QPair<const char *, const char *>> guards{
        {"核销标志", "运费"}, {"提付收款标志", "提付款"}, {"代收收款标志", "代收款"}};
    for (const auto &g : guards)
        if (CDS_SQL->trimmed(QString::fromUtf8(g.first)) != QStringLiteral("未核销")) {
            Msg::information(QStringLiteral("注意：< %1 > 单据 <%2> 已经结算过，不能修改，若需修改，请取消核销！")
                                 .arg(number, QString::fromUtf8(g.second)),
                             kInfo, this);
            return;
        }
    // Edita is set to the order number before WClick opens the edit form.
    F_report->Edita = number;
    TF_yw_wtd::WClick(number);
}

void TF_yw_wtdlist::MainGridDblClick()
{
    if (CDS_SQL->isEmpty())
        return;
    F_report->Edita = CDS_SQL->trimmed(QStringLiteral("委托单号"));
    // Opens the order with CWClick, where the edit command uses WClick.
    TF_yw_wtd::CWClick(F_report->Edita);
}

void TF_yw_wtdlist::MainGrid2DblClick()
{
    if (ADOStoredProc1->isEmpty())
        return;
    // The waybill's read-only opening belongs to the waybill form.
    Commands::runTarget(QStringLiteral("F_report.CYClick"), ADOStoredProc1->trimmed(QStringLiteral("运单号")));
}

void TF_yw_wtdlist::bbshanchuClick()
{
    if (CDS_SQL->isEmpty())
        return;
    const QString number = CDS_SQL->trimmed(QStringLiteral("委托单号"));
    // A payment recorded since the list was read counts too; the delete
    // decides again on the row it takes.
    const QVariant stored = db().scalar(QStringLiteral("SELECT 核销标志 FROM 委托单 WHERE 委托单号=?"), {number});
    const QString flag = (stored.isValid() ? stored.toString() : CDS_SQL->text(QStringLiteral("核销标志"))).trimmed();
    if (flag != QStringLiteral("未核销")) {
        Msg::information(orders::settledDeleteText(), kInfo, this);
        return;
    }
    // An order whose branch account is settled is refused before the user is asked.
    if (orders::BranchAccountSettled(db(), number)) {
        Msg::information(orders::branchSettledDeleteText(), kInfo, this);
        return;
    }
    if (!Msg::question(QStringLiteral("注意：是否删除此委托单？删除后将删除此单相关的网点往来帐目信息，并且已删除数据不能恢复！"),
                       QStringLiteral("提示"), this, Msg::Icon::None))
        return;
    // The flags carry the outcome out of the try block, so every message below opens after tx has
    // been destroyed.
    bool busy = false, gone = false, settled = false, branchSettled = false, moved = false;
    try {
        Transaction tx(db());
        // An order deleted while being loaded would leave lines that never travel.
        busy = !orders::lockOrderForTransaction(db(), number);
        if (!busy) {
            // Taken before it is read: a payment or an arrival committed while
            // the question was on screen decides here.
            const orders::DeleteGate gate = orders::takeOrderForDelete(db(), number);
            gone = gate == orders::DeleteGate::Gone;
            settled = gate == orders::DeleteGate::Settled;
            branchSettled = gate == orders::DeleteGate::BranchSettled;
            moved = gate == orders::DeleteGate::Moved;
            if (gate == orders::DeleteGate::Open) {
                // Stock return and row removal both run inside tx, which commits only when the
                // removal took exactly one row.
                orders::ReturnOrderForDelete(db(), number);
                // Deleted meanwhile at another workstation: nothing of this goes.
                gone = CDS_SQL->remove() != 1;
                if (!gone) {
                    // The log entry is written before the commit, so it belongs to the same
                    // transaction.
                    F_report->log(number, QStringLiteral("删除委托单"), QStringLiteral("删除"), windowTitle());
                    tx.commit();
                }
            }
        }
    } catch (...) {
        // The list shows what the database kept.
        CDS_SQL->reopen();
        // The exception is passed on after the list is reopened.
        throw;
    }
    // At most one of moved, settled and branchSettled is set, since each comes from a different
    // gate value; busy excludes all three.
    if (moved) {
        Msg::information(orders::arrivedGoodsMovedText(), kInfo, this);
        return;
    }
    if (settled) {
        // Shown after the rollback, so the order is not held while the user reads it.
        CDS_SQL->rereadRow(CDS_SQL->recNo());
        Msg::information(orders::settledDeleteText(), kInfo, this);
        return;
    }
    if (branchSettled) {
        Msg::information(orders::branchSettledDeleteText(), kInfo, this);
        return;
    }
    if (busy) {
        Msg::information(orders::orderBusyText(), kInfo, this);
        return;
    }
    if (gone) {
        Msg::information(UiServices::rowGoneText(), kInfo, this);
        // The detail is refreshed for whatever row is now current.
        MainGridClick();
        return;
    }
    Msg::information(QStringLiteral("此委托单已删除！"), kInfo, this);
    // The removed row is no longer current, so the detail is read for the new one.
    MainGridClick();
}

bool TF_yw_wtdlist::monthStatistic()
{
    ADOStoredProc1->close();
    // Set before the question, so printMonth is allowed even when the statistic is declined or
    // finds nothing.
    monthPrintReady = true;
    const QDate d = frame->date1->date();
    // A valid date gives yyyy-MM; otherwise the first seven characters of the field's text are
    // used as they stand.
    const QString month = d.isValid() ? d.toString(QStringLiteral("yyyy-MM")) : frame->date1->text().trimmed().left(7);
    edita->setText(month);
    if (!Msg::question(QStringLiteral("确定要查询统计 %1 年的数据？").arg(month), QStringLiteral("提示"), this))
        return false;
    // The report table is emptied before the read, so an empty result leaves it empty.
    DM->ADOACC.exec(QStringLiteral("DELETE FROM 上货月收入报表"));
    SqlWhere w;
    // Same month prefix on 文本日期 and the same Edit4 branch scope as the listing.
    w.add(likePrefix(QStringLiteral("文本日期"), month)).add(Edit4->clause(QStringLiteral("单位编码")));
    // The transfer column is the one the order save writes.
    const RowSet groups = db().query(
        QStringLiteral("SELECT 目的地, COUNT(*), SUM(现结总计), SUM(月结总计), SUM(回结总计), SUM(总提付款), SUM(本车收入), "
                       "SUM(运费总额), SUM(回扣总额), SUM(总中转费), SUM(本车毛利) FROM 委托单") +
            w.text() + QStringLiteral(" GROUP BY 目的地 ORDER BY 目的地"),
        w.params());
    if (groups.rows.isEmpty()) {
        Msg::information(QStringLiteral("没有相关数据！"), QStringLiteral("物流管理系统"), this);
        return false;
    }
    {
        // The transaction covers only the inserts on DM->ADOACC; the read from db() happened
        // outside it.
        Transaction tx(DM->ADOACC);
        for (const auto &g : groups.rows) {
            // n reads column i of the grouped row as a double.
            auto n = [&g](int i) { return g.value(i).toDouble(); };
            // Columns map by position: 总收入 is column 6, 现付 2, 提付 5, 回单 4, 月结 3, and 总费用 is the sum
            // of 2, 3, 4 and 5. With 现结 100, 月结 50, 回结 30 and 提付 20, 总费用 is 200. 纯利 is not
            // written.
            DM->ADOACC.exec(QStringLiteral("INSERT INTO 上货月收入报表 (网点, 票数, 总收入, 现付, 提付, 回单, 月结, 总费用, 运费, "
                                           "回扣, 转运费用, 毛利) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                            {g.value(0).toString().trimmed(), n(1), n(6), n(2), n(5), n(4), n(3),
                             n(2) + n(4) + n(3) + n(5), n(7), n(8), n(9), n(10)});
        }
        tx.commit();
    }
    monthData->open(QStringLiteral("SELECT * FROM 上货月收入报表 ORDER BY ID"));
    // Switches to the monthly grid until the next query calls showOrders(true).
    showOrders(false);
    return true;
}

void TF_yw_wtdlist::printOrders()
{
    // Binds only the order list, with no header variables.
    orders::PrintOrderTemplate(QStringLiteral("业务"), QStringLiteral("配载委托清单"), QStringLiteral("报表名称:委托清单"),
                               QString(), windowTitle(), {CDS_SQL->model()});
}

void TF_yw_wtdlist::printLoadingList()
{
    // Needs 打印权限; without it nothing is read or printed.
    if (!CheckRight(QStringLiteral("打印权限")))
        return;
    auto *vehicle = new DataSet(&db(), this);
    // The vehicle record is found by the current order's trimmed plate number.
    vehicle->open(QStringLiteral("SELECT * FROM 车辆档案 WHERE 车牌号=? ORDER BY ID"),
                  {CDS_SQL->trimmed(QStringLiteral("车牌号码"))});
    // Binds the loading lines, the order list and the vehicle; the header comes from the current
    // order's columns.
    orders::PrintOrderTemplate(QStringLiteral("业务"), QStringLiteral("配载委托清单明细"),
                               QStringLiteral("报表名称:配载装车清单"), QString(), windowTitle(),
                               {ADOStoredProc1->model(), CDS_SQL->model(), vehicle->model()}, orderVariables(CDS_SQL),
                               false);
    // Deleted later rather than at once, after the print call has returned.
    vehicle->deleteLater();
}

void TF_yw_wtdlist::printTripList()
{
    // Unlike the loading list, this print checks no right.
    orders::PrintOrderTemplate(QStringLiteral("专用报表"), QStringLiteral("随车清单"), QStringLiteral("报表名称:随车清单"),
                               QString(), windowTitle(), {ADOStoredProc1->model(), CDS_SQL->model()},
                               orderVariables(CDS_SQL));
}

void TF_yw_wtdlist::printMonth()
{
    // Does nothing until monthStatistic has run in this window.
    if (!monthPrintReady)
        return;
    orders::PrintOrderTemplate(QStringLiteral("专用报表"), QStringLiteral("月收入报表(上货)"),
                               QStringLiteral("报表名称:月收入上货报表报表"), QString(), windowTitle(), {monthData->model()},
                               {{QStringLiteral("月份"), edita->text()}}, false);
}

void TF_yw_wtdlist::printOrderSheets()
{
    // No command fills a second order set, so the sheets bind the listed orders only.
    orders::PrintOrderTemplate(QStringLiteral("业务"), QStringLiteral("配载委托清单"), QString(), QString(), windowTitle(),
                               {CDS_SQL->model()}, {}, false);
}

bool TF_yw_wtdlist::printShopLoading()
{
    const QString question = QStringLiteral("注意：打印门市余额报表(上货)报表，系统将查询 %1 至 %2 的始发《司机发车》数据。")
                                 .arg(frame->date1->text().trimmed(), frame->date2->text().trimmed());
    if (!Msg::question(question, QStringLiteral("提示"), this))
        return false;
    // Replaces the listing with driver trips in the date range, and prints even when that query
    // finds no rows.
    query(Query::DriverTrips);
    // Returns the print call's result; declining the question returns false without querying.
    return orders::PrintOrderTemplate(QStringLiteral("专用报表"), QStringLiteral("门市余额报表(上货)"),
                                      QStringLiteral("报表名称:门市余额上货报表"), QString(), windowTitle(),
                                      {CDS_SQL->model()},
                                      {{QStringLiteral("开始日期"), frame->date1->text().trimmed()},
                                       {QStringLiteral("结束日期"), frame->date2->text().trimmed()}},
                                      false);
}

void TF_yw_wtdlist::printShopUnloading()
{
    // Binds whatever the list currently shows, with no query of its own.
    orders::PrintOrderTemplate(QStringLiteral("专用报表"), QStringLiteral("门市余额报表(下货)"),
                               QStringLiteral("报表名称:门市余额下货报表"), QString(), windowTitle(), {CDS_SQL->model()},
                               {}, false);
}

void TF_yw_wtdlist::printShopReceivable()
{
    // The current order read again heads the report; its lines are the rows.
    auto *order = new DataSet(&db(), this);
    // Read again by the current order number, so the header reflects the database rather than the
    // list.
    order->open(kSelect + QStringLiteral(" WHERE 委托单号=? ORDER BY ID"), {CDS_SQL->trimmed(QStringLiteral("委托单号"))});
    orders::PrintOrderTemplate(QStringLiteral("专用报表"), QStringLiteral("下货配载门市应收报表"),
                               QStringLiteral("报表名称:下货配载门市应收报表"), QString(), windowTitle(),
                               {ADOStoredProc1->model(), order->model()}, {}, false);
    // Deleted later, once the print call has returned.
    order->deleteLater();
}
