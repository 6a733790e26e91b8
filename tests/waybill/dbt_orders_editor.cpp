// The consignment order editor on a real database and real widgets: a new
// order of each trip type, numbering by each rule, the checks, the vehicle
// update, the change rule, totals, balance and capitals in the fields, the
// return of lines from the editor, the two openings, closing, a change from a
// window that read the order before another workstation departed it, and the
// agreement printed to PDF.
#include "orderfixture.h"
#include "support/halfdate.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/orderlock.h"
#include "waybill/ordertotals.h"
#include "waybill/returnstock.h"
#include "platform/db/dbini.h"
#include "platform/db/storedproc.h"
#include "platform/heldwrite.h"
#include "operations/departure.h"
#include "operations/loading.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <optional>

using namespace ordertest;

namespace {

// Holds a quote, a double quote, a comment marker, a semicolon, both LIKE wildcards, a backslash
// and CJK text. Tests use it to check that a remark is stored exactly as typed, and that as a
// filter it matches no line.
const QString kHostile = QStringLiteral("O'Brien\"--; drop table 委托单;%_\\ 中");

// A driver trip to 西安 with a freight of 1000, to the destination branch
// chosen (none when empty).
void fillDriverTrip(TF_yw_wtd &e, const QString &destination = QStringLiteral("西安"))
{
    e.edit3->setText("西安");
    // With an empty destination the branch box is not touched, so it keeps what a new window
    // shows, which destinationBranchAsChosen expects to be empty. A name that findText misses
    // would set index -1.
    if (!destination.isEmpty())
        e.mudwd->setCurrentIndex(e.mudwd->findText(destination));
    e.edit4->setText("王师傅");
    e.edit5->setText("西安市雁塔路1号");
    e.edit6->setText("陕A12345");
    e.edit7->setText("029-8888");
    e.edit9->setText("13900000000");
    e.edit8->setText("王五");
    e.edit10->setText("JZ001");
    e.edit11->setText("610100");
    e.baoxzh->setText("BX01");
    e.suosdw->setText("恒途车队");
    e.date2->setText("2024-03-02");
    e.date3->setText("2024-03-04");
    e.edit12->setText("李四");
    e.edit17->setText("易碎");
    // The freight of 1000 and the advance of 200 give the 回付金额 of 800 that newOrderOfEachTripType
    // and openings expect (1000 - 200).
    e.edit21->setValue(1000);
    e.edit22->setValue(200);
    // Stored as 保价总计, the last figure of the money row in newOrderOfEachTripType.
    e.bj->setValue(5000);
}

// Reads one order row and joins the requested columns with '|', so each test compares a whole row
// in a single string. It returns an empty string when no row has the number, so a before/after
// comparison also works when the order never existed.
QString rowText(const QString &number, const QStringList &columns)
{
    // Only the column list is spliced into the text, and callers pass fixed names. The order
    // number is always bound as a parameter.
    const RowSet rs = db().query(QStringLiteral("select %1 from 委托单 where 委托单号=?").arg(columns.join(u',')), {number});
    if (rs.rows.isEmpty())
        return QString();
    QStringList out;
    for (const QVariant &v : rs.rows[0])
        out << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
    return out.join(u'|');
}

void setRule(const QString &rule, int counter = 0)
{
    // Sets the numbering rule, resets the counter and fixes the prefix to "WT", so the first
    // automatic number is WT000001.
    db().exec("update 单据资料 set 号码规则=?, 当前号码=?, 单据前缀=? where 单据名称=?", {rule, counter, "WT", "委托单"});
}

// The counter the save advances. Tests compare it to see whether a draw was spent.
int counter() { return count("select 当前号码 from 单据资料 where 单据名称=?", {"委托单"}); }

} // namespace

// Tests run on one database that init clears before each slot, so every slot starts from no
// orders, counter 0 and the auto-increment rule.
class OrderEditorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // A saved driver trip WT000001 with the given lines' owner.
    QString savedOrder()
    {
        TF_yw_wtd e;
        fillDriverTrip(e);
        // An empty result tells callers the save failed. Their later checks then fail on the
        // number instead of on a stale window.
        if (e.bbSaveClick() != TF_yw_wtd::SaveResult::Saved)
            return QString();
        // The saved number is read back from the window because the save may have drawn another
        // one than first proposed.
        return e.Edit1->text();
    }

    // A saved order with three whole waybills W1..W3.
    QString orderWithThreeLines()
    {
        const QString number = savedOrder();
        for (const char *no : {"W1", "W2", "W3"}) {
            // The waybill must exist before its line is added. Removal then puts these waybills
            // back into stock (see removeTheSecondOfThree).
            addWaybill(no, 5);
            addLine(number, no, "发货单", 5, 5, 10);
        }
        return number;
    }

    // The editor opened for editing on a stored order's lines.
    static void openForEditing(TF_yw_wtd &e, const QString &number)
    {
        // The opening is set before the fields are filled. openLines runs last because it reads
        // the lines of whatever number Edit1 holds.
        e.setOpening(TF_yw_wtd::Opening::Editable, "未发车");
        fillDriverTrip(e);
        e.Edit1->setText(number);
        e.openLines();
    }

private slots:
    void initTestCase()
    {
        // Each later slot depends on this environment. A failed set-up stops the whole run with
        // the environment's own error text.
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        // The report layouts are copied from the source tree into the test folder, so the printing
        // tests find them on disk.
        QDir(env->folder()).mkpath("rep");
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        // Order data, the numbering rule, the decimal scheme and the recorded messages are reset
        // before each slot, so no slot sees another's results.
        clearOrderData();
        setRule("自动加一");
        // Scheme "2" is the default that balanceAndProfitFields varies. The printed "12345.60"
        // relies on it.
        FrmQdck->XiaoShu = "2";
        Msg::clearShown();
    }
    // Drops any modal runner a slot installed, so a later dialog is not answered by an earlier
    // script.
    void cleanup() { Modal::setRunner({}); }

    // --- New orders --------------------------------------------------------------

    void newOrderOfEachTripType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("carrier");
        // The expected carrier row is 承运人名称|车牌号码|承运人地址|同行单号|同行结算. Only the partner trip fills the
        // last two.
        QTest::newRow("own driver") << "司机发车" << "王师傅|陕A12345|西安市雁塔路1号||";
        QTest::newRow("partner carrier") << "同行外包" << "顺达物流|陕A12345|西安市雁塔路1号|TH-77|月结";
        QTest::newRow("short delivery") << "短途送货" << "王师傅|陕A12345|西安市雁塔路1号||";
    }
    void newOrderOfEachTripType()
    {
        QFETCH(QString, type);
        QFETCH(QString, carrier);
        TF_yw_wtd e;
        // The proposal is WT000001 because init reset the counter to 0 with prefix WT. Nothing is
        // drawn or stored until the save.
        QCOMPARE(e.Edit1->text(), QString("WT000001"));
        QCOMPARE(e.facbm->text(), QString("A"));
        QCOMPARE(e.edit16->text(), FrmQdck->User_Name);
        fillDriverTrip(e);
        e.setTripType(type);
        if (type == "同行外包") {
            e.edit4->setText("顺达物流");
            e.thdh->setText("TH-77");
            e.fukfs->setText("月结");
        }
        // The remark goes through the save and must come back from the database unchanged, quotes
        // and wildcards included.
        e.edit17->setText(kHostile);
        QCOMPARE(e.bbSaveClick(), TF_yw_wtd::SaveResult::Saved);
        QCOMPARE(rowText("WT000001", {"业务备注"}), kHostile);
        // After a successful save the number and the save button are locked, so the same window
        // cannot create a second order.
        QVERIFY(!e.Edit1->isEnabled());
        QVERIFY(!e.bbSave->isEnabled());
        // A new order starts not departed, with every settlement flag on 未核销 and the departure and
        // arrival flags "0", whatever the trip type.
        QCOMPARE(rowText("WT000001", {"发车类型", "单据状态", "单据类型", "单据编号", "提付收款标志", "代收收款标志",
                                      "核销标志", "发车标志", "到车标志"}),
                 type + "|未发车|发货单||未核销|未核销|未核销|0|0");
        QCOMPARE(rowText("WT000001", {"承运人名称", "车牌号码", "承运人地址", "同行单号", "同行结算"}), carrier);
        // Saved before loading: empty counts, the typed money, the payable equal to the freight.
        QCOMPARE(rowText("WT000001", {"总票数", "总数量", "总重量", "总体积", "运费总额", "预付运费", "回付金额", "本车支出",
                                      "应付款", "已付运费", "应付余额", "保价总计"}),
                 QString("||||1000|200|800|1000|1000|0|1000|5000"));
        // Both the branch and the unit take the logged-in code "A". The destination 西安 maps to
        // branch code "B". Both dates are the date shown in date1.
        QCOMPARE(rowText("WT000001", {"网点编号", "单位编码", "发车网点", "发车网点编码", "目的网点", "目的网点编码",
                                      "目的地", "制单人", "委托日期", "文本日期"}),
                 QStringList({"A", "A", FrmQdck->Filiale1, "A", "西安", "B", "西安", FrmQdck->User_Name,
                              e.date1->text(), e.date1->text()})
                     .join(u'|'));
        // One successful save advances the counter exactly once.
        QCOMPARE(counter(), 1);
        // Each log row reads number|operation|action|window name.
        QCOMPARE(logRows(), QStringList{"WT000001|新增委托单|新增|配载发货"});
    }

    // 目的网点 is optional: a new window shows it empty with no code behind
    // it, however the branch list was filled. Saved so, the order keeps both
    // empty and its departure books no branch; a chosen branch is stored
    // with its code and booked. Each trip is loaded and departed.
    void destinationBranchAsChosen_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("code");
        QTest::newRow("none chosen") << QString() << QString();
        QTest::newRow("西安 chosen") << QStringLiteral("西安") << QStringLiteral("B");
        // The data function runs after initTestCase has logged in, so FrmQdck->Filiale1 is already
        // the head office name, whose code is "A".
        QTest::newRow("the head office chosen") << FrmQdck->Filiale1.trimmed() << QStringLiteral("A");
    }
    void destinationBranchAsChosen()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, code);
        // Removes account rows left by earlier slots, so the single row the departure books below
        // is the only one counted.
        db().exec("delete from 网点往来帐");
        TF_yw_wtd e;
        QCOMPARE(e.mudwd->currentText(), QString());
        QCOMPARE(e.mudbm->text(), QString());
        fillDriverTrip(e, chosen);
        // Choosing the branch fills its code field at once, before any save.
        QCOMPARE(e.mudbm->text(), code);
        QCOMPARE(e.bbSaveClick(), TF_yw_wtd::SaveResult::Saved);
        const QString number = e.Edit1->text();
        QCOMPARE(rowText(number, {"目的网点", "目的网点编码"}), chosen + u'|' + code);

        addWaybill("W1", 5, 80);
        addLine(number, "W1", "发货单", 5, 5, 80);
        // Setting 总票数 and 总提付款 by hand gives the departure a count and an amount to book. That 80
        // reappears as 应收款.
        db().exec("update 委托单 set 总票数=1, 总提付款=80 where 委托单号=?", {number});
        // Departs on the test's own connection as admin. Done means the departure accepted an
        // order with an empty destination too.
        QCOMPARE(departure::depart(db(), {number, "2024-03-02", "2024-03-04", "0", QString(), "admin"}),
                 departure::Outcome::Done);
        const RowSet a = db().query("select 提送代码, 提送网点, 始发代码, 应收款 from 网点往来帐 where 委托单号=?", {number});
        QCOMPARE(a.rows.size(), 1);
        QStringList got;
        for (const QVariant &v : a.rows[0])
            got << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString().trimmed());
        // With no branch chosen, the booked row carries empty code and branch. It still records
        // origin "A" and the 80 due.
        QCOMPARE(got, (QStringList{code, chosen, "A", "80"}));
    }

    // Each check in its order; the first that fails is shown and nothing is saved.
    void checksByTripType_data()
    {
        QTest::addColumn<QString>("type");
        // Names are widget object names. "nofacwd" and "noEdit1" match no line edit, so the loop
        // skips them, and they only serve as flags below.
        QTest::addColumn<QStringList>("filled"); // fields given a value
        QTest::addColumn<QString>("message");
        const QStringList driver{"edit6", "edit3", "edit4"};
        QTest::newRow("driver, everything empty") << "司机发车" << QStringList{} << "注意：车牌号码不能为空！";
        QTest::newRow("driver, no destination") << "司机发车" << QStringList{"edit6"} << "注意：目的地不能为空！";
        QTest::newRow("short trip, no carrier") << "短途送货" << QStringList{"edit6", "edit3"}
                                                << "注意：承运方名称不能为空！";
        QTest::newRow("partner, no carrier") << "同行外包" << QStringList{} << "注意：中转同行不能为空！";
        QTest::newRow("partner, no departure branch") << "同行外包" << QStringList{"edit4", "nofacwd"}
                                                      << "注意：发车网点不能为空！";
        // An empty message means the save must succeed. It shows that a partner trip needs no
        // plate and no destination.
        QTest::newRow("partner needs neither plate nor destination") << "同行外包" << QStringList{"edit4"} << "";
        QTest::newRow("empty number") << "司机发车" << QStringList{"edit6", "edit3", "edit4", "noEdit1"}
                                      << "注意：委托单号不能为空！";
    }
    void checksByTripType()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, filled);
        QFETCH(QString, message);
        TF_yw_wtd e;
        e.setTripType(type);
        for (const QString &f : filled)
            if (auto *l = e.findChild<QLineEdit *>(f))
                l->setText("X");
        // Clearing the departure branch box lets the partner case reach its branch check after the
        // carrier check passes.
        if (filled.contains("nofacwd"))
            e.facwd->setCurrentIndex(-1);
        if (filled.contains("noEdit1"))
            e.Edit1->clear();
        // Checks are tried in order, and only the first failure is reported, so the data rows set
        // just enough fields to reach the next check.
        const auto result = e.bbSaveClick();
        if (message.isEmpty()) {
            QCOMPARE(result, TF_yw_wtd::SaveResult::Saved);
            return;
        }
        QCOMPARE(result, TF_yw_wtd::SaveResult::Refused);
        // Exactly one message shows that the save stops at the first failed check instead of
        // listing all of them.
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        // A refused save stores no order and spends no number.
        QCOMPARE(count("select count(*) from 委托单"), 0);
        QCOMPARE(counter(), 0);
    }

    // The save draws again while its number is taken; a draw that repeats
    // the number stops with a message and writes nothing.
    void numberingByRule_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("typed");   // empty: keep the proposal
        QTest::addColumn<QString>("saved");   // empty: refused
        QTest::addColumn<int>("counterAfter");
        QTest::newRow("counting, free") << "自动加一" << QStringList{} << "" << "WT000001" << 1;
        // WT000001 and WT000002 are taken after the window proposed 000001. The save draws 000002,
        // then 000003, and the counter ends at 3.
        QTest::newRow("counting, two taken: third draw") << "自动加一" << QStringList{"WT000001", "WT000002"} << ""
                                                         << "WT000003" << 3;
        // The date rule builds WT, the branch code "A", today as yyMMdd, and a three-digit
        // sequence starting at 001.
        QTest::newRow("by date, free") << "日期产生" << QStringList{} << "" << "WTA" + QDate::currentDate().toString("yyMMdd") + "001" << 1;
        // Under the date rule a taken number is drawn again unchanged. The save stops instead of
        // looping, and the counter stays 0.
        QTest::newRow("by date, taken: the draw repeats") << "日期产生" << QStringList{"WTA" + QDate::currentDate().toString("yyMMdd") + "001"}
                                                          << "" << "" << 0;
        // A typed free number is kept as typed, yet the counter still moves to 1.
        QTest::newRow("typed, free") << "手工输入" << QStringList{"WT-9"} << "WT-10" << "WT-10" << 1;
        QTest::newRow("typed, taken") << "手工输入" << QStringList{"WT-9"} << "WT-9" << "" << 0;
    }
    void numberingByRule()
    {
        QFETCH(QString, rule);
        QFETCH(QStringList, existing);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(int, counterAfter);
        setRule(rule);
        TF_yw_wtd e;
        // Numbers another workstation stored after this window proposed its own.
        for (const QString &n : existing)
            insertRow("委托单", {{"委托单号", n}, {"网点编号", "B"}, {"委托日期", "2020-01-01"}});
        fillDriverTrip(e);
        if (!typed.isEmpty())
            e.Edit1->setText(typed);
        const auto result = e.bbSaveClick();
        QCOMPARE(counter(), counterAfter);
        if (saved.isEmpty()) {
            QCOMPARE(result, TF_yw_wtd::SaveResult::NumberTaken);
            // A refused number leaves the table as it was, keeps the save button usable for
            // another try, and writes no log row.
            QVERIFY(Msg::lastText().contains("已经存在"));
            QCOMPARE(count("select count(*) from 委托单"), existing.size());
            QVERIFY(e.bbSave->isEnabled());
            QCOMPARE(logRows(), QStringList{});
            return;
        }
        QCOMPARE(result, TF_yw_wtd::SaveResult::Saved);
        QCOMPARE(e.Edit1->text(), saved);
        // Exactly one row must carry the saved number, written by the logged-in user.
        QCOMPARE(count("select count(*) from 委托单 where 委托单号=? and 制单人=?", {saved, FrmQdck->User_Name}), 1);
    }

    void vehicleOfThePlate_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("vehicle");
        // Each vehicle row reads 车辆状态|当前委托单|出车日期, in ID order. Of two vehicles sharing the plate,
        // only the first is marked for the order.
        QTest::newRow("first vehicle of the plate") << "陕A12345" << "准备发车|WT000001|2024-03-02;空闲||";
        // A plate with no vehicle leaves both vehicles idle, and the save still succeeds.
        QTest::newRow("no vehicle of the plate") << "陕B00000" << "空闲||;空闲||";
    }
    void vehicleOfThePlate()
    {
        QFETCH(QString, plate);
        QFETCH(QString, vehicle);
        insertRow("车辆档案", {{"车牌号", "陕A12345"}, {"车辆状态", "空闲"}});
        // The duplicate plate is deliberate: it checks which of two matching vehicles the save
        // updates.
        insertRow("车辆档案", {{"车牌号", "陕A12345"}, {"车辆状态", "空闲"}});
        TF_yw_wtd e;
        fillDriverTrip(e);
        e.edit6->setText(plate);
        QCOMPARE(e.bbSaveClick(), TF_yw_wtd::SaveResult::Saved);
        QStringList rows;
        for (const auto &r : db().query("select 车辆状态, 当前委托单, 出车日期 from 车辆档案 order by ID").rows)
            rows << QStringList{r[0].toString(), r[1].toString(), r[2].toString()}.join(u'|');
        QCOMPARE(rows.join(u';'), vehicle);
    }

    // --- Change rule -------------------------------------------------------------------

    // A change rewrites the order from the fields and keeps what payments,
    // departure and settlements wrote.
    void changeRuleKeepsPaymentsAndStates()
    {
        const QString number = savedOrder();
        QCOMPARE(number, QString("WT000001"));
        // Stands in for what payments, departure and settlement would have written, so the change
        // can be checked for keeping them.
        db().exec("update 委托单 set 已付运费=300, 应付余额=700, 核销标志='部分核销', 提付收款标志='已核销', "
                  "单据状态='在途中', 发车标志='1' where 委托单号=?",
                  {number});
        // Clears the save's own log row, so only the change's row is compared at the end.
        db().exec("delete from 操作日志");
        TF_yw_wtd e;
        e.setOpening(TF_yw_wtd::Opening::Editable, "在途中");
        fillDriverTrip(e);
        e.Edit1->setText(number);
        e.edit21->setValue(1200);
        e.edit4->setText("赵师傅");
        // A written change locks the change button until something changes again.
        QCOMPARE(e.bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
        QVERIFY(!e.bbxiugai->isEnabled());
        // Freight 1200 with 300 already paid gives a balance of 900. The paid sum, the flags, the
        // state and the departure flag stay as set above.
        QCOMPARE(rowText(number, {"运费总额", "应付款", "本车支出", "已付运费", "应付余额", "承运人名称", "核销标志",
                                  "提付收款标志", "代收收款标志", "单据状态", "发车标志"}),
                 QString("1200|1200|1200|300|900|赵师傅|部分核销|已核销|未核销|在途中|1"));
        QCOMPARE(logRows(), QStringList{"WT000001|修改委托单|修改|配载发货"});
    }

    void changeRuleWritesNothing_data()
    {
        QTest::addColumn<bool>("orderExists");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("result");
        // Both cases are compared as ints, so one column can carry either ChangeResult.
        QTest::newRow("no order of the number") << false << "陕A12345" << int(TF_yw_wtd::ChangeResult::NoOrder);
        QTest::newRow("a check refuses") << true << "" << int(TF_yw_wtd::ChangeResult::Refused);
    }
    void changeRuleWritesNothing()
    {
        QFETCH(bool, orderExists);
        QFETCH(QString, plate);
        QFETCH(int, result);
        if (orderExists)
            savedOrder();
        db().exec("delete from 操作日志");
        // Without an order this is an empty string. Comparing it again afterwards still proves
        // nothing was inserted.
        const QString before = rowText("WT000001", {"承运人名称", "运费总额", "制单时间"});
        TF_yw_wtd e;
        e.setOpening(TF_yw_wtd::Opening::Editable, "未发车");
        fillDriverTrip(e);
        e.Edit1->setText("WT000001");
        e.edit4->setText("赵师傅");
        e.edit6->setText(plate);
        QCOMPARE(int(e.bbxiugaiClick()), result);
        QCOMPARE(rowText("WT000001", {"承运人名称", "运费总额", "制单时间"}), before);
        // A change that wrote nothing leaves its button enabled, so the clerk can correct and
        // retry.
        QVERIFY(e.bbxiugai->isEnabled());
        QCOMPARE(logRows(), QStringList{});
    }

    // Another workstation departs the order after this window read it
    // "未发车": 修改 (also the one the loading commit runs through BClick)
    // refuses and writes nothing over the departure's dates, mileage and
    // remark; closing with Yes closes all the same. A window opened after the
    // departure changes the order, its dates included.
    void changeAfterADepartureElsewhere()
    {
        const QString number = savedOrder();
        TF_yw_wtd e;
        openForEditing(e, number);
        {
            // A second, named connection acts as the other workstation. Its transaction commits
            // before this window tries its change.
            DbConnection other(QStringLiteral("second_ws"));
            QString error;
            QVERIFY2(openSharedDatabase(other, env->folder(), env->ini(), false, &error), qPrintable(error));
            Transaction tx(other);
            // The state guard makes the departure touch the row only while it is 未发车. One affected
            // row proves the departure happened here.
            QCOMPARE(other.exec("update 委托单 set 单据状态='在途中', 发车日期='2024-03-10', 预计到达日期='2024-03-12', "
                                "起始里程='1234', 业务备注='早班', 发车标志='1' where 委托单号=? and 单据状态='未发车'",
                                {number}),
                     1);
            tx.commit();
        }
        // Clears earlier log rows, so the empty log below covers only this window's attempts.
        db().exec("delete from 操作日志");
        const QStringList columns{"单据状态", "发车日期", "预计到达日期", "起始里程", "业务备注", "承运人名称", "制单时间"};
        const QString departed = rowText(number, columns);
        e.edit4->setText("赵师傅");
        Msg::clearShown();
        // The window still holds 未发车, while the row is now 在途中. Stale means the change noticed
        // this instead of overwriting.
        QCOMPARE(e.bbxiugaiClick(), TF_yw_wtd::ChangeResult::Stale);
        QCOMPARE(Msg::lastText(), QString("该委托单已经发车，不能修改！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        // BClick ends with the same change rule, so it must also leave the departed dates, mileage
        // and remark intact.
        e.BClick();
        QCOMPARE(rowText(number, columns), departed);
        QCOMPARE(logRows(), QStringList());
        e.show();
        Msg::scriptAnswers({true});
        // The scripted Yes asks for the pending change. It is refused as before, yet the window
        // closes and the row stays unchanged.
        e.reject();
        QVERIFY(!e.isVisible());
        QCOMPARE(rowText(number, columns), departed);

        // A window opened with the 在途中 state matches the row, so its change goes through,
        // including the new departure date.
        TF_yw_wtd f;
        f.setOpening(TF_yw_wtd::Opening::Editable, "在途中");
        fillDriverTrip(f);
        f.Edit1->setText(number);
        f.date2->setText("2024-03-11");
        QCOMPARE(f.bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
        QCOMPARE(rowText(number, {"单据状态", "发车日期"}), QString("在途中|2024-03-11"));
    }

    // The window read the order; another workstation then changed other
    // fields of it (its transaction open while this 修改 waits, on the
    // server). 修改 writes only what this user changed: the other's phone,
    // remark, 其他收入 and owning branch stand, and 回付金额 and 本车毛利
    // follow the stored figures with the freight typed here.
    void changeWritesOnlyWhatItsUserChanged()
    {
        const QString number = savedOrder();
        TF_yw_wtd e;
        {
            DataSet row(&DM->ADOAccess);
            row.open(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {number});
            // The opening state comes from the stored row, trimmed because the column may be
            // padded.
            e.setOpening(TF_yw_wtd::Opening::Editable, row.trimmed(QStringLiteral("单据状态")));
            e.loadOrder(row);
            e.openLines();
        }
        e.edit4->setText("赵师傅");
        e.edit21->setValue(1200);
        // Touches only fields this window never edited, plus the owning branch. These values must
        // survive the window's change.
        const QString update = "update 委托单 set 承运人电话='029-7777', 业务备注='早班', 其他收入=100, "
                               "网点编号='B', 网点名称='西安' where 委托单号=?";
        {
            // HeldWrite runs the update on another connection and keeps its transaction open while
            // this window's change runs.
            HeldWrite held(*env, [&](DbConnection &c) { c.exec(update, {number}); });
            QCOMPARE(e.bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
            QVERIFY2(held.finish(), qPrintable(held.error()));
            // Only on PostgreSQL must the change have waited for the other transaction's lock.
            if (env->isPostgres())
                QVERIFY(held.waited());
        }
        // 回付金额 1000 is the typed 1200 less the stored advance of 200. 本车毛利 -1100 is the stored
        // 其他收入 of 100 less the 1200.
        QCOMPARE(rowText(number, {"承运人名称", "运费总额", "应付款", "本车支出", "应付余额", "回付金额", "本车毛利",
                                  "承运人电话", "业务备注", "其他收入", "网点编号", "网点名称", "预付运费"}),
                 QString("赵师傅|1200|1200|1200|1200|1000|-1100|029-7777|早班|100|B|西安|200"));
        // A second 修改 from the same window writes what changed since the first.
        db().exec("update 委托单 set 承运人名称='钱师傅' where 委托单号=?", {number});
        // The carrier was changed by the first 修改 and not since, so the second writes only the
        // remark, and the 钱师傅 set in the database stands.
        e.edit17->setText("轻放");
        QCOMPARE(e.bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
        QCOMPARE(rowText(number, {"承运人名称", "业务备注", "运费总额"}), QString("钱师傅|轻放|1200"));
    }

    // The trip of W1 (1,044.44) and W2 (2,088.88), its totals stored, opened
    // as the list opens it: the window's own 剔除 of W1 writes and shows the
    // totals of W2.
    QString tripAfterOwnRemoval(TF_yw_wtd &e, const QString &type)
    {
        // A separate window creates and loads the trip, so the window under test opens it fresh,
        // as the list would.
        TF_yw_wtd first;
        fillDriverTrip(first);
        first.setTripType(type);
        if (type == "同行外包")
            first.edit4->setText("顺达物流");
        if (first.bbSaveClick() != TF_yw_wtd::SaveResult::Saved)
            return QString();
        const QString number = first.Edit1->text();
        addWaybill("W1", 5);
        // Amounts with cents: 1044.44 + 2088.88 = 3133.32, and removing W1 leaves 2088.88.
        addLine(number, "W1", "发货单", 5, 5, 1044.44);
        addWaybill("W2", 5);
        addLine(number, "W2", "发货单", 5, 5, 2088.88);
        first.setOpening(TF_yw_wtd::Opening::Editable, "未发车");
        first.openLines();
        // BClick counts and stores the totals, so 本车收入 is 3133.32 in the row before the window
        // under test opens.
        first.BClick();
        DataSet row(&DM->ADOAccess);
        row.open(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {number});
        e.setOpening(TF_yw_wtd::Opening::Editable, row.trimmed(QStringLiteral("单据状态")));
        e.loadOrder(row);
        e.openLines();
        if (rowText(number, {"本车收入"}) != "3133.32" || e.edit33->value() != 3133.32)
            return QString();
        // Selects W1, the first line, and answers Yes to the confirmation, so the removal goes
        // ahead.
        e.ADOStoredProc1->moveTo(0);
        Msg::scriptAnswers({true});
        // Removal must write the remaining line's income to the row and show it in edit33 as well.
        if (!e.SpeedButton2Click() || rowText(number, {"本车收入"}) != "2088.88" || e.edit33->value() != 2088.88)
            return QString();
        return number;
    }

    // Another workstation's 清空 of the trip: every line back into stock, the
    // order's totals those of no line.
    static void clearElsewhere(DbConnection &c, const QString &number)
    {
        // The other workstation's 清空 first takes the order through the gate and refuses unless it
        // is still open.
        if (orders::takeOpenOrder(c, number) != orders::OrderGate::Open)
            throw DbError::refusal("not open");
        orders::ClearOrderLines(c, number);
        QHash<QString, QVariant> totals = orders::lineTotalColumns(c, number);
        // With no lines the income is 0, so the profit is minus the stored freight, for example
        // -1000.
        totals.insert("本车毛利", -c.scalar("select 运费总额 from 委托单 where 委托单号=?", {number}).toDouble());
        orders::writeColumns(c, number, totals);
    }

    // This window removed a line and showed the totals; another workstation
    // then emptied the trip (its transaction held open while 修改 waits).
    // 修改 of the remark or the freight stores what the lines make, never
    // the income this window last showed.
    void changeAfterTheTripWasEmptiedElsewhere_data()
    {
        QTest::addColumn<QString>("type");
        // Decides which field this window edits before its change meets the emptied trip.
        QTest::addColumn<bool>("freight"); // the freight changed, else the remark
        QTest::addColumn<QString>("stored"); // 本车收入|本车毛利|运费总额|业务备注
        for (const char *type : {"同行外包", "司机发车"}) {
            // Remark only: 0 income against the stored freight of 1000 gives -1000, and the old 易碎
            // remark is replaced.
            QTest::addRow("%s, remark", type) << type << false << "0|-1000|1000|改备注";
            // Freight changed to 1200: the profit becomes -1200, and the remark keeps the 易碎 that
            // fillDriverTrip typed.
            QTest::addRow("%s, freight", type) << type << true << "0|-1200|1200|易碎";
        }
    }
    void changeAfterTheTripWasEmptiedElsewhere()
    {
        QFETCH(QString, type);
        QFETCH(bool, freight);
        QFETCH(QString, stored);
        TF_yw_wtd e;
        const QString number = tripAfterOwnRemoval(e, type);
        QVERIFY(!number.isEmpty());
        // The 清空 transaction stays open, so this window's change meets it mid-flight.
        HeldWrite other(*env, [number](DbConnection &c) { clearElsewhere(c, number); });
        if (freight)
            e.edit21->setValue(1200);
        else
            e.edit17->setText("改备注");
        QCOMPARE(e.bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
        QVERIFY2(other.finish(), qPrintable(other.error()));
        QCOMPARE(other.waited(), env->isPostgres());
        // Both waybills are back in stock and no line remains, so the stored 0 income matches the
        // lines, not the 2088.88 the window last showed.
        QCOMPARE(count("select count(*) from 配载清单"), 0);
        QCOMPARE(column("select 运单号 from 库存表 order by 运单号"), (QStringList{"W1", "W2"}));
        QCOMPARE(rowText(number, {"本车收入", "本车毛利", "运费总额", "业务备注"}), stored);
        QCOMPARE(rowText(number, {"总票数", "现结总计"}), QString("0|0"));
        // The window shows what the row holds: no income, and no line left to 剔除.
        QCOMPARE(e.edit33->value(), 0.0);
        // The profit shown must be the stored one taken from the data row, not one the window
        // computed itself.
        QCOMPARE(e.edit36->value(), stored.section(u'|', 1, 1).toDouble());
        QCOMPARE(e.Edit50->text(), QString("0"));
        QCOMPARE(e.ADOStoredProc1->recordCount(), 0);
        QCOMPARE(e.MainGrid->footerText("运单号"), QString("票数: 0"));
        // With no line left, removal is switched off in the window too.
        QVERIFY(!e.SpeedButton2->isEnabled());
    }

    // Another workstation loaded a third waybill onto the trip this window
    // shows with two: after 修改 the window lists the three lines stored.
    void changeAfterALoadingElsewhere()
    {
        const QString number = savedOrder();
        addWaybill("W1", 5);
        addLine(number, "W1", "发货单", 5, 5, 10);
        addWaybill("W2", 5);
        addLine(number, "W2", "发货单", 5, 5, 10);
        TF_yw_wtd e;
        DataSet row(&DM->ADOAccess);
        row.open(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {number});
        e.setOpening(TF_yw_wtd::Opening::Editable, "未发车");
        e.loadOrder(row);
        e.openLines();
        // The window starts with the two lines it read.
        QCOMPARE(e.ADOStoredProc1->recordCount(), 2);
        addWaybill("W3", 5);
        {
            // Loads W3 on another connection through the same gate, inserting the line while its
            // transaction stays open.
            HeldWrite other(*env, [number](DbConnection &c) {
                if (orders::takeOpenOrder(c, number) != orders::OrderGate::Open)
                    throw DbError::refusal("not open");
                c.exec("insert into 配载清单 (委托单号, 运单号, 货物编号, 单据类型, 总数量, 已发数量, 库存数量, 实际收入) "
                       "values (?, 'W3', 'W3-H', '发货单', 5, 5, 0, 10)",
                       {number});
            });
            e.edit17->setText("改备注");
            QCOMPARE(e.bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
            QVERIFY2(other.finish(), qPrintable(other.error()));
            QCOMPARE(other.waited(), env->isPostgres());
        }
        // After the change, 总票数 counts the three stored lines, and the remark typed here is
        // written along.
        QCOMPARE(rowText(number, {"总票数", "业务备注"}), QString("3|改备注"));
        QCOMPARE(e.ADOStoredProc1->recordCount(), 3);
        QCOMPARE(e.MainGrid->footerText("运单号"), QString("票数: 3"));
        // The grid, its footer and the count field are all refreshed from the stored lines.
        QCOMPARE(e.Edit50->text(), QString("3"));
    }

    // What the clerk typed still counts: a remark typed before the window's
    // own 剔除 is stored with the lines' income, and a 本车收入 typed into an
    // order without lines (none from the start, or emptied elsewhere) is
    // stored as typed.
    void typedValuesStillCount_data()
    {
        // Step selects the scenario. The stored column reads 本车收入|本车毛利|业务备注.
        QTest::addColumn<int>("step"); // 0 remark before 剔除, 1 income, no lines ever, 2 income after 清空 elsewhere
        QTest::addColumn<QString>("stored"); // 本车收入|本车毛利|业务备注
        // The remark was typed before the removal. The income is W2's 2088.88, and the profit is
        // 2088.88 - 1000 = 1088.88.
        QTest::newRow("remark before 剔除") << 0 << "2088.88|1088.88|改备注";
        // An order with no lines keeps the typed income of 800, so the profit is 800 - 1000 =
        // -200.
        QTest::newRow("income, no lines") << 1 << "800|-200|易碎";
        QTest::newRow("income after 清空 elsewhere") << 2 << "800|-200|易碎";
    }
    void typedValuesStillCount()
    {
        QFETCH(int, step);
        QFETCH(QString, stored);
        TF_yw_wtd e;
        QString number;
        // Only the third scenario has another workstation's transaction to finish after the
        // change.
        std::optional<HeldWrite> other;
        if (step == 0) {
            number = savedOrder();
            e.setOpening(TF_yw_wtd::Opening::Editable, "未发车");
            addWaybill("W1", 5);
            addLine(number, "W1", "发货单", 5, 5, 1044.44);
            addWaybill("W2", 5);
            addLine(number, "W2", "发货单", 5, 5, 2088.88);
            DataSet row(&DM->ADOAccess);
            row.open(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {number});
            e.loadOrder(row);
            e.openLines();
            e.edit17->setText("改备注");
            e.ADOStoredProc1->moveTo(0);
            Msg::scriptAnswers({true});
            QVERIFY(e.SpeedButton2Click());
        } else if (step == 1) {
            number = savedOrder();
            DataSet row(&DM->ADOAccess);
            row.open(QStringLiteral("SELECT * FROM 委托单 WHERE 委托单号=?"), {number});
            e.setOpening(TF_yw_wtd::Opening::Editable, "未发车");
            e.loadOrder(row);
            e.openLines();
            e.edit33->setValue(800);
        } else {
            number = tripAfterOwnRemoval(e, "司机发车");
            QVERIFY(!number.isEmpty());
            // 清空 runs elsewhere with its transaction held. The typed 800 must still win, because
            // no line remains to give another income.
            other.emplace(*env, [number](DbConnection &c) { clearElsewhere(c, number); });
            e.edit33->setValue(800);
        }
        QCOMPARE(e.bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
        if (other)
            QVERIFY2(other->finish(), qPrintable(other->error()));
        QCOMPARE(rowText(number, {"本车收入", "本车毛利", "业务备注"}), stored);
        // The window then shows the income it stored.
        QCOMPARE(e.edit33->value(), stored.section(u'|', 0, 0).toDouble());
    }

    // --- Balance, profit, capitals and totals in the fields -----------------------------

    void balanceAndProfitFields_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("profit");
        // Balance: 1000 - 200 - 100.2 - 50 = 649.8. Profit: 1500 + 20.35 - 1000 - 70.2 = 450.15.
        // Both are shown to two places.
        QTest::newRow("2") << "2" << 649.80 << 450.15;
        // One place rounds 450.15 up to 450.2. The balance 649.8 is already one place.
        QTest::newRow("1") << "1" << 649.8 << 450.2;
        // Scheme "5" turns 649.8 into 650 and 450.15 into 450.
        QTest::newRow("5") << "5" << 650.0 << 450.0;
        // Scheme "0" drops the fractions, giving 649 and 450.
        QTest::newRow("0") << "0" << 649.0 << 450.0;
        // With no scheme the balance stays 0. The profit is 1500 + 20.35 - 70.2 = 1450.15, with
        // the freight left out.
        QTest::newRow("no scheme: unchanged") << "" << 0.0 << 1450.15;
    }
    void balanceAndProfitFields()
    {
        QFETCH(QString, scheme);
        QFETCH(double, balance);
        QFETCH(double, profit);
        TF_yw_wtd e;
        // The scheme is empty while income and costs are typed, and the tested scheme is set only
        // before the later fields.
        FrmQdck->XiaoShu = "";
        e.edit33->setValue(1500);
        e.edit34->setValue(20.35);
        e.edit35->setValue(70.2);
        FrmQdck->XiaoShu = scheme;
        e.edit22->setValue(200);
        e.edit23->setValue(100.2);
        e.edit24->setValue(50);
        // The freight typed last, as a clerk would.
        e.edit21->setValue(1000);
        QCOMPARE(e.edit26->value(), balance);
        QCOMPARE(e.edit36->value(), profit);
        // The capital amount and the per-digit box follow the freight of 1000.
        QCOMPARE(e.chibig->text(), QString("壹仟元整"));
        QCOMPARE(e.b[2]->text(), QString("壹"));
        // The profit rule itself does not round.
        e.edit34->setValue(20.36);
        // Changing one cost recomputes the profit with no rounding, whatever scheme is set.
        QCOMPARE(e.edit36->value(), 1500 + 20.36 - 1000 - 70.2);
    }

    void totalsFromLines()
    {
        const QString number = savedOrder();
        addLine(number, "W1", "发货单", 4, 10, 1);
        addLine(number, "W2", "发货单", 3, 3, 2);
        // The third line is an arrival note delivered by branch B. Its last figure of 20 shows
        // which totals count both note types.
        addLine(number, "W3", "到货单", 2.5, 6, 20, "B");
        TF_yw_wtd e;
        e.setOpening(TF_yw_wtd::Opening::Editable, "未发车");
        fillDriverTrip(e);
        e.Edit1->setText(number);
        // CClick then BClick counts the lines and stores the totals, the order other tests also
        // use.
        e.CClick();
        e.BClick();
        QCOMPARE((QStringList{e.Edit50->text(), e.edit18->text(), e.edit19->text(), e.edit20->text()}),
                 (QStringList{"3", "9.5", "7.5", "1.5"}));
        // 本车收入 3 is 1 + 2 from the two 发货单 lines, while the collection totals add W3's 20 to make
        // 23.
        QCOMPARE(e.edit33->value(), 3.0);
        QCOMPARE(e.edit29->value(), 23.0);
        QCOMPARE(e.edit30->value(), 23.0);
        // BClick ends with the change rule, which stores the money totals.
        QCOMPARE(rowText(number, {"本车收入", "总提付款", "总货款", "现结总计", "到付总计", "保费总计", "总中转费",
                                  "总派送费", "回扣总额", "赔款总额", "本车毛利"}),
                 QString("3|23|23|3|3|3|3|3|3|3|-997"));
        // AClick lists one destination per delivering branch and writes one account row for each,
        // two here.
        e.AClick();
        QCOMPARE(e.edit15->text(), QString("西安,西安")); // one place per delivering branch
        QCOMPARE(count("select count(*) from 委托单网点帐 where 委托单号=?", {number}), 2);
    }

    // --- Return of lines from the editor ------------------------------------------------

    void removeTheSecondOfThree()
    {
        const QString number = orderWithThreeLines();
        TF_yw_wtd e;
        openForEditing(e, number);
        QVERIFY(e.SpeedButton2->isEnabled());
        // Selects the second of the three lines.
        e.ADOStoredProc1->moveTo(1);
        // Answering No leaves all three lines. Answering Yes then removes only the selected line.
        Msg::scriptAnswers({false});
        QVERIFY(!e.SpeedButton2Click());
        QCOMPARE(count("select count(*) from 配载清单"), 3);
        Msg::scriptAnswers({true});
        QVERIFY(e.SpeedButton2Click());
        QCOMPARE(column("select 运单号 from 配载清单 order by ID"), (QStringList{"W1", "W3"}));
        // Only the removed waybill goes back into stock.
        QCOMPARE(column("select 运单号 from 库存表"), QStringList{"W2"});
        QCOMPARE(e.ADOStoredProc1->recordCount(), 2);
        // Two lines remain, with a quantity of 5 + 5 and an income of 10 + 10.
        QCOMPARE(rowText(number, {"总票数", "总数量", "本车收入"}), QString("2|10|20"));
    }

    // Once counted and all removed again: 总票数 "0", three empty texts, every total 0.
    void clearEveryLine()
    {
        const QString number = orderWithThreeLines();
        TF_yw_wtd e;
        openForEditing(e, number);
        // Counts first, so the cleared totals can be seen to go from 3|30 to "0" and zeros.
        e.CClick();
        e.BClick();
        QCOMPARE(rowText(number, {"总票数", "本车收入"}), QString("3|30"));
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(e.SpeedButton3Click());
        QCOMPARE(count("select count(*) from 配载清单"), 0);
        QCOMPARE(count("select count(*) from 库存表"), 3);
        QVERIFY(!e.SpeedButton2->isEnabled() && !e.SpeedButton3->isEnabled());
        // Two messages: the confirmation, then the success notice.
        QVERIFY(Msg::shown().size() == 2 && Msg::shown().last().text == "数据清除成功！");
        // 总票数 becomes the text "0". Quantity, weight and volume become empty, and the money totals
        // become 0.
        QCOMPARE(rowText(number, {"总票数", "总数量", "总重量", "总体积", "本车收入", "总提付款", "现结总计"}),
                 QString("0||||0|0|0"));
    }

    // Another workstation changes the order's 其他成本 after this editor
    // read the order (its 修改 writes 本车毛利 along, in a transaction held
    // open while this one acts); 剔除, 清空 and the totals after a loading
    // commit here work 本车毛利 out from the stored figures, not from this
    // window's older fields, and write it also where the commit has already
    // stored the lines' 本车收入.
    void profitFromTheStoredOrder_data()
    {
        // Step selects the action that must work the profit out from the stored figures.
        QTest::addColumn<int>("step"); // 0 剔除, 1 清空, 2 the totals after a loading commit
        QTest::addColumn<double>("income");
        QTest::newRow("剔除") << 0 << 20.0;
        QTest::newRow("清空") << 1 << 0.0;
        QTest::newRow("after a loading commit") << 2 << 40.0;
    }
    void profitFromTheStoredOrder()
    {
        QFETCH(int, step);
        QFETCH(double, income);
        const QString number = orderWithThreeLines();
        {
            // The first window is scoped, so its counted totals are stored and it is destroyed
            // before the window under test opens.
            TF_yw_wtd first;
            openForEditing(first, number);
            first.CClick();
            first.BClick();
        }
        // Counting stored 30 income against 1000 freight, a profit of -970.
        QCOMPARE(rowText(number, {"运费总额", "本车收入", "其他成本", "本车毛利"}), QString("1000|30|0|-970"));
        DataSet row(&DM->ADOAccess);
        row.open("SELECT * FROM 委托单 WHERE 委托单号=?", {number});
        TF_yw_wtd e;
        e.setOpening(TF_yw_wtd::Opening::Editable, "未发车");
        e.loadOrder(row);
        e.openLines();
        QCOMPARE(e.edit35->value(), 0.0);
        // The other workstation sets 其他成本 200 and the matching profit, 30 - 1000 - 200 = -1170,
        // while its transaction stays open.
        HeldWrite other(*env, [number](DbConnection &c) {
            c.exec("update 委托单 set 其他成本=200, 本车毛利=-1170 where 委托单号=?", {number});
        });
        Msg::clearShown();
        if (step == 0) {
            e.ADOStoredProc1->moveTo(1);
            Msg::scriptAnswers({true});
            QVERIFY(e.SpeedButton2Click());
        } else if (step == 1) {
            Msg::scriptAnswers({true});
            QVERIFY(e.SpeedButton3Click());
        } else {
            // The loading window's commit writes 本车收入 without 本车毛利,
            // then has this editor save its totals.
            addWaybill("W4", 5);
            addStock("W4", "发货单", "A", 5, 5, 10);
            // The loading commit stores the lines' income with W4 added, 30 + 10 = 40, but not the
            // profit.
            const loading::Trip trip = loading::tripOf(db(), number);
            QCOMPARE(loading::addRow(db(), trip, db().scalar("select ID from 库存表 where 运单号='W4'")),
                     loading::Outcome::Done);
            QCOMPARE(loading::commit(db(), trip, "admin"), 1);
            // saveLineTotals must write the profit itself, because the commit left it out.
            e.saveLineTotals();
        }
        QVERIFY2(other.finish(), qPrintable(other.error()));
        QCOMPARE(other.waited(), env->isPostgres());
        // For example, removal leaves 20 income, so 20 - 1000 - 200 = -1180.
        const QString profit = QString::number(income - 1000 - 200);
        QCOMPARE(rowText(number, {"本车收入", "其他成本", "本车毛利"}), QString("%1|200|%2").arg(income).arg(profit));
        QCOMPARE(e.edit36->value(), income - 1200);
    }

    // The goods and the order's totals go back together or not at all.
    void failedTotalsLeaveLinesStockAndTotals_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("剔除") << false;
        QTest::newRow("清空") << true;
    }
    void failedTotalsLeaveLinesStockAndTotals()
    {
        QFETCH(bool, clear);
        const QString number = orderWithThreeLines();
        TF_yw_wtd e;
        openForEditing(e, number);
        e.CClick();
        e.BClick();
        const QString totals = rowText(number, {"总票数", "总数量", "本车收入", "总提付款", "现结总计"});
        const QStringList states = column("select 单据状态 from 发货单 order by 运单号");
        // Makes any UPDATE of 委托单 fail, so the totals write fails after the goods have been moved.
        InjectFailure(db(), "委托单", "UPDATE");
        e.ADOStoredProc1->moveTo(1);
        Msg::clearShown();
        Msg::scriptAnswers({true});
        // The action reports failure, and nothing of the return may remain.
        QVERIFY(!(clear ? e.SpeedButton3Click() : e.SpeedButton2Click()));
        RemoveFailure(db(), "委托单");
        QVERIFY(!Msg::shown().isEmpty() && Msg::shown().last().text.contains("injected failure"));
        QCOMPARE(column("select 运单号 from 配载清单 order by ID"), (QStringList{"W1", "W2", "W3"}));
        // No waybill went back into stock, and each note keeps its state.
        QCOMPARE(count("select count(*) from 库存表"), 0);
        QCOMPARE(column("select 单据状态 from 发货单 order by 运单号"), states);
        QCOMPARE(rowText(number, {"总票数", "总数量", "本车收入", "总提付款", "现结总计"}), totals);
        // The editor shows what the database kept.
        QCOMPARE(e.ADOStoredProc1->recordCount(), 3);
        QCOMPARE(e.Edit50->text(), QString("3"));
        QCOMPARE(e.edit33->value(), 30.0);
    }

    // A partner code typed for 同行外包 brings the partner's name, telephone,
    // payment and contact; any other text leaves the fields (a picked contact
    // stays).
    void partnerLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("type");
        // Expected values are edit4|edit7|fukfs|edit8, the carrier, phone, payment and contact.
        QTest::addColumn<QString>("expected"); // edit4|edit7|fukfs|edit8
        // An unknown code keeps what was typed and clears nothing. The contact typed earlier
        // survives.
        QTest::newRow("unknown code: typed, contact kept") << "顺达" << "同行外包" << "顺达|||旧联系人";
        // A known code is replaced by the partner's short name, phone and payment. The contact
        // comes from the partner's contact row.
        QTest::newRow("partner code") << "TH01" << "同行外包" << "顺达|029-5555|月结|钱七";
        // On a driver trip leaving the field does no lookup, even for a known code.
        QTest::newRow("driver trip: no lookup") << "TH01" << "司机发车" << "TH01|||旧联系人";
    }
    void partnerLookup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        insertRow("同行", {{"同行编码", "TH01"}, {"同行简称", "顺达"}, {"办公电话", "029-5555"}, {"付款方式", "月结"}});
        insertRow("同行联系人", {{"同行编码", "TH01"}, {"联系人", "钱七"}});
        TF_yw_wtd e;
        e.setTripType(type);
        e.edit4->setText(typed);
        e.edit8->setText("旧联系人");
        // Calls the exit handler directly instead of moving focus.
        e.edit4Exit();
        QCOMPARE((QStringList{e.edit4->text(), e.edit7->text(), e.fukfs->text(), e.edit8->text()}).join(u'|'), expected);
    }

    void loadingBeforeSaveIsRefused()
    {
        TF_yw_wtd e;
        // Loading is refused while the order is unsaved.
        e.SpeedButton1Click();
        QCOMPARE(Msg::lastText(), QString("注意：请先保存当前委托单！"));
        // The loading window is not there yet: its button stays off.
        QVERIFY(!e.SpeedButton1->isEnabled());
    }

    // Enter walks the fields in the trip type's order and wraps to the carrier.
    void enterOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("walk");
        // Every trip type starts with this head and ends with the tail that wraps to edit4. Only
        // the carrier block in between differs.
        const QStringList head{"date1", "edit2", "edit3", "facwd", "mudwd", "edit4"};
        const QStringList tail{"edit21", "edit22", "edit23", "edit24", "edit25", "date2", "date3", "date4",
                               "edit12", "edit15", "edit17", "edit27", "bj", "edit4"};
        QTest::newRow("own driver") << "司机发车"
                                    << head + QStringList{"edit5", "edit6", "edit7", "edit8", "edit9", "suosdw", "baoxzh",
                                                          "edit10", "edit11"} + tail;
        // A partner trip skips plate and address, and walks through the partner fields instead.
        QTest::newRow("partner carrier") << "同行外包" << head + QStringList{"thdh", "edit7", "edit8", "fukfs"} + tail;
        QTest::newRow("short delivery") << "短途送货"
                                        << head + QStringList{"edit5", "edit6", "edit7", "edit8", "edit9", "suosdw",
                                                              "baoxzh", "edit10", "edit11"} + tail;
    }
    void enterOrder()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, walk);
        TF_yw_wtd e;
        e.setTripType(type);
        e.show();
        // Key clicks go to the focused widget, so the window must be active first.
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.Edit1->setFocus();
        QStringList got;
        for (int i = 0; i < walk.size(); ++i) {
            // Each Return press moves focus one step, and the new holder's name is recorded.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            got << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(got, walk);
        e.hide();
    }

    // The hidden filter boxes offer the order's distinct values after an empty
    // item, and a change reads the order's lines containing every box's text.
    void lineFilters_data()
    {
        QTest::addColumn<QStringList>("boxes"); // Edita1..Edita4
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("all empty: every line") << QStringList{"", "", "", ""} << QStringList{"W1", "W2", "W3", "W4"};
        QTest::newRow("two boxes together") << QStringList{"西", "张", "", ""} << QStringList{"W1"};
        QTest::newRow("LIKE signs are plain") << QStringList{"", "100%_", "", ""} << QStringList{"W2"};
        QTest::newRow("quote and backslash") << QStringList{"", "", "O'Brien\\", ""} << QStringList{"W4"};
        QTest::newRow("delivering branch") << QStringList{"", "", "", "兰"} << QStringList{"W2"};
        QTest::newRow("nothing matches") << QStringList{"", "", "", kHostile} << QStringList{};
    }
    void lineFilters()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, lines);
        const QString number = savedOrder();
        for (const char *no : {"W1", "W2", "W3", "W4"})
            addLine(number, no, "发货单", 1, 1);
        // A line of another order must appear in no box and no result.
        addLine("WT-other", "W9", "发货单", 1, 1);
        // W2's shipper is padded and holds both LIKE wildcards. W3's shipper differs only where
        // those wildcards would match.
        db().exec("update 配载清单 set 目的站='兰州', 提送网点='兰州', 发货人=' 100%_A ' where 运单号='W2'");
        db().exec("update 配载清单 set 发货人='100xxA' where 运单号='W3'");
        // W4's consignee holds a quote and a trailing backslash, and its empty shipper must be
        // left out of the list.
        db().exec("update 配载清单 set 发货人='', 收货人=? where 运单号='W4'", {"O'Brien\\"});
        QList<QStringList> items;
        QStringList got;
        // The editor opens modally, so the script inspects it while it is shown, then lets it
        // close.
        ModalScript script([&](QDialog *d) {
            auto *e = qobject_cast<TF_yw_wtd *>(d);
            if (!e)
                return 0;
            for (QComboBox *box : e->Edita) {
                EXPECT(box->isHidden());
                QStringList texts;
                for (int i = 0; i < box->count(); ++i)
                    texts << box->itemText(i);
                items << texts;
            }
            // Each box changed, an empty one too.
            for (int i = 0; i < 4; ++i) {
                // Setting "?" first makes sure each box registers a change, even when the wanted
                // text is empty.
                e->Edita[i]->setCurrentText("?");
                e->Edita[i]->setCurrentText(boxes[i]);
            }
            for (int r = 0; r < e->CDS_SQLC->recordCount(); ++r)
                got << e->CDS_SQLC->valueAt(r, "运单号").toString();
            return 0;
        });
        // Opens the editor the way the list does.
        TF_yw_wtd::WClick(number);
        QCOMPARE(items.size(), 4);
        // Each list: the empty item, then the distinct values trimmed, an empty one left out.
        const QList<QStringList> values{{"兰州", "西安"}, {"100%_A", "100xxA", "张三"}, {"O'Brien\\", "李四"}, {"兰州", "西安"}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(items[i].value(0), QString());
            QStringList rest = items[i].mid(1);
            rest.sort();
            QStringList expected = values[i];
            expected.sort();
            QCOMPARE(rest, expected);
        }
        got.sort();
        QCOMPARE(got, lines);
    }

    // --- Openings ----------------------------------------------------------------------

    void openings_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("withLines");
        QTest::newRow("editable, not departed, with lines") << true << "未发车" << true;
        QTest::newRow("editable, not departed, no lines") << true << "未发车" << false;
        QTest::newRow("editable, on the road") << true << "在途中" << true;
        QTest::newRow("read-only, not departed") << false << "未发车" << true;
        QTest::newRow("read-only, arrived") << false << "到终点" << true;
    }
    void openings()
    {
        QFETCH(bool, editable);
        QFETCH(QString, state);
        QFETCH(bool, withLines);
        const QString number = savedOrder();
        // Marks the order as partly paid with a padded 总票数, a rating and a partner trip, to see
        // how each is shown.
        db().exec("update 委托单 set 单据状态=?, 已付运费=300, 应付余额=700, 总票数=' 2 ', 服务评分='5', "
                  "发车类型='同行外包', 文本日期='2024-03-01' where 委托单号=?",
                  {state, number});
        if (withLines) {
            addLine(number, "W1", "发货单", 4, 10);
            addLine(number, "W2", "到货单", 1, 1, 1, "B");
            db().exec("update 配载清单 set 发货人=? where 运单号=?", {"赵六", "W2"});
        }
        int shown = 0;
        ModalScript script([&](QDialog *d) {
            auto *e = qobject_cast<TF_yw_wtd *>(d);
            if (!e)
                return 0;
            ++shown;
            // The modal window is the shared F_yw_wtd instance, which is null again once it
            // closes.
            EXPECT_EQ(e, F_yw_wtd.data());
            EXPECT(!e->bbSave->isEnabled());
            EXPECT_EQ(e->bbxiugai->isEnabled(), editable);
            const bool open = state == "未发车";
            if (editable) {
                EXPECT(!e->Edit1->isEnabled());
                // Removal is visible only for a 未发车 order and enabled only when there are lines.
                EXPECT_EQ(!e->SpeedButton2->isHidden(), open);
                EXPECT_EQ(e->SpeedButton2->isEnabled(), withLines);
                EXPECT_EQ(e->SpeedButton3->isEnabled(), withLines);
            } else {
                for (QPushButton *p : {e->SpeedButton1, e->SpeedButton2, e->SpeedButton3}) {
                    EXPECT(!p->isHidden());
                    EXPECT(!p->isEnabled());
                }
            }
            EXPECT_EQ(e->Edit1->text(), number);
            EXPECT_EQ(e->date1->text(), QString("2024-03-01"));
            EXPECT(e->RButton2->isChecked());
            // A partner trip shows 同行单号 and hides the plate field.
            EXPECT(!e->edit6->isVisibleTo(e) && e->thdh->isVisibleTo(e));
            // The window shows the full freight of 1000 even with 300 paid. 回付金额 is 1000 - 200 =
            // 800.
            EXPECT_EQ(e->edit21->value(), 1000.0); // the full freight, partly paid or not
            EXPECT_EQ(e->edit26->value(), 800.0);
            // The stored text is shown as it is, spaces included.
            EXPECT_EQ(e->Edit50->text(), QString(" 2 "));
            EXPECT_EQ(e->PF->text(), QString("5"));
            EXPECT_EQ(e->chibig->text(), QString("壹仟元整"));
            EXPECT_EQ(e->ADOStoredProc1->recordCount(), withLines ? 2 : 0);
            // The empty item plus the two distinct shippers of the two lines.
            EXPECT_EQ(e->Edita[1]->count(), withLines ? 3 : 0);
            if (withLines)
                EXPECT(e->Edita[1]->findText("赵六") > 0 && e->Edita[1]->itemText(0).isEmpty());
            return 0;
        });
        // F_report->Edita is set to the number, the same value passed to WClick and CWClick below.
        F_report->Edita = number;
        if (editable)
            TF_yw_wtd::WClick(number);
        else
            TF_yw_wtd::CWClick(number);
        // Each opening shows the window exactly once, and the shared pointer is cleared
        // afterwards.
        QCOMPARE(shown, 1);
        QVERIFY(F_yw_wtd.isNull());
    }

    // Closing asks while a change is pending; a refused change keeps it open.
    void closing_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("carrier");
        QTest::newRow("nothing pending: no question") << false << QList<bool>{} << "陕A12345" << true << "王师傅";
        QTest::newRow("pending, No: closes unwritten") << true << QList<bool>{false} << "陕A12345" << true << "王师傅";
        // Yes writes the new carrier, and the window closes.
        QTest::newRow("pending, Yes: written") << true << QList<bool>{true} << "陕A12345" << true << "赵师傅";
        // An empty plate fails the change's check, so Yes leaves the window open and the carrier
        // unchanged.
        QTest::newRow("pending, Yes, refused: stays open") << true << QList<bool>{true} << "" << false << "王师傅";
    }
    void closing()
    {
        QFETCH(bool, pending);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, plate);
        QFETCH(bool, closed);
        QFETCH(QString, carrier);
        TF_yw_wtd e;
        fillDriverTrip(e);
        QCOMPARE(e.bbSaveClick(), TF_yw_wtd::SaveResult::Saved);
        // An enabled change button is what marks a change as pending.
        e.bbxiugai->setEnabled(pending);
        e.edit4->setText("赵师傅");
        e.edit6->setText(plate);
        e.show();
        Msg::clearShown();
        Msg::scriptAnswers(answers);
        e.reject();
        QCOMPARE(Msg::shown().isEmpty(), !pending);
        QCOMPARE(e.isVisible(), !closed);
        QCOMPARE(rowText("WT000001", {"承运人名称"}), carrier);
        // Each actual close logs one 退出 row for the window. Staying open logs none.
        QCOMPARE(count("select count(*) from 操作日志 where 操作=? and 窗口名称=?", {"退出", "配载发货"}), closed ? 1 : 0);
    }

    // --- Prints and pictures ------------------------------------------------------------

    void agreementPrintsTheWindowsValues()
    {
        TF_yw_wtd e;
        fillDriverTrip(e);
        e.edit21->setValue(12345.6);
        QCOMPARE(e.bbSaveClick(), TF_yw_wtd::SaveResult::Saved);
        const QString pdf = QDir(env->folder()).filePath("agreement.pdf");
        ModalScript script([&](QDialog *d) {
            if (d == F_report)
                F_report->report().printToPdf(pdf);
            return 0;
        });
        e.printAgreement();
        const QString text = pdfText(pdf);
        // 12345.6 prints with two places under the default scheme, next to its amount in capitals.
        for (const char *s : {"货物运输委托协议书", "WT000001", "王师傅", "陕A12345", "12345.60", "壹万贰仟叁佰肆拾伍元陆角"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
        // The report window is told which layout it printed.
        QCOMPARE(F_report->editb, QString("报表名称:委托协议书"));
    }

    // The prints read the dates the window shows: one typed half-way or as a
    // day that does not exist is refused, nothing printed.
    void printsRefuseAnUnwholeDate_data()
    {
        QTest::addColumn<bool>("agreement");
        QTest::addColumn<QString>("typed");
        // Both prints are tried with a half-typed date and with April 31, a day that does not
        // exist.
        for (const bool agreement : {true, false})
            for (const QString &t : {QStringLiteral("2026-1"), QStringLiteral("2027-04-31")})
                QTest::addRow("%s, %s", agreement ? "委托协议书" : "装车清单", qPrintable(t)) << agreement << t;
    }
    void printsRefuseAnUnwholeDate()
    {
        QFETCH(bool, agreement);
        QFETCH(QString, typed);
        TF_yw_wtd e;
        fillDriverTrip(e);
        QCOMPARE(e.bbSaveClick(), TF_yw_wtd::SaveResult::Saved);
        // The partial date is typed into date3, and focus moves to edit17, as a clerk leaving the
        // field would.
        typeHalfDate(e.date3, typed, HalfDateLeft::FocusMoved, e.edit17);
        Msg::clearShown();
        int printed = 0;
        ModalScript script([&](QDialog *) {
            ++printed;
            return 0;
        });
        agreement ? e.printAgreement() : e.printLoadingList();
        QString why;
        // Any report dialog would raise the count, so 0 means nothing was printed.
        QVERIFY2(halfDateRefused(e.date3, typed, &why), qPrintable(why));
        QCOMPARE(printed, 0);
    }

    void editorPages()
    {
        const QString number = savedOrder();
        for (const char *no : {"W1", "W2", "W3"})
            addLine(number, no, "发货单", QString(no) == "W2" ? 3 : 5, 5, 120);
        TF_yw_wtd e;
        openForEditing(e, number);
        e.CClick();
        e.BClick();
        e.bbBlankout->setChecked(true);
        // Clicking panel 0 switches the panel stack to its second page.
        e.panelClick(0);
        QCOMPARE(e.panels->currentIndex(), 1);
        e.resize(1180, 760);
        e.pages->setCurrentIndex(0);
        // Pictures of both pages at a fixed size, taken after counting, so the totals are filled.
        grab(&e, "order_editor_basic");
        e.pages->setCurrentIndex(1);
        grab(&e, "order_editor_lines");
        QCOMPARE(e.MainGrid->footerText("运单号"), QString("票数: 3"));
        e.hide();
    }
};

// Runs the test class with the database set-up the fixture needs.
HENGTU_DB_TEST_MAIN(OrderEditorTest)
#include "dbt_orders_editor.moc"
