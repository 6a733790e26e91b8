/*
 * Records the expense lines claimed for one trip in 单车报销 and keeps the trip's total in 委托单.报销金额.
 * load puts the order number, plate and 承运人名称 into the read-only header fields and lists the
 * lines, and clicking a line copies it into the entry fields. 保存 and 删除 each take the trip's order
 * row with takeOrder, change one line, recompute the sum with writeTotal and log, all in one
 * transaction, and then reload the list. sum mirrors the last total written from this window. 删除
 * and 刷新 are enabled only while the trip has lines.
 */
#include "operations/U_dd_dcfybx.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

// Set by the constructor; it reads null once the window is destroyed.
QPointer<TF_dd_dcfybx> F_dd_dcfybx;

namespace {

const QString kExpenseInfo = QStringLiteral("提示信息");
// Ordered by ID, so the line saved last is the last row, which bbSaveClick relies on when it moves
// to it.
const QString kExpenseLines = QStringLiteral("select * from 单车报销 where 委托单号=? ORDER BY ID");

} // namespace

TF_dd_dcfybx::TF_dd_dcfybx(QWidget *parent) : EntryDialog(QStringLiteral("单车费用报销"), parent)
{
    setObjectName(QStringLiteral("F_dd_dcfybx"));
    F_dd_dcfybx = this;
    DbConnection &db = DM->ADOAccess;

    bbAdd = addTool(QStringLiteral("bbAdd"), QStringLiteral("添加"), [this] { bbAddClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbDel = addTool(QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); });
    bbshuaxin = addTool(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });
    bbSaveAs = addTool(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), [this] { bbSaveAsClick(); });
    // Keeps the button's checked state in step with the grid's filter row after each toggle.
    bbFilter = addTool(QStringLiteral("bbFilter"), QStringLiteral("筛选"), [this] {
        MainGrid->setColumnFilterEnabled(!MainGrid->columnFilterEnabled());
        bbFilter->setChecked(MainGrid->columnFilterEnabled());
    });
    bbFilter->setCheckable(true);
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    // Both stay off until reloadLines finds at least one line.
    bbDel->setEnabled(false);
    bbshuaxin->setEnabled(false);

    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("委托单号"), 0, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("车牌号码"), 0, 1);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("司机"), 0, 2);
    // Filled only by load, so every new line carries the plate and driver found for the trip.
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->setReadOnly(true);
    date1 = addDate(QStringLiteral("date1"), QStringLiteral("报帐日期"), 1, 0);
    date1->setDate(DateEdit::today());
    Edit5 = addChoice(QStringLiteral("Edit5"), QStringLiteral("科目"), 1, 1);
    for (const auto &r : db.query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                  {QStringLiteral("报销科目")})
                             .rows)
        Edit5->addItem(r.value(0).toString().trimmed());
    Edit5->setCurrentIndex(-1);
    Edit6 = new AmountEdit(2);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    place(Edit6, QStringLiteral("金额"), 1, 2);
    edit4 = addChoice(QStringLiteral("edit4"), QStringLiteral("报帐人姓名"), 2, 0, true);
    // Every vehicle's driver, duplicates included, as the register holds them.
    for (const auto &r : db.query(QStringLiteral("select 司机 from 车辆档案 ORDER BY ID")).rows)
        edit4->addItem(r.value(0).toString().trimmed());
    edit4->setCurrentIndex(-1);
    // The edit text is cleared as well, so neither a picked nor a typed name is left over.
    edit4->setEditText(QString());
    Edit7 = addLine(QStringLiteral("Edit7"), QStringLiteral("备注"), 2, 1, 2);
    setEnterOrder({date1, Edit5, Edit6, edit4, Edit7});

    CDS_SQL = new DataSet(&db, this);
    CDS_SQL->setObjectName(QStringLiteral("CDS_SQL"));
    CDS_SQL->setTable(QStringLiteral("单车报销"));
    MainGrid = new DataGrid(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setDataSet(CDS_SQL);
    MainGrid->setColumns({GridColumn::text(QStringLiteral("委托单号")).count(QStringLiteral("条数: 0")),
                          GridColumn::text(QStringLiteral("日期")), GridColumn::text(QStringLiteral("车号")),
                          GridColumn::text(QStringLiteral("司机")), GridColumn::text(QStringLiteral("科目")),
                          GridColumn::number(QStringLiteral("金额")).sum(QStringLiteral("0")),
                          GridColumn::text(QStringLiteral("经办"), QStringLiteral("报销人")),
                          GridColumn::text(QStringLiteral("备注"))});
    bodyLayout()->addWidget(MainGrid, 1);
    // A click, not every move of the current row: a reload must not fill the fields.
    connect(MainGrid->view(), &QAbstractItemView::clicked, this, [this] { rowClicked(); });
    resize(760, 480);
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

TF_dd_dcfybx::~TF_dd_dcfybx()
{
    try {
        logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    } catch (...) {
        // A lost connection must not stop the window from closing.
    }
}

void TF_dd_dcfybx::open(const QString &orderNumber)
{
    // A local, so it is destroyed, and logs its exit, when open returns.
    TF_dd_dcfybx w;
    w.load(orderNumber);
    w.showModal();
}

void TF_dd_dcfybx::load(const QString &orderNumber)
{
    const QString number = orderNumber.trimmed();
    Edit1->setText(number);
    // When no order has the number, plate and driver stay empty, and the lines are still listed by
    // the number.
    const RowSet o = DM->ADOAccess.query(
        QStringLiteral("select 车牌号码, 承运人名称 from 委托单 where 委托单号=?"), {number});
    Edit2->setText(o.rows.isEmpty() ? QString() : o.rows[0].value(0).toString().trimmed());
    Edit3->setText(o.rows.isEmpty() ? QString() : o.rows[0].value(1).toString().trimmed());
    reloadLines();
}

void TF_dd_dcfybx::reloadLines()
{
    // Reopened after every change; for example, deleting the trip's only line leaves the list
    // empty and turns 删除 and 刷新 off.
    CDS_SQL->open(kExpenseLines, {Edit1->text().trimmed()});
    const bool rows = !CDS_SQL->isEmpty();
    bbDel->setEnabled(rows);
    bbshuaxin->setEnabled(rows);
}

void TF_dd_dcfybx::bbAddClick()
{
    // 添加 only clears the entry fields; the line is written by 保存. Date and header are kept.
    edit4->setCurrentIndex(-1);
    edit4->setEditText(QString());
    Edit5->setCurrentIndex(-1);
    Edit6->clearValue();
    Edit7->clear();
}

void TF_dd_dcfybx::rowClicked()
{
    // A click with no current row leaves the fields as they are.
    if (CDS_SQL->recNo() < 0)
        return;
    date1->setText(CDS_SQL->trimmed(QStringLiteral("日期")));
    edit4->setEditText(CDS_SQL->trimmed(QStringLiteral("经办")));
    // findText gives -1 for a subject no longer in 通用资料, so the choice shows empty instead of a
    // wrong subject.
    Edit5->setCurrentIndex(Edit5->findText(CDS_SQL->trimmed(QStringLiteral("科目"))));
    Edit6->setValue(CDS_SQL->number(QStringLiteral("金额")));
    Edit7->setText(CDS_SQL->trimmed(QStringLiteral("备注")));
}

bool TF_dd_dcfybx::takeOrder(const QString &order)
{
    // A save or delete on the same trip at another workstation is waited
    // out here, so the sum below counts its line too.
    return DM->ADOAccess.takeRows(QStringLiteral("委托单"), QStringLiteral("委托单号=?"), {order}) > 0;
}

double TF_dd_dcfybx::writeTotal(const QString &order)
{
    DbConnection &db = DM->ADOAccess;
    // COALESCE gives 0 when no lines are left; for example, deleting a trip's only 150.00 line
    // writes 0, not null.
    const double total = db.scalar(QStringLiteral("select COALESCE(SUM(金额),0) from 单车报销 where 委托单号=?"),
                                   {order})
                             .toDouble();
    // A delete of a line left from an order that is gone has no total to write.
    db.exec(QStringLiteral("update 委托单 set 报销金额=? where 委托单号=?"), {total, order});
    return total;
}

bool TF_dd_dcfybx::bbSaveClick()
{
    if (!CheckRight(QStringLiteral("新增权限")))
        return false;
    // The date is checked before the text fields, and a bad date returns focus to date1.
    if (!date1->isAcceptable())
        return refuse(DateEdit::formatMessage(), date1, kExpenseInfo);
    if (!checkInputText(kExpenseInfo))
        return false;
    const QString order = Edit1->text().trimmed();
    DbConnection &db = DM->ADOAccess;
    double total = 0;
    bool there = false;
    {
        Transaction tx(db);
        // A trip deleted meanwhile (its lines went with it) takes no new line.
        there = takeOrder(order);
        // When the order is gone the block ends without a commit, and no line is written.
        if (there) {
            db.exec(QStringLiteral("insert into 单车报销 (委托单号, 司机, 车号, 科目, 金额, 日期, 经办, 备注, 制单, "
                                   "网点编码, 网点名称) values (?,?,?,?,?,?,?,?,?,?,?)"),
                    {order, Edit3->text().trimmed(), Edit2->text().trimmed(), Edit5->currentText().trimmed(),
                     Edit6->value(), date1->text(), edit4->currentText().trimmed(), Edit7->text().trimmed(),
                     FrmQdck->User_Name.trimmed(), FrmQdck->Filiale1ID.trimmed(), FrmQdck->Filiale1.trimmed()});
            // Summed after the insert: existing lines of 100 and 50 plus a new 30 write 180 into
            // 报销金额.
            total = writeTotal(order);
            logAction(QString(), QStringLiteral("新增单车费用报销信息"), QStringLiteral("新增"));
            tx.commit();
        }
    }
    if (!there) {
        Msg::information(UiServices::rowGoneText(), kExpenseInfo, this);
        return false;
    }
    // Updated only after the commit, so a refused save leaves the last known total.
    sum = total;
    reloadLines();
    // The newest line, last by ID, becomes current.
    CDS_SQL->last();
    bbAddClick();
    return true;
}

bool TF_dd_dcfybx::bbDelClick()
{
    if (!CheckRight(QStringLiteral("删除权限")))
        return false;
    if (CDS_SQL->recNo() < 0)
        return false;
    if (!Msg::question(QStringLiteral("注意：是否删除此报销信息？"), QStringLiteral("提示"), this))
        return false;
    const QString order = Edit1->text().trimmed();
    const QVariant id = CDS_SQL->value(QStringLiteral("ID"));
    DbConnection &db = DM->ADOAccess;
    bool removed = false;
    {
        Transaction tx(db);
        // The result is not checked, so a line whose order is gone can still be deleted; the total
        // update then matches no row.
        takeOrder(order);
        removed = db.exec(QStringLiteral("delete from 单车报销 where ID=?"), {id}) > 0;
        if (removed) {
            // sum and the log change only when a line was actually removed.
            sum = writeTotal(order);
            logAction(QString(), QStringLiteral("删除单车费用报销信息"), QStringLiteral("删除"));
        }
        tx.commit();
    }
    // Reloaded in both cases, so a line deleted elsewhere leaves the list.
    reloadLines();
    if (!removed)
        Msg::information(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), kExpenseInfo, this);
    return removed;
}

void TF_dd_dcfybx::bbshuaxinClick()
{
    // An empty or unopened list is not re-queried here; save, delete and load reopen it
    // themselves.
    if (CDS_SQL->isOpen() && !CDS_SQL->isEmpty())
        CDS_SQL->reopen();
}

bool TF_dd_dcfybx::bbSaveAsClick()
{
    if (!CheckRight(QStringLiteral("导出权限")))
        return false;
    const auto &hook = UiServices::hooks().exportGrid;
    // With no export hook set, or when the hook reports failure, nothing is logged and false is
    // returned.
    if (!hook || !hook(this, MainGrid->flatModel(), windowTitle() + QStringLiteral(".xlsx")))
        return false;
    logAction(QString(), QStringLiteral("导出单车费用报销明细"), QStringLiteral("导出"));
    return true;
}
