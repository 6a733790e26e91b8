// Commission schemes: the list, the editor's checks and methods, adds and
// changes from the list, and the change a calculator asks for by name.
#include "systest.h"
#include "support/otherworkstation.h"
#include "shell/commands.h"
#include "system/U_sz_srtc.h"
#include "system/U_sz_ywtc.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace systest;

namespace {
// A commission calculator of the settlements: counts its reloads.
class CalculatorStub : public QWidget, public SchemeCalculator {
public:
    int reloads = 0;
    void editaChange() override { ++reloads; }
};
}

class SchemesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Inserts a scheme row with the remark 备 and 停用 set to '0'. The values are bound as
    // parameters, so names and rates reach the table as given.
    static void addScheme(const QString &code, const QString &name, const QString &method, const QString &type,
                          double rate)
    {
        db().exec("insert into 业务提成资料 (编码, 方案名称, 提成名称, 类型, 提成比列, 备注, 停用) "
                  "values (?, ?, ?, ?, ?, '备', '0')",
                  {code, name, method, type, rate});
    }
    // Every test starts from these two rows. Other checks rely on them: code 01 and name 代收点
    // already exist, 01 is button 1 (按票计算) with rate 2, and 02 is button 3 (按总金额) with rate 1.5.
    static void seed()
    {
        addScheme("01", "业务员标准", "按票计算", "按元计算", 2);
        addScheme("02", "代收点", "按总金额", "按百分比计算", 1.5);
    }
    // Joins the row's columns with '|' and returns an empty string when no row has the code.
    // Doubles go through QString::number, so a stored 2.0 reads "2" and 7.5 stays "7.5". For
    // example, seeded 01 gives "01|业务员标准|按票计算|按元计算|2|备|0".
    static QString scheme(const QString &code)
    {
        const RowSet rs = db().query("select 编码, 方案名称, 提成名称, 类型, 提成比列, 备注, 停用 from 业务提成资料 "
                                     "where 编码=?",
                                     {code});
        if (rs.rows.isEmpty())
            return QString();
        QStringList parts;
        for (const QVariant &v : rs.rows.first())
            parts << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
        return parts.join(u'|');
    }
    // Runs the TF_sz_ywtc command target and returns the F_sz_ywtc window it leaves behind.
    // listOpens shows that a second call hands back the same window instead of a new one.
    static TF_sz_ywtc *openList()
    {
        Commands::runTarget("TF_sz_ywtc", QString());
        return F_sz_ywtc;
    }
    // Opens the list's editor through a command and hands it to the script.
    static int viaList(TF_sz_ywtc *w, const QString &command, const std::function<void(TF_sz_srtc *)> &fill)
    {
        // Stays -1 when no modal dialog appears, so a caller can tell that the script never ran.
        int result = -1;
        ModalScript s([&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_srtc *>(d);
            EXPECT(e);
            fill(e);
            // Read after fill, so it reflects what the script's bbSaveClick did: 0 while a check
            // refuses the save, QDialog::Accepted after a successful one.
            result = e->result();
            return result;
        });
        // Returns only when the modal editor has closed, so result is set by then.
        w->frame->run(command);
        return result;
    }

private slots:
    // Registered once for the whole class so that Commands::runTarget can find TF_sz_ywtc.
    void initTestCase() { RegisterSystemCommands(); }
    void init() { startLoggedIn(env, seed); }
    void cleanup()
    {
        // The list window is deleted before the environment so the next test's openList builds a
        // new one. Deleting a null pointer does nothing.
        delete F_sz_ywtc.data();
        env.reset();
    }

    void listOpens()
    {
        TF_sz_ywtc *w = openList();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("设置业务提成公式"));
        QCOMPARE(w->CDS_SQL->recordCount(), 2);
        // Opening the list writes exactly one log row, and its code field is empty.
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|设置业务提成公式"});
        w->resize(760, 360);
        grab(w, "scheme_list");
        // A second open reuses the window already shown.
        QCOMPARE(openList(), w);
    }

    void editorChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("method");  // -1: none ticked
        QTest::addColumn<double>("rate"); // with no method: typed into every field
        QTest::addColumn<QString>("message");
        // A code of blanks only counts as empty, so the check trims before testing.
        QTest::newRow("empty code") << " " << "新方案" << 0 << 3.0 << "编号不能为空";
        QTest::newRow("empty name") << "03" << " " << 0 << 3.0 << "方案名称不能为空";
        // With no method ticked and no rate typed, the rate check fires first. The method-choice
        // message only appears once every rate is non-zero, as in the next row.
        QTest::newRow("no method, nothing typed") << "03" << "新方案" << -1 << 0.0 << "请输入按件数提成的金额！";
        QTest::newRow("no method, every rate typed") << "03" << "新方案" << -1 << 4.0 << "请选择提成方式！";
        // Each of methods 1 to 4 with a zero rate gets its own message.
        QTest::newRow("per waybill without rate") << "03" << "新方案" << 1 << 0.0 << "请输入按票数提成的金额！";
        QTest::newRow("income without rate") << "03" << "新方案" << 2 << 0.0 << "请输入按实际收入提成的金额！";
        QTest::newRow("total without rate") << "03" << "新方案" << 3 << 0.0 << "请输入按总金额提成的百分比！";
        QTest::newRow("profit without rate") << "03" << "新方案" << 4 << 0.0 << "请输入按毛利提成的百分比！";
        // The blanks around " 01 " are trimmed before the duplicate test, so it matches seeded 01.
        // The same happens to " 代收点 " in the next row.
        QTest::newRow("code exists") << " 01 " << "新方案" << 0 << 3.0 << "该编码重复！";
        QTest::newRow("name exists") << "03" << " 代收点 " << 0 << 3.0 << "该方案名称重复！";
    }
    void editorChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, method);
        QFETCH(double, rate);
        QFETCH(QString, message);
        TF_sz_ywtc *w = openList();
        clearLog();
        // An add from the list carries editb 新增 and edita F_sz_ywtc.
        const int result = viaList(w, "bbTianJia", [&](TF_sz_srtc *e) {
            EXPECT_EQ(e->editb, QStringLiteral("新增"));
            EXPECT_EQ(e->edita, QStringLiteral("F_sz_ywtc"));
            e->Edit1->setText(code);
            e->Edit2->setText(name);
            if (method >= 0) {
                // The button is clicked before the rate is typed, because choosing a method resets
                // every other rate to 0 and disables it.
                e->RButtons[method]->click();
                e->rates[method]->setValue(rate);
            } else {
                for (AmountEdit *r : e->rates)
                    r->setValue(rate);
            }
            // A refused check returns false and leaves the editor open with result 0.
            EXPECT(!e->bbSaveClick());
        });
        QCOMPARE(result, 0);
        QVERIFY(lastShown(message, "提示信息"));
        // Still only the two seeded rows, and no log row was written.
        QCOMPARE(count("select count(*) from 业务提成资料"), 2);
        QVERIFY(logRows().isEmpty());
    }

    void fiveMethods_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("stored");
        // Code " 03 " and remark " 备'注 " are stored trimmed, with the apostrophe kept. Methods 0
        // and 1 store 按元计算, and methods 2 to 4 store 按百分比计算.
        QTest::newRow("按件数计算") << 0 << "03|新方案|按件数计算|按元计算|5|备'注|0";
        QTest::newRow("按票计算") << 1 << "03|新方案|按票计算|按元计算|5|备'注|0";
        QTest::newRow("按实际收入") << 2 << "03|新方案|按实际收入|按百分比计算|5|备'注|0";
        QTest::newRow("按总金额") << 3 << "03|新方案|按总金额|按百分比计算|5|备'注|0";
        QTest::newRow("按毛利计算") << 4 << "03|新方案|按毛利计算|按百分比计算|5|备'注|0";
    }
    void fiveMethods()
    {
        QFETCH(int, method);
        QFETCH(QString, stored);
        TF_sz_ywtc *w = openList();
        clearLog();
        const int result = viaList(w, "bbTianJia", [&](TF_sz_srtc *e) {
            // A typed rate elsewhere is put back to 0 by the choice.
            e->rates[(method + 1) % 5]->setValue(9);
            e->Edit1->setText(" 03 ");
            e->Edit2->setText("新方案");
            e->Edit3->setText(" 备'注 ");
            e->RButtons[method]->click();
            e->rates[method]->setValue(5);
            for (int i = 0; i < 5; ++i) {
                // Only the chosen method's rate stays enabled. Every other rate shows 0.00,
                // including the one set to 9 above.
                EXPECT_EQ(e->rates[i]->isEnabled(), i == method);
                if (i != method)
                    EXPECT_EQ(e->rates[i]->text(), QStringLiteral("0.00"));
            }
            if (method == 4)
                grab(e, "scheme_editor");
            e->bbSaveClick();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(lastShown("保存成功", "提示信息"));
        QCOMPARE(scheme("03"), stored);
        // After the add, the list is reloaded with the new row, giving three.
        QCOMPARE(w->CDS_SQL->recordCount(), 3);
        QCOMPARE(logRows(), QStringList{"03|新增业务提成方案|新增|业务提成——属性"});
    }

    void changeFromList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // Switching to 按毛利计算 (button 4) also changes the stored type to 按百分比计算.
        QTest::newRow("changed") << "业务员新" << "修改成功" << "01|业务员新|按毛利计算|按百分比计算|7.5|备|0";
        // The name of scheme 02 is refused, and row 01 keeps its seeded values.
        QTest::newRow("name of another scheme") << "代收点" << "该方案名称重复！" << "01|业务员标准|按票计算|按元计算|2|备|0";
    }
    void changeFromList()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TF_sz_ywtc *w = openList();
        clearLog();
        // bbSave opens the list's current row in a change editor, so 01 is located first.
        QVERIFY(w->CDS_SQL->locate("编码", "01"));
        viaList(w, "bbSave", [&](TF_sz_srtc *e) {
            EXPECT_EQ(e->editb, QStringLiteral("修改"));
            // A change from the list carries edita F_sz_ywtcxg. Its code is locked, and the editor
            // opens filled from the row.
            EXPECT_EQ(e->edita, QStringLiteral("F_sz_ywtcxg"));
            EXPECT(!e->Edit1->isEnabled());
            EXPECT_EQ(e->Edit2->text(), QStringLiteral("业务员标准"));
            EXPECT(e->RButtons[1]->isChecked());
            EXPECT_EQ(e->rates[1]->value(), 2.0);
            for (int i : {0, 2, 3, 4})
                EXPECT(!e->rates[i]->isEnabled());
            e->Edit2->setText(name);
            e->RButtons[4]->click();
            e->rates[4]->setValue(7.5);
            e->bbSaveClick();
        });
        QVERIFY(lastShown(message, "提示信息"));
        QCOMPARE(scheme("01"), stored);
        // Field 1 of the stored string is the name, so the list's current row must show what the
        // table holds.
        QCOMPARE(w->CDS_SQL->trimmed("方案名称"), stored.section('|', 1, 1));
        // A log row is written only when the change succeeds.
        QCOMPARE(logRows(), message == "修改成功" ? QStringList{"01|修改业务提成方案|修改|业务提成——属性"} : QStringList{});
    }

    // Another workstation deletes the scheme while its change is saved.
    void changeOfASchemeDeletedMeanwhile()
    {
        TF_sz_ywtc *w = openList();
        clearLog();
        QVERIFY(w->CDS_SQL->locate("编码", "01"));
        viaList(w, "bbSave", [&](TF_sz_srtc *e) {
            e->Edit2->setText("业务员新");
            // The other connection deletes row 01 while this editor saves, and finish reports
            // whether that delete ran.
            OtherWorkstation other(*env, [](DbConnection &c) { c.exec("delete from 业务提成资料 where 编码='01'"); });
            EXPECT(!e->bbSaveClick());
            EXPECT(other.finish());
        });
        QVERIFY(lastShown("本记录不存在或已被删除，本次操作无效！", "提示信息"));
        // The refused change does not put the deleted row back.
        QCOMPARE(count("select count(*) from 业务提成资料 where 编码='01'"), 0);
        QCOMPARE(logRows(), QStringList{});
    }

    // "添加" in a change editor is an add; the scheme it was opened on stays.
    void addInChangeEditor()
    {
        TF_sz_ywtc *w = openList();
        QVERIFY(w->CDS_SQL->locate("编码", "02"));
        clearLog();
        viaList(w, "bbSave", [&](TF_sz_srtc *e) {
            // bbTianJia turns the open change editor into an add. The code becomes editable, and
            // the name and method are cleared.
            e->bbTianJia->trigger();
            EXPECT_EQ(e->editb, QStringLiteral("新增"));
            EXPECT(e->Edit1->isEnabled());
            EXPECT(e->Edit2->text().isEmpty());
            EXPECT(e->methodGroup->checkedId() < 0);
            e->Edit1->setText("09");
            e->Edit2->setText("另一方案");
            e->RButtons[0]->click();
            e->rates[0]->setValue(1);
            e->bbSaveClick();
        });
        QCOMPARE(scheme("02"), QString("02|代收点|按总金额|按百分比计算|1.5|备|0"));
        // The remark is stored empty when Edit3 is left blank.
        QCOMPARE(scheme("09"), QString("09|另一方案|按件数计算|按元计算|1||0"));
        QCOMPARE(w->CDS_SQL->recordCount(), 3);
        QCOMPARE(logRows(), QStringList{"09|新增业务提成方案|新增|业务提成——属性"});
    }

    void remove_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void remove()
    {
        QFETCH(bool, yes);
        TF_sz_ywtc *w = openList();
        QVERIFY(w->CDS_SQL->locate("编码", "02"));
        clearLog();
        // The scripted answer replies to the delete confirmation: true deletes row 02, false keeps
        // it.
        Msg::scriptAnswers({yes});
        w->frame->run("bbDel");
        QCOMPARE(Msg::shown().first().text, QString("请确认是否要删除"));
        QCOMPARE(Msg::shown().first().title, QString("物流管理系统"));
        QCOMPARE(count("select count(*) from 业务提成资料"), yes ? 1 : 2);
        // The delete writes a log row with an empty code field.
        QCOMPARE(logRows(), yes ? QStringList{"|删除业务提成方案|删除|设置业务提成公式"} : QStringList{});
    }

    void find_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("name") << "方案名称" << "代收" << QStringList{"02"};
        // The match is on part of the field, so "0" finds 01, 02 and 10%.
        QTest::newRow("code") << "编码" << "0" << QStringList{"01", "02", "1%"};
        // "%" finds only 10%, so the percent sign is matched as a character, not as a wildcard.
        QTest::newRow("percent literal") << "编码" << "%" << QStringList{"1%"};
        // The quoted text finds nothing, and the count at the end shows that no row was deleted.
        QTest::newRow("hostile") << "备注" << "'; delete from 业务提成资料 --" << QStringList{};
    }
    void find()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, codes);
        addScheme("1%", "百分之", "按票计算", "按元计算", 1);
        // The third row ends up with the code 10%, and the expected codes below are renamed to
        // match.
        db().exec("update 业务提成资料 set 编码='10%' where 编码='1%'");
        for (QString &c : codes)
            if (c == "1%")
                c = "10%";
        TF_sz_ywtc *w = openList();
        QVERIFY(w->frame->findPanel->field->choose(field));
        w->frame->findPanel->editz2->setText(value);
        // Buttonz5Click returns true only when the search lists at least one row.
        QCOMPARE(w->Buttonz5Click(), !codes.isEmpty());
        QStringList listed;
        for (int i = 0; i < w->CDS_SQL->recordCount(); ++i)
            listed << w->CDS_SQL->valueAt(i, "编码").toString();
        QCOMPARE(listed, codes);
        QCOMPARE(count("select count(*) from 业务提成资料"), 3);
    }

    // --- A calculator's change ---------------------------------------------------------------

    void calculatorChange_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("calculator open") << false;
        QTest::newRow("calculator closed meanwhile") << true;
    }
    void calculatorChange()
    {
        QFETCH(bool, closeFirst);
        // The calculator is created on the heap so the script can delete it in the middle of the
        // edit. The QPointer tracks whether it is still alive.
        auto *calc = new CalculatorStub;
        QPointer<QWidget> alive(calc);
        int seen = 0;
        ModalScript s([&](QDialog *d) {
            ++seen;
            auto *e = qobject_cast<TF_sz_srtc *>(d);
            EXPECT(e);
            EXPECT_EQ(e->editb, QStringLiteral("修改"));
            // A change opened by a calculator carries edita F_cw_jstcxg. " 代收点 " is trimmed and
            // finds scheme 02 with button 3 and rate 1.5.
            EXPECT_EQ(e->edita, QStringLiteral("F_cw_jstcxg"));
            EXPECT(!e->Edit1->isEnabled());
            EXPECT_EQ(e->Edit1->text(), QStringLiteral("02"));
            EXPECT(e->RButtons[3]->isChecked());
            EXPECT_EQ(e->rates[3]->value(), 1.5);
            if (closeFirst)
                delete calc;
            e->Edit3->setText("改过");
            e->rates[3]->setValue(2.5);
            EXPECT(e->bbSaveClick());
            return e->result();
        });
        // Returns true after a successful save, and the script ran for exactly one editor.
        QVERIFY(EditCalculatorScheme(calc, " 代收点 "));
        QCOMPARE(seen, 1);
        QVERIFY(lastShown("修改成功", "提示信息"));
        QCOMPARE(scheme("02"), QString("02|代收点|按总金额|按百分比计算|2.5|改过|0"));
        QCOMPARE(logRows(), QStringList{"02|修改业务提成方案|修改|业务提成——属性"});
        QCOMPARE(bool(alive), !closeFirst);
        if (!closeFirst) {
            // A live calculator's editaChange ran exactly once after the change. When it was
            // deleted meanwhile, the change still saved.
            QCOMPARE(calc->reloads, 1);
            // The stub has no parent, so the test deletes it.
            delete calc;
        }
    }

    void calculatorRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such scheme") << "无此方案" << true << "本记录不存在或已被删除，本次操作无效！";
        QTest::newRow("without the right") << "代收点" << false << "当前用户没有此项操作权限！";
    }
    void calculatorRefusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, right);
        QFETCH(QString, message);
        if (!right)
            revokeRight("修改权限");
        CalculatorStub calc;
        // The script returns 0 but is never reached, because both refusals happen before any
        // editor opens (s.seen stays 0).
        ModalScript s([](QDialog *) { return 0; });
        QVERIFY(!EditCalculatorScheme(&calc, name));
        QCOMPARE(s.seen, 0);
        QCOMPARE(Msg::lastText(), message);
        QCOMPARE(calc.reloads, 0);
    }

    // A change the calculator opened that fails its checks leaves the
    // calculator alone; "添加" there adds a scheme and reloads nothing.
    void calculatorEditorWithoutChange()
    {
        CalculatorStub calc;
        ModalScript s([&](QDialog *d) {
            auto *e = qobject_cast<TF_sz_srtc *>(d);
            // Renaming 02 to 01's name is refused, and the editor stays open.
            e->Edit2->setText("业务员标准");
            EXPECT(!e->bbSaveClick());
            // Switching to add mode makes the later successful save an add of 05, not a change of
            // 02.
            e->bbTianJia->trigger();
            e->Edit1->setText("05");
            e->Edit2->setText("新的");
            e->RButtons[2]->click();
            e->rates[2]->setValue(3);
            EXPECT(e->bbSaveClick());
            return e->result();
        });
        // Returns true even though what was saved was an add.
        QVERIFY(EditCalculatorScheme(&calc, "代收点"));
        QVERIFY(lastShown("保存成功", "提示信息"));
        QCOMPARE(Msg::shown().first().text, QString("该方案名称重复！"));
        QCOMPARE(scheme("02"), QString("02|代收点|按总金额|按百分比计算|1.5|备|0"));
        QCOMPARE(scheme("05"), QString("05|新的|按实际收入|按百分比计算|3||0"));
        // The calculator is reloaded only after a change, and nothing here changed scheme 02.
        QCOMPARE(calc.reloads, 0);
    }
};

HENGTU_DB_TEST_MAIN(SchemesTest)
#include "dbt_schemes.moc"
