// Consignment orders on a real database: the order tables and the three
// procedures, totals from the loading lines, the per-branch account, and the
// return of loaded goods to stock with its edge cases and its rollback.
#include "orderfixture.h"
#include "support/otherworkstation.h"
#include "waybill/ordertotals.h"
#include "waybill/returnstock.h"
#include "platform/db/storedproc.h"

using namespace ordertest;

namespace {

// Quotes, an SQL comment, a semicolon before a statement, LIKE wildcards, a backslash and a CJK
// character; each test that uses it compares the stored or matched text exactly.
const QString kHostile = QStringLiteral("O'Brien\"--; drop table 委托单;%_\\ 中");

RowSet linesOf(const QString &order)
{
    // The select procedure's rows for one order, in the order the procedure returns them.
    return Procedures::call(db(), "P_select_配载清单", {{"委托单号", order}});
}

// The line of the waybill on the order.
orders::LoadingLine lineOf(const RowSet &rs, const QString &waybillNo)
{
    // Each LoadingLine only points into rs, so the RowSet has to outlive the line that is
    // returned.
    for (int r = 0; r < rs.rows.size(); ++r)
        if (orders::LoadingLine{&rs, r}.text("运单号") == waybillNo)
            return {&rs, r};
    // An empty line when the waybill is not on the order.
    return {};
}

QString stockOf(const QString &no, const QString &type, const QString &holder)
{
    // Keyed by waybill, document type and holding branch, so a destination row and an origin row
    // of the same waybill are read apart.
    const RowSet rs = db().query("select 库存数量, 已发数量, 总运费, 运单总金额 from 库存表 where 运单号=? and 单据类型=? "
                                 "and Filiale1=?",
                                 {no, type, holder});
    QStringList rows;
    // One "库存数量/已发数量/总运费/运单总金额" entry per row, with numbers printed without trailing zeros, so 4
    // pieces and 7 money read "4/4/7/7"; no matching row gives an empty string.
    for (const auto &r : rs.rows)
        rows << QStringLiteral("%1/%2/%3/%4")
                    .arg(r[0].toDouble())
                    .arg(r[1].toDouble())
                    .arg(r[2].toDouble())
                    .arg(r[3].toDouble());
    return rows.join(u';');
}

QString waybillState(const QString &no)
{
    const RowSet rs = db().query("select 单据状态, 承运人名称, 委托单号 from 发货单 where 运单号=?", {no});
    // "state|carrier|order", or an empty string when the waybill does not exist; a waybill handed
    // back to stock reads "在始发仓||".
    return rs.rows.isEmpty() ? QString()
                             : QStringLiteral("%1|%2|%3").arg(rs.rows[0][0].toString(), rs.rows[0][1].toString(),
                                                              rs.rows[0][2].toString());
}

QStringList eventsOf(const QString &no)
{
    // The goods' flow events, oldest first.
    return column("select 状态 from 货物流程 where 运单号=? order by ID", {no});
}

void addOrder(const QString &number, const QString &state = "未发车")
{
    // Orders default to 未发车 and 未核销, the values the delete gate tests start from.
    insertRow("委托单", {{"委托单号", number}, {"单据状态", state}, {"核销标志", "未核销"}});
}

} // namespace

class OrdersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The delete's gate and the delete of an order: "open|deleted", or
    // "moved|refused" with the moved goods' message.
    static QString deleteOutcome(const QString &order)
    {
        // The transaction closes with this block and is never committed, so the gate is read on
        // its own before the delete runs.
        QString gate;
        {
            Transaction tx(db());
            const orders::DeleteGate g = orders::takeOrderForDelete(db(), order);
            // Any gate other than Open or Moved shows as "other".
            gate = g == orders::DeleteGate::Open ? "open" : g == orders::DeleteGate::Moved ? "moved" : "other";
        }
        try {
            orders::ReturnOrderForDelete(db(), order);
        } catch (const DbError &e) {
            // Only the moved-goods message counts as a refusal; any other error is appended as it
            // reads.
            return gate + (e.message() == orders::arrivedGoodsMovedText() ? "|refused" : "|" + e.message());
        }
        return gate + "|deleted";
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
    }
    void cleanupTestCase() { env.reset(); }
    // Every test function and data row starts from empty order data.
    void init() { clearOrderData(); }

    // --- Tables and procedures -------------------------------------------

    void orderNumberIsUnique()
    {
        addOrder(kHostile);
        bool refused = false;
        try {
            // The same number a second time has to fail with a DbError, leaving one row.
            addOrder(kHostile);
        } catch (const DbError &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(count("select count(*) from 委托单 where 委托单号=?", {kHostile}), 1);
    }

    void dispatchProcedureSetsOneWaybill()
    {
        addWaybill("W1", 5);
        addWaybill("W2", 5);
        Procedures::call(db(), "P_update_发货单_配车",
                         {{"单据状态", "正在配载"}, {"承运人名称", kHostile}, {"承运人电话", "139"},
                          {"承运人车牌号", "陕A1"}, {"委托单号", "WT9"}, {"中转单号", "Z1"}, {"运单号", " W1 "}});
        const RowSet rs = db().query("select 单据状态, 承运人名称, 承运人电话, 承运人车牌号, 委托单号, 中转单号 from 发货单 "
                                     "where 运单号=?",
                                     {"W1"});
        QStringList got;
        for (const QVariant &v : rs.rows[0])
            got << v.toString();
        QCOMPARE(got, (QStringList{"正在配载", kHostile, "139", "陕A1", "WT9", "Z1"}));
        // W2 keeps the state, carrier and order that addWaybill gave it, so the update reached one
        // waybill only.
        QCOMPARE(waybillState("W2"), QString("正在配载|王司机|WT-old"));
    }

    void selectLinesOfOneOrder()
    {
        addLine(kHostile, "W2", "发货单", 1, 1);
        addLine("WT-other", "W9", "发货单", 1, 1);
        addLine(kHostile, "W1", "到货单", 1, 1);
        // The padded order number still finds the two lines of kHostile, of both document types;
        // the other order's line is left out.
        const RowSet rs = linesOf(" " + kHostile + " ");
        QCOMPARE(rs.rows.size(), 2);
        QCOMPARE(orders::LoadingLine({&rs, 0}).text("运单号"), QString("W2"));
        // The lines come back in the order they were added, not sorted by waybill number.
        QCOMPARE(orders::LoadingLine({&rs, 1}).text("运单号"), QString("W1"));
        // The lines come with every column, the key included.
        QVERIFY(rs.column("ID") >= 0 && rs.column("Filiale2") >= 0 && rs.column("本单赔款") >= 0);
    }

    // The full forms store each input in the column of its name: the stock
    // insert its 76, the staging and line inserts the trip's number too.
    void fullCopyInsertStoresEveryInput_data()
    {
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QString>("table");
        QTest::newRow("stock") << "P_INSERT_库存表" << "库存表";
        QTest::newRow("staging") << "P_INSERT_临时_库存表" << "临时_库存表";
        QTest::newRow("loading line") << "P_INSERT_配载清单" << "配载清单";
    }
    void fullCopyInsertStoresEveryInput()
    {
        QFETCH(QString, proc);
        QFETCH(QString, table);
        const QStringList params = schema::stockInsertParameters();
        // Exactly 76 parameters, none twice.
        QCOMPARE(params.size(), 76);
        QCOMPARE(QStringList(params).removeDuplicates(), 0);
        QVERIFY(params.contains("要求到达日期"));
        // The staging and loading-line procedures take the order number as an extra first
        // parameter.
        const bool trip = table != "库存表";
        QCOMPARE(Procedures::parameters(proc), trip ? QStringList{"委托单号"} + params : params);
        schema::Table stock;
        for (const schema::Table &t : schema::waybillTables())
            if (t.name == "库存表")
                stock = t;
        ProcParams p;
        QHash<QString, QVariant> sent;
        // Gives each parameter column a value that no other column has: a money column at index 5
        // gets 5.25, and a text column named X at index 3 gets "X'3", quote included, so a value
        // stored in the wrong column fails the check.
        for (int i = 0; i < stock.columns.size(); ++i) {
            const schema::Column &c = stock.columns[i];
            if (!params.contains(c.name))
                continue;
            const QVariant v = c.type == schema::Type::Money ? QVariant(i + 0.25)
                                                             : QVariant(QStringLiteral("%1'%2").arg(c.name).arg(i));
            p.insert(c.name, v);
            sent.insert(c.name, v);
        }
        // Every parameter was found among the stock table's columns.
        QCOMPARE(sent.size(), 76);
        if (trip) {
            // Sent padded and expected back trimmed.
            p.insert("委托单号", " " + kHostile + " ");
            sent.insert("委托单号", kHostile);
        }
        Procedures::call(db(), proc, p);
        const RowSet rs = db().query(QStringLiteral("select * from %1").arg(table));
        QCOMPARE(rs.rows.size(), 1);
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            const QVariant got = rs.rows[0][rs.column(it.key())];
            // Money is compared as a number, since the stored value need not come back as the same
            // text.
            if (it.value().typeId() == QMetaType::Double)
                QCOMPARE(got.toDouble(), it.value().toDouble());
            else
                QCOMPARE(got.toString(), it.value().toString());
        }
    }

    // The short form completes the row from the waybill, so the loading
    // window's stock query (holding branch, destination) finds it again.
    void shortStockInsertCompletesFromWaybill_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("waybillExists");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("freight");
        QTest::newRow("origin stock") << "发货单" << true << "A" << "在始发仓" << "西安" << 10.0 << 100.0;
        // An arrival row is held by B, the destination, while 目的站 still reads 西安.
        QTest::newRow("destination stock holds the swapped pair") << "到货单" << true << "B" << "在目的仓" << "西安"
                                                                   << 10.0 << 100.0;
        QTest::newRow("voided waybill: what was given") << "发货单" << false << "" << "在始发仓" << "" << 0.0 << 0.0;
    }
    void shortStockInsertCompletesFromWaybill()
    {
        QFETCH(QString, type);
        QFETCH(bool, waybillExists);
        QFETCH(QString, holder);
        QFETCH(QString, state);
        QFETCH(QString, destination);
        QFETCH(double, total);
        QFETCH(double, freight);
        if (waybillExists)
            addWaybill("W1", 10);
        // The short form gets only the two quantities, the waybill, the goods number and the type;
        // the other columns come from the waybill when it exists.
        Procedures::call(db(), "P_INSERT_库存表",
                         {{"库存数量", 4.0}, {"已发数量", 4.0}, {"运单号", "W1"}, {"货物编号", "W1-H"}, {"单据类型", type}});
        const RowSet rs = db().query("select Filiale1, 单据状态, 目的站, 总数量, 总运费, 库存数量, 已发数量, 单据类型, "
                                     "货物编号 from 库存表 where 运单号=?",
                                     {"W1"});
        QCOMPARE(rs.rows.size(), 1);
        const auto &r = rs.rows[0];
        QCOMPARE(r[0].toString(), holder);
        QCOMPARE(r[1].toString(), state);
        QCOMPARE(r[2].toString(), destination);
        QCOMPARE(r[3].toDouble(), total);
        QCOMPARE(r[4].toDouble(), freight);
        QCOMPARE(r[5].toDouble(), 4.0);
        QCOMPARE(r[6].toDouble(), 4.0);
        QCOMPARE(r[7].toString(), type);
        QCOMPARE(r[8].toString(), QString("W1-H"));
        // The holding branch and destination find exactly one row, as the loading window's stock
        // query would.
        if (waybillExists)
            QCOMPARE(count("select count(*) from 库存表 where Filiale1=? and 目的站=?", {holder, "西安"}), 1);
    }

    // --- Totals ----------------------------------------------------------------

    void quantityTotals_data()
    {
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QStringList>("expected");
        // Three lines, quantities 4 + 3 + 2.5 = 9.5; the line on WT2 is not counted.
        QTest::newRow("three lines of both kinds") << true << QStringList{"3", "9.5", "7.5", "1.5"};
        // With no lines the count is "0" and the other totals are empty strings, not zeros.
        QTest::newRow("no lines") << false << QStringList{"0", "", "", ""};
    }
    void quantityTotals()
    {
        QFETCH(bool, withLines);
        QFETCH(QStringList, expected);
        if (withLines) {
            addLine("WT1", "W1", "发货单", 4, 10);
            addLine("WT1", "W2", "发货单", 3, 3);
            addLine("WT1", "W3", "到货单", 2.5, 6);
        }
        addLine("WT2", "W4", "发货单", 100, 100);
        // The padded order number is matched as WT1.
        const orders::QuantityTotals t = orders::quantityTotals(db(), " WT1 ");
        QCOMPARE((QStringList{t.count, t.quantity, t.weight, t.volume}), expected);
    }

    void moneyTotals_data()
    {
        QTest::addColumn<bool>("waybillLines");
        QTest::addColumn<double>("ownSums");
        QTest::addColumn<double>("collectAll");
        // The 发货单 lines carry 1 and 2, so each own total is 3; the arrival line's 20 counts only
        // in collectAll and cod, giving 23.
        QTest::newRow("waybill and arrival lines") << true << 3.0 << 3.0 + 20.0;
        QTest::newRow("only arrival lines") << false << 0.0 << 20.0;
    }
    void moneyTotals()
    {
        QFETCH(bool, waybillLines);
        QFETCH(double, ownSums);
        QFETCH(double, collectAll);
        if (waybillLines) {
            addLine("WT1", "W1", "发货单", 4, 10, 1);
            addLine("WT1", "W2", "发货单", 3, 3, 2);
        }
        addLine("WT1", "W3", "到货单", 2, 2, 20);
        addLine("WT2", "W4", "发货单", 1, 1, 500);
        const orders::MoneyTotals t = orders::moneyTotals(db(), "WT1");
        for (double v : {t.cash, t.monthly, t.collect, t.onReceipt, t.income, t.commission, t.claims, t.delivery,
                         t.transfer, t.premium})
            QCOMPARE(v, ownSums);
        QCOMPARE(t.collectAll, collectAll);
        QCOMPARE(t.cod, collectAll);
    }

    void branchAccountOnePerDeliveringBranch()
    {
        addOrder("WT1");
        addLine("WT1", "W1", "发货单", 1, 1, 10);
        addLine("WT1", "W2", "发货单", 1, 1, 5);
        addLine("WT1", "W3", "发货单", 1, 1, 7, "B"); // delivered by A
        // W3's delivering branch becomes the placeholder <司机>, so it forms a row of its own.
        db().exec("update 配载清单 set 提送网点=? where 运单号=?", {"<司机>", "W3"});
        insertRow("委托单网点帐", {{"委托单号", "WT1"}, {"提送网点", "旧的"}});
        insertRow("委托单网点帐", {{"委托单号", "WT2"}, {"提送网点", "别的"}});
        // The old WT1 row 旧的 is replaced, and WT2's row is left alone.
        const auto places = orders::rebuildBranchAccount(db(), "WT1", "A", "恒途物流");
        QCOMPARE(places.value_or("-"), QString("西安"));
        const RowSet rs = db().query("select 提送网点, 提送代码, 始发代码, 始发名称, 总票数, 应收提付款, 应收货款, 应付派送费, "
                                     "应收款, 应收余额, 应付款, 应付余额, 已收款, 已付款, 网点代付运费 from 委托单网点帐 "
                                     "where 委托单号=? order by 提送网点",
                                     {"WT1"});
        QCOMPARE(rs.rows.size(), 2);
        QStringList got;
        for (const auto &r : rs.rows) {
            QStringList f;
            for (const QVariant &v : r)
                f << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
            got << f.join(u'|');
        }
        QCOMPARE(got, (QStringList{"<司机>|A|A|恒途物流|1|7|7|7|14|14|7|7|0|0|0",
                                   "西安|B|A|恒途物流|2|15|15|15|30|30|15|15|0|0|0"}));
        QCOMPARE(count("select count(*) from 委托单网点帐 where 委托单号=?", {"WT2"}), 1);
    }

    // Another workstation acts on the order with its transaction open while
    // this one rebuilds the account: a rebuild of its own leaves one row per
    // delivering branch, not one per workstation; the order delete (the order
    // and its account rows) leaves no row of the deleted order behind.
    void branchAccountBesideAnotherWorkstation_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<QString>("returned");
        QTest::newRow("rebuilt twice at once") << false << QStringList{"西安"} << "西安";
        QTest::newRow("deleted meanwhile") << true << QStringList{} << "-";
    }
    void branchAccountBesideAnotherWorkstation()
    {
        QFETCH(bool, deleting);
        QFETCH(QStringList, places);
        QFETCH(QString, returned);
        addOrder("000001");
        addLine("000001", "W1", "发货单", 1, 1, 10);
        // A first rebuild, so there is already an account row for both workstations to act on.
        orders::rebuildBranchAccount(db(), "000001", "A", "恒途物流");
        std::optional<QString> got;
        {
            // OtherWorkstation runs the callback on its own connection while this test goes on.
            OtherWorkstation other(*env, [deleting](DbConnection &c) {
                if (!deleting) {
                    orders::rebuildBranchAccount(c, "000001", "A", "恒途物流");
                    return;
                }
                c.takeRows("委托单", "委托单号=?", {"000001"});
                c.exec("delete from 委托单网点帐 where 委托单号=?", {"000001"});
                c.exec("delete from 委托单 where 委托单号=?", {"000001"});
            });
            // This rebuild runs while the other workstation's transaction is still open.
            got = orders::rebuildBranchAccount(db(), "000001", "A", "恒途物流");
            // finish has to report success before the rows are checked.
            QVERIFY(other.finish());
        }
        // When the order was deleted meanwhile the rebuild returns nothing, shown as "-".
        QCOMPARE(got.value_or("-"), returned);
        QCOMPARE(column("select 提送网点 from 委托单网点帐 where 委托单号=?", {"000001"}), places);
        if (!deleting)
            QCOMPARE(db().scalar("select 应收提付款 from 委托单网点帐 where 委托单号=?", {"000001"}).toDouble(), 10.0);
    }

    // --- Returning goods to stock ----------------------------------------------

    // Waybill W1 of 10 件 with 4 on the order (line money 7); "split"
    // leaves 6 in its origin stock row (money 10).
    void returnOneLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("stock"); // 库存数量/已发数量/总运费/运单总金额
        using K = orders::ReturnKind;
        // Every kind hands back the line's own pieces and eighteen money
        // columns: the waybill's full money may travel with another part.
        QTest::newRow("剔除, loaded whole: a new row from the line") << int(K::Remove) << false << "4/4/7/7";
        QTest::newRow("清空, loaded whole") << int(K::Clear) << false << "4/4/7/7";
        QTest::newRow("删除, loaded whole") << int(K::Delete) << false << "4/4/7/7";
        // The held 6 pieces plus the line's 4 make 10 with none sent, and the money is 10 + 7 =
        // 17.
        QTest::newRow("剔除, split: all eighteen added back") << int(K::Remove) << true << "10/0/17/17";
        QTest::newRow("清空, split") << int(K::Clear) << true << "10/0/17/17";
        QTest::newRow("删除, split") << int(K::Delete) << true << "10/0/17/17";
    }
    void returnOneLine()
    {
        QFETCH(int, kind);
        QFETCH(bool, split);
        QFETCH(QString, stock);
        addWaybill("W1", 10);
        if (split)
            addStock("W1", "发货单", "A", 6, 10);
        addLine("WT1", "W1", "发货单", 4, 10, 7);
        addLine("WT1", "W2", "发货单", 1, 1, 7);
        const RowSet rs = linesOf("WT1");
        {
            Transaction tx(db());
            // Only W1's line is returned, inside a committed transaction; W2's line stays on the
            // order.
            orders::ReturnLineToStock(db(), lineOf(rs, "W1").value("ID"), orders::ReturnKind(kind));
            tx.commit();
        }
        QCOMPARE(stockOf("W1", "发货单", "A"), stock);
        QCOMPARE(column("select 运单号 from 配载清单"), QStringList{"W2"});
        // The waybill is back in its origin stock, with carrier and order cleared.
        QCOMPARE(waybillState("W1"), QString("在始发仓||"));
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {"W1"}), QString("在始发仓"));
        QCOMPARE(eventsOf("W1"), QStringList{"在始发仓"});
        // A new row carries the line's copy.
        if (!split)
            QCOMPARE(text("select 品名 from 库存表 where 运单号=?", {"W1"}), QString("机器"));
    }

    // A line loaded from a destination stock changes only that stock.
    void arrivalLineLeavesWaybillAlone_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("stock");
        using K = orders::ReturnKind;
        QTest::newRow("剔除, re-created at its branch from the line") << int(K::Remove) << false << "4/4/7/7";
        QTest::newRow("删除, re-created from the line") << int(K::Delete) << false << "4/4/7/7";
        QTest::newRow("剔除, added to the row still held") << int(K::Remove) << true << "10/0/17/17";
    }
    void arrivalLineLeavesWaybillAlone()
    {
        QFETCH(int, kind);
        QFETCH(bool, held);
        QFETCH(QString, stock);
        addWaybill("W1", 10);
        if (held)
            addStock("W1", "到货单", "B", 6, 10);
        // A's 发货单 row holds 3 of 10; it has to stay 3/7/50/50, since only B's arrival row may
        // change.
        addStock("W1", "发货单", "A", 3, 10, 50); // another branch's row is not the one
        addLine("WT1", "W1", "到货单", 4, 10, 7, "B");
        const RowSet rs = linesOf("WT1");
        {
            Transaction tx(db());
            orders::ReturnLineToStock(db(), lineOf(rs, "W1").value("ID"), orders::ReturnKind(kind));
            tx.commit();
        }
        QCOMPARE(stockOf("W1", "到货单", "B"), stock);
        QCOMPARE(stockOf("W1", "发货单", "A"), QString("3/7/50/50"));
        // The waybill keeps its loading state, carrier and order, and no new event is written for
        // it.
        QCOMPARE(waybillState("W1"), QString("正在配载|王司机|WT-old"));
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {"W1"}), QString("正在配载"));
        QCOMPARE(eventsOf("W1"), (QStringList{"在始发仓", "正在配载"}));
        QCOMPARE(count("select count(*) from 配载清单"), 0);
    }

    // 清空 over three lines returns each waybill exactly once.
    void clearReturnsEachLineOnce()
    {
        addWaybill("W1", 4);
        addWaybill("W2", 10);
        addWaybill("W3", 5);
        addStock("W2", "发货单", "A", 6, 10);
        addLine("WT1", "W1", "发货单", 4, 4);
        addLine("WT1", "W2", "发货单", 4, 10);
        addLine("WT1", "W3", "到货单", 5, 5, 1, "B");
        addLine("WT2", "W4", "发货单", 1, 1);
        // Returns the number of lines handed back: 3, with WT2's line untouched.
        QCOMPARE(orders::ClearOrderLines(db(), "WT1"), 3);
        QCOMPARE(stockOf("W1", "发货单", "A"), QString("4/4/1/1"));
        // W2 was split: the held 6 plus the line's 4 make 10, with money 10 + 1 = 11; W1 and W3
        // get new rows.
        QCOMPARE(stockOf("W2", "发货单", "A"), QString("10/0/11/11"));
        QCOMPARE(stockOf("W3", "到货单", "B"), QString("5/5/1/1"));
        // Three stock rows, one per waybill, so no line was returned twice.
        QCOMPARE(count("select count(*) from 库存表"), 3);
        QCOMPARE(column("select 委托单号 from 配载清单"), QStringList{"WT2"});
        QCOMPARE(waybillState("W3"), QString("正在配载|王司机|WT-old"));
    }

    // A failure on the third line leaves all three on the order, and stock
    // and waybills as they were.
    void clearFailureRollsBack()
    {
        addWaybill("W1", 4);
        addWaybill("W2", 10);
        addWaybill("W3", 5);
        addStock("W2", "发货单", "A", 6, 10);
        addLine("WT1", "W1", "发货单", 4, 4);
        addLine("WT1", "W2", "发货单", 4, 10);
        addLine("WT1", "W3", "发货单", 5, 5);
        // Swaps in a procedure that fails on the third waybill, W3, after the first two have been
        // handed back.
        Procedures::add("P_update_货物信息", {"@状态", "@运单号"}, [](DbConnection &c, const ProcParams &p) {
            if (p.value("运单号").toString() == "W3")
                throw DbError("货物信息 locked");
            c.exec("update 货物信息 set 状态=? where 运单号=?", {p.value("状态"), p.value("运单号")});
            return RowSet();
        });
        bool failed = false;
        try {
            orders::ClearOrderLines(db(), "WT1");
        } catch (const DbError &) {
            failed = true;
        }
        // The real procedures are put back before any check, since a failing QCOMPARE returns from
        // the test and would leave the failing stub for the tests after it.
        schema::registerWaybillProcedures();
        QVERIFY(failed);
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号=?", {"WT1"}), 3);
        // W2's row is as it was, and the single stock row shows that W1's new row was undone.
        QCOMPARE(stockOf("W2", "发货单", "A"), QString("6/4/10/10"));
        QCOMPARE(count("select count(*) from 库存表"), 1);
        for (const char *no : {"W1", "W2", "W3"}) {
            QCOMPARE(waybillState(no), QString("正在配载|王司机|WT-old"));
            QCOMPARE(eventsOf(no), (QStringList{"在始发仓", "正在配载"}));
        }
    }

    // The delete returns the lines read by the order's number and removes
    // the order's lines and accounts, not another order's.
    void deleteReturnsLinesAndAccounts()
    {
        addOrder("WT1");
        addOrder("WT2");
        addWaybill("W1", 4);
        addWaybill("W2", 10);
        addWaybill("W3", 5);
        addStock("W2", "发货单", "A", 6, 10);
        addLine("WT1", "W1", "发货单", 4, 4, 3);
        addLine("WT1", "W2", "发货单", 4, 10, 3);
        addLine("WT1", "W3", "到货单", 5, 5, 3, "B");
        addLine("WT2", "W4", "发货单", 1, 1);
        for (const char *order : {"WT1", "WT2"}) {
            insertRow("网点往来帐", {{"委托单号", order}});
            insertRow("委托单网点帐", {{"委托单号", order}});
        }
        // Returns the three lines of WT1; WT2's line is not touched.
        QCOMPARE(orders::ReturnOrderForDelete(db(), "WT1"), 3);
        QCOMPARE(stockOf("W1", "发货单", "A"), QString("4/4/3/3"));
        // The held 6 plus the line's 4 give 10, with money 10 + 3 = 13.
        QCOMPARE(stockOf("W2", "发货单", "A"), QString("10/0/13/13"));
        QCOMPARE(stockOf("W3", "到货单", "B"), QString("5/5/3/3"));
        QCOMPARE(waybillState("W1"), QString("在始发仓||"));
        QCOMPARE(waybillState("W2"), QString("在始发仓||"));
        for (const char *table : {"配载清单", "网点往来帐", "委托单网点帐"})
            QCOMPARE(column(QStringLiteral("select 委托单号 from %1").arg(QString::fromUtf8(table))),
                     QStringList{"WT2"});
    }

    // The destination row an arrival wrote goes with an arrived order; a
    // destination row of another trip's part stays. Goods that went on from
    // the arrival's row (signed off, or part of them loaded onward) are not
    // taken back: the delete is refused and nothing changes.
    void deleteAndDestinationStock_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("atDestination");
        QTest::addColumn<QString>("destinationLeft");
        QTest::newRow("arrived: its arrival's row goes") << "到终点" << 4.0 << "";
        QTest::newRow("not arrived: another trip's arrival stays") << "在途中" << 3.0 << "3/0/10/10";
        QTest::newRow("arrived, part loaded onward: refused") << "到终点" << 3.0 << "3/0/10/10";
        QTest::newRow("arrived, signed off: refused") << "到终点" << 0.0 << "";
    }
    void deleteAndDestinationStock()
    {
        QFETCH(QString, state);
        QFETCH(double, atDestination);
        QFETCH(QString, destinationLeft);
        addOrder("WT1", state);
        db().exec("update 委托单 set 核销标志='未核销' where 委托单号='WT1'");
        addWaybill("W1", 10);
        addStock("W1", "发货单", "A", 3, 10);
        // A destination row is added only when some goods are still held at B; 0 stands for goods
        // signed off, so no row.
        if (atDestination > 0)
            addStock("W1", "到货单", "B", atDestination, atDestination);
        addLine("WT1", "W1", "发货单", 4, 10, 1);
        // Refused only for an arrived order whose destination row no longer holds the 4 pieces
        // loaded: 3 means part went onward, 0 means they were signed off.
        const bool refused = state == "到终点" && atDestination != 4.0;
        QCOMPARE(deleteOutcome("WT1"), QString(refused ? "moved|refused" : "open|deleted"));
        // On delete the line's 4 go back to origin, 3 + 4 = 7 with 3 sent and money 10 + 1 = 11;
        // on refusal the row keeps 3/7/10/10.
        QCOMPARE(stockOf("W1", "发货单", "A"), QString(refused ? "3/7/10/10" : "7/3/11/11"));
        QCOMPARE(stockOf("W1", "到货单", "B"), destinationLeft);
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号='WT1'"), refused ? 1 : 0);
    }

    // Goods B held, loaded onto a trip that goes to B itself: its arrival
    // stocked them at B again, and the delete of that arrived trip takes that
    // row back with it (once), or is refused when they were signed off.
    void deleteOfATripBackToTheHoldingBranch_data()
    {
        QTest::addColumn<bool>("signedOff");
        QTest::newRow("still in B's stock") << false;
        QTest::newRow("signed off at B: refused") << true;
    }
    void deleteOfATripBackToTheHoldingBranch()
    {
        QFETCH(bool, signedOff);
        addOrder("WT1", "到终点");
        db().exec("update 委托单 set 核销标志='未核销' where 委托单号='WT1'");
        addWaybill("W1", 4);
        addLine("WT1", "W1", "到货单", 4, 4, 3, "B");
        // The trip goes to B, the same branch that held the goods.
        db().exec("update 配载清单 set Filiale2='B' where 委托单号='WT1'");
        if (!signedOff) {
            addStock("W1", "到货单", "B", 4, 4, 3);
            db().exec("update 库存表 set Filiale2='B' where 运单号='W1'");
        }
        QCOMPARE(deleteOutcome("WT1"), QString(signedOff ? "moved|refused" : "open|deleted"));
        // 4 and not 8 after the delete, so the goods are counted at B only once.
        QCOMPARE(number("select COALESCE(sum(库存数量),0) from 库存表 where 运单号='W1'"), signedOff ? 0.0 : 4.0);
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号='WT1'"), signedOff ? 1 : 0);
    }

    // Goods that arrived at 西安 on the first leg went on to 兰州 on a trip
    // that has left: deleting that trip gives them back to 西安's stock, and
    // the waybill is back where its first leg left it, unless another part
    // is still on an onward trip.
    void deleteOfADepartedOnwardTrip_data()
    {
        QTest::addColumn<bool>("otherPartOnTheRoad");
        QTest::newRow("the whole waybill") << false;
        QTest::newRow("another part still on the road") << true;
    }
    void deleteOfADepartedOnwardTrip()
    {
        QFETCH(bool, otherPartOnTheRoad);
        addOrder("WT1", "到终点");
        addOrder("WT2", "在途中");
        addWaybill("W1", 6);
        db().exec("update 发货单 set 单据状态='完全发货' where 运单号='W1'");
        addLine("WT1", "W1", "发货单", 6, 6, 3);
        // The onward trip WT2 from B to C carries all 6 pieces, or 4 when WT3 carries the other 2.
        addLine("WT2", "W1", "到货单", otherPartOnTheRoad ? 4 : 6, 6, 3, "B");
        db().exec("update 配载清单 set Filiale2='C' where 委托单号='WT2'");
        if (otherPartOnTheRoad) {
            addOrder("WT3", "在途中");
            addLine("WT3", "W1", "到货单", 2, 6, 0, "B");
            db().exec("update 配载清单 set Filiale2='C' where 委托单号='WT3'");
        }
        QCOMPARE(deleteOutcome("WT2"), QString("open|deleted"));
        // B gets back what WT2 carried: 4 or 6.
        QCOMPARE(number("select COALESCE(sum(库存数量),0) from 库存表 where 运单号='W1' and Filiale1='B'"),
                 otherPartOnTheRoad ? 4.0 : 6.0);
        // The waybill goes back to 在目的仓 only when no other part is still on an onward trip.
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号='W1'"),
                 QString(otherPartOnTheRoad ? "完全发货" : "在目的仓"));
    }

    // The delete's gate on the order's 网点往来帐 row: open while nothing of it
    // is received or paid and both flags read "未核销" (NULL counting so).
    void deleteGateOnTheBranchAccount_data()
    {
        QTest::addColumn<QString>("settlement");
        QTest::addColumn<bool>("open");
        QTest::newRow("untouched") << "已收款=0" << true;
        QTest::newRow("NULL flags") << "收款核销=NULL, 付款核销=NULL" << true;
        QTest::newRow("a cent received") << "已收款=0.01, 收款核销='部分核销'" << false;
        QTest::newRow("paid in full") << "已付款=80, 应付余额=0, 付款核销='已核销'" << false;
        QTest::newRow("settled with nothing owed") << "应收款=0, 应收余额=0, 收款核销='已核销'" << false;
    }
    void deleteGateOnTheBranchAccount()
    {
        QFETCH(QString, settlement);
        QFETCH(bool, open);
        addOrder("WT1");
        db().exec("update 委托单 set 核销标志='未核销' where 委托单号='WT1'");
        insertRow("网点往来帐", {{"委托单号", "WT1"}, {"应收款", 120.0}, {"应收余额", 120.0}, {"收款核销", "未核销"},
                                 {"应付款", 80.0}, {"应付余额", 80.0}, {"付款核销", "未核销"}});
        // The data row's text is put straight into the update, so the account row starts from a
        // known state and changes only in the columns that row names.
        db().exec("update 网点往来帐 set " + settlement + " where 委托单号='WT1'");
        // The gate is read inside an open transaction, as deleteOutcome reads it.
        Transaction tx(db());
        QCOMPARE(orders::takeOrderForDelete(db(), "WT1"),
                 open ? orders::DeleteGate::Open : orders::DeleteGate::BranchSettled);
    }
};

HENGTU_DB_TEST_MAIN(OrdersTest)
#include "dbt_orders.moc"
