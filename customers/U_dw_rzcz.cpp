/*
 * Records one top-up of a customer's or a partner's account balance, or shows a recorded one
 * read-only. setKind chooses between customers and partners by the kind string kept in Edita and
 * relabels the dialog. nameButtonClick fills the name and the hidden code, either through the
 * partner pick list, which writes into the fields by name, or through the customer picker.
 * Button1Click validates the form, then in one transaction raises the balance, inserts the 客户入帐
 * row and logs the action. After the dialog is accepted it notifies the list and journal hosts
 * passed to setHosts.
 */
#include "customers/U_dw_rzcz.h"
#include "customers/U_dw_khrz.h"
#include "customers/U_dw_khsz.h"
#include "customers/party.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "shell/customerpicker.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

// Becomes null on its own once the dialog is destroyed, so callers can test it before use.
QPointer<TF_dw_rzcz> F_dw_rzcz;

namespace {
// One name serves two purposes: setKind checks that the target exists, and nameButtonClick runs
// it.
const QString kPartnerPickList = QStringLiteral("TF_xz_thxz");
}

TF_dw_rzcz::TF_dw_rzcz(QWidget *parent) : EntryDialog(QStringLiteral("客户入帐"), parent)
{
    setObjectName(QStringLiteral("F_dw_rzcz"));
    title = new QLabel(QStringLiteral("客户入帐"));
    title->setObjectName(QStringLiteral("Label1"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    // Puts the title at index 0 of the dialog's vertical layout, above the form; the cast relies
    // on EntryDialog's layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, title);

    Date1 = addDate(QStringLiteral("Date1"), QStringLiteral("入帐日期"), 0, 0);
    Date1->setAllowEmpty(true); // empty has its own refusal
    rzdw = addChoice(QStringLiteral("rzdw"), QStringLiteral("入帐单位"), 1, 0, true);
    edit2 = addLine(QStringLiteral("edit2"), QStringLiteral("客户名称"), 2, 0);
    // The name comes only from a picker or from fillFrom, which keeps it matched with the hidden
    // code in kehbm that the UPDATE uses.
    edit2->setReadOnly(true);
    QAction *b = edit2->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    b->setObjectName(QStringLiteral("edit2_button"));
    connect(b, &QAction::triggered, this, [this] { nameButtonClick(); });
    yfje = new AmountEdit(2);
    yfje->setObjectName(QStringLiteral("yfje"));
    place(yfje, QStringLiteral("预付金额"), 3, 0);
    rzr = addLine(QStringLiteral("rzr"), QStringLiteral("入帐人"), 4, 0);
    rzr->setReadOnly(true);
    bz = addLine(QStringLiteral("bz"), QStringLiteral("入帐备注"), 5, 0);
    rzsj = addLine(QStringLiteral("rzsj"), QStringLiteral("入帐时间"), 6, 0);
    rzsj->setReadOnly(true);
    // These hidden edits are children of the dialog but are never placed in a layout. Button1Click
    // reads them when it writes the row.
    auto hidden = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->hide();
        return e;
    };
    kehbm = hidden("kehbm");
    kehjc = hidden("kehjc");
    dwmc = hidden("dwmc");
    Button1 = addButton(QStringLiteral("Button1"), QStringLiteral("确定"), [this] { Button1Click(); });
    Button2 = addButton(QStringLiteral("Button2"), QStringLiteral("取消"), [this] { reject(); });
    // The read-only fields rzr and rzsj are left out of the Enter order.
    setEnterOrder({Date1, rzdw, edit2, yfje, bz});

    // If there is no login window, the entered-by field stays empty.
    rzr->setText(FrmQdck ? FrmQdck->User_Name : QString());
    // When the branch changes, dwmc takes that branch's name, but only if BranchName finds one; an
    // unknown code leaves the previous name.
    FillBranchChoice(rzdw, [this](const QString &code) {
        const QString name = BranchName(code);
        if (!name.isEmpty())
            dwmc->setText(name);
    });
    // Runs after FillBranchChoice, so the login branch's name replaces anything the callback may
    // have written while the choice was being filled.
    dwmc->setText(FrmQdck ? FrmQdck->Filiale1 : QString());
    Date1->setDate(DateEdit::today());
    // Only for display: the insert takes a fresh ServerClock::timestamp(), so the stored time is
    // the time of saving.
    rzsj->setText(ServerClock::timestamp());
    F_dw_rzcz = this;
    // The partner pick list writes its pick into these fields by name.
    PickCallers::set(QStringLiteral("F_dw_rzcz"), this);
}

TF_dw_rzcz::~TF_dw_rzcz() = default;

void TF_dw_rzcz::setKind(const QString &kind)
{
    // Edita is also stored as 入帐类型 and used in the log and success message; partners() matches
    // only "同行入帐", and every other value is treated as a customer top-up.
    Edita = kind;
    const QString word = partners() ? QStringLiteral("同行") : QStringLiteral("客户");
    setWindowTitle(word + QStringLiteral("入帐"));
    title->setText(word + QStringLiteral("入帐"));
    labelOf(edit2)->setText(word + QStringLiteral("名称"));
    // The partner pick list comes with the fleet records.
    edit2->findChild<QAction *>(QStringLiteral("edit2_button"))
        ->setEnabled(partners() ? Commands::hasTarget(kPartnerPickList) : CustomerPicker::available());
}

void TF_dw_rzcz::setHosts(QObject *journal, QObject *list)
{
    // Both are held in QPointer, so a host that has closed becomes null and Button1Click skips it.
    m_journal = journal;
    m_list = list;
}

void TF_dw_rzcz::fillFrom(const DataSet &row)
{
    Date1->setText(row.text(QStringLiteral("入帐日期")));
    rzsj->setText(row.trimmed(QStringLiteral("入帐时间")));
    kehbm->setText(row.trimmed(QStringLiteral("客户编码")));
    edit2->setText(row.trimmed(QStringLiteral("客户名称")));
    kehjc->setText(row.trimmed(QStringLiteral("客户简称")));
    yfje->setValue(row.number(QStringLiteral("预付金额")));
    rzr->setText(row.trimmed(QStringLiteral("入帐人")));
    bz->setText(row.trimmed(QStringLiteral("入帐备注")));
    // Sets the combo's edit text to the stored branch code, even if that code is not among the
    // items.
    rzdw->setEditText(row.trimmed(QStringLiteral("单位编码")));
    dwmc->setText(row.trimmed(QStringLiteral("单位名称")));
    // A recorded top-up cannot be submitted again.
    Button1->setEnabled(false);
}

void TF_dw_rzcz::nameButtonClick()
{
    if (partners()) {
        // Nothing comes back here: the pick list finds this dialog through the PickCallers
        // registration under "F_dw_rzcz" and writes the name and code fields itself.
        Commands::runTarget(kPartnerPickList, QStringLiteral("F_dw_rzcz"));
        return;
    }
    CustomerPicker::open(QStringLiteral("F_dw_rzcz"), this, [this](const PickedCustomer &c) {
        edit2->setText(c.name);
        kehbm->setText(c.code);
        kehjc->setText(c.shortName);
    }, this);
}

bool TF_dw_rzcz::Button1Click()
{
    if (!checkInputText())
        return false;
    // setAllowEmpty lets the editor accept an empty date, so both an empty date and an
    // unacceptable one are refused here.
    if (Date1->text().trimmed().isEmpty() || !Date1->isAcceptable())
        return refuse(QStringLiteral("入帐日期不能为空！"), Date1, TitleSystem());
    const QString branch = rzdw->currentText().trimmed();
    if (branch.isEmpty())
        return refuse(QStringLiteral("入帐单位不能为空！"), rzdw, TitleSystem());
    const QString word = partners() ? QStringLiteral("同行") : QStringLiteral("客户");
    if (edit2->text().trimmed().isEmpty())
        return refuse(word + QStringLiteral("名称不能为空！"), edit2, TitleSystem());
    const double amount = yfje->value();
    // The comparison is done in cents, so sub-cent dust counts as zero: 0.004 gives llround(0.4) =
    // 0 and is refused, while 0.01 gives 1 and passes. Negative amounts are not refused.
    if (std::llround(amount * 100) == 0)
        return refuse(QStringLiteral("入帐金额不能为0！"), yfje, TitleSystem());
    const QString code = kehbm->text().trimmed();
    const PartyKind &kind = partners() ? PartyKind::partners() : PartyKind::customers();
    DbConnection &db = PartyDb();
    QString refusal;
    {
        // Every refusal is only recorded inside this block and commit is skipped, so no message
        // box opens while the transaction is still alive.
        Transaction tx(db);
        // Added on the server: a second workstation's top-up is never
        // overwritten. A customer's credit switch is judged by the same
        // UPDATE, as the row stands when it is written.
        const QString credit = partners() ? QString() : QStringLiteral(" AND COALESCE(启用信用度, 0) <> 0");
        // exec returns the number of changed rows. A customer whose 启用信用度 is null or 0 does not
        // match, so changed is 0; partners get no credit condition.
        const int changed = db.exec(QStringLiteral("UPDATE %1 SET 帐户余额 = COALESCE(帐户余额, 0) + ? WHERE %2 = ?%3")
                                        .arg(kind.table, kind.codeColumn, credit),
                                    {amount, code});
        // A count of 2 is refused too, so the insert happens only when exactly one balance was
        // raised.
        if (changed != 1) {
            // A customer missing is one without credit.
            refusal = partners() ? UiServices::rowGoneText()
                                 : QStringLiteral("该客户没有启用信用额度，不能设置客户入帐，请重新选择客户！");
        } else {
            // 入帐类型 takes Edita, and 单位编码 takes the trimmed rzdw text read before the transaction.
            db.exec(QStringLiteral("INSERT INTO 客户入帐 (入帐日期, 入帐时间, 客户编码, 客户名称, 客户简称, 预付金额, 入帐人, "
                                   "入帐类型, 入帐备注, 单位编码, 单位名称) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                    {Date1->text(), ServerClock::timestamp(), Stored(code), Stored(edit2->text().trimmed()),
                     Stored(kehjc->text().trimmed()), amount, Stored(rzr->text().trimmed()), Edita,
                     Stored(bz->text().trimmed()), branch, Stored(dwmc->text().trimmed())});
            // The log is written before commit, so it is committed together with the balance
            // change and the new row.
            logAction(code, Edita, QStringLiteral("入帐"));
            tx.commit();
        }
    }
    if (!refusal.isEmpty())
        return refuse(refusal, nullptr, TitleSystem());
    Msg::information(Edita + QStringLiteral("操作成功！"), TitleSystem(), this);
    // The dialog is accepted before the hosts are told, so they refresh with the dialog already
    // closed.
    accept();
    // A host of any other type fails the dynamic_cast and is skipped; both hosts receive the
    // customer or partner code.
    if (auto *list = dynamic_cast<TopUpHost *>(m_list.data()))
        list->balanceChanged(code);
    if (auto *journal = dynamic_cast<TopUpJournal *>(m_journal.data()))
        journal->topUpSaved(code);
    return true;
}
