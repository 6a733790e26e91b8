// The stock-in of a batch of 100,000 numbers into a register that already
// holds 1,000 batches of 100 (and a use in each), from "入库" to the commit,
// against the same 100,000 stock rows written raw: multi-row INSERTs with
// bound values in one transaction. Also the revoke of that batch and one use
// of a number in it. Built, never run by ctest; runs on the backend
// HENGTU_TEST_BACKEND names, like the database tests:
//   HENGTU_TEST_BACKEND=sqlite ./tests_journal bench_bought [numbers]
//   HENGTU_TEST_BACKEND=pg HENGTU_PG_HOST=... HENGTU_PG_PORT=... HENGTU_PG_USER=... ./tests_journal bench_bought
#include "support/benchfill.h"
#include "support/testenv.h"
#include "journal/U_dj_zprk.h"
#include "journal/U_dj_zpzc.h"
#include "journal/bought.h"
#include "shell/DM.h"
#include "platform/db/connection.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>

namespace {

// The fastest run is the figure reported. The list must hold at least one run: the stock-ins and
// raws hold three, the revokes two.
qint64 best(const QList<qint64> &runs) { return *std::min_element(runs.begin(), runs.end()); }

// Every run in order, joined by single spaces, so {120, 95, 101} prints as "120 95 101" beside the
// best.
QString listed(const QList<qint64> &runs)
{
    QStringList s;
    for (qint64 x : runs)
        s << QString::number(x);
    return s.join(u' ');
}

// First number of the measured batch. The fill's numbers run from 1000 to 100,999: batch 999
// starts at 1000 + 999 × 100 = 100,900 and ends 99 later. So neither the raw rows nor the measured
// stock-in ever meet them.
const qint64 kFirst = 10000000;

// The same rows the stock-in writes, raw.
qint64 rawInsert(DbConnection &db, int n, const QString &date)
{
    // SQLite looks up each ? of a statement along a list, so very long
    // statements cost it dearly; 100 rows keep under its classic 999 values.
    const int perStatement = db.dialect().isPostgres() ? 1000 : 100;
    // The clock covers building the statements, every INSERT and the commit, the same span the
    // stock-in is timed over.
    QElapsedTimer t;
    t.start();
    // All statements share one transaction, committed once after the loop.
    Transaction tx(db);
    for (int done = 0; done < n; done += perStatement) {
        // The last statement takes what is left: with n = 250 and 100 per statement the rows go
        // 100, 100, 50.
        const int rows = std::min(perStatement, n - done);
        QStringList values;
        QVariantList params;
        for (int i = 0; i < rows; ++i) {
            const qint64 number = kFirst + done + i;
            // Nine placeholders per row, one per listed column. 100 rows make 900 bound values on
            // SQLite; 1,000 rows make 9,000 on PostgreSQL.
            values << QStringLiteral("(?,?,?,?,?,?,?,?,?)");
            // Every raw row carries batch RAW so the round can delete exactly these rows. 支票编号 is
            // the number as text with an empty prefix, as the stock-in writes it.
            params << QStringLiteral("RAW") << QString::number(number) << number << QStringLiteral("普通支票")
                   << QStringLiteral("工行") << QStringLiteral("A") << QStringLiteral("总部") << QString() << date;
        }
        db.exec(QStringLiteral("INSERT INTO 支票库存 (入库编号, 支票编号, 号码, 支票类型, 购买银行, 单位编码, 单位名称, 单据前缀, "
                               "入库日期) VALUES ")
                    + values.join(u','),
                params);
    }
    // The commit comes before the clock is read, so it is part of the measured time.
    tx.commit();
    return t.elapsed();
}

} // namespace

static int run(TestEnv &env, DbConnection &db, int n)
{
    // The fill, the stock-ins and the revokes all go through the cheque register.
    const BoughtRegister &r = ChequeRegister();
    const QString date = DateEdit::today().toString(QStringLiteral("yyyy-MM-dd"));
    BenchSay(QStringLiteral("numbers: %1").arg(n));

    QElapsedTimer t;
    t.start();
    // Fill: 1,000 batches numbered 100001 to 101000. Batch b covers 1000 + 100·b and the 99
    // numbers above it, e.g. b = 2 covers 1200 to 1299.
    for (int b = 0; b < 1000; ++b) {
        Bought::StockIn s;
        s.date = date;
        s.batch = QString::number(100001 + b);
        s.start = 1000 + qint64(b) * 100;
        s.end = s.start + 99;
        s.prefix = QStringLiteral("ZP");
        s.kind = QStringLiteral("普通支票");
        s.branch = QStringLiteral("A");
        // Written through Bought::stockIn directly, without a dialog. Any outcome but Saved ends
        // the bench with 1.
        if (Bought::stockIn(db, r, s) != Bought::StockInOutcome::Saved) {
            BenchSay(QStringLiteral("fill failed at batch %1").arg(b));
            return 1;
        }
        Bought::Use u;
        u.date = date;
        // The use takes the batch's first composed number, e.g. "ZP1200" for b = 2. Its use number
        // repeats the batch number, which lives in another table.
        u.number = QStringLiteral("ZP") + QString::number(s.start);
        u.useNumber = QString::number(100001 + b);
        u.type = QStringLiteral("其他");
        u.payee = QStringLiteral("某单位");
        u.amount = 10;
        u.branch = QStringLiteral("A");
        if (Bought::use(db, r, u) != Bought::UseOutcome::Saved) {
            BenchSay(QStringLiteral("fill use failed at batch %1").arg(b));
            return 1;
        }
    }
    // Fresh statistics after the fill, so the measured statements are planned against the filled
    // tables.
    db.exec(env.isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    BenchSay(QStringLiteral("filled 1,000 batches of 100 and 1,000 uses in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));

    QList<qint64> raws, stockIns, revokes;
    QString batch;
    // Three rounds, each revoking its batch except the last. The last round's numbers stay in
    // stock for the timed uses below.
    for (int round = 0; round < 3; ++round) {
        raws << rawInsert(db, n, date);
        // The raw rows hold the same numbers with an empty prefix; left in place they would make
        // the stock-in's range check refuse the batch.
        db.exec(QStringLiteral("DELETE FROM 支票库存 WHERE 入库编号='RAW'"));
        if (env.isPostgres())
            db.exec(QStringLiteral("VACUUM ANALYZE 支票库存"));

        // The dialog proposes its batch number in Edit1 when it opens. It is read before the save
        // so the count below can find the rows.
        TF_dj_zprk d;
        d.edit2->setText(QString::number(kFirst));
        d.edit3->setText(QString::number(kFirst + n - 1));
        batch = d.Edit1->text();
        QElapsedTimer s;
        s.start();
        // Only the save is timed; building the dialog and filling its fields happen before the
        // clock starts.
        const bool saved = d.bbSaveClick();
        stockIns << s.elapsed();
        // A save that reports success but wrote other than n stock rows counts as a failure too.
        if (!saved || db.scalar(QStringLiteral("select count(*) from 支票库存 where 入库编号=?"), {batch}).toLongLong() != n) {
            BenchSay(QStringLiteral("stock-in failed: ") + Msg::lastText());
            return 1;
        }
        // Only rounds 0 and 1 revoke, so revokes holds two runs.
        if (round < 2) {
            QElapsedTimer v;
            v.start();
            const Bought::RevokeOutcome done = Bought::revoke(db, r, batch, r.caption);
            revokes << v.elapsed();
            if (done != Bought::RevokeOutcome::Revoked) {
                BenchSay(QStringLiteral("revoke failed"));
                return 1;
            }
            if (env.isPostgres())
                db.exec(QStringLiteral("VACUUM ANALYZE 支票库存"));
        }
    }
    QList<qint64> uses;
    for (int i = 0; i < 3; ++i) {
        TF_dj_zpzc u;
        // The last batch has an empty prefix, so the plain digits kFirst + 500, 501 and 502 are
        // numbers in stock. This needs n above 502.
        u.edit2->setText(QString::number(kFirst + 500 + i));
        setFieldText(u.Edit3, QStringLiteral("其他"));
        u.edit4->setText(QStringLiteral("某单位"));
        u.edit5->setValue(5);
        QElapsedTimer s;
        s.start();
        if (!u.bbSaveClick()) {
            BenchSay(QStringLiteral("use failed: ") + Msg::lastText());
            return 1;
        }
        uses << s.elapsed();
    }
    // qMax keeps the divisor at least 1 when the raw insert ran under a millisecond.
    const double ratio = double(best(stockIns)) / qMax<qint64>(1, best(raws));
    BenchSay(QStringLiteral("raw multi-row insert of %1 rows: %2 ms (best of 3; runs %3)")
                 .arg(n).arg(best(raws)).arg(listed(raws)));
    BenchSay(QStringLiteral("stock-in from 入库 to the commit: %1 ms (best of 3; runs %2), ratio %3 (target within 2)")
                 .arg(best(stockIns)).arg(listed(stockIns))
                 .arg(ratio, 0, 'f', 2));
    BenchSay(QStringLiteral("revoke of the batch: %1 ms (best of %2)").arg(best(revokes)).arg(revokes.size()));
    BenchSay(QStringLiteral("one use of a number in it: %1 ms (best of 3)").arg(best(uses)));
    // The exit code is 0 only when the stock-in's best run is within twice the raw insert's best.
    return ratio <= 2.0 ? 0 : 1;
}

static int run(int argc, char **argv)
{
    // Without an argument the measured batch holds 100,000 numbers.
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    return BenchMain(argc, argv, [n](TestEnv &env, DbConnection &db) { return run(env, db, n); });
}

HENGTU_TEST_PROGRAM(run)
