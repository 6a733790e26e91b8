// Pick-up sign-off and delivery receipt on a real database, as one table over
// the twins: the columns written, the checks in order, the receipt's tick, the
// trimmed signer, a waybill without cargo record, the origin remainder kept
// while the destination stock goes, a second confirm after another
// workstation signed, fees the user left alone not written back over
// another workstation's, a failure rolled back, and the waybill list's commands
// (target, right, row state, the row re-read afterwards). The waybills carry
// the numbers a fresh installation draws, all digits with leading zeros, and
// the dialog shows every text as stored.
#include "loadfixture.h"
#include "../waybill/zdlistfixture.h"
#include "operations/U_yw_shhd.h"
#include "operations/U_yw_thqs.h"
#include "operations/loading.h"
#include "operations/realtime.h"
#include "operations/signoff.h"
#include "platform/heldwrite.h"
#include "support/otherworkstation.h"
#include "system/docnumber.h"
#include "platform/ui/amountedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>

using namespace loadtest;

namespace {

// The head office's second waybill, and the first of a branch whose digit
// code is "01", as the default numbering draws them (initTestCase checks).
const QString kSign = QStringLiteral("000002");
const QString kReceipt = QStringLiteral("01000001");
// The carrier's telephone and the peer's transfer number, texts of digits.
const QString kPhone = QStringLiteral("075586001234");
const QString kTransfer = QStringLiteral("007315");

// A waybill of A held at B as "到货单", all 10 pieces arrived; receipt says
// whether it wants a receipt back.
void arrivedWaybill(const QString &no, const QString &receipt, bool cargoRecord = true)
{
    auto w = waybillCopy(no, 1, 10);
    w["单据状态"] = "在目的仓";
    w["要求回单"] = receipt;
    w["库存数量"] = 10.0;
    insertInto("发货单", w);
    db().exec("update 发货单 set 提货费=5, 回单说明='盖章', 送货单份数=2, 发票份数=1, 中转单号=?, 承运人名称='王师傅', "
              "承运人电话=?, 应收余额=运单总金额 where 运单号=?",
              {kTransfer, kPhone, no});
    if (cargoRecord)
        insertRow("货物信息", {{"运单号", no}, {"货物编号", no + "-H"}, {"状态", "在目的仓"}});
    auto dest = w;
    dest["单据类型"] = "到货单";
    dest["Filiale1"] = "B";
    dest["Filiale2"] = "A";
    dest["已发数量"] = 10.0;
    insertInto("库存表", dest);
}

// An open trip of branch B, for goods going on from its stock.
void onwardTrip(const QString &order)
{
    insertRow("委托单", {{"委托单号", order}, {"单位编码", "B"}, {"网点编号", "B"}, {"委托日期", "2024-03-08"},
                         {"单据状态", "未发车"}, {"发车类型", "同行外包"}, {"目的地", "兰州"}, {"核销标志", "未核销"}});
}

std::unique_ptr<SignOffDialog> dialogFor(bool receipt, const QString &no)
{
    const RowSet row = SignOffDialog::waybillToSign(db(), no);
    if (row.rows.isEmpty())
        return nullptr;
    std::unique_ptr<SignOffDialog> d;
    if (receipt)
        d = std::make_unique<TF_yw_shhd>();
    else
        d = std::make_unique<TF_yw_thqs>();
    d->fill(row);
    return d;
}

QString col(const QString &no, const QString &c)
{
    return text(QStringLiteral("select %1 from 发货单 where 运单号=?").arg(c), {no}).trimmed();
}

int events(const QString &no) { return count("select count(*) from 货物流程 where 运单号=?", {no}); }

} // namespace

class SignOffTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase()
    {
        zdlisttest::startDatabase(env);
        RegisterOperationsCommands();
        insertRow("通用资料", {{"分类", "证件类型"}, {"名称", "身份证"}});
        insertRow("通用资料", {{"分类", "证件类型"}, {"名称", "驾驶证"}});
        // The waybill numbers of the tests, drawn by the default rule: the
        // head office without a digit code, branch B with "01".
        db().exec("update 单位设置 set 数字码='01' where 单位编码='B'");
        QCOMPARE(text("select 号码规则 from 单据资料 where 单据名称='发货单'"), QString("网点数字码加一"));
        QCOMPARE(NextDocumentNumber("发货单", "2024-03-01", "B").number, kReceipt);
        db().exec("update 单据资料 set 当前号码=1 where 单据名称='发货单'");
        QCOMPARE(NextDocumentNumber("发货单", "2024-03-01", "A").number, kSign);
        db().exec("update 单据资料 set 当前号码=0 where 单据名称='发货单'");
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        zdlisttest::resetData();
        clearOrderData();
        db().exec("delete from 操作日志");
        arrivedWaybill(kSign, "0");
        arrivedWaybill(kReceipt, "1");
    }
    void cleanup() { zdlisttest::closeWindows(); }

    void twinsWriteTheirColumns_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::newRow("提货签收") << false;
        QTest::newRow("送货回单") << true;
    }
    void twinsWriteTheirColumns()
    {
        QFETCH(bool, receipt);
        const QString no = receipt ? kReceipt : kSign;
        auto d = dialogFor(receipt, no);
        QVERIFY(d);
        // Filled from the stored waybill.
        QCOMPARE(d->windowTitle(), receipt ? QString("送货回单") : QString("提货签收"));
        // Texts as stored, numbers of numeric columns without decimals.
        QCOMPARE(d->Edit1->text(), no);
        QCOMPARE(d->Edit25->text(), no);
        QCOMPARE(d->Edit2->text(), QString("2024-03-01"));
        QCOMPARE(d->Edit6->text(), kTransfer);
        QCOMPARE(d->Edit8->text(), kPhone);
        QCOMPARE(d->Edit11->text(), no + "-H");
        QCOMPARE(d->Edit10->text(), QString("10"));
        QCOMPARE(d->Edit12->text(), QString("2"));
        QCOMPARE(d->Edit13->text(), QString("1"));
        QCOMPARE(d->edit21->value(), 5.0);
        QCOMPARE(d->Edit16->text(), ServerClock::today());
        QCOMPARE(d->Edit18->count(), 2);
        QCOMPARE(d->Edit14 != nullptr, receipt);
        if (receipt) {
            QCOMPARE(d->Edit14->text(), QString("盖章"));
            QVERIFY(d->Check1->isChecked());
            QVERIFY(!d->Edit26->isEnabled());
            QCOMPARE(d->Edit26->text(), FrmQdck->User_Name);
        } else {
            QCOMPARE(d->Edit27->text(), FrmQdck->User_Name);
        }
        const double total = number("select 运单总金额 from 发货单 where 运单号=?", {no});

        // The sign-off keeps the proposed number; the receipt's is typed.
        const QString signedNumber = receipt ? QString("0009") : no;
        if (receipt)
            d->Edit25->setText(signedNumber);
        d->Edit15->setText("  王五  ");
        d->Edit16->setText("2024-03-09");
        d->Edit19->setText("6101");
        d->Edit24->setText("完好");
        if (!receipt)
            d->Edit26->setText("小李");
        ordertest::grab(d.get(), receipt ? "shhd" : "thqs");
        d->edit21->setValue(12.5);
        d->edit22->setValue(7);
        d->edit23->setValue(0);
        QVERIFY(d->button1Click());

        QCOMPARE(Msg::lastText(), receipt ? QString("回单操作成功！") : QString("签收操作成功！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(col(no, "回单签收人"), QString("王五"));
        QCOMPARE(col(no, "签收人证件号"), QString("6101"));
        QCOMPARE(col(no, "单据状态"), QString("已经提货"));
        QCOMPARE(col(no, "签收标志"), QString("1"));
        QCOMPARE(col(no, "签收操作员"), FrmQdck->User_Name);
        const QString numberCol = receipt ? "回单单号" : "签收单号";
        const QString otherNumber = receipt ? "签收单号" : "回单单号";
        QCOMPARE(col(no, numberCol), signedNumber);
        QCOMPARE(col(no, otherNumber), QString());
        QCOMPARE(col(no, receipt ? "回单备注" : "签收备注"), QString("完好"));
        QCOMPARE(col(no, receipt ? "签收备注" : "回单备注"), receipt ? QString() : QString("签字")); // as it was
        QCOMPARE(col(no, receipt ? "回单日期" : "签收日期"), QString("2024-03-09"));
        QCOMPARE(col(no, receipt ? "签收日期" : "回单日期"), QString());
        QCOMPARE(col(no, "送货人"), receipt ? QString() : QString("小李"));
        QCOMPARE(col(no, "已提货"), receipt ? QString("0") : QString("1"));
        QCOMPARE(number("select 已回单 from 发货单 where 运单号=?", {no}), receipt ? 1.0 : 0.0);
        // Fees as entered; no total moves.
        QCOMPARE(number("select 提货费 from 发货单 where 运单号=?", {no}), 12.5);
        QCOMPARE(number("select 送货费 from 发货单 where 运单号=?", {no}), 7.0);
        QCOMPARE(number("select 中转费 from 发货单 where 运单号=?", {no}), 0.0);
        QCOMPARE(number("select 运单总金额 from 发货单 where 运单号=?", {no}), total);
        QCOMPARE(number("select 应收余额 from 发货单 where 运单号=?", {no}), total);
        // The cargo record and its event carry the trimmed signer.
        const RowSet c = db().query("select 状态, 签收日期, 签收人, 签收结果, 签收时间 from 货物信息 where 运单号=?", {no});
        QCOMPARE(c.rows[0][0].toString(), QString("已经提货"));
        QCOMPARE(c.rows[0][1].toString(), QString("2024-03-09"));
        QCOMPARE(c.rows[0][2].toString(), QString("王五"));
        QCOMPARE(c.rows[0][3].toString(), QString("已经取货 签收人：王五"));
        QCOMPARE(c.rows[0][4].toString().size(), 16);
        const RowSet e = db().query("select 状态, 流程, 货物编号, 操作员, 日期 from 货物流程 where 运单号=?", {no});
        QCOMPARE(e.rows.size(), 1);
        QCOMPARE(e.rows[0][0].toString(), QString("已经提货"));
        QCOMPARE(e.rows[0][1].toString(), QString("已经提货 签收人：王五"));
        QCOMPARE(e.rows[0][2].toString(), no + "-H");
        QCOMPARE(e.rows[0][3].toString(), FrmQdck->User_Name);
        QCOMPARE(e.rows[0][4].toString(), ServerClock::today());
        // The destination stock goes.
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {no}), 0);
        QCOMPARE(logRows(), QStringList{no + (receipt ? "|送货回单|回单|送货回单" : "|提货签收|签收|提货签收")});
        // The other waybill is untouched.
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {receipt ? kSign : kReceipt}), 1);
    }

    // What the clerk sees: the sign-off of "000002" painted on the offscreen
    // platform, saved as grab-signoff-000002.png where HENGTU_GRAB_DIR names
    // a folder.
    void pictureOfTheSignOff()
    {
        auto d = dialogFor(false, kSign);
        QVERIFY(d);
        d->Edit15->setText("王五");
        d->show();
        QApplication::processEvents();
        const QImage picture = d->grab().toImage();
        QVERIFY(picture.width() > 300 && picture.height() > 200);
        const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR");
        if (!dir.isEmpty())
            QVERIFY(picture.save(QDir(dir).filePath("grab-signoff-" + kSign + ".png")));
        QCOMPARE(d->Edit1->text(), kSign);
        QCOMPARE(d->Edit8->text(), kPhone);
    }

    void receiptUnticked()
    {
        auto d = dialogFor(true, kReceipt);
        d->Edit15->setText("赵六");
        d->Check1->setChecked(false);
        QVERIFY(d->button1Click());
        QCOMPARE(number("select 已回单 from 发货单 where 运单号=?", {kReceipt}), 0.0);
        QCOMPARE(col(kReceipt, "签收标志"), QString("1"));
        QCOMPARE(col(kReceipt, "单据状态"), QString("已经提货"));
    }

    void checksInOrder_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("signer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("sign-off, both empty") << false << "" << "" << "签收日期不能为空" << "";
        QTest::newRow("sign-off, signer blank") << false << "2024-03-09" << "   " << "签收人不能为空" << "";
        QTest::newRow("receipt, both empty") << true << "" << "" << "回单日期不能为空" << "Edit16";
        QTest::newRow("receipt, signer blank") << true << "2024-03-09" << "  " << "回单人不能为空" << "Edit15";
    }
    void checksInOrder()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, date);
        QFETCH(QString, signer);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const QString no = receipt ? kReceipt : kSign;
        auto d = dialogFor(receipt, no);
        d->show();
        d->Edit24->setFocus();
        QApplication::processEvents();
        d->Edit16->setText(date);
        d->Edit15->setText(signer);
        Msg::clearShown();
        QVERIFY(!d->button1Click());
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QApplication::processEvents();
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(d->isVisible());
        QCOMPARE(col(no, "签收标志"), QString("0"));
        QCOMPARE(events(no), 0);
        QCOMPARE(logRows(), QStringList());
    }

    void withoutCargoRecord()
    {
        db().exec("delete from 货物信息 where 运单号=?", {kSign});
        auto d = dialogFor(false, kSign);
        d->Edit15->setText("王五");
        QVERIFY(d->button1Click());
        QCOMPARE(count("select count(*) from 货物信息"), 1); // the receipt waybill's only
        QCOMPARE(events(kSign), 1);
        QCOMPARE(col(kSign, "签收标志"), QString("1"));
    }

    void signedMeanwhileElsewhere_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::newRow("提货签收") << false;
        QTest::newRow("送货回单") << true;
    }
    void signedMeanwhileElsewhere()
    {
        QFETCH(bool, receipt);
        const QString no = receipt ? kReceipt : kSign;
        auto d = dialogFor(receipt, no);
        // Another workstation signs it off while this dialog is open.
        db().exec("update 发货单 set 签收标志='1', 回单签收人='别人', 单据状态='已经提货' where 运单号=?", {no});
        d->show();
        d->Edit15->setText("王五");
        QVERIFY(!d->button1Click());
        QCOMPARE(Msg::lastText(), QString("该运单已经签收，不能再次签收！"));
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        QVERIFY(!d->isVisible());
        QCOMPARE(col(no, "回单签收人"), QString("别人"));
        QCOMPARE(events(no), 0);
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {no}), 1);
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {no}), QString("在目的仓"));
        QCOMPARE(logRows(), QStringList());
    }

    // The dialog shows the fees as it read them; another workstation then
    // changes all three and holds its transaction open while 确定 runs, the
    // user having changed 送货费 alone: that fee is the user's, the other
    // two stay the other workstation's. No total or balance follows a fee.
    void feesLeftAloneAreNotWrittenBack_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::newRow("提货签收") << false;
        QTest::newRow("送货回单") << true;
    }
    void feesLeftAloneAreNotWrittenBack()
    {
        QFETCH(bool, receipt);
        const QString no = receipt ? kReceipt : kSign;
        auto d = dialogFor(receipt, no);
        QVERIFY(d);
        QCOMPARE(d->edit21->value(), 5.0);
        d->show();
        d->Edit15->setText("王五");
        d->edit22->setValue(30);
        const QString money = "select 运单总金额 || '|' || 应收余额 || '|' || 已收运费 from 发货单 where 运单号=?";
        const QString before = text(money, {no});
        bool signedOff = false;
        {
            HeldWrite other(*env, [&](DbConnection &c) {
                c.exec("update 发货单 set 提货费=8, 送货费=9, 中转费=11 where 运单号=?", {no});
            });
            signedOff = d->button1Click();
            QVERIFY2(other.finish(), qPrintable(other.error()));
        }
        QVERIFY(signedOff);
        QCOMPARE(col(no, "签收标志"), QString("1"));
        QCOMPARE(number("select 提货费 from 发货单 where 运单号=?", {no}), 8.0);
        QCOMPARE(number("select 送货费 from 发货单 where 运单号=?", {no}), 30.0);
        QCOMPARE(number("select 中转费 from 发货单 where 运单号=?", {no}), 11.0);
        QCOMPARE(text(money, {no}), before);
    }

    // The dialog is open on a waybill in destination stock; another
    // workstation loads that stock onward, by real-time loading or onto a
    // trip's staging list, and holds its transaction open while 确定 runs:
    // the goods have left, so nothing is signed off.
    void goodsLoadedOnwardMeanwhile_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<bool>("realTime");
        QTest::newRow("提货签收, 实时配车") << false << true;
        QTest::newRow("送货回单, 实时配车") << true << true;
        QTest::newRow("提货签收, 配载加入") << false << false;
        QTest::newRow("送货回单, 配载加入") << true << false;
    }
    void goodsLoadedOnwardMeanwhile()
    {
        QFETCH(bool, receipt);
        QFETCH(bool, realTime);
        const QString no = receipt ? kReceipt : kSign;
        onwardTrip("T7");
        const QVariant stock = db().scalar("select ID from 库存表 where 运单号=? and 单据类型='到货单'", {no});
        auto d = dialogFor(receipt, no);
        QVERIFY(d);
        d->show();
        d->Edit15->setText("王五");
        db().exec("delete from 操作日志");
        Msg::clearShown();
        bool signedOff = true;
        std::atomic<int> loaded{-1};
        {
            HeldWrite other(*env, [&](DbConnection &c) {
                loaded = realTime ? int(realtime::add(c, "T7", stock, "李四"))
                                  : int(loading::addRow(c, loading::tripOf(c, "T7"), stock));
            });
            signedOff = d->button1Click();
            QVERIFY2(other.finish(), qPrintable(other.error()));
        }
        QCOMPARE(loaded.load(), 0); // Done
        QVERIFY(!signedOff);
        QCOMPARE(Msg::lastText(), QString("该运单已不在目的仓，不能签收！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QVERIFY(!d->isVisible());
        // The other workstation's loading stands; nothing of the sign-off is there.
        QCOMPARE(col(no, "签收标志"), QString("0"));
        QCOMPARE(col(no, "回单签收人"), QString());
        QCOMPARE(count("select count(*) from 货物流程 where 运单号=? and 状态='已经提货'", {no}), 0);
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {no}), realTime ? QString("正在配载") : QString("在目的仓"));
        QCOMPARE(count(realTime ? "select count(*) from 配载清单 where 运单号=? and 委托单号='T7'"
                                : "select count(*) from 临时_库存表 where 运单号=? and 委托单号='T7'",
                       {no}),
                 1);
        QCOMPARE(logRows(), QStringList());
    }

    // A split waybill: 4 pieces arrived here, the other 6 still at the
    // origin, staged, or on a trip that has not arrived, as another
    // workstation left them after the dialog opened. Signing off the 4 would leave the
    // 6 without a sign-off ever, so nothing is written; once the 6 have
    // arrived too, both destination rows go with the sign-off.
    void splitWaybillWaitsForItsParts_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("refused");
        QTest::newRow("at the origin") << "origin" << true;
        QTest::newRow("staged on a trip") << "staged" << true;
        QTest::newRow("on a trip not departed") << "未发车" << true;
        QTest::newRow("on a trip on the way") << "在途中" << true;
        QTest::newRow("arrived as well") << "到终点" << false;
    }
    void splitWaybillWaitsForItsParts()
    {
        QFETCH(QString, where);
        QFETCH(bool, refused);
        const QString no = kSign;
        db().exec("update 库存表 set 库存数量=4, 已发数量=4 where 运单号=?", {no});
        db().exec("update 发货单 set 库存数量=4 where 运单号=?", {no});
        auto part = waybillCopy(no, 1, 10);
        part["库存数量"] = where == "origin" ? 6.0 : 0.0;
        part["已发数量"] = where == "origin" ? 4.0 : 6.0;
        if (where != "origin" && where != "staged") {
            insertRow("委托单", {{"委托单号", "T8"}, {"单位编码", "A"}, {"网点编号", "A"}, {"单据状态", where},
                                 {"发车类型", "同行外包"}, {"目的地", "西安"}, {"核销标志", "未核销"}});
            part["委托单号"] = "T8";
        }
        if (where == "staged")
            part["委托单号"] = "T8";
        auto d = dialogFor(false, no);
        QVERIFY(d);
        d->show();
        d->Edit15->setText("王五");
        db().exec("delete from 操作日志");
        {
            OtherWorkstation other(*env, [&](DbConnection &c) {
                const QString table = where == "origin" ? "库存表" : where == "staged" ? "临时_库存表" : "配载清单";
                QStringList names;
                QVariantList values;
                // Staging rows and lines carry the stock row's copy and the trip.
                const QStringList columns = tableColumnNames("库存表");
                for (auto it = part.begin(); it != part.end(); ++it)
                    if (columns.contains(it.key()) || (it.key() == "委托单号" && table != "库存表")) {
                        names << it.key();
                        values << it.value();
                    }
                c.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, names.join(u','), QStringList(names.size(), "?").join(u',')),
                       values);
                // The arrived trip left its 6 pieces in stock here as well.
                if (where == "到终点") {
                    auto dest = part;
                    dest["单据类型"] = "到货单";
                    dest["Filiale1"] = "B";
                    dest["库存数量"] = 6.0;
                    const QStringList stockCols = tableColumnNames("库存表");
                    QStringList n2;
                    QVariantList v2;
                    for (auto it = dest.begin(); it != dest.end(); ++it)
                        if (stockCols.contains(it.key())) {
                            n2 << it.key();
                            v2 << it.value();
                        }
                    c.exec(QStringLiteral("insert into 库存表 (%1) values (%2)")
                               .arg(n2.join(u','), QStringList(n2.size(), "?").join(u',')),
                           v2);
                }
            }, 0);
            QVERIFY(other.finish());
        }
        QCOMPARE(d->button1Click(), !refused);
        if (refused) {
            QCOMPARE(Msg::lastText(), QString("该运单还有货物未到达，不能签收！"));
            QCOMPARE(Msg::shown().last().title, QString("提示信息"));
            QCOMPARE(col(no, "签收标志"), QString("0"));
            QCOMPARE(col(no, "单据状态"), QString("在目的仓"));
            QCOMPARE(events(no), 0);
            QCOMPARE(count("select count(*) from 库存表 where 运单号=? and 单据类型='到货单'", {no}), 1);
            QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {no}), QString("在目的仓"));
            QCOMPARE(logRows(), QStringList());
        } else {
            QCOMPARE(Msg::lastText(), QString("签收操作成功！"));
            QCOMPARE(col(no, "签收标志"), QString("1"));
            QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {no}), 0);
            QCOMPARE(logRows(), QStringList{no + "|提货签收|签收|提货签收"});
        }
    }

    void failureRolledBack()
    {
        auto d = dialogFor(false, kSign);
        d->Edit15->setText("王五");
        InjectFailure(db(), "货物流程", "INSERT");
        bool thrown = false;
        try {
            d->button1Click();
        } catch (const DbError &) {
            thrown = true;
        }
        RemoveFailure(db(), "货物流程");
        QVERIFY(thrown);
        QCOMPARE(col(kSign, "签收标志"), QString("0"));
        QCOMPARE(col(kSign, "单据状态"), QString("在目的仓"));
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {kSign}), QString("在目的仓"));
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {kSign}), 1);
        QCOMPARE(logRows(), QStringList());
        QVERIFY(!Msg::lastText().contains("成功"));
    }

    // The list: each command only with its target and row state, after
    // "修改权限", re-reading the waybill; a signed one is refused by the opener.
    void listCommands_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<bool>("stockView");
        QTest::newRow("签收, waybill view") << false << false;
        QTest::newRow("回单, waybill view") << true << false;
        QTest::newRow("签收, stock view") << false << true;
        QTest::newRow("回单, stock view") << true << true;
    }
    void listCommands()
    {
        QFETCH(bool, receipt);
        QFETCH(bool, stockView);
        const QString no = receipt ? kReceipt : kSign;
        const QString cmd = receipt ? "bbhuidan" : "bbqianshou";
        const QString other = receipt ? "bbqianshou" : "bbhuidan";
        TF_yw_zdlist *w = zdlisttest::listAll();
        if (stockView) {
            QVERIFY(w->listStock());
            // The destination row.
            bool found = false;
            for (int r = 0; r < w->CDS_SQL1->recordCount() && !found; ++r)
                if (w->CDS_SQL1->valueAt(r, "运单号").toString() == no
                    && w->CDS_SQL1->valueAt(r, "单据类型").toString() == "到货单") {
                    w->CDS_SQL1->moveTo(r);
                    found = true;
                }
            QVERIFY(found);
        } else {
            QVERIFY(zdlisttest::moveTo(w, no));
        }
        QVERIFY(w->frame->isCommandEnabled(cmd));
        QVERIFY(!w->frame->isCommandEnabled(other));

        int shown = 0;
        Modal::setRunner([&](QDialog *dlg) {
            ++shown;
            auto *d = qobject_cast<SignOffDialog *>(dlg);
            EXPECT(d && d->isReceipt() == receipt);
            if (!d)
                return 0;
            EXPECT_EQ(d->Edit1->text(), no);
            d->Edit15->setText("王五");
            d->button1->click();
            return int(d->result());
        });
        QVERIFY(w->frame->run(cmd));
        QCOMPARE(shown, 1);
        QCOMPARE(col(no, "签收标志"), QString("1"));
        // The row re-read: its state shown, both commands off.
        if (stockView) {
            // Its only stock row went with the sign-off: the list is on the
            // other waybill, whose own command it offers.
            QCOMPARE(zdlisttest::numbers(w->CDS_SQL1).count(no), 0);
            QCOMPARE(w->CDS_SQL1->trimmed("运单号"), receipt ? kSign : kReceipt);
            QVERIFY(!w->frame->isCommandEnabled(cmd));
            QVERIFY(w->frame->isCommandEnabled(other));
        } else {
            QCOMPARE(w->CDS_SQL->trimmed("运单号"), no);
            QCOMPARE(w->CDS_SQL->trimmed("单据状态"), QString("已经提货"));
            QCOMPARE(w->CDS_SQL->trimmed("签收标志"), QString("1"));
            QVERIFY(!w->frame->isCommandEnabled(cmd));
            QVERIFY(!w->frame->isCommandEnabled(other));
        }
    }

    void listRefusals()
    {
        TF_yw_zdlist *w = zdlisttest::listAll();
        int shown = 0;
        Modal::setRunner([&](QDialog *) {
            ++shown;
            return 0;
        });
        // Signed on another workstation after the list was read: the opener refuses.
        QVERIFY(zdlisttest::moveTo(w, kSign));
        db().exec("update 发货单 set 签收标志='1' where 运单号=?", {kSign});
        QVERIFY(w->frame->run("bbqianshou"));
        QCOMPARE(shown, 0);
        QCOMPARE(Msg::lastText(), QString("该运单已经签收，不能再次签收！"));
        QCOMPARE(Msg::shown().last().title, QString("物流管理系统"));
        // Without "修改权限" nothing opens.
        QVERIFY(zdlisttest::moveTo(w, kReceipt));
        db().exec("delete from 角色权限 where 角色名称=? and 权限名称='修改权限'", {FrmQdck->Role});
        QVERIFY(w->frame->run("bbhuidan"));
        QCOMPARE(shown, 0);
        QCOMPARE(Msg::lastText(), QString("当前用户没有此项操作权限！"));
        QCOMPARE(col(kReceipt, "签收标志"), QString("0"));
    }

    void lockedWithoutTarget()
    {
        Commands::unregisterTarget("TF_yw_thqs");
        TF_yw_zdlist *w = zdlisttest::listAll();
        QVERIFY(zdlisttest::moveTo(w, kSign));
        QVERIFY(!w->frame->isCommandEnabled("bbqianshou"));
        zdlisttest::closeWindows();
        RegisterOperationsCommands();
        w = zdlisttest::listAll();
        QVERIFY(zdlisttest::moveTo(w, kSign));
        QVERIFY(w->frame->isCommandEnabled("bbqianshou"));
    }
};

HENGTU_DB_TEST_MAIN(SignOffTest)
#include "dbt_signoff.moc"
