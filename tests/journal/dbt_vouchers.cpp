// The voucher window and the journal list: numbering by the chosen branch,
// every refusal, the counter moving once per saved voucher, the amounts by
// the subject's type, void and restore by ID, writes raced by a second
// workstation, the list's queries, questions and command states.
#include "journaltest.h"
#include "support/otherworkstation.h"
#include "support/halfdate.h"
#include "journal/U_cw_jzpz.h"
#include "journal/U_cw_szmx.h"
#include "journal/vouchers.h"
#include "system/U_xz_cwkm.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace journaltest;

// Each voucher window gets the list as parent; saves, changes and voids make the list run its
// query again, which the tests read through numbers(). init opens the list after login, and
// cleanup frees it before the environment.
class VouchersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TF_cw_szmx> list;

    // Seeds only the branches; every test adds its own vouchers.
    static void seed() { addBranches(); }
    // The user works at A; the list covers A and below.
    TF_cw_szmx *openList()
    {
        list = std::make_unique<TF_cw_szmx>();
        return list.get();
    }
    std::unique_ptr<TF_cw_jzpz> newVoucher() { return std::make_unique<TF_cw_jzpz>(list.get()); }
    // The type decides which amount is editable: 收入 opens Edit7, 支出 opens Edit8, and no type
    // leaves both read-only, as the save tests show.
    static void pickSubject(TF_cw_jzpz *w, const QString &name, const QString &type)
    {
        // As the subject pick list writes them.
        setFieldText(w->Edit3, name);
        setFieldText(w->Edit4, type);
    }
    // Defaults to branch A with its sub-branches, no type, and dates wide enough to take any
    // seeded voucher.
    bool listQuick(const QString &branch = "A", bool sub = true, const QString &type = {})
    {
        list->edit3->choose(branch);
        list->edit3->sub->setChecked(sub);
        setFieldText(list->edit1, type);
        list->frame->date1->setText("2000-01-01");
        list->frame->date2->setText("2099-12-31");
        return list->query(TF_cw_szmx::Query::Quick);
    }
    // Numbers in the list's current row order, so comparisons also check the order the query
    // returns.
    QStringList numbers()
    {
        QStringList out;
        for (int r = 0; r < list->CDS_SQL->recordCount(); ++r)
            out << list->CDS_SQL->valueAt(r, "凭证编号").toString();
        return out;
    }
    bool select(const QString &number) { return list->CDS_SQL->locate("凭证编号", number); }

private slots:
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        openList();
    }
    void cleanup()
    {
        list.reset();
        env.reset();
    }

    // --- Numbering ---------------------------------------------------------------------------

    void numbering_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("expected"); // "#" stands for today's yyMMdd
        // Counter 41 gives 42, padded to width 6 after the prefix: PZ000042.
        QTest::newRow("counting") << "自动加一" << "PZ" << 6 << 41 << "A" << "PZ000042";
        // Width 1 cannot hold 42, so no proposal is made and the typed text stays.
        QTest::newRow("counting, too narrow keeps the text") << "自动加一" << "PZ" << 1 << 41 << "A" << "old";
        // Prefix, branch, today's yyMMdd, then a three-digit sequence one past the count of the
        // branch's vouchers today; A has one, so 002.
        QTest::newRow("by date, own branch") << "日期产生" << "P" << 0 << 0 << "A" << "PA#002";
        // AB has two live vouchers and one voided today, so 004: voided ones count too, and X5 of
        // another day does not.
        QTest::newRow("by date, chosen branch") << "日期产生" << "P" << 0 << 0 << "AB" << "PAB#004";
        // The typed rule leaves the field empty even though old was typed.
        QTest::newRow("typed") << "手工输入" << "P" << 0 << 0 << "A" << "";
    }
    void numbering()
    {
        QFETCH(QString, rule);
        QFETCH(QString, prefix);
        QFETCH(int, width);
        QFETCH(int, counter);
        QFETCH(QString, branch);
        QFETCH(QString, expected);
        setVoucherRule(rule, prefix, width, counter);
        // Today: A has one live voucher, AB two live and one voided.
        addVoucher("收支表", "X1", today(), "A", "收入", 1);
        addVoucher("收支表", "X2", today(), "AB", "收入", 1);
        addVoucher("收支表", "X3", today(), "AB", "支出", 1);
        addVoucher("收支作废", "X4", today(), "AB", "支出", 1);
        addVoucher("收支表", "X5", "2001-01-01", "AB", "支出", 1);
        auto w = newVoucher();
        w->Edit1->setText("old");
        w->danw->choose(branch); // a change of branch in new mode proposes again
        // A is already the chosen branch, so choosing it changes nothing; the button asks for the
        // proposal instead.
        if (branch == "A")
            w->SeSkinButton3Click();
        // For AB by date this reads PAB, today's yyMMdd, then 004.
        QCOMPARE(w->Edit1->text(), QString(expected).replace("#", DateEdit::today().toString("yyMMdd")));
        // danwmc follows the chosen branch: the user's own branch name from FrmQdck, trimmed, or
        // 东区 for AB.
        QCOMPARE(w->danwmc, branch == "A" ? FrmQdck->Filiale1.trimmed() : QString("东区"));
    }

    void dateSequenceWidensPast999()
    {
        setVoucherRule("日期产生", "", 0, 0);
        // A thousand vouchers of A today, so the next sequence is 1001 and takes four digits
        // instead of three.
        for (int i = 0; i < 1000; ++i)
            db().exec("insert into 收支表 (凭证编号, 制单日期, 单位编码) values (?, ?, 'A')", {QString("N%1").arg(i), today()});
        auto w = newVoucher();
        QCOMPARE(w->Edit1->text(), "A" + DateEdit::today().toString("yyMMdd") + "1001");
    }

    // --- Save --------------------------------------------------------------------------------

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty subject") << "N9" << "" << "科目名称不能为空";
        QTest::newRow("live number") << "L1" << "运费" << "该凭证编号已经存在！";
        // A number found only among voided vouchers is still refused.
        QTest::newRow("number held by a voided voucher only") << "V1" << "运费" << "该凭证编号已经存在！";
        // The typed number is trimmed before the check, so padding does not get past it.
        QTest::newRow("padded live number") << " L1 " << "运费" << "该凭证编号已经存在！";
    }
    void saveRefusals()
    {
        QFETCH(QString, number);
        QFETCH(QString, subject);
        QFETCH(QString, message);
        addVoucher("收支表", "L1", today(), "A", "收入", 5);
        addVoucher("收支作废", "V1", today(), "A", "收入", 5);
        const int counter = voucherCounter();
        auto w = newVoucher();
        w->Edit1->setText(number);
        // An empty subject is cleared directly, without any type.
        if (subject.isEmpty())
            w->Edit3->clear();
        else
            pickSubject(w.get(), subject, "收入");
        Msg::clearShown();
        QVERIFY(!w->bbSaveClick());
        QVERIFY(lastShown(message, "提示信息"));
        // Only L1 is in 收支表; V1 sits in 收支作废.
        QCOMPARE(count("select count(*) from 收支表"), 1);
        // A refused save leaves the counter where it was.
        QCOMPARE(voucherCounter(), counter);
        QVERIFY(logRows().isEmpty());
        QCOMPARE(w->result(), 0); // stays open
    }

    void saveStoresTheTypesAmountOnly()
    {
        // Counting from 0 with width 4 and prefix PZ, the first save takes PZ0001.
        setVoucherRule("自动加一", "PZ", 4, 0);
        listQuick();
        auto w = newVoucher();
        pickSubject(w.get(), "运费收入", "收入");
        QVERIFY(!w->Edit7->isReadOnly());
        QVERIFY(w->Edit8->isReadOnly());
        w->Edit7->setValue(100);
        // Switching to a 支出 subject zeroes the income typed before and locks that field.
        pickSubject(w.get(), "办公费", "支出");
        QVERIFY(w->Edit7->isReadOnly());
        QCOMPARE(w->Edit7->value(), 0.0);
        w->Edit8->setValue(50);
        // The chosen branch AB is stored with its own name, not the user's.
        w->danw->choose("AB");
        // Stored trimmed, as 买纸.
        w->Edit2->setText(" 买纸 ");
        w->Edit6->setValue(2);
        QVERIFY(w->bbSaveClick());
        QVERIFY(Msg::lastText() == "记帐凭证录入成功");
        const RowSet rs = db().query("select 凭证编号, 收入金额, 支出金额, 单位编码, 单位名称, 摘要, 附单张数, 文本日期, "
                                     "制单日期, 修改时间, 修改人员, 制单人 from 收支表");
        QCOMPARE(rs.rows.size(), 1);
        const auto &r = rs.rows[0];
        QCOMPARE(r[0].toString(), QString("PZ0001"));
        QCOMPARE(r[1].toDouble(), 0.0);
        QCOMPARE(r[2].toDouble(), 50.0);
        QCOMPARE(r[3].toString(), QString("AB"));
        QCOMPARE(r[4].toString(), QString("东区"));
        QCOMPARE(r[5].toString(), QString("买纸"));
        // The attachment count 2 is read back as text.
        QCOMPARE(r[6].toString(), QString("2"));
        QCOMPARE(r[7].toString(), today());
        QCOMPARE(r[8].toString(), today());
        // A new voucher has no change time or changer.
        QVERIFY(r[9].toString().isEmpty() && r[10].toString().isEmpty());
        QCOMPARE(r[11].toString(), FrmQdck->User_Name);
        QCOMPARE(voucherCounter(), 1);
        // Commands from the voucher window log the caption with --属性 appended.
        QCOMPARE(logRows(), QStringList{"PZ0001|新增记帐凭证|新增|收支明细--属性"});
        // The list ran its query again (AB is below A).
        QCOMPARE(numbers(), QStringList{"PZ0001"});
    }

    void subjectPickListFillsTheVoucher()
    {
        // The name is stored padded with spaces; the pick list writes it trimmed.
        db().exec("insert into 财务科目 (编码, 科目名称, 收支类型) values ('01', ' 运费收入 ', '收入')");
        auto w = newVoucher();
        // The pick list writes to the window held in F_cw_jzpz, so that global is pointed at this
        // one.
        F_cw_jzpz = w.get();
        // write reads each column it needs from 财务科目 through the lambda and fills the window's
        // fields.
        QVERIFY(TF_xz_cwkm::targets().write("F_cw_jzpz", [](const QString &c) {
            return db().scalar("select " + c + " from 财务科目");
        }));
        QCOMPARE(w->Edit3->text(), QString("运费收入"));
        QCOMPARE(w->Edit4->text(), QString("收入"));
        QVERIFY(!w->Edit7->isReadOnly());
    }

    void noTypeKeepsBothAmountsZeroAndEmptyNumberOnce()
    {
        // Manual numbering: the field starts empty and the number is saved as typed.
        setVoucherRule("手工输入", "", 0, 0);
        for (int round = 0; round < 2; ++round) {
            auto w = newVoucher();
            QVERIFY(w->Edit1->text().isEmpty());
            w->Edit3->setText("手写科目");
            QVERIFY(w->Edit7->isReadOnly() && w->Edit8->isReadOnly());
            // The first save stores the empty number; the second finds that empty number taken and
            // is refused.
            QCOMPARE(w->bbSaveClick(), round == 0);
        }
        QVERIFY(lastShown("该凭证编号已经存在！", "提示信息"));
        // With no type both amounts stay 0 and the type is stored empty.
        QCOMPARE(count("select count(*) from 收支表 where 收入金额=0 and 支出金额=0 and 收支类型=''"), 1);
        // Even the manual rule steps the counter, once for the one saved voucher.
        QCOMPARE(voucherCounter(), 1);
    }

    void failedSaveLeavesNothing()
    {
        setVoucherRule("自动加一", "", 4, 7);
        auto w = newVoucher();
        // The failure is armed after the window proposed its number, on inserts into 操作日志, so only
        // the save's log write fails.
        InjectFailure(db(), "操作日志", "INSERT");
        pickSubject(w.get(), "运费", "收入");
        Msg::clearShown();
        // The DbError leaves the click, and the voucher row and counter step go with it: no rows,
        // counter still 7.
        QVERIFY_THROWS_EXCEPTION(DbError, w->bbSaveClick());
        // Removed before the counts so later statements run normally.
        RemoveFailure(db(), "操作日志");
        QCOMPARE(count("select count(*) from 收支表"), 0);
        QCOMPARE(voucherCounter(), 7);
        // The window shows nothing for the failure itself.
        QVERIFY(Msg::shown().isEmpty());
    }

    // A 制单日期 typed half-way or as a day that does not exist is refused
    // by 保存, 修改 and 打印 before anything is written or printed, with the
    // focus still in the field or moved away.
    void halfTypedDateRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<HalfDateLeft>("left");
        // Three commands times each unwhole date times the two focus states.
        for (const char *command : {"保存", "修改", "打印"})
            for (const QString &t : unwholeDates())
                for (const HalfDateLeft left : {HalfDateLeft::InField, HalfDateLeft::FocusMoved})
                    QTest::addRow("%s, %s, %s", command, qPrintable(t),
                                  left == HalfDateLeft::InField ? "focus in the field" : "focus moved")
                        << QString::fromUtf8(command) << t << left;
    }
    void halfTypedDateRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(HalfDateLeft, left);
        addVoucher("收支表", "C1", "2026-01-05", "A", "收入", 30);
        QVERIFY(listQuick());
        QVERIFY(select("C1"));
        // A snapshot of C1, so the change case can prove nothing was written.
        const QStringList before = rowOf("收支表", "凭证编号=?", {"C1"});
        const int counter = voucherCounter();
        auto w = newVoucher();
        // The change loads C1 from the list; save and print start from a new voucher with a
        // subject.
        if (command == "修改") {
            w->load(*list->CDS_SQL);
            w->setMode(TF_cw_jzpz::Modify);
        } else {
            pickSubject(w.get(), "运费", "收入");
        }
        // Edit2 is where the focus goes in the FocusMoved case.
        typeHalfDate(w->date1, typed, left, w->Edit2);
        Msg::clearShown();
        int printed = 0;
        // Counts any dialog opened; the refusal must come before the report dialog, leaving the
        // count at 0.
        ModalScript s([&](QDialog *) {
            ++printed;
            return int(QDialog::Rejected);
        });
        if (command == "打印")
            w->bbPrintClick();
        else
            QVERIFY(!(command == "修改" ? w->bbxiugaiClick() : w->bbSaveClick()));
        QString why;
        QVERIFY2(halfDateRefused(w->date1, typed, &why), qPrintable(why));
        QCOMPARE(printed, 0);
        QCOMPARE(count("select count(*) from 收支表"), 1);
        // C1's row is unchanged, column by column.
        QCOMPARE(rowOf("收支表", "凭证编号=?", {"C1"}), before);
        QCOMPARE(voucherCounter(), counter);
        QVERIFY(logRows().isEmpty());
    }

    // The list's 查询 refuses a filter date typed half-way or that does not
    // exist, instead of reading another date.
    void listFilterHalfTypedDateRefused_data() { unwholeDateRows(); }
    void listFilterHalfTypedDateRefused()
    {
        QFETCH(QString, typed);
        QFETCH(HalfDateLeft, left);
        addVoucher("收支表", "C1", today(), "A", "收入", 30);
        typeHalfDate(list->frame->date1, typed, left, list->frame->date2);
        Msg::clearShown();
        // The command runs even with a bad date; it is the query that is refused.
        QVERIFY(list->frame->run("bbchax"));
        QString why;
        QVERIFY2(halfDateRefused(list->frame->date1, typed, &why), qPrintable(why));
        // Nothing is read for another date: the list stays empty although C1 is dated today.
        QCOMPARE(list->CDS_SQL->recordCount(), 0);
    }

    // --- Change and void by ID ----------------------------------------------------------------

    void changeWritesTheLoadedRow()
    {
        addVoucher("收支表", "C1", "2026-01-05", "AB", "支出", 30);
        addVoucher("收支表", "C2", "2026-01-05", "AB", "支出", 40);
        QVERIFY(listQuick());
        QVERIFY(select("C1"));
        auto w = newVoucher();
        w->load(*list->CDS_SQL);
        w->setMode(TF_cw_jzpz::Modify);
        QCOMPARE(w->Edit8->value(), 30.0);
        w->Edit1->setText("C2");          // an edited number is not saved
        w->date1->setText("2026-02-01");
        w->Edit8->setValue(35);
        // The change goes to the loaded row by its ID: C1 takes the new date and amount while C2
        // is untouched.
        QVERIFY(w->bbxiugaiClick());
        QVERIFY(Msg::lastText() == "记帐凭证修改成功");
        // Both 制单日期 and 文本日期 take the edited date.
        QCOMPARE(count("select count(*) from 收支表 where 凭证编号='C1' and 制单日期='2026-02-01' and 文本日期='2026-02-01' "
                       "and 支出金额=35"),
                 1);
        QCOMPARE(count("select count(*) from 收支表 where 凭证编号='C2' and 支出金额=40 and coalesce(修改人员,'')=''"), 1);
        QCOMPARE(count("select count(*) from 收支表 where 凭证编号='C1' and 修改人员=?", {FrmQdck->User_Name}), 1);
        QCOMPARE(logRows(), QStringList{"C1|修改记帐凭证|修改|收支明细--属性"});
        // After the list runs its query again, the current row is still C1.
        QCOMPARE(list->CDS_SQL->trimmed("凭证编号"), QString("C1"));
    }

    void voidAfterEditingNumberMovesTheLoadedVoucherOnly()
    {
        // D1 carries an earlier changer and time, which must survive the void.
        addVoucher("收支表", "D1", "2026-01-05", "A", "收入", 10, {{"修改人员", "甲"}, {"修改时间", "2026-01-06 10:00"}});
        addVoucher("收支表", "D2", "2026-01-05", "A", "收入", 20);
        const QStringList before = rowOf("收支表", "凭证编号=?", {"D1"});
        QVERIFY(listQuick());
        QVERIFY(select("D1"));
        auto w = newVoucher();
        w->load(*list->CDS_SQL);
        w->setMode(TF_cw_jzpz::Modify);
        // The edited number and summary are not saved; the void moves D1 as stored.
        w->Edit1->setText("D2");
        w->Edit2->setText("unsaved");
        Msg::scriptAnswers({true});
        QVERIFY(w->zuofeiClick());
        QCOMPARE(column("select 凭证编号 from 收支表"), QStringList{"D2"});
        // The voided row equals D1's stored row, changer 甲 included.
        QCOMPARE(rowOf("收支作废", "凭证编号=?", {"D1"}), before);
        QCOMPARE(logRows(), QStringList{"D1|作废记帐凭证|作废|收支明细--属性"});
        QCOMPARE(numbers(), QStringList{"D2"}); // the list ran its query again
    }

    void racedBySecondWorkstation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("change") << "change";
        QTest::newRow("void") << "void";
        QTest::newRow("list void") << "list void";
    }
    void racedBySecondWorkstation()
    {
        QFETCH(QString, action);
        addVoucher("收支表", "R1", "2026-01-05", "A", "收入", 10);
        QVERIFY(listQuick());
        QVERIFY(select("R1"));
        // A second connection moves R1 into 收支作废 before this workstation acts, while the list
        // still shows it.
        auto other = secondConnection(*env);
        // The other workstation voided it meanwhile.
        other->exec("insert into 收支作废 (" + VoucherColumns().join(',') + ") select " + VoucherColumns().join(',') +
                    " from 收支表 where 凭证编号='R1'");
        other->exec("delete from 收支表 where 凭证编号='R1'");
        Msg::scriptAnswers({true});
        bool done = true;
        if (action == "list void") {
            done = list->dxBarButton19Click();
        } else {
            auto w = newVoucher();
            w->load(*list->CDS_SQL);
            w->setMode(TF_cw_jzpz::Modify);
            done = action == "change" ? w->bbxiugaiClick() : w->zuofeiClick();
        }
        // All three refuse because the loaded row is gone.
        QVERIFY(!done);
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "提示信息"));
        // R1 stays voided exactly once; nothing was moved back or duplicated.
        QCOMPARE(count("select count(*) from 收支作废"), 1);
        QCOMPARE(count("select count(*) from 收支表"), 0);
        QVERIFY(logRows().isEmpty());
    }

    // Another workstation's transaction on the same voucher is still open
    // when this one voids or restores it: the move waits for it and then
    // moves the row as committed, or finds it gone and moves nothing.
    void movedWhileAnotherHoldsIt_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<bool>("done");
        QTest::addColumn<double>("amount");
        const QString cols = VoucherColumns().join(',');
        // Copies R1 from one table to the other and deletes it from the first, as a void or
        // restore does.
        auto move = [&](const QString &from, const QString &to) {
            return QStringList{"insert into " + to + " (" + cols + ") select " + cols + " from " + from +
                                   " where 凭证编号='R1'",
                               "delete from " + from + " where 凭证编号='R1'"};
        };
        // The void waits for the change, then moves R1 with the committed amount 25.
        QTest::newRow("void while a change is saved")
            << "void" << QStringList{"update 收支表 set 收入金额=25 where 凭证编号='R1'"} << true << 25.0;
        // The other voids first, so this void finds R1 gone and R1 keeps its amount 10 in 收支作废.
        QTest::newRow("void while voided") << "void" << move("收支表", "收支作废") << false << 10.0;
        QTest::newRow("restore while restored") << "restore" << move("收支作废", "收支表") << false << 10.0;
    }
    void movedWhileAnotherHoldsIt()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, other);
        QFETCH(bool, done);
        QFETCH(double, amount);
        const bool voiding = action == "void";
        // R1 starts where the action takes it from: live for a void, voided for a restore.
        addVoucher(voiding ? "收支表" : "收支作废", "R1", "2026-01-05", "A", "收入", 10);
        if (voiding)
            QVERIFY(listQuick());
        else
            QVERIFY(list->query(TF_cw_szmx::Query::Voided));
        QVERIFY(select("R1"));
        Msg::scriptAnswers({true});
        bool acted = false;
        {
            OtherWorkstation held(*env, [&](DbConnection &c) {
                for (const QString &sql : other)
                    c.exec(sql);
            });
            acted = voiding ? list->dxBarButton19Click() : list->dxBarButton20Click();
            QVERIFY(held.finish());
        }
        QCOMPARE(acted, done);
        if (!done)
            QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "提示信息"));
        // One voucher, where the last move put it, with the amount last saved.
        const QString at = voiding ? "收支作废" : "收支表";
        QCOMPARE(count("select count(*) from 收支表") + count("select count(*) from 收支作废"), 1);
        QCOMPARE(db().scalar("select 收入金额 from " + at + " where 凭证编号='R1'").toDouble(), amount);
        // List commands log the caption without --属性.
        QCOMPARE(logRows(), done ? QStringList{"R1|作废记帐凭证|作废|收支明细"} : QStringList());
    }

    void voidAndRestoreRoundTripEveryColumn()
    {
        // Every optional column is filled so the round trip compares them all.
        addVoucher("收支表", "T1", "2026-03-01", "AB", "支出", 12.5,
                   {{"结算方式", "现金"}, {"经手人", "乙"}, {"备注", "备"}, {"添加时间", "2026-03-01 09:30"},
                    {"修改人员", "丙"}, {"修改时间", "2026-03-02 08:00"}});
        addVoucher("收支表", "T2", "2026-03-01", "AB", "支出", 1);
        addVoucher("收支表", "T3", "2026-03-01", "AB", "支出", 2);
        const QStringList stored = rowOf("收支表", "凭证编号=?", {"T1"});
        // AB alone, without sub-branches.
        QVERIFY(listQuick("AB", false));
        QVERIFY(select("T1"));
        Msg::scriptAnswers({true});
        QVERIFY(list->dxBarButton19Click());
        QVERIFY(lastShown("该凭证作废成功", "提示信息"));
        // The list runs its query again without T1.
        QCOMPARE(numbers(), (QStringList{"T2", "T3"}));
        // Every column of T1 arrives in 收支作废 unchanged.
        QCOMPARE(rowOf("收支作废", "凭证编号=?", {"T1"}), stored);

        // The voided view: its states, then the restore.
        QVERIFY(list->query(TF_cw_szmx::Query::Voided));
        // In the voided view buttons 19 and 21 and the change and refresh commands are off, while
        // 20, 35 and bbZuoFei are on.
        QVERIFY(list->voidedView());
        QVERIFY(!list->dxBarButton19->isEnabled());
        QVERIFY(list->dxBarButton20->isEnabled());
        QVERIFY(!list->dxBarButton21->isEnabled());
        QVERIFY(list->dxBarButton35->isEnabled());
        QVERIFY(!list->frame->isCommandEnabled("bbxiugai"));
        QVERIFY(!list->frame->isCommandEnabled("bbshuaxin"));
        QVERIFY(list->frame->isCommandEnabled("bbZuoFei"));
        // The button itself does nothing in this view.
        list->frame->run("bbZuoFei");
        QCOMPARE(count("select count(*) from 收支作废"), 1);

        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(list->dxBarButton20Click());
        // The first shown message is the restore's question.
        QCOMPARE(Msg::shown().first().text, QString("注意：是否确定取消作废此凭证？"));
        QVERIFY(lastShown("该凭证取消作废成功", "提示信息"));
        // The restored row equals T1 as first stored.
        QCOMPARE(rowOf("收支表", "凭证编号=?", {"T1"}), stored);
        QCOMPARE(count("select count(*) from 收支作废"), 0);
        QCOMPARE(numbers(), QStringList{"T1"});
        // After the restore button 20 is off and a further click does nothing.
        QVERIFY(!list->dxBarButton20->isEnabled());
        QVERIFY(!list->dxBarButton20Click());
        // Two log rows: the void, then the restore.
        QCOMPARE(logRows(), (QStringList{"T1|作废记帐凭证|作废|收支明细", "T1|取消作废凭证|作废|收支明细"}));
    }

    void restoreRefusedWhileTheNumberIsLive()
    {
        addVoucher("收支作废", "U1", "2026-03-01", "A", "支出", 1);
        // U1 is live and voided at once.
        addVoucher("收支表", "U1", "2026-03-01", "A", "支出", 2); // from an older database
        QVERIFY(list->query(TF_cw_szmx::Query::Voided));
        Msg::scriptAnswers({true});
        // Restoring would make a second live U1, so it is refused and the voided row stays.
        QVERIFY(!list->dxBarButton20Click());
        QVERIFY(lastShown("该凭证编号已经存在！", "提示信息"));
        QCOMPARE(count("select count(*) from 收支作废"), 1);
    }

    // --- List queries --------------------------------------------------------------------------

    void listOpensEmpty()
    {
        // The list opens with no query run, so the grid and row commands are off.
        QVERIFY(!list->MainGrid->isEnabled());
        for (const char *c : {"bbxiugai", "bbZuoFei", "bbshuaxin", "bbPrint"})
            QVERIFY2(!list->frame->isCommandEnabled(c), c);
        // The default range runs from the first of the current month to today.
        QCOMPARE(list->frame->date1->date(), QDate(DateEdit::today().year(), DateEdit::today().month(), 1));
        QCOMPARE(list->frame->date2->date(), DateEdit::today());
        QVERIFY(list->frame->findPanel->isHidden());
    }

    void queries_data()
    {
        QTest::addColumn<int>("query");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("date1");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("question");
        using Q = TF_cw_szmx::Query;
        // Branch A alone with type 收入 leaves only Q1.
        QTest::newRow("quick, income, branch alone") << int(Q::Quick) << "A" << false << "收入" << "2026-12-01"
                                                     << QList<bool>{} << QStringList{"Q1"} << "";
        // With sub-branches A covers Q1 to Q3 in number order; QB is under B, Q4 falls before the
        // range and Q0 after it.
        QTest::newRow("quick, with sub-branches, by number") << int(Q::Quick) << "A" << true << "" << "2026-12-01"
                                                             << QList<bool>{} << QStringList{"Q1", "Q2", "Q3"} << "";
        // From AB down with type 支出 leaves Q3 of ABC.
        QTest::newRow("quick, AB and below, expense") << int(Q::Quick) << "AB" << true << "支出" << "2026-12-01"
                                                      << QList<bool>{} << QStringList{"Q3"} << "";
        // Month asks about date1's month and returns its vouchers latest first.
        QTest::newRow("month") << int(Q::Month) << "A" << true << "" << "2026-12-20" << QList<bool>{true}
                               << QStringList{"Q3", "Q2", "Q1"} << "确定要查询统计 2026-12 年的数据？";
        // Answering No leaves the previous result in place.
        QTest::newRow("month, No") << int(Q::Month) << "A" << true << "" << "2026-12-20" << QList<bool>{false}
                                   << QStringList{"old"} << "确定要查询统计 2026-12 年的数据？";
        // Year covers date1's whole year, adding Q4 but not Q0 of the next year.
        QTest::newRow("year") << int(Q::Year) << "A" << true << "" << "2026-02-02" << QList<bool>{true}
                              << QStringList{"Q3", "Q2", "Q1", "Q4"} << "确定要查询统计 2026 年的数据？";
        // All asks about the range from date1 to date2 and lists its vouchers latest first.
        QTest::newRow("all") << int(Q::All) << "A" << true << "" << "2026-12-01" << QList<bool>{true}
                             << QStringList{"Q3", "Q2", "Q1"} << "确定要查询日期 2026-12-01 至 2026-12-31 的数据？";
        // Voided shows Q5 only; QX is under B.
        QTest::newRow("voided") << int(Q::Voided) << "A" << true << "" << "2026-12-01" << QList<bool>{}
                                << QStringList{"Q5"} << "";
    }
    void queries()
    {
        QFETCH(int, query);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, type);
        QFETCH(QString, date1);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, expected);
        QFETCH(QString, question);
        addVoucher("收支表", "Q1", "2026-12-01", "A", "收入", 1);
        addVoucher("收支表", "Q2", "2026-12-15", "AB", "收入", 2);
        addVoucher("收支表", "Q3", "2026-12-31", "ABC", "支出", 3);
        addVoucher("收支表", "Q4", "2026-01-01", "A", "支出", 4);
        addVoucher("收支表", "Q0", "2027-01-01", "A", "支出", 4);
        addVoucher("收支表", "QB", "2026-12-02", "B", "支出", 4);
        addVoucher("收支作废", "Q5", "2026-12-02", "AB", "支出", 5);
        addVoucher("收支作废", "QX", "2026-12-02", "B", "支出", 5);
        // A previous result, for the "No" case.
        list->CDS_SQL->open("select '" + QString("old") + "' as 凭证编号");
        list->edit3->choose(branch);
        list->edit3->sub->setChecked(sub);
        setFieldText(list->edit1, type);
        list->frame->date1->setText(date1);
        list->frame->date2->setText("2026-12-31");
        Msg::clearShown();
        Msg::scriptAnswers(answers);
        list->query(TF_cw_szmx::Query(query));
        QCOMPARE(numbers(), expected);
        if (!question.isEmpty()) {
            // Every question carries the title 提示.
            QCOMPARE(Msg::shown().first().text, question);
            QCOMPARE(Msg::shown().first().title, QString("提示"));
        }
    }

    void findPanelAndEmptyCheck_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // 纸 matches F1's summary.
        QTest::newRow("summary content") << "摘要内容" << "纸" << QStringList{"F1"};
        QTest::newRow("number") << "凭证编号" << "F2" << QStringList{"F2"};
        // An empty value filters nothing, so both rows come back.
        QTest::newRow("empty value takes all") << "备注" << "" << QStringList{"F2", "F1"};
        // % is matched as a character, so only F2, whose summary holds one.
        QTest::newRow("percent is literal") << "摘要内容" << "%" << QStringList{"F2"};
        // The quote and statement are matched as text: nothing is found, and the final count
        // checks both rows remain.
        QTest::newRow("hostile") << "经手人" << "'; delete from 收支表; --" << QStringList{};
    }
    void findPanelAndEmptyCheck()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        addVoucher("收支表", "F1", "2026-12-01", "A", "收入", 1, {{"摘要", "买纸张"}});
        addVoucher("收支表", "F2", "2026-12-02", "AB", "收入", 2, {{"摘要", "50%定金"}});
        FindPanel *p = list->frame->findPanel;
        QVERIFY(p->field->choose(field));
        p->editz2->setText(value);
        // The scope takes sub-branches so AB's F2 can be found.
        p->scope->sub->setChecked(true);
        Msg::clearShown();
        const bool rows = list->query(TF_cw_szmx::Query::Find);
        QCOMPARE(numbers(), expected);
        // query returns whether it found rows, and the row commands and grid follow that result.
        QCOMPARE(rows, !expected.isEmpty());
        for (const char *c : {"bbxiugai", "bbZuoFei", "bbshuaxin", "bbPrint"})
            QCOMPARE(list->frame->isCommandEnabled(c), rows);
        QCOMPARE(list->MainGrid->isEnabled(), rows);
        // An empty result is reported with the title 物流管理系统.
        if (!rows)
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 收支表"), 2);
    }

    void footersAndExport()
    {
        addVoucher("收支表", "E1", "2026-12-01", "A", "收入", 100.5);
        addVoucher("收支表", "E2", "2026-12-02", "A", "支出", 20);
        QVERIFY(listQuick());
        // The number column's footer counts rows; the amount footers sum with two decimals.
        QCOMPARE(list->MainGrid->footerText("凭证编号"), QString("条数: 2"));
        QCOMPARE(list->MainGrid->footerText("收入金额"), QString("100.50"));
        QCOMPARE(list->MainGrid->footerText("支出金额"), QString("20.00"));
        const QString file = QDir(env->folder()).filePath("szmx.xlsx");
        {
            ModalScript s([&](QDialog *d) {
                auto *fd = qobject_cast<QFileDialog *>(d);
                if (!fd)
                    return int(QDialog::Rejected);
                fd->selectFile(file);
                return int(QDialog::Accepted);
            });
            list->frame->run("bbSaveAs");
        }
        const QList<QStringList> rows = sheetRows(file);
        // At least the header and E1 and E2.
        QVERIFY(rows.size() >= 3);
        QCOMPARE(rows[0].value(0), QString("凭证编号"));
        QCOMPARE(rows[1].value(0), QString("E1"));
        // The export's log row has an empty number.
        QCOMPARE(logRows(), QStringList{"|导出收支明细|导出|收支明细"});
        // Cancelled: no file, no log row.
        clearLog();
        {
            // The save dialog is rejected, so no file is written and no log row added.
            ModalScript s([](QDialog *) { return int(QDialog::Rejected); });
            list->frame->run("bbSaveAs");
        }
        QVERIFY(logRows().isEmpty());
    }
};

HENGTU_DB_TEST_MAIN(VouchersTest)
#include "dbt_vouchers.moc"
