// Employees: the editor's defaults, checks and saves, photos, the list with
// its filters and delete, personnel changes (also beside a change at another
// workstation) and their query window, and the employee statistics with
// their bands.
#include "fleettest.h"
#include "support/otherworkstation.h"
#include "fleet_staff/fleet.h"
#include "fleet_staff/U_xz_bdcx.h"
#include "fleet_staff/U_xz_rsbg.h"
#include "fleet_staff/U_xz_ygda.h"
#include "fleet_staff/U_xz_yghz.h"
#include "fleet_staff/U_xz_ygzl.h"
#include "shell/DM.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "system/U_xt_xzyhgl.h"
#include "system/U_xz_ywy.h"
#include "platform/db/dataset.h"
#include "platform/os/routines.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/imagefield.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace fleettest;

namespace {
// Answers the next open dialog with this file.
struct ChooseFile {
    // Lives only as long as the ChooseFile object, so each caller scopes it to the one picker
    // click it should answer.
    ModalScript script;
    explicit ChooseFile(const QString &file)
        : script([file](QDialog *d) {
              // Any dialog that is not a file dialog, and any empty file name, gets Rejected;
              // otherwise the given file is selected and the dialog is Accepted.
              auto *fd = qobject_cast<QFileDialog *>(d);
              if (!fd || file.isEmpty())
                  return int(QDialog::Rejected);
              fd->selectFile(file);
              return int(QDialog::Accepted);
          })
    {
    }
};

// Inserts one 员工档案 row in a working state (正常, 运营部, 职员, 大学, 普通员工) under the given number, name and
// branch code.
void addEmployee(const QString &no, const QString &name, const QString &branch, const QHash<QString, QVariant> &more = {})
{
    QHash<QString, QVariant> v{{"员工号", no}, {"姓名", name}, {"单位编码", branch}, {"工作状态", "正常"},
                               {"员工状态", "正常"}, {"部门名称", "运营部"}, {"职位名称", "职员"}, {"学历", "大学"},
                               {"员工类型", "普通员工"}};
    // QHash::insert replaces an existing key, so entries in "more" override the defaults; for
    // example {"部门名称", ""} in the statistics test gives an employee with no department.
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow("员工档案", v);
}

// Collects the 员工号 column in the dataset's record order, so a comparison against it also checks
// the order of the list.
QStringList numbers(DataSet *ds)
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->valueAt(r, "员工号").toString();
    return out;
}
} // namespace

class StaffTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Runs inside startLoggedIn for every test: branches, plus two departments and two posts in
    // 通用资料, each with code equal to name, which the editors' pickers offer.
    static void seed()
    {
        addBranches();
        for (const char *d : {"运营部", "财务部"})
            insertRow("通用资料", {{"分类", "部门名称"}, {"编码", QString::fromUtf8(d)}, {"名称", QString::fromUtf8(d)}});
        for (const char *p : {"职员", "经理"})
            insertRow("通用资料", {{"分类", "职位名称"}, {"编码", QString::fromUtf8(p)}, {"名称", QString::fromUtf8(p)}});
    }
    // Paths are inside the per-test environment folder, which is discarded in cleanup.
    QString file(const QString &name) const { return QDir(env->folder()).filePath(name); }
    // Writes a solid 40 by 30 picture with red 200, green 30 and blue 30 in the given format; the
    // photo test checks these size and colour values after storage.
    QString writePicture(const QString &name, const char *format)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        const QString f = file(name);
        img.save(f, format);
        return f;
    }
    // A new employee through the editor.
    bool saveNew(const QString &no, const QString &name)
    {
        TF_xz_ygzl d;
        d.Edit8->setText(no);
        d.Edit9->setText(name);
        return d.bbSaveClick();
    }

private slots:
    // Registers the system and fleet commands once for the whole run, before any per-test
    // environment exists.
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterFleetCommands();
    }
    // Each test starts from a fresh logged-in database and a server clock fixed at 2026-12-14
    // 09:30; every date expectation below (today, the first of the month, the bands) is derived
    // from that instant.
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    }
    // Drops the environment and restores the clock, so no data or time leaks into the next test or
    // data row.
    void cleanup()
    {
        env.reset();
        ServerClock::reset();
    }

    void editorDefaultsAndChecks()
    {
        // A fresh editor takes its branch and recorder fields from the logged-in user in FrmQdck
        // and its record time from the server clock.
        TF_xz_ygzl d;
        QCOMPARE(BranchCodeOf(d.Edit1), FrmQdck->Filiale1ID);
        QCOMPARE(d.Edit2->text(), FrmQdck->Filiale1);
        QCOMPARE(d.Edit5->text(), QString("正常"));
        QCOMPARE(d.Edit10->currentText(), QString("普通员工"));
        QCOMPARE(d.edit34->currentText(), QString("男"));
        QCOMPARE(d.Edit28->value(), 0.0);
        QCOMPARE(d.Edit29->text(), FrmQdck->User_Name);
        QCOMPARE(d.edit35->text(), FrmQdck->User_Name);
        // Only the minutes are compared, so any seconds part of the record time does not matter.
        QVERIFY(d.Edit30->text().startsWith("2026-12-14 09:30"));
        QVERIFY(d.bbSave->isEnabled() && !d.bbxiugai->isEnabled() && !d.SeSkinButton1->isEnabled());
        // Checks of a save, in order.
        QVERIFY(!d.bbSaveClick());
        // An empty number is refused before the name is looked at.
        QVERIFY(lastShown("员工号不能为空！", "物流管理系统"));
        d.Edit8->setText("E1");
        QVERIFY(!d.bbSaveClick());
        QVERIFY(lastShown("员工姓名不能为空！", "物流管理系统"));
        // The row is added only after the editor opened, so the duplicate check reads the table at
        // save time and not when the dialog was built.
        addEmployee("E1", "旧人", "A");
        d.Edit9->setText("张三");
        QVERIFY(!d.bbSaveClick());
        QVERIFY(lastShown("本员工号已经存在，请重新输入员工号！", "物流管理系统"));
        // Saved without birth date, education, department or post.
        d.Edit8->setText(" E2 ");
        QVERIFY(d.bbSaveClick());
        QVERIFY(lastShown("员工档案保存成功！", "物流管理系统"));
        // After a successful save the editor is in change mode: save off, 修改 on, and the number
        // field locked.
        QVERIFY(!d.bbSave->isEnabled() && d.bbxiugai->isEnabled() && !d.Edit8->isEnabled());
        auto r = db().query("select 姓名, 出生月份, 工作状态, 员工状态, 记录人, 单位编码, 照片 from 员工档案 where 员工号='E2'").rows;
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].value(0).toString(), QString("张三"));
        QVERIFY(r[0].value(1).toString().isEmpty());
        QCOMPARE(r[0].value(2).toString(), QString("正常"));
        QCOMPARE(r[0].value(3).toString(), QString("正常"));
        QVERIFY(r[0].value(6).toByteArray().isEmpty());
        // Exactly one log row: the number, the action text, the kind and the table.
        QCOMPARE(logRows(), QStringList{"E2|新增员工档案|新增|员工档案"});
        // A change needs education, department and post, in that order.
        QVERIFY(!d.bbxiugaiClick());
        // Education is checked first, then department, then post; each refusal shows its own
        // message and writes nothing.
        QVERIFY(lastShown("员工学历不能为空！", "物流管理系统"));
        setFieldText(d.edit33, "大学");
        QVERIFY(!d.bbxiugaiClick());
        QVERIFY(lastShown("必须分配一个部门！", "物流管理系统"));
        setFieldText(d.Edit3, "运营部");
        QVERIFY(!d.bbxiugaiClick());
        QVERIFY(lastShown("必须分配一个职位！", "物流管理系统"));
        setFieldText(d.Edit4, "职员");
        // The birth month is stored as month-day: 1990-03-07 gives "03-07".
        d.date1->setText("1990-03-07");
        QVERIFY(d.bbxiugaiClick());
        QCOMPARE(column("select 出生月份 from 员工档案 where 员工号='E2'"), QStringList{"03-07"});
        // Deleted meanwhile: the change is refused.
        db().exec("delete from 员工档案 where 员工号='E2'");
        // 修改 does not recreate a row that was deleted under it: it refuses, and the count stays 0.
        QVERIFY(!d.bbxiugaiClick());
        QVERIFY(lastShown("本员工号不存在，请检查！", "物流管理系统"));
        QCOMPARE(count("select count(*) from 员工档案 where 员工号='E2'"), 0);
    }

    void birthMonthStaysWithoutDate()
    {
        // The row carries a birth date and an already stored birth month "03-07".
        addEmployee("E1", "张三", "A", {{"出生日期", "1990-03-07"}, {"出生月份", "03-07"}});
        TF_xz_ygzl d;
        QVERIFY(d.load("E1", true));
        // Loading leaves the age field empty; it is filled only when the date field is left.
        QCOMPARE(d.Edit12->text(), QString(""));
        d.date1Exit();
        // From 1990-03-07 to 2026-12-14 is 36 whole years, since 7 March has already passed in
        // 2026.
        QCOMPARE(d.Edit12->text(), QString("36"));
        d.date1->clear();
        // A change saved with the date cleared still succeeds: the loaded row supplies education,
        // department and post from addEmployee's defaults.
        QVERIFY(d.bbxiugaiClick());
        // Clearing the date does not blank the stored birth month.
        QCOMPARE(column("select 出生月份 from 员工档案 where 员工号='E1'"), QStringList{"03-07"});
    }

    // Two editors open at once save one number: the second is refused.
    void oneNumberFromTwoEditors()
    {
        // Both editors are built before either saves, so neither can see the other's number until
        // save time.
        TF_xz_ygzl a, b;
        for (TF_xz_ygzl *d : {&a, &b}) {
            d->Edit8->setText("E9");
            d->Edit9->setText("同号");
        }
        QVERIFY(a.bbSaveClick());
        // The loser keeps its save button on, so the user can enter another number and try again
        // in the same dialog.
        QVERIFY(!b.bbSaveClick());
        QVERIFY(lastShown("本员工号已经存在，请重新输入员工号！", "物流管理系统"));
        QVERIFY(b.bbSave->isEnabled());
        QCOMPARE(count("select count(*) from 员工档案 where 员工号='E9'"), 1);
        // The refused save writes no log row.
        QCOMPARE(logRows().size(), 1);
    }

    void photos()
    {
        // Two valid pictures with the same content and a third file that is not a picture at all.
        const QString jpg = writePicture("p.jpg", "JPG");
        const QString png = writePicture("p.png", "PNG");
        QFile bad(file("bad.png"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        QFile jf(jpg);
        QVERIFY(jf.open(QIODevice::ReadOnly));
        // The raw JPG bytes, compared below with what is stored.
        const QByteArray jpgBytes = jf.readAll();
        {
            TF_xz_ygzl d;
            d.Edit8->setText("P1");
            d.Edit9->setText("照片一");
            {
                // The chooser is scoped to this one click and is gone before the save.
                ChooseFile c(jpg);
                QVERIFY(d.picButtonClick());
            }
            // The chosen path is shown in the editor's pic field.
            QCOMPARE(d.pic->text(), jpg);
            QVERIFY(d.bbSaveClick());
            grab(&d, "employee_editor");
        }
        // A JPG is stored byte for byte as the file held it.
        QCOMPARE(db().scalar("select 照片 from 员工档案 where 员工号='P1'").toByteArray(), jpgBytes);
        {
            TF_xz_ygzl d;
            d.Edit8->setText("P2");
            d.Edit9->setText("照片二");
            ChooseFile c(png);
            QVERIFY(d.picButtonClick());
            QVERIFY(d.bbSaveClick());
        }
        const QByteArray stored = db().scalar("select 照片 from 员工档案 where 员工号='P2'").toByteArray();
        // The PNG is not stored as its own file bytes; the stored bytes must start with this fixed
        // pair.
        QVERIFY(stored.startsWith("\xFF\xD8"));
        const QImage back = ImageField::decode(stored);
        QCOMPARE(back.size(), QSize(40, 30));
        // The read-back is compared loosely: same 40 by 30 size, and red within 10 of 200 at the
        // centre.
        QVERIFY(qAbs(back.pixelColor(20, 15).red() - 200) < 10);
        // A PNG with transparency: its transparent half is stored white. Qt
        // reads a name ending in "@2x" as a picture for a doubled screen: it
        // is still stored at its pixel size, the right half blue to the end.
        QImage clear(40, 30, QImage::Format_ARGB32);
        // The left half (x 0 to 19) stays fully transparent; the right half is opaque blue 200.
        clear.fill(Qt::transparent);
        for (int y = 0; y < 30; ++y)
            for (int x = 20; x < 40; ++x)
                clear.setPixelColor(x, y, QColor(30, 30, 200));
        // The same transparent picture is saved under a plain name and under a name ending in
        // "@2x", to show that the name does not change the stored size.
        for (const auto &[no, name] : {std::pair{"P3", "clear.png"}, std::pair{"P4", "x@2x.png"}}) {
            QVERIFY(clear.save(file(name), "PNG"));
            {
                TF_xz_ygzl d;
                d.Edit8->setText(no);
                d.Edit9->setText(QString("照片") + no);
                ChooseFile c(file(name));
                QVERIFY(d.picButtonClick());
                // The loaded image keeps its 40 by 30 pixel size with a device pixel ratio of 1,
                // whatever the file name.
                QCOMPARE(d.Image->image().size(), QSize(40, 30));
                QCOMPARE(d.Image->image().devicePixelRatio(), 1.0);
                QVERIFY(d.bbSaveClick());
            }
            // The row is read with a bound parameter for the number.
            const QImage flat = ImageField::decode(
                db().scalar("select 照片 from 员工档案 where 员工号=?", {QString(no)}).toByteArray());
            QCOMPARE(flat.size(), QSize(40, 30));
            // Points on the transparent left must come back nearly white, with lightness above 245
            // of 255.
            for (const QPoint &p : {QPoint(1, 1), QPoint(5, 15), QPoint(18, 28)})
                QVERIFY2(flat.pixelColor(p).lightness() > 245, name);
            // Points on the right must stay blue: blue within 10 of 200 and red under 50.
            for (const QPoint &p : {QPoint(21, 1), QPoint(35, 15), QPoint(38, 28)})
                QVERIFY2(qAbs(flat.pixelColor(p).blue() - 200) < 10 && flat.pixelColor(p).red() < 50, name);
        }
        // Opened from the list: the photo shows; an update without a choice
        // keeps the stored bytes.
        {
            TF_xz_ygzl d;
            // Opened with true, as from the list: the stored photo is shown but not counted as a
            // new choice.
            QVERIFY(d.load("P1", true));
            QVERIFY(d.Image->hasPicture());
            QVERIFY(!d.Image->chosen());
            setFieldText(d.Edit3, "运营部");
            setFieldText(d.Edit4, "职员");
            setFieldText(d.edit33, "大学");
            QVERIFY(d.bbxiugaiClick());
        }
        // With no new choice, 修改 leaves the stored photo bytes exactly as they were.
        QCOMPARE(db().scalar("select 照片 from 员工档案 where 员工号='P1'").toByteArray(), jpgBytes);
        // From the pick list: no photo, changes keep it.
        {
            TF_xz_ygzl d;
            // Opened with false, as from the pick list: no photo is loaded.
            QVERIFY(d.load("P1", false));
            QVERIFY(!d.Image->hasPicture());
        }
        // An unreadable file: the error box, photo and name unchanged.
        {
            TF_xz_ygzl d;
            {
                // A valid picture is chosen first, so the failed choice below has something to
                // leave alone.
                ChooseFile c(png);
                QVERIFY(d.picButtonClick());
            }
            ChooseFile c(file("bad.png"));
            // The unreadable file makes picButtonClick return false and show an error box, while
            // the earlier path and picture remain.
            QVERIFY(!d.picButtonClick());
            QCOMPARE(Msg::shown().last().kind, Msg::Kind::Error);
            QCOMPARE(d.pic->text(), png);
            QVERIFY(d.Image->hasPicture());
            // "添加" clears it.
            d.bbTianJiaClick();
            QVERIFY(!d.Image->hasPicture());
            QCOMPARE(d.pic->text(), QString(""));
        }
    }

    // "添加" after a save: the next employee in the same dialog.
    void addAfterSave()
    {
        // After a save, 添加 returns the same dialog to new-entry mode with the number unlocked and
        // cleared and the type back to 普通员工.
        TF_xz_ygzl d;
        d.Edit8->setText("A1");
        d.Edit9->setText("甲");
        QVERIFY(d.bbSaveClick());
        d.bbTianJiaClick();
        QVERIFY(d.bbSave->isEnabled() && !d.bbxiugai->isEnabled() && d.Edit8->isEnabled());
        QCOMPARE(d.Edit8->text(), QString(""));
        QCOMPARE(d.Edit10->currentText(), QString("普通员工"));
        d.Edit8->setText("A2");
        d.Edit9->setText("乙");
        QVERIFY(d.bbSaveClick());
        // Both employees from the one dialog are stored.
        QCOMPARE(count("select count(*) from 员工档案"), 2);
    }

    // The pick list's add and change go through the editor by its target;
    // a change refreshes the caller named by the tag.
    void pickListOpensTheEditor()
    {
        addEmployee("E1", "张三", "A");
        TF_xz_ywy pick;
        // The editor reaches the pick list through this global, so it is set for the test and
        // cleared at the end because pick is a local.
        F_xz_ywy = &pick;
        // 添加 on the pick list is enabled for the logged-in user.
        QVERIFY(pick.frame->command("bbCopy")->isEnabled());
        pick.frame->run("bbchax");
        QCOMPARE(pick.CDS_SQL->recordCount(), 1);
        {
            ModalScript script([](QDialog *dlg) {
                auto *d = qobject_cast<TF_xz_ygzl *>(dlg);
                // Opened by 添加, the editor has an empty Edita and is in new-entry mode.
                EXPECT(d && d->Edita.isEmpty() && d->bbSave->isEnabled());
                d->Edit8->setText("E2");
                d->Edit9->setText("新人");
                d->bbSaveClick();
                // The save happens inside the script, so the row stays even though the dialog is
                // then rejected.
                return int(QDialog::Rejected);
            });
            pick.frame->run("bbCopy");
            QCOMPARE(script.seen, 1);
        }
        {
            ModalScript script([](QDialog *dlg) {
                auto *d = qobject_cast<TF_xz_ygzl *>(dlg);
                // Opened by 修改, Edita names the pick list; the number and save are locked, the
                // change button is off and no photo is loaded.
                EXPECT(d && d->Edita == "F_xz_ywy" && !d->SeSkinButton1->isEnabled() && !d->Image->hasPicture());
                EXPECT(!d->Edit8->isEnabled() && !d->bbSave->isEnabled() && d->bbxiugai->isEnabled());
                d->Edit9->setText("张三丰");
                return int(d->bbxiugaiClick() ? QDialog::Accepted : QDialog::Rejected);
            });
            pick.frame->run("bbxiugai");
            QCOMPARE(script.seen, 1);
        }
        // The pick list has refreshed after the change: it now holds E2 from the add and shows
        // E1's new name.
        QCOMPARE(pick.CDS_SQL->recordCount(), 2);
        QVERIFY(pick.CDS_SQL->locate("员工号", "E1"));
        QCOMPARE(pick.CDS_SQL->trimmed("姓名"), QString("张三丰"));
        F_xz_ywy = nullptr;
    }

    // On a fresh database a second user can be made: pick list 添加, choose
    // the new employee, save the user, log in as him.
    void secondUserEndToEnd()
    {
        TF_xt_xzyhgl user;
        F_xt_xzyhgl = &user;
        // The users window is in add mode, so the employee it picks becomes a new user.
        user.edita = "新增";
        // One runner for the pick list and the editor it opens.
        ModalScript script([&](QDialog *dlg) {
            // The editor opened from inside the pick list is answered here: it saves 8001 and is
            // then rejected.
            if (auto *d = qobject_cast<TF_xz_ygzl *>(dlg)) {
                d->Edit8->setText("8001");
                d->Edit9->setText("二号用户");
                d->bbSaveClick();
                return int(QDialog::Rejected);
            }
            if (auto *pick = qobject_cast<TF_xz_ywy *>(dlg)) {
                // 添加 on the pick list opens the editor that the branch above answers; the query
                // then finds the new number.
                pick->frame->run("bbCopy");
                pick->frame->run("bbchax");
                EXPECT(pick->CDS_SQL->locate("员工号", "8001"));
                pick->bbSelectClick();
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        // The users window takes 用户工号 only from the employee pick list.
        TF_xz_ywy::pick("F_xt_xzyhgl", &user);
        // Two dialogs were handled: the pick list and the editor it opened.
        QCOMPARE(script.seen, 2);
        QCOMPARE(user.Edit1->text(), QString("8001"));
        QCOMPARE(user.Edit2->text(), QString("二号用户"));
        user.edit3->setText("pw-2");
        user.edit4->setText("pw-2");
        user.edit5->setText("A");
        // The new user gets the logged-in user's role.
        user.edit7->setText(FrmQdck->Role);
        QVERIFY(user.button1Click());
        F_xt_xzyhgl = nullptr;
        // The password saved through the users window logs the new employee in, and his name
        // becomes the current user name.
        QVERIFY(LogInAs("8001", "pw-2"));
        QCOMPARE(FrmQdck->User_Name, QString("二号用户"));
    }

    void listFiltersAndDelete_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("dateColumn");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // E1 and E2 are in A; without sub-branches E3 and E4 in AB are left out, and E4 is also
        // 离职.
        QTest::newRow("defaults") << "A" << false << "入司时间" << "" << "" << "正常" << "" << QStringList{"E1", "E2"};
        QTest::newRow("with sub-branches") << "A" << true << "入司时间" << "" << "" << "正常" << ""
                                           << QStringList{"E1", "E2", "E3"};
        // With only a start date and no end date, no date filter is applied.
        QTest::newRow("one date alone ignored") << "A" << false << "入司时间" << "2026-01-01" << "" << "正常" << ""
                                                << QStringList{"E1", "E2"};
        // Only E2 joined in 2026; E1 joined in 2020.
        QTest::newRow("date range") << "A" << false << "入司时间" << "2026-01-01" << "2026-12-31" << "正常" << ""
                                    << QStringList{"E2"};
        // With the 离职 status, only E4 matches, and only because sub-branches are included.
        QTest::newRow("left") << "A" << true << "入司时间" << "" << "" << "离职" << "" << QStringList{"E4"};
        QTest::newRow("name") << "A" << true << "入司时间" << "" << "" << "正常" << "李" << QStringList{"E2"};
        // Text holding a quote and an SQL comment marker matches no name, and the four rows
        // remain.
        QTest::newRow("hostile") << "A" << true << "入司时间" << "" << "" << "正常" << "'; delete from 员工档案; --"
                                 << QStringList{};
    }
    void listFiltersAndDelete()
    {
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(QString, dateColumn);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Sets the user's branch to A so the list's branch picker offers A and its sub-branch.
        FrmQdck->Filiale1ID = "A";
        addEmployee("E1", "张三", "A", {{"入司时间", "2020-05-01"}});
        addEmployee("E2", "李四", "A", {{"入司时间", "2026-02-01"}});
        addEmployee("E3", "王五", "AB");
        addEmployee("E4", "赵六", "AB", {{"工作状态", "离职"}, {"员工状态", "离职"}});
        TF_xz_ygda w;
        // The grid stays disabled until a query has run.
        QVERIFY(!w.MainGrid->isEnabled());
        // The branch combo is set by its item data (the branch code), not by its shown text.
        w.edit7->code->setCurrentIndex(w.edit7->code->findData(branch));
        w.edit7->sub->setChecked(sub);
        QVERIFY(w.edit1->choose(dateColumn));
        w.date1->setText(from);
        w.date2->setText(to);
        setFieldText(w.edit6, status);
        w.Edit3->setText(text);
        w.frame->run("bbchax");
        QCOMPARE(numbers(w.CDS_SQL), expected);
        // Printing is enabled only when the query returned rows.
        QCOMPARE(w.frame->isCommandEnabled("bbPrint"), !expected.isEmpty());
        // A query never changes the table, including with the odd text in the last row.
        QCOMPARE(count("select count(*) from 员工档案"), 4);
        if (expected.isEmpty())
            return;
        // Delete: an operator is refused; No deletes nothing; Yes deletes and logs.
        db().exec("insert into Tab_User (User_Id, User_Name, Password) values (?, ?, ?)", {expected.first(), "x", "x"});
        // The number is now also a login user, so the delete is refused before any confirmation is
        // asked.
        w.frame->run("bbDel");
        QVERIFY(lastShown("该员工是系统操作人员，不能删除！", "物流管理系统"));
        db().exec("delete from Tab_User where User_Id=?", {expected.first()});
        // Answers No to the delete confirmation: nothing is deleted.
        Msg::scriptAnswers({false});
        w.frame->run("bbDel");
        QCOMPARE(count("select count(*) from 员工档案"), 4);
        // Yes deletes exactly one row.
        Msg::scriptAnswers({true});
        w.frame->run("bbDel");
        QCOMPARE(count("select count(*) from 员工档案"), 3);
        // Only the successful delete is logged; the refusal and the No leave no log rows.
        QCOMPARE(logRows(), QStringList{expected.first() + "|删除员工档案|删除|员工档案"});
    }

    void personnelChanges_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<QString>("left");
        // Types that keep the employee working leave both status fields at 正常 and both dates
        // empty.
        QTest::newRow("修改") << "修改" << "正常" << "" << "";
        QTest::newRow("调动") << "调动" << "正常" << "" << "";
        QTest::newRow("晋升") << "晋升" << "正常" << "" << "";
        QTest::newRow("降职") << "降职" << "正常" << "" << "";
        // 转正 writes today into 转正时间.
        QTest::newRow("转正") << "转正" << "正常" << "2026-12-14" << "";
        // The three leaving types set status 离职 and write today into 离司时间.
        QTest::newRow("辞职") << "辞职" << "离职" << "" << "2026-12-14";
        QTest::newRow("辞退") << "辞退" << "离职" << "" << "2026-12-14";
        QTest::newRow("除名") << "除名" << "离职" << "" << "2026-12-14";
    }
    void personnelChanges()
    {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(QString, confirmed);
        QFETCH(QString, left);
        // 单位名称 总部 is the old branch name that the change replaces.
        addEmployee("E1", "张三", "A", {{"员工类型", "普通员工"}, {"单位名称", "总部"}});
        TF_xz_ygzl editor;
        // The change dialog is checked below to write back into the editor held in this global.
        F_xz_ygzl = &editor;
        QVERIFY(editor.load("E1", true));
        // The button is turned on directly before its click handler is run.
        editor.SeSkinButton1->setEnabled(true);
        // The dialog opened by SeSkinButton1Click is answered here; its fields are read before
        // anything is changed.
        ModalScript script([&](QDialog *dlg) {
            auto *d = qobject_cast<TF_xz_rsbg *>(dlg);
            // The proposal: the current values and today.
            EXPECT_EQ(d->edit1->text(), QString("E1"));
            EXPECT_EQ(BranchCodeOf(d->edit11), QString("A"));
            EXPECT_EQ(d->edit12->currentText(), QString("普通员工"));
            EXPECT_EQ(d->edit13->currentText(), QString("运营部"));
            EXPECT_EQ(d->edit14->currentText(), QString("职员"));
            EXPECT_EQ(d->edit15->text(), QString("2026-12-14"));
            // Checks in order.
            EXPECT(!d->SeSkinButton2Click());
            EXPECT(lastShown("变更类型不能为空！", "物流管理系统"));
            // Choosing a type passes the first check; the department is then blanked to reach the
            // second one.
            setFieldText(d->edit10, type);
            setFieldText(d->edit13, "");
            EXPECT(!d->SeSkinButton2Click());
            EXPECT(lastShown("新部门不能为空！", "物流管理系统"));
            setFieldText(d->edit13, "财务部");
            // The new branch is set by code; the saved row must get AB's name 东区.
            d->edit11->setCurrentIndex(d->edit11->findData("AB"));
            grab(d, "change_dialog");
            // The dialog's result follows its save, so a failed save rejects it.
            return int(d->SeSkinButton2Click() ? QDialog::Accepted : QDialog::Rejected);
        });
        editor.SeSkinButton1Click();
        QCOMPARE(script.seen, 1);
        auto r = db().query("select 单位编码, 单位名称, 部门名称, 变更时间, 工作状态, 员工状态, 转正时间, 离司时间 "
                            "from 员工档案 where 员工号='E1'").rows.first();
        // The saved row holds the new branch code and name, the department, today as the change
        // date, and the status and dates that depend on the type.
        QCOMPARE(r.value(0).toString(), QString("AB"));
        QCOMPARE(r.value(1).toString(), QString("东区"));
        QCOMPARE(r.value(2).toString(), QString("财务部"));
        QCOMPARE(r.value(3).toString(), QString("2026-12-14"));
        QCOMPARE(r.value(4).toString(), status);
        QCOMPARE(r.value(5).toString(), status);
        QCOMPARE(r.value(6).toString(), confirmed);
        QCOMPARE(r.value(7).toString(), left);
        // One 人事变更 row records the type and the old and new branch and department.
        QCOMPARE(column("select 变更类型 || '|' || 原单位编码 || '|' || 新单位编码 || '|' || 原部门 || '|' || 新部门 "
                        "from 人事变更"),
                 QStringList{type + "|A|AB|运营部|财务部"});
        // The write-back into the open editor.
        QCOMPARE(BranchCodeOf(editor.Edit1), QString("AB"));
        // The open editor shows the new branch, department, change date, status and confirmation
        // date without being reloaded.
        QCOMPARE(editor.Edit3->currentText(), QString("财务部"));
        QCOMPARE(editor.Edit7->text(), QString("2026-12-14"));
        QCOMPARE(editor.Edit5->text(), status);
        QCOMPARE(editor.edit32->text(), confirmed);
        // Only the change is logged, not an update of the employee row.
        QCOMPARE(logRows(), QStringList{"E1|新增人事变更|新增|人事变更"});
        F_xz_ygzl = nullptr;
    }

    // The employee row gone: nothing is written, both roll back.
    void changeRollsBack()
    {
        addEmployee("E1", "张三", "A");
        TF_xz_ygzl editor;
        QVERIFY(editor.load("E1", true));
        TF_xz_rsbg d;
        // The dialog is filled from the loaded editor before the row is deleted.
        d.prefill(&editor);
        setFieldText(d.edit10, "调动");
        db().exec("delete from 员工档案 where 员工号='E1'");
        // The save finds no employee row and is refused.
        QVERIFY(!d.SeSkinButton2Click());
        QVERIFY(lastShown("本员工号不存在，请检查！", "物流管理系统"));
        // Neither a change row nor a recreated employee row is left, and nothing is logged.
        QCOMPARE(count("select count(*) from 人事变更"), 0);
        QCOMPARE(count("select count(*) from 员工档案"), 0);
        QCOMPARE(logRows(), QStringList{});
    }

    // Another workstation records a personnel change of E1 (A 总部 运营部
    // become AB 东区 财务部, and 离职) and holds its transaction open while
    // this one acts on what its editor read before: the change dialog records
    // the row as it stands as its before-values, and the editor's "修改"
    // leaves that change in place, writing only what its own fields changed.
    void changeBesideAnotherWorkstation_data()
    {
        QTest::addColumn<int>("command");    // 0 the change dialog, 1 修改 of the phone, 2 修改 of phone and post
        QTest::addColumn<QString>("row");    // 单位编码|单位名称|部门名称|职位名称|员工状态|手机
        QTest::addColumn<QStringList>("change"); // 原单位编码|原单位|原部门|原职位|原员工类型|新单位编码|新部门|新职位
        // Before-values come from the row as the other workstation left it (AB, 东区, 财务部, 职员, 司机);
        // new values are the dialog's A, 运营部 and 经理. Status 离职 survives.
        QTest::newRow("change dialog") << 0 << "A|总部|运营部|经理|离职|"
                                       << QStringList{"AB|东区|财务部|职员|司机|A|运营部|经理"};
        // The editor writes only its changed phone, so the other workstation's branch, department
        // and status stay and no change row appears.
        QTest::newRow("editor, phone") << 1 << "AB|东区|财务部|职员|离职|139" << QStringList{};
        QTest::newRow("editor, phone and post") << 2 << "AB|东区|财务部|经理|离职|139" << QStringList{};
    }
    void changeBesideAnotherWorkstation()
    {
        QFETCH(int, command);
        QFETCH(QString, row);
        QFETCH(QStringList, change);
        addEmployee("E1", "张三", "A", {{"单位名称", "总部"}});
        TF_xz_ygzl editor;
        F_xz_ygzl = &editor;
        QVERIFY(editor.load("E1", true));
        // Each call starts a new other workstation that holds E1's row and changes it in one open
        // transaction.
        const auto other = [this] {
            return std::make_unique<OtherWorkstation>(*env, [](DbConnection &c) {
                // Takes E1's row before updating it, so this workstation's later write meets a row
                // held by another transaction.
                c.takeRows("员工档案", "员工号=?", {"E1"});
                c.exec("update 员工档案 set 单位编码='AB', 单位名称='东区', 部门名称='财务部', 员工类型='司机', "
                       "员工状态='离职', 工作状态='离职', 离司时间='2026-12-01' where 员工号='E1'");
            });
        };
        if (command == 0) {
            editor.SeSkinButton1->setEnabled(true);
            ModalScript script([&](QDialog *dlg) {
                auto *d = qobject_cast<TF_xz_rsbg *>(dlg);
                // The dialog shows 运营部, read when the editor loaded, from before the other
                // workstation's change.
                EXPECT_EQ(d->edit5->text(), QString("运营部"));
                setFieldText(d->edit10, "晋升");
                setFieldText(d->edit14, "经理");
                // The other workstation starts only after the dialog is filled and is finished
                // after the save returns.
                auto o = other();
                const bool saved = d->SeSkinButton2Click();
                // finish must succeed: both workstations complete.
                EXPECT(o->finish());
                return int(saved ? QDialog::Accepted : QDialog::Rejected);
            });
            editor.SeSkinButton1Click();
            QCOMPARE(script.seen, 1);
        } else {
            // Only the phone, and with command 2 the post, differ from what the editor loaded.
            editor.Edit25->setText("139");
            if (command == 2)
                setFieldText(editor.Edit4, "经理");
            auto o = other();
            QVERIFY(editor.bbxiugaiClick());
            QVERIFY(o->finish());
        }
        // COALESCE turns a null phone into the empty last field of the expected string.
        QCOMPARE(column("select 单位编码 || '|' || 单位名称 || '|' || 部门名称 || '|' || 职位名称 || '|' || 员工状态 || '|' || "
                        "COALESCE(手机, '') from 员工档案 where 员工号='E1'"),
                 QStringList{row});
        // The change table holds one row for command 0 and none for the editor's 修改.
        QCOMPARE(column("select 原单位编码 || '|' || 原单位 || '|' || 原部门 || '|' || 原职位 || '|' || 原员工类型 || '|' || "
                        "新单位编码 || '|' || 新部门 || '|' || 新职位 from 人事变更"),
                 change);
        F_xz_ygzl = nullptr;
    }

    // "人事变更 >>>" is off for a new employee and after "添加".
    void changeButtonState()
    {
        addEmployee("E1", "张三", "A");
        // Opened by 修改 from the list, the change button is on; 添加 turns it off.
        ModalScript script([](QDialog *dlg) {
            auto *d = qobject_cast<TF_xz_ygzl *>(dlg);
            EXPECT(d && d->SeSkinButton1->isEnabled());
            d->bbTianJiaClick();
            EXPECT(!d->SeSkinButton1->isEnabled());
            return int(QDialog::Rejected);
        });
        // The list is queried first so that 修改 has a current row.
        TF_xz_ygda w;
        w.frame->run("bbchax");
        w.frame->run("bbxiugai");
        QCOMPARE(script.seen, 1);
        // A change from the list shows in it at once (the refresh by tag).
        ModalScript change([](QDialog *dlg) {
            auto *d = qobject_cast<TF_xz_ygzl *>(dlg);
            // Opened from the employee list, Edita names that list.
            EXPECT(d && d->Edita == "F_xz_ygda");
            d->Edit9->setText("张三改");
            return int(d->bbxiugaiClick() ? QDialog::Accepted : QDialog::Rejected);
        });
        w.frame->run("bbxiugai");
        // The list's current row shows the new name as soon as the dialog closes.
        QCOMPARE(w.CDS_SQL->trimmed("姓名"), QString("张三改"));
        TF_xz_ygzl fresh;
        // A new editor has the change button off.
        QVERIFY(!fresh.SeSkinButton1->isEnabled());
    }

    void changeQuery_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("deptColumn");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<int>("rows");
        // Dates start at 2026-12-01, so E4 (2026-11-30) never counts; without sub-branches only E1
        // has new branch A.
        QTest::newRow("all of the new branch") << "全部" << "原部门" << "" << "新单位" << "A" << false << 1;
        // With sub-branches, E1 (A), E2 (AB) and E3 (ABC) count.
        QTest::newRow("new with sub") << "全部" << "原部门" << "" << "新单位" << "A" << true << 3;
        // Old branches A, A and AB all fall under A with sub-branches.
        QTest::newRow("old with sub") << "全部" << "原部门" << "" << "原单位" << "A" << true << 3;
        // Only E3 is a 辞职.
        QTest::newRow("type") << "辞职" << "原部门" << "" << "新单位" << "A" << true << 1;
        // The text matches the start of 新部门: E2 and E3 moved to 财务部.
        QTest::newRow("new department prefix") << "全部" << "新部门" << "财" << "新单位" << "A" << true << 2;
        // The quote and comment marker are matched as text and find nothing.
        QTest::newRow("hostile") << "全部" << "新部门" << "' or 1=1 --" << "新单位" << "A" << true << 0;
    }
    void changeQuery()
    {
        QFETCH(QString, type);
        QFETCH(QString, deptColumn);
        QFETCH(QString, dept);
        QFETCH(QString, side);
        QFETCH(QString, branch);
        QFETCH(bool, sub);
        QFETCH(int, rows);
        FrmQdck->Filiale1ID = "A";
        // Four changes: three in December and E4 on the day before the month starts.
        for (const auto &c : QList<QStringList>{{"E1", "调动", "A", "A", "运营部", "运营部", "2026-12-02"},
                                                {"E2", "晋升", "A", "AB", "运营部", "财务部", "2026-12-03"},
                                                {"E3", "辞职", "AB", "ABC", "运营部", "财务部", "2026-12-04"},
                                                {"E4", "调动", "A", "A", "运营部", "运营部", "2026-11-30"}})
            insertRow("人事变更", {{"员工号", c[0]}, {"变更类型", c[1]}, {"原单位编码", c[2]}, {"新单位编码", c[3]},
                                   {"原部门", c[4]}, {"新部门", c[5]}, {"变更时间", c[6]}});
        TF_xz_bdcx w;
        // The start date defaults to the first day of the server clock's month.
        QCOMPARE(w.frame->date1->text(), QString("2026-12-01"));
        setFieldText(w.edit1, type);
        QVERIFY(w.edit2->choose(deptColumn));
        w.edit3->setText(dept);
        QVERIFY(w.edit6->choose(side));
        w.edit7->code->setCurrentIndex(w.edit7->code->findData(branch));
        w.edit7->sub->setChecked(sub);
        w.frame->run("bbchax");
        QCOMPARE(w.CDS_SQL->recordCount(), rows);
        // Refresh, print and save-as are enabled only when the query returned rows.
        for (const char *c : {"bbshuaxin", "bbPrint", "bbSaveAs"})
            QCOMPARE(w.frame->isCommandEnabled(c), rows > 0);
    }

    void statisticsGroups_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<bool>("withLeft");
        QTest::addColumn<QStringList>("expected");
        // Branch A with sub-branches and 在职 only: E1 and E2 in 运营部, E3 in 财务部, E4 without a
        // department; E5 has left and E6 is in branch B.
        QTest::newRow("部门") << 1 << false << QStringList{"|1", "财务部|1", "运营部|2"};
        // E2 is the only 经理; E1, E3 and E4 keep the default 职员.
        QTest::newRow("职位") << 2 << false << QStringList{"经理|1", "职员|3"};
        QTest::newRow("学历") << 4 << false << QStringList{"大学|3", "高中|1"};
        QTest::newRow("性别") << 5 << false << QStringList{"女|1", "男|3"};
        // Counting those who left adds E5 to 运营部.
        QTest::newRow("含离职") << 1 << true << QStringList{"|1", "财务部|1", "运营部|3"};
        // Ages on 2026-12-14: E1 is 21; E2, born in 2027, and E3, 20 until tomorrow, count as 20
        // or under; E4 has no birth date. Empty bands have a blank count.
        QTest::newRow("年龄") << 3 << false
                            << QStringList{"20岁及以下|2", "21至25岁|1", "26至30岁|", "31至35岁|", "36至40岁|", "41至50岁|",
                                           "50岁以上|", "未知年龄|1"};
        // E2 joined 2 months ago and E1 exactly 3 months ago; E3 and E4 have no join date.
        QTest::newRow("企龄") << 6 << false
                            << QStringList{"3个月内|1", "3-6个月|1", "6-9个月|", "9个月-1年|", "1-2年|", "2-3年|",
                                           "3年以上|", "未知企龄|2"};
    }
    void statisticsGroups()
    {
        QFETCH(int, radio);
        QFETCH(bool, withLeft);
        QFETCH(QStringList, expected);
        FrmQdck->Filiale1ID = "A";
        addEmployee("E1", "甲", "A", {{"出生日期", "2005-12-14"}, {"入司时间", "2026-09-14"}, {"性别", "男"}});
        addEmployee("E2", "乙", "AB", {{"出生日期", "2027-01-01"}, {"入司时间", "2026-09-15"}, {"性别", "男"},
                                       {"职位名称", "经理"}, {"学历", "高中"}});
        addEmployee("E3", "丙", "A", {{"出生日期", "2006-12-13"}, {"部门名称", "财务部"}, {"性别", "女"}});
        // An empty department makes a group with an empty name, the "|1" rows.
        addEmployee("E4", "丁", "A", {{"部门名称", ""}, {"性别", "男"}});
        addEmployee("E5", "戊", "A", {{"工作状态", "离职"}, {"性别", "男"}});
        // Branch B is outside A, so E6 never counts.
        addEmployee("E6", "己", "B", {{"性别", "男"}});
        TF_xz_yghz w;
        QVERIFY(!w.frame->isCommandEnabled("bbPrint") && !w.frame->isCommandEnabled("bbSaveAs"));
        QVERIFY(!w.bbChart->isVisible());
        w.check2->setChecked(withLeft);
        // radio is 1-based: 1 department, 2 post, 3 age, 4 education, 5 gender, 6 seniority.
        QList<QRadioButton *>{w.RadioButton1, w.RadioButton2, w.RadioButton3, w.RadioButton4, w.RadioButton5,
                              w.RadioButton6}[radio - 1]
            ->setChecked(true);
        QVERIFY(w.runStatistics());
        QStringList got;
        // The results are read from the work table by 序号, the order in which the statistics wrote
        // them.
        const QString table = w.analysis->workTable("员工汇总");
        for (const auto &r : DM->ADOACC.query("select 项目, 数量 from " + table + " order by 序号").rows)
            got << r.value(0).toString() + "|" + r.value(1).toString();
        // Groups come in the database's order; bands in theirs.
        if (radio != 3 && radio != 6) {
            // Group order is left to the database, so both lists are sorted; the age and seniority
            // bands keep their fixed order.
            got.sort();
            expected.sort();
        }
        QCOMPARE(got, expected);
        // The grid shows one record for every group or band, empty bands included.
        QCOMPARE(w.CDS_SQL->recordCount(), expected.size());
        if (radio == 3)
            grab(&w, "statistics_bands");
        QVERIFY(w.frame->isCommandEnabled("bbPrint") && w.frame->isCommandEnabled("bbSaveAs"));
        // An empty query empties the table and disables both.
        w.edit1->setText("没有的部门");
        QVERIFY(!w.runStatistics());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        // The earlier results are cleared from the work table, not left behind.
        QCOMPARE(DM->ADOACC.scalar("select count(*) from " + table).toInt(), 0);
        QVERIFY(!w.frame->isCommandEnabled("bbPrint") && !w.frame->isCommandEnabled("bbSaveAs"));
    }

    void bandEdges_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<int>("ageBand");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<int>("seniorityBand");
        // Today is 2026-12-14.
        QTest::newRow("21 today / three months today") << "2005-12-14" << 2 << "2026-09-14" << 2;
        // One day short gives 20 years (band 1) and 2 months (band 1).
        QTest::newRow("20 until tomorrow / a day short") << "2005-12-15" << 1 << "2026-09-15" << 1;
        // Dates in the future give negative counts, which land in band 1 for both.
        QTest::newRow("future") << "2030-01-01" << 1 << "2027-01-01" << 1;
        // Born 2000-12-14 is 26, band 3; joined 2025-12-14 is 12 months, band 5.
        QTest::newRow("25 and 26") << "2000-12-14" << 3 << "2025-12-14" << 5;
        // Born 1976-12-15 is still 49, band 6; joined 2023-12-14 is 36 months, band 7.
        QTest::newRow("50 / 51") << "1976-12-15" << 6 << "2023-12-14" << 7;
        // Born 1975-12-14 is 51, band 7; joined 2024-12-15 is 23 months, band 5.
        QTest::newRow("51") << "1975-12-14" << 7 << "2024-12-15" << 5;
    }
    void bandEdges()
    {
        QFETCH(QString, birth);
        QFETCH(int, ageBand);
        QFETCH(QString, joined);
        QFETCH(int, seniorityBand);
        const QDate today(2026, 12, 14);
        const QDate b = QDate::fromString(birth, "yyyy-MM-dd");
        const QDate j = QDate::fromString(joined, "yyyy-MM-dd");
        // Today is passed first and the earlier date second; the band functions are static and
        // take whole years or months.
        QCOMPARE(TF_xz_yghz::ageBand(WholeYearsBetween(today, b).toInt()), ageBand);
        QCOMPARE(TF_xz_yghz::seniorityBand(WholeMonthsBetween(today, j).toInt()), seniorityBand);
    }

    void templatesRender()
    {
        // Copies the report templates from the source directory named by the environment variable
        // into the test folder; cp must exit with 0.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        FrmQdck->Filiale1ID = "A";
        addEmployee("E1", "张三", "A", {{"身份证号", "610101"}});
        // Runs the frame's print command and answers every dialog it opens; only the report window
        // prints, to a PDF whose text is returned.
        auto printed = [&](ListFrame *frame, const QString &name) {
            const QString pdf = file(name + ".pdf");
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                // Every dialog, the report window included, gets 0 as its result.
                return 0;
            });
            frame->run("bbPrint");
            return pdfText(pdf);
        };
        {
            TF_xz_ygda w;
            w.frame->run("bbchax");
            const QString t = printed(w.frame, "ygda");
            QVERIFY2(t.contains("员工资料表") && t.contains("张三") && t.contains("610101"), qPrintable(t));
            // The report window carries the report's name in editb.
            QCOMPARE(F_report->editb, QString("报表名称:员工档案表"));
        }
        {
            TF_xz_yghz w;
            QVERIFY(w.runStatistics());
            const QString t = printed(w.frame, "yghz");
            QVERIFY2(t.contains("员工汇总分析") && t.contains("运营部"), qPrintable(t));
            const QString x = file("yghz.xlsx");
            // The save-as picker is answered with the xlsx path.
            ChooseFile c(x);
            w.frame->run("bbSaveAs");
            const auto rows = sheetRows(x);
            QVERIFY(rows.size() >= 2);
            // Row 0 holds the headers; the first data row has the department in column 1.
            QCOMPARE(rows[1].value(1), QString("运营部"));
            // The export log row has an empty employee number.
            QCOMPARE(logRows().last(), QString("|导出员工汇总表|导出|员工汇总"));
        }
        {
            // One change of the month with new branch A, so the default query lists it.
            insertRow("人事变更", {{"员工号", "E1"}, {"姓名", "张三"}, {"变更类型", "调动"}, {"新单位编码", "A"},
                                   {"变更时间", "2026-12-02"}});
            TF_xz_bdcx w;
            w.frame->run("bbchax");
            const QString t = printed(w.frame, "bdcx");
            QVERIFY2(t.contains("人事变更") && t.contains("调动"), qPrintable(t));
        }
    }
};

// Builds the test executable's main for StaffTest.
HENGTU_DB_TEST_MAIN(StaffTest)
#include "dbt_staff.moc"
