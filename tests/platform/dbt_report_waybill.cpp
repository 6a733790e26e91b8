// The full waybill print "货运单全打" from the entry form of a fresh
// installation, printed to PDF and read back: every field inside its box,
// the parties' numbers apart from the other party's block.
#include "support/testenv.h"
#include "shell/U_report.h"
#include "waybill/U_zhidan.h"
#include "platform/report/engine.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/msg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Runs a program, waits up to 30 seconds, and returns its standard output read as UTF-8. A failed
// start or a timeout yields whatever was captured, possibly nothing.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word of the PDF with its box in millimetres.
struct Word {
    QString text;
    QRectF box;
};

// Parses pdftotext's -bbox XML into words, one per <word> element, in document order.
QList<Word> words(const QString &pdf)
{
    QList<Word> out;
    // Captures 1 to 4 are xMin, yMin, xMax and yMax, and capture 5 is the text. The pattern needs
    // the attributes in exactly this order.
    const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // pdftotext reports points. Multiplying by 25.4/72 gives millimetres, so 72 pt becomes 25.4
    // mm.
    const double k = 25.4 / 72;
    for (auto it = re.globalMatch(run("pdftotext", {"-bbox", pdf, "-"})); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                                          QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k))});
    }
    return out;
}

} // namespace

// Fills the waybill entry form, prints the full waybill to PDF, and checks the text lines and the
// word positions.
class ReportWaybillTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        QVERIFY(StartLoggedIn(env));
        QDir(env->folder()).mkpath(QStringLiteral("rep/业务"));
        // The template is copied from the source tree to where TF_report looks it up. A missing
        // source file or an unset HENGTU_SOURCE_DIR fails here.
        QVERIFY(QFile::copy(qEnvironmentVariable("HENGTU_SOURCE_DIR") + QStringLiteral("/rep/业务/运单全打.rmf"),
                            TF_report::templatePath(QStringLiteral("业务"), QStringLiteral("运单全打"))));
    }
    void cleanup()
    {
        // The runner is cleared before the environment goes, so no later test keeps this test's
        // dialog handler.
        Modal::setRunner({});
        env.reset();
    }

    // Long names, both numbers of each party and a long address, as clerks
    // type them: each stays in its own box, nothing runs into the next.
    void fullPrintKeepsFieldsInTheirBoxes()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        TF_zhidan f;
        // A fresh installation's first waybill.
        const QString number = f.waybill->text();
        // 000001 is the first number of a fresh installation. It is checked again below after
        // "No.".
        QCOMPARE(number, QStringLiteral("000001"));
        const QString address = QStringLiteral("广东省深圳市福田区华强北街道华强北路1001号赛格广场35楼3501-3505室");
        const QString company = QStringLiteral("深圳市华强北电子科技有限公司福田分公司");
        f.mudz->setText(QStringLiteral("上海"));
        f.Edit5->setText(QStringLiteral("张三"));
        f.Edit7->setText(company);
        f.Edit8->setText(address);
        f.Edit11->setText(QStringLiteral("0755-83456789"));
        f.Edit6->setText(QStringLiteral("13800000000"));
        f.Edit13->setText(QStringLiteral("李四"));
        f.Edit15->setText(QStringLiteral("上海浦东新区张江高科技园区物流有限公司"));
        f.Edit16->setText(QStringLiteral("上海市浦东新区张江路88号"));
        f.Edit19->setText(QStringLiteral("021-64567890"));
        f.Edit14->setText(QStringLiteral("13900000000"));
        f.pinm[0]->setEditText(QStringLiteral("电子元器件及配件（防静电包装）"));
        f.jians[0]->setValue(12);
        f.yunf[0]->setValue(1280);
        const QString pdf = QDir(env->folder()).filePath(QStringLiteral("waybill.pdf"));
        int shown = 0;
        // Modal dialogs go through this runner instead of blocking. The report preview is counted
        // and its report written to the PDF. Every dialog is rejected so that printFullClick
        // returns.
        Modal::setRunner([&](QDialog *d) {
            if (d == F_report) {
                ++shown;
                F_report->report().printToPdf(pdf);
            }
            return int(QDialog::Rejected);
        });
        f.printFullClick();
        QCOMPARE(shown, 1);
        // When HENGTU_GRAB_DIR is set, the PDF is copied there. The old copy is removed first
        // because QFile::copy will not overwrite.
        if (const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR"); !dir.isEmpty()) {
            QFile::remove(QDir(dir).filePath(QStringLiteral("print-waybill.pdf")));
            QFile::copy(pdf, QDir(dir).filePath(QStringLiteral("print-waybill.pdf")));
        }

        // Read as a clerk reads the sheet: line by line.
        const QStringList lines = run("pdftotext", {"-layout", pdf, "-"}).split(u'\n');
        // Returns the first line containing s, or an empty string when none does.
        auto lineWith = [&](const QString &s) {
            for (const QString &l : lines)
                if (l.contains(s))
                    return l;
            return QString();
        };
        const QString mobile = lineWith(QStringLiteral("手机：13800000000"));
        QVERIFY2(!mobile.isEmpty(), qPrintable(lines.join(u'\n')));
        // The shipper's mobile line must not also carry the consignee's label or name, which would
        // show the two blocks running together.
        QVERIFY2(!mobile.contains(QStringLiteral("收货人")) && !mobile.contains(QStringLiteral("李四")), qPrintable(mobile));
        const QString consignee = lineWith(QStringLiteral("收货人：李四"));
        QVERIFY2(!consignee.isEmpty(), qPrintable(lines.join(u'\n')));
        QVERIFY2(!consignee.contains(QStringLiteral("13800000000")), qPrintable(consignee));
        for (const QString &s : {QStringLiteral("No.") + number, QStringLiteral("电话：0755-83456789"),
                                 QStringLiteral("电话：021-64567890"), QStringLiteral("手机：13900000000"),
                                 QStringLiteral("地址：") + address, QStringLiteral("单位：") + company})
            QVERIFY2(!lineWith(s).isEmpty(), qPrintable(s + QStringLiteral(" not in:\n") + lines.join(u'\n')));

        // Where they are: the shipper's fields left of the line between the
        // parties (120.5 mm), the consignee's right of it and inside the frame.
        const QList<Word> all = words(pdf);
        auto box = [&](const QString &s) {
            for (const Word &w : all)
                if (w.text.contains(s))
                    return w.box;
            return QRectF();
        };
        // Both values are in millimetres, the unit words() returns. split is the line between the
        // parties and frameRight the frame's right edge.
        const double split = 120.5, frameRight = 233;
        // The shipper's numbers, address and company must each end left of split.
        for (const QString &s : {QStringLiteral("13800000000"), QStringLiteral("0755-83456789"), address, company}) {
            const QRectF b = box(s);
            QVERIFY2(!b.isNull(), qPrintable(s));
            QVERIFY2(b.right() <= split, qPrintable(QStringLiteral("%1 ends at %2 mm").arg(s).arg(b.right())));
        }
        // The consignee's fields must lie between split and the frame's right edge.
        for (const QString &s : {QStringLiteral("13900000000"), QStringLiteral("李四"), QStringLiteral("021-64567890")}) {
            const QRectF b = box(s);
            QVERIFY2(!b.isNull(), qPrintable(s));
            QVERIFY2(b.left() >= split && b.right() <= frameRight,
                     qPrintable(QStringLiteral("%1 at %2..%3 mm").arg(s).arg(b.left()).arg(b.right())));
        }
        // The goods' name stays in its column (8..38 mm).
        const QRectF goods = box(QStringLiteral("电子元器件"));
        QVERIFY2(!goods.isNull() && goods.left() >= 8 && goods.right() <= 38, qPrintable(QString::number(goods.right())));
    }
};

HENGTU_DB_TEST_MAIN(ReportWaybillTest)
#include "dbt_report_waybill.moc"
