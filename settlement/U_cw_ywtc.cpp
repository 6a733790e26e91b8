/*
 * Commission payment windows for salesmen and for collection points, set apart by a static
 * CommissionKind. CommissionWindow builds the command bar, the filter and find panels, the grid
 * and a LedgerPager over 发货单 keyed by 运单号. For the point kind, the pager copies the 代收点 server
 * columns into the salesman column names, so every later read and rewrite uses the same set of
 * local columns. A single payment goes through the TF_cw_fkcz dialog. Reversals and the batch
 * settlement go to the ledger service first, and FinishBatch then rewrites the local rows through
 * localValues. The LedgerHost callbacks keep the pager in step with changes made elsewhere.
 */
#include "settlement/U_cw_ywtc.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/windows_common.h"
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
#include <QLineEdit>
#include <QMenu>

QPointer<TF_cw_ywtc> F_cw_ywtc;
QPointer<TF_cw_daisdtc> F_cw_daisdtc;

namespace {

// Turns the UTF-8 C strings of CommissionKind and the column lists into QString.
QString yz(const char *s) { return QString::fromUtf8(s); }
const QString kTcInfo = QStringLiteral("提示信息");
const QString kTcNoneTicked = QStringLiteral("你没有选择托运单，请在托运单前√打即可！");

QStringList yzList(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << yz(n);
    return out;
}

// The 29 columns a page copies.
QStringList commissionCopySet()
{
    return yzList({"托运日期", "运单号", "业务员", "提成核销标志", "目的站", "品名", "总数量", "总重量", "总体积",
                   "收货网点", "发货人", "发货单位", "货物编号", "提送网点", "现付", "月结", "回结", "提付", "佣金",
                   "本单毛利", "代收货款", "运单总金额", "实际收入", "提成金额", "已付提成", "提成余额",
                   "提成付款日期", "提成核销备注", "提成核销人"});
}

// The collection point's ledger in the salesman's local columns; a flag never
// written reads "未核销" and an amount never written 0.
QHash<QString, QString> pointCopy()
{
    // Keys are local column names and values are server expressions. Mapping 业务员 to 代收点 lets the
    // grid's party column serve both kinds.
    return {{yz("业务员"), yz("代收点")},
            {yz("提成核销标志"), ledger::flagSql(yz("代收点提成核销标志"))},
            {yz("提成金额"), ledger::moneySql(yz("代收点提成金额"))},
            {yz("已付提成"), ledger::moneySql(yz("代收点已付提成"))},
            {yz("提成余额"), ledger::moneySql(yz("代收点提成余额"))},
            {yz("提成付款日期"), yz("代收点提成付款日期")},
            {yz("提成核销备注"), yz("代收点提成核销备注")},
            {yz("提成核销人"), yz("代收点提成核销人")}};
}

// The party comes first when given. Each choice uses the same text for its field and its title.
// The find panel passes an empty party and so gets only the listed fields.
QList<FieldChoice> fieldChoices(const QString &party, std::initializer_list<const char *> names)
{
    QList<FieldChoice> out;
    if (!party.isEmpty())
        out.append({party, party});
    for (const char *n : names)
        out.append({yz(n), yz(n)});
    return out;
}

} // namespace

const CommissionKind &CommissionKind::salesman()
{
    // Fields in order: ledger, caption, global name, party column, calculation right, export name.
    // Here the calculation right equals the one 调整 checks, so one right covers both commands.
    static const CommissionKind k{ledger::Ledger::SalesCommission, "业务提成", "F_cw_ywtc", "业务员", "修改权限",
                                  "业务提成"};
    return k;
}

const CommissionKind &CommissionKind::point()
{
    static const CommissionKind k{ledger::Ledger::PointCommission, "代收点提成", "F_cw_daisdtc", "代收点",
                                  "代收点提成计算", "代收点提成"};
    return k;
}

CommissionWindow::CommissionWindow(const CommissionKind &kind) : WorkWindow(yz(kind.caption)), m_kind(kind)
{
    setObjectName(yz(kind.global));
    setUpFrame(this);
    const QString party = yz(kind.party);

    frame->addCommand(QStringLiteral("bbDanju"), QStringLiteral("查看"), [this] { bbDanjuClick(); });
    // The command does nothing itself; its menu carries the four settlement actions.
    frame->addCommand(QStringLiteral("bbhx"), QStringLiteral("核销"), [] {});
    CommandMenu *settle = frame->commandMenu(QStringLiteral("bbhx"), true);
    settle->addAction(QStringLiteral("确认核销(单票)"), this, [this] { payClick(); })
        ->setObjectName(QStringLiteral("dxBarButton1"));
    settle->addAction(QStringLiteral("取消核销(单票)"), this, [this] { reverseClick(); })
        ->setObjectName(QStringLiteral("dxBarButton2"));
    settle->addAction(QStringLiteral("确认核销(批量)"), this, [this] { settleBatchClick(); })
        ->setObjectName(QStringLiteral("dxBarButton3"));
    settle->addAction(QStringLiteral("取消核销(批量)"), this, [this] { reverseBatchClick(); })
        ->setObjectName(QStringLiteral("dxBarButton4"));
    // 计算 and 调整 share calculateClick and differ only by the adjust flag. rowClick enables one of
    // the two.
    frame->addCommand(QStringLiteral("bbjis"), QStringLiteral("计算"), [this] { calculateClick(false); });
    frame->addCommand(QStringLiteral("bbtiaoz"), QStringLiteral("调整"), [this] { calculateClick(true); });
    frame->addCommand(QStringLiteral("bbAll"), QStringLiteral("全选"), [this] { m_pager->selectAll(); });
    frame->addCommand(QStringLiteral("bbNone"), QStringLiteral("全消"), [this] { m_pager->selectNone(); });
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { query(); });
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { m_pager->refresh(); });
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { printList(); });
    // The export file is named from the kind's export name, for example 业务提成.xlsx.
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), yz(kind.exportName) + QStringLiteral(".xlsx"),
                     QStringLiteral("导出业务提成明细"));
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"))->setCheckable(true);
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit();
    frame->setDoubleClickCommand(QStringLiteral("bbDanju"));

    // Filter area.
    Edit4 = frame->addBranchScope(QStringLiteral("Edit4"), QStringLiteral("Check1"));
    frame->addDateRange(QStringLiteral("托运日期"));
    edit3 = frame->addChoice(QStringLiteral("edit3"), QStringLiteral("核销状态"),
                             {QString(), ledger::unsettled(), ledger::partial(), ledger::settled()});
    // Index 1 is the unsettled flag, so a fresh window lists unpaid commissions. The empty entry
    // at index 0 adds no flag condition.
    edit3->setCurrentIndex(1);
    editb = frame->addFieldChooser(QStringLiteral("editb"),
                                   fieldChoices(party, {"运单号", "货物编号", "单据类型", "单据状态", "线路", "发货人",
                                                        "发货单位", "收货人", "收货单位", "托运方式"}),
                                   party);
    edit2 = frame->addText(QStringLiteral("edit2"), QString());
    new EnterNavigator({Edit4->code, frame->date1, frame->date2, edit3, editb->combo, edit2}, nullptr, frame);
    frame->addFindPanel(fieldChoices(QString(), {"运单号", "业务员", "货物编号", "线路", "始发站", "收货网点", "目的站",
                                                  "目的网点", "品名", "发货人", "发货单位", "收货人", "收货单位",
                                                  "制单日期", "托运日期", "签收日期", "审核日期", "制单人"}),
                        QStringLiteral("业务员"), true, [this] { search(); });
    frame->setTitleToggleTarget(frame->findPanel);
    PickCallers::set(yz(kind.global), this);

    auto t = [](const char *f) { return GridColumn::text(yz(f)); };
    auto s = [](const char *f) { return GridColumn::number(yz(f)).sum(QStringLiteral("0")); };
    // The party and flag columns keep their local names 业务员 and 提成核销标志 but are titled with the
    // party and 核销标志.
    MainGrid->setColumns({GridColumn::tick(QStringLiteral("xz"), QStringLiteral("选择")).fix(), t("运单号").fix(),
                          t("托运日期").count(QStringLiteral("票数: 0")).fix(),
                          GridColumn::text(QStringLiteral("业务员"), party).fix(),
                          GridColumn::text(QStringLiteral("提成核销标志"), QStringLiteral("核销标志")).fix(), s("佣金"),
                          s("运单总金额"), s("代收货款"), s("实际收入"), s("本单毛利"), s("提成金额"), s("已付提成"),
                          s("提成余额"), t("货物编号"), t("收货网点"), t("目的站"), t("提送网点"), t("品名"), s("总数量"),
                          s("总重量"), s("总体积"), t("发货人"), t("发货单位"), t("提成付款日期"), t("提成核销人"),
                          t("提成核销备注")});

    PagerConfig config;
    config.windowName = yz(kind.global);
    config.table = QStringLiteral("发货单");
    config.key = QStringLiteral("运单号");
    config.copySet = commissionCopySet();
    if (kind.ledger == ledger::Ledger::PointCommission)
        config.copyFrom = pointCopy();
    config.rowCommands = {QStringLiteral("bbDanju"), QStringLiteral("bbhx"),   QStringLiteral("bbAll"),
                          QStringLiteral("bbNone"),  QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint"),
                          QStringLiteral("bbjis"),   QStringLiteral("bbtiaoz")};
    m_pager = new LedgerPager(config, &DM->ADOAccess, &DM->ADOACC, CDS_SQL, frame, this);
    frame->contentLayout->addWidget(m_pager->bar(this));
    // Only a row the user moves to switches 计算 and 调整.
    connect(MainGrid, &DataGrid::currentRowChanged, this, [this] { rowClick(); });
}

CommissionWindow::~CommissionWindow() = default;

bool CommissionWindow::query()
{
    const QString value = edit2->text().trimmed();
    // The ledger's columns are looked up here only for the flag column that the flag filter tests.
    const QString party = yz(m_kind.party);
    const ledger::Columns &c = ledger::columns(m_kind.ledger);
    SqlWhere w;
    // The value box searches the chosen field and the party's name at once.
    w.add(likeContains(editb->column(), value));
    w.add(QStringLiteral("托运日期 BETWEEN ? AND ?"), {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    const QString word = edit3->currentText().trimmed();
    // The flag goes through flagSql, so a row whose flag was never written matches 未核销.
    if (!word.isEmpty())
        w.add(ledger::flagSql(c.flag) + QStringLiteral(" = ?"), {word});
    w.add(Edit4->clause(QStringLiteral("Filiale1")));
    // With a value, the party must start with it; without one, only rows that have any party are
    // listed.
    if (!value.isEmpty())
        w.add(likePrefix(party, value));
    else
        w.add(party + QStringLiteral("<>''"));
    // Queries are shown sorted, while search() keeps the server's 托运日期 DESC order.
    m_pager->setSorted(true);
    return m_pager->query(w);
}

int CommissionWindow::search()
{
    FindPanel *p = frame->findPanel;
    SqlWhere w;
    // The panel's own condition plus a non-empty party and the panel's branch scope on Filiale1.
    w.add(p->condition()).add(yz(m_kind.party) + QStringLiteral("<>''")).add(p->scope->clause(QStringLiteral("Filiale1")));
    // Shown in the order the server found them.
    m_pager->setSorted(false);
    return m_pager->search(w, QStringLiteral("托运日期 DESC"));
}

void CommissionWindow::rowClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    const double amount = CDS_SQL->number(QStringLiteral("提成金额"));
    // 调整 is enabled only for an amount above zero by at least a cent. For example, 0.004 or -5
    // both leave 计算 enabled instead.
    const bool above = amount > 0 && !ledger::sameCent(amount, 0);
    frame->setCommandEnabled(QStringLiteral("bbjis"), !above);
    frame->setCommandEnabled(QStringLiteral("bbtiaoz"), above);
}

void CommissionWindow::bbDanjuClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    // The number is stored on F_report and also passed to the command.
    F_report->Edita = CDS_SQL->trimmed(QStringLiteral("运单号"));
    Commands::runTarget(QStringLiteral("F_report.CYClick"), F_report->Edita);
}

// An empty list returns false with no message. No ticked row shows kTcNoneTicked.
bool CommissionWindow::confirmTicked(QStringList *numbers)
{
    if (CDS_SQL->recordCount() == 0)
        return false;
    // A tick being edited counts.
    if (CDS_SQL->state() == DataSet::Editing)
        CDS_SQL->post();
    *numbers = m_pager->tickedKeys();
    if (numbers->isEmpty()) {
        Msg::information(kTcNoneTicked, kTcInfo, this);
        return false;
    }
    return true;
}

bool CommissionWindow::calculateClick(bool adjust)
{
    // 调整 always needs 修改权限, and 计算 needs the kind's calculation right.
    if (!CheckRight(adjust ? QStringLiteral("修改权限") : yz(m_kind.calcRight)))
        return false;
    QStringList ticked;
    if (!confirmTicked(&ticked))
        return false;
    const auto mode = adjust ? CommissionCalculator::Mode::Adjust : CommissionCalculator::Mode::Calculate;
    if (m_kind.ledger == ledger::Ledger::PointCommission) {
        TF_cw_daisdjstc dlg(this, mode, this);
        dlg.showModal();
    } else {
        TF_cw_jstc dlg(this, mode, this);
        dlg.showModal();
    }
    // True once the dialog has been shown, whatever the user did in it.
    return true;
}

bool CommissionWindow::payClick()
{
    if (!CheckRight(QStringLiteral("核销权限")) || CDS_SQL->recNo() < 0)
        return false;
    // The pay dialog is tagged with this window's global name, and its result is returned.
    return TF_cw_fkcz::open(yz(m_kind.global), CDS_SQL->trimmed(QStringLiteral("运单号")), this);
}

bool CommissionWindow::reverseClick()
{
    if (!CheckRight(QStringLiteral("核销权限")) || CDS_SQL->recNo() < 0)
        return false;
    const QString number = CDS_SQL->trimmed(QStringLiteral("运单号"));
    // Both commissions sit in the salesman's columns here.
    const ledger::Shown shown =
        ShownRow(number, CDS_SQL->value(QStringLiteral("已付提成")), CDS_SQL->value(QStringLiteral("提成核销标志")));
    if (!Msg::question(QStringLiteral("确定要取消运单 < %1 > 的提成核销吗？！").arg(number), QStringLiteral("提示"), this))
        return false;
    // Whatever the flag reads: the whole commission back to unpaid, as shown.
    const ledger::BatchResult r = ledger::reverseBatchAsShown(
        DM->ADOAccess, m_kind.ledger, {shown}, QString(), QString(), QString(),
        {number, QStringLiteral("取消核销提成付款"), QStringLiteral("核销"), windowTitle()});
    // When the result is refused as changed, nothing is finished and false is returned.
    if (RefuseChangedBatch(this, m_pager, m_kind.ledger, r, [this](const ledger::Row &row) { return localValues(row); }))
        return false;
    FinishBatch(this, m_pager, m_kind.ledger, r, QStringLiteral("提成取消核销成功！"),
                [this](const ledger::Row &row) { return localValues(row); });
    // True only when the server committed at least one row.
    return !r.rows.isEmpty();
}

bool CommissionWindow::settleBatchClick()
{
    if (!CheckRight(QStringLiteral("核销权限")))
        return false;
    QStringList ticked;
    if (!confirmTicked(&ticked))
        return false;
    if (!Msg::question(QStringLiteral("确定要进行运费批量结算吗?批量结算操作将会把所选单据按“完全核销”的方式结算！"),
                       QStringLiteral("提示"), this, Msg::Icon::Information))
        return false;
    // Without a login window the user name is empty.
    const QString user = FrmQdck ? FrmQdck->User_Name.trimmed() : QString();
    // Every ticked order is settled in full, dated by the server's clock. The batch log entry
    // carries no single number.
    const ledger::BatchResult r =
        ledger::settleBatch(DM->ADOAccess, m_kind.ledger, ticked, ServerClock::today(), QStringLiteral("提成批量核销"),
                            user, {QString(), QStringLiteral("批量核销提成付款"), QStringLiteral("核销"), windowTitle()});
    FinishBatch(this, m_pager, m_kind.ledger, r, QStringLiteral("提成付款批量核销成功！"),
                [this](const ledger::Row &row) { return localValues(row); });
    return !r.rows.isEmpty();
}

bool CommissionWindow::reverseBatchClick()
{
    if (!CheckRight(QStringLiteral("核销权限")))
        return false;
    QStringList ticked;
    if (!confirmTicked(&ticked))
        return false;
    const QList<ledger::Shown> shown =
        TickedShown(m_pager, QStringLiteral("已付提成"), QStringLiteral("提成核销标志"));
    if (!Msg::question(QStringLiteral("确定要进行运费批量取消核销吗？！"), QStringLiteral("提示"), this))
        return false;
    const QString user = FrmQdck ? FrmQdck->User_Name.trimmed() : QString();
    const ledger::BatchResult r = ledger::reverseBatchAsShown(
        DM->ADOAccess, m_kind.ledger, shown, ServerClock::today(), QStringLiteral("提成批量反核销"), user,
        {QString(), QStringLiteral("批量取消核销提成付款"), QStringLiteral("核销"), windowTitle()});
    if (RefuseChangedBatch(this, m_pager, m_kind.ledger, r, [this](const ledger::Row &row) { return localValues(row); }))
        return false;
    FinishBatch(this, m_pager, m_kind.ledger, r, QStringLiteral("提成付款批量取消核销成功！"),
                [this](const ledger::Row &row) { return localValues(row); });
    return !r.rows.isEmpty();
}

void CommissionWindow::printList()
{
    // Both kinds print the grid's current model with the salesman statement report.
    PrintList(QStringLiteral("财务"), QStringLiteral("财_业务员提成对帐单"), QStringLiteral("报表名称:财_业务员提成表"),
              windowTitle(), CDS_SQL->model());
}

// Maps a committed server row onto the local salesman columns. Because the point kind's columns
// were copied into these names, one map serves both ledgers.
QVariantMap CommissionWindow::localValues(const ledger::Row &committed) const
{
    return {{QStringLiteral("提成金额"), committed.amount},
            {QStringLiteral("已付提成"), committed.paid},
            {QStringLiteral("提成余额"), committed.balance},
            {QStringLiteral("提成核销标志"), committed.flag},
            {QStringLiteral("提成付款日期"), committed.date},
            {QStringLiteral("提成核销备注"), committed.remark},
            {QStringLiteral("提成核销人"), committed.user}};
}

QString CommissionWindow::localLedgerFlag(ledger::Ledger l, const QString &number)
{
    // The ledger is ignored because both kinds keep their flag in 提成核销标志.
    Q_UNUSED(l)
    const QVariantMap row = m_pager->localRow(number);
    // An order not among the local rows yields an empty flag.
    if (row.isEmpty())
        return {};
    return ledger::flagWord(row.value(QStringLiteral("提成核销标志")));
}

void CommissionWindow::rewriteLocalRow(ledger::Ledger l, const QString &number, const ledger::Row &committed)
{
    Q_UNUSED(l)
    m_pager->rewriteRow(number, localValues(committed));
}

void CommissionWindow::showServerRows(const QList<ledger::Row> &rows)
{
    // Works on a copy: each row's values are replaced by its local mapping before the pager
    // rewrites them.
    QList<ledger::Row> local = rows;
    for (ledger::Row &row : local)
        row.values = localValues(row);
    m_pager->rewriteRows(local);
}

void CommissionWindow::ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed)
{
    Q_UNUSED(l) Q_UNUSED(number) Q_UNUSED(committed)
    m_pager->refresh();
}

void CommissionWindow::ledgerGone(ledger::Ledger l, const QString &number)
{
    Q_UNUSED(l)
    m_pager->dropRows({number});
    m_pager->reopenView();
}
