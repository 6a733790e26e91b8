/*
 * Runs a pick list over the 财务科目 table and hands the chosen subject to the window that opened it.
 * pick shows the list through ShowPickList, passing the member edita for the caller's tag. 选择, or
 * a double click, looks that tag up in targets() and copies the current row's columns into the
 * caller's named fields. The same list adds and changes subjects in the TF_sz_cwkm editor, deletes
 * them, and refreshes or searches them; each of these ends in showRows, which enables and expands
 * the grouped grid. Opening and closing the list are both logged.
 */
#include "system/U_xz_cwkm.h"
#include "system/U_sz_cwkm.h"
#include "system/U_sz_szkm.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

QPointer<TF_xz_cwkm> F_xz_cwkm;

namespace {
const QString kSubjectPickCaption = QStringLiteral("财务科目");
}

// Each entry holds a caller tag, the caller's registered name, and pairs of caller field and
// subject column. The voucher F_cw_jzpz gets 科目名称 and 收支类型; F_cw_szmx gets only the name. The
// table is built once, on the first call.
const PickTable &TF_xz_cwkm::targets()
{
    const QString name = QStringLiteral("科目名称");
    static const PickTable t({
        // The voucher takes the type too; the income/expense list the name only.
        {QStringLiteral("F_cw_jzpz"), QStringLiteral("F_cw_jzpz"),
         {{QStringLiteral("Edit3"), name}, {QStringLiteral("Edit4"), QStringLiteral("收支类型")}}},
        {QStringLiteral("F_cw_szmx"), QStringLiteral("F_cw_szmx"), {{QStringLiteral("edit2"), name}}},
    });
    return t;
}

TF_xz_cwkm::TF_xz_cwkm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xz_cwkm"));
    setWindowTitle(kSubjectPickCaption);
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("财务科目"));

    frame->addCommand(QStringLiteral("bbSelect"), QStringLiteral("选择"), [this] { bbSelectClick(); });
    frame->addEditCommands({QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); }},
                           {QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); }},
                           {QStringLiteral("bbshanchu"), QStringLiteral("删除"), [this] { bbshanchuClick(); }});
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"));
    frame->addExit();
    frame->setDoubleClickCommand(QStringLiteral("bbSelect"));

    MainGrid->setColumns({GridColumn::text(QStringLiteral("编码")).widthOf(100),
                          GridColumn::text(QStringLiteral("科目名称")).widthOf(180),
                          GridColumn::text(QStringLiteral("收支类型")),
                          GridColumn::text(QStringLiteral("备注")).widthOf(240)});
    // Rows are grouped by 收支类型, and showRows expands every group so that no subject starts hidden.
    MainGrid->setGroupPanelVisible(true);
    MainGrid->setGroupField(QStringLiteral("收支类型"));
    frame->addFindPanel({{QStringLiteral("编码"), QStringLiteral("编码")},
                         {QStringLiteral("科目名称"), QStringLiteral("科目名称")},
                         {QStringLiteral("收支类型"), QStringLiteral("收支类型")},
                         {QStringLiteral("备注"), QStringLiteral("备注")}},
                        QStringLiteral("编码"), false, [this] { Buttonz5Click(); });
    frame->findPanelAsTitle();

    // Rows are loaded before showRows so that the grid's enabled state matches them.
    ListAllSubjects(frame);
    showRows();
    resize(640, 480);
    setFixedSize(size());
    UiServices::log(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"), kSubjectPickCaption);
}

TF_xz_cwkm::~TF_xz_cwkm()
{
    // Together with the constructor's entry, this logs each open and close under the same caption.
    UiServices::log(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"), kSubjectPickCaption);
}

void TF_xz_cwkm::pick(const QString &tag, QWidget *parent)
{
    ShowPickList(F_xz_cwkm, &TF_xz_cwkm::edita, tag, parent);
}

void TF_xz_cwkm::showRows()
{
    // An empty data set disables the grid; any non-empty one enables it again.
    MainGrid->setEnabled(!CDS_SQL->isEmpty());
    MainGrid->expandAll();
}

void TF_xz_cwkm::reload()
{
    CDS_SQL->reopen();
    showRows();
}

void TF_xz_cwkm::showChanged() { RegroupGrid(MainGrid); }

bool TF_xz_cwkm::bbSelectClick()
{
    // A negative recNo means there is no current subject, so nothing is written and the list stays
    // open.
    if (CDS_SQL->recNo() < 0)
        return false;
    // The tag is trimmed before the lookup, so "F_cw_jzpz " still matches; values are read from
    // the current row by the column names in the table.
    targets().write(edita.trimmed(), [this](const QString &c) { return CDS_SQL->value(c); });
    accept();
    return true;
}

// Both the add and change editors are given this list's own data set, so they work on the rows
// shown here.
void TF_xz_cwkm::bbAddClick() { TF_sz_cwkm::open(this, TF_sz_cwkm::kPickAdd, *CDS_SQL, true); }

void TF_xz_cwkm::bbxiugaiClick() { TF_sz_cwkm::open(this, TF_sz_cwkm::kPickChange, *CDS_SQL, true); }

void TF_xz_cwkm::bbshanchuClick() { DeleteCurrentRow(CDS_SQL, this, QStringLiteral("删除财务科目")); }

void TF_xz_cwkm::bbshuaxinClick()
{
    // Refresh does not reopen an empty list; reload() and the find panel's search reopen it in
    // every case.
    if (CDS_SQL->isEmpty())
        return;
    CDS_SQL->reopen();
    showRows();
}

void TF_xz_cwkm::Buttonz5Click()
{
    // The search runs FindSubjects on the frame and then showRows, so an empty result disables the
    // grid.
    FindSubjects(frame);
    showRows();
}
