/*
 * Provides the date field, its helpers for refusing a field before a command runs,
 * select-all-on-focus and Enter navigation. A DateEdit checks each keystroke with DateValidator,
 * which reads the edit's m_allowEmpty through a pointer, and inserts the dashes itself. It builds
 * its calendar popup on first use; a chosen date comes back through choose(). checkAll and check
 * go through firstUnacceptable or refusable, which call complete and isAcceptable, and hand any
 * failing field to refuseField. SelectAllFilter and EnterNavigator work only as event filters
 * installed on the fields they serve.
 */
#include "platform/ui/editors.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/msg.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// One format for reading, writing, completing and the calendar, so text written by setDate always
// reads back through date().
const QString kFormat = QStringLiteral("yyyy-MM-dd");

// An empty string counts as all digits, so "2026-" passes the digit loop in validate and is then
// judged by the part-length checks. Comparing QChar against '0' and '9' keeps other scripts'
// digits out.
bool isAsciiDigits(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Checks a date as it is typed: a keystroke that could never be part of a
// "yyyy-MM-dd" date (a letter, a fourth part, a third digit) is refused. Every
// digit that fits the shape stays, even where the date does not exist
// (2027-02-30, 2027-13-01): dropping it would leave another, real date that
// completion would then take for the one typed. Such a text stays
// Intermediate, and the command that reads the field refuses it.
class DateValidator : public QValidator {
public:
    // The flag is read at each validation, so setAllowEmpty takes effect without a new validator;
    // both the flag and the validator belong to the same edit.
    DateValidator(const bool *allowEmpty, QObject *parent) : QValidator(parent), m_allowEmpty(allowEmpty) {}

    State validate(QString &input, int &) const override
    {
        // Intermediate rather than Invalid, so the clerk may still clear the field; the check on
        // save refuses it.
        if (input.isEmpty())
            return *m_allowEmpty ? Acceptable : Intermediate;
        // "20261" is one part of five digits and is Invalid; "2026-0" is Intermediate; "2026--"
        // has an empty month among three parts and is Invalid; "2026-02-" has an empty day and
        // stays Intermediate.
        const QStringList parts = input.split(u'-');
        if (parts.size() > 3)
            return Invalid;
        for (const QString &p : parts)
            if (!isAsciiDigits(p))
                return Invalid;
        const QString &y = parts[0];
        // A lone year may grow to four digits; once a dash follows it must have exactly four, so
        // "202-" is refused.
        if (y.size() > 4 || (parts.size() > 1 && y.size() != 4))
            return Invalid;
        if (parts.size() == 1)
            return Intermediate;
        const QString &m = parts[1];
        if (m.size() > 2 || (parts.size() == 3 && m.isEmpty()))
            return Invalid;
        if (parts.size() == 2)
            return Intermediate;
        const QString &d = parts[2];
        if (d.size() > 2)
            return Invalid;
        // Only a two-digit month and day naming a real date is Acceptable: "2026-02-30" and the
        // real but short "2026-2-15" both stay Intermediate.
        const bool whole = m.size() == 2 && d.size() == 2 && QDate(y.toInt(), m.toInt(), d.toInt()).isValid();
        return whole ? Acceptable : Intermediate;
    }

    // "2026-3-5" as "2026-03-05"; anything else stays as it is.
    void fixup(QString &input) const override
    {
        // "2026-3-5" gives QDate(2026,3,5) and becomes "2026-03-05"; "2026-2-30" builds an invalid
        // QDate and is left untouched.
        const QStringList parts = input.split(u'-');
        if (parts.size() != 3 || parts[0].size() != 4)
            return;
        for (const QString &p : parts)
            if (p.isEmpty() || !isAsciiDigits(p))
                return;
        const QDate d(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        if (d.isValid())
            input = d.toString(kFormat);
    }

private:
    const bool *m_allowEmpty;
};

// The calendar drops down as a popup; Escape there closes only the calendar.
class DatePopup : public QFrame {
public:
    // Qt::Popup closes it on a click outside; the edit as parent deletes it with the field.
    explicit DatePopup(QWidget *owner) : QFrame(owner, Qt::Popup)
    {
        setFrameShape(QFrame::StyledPanel);
    }
protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Escape is consumed here, so it does not also reach the window holding the field.
        if (e->key() == Qt::Key_Escape) {
            hide();
            return;
        }
        QFrame::keyPressEvent(e);
    }
};

// Selects a field's whole text when it gets the focus; the filter is parented to the field and
// goes with it.
class SelectAllFilter : public QObject {
public:
    SelectAllFilter(QWidget *field, QLineEdit *edit, bool byMouse)
        : QObject(field), m_field(field), m_edit(edit), m_byMouse(byMouse)
    {
        // For a spin box the mouse release arrives at its inner line edit, so that edit is watched
        // too; a plain line edit is watched once.
        field->installEventFilter(this);
        if (edit != field)
            edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_field && e->type() == QEvent::FocusIn) {
            // A mouse press would undo a selection made now, so a click only arms m_clicked (when
            // byMouse) and the selection waits for the release.
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            // Coming back from a popup or another window keeps where the cursor was.
            if (r == Qt::MouseFocusReason)
                m_clicked = m_byMouse;
            else if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)
                selectAll();
        } else if (o == m_edit && e->type() == QEvent::MouseButtonRelease && m_clicked) {
            // After the press that placed the cursor; a drag that selected stays.
            m_clicked = false;
            // A press and drag that selected text keeps that selection.
            if (!m_edit->hasSelectedText())
                selectAll();
        } else if (o == m_field && e->type() == QEvent::FocusOut) {
            // Cleared on focus loss so a later release without a fresh focus selects nothing.
            m_clicked = false;
        }
        // Events always pass on; the filter only reacts.
        return false;
    }

private:
    void selectAll()
    {
        if (auto *s = qobject_cast<QAbstractSpinBox *>(m_field))
            s->selectAll();
        else
            m_edit->selectAll();
    }

    QWidget *m_field;
    QLineEdit *m_edit;
    bool m_byMouse;
    bool m_clicked = false;
};

} // namespace

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    setValidator(new DateValidator(&m_allowEmpty, this));
    QAction *drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("calendarButton"));
    drop->setToolTip(QStringLiteral("日历"));
    connect(drop, &QAction::triggered, this, [this] { showCalendar(); });
    // byMouse false: a click places the cursor, while Tab or Enter selects all.
    selectAllOnFocus(this, false);
}

QDate DateEdit::date() const
{
    return QDate::fromString(text().trimmed(), kFormat);
}

void DateEdit::setDate(const QDate &d)
{
    // An invalid date empties the field.
    setText(d.isValid() ? d.toString(kFormat) : QString());
}

void DateEdit::setAllowEmpty(bool on)
{
    m_allowEmpty = on;
    // m_clear exists only once the popup is built; buildPopup reads the flag itself.
    if (m_clear)
        m_clear->setVisible(on);
}

bool DateEdit::isAcceptable() const
{
    const QString t = text();
    if (t.isEmpty())
        return m_allowEmpty;
    return t.size() == 10 && date().isValid();
}

void DateEdit::complete()
{
    QString t = text();
    const QString was = t;
    // setText also clears the modified flag; fixup only changes text into a valid date, so the
    // field then passes isAcceptable.
    validator()->fixup(t);
    if (t != was)
        setText(t);
}

bool DateEdit::refusable()
{
    // What the program put in (a stored value, a default) goes as it is.
    if (isReadOnly() || isHidden() || !isEnabled() || !isModified())
        return false;
    // Completion is tried before judging, so "2026-3-5" passes and is rewritten in place.
    if (!isAcceptable())
        complete();
    return !isAcceptable();
}

DateEdit *DateEdit::firstUnacceptable(const QWidget *root)
{
    if (!root)
        return nullptr;
    for (DateEdit *e : root->findChildren<DateEdit *>())
        if (e->refusable())
            return e;
    return nullptr;
}

bool DateEdit::checkAll(const QWidget *root, const QString &title)
{
    DateEdit *e = firstUnacceptable(root);
    // refuseField always returns false, so true means no field was refused.
    return !e || refuseField(e, root, formatMessage(), title);
}

bool DateEdit::check(const QString &title)
{
    return !refusable() || refuseField(this, window(), formatMessage(), title);
}

QDate DateEdit::today() { return ServerClock::now().date(); }

QSize DateEdit::sizeHint() const
{
    // The line edit's own hint is room for 17 'x' plus frame, margins and the
    // button; the 'x' give way to the widest date the field can hold.
    QSize s = QLineEdit::sizeHint();
    const QFontMetrics fm(font());
    int digit = 0;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        digit = qMax(digit, fm.horizontalAdvance(QChar(c)));
    // With digits 7 px and '-' 4 px, date is 8*7+2*4 = 64 px; the placeholder wins if wider.
    const int date = 8 * digit + 2 * fm.horizontalAdvance(u'-');
    const int text = qMax(date, fm.horizontalAdvance(placeholderText()));
    // The cursor after the last digit, and a little air.
    s.setWidth(s.width() - 17 * fm.horizontalAdvance(u'x') + text + 4);
    return s;
}

// The minimum width equals the hint so layouts cannot shrink the year out of sight.
QSize DateEdit::minimumSizeHint() const { return QSize(sizeHint().width(), QLineEdit::minimumSizeHint().height()); }

void DateEdit::buildPopup()
{
    m_popup = new DatePopup(this);
    m_popup->setObjectName(QStringLiteral("calendarPopup"));
    auto *v = new QVBoxLayout(m_popup);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    // Chinese month and day names, weeks starting on Monday, no week numbers.
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(true);
    v->addWidget(m_calendar);
    auto *row = new QHBoxLayout;
    m_today = new QPushButton(QStringLiteral("今天"), m_popup);
    m_today->setObjectName(QStringLiteral("todayButton"));
    m_clear = new QPushButton(QStringLiteral("清空"), m_popup);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setVisible(m_allowEmpty);
    row->addWidget(m_today);
    row->addStretch();
    row->addWidget(m_clear);
    v->addLayout(row);
    // A click and activation (Enter or double click) both choose; the clear button chooses an
    // invalid date, which setDate turns into empty text.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) { choose(d); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) { choose(d); });
    connect(m_today, &QPushButton::clicked, this, [this] { choose(today()); });
    connect(m_clear, &QPushButton::clicked, this, [this] { choose(QDate()); });
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_popup)
        buildPopup();
    const QDate now = today();
    // The server's today stands out, whatever the workstation's clock says.
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    mark.setFontUnderline(true);
    // A null date clears every date format, removing the mark left from an earlier opening before
    // today's is set.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    m_calendar->setDateTextFormat(now, mark);
    // An empty or half-typed field opens on today.
    m_calendar->setSelectedDate(date().isValid() ? date() : now);
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // Flips above the edit when below would pass the work area's bottom; qMax keeps qBound's
        // upper bound at least the left edge when the popup is wider than the area.
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::choose(const QDate &d)
{
    if (m_popup)
        m_popup->hide();
    setDate(d);
    // PopupFocusReason makes SelectAllFilter neither select nor arm, so the cursor stays where it
    // was.
    setFocus(Qt::PopupFocusReason);
}

void DateEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    // The dashes come by themselves: 20260215 typed reads 2026-02-15.
    const QString key = e->text();
    const QString now = text();
    const bool digit = key.size() == 1 && isAsciiDigits(key);
    const bool yearDone = now.size() == 4 && isAsciiDigits(now);
    const bool monthDone = now.size() == 7 && now[4] == u'-' && isAsciiDigits(now.left(4)) && isAsciiDigits(now.mid(5));
    // Text "2026" with the cursor at its end: typing 0 inserts "-" first, giving "2026-0";
    // "2026-02" then 1 gives "2026-02-1". Editing in the middle or over a selection is left alone.
    if (digit && !hasSelectedText() && cursorPosition() == now.size() && (yearDone || monthDone))
        insert(QStringLiteral("-"));
    QLineEdit::keyPressEvent(e);
}

bool refuseField(QWidget *field, const QWidget *root, const QString &text, const QString &title)
{
    Msg::information(text, title, root->window());
    // A field on a page behind another is shown first.
    for (QWidget *p = field; p && p != root; p = p->parentWidget()) {
        QWidget *stack = p->parentWidget();
        if (auto *tabs = qobject_cast<QTabWidget *>(stack ? stack->parentWidget() : nullptr))
            if (const int i = tabs->indexOf(p); i >= 0)
                tabs->setCurrentIndex(i);
    }
    field->setFocus();
    return false;
}

void selectAllOnFocus(QWidget *field, bool byMouse)
{
    // A spin box gets its inner line edit; with no line edit no filter is installed.
    QLineEdit *edit = qobject_cast<QLineEdit *>(field);
    if (!edit)
        edit = field->findChild<QLineEdit *>();
    if (edit)
        new SelectAllFilter(field, edit, byMouse);
}

EnterNavigator::EnterNavigator(const QList<QWidget *> &order, QWidget *after, QObject *parent)
    : QObject(parent), m_order(order), m_after(after)
{
    // The caller's parent owns the navigator; the widgets only get it as a filter.
    for (QWidget *w : m_order)
        w->installEventFilter(this);
}

bool EnterNavigator::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    // Memos keep Ctrl+Enter for a new line.
    if (qobject_cast<MemoEdit *>(o) && (k->modifiers() & Qt::ControlModifier))
        return false;
    // The field must be one of the listed widgets; otherwise Enter passes on untouched.
    int i = m_order.indexOf(static_cast<QWidget *>(o));
    if (i < 0)
        return false;
    // A disabled or hidden field is passed over (a code field locked for a change).
    QWidget *next = nullptr;
    // Only later widgets are searched; m_after is focused without checking whether it is enabled.
    for (int j = i + 1; j < m_order.size() && !next; ++j)
        if (m_order[j]->isEnabled() && !m_order[j]->isHidden())
            next = m_order[j];
    if (!next)
        next = m_after;
    if (next)
        next->setFocus();
    // Enter is consumed even when no widget takes the focus, so it never reaches a default button.
    return true;
}
