// Bought cheques and invoices: the proposed numbers, the stock-in's checks
// in order with their focus, the ranges and prefix collisions, 64-bit
// numbers, one transaction per stock-in, the use exactly once within the
// user's branches, the payee, the revoke against the server's batch, the
// register's three queries and views.
#include "journaltest.h"
#include "support/halfdate.h"
#include "journal/U_dj_zczp.h"
#include "journal/U_dj_zprk.h"
#include "journal/U_dj_zpzc.h"
#include "journal/bought.h"
#include "fleet_staff/U_xz_thxz.h"
#include "shell/customerpicker.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <thread>

using namespace journaltest;

namespace {

// The two registers share the dialogs and tests. Each carries its own tables, columns, kinds and
// message texts.
const BoughtRegister &reg(bool invoice) { return invoice ? InvoiceRegister() : ChequeRegister(); }

// Points the global F_dj_fpgm or F_dj_zprk at the new dialog, while the returned pointer owns and
// deletes it.
std::unique_ptr<BoughtStockIn> stockInDialog(bool invoice)
{
    if (invoice) {
        auto d = std::make_unique<TF_dj_fpgm>();
        F_dj_fpgm = d.get();
        return d;
    }
    auto d = std::make_unique<TF_dj_zprk>();
    F_dj_zprk = d.get();
    return d;
}

// The optional register window is handed to the dialog. useWrites shows that window's stock tab
// read again after the save.
std::unique_ptr<BoughtUse> useDialog(bool invoice, BoughtRegisterWindow *w = nullptr)
{
    if (invoice)
        return std::make_unique<TF_dj_fpzc>(w);
    return std::make_unique<TF_dj_zpzc>(w);
}

// A batch through the dialog; true when it was saved.
bool stockIn(bool invoice, const QString &start, const QString &end, const QString &prefix = QString(),
             const QString &branch = QString())
{
    auto d = stockInDialog(invoice);
    d->edit2->setText(start);
    d->edit3->setText(end);
    d->prefix->setText(prefix);
    // Without a branch the dialog keeps its default, the user's branch A, which batchQuery's
    // own-branch row relies on.
    if (!branch.isEmpty())
        d->branch->choose(branch);
    return d->bbSaveClick();
}

// A batch of another branch, written as a workstation there would.
void stockInAt(bool invoice, const QString &batch, qint64 start, qint64 end, const QString &branch)
{
    // Skips the dialog so the batch can be put in any branch, B included, with the register's
    // default kind. The branch name is "网点" followed by the code.
    Bought::StockIn s;
    s.date = today();
    s.batch = batch;
    s.start = start;
    s.end = end;
    s.kind = reg(invoice).defaultKind;
    s.branch = branch;
    s.branchName = "网点" + branch;
    QCOMPARE(Bought::stockIn(db(), reg(invoice), s), Bought::StockInOutcome::Saved);
}

// Fills what a use needs: type 其他, payee 某单位 and the given amount, 100 by default. Returns the
// save's result.
bool useNumber(bool invoice, const QString &number, double amount = 100, BoughtRegisterWindow *w = nullptr)
{
    auto d = useDialog(invoice, w);
    d->edit2->setText(number);
    setFieldText(d->Edit3, "其他");
    d->edit4->setText("某单位");
    d->edit5->setValue(amount);
    return d->bbSaveClick();
}

QStringList stockNumbers(bool invoice)
{
    const BoughtRegister &r = reg(invoice);
    // Ordered by the numeric 号码, so invoice numbers come back as FP8, FP9, FP10 and not in text
    // order.
    return column("select " + r.stockNumber + " from " + r.stockTable + " order by 号码");
}

} // namespace

// Each test starts from the fresh database init opens. Tests with an invoice column run once per
// register.
class BoughtTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        // A fresh logged-in environment with the branch tree added. The user's own branch must be
        // A, which the expectations below rely on.
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        QCOMPARE(FrmQdck->Filiale1ID, QString("A"));
    }
    void cleanup()
    {
        // The payee test installs a picker hook; clearing it keeps it from reaching later tests.
        CustomerPicker::install({});
        env.reset();
    }

    void proposedNumbers_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<bool>("useSide");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        for (bool invoice : {false, true})
            for (bool useSide : {false, true}) {
                const QString tag = QString(invoice ? "invoice " : "cheque ") + (useSide ? "use: " : "batch: ");
                // Empty table: the first proposal is 100001.
                QTest::newRow(qPrintable(tag + "empty")) << invoice << useSide << QStringList{} << "100001";
                QTest::newRow(qPrintable(tag + "next")) << invoice << useSide << QStringList{"100001"} << "100002";
                // The proposal follows the highest numeric value: 999999 and 100005 give 1000000.
                QTest::newRow(qPrintable(tag + "past 999999"))
                    << invoice << useSide << QStringList{"999999", "100005"} << "1000000";
                // Values that are not all digits, such as ABC and 9Z, are skipped, leaving 100009
                // as the highest.
                QTest::newRow(qPrintable(tag + "non-numeric ignored"))
                    << invoice << useSide << QStringList{"ABC", "100009", "9Z"} << "100010";
            }
    }
    void proposedNumbers()
    {
        QFETCH(bool, invoice);
        QFETCH(bool, useSide);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        const BoughtRegister &r = reg(invoice);
        // Only the number column is written: 支出编号 in the use table or 入库编号 in the batch table.
        for (const QString &e : existing)
            insertRow(useSide ? r.useTable : r.batchTable, {{useSide ? "支出编号" : "入库编号", e}});
        // The proposal is already in Edit1 when the dialog opens, before any save.
        if (useSide)
            QCOMPARE(useDialog(invoice)->Edit1->text(), expected);
        else
            QCOMPARE(stockInDialog(invoice)->Edit1->text(), expected);
    }

    // The checks in their order, each with its text and focus; an existing
    // batch 1001 to 1050 (prefix A) stands in the way of the range checks.
    void stockInChecks_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // The title most check messages carry; the 64-bit row expects 提示 instead.
        const QString sys = "物流管理系统";
        const QString taken = "该号码段的支票已经入库，请重新输入号码段！";
        // blank names the field emptied before saving; fields not named keep what the row typed.
        QTest::newRow("date") << false << "" << "" << "" << "date1" << "单据入库日期不能为空！" << sys << "date1";
        QTest::newRow("start") << false << "" << "" << "" << "" << "单据入库起始号不能为空！" << sys << "edit2";
        QTest::newRow("end") << false << "1" << "" << "" << "" << "单据入库结束号不能为空！" << sys << "edit3";
        QTest::newRow("batch number") << false << "1" << "2" << "" << "Edit1" << "单据入库编号不能为空！" << sys << "Edit1";
        // 2^63 does not fit a signed 64-bit number, so the digits check refuses it with the focus
        // on the start field.
        QTest::newRow("past 2^63-1") << false << "9223372036854775808" << "9223372036854775809" << "" << ""
                                     << "此处只能输入数字!请重新输入." << "提示" << "edit2";
        QTest::newRow("end below start") << false << "20" << "10" << "" << "" << "结束单号不能小于起始单号！" << sys << "edit3";
        // A start or end beginning with 0 is refused, and the texts ask for the 0 in the prefix.
        // stockInWrites keeps such zeros that way.
        QTest::newRow("leading zero start") << false << "0123" << "0200" << "" << ""
                                            << "起始单号首位数字不能为0，如为0请把0写入单据前缀中！" << sys << "edit2";
        QTest::newRow("leading zero end") << false << "5" << "010" << "" << ""
                                          << "结束单号首位数字不能为0，如为0请把0写入单据前缀中！" << sys << "edit3";
        // Against batch 1001 to 1050: a start inside it puts the focus on edit2, an end inside it
        // on edit3. A range enclosing it leaves the focus in remark.
        QTest::newRow("1050-1060") << false << "1050" << "1060" << "" << "" << taken << sys << "edit2";
        QTest::newRow("990-1001") << false << "990" << "1001" << "" << "" << taken << sys << "edit3";
        QTest::newRow("900-2000") << false << "900" << "2000" << "" << "" << taken << sys << "";
        // The range check compares numbers whatever the prefix: B, A and 0 are refused just as no
        // prefix is.
        QTest::newRow("1050-1060 prefix B") << false << "1050" << "1060" << "B" << "" << taken << sys << "edit2";
        QTest::newRow("990-1001 prefix A") << false << "990" << "1001" << "A" << "" << taken << sys << "edit3";
        QTest::newRow("900-2000 prefix 0") << false << "900" << "2000" << "0" << "" << taken << sys << "";
        // Edit1 is set to 100001, the number the existing batch already holds.
        QTest::newRow("batch number taken") << false << "3000" << "3001" << "" << "taken"
                                            << "入库编号重复，请退出该页面后重新做单据入库操作！" << sys << "";
        QTest::newRow("invoice date") << true << "" << "" << "" << "date1" << "购买日期不能为空！" << sys << "date1";
        QTest::newRow("invoice start") << true << "" << "" << "" << "" << "发票入库起始号不能为空！" << sys << "edit2";
        QTest::newRow("invoice end") << true << "1" << "" << "" << "" << "发票入库结束号不能为空！" << sys << "edit3";
        QTest::newRow("invoice batch number") << true << "1" << "2" << "" << "Edit1" << "发票入库编号不能为空！" << sys << "Edit1";
        // An invoice range enclosing the invoice batch, refused with the invoice text.
        QTest::newRow("invoice encloses") << true << "900" << "2000" << "Q" << ""
                                          << "该号码段的发票已经入库，请重新输入号码段！" << sys << "";
    }
    void stockInChecks()
    {
        QFETCH(bool, invoice);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, prefix);
        QFETCH(QString, blank);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        const BoughtRegister &r = reg(invoice);
        // The batch every range row collides with: 50 numbers at prefix A.
        QVERIFY(stockIn(invoice, "1001", "1050", "A"));
        // The setup's log row is cleared so the final check sees only what the refused save wrote.
        clearLog();
        auto d = stockInDialog(invoice);
        d->edit2->setText(start);
        d->edit3->setText(end);
        d->prefix->setText(prefix);
        if (blank == "Edit1")
            d->Edit1->clear();
        else if (blank == "taken")
            d->Edit1->setText("100001");
        // Shown and active with the focus parked in remark, so a check that moves the focus can be
        // told from one that leaves it.
        d->show();
        QApplication::setActiveWindow(d.get());
        d->remark->setFocus();
        QApplication::processEvents();
        // The date is emptied only after the dialog has been shown and events processed.
        if (blank == "date1")
            d->date1->clear();
        QVERIFY(!d->bbSaveClick());
        QApplication::processEvents();
        QVERIFY2(lastShown(message, title), qPrintable(Msg::lastText()));
        // An empty focus column means the focus stayed in remark.
        QWidget *f = focus.isEmpty() ? static_cast<QWidget *>(d->remark) : d->findChild<QWidget *>(focus);
        QVERIFY2(f && f->hasFocus(), qPrintable(focus));
        // Nothing written: still one batch, its 50 stock rows and no log row.
        QCOMPARE(count("select count(*) from " + r.batchTable), 1);
        QCOMPARE(count("select count(*) from " + r.stockTable), 50);
        QVERIFY(logRows().isEmpty());
    }

    // A 入库日期 typed half-way is refused before the batch or any stock
    // row is written, with the focus still in the field or moved away.
    void stockInHalfTypedDate_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<HalfDateLeft>("left");
        QTest::newRow("cheque, focus in the field") << false << HalfDateLeft::InField;
        QTest::newRow("cheque, focus moved") << false << HalfDateLeft::FocusMoved;
        QTest::newRow("invoice, focus in the field") << true << HalfDateLeft::InField;
        QTest::newRow("invoice, focus moved") << true << HalfDateLeft::FocusMoved;
    }
    void stockInHalfTypedDate()
    {
        QFETCH(bool, invoice);
        QFETCH(HalfDateLeft, left);
        const BoughtRegister &r = reg(invoice);
        clearLog();
        auto d = stockInDialog(invoice);
        d->edit2->setText("1");
        d->edit3->setText("10");
        // The date is left half typed, with the focus still in the field or moved to remark, as
        // the row says.
        typeHalfDate(d->date1, "2026-1", left, d->remark);
        // Cleared so halfDateRefused judges only what this save showed.
        Msg::clearShown();
        QVERIFY(!d->bbSaveClick());
        QString why;
        QVERIFY2(halfDateRefused(d->date1, "2026-1", &why), qPrintable(why));
        // Both counts stay 0: the refusal comes before the batch or any stock row is written.
        QCOMPARE(count("select count(*) from " + r.batchTable), 0);
        QCOMPARE(count("select count(*) from " + r.stockTable), 0);
        QVERIFY(logRows().isEmpty());
    }

    // What a stock-in writes: the batch, one stock row per number composed
    // from the prefix, the log row, then the message.
    void stockInWrites_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("logged");
        // Composed numbers are the prefix followed by the number as text: prefix 0 with 8 to 10
        // gives 08, 09, 010.
        QTest::newRow("prefix 0, 8 to 10") << false << "8" << "10" << "0" << QStringList{"08", "09", "010"}
                                           << "前缀:0号码段8至10|购买支票入库|入库|支票购买入库";
        QTest::newRow("leading zero kept in prefix") << false << "12345" << "12345" << "00" << QStringList{"0012345"}
                                                     << "前缀:00号码段12345至12345|购买支票入库|入库|支票购买入库";
        // Numbers above 2^31 must come through as 64-bit values in both the stock rows and the
        // batch.
        QTest::newRow("past 2^31") << false << "3000000000" << "3000000002" << ""
                                   << QStringList{"3000000000", "3000000001", "3000000002"}
                                   << "前缀:号码段3000000000至3000000002|购买支票入库|入库|支票购买入库";
        QTest::newRow("up to 2^63-1") << false << "9223372036854775806" << "9223372036854775807" << "Z"
                                      << QStringList{"Z9223372036854775806", "Z9223372036854775807"}
                                      << "前缀:Z号码段9223372036854775806至9223372036854775807|购买支票入库|入库|支票购买入库";
        // The invoice log row starts with the batch number instead of the prefix and range.
        QTest::newRow("invoice") << true << "8" << "10" << "FP" << QStringList{"FP8", "FP9", "FP10"}
                                 << "100001|购买发票入库|入库|发票购买";
    }
    void stockInWrites()
    {
        QFETCH(bool, invoice);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, prefix);
        QFETCH(QStringList, numbers);
        QFETCH(QString, logged);
        const BoughtRegister &r = reg(invoice);
        auto d = stockInDialog(invoice);
        d->edit2->setText(start);
        d->edit3->setText(end);
        // The size shows as soon as both ends are typed: 8 to 10 shows 3.
        QCOMPARE(d->size->text(), QString::number(numbers.size()));
        // Spaces around the prefix are trimmed before it is stored and composed.
        d->prefix->setText(" " + prefix + " ");
        d->remark->setText("备注");
        // Only the cheque dialog has a bank field; for invoices it is null.
        if (d->bank)
            d->bank->setText("工行");
        // The register's last kind, so the stored kind is seen to come from the field.
        setFieldText(d->kind, r.kinds.last());
        // Branch AB, whose name 东区 the batch row copies.
        QVERIFY(d->branch->choose("AB"));
        QVERIFY(d->bbSaveClick());
        QVERIFY(lastShown(r.stockInDone, "物流管理系统"));
        QCOMPARE(stockNumbers(invoice), numbers);
        const RowSet b = db().query("select 入库编号, 起始单号, 结束单号, " + r.sizeColumn
                                    + ", 使用份数, 剩余份数, 单据前缀, 入库员, 单位编码, 单位名称, " + r.kindColumn + " from "
                                    + r.batchTable);
        QCOMPARE(b.rows.size(), 1);
        QCOMPARE(b.rows[0][0].toString(), QString("100001"));
        QCOMPARE(b.rows[0][1].toLongLong(), start.toLongLong());
        QCOMPARE(b.rows[0][2].toLongLong(), end.toLongLong());
        // Size, used and remaining: a new batch has used 0 and remaining equal to its size.
        QCOMPARE(b.rows[0][3].toLongLong(), qint64(numbers.size()));
        QCOMPARE(b.rows[0][4].toLongLong(), qint64(0));
        QCOMPARE(b.rows[0][5].toLongLong(), qint64(numbers.size()));
        QCOMPARE(b.rows[0][6].toString(), prefix);
        // The clerk stored is the logged-in user's name.
        QCOMPARE(b.rows[0][7].toString(), FrmQdck->User_Name);
        QCOMPARE(b.rows[0][8].toString(), QString("AB"));
        QCOMPARE(b.rows[0][9].toString(), QString("东区"));
        QCOMPARE(b.rows[0][10].toString(), r.kinds.last());
        // Every stock row copies the batch and holds its number as a number.
        QCOMPARE(count("select count(*) from " + r.stockTable + " where 入库编号='100001' and 单位编码='AB' and 号码>=? and 号码<=?",
                       {start.toLongLong(), end.toLongLong()}),
                 numbers.size());
        QCOMPARE(logRows(), QStringList{logged});
    }

    // A composed number (prefix + number) is never stocked twice, nor one
    // that was used; numbers are compared whatever the prefix.
    void prefixCollisions_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("firstPrefix");
        QTest::addColumn<QString>("firstStart");
        QTest::addColumn<QString>("firstEnd");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("accepted");
        // Prefix 1 with 20 to 25 composes 120 to 125, and 123 lies in the plain batch 100 to 200.
        // It is refused although 20 to 25 lies outside 100 to 200.
        QTest::newRow("1 + 23 against 123 in stock") << false << "" << "100" << "200" << "" << "1" << "20" << "25" << false;
        // The reverse: 1 + 20 to 25 is stocked, then plain 123 composes the stocked 123.
        QTest::newRow("123 against 1 + 23 in stock") << false << "1" << "20" << "25" << "" << "" << "123" << "123" << false;
        // 123 was stocked and then used, so it has left the stock, yet 1 + 23 is still refused.
        QTest::newRow("1 + 23 against 123 used") << false << "" << "123" << "123" << "123" << "1" << "23" << "23" << false;
        // Prefix 1 with 300 to 400 composes 1300 to 1400, none of them in 100 to 200.
        QTest::newRow("no composed number shared") << false << "" << "100" << "200" << "" << "1" << "300" << "400" << true;
        QTest::newRow("1051-1060 after 1001-1050") << false << "A" << "1001" << "1050" << "" << "A" << "1051" << "1060" << true;
        QTest::newRow("invoice 1 + 23 against 123") << true << "" << "100" << "200" << "" << "1" << "23" << "23" << false;
        // Prefix X on the numbers after a plain invoice batch is accepted.
        QTest::newRow("invoice 1051-1060") << true << "" << "1001" << "1050" << "" << "X" << "1051" << "1060" << true;
    }
    void prefixCollisions()
    {
        QFETCH(bool, invoice);
        QFETCH(QString, firstPrefix);
        QFETCH(QString, firstStart);
        QFETCH(QString, firstEnd);
        QFETCH(QString, used);
        QFETCH(QString, prefix);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, accepted);
        const BoughtRegister &r = reg(invoice);
        QVERIFY(stockIn(invoice, firstStart, firstEnd, firstPrefix));
        if (!used.isEmpty())
            QVERIFY(useNumber(invoice, used));
        // Counted after the optional use, which takes one row out of stock.
        const int stocked = count("select count(*) from " + r.stockTable);
        clearLog();
        QCOMPARE(stockIn(invoice, start, end, prefix), accepted);
        if (accepted) {
            QCOMPARE(count("select count(*) from " + r.batchTable), 2);
            // The new batch adds end − start + 1 rows, 10 for 1051 to 1060.
            QCOMPARE(count("select count(*) from " + r.stockTable), stocked + end.toInt() - start.toInt() + 1);
        } else {
            // A refusal shows the register's range text and leaves one batch, the stock count and
            // an empty log.
            QVERIFY(lastShown(r.rangeTaken, "物流管理系统"));
            QCOMPARE(count("select count(*) from " + r.batchTable), 1);
            QCOMPARE(count("select count(*) from " + r.stockTable), stocked);
            QVERIFY(logRows().isEmpty());
        }
    }

    // The tables are separate: an invoice range may overlap a cheque range.
    void invoiceOverlapsChequeFreely()
    {
        QVERIFY(stockIn(false, "1001", "1050"));
        // The same range goes into both tables. The invoice side numbers its own batches, 100001
        // then 100002.
        QVERIFY(stockIn(true, "1001", "1050"));
        QVERIFY(stockIn(true, "1", "5", "", "AB"));
        QCOMPARE(count("select count(*) from 支票库存"), 50);
        // 50 invoice numbers from 1001 to 1050 plus 5 from 1 to 5 at branch AB.
        QCOMPARE(count("select count(*) from 发票库存"), 55);
        QCOMPARE(column("select 入库编号 from 发票入库 order by 入库编号"), (QStringList{"100001", "100002"}));
    }

    // A failure while the stock rows are written leaves no batch, no stock
    // row, no log row and no success message; the database's error goes up.
    void failureLeavesNothing()
    {
        // Inserts into 支票库存 fail from here until RemoveFailure.
        InjectFailure(db(), "支票库存", "INSERT");
        bool thrown = false;
        try {
            // The failure leaves bbSaveClick as a DbError, caught here.
            stockIn(false, "1", "100");
        } catch (const DbError &) {
            thrown = true;
        }
        RemoveFailure(db(), "支票库存");
        QVERIFY(thrown);
        QCOMPARE(count("select count(*) from 支票入库"), 0);
        QCOMPARE(count("select count(*) from 支票库存"), 0);
        QVERIFY(logRows().isEmpty());
        QVERIFY(Msg::shown().isEmpty());
        // Once the failure is removed, the same range saves in full, so the failed try left
        // nothing for the range check to meet.
        QVERIFY(stockIn(false, "1", "100"));
        QCOMPARE(count("select count(*) from 支票库存"), 100);
    }

    // A batch number taken by another workstation since the dialog opened is
    // refused with check 11's text; nothing is written.
    void batchNumberTakenMeanwhile()
    {
        auto d = stockInDialog(false);
        // The proposal is read at opening, before the other workstation takes it.
        QCOMPARE(d->Edit1->text(), QString("100001"));
        auto other = secondConnection(*env);
        // A second connection writes batch 100001 as another workstation would.
        other->exec("insert into 支票入库 (入库编号, 起始单号, 结束单号) values ('100001', 1, 1)");
        d->edit2->setText("500");
        d->edit3->setText("510");
        QVERIFY(!d->bbSaveClick());
        QVERIFY(lastShown("入库编号重复，请退出该页面后重新做单据入库操作！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 支票库存"), 0);
        // The only batch row is the other workstation's, and no stock row was written.
        QCOMPARE(count("select count(*) from 支票入库"), 1);
    }

    // Typing and pasting in the number fields: digits only, within 64 bits;
    // a refused change leaves the field as it was; the size follows.
    void numberFields()
    {
        auto d = stockInDialog(false);
        QTest::keyClicks(d->edit2, "12");
        QVERIFY(Msg::shown().isEmpty());
        // A key that is not a digit is refused with the digits message, and the text stays 12.
        QTest::keyClick(d->edit2, Qt::Key_A);
        QCOMPARE(d->edit2->text(), QString("12"));
        QVERIFY(lastShown("此处只能输入数字!请重新输入.", "提示"));
        Msg::clearShown();
        // A paste with one bad character is refused whole, not reduced to its digits.
        d->edit2->insert("3x4"); // as a paste
        QCOMPARE(d->edit2->text(), QString("12"));
        QVERIFY(lastShown("此处只能输入数字!请重新输入.", "提示"));
        // The size stays empty while the end is empty.
        QVERIFY(d->size->text().isEmpty());
        // With start 12 the size is 9223372036854775807 − 12 + 1 = 9223372036854775796.
        d->edit3->insert("9223372036854775807");
        QCOMPARE(d->size->text(), QString("9223372036854775796"));
        Msg::clearShown();
        // One more digit would pass 2^63 − 1, so it is refused like a letter.
        QTest::keyClick(d->edit3, Qt::Key_0);
        QCOMPARE(d->edit3->text(), QString("9223372036854775807"));
        QVERIFY(lastShown("此处只能输入数字!请重新输入.", "提示"));
        // 12 to 12 is one number.
        d->edit3->setText("12");
        QCOMPARE(d->size->text(), QString("1"));
        d->edit2->clear();
        QVERIFY(d->size->text().isEmpty());
        // The register's stock bounds take the same rule.
        TF_dj_zczp w;
        QTest::keyClicks(w.editc1, "1a");
        // The a is refused and the 1 stays.
        QCOMPARE(w.editc1->text(), QString("1"));
    }

    // The use's checks in order; 8 accepts only a number in stock within
    // the user's branches.
    void useChecks_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("date") << false << "date1" << "支票使用日期不能为空！" << "date1";
        QTest::newRow("use number") << false << "Edit1" << "支票使用编号不能为空！" << "Edit1";
        QTest::newRow("number") << false << "edit2" << "支票号码不能为空！" << "edit2";
        QTest::newRow("type") << false << "Edit3" << "支票使用类型不能为空！" << "Edit3";
        QTest::newRow("payee") << false << "edit4" << "接收单位不能为空！" << "edit4";
        QTest::newRow("zero amount") << false << "edit5" << "使用金额不能为0，请重新输入！" << "edit5";
        QTest::newRow("not in stock") << false << "missing" << "支票库存中不存在该支票，请检查支票库存！" << "edit2";
        QTest::newRow("another branch's") << false << "elsewhere" << "支票库存中不存在该支票，请检查支票库存！" << "edit2";
        QTest::newRow("use number taken") << false << "taken" << "支出编号重复，请退出该页面后重新做单据入库操作！" << "";
        QTest::newRow("invoice date") << true << "date1" << "发票使用日期不能为空！" << "date1";
        QTest::newRow("invoice number") << true << "edit2" << "发票号码不能为空！" << "edit2";
        QTest::newRow("invoice type") << true << "Edit3" << "发票使用类型不能为空！" << "Edit3";
        QTest::newRow("invoice not in stock") << true << "missing" << "发票库存中不存在该发票，请检查发票库存！" << "edit2";
        QTest::newRow("invoice another branch's") << true << "elsewhere" << "发票库存中不存在该发票，请检查发票库存！" << "edit2";
    }
    void useChecks()
    {
        QFETCH(bool, invoice);
        QFETCH(QString, blank);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const BoughtRegister &r = reg(invoice);
        // Setup: N100 to N102 at branch A, 500 and 501 at branch B, and N100 used, which takes use
        // number 100001.
        QVERIFY(stockIn(invoice, "100", "102", "N"));
        stockInAt(invoice, "200001", 500, 501, "B");
        QVERIFY(useNumber(invoice, "N100"));
        clearLog();
        auto d = useDialog(invoice);
        // A valid use of N101.
        d->edit2->setText("N101");
        setFieldText(d->Edit3, "客户");
        d->edit4->setText("客户甲");
        d->edit5->setValue(10);
        // Each row spoils one field. elsewhere types 500, in stock only at branch B, outside the
        // user's branches, so it gets the not-in-stock text. taken types 100001, the N100 use's
        // number.
        if (blank == "Edit1")
            d->Edit1->clear();
        else if (blank == "edit2")
            d->edit2->clear();
        else if (blank == "Edit3")
            d->Edit3->setCurrentIndex(-1);
        else if (blank == "edit4")
            d->edit4->clear();
        else if (blank == "edit5")
            d->edit5->setValue(0);
        else if (blank == "missing")
            d->edit2->setText("N999");
        else if (blank == "elsewhere")
            d->edit2->setText("500");
        else if (blank == "taken")
            d->Edit1->setText("100001");
        d->show();
        QApplication::setActiveWindow(d.get());
        // The focus is parked in edit6 so a check that moves it can be told from one that leaves
        // it.
        d->edit6->setFocus();
        QApplication::processEvents();
        if (blank == "date1")
            d->date1->clear();
        QVERIFY(!d->bbSaveClick());
        QApplication::processEvents();
        QVERIFY2(lastShown(message, "物流管理系统"), qPrintable(Msg::lastText()));
        QWidget *f = focus.isEmpty() ? static_cast<QWidget *>(d->edit6) : d->findChild<QWidget *>(focus);
        QVERIFY2(f && f->hasFocus(), qPrintable(focus));
        // Nothing written: one use, stock N101, N102, 500 and 501, and the batch's use count still
        // 1.
        QCOMPARE(count("select count(*) from " + r.useTable), 1);
        QCOMPARE(count("select count(*) from " + r.stockTable), 4);
        QCOMPARE(count("select 使用份数 from " + r.batchTable + " where 入库编号='100001'"), 1);
        QVERIFY(logRows().isEmpty());
    }

    // A use: the use row, the number out of stock, the batch counted on the
    // server row, the log; a negative amount and a typed payee pass; the
    // register's stock tab follows while it is open.
    void useWrites_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::newRow("cheque") << false;
        QTest::newRow("invoice") << true;
    }
    void useWrites()
    {
        QFETCH(bool, invoice);
        const BoughtRegister &r = reg(invoice);
        QVERIFY(stockIn(invoice, "100", "101", "N"));
        auto w = invoice ? std::unique_ptr<BoughtRegisterWindow>(new TF_dj_fpgl)
                         : std::unique_ptr<BoughtRegisterWindow>(new TF_dj_zczp);
        // The kind filter is cleared so the stock tab lists both numbers.
        setFieldText(w->editc3, "");
        QVERIFY(w->stockQuery());
        QCOMPARE(w->CDS_SQL1->recordCount(), 2);
        clearLog();
        {
            // Scoped so the dialog is destroyed before the written rows are checked.
            auto d = useDialog(invoice, w.get());
            // Spaces around the number and the payee are trimmed before the lookup and the write.
            d->edit2->setText(" N101 ");
            setFieldText(d->Edit3, "其他");
            d->edit4->setText(" 路人 ");
            // A negative amount is accepted; of the amounts, useChecks shows only 0 refused.
            d->edit5->setValue(-50);
            d->edit6->setText("备注");
            // The use is booked to branch AB, the branch chosen in the dialog.
            QVERIFY(d->Edit9->choose("AB"));
            QVERIFY(d->bbSaveClick());
            QVERIFY(lastShown(r.useDone, "物流管理系统"));
        }
        const RowSet u = db().query("select 支出编号, " + r.usedNumber + ", 支出类型, 接收单位, 接收编码, 支出金额, 操作员, 单位编码, "
                                    "单位名称, 支出备注 from " + r.useTable);
        QCOMPARE(u.rows.size(), 1);
        QCOMPARE(u.rows[0][0].toString(), QString("100001"));
        QCOMPARE(u.rows[0][1].toString(), QString("N101"));
        QCOMPARE(u.rows[0][2].toString(), QString("其他"));
        QCOMPARE(u.rows[0][3].toString(), QString("路人"));
        // A typed payee has no code.
        QVERIFY(u.rows[0][4].toString().isEmpty());
        QCOMPARE(u.rows[0][5].toDouble(), -50.0);
        QCOMPARE(u.rows[0][6].toString(), FrmQdck->User_Name);
        QCOMPARE(u.rows[0][7].toString(), QString("AB"));
        QCOMPARE(u.rows[0][8].toString(), QString("东区"));
        QCOMPARE(stockNumbers(invoice), QStringList{"N100"});
        // Counted on the server row: 1 used, 1 left of 2.
        QCOMPARE(column("select 使用份数 || '/' || 剩余份数 from " + r.batchTable), QStringList{"1/1"});
        QCOMPARE(logRows(), QStringList{"N101|" + r.useRemark + "|支出|" + r.useCaption});
        // The register's stock tab was read again.
        QCOMPARE(w->CDS_SQL1->recordCount(), 1);
        // The last number: the batch shows nothing left, the stock tab is empty.
        w.reset();
        // With the window gone the last number is used; the batch then reads 2 used, 0 left.
        QVERIFY(useNumber(invoice, "N100"));
        QCOMPARE(column("select 使用份数 || '/' || 剩余份数 from " + r.batchTable), QStringList{"2/0"});
        QCOMPARE(count("select count(*) from " + r.stockTable), 0);
    }

    // KEEP: a use whose batch is gone skips the counts and still goes on.
    void useWithoutItsBatch()
    {
        QVERIFY(stockIn(false, "7", "8"));
        // Every batch row is deleted, so the use finds no batch to count.
        db().exec("delete from 支票入库");
        QVERIFY(useNumber(false, "7"));
        QCOMPARE(count("select count(*) from 支票支出"), 1);
        QCOMPARE(stockNumbers(false), QStringList{"8"});
    }

    // One number used from two workstations at once: the second waits for
    // the first and finds nothing left; one use row, one count.
    void oneNumberUsedOnce()
    {
        if (!env->isPostgres())
            QSKIP("the row lock race needs the server");
        QVERIFY(stockIn(false, "100", "105"));
        std::atomic<bool> holding{false};
        std::atomic<bool> failed{false};
        const QString folder = env->folder();
        const DbIniValues ini = env->ini();
        // The other workstation runs on its own connection in its own thread. In one transaction
        // it takes 103 out of stock, writes use 900001 and counts the batch, then holds the
        // transaction open for 700 ms.
        std::thread other([&] {
            DbConnection c(QStringLiteral("other_ws_thread"));
            QString error;
            if (!openSharedDatabase(c, folder, ini, false, &error)) {
                failed = true;
                // holding is set on failure too, so the wait below never hangs.
                holding = true;
                return;
            }
            try {
                c.begin();
                const RowSet gone = c.query("delete from 支票库存 where 支票编号='103' RETURNING 入库编号");
                c.exec("insert into 支票支出 (支出编号, 支票号码, 支出金额) values ('900001', '103', 5)");
                // The right side reads the row as it was before the update, hence the +1 in both
                // assignments.
                c.exec("update 支票入库 set 使用份数=使用份数+1, 剩余份数=入库份数-(使用份数+1) where 入库编号=?",
                       {gone.rows.value(0).value(0)});
                // Set only after all three writes, so the main thread's use meets the locked stock
                // row.
                holding = true;
                QThread::msleep(700);
                c.commit();
            } catch (...) {
                failed = true;
                holding = true;
            }
            c.close();
        });
        // Waits until the other holds its transaction open or has failed.
        while (!holding)
            QThread::msleep(10);
        // The use waits on the locked row until the other commits, then finds 103 gone.
        const bool saved = useNumber(false, "103");
        other.join();
        QVERIFY(!failed);
        QVERIFY(!saved);
        QVERIFY(lastShown("支票库存中不存在该支票，请检查支票库存！", "物流管理系统"));
        // Only the other's use row and count remain; the stock keeps 100 to 105 less 103.
        QCOMPARE(count("select count(*) from 支票支出"), 1);
        QCOMPARE(count("select 使用份数 from 支票入库"), 1);
        QCOMPARE(count("select count(*) from 支票库存"), 5);
    }

    // The payee: the pickers write name and code; a change of type drops the
    // code and keeps a typed name.
    void payee_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::newRow("cheque") << false;
        QTest::newRow("invoice") << true;
    }
    void payee()
    {
        QFETCH(bool, invoice);
        const BoughtRegister &r = reg(invoice);
        auto d = useDialog(invoice);
        // At opening the picker button is off.
        QVERIFY(!d->edit4Button->isEnabled());
        QString tag;
        // The installed hook records the tag it was opened with and picks KH07, 东方贸易 at once.
        CustomerPicker::install([&tag](const QString &t, QPointer<QObject>, CustomerPicker::Callback onPick, QWidget *) {
            tag = t;
            PickedCustomer c;
            c.code = "KH07";
            c.name = "东方贸易";
            onPick(c);
        });
        // Type 客户 turns the button on.
        setFieldText(d->Edit3, "客户");
        QVERIFY(d->edit4Button->isEnabled());
        d->edit4ButtonClick();
        QCOMPARE(tag, r.pickTag);
        QCOMPARE(d->edit4->text(), QString("东方贸易"));
        QCOMPARE(d->Edit11->text(), QString("KH07"));
        // A change of type to 同行 drops the code and keeps the name.
        setFieldText(d->Edit3, "同行");
        QVERIFY(d->Edit11->text().isEmpty());
        QCOMPARE(d->edit4->text(), QString("东方贸易"));
        // Writes to the dialog registered under the register's tag, as the 同行 pick list does. The
        // name's trailing space is trimmed to 快运.
        QVERIFY(TF_xz_thxz::targets().write(r.pickTag, [](const QString &c) {
            return c == "同行编码" ? QVariant("TH01") : QVariant("快运 ");
        }));
        QCOMPARE(d->edit4->text(), QString("快运"));
        QCOMPARE(d->Edit11->text(), QString("TH01"));
        // 其他 turns the button off and drops the code.
        setFieldText(d->Edit3, "其他");
        QVERIFY(!d->edit4Button->isEnabled());
        QVERIFY(d->Edit11->text().isEmpty());
        // The pick list never reaches a dialog that has closed.
        d.reset();
        // Once the dialog is destroyed no target answers the tag, and write returns false.
        QVERIFY(!TF_xz_thxz::targets().write(r.pickTag, [](const QString &) { return QVariant("x"); }));
    }

    // The revoke reads the batch on the server: a use made since the tab
    // was read refuses it; an untouched batch goes with its stock and a log.
    void revoke_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::newRow("cheque") << false;
        QTest::newRow("invoice") << true;
    }
    void revoke()
    {
        QFETCH(bool, invoice);
        const BoughtRegister &r = reg(invoice);
        // Batch 100001 holds 100 to 104; batch 100002 holds 200 and 201.
        QVERIFY(stockIn(invoice, "100", "104"));
        QVERIFY(stockIn(invoice, "200", "201"));
        auto w = invoice ? std::unique_ptr<BoughtRegisterWindow>(new TF_dj_fpgl)
                         : std::unique_ptr<BoughtRegisterWindow>(new TF_dj_zczp);
        // The revoke button stays off until the batch tab has rows.
        QVERIFY(!w->SeSkinButton4->isEnabled());
        QVERIFY(w->batchQuery());
        QVERIFY(w->SeSkinButton4->isEnabled());
        // 102 is used after the tab was read, so the tab still shows 0 used.
        QVERIFY(useNumber(invoice, "102"));
        clearLog();
        QVERIFY(w->CDS_SQL->locate("入库编号", "100001"));
        QCOMPARE(w->CDS_SQL->value("使用份数").toInt(), 0); // as the tab read it
        // The question is answered Yes, so the refusal comes from the server's row, not from the
        // tab.
        Msg::scriptAnswers({true});
        QVERIFY(!w->SeSkinButton4Click());
        QVERIFY(lastShown(r.revokeRefused, "物流管理系统"));
        // The 4 remaining numbers of 100001 all stay.
        QCOMPARE(count("select count(*) from " + r.stockTable + " where 入库编号='100001'"), 4);
        // The tab now shows the use, and a second try is refused at once.
        QVERIFY(w->CDS_SQL->locate("入库编号", "100001"));
        QCOMPARE(w->CDS_SQL->value("使用份数").toInt(), 1);
        Msg::clearShown();
        QVERIFY(!w->SeSkinButton4Click());
        QVERIFY(lastShown(r.revokeRefused, "物流管理系统"));
        // Neither refusal wrote a log row.
        QVERIFY(logRows().isEmpty());
        // The untouched batch: No keeps it, Yes revokes it.
        QVERIFY(w->CDS_SQL->locate("入库编号", "100002"));
        // Answering No to the question revokes nothing.
        Msg::scriptAnswers({false});
        QVERIFY(!w->SeSkinButton4Click());
        QCOMPARE(count("select count(*) from " + r.batchTable), 2);
        // With 撤消作废 taken from the role, the revoke is refused with the rights text. The row
        // inserted next gives the right back.
        revokeRight("撤消作废");
        QVERIFY(!w->SeSkinButton4Click());
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, "撤消作废"});
        Msg::scriptAnswers({true});
        // Yes with the right: the batch and its 2 stock rows go, one log row is written, and the
        // tab is read again with 1 row.
        QVERIFY(w->SeSkinButton4Click());
        QCOMPARE(column("select 入库编号 from " + r.batchTable), QStringList{"100001"});
        QCOMPARE(count("select count(*) from " + r.stockTable + " where 入库编号='100002'"), 0);
        QCOMPARE(logRows(), QStringList{"100002|" + r.revokeRemark + "|删除|" + r.caption});
        QCOMPARE(w->CDS_SQL->recordCount(), 1);
    }

    // Each tab's query with its filters and scope; an empty result says so
    // and disables the tab's buttons.
    void batchQuery_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("own branch") << false << "" << "" << "入库员" << "" << "A" << false << QStringList{"100001", "100002"};
        QTest::newRow("with sub-branches") << false << "" << "" << "入库员" << "" << "A" << true
                                           << QStringList{"100001", "100002", "100003"};
        // 0000 appears only in batch 100002's numbers, 100000 and 100009.
        QTest::newRow("number text") << false << "0000" << "" << "入库员" << "" << "A" << true
                                     << QStringList{"100002"};
        // 99 appears only in batch 100001's end.
        QTest::newRow("end text") << false << "" << "99" << "入库员" << "" << "A" << true << QStringList{"100001"};
        // % is matched as a character, not as a wildcard, so only the prefix 1% matches.
        QTest::newRow("prefix") << false << "" << "" << "单据前缀" << "%" << "A" << true << QStringList{"100003"};
        // The value is matched only as text; the batch table still holds 3 rows afterwards.
        QTest::newRow("hostile") << false << "" << "" << "单据前缀" << "'; delete from 支票入库; --" << "A" << true
                                 << QStringList{};
        // Branch B holds no batch.
        QTest::newRow("other branch") << false << "" << "" << "入库员" << "" << "B" << true << QStringList{};
        // 增值 matches part of 增值税发票.
        QTest::newRow("invoice kind 增值") << true << "" << "" << "发票类型" << "增值" << "A" << true
                                          << QStringList{"100003"};
    }
    void batchQuery()
    {
        QFETCH(bool, invoice);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        const BoughtRegister &r = reg(invoice);
        // Setup: 100001 (1 to 99) and 100002 (100000 to 100009) at A, and 100003 (500) at AB.
        QVERIFY(stockIn(invoice, "1", "99"));
        QVERIFY(stockIn(invoice, "100000", "100009"));
        stockInAt(invoice, "100003", 500, 500, "AB");
        // Batch 100003 gets prefix 1%. For invoices it gets 增值税发票 when the last kind is 其它发票, so
        // the prefix and kind filters each match it alone.
        db().exec("update " + r.batchTable + " set 单据前缀='1%', " + r.kindColumn + "=? where 入库编号='100003'",
                  {r.kinds.last() == "其它发票" ? "增值税发票" : r.kinds.last()});
        auto w = invoice ? std::unique_ptr<BoughtRegisterWindow>(new TF_dj_fpgl)
                         : std::unique_ptr<BoughtRegisterWindow>(new TF_dj_zczp);
        w->Edit1->setText(from);
        w->Edit2->setText(to);
        QVERIFY(w->Edit3->choose(field));
        w->Edit4->setText(value);
        // B may be outside the branches the field offers; setEveryBranch widens the list before B
        // is chosen.
        QVERIFY(w->edit5->choose(branch) || branch == "B");
        if (branch == "B") {
            w->edit5->setEveryBranch(true);
            QVERIFY(w->edit5->choose("B"));
        }
        w->edit5->sub->setChecked(sub);
        Msg::clearShown();
        const bool rows = w->batchQuery();
        QStringList got;
        for (int i = 0; i < w->CDS_SQL->recordCount(); ++i)
            got << w->CDS_SQL->valueAt(i, "入库编号").toString();
        QCOMPARE(got, expected);
        // The result, the revoke button, the first export action and the no-data message all
        // follow whether rows came back.
        QCOMPARE(rows, !expected.isEmpty());
        QCOMPARE(w->SeSkinButton4->isEnabled(), rows);
        QCOMPARE(w->exportAction(0)->isEnabled(), rows);
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), !rows);
        QCOMPARE(count("select count(*) from " + r.batchTable), 3);
    }

    void stockAndUseQueries()
    {
        // F98 to F102 at A, 300 and 301 at AB, and 300 made a 运输发票.
        QVERIFY(stockIn(true, "98", "102", "F"));
        stockInAt(true, "100002", 300, 301, "AB");
        db().exec("update 发票库存 set 发票类型='运输发票' where 号码=300");
        TF_dj_fpgl w;
        auto numbers = [&w] {
            QStringList got;
            w.CDS_SQL1->fetchAll();
            for (int i = 0; i < w.CDS_SQL1->recordCount(); ++i)
                got << w.CDS_SQL1->valueAt(i, "发票号码").toString();
            return got;
        };
        // At opening only "普通发票" of the user's own branch.
        QCOMPARE(w.editc3->currentText(), QString("普通发票"));
        QVERIFY(w.stockQuery());
        // The tab lists the numbers in text order, F100 before F98, unlike stockNumbers.
        QCOMPARE(numbers(), (QStringList{"F100", "F101", "F102", "F98", "F99"}));
        QCOMPARE(w.MainGrid1->footerText("发票号码"), QString("票数: 5"));
        // With sub-branches and every kind, all 7 numbers show.
        w.editc4->sub->setChecked(true);
        setFieldText(w.editc3, "");
        QVERIFY(w.stockQuery());
        QCOMPARE(numbers().size(), 7);
        // The lower bound 100 compares the numbers: it drops F98 and F99 and keeps AB's 300 and
        // 301.
        w.editc1->setText("100");
        QVERIFY(w.stockQuery());
        QCOMPARE(numbers(), (QStringList{"300", "301", "F100", "F101", "F102"}));
        w.editc2->setText("300");
        setFieldText(w.editc3, "运输发票");
        QVERIFY(w.stockQuery());
        QCOMPARE(numbers(), QStringList{"300"});
        QVERIFY(w.SeSkinButton3->isEnabled());
        // Nothing lies from 999 up, so the use button and the stock export turn off.
        w.editc1->setText("999");
        w.editc2->clear();
        QVERIFY(!w.stockQuery());
        QVERIFY(!w.SeSkinButton3->isEnabled());
        QVERIFY(!w.exportAction(1)->isEnabled());

        // Uses by date, type and field.
        QVERIFY(useNumber(true, "F98"));
        // F98 was used with type 其他; F99 goes with type 客户 and a payee holding a literal %.
        auto d = useDialog(true);
        d->edit2->setText("F99");
        setFieldText(d->Edit3, "客户");
        d->edit4->setText("东方%贸易");
        d->edit5->setValue(3);
        QVERIFY(d->bbSaveClick());
        d.reset();
        // From 2000-01-01, both of today's uses show.
        w.dated1->setText("2000-01-01");
        QVERIFY(w.useQuery());
        QCOMPARE(w.CDS_SQL4->recordCount(), 2);
        QVERIFY(w.exportAction(2)->isEnabled());
        setFieldText(w.editd5, "客户");
        QVERIFY(w.useQuery());
        QCOMPARE(w.CDS_SQL4->trimmed("发票号码"), QString("F99"));
        setFieldText(w.editd5, "");
        QVERIFY(w.editd2->choose("接收单位"));
        // % matched as a character finds only 东方%贸易.
        w.editd3->setText("%");
        QVERIFY(w.useQuery());
        QCOMPARE(w.CDS_SQL4->recordCount(), 1);
        QVERIFY(w.editd2->choose("发票号码"));
        // F9 on the number matches F98 and F99.
        w.editd3->setText("F9");
        w.editd4->sub->setChecked(true);
        QVERIFY(w.useQuery());
        QCOMPARE(w.CDS_SQL4->recordCount(), 2);
        // Until 2000-01-02 excludes today's uses.
        w.dated2->setText("2000-01-02");
        QVERIFY(!w.useQuery());
        QVERIFY(!w.exportAction(2)->isEnabled());
    }

    // "入  库" asks for "新增权限", "使  用" for "修改权限"; refused, no dialog opens.
    void buttonsAskTheirRights()
    {
        QVERIFY(stockIn(true, "1", "3"));
        TF_dj_fpgl w;
        QVERIFY(w.stockQuery());
        // Every modal dialog is rejected and counted.
        ModalScript script([](QDialog *) { return int(QDialog::Rejected); });
        revokeRight("新增权限");
        revokeRight("修改权限");
        w.SeSkinButton1Click();
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        Msg::clearShown();
        w.SeSkinButton3Click();
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        // Neither refused button opened a dialog.
        QCOMPARE(script.seen, 0);
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, "新增权限"});
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, "修改权限"});
        w.SeSkinButton1Click();
        w.SeSkinButton3Click();
        // With both rights back, each button opens its dialog once.
        QCOMPARE(script.seen, 2);
    }

    // The cheque stock tab: the fixed kind and the bank field.
    void chequeStockByBank()
    {
        auto d = stockInDialog(false);
        d->edit2->setText("1");
        d->edit3->setText("2");
        // The first batch is bought at 工商银行; the second has no bank.
        d->bank->setText("工商银行");
        QVERIFY(d->bbSaveClick());
        QVERIFY(stockIn(false, "5", "5"));
        TF_dj_zczp w;
        // The cheque stock tab opens on 普通支票, and its text filter searches 购买银行.
        QCOMPARE(w.editc3->currentText(), QString("普通支票"));
        QCOMPARE(w.Editc5->column(), QString("购买银行"));
        QVERIFY(w.stockQuery());
        QCOMPARE(w.CDS_SQL1->recordCount(), 3);
        // 工商 matches part of 工商银行, keeping the first batch's two numbers.
        w.Editc6->setText("工商");
        QVERIFY(w.stockQuery());
        QCOMPARE(w.CDS_SQL1->recordCount(), 2);
        QCOMPARE(w.MainGrid1->footerText("支票编号"), QString("票数: 2"));
    }

    // The views: a tab never queried does nothing; the batch and the use show
    // as stored, with their save disabled.
    void views()
    {
        QVERIFY(stockIn(false, "10", "12", "P"));
        // The batch row is changed outside the dialog, so the view must show what is stored: clerk
        // 别人, size 3.
        db().exec("update 支票入库 set 入库员='别人', 入库份数=3");
        QVERIFY(useNumber(false, "P11", 12.5));
        TF_dj_zczp w;
        int seen = 0;
        bool viewing = true;
        QString shown;
        // viewing picks the check. In a view the save is off and refused; otherwise only the
        // number handed to the use dialog is recorded.
        ModalScript script([&](QDialog *dlg) {
            ++seen;
            if (!viewing) {
                if (auto *u = qobject_cast<BoughtUse *>(dlg))
                    shown = u->edit2->text();
            } else if (auto *s = qobject_cast<BoughtStockIn *>(dlg)) {
                EXPECT(!s->bbSave->isEnabled());
                shown = s->Edit1->text() + "|" + s->edit2->text() + "|" + s->edit3->text() + "|" + s->size->text() + "|"
                    + s->prefix->text() + "|" + s->clerk->text() + "|" + s->branch->branchCode();
                EXPECT(!s->bbSaveClick());
            } else if (auto *u = qobject_cast<BoughtUse *>(dlg)) {
                EXPECT(!u->bbSave->isEnabled());
                shown = u->Edit1->text() + "|" + u->edit2->text() + "|" + u->Edit3->currentText() + "|" + u->edit4->text()
                    + "|" + QString::number(u->edit5->value());
                EXPECT(!u->bbSaveClick());
            }
            return int(QDialog::Rejected);
        });
        // Before any query the grids are empty, and a double-click opens nothing.
        w.MainGridDblClick();
        w.MainGrid2DblClick();
        QCOMPARE(seen, 0);
        QVERIFY(w.batchQuery());
        w.MainGridDblClick();
        // The stored clerk 别人 shows, not the logged-in user.
        QCOMPARE(shown, QString("100001|10|12|3|P|别人|A"));
        w.dated1->setText("2000-01-01");
        QVERIFY(w.useQuery());
        w.MainGrid2DblClick();
        QCOMPARE(shown, QString("100001|P11|其他|某单位|12.5"));
        QCOMPARE(seen, 2);
        // The views wrote nothing.
        QCOMPARE(count("select count(*) from 支票支出"), 1);
        QCOMPARE(count("select count(*) from 支票入库"), 1);
        // "使  用" hands the current stock row's number to the use dialog.
        QVERIFY(w.stockQuery());
        // P12 becomes the current stock row.
        QVERIFY(w.CDS_SQL1->locate("支票编号", "P12"));
        viewing = false;
        w.SeSkinButton3Click();
        // The current stock row's number P12 reaches the use dialog's number field.
        QCOMPARE(shown, QString("P12"));
        QCOMPARE(seen, 3);
    }
};

HENGTU_DB_TEST_MAIN(BoughtTest)
#include "dbt_bought.moc"
