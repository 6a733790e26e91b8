// The lookup edit's items from a data set on a real database, the reload
// after a new entry, also when it fails, and the waybill form's lookups left
// by a click on another field.
#include "support/testenv.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/dropform.h"
#include "platform/ui/msg.h"
#include "waybill/U_zhidan.h"
#include "waybill/frequent.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

// Each test starts logged in through StartLoggedIn, which fills env, and drops the environment
// afterwards.
class DropDownDbTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Every statement goes through the shell's shared connection, the same one the drop-down's
    // data set and the waybill form use.
    DbConnection &db() { return DM->ADOAccess; }

    // Adds a 运输时限 row with the name as both code and name, not disabled, and returns its new ID.
    qint64 addItem(const QString &name)
    {
        return db().insertReturningId("insert into 通用资料 (分类, 编码, 名称, 停用) values (?, ?, ?, ?)",
                                      {"运输时限", name, name, "0"});
    }
    void openList(DataSet &ds)
    {
        // Ordered by ID, so the items come back in insertion order.
        ds.open("select ID, 名称 from 通用资料 where 分类=? ORDER BY ID", {"运输时限"});
    }

private slots:
    void init() { QVERIFY(StartLoggedIn(env)); }
    void cleanup() { env.reset(); }

    void loadFromDataset_data()
    {
        QTest::addColumn<bool>("allowNone");
        QTest::newRow("items only") << false;
        QTest::newRow("with the none item") << true;
    }
    void loadFromDataset()
    {
        QFETCH(bool, allowNone);
        const qint64 a = addItem("当天");
        // The name carries a quote and a comment marker and must come through unchanged as text.
        const qint64 b = addItem("次日 'x'--");
        DataSet ds(&db());
        openList(ds);
        TMHDropDownList dd;
        dd.Dataset = &ds;
        dd.KeyField = QStringLiteral("ID");
        dd.DispField = QStringLiteral("名称");
        dd.AllowNone = allowNone;
        // Text set before loading is cleared by LoadFromDataset, and the key drops to 0.
        dd.setText(QStringLiteral("旧"));
        dd.LoadFromDataset();
        QCOMPARE(dd.text(), QString());
        QCOMPARE(dd.Key(), 0);
        QStringList texts;
        // Each item becomes key=text, in load order.
        for (const DropItem &it : dd.Items().list())
            texts << QStringLiteral("%1=%2").arg(it.key).arg(it.text);
        QStringList want{QStringLiteral("%1=当天").arg(a), QStringLiteral("%1=次日 'x'--").arg(b)};
        // With AllowNone a key-0 item goes first; its text carries a colour part after the
        // backquote.
        if (allowNone)
            want.prepend(QStringLiteral("0=<无>`$00FF0000"));
        QCOMPARE(texts, want);
        // The none item is drawn in blue and shows without its colour.
        if (allowNone) {
            QCOMPARE(DropOtherColor(dd.Items().at(0).other()), QColor(Qt::blue));
            // Choosing key 0 shows only the text in front of the colour part.
            dd.setKey(0);
            QCOMPARE(dd.text(), QStringLiteral("<无>"));
        }
        // setKey takes an int, so the 64-bit ID is narrowed here.
        dd.setKey(int(b));
        QCOMPARE(dd.text(), QStringLiteral("次日 'x'--"));
    }

    void missingFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("dispField");
        QTest::addColumn<QString>("message");
        QTest::newRow("key field") << "编号" << "名称" << "keyfield不存在";
        // An empty key field is refused with the same message as a missing one.
        QTest::newRow("no key field") << "" << "名称" << "keyfield不存在";
        QTest::newRow("display field") << "ID" << "名字" << "Dispfield不存在";
    }
    void missingFieldsAreRefused()
    {
        QFETCH(QString, keyField);
        QFETCH(QString, dispField);
        QFETCH(QString, message);
        addItem("当天");
        DataSet ds(&db());
        openList(ds);
        TMHDropDownList dd;
        dd.Dataset = &ds;
        dd.KeyField = keyField;
        dd.DispField = dispField;
        // An item added before the load; a size of 1 after the error shows a failed load leaves
        // the old items in place.
        dd.AddOrReplaceItem(QStringLiteral("旧项"), 5);
        try {
            dd.LoadFromDataset();
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(dd.Items().size(), 1);
    }

    // A new entry through the drop-down's button: the handler adds the row,
    // the items are reloaded and the new key chosen. A failed reload is said
    // and leaves the items and the key as they were.
    void newEntryReloads_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("reloaded") << "" << "";
        QTest::newRow("missing key field") << "key" << "keyfield不存在";
        QTest::newRow("missing display field") << "disp" << "Dispfield不存在";
        QTest::newRow("database error") << "table" << "*";
    }
    void newEntryReloads()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const QString id = db().dialect().identityColumn();
        // A table of its own, so the handler can drop it for the database error case without
        // touching the shared lookup data.
        db().exec(QStringLiteral("CREATE TABLE 测试时限 (%1, 名称 TEXT)").arg(id));
        db().exec("insert into 测试时限 (名称) values (?)", {"当天"});
        const qint64 first = db().scalar("select ID from 测试时限").toLongLong();
        DataSet ds(&db());
        ds.open("select ID, 名称 from 测试时限 ORDER BY ID");

        QWidget w;
        auto *dd = new TMHDropDownList(&w);
        dd->Dataset = &ds;
        dd->KeyField = QStringLiteral("ID");
        dd->DispField = QStringLiteral("名称");
        dd->LoadFromDataset();
        dd->setKey(int(first));
        int closeUps = 0;
        connect(dd, &TMHDropDownList::closeUp, dd, [&] { ++closeUps; });
        qint64 added = 0;
        // The handler writes the new row and hands its ID back through newId; a fault case then
        // breaks the following reload by renaming a field or dropping the table.
        dd->OnAddNew = [&](TMHDropDownList *, int &newId, bool &) {
            added = db().insertReturningId("insert into 测试时限 (名称) values (?)", {"三日"});
            newId = int(added);
            if (fault == QLatin1String("key"))
                dd->KeyField = QStringLiteral("编号");
            else if (fault == QLatin1String("disp"))
                dd->DispField = QStringLiteral("名字");
            else if (fault == QLatin1String("table"))
                db().exec("drop table 测试时限");
        };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        dd->setFocus();
        // F4 opens the drop form, whose new-entry panel and button are checked before the click.
        QTest::keyClick(dd, Qt::Key_F4);
        QVERIFY(dd->dropForm());
        QVERIFY(dd->dropForm()->pnlNew->isVisible());
        QCOMPARE(dd->dropForm()->newButton->text(), QStringLiteral("新建"));
        dd->dropForm()->newButton->click();
        QCoreApplication::processEvents();
        QVERIFY(!dd->dropForm());
        // On success the reload lists two items, selects the new one, emits closeUp once and shows
        // no message.
        if (fault.isEmpty()) {
            QCOMPARE(dd->Items().size(), 2);
            QCOMPARE(dd->Key(), int(added));
            QCOMPARE(dd->text(), QStringLiteral("三日"));
            QCOMPARE(closeUps, 1);
            QVERIFY(Msg::shown().isEmpty());
            return;
        }
        // On failure exactly one error is shown, closeUp does not fire, and items, key and text
        // stay as they were before the click.
        QCOMPARE(dd->Items().size(), 1);
        QCOMPARE(dd->Key(), int(first));
        QCOMPARE(dd->text(), QStringLiteral("当天"));
        QCOMPARE(closeUps, 0);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().kind, Msg::Kind::Error);
        // "*" marks the database error case, whose text is not compared.
        if (message != QLatin1String("*"))
            QCOMPARE(Msg::lastText(), message);
    }

    // The clerk types a shipper (or consignee, or address) into the waybill
    // form, clicks another field while the drop-down is open and types the
    // number: the name stays as typed and the number lands in the field
    // clicked, not behind the name.
    void waybillFormLookupLeftByAClick_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        // rows is how many entries the drop form is expected to list for the typed text.
        QTest::newRow("new shipper, nothing listed, 电话") << "Edit5" << "Edit11" << "wangwu" << 0;
        QTest::newRow("shipper with a frequent one listed, 手机") << "Edit5" << "Edit6" << "zs" << 1;
        QTest::newRow("new consignee, 电话") << "Edit13" << "Edit19" << "lisi" << 0;
        QTest::newRow("shipper address, 电话") << "Edit8" << "Edit11" << "renminlu" << 0;
    }
    void waybillFormLookupLeftByAClick()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, clicked);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        // Records one frequent shipper, so the drop-down in the second case has an entry to list.
        waybill::recordFrequentParty(waybill::PartySide::Shipper,
                                     {QStringLiteral("张三"), QString(), QString(), QString(), QStringLiteral("13900000001")});
        TF_zhidan form;
        form.show();
        // The form has to be the active window for the clicks and key presses below to reach it.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *dd = form.findChild<TMHDropDownList *>(lookup);
        auto *field = form.findChild<QLineEdit *>(clicked);
        QVERIFY(dd && field);
        QVERIFY(field->text().isEmpty());
        dd->setFocus();
        // The first key goes to the drop-down and opens its drop form; the remaining keys go to
        // the focus widget, the drop form's edit, as the next checks confirm.
        QTest::keyClick(dd, typed.at(0).toLatin1());
        QTest::keyClicks(nullptr, typed.mid(1));
        // Held as a QPointer, so the check near the end can see the form deleted.
        QPointer<TDropFM> drop = dd->dropForm();
        QVERIFY(drop);
        QCOMPARE(drop->edit->text(), typed);
        QCOMPARE(drop->rowCount(), rows);
        // A click on another field closes the drop form at once.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!dd->dropForm());
        QCoreApplication::processEvents();
        // Focus has to end on the clicked field, so the digits typed next land there.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        QTest::keyClicks(nullptr, QStringLiteral("13800000000"));
        // Runs the pending deferred deletes, after which the closed drop form must be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!drop);
        // The typed name stays in the drop-down and is not replaced by a listed entry.
        QCOMPARE(dd->text(), typed);
        QCOMPARE(field->text(), QStringLiteral("13800000000"));
    }
};

HENGTU_DB_TEST_MAIN(DropDownDbTest)
#include "dbt_dropdown.moc"
