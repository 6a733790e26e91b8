#include "shell/U_report_p.h"
#include "shell/FXT_Set_Option_Browser_U.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalStackedBarSeries>
#include <QImageWriter>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPieSeries>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QAreaSeries>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

QPointer<TF_report_p> F_report_p;

namespace {

QFont chartFont(int points, bool bold = false)
{
    // The font whose PDFs keep searchable Chinese text.
    const QString family = QStringLiteral("WenQuanYi Micro Hei");
    QFont f = QFontDatabase::families().contains(family) ? QFont(family) : QFont();
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QString valueText(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s;
}

// Each bar its own colour, filled with a gradient from light to full.
QColor barColour(int i)
{
    static const QColor colours[] = {{255, 0, 0},   {0, 128, 0},   {255, 255, 0}, {0, 0, 255},   {255, 255, 255},
                                     {128, 128, 128}, {255, 0, 255}, {0, 128, 128}, {0, 0, 128},  {128, 0, 0},
                                     {0, 255, 0},   {128, 128, 0}, {128, 0, 128}, {192, 192, 192}, {0, 255, 255}};
    return colours[i % int(std::size(colours))];
}

QBrush gradientBrush(const QColor &c, bool horizontal)
{
    QLinearGradient g(0, 0, horizontal ? 1 : 0, horizontal ? 0 : 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, c.lighter(170));
    g.setColorAt(1, c);
    return QBrush(g);
}

} // namespace

TF_report_p::TF_report_p(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_report_p"));
    setWindowTitle(QStringLiteral("通用图形分析"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bbSetCol = bar->addAction(QStringLiteral("设置"), this, [this] { bbSetColClick(); });
    bbSaveAs = bar->addAction(QStringLiteral("输出"), this, [this] { bbSaveAsClick(); });
    bbPrint = bar->addAction(QStringLiteral("打印"));
    auto *menu = new QMenu(this);
    actPreview = menu->addAction(QStringLiteral("图形预览"), this, [this] { previewChart(); });
    actPrint = menu->addAction(QStringLiteral("打印图形"), this, [this] { printChart(); });
    bbPrint->setMenu(menu);
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(bbPrint)))
        b->setPopupMode(QToolButton::InstantPopup);
    bbExit = bar->addAction(QStringLiteral("退出"), this, &QDialog::reject);
    bbSetCol->setObjectName(QStringLiteral("bbSetCol"));
    bbSaveAs->setObjectName(QStringLiteral("bbSaveAs"));
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    bbExit->setObjectName(QStringLiteral("bbExit"));
    v->addWidget(bar);

    XFXM_SUM_DBChart = new QChartView(this);
    XFXM_SUM_DBChart->setObjectName(QStringLiteral("XFXM_SUM_DBChart"));
    XFXM_SUM_DBChart->setRenderHint(QPainter::Antialiasing);
    v->addWidget(XFXM_SUM_DBChart, 1);
    m_title = QStringLiteral("商品损益分析图");

    ADO_SQL = new DataSet(DM ? &DM->ADOACC : nullptr, this);
    ADO_SQL->setObjectName(QStringLiteral("ADO_SQL"));
    editb = new QWidget(this);
    editb->setObjectName(QStringLiteral("editb"));
    editb->hide();
    setBackgroundColour(m_background);
    resize(800, 560);
    rebuild();
}

TF_report_p::~TF_report_p()
{
    delete m_printer;
}

void TF_report_p::done(int r)
{
    // The settings dialog goes with its chart.
    if (FXT_Set_Option_Browser && FXT_Set_Option_Browser->parent() == this)
        FXT_Set_Option_Browser->close();
    QDialog::done(r);
}

void TF_report_p::setTitle(const QString &title)
{
    m_title = title;
    XFXM_SUM_DBChart->chart()->setTitle(title);
}
QString TF_report_p::title() const { return XFXM_SUM_DBChart->chart()->title(); }

void TF_report_p::loadData()
{
    m_rows.clear();
    if (ADO_SQL->isOpen())
        for (int r = 0; r < ADO_SQL->recordCount(); ++r)
            m_rows.append({ADO_SQL->valueAt(r, QStringLiteral("c_name")).toString().trimmed(),
                           ADO_SQL->valueAt(r, QStringLiteral("c_price")).toDouble()});
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    rebuild();
}

void TF_report_p::setChartType(ChartType type)
{
    m_type = type;
    rebuild();
}

QStringList TF_report_p::labels() const
{
    QStringList out;
    for (const auto &r : m_rows)
        out << r.first;
    return out;
}

QList<double> TF_report_p::values() const
{
    QList<double> out;
    for (const auto &r : m_rows)
        out << r.second;
    return out;
}

QStringList TF_report_p::valueTexts() const
{
    QStringList out;
    if (m_type == ChartType::Pie) {
        if (auto *pie = qobject_cast<QPieSeries *>(XFXM_SUM_DBChart->chart()->series().value(0)))
            for (QPieSlice *s : pie->slices())
                out << s->label();
        return out;
    }
    for (QGraphicsSimpleTextItem *t : m_valueItems)
        out << t->text();
    return out;
}

int TF_report_p::barCount() const
{
    auto *bars = qobject_cast<QAbstractBarSeries *>(XFXM_SUM_DBChart->chart()->series().value(0));
    return bars ? bars->count() : 0;
}

void TF_report_p::rebuild()
{
    // A fresh chart for each type: nothing of the last one is left drawn.
    auto *chart = new QChart;
    chart->setTitle(m_title);
    chart->setTitleFont(chartFont(14, true));
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(m_background);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->setFont(chartFont(9));
    QChart *old = XFXM_SUM_DBChart->chart();
    XFXM_SUM_DBChart->setChart(chart);
    m_valueItems.clear();
    delete old;
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeValueTexts(); });
    const QStringList names = labels();
    double top = 0, bottom = 0;
    for (const auto &r : m_rows) {
        top = std::max(top, r.second);
        bottom = std::min(bottom, r.second);
    }
    top = top > 0 ? top * 1.15 : 1;
    bottom = bottom < 0 ? bottom * 1.15 : 0;
    const bool horizontal = m_type == ChartType::HorizBar;
    auto categoryAxis = [&] {
        auto *a = new QBarCategoryAxis;
        a->append(names.isEmpty() ? QStringList{QString()} : names);
        a->setLabelsFont(chartFont(9));
        return a;
    };
    auto valueAxis = [&] {
        auto *a = new QValueAxis;
        a->setRange(bottom, top);
        a->setLabelsFont(chartFont(9));
        return a;
    };
    chart->legend()->setVisible(m_type == ChartType::Pie);

    if (m_type == ChartType::Pie) {
        auto *pie = new QPieSeries;
        for (int i = 0; i < m_rows.size(); ++i) {
            QPieSlice *s = pie->append(m_rows[i].first, std::max(0.0, m_rows[i].second));
            s->setBrush(gradientBrush(barColour(i), false));
            s->setLabel(m_rows[i].first + u' ' + valueText(m_rows[i].second));
            s->setLabelVisible(true);
            s->setLabelFont(chartFont(9));
        }
        chart->addSeries(pie);
        applyView();
        return;
    }
    if (m_type == ChartType::Bar || m_type == ChartType::HorizBar) {
        // One set per row, each holding its value at its own category, so that
        // each bar has its own colour.
        QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalStackedBarSeries)
                                                : static_cast<QAbstractBarSeries *>(new QStackedBarSeries);
        series->setBarWidth(0.6);
        for (int i = 0; i < m_rows.size(); ++i) {
            auto *set = new QBarSet(m_rows[i].first);
            for (int j = 0; j < m_rows.size(); ++j)
                *set << (i == j ? m_rows[i].second : 0.0);
            set->setBrush(gradientBrush(barColour(i), horizontal));
            set->setPen(QPen(Qt::black, 0.5));
            series->append(set);
        }
        chart->addSeries(series);
        QAbstractAxis *cat = categoryAxis();
        QAbstractAxis *val = valueAxis();
        chart->addAxis(cat, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(val, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(cat);
        series->attachAxis(val);
    } else {
        QXYSeries *series = m_type == ChartType::Point ? static_cast<QXYSeries *>(new QScatterSeries)
                                                         : static_cast<QXYSeries *>(new QLineSeries);
        for (int i = 0; i < m_rows.size(); ++i)
            series->append(i, m_rows[i].second);
        series->setColor(barColour(0));
        if (m_type == ChartType::Line)
            series->setPen(QPen(barColour(0), 2));
        QAbstractSeries *shown = series;
        if (m_type == ChartType::Area) {
            auto *area = new QAreaSeries(static_cast<QLineSeries *>(series));
            area->setBrush(gradientBrush(barColour(0), false));
            shown = area;
        }
        chart->addSeries(shown);
        auto *cat = categoryAxis();
        auto *val = valueAxis();
        chart->addAxis(cat, Qt::AlignBottom);
        chart->addAxis(val, Qt::AlignLeft);
        shown->attachAxis(cat);
        shown->attachAxis(val);
    }
    // The value above each point or bar.
    for (const auto &r : std::as_const(m_rows)) {
        auto *t = new QGraphicsSimpleTextItem(valueText(r.second), chart);
        t->setFont(chartFont(9));
        t->setZValue(10);
        m_valueItems << t;
    }
    applyView();
    placeValueTexts();
}

void TF_report_p::placeValueTexts()
{
    QChart *chart = XFXM_SUM_DBChart->chart();
    QAbstractSeries *series = chart->series().value(0);
    if (!series)
        return;
    for (int i = 0; i < m_valueItems.size() && i < m_rows.size(); ++i) {
        QGraphicsSimpleTextItem *t = m_valueItems[i];
        const QRectF box = t->boundingRect();
        if (m_type == ChartType::HorizBar) {
            const QPointF p = chart->mapToPosition(QPointF(m_rows[i].second, i), series);
            t->setPos(p.x() + 4, p.y() - box.height() / 2);
        } else {
            const QPointF p = chart->mapToPosition(QPointF(i, m_rows[i].second), series);
            t->setPos(p.x() - box.width() / 2, p.y() - box.height() - 3);
        }
    }
}

void TF_report_p::applyView()
{
    QChart *chart = XFXM_SUM_DBChart->chart();
    chart->setTransformOriginPoint(chart->size().width() / 2, chart->size().height() / 2);
    chart->setScale(std::max(1, m_zoom) / 100.0);
    chart->setPos(m_offset);
}

void TF_report_p::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    applyView();
}

void TF_report_p::setZoom(int percent)
{
    m_zoom = percent;
    applyView();
}

void TF_report_p::setOffsets(int horizontal, int vertical)
{
    m_offset = QPoint(horizontal, vertical);
    applyView();
}

void TF_report_p::setBackgroundColour(const QColor &c)
{
    m_background = c;
    XFXM_SUM_DBChart->chart()->setBackgroundBrush(c);
    XFXM_SUM_DBChart->setBackgroundBrush(c);
    editb->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}

QImage TF_report_p::image() const
{
    QImage img(XFXM_SUM_DBChart->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    XFXM_SUM_DBChart->render(&p);
    return img;
}

bool TF_report_p::saveJpeg(const QString &file, QString *error) const
{
    QImageWriter writer(file, "jpeg");
    writer.setQuality(90);
    if (writer.write(image()))
        return true;
    *error = writer.errorString();
    return false;
}

bool TF_report_p::bbSaveAsClick()
{
    QString proposed = name.trimmed();
    // Characters no file name may hold.
    proposed.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    QFileDialog dlg(this, QStringLiteral("保存为"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(QStringLiteral("JPEG (*.JPG *.JPEG *.JPE *.JFIF)"));
    dlg.selectFile(proposed + QStringLiteral(".JPG"));
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    const QString file = dlg.selectedFiles().first();
    QString error;
    if (!saveJpeg(file, &error)) {
        Msg::error(QStringLiteral("图形保存失败：%1（%2）").arg(file, error), this);
        return false;
    }
    Msg::notice(QStringLiteral("图形保存完成"), this);
    return true;
}

QPrinter *TF_report_p::printer()
{
    if (!m_printer)
        m_printer = new QPrinter(QPrinter::HighResolution);
    return m_printer;
}

bool TF_report_p::paintOn(QPrinter *printer)
{
    QPainter p;
    if (!p.begin(printer))
        return false;
    // The chart as shown, scaled to fit the page.
    const QRect page = p.viewport();
    const QSize fit = XFXM_SUM_DBChart->size().scaled(page.size(), Qt::KeepAspectRatio);
    p.fillRect(QRect(page.topLeft(), fit), Qt::white);
    XFXM_SUM_DBChart->render(&p, QRectF(page.topLeft(), fit));
    return p.end();
}

bool TF_report_p::printChart()
{
    QPrinter *pr = printer();
    if (paintOn(pr))
        return true;
    Msg::error(QStringLiteral("打印失败：%1").arg(pr->printerName().isEmpty() ? pr->outputFileName() : pr->printerName()),
               this);
    return false;
}

void TF_report_p::previewChart()
{
    QPrintPreviewDialog dlg(printer(), this);
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { paintOn(p); });
    Modal::exec(&dlg);
    XFXM_SUM_DBChart->update();
}

void TF_report_p::bbSetColClick()
{
    if (FXT_Set_Option_Browser) {
        FXT_Set_Option_Browser->raise();
        return;
    }
    auto *dlg = new TFXT_Set_Option_Browser(this);
    FXT_Set_Option_Browser = dlg;
    dlg->show();
}

void ShowChart(const QString &title, const QString &caller, const QString &statement, QWidget *parent)
{
    TF_report_p w(parent);
    F_report_p = &w;
    w.setTitle(title);
    w.Edita = caller;
    w.name = title;
    w.ADO_SQL->open(statement);
    w.loadData();
    Modal::exec(&w);
}
