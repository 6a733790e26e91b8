// The screen fit measures a window by its own scrolling body only. A scroll
// area of another kind (the print preview's page view, the report designer's
// panels, a photo box placed before a body) is a plain part of its window:
// taken for a body, the fit wrote past its object, which the sanitizers of
// the test build report.
#include "support/framecheck.h"
#include "support/testmain.h"
#include "shell/app.h"
#include "platform/report/designer.h"
#include "platform/report/preview.h"
#include "platform/report/printdialog.h"
#include "platform/ui/imagefield.h"
#include "platform/ui/msg.h"
#include "platform/ui/screenfit.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

const QSize kSmall(1024, 600);

QString sampleList()
{
    return qEnvironmentVariable("HENGTU_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/rep/系统/示例清单.rmf");
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

QRect smallArea()
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->geometry().size() == kSmall)
            return s->availableGeometry();
    return {};
}

} // namespace

class TstFitScrollAreas : public QObject {
    Q_OBJECT

private slots:
    void init() { Msg::startScript(); }
    void cleanup()
    {
        Modal::setRunner({});
        Msg::stopScript();
    }

    // 预览 twice and 设计 from the print dialog, each window shown as the
    // dialog opens it, so the fit runs on it as in the client.
    void previewAndDesignerFromThePrintDialog()
    {
        const QRect area = smallArea();
        QVERIFY(!area.isEmpty());
        Rpt::PrintDialog d;
        d.move(area.topLeft() + QPoint(100, 100));
        QVERIFY(d.loadTemplate(sampleList()));
        QStringList opened, problems;
        Modal::setRunner([&](QDialog *dlg) -> int {
            opened << dlg->metaObject()->className();
            dlg->show();
            if (!QTest::qWaitForWindowExposed(dlg))
                problems << QStringLiteral("%1 not shown").arg(opened.last());
            settle();
            const QString outside = FrameOutside(dlg, area);
            if (!outside.isEmpty())
                problems << outside;
            dlg->close();
            return int(QDialog::Rejected);
        });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.previewButton()->click();
        d.previewButton()->click();
        d.designButton()->click();
        QCOMPARE(opened, (QStringList{QStringLiteral("Rpt::PreviewWindow"), QStringLiteral("Rpt::PreviewWindow"),
                                      QStringLiteral("Rpt::DesignerWindow")}));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // A photo box before the body: the body is the one measured, so on a low
    // screen it scrolls down with its bar beside the fields, and nothing is
    // cut across.
    void photoBeforeTheBody()
    {
        const QRect area = smallArea();
        QVERIFY(!area.isEmpty());
        QDialog w;
        auto *row = new QHBoxLayout(&w);
        auto *photo = new ImageField(&w);
        photo->setFixedSize(120, 160);
        row->addWidget(photo, 0, Qt::AlignTop);
        auto *content = new QWidget;
        auto *form = new QFormLayout(content);
        for (int i = 0; i < 30; ++i) {
            auto *e = new QLineEdit;
            e->setFixedWidth(320);
            form->addRow(QStringLiteral("字段%1").arg(i + 1), e);
        }
        auto *body = new ScrollBody(content, &w);
        row->addWidget(body);
        w.move(area.topLeft() + QPoint(50, 50));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        settle();
        QCOMPARE(FrameOutside(&w, area), QString());
        QVERIFY(body->verticalScrollBar()->isVisible());
        QVERIFY(!body->horizontalScrollBar()->isVisible());
        QVERIFY(!photo->verticalScrollBar()->isVisible());
    }
};

static int runFitScrollAreas(int argc, char **argv)
{
    // A low screen beside a large one, with the frames a window manager draws.
    const QString config = QDir::temp().filePath(
        QStringLiteral("hengtu-fit-screens-%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(QStringLiteral("{\"windowFrameMargins\":true,\"screens\":["
                           "{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,\"logicalDpi\":96},"
                           "{\"name\":\"L\",\"x\":%1,\"y\":0,\"width\":1920,\"height\":1080,\"logicalDpi\":96}]}")
                .arg(kSmall.width())
                .arg(kSmall.height())
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    int rc;
    {
        HengtuApplication app(argc, argv);
        TstFitScrollAreas t;
        rc = QTest::qExec(&t, argc, argv);
    }
    QFile::remove(config);
    return rc;
}
HENGTU_TEST_PROGRAM(runFitScrollAreas)
#include "tst_fit_scroll_areas.moc"
