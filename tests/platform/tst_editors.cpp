// The keyboard of the shared editors and frames: the date field (typing,
// leaving, its calendar and the server's today), whole-text selection in
// number fields, the message boxes' default button and icons, and the keys of
// an entry dialog (Escape, Enter on a button); what the amount field takes as
// a number and how a command refuses one that is not.
#include "support/testmain.h"
#include "support/halfdate.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// A window holding the field under test and a second field to leave it for.
struct Window {
    // The top-level window. The layout reparents the field passed in to this widget, so the field
    // is deleted with the Window, and tests create it with new and never delete it.
    QWidget w;
    // The second field, a child of w. Tests give it focus so that the field under test loses focus
    // for a reason the test chooses.
    QLineEdit *other;
    explicit Window(QWidget *field)
    {
        auto *l = new QVBoxLayout(&w);
        l->addWidget(field);
        other = new QLineEdit(&w);
        l->addWidget(other);
        // Shown and made active before any test step, because focus changes and key clicks depend
        // on the window being active. A failed activation only prints a warning, and the test's
        // own checks then fail.
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("window not active");
    }
};

// Presses a key on the box as a user would: on the button that has the focus.
void press(QMessageBox *box, Qt::Key key)
{
    // Shown first so that the box has a focus widget to receive the key. When it has none, the key
    // goes to the box itself.
    box->show();
    QWidget *w = box->focusWidget();
    QTest::keyClick(w ? w : box, key);
}

} // namespace

// Qt Test runs these slots in declaration order. Each slot with a _data twin runs once per data
// row, and cleanup runs after every one of those runs.
class EditorsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test.
    void initTestCase() { Msg::startScript(); }
    // Undoes what single tests change: the server time set for the calendar test, the box runner
    // the message-box tests install, and Msg's script, which is started afresh as in initTestCase.
    void cleanup()
    {
        ServerClock::reset();
        Msg::setBoxRunner({});
        Msg::startScript();
    }

    // --- Date field --------------------------------------------------------------

    void dateTyping_data()
    {
        // keys are typed one key click each into a field that has been emptied first.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("allowEmpty");
        // whileTyping is the text before the field is left; afterLeaving is the text once Enter,
        // Tab or a click has completed it.
        QTest::addColumn<QString>("whileTyping");
        QTest::addColumn<QString>("afterLeaving");
        // acceptable is expected both from isAcceptable and from DateEdit::checkAll after leaving.
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("a date") << "2025-11-03" << false << "2025-11-03" << "2025-11-03" << true;
        // The field inserts each dash itself, so eight bare digits already show as a full date
        // while typing.
        QTest::newRow("dashes come by themselves") << "20251103" << false << "2025-11-03" << "2025-11-03" << true;
        QTest::newRow("29 February of a leap year") << "20280229" << false << "2028-02-29" << "2028-02-29" << true;
        // Letters are dropped as they are typed and the typed dashes are kept, so only 2025-11-03
        // reaches the text.
        QTest::newRow("letters inside refused") << "2025x-1y1-0z3" << false << "2025-11-03" << "2025-11-03" << true;
        // A one-digit month and day stay as typed and get their leading zero only on leaving.
        QTest::newRow("single digits completed") << "2025-3-5" << false << "2025-3-5" << "2025-03-05" << true;
        // A day takes two digits, so the final 5 is dropped; no month has a day 34, so the date is
        // refused.
        QTest::newRow("a third digit of the day refused") << "2025-12-345" << false << "2025-12-34" << "2025-12-34" << false;
        // What was typed stays, every digit of it, never another date: the
        // command refuses it.
        for (const QString &t : unwholeDates()) {
            // Each date from unwholeDates() makes two rows: typed with its dashes and typed as
            // bare digits. Both must end showing the dashed text unchanged, and both are refused.
            QTest::addRow("%s typed", qPrintable(t)) << t << false << t << t << false;
            // remove works on a copy, so t stays dashed for the expected columns. The dashes the
            // field inserts turn the bare digits back into t while typing.
            QTest::addRow("%s typed as digits", qPrintable(t)) << QString(t).remove(u'-') << false << t << t << false;
        }
        // No key is taken, so the field stays empty, and a required field refuses that.
        QTest::newRow("letters refused") << "abc" << false << "" << "" << false;
        QTest::newRow("half a date stays") << "2025-0" << false << "2025-0" << "2025-0" << false;
        // allowEmpty decides only the empty case, as the rows below show.
        QTest::newRow("required field left empty stays empty") << "" << false << "" << "" << false;
        QTest::newRow("optional field may be left empty") << "" << true << "" << "" << true;
        // An optional field still refuses any text that is not a whole date. April has 30 days, so
        // the 31st is refused.
        QTest::newRow("optional field, half a date stays") << "2025" << true << "2025" << "2025" << false;
        QTest::newRow("optional field, impossible date stays") << "2027-04-31" << true << "2027-04-31" << "2027-04-31"
                                                               << false;
    }
    void dateTyping()
    {
        QFETCH(QString, keys);
        QFETCH(bool, allowEmpty);
        QFETCH(QString, whileTyping);
        QFETCH(QString, afterLeaving);
        QFETCH(bool, acceptable);
        // Created without a parent; Window makes it a child of its window.
        auto *d = new DateEdit;
        d->setAllowEmpty(allowEmpty);
        Window win(d);
        // A date is there first, so the test shows that typing replaces it rather than adding to
        // it.
        d->setDate(QDate(2024, 6, 1));
        // Focus goes away and comes back by Tab, the reason that makes the date field select all.
        // A mouse reason does not select, as dateClickPlacesTheCursor shows.
        win.other->setFocus();
        d->setFocus(Qt::TabFocusReason);
        QVERIFY(d->hasSelectedText()); // Tab selects: typing replaces the date
        // Delete on the whole selection empties the field before the keys arrive.
        QTest::keyClick(d, Qt::Key_Delete);
        QTest::keyClicks(d, keys);
        QCOMPARE(d->text(), whileTyping);
        // Enter, a Tab and a click elsewhere each complete, and no more.
        QTest::keyClick(d, Qt::Key_Return);
        // After Return the text is already final, so the Tab and click leavings that follow must
        // leave it exactly as it is.
        QCOMPARE(d->text(), afterLeaving);
        win.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(d->text(), afterLeaving);
        // A click into the field and a click out of it, given as focus reasons.
        d->setFocus(Qt::MouseFocusReason);
        win.other->setFocus(Qt::MouseFocusReason);
        QCOMPARE(d->text(), afterLeaving);
        // Judged only after all three leavings, on the text they left.
        QCOMPARE(d->isAcceptable(), acceptable);
        // The commands' check refuses what is not a date and keeps its text.
        Msg::clearShown();
        // checkAll looks through the fields under win.w, here the single date field, so its answer
        // must match isAcceptable.
        QCOMPARE(DateEdit::checkAll(&win.w, QStringLiteral("物流管理系统")), acceptable);
        QCOMPARE(d->text(), afterLeaving);
        // A refusal shows exactly one message; an acceptable date shows none.
        QCOMPARE(Msg::shown().size(), acceptable ? 0 : 1);
    }

    // The check every command runs first: the first field a clerk can
    // correct that holds no whole date is refused on its page; a date typed
    // with single digits is completed, not refused.
    void checkAllRefusesTheFirstHalfTypedDate()
    {
        // Two pages in a tab widget. The one field that should be refused sits on the second page,
        // which is hidden while the first page is current.
        QWidget root;
        auto *tabs = new QTabWidget(&root);
        auto *first = new QWidget;
        auto *second = new QWidget;
        tabs->addTab(first, QStringLiteral("一"));
        tabs->addTab(second, QStringLiteral("二"));
        // done is typed with single digits and must come out completed. readOnly and disabled hold
        // half dates a clerk cannot change. stored holds a text set by the program. half, on page
        // two, is the only field the check should refuse.
        auto *done = new DateEdit(first);
        auto *readOnly = new DateEdit(first);
        auto *disabled = new DateEdit(first);
        auto *half = new DateEdit(second);
        auto *stored = new DateEdit(first);
        root.show();
        QApplication::setActiveWindow(&root);
        // Tab focus selects the field's text. Typing into the next field makes the previous one
        // lose focus.
        const auto type = [](DateEdit *d, const QString &text) {
            d->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(d, text);
        };
        type(done, QStringLiteral("2026-3-5"));
        type(half, QStringLiteral("2026-1"));
        // Set by the program and then locked, so this field never had a typed edit.
        readOnly->setText(QStringLiteral("2026-1"));
        readOnly->setReadOnly(true);
        // Typed into, then disabled, so the half date is there but the field can no longer be
        // edited.
        type(disabled, QStringLiteral("2026-1"));
        disabled->setEnabled(false);
        // A stored text that is no date is the window's own to judge.
        stored->setText(QStringLiteral("2026/1/2"));
        // The first page is current, so refusing half requires the check to switch pages.
        tabs->setCurrentIndex(0);
        Msg::clearShown();
        // Expects one Information message with the same text as DateEdit::formatMessage. Page two
        // must become current and half must take the focus with its text as typed, while done
        // shows its completed form.
        QVERIFY(!DateEdit::checkAll(&root, QStringLiteral("物流管理系统")));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
        QCOMPARE(Msg::lastText(), QStringLiteral("日期格式不正确！"));
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(half->hasFocus());
        QCOMPARE(half->text(), QStringLiteral("2026-1"));
        QCOMPARE(done->text(), QStringLiteral("2026-03-05"));
        // End puts the cursor after the existing text, so "-31" is appended to make 2026-1-31, a
        // whole date with a single-digit month. The second check then passes and adds no message,
        // which also shows that readOnly, disabled and stored were not refused.
        QTest::keyClick(half, Qt::Key_End);
        QTest::keyClicks(half, QStringLiteral("-31"));
        QVERIFY(DateEdit::checkAll(&root, QStringLiteral("物流管理系统")));
        QCOMPARE(Msg::shown().size(), 1);
    }

    void programTextIsKeptButNotAcceptable()
    {
        // A stored value that is not a date is shown as stored, never changed.
        auto *d = new DateEdit;
        Window win(d);
        // Each bad text is reported unacceptable, and a Tab in and out leaves it character for
        // character. 2026 is not a leap year, so February 30 fails just as the letters and the
        // slashes do.
        for (const QString &bad : {QStringLiteral("abc"), QStringLiteral("2026-02-30"), QStringLiteral("2026/1/2")}) {
            d->setText(bad);
            QVERIFY2(!d->isAcceptable(), qPrintable(bad));
            d->setFocus(Qt::TabFocusReason);
            win.other->setFocus(Qt::TabFocusReason);
            QCOMPARE(d->text(), bad);
        }
        // An empty field is refused until allowEmpty is switched on; then the same empty text
        // passes without retyping.
        d->clear();
        QVERIFY(!d->isAcceptable());
        d->setAllowEmpty(true);
        QVERIFY(d->isAcceptable());
        // This is the fixed text the check shows when it refuses a date, as in the previous test.
        QCOMPARE(DateEdit::formatMessage(), QStringLiteral("日期格式不正确！"));
    }

    void calendarTodayFollowsTheServerClock()
    {
        // The server clock runs one day ahead of the local one, so a field that used the local
        // date would be a day off.
        ServerClock::setServerTime(QDateTime::currentDateTime().addDays(1));
        const QDate serverToday = QDate::currentDate().addDays(1);
        QCOMPARE(DateEdit::today(), serverToday);
        auto *d = new DateEdit;
        Window win(d);
        d->setDate(QDate(2024, 6, 1));
        d->setFocus();
        // F4 opens the popup on the field's own date, not on today.
        QTest::keyClick(d, Qt::Key_F4);
        QVERIFY(d->calendarPopup() && d->calendarPopup()->isVisible());
        QCOMPARE(d->calendar()->selectedDate(), QDate(2024, 6, 1));
        // The server's today is marked in the calendar.
        QVERIFY(d->calendar()->dateTextFormat(serverToday).fontUnderline());
        // The today button writes the server's date in yyyy-MM-dd form and closes the popup.
        d->todayButton()->click();
        QVERIFY(!d->calendarPopup()->isVisible());
        QCOMPARE(d->text(), serverToday.toString("yyyy-MM-dd"));
    }

    void calendarPicksAndEscapeClosesOnlyIt()
    {
        auto *d = new DateEdit;
        Window win(d);
        d->setDate(QDate(2024, 6, 1));
        d->setFocus();
        // Alt+Down opens the popup just as F4 does.
        QTest::keyClick(d, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(d->calendarPopup()->isVisible());
        // Keys move in the calendar, Enter takes the date.
        QWidget *cells = d->calendar()->focusWidget();
        QVERIFY(cells);
        // Right moves one day, from 2024-06-01 to 2024-06-02, and Return takes that date and
        // closes the popup.
        QTest::keyClick(cells, Qt::Key_Right);
        QTest::keyClick(cells, Qt::Key_Return);
        QVERIFY(!d->calendarPopup()->isVisible());
        QCOMPARE(d->text(), QStringLiteral("2024-06-02"));
        // With the popup reopened, Escape must close only the popup: the window stays visible and
        // the picked date stays in the field.
        d->showCalendar();
        QTest::keyClick(d->calendar()->focusWidget(), Qt::Key_Escape);
        QVERIFY(!d->calendarPopup()->isVisible());
        QVERIFY(win.w.isVisible());
        QCOMPARE(d->text(), QStringLiteral("2024-06-02"));
    }

    void calendarClearsOnlyAnOptionalDate()
    {
        auto *d = new DateEdit;
        Window win(d);
        d->setDate(QDate(2024, 6, 1));
        d->showCalendar();
        // The clear button is found by its object name inside the popup.
        auto *clear = d->calendarPopup()->findChild<QPushButton *>(QStringLiteral("clearButton"));
        QVERIFY(clear);
        // The button stays hidden while the field is required.
        QVERIFY(!clear->isVisible());
        // The popup is closed and reopened after allowEmpty changes, so the button is checked on a
        // fresh opening.
        d->calendarPopup()->hide();
        d->setAllowEmpty(true);
        d->showCalendar();
        QVERIFY(clear->isVisible());
        // Clearing leaves the field empty, which only an optional field accepts.
        clear->click();
        QCOMPARE(d->text(), QString());
    }

    // --- Amount field -------------------------------------------------------------------

    void amountTyping_data()
    {
        // keys are typed into an emptied field. acceptable is the verdict of both isAcceptable and
        // AmountEdit::number. value is what value() returns, which is 0.0 for every refused text.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "1234.5" << true << 1234.5;
        // A comma is read as a thousands separator only before a group of exactly three digits, so
        // 1,234.50 reads as 1234.5.
        QTest::newRow("thousands") << "1,234.50" << true << 1234.5;
        QTest::newRow("millions") << "12,345,678.9" << true << 12345678.9;
        QTest::newRow("negative grouped") << "-1,234" << true << -1234.0;
        QTest::newRow("negative") << "-0.5" << true << -0.5;
        QTest::newRow("point first") << ".5" << true << 0.5;
        QTest::newRow("point last") << "5." << true << 5.0;
        // An empty amount is acceptable and reads as 0.
        QTest::newRow("empty") << "" << true << 0.0;
        // A comma followed by fewer or more than three digits cannot separate thousands, so 12,3
        // and 1,5 are refused rather than read as decimals.
        QTest::newRow("comma for the point") << "12,3" << false << 0.0;
        QTest::newRow("comma for the point, short") << "1,5" << false << 0.0;
        QTest::newRow("commas everywhere") << "1,2,3" << false << 0.0;
        QTest::newRow("comma after four digits") << "1234,5" << false << 0.0;
        QTest::newRow("group of four") << "1,2345" << false << 0.0;
        QTest::newRow("group of two at the end") << "1,234,56" << false << 0.0;
        // A comma must sit between digits, and a first group of zero, as in 0,123, is refused as
        // well.
        QTest::newRow("leading comma") << ",123" << false << 0.0;
        QTest::newRow("trailing comma") << "1,234," << false << 0.0;
        QTest::newRow("leading zero group") << "0,123" << false << 0.0;
        // No comma may follow the point.
        QTest::newRow("comma after the point") << "1.234,5" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        // A sign or a point on its own holds no digit.
        QTest::newRow("lone minus") << "-" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        // No more digits than a stored number keeps whole.
        QTest::newRow("20 digits") << "12345678901234567890" << false << 0.0;
        // Sixteen significant digits are refused, with or without commas and wherever the point
        // sits.
        QTest::newRow("16 digits") << "1234567890123456" << false << 0.0;
        QTest::newRow("16 digits grouped") << "1,234,567,890,123,456" << false << 0.0;
        // Fifteen digits before the point and two after make seventeen.
        QTest::newRow("17 digits with a point") << "123456789012345.67" << false << 0.0;
        QTest::newRow("16 digits after the point") << "0.1234567890123456" << false << 0.0;
        // Fifteen is the limit, so twelve digits before the point and three after pass.
        QTest::newRow("15 digits") << "123456789012.345" << true << 123456789012.345;
        QTest::newRow("14 nines") << "99999999999999" << true << 99999999999999.0;
        // Zeros before the first nonzero digit are not counted, so 0.000001 has a single digit.
        QTest::newRow("a millionth") << "0.000001" << true << 0.000001;
        // Past its zeros, 123456789012345 has exactly fifteen digits.
        QTest::newRow("leading zeros do not count") << "-000123456789012345" << true << -123456789012345.0;
        // Fourteen digits plus the 5 make fifteen; the zeros after it are not counted.
        QTest::newRow("closing zeros do not count") << "12345678901234.5000" << true << 12345678901234.5;
    }
    // Typed as a clerk types: the field keeps the text, and says whether it is an amount.
    void amountTyping()
    {
        QFETCH(QString, keys);
        QFETCH(bool, acceptable);
        QFETCH(double, value);
        auto *a = new AmountEdit(2);
        Window win(a);
        // The field starts at 7, then is selected and emptied, so only the typed keys end up in
        // it.
        a->setValue(7);
        a->setFocus();
        a->selectAll();
        QTest::keyClick(a, Qt::Key_Delete);
        QTest::keyClicks(a, keys);
        // Leaving by Tab reformats nothing: the text stays exactly as typed, whether refused or
        // not.
        win.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(a->text(), keys);
        QCOMPARE(a->isAcceptable(), acceptable);
        // value() reads the kept text and gives 0 for a refused one.
        QCOMPARE(a->value(), value);
        // The static check must give the same verdict as the field does.
        QCOMPARE(AmountEdit::number(keys).has_value(), acceptable);
    }

    void amountProgramTexts()
    {
        // What the field shows for a value reads back as that value.
        AmountEdit grouped(2);
        // grouped shows its value with thousands grouping and a prefix; whole is left with
        // neither.
        grouped.setGrouping(true);
        grouped.setPrefix(QStringLiteral("￥"));
        AmountEdit whole(0);
        // Large ones too: no digit past the fifteen a stored number keeps.
        for (double v : {0.0, 1234.5, -1234567.25, 0.125, 123456789012.345, 43915000806360.8, 99999999999999.0,
                         0.000001}) {
            for (AmountEdit *a : {&grouped, &whole}) {
                // Each value is set into both fields. The text shown must pass the field's own
                // check, prefix and commas included, and must parse back to exactly the same
                // double. For example, 43915000806360.8 has fifteen digits and must come back with
                // no rounding.
                a->setValue(v);
                QVERIFY2(a->isAcceptable(), qPrintable(a->text()));
                QVERIFY2(AmountEdit::parse(a->text()) == v, qPrintable(a->text()));
            }
        }
        // An exponent, an inner space and letters are not amounts.
        for (const char *bad : {"1e5", "12 3", "abc"})
            QVERIFY2(!AmountEdit::number(QString::fromLatin1(bad)), bad);
        // This is the refusal text that the dialog check below shows.
        QCOMPARE(AmountEdit::formatMessage(), QStringLiteral("金额格式不正确！"));
    }

    // A command's check finds the field the clerk typed wrongly, on a page
    // behind, and leaves alone what the program put in read-only or hidden fields.
    void amountCheckShowsTheField()
    {
        // Four amount fields sit in the dialog: two on tab pages, one read-only and one hidden.
        // Only the two on the pages are given texts once the dialog is shown.
        EntryDialog dlg(QStringLiteral("测试"));
        auto *tabs = new QTabWidget;
        auto *shown = new AmountEdit(2);
        auto *behind = new AmountEdit(2);
        for (AmountEdit *a : {shown, behind}) {
            auto *page = new QWidget;
            (new QVBoxLayout(page))->addWidget(a);
            tabs->addTab(page, a == shown ? QStringLiteral("一") : QStringLiteral("二"));
        }
        // The tab widget goes into the dialog's grid at row 0, without a caption.
        dlg.place(tabs, QString(), 0, 0);
        auto *readOnly = new AmountEdit(2);
        readOnly->setReadOnly(true);
        // The text is set before the field is locked; 12,3 would be refused if it were checked.
        readOnly->setText(QStringLiteral("12,3"));
        dlg.place(readOnly, QStringLiteral("只读"), 1, 0);
        auto *hidden = new AmountEdit(2);
        // 1,5 would be refused too, but the field is hidden before the dialog is shown.
        hidden->setText(QStringLiteral("1,5"));
        dlg.place(hidden, QStringLiteral("隐藏"), 2, 0);
        hidden->hide();
        dlg.show();
        // shown holds a valid grouped amount on the current page, while behind holds 12,3 on page
        // two.
        shown->setText(QStringLiteral("1,234.50"));
        behind->setText(QStringLiteral("12,3"));
        // The check refuses with one message: the amount format text under the title passed in. It
        // also makes page two current and gives behind the focus.
        QVERIFY(!dlg.checkInputText(QStringLiteral("提示信息")));
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().last().text, QStringLiteral("金额格式不正确！"));
        QCOMPARE(Msg::shown().last().title, QStringLiteral("提示信息"));
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(dlg.focusWidget(), behind);
        // With a point instead of the comma, the check passes when called without a title and adds
        // no message.
        behind->setText(QStringLiteral("12.3"));
        QVERIFY(dlg.checkInputText());
        QCOMPARE(Msg::shown().size(), 1);
    }

    // --- Whole text selected on focus -----------------------------------------------

    void numberFieldsSelectAllOnFocus_data()
    {
        QTest::addColumn<bool>("spin");
        QTest::addColumn<int>("how"); // 0 mouse, 1 Tab, 2 Enter (setFocus by the Enter order)
        // Six rows: each field type combined with each way of focusing.
        for (bool spin : {false, true})
            for (int how : {0, 1, 2})
                QTest::newRow(qPrintable(QStringLiteral("%1 by %2")
                                             .arg(spin ? "spin box" : "line edit")
                                             .arg(QStringList{"mouse", "Tab", "Enter"}[how])))
                    << spin << how;
    }
    void numberFieldsSelectAllOnFocus()
    {
        QFETCH(bool, spin);
        QFETCH(int, how);
        // For the spin box, edit becomes its inner line edit, found as a child after the box is
        // built.
        QWidget *field;
        QLineEdit *edit;
        if (spin) {
            auto *s = new QSpinBox;
            s->setRange(0, 9999);
            s->setValue(5);
            field = s;
        } else {
            edit = new QLineEdit(QStringLiteral("0.00"));
            field = edit;
        }
        // Installed before the field is shown or focused, so the very first focusing already
        // selects.
        selectAllOnFocus(field);
        Window win(field);
        edit = spin ? field->findChild<QLineEdit *>() : static_cast<QLineEdit *>(field);
        // Focus starts in the other field, so each way of focusing is a real change of focus.
        win.other->setFocus();
        // A click at x=3 and mid height lands inside the text near its left edge, where the cursor
        // would sit without select-all. Backtab from other goes back to the field, which precedes
        // it. setFocus uses the default reason.
        if (how == 0)
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
        else if (how == 1)
            QTest::keyClick(win.other, Qt::Key_Backtab);
        else
            field->setFocus();
        // All three ways must actually reach the field.
        QVERIFY(field->hasFocus());
        // Typing 200 must replace all of "5" or "0.00"; any leftover character would show in
        // edit's text.
        QTest::keyClicks(spin ? field : edit, "200");
        QCOMPARE(edit->text(), QStringLiteral("200"));
    }

    void dateClickPlacesTheCursor()
    {
        // A click into a date is to mend one part of it, not to retype it.
        auto *d = new DateEdit;
        Window win(d);
        d->setDate(QDate(2024, 6, 1));
        // This is the same left-edge click as for the number fields, but here the date field takes
        // focus with nothing selected.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, d->height() / 2));
        QVERIFY(d->hasFocus());
        QVERIFY(!d->hasSelectedText());
    }

    // --- Message boxes ------------------------------------------------------------------

    void questionDefaultsToYes_data()
    {
        // key is stored as an int in the data table and turned back into a Qt::Key inside the
        // runner.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter is Yes") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape is No") << int(Qt::Key_Escape) << false;
    }
    void questionDefaultsToYes()
    {
        QFETCH(int, key);
        QFETCH(bool, answer);
        // Stays NoButton until the runner sees a box, so a box that is never shown fails the Yes
        // check.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // The runner replaces showing the box: it records the default button, then presses the key
        // on the focused button.
        Msg::setBoxRunner([&](QMessageBox *b) {
            defaultButton = b->standardButton(b->defaultButton());
            press(b, Qt::Key(key));
        });
        Msg::clearShown();
        // Return takes the default Yes and answers true; Escape answers No, which is false.
        QCOMPARE(Msg::question(QStringLiteral("注意：是否录入此运单？"), QStringLiteral("提示")), answer);
        // Yes is the default whichever key gives the answer.
        QCOMPARE(defaultButton, QMessageBox::Yes);
        // Each question is recorded once, with its text and title.
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().text, QStringLiteral("注意：是否录入此运单？"));
        QCOMPARE(Msg::shown().first().title, QStringLiteral("提示"));
    }

    void iconsAreTheOnesAskedFor()
    {
        QList<QPair<QMessageBox::Icon, QString>> seen;
        // Records each box's icon and title, then closes it with Return.
        Msg::setBoxRunner([&](QMessageBox *b) {
            seen << qMakePair(b->icon(), b->windowTitle());
            press(b, Qt::Key_Return);
        });
        Msg::question(QStringLiteral("q1"), QStringLiteral("提示"), nullptr, Msg::Icon::None);
        Msg::question(QStringLiteral("q2"), QStringLiteral("物流管理系统"), nullptr, Msg::Icon::Information);
        // A question asked without an icon gets the question icon.
        Msg::question(QStringLiteral("q3"), QStringLiteral("提示"));
        Msg::information(QStringLiteral("i"), QStringLiteral("提示信息"));
        // notice takes only a text, so the box has no icon and an empty title.
        Msg::notice(QStringLiteral("n"));
        const QList<QPair<QMessageBox::Icon, QString>> want{{QMessageBox::NoIcon, "提示"},
                                                            {QMessageBox::Information, "物流管理系统"},
                                                            {QMessageBox::Question, "提示"},
                                                            {QMessageBox::Information, "提示信息"},
                                                            {QMessageBox::NoIcon, ""}};
        // The five boxes are expected in the order they were shown.
        QCOMPARE(seen, want);
    }

    void scriptedAnswersStillWork()
    {
        Msg::clearShown();
        // Two answers are queued: true for the first question and false for the second.
        Msg::scriptAnswers({true, false});
        // Cleanup removed the box runner, so these answers come from the script.
        QVERIFY(Msg::question(QStringLiteral("a"), QStringLiteral("提示"), nullptr, Msg::Icon::None));
        QVERIFY(!Msg::question(QStringLiteral("b"), QStringLiteral("提示")));
        // The third question, past both queued answers, also comes back false.
        QVERIFY(!Msg::question(QStringLiteral("c"), QStringLiteral("提示")));
        // All three questions are recorded, each with the icon it was asked with: None given
        // explicitly, Question by default.
        QCOMPARE(Msg::shown().size(), 3);
        QCOMPARE(Msg::shown().first().icon, Msg::Icon::None);
        QCOMPARE(Msg::shown().last().icon, Msg::Icon::Question);
    }

    // --- Entry dialog keys ------------------------------------------------------------------

    void escapeKeepsTheEntryDialogOpen()
    {
        // a is in the Enter order and leads to save; b is left outside the order.
        EntryDialog dlg(QStringLiteral("测试"));
        QLineEdit *a = dlg.addLine(QStringLiteral("a"), QStringLiteral("甲"), 0, 0);
        QLineEdit *b = dlg.addLine(QStringLiteral("b"), QStringLiteral("乙"), 1, 0);
        int saved = 0;
        // save counts its presses, so the test can tell a press apart from focus merely moving
        // onto the button.
        QPushButton *save = dlg.addButton(QStringLiteral("save"), QStringLiteral("保存"), [&] { ++saved; });
        dlg.setEnterOrder({a}, save);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        a->setFocus();
        a->setText(QStringLiteral("未保存"));
        // The typed key makes a an edited field, so Escape meets unsaved typing.
        QTest::keyClicks(a, "x");
        // Escape must neither close the dialog nor undo the typing.
        QTest::keyClick(a, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        QCOMPARE(a->text(), QStringLiteral("未保存x"));
        // Enter in a field outside the order presses no button.
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(saved, 0);
        // Enter moves to the button; Enter there presses it.
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QVERIFY(save->hasFocus());
        // Return on the focused button presses it once, and the dialog stays open afterwards.
        QTest::keyClick(save, Qt::Key_Return);
        QCOMPARE(saved, 1);
        QVERIFY(dlg.isVisible());
    }
};

// The test program's entry point, built for EditorsTest by the macro from support/testmain.h. The
// moc include below supplies the Q_OBJECT code of the class.
HENGTU_TEST_MAIN(EditorsTest)
#include "tst_editors.moc"
