/*
 * Builds a modeless chart-settings dialog over a TF_report_p chart window and wires each control
 * directly to that chart. The type buttons call setChartType. The zoom bar and the two offset bars
 * push their values on every change. The two check boxes write the chart's view3D and orthogonal
 * fields. A click on the colour sample opens a colour dialog, and the chosen colour goes to both
 * the sample and the chart. Every handler goes through the guarded m_chart pointer, so once the
 * chart is destroyed the handlers do nothing.
 */
#include "shell/FXT_Set_Option_Browser_U.h"
#include "shell/U_report_p.h"
#include "platform/ui/msg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// Global handle to the open dialog; since the dialog deletes itself on close, this QPointer reads
// null afterwards.
QPointer<TFXT_Set_Option_Browser> FXT_Set_Option_Browser;

namespace {

struct TypeButton {
    const char *name;
    TF_report_p::ChartType type;
};
// Drives the type buttons: each name becomes both the button text and its objectName, which
// typeButton later matches on.
const TypeButton kTypes[] = {
    {"Bar", TF_report_p::ChartType::Bar},           {"Line", TF_report_p::ChartType::Line},
    {"FastLine", TF_report_p::ChartType::FastLine}, {"Pie", TF_report_p::ChartType::Pie},
    {"HorizBar", TF_report_p::ChartType::HorizBar}, {"Point", TF_report_p::ChartType::Point},
    {"Area", TF_report_p::ChartType::Area},
};

} // namespace

TFXT_Set_Option_Browser::TFXT_Set_Option_Browser(TF_report_p *chart) : QDialog(chart), m_chart(chart)
{
    setObjectName(QStringLiteral("FXT_Set_Option_Browser"));
    setWindowTitle(QStringLiteral("图形设置"));
    // The dialog is deleted when closed, so nothing should keep a raw pointer to it past closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto *v = new QVBoxLayout(this);

    auto *types = new QGroupBox(QStringLiteral("图形类型"), this);
    auto *th = new QHBoxLayout(types);
    for (const TypeButton &t : kTypes) {
        auto *b = new QToolButton(types);
        b->setObjectName(QString::fromUtf8(t.name));
        b->setText(QString::fromUtf8(t.name));
        b->setMinimumWidth(64);
        // Copied out of the table so each lambda captures its own chart type by value.
        const TF_report_p::ChartType type = t.type;
        connect(b, &QToolButton::clicked, this, [this, type] {
            if (m_chart)
                m_chart->setChartType(type);
        });
        th->addWidget(b);
        m_types << b;
        // The area picture exists but is not offered.
        b->setVisible(type != TF_report_p::ChartType::Area);
    }
    v->addWidget(types);

    auto *g = new QGridLayout;
    struct Slider {
        QScrollBar **bar;
        QLabel **label;
        const char *caption;
        int min, max, start;
        bool percent;
    };
    // Each row names the member pointers to fill, so the loop can create each bar and label and
    // store them back by address; only the zoom row shows a percent sign.
    const Slider sliders[] = {
        {&ScrollBar1, &Label1, "缩放：", 0, 500, 100, true},  {&ScrollBar2, &Label2, "旋转：", 0, 360, 360, false},
        {&ScrollBar3, &Label3, "缩放：", 0, 360, 315, false}, {&ScrollBar4, &Label4, "左右：", -1500, 1500, 0, false},
        {&ScrollBar5, &Label5, "上下：", -1500, 1500, 0, false}, {&ScrollBar6, &Label6, "反转：", 0, 100, 0, false},
    };
    int row = 0;
    for (const Slider &s : sliders) {
        auto *bar = new QScrollBar(Qt::Horizontal, this);
        auto *label = new QLabel(this);
        // Object names are numbered from 1 in table order, so ScrollBar1 is zoom and ScrollBar4
        // and ScrollBar5 are the offsets that the connects below rely on.
        bar->setObjectName(QStringLiteral("ScrollBar%1").arg(row + 1));
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        bar->setRange(s.min, s.max);
        bar->setValue(s.start);
        bar->setMinimumWidth(220);
        label->setMinimumWidth(90);
        const QString caption = QString::fromUtf8(s.caption);
        const bool percent = s.percent;
        // Each label gets its own caption; zoom at 150 reads "缩放：150%", and left-right at -20
        // reads "左右：-20".
        auto write = [label, caption, percent](int value) {
            label->setText(caption + QString::number(value) + (percent ? QStringLiteral("%") : QString()));
        };
        // Called by hand because setValue above ran before this connection existed, so the label
        // would otherwise stay blank.
        write(s.start);
        connect(bar, &QScrollBar::valueChanged, this, write);
        g->addWidget(label, row, 0);
        g->addWidget(bar, row, 1);
        *s.bar = bar;
        *s.label = label;
        ++row;
    }
    v->addLayout(g);
    // Zoom and the offsets change the drawing; rotation, elevation and
    // perspective are kept for the flat chart only in their labels.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int z) {
        if (m_chart)
            m_chart->setZoom(z);
    });
    // Both offset bars share one handler that reads both current values, so moving either bar
    // sends the full pair.
    auto offsets = [this] {
        if (m_chart)
            m_chart->setOffsets(ScrollBar4->value(), ScrollBar5->value());
    };
    connect(ScrollBar4, &QScrollBar::valueChanged, this, offsets);
    connect(ScrollBar5, &QScrollBar::valueChanged, this, offsets);

    auto *boxes = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("使用3D轮廓"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("使用立体效果"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // Initial states come from the chart's fields; setChecked runs before the connects, so it does
    // not write back.
    CheckBox1->setChecked(chart->view3D);
    CheckBox2->setChecked(chart->orthogonal);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (m_chart)
            m_chart->view3D = on;
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (m_chart)
            m_chart->orthogonal = on;
    });
    boxes->addWidget(CheckBox1);
    boxes->addWidget(CheckBox2);
    boxes->addStretch();
    boxes->addWidget(new QLabel(QStringLiteral("背景颜色"), this));
    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel5->setFixedSize(48, 22);
    Panel5->setAutoFillBackground(true);
    // The sample is coloured by style sheet, using the colour's #rrggbb name.
    Panel5->setStyleSheet(QStringLiteral("background-color: %1").arg(chart->backgroundColour().name()));
    Panel5->setCursor(Qt::PointingHandCursor);
    // Clicks on the frame reach eventFilter, which opens the colour dialog.
    Panel5->installEventFilter(this);
    boxes->addWidget(Panel5);
    v->addLayout(boxes);

    auto *bottom = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("关闭[&U]"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    bottom->addStretch();
    bottom->addWidget(Button1);
    v->addLayout(bottom);
}

// Linear search by objectName, i.e. the table names such as "Pie"; an unknown name gives nullptr,
// and the hidden Area button is still found.
QToolButton *TFXT_Set_Option_Browser::typeButton(const QString &name) const
{
    for (QToolButton *b : m_types)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

bool TFXT_Set_Option_Browser::chooseColour()
{
    if (!m_chart)
        return false;
    QColorDialog dlg(m_chart->backgroundColour(), this);
    // Any result other than Accepted leaves the chart and the sample unchanged and returns false.
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return false;
    // Falls back to currentColor when selectedColor is invalid.
    const QColor c = dlg.selectedColor().isValid() ? dlg.selectedColor() : dlg.currentColor();
    Panel5->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
    m_chart->setBackgroundColour(c);
    return true;
}

bool TFXT_Set_Option_Browser::eventFilter(QObject *o, QEvent *e)
{
    // Only a mouse release on the sample is consumed; every other event goes to the base filter.
    if (o == Panel5 && e->type() == QEvent::MouseButtonRelease) {
        chooseColour();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
