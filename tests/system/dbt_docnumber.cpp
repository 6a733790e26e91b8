// Document-number proposals under every rule, the day sequence across voided
// waybills, and the counter that moves only with a save.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "system/docnumber.h"

#include <QThread>
#include <QtTest>
#include <atomic>

// Tests how document numbers are proposed and saved, using a logged-in test database whose 单据资料
// rows hold each document kind's rule, prefix, width and current counter. The metatype declaration
// lets NumberProposal::Outcome sit in a QTest data column. Each case rewrites a kind's row with
// setRule or seeds waybill tables with addWaybills, then compares what NextDocumentNumber proposes
// and what ApplyProposal makes of an existing field. Proposing never changes the stored counter;
// AdvanceDocumentCounter does, and only when its transaction commits. The last case saves from two
// threads on separate connections and checks that every stored number stays distinct.
Q_DECLARE_METATYPE(NumberProposal::Outcome)

class DocNumberTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Every helper and check uses DM's ADOAccess connection; only the worker threads of the
    // concurrency case open connections of their own.
    DbConnection &db() { return DM->ADOAccess; }

    // Width and counter are QVariant so a case can store values the editor would not offer, such
    // as width 0 or 11. If the kind has no row, the update changes nothing.
    void setRule(const QString &kind, const QString &rule, const QString &prefix, const QVariant &width,
                 const QVariant &counter)
    {
        db().exec("update 单据资料 set 号码规则=?, 单据前缀=?, 号码长度=?, 当前号码=? where 单据名称=?",
                  {rule, prefix, width, counter, kind});
    }
    // Each row number is table-date-branch-i, for example 发货单-2026-12-13-A-0, so rows of different
    // tables, days, branches or loops never collide.
    void addWaybills(const QString &table, int n, const QString &date, const QString &branch)
    {
        for (int i = 0; i < n; ++i)
            db().exec(QString("insert into %1 (运单号, 托运日期, Filiale1) values (?, ?, ?)").arg(table),
                      {QString("%1-%2-%3-%4").arg(table, date, branch).arg(i), date, branch});
    }

private slots:
    // Each test starts from a fresh logged-in environment, so a rule row changed by one case does
    // not carry into the next.
    void init() { StartLoggedIn(env); }
    void cleanup() { env.reset(); }

    void seededRules()
    {
        QCOMPARE(db().scalar("select 号码规则 from 单据资料 where 单据名称=?", {"发货单"}).toString(),
                 QString("网点数字码加一"));
        QCOMPARE(db().scalar("select 号码规则 from 单据资料 where 单据名称=?", {"委托单"}).toString(),
                 QString("自动加一"));
    }

    // The prefix is trimmed and counter+1 is zero-padded to the width, so " FH " with width 6 and
    // counter 41 gives FH000042. The field is kept when counter+1 needs more digits than the width
    // allows (999999 at width 6, 9 at width 1) and when the width is 0 or 11.
    void countingRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("counter");
        QTest::addColumn<NumberProposal::Outcome>("outcome");
        QTest::addColumn<QString>("number");
        const auto P = NumberProposal::Propose, K = NumberProposal::Keep;
        QTest::newRow("prefix, width 6, counter 41") << "委托单" << "自动加一" << " FH " << QVariant(6) << QVariant(41) << P << "FH000042";
        QTest::newRow("counter outgrows width") << "委托单" << "自动加一" << "FH" << QVariant(6) << QVariant(999999) << K << "";
        QTest::newRow("width 10, counter 0") << "报价表号" << "自动加一" << "BJ" << QVariant(10) << QVariant(0) << P << "BJ0000000001";
        QTest::newRow("width 1, counter 0") << "投诉序号" << "自动加一" << "" << QVariant(1) << QVariant(0) << P << "1";
        QTest::newRow("width 1, counter 9") << "投诉序号" << "自动加一" << "" << QVariant(1) << QVariant(9) << K << "";
        QTest::newRow("width 0") << "投诉序号" << "自动加一" << "" << QVariant(0) << QVariant(0) << K << "";
        QTest::newRow("width 11 from outside the editor") << "投诉序号" << "自动加一" << "" << QVariant(11) << QVariant(0) << K << "";
        // The branch rule applies only to 发货单: unit A's digit code " 12 " is trimmed to 12, then
        // 7+1 is padded to 5 digits, giving 1200008. The prefix XX is not used.
        QTest::newRow("branch digit code on the waybill") << "发货单" << "网点数字码加一" << "XX" << QVariant(5) << QVariant(7) << P << "1200008";
        QTest::newRow("branch digit code elsewhere") << "委托单" << "网点数字码加一" << "" << QVariant(5) << QVariant(7) << K << "";
        // Manual input clears the field (Clear with an empty number), while an unrecognised rule
        // name leaves it as it was.
        QTest::newRow("manual") << "委托单" << "手工输入" << "FH" << QVariant(6) << QVariant(3) << NumberProposal::Clear << "";
        QTest::newRow("unknown rule") << "委托单" << "随便" << "FH" << QVariant(6) << QVariant(3) << K << "";
    }
    void countingRules()
    {
        QFETCH(QString, kind);
        QFETCH(QString, rule);
        QFETCH(QString, prefix);
        QFETCH(QVariant, width);
        QFETCH(QVariant, counter);
        QFETCH(NumberProposal::Outcome, outcome);
        QFETCH(QString, number);
        // The spaces around the digit code show that the branch rule trims it.
        db().exec("update 单位设置 set 数字码=? where 单位编码=?", {" 12 ", "A"});
        setRule(kind, rule, prefix, width, counter);
        const NumberProposal p = NextDocumentNumber(kind, "2026-12-13");
        QCOMPARE(p.outcome, outcome);
        QCOMPARE(p.number, number);
        // Keep returns the field's current text. Propose and Clear both return p.number, which is
        // empty for Clear.
        QCOMPARE(ApplyProposal(p, "OLD"), outcome == NumberProposal::Keep ? QString("OLD") : number);
    }

    // With no rule row for the kind at all, the proposal falls back to Keep.
    void missingRuleRowKeepsTheField()
    {
        db().exec("delete from 单据资料 where 单据名称=?", {"委托单"});
        QCOMPARE(NextDocumentNumber("委托单", "2026-12-13").outcome, NumberProposal::Keep);
    }

    // The number is prefix YD, then FrmQdck->shuzm 07, then the date as yyMMdd (261213), then the
    // count of branch A's waybills that day plus one, padded to 3 digits. Voided rows count too,
    // so 6 saved and 3 voided give 010; 999 rows give 1000, with no cap at three digits.
    void daySequence_data()
    {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("voided");
        QTest::addColumn<QString>("number");
        QTest::newRow("first of the day") << 0 << 0 << "YD07261213001";
        QTest::newRow("nine before") << 6 << 3 << "YD07261213010";
        QTest::newRow("999 before: widens") << 999 << 0 << "YD072612131000";
    }
    void daySequence()
    {
        QFETCH(int, saved);
        QFETCH(int, voided);
        QFETCH(QString, number);
        FrmQdck->shuzm = "07";
        setRule("发货单", "日期产生", "YD", 6, 55);
        // The seeding is committed as one transaction before any proposal reads the tables.
        Transaction tx(db());
        addWaybills("发货单", saved, "2026-12-13", "A");
        addWaybills("发货单作废表", voided, "2026-12-13", "A");
        // Other branches and other days do not count.
        addWaybills("发货单", 4, "2026-12-13", "AB");
        addWaybills("发货单", 4, "2026-12-12", "A");
        tx.commit();
        QCOMPARE(NextDocumentNumber("发货单", "2026-12-13").number, number);
        // The counter plays no part in this rule.
        AdvanceDocumentCounter("发货单");
        QCOMPARE(NextDocumentNumber("发货单", "2026-12-13").number, number);
    }

    // The date comes from the argument, not from the clock: with an empty prefix, 07 + 250102 +
    // 001 gives 07250102001.
    void dateComesFromTheDocument()
    {
        FrmQdck->shuzm = "07";
        setRule("发货单", "日期产生", "", 6, 0);
        QCOMPARE(NextDocumentNumber("发货单", "2025-01-02").number, QString("07250102001"));
    }

    // Proposing twice gives WT0009 both times, because only AdvanceDocumentCounter moves the
    // counter: after it, the stored value goes from 8 to 9 and the proposal becomes WT0010. 发货单's
    // counter stays at its seeded 0.
    void counterMovesOnlyWithASave()
    {
        setRule("委托单", "自动加一", "WT", 4, 8);
        QCOMPARE(NextDocumentNumber("委托单", "2026-12-13").number, QString("WT0009"));
        QCOMPARE(NextDocumentNumber("委托单", "2026-12-13").number, QString("WT0009"));
        AdvanceDocumentCounter("委托单");
        QCOMPARE(NextDocumentNumber("委托单", "2026-12-13").number, QString("WT0010"));
        QCOMPARE(db().scalar("select 当前号码 from 单据资料 where 单据名称=?", {"委托单"}).toInt(), 9);
        QCOMPARE(db().scalar("select 当前号码 from 单据资料 where 单据名称=?", {"发货单"}).toInt(), 0);
        // A save that fails takes its counter step back with it.
        try {
            // The throw destroys tx without a commit before the catch runs, and the check below
            // expects the counter back at 9.
            Transaction tx(db());
            AdvanceDocumentCounter("委托单");
            throw DbError("save failed");
        } catch (const DbError &) {
        }
        QCOMPARE(db().scalar("select 当前号码 from 单据资料 where 单据名称=?", {"委托单"}).toInt(), 9);
    }

    // Two workstations saving waybills at the same moment: the unique key and
    // the in-place counter keep every stored number distinct.
    void twoConnectionsNeverShareANumber()
    {
        // Two workers of 25 saves each give 50 rows in all.
        const int perWorker = 25;
        std::atomic<int> conflicts{0};
        auto worker = [&](int id) {
            // Each thread builds its own named connection, because a Qt SQL connection may be used
            // only from the thread that created it.
            DbConnection c(QString("worker_%1").arg(id));
            QString error;
            // If the open fails, the worker returns having saved nothing, and the counts at the
            // end then fail.
            if (!openSharedDatabase(c, env->folder(), env->ini(), true, &error))
                return;
            int saved = 0;
            while (saved < perWorker) {
                try {
                    Transaction tx(c);
                    // Both workers can read the same counter value; the second one to insert then
                    // meets the duplicate check or the unique key, throws DbError, drops its
                    // transaction and retries.
                    const qint64 n =
                        c.scalar("select 当前号码 from 单据资料 where 单据名称=?", {"发货单"}).toLongLong() + 1;
                    // For example, n = 7 gives YD000007.
                    const QString number = QString("YD%1").arg(n, 6, 10, QLatin1Char('0'));
                    if (c.scalar("select count(*) from 发货单 where 运单号=?", {number}).toInt() > 0)
                        throw DbError("运单号重复！");
                    c.exec("insert into 发货单 (运单号, 托运日期, Filiale1) values (?, ?, ?)",
                           {number, "2026-12-13", "A"});
                    // The counter is incremented in place rather than set to n, so it counts one
                    // step per committed save.
                    c.exec("update 单据资料 set 当前号码=当前号码+1 where 单据名称=?", {"发货单"});
                    tx.commit();
                    ++saved;
                } catch (const DbError &) {
                    ++conflicts;
                    // A 1 ms pause before the retry lets the other worker finish its commit.
                    QThread::msleep(1);
                }
            }
        };
        QThread *a = QThread::create(worker, 1);
        QThread *b = QThread::create(worker, 2);
        a->start();
        b->start();
        // Each worker gets up to two minutes to finish.
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        // Starting from the seeded counter of 0, the result must be 50 rows, 50 distinct numbers
        // and a counter of 50.
        QCOMPARE(db().scalar("select count(*) from 发货单").toInt(), 2 * perWorker);
        QCOMPARE(db().scalar("select count(distinct 运单号) from 发货单").toInt(), 2 * perWorker);
        QCOMPARE(db().scalar("select 当前号码 from 单据资料 where 单据名称=?", {"发货单"}).toInt(), 2 * perWorker);
    }
};

HENGTU_DB_TEST_MAIN(DocNumberTest)
#include "dbt_docnumber.moc"
