/*
 * Builds the customer receipt window over the freight receipt ledger of 发货单. Its filter area and
 * find panel produce SQL conditions that a LedgerPager reads into CDS_SQL and its copy of the
 * rows. Commands settle or reverse one waybill or the ticked ones. Single settlement goes through
 * the TF_cw_skcz dialog, while reversals and batch settlement call the ledger service on
 * DM->ADOAccess and then rewrite or drop copy rows and reopen the view. The ledger callbacks at
 * the end let other code read a copy row's flag, rewrite it, refresh the view or drop a vanished
 * waybill.
 */
#include "settlement/U_cw_khsk.h"
#include "settlement/drilldown.h"
#include "settlement/U_cw_skcz.h"
#include "settlement/windows_common.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "schema/schema.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

// Null once the window is deleted, since it is a QPointer.
QPointer<TF_cw_khsk> F_cw_khsk;

namespace {

const QString khWaybill = QStringLiteral("运单号");
const QString khInfo = QStringLiteral("提示信息");
const QString khAsk = QStringLiteral("提示");
const QString khSystem = QStringLiteral("物流管理系统");
// Every ledger call in this window uses this ledger, which is why the callbacks ignore their
// Ledger argument.
constexpr ledger::Ledger khLedger = ledger::Ledger::FreightReceipt;

QString kz(const char *s) { return QString::fromUtf8(s); }
GridColumn kt(const char *f) { return GridColumn::text(kz(f)); }
// A numeric column with a sum footer.
GridColumn ks(const char *f) { return GridColumn::number(kz(f)).sum(QStringLiteral("0")); }

// Each name serves as both the shown caption and the column it filters on.
QList<FieldChoice> khskChoices(std::initializer_list<const char *> names)
{
    QList<FieldChoice> out;
    for (const char *n : names)
        out.append({kz(n), kz(n)});
    return out;
}

} // namespace

TF_cw_khsk::TF_cw_khsk() : WorkWindow(QStringLiteral("客户收款"))
{
    setObjectName(QStringLiteral("F_cw_khsk"));
    setUpFrame(this);

    frame->addCommand(QStringLiteral("bbDanju"), QStringLiteral("查看"), [this] { bbDanjuClick(); });
    // 核销 itself does nothing; its four items hang on the menu built next.
    frame->addCommand(QStringLiteral("bbHexiao"), QStringLiteral("核销"), [] {});
    CommandMenu *settle = frame->commandMenu(QStringLiteral("bbHexiao"), true);
    settle->addAction(QStringLiteral("确认核销(单票)"), this, [this] { settleOneClick(); })
        ->setObjectName(QStringLiteral("dxBarButton1"));
    settle->addAction(QStringLiteral("取消核销(单票)"), this, [this] { reverseOneClick(); })
        ->setObjectName(QStringLiteral("dxBarButton2"));
    settle->addSeparator();
    settle->addAction(QStringLiteral("确认核销(批量)"), this, [this] { settleBatchClick(); })
        ->setObjectName(QStringLiteral("dxBarButton3"));
    settle->addAction(QStringLiteral("取消核销(批量)"), this, [this] { reverseBatchClick(); })
        ->setObjectName(QStringLiteral("dxBarButton4"));
    frame->addCommand(QStringLiteral("bbQx"), QStringLiteral("全选"), [this] { pager->selectAll(); });
    frame->addCommand(QStringLiteral("bbQxx"), QStringLiteral("全消"), [this] { pager->selectNone(); });
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { view(View::Query); });
    CommandMenu *views = frame->commandMenu(QStringLiteral("bbchax"));
    // Each view item gets the object name dxBarButton10 onward in list order, so 快捷查询 is
    // dxBarButton10 and 所有未核销单据 is dxBarButton16. The View is captured by value for each lambda.
    const QList<QPair<const char *, View>> list{{"快捷查询(&Q)", View::Query},
                                                {"按目的网点查询", View::ByDestination},
                                                {"现结单据收款", View::Cash},
                                                {"月结单据收款", View::Monthly},
                                                {"回结单据收款", View::OnReturn},
                                                {"提付单据收款", View::OnDelivery},
                                                {"所有未核销单据", View::AllUnsettled}};
    int n = 0;
    for (const auto &v : list) {
        const View which = v.second;
        views->addAction(kz(v.first), this, [this, which] { view(which); })
            ->setObjectName(QStringLiteral("dxBarButton%1").arg(10 + n++));
    }
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { pager->refresh(); });
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { printClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), windowTitle() + QStringLiteral(".xlsx"),
                     QStringLiteral("导出客户收款明细"));
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setDoubleClickCommand(QStringLiteral("bbDanju"));

    // Filter area.
    Edit4 = frame->addBranchScope(QStringLiteral("Edit4"), QStringLiteral("Check1"));
    frame->addDateRange(QStringLiteral("托运日期"));
    edit2 = frame->addChoice(QStringLiteral("edit2"), QStringLiteral("回单标志"),
                             {QString(), QStringLiteral("已回单"), QStringLiteral("未回单")});
    edit3 = frame->addChoice(QStringLiteral("edit3"), QStringLiteral("核销状态"),
                             {QString(), ledger::unsettled(), ledger::partial(), ledger::settled()});
    // Index 1 is ledger::unsettled(), so the window starts filtering to unsettled waybills; index
    // 0, the empty entry, takes every flag.
    edit3->setCurrentIndex(1);
    editb = frame->addFieldChooser(QStringLiteral("editb"),
                                   khskChoices({"运单号", "货物编号", "单据类型", "单据状态", "线路", "发货人", "发货单位",
                                                "收货人", "收货单位", "托运方式"}),
                                   khWaybill);
    editc = frame->addText(QStringLiteral("editc"), QString());
    // Enter moves focus through the filters in this order.
    new EnterNavigator({Edit4->code, frame->date1, frame->date2, edit2, edit3, editb->combo, editc}, nullptr, frame);

    frame->addFindPanel(khskChoices({"运单号", "网点名称", "单据类型", "货物编号", "线路", "始发站", "收货网点", "目的站",
                                     "目的网点", "品名", "发货人", "发货单位", "收货人", "收货单位", "制单日期", "托运日期",
                                     "签收日期", "审核日期", "制单人", "业务员", "搬运员", "要求回单", "中转标识",
                                     "核销标志"}),
                        khWaybill, true, [this] { find(); });
    // The find panel starts hidden and is shown through the find toggle.
    frame->findPanel->hide();

    // The xz tick column comes first, and the batch commands work on the ticked rows.
    MainGrid->setColumns({GridColumn::tick(QStringLiteral("xz"), QStringLiteral("选择")),
                          kt("运单号").count(QStringLiteral("票数: 0")), kt("托运日期"), ks("运单总金额"), ks("已收运费"),
                          ks("应收余额"), kt("货物编号"), kt("核销标志"), kt("收货网点"), kt("目的网点"), kt("始发站"),
                          kt("目的站"), kt("品名"), ks("总数量"), ks("总重量"), ks("总体积"), kt("发货人"), kt("发货单位"),
                          kt("收货人"), kt("收货单位"), kt("提货方式"), kt("提送网点"), ks("现付"), ks("月结"), ks("提付"),
                          ks("回结"), ks("佣金"), ks("代收货款"), kt("收款日期"), kt("核销备注"),
                          GridColumn::check(QStringLiteral("要求回单"), QStringLiteral("要求回单")),
                          GridColumn::check(QStringLiteral("已回单"), QStringLiteral("已回单")), kt("回单签收人"),
                          kt("签收日期"), kt("签收备注"), kt("核销人")});

    // The pager is keyed by 运单号 and is given both connections and two copy sets, one for ordinary
    // views and one for drill-downs.
    PagerConfig config;
    config.windowName = QStringLiteral("F_cw_khsk");
    config.table = QStringLiteral("发货单");
    config.key = khWaybill;
    config.copySet = schema::customerReceiptCopySet();
    config.drillCopySet = schema::receivableDrillCopySet();
    config.rowCommands = {QStringLiteral("bbDanju"), QStringLiteral("bbHexiao"), QStringLiteral("bbQx"),
                          QStringLiteral("bbQxx"), QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint")};
    pager = new LedgerPager(config, &DM->ADOAccess, &DM->ADOACC, CDS_SQL, frame, this);
    pagingBar = pager->bar(frame);
    frame->contentLayout->addWidget(pagingBar);
}

TF_cw_khsk::~TF_cw_khsk() = default;

// Builds the WHERE of a view from the filter widgets. Every view ends with the branch clause, on
// Filiale1 except for ByDestination, which uses Filiale2. For example, Cash with 已回单 and an empty
// flag word gives the date range, the field match, 已回单 = 1, 现付 > 0 and the Filiale1 clause.
SqlWhere TF_cw_khsk::conditions(View v) const
{
    SqlWhere w;
    const QString flag = ledger::flagSql(QStringLiteral("核销标志"));
    // The helpers append to w in the order they are called, so each parameter stays matched to its
    // placeholder.
    auto dates = [&] {
        w.add(QStringLiteral("托运日期 BETWEEN ? AND ?"), {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    };
    auto field = [&] { w.add(likeContains(editb->column(), editc->text().trimmed())); };
    auto marks = [&] {
        // An empty flag or receipt mark takes every row.
        const QString word = edit3->currentText().trimmed();
        if (!word.isEmpty())
            w.add(flag + QStringLiteral(" = ?"), {word});
        const QString mark = edit2->currentText().trimmed();
        if (mark == QStringLiteral("已回单") || mark == QStringLiteral("未回单"))
            w.add(QStringLiteral("已回单 = ?"), {mark == QStringLiteral("已回单") ? 1 : 0});
    };
    QString branch = QStringLiteral("Filiale1");
    switch (v) {
    case View::Query:
        dates(), field(), marks();
        break;
    case View::Cash:
        dates(), field(), marks();
        w.add(QStringLiteral("现付 > 0"));
        break;
    case View::Monthly:
        // Monthly skips the field filter.
        dates(), marks();
        w.add(QStringLiteral("月结 > 0"));
        break;
    case View::OnReturn:
        dates(), field(), marks();
        w.add(QStringLiteral("回结 > 0"));
        break;
    case View::OnDelivery:
    case View::ByDestination:
        dates(), field(), marks();
        w.add(QStringLiteral("提付 > 0"));
        if (v == View::ByDestination)
            branch = QStringLiteral("Filiale2");
        break;
    case View::AllUnsettled:
        // AllUnsettled ignores dates, field and marks, and excludes only settled(), so partly
        // settled waybills are listed too.
        w.add(flag + QStringLiteral(" <> ?"), {ledger::settled()});
        break;
    }
    w.add(Edit4->clause(branch));
    return w;
}

// Returns what the pager's query returns. ByDestination reads the same 提付 waybills as OnDelivery
// but stays sorted.
bool TF_cw_khsk::view(View v)
{
    // The receipts on return and on delivery show in the order they were read.
    pager->setSorted(v != View::OnReturn && v != View::OnDelivery);
    return pager->query(conditions(v));
}

// Searches with the find panel's own condition and branch scope, not the filter area, and always
// sorted.
int TF_cw_khsk::find()
{
    FindPanel *p = frame->findPanel;
    SqlWhere w;
    w.add(p->condition()).add(p->scope->clause(QStringLiteral("Filiale1")));
    pager->setSorted(true);
    return pager->search(w, khWaybill);
}

// Adds the selection's rows through the pager with 托运日期 as the date column, sorted.
int TF_cw_khsk::drillDown(const SqlClause &selection)
{
    pager->setSorted(true);
    return pager->appendDrillDown(selection, QStringLiteral("托运日期"));
}

QString TF_cw_khsk::currentNumber() const
{
    // Trimmed waybill number of the current row, or empty when there is none.
    return CDS_SQL->recNo() >= 0 ? CDS_SQL->trimmed(khWaybill) : QString();
}

void TF_cw_khsk::bbDanjuClick()
{
    // With no current row nothing opens; otherwise the waybill opens through the shell command
    // target.
    if (CDS_SQL->recNo() < 0)
        return;
    Commands::runTarget(QStringLiteral("F_report.CYClick"), currentNumber());
}

bool TF_cw_khsk::settleOneClick()
{
    // Needs a current row and the 核销权限 right; returns whatever the dialog's open returns.
    if (CDS_SQL->recNo() < 0 || !CheckRight(QStringLiteral("核销权限")))
        return false;
    // The dialog reads the waybill again on the server and calls back here.
    return TF_cw_skcz::open(QStringLiteral("F_cw_khsk"), currentNumber(), this);
}

bool TF_cw_khsk::reverseOneClick()
{
    if (CDS_SQL->recNo() < 0 || !CheckRight(QStringLiteral("核销权限")))
        return false;
    const QString number = currentNumber();
    // What the row shows now is what the user reverses.
    const ledger::Shown shown = ShownInGrid(khLedger, CDS_SQL, khWaybill);
    // The snapshot was taken before this question, so edits that land while it is open make the
    // ledger refuse the reversal.
    if (!Msg::question(QStringLiteral("确定要取消运单 < %1 > 的核销吗？！").arg(number), khAsk, this, Msg::Icon::None))
        return false;
    // The server row first, its balance from its own amount; then the copy.
    const ledger::BatchResult r =
        ledger::reverseBatchAsShown(DM->ADOAccess, khLedger, {shown}, QString(), QString(), QString(),
                                    {number, QStringLiteral("取消核销客户收款"), QStringLiteral("核销"), windowTitle()});
    // When the helper reports a refusal, the method stops here and returns false.
    if (RefuseChangedBatch(this, pager, khLedger, r))
        return false;
    // No row back means the waybill is gone on the server: a message is shown, and the copy drops
    // it before the view reopens.
    if (r.rows.isEmpty()) {
        Msg::information(ledger::refusalText(khLedger, ledger::Outcome::Gone), khSystem, this);
        ledgerGone(khLedger, number);
        return false;
    }
    // Committed rows are written into the copy before the view reopens, so the grid shows the
    // server's result.
    pager->rewriteRows(r.rows);
    pager->reopenView();
    Msg::information(QStringLiteral("运费取消核销成功！"), khInfo, this);
    return true;
}

bool TF_cw_khsk::settleBatchClick()
{
    // The right is checked before the row count. Every ticked waybill is settled fully, dated by
    // the server clock's today and signed by the logged-in user. The method returns true when any
    // row came back.
    if (!CheckRight(QStringLiteral("核销权限")) || CDS_SQL->recordCount() == 0)
        return false;
    const QStringList ticked = pager->tickedKeys();
    if (ticked.isEmpty()) {
        Msg::information(QStringLiteral("你没有选择托运单，请在托运单前√打即可！"), khInfo, this);
        return false;
    }
    if (!Msg::question(QStringLiteral("确定要进行运费批量结算吗?批量结算操作将会把所选单据按“完全核销”的方式结算！"),
                       khAsk, this, Msg::Icon::Information))
        return false;
    const ledger::BatchResult r =
        ledger::settleBatch(DM->ADOAccess, khLedger, ticked, ServerClock::today(), QStringLiteral("运费批量核销"),
                            FrmQdck->User_Name, {QString(), QStringLiteral("批量核销客户收款"), QStringLiteral("核销"),
                                                 windowTitle()});
    FinishBatch(this, pager, khLedger, r, QStringLiteral("运费批量核销成功！"));
    return !r.rows.isEmpty();
}

bool TF_cw_khsk::reverseBatchClick()
{
    if (!CheckRight(QStringLiteral("核销权限")) || CDS_SQL->recordCount() == 0)
        return false;
    // Unlike settling, the reversal snapshots each ticked row's 已收运费 and 核销标志 as shown, so the
    // ledger can refuse rows changed since. A refusal returns before FinishBatch.
    const QList<ledger::Shown> ticked = TickedShown(pager, QStringLiteral("已收运费"), QStringLiteral("核销标志"));
    if (ticked.isEmpty()) {
        Msg::information(QStringLiteral("你没有选择托运单，请在托运单前√打即可！"), khInfo, this);
        return false;
    }
    if (!Msg::question(QStringLiteral("确定要进行运费批量取消核销吗？！"), khAsk, this, Msg::Icon::None))
        return false;
    const ledger::BatchResult r = ledger::reverseBatchAsShown(
        DM->ADOAccess, khLedger, ticked, ServerClock::today(), QStringLiteral("运费批量反核销"), FrmQdck->User_Name,
        {QString(), QStringLiteral("批量取消核销客户收款"), QStringLiteral("核销"), windowTitle()});
    if (RefuseChangedBatch(this, pager, khLedger, r))
        return false;
    FinishBatch(this, pager, khLedger, r, QStringLiteral("运费批量取消核销成功！"));
    return !r.rows.isEmpty();
}

void TF_cw_khsk::printClick()
{
    // Prints the rows as the grid's model holds them now.
    PrintList(QStringLiteral("财务"), QStringLiteral("财_客户收款明细表"), QStringLiteral("报表名称:财_客户收款明细表"),
              windowTitle(), CDS_SQL->model());
}

QString TF_cw_khsk::localLedgerFlag(ledger::Ledger l, const QString &number)
{
    Q_UNUSED(l)
    const QVariantMap row = pager->localRow(number);
    // Flag word of the copy's row, or empty when the waybill is not in the copy.
    return row.isEmpty() ? QString() : ledger::flagWord(row.value(QStringLiteral("核销标志")));
}

void TF_cw_khsk::rewriteLocalRow(ledger::Ledger l, const QString &number, const ledger::Row &committed)
{
    Q_UNUSED(l)
    pager->rewriteRow(number, committed.values);
}

void TF_cw_khsk::ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed)
{
    // Number and committed row are unused: the view is only reopened over the copy as it stands.
    Q_UNUSED(l) Q_UNUSED(number) Q_UNUSED(committed)
    pager->reopenView();
}

void TF_cw_khsk::ledgerGone(ledger::Ledger l, const QString &number)
{
    Q_UNUSED(l)
    pager->dropRows({number});
    pager->reopenView();
}
