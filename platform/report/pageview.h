#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace Rpt {

class Report;
class PageCanvas;

// One page of a report at a zoom, with page navigation; shared by the preview
// and the designer.
class PageViewer : public QWidget
{
    Q_OBJECT
public:
    enum ZoomMode { FitWidth, FitPage, Fixed };

    explicit PageViewer(Report *report, QWidget *parent = nullptr);

    void refresh(); // lays the report out again and repaints
    int page() const { return m_page; }
    void setPage(int page); // 0-based, clamped
    int pageCount() const { return m_pages; }

    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode mode);
    double zoom() const { return m_zoom; } // 1.0: real size on the screen
    void setZoom(double zoom);

    QToolBar *toolBar() const { return m_bar; }
    QWidget *canvas() const;

    Report *report() const { return m_report; }
    void setReport(Report *report); // shows another report from its first page

    // A found text marked on a page (mm on the paper) and scrolled into view;
    // an empty rectangle clears the mark.
    void setHighlight(int page, const QRectF &mm);
    QRectF highlight() const;
    int highlightPage() const;

signals:
    void pageChanged(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    Report *m_report;
    QToolBar *m_bar;
    QScrollArea *m_scroll;
    PageCanvas *m_canvas;
    QSpinBox *m_pageBox;
    QLabel *m_pagesLabel;
    QComboBox *m_zoomBox;
    int m_page = 0, m_pages = 0;
    ZoomMode m_mode = FitWidth;
    double m_zoom = 1.0;

    void applyZoom();
    void updateNavigation();
    double pxPerMm() const;
};

} // namespace Rpt
