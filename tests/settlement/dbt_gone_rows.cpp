// Documents another workstation removed leave the paged settlement windows'
// lists. Two waybills typed into the form as a fresh installation numbers
// them (000001 and 000002), both paid in part at the counter, listed in
// "客户收款"; the other workstation reverses 000001's receipt and voids it,
// before the batch or holding its transaction open while the batch waits.
// 确认核销(批量) on both settles 000002, names 000001 gone and no longer
// lists it; the rows the batches acted on show the server rows as they stand
// after them, the reversal's date, remark and user too. The single-row
// commands of "客户收款" and "业务提成" on a waybill gone drop its row.
#include "settlement/settlelisttest.h"
#include "support/otherworkstation.h"
#include "settlement/U_cw_fkcz.h"
#include "settlement/U_cw_khsk.h"
#include "settlement/U_cw_skcz.h"
#include "settlement/U_cw_ywtc.h"
#include "settlement/ledger.h"
#include "waybill/U_zhidan.h"
#include "waybill/waybill_void.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace settlelisttest;
using ledger::Ledger;

namespace {

const QString kGone = QStringLiteral("000001");
const QString kKept = QStringLiteral("000002");
const QString kGoneText = QStringLiteral("本记录不存在或已被删除，本次操作无效！");

// A waybill as a clerk types it and stocks it in: freight 2000 and more,
// cash at the counter, the rest on delivery, a salesman.
QString typeWaybill(double freight, double cash)
{
    TF_zhidan f;
    f.setMode(TF_zhidan::Mode::New);
    f.shifz->setText(QStringLiteral("广州"));
    f.mudz->setText(QStringLiteral("西安"));
    f.mudwd->setCurrentText(QStringLiteral("西安"));
    f.tisfs->setCurrentText(QStringLiteral("送货"));
    f.Edit5->setText(QStringLiteral("张三"));
    f.Edit13->setText(QStringLiteral("李四"));
    f.pinm[0]->setEditText(QStringLiteral("钢材"));
    f.baoz[0]->setEditText(QStringLiteral("木箱"));
    f.jians[0]->setValue(10);
    f.zhongl[0]->setValue(120.5);
    f.yunf[0]->setValue(freight);
    f.yewy->setText(QStringLiteral("孙七"));
    f.CheckBox1->setChecked(true);
    f.CheckBox2->setChecked(true);
    f.xianf->setValue(cash);
    f.tif->setValue(f.feiyzj->value() - cash);
    const QString number = f.waybill->text();
    Msg::scriptAnswers({true, false, false});
    if (f.bbSaveClick(TF_zhidan::WithStock::Yes) != TF_zhidan::SaveResult::Saved)
        return QString();
    Msg::clearShown();
    return number;
}

// The other workstation: the receipt taken back as its window shows it, then
// the waybill voided.
bool removeElsewhere(DbConnection &c, const QString &no)
{
    const ledger::Row r = ledger::read(c, Ledger::FreightReceipt, no);
    const ledger::BatchResult back = ledger::reverseBatchAsShown(
        c, Ledger::FreightReceipt, {{no, r.paid, r.flag}}, QString(), QString(), QString(),
        {no, QStringLiteral("取消核销客户收款"), QStringLiteral("核销"), QStringLiteral("客户收款")});
    if (back.rows.size() != 1)
        return false;
    return waybill::voidWaybill(c, no, [&] {
               WriteLogRow(c, no, QStringLiteral("作废运单"), QStringLiteral("作废"), QStringLiteral("运单查询"));
           }).isEmpty();
}

// A ledger as the grid's row shows it, and as the server row holds it.
QString shownLedger(DataSet *ds, const QString &no, const QStringList &columns)
{
    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->valueAt(r, QStringLiteral("运单号")).toString().trimmed() == no) {
            QStringList out;
            for (const QString &c : columns) {
                const QVariant v = ds->valueAt(r, c);
                out << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                            ? QString::number(v.toDouble(), 'f', 2)
                            : v.toString().trimmed());
            }
            return out.join(u'|');
        }
    return QStringLiteral("not listed");
}

QString storedLedger(Ledger l, const QString &no)
{
    const ledger::Row r = ledger::read(db(), l, no);
    if (!r.found)
        return QStringLiteral("gone");
    return QStringList{QString::number(r.amount, 'f', 2), QString::number(r.paid, 'f', 2),
                       QString::number(r.balance, 'f', 2), r.flag, r.date, r.remark, r.user}
        .join(u'|');
}

const QStringList kReceiptColumns{"运单总金额", "已收运费", "应收余额", "核销标志", "收款日期", "核销备注", "核销人"};
const QStringList kCommissionColumns{"提成金额", "已付提成", "提成余额", "提成核销标志",
                                     "提成付款日期", "提成核销备注", "提成核销人"};

void tick(LedgerPager *pager, const QStringList &numbers)
{
    for (const QString &no : numbers)
        DM->ADOACC.exec(QStringLiteral("update 发货单 set xz=1 where 窗口=? and 运单号=?"), {pager->windowKey(), no});
    pager->reopenView();
}

int writeLogRows() { return count("select count(*) from 操作日志 where 操作 not in ('打开', '退出')"); }

enum class Command { ReverseOne, SettleOne, SettleOneWhileOpen };

} // namespace

Q_DECLARE_METATYPE(Command)

class GoneRowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    template <class Window>
    void listToday(Window *w)
    {
        w->frame->date1->setText(ServerClock::today());
        w->frame->date2->setText(ServerClock::today());
        QVERIFY(w->Edit4->choose(QStringLiteral("A")));
        w->Edit4->sub->setChecked(true);
    }

    // 000002 after a batch: the server row carries the batch's flag and stamp,
    // and the window's row and footers show it as stored.
    static void keptRowAsStored(TF_cw_khsk &w, const QString &flag, const QString &remark)
    {
        const ledger::Row r = ledger::read(db(), Ledger::FreightReceipt, kKept);
        QCOMPARE(r.flag, flag);
        QCOMPARE(r.remark + "|" + r.user + "|" + r.date, remark + "|" + FrmQdck->User_Name + "|" + ServerClock::today());
        QCOMPARE(shownLedger(w.CDS_SQL, kKept, kReceiptColumns), storedLedger(Ledger::FreightReceipt, kKept));
        footersMatch(w.MainGrid, w.CDS_SQL, QStringLiteral("发货单"), QStringLiteral("运单号"));
    }

private slots:
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        QCOMPARE(typeWaybill(2000, 500), kGone);
        QCOMPARE(typeWaybill(1200, 300), kKept);
        // Paid in part at the counter: the other workstation reverses that first.
        QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, kGone).paid, 500.0);
        QCOMPARE(ledger::read(db(), Ledger::FreightReceipt, kGone).flag, QStringLiteral("部分核销"));
        clearLog();
    }
    void cleanup() { env.reset(); }

    // 确认核销(批量) on the voided waybill and the other: the other settled in
    // full, the voided one named and gone from the list, its copy and the
    // grid; the settled row as the server holds it. Then 取消核销(批量) on
    // the settled one: its row shows the server's date, remark and user.
    void batchDropsTheWaybillVoidedElsewhere_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("voided before the batch") << false;
        QTest::newRow("voided while the batch waits, held open") << true;
    }
    void batchDropsTheWaybillVoidedElsewhere()
    {
        QFETCH(bool, held);
        TF_cw_khsk w;
        listToday(&w);
        w.edit3->setCurrentIndex(0);
        QVERIFY(w.view(TF_cw_khsk::View::Query));
        QCOMPARE(keys(w.CDS_SQL, "运单号"), (QStringList{kGone, kKept}));
        QCOMPARE(shownLedger(w.CDS_SQL, kGone, {"已收运费", "核销标志"}), QStringLiteral("500.00|部分核销"));
        tick(w.pager, {kGone, kKept});

        std::unique_ptr<OtherWorkstation> other;
        if (held) {
            bool removed = false;
            other = std::make_unique<OtherWorkstation>(*env, [&](DbConnection &c) {
                removed = removeElsewhere(c, kGone);
                if (!removed)
                    throw DbError(QStringLiteral("not removed"));
            });
            QVERIFY(removed);
        } else {
            auto c = secondConnection(*env);
            QVERIFY(removeElsewhere(*c, kGone));
        }
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(w.settleBatchClick());
        QVERIFY(!other || other->finish());
        QCOMPARE(wrongBoxShown(), QString());
        QVERIFY(lastShown(QStringLiteral("运费批量核销成功！\n以下单据已不存在，未处理：") + kGone,
                          QStringLiteral("提示信息")));
        QCOMPARE(storedLedger(Ledger::FreightReceipt, kGone), QStringLiteral("gone"));
        QCOMPARE(keys(w.CDS_SQL, "运单号"), QStringList{kKept});
        QVERIFY(w.pager->localRow(kGone).isEmpty());
        QCOMPARE(w.pager->tickedKeys(), QStringList{kKept});
        keptRowAsStored(w, QStringLiteral("已核销"), QStringLiteral("运费批量核销"));
        QCOMPARE(count("select count(*) from 操作日志 where 备注='批量核销客户收款'"), 1);

        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(w.reverseBatchClick());
        QVERIFY(lastShown(QStringLiteral("运费批量取消核销成功！"), QStringLiteral("提示信息")));
        keptRowAsStored(w, QStringLiteral("未核销"), QStringLiteral("运费批量反核销"));
    }

    // The commission window's batches read their rows back as well: the
    // reversal's trail shows in the salesman's columns.
    void commissionBatchShowsTheServerRows()
    {
        TF_cw_ywtc w;
        listToday(&w);
        w.edit3->setCurrentIndex(0);
        QVERIFY(w.query());
        QCOMPARE(keys(w.CDS_SQL, "运单号"), (QStringList{kGone, kKept}));
        auto c = secondConnection(*env);
        QVERIFY(removeElsewhere(*c, kGone));
        tick(w.pager(), {kGone, kKept});
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(w.reverseBatchClick());
        QVERIFY(lastShown(QStringLiteral("提成付款批量取消核销成功！\n以下单据已不存在，未处理：") + kGone,
                          QStringLiteral("提示信息")));
        QCOMPARE(keys(w.CDS_SQL, "运单号"), QStringList{kKept});
        const ledger::Row back = ledger::read(db(), Ledger::SalesCommission, kKept);
        QCOMPARE(back.remark + "|" + back.user + "|" + back.date,
                 QStringLiteral("提成批量反核销|") + FrmQdck->User_Name + "|" + ServerClock::today());
        QCOMPARE(shownLedger(w.CDS_SQL, kKept, kCommissionColumns), storedLedger(Ledger::SalesCommission, kKept));
    }

    // A single-row command on the voided waybill: refused as gone, nothing
    // written, and the row leaves the list; the other stays.
    void singleRowCommandDropsAGoneRow_data()
    {
        QTest::addColumn<bool>("commission");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("message");
        const QString gone = kGoneText;
        QTest::newRow("客户收款 取消核销(单票)") << false << Command::ReverseOne << gone;
        QTest::newRow("客户收款 确认核销(单票)") << false << Command::SettleOne << gone;
        QTest::newRow("客户收款 确认核销(单票), gone at 确定") << false << Command::SettleOneWhileOpen << gone;
        QTest::newRow("业务提成 取消核销(单票)")
            << true << Command::ReverseOne << QStringLiteral("提成取消核销成功！\n以下单据已不存在，未处理：000001");
        QTest::newRow("业务提成 确认核销(单票)") << true << Command::SettleOne << gone;
        QTest::newRow("业务提成 确认核销(单票), gone at 确定") << true << Command::SettleOneWhileOpen << gone;
    }
    void singleRowCommandDropsAGoneRow()
    {
        QFETCH(bool, commission);
        QFETCH(Command, command);
        QFETCH(QString, message);
        std::unique_ptr<TF_cw_khsk> receipts;
        std::unique_ptr<TF_cw_ywtc> commissions;
        DataSet *ds = nullptr;
        LedgerPager *pager = nullptr;
        if (commission) {
            commissions = std::make_unique<TF_cw_ywtc>();
            listToday(commissions.get());
            commissions->edit3->setCurrentIndex(0);
            QVERIFY(commissions->query());
            ds = commissions->CDS_SQL;
            pager = commissions->pager();
        } else {
            receipts = std::make_unique<TF_cw_khsk>();
            listToday(receipts.get());
            receipts->edit3->setCurrentIndex(0);
            QVERIFY(receipts->view(TF_cw_khsk::View::Query));
            ds = receipts->CDS_SQL;
            pager = receipts->pager;
        }
        QCOMPARE(keys(ds, "运单号"), (QStringList{kGone, kKept}));
        QVERIFY(ds->locate("运单号", kGone));
        auto c = secondConnection(*env);
        if (command != Command::SettleOneWhileOpen)
            QVERIFY(removeElsewhere(*c, kGone));
        const int logged = writeLogRows();

        Msg::clearShown();
        int dialogs = 0;
        auto fill = [&](SettleDialog *d) {
            ++dialogs;
            if (command == Command::SettleOneWhileOpen)
                EXPECT_EQ(removeElsewhere(*c, kGone), true);
            d->edit4->setValue(1);
            EXPECT_EQ(d->button1Click(), false);
        };
        if (command == Command::ReverseOne) {
            Msg::scriptAnswers({true});
            QVERIFY(commission ? !commissions->reverseClick() : !receipts->reverseOneClick());
        } else if (commission) {
            drive<TF_cw_fkcz>([&] { commissions->payClick(); }, fill);
        } else {
            drive<TF_cw_skcz>([&] { receipts->settleOneClick(); }, fill);
        }
        QCOMPARE(dialogs, command == Command::SettleOneWhileOpen ? 1 : 0);
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(writeLogRows(), logged + (command == Command::SettleOneWhileOpen ? 2 : 0));
        QCOMPARE(keys(ds, "运单号"), QStringList{kKept});
        QVERIFY(pager->localRow(kGone).isEmpty());
        QVERIFY(!pager->localRow(kKept).isEmpty());
    }
};

HENGTU_DB_TEST_MAIN(GoneRowsTest)
#include "dbt_gone_rows.moc"
