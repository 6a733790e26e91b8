// Contracts: the list's filters (validity, void, type, dates, hostile text),
// the dialog's three modes with their checks and "无" fills, numbers unique
// on add and change and between workstations, attachments stored and saved
// back, delete, export, the customer pick and the menu.
#include "customertest.h"
#include "support/halfdate.h"
#include "customers/U_sc_htgl.h"
#include "customers/U_sc_khxx.h"
#include "customers/U_sc_tjht.h"
#include "shell/commands.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/memoedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace customertest;

namespace {
using Setup = std::function<void(TF_sc_htgl &)>;
using Fill = std::function<void(TF_sc_tjht &)>;

// Formats the date DateEdit reports as today, so expected dates match what the dialogs fill in
// themselves.
QString today() { return DateEdit::today().toString("yyyy-MM-dd"); }
// Shifts DateEdit's today by the given number of days, for example -1 for yesterday and 30 for a
// month ahead, in the same yyyy-MM-dd form the table stores.
QString dayFrom(int days) { return DateEdit::today().addDays(days).toString("yyyy-MM-dd"); }

// Inserts one contract row whose text fields are derived from the number. Effective and record
// dates lie 30 days back, so only the end date and the void flag decide whether a seeded contract
// counts as running.
void addContract(const QString &number, const QString &branch, const QString &end, const QString &voided = "否",
                 const QHash<QString, QVariant> &more = {})
{
    // Deriving fields from the number keeps the seed rows distinct: H001 gets 合同名称 "名称H001", 客户编码
    // "KH001" and 甲方 "甲方H001". 记录单位 and 单位编码 both carry the branch the list filters on.
    QHash<QString, QVariant> v{{"合同编号", number},     {"合同名称", "名称" + number}, {"合同类型", "运输合同"},
                               {"客户编码", "K" + number}, {"甲方", "甲方" + number},     {"甲方委托人", "张三"},
                               {"乙方", "恒途"},           {"生效日期", dayFrom(-30)},   {"结束日期", end},
                               {"记录人", "李四"},         {"记录日期", dayFrom(-30)},   {"记录单位", branch},
                               {"单位编码", branch},       {"单位名称", "网点" + branch}, {"作废标识", voided},
                               {"合同概述", "概述\n第二行"}, {"操作时间", "2026-01-01 08:00"}};
    // The extra values are inserted after the defaults, so a key already present is replaced. For
    // example, {{"客户编码","C001"}} overwrites "KH001".
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow("合同", v);
}

// Writes bytes to a file in the folder and returns its full path, which callers hand to FileAnswer
// or compare against Edit19.
QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file yields the marker "<missing>" instead of empty bytes, so a file that was
    // never written cannot compare equal to an expected empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Builds n bytes in a fixed pattern so that truncation or reordering shows up in byte comparisons.
// Byte 0 is 11, byte 1 is 48, and byte 7 wraps: 7*37+11 = 270, and 270 % 256 = 14.
QByteArray bytesOf(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 37 + 11) % 256);
    return b;
}

// Answers the next file dialog with this path (or cancels it), noting the
// name it proposed.
struct FileAnswer {
    QString path;
    QString proposed;
    QString title;
    QStringList filters;
    std::unique_ptr<ModalScript> script;
    // The script is created in the constructor and lives as long as this object. A scoped
    // FileAnswer therefore answers only the dialogs opened inside its scope.
    explicit FileAnswer(const QString &p) : path(p)
    {
        script = std::make_unique<ModalScript>([this](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            // Any dialog other than a file dialog is rejected without recording anything.
            if (!fd)
                return int(QDialog::Rejected);
            title = fd->windowTitle();
            filters = fd->nameFilters();
            // Only the file name of the first preselected entry is kept, which is what
            // savingBackIsConfined compares against.
            proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
            // Title, filters and proposal are recorded before the cancel branch, so a cancelled
            // dialog can still be checked for what it offered.
            if (path.isEmpty())
                return int(QDialog::Rejected);
            fd->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
};
} // namespace
// Registers the std::function aliases so that QTest::addColumn and QFETCH can carry them as data
// columns.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Fill)

class ContractsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Each seeded contract targets one filter. H001 ends today in A, and H002 ended yesterday in
    // AB. H003 is void, and H004 belongs to branch B. H005 carries wildcard and quote text, and
    // H006 is flagged "否 " with a trailing space.
    static void seed()
    {
        addBranches();
        // Two contract types fill the list's type box, which listShape expects to hold these two
        // plus a blank entry.
        db().exec("insert into 通用资料 (分类, 名称) values ('合同类型', '运输合同'), ('合同类型', '销售合同'), "
                  "('付款方式', '月结'), ('付款方式', '现付')");
        // The customer has two contacts. pickPartyA moves to index 1 and expects the second
        // contact, 王助理.
        addCustomer("C001", "广州五金有限公司", "A", "020-1234", 0.0, {"李经理", "王助理"});
        addContract("H001", "A", today(), "否", {{"客户编码", "C001"}});
        addContract("H002", "AB", dayFrom(-1), "否", {{"合同类型", "销售合同"}});
        addContract("H003", "A", dayFrom(30), "是");
        addContract("H004", "B", dayFrom(30));
        addContract("H005", "A", dayFrom(30), "否", {{"甲方", "西安_100%"}, {"合同名称", "含'引号--;"}});
        addContract("H006", "ABC", dayFrom(30), "否 ");
    }
    // A dialog shown by the list, driven by fn.
    static void drive(std::function<void()> open, std::function<void(TF_sc_tjht &)> fn)
    {
        // The callback returns the dialog's own result, so whatever accept or reject the driven
        // code reached is what the opener receives.
        ModalScript script([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_sc_tjht *>(d);
            EXPECT(dlg);
            // A dialog of another class fails the expectation and fn is not called on it.
            if (dlg)
                fn(*dlg);
            return d->result();
        });
        open();
        // Exactly one modal dialog must have been shown by open.
        QCOMPARE(script.seen, 1);
    }
    // Fills the three fields that newChecks reports as required, so each check row breaks exactly
    // one of them.
    static void fillNew(TF_sc_tjht &d, const QString &number)
    {
        d.Edit1->setText(number);
        d.Edit25->setText("新合同");
        d.Edit4->setCurrentText("运输合同");
    }
    // Lists the 合同编号 values of the rows the last query loaded, in their order.
    static QStringList listed(TF_sc_htgl &w) { return codes(w.CDS_SQL, "合同编号"); }

private slots:
    void initTestCase()
    {
        // Command registration lets frame->run and Commands::runTarget find the contract commands.
        RegisterSystemCommands();
        RegisterFleetCommands();
        RegisterCustomerCommands();
    }
    // Each test starts from a freshly seeded, logged-in environment.
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup()
    {
        // The modal runner is cleared before the environment goes, so no scripted answer carries
        // into the next test.
        Modal::setRunner({});
        env.reset();
    }

    // --- List ------------------------------------------------------------------------------

    void filters_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("expected");
        // The defaults keep branch A's running, non-void rows. H001 stays because a contract
        // ending today still counts as running. H003 is void, and H002 has ended.
        QTest::newRow("defaults: running, not void, own branch") << Setup([](TF_sc_htgl &) {})
                                                                 << QStringList{"H001", "H005"};
        // H001 appears here as well, so a contract ending today matches both 未过期 and 已过期.
        QTest::newRow("ended: today's end counts too") << Setup([](TF_sc_htgl &w) { w.Edit9->setCurrentText("已过期"); })
                                                      << QStringList{"H001"};
        // With sub-branches ticked, AB's H002 joins. ABC's H006 is still left out because its flag
        // is not exactly 否.
        QTest::newRow("ended, sub-branches") << Setup([](TF_sc_htgl &w) {
            w.Edit9->setCurrentText("已过期");
            w.edit7->sub->setChecked(true);
        }) << QStringList{"H001", "H002"};
        // Index 0 of Edit9 means any end date. Check3 admits void rows, which brings in H003 and
        // H006. B's H004 stays out because B is not under A.
        QTest::newRow("any end, void too, sub-branches") << Setup([](TF_sc_htgl &w) {
            w.Edit9->setCurrentIndex(0);
            w.Check3->setChecked(true);
            w.edit7->sub->setChecked(true);
        }) << QStringList{"H001", "H002", "H003", "H005", "H006"};
        QTest::newRow("only 否 exactly counts as not void") << Setup([](TF_sc_htgl &w) {
            w.Edit9->setCurrentIndex(0);
            w.edit7->sub->setChecked(true);
        }) << QStringList{"H001", "H002", "H005"};
        QTest::newRow("type box") << Setup([](TF_sc_htgl &w) {
            w.Edit9->setCurrentIndex(0);
            w.edit7->sub->setChecked(true);
            w.Edit8->setCurrentText("销售合同");
        }) << QStringList{"H002"};
        QTest::newRow("other branch") << Setup([](TF_sc_htgl &w) {
            w.edit7->choose("AB");
            w.Edit9->setCurrentIndex(0);
        }) << QStringList{"H002"};
        QTest::newRow("end date range") << Setup([](TF_sc_htgl &w) {
            w.Check1->setChecked(true);
            w.Edit4->choose("合同结束日期");
            w.frame->date1->setText(today());
            w.frame->date2->setText(today());
        }) << QStringList{"H001"};
        // Dates are typed but Check1 is left unticked, so the result equals the defaults.
        QTest::newRow("date range not ticked adds nothing") << Setup([](TF_sc_htgl &w) {
            w.Edit4->choose("合同结束日期");
            w.frame->date1->setText("2001-01-01");
            w.frame->date2->setText("2001-01-02");
        }) << QStringList{"H001", "H005"};
        QTest::newRow("customer code") << Setup([](TF_sc_htgl &w) {
            w.Edit1->choose("客户编码");
            // Surrounding spaces are expected to be ignored, so " C001 " still finds H001.
            w.Edit2->setText(" C001 ");
        }) << QStringList{"H001"};
        // Only H005's 甲方 "西安_100%" contains this text, so % and _ must match themselves, not act
        // as wildcards.
        QTest::newRow("typed % and _ literal") << Setup([](TF_sc_htgl &w) { w.Edit3->setText("_100%"); })
                                              << QStringList{"H005"};
        QTest::newRow("quote and comment in the name") << Setup([](TF_sc_htgl &w) { w.Edit6->setText("'引号--;"); })
                                                      << QStringList{"H005"};
        // Text shaped like a condition must match no row, and the closing table count confirms
        // nothing was changed.
        QTest::newRow("hostile number") << Setup([](TF_sc_htgl &w) { w.Edit2->setText("x' or '1'='1"); })
                                       << QStringList{};
        QTest::newRow("hostile backslash") << Setup([](TF_sc_htgl &w) {
            w.Edit5->choose("记录人");
            w.Edit6->setText("\\'; delete from 合同; --");
        }) << QStringList{};
    }
    void filters()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, expected);
        TF_sc_htgl w;
        // The grid stays disabled until a query has run.
        QVERIFY(!w.MainGrid->isEnabled());
        setup(w);
        // bbchaxClick reports whether rows were found. Change and refresh are enabled only when
        // rows were found.
        QCOMPARE(w.bbchaxClick(), !expected.isEmpty());
        QCOMPARE(listed(w), expected);
        QCOMPARE(w.frame->isCommandEnabled("bbxiugai"), !expected.isEmpty());
        QCOMPARE(w.frame->isCommandEnabled("bbshuaxin"), !expected.isEmpty());
        if (expected.isEmpty())
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        else
            QCOMPARE(w.MainGrid->footerText("客户编码"), QString("条数: %1").arg(expected.size()));
        // All six seeded rows remain after every filter, including the hostile ones.
        QCOMPARE(count("select count(*) from 合同"), 6);
    }

    void listShape()
    {
        TF_sc_htgl w;
        QCOMPARE(w.windowTitle(), QString("合同管理"));
        QStringList captions;
        for (QAction *a : w.frame->toolBar->actions())
            if (!a->text().isEmpty())
                captions << a->text();
        // Toolbar actions with text are compared in order, so separators are skipped.
        QCOMPARE(captions, (QStringList{"新增", "修改", "删除", "查询", "刷新", "输出", "筛选", "退出"}));
        QVERIFY(!w.frame->findPanel);
        QCOMPARE(w.Edit9->currentText(), QString("未过期"));
        // The blank first entry stands for any type, followed by the two seeded types.
        QCOMPARE(w.Edit8->itemText(0), QString());
        QCOMPARE(w.Edit8->count(), 3);
        QVERIFY(!w.Check1->isChecked());
        QVERIFY(w.bbchaxClick());
        QStringList headers;
        for (const GridColumn &c : w.MainGrid->columns())
            headers << (c.caption.isEmpty() ? c.field : c.caption);
        QCOMPARE(headers.first(), QString("客户编号"));
        // The attachment bytes are not part of the list's query.
        QVERIFY(!w.CDS_SQL->hasField("附件"));
        // "刷新" after an empty query does nothing.
        w.Edit2->setText("无此号");
        QVERIFY(!w.bbchaxClick());
        // H100 is inserted while the list is empty, and the refresh must still show no rows.
        addContract("H100", "A", dayFrom(5));
        w.frame->refresh();
        QCOMPARE(w.CDS_SQL->recordCount(), 0);
    }

    // --- New -------------------------------------------------------------------------------

    void newChecks_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<QString>("message");
        // A number of spaces only counts as empty.
        QTest::newRow("number") << Fill([](TF_sc_tjht &d) { d.Edit1->setText("  "); }) << "合同编号不能为空";
        QTest::newRow("name") << Fill([](TF_sc_tjht &d) { d.Edit25->clear(); }) << "合同名称不能为空";
        QTest::newRow("type") << Fill([](TF_sc_tjht &d) { d.Edit4->setCurrentIndex(-1); }) << "合同类型不能为空";
        // " H002 " still collides with H002, so the number is trimmed before the uniqueness check.
        QTest::newRow("existing number") << Fill([](TF_sc_tjht &d) { d.Edit1->setText(" H002 "); }) << "该合同编号重复！";
    }
    void newChecks()
    {
        QFETCH(Fill, fill);
        QFETCH(QString, message);
        TF_sc_htgl w;
        drive([&] { w.frame->run("bbAdd"); }, [&](TF_sc_tjht &d) {
            fillNew(d, "H200");
            fill(d);
            EXPECT(!d.bbSaveClick());
            EXPECT(lastShown(message, "提示信息"));
        });
        // A refused save inserts no row and writes no log entry.
        QCOMPARE(count("select count(*) from 合同"), 6);
        QCOMPARE(logRows(), QStringList{});
    }

    // A 合同结束时间 typed half-way or as a day that does not exist is
    // refused by 保存 before anything is written, with the focus still in the
    // field or moved away.
    void newHalfTypedDate_data() { unwholeDateRows(); }
    void newHalfTypedDate()
    {
        QFETCH(QString, typed);
        QFETCH(HalfDateLeft, left);
        TF_sc_htgl w;
        drive([&] { w.frame->run("bbAdd"); }, [&](TF_sc_tjht &d) {
            fillNew(d, "H200");
            typeHalfDate(d.Date2, typed, left, d.Edit7);
            // Earlier messages are cleared so halfDateRefused judges only what this save showed.
            Msg::clearShown();
            EXPECT(!d.bbSaveClick());
            QString why;
            EXPECT(halfDateRefused(d.Date2, typed, &why));
        });
        QCOMPARE(count("select count(*) from 合同"), 6);
        QCOMPARE(logRows(), QStringList{});
    }

    void newContract()
    {
        TF_sc_htgl w;
        QVERIFY(w.bbchaxClick());
        const int listedBefore = w.CDS_SQL->recordCount();
        drive([&] { w.frame->run("bbAdd"); }, [&](TF_sc_tjht &d) {
            EXPECT_EQ(d.windowTitle(), QString("添加合同"));
            EXPECT(d.bbSave->isVisibleTo(&d));
            EXPECT(!d.bbxiugai->isVisibleTo(&d));
            EXPECT(!d.Button3->isVisibleTo(&d));
            EXPECT_EQ(d.Edit5->text(), QString("A"));
            // A new contract is filled with the branch, the logged-in user and today's dates.
            EXPECT_EQ(d.Edit6->text(), FrmQdck->User_Name);
            EXPECT_EQ(d.Date1->text(), today());
            EXPECT_EQ(d.Edit23->text().left(10), today());
            fillNew(d, " H200 ");
            d.Edit7->setText(" 甲方公司 ");
            d.Edit17->setPlainText("  两端空格  ");
            // The number and 甲方 are stored trimmed, but 合同概述 is stored with its spaces intact, as
            // the checks below show.
            EXPECT(d.bbSaveClick());
            EXPECT(lastShown("保存成功", "提示信息"));
            EXPECT_EQ(d.result(), int(QDialog::Accepted));
        });
        const auto r = db().query("select 合同编号, 甲方, 合同概述, 操作要求, 报价, 甲方委托人, 签约地点, 作废标识, 单位编码, "
                                  "单位名称, 附件名, 附件大小, 附件 from 合同 where 合同编号='H200'").rows;
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][1].toString(), QString("甲方公司"));
        QCOMPARE(r[0][2].toString(), QString("  两端空格  "));
        QCOMPARE(r[0][3].toString(), QString("无"));
        QCOMPARE(r[0][4].toString(), QString("无"));
        // 操作要求 and 报价 become "无" when left empty, while 甲方委托人 and 签约地点 stay empty.
        QCOMPARE(r[0][5].toString(), QString());   // only three columns get "无" on a new contract
        QCOMPARE(r[0][6].toString(), QString());
        QCOMPARE(r[0][7].toString(), QString("否"));
        QCOMPARE(r[0][8].toString(), QString("A"));
        // 单位名称 comes from the logged-in session's Filiale1. With no attachment chosen, all three
        // attachment columns stay null.
        QCOMPARE(r[0][9].toString(), FrmQdck->Filiale1);
        QVERIFY(r[0][10].isNull() && r[0][11].isNull() && r[0][12].isNull());
        // Listed only after the next query.
        QCOMPARE(w.CDS_SQL->recordCount(), listedBefore);
        // With true, logRows also returns the window open and exit entries, in the order they were
        // written.
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|合同管理", "|打开窗口|打开|添加合同",
                                             "H200|新增合同|新增|添加合同", "|退出窗口|退出|添加合同"}));
    }

    // A type of 1,000 characters widens neither the list nor 添加合同 past
    // a 1,280-pixel screen; it is offered, and chosen it is stored whole.
    void longTypeFitsTheScreen()
    {
        // The eight-character name repeated 125 times gives exactly 1,000 characters.
        const QString longType = QString("长途整车运输合同").repeated(125);
        db().exec("insert into 通用资料 (分类, 名称) values ('合同类型', ?)", {longType});
        TF_sc_htgl w;
        w.show();
        // tooWide returns an empty string when no widget extends past the screen.
        QCOMPARE(tooWide(&w), QString());
        drive([&] { w.frame->run("bbAdd"); }, [&](TF_sc_tjht &d) {
            d.show();
            EXPECT_EQ(tooWide(&d), QString());
            d.Edit1->setText("H300");
            d.Edit25->setText("长类型合同");
            EXPECT(chooseFromList(d.Edit4, longType));
            EXPECT(d.bbSaveClick());
            EXPECT(lastShown("保存成功", "提示信息"));
        });
        QCOMPARE(column("select 合同类型 from 合同 where 合同编号='H300'"), QStringList{longType});
    }

    // Another workstation stored the number after this one was typed.
    void numberTakenByAnotherWorkstation()
    {
        // A second connection is opened on the same shared database to act as another workstation.
        auto other = std::make_unique<DbConnection>(QStringLiteral("second_ws"));
        QString error;
        QVERIFY2(openSharedDatabase(*other, env->folder(), env->ini(), false, &error), qPrintable(error));
        TF_sc_htgl w;
        drive([&] { w.frame->run("bbAdd"); }, [&](TF_sc_tjht &d) {
            fillNew(d, "H300");
            // The row is inserted after the number was typed but before saving, so the duplicate
            // check must query the table at save time.
            other->exec("insert into 合同 (合同编号, 合同名称) values ('H300', '二号机')");
            EXPECT(!d.bbSaveClick());
            EXPECT(lastShown("该合同编号重复！", "提示信息"));
        });
        // The other workstation's row is left as it was.
        QCOMPARE(column("select 合同名称 from 合同 where 合同编号='H300'"), QStringList{"二号机"});
        QCOMPARE(logRows(), QStringList{});
    }

    // --- Change and view -------------------------------------------------------------------

    void changeContract()
    {
        TF_sc_htgl w;
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("合同编号", "H005"));
        // The row position is remembered so the updated name can be checked in the same place
        // afterwards.
        const int row = w.CDS_SQL->recNo();
        drive([&] { w.frame->run("bbxiugai"); }, [&](TF_sc_tjht &d) {
            EXPECT_EQ(d.windowTitle(), QString("编辑合同"));
            EXPECT(d.bbxiugai->isVisibleTo(&d));
            EXPECT(!d.bbSave->isVisibleTo(&d));
            EXPECT_EQ(d.Edit7->text(), QString("西安_100%"));
            EXPECT_EQ(d.Edit17->toPlainText(), QString("概述\n第二行"));
            EXPECT_EQ(d.Edit23->text(), QString("2026-01-01 08:00"));
            EXPECT(!d.Button3->isVisibleTo(&d));
            EXPECT_EQ(d.Button2->text(), QString("添加附件"));
            d.Edit25->setText("改过的名称");
            // Clearing 甲方委托人 and 合同概述 shows that, on a change, empty fields among these six
            // columns are stored as "无". The other four were never seeded.
            d.Edit8->clear();
            d.Edit17->clear();
            // Check1 sets 作废标识 to 是.
            d.Check1->setChecked(true);
            EXPECT(d.bbxiugaiClick());
            EXPECT(lastShown("修改成功", "提示信息"));
        });
        const auto r = db().query("select 合同名称, 甲方委托人, 甲方地址, 乙方传真, 签约地点, 结算方式, 合同概述, 作废标识, "
                                  "单位名称, 附件名 from 合同 where 合同编号='H005'").rows;
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QString("改过的名称"));
        for (int c : {1, 2, 3, 4, 5, 6})
            QCOMPARE(r[0][c].toString(), QString("无"));
        QCOMPARE(r[0][7].toString(), QString("是"));
        QCOMPARE(r[0][8].toString(), QString("网点A"));   // kept
        QCOMPARE(r[0][9].toString(), QString());
        // The listed row shows the change at once, in its place.
        QCOMPARE(w.CDS_SQL->recordCount(), 2);
        QCOMPARE(w.CDS_SQL->valueAt(row, "合同名称").toString(), QString("改过的名称"));
        QCOMPARE(logRows(), QStringList{"H005|修改合同|修改|编辑合同"});
    }

    // A changed number is checked as well, against the other contracts only.
    void changeToATakenNumber()
    {
        TF_sc_htgl w;
        // Sub-branches are ticked so the list holds both H001 and H002.
        w.edit7->sub->setChecked(true);
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("合同编号", "H001"));
        drive([&] { w.frame->run("bbxiugai"); }, [&](TF_sc_tjht &d) {
            d.Edit1->setText("H002");
            EXPECT(!d.bbxiugaiClick());
            EXPECT(lastShown("该合同编号重复！", "提示信息"));
            // Saving under its own number passes, so the check excludes the contract being edited.
            d.Edit1->setText("H001");
            EXPECT(d.bbxiugaiClick());
        });
        QCOMPARE(count("select count(*) from 合同 where 合同编号='H002'"), 1);
        QCOMPARE(logRows(), QStringList{"H001|修改合同|修改|编辑合同"});
    }

    void changeOfADeletedContract()
    {
        TF_sc_htgl w;
        QVERIFY(w.bbchaxClick());
        // Without a locate, the change dialog opens on the first listed row, H001, which is then
        // deleted underneath it.
        drive([&] { w.frame->run("bbxiugai"); }, [&](TF_sc_tjht &d) {
            db().exec("delete from 合同 where 合同编号='H001'");
            EXPECT(!d.bbxiugaiClick());
            EXPECT(lastShown("该记录已被删除，本次修改无效！", "提示信息"));
        });
        QCOMPARE(count("select count(*) from 合同 where 合同编号='H001'"), 0);
        QCOMPARE(logRows(), QStringList{});
    }

    void viewMode()
    {
        TF_sc_htgl w;
        QVERIFY(w.bbchaxClick());
        // With 修改权限 revoked, a double-click opens the read-only 查看合同 mode. Every input is disabled
        // there, and only 退出 stays usable.
        revokeRight("修改权限");
        drive([&] { emit w.MainGrid->rowDoubleClicked(); }, [&](TF_sc_tjht &d) {
            EXPECT_EQ(d.windowTitle(), QString("查看合同"));
            EXPECT(!d.Edit1->isEnabled());
            EXPECT(!d.Edit17->isEnabled());
            EXPECT(!d.Button1->isEnabled());
            EXPECT(!d.Button2->isEnabled());
            EXPECT(!d.bbSave->isEnabled());
            EXPECT(d.Button3->isVisibleTo(&d));
            EXPECT(!d.Button3->isEnabled());   // no attachment
            EXPECT(d.bbExit->isEnabled());
        });
    }

    // --- Attachments -----------------------------------------------------------------------

    void attachmentSizes_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("records");
        QTest::newRow("under 128 bytes") << 100 << 0;
        // The expected counts equal the length divided by 128, rounded down. 1,000 gives 7, 256
        // gives 2, and 100 or 0 give 0.
        QTest::newRow("1,000 bytes") << 1000 << 7;
        QTest::newRow("exactly 256") << 256 << 2;
        QTest::newRow("empty file") << 0 << 0;
    }
    void attachmentSizes()
    {
        QFETCH(int, length);
        QFETCH(int, records);
        const QByteArray bytes = bytesOf(length);
        const QString path = writeFile(env->folder(), "报价单.xls", bytes);
        TF_sc_htgl w;
        drive([&] { w.frame->run("bbAdd"); }, [&](TF_sc_tjht &d) {
            fillNew(d, "H400");
            {
                // The answer is scoped so that its script stops before save, which opens no file
                // dialog.
                FileAnswer a(path);
                EXPECT(d.chooseAttachment());
                EXPECT_EQ(a.title, QString("请选择相应的文件"));
                EXPECT_EQ(a.filters, (QStringList{"Excel(*.xls)", "Word(*.doc)"}));
            }
            // Edit19 shows the full chosen path, but only the file name is stored as 附件名.
            EXPECT_EQ(d.Edit19->text(), path);
            EXPECT(d.bbSaveClick());
        });
        const auto r = db().query("select 附件名, 附件大小, 附件 from 合同 where 合同编号='H400'").rows;
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QString("报价单.xls"));
        QCOMPARE(r[0][1].toInt(), records);
        QCOMPARE(r[0][2].toByteArray(), bytes);

        // Saved back from the change dialog: the same bytes under the name chosen.
        w.Edit2->setText("H400");
        QVERIFY(w.bbchaxClick());
        drive([&] { w.frame->run("bbxiugai"); }, [&](TF_sc_tjht &d) {
            EXPECT(d.Button3->isVisibleTo(&d));
            EXPECT_EQ(d.Button2->text(), QString("编辑附件"));
            // The save-back dialog proposes the stored name and offers an all-files filter.
            FileAnswer a(QDir(env->folder()).filePath("back.xls"));
            EXPECT(d.saveAttachment());
            EXPECT_EQ(a.proposed, QString("报价单.xls"));
            EXPECT_EQ(a.filters, QStringList{"请输入全名 (*)"});
            EXPECT_EQ(Msg::lastText(), QString("导出完成"));
        });
        QCOMPARE(readFile(QDir(env->folder()).filePath("back.xls")), bytes);
    }

    // A change without a new file keeps the stored one; a new file replaces it.
    void attachmentKeptOrReplaced()
    {
        const QString first = writeFile(env->folder(), "一.doc", bytesOf(300));
        const QString second = writeFile(env->folder(), "二.doc", bytesOf(1500));
        // The seeded 附件大小 of 2 matches 300 bytes divided by 128.
        addContract("H500", "A", dayFrom(9), "否", {{"附件名", "一.doc"}, {"附件大小", 2}, {"附件", bytesOf(300)}});
        TF_sc_htgl w;
        w.Edit2->setText("H500");
        QVERIFY(w.bbchaxClick());
        // A change without choosing a file leaves the stored bytes and name untouched.
        drive([&] { w.frame->run("bbxiugai"); }, [&](TF_sc_tjht &d) { EXPECT(d.bbxiugaiClick()); });
        QCOMPARE(db().scalar("select 附件 from 合同 where 合同编号='H500'").toByteArray(), bytesOf(300));
        QCOMPARE(column("select 附件名 from 合同 where 合同编号='H500'"), QStringList{"一.doc"});
        drive([&] { w.frame->run("bbxiugai"); }, [&](TF_sc_tjht &d) {
            {
                // A cancelled choice returns false and leaves Edit19 showing the stored name.
                FileAnswer cancel{QString()};
                EXPECT(!d.chooseAttachment());
            }
            EXPECT_EQ(d.Edit19->text(), QString("一.doc"));
            FileAnswer a(second);
            EXPECT(d.chooseAttachment());
            EXPECT(d.bbxiugaiClick());
        });
        const auto r = db().query("select 附件名, 附件大小, 附件 from 合同 where 合同编号='H500'").rows;
        QCOMPARE(r[0][0].toString(), QString("二.doc"));
        // 1,500 bytes divided by 128 gives 11.
        QCOMPARE(r[0][1].toInt(), 11);
        QCOMPARE(r[0][2].toByteArray(), bytesOf(1500));
        Q_UNUSED(first);
    }

    // A stored name with folders or ".." proposes its last part only; a
    // cancelled or failed write says nothing of success.
    void savingBackIsConfined_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("parent folders") << "../../etc/合同.xls" << "合同.xls";
        QTest::newRow("windows folders") << "C:\\文档\\..\\合同.doc" << "合同.doc";
        // A name of only ".." yields no proposal. The check just requires that ".." is not
        // proposed.
        QTest::newRow("only dots") << ".." << "";
        QTest::newRow("plain") << "合同.xls" << "合同.xls";
    }
    void savingBackIsConfined()
    {
        QFETCH(QString, stored);
        QFETCH(QString, proposed);
        // 附件大小 plays no part here. Only the name and the three bytes matter.
        addContract("H600", "A", dayFrom(9), "否", {{"附件名", stored}, {"附件大小", 0}, {"附件", QByteArray("abc")}});
        TF_sc_htgl w;
        w.Edit2->setText("H600");
        QVERIFY(w.bbchaxClick());
        drive([&] { emit w.MainGrid->rowDoubleClicked(); }, [&](TF_sc_tjht &d) {
            // 另存 is enabled because the stored attachment is not empty.
            EXPECT(d.Button3->isEnabled());
            {
                FileAnswer cancel{QString()};
                EXPECT(!d.saveAttachment());
                // An empty proposal leaves the dialog on its folder.
                if (proposed.isEmpty())
                    EXPECT(!cancel.proposed.contains(".."));
                else
                    EXPECT_EQ(cancel.proposed, proposed);
            }
            // Cancelling saves nothing and shows no message.
            EXPECT(Msg::shown().isEmpty());
            {
                // The folder does not exist, so the write fails and no success message may follow.
                FileAnswer bad(QDir(env->folder()).filePath("无此目录/x.xls"));
                EXPECT(!d.saveAttachment());
            }
            EXPECT(Msg::lastText() != QString("导出完成"));
            FileAnswer good(QDir(env->folder()).filePath("ok.xls"));
            EXPECT(d.saveAttachment());
            EXPECT_EQ(Msg::lastText(), QString("导出完成"));
        });
        QCOMPARE(readFile(QDir(env->folder()).filePath("ok.xls")), QByteArray("abc"));
    }

    void unreadableAttachmentStoresNothing()
    {
        // The file is chosen while it exists and removed before saving, so its bytes are read at
        // save time, not when it is chosen.
        const QString path = writeFile(env->folder(), "走了.xls", bytesOf(500));
        TF_sc_htgl w;
        drive([&] { w.frame->run("bbAdd"); }, [&](TF_sc_tjht &d) {
            fillNew(d, "H700");
            FileAnswer a(path);
            EXPECT(d.chooseAttachment());
            QFile::remove(path);
            EXPECT(!d.bbSaveClick());
            // The failed read is reported as an error, the dialog stays open, and neither a row
            // nor a log entry is written.
            EXPECT_EQ(Msg::shown().last().kind, Msg::Kind::Error);
            EXPECT(d.result() != int(QDialog::Accepted));
        });
        QCOMPARE(count("select count(*) from 合同 where 合同编号='H700'"), 0);
        QCOMPARE(logRows(), QStringList{});
    }

    // --- Delete, export, pick, menu --------------------------------------------------------

    void deleteContract()
    {
        TF_sc_htgl w;
        QVERIFY(w.bbchaxClick());
        QVERIFY(w.CDS_SQL->locate("合同编号", "H005"));
        // The first confirmation is answered no, which changes nothing. The second is answered yes
        // and deletes the located H005.
        Msg::scriptAnswers({false});
        w.frame->run("bbshanchu");
        QVERIFY(lastShown("请确认是否要删除", "物流管理系统"));
        QCOMPARE(count("select count(*) from 合同"), 6);
        QCOMPARE(logRows(), QStringList{});
        Msg::scriptAnswers({true});
        w.frame->run("bbshanchu");
        QCOMPARE(count("select count(*) from 合同 where 合同编号='H005'"), 0);
        // The list drops H005 at once without a new query.
        QCOMPARE(listed(w), QStringList{"H001"});
        // The delete log entry has an empty number field, unlike the change and add entries.
        QCOMPARE(logRows(), QStringList{"|删除合同|删除|合同管理"});
    }

    void deleteFailingLeavesAll()
    {
        TF_sc_htgl w;
        QVERIFY(w.bbchaxClick());
        clearLog();
        // Renaming the log table makes the delete's log write fail.
        db().exec("ALTER TABLE 操作日志 RENAME TO 操作日志_停");
        Msg::scriptAnswers({true});
        bool threw = false;
        try {
            w.bbshanchuClick();
        } catch (const DbError &) {
            threw = true;
        }
        // The table is renamed back before any check, so logRows below can read it.
        db().exec("ALTER TABLE 操作日志_停 RENAME TO 操作日志");
        QVERIFY(threw);
        // All six contracts remain, so the delete is not kept when its log write fails.
        QCOMPARE(count("select count(*) from 合同"), 6);
        QCOMPARE(logRows(), QStringList{});
    }

    void rightsRefused()
    {
        TF_sc_htgl w;
        QVERIFY(w.bbchaxClick());
        for (const char *r : {"新增权限", "修改权限", "删除权限"})
            revokeRight(r);
        // The script only counts dialogs. A count of 0 proves that a refused command opens no
        // dialog.
        ModalScript script([](QDialog *) { return 0; });
        for (const char *c : {"bbAdd", "bbxiugai", "bbshanchu"}) {
            Msg::clearShown();
            w.frame->run(c);
            QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        }
        QCOMPARE(script.seen, 0);
        QCOMPARE(count("select count(*) from 合同"), 6);
    }

    void exportList()
    {
        TF_sc_htgl w;
        QVERIFY(w.bbchaxClick());
        QString proposed;
        const QList<QStringList> rows = exportOf(w.frame, QDir(env->folder()).filePath("contracts.xlsx"), &proposed);
        QCOMPARE(proposed, QString("合同列表.xlsx"));
        // One header row plus H001 and H005, the two rows the default query lists.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"客户编号", "合同编号", "合同名称"}));
        QCOMPARE(rows[1].mid(0, 3), (QStringList{"C001", "H001", "名称H001"}));
        // H005's name is exported verbatim, quote and dashes included.
        QCOMPARE(rows[2][2], QString("含'引号--;"));
        QCOMPARE(logRows(), QStringList{"|导出合同列表|导出|合同管理"});
    }

    void pickPartyA()
    {
        TF_sc_htgl w;
        drive([&] { w.frame->run("bbAdd"); }, [&](TF_sc_tjht &d) {
            EXPECT(d.Button1->isEnabled());
            ModalScript picker([&](QDialog *p) {
                auto *k = qobject_cast<TF_sc_khxx *>(p);
                EXPECT(k);
                // The picker receives Edita "F_sc_tjht". The pick then fills the dialog's 甲方
                // fields, including the second contact chosen through moveTo(1).
                EXPECT_EQ(k->Edita, QString("F_sc_tjht"));
                k->edit5->sub->setChecked(true);
                k->bbchaxClick();
                k->CDS_SQL->locate("客户编码", "C001");
                k->CDS_SQL1->moveTo(1);
                k->frame->run("bbSelect");
                return k->result();
            });
            d.Button1->click();
            EXPECT_EQ(picker.seen, 1);
            EXPECT_EQ(d.Edit2->text(), QString("C001"));
            EXPECT_EQ(d.Edit7->text(), QString("广州五金有限公司"));
            EXPECT_EQ(d.Edit8->text(), QString("王助理"));
            EXPECT_EQ(d.Edit9->text(), QString("广州五金有限公司路1号"));
            EXPECT_EQ(d.Edit10->text(), QString("020-1234"));
            EXPECT_EQ(d.Edit11->text(), QString("F-C001"));
        });
    }

    void menuOpensOneWindow()
    {
        // A second run of the same target reuses the open window instead of creating another.
        QVERIFY(Commands::runTarget("TF_sc_htgl", QString()));
        QPointer<TF_sc_htgl> first = F_sc_htgl;
        QVERIFY(first);
        QVERIFY(Commands::runTarget("TF_sc_htgl", QString()));
        QCOMPARE(F_sc_htgl.data(), first.data());
        first->close();
        // Only one open and one exit entry are logged across both runs.
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|合同管理", "|退出窗口|退出|合同管理"}));
    }

    void grabChangeDialog()
    {
        // An attachment and a 甲方电话 value are seeded so the change dialog's screenshot shows them
        // filled.
        addContract("H800", "A", dayFrom(60), "否",
                    {{"附件名", "运输合同.doc"}, {"附件大小", 8}, {"附件", bytesOf(1024)}, {"甲方电话", "020-8888"}});
        TF_sc_htgl w;
        w.Edit2->setText("H800");
        QVERIFY(w.bbchaxClick());
        grab(&w, "contracts_list");
        drive([&] { w.frame->run("bbxiugai"); }, [&](TF_sc_tjht &d) { grab(&d, "contracts_change_attachment"); });
    }
};

// Provides main for the test class with its database environment.
HENGTU_DB_TEST_MAIN(ContractsTest)
#include "dbt_contracts.moc"
