// Consultations: the dialog's new save and reply with their checks, the list
// with its filters, delete and export, and the customer picker's callback.
#include "customertest.h"
#include "support/halfdate.h"
#include "customers/U_kh_khzx.h"
#include "customers/U_kh_tjzx.h"
#include "customers/U_sc_khxx.h"
#include "shell/commands.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/memoedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace customertest;

namespace {
using Setup = std::function<void(TF_kh_tjzx &)>;
using ListSetup = std::function<void(TF_kh_khzx &)>;

// Builds one full 客户咨询 row: the given date fills 咨询日期 and 记录日期, and 记录时间 becomes that date plus "
// 09:00". The row starts unanswered (回复标识 未回复) with work number W1. Keys in more replace these
// defaults before the row is inserted.
void addConsultation(const QString &name, const QString &date, const QString &branch,
                     const QHash<QString, QVariant> &more = {})
{
    QHash<QString, QVariant> v{{"客户名称", name},     {"咨询类型", "价格"},   {"咨询方式", "电话"},
                               {"合作意向", "有意向"}, {"咨询内容", "问价"},   {"咨询日期", date},
                               {"记录人", "张三"},     {"单位编码", branch},   {"记录时间", date + " 09:00"},
                               {"记录日期", date},     {"回复标识", "未回复"}, {"合作标识", "否"},
                               {"工作单号", "W1"}};
    // QHash::insert replaces the value of a key already present, so each entry in more overrides a
    // default instead of adding a second value.
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow("客户咨询", v);
}
} // namespace
// Registering the two std::function aliases lets them serve as QTest data columns, through
// addColumn and QFETCH.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(ListSetup)

class ConsultationsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Expected dates are taken from ServerClock::today(), the same clock the seeded rows use, so
    // the comparisons agree with the stored values.
    static QString today() { return ServerClock::today(); }
    // Seeds five consultations for the list filters. 广州五金 and the 2001 row are in branch A, 深圳电子
    // in AB and 李'; -- in ABC, which only the sub-branch option adds, and 西安_100% in B. 深圳电子 is
    // the only answered row. 通用资料 gets two 咨询类型 entries, and the second, 时效, is stopped ('1').
    static void seed()
    {
        addBranches();
        db().exec("insert into 通用资料 (分类, 名称, 停用) values ('咨询类型', '价格', '0'), ('咨询类型', '时效', '1')");
        addCustomer("C001", "广州五金有限公司", "A", "020-1234", 0.0, {"李经理"});
        const QString t = today();
        addConsultation("广州五金", t, "A");
        addConsultation("深圳电子", t, "AB", {{"合作意向", "很强烈"}, {"回复标识", "已回复"}, {"咨询类型", "时效"}});
        // The underscore and percent sign are LIKE wildcards; the percent filter rows check that
        // they match only as literal text.
        addConsultation("西安_100%", t, "B");
        addConsultation("旧客户", "2001-01-01", "A", {{"合作意向", "无意向"}});
        // The quote and the comment marker in this name let the filter rows check that typed text
        // reaches the query as data.
        addConsultation("李'; --", t, "ABC", {{"记录人", "王五"}});
    }
    // Gives all four required fields valid values, so each newChecks row has to break only the
    // fields it names. newSave shows that index 0 of zxlx is 价格, index 1 of hzyx is 有意向, and the
    // padded name is stored trimmed as 新客户.
    static void fillNew(TF_kh_tjzx &d)
    {
        d.Edit1->setText(" 新客户 ");
        d.zxlx->setCurrentIndex(0);
        d.zxnr->setPlainText("运到上海多少钱");
        d.hzyx->setCurrentIndex(1);
    }
    // Returns the 客户名称 column of the list's dataset in dataset order, which the filter rows
    // compare against.
    static QStringList listed(TF_kh_khzx &w) { return codes(w.CDS_SQL, "客户名称"); }

private slots:
    // Registers both command sets once, before any test; menuOpensOneWindow opens the list by
    // class name through Commands::runTarget.
    void initTestCase()
    {
        RegisterSystemCommands();
        RegisterCustomerCommands();
    }
    // Each test starts with a fresh, logged-in, seeded environment, so every test begins with
    // exactly five consultation rows.
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    // Clears the modal runner before the environment is destroyed, so a dialog script set in one
    // test cannot answer dialogs in the next.
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
    }

    void dialogDefaults()
    {
        {
            // The dialog lives in an inner scope so that its destructor runs before logRows is
            // read; the exit row 退出窗口 appears only after that.
            TF_kh_tjzx d(nullptr);
            QCOMPARE(d.windowTitle(), QString("添加咨询"));
            QCOMPARE(d.zxfs->currentText(), QString("电话"));
            QCOMPARE(d.hzyx->currentText(), QString());
            QCOMPARE(d.zxlx->currentText(), QString());
            // Every type is offered, the stopped one too.
            QCOMPARE(d.zxlx->count(), 2);
            QCOMPARE(d.zxsj->text(), today());
            QVERIFY(d.bbSave->isEnabled() && !d.bbReply->isEnabled());
            QCOMPARE(d.dw->text(), FrmQdck->Filiale1ID);
            QVERIFY(d.czr->isReadOnly() && d.Edit2->isReadOnly());
            // Sixteen characters is a date followed by hours and minutes, like the seeded 记录时间
            // value "2001-01-01 09:00".
            QCOMPARE(d.czsj->text().size(), 16);
        }
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|添加咨询", "|退出窗口|退出|添加咨询"}));
    }

    // Each row breaks one field, and three rows break a second, later field as well. The expected
    // message is always the earlier field's, so the checks run in the order name, type, content,
    // intention and stop at the first failure. Whitespace-only text counts as empty.
    void newChecks_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("name first") << Setup([](TF_kh_tjzx &d) { d.Edit1->setText("  "); d.zxlx->setCurrentIndex(-1); })
                                    << "客户名称不能为空";
        QTest::newRow("type") << Setup([](TF_kh_tjzx &d) { d.zxlx->setCurrentIndex(-1); d.zxnr->clear(); })
                              << "咨询类型不能为空";
        QTest::newRow("content") << Setup([](TF_kh_tjzx &d) { d.zxnr->setPlainText(" \n "); d.hzyx->setCurrentIndex(-1); })
                                 << "咨询内容不能为空";
        QTest::newRow("intention") << Setup([](TF_kh_tjzx &d) { d.hzyx->setCurrentIndex(-1); }) << "合作意向不能为空";
    }
    void newChecks()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        TF_kh_tjzx d(nullptr);
        fillNew(d);
        setup(d);
        // A refused save returns false, leaves the five seeded rows untouched and writes no log
        // row.
        QVERIFY(!d.bbSaveClick());
        QVERIFY(lastShown(message, "提示信息"));
        QCOMPARE(count("select count(*) from 客户咨询"), 5);
        QCOMPARE(logRows(), QStringList{});
    }

    // 咨询时间 typed half-way, then 保存 clicked (the focus moves to it) or
    // pressed by its key: refused, nothing written.
    void newHalfTypedDate_data() { halfDateLeftRows(); }
    // typeHalfDate leaves "2026-1" in zxsj and moves focus away in the way the data row selects.
    // Clearing the shown messages afterwards means that only messages from the save itself are
    // checked. halfDateRefused puts its reason into why, and QVERIFY2 prints it on failure.
    void newHalfTypedDate()
    {
        QFETCH(HalfDateLeft, left);
        TF_kh_tjzx d(nullptr);
        fillNew(d);
        typeHalfDate(d.zxsj, "2026-1", left, d.bbSave);
        Msg::clearShown();
        QVERIFY(!d.bbSaveClick());
        QString why;
        QVERIFY2(halfDateRefused(d.zxsj, "2026-1", &why), qPrintable(why));
        QCOMPARE(count("select count(*) from 客户咨询"), 5);
        QCOMPARE(logRows(), QStringList{});
    }

    // A new consultation: every field stored, an answer typed at entry kept
    // and the row still unanswered; the list shows it after its next query.
    void newSave()
    {
        // The list is queried with sub-branches first so that its row count is known. The dialog
        // is parented to the list, and the list does not refresh itself: its count changes only
        // after the next bbchaxClick.
        TF_kh_khzx w;
        w.edit4->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        const int before = w.CDS_SQL->recordCount();
        TF_kh_tjzx d(&w);
        fillNew(d);
        d.Edit2->setText("C9");
        d.Edit3->setText("王");
        d.Edit4->setText("020-1");
        d.Edit5->setText("139");
        d.Edit6->setText("F1");
        d.Edit7->setText("天河路");
        d.Edit8->setText("510000");
        d.Edit9->setText("a@b.cn");
        d.Check1->setChecked(true);
        d.zxfs->setCurrentText("网络");
        d.zxjg->setPlainText("已答");
        d.gzdh->setText(" W77 ");
        QVERIFY(d.bbSaveClick());
        QVERIFY(lastShown("保存成功", "提示信息"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const RowSet r = db().query("select 客户名称, 客户编码, 联系人, 电话, 手机, 传真, 地址, 邮编, Email, 咨询类型, 咨询方式, "
                                    "合作意向, 咨询内容, 咨询结果, 工作单号, 咨询日期, 记录人, 单位编码, 记录日期, 回复标识, "
                                    "合作标识, 记录时间 from 客户咨询 where 工作单号='W77'");
        QCOMPARE(r.rows.size(), 1);
        QStringList got;
        for (const QVariant &v : r.rows[0])
            got << v.toString();
        // The first 21 columns are compared as text. 合作标识 is 是 because Check1 is ticked, 回复标识
        // stays 未回复 although zxjg was filled, 工作单号 is trimmed, and the branch is A. 记录时间 is
        // compared separately with the time the dialog showed when it opened.
        QCOMPARE(got.mid(0, 21),
                 (QStringList{"新客户", "C9", "王", "020-1", "139", "F1", "天河路", "510000", "a@b.cn", "价格", "网络",
                              "有意向", "运到上海多少钱", "已答", "W77", today(), FrmQdck->User_Name, "A", today(),
                              "未回复", "是"}));
        QCOMPARE(got[21], d.czsj->text());
        // The log row's first field is the stored work number, W77.
        QCOMPARE(logRows(), QStringList{"W77|新增客户咨询|新增|添加咨询"});
        QCOMPARE(w.CDS_SQL->recordCount(), before);
        QVERIFY(w.bbchaxClick());
        QCOMPARE(w.CDS_SQL->recordCount(), before + 1);
    }

    // The reply writes the list's row by its ID and shows at once; the
    // stored work number, recorder, branch and time stay.
    void reply()
    {
        TF_kh_khzx w;
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("客户名称", "广州五金"));
        // The ID is kept so that the written row can be checked by key after the reply.
        const QVariant id = w.CDS_SQL->value("ID");
        w.CDS_SQL->first(); // the row written is the one the dialog opened on
        QVERIFY(w.CDS_SQL->locate("ID", id));
        TF_kh_tjzx d(&w);
        d.loadReply();
        QCOMPARE(d.windowTitle(), QString("查看回复咨询"));
        QVERIFY(!d.bbSave->isEnabled() && d.bbReply->isEnabled());
        QCOMPARE(d.Edit1->text(), QString("广州五金"));
        QCOMPARE(d.czr->text(), QString("张三"));
        QCOMPARE(d.zxlx->currentText(), QString("价格"));
        // An empty reply is refused before anything is written; the later checks show the row
        // still unchanged until the second click.
        QVERIFY(!d.bbReplyClick());
        QVERIFY(lastShown("回复内容不能为空", "提示信息"));
        d.zxjg->setPlainText("每公斤三元");
        d.gzdh->setText("W-NEW");
        d.Check1->setChecked(true);
        d.hzyx->setCurrentText("很强烈");
        grab(&d, "consultation_reply");
        QVERIFY(d.bbReplyClick());
        QVERIFY(lastShown("回复成功", "提示信息"));
        // Nine columns are joined with '|' and checked in one string. 工作单号 keeps W1 although W-NEW
        // was typed, and the recorder, branch and time keep their seeded values. 合作标识 and 合作意向
        // take the dialog's new values.
        QCOMPARE(column("select 回复标识 || '|' || 咨询结果 || '|' || 工作单号 || '|' || 记录人 || '|' || 单位编码 || '|' || "
                        "记录时间 || '|' || 合作标识 || '|' || 合作意向 || '|' || 记录日期 from 客户咨询 where ID=?",
                        {id}),
                 QStringList{"已回复|每公斤三元|W1|张三|A|" + today() + " 09:00|是|很强烈|" + today()});
        // The log row carries the newly typed work number, W-NEW, not the stored W1.
        QCOMPARE(logRows(), QStringList{"W-NEW|回复客户咨询|修改|查看回复咨询"});
        // The list's dataset and the grid cell both show the new state without a new query.
        QCOMPARE(w.CDS_SQL->trimmed("回复标识"), QString("已回复"));
        QCOMPARE(w.MainGrid->cellText(w.CDS_SQL->recNo(), "回复标识"), QString("已回复"));

        // Answered once: shown only.
        TF_kh_tjzx again(&w);
        again.loadReply();
        // On a row already answered, loadReply leaves the reply button disabled.
        QVERIFY(!again.bbReply->isEnabled());
    }

    // Another workstation answered first: the second reply is refused, and a
    // row deleted meanwhile is not written either.
    void replyOnce()
    {
        // The direct database writes stand in for another workstation acting between loadReply and
        // the click. The answered check comes first; once the row is gone, the deleted-row message
        // is shown instead. Neither refusal writes a log row.
        TF_kh_khzx w;
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("客户名称", "广州五金"));
        TF_kh_tjzx d(&w);
        d.loadReply();
        d.zxjg->setPlainText("第二个答复");
        db().exec("update 客户咨询 set 回复标识='已回复', 咨询结果='第一个答复' where 客户名称='广州五金'");
        QVERIFY(!d.bbReplyClick());
        QVERIFY(lastShown("该咨询已经回复，不能再次回复！", "提示信息"));
        QCOMPARE(column("select 咨询结果 from 客户咨询 where 客户名称='广州五金'"), QStringList{"第一个答复"});
        db().exec("delete from 客户咨询 where 客户名称='广州五金'");
        QVERIFY(!d.bbReplyClick());
        QVERIFY(lastShown("该记录已被删除，本次修改无效！", "提示信息"));
        QCOMPARE(logRows(), QStringList{});
    }

    // Each row changes some criteria and lists the expected names in dataset order. By default
    // only the user's own branch is searched; the sub-branch option adds AB and ABC but never B.
    // The 2001 row appears only when date1 is moved back before it, and a name filter alone cannot
    // bring it in.
    void filters_data()
    {
        QTest::addColumn<ListSetup>("setup");
        QTest::addColumn<QStringList>("expected");
        using F = ListSetup;
        QTest::newRow("own branch, all intentions") << F([](TF_kh_khzx &) {}) << QStringList{"广州五金"};
        QTest::newRow("with sub-branches") << F([](TF_kh_khzx &w) { w.edit4->sub->setChecked(true); })
                                           << QStringList{"广州五金", "深圳电子", "李'; --"};
        QTest::newRow("branch B") << F([](TF_kh_khzx &w) { w.edit4->setEveryBranch(true); w.edit4->choose("B"); })
                                  << QStringList{"西安_100%"};
        QTest::newRow("intention") << F([](TF_kh_khzx &w) {
            w.edit4->sub->setChecked(true);
            w.hzyx->setCurrentText("很强烈");
        }) << QStringList{"深圳电子"};
        QTest::newRow("answered") << F([](TF_kh_khzx &w) {
            w.edit4->sub->setChecked(true);
            w.hffs->setCurrentText("已回复");
        }) << QStringList{"深圳电子"};
        QTest::newRow("unanswered") << F([](TF_kh_khzx &w) {
            w.edit4->sub->setChecked(true);
            w.hffs->setCurrentText("未回复");
        }) << QStringList{"广州五金", "李'; --"};
        QTest::newRow("recorder") << F([](TF_kh_khzx &w) {
            w.edit4->sub->setChecked(true);
            // The recorder text is padded with spaces, yet it still matches 王五, so the filter is
            // trimmed before matching.
            w.Edit2->setText(" 王五 ");
        }) << QStringList{"李'; --"};
        QTest::newRow("type") << F([](TF_kh_khzx &w) {
            w.edit4->sub->setChecked(true);
            w.Edit3->setText("时效");
        }) << QStringList{"深圳电子"};
        QTest::newRow("old date only with its range") << F([](TF_kh_khzx &w) {
            w.frame->date1->setText("2000-01-01");
            w.hzyx->setCurrentText("无意向");
        }) << QStringList{"旧客户"};
        QTest::newRow("outside the range whatever else") << F([](TF_kh_khzx &w) {
            w.Edit1->setText("旧客户");
        }) << QStringList{};
        QTest::newRow("hostile quote") << F([](TF_kh_khzx &w) {
            w.edit4->sub->setChecked(true);
            // The name filter matches part of a name: "'; --" finds 李'; --.
            w.Edit1->setText("'; --");
        }) << QStringList{"李'; --"};
        QTest::newRow("percent literal") << F([](TF_kh_khzx &w) {
            w.edit4->setEveryBranch(true);
            w.edit4->choose("B");
            w.Edit1->setText("_100%");
        }) << QStringList{"西安_100%"};
        // With sub-branches, only 西安_100% contains a percent sign, and it is in branch B, so an
        // empty result shows that % matches only itself and not every name.
        QTest::newRow("percent alone") << F([](TF_kh_khzx &w) {
            w.edit4->sub->setChecked(true);
            w.Edit1->setText("%");
        }) << QStringList{};
        QTest::newRow("backslash and semicolon") << F([](TF_kh_khzx &w) {
            w.edit4->sub->setChecked(true);
            w.Edit3->setText("\\;");
        }) << QStringList{};
    }
    // Before a query, the modify, delete and refresh commands and the grid are disabled. After the
    // query they are enabled only if rows came back. bbchaxClick returns whether any rows were
    // found. An empty result shows a message; otherwise the footer counts the rows.
    void filters()
    {
        QFETCH(ListSetup, setup);
        QFETCH(QStringList, expected);
        TF_kh_khzx w;
        QVERIFY(!w.frame->isCommandEnabled("bbxiugai") && !w.frame->isCommandEnabled("bbshanchu")
                && !w.frame->isCommandEnabled("bbshuaxin") && !w.MainGrid->isEnabled());
        setup(w);
        QCOMPARE(w.bbchaxClick(), !expected.isEmpty());
        QCOMPARE(listed(w), expected);
        for (const char *c : {"bbxiugai", "bbshanchu", "bbshuaxin"})
            QCOMPARE(w.frame->isCommandEnabled(c), !expected.isEmpty());
        if (expected.isEmpty())
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        else
            QCOMPARE(w.MainGrid->footerText("客户名称"), QString("条数: %1").arg(expected.size()));
    }

    // Checks the toolbar order, that there is no find panel, and the column captions, where a
    // column with no caption falls back to its field name.
    void listLooks()
    {
        TF_kh_khzx w;
        QStringList tools;
        for (QAction *a : w.frame->toolBar->actions())
            tools << a->text();
        QCOMPARE(tools, (QStringList{"新增", "回复", "删除", "查询", "刷新", "输出", "筛选", "退出"}));
        QVERIFY(!w.frame->findPanel);
        QStringList captions;
        for (const GridColumn &c : w.MainGrid->columns())
            captions << (c.caption.isEmpty() ? c.field : c.caption);
        QCOMPARE(captions, (QStringList{"客户名称", "电话", "手机", "咨询人", "咨询类型", "咨询方式", "合作意向", "咨询时间",
                                        "记录人", "回复"}));
        w.edit4->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        // With sub-branches the rows are 广州五金, 深圳电子 and 李'; --, so index 1 is 深圳电子, and this
        // checks its background colour.
        QCOMPARE(w.MainGrid->view()->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 242, 230));
        w.resize(1100, 600);
        grab(&w, "consultation_list");
    }

    // A declined confirmation still counts as a successful command run, but nothing is deleted and
    // nothing is logged.
    void removeRow()
    {
        TF_kh_khzx w;
        w.edit4->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("客户名称", "深圳电子"));
        Msg::scriptAnswers({false});
        QVERIFY(w.frame->run("bbshanchu"));
        QCOMPARE(count("select count(*) from 客户咨询"), 5);
        QCOMPARE(logRows(), QStringList{});
        Msg::scriptAnswers({true});
        QVERIFY(w.frame->run("bbshanchu"));
        QCOMPARE(count("select count(*) from 客户咨询 where 客户名称='深圳电子'"), 0);
        QVERIFY(!listed(w).contains("深圳电子"));
        QCOMPARE(logRows(), QStringList{"|删除咨询|删除|客户咨询"});
        // A failed delete keeps the row and writes no log row.
        InjectFailure(db(), "操作日志", "INSERT");
        Msg::scriptAnswers({true});
        bool threw = false;
        try {
            w.bbshanchuClick();
        } catch (const DbError &) {
            threw = true;
        }
        RemoveFailure(db(), "操作日志");
        QVERIFY(threw);
        QCOMPARE(count("select count(*) from 客户咨询"), 4);
        QCOMPARE(logRows().size(), 1);
    }

    void rightsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("right");
        QTest::newRow("新增") << "bbAdd" << "新增权限";
        QTest::newRow("回复") << "bbxiugai" << "修改权限";
        QTest::newRow("删除") << "bbshanchu" << "删除权限";
        QTest::newRow("输出") << "bbSaveAs" << "导出权限";
    }
    // The right is revoked after the query so that the list is filled. ModalScript counts dialogs,
    // and none may open. The confirmation is scripted to answer yes, so the refusal must come
    // before any confirmation. run still returns true, and no row is deleted.
    void rightsRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, right);
        TF_kh_khzx w;
        w.edit4->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        revokeRight(right);
        ModalScript none([](QDialog *) { return 0; });
        Msg::scriptAnswers({true});
        QVERIFY(w.frame->run(command));
        QCOMPARE(none.seen, 0);
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(count("select count(*) from 客户咨询"), 5);
    }

    // The double click answers the row it is on.
    void doubleClickReplies()
    {
        // While the reply dialog is shown, F_kh_tjzx points to it; after it closes, the pointer is
        // null.
        TF_kh_khzx w;
        w.edit4->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("客户名称", "深圳电子"));
        QString title, name;
        ModalScript s([&](QDialog *d) {
            title = d->windowTitle();
            name = static_cast<TF_kh_tjzx *>(d)->Edit1->text();
            EXPECT_EQ(F_kh_tjzx.data(), static_cast<TF_kh_tjzx *>(d));
            return 0;
        });
        emit w.MainGrid->rowDoubleClicked();
        QCOMPARE(title, QString("查看回复咨询"));
        QCOMPARE(name, QString("深圳电子"));
        QVERIFY(!F_kh_tjzx);
    }

    // The customer picker's "F_kh_tjzx" fills seven fields, the contact's mobile among them.
    void pickerFillsTheDialog()
    {
        // The picker is intercepted as a modal dialog: it must be opened with Edita set to
        // "F_kh_tjzx", then it queries, selects a customer and returns its own result.
        TF_kh_tjzx d(nullptr);
        ModalScript script([&](QDialog *dlg) {
            auto *p = qobject_cast<TF_sc_khxx *>(dlg);
            EXPECT(p);
            EXPECT_EQ(p->Edita, QString("F_kh_tjzx"));
            p->bbchaxClick();
            p->frame->run("bbSelect");
            return p->result();
        });
        QVERIFY(d.bbKehu->isEnabled());
        d.bbKehu->click();
        QCOMPARE(script.seen, 1);
        // The fields are, in the order newSave stores them: customer code, name, contact, address,
        // phone, fax and mobile; they receive customer C001's values.
        QCOMPARE((QStringList{d.Edit2->text(), d.Edit1->text(), d.Edit3->text(), d.Edit7->text(), d.Edit4->text(),
                              d.Edit6->text(), d.Edit5->text()}),
                 (QStringList{"C001", "广州五金有限公司", "李经理", "广州五金有限公司路1号", "020-1234", "F-C001",
                              "139C0011"}));
    }

    // exportOf returns the sheet's rows and the file name the save dialog proposed. The sheet
    // holds four rows: the header and the three listed rows, in list order.
    void exportSheet()
    {
        TF_kh_khzx w;
        w.edit4->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        QString proposed;
        const QList<QStringList> rows = exportOf(w.frame, QDir(env->folder()).filePath("zx.xlsx"), &proposed);
        QCOMPARE(proposed, QString("客户咨询列表.xlsx"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].mid(0, 4), (QStringList{"客户名称", "电话", "手机", "咨询人"}));
        QCOMPARE(rows[1].value(0), QString("广州五金"));
        QCOMPARE(rows[3].value(0), QString("李'; --"));
        QCOMPARE(logRows(), QStringList{"|导出客户咨询列表|导出|客户咨询"});
    }

    // The second runTarget reuses the open window that F_kh_khzx holds instead of opening another
    // one. The window opens on the first day of the current month and on the user's branch.
    // Closing it writes the exit log row.
    void menuOpensOneWindow()
    {
        QVERIFY(Commands::runTarget("TF_kh_khzx", QString()));
        QPointer<TF_kh_khzx> first = F_kh_khzx;
        QVERIFY(first);
        QVERIFY(Commands::runTarget("TF_kh_khzx", QString()));
        QCOMPARE(F_kh_khzx.data(), first.data());
        QCOMPARE(first->frame->date1->date(), QDate(DateEdit::today().year(), DateEdit::today().month(), 1));
        QCOMPARE(first->edit4->branchCode(), FrmQdck->Filiale1ID);
        first->close();
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|客户咨询", "|退出窗口|退出|客户咨询"}));
    }
};

HENGTU_DB_TEST_MAIN(ConsultationsTest)
#include "dbt_consultations.moc"
