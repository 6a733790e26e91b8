#pragma once
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QObject>

class QCalendarWidget;
class QFrame;
class QPushButton;

// The date field of every window. It holds a date as "yyyy-MM-dd" or, where
// the window allows it, nothing: typing is checked as it goes, so letters
// never get in, while every digit typed stays. A half-typed or impossible
// date (2026-1, 2026-02-30) that is left stays as typed (2026-3-5 is
// completed to 2026-03-05, never to another date), and every command that
// reads the field refuses it (checkAll): no date is saved that its clerk did
// not see. Its drop-down calendar (the button, F4 or Alt+Down) has
// "今天", taken from the server clock.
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
    // The first date field under root a clerk typed into (shown, enabled,
    // not read-only) that holds no acceptable date once completed; null when
    // there is none. A text the program put in is left to the window.
    static DateEdit *firstUnacceptable(const QWidget *root);
    // Refuses such a field before a command runs: formatMessage() as
    // information, its page brought forward, the focus on it.
    static bool checkAll(const QWidget *root, const QString &title);
    // The same for this one field, where a command reads no other.
    bool check(const QString &title);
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

private:
    void buildPopup();
    void choose(const QDate &d);

    // 2026-3-5 as 2026-03-05; anything else stays as typed.
    void complete();
    // Typed into where a clerk can correct it, and no date once completed.
    bool refusable();

    bool m_allowEmpty = false;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_clear = nullptr;
};

// Shows a refusal of one field: the message as information, the page that
// holds the field (behind a tab under root) brought forward, the focus on it.
// Returns false.
bool refuseField(QWidget *field, const QWidget *root, const QString &text, const QString &title);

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
