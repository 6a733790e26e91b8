#pragma once
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QObject>

class QCalendarWidget;
class QFrame;
class QPushButton;

// The date field of every window. It holds a date as "yyyy-MM-dd" or, where
// the window allows it, nothing: typing is checked as it goes, so letters and
// impossible dates (2026-02-30) never get in, and a half-typed date that is
// left goes back to what the field held before. Its drop-down calendar (the
// button, F4 or Alt+Down) has "今天", taken from the server clock.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    QDate date() const;          // invalid when empty or not a date
    void setDate(const QDate &d);
    bool isEmptyDate() const { return text().trimmed().isEmpty(); }

    // Whether the field may be left empty; by default it may not.
    void setAllowEmpty(bool on);
    bool allowEmpty() const { return m_allowEmpty; }
    // A date, or nothing where nothing is allowed. A text put in by the
    // program (a stored value) may fail this; the save's check then refuses.
    bool isAcceptable() const;
    // What a form says about a date field that fails isAcceptable().
    static QString formatMessage() { return QStringLiteral("日期格式不正确！"); }
    // Today by the server clock the login keeps.
    static QDate today();

    // Wide enough for a whole "yyyy-mm-dd" and the calendar button in the
    // field's font, so no layout squeezes the year out of sight.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void showCalendar();
    QFrame *calendarPopup() const { return m_popup; }  // null until first shown
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *todayButton() const { return m_today; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void buildPopup();
    void choose(const QDate &d);

    bool m_allowEmpty = false;
    QString m_good;              // what a half-typed text goes back to
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_clear = nullptr;
};

// Amount and number fields select their whole text when they receive the
// focus (mouse, Tab or Enter), so typing replaces what they show. Works on a
// line edit or a spin box; byMouse false leaves a click placing the cursor.
void selectAllOnFocus(QWidget *field, bool byMouse = true);

// Enter in one of the widgets moves focus to the next; Enter in the last one
// moves to `after` (usually the save button) or triggers nothing.
class EnterNavigator : public QObject {
    Q_OBJECT
public:
    EnterNavigator(const QList<QWidget *> &order, QWidget *after, QObject *parent);
protected:
    bool eventFilter(QObject *o, QEvent *e) override;
private:
    QList<QWidget *> m_order;
    QWidget *m_after;
};
