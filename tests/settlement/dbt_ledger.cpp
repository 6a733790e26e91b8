// The ledger service on a real database, one table over the eleven ledgers:
// settling the whole balance, a part and then the rest, cents that add up,
// the refusals (above the balance, nothing to settle, a negative amount, a
// date after today, a settled ledger, a vanished document), the money
// invariant through settle / reverse / settle again, and the log row written
// with each settlement in its transaction.
#include "settlefixture.h"

#include <QApplication>
#include <QAtomicInt>
#include <QThread>

using namespace settletest;

Q_DECLARE_METATYPE(ledger::Ledger)

namespace {

void ledgerRows()
{
    QTest::addColumn<Ledger>("l");
    const char *names[] = {"freight receipt", "COD receipt", "COD payout", "rebate", "claim", "salesman",
                           "collection point", "driver", "partner", "branch receipt", "branch payment"};
    for (const ledger::Columns &c : ledger::all())
        QTest::newRow(names[static_cast<int>(c.ledger)]) << c.ledger;
}

int otherLedgersChanged(Ledger l, const QString &no, const QMap<Ledger, ledger::Row> &before)
{
    int changed = 0;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key() == l || ledger::columns(it.key()).table != ledger::columns(l).table)
            continue;
        // The two COD ledgers move together by design.
        if ((l == Ledger::CodReceipt || l == Ledger::CodPayout) &&
            (it.key() == Ledger::CodReceipt || it.key() == Ledger::CodPayout))
            continue;
        // Driver and partner share the order's columns.
        if ((l == Ledger::DriverFreight || l == Ledger::PartnerFreight) &&
            (it.key() == Ledger::DriverFreight || it.key() == Ledger::PartnerFreight))
            continue;
        const ledger::Row r = now(it.key(), no);
        if (!ledger::sameCent(r.paid, it.value().paid) || !ledger::sameCent(r.balance, it.value().balance) ||
            r.flag != it.value().flag)
            ++changed;
    }
    return changed;
}

QMap<Ledger, ledger::Row> snapshot(const QString &no)
{
    QMap<Ledger, ledger::Row> m;
    for (const ledger::Columns &c : ledger::all())
        m.insert(c.ledger, now(c.ledger, no));
    return m;
}

} // namespace

class LedgerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { QVERIFY(StartLoggedIn(env)); }
    void init()
    {
        clearOrderData();
        db().exec("delete from 操作日志");
        Msg::startScript();
        Msg::clearShown();
    }
    void cleanup() { Msg::stopScript(); }

    void settleWhole_data() { ledgerRows(); }
    // The whole balance closes the ledger; the columns and the log row follow.
    void settleWhole()
    {
        QFETCH(Ledger, l);
        seed(l, "D1", 100);
        const ledger::Result r = ledger::settle(db(), l, pay("D1", 100), logText("D1"));
        QVERIFY(r.done());
        QCOMPARE(r.row.flag, ledger::settled());
        QCOMPARE(r.row.paid, 100.0);
        QCOMPARE(r.row.balance, 0.0);
        QCOMPARE(r.row.remark, QString("备注"));
        QCOMPARE(r.row.user, QString("管理员"));
        QCOMPARE(r.row.date, ServerClock::today());
        const ledger::Row stored = now(l, "D1");
        QCOMPARE(stored.flag, ledger::settled());
        QCOMPARE(stored.paid, 100.0);
        QCOMPARE(logRowsFor("D1", "测试"), 1);
        QCOMPARE(invariantBreak(l, "D1"), QString());
    }

    void partThenRest_data() { ledgerRows(); }
    void partThenRest()
    {
        QFETCH(Ledger, l);
        seed(l, "D2", 0.3);
        const auto before = snapshot("D2");
        ledger::Result r = ledger::settle(db(), l, pay("D2", 0.1), logText("D2"));
        QVERIFY(r.done());
        QCOMPARE(r.row.flag, ledger::partial());
        QCOMPARE(invariantBreak(l, "D2"), QString());
        r = ledger::settle(db(), l, pay("D2", 0.2), logText("D2"));
        QVERIFY(r.done());
        // 0.1 + 0.2 is not 0.3 in floating point; at the cent it is.
        QCOMPARE(r.row.flag, ledger::settled());
        QCOMPARE(invariantBreak(l, "D2"), QString());
        QCOMPARE(otherLedgersChanged(l, "D2", before), 0);
        QCOMPARE(logRowsFor("D2", "测试"), 2);
        // Settled: a third settlement is refused with the ledger's text, nothing logged.
        r = ledger::settle(db(), l, pay("D2", 0), logText("D2"));
        QCOMPARE(r.outcome, ledger::Outcome::AlreadySettled);
        QCOMPARE(ledger::refusalText(l, r.outcome), ledger::columns(l).settledText);
        QCOMPARE(logRowsFor("D2", "测试"), 2);
    }

    void refusals_data() { ledgerRows(); }
    // Each refusal writes nothing: neither the row nor a log row.
    void refusals()
    {
        QFETCH(Ledger, l);
        seed(l, "D3", 50);
        const QString tomorrow = QDate::fromString(ServerClock::today(), "yyyy-MM-dd").addDays(1).toString("yyyy-MM-dd");
        const QList<QPair<ledger::Settlement, ledger::Outcome>> cases{
            {pay("D3", 50.01), ledger::Outcome::AboveBalance},
            {pay("D3", 0), ledger::Outcome::NotPositive},
            {pay("D3", -5), ledger::Outcome::NotPositive},
            {pay("D3", 10, tomorrow), ledger::Outcome::DateAfterToday},
            {pay("GONE", 10), ledger::Outcome::Gone},
        };
        for (const auto &c : cases) {
            const ledger::Result r = ledger::settle(db(), l, c.first, logText(c.first.number));
            QCOMPARE(r.outcome, c.second);
            QVERIFY(!ledger::refusalText(l, r.outcome).isEmpty());
        }
        const ledger::Row r = now(l, "D3");
        QCOMPARE(r.paid, 0.0);
        QCOMPARE(r.balance, 50.0);
        QCOMPARE(r.flag, ledger::unsettled());
        QCOMPARE(count("select count(*) from 操作日志 where 备注='测试'"), 0);
        QCOMPARE(ledger::refusalText(l, ledger::Outcome::AboveBalance),
                 ledger::columns(l).receivable ? u8("核销金额不能大于应收金额！") : u8("核销金额不能大于应付余额！"));
    }

    void zeroOnZeroBalanceCloses_data() { ledgerRows(); }
    void zeroOnZeroBalanceCloses()
    {
        QFETCH(Ledger, l);
        seed(l, "D4", 0);
        const ledger::Result r = ledger::settle(db(), l, pay("D4", 0), logText("D4"));
        QVERIFY(r.done());
        QCOMPARE(r.row.flag, ledger::settled());
    }

    void invariantThroughReversal_data() { ledgerRows(); }
    // Settle in parts, reverse, settle in parts again: the invariant holds
    // after every step and the other ledgers of the row stay as they were.
    void invariantThroughReversal()
    {
        QFETCH(Ledger, l);
        seed(l, "D5", 123.45);
        const auto before = snapshot("D5");
        for (int round = 0; round < 2; ++round) {
            for (double x : {23.45, 0.01, 99.99}) {
                QVERIFY(ledger::settle(db(), l, pay("D5", x), logText("D5")).done());
                QCOMPARE(invariantBreak(l, "D5"), QString());
            }
            QCOMPARE(now(l, "D5").flag, ledger::settled());
            if (round == 0) {
                const ledger::Result r = ledger::reverse(db(), l, "D5", logText("D5", "反核销"));
                QVERIFY(r.done());
                QCOMPARE(r.row.flag, ledger::unsettled());
                QCOMPARE(r.row.paid, 0.0);
                QCOMPARE(r.row.balance, 123.45);
                QCOMPARE(r.row.remark, QString());
                QCOMPARE(invariantBreak(l, "D5"), QString());
                // Reversing again: not settled, nothing written.
                QCOMPARE(ledger::reverse(db(), l, "D5", logText("D5", "反核销")).outcome, ledger::Outcome::NotSettled);
                QCOMPARE(logRowsFor("D5", "反核销"), 1);
            }
        }
        QCOMPARE(otherLedgersChanged(l, "D5", before), 0);
        QCOMPARE(ledger::reverse(db(), l, "NONE", logText("NONE")).outcome, ledger::Outcome::Gone);
    }

    void reversalAsShown_data() { ledgerRows(); }
    // A window's reversal of what it showed: refused while the paid amount
    // (to the cent) or the flag on the server differs, nothing written, the
    // row as it stands returned; done while they agree; refused as not
    // settled once reversed elsewhere.
    void reversalAsShown()
    {
        QFETCH(Ledger, l);
        seed(l, "D7", 100);
        QVERIFY(ledger::settle(db(), l, pay("D7", 30), logText("D7")).done());
        const QList<ledger::Shown> stale{{"D7", 29.99, "部分核销"}, {"D7", 30, "已核销"}, {"D7", 0, "未核销"}};
        for (const ledger::Shown &s : stale) {
            const ledger::Result r = ledger::reverseAsShown(db(), l, s, logText("D7", "反核销"));
            QCOMPARE(r.outcome, ledger::Outcome::Changed);
            QCOMPARE(r.row.paid, 30.0);
        }
        QCOMPARE(ledger::refusalText(l, ledger::Outcome::Changed), QString("该记录已被其他用户修改，请刷新后再操作！"));
        QCOMPARE(now(l, "D7").paid, 30.0);
        QCOMPARE(now(l, "D7").flag, ledger::partial());
        QCOMPARE(logRowsFor("D7", "反核销"), 0);
        const ledger::Result r = ledger::reverseAsShown(db(), l, {"D7", 30.004, "部分核销"}, logText("D7", "反核销"));
        QVERIFY(r.done());
        QCOMPARE(r.row.paid, 0.0);
        QCOMPARE(invariantBreak(l, "D7"), QString());
        QCOMPARE(logRowsFor("D7", "反核销"), 1);
        QCOMPARE(ledger::reverseAsShown(db(), l, {"D7", 30, "部分核销"}, logText("D7", "反核销")).outcome,
                 ledger::Outcome::NotSettled);
        QCOMPARE(ledger::reverseAsShown(db(), l, {"NONE", 0, "已核销"}, logText("NONE")).outcome, ledger::Outcome::Gone);
    }

    void batchReversalAsShown_data()
    {
        QTest::addColumn<Ledger>("l");
        for (Ledger l : {Ledger::FreightReceipt, Ledger::Rebate, Ledger::DriverFreight, Ledger::BranchPayment})
            QTest::newRow(qPrintable(ledger::columns(l).paid)) << l;
    }
    // The batch of what a window showed: one row changed refuses the whole
    // batch, nothing written and no log row; the changed row comes back as
    // it stands; a vanished one is named gone once the rest goes through.
    void batchReversalAsShown()
    {
        QFETCH(Ledger, l);
        for (const char *no : {"E1", "E2", "E3"}) {
            seed(l, no, 100);
            QVERIFY(ledger::settle(db(), l, pay(no, 40), logText(no)).done());
        }
        QList<ledger::Shown> shown{shownNow(l, "E1"), shownNow(l, "E2"), shownNow(l, "E3"), {"E9", 0, "已核销"}};
        QVERIFY(ledger::settle(db(), l, pay("E2", 0.01), logText("E2")).done());
        const ledger::LogText log{QString(), "批量反核销", "核销", "测试窗口"};
        ledger::BatchResult r = ledger::reverseBatchAsShown(db(), l, shown, ServerClock::today(), "批量反核销", "管理员", log);
        QCOMPARE(r.changed, QStringList{"E2"});
        QCOMPARE(r.changedRows.size(), 1);
        QCOMPARE(r.changedRows.first().paid, 40.01);
        QVERIFY(r.rows.isEmpty());
        for (const char *no : {"E1", "E3"})
            QCOMPARE(now(l, no).paid, 40.0);
        QCOMPARE(ordertest::count("select count(*) from 操作日志 where 备注=?", {"批量反核销"}), 0);
        shown[1] = shownNow(l, "E2");
        r = ledger::reverseBatchAsShown(db(), l, shown, ServerClock::today(), "批量反核销", "管理员", log);
        QVERIFY(r.changed.isEmpty());
        QCOMPARE(r.rows.size(), 3);
        QCOMPARE(r.gone, QStringList{"E9"});
        for (const char *no : {"E1", "E2", "E3"}) {
            QCOMPARE(now(l, no).paid, 0.0);
            QCOMPARE(invariantBreak(l, no), QString());
        }
        QCOMPARE(ordertest::count("select count(*) from 操作日志 where 备注=?", {"批量反核销"}), 1);
    }

    void fullByKey_data() { ledgerRows(); }
    // The batches: the whole stored balance at once, and back.
    void fullByKey()
    {
        QFETCH(Ledger, l);
        seed(l, "D6", 80);
        QVERIFY(ledger::settle(db(), l, pay("D6", 30), logText("D6")).done());
        ledger::Result r = ledger::settleInFull(db(), l, "D6", ServerClock::today(), "批量", "管理员", {});
        QVERIFY(r.done());
        QCOMPARE(r.row.flag, ledger::settled());
        QCOMPARE(r.row.paid, 80.0);
        QCOMPARE(invariantBreak(l, "D6"), QString());
        QCOMPARE(ledger::settleInFull(db(), l, "D6", ServerClock::today(), "批量", "管理员", {}).outcome,
                 ledger::Outcome::AlreadySettled);
        r = ledger::reverseInFull(db(), l, "D6", {});
        QVERIFY(r.done());
        QCOMPARE(invariantBreak(l, "D6"), QString());
        QCOMPARE(r.row.balance, 80.0);
    }

    // A failure inside the transaction (the local copy) takes the server
    // write and the log row back with it.
    void failureRollsBack()
    {
        seed(Ledger::SalesCommission, "D7", 40);
        bool thrown = false;
        try {
            ledger::settle(db(), Ledger::SalesCommission, pay("D7", 40), logText("D7"),
                           [](const ledger::Row &) { throw DbError("local copy failed"); });
        } catch (const DbError &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(now(Ledger::SalesCommission, "D7").flag, ledger::unsettled());
        QCOMPARE(logRowsFor("D7", "测试"), 0);
    }

    // The order's amount follows its trip type for both order ledgers.
    void orderAmountByTripType()
    {
        seed(Ledger::PartnerFreight, "W1", 60);   // 应付款 60, 运费总额 67
        seed(Ledger::DriverFreight, "W2", 60);    // 运费总额 60, 应付款 67
        for (Ledger l : {Ledger::DriverFreight, Ledger::PartnerFreight}) {
            QCOMPARE(now(l, "W1").amount, 60.0);
            QCOMPARE(now(l, "W2").amount, 60.0);
        }
    }

    // COD: receive with a deduction, pay out in parts up to the cap, reverse
    // the payout, reverse the receipt; both COD invariants after every step.
    void codSequence()
    {
        seed(Ledger::CodReceipt, "C1", 100);
        const auto before = snapshot("C1");
        auto both = [] {
            return invariantBreak(Ledger::CodReceipt, "C1") + invariantBreak(Ledger::CodPayout, "C1");
        };
        auto s = pay("C1", 50);
        s.deduction = 10;
        QVERIFY(ledger::settle(db(), Ledger::CodReceipt, s, logText("C1")).done());
        QCOMPARE(both(), QString());
        QCOMPARE(now(Ledger::CodPayout, "C1").balance, 90.0);
        QCOMPARE(now(Ledger::CodPayout, "C1").amount, 90.0);
        // 50 received: 30 then 20 out, a fee of 5 each; a third payout is capped.
        for (double x : {30.0, 20.0}) {
            auto p = pay("C1", x);
            p.fee = 5;
            QVERIFY(ledger::settle(db(), Ledger::CodPayout, p, logText("C1")).done());
            QCOMPARE(both(), QString());
        }
        QCOMPARE(now(Ledger::CodPayout, "C1").value("代收手续费"), 10.0);
        QCOMPARE(ledger::settle(db(), Ledger::CodPayout, pay("C1", 0.01), logText("C1")).outcome,
                 ledger::Outcome::AboveReceived);
        // The receipt reversal waits for the payout's.
        QCOMPARE(ledger::reverse(db(), Ledger::CodReceipt, "C1", logText("C1")).outcome,
                 ledger::Outcome::PayoutNotReversed);
        QCOMPARE(now(Ledger::CodReceipt, "C1").paid, 50.0);
        ledger::Result r = ledger::reverse(db(), Ledger::CodPayout, "C1", logText("C1"));
        QVERIFY(r.done());
        QCOMPARE(r.row.balance, 90.0);   // net of the deduction
        QCOMPARE(r.row.value("代收手续费"), 0.0);
        QCOMPARE(r.row.text("货款收款核销"), ledger::partial());   // the receipt stays
        QCOMPARE(both(), QString());
        r = ledger::reverse(db(), Ledger::CodReceipt, "C1", logText("C1"));
        QVERIFY(r.done());
        QCOMPARE(both(), QString());
        // Both back where the waybill save left them.
        const ledger::Row in = now(Ledger::CodReceipt, "C1"), out = now(Ledger::CodPayout, "C1");
        QCOMPARE(in.balance, 100.0);
        QCOMPARE(in.value("代收减款"), 0.0);
        QCOMPARE(out.balance, 100.0);
        QCOMPARE(out.flag, ledger::unsettled());
        QCOMPARE(otherLedgersChanged(Ledger::CodReceipt, "C1", before), 0);
        // A second receipt may record a deduction again.
        s.amount = 92;
        s.deduction = 8;
        QVERIFY(ledger::settle(db(), Ledger::CodReceipt, s, logText("C1")).done());
        QCOMPARE(now(Ledger::CodReceipt, "C1").flag, ledger::settled());
        QCOMPARE(both(), QString());
    }

    // A receipt reversal after a payout clears the payout too (the payout
    // reversal first, as the receipt's now requires).
    void codReceiptDeductionOnlyOnce()
    {
        seed(Ledger::CodReceipt, "C2", 100);
        auto s = pay("C2", 10);
        s.deduction = 5;
        QVERIFY(ledger::settle(db(), Ledger::CodReceipt, s, logText("C2")).done());
        s.deduction = 1;
        QCOMPARE(ledger::settle(db(), Ledger::CodReceipt, s, logText("C2")).outcome, ledger::Outcome::DeductionRecorded);
        s.deduction = -1;
        QCOMPARE(ledger::settle(db(), Ledger::CodReceipt, s, logText("C2")).outcome, ledger::Outcome::NegativeDeduction);
        s.deduction = 0;
        QVERIFY(ledger::settle(db(), Ledger::CodReceipt, s, logText("C2")).done());
        QCOMPARE(now(Ledger::CodReceipt, "C2").value("代收减款"), 5.0);
        QCOMPARE(invariantBreak(Ledger::CodReceipt, "C2"), QString());
    }

    void stalePartOnOtherWorkstation_data() { ledgerRows(); }
    // The other workstation received 30 of 100 meanwhile: 100 no longer
    // fits, 70 still closes the ledger.
    void stalePartOnOtherWorkstation()
    {
        QFETCH(Ledger, l);
        seed(l, "S1", 100);
        auto other = secondWorkstation(*env);
        QVERIFY(other);
        QVERIFY(ledger::settle(*other, l, pay("S1", 30), logText("S1")).done());
        const ledger::Result r = ledger::settle(db(), l, pay("S1", 100), logText("S1"));
        QCOMPARE(r.outcome, ledger::Outcome::AboveBalance);
        QCOMPARE(r.row.balance, 70.0);
        QVERIFY(ledger::settle(db(), l, pay("S1", 70), logText("S1")).done());
        QCOMPARE(now(l, "S1").flag, ledger::settled());
        QCOMPARE(invariantBreak(l, "S1"), QString());
        // The other workstation reverses; this one's reversal finds it unsettled.
        QVERIFY(ledger::reverse(*other, l, "S1", logText("S1")).done());
        QCOMPARE(ledger::reverse(db(), l, "S1", logText("S1")).outcome, ledger::Outcome::NotSettled);
    }

    void racing_data()
    {
        QTest::addColumn<Ledger>("l");
        QTest::addColumn<bool>("withReversals");
        QTest::newRow("freight, two settling") << Ledger::FreightReceipt << false;
        QTest::newRow("COD payout, two settling") << Ledger::CodPayout << false;
        QTest::newRow("branch payment, two settling") << Ledger::BranchPayment << false;
        QTest::newRow("rebate, settle against reversal") << Ledger::Rebate << true;
        QTest::newRow("COD receipt, settle against reversal") << Ledger::CodReceipt << true;
    }
    // Two workstations at once: never more paid than the amount, each
    // committed settlement counted once, the invariant at the end.
    void racing()
    {
        QFETCH(Ledger, l);
        QFETCH(bool, withReversals);
        seed(l, "R1", 100);
        QAtomicInt settledOk, reversedOk, failures;
        auto worker = [&](int id, bool reverser) {
            auto c = secondWorkstation(*env, QString("race_%1").arg(id));
            if (!c) {
                failures.ref();
                return;
            }
            for (int i = 0; i < 12; ++i) {
                for (int attempt = 0; attempt < 200; ++attempt) {
                    try {
                        if (reverser) {
                            if (ledger::reverse(*c, l, "R1", logText("R1", "race")).done())
                                reversedOk.ref();
                        } else {
                            const ledger::Result r = ledger::settle(*c, l, pay("R1", 15), logText("R1", "race"));
                            if (r.done())
                                settledOk.ref();
                            else if (r.outcome != ledger::Outcome::AboveBalance &&
                                     r.outcome != ledger::Outcome::AlreadySettled)
                                failures.ref();
                            const ledger::Row seen = r.row;
                            if (seen.paid > 100.0 + 0.005)
                                failures.ref();
                        }
                        break;
                    } catch (const DbError &) {
                        QThread::msleep(2); // SQLite busy: try again
                    }
                }
            }
        };
        QThread *a = QThread::create(worker, 1, false);
        QThread *b = QThread::create(worker, 2, withReversals);
        a->start();
        b->start();
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        QCOMPARE(failures.loadRelaxed(), 0);
        const ledger::Row r = now(l, "R1");
        QVERIFY(r.paid <= 100.0 + 0.005);
        QCOMPARE(invariantBreak(l, "R1"), QString());
        QCOMPARE(logRowsFor("R1", "race"), settledOk.loadRelaxed() + reversedOk.loadRelaxed());
        if (!withReversals) {
            // 15 at a time: six fit into 100, the seventh never does.
            QCOMPARE(settledOk.loadRelaxed(), 6);
            QCOMPARE(r.paid, 90.0);
        }
    }
};

HENGTU_DB_TEST_MAIN(LedgerTest)
#include "dbt_ledger.moc"
