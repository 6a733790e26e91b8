// Numbers of the customer windows that another workstation saves at the same
// instant: price lists, contracts, complaints, customers and partners each
// refuse as their own check does, with nothing written.
#include "customertest.h"
#include "fleet_staff/takentest.h"
#include "customers/U_dw_newkh.h"
#include "customers/U_dw_newth.h"
#include "customers/U_kh_khts.h"
#include "customers/U_kh_tjts.h"
#include "customers/U_sc_htgl.h"
#include "customers/U_sc_tjht.h"
#include "customers/U_xz_srbj.h"
#include "customers/U_xz_thbj.h"
#include "shell/commands.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QComboBox>
#include <QLineEdit>

using namespace customertest;
using namespace takentest;

namespace {
// 报价表 添加 under the number it proposes.
Outcome priceListAdd(const std::function<void()> &take)
{
    // The list window is built here but never shown; only its 添加 command is used, and that command
    // opens the price-list editor.
    TF_xz_thbj w("0");
    // modal runs the first callable, which opens the editor through the frame's bbAdd command,
    // then hands the open TF_xz_srbj to the second callable; what that callable returns is the
    // Outcome.
    return modal<TF_xz_srbj>([&] { w.frame->run("bbAdd"); }, [&](TF_xz_srbj &h) {
        // The editor must propose 000001, the same number the matching Taken row in
        // numberTakenMeanwhile_data writes first.
        EXPECT_EQ(h.Edit1->text(), QString("000001"));
        h.Edit3->setText("本机报价");
        // Focus goes to the name field so that the expected-focus column, Edit1, shows the refusal
        // moving focus back to the number.
        h.Edit3->setFocus();
        // take() stands for the other workstation's save. It comes after the form is filled and
        // before save is pressed, so only the save-time duplicate check can catch the number.
        take();
        // press wraps the save click and returns what it observed. That includes whether anything
        // was saved, which rowIdBehindItsRows reads as out.saved.
        return press(&h, [&] { return h.bbSaveClick(); });
    });
}

// 合同 新增 under H900.
Outcome contractAdd(const std::function<void()> &take)
{
    TF_sc_htgl w;
    return modal<TF_sc_tjht>([&] { w.frame->run("bbAdd"); }, [&](TF_sc_tjht &d) {
        // H900 is the number the contract Taken rows write first.
        d.Edit1->setText("H900");
        d.Edit25->setText("本机合同");
        // 运输合同 is a choice only because seed() adds it to 通用资料 under 合同类型.
        d.Edit4->setCurrentText("运输合同");
        d.Edit25->setFocus();
        take();
        return press(&d, [&] { return d.bbSaveClick(); });
    });
}
} // namespace

// Each numberTakenMeanwhile row gives a Taken target: table, key column, number and name column.
// It also gives a Drive that fills and saves a window, the expected message and box caption, the
// widget that must hold focus afterwards, and an optional query whose rows must not change.
class TakenCustomersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Runs inside startLoggedIn for every test. It gives the 修改 rows an existing contract H001 and
    // a complaint T1 with one handling note to change.
    static void seed()
    {
        addBranches();
        db().exec("insert into 通用资料 (分类, 名称) values ('合同类型', '运输合同')");
        // The end date is computed from today, so the contract never expires however late the test
        // runs.
        const QString end = DateEdit::today().addDays(30).toString("yyyy-MM-dd");
        insertRow("合同", {{"合同编号", "H001"}, {"合同名称", "旧合同"}, {"合同类型", "运输合同"}, {"结束日期", end},
                           {"单位编码", "A"}, {"记录单位", "A"}, {"作废标识", "否"}});
        insertRow("投诉档案", {{"投诉序号", "T1"}, {"客户名称", "旧客户"}, {"投诉类型", "晚点"}, {"投诉来源", "电话"},
                               {"投诉日期", DateEdit::today().toString("yyyy-MM-dd")}, {"单位编码", "A"},
                               {"作废标识", 0}});
        // The note under T1 is what the complaint 修改 row checks, through its 投诉处理表 query, to
        // survive the refused renumbering.
        insertRow("投诉处理表", {{"投诉序号", "T1"}, {"处理意见", "先联系"}, {"处理状态", "处理中"}});
    }

private slots:
    // The command sets are registered once, before any window runs a command such as bbAdd or
    // bbxiugai.
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterFleetCommands();
        RegisterCustomerCommands();
    }
    // Every test function and every data row starts from a fresh logged-in environment with the
    // seed rows.
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup()
    {
        // Clears any dialog runner a row left behind before the environment goes, so the next test
        // starts with no scripted dialogs.
        Modal::setRunner({});
        env.reset();
    }

    void numberTakenMeanwhile_data()
    {
        columns();
        QTest::newRow("报价表 添加: the number proposed")
            << Taken{"报价表", "报价表号", "000001", "报价表名称"} << Drive(priceListAdd)
            << "报价表号重复,请重新输入报价表号" << "提示信息" << "Edit1" << QString();
        QTest::newRow("合同 新增")
            << Taken{"合同", "合同编号", "H900", "合同名称"} << Drive(contractAdd)
            << "该合同编号重复！" << "提示信息" << "Edit1" << QString();
        // The 修改 row must load the list and stand on H001 before opening the editor. The refused
        // save must then leave H001's number and name as they were.
        QTest::newRow("合同 修改 to another number")
            << Taken{"合同", "合同编号", "H900", "合同名称"} << Drive([](const auto &take) {
                   TF_sc_htgl w;
                   // The query has to fill CDS_SQL first; locate finds nothing in an empty
                   // dataset.
                   EXPECT(w.bbchaxClick());
                   EXPECT(w.CDS_SQL->locate("合同编号", "H001"));
                   return modal<TF_sc_tjht>([&] { w.frame->run("bbxiugai"); }, [&](TF_sc_tjht &d) {
                       d.Edit1->setText("H900");
                       d.Edit25->setFocus();
                       take();
                       // A change saves through bbxiugaiClick, so its own duplicate check is the
                       // one under test.
                       return press(&d, [&] { return d.bbxiugaiClick(); });
                   });
               })
            << "该合同编号重复！" << "提示信息" << "Edit1" << "select 合同编号, 合同名称 from 合同 where 合同编号='H001'";
        // The complaint's own check leaves the focus where it was.
        QTest::newRow("投诉档案 新增: the number proposed")
            << Taken{"投诉档案", "投诉序号", "000001", "客户名称"} << Drive([](const auto &take) {
                   TF_kh_khts w;
                   return modal<TF_kh_tjts>([&] { w.frame->run("bbAdd"); }, [&](TF_kh_tjts &d) {
                       // The proposed complaint number, 000001, is the one the Taken row writes
                       // first.
                       EXPECT_EQ(d.tsxh->text(), QString("000001"));
                       d.Edit1->setText("本机客户");
                       d.sglx->setCurrentText("破损");
                       // The expected-focus column is Edit2 as well, because this check leaves
                       // focus where it was.
                       d.Edit2->setFocus();
                       take();
                       return press(&d, [&] { return d.bbSaveClick(); });
                   });
               })
            << "注意：投诉序号重复，不能保存" << "提示信息" << "Edit2" << QString();
        QTest::newRow("投诉档案 修改 to another number, its notes stay")
            << Taken{"投诉档案", "投诉序号", "N900", "客户名称"} << Drive([](const auto &take) {
                   TF_kh_khts w;
                   EXPECT(w.bbchaxClick());
                   EXPECT(w.CDS_SQL->locate("投诉序号", "T1"));
                   return modal<TF_kh_tjts>([&] { w.frame->run("bbxiugai"); }, [&](TF_kh_tjts &d) {
                       d.tsxh->setText("N900");
                       d.Edit2->setFocus();
                       take();
                       // Renumbering T1 to N900 goes through bbModifyClick. The query column then
                       // compares every row of 投诉处理表, so T1's note must stay where it was.
                       return press(&d, [&] { return d.bbModifyClick(); });
                   });
               })
            << "注意：投诉序号重复，不能保存" << "提示信息" << "Edit2"
            << "select 投诉序号, 处理意见 from 投诉处理表 ORDER BY ID";
        // Customer and partner editors are plain windows, not modal dialogs, so the Drive calls
        // their save directly. The refusal box for these uses the caption 物流管理系统.
        QTest::newRow("客户 保存")
            << Taken{"客户", "客户编码", "C900", "客户名称"} << Drive([](const auto &take) {
                   TF_dw_newkh e;
                   e.Edit1->setText("本机客户");
                   e.shortField->setText("本机");
                   // edit3 holds the customer code, and it is the widget the refusal must focus.
                   e.edit3->setText("C900");
                   e.Edit1->setFocus();
                   take();
                   return press(&e, [&] { return e.bbSaveClick(); });
               })
            << "本客户编码已经存在，请重新录入客户编码！" << "物流管理系统" << "edit3" << QString();
        QTest::newRow("同行 保存")
            << Taken{"同行", "同行编码", "TH900", "同行名称"} << Drive([](const auto &take) {
                   TF_dw_newth e;
                   e.Edit1->setText("本机同行");
                   e.shortField->setText("本机");
                   // edit2 holds the partner code, and it is the expected focus after the refusal.
                   e.edit2->setText("TH900");
                   e.Edit1->setFocus();
                   take();
                   return press(&e, [&] { return e.bbSaveClick(); });
               })
            << "本同行编码已经存在，请重新输入同行编码！" << "物流管理系统" << "edit2" << QString();
    }
    // run reads the current data row's columns and performs the take, the drive and the checks
    // against env.
    void numberTakenMeanwhile() { run(*env); }

    // The row ID the database hands out is already taken: an identity left
    // behind its rows after data was loaded with explicit IDs. That is a
    // fault, not a number taken: the save shows the database's words, which
    // name the table, in an error box, runs once and writes nothing.
    void rowIdBehindItsRows_data()
    {
        // No message or focus columns here. Every row expects the same error box and unchanged
        // tables.
        QTest::addColumn<QString>("table");
        QTest::addColumn<Drive>("drive");
        QTest::newRow("合同 新增") << "合同" << Drive(contractAdd);
        QTest::newRow("报价表 添加, saved under its key") << "报价表" << Drive(priceListAdd);
    }
    void rowIdBehindItsRows()
    {
        // Only PostgreSQL can be made to hand out an ID that already has a row.
        if (!TestEnv::postgresRequested())
            QSKIP("SQLite hands out an ID above every row's");
        QFETCH(QString, table);
        QFETCH(Drive, drive);
        // The first free ID above the loaded rows. Empty table: coalesce(null, 0) + 1 = 1. Highest
        // ID 5: 6.
        const qlonglong loaded =
            db().scalar(QStringLiteral("select coalesce(max(ID), 0) + 1 from %1").arg(table)).toLongLong();
        // A row is placed at that ID directly, as a load with explicit IDs would.
        db().exec(QStringLiteral("insert into %1 (ID) values (?)").arg(table), {loaded});
        // setval with false makes the sequence's next nextval return loaded itself. With loaded =
        // 6, the window's insert is given 6 and hits the row just placed.
        db().exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'id'), ?, false)").arg(table), {loaded});
        // Row count and document counters are read before the save, so the checks can show that it
        // wrote nothing and used up no number.
        const int rows = count(QStringLiteral("select count(*) from %1").arg(table));
        const QStringList counters = rowsOf("select 单据名称, 当前号码 from 单据资料 ORDER BY 单据名称");
        // Only boxes from this save may be counted.
        Msg::clearShown();
        // take does nothing, so no number is taken and the only conflict is the ID.
        const Outcome out = drive([] {});
        QVERIFY(!out.saved);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Error);
        // PostgreSQL names a table's primary key constraint <table>_pkey by default, so the
        // database's text names the table.
        QVERIFY2(Msg::lastText().contains(table + "_pkey"), qPrintable(Msg::lastText()));
        QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(table)), rows);
        QCOMPARE(logRows(), QStringList{});
        // 单据资料 holds each document's current number. Equal rows mean the failed save did not
        // advance it.
        QCOMPARE(rowsOf("select 单据名称, 当前号码 from 单据资料 ORDER BY 单据名称"), counters);
    }
};

HENGTU_DB_TEST_MAIN(TakenCustomersTest)
#include "dbt_taken_customers.moc"
