// Trip expenses on a real database and the real window: the opening from the
// order list and the order window, lines and the order's total in one
// transaction, two workstations on one trip, rights, the question, a failure
// rolled back, a save for an order that is not there, and the export.
#include "opsfixture.h"
#include "support/otherworkstation.h"
#include "operations/U_dd_dcfybx.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/U_yw_wtdlist.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolBar>

using namespace opstest;

class TripExpensesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The order's 报销金额 as stored, which every save and delete has to rewrite.
    double total(const QString &order = "T1")
    {
        return number("select 报销金额 from 委托单 where 委托单号=?", {order});
    }
    int lines(const QString &order = "T1") { return count("select count(*) from 单车报销 where 委托单号=?", {order}); }

    // A window loaded on the order but never shown. The unique_ptr owns it, so it is destroyed
    // when the test ends.
    std::unique_ptr<TF_dd_dcfybx> window(const QString &order = "T1")
    {
        auto w = std::make_unique<TF_dd_dcfybx>();
        w->load(order);
        return w;
    }
    static void enter(TF_dd_dcfybx *w, const QString &subject, double amount, const QString &who,
                      const QString &remark = QString())
    {
        // The subject is picked from the list by text. A missing text gives an index of -1, which
        // leaves no subject selected.
        w->Edit5->setCurrentIndex(w->Edit5->findText(subject));
        w->Edit6->setValue(amount);
        // The person is set as edit text, so a name outside the driver list can be entered.
        w->edit4->setEditText(who);
        w->Edit7->setText(remark);
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        QVERIFY(env->loginAdmin());
        addBranches();
        RegisterOperationsCommands();
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        clearOrderData();
        db().exec("delete from 单车报销");
        db().exec("delete from 通用资料");
        grantAllRights();
        // The plate is stored with surrounding spaces. The window shows it trimmed, as the checks
        // on 陕A12345 expect.
        insertRow("委托单", {{"委托单号", "T1"}, {"单位编码", "A"}, {"委托日期", "2024-03-01"}, {"单据状态", "未发车"},
                             {"车牌号码", " 陕A12345 "}, {"承运人名称", "王师傅"}, {"发车类型", "司机发车"}});
        for (const char *s : {"过路费", "油费", "住宿费"})
            insertRow("通用资料", {{"分类", "报销科目"}, {"名称", QString::fromUtf8(s)}});
        insertRow("通用资料", {{"分类", "付款方式"}, {"名称", "现金"}});
        int n = 0;
        // 张司机 is entered twice, and the window's person list keeps both entries.
        for (const char *d : {"张司机", "李司机", "张司机"})
            insertRow("车辆档案", {{"编号", QString("C%1").arg(++n)}, {"司机", QString::fromUtf8(d)}});
        Msg::clearShown();
    }
    void cleanup() { Modal::setRunner({}); }

    // Both openers give the number only; the window reads plate and driver.
    void openedFromTheOrderList()
    {
        QVERIFY(Commands::hasTarget("TF_dd_dcfybx"));
        insertRow("单车报销", {{"委托单号", "T1"}, {"科目", "油费"}, {"金额", 80.0}});
        QString seen;
        {
            // The window opened by the order list is inspected inside the script, while it is
            // modal, and then rejected.
            ModalScript s([&](QDialog *d) {
                auto *w = qobject_cast<TF_dd_dcfybx *>(d);
                EXPECT(w);
                if (!w)
                    return int(QDialog::Rejected);
                seen = QStringList{w->Edit1->text(), w->Edit2->text(), w->Edit3->text(),
                                   QString::number(w->CDS_SQL->recordCount()),
                                   w->bbDel->isEnabled() ? "del" : "-", w->bbshuaxin->isEnabled() ? "ref" : "-"}
                           .join(u'|');
                EXPECT(w->Edit1->isReadOnly() && w->Edit2->isReadOnly() && w->Edit3->isReadOnly());
                EXPECT_EQ(w->date1->date(), DateEdit::today());
                QStringList subjects, people;
                for (int i = 0; i < w->Edit5->count(); ++i)
                    subjects << w->Edit5->itemText(i);
                for (int i = 0; i < w->edit4->count(); ++i)
                    people << w->edit4->itemText(i);
                EXPECT_EQ(subjects, (QStringList{"过路费", "油费", "住宿费"}));
                EXPECT_EQ(people, (QStringList{"张司机", "李司机", "张司机"}));
                EXPECT(!w->Edit5->isEditable() && w->edit4->isEditable());
                EXPECT_EQ(w->MainGrid->footerText("金额"), QString("80"));
                EXPECT_EQ(w->MainGrid->footerText("委托单号"), QString("条数: 1"));
                return int(QDialog::Rejected);
            });
            TF_yw_wtdlist list;
            // The list is opened on every order and checked for emptiness, which turns its
            // commands on, including bbfeiy.
            list.CDS_SQL->open("select * from 委托单");
            list.frame->checkEmpty();
            QVERIFY(list.frame->isCommandEnabled("bbfeiy"));
            QVERIFY(list.frame->run("bbfeiy"));
        }
        // Plate and carrier come from the order, and the single line of 80 is loaded. 删除 and 刷新
        // are on because that line exists.
        QCOMPARE(seen, QString("T1|陕A12345|王师傅|1|del|ref"));
        // Closing the window logs 退出窗口 right after 打开窗口.
        QVERIFY(column("select 备注 from 操作日志 where 窗口名称=?", {"单车费用报销"})
                    .join(u',')
                    .contains("打开窗口,退出窗口"));
        // An order without lines opens with 删除 and 刷新 off.
        db().exec("delete from 单车报销");
        auto w = window();
        QVERIFY(!w->bbDel->isEnabled() && !w->bbshuaxin->isEnabled());
    }

    // The order window refuses before its order is saved, as its "配载" does.
    void orderWindowRefusesAnUnsavedOrder()
    {
        TF_yw_wtd e;
        int opened = 0;
        ModalScript s([&](QDialog *) {
            ++opened;
            return int(QDialog::Rejected);
        });
        // The order window hasn't saved an order, so the trip window must not open and no line is
        // written.
        e.bbDetaled->trigger();
        QCOMPARE(Msg::lastText(), QString("注意：请先保存当前委托单！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        QCOMPARE(opened, 0);
        QCOMPARE(lines(), 0);
    }

    // Each save adds a line and rewrites the total; the last delete leaves 0.
    void totalFollowsEveryChange()
    {
        auto w = window();
        enter(w.get(), "过路费", 120.5, "张司机", "高速");
        // The save inserts the line and writes the sum of all the order's lines into 报销金额. The
        // window's own `sum` matches it.
        QVERIFY(w->bbSaveClick());
        QCOMPARE(total(), 120.5);
        QCOMPARE(w->sum, 120.5);
        QVERIFY(w->bbDel->isEnabled() && w->bbshuaxin->isEnabled());
        // The entry fields are cleared for the next line; the date stays.
        QVERIFY(w->Edit5->currentText().isEmpty() && w->edit4->currentText().isEmpty() && w->Edit6->value() == 0);
        // Two lines with the same subject and date are two rows; a name
        // outside the list is taken.
        enter(w.get(), "过路费", 30.25, "外请司机");
        QVERIFY(w->bbSaveClick());
        QCOMPARE(lines(), 2);
        QCOMPARE(total(), 150.75);
        // The stored line takes its driver and plate from the order, the date from the date field,
        // and its maker and branch from the login. The remark left empty is stored as "".
        const auto row = db().query("select 司机, 车号, 科目, 金额, 日期, 经办, 备注, 制单, 网点编码, 网点名称 from 单车报销 "
                                    "where 经办=?",
                                    {"外请司机"});
        QCOMPARE(row.rows.size(), 1);
        QStringList got;
        for (const QVariant &v : row.rows[0])
            got << v.toString();
        QCOMPARE(got, (QStringList{"王师傅", "陕A12345", "过路费", "30.25", DateEdit::today().toString("yyyy-MM-dd"),
                                   "外请司机", "", FrmQdck->User_Name, FrmQdck->Filiale1ID, FrmQdck->Filiale1}));
        // A click on a line copies it into the entry fields.
        w->CDS_SQL->first();
        w->rowClicked();
        QCOMPARE(w->Edit6->value(), 120.5);
        QCOMPARE(w->Edit7->text(), QString("高速"));
        QCOMPARE(w->edit4->currentText(), QString("张司机"));
        // No keeps everything.
        Msg::scriptAnswers({false});
        QVERIFY(!w->bbDelClick());
        QCOMPARE(Msg::shown().last().text, QString("注意：是否删除此报销信息？"));
        QCOMPARE(Msg::shown().last().title, QString("提示"));
        QCOMPARE(lines(), 2);
        QCOMPARE(total(), 150.75);
        // Two yes answers for two deletes. The first removes the current 120.5 line, leaving
        // 30.25, and the second empties the order. The total becomes 0, not null.
        Msg::scriptAnswers({true, true});
        QVERIFY(w->bbDelClick());
        QCOMPARE(total(), 30.25);
        QVERIFY(w->bbDelClick());
        QCOMPARE(lines(), 0);
        QCOMPARE(total(), 0.0);
        QVERIFY(!w->bbDel->isEnabled());
        QCOMPARE(logRows(), (QStringList{"|新增单车费用报销信息|新增|单车费用报销", "|新增单车费用报销信息|新增|单车费用报销",
                                         "|删除单车费用报销信息|删除|单车费用报销",
                                         "|删除单车费用报销信息|删除|单车费用报销"}));
    }

    // Another workstation saves a line of 50 on the same trip and holds its
    // transaction open (order taken, line in, total written) while this one
    // saves a line of 100 or deletes one: the total counts every line. On
    // SQLite the other's transaction comes first and commits.
    void twoWorkstationsOnOneTrip_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<double>("expected");
        QTest::newRow("save 100 beside 50") << false << 150.0;
        QTest::newRow("delete 100 of 100 and 30, beside 50") << true << 80.0;
    }
    void twoWorkstationsOnOneTrip()
    {
        QFETCH(bool, deleting);
        QFETCH(double, expected);
        auto w = window();
        if (deleting) {
            for (double a : {100.0, 30.0}) {
                enter(w.get(), "油费", a, "张司机");
                QVERIFY(w->bbSaveClick());
            }
            w->CDS_SQL->first();
            QCOMPARE(w->CDS_SQL->number("金额"), 100.0);
        }
        {
            // The other workstation locks the order, adds 50 and writes the total in a transaction
            // it keeps open. This window's save or delete has to wait for that transaction and
            // then count the 50.
            OtherWorkstation other(*env, [](DbConnection &c) {
                c.takeRows("委托单", "委托单号=?", {"T1"});
                c.exec("insert into 单车报销 (委托单号, 科目, 金额) values (?, ?, ?)", {"T1", "过路费", 50.0});
                c.exec("update 委托单 set 报销金额=(select COALESCE(SUM(金额),0) from 单车报销 where 委托单号=?) "
                       "where 委托单号=?",
                       {"T1", "T1"});
            });
            if (deleting) {
                Msg::scriptAnswers({true});
                QVERIFY(w->bbDelClick());
            } else {
                enter(w.get(), "住宿费", 100, "李司机");
                QVERIFY(w->bbSaveClick());
            }
            // The expected values follow: 50 + 100 = 150 when saving, and 100 + 30 − 100 + 50 = 80
            // when deleting.
            QVERIFY(other.finish());
        }
        QCOMPARE(total(), expected);
        QCOMPARE(w->sum, expected);
        QCOMPARE(number("select sum(金额) from 单车报销 where 委托单号='T1'"), expected);
    }

    // An empty subject and a zero amount are stored as they are.
    void emptySubjectAndZeroAmountStored()
    {
        auto w = window();
        // Nothing entered: the save still stores one line, with no subject and 0, and rewrites the
        // total to 0.
        QVERIFY(w->bbSaveClick());
        QCOMPARE(count("select count(*) from 单车报销 where 委托单号='T1' and COALESCE(科目,'')='' and 金额=0"), 1);
        QCOMPARE(total(), 0.0);
    }

    // A double click on "保存" is one press: one line, not a second one
    // from the cleared fields.
    void doubleClickOnSaveStoresOneLine()
    {
        auto w = window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        enter(w.get(), "过路费", 50, "张司机");
        // The 保存 toolbar button, which receives the raw mouse events below.
        QWidget *button = w->findChild<QToolBar *>()->widgetForAction(w->bbSave);
        const QPointF p(button->width() / 2, button->height() / 2);
        // Press and release at 1000 and 1020 ms make a click. A second press 130 ms later arrives
        // together with a double-click event. The test then expects one line only.
        const QList<QPair<QEvent::Type, quint64>> steps{{QEvent::MouseButtonPress, 1000},
                                                       {QEvent::MouseButtonRelease, 1020},
                                                       {QEvent::MouseButtonPress, 1150},
                                                       {QEvent::MouseButtonDblClick, 1150},
                                                       {QEvent::MouseButtonRelease, 1170}};
        for (const auto &[type, at] : steps) {
            QMouseEvent e(type, p, button->mapToGlobal(p), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            e.setTimestamp(at);
            QApplication::sendEvent(button, &e);
        }
        QCOMPARE(lines(), 1);
        QCOMPARE(total(), 50.0);
    }

    // A line another workstation deleted meanwhile: nothing logged, said so.
    void deleteOfAVanishedLine()
    {
        auto w = window();
        enter(w.get(), "油费", 50, "李司机");
        QVERIFY(w->bbSaveClick());
        // The line disappears behind the window. Confirming the delete then reports that the
        // record no longer exists, writes no log entry and reloads an empty grid.
        db().exec("delete from 单车报销");
        db().exec("delete from 操作日志");
        Msg::scriptAnswers({true});
        QVERIFY(!w->bbDelClick());
        QCOMPARE(Msg::lastText(), QString("本记录不存在或已被删除，本次操作无效！"));
        QCOMPARE(logRows(), QStringList{});
        QCOMPARE(w->CDS_SQL->recordCount(), 0);
    }

    void rightsRefused_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("command");
        QTest::newRow("save") << "新增权限" << "save";
        QTest::newRow("delete") << "删除权限" << "delete";
        QTest::newRow("export") << "导出权限" << "export";
    }
    void rightsRefused()
    {
        QFETCH(QString, right);
        QFETCH(QString, command);
        // An existing line, so a delete has something to act on and the count must stay at 1.
        insertRow("单车报销", {{"委托单号", "T1"}, {"科目", "油费"}, {"金额", 80.0}});
        auto w = window();
        takeRight(right);
        int dialogs = 0;
        ModalScript s([&](QDialog *) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        Msg::clearShown();
        enter(w.get(), "油费", 10, "张司机");
        if (command == "save")
            QVERIFY(!w->bbSaveClick());
        else if (command == "delete")
            QVERIFY(!w->bbDelClick());
        else
            QVERIFY(!w->bbSaveAsClick());
        // Each refused command shows exactly one message: no confirmation, no save dialog and no
        // claim window.
        QVERIFY(refusedForRight());
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(dialogs, 0);
        QCOMPARE(lines(), 1);
        QCOMPARE(logRows(), QStringList{});
    }

    // The order update fails after the line went in: neither stays.
    void failureMidSaveKeepsLineAndTotal()
    {
        auto w = window();
        enter(w.get(), "油费", 50, "李司机");
        QVERIFY(w->bbSaveClick());
        db().exec("delete from 操作日志");
        // The order's total update now fails after the line's insert has gone in. The DbError
        // escapes bbSaveClick.
        InjectFailure(db(), "委托单", "UPDATE");
        enter(w.get(), "过路费", 20, "李司机");
        bool threw = false;
        try {
            w->bbSaveClick();
        } catch (const DbError &) {
            threw = true;
        }
        // The injected failure is removed before any check, so a failing check can't leave it in
        // place for later tests.
        RemoveFailure(db(), "委托单");
        QVERIFY(threw);
        // One line and a total of 50 remain, so the insert of the 20 line was rolled back together
        // with the failed update. Nothing is logged.
        QCOMPARE(lines(), 1);
        QCOMPARE(total(), 50.0);
        QCOMPARE(logRows(), QStringList{});
        // The same for a delete.
        InjectFailure(db(), "委托单", "UPDATE");
        Msg::scriptAnswers({true});
        threw = false;
        try {
            w->bbDelClick();
        } catch (const DbError &) {
            threw = true;
        }
        RemoveFailure(db(), "委托单");
        QVERIFY(threw);
        QCOMPARE(lines(), 1);
        QCOMPARE(total(), 50.0);
    }

    // A trip whose order is not there takes no line: a number no order
    // carries, and an order another workstation deletes (with its lines)
    // while this save waits for it. Refused, nothing written, no log row.
    void saveForAnOrderThatIsNotThere_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("deletedMeanwhile");
        QTest::newRow("number without an order") << "T9" << false;
        QTest::newRow("order deleted at another workstation") << "T1" << true;
    }
    void saveForAnOrderThatIsNotThere()
    {
        QFETCH(QString, order);
        QFETCH(bool, deletedMeanwhile);
        auto w = window(order);
        // For T9 no order exists, so the plate stays empty. T1 still loads its plate before the
        // other workstation deletes it.
        QCOMPARE(w->Edit2->text().isEmpty(), !deletedMeanwhile);
        enter(w.get(), "油费", 66, "张司机");
        db().exec("delete from 操作日志");
        bool saved = true;
        {
            std::unique_ptr<OtherWorkstation> other;
            if (deletedMeanwhile)
                other = std::make_unique<OtherWorkstation>(*env, [order](DbConnection &c) {
                    c.exec("delete from 单车报销 where 委托单号=?", {order});
                    c.exec("delete from 委托单 where 委托单号=?", {order});
                });
            saved = w->bbSaveClick();
            if (other)
                QVERIFY(other->finish());
        }
        QVERIFY(!saved);
        QCOMPARE(Msg::lastText(), QString("本记录不存在或已被删除，本次操作无效！"));
        QCOMPARE(Msg::shown().last().title, QString("提示信息"));
        // No line is written under the number, whichever way the order was missing.
        QCOMPARE(lines(order), 0);
        QCOMPARE(logRows(), QStringList{});
    }

    // 输出 writes the grid and logs only a written file.
    void exportWithItsLog()
    {
        auto w = window();
        enter(w.get(), "住宿费", 88, "张司机", "两晚");
        QVERIFY(w->bbSaveClick());
        db().exec("delete from 操作日志");
        const QString file = QDir(env->folder()).filePath("expenses.xlsx");
        QString proposed;
        // A cancelled save dialog returns false and logs nothing. The proposed name is captured
        // for the check.
        answerSaveDialog(QString(), &proposed);
        QVERIFY(!w->bbSaveAsClick());
        QCOMPARE(proposed, QString("单车费用报销.xlsx"));
        QCOMPARE(logRows(), QStringList{});
        answerSaveDialog(file, nullptr);
        QVERIFY(w->bbSaveAsClick());
        const QString strings = workbookText(file);
        // The workbook holds the line's subject and remark, the 报销人 header and the order number.
        for (const char *t : {"住宿费", "两晚", "报销人", "T1"})
            QVERIFY2(strings.contains(QString::fromUtf8(t)), qPrintable(strings));
        QCOMPARE(logRows(), QStringList{"|导出单车费用报销明细|导出|单车费用报销"});
    }

    void grabWindow()
    {
        // Two saved lines fill the grid and its footer before the screenshot.
        auto w = window();
        enter(w.get(), "过路费", 120.5, "张司机", "高速");
        w->bbSaveClick();
        enter(w.get(), "油费", 300, "李司机", "加油");
        w->bbSaveClick();
        grab(w.get(), "dcfybx");
    }
};

HENGTU_DB_TEST_MAIN(TripExpensesTest)
#include "dbt_trip_expenses.moc"
