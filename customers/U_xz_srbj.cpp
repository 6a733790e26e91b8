/*
 * Builds and saves the header row of a price list in 报价表. The list window creates it, calls
 * setUpAdd or setUpChange, and shows it modally. The mode in edita then sends bbSaveClick to
 * addList, which inserts the row and advances the counter, or to changeList, which updates by the
 * remembered row ID. The kind in EA chooses the name label, which picker fills edit4 and danwbm,
 * and the 类别 stored on insert. After a save succeeds it calls the owning list window to reload or
 * reread.
 */
#include "customers/U_xz_srbj.h"
#include "customers/U_xz_thbj.h"
#include "customers/party.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "shell/customerpicker.h"
#include "system/common.h"
#include "system/docnumber.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

QPointer<TF_xz_srbj> F_xz_srbj;

namespace {
// Shown when the number already exists at save time; it is raised inside the transaction, so no
// insert follows.
const QString kPriceNumberTaken = QStringLiteral("报价表号重复,请重新输入报价表号");
const QString kPriceCounter = QStringLiteral("报价表号");

// True when at least one 报价表 row already carries this number. The query runs on the connection
// from PartyDb, which addList also uses for its transaction.
bool priceNumberTaken(const QString &number)
{
    return PartyDb().scalar(QStringLiteral("select count(*) from 报价表 where 报价表号=?"), {number}).toLongLong() > 0;
}
} // namespace

// Without an explicit parent the dialog is parented to the list window, which also gets the
// listAdded or listChanged call after a save.
TF_xz_srbj::TF_xz_srbj(TF_xz_thbj *list, QWidget *parent)
    : EntryDialog(QStringLiteral("输入报价"), parent ? parent : list), m_list(list)
{
    setObjectName(QStringLiteral("F_xz_srbj"));
    addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("报价表号"), 0, 0);
    Date1 = addDate(QStringLiteral("Date1"), QStringLiteral("建表日期"), 0, 1);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("报价表说明"), 1, 0, 2);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("报价表名称"), 2, 0, 2);
    edit4 = addLine(QStringLiteral("edit4"), QStringLiteral("同行名称"), 3, 0, 2);
    QAction *b = edit4->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    b->setObjectName(QStringLiteral("edit4_button"));
    connect(b, &QAction::triggered, this, [this] { nameButtonClick(); });
    Edit5 = addLine(QStringLiteral("Edit5"), QStringLiteral("建表人"), 4, 0);
    Edit5->setReadOnly(true);
    Edit6 = addLine(QStringLiteral("Edit6"), QStringLiteral("建表单位"), 4, 1);
    Edit6->setReadOnly(true);
    danwbm = new QLineEdit(this);
    danwbm->setObjectName(QStringLiteral("danwbm"));
    danwbm->hide();
    setEnterOrder({Edit1, Date1, Edit2, Edit3, edit4});

    // Defaults come from the logged-in workstation: branch name, today's date and user name. Date1
    // must be set before Edit1, because its text goes with the 报价表号 counter into the proposed
    // number.
    Edit6->setText(FrmQdck->Filiale1);
    Date1->setDate(DateEdit::today());
    Edit5->setText(FrmQdck->User_Name);
    Edit1->setText(ApplyProposal(NextDocumentNumber(kPriceCounter, Date1->text()), Edit1->text()));
    // Applies the default partner kind so the label and button are valid before setUpAdd or
    // setUpChange sets the real kind.
    setKind(EA);
    resize(520, 240);
    F_xz_srbj = this;
    // The partner pick list writes its pick into these fields by name.
    PickCallers::set(QStringLiteral("F_xz_srbj"), this);
}

TF_xz_srbj::~TF_xz_srbj() = default;

void TF_xz_srbj::setKind(const QString &kind)
{
    // Only "1" after trimming means customer lists; anything else, such as "" or "2", falls back
    // to "0". The pick button is enabled only when the matching picker can run.
    EA = kind.trimmed() == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0");
    const bool customers = EA == QStringLiteral("1");
    labelOf(edit4)->setText(customers ? QStringLiteral("客户名称") : QStringLiteral("同行名称"));
    edit4->findChild<QAction *>(QStringLiteral("edit4_button"))
        ->setEnabled(customers ? CustomerPicker::available() : Commands::hasTarget(PartnerPickListTarget()));
}

void TF_xz_srbj::setUpAdd(const QString &kind)
{
    edita = QStringLiteral("新增");
    setKind(kind);
}

void TF_xz_srbj::setUpChange(const DataSet &row)
{
    // The kind comes from the row's own 类别, so a 售价 row edits as a customer list whatever the
    // window currently shows. Edit1 is disabled so the number stays as loaded, and m_rowId becomes
    // the key of the update.
    edita = QStringLiteral("修改");
    setKind(PriceKind::eaOf(row.trimmed(QStringLiteral("类别"))));
    m_rowId = row.value(QStringLiteral("ID"));
    Edit1->setEnabled(false);
    Edit1->setText(row.trimmed(QStringLiteral("报价表号")));
    Edit3->setText(row.trimmed(QStringLiteral("报价表名称")));
    edit4->setText(row.trimmed(QStringLiteral("客户名称")));
    danwbm->setText(row.trimmed(QStringLiteral("客户编码")));
    Edit2->setText(row.trimmed(QStringLiteral("报价表说明")));
    Date1->setText(row.text(QStringLiteral("建表日期")));
    Edit5->setText(row.trimmed(QStringLiteral("建表人")));
    Edit6->setText(row.trimmed(QStringLiteral("单位名称")));
}

void TF_xz_srbj::nameButtonClick()
{
    // Partner lists open the partner pick list by command, passing this dialog's name so the pick
    // is written back into its fields. Customer lists use the picker, whose callback fills the
    // hidden code and the visible name.
    if (EA == QStringLiteral("0")) {
        Commands::runTarget(PartnerPickListTarget(), QStringLiteral("F_xz_srbj"));
        return;
    }
    CustomerPicker::open(QStringLiteral("F_xz_srbj"), this, [this](const PickedCustomer &c) {
        danwbm->setText(c.code);
        edit4->setText(c.name);
    }, this);
}

bool TF_xz_srbj::bbSaveClick()
{
    // The number is checked first, then checkInputText runs. edita then decides between insert and
    // update; any other mode saves nothing and returns false.
    const QString number = Edit1->text().trimmed();
    if (number.isEmpty())
        return refuse(QStringLiteral("报价表号不能为空"), Edit1, TitleInfo());
    if (!checkInputText())
        return false;
    if (edita == QStringLiteral("新增"))
        return addList(number);
    if (edita == QStringLiteral("修改"))
        return changeList(number);
    return false;
}

bool TF_xz_srbj::addList(const QString &number)
{
    DbConnection &db = PartyDb();
    // Stored by another workstation at the same instant, the number is found
    // by the check when the save runs again.
    const bool saved = saveUnderKey(db, [&] {
        // The duplicate check, the insert and the counter advance share one transaction, so the
        // counter moves only when a row with that number is stored. 类别 is derived from EA; for
        // example, "0" stores 底价.
        Transaction tx(db);
        if (priceNumberTaken(number))
            return refuseLater(kPriceNumberTaken, Edit1, TitleInfo());
        db.exec(QStringLiteral("insert into 报价表 (报价表号, 报价表名称, 客户名称, 客户编码, 报价表说明, 类别, 建表日期, "
                               "建表人, 单位名称, 单位编码) values (?,?,?,?,?,?,?,?,?,?)"),
                {number, Stored(Edit3->text().trimmed()), Stored(edit4->text().trimmed()),
                 Stored(danwbm->text().trimmed()), Stored(Edit2->text().trimmed()), PriceKind::categoryOf(EA),
                 Stored(Date1->text()), Stored(Edit5->text().trimmed()), Stored(FrmQdck->Filiale1),
                 Stored(FrmQdck->Filiale1ID)});
        AdvanceDocumentCounter(kPriceCounter);
        tx.commit();
        return true;
    });
    // An unsuccessful save returns through showRefusal, so neither the success message nor the
    // list reload happens.
    if (!saved)
        return showRefusal();
    Msg::information(QStringLiteral("保存成功！"), TitleSystem(), this);
    if (m_list)
        m_list->listAdded();
    return true;
}

bool TF_xz_srbj::changeList(const QString &number)
{
    // Without a loaded row ID there is nothing to update.
    if (!m_rowId.isValid() || m_rowId.toString().trimmed().isEmpty())
        return false;
    DbConnection &db = PartyDb();
    int changed = 0;
    {
        Transaction tx(db);
        // 类别, 单位名称 and 单位编码 are not part of the update, so a change keeps the kind and owning
        // branch stored at creation.
        changed = db.exec(QStringLiteral("update 报价表 set 报价表号=?, 报价表名称=?, 客户名称=?, 客户编码=?, 报价表说明=?, "
                                         "建表日期=?, 建表人=? where ID=?"),
                          {number, Stored(Edit3->text().trimmed()), Stored(edit4->text().trimmed()),
                           Stored(danwbm->text().trimmed()), Stored(Edit2->text().trimmed()), Stored(Date1->text()),
                           Stored(Edit5->text().trimmed()), m_rowId});
        // Commits only when exactly one row matched the ID. Zero means no row with that ID exists
        // any more; the transaction is then left uncommitted and the refusal below is shown.
        if (changed == 1)
            tx.commit();
    }
    if (changed != 1)
        return refuse(QStringLiteral("该记录已被删除，本次修改无效！"), nullptr, TitleInfo());
    Msg::information(QStringLiteral("保存成功！"), TitleSystem(), this);
    // The dialog closes first; the list window then rereads just this row by its ID.
    accept();
    if (m_list)
        m_list->listChanged(m_rowId);
    return true;
}
