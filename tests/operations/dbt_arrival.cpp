// Arrival of a trip on a real database and the real dialog: the days and
// mileage, the checks, the question, the order's columns and accumulated
// mileage (a text that is no number, an order without a plate), the states
// and events, the destination stock rows and what they hold, the waybill
// states a trip's waybills may arrive from (a signed-off one kept), goods
// going on from a destination stock to a third branch, the waybills taken
// in number order against another workstation, a second arrival refused, a
// failure rolled back, and the order list afterwards.
// Orders and waybills carry the numbers a fresh installation draws, the
// carrier's telephone a leading zero.
#include "loadfixture.h"
#include "support/otherworkstation.h"
#include "operations/U_yw_cldd.h"
#include "operations/arrival.h"
#include "operations/departure.h"
#include "operations/realtime.h"
#include "operations/signoff.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/returnstock.h"
#include "shell/commands.h"
#include "shell/DM.h"
#include "shell/U_report.h"
#include "shell/U_Qdck.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/memoedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QThread>

#include <atomic>
#include <thread>

using namespace loadtest;

namespace {

// Orders and the head office's waybills each count from "000001"; a branch
// whose digit code is "01" puts it before its count. P1 to P3 are earlier trips.
const QString P1 = QStringLiteral("000001"), P2 = QStringLiteral("000002"), T1 = QStringLiteral("000003"),
              T2 = QStringLiteral("000004"), P3 = QStringLiteral("000005");
const QString W1 = QStringLiteral("000001"), W2 = QStringLiteral("01000001"), W3 = QStringLiteral("000002"),
              W4 = QStringLiteral("000003"), W5 = QStringLiteral("000004");
const QString kPhone = QStringLiteral("02988886666");

std::unique_ptr<DbConnection> secondConnection(const TestEnv &env)
{
    auto c = std::make_unique<DbConnection>(QStringLiteral("second_ws"));
    QString error;
    if (!openSharedDatabase(*c, env.folder(), env.ini(), false, &error))
        qWarning("%s", qPrintable(error));
    return c;
}

// A loading line with the copy columns the line table has.
void insertLine(const QHash<QString, QVariant> &values)
{
    QStringList cols;
    for (const schema::Table &t : schema::orderTables())
        if (t.name == "配载清单")
            for (const schema::Column &c : t.columns)
                cols << c.name;
    QHash<QString, QVariant> v;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (cols.contains(it.key()))
            v.insert(it.key(), it.value());
    insertRow("配载清单", v);
}

void addOrder(const QString &no, const QString &kind, const QString &plate, const QString &state,
              const QString &mileage = QString())
{
    insertRow("委托单", {{"委托单号", no}, {"单位编码", "A"}, {"网点编号", "A"}, {"委托日期", "2020-03-01"},
                         {"文本日期", "2020-03-01"}, {"单据状态", state}, {"发车类型", kind}, {"目的地", "西安"},
                         {"承运人名称", "王师傅"}, {"承运人电话", kPhone}, {"车牌号码", plate},
                         {"总数量", "40"}, {"总重量", "482"}, {"总体积", "13"}, {"发车日期", "2020-03-01"},
                         {"预计到达日期", "2020-03-03"}, {"起始里程", "1000"}, {"运行里程", mileage},
                         {"核销标志", "未核销"}, {"发车标志", "1"}, {"到车标志", "0"}});
}

void addTripLine(const QString &order, const QString &no, int seq, const QString &type, const QString &transfer,
                 const QString &destinationBranch = "西安")
{
    auto w = waybillCopy(no, seq, 10, transfer);
    w["单据状态"] = "完全发货";
    insertInto("发货单", w);
    insertRow("货物信息", {{"运单号", no}, {"货物编号", no + "-H"}, {"状态", "在途中"}});
    w["单据类型"] = type;
    w["库存数量"] = 0.0;
    w["已发数量"] = 10.0 - seq; // a part, to tell the pieces from the waybill's
    w["委托单号"] = order;
    w["目的站"] = "站" + no;
    w["目的网点"] = destinationBranch;
    insertLine(w);
}

} // namespace

class ArrivalTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    std::unique_ptr<TF_yw_cldd> dialog(const QString &order, const QString &date = "2020-03-05", int end = 1500)
    {
        auto d = std::make_unique<TF_yw_cldd>();
        if (!d->fill(order))
            return nullptr;
        d->ddrq->setText(date);
        d->edit19->setValue(end);
        return d;
    }
    QString state(const QString &order) { return text("select 单据状态 from 委托单 where 委托单号=?", {order}); }
    int events() { return count("select count(*) from 货物流程"); }
    int stock() { return count("select count(*) from 库存表"); }

private slots:
    void initTestCase()
    {
        Commands::registerTarget("TF_yw_clfc", [](const QString &) {});
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        db().exec("insert into 单位设置 (单位编码, 单位名称) values ('C', '兰州')");
        RegisterOperationsCommands();
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        clearOrderData();
        // A driver trip on its way: a waybill from origin stock, goods of
        // another branch for the driver (no stock row), a transfer waybill,
        // and a waybill of origin stock for the driver (a stock row).
        addOrder(T1, "司机发车", "陕A12345", "在途中");
        addTripLine(T1, W1, 1, "发货单", "0");
        addTripLine(T1, W2, 2, "到货单", "0", "<司机>");
        addTripLine(T1, W3, 3, "发货单", "1");
        addTripLine(T1, W4, 4, "发货单", "0", "<司机>");
        // Earlier trips of the plate: one with mileage, one with a text that is no number.
        addOrder(P1, "司机发车", "陕A12345", "到终点", "300");
        addOrder(P2, "司机发车", "陕A12345", "到终点", "约200");
        // A peer trip without a plate, and another order without one.
        addOrder(T2, "同行外包", "", "在途中");
        addTripLine(T2, W5, 5, "发货单", "0");
        addOrder(P3, "同行外包", "", "到终点", "700");
        Msg::clearShown();
    }
    void cleanup() { Modal::setRunner({}); }

    void daysAndMileage_data()
    {
        QTest::addColumn<QString>("arrived");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("delay");
        QTest::newRow("late") << "2020-03-05" << "4" << "2";
        QTest::newRow("early") << "2020-03-02" << "1" << "-1";
        QTest::newRow("on time") << "2020-03-03" << "2" << "0";
    }
    void daysAndMileage()
    {
        QFETCH(QString, arrived);
        QFETCH(QString, days);
        QFETCH(QString, delay);
        auto d = dialog(T1, arrived, 1480);
        QVERIFY(d);
        QCOMPARE(d->ysts->text(), days);
        QCOMPARE(d->ywts->text(), delay);
        QCOMPARE(d->edit20->text(), QString("480"));
        Msg::scriptAnswers({true});
        QVERIFY(d->bbOKClick());
        QCOMPARE(number("select 运输天数 from 委托单 where 委托单号=?", {T1}), days.toDouble());
        QCOMPARE(number("select 延误天数 from 委托单 where 委托单号=?", {T1}), delay.toDouble());
        QCOMPARE(text("select 运行里程 from 委托单 where 委托单号=?", {T1}), QString("480"));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("arrived");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no date") << "" << 1000 << 1500 << "到车日期不能为空" << "ddrq";
        QTest::newRow("before departure") << "2020-02-29" << 1000 << 1500 << "到达日期不能早于发车日期" << "ddrq";
        QTest::newRow("equal mileage") << "2020-03-05" << 1000 << 1000 << "终点里程不能小于或等于起始里程" << "edit19";
        QTest::newRow("both 0") << "2020-03-05" << 0 << 0 << "终点里程不能小于或等于起始里程" << "edit19";
        QTest::newRow("less") << "2020-03-05" << 1000 << 999 << "终点里程不能小于或等于起始里程" << "edit19";
    }
    void checks()
    {
        QFETCH(QString, arrived);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        db().exec("update 委托单 set 起始里程=? where 委托单号=?", {QString::number(start), T1});
        auto d = dialog(T1, arrived, end);
        QVERIFY(d);
        Msg::scriptAnswers({true});
        QVERIFY(!d->bbOKClick());
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QVERIFY(d->focusWidget());
        QCOMPARE(d->focusWidget()->objectName(), focus);
        QCOMPARE(state(T1), QString("在途中"));
        QCOMPARE(stock(), 0);
    }

    void questionAndNo()
    {
        auto d = dialog(T1);
        QVERIFY(d);
        Msg::scriptAnswers({false});
        QVERIFY(!d->bbOKClick());
        QCOMPARE(Msg::lastText(), QString("确定进行到车操作？"));
        QCOMPARE(Msg::shown().last().title, QString("提示"));
        QCOMPARE(Msg::shown().last().icon, Msg::Icon::None);
        QCOMPARE(state(T1), QString("在途中"));
        QCOMPARE(events(), 0);
        QCOMPARE(stock(), 0);
    }

    // The whole arrival, then the same dialog again: refused, nothing doubled.
    void tripArrives()
    {
        db().exec("delete from 操作日志");
        auto d = dialog(T1);
        QVERIFY(d);
        // The order's texts as stored.
        QCOMPARE(d->Edit1->text(), T1);
        QCOMPARE(d->Edit6->text(), kPhone);
        QCOMPARE(d->edit12->text(), QString("40"));
        d->fwpj->setPlainText("准时");
        d->fwpf->setCurrentIndex(4);
        d->edit11->setText("到了");
        Msg::scriptAnswers({true});
        QVERIFY(d->bbOKClick());
        QCOMPARE(Msg::lastText(), QString("到车操作成功！"));
        const RowSet o = db().query("select 单据状态, 到达日期, 终点里程, 运行里程, 服务评价, 服务评分, 业务备注, 到车标志, "
                                    "累计里程 from 委托单 where 委托单号=?", {T1});
        QStringList got;
        for (const QVariant &v : o.rows[0])
            got << v.toString().trimmed();
        // 累计里程: 500 of this trip, 300, and 0 for the text that is no number.
        QCOMPARE(got, (QStringList{"到终点", "2020-03-05", "1500", "500", "准时", "4", "到了", "1", "800"}));
        QCOMPARE(column("select distinct 单据状态 from 配载清单 where 委托单号=?", {T1}), QStringList{"在目的仓"});
        QCOMPARE(column("select 运单号 || ' ' || 单据状态 from 发货单 where 运单号<>? order by 运单号", {W5}),
                 (QStringList{W1 + " 在目的仓", W3 + " 在中转仓", W4 + " 在目的仓", W2 + " 在目的仓"}));
        QCOMPARE(column("select distinct 状态 from 货物信息 where 运单号<>?", {W5}), QStringList{"在目的仓"});
        QCOMPARE(column("select 运单号 || '|' || 状态 || '|' || 日期 || '|' || 流程 from 货物流程 order by 运单号"),
                 (QStringList{W1 + "|在目的仓|2020-03-05|到达网点 站" + W1, W3 + "|在目的仓|2020-03-05|到达网点 站" + W3,
                              W4 + "|在目的仓|2020-03-05|到达网点 站" + W4,
                              W2 + "|在目的仓|2020-03-05|到达网点 站" + W2}));
        // The stock rows: none for the driver's goods of another branch.
        QCOMPARE(column("select 运单号 || '|' || 单据类型 || '|' || 单据状态 || '|' || 中转标识 || '|' || Filiale1 || '|' "
                        "|| Filiale1N || '|' || Filiale2 || '|' || Filiale2N || '|' || 要求到达日期 from 库存表 "
                        "order by 运单号"),
                 (QStringList{W1 + "|到货单|在目的仓|0|B|西安|A|恒途物流|2024-03-05",
                              W3 + "|到货单|在目的仓|0|B|西安|A|恒途物流|2024-03-05",
                              W4 + "|到货单|在目的仓|0|B|西安|A|恒途物流|2024-03-05"}));
        // Every other column as the line has it; pieces and money at the cent, 本单毛利 0.
        const QStringList copy = loading::copyColumns();
        for (const QString &no : {W1, W3, W4}) {
            const RowSet line = db().query("select * from 配载清单 where 运单号=?", {no});
            const RowSet row = db().query("select * from 库存表 where 运单号=?", {no});
            QCOMPARE(row.rows.size(), 1);
            for (const QString &c : copy) {
                if (c == "ID" || c.startsWith("Filiale") || c == "单据类型" || c == "单据状态" || c == "中转标识" ||
                    c == "库存数量")
                    continue;
                const QVariant l = line.rows[0][line.column(c)], s = row.rows[0][row.column(c)];
                if (c == "本单毛利") {
                    QCOMPARE(s.toDouble(), 0.0);
                } else if (moneyColumns().contains(c) || c == "已发数量" || c == "总数量") {
                    QVERIFY2(cents(l.toDouble(), s.toDouble()),
                             qPrintable(no + " " + c));
                } else {
                    QVERIFY2(l.toString().trimmed() == s.toString().trimmed(), qPrintable(no + " " + c));
                }
            }
            QCOMPARE(row.rows[0][row.column("库存数量")].toDouble(), line.rows[0][line.column("已发数量")].toDouble());
        }
        QCOMPARE(logRows(), QStringList{T1 + "|车辆到达目的地|到车|货物到达目的地"});
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号=?", {T1}), 4);

        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(!d->bbOKClick());
        QCOMPARE(Msg::lastText(), QString("该委托单不在途中，不能进行到车操作！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(events(), 4);
        QCOMPARE(stock(), 3);
        QCOMPARE(logRows().size(), 1);
    }

    // The state a waybill of the trip has when the trip arrives: one still on
    // its road moves to the destination; one signed off keeps "已经提货", and
    // its cargo record with it.
    void waybillStateOnArrival_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("after");
        QTest::newRow("departed") << "完全发货" << "0" << "在目的仓";
        QTest::newRow("another part being loaded") << "正在配载" << "0" << "在目的仓";
        QTest::newRow("another part arrived first") << "在目的仓" << "0" << "在目的仓";
        QTest::newRow("signed off") << "已经提货" << "1" << "已经提货";
    }
    void waybillStateOnArrival()
    {
        QFETCH(QString, before);
        QFETCH(QString, flag);
        QFETCH(QString, after);
        db().exec("update 发货单 set 单据状态=?, 签收标志=? where 运单号=?", {before, flag, W1});
        const QString cargoBefore = flag == "1" ? before : QString("在途中");
        db().exec("update 货物信息 set 状态=? where 运单号=?", {cargoBefore, W1});
        auto d = dialog(T1);
        QVERIFY(d);
        Msg::scriptAnswers({true});
        QVERIFY(d->bbOKClick());
        QCOMPARE(Msg::lastText(), QString("到车操作成功！"));
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号=?", {W1}), after);
        QCOMPARE(text("select 签收标志 from 发货单 where 运单号=?", {W1}), flag);
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {W1}), flag == "1" ? cargoBefore : QString("在目的仓"));
        // The trip's other waybills as ever.
        QCOMPARE(column("select 运单号 || ' ' || 单据状态 from 发货单 where 运单号 in (?,?,?) order by 运单号", {W2, W3, W4}),
                 (QStringList{W3 + " 在中转仓", W4 + " 在目的仓", W2 + " 在目的仓"}));
    }

    // Goods go on from the destination stock: T1 arrives at B, W1 is loaded
    // there onto a trip of B for 兰州, which leaves and arrives. W1 arrives
    // "在目的仓" with a stock row of its pieces; the waybills of T1 that
    // stayed at B, one of them signed off there meanwhile, are not touched.
    // Goods sent on from B's stock to a third branch C: loaded in real time
    // or through the loading window (a part split off, the rest added, the
    // staging committed), the line names C, so its arrival leaves them in C's
    // stock and in no other. A line taken off before the departure puts them
    // back into B's. The window's copy of the trip names no receiving branch:
    // the order row decides.
    void onwardTripArrives_data()
    {
        QTest::addColumn<bool>("realTime");
        QTest::newRow("real-time loading") << true;
        QTest::newRow("loading window") << false;
    }
    void onwardTripArrives()
    {
        QFETCH(bool, realTime);
        arrival::Input first;
        first.order = T1;
        first.arriveDate = "2020-03-05";
        first.endMileage = "1500";
        first.runMileage = "500";
        first.userName = "admin";
        QCOMPARE(arrival::arrive(db(), first), arrival::Outcome::Done);
        signoff::Input s;
        s.waybill = W4;
        s.signer = "王五";
        s.date = "2020-03-06";
        s.operatorName = s.userName = "admin";
        QCOMPARE(signoff::confirm(db(), s), signoff::Outcome::Done);
        const auto holders = [&] {
            return column("select Filiale1 || ' ' || Filiale1N || ' ' || Filiale2 || ' ' || Filiale2N || ' ' || 单据类型 "
                          "from 库存表 where 运单号=? order by ID",
                          {W1});
        };
        QCOMPARE(holders(), QStringList{"B 西安 A 恒途物流 到货单"});

        const QString T6 = QStringLiteral("000006");
        addOrder(T6, "同行外包", "", "未发车");
        db().exec("update 委托单 set 目的地='兰州', 单位编码='B', 网点编号='B', 发车网点编码='B', 发车网点='西安', "
                  "目的网点编码='C', 目的网点='兰州' where 委托单号=?",
                  {T6});
        loading::Trip shown;
        shown.order = T6;
        const auto load = [&] {
            const QVariant stock = db().scalar("select ID from 库存表 where 运单号=? and Filiale1='B'", {W1});
            QVERIFY(stock.isValid());
            if (realTime) {
                QCOMPARE(realtime::add(db(), T6, stock, "admin"), realtime::Outcome::Done);
                return;
            }
            QCOMPARE(loading::split(db(), shown, stock, 9, 4), loading::SplitResult::Done);
            QCOMPARE(loading::addRow(db(), shown, stock), loading::Outcome::Done);
            QCOMPARE(loading::commit(db(), shown, "admin"), 2);
        };
        load();
        QCOMPARE(column("select Filiale1 || ' ' || Filiale2 || ' ' || Filiale2N from 配载清单 where 委托单号=?", {T6}),
                 QStringList{"B C 兰州"});
        QCOMPARE(number("select 已发数量 from 配载清单 where 委托单号=?", {T6}), 9.0);
        QCOMPARE(holders(), QStringList());
        {
            Transaction tx(db());
            QVERIFY(orders::ReturnLineToStock(
                db(), db().scalar("select ID from 配载清单 where 委托单号=?", {T6}), orders::ReturnKind::Remove));
            tx.commit();
        }
        QCOMPARE(column("select Filiale1 || ' ' || 单据类型 from 库存表 where 运单号=?", {W1}), QStringList{"B 到货单"});
        QCOMPARE(number("select 库存数量 from 库存表 where 运单号=?", {W1}), 9.0);
        // Back where the first leg left it, whichever way it was loaded.
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号=?", {W1}), QString("在目的仓"));
        load();
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {W1}), QString("正在配载"));
        departure::Input dep;
        dep.order = T6;
        dep.departDate = "2020-03-07";
        dep.expectedDate = "2020-03-09";
        dep.startMileage = "100";
        dep.userName = "admin";
        QCOMPARE(departure::depart(db(), dep), departure::Outcome::Done);
        // Real-time loading marks the waybill as loading; it leaves with its trip.
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号=?", {W1}),
                 realTime ? QString("完全发货") : QString("在目的仓"));
        const QStringList stayed =
            column("select 运单号 || ' ' || 单据状态 || ' ' || 签收标志 from 发货单 where 运单号<>? order by 运单号", {W1});
        QCOMPARE(stayed, (QStringList{W3 + " 在中转仓 0", W4 + " 已经提货 1", W5 + " 完全发货 0", W2 + " 在目的仓 0"}));

        arrival::Input onward = first;
        onward.order = T6;
        onward.arriveDate = "2020-03-09";
        onward.endMileage = "300";
        onward.runMileage = "200";
        Msg::clearShown();
        QCOMPARE(arrival::arrive(db(), onward), arrival::Outcome::Done);
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号=?", {W1}), QString("在目的仓"));
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {W1}), QString("在目的仓"));
        QCOMPARE(column("select Filiale1 || ' ' || Filiale1N || ' ' || Filiale2 || ' ' || Filiale2N || ' ' || 单据类型 "
                        "|| ' ' || 单据状态 from 库存表 where 运单号=?",
                        {W1}),
                 QStringList{"C 兰州 B 西安 到货单 在目的仓"});
        QCOMPARE(number("select 库存数量 from 库存表 where 运单号=?", {W1}), 9.0);
        QCOMPARE(count("select count(*) from 库存表 where 运单号=? and Filiale1 in ('A','B')", {W1}), 0);
        QCOMPARE(count("select count(*) from 货物流程 where 运单号=? and 流程 like '到达网点%'", {W1}), 2);
        QCOMPARE(column("select 运单号 || ' ' || 单据状态 || ' ' || 签收标志 from 发货单 where 运单号<>? order by 运单号",
                        {W1}),
                 stayed);
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {W4}), QString("已经提货"));
    }

    // A trip whose order names no receiving branch keeps the stock row's pair.
    void onwardTripWithoutReceiver()
    {
        arrival::Input first;
        first.order = T1;
        first.arriveDate = "2020-03-05";
        first.endMileage = "1500";
        first.runMileage = "500";
        first.userName = "admin";
        QCOMPARE(arrival::arrive(db(), first), arrival::Outcome::Done);
        const QString T6 = QStringLiteral("000006");
        addOrder(T6, "同行外包", "", "未发车");
        db().exec("update 委托单 set 单位编码='B', 网点编号='B', 目的网点编码='', 目的网点='' where 委托单号=?", {T6});
        const QVariant stock = db().scalar("select ID from 库存表 where 运单号=? and Filiale1='B'", {W1});
        QCOMPARE(realtime::add(db(), T6, stock, "admin"), realtime::Outcome::Done);
        QCOMPARE(column("select Filiale1 || ' ' || Filiale2 || ' ' || Filiale2N from 配载清单 where 委托单号=?", {T6}),
                 QStringList{"B A 恒途物流"});
    }

    // The trip's waybills are taken in ascending number, the order every
    // command takes several in, not in the order of its lines: another
    // workstation that holds 000002 and then takes 01000001 (line 2 of the
    // trip, last by number) goes on, and so does the arrival, where taking
    // them line by line would hold 01000001 while waiting for 000002 and
    // the server would end one of the two as a deadlock.
    void waybillsTakenInNumberOrder()
    {
        QVERIFY(W2 > W3);
        arrival::Input in;
        in.order = T1;
        in.arriveDate = "2020-03-05";
        in.endMileage = "1500";
        in.runMileage = "500";
        in.userName = "admin";
        const QString folder = env->folder();
        const DbIniValues ini = env->ini();
        const bool postgres = env->isPostgres();
        std::atomic<bool> holding{false};
        std::atomic<bool> done{false};
        QString otherError;
        std::thread other([&] {
            DbConnection c(QStringLiteral("other_ws"));
            QString failed;
            if (!openSharedDatabase(c, folder, ini, false, &failed)) {
                otherError = failed;
                holding = true;
                return;
            }
            try {
                Transaction tx(c);
                c.takeRows("发货单", "运单号=?", {W3});
                holding = true;
                // Until the arrival waits for a row held here.
                for (int i = 0; i < 1000; ++i) {
                    if (postgres) {
                        c.scalar("select pg_stat_clear_snapshot()");
                        if (c.scalar("select count(*) from pg_stat_activity where datname=current_database() "
                                     "and wait_event_type='Lock' and pid<>pg_backend_pid()")
                                .toInt()
                            > 0)
                            break;
                    } else if (i == 40) {
                        break;
                    }
                    QThread::msleep(5);
                }
                c.takeRows("发货单", "运单号=?", {W2});
                c.exec("update 发货单 set 业务备注='另一处' where 运单号 in (?,?)", {W2, W3});
                tx.commit();
                done = true;
            } catch (const DbError &e) {
                otherError = e.message();
            }
            c.close();
        });
        while (!holding)
            QThread::msleep(5);
        QString error;
        arrival::Outcome o = arrival::Outcome::Busy;
        try {
            o = arrival::arrive(db(), in);
        } catch (const DbError &e) {
            error = e.message();
        }
        other.join();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(done);
        QCOMPARE(o, arrival::Outcome::Done);
        QCOMPARE(state(T1), QString("到终点"));
        QCOMPARE(column("select 运单号 || ' ' || 单据状态 || ' ' || 业务备注 from 发货单 where 运单号 in (?,?) order by 运单号",
                        {W2, W3}),
                 (QStringList{W3 + " 在中转仓 另一处", W2 + " 在目的仓 另一处"}));
        QCOMPARE(stock(), 3);
    }

    // Without a plate the trip's own mileage, not every plateless order's.
    void emptyPlate()
    {
        auto d = dialog(T2, "2020-03-04", 1200);
        QVERIFY(d);
        Msg::scriptAnswers({true});
        QVERIFY(d->bbOKClick());
        QCOMPARE(text("select 累计里程 from 委托单 where 委托单号=?", {T2}), QString("200"));
    }

    // Two trips of one vehicle arrive at once at two workstations: the later
    // one's 累计里程 counts the other's trip.
    void twoArrivalsOfOnePlate()
    {
        const QString T3 = QStringLiteral("000006");
        addOrder(T3, "司机发车", "陕A12345", "在途中");
        arrival::Input first;
        first.order = T1;
        first.arriveDate = "2020-03-04";
        first.endMileage = "1500";
        first.runMileage = "500";
        arrival::Input second = first;
        second.order = T3;
        second.endMileage = "1100";
        second.runMileage = "100";
        {
            OtherWorkstation other(*env, [&](DbConnection &c) { arrival::arrive(c, first); });
            QCOMPARE(arrival::arrive(db(), second), arrival::Outcome::Done);
            QVERIFY(other.finish());
        }
        QCOMPARE(text("select 累计里程 from 委托单 where 委托单号=?", {T1}), QString("800"));
        QCOMPARE(text("select 累计里程 from 委托单 where 委托单号=?", {T3}), QString("900"));
    }

    // Another workstation recorded the arrival first.
    void arrivedElsewhere()
    {
        auto d = dialog(T1);
        QVERIFY(d);
        auto other = secondConnection(*env);
        arrival::Input in;
        in.order = T1;
        in.arriveDate = "2020-03-04";
        in.endMileage = "1100";
        in.runMileage = "100";
        QCOMPARE(arrival::arrive(*other, in), arrival::Outcome::Done);
        other.reset();
        Msg::scriptAnswers({true});
        QVERIFY(!d->bbOKClick());
        QCOMPARE(Msg::lastText(), arrival::notOnTheWayText());
        QCOMPARE(events(), 4);
        QCOMPARE(stock(), 3);
        QCOMPARE(text("select 到达日期 from 委托单 where 委托单号=?", {T1}), QString("2020-03-04"));
    }

    void failureRolledBack()
    {
        db().exec("delete from 操作日志");
        arrival::Input in;
        in.order = T1;
        in.arriveDate = "2020-03-04";
        in.endMileage = "1100";
        in.runMileage = "100";
        bool failed = false;
        try {
            arrival::arrive(db(), in, [] {
                F_report->log(T1, "车辆到达目的地", "到车", "货物到达目的地");
                throw DbError("lost connection");
            });
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(state(T1), QString("在途中"));
        QCOMPARE(text("select 累计里程 from 委托单 where 委托单号=?", {T1}), QString());
        QCOMPARE(column("select distinct 单据状态 from 配载清单 where 委托单号=?", {T1}), QStringList{"完全发货"});
        QCOMPARE(column("select distinct 状态 from 货物信息"), QStringList{"在途中"});
        QCOMPARE(events(), 0);
        QCOMPARE(stock(), 0);
        QVERIFY(logRows().isEmpty());
    }

    void theListFollows()
    {
        auto *list = new TF_yw_wtdlist;
        list->frame->date1->setText("2020-03-01");
        list->frame->date2->setText("2020-03-31");
        list->Edit4->sub->setChecked(true);
        QVERIFY(list->query(TF_yw_wtdlist::Query::Quick));
        QVERIFY(list->CDS_SQL->locate("委托单号", T1));
        QVERIFY(list->frame->isCommandEnabled("bbdaoda"));
        bool shown = false;
        ModalScript script([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_yw_cldd *>(dlg);
            if (!d)
                return 0;
            shown = true;
            d->ddrq->setText("2020-03-05");
            d->edit19->setValue(1500);
            d->resize(640, 480);
            grab(d, "cldd");
            Msg::scriptAnswers({true});
            return d->bbOKClick() ? 1 : 0;
        });
        QVERIFY(list->frame->run("bbdaoda"));
        QVERIFY(shown);
        QCOMPARE(list->CDS_SQL->trimmed("委托单号"), T1);
        QCOMPARE(list->CDS_SQL->trimmed("单据状态"), QString("到终点"));
        QVERIFY(!list->frame->isCommandEnabled("bbdaoda"));
        QVERIFY(!list->frame->isCommandEnabled("bbfache"));
        delete list;
    }
};

HENGTU_DB_TEST_MAIN(ArrivalTest)
#include "dbt_arrival.moc"
