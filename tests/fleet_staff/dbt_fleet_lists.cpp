// The vehicle register and the vehicle pick list: filters and scopes, the
// tags into the real order editor and order list (and stand-ins for later
// callers), add, change and delete through the editor, the find panel, the
// print and the exports.
#include "fleettest.h"
#include "fleet_staff/U_cl_clda.h"
#include "fleet_staff/U_cl_clgl.h"
#include "fleet_staff/U_xz_chel.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_yw_wtdlist.h"
#include "platform/report/engine.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/picklist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>

using namespace fleettest;

namespace {
// A caller of a later area, reduced to its global name and its fields.
struct StandIn {
    // Each field is a child QLineEdit whose object name is the field name, so a pick list finds
    // and fills it with findChild; the window is registered under the given global name, so a pick
    // list run for that name writes into these fields.
    QWidget window;
    StandIn(const QString &global, const QStringList &fields)
    {
        for (const QString &f : fields)
            (new QLineEdit(&window))->setObjectName(f);
        PickCallers::set(global, &window);
    }
    // Reads back the named field.
    QString text(const QString &f) { return window.findChild<QLineEdit *>(f)->text(); }
};

// A quote that ends a string literal, then a delete on the vehicle table. Each query given it must
// match nothing and still leave four vehicles in the table.
const QString kHostile = QStringLiteral("'; delete from 车辆档案; --");
}

class FleetListsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Four vehicles in branches A, AB, ABC and B, with the staff they name. Every expected list in
    // the tests comes from this data.
    static void seed()
    {
        addBranches();
        for (const char *n : {"张三", "李四", "王_五"})
            insertRow("员工档案", {{"员工号", QString::fromUtf8(n)}, {"姓名", QString::fromUtf8(n)}, {"单位编码", "A"}});
        // The plate is stored with spaces around it. plates() trims it, while locate() must be
        // given the stored text, as registerDelete does.
        addVehicle("100001", " 陕A111 ", "自有车辆", "张三", "A",
                   {{"合同号", "HT-1"}, {"车辆名称", "解放"}, {"车主姓名", "赵老板"}, {"司机电话", "13900000001"},
                    {"车型", "厢式"}, {"司机驾驶证", "JZ-1"}, {"行驶证号", "XS-1"}, {"营运证号", "YY-1"},
                    {"车属单位", "恒途车队"}, {"保险证号", "BX-1"}, {"司机身份证", "6101"}, {"司机地址", "西安路1号"},
                    {"吨位", 10.0}, {"年审", "2025-01-01"}});
        // Only vehicle with a state, so a find on 车辆状态 "准备" returns just 陕A222.
        addVehicle("100002", "陕A222", "社会车辆", "李四", "AB", {{"车辆状态", "准备发车"}});
        // The "%" in this name, with the "_" in driver 王_五, checks that both are matched as plain
        // characters.
        addVehicle("100003", "陕B333", "挂靠车辆", "王_五", "ABC", {{"车辆名称", "50%载"}});
        addVehicle("100004", "陕C444", "其他车辆", "张三", "B");
    }
    // Keeps the data set's row order and trims each plate, so " 陕A111 " compares as "陕A111".
    static QStringList plates(DataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, "车牌号").toString().trimmed();
        return out;
    }
    // Picks the branch by its item data (the code), not its text. sub decides whether branches
    // below it are included.
    static void choose(BranchScope *s, const QString &code, bool sub)
    {
        s->code->setCurrentIndex(s->code->findData(code));
        s->sub->setChecked(sub);
    }
    // By default the field is 编号 and every text is empty, so setFilter(f, "A", true) lists all
    // vehicles in A and below. A failed choose() only stops this helper; QTest records the
    // failure.
    static void setFilter(VehicleFilter &f, const QString &branch, bool sub, const QString &plate = {},
                          const QString &driver = {}, const QString &category = {}, const QString &field = "编号",
                          const QString &value = {})
    {
        choose(f.edit6, branch, sub);
        setFieldText(f.Edit1, plate);
        setFieldText(f.Edit2, driver);
        setFieldText(f.Edit3, category);
        QVERIFY(f.edit4->choose(field));
        f.edit5->setText(value);
    }
    // Runs the export of a window into a file and returns its rows.
    QList<QStringList> exportOf(ListFrame *frame, const QString &name, QString *proposed)
    {
        const QString file = QDir(env->folder()).filePath(name);
        // Removes any older file first, so the rows read back can only come from this export.
        QFile::remove(file);
        ModalScript script([&](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            if (!fd)
                return int(QDialog::Rejected);
            *proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
            fd->selectFile(file);
            return int(QDialog::Accepted);
        });
        frame->run("bbSaveAs");
        return sheetRows(file);
    }

private slots:
    // Registers the command sets once for all tests, before any window is opened.
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterWaybillCommands();
        RegisterFleetCommands();
    }
    void init()
    {
        // Each test gets a fresh, seeded environment, which cleanup() releases.
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        // The user works at AB; the register still offers every branch.
        FrmQdck->Filiale1ID = "AB";
    }
    void cleanup() { env.reset(); }

    // --- Register list ----------------------------------------------------------------------

    void registerQuery_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // The three vehicles in A, AB and ABC; 陕C444 is in B and never falls under A.
        const QStringList all{"陕A111", "陕A222", "陕B333"};
        // A alone, without sub-branches: only vehicle 100001 is in branch A.
        QTest::newRow("branch above the user's") << "A" << false << "" << "" << "" << "编号" << "" << QStringList{"陕A111"};
        QTest::newRow("with sub-branches") << "A" << true << "" << "" << "" << "编号" << "" << all;
        // From AB down: 陕A222 (AB) and 陕B333 (ABC), without 陕A111 (A).
        QTest::newRow("the user's own, with sub") << "AB" << true << "" << "" << "" << "编号" << ""
                                                  << QStringList{"陕A222", "陕B333"};
        QTest::newRow("a branch beside") << "B" << false << "" << "" << "" << "编号" << "" << QStringList{"陕C444"};
        QTest::newRow("plate") << "A" << true << "陕A222" << "" << "" << "编号" << "" << QStringList{"陕A222"};
        QTest::newRow("driver") << "A" << true << "" << "张三" << "" << "编号" << "" << QStringList{"陕A111"};
        QTest::newRow("driver underscore literal") << "A" << true << "" << "王_五" << "" << "编号" << ""
                                                   << QStringList{"陕B333"};
        QTest::newRow("category") << "A" << true << "" << "" << "挂靠车辆" << "编号" << "" << QStringList{"陕B333"};
        // The 编号 value matches part of the number: "0002" finds 100002.
        QTest::newRow("编号") << "A" << true << "" << "" << "" << "编号" << "0002" << QStringList{"陕A222"};
        // Each value appears only in vehicle 100001's fields; "0001" is the tail of phone
        // 13900000001.
        const QList<QPair<const char *, const char *>> fields{
            {"合同号", "HT"},      {"车辆名称", "解放"}, {"车主姓名", "赵"},      {"司机电话", "0001"}, {"车型", "厢"},
            {"司机驾驶证", "JZ"}, {"行驶证号", "XS"},   {"营运证号", "YY-1"}};
        for (const auto &f : fields)
            QTest::newRow(f.first) << "A" << true << "" << "" << "" << f.first << f.second << QStringList{"陕A111"};
        // As a plain character "%" matches only "50%载". Read as a wildcard it would also match 解放.
        QTest::newRow("percent literal") << "A" << true << "" << "" << "" << "车辆名称" << "%" << QStringList{"陕B333"};
        QTest::newRow("hostile") << "A" << true << "" << "" << "" << "编号" << kHostile << QStringList{};
        // A quoted always-true condition against the owner name must find nothing.
        QTest::newRow("quote") << "A" << true << "" << "" << "" << "车主姓名" << "' or ''='" << QStringList{};
    }
    void registerQuery()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, plate);
        QFETCH(QString, driver);
        QFETCH(QString, category);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        TF_cl_clgl w;
        // The branch starts at the user's own branch, AB, set in init().
        QCOMPARE(w.filter.edit6->branchCode(), QString("AB"));
        QCOMPARE(w.filter.edit6->code->count(), 4); // A, AB, ABC, B
        // Opening runs no query. Every command on the result stays off until 查询 returns rows.
        QCOMPARE(w.CDS_SQL->isOpen(), false);
        for (const char *c : {"bbxiugai", "bbDel", "bbshuaxin", "bbPrint", "bbSaveAs"})
            QVERIFY(!w.frame->isCommandEnabled(c));
        setFilter(w.filter, branch, sub, plate, driver, category, field, value);
        w.frame->run("bbchax");
        QCOMPARE(plates(w.CDS_SQL), expected);
        // The "no data" message is shown exactly when the result is empty.
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        for (const char *c : {"bbxiugai", "bbDel", "bbshuaxin", "bbPrint", "bbSaveAs"})
            QCOMPARE(w.frame->isCommandEnabled(c), !expected.isEmpty());
        QCOMPARE(w.MainGrid->isEnabled(), !expected.isEmpty());
        // No query, hostile text included, changes the table.
        QCOMPARE(count("select count(*) from 车辆档案"), 4);
    }

    void registerDelete()
    {
        TF_cl_clgl w;
        setFilter(w.filter, "A", true);
        w.frame->run("bbchax");
        // The padded plate as stored; see seed().
        QVERIFY(w.CDS_SQL->locate("车牌号", " 陕A111 "));
        // Answering No to the confirmation deletes nothing and writes no log row.
        Msg::scriptAnswers({false});
        w.frame->run("bbDel");
        QCOMPARE(count("select count(*) from 车辆档案"), 4);
        QCOMPARE(logRows(), QStringList{});
        Msg::scriptAnswers({true});
        w.frame->run("bbDel");
        // Yes removes the row from the table, from the open list and writes one log row keyed by
        // the plate.
        QCOMPARE(column("select 车牌号 from 车辆档案 ORDER BY 编号"), (QStringList{"陕A222", "陕B333", "陕C444"}));
        QCOMPARE(plates(w.CDS_SQL), (QStringList{"陕A222", "陕B333"}));
        QCOMPARE(logRows(), QStringList{"陕A111|删除车辆资料|删除|车辆管理"});
        // A refused right does nothing else.
        revokeRight("删除权限");
        w.frame->run("bbDel");
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(count("select count(*) from 车辆档案"), 3);
    }

    // An add from the register is listed after the next query only.
    void registerAddThenQuery()
    {
        TF_cl_clgl w;
        setFilter(w.filter, "AB", false);
        w.frame->run("bbchax");
        FrmQdck->Filiale1ID = "AB";
        FrmQdck->Filiale1 = "东区";
        ModalScript script([](QDialog *d) {
            auto *e = static_cast<TF_cl_clda *>(d);
            EXPECT_EQ(e->editc, QString("F_dd_clgl"));
            // The editor proposes the next number: seed() stops at 100004, so 100005.
            EXPECT_EQ(e->bianh->text(), QString("100005"));
            e->edit3->setText("陕N1");
            setFieldText(e->Edit5, "社会车辆");
            EXPECT(e->bbSaveClick());
            return e->result();
        });
        w.frame->run("waybill");
        // The list is not re-read after the save; the new vehicle appears only after 查询 below.
        QCOMPARE(plates(w.CDS_SQL), QStringList{"陕A222"});
        w.frame->run("bbchax");
        QCOMPARE(plates(w.CDS_SQL), (QStringList{"陕A222", "陕N1"}));
        QCOMPARE(column("select 单位名称 from 车辆档案 where 车牌号='陕N1'"), QStringList{"东区"});
    }

    void registerPrintAndExport()
    {
        // Print templates are copied from the source tree into the test folder before printing.
        QDir(env->folder()).mkpath("rep");
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_cl_clgl w;
        setFilter(w.filter, "A", true);
        w.frame->run("bbchax");
        const QString pdf = QDir(env->folder()).filePath("vehicles.pdf");
        {
            // Writes the shown report to a PDF instead of displaying it. Every dialog returns 0
            // and is counted in seen.
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return 0;
            });
            w.frame->run("bbPrint");
            QCOMPARE(script.seen, 1);
        }
        const QString text = pdfText(pdf);
        // Title, the three vehicles in A and below, seeded values such as tonnage 10.0, and the
        // total "合计：3 辆".
        for (const char *s : {"车辆档案表", "陕A111", "陕A222", "陕B333", "张三", "自有车辆", "厢式", "10.0", "合计：3 辆"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
        // Spaces are removed from the extracted text before the page footer is compared.
        QVERIFY2(QString(text).remove(' ').contains("第1页/共1页"), qPrintable(text));
        QVERIFY(!text.contains("陕C444"));
        QCOMPARE(F_report->editb, QString("报表名称:车辆档案表"));

        QString proposed;
        // Four rows: the header, then the three queried vehicles in list order.
        const QList<QStringList> rows = exportOf(w.frame, "register.xlsx", &proposed);
        QCOMPARE(proposed, QString("车辆档案.xlsx"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].mid(0, 4), (QStringList{"编号", "合同号", "车牌号", "类别"}));
        const QString first = rows[1].join(u'|'), last = rows[3].join(u'|');
        QVERIFY2(first.contains("陕A111") && first.contains("HT-1") && first.contains("赵老板"), qPrintable(first));
        QVERIFY2(last.contains("陕B333") && last.contains("50%载"), qPrintable(last));
        // The export log row has an empty key.
        QCOMPARE(logRows(), QStringList{"|导出车辆档案表|导出|车辆管理"});
    }

    // --- Vehicle pick list ------------------------------------------------------------------

    // Every tag: the real order editor and order list, stand-ins for the
    // analyses; an unknown tag writes nothing and closes.
    void pickTags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("caller");
        // Each entry is "field=value"; an empty value means the field must stay empty.
        QTest::addColumn<QStringList>("expected"); // field=value
        // The carrier button writes the driver to edit4 and the phone to edit9, leaving edit7 as
        // "旧电话". The plate button below leaves edit4 as "旧司机", puts the phone in edit7 and leaves
        // edit9 as "旧手机".
        QTest::newRow("order, carrier button") << "F_yw_wtdcl" << "F_yw_wtd"
            << QStringList{"edit4=张三", "edit6=陕A111", "suosdw=恒途车队", "baoxzh=BX-1", "edit10=JZ-1", "edit11=6101",
                           "edit9=13900000001", "edit5=西安路1号", "edit7=旧电话"};
        QTest::newRow("order, plate button") << "F_yw_wtdclxz" << "F_yw_wtd"
            << QStringList{"edit4=旧司机", "edit6=陕A111", "suosdw=恒途车队", "baoxzh=BX-1", "edit10=JZ-1", "edit11=6101",
                           "edit7=13900000001", "edit5=西安路1号", "edit9=旧手机"};
        QTest::newRow("order list, carrier") << "F_yw_wtdlistr" << "F_yw_wtdlist" << QStringList{"edit2=张三", "edit3=陕A111"};
        QTest::newRow("order list, plate") << "F_yw_wtdlistc" << "F_yw_wtdlist" << QStringList{"edit2=张三", "edit3=陕A111"};
        QTest::newRow("driver summary") << "F_fx_sjhz" << "F_fx_sjhz" << QStringList{"edit1=张三"};
        QTest::newRow("trip gross profit") << "F_fx_dcml" << "F_fx_dcml" << QStringList{"edit1=张三"};
        QTest::newRow("payable aging") << "F_fx_yfzl" << "F_fx_yfzl" << QStringList{"edit1=张三"};
        // The suffix after the dot names the one field that gets the plate; the other stays empty.
        QTest::newRow("vehicle analysis 1") << "F_fx_clfx.edit1" << "F_fx_clfx" << QStringList{"edit1=陕A111", "edit3="};
        QTest::newRow("vehicle analysis 3") << "F_fx_clfx.edit3" << "F_fx_clfx" << QStringList{"edit3=陕A111", "edit1="};
        // The window is registered as F_fx_clfx, but the tag is another name, so both fields keep
        // their empty text.
        QTest::newRow("unknown tag") << "F_cw_sjfk" << "F_fx_clfx" << QStringList{"edit1=", "edit3="};
    }
    void pickTags()
    {
        QFETCH(QString, tag);
        QFETCH(QString, caller);
        QFETCH(QStringList, expected);
        // With the user at A the list holds vehicle 100001, which the script picks.
        FrmQdck->Filiale1ID = "A";
        std::unique_ptr<TF_yw_wtd> order;
        std::unique_ptr<TF_yw_wtdlist> list;
        std::unique_ptr<StandIn> standIn;
        QWidget *window = nullptr;
        if (caller == "F_yw_wtd") {
            order = std::make_unique<TF_yw_wtd>();
            // Earlier values that a tag must either overwrite or leave alone.
            order->edit4->setText("旧司机");
            order->edit7->setText("旧电话");
            order->edit9->setText("旧手机");
            window = order.get();
        } else if (caller == "F_yw_wtdlist") {
            list = std::make_unique<TF_yw_wtdlist>();
            window = list.get();
        } else {
            standIn = std::make_unique<StandIn>(caller, QStringList{"edit1", "edit3"});
            window = &standIn->window;
        }
        int result = -1;
        ModalScript script([&](QDialog *d) {
            auto *p = qobject_cast<TF_xz_chel *>(d);
            // The pick list shown must be the global F_xz_chel, opened with Edita set to the tag.
            EXPECT(p && p == F_xz_chel && p->Edita == tag);
            EXPECT(p->CDS_SQL->locate("编号", "100001"));
            p->frame->run("bbSelect");
            result = p->result();
            return result;
        });
        // Opens the pick list for the tag; the script above runs inside its modal loop.
        QVERIFY(Commands::runTarget("TF_xz_chel", tag));
        QCOMPARE(script.seen, 1);
        QCOMPARE(result, int(QDialog::Accepted));
        for (const QString &e : expected) {
            // Everything before the first "=" names the field and everything after it is the
            // expected text; "edit3=" expects "".
            const QString field = e.section('=', 0, 0);
            auto *w = window->findChild<QLineEdit *>(field);
            QVERIFY2(w, qPrintable(field));
            QCOMPARE(w->text(), e.section('=', 1));
        }
    }

    // Opening: the user's branches, grouped by category and expanded.
    void pickOpensGrouped()
    {
        // A covers A, AB and ABC: three vehicles in three categories, so three groups, all
        // expanded on opening.
        FrmQdck->Filiale1ID = "A";
        TF_xz_chel p;
        QCOMPARE(plates(p.CDS_SQL).size(), 3);
        QVERIFY(!plates(p.CDS_SQL).contains("陕C444"));
        QCOMPARE(p.MainGrid->groupField(), QString("类别"));
        QCOMPARE(p.MainGrid->groupCount(), 3);
        for (int g = 0; g < 3; ++g)
            QVERIFY(p.MainGrid->isGroupExpanded(g));
        for (const char *c : {"bbSelect", "bbAdd", "bbxiugai", "bbshanchu", "bbchax", "bbshuaxin", "bbSaveAs"})
            QVERIFY(p.frame->isCommandEnabled(c));
        QVERIFY(p.frame->findPanel->isHidden());
        // The plate and driver choices are read when they first drop down.
        setFieldText(p.filter.Edit2, "李四");
        p.filter.Edit1->showPopup();
        p.filter.Edit2->showPopup();
        // The plate list is not limited to the user's branches: an empty entry and four plates,
        // with B's 陕C444 last. The driver list is an empty entry and the three staff.
        QCOMPARE(p.filter.Edit1->count(), 5); // empty and every plate, every branch
        QCOMPARE(p.filter.Edit1->itemText(4), QString("陕C444"));
        QCOMPARE(p.filter.Edit2->count(), 4);
        QCOMPARE(p.filter.Edit2->currentText(), QString("李四"));
        p.filter.Edit1->hidePopup();
        p.filter.Edit2->hidePopup();
        // 查询 with the shared filter, grouped again.
        setFilter(p.filter, "A", true, "", "", "", "编号", "");
        QVERIFY(p.bbchaxClick());
        QCOMPARE(p.MainGrid->groupCount(), 3);
        // In B the hostile number matches nothing, so 选择 and the grid are switched off.
        setFilter(p.filter, "B", false, "", "", "", "编号", kHostile);
        QVERIFY(!p.bbchaxClick());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!p.frame->isCommandEnabled("bbSelect") && !p.MainGrid->isEnabled());
        // Hiding the group panel keeps the grouping.
        setFilter(p.filter, "A", true);
        p.bbchaxClick();
        // The first trigger shows the group panel and the second hides it again; the grouping on
        // 类别 stays, and expand and collapse are then off.
        p.MainGrid->actShowGroups->trigger();
        QVERIFY(p.MainGrid->groupPanelVisible());
        p.MainGrid->actShowGroups->trigger();
        QCOMPARE(p.MainGrid->groupField(), QString("类别"));
        QVERIFY(!p.MainGrid->actExpand->isEnabled() && !p.MainGrid->actCollapse->isEnabled());
        grab(&p, "fleet_vehicle_picklist");
    }

    // "选择" and "修改" on an empty list do nothing: the caller's carrier
    // fields survive and the list stays open.
    void pickEmptyList()
    {
        // No vehicle's branch falls under ABC9, so the list opens empty.
        FrmQdck->Filiale1ID = "ABC9";
        TF_yw_wtd order;
        order.edit4->setText("王师傅");
        order.edit6->setText("陕Q1");
        TF_xz_chel p;
        p.Edita = "F_yw_wtdcl";
        QCOMPARE(p.CDS_SQL->recordCount(), 0);
        QVERIFY(!p.MainGrid->isEnabled());
        // 选择 stays enabled on an empty list, but running it neither accepts the dialog nor writes
        // into the order.
        QVERIFY(p.frame->isCommandEnabled("bbSelect"));
        p.frame->run("bbSelect");
        QCOMPARE(p.result(), 0);
        QCOMPARE(order.edit4->text(), QString("王师傅"));
        QCOMPARE(order.edit6->text(), QString("陕Q1"));
        // 修改 must not open the editor: no dialog is seen.
        ModalScript script([](QDialog *) { return 0; });
        p.frame->run("bbxiugai");
        QCOMPARE(script.seen, 0);
        QCOMPARE(count("select count(*) from 车辆档案"), 4);
    }

    void pickAddChangeDelete()
    {
        FrmQdck->Filiale1ID = "A";
        TF_xz_chel p;
        // Add: listed at once, groups expanded.
        {
            // The editor opened from this list has editc F_xz_clxz. 其他车辆 adds a fourth category,
            // which must appear as an expanded group without a new query.
            ModalScript script([](QDialog *d) {
                auto *e = static_cast<TF_cl_clda *>(d);
                EXPECT_EQ(e->editc, QString("F_xz_clxz"));
                e->edit3->setText("陕N9");
                setFieldText(e->Edit5, "其他车辆");
                EXPECT(e->bbSaveClick());
                return e->result();
            });
            p.frame->run("bbAdd");
        }
        QVERIFY(plates(p.CDS_SQL).contains("陕N9"));
        QCOMPARE(p.MainGrid->groupCount(), 4);
        for (int g = 0; g < 4; ++g)
            QVERIFY(p.MainGrid->isGroupExpanded(g));
        // Change: writes the current row.
        QVERIFY(p.CDS_SQL->locate("车牌号", "陕A222"));
        {
            ModalScript script([](QDialog *d) {
                auto *e = static_cast<TF_cl_clda *>(d);
                EXPECT_EQ(e->editc, QString("F_xz_chel"));
                EXPECT_EQ(e->edit3->text(), QString("陕A222"));
                e->edit14->setText("李四四");
                EXPECT(e->bbSaveClick());
                return e->result();
            });
            p.frame->run("bbxiugai");
        }
        QCOMPARE(column("select 司机 from 车辆档案 where 车牌号='陕A222'"), QStringList{"李四四"});
        // Four seeded vehicles plus 陕N9.
        QCOMPARE(count("select count(*) from 车辆档案"), 5);
        // Delete: No leaves everything; Yes removes it from list and table.
        Msg::scriptAnswers({false});
        p.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 车辆档案"), 5);
        Msg::scriptAnswers({true});
        p.frame->run("bbshanchu");
        QVERIFY(!plates(p.CDS_SQL).contains("陕A222"));
        QCOMPARE(count("select count(*) from 车辆档案 where 车牌号='陕A222'"), 0);
        // The last column of each log row names the window: 车辆档案 for the add, 修改车辆档案 for the
        // change, 选择车辆 for the delete.
        QCOMPARE(logRows(), (QStringList{"陕N9|新增车辆档案|新增|车辆档案", "陕A222|修改车辆档案|修改|修改车辆档案",
                                         "陕A222|删除车辆资料|删除|选择车辆"}));
    }

    void findPanel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        // The label 司机姓名 searches column 司机. In A and below "张" finds 陕A111; 陕C444 has the same
        // driver but is in B.
        QTest::newRow("driver name searches 司机") << "司机姓名" << "张" << "A" << true << QStringList{"陕A111"};
        QTest::newRow("driver elsewhere") << "司机姓名" << "张" << "B" << false << QStringList{"陕C444"};
        // An empty value puts no condition on the field, so every vehicle in scope is listed.
        QTest::newRow("empty state: every vehicle") << "车辆状态" << "" << "A" << true
                                                    << QStringList{"陕A111", "陕A222", "陕B333"};
        QTest::newRow("state") << "车辆状态" << "准备" << "A" << true << QStringList{"陕A222"};
        QTest::newRow("owner unit") << "车属单位" << "车队" << "A" << true << QStringList{"陕A111"};
        // "陕" is in every plate, yet only AB's own vehicle is found without sub-branches.
        QTest::newRow("plate, own branch only") << "车牌号" << "陕" << "AB" << false << QStringList{"陕A222"};
        QTest::newRow("hostile") << "合同号" << kHostile << "A" << true << QStringList{};
    }
    void findPanel()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        FrmQdck->Filiale1ID = "A";
        TF_xz_chel p;
        // This command shows the find panel, which is hidden when the list opens.
        p.frame->run("dxBarLargeButton4");
        QVERIFY(!p.frame->findPanel->isHidden());
        // The panel's scope offers all four branches.
        QCOMPARE(p.frame->findPanel->scope->code->count(), 4);
        QVERIFY(p.frame->findPanel->field->choose(field));
        p.frame->findPanel->editz2->setText(value);
        choose(p.frame->findPanel->scope, branch, sub);
        // Clears earlier messages, so the check below sees only this search.
        Msg::clearShown();
        p.frame->findPanel->Buttonz5->click();
        QCOMPARE(plates(p.CDS_SQL), expected);
        QCOMPARE(lastShown("没有相关数据！", "物流管理系统"), expected.isEmpty());
        for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin"})
            QCOMPARE(p.frame->isCommandEnabled(c), !expected.isEmpty());
        // 选择 and 输出 are left as they were.
        QVERIFY(p.frame->isCommandEnabled("bbSelect") && p.frame->isCommandEnabled("bbSaveAs"));
        QCOMPARE(count("select count(*) from 车辆档案"), 4);
        // A screenshot is taken for one data row only.
        if (QTest::currentDataTag() == QString("empty state: every vehicle")) {
            p.show();
            grab(&p, "fleet_vehicle_findpanel");
        }
    }

    void pickExport()
    {
        FrmQdck->Filiale1ID = "A";
        TF_xz_chel p;
        QString proposed;
        // Exports the list as opened, with no query run: A's three vehicles.
        const QList<QStringList> rows = exportOf(p.frame, "pick.xlsx", &proposed);
        QCOMPARE(proposed, QString("选择车辆.xlsx"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"编号", "车牌号", "车型"}));
        QStringList firsts;
        for (int r = 1; r < rows.size(); ++r)
            firsts << rows[r].value(0);
        // The row order is not part of the check, so the numbers are sorted first.
        firsts.sort();
        QCOMPARE(firsts, (QStringList{"100001", "100002", "100003"}));
        QCOMPARE(logRows(), QStringList{"|导出车辆资料|导出|选择车辆"});
    }

    void grabRegister()
    {
        TF_cl_clgl w;
        setFilter(w.filter, "A", true);
        w.frame->run("bbchax");
        w.resize(1200, 500);
        grab(&w, "fleet_register");
        // An editor shown in add mode; one screenshot is taken per page.
        TF_cl_clda e;
        e.edita = "新增";
        e.edit3->setText("陕A999");
        for (int i = 0; i < e.pages->count(); ++i) {
            e.pages->setCurrentIndex(i);
            grab(&e, QString("fleet_editor_page%1").arg(i + 1));
        }
    }
};

HENGTU_DB_TEST_MAIN(FleetListsTest)
#include "dbt_fleet_lists.moc"
