// The lookup edit and its drop-down as real widgets on the offscreen
// platform: key and text, the ways it opens, every closing outcome, ticks,
// pages and the none row, and where the drop-down is placed.
#include "support/testmain.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/dropform.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A window with an edit before the lookup edit and one after it.
struct Host {
    // Owns the whole widget tree: the layout reparents the three edits into it, so they are freed
    // when the Host goes out of scope.
    QWidget window;
    // The field above the lookup edit; clickOnAnotherFieldLeaves clicks it while the drop-down is
    // open, at a point the drop-down hanging below does not cover.
    QLineEdit *before;
    TMHDropDownList *dd;
    QLineEdit *after;
    // Counts closeUp signals; closing compares it with the expected count, which is 0 for gestures
    // that leave Key and text as they were.
    int closeUps = 0;

    // Builds, shows and activates the window, then focuses the lookup edit so that key clicks sent
    // to the focus widget start there; `at` lets a test place the window near the screen bottom.
    explicit Host(TMHDropDownListStyle style, QPoint at = QPoint(120, 80))
    {
        auto *v = new QVBoxLayout(&window);
        before = new QLineEdit;
        before->setObjectName(QStringLiteral("before"));
        dd = new TMHDropDownList;
        dd->setObjectName(QStringLiteral("dd"));
        // The style is set before any item or key is added, so every test sees one style for the
        // whole lookup edit's life.
        dd->Style = style;
        after = new QLineEdit;
        after->setObjectName(QStringLiteral("after"));
        v->addWidget(before);
        v->addWidget(dd);
        v->addWidget(after);
        window.resize(260, 120);
        window.move(at);
        // Uses dd as the context object, so the connection ends when dd is destroyed, before the
        // Host whose counter the lambda captures.
        QObject::connect(dd, &TMHDropDownList::closeUp, dd, [this] { ++closeUps; });
        window.show();
        // Without an active window the focus calls and synthetic keys would not reach the edits; a
        // failure only warns, and the later focus checks then fail instead.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        dd->setFocus();
    }
    // A null result means no drop-down is open; tests use this after settle() to check that
    // closing really destroyed it.
    TDropFM *drop() const { return dd->dropForm(); }
    // Row names in display order; an empty list both when nothing matches and when no drop-down is
    // open.
    QStringList listed() const
    {
        QStringList out;
        if (TDropFM *d = drop())
            for (int r = 0; r < d->rowCount(); ++r)
                out << d->rowName(r);
        return out;
    }
};

// Types Chinese into the search edit as an input method commits it.
void commit(QWidget *w, const QString &text)
{
    // A commit string with no preedit inserts the whole text in one event, as an input method does
    // once composing ends; the closing rows send the empty string for the new-entry gestures.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// Runs what the closing left queued, and frees the closed drop-down.
void settle()
{
    // Each round runs queued calls and then deletes objects queued with deleteLater; repeating it
    // lets work posted during one round run in the next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Grabs are written only when this environment variable names a folder; otherwise
// grabPagedCheckBoxDropDown is skipped.
QString grabDir() { return qEnvironmentVariable("HENGTU_GRAB_DIR"); }

// The window with the open drop-down over it, as the user sees them.
QImage canvas(QWidget *window, QWidget *drop)
{
    // Both geometries are in screen coordinates, so their union with a 20-pixel margin frames the
    // window and the drop-down together even when the drop-down reaches past the window.
    const QRect all = window->geometry().united(drop->geometry()).adjusted(-20, -20, 20, 20);
    QImage image(all.size(), QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    QPainter p(&image);
    // The window's grab is drawn at its offset inside the frame; the drop-down is drawn afterwards
    // so it lies on top, as on screen.
    p.drawPixmap(window->geometry().topLeft() - all.topLeft(), window->grab());
    const QPoint at = drop->geometry().topLeft() - all.topLeft();
    // With a mask only the masked shape of the drop-down is painted; an empty mask means the whole
    // rectangle is drawn.
    if (!drop->mask().isEmpty())
        p.setClipRegion(drop->mask().translated(at));
    p.drawPixmap(at, drop->grab());
    return image;
}

// The ways closing() ends an open drop-down; each maps to one branch of its switch.
enum class Gesture { Enter, ClickRow, Tab, Esc, DropButton, ClickElsewhere, NewButton };

} // namespace

// Registers the types with the meta-type system so QTest data columns can hold them.
Q_DECLARE_METATYPE(TMHDropDownListStyle)
Q_DECLARE_METATYPE(Gesture)

class DropDownTest : public QObject {
    Q_OBJECT

    static void addPeople(TMHDropDownList *dd)
    {
        // Keys 1 to 4 in this order, so row indexes are key minus one; 王五 has no part after a
        // comma, and the others have one (phone numbers, or zs01).
        dd->AddOrReplaceItem(QStringLiteral("张三,13900000001"), 1);
        dd->AddOrReplaceItem(QStringLiteral("李四,13800000002"), 2);
        dd->AddOrReplaceItem(QStringLiteral("王五"), 3);
        dd->AddOrReplaceItem(QStringLiteral("长沙物流,zs01"), 4);
    }

private slots:
    // Runs once before the first test function.
    void initTestCase() { Msg::startScript(); }
    // Runs before every data row of every test function.
    void init() { Msg::clearShown(); }

    // --- Key, text and hint -----------------------------------------------------------

    void keyAndText_data()
    {
        // The item text stored under key 7.
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("allowNone");
        // The key given to setKey; key, text and hint are what the edit reports afterwards.
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        // The comma-separated part is shown after " | " in the text and after two blanks in the
        // hint.
        QTest::newRow("name and code") << "张三,1234" << false << 7 << 7 << "张三 | 1234" << "张三  1234";
        QTest::newRow("integer other-info dropped, bar kept") << "甲|乙`$000000FF" << false << 7 << 7 << "甲|乙"
                                                               << "甲乙";
        QTest::newRow("decimal other-info dropped") << "甲,1`255" << false << 7 << 7 << "甲 | 1" << "甲  1";
        QTest::newRow("other other-info kept") << "甲,1`华东" << false << 7 << 7 << "甲 | 1`华东" << "甲  1`华东";
        // Writing a key with no item, here 8 while only 7 exists, leaves key 0 and an empty text,
        // as does writing -1.
        QTest::newRow("unknown key") << "张三,1234" << false << 8 << 0 << "" << "";
        QTest::newRow("minus one") << "张三,1234" << false << -1 << 0 << "" << "";
        // With AllowNone, key 0 is accepted and shows <无> although no item with key 0 was added.
        QTest::newRow("none item") << "张三,1234" << true << 0 << 0 << "<无>" << "<无>";
    }
    void keyAndText()
    {
        QFETCH(QString, item);
        QFETCH(bool, allowNone);
        QFETCH(int, write);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        TMHDropDownList dd;
        QCOMPARE(dd.Key(), -1);
        // A fresh edit holds key -1 and is read-only.
        QVERIFY(dd.isReadOnly());
        dd.AllowNone = allowNone;
        // The old text makes every row change the text on setKey, including rows that end empty,
        // so exactly one textChanged is expected.
        dd.setText(QStringLiteral("old"));
        dd.AddOrReplaceItem(item, 7);
        QSignalSpy changed(&dd, &QLineEdit::textChanged);
        dd.setKey(write);
        QCOMPARE(dd.Key(), key);
        QCOMPARE(dd.text(), text);
        QCOMPARE(dd.Hint(), hint);
        QCOMPARE(changed.size(), 1); // OnChange fires when the component sets the text
        // The none item heads the items once a key is written.
        QCOMPARE(dd.Items().at(0).key == 0, allowNone);
    }

    void addOrReplaceKeepsPosition()
    {
        TMHDropDownList dd;
        addPeople(&dd);
        dd.setKey(2);
        // Replacing key 2 keeps index 1 and the count of 4, while a new key such as 9 is appended
        // at index 4.
        dd.AddOrReplaceItem(QStringLiteral("李四,020-2"), 2);
        QCOMPARE(dd.Items().size(), 4);
        QCOMPARE(dd.Items().at(1).text, QStringLiteral("李四,020-2"));
        QCOMPARE(dd.Items().indexOfKey(2), 1);
        // Nothing is shown or selected by it.
        QCOMPARE(dd.text(), QStringLiteral("李四 | 13800000002"));
        dd.AddOrReplaceItem(QStringLiteral("赵六"), 9);
        QCOMPARE(dd.Items().size(), 5);
        QCOMPARE(dd.Items().indexOfKey(9), 4);
        // Writing the text from outside changes only the text.
        dd.setText(QStringLiteral("随便"));
        QCOMPARE(dd.Key(), 2);
        // Clear empties both the text and the item list.
        dd.Clear();
        QCOMPARE(dd.text(), QString());
        QVERIFY(dd.Items().isEmpty());
    }

    // Leaving the simple edit keeps the key only when the shown text is an item text.
    void leavingTheSimpleEdit_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("after");
        // Key 1 shows 张三 | 13900000001, which differs from its item text 张三,13900000001, so
        // leaving yields key 0.
        QTest::newRow("item with a code shows other text") << 1 << "" << 0;
        // 王五 has no code, so its shown text equals its item text and key 3 survives leaving.
        QTest::newRow("item without a code") << 3 << "" << 3;
        QTest::newRow("free text equal to an item text") << 0 << "李四,13800000002" << 2;
        // ZS01 matches the item text 长沙物流,zs01 only when letter case is ignored, giving key 4.
        QTest::newRow("free text, letter case ignored") << 0 << "长沙物流,ZS01" << 4;
        QTest::newRow("free text") << 0 << "新人" << 0;
    }
    void leavingTheSimpleEdit()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(int, after);
        Host h(ddlsSimple);
        addPeople(h.dd);
        h.dd->setKey(key);
        if (!typed.isEmpty())
            h.dd->setText(typed);
        // Moving focus to the next field is the leaving that the key depends on.
        h.after->setFocus();
        QCOMPARE(h.dd->Key(), after);
    }

    // --- Openings ---------------------------------------------------------------------------

    void openings_data()
    {
        QTest::addColumn<TMHDropDownListStyle>("style");
        QTest::addColumn<bool>("items");
        QTest::addColumn<bool>("allowNone");
        // The lookup edit's text before the key; the last column is the search edit's text once
        // the drop-down is open.
        QTest::addColumn<QString>("text");     // the edit's text
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("search");  // the search edit afterwards
        QTest::newRow("F4") << ddlsSimple << true << false << "ab" << false << int(Qt::Key_F4) << "" << true << "";
        QTest::newRow("down") << ddlsSimple << true << false << "ab" << false << int(Qt::Key_Down) << "" << true << "";
        // With the cursor at the end of ab, the simple style opens with the typed z appended, so
        // the search is abz.
        QTest::newRow("letter, simple: appended to the text") << ddlsSimple << true << false << "ab" << false
                                                              << int(Qt::Key_Z) << "z" << true << "abz";
        // With ab selected the letter replaces the selection, so the search is just z.
        QTest::newRow("letter, simple: replaces the selection") << ddlsSimple << true << false << "ab" << true
                                                                << int(Qt::Key_Z) << "z" << true << "z";
        QTest::newRow("letter, simple, no items") << ddlsSimple << false << false << "" << false << int(Qt::Key_Z)
                                                  << "z" << true << "z";
        // Backspace at the end of ab opens with a, and Delete over a selection opens with an empty
        // search.
        QTest::newRow("backspace, simple") << ddlsSimple << true << false << "ab" << false
                                           << int(Qt::Key_Backspace) << "" << true << "a";
        QTest::newRow("delete, simple, selection") << ddlsSimple << true << false << "ab" << true
                                                   << int(Qt::Key_Delete) << "" << true << "";
        // The standard style ignores the edit's text: the search holds only the typed letter.
        QTest::newRow("letter, standard: search starts empty") << ddlsStandard << true << false << "ab" << false
                                                               << int(Qt::Key_Z) << "z" << true << "z";
        // With no items and no none row there is nothing to list, so the standard style does not
        // open; with AllowNone it opens.
        QTest::newRow("letter, standard, no items") << ddlsStandard << false << false << "" << false
                                                    << int(Qt::Key_Z) << "z" << false << "";
        QTest::newRow("letter, standard, none allowed") << ddlsStandard << false << true << "" << false
                                                        << int(Qt::Key_Z) << "z" << true << "z";
        // Backspace opens the simple style but not the standard one.
        QTest::newRow("backspace, standard") << ddlsStandard << true << false << "ab" << false
                                             << int(Qt::Key_Backspace) << "" << false << "";
        QTest::newRow("blank does not open") << ddlsSimple << true << false << "ab" << false << int(Qt::Key_Space)
                                             << " " << false << "";
    }
    void openings()
    {
        QFETCH(TMHDropDownListStyle, style);
        QFETCH(bool, items);
        QFETCH(bool, allowNone);
        QFETCH(QString, text);
        QFETCH(bool, selectAll);
        QFETCH(int, key);
        QFETCH(QString, keyText);
        QFETCH(bool, opens);
        QFETCH(QString, search);
        Host h(style);
        h.dd->AllowNone = allowNone;
        if (items)
            addPeople(h.dd);
        int dropDowns = 0;
        // Counts dropDown signals; exactly one is expected when the drop-down opens and none
        // otherwise.
        connect(h.dd, &TMHDropDownList::dropDown, h.dd, [&] { ++dropDowns; });
        h.dd->setText(text);
        // selectAll or a cursor at the end without selection decides whether the typed character
        // replaces or follows the text in the simple-style rows.
        if (selectAll)
            h.dd->selectAll();
        else
            h.dd->end(false);
        QTest::keyClick(h.dd, Qt::Key(key), Qt::NoModifier);
        Q_UNUSED(keyText);
        QCOMPARE(h.drop() != nullptr, opens);
        QCOMPARE(dropDowns, opens ? 1 : 0);
        // The edit itself never takes the typed character.
        QCOMPARE(h.dd->text(), text);
        if (!opens)
            return;
        // The search edit gets the text and the focus, so further typing narrows the list.
        QCOMPARE(h.drop()->edit->text(), search);
        QCOMPARE(QApplication::focusWidget(), h.drop()->edit);
        QTest::keyClick(h.drop()->edit, Qt::Key_Escape);
        // Esc only queues the drop-down's deletion; settle() runs it so drop() returns null.
        settle();
        QVERIFY(!h.drop());
    }

    void buttonAndAltDownOpenTheFullList()
    {
        Host h(ddlsSimple);
        addPeople(h.dd);
        h.dd->setText(QStringLiteral("李"));
        // Alt+Down opens the full list even though the text is 李: the search starts empty and all
        // 4 rows are listed.
        QTest::keyClick(h.dd, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(h.drop());
        QCOMPARE(h.drop()->edit->text(), QString());
        QCOMPARE(h.listed().size(), 4);
        QTest::keyClick(h.drop()->edit, Qt::Key_Escape);
        // The drop button is an action found among the edit's children by its object name.
        QAction *button = h.dd->findChild<QAction *>(QStringLiteral("dropButton"));
        QVERIFY(button);
        button->trigger();
        QVERIFY(h.drop());
        QCOMPARE(h.listed().size(), 4);
        // One drop-down at a time.
        TDropFM *first = h.drop();
        // A second trigger while open keeps the same drop-down rather than opening another.
        button->trigger();
        QCOMPARE(h.drop(), first);
    }

    // The search: initials, containment, the first row current, input-method text.
    void searchNarrowsTheRows()
    {
        Host h(ddlsSimple);
        addPeople(h.dd);
        // The z key opens the simple style with search z, which lists 张三 and 长沙物流 and no other
        // row.
        QTest::keyClick(h.dd, Qt::Key_Z);
        TDropFM *d = h.drop();
        QVERIFY(d);
        QCOMPARE(h.listed(), (QStringList{"张三", "长沙物流"}));
        QTest::keyClick(d->edit, Qt::Key_S);
        QCOMPARE(h.listed(), (QStringList{"张三", "长沙物流"})); // ZS, and code zs01
        // The first listed row is current after each search, so picking without moving gives key
        // 1.
        QCOMPARE(d->currentRow(), 0);
        QCOMPARE(d->pickedKey(), 1);
        QVERIFY(d->codeColumnShown());
        QTest::keyClick(d->edit, Qt::Key_Down);
        QCOMPARE(d->pickedKey(), 4);
        // Down from the last listed row keeps row 1 current rather than wrapping.
        QTest::keyClick(d->edit, Qt::Key_Down); // stays on the last row
        QCOMPARE(d->currentRow(), 1);
        d->edit->clear();
        // Text committed by an input method narrows the list as typed letters do.
        commit(d->edit, QStringLiteral("李"));
        QCOMPARE(d->edit->text(), QStringLiteral("李"));
        QCOMPARE(h.listed(), (QStringList{"李四"}));
        // Both phone numbers contain 0000 and zs01 does not; that 张三 and 李四 are listed shows the
        // surrounding blanks play no part in matching.
        d->edit->setText(QStringLiteral("  0000 "));
        QCOMPARE(h.listed(), (QStringList{"张三", "李四"}));
        d->edit->setText(QStringLiteral("王"));
        QCOMPARE(h.listed(), (QStringList{"王五"}));
        // Only 王五 is listed and it has no code, and the code column is hidden.
        QVERIFY(!d->codeColumnShown());
        d->edit->setText(QStringLiteral("没有"));
        // A search that matches nothing leaves an empty list with the drop-down still open.
        QVERIFY(h.listed().isEmpty());
        d->edit->clear();
        QCOMPARE(h.listed().size(), 4);
    }

    // The key held before opening is current; the opening text locates its item.
    void openingLocates()
    {
        Host h(ddlsStandard);
        addPeople(h.dd);
        // Key 3 is 王五 at row 2, so opening with an empty text makes row 2 current.
        h.dd->setKey(3);
        h.dd->OpenDropDown(QString(), false, 0, 0);
        QCOMPARE(h.drop()->currentRow(), 2);
        QCOMPARE(h.drop()->pickedKey(), 3);
        QTest::keyClick(h.drop()->edit, Qt::Key_Escape);
        // By the start of the name, then by the first initial (长 is C and Z).
        h.dd->OpenDropDown(QStringLiteral("李"), true, 1, 0);
        QCOMPARE(h.drop()->pickedKey(), 2);
        QTest::keyClick(h.drop()->edit, Qt::Key_Escape);
        h.dd->OpenDropDown(QStringLiteral("c"), true, 1, 0);
        QCOMPARE(h.drop()->pickedKey(), 4);
        QTest::keyClick(h.drop()->edit, Qt::Key_Escape);
    }

    // --- Closing outcomes: gesture → Key, text, OnCloseUp, focus ------------------------

    void closing_data()
    {
        QTest::addColumn<TMHDropDownListStyle>("style");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Gesture>("gesture");
        // -1 installs no OnAddNew handler; -2 makes the handler give id 3 with display turned off;
        // other values are given as the new id.
        QTest::addColumn<int>("newId");     // what OnAddNew gives (-1: no handler)
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("closeUps");
        QTest::addColumn<bool>("focusMoved");
        // Before each: Key 2 (李四 | 13800000002).
        const QString li = QStringLiteral("李四 | 13800000002");
        const QString zhang = QStringLiteral("张三 | 13900000001");
        // zs lists 张三 first, so Enter picks key 1 and one closeUp is emitted.
        QTest::newRow("simple: Enter picks") << ddlsSimple << "zs" << Gesture::Enter << -1 << 1 << zhang << 1 << false;
        QTest::newRow("simple: click picks") << ddlsSimple << "zs" << Gesture::ClickRow << -1 << 1 << zhang << 1
                                             << false;
        // ls picks 李四, the key already held, so no closeUp is emitted.
        QTest::newRow("simple: Enter on the same") << ddlsSimple << "ls" << Gesture::Enter << -1 << 2 << li << 0
                                                   << false;
        // With nothing listed, Enter in the simple style keeps the typed text with key 0, and
        // focus moves to the next field.
        QTest::newRow("simple: Enter, nothing listed") << ddlsSimple << "新人" << Gesture::Enter << -1 << 0 << "新人"
                                                       << 1 << true;
        QTest::newRow("simple: Tab keeps free text") << ddlsSimple << "zs" << Gesture::Tab << -1 << 0 << "zs" << 1
                                                     << true;
        // Tab on a text equal to an item text, 王五, gives that item's key 3.
        QTest::newRow("simple: Tab on an item text") << ddlsSimple << "王五" << Gesture::Tab << -1 << 3 << "王五"
                                                     << 1 << true;
        QTest::newRow("simple: Esc changes nothing") << ddlsSimple << "zs" << Gesture::Esc << -1 << 2 << li << 0
                                                     << false;
        QTest::newRow("simple: drop button keeps free text") << ddlsSimple << "新人" << Gesture::DropButton << -1
                                                             << 0 << "新人" << 1 << false;
        QTest::newRow("simple: click elsewhere keeps free text") << ddlsSimple << "新人" << Gesture::ClickElsewhere
                                                                 << -1 << 0 << "新人" << 1 << true;
        QTest::newRow("standard: Enter picks") << ddlsStandard << "zs" << Gesture::Enter << -1 << 1 << zhang << 1
                                               << false;
        // In the standard style, Esc, Tab and a click elsewhere all bring back key 2 and its text
        // without a closeUp.
        QTest::newRow("standard: Esc restores") << ddlsStandard << "zs" << Gesture::Esc << -1 << 2 << li << 0 << false;
        QTest::newRow("standard: Tab restores, moves on") << ddlsStandard << "zs" << Gesture::Tab << -1 << 2 << li
                                                          << 0 << true;
        QTest::newRow("standard: click elsewhere restores") << ddlsStandard << "zs" << Gesture::ClickElsewhere << -1
                                                            << 2 << li << 0 << true;
        QTest::newRow("standard: Enter, nothing listed, new entry shown") << ddlsStandard << "没有" << Gesture::Enter
                                                                          << 0 << 2 << li << 0 << false;
        // The handler gives 3, so key 3 and 王五 are shown with one closeUp; giving 0 changes
        // nothing.
        QTest::newRow("new entry made") << ddlsStandard << "" << Gesture::NewButton << 3 << 3 << "王五" << 1 << false;
        QTest::newRow("new entry declined") << ddlsStandard << "" << Gesture::NewButton << 0 << 2 << li << 0 << false;
        // Here the handler gives id 3 but turns display off, and key 2 with its text stays.
        QTest::newRow("new entry without display") << ddlsStandard << "" << Gesture::NewButton << -2 << 2 << li << 0
                                                   << false;
    }
    void closing()
    {
        QFETCH(TMHDropDownListStyle, style);
        QFETCH(QString, typed);
        QFETCH(Gesture, gesture);
        QFETCH(int, newId);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, closeUps);
        QFETCH(bool, focusMoved);
        Host h(style);
        addPeople(h.dd);
        h.dd->setKey(2);
        if (newId != -1)
            h.dd->OnAddNew = [newId](TMHDropDownList *, int &id, bool &display) {
                QCOMPARE(id, 0);
                QVERIFY(display);
                if (newId == -2) {
                    id = 3;
                    display = false;
                } else {
                    id = newId;
                }
            };
        // F4 opens with an empty search, which the commit then fills.
        QTest::keyClick(h.dd, Qt::Key_F4);
        TDropFM *d = h.drop();
        QVERIFY(d);
        // Tracks the drop-down's deletion, which happens only once settle() has run the queued
        // deletes.
        QPointer<TDropFM> alive(d);
        commit(d->edit, typed);
        QCOMPARE(d->edit->text(), typed);
        switch (gesture) {
        case Gesture::Enter:
            QTest::keyClick(d->edit, Qt::Key_Return);
            break;
        case Gesture::ClickRow: {
            // The centre of row 0 in column 1; the click goes to the list's viewport, which takes
            // mouse input.
            const QRect r = d->dxTreeList->visualRect(d->dxTreeList->model()->index(0, 1));
            QTest::mouseClick(d->dxTreeList->viewport(), Qt::LeftButton, {}, r.center());
            break;
        }
        case Gesture::Tab:
            QTest::keyClick(d->edit, Qt::Key_Tab);
            break;
        case Gesture::Esc:
            QTest::keyClick(d->edit, Qt::Key_Escape);
            break;
        case Gesture::DropButton:
            // The search edit carries a drop button of its own under the same object name.
            d->edit->findChild<QAction *>(QStringLiteral("dropButton"))->trigger();
            break;
        case Gesture::ClickElsewhere:
            // The press on the other field closes the drop-down and goes on there.
            QTest::mouseClick(h.after, Qt::LeftButton, {}, QPoint(5, 5));
            break;
        case Gesture::NewButton:
            // The new-entry panel must be visible before its button is clicked.
            QVERIFY(d->pnlNew->isVisible());
            d->newButton->click();
            break;
        }
        settle();
        QVERIFY(!h.drop());
        QVERIFY(!alive);
        QCOMPARE(h.dd->Key(), key);
        QCOMPARE(h.dd->text(), text);
        QCOMPARE(h.closeUps, closeUps);
        // The window's focus field (the offscreen platform leaves no window
        // active once the drop-down has been shown and hidden).
        QCOMPARE(h.window.focusWidget(), focusMoved ? static_cast<QWidget *>(h.after) : h.dd);
    }

    // --- A click on another field leaves the drop-down ------------------------------------

    // The clerk types into the lookup edit, clicks the next field while the
    // drop-down is open and goes on typing: the drop-down closes as a Tab
    // would and what is typed next goes into the clicked field. The click
    // comes either straight to the field's widget or through the window, as
    // the platform delivers it while a pop-up is open.
    void clickOnAnotherFieldLeaves_data()
    {
        QTest::addColumn<TMHDropDownListStyle>("style");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("throughWindow");
        // With typed zs two rows are listed; xinren and qq list none.
        QTest::addColumn<int>("rows");    // listed when clicked
        QTest::addColumn<QString>("text"); // the lookup edit's afterwards
        QTest::addColumn<int>("key");
        const QString li = QStringLiteral("李四 | 13800000002");
        for (bool window : {false, true}) {
            const char *how = window ? " (through the window)" : " (on the widget)";
            // The simple style keeps the free text zs with key 0, while the standard style
            // restores key 2 and its text.
            QTest::addRow("simple, rows listed%s", how) << ddlsSimple << "zs" << window << 2 << "zs" << 0;
            QTest::addRow("simple, nothing matches%s", how) << ddlsSimple << "xinren" << window << 0 << "xinren" << 0;
            QTest::addRow("standard%s", how) << ddlsStandard << "zs" << window << 2 << li << 2;
            QTest::addRow("standard, nothing matches%s", how) << ddlsStandard << "qq" << window << 0 << li << 2;
            // Check-box rows end with an empty text and key 2.
            QTest::addRow("check boxes%s", how) << ddlsCheckBox << "zs" << window << 2 << "" << 2;
        }
    }
    void clickOnAnotherFieldLeaves()
    {
        QFETCH(TMHDropDownListStyle, style);
        QFETCH(QString, typed);
        QFETCH(bool, throughWindow);
        QFETCH(int, rows);
        QFETCH(QString, text);
        QFETCH(int, key);
        Host h(style);
        addPeople(h.dd);
        // The simple style searches from its text, so it starts empty.
        if (style != ddlsSimple)
            h.dd->setKey(2);
        // The first key opens the drop-down, the rest go where the keyboard is.
        QTest::keyClick(h.dd, typed.at(0).toLatin1());
        QTest::keyClicks(nullptr, typed.mid(1));
        TDropFM *d = h.drop();
        QVERIFY(d);
        QPointer<TDropFM> alive(d);
        QCOMPARE(d->edit->text(), typed);
        QCOMPARE(d->rowCount(), rows);
        // The field above: the list hangs below the lookup edit.
        const QPoint at(5, 5);
        // The click point on the upper field must lie outside the drop-down, or the press would
        // land on the list instead.
        QVERIFY(!d->geometry().contains(h.before->mapToGlobal(at)));
        if (throughWindow)
            QTest::mouseClick(h.window.windowHandle(), Qt::LeftButton, {}, h.before->mapTo(&h.window, at));
        else
            QTest::mouseClick(h.before, Qt::LeftButton, {}, at);
        // The drop-down is gone as soon as the click returns, before any queued work runs.
        QVERIFY(!h.drop());
        settle();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(h.before));
        // Typing after the click must go into the clicked field and leave the lookup edit's text
        // untouched.
        QTest::keyClicks(nullptr, QStringLiteral("13800000000"));
        QVERIFY(!alive);
        QCOMPARE(h.before->text(), QStringLiteral("13800000000"));
        QCOMPARE(h.dd->text(), text);
        QCOMPARE(h.dd->Key(), key);
    }

    // --- Check-box style ----------------------------------------------------------------

    void ticksKeepKeyOrder()
    {
        Host h(ddlsCheckBox);
        // Added in key order 5, 10, 1, 3, so the rows are 五号, 十号, 一号, 三号.
        h.dd->AddOrReplaceItem(QStringLiteral("五号"), 5);
        h.dd->AddOrReplaceItem(QStringLiteral("十号"), 10);
        h.dd->AddOrReplaceItem(QStringLiteral("一号"), 1);
        h.dd->AddOrReplaceItem(QStringLiteral("三号"), 3);
        // Keys are passed as strings; 99 has no item and is dropped.
        h.dd->setSelectedKeys({QStringLiteral("3"), QStringLiteral("99")});
        // A key without an item is dropped.
        QCOMPARE(h.dd->SelectedKeys(), (QStringList{"3"}));
        QCOMPARE(h.dd->text(), QStringLiteral("三号"));
        QTest::keyClick(h.dd, Qt::Key_F4);
        TDropFM *d = h.drop();
        QVERIFY(d);
        QVERIFY(!d->dxTreeList->isColumnHidden(DropListModel::CheckBox));
        QVERIFY(d->rowTicked(3));
        // Ticks in list order 十号, 五号 land in key order.
        d->clickRow(1);
        d->clickRow(0);
        QVERIFY(d->isVisible()); // a click ticks, the drop-down stays
        QCOMPARE(h.dd->SelectedKeys(), (QStringList{"3", "5", "10"}));
        QCOMPARE(h.dd->SelectedNames(), (QStringList{"三号", "五号", "十号"}));
        // The text joins the ticked names with semicolons in key order.
        QCOMPARE(h.dd->text(), QStringLiteral("三号;五号;十号"));
        // Space ticks the current row and types no blank.
        d->setCurrentRow(2);
        QTest::keyClick(d->edit, Qt::Key_Space);
        QCOMPARE(d->edit->text(), QString());
        QCOMPARE(h.dd->SelectedKeys(), (QStringList{"1", "3", "5", "10"}));
        d->clickRow(3); // untick 三号
        QCOMPARE(h.dd->SelectedKeys(), (QStringList{"1", "5", "10"}));
        // Esc closes but keeps the ticks made while open; the text afterwards is 一号;五号;十号.
        QTest::keyClick(d->edit, Qt::Key_Escape);
        settle();
        QCOMPARE(h.dd->text(), QStringLiteral("一号;五号;十号"));
        QCOMPARE(h.dd->Key(), -1); // the check-box style keeps no key
        // Reopened, the names in the text are ticked.
        h.dd->setSelectedKeys({});
        // With no selected keys, the names in the text decide the ticks: 三号 and 十号 are rows 3 and
        // 1, giving keys 3 and 10.
        h.dd->setText(QStringLiteral("三号;十号"));
        QTest::keyClick(h.dd, Qt::Key_F4);
        QVERIFY(h.drop()->rowTicked(1));
        QVERIFY(h.drop()->rowTicked(3));
        QCOMPARE(h.drop()->tickedKeys(), (QStringList{"3", "10"}));
        QTest::keyClick(h.drop()->edit, Qt::Key_Return);
        settle();
    }

    void wholeNamesAreSelected()
    {
        Host h(ddlsCheckBox);
        h.dd->SupportKeyboardDeleteItem = true;
        h.dd->AddOrReplaceItem(QStringLiteral("甲"), 1);
        h.dd->AddOrReplaceItem(QStringLiteral("乙乙"), 2);
        h.dd->AddOrReplaceItem(QStringLiteral("丙"), 3);
        h.dd->setSelectedKeys({"1", "2", "3"});
        QCOMPARE(h.dd->text(), QStringLiteral("甲;乙乙;丙"));
        // A click inside 乙乙 (text 甲;乙乙;丙) selects that whole name.
        h.dd->setCursorPosition(3);
        const QPoint at = h.dd->rect().center();
        // Only a release is sent; the cursor position set just before stands in for where the
        // press put it.
        QMouseEvent release(QEvent::MouseButtonRelease, at, h.dd->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(h.dd, &release);
        QCOMPARE(h.dd->selectedText(), QStringLiteral("乙乙"));
        // Entering the edit selects the whole text.
        h.after->setFocus();
        // Focus leaves and comes back, so the edit is entered again.
        h.dd->setFocus(Qt::OtherFocusReason);
        QCOMPARE(h.dd->selectedText(), h.dd->text());
    }

    // --- Pages and the none row --------------------------------------------------------

    void pagesAndNoneRow_data()
    {
        QTest::addColumn<bool>("allFirst");
        QTest::newRow("all page first") << true;
        QTest::newRow("all page last") << false;
    }
    void pagesAndNoneRow()
    {
        QFETCH(bool, allFirst);
        Host h(ddlsStandard);
        h.dd->AllowNone = true;
        // The all page shows every item; with an empty ShowAllCaption it is titled 全部.
        h.dd->ShowAllPage = true;
        h.dd->ShowAllCaption = QString(); // shows 全部
        h.dd->ShowAllPageFirst = allFirst;
        // Captions and values are paired by index: items whose part after the backtick is E go to
        // 华东, those with the second value go to 华南.
        h.dd->ColumnNameList = {QStringLiteral("华东"), QStringLiteral("华南")};
        h.dd->ColumnValueList = {QStringLiteral("E"), QStringLiteral("$000000FF")};
        h.dd->AddOrReplaceItem(QStringLiteral("上海,sh`E"), 1);
        h.dd->AddOrReplaceItem(QStringLiteral("广州,gz`$000000FF"), 2);
        h.dd->AddOrReplaceItem(QStringLiteral("杭州,hz`E"), 3);
        // W matches no page value, so 拉萨 is listed only on the all page.
        h.dd->AddOrReplaceItem(QStringLiteral("拉萨,ls`W"), 4);
        h.dd->setKey(0);
        QCOMPARE(h.dd->text(), QStringLiteral("<无>"));
        QTest::keyClick(h.dd, Qt::Key_F4);
        TDropFM *d = h.drop();
        QVERIFY(d);
        QVERIFY(d->PnlPage->isVisible());
        // With the all page first the indexes are 0, 1, 2 for all, east and south; otherwise east
        // 0, south 1, all 2.
        const int all = allFirst ? 0 : 2, east = allFirst ? 1 : 0, south = allFirst ? 2 : 1;
        QCOMPARE(d->pageCount(), 3);
        QCOMPARE(d->pageCaption(all), QStringLiteral("全部"));
        QCOMPARE(d->pageCaption(east), QStringLiteral("华东"));
        // Page 0 is current on opening: the all page in the first row, 华东 in the second.
        QCOMPARE(d->currentPage(), 0);
        // The none row heads every page's unfiltered list.
        const QStringList allRows{"<无>", "上海", "广州", "杭州", "拉萨"};
        QCOMPARE(h.listed(), allFirst ? allRows : (QStringList{"<无>", "上海", "杭州"}));
        d->showPage(south);
        QCOMPARE(h.listed(), (QStringList{"<无>", "广州"}));
        // A row of no page is listed on the all page only.
        d->showPage(all);
        QCOMPARE(h.listed(), allRows);
        // A search goes to the all page; the none row only when it matches.
        d->showPage(east);
        // z occurs in the codes gz and hz but not in sh or ls; the search switches to the all page
        // and lists 广州 and 杭州.
        d->edit->setText(QStringLiteral("z"));
        QCOMPARE(d->currentPage(), all);
        QCOMPARE(h.listed(), (QStringList{"广州", "杭州"}));
        // 无 matches the none row's text, so only it is listed.
        d->edit->setText(QStringLiteral("无"));
        QCOMPARE(h.listed(), (QStringList{"<无>"}));
        // Choosing a page clears the search and lists the page unfiltered again.
        d->showPage(east);
        QCOMPARE(d->edit->text(), QString());
        QCOMPARE(h.listed(), (QStringList{"<无>", "上海", "杭州"}));
        // Picking the none row gives key 0.
        d->setCurrentRow(0);
        QTest::keyClick(d->edit, Qt::Key_Return);
        settle();
        QCOMPARE(h.dd->Key(), 0);
    }

    void searchWithoutAllPageStaysOnItsPage()
    {
        Host h(ddlsStandard);
        h.dd->ColumnNameList = {QStringLiteral("华东"), QStringLiteral("华南")};
        h.dd->ColumnValueList = {QStringLiteral("E"), QStringLiteral("S")};
        h.dd->AddOrReplaceItem(QStringLiteral("上海`E"), 1);
        h.dd->AddOrReplaceItem(QStringLiteral("汕头`S"), 2);
        // Key 2 is 汕头, whose value S puts it on page 1.
        h.dd->setKey(2);
        QTest::keyClick(h.dd, Qt::Key_F4);
        TDropFM *d = h.drop();
        // The key held before opening brings its page forward.
        QCOMPARE(d->currentPage(), 1);
        QCOMPARE(d->pickedKey(), 2);
        d->showPage(0);
        // Without an all page the search stays on page 0 and matches only its rows, so 汕头 is not
        // listed although it matches s.
        d->edit->setText(QStringLiteral("s"));
        QCOMPARE(d->currentPage(), 0);
        QCOMPARE(h.listed(), (QStringList{"上海"}));
        QTest::keyClick(d->edit, Qt::Key_Escape);
        settle();
    }

    // --- Placement --------------------------------------------------------------------

    void placement_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("visible");
        // The visible rows for each item count: 0 rows give 1, 5 give 6, 9 give 10, and from 10
        // rows on the count is 12.
        QTest::newRow("no rows") << 0 << 1;
        QTest::newRow("5 rows") << 5 << 6;
        QTest::newRow("9 rows") << 9 << 10;
        QTest::newRow("10 rows") << 10 << 12;
        QTest::newRow("12 rows") << 12 << 12;
        QTest::newRow("40 rows") << 40 << 12;
    }
    void placement()
    {
        QFETCH(int, rows);
        QFETCH(int, visible);
        Host h(ddlsSimple);
        for (int i = 1; i <= rows; ++i)
            h.dd->AddOrReplaceItem(QStringLiteral("客户%1,1390000%2").arg(i).arg(i, 4, 10, QChar(u'0')), i);
        QTest::keyClick(h.dd, Qt::Key_F4);
        TDropFM *d = h.drop();
        QVERIFY(d);
        const DropPlacement &p = d->placement();
        QVERIFY(!p.upward);
        // For 5 rows: 6 row heights plus the edit's height plus 3 pixels.
        QCOMPARE(d->height(), visible * d->rowHeight() + h.dd->height() + 3);
        // The search edit lies exactly over the lookup edit; right edges aligned.
        QCOMPARE(d->edit->mapToGlobal(QPoint(0, 0)), h.dd->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(d->edit->size(), h.dd->size());
        // The drop-down's right edge is the lookup edit's right edge, so any extra width goes to
        // the left.
        QCOMPARE(d->geometry().right(), h.dd->mapToGlobal(QPoint(h.dd->width() - 1, 0)).x());
        QVERIFY(d->width() >= h.dd->width());
        // The list starts one pixel below the search edit's height.
        QCOMPARE(QRect(d->dxTreeList->mapTo(d, QPoint(0, 0)), d->dxTreeList->size()).top(), h.dd->height() + 1);
        QTest::keyClick(d->edit, Qt::Key_Escape);
        settle();
    }

    void placementNearTheBottomOpensUpward()
    {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // The window sits 140 pixels above the work area's bottom, leaving too little room below
        // for 12 rows.
        Host h(ddlsSimple, QPoint(work.left() + 20, work.bottom() - 140));
        for (int i = 1; i <= 12; ++i)
            h.dd->AddOrReplaceItem(QStringLiteral("客户%1").arg(i), i);
        QTest::keyClick(h.dd, Qt::Key_F4);
        TDropFM *d = h.drop();
        QVERIFY(d);
        QVERIFY(d->placement().upward);
        // The search edit at the bottom, over the lookup edit; the list above it.
        QCOMPARE(d->edit->mapToGlobal(QPoint(0, 0)), h.dd->mapToGlobal(QPoint(0, 0)));
        // Opening upward keeps the bottoms of the drop-down and the lookup edit level, with the
        // list above the search edit.
        QCOMPARE(d->geometry().bottom(), h.dd->mapToGlobal(QPoint(0, h.dd->height() - 1)).y());
        QVERIFY(d->dxTreeList->mapToGlobal(QPoint(0, 0)).y() < h.dd->mapToGlobal(QPoint(0, 0)).y());
        QTest::keyClick(d->edit, Qt::Key_Escape);
        settle();
    }

    void placementRules_data()
    {
        QTest::addColumn<QRect>("edit");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QRect>("form");
        // Narrow rows: the edit's width.
        QTest::newRow("fits the edit") << QRect(300, 100, 200, 24) << 150 << 0 << 3 << QRect(300, 100, 200, 4 * 18 + 27);
        // Wider rows: its own 289 pixels, growing to the left.
        QTest::newRow("own width") << QRect(300, 100, 200, 24) << 260 << 0 << 3 << QRect(211, 100, 289, 4 * 18 + 27);
        // Not past the screen's left edge.
        QTest::newRow("left edge") << QRect(10, 100, 200, 24) << 260 << 0 << 3 << QRect(0, 100, 289, 4 * 18 + 27);
        // The new-entry button's need; without rows, the edit or the button.
        QTest::newRow("button") << QRect(300, 100, 200, 24) << 150 << 320 << 3 << QRect(180, 100, 320, 4 * 18 + 27 + 26);
        // With no rows one row height is still kept: 18 + 27 = 45.
        QTest::newRow("no rows") << QRect(300, 100, 200, 24) << 0 << 0 << 0 << QRect(300, 100, 200, 18 + 27);
        // Near the bottom: upward, bottoms aligned.
        QTest::newRow("upward") << QRect(300, 650, 200, 24) << 150 << 0 << 12 << QRect(300, 674 - (12 * 18 + 27), 200, 12 * 18 + 27);
    }
    void placementRules()
    {
        QFETCH(QRect, edit);
        QFETCH(int, columns);
        QFETCH(int, button);
        QFETCH(int, rows);
        QFETCH(QRect, form);
        DropPlacementInput in;
        in.edit = edit;
        // A work area of 1000 × 700 with 18-pixel rows; the rows above are checked against it.
        in.workArea = QRect(0, 0, 1000, 700);
        in.rows = rows;
        in.rowHeight = 18;
        in.columnsWidth = columns;
        in.buttonWidth = button;
        // The new-entry panel adds 26 pixels only when a button width is given, as in the button
        // row: 4 × 18 + 27 + 26.
        in.panelHeight = button ? 26 : 0;
        const DropPlacement p = PlaceDropDown(in);
        QCOMPARE(p.form, form);
        QCOMPARE(p.search.size(), edit.size());
        // The search rectangle is relative to the form, so adding the form's corner must give the
        // edit's corner.
        QCOMPARE(p.search.topLeft() + p.form.topLeft(), edit.topLeft());
    }

    // --- Looking at it ---------------------------------------------------------------

    void grabPagedCheckBoxDropDown()
    {
        // Without a grab folder the test is skipped, not failed.
        if (grabDir().isEmpty())
            QSKIP("HENGTU_GRAB_DIR names no folder");
        Host h(ddlsCheckBox, QPoint(200, 60));
        h.window.resize(300, 120);
        h.dd->ShowAllPage = true;
        h.dd->ShowAllCaption = QStringLiteral("所有网点");
        h.dd->ColumnNameList = {QStringLiteral("华东"), QStringLiteral("华南"), QStringLiteral("停用")};
        h.dd->ColumnValueList = {QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("$000000FF")};
        // Four east items and three south items take keys 1 to 7, and the last item, on the third
        // page, takes key 8.
        const QStringList east{"上海站,SH01", "杭州站,HZ02", "南京站,NJ03", "苏州站,SZ04"};
        const QStringList south{"广州站,GZ01", "深圳站,SZ02", "厦门站,XM03"};
        int key = 1;
        for (const QString &s : east)
            h.dd->AddOrReplaceItem(s + QStringLiteral("`E"), key++);
        for (const QString &s : south)
            h.dd->AddOrReplaceItem(s + QStringLiteral("`S"), key++);
        h.dd->AddOrReplaceItem(QStringLiteral("旧站,OLD`$000000FF"), key++);
        // Keys 2 and 6 start ticked.
        h.dd->setSelectedKeys({"2", "6"});
        QTest::keyClick(h.dd, Qt::Key_F4);
        TDropFM *d = h.drop();
        QVERIFY(d);
        d->clickRow(1);
        settle();
        // The PNG shows the window with the open drop-down over it; a failed save fails the test.
        QVERIFY(canvas(&h.window, d).save(QDir(grabDir()).filePath(QStringLiteral("dropdown_checkbox_pages.png"))));
        QTest::keyClick(d->edit, Qt::Key_Escape);
        settle();
    }
};

HENGTU_TEST_MAIN(DropDownTest)
#include "tst_dropdown.moc"
