// Stock-in and modify from the entry form of a waybill whose goods have left
// its origin stock: staged for a trip, on a trip's lines, or delivered.
// Neither may make pieces or money that do not exist, also while another
// workstation moves the goods with its transaction open. The waybill is
// typed into the form and numbered as a fresh installation numbers it.
#include "operations/loadfixture.h"
#include "support/otherworkstation.h"
#include "operations/loading.h"
#include "system/docnumber.h"
#include "waybill/U_zhidan.h"
#include "waybill/zhidan_modify.h"
#include "waybill/zhidan_open.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/entrydialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace loadtest;

// What becomes of the goods between the form's opening and its command.
using Step = std::function<void(const loading::Trip &, const QString &)>;
Q_DECLARE_METATYPE(Step)
// Another workstation's move of one stock or staging row.
using Move = std::function<bool(DbConnection &, const loading::Trip &, const QVariant &)>;
Q_DECLARE_METATYPE(Move)
using Setup = std::function<void(TF_zhidan *)>;
Q_DECLARE_METATYPE(Setup)

namespace {

const QString kDuplicate = QStringLiteral("库存表运单号重复！");
const QString kOut = QStringLiteral("该运单已经配载或签收，不能入库！");
const QString kFixed = QStringLiteral("该运单已经配载，不能修改件数和金额！");

// The waybill as a clerk types it: 10 pieces, and an amount in every money
// field that travels with the goods.
void fill(TF_zhidan *f)
{
    f->shifz->setText(QStringLiteral("广州"));
    f->mudz->setText(QStringLiteral("西安"));
    setFieldText(f->mudwd, QStringLiteral("西安"));
    setFieldText(f->tisfs, QStringLiteral("送货"));
    f->Edit5->setText(QStringLiteral("张三"));
    f->Edit13->setText(QStringLiteral("李四"));
    f->pinm[0]->setEditText(QStringLiteral("钢材"));
    f->baoz[0]->setEditText(QStringLiteral("木箱"));
    f->jians[0]->setValue(10);
    f->zhongl[0]->setValue(120.5);
    f->Baojje[0]->setValue(10000);
    f->Baoxfl[0]->setValue(0.003);
    f->yunf[0]->setValue(1011.11);
    f->songhf->setValue(10);
    f->quhf->setValue(5);
    f->baozf->setValue(3);
    f->fujf->setValue(2);
    f->zhongzf->setValue(7);
    f->paisf->setValue(4);
    f->yongj->setValue(6);
    f->daisk->setValue(1177.76);
    f->CheckBox1->setChecked(true);
}

// Pieces and money of every row that holds the waybill's goods.
QStringList goods()
{
    QStringList out;
    for (const char *t : {"库存表", "临时_库存表", "配载清单"}) {
        const QString table = QString::fromUtf8(t);
        const RowSet rs = db().query(QStringLiteral("select 单据类型, Filiale1, 库存数量, 已发数量, %1 from %2 "
                                                    "order by ID")
                                         .arg(moneyColumns().join(u','), table));
        for (const auto &r : rs.rows) {
            QStringList f{table};
            for (const QVariant &v : r)
                f << (v.typeId() == QMetaType::QString ? v.toString() : QString::number(v.toDouble(), 'f', 2));
            out << f.join(u' ');
        }
    }
    return out;
}

// The stored waybill's columns a refused modify must leave as they were.
QStringList waybillRow(const QString &number)
{
    QStringList out;
    const RowSet rs = db().query("select 收货人, 总数量, 总运费, 运单总金额, 代收货款, 制单时间 from 发货单 where 运单号=?",
                                 {number});
    for (const QVariant &v : rs.rows.value(0))
        out << v.toString();
    for (const auto &r : db().query("select 品名, 数量, 运费 from 发货清单 where 运单号=? order by ID", {number}).rows)
        out << r[0].toString() + u' ' + QString::number(r[1].toDouble()) + u' ' + QString::number(r[2].toDouble());
    return out;
}

} // namespace

class ZhidanGoodsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    loading::Trip trip;

    // Saved and stocked in through the new form's 入库, as a clerk does it.
    QString stockedIn()
    {
        TF_zhidan f;
        f.setMode(TF_zhidan::Mode::New);
        fill(&f);
        const QString number = f.waybill->text();
        Msg::scriptAnswers({true, true, false, false, false});
        f.CaiWu->trigger();
        Msg::clearShown();
        return number;
    }

    // A trip of the head office for 西安, not yet departed, numbered by its rule.
    loading::Trip openTrip()
    {
        const QString number = NextDocumentNumber(QStringLiteral("委托单"), ServerClock::today()).number;
        insertRow("委托单", {{"委托单号", number}, {"委托日期", ServerClock::today()}, {"单据状态", "未发车"},
                           {"发车类型", "同行外包"}, {"网点编号", "A"}, {"单位编码", "A"}, {"目的地", "西安"},
                           {"承运人名称", "王师傅"}, {"承运人电话", "029-8888"}, {"车牌号码", "陕A12345"},
                           {"同行单号", "TH01"}});
        return loading::tripOf(db(), number);
    }

    std::unique_ptr<TF_zhidan> storedForm(const QString &number)
    {
        return std::unique_ptr<TF_zhidan>(CreateStoredWaybillForm(number, true, nullptr));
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
    void init()
    {
        clearOrderData();
        db().exec("update 单据资料 set 当前号码=0");
        Msg::clearShown();
        Msg::scriptAnswers({});
        const QString number = stockedIn();
        QCOMPARE(number, QStringLiteral("000001"));
        QCOMPARE(stockRows(number), QStringList{"A 发货单 10/0/1011.11/1177.76"});
        trip = openTrip();
        QVERIFY(!trip.order.isEmpty());
    }

    // --- 入库 ------------------------------------------------------------------------------

    // The form was opened while the goods were still in stock; by the time
    // 入库 is pressed they have gone on. Nothing is written, nor logged.
    void stockInRefusedWhereGoodsAre_data()
    {
        QTest::addColumn<Step>("move");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("loaded whole") << Step([](const loading::Trip &t, const QString &no) {
            QCOMPARE(loading::addRow(db(), t, stockId(no)), loading::Outcome::Done);
            QCOMPARE(loading::commit(db(), t, "admin"), 1);
        }) << false;
        QTest::newRow("staged whole") << Step([](const loading::Trip &t, const QString &no) {
            QCOMPARE(loading::addRow(db(), t, stockId(no)), loading::Outcome::Done);
        }) << false;
        // As sign-off leaves it: the goods handed over, no stock row left.
        QTest::newRow("signed off") << Step([](const loading::Trip &, const QString &no) {
            db().exec("delete from 库存表 where 运单号=?", {no});
            db().exec("update 发货单 set 单据状态=?, 签收标志=? where 运单号=?", {"已经提货", "1", no});
        }) << true;
    }
    void stockInRefusedWhereGoodsAre()
    {
        QFETCH(Step, move);
        QFETCH(bool, delivered);
        const QString no = QStringLiteral("000001");
        const auto f = storedForm(no);
        move(trip, no);
        const QStringList before = goods();
        const QStringList breaks = invariantBreaks();
        QCOMPARE(breaks.isEmpty(), !delivered);
        const QStringList logged = logRows();
        Msg::clearShown();
        Msg::scriptAnswers({false});
        f->CaiWu->trigger();
        QCOMPARE(Msg::lastText(), kOut);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(goods(), before);
        QCOMPARE(invariantBreaks(), breaks);
        QCOMPARE(logRows(), logged);
    }

    // Another workstation moves the goods and holds its transaction open
    // while 入库 is pressed. PostgreSQL reads what was committed (the stock
    // row being staged, the staging row being taken back); SQLite waits for
    // the commit and reads what it left. Either way one place is seen and
    // nothing is stocked in twice.
    void stockInWhileAnotherWorkstationMovesTheGoods_data()
    {
        QTest::addColumn<bool>("staged");
        QTest::addColumn<Move>("other");
        QTest::addColumn<QString>("onPostgres");
        QTest::addColumn<QString>("onSqlite");
        const Move stage = [](DbConnection &c, const loading::Trip &t, const QVariant &stockRow) {
            return loading::addRow(c, t, stockRow) == loading::Outcome::Done;
        };
        const Move takeBack = [](DbConnection &c, const loading::Trip &t, const QVariant &stagingRow) {
            return loading::removeRow(c, t.order, stagingRow);
        };
        QTest::newRow("staged meanwhile") << false << stage << kDuplicate << kOut;
        QTest::newRow("taken back meanwhile") << true << takeBack << kOut << kDuplicate;
    }
    void stockInWhileAnotherWorkstationMovesTheGoods()
    {
        QFETCH(bool, staged);
        QFETCH(Move, other);
        QFETCH(QString, onPostgres);
        QFETCH(QString, onSqlite);
        const QString no = QStringLiteral("000001");
        const auto f = storedForm(no);
        if (staged)
            QCOMPARE(loading::addRow(db(), trip, stockId(no)), loading::Outcome::Done);
        const QVariant id = db().scalar(QStringLiteral("select ID from %1 where 运单号=?")
                                            .arg(staged ? QStringLiteral("临时_库存表") : QStringLiteral("库存表")),
                                        {no});
        const loading::Trip t = trip;
        bool moved = false;
        {
            OtherWorkstation ws(*env, [&](DbConnection &c) { moved = other(c, t, id); });
            Msg::clearShown();
            Msg::scriptAnswers({false});
            f->CaiWu->trigger();
            QVERIFY(ws.finish());
        }
        QVERIFY(moved);
        QCOMPARE(Msg::lastText(), env->isPostgres() ? onPostgres : onSqlite);
        QCOMPARE(invariantBreaks(), QStringList{});
        QCOMPARE(logRows(), QStringList{"000001|新增运单|新增|发货开单"});
    }

    // --- 修改 ------------------------------------------------------------------------------

    // 3 of the 10 pieces split onto a trip after the form opened: the
    // consignee is written to the waybill and its stock row, the pieces and
    // money stay where they lie.
    void modifyKeepsGoodsThatAreOut()
    {
        const QString no = QStringLiteral("000001");
        const auto f = storedForm(no);
        QCOMPARE(loading::split(db(), trip, stockId(no), 10, 3), loading::SplitResult::Done);
        const QStringList before = goods();
        f->Edit13->setText(QStringLiteral("王五"));
        Msg::clearShown();
        Msg::scriptAnswers({true});
        f->bbDanju->trigger();
        QCOMPARE(Msg::lastText(), QStringLiteral("修改成功"));
        QCOMPARE(text("select 收货人 from 发货单 where 运单号=?", {no}), QStringLiteral("王五"));
        QCOMPARE(text("select 收货人 from 库存表 where 运单号=?", {no}), QStringLiteral("王五"));
        QCOMPARE(goods(), before);
        QCOMPARE(stockRows(no), QStringList{"A 发货单 7/3/0/0"});
        QCOMPARE(invariantBreaks(), QStringList{});
        QCOMPARE(logRows(), (QStringList{"000001|新增运单|新增|发货开单", "000001|修改运单|修改|发货开单"}));
    }

    // A change of the pieces or of money the stock row and the trip carry:
    // refused while part of the goods is out, nothing written; with every
    // piece in the origin stock the stock row follows the waybill.
    void modifyOfPiecesOrMoney_data()
    {
        QTest::addColumn<Setup>("change");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("stock");
        const auto pieces = [](TF_zhidan *f) { f->jians[0]->setValue(12); };
        const auto freight = [](TF_zhidan *f) {
            f->yunf[0]->setValue(1111.11);
            f->xianf->setValue(f->feiyzj->value());
        };
        QTest::newRow("总数量, split") << Setup(pieces) << true << "";
        QTest::newRow("总运费, split") << Setup(freight) << true << "";
        QTest::newRow("总数量, nothing out") << Setup(pieces) << false
                                             << "A 发货单 12/0/1011.11/1177.76";
        QTest::newRow("总运费, nothing out") << Setup(freight) << false
                                             << "A 发货单 10/0/1111.11/1177.76";
    }
    void modifyOfPiecesOrMoney()
    {
        QFETCH(Setup, change);
        QFETCH(bool, split);
        QFETCH(QString, stock);
        const QString no = QStringLiteral("000001");
        const auto f = storedForm(no);
        if (split)
            QCOMPARE(loading::split(db(), trip, stockId(no), 10, 3), loading::SplitResult::Done);
        const QStringList before = goods();
        const QStringList row = waybillRow(no);
        const QStringList logged = logRows();
        f->Edit13->setText(QStringLiteral("王五"));
        change(f.get());
        Msg::clearShown();
        Msg::scriptAnswers({true});
        f->bbDanju->trigger();
        QCOMPARE(invariantBreaks(), QStringList{});
        if (split) {
            QCOMPARE(Msg::lastText(), kFixed);
            QCOMPARE(waybillRow(no), row);
            QCOMPARE(goods(), before);
            QCOMPARE(logRows(), logged);
            return;
        }
        QCOMPARE(Msg::lastText(), QStringLiteral("修改成功"));
        QCOMPARE(text("select 收货人 from 发货单 where 运单号=?", {no}), QStringLiteral("王五"));
        QCOMPARE(stockRows(no), QStringList{stock});
    }

    // Another workstation splits 3 pieces off and holds its transaction open
    // while the consignee is modified: the modify waits for it and leaves
    // the pieces and money where the split put them.
    void modifyWhileAnotherWorkstationSplits()
    {
        const QString no = QStringLiteral("000001");
        const auto f = storedForm(no);
        const QVariant id = stockId(no);
        const loading::Trip t = trip;
        loading::SplitResult r = loading::SplitResult::Gone;
        f->Edit13->setText(QStringLiteral("王五"));
        {
            OtherWorkstation ws(*env, [&](DbConnection &c) { r = loading::split(c, t, id, 10, 3); });
            Msg::clearShown();
            Msg::scriptAnswers({true});
            f->bbDanju->trigger();
            QVERIFY(ws.finish());
        }
        QCOMPARE(r, loading::SplitResult::Done);
        QCOMPARE(Msg::lastText(), QStringLiteral("修改成功"));
        QCOMPARE(text("select 收货人 from 发货单 where 运单号=?", {no}), QStringLiteral("王五"));
        QCOMPARE(stockRows(no), QStringList{"A 发货单 7/3/0/0"});
        QCOMPARE(invariantBreaks(), QStringList{});
    }
};

HENGTU_DB_TEST_MAIN(ZhidanGoodsTest)
#include "dbt_zhidan_goods.moc"
