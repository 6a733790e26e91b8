/*
 * Shows one report page on a grey scroll area at a chosen or fitted zoom, with a tool bar for
 * paging and zooming. PageViewer owns the tool bar, the page spin box, the zoom box and a scroll
 * area holding a PageCanvas. It writes the page, the page's pixel size and the highlight into the
 * canvas's public fields, and the canvas paints from them. refresh prepares the report again and
 * clamps the page; setPage, setZoom and setZoomMode each change one thing and repaint; applyZoom
 * turns the mode and the viewport size into a page size in pixels and resizes the canvas. The
 * viewer blocks the spin box's and zoom box's signals while it writes them, so updates do not loop
 * back.
 */
#include "platform/report/pageview.h"

#include "platform/report/engine.h"
#include "platform/ui/comboedit.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace Rpt {

namespace {
constexpr int kGap = 12;   // grey border around the page
constexpr int kShadow = 3; // the page's drop shadow
}

// Paints the grey background, a white page of size pagePx at (kGap, kGap) with its shadow, and the
// optional mark. It keeps no layout of its own and reads its fields as PageViewer last set them.
class PageCanvas : public QWidget
{
public:
    PageCanvas(Report *report, QWidget *parent) : QWidget(parent), report(report)
    {
        // paintEvent fills the whole widget first, so Qt need not clear the background.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    Report *report;
    int page = 0;
    QSizeF pagePx;
    // -1 means no mark; otherwise this is the page index the mark belongs to.
    int markPage = -1;
    QRectF mark; // mm on the paper

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        // With no pages only the grey is drawn.
        if (report->pageCount() == 0)
            return;
        const QRectF r(kGap, kGap, pagePx.width(), pagePx.height());
        p.fillRect(r.translated(kShadow, kShadow), QColor(64, 64, 64));
        p.fillRect(r, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Clipped so the report cannot draw over the grey border or the shadow.
        p.setClipRect(r);
        report->render(&p, page, r);
        // The mark shows only on its own page and is drawn over the rendered page.
        if (markPage == page && !mark.isEmpty()) {
            const QRectF m = markRect();
            p.fillRect(m, QColor(255, 220, 0, 90));
            p.setPen(QPen(QColor(230, 120, 0), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(m);
        }
    }

public:
    // The mark in the canvas's pixels.
    QRectF markRect() const
    {
        // Scales millimetres to pixels on each axis from the current page size; an empty paper
        // size gives an empty rectangle.
        const QSizeF mm = report->pageSizeMm();
        if (mm.isEmpty())
            return {};
        // For A4 at 96 dpi and zoom 1, pagePx is about 793.7 by 1122.5, so sx and sy are about
        // 3.78 and a mark at x 20 mm starts near 12 + 75.6 px. The adjustment pads the mark by 2
        // px left and right and 1 px top and bottom.
        const double sx = pagePx.width() / mm.width(), sy = pagePx.height() / mm.height();
        return QRectF(kGap + mark.x() * sx, kGap + mark.y() * sy, mark.width() * sx, mark.height() * sy)
            .adjusted(-2, -1, 2, 1);
    }
};

PageViewer::PageViewer(Report *report, QWidget *parent) : QWidget(parent), m_report(report)
{
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("viewerBar"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The page buttons go through setPage, which clamps, so "previous" on the first page and
    // "next" on the last page do nothing.
    QAction *first = m_bar->addAction(QStringLiteral("首页"), this, [this] { setPage(0); });
    QAction *prev = m_bar->addAction(QStringLiteral("上页"), this, [this] { setPage(m_page - 1); });
    m_pageBox = new QSpinBox(m_bar);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setRange(1, 1);
    m_bar->addWidget(m_pageBox);
    m_pagesLabel = new QLabel(m_bar);
    m_bar->addWidget(m_pagesLabel);
    QAction *next = m_bar->addAction(QStringLiteral("下页"), this, [this] { setPage(m_page + 1); });
    QAction *last = m_bar->addAction(QStringLiteral("末页"), this, [this] { setPage(m_pages - 1); });
    m_bar->addSeparator();
    m_bar->addAction(QStringLiteral("缩小"), this, [this] { setZoom(m_zoom / 1.25); });
    m_zoomBox = new ComboEdit(m_bar);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    // The item data codes the zoom: -1 fits the width, -2 fits the whole page, a positive value is
    // a fixed factor, and -3 marks the entry that applyZoom adds for any other zoom.
    m_zoomBox->addItem(QStringLiteral("页宽"), -1.0);
    m_zoomBox->addItem(QStringLiteral("整页"), -2.0);
    for (int z : {50, 75, 100, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_bar->addWidget(m_zoomBox);
    m_bar->addAction(QStringLiteral("放大"), this, [this] { setZoom(m_zoom * 1.25); });
    first->setObjectName(QStringLiteral("firstPage"));
    prev->setObjectName(QStringLiteral("prevPage"));
    next->setObjectName(QStringLiteral("nextPage"));
    last->setObjectName(QStringLiteral("lastPage"));

    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_canvas = new PageCanvas(report, m_scroll);
    m_scroll->setWidget(m_canvas);
    // Viewport resizes reach eventFilter, which fits the page again in the fit modes.
    m_scroll->viewport()->installEventFilter(this);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_bar);
    lay->addWidget(m_scroll, 1);

    // The spin box counts from 1, while pages count from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const double z = m_zoomBox->itemData(i).toDouble();
        if (z == -1.0)
            setZoomMode(FitWidth);
        else if (z == -2.0)
            setZoomMode(FitPage);
        else if (z > 0)
            setZoom(z);
    });
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { setPage(m_page + 1); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { setPage(m_page - 1); });
    // Lays out the report and fits the page in the default FitWidth mode.
    refresh();
}

QWidget *PageViewer::canvas() const { return m_canvas; }

void PageViewer::setReport(Report *report)
{
    m_report = report;
    m_canvas->report = report;
    // The old mark and page belong to the previous report. The page is reset before refresh so
    // refresh does not clamp against the old position. pageChanged(0) is emitted even when the
    // page was already 0.
    m_canvas->markPage = -1;
    m_page = 0;
    refresh();
    emit pageChanged(0);
}

void PageViewer::setHighlight(int page, const QRectF &mm)
{
    m_canvas->mark = mm;
    // An empty rectangle clears the mark, whatever page is passed.
    m_canvas->markPage = mm.isEmpty() ? -1 : page;
    if (m_canvas->markPage >= 0) {
        // The page is switched first; ensureVisible then scrolls the mark's centre into view, with
        // 40 px to spare beyond half the mark's size on each side.
        setPage(page);
        const QRectF m = m_canvas->markRect();
        m_scroll->ensureVisible(int(m.center().x()), int(m.center().y()), int(m.width() / 2) + 40,
                                int(m.height() / 2) + 40);
    }
    m_canvas->update();
}

QRectF PageViewer::highlight() const { return m_canvas->markPage >= 0 ? m_canvas->mark : QRectF(); }
int PageViewer::highlightPage() const { return m_canvas->markPage; }

// At 96 logical dpi this is about 3.78 px per mm, which makes zoom 1.0 the paper's real size.
double PageViewer::pxPerMm() const { return logicalDpiX() / 25.4; }

void PageViewer::refresh()
{
    // The page count can change after prepare, so the current page is clamped: on page 5 of 5 with
    // 3 pages left it moves to page 3, and with no pages it moves to page 1 (index 0).
    m_report->prepare();
    m_pages = m_report->pageCount();
    if (m_page >= m_pages)
        m_page = std::max(0, m_pages - 1);
    m_canvas->page = m_page;
    updateNavigation();
    applyZoom();
    m_canvas->update();
}

void PageViewer::setPage(int page)
{
    page = std::clamp(page, 0, std::max(0, m_pages - 1));
    // Returns without repainting or signalling only when both the viewer and the canvas are
    // already on this page.
    if (page == m_page && m_canvas->page == page)
        return;
    m_page = page;
    m_canvas->page = page;
    updateNavigation();
    // A newly shown page starts from its top.
    m_scroll->verticalScrollBar()->setValue(0);
    m_canvas->update();
    emit pageChanged(page);
}

void PageViewer::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    applyZoom();
}

void PageViewer::setZoom(double zoom)
{
    m_mode = Fixed;
    // The zoom stays between 10% and 800%. The buttons step by a factor of 1.25, so 100% becomes
    // 125% and then 156%.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    applyZoom();
}

bool PageViewer::eventFilter(QObject *watched, QEvent *e)
{
    // The viewport's size is what fitting depends on, and it settles only
    // after the window is laid out.
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize && m_mode != Fixed)
        applyZoom();
    return QWidget::eventFilter(watched, e);
}

void PageViewer::applyZoom()
{
    const QSizeF mm = m_report->pageSizeMm();
    const double ppm = pxPerMm();
    const QSize view = m_scroll->viewport()->size();
    // Room for the page inside the grey border; keep the vertical scroll bar's
    // width out so fitting the width does not bring up a horizontal one.
    const double availW = view.width() - 2 * kGap - kShadow
        - (m_scroll->verticalScrollBar()->isVisible() ? 0 : m_scroll->verticalScrollBar()->sizeHint().width());
    const double availH = view.height() - 2 * kGap - kShadow;
    // For example, an 800 px wide viewport with no vertical scroll bar and a 17 px bar hint gives
    // availW = 800 - 24 - 3 - 17 = 756. A4 at 3.78 px/mm is 793.7 px wide, so FitWidth gives a
    // zoom of about 0.95. FitPage takes the smaller of the width and height ratios. Neither mode
    // goes below 0.1.
    if (m_mode == FitWidth)
        m_zoom = std::max(0.1, availW / (mm.width() * ppm));
    else if (m_mode == FitPage)
        m_zoom = std::max(0.1, std::min(availW / (mm.width() * ppm), availH / (mm.height() * ppm)));
    m_canvas->pagePx = QSizeF(mm.width() * ppm * m_zoom, mm.height() * ppm * m_zoom);
    // The canvas is the page plus the border on both sides and the shadow; the scroll area scrolls
    // over it.
    m_canvas->resize(int(m_canvas->pagePx.width()) + 2 * kGap + kShadow,
                     int(m_canvas->pagePx.height()) + 2 * kGap + kShadow);
    // Blocked so that setting the box's index and texts fires none of its signals while the viewer
    // writes to it.
    const QSignalBlocker block(m_zoomBox);
    // The fit modes select the first two fixed entries; a fixed zoom selects the percentage entry
    // whose text matches.
    int idx = m_mode == FitWidth ? 0 : m_mode == FitPage ? 1 : -1;
    if (idx < 0) {
        const QString text = QStringLiteral("%1%").arg(qRound(m_zoom * 100));
        idx = m_zoomBox->findText(text);
        if (idx < 0) {
            // One entry holds whatever zoom the buttons arrived at.
            idx = m_zoomBox->findData(-3.0);
            if (idx < 0) {
                m_zoomBox->addItem(text, -3.0);
                idx = m_zoomBox->count() - 1;
            }
            // The single -3 entry is reused and renamed for each zoom that has no entry of its
            // own, such as 156%.
            m_zoomBox->setItemText(idx, text);
        }
    }
    m_zoomBox->setCurrentIndex(idx);
    m_canvas->update();
}

void PageViewer::updateNavigation()
{
    // Blocked so that setValue does not call back into setPage.
    const QSignalBlocker block(m_pageBox);
    // The range never drops below 1, so a report with no pages shows 1 / 0.
    m_pageBox->setRange(1, std::max(1, m_pages));
    m_pageBox->setValue(m_page + 1);
    m_pagesLabel->setText(QStringLiteral(" / %1 ").arg(m_pages));
}

} // namespace Rpt
