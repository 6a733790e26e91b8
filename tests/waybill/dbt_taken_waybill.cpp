// Two workstations save a new order or waybill under the same number at the
// same instant: the other one has the number written and its transaction
// still open while this window saves. The window answers as its own check
// does when it finds the number (its message, or the next number drawn),
// writes nothing else, and never shows the server's text. Also: a refusal a
// service throws reaches the clerk as information.
#include "orderfixture.h"
#include "support/otherworkstation.h"
#include "shell/app.h"
#include "system/systemini.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/U_zhidan.h"
#include "waybill/returnstock.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QToolBar>
#include <QToolButton>

using namespace ordertest;

namespace {

QString counterOf(const QString &kind)
{
    return text("select 当前号码 from 单据资料 where 单据名称=?", {kind});
}

// The key column of each table the other workstation writes into.
QString keyOf(const QString &table)
{
    return table == QStringLiteral("委托单") ? QStringLiteral("委托单号") : QStringLiteral("运单号");
}

QString vehicle()
{
    const RowSet rs = db().query("select 车辆状态, 当前委托单 from 车辆档案");
    return rs.rows.isEmpty() ? QString() : rs.rows[0][0].toString() + u'|' + rs.rows[0][1].toString();
}

int localParties()
{
    return DM->ADOACC.scalar("select count(*) from 常托运人表").toInt()
           + DM->ADOACC.scalar("select count(*) from 常收货人表").toInt();
}

int waybillRows()
{
    int n = 0;
    for (const char *t : {"发货单", "发货清单", "货物信息", "货物流程", "库存表"})
        n += count(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(t)));
    return n;
}

void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
}

} // namespace

class TakenNumberTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The other workstation writes the number into the table and keeps its
    // transaction open while save() runs.
    void saveBeside(const QString &table, const QString &number, const std::function<void()> &save,
                    bool counts = false)
    {
        OtherWorkstation other(
            *env,
            [table, number, counts](DbConnection &c) {
                c.exec(QStringLiteral("insert into %1 (%2) values (?)").arg(table, keyOf(table)), {number});
                // As its own save does with a drawn number.
                if (counts)
                    c.exec("update 单据资料 set 当前号码=当前号码+1 where 单据名称=?", {table});
            },
            600);
        save();
        QVERIFY(other.finish());
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        SystemParams p;
        p.startStation = QStringLiteral("广州");
        p.deliveryMode = QStringLiteral("送货");
        QVERIFY(WriteSystemParams(env->folder(), p));
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        clearOrderData();
        for (const schema::Table &t : schema::waybillLocalTables())
            DM->ADOACC.exec(QStringLiteral("delete from %1").arg(t.name));
        // As a fresh installation numbers: six digits counted from 0.
        db().exec("update 单据资料 set 号码规则='自动加一', 当前号码=0 where 单据名称='委托单'");
        db().exec("update 单据资料 set 当前号码=0 where 单据名称='发货单'");
        Msg::clearShown();
        Msg::scriptAnswers({});
    }

    // The order editor's 保存 and the waybill form's 保存, each beside
    // another workstation that holds the number.
    void numberSavedMeanwhile_data()
    {
        QTest::addColumn<QString>("table");   // the other workstation's row
        QTest::addColumn<QString>("rule");    // the order's numbering rule
        QTest::addColumn<QString>("typed");   // empty: the form's proposal
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("counter");
        QTest::addColumn<bool>("counts"); // the other workstation moves the counter, as its save does
        QTest::newRow("order: the next number drawn")
            << "委托单" << "自动加一" << "" << "" << "000002" << 2 << false;
        QTest::newRow("order: the next number, none skipped")
            << "委托单" << "自动加一" << "" << "" << "000002" << 2 << true;
        QTest::newRow("order: a typed number refused")
            << "委托单" << "手工输入" << "WT-9" << "注意：委托单号 < WT-9 > 已经存在，请重新输入！" << "" << 0 << false;
        QTest::newRow("waybill: the number") << "发货单" << "" << "" << "运单号重复！" << "" << 0 << false;
        QTest::newRow("waybill: its cargo record")
            << "货物信息" << "" << "" << "货物信息表运单号重复！" << "" << 0 << false;
    }
    void numberSavedMeanwhile()
    {
        QFETCH(QString, table);
        QFETCH(QString, rule);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, saved);
        QFETCH(int, counter);
        QFETCH(bool, counts);
        if (table == "委托单") {
            db().exec("update 单据资料 set 号码规则=? where 单据名称='委托单'", {rule});
            insertRow("车辆档案", {{"车牌号", "陕A12345"}, {"车辆状态", "空闲"}});
            TF_yw_wtd e;
            if (!typed.isEmpty())
                e.Edit1->setText(typed);
            const QString number = e.Edit1->text();
            QCOMPARE(number, typed.isEmpty() ? QString("000001") : typed);
            e.edit3->setText("西安");
            setFieldText(e.mudwd, "西安");
            e.edit4->setText("王师傅");
            e.edit6->setText("陕A12345");
            e.edit21->setValue(1000);
            showActive(&e);
            TF_yw_wtd::SaveResult result = TF_yw_wtd::SaveResult::Refused;
            saveBeside(table, number, [&] { result = e.bbSaveClick(); }, counts);
            QCOMPARE(wrongBoxShown(), QString());
            QCOMPARE(counterOf("委托单").toInt(), counter);
            if (message.isEmpty()) {
                QCOMPARE(result, TF_yw_wtd::SaveResult::Saved);
                QVERIFY(Msg::shown().isEmpty());
                QCOMPARE(e.Edit1->text(), saved);
                QCOMPARE(column("select 委托单号 from 委托单 where 制单人 is not null"), QStringList{saved});
                QCOMPARE(logRows(), QStringList{saved + "|新增委托单|新增|配载发货"});
                QCOMPARE(vehicle(), "准备发车|" + saved);
                return;
            }
            QCOMPARE(result, TF_yw_wtd::SaveResult::NumberTaken);
            QCOMPARE(Msg::shown().size(), 1);
            QCOMPARE(Msg::lastText(), message);
            QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
            QCOMPARE(e.focusWidget(), static_cast<QWidget *>(e.Edit1));
            QVERIFY(e.bbSave->isEnabled());
            QCOMPARE(count("select count(*) from 委托单"), 1);
            QCOMPARE(logRows(), QStringList{});
            QCOMPARE(vehicle(), QString("空闲|"));
            return;
        }

        TF_zhidan f;
        const QString number = f.waybill->text();
        QCOMPARE(number, QString("000001"));
        f.mudz->setText("上海");
        f.mudwd->setCurrentText(FrmQdck->Filiale1);
        f.Edit5->setText("张三");
        f.Edit13->setText("李四");
        f.pinm[0]->setEditText("钢材");
        f.jians[0]->setValue(10);
        f.zhongl[0]->setValue(2.5);
        f.feil[0]->setValue(3);
        f.CheckBox1->setChecked(true);
        Msg::clearShown();
        Msg::scriptAnswers({true, false, false});
        TF_zhidan::SaveResult result = TF_zhidan::SaveResult::Saved;
        saveBeside(table, number, [&] { result = f.bbSaveClick(); });
        QCOMPARE(wrongBoxShown(), QString());
        QCOMPARE(result, TF_zhidan::SaveResult::Duplicate);
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        // Only the other workstation's row; no count, log row or frequent party.
        QCOMPARE(waybillRows(), 1);
        QCOMPARE(counterOf("发货单").toInt(), counter);
        QVERIFY(!logRows().join(u'\n').contains("新增运单"));
        QCOMPARE(localParties(), 0);
        // The form keeps what was typed, for 重新取号.
        QCOMPARE(f.waybill->text(), number);
        QCOMPARE(f.Edit5->text(), QString("张三"));
    }

    // An arrived trip back to the branch holding its goods, deleted from the
    // order list with a real click while another workstation signs the goods
    // off there: the refusal is an information box, whether the delete's
    // gate reads the sign-off (SQLite waits for it) or the return of the
    // goods meets it and throws (PostgreSQL).
    void deleteRefusedWhenTheGoodsMovedOn()
    {
        insertRow("委托单", {{"委托单号", "WT1"}, {"单位编码", "A"}, {"网点编号", "A"}, {"委托日期", "2020-03-07"},
                             {"文本日期", "2020-03-07"}, {"单据状态", "到终点"}, {"核销标志", "未核销"},
                             {"发车类型", "司机发车"}, {"目的网点编码", "B"}, {"目的网点", "西安"}});
        addWaybill("W1", 4);
        addLine("WT1", "W1", "到货单", 4, 4, 3, "B");
        db().exec("update 配载清单 set Filiale2='B' where 委托单号='WT1'");
        addStock("W1", "到货单", "B", 4, 4, 3);
        db().exec("update 库存表 set Filiale2='B' where 运单号='W1'");
        TF_yw_wtdlist w;
        w.frame->date1->setText("2020-03-01");
        w.frame->date2->setText("2020-03-31");
        QVERIFY(w.query(TF_yw_wtdlist::Query::Arrived));
        QCOMPARE(w.CDS_SQL->trimmed("委托单号"), QString("WT1"));
        showActive(&w);
        auto *button = qobject_cast<QToolButton *>(w.frame->toolBar->widgetForAction(w.frame->command("bbshanchu")));
        QVERIFY(button && button->isEnabled());
        db().exec("delete from 操作日志");
        Msg::clearShown();
        Msg::scriptAnswers({true});
        {
            OtherWorkstation other(
                *env, [](DbConnection &c) { c.exec("delete from 库存表 where 运单号='W1' and Filiale1='B'"); }, 600);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(other.finish());
        }
        QCOMPARE(Msg::shown().size(), 2);
        QCOMPARE(Msg::lastText(), orders::arrivedGoodsMovedText());
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(count("select count(*) from 委托单 where 委托单号='WT1'"), 1);
        QCOMPARE(count("select count(*) from 配载清单 where 委托单号='WT1'"), 1);
        QCOMPARE(count("select count(*) from 库存表"), 0);
        QCOMPARE(logRows(), QStringList{});
    }
};

// The program's own application object: what reaches its event loop is shown
// as the program shows it.
static int run(int argc, char **argv)
{
    HengtuApplication app(argc, argv);
    TakenNumberTest t;
    return runDbTest(argc, argv, &t);
}
HENGTU_TEST_PROGRAM(run)
#include "dbt_taken_waybill.moc"
