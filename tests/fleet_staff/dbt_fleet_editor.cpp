// The vehicle editor: the number proposal, the checks and their focus, adds
// and changes through the register list, navigation, the Enter rings, and the
// older editor's refusal.
#include "fleettest.h"
#include "support/otherworkstation.h"
#include "platform/os/sysinfo.h"
#include "platform/heldwrite.h"
#include "schema/schema.h"
#include "shell/commands.h"
#include "fleet_staff/U_cl_clda.h"
#include "fleet_staff/U_cl_clgl.h"
#include "fleet_staff/U_dd_clda.h"
#include "shell/U_Qdck.h"
#include "platform/db/runningnumber.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/memoedit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace fleettest;

// Each test slot runs against its own logged-in environment with branches added: init builds it
// into env and cleanup drops it, so no rows, flags or log entries carry from one test to the next.
class FleetEditorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // A register list of branch A and below, queried.
    std::unique_ptr<TF_cl_clgl> listOf()
    {
        auto w = std::make_unique<TF_cl_clgl>();
        w->filter.edit6->sub->setChecked(true);
        // The query runs before returning, so callers can locate a row in CDS_SQL and hand it to
        // an editor straight away.
        w->bbchaxClick();
        // Returned as an owned pointer because editors take the list's CDS_SQL as their source, so
        // the list must stay alive while they use it.
        return w;
    }
    static void fillNew(TF_cl_clda &e, const QString &plate)
    {
        // The add test passes a plate with blanks around it, and the stored plate shows that the
        // save trims it.
        e.edit3->setText(plate);
        setFieldText(e.Edit5, "自有车辆");
        // The padding shows that 车辆名称 is stored trimmed, as 解放.
        e.Edit7->setText("  解放  ");
        setFieldText(e.Edit9, "厢式货车");
        // Tonnage 12.5 and fuel 30.25 come back as "12.5" and "30.25", so the save adds no digits.
        e.Edit2->setValue(12.5);
        e.Edit4->setValue(30.25);
        e.Edit6->setValue(1000);
        e.Edit25->setValue(5000);
        e.edit14->setText("王师傅");
        e.edit18->setText("JZ-1");
        // A two-line remark checks that the newline survives the save.
        e.Edit27->setPlainText("第一行\n第二行");
        // This is the scrap date, 报废日期 in the add test's column order; the start date, Date3, is
        // left as the editor proposed it.
        e.date1->setText("2030-01-01");
    }

private slots:
    // Registered once for the whole class, before any init.
    void initTestCase() { RegisterSystemCommands(); }
    // QVERIFY ends the test at once if the login fails, so no step runs without a database.
    void init() { QVERIFY(startLoggedIn(env, [] { addBranches(); })); }
    void cleanup() { env.reset(); }

    // --- Numbers --------------------------------------------------------------------------

    void proposal_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("expected");
        // With no rows, the proposal is the seed passed as the last argument of NextRunningNumber.
        QTest::newRow("empty table") << QStringList{} << "100001";
        QTest::newRow("highest + 1") << QStringList{"100001", "100005", "100003"} << "100006";
        // Only all-digit values count: letters, an empty value and the embedded blank in "1 2" are
        // all skipped, so 100002 is the highest and 100003 follows.
        QTest::newRow("non-numbers ignored") << QStringList{"abc", "100002", "9x", "", "1 2"} << "100003";
        QTest::newRow("only non-numbers") << QStringList{"A-1", "车1"} << "100001";
        // 999999 + 1 = 1000000, which gains a seventh digit instead of wrapping.
        QTest::newRow("six nines carry") << QStringList{"999999", "100000"} << "1000000";
        // Values are compared as numbers: "0000998" counts as 998, which beats 100 and 99, so the
        // proposal is 999 with the leading zeros dropped.
        QTest::newRow("by value, not text") << QStringList{"99", "100", "0000998"} << "999";
    }
    void proposal()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, expected);
        int i = 0;
        for (const QString &n : numbers)
            addVehicle(n, QString("陕A%1").arg(++i), "自有车辆", "", "A");
        // The proposal is read when the editor is built, before any field is touched.
        TF_cl_clda e;
        QCOMPARE(e.bianh->text(), expected);
        // The number cannot be typed over in this editor, unlike the older editor's.
        QVERIFY(e.bianh->isReadOnly() || !e.bianh->isEnabled());
        // The helper called directly with the same table, column and seed must agree with what the
        // editor shows.
        QCOMPARE(NextRunningNumber(db(), "车辆档案", "编号", "100001"), expected);
    }

    void addWritesEveryColumn()
    {
        // One vehicle type row, so the model list Edit9 offers exactly one entry.
        db().exec("insert into 通用资料 (分类, 名称) values (?, ?)", {"车辆类型", "厢式货车"});
        // 启用日期 starts at today by the server's clock, not the workstation's.
        ServerClock::setServerTime(QDateTime::currentDateTime().addDays(1));
        TF_cl_clda e;
        // The clock is reset right after construction: the start date is already filled in, and
        // later calls see the real time again.
        ServerClock::reset();
        QCOMPARE(e.Edit9->count(), 1);
        QCOMPARE(e.Date3->text(), QDate::currentDate().addDays(1).toString("yyyy-MM-dd"));
        e.edita = "新增";
        e.editc = "F_dd_clgl";
        fillNew(e, " 陕A001 ");
        QVERIFY(e.bbSaveClick());
        QVERIFY(lastShown("新增成功", "提示信息"));
        // A successful add accepts the dialog.
        QCOMPARE(e.result(), int(QDialog::Accepted));
        const RowSet rs = db().query("select 编号, 车牌号, 类别, 车辆名称, 车型, 吨位, 耗油标准, 折旧费, 车辆保证金, 单位编码, "
                                     "单位名称, 司机, 司机驾驶证, 备注, 报废日期, 启用日期, 车辆状态 from 车辆档案");
        QCOMPARE(rs.rows.size(), 1);
        QStringList got;
        for (const QVariant &v : rs.rows[0])
            got << v.toString();
        // 单位编码 comes back as A even though fillNew never sets it, and 车辆状态 is stored as an empty
        // string.
        QCOMPARE(got, (QStringList{"100001", "陕A001", "自有车辆", "解放", "厢式货车", "12.5", "30.25", "1000", "5000", "A",
                                   "恒途物流", "王师傅", "JZ-1", "第一行\n第二行", "2030-01-01",
                                   QDate::currentDate().addDays(1).toString("yyyy-MM-dd"), ""}));
        // A log row holds plate, operation, mode and the editor's tag, joined with bars.
        QCOMPARE(logRows(), QStringList{"陕A001|新增车辆档案|新增|车辆档案"});
    }

    // 吨位 takes no more digits than a stored number keeps: more are refused
    // as no amount, with nothing written; fewer are stored as typed, and the
    // change editor shows them so that its save takes them again.
    void tonnageDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        // Anything above 15 digits is refused; the point itself is not counted.
        QTest::newRow("20 digits") << "12345678901234567890" << false;
        QTest::newRow("16 digits") << "1234567890123456" << false;
        QTest::newRow("17 digits with a point") << "123456789012345.67" << false;
        // Fifteen digits, three of them after the point, is the most that is accepted.
        QTest::newRow("15 digits") << "123456789012.345" << true;
        QTest::newRow("14 nines") << "99999999999999" << true;
        // A value this small is still accepted, leading zeros and all.
        QTest::newRow("a millionth") << "0.000001" << true;
    }
    void tonnageDigits()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        TF_cl_clda e;
        e.edita = "新增";
        e.editc = "F_dd_clgl";
        fillNew(e, "陕A001");
        // The editor must be shown and active for focus and typed keys to reach Edit2.
        e.show();
        QApplication::setActiveWindow(&e);
        e.Edit2->setFocus();
        // Selecting first makes the typing replace the 12.5 that fillNew set.
        e.Edit2->selectAll();
        // Real key clicks go through the amount edit's own text handling, which setValue would
        // bypass.
        QTest::keyClicks(e.Edit2, typed);
        // Moving to another page first shows that a refused save brings Edit2's page back and
        // focuses the field.
        e.pages->setCurrentIndex(2);
        QCOMPARE(e.bbSaveClick(), saved);
        // Lets the focus change made by the save settle before hasFocus is asked.
        QApplication::processEvents();
        if (!saved) {
            QVERIFY(lastShown("金额格式不正确！", "提示信息"));
            // A refused amount stays in the field as typed.
            QCOMPARE(e.Edit2->text(), typed);
            QVERIFY(e.Edit2->hasFocus());
            QCOMPARE(count("select count(*) from 车辆档案"), 0);
            QCOMPARE(logRows(), QStringList{});
            return;
        }
        QVERIFY(lastShown("新增成功", "提示信息"));
        const double stored = db().scalar("select 吨位 from 车辆档案").toDouble();
        // The comparison is exact; on failure the message prints the stored value to six decimals.
        QVERIFY2(stored == typed.toDouble(), qPrintable(QString::number(stored, 'f', 6)));
        auto list = listOf();
        QVERIFY(list->CDS_SQL->locate("车牌号", "陕A001"));
        // A second editor opened on the saved row checks that what it shows parses back to the
        // stored value without loss.
        TF_cl_clda change;
        change.edita = "修改";
        change.setSource(list->CDS_SQL);
        change.LClick();
        QCOMPARE(AmountEdit::number(change.Edit2->text()), std::optional<double>(stored));
        // Another field is changed so that the save really writes: a change with nothing changed
        // writes nothing.
        change.edit14->setText("李师傅");
        QVERIFY(change.bbSaveClick());
        QVERIFY(lastShown("修改成功", "提示信息"));
        // Saving the displayed text again leaves the tonnage exactly as stored.
        QCOMPARE(db().scalar("select 吨位 from 车辆档案").toDouble(), stored);
    }

    // The checks in their order; at add each focuses its field (on its page),
    // at change none moves the focus.
    void checks_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // At add the checks run plate first, then category; the driver is not required.
        QTest::newRow("add: nothing") << "新增" << "" << "" << "" << "车牌号码不能为空" << "edit3";
        QTest::newRow("add: blanks are empty") << "新增" << "   " << "王" << "自有车辆" << "车牌号码不能为空" << "edit3";
        QTest::newRow("add: no category") << "新增" << "陕A1" << "" << "" << "车辆类别不能为空" << "Edit5";
        QTest::newRow("add: no driver is fine") << "新增" << "陕A1" << "" << "社会车辆" << "新增成功" << "";
        // At change the focus column names Edit7, the field focused before the save, so these rows
        // check that the focus did not move.
        QTest::newRow("change: nothing") << "修改" << "" << "" << "" << "车牌号码不能为空" << "Edit7";
        // At change the driver is checked after the plate and before the category.
        QTest::newRow("change: no driver") << "修改" << "陕A1" << "" << "" << "司机姓名不能为空" << "Edit7";
        QTest::newRow("change: no category") << "修改" << "陕A1" << "王" << "" << "车辆类别不能为空" << "Edit7";
    }
    void checks()
    {
        QFETCH(QString, mode);
        QFETCH(QString, plate);
        QFETCH(QString, driver);
        QFETCH(QString, category);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The existing row gives the change editor something to load and sets the row count at 1
        // for the checks below.
        addVehicle("100001", "陕X0", "其他车辆", "老王", "A");
        auto list = listOf();
        TF_cl_clda e;
        e.edita = mode;
        if (mode == "修改") {
            // At change, the current list row is loaded first, so the fields set next overwrite
            // what was loaded.
            e.setSource(list->CDS_SQL);
            e.LClick();
        }
        e.edit3->setText(plate);
        e.edit14->setText(driver);
        setFieldText(e.Edit5, category);
        e.show();
        QApplication::setActiveWindow(&e);
        // Page 2 and Edit7 are made current before the save, so an add check has to move both the
        // page and the focus.
        e.pages->setCurrentIndex(2);
        e.Edit7->setFocus();
        QApplication::processEvents();
        const bool saved = e.bbSaveClick();
        QApplication::processEvents();
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        // An empty focus means the data row expects the save to pass.
        QCOMPARE(saved, focus.isEmpty());
        if (!focus.isEmpty()) {
            // Widgets are looked up by object name, so each focus value must match a field's
            // object name.
            QWidget *f = e.findChild<QWidget *>(focus);
            QVERIFY(f->hasFocus());
            QCOMPARE(e.pages->currentIndex(), mode == "新增" ? 0 : 2);
        }
        // Only a successful add creates a second row; every change row in the data fails.
        QCOMPARE(count("select count(*) from 车辆档案"), saved ? 2 : 1);
        // The existing vehicle keeps its plate, whatever the editor was given.
        QCOMPARE(column("select 车牌号 from 车辆档案 where 编号='100001'"), QStringList{"陕X0"});
    }

    // A change writes the list's row by ID and keeps the branch and the trip.
    void changeKeepsBranchAndTrip()
    {
        // Branch AB lies below A, so the list shows the vehicle; the trip columns hold values the
        // change must leave alone.
        addVehicle("100001", "陕A1", "自有车辆", "老王", "AB",
                   {{"车辆状态", "准备发车"}, {"当前委托单", "WT9"}, {"出车日期", "2024-03-02"}});
        // A second vehicle makes sure the write reaches only the row whose number was loaded.
        addVehicle("100002", "陕A2", "自有车辆", "小李", "A");
        auto list = listOf();
        QVERIFY(list->CDS_SQL->locate("车牌号", "陕A1"));
        // The script runs when the change editor opens as a modal dialog, and its return value
        // ends that dialog.
        ModalScript script([](QDialog *d) {
            auto *e = qobject_cast<TF_cl_clda *>(d);
            EXPECT(e);
            EXPECT_EQ(e->windowTitle(), QString("修改车辆档案"));
            EXPECT_EQ(e->bianh->text(), QString("100001"));
            // The editor shows the vehicle's own branch, not the login's.
            EXPECT_EQ(e->Edit10->text(), QString("AB"));
            e->edit14->setText("新司机");
            e->Edit2->setValue(8);
            EXPECT(e->bbSaveClick());
            return e->result();
        });
        // Opens the change editor on the list's current row, as the command button would.
        list->frame->run("bbxiugai");
        // Exactly one dialog was opened and scripted.
        QCOMPARE(script.seen, 1);
        QVERIFY(lastShown("修改成功", "提示信息"));
        const RowSet rs = db().query("select 编号, 司机, 吨位, 单位编码, 单位名称, 车辆状态, 当前委托单, 出车日期 from 车辆档案 "
                                     "where 车牌号='陕A1'");
        QCOMPARE(rs.rows.size(), 1);
        QStringList got;
        for (const QVariant &v : rs.rows[0])
            got << v.toString();
        QCOMPARE(got, (QStringList{"100001", "新司机", "8", "AB", "网点AB", "准备发车", "WT9", "2024-03-02"}));
        QCOMPARE(count("select count(*) from 车辆档案"), 2);
        // The list's own row is refreshed with the new driver after the save.
        QCOMPARE(list->CDS_SQL->trimmed("司机"), QString("新司机"));
        // The change editor logs its tag as 修改车辆档案, where the add logged 车辆档案.
        QCOMPARE(logRows(), QStringList{"陕A1|修改车辆档案|修改|修改车辆档案"});
    }

    // Another workstation deletes the vehicle while its change is saved: the
    // change is refused, nothing is written and nothing logged.
    void changeOfAVehicleDeletedMeanwhile()
    {
        addVehicle("100001", "陕A1", "自有车辆", "老王", "A");
        auto list = listOf();
        QVERIFY(list->CDS_SQL->locate("车牌号", "陕A1"));
        bool saved = true;
        ModalScript script([&](QDialog *d) {
            auto *e = qobject_cast<TF_cl_clda *>(d);
            e->edit14->setText("新司机");
            // The delete runs on a separate connection around the save; finish confirms that it
            // went through.
            OtherWorkstation other(*env, [](DbConnection &c) { c.exec("delete from 车辆档案 where 车牌号='陕A1'"); });
            saved = e->bbSaveClick();
            EXPECT(other.finish());
            return e->result();
        });
        list->frame->run("bbxiugai");
        QCOMPARE(script.seen, 1);
        QVERIFY(!saved);
        QVERIFY(lastShown("该车辆档案已被删除，本次修改无效！", "提示信息"));
        // The vehicle stays deleted: the refused save does not write the row back.
        QCOMPARE(count("select count(*) from 车辆档案"), 0);
        QCOMPARE(logRows(), QStringList{});
    }

    // Another workstation changes a column while the change is open, its
    // transaction held open on PostgreSQL until the save waits for it: the
    // save writes only what its user changed, so the other's column stays.
    // The older editor likewise, its mileage included.
    void changeKeepsAnotherWorkstationsColumns_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("expected"); // 司机|司机电话|车主电话|当前里程
        QTest::newRow("driver's phone there, driver here")
            << false << "update 车辆档案 set 司机电话='139-新' where 车牌号='陕A1'" << "新司机|139-新|029-1|500";
        QTest::newRow("owner's phone there, driver here")
            << false << "update 车辆档案 set 车主电话='029-新' where 车牌号='陕A1'" << "新司机|139-1|029-新|500";
        QTest::newRow("older editor: mileage there, driver here")
            << true << "update 车辆档案 set 当前里程=800 where 车牌号='陕A1'" << "新司机|139-1|029-1|800";
        QTest::newRow("older editor: driver's phone there, driver here")
            << true << "update 车辆档案 set 司机电话='139-新' where 车牌号='陕A1'" << "新司机|139-新|029-1|500";
    }
    void changeKeepsAnotherWorkstationsColumns()
    {
        QFETCH(bool, older);
        QFETCH(QString, other);
        QFETCH(QString, expected);
        // Starting values 139-1, 029-1 and 500 are what the other connection's update is measured
        // against.
        addVehicle("100001", "陕A1", "自有车辆", "老王", "A",
                   {{"司机电话", "139-1"}, {"车主电话", "029-1"}, {"当前里程", 500.0}});
        auto list = listOf();
        QVERIFY(list->CDS_SQL->locate("车牌号", "陕A1"));
        const TestEnv &e = *env;
        bool saved = false, committed = false, waited = false;
        // The same change is run in both editors, so the rows differ only in which editor saves.
        auto change = [&](TF_cl_clda *editor) {
            editor->edit14->setText("新司机");
            // The other connection's update starts before the save and is finished after it.
            HeldWrite write(e, [other](DbConnection &c) { c.exec(other); });
            saved = editor->bbSaveClick();
            // committed says whether the other write went through; waited says whether the save
            // had to wait for it.
            committed = write.finish();
            waited = write.waited();
        };
        if (older) {
            // The older editor refuses a change unless this flag is "1", as olderEditorRefuses
            // shows.
            FrmQdck->QX_XGQX = "1";
            TF_dd_clda editor;
            editor.edita = "修改";
            editor.editc = "F_xz_chel";
            editor.setSource(list->CDS_SQL);
            editor.LClick();
            // The loaded mileage, 500, is what the older editor would write back if it rewrote
            // every column.
            QCOMPARE(editor.edit28->value(), 500.0);
            change(&editor);
        } else {
            ModalScript script([&](QDialog *d) {
                auto *editor = qobject_cast<TF_cl_clda *>(d);
                EXPECT(editor);
                if (editor)
                    change(editor);
                return d->result();
            });
            list->frame->run("bbxiugai");
            QCOMPARE(script.seen, 1);
        }
        QVERIFY(saved);
        QVERIFY(committed);
        // Only on PostgreSQL is the other transaction held, so only there does the save wait.
        QCOMPARE(waited, env->isPostgres());
        QVERIFY(lastShown("修改成功", "提示信息"));
        const RowSet rs = db().query("select 司机, 司机电话, 车主电话, 当前里程 from 车辆档案 where 车牌号='陕A1'");
        QStringList got;
        // value(0) yields an empty row if the vehicle is gone, so the comparison fails instead of
        // reading past the end.
        for (const QVariant &v : rs.rows.value(0))
            got << v.toString();
        QCOMPARE(got.join('|'), expected);
        // The log's last field names the editor's tag: 车辆档案 for the older editor, 修改车辆档案 for the
        // new one.
        QCOMPARE(logRows(), QStringList{"陕A1|修改车辆档案|修改|" + QString(older ? "车辆档案" : "修改车辆档案")});
    }

    // A change saved with nothing changed says what a save says, and writes
    // and logs nothing: another workstation's change made meanwhile stays.
    void changeOfNothingWritesNothing()
    {
        addVehicle("100001", "陕A1", "自有车辆", "老王", "A", {{"司机电话", "139-1"}, {"当前里程", 500.0}});
        auto list = listOf();
        QVERIFY(list->CDS_SQL->locate("车牌号", "陕A1"));
        ModalScript script([&](QDialog *d) {
            auto *editor = qobject_cast<TF_cl_clda *>(d);
            OtherWorkstation other(*env, [](DbConnection &c) {
                c.exec("update 车辆档案 set 司机电话='139-新', 当前里程=800 where 车牌号='陕A1'");
            }, 0);
            // The other update is finished before the save, so the editor's loaded values are
            // already out of date when it saves.
            EXPECT(other.finish());
            // A save with no edits still reports success.
            EXPECT(editor->bbSaveClick());
            return d->result();
        });
        list->frame->run("bbxiugai");
        QCOMPARE(script.seen, 1);
        QVERIFY(lastShown("修改成功", "提示信息"));
        QCOMPARE(column("select 司机电话 from 车辆档案"), QStringList{"139-新"});
        QCOMPARE(db().scalar("select 当前里程 from 车辆档案").toDouble(), 800.0);
        // No log row either, since nothing was written.
        QCOMPARE(logRows(), QStringList{});
    }

    // The older editor's mileage is an amount: text that is no number is
    // refused with nothing written, a number is stored as typed.
    void olderEditorMileage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("stored");
        // A comma is not read as a decimal point, so 12,3 is no number and the mileage stays 500.
        QTest::newRow("comma for the point") << "12,3" << false << 500.0;
        QTest::newRow("two points") << "1.2.3" << false << 500.0;
        QTest::newRow("a sign alone") << "-" << false << 500.0;
        QTest::newRow("whole") << "1200" << true << 1200.0;
        // A comma followed by three digits counts as grouping, so 1,234 is 1234.
        QTest::newRow("grouped") << "1,234" << true << 1234.0;
        QTest::newRow("decimal") << "850.5" << true << 850.5;
    }
    void olderEditorMileage()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        QFETCH(double, stored);
        addVehicle("100001", "陕A1", "自有车辆", "老王", "A", {{"当前里程", 500.0}});
        auto list = listOf();
        QVERIFY(list->CDS_SQL->locate("车牌号", "陕A1"));
        // Grants the older editor's change flag so the mileage check is reached.
        FrmQdck->QX_XGQX = "1";
        TF_dd_clda e;
        e.edita = "修改";
        e.editc = "F_xz_chel";
        e.setSource(list->CDS_SQL);
        e.LClick();
        e.show();
        // Selecting first makes the typing replace the loaded 500.
        e.edit28->selectAll();
        QTest::keyClicks(e.edit28, typed);
        // The field takes every key typed; the check happens only at save.
        QCOMPARE(e.edit28->text(), typed);
        QCOMPARE(e.bbSaveClick(), saved);
        if (saved) {
            QVERIFY(lastShown("修改成功", "提示信息"));
            QCOMPARE(logRows(), QStringList{"陕A1|修改车辆档案|修改|车辆档案"});
        } else {
            QVERIFY(lastShown("金额格式不正确！", "提示信息"));
            // On refusal the page holding edit28 is brought to the front.
            QCOMPARE(e.pages->currentWidget(), e.edit28->parentWidget());
            QCOMPARE(logRows(), QStringList{});
        }
        QCOMPARE(db().scalar("select 当前里程 from 车辆档案").toDouble(), stored);
    }

    // Two editors open at once propose the same number; the second save is
    // refused, and the unique key stands behind the check.
    void oneNumberFromTwoEditors()
    {
        TF_cl_clda first, second;
        // Nothing has been saved between the two constructions, so both propose the same number.
        QCOMPARE(first.bianh->text(), second.bianh->text());
        for (TF_cl_clda *e : {&first, &second}) {
            e->edita = "新增";
            fillNew(*e, "陕B1");
        }
        QVERIFY(first.bbSaveClick());
        // The second save is refused by the duplicate-number check rather than by the database.
        QVERIFY(!second.bbSaveClick());
        QVERIFY(lastShown("该编号重复,请重新输入！", "提示信息"));
        // A refused save leaves the dialog rejected, not accepted.
        QCOMPARE(second.result(), int(QDialog::Rejected));
        QCOMPARE(count("select count(*) from 车辆档案"), 1);
        // A direct insert of the number is refused by the unique key itself.
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec("insert into 车辆档案 (编号, 车牌号) values ('100001', 'X')"));
        // A fresh editor proposes the next number.
        TF_cl_clda third;
        QCOMPARE(third.bianh->text(), QString("100002"));
    }

    void navigation()
    {
        // Three vehicles, numbered 1 to 3, in the list's order.
        addVehicle("1", "陕A1", "自有车辆", "甲", "A");
        addVehicle("2", "陕A2", "自有车辆", "乙", "A");
        addVehicle("3", "陕A3", "自有车辆", "丙", "A");
        auto list = listOf();
        // Row indexes start at 0, so the editor opens on the second vehicle, 陕A2.
        list->CDS_SQL->moveTo(1);
        QStringList seen;
        ModalScript script([&](QDialog *d) {
            auto *e = static_cast<TF_cl_clda *>(d);
            seen << e->edit3->text();
            e->bbNextClick();
            seen << e->edit3->text();
            // Next on the last row shows a message and stays on 陕A3.
            e->bbNextClick();
            seen << Msg::lastText() << e->edit3->text();
            EXPECT(!e->bbNext->isEnabled() && !e->bbLast->isEnabled());
            EXPECT(e->bbFrist->isEnabled() && e->bbBefor->isEnabled());
            e->bbFristClick();
            seen << e->edit3->text();
            EXPECT(!e->bbFrist->isEnabled() && !e->bbBefor->isEnabled() && e->bbNext->isEnabled());
            // Prior on the first row shows its message and does not move.
            e->bbBeforClick();
            seen << Msg::lastText();
            e->bbLastClick();
            seen << e->edit3->text();
            // Last then Prior lands on 陕A2, the row the save below writes.
            e->bbBeforClick();
            seen << e->edit3->text();
            // The save writes the row now current.
            e->edit14->setText("新乙");
            EXPECT(e->bbSaveClick());
            return e->result();
        });
        // Clicking the list's change button opens the same editor the frame command does.
        list->bbxiugaiClick();
        QCOMPARE(seen, (QStringList{"陕A2", "陕A3", "已到最后一条记录！", "陕A3", "陕A1", "已到第一条记录！", "陕A3", "陕A2"}));
        // Only 乙's row changed, though the editor visited all three.
        QCOMPARE(column("select 司机 from 车辆档案 ORDER BY 编号"), (QStringList{"甲", "新乙", "丙"}));

        // Opened by the pick list's tag, the four commands do nothing.
        TF_cl_clda e;
        e.edita = "修改";
        // This tag is what disables navigation in the block below.
        e.editc = "F_xz_chel";
        e.setSource(list->CDS_SQL);
        list->CDS_SQL->moveTo(0);
        e.LClick();
        // Clearing the messages lets the last check prove that the commands showed none.
        Msg::clearShown();
        e.bbNextClick();
        e.bbLastClick();
        QCOMPARE(e.edit3->text(), QString("陕A1"));
        // The list's cursor did not move either.
        QCOMPARE(list->CDS_SQL->recNo(), 0);
        QVERIFY(Msg::shown().isEmpty());
    }

    void enterRings_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Enter moves to the next field of its ring; rows marked back show the last field wrapping
        // to the first.
        QTest::newRow("plate to fuel") << "edit3" << "Edit4";
        QTest::newRow("fuel to category") << "Edit4" << "Edit5";
        QTest::newRow("model to tonnage") << "Edit9" << "Edit2";
        QTest::newRow("tonnage back to plate") << "Edit2" << "edit3";
        QTest::newRow("licence to owner") << "edit18" << "edit11";
        QTest::newRow("owner address back to driver") << "diz" << "edit14";
        QTest::newRow("contract to start date") << "Edit20" << "Date3";
        QTest::newRow("deposit to operating permit") << "Edit25" << "Edit24";
        QTest::newRow("driving permit to remark") << "edit26" << "Edit27";
        QTest::newRow("remark back to contract") << "Edit27" << "Edit20";
    }
    void enterRings()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TF_cl_clda e;
        e.show();
        QApplication::setActiveWindow(&e);
        QWidget *a = e.findChild<QWidget *>(from);
        QWidget *b = e.findChild<QWidget *>(to);
        QVERIFY(a && b);
        // The page holding the start field is brought forward, so the field is visible and can
        // take focus.
        for (int p = 0; p < e.pages->count(); ++p)
            if (e.pages->widget(p)->isAncestorOf(a))
                e.pages->setCurrentIndex(p);
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        // On failure the message names the widget that did get the focus, or none.
        QVERIFY2(b->hasFocus(), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none"));
    }

    // The older editor asks the login's older flags, which stay "0".
    void olderEditorRefuses_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("add") << "新增";
        QTest::newRow("change") << "修改";
    }
    void olderEditorRefuses()
    {
        QFETCH(QString, mode);
        // Mileage 120 and total 900 let the change mode check what the older editor loads.
        addVehicle("100001", "陕A1", "自有车辆", "老王", "A", {{"当前里程", 120.0}, {"累计里程", 900.0}});
        auto list = listOf();
        TF_dd_clda e;
        // The older editor has five pages, and its number field can be typed in.
        QCOMPARE(e.pages->count(), 5);
        QVERIFY(!e.bianh->isReadOnly());
        e.edita = mode;
        // Each mode uses its own tag, the pick list's tag for change.
        e.editc = mode == "新增" ? "F_xz_clxz" : "F_xz_chel";
        if (mode == "修改") {
            e.setSource(list->CDS_SQL);
            e.LClick();
            // The mileages show without decimals, as 120 and 900.
            QCOMPARE(e.edit28->text(), QString("120"));
            QCOMPARE(e.edit29->text(), QString("900"));
        }
        e.bianh->setText("200001");
        fillNew(e, "陕Z9");
        // The save is refused even though a number and every field are filled, and before anything
        // is written.
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        // Only the original vehicle remains, unchanged.
        QCOMPARE(column("select 车牌号 from 车辆档案"), QStringList{"陕A1"});
        QCOMPARE(logRows(), QStringList{});
        // With the flag set the checks follow: a driver is required at add too.
        FrmQdck->QX_XZQX = "1";
        FrmQdck->QX_XGQX = "1";
        // With both flags set, the empty driver is now what stops the save, at add as at change.
        e.edit14->clear();
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown("司机姓名不能为空", "提示信息"));
    }

    // An older 车辆档案 gains the columns it lacks; its rows stay.
    void olderTableGrows()
    {
        // Rebuilds the table in an older shape: an identity column from the dialect plus only two
        // text columns, with one row in it.
        db().exec("DROP TABLE 车辆档案");
        db().exec(QString("CREATE TABLE 车辆档案 (%1, 车牌号 TEXT, 车辆状态 TEXT)").arg(db().dialect().identityColumn()));
        db().exec("insert into 车辆档案 (车牌号, 车辆状态) values ('陕A1', '准备发车')");
        // Creating the tables again is expected to add to the existing table every column the
        // schema lists for it.
        schema::createTables(db(), schema::sharedTables());
        // The always-false condition returns the column names without any rows.
        const QStringList cols = db().query("select * from 车辆档案 where 1=0").columns;
        for (const schema::Table &t : schema::fleetTables())
            if (t.name == "车辆档案")
                for (const schema::Column &c : t.columns)
                    QVERIFY2(cols.contains(c.name), qPrintable(c.name));
        // The old row keeps its value through the change.
        QCOMPARE(column("select 车辆状态 from 车辆档案 where 车牌号='陕A1'"), QStringList{"准备发车"});
        // The added columns take values like any other.
        db().exec("update 车辆档案 set 编号='1', 吨位=?", {2.5});
        QCOMPARE(db().scalar("select 吨位 from 车辆档案").toDouble(), 2.5);
        // A second row with the same number is refused, so the unique key on 编号 came with the
        // added columns.
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec("insert into 车辆档案 (编号) values ('1')"));
        // Running it again changes nothing.
        schema::createTables(db(), schema::sharedTables());
        // The second run neither duplicates nor drops the row.
        QCOMPARE(count("select count(*) from 车辆档案"), 1);
    }
};

HENGTU_DB_TEST_MAIN(FleetEditorTest)
#include "dbt_fleet_editor.moc"
