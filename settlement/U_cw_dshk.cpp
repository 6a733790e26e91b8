/*
 * Lists waybills from the 发货单 table whose 代收货款 is above zero, and lets the user settle or reverse
 * the receipt and payout sides of that amount, look up a waybill, and print or export the list.
 * The constructor builds the command bar, filter area, find panel and summing grid. Each Query
 * kind is turned by query into a SqlWhere inside a BlockQuery, which is kept in m_last and run
 * through the frame. Settlement commands first check that a row is current, then open a dialog by
 * waybill number or hand reversal to ReverseOne. When a ledger change is committed, ledgerChanged
 * rereads the grid row with that waybill number, so the grid follows the database.
 */
#include "settlement/U_cw_dshk.h"
#include "settlement/reversal.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/U_cw_skcz.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

// Global handle to the open window; as a QPointer it reads null once the window is destroyed.
QPointer<TF_cw_dshk> F_cw_dshk;

namespace {

const QString kTable = QStringLiteral("发货单");
// Passed to the settlement dialogs as the caller tag.
const QString kTag = QStringLiteral("F_cw_dshk");
// The two flag column names are used both in SQL, through ledger::flagSql, and as keys into a
// reread row's values.
const QString kReceiptFlag = QStringLiteral("货款收款核销");
const QString kPayoutFlag = QStringLiteral("货款放款核销");
const QString kSystem = QStringLiteral("物流管理系统");
const QString kInfo = QStringLiteral("提示信息");

// t builds a text column. s builds a number column with a summed footer that starts at "0"; query
// collects exactly these summed fields into the BlockQuery.
GridColumn t(const char *f) { return GridColumn::text(QString::fromUtf8(f)); }
GridColumn s(const char *f) { return GridColumn::number(QString::fromUtf8(f)).sum(QStringLiteral("0")); }

// Gives each name the same string for both parts of its FieldChoice, keeping the given order; the
// shown lists contain no duplicates.
QList<FieldChoice> choices(std::initializer_list<const char *> names)
{
    QList<FieldChoice> out;
    for (const char *n : names)
        out.append({QString::fromUtf8(n), QString::fromUtf8(n)});
    return out;
}


} // namespace

TF_cw_dshk::TF_cw_dshk() : WorkWindow(QStringLiteral("代收货款"))
{
    setObjectName(QStringLiteral("F_cw_dshk"));
    setUpFrame(this);
    CDS_SQL->setTable(kTable);

    frame->addCommand(QStringLiteral("bbDanju"), QStringLiteral("查看"), [this] { bbDanjuClick(); });
    // The 核销 command does nothing itself; its four menu actions below do the work.
    frame->addCommand(QStringLiteral("bbhx"), QStringLiteral("核销"), [] {});
    CommandMenu *settle = frame->commandMenu(QStringLiteral("bbhx"), true);
    dxBarButton1 = settle->addAction(QStringLiteral("收款核销"), this, [this] { receiveClick(); });
    dxBarButton2 = settle->addAction(QStringLiteral("收款反核销"), this, [this] { reverseReceiptClick(); });
    dxBarButton3 = settle->addAction(QStringLiteral("放款核销"), this, [this] { payOutClick(); });
    dxBarButton4 = settle->addAction(QStringLiteral("放款反核销"), this, [this] { reversePayoutClick(); });
    dxBarButton1->setObjectName(QStringLiteral("dxBarButton1"));
    dxBarButton2->setObjectName(QStringLiteral("dxBarButton2"));
    dxBarButton3->setObjectName(QStringLiteral("dxBarButton3"));
    dxBarButton4->setObjectName(QStringLiteral("dxBarButton4"));

    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { query(Query::Quick); });
    CommandMenu *queries = frame->commandMenu(QStringLiteral("bbchax"));
    const QList<QPair<const char *, Query>> views{{"快捷查询(&Q)", Query::Quick},
                                                  {"按目的网点查询", Query::ByDestination},
                                                  {"列出以始发网点未收", Query::NotReceived},
                                                  {"列出以始发网点未放", Query::NotPaidOut},
                                                  {"列出以始发点已收未放", Query::ReceivedNotPaidOut}};
    // n starts at 0, so the five query actions are named dxBarButton10 to dxBarButton14 in list
    // order.
    int n = 0;
    for (const auto &v : views) {
        const Query q = v.second;
        // q is captured by value, so each action runs its own query kind rather than the last one
        // in the loop.
        QAction *a = queries->addAction(QString::fromUtf8(v.first), this, [this, q] { query(q); });
        a->setObjectName(QStringLiteral("dxBarButton%1").arg(10 + n++));
    }
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { printList(); });
    CommandMenu *prints = frame->commandMenu(QStringLiteral("bbPrint"));
    prints->addAction(QStringLiteral("打印代收清单"), this, [this] { printList(); })
        ->setObjectName(QStringLiteral("dxBarButton20"));
    prints->addAction(QStringLiteral("打印专用代收清单"), this, [this] { printSpecial(); })
        ->setObjectName(QStringLiteral("dxBarButton21"));
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), windowTitle() + QStringLiteral(".xlsx"),
                     QStringLiteral("导出收放代收货款表"));
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbDanju"), QStringLiteral("bbhx"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint")},
                          true);
    // Row commands are registered and then start disabled.
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("bbDanju"));

    // Filter area.
    Edit4 = frame->addBranchScope(QStringLiteral("Edit4"), QStringLiteral("Check1"));
    frame->addDateRange(QStringLiteral("托运日期"));
    editb = frame->addFieldChooser(QStringLiteral("editb"),
                                   choices({"运单号", "货物编号", "单据类型", "单据状态", "线路", "发货人", "发货单位",
                                            "收货人", "收货单位", "托运方式"}),
                                   QStringLiteral("运单号"));
    editc = frame->addText(QStringLiteral("editc"), QString());
    edit2 = frame->addFieldChooser(QStringLiteral("edit2"), choices({"货款收款核销", "货款放款核销"}), kReceiptFlag,
                                   QStringLiteral("核销标志"));
    edit3 = frame->addChoice(QStringLiteral("edit3"), QString(),
                             {QString(), ledger::unsettled(), ledger::partial(), ledger::settled()});
    // Index 1 is ledger::unsettled(), so by default the filter shows rows whose receipt flag, the
    // default in edit2, is unsettled.
    edit3->setCurrentIndex(1);
    // Enter moves through these editors in this order: branch scope, both dates, field chooser,
    // text, flag column, then flag word.
    new EnterNavigator({Edit4->code, frame->date1, frame->date2, editb->combo, editc, edit2->combo, edit3}, nullptr,
                       frame);

    frame->addFindPanel(choices({"运单号", "收货网点", "目的网点", "目的站", "发货人", "收货人"}),
                        QStringLiteral("运单号"), true, [this] { query(Query::Find); });
    frame->setTitleToggleTarget(frame->findPanel);

    // The waybill column footer counts rows rather than summing them.
    GridColumn no = t("运单号").count(QStringLiteral("票数: 0"));
    MainGrid->setColumns({no, t("托运日期"), t("收货网点"), t("目的站"), t("目的网点"), t("发货人"), t("收货人"),
                          t("品名"), s("总数量"), t("货款收款核销"), t("货款放款核销"), s("代收货款"), s("已收货款"),
                          s("货款收款余额"), s("代收减款"), t("货款收款日期"), t("货款收款备注"), t("货款收款人"),
                          s("已放货款"), s("货款放款余额"), s("代收手续费"), t("货款放款日期"), t("货款放款备注"),
                          t("货款放款人")});
}

TF_cw_dshk::~TF_cw_dshk() = default;

bool TF_cw_dshk::query(Query q)
{
    // Conditions are added to w in order, and their ? parameters are bound in the same order when
    // w.text() and w.params() are copied into b.
    SqlWhere w;
    BlockQuery b;
    b.table = kTable;
    b.sortKey = QStringLiteral("运单号");
    const QString cod = QStringLiteral("代收货款 > 0");
    auto flagIs = [&](const QString &column, const QString &word) {
        w.add(ledger::flagSql(column) + QStringLiteral(" = ?"), {word});
    };
    switch (q) {
    case Query::Quick:
    case Query::ByDestination: {
        w.add(QStringLiteral("托运日期 BETWEEN ? AND ?"),
              {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
        w.add(likeContains(editb->column(), editc->text().trimmed()));
        // The empty word takes every flag.
        const QString word = edit3->currentText().trimmed();
        if (!word.isEmpty())
            flagIs(edit2->column(), word);
        // Quick and ByDestination differ only in the scope column: Filiale1 for Quick, Filiale2
        // for ByDestination.
        w.add(cod).add(Edit4->clause(q == Query::Quick ? QStringLiteral("Filiale1") : QStringLiteral("Filiale2")));
        break;
    }
    case Query::NotReceived:
        flagIs(kReceiptFlag, ledger::unsettled());
        w.add(cod).add(Edit4->clause(QStringLiteral("Filiale1")));
        break;
    case Query::NotPaidOut:
        flagIs(kPayoutFlag, ledger::unsettled());
        w.add(cod).add(Edit4->clause(QStringLiteral("Filiale1")));
        break;
    case Query::ReceivedNotPaidOut:
        // Receipt is anything but unsettled, so partial or settled, while payout is still
        // unsettled.
        w.add(ledger::flagSql(kReceiptFlag) + QStringLiteral(" <> ?"), {ledger::unsettled()});
        flagIs(kPayoutFlag, ledger::unsettled());
        w.add(cod).add(Edit4->clause(QStringLiteral("Filiale1")));
        break;
    case Query::Find: {
        FindPanel *p = frame->findPanel;
        w.add(p->condition()).add(cod).add(p->scope->clause(QStringLiteral("Filiale1")));
        // Only a find sorts newest first by consignment date; every other kind sorts by waybill
        // number ascending.
        b.sortKey = QStringLiteral("托运日期");
        b.descending = true;
        break;
    }
    }
    b.where = w.text();
    b.params = w.params();
    for (const GridColumn &c : MainGrid->columns())
        if (c.summary == GridColumn::Sum)
            b.sums << c.field;
    // The query is stored even if runBlockQuery fails, and that call's result is returned.
    m_last = b;
    return frame->runBlockQuery(b);
}

void TF_cw_dshk::bbDanjuClick()
{
    // recNo below zero means no current row, so there is nothing to open.
    if (CDS_SQL->recNo() < 0)
        return;
    Commands::runTarget(QStringLiteral("F_report.CYClick"), CDS_SQL->trimmed(QStringLiteral("运单号")));
}

// Reads the ledger row for the current waybill number into row. If the waybill is gone, it shows
// the Gone refusal and returns false. Otherwise it also rereads the grid row so the grid matches
// the data being checked.
bool TF_cw_dshk::rereadCurrent(ledger::Ledger l, ledger::Row *row)
{
    const QString number = CDS_SQL->trimmed(QStringLiteral("运单号"));
    *row = ledger::read(DM->ADOAccess, l, number);
    if (!row->found) {
        Msg::information(ledger::refusalText(l, ledger::Outcome::Gone), kSystem, this);
        return false;
    }
    // The grid shows what the check was made on.
    CDS_SQL->rereadRow(CDS_SQL->recNo());
    return true;
}

bool TF_cw_dshk::receiveClick()
{
    // The row test comes first, so the rights check is only made when a row is current.
    if (CDS_SQL->recNo() < 0 || !CheckRight(QStringLiteral("核销权限")))
        return false;
    // The dialog reads the waybill again by its number.
    TF_cw_skcz::open(kTag, CDS_SQL->trimmed(QStringLiteral("运单号")), this);
    return true;
}

bool TF_cw_dshk::payOutClick()
{
    if (CDS_SQL->recNo() < 0 || !CheckRight(QStringLiteral("核销权限")))
        return false;
    ledger::Row row;
    if (!rereadCurrent(ledger::Ledger::CodPayout, &row))
        return false;
    // Payout is refused only while the receipt flag reads unsettled; a partial receipt lets payout
    // go ahead.
    if (ledger::flagWord(row.values.value(kReceiptFlag)) == ledger::unsettled()) {
        Msg::information(QStringLiteral("你还没没收款不能进行放款操作！"), kInfo, this);
        return false;
    }
    // Uses the number from the fresh read, not the grid cell.
    TF_cw_fkcz::open(kTag, row.number, this);
    return true;
}

bool TF_cw_dshk::reverseReceiptClick()
{
    if (CDS_SQL->recNo() < 0)
        return false;
    // ShownInGrid captures what the grid shows for the current row on this ledger. The five texts
    // are handed to ReverseOne for its messages and log, with this window as both parent and
    // listener.
    return ReverseOne(ledger::Ledger::CodReceipt, ShownInGrid(ledger::Ledger::CodReceipt, CDS_SQL, QStringLiteral("运单号")),
                      {QStringLiteral("该运单还没有进行收款核销，不能被反核销！"),
                       QStringLiteral("取消核销后改运单的已收货款"), QStringLiteral("货款收款反核销成功！"),
                       QStringLiteral("代收收款反核销"), windowTitle()},
                      this, this);
}

bool TF_cw_dshk::reversePayoutClick()
{
    if (CDS_SQL->recNo() < 0)
        return false;
    // Same as the receipt reversal but on the payout ledger, with payout texts.
    return ReverseOne(ledger::Ledger::CodPayout, ShownInGrid(ledger::Ledger::CodPayout, CDS_SQL, QStringLiteral("运单号")),
                      {QStringLiteral("该运单还没有进行放款核销，不能被反核销！"),
                       QStringLiteral("取消核销后该运单的已放货款"), QStringLiteral("货款放款反核销成功！"),
                       QStringLiteral("代收放款反核销"), windowTitle()},
                      this, this);
}

void TF_cw_dshk::printList()
{
    // Prints whatever rows the grid model currently holds, with their current filter and sort.
    PrintList(QStringLiteral("财务"), QStringLiteral("财_代收货款结算明细表"),
              QStringLiteral("报表名称:财_代收货款结算明细表"), windowTitle(), CDS_SQL->model());
}

void TF_cw_dshk::printSpecial()
{
    // Stops without logging or printing when the print right is missing.
    if (!CheckRight(QStringLiteral("打印权限")))
        return;
    // Logged as an export, and before the print, as this list always was.
    F_report->log(QString(), QStringLiteral("代收收款表"), QStringLiteral("导出"), windowTitle());
    PrintList(QStringLiteral("专用报表"), QStringLiteral("代收收款表"), QStringLiteral("报表名称:代收收款表"),
              windowTitle(), CDS_SQL->model());
}

// Rereads the grid row whose trimmed waybill number equals number. The current row is checked
// first as a fast path, then the first matching row in a scan; when no row matches, nothing
// happens.
void TF_cw_dshk::rereadRowOf(const QString &number)
{
    const QString key = QStringLiteral("运单号");
    if (CDS_SQL->recNo() >= 0 && CDS_SQL->trimmed(key) == number) {
        CDS_SQL->rereadRow(CDS_SQL->recNo());
        return;
    }
    for (int r = 0; r < CDS_SQL->recordCount(); ++r)
        if (CDS_SQL->valueAt(r, key).toString().trimmed() == number) {
            CDS_SQL->rereadRow(r);
            return;
        }
}

void TF_cw_dshk::ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed)
{
    // The ledger kind and committed values are ignored; the row is reread from the dataset
    // instead.
    Q_UNUSED(l) Q_UNUSED(committed)
    rereadRowOf(number);
}
