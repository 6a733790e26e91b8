// The receive and pay dialogs driven as a clerk would, on a real database:
// one table over every tag of both dialogs (captions, amounts shown, what is
// written, the log row, the opener told), an unknown tag writing nothing, the
// checks in order on the row read at "确定", a stale shown balance after
// another workstation received part, the local-copy guard of the commission
// tags, an opener closed meanwhile, and the COD deduction and fee.
#include "settlefixture.h"
#include "support/halfdate.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/U_cw_skcz.h"
#include "settlement/reversal.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace settletest;

Q_DECLARE_METATYPE(ledger::Ledger)

namespace {

// One clerk's session with a dialog: each step runs inside the modal loop.
using Step = std::function<void(SettleDialog *)>;

int runDialog(bool receive, const QString &tag, const QString &no, LedgerHost *host, const QList<Step> &steps,
              bool *opened = nullptr)
{
    bool shown = false;
    int result = -1;
    ModalScript script([&](QDialog *d) {
        shown = true;
        auto *s = qobject_cast<SettleDialog *>(d);
        EXPECT(s);
        for (const Step &step : steps) {
            if (s->result() == QDialog::Accepted)
                break;
            step(s);
        }
        result = s->result();
        return result;
    });
    const bool done = receive ? TF_cw_skcz::open(tag, no, host) : TF_cw_fkcz::open(tag, no, host);
    if (opened)
        *opened = shown;
    EXPECT_EQ(done, result == QDialog::Accepted);
    return result;
}

Step amount(double x)
{
    return [x](SettleDialog *d) { d->edit4->setText(QString::number(x, 'f', 2)); d->edit4->setValue(x); };
}
Step press() { return [](SettleDialog *d) { d->button1->click(); }; }
Step typeDeduction(double v)
{
    return [v](SettleDialog *d) {
        d->edit6->clear();
        QTest::keyClicks(d->edit6, QString::number(v));
    };
}

QString lastMessage() { return Msg::shown().isEmpty() ? QString() : Msg::shown().last().text; }

} // namespace

class SettleDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase()
    {
        QVERIFY(StartLoggedIn(env));
        grantAllRights();
    }
    void init()
    {
        clearOrderData();
        db().exec("delete from 操作日志");
        Msg::startScript();
        Msg::clearShown();
    }
    void cleanup() { Msg::stopScript(); }

    void everyTag_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("captions");
        for (const SettleTag &t : TF_cw_skcz::tags())
            QTest::newRow(QByteArray("receive ") + t.tag)
                << true << QString(t.tag) << QStringList{t.title, t.amount, t.paid, t.balance};
        for (const SettleTag &t : TF_cw_fkcz::tags())
            QTest::newRow(QByteArray("pay ") + t.tag)
                << false << QString(t.tag) << QStringList{t.title, t.amount, t.paid, t.balance};
    }
    // Every tag: the row shown, a part settled, then the rest; the ledger
    // written through the service, the log row, the opener told each time.
    void everyTag()
    {
        QFETCH(bool, receive);
        QFETCH(QString, tag);
        QFETCH(QStringList, captions);
        const QList<SettleTag> &table = receive ? TF_cw_skcz::tags() : TF_cw_fkcz::tags();
        const SettleTag *t = nullptr;
        for (const SettleTag &e : table)
            if (tag == e.tag)
                t = &e;
        QVERIFY(t);
        seed(t->ledger, "T1", 100);
        StandInHost host;
        QStringList shownCaptions;
        double shownBalance = -1, offered = -1;
        QCOMPARE(runDialog(receive, tag, "T1", &host,
                           {[&](SettleDialog *d) {
                                shownCaptions = QStringList{d->Label1->text(), d->Label2->text(), d->Label3->text(),
                                                            d->Label4->text()};
                                shownBalance = d->edit3->value();
                                offered = d->edit4->value();
                                d->edit5->setText("  第一次 ");
                            },
                            amount(40), press()}),
                 int(QDialog::Accepted));
        QCOMPARE(shownCaptions, captions);
        QCOMPARE(shownBalance, 100.0);
        QCOMPARE(offered, 100.0);
        ledger::Row r = now(t->ledger, "T1");
        QCOMPARE(r.flag, ledger::partial());
        QCOMPARE(r.paid, 40.0);
        QCOMPARE(r.remark, QString("第一次"));
        QCOMPARE(r.user, FrmQdck->User_Name);
        QCOMPARE(host.changed, 1);
        QCOMPARE(host.rewrites, 1);
        QCOMPARE(host.lastRow.paid, 40.0);
        QCOMPARE(count("select count(*) from 操作日志 where 单据号码='T1' and 备注=? and 操作=? and 窗口名称=?",
                       {QString(t->logRemark), QString(t->logVerb), receive ? u8("收客户款") : u8("付款操作")}),
                 1);
        // The rest, as offered.
        QCOMPARE(runDialog(receive, tag, "T1", &host, {press()}), int(QDialog::Accepted));
        r = now(t->ledger, "T1");
        QCOMPARE(r.flag, ledger::settled());
        QCOMPARE(r.balance, 0.0);
        QCOMPARE(host.changed, 2);
        QVERIFY(Msg::shown().isEmpty());
        // Settled now: refused with the ledger's text, the dialog stays.
        host.changed = 0;
        QCOMPARE(runDialog(receive, tag, "T1", &host, {amount(0), press(), press()}), int(QDialog::Rejected));
        QCOMPARE(lastMessage(), ledger::columns(t->ledger).settledText);
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        QCOMPARE(host.changed, 0);
        QCOMPARE(invariantBreak(t->ledger, "T1"), QString());
    }

    void checksInOrder_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QString>("message");
        const QString above = u8("核销金额不能大于应收金额！");
        const QString abovePay = u8("核销金额不能大于应付余额！");
        const QString notPositive = u8("核销金额必须大于0！");
        const QString late = u8("核销日期不能超过今天！");
        QTest::newRow("receive above") << true << "F_cw_khsk" << 100.01 << 0 << above;
        QTest::newRow("receive zero") << true << "F_cw_khsk" << 0.0 << 0 << notPositive;
        QTest::newRow("receive negative") << true << "F_cw_fddz" << -1.0 << 0 << notPositive;
        QTest::newRow("receive tomorrow") << true << "F_cw_dshk" << 10.0 << 1 << late;
        // The amount is checked before the date.
        QTest::newRow("above and tomorrow") << true << "F_cw_khsk" << 200.0 << 1 << above;
        QTest::newRow("pay above") << false << "F_cw_hkgl" << 100.5 << 0 << abovePay;
        QTest::newRow("pay zero") << false << "F_cw_pkcl" << 0.0 << 0 << notPositive;
        QTest::newRow("pay negative") << false << "F_cw_sjfk" << -0.01 << 0 << notPositive;
        QTest::newRow("pay tomorrow") << false << "F_cw_thfk" << 1.0 << 1 << late;
        // An unknown tag still runs the amount and date checks.
        QTest::newRow("unknown above") << false << "F_cw_xxx" << 1.0 << 0 << abovePay;
        QTest::newRow("unknown receive tomorrow") << true << "F_cw_xxx" << 0.0 << 1 << late;
    }
    void checksInOrder()
    {
        QFETCH(bool, receive);
        QFETCH(QString, tag);
        QFETCH(double, x);
        QFETCH(int, daysAhead);
        QFETCH(QString, message);
        Ledger l = Ledger::FreightReceipt;
        for (const SettleTag &t : receive ? TF_cw_skcz::tags() : TF_cw_fkcz::tags())
            if (tag == t.tag)
                l = t.ledger;
        seed(l, "C1", 100);
        StandInHost host;
        QCOMPARE(runDialog(receive, tag, "C1", &host,
                           {[&](SettleDialog *d) {
                                d->date1->setDate(DateEdit::today().addDays(daysAhead));
                            },
                            amount(x), press(), [](SettleDialog *d) { d->button2->click(); }}),
                 int(QDialog::Rejected));
        QCOMPARE(lastMessage(), message);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(now(l, "C1").paid, 0.0);
        QCOMPARE(host.changed, 0);
        QCOMPARE(count("select count(*) from 操作日志 where 操作 in ('收款','核销')"), 0);
    }

    // 客户收款 → 收款日期 typed half-way or as a day that does not exist,
    // then 确定 (clicked, so the focus moves, or by its key with the focus in
    // the field): refused, nothing written, the dialog open with the date as
    // typed.
    void halfTypedDate_data() { unwholeDateRows(); }
    void halfTypedDate()
    {
        QFETCH(QString, typed);
        QFETCH(HalfDateLeft, left);
        const SettleTag *t = nullptr;
        for (const SettleTag &e : TF_cw_skcz::tags())
            if (QLatin1String(e.tag) == QLatin1String("F_cw_khsk"))
                t = &e;
        QVERIFY(t);
        seed(t->ledger, "C1", 100);
        StandInHost host;
        QString why = QStringLiteral("not checked");
        QCOMPARE(runDialog(true, "F_cw_khsk", "C1", &host,
                           {[&](SettleDialog *d) {
                                typeHalfDate(d->date1, typed, left, d->button1);
                                Msg::clearShown();
                            },
                            press(),
                            [&](SettleDialog *d) {
                                if (halfDateRefused(d->date1, typed, &why))
                                    why.clear();
                                d->button2->click();
                            }}),
                 int(QDialog::Rejected));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const ledger::Row r = now(t->ledger, "C1");
        QCOMPARE(r.paid, 0.0);
        QCOMPARE(r.flag, ledger::unsettled());
        QCOMPARE(host.changed, 0);
        QCOMPARE(logRowsFor("C1", u8(t->logRemark)), 0);
    }

    void typedAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("paid"); // negative: refused
        QTest::newRow("comma for the point") << "12,3" << -1.0;
        QTest::newRow("commas between digits") << "1,2,3" << -1.0;
        QTest::newRow("thousands separator") << "1,234.50" << 1234.5;
    }
    // 司机付款 → 确认核销(单票): the amount as the clerk types it. A comma that
    // separates no thousands is refused, nothing written; one that does is read.
    void typedAmount()
    {
        QFETCH(QString, typed);
        QFETCH(double, paid);
        const SettleTag *t = nullptr;
        for (const SettleTag &e : TF_cw_fkcz::tags())
            if (QLatin1String(e.tag) == QLatin1String("F_cw_sjfk"))
                t = &e;
        QVERIFY(t);
        seed(t->ledger, "A1", 2000);
        StandInHost host;
        QString focus;
        QCOMPARE(runDialog(false, "F_cw_sjfk", "A1", &host,
                           {[&](SettleDialog *d) {
                                d->edit4->clear();
                                QTest::keyClicks(d->edit4, typed);
                            },
                            press(),
                            [&](SettleDialog *d) {
                                focus = d->focusWidget() ? d->focusWidget()->objectName() : QString();
                                QCOMPARE(d->edit4->text(), typed);
                                d->button2->click();
                            }}),
                 int(paid < 0 ? QDialog::Rejected : QDialog::Accepted));
        const ledger::Row r = now(t->ledger, "A1");
        if (paid < 0) {
            QCOMPARE(Msg::shown().size(), 1);
            QCOMPARE(lastMessage(), u8("金额格式不正确！"));
            QCOMPARE(Msg::shown().last().title, u8("物流管理系统"));
            QCOMPARE(focus, QStringLiteral("edit4"));
            QCOMPARE(r.paid, 0.0);
            QCOMPARE(r.balance, 2000.0);
            QCOMPARE(r.flag, ledger::unsettled());
            QCOMPARE(logRowsFor("A1", u8(t->logRemark)), 0);
            QCOMPARE(host.changed, 0);
        } else {
            QVERIFY(Msg::shown().isEmpty());
            QCOMPARE(r.paid, paid);
            QCOMPARE(r.balance, 2000.0 - paid);
            QCOMPARE(r.flag, ledger::partial());
            QCOMPARE(logRowsFor("A1", u8(t->logRemark)), 1);
        }
        QCOMPARE(invariantBreak(t->ledger, "A1"), QString());
    }

    // A tag the table lacks: valid values, "确定" writes nothing, nothing is
    // logged, the dialog stays open until "取消".
    void unknownTagWritesNothing()
    {
        seed(Ledger::FreightReceipt, "U1", 100);
        StandInHost host;
        for (bool receive : {true, false}) {
            bool stayed = false;
            QCOMPARE(runDialog(receive, "F_cw_nobody", "U1", &host,
                               {[](SettleDialog *d) { d->edit3->setValue(100); }, amount(10), press(),
                                [&](SettleDialog *d) {
                                    stayed = d->result() != QDialog::Accepted;
                                    d->button2->click();
                                }}),
                     int(QDialog::Rejected));
            QVERIFY(stayed);
        }
        QVERIFY(Msg::shown().isEmpty());
        QCOMPARE(now(Ledger::FreightReceipt, "U1").paid, 0.0);
        QCOMPARE(host.changed, 0);
        QCOMPARE(count("select count(*) from 操作日志 where 操作 in ('收款','核销')"), 0);
    }

    // A document gone before the dialog opens: the message, no dialog.
    // Gone between opening and "确定": the message, nothing written.
    void vanishedDocument()
    {
        StandInHost host;
        bool opened = true;
        runDialog(false, "F_cw_hkgl", "NONE", &host, {press()}, &opened);
        QVERIFY(!opened);
        QCOMPARE(lastMessage(), u8("本记录不存在或已被删除，本次操作无效！"));
        seed(Ledger::Rebate, "V1", 20);
        Msg::clearShown();
        QCOMPARE(runDialog(false, "F_cw_hkgl", "V1", &host,
                           {[](SettleDialog *) { db().exec("delete from 发货单 where 运单号='V1'"); }, press(),
                            [](SettleDialog *d) { d->button2->click(); }}),
                 int(QDialog::Rejected));
        QCOMPARE(lastMessage(), u8("本记录不存在或已被删除，本次操作无效！"));
        QCOMPARE(host.changed, 0);
    }

    void staleShownBalance_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("flag");
        // The clerk still sees 100; the other workstation received 30.
        QTest::newRow("no longer fits") << 100.0 << u8("核销金额不能大于应收金额！") << u8("部分核销");
        QTest::newRow("still fits, closes") << 70.0 << QString() << u8("已核销");
        QTest::newRow("fits in part") << 20.0 << QString() << u8("部分核销");
    }
    void staleShownBalance()
    {
        QFETCH(double, x);
        QFETCH(QString, message);
        QFETCH(QString, flag);
        seed(Ledger::CodReceipt, "S1", 100);
        auto other = secondWorkstation(*env);
        QVERIFY(other);
        StandInHost host;
        runDialog(true, "F_cw_dshk", "S1", &host,
                  {[&](SettleDialog *) {
                       EXPECT(ledger::settle(*other, Ledger::CodReceipt, pay("S1", 30), logText("S1")).done());
                   },
                   amount(x), press(), [](SettleDialog *d) { d->button2->click(); }});
        QCOMPARE(lastMessage(), message);
        const ledger::Row r = now(Ledger::CodReceipt, "S1");
        QCOMPARE(r.flag, flag);
        QVERIFY(r.paid <= 100.0);
        QCOMPARE(invariantBreak(Ledger::CodReceipt, "S1"), QString());
    }

    // The commission tags check the window's local copy too: "已核销" there
    // writes nothing at all. The collection-point tag settles a NULL flag.
    void commissionLocalGuard_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("remark");
        QTest::newRow("salesman") << "F_cw_ywtc" << u8("核销提成");
        QTest::newRow("collection point") << "F_cw_daisdtc" << u8("核销代收点提成");
    }
    void commissionLocalGuard()
    {
        QFETCH(QString, tag);
        QFETCH(QString, remark);
        const Ledger l = tag == "F_cw_ywtc" ? Ledger::SalesCommission : Ledger::PointCommission;
        seed(l, "K1", 60);
        if (l == Ledger::PointCommission)
            QVERIFY(db().scalar("select 代收点提成核销标志 from 发货单 where 运单号='K1'").isNull());
        StandInHost host;
        host.localFlag = ledger::settled();
        runDialog(false, tag, "K1", &host, {press(), [](SettleDialog *d) { d->button2->click(); }});
        QCOMPARE(lastMessage(), u8("该运单提成付款已经被核销，不能再次核销！"));
        QCOMPARE(now(l, "K1").paid, 0.0);
        QCOMPARE(host.rewrites, 0);
        QCOMPARE(logRowsFor("K1", remark), 0);
        // With the local copy open the server, the local copy and the log go in one step.
        host.localFlag = ledger::partial();
        QCOMPARE(runDialog(false, tag, "K1", &host, {press()}), int(QDialog::Accepted));
        QCOMPARE(now(l, "K1").flag, ledger::settled());
        QCOMPARE(host.rewrites, 1);
        QCOMPARE(host.changed, 1);
        QCOMPARE(logRowsFor("K1", remark), 1);
        // A local copy that cannot be written takes the server write back.
        seed(l, "K2", 60);
        host.failRewrite = true;
        Msg::clearShown();
        bool thrown = false;
        try {
            runDialog(false, tag, "K2", &host, {press()});
        } catch (const DbError &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(now(l, "K2").paid, 0.0);
        QCOMPARE(logRowsFor("K2", remark), 0);
    }

    // The opener closes while the dialog is up: the settlement commits and
    // the closed window is not touched.
    void closedOpenerLeftAlone()
    {
        seed(Ledger::Claim, "Q1", 30);
        auto *host = new StandInHost;
        QCOMPARE(runDialog(false, "F_cw_pkcl", "Q1", host, {[&](SettleDialog *) { delete host; }, press()}),
                 int(QDialog::Accepted));
        QCOMPARE(now(Ledger::Claim, "Q1").flag, ledger::settled());
        QCOMPARE(logRowsFor("Q1", u8("核销赔款")), 1);
    }

    // COD receipt: the deduction comes off what is offered and off the
    // payout; checks on it come in the ledger's order.
    void codDeduction()
    {
        seed(Ledger::CodReceipt, "R1", 100);
        StandInHost host;
        double offered = -1, shownBalance = -1;
        QCOMPARE(runDialog(true, "F_cw_dshk", "R1", &host,
                           {[](SettleDialog *d) {
                                EXPECT(d->edit6->isVisibleTo(d));
                                EXPECT(d->SeSkinLabel1->isVisibleTo(d));
                                d->edit4->setValue(55); // typed before the deduction: replaced
                            },
                            typeDeduction(8),
                            [&](SettleDialog *d) {
                                offered = d->edit4->value();
                                shownBalance = d->edit3->value();
                                grab(d, "settle_receive_cod_deduction");
                            },
                            press()}),
                 int(QDialog::Accepted));
        QCOMPARE(offered, 92.0);
        QCOMPARE(shownBalance, 92.0);
        ledger::Row r = now(Ledger::CodReceipt, "R1");
        QCOMPARE(r.flag, ledger::settled());
        QCOMPARE(r.balance, 0.0);
        QCOMPARE(r.value("代收减款"), 8.0);
        QCOMPARE(r.value("货款放款余额"), 92.0);
        QCOMPARE(invariantBreak(Ledger::CodReceipt, "R1"), QString());
        QCOMPARE(invariantBreak(Ledger::CodPayout, "R1"), QString());
    }

    void codDeductionRefusals_data()
    {
        QTest::addColumn<double>("recorded");
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative") << 0.0 << -1.0 << 10.0 << u8("代收减款金额不能小于0！");
        // The offer becomes −1: the deduction's own check names it, before
        // any refusal of the amount.
        QTest::newRow("above the balance") << 0.0 << 101.0 << -1.0 << u8("代收减款金额不能超过代收款余额！");
        // An amount typed after it is above the balance shown, checked first.
        QTest::newRow("above the balance, amount typed") << 0.0 << 101.0 << 5.0 << u8("核销金额不能大于应收金额！");
        QTest::newRow("recorded before") << 5.0 << 2.0 << 10.0
                                         << u8("已经录如过减款金额，如要更改减款金额，请取消核销后再录入！");
    }
    void codDeductionRefusals()
    {
        QFETCH(double, recorded);
        QFETCH(double, d);
        QFETCH(double, x);
        QFETCH(QString, message);
        seed(Ledger::CodReceipt, "R2", 100);
        if (recorded > 0)
            QVERIFY(ledger::settle(db(), Ledger::CodReceipt, [&] {
                        auto s = pay("R2", 20);
                        s.deduction = recorded;
                        return s;
                    }(), logText("R2")).done());
        const ledger::Row before = now(Ledger::CodReceipt, "R2");
        StandInHost host;
        // x < 0 stands for "as offered" (the balance less the deduction).
        QList<Step> steps{typeDeduction(d)};
        if (x >= 0)
            steps << amount(x);
        steps << press() << [](SettleDialog *dlg) { dlg->button2->click(); };
        QCOMPARE(runDialog(true, "F_cw_dshk", "R2", &host, steps), int(QDialog::Rejected));
        QCOMPARE(lastMessage(), message);
        const ledger::Row after = now(Ledger::CodReceipt, "R2");
        QCOMPARE(after.paid, before.paid);
        QCOMPARE(after.value("代收减款"), before.value("代收减款"));
        // A second receipt without a deduction keeps the recorded one.
        if (recorded > 0) {
            QCOMPARE(runDialog(true, "F_cw_dshk", "R2", &host, {amount(10), press()}), int(QDialog::Accepted));
            QCOMPARE(now(Ledger::CodReceipt, "R2").value("代收减款"), recorded);
            QCOMPARE(invariantBreak(Ledger::CodReceipt, "R2"), QString());
        }
    }

    // COD payout: not before a receipt, never more than came in, the fee adds up.
    void codPayout()
    {
        seed(Ledger::CodReceipt, "P1", 100);
        StandInHost host;
        // Not received comes before the refusal of a negative fee.
        runDialog(false, "F_cw_dshk", "P1", &host,
                  {amount(10), typeDeduction(-5), press(), [](SettleDialog *d) { d->button2->click(); }});
        QCOMPARE(lastMessage(), u8("该运单货款还没有收款，不能进行放款核销！"));
        QVERIFY(ledger::settle(db(), Ledger::CodReceipt, pay("P1", 50), logText("P1")).done());
        // 50 of 100 received: 30 + 20 paid out, each with a fee of 5.
        for (double x : {30.0, 20.0}) {
            QCOMPARE(runDialog(false, "F_cw_dshk", "P1", &host,
                               {amount(x),
                                [&](SettleDialog *d) {
                                    d->edit6->setValue(5);
                                    if (x == 20.0)
                                        grab(d, "settle_pay_cod_fee");
                                },
                                press()}),
                     int(QDialog::Accepted));
        }
        ledger::Row r = now(Ledger::CodPayout, "P1");
        QCOMPARE(r.paid, 50.0);
        QCOMPARE(r.value("代收手续费"), 10.0);
        QCOMPARE(r.flag, ledger::partial());
        // A further payout of 50 is within the payout balance but above what came in.
        Msg::clearShown();
        runDialog(false, "F_cw_dshk", "P1", &host, {amount(50), press(), [](SettleDialog *d) { d->button2->click(); }});
        QCOMPARE(lastMessage(), u8("放款金额不能大于收款金额，请检查！"));
        QCOMPARE(now(Ledger::CodPayout, "P1").paid, 50.0);
        QCOMPARE(invariantBreak(Ledger::CodPayout, "P1"), QString());
    }

    // A negative fee would lower the fee earlier payouts stored: refused,
    // nothing written, the dialog stays.
    void codPayoutNegativeFee()
    {
        seed(Ledger::CodReceipt, "P2", 100);
        QVERIFY(ledger::settle(db(), Ledger::CodReceipt, pay("P2", 100), logText("P2")).done());
        StandInHost host;
        QCOMPARE(runDialog(false, "F_cw_dshk", "P2", &host, {amount(30), typeDeduction(5), press()}),
                 int(QDialog::Accepted));
        const ledger::Row before = now(Ledger::CodPayout, "P2");
        QCOMPARE(before.value("代收手续费"), 5.0);
        db().exec("delete from 操作日志");
        Msg::clearShown();
        QCOMPARE(runDialog(false, "F_cw_dshk", "P2", &host,
                           {amount(20), typeDeduction(-5), press(), [](SettleDialog *d) { d->button2->click(); }}),
                 int(QDialog::Rejected));
        QCOMPARE(lastMessage(), u8("手续费不能为负数！"));
        QCOMPARE(Msg::shown().last().title, u8("物流管理系统"));
        const ledger::Row after = now(Ledger::CodPayout, "P2");
        QCOMPARE(after.value("代收手续费"), 5.0);
        QCOMPARE(after.paid, before.paid);
        QCOMPARE(after.balance, before.balance);
        QCOMPARE(after.flag, before.flag);
        QCOMPARE(host.changed, 1);
        QCOMPARE(count("select count(*) from 操作日志 where 单据号码='P2'"), 0);
    }

    void reverseOne_data()
    {
        QTest::addColumn<Ledger>("l");
        QTest::addColumn<QStringList>("texts"); // not settled, middle, done, log remark
        QTest::newRow("COD receipt") << Ledger::CodReceipt
                                     << QStringList{"该运单还没有进行收款核销，不能被反核销！", "取消核销后改运单的已收货款",
                                                    "货款收款反核销成功！", "代收收款反核销"};
        QTest::newRow("COD payout") << Ledger::CodPayout
                                    << QStringList{"该运单还没有进行放款核销，不能被反核销！", "取消核销后该运单的已放货款",
                                                   "货款放款反核销成功！", "代收放款反核销"};
        QTest::newRow("rebate") << Ledger::Rebate
                                << QStringList{"该运单还没有进行佣金付款核销，不能被反核销！", "取消核销后该运单的已付佣金",
                                               "佣金付款反核销成功！", "佣金付款反核销"};
        QTest::newRow("claim") << Ledger::Claim
                               << QStringList{"该单据还没有进行赔款付款核销，不能被反核销！", "取消核销后单据的已付赔款",
                                              "赔款付款反核销成功！", "反核销赔付付款"};
        // Both branch reversals are logged now.
        QTest::newRow("branch receipt") << Ledger::BranchReceipt
                                        << QStringList{"该委托单还没有进行收款核销，不能被反核销！", "取消核销后委托单的已收款",
                                                       "收款反核销成功！", "网点往来帐收款反核销"};
        QTest::newRow("branch payment") << Ledger::BranchPayment
                                        << QStringList{"该委托单还没有进行付款核销，不能被反核销！", "取消核销后委托单的已付款",
                                                       "付款反核销成功！", "网点往来帐付款反核销"};
    }
    // A window's reversal: not settled refused, No changes nothing, Yes
    // reverses with its log row, the success text after the commit, the
    // opener told.
    void reverseOne()
    {
        QFETCH(Ledger, l);
        QFETCH(QStringList, texts);
        const ReversalTexts t{texts[0], texts[1], texts[2], texts[3], "窗口"};
        seed(l, "F1", 100);
        StandInHost host;
        QVERIFY(!ReverseOne(l, shownNow(l, "F1"), t, &host));
        QCOMPARE(lastMessage(), texts[0]);
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        QCOMPARE(host.changed, 1);  // told the row as stored
        QVERIFY(ledger::settle(db(), l, pay("F1", 12.5), logText("F1")).done());
        Msg::clearShown();
        Msg::scriptAnswers({false});
        QVERIFY(!ReverseOne(l, shownNow(l, "F1"), t, &host));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().kind, Msg::Kind::Question);
        QCOMPARE(Msg::shown().first().title, QString("提示"));
        QCOMPARE(Msg::shown().first().text, QString("确定要反核销单据 \"F1\"吗？\n%1\"12.5\" 将被清0？").arg(texts[1]));
        QCOMPARE(now(l, "F1").paid, 12.5);
        // A row read before a settlement made elsewhere: refused unasked,
        // nothing written, the opener shown the row as it stands.
        {
            ledger::Shown stale = shownNow(l, "F1");
            stale.paid = 10;
            Msg::clearShown();
            QVERIFY(!ReverseOne(l, stale, t, &host));
            QCOMPARE(Msg::shown().size(), 1);
            QCOMPARE(lastMessage(), QString("该记录已被其他用户修改，请刷新后再操作！"));
            QCOMPARE(now(l, "F1").paid, 12.5);
            QCOMPARE(host.changed, 2);
            host.changed = 1;
        }
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(ReverseOne(l, shownNow(l, "F1"), t, &host));
        QCOMPARE(lastMessage(), texts[2]);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(now(l, "F1").flag, ledger::unsettled());
        QCOMPARE(now(l, "F1").balance, 100.0);
        QCOMPARE(host.changed, 2);
        QCOMPARE(count("select count(*) from 操作日志 where 单据号码='F1' and 备注=? and 操作='核销' and 窗口名称='窗口'",
                       {texts[3]}),
                 1);
        // Without the right: the refusal and nothing else.
        QVERIFY(ledger::settle(db(), l, pay("F1", 1), logText("F1")).done());
        takeRight("核销权限");
        Msg::clearShown();
        QVERIFY(!ReverseOne(l, shownNow(l, "F1"), t, &host));
        QVERIFY(refusedForRight());
        QCOMPARE(now(l, "F1").paid, 1.0);
        grantAllRights();
    }

    // The COD receipt reversal is refused while money was paid out, then
    // allowed once the payout is reversed; it returns both ledgers to start.
    void codReceiptReversalWaitsForPayout()
    {
        seed(Ledger::CodReceipt, "B1", 100);
        auto s = pay("B1", 60);
        s.deduction = 4;
        QVERIFY(ledger::settle(db(), Ledger::CodReceipt, s, logText("B1")).done());
        QVERIFY(ledger::settle(db(), Ledger::CodPayout, pay("B1", 20), logText("B1")).done());
        const ReversalTexts in{"该运单还没有进行收款核销，不能被反核销！", "取消核销后改运单的已收货款", "货款收款反核销成功！",
                               "代收收款反核销", "代收货款"};
        const ReversalTexts out{"该运单还没有进行放款核销，不能被反核销！", "取消核销后该运单的已放货款",
                                "货款放款反核销成功！", "代收放款反核销", "代收货款"};
        StandInHost host;
        QVERIFY(!ReverseOne(Ledger::CodReceipt, shownNow(Ledger::CodReceipt, "B1"), in, &host));
        QCOMPARE(lastMessage(), u8("该运单货款已经放款，请先进行放款反核销！"));
        QCOMPARE(Msg::shown().size(), 1); // no question asked
        Msg::scriptAnswers({true, true});
        QVERIFY(ReverseOne(Ledger::CodPayout, shownNow(Ledger::CodPayout, "B1"), out, &host));
        QCOMPARE(now(Ledger::CodPayout, "B1").balance, 96.0);
        QCOMPARE(now(Ledger::CodReceipt, "B1").paid, 60.0);
        QVERIFY(ReverseOne(Ledger::CodReceipt, shownNow(Ledger::CodReceipt, "B1"), in, &host));
        const ledger::Row r = now(Ledger::CodReceipt, "B1");
        QCOMPARE(r.balance, 100.0);
        QCOMPARE(r.value("代收减款"), 0.0);
        QCOMPARE(r.value("货款放款余额"), 100.0);
        QCOMPARE(host.changed, 2);
    }
};

HENGTU_DB_TEST_MAIN(SettleDialogTest)
#include "dbt_settle_dialogs.moc"
