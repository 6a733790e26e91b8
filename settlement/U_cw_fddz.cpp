/*
 * Implements the branch account window over 网点往来帐 and its fee adjustment dialog. The constructor
 * builds the commands, filters and grid columns. view() turns the chosen filters into a
 * parameterized block query whose sums are the grid's summed columns, and keeps it in m_last.
 * Receipt and payment go through the receive and pay dialogs with this window as ledger host, and
 * reversals go through ReverseOne. After a committed change, ledgerChanged or reReadRow reads that
 * one row again. TF_cw_dztz is filled from the current row, refuses rows settled on either side,
 * and writes the four fees through the ledger service.
 */
#include "settlement/U_cw_fddz.h"
#include "settlement/windows_common.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/U_cw_skcz.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

// QPointer clears itself when its window or dialog is destroyed. F_cw_dztz is set only by the
// dialog's constructor.
QPointer<TF_cw_fddz> F_cw_fddz;
QPointer<TF_cw_dztz> F_cw_dztz;

namespace {

// The table behind CDS_SQL and every query here; kNumber is the key for lookups, sorting and row
// re-reads.
const QString kAccounts = QStringLiteral("网点往来帐");
const QString kNumber = QStringLiteral("委托单号");

GridColumn accountText(const char *f) { return GridColumn::text(QString::fromUtf8(f)); }
// Each column built here is marked as a sum, and view() collects every such column into the
// query's footer sums.
GridColumn accountSum(const char *f) { return GridColumn::number(QString::fromUtf8(f)).sum(QStringLiteral("0")); }

// Why a row's fees may not be adjusted: either side settled, in part or in full.
QString AdjustRefusal(const QString &number, const QVariant &receiptFlag, const QVariant &paymentFlag)
{
    // Both flags are reduced to their words before comparing. The receipt side is checked before
    // the payment side, and settled before partial, so the first match wins. For example, a
    // receipt that is partial and a payment that is settled give the receipt-partial reason.
    const QString received = ledger::flagWord(receiptFlag);
    const QString paid = ledger::flagWord(paymentFlag);
    QString why;
    if (received == ledger::settled())
        why = QStringLiteral(" 已经进行收款核销，您不能调整金额，若要调整，请运行反核销操作!");
    else if (received == ledger::partial())
        why = QStringLiteral(" 已经进行收款部分核销，您不能调整金额，若要调整，请运行反核销操作!");
    else if (paid == ledger::settled())
        why = QStringLiteral(" 已经进行付款核销，您不能调整金额，若要调整，请运行反核销操作!");
    else if (paid == ledger::partial())
        why = QStringLiteral(" 已经进行付款部分核销，您不能调整金额，若要调整，请运行反核销操作!");
    // The prefix is added only when there is a reason, so an empty result still means the fees may
    // be adjusted, which is what the callers test.
    return why.isEmpty() ? why : QStringLiteral("该委托单 ") + number + why;
}

} // namespace

// Each choice uses the same text as its label and its column name.
QList<FieldChoice> TF_cw_fddz::findFields()
{
    QList<FieldChoice> f;
    for (const char *x : {"委托单号", "始发网点", "提送网点", "收款人", "付款人"})
        f.append({QString::fromUtf8(x), QString::fromUtf8(x)});
    return f;
}

TF_cw_fddz::TF_cw_fddz() : WorkWindow(QStringLiteral("分点对帐"))
{
    setObjectName(QStringLiteral("F_cw_fddz"));
    setUpFrame(this);
    // Binds the grid's dataset to the account table before any query runs.
    CDS_SQL->setTable(kAccounts);

    frame->addCommand(QStringLiteral("bbDanju"), QStringLiteral("查看"), [this] { bbDanjuClick(); });
    // This command's own handler is empty; the four settle actions hang on the menu attached to it
    // below.
    frame->addCommand(QStringLiteral("bbHexiao"), QStringLiteral("核销"), [] {});
    CommandMenu *settle = frame->commandMenu(QStringLiteral("bbHexiao"), true);
    settle->addAction(QStringLiteral("收款核销"), this, [this] { receiveClick(); })
        ->setObjectName(QStringLiteral("dxBarButton1"));
    settle->addAction(QStringLiteral("收款反核销"), this, [this] { reverseReceiptClick(); })
        ->setObjectName(QStringLiteral("dxBarButton2"));
    // The 付款核销 action opens the pay dialog, whose tag table maps "F_cw_fddz" to the branch payment
    // ledger.
    settle->addAction(QStringLiteral("付款核销"), this, [this] { payClick(); })
        ->setObjectName(QStringLiteral("dxBarButton3"));
    settle->addAction(QStringLiteral("付款反核销"), this, [this] { reversePaymentClick(); })
        ->setObjectName(QStringLiteral("dxBarButton4"));
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    CommandMenu *views = frame->commandMenu(QStringLiteral("bbchax"));
    views->addAction(QStringLiteral("快捷查询(&Q)"), this, [this] { view(View::Query); })
        ->setObjectName(QStringLiteral("dxBarButton50"));
    views->addAction(QStringLiteral("列出所有未收款对帐单"), this, [this] { view(View::Unreceived); })
        ->setObjectName(QStringLiteral("dxBarButton48"));
    views->addAction(QStringLiteral("列出所有未付款对帐单"), this, [this] { view(View::Unpaid); })
        ->setObjectName(QStringLiteral("dxBarButton53"));
    frame->addCommand(QStringLiteral("bbTiaozheng"), QStringLiteral("调整"), [this] { adjustClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    // "打印收款清单" has never printed anything.
    frame->commandMenu(QStringLiteral("bbPrint"))
        ->addAction(QStringLiteral("打印收款清单"), this, [] {})
        ->setObjectName(QStringLiteral("dxBarButton60"));
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("分点对帐.xlsx"),
                     QStringLiteral("导出分点对帐表"));
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    // These commands need a current row and start disabled; a double click runs 查看.
    frame->setRowCommands({QStringLiteral("bbDanju"), QStringLiteral("bbHexiao"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbTiaozheng"), QStringLiteral("bbPrint")},
                          true);
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("bbDanju"));

    // The scope is applied to 始发代码 only, in both the quick and the unsettled views.
    Edit4 = frame->addBranchScope(QStringLiteral("Edit4"), QStringLiteral("Check1"));
    frame->addDateRange(QStringLiteral("业务日期"));
    edit6 = frame->addChoice(QStringLiteral("edit6"), QStringLiteral("始发网点"), {});
    edit5 = frame->addChoice(QStringLiteral("edit5"), QStringLiteral("提送网点"), {});
    // Must run after edit6 and edit5 are created, because it fills those two combos, which start
    // as null pointers.
    loadBranchNames();
    // Any text other than 付款核销 makes view() filter on 收款核销.
    edit2 = frame->addChoice(QStringLiteral("edit2"), QString(), {QStringLiteral("收款核销"), QStringLiteral("付款核销")});
    // The blank entry means no flag condition. Index 1 preselects 未核销, so the first quick query
    // lists unsettled rows.
    edit3 = frame->addChoice(QStringLiteral("edit3"), QString(),
                             {QString(), QStringLiteral("未核销"), QStringLiteral("部分核销"), QStringLiteral("已核销")});
    edit3->setCurrentIndex(1);
    // The find panel searches by 委托单号 by default and runs View::Find.
    frame->addFindPanel(findFields(), QStringLiteral("委托单号"), true, [this] { view(View::Find); });

    // There are six text columns, then eleven summed amounts, then six text columns. The sums
    // become the query footers.
    QList<GridColumn> cols{accountText("委托单号").count(QStringLiteral("票数: 0")), accountText("委托日期"), accountText("始发网点"), accountText("提送网点"),
                           accountText("收款核销"), accountText("付款核销")};
    for (const char *f : {"总票数", "应收货款", "应收提付款", "应付派送费", "网点代付运费", "应收款", "已收款", "应收余额",
                          "应付款", "已付款", "应付余额"})
        cols << accountSum(f);
    for (const char *f : {"收款日期", "收款备注", "收款人", "付款日期", "付款备注", "付款人"})
        cols << accountText(f);
    MainGrid->setColumns(cols);
}

// Leaves a blank entry first, then adds the trimmed names under the user's own branch in 单位编码
// order, skipping empty and repeated names. Without FrmQdck or a branch ID, the combos hold only
// the blank.
void TF_cw_fddz::loadBranchNames()
{
    // The names of the user's branch and those below it, and a blank for any.
    QStringList names{QString()};
    const QString own = FrmQdck ? FrmQdck->Filiale1ID.trimmed() : QString();
    if (!own.isEmpty()) {
        const SqlClause under = BranchScopeClause(QStringLiteral("单位编码"), own, true);
        const RowSet r = DM->ADOAccess.query(
            QStringLiteral("select 单位名称 from 单位设置 where ") + under.text + QStringLiteral(" ORDER BY 单位编码"),
            under.params);
        for (const auto &row : r.rows) {
            const QString name = row.value(0).toString().trimmed();
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }
    // Both origin and destination combos get the same list and start on the blank entry.
    for (QComboBox *c : {edit6, edit5}) {
        c->clear();
        c->addItems(names);
        c->setCurrentIndex(0);
    }
}

// Builds one where clause per view; the toolbar's flag, names and dates matter only for
// View::Query.
bool TF_cw_fddz::view(View v)
{
    const QString scopeColumn = QStringLiteral("始发代码");
    SqlWhere w;
    BlockQuery q;
    q.table = kAccounts;
    q.sortKey = kNumber;
    switch (v) {
    case View::Query: {
        w.add(QStringLiteral("委托日期 BETWEEN ? AND ?"),
              {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
        w.add(likeContains(QStringLiteral("提送网点"), edit5->currentText().trimmed()));
        w.add(likeContains(QStringLiteral("始发网点"), edit6->currentText().trimmed()));
        const QString column = edit2->currentText() == QStringLiteral("付款核销") ? QStringLiteral("付款核销")
                                                                                  : QStringLiteral("收款核销");
        // An empty word (the blank entry) adds no flag condition, so rows of every flag word are
        // listed.
        const QString word = edit3->currentText().trimmed();
        if (!word.isEmpty())
            w.add(ledger::flagSql(column) + QStringLiteral(" = ?"), {word});
        w.add(Edit4->clause(scopeColumn));
        break;
    }
    // The two unsettled views ignore the date range and names, and test only the flag word and the
    // branch scope.
    case View::Unreceived:
        w.add(ledger::flagSql(QStringLiteral("收款核销")) + QStringLiteral(" = '未核销'")).add(Edit4->clause(scopeColumn));
        break;
    case View::Unpaid:
        w.add(ledger::flagSql(QStringLiteral("付款核销")) + QStringLiteral(" = '未核销'")).add(Edit4->clause(scopeColumn));
        break;
    // Find ignores the toolbar filters and uses the panel's own scope, sorted by 委托日期 newest first
    // instead of by number.
    case View::Find: {
        FindPanel *p = frame->findPanel;
        w.add(likeContains(p->field->column(), p->editz2->text().trimmed()));
        w.add(p->scope->clause(scopeColumn));
        q.sortKey = QStringLiteral("委托日期");
        q.descending = true;
        break;
    }
    }
    q.where = w.text();
    q.params = w.params();
    for (const GridColumn &c : MainGrid->columns())
        if (c.summary == GridColumn::Sum)
            q.sums << c.field;
    // Stored before running, so lastQuery() returns the attempted query even when it found
    // nothing.
    m_last = q;
    return frame->runBlockQuery(q);
}

void TF_cw_fddz::bbDanjuClick()
{
    // A negative record number means no current row, so nothing opens.
    if (CDS_SQL->recNo() < 0)
        return;
    Commands::runTarget(QStringLiteral("F_report.CWClick"), CDS_SQL->trimmed(kNumber));
}

void TF_cw_fddz::receiveClick()
{
    // Settling needs a current row and the 核销权限 right. Passing this as host makes the dialog call
    // ledgerChanged after a commit.
    if (CDS_SQL->recNo() < 0 || !CheckRight(QStringLiteral("核销权限")))
        return;
    TF_cw_skcz::open(QStringLiteral("F_cw_fddz"), CDS_SQL->trimmed(kNumber), this);
}

void TF_cw_fddz::payClick()
{
    if (CDS_SQL->recNo() < 0 || !CheckRight(QStringLiteral("核销权限")))
        return;
    TF_cw_fkcz::open(QStringLiteral("F_cw_fddz"), CDS_SQL->trimmed(kNumber), this);
}

bool TF_cw_fddz::reverseReceiptClick()
{
    if (CDS_SQL->recNo() < 0)
        return false;
    // The five strings are, in order: the refusal when nothing is settled, the middle of the
    // confirmation, the success message, the log remark and the window title, the same roles
    // PayoutConfig gives notSettled, reverseMiddle, reversed and reverseRemark.
    return ReverseOne(ledger::Ledger::BranchReceipt, ShownInGrid(ledger::Ledger::BranchReceipt, CDS_SQL, kNumber),
                      {QStringLiteral("该委托单还没有进行收款核销，不能被反核销！"),
                       QStringLiteral("取消核销后委托单的已收款"), QStringLiteral("收款反核销成功！"),
                       QStringLiteral("网点往来帐收款反核销"), windowTitle()}, this, this);
}

bool TF_cw_fddz::reversePaymentClick()
{
    if (CDS_SQL->recNo() < 0)
        return false;
    return ReverseOne(ledger::Ledger::BranchPayment, ShownInGrid(ledger::Ledger::BranchPayment, CDS_SQL, kNumber),
                      {QStringLiteral("该委托单还没有进行付款核销，不能被反核销！"),
                       QStringLiteral("取消核销后委托单的已付款"), QStringLiteral("付款反核销成功！"),
                       QStringLiteral("网点往来帐付款反核销"), windowTitle()}, this, this);
}

bool TF_cw_fddz::adjustClick()
{
    // Adjusting needs a current row and 修改权限. The flags tested next are the grid's copy;
    // bbSaveClick checks again against the database.
    if (CDS_SQL->recNo() < 0 || !CheckRight(QStringLiteral("修改权限")))
        return false;
    const QString number = CDS_SQL->trimmed(kNumber);
    const QString why = AdjustRefusal(number, CDS_SQL->value(QStringLiteral("收款核销")),
                                      CDS_SQL->value(QStringLiteral("付款核销")));
    if (!why.isEmpty()) {
        Msg::information(why, QStringLiteral("提示"), this);
        return false;
    }
    // A stack dialog shown modally; it is destroyed when this method returns, and F_cw_dztz then
    // reads null.
    TF_cw_dztz d(this);
    d.caller = this;
    // The identifying fields come from the grid row, and the four amounts come from the row's
    // numbers.
    d.edit1->setText(number);
    d.edit8->setText(CDS_SQL->trimmed(QStringLiteral("委托日期")));
    d.edit2->setText(CDS_SQL->trimmed(QStringLiteral("始发网点")));
    d.edit3->setText(CDS_SQL->trimmed(QStringLiteral("提送网点")));
    d.edit4->setValue(CDS_SQL->number(QStringLiteral("应收提付款")));
    d.edit5->setValue(CDS_SQL->number(QStringLiteral("应收货款")));
    d.edit6->setValue(CDS_SQL->number(QStringLiteral("应付派送费")));
    d.edit7->setValue(CDS_SQL->number(QStringLiteral("网点代付运费")));
    d.showModal();
    // True once the dialog was shown, whether or not anything was saved.
    return true;
}

void TF_cw_fddz::bbPrintClick()
{
    // Prints the grid's flat model, so the current filters and visible rows are what is printed.
    PrintList(QStringLiteral("财务"), QStringLiteral("财_分点对帐明细表"), QStringLiteral("报表名称:财_分点对帐明细表"),
              windowTitle(), MainGrid->flatModel());
}

void TF_cw_fddz::reReadRow(const QString &number)
{
    // Reads just this number's row again instead of rerunning the whole block query.
    ReReadGridRow(CDS_SQL, kNumber, number);
}

void TF_cw_fddz::ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed)
{
    // Neither the ledger kind nor the committed row is used; the row is read fresh from the
    // database.
    Q_UNUSED(l) Q_UNUSED(committed)
    reReadRow(number);
}

TF_cw_dztz::TF_cw_dztz(QWidget *parent) : EntryDialog(QStringLiteral("网点对帐费用调整"), parent)
{
    setObjectName(QStringLiteral("F_cw_dztz"));
    // Each new dialog replaces the global pointer.
    F_cw_dztz = this;
    edit1 = addLine(QStringLiteral("edit1"), QStringLiteral("委托单号"), 0, 0);
    edit8 = addLine(QStringLiteral("edit8"), QStringLiteral("委托日期"), 0, 1);
    edit2 = addLine(QStringLiteral("edit2"), QStringLiteral("始发网点"), 1, 0);
    edit3 = addLine(QStringLiteral("edit3"), QStringLiteral("提送网点"), 1, 1);
    // The identifying fields are read-only; only the four amounts can be edited.
    for (QLineEdit *e : {edit1, edit8, edit2, edit3})
        e->setReadOnly(true);
    // Builds one amount editor, starting at zero, and places it at the given grid cell with its
    // label.
    auto money = [this](const char *name, const char *label, int row, int col) {
        auto *a = new AmountEdit(2);
        a->setObjectName(QString::fromUtf8(name));
        a->setValue(0);
        place(a, QString::fromUtf8(label), row, col);
        return a;
    };
    edit4 = money("edit4", "应收提付款", 2, 0);
    edit5 = money("edit5", "应收货款", 2, 1);
    edit6 = money("edit6", "应付派送费", 3, 0);
    edit7 = money("edit7", "网点代付运费", 3, 1);
    addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    addTool(QStringLiteral("bbRestore"), QStringLiteral("还原"), [this] { bbRestoreClick(); });
    addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    // Enter moves through the four amounts only.
    setEnterOrder({edit4, edit5, edit6, edit7});
}

namespace {

// The adjustment asks the older flag, which the login never sets.
bool adjustAllowed(QWidget *parent)
{
    // The flag passes only when it is exactly "1" after trimming; with no FrmQdck the user is
    // refused.
    if (FrmQdck && FrmQdck->QX_XGQX.trimmed() == QStringLiteral("1"))
        return true;
    Msg::information(QStringLiteral("当前用户没有此项操作权限！"), QStringLiteral("提示信息"), parent);
    return false;
}

} // namespace

bool TF_cw_dztz::bbSaveClick()
{
    if (!adjustAllowed(this) || !checkTypedFields(this, QStringLiteral("提示信息")))
        return false;
    const QString number = edit1->text().trimmed();
    // The fee order is 应收提付款, 应收货款, 应付派送费, 网点代付运费, taken from edit4 to edit7.
    const ledger::BranchFees fees{edit4->value(), edit5->value(), edit6->value(), edit7->value()};
    const ledger::Result r = ledger::adjustBranchFees(
        DM->ADOAccess, number, fees, {number, QStringLiteral("调整网点对帐费用"), QStringLiteral("修改"), windowTitle()});
    if (!r.done()) {
        // Settled on another workstation meanwhile, or gone.
        QString why = r.outcome == ledger::Outcome::Gone ? ledger::refusalText(ledger::Ledger::BranchReceipt, r.outcome)
                                                         : QString();
        if (why.isEmpty()) {
            // Reads the current flags so the message names the side that is settled now. A missing
            // row or unsettled flags fall through to the generic message.
            const RowSet now = DM->ADOAccess.query(
                QStringLiteral("select 收款核销, 付款核销 from 网点往来帐 where 委托单号=?"), {number});
            if (!now.rows.isEmpty())
                why = AdjustRefusal(number, now.rows[0].value(0), now.rows[0].value(1));
        }
        Msg::information(why.isEmpty() ? QStringLiteral("本记录不存在或已被删除，本次操作无效！") : why,
                         QStringLiteral("提示"), this);
        // The caller's row is re-read on failure too, so the grid shows the flags that blocked the
        // save; caller is null if the window has closed.
        if (caller)
            caller->reReadRow(number);
        return false;
    }
    Msg::information(QStringLiteral("费用调整成功"), QStringLiteral("提示信息"), this);
    // The dialog is accepted before the row re-read.
    accept();
    if (caller)
        caller->reReadRow(number);
    return true;
}

// Puts the stored fees back into the editors without saving, and logs the restore.
bool TF_cw_dztz::bbRestoreClick()
{
    if (!adjustAllowed(this))
        return false;
    const QString number = edit1->text().trimmed();
    // The selected columns come back in the order of edit4 to edit7.
    const RowSet r = DM->ADOAccess.query(
        QStringLiteral("select 应收提付款, 应收货款, 应付派送费, 网点代付运费 from 网点往来帐 where 委托单号=?"), {number});
    if (r.rows.isEmpty()) {
        Msg::information(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), QStringLiteral("物流管理系统"), this);
        return false;
    }
    edit4->setValue(r.rows[0].value(0).toDouble());
    edit5->setValue(r.rows[0].value(1).toDouble());
    edit6->setValue(r.rows[0].value(2).toDouble());
    edit7->setValue(r.rows[0].value(3).toDouble());
    logAction(number, QStringLiteral("还原网点对帐费用"), QStringLiteral("修改"));
    return true;
}
