// The paged settlement windows on a large database: the register's 1,000,000
// waybills over three years with their ledgers in every state, and 200,000
// orders of 2026 of the three trip types. For each window, "查询" for a month
// of one branch and of the head office with 含下级, and "所有未核销单据" for
// the head office, up to the painted first page, against the count and
// first-page statements run raw; each page button; "确认核销(批量)" over
// 10,000 ticked documents (page size 10,000) from Yes to the message, against
// the same conditional UPDATEs prepared once and the log row run raw in one
// committed transaction (the documents put back afterwards); and the copy of a search matching about 100,000
// rows. Built, never run by ctest; runs on the backend HENGTU_TEST_BACKEND
// names, like the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./tests_settlement bench_paged [waybills] [orders]
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_settlement bench_paged
#include "support/benchfill.h"
#include "support/painted.h"
#include "support/testenv.h"
#include "settlement/U_cw_khsk.h"
#include "settlement/U_cw_sjfk.h"
#include "settlement/ledger.h"
#include "settlement/ledgerpager.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <functional>

namespace {

qint64 best(const QList<qint64> &runs) { return *std::min_element(runs.begin(), runs.end()); }

// What the bench drives in each window.
struct Paged {
    QString name;
    QWidget *window;
    ListFrame *frame;
    LedgerPager *pager;
    BranchScope *branch;
    QComboBox *flag;
    std::function<bool(bool allUnsettled)> query;
    std::function<bool()> batch;
    ledger::Ledger ledgerKind;
    QString table, key, dateColumn, searchPrefix;
};

// The two statements the pager runs for a query, raw, in µs.
qint64 rawQuery(DbConnection &db, const Paged &p, int size)
{
    const SqlWhere &w = p.pager->lastWhere();
    QElapsedTimer t;
    t.start();
    const RowSet c = db.query(QStringLiteral("SELECT COUNT(*), MIN(ID), MAX(ID) FROM %1%2").arg(p.table, w.text()),
                              w.params());
    QVariantList ps = w.params();
    ps << c.rows.first().value(1);
    const QString sep = w.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    db.query(QStringLiteral("SELECT * FROM %1%2%3ID >= ? ORDER BY ID ASC%4").arg(p.table, w.text(), sep, db.dialect().limit(size)),
             ps);
    return t.nsecsElapsed() / 1000;
}

bool run(DbConnection &db, Paged &p)
{
    bool good = true;
    QWidget *grid = p.frame->MainGrid;
    struct Scenario {
        const char *name;
        QString branch;
        bool sub, allUnsettled, month;
    };
    const QList<Scenario> scenarios{{"查询, one branch, month", "ABA", false, false, true},
                                    {"查询, head office 含下级, month", "A", true, false, true},
                                    {"所有未核销单据, head office 含下级", "A", true, true, false}};
    p.pager->setPageSize(50);
    for (const Scenario &s : scenarios) {
        p.frame->date1->setText(QStringLiteral("2026-11-01"));
        p.frame->date2->setText(QStringLiteral("2026-11-30"));
        p.branch->choose(s.branch);
        p.branch->sub->setChecked(s.sub);
        p.flag->setCurrentIndex(0);   // every flag
        // The window and its two statements raw in turn, so both meet the
        // same state of the machine; the best of five after a first run.
        QList<qint64> runs, raws;
        for (int i = 0; i < 6; ++i) {
            QElapsedTimer t;
            t.start();
            p.query(s.allUnsettled);
            WaitPainted(grid);
            const qint64 shown = t.nsecsElapsed() / 1000;
            const qint64 r = rawQuery(db, p, 50);
            if (i > 0) {
                runs << shown;
                raws << r;
            }
        }
        const qint64 raw = best(raws);
        const double ratio = double(best(runs)) / qMax<qint64>(1, raw);
        const bool ok = ratio <= 1.5 && (!s.month || best(runs) < 300000);
        good = good && ok;
        BenchSay(QStringLiteral("%1 | %2 | rows %3 | window %4 ms | raw %5 ms | ratio %6%7")
                     .arg(p.name, QString::fromUtf8(s.name))
                     .arg(p.pager->rowCount())
                     .arg(best(runs) / 1000.0, 0, 'f', 1)
                     .arg(raw / 1000.0, 0, 'f', 1)
                     .arg(ratio, 0, 'f', 2)
                     .arg(ok ? QString() : QStringLiteral("  MISSED")));
        // The page buttons, each up to the painted page.
        if (p.pager->pageCount() > 2) {
            struct Button {
                const char *name;
                std::function<bool()> press;
            };
            const QList<Button> buttons{{"next", [&] { return p.pager->nextPage(); }},
                                        {"previous", [&] { return p.pager->previousPage(); }},
                                        {"last", [&] { return p.pager->lastPage(); }},
                                        {"first", [&] { return p.pager->firstPage(); }}};
            QStringList figures;
            for (const Button &b : buttons) {
                QList<qint64> times;
                for (int i = 0; i < 3; ++i) {
                    // From the same page each time.
                    if (QByteArray(b.name) == "previous" || QByteArray(b.name) == "first")
                        p.pager->nextPage();
                    if (QByteArray(b.name) == "next")
                        p.pager->firstPage();
                    if (QByteArray(b.name) == "last")
                        p.pager->firstPage();
                    WaitPainted(grid);
                    QElapsedTimer t;
                    t.start();
                    b.press();
                    WaitPainted(grid);
                    times << t.elapsed();
                }
                const bool fast = best(times) < 100;
                good = good && fast;
                figures << QStringLiteral("%1 %2 ms%3").arg(QString::fromUtf8(b.name)).arg(best(times))
                               .arg(fast ? QString() : QStringLiteral(" MISSED"));
            }
            BenchSay(QStringLiteral("%1 |   page buttons: %2").arg(p.name, figures.join(QStringLiteral(", "))));
        }
    }

    // The batch over 10,000 ticked documents: the head office's unsettled
    // ones, a page of 10,000.
    p.branch->choose(QStringLiteral("A"));
    p.branch->sub->setChecked(true);
    p.pager->setPageSize(10000);
    p.query(true);
    p.pager->selectAll();
    const QStringList ticked = p.pager->tickedKeys();
    qint64 raw = 0;
    {
        // The same UPDATEs and log row, raw, committed like the window's;
        // then the documents are put back as they were for the window.
        const ledger::Columns &c = ledger::columns(p.ledgerKind);
        const QStringList kept{c.paid, c.balance, c.flag, c.date, c.remark, c.user};
        QList<QVariantList> before;
        {
            PreparedStatement read(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                           .arg(kept.join(u','), c.table, c.key));
            for (const QString &k : ticked) {
                const RowSet rs = read.query({k});
                QVariantList v = rs.rows.isEmpty() ? QVariantList() : QVariantList(rs.rows.first().begin(), rs.rows.first().end());
                v << k;
                before << v;
            }
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2=%3, %4=0, %5=?, %6=?, %7=?, %8=? WHERE %9=? AND %10<>?")
                                .arg(c.table, c.paid, c.amount, c.balance, c.flag, c.date, c.remark, c.user, c.key,
                                     ledger::flagSql(c.flag));
        QElapsedTimer t;
        t.start();
        {
            Transaction tx(db);
            PreparedStatement up(db, sql);
            const QString today = ServerClock::today();
            for (const QString &k : ticked)
                up.exec({ledger::settled(), today, QStringLiteral("批量"), QStringLiteral("bench"), k, ledger::settled()});
            WriteLogRow(db, QString(), QStringLiteral("批量核销"), QStringLiteral("核销"), p.name);
            tx.commit();
        }
        raw = t.elapsed();
        Transaction tx(db);
        QStringList sets;
        for (const QString &k : kept)
            sets << k + QStringLiteral("=?");
        PreparedStatement restore(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(c.table, sets.join(u','), c.key));
        for (const QVariantList &v : std::as_const(before))
            if (v.size() == kept.size() + 1)
                restore.exec(v);
        tx.commit();
    }
    Msg::scriptAnswers({true});
    QElapsedTimer t;
    t.start();
    p.batch();
    const qint64 window = t.elapsed();
    const double ratio = double(window) / qMax<qint64>(1, raw);
    good = good && ratio <= 2.0;
    BenchSay(QStringLiteral("%1 | 确认核销(批量) over %2 ticked | window %3 ms | raw %4 ms | ratio %5%6")
                 .arg(p.name)
                 .arg(ticked.size())
                 .arg(window)
                 .arg(raw)
                 .arg(ratio, 0, 'f', 2)
                 .arg(ratio <= 2.0 ? QString() : QStringLiteral("  MISSED")));

    // The search that matches about 100,000 rows: its copy.
    FindPanel *f = p.frame->findPanel;
    f->field->choose(p.key);
    f->editz2->setText(p.searchPrefix);
    f->scope->choose(QStringLiteral("A"));
    f->scope->sub->setChecked(true);
    QElapsedTimer s;
    s.start();
    f->Buttonz5->click();
    WaitPainted(grid);
    BenchSay(QStringLiteral("%1 | search copying %2 rows: %3 ms")
                 .arg(p.name)
                 .arg(p.pager->lastServerRows().rows.size())
                 .arg(s.elapsed()));
    return good;
}

} // namespace

static int run(int argc, char **argv)
{
    const int waybills = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    const int orders = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 200000;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        Q_UNUSED(env)
        BenchSay(QStringLiteral("waybills: %1, orders: %2").arg(waybills).arg(orders));
        QElapsedTimer t;
        t.start();
        BenchFillWaybills(db, waybills);
        BenchFillSettlements(db);
        BenchFillOrders(db, orders);
        BenchSay(QStringLiteral("filled in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
        bool good = true;
        {
            TF_cw_khsk w;
            w.resize(1400, 800);
            w.show();
            QCoreApplication::processEvents();
            Paged p{QStringLiteral("客户收款"), &w, w.frame, w.pager, w.Edit4, w.edit3,
                    [&](bool all) { return w.view(all ? TF_cw_khsk::View::AllUnsettled : TF_cw_khsk::View::Query); },
                    [&] { return w.settleBatchClick(); }, ledger::Ledger::FreightReceipt, QStringLiteral("发货单"),
                    QStringLiteral("运单号"), QStringLiteral("托运日期"), QStringLiteral("YD0000")};
            good = run(db, p) && good;
        }
        {
            TF_cw_sjfk w;
            w.resize(1400, 800);
            w.show();
            QCoreApplication::processEvents();
            Paged p{QStringLiteral("司机付款"), &w, w.frame, w.pager(), w.Edit4, w.edit3,
                    [&](bool all) {
                        return w.view(all ? TF_cw_orderpay::View::AllUnsettled : TF_cw_orderpay::View::Query);
                    },
                    [&] { return w.batchPayClick(); }, ledger::Ledger::DriverFreight, QStringLiteral("委托单"),
                    QStringLiteral("委托单号"), QStringLiteral("委托日期"), QStringLiteral("WT000")};
            good = run(db, p) && good;
        }
        {
            TF_cw_thfk w;
            w.resize(1400, 800);
            w.show();
            QCoreApplication::processEvents();
            Paged p{QStringLiteral("同行付款"), &w, w.frame, w.pager(), w.Edit4, w.edit3,
                    [&](bool all) {
                        return w.view(all ? TF_cw_orderpay::View::AllUnsettled : TF_cw_orderpay::View::PartnerTrips);
                    },
                    [&] { return w.batchPayClick(); }, ledger::Ledger::PartnerFreight, QStringLiteral("委托单"),
                    QStringLiteral("委托单号"), QStringLiteral("委托日期"), QStringLiteral("WT000")};
            good = run(db, p) && good;
        }
        BenchSay(QStringLiteral("memory at the end: %1 MB").arg(BenchStatusMb("VmRSS"), 0, 'f', 0));
        return good ? 0 : 1;
    });
}

HENGTU_TEST_PROGRAM(run)
