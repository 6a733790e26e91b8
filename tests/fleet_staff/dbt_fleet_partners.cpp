// The partner pick list (tags, contacts following the partner, the delete's
// refusal, rollback and log, the editor's target), the plate and driver pick
// lists, and the picks end to end in the order editor.
#include "fleettest.h"
#include "fleet_staff/U_xz_chel.h"
#include "fleet_staff/U_xz_clxz.h"
#include "fleet_staff/U_xz_thxz.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "waybill/U_yw_wtd.h"
#include "platform/heldwrite.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>

using namespace fleettest;

namespace {
// Each field is a child QLineEdit named after it, and the window is registered under the global
// name so that a pick list writes into these fields.
struct StandIn {
    QWidget window;
    StandIn(const QString &global, const QStringList &fields)
    {
        for (const QString &f : fields)
            (new QLineEdit(&window))->setObjectName(f);
        PickCallers::set(global, &window);
    }
};

// The phone is "029-" followed by the code; contacts are numbered from 1 and get phone "code-n",
// so TH01's second contact 孙八 has "TH01-2".
void addPartner(const QString &code, const QString &name, const QString &shortName, const QString &mode,
                const QString &branch, const QVariant &balance, const QStringList &contacts = {})
{
    insertRow("同行", {{"同行编码", code}, {"同行名称", name}, {"同行简称", shortName}, {"合作方式", mode},
                       {"同行类型", "快运"}, {"付款方式", "月结"}, {"办公电话", "029-" + code}, {"操作单位", branch},
                       {"帐户余额", balance}});
    int i = 0;
    for (const QString &c : contacts)
        insertRow("同行联系人", {{"同行编码", code}, {"联系人", c}, {"电话", QString("%1-%2").arg(code).arg(++i)}});
}
}

class FleetPartnersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void seed()
    {
        addBranches();
        // TH01 and TH04 are in A, TH02 and TH03 in AB, TH05 in B. Balances: 0, 0.004, 12.5, NULL
        // and 0.
        addPartner("TH01", "顺达物流有限公司", "顺达", "委托方", "A", 0.0, {"钱七", "孙八"});
        addPartner("TH02", "安能快运", "安能", "派送方", "AB", 0.004, {"周九"});
        addPartner("TH03", "德邦_100%", "德邦", "委托方", "AB", 12.5, {"吴十"});
        addPartner("TH04", "中通", "中通", "派送方", "A", QVariant(), {});
        addPartner("TH05", "西安物流", "西物", "委托方", "B", 0.0, {});
    }
    static QStringList codes(DataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, "同行编码").toString();
        return out;
    }
    // Contacts of the current partner, read from the second data set in its row order.
    static QStringList contacts(TF_xz_thxz &p)
    {
        QStringList out;
        for (int r = 0; r < p.CDS_SQL3->recordCount(); ++r)
            out << p.CDS_SQL3->valueAt(r, "联系人").toString();
        return out;
    }
    // Ticks sub-branches and queries; in these tests that lists TH01 to TH04 in code order,
    // without TH05 in B.
    static void queryAll(TF_xz_thxz &p)
    {
        p.edit5->sub->setChecked(true);
        QVERIFY(p.bbchaxClick());
    }

private slots:
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterWaybillCommands();
        RegisterFleetCommands();
    }
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup() { env.reset(); }

    void partnerQuery_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // A alone gives TH01 and TH04; adding sub-branches brings in TH02 and TH03 from AB.
        QTest::newRow("own branch only") << "" << "" << "同行名称" << "" << "A" << false << QStringList{"TH01", "TH04"};
        QTest::newRow("with sub-branches") << "" << "" << "同行名称" << "" << "A" << true
                                           << QStringList{"TH01", "TH02", "TH03", "TH04"};
        // The code matches in part: "02" finds TH02.
        QTest::newRow("code") << "02" << "" << "同行名称" << "" << "A" << true << QStringList{"TH02"};
        QTest::newRow("mode") << "" << "派送方" << "同行名称" << "" << "A" << true << QStringList{"TH02", "TH04"};
        // "_" and "%" are matched as characters, so only "德邦_100%" is found.
        QTest::newRow("name, literal") << "" << "" << "同行名称" << "_100%" << "A" << true << QStringList{"TH03"};
        // Every partner is 快运; AB without sub-branches limits it to TH02 and TH03.
        QTest::newRow("type") << "" << "" << "同行类型" << "快运" << "AB" << false << QStringList{"TH02", "TH03"};
        // Quoted text in both the code and the value must match nothing and delete nothing; five
        // partners stay.
        QTest::newRow("hostile") << "' or 1=1 --" << "" << "付款方式" << "'; delete from 同行; --" << "A" << true
                                 << QStringList{};
    }
    void partnerQuery()
    {
        QFETCH(QString, code);
        QFETCH(QString, mode);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_xz_thxz p;
        // Only the user's branch and those below it are offered.
        QStringList offered;
        for (int i = 0; i < p.edit5->code->count(); ++i)
            offered << p.edit5->code->itemData(i).toString();
        QCOMPARE(offered, (QStringList{"A", "AB", "ABC"}));
        for (const char *c : {"bbSelect", "bbxiugai", "bbshanchu", "bbshuaxin", "bbSaveAs"})
            QVERIFY(!p.frame->isCommandEnabled(c));
        // Until a query returns rows, the commands and both grids stay off.
        QVERIFY(!p.MainGrid->isEnabled() && !p.MainGrid1->isEnabled());
        p.Edit1->setText(code);
        setFieldText(p.edit4, mode);
        QVERIFY(p.Edit2->choose(field));
        p.Edit3->setText(value);
        p.edit5->code->setCurrentIndex(p.edit5->code->findData(branch));
        p.edit5->sub->setChecked(sub);
        p.frame->run("bbchax");
        QCOMPARE(codes(p.CDS_SQL), expected);
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        QCOMPARE(p.frame->isCommandEnabled("bbSelect"), !expected.isEmpty());
        QCOMPARE(count("select count(*) from 同行"), 5);
    }

    // The contacts follow the current partner however it changes.
    void contactsFollowThePartner()
    {
        TF_xz_thxz p;
        queryAll(p);
        QCOMPARE(contacts(p), (QStringList{"钱七", "孙八"}));
        QVERIFY(p.MainGrid1->isEnabled());
        // Moving the data set and clicking a grid row both re-read the contacts: row 1 is TH02
        // (周九), row 3 is TH04, which has none, and the contact grid is switched off.
        p.CDS_SQL->moveTo(1);                     // keyboard or code
        QCOMPARE(contacts(p), QStringList{"周九"});
        p.MainGrid->view()->setCurrentIndex(p.MainGrid->view()->model()->index(3, 1)); // a click
        QCOMPARE(contacts(p), QStringList{});
        QVERIFY(!p.MainGrid1->isEnabled());
        p.CDS_SQL->moveTo(0);
        // Refresh keeps row 0, TH01, and its two contacts.
        p.frame->run("bbshuaxin");                // refresh keeps the row
        QCOMPARE(contacts(p), (QStringList{"钱七", "孙八"}));
        p.Edit1->setText("TH03");
        p.frame->run("bbchax");                   // a new query
        QCOMPARE(contacts(p), QStringList{"吴十"});
        p.Edit1->setText("TH01");
        p.frame->run("bbchax");
        // Makes 孙八 current for the screenshot.
        p.CDS_SQL3->moveTo(1);
        p.show();
        grab(&p, "fleet_partner_picklist");
    }

    void partnerTags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("expected");
        // Each entry is "field=value": the tag decides which fields get the short name, the code
        // or the full name of TH01.
        QTest::newRow("partner payment") << "F_cw_thfk" << QStringList{"edit1=顺达"};
        QTest::newRow("partner summary") << "F_fx_thhz" << QStringList{"edit1=顺达"};
        QTest::newRow("trip gross profit") << "F_fx_dcml" << QStringList{"edit1=顺达"};
        QTest::newRow("price entry") << "F_xz_srbj" << QStringList{"danwbm=TH01", "edit4=顺达"};
        QTest::newRow("price list") << "F_xz_thbj" << QStringList{"danwbm=TH01", "edit1=顺达"};
        QTest::newRow("cheque use") << "F_dj_zpzc" << QStringList{"Edit11=TH01", "edit4=顺达"};
        QTest::newRow("invoice use") << "F_dj_fpzc" << QStringList{"Edit11=TH01", "edit4=顺达"};
        QTest::newRow("received cheque") << "F_dj_srrk" << QStringList{"edit13=TH01", "edit3=顺达"};
        QTest::newRow("top-up") << "F_dw_rzcz" << QStringList{"kehjc=顺达", "kehbm=TH01", "edit2=顺达物流有限公司"};
        // For this tag the fields are left empty.
        QTest::newRow("top-up journal: nothing") << "F_dw_khrz" << QStringList{"edit1=", "edit2="};
    }
    void partnerTags()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, expected);
        QStringList fields;
        for (const QString &e : expected)
            fields << e.section('=', 0, 0);
        // The caller window is built with exactly the fields the tag must fill.
        StandIn caller(tag, fields);
        int result = -1;
        ModalScript script([&](QDialog *d) {
            auto *p = static_cast<TF_xz_thxz *>(d);
            // queryAll() leaves TH01 as the current row, and that is the partner selected.
            queryAll(*p);
            p->frame->run("bbSelect");
            result = p->result();
            return result;
        });
        QVERIFY(Commands::runTarget("TF_xz_thxz", tag));
        QCOMPARE(result, int(QDialog::Accepted));
        for (const QString &e : expected)
            QCOMPARE(caller.window.findChild<QLineEdit *>(e.section('=', 0, 0))->text(), e.section('=', 1));
    }

    // The order editor gets the partner's short name and the contact row
    // that is current; a partner without contacts gives empty texts.
    void partnerIntoOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("contactRow");
        // The expected edit4, edit8 and edit7 joined with "|".
        QTest::addColumn<QString>("expected"); // edit4|edit8|edit7
        QTest::newRow("second contact") << "TH01" << 1 << "顺达|孙八|TH01-2";
        // TH04 has no contacts, so the old contact and phone are overwritten with empty text.
        QTest::newRow("no contacts") << "TH04" << -1 << "中通||";
    }
    void partnerIntoOrder()
    {
        QFETCH(QString, code);
        QFETCH(int, contactRow);
        QFETCH(QString, expected);
        TF_yw_wtd order;
        // The order editor's carrier is a partner for this trip type, which is where the pick
        // writes.
        order.setTripType("同行外包");
        order.edit8->setText("旧联系人");
        order.edit7->setText("旧电话");
        TF_xz_thxz p;
        // Selecting with this Edita writes into the open order editor.
        p.Edita = "F_yw_wtd";
        queryAll(p);
        QVERIFY(p.CDS_SQL->locate("同行编码", code));
        if (contactRow >= 0)
            p.CDS_SQL3->moveTo(contactRow);
        p.bbSelectClick();
        QCOMPARE((QStringList{order.edit4->text(), order.edit8->text(), order.edit7->text()}).join(u'|'), expected);
        // Leaving 承运方名 keeps the picked contact: no partner has this code.
        order.edit4Exit();
        QCOMPARE(order.edit8->text(), expected.section('|', 1, 1));
    }

    void selectOnEmptyListWritesNothing()
    {
        // The window is registered as F_cw_thfk, the Edita used below.
        StandIn caller("F_cw_thfk", {"edit1"});
        caller.window.findChild<QLineEdit *>("edit1")->setText("留着");
        TF_xz_thxz p;
        p.Edita = "F_cw_thfk";
        // No query was run, so the list is empty; selecting leaves the dialog unaccepted and the
        // field as "留着".
        p.bbSelectClick();
        QCOMPARE(p.result(), 0);
        QCOMPARE(caller.window.findChild<QLineEdit *>("edit1")->text(), QString("留着"));
    }

    void partnerDelete()
    {
        TF_xz_thxz p;
        queryAll(p);
        // No: nothing.
        Msg::scriptAnswers({false});
        p.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 同行"), 5);
        QCOMPARE(logRows(), QStringList{});
        // A balance (read on the server) refuses the delete.
        QVERIFY(p.CDS_SQL->locate("同行编码", "TH01"));
        // The list still shows TH01 at 0. The delete is refused on the updated balance, and both
        // contacts remain.
        db().exec("update 同行 set 帐户余额=? where 同行编码='TH01'", {0.01});
        Msg::scriptAnswers({true});
        p.frame->run("bbshanchu");
        QVERIFY(lastShown("该同行帐户余额不为0，不能删除！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 同行联系人 where 同行编码='TH01'"), 2);
        QCOMPARE(logRows(), QStringList{});
        // Less than a cent is 0; the contacts go with the partner, then the log.
        QVERIFY(p.CDS_SQL->locate("同行编码", "TH02"));
        Msg::scriptAnswers({true});
        p.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 同行 where 同行编码='TH02'"), 0);
        QCOMPARE(count("select count(*) from 同行联系人 where 同行编码='TH02'"), 0);
        QVERIFY(!codes(p.CDS_SQL).contains("TH02"));
        QCOMPARE(logRows(), QStringList{"TH02|删除同行|删除|选择同行"});
        // NULL is 0.
        QVERIFY(p.CDS_SQL->locate("同行编码", "TH04"));
        Msg::scriptAnswers({true});
        p.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 同行 where 同行编码='TH04'"), 0);
    }

    // Another workstation's top-up commits while the delete is under way (on
    // PostgreSQL after the list showed 0, before the row goes): the partner
    // stays with its contacts, its balance the sum of its top-ups. A partner
    // deleted elsewhere meanwhile is said to be gone, nothing logged.
    void partnerDeleteMeetsAnotherWorkstation()
    {
        TF_xz_thxz p;
        queryAll(p);
        QVERIFY(p.CDS_SQL->locate("同行编码", "TH01"));
        // Another connection writes a top-up of 100: a receipt row, then the balance raised by the
        // same amount.
        HeldWrite topUp(*env, [](DbConnection &c) {
            c.exec("INSERT INTO 客户入帐 (入帐日期, 客户编码, 客户名称, 预付金额, 入帐类型) VALUES (?,?,?,?,?)",
                   {"2026-05-02", "TH01", "顺达物流有限公司", 100.0, "同行入帐"});
            c.exec("UPDATE 同行 SET 帐户余额=COALESCE(帐户余额,0)+? WHERE 同行编码=?", {100.0, "TH01"});
        });
        Msg::scriptAnswers({true});
        p.frame->run("bbshanchu");
        QVERIFY2(topUp.finish(), qPrintable(topUp.error()));
        // The other write has to wait for the delete only on PostgreSQL.
        QCOMPARE(topUp.waited(), env->isPostgres());
        QVERIFY(lastShown("该同行帐户余额不为0，不能删除！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 同行 where 同行编码='TH01'"), 1);
        const double entries = db().scalar("select sum(预付金额) from 客户入帐 where 客户编码='TH01'").toDouble();
        QCOMPARE(entries, 100.0);
        // The balance must equal the receipts: 100 went in once and nothing of the partner was
        // removed.
        QCOMPARE(db().scalar("select 帐户余额 from 同行 where 同行编码='TH01'").toDouble(), entries);
        QCOMPARE(count("select count(*) from 同行联系人 where 同行编码='TH01'"), 2);
        QCOMPARE(logRows(), QStringList{});

        QVERIFY(p.CDS_SQL->locate("同行编码", "TH04"));
        // The row is removed outside the list, which still shows it as current.
        db().exec("delete from 同行 where 同行编码='TH04'");
        Msg::scriptAnswers({true});
        p.frame->run("bbshanchu");
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "物流管理系统"));
        QCOMPARE(logRows(), QStringList{});
    }

    // A failure after the contacts were deleted leaves partner and contacts.
    void partnerDeleteRollsBack()
    {
        TF_xz_thxz p;
        queryAll(p);
        QVERIFY(p.CDS_SQL->locate("同行编码", "TH01"));
        // Every balance is 0, so TH01 passes the balance check and the delete goes on.
        db().exec("update 同行 set 帐户余额=0");
        // With the log table renamed, the log write fails after the contacts were deleted, and a
        // DbError reaches the caller.
        db().exec("ALTER TABLE 操作日志 RENAME TO 操作日志_停");
        bool threw = false;
        Msg::scriptAnswers({true});
        try {
            p.bbshanchuClick();
        } catch (const DbError &) {
            threw = true;
        }
        // The name is restored before any check, so the checks and logRows() find the table.
        db().exec("ALTER TABLE 操作日志_停 RENAME TO 操作日志");
        QVERIFY(threw);
        QCOMPARE(count("select count(*) from 同行 where 同行编码='TH01'"), 1);
        // Partner and both contacts remain and no log row exists: the whole delete was undone.
        QCOMPARE(count("select count(*) from 同行联系人 where 同行编码='TH01'"), 2);
        QCOMPARE(logRows(), QStringList{});
    }

    // 新增 and 修改 wait for the partner editor's target; with it, a change
    // re-runs the last query.
    void editorTarget()
    {
        {
            TF_xz_thxz p;
            queryAll(p);
            // Without a TF_dw_newth target both commands stay off.
            QVERIFY(!p.frame->isCommandEnabled("bbAdd"));
            QVERIFY(!p.frame->isCommandEnabled("bbxiugai"));
        }
        QStringList calls;
        // The target records each code it is called with: empty for 新增 and the current code for
        // 修改. For a change it also rewrites the short name, which the re-run query must show.
        Commands::registerTarget("TF_dw_newth", [&](const QString &code) {
            calls << code;
            if (!code.isEmpty())
                db().exec("update 同行 set 同行简称='顺达改' where 同行编码=?", {code});
        });
        TF_xz_thxz p;
        queryAll(p);
        QVERIFY(p.frame->isCommandEnabled("bbAdd"));
        p.frame->run("bbAdd");
        p.frame->run("bbxiugai");
        // The target is removed before the checks, so it does not outlast this test.
        Commands::unregisterTarget("TF_dw_newth");
        QCOMPARE(calls, (QStringList{"", "TH01"}));
        QCOMPARE(p.CDS_SQL->trimmed("同行简称"), QString("顺达改"));
        // Without 修改权限 the command only shows the message.
        revokeRight("修改权限");
        p.frame->run("bbxiugai");
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
    }

    void partnerExport()
    {
        TF_xz_thxz p;
        queryAll(p);
        const QString file = QDir(env->folder()).filePath("partners.xlsx");
        QString proposed;
        ModalScript script([&](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            if (!fd)
                return int(QDialog::Rejected);
            proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
            fd->selectFile(file);
            return int(QDialog::Accepted);
        });
        p.frame->run("bbSaveAs");
        QCOMPARE(proposed, QString("选择同行.xlsx"));
        const QList<QStringList> rows = sheetRows(file);
        // The header and the four queried partners; row 3 is TH03, with balance 12.5.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"同行编码", "同行名称", "同行简称"}));
        QCOMPARE(rows[3].mid(0, 3), (QStringList{"TH03", "德邦_100%", "德邦"}));
        QVERIFY(rows[3].contains("12.5"));
        QCOMPARE(logRows(), QStringList{"|导出同行资料|导出|选择同行"});
    }

    // --- Plate and driver lists ------------------------------------------------------------

    void plateList_data()
    {
        QTest::addColumn<QString>("tag");
        // Empty means nothing is written; edit2 is then checked to be empty.
        QTest::addColumn<QString>("field"); // empty: nothing written
        QTest::newRow("order") << "F_yw_wtd" << "edit6";
        QTest::newRow("partner payment") << "F_cw_thfk" << "edit2";
        QTest::newRow("pay-on-delivery batch") << "F_cw_pltf" << "edit2";
        QTest::newRow("cash-on-delivery batch") << "F_cw_plds" << "edit2";
        QTest::newRow("driver payment: nothing") << "F_cw_sjfk" << "";
    }
    void plateList()
    {
        QFETCH(QString, tag);
        QFETCH(QString, field);
        // Vehicle 1 is in AB and padded with spaces; vehicle 2 is in B and outside the list.
        addVehicle("1", " 陕A1 ", "自有车辆", "甲", "AB");
        addVehicle("2", "陕B2", "自有车辆", "乙", "B");
        std::unique_ptr<TF_yw_wtd> order;
        std::unique_ptr<StandIn> standIn;
        QWidget *caller;
        if (tag == "F_yw_wtd") {
            order = std::make_unique<TF_yw_wtd>();
            caller = order.get();
        } else {
            // For the driver payment tag the window is registered as F_cw_thfk, so a wrong write
            // would show there.
            standIn = std::make_unique<StandIn>(tag == "F_cw_sjfk" ? "F_cw_thfk" : tag, QStringList{"edit2"});
            caller = &standIn->window;
        }
        {
            TF_xz_clxz p;
            p.Edita = tag;
            // Only vehicle 1 is listed, grouped by 类别.
            QCOMPARE(p.CDS_SQL->recordCount(), 1);
            QCOMPARE(p.MainGrid->groupField(), QString("类别"));
            p.frame->run("bbSelect");
            QCOMPARE(p.result(), int(QDialog::Accepted));
        }
        const QString target = field.isEmpty() ? QString("edit2") : field;
        // The written plate is trimmed: " 陕A1 " becomes "陕A1".
        QCOMPARE(caller->findChild<QLineEdit *>(target)->text(), field.isEmpty() ? QString() : QString("陕A1"));
        // Opening and closing the list each log a row under 车辆资料; the block above closes it.
        QCOMPARE(logRows(true).filter("车辆资料"), (QStringList{"|打开窗口|打开|车辆资料", "|退出窗口|退出|车辆资料"}));
    }

    void driverList()
    {
        insertRow("司机档案", {{"编号", "S1"}, {"司机姓名", "老赵"}, {"车牌号码", "陕D1"}, {"所属单位", "赵家车队"},
                               {"单位编码", "A"}, {"停用", "1"}, {"生日提醒", "True"}});
        // S1 is in A and stopped; S2 is in B. Only S1 is listed, stopped or not.
        insertRow("司机档案", {{"编号", "S2"}, {"司机姓名", "小钱"}, {"单位编码", "B"}, {"停用", "0"}});
        TF_yw_wtd order;
        {
            TF_xz_sij p;
            QCOMPARE(p.CDS_SQL->recordCount(), 1); // the stopped driver too, B is outside
            QCOMPARE(p.MainGrid->cellText(0, "司机姓名"), QString("老赵"));
            p.Edita = "F_yw_wtdcl";
            // For F_yw_wtdcl the driver's name, plate and unit go into the open order.
            p.frame->run("bbSelect");
        }
        QCOMPARE((QStringList{order.edit4->text(), order.edit6->text(), order.suosdw->text()}).join(u'|'),
                 QString("老赵|陕D1|赵家车队"));
        TF_xz_sij other;
        // With this Edita the selection is accepted but writes nothing into the order.
        other.Edita = "F_cw_fddz";
        order.edit4->clear();
        other.frame->run("bbSelect");
        QCOMPARE(other.result(), int(QDialog::Accepted));
        QCOMPARE(order.edit4->text(), QString());
    }

    // --- End to end ------------------------------------------------------------------------

    void pickIntoOrdersAndSave()
    {
        // Two vehicles share plate 陕A111; the pick takes 100001 by its number.
        addVehicle("100001", "陕A111", "自有车辆", "张三", "A",
                   {{"车属单位", "恒途车队"}, {"保险证号", "BX-1"}, {"司机驾驶证", "JZ-1"}, {"司机身份证", "6101"},
                    {"司机电话", "139"}, {"司机地址", "西安路1号"}});
        addVehicle("100002", "陕A111", "社会车辆", "重牌", "A");
        // A driver trip with the vehicle picked by the carrier button.
        QString driverOrder;
        {
            TF_yw_wtd e;
            e.setTripType("司机发车");
            // For a driver trip both the carrier and plate buttons are enabled.
            auto *button = e.findChild<QAction *>("edit4_button");
            QVERIFY(button && button->isEnabled());
            QVERIFY(e.findChild<QAction *>("edit6_button")->isEnabled());
            ModalScript script([](QDialog *d) {
                auto *p = static_cast<TF_xz_chel *>(d);
                EXPECT_EQ(p->Edita, QString("F_yw_wtdcl"));
                EXPECT(p->CDS_SQL->locate("编号", "100001"));
                p->frame->run("bbSelect");
                return p->result();
            });
            button->trigger();
            QCOMPARE(script.seen, 1);
            e.edit3->setText("西安");
            setFieldText(e.mudwd, "西安");
            e.date2->setText("2024-03-02");
            e.edit21->setValue(800);
            grab(&e, "fleet_order_after_pick");
            // Saving needs a route, a date and an amount, set above.
            QCOMPARE(e.bbSaveClick(), TF_yw_wtd::SaveResult::Saved);
            driverOrder = e.Edit1->text();
        }
        // The order row holds the driver, plate and papers copied from vehicle 100001.
        const RowSet o = db().query("select 承运人名称, 车牌号码, 车属单位, 保险证号, 驾驶证号, 身份证号, 承运人手机, 承运人地址 "
                                    "from 委托单 where 委托单号=?", {driverOrder});
        QStringList got;
        for (const QVariant &v : o.rows.value(0))
            got << v.toString();
        QCOMPARE(got, (QStringList{"张三", "陕A111", "恒途车队", "BX-1", "JZ-1", "6101", "139", "西安路1号"}));
        // The first vehicle with the plate is marked.
        QCOMPARE(column("select 车辆状态 from 车辆档案 ORDER BY 编号"), (QStringList{"准备发车", ""}));
        QCOMPARE(column("select 当前委托单 from 车辆档案 where 编号='100001'"), QStringList{driverOrder});
        QCOMPARE(column("select 出车日期 from 车辆档案 where 编号='100001'"), QStringList{"2024-03-02"});

        // A partner hand-over with the partner and its second contact.
        QString partnerOrder;
        {
            TF_yw_wtd e;
            e.setTripType("同行外包");
            auto *button = e.findChild<QAction *>("edit4_button");
            QVERIFY(button->isEnabled());
            ModalScript script([](QDialog *d) {
                auto *p = static_cast<TF_xz_thxz *>(d);
                EXPECT_EQ(p->Edita, QString("F_yw_wtd"));
                // Ticks sub-branches and queries, then picks TH01 and its second contact.
                p->edit5->sub->setChecked(true);
                p->bbchaxClick();
                EXPECT(p->CDS_SQL->locate("同行编码", "TH01"));
                p->CDS_SQL3->moveTo(1);
                p->frame->run("bbSelect");
                return p->result();
            });
            button->trigger();
            QCOMPARE(script.seen, 1);
            e.edit4Exit(); // leaving 承运方名
            QCOMPARE(e.edit8->text(), QString("孙八"));
            grab(&e, "fleet_order_after_partner_pick");
            QCOMPARE(e.bbSaveClick(), TF_yw_wtd::SaveResult::Saved);
            partnerOrder = e.Edit1->text();
        }
        // The order stores the short name, the picked contact and that contact's phone.
        QCOMPARE(column("select 承运人名称 from 委托单 where 委托单号=?", {partnerOrder}), QStringList{"顺达"});
        QCOMPARE(column("select 承运人联系人 from 委托单 where 委托单号=?", {partnerOrder}), QStringList{"孙八"});
        QCOMPARE(column("select 承运人电话 from 委托单 where 委托单号=?", {partnerOrder}), QStringList{"TH01-2"});
    }
};

HENGTU_DB_TEST_MAIN(FleetPartnersTest)
#include "dbt_fleet_partners.moc"
