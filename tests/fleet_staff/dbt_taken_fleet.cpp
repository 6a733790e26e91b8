// Numbers of the vehicle and employee editors that another workstation saves
// at the same instant: each refuses as its own check does, nothing written.
#include "takentest.h"
#include "fleet_staff/U_cl_clda.h"
#include "fleet_staff/U_xz_ygzl.h"
#include "shell/commands.h"
#include "platform/ui/editors.h"

#include <QComboBox>
#include <QLineEdit>

using namespace takentest;

// Each data row names the row the other workstation inserts, drives one editor's save and gives
// the refusal expected; run() checks it.
class TakenFleetTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase()
    {
        // initTestCase runs once, so both command sets are registered before the first init().
        RegisterSystemCommands();
        RegisterFleetCommands();
    }
    // Every row starts from a fresh logged-in environment whose setup also adds the branch rows.
    void init() { QVERIFY(startLoggedIn(env, [] { addBranches(); })); }
    void cleanup()
    {
        // Clearing the modal runner keeps one row's dialog handler from reaching the next.
        Modal::setRunner({});
        env.reset();
    }

    void numberTakenMeanwhile_data()
    {
        columns();
        // The number is proposed and cannot be typed; the check leaves the focus.
        QTest::newRow("车辆档案 新增: the number proposed")
            << Taken{"车辆档案", "编号", "100001", "车牌号"} << Drive([](const auto &take) {
                   TF_cl_clda e;
                   // The editor proposes 100001 on opening, the same number the other workstation
                   // inserts.
                   EXPECT_EQ(e.bianh->text(), QString("100001"));
                   e.edita = "新增";
                   e.edit3->setText("陕A900");
                   setFieldText(e.Edit5, "自有车辆");
                   e.edit14->setText("王师傅");
                   e.edit3->setFocus();
                   // take() starts the other workstation's insert just before saving, so its open
                   // transaction overlaps the save.
                   take();
                   return press(&e, [&] { return e.bbSaveClick(); });
               })
            << "该编号重复,请重新输入！" << "提示信息" << "edit3" << QString();
        QTest::newRow("员工档案 保存")
            << Taken{"员工档案", "员工号", "E900", "姓名"} << Drive([](const auto &take) {
                   TF_xz_ygzl d;
                   // The expected focus is Edit8, this field, although the focus was put on Edit9
                   // before saving.
                   d.Edit8->setText("E900");
                   d.Edit9->setText("本机员工");
                   d.Edit9->setFocus();
                   take();
                   return press(&d, [&] { return d.bbSaveClick(); });
               })
            << "本员工号已经存在，请重新输入员工号！" << "物流管理系统" << "Edit8" << QString();
    }
    void numberTakenMeanwhile() { run(*env); }
};

HENGTU_DB_TEST_MAIN(TakenFleetTest)
#include "dbt_taken_fleet.moc"
