// One waybill's whole road as a new clerk walks it through the real windows,
// on a fresh installation's numbering: written and stocked in from the entry
// form, loaded onto a trip in the loading window, departed, arrived and
// signed off, with what each step leaves in the waybill, its stock and its
// cargo events.
#include "loadfixture.h"
#include "operations/U_yw_cldd.h"
#include "operations/U_yw_clfc.h"
#include "operations/U_yw_pzzc.h"
#include "operations/U_yw_thqs.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_zhidan.h"
#include "waybill/zhidan_open.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/editors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace loadtest;

namespace {

QStringList shownTexts()
{
    QStringList out;
    for (const Msg::Shown &m : Msg::shown())
        out << m.text;
    return out;
}

// Splices the column name into the query text and binds only the waybill number; the value is
// trimmed so it compares equal to plain strings.
QString waybillCol(const QString &no, const QString &c)
{
    return text(QStringLiteral("select %1 from 发货单 where 运单号=?").arg(c), {no}).trimmed();
}

// "单据类型 Filiale1 库存数量" of the waybill's stock rows.
QStringList stockOf(const QString &no)
{
    // Ordering by 单据类型 keeps the list stable when a waybill has both kinds of row. An empty list
    // means the waybill has no stock row left, as after loading and after sign-off. A count of 3.0
    // prints as "3".
    QStringList out;
    for (const auto &r :
         db().query("select 单据类型, Filiale1, 库存数量 from 库存表 where 运单号=? order by 单据类型", {no}).rows)
        out << QStringLiteral("%1 %2 %3").arg(r[0].toString().trimmed(), r[1].toString().trimmed()).arg(r[2].toDouble());
    return out;
}

// Ordered by ID, so the list follows the order the events were written and last() is the newest.
QStringList eventsOf(const QString &no)
{
    return column("select 状态 from 货物流程 where 运单号=? order by ID", {no});
}

} // namespace

// Everything runs in one test method, so each step starts from what the step before left in the
// database: the waybill number and the order number carry through.
class RoadTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // The route 西北 to 西安 lets mudzExit fill in the route class. The cargo-name and packing entries
    // give the entry form's drop-downs something to choose.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        RegisterOperationsCommands();
        db().exec("insert into ZL_线路 (线路, 到达地, 停用) values (?, ?, '0')", {"西北", "西安"});
        db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, '0')", {"货物名称", "01", "整机"});
        db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, '0')", {"包装方式", "01", "木箱"});
    }
    void cleanupTestCase() { env.reset(); }
    // Clears any modal runner so no script from this test answers dialogs opened later.
    void cleanup() { Modal::setRunner({}); }

    void oneWaybillFromEntryToSignOff()
    {
        // --- Written and stocked in from the entry form ("新增") ---------------
        QString no;
        {
            // The lambda runs when OpenNewWaybill shows its form. It returns the dialog's result
            // as an int, so it uses EXPECT, because QVERIFY's early return would not compile in a
            // function that returns a value.
            ModalScript script([&](QDialog *d) {
                auto *f = qobject_cast<TF_zhidan *>(d);
                EXPECT(f);
                if (!f)
                    return 0;
                no = f->waybill->text();
                f->shifz->setText("北京");
                f->mudz->setText("西安");
                f->mudzExit(); // the route's class
                EXPECT_EQ(f->xianl->text(), QString("西北"));
                setFieldText(f->mudwd, "西安");
                f->tisfs->setCurrentIndex(f->tisfs->findText("自提"));
                f->Edit5->setText("张三");
                f->Edit11->setText("010-0000001");
                f->Edit13->setText("李四");
                f->Edit14->setText("13800000000");
                setFieldText(f->pinm[0], "整机");
                setFieldText(f->baoz[0], "木箱");
                f->jians[0]->setValue(3);
                f->zhongl[0]->setValue(120);
                f->yunf[0]->setValue(300);
                f->CheckBox2->setChecked(true); // 提付 takes the whole total
                EXPECT(f->CaiWu->isEnabled());
                Msg::clearShown();
                // Save and stock in, its save, 入库成功, no print, no next waybill.
                Msg::scriptAnswers({true, true, false, false, false});
                // Four answers are consumed, and the third message shown is the stock-in
                // confirmation.
                f->CaiWu->trigger();
                EXPECT_EQ(shownTexts().value(2), QString("入库成功！"));
                return int(f->result());
            });
            OpenNewWaybill(nullptr);
        }
        // On a fresh installation's numbering the first waybill gets 000001, and so does the first
        // order below.
        QCOMPARE(no, QStringLiteral("000001"));
        QCOMPARE(waybillCol(no, "目的站"), QString("西安"));
        QCOMPARE(waybillCol(no, "单据状态"), QString("在始发仓"));
        QCOMPARE(stockOf(no), QStringList{"发货单 A 3"});
        QCOMPARE(eventsOf(no), QStringList{"在始发仓"});

        // --- A trip, loaded in the loading window -------------------------------
        auto e = std::make_unique<TF_yw_wtd>();
        e->setTripType("司机发车");
        e->edit3->setText("西安");
        setFieldText(e->mudwd, "西安");
        e->edit4->setText("王师傅");
        e->edit6->setText("陕A12345");
        e->edit7->setText("02988886666");
        e->date2->setText(ServerClock::today());
        e->edit21->setValue(1000);
        // The trip is saved before its lines open, so the order number exists for the loading
        // window to load onto.
        QCOMPARE(e->bbSaveClick(), TF_yw_wtd::SaveResult::Saved);
        const QString order = e->Edit1->text().trimmed();
        QCOMPARE(order, QStringLiteral("000001"));
        // The order must open editable and 未发车 before openLines, or the loading window cannot add
        // lines to it.
        e->setOpening(TF_yw_wtd::Opening::Editable, "未发车");
        e->openLines();
        {
            bool loaded = false;
            // In the loading window, 加入 stages the waybill, which ADO_SQL then shows as one row.
            // 配载 commits it, and the window is closed with result 1.
            ModalScript script([&](QDialog *d) {
                auto *w = qobject_cast<TF_yw_pzzc *>(d);
                EXPECT(w);
                if (!w)
                    return 0;
                EXPECT(w->CDS_SQL->locate("运单号", no));
                w->bbjiaruClick();
                EXPECT_EQ(w->ADO_SQL->recordCount(), 1);
                Msg::scriptAnswers({true});
                loaded = w->bbpeizaiClick();
                return 1;
            });
            e->SpeedButton1Click();
            QVERIFY(loaded);
        }
        QCOMPARE(column("select 运单号 from 配载清单 where 委托单号=?", {order}), QStringList{no});
        QCOMPARE(waybillCol(no, "单据状态"), QString("正在配载"));
        // Loading consumes the whole stock row, so none remains.
        QCOMPARE(stockOf(no), QStringList{});
        e.reset();

        // --- Departure and arrival, from the order's number ---------------------
        {
            // Departure fills its date and a numeric field, then confirms once. After this the
            // order reads 在途中 and the waybill 完全发货.
            ModalScript script([&](QDialog *d) {
                auto *c = qobject_cast<TF_yw_clfc *>(d);
                EXPECT(c);
                if (!c)
                    return 0;
                c->yjdd->setText(ServerClock::today());
                c->qslc->setValue(1000);
                Msg::clearShown();
                Msg::scriptAnswers({true});
                EXPECT(c->bbOKClick());
                return 1;
            });
            TF_yw_clfc::open(order);
        }
        QCOMPARE(Msg::lastText(), QString("发车操作成功！"));
        QCOMPARE(text("select 单据状态 from 委托单 where 委托单号=?", {order}), QString("在途中"));
        QCOMPARE(waybillCol(no, "单据状态"), QString("完全发货"));
        {
            // Arrival works the same way. It moves the order to 到终点 and the waybill to 在目的仓.
            ModalScript script([&](QDialog *d) {
                auto *a = qobject_cast<TF_yw_cldd *>(d);
                EXPECT(a);
                if (!a)
                    return 0;
                a->ddrq->setText(ServerClock::today());
                a->edit19->setValue(1500);
                Msg::clearShown();
                Msg::scriptAnswers({true});
                EXPECT(a->bbOKClick());
                return 1;
            });
            TF_yw_cldd::open(order);
        }
        QCOMPARE(text("select 单据状态 from 委托单 where 委托单号=?", {order}), QString("到终点"));
        QCOMPARE(waybillCol(no, "单据状态"), QString("在目的仓"));
        // After arrival the goods are stocked again as a 到货单 row held by B instead of the origin's
        // 发货单 row at A.
        QCOMPARE(stockOf(no), QStringList{"到货单 B 3"});

        // --- Sign-off, as the waybill list opens it -----------------------------
        Msg::clearShown();
        {
            // The sign-off window opens from the waybill number. Edit8 shows the phone number
            // entered on the trip (02988886666).
            bool shown = false;
            ModalScript script([&](QDialog *d) {
                auto *s = qobject_cast<TF_yw_thqs *>(d);
                EXPECT(s);
                if (!s)
                    return 0;
                shown = true;
                EXPECT_EQ(s->Edit1->text(), no);
                EXPECT_EQ(s->Edit25->text(), no);
                EXPECT_EQ(s->Edit8->text(), QString("02988886666"));
                s->Edit15->setText("李四");
                EXPECT(s->button1Click());
                return 1;
            });
            TF_yw_thqs::open(no);
            QVERIFY(shown);
        }
        // Messages were cleared before sign-off, so exactly one message shows, and it is the
        // success text.
        QCOMPARE(shownTexts(), QStringList{"签收操作成功！"});
        QCOMPARE(waybillCol(no, "签收标志"), QString("1"));
        QCOMPARE(waybillCol(no, "签收单号"), no);
        QCOMPARE(waybillCol(no, "单据状态"), QString("已经提货"));
        QCOMPARE(stockOf(no), QStringList{});
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {no}), QString("已经提货"));
        QCOMPARE(eventsOf(no).last(), QString("已经提货"));
        // The sign-off event names the signer typed into Edit15.
        QCOMPARE(column("select 流程 from 货物流程 where 运单号=? and 状态=?", {no, "已经提货"}),
                 QStringList{"已经提货 签收人：李四"});
        // Log rows read as waybill|action|operation|module, and one of them must be the sign-off.
        QVERIFY(logRows().contains(no + "|提货签收|签收|提货签收"));
    }
};

HENGTU_DB_TEST_MAIN(RoadTest)
#include "dbt_road.moc"
