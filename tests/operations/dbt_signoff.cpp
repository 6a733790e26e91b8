// Pick-up sign-off and delivery receipt on a real database, as one table over
// the twins: the columns written, the checks in order, the receipt's tick, the
// trimmed signer, a waybill without cargo record, the origin remainder kept
// while the destination stock goes, a second confirm after another
// workstation signed, a failure rolled back, and the waybill list's commands
// (target, right, row state, the row re-read afterwards). The waybills carry
// the numbers a fresh installation draws, all digits with leading zeros, and
// the dialog shows every text as stored.
#include "loadfixture.h"
#include "../waybill/zdlistfixture.h"
#include "operations/U_yw_shhd.h"
#include "operations/U_yw_thqs.h"
#include "operations/signoff.h"
#include "system/docnumber.h"
#include "platform/ui/amountedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

using namespace loadtest;

namespace {

// The head office's second waybill, and the first of a branch whose digit
// code is "01", as the default numbering draws them (initTestCase checks).
const QString kSign = QStringLiteral("000002");
const QString kReceipt = QStringLiteral("01000001");
// The carrier's telephone and the peer's transfer number, texts of digits.
const QString kPhone = QStringLiteral("075586001234");
const QString kTransfer = QStringLiteral("007315");

// A waybill of A held at B as "到货单" (4 pieces), its 6-piece remainder
// still at A; receipt says whether it wants a receipt back.
void arrivedWaybill(const QString &no, const QString &receipt, bool cargoRecord = true)
{
    auto w = waybillCopy(no, 1, 10);
    w["单据状态"] = "在目的仓";
    w["要求回单"] = receipt;
    w["库存数量"] = 4.0;
    insertInto("发货单", w);
    db().exec("update 发货单 set 提货费=5, 回单说明='盖章', 送货单份数=2, 发票份数=1, 中转单号=?, 承运人名称='王师傅', "
              "承运人电话=?, 应收余额=运单总金额 where 运单号=?",
              {kTransfer, kPhone, no});
    if (cargoRecord)
        insertRow("货物信息", {{"运单号", no}, {"货物编号", no + "-H"}, {"状态", "在目的仓"}});
    auto origin = w;
    origin["单据状态"] = "在始发仓";
    origin["库存数量"] = 6.0;
    origin["已发数量"] = 4.0;
    insertInto("库存表", origin);
    auto dest = w;
    dest["单据类型"] = "到货单";
    dest["Filiale1"] = "B";
    dest["Filiale2"] = "A";
    dest["已发数量"] = 4.0;
    insertInto("库存表", dest);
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
        QCOMPARE(d->Edit10->text(), QString("4"));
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
        // The destination stock goes, the unshipped remainder at the origin stays.
        QCOMPARE(column("select 单据类型 from 库存表 where 运单号=?", {no}), QStringList{"发货单"});
        QCOMPARE(logRows(), QStringList{no + (receipt ? "|送货回单|回单|送货回单" : "|提货签收|签收|提货签收")});
        // The other waybill is untouched.
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {receipt ? kSign : kReceipt}), 2);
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
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {no}), 2);
        QCOMPARE(text("select 状态 from 货物信息 where 运单号=?", {no}), QString("在目的仓"));
        QCOMPARE(logRows(), QStringList());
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
        QCOMPARE(count("select count(*) from 库存表 where 运单号=?", {kSign}), 2);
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
            QCOMPARE(zdlisttest::numbers(w->CDS_SQL1).count(no), 1);
            QCOMPARE(w->CDS_SQL1->trimmed("运单号"), no);
            QCOMPARE(w->CDS_SQL1->trimmed("单据类型"), QString("发货单"));
        } else {
            QCOMPARE(w->CDS_SQL->trimmed("运单号"), no);
            QCOMPARE(w->CDS_SQL->trimmed("单据状态"), QString("已经提货"));
            QCOMPARE(w->CDS_SQL->trimmed("签收标志"), QString("1"));
        }
        QVERIFY(!w->frame->isCommandEnabled(cmd));
        QVERIFY(!w->frame->isCommandEnabled(other));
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
