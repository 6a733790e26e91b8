// The waybill form and the order editor under a clerk's keyboard, on a real
// database: dates typed and stored, the server's today, Escape that closes
// nothing, Enter on the save question, amounts replaced when typed into, the
// wheel over the form's pages, and the order's destination-branch list.
#include "orderfixture.h"
#include "schema/schema.h"
#include "system/systemini.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_zhidan.h"
#include "platform/ui/amountedit.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

using namespace ordertest;
using Setup = std::function<void(TF_zhidan *)>;
// Registers the callback type with Qt's meta-type system so a Setup can be carried in a QVariant,
// such as a QTest data column.
Q_DECLARE_METATYPE(Setup)

namespace {

// Gives a date in the same yyyy-MM-dd text the date editors show, so a date such as 3 November
// 2025 compares as "2025-11-03".
QString iso(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

void lookup(const char *category, const char *name)
{
    // Stores the name as both 编码 and 名称 with 停用 "0", so the lookup row is active; initTestCase
    // adds the delivery mode and the goods name this way.
    db().exec("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, ?)",
              {QString::fromUtf8(category), QString::fromUtf8(name), QString::fromUtf8(name), "0"});
}

// What a save needs, typed as a clerk would leave it; freight 100 paid now.
void fillValid(TF_zhidan *f)
{
    f->mudz->setText(QStringLiteral("上海"));
    // On a combo that is not editable, setCurrentText only selects an existing item, so 西安 has to
    // be one of the branch names addBranches put in the list.
    f->mudwd->setCurrentText(QStringLiteral("西安"));
    f->Edit5->setText(QStringLiteral("张三"));
    f->Edit13->setText(QStringLiteral("李四"));
    // pinm, jians and yunf are indexed by goods row; index 0 fills only the first row.
    f->pinm[0]->setEditText(QStringLiteral("钢材"));
    f->jians[0]->setValue(2);
    f->yunf[0]->setValue(100);
    f->CheckBox1->setChecked(true);
}

// Tests compare this pointer against the form's fields, so an editable combo must come back as the
// combo, not as its inner line edit; it returns null when no widget has the focus.
QWidget *focused()
{
    QWidget *w = QApplication::focusWidget();
    // The line edit inside an editable combo stands for the combo.
    if (w && w->objectName().isEmpty() && qobject_cast<QComboBox *>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

// Focus changes and key clicks only reach widgets of an active window; if activation times out
// this only warns, so the test goes on and a later focus check fails instead.
void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
}

void wheelOver(QWidget *w, int angle)
{
    // The event is aimed at the centre of the widget, in local and in global coordinates.
    const QPointF at = QRectF(w->rect()).center();
    // The pixel delta is left empty and only the vertical angle is set; 120 eighths of a degree is
    // one ordinary wheel notch, and a negative angle turns the wheel down.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // sendEvent delivers the event synchronously, so its effect can be checked on the next line.
    QApplication::sendEvent(w, &e);
}

// Presses a key on the box as a user would: on the button that has the focus.
void press(QMessageBox *box, Qt::Key key)
{
    // The box has to be shown before it hands out a focus widget; with no button focused the key
    // goes to the box itself.
    box->show();
    QWidget *w = box->focusWidget();
    QTest::keyClick(w ? w : box, key);
}

} // namespace

class EntryKeyboardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Owned here so that cleanup destroys the form after each test, and a later openShown replaces
    // it.
    std::unique_ptr<TF_zhidan> form;

    TF_zhidan *openShown()
    {
        // A fresh form for each test, so nothing typed in an earlier test is carried over.
        form = std::make_unique<TF_zhidan>();
        showActive(form.get());
        // Drops the messages raised while the form was built, so Msg::lastText and Msg::shown
        // report only what the test itself causes.
        Msg::clearShown();
        return form.get();
    }
    QStringList logRemarks()
    {
        // The log's remarks in the order they were written, so last() is the newest entry.
        return column("select 备注 from 操作日志 ORDER BY ID");
    }

private slots:
    void initTestCase()
    {
        // Built once for the whole run; every test function works on this one database.
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        lookup("提货方式", "自提");
        lookup("货物名称", "钢材");
        // Written into the environment's folder before any test builds a form.
        SystemParams p;
        p.startStation = QStringLiteral("广州");
        p.deliveryMode = QStringLiteral("自提");
        p.chargingBasis = QStringLiteral("按数量计费");
        QVERIFY(WriteSystemParams(env->folder(), p));
    }
    void cleanupTestCase() { env.reset(); }
    // Runs before each test function and before each data row, so every row starts with empty
    // waybill tables, both in db() and in the local DM->ADOACC tables.
    void init()
    {
        for (const schema::Table &t : schema::waybillTables())
            db().exec(QStringLiteral("delete from %1").arg(t.name));
        for (const schema::Table &t : schema::waybillLocalTables())
            DM->ADOACC.exec(QStringLiteral("delete from %1").arg(t.name));
        db().exec("delete from 委托单");
        db().exec("delete from 操作日志");
        FrmQdck->XiaoShu = QStringLiteral("2");
        Msg::clearShown();
        // An empty script clears the answers a previous test left for the questions.
        Msg::scriptAnswers({});
    }
    void cleanup()
    {
        // The box runner, the moved server clock and the form are all undone after each test, so a
        // test that fails halfway cannot leave them to the next.
        Msg::setBoxRunner({});
        ServerClock::reset();
        form.reset();
    }

    // --- Dates -------------------------------------------------------------------------

    void typedDatesAreCheckedAndStored()
    {
        TF_zhidan *f = openShown();
        fillValid(f);
        // Enter from the number lands on the date with its text selected.
        f->waybill->setFocus();
        // Enter moves on from the number field; the date has to arrive with its whole text
        // selected, so typing replaces it.
        QTest::keyClick(f->waybill, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget *>(f->tydate));
        QVERIFY(f->tydate->hasSelectedText());
        QTest::keyClicks(f->tydate, "abc");
        // Letters are not taken: the field still holds the today it opened with.
        QCOMPARE(f->tydate->text(), ServerClock::today());
        // A day the month does not have stays as typed, never another date.
        QTest::keyClicks(f->tydate, "2026-02-30");
        // The whole text was replaced, and 30 February is kept exactly as typed rather than rolled
        // into March.
        QCOMPARE(f->tydate->text(), QStringLiteral("2026-02-30"));
        QTest::keyClick(f->tydate, Qt::Key_Return);
        QCOMPARE(f->tydate->text(), QStringLiteral("2026-02-30"));
        // Emptied and left, it stays empty: the save refuses it, never
        // storing the date it held before.
        f->tydate->setFocus(Qt::TabFocusReason);
        // Tab focus selects the whole text, so Delete empties it.
        QTest::keyClick(f->tydate, Qt::Key_Delete);
        QTest::keyClick(f->tydate, Qt::Key_Return);
        QCOMPARE(f->tydate->text(), QString());
        f->tydate->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(f->tydate, "20251103");
        // Eight digits with no separators, "20251103", become "2025-11-03" once Enter is pressed.
        QTest::keyClick(f->tydate, Qt::Key_Return);
        QCOMPARE(f->tydate->text(), QStringLiteral("2025-11-03"));
        // The invoice date may stay empty, or be typed.
        QCOMPARE(f->faprq->text(), QString());
        // The invoice date sits on the second page; the page has to be brought forward before the
        // field can take the focus.
        f->tabs->setCurrentIndex(1);
        f->faprq->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(f->faprq, "2025-11-4");
        // Leaving the field, not pressing Enter, turns the one-digit day "4" into "04".
        f->lingpry->setFocus(Qt::TabFocusReason);
        QCOMPARE(f->faprq->text(), QStringLiteral("2025-11-04"));

        // Read before the save, since the form may change its number afterwards.
        const QString number = f->waybill->text().trimmed();
        // One scripted answer for each question the save asks, in the order seen in
        // enterOnTheSaveQuestionSaves: yes to saving, no to printing, no to entering another.
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Saved);
        // All four dates come back in one row: the consignment date fills 托运日期, 文本日期 and 收款日期,
        // while the invoice date keeps its own value.
        QCOMPARE(column("select 托运日期 || '|' || 文本日期 || '|' || 收款日期 || '|' || 开票日期 from 发货单 "
                        "where 运单号=?",
                        {number}),
                 QStringList{"2025-11-03|2025-11-03|2025-11-03|2025-11-04"});
    }

    void badDatesAreRefusedAtSave_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("impossible consignment date") << "tydate" << "2026-02-30";
        QTest::newRow("letters") << "tydate" << "abc";
        QTest::newRow("consignment date empty") << "tydate" << "";
        // Slashes are refused, while the dashed "2025-11-4" in the test above is accepted and
        // padded.
        QTest::newRow("invoice date in another form") << "faprq" << "2025/11/4";
    }
    void badDatesAreRefusedAtSave()
    {
        // A text the program set meets the check as a typed one does.
        QFETCH(QString, field);
        QFETCH(QString, value);
        TF_zhidan *f = openShown();
        fillValid(f);
        // Found by object name, so each field value in the data must match a DateEdit's
        // objectName.
        auto *d = f->findChild<DateEdit *>(field);
        QVERIFY(d);
        d->setText(value);
        Msg::scriptAnswers({true, false, false});
        QCOMPARE(f->bbSaveClick(), TF_zhidan::SaveResult::Refused);
        QCOMPARE(Msg::lastText(), QStringLiteral("日期格式不正确！"));
        QCOMPARE(Msg::shown().last().title, QStringLiteral("提示信息"));
        // The refused field gets the focus, on whichever page it sits.
        QCOMPARE(focused(), static_cast<QWidget *>(d));
        QVERIFY(d->isVisible()); // its page brought forward
        // Nothing was written.
        QCOMPARE(count("select count(*) from 发货单"), 0);
    }

    void todayFollowsTheServerClock()
    {
        // Puts the server one day ahead of the local clock, so the form's today can only be
        // tomorrow if it comes from the server.
        ServerClock::setServerTime(QDateTime::currentDateTime().addDays(1));
        const QString tomorrow = iso(QDate::currentDate().addDays(1));
        TF_zhidan *f = openShown();
        QCOMPARE(f->tydate->text(), tomorrow);
        QCOMPARE(f->zdDate->text(), tomorrow);
        // Moves the field to some other day first, so the calendar's today button has something to
        // change.
        f->tydate->setText(QStringLiteral("2025-01-02"));
        f->tydate->showCalendar();
        QVERIFY(f->tydate->calendarPopup()->isVisible());
        f->tydate->todayButton()->click();
        QCOMPARE(f->tydate->text(), tomorrow);
        // The order editor, built after the clock moved, opens on the server's day as well.
        TF_yw_wtd order;
        QCOMPARE(order.date1->text(), tomorrow);
    }

    // --- Escape ----------------------------------------------------------------------------

    void escapeKeepsTheWaybillOpen_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("shipper") << "Edit5";
        QTest::newRow("freight") << "yunf1";
        QTest::newRow("date") << "tydate";
        QTest::newRow("open drop-down") << "mudwd";
        QTest::newRow("open calendar") << "faprq";
    }
    void escapeKeepsTheWaybillOpen()
    {
        QFETCH(QString, field);
        TF_zhidan *f = openShown();
        fillValid(f);
        f->Edit7->setText(QStringLiteral("半张运单"));
        QWidget *w = f->findChild<QWidget *>(field);
        QVERIFY(w);
        // Brings forward the page that holds the field, since a widget on a hidden page cannot
        // take the focus.
        for (int t = 0; t < f->tabs->count(); ++t)
            if (f->tabs->widget(t)->isAncestorOf(w))
                f->tabs->setCurrentIndex(t);
        w->setFocus();
        // A drop-down that is not editable is opened first; the first Escape must close only the
        // list.
        if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable()) {
            // Escape first closes the drop-down it was pressed for.
            c->showPopup();
            QVERIFY(c->view()->isVisible());
            QTest::keyClick(c->view(), Qt::Key_Escape);
            QVERIFY(!c->view()->isVisible());
        } else if (auto *d = qobject_cast<DateEdit *>(w)) {
            if (field == QStringLiteral("faprq")) {
                d->showCalendar();
                // The Escape goes to the calendar's own focus widget, and the popup closes while
                // the form stays.
                QTest::keyClick(d->calendar()->focusWidget(), Qt::Key_Escape);
                QVERIFY(!d->calendarPopup()->isVisible());
            }
        }
        // An editable combo keeps the focus in its line edit, so that is where the key goes.
        QWidget *target = qobject_cast<QComboBox *>(w) && static_cast<QComboBox *>(w)->lineEdit()
                              ? static_cast<QComboBox *>(w)->lineEdit()
                              : w;
        // Two presses: once a popup is closed the second Escape reaches the form, which has to
        // ignore it as well.
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QCOMPARE(f->Edit7->text(), QStringLiteral("半张运单"));
        QCOMPARE(f->mudwd->currentText(), QStringLiteral("西安"));
        QCOMPARE(f->yunf[0]->value(), 100.0);
        // Escape neither closed the form nor logged the exit.
        QVERIFY(!logRemarks().contains(QStringLiteral("退出窗口")));
        // 退出 still closes it.
        f->bbExit->trigger();
        QVERIFY(!f->isVisible());
        QCOMPARE(logRemarks().last(), QStringLiteral("退出窗口"));
    }

    // --- Enter on the questions --------------------------------------------------------------

    void enterOnTheSaveQuestionSaves()
    {
        TF_zhidan *f = openShown();
        fillValid(f);
        const QString number = f->waybill->text().trimmed();
        // Records each question as it was asked, so its icon and default button can be checked
        // after the save.
        struct Box {
            QString text;
            QMessageBox::Icon icon;
            QMessageBox::StandardButton byDefault;
        };
        QList<Box> boxes;
        // Enter on the first question; Escape (No) on the offers to print and to go on.
        Msg::setBoxRunner([&](QMessageBox *b) {
            boxes << Box{b->text(), b->icon(), b->standardButton(b->defaultButton())};
            // Enter works as Yes on the first box only because Yes is its default button, which is
            // checked below for all three.
            press(b, boxes.size() == 1 ? Qt::Key_Return : Qt::Key_Escape);
        });
        f->bbSave->trigger();
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[0].text, QStringLiteral("注意：是否录入此运单？"));
        QCOMPARE(boxes[1].text, QStringLiteral("录入成功，是否打印发货单？"));
        QCOMPARE(boxes[2].text, QStringLiteral("是否继续录入下一单？"));
        for (const Box &b : boxes) {
            QCOMPARE(b.icon, QMessageBox::NoIcon); // "without an icon"
            QCOMPARE(b.byDefault, QMessageBox::Yes);
        }
        // Exactly one row, so Enter saved the waybill once.
        QCOMPARE(count("select count(*) from 发货单 where 运单号=?", {number}), 1);
        QVERIFY(!f->isVisible()); // No to the next waybill closes the form
    }

    // --- Amounts replaced when typed into ------------------------------------------------------

    void freightIsReplacedWhenTypedInto_data()
    {
        QTest::addColumn<int>("how"); // 0 click, 1 Enter from the rate, 2 Tab from the rate
        QTest::newRow("click") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("Tab") << 2;
    }
    void freightIsReplacedWhenTypedInto()
    {
        QFETCH(int, how);
        TF_zhidan *f = openShown();
        // 0 is shown with two decimals, "0.00", which the typed digits must replace.
        f->yunf[0]->setValue(0);
        QCOMPARE(f->yunf[0]->text(), QStringLiteral("0.00"));
        if (how == 0) {
            // The click is placed 4 pixels from the left edge; typing still replaces the whole
            // text rather than adding to it.
            QTest::mouseClick(f->yunf[0], Qt::LeftButton, {}, QPoint(4, f->yunf[0]->height() / 2));
        } else {
            f->feil[0]->setFocus();
            // Enter and Tab from the rate field both have to land on the freight.
            QTest::keyClick(f->feil[0], how == 1 ? Qt::Key_Return : Qt::Key_Tab);
        }
        QCOMPARE(focused(), static_cast<QWidget *>(f->yunf[0]));
        QTest::keyClicks(f->yunf[0], "200");
        // Typing "200" over "0.00" gives "200", not a longer number.
        QCOMPARE(f->yunf[0]->text(), QStringLiteral("200"));
        QCOMPARE(f->yunf[0]->value(), 200.0);
        // The subtotal follows the freight at once: with no other charges, 200 freight makes a
        // subtotal of 200.
        QCOMPARE(f->xiaoj[0]->value(), 200.0);
    }

    void copiesAreReplacedWhenTypedInto()
    {
        TF_zhidan *f = openShown();
        // The copy count starts at 1; typing "2" has to give 2, not 12.
        f->shdfs->setValue(1);
        f->jiffs->setFocus();
        QTest::keyClick(f->jiffs, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget *>(f->shdfs));
        QTest::keyClicks(f->shdfs, "2");
        QCOMPARE(f->shdfs->value(), 2);
    }

    // --- The order editor ---------------------------------------------------------------------

    // The wheel over the pages' tab bar while a field has the focus: 结算信息
    // stays in front, the field keeps the focus.
    void wheelOverThePagesKeepsThePage()
    {
        TF_zhidan *f = openShown();
        QCOMPARE(f->tabs->tabText(f->tabs->currentIndex()), QStringLiteral("结算信息"));
        f->mudz->setFocus();
        // Two notches down and one up: had the wheel moved the pages at all, a page other than
        // 结算信息 would be in front.
        for (int angle : {-120, -120, 120})
            wheelOver(f->tabs->tabBar(), angle);
        QCOMPARE(f->tabs->tabText(f->tabs->currentIndex()), QStringLiteral("结算信息"));
        QCOMPARE(QApplication::focusWidget(), f->mudz);
    }

    void orderDestinationListHoldsTheBranchNames()
    {
        TF_yw_wtd e;
        QStringList items;
        for (int i = 0; i < e.mudwd->count(); ++i)
            items << e.mudwd->itemText(i);
        // Exactly the branch names, in the order of their codes, with no empty item added at the
        // top.
        QCOMPARE(items, column("select 单位名称 from 单位设置 ORDER BY 单位编码"));
        QVERIFY(!items.contains(QString()));
        // Nothing is chosen until the clerk picks a branch.
        QCOMPARE(e.mudwd->currentIndex(), -1);
        // Choosing a branch fills in its code: 西安 gives "B" and 东区 gives "AB", from the branches
        // addBranches set up.
        setFieldText(e.mudwd, QStringLiteral("西安"));
        QCOMPARE(e.mudbm->text(), QStringLiteral("B"));
        setFieldText(e.mudwd, QStringLiteral("东区"));
        QCOMPARE(e.mudbm->text(), QStringLiteral("AB"));
    }

    void orderDatesAreChecked_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("saved");
        QTest::newRow("order date impossible") << "date1" << "2026-02-30" << false;
        QTest::newRow("order date empty") << "date1" << "" << false;
        QTest::newRow("departure date empty") << "date2" << "" << true;
        QTest::newRow("arrival date not a date") << "date4" << "abc" << false;
    }
    void orderDatesAreChecked()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, saved);
        TF_yw_wtd e;
        showActive(&e);
        // Fills the fields the order editor asks for, so that the date under test is the only
        // reason a save can fail.
        e.edit3->setText("西安");
        setFieldText(e.mudwd, "西安");
        e.edit4->setText("王师傅");
        e.edit6->setText("陕A12345");
        auto *d = e.findChild<DateEdit *>(field);
        QVERIFY(d);
        d->setText(value);
        // Cleared just before the save, so lastText can only be the save's message.
        Msg::clearShown();
        // An empty departure date is the one case that saves.
        QCOMPARE(e.bbSaveClick() == TF_yw_wtd::SaveResult::Saved, saved);
        QCOMPARE(count("select count(*) from 委托单"), saved ? 1 : 0);
        if (!saved) {
            QCOMPARE(Msg::lastText(), QStringLiteral("日期格式不正确！"));
            QCOMPARE(focused(), static_cast<QWidget *>(d));
        }
    }

    void escapeKeepsTheOrderOpen()
    {
        TF_yw_wtd e;
        showActive(&e);
        e.edit4->setFocus();
        // setText leaves the cursor at the end, so the typed "2" is appended.
        e.edit4->setText(QStringLiteral("王师傅"));
        QTest::keyClicks(e.edit4, "2");
        QTest::keyClick(e.edit4, Qt::Key_Escape);
        QVERIFY(e.isVisible());
        // Escape keeps both the window and the edit typed into it.
        QCOMPARE(e.edit4->text(), QStringLiteral("王师傅2"));
    }

    // --- Looking at it -------------------------------------------------------------------------

    void grabTheDateEditorOpen()
    {
        const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR");
        // Runs only when a folder to write into is given; without one the test is skipped.
        if (dir.isEmpty())
            QSKIP("HENGTU_GRAB_DIR names no folder");
        TF_zhidan *f = openShown();
        fillValid(f);
        f->tydate->setFocus();
        // F4 opens the calendar popup from the keyboard.
        QTest::keyClick(f->tydate, Qt::Key_F4);
        QFrame *popup = f->tydate->calendarPopup();
        QVERIFY(popup && popup->isVisible());
        // The popup is a window of its own: paint it where it stands over the form.
        QPixmap shot = f->grab();
        QPainter p(&shot);
        // The popup's top-left corner is mapped from the screen into the form's coordinates before
        // the popup's own image is drawn at that spot.
        p.drawPixmap(f->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
        p.end();
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("zhidan_date_open.png"))));
    }
};

HENGTU_DB_TEST_MAIN(EntryKeyboardTest)
#include "dbt_entry_keyboard.moc"
