#pragma once
#include <QColor>
#include <QDialog>
#include <QPointer>

class DataSet;
class QAction;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QImage;
class QPrinter;

// Shows a name/value list of the workstation's local file as a chart, modally.
//   title      the chart's title, also the proposed file name of "输出"
//   caller     the calling window's global name ("F_xz_yghz")
//   statement  a constant statement of the caller's code on the local work
//              file (DM->ADOACC) returning the fields c_name (label) and
//              c_price (value); the names are matched without regard to case.
// Errors of the statement throw DbError. For example, the employee statistics:
//   ShowChart("员工汇总分析", "F_xz_yghz", "select 项目 as C_name,数量 as c_price from 员工汇总", this);
void ShowChart(const QString &title, const QString &caller, const QString &statement, QWidget *parent = nullptr);

// "通用图形分析": the chart window. One series over ADO_SQL, one bar per row
// in ascending order of value, each bar in its own colour with its value
// shown. It is drawn flat: the 3D settings are kept and shown but change
// nothing.
class TF_report_p : public QDialog {
    Q_OBJECT
public:
    enum class ChartType { Bar, Line, FastLine, Pie, HorizBar, Point, Area };

    explicit TF_report_p(QWidget *parent = nullptr);
    ~TF_report_p() override;

    QChartView *XFXM_SUM_DBChart;
    DataSet *ADO_SQL;       // on the local work file
    QString Edita;          // the caller's global name
    QString name;           // base of the proposed file name
    QWidget *editb;         // hidden colour sample that follows the background

    QAction *bbSetCol;      // 设置
    QAction *bbSaveAs;      // 输出
    QAction *bbPrint;       // 打印 (drop-down)
    QAction *actPreview;    // 图形预览
    QAction *actPrint;      // 打印图形
    QAction *bbExit;        // 退出

    void setTitle(const QString &title);
    QString title() const;
    // Reads ADO_SQL's rows into the series.
    void loadData();

    void setChartType(ChartType type);
    ChartType chartType() const { return m_type; }
    // What the chart shows, in its order: labels, values and the value texts drawn.
    QStringList labels() const;
    QList<double> values() const;
    QStringList valueTexts() const;
    int barCount() const;   // bars drawn (0 for the other types)

    // The settings that change the drawing.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    void setOffsets(int horizontal, int vertical);
    QPoint offsets() const { return m_offset; }
    void setBackgroundColour(const QColor &c);
    QColor backgroundColour() const { return m_background; }
    // The 3D settings, kept for the settings dialog only.
    bool view3D = true;
    bool orthogonal = true;

    // The chart at its current size on a white background.
    QImage image() const;
    // Writes the image as a JPEG; false with the reason when it could not.
    bool saveJpeg(const QString &file, QString *error) const;

    void bbSetColClick();   // 设置: the modeless settings dialog
    bool bbSaveAsClick();   // 输出: asks for the file, writes it, says so
    bool printChart();      // 打印图形: on the printer, without a dialog
    void previewChart();    // 图形预览
    QPrinter *printer();

    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void rebuild();
    void placeValueTexts();
    void applyView();
    bool paintOn(QPrinter *printer);

    ChartType m_type = ChartType::Bar;
    QList<QPair<QString, double>> m_rows;
    QList<QGraphicsSimpleTextItem *> m_valueItems;
    int m_zoom = 100;
    QPoint m_offset;
    QColor m_background{16, 132, 208};
    QString m_title;
    QPrinter *m_printer = nullptr;
};

extern QPointer<TF_report_p> F_report_p;
