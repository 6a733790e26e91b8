// Time of one waybill save through the entry form, on the backend that
// HENGTU_TEST_BACKEND names. Not a test: run it by hand.
//   QT_QPA_PLATFORM=offscreen HENGTU_TEST_BACKEND=sqlite ./tests/waybill/tests_waybill bench_save [count]
#include "support/benchfill.h"
#include "support/testenv.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "system/systemini.h"
#include "waybill/U_zhidan.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/dropdownlist.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>

namespace {

// Fills the entry form for the n-th waybill of a run: two goods lines, an insured value, a
// delivery fee and CheckBox1. Shipper and receiver names cycle every 50 and 80 waybills, and the
// first line's weight cycles over seven values, so n = 9 gives 发货人9, 收货人9 and 4.5. The destination
// 西站 is the unit that run inserts.
void fill(TF_zhidan *f, int n)
{
    f->mudz->setText(QStringLiteral("上海"));
    f->mudwd->setCurrentText(QStringLiteral("西站"));
    f->Edit5->setText(QStringLiteral("发货人%1").arg(n % 50));
    f->Edit7->setText(QStringLiteral("广州五金"));
    f->Edit8->setText(QStringLiteral("广州路1号"));
    f->Edit13->setText(QStringLiteral("收货人%1").arg(n % 80));
    f->pinm[0]->setEditText(QStringLiteral("钢材"));
    f->jians[0]->setValue(10);
    f->zhongl[0]->setValue(2.5 + n % 7);
    f->feil[0]->setValue(3);
    f->pinm[1]->setEditText(QStringLiteral("木材"));
    f->jians[1]->setValue(3);
    f->zhongl[1]->setValue(1.5);
    f->feil[1]->setValue(4);
    f->Baojje[0]->setValue(1000);
    f->songhf->setValue(10);
    f->CheckBox1->setChecked(true);
}

// Takes the timings by value and sorts them, then reads the median at index n/2 and the 90th
// percentile at min(n-1, n*9/10): for 200 saves these are ms[100] and ms[180], and for one save
// all four figures are ms[0].
void report(const char *backend, const char *what, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    const int n = ms.size();
    std::printf("%s %s: %d saves, mean %.2f ms, median %.2f ms, p90 %.2f ms, max %.2f ms\n", backend, what, n,
                sum / n, ms[n / 2], ms[std::min(n - 1, n * 9 / 10)], ms.last());
}

} // namespace

static int run(int argc, char **argv)
{
    // Saves per loop come from the first argument, raised to at least 1, so non-numeric text reads
    // as 0 and becomes 1; without an argument it is 200.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    return BenchMain(argc, argv, [&](TestEnv &env, DbConnection &db) {
        SystemParams p;
        p.startStation = QStringLiteral("广州");
        p.insuranceRate = QStringLiteral("0.3"); // percent
        p.deliveryMode = QStringLiteral("送货");
        p.chargingBasis = QStringLiteral("按重量计费");
        // The parameters and the 西站 unit are stored before the form below is built.
        WriteSystemParams(env.folder(), p);
        DM->ADOAccess.exec(QStringLiteral("insert into 单位设置 (单位编码, 单位名称, 数字码) values (?, ?, ?)"),
                           {QStringLiteral("AC"), QStringLiteral("西站"), QStringLiteral("05")});

        TF_zhidan form;
        // The whole "保存": checks, the transaction, the frequent parties, the
        // log row and the reset for the next waybill.
        QList<double> click, insert;
        for (int i = 0; i < count; ++i) {
            fill(&form, i);
            Msg::clearShown();
            // Answers are used in the order the save asks: save, no print, next waybill. Clearing
            // the shown messages first lets a failure print this save's own message.
            Msg::scriptAnswers({true, false, true}); // save, no print, next waybill
            QElapsedTimer t;
            t.start();
            const TF_zhidan::SaveResult r = form.bbSaveClick();
            // Nanoseconds over 1e6 keep fractions of a millisecond: 1,234,567 ns reads 1.234567.
            click << t.nsecsElapsed() / 1e6;
            if (r != TF_zhidan::SaveResult::Saved) {
                std::fprintf(stderr, "save %d failed: %s\n", i, qPrintable(Msg::lastText()));
                return 1;
            }
        }
        // The transaction alone: waybill, goods lines, cargo record, event, counter.
        for (int i = 0; i < count; ++i) {
            fill(&form, i);
            if (!form.bbcuowuClick())
                return 1;
            // bbcuowuClick checks the entries and must pass before AClick. Only SClick is timed;
            // TianJiaClick resets the form for the next waybill outside the timing.
            form.AClick();
            QElapsedTimer t;
            t.start();
            if (form.SClick() != TF_zhidan::SaveResult::Saved)
                return 1;
            insert << t.nsecsElapsed() / 1e6;
            form.TianJiaClick();
        }
        const char *backend = env.isPostgres() ? "PostgreSQL" : "SQLite";
        report(backend, "保存 (whole command)", click);
        report(backend, "insert transaction ", insert);
        return 0;
    });
}

HENGTU_TEST_PROGRAM(run)
