/*
 * Builds the driver and partner order payment windows on one class, TF_cw_orderpay, driven
 * entirely by an OrderPaymentConfig. Rows reach the grid through a LedgerPager: conditions builds
 * the filter for a view, view and search run it, and appendDrillDown adds an analysis's selection.
 * A single payment opens the TF_cw_fkcz dialog, while reversals and batches call the ledger
 * service and then rewrite, drop or reload the pager's rows. The four ledger callbacks at the end
 * keep the pager in step with a committed row, and the partner window prints either the server
 * rows of the last load or the one row a reversal read.
 */
#include "settlement/U_cw_sjfk.h"
#include "settlement/ledgerpager.h"
#include "settlement/reversal.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/windows_common.h"
#include "schema/schema.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

// Global handles of the two windows; a QPointer turns null by itself once its window is destroyed.
QPointer<TF_cw_sjfk> F_cw_sjfk;
QPointer<TF_cw_thfk> F_cw_thfk;

namespace {

// Captions and column names are written as UTF-8 literals and pass through here on the way to a
// QString.
QString zhp(const char *s) { return QString::fromUtf8(s); }

const QString kOrderTable = QStringLiteral("委托单");
const QString kOrderKey = QStringLiteral("委托单号");
const QString kPayInfo = QStringLiteral("提示信息");
const QString kOrderPartnerTrip = QStringLiteral("同行外包");
// A trip type read as the ledger reads it, so that the list and the amount
// paid agree on what a partner trip is.
const QString kOrderTripType = QStringLiteral("TRIM(COALESCE(发车类型,''))");

GridColumn orderText(const char *f) { return GridColumn::text(zhp(f)); }
// A numeric column whose footer shows its sum with two decimals.
GridColumn orderSum(const char *f) { return GridColumn::number(zhp(f)).sum(QStringLiteral("0.00")); }

QList<FieldChoice> orderChoices(std::initializer_list<const char *> names)
{
    QList<FieldChoice> out;
    for (const char *n : names)
        out.append({zhp(n), zhp(n)});
    return out;
}

} // namespace

TF_cw_orderpay::TF_cw_orderpay(const OrderPaymentConfig &config) : WorkWindow(config.caption), m_config(config)
{
    // The object name is the config's global, which the pager also receives as its window name.
    setObjectName(m_config.global);
    setUpFrame(this);

    frame->addCommand(QStringLiteral("bbDanju"), zhp("查看"), [this] { bbDanjuClick(); });
    // The button itself does nothing; only the four menu items below act.
    frame->addCommand(QStringLiteral("bbAdd"), zhp("核销"), [] {});
    CommandMenu *settle = frame->commandMenu(QStringLiteral("bbAdd"), true);
    dxBarButton1 = settle->addAction(zhp("确认核销(单票)"), this, [this] { payClick(); });
    dxBarButton2 = settle->addAction(zhp("取消核销(单票)"), this, [this] { reverseClick(); });
    settle->addSeparator();
    dxBarButton3 = settle->addAction(zhp("确认核销(批量)"), this, [this] { batchPayClick(); });
    dxBarButton4 = settle->addAction(zhp("取消核销(批量)"), this, [this] { batchReverseClick(); });
    dxBarButton1->setObjectName(QStringLiteral("dxBarButton1"));
    dxBarButton2->setObjectName(QStringLiteral("dxBarButton2"));
    dxBarButton3->setObjectName(QStringLiteral("dxBarButton3"));
    dxBarButton4->setObjectName(QStringLiteral("dxBarButton4"));
    // Ticking and unticking go through the pager, which keeps the ticked keys that the batches
    // read.
    frame->addCommand(QStringLiteral("bbSelect"), zhp("全选"), [this] { m_pager->selectAll(); });
    frame->addCommand(QStringLiteral("bbDel"), zhp("全消"), [this] { m_pager->selectNone(); });

    // The 查询 button runs the window's main view: PartnerTrips in the partner window, Query in the
    // driver one.
    const View primary = m_config.partner ? View::PartnerTrips : View::Query;
    frame->addCommand(QStringLiteral("bbchax"), zhp("查询"), [this, primary] { view(primary); });
    CommandMenu *queries = frame->commandMenu(QStringLiteral("bbchax"));
    // The driver window's quick query has never done anything.
    QAction *quick = queries->addAction(zhp("快捷查询(&Q)"), this, [this] {
        if (m_config.partner)
            view(View::PartnerTrips);
    });
    quick->setObjectName(QStringLiteral("dxBarButton10"));
    const QList<QPair<const char *, View>> views =
        m_config.partner ? QList<QPair<const char *, View>>{{"列出同行付款", View::PartnerTrips},
                                                            {"所有未核销单据", View::AllUnsettled}}
                         : QList<QPair<const char *, View>>{{"司机发车付款", View::DriverTrips},
                                                            {"短途送货付款", View::ShortHaul},
                                                            {"所有未核销单据", View::AllUnsettled}};
    // Numbering starts at 11 because the quick item took dxBarButton10; the driver window gets 11
    // to 13, the partner window 11 and 12.
    int n = 11;
    for (const auto &v : views) {
        const View which = v.second;
        queries->addAction(zhp(v.first), this, [this, which] { view(which); })
            ->setObjectName(QStringLiteral("dxBarButton%1").arg(n++));
    }
    // A refresh goes through the pager, not the data set, so the current page is reloaded.
    frame->addCommand(QStringLiteral("bbshuaxin"), zhp("刷新"), [this] { m_pager->refresh(); });
    frame->addCommand(QStringLiteral("bbPrint"), zhp("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), zhp("输出"), windowTitle() + QStringLiteral(".xlsx"),
                     m_config.exportRemark);
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setDoubleClickCommand(QStringLiteral("bbDanju"));

    // Filter area.
    Edit4 = frame->addBranchScope(QStringLiteral("Edit4"), QStringLiteral("Check1"));
    frame->addDateRange(zhp("托运日期"));
    // The list holds the empty entry, then unsettled, partial and settled; index 1 preselects
    // unsettled.
    edit3 = frame->addChoice(QStringLiteral("edit3"), zhp("核销标志"),
                             {QString(), ledger::unsettled(), ledger::partial(), ledger::settled()});
    edit3->setCurrentIndex(1);
    editb = frame->addFieldChooser(QStringLiteral("editb"),
                                   orderChoices({"委托单号", "单据类型", "单据状态", "发车类型", "始发地", "承运人名称",
                                            "同行单号", "车牌号码"}),
                                   zhp("承运人名称"));
    editc = frame->addText(QStringLiteral("editc"), QString());
    new EnterNavigator({Edit4->code, frame->date1, frame->date2, edit3, editb->combo, editc}, nullptr, frame);

    // The find panel's search runs search(), which ignores the filter area.
    frame->addFindPanel(m_config.findFields, zhp("委托单号"), true, [this] { search(); });
    frame->setTitleToggleTarget(frame->findPanel);

    MainGrid->setColumns(m_config.columns);

    // The pager loads 委托单 rows keyed by 委托单号, copying the columns of the window's copy set.
    PagerConfig pc;
    pc.windowName = m_config.global;
    pc.table = kOrderTable;
    pc.key = kOrderKey;
    pc.copySet = m_config.copySet;
    pc.drillCopySet = schema::partnerPaymentCopySet();
    pc.rowCommands = {QStringLiteral("bbDanju"), QStringLiteral("bbAdd"), QStringLiteral("bbSelect"),
                      QStringLiteral("bbDel"), QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint")};
    // The partner print binds the server rows of the last load.
    pc.keepServerRows = m_config.partner;
    // The pager takes both connections and the grid's data set; its paging bar goes below the
    // grid.
    m_pager = new LedgerPager(pc, &DM->ADOAccess, &DM->ADOACC, CDS_SQL, frame, this);
    PagingBar *bar = m_pager->bar(frame);
    frame->contentLayout->addWidget(bar);
    // A page after a search is shown sorted again; a new load forgets the
    // one order a reversal read for the print.
    for (QToolButton *b : {bar->first, bar->previous, bar->next, bar->last})
        connect(b, &QToolButton::pressed, this, [this] { m_pager->setSorted(true); });
    // Any page change drops the single reversed row, so the next print uses the rows of the load
    // again.
    connect(m_pager, &LedgerPager::pageChanged, this, [this] { m_printOne = false; });
    // A separate set that only holds the rows handed to the partner print.
    m_printSet = new DataSet(&DM->ADOAccess, this);
}

TF_cw_orderpay::~TF_cw_orderpay()
{
    // Destructors are noexcept, so a DbError escaping here would end the program; it is caught
    // instead.
    try {
        // The window's rows go with it.
        m_pager->close();
    } catch (const DbError &) {
        // The next start purges them.
    }
}

// Query, DriverTrips, ShortHaul and PartnerTrips take the dates, the flag and the field text, then
// a trip type; AllUnsettled takes only the unsettled flag and the window's side of the partner
// split. Every view ends with the branch clause on 网点编号.
SqlWhere TF_cw_orderpay::conditions(View v) const
{
    SqlWhere w;
    // The empty entry adds no flag condition, so every flag is listed.
    const QString flag = edit3->currentText().trimmed();
    auto dates = [&] {
        w.add(QStringLiteral("委托日期 BETWEEN ? AND ?"), {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    };
    auto flagAndField = [&] {
        if (!flag.isEmpty())
            w.add(ledger::flagSql(QStringLiteral("核销标志")) + QStringLiteral(" = ?"), {flag});
        w.add(likeContains(editb->column(), editc->text().trimmed()));
    };
    switch (v) {
    case View::Query:
        dates();
        flagAndField();
        // Partner trips are paid in their own window.
        w.add(kOrderTripType + QStringLiteral(" <> ?"), {kOrderPartnerTrip});
        break;
    case View::DriverTrips:
    case View::ShortHaul:
        dates();
        flagAndField();
        w.add(kOrderTripType + QStringLiteral(" = ?"), {v == View::DriverTrips ? zhp("司机发车") : zhp("短途送货")});
        break;
    case View::PartnerTrips:
        dates();
        flagAndField();
        w.add(kOrderTripType + QStringLiteral(" = ?"), {kOrderPartnerTrip});
        break;
    case View::AllUnsettled:
        w.add(ledger::flagSql(QStringLiteral("核销标志")) + QStringLiteral(" = ?"), {ledger::unsettled()});
        // The partner window keeps only partner trips here and the driver window only the others,
        // so neither lists the other's orders.
        w.add(kOrderTripType + (m_config.partner ? QStringLiteral(" = ?") : QStringLiteral(" <> ?")), {kOrderPartnerTrip});
        break;
    }
    w.add(Edit4->clause(QStringLiteral("网点编号")));
    return w;
}

bool TF_cw_orderpay::view(View v)
{
    // The driver window has no partner view, nor the partner window a driver one.
    if (m_config.partner ? (v == View::DriverTrips || v == View::ShortHaul || v == View::Query)
                         : v == View::PartnerTrips)
        v = m_config.partner ? View::PartnerTrips : View::Query;
    // For example, DriverTrips asked of the partner window runs as PartnerTrips, and PartnerTrips
    // asked of the driver window runs as Query; AllUnsettled passes unchanged in both.
    const SqlWhere w = conditions(v);
    // A view's result is shown sorted, unlike a search.
    m_pager->setSorted(true);
    return m_pager->query(w);
}

int TF_cw_orderpay::search()
{
    // Only the find panel and its own branch scope apply; the dates, flag and field of the filter
    // area are not read.
    FindPanel *p = frame->findPanel;
    SqlWhere w;
    w.add(p->condition()).add(p->scope->clause(QStringLiteral("网点编号")));
    // Newest first, shown in that order.
    m_pager->setSorted(false);
    const int n = m_pager->search(w, QStringLiteral("委托日期 DESC, ID DESC"));
    // A new search also drops the single reversed row kept for the print.
    m_printOne = false;
    return n;
}

// The selection is wrapped in brackets and joined with the partner exclusion, its parameters
// first, matching the order of the placeholders; for example "A=?" with [x] becomes "(A=?) AND
// TRIM(COALESCE(发车类型,'')) <> ?" with [x, "同行外包"]. An empty selection leaves only the exclusion.
int TF_cw_orderpay::appendDrillDown(const SqlClause &selection)
{
    SqlClause c;
    c.text = kOrderTripType + QStringLiteral(" <> ?");
    c.params = {kOrderPartnerTrip};
    if (!selection.isEmpty()) {
        c.text = QStringLiteral("(%1) AND %2").arg(selection.text, c.text);
        c.params = selection.params + c.params;
    }
    return m_pager->appendDrillDown(c, QStringLiteral("委托日期, ID"));
}

QString TF_cw_orderpay::currentNumber() const
{
    // Empty when there is no current row; every caller checks for that before acting.
    return CDS_SQL->recNo() < 0 ? QString() : CDS_SQL->trimmed(kOrderKey);
}

void TF_cw_orderpay::bbDanjuClick()
{
    const QString number = currentNumber();
    if (!number.isEmpty())
        Commands::runTarget(QStringLiteral("F_report.CWClick"), number);
}

bool TF_cw_orderpay::payClick()
{
    const QString number = currentNumber();
    // The right is checked only when there is a current order.
    if (number.isEmpty() || !CheckRight(QStringLiteral("核销权限")))
        return false;
    // The dialog reads the order again by its number.
    TF_cw_fkcz::open(m_config.global, number, this);
    return true;
}

bool TF_cw_orderpay::reverseClick()
{
    const QString number = currentNumber();
    if (number.isEmpty() || !CheckRight(QStringLiteral("核销权限")))
        return false;
    // The row as the window shows it decides, whatever the server holds.
    if (ledger::flagWord(CDS_SQL->value(QStringLiteral("核销标志"))) == ledger::unsettled()) {
        Msg::information(m_config.notSettled, QStringLiteral("物流管理系统"), this);
        return false;
    }
    // The row as shown goes with the texts for refusal, the paid column, success, the log remark
    // and the window title.
    const bool done = ReverseOne(m_config.ledgerKind, ShownInGrid(m_config.ledgerKind, CDS_SQL, kOrderKey),
                                 {m_config.notSettled, zhp("取消核销后委托单的已付金额"), m_config.reversed,
                                  m_config.reverseRemark, windowTitle()},
                                 this, this);
    // After a partner reversal the order is read back from the server, and that one row is what
    // the print binds until the next page or search.
    if (done && m_config.partner) {
        m_printOneRow = DM->ADOAccess.query(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {number});
        m_printOne = true;
    }
    return done;
}

QStringList TF_cw_orderpay::ticked()
{
    const QStringList keys = m_pager->tickedKeys();
    // With nothing ticked the user is told how to tick, and the empty list makes the caller stop.
    if (keys.isEmpty())
        Msg::information(zhp("你没有选择委托单，请在托运单前√打即可！"), kPayInfo, this);
    return keys;
}

bool TF_cw_orderpay::batchPayClick()
{
    // An empty grid returns before any message about ticks.
    if (!CheckRight(QStringLiteral("核销权限")) || CDS_SQL->recordCount() == 0)
        return false;
    const QStringList keys = ticked();
    if (keys.isEmpty())
        return false;
    if (!Msg::question(zhp("确定要进行付款批量核销吗?！"), zhp("提示"), this, Msg::Icon::None))
        return false;
    const QString user = FrmQdck ? FrmQdck->User_Name.trimmed() : QString();
    // The batch is dated by the server clock; the log details carry no single number, as the batch
    // covers all the ticked keys.
    const ledger::BatchResult r =
        ledger::settleBatch(DM->ADOAccess, m_config.ledgerKind, keys, ServerClock::today(), m_config.batchRemark, user,
                            {QString(), m_config.batchLog, zhp("核销"), windowTitle()});
    FinishBatch(this, m_pager, m_config.ledgerKind, r, m_config.batchDone);
    // True when the result lists at least one row.
    return !r.rows.isEmpty();
}

bool TF_cw_orderpay::batchReverseClick()
{
    if (!CheckRight(QStringLiteral("核销权限")) || CDS_SQL->recordCount() == 0)
        return false;
    if (ticked().isEmpty())
        return false;
    // The paid amount and flag of each ticked row are taken as shown, before the question, and
    // passed to reverseBatchAsShown.
    const QList<ledger::Shown> shown = TickedShown(m_pager, zhp("已付运费"), zhp("核销标志"));
    if (!Msg::question(m_config.batchReverseAsk, zhp("提示"), this, Msg::Icon::None))
        return false;
    const QString user = FrmQdck ? FrmQdck->User_Name.trimmed() : QString();
    const ledger::Ledger l = m_config.ledgerKind;
    const ledger::BatchResult r =
        ledger::reverseBatchAsShown(DM->ADOAccess, l, shown, ServerClock::today(), m_config.batchReverseRemark, user,
                                    {QString(), m_config.batchReverseLog, zhp("核销"), windowTitle()});
    // When RefuseChangedBatch returns true, the method stops before FinishBatch and reports
    // nothing committed.
    if (RefuseChangedBatch(this, m_pager, l, r))
        return false;
    FinishBatch(this, m_pager, l, r, m_config.batchReverseDone);
    return !r.rows.isEmpty();
}

RowSet TF_cw_orderpay::printRows() const
{
    // The driver window prints the grid's rows; the partner window prints the reversed row when
    // one is held, otherwise the server rows of the last load.
    if (!m_config.partner)
        return CDS_SQL->rows();
    return m_printOne ? m_printOneRow : m_pager->lastServerRows();
}

void TF_cw_orderpay::bbPrintClick()
{
    const QString remark = QStringLiteral("报表名称:") + m_config.reportName;
    if (!m_config.partner) {
        PrintList(zhp("财务"), m_config.reportName, remark, windowTitle(), CDS_SQL->model());
        return;
    }
    // The rows are put into a data set so the print can bind a model, as it does for the grid.
    m_printSet->setRows(printRows());
    PrintList(zhp("财务"), m_config.reportName, remark, windowTitle(), m_printSet->model());
}

QString TF_cw_orderpay::localLedgerFlag(ledger::Ledger l, const QString &number)
{
    // Each window works a single ledger, so the ledger argument is not read.
    Q_UNUSED(l)
    const QVariantMap row = m_pager->localRow(number);
    // An empty string when the pager holds no local row for the number.
    return row.isEmpty() ? QString() : ledger::flagWord(row.value(QStringLiteral("核销标志")));
}

void TF_cw_orderpay::rewriteLocalRow(ledger::Ledger l, const QString &number, const ledger::Row &committed)
{
    Q_UNUSED(l)
    ledger::Row row = committed;
    row.number = number;
    m_pager->rewriteRows({row});
}

void TF_cw_orderpay::ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed)
{
    Q_UNUSED(l) Q_UNUSED(committed)
    // A reversal forestalled elsewhere passes the row as it stands: show it.
    if (committed.found)
        rewriteLocalRow(l, number, committed);
    // The view is reopened whether or not a row was rewritten.
    m_pager->reopenView();
}

void TF_cw_orderpay::ledgerGone(ledger::Ledger l, const QString &number)
{
    Q_UNUSED(l)
    m_pager->dropRows({number});
    m_pager->reopenView();
}

// The two windows.

namespace {

QList<GridColumn> orderTickFirst(QList<GridColumn> rest)
{
    // The tick column "xz" is put first, ahead of the window's own columns.
    rest.prepend(GridColumn::tick(QStringLiteral("xz"), zhp("选择")));
    return rest;
}

} // namespace

// The driver window pays the driver freight ledger and has no partner views.
OrderPaymentConfig TF_cw_sjfk::configuration()
{
    OrderPaymentConfig c;
    c.caption = zhp("司机付款");
    c.global = QStringLiteral("F_cw_sjfk");
    c.ledgerKind = ledger::Ledger::DriverFreight;
    c.partner = false;
    c.copySet = schema::driverPaymentCopySet();
    // 应付款, 已付运费 and 应付余额 come before 核销标志 here; the partner window puts the flag fourth.
    c.columns = orderTickFirst({orderText("委托单号").count(zhp("车数: 0")), orderText("委托日期"), orderText("承运人名称"), orderSum("应付款"), orderSum("已付运费"),
                      orderSum("应付余额"), orderText("目的地"), orderText("车牌号码"), orderSum("运费总额"), orderText("核销标志"), orderSum("预付运费"),
                      orderSum("客户处提"), orderSum("分点运费"), orderSum("回付金额"), orderSum("扣款金额"), orderSum("报销金额"), orderText("付款日期"),
                      orderText("核销人"), orderText("核销备注")});
    // "付款备注" has always searched the remark of the payment.
    c.findFields = {{zhp("委托单号"), zhp("委托单号")}, {zhp("车牌号码"), zhp("车牌号码")}, {zhp("目的地"), zhp("目的地")},
                    {zhp("核销标志"), zhp("核销标志")}, {zhp("付款备注"), zhp("核销备注")}};
    c.notSettled = zhp("该委托单还没有进行核销，不能被反核销！");
    c.reversed = zhp("司机付款反核销成功！");
    c.reverseRemark = zhp("反核销司机付款");
    c.batchRemark = zhp("司机运费批量核销");
    c.batchDone = zhp("司机付款批量核销成功！");
    c.batchLog = zhp("批量核销司机付款");
    c.batchReverseRemark = zhp("司机运费批量反核销");
    c.batchReverseAsk = zhp("确定要进行司机付款批量反核销吗？！");
    c.batchReverseDone = zhp("司机付款批量反核销成功！");
    c.batchReverseLog = zhp("批量反核销司机付款");
    c.reportName = zhp("财_司机付款表");
    c.exportRemark = zhp("导出司机付款明细");
    return c;
}

// The partner window pays the partner freight ledger; its find fields share caption and column,
// 核销备注 included.
OrderPaymentConfig TF_cw_thfk::configuration()
{
    OrderPaymentConfig c;
    c.caption = zhp("同行付款");
    c.global = QStringLiteral("F_cw_thfk");
    c.ledgerKind = ledger::Ledger::PartnerFreight;
    c.partner = true;
    c.copySet = schema::partnerPaymentCopySet();
    c.columns = orderTickFirst({orderText("委托单号").count(zhp("中转数: 0")), orderText("委托日期"), orderText("承运人名称"), orderText("核销标志"), orderSum("应付款"),
                      orderSum("已付运费"), orderSum("应付余额"), orderText("目的地"), orderSum("中转运费"), orderSum("总货款"), orderSum("总提付款"),
                      orderSum("预付运费"), orderText("付款日期"), orderText("核销人"), orderText("核销备注")});
    c.findFields = orderChoices({"委托单号", "目的地", "核销标志", "核销备注"});
    c.notSettled = zhp("该委托单还没有进行核销处理，不能被反核销！");
    c.reversed = zhp("同行付款反核销成功！");
    c.reverseRemark = zhp("反核销同行付款");
    c.batchRemark = zhp("中转运费批量核销");
    c.batchDone = zhp("同行付款批量核销成功！");
    c.batchLog = zhp("批量核销同行付款");
    c.batchReverseRemark = zhp("中转运费批量反核销");
    c.batchReverseAsk = zhp("确定要进行同行付款批量反核销吗？！");
    c.batchReverseDone = zhp("中转付款批量反核销成功！");
    c.batchReverseLog = zhp("批量反核销同行付款");
    c.reportName = zhp("财_同行付款表");
    c.exportRemark = zhp("导出同行付款明细");
    return c;
}

// configuration() is static, so the config is built before the base constructor runs.
TF_cw_sjfk::TF_cw_sjfk() : TF_cw_orderpay(configuration()) {}

TF_cw_thfk::TF_cw_thfk() : TF_cw_orderpay(configuration())
{
    // The pick lists' fields; no control shows them.
    edit1 = new QLineEdit(this);
    edit1->setObjectName(QStringLiteral("edit1"));
    edit1->setVisible(false);
    edit2 = new QLineEdit(this);
    edit2->setObjectName(QStringLiteral("edit2"));
    edit2->setVisible(false);
    PickCallers::set(QStringLiteral("F_cw_thfk"), this);
}
