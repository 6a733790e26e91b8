/*
 * Builds the use dialog shared by both registers, which takes one stored number out of stock and
 * records its use. The constructor registers the dialog under the register's pickTag with
 * PickCallers, lays out the form, fills the operator, branch, date and time, and proposes a use
 * number. The type combo decides whether the payee button is offered and clears the hidden payee
 * code. The button opens the customer picker or the partner picker. bbSaveClick checks the fields
 * in order and calls Bought::use; on success it refreshes the stock tab of the register window
 * that opened the dialog, if that window still exists. showUse shows a stored use with saving and
 * picking disabled.
 */
#include "journal/U_dj_zpzc.h"
#include "journal/U_dj_zczp.h"
#include "journal/bought.h"
#include "journal/journal.h"
#include "fleet_staff/U_xz_thxz.h"
#include "shell/U_Qdck.h"
#include "shell/customerpicker.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

QPointer<TF_dj_zpzc> F_dj_zpzc;
QPointer<TF_dj_fpzc> F_dj_fpzc;

BoughtUse::BoughtUse(const BoughtRegister &r, BoughtRegisterWindow *reg, QWidget *parent)
    : EntryDialog(r.useCaption, parent), m_r(r), m_register(reg)
{
    // The same tag is the object name, the PickCallers key and the tag passed to both pickers in
    // edit4ButtonClick.
    setObjectName(r.pickTag);
    PickCallers::set(r.pickTag, this);

    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("使用"), [this] { bbSaveClick(); });
    bbjsq = addTool(QStringLiteral("bbjsq"), QStringLiteral("计算器"), [this] { bbjsqClick(); });
    bbjsq->setVisible(CalculatorInstalled());
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    bbExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

    date1 = addDate(QStringLiteral("date1"), QStringLiteral("使用日期"), 0, 0);
    date1->setAllowEmpty(true); // empty has its own refusal
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("使用编号"), 0, 1);
    Edit1->setReadOnly(true);
    edit2 = addLine(QStringLiteral("edit2"), r.usedNumber, 1, 0);
    Edit3 = addChoice(QStringLiteral("Edit3"), QStringLiteral("使用类型"), 1, 1);
    Edit3->addItems({QStringLiteral("同行"), QStringLiteral("客户"), QStringLiteral("其他")});
    // No type is chosen at first, so saving is refused until the user picks one.
    Edit3->setCurrentIndex(-1);
    edit4 = addPickLine(QStringLiteral("edit4"), QStringLiteral("接收单位"), 2, 0, [this] { edit4ButtonClick(); });
    edit4->setReadOnly(false); // "其他" is typed
    // The button action may not be found; every use below checks it for null.
    edit4Button = edit4->findChild<QAction *>(QStringLiteral("edit4_button"));
    edit5 = new AmountEdit(2, this);
    edit5->setObjectName(QStringLiteral("edit5"));
    place(edit5, QStringLiteral("使用金额"), 2, 1);
    Edit9 = new BranchScope(QStringLiteral("Edit9"), QStringLiteral("Edit9sub"), this);
    Edit9->sub->hide();
    place(Edit9, QStringLiteral("使用单位"), 3, 0);
    edit6 = addLine(QStringLiteral("edit6"), QStringLiteral("使用备注"), 3, 1);
    edit7 = addLine(QStringLiteral("edit7"), QStringLiteral("操作员"), 4, 0);
    edit7->setReadOnly(true);
    edit8 = addLine(QStringLiteral("edit8"), QStringLiteral("使用时间"), 4, 1);
    edit8->setReadOnly(true);
    Edit10 = new QLineEdit(this);
    Edit10->setObjectName(QStringLiteral("Edit10"));
    Edit10->hide();
    Edit11 = new QLineEdit(this);
    Edit11->setObjectName(QStringLiteral("Edit11"));
    Edit11->hide();
    // The Enter order skips the read-only and hidden fields.
    setEnterOrder({date1, edit2, Edit3, edit4, edit5, Edit9->code, edit6});

    edit7->setText(FrmQdck->User_Name);
    Edit9->load();
    Edit10->setText(FrmQdck->Filiale1.trimmed());
    date1->setDate(DateEdit::today());
    edit8->setText(ServerClock::timestamp());
    // Connected after Edit9->load(), so filling the branch list does not query names.
    connect(Edit9->code, &QComboBox::currentIndexChanged, this, [this] { Edit9Change(); });
    connect(Edit3, &QComboBox::currentTextChanged, this, [this] { Edit3Change(); });
    // The combo was cleared before this connection existed, so the button state is set once by
    // hand.
    Edit3Change();
    SeSkinButton3Click();
    setFixedSize(sizeHint());
}

// Asks Bought::nextUseNumber for the next number in the register's use table.
void BoughtUse::SeSkinButton3Click() { Edit1->setText(Bought::nextUseNumber(JournalDb(), m_r)); }

void BoughtUse::Edit9Change()
{
    // If the code has no row, the previous name in Edit10 is kept.
    const QVariant name = JournalDb().scalar(QStringLiteral("select 单位名称 from 单位设置 where 单位编码=?"),
                                             {Edit9->branchCode().trimmed()});
    if (name.isValid())
        Edit10->setText(name.toString().trimmed());
}

void BoughtUse::Edit3Change()
{
    // A code picked for one kind of payee means nothing for another.
    Edit11->clear();
    const QString type = Edit3->currentText().trimmed();
    // The button is offered for 同行, and for 客户 only when CustomerPicker::available(); 其他 has no
    // picker and is typed.
    const bool offered = type == QStringLiteral("同行") || (type == QStringLiteral("客户") && CustomerPicker::available());
    if (edit4Button)
        edit4Button->setEnabled(offered && bbSave->isEnabled());
}

void BoughtUse::edit4ButtonClick()
{
    // For 其他, or no type, the click does nothing.
    const QString type = Edit3->currentText().trimmed();
    if (type == QStringLiteral("客户"))
        CustomerPicker::open(m_r.pickTag, this, [this](const PickedCustomer &c) {
            edit4->setText(c.name);
            Edit11->setText(c.code);
        }, this);
    else if (type == QStringLiteral("同行"))
        TF_xz_thxz::pick(m_r.pickTag, this);
}

void BoughtUse::bbjsqClick() { StartCalculator(); }

void BoughtUse::showUse(const DataSet &row)
{
    bbSave->setEnabled(false);
    date1->setText(row.text(QStringLiteral("支出日期")));
    edit8->setText(row.text(QStringLiteral("支出时间")));
    Edit1->setText(row.trimmed(QStringLiteral("支出编号")));
    edit2->setText(row.trimmed(m_r.usedNumber));
    // Setting the type runs Edit3Change, which clears Edit11. The payee code is therefore written
    // after it, or it would be lost.
    setFieldText(Edit3, row.trimmed(QStringLiteral("支出类型")));
    edit4->setText(row.trimmed(QStringLiteral("接收单位")));
    Edit11->setText(row.trimmed(QStringLiteral("接收编码")));
    edit6->setText(row.trimmed(QStringLiteral("支出备注")));
    edit7->setText(row.trimmed(QStringLiteral("操作员")));
    const QString code = row.trimmed(QStringLiteral("单位编码"));
    // A code missing from the user's branch list is appended so the stored branch still shows.
    if (!Edit9->choose(code) && !code.isEmpty()) {
        Edit9->code->addItem(code, code);
        Edit9->code->setCurrentIndex(Edit9->code->count() - 1);
    }
    Edit10->setText(row.trimmed(QStringLiteral("单位名称")));
    edit5->setValue(row.number(QStringLiteral("支出金额")));
    if (edit4Button)
        edit4Button->setEnabled(false);
}

// Checks run in order and stop at the first refusal. The hidden payee code is not required, so a
// typed 其他 payee saves with an empty code.
bool BoughtUse::bbSaveClick()
{
    if (!bbSave->isEnabled() || !checkInputText())
        return false;
    const QString t = JournalTitleSystem();
    if (date1->isEmptyDate())
        return refuse(m_r.useChecks[0], date1, t);
    if (Edit1->text().trimmed().isEmpty())
        return refuse(m_r.useChecks[1], Edit1, t);
    if (edit2->text().trimmed().isEmpty())
        return refuse(m_r.useChecks[2], edit2, t);
    if (Edit3->currentText().trimmed().isEmpty())
        return refuse(m_r.useChecks[3], Edit3, t);
    if (edit4->text().trimmed().isEmpty())
        return refuse(QStringLiteral("接收单位不能为空！"), edit4, t);
    if (Edit9->branchCode().trimmed().isEmpty())
        return refuse(QStringLiteral("使用单位不能为空！"), Edit9->code, t);
    // Only an amount of exactly zero is refused here.
    if (edit5->value() == 0)
        return refuse(QStringLiteral("使用金额不能为0，请重新输入！"), edit5, t);

    Bought::Use u;
    u.date = date1->text();
    u.number = edit2->text().trimmed();
    u.useNumber = Edit1->text().trimmed();
    u.type = Edit3->currentText().trimmed();
    u.payee = edit4->text().trimmed();
    u.payeeCode = Edit11->text().trimmed();
    u.remark = edit6->text().trimmed();
    u.amount = edit5->value();
    u.clerk = edit7->text().trimmed();
    u.branch = Edit9->branchCode().trimmed();
    u.branchName = Edit10->text().trimmed();
    // NotInStock focuses the number field; a taken use number focuses none.
    switch (Bought::use(JournalDb(), m_r, u)) {
    case Bought::UseOutcome::NotInStock: return refuse(m_r.notInStock, edit2, t);
    case Bought::UseOutcome::UseNumberTaken: return refuse(UseNumberTakenMessage(), nullptr, t);
    case Bought::UseOutcome::Saved: break;
    }
    Msg::information(m_r.useDone, t, this);
    // The dialog closes first, then the register window, if it is still open, reruns its last
    // stock query; the QPointer is null once that window is gone.
    accept();
    if (m_register)
        m_register->refreshStock();
    return true;
}

// Each subclass only picks the register; all behaviour is in BoughtUse.
TF_dj_zpzc::TF_dj_zpzc(BoughtRegisterWindow *reg, QWidget *parent) : BoughtUse(ChequeRegister(), reg, parent) {}
TF_dj_fpzc::TF_dj_fpzc(BoughtRegisterWindow *reg, QWidget *parent) : BoughtUse(InvoiceRegister(), reg, parent) {}
