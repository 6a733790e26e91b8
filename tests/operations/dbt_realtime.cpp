// Real-time loading on a real database and the real window: the 8-piece
// waybill onto a trip, the orders and stock rows offered, both refusals of
// the opener, a stock row taken, an order departed and (PostgreSQL) an order
// locked elsewhere meanwhile, an order deleted, a stock row split or returned
// into by another workstation meanwhile, the merge into the waybill's line, the totals
// over mixed line kinds, the event and log row, a failure leaving nothing,
// and the waybill list's "配载".
#include "loadfixture.h"
#include "../waybill/zdlistfixture.h"
#include "support/otherworkstation.h"
#include "operations/U_yw_sspz.h"
#include "operations/departure.h"
#include "operations/realtime.h"
#include "waybill/orderlock.h"
#include "waybill/returnstock.h"
#include "waybill/zhidan_modify.h"
#include "waybill/zhidan_open.h"
#include "waybill/U_zhidan.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QThread>

#include <atomic>
#include <cmath>
#include <thread>

using namespace loadtest;

namespace {

void addOrder(const QString &no, const QString &branch, const QString &date, const QString &state = "未发车")
{
    insertRow("委托单", {{"委托单号", no}, {"单位编码", branch}, {"网点编号", branch}, {"委托日期", date},
                         {"单据状态", state}, {"发车类型", "司机发车"}, {"目的地", "西安"}, {"总数量", "0"},
                         {"运费总额", 900}, {"核销标志", "未核销"}});
}

std::unique_ptr<DbConnection> secondConnection(const TestEnv &env)
{
    auto c = std::make_unique<DbConnection>(QStringLiteral("second_ws"));
    QString error;
    if (!openSharedDatabase(*c, env.folder(), env.ini(), false, &error))
        qWarning("%s", qPrintable(error));
    return c;
}

QStringList orderNumbers(DataSet *ds)
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->valueAt(r, "委托单号").toString();
    return out;
}

// What a refused or failed 加入 must leave as it was.
QString snapshot(const QString &waybill, const QString &order)
{
    return QStringList{QString::number(count("select count(*) from 库存表 where 运单号=?", {waybill})),
                       QString::number(count("select count(*) from 配载清单 where 委托单号=?", {order})),
                       text("select 单据状态 from 发货单 where 运单号=?", {waybill}),
                       text("select 状态 from 货物信息 where 运单号=?", {waybill}),
                       QString::number(count("select count(*) from 货物流程 where 运单号=?", {waybill})),
                       text("select 总数量 from 委托单 where 委托单号=?", {order}),
                       QString::number(number("select 本车收入 from 委托单 where 委托单号=?", {order})),
                       logRows().join(u';')}
        .join(u'|');
}

// The order's total columns, each with its sum written out over the
// order's lines: a "发货单" line is the trip's own freight, a "到货单" line
// (goods arriving from elsewhere) adds only what is collected on delivery.
const QStringList kTotalColumns{"总票数", "总数量", "总重量", "总体积", "本车收入", "现结总计", "月结总计", "回结总计",
                                "到付总计", "总提付款", "总货款", "回扣总额", "赔款总额", "总派送费", "总中转费", "保费总计"};

QList<double> linesSummed(const QString &order)
{
    const auto own = [](const char *c) {
        return QStringLiteral("SUM(CASE WHEN TRIM(单据类型)='发货单' THEN COALESCE(%1,0) ELSE 0 END)").arg(QString::fromUtf8(c));
    };
    const RowSet rs = db().query(
        QStringLiteral("SELECT COUNT(*), SUM(已发数量), SUM(总重量), SUM(总体积), %1, %2, %3, %4, %5, SUM(COALESCE(提付,0)), "
                       "SUM(COALESCE(代收货款,0)), %6, %7, %8, %9, %10 FROM 配载清单 WHERE 委托单号=?")
            .arg(own("运单总金额"), own("现付"), own("月结"), own("回结"), own("提付"), own("佣金"), own("本单赔款"),
                 own("派送费"), own("中转费"))
            .arg(own("保险费")),
        {order});
    QList<double> out;
    for (const QVariant &v : rs.rows[0])
        out << v.toDouble();
    return out;
}

QList<double> storedTotals(const QString &order)
{
    const RowSet rs = db().query("SELECT " + kTotalColumns.join(u',') + " FROM 委托单 WHERE 委托单号=?", {order});
    QList<double> out;
    for (const QVariant &v : rs.rows[0])
        out << v.toString().toDouble();
    return out;
}

// A waybill stored and stocked at A the way the waybill window leaves it,
// editable by 修改.
void editableWaybill(const QString &no)
{
    QVariantHash v = zdlisttest::openLedgers();
    v.insert({{"运单号", no}, {"货物编号", "HH1"}, {"单据类型", "发货单"}, {"单据状态", "在始发仓"}, {"网点编号", "A"},
              {"网点名称", "恒途物流"}, {"始发站", "广州"}, {"收货网点", "恒途物流"}, {"目的站", "西安"},
              {"目的网点", "西安"}, {"提送网点", "西安"}, {"托运日期", "2025-03-01"}, {"文本日期", "2025-03-01"},
              {"发货人", "张三"}, {"收货人", "李四"}, {"品名", "钢材"}, {"总数量", 10.0}, {"已发数量", 0.0},
              {"库存数量", 10.0}, {"总运费", 100.0}, {"运单总金额", 100.0}, {"提货方式", "自提"}, {"付款方式", "提付"},
              {"提付标志", 1}, {"提付", 100.0}, {"已收运费", 0.0}, {"应收余额", 100.0}, {"要求回单", "0"},
              {"Filiale1", "A"}, {"Filiale1N", "恒途物流"}, {"Filiale2", "B"}, {"Filiale2N", "西安"},
              {"签收标志", "0"}});
    zdlisttest::insertWith("发货单", v, {});
    insertRow("发货清单", {{"运单号", no}, {"货号", "HH1"}, {"品名", "钢材"}, {"包装", "纸箱"}, {"数量", 10.0},
                           {"重量", 20.0}, {"体积", 1.0}, {"单价", 5.0}, {"运费", 100.0}, {"保额", 0.0},
                           {"保价费", 0.0}});
    insertRow("库存表", {{"运单号", no}, {"单据类型", "发货单"}, {"单据状态", "在始发仓"}, {"Filiale1", "A"},
                         {"目的站", "西安"}, {"库存数量", 10.0}, {"已发数量", 0.0}, {"总数量", 10.0}});
    insertRow("货物信息", {{"运单号", no}, {"状态", "在始发仓"}, {"收货人", "李四"}});
}

// Sessions of the test's database waiting for a row, as the server sees them now.
int lockWaiters(DbConnection &c)
{
    c.scalar("select pg_stat_clear_snapshot()");
    return c.scalar("select count(*) from pg_stat_activity where datname=current_database() and wait_event_type='Lock'")
        .toInt();
}

} // namespace

class RealTimeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    std::unique_ptr<TF_yw_sspz> window(const QString &waybill)
    {
        auto w = std::make_unique<TF_yw_sspz>();
        if (!w->start(waybill))
            return nullptr;
        return w;
    }

    // Waybill WM of 10 pieces: 4 of them, with all the money, already on T1
    // in a line of this kind held by this branch; the other 6 in the origin
    // stock. 加入 then loads those 6 onto T1 in real time.
    void addRestOfASplitWaybill(const QString &lineKind, const QString &holder, const QString &state)
    {
        auto w6 = waybillCopy("WM", 3, 10);
        insertInto("发货单", w6);
        insertRow("货物信息", {{"运单号", "WM"}, {"状态", state}});
        auto line = w6;
        line["委托单号"] = "T1";
        line["单据类型"] = lineKind;
        line["Filiale1"] = holder;
        line["已发数量"] = 4.0;
        line["库存数量"] = lineKind == "发货单" ? 6.0 : 0.0;
        QStringList lineColumns{"委托单号"};
        lineColumns << tableColumnNames("库存表");
        QHash<QString, QVariant> lv;
        for (const QString &c : lineColumns)
            if (line.contains(c))
                lv.insert(c, line.value(c));
        insertRow("配载清单", lv);
        auto rest = w6;
        rest["库存数量"] = 6.0;
        rest["已发数量"] = 4.0;
        for (const QString &c : moneyColumns())
            rest[c] = 0.0;
        insertInto("库存表", rest);
        auto w = window("WM");
        QVERIFY(w->CDS_SQL1->locate("委托单号", "T1"));
        Msg::scriptAnswers({true});
        QVERIFY(w->bbjiaruClick());
    }

private slots:
    void initTestCase()
    {
        zdlisttest::startDatabase(env);
        RegisterOperationsCommands();
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        zdlisttest::resetData();
        clearOrderData();
        stockedWaybill("W8", 1, 8);
        addOrder("T1", "A", "2024-03-05");
        addLine("T1", "OLD", "发货单", 5, 5, 10);
        realtime::writeTotals(db(), "T1");
        Msg::clearShown();
    }
    void cleanup() { zdlisttest::closeWindows(); }

    // A part loaded in real time names its trip, as a part loaded through
    // the loading window does: taken off that trip again, the waybill
    // follows the trip that still carries its other part.
    void partNamesItsTrip()
    {
        addOrder("T2", "A", "2024-03-05");
        db().exec("update 委托单 set 承运人名称='王师傅', 车牌号码='陕A1' where 委托单号='T2'");
        QCOMPARE(loading::split(db(), loading::tripOf(db(), "T2"), stockId("W8"), 8, 3), loading::SplitResult::Done);
        loading::commit(db(), loading::tripOf(db(), "T2"), "admin");
        const departure::Input leave{"T2", "2024-03-06", "2024-03-07", "1", "", "admin"};
        QCOMPARE(departure::depart(db(), leave), departure::Outcome::Done);
        QCOMPARE(realtime::add(db(), "T1", stockId("W8"), "admin"), realtime::Outcome::Done);
        QCOMPARE(text("select 单据状态 || '|' || 委托单号 from 发货单 where 运单号='W8'"), QString("正在配载|T1"));
        QCOMPARE(orders::ClearOrderLines(db(), "T1"), 2);
        QCOMPARE(text("select 单据状态 || '|' || 委托单号 || '|' || 承运人名称 from 发货单 where 运单号='W8'"),
                 QString("完全发货|T2|王师傅"));
        QCOMPARE(invariantBreaks(), QStringList());
    }

    void eightPieces()
    {
        auto w = window("W8");
        QVERIFY(w);
        QCOMPARE(w->CDS_SQL->recordCount(), 1);
        QVERIFY(w->frame->isCommandEnabled("bbjiaru"));
        QVERIFY(w->CDS_SQL1->locate("委托单号", "T1"));
        QCOMPARE(text("select 总数量 from 委托单 where 委托单号='T1'"), QString("5"));
        Msg::scriptAnswers({true});
        QVERIFY(w->bbjiaruClick());
        QCOMPARE(Msg::shown().at(0).text, QString("您确定要将货物 W8 添加到《配载稿》 T1 吗？"));
        QCOMPARE(Msg::shown().at(0).title, QString("提示"));
        QCOMPARE(Msg::shown().at(0).icon, Msg::Icon::None);
        QCOMPARE(Msg::lastText(), QString("配载成功！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        // The line: the whole copy, 已发数量 8, 库存数量 0.
        const RowSet l = db().query("select * from 配载清单 where 委托单号='T1' and 运单号='W8'");
        QCOMPARE(l.rows.size(), 1);
        auto v = [&](const char *c) { return l.rows[0][l.column(QString::fromUtf8(c))]; };
        QCOMPARE(v("已发数量").toDouble(), 8.0);
        QCOMPARE(v("库存数量").toDouble(), 0.0);
        QCOMPARE(v("总数量").toDouble(), 8.0);
        QCOMPARE(v("收货人").toString(), QString("李四"));
        QCOMPARE(v("要求到达日期").toString(), QString("2024-03-05"));
        QCOMPARE(v("Filiale2N").toString(), QString("西安"));
        const QStringList money = moneyColumns();
        for (int i = 0; i < money.size(); ++i)
            QCOMPARE(v(money[i].toUtf8()).toDouble(), amount(1, i));
        QCOMPARE(count("select count(*) from 库存表 where 运单号='W8'"), 0);
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号='W8'"), QString("正在配载"));
        QCOMPARE(text("select 状态 from 货物信息 where 运单号='W8'"), QString("正在配载"));
        const RowSet e = db().query("select 状态, 流程, 货物编号, 操作员, 日期 from 货物流程 where 运单号='W8'");
        QCOMPARE(e.rows.size(), 1);
        QCOMPARE(e.rows[0][0].toString(), QString("正在配载"));
        QCOMPARE(e.rows[0][1].toString(), QString("正在配载 目的站：西安"));
        QCOMPARE(e.rows[0][2].toString(), QString("W8-H"));
        QCOMPARE(e.rows[0][3].toString(), FrmQdck->User_Name);
        QCOMPARE(e.rows[0][4].toString(), ServerClock::today());
        // The order grew by 8 pieces and one waybill; the grid shows it.
        QCOMPARE(text("select 总数量 from 委托单 where 委托单号='T1'"), QString("13"));
        QCOMPARE(text("select 总票数 from 委托单 where 委托单号='T1'"), QString("2"));
        QCOMPARE(w->CDS_SQL1->trimmed("总数量"), QString("13"));
        QCOMPARE(w->CDS_SQL->recordCount(), 0);
        QVERIFY(!w->frame->isCommandEnabled("bbjiaru"));
        QCOMPARE(logRows(), QStringList{"W8|实时配载运单|配载|实时配车"});
        QCOMPARE(loadtest::invariantBreaks(), QStringList());
    }

    void answeredNo()
    {
        auto w = window("W8");
        const QString before = snapshot("W8", "T1");
        Msg::scriptAnswers({false});
        QVERIFY(!w->bbjiaruClick());
        QCOMPARE(snapshot("W8", "T1"), before);
        QVERIFY(w->frame->isCommandEnabled("bbjiaru"));
    }

    void ordersOffered()
    {
        addOrder("T2", "AB", "2024-03-07");
        addOrder("T3", "ABC", "2024-03-06");
        addOrder("T4", "B", "2024-03-09");              // another branch
        addOrder("T5", "A", "2024-03-08", "在途中");      // departed
        addOrder("T6", "A", "2024-03-01", "到终点");
        auto w = window("W8");
        QVERIFY(w);
        QCOMPARE(orderNumbers(w->CDS_SQL1), (QStringList{"T2", "T3", "T1"}));
    }

    void stockOffered()
    {
        // A split waybill: its remainder at A and its first part held by B.
        splitArrivedWaybill("WS", 2);
        auto w = window("WS");
        QVERIFY(w);
        QCOMPARE(w->CDS_SQL->recordCount(), 1);
        QCOMPARE(w->CDS_SQL->trimmed("Filiale1"), QString("A"));
        // Held only by B: not offered.
        db().exec("delete from 库存表 where 运单号='WS' and Filiale1='A'");
        QVERIFY(!window("WS"));
        QCOMPARE(Msg::lastText(), QString("库存表中没有查询到该货物信息，不能实时配车！"));
    }

    void openerRefusals_data()
    {
        QTest::addColumn<bool>("noOrders");
        QTest::addColumn<QString>("message");
        QTest::newRow("no open order") << true << "注意：目前没有‘未发车’的委托单，不能进行实时配车操作！";
        QTest::newRow("no stock row") << false << "库存表中没有查询到该货物信息，不能实时配车！";
    }
    void openerRefusals()
    {
        QFETCH(bool, noOrders);
        QFETCH(QString, message);
        if (noOrders)
            db().exec("update 委托单 set 单据状态='在途中'");
        else
            db().exec("delete from 库存表");
        int shown = 0;
        Modal::setRunner([&](QDialog *) {
            ++shown;
            return 0;
        });
        TF_yw_sspz::open("W8");
        QCOMPARE(shown, 0);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        // Opened and closed, nothing else.
        QCOMPARE(count("select count(*) from 操作日志 where 操作='打开'"), 1);
        QCOMPARE(count("select count(*) from 操作日志 where 操作='退出'"), 1);
        QCOMPARE(logRows(), QStringList());
    }

    void meanwhile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock row taken") << "taken" << "库存表中没有查询到该货物信息，不能实时配车！";
        QTest::newRow("order departed") << "departed" << "该委托单已经发车，不能实时配车！";
        QTest::newRow("order locked") << "locked" << "该委托单正在其他电脑上配载，请稍后再试！";
        QTest::newRow("order deleted") << "deleted" << "本记录不存在或已被删除，本次操作无效！";
    }
    void meanwhile()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        if (what == "locked" && !env->isPostgres())
            QSKIP("SQLite has one writer: no workstation holds an order's lock across statements");
        auto w = window("W8");
        QVERIFY(w->CDS_SQL1->locate("委托单号", "T1"));
        std::unique_ptr<DbConnection> other;
        if (what == "taken") {
            db().exec("delete from 库存表 where 运单号='W8'");
        } else if (what == "departed") {
            db().exec("update 委托单 set 单据状态='在途中' where 委托单号='T1'");
        } else if (what == "deleted") {
            db().exec("delete from 委托单 where 委托单号='T1'");
        } else {
            other = secondConnection(*env);
            QVERIFY(orders::lockOrder(*other, "T1"));
        }
        const QString before = snapshot("W8", "T1");
        Msg::scriptAnswers({true});
        QVERIFY(!w->bbjiaruClick());
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(snapshot("W8", "T1"), before);
        if (other)
            orders::unlockOrder(*other, "T1");
    }

    // Another workstation splits part of the stock row off onto its trip, or
    // returns staged pieces into it, and holds its transaction open while
    // this one loads the row: the line is the row as the other's commit left
    // it, so the waybill's pieces and money over stock, staging and lines stay
    // its own.
    void stockRowChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("returned");
        QTest::addColumn<double>("onTheLine");
        QTest::newRow("3 pieces split off") << false << 5.0;
        QTest::newRow("3 pieces returned into it") << true << 8.0;
    }
    void stockRowChangedMeanwhile()
    {
        QFETCH(bool, returned);
        QFETCH(double, onTheLine);
        addOrder("T9", "A", "2024-03-04");
        loading::Trip t9;
        t9.order = "T9";
        t9.destination = "西安";
        if (returned)
            QCOMPARE(loading::split(db(), t9, stockId("W8"), 8, 3), loading::SplitResult::Done);
        const QVariant stock = stockId("W8");
        const QVariant staging = db().scalar("select ID from 临时_库存表 where 委托单号='T9'");
        {
            OtherWorkstation other(*env, [&](DbConnection &c) {
                if (returned)
                    loading::removeRow(c, "T9", staging);
                else
                    loading::split(c, t9, stock, 8, 3);
            });
            QCOMPARE(realtime::add(db(), "T1", stock, "admin"), realtime::Outcome::Done);
            QVERIFY(other.finish());
        }
        QCOMPARE(number("select 已发数量 from 配载清单 where 委托单号='T1' and 运单号='W8'"), onTheLine);
        QStringList breaks;
        for (const QString &b : loadtest::invariantBreaks())
            if (b.startsWith("W8 "))
                breaks << b;
        QCOMPARE(breaks, QStringList());
    }

    // The first 4 pieces of a split waybill are on the trip with all the
    // money; the remaining 6 go into that line.
    void mergeIntoTheLine()
    {
        addRestOfASplitWaybill("发货单", "A", "正在配载");
        if (QTest::currentTestFailed())
            return;
        const RowSet l = db().query("select 已发数量, 库存数量, 总运费, 代收货款 from 配载清单 where 运单号='WM'");
        QCOMPARE(l.rows.size(), 1);
        QCOMPARE(l.rows[0][0].toDouble(), 10.0);
        QCOMPARE(l.rows[0][1].toDouble(), 0.0);
        QCOMPARE(l.rows[0][2].toDouble(), amount(3, 0));
        QCOMPARE(l.rows[0][3].toDouble(), amount(3, moneyColumns().indexOf("代收货款")));
        QCOMPARE(text("select 总数量 from 委托单 where 委托单号='T1'"), QString("15"));
        QCOMPARE(loadtest::invariantBreaks(), QStringList());
    }

    // A part already on the trip that went on from 西安's stock (a 到货单
    // line) is another leg: the part loaded from the origin gets its own
    // line, and neither line takes the other's pieces or money.
    void partsOfTwoLegsStayApart()
    {
        addRestOfASplitWaybill("到货单", "B", "在目的仓");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(column("select TRIM(单据类型) || ' ' || TRIM(Filiale1) || ' ' || CAST(已发数量 AS INTEGER) || ' ' || "
                        "CAST(ROUND(总运费) AS INTEGER) from 配载清单 where 运单号='WM' order by ID"),
                 (QStringList{QStringLiteral("到货单 B 4 %1").arg(std::lround(amount(3, 0))), "发货单 A 6 0"}));
    }

    // The totals over the lines as they are after 加入: 发货单 lines give the
    // trip's income and payment parts and 到付总计; 提付 and 代收货款 of both
    // kinds make 总提付款 and 总货款.
    void totalsOverLineKinds_data()
    {
        QTest::addColumn<QString>("otherKind"); // the kind of the line already on the trip
        QTest::addColumn<double>("income");     // 本车收入 and each 发货单-only sum
        QTest::addColumn<double>("collect");    // 总提付款 and 总货款
        QTest::newRow("发货单 beside it") << "发货单" << 10.0 + 1000 << 10.0 + 1000;
        QTest::newRow("到货单 beside it") << "到货单" << 1000.0 << 10.0 + 1000;
    }
    void totalsOverLineKinds()
    {
        QFETCH(QString, otherKind);
        QFETCH(double, income);
        QFETCH(double, collect);
        db().exec("delete from 配载清单");
        addLine("T1", "OLD", otherKind, 5, 5, 10);
        // Every money column of the new waybill 1000, so the sums read plainly.
        QStringList sets;
        for (const QString &c : moneyColumns())
            sets << c + "=1000";
        db().exec("update 库存表 set " + sets.join(u',') + " where 运单号='W8'");
        auto w = window("W8");
        QVERIFY(w->CDS_SQL1->locate("委托单号", "T1"));
        Msg::scriptAnswers({true});
        QVERIFY(w->bbjiaruClick());
        const RowSet o = db().query("select 本车收入, 现结总计, 月结总计, 回结总计, 总派送费, 回扣总额, 赔款总额, "
                                    "到付总计, 总提付款, 总货款, 总票数, 总数量, 总重量, 总体积 from 委托单 "
                                    "where 委托单号='T1'");
        const auto &r = o.rows[0];
        for (int i = 0; i < 6; ++i)
            QCOMPARE(r[i].toDouble(), income);
        // 本单赔款: the old line's 10 when it is a 发货单; the new line has none.
        QCOMPARE(r[6].toDouble(), otherKind == "发货单" ? 10.0 : 0.0);
        // 到付总计 is the trip's own 提付, as the order window and the loading
        // commit store it; 总提付款 and 总货款 take the arrived goods' too.
        QCOMPARE(r[7].toDouble(), income);
        for (int i = 8; i < 10; ++i)
            QCOMPARE(r[i].toDouble(), collect);
        QCOMPARE(r[10].toString(), QString("2"));
        QCOMPARE(r[11].toString(), QString("13"));
        QCOMPARE(r[12].toDouble(), 2.5 + 120.5);
        QCOMPARE(r[13].toDouble(), 0.5 + 3.25);
        // Only the columns of real-time loading change: the freight stays.
        QCOMPARE(number("select 运费总额 from 委托单 where 委托单号='T1'"), 900.0);
    }

    // The same goods loaded onto one trip through the loading window's
    // commit and onto another in real time: every total column of both
    // orders is the one rule's, the sum over the order's lines.
    void totalsAlikeBothWays()
    {
        clearOrderData();
        for (const char *o : {"TA", "TB"}) {
            addOrder(QString::fromUtf8(o), "A", "2024-03-05");
            db().exec("update 委托单 set 发车类型='同行外包' where 委托单号=?", {QString::fromUtf8(o)});
        }
        // Two waybills of A's own and one arrived from elsewhere, per trip,
        // with the same amounts on both sides.
        for (const char *side : {"X", "Y"}) {
            const QString p = QString::fromUtf8(side);
            stockedWaybill(p + "1", 1, 8);
            stockedWaybill(p + "2", 2, 5);
            auto arrived = waybillCopy(p + "3", 3, 6);
            arrived["单据状态"] = "在目的仓";
            insertInto("发货单", arrived);
            arrived["单据类型"] = "到货单";
            arrived["Filiale1"] = "A";
            arrived["Filiale2"] = "C";
            insertInto("库存表", arrived);
        }
        const loading::Trip ta = loading::tripOf(db(), "TA");
        for (const char *no : {"X1", "X2", "X3"})
            QCOMPARE(loading::addRow(db(), ta, stockId(QString::fromUtf8(no))), loading::Outcome::Done);
        QCOMPARE(loading::commit(db(), ta, "admin"), 3);
        for (const char *no : {"Y1", "Y2", "Y3"})
            QCOMPARE(realtime::add(db(), "TB", stockId(QString::fromUtf8(no)), "admin"), realtime::Outcome::Done);

        const QList<double> a = storedTotals("TA");
        const QList<double> b = storedTotals("TB");
        const QList<double> sums = linesSummed("TA");
        QCOMPARE(linesSummed("TB"), sums);
        // The arrived goods make the collect-on-delivery sums differ from the trip's own.
        QVERIFY(sums[kTotalColumns.indexOf("总提付款")] != sums[kTotalColumns.indexOf("到付总计")]);
        for (int i = 0; i < kTotalColumns.size(); ++i) {
            QVERIFY2(cents(a[i], sums[i]),
                     qPrintable(QString("loading commit %1: %2, lines %3").arg(kTotalColumns[i]).arg(a[i]).arg(sums[i])));
            QVERIFY2(cents(b[i], sums[i]),
                     qPrintable(QString("real time %1: %2, lines %3").arg(kTotalColumns[i]).arg(b[i]).arg(sums[i])));
        }
    }

    // Three workstations: the third holds a waybill's stock row; a real-time
    // loading of that row waits for it, and then a 修改 of the waybill too.
    // Both take the waybill before its stock row, so neither holds what the
    // other waits for: when the third lets go, the loading goes through and
    // the modify finds the goods loaded and says so; no deadlock, and never
    // the server's text.
    void modifyAndRealTimeMeetOnAHeldStockRow()
    {
        if (!env->isPostgres())
            QSKIP("SQLite has one writer: the three run one after another and never wait on each other's rows");
        editableWaybill("YD9");
        const QVariant stock = db().scalar("select ID from 库存表 where 运单号='YD9'");
        std::unique_ptr<TF_zhidan> f(CreateStoredWaybillForm("YD9", true, nullptr));
        QVERIFY(f);
        f->Edit13->setText("王五");
        auto watch = secondConnection(*env);
        const QString folder = env->folder();
        const DbIniValues ini = env->ini();
        std::atomic<int> loaded{-1};
        QString loadError;
        bool modified = false;
        {
            OtherWorkstation third(*env, [&](DbConnection &c) {
                c.exec("update 库存表 set 库存数量=库存数量 where ID=?", {stock});
            }, 2500);
            std::thread loader([&] {
                DbConnection c(QStringLiteral("realtime_ws"));
                QString failed;
                if (!openSharedDatabase(c, folder, ini, false, &failed)) {
                    loadError = failed;
                    return;
                }
                try {
                    loaded = int(realtime::add(c, "T1", stock, "李四"));
                } catch (const DbError &e) {
                    loadError = e.message();
                }
                c.close();
            });
            for (int i = 0; i < 1000 && lockWaiters(*watch) < 1; ++i)
                QThread::msleep(5);
            QCOMPARE(lockWaiters(*watch), 1);
            Msg::clearShown();
            Msg::scriptAnswers({true});
            modified = ModifyWaybill(f.get());
            loader.join();
            QVERIFY(third.finish());
        }
        QVERIFY2(loadError.isEmpty(), qPrintable(loadError));
        QCOMPARE(loaded.load(), int(realtime::Outcome::Done));
        for (const Msg::Shown &m : Msg::shown()) {
            QVERIFY2(m.kind != Msg::Kind::Error, qPrintable(m.text));
            QVERIFY(!m.text.contains("deadlock") && !m.text.contains("40P01"));
        }
        // The loading holds the waybill first: the modify comes second and
        // finds its goods gone onto the trip.
        QVERIFY(!modified);
        QCOMPARE(Msg::lastText(), QString("注意：< YD9 > 单据状态为<正在配载>，货物已经出库，不能修改！"));
        QCOMPARE(text("select 收货人 from 发货单 where 运单号='YD9'"), QString("李四"));
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号='YD9'"), QString("正在配载"));
        QCOMPARE(number("select 已发数量 from 配载清单 where 委托单号='T1' and 运单号='YD9'"), 10.0);
        QCOMPARE(count("select count(*) from 库存表 where 运单号='YD9'"), 0);
    }

    void failureLeavesNothing()
    {
        auto w = window("W8");
        QVERIFY(w->CDS_SQL1->locate("委托单号", "T1"));
        const QString before = snapshot("W8", "T1");
        InjectFailure(db(), "货物流程", "INSERT");
        Msg::scriptAnswers({true});
        bool thrown = false;
        try {
            w->bbjiaruClick();
        } catch (const DbError &) {
            thrown = true;
        }
        RemoveFailure(db(), "货物流程");
        QVERIFY(thrown);
        QCOMPARE(snapshot("W8", "T1"), before);
        QVERIFY(Msg::lastText() != "配载成功！");
    }

    void fromTheList()
    {
        TF_yw_zdlist *w = zdlisttest::listAll();
        QVERIFY(zdlisttest::moveTo(w, "W8"));
        QVERIFY(w->frame->isCommandEnabled("bbpeizai"));
        int shown = 0;
        Modal::setRunner([&](QDialog *d) {
            auto *s = qobject_cast<TF_yw_sspz *>(d);
            EXPECT(s);
            if (!s)
                return 0;
            ++shown;
            ordertest::grab(s, "sspz");
            s->CDS_SQL1->locate("委托单号", "T1");
            Msg::scriptAnswers({true});
            s->frame->run("bbjiaru");
            return 0;
        });
        QVERIFY(w->frame->run("bbpeizai"));
        QCOMPARE(shown, 1);
        // The row re-read: loading, so no second 配载.
        QCOMPARE(w->CDS_SQL->trimmed("单据状态"), QString("正在配载"));
        QVERIFY(!w->frame->isCommandEnabled("bbpeizai"));
        // Without "修改权限" nothing opens.
        stockedWaybill("W9", 4, 3);
        w->bbshuaxinClick();
        zdlisttest::listAll();
        QVERIFY(zdlisttest::moveTo(w, "W9"));
        db().exec("delete from 角色权限 where 角色名称=? and 权限名称='修改权限'", {FrmQdck->Role});
        QVERIFY(w->frame->run("bbpeizai"));
        QCOMPARE(shown, 1);
        QCOMPARE(Msg::lastText(), QString("当前用户没有此项操作权限！"));
    }
};

HENGTU_DB_TEST_MAIN(RealTimeTest)
#include "dbt_realtime.moc"
