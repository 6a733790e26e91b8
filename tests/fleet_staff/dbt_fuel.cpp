// The fuel-card ledger: recharge and refuel dialogs with their checks and
// worked figures, the ledger window's rules on which rows may change, two
// workstations on one card, and the ledger's filters with hostile text.
#include "fleettest.h"
#include "support/otherworkstation.h"
#include "platform/heldwrite.h"
#include "fleet_staff/U_cl_jygl.h"
#include "fleet_staff/U_cl_jykcz.h"
#include "fleet_staff/U_cl_jyksy.h"
#include "fleet_staff/fuel.h"
#include "shell/commands.h"
#include "shell/U_report.h"
#include "platform/report/engine.h"
#include "platform/db/dataset.h"
#include "platform/db/dbini.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QThread>
#include <QTreeView>

#include <cmath>

using namespace fleettest;

namespace {
struct Row {
    QString card, kind, payment, plate;
    double amount, recharge;
    QVariant balance;
};

// Returns the raw QVariant so that a cash refuel's null 余额 can be told apart from a balance of 0.
QVariant balanceOf(qint64 id) { return db().scalar("select 余额 from 车辆加油 where ID=?", {id}); }
// Called right after each save, so the max(ID) is the row that save wrote.
qint64 lastId() { return db().scalar("select max(ID) from 车辆加油").toLongLong(); }

// Fills the card and amount of a recharge dialog that is never shown and returns what its save
// returned. The message the save raises is what lastShown reads afterwards.
bool recharge(const QString &card, double amount)
{
    TF_cl_jykcz d;
    d.Edit1->setEditText(card);
    d.Edit2->setValue(amount);
    return d.bbSaveClick();
}

// A refuel through the dialog: litres × price give the amount.
bool refuelWith(const QString &card, const QString &plate, double amount, const QString &payment = {},
                double last = -1, double current = 0)
{
    // Edit1 takes the card, Edit2 the plate, Edit12 the payment, Edit5 the amount, and Edit6 and
    // Edit7 the last and current readings. An empty payment leaves the dialog's own choice. A last
    // reading below 0 leaves what the plate's pick filled into Edit6. The current reading is
    // always set, 0 unless given.
    TF_cl_jyksy d;
    d.Edit1->setEditText(card);
    setFieldText(d.Edit2, plate);
    if (!payment.isEmpty())
        setFieldText(d.Edit12, payment);
    d.Edit5->setValue(amount);
    if (last >= 0)
        d.Edit6->setValue(last);
    d.Edit7->setValue(current);
    return d.bbSaveClick();
}

// The other workstation's change on a card or a cash refuel, committed
// before this one acts or held open while it does.
void cardOrCashCommittedOrHeld()
{
    // Data shared by the delete and change races. 'cash' makes the refuel a cash one, with no card
    // lock and no balance. 'held' keeps the other workstation's write open in its transaction
    // while this side acts, instead of committing it first.
    QTest::addColumn<bool>("cash");
    QTest::addColumn<bool>("held");
    QTest::newRow("card, committed before") << false << false;
    QTest::newRow("card, held open") << false << true;
    QTest::newRow("cash, committed before") << true << false;
    QTest::newRow("cash, held open") << true << true;
}

} // namespace

// Each test gets a fresh logged-in environment from init, with the cards and vehicles seeded and
// the server clock fixed. cleanup drops both, so no row, ID or log entry carries from one test to
// the next.
class FuelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void seed()
    {
        // K001 and K002 are the only card numbers. The two vehicles fill the plate list, which
        // workedFigures counts together with its empty entry.
        for (const char *c : {"K001", "K002"})
            insertRow("通用资料", {{"分类", "加油卡号"}, {"编码", QString::fromUtf8(c)}, {"名称", QString::fromUtf8(c)}});
        addVehicle("100001", "陕A111", "自有车辆", "张三", "A");
        addVehicle("100002", "陕A222", "自有车辆", "李四", "A");
    }

private slots:
    void initTestCase() { RegisterFleetCommands(); }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        // The fixed server time is what the stored 操作时间 and the ledger's opening range are checked
        // against.
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    }
    void cleanup()
    {
        env.reset();
        ServerClock::reset();
    }

    void recharges_data()
    {
        // All amounts but the last go through the helper and must succeed. balances lists the 余额
        // of each stored row, and refusal is empty when the last one is accepted. Worked: 100.1 +
        // 200.2 - 300.3 is not exactly 0 in doubles, yet it lands on 0 because balances are kept
        // in whole cents. 0.004 rounds to 0 cents and counts as zero. 100 - 100.01 would leave
        // -0.01 and is refused.
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QList<double>>("balances");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("first") << QList<double>{100} << QList<double>{100} << "";
        QTest::newRow("next") << QList<double>{100, 50.5} << QList<double>{100, 150.5} << "";
        QTest::newRow("negative corrects") << QList<double>{100, -50} << QList<double>{100, 50} << "";
        QTest::newRow("a correction to exactly 0") << QList<double>{100, 30.5, -130.5} << QList<double>{100, 130.5, 0}
                                                   << "";
        QTest::newRow("corrected to 0 in whole cents") << QList<double>{100.1, 200.2, -300.3}
                                                       << QList<double>{100.1, 300.3, 0} << "";
        QTest::newRow("a correction a cent below 0") << QList<double>{100, -100.01} << QList<double>{100}
                                                     << "冲值后加油卡余额不能小于0！";
        QTest::newRow("a negative first recharge") << QList<double>{-10} << QList<double>{} << "冲值后加油卡余额不能小于0！";
        QTest::newRow("zero refused") << QList<double>{100, 0} << QList<double>{100} << "冲值金额不能为0";
        QTest::newRow("below a cent is zero") << QList<double>{0.004} << QList<double>{} << "冲值金额不能为0";
    }
    void recharges()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QList<double>, balances);
        QFETCH(QString, refusal);
        for (qsizetype i = 0; i + 1 < amounts.size(); ++i)
            QVERIFY(recharge("K001", amounts[i]));
        // The last one as a clerk types it, the cursor left in 备注.
        {
            // The dialog is shown and active with focus in Edit4, so the save must work from
            // there. On a refusal it must move focus back to the amount field Edit2.
            TF_cl_jykcz d;
            d.show();
            QApplication::setActiveWindow(&d);
            d.Edit1->setEditText("K001");
            d.Edit2->setValue(amounts.last());
            d.Edit4->setFocus();
            QApplication::processEvents();
            // Clearing first lets the check of exactly one Information box cover this save alone:
            // no second box and no warning-kind box.
            Msg::clearShown();
            QCOMPARE(d.bbSaveClick(), refusal.isEmpty());
            QApplication::processEvents();
            QCOMPARE(Msg::shown().size(), 1);
            QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
            QVERIFY2(wrongBoxShown().isEmpty(), qPrintable(wrongBoxShown()));
            if (!refusal.isEmpty())
                QVERIFY(d.Edit2->hasFocus());
        }
        QList<double> stored;
        // Every stored row must be a recharge with empty plate and payment, the server date as
        // 操作时间 and 油量 0. A refused recharge writes no row, so 'stored' equalling 'balances' also
        // shows that nothing extra was written.
        for (const auto &r : db().query("select 余额, 冲值金额, 使用类型, 车牌号, 付款方式, 操作时间, 油量 from 车辆加油 "
                                        "order by ID").rows) {
            stored << r.value(0).toDouble();
            QCOMPARE(r.value(2).toString(), QString("冲值"));
            QCOMPARE(r.value(3).toString(), QString(""));
            QCOMPARE(r.value(4).toString(), QString(""));
            QCOMPARE(r.value(5).toString(), QString("2026-12-14"));
            QCOMPARE(r.value(6).toDouble(), 0.0);
        }
        QCOMPARE(stored, balances);
        if (refusal.isEmpty())
            QVERIFY(lastShown("加油卡冲值操作成功", "提示信息"));
        else
            QVERIFY(lastShown(refusal, "提示信息"));
        // One 冲值 log entry per stored row; a refused save logs nothing.
        QCOMPARE(count("select count(*) from 操作日志 where 操作='冲值'"), balances.size());
        // An empty card is refused before anything else.
        TF_cl_jykcz d;
        d.Edit2->setValue(10);
        QVERIFY(!d.bbSaveClick());
        QVERIFY(lastShown("加油卡号不能为空", "提示信息"));
    }

    // Each check of a new refuel in its order: the first failing one speaks.
    void refuelChecks_data()
    {
        // Each row passes every check before its target and fails only that one. "amount
        // negative", for example, has a card and a plate. K001 holds 100 from the recharge below,
        // so 100.01 is refused and 100 is accepted, leaving 0. Readings going 100 to 90 are
        // refused, while 10 to 10 pass.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("message");
        QTest::newRow("card empty with card payment") << "" << "" << "加油卡" << 0.0 << 0.0 << 0.0 << "加油卡号不能为空";
        QTest::newRow("plate empty") << "K001" << "" << "" << 0.0 << 0.0 << 0.0 << "车牌号码不能为空";
        QTest::newRow("amount zero") << "K001" << "陕A111" << "" << 0.0 << 0.0 << 0.0 << "请输入本次加油金额";
        QTest::newRow("amount negative") << "K001" << "陕A111" << "" << -5.0 << 0.0 << 0.0 << "请输入本次加油金额";
        QTest::newRow("cash amount negative") << "" << "陕A111" << "现金" << -5.0 << 0.0 << 0.0 << "请输入本次加油金额";
        QTest::newRow("readings backwards") << "K001" << "陕A111" << "" << 10.0 << 100.0 << 90.0
                                            << "里程信息输入不正确，请重新输入";
        QTest::newRow("card never recharged") << "K002" << "陕A111" << "" << 10.0 << 0.0 << 10.0
                                              << "没有对加油卡 K002 冲值,不能用该加油卡加油";
        QTest::newRow("a cent over the balance") << "K001" << "陕A111" << "" << 100.01 << 0.0 << 10.0
                                                 << "加油卡 K001 余额不足，请先冲值后再加油";
        QTest::newRow("the whole balance") << "K001" << "陕A111" << "" << 100.0 << 0.0 << 10.0 << "加油操作成功";
        QTest::newRow("equal readings") << "K001" << "陕A111" << "" << 50.0 << 10.0 << 10.0 << "加油操作成功";
    }
    void refuelChecks()
    {
        QFETCH(QString, card);
        QFETCH(QString, plate);
        QFETCH(QString, payment);
        QFETCH(double, amount);
        QFETCH(double, last);
        QFETCH(double, current);
        QFETCH(QString, message);
        recharge("K001", 100);
        // The log is cleared and the rows counted after the recharge, so only the refuel's own row
        // and log entry are compared.
        clearLog();
        const int before = count("select count(*) from 车辆加油");
        const bool ok = refuelWith(card, plate, amount, payment, last, current);
        QVERIFY(lastShown(message, "提示信息"));
        QCOMPARE(ok, message == "加油操作成功");
        QCOMPARE(count("select count(*) from 车辆加油"), before + (ok ? 1 : 0));
        QCOMPARE(logRows().size(), ok ? 1 : 0);
        if (ok)
            QCOMPARE(balanceOf(lastId()).toDouble(), 100.0 - amount);
    }

    void cashAndCardPayments()
    {
        recharge("K001", 100);
        // Cash: no card, no balance.
        QVERIFY(refuelWith("", "陕A111", 30, "现金"));
        // A cash row keeps an empty card and a null 余额, not 0, which is why isNull is checked.
        auto r = db().query("select 加油卡号, 付款方式, 余额 from 车辆加油 where ID=?", {lastId()}).rows.first();
        QCOMPARE(r.value(0).toString(), QString(""));
        QCOMPARE(r.value(1).toString(), QString("现金"));
        QVERIFY(r.value(2).isNull());
        // A card number beats a payment chosen as cash.
        QVERIFY(refuelWith("K001", "陕A111", 40, "现金"));
        r = db().query("select 加油卡号, 付款方式, 余额 from 车辆加油 where ID=?", {lastId()}).rows.first();
        // The stored payment becomes 加油卡. The balance is 100 - 40 = 60 because the cash refuel of
        // 30 left the card untouched.
        QCOMPARE(r.value(1).toString(), QString("加油卡"));
        QCOMPARE(r.value(2).toDouble(), 60.0);
        // The recharge and both refuels are logged in order; the cash refuel's entry has an empty
        // card part.
        QCOMPARE(logRows(), (QStringList{"K001|加油卡冲值|冲值|加油卡冲值", "|加油|加油|加油卡使用",
                                         "K001|加油|加油|加油卡使用"}));
    }

    void workedFigures()
    {
        recharge("K001", 1000);
        // Readings 0 to 1000 give 陕A111 a previous reading for the new dialog to pick up.
        QVERIFY(refuelWith("K001", "陕A111", 10, "", 0, 1000));
        TF_cl_jyksy d;
        // A new dialog opens with payment 加油卡 and no card chosen.
        QCOMPARE(d.Edit12->currentText(), QString("加油卡"));
        QCOMPARE(d.Edit1->currentText(), QString(""));
        QCOMPARE(d.Edit2->count(), 3); // "", 陕A111, 陕A222
        setFieldText(d.Edit2, "陕A111");
        QCOMPARE(d.Edit6->value(), 1000.0);    // previous reading of the plate
        setFieldText(d.Edit2, "陕A222");
        QCOMPARE(d.Edit6->value(), 0.0);       // first refuel of a plate
        setFieldText(d.Edit2, "陕A111");
        d.Edit7->setValue(1250);
        // Edit8 is current minus last: 1250 - 1000 = 250.
        QCOMPARE(d.Edit8->value(), 250.0);
        d.Edit3->setValue(20);
        d.Edit4->setValue(7.35);
        // Edit5 is Edit3 × Edit4: 20 × 7.35 = 147. Edit9 is litres per 100 of distance: 20 / 250 ×
        // 100 = 8.
        QCOMPARE(d.Edit5->value(), 147.0);
        QCOMPARE(d.Edit9->value(), 8.0);
        // Equal readings leave the distance; no litres leave the consumption.
        d.Edit7->setValue(1000);
        QCOMPARE(d.Edit8->value(), 250.0);
        d.Edit3->setValue(0);
        QCOMPARE(d.Edit9->value(), 8.0);
        // The card chooses the payment.
        d.Edit1->setEditText("K001");
        QCOMPARE(d.Edit12->currentText(), QString("加油卡"));
        d.Edit1->setEditText("");
        QCOMPARE(d.Edit12->currentText(), QString("现金"));
        d.Edit1->setEditText("K001");
        grab(&d, "refuel_dialog");
    }

    // A refuel's balance is stored in whole cents too, when saved and when
    // changed: 0.1 + 0.2 on the card, refuels of 0.3 leave exactly 0.
    void refuelBalancesInWholeCents()
    {
        // 0.1 + 0.2 in doubles is a hair over 0.3. With balances in cents, the 0.3 refuel leaves
        // exactly 0 rather than a tiny remainder.
        QVERIFY(recharge("K001", 0.1));
        QVERIFY(recharge("K001", 0.2));
        QVERIFY(refuelWith("K001", "陕A111", 0.3));
        QCOMPARE(balanceOf(lastId()).toDouble(), 0.0);
        // The card is back at 0.3, and the 0.1 refuel leaves 0.2. Changing that refuel to 0.3
        // through the ledger must work from the 0.3 before it and give 0.
        QVERIFY(recharge("K001", 0.1));
        QVERIFY(recharge("K001", 0.2));
        QVERIFY(refuelWith("K001", "陕A111", 0.1));
        TF_cl_jygl w;
        // Running dxBarLargeButton4 fills CDS_SQL, and locate makes the refuel the current row
        // that bbxiugai opens. The script drives the modal dialog and closes it on the save's
        // result.
        w.frame->run("dxBarLargeButton4");
        QVERIFY(w.CDS_SQL->locate("ID", lastId()));
        ModalScript script([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_cl_jyksy *>(dlg);
            d->Edit5->setValue(0.3);
            return int(d->bbxiugaiClick() ? QDialog::Accepted : QDialog::Rejected);
        });
        w.frame->run("bbxiugai");
        QCOMPARE(db().scalar("select 金额 from 车辆加油 where ID=?", {lastId()}).toDouble(), 0.3);
        QCOMPARE(balanceOf(lastId()).toDouble(), 0.0);
        // Every stored balance equals itself rounded to cents, and none is negative.
        for (const auto &r : db().query("select 余额 from 车辆加油 order by ID").rows) {
            const double b = r.value(0).toDouble();
            QCOMPARE(b, std::round(b * 100) / 100);
        }
        QCOMPARE(count("select count(*) from 车辆加油 where 余额 < 0"), 0);
    }

    // Change of a card refuel through the ledger: 100 → 120 on a stored
    // balance of 30 gives 10; 140 is refused.
    void changeBalance()
    {
        recharge("K001", 130);
        QVERIFY(refuelWith("K001", "陕A111", 100));
        // 130 - 100 = 30.
        QCOMPARE(balanceOf(lastId()).toDouble(), 30.0);
        TF_cl_jygl w;
        w.frame->run("dxBarLargeButton4");
        QVERIFY(w.CDS_SQL->locate("ID", lastId()));
        // Opens the change dialog on the located row. Card, payment and the new-save button must
        // be off, and the amount must start at the stored 100. Returns whether the dialog's save
        // took.
        auto change = [&](double amount) {
            bool saved = false;
            ModalScript script([&](QDialog *dlg) {
                auto *d = qobject_cast<TF_cl_jyksy *>(dlg);
                EXPECT(d && !d->Edit1->isEnabled() && !d->Edit12->isEnabled() && !d->bbSave->isEnabled());
                EXPECT_EQ(d->Edit5->value(), 100.0);
                d->Edit5->setValue(amount);
                saved = d->bbxiugaiClick();
                return int(saved ? QDialog::Accepted : QDialog::Rejected);
            });
            w.frame->run("bbxiugai");
            return saved;
        };
        // 140 would leave 130 - 140 = -10, so it is refused and 30 stays. 120 gives 130 - 120 =
        // 10, written both to the table and to the window's dataset.
        QVERIFY(!change(140));
        QVERIFY2(lastShown("加油卡 K001 余额不足，请先冲值后再加油", "提示信息"), qPrintable(Msg::lastText()));
        QCOMPARE(balanceOf(lastId()).toDouble(), 30.0);
        QVERIFY(change(120));
        QCOMPARE(balanceOf(lastId()).toDouble(), 10.0);
        QCOMPARE(w.CDS_SQL->number("余额"), 10.0);
        QCOMPARE(db().scalar("select 金额 from 车辆加油 where ID=?", {lastId()}).toDouble(), 120.0);
        // A cash refuel keeps its empty balance.
        QVERIFY(refuelWith("", "陕A111", 30, "现金"));
        w.frame->run("dxBarLargeButton4");
        QVERIFY(w.CDS_SQL->locate("ID", lastId()));
        ModalScript script([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_cl_jyksy *>(dlg);
            d->Edit5->setValue(35);
            return int(d->bbxiugaiClick() ? QDialog::Accepted : QDialog::Rejected);
        });
        w.frame->run("bbxiugai");
        // The cash row's amount becomes 35 while its 余额 stays null.
        QVERIFY(balanceOf(lastId()).isNull());
        QCOMPARE(db().scalar("select 金额 from 车辆加油 where ID=?", {lastId()}).toDouble(), 35.0);
    }

    // Which rows may change: the newest card refuel of the table that is
    // also the newest row of its card; cash always; recharges never.
    void changeableRows()
    {
        // Each card holds 500. a is K001's refuel and b K002's later one, followed by the cash
        // refuel. a is not the newest card refuel of the table, so it is fixed; b is, and cash is
        // changeable regardless.
        recharge("K001", 500);
        recharge("K002", 500);
        QVERIFY(refuelWith("K001", "陕A111", 10));
        const qint64 a = lastId();
        QVERIFY(refuelWith("K002", "陕A222", 20));
        const qint64 b = lastId();
        QVERIFY(refuelWith("", "陕A222", 5, "现金"));
        const qint64 cash = lastId();
        TF_cl_jygl w;
        w.frame->run("dxBarLargeButton4");
        QVERIFY(!Fuel::changeable(db(), a));
        QVERIFY(Fuel::changeable(db(), b));
        QVERIFY(Fuel::changeable(db(), cash));
        // Card A then card B: A is refused, B goes, then A.
        QVERIFY(w.CDS_SQL->locate("ID", a));
        w.frame->run("bbDel");
        QVERIFY2(lastShown("只能删除最后一次加油记录，如要修改本条加油记录，请删除本条之后的数据！", "提示信息"),
                 qPrintable(Msg::lastText()));
        {
            // This script would reject any dialog. seen 0 shows that 修改 on a opens none and only
            // shows the refusal.
            ModalScript script([](QDialog *) { return int(QDialog::Rejected); });
            w.frame->run("bbxiugai");
            QCOMPARE(script.seen, 0);
        }
        QVERIFY(lastShown("只能修改最后一次加油记录，如要修改本条加油记录，请删除本条之后的数据！", "提示信息"));
        QVERIFY(w.CDS_SQL->locate("ID", b));
        // The first delete's confirmation is answered no and b stays. The second is answered yes
        // and b is gone, which makes a the newest card refuel again.
        Msg::scriptAnswers({false});
        w.frame->run("bbDel");
        QCOMPARE(count("select count(*) from 车辆加油 where ID=?", {b}), 1);
        Msg::scriptAnswers({true});
        w.frame->run("bbDel");
        QCOMPARE(count("select count(*) from 车辆加油 where ID=?", {b}), 0);
        QVERIFY(Fuel::changeable(db(), a));
        // A refuel followed by a recharge of the same card stays fixed.
        recharge("K001", 50);
        QVERIFY(!Fuel::changeable(db(), a));
        QVERIFY(w.CDS_SQL->locate("ID", a));
        w.frame->run("bbDel");
        QVERIFY(lastShown("只能删除最后一次加油记录，如要修改本条加油记录，请删除本条之后的数据！", "提示信息"));
        QCOMPARE(count("select count(*) from 车辆加油 where ID=?", {a}), 1);
        // Only b's delete is logged; the refused deletes and the declined confirmation log
        // nothing.
        QCOMPARE(logRows().filter("删除加油"), QStringList{"K002|删除加油|删除|加油管理"});
    }

    // 删除 gives the card back what the window showed: a refuel another
    // workstation changed after the window listed it stays, whether that
    // change committed before the delete or is held open while it runs.
    void deleteRefusesARowChangedMeanwhile_data() { cardOrCashCommittedOrHeld(); }
    void deleteRefusesARowChangedMeanwhile()
    {
        QFETCH(bool, cash);
        QFETCH(bool, held);
        recharge("K001", 130);
        QVERIFY(refuelWith(cash ? "" : "K001", "陕A111", 100, cash ? "现金" : ""));
        const qint64 id = lastId();
        TF_cl_jygl w;
        w.frame->run("dxBarLargeButton4");
        QVERIFY(w.CDS_SQL->locate("ID", id));
        // Cleared so that the empty log at the end shows the refused delete wrote nothing.
        clearLog();
        // The change as the refuel dialog writes it: 100 to 120 under the card's lock.
        const auto change = [id, cash](DbConnection &c) {
            if (!cash)
                Fuel::lockCard(c, "K001");
            c.exec(cash ? "update 车辆加油 set 金额=120 where ID=?" : "update 车辆加油 set 金额=120, 余额=10 where ID=?", {id});
        };
        // The confirmation is answered yes, so the refusal can only come from the changed row.
        Msg::scriptAnswers({true});
        if (held) {
            // The other side's change is open while bbDel runs, and finish reports whether it
            // committed. Waiting is expected only on PostgreSQL.
            HeldWrite other(*env, change);
            w.frame->run("bbDel");
            QVERIFY2(other.finish(), qPrintable(other.error()));
            QCOMPARE(other.waited(), env->isPostgres());
        } else {
            // Here finish completes the other workstation's change before the delete starts, after
            // the window had already listed the row at 100.
            OtherWorkstation other(*env, change, 0);
            QVERIFY(other.finish());
            w.frame->run("bbDel");
        }
        QVERIFY2(lastShown("该记录已被其他用户修改，请刷新后再操作！", "提示信息"), qPrintable(Msg::lastText()));
        // The other side's 120 stays and, for a card, so does its balance of 130 - 120 = 10.
        QCOMPARE(db().scalar("select 金额 from 车辆加油 where ID=?", {id}).toDouble(), 120.0);
        if (!cash)
            QCOMPARE(balanceOf(id).toDouble(), 10.0);
        QCOMPARE(logRows(), QStringList{});
    }

    // 修改 writes only what its clerk changed: another workstation changed
    // the amount (100 to 120) after the window listed the refuel, this clerk
    // moves only 当前里程; the amount and the card's balance stay the other's.
    void changeKeepsAnotherWorkstationsAmount_data() { cardOrCashCommittedOrHeld(); }
    void changeKeepsAnotherWorkstationsAmount()
    {
        QFETCH(bool, cash);
        QFETCH(bool, held);
        recharge("K001", 130);
        // Readings 0 to 1000 are stored, so moving 当前里程 to 1100 gives 运行里程 1100 - 0 = 1100.
        QVERIFY(refuelWith(cash ? "" : "K001", "陕A111", 100, cash ? "现金" : "", 0, 1000));
        const qint64 id = lastId();
        TF_cl_jygl w;
        w.frame->run("dxBarLargeButton4");
        QVERIFY(w.CDS_SQL->locate("ID", id));
        const auto change = [id, cash](DbConnection &c) {
            if (!cash)
                Fuel::lockCard(c, "K001");
            c.exec(cash ? "update 车辆加油 set 金额=120 where ID=?" : "update 车辆加油 set 金额=120, 余额=10 where ID=?", {id});
        };
        // The dialog is modal, so results are copied out of the script and checked once run
        // returns.
        bool saved = false, waited = false, committed = false;
        QString error;
        ModalScript script([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_cl_jyksy *>(dlg);
            EXPECT(d);
            if (!d)
                return int(QDialog::Rejected);
            d->Edit7->setValue(1100);
            // Held: the other transaction is open while bbxiugaiClick runs. Otherwise it commits
            // just before, after the dialog had read 100 into Edit5.
            if (held) {
                HeldWrite other(*env, change);
                saved = d->bbxiugaiClick();
                committed = other.finish();
                waited = other.waited();
                error = other.error();
            } else {
                OtherWorkstation other(*env, change, 0);
                committed = other.finish();
                saved = d->bbxiugaiClick();
            }
            return int(saved ? QDialog::Accepted : QDialog::Rejected);
        });
        w.frame->run("bbxiugai");
        QVERIFY2(committed, qPrintable(error));
        if (held)
            QCOMPARE(waited, env->isPostgres());
        QVERIFY2(saved, qPrintable(Msg::lastText()));
        const auto r = db().query("select 金额, 余额, 当前里程, 运行里程 from 车辆加油 where ID=?", {id}).rows.first();
        // 120, and for a card the balance 10, are the other side's values, although the clerk's
        // dialog still held 100. Only the reading and the distance derived from it come from this
        // save.
        QCOMPARE(r.value(0).toDouble(), 120.0);
        if (cash)
            QVERIFY(r.value(1).isNull());
        else
            QCOMPARE(r.value(1).toDouble(), 10.0);
        QCOMPARE(r.value(2).toDouble(), 1100.0);
        QCOMPARE(r.value(3).toDouble(), 1100.0);
    }

    // 修改 and 删除 are off on a recharge row after a query, a click and a
    // keyboard move.
    void rechargeRowsDisableChanges()
    {
        QVERIFY(recharge("K001", 100));
        QVERIFY(refuelWith("K001", "陕A111", 10));
        TF_cl_jygl w;
        w.show();
        w.frame->run("dxBarLargeButton4");
        // Rows are listed recharge first, so the current row after the query is the recharge and
        // both commands start off while printing stays on.
        QCOMPARE(w.CDS_SQL->recNo(), 0);
        QCOMPARE(w.CDS_SQL->trimmed("使用类型"), QString("冲值"));
        QVERIFY(!w.frame->isCommandEnabled("bbxiugai"));
        QVERIFY(!w.frame->isCommandEnabled("bbDel"));
        QVERIFY(w.frame->isCommandEnabled("bbPrint"));
        // The keys go through the grid's view, so the command state follows the current row on
        // keyboard moves, not only on clicks.
        QTreeView *view = w.MainGrid->view();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(w.CDS_SQL->trimmed("使用类型"), QString("加油"));
        QVERIFY(w.frame->isCommandEnabled("bbxiugai"));
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(w.CDS_SQL->trimmed("使用类型"), QString("冲值"));
        QVERIFY(!w.frame->isCommandEnabled("bbxiugai"));
        QVERIFY(!w.frame->isCommandEnabled("bbDel"));
        // The handlers themselves do nothing on such a row.
        w.bbDelClick();
        w.bbxiugaiClick();
        QCOMPARE(count("select count(*) from 车辆加油"), 2);
        // Colours of both kinds.
        QCOMPARE(w.MainGrid->view()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(206, 217, 248));
        QCOMPARE(w.MainGrid->view()->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(193, 254, 255));
        // The footer counts both rows and sums only the recharge's 冲值金额 of 100.
        QCOMPARE(w.MainGrid->footerText("日期"), QString("票数: 2"));
        QCOMPARE(w.MainGrid->footerText("冲值金额"), QString("100.00"));
        grab(&w, "fuel_ledger");
    }

    // Another workstation refuels the vehicle (当前里程 1200) after this
    // dialog read 上次里程 1000 at the pick: committed before the save, or
    // held open while it runs (the save waits for it on PostgreSQL). The
    // save reads 上次里程 in its own transaction, and the distance and the
    // consumption derived from it follow; a reading the user typed stays his,
    // and a 当前里程 below the new reading is refused.
    void refuelReadsTheReadingSavedMeanwhile_data()
    {
        // A typedLast of -1 keeps Edit6 as the pick read it. Worked: 30 litres at 7 make 210. With
        // 上次里程 re-read as 1200 and current 1300, the distance is 100 and consumption 30 / 100 ×
        // 100 = 30. K001 is left with 1000 - 210 = 790, or 1000 - 50 - 210 = 740 when the other
        // refuel used the same card. A typed 900 gives 400 and 7.5.
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("otherCard");
        QTest::addColumn<double>("typedLast"); // -1: as the pick read it
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // 上次里程|当前里程|运行里程|油耗|余额 of this refuel
        QTest::newRow("committed before the save") << false << "" << -1.0 << 1300.0 << "加油操作成功"
                                                   << "1200|1300|100|30|790";
        QTest::newRow("held open, cash") << true << "" << -1.0 << 1300.0 << "加油操作成功" << "1200|1300|100|30|790";
        QTest::newRow("held open, the same card") << true << "K001" << -1.0 << 1300.0 << "加油操作成功"
                                                  << "1200|1300|100|30|740";
        QTest::newRow("held open, below the new reading") << true << "" << -1.0 << 1100.0
                                                          << "里程信息输入不正确，请重新输入" << "";
        QTest::newRow("a typed reading stays") << false << "" << 900.0 << 1300.0 << "加油操作成功"
                                               << "900|1300|400|7.5|790";
    }
    void refuelReadsTheReadingSavedMeanwhile()
    {
        QFETCH(bool, held);
        QFETCH(QString, otherCard);
        QFETCH(double, typedLast);
        QFETCH(double, current);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        recharge("K001", 1000);
        // This cash refuel with readings 0 to 1000 sets the last reading the dialog picks, and
        // leaves K001 at 1000.
        QVERIFY(refuelWith("", "陕A111", 10, "现金", 0, 1000));
        clearLog();
        const TestEnv &e = *env;
        // The other workstation's 50 on the same plate, from 1000 to 1200, paid in cash when
        // otherCard is empty. A refusal is thrown, so finish reports the refuel as not written.
        const auto otherRefuel = [otherCard](DbConnection &c) {
            Fuel::Refuel r;
            r.card = otherCard;
            r.payment = otherCard.isEmpty() ? QString("现金") : QString("加油卡");
            r.date = "2026-12-14";
            r.plate = "陕A111";
            r.amount = 50;
            r.lastReading = 1000;
            r.currentReading = 1200;
            r.distance = 200;
            const QString refusal = Fuel::recordRefuel(c, r, false, "2026-12-14");
            if (!refusal.isEmpty())
                throw DbError(refusal);
        };
        bool saved = false, committed = false, waited = false;
        QString error;
        double shownAfter = 0;
        // openNew runs this script inside its modal dialog, once, as seen confirms. The dialog
        // picks the plate and reads 1000, then the other refuel happens around its save.
        ModalScript script([&](QDialog *d) {
            auto *w = qobject_cast<TF_cl_jyksy *>(d);
            EXPECT(w);
            if (!w)
                return int(QDialog::Rejected);
            w->Edit1->setEditText("K001");
            setFieldText(w->Edit2, "陕A111");
            EXPECT_EQ(w->Edit6->value(), 1000.0);
            if (typedLast >= 0)
                w->Edit6->setValue(typedLast);
            w->Edit7->setValue(current);
            w->Edit3->setValue(30);
            w->Edit4->setValue(7);
            if (held) {
                HeldWrite other(e, otherRefuel);
                saved = w->bbSaveClick();
                committed = other.finish();
                waited = other.waited();
                error = other.error();
            } else {
                OtherWorkstation other(e, otherRefuel, 0);
                committed = other.finish();
                saved = w->bbSaveClick();
            }
            // Read after the save to see whether a refused save left the re-read reading in Edit6.
            shownAfter = w->Edit6->value();
            return w->result();
        });
        TF_cl_jyksy::openNew(nullptr);
        QCOMPARE(script.seen, 1);
        QVERIFY2(committed, qPrintable(error));
        if (held)
            QCOMPARE(waited, env->isPostgres());
        QVERIFY(lastShown(message, "提示信息"));
        QCOMPARE(saved, !stored.isEmpty());
        // The other workstation's refuel read 1000, this one's is the newest.
        QCOMPARE(column("select 上次里程 from 车辆加油 where 金额=50"), QStringList{"1000"});
        if (saved) {
            const auto r = db().query("select 上次里程, 当前里程, 运行里程, 油耗, 余额 from 车辆加油 where ID=?", {lastId()})
                               .rows.first();
            QStringList got;
            for (const QVariant &v : r)
                got << QString::number(v.toDouble());
            QCOMPARE(got.join('|'), stored);
            QCOMPARE(logRows(), QStringList{"K001|加油|加油|加油卡使用"});
        } else {
            // 210 is this dialog's amount (30 × 7); a refused save wrote no row with it.
            QCOMPARE(count("select count(*) from 车辆加油 where 金额=210"), 0);
            QCOMPARE(logRows(), QStringList{});
            // The dialog now shows the reading it was refused on.
            QCOMPARE(shownAfter, 1200.0);
        }
    }

    // A correction through the dialog and another workstation's refuel of
    // the same card (100 on it, the refuel 60): the refuel held open in its
    // transaction while the dialog saves (which waits for it on PostgreSQL),
    // or made after the correction was saved. The later one reads the
    // balance the earlier left, so the card never ends below 0, and each
    // side says what it wrote.
    void rechargeRacesARefuel_data()
    {
        QTest::addColumn<bool>("refuelHeld");
        QTest::addColumn<double>("correction");
        QTest::addColumn<QString>("rechargeSays");
        QTest::addColumn<QString>("refuelSays"); // "" when written
        QTest::addColumn<double>("balance");
        // 100 is on the card. When the held refuel of 60 lands first, 40 is left: -30 gives 10,
        // -40 gives 0, and -50 would give -10, so it is refused and 40 remains. With the
        // correction first, -30 makes 70 and the refuel then leaves 10. -50 makes 50 and the
        // refuel of 60 is refused, leaving 50.
        const QString stored = "加油卡冲值操作成功", refused = "冲值后加油卡余额不能小于0！";
        QTest::newRow("refuel held, the correction still fits") << true << -30.0 << stored << "" << 10.0;
        QTest::newRow("refuel held, the correction to exactly 0") << true << -40.0 << stored << "" << 0.0;
        QTest::newRow("refuel held, the correction no longer fits") << true << -50.0 << refused << "" << 40.0;
        QTest::newRow("correction first, both fit") << false << -30.0 << stored << "" << 10.0;
        QTest::newRow("correction first, the refuel no longer fits")
            << false << -50.0 << stored << "加油卡 K001 余额不足，请先冲值后再加油" << 50.0;
    }
    void rechargeRacesARefuel()
    {
        QFETCH(bool, refuelHeld);
        QFETCH(double, correction);
        QFETCH(QString, rechargeSays);
        QFETCH(QString, refuelSays);
        QFETCH(double, balance);
        QVERIFY(recharge("K001", 100));
        clearLog();
        // Throwing the refusal makes other.error() carry its text, which is compared with
        // refuelSays.
        const auto otherRefuel = [](DbConnection &c) {
            Fuel::Refuel r;
            r.card = "K001";
            r.payment = "加油卡";
            r.date = "2026-12-14";
            r.plate = "陕A111";
            r.amount = 60;
            r.currentReading = 10;
            r.distance = 10;
            const QString refusal = Fuel::recordRefuel(c, r, false, "2026-12-14");
            if (!refusal.isEmpty())
                throw DbError::refusal(refusal);
        };
        TF_cl_jykcz d;
        d.Edit1->setEditText("K001");
        d.Edit2->setValue(correction);
        Msg::clearShown();
        bool saved = false, refuelled = false;
        QString refuelError;
        // Held: the refuel's transaction is open during the save. Otherwise the save runs first
        // and the refuel is started and finished after it.
        if (refuelHeld) {
            HeldWrite other(*env, otherRefuel);
            saved = d.bbSaveClick();
            refuelled = other.finish();
            refuelError = other.error();
            QCOMPARE(other.waited(), env->isPostgres());
        } else {
            saved = d.bbSaveClick();
            HeldWrite other(*env, otherRefuel);
            refuelled = other.finish();
            refuelError = other.error();
        }
        // What each side said.
        QVERIFY2(lastShown(rechargeSays, "提示信息"), qPrintable(Msg::lastText()));
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        QVERIFY2(wrongBoxShown().isEmpty(), qPrintable(wrongBoxShown()));
        QCOMPARE(saved, rechargeSays == "加油卡冲值操作成功");
        QCOMPARE(refuelError, refuelSays);
        QCOMPARE(refuelled, refuelSays.isEmpty());
        // What was written: the rows each side reported and nothing else,
        // every row's balance the one before it with its own change.
        QCOMPARE(count("select count(*) from 车辆加油 where 冲值金额<0"), saved ? 1 : 0);
        QCOMPARE(count("select count(*) from 车辆加油 where 金额=60"), refuelled ? 1 : 0);
        QCOMPARE(logRows(), saved ? QStringList{"K001|加油卡冲值|冲值|加油卡冲值"} : QStringList{});
        // Rebuilds the card's balance in ID order as each row's recharge minus its amount. Every
        // stored 余额 must match the running total and never drop below 0 in cents. The last total
        // must equal both the row's expected balance and Fuel::balance.
        double running = 0;
        for (const auto &r : db().query("select 冲值金额, 金额, 余额 from 车辆加油 where 加油卡号='K001' order by ID").rows) {
            running += r.value(0).toDouble() - r.value(1).toDouble();
            QCOMPARE(r.value(2).toDouble(), running);
            QVERIFY(Fuel::cents(running) >= 0);
        }
        QCOMPARE(running, balance);
        QCOMPARE(*Fuel::balance(db(), "K001"), balance);
    }

    // Two workstations refuelling one card at once: every row's balance is
    // the one before it less its amount.
    void twoConnectionsKeepTheChain()
    {
        recharge("K001", 1000);
        const int perWorker = 15;
        // Each worker opens its own connection to the shared database. Per refuel, inside a
        // transaction, it locks the card, reads the balance through checkCardPays and inserts the
        // row with that balance minus 10. A DbError abandons the attempt and the same refuel is
        // retried; a failed open or a refusal returns early, which the row count below would
        // expose.
        auto worker = [&](int id) {
            DbConnection c(QString("fuel_%1").arg(id));
            QString error;
            if (!openSharedDatabase(c, env->folder(), env->ini(), true, &error))
                return;
            for (int i = 0; i < perWorker; ++i) {
                for (;;) {
                    try {
                        Transaction tx(c);
                        Fuel::lockCard(c, "K001");
                        Fuel::Refuel r;
                        r.card = "K001";
                        r.payment = "加油卡";
                        r.plate = "陕A111";
                        r.amount = 10;
                        double before = 0;
                        // An empty result means the card may pay, with before filled with its
                        // current balance.
                        if (!Fuel::checkCardPays(c, r, &before).isEmpty())
                            return;
                        Fuel::insertRefuel(c, r, before - r.amount, "2026-12-14");
                        tx.commit();
                        break;
                    } catch (const DbError &) {
                        QThread::msleep(2); // SQLite busy: try again
                    }
                }
            }
        };
        QThread *a = QThread::create(worker, 1);
        QThread *b = QThread::create(worker, 2);
        a->start();
        b->start();
        // Up to two minutes per thread.
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        const auto rows = db().query("select 冲值金额, 金额, 余额 from 车辆加油 where 加油卡号='K001' order by ID").rows;
        // 1 recharge + 2 × 15 refuels = 31 rows, ending at 1000 - 10 × 30 = 700.
        QCOMPARE(rows.size(), 1 + 2 * perWorker);
        double running = 0;
        for (const auto &r : rows) {
            running += r.value(0).toDouble() - r.value(1).toDouble();
            QCOMPARE(r.value(2).toDouble(), running);
        }
        QCOMPARE(running, 1000.0 - 10 * 2 * perWorker);
    }

    void ledgerQueries_data()
    {
        // The rows written below are: one recharge, two K001 refuels, a cash refuel, and a
        // recharge dated in the month before. The opening range leaves out the last, so 4 show.
        // '001' matches K001's three rows, but not the cash row with its empty card. '7.3' matches
        // the 7.35 price as text, and '8' the consumption 20 / 250 × 100 = 8. The hostile, '%' and
        // quote rows match nothing.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rows");
        QTest::newRow("opening filters") << "" << "" << "" << "加油卡号" << "" << 4;
        QTest::newRow("recharges") << "冲值" << "" << "" << "加油卡号" << "" << 1;
        QTest::newRow("cash") << "" << "现金" << "" << "加油卡号" << "" << 1;
        QTest::newRow("plate") << "" << "" << "陕A222" << "加油卡号" << "" << 1;
        QTest::newRow("card part") << "" << "" << "" << "加油卡号" << "001" << 3;
        QTest::newRow("price as text") << "" << "" << "" << "单价" << "7.3" << 1;
        QTest::newRow("consumption as text") << "" << "" << "" << "油耗" << "8" << 1;
        QTest::newRow("hostile") << "" << "" << "" << "加油卡号" << "'; delete from 车辆加油; --" << 0;
        QTest::newRow("percent literal") << "" << "" << "" << "加油卡号" << "%" << 0;
        QTest::newRow("quote in number column") << "" << "" << "" << "运行里程" << "' or ''='" << 0;
    }
    void ledgerQueries()
    {
        QFETCH(QString, kind);
        QFETCH(QString, payment);
        QFETCH(QString, plate);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, rows);
        recharge("K001", 500);
        {
            // Readings 0 to 250 with 20 litres at 7.35 give an amount of 147 and a consumption of
            // 8.
            TF_cl_jyksy d;
            d.Edit1->setEditText("K001");
            setFieldText(d.Edit2, "陕A111");
            d.Edit7->setValue(250);
            d.Edit3->setValue(20);
            d.Edit4->setValue(7.35);
            QVERIFY(d.bbSaveClick());
        }
        QVERIFY(refuelWith("K001", "陕A111", 10, "", 250, 260));
        QVERIFY(refuelWith("", "陕A222", 5, "现金"));
        // Last month's row is outside the opening range.
        insertRow("车辆加油", {{"加油卡号", "K001"}, {"使用类型", "冲值"}, {"日期", "2026-11-30"}, {"车牌号", ""},
                               {"付款方式", ""}, {"冲值金额", 1.0}, {"余额", 1.0}});
        TF_cl_jygl w;
        // The opening range starts on the first of the server's month.
        QCOMPARE(w.frame->date1->text(), QString("2026-12-01"));
        setFieldText(w.Edit1, kind);
        setFieldText(w.Edit6, payment);
        setFieldText(w.Edit2, plate);
        // choose fails for a field the chooser does not offer.
        QVERIFY(w.edit3->choose(field));
        w.edit4->setText(value);
        w.frame->run("dxBarLargeButton4");
        QCOMPARE(w.CDS_SQL->recordCount(), rows);
        // The no-data message shows only on an empty result, and export is enabled only when there
        // are rows.
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), rows == 0);
        QCOMPARE(w.frame->isCommandEnabled("bbSaveAs"), rows > 0);
        // All 5 rows remain, so none of the filter texts deleted anything.
        QCOMPARE(count("select count(*) from 车辆加油"), 5);
    }

    void printAndExport()
    {
        recharge("K001", 500);
        QVERIFY(refuelWith("K001", "陕A111", 147));
        TF_cl_jygl w;
        w.frame->run("dxBarLargeButton4");
        // The rep folder is copied from the directory named by HENGTU_SOURCE_DIR into the
        // environment's folder before printing.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        const QString pdf = QDir(env->folder()).filePath("fuel.pdf");
        {
            // The report dialog is F_report; the script prints it to the PDF and closes it.
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return 0;
            });
            w.frame->run("bbPrint");
            QCOMPARE(script.seen, 1);
        }
        QCOMPARE(F_report->editb, QString("报表名称:车辆加油清单"));
        const QString text = pdfText(pdf);
        for (const char *t : {"车辆加油清单", "陕A111", "147.00", "K001", "冲值"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(text));
        const QString file = QDir(env->folder()).filePath("fuel.xlsx");
        // The Save As dialog is given the file path; any other dialog is rejected.
        ModalScript script([&](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            if (!fd)
                return int(QDialog::Rejected);
            fd->selectFile(file);
            return int(QDialog::Accepted);
        });
        w.frame->run("bbSaveAs");
        const auto rows = sheetRows(file);
        // Rows are the header starting with 日期, then the recharge, then the refuel with the plate.
        QVERIFY(rows.size() >= 3);
        QCOMPARE(rows[0].value(0), QString("日期"));
        QVERIFY(rows[2].contains("陕A111"));
        // The export is logged with an empty card part.
        QCOMPARE(logRows().last(), QString("|导出车辆加油表|导出|加油管理"));
    }
};

HENGTU_DB_TEST_MAIN(FuelTest)
#include "dbt_fuel.moc"
