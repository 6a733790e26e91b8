/*
 * Lists complaints from 投诉档案 under the frame's filters, with a second grid holding the handling
 * notes in 投诉处理表 for the current complaint, matched by 投诉序号. The notes are reloaded whenever
 * CDS_SQL's current row changes and are cleared when the list closes. noteState enables the note
 * edit and delete items only when there are notes to act on. Complaints are added and changed
 * through TF_kh_tjts and notes through TF_kh_tscl, which calls notesSaved. Deleting a complaint
 * deletes its notes in the same transaction.
 */
#include "customers/U_kh_khts.h"
#include "customers/U_kh_tjts.h"
#include "customers/U_kh_tscl.h"
#include "customers/party.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

QPointer<TF_kh_khts> F_kh_khts;

namespace {
// The older rights flags of the note commands, which the login never sets.
bool oldFlagAllows(const QString &flag, QWidget *parent)
{
    // Only a flag of exactly "1", after trimming, passes. Any other value, including an empty one,
    // shows the no-rights message.
    if (flag.trimmed() == QStringLiteral("1"))
        return true;
    Msg::information(QStringLiteral("当前用户没有此项操作权限！"), TitleInfo(), parent);
    return false;
}
} // namespace

// The order fixes the names CheckBox1 to CheckBox7 and the item order of TF_kh_tjts's type combo.
// The query matches a box's text against the stored 投诉类型.
QStringList TF_kh_khts::complaintTypes()
{
    return {QStringLiteral("晚点"), QStringLiteral("丢失"), QStringLiteral("破损"), QStringLiteral("错货"),
            QStringLiteral("服务"), QStringLiteral("费用"), QStringLiteral("其他")};
}

TF_kh_khts::TF_kh_khts()
    : RecordList({QStringLiteral("客户投诉"), QStringLiteral("投诉档案"), QStringLiteral("修改"),
                  QStringLiteral("客户投诉列表.xlsx"), QStringLiteral("导出客户投诉列表")})
{
    setObjectName(QStringLiteral("F_kh_khts"));
    // A double-click opens the change dialog through bbxiugaiClick.
    frame->setDoubleClickCommand(QStringLiteral("bbxiugai"));

    Edit1 = frame->addText(QStringLiteral("Edit1"), QStringLiteral("单号"));
    // Edit2 chooses which column Edit3's text is matched against; it starts on 客户名称.
    Edit2 = frame->addFieldChooser(QStringLiteral("Edit2"),
                                   {{QStringLiteral("客户名称"), QStringLiteral("客户名称")},
                                    {QStringLiteral("客户编码"), QStringLiteral("客户编码")},
                                    {QStringLiteral("投诉序号"), QStringLiteral("投诉序号")},
                                    {QStringLiteral("记录人"), QStringLiteral("记录人")},
                                    {QStringLiteral("处理人"), QStringLiteral("处理人")}},
                                   QStringLiteral("客户名称"));
    Edit3 = frame->addText(QStringLiteral("Edit3"), QString());
    frame->addDateRange(QStringLiteral("投诉时间"));
    edit4 = frame->addBranchScope(QStringLiteral("edit4"), QStringLiteral("Check1"));
    frame->filterBreak();
    tszt = frame->addChoice(QStringLiteral("tszt"), QStringLiteral("投诉状态"),
                            {QStringLiteral("全部"), QStringLiteral("新投诉"), QStringLiteral("处理中"),
                             QStringLiteral("处理完成")});
    tsly = frame->addChoice(QStringLiteral("tsly"), QStringLiteral("投诉来源"),
                            {QStringLiteral("全部"), QStringLiteral("网络"), QStringLiteral("电话"),
                             QStringLiteral("门市"), QStringLiteral("其他")});
    sfbx = frame->addChoice(QStringLiteral("sfbx"), QStringLiteral("是否保险"),
                            {QStringLiteral("全部"), QStringLiteral("是"), QStringLiteral("否")});
    Check2 = new QCheckBox(QStringLiteral("含作废"));
    Check2->setObjectName(QStringLiteral("Check2"));
    frame->addFilterWidget(Check2);
    auto *typeBox = new QGroupBox(QStringLiteral("投诉类型"));
    auto *tl = new QHBoxLayout(typeBox);
    tl->setContentsMargins(4, 0, 4, 0);
    int i = 0;
    for (const QString &t : complaintTypes()) {
        auto *b = new QCheckBox(t, typeBox);
        b->setObjectName(QStringLiteral("CheckBox%1").arg(++i));
        tl->addWidget(b);
        types << b;
    }
    frame->addFilterWidget(typeBox);
    frame->filterBreak();
    new EnterNavigator({Edit1, Edit2->combo, Edit3, frame->date1, frame->date2, edit4->code}, Edit1, this);

    MainGrid->setColumns({GridColumn::text(QStringLiteral("投诉日期")), GridColumn::text(QStringLiteral("投诉序号")),
                          GridColumn::text(QStringLiteral("工作单号")), GridColumn::text(QStringLiteral("投诉类型")),
                          GridColumn::text(QStringLiteral("投诉状态")), GridColumn::text(QStringLiteral("客户名称")),
                          GridColumn::text(QStringLiteral("联系方式"), QStringLiteral("电话")),
                          GridColumn::text(QStringLiteral("投诉地点")), GridColumn::text(QStringLiteral("被投诉人")),
                          GridColumn::text(QStringLiteral("涉案金额")), GridColumn::text(QStringLiteral("投诉要求")),
                          GridColumn::text(QStringLiteral("受理单位")), GridColumn::check(QStringLiteral("作废标识"))});

    CDS_SQL1 = new DataSet(&PartyDb(), this);
    CDS_SQL1->setObjectName(QStringLiteral("CDS_SQL1"));
    CDS_SQL1->setTable(QStringLiteral("投诉处理表"));
    MainGrid1 = new DataGrid(this);
    MainGrid1->setObjectName(QStringLiteral("MainGrid1"));
    MainGrid1->setDataSet(CDS_SQL1);
    MainGrid1->setColumns({GridColumn::text(QStringLiteral("处理日期")), GridColumn::text(QStringLiteral("处理状态")),
                           GridColumn::text(QStringLiteral("处理人")), GridColumn::text(QStringLiteral("操作员")),
                           GridColumn::text(QStringLiteral("处理单位")), GridColumn::text(QStringLiteral("单位名称")),
                           GridColumn::text(QStringLiteral("操作时间")).widthOf(130),
                           GridColumn::text(QStringLiteral("处理意见")).widthOf(300)});
    MainGrid1->setMaximumHeight(200);
    // Stays disabled until noteState finds an open note set.
    MainGrid1->setEnabled(false);
    QMenu *menu = MainGrid1->popupMenu();
    // The grid's stock popup items are hidden, so only N1 to N3 show.
    for (QAction *a : menu->actions())
        a->setVisible(false);
    N1 = menu->addAction(QStringLiteral("新增处理意见"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = menu->addAction(QStringLiteral("编辑处理意见"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = menu->addAction(QStringLiteral("删除处理意见"));
    N3->setObjectName(QStringLiteral("N3"));
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(N3, &QAction::triggered, this, [this] { N3Click(); });
    connect(MainGrid1, &DataGrid::rowDoubleClicked, this, [this] { N2Click(); });
    connect(MainGrid1, &DataGrid::currentRowChanged, this, [this](int) { noteState(); });
    frame->contentLayout->addWidget(MainGrid1);
    // CDS_SQL1 is not open yet, so this starts with the grid and the edit and delete items
    // disabled.
    noteState();

    // The notes follow the clicked complaint, and the first one after a query.
    connect(CDS_SQL, &DataSet::currentChanged, this, [this] { loadNotes(); });
    // New rows come with their current row; a closed list still clears them.
    connect(CDS_SQL, &DataSet::reset, this, [this] {
        if (!CDS_SQL->isOpen())
            loadNotes();
    });
    F_kh_khts = this;
}

bool TF_kh_khts::bbchaxClick()
{
    SqlWhere w;
    // The date range is always applied. The status, source and insurance filters apply only when
    // their choice is not 全部.
    w.contains(QStringLiteral("工作单号"), Edit1->text().trimmed())
        .contains(Edit2->column(), Edit3->text().trimmed())
        .add(QStringLiteral("投诉日期 BETWEEN ? and ?"), {frame->date1->text(), frame->date2->text()});
    if (tszt->currentText() != QStringLiteral("全部"))
        w.add(likePrefix(QStringLiteral("投诉状态"), tszt->currentText()));
    if (tsly->currentText() != QStringLiteral("全部"))
        w.add(likePrefix(QStringLiteral("投诉来源"), tsly->currentText()));
    if (sfbx->currentText() != QStringLiteral("全部"))
        w.add(likePrefix(QStringLiteral("保险标识"), sfbx->currentText()));
    if (!Check2->isChecked())
        w.add(QStringLiteral("作废标识=0"));
    QStringList ticked;
    for (QCheckBox *b : std::as_const(types))
        if (b->isChecked())
            ticked << b->text();
    // The type filter applies only when some but not all boxes are ticked, since none or all both
    // mean any type. Ticking 晚点 and 破损 gives "投诉类型 IN (?,?)" with those two texts.
    if (!ticked.isEmpty() && ticked.size() < types.size()) {
        QVariantList params;
        for (const QString &t : ticked)
            params << t;
        w.add(QStringLiteral("投诉类型 IN (%1)").arg(QStringList(ticked.size(), QStringLiteral("?")).join(u',')), params);
    }
    w.add(edit4->clause(QStringLiteral("单位编码")));
    // ORDER BY ID lists complaints in insertion order.
    return frame->runQuery(QStringLiteral("select * from 投诉档案") + w.text() + QStringLiteral(" ORDER BY ID"), w.params());
}

void TF_kh_khts::loadNotes()
{
    // A closed list, or one with no current row, empties the note grid instead of querying.
    if (!CDS_SQL->isOpen() || CDS_SQL->recNo() < 0) {
        closeNotes();
        return;
    }
    // Notes are matched on the trimmed 投诉序号 of the current complaint.
    CDS_SQL1->open(QStringLiteral("select * from 投诉处理表 where 投诉序号=? ORDER BY ID"),
                   {CDS_SQL->trimmed(QStringLiteral("投诉序号"))});
    noteState();
}

void TF_kh_khts::closeNotes()
{
    CDS_SQL1->close();
    noteState();
}

void TF_kh_khts::noteState()
{
    // The edit and delete items need at least one note. The add item is not tied to this count.
    const bool notes = CDS_SQL1->isOpen() && CDS_SQL1->recordCount() > 0;
    N2->setEnabled(notes);
    N3->setEnabled(notes);
    // The grid carries the pop-up menu, so it stays usable while a
    // complaint is current: its first note is added there.
    MainGrid1->setEnabled(CDS_SQL1->isOpen());
}

void TF_kh_khts::bbAddClick() { TF_kh_tjts::openNew(this); }

void TF_kh_khts::bbxiugaiClick()
{
    // Does nothing when there is no current complaint.
    if (CDS_SQL->recNo() < 0)
        return;
    TF_kh_tjts::openChange(this);
}

void TF_kh_khts::bbshanchuClick()
{
    // The confirmation comes first; the delete also needs an open list with a current row.
    const bool yes = Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information);
    if (yes && CDS_SQL->isOpen() && CDS_SQL->recNo() >= 0) {
        const QVariant id = CDS_SQL->value(QStringLiteral("ID"));
        DbConnection &db = PartyDb();
        bool went = false;
        try {
            // The notes go with their complaint, or nothing goes. The complaint
            // is taken first: a renumber at another workstation has moved the
            // notes to the number read here, or waits for this delete.
            Transaction tx(db);
            QString number;
            // If no complaint row is taken, the number stays empty and no notes are deleted, but
            // the list's own remove below still runs.
            if (db.takeRows(QStringLiteral("投诉档案"), QStringLiteral("ID=?"), {id}) > 0) {
                number = db.scalar(QStringLiteral("select 投诉序号 from 投诉档案 where ID=?"), {id}).toString().trimmed();
                db.exec(QStringLiteral("delete from 投诉处理表 where 投诉序号=?"), {number});
            }
            // Only a remove of exactly one row counts. Otherwise commit is skipped and the user is
            // told the row is gone.
            went = CDS_SQL->remove() == 1;
            if (went) {
                UiServices::log(number, QStringLiteral("删除投诉"), QStringLiteral("删除"), windowTitle());
                tx.commit();
            }
        } catch (...) {
            CDS_SQL->reopen();
            closeNotes();
            throw;
        }
        if (!went)
            Msg::information(UiServices::rowGoneText(), TitleSystem(), this);
        // The row commands follow whether any complaint rows remain.
        frame->setRowCommandsEnabled(CDS_SQL->recordCount() > 0);
    }
    closeNotes();
}

void TF_kh_khts::N1Click()
{
    // The rights check comes before the row check, so a user without rights sees the message even
    // when no complaint is selected.
    if (!oldFlagAllows(FrmQdck->QX_XZQX, this))
        return;
    if (!CDS_SQL->isOpen() || CDS_SQL->recNo() < 0)
        return;
    TF_kh_tscl::openNew(this);
}

void TF_kh_khts::N2Click()
{
    if (!oldFlagAllows(FrmQdck->QX_XGQX, this))
        return;
    // Editing needs a current note, not just a current complaint.
    if (!CDS_SQL1->isOpen() || CDS_SQL1->recNo() < 0)
        return;
    TF_kh_tscl::openChange(this);
}

void TF_kh_khts::N3Click()
{
    if (!oldFlagAllows(FrmQdck->QX_ZFQX, this))
        return;
    // A note without an ID is not deleted.
    if (!CDS_SQL1->isOpen() || CDS_SQL1->recNo() < 0 || CDS_SQL1->trimmed(QStringLiteral("ID")).isEmpty())
        return;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information))
        return;
    // The log key is empty because notes are logged without a number.
    UiServices::removeLogged(*CDS_SQL1, QString(), QStringLiteral("删除投诉处理"), QStringLiteral("删除"), windowTitle());
    noteState();
}

void TF_kh_khts::notesSaved(const QVariant &noteId)
{
    loadNotes();
    // An invalid ID leaves the cursor where loading put it.
    if (noteId.isValid())
        CDS_SQL1->locate(QStringLiteral("ID"), noteId);
}
