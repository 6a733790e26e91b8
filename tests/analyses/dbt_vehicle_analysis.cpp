// The vehicle operation analysis: the opening with both grids disabled, the
// mileage page (a trip not yet arrived, a 运行里程 that is no number, a plate
// fragment, hostile text, every branch, the footer from the aggregate, the
// double click that opens the trip read-only only once rows are listed), the
// expense page summed per subject and plate with its detail of every subject
// over the query's own dates and the detail's export, the vehicle pick list's
// two tags, prints read back from PDF, exports from their sheets, and a close
// without a query.
#include "analysistest.h"
#include "support/halfdate.h"
#include "analyses/U_fx_clfx.h"
#include "fleet_staff/U_xz_chel.h"
#include "waybill/U_yw_wtd.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/report/engine.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

using namespace analysistest;

namespace {

// One seeded 委托单 row; run is the 运行里程 text, and nullptr leaves that column out of the insert
// altogether (see seed), which differs from the empty string.
struct Trip {
    const char *no, *date, *branch, *plate, *run;
};
// May 2026 in branches A and B; 运行里程 as text, as arrival writes it.
const Trip kTrips[] = {
    {"M01", "2026-05-01", "A", "粤A100", "120"},
    {"M02", "2026-05-31", "A", "粤A100", "80"},
    {"M03", "2026-05-10", "A", "粤B200", "0"},       // not yet arrived
    {"M04", "2026-05-11", "A", "粤B200", ""},        // not yet arrived
    {"M05", "2026-05-12", "A", "粤C300", "abc"},     // no number
    {"M06", "2026-05-13", "A", "粤C300", " 30 "},
    {"M07", "2026-06-01", "A", "粤A100", "50"},      // after the range
    {"M08", "2026-05-14", "A", "粤B200", nullptr},
    {"M09", "2026-05-15", "B", "粤D400", "10"},      // another branch
    {"M10", "2026-05-16", "A", "粤A101", "1e3"},     // no plain number
};

// One 单车报销 row; order, date and plate are written as given, so a line may name an order outside
// the month or a plate holding a literal %, as the expense cases need.
struct Line {
    const char *order, *date, *plate, *subject;
    double amount;
};
// Within the seeded month the sums per plate and subject are 粤A100 过路费 100+50=150 over two lines,
// 粤A100 加油费 300, 粤A101 过路费 20, 粤D400 住宿费 80 and 粤%1 过路费 7; the line before the month and the one
// after it drop out, leaving five rows that total 557.
const Line kLines[] = {
    {"M01", "2026-05-02", "粤A100", "过路费", 100}, {"M01", "2026-05-03", "粤A100", "过路费", 50},
    {"M02", "2026-05-31", "粤A100", "加油费", 300}, {"M10", "2026-05-06", "粤A101", "过路费", 20},
    {"M09", "2026-05-20", "粤D400", "住宿费", 80},   {"M07", "2026-06-02", "粤A100", "过路费", 999},
    {"M00", "2026-04-30", "粤A100", "加油费", 1},    {"M05", "2026-05-01", "粤%1", "过路费", 7},
};

// Despite its name, returns the 委托单号 of every record, not plates; fetchAll runs first so that a
// data set read in blocks yields all its rows, not only the first block.
QStringList plates(DataSet *ds)
{
    ds->fetchAll();
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->valueAt(r, "委托单号").toString();
    return out;
}

} // namespace

class VehicleAnalysisTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Fills the branches, then one 委托单 per trip with fixed route and mileage columns around the
    // varying 运行里程, then every expense line; init passes it to startLoggedIn, so each test starts
    // from the same rows.
    static void seed()
    {
        addBranches();
        for (const Trip &t : kTrips) {
            QHash<QString, QVariant> v{{"委托单号", t.no},    {"委托日期", t.date}, {"单位编码", t.branch},
                                       {"网点编号", t.branch}, {"车牌号码", t.plate}, {"发车类型", "司机发车"},
                                       {"始发地", "广州"},     {"目的地", "北京"},   {"起始里程", "1000"},
                                       {"累计里程", "5000"}};
            // Only a non-null run is inserted, so M08 has no 运行里程 value at all.
            if (t.run)
                v.insert("运行里程", t.run);
            insertRow("委托单", v);
        }
        for (const Line &l : kLines)
            insertRow("单车报销", {{"委托单号", l.order}, {"日期", l.date}, {"车号", l.plate}, {"司机", "张三"},
                                   {"科目", l.subject}, {"金额", l.amount}, {"经办", "李四"}, {"备注", "备"}});
    }
    // Sets both pages' ranges to the first and last day of the seeded month; date1 and date2
    // belong to the mileage page, date3 and date4 to the expense page, as the refusal test pairs
    // them.
    static void may(TF_fx_clfx &w)
    {
        for (DateEdit *d : {w.date1, w.date3})
            d->setText("2026-05-01");
        for (DateEdit *d : {w.date2, w.date4})
            d->setText("2026-05-31");
    }
    // Reads the work table 单车报销分析 of the window's analysis as pipe-joined rows of plate, subject,
    // count and amount, in the table's own order.
    static QStringList expenseRows(TF_fx_clfx &w)
    {
        return workRows(w.analysis, "单车报销分析", {"车牌号码", "科目", "报销次数", "金额"});
    }
    QAction *item(TF_fx_clfx &w, const char *name) { return w.findChild<QAction *>(name); }

    // Runs a print action while a ModalScript answers the dialogs: when the report window F_report
    // comes up, it is printed to a PDF in the test folder and closed with 0, and the PDF's text is
    // returned for matching.
    QString printed(const std::function<void()> &print, const QString &name)
    {
        const QString pdf = QDir(env->folder()).filePath(name + ".pdf");
        ModalScript script([&](QDialog *d) {
            if (d == F_report)
                F_report->report().printToPdf(pdf);
            return 0;
        });
        print();
        return pdfText(pdf);
    }
    // Points the next file chooser at an .xlsx in the test folder, runs the export and reads the
    // sheet back as rows, the header first.
    QList<QStringList> exported(const std::function<void()> &run, const QString &name)
    {
        const QString x = QDir(env->folder()).filePath(name + ".xlsx");
        ChooseFile c(x);
        run();
        return sheetRows(x);
    }

private slots:
    void initTestCase()
    {
        // The three command sets are registered once for the whole run, before any window is
        // built.
        RegisterAnalysisCommands();
        RegisterWaybillCommands();
        RegisterFleetCommands();
    }
    void init()
    {
        // Each test gets a fresh logged-in environment seeded as above, with the current branch
        // set to A.
        QVERIFY(startLoggedIn(env, [] { seed(); }));
        FrmQdck->Filiale1ID = "A";
    }
    void cleanup()
    {
        // Clears the modal runner before the environment goes, so a later dialog is never answered
        // by a script left over from a test.
        Modal::setRunner({});
        env.reset();
    }

    // The opening: this month on both pages, empty plates, both grids
    // disabled, the tool bar of two drop-downs, the opening logged.
    void opening()
    {
        TF_fx_clfx w;
        // Compares against DateEdit::today, the same source the window uses, so the month start
        // and the end day agree even near midnight.
        const QDate today = DateEdit::today();
        for (DateEdit *d : {w.date1, w.date3})
            QCOMPARE(d->date(), QDate(today.year(), today.month(), 1));
        for (DateEdit *d : {w.date2, w.date4})
            QCOMPARE(d->date(), today);
        QVERIFY(w.edit1->text().isEmpty() && w.edit3->text().isEmpty());
        QVERIFY(!w.MainGrid->isEnabled());
        QVERIFY(!w.MainGrid1->isEnabled());
        QStringList bar;
        for (QAction *a : w.frame->toolBar->actions())
            bar << a->objectName();
        // The tool bar holds exactly these four actions in this order; print and export each carry
        // a menu with one entry per page.
        QCOMPARE(bar, (QStringList{"bbPrint", "bbSaveAs", "bbFilter", "bbExit"}));
        QStringList prints, exports;
        for (QAction *a : w.frame->command("bbPrint")->menu()->actions())
            prints << a->text();
        for (QAction *a : w.frame->command("bbSaveAs")->menu()->actions())
            exports << a->text();
        QCOMPARE(prints, (QStringList{"打印车辆里程分析", "打印单车费用报销分析"}));
        QCOMPARE(exports, (QStringList{"导出车辆里程分析", "导出单车费用报销分析"}));
        QCOMPARE(w.SeSkinPageControl1->count(), 2);
        // Building the window writes exactly one log row, the opening.
        QCOMPARE(logRows(true), QStringList{"|打开窗口|打开|车辆运营分析"});
    }

    void mileage_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("footer");
        // Kept are M01 120, M02 80, M06 " 30 " read as 30 and M09 10 of branch B, giving 240; M03
        // "0" and M04 "" are not yet arrived, M05 "abc", M08 without a value and M10 "1e3" are no
        // plain number, and M07 lies after the range.
        QTest::newRow("every plate, every branch, by plate") << "" << QStringList{"M01", "M02", "M06", "M09"} << "240";
        // The fragment A1 matches 粤A100 and 粤A101, but the only 粤A101 trip holds 1e3, leaving
        // 120+80=200.
        QTest::newRow("a plate fragment") << "A1" << QStringList{"M01", "M02"} << "200";
        // % and the quote with a comment marker are taken as literal plate text, so they match no
        // trip instead of every trip or an error.
        QTest::newRow("a typed % matches itself") << "%" << QStringList{} << "";
        QTest::newRow("quote and comment") << "粤A100' --" << QStringList{} << "";
        // 粤B200 has only M03, M04 and M08, none with a counted mileage, so nothing is listed.
        QTest::newRow("only trips not arrived or without a number") << "粤B200" << QStringList{} << "";
    }
    void mileage()
    {
        QFETCH(QString, plate);
        QFETCH(QStringList, expected);
        QFETCH(QString, footer);
        TF_fx_clfx w;
        may(w);
        w.edit1->setText(plate);
        // BitBtn1Click returns whether rows came back; with none the grid stays disabled and the
        // message 没有相关数据！ titled 物流管理系统 is the last one shown.
        QCOMPARE(w.BitBtn1Click(), !expected.isEmpty());
        QCOMPARE(plates(w.CDS_SQL), expected);
        QCOMPARE(w.MainGrid->isEnabled(), !expected.isEmpty());
        if (expected.isEmpty()) {
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
            return;
        }
        // The footers come from the aggregate over the same conditions.
        QCOMPARE(w.MainGrid->footerText("运行里程"), footer);
        // The plate column's footer counts the rows, and the data set's totals hold the same
        // count.
        QCOMPARE(w.MainGrid->footerText("车牌号码"), QString("条数: %1").arg(expected.size()));
        QCOMPARE(w.CDS_SQL->totals().count, expected.size());
    }

    // A date typed half-way or as a day that does not exist is refused by
    // the page's query, which reads nothing.
    void unwholeDateRefused_data()
    {
        // One row per page and per half-typed or non-existent date from unwholeDates, named by the
        // page's menu title.
        QTest::addColumn<bool>("expenses");
        QTest::addColumn<QString>("typed");
        for (const bool expenses : {false, true})
            for (const QString &t : unwholeDates())
                QTest::addRow("%s, %s", expenses ? "单车费用报销分析" : "车辆里程分析", qPrintable(t)) << expenses << t;
    }
    void unwholeDateRefused()
    {
        QFETCH(bool, expenses);
        QFETCH(QString, typed);
        TF_fx_clfx w;
        may(w);
        // The page is made current first, so the date is typed on the page whose query then runs.
        w.SeSkinPageControl1->setCurrentIndex(expenses ? 1 : 0);
        DateEdit *to = expenses ? w.date4 : w.date2;
        // The bad end date is left by moving the focus to that page's plate edit.
        typeHalfDate(to, typed, HalfDateLeft::FocusMoved, expenses ? w.edit3 : w.edit1);
        // Clears the shown messages, so halfDateRefused judges only what the query itself showed.
        Msg::clearShown();
        QVERIFY(!(expenses ? w.BitBtn2Click() : w.BitBtn1Click()));
        QString why;
        QVERIFY2(halfDateRefused(to, typed, &why), qPrintable(why));
        QVERIFY(!(expenses ? w.MainGrid1 : w.MainGrid)->isEnabled());
    }

    // The mileage list is read in blocks: every row once, in plate order,
    // the footer from the aggregate before the rest is read.
    void mileageInBlocks()
    {
        // 1200 extra trips in the same month, all in branch A with 运行里程 2, spread over 37 plates
        // 粤X0..粤X36; five-digit zero-padded numbers keep X00000..X01199 distinct.
        for (int i = 0; i < 1200; ++i)
            insertRow("委托单", {{"委托单号", QString("X%1").arg(i, 5, 10, QChar('0'))}, {"委托日期", "2026-05-20"},
                                 {"单位编码", "A"}, {"车牌号码", QString("粤X%1").arg(i % 37)}, {"运行里程", "2"}});
        TF_fx_clfx w;
        may(w);
        w.edit1->setText("粤X");
        QVERIFY(w.BitBtn1Click());
        // After the query only a first block is read (fewer than 1200 records), yet the footer
        // already shows 1200×2=2400, so it comes from an aggregate and not from the rows read so
        // far.
        QVERIFY(w.CDS_SQL->isBlockOpen());
        QVERIFY(w.CDS_SQL->recordCount() < 1200);
        QCOMPARE(w.MainGrid->footerText("运行里程"), QString("2400"));
        // plates fetches the remaining blocks; 1200 order numbers with no duplicate show that each
        // row was read exactly once across the blocks.
        QStringList seen = plates(w.CDS_SQL);
        QCOMPARE(seen.size(), 1200);
        seen.removeDuplicates();
        QCOMPARE(seen.size(), 1200);
        QString last;
        // Plates must never decrease from one record to the next, block boundaries included.
        for (int r = 0; r < w.CDS_SQL->recordCount(); ++r) {
            const QString p = w.CDS_SQL->valueAt(r, "车牌号码").toString();
            QVERIFY(last <= p);
            last = p;
        }
    }

    // The grid takes no double click before its query listed rows; then a
    // double click opens the current trip read-only.
    void openTrip()
    {
        TF_fx_clfx w;
        may(w);
        QString opened;
        bool readOnly = false;
        // Records the trip window's Edit1 and whether its bbxiugai action is disabled, then
        // rejects it; script.seen counts the dialogs answered.
        ModalScript script([&](QDialog *d) {
            if (auto *e = qobject_cast<TF_yw_wtd *>(d)) {
                opened = e->Edit1->text();
                readOnly = !e->bbxiugai->isEnabled();
            }
            return int(QDialog::Rejected);
        });
        // Both the grid's signal and the slot are tried before any query, and neither may open a
        // dialog.
        w.MainGrid->rowDoubleClicked();
        w.MainGridDblClick();
        QCOMPARE(script.seen, 0);
        QVERIFY(w.BitBtn1Click());
        // Makes M06 the current row, the trip the double click must open.
        w.CDS_SQL->locate("委托单号", "M06");
        w.MainGrid->rowDoubleClicked();
        QCOMPARE(opened, QString("M06"));
        QVERIFY(readOnly);
        // An empty result disables the grid again.
        w.edit1->setText("无此车");
        // A plate with no trips returns false and disables the grid; the slot then opens nothing
        // more, so the count stays at 1.
        QVERIFY(!w.BitBtn1Click());
        QVERIFY(!w.MainGrid->isEnabled());
        w.MainGridDblClick();
        QCOMPARE(script.seen, 1);
        // Opening a trip read-only writes no log row besides opening and closing.
        QCOMPARE(count("select count(*) from 操作日志 where 操作 not in ('打开', '退出')"), 0);
    }

    void expenses_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QStringList>("expected");
        // Rows come ordered by subject and then by plate, as listed here, each holding its number
        // of lines and their summed amount.
        QTest::newRow("every plate, by subject and plate")
            << "" << QStringList{"粤D400|住宿费|1|80", "粤A100|加油费|1|300", "粤%1|过路费|1|7", "粤A100|过路费|2|150",
                                 "粤A101|过路费|1|20"};
        // A10 is found in both 粤A100 and 粤A101, while 粤D400 and 粤%1 drop out.
        QTest::newRow("a fragment matches every plate holding it")
            << "A10" << QStringList{"粤A100|加油费|1|300", "粤A100|过路费|2|150", "粤A101|过路费|1|20"};
        QTest::newRow("a typed % matches itself") << "%" << QStringList{"粤%1|过路费|1|7"};
        // The quoted condition is searched as plate text and finds nothing.
        QTest::newRow("hostile") << "A' or '1'='1" << QStringList{};
    }
    void expenses()
    {
        QFETCH(QString, plate);
        QFETCH(QStringList, expected);
        TF_fx_clfx w;
        may(w);
        w.edit3->setText(plate);
        // BitBtn2Click fills both the work table read by expenseRows and ADO_A2 behind MainGrid1
        // with the same rows.
        QCOMPARE(w.BitBtn2Click(), !expected.isEmpty());
        QCOMPARE(expenseRows(w), expected);
        QCOMPARE(w.ADO_A2->recordCount(), expected.size());
        QCOMPARE(w.MainGrid1->isEnabled(), !expected.isEmpty());
        if (expected.isEmpty())
            QVERIFY(lastShown("没有相关数据！", "物流管理系统"));
    }

    // The detail lists every subject of the plate over the dates of the query
    // that made the rows, with its footer; its export is read back and logged.
    void detail()
    {
        // Copies the rep folder from the source directory named by the environment into the test
        // folder; cp must exit with 0.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_fx_clfx w;
        may(w);
        w.edit3->setText("A10");
        int shown = 0;
        // Counts any dialog shown while nothing has been queried.
        ModalScript none([&](QDialog *) { return ++shown, 0; });
        w.MainGrid1DblClick();   // nothing queried yet: nothing opens
        QCOMPARE(shown, 0);
        QVERIFY(w.BitBtn2Click());
        // Makes 粤A100 过路费 the current row, the row whose detail is opened.
        QVERIFY(w.ADO_A2->locate("科目", "过路费"));
        QCOMPARE(w.ADO_A2->trimmed("车牌号码"), QString("粤A100"));
        // Dates changed since the query are not read.
        w.date3->setText("2026-06-01");
        w.date4->setText("2026-06-30");
        QStringList lines, footer, caption;
        QList<QStringList> sheet;
        const QString x = QDir(env->folder()).filePath("dcck.xlsx");
        // Answers the export's file dialog with the target .xlsx; any other dialog must be the
        // detail F_fx_clfx_dcck, whose captions, rows, 金额 footer and headings are recorded before
        // its bbSaveAs runs and the sheet is read back.
        ModalScript script([&](QDialog *d) {
            if (auto *f = qobject_cast<QFileDialog *>(d)) {
                f->selectFile(x);
                return int(QDialog::Accepted);
            }
            auto *dlg = qobject_cast<TF_fx_clfx_dcck *>(d);
            EXPECT(dlg && dlg == F_fx_clfx_dcck);
            caption << dlg->windowTitle() << dlg->frame->titleLabel->text();
            for (int r = 0; r < dlg->MainGrid->rowCount(); ++r)
                lines << dlg->MainGrid->cellText(r, "日期") + "|" + dlg->MainGrid->cellText(r, "科目") + "|"
                             + dlg->MainGrid->cellText(r, "金额");
            footer << dlg->MainGrid->footerText("金额");
            QStringList heads;
            for (const GridColumn &c : dlg->MainGrid->columns())
                heads << (c.caption.isEmpty() ? c.field : c.caption);
            footer << heads.join(',');
            dlg->frame->run("bbSaveAs");
            sheet = sheetRows(x);
            return 0;
        });
        w.MainGrid1->rowDoubleClicked();
        QCOMPARE(caption, (QStringList{"查看单车费用报销", "查看单车费用报销明细"}));
        // Every subject of the plate is listed, not only the clicked 过路费: 100+50+300=450.
        QCOMPARE(lines, (QStringList{"2026-05-02|过路费|100", "2026-05-03|过路费|50", "2026-05-31|加油费|300"}));
        QCOMPARE(footer, (QStringList{"450", "委托单号,日期,车号,司机,科目,金额,报销人,备注"}));
        // The header plus the three detail lines.
        QCOMPARE(sheet.size(), 4);
        QCOMPARE(sheet[0], (QStringList{"委托单号", "日期", "车号", "司机", "科目", "金额", "报销人", "备注"}));
        QCOMPARE(sheet[3], (QStringList{"M02", "2026-05-31", "粤A100", "张三", "加油费", "300", "李四", "备"}));
        QCOMPARE(logRows(), QStringList{"|导出单车费用报销|导出|查看单车费用报销"});
        // The global pointer to the detail is cleared once the dialog is closed.
        QVERIFY(!F_fx_clfx_dcck);
        // The detail is read by the plate and the period: the index serves it.
        const ServerStatement s = w.detailStatement();
        // Bound in this order: the plate, then the start and end of the range the rows were
        // queried with.
        QCOMPARE(s.params, (QVariantList{"粤A100", "2026-05-01", "2026-05-31"}));
    }

    // The pick list's two tags fill edit1 and edit3 of this window.
    void vehiclePick()
    {
        // A vehicle record for 粤C300 in branch A gives the pick list a row to select.
        insertRow("车辆档案", {{"编号", "100001"}, {"车牌号", "粤C300"}, {"类别", "自有车辆"}, {"司机", "王五"},
                               {"单位编码", "A"}});
        TF_fx_clfx w;
        may(w);
        QStringList tags;
        // The pick list must be the global F_xz_chel; its Edita tag is recorded, the 粤C300 row is
        // made current and bbSelect is run, and the dialog's own result is returned.
        ModalScript script([&](QDialog *d) {
            auto *p = qobject_cast<TF_xz_chel *>(d);
            EXPECT(p && p == F_xz_chel);
            tags << p->Edita;
            EXPECT(p->CDS_SQL->locate("车牌号", "粤C300"));
            p->frame->run("bbSelect");
            return p->result();
        });
        // Each edit's button opens the pick list with a tag naming that edit, and only that edit
        // is filled.
        w.edit1->findChild<QAction *>("edit1_button")->trigger();
        QCOMPARE(w.edit1->text(), QString("粤C300"));
        QVERIFY(w.edit3->text().isEmpty());
        w.edit3->findChild<QAction *>("edit3_button")->trigger();
        QCOMPARE(w.edit3->text(), QString("粤C300"));
        QCOMPARE(tags, (QStringList{"F_fx_clfx.edit1", "F_fx_clfx.edit3"}));
        QVERIFY(w.BitBtn1Click());
        // With 粤C300 picked only M06 is listed, since M05 holds no number.
        QCOMPARE(plates(w.CDS_SQL), QStringList{"M06"});
    }

    // Both templates printed and read back, both pages exported and read back.
    void printsAndExports()
    {
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        TF_fx_clfx w;
        may(w);
        // Both pages are queried before printing, so each template prints rows.
        QVERIFY(w.BitBtn1Click());
        QVERIFY(w.BitBtn2Click());
        QString t = printed([&] { item(w, "dxBarButton21")->trigger(); }, "lcfx");
        // The mileage print must hold the listed trips and the 240 total, and leave out M03, which
        // has not arrived.
        QVERIFY2(t.contains("车辆里程分析") && t.contains("M06") && t.contains("粤D400") && t.contains("240")
                     && t.contains("操作单位") && !t.contains("M03"),
                 qPrintable(t));
        // The report window keeps the report name and the title of the window it was opened from.
        QCOMPARE(F_report->editb, QString("报表名称:车辆_里程分析"));
        QCOMPARE(F_report->editd, QString("车辆运营分析"));
        t = printed([&] { item(w, "dxBarButton39")->trigger(); }, "dcbx");
        // 557.00 and five rows are the month's expense totals worked out above.
        QVERIFY2(t.contains("单车费用报销分析") && t.contains("住宿费") && t.contains("557.00") && t.contains("合计: 5 条"),
                 qPrintable(t));
        QCOMPARE(F_report->editb, QString("报表名称:车辆_单车费用报销"));

        // Clears the log so that only the rows of the two exports are compared.
        clearLog();
        auto rows = exported([&] { item(w, "pbbPrintView")->trigger(); }, "lcfx");
        // The header plus four trips sorted by plate: 粤A100 twice, then 粤C300 with M06, then
        // 粤D400.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], (QStringList{"车牌号码", "委托单号", "发车类型", "始发地", "目的地", "起始里程", "终点里程",
                                       "运行里程", "累计里程", "操作单位"}));
        QCOMPARE(rows[3].mid(0, 2), (QStringList{"粤C300", "M06"}));
        rows = exported([&] { item(w, "dxBarButton40")->trigger(); }, "dcbx");
        QCOMPARE(rows.size(), 6);
        // The export puts the count before the subject, unlike the work-table order.
        QCOMPARE(rows[0], (QStringList{"车牌号码", "报销次数", "科目", "金额"}));
        QCOMPARE(rows[4], (QStringList{"粤A100", "2", "过路费", "150"}));
        QCOMPARE(logRows(), (QStringList{"|导出车辆里程分析|导出|车辆运营分析", "|导出单车费用报销分析|导出|车辆运营分析"}));
    }

    // Closing without a query goes without error and drops the work table.
    void closeWithoutQuery()
    {
        // Built on the heap and not deleted here; the table is checked as gone only after
        // flushDeletes runs pending deletions.
        auto *w = new TF_fx_clfx;
        // The work table exists as soon as the window is built, before any query.
        const QString table = w->analysis->workTable("单车报销分析");
        QVERIFY(tableExists(table));
        QVERIFY(w->close());
        flushDeletes();
        QVERIFY(!tableExists(table));
        QCOMPARE(logRows(true), (QStringList{"|打开窗口|打开|车辆运营分析", "|退出窗口|退出|车辆运营分析"}));
    }

    // Pictures of both pages and the detail when HENGTU_GRAB_DIR names a folder.
    void grabs()
    {
        // Runs only when an environment variable names the folder for pictures.
        if (qEnvironmentVariableIsEmpty("HENGTU_GRAB_DIR"))
            QSKIP("HENGTU_GRAB_DIR not set");
        TF_fx_clfx w;
        // A fixed size keeps the pictures alike from run to run.
        w.resize(1100, 420);
        may(w);
        QVERIFY(w.BitBtn1Click());
        QVERIFY(w.BitBtn2Click());
        grab(&w, "clfx_page1");
        w.SeSkinPageControl1->setCurrentIndex(1);
        grab(&w, "clfx_page2");
        // The detail is grabbed as it opens and then closed with 0.
        ModalScript script([&](QDialog *d) {
            grab(d, "clfx_detail");
            return 0;
        });
        QVERIFY(w.ADO_A2->locate("科目", "加油费"));
        w.MainGrid1DblClick();
    }
};

HENGTU_DB_TEST_MAIN(VehicleAnalysisTest)
#include "dbt_vehicle_analysis.moc"
