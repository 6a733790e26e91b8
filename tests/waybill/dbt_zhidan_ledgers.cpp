// 修改 from the entry form and the waybill's settlement ledgers: the claim
// is the claim window's and a modify keeps it, also one recorded by another
// workstation while the form was open; a new 佣金 carries its balance while
// none of the rebate is paid and is refused once some is; after any modify
// every ledger adds up. The waybill is typed into the form and numbered as
// a fresh installation numbers it.
#include "operations/loadfixture.h"
#include "support/otherworkstation.h"
#include "operations/U_yw_hwpk.h"
#include "operations/signoff.h"
#include "settlement/ledger.h"
#include "waybill/U_zhidan.h"
#include "waybill/zhidan_modify.h"
#include "waybill/zhidan_open.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/entrydialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>

using namespace loadtest;

using Setup = std::function<void(TF_zhidan *)>;
Q_DECLARE_METATYPE(Setup)
using Other = std::function<bool(DbConnection &)>;
Q_DECLARE_METATYPE(Other)

namespace {

const QString kNo = QStringLiteral("000001");
const QString kRebatePaid = QStringLiteral("该运单佣金已经付款，不能修改佣金！");
const QString kRebateSettled = QStringLiteral("注意：< 000001 > 单据 <佣金> 已经结算过，不能修改，若需修改，请取消核销！");
const QString kFreightSettled = QStringLiteral("注意：< 000001 > 单据 <运费> 已经结算过，不能修改，若需修改，请取消核销！");

// The waybill as a clerk types it, paid in part at the counter, with a
// rebate and cash on delivery.
void fill(TF_zhidan *f)
{
    f->shifz->setText(QStringLiteral("广州"));
    f->mudz->setText(QStringLiteral("西安"));
    setFieldText(f->mudwd, QStringLiteral("西安"));
    setFieldText(f->tisfs, QStringLiteral("送货"));
    f->Edit5->setText(QStringLiteral("张三"));
    f->Edit13->setText(QStringLiteral("李四"));
    f->pinm[0]->setEditText(QStringLiteral("钢材"));
    f->baoz[0]->setEditText(QStringLiteral("木箱"));
    f->jians[0]->setValue(10);
    f->zhongl[0]->setValue(120.5);
    f->yunf[0]->setValue(2000);
    f->yongj->setValue(1188.87);
    f->daisk->setValue(1177.76);
    f->CheckBox1->setChecked(true);
    f->CheckBox2->setChecked(true);
    f->xianf->setValue(500);
    f->tif->setValue(f->feiyzj->value() - 500);
}

bool zero(double v) { return std::fabs(v) < 0.005; }

// Every waybill ledger that does not add up: paid + balance (+ the COD
// deduction) against its amount to the cent, the flag against paid and
// balance, 已放货款 within 已收货款 and 已收提付 within 提付.
QStringList ledgerBreaks()
{
    QStringList out;
    for (const ledger::Columns &c : ledger::all()) {
        if (c.table != QStringLiteral("发货单"))
            continue;
        const bool receipt = c.ledger == ledger::Ledger::CodReceipt;
        const RowSet rs = db().query(QStringLiteral("select 运单号, %1, COALESCE(%2,0), COALESCE(%3,0), %4, "
                                                    "COALESCE(代收减款,0) from 发货单")
                                         .arg(c.amount, c.paid, c.balance, c.flag));
        for (const auto &r : rs.rows) {
            const double amount = r[1].toDouble(), paid = r[2].toDouble(), balance = r[3].toDouble();
            const double deduction = receipt ? r[5].toDouble() : 0;
            const QString flag = ledger::flagWord(r[4]);
            const QString want = zero(paid) && zero(deduction) ? ledger::unsettled()
                                 : zero(balance)                ? ledger::settled()
                                                                : ledger::partial();
            if (!zero(paid + balance + deduction - amount) || flag != want)
                out << QStringLiteral("%1 %2: %3+%4 of %5, %6").arg(r[0].toString(), c.paid).arg(paid).arg(balance)
                           .arg(amount).arg(flag);
        }
    }
    for (const auto &r : db().query("select 运单号 from 发货单 where COALESCE(已放货款,0)>COALESCE(已收货款,0)+0.005 "
                                    "or COALESCE(已收提付,0)>COALESCE(提付,0)+0.005")
                             .rows)
        out << r[0].toString() + QStringLiteral(" paid out or received above its amount");
    return out;
}

// The claim and rebate ledgers: amount/paid/balance/flag.
QString ledgerOf(const QString &amount, const QString &paid, const QString &balance, const QString &flag)
{
    const RowSet rs = db().query(QStringLiteral("select %1, %2, %3, %4 from 发货单 where 运单号=?")
                                     .arg(amount, paid, balance, flag),
                                 {kNo});
    const auto &r = rs.rows.value(0);
    return QStringLiteral("%1/%2/%3/%4")
        .arg(r.value(0).toDouble(), 0, 'f', 2)
        .arg(r.value(1).toDouble(), 0, 'f', 2)
        .arg(r.value(2).toDouble(), 0, 'f', 2)
        .arg(r.value(3).toString().trimmed());
}
QString claimLedger() { return ledgerOf("本单赔款", "已付赔款", "赔款余额", "赔款核销标志"); }
QString rebateLedger() { return ledgerOf("佣金", "已付佣金", "佣金余额", "佣金核销标志"); }

// The whole stored waybill row, for a refused modify.
QString waybillRow()
{
    const RowSet rs = db().query("select * from 发货单 where 运单号=?", {kNo});
    QStringList out;
    for (const QVariant &v : rs.rows.value(0))
        out << v.toString();
    return out.join(u'|');
}

bool recordClaim(DbConnection &c, double amount)
{
    claim::Input in;
    in.number = kNo;
    in.date = QStringLiteral("2024-03-09");
    in.remark = QStringLiteral("外包装破损");
    in.handler = QStringLiteral("会计");
    in.amount = amount;
    return claim::save(c, in) == claim::Outcome::Saved;
}

bool payRebate(DbConnection &c, double amount)
{
    ledger::Settlement p;
    p.number = kNo;
    p.amount = amount;
    p.date = QStringLiteral("2024-03-09");
    p.user = QStringLiteral("会计");
    return ledger::settle(c, ledger::Ledger::Rebate, p, {}).done();
}

} // namespace

class ZhidanLedgersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Saved through the new form's 保存 and stocked in, as a clerk does it.
    QString saved()
    {
        TF_zhidan f;
        f.setMode(TF_zhidan::Mode::New);
        fill(&f);
        const QString number = f.waybill->text();
        Msg::scriptAnswers({true, true, false, false, false});
        f.CaiWu->trigger();
        Msg::clearShown();
        return number;
    }

    std::unique_ptr<TF_zhidan> storedForm()
    {
        return std::unique_ptr<TF_zhidan>(CreateStoredWaybillForm(kNo, true, nullptr));
    }

    // 修改 answered yes; the last message shown.
    QString modify(TF_zhidan *f)
    {
        Msg::clearShown();
        Msg::scriptAnswers({true});
        f->bbDanju->trigger();
        return Msg::lastText();
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        clearOrderData();
        db().exec("update 单据资料 set 当前号码=0");
        Msg::clearShown();
        Msg::scriptAnswers({});
        QCOMPARE(saved(), kNo);
        QCOMPARE(rebateLedger(), QStringLiteral("1188.87/0.00/1188.87/未核销"));
        QCOMPARE(ledgerBreaks(), QStringList{});
    }

    // --- the claim --------------------------------------------------------------------------

    // The form opens showing no claim, read-only; another workstation records
    // a claim of 500 and holds its transaction open while 修改 saves the
    // consignee. The claim stays whole, and the form shows it.
    void modifyKeepsAClaimRecordedMeanwhile()
    {
        const auto f = storedForm();
        QCOMPARE(f->bendpk->value(), 0.0);
        QVERIFY(f->bendpk->isReadOnly());
        const double profit = f->maol->value();
        f->Edit13->setText(QStringLiteral("王五"));
        bool recorded = false;
        {
            OtherWorkstation ws(*env, [&](DbConnection &c) { recorded = recordClaim(c, 500); });
            QCOMPARE(modify(f.get()), QStringLiteral("修改成功"));
            QVERIFY(ws.finish());
        }
        QVERIFY(recorded);
        QCOMPARE(text("select 收货人 from 发货单 where 运单号=?", {kNo}), QStringLiteral("王五"));
        QCOMPARE(claimLedger(), QStringLiteral("500.00/0.00/500.00/未核销"));
        QCOMPARE(text("select 理赔备注 from 发货单 where 运单号=?", {kNo}), QStringLiteral("外包装破损"));
        QCOMPARE(f->bendpk->value(), 500.0);
        QCOMPARE(f->maol->value(), profit);
        QCOMPARE(ledgerBreaks(), QStringList{});
    }

    // A claim partly paid is refused as before; one not yet paid is kept by
    // a modify whatever the claim field holds.
    void modifyKeepsTheStoredClaim_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        QTest::newRow("unpaid") << 0.0 << "修改成功" << "300.00/0.00/300.00/未核销";
        QTest::newRow("partly paid") << 100.0 << "注意：< 000001 > 单据 <赔款> 已经结算过，不能修改，若需修改，请取消核销！"
                                     << "300.00/100.00/200.00/部分核销";
    }
    void modifyKeepsTheStoredClaim()
    {
        QFETCH(double, paid);
        QFETCH(QString, message);
        QFETCH(QString, after);
        QVERIFY(recordClaim(db(), 300));
        if (paid > 0) {
            ledger::Settlement p;
            p.number = kNo;
            p.amount = paid;
            p.date = QStringLiteral("2024-03-09");
            QVERIFY(ledger::settle(db(), ledger::Ledger::Claim, p, {}).done());
        }
        const auto f = storedForm();
        QCOMPARE(f->bendpk->value(), 300.0);
        QVERIFY(f->bendpk->isReadOnly());
        // What reaches the field in spite of that is no claim.
        f->bendpk->setValue(900);
        f->Edit13->setText(QStringLiteral("王五"));
        QCOMPARE(modify(f.get()), message);
        QCOMPARE(claimLedger(), after);
        QCOMPARE(ledgerBreaks(), QStringList{});
    }

    // --- the rebate -------------------------------------------------------------------------

    // Unpaid, a new 佣金 is the ledger's new amount and balance; once some of
    // it is paid a change of 佣金 is refused and nothing written, while a
    // modify that leaves 佣金 alone meets the settled-ledger refusal as
    // before.
    void modifyOfTheRebate_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("rebate");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        QTest::newRow("unpaid, 1188.87 to 300") << 0.0 << 300.0 << "修改成功" << "300.00/0.00/300.00/未核销";
        QTest::newRow("unpaid, to 0") << 0.0 << 0.0 << "修改成功" << "0.00/0.00/0.00/未核销";
        QTest::newRow("unpaid, unchanged") << 0.0 << 1188.87 << "修改成功" << "1188.87/0.00/1188.87/未核销";
        QTest::newRow("part paid, to 300") << 100.0 << 300.0 << kRebatePaid << "1188.87/100.00/1088.87/部分核销";
        QTest::newRow("paid in full, to 1200") << 1188.87 << 1200.0 << kRebatePaid << "1188.87/1188.87/0.00/已核销";
        QTest::newRow("part paid, unchanged") << 100.0 << 1188.87 << kRebateSettled
                                              << "1188.87/100.00/1088.87/部分核销";
    }
    void modifyOfTheRebate()
    {
        QFETCH(double, paid);
        QFETCH(double, rebate);
        QFETCH(QString, message);
        QFETCH(QString, after);
        if (paid > 0)
            QVERIFY(payRebate(db(), paid));
        const auto f = storedForm();
        const QString before = waybillRow();
        const QStringList logged = logRows();
        f->Edit13->setText(QStringLiteral("王五"));
        f->yongj->setValue(rebate);
        QCOMPARE(modify(f.get()), message);
        QCOMPARE(rebateLedger(), after);
        QCOMPARE(ledgerBreaks(), QStringList{});
        if (message != QStringLiteral("修改成功")) {
            QCOMPARE(waybillRow(), before);
            QCOMPARE(logRows(), logged);
            return;
        }
        QCOMPARE(number("select 实际收入 from 发货单 where 运单号=?", {kNo}),
                 number("select 运单总金额 from 发货单 where 运单号=?", {kNo}) - rebate);
        QCOMPARE(text("select 佣金 from 库存表 where 运单号=?", {kNo}).toDouble(), rebate);
    }

    // Another workstation pays 100 of the rebate and holds its transaction
    // open while 修改 changes 佣金 here: the modify decides on the row as it
    // takes it, and refuses.
    void rebatePaidMeanwhile()
    {
        const auto f = storedForm();
        f->Edit13->setText(QStringLiteral("王五"));
        f->yongj->setValue(300);
        const QStringList logged = logRows();
        bool paid = false;
        {
            OtherWorkstation ws(*env, [&](DbConnection &c) { paid = payRebate(c, 100); });
            QCOMPARE(modify(f.get()), kRebatePaid);
            QVERIFY(ws.finish());
        }
        QVERIFY(paid);
        QCOMPARE(rebateLedger(), QStringLiteral("1188.87/100.00/1088.87/部分核销"));
        QCOMPARE(text("select 收货人 from 发货单 where 运单号=?", {kNo}), QStringLiteral("李四"));
        QCOMPARE(logRows(), logged);
        QCOMPARE(ledgerBreaks(), QStringList{});
    }

    // --- every ledger -----------------------------------------------------------------------

    // A modify of the money columns: every ledger it writes adds up after it,
    // the freight receipt following the counter payment.
    void everyLedgerWholeAfterAModify_data()
    {
        QTest::addColumn<Setup>("change");
        QTest::addColumn<QString>("freight"); // 运单总金额/已收运费/应收余额/核销标志
        QTest::addColumn<QString>("cod");     // 代收货款/已收货款/货款收款余额/货款放款余额
        QTest::newRow("freight, COD and rebate") << Setup([](TF_zhidan *f) {
            f->yunf[0]->setValue(2500);
            f->tif->setValue(f->feiyzj->value() - 500);
            f->daisk->setValue(800);
            f->yongj->setValue(300);
        }) << "2500.00/500.00/2000.00/部分核销" << "800.00/0.00/800.00/800.00";
        QTest::newRow("paid in full at the counter") << Setup([](TF_zhidan *f) {
            f->CheckBox2->setChecked(false);
            f->xianf->setValue(f->feiyzj->value());
        }) << "2000.00/2000.00/0.00/已核销" << "1177.76/0.00/1177.76/1177.76";
        QTest::newRow("counter payment removed") << Setup([](TF_zhidan *f) {
            f->CheckBox1->setChecked(false);
            f->tif->setValue(f->feiyzj->value());
        }) << "2000.00/0.00/2000.00/未核销" << "1177.76/0.00/1177.76/1177.76";
        // Ticked with nothing in it: nothing received, so nothing settled.
        QTest::newRow("counter tick left with 0") << Setup([](TF_zhidan *f) {
            f->xianf->setValue(0);
            f->tif->setValue(f->feiyzj->value());
        }) << "2000.00/0.00/2000.00/未核销" << "1177.76/0.00/1177.76/1177.76";
    }
    void everyLedgerWholeAfterAModify()
    {
        QFETCH(Setup, change);
        QFETCH(QString, freight);
        QFETCH(QString, cod);
        QVERIFY(recordClaim(db(), 120));
        const auto f = storedForm();
        change(f.get());
        QCOMPARE(modify(f.get()), QStringLiteral("修改成功"));
        QCOMPARE(ledgerOf("运单总金额", "已收运费", "应收余额", "核销标志"), freight);
        const RowSet c = db().query("select 代收货款, 已收货款, 货款收款余额, 货款放款余额 from 发货单 where 运单号=?", {kNo});
        QStringList codNow;
        for (const QVariant &v : c.rows.value(0))
            codNow << QString::number(v.toDouble(), 'f', 2);
        QCOMPARE(codNow.join(u'/'), cod);
        QCOMPARE(claimLedger(), QStringLiteral("120.00/0.00/120.00/未核销"));
        QCOMPARE(ledgerBreaks(), QStringList{});
        QCOMPARE(invariantBreaks(), QStringList{});
    }

    // --- the freight receipt ----------------------------------------------------------------

    // The waybill was taken with 500 paid at the counter. Another workstation,
    // in 客户收款, reverses that receipt and receives 500 from the customer,
    // and holds its transaction open while 修改 runs here: 已收运费 equals
    // 现付 again, but the receipt is the settlement's. It stays as received;
    // a modify that would rewrite it from the tick is refused.
    void freightReceivedInTheSettlementWindows_data()
    {
        QTest::addColumn<Setup>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("consignee only") << Setup([](TF_zhidan *) {}) << "修改成功";
        QTest::newRow("counter payment removed") << Setup([](TF_zhidan *f) {
            f->CheckBox1->setChecked(false);
            f->tif->setValue(f->feiyzj->value());
        }) << kFreightSettled;
        QTest::newRow("counter payment 800") << Setup([](TF_zhidan *f) {
            f->xianf->setValue(800);
            f->tif->setValue(f->feiyzj->value() - 800);
        }) << kFreightSettled;
        QTest::newRow("freight 2500") << Setup([](TF_zhidan *f) {
            f->yunf[0]->setValue(2500);
            f->tif->setValue(f->feiyzj->value() - 500);
        }) << kFreightSettled;
    }
    void freightReceivedInTheSettlementWindows()
    {
        QFETCH(Setup, change);
        QFETCH(QString, message);
        const auto f = storedForm();
        f->Edit13->setText(QStringLiteral("王五"));
        change(f.get());
        const QStringList logged = logRows();
        bool received = false;
        QString before;
        {
            OtherWorkstation ws(*env, [&](DbConnection &c) {
                ledger::Shown shown;
                shown.number = kNo;
                shown.paid = 500;
                shown.flag = ledger::partial();
                if (!ledger::reverseBatchAsShown(c, ledger::Ledger::FreightReceipt, {shown}, QString(), QString(),
                                                 QString(), {})
                         .changed.isEmpty())
                    return;
                ledger::Settlement p;
                p.number = kNo;
                p.amount = 500;
                p.date = QStringLiteral("2024-03-09");
                p.remark = QStringLiteral("客户汇款");
                p.user = QStringLiteral("会计");
                received = ledger::settle(c, ledger::Ledger::FreightReceipt, p, {}).done();
            });
            QCOMPARE(modify(f.get()), message);
            QVERIFY(ws.finish());
        }
        QVERIFY(received);
        QCOMPARE(ledgerOf("运单总金额", "已收运费", "应收余额", "核销标志"), QStringLiteral("2000.00/500.00/1500.00/部分核销"));
        QCOMPARE(text("select 核销备注 from 发货单 where 运单号=?", {kNo}) + "|"
                     + text("select 核销人 from 发货单 where 运单号=?", {kNo}) + "|"
                     + text("select 收款日期 from 发货单 where 运单号=?", {kNo}),
                 QStringLiteral("客户汇款|会计|2024-03-09"));
        QCOMPARE(text("select 收货人 from 发货单 where 运单号=?", {kNo}),
                 message == QStringLiteral("修改成功") ? QStringLiteral("王五") : QStringLiteral("李四"));
        if (message != QStringLiteral("修改成功"))
            QCOMPARE(logRows(), logged);
        QCOMPARE(ledgerBreaks(), QStringList{});
    }

    // The counter payment reversed in the settlement windows: nothing is
    // received, and a modify goes on. The receipt stays reversed while the
    // clerk leaves the counter payment and the total alone; a new counter
    // payment typed is received from the tick. More than the counter payment
    // received in the windows still refuses the modify.
    void modifyAfterTheCounterPayment_data()
    {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("counter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ledger");
        QTest::newRow("reversed, consignee only") << true << 500.0 << "修改成功" << "2000.00/0.00/2000.00/未核销";
        QTest::newRow("reversed, counter payment 300") << true << 300.0 << "修改成功" << "2000.00/300.00/1700.00/部分核销";
        QTest::newRow("300 more received") << false << 500.0 << kFreightSettled << "2000.00/800.00/1200.00/部分核销";
    }
    void modifyAfterTheCounterPayment()
    {
        QFETCH(bool, reverse);
        QFETCH(double, counter);
        QFETCH(QString, message);
        QFETCH(QString, ledger);
        const auto f = storedForm();
        f->Edit13->setText(QStringLiteral("王五"));
        f->xianf->setValue(counter);
        f->tif->setValue(f->feiyzj->value() - counter);
        // The windows' settlement on another workstation, held open while
        // 修改 runs here.
        bool done = false;
        {
            OtherWorkstation ws(*env, [&](DbConnection &c) {
                if (reverse) {
                    ledger::Shown shown;
                    shown.number = kNo;
                    shown.paid = 500;
                    shown.flag = ledger::partial();
                    done = ledger::reverseBatchAsShown(c, ledger::Ledger::FreightReceipt, {shown},
                                                       QStringLiteral("2024-03-09"), QStringLiteral("运费批量反核销"),
                                                       QStringLiteral("会计"), {})
                               .changed.isEmpty();
                } else {
                    ledger::Settlement p;
                    p.number = kNo;
                    p.amount = 300;
                    p.date = QStringLiteral("2024-03-09");
                    p.user = QStringLiteral("会计");
                    done = ledger::settle(c, ledger::Ledger::FreightReceipt, p, {}).done();
                }
            });
            QCOMPARE(modify(f.get()), message);
            QVERIFY(ws.finish());
        }
        QVERIFY(done);
        QCOMPARE(text("select 收货人 from 发货单 where 运单号=?", {kNo}),
                 message == QStringLiteral("修改成功") ? QStringLiteral("王五") : QStringLiteral("李四"));
        QCOMPARE(ledgerOf("运单总金额", "已收运费", "应收余额", "核销标志"), ledger);
        QCOMPARE(ledgerBreaks(), QStringList{});
    }

    // A counter payment a modify added is unmarked (the modify leaves the
    // remark, settler and date as they are), and still the tick's own: the
    // next modify rewrites it from the tick.
    void counterPaymentsStayTheTicks()
    {
        auto step = [this](const Setup &change) {
            const auto f = storedForm();
            change(f.get());
            return modify(f.get());
        };
        QCOMPARE(step([](TF_zhidan *f) {
                     f->CheckBox1->setChecked(false);
                     f->tif->setValue(f->feiyzj->value());
                 }),
                 QStringLiteral("修改成功"));
        QCOMPARE(step([](TF_zhidan *f) {
                     f->CheckBox1->setChecked(true);
                     f->xianf->setValue(300);
                     f->tif->setValue(f->feiyzj->value() - 300);
                 }),
                 QStringLiteral("修改成功"));
        QCOMPARE(ledgerOf("运单总金额", "已收运费", "应收余额", "核销标志"), QStringLiteral("2000.00/300.00/1700.00/部分核销"));
        QCOMPARE(step([](TF_zhidan *f) {
                     f->xianf->setValue(400);
                     f->tif->setValue(f->feiyzj->value() - 400);
                 }),
                 QStringLiteral("修改成功"));
        QCOMPARE(ledgerOf("运单总金额", "已收运费", "应收余额", "核销标志"), QStringLiteral("2000.00/400.00/1600.00/部分核销"));
        QCOMPARE(ledgerBreaks(), QStringList{});
    }

    // --- sign-off ---------------------------------------------------------------------------

    // The form opens on the waybill in the origin stock; its goods reach the
    // destination meanwhile, and another workstation signs it off and holds
    // its transaction open while 修改 runs here. The modify decides on the
    // row it takes: a waybill no longer in the origin stock is refused, and
    // the sign-off stands as written.
    void signedOffMeanwhile()
    {
        const auto f = storedForm();
        QCOMPARE(f->qiansr->text(), QString());
        f->Edit13->setText(QStringLiteral("王五"));
        db().exec("update 发货单 set 单据状态='在目的仓' where 运单号=?", {kNo});
        db().exec("update 库存表 set 单据类型='到货单' where 运单号=?", {kNo});
        const QStringList logged = logRows();
        bool signedOff = false;
        {
            OtherWorkstation ws(*env, [&](DbConnection &c) {
                signoff::Input in;
                in.waybill = kNo;
                in.signer = QStringLiteral("赵六");
                in.idNumber = QStringLiteral("610101");
                in.remark = QStringLiteral("完好");
                in.date = QStringLiteral("2024-03-12");
                in.operatorName = QStringLiteral("西安仓管");
                signedOff = signoff::confirm(c, in) == signoff::Outcome::Done;
            });
            QCOMPARE(modify(f.get()), QStringLiteral("注意：< 000001 > 单据状态为<已经提货>，货物已经出库，不能修改！"));
            QVERIFY(ws.finish());
        }
        QVERIFY(signedOff);
        const RowSet r = db().query("select 回单签收人, 签收日期, 签收人证件号, 签收备注, 签收标志, 收货人 from 发货单 "
                                    "where 运单号=?",
                                    {kNo});
        QStringList row;
        for (const QVariant &v : r.rows.value(0))
            row << v.toString().trimmed();
        QCOMPARE(row.join(u'|'), QStringLiteral("赵六|2024-03-12|610101|完好|1|李四"));
        QCOMPARE(logRows(), logged);
    }
};

HENGTU_DB_TEST_MAIN(ZhidanLedgersTest)
#include "dbt_zhidan_ledgers.moc"
