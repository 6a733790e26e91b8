// A number another workstation saves at the same instant as this one: the
// other holds its transaction open while this window saves the number it
// is about to save. Each save answers as its own check does when it finds
// the number there (its message, its focus), never with the server's text,
// and writes nothing: no row, no counter step, no log row.
#include "journaltest.h"
#include "support/otherworkstation.h"
#include "journal/U_cw_jzpz.h"
#include "journal/U_cw_szmx.h"
#include "journal/U_dj_srrk.h"
#include "journal/U_dj_srzp.h"
#include "journal/U_dj_zprk.h"
#include "journal/U_dj_zpzc.h"
#include "journal/bought.h"
#include "platform/ui/amountedit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace journaltest;

// init builds the voucher list and the cheque list that the windows take as parent; dialog keeps
// whichever window prepare opened alive until cleanup, which frees it before the lists and the
// environment.
class TakenJournalTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TF_cw_szmx> vouchers;
    std::unique_ptr<TF_dj_srzp> cheques;
    // Stays empty in the list void and list restore cases, whose command runs on the list itself.
    std::unique_ptr<EntryDialog> dialog;

    // A click as the application runs it: an error that escapes is shown
    // as its event handler shows it.
    static bool click(const std::function<bool()> &save)
    {
        // The save runs as given; a DbError that leaves it is shown through Msg::failure and
        // counts as not saved, so the test goes on to check what was shown instead of stopping on
        // the exception.
        try {
            return save();
        } catch (const DbError &e) {
            Msg::failure(e);
            return false;
        }
    }

    template <typename Dialog>
    Dialog *open(std::unique_ptr<Dialog> d)
    {
        // The raw pointer is taken before the move, since d is empty afterwards.
        Dialog *raw = d.get();
        dialog = std::move(d);
        // Shown and active, so the refusal's focus can be seen.
        raw->show();
        // Without an active window and a pass of the event loop, setFocus and hasFocus in the test
        // would not reflect the dialog.
        QApplication::setActiveWindow(raw);
        QApplication::processEvents();
        return raw;
    }

    bool listVouchers(bool voided)
    {
        // Sub-branches are checked and the dates span wide enough that the seeded voucher is
        // listed whatever its date.
        vouchers->edit3->sub->setChecked(true);
        vouchers->frame->date1->setText("2000-01-01");
        vouchers->frame->date2->setText("2099-12-31");
        // The restore case needs the voided view, since its voucher sits in 收支作废.
        return vouchers->query(voided ? TF_cw_szmx::Query::Voided : TF_cw_szmx::Query::Quick);
    }

    // The window of the save, opened and filled before the other workstation
    // acts; returns its save.
    std::function<bool()> prepare(const QString &save)
    {
        // A new voucher with a 收入 subject and amount 10; it saves the number it proposed, which
        // the other workstation's row takes first.
        if (save == "voucher") {
            auto *w = open(std::make_unique<TF_cw_jzpz>(vouchers.get()));
            setFieldText(w->Edit3, "运费收入");
            setFieldText(w->Edit4, "收入");
            w->Edit7->setValue(10);
            return [w] { return w->bbSaveClick(); };
        }
        if (save == "voucher void" || save == "list void" || save == "list restore") {
            const bool restore = save == "list restore";
            // The three cases share voucher P1, seeded in 收支作废 for restore and in 收支表 for the two
            // voids.
            addVoucher(restore ? "收支作废" : "收支表", "P1", "2026-01-05", "A", "收入", 10);
            // A failed query returns an empty function, which QVERIFY(act) then rejects.
            if (!listVouchers(restore))
                return {};
            // One Yes answers the confirmation that the void or restore asks first.
            Msg::scriptAnswers({true});
            if (save == "list void")
                return [this] { return vouchers->dxBarButton19Click(); };
            if (restore)
                return [this] { return vouchers->dxBarButton20Click(); };
            auto *w = open(std::make_unique<TF_cw_jzpz>(vouchers.get()));
            w->load(*vouchers->CDS_SQL);
            w->setMode(TF_cw_jzpz::Modify);
            return [w] { return w->zuofeiClick(); };
        }
        if (save == "cheque entry") {
            auto *d = open(std::make_unique<TF_dj_srrk>(cheques.get()));
            d->edit1->setText("ZP-1");
            d->edit2->setValue(50);
            setFieldText(d->Edit14, "其他");
            d->edit3->setText("某单位");
            return [d] { return d->bbSaveClick(); };
        }
        if (save == "cheque change") {
            // The cheque to change is entry 100001 holding ZP-1; the change retypes it as ZP-2,
            // the number the other workstation saves.
            insertRow("支票接收", {{"入库编号", "100001"}, {"支票号码", "ZP-1"}, {"单据状态", "已入库"},
                                   {"入库日期", "2026-05-05"}, {"开出日期", "2026-05-05"}, {"支票类型", "其他"},
                                   {"支票金额", 100.0}, {"开出单位", "某单位"}, {"接收单位", "A"}, {"单位编码", "A"}});
            cheques->frame->date1->setText("2000-01-01");
            cheques->frame->date2->setText("2099-12-31");
            if (!cheques->bbchaxClick())
                return {};
            auto *d = open(std::make_unique<TF_dj_srrk>(cheques.get()));
            d->load(*cheques->CDS_SQL);
            // Save off and the change button on puts the loaded dialog in the state where the
            // change command applies.
            d->bbSave->setEnabled(false);
            d->bbDanju->setEnabled(true);
            d->edit1->setText("ZP-2");
            return [d] { return d->bbDanjuClick(); };
        }
        const bool invoice = save.startsWith("invoice");
        if (save.contains("stock-in")) {
            std::unique_ptr<BoughtStockIn> made;
            if (invoice)
                made = std::make_unique<TF_dj_fpgm>();
            else
                made = std::make_unique<TF_dj_zprk>();
            auto *d = open(std::move(made));
            // Otherwise the range 500 to 510 shares nothing with the other's number 1, so only the
            // batch number collides.
            const bool collides = save.endsWith("number in stock");
            // A1 + 1 is A11, as the other's A + 11.
            d->edit2->setText(collides ? "1" : "500");
            d->edit3->setText(collides ? "1" : "510");
            d->prefix->setText(collides ? "A1" : "");
            return [d] { return d->bbSaveClick(); };
        }
        if (save.endsWith("use")) {
            // Stocks batch 100001 with numbers 100 and 101 directly so the use finds stock; any
            // outcome other than Saved gives an empty function.
            const BoughtRegister &r = invoice ? InvoiceRegister() : ChequeRegister();
            Bought::StockIn s;
            s.date = today();
            s.batch = "100001";
            s.start = 100;
            s.end = 101;
            s.kind = r.defaultKind;
            s.branch = "A";
            if (Bought::stockIn(db(), r, s) != Bought::StockInOutcome::Saved)
                return {};
            clearLog();
            std::unique_ptr<BoughtUse> made;
            if (invoice)
                made = std::make_unique<TF_dj_fpzc>(nullptr);
            else
                made = std::make_unique<TF_dj_zpzc>(nullptr);
            auto *d = open(std::move(made));
            // This use takes number 100 while the other takes 101, so the clash is on the use
            // number 100001 alone.
            d->edit2->setText("100");
            setFieldText(d->Edit3, "其他");
            d->edit4->setText("某单位");
            d->edit5->setValue(20);
            return [d] { return d->bbSaveClick(); };
        }
        // An unknown save name gives an empty function, failing QVERIFY(act).
        return {};
    }

private slots:
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        vouchers = std::make_unique<TF_cw_szmx>();
        cheques = std::make_unique<TF_dj_srzp>();
    }
    void cleanup()
    {
        dialog.reset();
        cheques.reset();
        vouchers.reset();
        env.reset();
    }

    void numberSavedMeanwhile_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QStringList>("other");    // what the other workstation writes
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");        // the field the refusal puts the cursor in
        QTest::addColumn<QStringList>("after");    // statements giving one number each,
        QTest::addColumn<QList<int>>("expected");  // what they give afterwards
        const QString info = "提示信息";
        const QString sys = "物流管理系统";
        const QString voucher = "该凭证编号已经存在！";
        auto rows = [](const QString &table) { return "select count(*) from " + table; };
        // For the first row below, 1, 0 and 1 mean the other's live row, no voided row, and the
        // counter stepped once by the other only.
        const QStringList bothVoucherTables{rows("收支表"), rows("收支作废")};
        // A fresh installation proposes 000001 for the first voucher and
        // 100001 for the first entry, batch and use.
        QTest::newRow("voucher, its number saved")
            << "voucher"
            << QStringList{"insert into 收支表 (凭证编号, 制单日期, 单位编码, 收支类型, 收入金额) "
                           "values ('000001', '2026-01-05', 'A', '收入', 7)",
                           "update 单据资料 set 当前号码=当前号码+1 where 单据名称='记帐凭证'"}
            << voucher << info << "Edit1"
            << (bothVoucherTables + QStringList{"select 当前号码 from 单据资料 where 单据名称='记帐凭证'"})
            << QList<int>{1, 0, 1};
        // A number voided elsewhere, as a number voided, used again and
        // voided again would be: the void meets the voided one.
        const QStringList voidedElsewhere{
            "insert into 收支作废 (凭证编号, 制单日期, 单位编码) values ('P1', '2026-01-04', 'A')"};
        // P1 stays live and the other's voided P1 is the only voided row, so both counts are 1:
        // this void moved nothing.
        QTest::newRow("voucher void, number voided")
            << "voucher void" << voidedElsewhere << voucher << info << "" << bothVoucherTables << QList<int>{1, 1};
        QTest::newRow("list void, number voided")
            << "list void" << voidedElsewhere << voucher << info << "" << bothVoucherTables << QList<int>{1, 1};
        // The other saves a live P1 while this restore brings back the voided one; P1 stays once
        // in each table.
        QTest::newRow("list restore, number saved")
            << "list restore"
            << QStringList{"insert into 收支表 (凭证编号, 制单日期, 单位编码) values ('P1', '2026-01-06', 'A')"} << voucher
            << info << "" << bothVoucherTables << QList<int>{1, 1};
        // One row in 支票接收, the other's, means this entry wrote nothing.
        QTest::newRow("cheque entry, cheque number saved")
            << "cheque entry"
            << QStringList{"insert into 支票接收 (入库编号, 支票号码, 单据状态) values ('100002', 'ZP-1', '已入库')"}
            << "支票号码重复，请重新输入！" << sys << "edit1" << QStringList{rows("支票接收")} << QList<int>{1};
        // 100001 is the entry number this entry proposes; an empty focus skips the focus checks.
        QTest::newRow("cheque entry, entry number saved")
            << "cheque entry"
            << QStringList{"insert into 支票接收 (入库编号, 支票号码, 单据状态) values ('100001', 'ZP-9', '已入库')"}
            << "入库编号重复，请退出该页面后重新做单据发放操作！" << sys << "" << QStringList{rows("支票接收")}
            << QList<int>{1};
        // The seeded row plus the other's makes 2, and ZP-1 still found once shows the change was
        // not written.
        QTest::newRow("cheque change, cheque number saved")
            << "cheque change"
            << QStringList{"insert into 支票接收 (入库编号, 支票号码, 单据状态) values ('100002', 'ZP-2', '已入库')"}
            << "支票号码重复，请重新输入！" << sys << "edit1"
            << QStringList{rows("支票接收"), rows("支票接收 where 支票号码='ZP-1'")} << QList<int>{2, 1};
        for (const bool invoice : {false, true}) {
            const BoughtRegister &r = invoice ? InvoiceRegister() : ChequeRegister();
            const QString name = invoice ? "invoice" : "cheque";
            // Another workstation's stock-in of one number.
            auto stocked = [&r](const QString &batch, int n, const QString &prefix) {
                return QStringList{
                    QString("insert into %1 (入库编号, 起始单号, 结束单号, 单据前缀) values ('%2', %3, %3, '%4')")
                        .arg(r.batchTable, batch).arg(n).arg(prefix),
                    QString("insert into %1 (入库编号, %2, 号码) values ('%3', '%4%5', %5)")
                        .arg(r.stockTable, r.stockNumber, batch, prefix).arg(n)};
            };
            // 100001 is the batch number this stock-in proposes, and its range 500 to 510 does not
            // meet number 1.
            QTest::newRow(qPrintable(name + " stock-in, batch number saved"))
                << name + " stock-in"
                << stocked("100001", 1, "")
                << BatchNumberTakenMessage() << sys << "" << QStringList{rows(r.batchTable), rows(r.stockTable)}
                << QList<int>{1, 1};
            QTest::newRow(qPrintable(name + " stock-in, a number stocked"))
                << name + " stock-in, number in stock"
                << stocked("100002", 11, "A")
                << r.rangeTaken << sys << "" << QStringList{rows(r.batchTable), rows(r.stockTable)} << QList<int>{1, 1};
            // The other removes 101 from stock, records it as used under use number 100001 and
            // sets the batch's counts to 1; afterwards one use row, ticket 100 still in stock and
            // a used count of 1 mean this use wrote nothing.
            QTest::newRow(qPrintable(name + " use, use number saved"))
                << name + " use"
                << QStringList{"delete from " + r.stockTable + " where " + r.stockNumber + "='101'",
                               "insert into " + r.useTable + " (支出编号, " + r.usedNumber
                                   + ", 支出金额) values ('100001', '101', 5)",
                               "update " + r.batchTable + " set 使用份数=1, 剩余份数=1"}
                << UseNumberTakenMessage() << sys << ""
                << QStringList{rows(r.useTable), rows(r.stockTable), "select 使用份数 from " + r.batchTable}
                << QList<int>{1, 1, 1};
        }
    }
    void numberSavedMeanwhile()
    {
        QFETCH(QString, save);
        QFETCH(QStringList, other);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        QFETCH(QStringList, after);
        QFETCH(QList<int>, expected);
        const std::function<bool()> act = prepare(save);
        QVERIFY(act);
        // Focus goes to the first other visible, enabled, editable line edit, so a refusal that
        // left focus alone would fail the later check.
        if (!focus.isEmpty()) {
            // The cursor elsewhere, so the refusal must put it there.
            for (QLineEdit *e : dialog->findChildren<QLineEdit *>())
                if (e->objectName() != focus && e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
                    e->setFocus();
                    break;
                }
            QApplication::processEvents();
            // Precondition: the named field must not already hold the focus.
            QVERIFY(!dialog->findChild<QWidget *>(focus)->hasFocus());
        }
        // Log and shown messages are cleared so only what this save produced is checked.
        clearLog();
        Msg::clearShown();
        bool saved = true;
        {
            // The other workstation runs its statements on its own connection and keeps its
            // transaction open while click runs this save; finish must report that its work went
            // through.
            OtherWorkstation held(*env, [&](DbConnection &c) {
                for (const QString &sql : other)
                    c.exec(sql);
            }, 600);
            saved = click(act);
            QVERIFY(held.finish());
        }
        // Lets queued focus changes land before the focus is read.
        QApplication::processEvents();
        QVERIFY(!saved);
        QVERIFY2(lastShown(message, title), qPrintable(Msg::lastText()));
        // The empty string means no message of the wrong kind was shown.
        QCOMPARE(wrongBoxShown(), QString());
        // Apart from the question, every message must be informational; any other kind fails here.
        for (const Msg::Shown &s : Msg::shown())
            if (s.kind != Msg::Kind::Question) // the void's own question
                QCOMPARE(s.kind, Msg::Kind::Information);
        if (!focus.isEmpty()) {
            QWidget *f = dialog->findChild<QWidget *>(focus);
            QVERIFY2(f && f->hasFocus(), qPrintable(focus));
        }
        // What the other workstation wrote, and nothing of this one.
        QList<int> found;
        for (const QString &sql : after)
            found << count(sql);
        QCOMPARE(found, expected);
        QVERIFY(logRows().isEmpty());
        // dialog is null in the list cases; result 0 means the window was not accepted.
        if (dialog)
            QCOMPARE(dialog->result(), 0); // stays open
    }
};

HENGTU_DB_TEST_MAIN(TakenJournalTest)
#include "dbt_taken_journal.moc"
