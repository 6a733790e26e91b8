// Loading a trip on a real database and real widgets: 加入 and 全加 (a driver
// trip over "到货单" rows, decided on the order as saved with 分装, the moved row of a two-row waybill, a row taken
// meanwhile by another workstation), 移出 and 全移 into the right stock row
// or a re-created one, 查询, the grids' colour of a waybill in parts, 分装
// with its refusals and money, the commit into the order's lines and the
// order window, a failed commit, leaving the window, the order's lock, and
// the invariant of pieces and money. Two workstations: a line returned by
// both, an order departed or deleted under a stale order window or an open
// loading window, and Escape in the window.
#include "loadfixture.h"
#include "support/otherworkstation.h"
#include "platform/heldwrite.h"
#include "operations/U_yw_hwfz.h"
#include "operations/U_yw_pzzc.h"
#include "operations/arrival.h"
#include "operations/departure.h"
#include "operations/realtime.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/orderlock.h"
#include "waybill/ordertotals.h"
#include "waybill/returnstock.h"
#include "shell/commands.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/db/doclock.h"
#include "platform/db/storedproc.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QCheckBox>
#include <QThread>

#include <atomic>
#include <thread>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>

using namespace loadtest;

namespace {

const QString kHostile = QStringLiteral("O'Brien\"--; drop table 库存表;%_\\ 中");

loading::Trip tripNamed(const QString &order, bool driver = false)
{
    loading::Trip t;
    t.order = order;
    t.destination = "西安";
    t.carrier = "王师傅";
    t.phone = "029-8888";
    t.plate = "陕A12345";
    t.peerNumber = driver ? "" : "TH01";
    t.driverTrip = driver;
    return t;
}

QStringList listed(const DataSet *ds, const QString &fields = "运单号,单据类型")
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r) {
        QStringList f;
        for (const QString &c : fields.split(u','))
            f << ds->valueAt(r, c).toString();
        out << f.join(u' ');
    }
    out.sort();
    return out;
}

// "运单号 已发数量 库存数量 总运费" of the staging rows of an order.
QStringList staged(const QString &order)
{
    QStringList out;
    for (const auto &r : db().query("select 运单号, 已发数量, 库存数量, 总运费 from 临时_库存表 where 委托单号=? order by ID",
                                    {order})
                             .rows)
        out << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString()).arg(r[1].toDouble()).arg(r[2].toDouble()).arg(r[3].toDouble());
    return out;
}

QVariant rowOf(DataSet *ds, const QString &no, const QString &type)
{
    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->valueAt(r, "运单号").toString() == no && ds->valueAt(r, "单据类型").toString() == type) {
            ds->moveTo(r);
            return ds->value("ID");
        }
    return QVariant();
}

// A second workstation on the same database.
std::unique_ptr<DbConnection> secondConnection(const TestEnv &env)
{
    auto c = std::make_unique<DbConnection>(QStringLiteral("second_ws"));
    QString error;
    if (!openSharedDatabase(*c, env.folder(), env.ini(), false, &error))
        qWarning("%s", qPrintable(error));
    return c;
}

// The 运单号 of the rows a grid paints in this colour, as its view asks them.
QStringList paintedRows(DataGrid *g, const QColor &colour)
{
    QStringList out;
    const QAbstractItemModel *m = g->view()->model();
    for (int r = 0; r < g->rowCount(); ++r)
        if (m->index(r, 0).data(Qt::BackgroundRole).value<QColor>() == colour)
            out << g->cellText(r, "运单号");
    return out;
}

} // namespace

class LoadingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    const double fw = amount(1, 0); // W1's 总运费

    // The loading window on a trip, its list opened as the window opens.
    std::unique_ptr<TF_yw_pzzc> window(const loading::Trip &trip)
    {
        auto w = std::make_unique<TF_yw_pzzc>();
        if (!w->start(trip))
            return nullptr;
        return w;
    }

    // A saved driver or peer trip in the order window, set as F_yw_wtd.
    std::unique_ptr<TF_yw_wtd> orderWindow(bool driver)
    {
        auto e = std::make_unique<TF_yw_wtd>();
        e->setTripType(driver ? "司机发车" : "同行外包");
        e->edit3->setText("西安");
        setFieldText(e->mudwd, "西安");
        e->edit4->setText("王师傅");
        e->edit6->setText("陕A12345");
        e->edit7->setText("029-8888");
        e->thdh->setText("TH01");
        e->date2->setText("2024-03-02");
        e->edit21->setValue(1000);
        if (e->bbSaveClick() != TF_yw_wtd::SaveResult::Saved)
            return nullptr;
        e->setOpening(TF_yw_wtd::Opening::Editable, "未发车");
        e->openLines();
        return e;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        RegisterOperationsCommands();
        for (const auto &r : QList<QStringList>{{"西北", "西安"}, {"西北", "兰州"}})
            db().exec("insert into ZL_线路 (线路, 到达地, 停用) values (?, ?, '0')", {r[0], r[1]});
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        clearOrderData();
        db().exec("update 单据资料 set 号码规则=?, 当前号码=?, 单据前缀=? where 单据名称=?", {"自动加一", 0, "WT", "委托单"});
        stockedWaybill("W1", 1, 10);
        splitArrivedWaybill("W2", 2, "1");
        // The trips the tests load, open for loading.
        for (const char *t : {"T1", "T2", "T9"})
            insertRow("委托单", {{"委托单号", t}, {"单据状态", "未发车"}, {"发车类型", "同行外包"}, {"目的地", "西安"}});
        Msg::clearShown();
    }
    void cleanup() { Modal::setRunner({}); }

    // --- 加入, 全加 ----------------------------------------------------------

    // A driver trip takes no "到货单": 加入 refuses it, 全加 passes over it;
    // of a waybill held at two branches only the listed row goes.
    void addOnDriverTrip()
    {
        splitArrivedWaybill("W3", 3, "0");
        db().exec("update 库存表 set Filiale1='A' where 运单号='W3' and 单据类型='到货单'");
        db().exec("update 库存表 set Filiale1='B' where 运单号='W3' and 单据类型='发货单'");
        db().exec("update 委托单 set 发车类型='司机发车' where 委托单号='T1'");
        auto w = window(tripNamed("T1", true));
        QVERIFY(w);
        w->bbchaxClick();
        QCOMPARE(listed(w->CDS_SQL), (QStringList{"W1 发货单", "W2 发货单", "W3 到货单"}));
        QVERIFY(rowOf(w->CDS_SQL, "W3", "到货单").isValid());
        w->frame->run("bbjiaru");
        QCOMPARE(Msg::lastText(), loading::driverRefusedText());
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QVERIFY(staged("T1").isEmpty());
        QVERIFY(w->frame->run("bbquanjia"));
        QCOMPARE(staged("T1"), (QStringList{QString("W1 10 0 %1").arg(fw), "W2 6 0 0"}));
        QCOMPARE(listed(w->CDS_SQL), QStringList{"W3 到货单"});
        QCOMPARE(listed(w->ADO_SQL), (QStringList{"W1 发货单", "W2 发货单"}));
        // W2's part held at B stays, and so does W3's part at B.
        QCOMPARE(stockRows("W2"), QStringList{QString("B 到货单 4/4/%1/%2").arg(amount(2, 0)).arg(amount(2, 15))});
        QCOMPARE(stockRows("W3").size(), 2);
        QVERIFY(w->frame->isCommandEnabled("bbpeizai") && w->frame->isCommandEnabled("bbquanyi"));
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // The loading window read the trip as a peer's trip, or as a driver's;
    // another workstation then saves it the other way and holds its
    // transaction open while 加入, 全加 or 分装 runs on W2's arrived part: the
    // order as saved decides whether the trip takes it, not the window's copy
    // (全加 passing over it, as over any row the trip refuses).
    void driverTripAsSaved_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("toDriver");
        for (const char *c : {"bbjiaru", "bbquanjia", "bbfenzhuang"}) {
            QTest::addRow("%s, made a driver's trip", c) << QString(c) << true;
            QTest::addRow("%s, made a peer's trip", c) << QString(c) << false;
        }
    }
    void driverTripAsSaved()
    {
        QFETCH(QString, command);
        QFETCH(bool, toDriver);
        // W2's arrived part held at A as well, so the window lists it.
        db().exec("update 库存表 set Filiale1='A' where 运单号='W2' and 单据类型='到货单'");
        if (!toDriver)
            db().exec("update 委托单 set 发车类型='司机发车' where 委托单号='T1'");
        auto w = window(tripNamed("T1", !toDriver));
        QVERIFY(w);
        w->bbchaxClick();
        QCOMPARE(listed(w->CDS_SQL), (QStringList{"W1 发货单", "W2 到货单", "W2 发货单"}));
        QVERIFY(rowOf(w->CDS_SQL, "W2", "到货单").isValid());
        Msg::clearShown();
        bool asked = false;
        ModalScript script([&](QDialog *d) {
            auto *s = qobject_cast<TF_yw_hwfz *>(d);
            EXPECT(s);
            asked = true;
            s->fzjs->setValue(1);
            return s->bbOKClick() ? 1 : 0;
        });
        {
            HeldWrite other(*env, [&](DbConnection &c) {
                c.exec("update 委托单 set 发车类型=? where 委托单号='T1'",
                       {toDriver ? QString("司机发车") : QString("同行外包")});
            });
            w->frame->run(command);
            QVERIFY2(other.finish(), qPrintable(other.error()));
        }
        QCOMPARE(asked, command == "bbfenzhuang");
        if (toDriver) {
            // 全加 passes over what the trip refuses.
            if (command != "bbquanjia") {
                QCOMPARE(Msg::lastText(), loading::driverRefusedText());
                QCOMPARE(Msg::shown().last().title, QString("提示信息"));
            }
            QCOMPARE(count("select count(*) from 临时_库存表 where 单据类型='到货单'"), 0);
            QCOMPARE(number("select 库存数量 from 库存表 where 运单号='W2' and 单据类型='到货单'"), 4.0);
        } else {
            QVERIFY(Msg::lastText() != loading::driverRefusedText());
            QCOMPARE(count("select count(*) from 临时_库存表 where 单据类型='到货单'"), 1);
        }
        if (command == "bbquanjia")
            QCOMPARE(count("select count(*) from 临时_库存表 where 单据类型='发货单'"), 2);
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // Another workstation took a listed row: 加入 says so and writes
    // nothing; 全加 passes over it.
    void rowTakenMeanwhile()
    {
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        w->bbchaxClick();
        QCOMPARE(w->CDS_SQL->recordCount(), 2);
        auto other = secondConnection(*env);
        QCOMPARE(loading::addRow(*other, tripNamed("T9"), stockId("W1")), loading::Outcome::Done);
        other.reset();
        rowOf(w->CDS_SQL, "W1", "发货单");
        w->frame->run("bbjiaru");
        QCOMPARE(Msg::lastText(), loading::goneText());
        QVERIFY(staged("T1").isEmpty());
        QCOMPARE(staged("T9"), QStringList{QString("W1 10 0 %1").arg(fw)});
        QCOMPARE(listed(w->CDS_SQL), QStringList{"W2 发货单"});
        // A list read before the other took it: 全加 moves what is left.
        QCOMPARE(loading::addRows(db(), tripNamed("T1"), {stockId("W2"), QVariant(qlonglong(999999))}), 1);
        QCOMPARE(staged("T1"), QStringList{"W2 6 0 0"});
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // --- 移出, 全移 ----------------------------------------------------------

    void removeBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("waybill");
        QTest::addColumn<QStringList>("stock");
        const QString whole = QString("A 发货单 10/0/%1/%2").arg(fw).arg(amount(1, 15));
        for (bool all : {false, true}) {
            const char *verb = all ? "全移" : "移出";
            QTest::addRow("split 4 of 10, %s: one row of 10", verb) << "split" << all << "W1" << QStringList{whole};
            QTest::addRow("loaded whole, %s: re-created whole", verb)
                << "add" << all << "W1" << QStringList{QString("A 发货单 10/10/%1/%2").arg(fw).arg(amount(1, 15))};
            QTest::addRow("destination part, %s: back to its own branch and type", verb)
                << "addB" << all << "W2"
                << QStringList{"A 发货单 6/4/0/0", QString("B 到货单 4/4/%1/%2").arg(amount(2, 0)).arg(amount(2, 15))};
        }
    }
    void removeBack()
    {
        QFETCH(QString, how);
        QFETCH(bool, all);
        QFETCH(QString, waybill);
        QFETCH(QStringList, stock);
        const loading::Trip t = tripNamed("T1");
        if (how == "split")
            QCOMPARE(loading::split(db(), t, stockId("W1"), 10, 4), loading::SplitResult::Done);
        else if (how == "add")
            QCOMPARE(loading::addRow(db(), t, stockId("W1")), loading::Outcome::Done);
        else {
            QCOMPARE(loading::addRow(db(), t, stockId("W2", "B")), loading::Outcome::Done);
            QCOMPARE(stockRows("W2"), QStringList{"A 发货单 6/4/0/0"});
        }
        QCOMPARE(invariantBreaks(), QStringList());
        if (all) {
            QCOMPARE(loading::removeAll(db(), "T1"), 1);
        } else {
            const QVariant id = db().scalar("select ID from 临时_库存表 where 委托单号='T1'");
            QVERIFY(loading::removeRow(db(), "T1", id));
            QVERIFY(!loading::removeRow(db(), "T1", id)); // gone: nothing more
        }
        QVERIFY(staged("T1").isEmpty());
        QCOMPARE(stockRows(waybill), stock);
        QCOMPARE(invariantBreaks(), QStringList());
        if (how == "add") {
            // Every column of the copy comes back.
            const RowSet s = db().query("select * from 库存表 where 运单号='W1'");
            const auto w = waybillCopy("W1", 1, 10);
            for (const QString &c : loading::copyColumns()) {
                const QVariant want = c == "已发数量" ? QVariant(10.0) : w.value(c);
                const QVariant got = s.rows[0][s.column(c)];
                if (want.typeId() == QMetaType::Double)
                    QVERIFY2(qFuzzyCompare(got.toDouble(), want.toDouble()), qPrintable(c));
                else
                    QVERIFY2(got.toString() == want.toString(), qPrintable(c + ": " + got.toString()));
            }
        }
    }

    // --- 查询 ------------------------------------------------------------------

    void query_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("own branch") << "A" << false << "<所有单据>" << "运单号" << "" << QStringList{"W1 发货单 A", "W2 发货单 A"};
        QTest::newRow("含下级") << "A" << true << "<所有单据>" << "运单号" << ""
                             << QStringList{"W1 发货单 A", "W2 发货单 A", "W2 到货单 AB", "W4 发货单 AB"};
        QTest::newRow("中转单 at the transfer branch") << "AB" << false << "中转单" << "运单号" << ""
                                                    << QStringList{"W2 到货单 AB"};
        QTest::newRow("中转单 with 含下级") << "A" << true << "中转单" << "运单号" << ""
                                        << QStringList{"W2 发货单 A", "W2 到货单 AB"};
        QTest::newRow("到货单 at A alone: none") << "A" << false << "到货单" << "运单号" << "" << QStringList{};
        QTest::newRow("发货单 by shipper") << "A" << true << "发货单" << "发货人" << "W4" << QStringList{"W4 发货单 AB"};
        QTest::newRow("hostile text") << "A" << true << "<所有单据>" << "发货人" << kHostile << QStringList{};
        QTest::newRow("a typed % is literal") << "A" << true << "<所有单据>" << "运单号" << "%" << QStringList{};
    }
    void query()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        rows.sort();
        stockedWaybill("W4", 4, 3);
        db().exec("update 库存表 set Filiale1='AB' where 运单号='W4'");
        // W2's part arrived at the transfer branch AB.
        db().exec("update 库存表 set Filiale1='AB' where 运单号='W2' and 单据类型='到货单'");
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        w->Edit3->sub->setChecked(sub);
        for (int i = 0; i < w->Edit3->code->count(); ++i)
            if (w->Edit3->code->itemData(i).toString() == branch)
                w->Edit3->code->setCurrentIndex(i);
        QCOMPARE(w->Edit3->branchCode(), branch);
        w->djlx->setCurrentText(kind);
        QVERIFY(w->cxzd->choose(field));
        w->cxnr->setText(text);
        Msg::clearShown();
        w->bbchaxClick();
        QCOMPARE(listed(w->CDS_SQL, "运单号,单据类型,Filiale1"), rows);
        QCOMPARE(Msg::lastText(), rows.isEmpty() ? QString("没有相关数据！") : QString());
        QCOMPARE(w->frame->isCommandEnabled("bbjiaru"), !rows.isEmpty());
    }

    // The list shows what the stock row holds: the remainder of a split
    // carries no money, and 加入 takes none onto the trip.
    void queryShowsTheStockRowsMoney()
    {
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        w->bbchaxClick();
        rowOf(w->CDS_SQL, "W2", "发货单");
        QCOMPARE(w->CDS_SQL->number("运单总金额"), 0.0);
        QCOMPARE(w->CDS_SQL->number("库存数量"), 6.0);
        QCOMPARE(w->CDS_SQL->text("品名"), QString("整机"));
        w->frame->run("bbjiaru");
        QCOMPARE(staged("T1"), QStringList{"W2 6 0 0"});
        // Filled from the waybill only where the stock row is empty.
        db().exec("update 库存表 set 品名='' where 运单号='W1'");
        w->bbchaxClick();
        rowOf(w->CDS_SQL, "W1", "发货单");
        QCOMPARE(w->CDS_SQL->text("品名"), QString("整机"));
        // The grids: footers and the colour of a waybill in parts.
        QCOMPARE(w->MainGrid->footerText("运单号"), QString("票数: 1"));
        QCOMPARE(w->MainGrid2->footerText("运单号"), QString("条数: 1"));
        QCOMPARE(w->MainGrid2->footerText("已发数量"), QString());
        QCOMPARE(w->MainGrid->footerText("库存数量"), QString("10"));
        // A waybill in parts is painted in both grids.
        db().exec("update 库存表 set 库存数量=7 where 运单号='W1'");
        stockedWaybill("W6", 6, 3);
        stockedWaybill("W7", 7, 2);
        w->bbchaxClick();
        rowOf(w->CDS_SQL, "W7", "发货单");
        w->frame->run("bbjiaru");
        const QColor parts(0xE9, 0xCB, 0x56);
        for (int r = 0; r < w->CDS_SQL->recordCount(); ++r)
            QCOMPARE(orders::partLeftColour(w->CDS_SQL, r, "库存数量") == parts,
                     w->CDS_SQL->valueAt(r, "运单号").toString() == "W1");
        for (int r = 0; r < w->ADO_SQL->recordCount(); ++r)
            QCOMPARE(orders::partLeftColour(w->ADO_SQL, r, "已发数量") == parts,
                     w->ADO_SQL->valueAt(r, "运单号").toString() == "W2");
        // An empty count is not a part.
        db().exec("update 库存表 set 库存数量=NULL where 运单号='W1'");
        w->bbchaxClick();
        rowOf(w->CDS_SQL, "W1", "发货单");
        QVERIFY(!orders::partLeftColour(w->CDS_SQL, w->CDS_SQL->recNo(), "库存数量").isValid());
        db().exec("update 库存表 set 库存数量=7 where 运单号='W1'");
        w->bbchaxClick();
        rowOf(w->CDS_SQL, "W6", "发货单");
        w->MainGrid->selectDataSetRow(w->CDS_SQL->recNo());
        w->ADO_SQL->last();
        w->MainGrid2->selectDataSetRow(w->ADO_SQL->recNo());
        grab(w.get(), "loading_window");
    }

    // The grids paint a waybill in parts: W2, split earlier (6 of its 10
    // pieces in stock), in the stock list, and its staged part once added.
    void gridsPaintParts()
    {
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        w->bbchaxClick();
        QCOMPARE(w->MainGrid->rowCount(), 2);
        const QColor parts(0xE9, 0xCB, 0x56);
        QCOMPARE(paintedRows(w->MainGrid, parts), QStringList{"W2"});
        rowOf(w->CDS_SQL, "W2", "发货单");
        QVERIFY(w->frame->run("bbjiaru"));
        QCOMPARE(paintedRows(w->MainGrid2, parts), QStringList{"W2"});
        QCOMPARE(paintedRows(w->MainGrid, parts), QStringList{});
        QCOMPARE(w->MainGrid->rowCount(), 1);
    }

    // --- 分装 ------------------------------------------------------------------

    // The refusals in their order; each leaves stock and staging as they were.
    void splitRefusals_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<QString>("message");
        QTest::newRow("already staged on the trip, even with 0") << "staged" << 0
            << "不能把货物分装到同一委托单上，请检查是否已经分装过该货物到该委托单上！";
        QTest::newRow("already a line of the trip") << "line" << 2
            << "不能把货物分装到同一委托单上，请检查是否已经分装过该货物到该委托单上！";
        QTest::newRow("zero") << "" << 0 << "分装件数不能为0！";
        QTest::newRow("more than in stock") << "" << 11 << "注意：分装件数不能超过库存件数！";
        QTest::newRow("all in stock") << "" << 10 << "分装件数不能等于库存件数！";
        QTest::newRow("stock taken down meanwhile") << "stale" << 5 << "注意：分装件数不能超过库存件数！";
    }
    void splitRefusals()
    {
        QFETCH(QString, before);
        QFETCH(int, pieces);
        QFETCH(QString, message);
        stockedWaybill("W5", 5, 10);
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        if (before == "staged")
            QCOMPARE(loading::split(db(), tripNamed("T1"), stockId("W5"), 10, 1), loading::SplitResult::Done);
        if (before == "line")
            addLine("T1", "W5", "发货单", 1, 10);
        w->bbchaxClick();
        if (before == "stale") {
            auto other = secondConnection(*env);
            QCOMPARE(loading::split(*other, tripNamed("T9"), stockId("W5"), 10, 7), loading::SplitResult::Done);
        }
        const QStringList stockBefore = stockRows("W5");
        const QStringList stagedBefore = staged("T1");
        rowOf(w->CDS_SQL, "W5", "发货单");
        bool ran = false;
        ModalScript script([&](QDialog *d) {
            auto *s = qobject_cast<TF_yw_hwfz *>(d);
            EXPECT(s);
            EXPECT_EQ(s->Edit1->text(), QString("W5"));
            EXPECT_EQ(s->edit9->text(), before == "staged" ? QString("9") : QString("10"));
            EXPECT_EQ(s->edit5->text(), QString("木箱"));
            EXPECT(s->fzjs->minimum() == 0);
            s->fzjs->setValue(pieces);
            EXPECT(!s->bbOKClick());
            ran = true;
            return 0;
        });
        w->frame->run("bbfenzhuang");
        QVERIFY(ran);
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(stockRows("W5"), stockBefore);
        QCOMPARE(staged("T1"), stagedBefore);
        if (before != "line") // that line is the fixture's own, not taken from stock
            QCOMPARE(invariantBreaks(), QStringList());
    }

    // The first part that leaves a stock takes the money; a later part none.
    void splitMoney()
    {
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        rowOf(w->CDS_SQL, "W1", "发货单");
        ModalScript script([&](QDialog *d) {
            auto *s = qobject_cast<TF_yw_hwfz *>(d);
            s->fzjs->setValue(4);
            grab(s, "split_dialog");
            return s->bbOKClick() ? 1 : 0;
        });
        w->frame->run("bbfenzhuang");
        QCOMPARE(staged("T1"), QStringList{QString("W1 4 6 %1").arg(fw)});
        QCOMPARE(stockRows("W1"), QStringList{"A 发货单 6/4/0/0"});
        QCOMPARE(number("select 总数量 from 临时_库存表 where 运单号='W1'"), 10.0);
        QCOMPARE(number("select 总重量 from 临时_库存表 where 运单号='W1'"), 120.5);
        // Both lists followed.
        QCOMPARE(listed(w->ADO_SQL), QStringList{"W1 发货单"});
        rowOf(w->CDS_SQL, "W1", "发货单");
        QCOMPARE(w->CDS_SQL->number("库存数量"), 6.0);
        QCOMPARE(loading::split(db(), tripNamed("T2"), stockId("W1"), 6, 2), loading::SplitResult::Done);
        QCOMPARE(staged("T2"), QStringList{"W1 2 4 0"});
        QCOMPARE(stockRows("W1"), QStringList{"A 发货单 4/6/0/0"});
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // --- Commit ----------------------------------------------------------------

    // A second part merges into the waybill's line; states by type; one
    // event per row; the order window shows the trip and saves its totals.
    void commitIntoTheOrder()
    {
        auto e = orderWindow(false);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        const loading::Trip t = tripNamed(order);
        QCOMPARE(loading::split(db(), t, stockId("W1"), 10, 4), loading::SplitResult::Done);
        QCOMPARE(loading::commit(db(), t, "admin"), 1);
        QCOMPARE(loading::addRow(db(), t, stockId("W1")), loading::Outcome::Done);
        QCOMPARE(loading::addRow(db(), t, stockId("W2", "B")), loading::Outcome::Done);
        db().exec("delete from 货物流程");
        {
            ModalScript script([&](QDialog *d) {
                auto *w = qobject_cast<TF_yw_pzzc *>(d);
                EXPECT(w);
                EXPECT_EQ(w->ADO_SQL->recordCount(), 2);
                Msg::scriptAnswers({true});
                EXPECT(w->bbpeizaiClick());
                EXPECT(Msg::shown().last().icon == Msg::Icon::Information);
                return 1;
            });
            e->SpeedButton1Click();
        }
        QVERIFY(staged(order).isEmpty());
        const RowSet lines = db().query("select 运单号, 单据类型, 已发数量, 库存数量, 总运费, 佣金 from 配载清单 "
                                        "where 委托单号=? order by 运单号",
                                        {order});
        QCOMPARE(lines.rows.size(), 2);
        QCOMPARE(lines.rows[0][2].toDouble(), 10.0);
        QCOMPARE(lines.rows[0][3].toDouble(), 0.0);
        QCOMPARE(lines.rows[0][4].toDouble(), fw);
        QCOMPARE(lines.rows[0][5].toDouble(), amount(1, 16));
        QCOMPARE(lines.rows[1][1].toString(), QString("到货单"));
        QCOMPARE(lines.rows[1][2].toDouble(), 4.0);
        QCOMPARE(text("select 单据状态||'|'||承运人名称||'|'||委托单号||'|'||中转单号 from 发货单 where 运单号='W1'"),
                 QString("正在配载|王师傅|%1|TH01").arg(order));
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号='W2'"), QString("在始发仓"));
        QCOMPARE(column("select 状态 from 货物信息 order by 运单号"), (QStringList{"正在配载", "正在配载"}));
        QCOMPARE(column("select 运单号||'|'||状态||'|'||流程||'|'||操作员 from 货物流程 order by 运单号"),
                 (QStringList{"W1|正在配载|正在配载 目的站：西安|" + FrmQdck->User_Name,
                              "W2|正在配载|正在配载 目的站：西安|" + FrmQdck->User_Name}));
        // The order window.
        QCOMPARE(e->ADOStoredProc1->recordCount(), 2);
        QVERIFY(e->SpeedButton2->isEnabled() && e->SpeedButton3->isEnabled());
        QCOMPARE(e->Edit50->text(), QString("2"));
        QCOMPARE(e->edit18->text().toDouble(), 14.0);
        QVERIFY(e->bbxiugai->isEnabled());
        QCOMPARE(number("select 总票数 from 委托单 where 委托单号=?", {order}), 2.0);
        QCOMPARE(e->Edita[1]->count(), 3); // empty, 张三W1, 张三W2
        QCOMPARE(invariantBreaks(), QStringList());
        // The lock went with the window.
        auto other = secondConnection(*env);
        QVERIFY(orders::lockOrder(*other, order));
    }

    // The loading window read the trip when it opened. Another workstation
    // then saves the order in its editor with a new carrier, phone, plate
    // and transfer number, or as a driver's trip, and holds its transaction
    // open while the commit runs: the commit waits for the order and decides
    // on the order as saved, not on the window's copy.
    void commitTakesTheOrderAsSaved_data()
    {
        QTest::addColumn<bool>("toDriver");
        QTest::newRow("new carrier") << false;
        QTest::newRow("made a driver's trip") << true;
    }
    void commitTakesTheOrderAsSaved()
    {
        QFETCH(bool, toDriver);
        auto e = orderWindow(false);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        const loading::Trip shown = loading::tripOf(db(), order);
        QCOMPARE(shown.carrier, QString("王师傅"));
        QCOMPARE(loading::addRow(db(), shown, stockId("W1")), loading::Outcome::Done);
        QCOMPARE(loading::addRow(db(), shown, stockId("W2", "B")), loading::Outcome::Done);
        db().exec("delete from 货物流程");
        const QStringList before = staged(order);
        if (toDriver) {
            e->setTripType("司机发车");
        } else {
            e->edit4->setText("赵师傅");
            e->edit7->setText("0931-7777");
            e->edit6->setText("甘A54321");
            e->thdh->setText("TH02");
        }
        std::atomic<int> committed{-1};
        std::atomic<int> refused{-1};
        QString error;
        const QString folder = env->folder();
        const DbIniValues ini = env->ini();
        {
            Transaction held(db());
            QCOMPARE(e->bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
            std::thread loader([&] {
                DbConnection c(QStringLiteral("loading_ws"));
                QString failed;
                if (!openSharedDatabase(c, folder, ini, false, &failed)) {
                    error = failed;
                    return;
                }
                try {
                    loading::Outcome o = loading::Outcome::Done;
                    committed = loading::commit(c, shown, "admin", &o);
                    refused = int(o);
                } catch (const DbError &x) {
                    error = x.message();
                }
                c.close();
            });
            // PostgreSQL: until the commit waits for the order row; SQLite:
            // its transaction waits for this one's write lock meanwhile.
            for (int i = 0; i < 400; ++i) {
                if (env->isPostgres()) {
                    db().scalar("select pg_stat_clear_snapshot()");
                    if (count("select count(*) from pg_stat_activity where datname=current_database() "
                              "and wait_event_type='Lock'") > 0)
                        break;
                } else if (i == 60) {
                    break;
                }
                QThread::msleep(5);
            }
            held.commit();
            loader.join();
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (toDriver) {
            QCOMPARE(committed.load(), 0);
            QCOMPARE(refused.load(), int(loading::Outcome::DriverRefused));
            QCOMPARE(staged(order), before);
            QCOMPARE(count("select count(*) from 配载清单 where 委托单号=?", {order}), 0);
            QCOMPARE(text("select 单据状态 from 发货单 where 运单号='W1'"), QString("在始发仓"));
            QCOMPARE(count("select count(*) from 货物流程"), 0);
        } else {
            QCOMPARE(committed.load(), 2);
            QCOMPARE(refused.load(), int(loading::Outcome::Done));
            QCOMPARE(text("select 承运人名称||'|'||承运人电话||'|'||承运人车牌号||'|'||中转单号||'|'||委托单号 from 发货单 "
                          "where 运单号='W1'"),
                     QString("赵师傅|0931-7777|甘A54321|TH02|%1").arg(order));
            QCOMPARE(column("select 流程 from 货物流程 order by 运单号"),
                     (QStringList{"正在配载 目的站：西安", "正在配载 目的站：西安"}));
        }
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // A failure on the second row leaves staging, lines, states and events as they were.
    void commitFailureChangesNothing()
    {
        const loading::Trip t = tripNamed("T1");
        QCOMPARE(loading::addRows(db(), t, {stockId("W1"), stockId("W2")}), 2);
        const QStringList before = staged("T1");
        Procedures::add("P_update_货物信息", {"@状态", "@运单号"}, [](DbConnection &c, const ProcParams &p) {
            if (p.value("运单号").toString() == "W2")
                throw DbError("货物信息 locked");
            c.exec("update 货物信息 set 状态=? where 运单号=?", {p.value("状态"), p.value("运单号")});
            return RowSet();
        });
        bool failed = false;
        try {
            loading::commit(db(), t, "admin");
        } catch (const DbError &) {
            failed = true;
        }
        schema::registerWaybillProcedures();
        QVERIFY(failed);
        QCOMPARE(staged("T1"), before);
        QCOMPARE(count("select count(*) from 配载清单"), 0);
        QCOMPARE(count("select count(*) from 货物流程"), 0);
        QCOMPARE(column("select 状态 from 货物信息 order by 运单号"), (QStringList{"在始发仓", "在目的仓"}));
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号='W1'"), QString("在始发仓"));
    }

    // --- Leaving ---------------------------------------------------------------

    // Pictures of the two questions as the clerk sees them.
    void grabQuestions()
    {
        const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("HENGTU_GRAB_DIR not set");
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        w->bbchaxClick();
        w->frame->run("bbquanjia");
        QStringList grabbed;
        Msg::setBoxRunner([&](QMessageBox *box) {
            box->show();
            const QString name = QStringLiteral("pzzc-question-%1.png").arg(grabbed.size() + 1);
            box->grab().save(QDir(dir).filePath(name));
            grabbed << name;
            box->button(QMessageBox::No)->click();
        });
        w->bbpeizaiClick();
        w->frame->run("bbExit");
        Msg::setBoxRunner({});
        QCOMPARE(grabbed.size(), 2);
        QCOMPARE(staged("T1").size(), 2);
    }

    void leaving()
    {
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        w->bbchaxClick();
        w->frame->run("bbquanjia");
        QCOMPARE(staged("T1").size(), 2);
        Msg::scriptAnswers({false});
        w->frame->run("bbExit");
        QCOMPARE(Msg::lastText(), QString("正在配车，确定不用保存数据并退出吗？"));
        QCOMPARE(Msg::shown().last().icon, Msg::Icon::None);
        QCOMPARE(staged("T1").size(), 2);
        QVERIFY(w->holdsLock());
        Msg::scriptAnswers({true});
        w->frame->run("bbExit");
        QVERIFY(staged("T1").isEmpty());
        QVERIFY(!w->holdsLock());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(invariantBreaks(), QStringList());
        // Closed otherwise: back to stock without a question.
        auto w2 = window(tripNamed("T1"));
        QVERIFY(w2);
        w2->bbchaxClick();
        w2->frame->run("bbquanjia");
        Msg::clearShown();
        w2->reject();
        QVERIFY(Msg::shown().isEmpty());
        QVERIFY(staged("T1").isEmpty());
        QCOMPARE(stockRows("W1"), QStringList{QString("A 发货单 10/10/%1/%2").arg(fw).arg(amount(1, 15))});
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // --- The order's lock ------------------------------------------------------

    // While another workstation holds the order, 配载, 剔除 and 清空 refuse;
    // the window's lock is let go when it closes.
    void orderLock()
    {
        auto e = orderWindow(false);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        addLine(order, "W9", "发货单", 1, 1);
        e->openLines();
        auto other = secondConnection(*env);
        QVERIFY(orders::lockOrder(*other, order));
        if (!env->isPostgres()) {
            // SQLite: one writer at a time already, every lock is granted.
            QVERIFY(orders::lockOrder(db(), order));
            return;
        }
        bool opened = false;
        ModalScript script([&](QDialog *) {
            opened = true;
            return 0;
        });
        e->SpeedButton1Click();
        QVERIFY(!opened);
        QCOMPARE(Msg::lastText(), orders::orderBusyText());
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(!e->SpeedButton2Click());
        QCOMPARE(Msg::lastText(), orders::orderBusyText());
        Msg::scriptAnswers({true});
        QVERIFY(!e->SpeedButton3Click());
        QCOMPARE(Msg::lastText(), orders::orderBusyText());
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号=?", {order}), 1);
        // Let go there: the window takes it, the other cannot, until it closes.
        orders::unlockOrder(*other, order);
        {
            auto w = window(tripNamed(order));
            QVERIFY(w);
            QVERIFY(!orders::lockOrder(*other, order));
            Transaction tx(*other);
            QVERIFY(!orders::lockOrderForTransaction(*other, order));
        }
        QVERIFY(orders::lockOrder(*other, order));
        orders::unlockOrder(*other, order);
        // The key is the server's: the same on every connection, not another order's.
        QVERIFY(orders::lockOrder(*other, order + "X"));
        QVERIFY(orders::lockOrder(db(), order));
        orders::unlockOrder(db(), order);
    }

    // A server connection lost under the open window takes its lock with it:
    // the next command takes it again, or closes the window when another
    // workstation has it by then.
    void lockAfterAReconnect()
    {
        if (!env->isPostgres())
            QSKIP("an embedded database has no server connection to lose");
        auto e = orderWindow(false);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        auto other = secondConnection(*env);
        {
            auto w = window(tripNamed(order));
            QVERIFY(w);
            QVERIFY(EndServerSession(*other, db()));
            QVERIFY(orders::lockOrder(*other, order)); // free with the old session
            orders::unlockOrder(*other, order);
            QVERIFY(w->lockHeld());
            QVERIFY(!orders::lockOrder(*other, order));
            QVERIFY(EndServerSession(*other, db()));
            QVERIFY(orders::lockOrder(*other, order));
            Msg::clearShown();
            QVERIFY(!w->lockHeld());
            QCOMPARE(Msg::lastText(), orders::orderBusyText());
            QVERIFY(!w->holdsLock());
        }
        orders::unlockOrder(*other, order);
    }

    // --- Two workstations on one trip ------------------------------------------

    // 剔除 of one line by two workstations: the goods come back once. Either
    // the other's order window returned it and committed before this stale
    // one acts, or the other still holds its transaction open while this one
    // returns the same line.
    void lineReturnedOnce_data()
    {
        QTest::addColumn<bool>("heldOpen");
        QTest::newRow("two order windows, one after the other") << false;
        QTest::newRow("the other's transaction held open") << true;
    }
    void lineReturnedOnce()
    {
        QFETCH(bool, heldOpen);
        auto e = orderWindow(false);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        const loading::Trip t = tripNamed(order);
        QCOMPARE(loading::addRow(db(), t, stockId("W1")), loading::Outcome::Done);
        QCOMPARE(loading::commit(db(), t, "admin"), 1);
        e->openLines();
        const RowSet lines = db().query("select * from 配载清单 where 委托单号=?", {order});
        QCOMPARE(lines.rows.size(), 1);
        auto giveBack = [&](DbConnection &c) {
            QVERIFY(orders::lockOrderForTransaction(c, order));
            QVERIFY(orders::ReturnLineToStock(c, orders::LoadingLine{&lines, 0}.value("ID"), orders::ReturnKind::Remove));
        };
        const QString whole = QString("A 发货单 10/10/%1/%2").arg(fw).arg(amount(1, 15));
        if (heldOpen) {
            OtherWorkstation other(*env, [&](DbConnection &c) {
                orders::ReturnLineToStock(c, orders::LoadingLine{&lines, 0}.value("ID"), orders::ReturnKind::Remove);
            });
            // Waits for the other's commit, then finds the line gone.
            Transaction tx(db());
            QVERIFY(!orders::ReturnLineToStock(db(), orders::LoadingLine{&lines, 0}.value("ID"), orders::ReturnKind::Remove));
            tx.commit();
            QVERIFY(other.finish());
        } else {
            auto other = secondConnection(*env);
            {
                Transaction tx(*other);
                giveBack(*other);
                tx.commit();
            }
            Msg::clearShown();
            Msg::scriptAnswers({true});
            QVERIFY(!e->SpeedButton2Click());
            QCOMPARE(Msg::lastText(), loading::goneText());
            QCOMPARE(Msg::shown().last().title, QString("提示信息"));
            QCOMPARE(e->ADOStoredProc1->recordCount(), 0); // the lines as they are now
        }
        QCOMPARE(stockRows("W1"), QStringList{whole});
        QCOMPARE(count("select count(*) from 配载清单"), 0);
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // Another workstation departs or deletes the order after this order
    // window read it "未发车": every command on its lines and the change rule
    // refuse with the order's text and write nothing; the departure's branch
    // account still carries exactly what the trip's lines carry.
    void staleOrderWindow_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("command");
        for (const char *m : {"departed", "deleted"})
            for (const char *c : {"剔除", "清空", "配载", "加入", "全加", "分装", "commit", "修改"})
                QTest::addRow("%s, %s", m, c) << QString(m) << QString(c);
    }
    void staleOrderWindow()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, command);
        const bool departed = meanwhile == "departed";
        stockedWaybill("W3", 3, 5);
        auto e = orderWindow(true);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        const loading::Trip t = tripNamed(order, true);
        // W1 on the trip, its totals in the order as the commit leaves them;
        // W2's remainder staged; W3 in stock.
        QCOMPARE(loading::addRow(db(), t, stockId("W1")), loading::Outcome::Done);
        QCOMPARE(loading::commit(db(), t, "admin"), 1);
        e->openLines();
        e->CClick();
        e->BClick();
        QCOMPARE(loading::addRow(db(), t, stockId("W2")), loading::Outcome::Done);

        auto other = secondConnection(*env);
        if (departed) {
            departure::Input in{order, "2024-03-10", "2024-03-12", "1234", "早班", "other"};
            QCOMPARE(departure::depart(*other, in), departure::Outcome::Done);
        } else {
            Transaction tx(*other);
            QVERIFY(orders::lockOrderForTransaction(*other, order));
            orders::ReturnOrderForDelete(*other, order);
            other->exec("delete from 委托单 where 委托单号=?", {order});
            tx.commit();
        }
        auto snapshot = [&] {
            QStringList out;
            for (const char *t : {"库存表", "临时_库存表", "配载清单"})
                out << column(QStringLiteral("select 运单号||' '||已发数量||' '||库存数量 from %1 order by ID")
                                  .arg(QString::fromUtf8(t)))
                           .join(u',');
            out << column("select 单据状态 from 发货单 order by 运单号").join(u',');
            out << column("select 委托单号||' '||单据状态||' '||发车日期||' '||起始里程||' '||总票数 from 委托单 "
                          "order by ID")
                       .join(u',');
            out << QString::number(count("select count(*) from 货物流程"));
            out << logRows().join(u',');
            return out;
        };
        const QStringList before = snapshot();
        Msg::clearShown();
        const QString refusalText = departed ? QString("该委托单已经发车，不能配载！") : loading::goneText();
        const loading::Outcome refusal = departed ? loading::Outcome::Departed : loading::Outcome::OrderGone;
        loading::Outcome refused = loading::Outcome::Done;
        bool opened = false;
        ModalScript script([&](QDialog *) {
            opened = true;
            return 0;
        });
        if (command == "剔除" || command == "清空") {
            Msg::scriptAnswers({true});
            QVERIFY(!(command == "剔除" ? e->SpeedButton2Click() : e->SpeedButton3Click()));
        } else if (command == "配载") {
            e->SpeedButton1Click();
            QVERIFY(!opened);
        } else if (command == "加入") {
            QCOMPARE(loading::addRow(db(), t, stockId("W3")), refusal);
        } else if (command == "全加") {
            QCOMPARE(loading::addRows(db(), t, {stockId("W3")}, &refused), 0);
            QCOMPARE(refused, refusal);
        } else if (command == "分装") {
            QCOMPARE(loading::splitMessage(loading::split(db(), t, stockId("W3"), 5, 2)), refusalText);
        } else if (command == "commit") {
            QCOMPARE(loading::commit(db(), t, "admin", &refused), 0);
            QCOMPARE(refused, refusal);
        } else {
            QCOMPARE(e->bbxiugaiClick(),
                     departed ? TF_yw_wtd::ChangeResult::Stale : TF_yw_wtd::ChangeResult::NoOrder);
        }
        if (command == "配载") {
            // The refused opening takes what stays staged back to stock.
            QVERIFY(staged(order).isEmpty());
            QCOMPARE(snapshot().mid(2), before.mid(2));
        } else {
            QCOMPARE(snapshot(), before);
        }
        const bool windowCommand = command == "剔除" || command == "清空" || command == "配载" || command == "修改";
        if (windowCommand && !(command == "修改" && !departed)) {
            // 修改 says what it could not do; the loading commands say theirs.
            QCOMPARE(Msg::lastText(), command == "修改" ? QString("该委托单已经发车，不能修改！") : refusalText);
            QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        }
        if (departed) {
            // The departure's dates stand; the account carries the lines' money.
            QCOMPARE(text("select 发车日期||' '||起始里程 from 委托单 where 委托单号=?", {order}),
                     QString("2024-03-10 1234"));
            const RowSet a = db().query("select 总票数, 应收提付款, 应收货款, 应付派送费 from 网点往来帐 where 委托单号=?",
                                        {order});
            const RowSet l = db().query("select count(*), sum(提付), sum(代收货款), sum(派送费) from 配载清单 "
                                        "where 委托单号=?",
                                        {order});
            QCOMPARE(a.rows.size(), 1);
            QCOMPARE(l.rows[0][0].toDouble(), 1.0);
            for (int i = 0; i < 4; ++i)
                QVERIFY(cents(a.rows[0][i].toDouble(), l.rows[0][i].toDouble()));
        } else {
            QCOMPARE(count("select count(*) from 配载清单 where 委托单号=?", {order}), 0);
        }
        // Nothing stays staged to go back as the loading window's closing
        // gives it: the departure and the delete gave it back themselves.
        QVERIFY(staged(order).isEmpty());
        QCOMPARE(loading::removeAll(db(), order), 0);
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // The order departs or goes while the loading window is open (a
    // workstation that does not take the order's lock: a direct statement
    // here): 加入, 分装 and the commit say so, the window closes and its
    // staged rows go back to stock.
    void loadingWindowClosesWhenTheOrderGoes_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("command");
        for (const char *m : {"departed", "deleted"})
            for (const char *c : {"bbjiaru", "bbquanjia", "bbfenzhuang", "bbpeizai"})
                QTest::addRow("%s, %s", m, c) << QString(m) << QString(c);
    }
    void loadingWindowClosesWhenTheOrderGoes()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, command);
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        rowOf(w->CDS_SQL, "W1", "发货单");
        w->frame->run("bbjiaru");
        QCOMPARE(staged("T1").size(), 1);
        auto other = secondConnection(*env);
        if (meanwhile == "departed")
            other->exec("update 委托单 set 单据状态='在途中' where 委托单号='T1'");
        else
            other->exec("delete from 委托单 where 委托单号='T1'");
        rowOf(w->CDS_SQL, "W2", "发货单");
        Msg::clearShown();
        ModalScript script([&](QDialog *d) {
            auto *s = qobject_cast<TF_yw_hwfz *>(d);
            EXPECT(s);
            s->fzjs->setValue(2);
            EXPECT(!s->bbOKClick());
            return 0;
        });
        if (command == "bbpeizai")
            Msg::scriptAnswers({true});
        QVERIFY(w->frame->run(command));
        QCOMPARE(Msg::lastText(), meanwhile == "departed" ? QString("该委托单已经发车，不能配载！") : loading::goneText());
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!w->holdsLock());
        QVERIFY(staged("T1").isEmpty());
        QCOMPARE(count("select count(*) from 配载清单"), 0);
        QCOMPARE(stockRows("W1"), QStringList{QString("A 发货单 10/10/%1/%2").arg(fw).arg(amount(1, 15))});
        QCOMPARE(stockRows("W2").size(), 2);
        QCOMPARE(invariantBreaks(), QStringList());
        // Opened again on such an order: refused, nothing held.
        Msg::clearShown();
        QVERIFY(!window(tripNamed("T1")));
        QCOMPARE(Msg::lastText(), meanwhile == "departed" ? QString("该委托单已经发车，不能配载！") : loading::goneText());
        QVERIFY(orders::lockOrder(*other, "T1"));
        orders::unlockOrder(*other, "T1");
    }

    // Escape while rows are staged asks as 退出 does; No keeps the window and
    // its rows. With nothing staged Escape closes nothing.
    void escapeAsks()
    {
        auto w = window(tripNamed("T1"));
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        Msg::clearShown();
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(Msg::shown().isEmpty());
        QVERIFY(w->isVisible() && w->holdsLock());
        rowOf(w->CDS_SQL, "W1", "发货单");
        w->frame->run("bbjiaru");
        QCOMPARE(staged("T1").size(), 1);
        Msg::scriptAnswers({false});
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(Msg::lastText(), QString("正在配车，确定不用保存数据并退出吗？"));
        QCOMPARE(Msg::shown().last().title, QString("提示"));
        QVERIFY(w->isVisible() && w->holdsLock());
        QCOMPARE(staged("T1").size(), 1);
        Msg::scriptAnswers({true});
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->holdsLock());
        QVERIFY(staged("T1").isEmpty());
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // --- The invariant ---------------------------------------------------------

    // After every step of each sequence, each waybill's pieces and every
    // money column over stock, staging and lines add up to the waybill's.
    // --- What goes back is what the server holds ------------------------------

    // A staged part goes back while another workstation loads the stock row
    // it would go into: the goods get a row of their own instead of an
    // update that changes nothing.
    void putBackOntoRowGoneMeanwhile()
    {
        QCOMPARE(loading::split(db(), tripNamed("T1"), stockId("W1"), 10, 3), loading::SplitResult::Done);
        const QVariant part = db().scalar("select ID from 临时_库存表 where 委托单号='T1'");
        const QVariant rest = stockId("W1");
        {
            OtherWorkstation other(*env, [&](DbConnection &c) { loading::addRow(c, tripNamed("T2"), rest); });
            QVERIFY(loading::removeRow(db(), "T1", part));
            QVERIFY(other.finish());
        }
        QCOMPARE(staged("T2"), QStringList{"W1 7 0 0"});
        QCOMPARE(stockRows("W1"), QStringList{QString("A 发货单 3/3/%1/%2").arg(fw).arg(amount(1, 15))});
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // Both parts of a waybill come back at once and no stock row is left:
    // they meet in one row.
    void twoPartsBackAtOnce()
    {
        QCOMPARE(loading::split(db(), tripNamed("T1"), stockId("W1"), 10, 3), loading::SplitResult::Done);
        QCOMPARE(loading::commit(db(), tripNamed("T1"), "admin"), 1);
        QCOMPARE(loading::addRow(db(), tripNamed("T2"), stockId("W1")), loading::Outcome::Done);
        QCOMPARE(loading::commit(db(), tripNamed("T2"), "admin"), 1);
        QCOMPARE(stockRows("W1"), QStringList());
        const QVariant first = db().scalar("select ID from 配载清单 where 委托单号='T1'");
        const QVariant second = db().scalar("select ID from 配载清单 where 委托单号='T2'");
        {
            OtherWorkstation other(*env, [&](DbConnection &c) {
                orders::ReturnLineToStock(c, first, orders::ReturnKind::Remove);
            });
            Transaction tx(db());
            QVERIFY(orders::ReturnLineToStock(db(), second, orders::ReturnKind::Remove));
            tx.commit();
            QVERIFY(other.finish());
        }
        QCOMPARE(stockRows("W1"), QStringList{QString("A 发货单 10/0/%1/%2").arg(fw).arg(amount(1, 15))});
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // 剔除 in an order window that shows a 3-piece line, after another
    // workstation's real-time loading added the other 7 pieces into it: the
    // line goes back as the server holds it.
    void removeLineAsStored()
    {
        auto e = orderWindow(false);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        QCOMPARE(loading::split(db(), tripNamed(order), stockId("W1"), 10, 3), loading::SplitResult::Done);
        QCOMPARE(loading::commit(db(), tripNamed(order), "admin"), 1);
        e->openLines();
        QCOMPARE(e->ADOStoredProc1->number("已发数量"), 3.0);
        auto other = secondConnection(*env);
        QCOMPARE(realtime::add(*other, order, stockId("W1"), "other"), realtime::Outcome::Done);
        QCOMPARE(number("select 已发数量 from 配载清单 where 委托单号=?", {order}), 10.0);
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(e->SpeedButton2Click());
        QCOMPARE(count("select count(*) from 配载清单"), 0);
        QCOMPARE(number("select sum(库存数量) from 库存表 where 运单号='W1'"), 10.0);
        QCOMPARE(invariantBreaks(), QStringList());
        QCOMPARE(text("select 单据状态 from 发货单 where 运单号='W1'"), QString("在始发仓"));
    }

    // 修改 of the remark in an order window read before another
    // workstation's real-time loading added a COD waybill: the order keeps
    // the totals of its lines, and the window shows them.
    void changeKeepsLinesTotals()
    {
        auto e = orderWindow(false);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        e->CClick();
        e->BClick();
        auto other = secondConnection(*env);
        QCOMPARE(realtime::add(*other, order, stockId("W1"), "other"), realtime::Outcome::Done);
        const double cod = amount(1, 15);
        e->edit17->setText("改了备注");
        QCOMPARE(e->bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
        const RowSet o = db().query("select 总货款, 总数量, 总票数, 本车收入, 业务备注 from 委托单 where 委托单号=?", {order});
        QCOMPARE(o.rows[0][0].toDouble(), cod);
        QCOMPARE(o.rows[0][1].toDouble(), 10.0);
        QCOMPARE(o.rows[0][2].toDouble(), 1.0);
        QCOMPARE(o.rows[0][3].toDouble(), amount(1, 7)); // 运单总金额 of the line
        QCOMPARE(o.rows[0][4].toString(), QString("改了备注"));
        QCOMPARE(e->edit30->value(), cod);
        QCOMPARE(e->edit18->text().toDouble(), 10.0);
    }

    // 剔除 and the loading commit save the order's totals, not the window's
    // other fields: another workstation's change of the order stays.
    void totalsSaveKeepsOtherChanges()
    {
        auto e = orderWindow(false);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        F_yw_wtd = e.get();
        auto w = window(tripNamed(order));
        QVERIFY(w);
        QCOMPARE(loading::addRow(db(), tripNamed(order), stockId("W1")), loading::Outcome::Done);
        auto other = secondConnection(*env);
        other->exec("update 委托单 set 业务备注='另一台改的', 承运人名称='赵师傅' where 委托单号=?", {order});
        Msg::scriptAnswers({true});
        QVERIFY(w->bbpeizaiClick());
        QCOMPARE(text("select 业务备注||'|'||承运人名称||'|'||总票数 from 委托单 where 委托单号=?", {order}),
                 QString("另一台改的|赵师傅|1"));
        QCOMPARE(number("select 本车收入 from 委托单 where 委托单号=?", {order}), amount(1, 7));
        other->exec("update 委托单 set 业务备注='又改了' where 委托单号=?", {order});
        Msg::scriptAnswers({true});
        QVERIFY(e->SpeedButton2Click());
        QCOMPARE(text("select 业务备注||'|'||承运人名称||'|'||总票数 from 委托单 where 委托单号=?", {order}),
                 QString("又改了|赵师傅|0"));
        QCOMPARE(number("select 本车收入 from 委托单 where 委托单号=?", {order}), 0.0);
        QCOMPARE(e->edit33->value(), 0.0);
        F_yw_wtd = nullptr;
    }

    // The driver is paid at another workstation while the order window is
    // open: its freight stays as paid; other fields may still change.
    void freightPaidMeanwhile()
    {
        auto e = orderWindow(true);
        QVERIFY(e);
        const QString order = e->Edit1->text();
        auto other = secondConnection(*env);
        other->exec("update 委托单 set 核销标志='已核销', 已付运费=1000, 应付余额=0 where 委托单号=?", {order});
        e->edit21->setValue(1200);
        Msg::clearShown();
        QCOMPARE(e->bbxiugaiClick(), TF_yw_wtd::ChangeResult::Refused);
        QCOMPARE(Msg::lastText(), QString("注意：< %1 > 单据 <运费> 已经结算过，不能修改，若需修改，请取消核销！").arg(order));
        QCOMPARE(number("select 运费总额 from 委托单 where 委托单号=?", {order}), 1000.0);
        QCOMPARE(number("select 应付余额 from 委托单 where 委托单号=?", {order}), 0.0);
        e->edit21->setValue(1000);
        e->edit17->setText("只改备注");
        QCOMPARE(e->bbxiugaiClick(), TF_yw_wtd::ChangeResult::Written);
        QCOMPARE(text("select 业务备注||'|'||核销标志 from 委托单 where 委托单号=?", {order}), QString("只改备注|已核销"));
        QCOMPARE(number("select 应付余额 from 委托单 where 委托单号=?", {order}), 0.0);
    }

    // A split waybill's other part still travels: taking one part off leaves
    // the waybill naming the trip that carries the other.
    void splitWaybillFollowsItsOtherPart_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("names");
        QTest::newRow("the part of the trip it names") << "T2" << "正在配载|T1";
        QTest::newRow("the other part") << "T1" << "正在配载|T2";
    }
    void splitWaybillFollowsItsOtherPart()
    {
        QFETCH(QString, removed);
        QFETCH(QString, names);
        QCOMPARE(loading::split(db(), tripNamed("T1"), stockId("W1"), 10, 3), loading::SplitResult::Done);
        QCOMPARE(loading::commit(db(), tripNamed("T1"), "admin"), 1);
        QCOMPARE(loading::addRow(db(), tripNamed("T2"), stockId("W1")), loading::Outcome::Done);
        QCOMPARE(loading::commit(db(), tripNamed("T2"), "admin"), 1);
        const QVariant line = db().scalar("select ID from 配载清单 where 委托单号=?", {removed});
        {
            Transaction tx(db());
            QVERIFY(orders::ReturnLineToStock(db(), line, orders::ReturnKind::Remove));
            tx.commit();
        }
        QCOMPARE(text("select 单据状态||'|'||委托单号 from 发货单 where 运单号='W1'"), names);
        QCOMPARE(text("select 状态 from 货物信息 where 运单号='W1'"), QString("正在配载"));
        QVERIFY(count("select count(*) from 货物流程 where 运单号='W1' and 状态='正在配载'") > 0);
        QCOMPARE(invariantBreaks(), QStringList());
    }

    // The order is deleted while another workstation records its arrival:
    // the goods end either back in the origin stock or at the destination,
    // never in both.
    void deleteWhileArriving()
    {
        const loading::Trip t = tripNamed("T1");
        db().exec("update 委托单 set 核销标志='未核销' where 委托单号='T1'");
        QCOMPARE(loading::addRow(db(), t, stockId("W1")), loading::Outcome::Done);
        QCOMPARE(loading::commit(db(), t, "admin"), 1);
        departure::Input leave{"T1", "2024-03-10", "2024-03-12", "100", "", "admin"};
        QCOMPARE(departure::depart(db(), leave), departure::Outcome::Done);
        arrival::Input in;
        in.order = "T1";
        in.arriveDate = "2024-03-12";
        in.userName = "other";
        bool busy = false;
        {
            OtherWorkstation other(*env, [&](DbConnection &c) { arrival::arrive(c, in); });
            Transaction tx(db());
            busy = !orders::lockOrderForTransaction(db(), "T1");
            if (!busy) {
                QCOMPARE(orders::takeOrderForDelete(db(), "T1"), orders::DeleteGate::Open);
                orders::ReturnOrderForDelete(db(), "T1");
                QCOMPARE(db().exec("delete from 委托单 where 委托单号='T1'"), 1);
                tx.commit();
            }
            QVERIFY(other.finish());
        }
        // PostgreSQL: the arrival holds the order; SQLite: the delete waits
        // for the arrival's commit and takes its stock back too.
        QCOMPARE(busy, env->isPostgres());
        QCOMPARE(number("select sum(库存数量) from 库存表 where 运单号='W1'"), 10.0);
        QCOMPARE(number("select sum(总运费) from 库存表 where 运单号='W1'"), fw);
        QCOMPARE(column("select 单据类型 from 库存表 where 运单号='W1'"),
                 QStringList{busy ? "到货单" : "发货单"});
    }

    void invariant_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("split, rest added, commit, 剔除")
            << QStringList{"split T1 W1 4", "add T1 W1", "commit T1", "remove-line T1 W1"};
        QTest::newRow("split on two trips, unload one, reload")
            << QStringList{"split T1 W1 3", "split T2 W1 2", "removeAll T1", "split T1 W1 4", "commit T2",
                           "commit T1", "clear T2", "add T1 W1", "commit T1", "delete T1"};
        QTest::newRow("both parts of a split waybill, moved back and again")
            << QStringList{"add T1 W2", "addB T1 W2", "remove T1 W2", "addAll T1", "commit T1", "addAll T2",
                           "close T2", "clear T1"};
        QTest::newRow("load, split the rest elsewhere, close uncommitted")
            << QStringList{"add T1 W3", "split T2 W1 5", "add T2 W1", "close T2", "split T1 W1 9", "commit T1",
                           "remove-line T1 W1", "remove-line T1 W3"};
    }
    void invariant()
    {
        QFETCH(QStringList, steps);
        stockedWaybill("W3", 3, 5);
        QCOMPARE(invariantBreaks(), QStringList());
        for (const QString &step : steps) {
            const QStringList s = step.split(u' ');
            const loading::Trip t = tripNamed(s[1]);
            const QString op = s[0];
            if (op == "add" || op == "addB") {
                QCOMPARE(loading::addRow(db(), t, stockId(s[2], op == "addB" ? "B" : "A")), loading::Outcome::Done);
            } else if (op == "addAll") {
                QList<QVariant> ids;
                for (const auto &r : db().query("select ID from 库存表 order by ID").rows)
                    ids << r[0];
                loading::addRows(db(), t, ids);
            } else if (op == "split") {
                const double inStock = number("select 库存数量 from 库存表 where 运单号=? and Filiale1='A'", {s[2]});
                QCOMPARE(loading::split(db(), t, stockId(s[2]), inStock, s[3].toInt()), loading::SplitResult::Done);
            } else if (op == "remove") {
                QVERIFY(loading::removeRow(
                    db(), t.order, db().scalar("select ID from 临时_库存表 where 委托单号=? and 运单号=?", {t.order, s[2]})));
            } else if (op == "removeAll" || op == "close") {
                loading::removeAll(db(), t.order);
            } else if (op == "commit") {
                loading::commit(db(), t, "admin");
            } else if (op == "remove-line") {
                const RowSet rs = db().query("select * from 配载清单 where 委托单号=? and 运单号=?", {t.order, s[2]});
                QCOMPARE(rs.rows.size(), 1);
                Transaction tx(db());
                orders::ReturnLineToStock(db(), orders::LoadingLine{&rs, 0}.value("ID"), orders::ReturnKind::Remove);
                tx.commit();
            } else if (op == "clear") {
                orders::ClearOrderLines(db(), t.order);
            } else if (op == "delete") {
                orders::ReturnOrderForDelete(db(), t.order);
            } else {
                QFAIL(qPrintable(step));
            }
            QVERIFY2(invariantBreaks().isEmpty(), qPrintable(step + ": " + invariantBreaks().join("; ")));
        }
    }
};

HENGTU_DB_TEST_MAIN(LoadingTest)
#include "dbt_loading.moc"
