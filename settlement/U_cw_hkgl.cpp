/*
 * Runs the rebate and claim payout windows as one class, TF_cw_payout, driven by a PayoutConfig.
 * The config names the 发货单 amount, paid, balance and flag columns, captions, messages and report.
 * The constructor builds commands and filters from it. view() turns them into a block query that
 * always requires the amount to be above zero. Paying opens the pay dialog under the config's tag,
 * reversing goes through ReverseOne, and claims add an adjustment that opens the claim entry. Each
 * change re-reads only the affected row.
 */
#include "settlement/U_cw_hkgl.h"
#include "settlement/windows_common.h"
#include "settlement/U_cw_fkcz.h"
#include "operations/U_yw_hwpk.h"
#include "shell/DM.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

QPointer<TF_cw_hkgl> F_cw_hkgl;
QPointer<TF_cw_pkcl> F_cw_pkcl;

namespace {

const QString kPayoutWaybills = QStringLiteral("发货单");

GridColumn payText(const char *f) { return GridColumn::text(QString::fromUtf8(f)); }
GridColumn paySum(const char *f) { return GridColumn::number(QString::fromUtf8(f)).sum(QStringLiteral("0")); }

// The rebate window uses the 佣金 columns; its tag F_cw_hkgl selects the rebate ledger in the pay
// dialog's table.
PayoutConfig rebates()
{
    PayoutConfig k;
    k.caption = QStringLiteral("回扣管理");
    k.global = QStringLiteral("F_cw_hkgl");
    k.tag = QStringLiteral("F_cw_hkgl");
    k.ledgerKind = ledger::Ledger::Rebate;
    k.amount = QStringLiteral("佣金");
    k.paid = QStringLiteral("已付佣金");
    k.balance = QStringLiteral("佣金余额");
    k.flag = QStringLiteral("佣金核销标志");
    k.columns = {payText("运单号").count(QStringLiteral("票数: 0")), payText("托运日期"), payText("佣金核销标志"), paySum("佣金"), paySum("已付佣金"),
                 paySum("佣金余额"), payText("收货网点"), payText("目的站"), payText("目的网点"), payText("发货人"), payText("收货人"), payText("品名"),
                 paySum("总数量"), paySum("运单总金额"), payText("佣金付款日期"), payText("佣金核销备注"), payText("佣金核销人")};
    k.payCaption = QStringLiteral("佣金付款核销");
    k.reverseCaption = QStringLiteral("佣金付款反核销");
    k.unsettledView = QStringLiteral("列出佣金未核销单据");
    // When true, the unsettled view also applies the field text and the flag choice. Claims set it
    // false.
    k.unsettledViewFilters = true;
    k.notSettled = QStringLiteral("该运单还没有进行佣金付款核销，不能被反核销！");
    k.reversed = QStringLiteral("佣金付款反核销成功！");
    k.reverseMiddle = QStringLiteral("取消核销后该运单的已付佣金");
    k.reverseRemark = QStringLiteral("佣金付款反核销");
    k.reportName = QStringLiteral("财_回扣付款明细表");
    k.exportRemark = QStringLiteral("导出佣金付款明细");
    return k;
}

PayoutConfig claims()
{
    PayoutConfig k;
    k.caption = QStringLiteral("赔款处理");
    k.global = QStringLiteral("F_cw_pkcl");
    k.tag = QStringLiteral("F_cw_pkcl");
    k.ledgerKind = ledger::Ledger::Claim;
    k.amount = QStringLiteral("本单赔款");
    k.paid = QStringLiteral("已付赔款");
    k.balance = QStringLiteral("赔款余额");
    k.flag = QStringLiteral("赔款核销标志");
    k.columns = {payText("运单号").count(QStringLiteral("票数: 0")), payText("托运日期"), payText("理赔日期"), paySum("本单赔款"), payText("理赔备注"),
                 payText("理赔处理人"), payText("收货网点"), payText("目的站"), payText("目的网点"), payText("发货人"), payText("收货人"), payText("赔款核销标志"),
                 payText("品名"), paySum("总数量"), paySum("运单总金额"), paySum("已付赔款"), paySum("赔款余额"), payText("赔款核销日期"),
                 payText("赔款核销人"), payText("赔款核销备注")};
    k.payCaption = QStringLiteral("赔款核销");
    k.reverseCaption = QStringLiteral("赔款反核销");
    k.unsettledView = QStringLiteral("列出赔款未核销单据");
    k.unsettledViewFilters = false;
    // Only claims get the 调整 command.
    k.adjust = true;
    k.notSettled = QStringLiteral("该单据还没有进行赔款付款核销，不能被反核销！");
    k.reversed = QStringLiteral("赔款付款反核销成功！");
    k.reverseMiddle = QStringLiteral("取消核销后单据的已付赔款");
    k.reverseRemark = QStringLiteral("反核销赔付付款");
    k.reportName = QStringLiteral("财_赔付付款明细表");
    k.exportRemark = QStringLiteral("导出赔付处理明细");
    return k;
}

} // namespace

QList<FieldChoice> TF_cw_payout::filterFields()
{
    QList<FieldChoice> f;
    for (const char *x : {"运单号", "货物编号", "单据类型", "单据状态", "线路", "发货人", "发货单位", "收货人", "收货单位",
                          "托运方式"})
        f.append({QString::fromUtf8(x), QString::fromUtf8(x)});
    return f;
}

QList<FieldChoice> TF_cw_payout::findFields()
{
    // The claims window searches the same 发货单 fields as the rebates window.
    QList<FieldChoice> f;
    for (const char *x : {"运单号", "收货网点", "目的网点", "目的站", "发货人", "收货人", "品名"})
        f.append({QString::fromUtf8(x), QString::fromUtf8(x)});
    return f;
}

// The window's object name is the config's global name.
TF_cw_payout::TF_cw_payout(const PayoutConfig &config) : WorkWindow(config.caption), m_config(config)
{
    setObjectName(m_config.global);
    setUpFrame(this);
    CDS_SQL->setTable(kPayoutWaybills);

    frame->addCommand(QStringLiteral("bbDanju"), QStringLiteral("查看"), [this] { bbDanjuClick(); });
    frame->addCommand(QStringLiteral("bbHexiao"), QStringLiteral("核销"), [] {});
    CommandMenu *settle = frame->commandMenu(QStringLiteral("bbHexiao"), true);
    settle->addAction(m_config.payCaption, this, [this] { payClick(); })->setObjectName(QStringLiteral("dxBarButton1"));
    settle->addAction(m_config.reverseCaption, this, [this] { reverseClick(); })
        ->setObjectName(QStringLiteral("dxBarButton2"));
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    CommandMenu *views = frame->commandMenu(QStringLiteral("bbchax"));
    views->addAction(QStringLiteral("快捷查询(&Q)"), this, [this] { view(View::Query); })
        ->setObjectName(QStringLiteral("dxBarButton50"));
    views->addAction(m_config.unsettledView, this, [this] { view(View::Unsettled); })
        ->setObjectName(QStringLiteral("dxBarButton48"));
    views->addAction(QStringLiteral("列出所有未核销单据"), this, [this] { view(View::AllUnsettled); })
        ->setObjectName(QStringLiteral("dxBarButton53"));
    QStringList rowCommands{QStringLiteral("bbDanju"), QStringLiteral("bbHexiao"), QStringLiteral("bbshuaxin"),
                            QStringLiteral("bbPrint")};
    // The adjust command is added only when the config asks, and it joins the row commands so it
    // is disabled like them without a current row.
    if (m_config.adjust) {
        frame->addCommand(QStringLiteral("bbTiaozheng"), QStringLiteral("调整"), [this] { adjustClick(); });
        rowCommands << QStringLiteral("bbTiaozheng");
    }
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), m_config.caption + QStringLiteral(".xlsx"),
                     m_config.exportRemark);
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands(rowCommands, true);
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("bbDanju"));

    Edit3 = frame->addBranchScope(QStringLiteral("Edit3"), QStringLiteral("Check1"));
    frame->addDateRange(QStringLiteral("托运日期"));
    // The free-text filter searches the chosen column, which defaults to 运单号.
    editb = frame->addFieldChooser(QStringLiteral("editb"), filterFields(), QStringLiteral("运单号"));
    editc = frame->addText(QStringLiteral("editc"), QString());
    edit2 = frame->addChoice(QStringLiteral("edit2"), QStringLiteral("核销标志"),
                             {QString(), QStringLiteral("未核销"), QStringLiteral("部分核销"), QStringLiteral("已核销")});
    // Index 1 preselects 未核销; the blank entry removes the flag condition.
    edit2->setCurrentIndex(1);
    frame->addFindPanel(findFields(), QStringLiteral("运单号"), true, [this] { view(View::Find); });

    MainGrid->setColumns(m_config.columns);
}

bool TF_cw_payout::view(View v)
{
    // Every view requires the amount above zero; for rebates the condition reads 佣金 > 0.
    const QString flag = ledger::flagSql(m_config.flag);
    const QString owed = m_config.amount + QStringLiteral(" > 0");
    const QString filiale1 = QStringLiteral("Filiale1");
    SqlWhere w;
    BlockQuery q;
    q.table = kPayoutWaybills;
    q.sortKey = QStringLiteral("运单号");
    auto range = [&] {
        w.add(QStringLiteral("托运日期 BETWEEN ? AND ?"),
              {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    };
    auto filters = [&] {
        w.add(likeContains(editb->column(), editc->text().trimmed()));
        const QString word = edit2->currentText().trimmed();
        if (!word.isEmpty())
            w.add(flag + QStringLiteral(" = ?"), {word});
    };
    switch (v) {
    case View::Query:
        range();
        filters();
        // The branch scope applies to Filiale1.
        w.add(owed).add(Edit3->clause(filiale1));
        break;
    case View::Unsettled:
        range();
        if (m_config.unsettledViewFilters)
            filters();
        w.add(flag + QStringLiteral(" = '未核销'")).add(owed).add(Edit3->clause(filiale1));
        break;
    // This view ignores the date range and all toolbar filters.
    case View::AllUnsettled:
        w.add(owed).add(flag + QStringLiteral(" = '未核销'")).add(Edit3->clause(filiale1));
        break;
    // Find ignores the toolbar filters but keeps the amount condition, and sorts by 托运日期 newest
    // first.
    case View::Find: {
        FindPanel *p = frame->findPanel;
        w.add(likeContains(p->field->column(), p->editz2->text().trimmed()));
        w.add(owed).add(p->scope->clause(filiale1));
        q.sortKey = QStringLiteral("托运日期");
        q.descending = true;
        break;
    }
    }
    q.where = w.text();
    q.params = w.params();
    // Every summed column becomes a footer sum of the query.
    for (const GridColumn &c : MainGrid->columns())
        if (c.summary == GridColumn::Sum)
            q.sums << c.field;
    // Kept before running, so lastQuery() returns the attempted query even when it found nothing.
    m_last = q;
    return frame->runBlockQuery(q);
}

void TF_cw_payout::bbDanjuClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    Commands::runTarget(QStringLiteral("F_report.CYClick"), CDS_SQL->trimmed(QStringLiteral("运单号")));
}

void TF_cw_payout::payClick()
{
    // Paying needs a current row and 核销权限. The host passed is this window, whose ledgerChanged
    // re-reads the row.
    if (CDS_SQL->recNo() < 0 || !CheckRight(QStringLiteral("核销权限")))
        return;
    const QString number = CDS_SQL->trimmed(QStringLiteral("运单号"));
    TF_cw_fkcz::open(m_config.tag, number, this);
}

bool TF_cw_payout::reverseClick()
{
    if (CDS_SQL->recNo() < 0)
        return false;
    // The reversal texts come from the config, with the window title last.
    return ReverseOne(m_config.ledgerKind, ShownInGrid(m_config.ledgerKind, CDS_SQL, QStringLiteral("运单号")),
                      {m_config.notSettled, m_config.reverseMiddle, m_config.reversed, m_config.reverseRemark, windowTitle()}, this, this);
}

bool TF_cw_payout::adjustClick()
{
    // The adjustment needs a current row, a config that allows it, and 修改权限.
    if (CDS_SQL->recNo() < 0 || !m_config.adjust || !CheckRight(QStringLiteral("修改权限")))
        return false;
    const QString number = CDS_SQL->trimmed(QStringLiteral("运单号"));
    // The callback may run after the window has closed, so it re-reads only while the guarded
    // pointer is still set.
    QPointer<TF_cw_payout> self(this);
    return TF_yw_hwpk::openForClaims(number, this, [self, number] {
        if (self)
            self->reReadRow(number);
    });
}

void TF_cw_payout::bbPrintClick()
{
    PrintList(QStringLiteral("财务"), m_config.reportName, QStringLiteral("报表名称:") + m_config.reportName,
              windowTitle(), MainGrid->flatModel());
}

void TF_cw_payout::reReadRow(const QString &number)
{
    ReReadGridRow(CDS_SQL, QStringLiteral("运单号"), number);
}

void TF_cw_payout::ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed)
{
    Q_UNUSED(l) Q_UNUSED(committed)
    reReadRow(number);
}

// The two windows differ only by the config passed to the base.
TF_cw_hkgl::TF_cw_hkgl() : TF_cw_payout(rebates()) {}
TF_cw_pkcl::TF_cw_pkcl() : TF_cw_payout(claims()) {}
