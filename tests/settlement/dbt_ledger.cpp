// The ledger service on a real database, one table over the eleven ledgers:
// settling the whole balance, a part and then the rest, cents that add up,
// the refusals (above the balance, nothing to settle, a negative amount, a
// date after today, a settled ledger, a vanished document), the money
// invariant through settle / reverse / settle again, and the log row written
// with each settlement in its transaction.
#include "settlefixture.h"

#include <QApplication>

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
};

HENGTU_DB_TEST_MAIN(LedgerTest)
#include "dbt_ledger.moc"
