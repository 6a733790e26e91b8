// The claim dialog on a real database: the save as one conditional UPDATE
// (balance and flag from the paid part, compared to the cent), its refusals
// in order, the handler by opener, the claims window's refresh with its
// caller alive and closed, the register's "赔款" with its right, and what
// the register's and the claims window's dialog write while another
// workstation changes the claim.
#include "opsfixture.h"
#include "operations/U_yw_hwpk.h"
#include "settlement/ledger.h"
#include "support/otherworkstation.h"
#include "waybill/U_yw_zdlist.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/memoedit.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>

using namespace opstest;

namespace {

void addClaimWaybill(const QString &no, double claim, double paid, const QString &flag)
{
    insertRow("发货单", {{"运单号", no}, {"发货人", "张三"}, {"品名", "整机"}, {"收货网点", "恒途物流"},
                         {"保险金额", 2000.0}, {"保险费", 6.5}, {"总数量", 12.0}, {"总重量", 80.5},
                         {"运单总金额", 350.0}, {"本单赔款", claim}, {"已付赔款", paid},
                         {"赔款余额", claim - paid}, {"赔款核销标志", flag}, {"赔款核销日期", "2024-03-09"},
                         {"赔款核销备注", "已付部分"}, {"赔款核销人", "会计"}, {"托运日期", "2024-03-01"},
                         {"单据状态", "在始发仓"}, {"Filiale1", "A"}, {"已审核", 0}, {"核销标志", "未核销"}});
}

QString claimRow(const QString &no)
{
    const auto r = db().query("select 本单赔款, 已付赔款, 赔款余额, 赔款核销标志, 理赔日期, 理赔备注, 理赔处理人, "
                              "赔款核销日期, 赔款核销备注, 赔款核销人 from 发货单 where 运单号=?",
                              {no});
    if (r.rows.isEmpty())
        return "gone";
    QStringList out;
    for (int i = 0; i < r.rows[0].size(); ++i)
        out << (i < 3 ? QString::number(r.rows[0][i].toDouble(), 'f', 2) : r.rows[0][i].toString());
    return out.join(u'|');
}

} // namespace

class ClaimTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase()
    {
        RegisterWaybillCommands();
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        RegisterOperationsCommands();
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        clearOrderData();
        grantAllRights();
        Msg::clearShown();
    }
    void cleanup()
    {
        Modal::setRunner({});
        if (F_yw_zdlist)
            F_yw_zdlist->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void saves_data()
    {
        QTest::addColumn<double>("claim");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after"); // 本单赔款|已付赔款|赔款余额|flag, empty: unchanged
        QTest::newRow("new") << 0.0 << 0.0 << "未核销" << true << 500.0 << "保存成功" << "500.00|0.00|500.00|未核销";
        QTest::newRow("re-saved, part paid") << 500.0 << 200.0 << "部分核销" << true << 600.0 << "保存成功"
                                             << "600.00|200.00|400.00|部分核销";
        QTest::newRow("amount = paid") << 500.0 << 200.0 << "部分核销" << true << 200.0 << "保存成功"
                                       << "200.00|200.00|0.00|已核销";
        QTest::newRow("below paid") << 500.0 << 200.0 << "部分核销" << true << 199.99 << "赔偿金额不能小于已付赔款！"
                                    << "";
        QTest::newRow("settled") << 500.0 << 500.0 << "已核销" << true << 800.0 << "该运单赔款已经核销，你不能更改"
                                 << "";
        QTest::newRow("settled and below paid") << 500.0 << 500.0 << "已核销" << true << 100.0
                                                << "该运单赔款已经核销，你不能更改" << "";
        QTest::newRow("missing") << 0.0 << 0.0 << "未核销" << false << 100.0
                                 << "本记录不存在或已被删除，本次操作无效！" << "";
        QTest::newRow("zero, nothing paid") << 300.0 << 0.0 << "未核销" << true << 0.0 << "保存成功"
                                            << "0.00|0.00|0.00|未核销";
        QTest::newRow("negative, nothing paid") << 0.0 << 0.0 << "未核销" << true << -20.0 << "保存成功"
                                                << "-20.00|0.00|-20.00|未核销";
        QTest::newRow("0.1 + 0.2 paid against 0.3") << 0.5 << 0.1 + 0.2 << "部分核销" << true << 0.3 << "保存成功"
                                                    << "0.30|0.30|0.00|已核销";
    }
    void saves()
    {
        QFETCH(double, claim);
        QFETCH(double, paid);
        QFETCH(QString, flag);
        QFETCH(bool, exists);
        QFETCH(double, amount);
        QFETCH(QString, message);
        QFETCH(QString, after);
        addClaimWaybill("W1", claim, paid, flag);
        const QString before = claimRow("W1");
        TF_yw_hwpk d;
        QVERIFY(d.fill("W1", false));
        if (!exists)
            db().exec("delete from 发货单");
        d.date1->setText("2024-03-10");
        d.edit7->setPlainText(" 外包装破损 ");
        d.edit8->setValue(amount);
        const bool saved = d.button1Click();
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(saved, !after.isEmpty());
        QCOMPARE(d.result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!exists) {
            QCOMPARE(claimRow("W1"), QString("gone"));
            return;
        }
        if (after.isEmpty()) {
            QCOMPARE(claimRow("W1"), before);
            return;
        }
        // The ledger's own date, remark and user stay as they were.
        QCOMPARE(claimRow("W1"), after + "|2024-03-10|外包装破损|" + FrmQdck->User_Name + "|2024-03-09|已付部分|会计");
        // The dialog logs nothing.
        QCOMPARE(logRows(), QStringList{});
    }

    // The last of two saves is what stays.
    void savedTwiceKeepsTheLast()
    {
        addClaimWaybill("W1", 0, 0, "未核销");
        for (double a : {100.0, 250.0}) {
            TF_yw_hwpk d;
            QVERIFY(d.fill("W1", false));
            d.edit8->setValue(a);
            QVERIFY(d.button1Click());
        }
        QVERIFY(claimRow("W1").startsWith("250.00|0.00|250.00|未核销"));
    }

    // The claims window's dialog opens on a claim of 500. Another workstation
    // records 800 in its own claims window, or pays 200 of the claim, and
    // holds its transaction open while 确定 is pressed here. Only what this
    // dialog's user changed is written; a new amount's balance and flag come
    // from the paid part the row holds when it is written.
    void claimsWindowWhileAnotherWorkstationActs_data()
    {
        QTest::addColumn<bool>("pays");     // else records 800
        QTest::addColumn<QString>("change"); // remark, date, amount or nothing
        QTest::addColumn<QString>("after");  // 本单赔款|已付赔款|赔款余额|flag|理赔日期|理赔备注|理赔处理人
        QTest::newRow("800 recorded, remark") << false << "remark" << "800.00|0.00|800.00|未核销|2024-02-02|外包装破损|老王";
        QTest::newRow("800 recorded, date") << false << "date" << "800.00|0.00|800.00|未核销|2024-03-10|旧备注|老王";
        QTest::newRow("800 recorded, nothing") << false << "" << "800.00|0.00|800.00|未核销|2024-02-02|旧备注|老王";
        QTest::newRow("800 recorded, amount") << false << "amount" << "600.00|0.00|600.00|未核销|2024-02-02|旧备注|老王";
        QTest::newRow("200 paid, remark") << true << "remark" << "500.00|200.00|300.00|部分核销|2024-02-02|外包装破损|老王";
        QTest::newRow("200 paid, amount") << true << "amount" << "600.00|200.00|400.00|部分核销|2024-02-02|旧备注|老王";
    }
    void claimsWindowWhileAnotherWorkstationActs()
    {
        QFETCH(bool, pays);
        QFETCH(QString, change);
        QFETCH(QString, after);
        addClaimWaybill("W1", 500, 0, "未核销");
        db().exec("update 发货单 set 理赔处理人=?, 理赔日期=?, 理赔备注=?", {"老王", "2024-02-02", "旧备注"});
        const TestEnv &e = *env;
        bool otherDone = false;
        ModalScript s([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_yw_hwpk *>(dlg);
            EXPECT(d);
            if (!d)
                return int(QDialog::Rejected);
            EXPECT_EQ(d->edit8->text(), QString("500.00"));
            OtherWorkstation ws(e, [&](DbConnection &c) {
                if (pays) {
                    ledger::Settlement p;
                    p.number = "W1";
                    p.amount = 200;
                    p.date = "2024-03-09";
                    p.user = "会计";
                    otherDone = ledger::settle(c, ledger::Ledger::Claim, p, {}).done();
                    return;
                }
                claim::Input in;
                in.number = "W1";
                in.amount = 800;
                in.writeDate = in.writeRemark = in.writeHandler = false;
                otherDone = claim::save(c, in) == claim::Outcome::Saved;
            });
            if (change == "remark")
                d->edit7->setPlainText("外包装破损");
            else if (change == "date")
                d->date1->setText("2024-03-10");
            else if (change == "amount")
                d->edit8->setValue(600);
            EXPECT(d->button1Click());
            EXPECT(ws.finish());
            return d->result();
        });
        QObject caller;
        QVERIFY(TF_yw_hwpk::openForClaims("W1", &caller, [] {}));
        QVERIFY(otherDone);
        QCOMPARE(Msg::lastText(), QString("保存成功"));
        QCOMPARE(claimRow("W1").section(u'|', 0, 6), after);
    }

    // The fields and the stored claim from the waybill, whichever opens the
    // dialog; the handler by opener: the register shows the current user, who
    // becomes the handler once the claim is changed, the claims window the
    // stored one. (The register opened blank once, so 确定 wrote 0 over the
    // claim its user never saw.)
    void fieldsAndHandler_data()
    {
        QTest::addColumn<bool>("claims");
        QTest::addColumn<QString>("storedHandler");
        QTest::addColumn<QString>("shown");
        QTest::newRow("register: current user") << false << "老王" << "*";
        QTest::newRow("claims window: stored") << true << "老王" << "老王";
        QTest::newRow("claims window: none stored") << true << "" << "";
    }
    void fieldsAndHandler()
    {
        QFETCH(bool, claims);
        QFETCH(QString, storedHandler);
        QFETCH(QString, shown);
        addClaimWaybill("W1", 120, 0, "未核销");
        db().exec("update 发货单 set 理赔处理人=?, 理赔日期=?, 理赔备注=?", {storedHandler, "2024-02-02", "旧备注"});
        QStringList seen;
        ModalScript s([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_yw_hwpk *>(dlg);
            EXPECT(d);
            if (!d)
                return int(QDialog::Rejected);
            seen << d->Edit1->text() << d->Edit2->text() << d->edit3->text() << d->edit4->text() << d->edit5->text()
                 << d->edit6->text() << d->edit10->text() << d->edit11->text() << d->edit12->text()
                 << d->edit9->text() << d->edita->text() << d->edit8->text() << d->date1->text()
                 << d->edit7->toPlainText();
            EXPECT(d->Edit1->isReadOnly() && d->edit9->isReadOnly() && !d->edit8->isReadOnly());
            d->edit7->setPlainText("新备注");
            EXPECT(d->button1Click());
            return d->result();
        });
        QObject caller;
        int refreshed = 0;
        if (claims)
            QVERIFY(TF_yw_hwpk::openForClaims("W1", &caller, [&] { ++refreshed; }));
        else
            QVERIFY(Commands::runTarget("TF_yw_hwpk", "W1"));
        const QString handler = shown == "*" ? FrmQdck->User_Name : shown;
        QStringList want{"W1", "张三", "整机", "恒途物流", "2000.00", "6.50", "12", "80.5", "350.00", handler};
        want << (claims ? "1" : "0") << "120.00" << "2024-02-02" << "旧备注";
        QCOMPARE(seen, want);
        QCOMPARE(claimRow("W1").section(u'|', 0, 6), "120.00|0.00|120.00|未核销|2024-02-02|新备注|" + handler);
        QCOMPARE(refreshed, claims ? 1 : 0);
    }

    // The register's dialog opens on a stored claim of 500; another
    // workstation records 800 or pays 200 of it, and holds its transaction
    // open while 确定 is pressed here. The register's user changed nothing of
    // the amount, so none is written over the claim; what was changed is
    // written with the current user as handler, and a new amount's balance
    // comes from the paid part the row holds then.
    void registerKeepsTheStoredClaim_data()
    {
        QTest::addColumn<QString>("other");  // nothing, "800" recorded or "200" paid
        QTest::addColumn<QString>("change"); // remark, amount or nothing
        QTest::addColumn<QString>("after");  // 本单赔款|已付赔款|赔款余额|flag|理赔日期|理赔备注|理赔处理人 (*: current user)
        QTest::newRow("alone, nothing") << "" << "" << "500.00|0.00|500.00|未核销|2024-02-02|旧备注|老王";
        QTest::newRow("alone, remark") << "" << "remark" << "500.00|0.00|500.00|未核销|2024-02-02|外包装破损|*";
        QTest::newRow("alone, amount") << "" << "amount" << "600.00|0.00|600.00|未核销|2024-02-02|旧备注|*";
        QTest::newRow("800 recorded, nothing") << "800" << "" << "800.00|0.00|800.00|未核销|2024-02-02|旧备注|老王";
        QTest::newRow("800 recorded, remark") << "800" << "remark" << "800.00|0.00|800.00|未核销|2024-02-02|外包装破损|*";
        QTest::newRow("800 recorded, amount") << "800" << "amount" << "600.00|0.00|600.00|未核销|2024-02-02|旧备注|*";
        QTest::newRow("200 paid, remark") << "200" << "remark" << "500.00|200.00|300.00|部分核销|2024-02-02|外包装破损|*";
    }
    void registerKeepsTheStoredClaim()
    {
        QFETCH(QString, other);
        QFETCH(QString, change);
        QFETCH(QString, after);
        after.replace("*", FrmQdck->User_Name);
        addClaimWaybill("W1", 500, 0, "未核销");
        db().exec("update 发货单 set 理赔处理人=?, 理赔日期=?, 理赔备注=?", {"老王", "2024-02-02", "旧备注"});
        QVERIFY(Commands::runTarget("TF_yw_zdlist", QString()));
        TF_yw_zdlist *w = F_yw_zdlist;
        QVERIFY(w);
        w->Edit5->code->setCurrentIndex(w->Edit5->code->findData("A"));
        QVERIFY(w->runQuery(TF_yw_zdlist::Query::Unaudited));
        QVERIFY(w->CDS_SQL->locate("运单号", "W1"));
        const TestEnv &e = *env;
        bool otherDone = other.isEmpty();
        int dialogs = 0;
        Modal::setRunner([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_yw_hwpk *>(dlg);
            EXPECT(d);
            if (!d)
                return int(QDialog::Rejected);
            ++dialogs;
            EXPECT_EQ(d->edit8->text(), QString("500.00"));
            EXPECT_EQ(d->edit7->toPlainText(), QString("旧备注"));
            EXPECT_EQ(d->date1->text(), QString("2024-02-02"));
            std::unique_ptr<OtherWorkstation> ws;
            if (!other.isEmpty())
                ws = std::make_unique<OtherWorkstation>(e, [&](DbConnection &c) {
                    if (other == "200") {
                        ledger::Settlement p;
                        p.number = "W1";
                        p.amount = 200;
                        p.date = "2024-03-09";
                        p.user = "会计";
                        otherDone = ledger::settle(c, ledger::Ledger::Claim, p, {}).done();
                        return;
                    }
                    claim::Input in;
                    in.number = "W1";
                    in.amount = 800;
                    in.writeDate = in.writeRemark = in.writeHandler = false;
                    otherDone = claim::save(c, in) == claim::Outcome::Saved;
                });
            if (change == "remark")
                d->edit7->setPlainText("外包装破损");
            else if (change == "amount")
                d->edit8->setValue(600);
            EXPECT(d->button1Click());
            if (ws)
                EXPECT(ws->finish());
            return d->result();
        });
        QVERIFY(w->frame->run("bbpeikuan"));
        QCOMPARE(dialogs, 1);
        QVERIFY(otherDone);
        QCOMPARE(Msg::lastText(), QString("保存成功"));
        QCOMPARE(claimRow("W1").section(u'|', 0, 6), after);
        // The register shows the claim as now stored.
        QCOMPARE(w->CDS_SQL->number("本单赔款"), after.section(u'|', 0, 0).toDouble());
    }

    // The claims window closed while the dialog was open is not touched.
    void refreshOnlyWhileTheCallerLives()
    {
        addClaimWaybill("W1", 120, 0, "未核销");
        auto *caller = new QObject;
        int refreshed = 0;
        ModalScript s([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_yw_hwpk *>(dlg);
            if (!d)
                return int(QDialog::Rejected);
            delete caller;
            d->edit8->setValue(99);
            EXPECT(d->button1Click());
            return d->result();
        });
        QVERIFY(TF_yw_hwpk::openForClaims("W1", caller, [&] { ++refreshed; }));
        QCOMPARE(refreshed, 0);
        QVERIFY(claimRow("W1").startsWith("99.00|"));
        // A waybill gone before the opening is said so; nothing opens.
        Modal::setRunner([](QDialog *) {
            QTest::qFail("opened", __FILE__, __LINE__);
            return int(QDialog::Rejected);
        });
        QVERIFY(!TF_yw_hwpk::open("NONE"));
        QCOMPARE(Msg::lastText(), QString("本记录不存在或已被删除，本次操作无效！"));
    }

    // The register's "赔款": its right first, then the dialog, then the row read again.
    void fromTheRegister()
    {
        addClaimWaybill("W1", 0, 0, "未核销");
        addClaimWaybill("W2", 0, 0, "未核销");
        QVERIFY(Commands::runTarget("TF_yw_zdlist", QString()));
        TF_yw_zdlist *w = F_yw_zdlist;
        QVERIFY(w);
        w->Edit5->code->setCurrentIndex(w->Edit5->code->findData("A"));
        QVERIFY(w->runQuery(TF_yw_zdlist::Query::Unaudited));
        QVERIFY(w->CDS_SQL->locate("运单号", "W2"));
        QVERIFY(w->frame->isCommandEnabled("bbpeikuan"));
        int dialogs = 0;
        Modal::setRunner([&](QDialog *dlg) {
            ++dialogs;
            auto *d = qobject_cast<TF_yw_hwpk *>(dlg);
            EXPECT(d);
            if (!d)
                return int(QDialog::Rejected);
            EXPECT_EQ(d->Edit1->text(), QString("W2"));
            d->edit8->setValue(321);
            EXPECT(d->button1Click());
            return d->result();
        });
        takeRight("修改权限");
        QVERIFY(w->frame->run("bbpeikuan"));
        QVERIFY(refusedForRight());
        QCOMPARE(dialogs, 0);
        grantAllRights();
        QVERIFY(w->frame->run("bbpeikuan"));
        QCOMPARE(dialogs, 1);
        QCOMPARE(w->CDS_SQL->trimmed("运单号"), QString("W2"));
        QCOMPARE(w->CDS_SQL->number("本单赔款"), 321.0);
        QVERIFY(claimRow("W1").startsWith("0.00|"));
    }

    void grabDialog()
    {
        addClaimWaybill("W1", 0, 0, "未核销");
        TF_yw_hwpk d;
        d.fill("W1", false);
        d.edit8->setValue(450);
        d.edit7->setPlainText("外包装破损，赔偿两件");
        grab(&d, "hwpk");
    }
};

HENGTU_DB_TEST_MAIN(ClaimTest)
#include "dbt_claim.moc"
