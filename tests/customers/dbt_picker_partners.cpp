// The customer picker (its query, picks under the waybill's tags, tags
// that get nothing, a caller closed first), the partner editor, list and
// pick list's editor, and the top-ups of customers and partners.
#include "customertest.h"
#include "customers/U_dw_khrz.h"
#include "customers/U_dw_khsz.h"
#include "customers/U_dw_lxr.h"
#include "customers/U_dw_newkh.h"
#include "customers/U_dw_newth.h"
#include "customers/U_dw_rzcz.h"
#include "customers/U_dw_thsz.h"
#include "customers/U_sc_khxx.h"
#include "fleet_staff/U_xz_thxz.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/customerpicker.h"
#include "waybill/U_zhidan.h"
#include "platform/heldwrite.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/editors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace customertest;

// Each test gets a fresh logged-in environment from init(), seeded by seed(), and cleanup() tears
// it down, so no test sees rows written by another; env owns that environment for the span of one
// test.
class PickerPartnersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The fixtures put C001 in branch A, C002 in AB and C003 in B; the branch filters in the tests
    // rely on this, since C003 never turns up in any query. TH01 sits in A with a balance of 5 and
    // TH02 sits in AB with a balance of 0.
    static void seed()
    {
        addBranches();
        // These rows feed the partner type and payment choices; partnerList expects the payment
        // entry as item 1 of its value list and filters on it.
        db().exec("insert into 通用资料 (分类, 名称) values ('同行类型', '快运'), ('同行类型', '专线'), ('付款方式', '月结')");
        // C001 is the only customer with credit switched on, so the top-up tests can use it and
        // the no-credit check uses C002. Its two contacts let pickerTags move to the second one.
        addCustomer("C001", "广州五金有限公司", "A", "020-1234", 0.0, {"李经理", "王助理"}, {{"启用信用度", 1}});
        // C002 has no contacts and is the only customer with this cooperation mode, which the
        // "mode" row of pickerQuery expects alone.
        addCustomer("C002", "深圳电子", "AB", "0755-5678", 0.0, {}, {{"合作方式", "收货人"}});
        addCustomer("C003", "西安物流", "B", "029-1", 0.0, {"外人"});
        // TH01 carries a portal permit of 1, a stored password and a balance of 5. The later tests
        // check that a change keeps the password, that a failed top-up leaves the balance at 5,
        // and that a top-up of -2 leaves it at 3.
        insertRow("同行", {{"同行编码", "TH01"}, {"同行名称", "顺达物流有限公司"}, {"同行简称", "顺达"}, {"合作方式", "委托方"},
                           {"同行类型", "快运"}, {"付款方式", "月结"}, {"操作单位", "A"}, {"单位名称", "总部"},
                           {"操作人", "老王"}, {"系统许可", 1}, {"同行密码", "旧摘要"}, {"帐户余额", 5.0}});
        insertRow("同行联系人", {{"同行编码", "TH01"}, {"联系人", "钱七"}, {"电话", "029-7"}});
        insertRow("同行", {{"同行编码", "TH02"}, {"同行名称", "安能快运"}, {"同行简称", "安能"}, {"合作方式", "派送方"},
                           {"同行类型", "专线"}, {"操作单位", "AB"}, {"帐户余额", 0.0}});
    }
    // Ticks the sub-branch box so the query covers the user's branch and the branches below it.
    // QVERIFY only returns from this helper, so a failed query is recorded but the caller keeps
    // running.
    static void queryAll(TF_sc_khxx &p)
    {
        p.edit5->sub->setChecked(true);
        QVERIFY(p.bbchaxClick());
    }
    // The same helper for the partner list, which is a different type from the picker.
    static void queryAll(TF_dw_thsz &w)
    {
        w.edit5->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
    }

private slots:
    // The command sets are registered once for the whole class, before the first init(), because
    // windows and buttons run their commands by name.
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterWaybillCommands();
        RegisterFleetCommands();
        RegisterCustomerCommands();
    }
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    // The modal runner is cleared before the environment goes, so a script left over from one test
    // cannot answer a dialog in the next.
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
    }

    // --- Customer picker -------------------------------------------------------------------

    void pickerQuery_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // Without sub-branches only the user's own branch A is searched, so C001 alone is found.
        QTest::newRow("own branch") << "" << "客户名称" << "" << "" << false << QStringList{"C001"};
        // With sub-branches C002 from AB joins, while C003 in B stays out.
        QTest::newRow("with sub-branches") << "" << "客户名称" << "" << "" << true << QStringList{"C001", "C002"};
        // The fragment "567" occurs only inside C002's number 0755-5678.
        QTest::newRow("telephone fragment") << "" << "电话" << "567" << "" << true << QStringList{"C002"};
        QTest::newRow("code") << "01" << "客户名称" << "" << "" << true << QStringList{"C001"};
        QTest::newRow("mode") << "" << "客户名称" << "" << "收货人" << true << QStringList{"C002"};
        // A quote, a comment marker and LIKE wildcards must be taken as plain text; they match
        // nothing, and that exercises the empty-result path.
        QTest::newRow("hostile") << "'--" << "客户简称" << "\\%_;" << "" << true << QStringList{};
    }
    void pickerQuery()
    {
        QFETCH(QString, code);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, mode);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_sc_khxx p;
        // Before any query the select command and the grid are both off.
        QVERIFY(!p.frame->isCommandEnabled("bbSelect") && !p.MainGrid->isEnabled());
        p.Edit1->setText(code);
        QVERIFY(p.Edit2->choose(field));
        p.Edit3->setText(value);
        setFieldText(p.edit4, mode);
        p.edit5->sub->setChecked(sub);
        // The query goes through the frame's command by name, the same path a toolbar button
        // takes.
        p.frame->run("bbchax");
        QCOMPARE(codes(p.CDS_SQL), expected);
        // The no-data message is shown exactly when the result is empty, and select is enabled
        // exactly when rows exist.
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        QCOMPARE(p.frame->isCommandEnabled("bbSelect"), !expected.isEmpty());
        // A double click on an empty list picks nothing and stays open.
        if (expected.isEmpty()) {
            p.MainGrid->rowDoubleClicked();
            QCOMPARE(p.result(), 0);
        }
    }

    // What a pick hands over, by tag; "F_dw_khrz" and unknown tags get nothing.
    void pickerTags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("contactRow");
        // The expected value comes from the callback. A row whose tag hands nothing over never
        // calls it, so got keeps its starting "-".
        QTest::addColumn<QString>("expected"); // code|name|contact|mobile|postcode, or "-"
        // Row 1 of the contact grid is C001's second contact, so its name, mobile and postcode are
        // handed over instead of the first contact's.
        QTest::newRow("second contact") << "F_zhidan.edit5" << "C001" << 1 << "C001|广州五金有限公司|王助理|139C0012|71002";
        // With -1 the contact grid is not moved; C002 has no contacts, so contact, mobile and
        // postcode come back empty.
        QTest::newRow("no contacts") << "F_zhidan.edit13" << "C002" << -1 << "C002|深圳电子|||";
        QTest::newRow("complaint") << "F_kh_tjts" << "C001" << 0 << "C001|广州五金有限公司|李经理|139C0011|71001";
        QTest::newRow("top-up journal") << "F_dw_khrz" << "C001" << 0 << "-";
        QTest::newRow("unknown tag") << "F_xx_yyyy" << "C001" << 0 << "-";
    }
    void pickerTags()
    {
        QFETCH(QString, tag);
        QFETCH(QString, code);
        QFETCH(int, contactRow);
        QFETCH(QString, expected);
        // The receiver lives for the whole test, which lets the callback run.
        // callerClosedBeforeThePick shows the other case.
        QObject receiver;
        QString got = "-";
        int result = -1;
        // The script stands in for the user while the picker is open. The value it returns is also
        // kept in result, so the test can check it after open() returns.
        ModalScript script([&](QDialog *d) {
            auto *p = static_cast<TF_sc_khxx *>(d);
            // Edita carries the caller's tag into the picker.
            EXPECT_EQ(p->Edita, tag);
            queryAll(*p);
            EXPECT(p->CDS_SQL->locate("客户编码", code));
            if (contactRow >= 0)
                p->CDS_SQL1->moveTo(contactRow);
            p->frame->run("bbSelect");
            result = p->result();
            return result;
        });
        QVERIFY(CustomerPicker::available());
        QVERIFY(CustomerPicker::open(tag, &receiver, [&](const PickedCustomer &c) {
            got = QStringList{c.code, c.name, c.contact, c.mobile, c.postcode}.join(u'|');
        }));
        // The dialog is accepted even for tags that get nothing, so a "-" result shows that the
        // callback was skipped, not that the pick was cancelled.
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(got, expected);
    }

    void callerClosedBeforeThePick()
    {
        // The receiver is heap-allocated so the script can delete it while the picker is still
        // open.
        auto *receiver = new QObject;
        bool called = false;
        ModalScript script([&](QDialog *d) {
            auto *p = static_cast<TF_sc_khxx *>(d);
            queryAll(*p);
            // Deleting the receiver before select means the callback has no caller left, so it
            // must not run.
            delete receiver;
            p->frame->run("bbSelect");
            return p->result();
        });
        CustomerPicker::open("F_dj_zpzc", receiver, [&](const PickedCustomer &) { called = true; });
        // seen == 1 proves the picker did open and make its pick. Without that check, the callback
        // being skipped would prove nothing.
        QCOMPARE(script.seen, 1);
        QVERIFY(!called);
    }

    // The waybill form's eight buttons: a side's fields, with and without contacts.
    void picksIntoTheWaybill_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("expected");
        // The field order is contact, name, address, telephone, mobile, code, and the expected
        // lists below follow the same order.
        const QStringList shipper{"Edit5", "Edit7", "Edit8", "Edit11", "Edit6", "Edit12"};
        const QStringList consignee{"Edit13", "Edit15", "Edit16", "Edit19", "Edit14", "Edit20"};
        QTest::newRow("shipper by 手机") << "F_zhidan.edit6" << "C001" << shipper
                                        << QStringList{"李经理", "广州五金有限公司", "广州五金有限公司路1号", "020-1234",
                                                       "139C0011", "C001"};
        // C002 has no contacts, so contact and mobile become empty; the old text is overwritten
        // and not kept.
        QTest::newRow("consignee without contacts") << "F_zhidan.edit15" << "C002" << consignee
                                                    << QStringList{"", "深圳电子", "深圳电子路1号", "0755-5678", "", "C002"};
    }
    void picksIntoTheWaybill()
    {
        QFETCH(QString, button);
        QFETCH(QString, code);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, expected);
        TF_zhidan f;
        // Every customer button on a new waybill starts enabled.
        for (QToolButton *b : f.customerButtons)
            QVERIFY(b->isEnabled());
        // Each field is pre-filled with a marker so the comparison proves that every field was
        // written, including the ones written empty.
        for (const QString &name : fields)
            f.findChild<QLineEdit *>(name)->setText("旧");
        ModalScript script([&](QDialog *d) {
            auto *p = static_cast<TF_sc_khxx *>(d);
            EXPECT_EQ(p->Edita, button);
            queryAll(*p);
            EXPECT(p->CDS_SQL->locate("客户编码", code));
            grab(p, "customers_picker");
            p->frame->run("bbSelect");
            return p->result();
        });
        f.findChild<QToolButton *>(button)->click();
        QCOMPARE(script.seen, 1);
        QStringList got;
        for (const QString &name : fields)
            got << f.findChild<QLineEdit *>(name)->text();
        QCOMPARE(got, expected);
    }

    // Leaving a telephone field fills the side from the customer with that number.
    void telephoneLookup()
    {
        TF_zhidan f;
        // The spaces around the number show that the lookup trims them before matching C001's
        // 020-1234.
        f.Edit19->setText(" 020-1234 ");
        // Leaving Edit19 fills the consignee side, Edit13, Edit16, Edit14 and Edit20, from C001's
        // first contact.
        f.phoneExit(true);
        QCOMPARE((QStringList{f.Edit13->text(), f.Edit16->text(), f.Edit14->text(), f.Edit20->text()}),
                 (QStringList{"李经理", "广州五金有限公司路1号", "139C0011", "C001"}));
    }

    void pickerChangesAndDeletes()
    {
        TF_sc_khxx p;
        queryAll(p);
        QVERIFY(p.CDS_SQL->locate("客户编码", "C002"));
        // The change command opens the customer editor with the picker's tag in edita.
        ModalScript script([](QDialog *d) {
            auto *e = static_cast<TF_dw_newkh *>(d);
            EXPECT_EQ(e->edita, QString("F_sc_khxx"));
            // The picker leaves the three contact commands on, "添加" at least.
            EXPECT(e->contacts->N3->isEnabled());
            e->Edit1->setText("深圳电子改");
            e->bbSaveClick();
            return e->result();
        });
        p.frame->run("bbxiugai");
        // After the save the picker's current row shows the new name without a new query.
        QCOMPARE(p.CDS_SQL->trimmed("客户名称"), QString("深圳电子改"));
        // With the runner cleared, no editor script is left to answer; the deletes below only need
        // the yes answers from scriptAnswers.
        Modal::setRunner({});
        // A balance of 3 on C002 blocks its deletion, even though the user confirmed.
        db().exec("update 客户 set 帐户余额=3 where 客户编码='C002'");
        Msg::scriptAnswers({true});
        p.frame->run("bbshanchu");
        QVERIFY(lastShown("该客户帐户余额不为0，不能删除！", "物流管理系统"));
        // C001 still has a zero balance, so its deletion goes ahead; its contacts go with it, as
        // the count below checks.
        QVERIFY(p.CDS_SQL->locate("客户编码", "C001"));
        Msg::scriptAnswers({true});
        p.frame->run("bbshanchu");
        QCOMPARE(codes(p.CDS_SQL), QStringList{"C002"});
        QCOMPARE(count("select count(*) from 客户联系人 where 客户编码='C001'"), 0);
        // Log entries read code|action|kind|window, in the order they were written: the change
        // comes first, then the delete.
        QCOMPARE(logRows(), (QStringList{"C002|修改客户档案|修改|客户档案", "C001|删除客户|删除|选择客户"}));
    }

    // --- Partners ------------------------------------------------------------------------

    void partnerEditor()
    {
        TF_dw_newth e;
        // A new partner starts with the first cooperation mode already chosen.
        QCOMPARE(e.hezfs->currentText(), QString("委托方"));
        // The checks run in a fixed order, name, code, short name and then a duplicate code. Each
        // failed save names only the first problem.
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown("同行名称不能为空！", "物流管理系统"));
        e.Edit1->setText("中通");
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown("同行编码不能为空！", "物流管理系统"));
        e.edit2->setText("TH01");
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown("同行简称不能为空！", "物流管理系统"));
        // Typing the suffix onto the name rewrites the short name from the full name, so a full
        // name ending in the company suffix yields a short name with that suffix dropped.
        typeText(e.Edit1, "快递有限公司");
        QCOMPARE(e.shortField->text(), QString("中通快递"));
        // TH01 already exists in the seed, so the duplicate-code check is what refuses this save.
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown("本同行编码已经存在，请重新输入同行编码！", "物流管理系统"));
        e.edit2->setText("TH03");
        // The branch choice keeps the user's branch name.
        e.branchField->activated(e.branchField->findData("AB"));
        QVERIFY(e.bbSaveClick());
        QVERIFY(lastShown("同行档案保存成功！", "物流管理系统"));
        // A new partner is stored with the chosen branch code but the user's own branch name, with
        // permit 0, an empty password and the logged-in user as operator.
        QCOMPARE(column("select 同行简称 || '|' || 操作单位 || '|' || 单位名称 || '|' || 系统许可 || '|' || 同行密码 || '|' || "
                        "操作人 from 同行 where 同行编码='TH03'"),
                 QStringList{"中通快递|AB|" + FrmQdck->Filiale1 + "|0||" + FrmQdck->User_Name});
        QCOMPARE(db().scalar("select 帐户余额 from 同行 where 同行编码='TH03'").toDouble(), 0.0);
        // Once the partner is saved, the contact commands are enabled for it.
        QVERIFY(e.contacts->N3->isEnabled());
        QCOMPARE(logRows(), QStringList{"TH03|新增同行档案|新增|同行档案"});
        e.reject();
        // The partner editor logs its opening only.
        QCOMPARE(logRows(true).filter("窗口"), QStringList{"|打开窗口|打开|同行档案"});
    }

    // A change keeps the password, the balance and the first save's names.
    void partnerChangeFromThePickList()
    {
        QStringList asked;
        // Two dialogs pass through this script: first the pick list, then the editor that the
        // list's change command opens inside it.
        ModalScript script([&](QDialog *d) {
            if (auto *p = qobject_cast<TF_xz_thxz *>(d)) {
                p->edit5->sub->setChecked(true);
                p->bbchaxClick();
                EXPECT(p->frame->isCommandEnabled("bbxiugai"));
                // Changing from inside the list opens the editor modally. When it returns, the
                // list's current row already shows the new short name.
                p->frame->run("bbxiugai");
                EXPECT_EQ(p->CDS_SQL->trimmed("同行简称"), QString("顺达改"));
                // Returning 0 closes the list without a pick; only the change is being tested
                // here.
                return 0;
            }
            auto *e = static_cast<TF_dw_newth *>(d);
            EXPECT_EQ(e->edita, QString("F_xz_thxz"));
            // TH01's permit of 1 shows as a checked portal box when it is loaded.
            EXPECT(e->portalBox->isChecked());
            EXPECT_EQ(names(e->CDS_SQL), QStringList{"钱七"});
            // The balance is written behind the editor's back. The check after the run finds 99,
            // so the save does not write the balance it loaded.
            db().exec("update 同行 set 帐户余额=99 where 同行编码='TH01'"); // a top-up meanwhile
            e->shortField->setText("顺达改");
            e->portalBox->setChecked(false);
            e->bbSaveClick();
            return e->result();
        });
        Commands::runTarget("TF_xz_thxz", "F_yw_wtd");
        // The list and the editor each opened once.
        QCOMPARE(script.seen, 2);
        QCOMPARE(column("select 同行简称 || '|' || 系统许可 || '|' || 同行密码 || '|' || 单位名称 || '|' || 操作人 "
                        "from 同行 where 同行编码='TH01'"),
                 QStringList{"顺达改|0|旧摘要|总部|老王"});
        QCOMPARE(db().scalar("select 帐户余额 from 同行 where 同行编码='TH01'").toDouble(), 99.0);
        QCOMPARE(logRows(), QStringList{"TH01|修改同行档案|修改|同行档案"});
    }

    void partnerList()
    {
        TF_dw_thsz w;
        // The change command stays off until a query has filled the list.
        QVERIFY(!w.frame->isCommandEnabled("bbxiugai"));
        // A plain query covers only branch A, so TH02 in AB appears only once sub-branches are
        // ticked.
        QVERIFY(w.bbchaxClick());
        QCOMPARE(codes(w.CDS_SQL, "同行编码"), QStringList{"TH01"});
        queryAll(w);
        QCOMPARE(codes(w.CDS_SQL, "同行编码"), (QStringList{"TH01", "TH02"}));
        // The contact grid follows the current partner, TH01.
        QCOMPARE(names(w.CDS_SQL1), QStringList{"钱七"});
        // The selector's list follows it.
        QVERIFY(w.Edit2->choose("付款方式"));
        // Choosing the payment column refills the value list with two entries, item 1 being the
        // seeded payment method; only TH01 has it.
        QCOMPARE(w.Edit3->count(), 2);
        QCOMPARE(w.Edit3->itemText(1), QString("月结"));
        w.Edit3->setEditText("月结");
        w.frame->run("bbchax");
        QCOMPARE(codes(w.CDS_SQL, "同行编码"), QStringList{"TH01"});
        // The payment filter is still set, so this query again returns TH01 alone. The delete at
        // the end relies on that.
        queryAll(w);
        // Contact commands ask their rights.
        revokeRight("新增权限");
        w.contacts->N3->trigger();
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, '新增权限')", {FrmQdck->Role});
        {
            ModalScript script([](QDialog *d) {
                auto *c = static_cast<ContactDialog *>(d);
                EXPECT_EQ(c->windowTitle(), QString("同行联系人"));
                // The contact dialog opens with the current partner's full name already filled in.
                EXPECT_EQ(c->edit6->text(), QString("顺达物流有限公司"));
                c->Edit1->setText("孙八");
                c->Edit4->setText("138");
                c->bbSaveClick();
                return c->result();
            });
            w.contacts->N3->trigger();
        }
        QCOMPARE(names(w.CDS_SQL1), (QStringList{"钱七", "孙八"}));
        QCOMPARE(logRows(), QStringList{"TH01|新增同行联系人|新增|同行联系人"});
        // Delete: a balance refuses; then contacts and row go.
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QVERIFY(lastShown("该同行帐户余额不为0，不能删除！", "物流管理系统"));
        // Every partner balance is zeroed, so the second delete removes TH01 and its contacts.
        db().exec("update 同行 set 帐户余额=0");
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 同行联系人 where 同行编码='TH01'"), 0);
        // The last query asked for 月结 partners: none is left.
        QCOMPARE(codes(w.CDS_SQL, "同行编码"), QStringList{});
        QCOMPARE(logRows().last(), QString("TH01|删除同行|删除|同行资料"));
        w.show();
        grab(&w, "partners_list");
    }

    void partnerPrintAndExport()
    {
        // The report templates are copied into the environment folder before printing.
        copyTemplates(env->folder());
        TF_dw_thsz w;
        queryAll(w);
        const QString pdf = QDir(env->folder()).filePath("partners.pdf");
        {
            // The script writes the report to a PDF instead of showing it; any other dialog is
            // answered with 0.
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return 0;
            });
            w.frame->run("bbPrint");
        }
        const QString text = pdfText(pdf);
        // The PDF carries the title, both partners, TH01's balance of 5 as "5.00" and a total of
        // two partners.
        for (const char *s : {"同行资料表", "TH01", "顺达物流有限公司", "安能快运", "5.00", "合计：2 家"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:同行资料表"));
        QString proposed;
        const QList<QStringList> rows = exportOf(w.frame, QDir(env->folder()).filePath("partners.xlsx"), &proposed);
        QCOMPARE(proposed, QString("同行资料.xlsx"));
        // The sheet has three rows, a header and then TH01 and TH02, in that order.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].mid(0, 2), (QStringList{"TH01", "顺达物流有限公司"}));
        // Only the export is logged; the print before it adds no row.
        QCOMPARE(logRows(), QStringList{"|导出同行档案表|导出|同行资料"});
    }

    void partnerEditorGrabs()
    {
        TF_dw_newth e;
        // TH01 is loaded and put into change mode so each of the three pages shows real data in
        // the screenshots.
        QVERIFY(e.load("TH01"));
        e.prepareChange("F_dw_thsz", nullptr);
        for (int i = 0; i < 3; ++i) {
            e.pages->setCurrentIndex(i);
            grab(&e, QString("partners_editor_tab%1").arg(i + 1));
        }
    }

    // --- Top-ups -------------------------------------------------------------------------

    void topUpChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "客户入帐" << "C001" << "" << 10.0 << "客户名称不能为空！";
        QTest::newRow("partner name") << "同行入帐" << "TH01" << "" << 10.0 << "同行名称不能为空！";
        // 0.004 rounds to zero at the cent, so it is refused the same as 0.
        QTest::newRow("amount at the cent") << "客户入帐" << "C001" << "x" << 0.004 << "入帐金额不能为0！";
        // C002 has credit switched off, so it cannot be topped up at all.
        QTest::newRow("no credit") << "客户入帐" << "C002" << "深圳电子" << 10.0
                                   << "该客户没有启用信用额度，不能设置客户入帐，请重新选择客户！";
        // TH09 is not in the table, so the dialog reports the record as gone.
        QTest::newRow("vanished partner") << "同行入帐" << "TH09" << "无此同行" << 10.0
                                          << "本记录不存在或已被删除，本次操作无效！";
    }
    void topUpChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(double, amount);
        QFETCH(QString, message);
        TF_dw_rzcz d;
        d.setKind(kind);
        d.kehbm->setText(code);
        d.edit2->setText(name);
        d.yfje->setValue(amount);
        // Every row fails. Afterwards there is no journal row, TH01 still reads "5" and nothing is
        // logged.
        QVERIFY(!d.Button1Click());
        QVERIFY(lastShown(message, "物流管理系统"));
        QCOMPARE(count("select count(*) from 客户入帐"), 0);
        QCOMPARE(column("select 帐户余额 from 同行 where 同行编码='TH01'"), QStringList{"5"});
        QCOMPARE(logRows(), QStringList{});
    }

    // Another workstation switches the customer's credit off while the
    // top-up is under way (on PostgreSQL after the switch would have been
    // read on, before the balance is written): refused, nothing written.
    void topUpWhileCreditSwitchedOff()
    {
        TF_dw_rzcz d;
        d.setKind("客户入帐");
        d.kehbm->setText("C001");
        d.edit2->setText("广州五金有限公司");
        d.yfje->setValue(50.0);
        // HeldWrite runs the update on a separate connection while the click below goes on.
        HeldWrite off(*env, [](DbConnection &c) { c.exec("update 客户 set 启用信用度=0 where 客户编码=?", {"C001"}); });
        QVERIFY(!d.Button1Click());
        QVERIFY2(off.finish(), qPrintable(off.error()));
        // The write only has to wait on PostgreSQL, where the top-up holds the customer row. On
        // the other backends it lands first, and the check simply reads credit as off.
        QCOMPARE(off.waited(), env->isPostgres());
        QVERIFY(lastShown("该客户没有启用信用额度，不能设置客户入帐，请重新选择客户！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 客户入帐"), 0);
        QCOMPARE(db().scalar("select 帐户余额 from 客户 where 客户编码='C001'").toDouble(), 0.0);
        QCOMPARE(logRows(), QStringList{});
    }

    // From the list's hidden "入帐" through journal and dialog; both kinds.
    void topUps_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("balance");
        // C001 starts at 0, so 0 + 150.5 gives 150.5; TH01 starts at 5, so 5 + (-2) gives 3.
        // Negative amounts are accepted.
        QTest::newRow("customer") << false << 150.5 << "150.5";
        QTest::newRow("partner, negative") << true << -2.0 << "3";
    }
    void topUps()
    {
        QFETCH(bool, partner);
        QFETCH(double, amount);
        QFETCH(QString, balance);
        copyTemplates(env->folder());
        // Only one of the two list windows is created; frame and rows point into it so the rest of
        // the test can treat both kinds alike.
        std::unique_ptr<TF_dw_khsz> customers;
        std::unique_ptr<TF_dw_thsz> partners;
        ListFrame *frame;
        DataSet *rows;
        if (partner) {
            partners = std::make_unique<TF_dw_thsz>();
            queryAll(*partners);
            frame = partners->frame;
            rows = partners->CDS_SQL;
        } else {
            customers = std::make_unique<TF_dw_khsz>();
            customers->edit5->sub->setChecked(true);
            customers->bbchaxClick();
            frame = customers->frame;
            rows = customers->CDS_SQL;
        }
        const QString code = partner ? "TH01" : "C001";
        const QString kind = partner ? "同行入帐" : "客户入帐";
        QVERIFY(rows->locate(partner ? "同行编码" : "客户编码", code));
        QStringList journalRows;
        QString pdf = QDir(env->folder()).filePath("topups.pdf");
        // Three dialogs pass through here. The list opens the journal, the journal opens the
        // top-up dialog, and after that the journal's print opens the report.
        ModalScript script([&](QDialog *d) {
            if (d == F_report) {
                F_report->report().printToPdf(pdf);
                return 0;
            }
            if (auto *j = qobject_cast<TF_dw_khrz *>(d)) {
                // The journal takes the kind and the current name from the list row that opened
                // it.
                EXPECT_EQ(j->Edita, kind);
                EXPECT_EQ(j->edit2->text(), partner ? QString("顺达物流有限公司") : QString("广州五金有限公司"));
                j->frame->run("bbRuzhang");
                // The journal is read after the top-up, so it should already list the new row.
                journalRows = codes(j->CDS_SQL, "客户名称");
                j->frame->run("bbPrint");
                grab(j, partner ? "topup_journal_partner" : "topup_journal");
                return 0;
            }
            auto *r = static_cast<TF_dw_rzcz *>(d);
            EXPECT_EQ(r->windowTitle(), kind);
            EXPECT_EQ(r->labelOf(r->edit2)->text(), partner ? QString("同行名称") : QString("客户名称"));
            EXPECT_EQ(r->kehbm->text(), code);
            EXPECT_EQ(r->rzr->text(), FrmQdck->User_Name);
            r->yfje->setValue(amount);
            r->bz->setText("预付");
            grab(r, partner ? "topup_dialog_partner" : "topup_dialog");
            EXPECT(r->Button1Click());
            return r->result();
        });
        frame->run("bbRuzhang");
        QCOMPARE(script.seen, 3);
        const QString table = partner ? "同行" : "客户";
        const QString col = partner ? "同行编码" : "客户编码";
        QCOMPARE(db().scalar(QString("select 帐户余额 from %1 where %2=?").arg(table, col), {code}).toDouble(),
                 balance.toDouble());
        // Partner top-ups share the customer journal table: TH01 goes into the customer code
        // column along with its short name, the kind and the branch id.
        QCOMPARE(column("select 客户编码 || '|' || 客户简称 || '|' || 入帐类型 || '|' || 入帐备注 || '|' || 单位编码 from 客户入帐"),
                 QStringList{code + "|" + (partner ? "顺达" : "广州五金") + "|" + kind + "|预付|" + FrmQdck->Filiale1ID});
        QVERIFY(lastShown(kind + "操作成功！", "物流管理系统"));
        QCOMPARE(logRows(), QStringList{code + "|" + kind + "|入帐|" + kind});
        // The journal lists today's top-ups of that code; the list its new balance.
        QCOMPARE(journalRows.size(), 1);
        // The list stays on the same row and shows the new balance without a new query.
        QCOMPARE(rows->trimmed(partner ? "同行编码" : "客户编码"), code);
        QCOMPARE(rows->number("帐户余额"), balance.toDouble());
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("客户入帐清单") && text.contains(partner ? "顺达物流有限公司" : "广州五金有限公司"),
                 qPrintable(text));
        QCOMPARE(F_report->editb, QString("报表名称:客户入帐清单"));
    }

    void journal()
    {
        // Three rows are dated today across branches A and AB; the fourth is an old row that the
        // date filter must drop.
        insertRow("客户入帐", {{"入帐日期", DateEdit::today().toString("yyyy-MM-dd")}, {"客户编码", "C001"},
                               {"客户名称", "广州五金有限公司"}, {"预付金额", 10.0}, {"入帐类型", "客户入帐"}, {"单位编码", "A"}});
        insertRow("客户入帐", {{"入帐日期", DateEdit::today().toString("yyyy-MM-dd")}, {"客户编码", "C002"},
                               {"客户名称", "广州五金分店"}, {"预付金额", 20.0}, {"入帐类型", "客户入帐"}, {"单位编码", "AB"}});
        insertRow("客户入帐", {{"入帐日期", DateEdit::today().toString("yyyy-MM-dd")}, {"客户编码", "TH01"},
                               {"客户名称", "广州顺达"}, {"预付金额", 30.0}, {"入帐类型", "同行入帐"}, {"单位编码", "A"}});
        insertRow("客户入帐", {{"入帐日期", "2001-01-01"}, {"客户编码", "C001"}, {"客户名称", "广州五金有限公司"},
                               {"预付金额", 40.0}, {"入帐类型", "客户入帐"}, {"单位编码", "A"}});
        TF_dw_khrz j;
        j.edit2->setText("广州");
        QVERIFY(j.bbchaxClick());
        // Of today's customer rows whose name starts with the search text, only C001 is in branch
        // A. TH01's row is excluded because it is a partner top-up.
        QCOMPARE(codes(j.CDS_SQL), QStringList{"C001"});
        QCOMPARE(j.MainGrid->footerText("入帐日期"), QString("记录条数: 1"));
        j.edit3->sub->setChecked(true);
        // With sub-branches C002 from AB is added, and the list shows it first.
        j.bbchaxClick();
        QCOMPARE(codes(j.CDS_SQL), (QStringList{"C002", "C001"}));
        j.edit2->setText("五金");  // from the start only
        QVERIFY(!j.bbchaxClick());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!j.frame->isCommandEnabled("bbPrint"));
        // A quote and a wildcard match nothing rather than everything.
        j.edit2->setText("'%");
        QVERIFY(!j.bbchaxClick());
        // Switching the kind to partner lists TH01's row alone.
        j.Edita = "同行入帐";
        j.edit2->clear();
        QVERIFY(j.bbchaxClick());
        QCOMPARE(codes(j.CDS_SQL), QStringList{"TH01"});
        // A recorded top-up opens read-only.
        ModalScript script([](QDialog *d) {
            auto *r = static_cast<TF_dw_rzcz *>(d);
            EXPECT(!r->Button1->isEnabled());
            EXPECT_EQ(r->edit2->text(), QString("广州顺达"));
            EXPECT_EQ(r->yfje->value(), 30.0);
            EXPECT_EQ(r->windowTitle(), QString("同行入帐"));
            return 0;
        });
        // Double-clicking the listed partner row opens it read-only, with its name, amount and
        // kind.
        j.MainGrid->rowDoubleClicked();
        QCOMPARE(script.seen, 1);
        // Neither pick list fills the journal's name.
        Modal::setRunner([](QDialog *d) {
            if (auto *p = qobject_cast<TF_xz_thxz *>(d)) {
                p->edit5->sub->setChecked(true);
                p->bbchaxClick();
                p->frame->run("bbSelect");
            }
            return 0;
        });
        j.nameButtonClick();
        QCOMPARE(j.edit2->text(), QString());
        QString proposed;
        Modal::setRunner({});
        const QList<QStringList> sheet = exportOf(j.frame, QDir(env->folder()).filePath("topups.xlsx"), &proposed);
        QCOMPARE(proposed, QString("客户入帐.xlsx"));
        // The sheet holds a header and the one TH01 row still listed.
        QCOMPARE(sheet.size(), 2);
        QCOMPARE(logRows(), QStringList{"|导出客户入帐明细|导出|客户入帐"});
    }

    // The dialog's name button: another customer, or a partner from the pick list.
    void topUpNameButton()
    {
        {
            TF_dw_rzcz d;
            d.setKind("客户入帐");
            // The dialog starts on C002. Picking C001 replaces the name, code and short name
            // together.
            d.kehbm->setText("C002");
            ModalScript script([](QDialog *dlg) {
                auto *p = static_cast<TF_sc_khxx *>(dlg);
                EXPECT_EQ(p->Edita, QString("F_dw_rzcz"));
                p->edit5->sub->setChecked(true);
                p->bbchaxClick();
                p->CDS_SQL->locate("客户编码", "C001");
                p->frame->run("bbSelect");
                return p->result();
            });
            d.nameButtonClick();
            QCOMPARE((QStringList{d.edit2->text(), d.kehbm->text(), d.kehjc->text()}),
                     (QStringList{"广州五金有限公司", "C001", "广州五金"}));
        }
        {
            TF_dw_rzcz d;
            d.setKind("同行入帐");
            // For partner top-ups the name button is enabled and opens the partner pick list
            // instead of the customer picker.
            QVERIFY(d.findChild<QAction *>("edit2_button")->isEnabled());
            ModalScript script([](QDialog *dlg) {
                auto *p = static_cast<TF_xz_thxz *>(dlg);
                EXPECT_EQ(p->Edita, QString("F_dw_rzcz"));
                p->edit5->sub->setChecked(true);
                p->bbchaxClick();
                p->CDS_SQL->locate("同行编码", "TH02");
                p->frame->run("bbSelect");
                return p->result();
            });
            d.nameButtonClick();
            QCOMPARE((QStringList{d.edit2->text(), d.kehbm->text(), d.kehjc->text()}),
                     (QStringList{"安能快运", "TH02", "安能"}));
        }
    }
};

HENGTU_DB_TEST_MAIN(PickerPartnersTest)
#include "dbt_picker_partners.moc"
