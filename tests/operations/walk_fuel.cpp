// The fuel-card ledger in the walk: recharges and refuels through their
// dialogs or, on either workstation, through the services the dialogs call;
// two 加油管理 windows (two clerks) whose 修改 and 删除 act at a later step on
// the row they listed. Every row carries its command's tag in 备注, so the
// walk's record and the ledger are read against each other row by row.
#include "walk.h"
#include "fleet_staff/U_cl_jykcz.h"
#include "fleet_staff/U_cl_jyksy.h"
#include "fleet_staff/fuel.h"

namespace walk {

namespace {
const QStringList &cards()
{
    static const QStringList c{QStringLiteral("K001"), QStringLiteral("K002")};
    return c;
}
const QStringList &plates()
{
    static const QStringList p{QStringLiteral("陕A111"), QStringLiteral("陕A222")};
    return p;
}
QString cardDoc(const QString &card) { return QStringLiteral("加油卡 ") + card; }
QString plateDoc(const QString &plate) { return QStringLiteral("车辆 ") + plate; }
double round2(double v) { return std::round(v * 100.0) / 100.0; }
// What a recharge that wrote its row did to the walk's record.
std::function<void(Model &)> recharged(const QString &tag, const QString &card, double amount)
{
    return [tag, card, amount](Model &m) {
        Model::FuelRow r;
        r.card = card;
        r.recharge = true;
        r.amount = amount;
        m.fuelAdded(tag, r);
    };
}
} // namespace

// --- The walk's record ---------------------------------------------------------------------------

double Model::fuelReading(const QString &plate) const
{
    for (auto it = fuelOrder.crbegin(); it != fuelOrder.crend(); ++it) {
        const FuelRow &r = fuel[*it];
        if (!r.recharge && r.plate == plate)
            return r.reading;
    }
    return 0;
}

double Model::fuelBalance(const QString &card) const
{
    double b = 0;
    for (const QString &t : fuelOrder) {
        const FuelRow &r = fuel[t];
        if (r.card == card)
            b += r.recharge ? r.amount : -r.amount;
    }
    return b;
}

void Model::fuelAdded(const QString &tag, const FuelRow &row)
{
    FuelRow r = row;
    if (!r.recharge)
        r.last = fuelReading(r.plate);
    fuel.insert(tag, r);
    fuelOrder << tag;
}

// Each row as its command reported it; every card's chain of balances in
// the ledger's order, none below 0, the newest the walk's own sum; each
// plate's newest reading the walk's.
QStringList Model::compareFuel()
{
    QStringList out;
    auto near = [](double a, double b) { return cents(a, b); };
    QSet<QString> seen;
    QHash<QString, double> chain;       // card: 余额 of its newest row so far
    QHash<QString, double> plateReading; // plate: 当前里程 of its newest row so far
    for (const auto &r : db().query("select ID, 加油卡号, 使用类型, 付款方式, 车牌号, 金额, 冲值金额, 余额, 上次里程, "
                                     "当前里程, 备注 from 车辆加油 order by ID")
                             .rows) {
        const qint64 id = r[0].toLongLong();
        const QString card = r[1].toString().trimmed(), kind = r[2].toString().trimmed(),
                      payment = r[3].toString().trimmed(), plate = r[4].toString().trimmed(),
                      tag = r[10].toString().trimmed();
        const double amount = r[5].toDouble(), recharged = r[6].toDouble(), balance = r[7].toDouble(),
                     last = r[8].toDouble(), reading = r[9].toDouble();
        const bool recharge = kind == Fuel::recharge();
        if (!card.isEmpty()) {
            const double expected = chain.value(card) + (recharge ? recharged : -amount);
            if (r[7].isNull() || !near(balance, expected))
                out << QStringLiteral("车辆加油 ID %1 (%2) of card %3: 余额 %4, the row before it %5 %6 %7")
                           .arg(id).arg(tag, card, r[7].isNull() ? QStringLiteral("empty") : money(balance),
                                money(chain.value(card)), recharge ? QStringLiteral("+") : QStringLiteral("-"),
                                money(recharge ? recharged : amount));
            if (balance < -0.005)
                out << QStringLiteral("车辆加油 ID %1 (%2): card %3 below 0 at %4").arg(id).arg(tag, card, money(balance));
            chain[card] = balance;
        } else if (!r[7].isNull()) {
            out << QStringLiteral("车辆加油 ID %1 (%2): a cash refuel with 余额 %3").arg(id).arg(tag, money(balance));
        }
        if (!recharge)
            plateReading[plate] = reading;
        if (!fuel.contains(tag)) {
            out << QStringLiteral("车辆加油 ID %1 (备注 '%2') written by no command the walk saw succeed").arg(id).arg(tag);
            continue;
        }
        seen << tag;
        const FuelRow &f = fuel[tag];
        QStringList wrong;
        if (recharge != f.recharge)
            wrong << QStringLiteral("使用类型 %1").arg(kind);
        if (card != f.card)
            wrong << QStringLiteral("加油卡号 '%1', the walk '%2'").arg(card, f.card);
        if (recharge) {
            if (!near(recharged, f.amount))
                wrong << QStringLiteral("冲值金额 %1, the walk %2").arg(money(recharged), money(f.amount));
        } else {
            if (payment != (f.card.isEmpty() ? Fuel::byCash() : Fuel::byCard()))
                wrong << QStringLiteral("付款方式 %1").arg(payment);
            if (plate != f.plate)
                wrong << QStringLiteral("车牌号 %1, the walk %2").arg(plate, f.plate);
            if (!near(amount, f.amount))
                wrong << QStringLiteral("金额 %1, the walk %2").arg(money(amount), money(f.amount));
            if (!near(reading, f.reading))
                wrong << QStringLiteral("当前里程 %1, the walk %2").arg(money(reading), money(f.reading));
            // 上次里程: the plate's newest 当前里程 when the refuel was written.
            if (!near(last, f.last))
                wrong << QStringLiteral("上次里程 %1, the plate's reading before it %2").arg(money(last), money(f.last));
        }
        if (!wrong.isEmpty())
            out << QStringLiteral("车辆加油 ID %1 (%2): %3").arg(id).arg(tag, wrong.join(QStringLiteral("; ")));
    }
    for (const QString &t : fuelOrder)
        if (!seen.contains(t))
            out << QStringLiteral("车辆加油 row %1 the walk recorded is gone").arg(t);
    for (const QString &card : cards())
        if (!near(chain.value(card), fuelBalance(card)))
            out << QStringLiteral("card %1 balance %2, the commands %3").arg(card, money(chain.value(card)), money(fuelBalance(card)));
    for (const QString &plate : plates())
        if (!near(plateReading.value(plate), fuelReading(plate)))
            out << QStringLiteral("plate %1 newest 当前里程 %2, the commands %3")
                       .arg(plate, money(plateReading.value(plate)), money(fuelReading(plate)));
    return out;
}

// --- Data and windows ----------------------------------------------------------------------------

void Walk::setUpFuel()
{
    for (const QString &c : cards())
        if (count("select count(*) from 通用资料 where 分类='加油卡号' and 名称=?", {c}) == 0)
            db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values ('加油卡号', ?, ?, '0')", {c, c});
}

// The vehicles come back each walk (the data clearing takes them), the
// ledger starts empty.
void Walk::resetFuel()
{
    closeFuelWindows();
    db().exec("delete from 车辆加油");
    db().exec("delete from 车辆档案 where 车牌号 in (?, ?)", {plates()[0], plates()[1]});
    int n = 0;
    for (const QString &p : plates())
        db().exec("insert into 车辆档案 (编号, 车牌号, 类别, 司机, 单位编码, 单位名称) values (?, ?, '自有车辆', '张三', 'A', '网点A')",
                  {QStringLiteral("90000%1").arg(++n), p});
}

void Walk::closeFuelWindows()
{
    for (auto &w : fuelWindows)
        w.reset();
}

// A refuel row one of the open 加油管理 windows lists, as it lists it.
std::optional<Walk::FuelPick> Walk::pickFuelRow()
{
    QList<int> open;
    for (int i = 0; i < int(fuelWindows.size()); ++i)
        if (fuelWindows[i] && fuelWindows[i]->CDS_SQL->recordCount() > 0)
            open << i;
    if (open.isEmpty())
        return std::nullopt;
    const int w = any(open);
    DataSet *ds = fuelWindows[w]->CDS_SQL;
    QList<int> rows;
    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->valueAt(r, QStringLiteral("使用类型")).toString().trimmed() == Fuel::refuel())
            rows << r;
    if (rows.isEmpty())
        return std::nullopt;
    // Mostly the newest refuel listed, the one a clerk knows may change.
    const int r = chance(60) ? rows.last() : any(rows);
    FuelPick p;
    p.window = w;
    p.id = ds->valueAt(r, QStringLiteral("ID")).toLongLong();
    p.tag = ds->valueAt(r, QStringLiteral("备注")).toString().trimmed();
    p.card = ds->valueAt(r, QStringLiteral("加油卡号")).toString().trimmed();
    p.plate = ds->valueAt(r, QStringLiteral("车牌号")).toString().trimmed();
    p.amount = ds->valueAt(r, QStringLiteral("金额")).toDouble();
    p.balance = ds->valueAt(r, QStringLiteral("余额")).toDouble();
    p.last = ds->valueAt(r, QStringLiteral("上次里程")).toDouble();
    p.reading = ds->valueAt(r, QStringLiteral("当前里程")).toDouble();
    return p;
}

// --- The commands --------------------------------------------------------------------------------

// A recharge's amount: mostly a top-up, now and then a correction taking
// back part of the balance the card showed when the command was prepared,
// or more than it (refused unless a recharge saved meanwhile covers it).
double Walk::rechargeAmount(const QString &card)
{
    if (!chance(20))
        return 200 + pick(130000) / 100.0;
    const double balance = Fuel::balance(db(), card).value_or(0);
    if (chance(50) && balance >= 0.01)
        return -(0.01 + pick(int(std::llround(balance * 100))) / 100.0);
    return -(balance + 0.01 + pick(5000) / 100.0);
}

// 加油卡冲值 through its dialog; now and then 0, which it refuses, or a
// correction, refused where it would take the card below 0.
Action Walk::cmdRecharge()
{
    const QString card = any(cards());
    const double amount = chance(10) ? 0 : rechargeAmount(card);
    const QString tag = fuelTag();
    return {QStringLiteral("加油卡冲值 %1 %2 %3").arg(tag, card, money(amount)),
            [card, amount, tag](DbConnection &) {
                TF_cl_jykcz d;
                d.Edit1->setEditText(card);
                d.Edit2->setValue(amount);
                d.Edit4->setText(tag);
                Msg::clearShown();
                const bool ok = d.bbSaveClick();
                Did did{Msg::lastText(), ok};
                if (ok)
                    did.money << recharged(tag, card, amount);
                return did;
            },
            false, {cardDoc(card)}};
}

// The recharge's service on either workstation, in its own transaction
// under the card's lock. The dialog writes the log row, the service none.
Action Walk::cmdRechargeService()
{
    const QString card = any(cards());
    const double amount = rechargeAmount(card);
    const QString tag = fuelTag(), date = today(), user = userName();
    return {QStringLiteral("冲值服务 %1 %2 %3").arg(tag, card, money(amount)),
            [card, amount, tag, date, user](DbConnection &c) {
                Transaction tx(c);
                double after = 0;
                const QString refusal = Fuel::recordRecharge(c, card, date, amount, tag, user, date, &after);
                if (!refusal.isEmpty())
                    return Did{refusal, false};
                tx.commit();
                Did did{QStringLiteral("余额 %1").arg(money(after)), true};
                did.logRows = 0;
                did.money << recharged(tag, card, amount);
                return did;
            },
            true, {cardDoc(card)}};
}

// 加油卡使用 through its dialog: by card or by cash, litres at a price; now
// and then more than the card holds, or a 当前里程 below the one the plate's
// pick showed.
Action Walk::cmdRefuel()
{
    const bool cash = chance(30);
    const QString card = cash ? QString() : any(cards());
    const QString plate = any(plates());
    const double litres = 10 + pick(50), price = 7 + pick(100) / 100.0;
    const bool over = !cash && chance(15);
    const double balance = cash ? 0 : Fuel::balance(db(), card).value_or(0);
    const double overAmount = balance + 0.01 + pick(5000) / 100.0;
    const bool lower = chance(12);
    const double up = 20 + pick(50000) / 100.0, down = 1 + pick(5000) / 100.0;
    const QString tag = fuelTag();
    QStringList docs{plateDoc(plate)};
    if (!cash)
        docs << cardDoc(card);
    return {QStringLiteral("加油卡使用 %1 %2 %3%4%5").arg(tag, cash ? QStringLiteral("现金") : card, plate,
                                                       over ? QStringLiteral(" over the balance") : QString(),
                                                       lower ? QStringLiteral(" reading lower") : QString()),
            [=](DbConnection &) {
                TF_cl_jyksy d;
                if (cash)
                    setFieldText(d.Edit12, Fuel::byCash());
                else
                    d.Edit1->setEditText(card);
                setFieldText(d.Edit2, plate);
                d.Edit3->setValue(litres);
                d.Edit4->setValue(price);
                if (over)
                    d.Edit5->setValue(overAmount);
                const double shownLast = d.Edit6->value();
                d.Edit7->setValue(lower && shownLast >= down ? shownLast - down : shownLast + up);
                d.Edit11->setText(tag);
                const double amount = d.Edit5->value(), reading = d.Edit7->value();
                Msg::clearShown();
                const bool ok = d.bbSaveClick();
                Did did{QStringLiteral("金额 %1 里程 %2-%3 -> %4")
                            .arg(money(amount), money(shownLast), money(reading), Msg::lastText()),
                        ok};
                if (ok)
                    did.money << [tag, card, plate, amount, reading](Model &m) {
                        Model::FuelRow r;
                        r.card = card;
                        r.plate = plate;
                        r.amount = amount;
                        r.reading = reading;
                        m.fuelAdded(tag, r);
                    };
                return did;
            },
            false, docs};
}

// The refuel's service on either workstation: the plate's reading as the
// clerk read it when the command was prepared, taken again inside the
// transaction (a refuel saved meanwhile moves it, or refuses a reading now
// below it). The service writes no log row.
Action Walk::cmdRefuelService()
{
    const bool cash = chance(30);
    const QString card = cash ? QString() : any(cards());
    const QString plate = any(plates());
    Fuel::Refuel r;
    r.card = card;
    r.payment = cash ? Fuel::byCash() : Fuel::byCard();
    r.plate = plate;
    r.date = today();
    r.operatorName = userName();
    r.litres = 10 + pick(50);
    r.price = 7 + pick(100) / 100.0;
    r.amount = round2(r.litres * r.price);
    if (!cash && chance(15))
        r.amount = Fuel::balance(db(), card).value_or(0) + 0.01 + pick(5000) / 100.0;
    r.lastReading = Fuel::previousReading(db(), plate);
    r.currentReading = r.lastReading + 20 + pick(50000) / 100.0;
    r.distance = r.currentReading - r.lastReading;
    r.consumption = round2(r.litres / r.distance * 100.0);
    r.remark = fuelTag();
    QStringList docs{plateDoc(plate)};
    if (!cash)
        docs << cardDoc(card);
    return {QStringLiteral("加油服务 %1 %2 %3 金额 %4").arg(r.remark, cash ? QStringLiteral("现金") : card, plate, money(r.amount)),
            [r](DbConnection &c) {
                Fuel::Refuel w = r;
                Transaction tx(c);
                const QString refusal = Fuel::recordRefuel(c, w, false, w.date);
                if (!refusal.isEmpty())
                    return Did{refusal, false};
                tx.commit();
                Did did{QStringLiteral("里程 %1-%2").arg(money(w.lastReading), money(w.currentReading)), true};
                did.logRows = 0;
                did.money << [w](Model &m) {
                    Model::FuelRow f;
                    f.card = w.card;
                    f.plate = w.plate;
                    f.amount = w.amount;
                    f.reading = w.currentReading;
                    m.fuelAdded(w.remark, f);
                };
                return did;
            },
            true, docs};
}

// 加油管理 opened by one of two clerks, listing today's rows; its 修改 and
// 删除 act later on what it listed.
Action Walk::cmdOpenFuelWindow()
{
    if (count("select count(*) from 车辆加油") == 0)
        return none();
    // A second clerk opens his while the first keeps hers.
    int slot = pick(int(fuelWindows.size()));
    for (int i = 0; i < int(fuelWindows.size()); ++i)
        if (!fuelWindows[i])
            slot = i;
    return {QStringLiteral("加油管理 window %1").arg(slot + 1), [this, slot](DbConnection &) {
                fuelWindows[slot].reset();
                auto w = std::make_unique<TF_cl_jygl>();
                w->frame->date1->setText(today());
                w->frame->date2->setText(today());
                Msg::clearShown();
                w->dxBarLargeButton4Click();
                const int rows = w->CDS_SQL->recordCount();
                fuelWindows[slot] = std::move(w);
                return Did{QStringLiteral("%1 rows").arg(rows), false};
            },
            false};
}

// 修改 of a refuel the window listed: its amount typed anew (at times more
// than the card can give back), its 当前里程 moved (at times below its
// 上次里程), or both.
Action Walk::cmdFuelChange()
{
    const auto p = pickFuelRow();
    if (!p)
        return none();
    const int what = pick(3); // 0 amount, 1 reading, 2 both
    const bool amountChanged = what != 1, readingChanged = what != 0;
    double amount = std::max(0.01, p->amount + (chance(50) ? 1 : -1) * (1 + pick(5000) / 100.0));
    if (!p->card.isEmpty() && chance(15))
        amount = p->amount + p->balance + 1 + pick(10000) / 100.0;
    double reading = p->reading + 1 + pick(10000) / 100.0;
    if (chance(15) && p->last >= 1)
        reading = p->last - 1;
    QStringList docs{plateDoc(p->plate)};
    if (!p->card.isEmpty())
        docs << cardDoc(p->card);
    return {QStringLiteral("加油修改 window %1 %2 (ID %3, %4 金额 %5 里程 %6-%7) to%8%9")
                .arg(p->window + 1)
                .arg(p->tag)
                .arg(p->id)
                .arg(p->card.isEmpty() ? QStringLiteral("现金") : p->card, money(p->amount), money(p->last), money(p->reading),
                     amountChanged ? QStringLiteral(" 金额 ") + money(amount) : QString(),
                     readingChanged ? QStringLiteral(" 当前里程 ") + money(reading) : QString()),
            [this, p, amount, reading, amountChanged, readingChanged](DbConnection &) {
                TF_cl_jygl *w = fuelWindows[p->window].get();
                if (!w)
                    return Did{QStringLiteral("window closed"), false};
                if (!w->CDS_SQL->locate(QStringLiteral("ID"), p->id))
                    return Did{QStringLiteral("row no longer listed"), false};
                Did did{QStringLiteral("no dialog"), false};
                ModalScript dialog([&](QDialog *dlg) {
                    auto *d = qobject_cast<TF_cl_jyksy *>(dlg);
                    if (!d)
                        return int(QDialog::Rejected);
                    if (amountChanged)
                        d->Edit5->setValue(amount);
                    if (readingChanged)
                        d->Edit7->setValue(reading);
                    Msg::clearShown();
                    did.wrote = d->bbxiugaiClick();
                    did.text = Msg::lastText();
                    return did.wrote ? int(QDialog::Accepted) : int(QDialog::Rejected);
                });
                Msg::clearShown();
                w->bbxiugaiClick();
                if (did.text == QStringLiteral("no dialog") && !Msg::shown().isEmpty())
                    did.text = Msg::lastText();
                if (did.wrote) {
                    const QString tag = p->tag;
                    did.money << [tag, amount, reading, amountChanged, readingChanged](Model &m) {
                        auto it = m.fuel.find(tag);
                        if (it == m.fuel.end()) {
                            m.faults << QStringLiteral("车辆加油 row %1 changed, the walk has it deleted").arg(tag);
                            return;
                        }
                        // The clerk's typed fields; the rest stays as the ledger has it.
                        if (amountChanged)
                            it->amount = amount;
                        if (readingChanged)
                            it->reading = reading;
                    };
                }
                return did;
            },
            false, docs};
}

// 删除 of a refuel the window listed: it deletes what the window showed, so
// the walk holds the deleted amount against its own record.
Action Walk::cmdFuelDelete()
{
    const auto p = pickFuelRow();
    if (!p)
        return none();
    QStringList docs{plateDoc(p->plate)};
    if (!p->card.isEmpty())
        docs << cardDoc(p->card);
    return {QStringLiteral("加油删除 window %1 %2 (ID %3, %4 金额 %5)")
                .arg(p->window + 1)
                .arg(p->tag)
                .arg(p->id)
                .arg(p->card.isEmpty() ? QStringLiteral("现金") : p->card, money(p->amount)),
            [this, p](DbConnection &) {
                TF_cl_jygl *w = fuelWindows[p->window].get();
                if (!w)
                    return Did{QStringLiteral("window closed"), false};
                if (!w->CDS_SQL->locate(QStringLiteral("ID"), p->id))
                    return Did{QStringLiteral("row no longer listed"), false};
                Msg::clearShown();
                Msg::scriptAnswers({true});
                w->bbDelClick();
                // Done when the question was the last thing it said.
                const QList<Msg::Shown> shown = Msg::shown();
                const bool ok = !shown.isEmpty() && shown.last().kind == Msg::Kind::Question;
                Did did{ok ? QStringLiteral("deleted") : Msg::lastText(), ok};
                if (ok) {
                    const QString tag = p->tag;
                    const double shownAmount = p->amount;
                    did.money << [tag, shownAmount](Model &m) {
                        auto it = m.fuel.find(tag);
                        if (it == m.fuel.end())
                            m.faults << QStringLiteral("车辆加油 row %1 deleted, the walk has it deleted already").arg(tag);
                        else if (!cents(it->amount, shownAmount))
                            m.faults << QStringLiteral("车辆加油 row %1 deleted with 金额 %2, its window showed %3")
                                            .arg(tag, money(it->amount), money(shownAmount));
                        m.fuel.remove(tag);
                        m.fuelOrder.removeAll(tag);
                    };
                }
                return did;
            },
            false, docs};
}

} // namespace walk
