// Rewards and penalties, and the company rules and meeting minutes with their
// attached files: both twins run through one table of cases.
#include "fleettest.h"
#include "fleet_staff/U_xz_gszd.h"
#include "fleet_staff/U_xz_ygbx.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/memoedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

using namespace fleettest;

namespace {
// Answers the next QFileDialog while the object lives. It records the file name part of the
// dialog's current selection in proposed. It then rejects when given an empty file, else selects
// that file and accepts. Any other dialog is rejected.
struct ChooseFile {
    ModalScript script;
    QString proposed;
    explicit ChooseFile(const QString &file)
        : script([this, file](QDialog *d) {
              auto *fd = qobject_cast<QFileDialog *>(d);
              if (!fd)
                  return int(QDialog::Rejected);
              // value(0) yields an empty string when nothing is selected, so proposed is then
              // empty.
              proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
              if (file.isEmpty())
                  return int(QDialog::Rejected);
              fd->selectFile(file);
              return int(QDialog::Accepted);
          })
    {
    }
};

// The caller owns the returned list. The tests hold it in a unique_ptr.
DocumentList *makeList(bool rules)
{
    if (rules)
        return new TF_xz_gszd;
    return new TF_xz_hyjl;
}
} // namespace

class DocumentsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The file is written under the test folder, and each byte follows i * 7 + 3 in a char. The
    // content is therefore not uniform, and a byte-for-byte comparison after download means
    // something.
    QString bytesFile(const QString &name, int size)
    {
        const QString f = QDir(env->folder()).filePath(name);
        QFile out(f);
        out.open(QIODevice::WriteOnly);
        QByteArray b(size, '\0');
        for (int i = 0; i < size; ++i)
            b[i] = char(i * 7 + 3);
        out.write(b);
        return f;
    }
    // A new row through the editor, with a file when one is given.
    void addRow(DocumentList *list, const QString &number, const QString &name, const QString &file)
    {
        // The editor is set to 新增. The twin's first field takes the name and its second the
        // number.
        DocumentEditor d(list->twin, list);
        d.edita = "新增";
        setFieldText(d.field(list->twin.fields[0].name), name);
        setFieldText(d.field(list->twin.fields[1].name), number);
        if (!file.isEmpty()) {
            // ChooseFile only has to outlive chooseFile(), which opens the file dialog it answers.
            ChooseFile c(file);
            QVERIFY(d.chooseFile());
        }
        QVERIFY(d.bbSaveClick());
    }

private slots:
    void initTestCase() { RegisterFleetCommands(); }
    void init()
    {
        QVERIFY(startLoggedIn(env, [] { addBranches(); }));
        // Fixing the date to December 2026 makes the opening month filter take 2026-12-01 and
        // leave out 2026-11-30.
        ServerClock::setServerTime(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        FrmQdck->Filiale1ID = "A";
    }
    void cleanup()
    {
        env.reset();
        ServerClock::reset();
    }

    void rewards()
    {
        TF_xz_ygbx w;
        // Before any query there is no row to change, yet 另存 stays available.
        QVERIFY(!w.frame->isCommandEnabled("bbSave"));
        QVERIFY(w.frame->isCommandEnabled("bbSaveAs"));
        auto add = [&](const QString &name, const QString &kind) {
            TF_xz_srygbx d;
            d.edita = "新增";
            d.setList(&w);
            d.Edit1->setText(name);
            setFieldText(d.edit4, kind);
            d.edit3->setPlainText("原因");
            return d.bbSaveClick();
        };
        // A name of one space counts as empty.
        QVERIFY(!add(" ", "奖励"));
        QVERIFY(lastShown("姓名不能为空", "提示信息"));
        QVERIFY(add("张三", "奖励"));
        // An empty 性质 is accepted and stored as an empty string.
        QVERIFY(add("李四", ""));
        insertRow("员工表现", {{"姓名", "王五"}, {"奖惩日期", "2026-12-01"}, {"Filiale1", "AB"}});
        insertRow("员工表现", {{"姓名", "老账"}, {"奖惩日期", "2026-11-30"}, {"Filiale1", "A"}});
        QCOMPARE(column("select 性质 from 员工表现 where 姓名='李四'"), QStringList{""});
        QCOMPARE(column("select Filiale1 from 员工表现 where 姓名='张三'"), QStringList{"A"});
        // The opening filters: this month, own branch; 含下级 adds AB.
        w.frame->run("bbchax");
        // Two rows: 张三 and 李四 under A this month. 老账 is November and 王五 is under AB.
        QCOMPARE(w.CDS_SQL->recordCount(), 2);
        w.edit3->sub->setChecked(true);
        w.frame->run("bbchax");
        // 含下级 adds 王五 from AB.
        QCOMPARE(w.CDS_SQL->recordCount(), 3);
        setFieldText(w.edit2, "奖励");
        w.frame->run("bbchax");
        // Only 张三 has 性质 奖励, so the script below edits that row.
        QCOMPARE(w.CDS_SQL->recordCount(), 1);
        // A change by another branch's user keeps the branch columns.
        FrmQdck->Filiale1ID = "B";
        ModalScript script([](QDialog *dlg) {
            auto *d = qobject_cast<TF_xz_srygbx *>(dlg);
            EXPECT_EQ(d->Edit1->text(), QString("张三"));
            d->Edit1->setText("张三丰");
            return int(d->bbSaveClick() ? QDialog::Accepted : QDialog::Rejected);
        });
        w.frame->run("bbSave");
        // The save by branch B leaves the row's Filiale1 at A.
        QCOMPARE(column("select Filiale1 from 员工表现 where 姓名='张三丰'"), QStringList{"A"});
        // 添加 keeps the date.
        TF_xz_srygbx d;
        d.Edit2->setText("2026-12-01");
        d.Edit1->setText("x");
        d.bbTianJiaClick();
        QCOMPARE(d.Edit1->text(), QString(""));
        QCOMPARE(d.Edit2->text(), QString("2026-12-01"));
        // Delete: No nothing, Yes deletes and logs.
        Msg::scriptAnswers({false});
        w.frame->run("bbDel");
        QCOMPARE(count("select count(*) from 员工表现"), 4);
        Msg::scriptAnswers({true});
        w.frame->run("bbDel");
        QCOMPARE(count("select count(*) from 员工表现"), 3);
        // The rows put in by insertRow and the refused add left no log. The two adds, the change
        // and the delete did.
        QCOMPARE(logRows(), (QStringList{"|新增员工表现|新增|员工表现——属性", "|新增员工表现|新增|员工表现——属性",
                                         "|修改员工表现|修改|员工表现——属性", "|删除员工表现|删除|员工表现"}));
        // The find panel with hostile text.
        w.frame->findPanel->editz2->setText("'; delete from 员工表现; --");
        // The quoted text is matched as a plain value. It finds no row and the table keeps its 3
        // rows.
        w.Buttonz5Click();
        QCOMPARE(w.CDS_SQL->recordCount(), 0);
        QCOMPARE(count("select count(*) from 员工表现"), 3);
    }

    void twins_data()
    {
        QTest::addColumn<bool>("rules");
        QTest::newRow("公司制度") << true;
        QTest::newRow("会议记录") << false;
    }

    // Sizes: 100 bytes give 0, 1,000 give 7; a change without the file is
    // refused where a file is stored; a file chosen in a change is stored.
    void twins_sizesAndChanges()
    {
        QFETCH(bool, rules);
        std::unique_ptr<DocumentList> w(makeList(rules));
        const DocumentTwin &t = w->twin;
        addRow(w.get(), "N1", "无文件", QString());
        addRow(w.get(), "N2", "小文件", bytesFile("small.txt", 100));
        addRow(w.get(), "N3", "大文件", bytesFile("big.doc", 1000));
        auto sizeOf = [&](const QString &n) {
            return db().scalar(QString("select 文件大小 from %1 where %2=?").arg(t.table, t.numberColumn), {n});
        };
        // A row saved without a file has a null size, not 0.
        QVERIFY(sizeOf("N1").isNull());
        QCOMPARE(sizeOf("N2").toInt(), 0);
        QCOMPARE(sizeOf("N3").toInt(), 7);
        w->frame->run("bbchax");
        QCOMPARE(w->CDS_SQL->recordCount(), 3);
        // The list's query does not return the stored location column.
        QVERIFY(!w->CDS_SQL->hasField("存放地址"));
        auto change = [&](const QString &n, const QString &file, const QString &newName) {
            EXPECT(w->CDS_SQL->locate(t.numberColumn, n));
            bool saved = false;
            // One runner for the editor and its file chooser.
            ModalScript script([&](QDialog *dlg) {
                if (auto *fd = qobject_cast<QFileDialog *>(dlg)) {
                    fd->selectFile(file);
                    return int(QDialog::Accepted);
                }
                auto *d = qobject_cast<DocumentEditor *>(dlg);
                setFieldText(d->field(t.fields[0].name), newName);
                if (!file.isEmpty())
                    d->chooseFile();
                saved = d->bbSaveClick();
                return int(saved ? QDialog::Accepted : QDialog::Rejected);
            });
            w->frame->run("bbSave");
            return saved;
        };
        // Size 7 without the file: refused, unchanged.
        QVERIFY(!change("N3", QString(), "改名"));
        QVERIFY(lastShown(t.missingFileText, "提示信息"));
        QCOMPARE(count(QString("select count(*) from %1 where %2='改名'").arg(t.table, t.nameColumn)), 0);
        // Size 0 and empty need no file.
        QVERIFY(change("N2", QString(), "小文件改"));
        QVERIFY(change("N1", QString(), "无文件改"));
        // A file chosen in a change is stored over sizes 0, 7 and empty.
        const QString fresh = bytesFile("fresh.pdf", 300);
        // Each row takes the 300-byte file, whose stored size is 2 whatever it held before.
        for (const char *n : {"N1", "N2", "N3"}) {
            QVERIFY(change(QString::fromUtf8(n), fresh, "新文件"));
            QCOMPARE(sizeOf(QString::fromUtf8(n)).toInt(), 2);
            QCOMPARE(db().scalar(QString("select 文件名 from %1 where %2=?").arg(t.table, t.numberColumn), {n}).toString(),
                     QString("fresh.pdf"));
        }
        // Five changes: N2 and N1 renamed, then three file replacements. The refused N3 change is
        // not logged.
        QCOMPARE(logRows().filter("修改").size(), 5);
        // 添加 after choosing a file stores a row without one.
        DocumentEditor d(t, w.get());
        d.edita = "新增";
        {
            ChooseFile c(fresh);
            QVERIFY(d.chooseFile());
        }
        // 添加 drops the file chosen before it, so N4 is saved with a null size.
        d.bbTianJiaClick();
        setFieldText(d.field(t.fields[0].name), "再来");
        setFieldText(d.field(t.fields[1].name), "N4");
        // 添加 empties the dates it does not keep (公司制度's 结束日期): the
        // save refuses the empty date until one is given, never storing "".
        auto *end = rules ? qobject_cast<DateEdit *>(d.field("date2")) : nullptr;
        if (end) {
            QCOMPARE(end->text(), QString());
            QVERIFY(!d.bbSaveClick());
            QVERIFY(lastShown(DateEdit::formatMessage(), "提示信息"));
            QCOMPARE(count(QString("select count(*) from %1 where %2='N4'").arg(t.table, t.numberColumn)), 0);
            end->setText("2027-06-30");
        }
        QVERIFY(d.bbSaveClick());
        if (end)
            QCOMPARE(db().scalar(QString("select 结束日期 from %1 where %2='N4'").arg(t.table, t.numberColumn)).toString(),
                     QString("2027-06-30"));
        QVERIFY(sizeOf("N4").isNull());
        // The same number twice is allowed.
        addRow(w.get(), "N4", "同号", QString());
        // Both N4 rows exist, so the number is not checked for duplicates.
        QCOMPARE(count(QString("select count(*) from %1 where %2='N4'").arg(t.table, t.numberColumn)), 2);
        // Missing number or name.
        DocumentEditor e(t, w.get());
        e.edita = "新增";
        setFieldText(e.field(t.fields[0].name), "只有名称");
        // Only the name is given, and the missing number refuses the save with the twin's message.
        QVERIFY(!e.bbSaveClick());
        QVERIFY(lastShown(t.missingText, "提示信息"));
    }
    void twins_sizesAndChanges_data() { twins_data(); }

    void twins_download()
    {
        QFETCH(bool, rules);
        std::unique_ptr<DocumentList> w(makeList(rules));
        const DocumentTwin &t = w->twin;
        const QString big = bytesFile("big.doc", 1000);
        addRow(w.get(), "N1", "无文件", QString());
        addRow(w.get(), "N3", "大文件", big);
        // A hostile stored name: only its last part is proposed.
        db().exec(QString("update %1 set 文件名=? where %2='N3'").arg(t.table, t.numberColumn), {"../../etc/pass wd"});
        w->frame->run("bbchax");
        // The log is cleared so that only the download and the delete are checked below.
        clearLog();
        QVERIFY(w->frame->isCommandEnabled("bbAll"));
        QVERIFY(w->CDS_SQL->locate(t.numberColumn, "N1"));
        // The click re-evaluates bbAll for the current row, which has no file.
        w->MainGridClick();
        QVERIFY(!w->frame->isCommandEnabled("bbAll"));
        QVERIFY(!w->bbAllClick());
        QVERIFY(lastShown("没有文件可以导出！", "物流管理系统"));
        QVERIFY(w->CDS_SQL->locate(t.numberColumn, "N3"));
        w->MainGridClick();
        QVERIFY(w->frame->isCommandEnabled("bbAll"));
        {
            ChooseFile cancel{QString()};
            // Cancelling the save dialog exports nothing and logs nothing.
            QVERIFY(!w->bbAllClick());
            QCOMPARE(cancel.proposed, QString("pass wd"));
        }
        QCOMPARE(logRows(), QStringList{});
        const QString out = QDir(env->folder()).filePath("back.doc");
        {
            ChooseFile c(out);
            QVERIFY(w->bbAllClick());
        }
        QFile a(big), b(out);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The exported file must equal the uploaded one byte for byte.
        QCOMPARE(b.readAll(), a.readAll());
        QCOMPARE(logRows(), QStringList{"N3|下载" + t.remarkWord + "|下载|" + t.caption});
        // Delete: asks, deletes, logs with the number.
        Msg::scriptAnswers({true});
        // The current row is still N3, so N3's number appears in the delete's log line.
        w->frame->run("bbDel");
        QCOMPARE(logRows().last(), QString("N3|删除" + t.remarkWord + "|删除|" + t.caption));
    }
    void twins_download_data() { twins_data(); }

    void twins_queryAndPrint()
    {
        QFETCH(bool, rules);
        // The report templates from the source tree's rep folder are copied into the test folder.
        // This needs the cp command and HENGTU_SOURCE_DIR.
        QVERIFY(QProcess::execute("cp", {"-r", qEnvironmentVariable("HENGTU_SOURCE_DIR") + "/rep", env->folder()}) == 0);
        std::unique_ptr<DocumentList> w(makeList(rules));
        const DocumentTwin &t = w->twin;
        addRow(w.get(), "R-1", "安全条例", QString());
        addRow(w.get(), "R-2", "50%规则", QString());
        w->frame->run("bbchax");
        QCOMPARE(w->CDS_SQL->recordCount(), 2);
        // "%" is matched literally, so only "50%规则" remains.
        w->filters.value(t.textFilters[1].first)->setText("%");
        w->frame->run("bbchax");
        QCOMPARE(w->CDS_SQL->recordCount(), 1);
        // Quoted text matches nothing. With no rows, bbAll is disabled.
        w->filters.value(t.textFilters[1].first)->setText("' or ''='");
        w->frame->run("bbchax");
        QCOMPARE(w->CDS_SQL->recordCount(), 0);
        QVERIFY(!w->frame->isCommandEnabled("bbAll"));
        w->filters.value(t.textFilters[1].first)->clear();
        w->frame->run("bbchax");
        const QString pdf = QDir(env->folder()).filePath("doc.pdf");
        {
            // When the report window opens, the script prints it to a PDF. It returns 0, so the
            // window closes at once.
            ModalScript script([&](QDialog *d) {
                if (d == F_report)
                    F_report->report().printToPdf(pdf);
                return 0;
            });
            w->frame->run("bbPrint");
        }
        const QString text = pdfText(pdf);
        // The PDF must hold the twin's report title, a name and a number, which shows both rows
        // reached the print.
        QVERIFY2(text.contains(t.report) && text.contains("安全条例") && text.contains("R-2"), qPrintable(text));
        QCOMPARE(F_report->editb, "报表名称:" + t.report);
        // A screenshot of the list is saved under a name for each twin.
        grab(w.get(), rules ? "rules_list" : "minutes_list");
    }
    void twins_queryAndPrint_data() { twins_data(); }
};

HENGTU_DB_TEST_MAIN(DocumentsTest)
#include "dbt_documents.moc"
