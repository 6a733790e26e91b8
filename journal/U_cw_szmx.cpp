/*
 * Builds and drives the journal list window. The constructor registers the toolbar commands and
 * their drop-down menus, the filter area, the find panel and the grid columns. Each query variant
 * builds a parameterised WHERE clause over either the live table or the voided table. m_voided
 * records which of the two the last query read; the edit, void and restore handlers check it, and
 * the query sets the void, restore and print entries from it. New, changed and viewed vouchers go
 * through TF_cw_jzpz::open, and voids and restores go through VoidVoucher and RestoreVoucher by
 * the current row's ID. After a void or restore the snapshot is reopened or replaced so the grid
 * matches the server.
 */
#include "journal/U_cw_szmx.h"
#include "journal/U_cw_jzpz.h"
#include "journal/journal.h"
#include "journal/vouchers.h"
#include "fleet_staff/fleet.h"
#include "shell/rights.h"
#include "system/U_xz_cwkm.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMenu>

// Set by the constructor. As a QPointer it reads null once the window has been destroyed.
QPointer<TF_cw_szmx> F_cw_szmx;

namespace {
// query and the restore handler set CDS_SQL's table to whichever of these two the grid currently
// holds.
const QString kJournalLive = QStringLiteral("收支表");
const QString kJournalVoided = QStringLiteral("收支作废");
} // namespace

TF_cw_szmx::TF_cw_szmx() : WorkWindow(QStringLiteral("收支明细"))
{
    setObjectName(QStringLiteral("F_cw_szmx"));
    F_cw_szmx = this;
    // edit2ButtonClick hands this same name to the subject pick list, so the pick can reach this
    // window.
    PickCallers::set(QStringLiteral("F_cw_szmx"), this);
    setUpFrame(this);
    CDS_SQL->setTable(kJournalLive);

    frame->addCommand(QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }, QStringLiteral("新增权限"));
    frame->addCommand(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); },
                      QStringLiteral("修改权限"));
    // No right is named here. The button itself only forwards to dxBarButton19Click in the live
    // view; restoring is reached through its menu.
    frame->addCommand(QStringLiteral("bbZuoFei"), QStringLiteral("作废"), [this] { bbZuoFeiClick(); });
    CommandMenu *voids = frame->commandMenu(QStringLiteral("bbZuoFei"));
    dxBarButton19 = voids->addAction(QStringLiteral("作废凭证"), this, [this] { dxBarButton19Click(); });
    dxBarButton19->setObjectName(QStringLiteral("dxBarButton19"));
    dxBarButton20 = voids->addAction(QStringLiteral("取消作废"), this, [this] { dxBarButton20Click(); });
    dxBarButton20->setObjectName(QStringLiteral("dxBarButton20"));
    // Restore stays off until a voided list is shown; query switches the void and restore entries
    // opposite to each other.
    dxBarButton20->setEnabled(false);

    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { query(Query::Quick); });
    CommandMenu *queries = frame->commandMenu(QStringLiteral("bbchax"));
    // entries and captions are parallel arrays read by the same index i, so both must keep the
    // same order and length.
    const QList<QPair<const char *, Query>> entries{
        {"dxBarButton1", Query::Quick},  {"dxBarButton34", Query::Voided}, {"dxBarButton10", Query::Today},
        {"dxBarButton31", Query::Month}, {"dxBarButton32", Query::Year},   {"dxBarButton33", Query::All}};
    const char *captions[] = {"快捷查询(&Q)...", "列出作废凭证", "列出本日凭证", "列出本月凭证", "列出本年凭证",
                              "列出所有凭证"};
    for (int i = 0; i < entries.size(); ++i) {
        const Query q = entries[i].second;
        // Today's and the voided vouchers take no date from the filter.
        const bool dated = q != Query::Today && q != Query::Voided;
        QAction *a = queries->addAction(QString::fromUtf8(captions[i]), this, [this, q] { query(q); },
                                        dated ? CommandMenu::ReadsFilter : CommandMenu::ReadsNoFilter);
        a->setObjectName(QString::fromUtf8(entries[i].first));
    }
    frame->addRefresh();
    // The button's own click does nothing; printing happens only through the two menu entries
    // below, which both call printList.
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    CommandMenu *prints = frame->commandMenu(QStringLiteral("bbPrint"), true);
    dxBarButton21 = prints->addAction(QStringLiteral("打印收支凭证"), this, [this] { printList(); },
                                      CommandMenu::ReadsNoFilter);
    dxBarButton21->setObjectName(QStringLiteral("dxBarButton21"));
    dxBarButton35 = prints->addAction(QStringLiteral("打印作废凭证"), this, [this] { printList(); },
                                      CommandMenu::ReadsNoFilter);
    dxBarButton35->setObjectName(QStringLiteral("dxBarButton35"));
    // Printing voided vouchers is enabled only after a voided list has been run.
    dxBarButton35->setEnabled(false);
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("收支明细.xlsx"),
                     QStringLiteral("导出收支明细"));
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"))->setCheckable(true);
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    // These row commands start disabled; setRowActions switches them all together.
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbZuoFei"), QStringLiteral("bbPrint"),
                           QStringLiteral("bbshuaxin")},
                          true);
    frame->setRowCommandsEnabled(false);
    // The frame's double-click command is cleared and the grid signal is wired straight to
    // MainGridDblClick, which opens the voucher read-only.
    frame->setDoubleClickCommand(QString());
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] { MainGridDblClick(); });

    // Filter area.
    edit3 = frame->addBranchScope(QStringLiteral("edit3"), QStringLiteral("Check1"));
    frame->addDateRange(QStringLiteral("制单日期"));
    edit2 = frame->addPickField(QStringLiteral("edit2"), QStringLiteral("科目名称"), [this] { edit2ButtonClick(); });
    // The subject name may be typed as well as picked; query matches it with a contains clause.
    edit2->setReadOnly(false);
    edit1 = frame->addChoice(QStringLiteral("edit1"), QStringLiteral("收/支"),
                             {QString(), QStringLiteral("收入"), QStringLiteral("支出")});
    // Enter moves through the branch code, both dates, the subject and the income/expense choice,
    // in that order.
    new EnterNavigator({edit3->code, frame->date1, frame->date2, edit2, edit1}, nullptr, frame);

    QList<FieldChoice> find;
    for (const char *c : {"凭证编号", "收支类型", "摘要内容", "科目名称", "结算方式", "经手人", "制单人", "备注"}) {
        const QString caption = QString::fromUtf8(c);
        // The find caption 摘要内容 maps to the grid's 摘要 column; every other caption is its own
        // column name.
        find.append({caption, caption == QStringLiteral("摘要内容") ? QStringLiteral("摘要") : caption});
    }
    // The find panel opens on 凭证编号 and runs Query::Find, which reads only the panel's own field,
    // text and scope.
    frame->addFindPanel(find, QStringLiteral("凭证编号"), true, [this] { query(Query::Find); });
    frame->setTitleToggleTarget(frame->findPanel);

    MainGrid->setColumns({GridColumn::text(QStringLiteral("凭证编号")).count(QStringLiteral("条数: 0")),
                          GridColumn::text(QStringLiteral("制单日期")), GridColumn::text(QStringLiteral("摘要")),
                          GridColumn::text(QStringLiteral("科目名称")), GridColumn::text(QStringLiteral("收支类型")),
                          GridColumn::number(QStringLiteral("收入金额")).sum(QStringLiteral("0.00")),
                          GridColumn::number(QStringLiteral("支出金额")).sum(QStringLiteral("0.00")),
                          GridColumn::text(QStringLiteral("结算方式")), GridColumn::text(QStringLiteral("附单张数")),
                          GridColumn::text(QStringLiteral("经手人")), GridColumn::text(QStringLiteral("制单人")),
                          GridColumn::text(QStringLiteral("备注")), GridColumn::text(QStringLiteral("修改人员")),
                          GridColumn::text(QStringLiteral("修改时间"))});
}

void TF_cw_szmx::edit2ButtonClick() { TF_xz_cwkm::pick(QStringLiteral("F_cw_szmx"), this); }

void TF_cw_szmx::setRowActions(bool on)
{
    frame->setRowCommandsEnabled(on);
}

void TF_cw_szmx::emptyCheck() { frame->checkEmpty(); }

bool TF_cw_szmx::query(Query q)
{
    // from is used only by Month and Year. d1 and d2 are the trimmed filter texts, bound as
    // parameters for Quick and All.
    const QDate from = frame->date1->date();
    const QString d1 = frame->date1->text().trimmed();
    const QString d2 = frame->date2->text().trimmed();
    SqlWhere w;
    // Newest first by default; only Quick lists in voucher-number order.
    QString order = QStringLiteral(" ORDER BY 制单日期 DESC, ID DESC");
    QString table = kJournalLive;
    switch (q) {
    case Query::Quick:
        // Quick combines the filter's date range, contains clauses on type and subject, and the
        // branch clause.
        w.add(QStringLiteral("制单日期 BETWEEN ? AND ?"), {d1, d2})
            .contains(QStringLiteral("收支类型"), edit1->currentText().trimmed())
            .contains(QStringLiteral("科目名称"), edit2->text().trimmed())
            .add(edit3->clause(QStringLiteral("单位编码")));
        order = QStringLiteral(" ORDER BY 凭证编号, ID");
        break;
    case Query::Today:
        // Today ignores the filter dates and uses only the current date.
        w.add(QStringLiteral("制单日期 = ?"), {DateEdit::today().toString(QStringLiteral("yyyy-MM-dd"))})
            .add(edit3->clause(QStringLiteral("单位编码")));
        break;
    case Query::Month:
    case Query::Year: {
        // With no valid start date the period cannot be built, so nothing runs and false is
        // returned.
        if (!from.isValid())
            return false;
        const bool month = q == Query::Month;
        // edita holds yyyy-MM for a month and yyyy for a year; it is shown in the confirmation.
        edita = from.toString(month ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy"));
        if (!Msg::question(QStringLiteral("确定要查询统计 ") + edita + QStringLiteral(" 年的数据？"), JournalTitleAsk(),
                           this))
            return false;
        // The period as a date range, which the index serves.
        const QDate first = month ? QDate(from.year(), from.month(), 1) : QDate(from.year(), 1, 1);
        // A month's last day is the first of the next month minus one day, so a February start
        // date in a leap year gives the 1st to the 29th. A year always runs from January 1 to
        // December 31.
        const QDate last = month ? first.addMonths(1).addDays(-1) : QDate(from.year(), 12, 31);
        w.add(QStringLiteral("制单日期 BETWEEN ? AND ?"),
              {first.toString(QStringLiteral("yyyy-MM-dd")), last.toString(QStringLiteral("yyyy-MM-dd"))})
            .add(edit3->clause(QStringLiteral("单位编码")));
        break;
    }
    case Query::All:
        // All asks before listing the whole filter range, and a No returns false without running.
        if (!Msg::question(QStringLiteral("确定要查询日期 ") + d1 + QStringLiteral(" 至 ") + d2 + QStringLiteral(" 的数据？"),
                           JournalTitleAsk(), this))
            return false;
        w.add(QStringLiteral("制单日期 BETWEEN ? AND ?"), {d1, d2}).add(edit3->clause(QStringLiteral("单位编码")));
        break;
    case Query::Find:
        // Find ignores the filter area entirely; only the find panel's field, text and scope
        // narrow the rows.
        w.add(likeContains(frame->findPanel->field->column(), frame->findPanel->editz2->text().trimmed()))
            .add(frame->findPanel->scope->clause(QStringLiteral("单位编码")));
        break;
    case Query::Voided:
        // The voided list applies only the branch clause, with no date, and reads the voided
        // table.
        w.add(edit3->clause(QStringLiteral("单位编码")));
        table = kJournalVoided;
        break;
    }
    const QString sql = QStringLiteral("select * from ") + table + w.text() + order;
    const bool voided = q == Query::Voided;
    // The dataset's table is switched before the statement runs, so it names the table the rows
    // come from.
    CDS_SQL->setTable(table);
    const bool rows = frame->runQuery(sql, w.params(), !voided);
    // m_voided follows the query even when it found no rows.
    m_voided = voided;
    dxBarButton19->setEnabled(!voided);
    dxBarButton20->setEnabled(voided);
    // The print entries change only on Quick or Voided. Any other query leaves them as the last
    // Quick or Voided query set them.
    if (q == Query::Quick || voided) {
        dxBarButton21->setEnabled(!voided);
        dxBarButton35->setEnabled(voided);
    }
    // The voided view hides the find panel and disables edit and refresh. It keeps the void button
    // enabled so its menu can reach restore. An empty result also disables the grid and shows a
    // message.
    if (voided) {
        frame->findPanel->hide();
        frame->setCommandEnabled(QStringLiteral("bbxiugai"), false);
        frame->setCommandEnabled(QStringLiteral("bbshuaxin"), false);
        frame->setCommandEnabled(QStringLiteral("bbZuoFei"), true);
        MainGrid->setEnabled(rows);
        if (!rows)
            Msg::information(QStringLiteral("没有相关数据！"), JournalTitleSystem(), this);
    }
    return rows;
}

void TF_cw_szmx::requery(qint64 id)
{
    // Before any query has opened the dataset there is nothing to re-run.
    if (!CDS_SQL->isOpen())
        return;
    // reopen re-runs the last statement. With an ID, locate makes that voucher current again.
    CDS_SQL->reopen();
    if (id >= 0)
        CDS_SQL->locate(QStringLiteral("ID"), id);
}

void TF_cw_szmx::bbAddClick() { TF_cw_jzpz::open(this, TF_cw_jzpz::New); }

void TF_cw_szmx::bbxiugaiClick()
{
    // Nothing happens without a current row, and vouchers in the voided view cannot be opened for
    // change.
    if (CDS_SQL->recNo() < 0 || m_voided)
        return;
    TF_cw_jzpz::open(this, TF_cw_jzpz::Modify);
}

void TF_cw_szmx::MainGridDblClick()
{
    // Viewing works in both the live and the voided view.
    if (CDS_SQL->recNo() < 0)
        return;
    TF_cw_jzpz::open(this, TF_cw_jzpz::View);
}

void TF_cw_szmx::bbZuoFeiClick()
{
    // In the voided view only the button's menu acts.
    if (!m_voided)
        dxBarButton19Click();
}

bool TF_cw_szmx::dxBarButton19Click()
{
    // A void needs the live view and a current row, then the right, then a Yes, in that order.
    if (m_voided || CDS_SQL->recNo() < 0)
        return false;
    if (!CheckRight(QStringLiteral("撤消作废")))
        return false;
    if (!Msg::question(QStringLiteral("注意：是否确定作废此凭证？"), JournalTitleAsk(), this, Msg::Icon::None))
        return false;
    const qint64 id = CDS_SQL->value(QStringLiteral("ID")).toLongLong();
    // On Gone or NumberTaken only a message is shown; the snapshot and m_voided are left as they
    // were.
    switch (VoidVoucher(id, windowTitle())) {
    case VoucherMove::Gone:
        Msg::information(RowGoneMessage(), JournalTitleInfo(), this);
        return false;
    case VoucherMove::NumberTaken:
        Msg::information(VoucherNumberExistsMessage(), JournalTitleInfo(), this);
        return false;
    case VoucherMove::Moved:
        break;
    }
    // The row left the table: it leaves the snapshot too, the next one current.
    const int row = CDS_SQL->recNo();
    CDS_SQL->reopen();
    // Example: voiding row 4 of 5 reopens with 4 rows and moves to min(4, 3) = 3, the new last
    // row. With no rows left the target is -1.
    CDS_SQL->moveTo(qMin(row, CDS_SQL->recordCount() - 1));
    Msg::information(QStringLiteral("该凭证作废成功"), JournalTitleInfo(), this);
    return true;
}

bool TF_cw_szmx::dxBarButton20Click()
{
    // Restore needs the voided view and an enabled restore entry. A completed restore disables the
    // entry, so a second restore waits for a fresh voided list.
    if (!m_voided || !dxBarButton20->isEnabled() || CDS_SQL->recNo() < 0)
        return false;
    if (!CheckRight(QStringLiteral("撤消作废")))
        return false;
    if (!Msg::question(QStringLiteral("注意：是否确定取消作废此凭证？"), JournalTitleAsk(), this, Msg::Icon::None))
        return false;
    const qint64 id = CDS_SQL->value(QStringLiteral("ID")).toLongLong();
    QString number;
    qint64 restored = -1;
    // RestoreVoucher reports the restored voucher's new ID through restored, and that ID selects
    // the one row reloaded below.
    switch (RestoreVoucher(id, windowTitle(), &number, &restored)) {
    case VoucherMove::Gone:
        Msg::information(RowGoneMessage(), JournalTitleInfo(), this);
        return false;
    case VoucherMove::NumberTaken:
        Msg::information(VoucherNumberExistsMessage(), JournalTitleInfo(), this);
        return false;
    case VoucherMove::Moved:
        break;
    }
    // The grid shows the restored voucher; restoring again waits for the
    // next list of voided vouchers.
    CDS_SQL->setTable(kJournalLive);
    CDS_SQL->open(QStringLiteral("select * from 收支表 where ID=?"), {restored});
    // From here on the grid holds a live row, so the edit and void handlers treat it as live.
    m_voided = false;
    dxBarButton20->setEnabled(false);
    Msg::information(QStringLiteral("该凭证取消作废成功"), JournalTitleInfo(), this);
    return true;
}

void TF_cw_szmx::printList()
{
    // The report is fed the dataset's model, so it prints whatever the grid holds, whether live or
    // voided.
    PrintList(QStringLiteral("财务"), QStringLiteral("财_凭证明细表"), QStringLiteral("报表名称:财_凭证明细表"), windowTitle(),
              CDS_SQL->model());
}
