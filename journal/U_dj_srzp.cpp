/*
 * Lists received cheques from the 支票接收 table and drives their life from entry to booking. The
 * constructor builds the commands, the filter row and the grid. bbchaxClick runs the filtered
 * query, and requery reloads it after a change. New and change open a TF_dj_srrk. Booking and
 * double click open a TF_dj_zprz. Each dialog is a stack object run modally while its global
 * pointer points at it. currentBooked reads the current row's 单据状态 and blocks change, delete and
 * booking of booked cheques.
 */
#include "journal/U_dj_srzp.h"
#include "journal/U_dj_srrk.h"
#include "journal/journal.h"
#include "shell/U_report.h"
#include "fleet_staff/fleet.h"
#include "shell/rights.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QComboBox>
#include <QLineEdit>

// Set by the constructor; as a QPointer it reads null again once the window is destroyed.
QPointer<TF_dj_srzp> F_dj_srzp;

namespace {
// Compared against the trimmed 单据状态 for the row colour and in currentBooked, and also offered as a
// 支票状态 filter choice.
const QString kListBooked = QStringLiteral("已入帐");
const QString kListCaption = QStringLiteral("收入支票管理");
} // namespace

TF_dj_srzp::TF_dj_srzp() : WorkWindow(kListCaption)
{
    setObjectName(QStringLiteral("F_dj_srzp"));
    // Other code reaches this list through F_dj_srzp, so it is set before the frame and grid
    // exist.
    F_dj_srzp = this;
    setUpFrame(this);
    frame->titleLabel->setText(QStringLiteral("收入支票"));
    CDS_SQL->setTable(QStringLiteral("支票接收"));

    frame->addEditCommands({QStringLiteral("waybill"), QStringLiteral("新增"), [this] { waybillClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addCommand(QStringLiteral("bbAdd"), QStringLiteral("入帐"), [this] { bbAddClick(); },
                      QStringLiteral("修改权限"));
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("收入支票管理.xlsx"),
                     QStringLiteral("导出收入支票清单"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint"), QStringLiteral("bbxiugai"),
                           QStringLiteral("bbDel"), QStringLiteral("bbAdd")},
                          true);
    // The five row commands named above start disabled; requery turns them on only when the
    // reloaded set has rows.
    frame->setRowCommandsEnabled(false);
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] { MainGridDblClick(); });

    frame->addDateRange(QStringLiteral("入库日期"));
    edit1 = frame->addChoice(QStringLiteral("edit1"), QStringLiteral("支票类型"),
                             {QString(), QStringLiteral("同行"), QStringLiteral("客户"), QStringLiteral("其他")});
    edit5 = frame->addChoice(QStringLiteral("edit5"), QStringLiteral("支票状态"),
                             {QString(), QStringLiteral("已入库"), kListBooked});
    QList<FieldChoice> fields;
    // Each find field is offered under its own column name; the one picked becomes Edit2->column()
    // in the query.
    for (const char *c : {"支票号码", "入库编号", "开出单位", "接收单位", "接收人", "开出银行", "入帐银行", "入帐人"})
        fields.append({QString::fromUtf8(c), QString::fromUtf8(c)});
    Edit2 = frame->addFieldChooser(QStringLiteral("Edit2"), fields, QStringLiteral("支票号码"));
    Edit3 = frame->addText(QStringLiteral("Edit3"), QString());
    edit4 = frame->addBranchScope(QStringLiteral("edit4"), QStringLiteral("Check1"), QStringLiteral("操作单位"));
    // Enter steps through the filters in this order, ending at the branch code.
    new EnterNavigator({frame->date1, frame->date2, edit1, edit5, Edit2->combo, Edit3, edit4->code}, nullptr, frame);

    QList<GridColumn> cols{GridColumn::text(QStringLiteral("入库日期")).count(QStringLiteral("票数: 0")).inBand(QStringLiteral("基本信息"))};
    for (const char *c : {"开出日期", "入库编号", "支票号码"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    cols << GridColumn::text(QStringLiteral("单据状态"), QStringLiteral("支票状态")).inBand(QStringLiteral("基本信息"));
    for (const char *c : {"支票类型", "开出单位", "接收单位", "接收人"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    cols << GridColumn::number(QStringLiteral("支票金额")).inBand(QStringLiteral("基本信息"));
    for (const char *c : {"开出银行", "支票摘要"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    cols << GridColumn::check(QStringLiteral("入帐标识")).inBand(QStringLiteral("基本信息"));
    for (const char *c : {"入帐日期", "入帐人", "入帐银行", "入库时间"})
        cols << GridColumn::text(QString::fromUtf8(c)).inBand(QStringLiteral("基本信息"));
    cols << GridColumn::text(QStringLiteral("单位名称"), QStringLiteral("操作单位")).inBand(QStringLiteral("基本信息"));
    MainGrid->setColumns(cols);
    // Booked rows take bookedColour; any other row gets an invalid QColor and so keeps its normal
    // colour.
    MainGrid->setRowColour([this](int row) {
        return CDS_SQL->valueAt(row, QStringLiteral("单据状态")).toString().trimmed() == kListBooked ? bookedColour()
                                                                                                  : QColor();
    });
}

bool TF_dj_srzp::bbchaxClick()
{
    SqlWhere w;
    // All values are bound as parameters; the date range comes from the frame and the branch
    // clause from edit4 on 单位编码.
    w.add(QStringLiteral("入库日期 BETWEEN ? AND ?"), {frame->date1->text().trimmed(), frame->date2->text().trimmed()})
        .contains(QStringLiteral("支票类型"), edit1->currentText().trimmed())
        .contains(QStringLiteral("单据状态"), edit5->currentText().trimmed())
        .contains(Edit2->column(), Edit3->text().trimmed())
        .add(edit4->clause(QStringLiteral("单位编码")));
    // Ordering by date and then ID gives a fixed order among cheques entered on the same day.
    return frame->runQuery(QStringLiteral("select * from 支票接收") + w.text() + QStringLiteral(" ORDER BY 入库日期, ID"),
                           w.params());
}

void TF_dj_srzp::requery(qint64 id)
{
    // Before the first query there is nothing to re-run.
    if (!CDS_SQL->isOpen())
        return;
    CDS_SQL->reopen();
    // With the default -1 the current row is whatever reopen leaves.
    if (id >= 0)
        CDS_SQL->locate(QStringLiteral("ID"), id);
    frame->setRowCommandsEnabled(!CDS_SQL->isEmpty());
}

bool TF_dj_srzp::currentBooked() const { return CDS_SQL->trimmed(QStringLiteral("单据状态")) == kListBooked; }

void TF_dj_srzp::waybillClick()
{
    // The dialog lives on the stack, so F_dj_srrk is cleared again when this method returns.
    TF_dj_srrk dlg(this, this);
    F_dj_srrk = &dlg;
    // Save on and 修改 off puts the dialog in new-entry mode.
    dlg.bbSave->setEnabled(true);
    dlg.bbDanju->setEnabled(false);
    Modal::exec(&dlg);
}

void TF_dj_srzp::bbxiugaiClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    if (currentBooked()) {
        Msg::information(QStringLiteral("已入帐的单据不能修改！"), JournalTitleSystem(), this);
        return;
    }
    TF_dj_srrk dlg(this, this);
    F_dj_srrk = &dlg;
    // Change mode: only 修改 is on, and load copies the current row's fields and ID.
    dlg.bbSave->setEnabled(false);
    dlg.bbDanju->setEnabled(true);
    dlg.load(*CDS_SQL);
    Modal::exec(&dlg);
}

bool TF_dj_srzp::bbDelClick()
{
    if (CDS_SQL->recNo() < 0)
        return false;
    if (currentBooked()) {
        Msg::information(QStringLiteral("已入帐的单据不能删除！"), JournalTitleSystem(), this);
        return false;
    }
    // A row without 入库编号 is left alone without a message.
    if (CDS_SQL->trimmed(QStringLiteral("入库编号")).isEmpty())
        return false;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), JournalTitleSystem(), this, Msg::Icon::Information))
        return false;
    const qint64 id = CDS_SQL->value(QStringLiteral("ID")).toLongLong();
    const QString number = CDS_SQL->trimmed(QStringLiteral("支票号码"));
    DbConnection &db = JournalDb();
    int deleted = 0;
    {
        // Only a cheque still received on the server goes; the log follows it.
        Transaction tx(db);
        // The status test is repeated on the server, so a cheque booked after the list was read is
        // not removed; the log entry and the commit happen only when exactly one row went.
        deleted = db.exec(QStringLiteral("delete from 支票接收 where ID=? and 单据状态=?"), {id, QStringLiteral("已入库")});
        if (deleted == 1) {
            UiServices::log(number, QStringLiteral("删除收入支票"), QStringLiteral("删除"), kListCaption);
            tx.commit();
        }
    }
    // Zero rows means the cheque is booked or gone now; requery(id) shows its present state.
    if (deleted != 1) {
        Msg::information(QStringLiteral("已入帐的单据不能删除！"), JournalTitleSystem(), this);
        requery(id);
        return false;
    }
    // The old position is kept and clamped, e.g. deleting row 4 of 5 leaves 4 rows and moves to
    // row 3.
    const int row = CDS_SQL->recNo();
    requery();
    CDS_SQL->moveTo(qMin(row, CDS_SQL->recordCount() - 1));
    return true;
}

void TF_dj_srzp::bbAddClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    if (currentBooked()) {
        Msg::information(QStringLiteral("已入帐的单据不能再入帐！"), JournalTitleSystem(), this);
        return;
    }
    // Booking mode: not view-only, and the booking fields are not loaded from the row.
    TF_dj_zprz dlg(this, false, this);
    F_dj_zprz = &dlg;
    dlg.load(*CDS_SQL, false);
    Modal::exec(&dlg);
}

void TF_dj_srzp::MainGridDblClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    // A booked cheque only shows its booking.
    TF_dj_zprz dlg(this, currentBooked(), this);
    F_dj_zprz = &dlg;
    // withBooking true fills the dialog's booking fields from the row as well.
    dlg.load(*CDS_SQL, true);
    Modal::exec(&dlg);
}

void TF_dj_srzp::bbPrintClick()
{
    PrintList(QStringLiteral("单据"), QStringLiteral("收入支票管理"), QStringLiteral("报表名称:收入支票"), windowTitle(),
              CDS_SQL->model());
}
