#pragma once
// A number another workstation saves at the same instant as a window: the
// other one inserts it and holds its transaction open while the window saves
// under it. The window must answer as its own check does when it finds the
// number there, and write nothing. The rows and the run of the dbt_taken tests.
#include "fleet_staff/fleettest.h"
#include "support/otherworkstation.h"
#include "platform/db/dberror.h"

#include <QDialog>
#include <functional>

namespace takentest {
using namespace fleettest;

// What a window's save did: saved or not, and the field holding the focus after it.
struct Outcome {
    bool saved = true;
    QString focus;
};
// Opens and fills a window, calls take() just before its save and presses it.
using Drive = std::function<Outcome(const std::function<void()> &take)>;

// The row the other workstation saves: the number in table.column, "别的电脑" in markColumn.
struct Taken {
    QString table;
    QString column;
    QString number;
    QString markColumn;
};

// The save pressed as the application runs it: what it throws is shown as
// the application's event handler shows it.
inline Outcome press(QWidget *window, const std::function<bool()> &save)
{
    Outcome out;
    try {
        out.saved = save();
    } catch (const DbError &e) {
        Msg::failure(e, window);
        out.saved = false;
    }
    QWidget *f = window->focusWidget();
    out.focus = f ? f->objectName() : QString();
    return out;
}

// A dialog its window opens modally, driven by fn.
template <class Dialog>
Outcome modal(const std::function<void()> &open, const std::function<Outcome(Dialog &)> &fn)
{
    Outcome out;
    int seen = 0;
    ModalScript script([&](QDialog *d) {
        if (auto *dlg = qobject_cast<Dialog *>(d)) {
            ++seen;
            out = fn(*dlg);
        }
        return d->result();
    });
    open();
    EXPECT_EQ(seen, 1);
    return out;
}

inline QStringList rowsOf(const QString &sql)
{
    QStringList out;
    for (const auto &r : db().query(sql).rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

inline void columns()
{
    QTest::addColumn<Taken>("taken");
    QTest::addColumn<Drive>("drive");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");     // the field focused after the refusal
    QTest::addColumn<QString>("unchanged"); // a query whose rows the refused save leaves alone
}

// One row: the other workstation takes the number and holds it ~600 ms while
// the window saves. On PostgreSQL the insert waits for it and meets the key;
// on SQLite the save's transaction waits for it.
inline void run(const TestEnv &env)
{
    QFETCH(Taken, taken);
    QFETCH(Drive, drive);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    QFETCH(QString, unchanged);
    const int rows = count(QStringLiteral("select count(*) from %1").arg(taken.table));
    const QStringList counters = rowsOf(QStringLiteral("select 单据名称, 当前号码 from 单据资料 ORDER BY 单据名称"));
    const QStringList kept = unchanged.isEmpty() ? QStringList() : rowsOf(unchanged);
    Msg::clearShown();
    std::unique_ptr<OtherWorkstation> other;
    const Outcome out = drive([&] {
        other = std::make_unique<OtherWorkstation>(
            env,
            [taken](DbConnection &c) {
                c.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(taken.table, taken.column, taken.markColumn),
                       {taken.number, QStringLiteral("别的电脑")});
            },
            600);
    });
    QVERIFY(other);
    QVERIFY(other->finish());

    QVERIFY(!out.saved);
    QCOMPARE(wrongBoxShown(), QString());
    QCOMPARE(Msg::shown().size(), 1);
    QCOMPARE(Msg::shown().last().kind, Msg::Kind::Information);
    QCOMPARE(Msg::lastText(), message);
    QCOMPARE(Msg::shown().last().title, title);
    QCOMPARE(out.focus, focus);

    QCOMPARE(column(QStringLiteral("select %1 from %2 where %3=?").arg(taken.markColumn, taken.table, taken.column),
                    {taken.number}),
             QStringList{QStringLiteral("别的电脑")});
    QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(taken.table)), rows + 1);
    QCOMPARE(logRows(), QStringList{});
    QCOMPARE(rowsOf(QStringLiteral("select 单据名称, 当前号码 from 单据资料 ORDER BY 单据名称")), counters);
    if (!unchanged.isEmpty())
        QCOMPARE(rowsOf(unchanged), kept);
}

} // namespace takentest

Q_DECLARE_METATYPE(takentest::Taken)
Q_DECLARE_METATYPE(takentest::Drive)
