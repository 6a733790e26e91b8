/*
 * Lists price-list headers from 报价表 in one window that serves both partner (EA "0") and customer
 * (EA "1") requests. A query filters by creation date, name, the 类别 matching EA, and branch scope.
 * Row commands stay disabled until a query returns rows. Add and change open the header dialog
 * modally, and it calls back listAdded or listChanged after saving. 明细 opens the lines dialog for
 * the current row, and delete removes a header, its lines and a log row in one transaction.
 * PriceKind maps EA to and from the stored 类别.
 */
#include "customers/U_xz_thbj.h"
#include "customers/U_xz_srbj.h"
#include "customers/U_xz_thbjmx.h"
#include "customers/party.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/customerpicker.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

QPointer<TF_xz_thbj> F_xz_thbj;

namespace {
const char *const kPriceListSelect =
    "select ID,报价表号,报价表名称,客户名称,客户编码,报价表说明,类别,建表日期,建表人,单位名称,单位编码 from 报价表";
}

// "0" after trimming gives 底价; every other value, including "", gives 售价.
QString PriceKind::categoryOf(const QString &ea)
{
    return ea.trimmed() == QStringLiteral("0") ? QStringLiteral("底价") : QStringLiteral("售价");
}

// The inverse of categoryOf, except that any category other than 底价 maps to "1": 售价 gives "1", and
// an empty 类别 also gives "1".
QString PriceKind::eaOf(const QString &category)
{
    return category.trimmed() == QStringLiteral("底价") ? QStringLiteral("0") : QStringLiteral("1");
}

TF_xz_thbj::TF_xz_thbj(const QString &kind)
    : WorkWindow(kind == QStringLiteral("1") ? QStringLiteral("客户报价") : QStringLiteral("同行报价"))
{
    setObjectName(QStringLiteral("F_xz_thbj"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("报价表"));
    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("添加"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addCommand(QStringLiteral("bbMx"), QStringLiteral("明细"), [this] { bbMxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    // The file name follows the caption, which each request may change.
    frame->addCommand(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), [this] { bbSaveAsClick(); },
                      QStringLiteral("导出权限"));
    frame->setLocked(QStringLiteral("bbSaveAs"), !UiServices::canExport());
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    // These commands need a current row, so they start disabled and are enabled only once a query
    // or reload leaves at least one row. A double click runs 明细.
    frame->setRowCommands({QStringLiteral("bbxiugai"), QStringLiteral("bbshanchu"), QStringLiteral("bbMx"),
                           QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint")},
                          true);
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("bbMx"));

    Label4 = frame->titleLabel;
    Label4->setObjectName(QStringLiteral("Label4"));
    // The branch scope filter with its include-subordinates check; bbchaxClick turns it into a
    // clause on 单位编码.
    edit2 = frame->addBranchScope(QStringLiteral("edit2"), QStringLiteral("Check1"));
    Label1 = new QLabel(QStringLiteral("同行名称"));
    Label1->setObjectName(QStringLiteral("Label1"));
    frame->addFilterWidget(Label1);
    edit1 = frame->addText(QStringLiteral("edit1"), QString());
    QAction *b = edit1->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    b->setObjectName(QStringLiteral("edit1_button"));
    connect(b, &QAction::triggered, this, [this] { nameButtonClick(); });
    frame->addDateRange(QStringLiteral("建表日期"));
    frame->filterBreak();
    danwbm = new QLineEdit(this);
    danwbm->setObjectName(QStringLiteral("danwbm"));
    danwbm->hide();
    // Enter moves through the branch code, the name and the two dates, starting at the branch
    // code.
    new EnterNavigator({edit2->code, edit1, frame->date1, frame->date2}, edit2->code, this);

    MainGrid->setColumns({GridColumn::text(QStringLiteral("报价表号")), GridColumn::text(QStringLiteral("报价表名称")),
                          GridColumn::text(QStringLiteral("客户名称"), QStringLiteral("客户 / 同行名称")),
                          GridColumn::text(QStringLiteral("报价表说明")), GridColumn::text(QStringLiteral("建表日期")),
                          GridColumn::text(QStringLiteral("建表人")), GridColumn::text(QStringLiteral("单位名称"))});
    // Must come after Label4, Label1 and edit1 are created, because setKind writes to all three.
    setKind(kind);
    // The partner pick list writes its pick into these fields by name.
    PickCallers::set(QStringLiteral("F_xz_thbj"), this);
    F_xz_thbj = this;
}

void TF_xz_thbj::setKind(const QString &kind)
{
    // Only a trimmed "1" selects customer lists; the caption, the title label and the name label
    // all follow from it.
    EA = kind.trimmed() == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0");
    const bool customers = EA == QStringLiteral("1");
    const QString title = customers ? QStringLiteral("客户报价") : QStringLiteral("同行报价");
    setWindowTitle(title);
    Label4->setText(title);
    Label1->setText(customers ? QStringLiteral("客户名称") : QStringLiteral("同行名称"));
    // The partner pick list comes with the fleet records.
    edit1->findChild<QAction *>(QStringLiteral("edit1_button"))
        ->setEnabled(customers ? CustomerPicker::available() : Commands::hasTarget(PartnerPickListTarget()));
}

void TF_xz_thbj::nameButtonClick()
{
    // Partner lists go through the partner pick list command. Customer lists go through the
    // picker, which fills the hidden code and the name filter.
    if (EA == QStringLiteral("0")) {
        Commands::runTarget(PartnerPickListTarget(), QStringLiteral("F_xz_thbj"));
        return;
    }
    CustomerPicker::open(QStringLiteral("F_xz_thbj"), this, [this](const PickedCustomer &c) {
        danwbm->setText(c.code);
        edit1->setText(c.name);
    }, this);
}

bool TF_xz_thbj::bbchaxClick()
{
    SqlWhere w;
    // SqlWhere combines the conditions: creation date between the two date boxes, name containing
    // edit1's text, 类别 derived from EA (EA "1" gives 售价), and the branch scope on 单位编码. The newest
    // lists come first, and ties are ordered by ID.
    w.add(QStringLiteral("建表日期 BETWEEN ? and ?"), {frame->date1->text(), frame->date2->text()})
        .contains(QStringLiteral("客户名称"), edit1->text().trimmed())
        .equals(QStringLiteral("类别"), PriceKind::categoryOf(EA))
        .add(edit2->clause(QStringLiteral("单位编码")));
    return frame->runQuery(QString::fromUtf8(kPriceListSelect) + w.text() + QStringLiteral(" ORDER BY 建表日期 DESC, ID"),
                           w.params());
}

void TF_xz_thbj::bbAddClick()
{
    // The dialog lives on the stack for the modal run. setUpAdd passes this window's kind, so the
    // new list gets the matching 类别.
    TF_xz_srbj dlg(this);
    dlg.setUpAdd(EA);
    dlg.showModal();
}

void TF_xz_thbj::bbxiugaiClick()
{
    // A recNo below zero means there is no current row.
    if (CDS_SQL->recNo() < 0)
        return;
    TF_xz_srbj dlg(this);
    // The row's own kind: after a switch the grid may hold the other kind's lists.
    dlg.setUpChange(*CDS_SQL);
    dlg.showModal();
}

bool TF_xz_thbj::bbshanchuClick()
{
    if (CDS_SQL->recNo() < 0)
        return false;
    const QString number = CDS_SQL->trimmed(QStringLiteral("报价表号"));
    const QVariant id = CDS_SQL->value(QStringLiteral("ID"));
    if (!Msg::question(QStringLiteral("请确认是否要删除整个报价表") + CDS_SQL->trimmed(QStringLiteral("报价表名称"))
                           + QStringLiteral("[") + number + QStringLiteral("]"),
                       TitleSystem(), this))
        return false;
    if (id.toString().trimmed().isEmpty())
        return false;
    DbConnection &db = PartyDb();
    bool gone = false;
    {
        // Lines, header and log row stand or fall together. The header is
        // taken first: a line being added at another workstation (its header
        // taken) is waited out and deleted with the others.
        Transaction tx(db);
        db.takeRows(QStringLiteral("报价表"), QStringLiteral("ID=?"), {id});
        db.exec(QStringLiteral("delete from 报价明细 where 报价表号=?"), {number});
        // Zero deleted header rows means the list is already gone. Nothing is logged then, and the
        // transaction, including the lines delete, is left uncommitted.
        gone = db.exec(QStringLiteral("delete from 报价表 where ID=?"), {id}) == 0;
        if (!gone) {
            UiServices::log(number, QStringLiteral("删除同行报价表"), QStringLiteral("删除"), windowTitle());
            tx.commit();
        }
    }
    // A list that has vanished still reloads the grid, so the stale row disappears.
    if (gone) {
        Msg::information(QStringLiteral("该记录已被删除，本次操作无效！"), TitleInfo(), this);
        CDS_SQL->reopen();
        frame->setRowCommandsEnabled(CDS_SQL->recordCount() > 0);
        return false;
    }
    // The old position is kept where possible. Deleting the last of 5 rows (recNo 4) leaves 4
    // rows, and moveTo(qMin(4, 3)) lands on the new last row.
    const int row = CDS_SQL->recNo();
    CDS_SQL->reopen();
    if (CDS_SQL->recordCount() > 0)
        CDS_SQL->moveTo(qMin(row, CDS_SQL->recordCount() - 1));
    frame->setRowCommandsEnabled(CDS_SQL->recordCount() > 0);
    return true;
}

void TF_xz_thbj::bbMxClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    TF_xz_thbjmx dlg(this);
    dlg.setUpFor(*CDS_SQL);
    Modal::exec(&dlg);
}

// Prints the grid's current model, whichever kind of lists it holds.
void TF_xz_thbj::bbPrintClick()
{
    PrintList(QStringLiteral("公司"), QStringLiteral("报价表"), QStringLiteral("报表名称:报价明细"), windowTitle(),
              CDS_SQL->model());
}

bool TF_xz_thbj::bbSaveAsClick()
{
    if (!UiServices::canExport())
        return false;
    // The file name follows the current caption, for example 客户报价.xlsx. The export is logged only
    // when exportGrid reports success.
    if (!UiServices::hooks().exportGrid(this, MainGrid->flatModel(), windowTitle() + QStringLiteral(".xlsx")))
        return false;
    UiServices::log(QString(), QStringLiteral("导出同行报价"), QStringLiteral("导出"), windowTitle());
    return true;
}

void TF_xz_thbj::listChanged(const QVariant &id)
{
    // There is nothing to refresh before the first query. IDs are compared as strings and only the
    // first match is reread; an ID not in the grid is ignored.
    if (!CDS_SQL->isOpen())
        return;
    for (int r = 0; r < CDS_SQL->recordCount(); ++r)
        if (CDS_SQL->valueAt(r, QStringLiteral("ID")).toString() == id.toString()) {
            CDS_SQL->rereadRow(r);
            return;
        }
}

void TF_xz_thbj::listAdded()
{
    if (!CDS_SQL->isOpen())
        return;
    // Reopen runs the last query again, so the new list appears only if it matches the current
    // filters and kind.
    CDS_SQL->reopen();
    frame->setRowCommandsEnabled(CDS_SQL->recordCount() > 0);
}
