/*
 * The 记帐凭证 dialog for 收支表 builds its form, proposes a number for the chosen date and branch, and
 * then acts by mode. In New mode it inserts a voucher; in Modify mode it updates or voids the row
 * the list had loaded. open() creates the dialog on the stack and loads the list's current row
 * unless the mode is New. It then sets the mode and runs the dialog modally, while F_cw_jzpz
 * points at it. The text in Edit4 (收支类型) decides which of the two amounts can be entered and
 * stored, and setMode decides which actions are enabled.
 */
#include "journal/U_cw_jzpz.h"
#include "journal/U_cw_szmx.h"
#include "journal/journal.h"
#include "journal/vouchers.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "system/U_xz_cwkm.h"
#include "system/docnumber.h"
#include "platform/db/dataset.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStandardItemModel>

// A QPointer becomes null once the dialog is destroyed, so the global is null after open()
// returns.
QPointer<TF_cw_jzpz> F_cw_jzpz;

namespace {
const QString kVoucherCaption = QStringLiteral("收支明细--属性");
const QString kVoucherIncome = QStringLiteral("收入");
const QString kVoucherExpense = QStringLiteral("支出");
} // namespace

TF_cw_jzpz::TF_cw_jzpz(TF_cw_szmx *list, QWidget *parent) : EntryDialog(kVoucherCaption, parent), m_list(list)
{
    setObjectName(QStringLiteral("F_cw_jzpz"));
    // This is the same key that Edit3ButtonClick passes to the subject picker.
    PickCallers::set(QStringLiteral("F_cw_jzpz"), this);

    bbAdd = addTool(QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); });
    zuofei = addTool(QStringLiteral("zuofei"), QStringLiteral("作废"), [this] { zuofeiClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbxiugai = addTool(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); });
    bbPrint = addTool(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });

    auto *title = new QLabel(QStringLiteral("记帐凭证"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    form->addWidget(title, 0, 0, 1, 4);

    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("凭证编号"), 1, 0);
    date1 = addDate(QStringLiteral("date1"), QStringLiteral("制单日期"), 1, 1);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("摘要内容"), 2, 0, 2);
    Edit3 = addPickLine(QStringLiteral("Edit3"), QStringLiteral("科目名称"), 3, 0, [this] { Edit3ButtonClick(); });
    Edit3->setReadOnly(false); // a subject may also be typed
    Edit4 = addLine(QStringLiteral("Edit4"), QStringLiteral("收支类型"), 3, 1);
    // 收支类型 is set only by code, for example load(); the user cannot type it.
    Edit4->setReadOnly(true);
    Edit5 = addChoice(QStringLiteral("Edit5"), QStringLiteral("结算方式"), 4, 0, true);
    Edit6 = new QSpinBox(this);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit6->setRange(0, 9999);
    place(Edit6, QStringLiteral("附单张数"), 4, 1);
    Edit7 = new AmountEdit(2, this);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    place(Edit7, QStringLiteral("收入金额"), 5, 0);
    Edit8 = new AmountEdit(2, this);
    Edit8->setObjectName(QStringLiteral("Edit8"));
    place(Edit8, QStringLiteral("支出金额"), 5, 1);
    edit9 = addLine(QStringLiteral("edit9"), QStringLiteral("经手人"), 6, 0);
    Edit10 = addLine(QStringLiteral("Edit10"), QStringLiteral("制单人"), 6, 1);
    Edit10->setReadOnly(true);
    Edit11 = addLine(QStringLiteral("Edit11"), QStringLiteral("凭证备注"), 7, 0, 2);
    danw = new BranchScope(QStringLiteral("danw"), QStringLiteral("danwsub"), this);
    // Only the branch code is offered here; the box for lower levels is hidden.
    danw->sub->hide();
    place(danw, QStringLiteral("单位"), 8, 0);

    setEnterOrder({Edit1, date1, Edit6, Edit2, Edit3, Edit5, danw->code, Edit7, Edit8, edit9, Edit11});

    // Opening: the user's branch, today, the settlement methods, a number.
    danw->load();
    // danwmc starts as the user's branch name. danwChange replaces it when the code names a known
    // branch.
    danwmc = FrmQdck->Filiale1.trimmed();
    date1->setDate(DateEdit::today());
    Edit10->setText(FrmQdck->User_Name);
    for (const auto &r : JournalDb().query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                           {QStringLiteral("结算方式")}).rows)
        Edit5->addItem(r.value(0).toString().trimmed());
    // No settlement method is pre-selected, so the field starts blank.
    Edit5->setCurrentIndex(-1);
    Edit5->setEditText(QString());
    Edit6->setValue(0);
    // Every change to Edit4's text reopens the matching amount field.
    connect(Edit4, &QLineEdit::textChanged, this, [this] { Edit4Change(); });
    connect(danw->code, &QComboBox::currentIndexChanged, this, [this] { danwChange(); });
    // This direct call is needed because no signal has fired yet. With the type still empty, it
    // closes and zeroes both amounts.
    Edit4Change();
    setMode(New);
    // The number is proposed only after the date and the branch are set, since it depends on both.
    SeSkinButton3Click();
    setFixedSize(sizeHint());
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

TF_cw_jzpz::~TF_cw_jzpz() { logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出")); }

void TF_cw_jzpz::setMode(Mode m)
{
    m_mode = m;
    // Each action is enabled in one mode only. The handlers also check m_mode, since they can be
    // reached without the buttons.
    bbSave->setEnabled(m == New);
    bbxiugai->setEnabled(m == Modify);
    zuofei->setEnabled(m == Modify);
}

QString TF_cw_jzpz::branchCode() const { return danw->branchCode().trimmed(); }

void TF_cw_jzpz::SeSkinButton3Click()
{
    // The number follows the branch the voucher is entered for.
    const NumberProposal p = NextDocumentNumber(QStringLiteral("记帐凭证"), date1->text().trimmed(), branchCode());
    Edit1->setText(ApplyProposal(p, Edit1->text()));
}

void TF_cw_jzpz::danwChange()
{
    const QString code = branchCode();
    const QVariant name = JournalDb().scalar(QStringLiteral("select 单位名称 from 单位设置 where 单位编码=?"), {code});
    // An unknown code keeps the previous name.
    if (name.isValid())
        danwmc = name.toString().trimmed();
    // Only a new voucher is renumbered; a loaded voucher keeps its stored number.
    if (m_mode == New)
        SeSkinButton3Click();
}

void TF_cw_jzpz::Edit3ButtonClick() { TF_xz_cwkm::pick(QStringLiteral("F_cw_jzpz"), this); }

void TF_cw_jzpz::Edit4Change()
{
    // Only the amount of the subject's type can be entered; the other is 0.
    const QString type = Edit4->text().trimmed();
    for (AmountEdit *e : {Edit7, Edit8}) {
        // A type of "收入" opens Edit7 and sets Edit8 to 0. Any other text, including empty, closes
        // and zeroes both fields.
        const bool open = (e == Edit7 && type == kVoucherIncome) || (e == Edit8 && type == kVoucherExpense);
        e->setReadOnly(!open);
        e->setEnabled(open);
        if (!open)
            e->setValue(0);
    }
}

// The closed side is always stored as 0, whatever its field holds.
double TF_cw_jzpz::incomeToStore() const { return Edit4->text().trimmed() == kVoucherIncome ? Edit7->value() : 0.0; }
double TF_cw_jzpz::expenseToStore() const { return Edit4->text().trimmed() == kVoucherExpense ? Edit8->value() : 0.0; }

void TF_cw_jzpz::load(const DataSet &row)
{
    m_id = row.value(QStringLiteral("ID")).toLongLong();
    Edit1->setText(row.trimmed(QStringLiteral("凭证编号")));
    date1->setText(row.trimmed(QStringLiteral("制单日期")));
    Edit2->setText(row.trimmed(QStringLiteral("摘要")));
    Edit3->setText(row.trimmed(QStringLiteral("科目名称")));
    Edit4->setText(row.trimmed(QStringLiteral("收支类型")));
    // setText emits no change when the type equals the previous one, so this call is explicit. It
    // runs before the amounts are set, so only the open side receives its stored value.
    Edit4Change();
    setFieldText(Edit5, row.trimmed(QStringLiteral("结算方式")));
    Edit6->setValue(row.trimmed(QStringLiteral("附单张数")).toInt());
    if (!Edit7->isReadOnly())
        Edit7->setValue(row.number(QStringLiteral("收入金额")));
    if (!Edit8->isReadOnly())
        Edit8->setValue(row.number(QStringLiteral("支出金额")));
    edit9->setText(row.trimmed(QStringLiteral("经手人")));
    Edit10->setText(row.trimmed(QStringLiteral("制单人")));
    Edit11->setText(row.trimmed(QStringLiteral("备注")));
    // These stored fields are not shown. edit13 supplies the branch name when a loaded voucher is
    // printed.
    edit14 = row.trimmed(QStringLiteral("添加时间"));
    edit12 = row.trimmed(QStringLiteral("单位编码"));
    edit13 = row.trimmed(QStringLiteral("单位名称"));
    edit15 = row.trimmed(QStringLiteral("修改人员"));
    edit16 = row.trimmed(QStringLiteral("修改时间"));
}

void TF_cw_jzpz::bbAddClick()
{
    date1->setDate(DateEdit::today());
    for (QLineEdit *e : {Edit2, Edit3, Edit4, edit9, Edit11})
        e->clear();
    Edit5->setEditText(QString());
    Edit7->clearValue();
    Edit8->clearValue();
    Edit6->setValue(0);
    Edit10->setText(FrmQdck->User_Name);
    // -1 marks that no stored row is behind the fields.
    m_id = -1;
    setMode(New);
    SeSkinButton3Click();
}

bool TF_cw_jzpz::bbSaveClick()
{
    if (m_mode != New)
        return false;
    // The input is checked before the subject test, and both checks run before anything is
    // written.
    if (!checkInputText(JournalTitleInfo()))
        return false;
    if (Edit3->text().trimmed().isEmpty())
        return refuse(QStringLiteral("科目名称不能为空"), Edit3, JournalTitleInfo());
    const QString number = Edit1->text().trimmed();
    const QString date = date1->text().trimmed();
    DbConnection &db = JournalDb();
    // Where another workstation saves the same number at the same instant,
    // the save runs once more and its check then finds the number.
    const bool taken = saveUnderKey(db, [&] {
        // The number check, the insert, the counter and the log: all or nothing.
        Transaction tx(db);
        // Returning true here leaves the transaction uncommitted, so nothing is written and the
        // caller refuses the number.
        if (VoucherNumberTaken(number))
            return true;
        // 修改时间 and 修改人员 start empty. The branch code comes from the current choice, and the
        // amounts come from incomeToStore and expenseToStore.
        db.exec(QStringLiteral("insert into 收支表 (凭证编号, 制单日期, 文本日期, 摘要, 科目名称, 收支类型, 结算方式, "
                               "附单张数, 收入金额, 支出金额, 经手人, 添加时间, 制单人, 备注, 修改时间, 修改人员, "
                               "单位编码, 单位名称) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {number, date, date, Edit2->text().trimmed(), Edit3->text().trimmed(), Edit4->text().trimmed(),
                 Edit5->currentText().trimmed(), QString::number(Edit6->value()), incomeToStore(), expenseToStore(),
                 edit9->text().trimmed(), MinuteStamp(), Edit10->text().trimmed(), Edit11->text().trimmed(), QString(),
                 QString(), branchCode(), danwmc.trimmed()});
        // The counter advances in the same transaction as the insert, so a failed insert leaves it
        // unchanged.
        AdvanceDocumentCounter(QStringLiteral("记帐凭证"));
        UiServices::log(number, QStringLiteral("新增记帐凭证"), QStringLiteral("新增"), kVoucherCaption);
        tx.commit();
        return false;
    });
    if (taken)
        return refuse(VoucherNumberExistsMessage(), Edit1, JournalTitleInfo());
    Msg::information(QStringLiteral("记帐凭证录入成功"), JournalTitleInfo(), this);
    accept();
    // Without a list, as when open() receives none, the dialog simply closes.
    if (m_list)
        m_list->requery();
    return true;
}

bool TF_cw_jzpz::bbxiugaiClick()
{
    if (m_mode != Modify)
        return false;
    if (!checkInputText(JournalTitleInfo()))
        return false;
    const QString date = date1->text().trimmed();
    DbConnection &db = JournalDb();
    int changed = 0;
    QString number;
    {
        Transaction tx(db);
        // The number and the branch are not in the update, so they stay as stored.
        changed = db.exec(QStringLiteral("update 收支表 set 制单日期=?, 文本日期=?, 摘要=?, 科目名称=?, 收支类型=?, "
                                         "结算方式=?, 附单张数=?, 收入金额=?, 支出金额=?, 经手人=?, 备注=?, 修改人员=?, "
                                         "修改时间=? where ID=?"),
                          {date, date, Edit2->text().trimmed(), Edit3->text().trimmed(), Edit4->text().trimmed(),
                           Edit5->currentText().trimmed(), QString::number(Edit6->value()), incomeToStore(),
                           expenseToStore(), edit9->text().trimmed(), Edit11->text().trimmed(), FrmQdck->User_Name,
                           MinuteStamp(), m_id});
        // A count other than 1 means the row no longer exists. The transaction is then left
        // uncommitted and no log entry is made.
        if (changed == 1) {
            // The log names the stored number: a changed Edit1 is not saved.
            number = db.scalar(QStringLiteral("select 凭证编号 from 收支表 where ID=?"), {m_id}).toString().trimmed();
            UiServices::log(number, QStringLiteral("修改记帐凭证"), QStringLiteral("修改"), kVoucherCaption);
            tx.commit();
        }
    }
    if (changed != 1) {
        Msg::information(RowGoneMessage(), JournalTitleInfo(), this);
        return false;
    }
    Msg::information(QStringLiteral("记帐凭证修改成功"), JournalTitleInfo(), this);
    accept();
    // The ID of the changed row is passed to the list's requery.
    if (m_list)
        m_list->requery(m_id);
    return true;
}

bool TF_cw_jzpz::zuofeiClick()
{
    if (m_mode != Modify)
        return false;
    // Voiding requires the 撤消作废 right.
    if (!CheckRight(QStringLiteral("撤消作废")))
        return false;
    if (!Msg::question(QStringLiteral("注意：是否确定作废此凭证？"), JournalTitleAsk(), this, Msg::Icon::None))
        return false;
    // The stored row the list loaded moves, whatever the fields now show.
    switch (VoidVoucher(m_id, kVoucherCaption)) {
    case VoucherMove::Gone:
        Msg::information(RowGoneMessage(), JournalTitleInfo(), this);
        return false;
    case VoucherMove::NumberTaken:
        Msg::information(VoucherNumberExistsMessage(), JournalTitleInfo(), this);
        return false;
    case VoucherMove::Moved:
        break;
    }
    Msg::information(QStringLiteral("该凭证作废成功"), JournalTitleInfo(), this);
    accept();
    if (m_list)
        m_list->requery();
    return true;
}

void TF_cw_jzpz::bbPrintClick()
{
    // What is printed is what the fields show: a date or amount not whole is refused.
    if (!F_report || !checkTypedFields(this, JournalTitleInfo()))
        return;
    // One row made from the voucher shown, never what an earlier print bound.
    QStandardItemModel row(1, 0);
    // Each call appends one column whose header is the column name. The value sits in EditRole, so
    // amounts stay numbers.
    auto put = [&](const QString &column, const QVariant &value) {
        const int c = row.columnCount();
        row.insertColumn(c);
        row.setHeaderData(c, Qt::Horizontal, column);
        auto *item = new QStandardItem;
        item->setData(value, Qt::EditRole);
        row.setItem(0, c, item);
    };
    put(QStringLiteral("凭证编号"), Edit1->text().trimmed());
    put(QStringLiteral("制单日期"), date1->text().trimmed());
    put(QStringLiteral("摘要"), Edit2->text().trimmed());
    put(QStringLiteral("科目名称"), Edit3->text().trimmed());
    put(QStringLiteral("收支类型"), Edit4->text().trimmed());
    put(QStringLiteral("结算方式"), Edit5->currentText().trimmed());
    put(QStringLiteral("附单张数"), QString::number(Edit6->value()));
    // The amounts go through the same helpers as a save, so the print matches what would be
    // stored.
    put(QStringLiteral("收入金额"), incomeToStore());
    put(QStringLiteral("支出金额"), expenseToStore());
    put(QStringLiteral("经手人"), edit9->text().trimmed());
    put(QStringLiteral("制单人"), Edit10->text().trimmed());
    put(QStringLiteral("备注"), Edit11->text().trimmed());
    // A new voucher prints the current branch name. A loaded voucher prints its stored 单位名称, even
    // if danw has been changed.
    put(QStringLiteral("单位名称"), m_mode == New ? danwmc.trimmed() : edit13);
    F_report->PrintFromTemplate(QStringLiteral("财务"), QStringLiteral("财_记帐凭证"), Edit1->text().trimmed(), kVoucherCaption,
                                &row);
    // The model dies here: nothing stays bound for the next print.
    F_report->report().setDataSource(1, nullptr);
}

void TF_cw_jzpz::open(TF_cw_szmx *list, Mode mode)
{
    // The list is both the data owner and the Qt parent of the dialog.
    TF_cw_jzpz dlg(list, list);
    F_cw_jzpz = &dlg;
    if (mode != New && list)
        dlg.load(*list->CDS_SQL);
    dlg.setMode(mode);
    Modal::exec(&dlg);
}
