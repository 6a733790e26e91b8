// Goods labels on a real local file, the real report engine and the real
// window: the label rows of each count choice, the "指定件数" 0 message, a
// long waybill number kept whole while typing stays limited, closing empties
// the table, the log rows of preview, print and design (none for a cancelled
// print), a PDF of one page per label read back, a missing template, and the
// two openers with their values.
#include "loadfixture.h"
#include "../waybill/zdlistfixture.h"
#include "operations/U_yw_hwbq.h"
#include "operations/labels.h"
#include "waybill/U_zhidan.h"
#include "platform/ui/amountedit.h"
#include "platform/report/designer.h"
#include "platform/report/preview.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace loadtest;

namespace {

// Labels are written to and read from the table 正单标签 through this connection, not db(); init
// empties the table through it too, so each test starts with no labels.
DbConnection &local() { return DM->ADOACC; }

// Renders each label row as "ID:jians:danhao:mudz:pinming" in ID order, so a test compares the
// whole table with one list; for example, the third of five labels of YD20240315 reads
// "3:5:YD20240315:西安:电器".
QStringList labelRows()
{
    QStringList out;
    for (const auto &r : local().query("select ID, jians, danhao, mudz, pinming from 正单标签 order by ID").rows)
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString());
    return out;
}

// Defaults give the five labels that labelCounts expects; callers vary only the number and the
// piece count. zhongl is "120.4" here, and longValuesKeptTypingLimited expects the window to show
// it as "120".
QVariantMap waybillValues(const QString &number = "YD20240315", int pieces = 5)
{
    return {{"huohao", "H-77"}, {"pinming", "电器"}, {"danhao", number}, {"jians", QString::number(pieces)},
            {"zhongl", "120.4"}, {"mudz", "西安"}, {"shouhr", "李四"}, {"shifz", "北京"}, {"fahr", "张三"},
            {"shouhdh", "029-1"}, {"fahdh", "010-1"}};
}

// Runs the pdfinfo tool and reads the number after "Pages:". If the tool cannot run or prints no
// such line, captured(1) is empty and toInt gives 0, so a page check fails rather than passes.
int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished();
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    return re.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

} // namespace

// Each test starts from reset data, a fresh copy of the label template and an empty label table,
// and cleanup closes the windows the list tests opened.
class LabelsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Holds the PDFs the print tests write; they are deleted together with the test object.
    QTemporaryDir out;

    // The template the window should load; missingTemplate deletes it, and copyTemplate restores
    // it before the next test.
    QString templateInEnv() const { return env->folder() + "/rep/业务/货物标签.rmf"; }
    // The old copy is removed first because QFile::copy will not overwrite an existing file;
    // without that, the copy would fail after a test that changed or removed the file.
    void copyTemplate()
    {
        QDir(env->folder()).mkpath("rep/业务");
        QFile::remove(templateInEnv());
        QVERIFY(QFile::copy(qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep/业务/货物标签.rmf", templateInEnv()));
    }

private slots:
    void initTestCase()
    {
        zdlisttest::startDatabase(env);
        RegisterOperationsCommands();
        // Two destinations on one route: " 西安 " is stored with spaces, and labelCounts expects it
        // listed trimmed as item 0, with two items in all.
        insertRow("ZL_线路", {{"线路", "西北"}, {"到达地", " 西安 "}});
        insertRow("ZL_线路", {{"线路", "西北"}, {"到达地", "兰州"}});
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        zdlisttest::resetData();
        // The template comes back for every test, since missingTemplate deletes it.
        copyTemplate();
        local().exec("delete from 正单标签");
    }
    void cleanup() { zdlisttest::closeWindows(); }

    // Every row keeps jians at the waybill's 5 whatever count is chosen, and IDs count from 1:
    // "指定件数 2" gives IDs 1 and 2, and 0 pieces under "同货物件数" gives no rows at all.
    void labelCounts_data()
    {
        QTest::addColumn<bool>("specified");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QStringList>("rows");
        const QString tail = ":YD20240315:西安:电器";
        QStringList five;
        for (int i = 1; i <= 5; ++i)
            five << QString::number(i) + ":5" + tail;
        QTest::newRow("同货物件数 5") << false << 5 << 0 << five;
        QTest::newRow("指定件数 2") << true << 5 << 2 << QStringList{"1:5" + tail, "2:5" + tail};
        QTest::newRow("同货物件数 0") << false << 0 << 0 << QStringList();
    }
    void labelCounts()
    {
        QFETCH(bool, specified);
        QFETCH(int, pieces);
        QFETCH(int, chosen);
        QFETCH(QStringList, rows);
        TF_yw_hwbq w;
        w.setValues(waybillValues("YD20240315", pieces));
        QCOMPARE(w.mudz->count(), 2);
        QCOMPARE(w.mudz->itemText(0), QString("西安"));
        // The specified count stays disabled until Button2 chooses "指定件数".
        QVERIFY(!w.jians2->isEnabled());
        if (specified) {
            w.Button2->setChecked(true);
            QVERIFY(w.jians2->isEnabled());
            w.jians2->setValue(chosen);
        }
        w.fillLabels();
        QCOMPARE(labelRows(), rows);
        // The window's own dataset must hold the same number of records as the table, so the
        // report reads what was just written.
        QCOMPARE(w.labelRows()->recordCount(), rows.size());
        // Every label carries the waybill's own values.
        if (!rows.isEmpty())
            QCOMPARE(local().query("select distinct zhongl, shouhr, shifz, fahr, shouhdh, fahdh, huohao from 正单标签").rows.size(), 1);
        // Leaving "指定件数" clears it.
        w.Button1->setChecked(true);
        // Returning to Button1 disables and zeroes jians2, so an old specified count cannot carry
        // into a later fill.
        QVERIFY(!w.jians2->isEnabled());
        QCOMPARE(w.jians2->value(), 0);
        // Closing empties the table.
        w.reject();
        QCOMPARE(labelRows(), QStringList());
    }

    void zeroSpecifiedRefused()
    {
        TF_yw_hwbq w;
        w.setValues(waybillValues());
        w.show();
        w.Button2->setChecked(true);
        int opened = 0;
        // Counts every modal dialog; zero afterwards shows the refusal comes before any print,
        // preview or designer window opens.
        Modal::setRunner([&](QDialog *) {
            ++opened;
            return 0;
        });
        Msg::clearShown();
        QVERIFY(!w.previewClick());
        QCOMPARE(Msg::lastText(), QString("你没有输入指定件数，请输入"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        // Lets the focus move requested with the message take effect before it is checked.
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), w.jians2);
        // Print is refused for the same zero count, with no log row and no label rows written.
        QVERIFY(!w.printClick());
        QCOMPARE(opened, 0);
        QCOMPARE(logRows(), QStringList());
        QCOMPARE(labelRows(), QStringList());
    }

    void longValuesKeptTypingLimited()
    {
        TF_yw_hwbq w;
        w.show();
        // Longer than the 8 characters a user may type into the field, yet setValues keeps it
        // whole.
        const QString longNumber = "YD2024031501"; // 12 characters
        w.setValues(waybillValues(longNumber));
        QCOMPARE(w.danhao->text(), longNumber);
        QCOMPARE(w.zhongl->text(), QString("120"));
        // Typing stops at 8 (3 for the goods name); the long value shrinks but never grows.
        w.danhao->setFocus();
        // Puts the cursor after the last character without selecting, so the typed "9" would be
        // appended if allowed.
        w.danhao->end(false);
        QTest::keyClicks(w.danhao, "9");
        // Nothing is added while the text is over the limit, but backspace still removes one
        // character, leaving 11.
        QCOMPARE(w.danhao->text(), longNumber);
        QTest::keyClick(w.danhao, Qt::Key_Backspace);
        QCOMPARE(w.danhao->text(), longNumber.left(11));
        w.pinming->clear();
        QTest::keyClicks(w.pinming, "ABCDE");
        QCOMPARE(w.pinming->text(), QString("ABC"));
        w.shouhr->clear();
        QTest::keyClicks(w.shouhr, "1234567890");
        QCOMPARE(w.shouhr->text(), QString("12345678"));
        // Restored to the full 12 characters, since the backspace shortened the field.
        w.danhao->setText(longNumber);
        w.fillLabels();
        QCOMPARE(local().scalar("select distinct danhao from 正单标签").toString(), longNumber);
        // Printed whole.
        const QString pdf = out.filePath("long.pdf");
        // Loaded from the window's own template file and printed, so the PDF text proves the long
        // number is printed whole.
        QVERIFY(w.report().load(w.templateFile()));
        QVERIFY(w.report().printToPdf(pdf));
        QVERIFY(pdfText(pdf).contains(longNumber));
    }

    void printedThroughTheEngine()
    {
        TF_yw_hwbq w;
        w.setValues(waybillValues());
        const QString pdf = out.filePath("labels.pdf");
        QFile::remove(pdf);
        QStringList opened;
        // Starts true so the first printClick is answered by cancelling the print dialog.
        bool cancel = true;
        // Answers each modal dialog by its type: the print dialog is either cancelled or sent to a
        // PDF file, the preview is grabbed and accepted, and the designer is closed.
        Modal::setRunner([&](QDialog *d) -> int {
            if (auto *pd = qobject_cast<QPrintDialog *>(d)) {
                opened << "print";
                if (cancel)
                    return QDialog::Rejected;
                pd->printer()->setOutputFormat(QPrinter::PdfFormat);
                pd->printer()->setOutputFileName(pdf);
                return QDialog::Accepted;
            }
            if (auto *p = qobject_cast<Rpt::PreviewWindow *>(d)) {
                opened << "preview";
                ordertest::grab(p, "hwbq_preview");
                return QDialog::Accepted;
            }
            if (qobject_cast<Rpt::DesignerWindow *>(d)) {
                opened << "design";
                return QDialog::Rejected;
            }
            return QDialog::Rejected;
        });
        // A cancelled print logs nothing.
        QVERIFY(!w.printClick());
        QCOMPARE(logRows(), QStringList());
        cancel = false;
        QVERIFY(w.printClick());
        QVERIFY(w.previewClick());
        QVERIFY(w.designClick());
        // One cancelled and one accepted print, then preview and design, in the order clicked.
        QCOMPARE(opened, (QStringList{"print", "print", "preview", "design"}));
        // One log row per completed action, each with the waybill number, report name, action and
        // title; the cancelled print adds none.
        const QString row = "YD20240315|报表名称:货物标签|%1|货物标签";
        QCOMPARE(logRows(), (QStringList{row.arg("打印"), row.arg("预览"), row.arg("设计")}));
        // A page per label, each "k/5" with the number and the destination.
        QCOMPARE(pdfPages(pdf), 5);
        const QString t = pdfText(pdf);
        for (int k = 1; k <= 5; ++k)
            QVERIFY2(t.contains(QStringLiteral("%1/5").arg(k)), qPrintable(t));
        // The number and the destination appear once on each of the five pages.
        QCOMPARE(t.count("YD20240315"), 5);
        QCOMPARE(t.count("西安"), 5);
        QVERIFY(t.contains("李四") && t.contains("张三") && t.contains("电器") && t.contains("H-77"));
        ordertest::grab(&w, "hwbq");
    }

    void zeroLabels()
    {
        TF_yw_hwbq w;
        w.setValues(waybillValues("YD1", 0));
        int designs = 0;
        // The check runs inside the runner because the label table must be empty at the moment the
        // designer is shown.
        Modal::setRunner([&](QDialog *d) -> int {
            if (qobject_cast<Rpt::DesignerWindow *>(d)) {
                ++designs;
                EXPECT_EQ(w.labelRows()->recordCount(), 0);
            }
            return QDialog::Rejected;
        });
        QVERIFY(w.designClick());
        QCOMPARE(designs, 1);
        // An empty report: no label on any page.
        const QString pdf = out.filePath("empty.pdf");
        // The result is not checked: an empty report may give one blank page or none, and the
        // checks below allow both.
        w.report().printToPdf(pdf);
        QVERIFY(!pdfText(pdf).contains("YD1"));
        QVERIFY(w.report().pageCount() <= 1);
    }

    void missingTemplate()
    {
        QFile::remove(templateInEnv());
        TF_yw_hwbq w;
        w.setValues(waybillValues());
        QStringList opened;
        Modal::setRunner([&](QDialog *d) -> int {
            if (auto *dw = qobject_cast<Rpt::DesignerWindow *>(d)) {
                opened << "design";
                EXPECT(dw->tmpl().bands.isEmpty());
            } else {
                // Any other dialog is recorded by class name, so an unexpected window fails the
                // empty-list check.
                opened << d->metaObject()->className();
            }
            return QDialog::Rejected;
        });
        Msg::clearShown();
        QVERIFY(!w.previewClick());
        // The message names the template file, and preview returns false without opening anything.
        QVERIFY(Msg::lastText().contains("货物标签.rmf"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QVERIFY(!w.printClick());
        QCOMPARE(opened, QStringList());
        QCOMPARE(logRows(), QStringList());
        // "自定义打印" starts an empty template under that name.
        QVERIFY(w.designClick());
        QCOMPARE(opened, QStringList{"design"});
        // The empty template opened by "自定义打印" takes the file name the window loads from.
        QCOMPARE(w.report().fileName(), w.templateFile());
    }

    void fromTheList()
    {
        stockedWaybill("W5", 1, 5);
        TF_yw_zdlist *l = zdlisttest::listAll();
        QVERIFY(zdlisttest::moveTo(l, "W5"));
        QAction *a = l->printAction("打印货物标签");
        QVERIFY(a && a->isEnabled());
        // The waybill as stored when the command runs.
        db().exec("update 发货单 set 库存数量=3, 收货人='王五' where 运单号='W5'");
        QVariantMap seen;
        int shown = 0;
        Modal::setRunner([&](QDialog *d) -> int {
            if (auto *w = qobject_cast<TF_yw_hwbq *>(d)) {
                ++shown;
                for (const char *n : {"huohao", "pinming", "danhao", "zhongl", "shouhr", "shifz", "fahr"})
                    seen.insert(n, w->findChild<QLineEdit *>(n)->text());
                seen.insert("jians", w->jians->value());
                seen.insert("mudz", w->mudz->currentText());
            }
            // Returning 0 closes the label window at once, after its values were read.
            return 0;
        });
        a->trigger();
        QCOMPARE(shown, 1);
        QCOMPARE(seen.value("danhao").toString(), QString("W5"));
        QCOMPARE(seen.value("huohao").toString(), QString("W5-H"));
        QCOMPARE(seen.value("pinming").toString(), QString("整机"));
        QCOMPARE(seen.value("jians").toInt(), 3);
        QCOMPARE(seen.value("zhongl").toString(), QString("121"));
        QCOMPARE(seen.value("mudz").toString(), QString("西安"));
        QCOMPARE(seen.value("shouhr").toString(), QString("王五"));
        // This stocked waybill leaves shifz and fahr empty in the window.
        QCOMPARE(seen.value("shifz").toString(), QString());
        QCOMPARE(seen.value("fahr").toString(), QString());
        // Without "打印权限" nothing opens.
        db().exec("delete from 角色权限 where 角色名称=? and 权限名称='打印权限'", {FrmQdck->Role});
        a->trigger();
        QCOMPARE(shown, 1);
        QCOMPARE(Msg::lastText(), QString("当前用户没有此项操作权限！"));
    }

    void fromTheEditor()
    {
        auto f = std::make_unique<TF_zhidan>();
        QVERIFY(f->printLabel->isEnabled());
        f->waybill->setText("YD777");
        f->huoh->setText("H-1");
        f->shifz->setText("北京");
        f->mudz->setText("兰州");
        // Spaces around the sender are expected to be trimmed in the window, which shows "张三".
        f->Edit5->setText(" 张三 ");
        f->Edit13->setText("李四");
        f->Edit11->setText("010-9");
        f->Edit19->setText("0931-8");
        f->pinm[0]->setEditText("机器");
        f->jians[0]->setValue(4);
        f->zhongl[0]->setValue(33);
        QVariantMap seen;
        Modal::setRunner([&](QDialog *d) -> int {
            if (auto *w = qobject_cast<TF_yw_hwbq *>(d)) {
                for (const char *n : {"huohao", "pinming", "danhao", "zhongl", "shouhr", "shifz", "fahr", "shouhdh",
                                      "fahdh"})
                    seen.insert(n, w->findChild<QLineEdit *>(n)->text());
                seen.insert("jians", w->jians->value());
                seen.insert("mudz", w->mudz->currentText());
            }
            return 0;
        });
        f->printLabel->trigger();
        // All eleven values were read, so the window did open with every field.
        QCOMPARE(seen.size(), 11);
        QCOMPARE(seen.value("danhao").toString(), QString("YD777"));
        QCOMPARE(seen.value("huohao").toString(), QString("H-1"));
        // The goods name comes from the editor's zongpm total, trimmed, rather than from the row's
        // typed "机器".
        QCOMPARE(seen.value("pinming").toString(), f->zongpm->text().trimmed());
        QCOMPARE(seen.value("jians").toInt(), 4);
        QCOMPARE(seen.value("zhongl").toString(), QString("33"));
        QCOMPARE(seen.value("mudz").toString(), QString("兰州"));
        QCOMPARE(seen.value("shouhr").toString(), QString("李四"));
        QCOMPARE(seen.value("fahr").toString(), QString("张三"));
        QCOMPARE(seen.value("shifz").toString(), QString("北京"));
        // The receiver's telephone comes from Edit19 and the sender's from Edit11, matching shouhr
        // from Edit13 and fahr from Edit5.
        QCOMPARE(seen.value("shouhdh").toString(), QString("0931-8"));
        QCOMPARE(seen.value("fahdh").toString(), QString("010-9"));
        // Without "打印权限" nothing opens.
        seen.clear();
        db().exec("delete from 角色权限 where 角色名称=? and 权限名称='打印权限'", {FrmQdck->Role});
        f->printLabel->trigger();
        // With the right removed, no label window opened, so nothing was read.
        QVERIFY(seen.isEmpty());
        QCOMPARE(Msg::lastText(), QString("当前用户没有此项操作权限！"));
    }
};

HENGTU_DB_TEST_MAIN(LabelsTest)
#include "dbt_labels.moc"
