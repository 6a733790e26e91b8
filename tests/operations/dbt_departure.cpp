// Departure of a trip on a real database and the real dialog: the checks,
// both questions, the branch current account of a driver trip (and none for
// the others), the states, waybill columns and events per line kind, a
// second departure refused from a stale dialog and from another
// workstation, amounts from the server row, the order lock, a failure
// rolled back, goods a loading window left staged given back to stock
// (also racing another workstation on their stock row), and the order list
// afterwards. Orders and waybills carry the numbers a fresh installation
// draws, the carrier's telephone a leading zero.
#include "loadfixture.h"
#include "platform/heldwrite.h"
#include "operations/U_yw_clfc.h"
#include "operations/departure.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/orderlock.h"
#include "shell/commands.h"
#include "shell/DM.h"
#include "shell/U_report.h"
#include "shell/U_Qdck.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/db/dberror.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace loadtest;

namespace {

// Orders and the head office's waybills each count from "000001"; a branch
// whose digit code is "01" puts it before its count.
const QString T1 = QStringLiteral("000001"), T2 = QStringLiteral("000002");
const QString W1 = QStringLiteral("000001"), W2 = QStringLiteral("01000001"), W3 = QStringLiteral("000002"),
              W4 = QStringLiteral("000003"), W5 = QStringLiteral("000004"), W6 = QStringLiteral("000005");
const QString kPhone = QStringLiteral("02988886666");
const QString kPeerNumber = QStringLiteral("007315");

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

void addOrder(const QString &no, const QString &kind, const QString &plate)
{
    insertRow("委托单", {{"委托单号", no}, {"单位编码", "A"}, {"网点编号", "A"}, {"委托日期", "2020-03-05"},
                         {"文本日期", "2020-03-05"}, {"单据状态", "未发车"}, {"发车类型", kind}, {"目的地", "西安"},
                         {"途经地", "郑州"}, {"发车网点编码", "A"}, {"发车网点", "恒途物流"}, {"目的网点编码", "B"},
                         {"目的网点", "西安"}, {"承运人名称", "王师傅"}, {"承运人电话", kPhone},
                         {"车牌号码", plate}, {"同行单号", kPeerNumber}, {"总数量", "25"}, {"总重量", "361.5"},
                         {"总体积", "9.75"}, {"业务备注", "早发"}, {"总货款", 300}, {"总提付款", 200},
                         {"分点运费", 50}, {"总派送费", 30}, {"核销标志", "未核销"}, {"发车标志", "0"},
                         {"到车标志", "0"}});
}

// A loading line of the order, and the waybill's own row and cargo record.
void addTripLine(const QString &order, const QString &no, int seq, const QString &type, const QString &transfer)
{
    auto w = waybillCopy(no, seq, 10, transfer);
    insertInto("发货单", w);
    insertRow("货物信息", {{"运单号", no}, {"货物编号", no + "-H"}, {"状态", "正在配载"}});
    w["单据类型"] = type;
    w["单据状态"] = "正在配载";
    w["库存数量"] = 0.0;
    w["已发数量"] = 10.0;
    w["委托单号"] = order;
    w["始发站"] = "站" + no;
    insertLine(w);
}

} // namespace

class DepartureTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    std::unique_ptr<TF_yw_clfc> dialog(const QString &order, const QString &expected = "2020-03-12")
    {
        auto d = std::make_unique<TF_yw_clfc>();
        if (!d->fill(order))
            return nullptr;
        d->fcrq->setText("2020-03-10");
        d->yjdd->setText(expected);
        d->qslc->setValue(12000);
        return d;
    }
    QString state(const QString &order) { return text("select 单据状态 from 委托单 where 委托单号=?", {order}); }
    int events(const QString &order = T1)
    {
        return count("select count(*) from 货物流程 where 运单号 in (select 运单号 from 配载清单 where 委托单号=?)",
                     {order});
    }
    int accounts() { return count("select count(*) from 网点往来帐"); }

    // Goods in stock for the staging tests: W5 whole, 4 pieces; W6, 6.
    void stockForStaging()
    {
        stockedWaybill(W5, 5, 4);
        stockedWaybill(W6, 6, 6);
    }
    // A loading window at another workstation stages goods for T1: W5 whole
    // (加入) or 2 of W6's 6 pieces (分装). The connection comes back holding
    // the order's lock, as the open window does; null when staging failed.
    std::unique_ptr<DbConnection> stagedByAWindow(const QString &what)
    {
        auto other = secondConnection(*env);
        if (!orders::lockOrder(*other, T1))
            return nullptr;
        const loading::Trip trip = loading::tripOf(*other, T1);
        const bool staged = what == "whole" ? loading::addRow(*other, trip, stockId(W5)) == loading::Outcome::Done
                                            : loading::split(*other, trip, stockId(W6), 6, 2) == loading::SplitResult::Done;
        if (!staged || count("select count(*) from 临时_库存表 where 委托单号=?", {T1}) != 1)
            return nullptr;
        return other;
    }
    int stagedUnderDeparted()
    {
        return count("select count(*) from 临时_库存表 s join 委托单 o on o.委托单号=s.委托单号 "
                     "where TRIM(o.单据状态)<>'未发车'");
    }

private slots:
    void initTestCase()
    {
        // "到达" follows the row rule once something answers it.
        Commands::registerTarget("TF_yw_cldd", [](const QString &) {});
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        RegisterOperationsCommands();
    }
    void cleanupTestCase()
    {
        Commands::unregisterTarget("TF_yw_cldd");
        env.reset();
    }
    void init()
    {
        clearOrderData();
        // A driver trip: a waybill from origin stock, one from another
        // branch, and a transfer waybill; a peer trip without a plate.
        addOrder(T1, "司机发车", "陕A12345");
        addTripLine(T1, W1, 1, "发货单", "0");
        addTripLine(T1, W2, 2, "到货单", "0");
        addTripLine(T1, W3, 3, "发货单", "1");
        addOrder(T2, "同行外包", "");
        addTripLine(T2, W4, 4, "发货单", "0");
        Msg::clearShown();
    }
    void cleanup() { Modal::setRunner({}); }

    void fieldsFromTheOrder()
    {
        auto d = dialog(T1);
        QVERIFY(d);
        QCOMPARE(d->Edit1->text(), T1);
        QCOMPARE(d->Edit2->text(), QString("司机发车"));
        QCOMPARE(d->Edit5->text(), QString("陕A12345"));
        QCOMPARE(d->Edit6->text(), kPhone);
        QCOMPARE(d->edit12->text(), QString("25"));
        QCOMPARE(d->edit7->text(), QString("郑州"));
        QCOMPARE(d->edit13->text(), QString("361.5"));
        QCOMPARE(d->edit11->text(), QString("早发"));
        QVERIFY(d->Edit1->isReadOnly() && !d->edit11->isReadOnly());
        auto fresh = std::make_unique<TF_yw_clfc>();
        QCOMPARE(fresh->fcrq->date(), DateEdit::today());
        QVERIFY(fresh->yjdd->text().isEmpty());
        QVERIFY(!fresh->fill("NONE"));
        fresh->fill(T1);
        fresh->resize(640, 360);
        grab(fresh.get(), "clfc");
    }

    void checks_data()
    {
        QTest::addColumn<QString>("departDate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no departure date") << "" << "2020-03-12" << "发车日期不能为空" << "fcrq";
        QTest::newRow("no expected date") << "2020-03-10" << "" << "预计日期不能为空" << "yjdd";
        QTest::newRow("expected earlier") << "2020-03-10" << "2020-03-09" << "预计日期不能早于发车日期" << "yjdd";
    }
    void checks()
    {
        QFETCH(QString, departDate);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto d = dialog(T1);
        QVERIFY(d);
        d->show();
        d->fcrq->setText(departDate);
        d->yjdd->setText(expected);
        Msg::scriptAnswers({true});
        QVERIFY(!d->bbOKClick());
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(Msg::shown().last().icon, Msg::Icon::Information);
        QVERIFY(d->focusWidget());
        QCOMPARE(d->focusWidget()->objectName(), focus);
        QCOMPARE(state(T1), QString("未发车"));
        QCOMPARE(events(), 0);
    }

    // Each trip kind has its question; No changes nothing.
    void questionsAndNo_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("icon");
        QTest::newRow("driver") << T1 << "确定进行发车操作？发车以后将自动生成网点往来帐目。"
                                << int(Msg::Icon::None);
        QTest::newRow("peer") << T2 << "确定进行发车操作？" << int(Msg::Icon::Information);
    }
    void questionsAndNo()
    {
        QFETCH(QString, order);
        QFETCH(QString, question);
        QFETCH(int, icon);
        auto d = dialog(order);
        QVERIFY(d);
        Msg::scriptAnswers({false});
        QVERIFY(!d->bbOKClick());
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::lastText(), question);
        QCOMPARE(Msg::shown().last().title, QString("提示"));
        QCOMPARE(int(Msg::shown().last().icon), icon);
        QCOMPARE(state(order), QString("未发车"));
        QCOMPARE(accounts(), 0);
        QCOMPARE(events(order), 0);
    }

    // The driver trip: the account row of the example, the states, the
    // waybill columns and the events per line kind, the log; a second
    // departure from the same (stale) dialog writes nothing more.
    void driverTripDeparts()
    {
        db().exec("delete from 操作日志");
        auto d = dialog(T1, "2020-03-10"); // arriving the same day passes
        QVERIFY(d);
        d->edit11->setText("夜发");
        Msg::scriptAnswers({true});
        QVERIFY(d->bbOKClick());
        QCOMPARE(Msg::lastText(), QString("发车操作成功！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        const RowSet o = db().query("select 单据状态, 发车日期, 预计到达日期, 起始里程, 业务备注, 发车标志 from 委托单 "
                                    "where 委托单号=?", {T1});
        QStringList got;
        for (const QVariant &v : o.rows[0])
            got << v.toString().trimmed();
        QCOMPARE(got, (QStringList{"在途中", "2020-03-10", "2020-03-10", "12000", "夜发", "1"}));
        const RowSet a = db().query("select 委托单号, 委托日期, 始发代码, 始发网点, 提送代码, 提送网点, 总票数, 应收提付款, "
                                    "应收货款, 应付派送费, 网点代付运费, 应收款, 已收款, 应收余额, 应付款, 已付款, "
                                    "应付余额, 收款核销, 付款核销 from 网点往来帐");
        QCOMPARE(a.rows.size(), 1);
        got.clear();
        for (const QVariant &v : a.rows[0])
            got << (v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString::number(v.toDouble()));
        QCOMPARE(got, (QStringList{T1, "2020-03-05", "A", "恒途物流", "B", "西安", "3", "200", "300", "30", "50",
                                   "500", "0", "500", "80", "0", "80", "未核销", "未核销"}));
        QCOMPARE(column("select 单据状态 from 配载清单 where 委托单号=? order by 运单号", {T1}),
                 (QStringList{"完全发货", "完全发货", "完全发货"}));
        // Waybills loaded from origin stock follow the trip, the texts copied as
        // stored; W2 came from another branch.
        const QString copied = "|完全发货|司机发车|王师傅|" + kPhone + "|陕A12345|" + T1 + "|" + kPeerNumber + "|2020-03-10";
        QCOMPARE(column("select 运单号 || '|' || 单据状态 || '|' || 走货方式 || '|' || 承运人名称 || '|' || 承运人电话 "
                        "|| '|' || 承运人车牌号 || '|' || 委托单号 || '|' || 中转单号 || '|' || 发车日期 from 发货单 "
                        "where 走货方式 is not null order by 运单号"),
                 (QStringList{W1 + copied, W3 + copied}));
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号=?", {W2}), QString("在始发仓"));
        QCOMPARE(column("select 运单号 || ' ' || 状态 from 货物信息 order by 运单号"),
                 (QStringList{W1 + " 在途中", W3 + " 在途中", W4 + " 正在配载", W2 + " 正在配载"}));
        const QString user = FrmQdck->User_Name.trimmed();
        QCOMPARE(column("select 运单号 || '|' || 货物编号 || '|' || 状态 || '|' || 流程 || '|' || 操作员 from 货物流程 "
                        "order by 运单号"),
                 (QStringList{W1 + "|" + W1 + "-H|在途中|在网点 站" + W1 + " 出发|" + user,
                              W3 + "|" + W3 + "-H|在途中|在网点 站" + W3 + " 出发|" + user,
                              W2 + "|" + W2 + "-H|在途中|在网点 站" + W2 + " 出发|" + user}));
        QCOMPARE(text("select min(日期) from 货物流程"), ServerClock::today());
        QCOMPARE(text("select max(日期) from 货物流程"), ServerClock::today());
        QCOMPARE(logRows(), QStringList{T1 + "|车辆从始发站出发|发车|车辆发车登记"});

        // The same dialog again: refused, nothing doubled.
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(!d->bbOKClick());
        QCOMPARE(Msg::lastText(), QString("该委托单已经发车，不能再次发车！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(accounts(), 1);
        QCOMPARE(events(), 3);
        QCOMPARE(logRows().size(), 1);
    }

    // Another trip kind leaves no account row.
    void peerTripWithoutAccount()
    {
        auto d = dialog(T2);
        QVERIFY(d);
        Msg::scriptAnswers({true});
        QVERIFY(d->bbOKClick());
        QCOMPARE(state(T2), QString("在途中"));
        QCOMPARE(accounts(), 0);
        QCOMPARE(text("select 承运人车牌号 from 发货单 where 运单号=?", {W4}), QString());
        QCOMPARE(events(T2), 1);
    }

    // The amounts and the count are the server's at the departure, not the
    // dialog's: lines loaded in real time after it was filled count.
    void accountFromTheServerRow()
    {
        auto d = dialog(T1);
        QVERIFY(d);
        db().exec("update 委托单 set 总货款=350, 总提付款=210 where 委托单号=?", {T1});
        addTripLine(T1, W5, 5, "发货单", "0");
        Msg::scriptAnswers({true});
        QVERIFY(d->bbOKClick());
        QCOMPARE(number("select 应收款 from 网点往来帐 where 委托单号=?", {T1}), 560.0);
        QCOMPARE(number("select 应收余额 from 网点往来帐 where 委托单号=?", {T1}), 560.0);
        QCOMPARE(number("select 总票数 from 网点往来帐 where 委托单号=?", {T1}), 4.0);
    }

    // Another workstation departed the trip first: refused, nothing doubled.
    void departedElsewhere()
    {
        auto d = dialog(T1);
        QVERIFY(d);
        auto other = secondConnection(*env);
        departure::Input in{T1, "2020-03-10", "2020-03-11", "0", "", "u2"};
        QCOMPARE(departure::depart(*other, in), departure::Outcome::Done);
        other.reset();
        Msg::scriptAnswers({true});
        QVERIFY(!d->bbOKClick());
        QCOMPARE(Msg::lastText(), departure::alreadyDepartedText());
        QCOMPARE(accounts(), 1);
        QCOMPARE(events(), 3);
        QCOMPARE(text("select 预计到达日期 from 委托单 where 委托单号=?", {T1}), QString("2020-03-11"));
    }

    // While another workstation loads the trip it cannot leave.
    void refusedWhileLoading()
    {
        if (!env->isPostgres())
            QSKIP("an embedded database is one workstation");
        auto other = secondConnection(*env);
        QVERIFY(orders::lockOrder(*other, T1));
        auto d = dialog(T1);
        QVERIFY(d);
        Msg::scriptAnswers({true});
        QVERIFY(!d->bbOKClick());
        QCOMPARE(Msg::lastText(), orders::orderBusyText());
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(state(T1), QString("未发车"));
        QCOMPARE(accounts(), 0);
        orders::unlockOrder(*other, T1);
        Msg::scriptAnswers({true});
        QVERIFY(d->bbOKClick());
    }

    // A loading window left goods staged for the trip: its 退出 met a busy
    // database (the lock let go, the rows kept), or its workstation went
    // down with it open. The departure gives them back to stock whole, with
    // their money, and writes nothing of the trip for them.
    void stagedGoodsGoBackToStock_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("workstationDown");
        QTest::addColumn<QString>("waybill");
        QTest::addColumn<QString>("stock");
        // A whole row re-created from its staging row counts its pieces
        // sent too; a split part goes back into the row it came from.
        const QString w5 = QStringLiteral("A 发货单 4/4/%1/%2").arg(amount(5, 0)).arg(amount(5, 15));
        const QString w6 = QStringLiteral("A 发货单 6/0/%1/%2").arg(amount(6, 0)).arg(amount(6, 15));
        for (const bool down : {false, true}) {
            const char *how = down ? "workstation down" : "退出 failed";
            QTest::addRow("whole waybill, %s", how) << "whole" << down << W5 << w5;
            QTest::addRow("2 of 6 split off, %s", how) << "split" << down << W6 << w6;
        }
    }
    void stagedGoodsGoBackToStock()
    {
        QFETCH(QString, what);
        QFETCH(bool, workstationDown);
        QFETCH(QString, waybill);
        QFETCH(QString, stock);
        stockForStaging();
        auto window = stagedByAWindow(what);
        QVERIFY(window);
        if (workstationDown)
            window.reset();
        else
            orders::unlockOrder(*window, T1);
        QVERIFY(stockRows(waybill) != QStringList{stock});
        QCOMPARE(invariantBreaks(), QStringList());

        auto d = dialog(T1);
        QVERIFY(d);
        Msg::scriptAnswers({true});
        QVERIFY(d->bbOKClick());
        QCOMPARE(Msg::lastText(), QString("发车操作成功！"));
        QCOMPARE(state(T1), QString("在途中"));
        QCOMPARE(stagedUnderDeparted(), 0);
        QCOMPARE(count("select count(*) from 临时_库存表"), 0);
        QCOMPARE(stockRows(waybill), QStringList{stock});
        QCOMPARE(invariantBreaks(), QStringList());
        // Not on the trip: its three lines alone travel and are counted.
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号=?", {waybill}), QString("在始发仓"));
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {waybill}), QString("在始发仓"));
        QCOMPARE(count("select count(*) from 货物流程 where 运单号=?", {waybill}), 0);
        QCOMPARE(number("select 总票数 from 网点往来帐 where 委托单号=?", {T1}), 3.0);
        QCOMPARE(events(), 3);
        // The window's closing, tried again, finds nothing left to give back.
        if (window)
            QCOMPARE(loading::removeAll(*window, T1), 0);
        QCOMPARE(stockRows(waybill), QStringList{stock});
    }

    // While the window is still open its staged goods are its own:
    // PostgreSQL refuses the departure, and the window's closing gives them
    // back; SQLite (one workstation) departs and gives them back itself, and
    // the closing finds nothing. Either way they are in stock once.
    void windowOpenWithStagedGoods()
    {
        stockForStaging();
        auto window = stagedByAWindow("split");
        QVERIFY(window);
        const bool departed = departure::depart(db(), {T1, "2020-03-10", "2020-03-11", "0", "", "admin"})
                              == departure::Outcome::Done;
        QCOMPARE(departed, !env->isPostgres());
        QCOMPARE(count("select count(*) from 临时_库存表"), departed ? 0 : 1);
        QCOMPARE(loading::removeAll(*window, T1), departed ? 0 : 1);
        orders::unlockOrder(*window, T1);
        QCOMPARE(stockRows(W6), QStringList{QStringLiteral("A 发货单 6/0/%1/%2").arg(amount(6, 0)).arg(amount(6, 15))});
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // The staged part goes back into its waybill's stock row while another
    // workstation loads that row onto T2 (加入), one of the two holding its
    // transaction open: the later reads what the first committed. Loaded
    // after the departure, the row goes whole with all 6 pieces; loaded
    // first, the part returned gets a row of its own.
    void stagedPartMeetsLoadingOfItsRow_data()
    {
        QTest::addColumn<bool>("departureHeld");
        QTest::addColumn<QStringList>("stock");
        QTest::addColumn<QStringList>("onT2");
        QTest::newRow("departure held, 加入 waits")
            << true << QStringList() << QStringList{QStringLiteral("6 0 %1").arg(amount(6, 0))};
        QTest::newRow("加入 held, departure waits")
            << false << QStringList{QStringLiteral("A 发货单 2/2/%1/%2").arg(amount(6, 0)).arg(amount(6, 15))}
            << QStringList{"4 0 0"};
    }
    void stagedPartMeetsLoadingOfItsRow()
    {
        QFETCH(bool, departureHeld);
        QFETCH(QStringList, stock);
        QFETCH(QStringList, onT2);
        stockForStaging();
        {
            auto window = stagedByAWindow("split");
            QVERIFY(window);
        }
        const QVariant row = stockId(W6);
        const departure::Input in{T1, "2020-03-10", "2020-03-11", "0", "", "admin"};
        auto load = [row](DbConnection &c) { return loading::addRow(c, loading::tripOf(c, T2), row); };
        if (departureHeld) {
            HeldWrite other(*env, [&](DbConnection &c) {
                if (departure::depart(c, in) != departure::Outcome::Done)
                    throw DbError("departure refused");
            });
            QCOMPARE(load(db()), loading::Outcome::Done);
            QVERIFY2(other.finish(), qPrintable(other.error()));
            QCOMPARE(other.waited(), env->isPostgres());
        } else {
            HeldWrite other(*env, [&](DbConnection &c) {
                if (load(c) != loading::Outcome::Done)
                    throw DbError("加入 refused");
            });
            QCOMPARE(departure::depart(db(), in), departure::Outcome::Done);
            QVERIFY2(other.finish(), qPrintable(other.error()));
            QCOMPARE(other.waited(), env->isPostgres());
        }
        QCOMPARE(state(T1), QString("在途中"));
        QCOMPARE(stagedUnderDeparted(), 0);
        QCOMPARE(stockRows(W6), stock);
        QStringList staged;
        for (const auto &r : db().query("select 已发数量, 库存数量, 总运费 from 临时_库存表 where 委托单号=? and 运单号=?",
                                        {T2, W6})
                                 .rows)
            staged << QStringLiteral("%1 %2 %3").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2].toDouble());
        QCOMPARE(staged, onT2);
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // A failure part-way leaves the order as it was with nothing written:
    // early (the account's unique key refuses the row after the order was
    // updated) and last (after every row and the log row were written).
    void failureRolledBack()
    {
        db().exec("delete from 操作日志");
        departure::Input in{T1, "2020-03-10", "2020-03-11", "0", "", "admin"};
        for (const bool early : {true, false}) {
            if (early)
                insertRow("网点往来帐", {{"委托单号", T1}, {"应收款", 1}});
            bool failed = false;
            try {
                departure::depart(db(), in, [] {
                    F_report->log(T1, "车辆从始发站出发", "发车", "车辆发车登记");
                    throw DbError("lost connection");
                });
            } catch (...) {
                failed = true;
            }
            QVERIFY(failed);
            QCOMPARE(state(T1), QString("未发车"));
            QCOMPARE(accounts(), early ? 1 : 0);
            QCOMPARE(events(), 0);
            QCOMPARE(column("select distinct 单据状态 from 配载清单 where 委托单号=?", {T1}), QStringList{"正在配载"});
            QCOMPARE(count("select count(*) from 发货单 where 单据状态='完全发货'"), 0);
            QCOMPARE(column("select distinct 状态 from 货物信息"), QStringList{"正在配载"});
            QVERIFY(logRows().isEmpty());
            db().exec("delete from 网点往来帐");
        }
    }

    // Through the order list: its "发车" opens the dialog; afterwards the
    // list shows the order on its way and offers "到达" instead.
    void theListFollows()
    {
        auto *list = new TF_yw_wtdlist;
        list->frame->date1->setText("2020-03-01");
        list->frame->date2->setText("2020-03-31");
        list->Edit4->sub->setChecked(true);
        QVERIFY(list->query(TF_yw_wtdlist::Query::Quick));
        QVERIFY(list->CDS_SQL->locate("委托单号", T1));
        QVERIFY(list->frame->isCommandEnabled("bbfache"));
        QVERIFY(!list->frame->isCommandEnabled("bbdaoda"));
        bool shown = false;
        ModalScript script([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_yw_clfc *>(dlg);
            if (!d)
                return 0;
            shown = true;
            d->yjdd->setText(d->fcrq->text());
            Msg::scriptAnswers({true});
            return d->bbOKClick() ? 1 : 0;
        });
        QVERIFY(list->frame->run("bbfache"));
        QVERIFY(shown);
        QCOMPARE(list->CDS_SQL->trimmed("委托单号"), T1);
        QCOMPARE(list->CDS_SQL->trimmed("单据状态"), QString("在途中"));
        QVERIFY(!list->frame->isCommandEnabled("bbfache"));
        QVERIFY(list->frame->isCommandEnabled("bbdaoda"));
        delete list;
    }
};

HENGTU_DB_TEST_MAIN(DepartureTest)
#include "dbt_departure.moc"
