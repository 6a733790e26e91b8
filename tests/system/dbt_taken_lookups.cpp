// Codes and names of the base data that another workstation saves at the same
// instant: each save answers as its own check does when it finds the code or
// name already there, and writes nothing.
#include "systest.h"
#include "support/otherworkstation.h"
#include "shell/U_unit2.h"
#include "shell/commands.h"
#include "system/U_sz_cwkm.h"
#include "system/U_sz_jbsz.h"
#include "system/U_sz_jbzl.h"
#include "system/U_sz_srtc.h"
#include "system/U_sz_srxl.h"
#include "system/U_sz_szkm.h"
#include "system/U_sz_xlsz.h"
#include "system/U_sz_ywtc.h"
#include "system/U_xt_jsdy.h"
#include "system/U_xz_cwkm.h"
#include "system/U_xz_xianl.h"
#include "system/U_xz_xzjs.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/listframe.h"
#include "schema/schema.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace systest;

namespace {
// A widget that also implements SchemeCalculator, with editaChange doing nothing. It stands as the
// calling window passed to EditCalculatorScheme.
class CalculatorStub : public QWidget, public SchemeCalculator {
public:
    void editaChange() override {}
};

// Seeds a scheme with rate 2. Only its code and name matter to the name-change rows that use it.
void addScheme(const QString &code, const QString &name)
{
    db().exec("insert into 业务提成资料 (编码, 方案名称, 提成名称, 类型, 提成比列, 停用) "
              "values (?, ?, '按票计算', '按元计算', 2, '0')",
              {code, name});
}

void fillScheme(TF_sz_srtc *e)
{
    // Selects the second radio button and sets the matching rate entry, index 1 in both lists, so
    // the editor holds a complete scheme before saving.
    e->RButtons[1]->click();
    e->rates[1]->setValue(3);
}
}

class TakenLookupsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // otherSql and otherValues are the insert the other workstation runs. other() sets them before
    // the dialog opens, and pressSave reads them once the save button is pressed.
    QString otherSql;
    QVariantList otherValues;
    // Outcome of the last pressSave. init resets it, and codeTakenMeanwhile reads it after save
    // returns.
    bool otherCommitted = false;
    QString focused;
    int result = -1;

    // The other workstation saves its row and holds its transaction open
    // while the window's save runs; an error escaping the save is shown as
    // the application shows it.
    void pressSave(QDialog *d, const std::function<void()> &save)
    {
        // Copied into the lambda so the other connection does not read these members while other()
        // could change them.
        const QString sql = otherSql;
        const QVariantList values = otherValues;
        // Cleared here, so only messages from this save are checked, not those shown while the
        // list window opened.
        Msg::clearShown();
        // Local to this call: it is created just before the save and finished right after, before
        // its destructor runs.
        OtherWorkstation other(*env, [sql, values](DbConnection &c) { c.exec(sql, values); }, 600);
        try {
            save();
        } catch (const DbError &e) {
            Msg::failure(e, d);
        }
        otherCommitted = other.finish();
        // With no dialog, as in the query-dictionary row, focus is empty and result is -1. That
        // matches the check result == (focus empty ? -1 : 0) in codeTakenMeanwhile.
        focused = d && d->focusWidget() ? d->focusWidget()->objectName() : QString();
        result = d ? d->result() : -1;
    }
    // Builds a ModalScript handler for one editor type. A dialog of another type records a failed
    // expectation and is answered with 0 without typing anything. Otherwise the fields are filled
    // and the save is pressed with the other workstation's row in place.
    template <class Editor>
    std::function<int(QDialog *)> editor(const std::function<void(Editor *)> &fill)
    {
        return [this, fill](QDialog *d) {
            auto *e = qobject_cast<Editor *>(d);
            EXPECT(e);
            if (!e)
                return 0;
            fill(e);
            pressSave(e, [e] { e->bbSaveClick(); });
            return e->result();
        };
    }

    // Only records the insert; it runs inside pressSave.
    void other(const QString &sql, const QVariantList &values)
    {
        otherSql = sql;
        otherValues = values;
    }

    // The window's save of the row, under the code or name the other
    // workstation takes meanwhile.
    void save(const QString &which)
    {
        const QString lookup = "insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, '0')";
        const QString subject = "insert into 财务科目 (编码, 科目名称, 收支类型, 停用) values (?, ?, ?, '0')";
        const QString scheme = "insert into 业务提成资料 (编码, 方案名称, 提成名称, 类型, 提成比列, 停用) "
                               "values (?, ?, '按票计算', '按元计算', 1, '0')";
        const QString route = "insert into ZL_线路 (编码, 线路, 到达地, 停用) values (?, ?, ?, '0')";
        if (which == "lookup add") {
            Commands::runTarget("TF_sz_jbsz", "包装方式");
            other(lookup, {"包装方式", "01", "木箱"});
            ModalScript s(editor<TF_sz_jbzl>([](TF_sz_jbzl *e) {
                e->Edit1->setText("01");
                e->Edit2->setText("纸箱");
            }));
            F_sz_jbsz->frame->run("bbTianJia");
        } else if (which == "role add") {
            Commands::runTarget("TF_xt_jsdy", QString());
            other(lookup, {"角色定义", "02", "会计"});
            ModalScript s(editor<TF_sz_jbzl>([](TF_sz_jbzl *e) {
                e->Edit1->setText("02");
                e->Edit2->setText("调度员");
            }));
            F_xt_jsdy->frame->run("bbAdd");
        } else if (which == "role code change") {
            // Seeds role 02, opens the change window on the stack, selects 02 and changes its code
            // to 03, which the other workstation takes meanwhile. The expected rows keep 02|调度员
            // unchanged.
            db().exec(lookup, {"角色定义", "02", "调度员"});
            TF_xz_xzjs p;
            QVERIFY(p.CDS_SQL->locate("编码", "02"));
            other(lookup, {"角色定义", "03", "会计"});
            ModalScript s(editor<TF_sz_jbzl>([](TF_sz_jbzl *e) { e->Edit1->setText("03"); }));
            p.frame->run("bbxiugai");
        } else if (which == "subject add") {
            Commands::runTarget("TF_sz_szkm", QString());
            other(subject, {"101", "运费收入", "收入"});
            ModalScript s(editor<TF_sz_cwkm>([](TF_sz_cwkm *e) {
                e->Edit1->setText("101");
                e->Edit2->setText("代收款");
                e->edit4->setCurrentText("收入");
            }));
            F_sz_szkm->frame->run("bbTianJia");
        } else if (which == "subject code change") {
            db().exec(subject, {"201", "房租", "支出"});
            TF_xz_cwkm p;
            F_xz_cwkm = &p;
            QVERIFY(p.CDS_SQL->locate("编码", "201"));
            other(subject, {"202", "水电费", "支出"});
            ModalScript s(editor<TF_sz_cwkm>([](TF_sz_cwkm *e) { e->Edit1->setText("202"); }));
            p.frame->run("bbxiugai");
        } else if (which == "scheme add, code" || which == "scheme add, name") {
            Commands::runTarget("TF_sz_ywtc", QString());
            if (which == "scheme add, code")
                other(scheme, {"03", "代收点"});
            else
                other(scheme, {"04", "新方案"});
            ModalScript s(editor<TF_sz_srtc>([](TF_sz_srtc *e) {
                e->Edit1->setText("03");
                e->Edit2->setText("新方案");
                fillScheme(e);
            }));
            F_sz_ywtc->frame->run("bbTianJia");
        } else if (which == "scheme name change") {
            addScheme("01", "业务员标准");
            Commands::runTarget("TF_sz_ywtc", QString());
            QVERIFY(F_sz_ywtc->CDS_SQL->locate("编码", "01"));
            other(scheme, {"04", "新方案"});
            // Only the name changes, so the code 01 of the edited row cannot collide; the clash is
            // with name 新方案 stored under 04.
            ModalScript s(editor<TF_sz_srtc>([](TF_sz_srtc *e) { e->Edit2->setText("新方案"); }));
            F_sz_ywtc->frame->run("bbSave");
        } else if (which == "scheme name change by calculator") {
            addScheme("01", "业务员标准");
            CalculatorStub calc;
            other(scheme, {"04", "新方案"});
            ModalScript s(editor<TF_sz_srtc>([](TF_sz_srtc *e) { e->Edit2->setText("新方案"); }));
            // The editor is reached through the calculator rather than the list window, and the
            // call must still return true once the editor closes.
            QVERIFY(EditCalculatorScheme(&calc, "业务员标准"));
        } else if (which == "route add") {
            Commands::runTarget("TF_sz_xlsz", QString());
            other(route, {"X01", "华东", "杭州"});
            ModalScript s(editor<TF_sz_srxl>([](TF_sz_srxl *e) {
                e->edit2->setText("X01");
                e->edit3->setText("上海");
            }));
            F_sz_xlsz->frame->run("bbTianJia");
        } else if (which == "route code change") {
            db().exec(route, {"X01", "华东", "上海"});
            TF_xz_xianl p;
            F_xz_xianl = &p;
            QVERIFY(p.CDS_SQL->locate("编码", "X01"));
            other(route, {"X02", "华东", "杭州"});
            ModalScript s(editor<TF_sz_srxl>([](TF_sz_srxl *e) { e->edit2->setText("X02"); }));
            p.frame->run("bbxiugai");
        } else if (which == "query scheme") {
            // This window is built on the stack and saved directly, not opened as a modal dialog,
            // so pressSave reads its focus and result itself.
            TF_wncx_mx e;
            e.setUp("发货单", QString());
            e.edit5->setText("月结");
            e.edit1->setCurrentText("发货人");
            e.edit3->setText("张");
            // The expected read-back unions both scheme tables and finds only one 月结. That single
            // row is the other workstation's, so the window stored its scheme in neither table.
            other("insert into 方案表 (表名, 方案名称, sql语句) values (?, ?, ?)", {"发货单", "月结", QString()});
            pressSave(&e, [&e] { e.Button1Click(); });
        } else if (which == "query dictionary") {
            // Removes the entry first so insertQueryDictionary has it to add. The other
            // workstation then adds it with 备注 别的电脑, and that text must survive with no message
            // shown.
            db().exec("delete from 万能查询表1 where 表名=? and 字段名=?", {"发货单", "发货人"});
            other("insert into 万能查询表1 (表名, 字段名, 类型, 备注) values (?, ?, ?, ?)",
                  {"发货单", "发货人", "char", "别的电脑"});
            pressSave(nullptr, [] { schema::insertQueryDictionary(db()); });
        } else {
            QFAIL("no such save");
        }
    }

private slots:
    void initTestCase() { RegisterSystemCommands(); }
    void init()
    {
        startLoggedIn(env);
        otherCommitted = false;
        focused.clear();
        result = -1;
    }
    void cleanup()
    {
        // Deleting a null pointer does nothing. Windows built on the stack inside save are not
        // listed because they are already gone.
        for (QWidget *w : QList<QWidget *>{F_sz_jbsz, F_xt_jsdy, F_sz_szkm, F_sz_ywtc, F_sz_xlsz})
            delete w;
        env.reset();
    }

    void codeTakenMeanwhile_data()
    {
        QTest::addColumn<QString>("message"); // empty: nothing shown
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("stored");
        const QString packaging = "select 编码 || '|' || 名称 from 通用资料 where 分类='包装方式' ORDER BY 编码";
        const QString roles = "select 编码 || '|' || 名称 from 通用资料 where 分类='角色定义' ORDER BY 编码";
        const QString subjects = "select 编码 || '|' || 科目名称 from 财务科目 ORDER BY 编码";
        const QString schemes = "select 编码 || '|' || 方案名称 from 业务提成资料 ORDER BY 编码";
        const QString routes = "select 编码 || '|' || 到达地 from ZL_线路 ORDER BY 编码";
        // Read-back for this row: only 01|木箱 is stored, the name the other workstation saved
        // rather than the typed 纸箱.
        QTest::newRow("lookup add") << "该编码重复！" << "Edit1" << packaging << QStringList{"01|木箱"};
        QTest::newRow("role add") << "该编码重复！" << "Edit1" << roles << QStringList{"01|系统管理员", "02|会计"};
        QTest::newRow("role code change") << "该编码重复！" << "Edit1" << roles
                                          << QStringList{"01|系统管理员", "02|调度员", "03|会计"};
        QTest::newRow("subject add") << "该编码重复！" << "Edit1" << subjects << QStringList{"101|运费收入"};
        QTest::newRow("subject code change") << "该编码重复！" << "Edit1" << subjects
                                             << QStringList{"201|房租", "202|水电费"};
        QTest::newRow("scheme add, code") << "该编码重复！" << "Edit1" << schemes << QStringList{"03|代收点"};
        QTest::newRow("scheme add, name") << "该方案名称重复！" << "Edit2" << schemes << QStringList{"04|新方案"};
        QTest::newRow("scheme name change") << "该方案名称重复！" << "Edit2" << schemes
                                            << QStringList{"01|业务员标准", "04|新方案"};
        QTest::newRow("scheme name change by calculator") << "该方案名称重复！" << "Edit2" << schemes
                                                          << QStringList{"01|业务员标准", "04|新方案"};
        QTest::newRow("route add") << "该编码重复！" << "edit2" << routes << QStringList{"X01|杭州"};
        QTest::newRow("route code change") << "该编码重复！" << "edit2" << routes
                                           << QStringList{"X01|上海", "X02|杭州"};
        QTest::newRow("query scheme") << "该查询方案已经存在！" << "edit5"
                                      << "select 方案名称 from 方案表 union all select 方案名称 from 万能查询2"
                                      << QStringList{"月结"};
        QTest::newRow("query dictionary") << "" << ""
                                          << "select 备注 from 万能查询表1 where 表名='发货单' and 字段名='发货人'"
                                          << QStringList{"别的电脑"};
    }
    void codeTakenMeanwhile()
    {
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, rows);
        QFETCH(QStringList, stored);
        save(QTest::currentDataTag());
        // True only once the other workstation's insert has committed after the window's save
        // finished with it.
        QVERIFY(otherCommitted);
        QCOMPARE(wrongBoxShown(), QString());
        QStringList shown;
        for (const Msg::Shown &s : Msg::shown()) {
            shown << s.text;
            QCOMPARE(s.kind, Msg::Kind::Information);
        }
        QCOMPARE(shown, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(focused, focus);
        QCOMPARE(result, focus.isEmpty() ? -1 : 0); // the editor stays open with what was typed
        QCOMPARE(column(rows), stored);
        // Nothing was written, so nothing may be logged.
        QVERIFY(logRows().isEmpty());
    }
};

HENGTU_DB_TEST_MAIN(TakenLookupsTest)
#include "dbt_taken_lookups.moc"
