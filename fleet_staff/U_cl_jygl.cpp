/*
 * Shows the 车辆加油 ledger of fuel-card recharges and refuels, filtered by a date range, 使用类型, plate,
 * 付款方式 and one chosen column, with rows tinted by kind. 冲值 and 加油 open TF_cl_jykcz and
 * TF_cl_jyksy, and 修改 hands the current row to TF_cl_jyksy. followRow runs on every row move,
 * after each query and after a delete, and turns 修改 and 删除 off on recharge rows; both handlers
 * test that again and ask Fuel::changeable before doing anything. A delete runs in one transaction
 * that locks a card refuel's card, checks again, and removes the row only if it still matches what
 * the grid showed.
 */
#include "fleet_staff/U_cl_jygl.h"
#include "fleet_staff/U_cl_jykcz.h"
#include "fleet_staff/U_cl_jyksy.h"
#include "fleet_staff/fleet.h"
#include "shell/U_report.h"
#include "fleet_staff/fuel.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

QPointer<TF_cl_jygl> F_cl_jygl;

namespace {
// kDeleteRefused is shown by the early check and again by the check repeated inside the delete's
// transaction.
const QString kChangeRefused = QStringLiteral("只能修改最后一次加油记录，如要修改本条加油记录，请删除本条之后的数据！");
const QString kDeleteRefused = QStringLiteral("只能删除最后一次加油记录，如要修改本条加油记录，请删除本条之后的数据！");
}

TF_cl_jygl::TF_cl_jygl() : WorkWindow(QStringLiteral("加油管理"))
{
    setObjectName(QStringLiteral("F_cl_jygl"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("车辆加油"));

    frame->addCommand(QStringLiteral("waybill"), QStringLiteral("冲值"), [this] { waybillClick(); },
                      QStringLiteral("新增权限"));
    frame->addCommand(QStringLiteral("bbQianShou"), QStringLiteral("加油"), [this] { bbQianShouClick(); },
                      QStringLiteral("新增权限"));
    frame->addCommand(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); },
                      QStringLiteral("修改权限"));
    frame->addCommand(QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); },
                      QStringLiteral("删除权限"));
    frame->addCommand(QStringLiteral("dxBarLargeButton4"), QStringLiteral("查询"), [this] { dxBarLargeButton4Click(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("加油清单.xlsx"),
                     QStringLiteral("导出车辆加油表"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbDel"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint"), QStringLiteral("bbSaveAs")},
                          true);
    frame->setRowCommandsEnabled(false);

    frame->addDateRange(QStringLiteral("日期"));
    Edit1 = frame->addChoice(QStringLiteral("Edit1"), QStringLiteral("使用类型"),
                             {QString(), Fuel::recharge(), Fuel::refuel()});
    Edit2 = LazyColumnChoice(QStringLiteral("Edit2"), QStringLiteral("select 车牌号 from 车辆档案 order by 车牌号"));
    frame->addFilterWidget(Edit2, QStringLiteral("车牌号码"));
    Edit6 = frame->addChoice(QStringLiteral("Edit6"), QStringLiteral("付款方式"),
                             {QString(), Fuel::byCard(), Fuel::byCash()});
    // The number columns are searched as text.
    edit3 = frame->addFieldChooser(QStringLiteral("edit3"),
                                   {{QStringLiteral("加油卡号"), QStringLiteral("加油卡号")},
                                    {QStringLiteral("单价"), QStringLiteral("单价")},
                                    {QStringLiteral("运行里程"), QStringLiteral("运行里程")},
                                    {QStringLiteral("油耗"), QStringLiteral("油耗")}},
                                   QStringLiteral("加油卡号"));
    edit4 = frame->addText(QStringLiteral("edit4"), QString());
    frame->filterBreak();
    new EnterNavigator({frame->date1, frame->date2, Edit1, Edit2, edit3->combo, edit4}, frame->date1, this);
    new EnterNavigator({Edit6}, edit3->combo, this);

    QList<GridColumn> cols;
    // The footers are a row count under 日期 and sums under 油量, 冲值金额, 金额 and 运行里程; 余额, 单价, the
    // readings and 油耗 get no sum.
    cols << GridColumn::text(QStringLiteral("日期")).count(QStringLiteral("票数: 0"));
    for (const char *c : {"加油卡号", "使用类型", "付款方式", "车牌号"})
        cols << GridColumn::text(QString::fromUtf8(c));
    cols << GridColumn::number(QStringLiteral("油量")).sum(QStringLiteral("0.00"))
         << GridColumn::number(QStringLiteral("单价"))
         << GridColumn::number(QStringLiteral("冲值金额")).sum(QStringLiteral("0.00"))
         << GridColumn::number(QStringLiteral("金额")).sum(QStringLiteral("0.00"))
         << GridColumn::number(QStringLiteral("余额")) << GridColumn::number(QStringLiteral("上次里程"))
         << GridColumn::number(QStringLiteral("当前里程"))
         << GridColumn::number(QStringLiteral("运行里程")).sum(QStringLiteral("0.00"))
         << GridColumn::number(QStringLiteral("油耗")) << GridColumn::text(QStringLiteral("备注"));
    MainGrid->setColumns(cols);
    // Compares each row's trimmed 使用类型: recharges and refuels each get their own tint, and any
    // other value gets an invalid QColor.
    MainGrid->setRowColour([this](int row) {
        const QString kind = CDS_SQL->valueAt(row, QStringLiteral("使用类型")).toString().trimmed();
        if (kind == Fuel::recharge())
            return QColor(206, 217, 248);
        if (kind == Fuel::refuel())
            return QColor(193, 254, 255);
        return QColor();
    });
    // A click, a keyboard move or a locate alike.
    connect(MainGrid, &DataGrid::currentRowChanged, this, [this](int) { followRow(); });
    connect(CDS_SQL, &DataSet::currentChanged, this, [this](int) { followRow(); });
}

bool TF_cl_jygl::onRecharge() const
{
    // Returns false when there is no current row, so only a row whose 使用类型 reads as a recharge
    // counts.
    return CDS_SQL->recNo() >= 0 && CDS_SQL->trimmed(QStringLiteral("使用类型")) == Fuel::recharge();
}

void TF_cl_jygl::followRow()
{
    // With an empty list, the commands keep whatever state they already had.
    if (CDS_SQL->recordCount() == 0)
        return;
    frame->setCommandEnabled(QStringLiteral("bbxiugai"), !onRecharge());
    frame->setCommandEnabled(QStringLiteral("bbDel"), !onRecharge());
}

bool TF_cl_jygl::dxBarLargeButton4Click()
{
    SqlWhere w;
    // The date range is always applied, and each of the three choices adds a contains condition on
    // its trimmed text.
    w.add(QStringLiteral("日期 BETWEEN ? and ?"), {frame->date1->text(), frame->date2->text()})
        .contains(QStringLiteral("使用类型"), Edit1->currentText().trimmed())
        .contains(QStringLiteral("付款方式"), Edit6->currentText().trimmed())
        .contains(QStringLiteral("车牌号"), Edit2->currentText().trimmed());
    const QString column = edit3->column();
    const QString value = edit4->text().trimmed();
    // Only 加油卡号 is a text column; the other three choices are numbers and take the as-text match.
    w.add(column == QStringLiteral("加油卡号") ? likeContains(column, value) : likeContainsAsText(column, value));
    // ID breaks ties between rows that share a date.
    const bool rows =
        frame->runQuery(QStringLiteral("select * from 车辆加油") + w.text() + QStringLiteral(" ORDER BY 日期, ID"),
                        w.params());
    // The new current row decides whether 修改 and 删除 are on.
    followRow();
    return rows;
}

void TF_cl_jygl::waybillClick()
{
    // The dialog lives on the stack: F_cl_jykcz points at it while it is shown and becomes null
    // once it is destroyed on return.
    TF_cl_jykcz dlg(this);
    F_cl_jykcz = &dlg;
    dlg.showModal();
}

void TF_cl_jygl::bbQianShouClick() { TF_cl_jyksy::openNew(this); }

void TF_cl_jygl::bbxiugaiClick()
{
    // Repeats followRow's rule, so a recharge row is refused however this handler is reached.
    if (CDS_SQL->recNo() < 0 || onRecharge())
        return;
    // This is an early refusal before the dialog opens; changeInside checks changeable again under
    // the card's lock when it saves.
    if (!Fuel::changeable(FleetDb(), CDS_SQL->value(QStringLiteral("ID")).toLongLong())) {
        Msg::information(kChangeRefused, TitleInfo(), this);
        return;
    }
    TF_cl_jyksy::openChange(CDS_SQL, this);
    // After the dialog returns, the grid selects the data set's current row again.
    MainGrid->selectDataSetRow(CDS_SQL->recNo());
}

void TF_cl_jygl::bbDelClick()
{
    if (CDS_SQL->recNo() < 0 || onRecharge())
        return;
    const qint64 id = CDS_SQL->value(QStringLiteral("ID")).toLongLong();
    DbConnection &db = FleetDb();
    // Checked before the confirmation so that a refusal comes without one; the check is repeated
    // inside the transaction below.
    if (!Fuel::changeable(db, id)) {
        Msg::information(kDeleteRefused, TitleInfo(), this);
        return;
    }
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information))
        return;
    if (CDS_SQL->trimmed(QStringLiteral("ID")).isEmpty())
        return;
    // The card, amount and balance as the grid showed them are captured before the transaction;
    // they name the log entry and reveal whether the stored row moved since it was listed.
    const QString card = CDS_SQL->trimmed(QStringLiteral("加油卡号"));
    const double shownAmount = CDS_SQL->number(QStringLiteral("金额"));
    // Kept as a QVariant so that a null balance and a balance of 0 stay distinct.
    const QVariant shownBalance = CDS_SQL->value(QStringLiteral("余额"));
    bool refused = false, gone = false, changed = false;
    try {
        Transaction tx(db);
        Fuel::Stored s;
        // Only a stored card refuel locks its card, and the card is read from the stored row; a
        // cash refuel locks nothing.
        if (Fuel::stored(db, id, &s) && s.payment == Fuel::byCard())
            Fuel::lockCard(db, s.card);
        db.takeRows(QStringLiteral("车辆加油"), QStringLiteral("ID=?"), {id});
        // Another workstation may have written to the card since the check.
        refused = !Fuel::changeable(db, id);
        // The delete gives the card back what the window showed, so a row
        // changed since then stays.
        if (!refused && Fuel::stored(db, id, &s))
            changed = Fuel::cents(s.amount) != Fuel::cents(shownAmount) || s.balance.isNull() != shownBalance.isNull() ||
                      Fuel::cents(s.balance.toDouble()) != Fuel::cents(shownBalance.toDouble());
        if (!refused && !changed) {
            // remove() must take exactly one row; any other count marks the row as gone, and the
            // transaction is not committed.
            gone = CDS_SQL->remove() != 1;
            if (!gone) {
                UiServices::log(card, QStringLiteral("删除加油"), QStringLiteral("删除"), windowTitle());
                tx.commit();
            }
        }
    } catch (...) {
        // The data set is reopened so it matches the database after the failure, and then the
        // exception is passed on to the caller.
        CDS_SQL->reopen();
        throw;
    }
    // At most one message is shown, in this order of precedence; a successful delete shows none.
    if (refused)
        Msg::information(kDeleteRefused, TitleInfo(), this);
    else if (changed)
        Msg::information(QStringLiteral("该记录已被其他用户修改，请刷新后再操作！"), TitleInfo(), this);
    else if (gone)
        Msg::information(UiServices::rowGoneText(), TitleSystem(), this);
    followRow();
}

void TF_cl_jygl::bbPrintClick()
{
    PrintList(QStringLiteral("车辆"), QStringLiteral("车辆_加油清单"), QStringLiteral("报表名称:车辆加油清单"),
              windowTitle(), CDS_SQL->model());
}
