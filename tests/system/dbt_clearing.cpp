// Data clearing: each group empties exactly the tables its descriptions name
// and the counters of their documents, in one transaction with one log row.
#include "systest.h"
#include "shell/commands.h"
#include "schema/schema.h"
#include "system/U_xt_init.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace systest;

class ClearingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // One row in every shared table besides the first rows of set-up, an
    // operator's employee row, and every counter moved on.
    static void seed()
    {
        // Inserts one row per shared table, filling only its first column. Int and Money columns
        // get 1, and any other type gets text built from a fixed prefix and the table name, so
        // every table gets a different value.
        for (const schema::Table &t : schema::sharedTables()) {
            const schema::Column &c = t.columns.first();
            QVariant v = QStringLiteral("行") + t.name; // no employee row names a user by chance
            if (c.type == schema::Type::Int || c.type == schema::Type::Money)
                v = 1;
            db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(t.name, c.name), {v});
        }
        // Adds the logged-in operator's employee row by user id and name, so a 员工数据 clearing can
        // be checked to keep exactly this row.
        db().exec("INSERT INTO 员工档案 (员工号, 姓名) VALUES (?, ?)", {FrmQdck->User_Id, FrmQdck->User_Name});
        // Moves every document counter to 7, so a counter reset to 0 by a clearing stands apart
        // from one left alone.
        db().exec("UPDATE 单据资料 SET 当前号码=7");
        clearLog();
    }
    // Row count per shared table, keyed by table name. Tests compare a snapshot taken before a run
    // with one taken after it.
    static QHash<QString, int> counts()
    {
        QHash<QString, int> out;
        for (const schema::Table &t : schema::sharedTables())
            out.insert(t.name, count(QStringLiteral("select count(*) from %1").arg(t.name)));
        return out;
    }
    // Each counter as "name=value", sorted by name; for example "发货单=7" after seeding.
    static QStringList counters()
    {
        return column("select 单据名称 || '=' || 当前号码 from 单据资料 ORDER BY 单据名称");
    }
    // Builds the expected counter list in the same order as counters(). Names listed in zeroed get
    // "=0" and all others "=7", the seeded value; for example zeroed {"报价表号"} gives "报价表号=0" and
    // "=7" for every other name.
    static QStringList countersWith(const QStringList &zeroed)
    {
        QStringList out;
        for (const QString &c : column("select 单据名称 from 单据资料 ORDER BY 单据名称"))
            out << c + (zeroed.contains(c) ? "=0" : "=7");
        return out;
    }
    // Ticks the groups and presses "确定" with the answer given; the dialog's result.
    static int run(const QStringList &groups, bool yes)
    {
        // Stays -1 if the script never runs, so a dialog that never opens fails the callers'
        // comparisons.
        int result = -1;
        ModalScript s([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_xt_init *>(d);
            EXPECT(dlg);
            // The opened dialog must also be the one held in F_xt_init.
            EXPECT_EQ(F_xt_init.data(), dlg);
            for (QCheckBox *b : dlg->boxes) {
                // Every box must start unticked. Only the boxes whose caption is among the given
                // groups are then ticked.
                EXPECT(!b->isChecked());
                b->setChecked(groups.contains(b->text()));
            }
            grab(dlg, "clearing");
            // Queues the yes/no answer before the click, because the confirmation question is
            // asked during the click.
            Msg::scriptAnswers({yes});
            dlg->button1->click();
            // Read right after the click. The tests below expect Accepted when the clearing went
            // through, and 0 when it was refused or nothing was ticked.
            result = dlg->result();
            return result;
        });
        Commands::runTarget("TF_xt_init", QString());
        return result;
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    void cleanup() { env.reset(); }

    // Pins the eight captions, their object names CB1 to CB8 in the same order, the window title
    // and both button captions.
    void dialogOffersTheGroupsInOrder()
    {
        TF_xt_init dlg;
        QStringList captions, names;
        for (QCheckBox *b : dlg.boxes) {
            captions << b->text();
            names << b->objectName();
        }
        QCOMPARE(captions, (QStringList{"业务数据", "车辆数据", "员工数据", "行政数据", "客户数据", "单据数据",
                                        "资料数据", "系统数据"}));
        QCOMPARE(names, (QStringList{"CB1", "CB2", "CB3", "CB4", "CB5", "CB6", "CB7", "CB8"}));
        QCOMPARE(dlg.windowTitle(), QString("数据初始化"));
        QCOMPARE(dlg.button1->text(), QString("确定"));
        QCOMPARE(dlg.button2->text(), QString("取消"));
    }

    // One data row per clearing group named by the schema, so each group is cleared on its own.
    void eachGroupAlone_data()
    {
        QTest::addColumn<QString>("group");
        for (const QString &g : schema::clearingGroups())
            QTest::newRow(qPrintable(g)) << g;
    }
    void eachGroupAlone()
    {
        QFETCH(QString, group);
        seed();
        const QHash<QString, int> before = counts();
        QCOMPARE(run({group}, true), int(QDialog::Accepted));
        // Two messages: the confirmation question first, then the success notice.
        QCOMPARE(Msg::shown().size(), 2);
        QCOMPARE(Msg::shown().first().text,
                 QString("请确认是否要清除所选数据，清除的数据不可恢复，确定删除数据吗？"));
        QCOMPARE(Msg::shown().first().title, QString("物流管理系统"));
        QVERIFY(lastShown("业务数据清除成功！", "提示信息"));

        const QHash<QString, int> after = counts();
        QStringList zeroed;
        // A table keeps its row count unless its clearing group is the one ticked. Then it must
        // drop to 0 and its counter, if any, must be zeroed. For example, clearing 客户数据 empties
        // each table whose clearing is 客户数据 and zeroes 报价表号.
        for (const schema::Table &t : schema::sharedTables()) {
            int expected = before.value(t.name);
            if (t.clearing == group) {
                expected = 0;
                if (!t.counter.isEmpty())
                    zeroed << t.counter;
            }
            if (t.name == QStringLiteral("员工档案") && group == QStringLiteral("员工数据"))
                expected = 1; // the operator's row stays
            if (t.name == QStringLiteral("操作日志"))
                expected += 1; // the clearing's own row
            QVERIFY2(after.value(t.name) == expected,
                     qPrintable(QStringLiteral("%1: %2 rows, expected %3").arg(t.name).arg(after.value(t.name)).arg(expected)));
        }
        // Only the counters collected above may read 0, and every other counter must still read 7.
        QCOMPARE(counters(), countersWith(zeroed));
        if (group == QStringLiteral("业务数据"))
            QCOMPARE(zeroed, (QStringList{"发货单", "委托单", "记帐凭证"}));
        if (group == QStringLiteral("行政数据"))
            QCOMPARE(zeroed, QStringList{"投诉序号"});
        if (group == QStringLiteral("客户数据"))
            QCOMPARE(zeroed, QStringList{"报价表号"});
        if (group == QStringLiteral("员工数据"))
            QCOMPARE(column("select 员工号 from 员工档案"), QStringList{FrmQdck->User_Id});
        // The newest log row names the cleared group and the action, with fields separated by "|".
        QCOMPARE(logRows().last(), "|清除数据：" + group + "|删除|数据初始化");
    }

    // The log row outlives the clearing of the logs; the captions keep the dialog's order.
    void logRowAfterSystemData()
    {
        seed();
        // The groups are ticked in reverse of the dialog's order.
        QCOMPARE(run({"系统数据", "资料数据"}, true), int(QDialog::Accepted));
        QCOMPARE(logRows(true), QStringList{"|清除数据：资料数据、系统数据|删除|数据初始化"});
        QCOMPARE(count("select count(*) from MAC"), 0);
        QCOMPARE(count("select count(*) from 财务科目"), 0);
        // 发货单 keeps its seeded row because neither ticked group covers it, and no counter moves.
        QCOMPARE(count("select count(*) from 发货单"), 1);
        QCOMPARE(counters(), countersWith({}));
    }

    // Two ways to end without clearing: answering No to the confirmation, or pressing 确定 with
    // nothing ticked, which shows a selection prompt instead of the question.
    void noAnswerOrNothingTickedChangesNothing_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::newRow("No") << QStringList{"业务数据", "系统数据"} << false
                            << "请确认是否要清除所选数据，清除的数据不可恢复，确定删除数据吗？";
        QTest::newRow("nothing ticked") << QStringList{} << true << "请选择需要清除的数据项";
    }
    void noAnswerOrNothingTickedChangesNothing()
    {
        QFETCH(QStringList, groups);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        seed();
        const QHash<QString, int> before = counts();
        // Both cases leave the dialog result at 0 and show exactly one message.
        QCOMPARE(run(groups, yes), 0);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(counts(), before);
        QCOMPARE(counters(), countersWith({}));
    }

    // A delete refused halfway rolls every group back; the dialog stays open
    // and shows no success.
    void refusedDeleteRollsAllBack()
    {
        seed();
        const QHash<QString, int> before = counts();
        // Makes DELETE on 配载清单 fail, so a clearing that spans several groups stops partway
        // through.
        InjectFailure(db(), "配载清单", "DELETE");
        TF_xt_init dlg;
        for (QCheckBox *b : dlg.boxes)
            b->setChecked(b->text() == "系统数据" || b->text() == "业务数据" || b->text() == "资料数据");
        Msg::scriptAnswers({true});
        // Calls the click handler directly instead of going through run, so the DbError it throws
        // reaches the test.
        QVERIFY_THROWS_EXCEPTION(DbError, dlg.button1Click());
        // Removed before the checks so the counts below read the tables without the injected
        // failure.
        RemoveFailure(db(), "配载清单");
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(counts(), before);
        QCOMPARE(counters(), countersWith({}));
        // The clearing's log row is gone along with the undone deletes.
        QVERIFY(logRows(true).isEmpty());
    }
};

HENGTU_DB_TEST_MAIN(ClearingTest)
#include "dbt_clearing.moc"
