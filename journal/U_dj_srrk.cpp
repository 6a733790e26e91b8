/*
 * Contains two cheque dialogs over the 支票接收 table. Each holds a pointer to the TF_dj_srzp list,
 * which it refreshes after a write. TF_dj_srrk inserts a received cheque with status 已入库, or,
 * after load, changes a cheque whose status is still 已入库. TF_dj_zprz books a loaded received
 * cheque: it writes the booking fields and moves the status to 已入帐. Each write runs in a
 * transaction together with its log row. The status in the WHERE clause keeps a change or a
 * booking from touching a cheque the server already holds as booked.
 */
#include "journal/U_dj_srrk.h"
#include "shell/customerpicker.h"
#include "journal/U_dj_srzp.h"
#include "journal/journal.h"
#include "fleet_staff/U_xz_thxz.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "system/U_xz_ywy.h"
#include "platform/db/dataset.h"
#include "platform/db/runningnumber.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

// These are set elsewhere; being QPointers, they read null once their dialog is destroyed.
QPointer<TF_dj_srrk> F_dj_srrk;
QPointer<TF_dj_zprz> F_dj_zprz;

namespace {
const QString kEntryCaption = QStringLiteral("收入支票入库");
const QString kBookCaption = QStringLiteral("收入支票入帐");
// These are the 单据状态 values: inserts write kReceived, and both updates match on kReceived.
const QString kReceived = QStringLiteral("已入库");
const QString kBooked = QStringLiteral("已入帐");
const QString kDuplicate = QStringLiteral("支票号码重复，请重新输入！");

// Creates a display-only field: it is added to the dialog's grid at the given cell and disabled at
// once.
QLineEdit *disabledLine(EntryDialog *d, const QString &name, const QString &label, int row, int col)
{
    QLineEdit *e = d->addLine(name, label, row, col);
    e->setEnabled(false);
    return e;
}
} // namespace

// --- Entry -------------------------------------------------------------------------------

TF_dj_srrk::TF_dj_srrk(TF_dj_srzp *list, QWidget *parent) : EntryDialog(kEntryCaption, parent), m_list(list)
{
    setObjectName(QStringLiteral("F_dj_srrk"));
    // The issuer and receiver pick lists are given this same name so they can reach this dialog.
    PickCallers::set(QStringLiteral("F_dj_srrk"), this);

    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("入库"), [this] { bbSaveClick(); });
    bbSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    bbDanju = addTool(QStringLiteral("bbDanju"), QStringLiteral("修改"), [this] { bbDanjuClick(); });
    bbDanju->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    // Change starts disabled, so a fresh dialog can only insert; bbDanjuClick returns false while
    // this stays disabled.
    bbDanju->setEnabled(false);
    bbjsq = addTool(QStringLiteral("bbjsq"), QStringLiteral("计算器"), [this] { bbjsqClick(); });
    // The calculator tool is shown only where CalculatorInstalled reports one.
    bbjsq->setVisible(CalculatorInstalled());
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    bbExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

    edit1 = addLine(QStringLiteral("edit1"), QStringLiteral("支票号码"), 0, 0);
    date1 = addDate(QStringLiteral("date1"), QStringLiteral("入库日期"), 0, 1);
    date1->setAllowEmpty(true); // empty has its own refusal
    Date2 = addDate(QStringLiteral("Date2"), QStringLiteral("开票日期"), 1, 0);
    Date2->setAllowEmpty(true); // empty has its own refusal
    edit2 = new AmountEdit(2, this);
    edit2->setObjectName(QStringLiteral("edit2"));
    place(edit2, QStringLiteral("支票金额"), 1, 1);
    Edit14 = addChoice(QStringLiteral("Edit14"), QStringLiteral("支票类型"), 2, 0);
    Edit14->addItems({QStringLiteral("同行"), QStringLiteral("客户"), QStringLiteral("其他")});
    // No type is preselected, so checkFields refuses until one is chosen. Edit14Change also leaves
    // the issuer button off until then.
    Edit14->setCurrentIndex(-1);
    edit3 = addPickLine(QStringLiteral("edit3"), QStringLiteral("开出单位"), 2, 1, [this] { edit3ButtonClick(); });
    edit3->setReadOnly(false); // an issuer may be typed, without a code
    // The pick button is found by name; Edit14Change checks it for null before using it.
    edit3Button = edit3->findChild<QAction *>(QStringLiteral("edit3_button"));
    // The hidden edit13 holds the issuer's code, which is saved as 开出单位编码. It is empty for a typed
    // issuer.
    edit13 = new QLineEdit(this);
    edit13->setObjectName(QStringLiteral("edit13"));
    edit13->hide();
    // A typed issuer has no code; a picked one keeps the code it came with.
    connect(edit3, &QLineEdit::textEdited, edit13, &QLineEdit::clear);
    edit4 = new BranchScope(QStringLiteral("edit4"), QStringLiteral("edit4sub"), this);
    // Only the branch code combo is used here; the include-subordinates box is hidden.
    edit4->sub->hide();
    place(edit4, QStringLiteral("接收单位"), 3, 0);
    // The hidden edit12 holds the receiving branch's name as filled in by edit4Change. It is
    // stored with the row, and load refills it from that row.
    edit12 = new QLineEdit(this);
    edit12->setObjectName(QStringLiteral("edit12"));
    edit12->hide();
    Edit5 = addPickLine(QStringLiteral("Edit5"), QStringLiteral("接收人"), 3, 1, [this] { Edit5ButtonClick(); });
    Edit5->setReadOnly(false);
    Edit6 = addLine(QStringLiteral("Edit6"), QStringLiteral("开出银行"), 4, 0);
    edit7 = addLine(QStringLiteral("edit7"), QStringLiteral("支票摘要"), 4, 1);
    Edit8 = disabledLine(this, QStringLiteral("Edit8"), QStringLiteral("入库编号"), 5, 0);
    edit11 = disabledLine(this, QStringLiteral("edit11"), QStringLiteral("操作时间"), 5, 1);
    edit10 = disabledLine(this, QStringLiteral("edit10"), QStringLiteral("操作员"), 6, 0);
    Edit9 = disabledLine(this, QStringLiteral("Edit9"), QStringLiteral("操作单位"), 6, 1);
    setEnterOrder({date1, Date2, edit1, edit2, Edit14, edit3, edit4->code, Edit5, Edit6, edit7});

    // The defaults are the signed-in user as operator, the user's branch as receiving branch name
    // and operating branch, today for both dates, and the server clock's time.
    edit10->setText(FrmQdck->User_Name);
    edit4->load();
    edit12->setText(FrmQdck->Filiale1.trimmed());
    Edit9->setText(FrmQdck->Filiale1.trimmed());
    date1->setDate(DateEdit::today());
    Date2->setDate(DateEdit::today());
    edit11->setText(ServerClock::timestamp());
    connect(edit4->code, &QComboBox::currentIndexChanged, this, [this] { edit4Change(); });
    connect(Edit14, &QComboBox::currentTextChanged, this, [this] { Edit14Change(); });
    // This runs once so the pick button's state matches the empty type. An entry number is then
    // proposed.
    Edit14Change();
    SeSkinButton3Click();
    setFixedSize(sizeHint());
}

void TF_dj_srrk::SeSkinButton3Click()
{
    // The entry number is only a proposal; bbSaveClick refuses it if another save has taken it
    // meanwhile.
    Edit8->setText(NextRunningNumber(JournalDb(), QStringLiteral("支票接收"), QStringLiteral("入库编号"),
                                     QStringLiteral("100001")));
}

void TF_dj_srrk::edit4Change()
{
    // When 单位设置 has no row for the code, the scalar is invalid and edit12 keeps its previous name,
    // for example the user's own branch.
    const QVariant name = JournalDb().scalar(QStringLiteral("select 单位名称 from 单位设置 where 单位编码=?"),
                                             {edit4->branchCode().trimmed()});
    if (name.isValid())
        edit12->setText(name.toString().trimmed());
}

void TF_dj_srrk::Edit14Change()
{
    const QString type = Edit14->currentText().trimmed();
    // The issuer picker is offered for 同行 always and for 客户 only when CustomerPicker is available.
    // 其他 or an empty type leaves typing as the only way to enter an issuer.
    const bool offered = (type == QStringLiteral("同行"))
        || (type == QStringLiteral("客户") && CustomerPicker::available());
    if (edit3Button)
        edit3Button->setEnabled(offered);
    // A type change also refreshes the receiving branch's name.
    edit4Change();
}

void TF_dj_srrk::edit3ButtonClick()
{
    const QString type = Edit14->currentText().trimmed();
    // 同行 opens the peer pick list. 客户 fills both the issuer's name and its code from the chosen
    // customer. Any other type does nothing.
    if (type == QStringLiteral("同行"))
        TF_xz_thxz::pick(QStringLiteral("F_dj_srrk"), this);
    else if (type == QStringLiteral("客户"))
        CustomerPicker::open(QStringLiteral("F_dj_srrk"), this, [this](const PickedCustomer &c) {
            edit3->setText(c.name);
            edit13->setText(c.code);
        }, this);
}

void TF_dj_srrk::Edit5ButtonClick() { TF_xz_ywy::pick(QStringLiteral("F_dj_srrk"), this); }

void TF_dj_srrk::bbjsqClick() { StartCalculator(); }

void TF_dj_srrk::load(const DataSet &row)
{
    // m_id identifies the row that bbDanjuClick and button1Click update.
    m_id = row.value(QStringLiteral("ID")).toLongLong();
    Edit8->setText(row.trimmed(QStringLiteral("入库编号")));
    edit11->setText(row.trimmed(QStringLiteral("入库时间")));
    date1->setText(row.trimmed(QStringLiteral("入库日期")));
    edit1->setText(row.trimmed(QStringLiteral("支票号码")));
    setFieldText(Edit14, row.trimmed(QStringLiteral("支票类型")));
    edit2->setValue(row.number(QStringLiteral("支票金额")));
    edit7->setText(row.trimmed(QStringLiteral("支票摘要")));
    Edit6->setText(row.trimmed(QStringLiteral("开出银行")));
    edit3->setText(row.trimmed(QStringLiteral("开出单位")));
    edit13->setText(row.trimmed(QStringLiteral("开出单位编码")));
    const QString code = row.trimmed(QStringLiteral("接收单位"));
    // The stored branch code may be missing from the loaded branch list. It is then added with
    // itself as data, so findData finds it and the combo shows it.
    if (edit4->code->findData(code) < 0)
        edit4->code->addItem(code, code);
    edit4->code->setCurrentIndex(edit4->code->findData(code));
    edit12->setText(row.trimmed(QStringLiteral("接收单位编码")));
    Date2->setText(row.trimmed(QStringLiteral("开出日期")));
    Edit5->setText(row.trimmed(QStringLiteral("接收人")));
    Edit9->setText(row.trimmed(QStringLiteral("单位名称")));
}

// Shared by insert and change, the check stops at the first empty field and focuses it. The
// zero-amount check exists only in bbSaveClick.
bool TF_dj_srrk::checkFields()
{
    const QString title = JournalTitleSystem();
    if (!checkInputText())
        return false;
    if (date1->isEmptyDate())
        return refuse(QStringLiteral("入库日期不能为空！"), date1, title);
    if (Date2->isEmptyDate())
        return refuse(QStringLiteral("开票日期不能为空！"), Date2, title);
    if (edit1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("支票号码不能为空！"), edit1, title);
    if (Edit14->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("支票类型不能为空！"), Edit14, title);
    if (edit3->text().trimmed().isEmpty())
        return refuse(QStringLiteral("开出单位不能为空！"), edit3, title);
    if (edit4->branchCode().trimmed().isEmpty())
        return refuse(QStringLiteral("接收单位不能为空！"), edit4->code, title);
    return true;
}

bool TF_dj_srrk::bbSaveClick()
{
    if (!bbSave->isEnabled() || !checkFields())
        return false;
    const QString title = JournalTitleSystem();
    // The amount is compared exactly against 0, and only on insert.
    if (edit2->value() == 0)
        return refuse(QStringLiteral("支票金额不能为0！"), edit2, title);
    const QString number = edit1->text().trimmed();
    const QString entry = Edit8->text().trimmed();
    DbConnection &db = JournalDb();
    enum Outcome { Saved, Duplicate, EntryTaken };
    // Where another workstation saves the same cheque or entry number at the
    // same instant, the save runs once more and its checks then find it.
    const Outcome outcome = saveUnderKey(db, [&] {
        // Both duplicate checks come before the insert, so an early return has written nothing.
        Transaction tx(db);
        if (db.scalar(QStringLiteral("select count(*) from 支票接收 where 支票号码=?"), {number}).toLongLong() > 0)
            return Duplicate;
        if (db.scalar(QStringLiteral("select count(*) from 支票接收 where 入库编号=?"), {entry}).toLongLong() > 0)
            return EntryTaken;
        // The status is written as 已入库, 入帐标识 as 0 and 入帐日期 as empty. 单位编码 and 单位名称 come from the
        // signed-in user's branch. 入库时间 is taken from the server clock at save time, not from the
        // displayed edit11.
        db.exec(QStringLiteral("insert into 支票接收 (入库编号, 入库时间, 入库日期, 支票号码, 单据状态, 支票类型, 支票金额, "
                               "支票摘要, 开出银行, 开出单位, 开出单位编码, 接收单位, 接收单位编码, 开出日期, 接收人, "
                               "入帐标识, 入帐日期, 单位编码, 单位名称) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {entry, ServerClock::timestamp(), date1->text().trimmed(), number, kReceived,
                 Edit14->currentText().trimmed(), edit2->value(), edit7->text().trimmed(), Edit6->text().trimmed(),
                 edit3->text().trimmed(), edit13->text().trimmed(), edit4->branchCode().trimmed(),
                 edit12->text().trimmed(), Date2->text().trimmed(), Edit5->text().trimmed(), 0, QString(),
                 FrmQdck->Filiale1ID.trimmed(), FrmQdck->Filiale1.trimmed()});
        // The log row is written inside the same transaction, so the cheque and its log commit
        // together.
        UiServices::log(number, QStringLiteral("支票收入入库"), QStringLiteral("入库"), kEntryCaption);
        tx.commit();
        return Saved;
    });
    if (outcome == Duplicate)
        return refuse(kDuplicate, edit1, title);
    if (outcome == EntryTaken)
        return refuse(QStringLiteral("入库编号重复，请退出该页面后重新做单据发放操作！"), nullptr, title);
    Msg::information(QStringLiteral("支票收入入库操作成功！"), title, this);
    // The dialog is accepted before the list re-runs its statement; a new row has no ID to
    // reselect.
    accept();
    if (m_list)
        m_list->requery();
    return true;
}

bool TF_dj_srrk::bbDanjuClick()
{
    if (!bbDanju->isEnabled() || !checkFields())
        return false;
    const QString title = JournalTitleSystem();
    const QString number = edit1->text().trimmed();
    DbConnection &db = JournalDb();
    enum Outcome { Saved, Duplicate, Booked };
    // A cheque number another workstation saves at the same instant: the
    // change runs once more and its check then finds it.
    const Outcome outcome = saveUnderKey(db, [&] {
        Transaction tx(db);
        // Excluding the cheque's own ID lets a change that keeps the same cheque number pass.
        if (db.scalar(QStringLiteral("select count(*) from 支票接收 where 支票号码=? and ID<>?"), {number, m_id})
                .toLongLong()
            > 0)
            return Duplicate;
        if (db.exec(QStringLiteral("update 支票接收 set 入库日期=?, 支票号码=?, 支票类型=?, 支票金额=?, 支票摘要=?, "
                                   "开出银行=?, 开出单位=?, 开出单位编码=?, 接收单位=?, 接收单位编码=?, 开出日期=?, "
                                   "接收人=? where ID=? and 单据状态=?"),
                    {date1->text().trimmed(), number, Edit14->currentText().trimmed(), edit2->value(),
                     edit7->text().trimmed(), Edit6->text().trimmed(), edit3->text().trimmed(), edit13->text().trimmed(),
                     edit4->branchCode().trimmed(), edit12->text().trimmed(), Date2->text().trimmed(),
                     Edit5->text().trimmed(), m_id, kReceived})
            != 1)
            return Booked; // booked (or gone) on the server since the list read it
        UiServices::log(number, QStringLiteral("修改支票收入入库"), QStringLiteral("修改"), kEntryCaption);
        tx.commit();
        return Saved;
    });
    if (outcome == Duplicate)
        return refuse(kDuplicate, edit1, title);
    if (outcome == Booked)
        return refuse(QStringLiteral("已入帐的单据不能修改！"), nullptr, title);
    Msg::information(QStringLiteral("支票收入入库修改操作成功！"), title, this);
    accept();
    // The list reselects the changed cheque by its ID.
    if (m_list)
        m_list->requery(m_id);
    return true;
}

// --- Booking -----------------------------------------------------------------------------

TF_dj_zprz::TF_dj_zprz(TF_dj_srzp *list, bool viewOnly, QWidget *parent)
    : EntryDialog(kBookCaption, parent), m_list(list)
{
    setObjectName(QStringLiteral("F_dj_zprz"));
    PickCallers::set(QStringLiteral("F_dj_zprz"), this);
    const char *labels[] = {"支票号码", "入库日期", "开出日期", "开出单位", "接收单位", "接收人", "支票类型", "支票金额", "开出银行"};
    QLineEdit **shown[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9};
    // The nine display lines sit two per row at (i/2, i%2); for example, i = 8 (开出银行) lands at row
    // 4, column 0. labels and shown are read by the same index, so they must stay aligned.
    for (int i = 0; i < 9; ++i) {
        *shown[i] = addLine(QStringLiteral("Edit%1").arg(i + 1), QString::fromUtf8(labels[i]), i / 2, i % 2);
        (*shown[i])->setReadOnly(true);
    }
    Edit11 = addDate(QStringLiteral("Edit11"), QStringLiteral("入帐日期"), 5, 0);
    Edit11->setAllowEmpty(true); // empty has its own refusal
    Edit10 = addPickLine(QStringLiteral("Edit10"), QStringLiteral("入帐人"), 5, 1, [this] { Edit10ButtonClick(); });
    Edit10->setReadOnly(false);
    Edit12 = addLine(QStringLiteral("Edit12"), QStringLiteral("入帐银行"), 6, 0);
    Edit13 = addLine(QStringLiteral("Edit13"), QStringLiteral("入帐备注"), 6, 1);
    button1 = addButton(QStringLiteral("button1"), QStringLiteral("确定"), [this] { button1Click(); });
    button2 = addButton(QStringLiteral("button2"), QStringLiteral("取消"), [this] { reject(); });
    setEnterOrder({Edit10, Edit11, Edit12, Edit13});
    Edit11->setDate(DateEdit::today());
    Edit10->setText(FrmQdck->User_Name);
    // In view-only mode the booking fields cannot be edited and the confirm button is off, so
    // button1Click returns false.
    if (viewOnly) {
        for (QLineEdit *e : {static_cast<QLineEdit *>(Edit11), Edit10, Edit12, Edit13})
            e->setReadOnly(true);
        button1->setEnabled(false);
    }
    setFixedSize(sizeHint());
}

void TF_dj_zprz::load(const DataSet &row, bool withBooking)
{
    m_id = row.value(QStringLiteral("ID")).toLongLong();
    const char *cols[] = {"支票号码", "入库日期", "开出日期", "开出单位", "接收单位", "接收人", "支票类型"};
    QLineEdit *shown[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7};
    for (int i = 0; i < 7; ++i)
        shown[i]->setText(row.trimmed(QString::fromUtf8(cols[i])));
    // The amount is shown with two decimals, for example 1500 becomes 1500.00.
    Edit8->setText(QString::number(row.number(QStringLiteral("支票金额")), 'f', 2));
    Edit9->setText(row.trimmed(QStringLiteral("开出银行")));
    // Without booking data the fields keep the constructor's defaults: today's date and the
    // signed-in user.
    if (withBooking) {
        Edit11->setText(row.trimmed(QStringLiteral("入帐日期")));
        Edit10->setText(row.trimmed(QStringLiteral("入帐人")));
        Edit12->setText(row.trimmed(QStringLiteral("入帐银行")));
        Edit13->setText(row.trimmed(QStringLiteral("入帐备注")));
    }
}

void TF_dj_zprz::Edit10ButtonClick() { TF_xz_ywy::pick(QStringLiteral("F_dj_zprz"), this); }

bool TF_dj_zprz::button1Click()
{
    if (!button1->isEnabled())
        return false;
    const QString title = JournalTitleSystem();
    if (!checkInputText())
        return false;
    if (Edit11->isEmptyDate())
        return refuse(QStringLiteral("入帐日期不能为空！"), Edit11, title);
    if (Edit10->text().trimmed().isEmpty())
        return refuse(QStringLiteral("入帐人不能为空！"), Edit10, title);
    // The right is checked only after the fields pass, just before the write.
    if (!CheckRight(QStringLiteral("修改权限")))
        return false;
    const QString number = Edit1->text().trimmed();
    DbConnection &db = JournalDb();
    // The block closes the transaction before any message box is shown. Commit happens only when
    // exactly one received row was updated.
    int booked = 0;
    {
        // Books only a cheque the server still holds as received.
        Transaction tx(db);
        booked = db.exec(QStringLiteral("update 支票接收 set 入帐日期=?, 入帐人=?, 入帐银行=?, 入帐备注=?, 单据状态=?, 入帐标识=1 "
                                        "where ID=? and 单据状态=?"),
                         {Edit11->text().trimmed(), Edit10->text().trimmed(), Edit12->text().trimmed(),
                          Edit13->text().trimmed(), kBooked, m_id, kReceived});
        if (booked == 1) {
            UiServices::log(number, QStringLiteral("收入支票入帐"), QStringLiteral("入帐"), kBookCaption);
            tx.commit();
        }
    }
    if (booked != 1) {
        // The list re-runs its statement and reselects the cheque, so the grid shows the cheque's
        // current status.
        refuse(QStringLiteral("已入帐的单据不能再入帐！"), nullptr, title);
        if (m_list)
            m_list->requery(m_id);
        return false;
    }
    Msg::information(QStringLiteral("收入支票入帐操作成功！"), title, this);
    accept();
    if (m_list)
        m_list->requery(m_id);
    return true;
}
