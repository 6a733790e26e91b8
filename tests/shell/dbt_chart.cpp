// The chart window "通用图形分析" and its settings "图形设置", fed from a
// local table shaped like the employee statistics' 员工汇总.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/FXT_Set_Option_Browser_U.h"
#include "shell/U_report_p.h"
#include "platform/ui/msg.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPrinter>
#include <QProcess>
#include <QScatterSeries>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The query every test hands to ShowChart; it renames the table's item and amount columns to
// C_name and c_price.
const QString kStatement = QStringLiteral("select 项目 as C_name,数量 as c_price from 图形测试");

// Writes a PNG of the widget only when HENGTU_GRAB_DIR is set; without it, it returns before
// showing anything, so ordinary runs leave no files.
void grab(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR");
    if (dir.isEmpty())
        return;
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Returns the page text pdftotext extracts, with layout kept; if the program cannot start, the
// output is empty and every contains check in printsToPdf fails.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each test opens the chart through withChart on the three rows init writes, and checks the window
// from inside the modal script while it is shown.
class ChartTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // The dialogs the chart window opens itself (file, colour).
    std::function<int(QDialog *)> other;

    // Opens the chart as its caller does and runs check on the shown window.
    void withChart(const std::function<void(TF_report_p &)> &check)
    {
        // Set only once the script has seen the chart window, so a ShowChart that never opened it
        // fails at the QVERIFY after the call instead of passing silently.
        bool ran = false;
        ModalScript script([&](QDialog *d) {
            auto *w = qobject_cast<TF_report_p *>(d);
            // Any other dialog goes to the current test's handler; with none set it gets 0, which
            // is QDialog::Rejected.
            if (!w)
                return other ? other(d) : 0;
            w->show();
            QCoreApplication::processEvents();
            check(*w);
            ran = true;
            // Closing the chart lets ShowChart return to the test.
            w->done(0);
            return 0;
        });
        ShowChart("员工汇总分析", "F_xz_yghz", kStatement);
        QVERIFY(ran);
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        // The table outlives single tests; init empties and refills it before each one.
        DM->ADOACC.exec("CREATE TABLE IF NOT EXISTS 图形测试 (项目 TEXT, 数量 REAL)");
        Msg::startScript();
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        DM->ADOACC.exec("delete from 图形测试");
        // Inserted as 30, 12.5, 20 and queried without an order, so the ascending 12.5, 20, 30 the
        // tests expect comes from the chart itself.
        for (const auto &[name, n] : QList<QPair<QString, double>>{{"男员工", 30}, {"女员工", 12.5}, {"试用期", 20}})
            DM->ADOACC.exec("insert into 图形测试 (项目, 数量) values (?, ?)", {name, n});
        Msg::clearShown();
        // Cleared so a handler left from an earlier test cannot answer this test's dialogs.
        other = {};
    }

    // One bar per row, ascending, each in its own colour, its value above it.
    void barsInAscendingOrder()
    {
        withChart([](TF_report_p &w) {
            QCOMPARE(w.title(), QString("员工汇总分析"));
            QCOMPARE(w.Edita, QString("F_xz_yghz"));
            QCOMPARE(w.labels(), (QStringList{"女员工", "试用期", "男员工"}));
            QCOMPARE(w.values(), (QList<double>{12.5, 20, 30}));
            QCOMPARE(w.valueTexts(), (QStringList{"12.5", "20", "30"}));
            QCOMPARE(w.barCount(), 3);
            auto *bars = qobject_cast<QAbstractBarSeries *>(w.XFXM_SUM_DBChart->chart()->series().value(0));
            QVERIFY(bars);
            QSet<QRgb> colours;
            // Each bar set carries its row's value only at its own index and 0 elsewhere, e.g. set
            // 1 is {0, 20, 0}, so every bar has a set and a brush of its own.
            for (int i = 0; i < 3; ++i) {
                QBarSet *set = bars->barSets().at(i);
                for (int j = 0; j < 3; ++j)
                    QCOMPARE(set->at(j), i == j ? w.values().at(i) : 0.0);
                // The last stop of each set's gradient is collected; three distinct colours give a
                // set of size 3.
                colours << set->brush().gradient()->stops().last().second.rgb();
            }
            QCOMPARE(colours.size(), 3);
            QCOMPARE(w.backgroundColour(), QColor(16, 132, 208));
            grab(&w, "chart_bars");
        });
    }

    // Each type keeps the rows; the pie is grabbed with its settings dialog.
    void typeSwitchKeepsTheRows()
    {
        withChart([](TF_report_p &w) {
            w.bbSetCol->trigger();
            // Held through a QPointer so the end of the test can see the dialog was deleted with
            // the chart.
            QPointer<TFXT_Set_Option_Browser> dlg = FXT_Set_Option_Browser.data();
            QVERIFY(dlg && dlg->isVisible() && !dlg->isModal());
            QVERIFY(dlg->typeButton("Area")->isHidden());
            // Bar comes last, so the chart is back to bars when the window closes.
            for (const char *type : {"Line", "FastLine", "Point", "HorizBar", "Pie", "Bar"}) {
                dlg->typeButton(type)->click();
                QCOMPARE(w.labels(), (QStringList{"女员工", "试用期", "男员工"}));
                QCOMPARE(w.valueTexts().size(), 3);
                QAbstractSeries *s = w.XFXM_SUM_DBChart->chart()->series().value(0);
                QVERIFY(s);
                const QString t = QString::fromUtf8(type);
                if (t == "Pie") {
                    auto *pie = qobject_cast<QPieSeries *>(s);
                    QVERIFY(pie && pie->count() == 3);
                    QCOMPARE(pie->slices().at(0)->value(), 12.5);
                    QVERIFY(w.valueTexts().at(2).contains("30"));
                    grab(&w, "chart_pie");
                    grab(dlg, "chart_settings");
                } else if (t == "Point") {
                    QCOMPARE(qobject_cast<QScatterSeries *>(s)->count(), 3);
                } else if (t == "Line" || t == "FastLine") {
                    QCOMPARE(qobject_cast<QLineSeries *>(s)->at(2).y(), 30.0);
                } else {
                    QCOMPARE(w.barCount(), 3);
                }
            }
            // The settings go with the chart.
            w.done(0);
            // The dialog is removed by a deferred delete; flushing those events is what makes the
            // QPointer null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!dlg);
        });
    }

    // Each row names the scroll bar number N, the value to set and the text LabelN must then show.
    void slidersWriteTheirLabels_data()
    {
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("zoom") << 1 << 250 << "缩放：250%";
        QTest::newRow("rotation") << 2 << 100 << "旋转：100";
        QTest::newRow("elevation") << 3 << 200 << "缩放：200";
        QTest::newRow("left-right") << 4 << -30 << "左右：-30";
        QTest::newRow("up-down") << 5 << 45 << "上下：45";
        QTest::newRow("perspective") << 6 << 40 << "反转：40";
    }
    void slidersWriteTheirLabels()
    {
        QFETCH(int, slider);
        QFETCH(int, value);
        QFETCH(QString, label);
        withChart([&](TF_report_p &w) {
            w.bbSetCol->trigger();
            TFXT_Set_Option_Browser *dlg = FXT_Set_Option_Browser;
            QCOMPARE(dlg->Label1->text(), QString("缩放：100%"));
            QCOMPARE(dlg->Label3->text(), QString("缩放：315"));
            QCOMPARE(dlg->Label4->text(), QString("左右：0"));
            // ScrollBarN and LabelN are found by object name, so one number selects both.
            dlg->findChild<QScrollBar *>(QStringLiteral("ScrollBar%1").arg(slider))->setValue(value);
            QCOMPARE(dlg->findChild<QLabel *>(QStringLiteral("Label%1").arg(slider))->text(), label);
            // Only zoom and the two offsets are read back from the chart; for the other sliders
            // only the label is checked.
            if (slider == 1)
                QCOMPARE(w.zoom(), value);
            if (slider == 4)
                QCOMPARE(w.offsets(), QPoint(value, 0));
            if (slider == 5)
                QCOMPARE(w.offsets(), QPoint(0, value));
            // The 3D boxes show and keep the chart's states.
            QVERIFY(dlg->CheckBox1->isChecked() && dlg->CheckBox2->isChecked());
            // Unchecking the box switches the chart's view3D off at once, not on closing.
            dlg->CheckBox1->setChecked(false);
            QVERIFY(!w.view3D);
            // Button1 closes the dialog and deletes it; reopening must read the unchecked state
            // back from the chart.
            dlg->Button1->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!FXT_Set_Option_Browser);
            w.bbSetCol->trigger();
            QVERIFY(!FXT_Set_Option_Browser->CheckBox1->isChecked());
        });
    }

    void backgroundColour()
    {
        withChart([this](TF_report_p &w) {
            w.bbSetCol->trigger();
            // Set before chooseColour because the colour dialog reaches the modal script as a
            // non-chart dialog and so goes to other, which picks the colour and accepts.
            other = [](QDialog *d) {
                if (auto *c = qobject_cast<QColorDialog *>(d))
                    c->setCurrentColor(QColor(200, 10, 10));
                return int(QDialog::Accepted);
            };
            QVERIFY(FXT_Set_Option_Browser->chooseColour());
            QCOMPARE(w.backgroundColour(), QColor(200, 10, 10));
            QCOMPARE(w.XFXM_SUM_DBChart->chart()->backgroundBrush().color(), QColor(200, 10, 10));
        });
    }

    // "输出" writes a JPEG at the chart's size, also of an empty chart; a file
    // it cannot write is reported.
    void saveWritesAJpeg_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("rows") << false;
        QTest::newRow("empty data set") << true;
    }
    void saveWritesAJpeg()
    {
        QFETCH(bool, empty);
        // Emptied before the chart opens, so it is built from no rows at all.
        if (empty)
            DM->ADOACC.exec("delete from 图形测试");
        QTemporaryDir dir;
        withChart([&, this](TF_report_p &w) {
            QCOMPARE(w.labels().isEmpty(), empty);
            QString proposed;
            const QString file = dir.filePath("chart.jpg");
            // Records the file name the chart proposes, then points the dialog at the temporary
            // file and accepts.
            other = [&](QDialog *d) {
                auto *f = qobject_cast<QFileDialog *>(d);
                proposed = f->selectedFiles().value(0);
                f->selectFile(file);
                return int(QDialog::Accepted);
            };
            QVERIFY(w.bbSaveAsClick());
            // The proposed name is the chart's title with .JPG.
            QCOMPARE(QFileInfo(proposed).fileName(), QString("员工汇总分析.JPG"));
            QCOMPARE(Msg::shown().last().kind, Msg::Kind::Notice);
            QCOMPARE(Msg::lastText(), QString("图形保存完成"));
            QImageReader reader(file);
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            const QImage img = reader.read();
            QVERIFY(!img.isNull());
            // The saved image has the size of the chart view, not of the whole window.
            QCOMPARE(img.size(), w.XFXM_SUM_DBChart->size());
            // A folder that is not there.
            Msg::clearShown();
            // The second save goes into a subfolder that does not exist: bbSaveAsClick returns
            // false and exactly one error message is shown, with no success notice.
            other = [&](QDialog *d) {
                qobject_cast<QFileDialog *>(d)->selectFile(dir.filePath("none/chart.jpg"));
                return int(QDialog::Accepted);
            };
            QVERIFY(!w.bbSaveAsClick());
            QCOMPARE(Msg::shown().size(), 1);
            QCOMPARE(Msg::shown().first().kind, Msg::Kind::Error);
            QVERIFY(!Msg::lastText().contains("图形保存完成"));
        });
    }

    void printsToPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("chart.pdf");
        withChart([&](TF_report_p &w) {
            // Sending the printer to a PDF file lets printChart write into the temporary folder
            // instead of printing.
            w.printer()->setOutputFormat(QPrinter::PdfFormat);
            w.printer()->setOutputFileName(file);
            QVERIFY(w.printChart());
        });
        // Read after the chart has closed; the temporary folder lives until this test function
        // returns.
        const QString text = pdfText(file);
        for (const char *s : {"员工汇总分析", "女员工", "试用期", "男员工", "12.5", "30"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    }
};

HENGTU_DB_TEST_MAIN(ChartTest)
#include "dbt_chart.moc"
