// Received cheques: the entry's checks in order, running numbers, change and
// delete only of a cheque still received on the server, booking guarded by
// the right and the server row, the issuer pickers, row colour, print and
// export.
#include "journaltest.h"
#include "shell/customerpicker.h"
#include "journal/U_dj_srrk.h"
#include "journal/U_dj_srzp.h"
#include "shell/commands.h"
#include "fleet_staff/U_xz_thxz.h"
#include "system/U_xz_ywy.h"
#include "platform/db/runningnumber.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace journaltest;

// Each slot runs on a fresh logged-in environment with branches seeded and a new cheque list
// window, so rows added in one slot never reach another.
class ChequesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // The received-cheque list; it is made in init after login and reset in cleanup before env, so
    // the window is gone before the environment it queries.
    std::unique_ptr<TF_dj_srzp> list;

    // Inserts a 支票接收 row straight into the table, without the entry form; 入帐标识 becomes 1 only for
    // the state "已入帐", so a seeded booked row carries both the state and the flag that a row
    // booked through the form gets in bookingAndTheBookedRow.
    static void addCheque(const QString &entry, const QString &number, const QString &state, const QString &branch = "A",
                          const QString &date = "2026-05-05")
    {
        insertRow("支票接收", {{"入库编号", entry}, {"支票号码", number}, {"单据状态", state}, {"入库日期", date},
                               {"支票类型", "客户"}, {"支票金额", 100.0}, {"开出单位", "客户甲"}, {"接收单位", branch},
                               {"接收单位编码", "网点" + branch}, {"单位编码", branch}, {"单位名称", "网点" + branch},
                               {"入帐标识", state == "已入帐" ? 1 : 0}, {"开出日期", date}});
    }
    // Widens the dates to 2000-01-01..2099-12-31 and ticks sub so rows of branches below the
    // chosen one count too; bbchaxClick returns true only when rows were found, as the empty-table
    // call in entryStoresAndNegativePasses and the command checks in listQuery show.
    bool listAll()
    {
        list->frame->date1->setText("2000-01-01");
        list->frame->date2->setText("2099-12-31");
        list->edit4->sub->setChecked(true);
        return list->bbchaxClick();
    }
    // Parents the entry form to the list and points the global F_dj_srrk at it, so pick lists that
    // write to the target "F_dj_srrk" reach this form.
    std::unique_ptr<TF_dj_srrk> entry()
    {
        auto d = std::make_unique<TF_dj_srrk>(list.get());
        F_dj_srrk = d.get();
        return d;
    }
    // Fills the four fields the save requires besides the dates; the default type "其他" leaves the
    // issuer picker button off, so the issuer is typed text with no code.
    static void fill(TF_dj_srrk *d, const QString &number, double amount, const QString &type = "其他",
                     const QString &issuer = "某单位")
    {
        d->edit1->setText(number);
        d->edit2->setValue(amount);
        setFieldText(d->Edit14, type);
        d->edit3->setText(issuer);
    }

private slots:
    // The branches are seeded inside the startup callback, before the list window is built.
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        list = std::make_unique<TF_dj_srzp>();
    }
    void cleanup()
    {
        list.reset();
        env.reset();
    }

    // The next entry number is the largest numeric 入库编号 plus one, starting from 100001: 999999 + 1
    // gives 1000000 with seven digits, and with "ABC", "100009" and "9Z" only 100009 counts,
    // giving 100010.
    void runningNumbers_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table") << QStringList{} << "100001";
        QTest::newRow("next") << QStringList{"100001"} << "100002";
        QTest::newRow("past 999999") << QStringList{"999999", "100005"} << "1000000";
        QTest::newRow("non-numeric rows ignored") << QStringList{"ABC", "100009", "9Z"} << "100010";
    }
    void runningNumbers()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        // Each seed row gets its own cheque number N0, N1 and so on, so only 入库编号 differs between
        // the rows that drive the count.
        int i = 0;
        for (const QString &e : existing)
            addCheque(e, QString("N%1").arg(i++), "已入库");
        auto d = entry();
        // Edit8 shows the proposed entry number as soon as the form opens, before any save.
        QCOMPARE(d->Edit8->text(), expected);
    }

    // Rows follow the order in which the save checks its fields; the last two need data already on
    // the server: a stored cheque number and an entry number already taken.
    void entryChecksInOrder_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("date") << "date1" << "入库日期不能为空！" << "date1";
        QTest::newRow("issue date") << "Date2" << "开票日期不能为空！" << "Date2";
        QTest::newRow("number") << "edit1" << "支票号码不能为空！" << "edit1";
        QTest::newRow("type") << "Edit14" << "支票类型不能为空！" << "Edit14";
        QTest::newRow("issuer") << "edit3" << "开出单位不能为空！" << "edit3";
        QTest::newRow("zero amount") << "edit2" << "支票金额不能为0！" << "edit2";
        QTest::newRow("duplicate number") << "dup" << "支票号码重复，请重新输入！" << "edit1";
        QTest::newRow("entry number taken") << "entry" << "入库编号重复，请退出该页面后重新做单据发放操作！" << "";
    }
    void entryChecksInOrder()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        // The seeded ZP-1 at 100001 feeds the duplicate-number and taken-entry rows; the form
        // itself starts valid with ZP-2 and 50.
        addCheque("100001", "ZP-1", "已入库");
        auto d = entry();
        fill(d.get(), "ZP-2", 50);
        // For "dup" the typed " ZP-1 " has spaces around it and is still refused, so the number is
        // trimmed before comparison; "entry" puts back 100001, which the seed row already uses.
        if (blank == "date1")
            d->date1->clear();
        else if (blank == "Date2")
            d->Date2->clear();
        else if (blank == "edit1")
            d->edit1->clear();
        else if (blank == "Edit14")
            d->Edit14->setCurrentIndex(-1);
        else if (blank == "edit3")
            d->edit3->clear();
        else if (blank == "edit2")
            d->edit2->setValue(0);
        else if (blank == "dup")
            d->edit1->setText(" ZP-1 ");
        else if (blank == "entry")
            d->Edit8->setText("100001");
        // Every later field blank too: the first failing check speaks.
        if (blank != "edit2" && blank != "dup" && blank != "entry")
            d->edit2->setValue(0);
        // A refused save returns false and writes nothing: the table keeps only the seed row.
        QVERIFY(!d->bbSaveClick());
        // The message must be the last one shown, under the main window title.
        QVERIFY(lastShown(message, "物流管理系统"));
        QCOMPARE(count("select count(*) from 支票接收"), 1);
    }

    // On an empty table the first list query finds nothing; the save then stores a trimmed number
    // and a negative amount, since only zero is refused.
    void entryStoresAndNegativePasses()
    {
        QVERIFY(!listAll());
        auto d = entry();
        fill(d.get(), " ZP-9 ", -20.5);
        d->edit4->choose("AB");
        d->Edit5->setText("收款人");
        QVERIFY(d->bbSaveClick());
        QVERIFY(lastShown("支票收入入库操作成功！", "物流管理系统"));
        const RowSet rs = db().query("select 入库编号, 支票号码, 单据状态, 入帐标识, 入帐日期, 接收单位, 接收单位编码, 开出单位编码, "
                                     "支票金额, 单位编码 from 支票接收");
        QCOMPARE(rs.rows.size(), 1);
        const auto &r = rs.rows[0];
        QCOMPARE(r[0].toString(), QString("100001"));
        QCOMPARE(r[1].toString(), QString("ZP-9"));
        QCOMPARE(r[2].toString(), QString("已入库"));
        // A received cheque is not booked: flag 0 and no booking date.
        QCOMPARE(r[3].toInt(), 0);
        QVERIFY(r[4].toString().isEmpty());
        QCOMPARE(r[5].toString(), QString("AB"));   // the code
        QCOMPARE(r[6].toString(), QString("东区")); // the name
        QVERIFY(r[7].toString().isEmpty());          // typed issuer: no code
        QCOMPARE(r[8].toDouble(), -20.5);
        // The owning branch comes from the logged-in user, not from the receiving branch chosen in
        // edit4.
        QCOMPARE(r[9].toString(), FrmQdck->Filiale1ID);
        // One log row per save, its fields joined by "|".
        QCOMPARE(logRows(), QStringList{"ZP-9|支票收入入库|入库|收入支票入库"});
        // The list ran its query again.
        QCOMPARE(list->CDS_SQL->recordCount(), 1);
    }

    // The issuer button is on for "同行"; for "客户" it is on only while a customer picker is
    // installed, and that is read when the type changes.
    void issuerButtonFollowsTheType()
    {
        auto d = entry();
        setFieldText(d->Edit14, "其他");
        QVERIFY(!d->edit3Button->isEnabled());
        setFieldText(d->Edit14, "同行");
        QVERIFY(d->edit3Button->isEnabled());
        // "客户" opens the customer picker, which writes name and code.
        CustomerPicker::install({});
        // With an empty picker installed, the "客户" type leaves the button off.
        setFieldText(d->Edit14, "客户");
        QVERIFY(!d->edit3Button->isEnabled());
        QString tag;
        CustomerPicker::install([&tag](const QString &t, QPointer<QObject>, CustomerPicker::Callback onPick, QWidget *) {
            tag = t;
            PickedCustomer c;
            c.code = "KH07";
            c.name = "东方贸易";
            onPick(c);
        });
        // Switching away and back makes the form read the picker again now that one is installed.
        setFieldText(d->Edit14, "其他");
        setFieldText(d->Edit14, "客户");
        QVERIFY(d->edit3Button->isEnabled());
        d->edit3ButtonClick();
        CustomerPicker::install({});
        // The picker is called with the form's target name, and the chosen customer's name and
        // code land in edit3 and edit13.
        QCOMPARE(tag, QString("F_dj_srrk"));
        QCOMPARE(d->edit3->text(), QString("东方贸易"));
        QCOMPARE(d->edit13->text(), QString("KH07"));
        setFieldText(d->Edit14, "同行");
        // The partner pick list writes name and code; typing over the name drops the code.
        QVERIFY(TF_xz_thxz::targets().write("F_dj_srrk", [](const QString &c) {
            return c == "同行编码" ? QVariant("TH01") : QVariant("快运 ");
        }));
        // The partner name "快运 " arrives trimmed to "快运".
        QCOMPARE(d->edit3->text(), QString("快运"));
        QCOMPARE(d->edit13->text(), QString("TH01"));
        // Any keystroke in the issuer name clears edit13, so a code never stays beside an edited
        // name.
        QTest::keyClick(d->edit3, Qt::Key_A);
        QVERIFY(d->edit13->text().isEmpty());
        // The employee pick list fills the receiver.
        QVERIFY(TF_xz_ywy::targets().write("F_dj_srrk", [](const QString &) { return QVariant("张三"); }));
        QCOMPARE(d->Edit5->text(), QString("张三"));
    }

    // All three actions run on a row that another connection booked after the list was loaded.
    void changeAndDeleteOnlyWhileReceived_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("change") << "change";
        QTest::newRow("delete") << "delete";
        QTest::newRow("book") << "book";
    }
    // The list's own copy still shows ZP-1 as received, so each refusal can only come from reading
    // the row on the server again.
    void changeAndDeleteOnlyWhileReceived()
    {
        QFETCH(QString, action);
        addCheque("100001", "ZP-1", "已入库");
        addCheque("100002", "ZP-2", "已入库");
        QVERIFY(listAll());
        QVERIFY(list->CDS_SQL->locate("支票号码", "ZP-1"));
        auto other = secondConnection(*env);
        // Booked on another workstation meanwhile.
        other->exec("update 支票接收 set 单据状态='已入帐', 入帐标识=1 where 支票号码='ZP-1'");
        // Yes is scripted for any confirmation, so the delete gets past its question to the state
        // check.
        Msg::scriptAnswers({true});
        bool done = true;
        QString message;
        if (action == "change") {
            auto d = entry();
            d->load(*list->CDS_SQL);
            // Puts the form in change mode: save off, the change button on.
            d->bbSave->setEnabled(false);
            d->bbDanju->setEnabled(true);
            d->edit7->setText("改");
            done = d->bbDanjuClick();
            message = "已入帐的单据不能修改！";
        } else if (action == "delete") {
            done = list->bbDelClick();
            message = "已入帐的单据不能删除！";
        } else {
            // The false argument opens the editable booking form; bookingAndTheBookedRow passes
            // true for the read-only view.
            TF_dj_zprz d(list.get(), false);
            d.load(*list->CDS_SQL, false);
            d.Edit12->setText("工行");
            done = d.button1Click();
            message = "已入帐的单据不能再入帐！";
        }
        QVERIFY(!done);
        QVERIFY(lastShown(message, "物流管理系统"));
        // Neither row was removed, and neither got a summary or a booking bank; no log row was
        // written either.
        QCOMPARE(count("select count(*) from 支票接收"), 2);
        QCOMPARE(count("select count(*) from 支票接收 where coalesce(支票摘要,'')='' and coalesce(入帐银行,'')=''"), 2);
        QVERIFY(logRows().isEmpty());
    }

    // A change to a number another row holds is refused, while keeping the row's own number
    // passes, so the duplicate check leaves out the row being changed.
    void changeToAnotherChequesNumberRefused()
    {
        addCheque("100001", "ZP-1", "已入库");
        addCheque("100002", "ZP-2", "已入库");
        QVERIFY(listAll());
        QVERIFY(list->CDS_SQL->locate("支票号码", "ZP-1"));
        auto d = entry();
        d->load(*list->CDS_SQL);
        d->bbDanju->setEnabled(true);
        d->edit1->setText("ZP-2");
        QVERIFY(!d->bbDanjuClick());
        QVERIFY(lastShown("支票号码重复，请重新输入！", "物流管理系统"));
        d->edit1->setText("ZP-1");
        d->edit7->setText("新摘要");
        QVERIFY(d->bbDanjuClick());
        QVERIFY(lastShown("支票收入入库修改操作成功！", "物流管理系统"));
        QCOMPARE(column("select 支票摘要 from 支票接收 where 入库编号='100001'"), QStringList{"新摘要"});
        QCOMPARE(logRows(), QStringList{"ZP-1|修改支票收入入库|修改|收入支票入库"});
    }

    // Booking checks the booker's name before the user's right, and the right before saving; the
    // booked row is then coloured and every list command refuses it.
    void bookingAndTheBookedRow()
    {
        addCheque("100001", "ZP-1", "已入库");
        QVERIFY(listAll());
        // Booking asks the right first.
        {
            TF_dj_zprz d(list.get(), false);
            d.load(*list->CDS_SQL, false);
            d.Edit10->clear();
            QVERIFY(!d.button1Click());
            QVERIFY(lastShown("入帐人不能为空！", "物流管理系统"));
            d.Edit10->setText("会计");
            // Without "修改权限" the refusal uses the title "提示信息", not the main window title.
            revokeRight("修改权限");
            QVERIFY(!d.button1Click());
            QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
            // The right is given back by inserting the user's role row again.
            db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, "修改权限"});
            d.Edit12->setText("工行");
            QVERIFY(d.button1Click());
            QVERIFY(lastShown("收入支票入帐操作成功！", "物流管理系统"));
        }
        QCOMPARE(count("select count(*) from 支票接收 where 单据状态='已入帐' and 入帐标识=1 and 入帐银行='工行' and 入帐人='会计'"), 1);
        // The list row was reloaded after booking and now shows the booked state.
        QCOMPARE(list->CDS_SQL->trimmed("单据状态"), QString("已入帐"));
        // A booked row is painted with the background (193, 254, 255).
        QCOMPARE(list->MainGrid->view()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(193, 254, 255));
        // Now every command on the row refuses, and the double click only shows.
        Msg::clearShown();
        list->bbxiugaiClick();
        QVERIFY(lastShown("已入帐的单据不能修改！", "物流管理系统"));
        // On the list the add command is the booking command, and a booked row refuses it.
        list->bbAddClick();
        QVERIFY(lastShown("已入帐的单据不能再入帐！", "物流管理系统"));
        QVERIFY(!list->bbDelClick());
        QVERIFY(lastShown("已入帐的单据不能删除！", "物流管理系统"));
        // The view form loads the stored bank but keeps the field read-only and its button off.
        TF_dj_zprz view(list.get(), true);
        view.load(*list->CDS_SQL, true);
        QCOMPARE(view.Edit12->text(), QString("工行"));
        QVERIFY(!view.button1->isEnabled());
        QVERIFY(view.Edit12->isReadOnly());
        QCOMPARE(logRows(), QStringList{"ZP-1|收入支票入帐|入帐|收入支票入帐"});
    }

    // Declining the confirmation returns false and removes nothing; accepting deletes the row,
    // logs it and reloads the list.
    void deleteLogsAfterIt()
    {
        addCheque("100001", "ZP-1", "已入库");
        addCheque("100002", "ZP-2", "已入库");
        QVERIFY(listAll());
        QVERIFY(list->CDS_SQL->locate("支票号码", "ZP-1"));
        Msg::scriptAnswers({false});
        QVERIFY(!list->bbDelClick());
        QCOMPARE(count("select count(*) from 支票接收"), 2);
        Msg::scriptAnswers({true});
        QVERIFY(list->bbDelClick());
        QCOMPARE(column("select 支票号码 from 支票接收"), QStringList{"ZP-2"});
        QCOMPARE(logRows(), QStringList{"ZP-1|删除收入支票|删除|收入支票管理"});
        QCOMPARE(list->CDS_SQL->recordCount(), 1);
    }

    // Against the seed rows in listQuery: ZP-4 (06-01) and ZP-5 (branch B) never match; ZP-3 sits
    // at AB below A, so it shows only with sub ticked; ZP-2 is the single booked row; every seed
    // row has type "客户", so "同行" finds none.
    void listQuery_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("branch alone") << "" << "" << "支票号码" << "" << "A" << false << QStringList{"ZP-1", "ZP-2"};
        QTest::newRow("with sub") << "" << "" << "支票号码" << "" << "A" << true << QStringList{"ZP-1", "ZP-2", "ZP-3"};
        QTest::newRow("state") << "" << "已入帐" << "支票号码" << "" << "A" << true << QStringList{"ZP-2"};
        QTest::newRow("type") << "同行" << "" << "支票号码" << "" << "A" << true << QStringList{};
        // "0003" finds 100003, so the find value matches part of the field.
        QTest::newRow("find field") << "" << "" << "入库编号" << "0003" << "A" << true << QStringList{"ZP-3"};
        // Quote and statement text is matched as plain text: no row matches and, as checked at the
        // end, all five rows remain.
        QTest::newRow("hostile") << "" << "" << "开出单位" << "%'; delete from 支票接收; --" << "A" << true << QStringList{};
    }
    void listQuery()
    {
        QFETCH(QString, type);
        QFETCH(QString, state);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        addCheque("100001", "ZP-1", "已入库", "A", "2026-05-01");
        addCheque("100002", "ZP-2", "已入帐", "A", "2026-05-31");
        addCheque("100003", "ZP-3", "已入库", "AB", "2026-05-10");
        addCheque("100004", "ZP-4", "已入库", "A", "2026-06-01");
        addCheque("100005", "ZP-5", "已入库", "B", "2026-05-10");
        // The range 2026-05-01..2026-05-31 takes both ends, so ZP-1 on the first day and ZP-2 on
        // the last both count.
        list->frame->date1->setText("2026-05-01");
        list->frame->date2->setText("2026-05-31");
        setFieldText(list->edit1, type);
        setFieldText(list->edit5, state);
        QVERIFY(list->Edit2->choose(field));
        list->Edit3->setText(value);
        list->edit4->choose(branch);
        list->edit4->sub->setChecked(sub);
        const bool rows = list->bbchaxClick();
        QStringList got;
        for (int r = 0; r < list->CDS_SQL->recordCount(); ++r)
            got << list->CDS_SQL->valueAt(r, "支票号码").toString();
        got.sort();
        QCOMPARE(got, expected);
        // Refresh, print, change, delete and add are enabled exactly when the query found rows.
        for (const char *c : {"bbshuaxin", "bbPrint", "bbxiugai", "bbDel", "bbAdd"})
            QCOMPARE(list->frame->isCommandEnabled(c), rows);
        QCOMPARE(count("select count(*) from 支票接收"), 5);
    }
};

HENGTU_DB_TEST_MAIN(ChequesTest)
#include "dbt_cheques.moc"
