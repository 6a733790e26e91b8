// The number-rule list and its editor, and the settings dialog reached from
// the menu.
#include "systest.h"
#include "support/otherworkstation.h"
#include "shell/commands.h"
#include "system/U_sz_djzl.h"
#include "system/U_sz_djzlxz.h"
#include "system/U_sz_xtsz.h"
#include "system/docnumber.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "platform/ui/memoedit.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

using namespace systest;

// Qt Test suite for the number-rule list and its editor: init gives each test function a fresh
// logged-in TestEnv, and cleanup tears it down again, so rows a test writes into 单据资料 never reach
// the next one.
class NumberRulesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Runs the list's menu command and returns whatever F_sz_djzl then holds; callers check for
    // null, and a second call returns the same window instead of a new one.
    TF_sz_djzl *openList()
    {
        Commands::runTarget("TF_sz_djzl", QString());
        return F_sz_djzl;
    }
    // Flattens one kind's row into prefix|width|rule|counter|remark, with a null prefix or remark
    // as empty, so a whole row compares as one string, e.g. "WT|6|自动加一|1|"; a kind with no row
    // gives an empty string because value(0) of an empty list is an empty QString.
    static QString rule(const QString &kind)
    {
        return column("select coalesce(单据前缀, '') || '|' || 号码长度 || '|' || 号码规则 || '|' || 当前号码 || '|' "
                      "|| coalesce(备注, '') from 单据资料 where 单据名称=?",
                      {kind})
            .value(0);
    }
    // Opens the editor on a kind's row through the list's "修改" (or a double
    // click) and hands it to the function.
    int editRule(const QString &kind, const std::function<void(TF_sz_djzlxz *)> &fn, bool doubleClick = false)
    {
        TF_sz_djzl *w = openList();
        // -1 means the list did not open or has no row for the kind; -2 (below) means the command
        // opened no editor.
        if (!w || !w->CDS_SQL->locate("单据名称", kind))
            return -1;
        int result = -1;
        // The script receives the modal editor, lets fn act on it, then reads the dialog's result:
        // Accepted after a successful save, 0 when fn left the editor open.
        ModalScript s([&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_djzlxz *>(d);
            fn(e);
            result = e->result();
            return result;
        });
        // A grid double click and the list's "bbSave" command both open the editor on the current
        // row.
        if (doubleClick)
            emit w->MainGrid->rowDoubleClicked();
        else
            w->frame->run("bbSave");
        // Any count of editors other than one gives -2, e.g. 0 when a refused right stops the
        // command before a dialog appears.
        return s.seen == 1 ? result : -2;
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    // The list window is deleted before env is reset; openList would otherwise hand the next test
    // the old window.
    void cleanup()
    {
        delete F_sz_djzl.data();
        env.reset();
    }

    void listShowsTheSeededRules()
    {
        TF_sz_djzl *w = openList();
        QVERIFY(w);
        // The second run reuses the open window.
        QCOMPARE(openList(), w);
        QStringList kinds;
        for (int r = 0; r < w->CDS_SQL->recordCount(); ++r)
            kinds << w->CDS_SQL->valueAt(r, "单据名称").toString();
        // The five kinds come from rows that already exist before any test writes, in the order
        // the dataset holds them.
        QCOMPARE(kinds, (QStringList{"发货单", "委托单", "记帐凭证", "报价表号", "投诉序号"}));
        // Rules are seeded, never added or removed here.
        for (const char *c : {"bbAdd", "bbTianJia", "bbDel", "bbshanchu"})
            QVERIFY(!w->frame->command(c));
        // A counter changed behind the list's back shows only after "bbshuaxin" rereads the rows.
        db().exec("update 单据资料 set 当前号码=? where 单据名称=?", {77, "委托单"});
        QVERIFY(w->frame->run("bbshuaxin"));
        QVERIFY(w->CDS_SQL->locate("单据名称", "委托单"));
        QCOMPARE(w->CDS_SQL->value("当前号码").toInt(), 77);
        w->resize(760, 260);
        grab(w, "number_rules");
        w->close();
        // Opening and then closing the list each log exactly one row, and nothing else is logged.
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|单据资料", "|退出窗口|退出|单据资料"}));
    }

    void editorFollowsTheRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("prefixOn");
        QTest::addColumn<bool>("countOn");
        QTest::newRow("counting") << "委托单" << "自动加一" << true << true;
        QTest::newRow("by date") << "记帐凭证" << "日期产生" << false << false;
        QTest::newRow("manual") << "报价表号" << "手工输入" << false << false;
        // The waybill's branch rule uses width and counter but no prefix.
        QTest::newRow("branch digit code") << "发货单" << "网点数字码加一" << false << true;
    }
    void editorFollowsTheRule()
    {
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(bool, prefixOn);
        QFETCH(bool, countOn);
        // The rule, prefix and remark are stored with surrounding spaces so the editor is seen to
        // trim them: " P1 " shows as "P1", " 注 " as "注", and the padded rule still selects stored.
        db().exec("update 单据资料 set 号码规则=?, 单据前缀=?, 号码长度=?, 当前号码=?, 备注=? where 单据名称=?",
                  {" " + stored + " ", " P1 ", 7, 1234567, " 注 ", kind});
        const QString id = column("select ID from 单据资料 where 单据名称=?", {kind}).value(0);
        // Only the 记帐凭证 row is opened by double click, so both ways of opening the editor are
        // covered.
        const int result = editRule(kind, [&](TF_sz_djzlxz *e) {
            EXPECT_EQ(e->windowTitle(), QStringLiteral("单据资料--属性"));
            EXPECT_EQ(e->Edit1->text(), id);
            EXPECT_EQ(e->Edit2->text(), kind);
            EXPECT(!e->Edit1->isEnabled() && !e->Edit2->isEnabled());
            EXPECT_EQ(e->Edit3->text(), QStringLiteral("P1"));
            EXPECT_EQ(e->Edit4->value(), 7);
            EXPECT_EQ(e->Edit5->currentText(), stored);
            // 1234567 is shown with group separators.
            EXPECT_EQ(e->Edit6->text(), QStringLiteral("1,234,567"));
            EXPECT_EQ(e->Edit7->text(), QStringLiteral("注"));
            // The prefix is enabled only for 自动加一, while width and counter are enabled for 自动加一
            // and for 网点数字码加一.
            EXPECT_EQ(e->Edit3->isEnabled(), prefixOn);
            EXPECT_EQ(e->Edit4->isEnabled(), countOn);
            EXPECT_EQ(e->Edit6->isEnabled(), countOn);
            grab(e, "number_rule_editor");
            // The choice offers the three rules a user may pick; switching follows.
            for (const char *r : {"日期产生", "自动加一", "手工输入"}) {
                e->Edit5->setCurrentText(QString::fromUtf8(r));
                const bool counting = e->Edit5->currentText() == QStringLiteral("自动加一");
                EXPECT(e->Edit3->isEnabled() == counting && e->Edit4->isEnabled() == counting
                       && e->Edit6->isEnabled() == counting);
            }
        }, kind == QStringLiteral("记帐凭证"));
        // The script never saves, so the dialog ends with result 0 and nothing is logged.
        QCOMPARE(result, 0);
        QVERIFY(logRows().isEmpty());
    }

    void saveChecksTheLimits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("message");
        // A width of up to 10 and a counter of up to 100000000 are accepted; the width is checked
        // first, so 11 with 100000001 reports only the width message.
        QTest::newRow("at both limits") << 10 << 100000000 << "保存成功！";
        QTest::newRow("width 11") << 11 << 0 << "注意：号码长度不能大于10！";
        QTest::newRow("counter too large") << 6 << 100000001 << "注意：当前号码不能太大！";
        QTest::newRow("both too large: width first") << 11 << 100000001 << "注意：号码长度不能大于10！";
    }
    void saveChecksTheLimits()
    {
        QFETCH(int, width);
        QFETCH(int, counter);
        QFETCH(QString, message);
        const QString before = rule("委托单");
        const QString id = column("select ID from 单据资料 where 单据名称=?", {"委托单"}).value(0);
        const int result = editRule("委托单", [&](TF_sz_djzlxz *e) {
            e->Edit3->setText(" WT ");
            e->Edit4->setValue(width);
            e->Edit6->setValue(counter);
            e->Edit7->setText(" 外包 ");
            e->bbSaveClick();
        });
        QVERIFY(lastShown(message, "提示信息"));
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        // Either refusal keeps the editor open (result 0), leaves the row as it was and logs
        // nothing.
        if (message != QStringLiteral("保存成功！")) {
            QCOMPARE(result, 0);
            QCOMPARE(rule("委托单"), before);
            QVERIFY(logRows().isEmpty());
            return;
        }
        QCOMPARE(result, int(QDialog::Accepted));
        // The padded " WT " and " 外包 " are saved trimmed, e.g. width 10 and counter 100000000 give
        // "WT|10|自动加一|100000000|外包".
        QCOMPARE(rule("委托单"), QString("WT|%1|自动加一|%2|外包").arg(width).arg(counter));
        // The save updates the row with the same ID instead of adding a row.
        QCOMPARE(column("select 单据名称 from 单据资料 where ID=?", {id}), QStringList{"委托单"});
        // The log row starts with the row's ID, followed by the action and the editor's caption.
        QCOMPARE(logRows(), QStringList{id + "|修改单据资料|修改|单据资料--属性"});
        QCOMPARE(F_sz_djzl->CDS_SQL->value("当前号码").toInt(), counter); // the list shows it at once
    }

    // While the editor is open another workstation saves an order, which
    // moves the counter on: a save that leaves the counter box alone keeps
    // the server's counter; a counter typed in is written as typed.
    void counterMovedMeanwhile_data()
    {
        QTest::addColumn<int>("typed"); // -1: the box left as filled
        QTest::addColumn<int>("stored");
        // 1 is the counter after the other workstation's single increment; the untouched box does
        // not overwrite it.
        QTest::newRow("box left alone") << -1 << 1;
        QTest::newRow("counter typed") << 7 << 7;
    }
    void counterMovedMeanwhile()
    {
        QFETCH(int, typed);
        QFETCH(int, stored);
        QCOMPARE(editRule("委托单", [&](TF_sz_djzlxz *e) {
            // The update runs through the DbConnection handed in, while the editor still shows the
            // old counter; finish() has to succeed before the save.
            OtherWorkstation other(*env, [](DbConnection &c) {
                c.exec("update 单据资料 set 当前号码=COALESCE(当前号码,0)+1 where 单据名称=?", {"委托单"});
            }, 0);
            EXPECT(other.finish());
            e->Edit3->setText("WT");
            if (typed >= 0)
                e->Edit6->setValue(typed);
            e->bbSaveClick();
        }), int(QDialog::Accepted));
        // Width 6 and an empty remark are the row's existing values, which the save keeps.
        QCOMPARE(rule("委托单"), QString("WT|6|自动加一|%1|").arg(stored));
    }

    void savedRuleDrivesTheNextProposal()
    {
        // A head office given the digit code "1" (a fresh one has none).
        FrmQdck->shuzm = "1";
        // Each step saves one rule on 发货单 with prefix WT, width 4 and counter 5, then asks for the
        // next number on 2026-03-04; for 自动加一 that is WT followed by 5 + 1 padded to four digits,
        // 0006, and 手工输入 yields Clear with no number.
        const struct { const char *rule; NumberProposal::Outcome outcome; const char *number; } steps[] = {
            {"自动加一", NumberProposal::Propose, "WT0006"},
            {"手工输入", NumberProposal::Clear, ""},
            {"日期产生", NumberProposal::Propose, "WT1260304001"},
        };
        for (const auto &step : steps) {
            QCOMPARE(editRule("发货单", [&](TF_sz_djzlxz *e) {
                e->Edit5->setCurrentText(QString::fromUtf8(step.rule));
                e->Edit3->setText("WT");
                e->Edit4->setValue(4);
                e->Edit6->setValue(5);
                e->bbSaveClick();
            }), int(QDialog::Accepted));
            // NextDocumentNumber reads the rule saved just before, so each step sees its own rule.
            const NumberProposal p = NextDocumentNumber("发货单", "2026-03-04");
            QCOMPARE(p.outcome, step.outcome);
            QCOMPARE(p.number, QString::fromUtf8(step.number));
        }
    }

    void waybillBranchRuleSurvivesAnEdit()
    {
        // The digit code comes from 单位设置 here rather than from FrmQdck.
        db().exec("update 单位设置 set 数字码='1' where 单位编码='A'");
        QCOMPARE(editRule("发货单", [&](TF_sz_djzlxz *e) {
            e->Edit4->setValue(5);
            e->Edit6->setValue(41);
            e->bbSaveClick();
        }), int(QDialog::Accepted));
        // The save keeps the branch rule and its empty prefix while writing width 5 and counter
        // 41, so the next number is the digit code followed by 42 padded to five digits.
        QCOMPARE(rule("发货单"), QStringLiteral("|5|网点数字码加一|41|"));
        // Branch digit code "1" of the head office, five counter digits.
        QCOMPARE(NextDocumentNumber("发货单", "2026-03-04").number, QStringLiteral("100042"));
    }

    void exitWritesNothing()
    {
        const QString before = rule("委托单");
        // A counter typed into the box is dropped when bbExit closes the editor: the dialog is
        // Rejected, and neither the row nor the log changes.
        QCOMPARE(editRule("委托单", [](TF_sz_djzlxz *e) {
            e->Edit6->setValue(99);
            e->bbExit->trigger();
        }), int(QDialog::Rejected));
        QCOMPARE(rule("委托单"), before);
        QVERIFY(logRows().isEmpty());
    }

    void modifyNeedsTheRight()
    {
        revokeRight("修改权限");
        // Without 修改权限 the list shows the refusal and opens no editor, hence -2.
        QCOMPARE(editRule("委托单", [](TF_sz_djzlxz *) {}), -2);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
    }

    void settingsCommandOpensTheFilledDialog()
    {
        // The station field is filled from the [系统参数] section of SYSTEM.ini in the environment's
        // folder, written here as UTF-8.
        QFile f(env->folder() + "/SYSTEM.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QString("[系统参数]\n始发站=广州\n").toUtf8());
        f.close();
        // The memo is filled from every row of 报表页脚, set here to a single known text.
        db().exec("update 报表页脚 set 报表页脚=?", {"地址：广州"});
        QString station, footer;
        ModalScript s([&](QDialog *d) {
            auto *x = qobject_cast<TF_sz_xtsz *>(d);
            EXPECT(x);
            station = x->Edit3->text();
            footer = x->Memo1->toPlainText();
            return 0;
        });
        // The fields are captured inside the script because the dialog is only reachable while it
        // is shown modally.
        QVERIFY(Commands::runTarget("TF_sz_xtsz", QString()));
        // Exactly one dialog appears for the command.
        QCOMPARE(s.seen, 1);
        QCOMPARE(station, QStringLiteral("广州"));
        QCOMPARE(footer, QStringLiteral("地址：广州"));
    }
};

HENGTU_DB_TEST_MAIN(NumberRulesTest)
#include "dbt_numberrules.moc"
