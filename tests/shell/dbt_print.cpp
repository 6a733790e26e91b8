// Printing through the service window: rights, template lookup, the log rows
// of the dialog's buttons, and a list of database rows rendered to PDF.
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "platform/report/preview.h"
#include "platform/ui/msg.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
const char *kTemplate = R"({
 "name": "日志清单", "page": {"paper": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
 "font": {"family": "WenQuanYi Micro Hei", "size": 10},
 "bands": [
  {"type": "title", "height": 12, "items": [{"text": "操作日志清单", "x": 0, "y": 0, "w": 190, "h": 10, "align": "center"}]},
  {"type": "detail", "source": 1, "height": 7, "items": [
     {"text": "[备注]", "x": 0, "y": 0, "w": 100, "h": 7}, {"text": "[操作]", "x": 100, "y": 0, "w": 40, "h": 7}]},
  {"type": "summary", "height": 8, "items": [{"text": "共[COUNT]条", "x": 0, "y": 0, "w": 100, "h": 7}]},
  {"type": "pageFooter", "height": 8, "items": [
     {"text": "[DaYin]", "x": 0, "y": 0, "w": 120, "h": 7}, {"text": "第[PAGE]页", "x": 150, "y": 0, "w": 40, "h": 7}]}
 ]})";
}

class PrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    DbConnection &db() { return DM->ADOAccess; }

    void writeTemplate()
    {
        QDir(env->folder()).mkpath("rep/系统");
        QFile f(TF_report::templatePath("系统", "日志清单"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
    }
    static QString pdfText(const QString &file)
    {
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        db().exec("update 报表页脚 set 报表页脚=?", {"恒途物流 客服电话 400"});
        QVERIFY(env->loginAdmin());
        Msg::clearShown();
        writeTemplate();
    }
    void cleanup()
    {
        Modal::setRunner({});
        env.reset();
    }

    void previewThenPrintLogsTwoRows()
    {
        db().exec("delete from 操作日志");
        db().exec("insert into 操作日志 (备注, 操作) values (?, ?)", {"新增运单甲", "新增"});
        db().exec("insert into 操作日志 (备注, 操作) values (?, ?)", {"删除客户乙", "删除"});
        DataSet ds(&db());
        ds.open("select 备注, 操作 from 操作日志 order by ID");
        const QString pdf = QDir(env->folder()).filePath("out.pdf");
        QStringList opened;
        Modal::setRunner([&](QDialog *d) -> int {
            if (d == F_report) {
                opened << "dialog";
                F_report->previewButton()->click();
                F_report->printButton()->click();
                return QDialog::Rejected;
            }
            if (qobject_cast<Rpt::PreviewWindow *>(d)) {
                opened << "preview";
                return QDialog::Accepted;
            }
            if (auto *pd = qobject_cast<QPrintDialog *>(d)) {
                opened << "print";
                pd->printer()->setOutputFormat(QPrinter::PdfFormat);
                pd->printer()->setOutputFileName(pdf);
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
        QVERIFY(F_report->PrintFromTemplate("系统", "日志清单", QString(), "日志管理", ds.model()));
        QCOMPARE(opened, (QStringList{"dialog", "preview", "print"}));
        RowSet log = db().query("select 单据号码, 备注, 操作, 窗口名称 from 操作日志 where 窗口名称=? order by ID", {"日志管理"});
        QCOMPARE(log.rows.size(), 2);
        QCOMPARE(log.rows[0][2].toString(), QString("预览"));
        QCOMPARE(log.rows[1][2].toString(), QString("打印"));
        for (const auto &row : log.rows) {
            QCOMPARE(row[0].toString(), QString());
            QCOMPARE(row[1].toString(), QString("报表名称:日志清单"));
        }
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("新增运单甲") && text.contains("删除客户乙"), qPrintable(text));
        QVERIFY2(text.contains("共2条"), qPrintable(text));
        QVERIFY(text.contains("恒途物流 客服电话 400"));
        QVERIFY(text.contains("第1页"));
    }

    void exitAloneLogsNothing()
    {
        DataSet ds(&db());
        ds.open("select 备注 from 操作日志");
        Modal::setRunner([](QDialog *) { return int(QDialog::Rejected); });
        const int before = db().scalar("select count(*) from 操作日志").toInt();
        QVERIFY(F_report->PrintFromTemplate("系统", "日志清单", "X1", "日志管理", ds.model()));
        QCOMPARE(db().scalar("select count(*) from 操作日志").toInt(), before);
    }

    void missingTemplateShowsNothing()
    {
        int opened = 0;
        Modal::setRunner([&](QDialog *) { return ++opened, int(QDialog::Rejected); });
        DataSet ds(&db());
        ds.open("select 备注 from 操作日志");
        QVERIFY(F_report->PrintFromTemplate("系统", "日志清单", QString(), "日志管理", ds.model()));
        Msg::clearShown();
        QVERIFY(!F_report->PrintFromTemplate("系统", "没有这个报表", QString(), "日志管理", ds.model()));
        QCOMPARE(opened, 1);
        QVERIFY(Msg::lastText().contains("没有这个报表.rmf"));
        // Nothing of the previous template is left to print.
        QVERIFY(!F_report->preview());
    }

    void printRightRefused()
    {
        db().exec("delete from 角色权限 where 权限名称=?", {"打印权限"});
        int opened = 0;
        Modal::setRunner([&](QDialog *) { return ++opened, int(QDialog::Rejected); });
        DataSet ds(&db());
        ds.open("select 备注 from 操作日志");
        QVERIFY(!F_report->PrintFromTemplate("系统", "日志清单", QString(), "日志管理", ds.model()));
        QCOMPARE(opened, 0);
        QCOMPARE(Msg::lastText(), QString("当前用户没有此项操作权限！"));
    }

    void exportLogsOnlyWrittenFiles()
    {
        db().exec("insert into 操作日志 (备注, 操作) values (?, ?)", {"导出测试", "新增"});
        DataSet ds(&db());
        ds.open("select 备注, 操作 from 操作日志 order by ID");
        QWidget window;
        window.setWindowTitle("日志管理");
        QTableView grid(&window);
        grid.setModel(ds.model());
        const QString file = QDir(env->folder()).filePath("日志管理.xlsx");
        auto exports = [&] { return db().scalar("select count(*) from 操作日志 where 操作=?", {"导出"}).toInt(); };
        // Cancelling the save dialog writes and logs nothing.
        Modal::setRunner([](QDialog *) { return int(QDialog::Rejected); });
        QVERIFY(!ExportGridToExcel(&window, &grid, true, "日志"));
        QCOMPARE(exports(), 0);
        Modal::setRunner([&](QDialog *d) {
            if (auto *fd = qobject_cast<QFileDialog *>(d)) {
                fd->selectFile(file);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        QVERIFY(ExportGridToExcel(&window, &grid, true, "日志"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(exports(), 1);
        QCOMPARE(db().scalar("select 备注 from 操作日志 where 操作=?", {"导出"}).toString(), QString("导出日志"));
        // Without the right nothing happens.
        db().exec("delete from 角色权限 where 权限名称=?", {"导出权限"});
        QFile::remove(file);
        QVERIFY(!ExportGridToExcel(&window, &grid, true, "日志"));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(exports(), 1);
    }
};

HENGTU_DB_TEST_MAIN(PrintTest)
#include "dbt_print.moc"
