// The keyboard in the shared frames, as a clerk without a mouse meets it: a
// window's commands run from every kind of field, also where the field keeps
// the key for its own editing; a list's commands run from its filters and its
// grid; a window opens with the focus in a field that takes typing, and what
// is typed there replaces what the field shows; the wheel over a page tab bar
// without the focus leaves the page; the photo box is no Tab stop.
#include "support/testmain.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/imagefield.h"
#include "platform/ui/keyboardrules.h"
#include "platform/ui/listframe.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/screenfit.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <functional>

// Builds a dialog's fields; returns the one the focus should open in.
using Build = std::function<QWidget *(EntryDialog &)>;
// Registering Build as a metatype lets QTest::addColumn<Build> and QFETCH carry a builder lambda
// per data row, so each row of focusAtOpening lays out its own dialog.
Q_DECLARE_METATYPE(Build)

namespace {

// Makes one field of the given kind, already holding content, and names it after the kind so a
// failing row can be traced. The kinds are exactly those listed in
// commandKeyWinsOverTheField_data.
QWidget *makeField(const QString &kind)
{
    QWidget *w = nullptr;
    if (kind == QLatin1String("line")) {
        w = new QLineEdit(QStringLiteral("收货人"));
    } else if (kind == QLatin1String("date")) {
        auto *d = new DateEdit;
        d->setDate(QDate(2026, 12, 17));
        w = d;
    } else if (kind == QLatin1String("amount")) {
        auto *a = new AmountEdit(2);
        a->setValue(12.5);
        w = a;
    } else if (kind == QLatin1String("memo")) {
        w = new MemoEdit;
        static_cast<MemoEdit *>(w)->setPlainText(QStringLiteral("备注"));
    } else if (kind == QLatin1String("number")) {
        auto *s = new QSpinBox;
        s->setValue(30);
        w = s;
    } else if (kind == QLatin1String("lookup")) {
        auto *c = new ComboEdit;
        c->setEditable(true);
        c->addItems({QStringLiteral("上海"), QStringLiteral("西安")});
        w = c;
    }
    w->setObjectName(kind);
    return w;
}

// Whether the field, left to itself, keeps the key from every shortcut.
bool fieldKeeps(QWidget *field, const QKeySequence &key)
{
    // Only the first chord of the sequence is checked. QWidget::event is protected, so the cast
    // reaches it through QObject's public virtual. Calling it directly skips application event
    // filters, which is what "left to itself" means here. An accepted ShortcutOverride means the
    // field claims the key, so a shortcut would normally not fire.
    QKeyEvent e(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
    static_cast<QObject *>(field)->event(&e);
    return e.isAccepted();
}

// Key shortcuts with window context and setFocus only take effect in the active window. Each test
// therefore wraps this in QVERIFY, and it returns false if activation times out.
bool showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

QString selectedIn(QWidget *w)
{
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        w = s->findChild<QLineEdit *>();
    if (auto *c = qobject_cast<QComboBox *>(w))
        w = c->lineEdit();
    auto *e = qobject_cast<QLineEdit *>(w);
    return e ? e->selectedText() : QString();
}

// Spin boxes are checked first and report their full displayed text. Buttons report their label,
// so a row that expects the focus to stay on a button can compare against that label. Every other
// widget goes through fieldText.
QString textOf(QWidget *w)
{
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return s->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return fieldText(w);
}

// Sends one synthetic vertical wheel step at the widget's centre, with no pixel delta, no scroll
// phase and no inversion. A delta of -120 is one notch toward the user. sendEvent is synchronous,
// so the page index and the scroll bar can be read straight after.
void wheelOver(QWidget *w, int angle)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Each page holds three line edits named p<page>f<field>, counted from 1, so the third field on
// page two is "p2f3". The tests look fields up by these names through findChild.
QTabWidget *pagesWithFields(int pages)
{
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("pages"));
    for (int p = 0; p < pages; ++p) {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        for (int i = 0; i < 3; ++i) {
            auto *e = new QLineEdit(QStringLiteral("第%1页").arg(p + 1));
            e->setObjectName(QStringLiteral("p%1f%2").arg(p + 1).arg(i + 1));
            v->addWidget(e);
        }
        tabs->addTab(page, QStringLiteral("第%1页").arg(p + 1));
    }
    return tabs;
}

} // namespace

// QtTest runs each private slot in turn, and each slot ending in _data supplies the rows for the
// slot of the same name. initTestCase runs once before all of them, so the keyboard rules apply to
// every dialog built here.
class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // In production the application installs them; here no frame may have yet.
    void initTestCase() { InstallKeyboardRules(); }

    // Every kind of field, with the keys a field edits with: Ctrl+E (end of
    // line on X11; this platform's scheme lets it pass), Ctrl+A and End,
    // which every scheme's fields keep for themselves.
    void commandKeyWinsOverTheField_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("keptEverywhere");
        // Six kinds times three keys gives 18 rows. Only the Ctrl+E rows skip the precondition
        // that the field itself keeps the key.
        for (const char *kind : {"line", "date", "amount", "memo", "number", "lookup"}) {
            QTest::addRow("%s Ctrl+E", kind) << kind << QKeySequence(QStringLiteral("Ctrl+E")) << false;
            QTest::addRow("%s Ctrl+A", kind) << kind << QKeySequence(QStringLiteral("Ctrl+A")) << true;
            QTest::addRow("%s End", kind) << kind << QKeySequence(Qt::Key_End) << true;
        }
    }
    void commandKeyWinsOverTheField()
    {
        QFETCH(QString, kind);
        QFETCH(QKeySequence, key);
        QFETCH(bool, keptEverywhere);
        EntryDialog d(QStringLiteral("测试"));
        QWidget *field = makeField(kind);
        d.place(field, QStringLiteral("字段"), 0, 0);
        int ran = 0;
        // addTool returns the window's QAction, so the shortcut goes on the very command the
        // counter tracks.
        d.addTool(QStringLiteral("cmd"), QStringLiteral("修改"), [&] { ++ran; })->setShortcut(key);
        QVERIFY(showActive(&d));
        // Focus is set after activation, because setFocus in an inactive window would not move the
        // application's focus widget.
        field->setFocus();
        // The field would keep the key: without the rule the command would not run.
        if (keptEverywhere)
            QVERIFY(fieldKeeps(field, key));
        // Sending to whatever holds the focus, rather than to field, follows the path a real key
        // press would take in a composite field.
        QTest::keySequence(QApplication::focusWidget(), key);
        // Exactly one run: the key must neither be swallowed by the field nor fire twice.
        QCOMPARE(ran, 1);
    }

    // A key no enabled command of the window takes still edits the field.
    void keyWithoutACommandEditsTheField_data()
    {
        QTest::addColumn<QString>("command"); // its shortcut, in which window
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ran");
        // In the first three rows no usable command owns Ctrl+A, so the field selects all of its
        // text, and selected equals the whole content.
        QTest::newRow("no command") << "" << QKeySequence(QStringLiteral("Ctrl+A")) << "收货人" << "收货人" << 0;
        QTest::newRow("command disabled") << "disabled" << QKeySequence(QStringLiteral("Ctrl+A")) << "收货人"
                                          << "收货人" << 0;
        QTest::newRow("command of a window not shown") << "other window" << QKeySequence(QStringLiteral("Ctrl+A"))
                                                       << "收货人" << "收货人" << 0;
        // What is typed goes into the field, whatever a window binds.
        QTest::newRow("a typed letter") << "enabled" << QKeySequence(Qt::Key_A) << "" << "收货人a" << 0;
        // When an enabled command in the shown window owns Ctrl+A, the command runs once and the
        // field's text stays unselected.
        QTest::newRow("command with the key") << "enabled" << QKeySequence(QStringLiteral("Ctrl+A")) << ""
                                              << "收货人" << 1;
    }
    void keyWithoutACommandEditsTheField()
    {
        QFETCH(QString, command);
        QFETCH(QKeySequence, key);
        QFETCH(QString, selected);
        QFETCH(QString, text);
        QFETCH(int, ran);
        // other is never shown, so its command stands for a shortcut of a window that is not shown
        // and must not fire.
        EntryDialog d(QStringLiteral("测试")), other(QStringLiteral("另一个"));
        QLineEdit *field = d.addLine(QStringLiteral("shouhr"), QStringLiteral("收货人"), 0, 0);
        field->setText(QStringLiteral("收货人"));
        int runs = 0;
        if (!command.isEmpty()) {
            // The row decides which dialog owns the action. Only the "disabled" row switches it
            // off.
            QAction *a = (command == QLatin1String("other window") ? other : d)
                             .addTool(QStringLiteral("cmd"), QStringLiteral("命令"), [&] { ++runs; });
            a->setShortcut(key);
            a->setEnabled(command != QLatin1String("disabled"));
        }
        QVERIFY(showActive(&d));
        field->setFocus();
        // Moving the cursor to the end clears any selection the opening made. A typed letter then
        // appends, and a selected text can only come from the key under test.
        field->setCursorPosition(field->text().size());
        QTest::keySequence(field, key);
        QCOMPARE(runs, ran);
        QCOMPARE(field->selectedText(), selected);
        QCOMPARE(field->text(), text);
    }

    // A list's commands, also those its window keeps to the frame (a work
    // window beside others), run from the filters and from the grid.
    void listCommandsRunFromAnywhereInTheFrame_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("keptToTheFrame");
        for (const char *from : {"text filter", "date filter", "grid"}) {
            QTest::addRow("%s", from) << from << false;
            QTest::addRow("%s, kept to the frame", from) << from << true;
        }
    }
    void listCommandsRunFromAnywhereInTheFrame()
    {
        QFETCH(QString, from);
        QFETCH(bool, keptToTheFrame);
        // The frame sits in a plain window of its own. With WidgetWithChildrenShortcut the
        // commands fire only while the focus is inside the frame, and all three targets are inside
        // it.
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("列表"));
        auto *layout = new QVBoxLayout(&owner);
        auto *f = new ListFrame(&owner);
        layout->addWidget(f);
        QStringList ran;
        f->addCommand(QStringLiteral("bbAdd"), QStringLiteral("新增"), [&] { ran << QStringLiteral("新增"); });
        f->addCommand(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [&] { ran << QStringLiteral("修改"); });
        // Ctrl+E is also a line-editing key on some schemes, so the second command checks that the
        // rule applies inside the filters too.
        const QList<QPair<QString, QKeySequence>> keys{{QStringLiteral("bbAdd"), QKeySequence(QStringLiteral("Ctrl+N"))},
                                                       {QStringLiteral("bbxiugai"), QKeySequence(QStringLiteral("Ctrl+E"))}};
        for (const auto &[name, key] : keys) {
            f->command(name)->setShortcut(key);
            if (keptToTheFrame)
                f->command(name)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        QLineEdit *text = f->addText(QStringLiteral("Edit1"), QStringLiteral("运单号"));
        f->addDateRange(QStringLiteral("托运日期"));
        // The immediately invoked lambda builds a two-row set, so the grid has rows to hold the
        // focus.
        f->CDS_SQL->setRows([] {
            RowSet rs;
            rs.columns = {QStringLiteral("ID"), QStringLiteral("运单号")};
            rs.rows = {{1, QStringLiteral("000001")}, {2, QStringLiteral("000002")}};
            return rs;
        }());
        QVERIFY(showActive(&owner));
        QWidget *target = from == QLatin1String("text filter") ? static_cast<QWidget *>(text)
                          : from == QLatin1String("date filter") ? static_cast<QWidget *>(f->date1)
                                                                 : static_cast<QWidget *>(f->MainGrid->view());
        target->setFocus();
        // Confirms the focus really landed on the target; otherwise the keys would test some other
        // widget.
        QCOMPARE(QApplication::focusWidget(), target);
        // Keys go in list order, so ran must record the add command before the edit command.
        for (const auto &[name, key] : keys)
            QTest::keySequence(target, key);
        QCOMPARE(ran, (QStringList{QStringLiteral("新增"), QStringLiteral("修改")}));
    }

    // The focus a window opens with: the field its code named, else the first
    // Tab stop where that takes typing, else the first field that does; what
    // is typed there replaces what it shows.
    void focusAtOpening_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // "Replaces" shows in the rows: the date's digits become the new date, and "90" typed into
        // the box holding 30 yields "90", not "3090". The shown content must therefore be selected
        // when the window opens.
        QTest::newRow("first Tab stop a date field") << Build([](EntryDialog &d) -> QWidget * {
            DateEdit *date = d.addDate(QStringLiteral("date1"), QStringLiteral("冲值日期"), 0, 0);
            date->setDate(QDate(2026, 12, 17));
            d.addLine(QStringLiteral("card"), QStringLiteral("卡号"), 1, 0);
            return date;
        }) << "20261216" << "2026-12-16";
        QTest::newRow("first Tab stop a number box") << Build([](EntryDialog &d) -> QWidget * {
            auto *days = new QSpinBox;
            days->setObjectName(QStringLiteral("days"));
            days->setValue(30);
            d.place(days, QStringLiteral("保留天数"), 0, 0);
            d.addLine(QStringLiteral("path"), QStringLiteral("路径"), 1, 0);
            return days;
        }) << "90" << "90";
        QTest::newRow("first Tab stop a text field") << Build([](EntryDialog &d) -> QWidget * {
            QLineEdit *e = d.addLine(QStringLiteral("name"), QStringLiteral("名称"), 0, 0);
            e->setText(QStringLiteral("旧名称"));
            return e;
        }) << "Wang" << "Wang";
        QTest::newRow("named date field") << Build([](EntryDialog &d) -> QWidget * {
            d.addLine(QStringLiteral("card"), QStringLiteral("卡号"), 0, 0);
            DateEdit *date = d.addDate(QStringLiteral("date1"), QStringLiteral("冲值日期"), 1, 0);
            date->setDate(QDate(2026, 12, 17));
            date->setFocus();
            return date;
        }) << "20261216" << "2026-12-16";
        // The tab bar comes first in Tab order but takes no typing, so the focus belongs to the
        // first field of page one.
        QTest::newRow("first Tab stop a page tab bar") << Build([](EntryDialog &d) -> QWidget * {
            QTabWidget *pages = pagesWithFields(2);
            d.bodyLayout()->addWidget(pages);
            return pages->findChild<QLineEdit *>(QStringLiteral("p1f1"));
        }) << "Wang" << "Wang";
        QTest::newRow("first Tab stop a picker button") << Build([](EntryDialog &d) -> QWidget * {
            auto *pick = new QPushButton(QStringLiteral("客户"));
            pick->setObjectName(QStringLiteral("bbKehu"));
            d.place(pick, QString(), 0, 0);
            QLineEdit *tail = d.addLine(QStringLiteral("kehu"), QString(), 0, 1);
            tail->setText(QStringLiteral("老客户"));
            return tail;
        }) << "Wang" << "Wang";
        // A read-only first field is passed over for the next one that takes typing.
        QTest::newRow("first Tab stop read-only") << Build([](EntryDialog &d) -> QWidget * {
            d.addLine(QStringLiteral("number"), QStringLiteral("单号"), 0, 0)->setReadOnly(true);
            return d.addLine(QStringLiteral("remark"), QStringLiteral("备注"), 1, 0);
        }) << "ok" << "ok";
        // When the code named a button, the focus stays there. Nothing is typed, and the button
        // keeps its label.
        QTest::newRow("named button stays") << Build([](EntryDialog &d) -> QWidget * {
            auto *pick = new QPushButton(QStringLiteral("客户"));
            pick->setObjectName(QStringLiteral("bbKehu"));
            d.place(pick, QString(), 0, 0);
            d.addLine(QStringLiteral("kehu"), QString(), 0, 1);
            pick->setFocus();
            return pick;
        }) << "" << "客户";
        // When no field takes typing, the first Tab stop, the button, keeps the focus.
        QTest::newRow("nothing takes typing") << Build([](EntryDialog &d) -> QWidget * {
            auto *ok = new QPushButton(QStringLiteral("确定"));
            ok->setObjectName(QStringLiteral("ok"));
            d.place(ok, QString(), 0, 0);
            d.addLine(QStringLiteral("number"), QStringLiteral("单号"), 1, 0)->setReadOnly(true);
            return ok;
        }) << "" << "确定";
    }
    void focusAtOpening()
    {
        QFETCH(Build, build);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        EntryDialog d(QStringLiteral("测试"));
        // Build runs before the window is shown, so a setFocus inside it only names the field the
        // window should open in.
        QWidget *expected = build(d);
        QVERIFY(showActive(&d));
        QCOMPARE(QApplication::focusWidget(), expected);
        QTest::keyClicks(expected, typed);
        QCOMPARE(textOf(expected), after);
    }

    // Only the opening selects: a window brought back keeps the cursor
    // where it was, and one shown again opens again.
    void onlyTheOpeningSelects()
    {
        EntryDialog d(QStringLiteral("测试")), other(QStringLiteral("另一个"));
        QLineEdit *e = d.addLine(QStringLiteral("name"), QStringLiteral("名称"), 0, 0);
        e->setText(QStringLiteral("收货人"));
        e->setFocus();
        QVERIFY(showActive(&d));
        // Opening selects the whole text of the named field.
        QCOMPARE(e->selectedText(), QStringLiteral("收货人"));
        // Moving the cursor clears the selection and marks a position that returning to the window
        // must keep.
        e->setCursorPosition(1);
        other.addLine(QStringLiteral("x"), QStringLiteral("X"), 0, 0);
        // Activating and then hiding another window brings d back without reopening it.
        QVERIFY(showActive(&other));
        other.hide();
        QVERIFY(showActive(&d));
        QCOMPARE(QApplication::focusWidget(), e);
        QCOMPARE(e->selectedText(), QString());
        QCOMPARE(e->cursorPosition(), 1);
        // Hiding and showing again counts as a new opening, so the full text is selected once
        // more.
        d.hide();
        QVERIFY(showActive(&d));
        QCOMPARE(e->selectedText(), QStringLiteral("收货人"));
    }

    // The wheel over a page tab bar without the focus: the page stays, a
    // scrolling body scrolls; with the focus the wheel turns the pages.
    void wheelOverAPageTabBar_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("page");
        // Without the focus the page stays at index 0. With the focus one downward notch moves to
        // index 1.
        QTest::newRow("in a scrolling body") << "body" << false << 0;
        QTest::newRow("outside a scrolling area") << "plain" << false << 0;
        QTest::newRow("in a scrolling body, with the focus") << "body" << true << 1;
        QTest::newRow("outside a scrolling area, with the focus") << "plain" << true << 1;
    }
    void wheelOverAPageTabBar()
    {
        QFETCH(QString, where);
        QFETCH(bool, focused);
        QFETCH(int, page);
        const bool inBody = where == QLatin1String("body");
        EntryDialog d(QStringLiteral("测试"));
        QWidget plain;
        QTabWidget *pages = pagesWithFields(3);
        if (inBody) {
            // Twelve rows make the body taller than the 200-pixel window height set below, so its
            // scroll bar gets a range.
            for (int i = 0; i < 12; ++i)
                d.addLine(QStringLiteral("f%1").arg(i), QStringLiteral("字段%1").arg(i), i, 0);
            d.bodyLayout()->addWidget(pages);
        } else {
            (new QVBoxLayout(&plain))->addWidget(pages);
        }
        QWidget *window = inBody ? static_cast<QWidget *>(&d) : &plain;
        QVERIFY(showActive(window));
        // The resize comes after showing. processEvents lets the layout recompute the scroll range
        // before it is read.
        window->resize(window->width(), 200);
        QCoreApplication::processEvents();
        QScrollBar *bar = inBody ? d.findChild<ScrollBody *>()->verticalScrollBar() : nullptr;
        // A body without a scroll range would make the scroll check meaningless, so the test fails
        // early instead.
        QVERIFY(!bar || bar->maximum() > 0);
        QTabBar *tabs = pages->tabBar();
        // In the unfocused rows the focus sits in a field on page one, so the tab bar is visibly
        // not focused.
        if (focused)
            tabs->setFocus();
        else
            pages->findChild<QLineEdit *>(QStringLiteral("p1f1"))->setFocus();
        if (bar)
            bar->setValue(bar->maximum() / 2);
        const int before = bar ? bar->value() : 0;
        wheelOver(tabs, -120);
        QCOMPARE(pages->currentIndex(), page);
        // Only a scrolling body without tab-bar focus must show that the wheel went to the body
        // instead of the pages.
        if (bar && !focused)
            QVERIFY(bar->value() > before);
    }

    // The photo box only shows a picture: Tab passes it by.
    void tabPassesThePhotoBox()
    {
        // The photo box sits between two line edits, so one Tab from name must reach phone
        // directly.
        EntryDialog d(QStringLiteral("测试"));
        QLineEdit *name = d.addLine(QStringLiteral("name"), QStringLiteral("姓名"), 0, 0);
        auto *photo = new ImageField;
        d.place(photo, QStringLiteral("照片"), 1, 0);
        QLineEdit *phone = d.addLine(QStringLiteral("phone"), QStringLiteral("电话"), 2, 0);
        QVERIFY(showActive(&d));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), phone);
        // Backtab checks the reverse order too, since the photo box must be skipped in both
        // directions.
        QTest::keyClick(phone, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), name);
    }
};

HENGTU_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
