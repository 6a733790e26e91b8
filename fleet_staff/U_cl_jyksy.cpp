/*
 * Records a refuel, or changes a stored one, on a form whose fields derive each other. The card
 * sets the payment, the plate proposes the last reading, litres and price give the amount, the two
 * readings give the distance, and litres over distance give the consumption. A new refuel goes
 * through commonChecks and Fuel::recordRefuel in one transaction. openChange calls fillFrom
 * instead, which keeps the source data set, swaps 加油 for 修改 and locks the card and payment;
 * bbxiugaiClick then runs changeInside, which writes only the changed fields into the source's
 * current row. Each path commits only when no refusal text comes back.
 */
#include "fleet_staff/U_cl_jyksy.h"
#include "fleet_staff/U_cl_jykcz.h"
#include "fleet_staff/fleet.h"
#include "fleet_staff/fuel.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

QPointer<TF_cl_jyksy> F_cl_jyksy;

namespace {
// Rounds to two decimals; for example, 294.126 becomes 294.13.
double round2(double v) { return std::round(v * 100.0) / 100.0; }
}

TF_cl_jyksy::TF_cl_jyksy(QWidget *parent) : EntryDialog(QStringLiteral("加油卡使用"), parent)
{
    setObjectName(QStringLiteral("F_cl_jyksy"));
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("加油"), [this] { bbSaveClick(); });
    bbxiugai = addTool(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); });
    // Stays off until fillFrom turns it on for a change.
    bbxiugai->setEnabled(false);
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });

    auto amount = [this](const char *name, const char *label, int row, int col) {
        auto *e = new AmountEdit(2);
        e->setObjectName(QString::fromUtf8(name));
        e->setValue(0);
        place(e, QString::fromUtf8(label), row, col);
        return e;
    };
    date1 = addDate(QStringLiteral("date1"), QStringLiteral("加油日期"), 0, 0);
    Edit1 = addChoice(QStringLiteral("Edit1"), QStringLiteral("加油卡号"), 0, 1, true);
    Edit2 = addChoice(QStringLiteral("Edit2"), QStringLiteral("车牌号码"), 1, 0);
    Edit12 = addChoice(QStringLiteral("Edit12"), QStringLiteral("付款方式"), 1, 1);
    Edit3 = amount("Edit3", "油量", 2, 0);
    Edit4 = amount("Edit4", "单价", 2, 1);
    Edit5 = amount("Edit5", "金额", 3, 0);
    Edit6 = amount("Edit6", "上次里程", 4, 0);
    Edit7 = amount("Edit7", "当前里程", 4, 1);
    Edit8 = amount("Edit8", "运行里程", 5, 0);
    Edit9 = amount("Edit9", "油耗", 5, 1);
    edit10 = addLine(QStringLiteral("edit10"), QStringLiteral("操作员"), 6, 0);
    Edit11 = addLine(QStringLiteral("Edit11"), QStringLiteral("备注"), 7, 0, 2);
    setEnterOrder({date1, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit12, edit10, Edit11});

    date1->setDate(DateEdit::today());
    edit10->setText(FrmQdck ? FrmQdck->User_Name : QString());
    Edit1->addItems(FuelCards());
    Edit1->setEditText(QString());
    // The empty first item leaves no plate chosen at the start.
    Edit2->addItem(QString());
    for (const auto &r : FleetDb().query(QStringLiteral("select 车牌号 from 车辆档案 order by 车牌号")).rows)
        Edit2->addItem(r.value(0).toString().trimmed());
    Edit12->addItems({Fuel::byCard(), Fuel::byCash()});

    // editTextChanged fires on every keystroke, so the payment follows the card while it is being
    // typed.
    connect(Edit1, &QComboBox::editTextChanged, this, [this] { Edit1Change(); });
    connect(Edit2, &QComboBox::currentTextChanged, this, [this] { Edit2Change(); });
    connect(Edit3, &AmountEdit::valueChanged, this, [this] { Edit3Change(); });
    connect(Edit4, &AmountEdit::valueChanged, this, [this] { Edit3Change(); });
    connect(Edit6, &AmountEdit::valueChanged, this, [this] { Edit6Change(); });
    connect(Edit7, &AmountEdit::valueChanged, this, [this] { Edit6Change(); });
    connect(Edit8, &AmountEdit::valueChanged, this, [this] { Edit8Change(); });
}

void TF_cl_jyksy::Edit1Change()
{
    setFieldText(Edit12, Edit1->currentText().trimmed().isEmpty() ? Fuel::byCash() : Fuel::byCard());
}

void TF_cl_jyksy::Edit2Change()
{
    const QString plate = Edit2->currentText().trimmed();
    // m_pickedReading remembers the proposed reading so that a save can tell whether the clerk
    // typed over 上次里程; an empty plate proposes 0.
    m_pickedReading = plate.isEmpty() ? 0.0 : Fuel::previousReading(FleetDb(), plate);
    Edit6->setValue(m_pickedReading);
}

void TF_cl_jyksy::updateConsumption()
{
    // Both values must be non-zero, which also keeps the division away from zero; otherwise 油耗
    // keeps its value. For example, 50 litres over a distance of 400 gives 50 / 400 × 100 = 12.5.
    if (Edit3->value() != 0 && Edit8->value() != 0)
        Edit9->setValue(round2(Edit3->value() / Edit8->value() * 100.0));
}

void TF_cl_jyksy::Edit3Change()
{
    // A change to either 油量 or 单价 lands here. For example, 40 × 7.35 gives 294.00; consumption is
    // then redone because 油量 may have moved.
    Edit5->setValue(round2(Edit3->value() * Edit4->value()));
    updateConsumption();
}

void TF_cl_jyksy::Edit6Change()
{
    // Only a current reading above the last one sets the distance; for example, 12000 to 12400
    // gives 400. Otherwise 运行里程 keeps its value.
    if (Edit6->value() < Edit7->value())
        Edit8->setValue(Edit7->value() - Edit6->value());
}

void TF_cl_jyksy::Edit8Change() { updateConsumption(); }

bool TF_cl_jyksy::commonChecks()
{
    const QString card = Edit1->currentText().trimmed();
    // A card is required only while the payment reads as card, so with cash chosen an empty card
    // passes this test.
    if (Edit12->currentText() == Fuel::byCard() && card.isEmpty())
        return refuse(QStringLiteral("加油卡号不能为空"), Edit1, TitleInfo());
    if (Edit2->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("车牌号码不能为空"), Edit2, TitleInfo());
    if (!checkInputText(TitleInfo()))
        return false;
    // A card number always wins over a payment chosen as cash.
    setFieldText(Edit12, card.isEmpty() ? Fuel::byCash() : Fuel::byCard());
    if (Fuel::cents(Edit5->value()) <= 0)
        return refuse(QStringLiteral("请输入本次加油金额"), Edit5, TitleInfo());
    // Equal readings pass; only a current reading below the last one is refused.
    if (Edit7->value() - Edit6->value() < 0)
        return refuse(QStringLiteral("里程信息输入不正确，请重新输入"), Edit6, TitleInfo());
    return true;
}

namespace {
// Copies the form into a Fuel::Refuel. The payment is taken untrimmed from the combo, which
// commonChecks has just set.
Fuel::Refuel refuelOf(const TF_cl_jyksy *d)
{
    Fuel::Refuel r;
    r.card = d->Edit1->currentText().trimmed();
    r.date = d->date1->text();
    r.plate = d->Edit2->currentText().trimmed();
    r.payment = d->Edit12->currentText();
    r.litres = d->Edit3->value();
    r.price = d->Edit4->value();
    r.amount = d->Edit5->value();
    r.lastReading = d->Edit6->value();
    r.currentReading = d->Edit7->value();
    r.distance = d->Edit8->value();
    r.consumption = d->Edit9->value();
    r.remark = d->Edit11->text().trimmed();
    r.operatorName = d->edit10->text().trimmed();
    return r;
}
} // namespace

bool TF_cl_jyksy::bbSaveClick()
{
    if (!commonChecks())
        return false;
    Fuel::Refuel r = refuelOf(this);
    // True when 上次里程 no longer equals the proposed reading in whole cents, meaning the clerk typed
    // it; recordRefuel is told which case it is.
    const bool lastTyped = Fuel::cents(r.lastReading) != Fuel::cents(m_pickedReading);
    DbConnection &db = FleetDb();
    // The refusal is shown after the transaction ended, so no lock waits on
    // the user.
    QString refusal;
    {
        Transaction tx(db);
        refusal = Fuel::recordRefuel(db, r, lastTyped, ServerClock::today());
        if (refusal.isEmpty()) {
            logAction(r.card, QStringLiteral("加油"), QStringLiteral("加油"));
            tx.commit();
        }
    }
    if (!refusal.isEmpty()) {
        // A refuel of the vehicle saved meanwhile: its reading is shown.
        if (!lastTyped && Fuel::cents(r.lastReading) != Fuel::cents(m_pickedReading)) {
            m_pickedReading = r.lastReading;
            Edit6->setValue(r.lastReading);
        }
        // No field is focused for this refusal.
        return refuse(refusal, nullptr, TitleInfo());
    }
    Msg::information(QStringLiteral("加油操作成功"), TitleInfo(), this);
    accept();
    return true;
}

bool TF_cl_jyksy::bbxiugaiClick()
{
    // m_source is set only by fillFrom, so the dialog for a new refuel returns here at once.
    DataSet *ds = m_source;
    if (!ds || ds->recNo() < 0)
        return false;
    // A recharge row is never changed here.
    if (ds->trimmed(QStringLiteral("使用类型")) == Fuel::recharge())
        return false;
    if (!commonChecks())
        return false;
    const Fuel::Refuel r = refuelOf(this);
    DbConnection &db = FleetDb();
    QString refusal;
    {
        Transaction tx(db);
        // changeInside both checks and writes, and the commit follows only an empty refusal.
        refusal = changeInside(db, ds, r);
        if (refusal.isEmpty())
            tx.commit();
    }
    if (!refusal.isEmpty())
        return refuse(refusal, nullptr, TitleInfo());
    Msg::information(QStringLiteral("加油操作成功"), TitleInfo(), this);
    accept();
    return true;
}

QString TF_cl_jyksy::changeInside(DbConnection &db, DataSet *ds, const Fuel::Refuel &r)
{
    const qint64 id = ds->value(QStringLiteral("ID")).toLongLong();
    Fuel::Stored s;
    if (!Fuel::stored(db, id, &s))
        return QStringLiteral("该加油记录已被删除，本次修改无效！");
    // Only card rows take the card lock and the fresh read; a cash row is checked and written
    // without either.
    const bool card = s.payment == Fuel::byCard();
    if (card) {
        Fuel::lockCard(db, s.card);
        // Read again under the lock: a change saved while this one waited
        // moved the balance and the amount.
        if (!Fuel::stored(db, id, &s))
            return QStringLiteral("该加油记录已被删除，本次修改无效！");
    }
    // This check runs only once the card's lock, if any, is held.
    if (!Fuel::changeable(db, id))
        return QStringLiteral("只能修改最后一次加油记录，如要修改本条加油记录，请删除本条之后的数据！");
    // Only the fields the clerk changed from what the window showed are
    // written, so another workstation's change of the others stays.
    struct Field {
        QString name;
        QVariant value;
        bool number;
    };
    const QList<Field> fields{{QStringLiteral("日期"), r.date, false},          {QStringLiteral("车牌号"), r.plate, false},
                              {QStringLiteral("油量"), r.litres, true},         {QStringLiteral("单价"), r.price, true},
                              {QStringLiteral("金额"), r.amount, true},         {QStringLiteral("上次里程"), r.lastReading, true},
                              {QStringLiteral("当前里程"), r.currentReading, true}, {QStringLiteral("运行里程"), r.distance, true},
                              {QStringLiteral("油耗"), r.consumption, true},    {QStringLiteral("备注"), r.remark, false},
                              {QStringLiteral("操作员"), r.operatorName, false}};
    QList<Field> changed;
    for (const Field &f : fields)
        if (f.number ? Fuel::cents(ds->number(f.name)) != Fuel::cents(f.value.toDouble())
                     : ds->trimmed(f.name) != f.value.toString().trimmed())
            changed << f;
    const bool amountChanged = std::any_of(changed.cbegin(), changed.cend(),
                                           [](const Field &f) { return f.name == QStringLiteral("金额"); });
    double after = 0;
    if (card && amountChanged) {
        // Gives back the stored amount and takes off the new one, in cents. For example, a balance
        // of 500.00 with 294.00 stored and 300.00 new gives 494.00; with a balance of 2.00 the
        // result is −4.00 and the change is refused.
        after = Fuel::wholeCents(Fuel::cents(s.balance.toDouble()) + Fuel::cents(s.amount) - Fuel::cents(r.amount));
        if (Fuel::cents(after) < 0)
            return QStringLiteral("加油卡 %1 余额不足，请先冲值后再加油").arg(s.card);
    }
    // If any write or the post throws, the edit is cancelled so the data set does not stay in edit
    // state, and the exception is passed on.
    ds->edit();
    try {
        // Only a card row whose amount changed gets a new 余额.
        if (card && amountChanged)
            ds->setValue(QStringLiteral("余额"), after);
        for (const Field &f : std::as_const(changed))
            ds->setValue(f.name, f.value);
        ds->post();
        logAction(s.card, QStringLiteral("加油"), QStringLiteral("加油"));
    } catch (...) {
        ds->cancel();
        throw;
    }
    return {};
}

void TF_cl_jyksy::fillFrom(DataSet *source)
{
    m_source = source;
    bbSave->setEnabled(false);
    bbxiugai->setEnabled(true);
    Edit1->setEnabled(false);
    Edit12->setEnabled(false);
    // Stored values follow the fields they derive from, so the rules that
    // fire while filling leave what was stored.
    Edit1->setEditText(source->trimmed(QStringLiteral("加油卡号")));
    date1->setText(source->text(QStringLiteral("日期")));
    setFieldText(Edit12, source->trimmed(QStringLiteral("付款方式")));
    const QString plate = source->trimmed(QStringLiteral("车牌号"));
    // A plate that is no longer in the list is added so it can still be shown.
    if (Edit2->findText(plate) < 0)
        Edit2->addItem(plate);
    // Any reading that Edit2Change proposes for this plate is overwritten by the loop below.
    setFieldText(Edit2, plate);
    int i = 0;
    // The order matters: 油量 and 单价 recompute 金额 before the stored 金额 is set, and 运行里程 and 油耗
    // likewise come after the values they derive from. For example, stored values of 40, 7.35 and
    // 290.00 end with 金额 at 290.00, not 294.00.
    for (const char *c : {"油量", "单价", "金额", "上次里程", "当前里程", "运行里程", "油耗"})
        QList<AmountEdit *>{Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9}[i++]->setValue(
            source->number(QString::fromUtf8(c)));
    Edit11->setText(source->trimmed(QStringLiteral("备注")));
    edit10->setText(source->trimmed(QStringLiteral("操作员")));
}

bool TF_cl_jyksy::openNew(QWidget *parent)
{
    TF_cl_jyksy dlg(parent);
    F_cl_jyksy = &dlg;
    // Returns true only when the dialog was accepted, which happens only after a successful save.
    return dlg.showModal() == QDialog::Accepted;
}

bool TF_cl_jyksy::openChange(DataSet *source, QWidget *parent)
{
    // Without a data set or a current row, nothing opens and the result is false.
    if (!source || source->recNo() < 0)
        return false;
    TF_cl_jyksy dlg(parent);
    F_cl_jyksy = &dlg;
    dlg.fillFrom(source);
    return dlg.showModal() == QDialog::Accepted;
}
