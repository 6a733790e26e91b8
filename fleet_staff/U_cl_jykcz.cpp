/*
 * Records a fuel-card recharge. The dialog proposes today's date and the operator's name and lists
 * the known cards. bbSaveClick checks the card, the input text and a non-zero amount, then hands
 * everything to Fuel::recordRecharge inside a transaction. An empty returned string means success
 * and is the only case that logs and commits; any other string is shown as the refusal after the
 * transaction has ended.
 */
#include "fleet_staff/U_cl_jykcz.h"
#include "fleet_staff/fleet.h"
#include "fleet_staff/fuel.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/connection.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QComboBox>
#include <QLineEdit>

QPointer<TF_cl_jykcz> F_cl_jykcz;

// Reads the names of the 通用资料 rows whose 分类 is 加油卡号, in ID order and trimmed; the refuel dialog
// fills its card list from this as well.
QStringList FuelCards()
{
    QStringList out;
    for (const auto &r : FleetDb()
                             .query(QStringLiteral("select 名称 from 通用资料 where 分类=? order by ID"),
                                    {QStringLiteral("加油卡号")})
                             .rows)
        out << r.value(0).toString().trimmed();
    return out;
}

TF_cl_jykcz::TF_cl_jykcz(QWidget *parent) : EntryDialog(QStringLiteral("加油卡冲值"), parent)
{
    setObjectName(QStringLiteral("F_cl_jykcz"));
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("冲值"), [this] { bbSaveClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    date1 = addDate(QStringLiteral("date1"), QStringLiteral("冲值日期"), 0, 0);
    Edit1 = addChoice(QStringLiteral("Edit1"), QStringLiteral("加油卡号"), 1, 0, true);
    Edit2 = new AmountEdit(2);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setValue(0);
    place(Edit2, QStringLiteral("冲值金额"), 2, 0);
    edit3 = addLine(QStringLiteral("edit3"), QStringLiteral("操作员"), 3, 0);
    Edit4 = addLine(QStringLiteral("Edit4"), QStringLiteral("备注"), 4, 0);
    setEnterOrder({date1, Edit1, Edit2, edit3, Edit4});

    date1->setDate(DateEdit::today());
    // The operator is taken from FrmQdck's User_Name while that window exists; otherwise the field
    // is left empty.
    edit3->setText(FrmQdck ? FrmQdck->User_Name : QString());
    Edit1->addItems(FuelCards());
    // Adding items selects the first one, so the text is cleared to leave no card chosen.
    Edit1->setEditText(QString());
}

bool TF_cl_jykcz::bbSaveClick()
{
    const QString card = Edit1->currentText().trimmed();
    if (card.isEmpty())
        return refuse(QStringLiteral("加油卡号不能为空"), Edit1, TitleInfo());
    if (!checkInputText(TitleInfo()))
        return false;
    // The check is in whole cents, so a negative amount passes and only zero is refused here.
    if (Fuel::cents(Edit2->value()) == 0)
        return refuse(QStringLiteral("冲值金额不能为0"), Edit2, TitleInfo());
    DbConnection &db = FleetDb();
    // The balance is the one taken under the card's lock, and a refusal is
    // shown after the transaction ended, so no refuel waits on the clerk.
    QString refusal;
    {
        Transaction tx(db);
        // The server's date is passed along with the date the clerk entered.
        refusal = Fuel::recordRecharge(db, card, date1->text(), Edit2->value(), Edit4->text().trimmed(),
                                       edit3->text().trimmed(), ServerClock::today());
        if (refusal.isEmpty()) {
            logAction(card, QStringLiteral("加油卡冲值"), QStringLiteral("冲值"));
            tx.commit();
        }
    }
    if (!refusal.isEmpty())
        return refuse(refusal, Edit2, TitleInfo());
    Msg::information(QStringLiteral("加油卡冲值操作成功"), TitleInfo(), this);
    accept();
    return true;
}
