#pragma once
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;
class TF_report_p;

// "图形设置": the chart window's settings, modeless over it. It holds the
// chart window it was opened for and closes with it.
class TFXT_Set_Option_Browser : public QDialog {
    Q_OBJECT
public:
    explicit TFXT_Set_Option_Browser(TF_report_p *chart);

    // The chart types: Bar, Line, FastLine, Pie, HorizBar, Point (Area hidden).
    QToolButton *typeButton(const QString &name) const;
    QScrollBar *ScrollBar1, *ScrollBar2, *ScrollBar3, *ScrollBar4, *ScrollBar5, *ScrollBar6;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QCheckBox *CheckBox1;   // 使用3D轮廓
    QCheckBox *CheckBox2;   // 使用立体效果
    QFrame *Panel5;         // 背景颜色
    QPushButton *Button1;   // 关闭[&U]

    // The colour dialog over the sample; true when a colour was taken.
    bool chooseColour();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPointer<TF_report_p> m_chart;
    QList<QToolButton *> m_types;
};

extern QPointer<TFXT_Set_Option_Browser> FXT_Set_Option_Browser;
