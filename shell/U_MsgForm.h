#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

// The sliding notice: comes in at an edge of the work area without taking the
// focus, stays the display time and slides out again. The steps are plain
// methods so they can be run without waiting for the timers.
class TMsgForm : public QWidget {
    Q_OBJECT
public:
    TMsgForm();
    ~TMsgForm() override;

    QLabel *imgIcon;
    QLabel *lblIcon;
    QLabel *lblMsg;
    QLabel *Label1;   // "[关闭]"

    QTimer slideIn;
    QTimer display;
    QTimer slideOut;
    int n = 0;
    int step = 0;
    int edge = 3;
    int kind = 1;
    QColor startColour;
    QColor endColour;
    QImage background;

    void setMessage(const QString &text, int kind);
    // Just outside the work area at the notice's edge.
    void placeOutside();
    // One step; true when the movement is over (and the next phase started).
    bool slideInTick();
    void displayTick();   // also "[关闭]"
    bool slideOutTick();
    void paintBackground();
    // A click on the text: the message centre, as its menu command opens it.
    void messageClicked();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

namespace Popup {
int &edge();            // 0 left, 1 right, 2 top, 3 (and others) bottom
int &displaySeconds();  // 5 until the mail poll sets 10
// The work area; the primary screen's available geometry unless a test sets it.
std::function<QRect()> &workAreaHook();
QRect workArea();
QList<QPointer<TMsgForm>> open();
// What a click on a notice's text runs.
std::function<void()> &clickHook();
}

// Creates a notice and shows it; returns at once, the timers do the rest.
TMsgForm *ShowPopupMessage(const QString &text, int kind);
