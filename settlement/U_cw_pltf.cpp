/*
 * Builds the two trip batch windows from one class, set apart only by the TripBatchKind passed to
 * the constructor. The constructor lays out the commands, the filter area, the trip grid and a
 * detail grid of loading lines, and ties each command to a member. query turns the filter controls
 * or the find panel into a SqlWhere, stores the block query it ran and reloads the detail, while
 * loadDetail follows the trip grid's current row by way of two signal connections. settleClick
 * checks the right and, for pay on delivery, the stored flag, asks for confirmation, then commits
 * the whole trip through ledger::settleTrip and rereads the row and its lines.
 */
#include "settlement/U_cw_pltf.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

// Global handles of the two windows; a QPointer turns null by itself once its window is destroyed.
QPointer<TF_cw_pltf> F_cw_pltf;
QPointer<TF_cw_plds> F_cw_plds;

namespace {

const QString kTripTable = QStringLiteral("委托单");
const QString kTripInfo = QStringLiteral("提示信息");

// Every caption and column name in the kind table is a UTF-8 const char *, so they all pass
// through here on the way to a QString.
QString tb(const char *s) { return QString::fromUtf8(s); }
GridColumn tbText(const char *f) { return GridColumn::text(tb(f)); }
// A numeric column whose footer shows its sum with the format "0", that is, no decimals.
GridColumn tbSum(const char *f) { return GridColumn::number(tb(f)).sum(QStringLiteral("0")); }

// Each name becomes a choice whose caption and column are the same text, kept in the order given.
QList<FieldChoice> tbChoices(std::initializer_list<const char *> names)
{
    QList<FieldChoice> out;
    for (const char *n : names)
        out.append({tb(n), tb(n)});
    return out;
}

} // namespace

// A function-local static, built on the first call, so the reference that each window keeps in
// m_kind stays valid for as long as the program runs.
const TripBatchKind &TripBatchKind::onDelivery()
{
    static const TripBatchKind k{ledger::TripMoney::OnDelivery,
                                 "批量收提付款",
                                 "批量提付",
                                 "F_cw_pltf",
                                 "提付",
                                 "列出整车提付款单据",
                                 "列出外包提付款单据",
                                 "批量提付款核销",
                                 "提付款",
                                 "客户收款",
                                 "批量核销提付款",
                                 "打印提付收款清单",
                                 "财_批量提付收款明细表",
                                 "导出批量收提付款明细"};
    return k;
}

// The same fields as the pay-on-delivery kind, in the order TripBatchKind declares them, filled in
// for collection on delivery.
const TripBatchKind &TripBatchKind::cod()
{
    static const TripBatchKind k{ledger::TripMoney::Cod,
                                 "批量收代收款",
                                 "批量货款",
                                 "F_cw_plds",
                                 "代收货款",
                                 "列出整车代收款单据",
                                 "列出外包代收款单据",
                                 "批量代收款核销",
                                 "代收款",
                                 "代收货款",
                                 "批量核销代收款",
                                 "打印代收收款清单",
                                 "财_批量代收收款明细表",
                                 "导出批量代收收款"};
    return k;
}

// Every later step goes through frame, so setUpFrame(this) runs before any of them; the object
// name set next is also the tag this window registers with the pick lists.
TripBatchWindow::TripBatchWindow(const TripBatchKind &kind) : WorkWindow(tb(kind.caption)), m_kind(kind)
{
    setObjectName(tb(kind.global));
    setUpFrame(this);
    frame->titleLabel->setText(tb(kind.header));
    CDS_SQL->setTable(kTripTable);

    frame->addCommand(QStringLiteral("bbDanju"), QStringLiteral("查看"), [this] { bbDanjuClick(); });
    frame->addCommand(QStringLiteral("bbhx"), QStringLiteral("核销"), [this] { settleClick(); });
    // The drop-down item and the 核销 button itself both run settleClick.
    settleAction = frame->commandMenu(QStringLiteral("bbhx"))->addAction(tb(kind.settleItem), this,
                                                                        [this] { settleClick(); });
    settleAction->setObjectName(QStringLiteral("dxBarButton1"));

    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { query(Query::Quick); });
    CommandMenu *queries = frame->commandMenu(QStringLiteral("bbchax"));
    const QList<QPair<QString, Query>> views{{QStringLiteral("快捷查询(&Q)"), Query::Quick},
                                             {tb(kind.wholeList), Query::Whole},
                                             {tb(kind.outsourcedList), Query::Outsourced},
                                             {QStringLiteral("列出所有未核销单据"), Query::AllUnsettled}};
    // The view items are named from dxBarButton10 upward; with the four views above they become
    // dxBarButton10 to dxBarButton13.
    int n = 0;
    for (const auto &v : views) {
        const Query q = v.second;
        queries->addAction(v.first, this, [this, q] { query(q); })
            ->setObjectName(QStringLiteral("dxBarButton%1").arg(10 + n++));
    }
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { printList(); });
    frame->commandMenu(QStringLiteral("bbPrint"))
        ->addAction(tb(kind.printItem), this, [this] { printList(); })
        ->setObjectName(QStringLiteral("dxBarButton20"));
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), windowTitle() + QStringLiteral(".xlsx"),
                     tb(kind.exportRemark));
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addCommand(QStringLiteral("bbFilter"), QStringLiteral("筛选"), [this] { toggleColumnFilters(); })
        ->setCheckable(true);
    frame->addExit();
    // These commands act on a current trip; they start disabled, and a double click runs 查看.
    frame->setRowCommands({QStringLiteral("bbDanju"), QStringLiteral("bbhx"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint")});
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("bbDanju"));

    // Filter area.
    Edit4 = frame->addBranchScope(QStringLiteral("Edit4"), QStringLiteral("Check1"));
    frame->addDateRange(QStringLiteral("托运日期"));
    // The list holds the empty entry, then unsettled, partial and settled; index 1 preselects
    // unsettled, so a first query lists only trips not yet received.
    edit3 = frame->addChoice(QStringLiteral("edit3"), QStringLiteral("核销状态"),
                             {QString(), ledger::unsettled(), ledger::partial(), ledger::settled()});
    edit3->setCurrentIndex(1);
    editb = frame->addFieldChooser(QStringLiteral("editb"),
                                   tbChoices({"委托单号", "单据类型", "单据状态", "发车类型", "始发地", "承运人名称",
                                            "同行单号", "车牌号码"}),
                                   QStringLiteral("车牌号码"));
    editc = frame->addText(QStringLiteral("editc"), QString());
    // A hidden field that holds only the table name.
    TABLE = frame->addText(QStringLiteral("TABLE"), QString());
    TABLE->setText(kTripTable);
    // The vehicle pick list writes the plate here; no query reads it.
    edit2 = frame->addText(QStringLiteral("edit2"), QString());
    edit2->addAction(QIcon(), QLineEdit::TrailingPosition)->setObjectName(QStringLiteral("edit2_button"));
    connect(edit2->actions().constLast(), &QAction::triggered, this, [this] { edit2ButtonClick(); });
    for (QLineEdit *hidden : {TABLE, edit2})
        hidden->hide();
    // Enter moves through the filter controls in this order: branch code, the two dates, the flag,
    // the field and its value.
    new EnterNavigator({Edit4->code, frame->date1, frame->date2, edit3, editb->combo, editc}, nullptr, frame);
    // Registered under the kind's global, the same tag that edit2ButtonClick hands to the vehicle
    // pick list.
    PickCallers::set(tb(kind.global), this);

    // The find panel's search runs Query::Find, which ignores the filter area.
    frame->addFindPanel(tbChoices({"委托单号", "单据状态", "单据类型", "发车类型", "始发地", "目的地", "承运人名称",
                                 "车牌号码", "承运人电话", "制单人"}),
                        QStringLiteral("委托单号"), true, [this] { query(Query::Find); });
    frame->setTitleToggleTarget(frame->findPanel);

    // The fifth column is the kind's own flag column, so each window shows the flag of the money
    // it settles.
    const QString flag = flagColumn();
    MainGrid->setColumns({tbText("委托单号").count(QStringLiteral("车数: 0")).fix(), tbText("发车类型").fix(),
                          tbText("单据状态").fix(), tbText("委托日期").fix(), GridColumn::text(flag), tbText("目的地"),
                          tbText("承运人名称"), tbText("车牌号码"), tbText("承运人电话"), tbText("到达日期"), tbSum("总票数"), tbSum("总数量"),
                          tbSum("总体积"), tbSum("总重量"), tbSum("总货款"), tbSum("运费总额"), tbSum("预付运费"), tbSum("客户处提"),
                          tbSum("分点运费"), tbSum("扣款金额"), tbSum("总派送费"), tbSum("总提付款"), tbSum("已付运费"), tbSum("应付余额"),
                          tbText("核销标志"), tbText("制单人")});

    // The detail: the current trip's loading lines.
    detailBox = new QGroupBox(QStringLiteral("明细单"), this);
    auto *dl = new QVBoxLayout(detailBox);
    dl->setContentsMargins(2, 2, 2, 2);
    // A second data set on the same connection holds only the current trip's lines, so it reopens
    // without disturbing the trip grid.
    CDS_SQL1 = new DataSet(&DM->ADOAccess, this);
    CDS_SQL1->setObjectName(QStringLiteral("CDS_SQL1"));
    MainGrid2 = new DataGrid(detailBox);
    MainGrid2->setObjectName(QStringLiteral("MainGrid2"));
    MainGrid2->setDataSet(CDS_SQL1);
    MainGrid2->setColumns({tbText("运单号").count(QStringLiteral("票数: 0")), tbText("托运日期"), tbText("发货人"), tbText("目的站"),
                           tbText("品名"), tbSum("库存数量"), tbText("货物编号"), tbSum("总重量"), tbSum("总体积"), tbText("提货方式"),
                           tbText("提送网点"), tbSum(kind.detailMoney), tbText("收货人"), tbText("收货电话"), tbText("要求回单"), tbText("签收人"),
                           tbText("签收日期"), tbText("签收备注")});
    // A double click on a line opens that line's waybill.
    connect(MainGrid2, &DataGrid::rowDoubleClicked, this, [this] { detailDblClick(); });
    dl->addWidget(MainGrid2);
    // Stretch factor 1 gives the detail box the spare height of the content area.
    frame->contentLayout->addWidget(detailBox, 1);

    // The detail follows the current trip however it moves (click, keys, a
    // query), so it always shows the trip that 核销 settles.
    connect(CDS_SQL, &DataSet::currentChanged, this, [this] { loadDetail(); });
    connect(CDS_SQL, &DataSet::reset, this, [this] { loadDetail(); });
}

TripBatchWindow::~TripBatchWindow() = default;

// The names of both columns come from the ledger by the kind's money, so the queries and the
// settle read the same columns.
QString TripBatchWindow::flagColumn() const { return ledger::tripFlagColumn(m_kind.money); }
QString TripBatchWindow::totalColumn() const { return ledger::tripTotalColumn(m_kind.money); }

// Quick filters by date, a substring of the chosen field, the flag, a positive money total and
// branch; Whole and Outsourced filter by trip type in place of the field; AllUnsettled drops the
// dates and the flag box; Find takes only the find panel and its own branch scope, newest first.
bool TripBatchWindow::query(Query q)
{
    SqlWhere w;
    BlockQuery b;
    b.table = kTripTable;
    b.sortKey = QStringLiteral("委托单号");
    // The empty entry gives an empty word, which adds no flag condition at all.
    const QString word = edit3->currentText().trimmed();
    auto dates = [&] {
        w.add(QStringLiteral("委托日期 BETWEEN ? AND ?"),
              {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    };
    // The empty word takes every flag; a flag never written reads "未核销".
    auto flagIs = [&](const QString &wanted) {
        if (!wanted.isEmpty())
            w.add(ledger::flagSql(flagColumn()) + QStringLiteral(" = ?"), {wanted});
    };
    // Only trips that carry money of this kind are listed.
    const QString money = totalColumn() + QStringLiteral(" > 0");
    switch (q) {
    case Query::Quick:
        dates();
        w.add(likeContains(editb->column(), editc->text().trimmed()));
        flagIs(word);
        w.add(money).add(Edit4->clause(QStringLiteral("单位编码")));
        break;
    case Query::Whole:
    case Query::Outsourced:
        dates();
        flagIs(word);
        // COALESCE makes a trip with no type compare as '', so Whole still lists it, while
        // Outsourced matches only "同行外包".
        w.add(q == Query::Whole ? QStringLiteral("COALESCE(发车类型,'')<>?") : QStringLiteral("发车类型=?"),
              {QStringLiteral("同行外包")});
        w.add(money).add(Edit4->clause(QStringLiteral("单位编码")));
        break;
    case Query::AllUnsettled:
        flagIs(ledger::unsettled());
        w.add(money).add(Edit4->clause(QStringLiteral("单位编码")));
        break;
    case Query::Find: {
        FindPanel *p = frame->findPanel;
        w.add(p->condition()).add(money).add(p->scope->clause(QStringLiteral("单位编码")));
        b.sortKey = QStringLiteral("委托日期");
        b.descending = true;
        break;
    }
    }
    b.where = w.text();
    b.params = w.params();
    // The trip's counts are stored as text.
    for (const char *c : {"总票数", "总数量", "总重量", "总体积"})
        b.textSums << tb(c);
    // Kept so that lastQuery returns the conditions actually run, even when the query found
    // nothing.
    m_last = b;
    // Closing the lines first makes loadDetail reopen them even when the current trip has the same
    // number as before.
    CDS_SQL1->close();
    const bool rows = frame->runBlockQuery(b);
    // Called here as well so that an empty result also closes the detail and disables its grid.
    loadDetail();
    return rows;
}

void TripBatchWindow::loadDetail()
{
    // With no trip current, the lines are closed and their grid disabled, so nothing stale stays
    // on show.
    if (CDS_SQL->isEmpty() || CDS_SQL->recNo() < 0) {
        CDS_SQL1->close();
        MainGrid2->setEnabled(false);
        return;
    }
    const QString trip = CDS_SQL->trimmed(QStringLiteral("委托单号"));
    // Already showing this trip's lines: a footer or row re-read moves nothing.
    if (CDS_SQL1->isOpen() && CDS_SQL1->property("trip").toString() == trip)
        return;
    // The lines come back in waybill order; the trip number is then stored on the set as "trip",
    // which the check above compares against.
    CDS_SQL1->open(QStringLiteral("SELECT * FROM 配载清单 WHERE 委托单号=? ORDER BY 运单号"), {trip});
    CDS_SQL1->setProperty("trip", trip);
    // The grid is enabled only when the trip has at least one line.
    MainGrid2->setEnabled(!CDS_SQL1->isEmpty());
}

void TripBatchWindow::bbDanjuClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    // The trip number is written to F_report's field and also passed to the command.
    F_report->Edita = CDS_SQL->trimmed(QStringLiteral("委托单号"));
    Commands::runTarget(QStringLiteral("F_report.CWClick"), F_report->Edita);
}

void TripBatchWindow::detailDblClick()
{
    if (CDS_SQL1->recNo() < 0)
        return;
    Commands::runTarget(QStringLiteral("F_report.CYClick"), CDS_SQL1->trimmed(QStringLiteral("运单号")));
}

// The right is checked before the current row; either failing returns false with nothing asked and
// nothing written.
bool TripBatchWindow::settleClick()
{
    if (!CheckRight(QStringLiteral("核销权限")))
        return false;
    if (CDS_SQL->recNo() < 0)
        return false;
    const QString trip = CDS_SQL->trimmed(QStringLiteral("委托单号"));
    const bool onDelivery = m_kind.money == ledger::TripMoney::OnDelivery;
    const QString settledText = QStringLiteral("该委托单已经被完全核销，不能再次核销！");
    // A pay-on-delivery trip received once is not received again; the
    // transaction checks it once more, for a workstation that got there first.
    if (onDelivery) {
        // The flag is read from the server, not from the grid, so a receipt made on another
        // workstation is seen.
        const QVariant flag = DM->ADOAccess.scalar(
            QStringLiteral("SELECT %1 FROM 委托单 WHERE 委托单号=?").arg(flagColumn()), {trip});
        if (ledger::flagWord(flag) == ledger::settled()) {
            Msg::information(settledText, kTripInfo, this);
            // The row is reread so that the grid shows the settled flag the server holds.
            CDS_SQL->rereadRow(CDS_SQL->recNo());
            return false;
        }
    }
    const QString kindWord = tb(m_kind.kindWord);
    const QString question = QStringLiteral("确定要核销单据 \"%1\"的%2吗？\n注意:整车收款操作将对本车所有运单%2进行完全结算\n"
                                            "如事先已在%3模块完全结算过该车中运单的%2,则本次操作不对该运单进行结算！")
                                 .arg(trip, kindWord, tb(m_kind.module));
    if (!Msg::question(question, QStringLiteral("提示"), this))
        return false;

    // With no login window the user is empty.
    const QString user = FrmQdck ? FrmQdck->User_Name.trimmed() : QString();
    // The date comes from the server clock; the last argument holds the log details: the trip, the
    // kind's remark, the action and the window title.
    const ledger::TripResult r =
        ledger::settleTrip(DM->ADOAccess, m_kind.money, trip, ServerClock::today(), user,
                           {trip, tb(m_kind.logRemark), QStringLiteral("核销"), windowTitle()});
    // Reread whatever the outcome, so the row shows what the server now holds, whether after a
    // success or a refusal.
    CDS_SQL->rereadRow(CDS_SQL->recNo());
    if (!r.done()) {
        Msg::information(r.outcome == ledger::Outcome::AlreadySettled
                             ? settledText
                             : ledger::refusalText(ledger::Ledger::DriverFreight, ledger::Outcome::Gone),
                         kTripInfo, this);
        return false;
    }
    // The lines show what the batch wrote.
    CDS_SQL1->close();
    // The set was just closed, so loadDetail's same-trip check cannot return early and the lines
    // are read again.
    loadDetail();
    QString text = QStringLiteral("收款成功！");
    // Waybills that the batch left unsettled are listed joined by 、, for example two of them read
    // "A、B".
    if (!r.unsettled.isEmpty())
        text += QStringLiteral("\n以下运单未结算：\n") + r.unsettled.join(QStringLiteral("、"));
    Msg::information(text, kTripInfo, this);
    return true;
}

void TripBatchWindow::printList()
{
    const QString report = tb(m_kind.report);
    // Prints the trip grid's model, that is, the rows as they are currently shown.
    PrintList(QStringLiteral("财务"), report, QStringLiteral("报表名称:") + report, windowTitle(), CDS_SQL->model());
}

// One toggle switches column filters on both grids and keeps the 筛选 command's checked state in
// step.
void TripBatchWindow::toggleColumnFilters()
{
    const bool on = !MainGrid->columnFilterEnabled();
    MainGrid->setColumnFilterEnabled(on);
    MainGrid2->setColumnFilterEnabled(on);
    if (QAction *a = frame->command(QStringLiteral("bbFilter")))
        a->setChecked(on);
}

void TripBatchWindow::edit2ButtonClick()
{
    // The tag passed here matches the PickCallers registration in the constructor.
    Commands::runTarget(QStringLiteral("TF_xz_clxz"), tb(m_kind.global));
}
