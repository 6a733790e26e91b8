// Complaints and their handling notes: the number proposal, the dialog's
// saves with the waybill lookup, duplicates also between two workstations,
// renumbering with the notes, the list's filters, delete and export, the note
// commands behind the older rights flags, and notes and deletes beside a
// renumber or delete at another workstation.
#include "support/otherworkstation.h"
#include "customertest.h"
#include "customers/U_kh_khts.h"
#include "customers/U_kh_tjts.h"
#include "customers/U_kh_tscl.h"
#include "customers/U_sc_khxx.h"
#include "shell/commands.h"
#include "system/docnumber.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/memoedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace customertest;

namespace {
using DialogSetup = std::function<void(TF_kh_tjts &)>;
using ListSetup = std::function<void(TF_kh_khts &)>;

// Each complaint column is derived from number, date and branch: T2 of branch AB gets the waybill
// "WT2", the unit name "网点AB" and the operation time date + " 08:00". The more argument overrides
// these because insert replaces keys.
void addComplaint(const QString &number, const QString &name, const QString &date, const QString &branch,
                  const QHash<QString, QVariant> &more = {})
{
    QHash<QString, QVariant> v{{"投诉序号", number},   {"客户名称", name},   {"投诉日期", date},     {"单位编码", branch},
                               {"单位名称", "网点" + branch}, {"投诉类型", "晚点"}, {"投诉来源", "电话"},
                               {"投诉状态", "新投诉"}, {"保险标识", "否"},   {"作废标识", 0},        {"工作单号", "W" + number},
                               {"记录人", "张三"},     {"操作时间", date + " 08:00"}, {"操作日期", date},
                               {"受理单位", branch},   {"涉案金额", "10.00"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow("投诉档案", v);
}

// The fixed handler, branch and time make notes differ only by number, opinion and state; tests
// read notes back in ID order, so the insertion order here fixes the expected order.
void addNote(const QString &number, const QString &opinion, const QString &state)
{
    insertRow("投诉处理表", {{"投诉序号", number}, {"处理意见", opinion}, {"处理状态", state}, {"处理日期", "2026-01-02"},
                             {"处理人", "甲"}, {"操作员", "乙"}, {"处理单位", "老网点"}, {"单位名称", "Z"},
                             {"操作时间", "2026-01-02 10:00"}});
}

// Rewrites the one 单据资料 row for 投诉序号 through bound parameters: rule, current counter, number width
// and prefix.
void setRule(const QString &rule, const QVariant &counter, const QVariant &width, const QString &prefix)
{
    db().exec("update 单据资料 set 号码规则=?, 当前号码=?, 号码长度=?, 单据前缀=? where 单据名称='投诉序号'",
              {rule, counter, width, prefix});
}
} // namespace
// The metatype declarations let QTest data columns carry the setup lambdas as std::function
// values.
Q_DECLARE_METATYPE(DialogSetup)
Q_DECLARE_METATYPE(ListSetup)

class ComplaintsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static QString today() { return ServerClock::today(); }
    // The fixture every test starts from via init: seven complaints that differ in branch, type,
    // source, insurance flag, state, void flag and date. T1 and T2 carry the three notes and YD001
    // and YD002 are the waybills. T6's name holds a quote, a semicolon, dashes and a percent sign
    // so the filters and the export must treat it literally.
    static void seed()
    {
        addBranches();
        addCustomer("C001", "广州五金有限公司", "A", "020-1234", 0.0, {"李经理"});
        const QString t = today();
        addComplaint("T1", "广州五金", t, "A", {{"处理人", "从不写"}});
        addComplaint("T2", "深圳电子", t, "AB", {{"投诉类型", "破损"}, {"投诉来源", "网络"}, {"保险标识", "是"}});
        addComplaint("T3", "作废客户", t, "A", {{"作废标识", 1}, {"投诉类型", "丢失"}});
        addComplaint("T4", "无运单", t, "A", {{"保险标识", ""}, {"投诉类型", "其他"}, {"投诉状态", "处理中"}});
        addComplaint("T5", "旧投诉", "2001-01-01", "A");
        addComplaint("T6", "李'; --%", t, "ABC", {{"投诉类型", "费用"}, {"投诉来源", "门市"}});
        addComplaint("T7", "西安", t, "B");
        addNote("T1", "先联系", "处理中");
        addNote("T1", "已赔付", "处理完成");
        addNote("T2", "他人的", "处理中");
        // YD001 fills every field of the dialog's waybill block with a nonzero insurance premium;
        // YD002 has only goods and a zero premium, which lookupWaybill shows as insurance "否".
        insertRow("发货单", {{"运单号", "YD001"}, {"品名", "五金"}, {"总数量", 3}, {"总重量", 12.5}, {"包装", "木箱"},
                             {"发货地址", "广州"}, {"收货地址", "上海"}, {"结算备注", "月底"}, {"托运方式", "汽运"},
                             {"目的站", "上海"}, {"始发站", "广州"}, {"付款方式", "现付"}, {"主承运方", "顺达"},
                             {"派送商", "安能"}, {"运单总金额", 300.0}, {"保险金额", 1000.0}, {"保险费", 5.0},
                             {"回单签收人", "王收"}, {"制单时间", "2026-01-01 09:00:00"}, {"签收日期", "2026-01-03"}});
        insertRow("发货单", {{"运单号", "YD002"}, {"品名", "纸"}, {"保险费", 0.0}});
        // The manual rule leaves the dialog's number empty so tests type it themselves; counter 0
        // shows whether a save moved it.
        setRule("手工输入", 0, 6, "");
    }
    // The smallest input that passes the dialog's checks; the name's padding lets newSave see that
    // it is stored trimmed.
    static void fillNew(TF_kh_tjts &d, const QString &number)
    {
        d.Edit1->setText(" 新客户 ");
        d.tsxh->setText(number);
        d.sglx->setCurrentText("破损");
    }
    static QStringList listed(TF_kh_khts &w) { return codes(w.CDS_SQL, "投诉序号"); }
    // Ticks sub-branches and void so every complaint of today under A, T3 included, is listed,
    // then queries and makes number the current row. A failing QVERIFY here returns only from this
    // helper.
    static void openOn(TF_kh_khts &w, const QString &number)
    {
        w.edit4->sub->setChecked(true);
        w.Check2->setChecked(true);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("投诉序号", number));
    }
    // Opens a second connection to the same database. For Postgres the server name "host:port" is
    // split, so "db:5432" gives host "db" and port 5432; for SQLite it opens the same file.
    // Success returns an empty string, so a QCOMPARE against QString() prints the connection error
    // otherwise.
    static QString otherConnection(TestEnv &env, DbConnection &other)
    {
        if (env.isPostgres()) {
            PgSettings s;
            s.host = env.ini().serverName.section(':', 0, 0);
            s.port = env.ini().serverName.section(':', 1, 1).toInt();
            s.user = env.ini().userName;
            s.password = env.ini().password;
            s.database = env.ini().databaseName;
            return other.openPostgres(s) ? QString() : other.lastError();
        }
        return other.openSqlite(db().database().databaseName(), true) ? QString() : other.lastError();
    }
    // value(0) yields an empty string when the rule row is gone.
    static QString counter() { return column("select 当前号码 from 单据资料 where 单据名称='投诉序号'").value(0); }

private slots:
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterCustomerCommands();
    }
    // Every test gets a fresh environment, logged in and seeded.
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    // The modal runner and the three rights flags are reset because tests set them on objects that
    // the environment's reset does not recreate, so they would otherwise carry over to the next
    // test.
    void cleanup()
    {
        Modal::setRunner({});
        FrmQdck->QX_XZQX = FrmQdck->QX_XGQX = FrmQdck->QX_ZFQX = QStringLiteral("0");
        env.reset();
    }

    // --- Number proposal ----------------------------------------------------

    void proposal_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QVariant>("counter");
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<int>("todayInA");   // complaints of today in the user's branch besides the seed's
        QTest::addColumn<QString>("expected"); // "#" stands for "A" + today as yymmdd
        // Counter 41 gives 42, zero-padded to width 6 behind the prefix; with width 1 the number
        // 42 does not fit and nothing is proposed.
        QTest::newRow("自动加一") << "自动加一" << QVariant(41) << QVariant(6) << 0 << "TS000042";
        QTest::newRow("自动加一, too narrow") << "自动加一" << QVariant(41) << QVariant(1) << 0 << "";
        // Three complaints of today in A (T1, T3, T4) make the next sequence 4, written as "004";
        // with 996 more there are 999, and the 1,000th is written with all four digits.
        QTest::newRow("日期产生, counts own branch") << "日期产生" << QVariant(0) << QVariant(6) << 0 << "TS#004";
        QTest::newRow("日期产生, 1,000th of a day") << "日期产生" << QVariant(0) << QVariant(6) << 996 << "TS#1000";
        // Manual input and a rule name the proposal does not handle both leave the number empty.
        QTest::newRow("手工输入") << "手工输入" << QVariant(41) << QVariant(6) << 0 << "";
        QTest::newRow("unknown rule") << "网点数字码加一" << QVariant(41) << QVariant(6) << 0 << "";
    }
    void proposal()
    {
        QFETCH(QString, rule);
        QFETCH(QVariant, counter);
        QFETCH(QVariant, width);
        QFETCH(int, todayInA);
        QFETCH(QString, expected);
        // The prefix is passed with spaces around it while the expected numbers begin with "TS",
        // so the proposal trims it.
        setRule(rule, counter, width, " TS ");
        if (todayInA > 0) {
            // One transaction around the 996 inserts.
            Transaction tx(db());
            for (int i = 0; i < todayInA; ++i)
                db().exec("insert into 投诉档案 (投诉序号, 投诉日期, 单位编码) values (?, ?, 'A')",
                          {QString("X%1").arg(i), today()});
            tx.commit();
        }
        // The seed has T1, T3 and T4 of today in A; T2 and T6 are below it and T7 beside it.
        expected.replace("#", "A" + DateEdit::today().toString("yyMMdd"));
        // Constructing the dialog is what makes the proposal.
        TF_kh_tjts d(nullptr);
        QCOMPARE(d.tsxh->text(), expected);
        // Where nothing is proposed, saving the empty number must be refused.
        if (expected.isEmpty()) {
            fillNew(d, QString());
            QVERIFY(!d.bbSaveClick());
            QVERIFY(lastShown("投诉序号不能为空", "提示信息"));
        }
    }

    // With the rule row deleted the dialog still opens and proposes nothing.
    void noRuleRow()
    {
        db().exec("delete from 单据资料 where 单据名称='投诉序号'");
        TF_kh_tjts d(nullptr);
        QCOMPARE(d.tsxh->text(), QString());
    }

    // --- Dialog -------------------------------------------------------------

    void saveChecks_data()
    {
        QTest::addColumn<DialogSetup>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The name is checked first: the number is empty here too, yet the name's message and
        // focus come out.
        QTest::newRow("name first") << DialogSetup([](TF_kh_tjts &d) { d.Edit1->clear(); d.tsxh->clear(); })
                                    << "客户名称不能为空" << "Edit1";
        // A number of one space counts as empty and is reported before the emptied type.
        QTest::newRow("number") << DialogSetup([](TF_kh_tjts &d) { d.tsxh->setText(" "); d.sglx->setCurrentIndex(-1); })
                                << "投诉序号不能为空" << "tsxh";
        QTest::newRow("type") << DialogSetup([](TF_kh_tjts &d) { d.sglx->setCurrentIndex(-1); d.tsxh->setText("T1"); })
                              << "事故类型不能为空" << "sglx";
        // " T7 " is trimmed before the duplicate check against seeded T7; no focus is expected for
        // this message.
        QTest::newRow("duplicate") << DialogSetup([](TF_kh_tjts &d) { d.tsxh->setText(" T7 "); })
                                   << "注意：投诉序号重复，不能保存" << "";
    }
    void saveChecks()
    {
        QFETCH(DialogSetup, setup);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TF_kh_tjts d(nullptr);
        // Shown, so focusWidget reflects where the refusal put the focus.
        d.show();
        fillNew(d, "N1");
        setup(d);
        QVERIFY(!d.bbSaveClick());
        QVERIFY(lastShown(message, "提示信息"));
        if (!focus.isEmpty())
            QCOMPARE(d.focusWidget() ? d.focusWidget()->objectName() : QString(), focus);
        // A refused save stores nothing: still the seven seeded complaints, counter 0 and no log
        // row.
        QCOMPARE(count("select count(*) from 投诉档案"), 7);
        QCOMPARE(counter(), QString("0"));
        QCOMPARE(logRows(), QStringList{});
    }

    // A new complaint: its columns, the counter moved in the same
    // transaction, the log row; the list shows it after its next query.
    void newSave()
    {
        TF_kh_khts w;
        QVERIFY(w.bbchaxClick());
        // Taken before the save to show that the list does not refresh by itself.
        const QStringList before = listed(w);
        TF_kh_tjts d(&w);
        fillNew(d, " N1 ");
        d.Edita->setText("C9");
        d.Edit2->setText("王");
        d.Edit3->setText("020-1");
        d.edit51->setText("F1");
        d.Edit5->setText("天河路");
        d.Edit6->setText("a@b.cn");
        d.Edit7->setText("510000");
        d.btsr->setText("司机");
        d.tsly->setCurrentText("网络");
        // Entered with a thousands separator; it is stored as "1234.50".
        d.saje->setText("1,234.5");
        d.tsdd->setText("仓库");
        d.sgjg->setPlainText("压坏了");
        d.tsyq->setPlainText("赔偿");
        d.gzdh->setText("YD001");
        // The lookup fills the waybill block and the insurance flag; YD001's nonzero premium is
        // why "是" is stored.
        QVERIFY(d.lookupWaybill());
        QVERIFY(d.bbSaveClick());
        QVERIFY(lastShown("保存成功", "提示信息"));
        const RowSet r = db().query(
            "select 投诉序号, 客户名称, 客户编码, 联系人, 联系方式, 联系地址, Email, 传真, 邮编, 工作单号, 被投诉人, 涉案金额, "
            "投诉地点, 投诉状态, 投诉日期, 受理单位, 事故经过, 投诉要求, 记录人, 单位编码, 单位名称, 投诉类型, 投诉来源, "
            "保险标识, 作废标识, 操作日期 from 投诉档案 where 投诉序号='N1'");
        QCOMPARE(r.rows.size(), 1);
        QStringList got;
        for (const QVariant &v : r.rows[0])
            got << v.toString();
        // Number and name are stored trimmed. The state is 新投诉, the complaint and operation dates
        // are today, and the accepting branch and unit code are the user's A. The recorder is the
        // logged-in user.
        QCOMPARE(got, (QStringList{"N1", "新客户", "C9", "王", "020-1", "天河路", "a@b.cn", "F1", "510000", "YD001", "司机",
                                   "1234.50", "仓库", "新投诉", today(), "A", "压坏了", "赔偿", FrmQdck->User_Name, "A",
                                   FrmQdck->Filiale1, "破损", "网络", "是", "0", today()}));
        // The counter moves from 0 to 1 even under the manual rule.
        QCOMPARE(counter(), QString("1"));
        QCOMPARE(logRows(), QStringList{"N1|新增投诉|新增|添加投诉"});
        QCOMPARE(listed(w), before);
        // The amount reads back into the box.
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("投诉序号", "N1"));
        // loadChange reads the list's current row, here N1 after the locate.
        TF_kh_tjts c(&w);
        c.loadChange();
        QCOMPARE(c.saje->value(), 1234.5);
    }

    // A failing log row takes the complaint and the counter back with it.
    void failedSaveStoresNothing()
    {
        // A failure injected into the log insert makes the save throw DbError; the failure is
        // removed before the checks so their own queries run normally.
        TF_kh_tjts d(nullptr);
        fillNew(d, "N1");
        InjectFailure(db(), "操作日志", "INSERT");
        bool threw = false;
        try {
            d.bbSaveClick();
        } catch (const DbError &) {
            threw = true;
        }
        RemoveFailure(db(), "操作日志");
        QVERIFY(threw);
        QCOMPARE(count("select count(*) from 投诉档案 where 投诉序号='N1'"), 0);
        QCOMPARE(counter(), QString("0"));
        QVERIFY(!lastShown("保存成功", "提示信息"));
    }

    // Another workstation stores the number after this one's check: the
    // schema refuses ours with the dialog's text, on add and on change.
    void duplicateBetweenWorkstations()
    {
        // The second connection stores N9 first. insertRecord is then called directly with the
        // number, so the refusal shown comes from the database's uniqueness rule mapped to the
        // dialog's message. The counter step inside the transaction is rolled back with the row.
        DbConnection other(QStringLiteral("second"));
        QCOMPARE(otherConnection(*env, other), QString());
        other.exec("insert into 投诉档案 (投诉序号, 客户名称) values ('N9', '一号机')");
        TF_kh_tjts d(nullptr);
        fillNew(d, "N9");
        const TF_kh_tjts::UniqueNumber unique{"投诉序号", "N9", "注意：投诉序号重复，不能保存"};
        QVERIFY(!d.insertRecord("投诉档案", {{"投诉序号", "N9"}, {"客户名称", "二号机"}}, &unique,
                                [](DbConnection &) { AdvanceDocumentCounter("投诉序号"); }, "N9", "新增投诉", "新增"));
        QVERIFY(lastShown("注意：投诉序号重复，不能保存", "提示信息"));
        QCOMPARE(column("select 客户名称 from 投诉档案 where 投诉序号='N9'"), QStringList{"一号机"});
        QCOMPARE(counter(), QString("0"));

        // The same race on change: N8 is free and stored, then the other workstation takes N7
        // before this dialog stores it.
        TF_kh_khts w;
        openOn(w, "T1");
        TF_kh_tjts c(&w);
        c.loadChange();
        c.tsxh->setText("N8");
        QVERIFY(c.bbModifyClick()); // N8 is free: stored
        QCOMPARE(count("select count(*) from 投诉档案 where 投诉序号='N8'"), 1);
        other.exec("update 投诉档案 set 投诉序号='N7' where 投诉序号='T2'");
        const TF_kh_tjts::UniqueNumber taken{"投诉序号", "N7", "注意：投诉序号重复，不能保存"};
        // Clears earlier messages so lastShown can only see the refusal.
        Msg::clearShown();
        QVERIFY(!c.updateRecord("投诉档案", {{"投诉序号", "N7"}}, &taken, {}, "N7", "修改投诉", "修改"));
        QVERIFY(lastShown("注意：投诉序号重复，不能保存", "提示信息"));
        QCOMPARE(count("select count(*) from 投诉档案 where 投诉序号='N8'"), 1);
        // Only the successful N8 change is logged; the refused N7 change leaves N8 in place.
        QCOMPARE(logRows(), QStringList{"N8|修改投诉|修改|添加投诉"});
        other.close();
    }

    // The number is trimmed before the lookup; waybillCaptions fixes the order of the block, and
    // numbers show without trailing zeros (12.5 as "12.5", 300.0 as "300"). All looked-up fields
    // and the insurance flag are read-only.
    void waybillLookup()
    {
        TF_kh_tjts d(nullptr);
        d.gzdh->setText(" YD001 ");
        QVERIFY(d.lookupWaybill());
        QStringList block;
        for (const QString &c : TF_kh_tjts::waybillCaptions())
            block << d.waybillField(c)->text();
        QCOMPARE(block, (QStringList{"五金", "3", "12.5", "木箱", "广州", "上海", "月底", "安能", "汽运", "广州", "上海",
                                     "顺达", "现付", "300", "1000", "王收", "2026-01-01 09:00:00", "2026-01-03"}));
        QCOMPARE(d.bxbs->text(), QString("是"));
        QVERIFY(!d.waybillField("品名")->isEnabled() && !d.bxbs->isEnabled());
        d.resize(900, 700);
        grab(&d, "complaint_dialog_waybill");
        d.gzdh->setText("YD002");
        QVERIFY(d.lookupWaybill());
        QCOMPARE(d.bxbs->text(), QString("否"));
        // No such waybill: nothing changes.
        d.gzdh->setText("'; --");
        QVERIFY(!d.lookupWaybill());
        QCOMPARE(d.waybillField("品名")->text(), QString("纸"));
        QCOMPARE(d.bxbs->text(), QString("否"));
    }

    // The change writes the list's row by ID, keeps the stored branch, time
    // and date, writes the loaded state back and shows at once.
    void change()
    {
        TF_kh_khts w;
        openOn(w, "T2");
        // rereadRow refreshes the list's row from the database so loadChange sees the new waybill
        // and shows YD001's goods.
        db().exec("update 投诉档案 set 工作单号='YD001' where 投诉序号='T2'");
        w.CDS_SQL->rereadRow(w.CDS_SQL->recNo());
        TF_kh_tjts d(&w);
        d.loadChange();
        QVERIFY(!d.bbSave->isEnabled() && d.bbModify->isEnabled() && d.Check1->isEnabled());
        QCOMPARE(d.Edit1->text(), QString("深圳电子"));
        QCOMPARE(d.dw->text(), QString("AB"));
        QCOMPARE(d.waybillField("品名")->text(), QString("五金"));
        QCOMPARE(d.tszt->text(), QString("新投诉"));
        // Meanwhile a note moves the state; the change writes back what it loaded.
        db().exec("update 投诉档案 set 投诉状态='处理中' where 投诉序号='T2'");
        d.Edit1->setText("深圳电子改");
        // Check1 is the void flag, stored as 1; clearing the name afterwards shows the change path
        // runs the name check too.
        d.Check1->setChecked(true);
        d.Edit1->clear();
        QVERIFY(!d.bbModifyClick());
        QVERIFY(lastShown("客户名称不能为空", "提示信息"));
        d.Edit1->setText("深圳电子改");
        QVERIFY(d.bbModifyClick());
        QVERIFY(lastShown("修改成功", "提示信息"));
        // Branch AB, its unit name and the seeded time and date are kept, not replaced by the
        // user's.
        QCOMPARE(column("select 客户名称 || '|' || 作废标识 || '|' || 投诉状态 || '|' || 单位编码 || '|' || 单位名称 || '|' || "
                        "操作时间 || '|' || 操作日期 from 投诉档案 where 投诉序号='T2'"),
                 QStringList{"深圳电子改|1|新投诉|AB|网点AB|" + today() + " 08:00|" + today()});
        // The list's row already shows the change without a new query.
        QCOMPARE(w.CDS_SQL->trimmed("客户名称"), QString("深圳电子改"));
        QCOMPARE(w.CDS_SQL->value("作废标识").toInt(), 1);
        QCOMPARE(logRows(), QStringList{"T2|修改投诉|修改|添加投诉"});
    }

    // Renumbering takes the notes along in the same transaction; a number
    // another complaint holds is refused on change as well.
    void renumberKeepsNotes()
    {
        TF_kh_khts w;
        openOn(w, "T1");
        TF_kh_tjts d(&w);
        d.loadChange();
        // T2 belongs to another complaint, so the renumber is refused and T1 stays.
        d.tsxh->setText("T2");
        QVERIFY(!d.bbModifyClick());
        QVERIFY(lastShown("注意：投诉序号重复，不能保存", "提示信息"));
        QCOMPARE(count("select count(*) from 投诉档案 where 投诉序号='T1'"), 1);
        d.tsxh->setText("T1-新");
        QVERIFY(d.bbModifyClick());
        // Both T1 notes move, in ID order; T2's note is untouched.
        QCOMPARE(column("select 处理意见 from 投诉处理表 where 投诉序号='T1-新' ORDER BY ID"), (QStringList{"先联系", "已赔付"}));
        QCOMPARE(column("select 处理意见 from 投诉处理表 where 投诉序号='T2'"), QStringList{"他人的"});
        QCOMPARE(count("select count(*) from 投诉处理表 where 投诉序号='T1'"), 0);
        // The list's row and its notes follow.
        QCOMPARE(w.CDS_SQL->trimmed("投诉序号"), QString("T1-新"));
        QCOMPARE(codes(w.CDS_SQL1, "处理意见"), (QStringList{"先联系", "已赔付"}));
        // A failed change moves no note either.
        TF_kh_tjts again(&w);
        again.loadChange();
        again.tsxh->setText("T1-再");
        InjectFailure(db(), "操作日志", "INSERT");
        bool threw = false;
        try {
            again.bbModifyClick();
        } catch (const DbError &) {
            threw = true;
        }
        RemoveFailure(db(), "操作日志");
        QVERIFY(threw);
        QCOMPARE(count("select count(*) from 投诉处理表 where 投诉序号='T1-新'"), 2);
        QCOMPARE(count("select count(*) from 投诉档案 where 投诉序号='T1-新'"), 1);
    }

    // Another workstation renumbers the same complaint while this change is
    // saved: the notes follow the number stored last, none is left behind.
    void renumberedAtTwoWorkstations()
    {
        TF_kh_khts w;
        openOn(w, "T1");
        TF_kh_tjts d(&w);
        d.loadChange();
        d.tsxh->setText("T1-乙");
        // OtherWorkstation runs its lambda on another connection and holds that transaction while
        // this change is saved; finish completes it afterwards. The outcome is checked by the
        // customer name, since the number differs by case.
        bool saved = false;
        {
            OtherWorkstation other(*env, [](DbConnection &c) {
                c.exec("update 投诉处理表 set 投诉序号='T1-甲' where 投诉序号='T1'");
                c.exec("update 投诉档案 set 投诉序号='T1-甲' where 投诉序号='T1'");
            });
            saved = d.bbModifyClick();
            QVERIFY(other.finish());
        }
        QVERIFY(saved);
        QCOMPARE(column("select 投诉序号 from 投诉档案 where 客户名称='广州五金'"), QStringList{"T1-乙"});
        QCOMPARE(column("select 处理意见 from 投诉处理表 where 投诉序号='T1-乙' ORDER BY ID"), (QStringList{"先联系", "已赔付"}));
    }

    // The customer picker's "F_kh_tjts": the contact's postcode, the customer's fax.
    void pickerFillsTheDialog()
    {
        // The script answers the customer picker: it must be opened for "F_kh_tjts", then it
        // queries and selects, and C001 is the only seeded customer.
        TF_kh_tjts d(nullptr);
        ModalScript script([&](QDialog *dlg) {
            auto *p = qobject_cast<TF_sc_khxx *>(dlg);
            EXPECT(p);
            EXPECT_EQ(p->Edita, QString("F_kh_tjts"));
            p->bbchaxClick();
            p->frame->run("bbSelect");
            return p->result();
        });
        d.bbKehu->click();
        QCOMPARE(script.seen, 1);
        // The expected values are those addCustomer derives for C001: the contact, the address
        // name + "路1号", the first contact's postcode 71001 and the fax "F-C001".
        QCOMPARE((QStringList{d.Edita->text(), d.Edit1->text(), d.Edit2->text(), d.Edit5->text(), d.Edit3->text(),
                              d.Edit7->text(), d.edit51->text()}),
                 (QStringList{"C001", "广州五金有限公司", "李经理", "广州五金有限公司路1号", "020-1234", "71001", "F-C001"}));
    }

    // --- List ---------------------------------------------------------------

    void filters_data()
    {
        QTest::addColumn<ListSetup>("setup");
        QTest::addColumn<QStringList>("expected");
        using F = ListSetup;
        // Ticks the box that adds branches below the user's, which brings in AB's T2 and ABC's T6.
        const auto sub = [](TF_kh_khts &w) { w.edit4->sub->setChecked(true); };
        // The default is the user's branch A, today and not void: T3 is void, T5 is old and T7
        // belongs to B.
        QTest::newRow("own branch, valid") << F([](TF_kh_khts &) {}) << QStringList{"T1", "T4"};
        QTest::newRow("with void") << F([](TF_kh_khts &w) { w.Check2->setChecked(true); }) << QStringList{"T1", "T3", "T4"};
        QTest::newRow("sub-branches") << F(sub) << QStringList{"T1", "T2", "T4", "T6"};
        // types[0] is 晚点 and types[5] is 费用 by the seeded types; ticking all seven lists the same
        // as ticking none.
        QTest::newRow("only 晚点") << F([sub](TF_kh_khts &w) { sub(w); w.types[0]->setChecked(true); }) << QStringList{"T1"};
        QTest::newRow("晚点 and 费用") << F([sub](TF_kh_khts &w) {
            sub(w);
            w.types[0]->setChecked(true);
            w.types[5]->setChecked(true);
        }) << QStringList{"T1", "T6"};
        QTest::newRow("all seven as none") << F([sub](TF_kh_khts &w) {
            sub(w);
            for (QCheckBox *b : w.types)
                b->setChecked(true);
        }) << QStringList{"T1", "T2", "T4", "T6"};
        QTest::newRow("insured") << F([sub](TF_kh_khts &w) { sub(w); w.sfbx->setCurrentText("是"); }) << QStringList{"T2"};
        // "否" leaves out T2 (是) and T4, whose flag is empty.
        QTest::newRow("not insured, no waybill left out") << F([sub](TF_kh_khts &w) { sub(w); w.sfbx->setCurrentText("否"); })
                                                          << QStringList{"T1", "T6"};
        QTest::newRow("state") << F([sub](TF_kh_khts &w) { sub(w); w.tszt->setCurrentText("处理中"); }) << QStringList{"T4"};
        QTest::newRow("source 门市") << F([sub](TF_kh_khts &w) { sub(w); w.tsly->setCurrentText("门市"); }) << QStringList{"T6"};
        // The waybill box is trimmed, so " WT2 " finds T2's seeded waybill "WT2".
        QTest::newRow("waybill number") << F([sub](TF_kh_khts &w) { sub(w); w.Edit1->setText(" WT2 "); }) << QStringList{"T2"};
        // Edit2 picks the searched column and Edit3 holds the text: "从不" finds T1's 处理人 "从不写", a
        // partial match on the complaint's own column.
        QTest::newRow("处理人 selector") << F([sub](TF_kh_khts &w) {
            sub(w);
            w.Edit2->choose("处理人");
            w.Edit3->setText("从不");
        }) << QStringList{"T1"};
        QTest::newRow("投诉序号 selector") << F([sub](TF_kh_khts &w) {
            sub(w);
            w.Edit2->choose("投诉序号");
            w.Edit3->setText("T6");
        }) << QStringList{"T6"};
        // Without the sub-branch box, the date range alone picks T5 of 2001-01-01 in A.
        QTest::newRow("dates") << F([](TF_kh_khts &w) { w.frame->date1->setText("2000-01-01"); w.frame->date2->setText("2001-12-31"); })
                               << QStringList{"T5"};
        // These run against the default column, the customer name: the quote, dashes and percent
        // match only T6 literally, while "_" matches nothing, so neither "%" nor "_" acts as a
        // wildcard; a backslash in the waybill box finds nothing.
        QTest::newRow("hostile quote") << F([sub](TF_kh_khts &w) { sub(w); w.Edit3->setText("'; --"); }) << QStringList{"T6"};
        QTest::newRow("percent literal") << F([sub](TF_kh_khts &w) { sub(w); w.Edit3->setText("--%"); }) << QStringList{"T6"};
        QTest::newRow("underscore literal") << F([sub](TF_kh_khts &w) { sub(w); w.Edit3->setText("_"); }) << QStringList{};
        QTest::newRow("backslash") << F([sub](TF_kh_khts &w) { sub(w); w.Edit1->setText("\\"); }) << QStringList{};
    }
    void filters()
    {
        QFETCH(ListSetup, setup);
        QFETCH(QStringList, expected);
        TF_kh_khts w;
        // Before any query the change command and the grid are disabled.
        QVERIFY(!w.frame->isCommandEnabled("bbxiugai") && !w.MainGrid->isEnabled());
        setup(w);
        // bbchaxClick reports whether rows were found, and the row commands follow that result; an
        // empty result is announced with the window's title.
        QCOMPARE(w.bbchaxClick(), !expected.isEmpty());
        QCOMPARE(listed(w), expected);
        for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin"})
            QCOMPARE(w.frame->isCommandEnabled(c), !expected.isEmpty());
        if (expected.isEmpty())
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
    }

    void listLooks()
    {
        TF_kh_khts w;
        QStringList tools;
        for (QAction *a : w.frame->toolBar->actions())
            tools << a->text();
        QCOMPARE(tools, (QStringList{"新增", "修改", "删除", "查询", "刷新", "输出", "筛选", "退出"}));
        QStringList captions;
        // A column without a caption is listed by its field; the last one, the void flag, is a
        // check box.
        for (const GridColumn &c : w.MainGrid->columns())
            captions << (c.caption.isEmpty() ? c.field : c.caption);
        QCOMPARE(captions, (QStringList{"投诉日期", "投诉序号", "工作单号", "投诉类型", "投诉状态", "客户名称", "电话", "投诉地点",
                                        "被投诉人", "涉案金额", "投诉要求", "受理单位", "作废标识"}));
        QCOMPARE(w.MainGrid->columns().last().kind, GridColumn::Check);
        QStringList notes;
        for (const GridColumn &c : w.MainGrid1->columns())
            notes << c.field;
        QCOMPARE(notes, (QStringList{"处理日期", "处理状态", "处理人", "操作员", "处理单位", "单位名称", "操作时间", "处理意见"}));
        QStringList field;
        for (int i = 0; i < w.Edit2->combo->count(); ++i)
            field << w.Edit2->combo->itemText(i);
        QCOMPARE(field, (QStringList{"客户名称", "客户编码", "投诉序号", "记录人", "处理人"}));
    }

    // The notes follow the clicked complaint and the first one after a query.
    void notesFollowTheComplaint()
    {
        TF_kh_khts w;
        QVERIFY(!w.MainGrid1->isEnabled());
        QVERIFY(w.bbchaxClick());
        // After a query the first complaint, T1, is current and its two notes load.
        QCOMPARE(codes(w.CDS_SQL1, "处理意见"), (QStringList{"先联系", "已赔付"}));
        QVERIFY(w.N2->isEnabled() && w.N3->isEnabled() && w.MainGrid1->isEnabled());
        // Row 1 is T4, which has no notes, so the note edit and delete actions turn off.
        w.MainGrid->view()->setCurrentIndex(w.MainGrid->view()->model()->index(1, 0));
        QCOMPARE(w.CDS_SQL->trimmed("投诉序号"), QString("T4"));
        QCOMPARE(codes(w.CDS_SQL1, "处理意见"), QStringList{});
        QVERIFY(!w.N2->isEnabled() && !w.N3->isEnabled());
        // Back to T1 so the screenshot shows notes.
        w.CDS_SQL->moveTo(0);
        w.resize(1100, 700);
        grab(&w, "complaint_window_notes");
    }

    // With the older flags at "0" each note command refuses and opens nothing.
    void oldFlagsRefuse_data()
    {
        // 1 to 3 trigger N1 to N3; 4 double-clicks the notes grid.
        QTest::addColumn<int>("command");
        QTest::newRow("新增处理意见") << 1;
        QTest::newRow("编辑处理意见") << 2;
        QTest::newRow("删除处理意见") << 3;
        QTest::newRow("double click") << 4;
    }
    void oldFlagsRefuse()
    {
        QFETCH(int, command);
        TF_kh_khts w;
        QVERIFY(w.bbchaxClick());
        // The script counts dialogs and should see none; the "yes" answer is ready so a delete
        // refusal cannot come from a declined confirmation.
        ModalScript none([](QDialog *) { return 0; });
        Msg::scriptAnswers({true});
        switch (command) {
        case 1: w.N1->trigger(); break;
        case 2: w.N2->trigger(); break;
        case 3: w.N3->trigger(); break;
        default: emit w.MainGrid1->rowDoubleClicked(); break;
        }
        QCOMPARE(none.seen, 0);
        // Exactly one message, the rights refusal: the three notes stay and only the window's
        // opening is logged.
        QCOMPARE(Msg::shown().size(), 1);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(count("select count(*) from 投诉处理表"), 3);
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|客户投诉"});
    }

    // Once a flag is "1": notes saved as "处理完成" then "处理中" leave the
    // complaint "处理中"; a note keeps the branch code in 单位名称.
    void notesMoveTheState()
    {
        FrmQdck->QX_XZQX = FrmQdck->QX_XGQX = FrmQdck->QX_ZFQX = QStringLiteral("1");
        TF_kh_khts w;
        openOn(w, "T4");
        QVERIFY(w.MainGrid1->isEnabled());
        // Each scripted note dialog must open on T4 with its customer and an empty state, refuse
        // first the empty opinion, then the empty state, and save once both are filled.
        const auto addNoteVia = [&](const QString &opinion, const QString &state) {
            ModalScript s([&](QDialog *d) {
                auto *n = qobject_cast<TF_kh_tscl *>(d);
                EXPECT(n);
                EXPECT_EQ(n->tsxh->text(), QString("T4"));
                EXPECT_EQ(n->kh->text(), QString("无运单"));
                EXPECT_EQ(n->tszt->text(), QString());
                EXPECT(!n->bbSaveClick());
                EXPECT(lastShown("处理意见不能为空", "提示信息"));
                n->clyj->setPlainText(opinion);
                EXPECT(!n->bbSaveClick());
                EXPECT(lastShown("处理状态不能为空", "提示信息"));
                n->clzt->setCurrentText(state);
                n->clr->setText("经办人");
                EXPECT(n->bbSaveClick());
                EXPECT(lastShown("保存成功", "提示信息"));
                return n->result();
            });
            w.N1->trigger();
            QCOMPARE(s.seen, 1);
        };
        addNoteVia("已赔付", "处理完成");
        // The complaint takes the state of the note saved last: 处理完成, then 处理中.
        QCOMPARE(column("select 投诉状态 from 投诉档案 where 投诉序号='T4'"), QStringList{"处理完成"});
        addNoteVia("客户又来电", "处理中");
        QCOMPARE(column("select 投诉状态 from 投诉档案 where 投诉序号='T4'"), QStringList{"处理中"});
        QCOMPARE(codes(w.CDS_SQL1, "处理意见"), (QStringList{"已赔付", "客户又来电"}));
        // Both notes store the branch code A in 单位名称, the user's Filiale1 as 处理单位 and the user as
        // 操作员.
        QCOMPARE(column("select 单位名称 || '|' || 处理单位 || '|' || 操作员 || '|' || 处理人 from 投诉处理表 where 投诉序号='T4' "
                        "ORDER BY ID"),
                 QStringList(2, QString("A|%1|%2|经办人").arg(FrmQdck->Filiale1, FrmQdck->User_Name)));
        QCOMPARE(logRows(), (QStringList{"|新增投诉处理|新增|投诉处理", "|新增投诉处理|新增|投诉处理"}));

        // The change of a note rewrites it, keeps its branch and moves the state.
        clearLog();
        // The first note is made current, so the double-click below opens it for change.
        w.CDS_SQL1->first();
        {
            ModalScript s([&](QDialog *d) {
                auto *n = qobject_cast<TF_kh_tscl *>(d);
                EXPECT(!n->bbSave->isEnabled() && n->bbModify->isEnabled());
                EXPECT_EQ(n->clyj->toPlainText(), QString("已赔付"));
                EXPECT_EQ(n->clzt->currentText(), QString("处理完成"));
                n->clyj->setPlainText("改过的意见");
                grab(n, "complaint_note_dialog");
                EXPECT(n->bbModifyClick());
                EXPECT(lastShown("修改成功", "提示信息"));
                return n->result();
            });
            emit w.MainGrid1->rowDoubleClicked();
            QCOMPARE(s.seen, 1);
        }
        // Changing the first note, whose state is 处理完成, sets the complaint back to 处理完成.
        QCOMPARE(column("select 投诉状态 from 投诉档案 where 投诉序号='T4'"), QStringList{"处理完成"});
        QCOMPARE(column("select 处理意见 || '|' || 单位名称 from 投诉处理表 where 投诉序号='T4' ORDER BY ID"),
                 (QStringList{"改过的意见|A", "客户又来电|A"}));
        QCOMPARE(logRows(), QStringList{"|修改投诉处理|修改|投诉处理"});

        // A note's delete leaves the state as it is.
        clearLog();
        w.CDS_SQL1->first();
        // A declined confirmation deletes nothing; the second answer, yes, deletes the first note.
        Msg::scriptAnswers({false});
        w.N3->trigger();
        QCOMPARE(count("select count(*) from 投诉处理表 where 投诉序号='T4'"), 2);
        Msg::scriptAnswers({true});
        w.N3->trigger();
        QCOMPARE(column("select 处理意见 from 投诉处理表 where 投诉序号='T4'"), QStringList{"客户又来电"});
        QCOMPARE(column("select 投诉状态 from 投诉档案 where 投诉序号='T4'"), QStringList{"处理完成"});
        // The note delete logs under 客户投诉, unlike the add and change above.
        QCOMPARE(logRows(), QStringList{"|删除投诉处理|删除|客户投诉"});
    }

    // A note whose complaint was deleted meanwhile is not written.
    void noteOfAGoneComplaint()
    {
        FrmQdck->QX_XZQX = QStringLiteral("1");
        TF_kh_khts w;
        openOn(w, "T4");
        TF_kh_tscl n(&w);
        n.fillComplaint("T4");
        n.clyj->setPlainText("意见");
        n.clzt->setCurrentText("处理中");
        // The complaint is deleted after the dialog was filled and before the save, so the save's
        // own check refuses it.
        db().exec("delete from 投诉档案 where 投诉序号='T4'");
        QVERIFY(!n.bbSaveClick());
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "提示信息"));
        QCOMPARE(count("select count(*) from 投诉处理表 where 投诉序号='T4'"), 0);
        QCOMPARE(logRows(), QStringList{});
    }

    // Another workstation renumbers complaint T1 (its notes along) or deletes
    // it (its notes with it) and holds its transaction open while this one
    // adds a note to T1 or deletes T1 from the list it read before: no note
    // stays under a number no complaint has.
    void complaintChangedAtAnotherWorkstation_data()
    {
        QTest::addColumn<bool>("deleting");      // this workstation: delete, or add a note
        QTest::addColumn<bool>("otherDeletes");  // the other: delete, or renumber to T1-甲
        QTest::addColumn<QStringList>("notes");  // every note as 投诉序号|处理意见
        QTest::addColumn<QStringList>("complaints"); // T1's row as 投诉序号|投诉状态
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("note, renumbered meanwhile: under the new number")
            << false << false << QStringList{"T1-甲|先联系", "T1-甲|已赔付", "T2|他人的", "T1-甲|新意见"}
            << QStringList{"T1-甲|处理中"} << "保存成功" << QStringList{"|新增投诉处理|新增|投诉处理"};
        QTest::newRow("note, deleted meanwhile: refused")
            << false << true << QStringList{"T2|他人的"} << QStringList{} << "本记录不存在或已被删除，本次操作无效！"
            << QStringList{};
        QTest::newRow("delete, renumbered meanwhile: the notes go too")
            << true << false << QStringList{"T2|他人的"} << QStringList{} << "请确认是否要删除"
            << QStringList{"T1-甲|删除投诉|删除|客户投诉"};
    }
    void complaintChangedAtAnotherWorkstation()
    {
        QFETCH(bool, deleting);
        QFETCH(bool, otherDeletes);
        QFETCH(QStringList, notes);
        QFETCH(QStringList, complaints);
        QFETCH(QString, message);
        QFETCH(QStringList, log);
        FrmQdck->QX_XZQX = QStringLiteral("1");
        TF_kh_khts w;
        openOn(w, "T1");
        // Each call starts another workstation that first calls takeRows on T1's row on its
        // connection and then deletes or renumbers T1 together with its notes. It is created right
        // before this side acts and finished right after, so its transaction stays open during
        // that step.
        const auto other = [&] {
            return std::make_unique<OtherWorkstation>(*env, [otherDeletes](DbConnection &c) {
                c.takeRows("投诉档案", "投诉序号=?", {"T1"});
                if (otherDeletes) {
                    c.exec("delete from 投诉处理表 where 投诉序号='T1'");
                    c.exec("delete from 投诉档案 where 投诉序号='T1'");
                } else {
                    c.exec("update 投诉处理表 set 投诉序号='T1-甲' where 投诉序号='T1'");
                    c.exec("update 投诉档案 set 投诉序号='T1-甲' where 投诉序号='T1'");
                }
            });
        };
        // The list's delete is confirmed and runs while the other workstation holds its change.
        if (deleting) {
            Msg::scriptAnswers({true});
            auto o = other();
            w.frame->run("bbshanchu");
            QVERIFY(o->finish());
        } else {
            // The other workstation starts inside the dialog, after it is filled, so it overlaps
            // only the note's save.
            ModalScript s([&](QDialog *d) {
                auto *n = qobject_cast<TF_kh_tscl *>(d);
                EXPECT(n);
                if (!n)
                    return 0;
                n->clyj->setPlainText("新意见");
                n->clzt->setCurrentText("处理中");
                auto o = other();
                n->bbSaveClick();
                EXPECT(o->finish());
                return n->result();
            });
            w.N1->trigger();
            QCOMPARE(s.seen, 1);
        }
        // Per row: a note saved after the renumber lands under T1-甲 and sets its state; after a
        // delete it is refused; a delete after the renumber removes T1-甲 and its notes and logs
        // that number.
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(column("select 投诉序号 || '|' || 处理意见 from 投诉处理表 ORDER BY ID"), notes);
        QCOMPARE(column("select 投诉序号 || '|' || 投诉状态 from 投诉档案 where 客户名称='广州五金'"), complaints);
        QCOMPARE(logRows(), log);
    }

    void removeComplaint()
    {
        TF_kh_khts w;
        openOn(w, "T1");
        // Declining the confirmation stores nothing, and the notes' dataset is closed afterwards.
        Msg::scriptAnswers({false});
        QVERIFY(w.frame->run("bbshanchu"));
        QCOMPARE(count("select count(*) from 投诉档案"), 7);
        QCOMPARE(count("select count(*) from 投诉处理表"), 3);
        QVERIFY(!w.CDS_SQL1->isOpen());
        QCOMPARE(logRows(), QStringList{});
        // Failing midway (the complaint's own delete) leaves the notes too.
        InjectFailure(db(), "投诉档案", "DELETE");
        Msg::scriptAnswers({true});
        bool threw = false;
        try {
            w.bbshanchuClick();
        } catch (const DbError &) {
            threw = true;
        }
        RemoveFailure(db(), "投诉档案");
        QVERIFY(threw);
        QCOMPARE(count("select count(*) from 投诉处理表 where 投诉序号='T1'"), 2);
        QCOMPARE(count("select count(*) from 投诉档案"), 7);
        QCOMPARE(logRows(), QStringList{});
        // The row is located again before the real delete.
        QVERIFY(w.CDS_SQL->locate("投诉序号", "T1"));
        Msg::scriptAnswers({true});
        QVERIFY(w.frame->run("bbshanchu"));
        QCOMPARE(count("select count(*) from 投诉档案 where 投诉序号='T1'"), 0);
        QCOMPARE(count("select count(*) from 投诉处理表 where 投诉序号='T1'"), 0);
        // Only T2's note remains.
        QCOMPARE(count("select count(*) from 投诉处理表"), 1);
        QVERIFY(!listed(w).contains("T1"));
        QVERIFY(!w.CDS_SQL1->isOpen());
        QCOMPARE(logRows(), QStringList{"T1|删除投诉|删除|客户投诉"});
    }

    void exportSheet()
    {
        TF_kh_khts w;
        // With sub-branches the list holds T1, T2, T4 and T6, so the sheet has a header and four
        // rows.
        w.edit4->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        QString proposed;
        const QList<QStringList> rows = exportOf(w.frame, QDir(env->folder()).filePath("ts.xlsx"), &proposed);
        // The proposed file name is the list's title with the .xlsx extension.
        QCOMPARE(proposed, QString("客户投诉列表.xlsx"));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"投诉日期", "投诉序号", "工作单号"}));
        QCOMPARE(rows[1].mid(1, 2), (QStringList{"T1", "WT1"}));
        // T6's name is written to the sheet as it was stored.
        QCOMPARE(rows[4].value(5), QString("李'; --%"));
        QCOMPARE(logRows(), QStringList{"|导出客户投诉列表|导出|客户投诉"});
    }

    void menuOpensOneWindow()
    {
        // The second run finds the open window through F_kh_khts and brings no new one; closing it
        // logs its exit.
        QVERIFY(Commands::runTarget("TF_kh_khts", QString()));
        QPointer<TF_kh_khts> first = F_kh_khts;
        QVERIFY(first);
        QVERIFY(Commands::runTarget("TF_kh_khts", QString()));
        QCOMPARE(F_kh_khts.data(), first.data());
        first->close();
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|客户投诉", "|退出窗口|退出|客户投诉"}));
    }

    void dialogLogsOpenAndClose()
    {
        {
            // A new complaint dialog defaults to state 新投诉, source 电话, no type and the user's
            // branch, fixed, with void and change off.
            TF_kh_tjts d(nullptr);
            QCOMPARE(d.windowTitle(), QString("添加投诉"));
            QCOMPARE(d.tszt->text(), QString("新投诉"));
            QCOMPARE(d.tsly->currentText(), QString("电话"));
            QCOMPARE(d.sglx->currentText(), QString());
            QCOMPARE(d.sldw->currentText(), FrmQdck->Filiale1ID);
            QVERIFY(!d.sldw->isEnabled() && !d.Check1->isEnabled() && !d.bbModify->isEnabled());
            QCOMPARE(d.saje->text(), QString("0.00"));
        }
        {
            // Each dialog logs its opening on construction and its exit when it leaves scope.
            TF_kh_tscl n(nullptr);
        }
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|添加投诉", "|退出窗口|退出|添加投诉", "|打开窗口|打开|投诉处理",
                                             "|退出窗口|退出|投诉处理"}));
    }
};

// Expands to the test's main function with its database setup.
HENGTU_DB_TEST_MAIN(ComplaintsTest)
#include "dbt_complaints.moc"
