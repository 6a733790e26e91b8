// The vehicle position log on a real database and the real windows: the
// opening, adding (city required, "<司机>" taken, the opening time stored),
// changing by ID (kept columns, a vanished row), deleting with its question,
// both queries with each find field and hostile text, print and export.
#include "opsfixture.h"
#include "operations/U_dd_clgz.h"
#include "operations/U_dd_clgzsx.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/memoedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace opstest;

// Each test starts from the same state. The environment, the branches, the registered commands and
// the report template are set up once. Per-test tables are emptied and refilled in init, so row
// counts and log rows start from zero.
class PositionLogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Writes straight into the table, bypassing the windows. Every row gets the fixed time
    // 2024-03-02 10:00 and a branch name built from the code, so addEntry("T10", "兰州", "AB")
    // stores 单位名称 "网点AB".
    void addEntry(const QString &order, const QString &city, const QString &branch = "A",
                  const QString &expect = "明日到", const QString &driver = "张司机", const QString &remark = "正常",
                  const QString &who = "调度甲")
    {
        insertRow("车辆跟踪表", {{"定位时间", "2024-03-02 10:00"}, {"记录人员", who}, {"到达城市", city},
                                 {"预计信息", expect}, {"联系司机", driver}, {"备注信息", remark},
                                 {"当前委托单", order}, {"单位编码", branch}, {"单位名称", "网点" + branch}});
    }
    // The caller owns the loaded list window, which is destroyed when the returned pointer goes
    // out of scope.
    std::unique_ptr<TF_dd_clgz> list(const QString &order = "T1")
    {
        auto w = std::make_unique<TF_dd_clgz>();
        w->load(order);
        return w;
    }
    // Keeps the dataset's own row order, so an unsorted comparison also checks ordering, such as
    // newest first.
    static QStringList cities(DataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, "到达城市").toString();
        return out;
    }
    // A failed choose returns only from this void helper, not from the calling test. A branch code
    // missing from the box makes findData give -1, which leaves no branch selected.
    static void setFind(TF_dd_clgz *w, const QString &field, const QString &value, const QString &branch, bool sub)
    {
        QVERIFY(w->frame->findPanel->field->choose(field));
        w->frame->findPanel->editz2->setText(value);
        BranchScope *scope = w->frame->findPanel->scope;
        scope->code->setCurrentIndex(scope->code->findData(branch));
        scope->sub->setChecked(sub);
    }

private slots:
    // Any failure here stops the whole suite, since every test needs the logged-in environment and
    // the installed template.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        RegisterOperationsCommands();
        QVERIFY(installTemplate(env->folder(), "业务", "车辆跟踪表"));
    }
    void cleanupTestCase() { env.reset(); }
    // The route city " 西安 " and the driver " 张司机 " carry spaces on purpose. The dialog must list
    // them trimmed, as "西安" and "张司机".
    void init()
    {
        clearOrderData();
        db().exec("delete from 车辆跟踪表");
        db().exec("delete from ZL_线路");
        grantAllRights();
        for (const char *c : {" 西安 ", "兰州"})
            insertRow("ZL_线路", {{"线路", "西北"}, {"到达地", QString::fromUtf8(c)}});
        insertRow("车辆档案", {{"编号", "C1"}, {"司机", " 张司机 "}});
        insertRow("车辆档案", {{"编号", "C2"}, {"司机", "李司机"}});
        // Clears earlier messages so that lastText and shown only see this test's messages.
        Msg::clearShown();
    }
    // Drops the dialog script so that a later test's dialogs are not answered by this one's.
    void cleanup() { Modal::setRunner({}); }

    // The order list opens it with the number; the row commands follow the entries.
    void openedForAnOrder()
    {
        addEntry("T1", "西安");
        addEntry("T1", "兰州");
        // A T2 entry proves the list keeps only the opened order's rows.
        addEntry("T2", "成都");
        QStringList seen;
        {
            // The script stands in for the dialog's run. It records what the opened window shows
            // and rejects it. The braces end the script before the results are compared.
            ModalScript s([&](QDialog *d) {
                auto *w = qobject_cast<TF_dd_clgz *>(d);
                EXPECT(w);
                if (w) {
                    seen << w->edit1->text() << cities(w->CDS_SQL).join(u',');
                    for (const char *c : {"bbxiugai", "bbshanchu", "bbPrint", "bbshuaxin"})
                        seen << (w->frame->isCommandEnabled(QString::fromUtf8(c)) ? "on" : "off");
                    EXPECT(w->frame->findPanel->isVisibleTo(w));
                    // The footer counts only T1's two rows, not the T2 row.
                    EXPECT_EQ(w->MainGrid->footerText("到达城市"), QString("条数: 2"));
                }
                return int(QDialog::Rejected);
            });
            QVERIFY(Commands::runTarget("TF_dd_clgz", "T1"));
        }
        // Newest first.
        QCOMPARE(seen, (QStringList{"T1", "兰州,西安", "on", "on", "on", "on"}));
        // With no entries for T3, the row commands are off but adding stays on.
        auto w = list("T3");
        for (const char *c : {"bbxiugai", "bbshanchu", "bbPrint", "bbshuaxin"})
            QVERIFY2(!w->frame->isCommandEnabled(QString::fromUtf8(c)), c);
        QVERIFY(w->frame->isCommandEnabled("bbAdd"));
    }

    void addingAnEntry()
    {
        auto w = list();
        QString opened;
        {
            ModalScript s([&](QDialog *d) {
                auto *e = qobject_cast<TF_dd_clgzsx *>(d);
                EXPECT(e);
                if (!e)
                    return int(QDialog::Rejected);
                EXPECT_EQ(e->edit6->text(), QString("T1"));
                EXPECT(e->bbSave->isEnabled() && !e->bbxiugai->isEnabled());
                EXPECT(e->date->isReadOnly() && e->edit1->isReadOnly());
                // The recorder field is filled from the logged-in user and cannot be edited.
                EXPECT_EQ(e->edit1->text(), FrmQdck->User_Name);
                QStringList items;
                for (int i = 0; i < e->edit2->count(); ++i)
                    items << e->edit2->itemText(i);
                // "<司机>" comes first, then the route destinations trimmed and in insertion order.
                EXPECT_EQ(items, (QStringList{"<司机>", "西安", "兰州"}));
                items.clear();
                for (int i = 0; i < e->edit5->count(); ++i)
                    items << e->edit5->itemText(i);
                // An empty first item lets the driver be left blank; the register drivers follow,
                // trimmed.
                EXPECT_EQ(items, (QStringList{"", "张司机", "李司机"}));
                EXPECT(!e->edit2->isEditable() && !e->edit5->isEditable());
                // The city is required.
                e->show();
                // An empty city is refused before any insert. The message is shown, focus goes to
                // the city box and the table stays empty.
                EXPECT(!e->bbSaveClick());
                EXPECT_EQ(Msg::lastText(), QString("到达城市不能为空"));
                EXPECT_EQ(e->focusWidget(), static_cast<QWidget *>(e->edit2));
                EXPECT_EQ(count("select count(*) from 车辆跟踪表"), 0);
                // The time is that of the opening, however long it stays open.
                e->date->setText("2024-03-05 08:30");
                opened = e->date->text();
                // Index 0 is "<司机>", which counts as a chosen city.
                e->edit2->setCurrentIndex(0);
                // The spaces are trimmed on save, giving "明早到" below.
                e->edit3->setPlainText(" 明早到 ");
                // Index 2 is 李司机.
                e->edit5->setCurrentIndex(2);
                e->edit4->setPlainText("一切正常");
                EXPECT(e->bbSaveClick());
                // Returning the dialog's own result lets the list react as it would after a real
                // save.
                return e->result();
            });
            QVERIFY(w->bbAddClick());
        }
        QCOMPARE(Msg::lastText(), QString("新增成功"));
        const auto r = db().query("select 定位时间, 记录人员, 到达城市, 预计信息, 联系司机, 备注信息, 当前委托单, 单位编码, 单位名称 "
                                  "from 车辆跟踪表");
        QCOMPARE(r.rows.size(), 1);
        QStringList got;
        for (const QVariant &v : r.rows[0])
            got << v.toString();
        // The branch code and name come from the login, not from anything typed.
        QCOMPARE(got, (QStringList{opened, FrmQdck->User_Name, "<司机>", "明早到", "李司机", "一切正常", "T1",
                                   FrmQdck->Filiale1ID, FrmQdck->Filiale1}));
        // The list shows it and offers its commands.
        QCOMPARE(cities(w->CDS_SQL), QStringList{"<司机>"});
        QVERIFY(w->frame->isCommandEnabled("bbxiugai"));
        // An add logs the order number in the first field.
        QCOMPARE(logRows(), QStringList{"T1|新增车辆跟踪信息|新增|车辆跟踪--属性"});
        // The dialog's time is the clock's when it opens.
        TF_dd_clgzsx fresh;
        // Opened alone, the dialog shows the current clock time. bbAddClick then resets the city
        // choice to nothing.
        QVERIFY(QDateTime::fromString(fresh.date->text(), "yyyy-MM-dd hh:mm").isValid());
        fresh.edit2->setCurrentIndex(1);
        fresh.bbAddClick();
        QVERIFY(fresh.edit2->currentText().isEmpty());
    }

    void changingAnEntry()
    {
        addEntry("T1", "西安", "AB");
        // This driver is missing from the register, so it is absent from the combo list.
        db().exec("update 车辆跟踪表 set 联系司机='外请司机'");
        auto w = list();
        QVERIFY(w->CDS_SQL->recordCount() == 1);
        // The log is emptied so only the change's own entry is compared.
        db().exec("delete from 操作日志");
        {
            ModalScript s([&](QDialog *d) {
                auto *e = qobject_cast<TF_dd_clgzsx *>(d);
                EXPECT(e);
                if (!e)
                    return int(QDialog::Rejected);
                EXPECT(!e->bbSave->isEnabled() && e->bbxiugai->isEnabled());
                EXPECT_EQ(e->date->text(), QString("2024-03-02 10:00"));
                EXPECT_EQ(e->edit1->text(), QString("调度甲"));
                EXPECT_EQ(e->edit2->currentText(), QString("西安"));
                // A stored driver no longer in the register is kept.
                EXPECT_EQ(e->edit5->currentText(), QString("外请司机"));
                // Index 2 is 兰州.
                e->edit2->setCurrentIndex(2);
                e->edit4->setPlainText("堵车");
                EXPECT(e->bbxiugaiClick());
                return e->result();
            });
            QVERIFY(w->bbxiugaiClick());
        }
        QCOMPARE(Msg::lastText(), QString("修改成功"));
        const auto r = db().query("select 定位时间, 记录人员, 到达城市, 联系司机, 备注信息, 当前委托单, 单位编码 from 车辆跟踪表");
        QStringList got;
        for (const QVariant &v : r.rows[0])
            got << v.toString();
        // The time, recorder, order and branch code keep their stored values; only city and remark
        // change.
        QCOMPARE(got, (QStringList{"2024-03-02 10:00", "调度甲", "兰州", "外请司机", "堵车", "T1", "AB"}));
        QCOMPARE(cities(w->CDS_SQL), QStringList{"兰州"});
        // Unlike an add, a change logs an empty order field.
        QCOMPARE(logRows(), QStringList{"|修改车辆跟踪信息|修改|车辆跟踪--属性"});

        // The row went meanwhile: said so, nothing logged, the list follows.
        db().exec("delete from 操作日志");
        {
            ModalScript s([&](QDialog *d) {
                auto *e = qobject_cast<TF_dd_clgzsx *>(d);
                if (!e)
                    return int(QDialog::Rejected);
                // Removes the row while the dialog is open, so the save finds nothing to update.
                db().exec("delete from 车辆跟踪表");
                EXPECT(!e->bbxiugaiClick());
                return int(QDialog::Rejected);
            });
            w->bbxiugaiClick();
        }
        QCOMPARE(Msg::lastText(), QString("本记录不存在或已被删除，本次操作无效！"));
        QCOMPARE(logRows(), QStringList{});
        // The list reloads after the failed save, so it empties and its row commands turn off.
        QCOMPARE(w->CDS_SQL->recordCount(), 0);
        QVERIFY(!w->frame->isCommandEnabled("bbxiugai"));
    }

    // A list closed while its dialog was open is left alone.
    void closedCallerIsNotTouched()
    {
        // Created on the heap so it can be deleted while the dialog still holds it as caller.
        auto *w = new TF_dd_clgz;
        w->load("T1");
        TF_dd_clgzsx d;
        d.edit6->setText("T1");
        d.caller = w;
        bool called = false;
        d.afterSave = [&called] { called = true; };
        delete w;
        // Index 1 is 西安; the save still inserts the row even though afterSave is skipped.
        d.edit2->setCurrentIndex(1);
        QVERIFY(d.bbSaveClick());
        QVERIFY(!called);
        QCOMPARE(count("select count(*) from 车辆跟踪表"), 1);
    }

    void deleteWithItsQuestion()
    {
        addEntry("T1", "西安");
        addEntry("T1", "兰州");
        auto w = list();
        db().exec("delete from 操作日志");
        // A "no" to the question leaves both rows and the log untouched, whether the command is
        // run through the frame or clicked directly.
        Msg::scriptAnswers({false});
        QVERIFY(w->frame->run("bbshanchu"));
        QCOMPARE(Msg::shown().last().text, QString("注意：是否删除此跟踪信息？"));
        QCOMPARE(Msg::shown().last().title, QString("提示"));
        QCOMPARE(count("select count(*) from 车辆跟踪表"), 2);
        QCOMPARE(logRows(), QStringList{});
        Msg::scriptAnswers({true});
        // 西安 remains, so the deleted row is the current one, 兰州, which is listed first as the
        // newest.
        QVERIFY(w->bbshanchuClick());
        QCOMPARE(column("select 到达城市 from 车辆跟踪表"), QStringList{"西安"});
        QCOMPARE(logRows(), QStringList{"|删除车辆跟踪信息|删除|车辆跟踪"});
        // Gone elsewhere: no log.
        db().exec("delete from 车辆跟踪表");
        db().exec("delete from 操作日志");
        Msg::scriptAnswers({true});
        QVERIFY(!w->bbshanchuClick());
        QCOMPARE(Msg::lastText(), QString("本记录不存在或已被删除，本次操作无效！"));
        QCOMPARE(logRows(), QStringList{});
    }

    void rightsRefused_data()
    {
        // Each row pairs a right with the one command that it gates.
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("command");
        QTest::newRow("new") << "新增权限" << "bbAdd";
        QTest::newRow("modify") << "修改权限" << "bbxiugai";
        QTest::newRow("delete") << "删除权限" << "bbshanchu";
        QTest::newRow("print") << "打印权限" << "bbPrint";
        QTest::newRow("export") << "导出权限" << "bbSaveAs";
    }
    void rightsRefused()
    {
        QFETCH(QString, right);
        QFETCH(QString, command);
        addEntry("T1", "西安");
        auto w = list();
        // Only this one right is withdrawn; grantAllRights in init restores it for the next row.
        takeRight(right);
        int dialogs = 0;
        // Counts every dialog that opens; refusal must come before any dialog opens.
        ModalScript s([&](QDialog *) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        Msg::clearShown();
        db().exec("delete from 操作日志");
        // A scripted "yes" would let a delete go through if it asked, so an unchanged table proves
        // refusal came before the question.
        Msg::scriptAnswers({true});
        w->frame->run(command);
        QVERIFY(refusedForRight());
        QCOMPARE(dialogs, 0);
        QCOMPARE(count("select count(*) from 车辆跟踪表"), 1);
        QCOMPARE(logRows(), QStringList{});
    }

    // Both queries with each find field, the scope and hostile text.
    void queries_data()
    {
        QTest::addColumn<bool>("ofOrder");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        // The longer number T10 contains T1.
        QTest::newRow("order: longer number too") << true << "到达城市" << "" << "A" << true
                                                  << QStringList{"兰州", "西安"};
        // Without sub-branches only branch A is searched, so T10 in AB drops out. 重庆 in B is
        // outside every row's scope.
        QTest::newRow("order: own branch only") << true << "到达城市" << "" << "A" << false << QStringList{"西安"};
        QTest::newRow("order: expectation") << true << "预计信息" << "晚" << "A" << true << QStringList{"兰州"};
        QTest::newRow("order: driver") << true << "联系司机" << "李" << "A" << true << QStringList{"兰州"};
        QTest::newRow("order: remark") << true << "备注信息" << "堵" << "A" << true << QStringList{"兰州"};
        QTest::newRow("order: recorder") << true << "记录人员" << "乙" << "A" << true << QStringList{"兰州"};
        // The all-orders query ignores the list's order, so T2's 成都 appears too.
        QTest::newRow("every order") << false << "到达城市" << "" << "A" << true
                                     << QStringList{"成都", "兰州", "西安"};
        QTest::newRow("every order: own branch") << false << "到达城市" << "" << "A" << false
                                                 << QStringList{"成都", "西安"};
        // Quote text is matched as plain text and finds nothing; the table count below shows
        // nothing was altered.
        QTest::newRow("quote") << false << "到达城市" << "' or ''='" << "A" << true << none;
        QTest::newRow("comment") << false << "备注信息" << "正常'; --" << "A" << true << none;
        // "%" is matched literally and finds only "满载100%".
        QTest::newRow("percent literal") << false << "备注信息" << "%" << "A" << true << QStringList{"成都"};
        // "_" matches no remark, since none contains an underscore.
        QTest::newRow("underscore literal") << false << "备注信息" << "_" << "A" << true << none;
        // Finds the remark "正常\" stored for 西安.
        QTest::newRow("backslash") << false << "备注信息" << "\\" << "A" << true << QStringList{"西安"};
    }
    void queries()
    {
        QFETCH(bool, ofOrder);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        // Four rows in three branches: T1 in A, T10 in AB, T2 in A, and a T1 row in B.
        addEntry("T1", "西安", "A", "明日到", "张司机", "正常\\");
        addEntry("T10", "兰州", "AB", "晚到", "李司机", "堵车", "调度乙");
        addEntry("T2", "成都", "A", "明日到", "张司机", "满载100%");
        addEntry("T1", "重庆", "B");
        auto w = list("T1");
        setFind(w.get(), field, value, branch, sub);
        Msg::clearShown();
        // bbchax searches the list's order and Buttonz5 searches every order. Each reports whether
        // it found rows.
        const bool rows = ofOrder ? w->bbchaxClick() : w->Buttonz5Click();
        QStringList got = cities(w->CDS_SQL);
        // Both sides are sorted because the order of rows is not under test here.
        got.sort();
        QStringList want = expected;
        want.sort();
        QCOMPARE(got, want);
        QCOMPARE(rows, !expected.isEmpty());
        QCOMPARE(w->frame->isCommandEnabled("bbxiugai"), rows);
        if (!rows) {
            // An empty result shows this message under the title 提示信息.
            QCOMPARE(Msg::lastText(), QString("该委托单无跟踪信息！"));
            QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        }
        // No query, including the hostile ones, changes the table.
        QCOMPARE(count("select count(*) from 车辆跟踪表"), 4);
    }

    void printAndExportReadBack()
    {
        addEntry("T1", "西安");
        addEntry("T1", "兰州", "A", "后天到");
        auto w = list();
        db().exec("delete from 操作日志");
        // The print writes track.pdf in the environment folder. Its text must hold the title, both
        // cities, the expectation and the total of 2.
        const QString text = printedText(QDir(env->folder()).filePath("track.pdf"), [&] { w->frame->run("bbPrint"); });
        for (const char *t : {"车辆跟踪表", "西安", "兰州", "后天到", "合计：2 条"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(text));
        // The print logs the template name with 预览.
        QCOMPARE(logRows(), QStringList{"|报表名称:车辆跟踪表|预览|车辆跟踪"});
        db().exec("delete from 操作日志");
        const QString file = QDir(env->folder()).filePath("track.xlsx");
        QString proposed;
        // Answers the save dialog with the given file and captures the file name the export
        // proposed.
        answerSaveDialog(file, &proposed);
        QVERIFY(w->frame->run("bbSaveAs"));
        QCOMPARE(proposed, QString("车辆跟踪.xlsx"));
        const QString strings = workbookText(file);
        QVERIFY2(strings.contains("后天到") && strings.contains("定位时间"), qPrintable(strings));
        // The export logs the report as 车辆跟踪, without 表.
        QCOMPARE(logRows(), QStringList{"|报表名称:车辆跟踪|导出|车辆跟踪"});
    }

    // Saves images of a sized list and a filled dialog; city index 1 is 西安. Nothing is asserted.
    void grabWindows()
    {
        addEntry("T1", "西安");
        addEntry("T1", "兰州", "A", "后天到");
        auto w = list();
        w->resize(800, 460);
        grab(w.get(), "clgz");
        TF_dd_clgzsx d;
        d.edit2->setCurrentIndex(1);
        d.edit3->setPlainText("预计明天中午到达");
        grab(&d, "clgzsx");
    }
};

// The macro supplies main for this database test class.
HENGTU_DB_TEST_MAIN(PositionLogTest)
#include "dbt_position_log.moc"
