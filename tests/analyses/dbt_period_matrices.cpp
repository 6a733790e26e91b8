// The income/expense summary and the branch income analysis with their month
// and day matrices: the summaries' groups, each amount in the cell of its
// month or day and in the row of its subject or branch (a duplicate subject
// name's first row; an unknown subject, an income subject and a branch's old
// name as the summary keeps them), the scope, the questions and a No, the views
// each window keeps, each window's matrix its own, the prints and exports.
#include "analysistest.h"
#include "analyses/U_fx_jyfx.h"
#include "analyses/U_fx_szhz.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>

using namespace analysistest;

namespace {

struct Voucher {
    const char *branch, *date, *subject, *type;
    double in, out;
};
// March 2026 around branch A; B is beside it.
const Voucher kVouchers[] = {
    {"A", "2026-03-05", "办公费", "支出", 0, 100},
    {"A", "2026-03-20", "办公费", "支出", 0, 50},
    {"AB", "2026-03-31", "差旅费", "支出", 0, 30},
    {"A", "2026-07-31", "油费", "支出", 0, 20},      // a stopped subject
    {"A", "2026-03-10", "运费收入", "收入", 500, 0},  // income: in no matrix
    {"A", "2026-03-11", "杂费", "支出", 0, 70},       // not in 财务科目
    {"B", "2026-03-12", "办公费", "支出", 0, 999},
    {"A", "2025-03-05", "办公费", "支出", 0, 7},
    {"A", "2026-04-01", "办公费", "支出", 0, 5},
};

struct Bill {
    const char *date, *branch, *name;
    double income, freight, profit, open;
};
const Bill kBills[] = {
    {"2026-07-01", "AB", "东区", 300, 600, -20, 100},
    {"2026-07-31", "AB", "东区", 200, 400, -30, 50},
    {"2026-08-15", "AB", "东区旧名", 40, 40, 10, 0},   // written before the branch was renamed
    {"2026-07-10", "A", nullptr, 1000, 800, 200, 300},  // the head office under its own name
    {"2026-07-05", "ABC", "东区一部", 60, 50, 10, 0},
    {"2026-07-10", "B", "西安", 777, 700, 77, 0},
    {"2025-07-10", "AB", "东区", 9, 9, 0, 0},
};

QString headOffice() { return db().scalar("select 单位名称 from 单位设置 where 单位编码='A'").toString().trimmed(); }

void seed()
{
    addBranches();
    int n = 0;
    for (const auto &s : QList<QStringList>{{"E1", "办公费", "支出", "0"}, {"E2", "差旅费", "支出", "0"},
                                            {"E3", "油费", "支出", "1"}, {"E4", "差旅费", "支出", "0"},
                                            {"I1", "运费收入", "收入", "0"}})
        insertRow("财务科目", {{"编码", s[0]}, {"科目名称", s[1]}, {"收支类型", s[2]}, {"停用", s[3]}});
    for (const Voucher &v : kVouchers)
        insertRow("收支表", {{"凭证编号", QString("PZ%1").arg(++n)}, {"制单日期", v.date}, {"文本日期", v.date},
                             {"科目名称", v.subject}, {"收支类型", v.type}, {"收入金额", v.in}, {"支出金额", v.out},
                             {"单位编码", v.branch}});
    const QString head = headOffice();
    for (const Bill &b : kBills)
        addWaybill(b.date, b.branch, "甲", 0, b.open,
                   {{"Filiale1N", b.name ? QString(b.name) : head}, {"实际收入", b.income}, {"总运费", b.freight},
                    {"本单毛利", b.profit}});
}

// The sheet row that begins with this label.
QStringList rowOf(const QList<QStringList> &rows, const QString &label)
{
    for (const QStringList &r : rows)
        if (r.value(0) == label)
            return r;
    return {};
}

QAction *menuItem(QMenu *menu, const QString &name)
{
    for (QAction *a : menu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// A matrix table's label and the cells asked for, "名称|c1|c2" per row.
QStringList matrixRows(AnalysisFrame *f, const QString &table, const QList<int> &cells)
{
    QStringList cols{"名称"};
    for (int c : cells)
        cols << QString("\"%1\"").arg(c);
    return workRows(f, table, cols);
}

// The cells holding an amount, "名称:cell=amount,..." per row.
QStringList filledCells(DataGrid *g)
{
    QStringList out;
    DataSet *ds = g->dataSet();
    for (int r = 0; r < ds->recordCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= 31; ++c) {
            const QVariant v = ds->valueAt(r, QString::number(c));
            if (!v.isNull())
                cells << QString("%1=%2").arg(c).arg(v.toDouble());
        }
        out << ds->valueAt(r, "名称").toString() + ":" + cells.join(',');
    }
    return out;
}

} // namespace

class PeriodMatricesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    static void setUp(TF_fx_szhz *w, const QString &from, const QString &to, bool sub = true)
    {
        w->frame->date1->setText(from);
        w->frame->date2->setText(to);
        QVERIFY(w->edit3->choose("A"));
        w->edit3->sub->setChecked(sub);
    }
    static void setUp(TF_fx_jyfx *w, const QString &from, const QString &to, bool sub = true)
    {
        w->frame->date1->setText(from);
        w->frame->date2->setText(to);
        QVERIFY(w->edit2->choose("A"));
        w->edit2->sub->setChecked(sub);
    }
    QString file(const QString &name) const { return QDir(env->folder()).filePath(name); }
    QString printed(const std::function<void()> &print, const QString &name)
    {
        const QString pdf = file(name + ".pdf");
        QFile::remove(pdf);
        {
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return int(QDialog::Accepted);
            });
            print();
        }
        return pdfText(pdf);
    }
    QList<QStringList> exported(const std::function<void()> &run, const QString &name)
    {
        // No name: the dialog is cancelled.
        const QString x = name.isEmpty() ? QString() : file(name + ".xlsx");
        if (!x.isEmpty())
            QFile::remove(x);
        {
            ChooseFile c(x);
            run();
        }
        return !x.isEmpty() && QFile::exists(x) ? sheetRows(x) : QList<QStringList>{};
    }

private slots:
    void initTestCase() { RegisterAnalysisCommands(); }
    void init() { QVERIFY(startLoggedIn(env, [] { seed(); })); }
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
    }

    // The defaults each window opens with.
    void defaults()
    {
        TF_fx_szhz s;
        QVERIFY(s.edit3->sub->isChecked());
        QCOMPARE(s.edit3->branchCode(), QString("A"));
        QCOMPARE(s.edit5->currentText(), QString());
        QCOMPARE(s.shownView(), 0);
        QVERIFY(!s.frame->isCommandEnabled("bbshuaxin"));
        QVERIFY(!s.frame->isCommandEnabled("bbPrint"));
        QCOMPARE(s.frame->findPanel->field->caption(), QString("科目名称"));
        TF_fx_jyfx j;
        QVERIFY(!j.edit2->sub->isChecked());
        QCOMPARE(j.frame->titleLabel->text(), QString("经营分析"));
        QCOMPARE(j.windowTitle(), QString("网点收入汇总"));
        QCOMPARE(j.shownView(), 0);
    }

    // The journal per subject and type, income first; the type filter; the scope.
    void summary_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("both types, with sub-branches") << "" << true
            << QStringList{"运费收入|1|收入|500|", "办公费|2|支出||150", "差旅费|1|支出||30", "杂费|1|支出||70"};
        QTest::newRow("the branch alone") << "" << false
            << QStringList{"运费收入|1|收入|500|", "办公费|2|支出||150", "杂费|1|支出||70"};
        QTest::newRow("支出") << "支出" << true
            << QStringList{"办公费|2|支出||150", "差旅费|1|支出||30", "杂费|1|支出||70"};
        QTest::newRow("收入") << "收入" << true << QStringList{"运费收入|1|收入|500|"};
    }
    void summary()
    {
        QFETCH(QString, type);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_fx_szhz w;
        setUp(&w, "2026-03-01", "2026-03-31", sub);
        setFieldText(w.edit5, type);
        QVERIFY(w.bbchaxClick());
        QCOMPARE(workRows(w.analysis, "收支汇总表", {"科目名称", "单据数量", "单据类型", "收入汇总", "支出汇总"}), expected);
        QCOMPARE(w.MainGrid->rowCount(), expected.size());
        QCOMPARE(w.MainGrid->footerText("科目名称"), QString("条数: %1").arg(expected.size()));
        QVERIFY(w.frame->isCommandEnabled("bbPrint"));
    }

    // 150 in March; the duplicate name's first row; a stopped subject; the
    // income and unknown subjects in no row; another branch and year left out.
    void expenseYear_data()
    {
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("含下级") << true << QStringList{"办公费:3=150,4=5", "差旅费:3=30", "差旅费:", "油费:7=20"};
        QTest::newRow("the branch alone") << false << QStringList{"办公费:3=150,4=5", "差旅费:", "差旅费:", "油费:7=20"};
    }
    void expenseYear()
    {
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        TF_fx_szhz w;
        setUp(&w, "2026-03-01", "2026-03-31", sub);
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton35Click());
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().text, QString("确定要查询统计 2026 年的数据？"));
        QCOMPARE(Msg::shown().first().title, QString("提示"));
        QVERIFY(Msg::shown().first().kind == Msg::Kind::Question);
        QCOMPARE(w.edita->text(), QString("2026"));
        QCOMPARE(w.shownView(), 1);
        QCOMPARE(filledCells(w.yearly->grid), expected);
        QCOMPARE(w.yearly->grid->footerText("名称"), QString("条数: 4"));
        QCOMPARE(w.yearly->grid->footerText("3"), QString(sub ? "180" : "150"));
        QCOMPARE(w.yearly->grid->flatModel()->headerData(3, Qt::Horizontal).toString(), QString("三月"));
        QCOMPARE(w.yearly->grid->flatModel()->headerData(0, Qt::Horizontal).toString(), QString("科目"));
        QVERIFY(w.frame->isCommandEnabled("bbPrint"));
    }

    // Cells 5 and 20, the 31st, the question's words; April's day left out.
    void expenseMonth()
    {
        TF_fx_szhz w;
        setUp(&w, "2026-03-15", "2026-03-31");
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton36Click());
        QCOMPARE(Msg::shown().first().text, QString("确定要查询统计 2026-03 年的数据？"));
        QCOMPARE(w.edita->text(), QString("2026-03"));
        QCOMPARE(w.shownView(), 2);
        QCOMPARE(filledCells(w.monthly->grid), (QStringList{"办公费:5=100,20=50", "差旅费:31=30", "差旅费:", "油费:"}));
        QCOMPARE(w.monthly->grid->footerText("31"), QString("30"));
        QCOMPARE(w.monthly->grid->flatModel()->headerData(31, Qt::Horizontal).toString(), QString("31"));
        // Shown from the rows just written, exactly as the work table holds them.
        const RowSet file = DM->ADOACC.query("select * from " + w.analysis->workTable(w.monthly->table) + " order by ID");
        const RowSet &shown = w.monthly->ds->rows();
        QCOMPARE(shown.columns, file.columns);
        QCOMPARE(shown.rows.size(), file.rows.size());
        for (int r = 0; r < file.rows.size(); ++r)
            for (int c = 0; c < file.columns.size(); ++c) {
                const QVariant &a = shown.rows[r][c], &b = file.rows[r][c];
                QVERIFY2(a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b,
                         qPrintable(file.columns[c] + ": " + a.toString() + " against " + b.toString()));
            }
        // A month without amounts keeps every subject with empty cells.
        w.frame->date1->setText("2026-02-01");
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton36Click());
        QCOMPARE(filledCells(w.monthly->grid), (QStringList{"办公费:", "差旅费:", "差旅费:", "油费:"}));
    }

    // A No runs nothing, but every view was closed first; a matrix closes
    // the summary and the summary the matrices, so only the view last built
    // holds rows. "输出" exports the summary grid even then (empty).
    void expenseViews()
    {
        TF_fx_szhz w;
        setUp(&w, "2026-03-01", "2026-03-31");
        QVERIFY(w.bbchaxClick());
        QCOMPARE(w.MainGrid->rowCount(), 4);
        Msg::scriptAnswers({false});
        QVERIFY(!w.dxBarButton35Click());
        QCOMPARE(w.shownView(), 0);
        QCOMPARE(w.MainGrid->rowCount(), 0);
        QVERIFY(!w.yearly->ds->isOpen());
        QCOMPARE(matrixRows(w.analysis, "网点经营报表", {3}), QStringList{});
        // "刷新" has nothing open to read again.
        w.frame->run("bbshuaxin");
        QCOMPARE(w.MainGrid->rowCount(), 0);

        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton35Click());
        QCOMPARE(w.yearly->grid->rowCount(), 4);
        clearLog();
        const auto rows = exported([&] { w.frame->run("bbSaveAs"); }, "szhz_after_matrix");
        QCOMPARE(rows, (QList<QStringList>{{"科目名称", "单据数量", "单据类型", "收入汇总", "支出汇总"}}));
        QCOMPARE(logRows(), QStringList{"|导出收入汇总|导出|收支汇总"});

        // The monthly matrix closes the yearly one.
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton36Click());
        QVERIFY(!w.yearly->ds->isOpen());
        QCOMPARE(w.monthly->grid->rowCount(), 4);
        // The summary closes both matrices; the find shows the summary.
        QVERIFY(w.bbchaxClick());
        QVERIFY(!w.monthly->ds->isOpen());
        QCOMPARE(w.shownView(), 0);
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton35Click());
        FindPanel *p = w.frame->findPanel;
        p->editz2->setText("差");
        p->Buttonz5->click();
        QCOMPARE(w.shownView(), 0);
        QCOMPARE(gridColumn(w.MainGrid, "科目名称"), QStringList{"差旅费"});
        // The empty check follows the summary's result, not the find's.
        Msg::clearShown();
        p->editz2->setText("无此科目");
        p->Buttonz5->click();
        QCOMPARE(w.MainGrid->rowCount(), 0);
        QVERIFY(Msg::shown().isEmpty());
        QVERIFY(w.frame->isCommandEnabled("bbPrint"));
    }

    // No expense subject: the message, both commands off, no rows; a failed
    // statement leaves the matrix empty and says why.
    void expenseFailures()
    {
        TF_fx_szhz w;
        setUp(&w, "2026-03-01", "2026-03-31");
        db().exec("update 财务科目 set 收支类型='收入'");
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(!w.dxBarButton35Click());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!w.frame->isCommandEnabled("bbPrint"));
        QCOMPARE(w.yearly->grid->rowCount(), 0);

        db().exec("update 财务科目 set 收支类型='支出'");
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton35Click());
        db().exec("alter table 收支表 rename to 收支表旧");
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(!w.dxBarButton36Click());
        db().exec("alter table 收支表旧 rename to 收支表");
        QVERIFY(Msg::shown().last().kind == Msg::Kind::Error);
        QCOMPARE(matrixRows(w.analysis, "网点经营报表", {3}), QStringList{});
        QCOMPARE(w.monthly->grid->rowCount(), 0);
        QVERIFY(!w.frame->isCommandEnabled("bbPrint"));
    }

    // A cell of a matrix is edited in the grid and written to the work table.
    void matrixCellEdit()
    {
        TF_fx_szhz w;
        setUp(&w, "2026-03-01", "2026-03-31");
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton35Click());
        QVERIFY(w.yearly->grid->editCell(1, "3", "31.5"));
        QCOMPARE(matrixRows(w.analysis, "网点经营报表", {3}).value(1), QString("差旅费|31.5"));
        QCOMPARE(w.yearly->grid->footerText("3"), QString("182"));
    }

    // The summary per 网点名称: counts, income, cost as the difference of two
    // sums (1,050), profit, open; the branch's old name its own row.
    void branchSummary_data()
    {
        QTest::addColumn<QString>("until");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        const QString head = "%HEAD%";
        QTest::newRow("July, with sub-branches") << "2026-07-31" << true
            << QStringList{head + "|1|1000|600|200|300", "东区|2|500|1050|-50|150", "东区一部|1|60|40|10|0"};
        QTest::newRow("the head office alone") << "2026-07-31" << false << QStringList{head + "|1|1000|600|200|300"};
        QTest::newRow("with August: the old name") << "2026-08-31" << true
            << QStringList{head + "|1|1000|600|200|300", "东区|2|500|1050|-50|150", "东区一部|1|60|40|10|0",
                           "东区旧名|1|40|30|10|0"};
    }
    void branchSummary()
    {
        QFETCH(QString, until);
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        expected.replaceInStrings("%HEAD%", headOffice());
        std::sort(expected.begin(), expected.end());
        TF_fx_jyfx w;
        setUp(&w, "2026-07-01", until, sub);
        QVERIFY(w.bbchaxClick());
        QStringList rows = workRows(w.analysis, "网点经营分析", {"网点名称", "票数", "网点收入", "网点成本", "网点毛利", "应收余额"});
        QStringList sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(rows, sorted);   // in the order of the name
        QCOMPARE(rows, expected);
        QCOMPARE(w.MainGrid->footerText("网点名称"), QString("网点数: %1").arg(expected.size()));
    }

    // 500 in July in the branch's row, with the 40 written under its old
    // name in August; the head office alone; the branches in code order.
    void branchYear_data()
    {
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("含下级") << true << QStringList{"%HEAD%:7=1000", "东区:7=500,8=40", "东区一部:7=60"};
        QTest::newRow("the head office alone") << false << QStringList{"%HEAD%:7=1000"};
    }
    void branchYear()
    {
        QFETCH(bool, sub);
        QFETCH(QStringList, expected);
        expected.replaceInStrings("%HEAD%", headOffice());
        TF_fx_jyfx w;
        setUp(&w, "2026-07-01", "2026-07-31", sub);
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton35Click());
        QCOMPARE(Msg::shown().first().text, QString("确定要查询统计 2026 年的数据？"));
        QCOMPARE(filledCells(w.yearly->grid), expected);
        QCOMPARE(w.yearly->grid->footerText("名称"), QString("网点数: %1").arg(expected.size()));
        QCOMPARE(w.shownView(), 1);
    }

    // 300 and 200 in cells 1 and 31, and the question's words.
    void branchMonth()
    {
        TF_fx_jyfx w;
        setUp(&w, "2026-07-20", "2026-07-31");
        Msg::clearShown();
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton36Click());
        QCOMPARE(Msg::shown().first().text, QString("确定要查询统计 2026-07 的数据？"));
        QCOMPARE(Msg::shown().first().title, QString("提示"));
        QCOMPARE(filledCells(w.monthly->grid),
                 (QStringList{headOffice() + ":10=1000", "东区:1=300,31=200", "东区一部:5=60"}));
        QCOMPARE(w.monthly->grid->footerText("31"), QString("200"));
        // A code no branch has: the message and an empty matrix.
        Msg::scriptAnswers({true});
        w.edit2->sub->setChecked(false);
        QVERIFY(w.edit2->choose("ABC"));
        db().exec("delete from 单位设置 where 单位编码='ABC'");
        Msg::clearShown();
        QVERIFY(!w.dxBarButton36Click());
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QCOMPARE(w.monthly->grid->rowCount(), 0);
    }

    // The summary and both matrices keep their rows side by side; a No
    // changes nothing; the 输出 menu's first item runs the summary query;
    // "输出" exports the summary after a matrix; the find shows the summary.
    void branchViews()
    {
        TF_fx_jyfx w;
        setUp(&w, "2026-07-01", "2026-07-31", true);
        QVERIFY(w.bbchaxClick());
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton35Click());
        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton36Click());
        QCOMPARE(w.shownView(), 2);
        QCOMPARE(w.MainGrid->rowCount(), 3);
        QCOMPARE(w.yearly->grid->rowCount(), 3);
        QCOMPARE(matrixRows(w.analysis, "网点经营年报表", {7}).value(1), QString("东区|500"));
        QCOMPARE(matrixRows(w.analysis, "网点经营月报表", {31}).value(1), QString("东区|200"));
        Msg::scriptAnswers({false});
        QVERIFY(!w.dxBarButton35Click());
        QCOMPARE(w.shownView(), 2);
        QCOMPARE(w.monthly->grid->rowCount(), 3);

        clearLog();
        auto rows = exported([&] { w.frame->run("bbSaveAs"); }, "jyfx_summary");
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], (QStringList{"网点名称", "票数", "网点收入", "网点成本", "网点毛利", "应收余额"}));
        QCOMPARE(rowOf(rows, "东区"), (QStringList{"东区", "2", "500", "1050", "-50", "150"}));
        rows = exported([&] { menuItem(w.ShuChuMenu, "dxBarButton40")->trigger(); }, "jyfx_year");
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].mid(0, 4), (QStringList{"名称", "一月", "二月", "三月"}));
        QCOMPARE(rows[0].last(), QString("十二月"));
        QCOMPARE(rowOf(rows, "东区"), (QStringList{"东区", "500", "40"}));   // empty cells write nothing
        rows = exported([&] { menuItem(w.ShuChuMenu, "dxBarButton39")->trigger(); }, "jyfx_month");
        QCOMPARE(rows[0].size(), 32);
        QCOMPARE(rows[0].last(), QString("31"));
        QCOMPARE(rowOf(rows, "东区"), (QStringList{"东区", "300", "200"}));
        // A cancelled export writes no file and no log row.
        exported([&] { menuItem(w.ShuChuMenu, "dxBarButton39")->trigger(); }, QString());
        QCOMPARE(logRows(), (QStringList{"|导出网点收入汇总|导出|网点收入汇总", "|导出网点收入年汇总|导出|网点收入汇总",
                                         "|导出网点收入月汇总|导出|网点收入汇总"}));

        // "网点收入汇总" of the 输出 menu is the query, not an export.
        db().exec("delete from 发货单 where Filiale1='ABC'");
        {
            ModalScript none([](QDialog *) { return int(QDialog::Rejected); });
            QAction *first = w.ShuChuMenu->actions().value(0);
            QCOMPARE(first, w.chaxun);
            QCOMPARE(first->text(), QString("网点收入汇总"));
            first->trigger();
            QCOMPARE(none.seen, 0);
        }
        QCOMPARE(w.shownView(), 0);
        QCOMPARE(w.MainGrid->rowCount(), 2);
        QCOMPARE(logRows().size(), 3);
        // The matrices kept theirs.
        QCOMPARE(w.yearly->grid->rowCount(), 3);

        Msg::scriptAnswers({true});
        QVERIFY(w.dxBarButton35Click());
        FindPanel *p = w.frame->findPanel;
        p->editz2->setText("东区");
        p->Buttonz5->click();
        QCOMPARE(w.shownView(), 0);
        QCOMPARE(gridColumn(w.MainGrid, "网点名称"), QStringList{"东区"});
        p->editz2->setText("无此网点");
        Msg::clearShown();
        p->Buttonz5->click();
        QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
        QVERIFY(!w.frame->isCommandEnabled("bbPrint"));

        // Without the right nothing is written.
        revokeRight("导出权限");
        clearLog();
        QVERIFY(exported([&] { menuItem(w.ShuChuMenu, "dxBarButton40")->trigger(); }, "refused").isEmpty());
        QVERIFY(lastShown("当前用户没有此项操作权限！", "提示信息"));
        QCOMPARE(logRows(), QStringList{});
    }

    // Each window's matrix is its own: a matrix in one never replaces the
    // other's, and closing the branch analysis leaves the summary's.
    void ownMatrices()
    {
        TF_fx_szhz s;
        auto *j = new TF_fx_jyfx;
        setUp(&s, "2026-03-01", "2026-03-31");
        setUp(j, "2026-07-01", "2026-07-31");
        Msg::scriptAnswers({true, true});
        QVERIFY(s.dxBarButton35Click());
        QVERIFY(j->dxBarButton35Click());
        QCOMPARE(filledCells(s.yearly->grid).first(), QString("办公费:3=150,4=5"));
        const QString table = j->analysis->workTable("网点经营年报表");
        QVERIFY(table != s.analysis->workTable("网点经营报表"));
        QVERIFY(j->close());
        flushDeletes();
        QVERIFY(!tableExists(table));
        s.yearly->ds->reopen();
        QCOMPARE(filledCells(s.yearly->grid), (QStringList{"办公费:3=150,4=5", "差旅费:3=30", "差旅费:", "油费:7=20"}));
        QCOMPARE(matrixRows(s.analysis, "网点经营报表", {3}).first(), QString("办公费|150"));
    }

    // The six templates to PDF and read back.
    void prints()
    {
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_fx_szhz s;
        setUp(&s, "2026-03-01", "2026-03-31");
        QVERIFY(s.bbchaxClick());
        QString t = printed([&] { menuItem(s.dayinMenu, "dxBarButton21")->trigger(); }, "szhz");
        QVERIFY2(t.contains("收支分析表") && t.contains("运费收入") && t.contains("500.00") && t.contains("杂费")
                     && t.contains("250.00"),
                 qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:分_收支分析表"));
        QCOMPARE(F_report->editd, QString("收支汇总"));
        Msg::scriptAnswers({true});
        QVERIFY(s.dxBarButton35Click());
        t = printed([&] { menuItem(s.dayinMenu, "dxBarButton37")->trigger(); }, "szhz_year");
        QVERIFY2(t.contains("网点费用年报表") && t.contains("十二月") && t.contains("差旅费")
                     && t.contains("150.00") && t.contains("180.00"),
                 qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:分_网点费用年报表"));
        Msg::scriptAnswers({true});
        QVERIFY(s.dxBarButton36Click());
        t = printed([&] { menuItem(s.dayinMenu, "dxBarButton38")->trigger(); }, "szhz_month");
        QVERIFY2(t.contains("网点费用月报表") && t.contains("办公费") && t.contains("100.00")
                     && t.contains("50.00") && t.contains("30.00"),
                 qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:分_网点费用月报表"));
        // The yearly matrix was closed by the monthly one: it prints no row.
        t = printed([&] { menuItem(s.dayinMenu, "dxBarButton37")->trigger(); }, "szhz_year_closed");
        QVERIFY2(t.contains("网点费用年报表") && !t.contains("办公费"), qPrintable(t));

        TF_fx_jyfx j;
        setUp(&j, "2026-07-01", "2026-07-31");
        QVERIFY(j.bbchaxClick());
        Msg::scriptAnswers({true, true});
        QVERIFY(j.dxBarButton35Click());
        QVERIFY(j.dxBarButton36Click());
        t = printed([&] { menuItem(j.dayinMenu, "dxBarButton21")->trigger(); }, "jyfx");
        QVERIFY2(t.contains("网点收入汇总表") && t.contains("东区一部") && t.contains("1050.00") && t.contains("1560.00"),
                 qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:分_网点收入汇总表"));
        QCOMPARE(F_report->editd, QString("网点收入汇总"));
        t = printed([&] { menuItem(j.dayinMenu, "dxBarButton37")->trigger(); }, "jyfx_year");
        QVERIFY2(t.contains("网点收入汇总年报表") && t.contains("七月") && t.contains("东区") && t.contains("500.00")
                     && t.contains("1560.00"),
                 qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:分_网点收入汇总年报表"));
        t = printed([&] { menuItem(j.dayinMenu, "dxBarButton38")->trigger(); }, "jyfx_month");
        QVERIFY2(t.contains("网点收入汇总月报表") && t.contains("300.00") && t.contains("200.00"),
                 qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:分_网点收入汇总月报表"));
    }

    // Pictures of the expense summary's yearly matrix and the branch income
    // monthly matrix when HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        TF_fx_szhz s;
        s.resize(1300, 420);
        setUp(&s, "2026-03-01", "2026-03-31");
        Msg::scriptAnswers({true});
        QVERIFY(s.dxBarButton35Click());
        grab(&s, "szhz_year");
        TF_fx_jyfx j;
        j.resize(1500, 420);
        setUp(&j, "2026-07-01", "2026-07-31");
        Msg::scriptAnswers({true});
        QVERIFY(j.dxBarButton36Click());
        grab(&j, "jyfx_month");
    }
};

HENGTU_DB_TEST_MAIN(PeriodMatricesTest)
#include "dbt_period_matrices.moc"
