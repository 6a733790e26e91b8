// The rights dialog: every right round-trips, the operation-right rule, the
// tab boxes, and a change that the very next guarded action obeys.
#include "systest.h"
#include "shell/commands.h"
#include "system/U_sz_jbsz.h"
#include "system/U_xt_jsdy.h"
#include "system/U_xt_qxsz.h"
#include "platform/db/dataset.h"
#include "platform/ui/listframe.h"
#include "schema/schema.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QtTest>

using namespace systest;

// Tests the role-rights dialog TF_xt_qxsz against the 角色权限 table, one row per role and right name.
// The dialog's boxes must list exactly the schema's right names, grouped in tabs. Saving stores
// the ticked names in box order for the loaded role only, refuses when no box on the last,
// operation-rights tab is ticked, and drops names that match no box. A role is a 通用资料 row, and the
// last test drives the roles list and a data list through their commands to show that a saved
// change governs the very next guarded action.
class RightsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Ordered by ID, so comparisons also check the order in which the rows were written.
    QStringList stored(const QString &role)
    {
        return column("select 权限名称 from 角色权限 where 角色名称=? ORDER BY ID", {role});
    }
    // Roles are 通用资料 rows with category 角色定义; 停用 "0" keeps the role active.
    void addRole(const QString &code, const QString &name)
    {
        db().exec("insert into 通用资料 (分类, 编码, 名称, 备注, 停用) values (?, ?, ?, ?, ?)",
                  {"角色定义", code, name, QString(), "0"});
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env); }
    void cleanup()
    {
        // The forms opened through runTarget are held in these globals and must be deleted before
        // the environment is dropped; deleting a null pointer does nothing.
        delete F_xt_jsdy;
        delete F_sz_jbsz;
        env.reset();
    }

    void everyRightRoundTrips()
    {
        // The boxes are exactly the rights the schema knows, in storing order.
        QStringList boxes;
        // Each box pairs an object name (first, used by box()) with a right name (second, used by
        // boxOf()).
        for (const RightsTab &t : RightsTabs())
            for (const auto &b : t.boxes)
                boxes << b.second;
        QCOMPARE(boxes, schema::allRightNames());
        QVERIFY(boxes.contains("代收点提成计算"));

        addRole("02", "调度员");
        {
            TF_xt_qxsz d;
            d.load("调度员");
            // A newly added role loads with nothing ticked.
            QVERIFY(d.tickedRights().isEmpty());
            for (const QString &r : boxes)
                d.boxOf(r)->setChecked(true);
            QVERIFY(d.button1Click());
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(stored("调度员"), boxes);
        QVERIFY(lastShown("角色权限添加成功！", "物流管理系统"));
        // The log row's first field is empty for this action.
        QCOMPARE(logRows(), QStringList{"|新增角色权限|新增|权限设置"});
        TF_xt_qxsz again;
        // Loading with blanks around the role name still finds its rows.
        again.load(" 调度员 ");
        QCOMPARE(again.tickedRights(), boxes);
        // Saving unchanged stores the same rows again.
        QVERIFY(again.button1Click());
        QCOMPARE(stored("调度员"), boxes);
    }

    void anOperationRightIsRequired()
    {
        TF_xt_qxsz d;
        d.load("系统管理员");
        // The last tab holds the operation rights; unticking all of them must block the save.
        for (const auto &b : RightsTabs().last().boxes)
            d.box(b.first)->setChecked(false);
        const QStringList before = stored("系统管理员");
        QVERIFY(!d.button1Click());
        QVERIFY(lastShown("必须设置操作权限！", "提示信息"));
        // A refused save leaves the result at 0, QDialog::Rejected, and the stored rows untouched.
        QCOMPARE(d.result(), 0);
        QCOMPARE(stored("系统管理员"), before);
        QVERIFY(logRows().isEmpty());
    }

    void whatIsStoredIsWhatIsTicked_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("tick");     // boxes ticked before saving; "C_..." clicks a tab box
        QTest::addColumn<QStringList>("untick");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("print only") << QStringList{} << QStringList{"QX_7"} << QStringList{}
                                    << QStringList{"打印权限"};
        // Outer blanks are trimmed on load, so " 修改权限 " survives, while "新增 权限" and the unknown
        // "代收点提成" are dropped on save.
        QTest::newRow("unknown names vanish")
            << QStringList{"代收点提成", "新增 权限", " 修改权限 "} << QStringList{"QX_1"} << QStringList{}
            << QStringList{"新增权限", "修改权限"};
        // Clicking tab box C_JGYW ticks that whole tab; unticking JS_2 then takes one right back
        // out, and QX_3 adds one operation right.
        QTest::newRow("tab box then one off")
            << QStringList{} << QStringList{"C_JGYW", "QX_3"} << QStringList{"JS_2"}
            << QStringList{"收支明细", "司机付款", "同行付款", "代收货款", "分点对帐", "回扣管理", "赔付处理",
                           "业务提成", "代收点提成计算", "批量提付款", "批量代收款", "对帐单", "发到明细",
                           "回扣明细", "保险明细", "赔付明细", "删除权限"};
        // Two clicks on the same tab box leave that tab unticked, so the loaded 收货开单 and 配载发货 go
        // and only 打印权限 stays.
        QTest::newRow("tab box off again")
            << QStringList{"收货开单", "配载发货", "打印权限"} << QStringList{"C_CGYW", "C_CGYW"} << QStringList{}
            << QStringList{"打印权限"};
    }
    void whatIsStoredIsWhatIsTicked()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, tick);
        QFETCH(QStringList, untick);
        QFETCH(QStringList, expected);
        addRole("02", "调度员");
        for (const QString &r : existing)
            db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {"调度员", r});
        // Another role's row proves that saving replaces only the loaded role's rows; it is
        // checked at the end.
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {"会计", "收货开单"});
        TF_xt_qxsz d;
        d.load("调度员");
        for (const QString &b : tick) {
            // Tab boxes are clicked so their handler runs and ticks or clears the whole tab; plain
            // boxes only change state.
            if (b.startsWith("C_"))
                d.box(b)->click();
            else
                d.box(b)->setChecked(true);
        }
        for (const QString &b : untick)
            d.box(b)->setChecked(false);
        QVERIFY(d.button1Click());
        QCOMPARE(stored("调度员"), expected);
        QCOMPARE(stored("会计"), QStringList{"收货开单"});
    }

    void tabsAndLayout()
    {
        TF_xt_qxsz d;
        auto pages = d.findChildren<QTabWidget *>();
        QCOMPARE(pages.size(), 2);
        QStringList captions;
        for (QTabWidget *p : pages)
            for (int i = 0; i < p->count(); ++i)
                captions << p->tabText(i);
        // Captions are compared verbatim, including the two blanks on each side.
        QCOMPARE(captions, (QStringList{"  业务中心  ", "  结算中心  ", "  分析决策  ", "  行政车辆  ", "  对外关系  ",
                                         "  单据管理  ", "  基本设置  ", "  系统管理  ", "  操作权限  "}));
        QCOMPARE(d.windowTitle(), QStringLiteral("权限设置"));
        d.load("系统管理员");
        grab(&d, "rights_form");
    }

    void aChangeTakesEffectAtTheNextGuardedAction()
    {
        // Gives the packaging list one record, so bbDel has something to act on.
        db().exec("insert into 通用资料 (分类, 编码, 名称, 备注, 停用) values (?, ?, ?, ?, ?)",
                  {"包装方式", "01", "纸箱", QString(), "0"});
        Commands::runTarget("TF_sz_jbsz", "包装方式");
        TF_sz_jbsz *list = F_sz_jbsz;
        Commands::runTarget("TF_xt_jsdy", QString());
        TF_xt_jsdy *roles = F_xt_jsdy;
        // Selects the role whose rights the "waybill" command on the roles frame opens, as the
        // EXPECT_EQ inside the script checks.
        QVERIFY(roles->CDS_SQL->locate("名称", "系统管理员"));
        auto setDelete = [&](bool on) {
            ModalScript s([&](QDialog *d) {
                auto *q = qobject_cast<TF_xt_qxsz *>(d);
                EXPECT_EQ(q->editb, QStringLiteral("系统管理员"));
                q->boxOf("删除权限")->setChecked(on);
                q->button1Click();
                return q->result();
            });
            roles->frame->run("waybill");
        };
        setDelete(false);
        // Declines the delete confirmation, so once the right is back the delete stops at the
        // question and the record stays.
        Msg::scriptAnswers({false});
        list->frame->run("bbDel");
        // With 删除权限 just switched off, the refusal shows before any question is asked.
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        setDelete(true);
        Msg::scriptAnswers({false});
        list->frame->run("bbDel");
        QVERIFY(lastShown("请确认是否要删除", "物流管理系统"));
    }

    void commandTargetOpensOnlyARole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("role") << "系统管理员" << 1;
        QTest::newRow("no role") << "" << 0;
        QTest::newRow("unknown") << "无此角色" << 0;
        // Names that match no role, quote text included, open no dialog, yet runTarget still
        // reports success.
        QTest::newRow("hostile") << "系统管理员' or '1'='1" << 0;
    }
    void commandTargetOpensOnlyARole()
    {
        QFETCH(QString, role);
        QFETCH(int, dialogs);
        QString shownRole;
        ModalScript s([&](QDialog *d) {
            shownRole = qobject_cast<TF_xt_qxsz *>(d)->editb;
            return 0;
        });
        QVERIFY(Commands::runTarget("TF_xt_qxsz", role));
        QCOMPARE(s.seen, dialogs);
        if (dialogs)
            QCOMPARE(shownRole, role);
    }
};

HENGTU_DB_TEST_MAIN(RightsTest)
#include "dbt_system_rights.moc"
