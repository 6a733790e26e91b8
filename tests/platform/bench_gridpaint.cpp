// The shared grid's page paint alone, without a database: a list of the
// loading window's shape (23 columns, footers, row colours) painted again and
// again. Built, never run by ctest:
//   QT_QPA_PLATFORM=offscreen ./tests_platform bench_gridpaint [rows] [rounds]
#include "support/testmain.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "shell/app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

namespace {

// Builds n rows of 24 values (ID, then the 23 shown columns) for IDs first to first+n-1, each
// value derived from the ID g; for g=7 the number is "YD000000007" and 库存数量 is 7 % 20 + 1 = 8.
RowSet loadingRows(int n, int first = 1)
{
    RowSet rs;
    rs.columns = QStringList{"ID", "运单号", "单据类型", "托运日期", "发货人", "收货人", "提货方式", "提送网点", "始发站",
                             "目的站", "托运方式", "品名", "总数量", "库存数量", "已发数量", "总重量", "总体积",
                             "运单总金额", "付款方式", "中转费", "代收货款", "运输时限", "业务备注", "网点名称"};
    for (int g = first; g < first + n; ++g) {
        rs.rows.append({g, QStringLiteral("YD%1").arg(g, 9, 10, QLatin1Char('0')), QStringLiteral("发货单"),
                        QStringLiteral("2026-11-16"), QStringLiteral("发货人%1").arg(g % 5000),
                        QStringLiteral("收货人%1").arg(g % 7000), QStringLiteral("自提"), QStringLiteral("网点BA"),
                        QStringLiteral("网点AB"), QStringLiteral("城市%1").arg(g % 4), QStringLiteral("汽运"),
                        QStringLiteral("货物%1").arg(g % 40), g % 20 + 1, g % 20 + 1, 0, (g % 500) * 1.5,
                        (g % 30) * 0.1, double(g % 900 + 61), QStringLiteral("现付"), double(g % 7 * 10),
                        double(g % 7 * 100), QStringLiteral("三天"), QString(), QStringLiteral("网点AB")});
    }
    return rs;
}

// Returns the fastest of the rounds in microseconds, so one-off stalls do not count; with zero or
// fewer rounds it returns -1.
qint64 bestOf(int rounds, const std::function<void()> &f)
{
    qint64 best = -1;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 us = t.nsecsElapsed() / 1000;
        best = best < 0 ? us : std::min(best, us);
    }
    return best;
}

} // namespace

static int run(int argc, char **argv)
{
    QApplication app(argc, argv);
    SetupApplicationFont();
    // A non-numeric argument reads as 0 rows.
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 715;
    const int rounds = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 50;
    DataSet ds;
    ds.setRows(loadingRows(n));
    DataGrid g;
    g.setDataSet(&ds);
    QList<GridColumn> cols;
    // mid(1) leaves ID out, so the grid gets the 23 named columns; a name holding one of these
    // characters (e.g. 总数量) becomes a summed number column, others such as 运单号 stay text.
    for (const QString &f : ds.columns().mid(1)) {
        const bool number = f.contains(u'数') || f.contains(u'量') || f.contains(u'积') || f.contains(u'费')
                            || f.contains(QStringLiteral("金额")) || f.contains(QStringLiteral("货款"));
        GridColumn c = number ? GridColumn::number(f) : GridColumn::text(f);
        if (number)
            c.sum();
        cols << c;
    }
    cols[0].count(QStringLiteral("票数: 0"));
    g.setColumns(cols);
    // Pink marks rows where 库存数量 is below 3, i.e. g % 20 is 0 or 1 (g=20 gives 1).
    g.setRowColour([&ds](int r) { return ds.valueAt(r, "库存数量").toInt() < 3 ? QColor(255, 200, 200) : QColor(); });
    g.setAlternateColour(QColor(219, 236, 247));
    g.resize(1380, 600);
    g.show();
    // Lets show and the first layout finish so they do not land in the first timed round.
    QCoreApplication::processEvents();
    QWidget *vp = g.view()->viewport();
    const qint64 page = bestOf(rounds, [vp] { vp->repaint(); });
    // Unlike the viewport alone, this also paints headers and footers, and handles any events that
    // follow.
    const qint64 whole = bestOf(rounds, [&g] { g.repaint(); QCoreApplication::processEvents(); });
    const qint64 grab = bestOf(rounds, [&g] { (void)g.grab(); });
    const qint64 reopen = bestOf(rounds, [&] {
        ds.setRows(loadingRows(n));
        vp->repaint();
    });
    // Rows of texts the grid has not painted before.
    int first = 1;
    const qint64 fresh = bestOf(rounds, [&] {
        // Moving 100000 each round gives new IDs and texts every time; the second round starts at
        // 200001, "YD000200001".
        first += 100000;
        ds.setRows(loadingRows(n, first));
        vp->repaint();
    });
    // The time to build the rows alone, to set against the two timings that rebuild them.
    const qint64 fill = bestOf(rounds, [&] { (void)loadingRows(n); });
    std::printf("rows %d: page of the grid %.2f ms, grid repainted %.2f ms, grab %.2f ms, rows set again and painted "
                "%.2f ms, new rows set and painted %.2f ms (making the rows %.2f ms)\n",
                n, page / 1000.0, whole / 1000.0, grab / 1000.0, reopen / 1000.0, fresh / 1000.0, fill / 1000.0);
    return 0;
}

HENGTU_TEST_PROGRAM(run)
