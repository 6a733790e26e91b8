/*
 * Lists the vehicle tracking entries (车辆跟踪表) of one order in a modal window and sends add, change
 * and delete either to the entry dialog or straight to the database. open builds the window on the
 * stack, and load puts the order number into the hidden edit1 and queries that order's rows newest
 * first. 查询 and the find panel re-run the query through runEntries, filtered by the scope's 单位编码
 * clause. The entry dialog gets edit1's number and a callback to entrySaved, which reopens the
 * data set so the list shows what was saved. After every load, query, save or delete, the row
 * commands are on only while the data set has rows.
 */
#include "operations/U_dd_clgz.h"
#include "operations/U_dd_clgzsx.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/sqlfilter.h"
#include "platform/ui/uiservices.h"

#include <QLineEdit>

// Set by the constructor; being a QPointer, it reads null once the window is destroyed.
QPointer<TF_dd_clgz> F_dd_clgz;

namespace {

const QString kVehicleTrackTable = QStringLiteral("车辆跟踪表");
const QString kVehicleTrackInfo = QStringLiteral("提示信息");

} // namespace

TF_dd_clgz::TF_dd_clgz(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("车辆跟踪"));
    setObjectName(QStringLiteral("F_dd_clgz"));
    F_dd_clgz = this;
    // The lines below use CDS_SQL, frame and MainGrid, which this class does not create itself, so
    // this call has to come before them.
    setUpFrame(this);
    CDS_SQL->setTable(kVehicleTrackTable);
    edit1 = new QLineEdit(this);
    edit1->setObjectName(QStringLiteral("edit1"));
    edit1->hide();
    TABLE = new QLineEdit(kVehicleTrackTable, this);
    TABLE->setObjectName(QStringLiteral("TABLE"));
    TABLE->hide();

    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addPrint(QStringLiteral("bbPrint"), QStringLiteral("打印"), QStringLiteral("业务"), QStringLiteral("车辆跟踪表"));
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), windowTitle() + QStringLiteral(".xlsx"),
                     QStringLiteral("报表名称:车辆跟踪"));
    frame->addFindToggle(QStringLiteral("bbFind"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit(QStringLiteral("bbExit"), QStringLiteral("返回"));
    // These commands need a current row, so they follow whether the data set has any rows.
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbPrint"),
                           QStringLiteral("bbshuaxin")});

    MainGrid->setColumns({GridColumn::text(QStringLiteral("定位时间")).widthOf(130),
                          GridColumn::text(QStringLiteral("到达城市")).count(QStringLiteral("条数: 0")),
                          GridColumn::text(QStringLiteral("预计信息")).widthOf(200),
                          GridColumn::text(QStringLiteral("备注信息")).widthOf(200),
                          GridColumn::text(QStringLiteral("记录人员"))});
    QList<FieldChoice> fields;
    for (const char *f : {"到达城市", "预计信息", "联系司机", "备注信息", "记录人员"})
        fields.append({QString::fromUtf8(f), QString::fromUtf8(f)});
    frame->addFindPanel(fields, QStringLiteral("到达城市"), true, [this] { Buttonz5Click(); });
    frame->findPanel->show();
    // Nothing is loaded yet, so 修改, 删除, 打印 and 刷新 stay off until load or a query finds rows.
    frame->setRowCommandsEnabled(false);
    resize(760, 460);
    UiServices::log(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"), windowTitle());
}

TF_dd_clgz::~TF_dd_clgz()
{
    try {
        UiServices::log(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"), windowTitle());
    } catch (...) {
        // A lost connection must not stop the window from closing.
    }
}

void TF_dd_clgz::open(const QString &orderNumber)
{
    // A local: it lives until Modal::exec returns, and its destructor then logs the exit.
    TF_dd_clgz w;
    w.load(orderNumber);
    Modal::exec(&w);
}

void TF_dd_clgz::load(const QString &orderNumber)
{
    edit1->setText(orderNumber.trimmed());
    // Matches the trimmed number exactly, whereas 查询 matches entries whose order number contains
    // it.
    CDS_SQL->open(QStringLiteral("select * from 车辆跟踪表 where 当前委托单=? ORDER BY ID DESC"), {edit1->text()});
    frame->setRowCommandsEnabled(!CDS_SQL->isEmpty());
}

bool TF_dd_clgz::runEntries(bool ofThisOrder)
{
    SqlWhere w;
    // The where clause joins the find panel's condition, the order filter when asked for, and the
    // scope clause, so the 模糊查询 case (false) searches every order in scope.
    w.add(frame->findPanel->condition());
    if (ofThisOrder)
        w.contains(QStringLiteral("当前委托单"), edit1->text().trimmed());
    w.add(frame->findPanel->scope->clause(QStringLiteral("单位编码")));
    frame->runQuery(QStringLiteral("select * from 车辆跟踪表%1 ORDER BY ID DESC").arg(w.text()), w.params(), false);
    const bool rows = !CDS_SQL->isEmpty();
    if (!rows)
        Msg::information(QStringLiteral("该委托单无跟踪信息！"), kVehicleTrackInfo, this);
    frame->setRowCommandsEnabled(rows);
    return rows;
}

bool TF_dd_clgz::bbchaxClick() { return runEntries(true); }

bool TF_dd_clgz::Buttonz5Click() { return runEntries(false); }

void TF_dd_clgz::entrySaved()
{
    // A data set never opened is left alone; the row commands still follow whether it is empty.
    if (CDS_SQL->isOpen())
        CDS_SQL->reopen();
    frame->setRowCommandsEnabled(!CDS_SQL->isEmpty());
}

bool TF_dd_clgz::bbAddClick()
{
    TF_dd_clgzsx d(this);
    // The dialog writes this number into 当前委托单 of the new entry.
    d.edit6->setText(edit1->text().trimmed());
    d.caller = this;
    d.afterSave = [this] { entrySaved(); };
    return Modal::exec(&d) == QDialog::Accepted;
}

bool TF_dd_clgz::bbxiugaiClick()
{
    // recNo below zero means there is no current row, so there is nothing to change.
    if (CDS_SQL->recNo() < 0)
        return false;
    TF_dd_clgzsx d(this);
    // Puts the dialog in change mode: 保存 off and 修改 on, so the save goes through as an update by
    // ID.
    d.bbSave->setEnabled(false);
    d.bbxiugai->setEnabled(true);
    QVariantHash row;
    for (const QString &c : CDS_SQL->columns())
        row.insert(c, CDS_SQL->value(c));
    d.fillFrom(row);
    // By the data set, whose field names do not depend on the backend's case.
    d.entryId = CDS_SQL->value(QStringLiteral("ID"));
    d.caller = this;
    d.afterSave = [this] { entrySaved(); };
    return Modal::exec(&d) == QDialog::Accepted;
}

bool TF_dd_clgz::bbshanchuClick()
{
    if (CDS_SQL->recNo() < 0)
        return false;
    if (!Msg::question(QStringLiteral("注意：是否删除此跟踪信息？"), QStringLiteral("提示"), this))
        return false;
    DbConnection &db = *CDS_SQL->connection();
    bool removed = false;
    {
        Transaction tx(db);
        // A count of zero means the row was already removed elsewhere; the log row is written only
        // for a real delete, and the commit runs in both cases.
        removed = db.exec(QStringLiteral("delete from 车辆跟踪表 where ID=?"), {CDS_SQL->value(QStringLiteral("ID"))}) > 0;
        if (removed)
            UiServices::log(QString(), QStringLiteral("删除车辆跟踪信息"), QStringLiteral("删除"), windowTitle());
        tx.commit();
    }
    // Reopened even when nothing was deleted, so a row removed elsewhere drops out of the list.
    CDS_SQL->reopen();
    frame->setRowCommandsEnabled(!CDS_SQL->isEmpty());
    if (!removed)
        Msg::information(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), kVehicleTrackInfo, this);
    return removed;
}
