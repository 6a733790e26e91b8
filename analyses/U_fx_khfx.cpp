/*
 * Finds the shippers lost and gained between two periods and shows them in two stacked grids, each
 * over its own work table. filter() reads the two date ranges and the branch scope. statement()
 * turns them into one server query whose rows carry a lost flag. rows() splits that result into
 * the two tables, trimming, sorting and merging rows by their texts. bbchaxClick runs these inside
 * the frame's query cycle and then opens the new shippers' table into MainGrid1 through ADO_A2,
 * while refresh and the column filter act on both grids together.
 */
#include "analyses/U_fx_khfx.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/sqlfilter.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

QPointer<TF_fx_khfx> F_fx_khfx;

namespace khfx {

// Names of the two work tables; the same strings key the hash that rows() returns and select the
// tables in showWorkTable, workTable and openWorkTable.
const QString kLost = QStringLiteral("流失客户");
const QString kNew = QStringLiteral("增长客户");

// Both tables share these six columns in this order, the order in which rows() writes each row:
// five texts, then the waybill count at index 5.
WorkTableDef shippers(const QString &name)
{
    return WorkTableDef::make(name, {"发货人", "单位", "地址", "电话", "手机", "票数:number"});
}

// Built afresh for each grid, so MainGrid and MainGrid1 get the same layout: the first column
// counts the shippers shown and 票数 is summed.
QList<GridColumn> shipperColumns()
{
    return {GridColumn::text(QStringLiteral("发货人")).count(QStringLiteral("客户数: 0")).widthOf(120),
            GridColumn::text(QStringLiteral("单位")).widthOf(160),
            GridColumn::text(QStringLiteral("地址")).widthOf(200),
            GridColumn::text(QStringLiteral("电话")).widthOf(110),
            GridColumn::text(QStringLiteral("手机")).widthOf(110),
            GridColumn::number(QStringLiteral("票数")).sum(QStringLiteral("0")).widthOf(60)};
}

} // namespace khfx

WorkTableDef TF_fx_khfx::lostTable() { return khfx::shippers(khfx::kLost); }
WorkTableDef TF_fx_khfx::newTable() { return khfx::shippers(khfx::kNew); }

TF_fx_khfx::TF_fx_khfx() : WorkWindow(QStringLiteral("客户增加/流失分析"))
{
    setObjectName(QStringLiteral("F_fx_khfx"));
    setUpAnalysisFrame(this, DM->ADOACC);
    frame->titleLabel->setText(QStringLiteral("客户流失分析"));
    // Both tables are registered before any grid binds to them; the lost one is the table the
    // frame shows.
    analysis->addWorkTable(lostTable());
    analysis->addWorkTable(newTable());
    analysis->showWorkTable(khfx::kLost);
    // Each list can hold tens of thousands of shippers' rows.
    analysis->setReadInBlocks(true);

    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });
    QAction *filter = frame->addCommand(QStringLiteral("bbFilter"), QStringLiteral("筛选"), [this] { bbFilterClick(); });
    filter->setCheckable(true);
    filter->setShortcut(Qt::Key_F4);
    frame->addExit();
    // Refresh is a row command and starts disabled.
    frame->setRowCommands({QStringLiteral("bbshuaxin")});
    frame->setRowCommandsEnabled(false);

    edit1 = frame->addBranchScope(QStringLiteral("edit1"), QStringLiteral("Check1"), QStringLiteral("单位"));
    frame->addDateRange(QStringLiteral("开始日期"));
    date1 = frame->date1;
    date2 = frame->date2;
    // The second period has its own two editors outside the frame's date range; they start at the
    // first period's dates, so both periods are alike until changed.
    date3 = new DateEdit;
    date3->setObjectName(QStringLiteral("date3"));
    date4 = new DateEdit;
    date4->setObjectName(QStringLiteral("date4"));
    date3->setDate(date1->date());
    date4->setDate(date2->date());
    frame->addFilterWidget(date3, QStringLiteral("对比时间"));
    frame->addFilterWidget(date4, QStringLiteral("至"));

    // The lost shippers above, the new ones below, each grid in its box.
    frame->contentLayout->removeWidget(MainGrid);
    lostBox = new QGroupBox(QStringLiteral("流失客户明细"));
    (new QVBoxLayout(lostBox))->addWidget(MainGrid);
    MainGrid->setColumns(khfx::shipperColumns());
    frame->contentLayout->addWidget(lostBox, 1);

    // The new shippers' table is read through its own data set, keyed by ID, into the second grid.
    ADO_A2 = new DataSet(&DM->ADOACC, this);
    ADO_A2->setTable(analysis->workTable(khfx::kNew), QStringLiteral("ID"));
    MainGrid1 = new DataGrid;
    MainGrid1->setObjectName(QStringLiteral("MainGrid1"));
    MainGrid1->setDataSet(ADO_A2);
    MainGrid1->setEditable(true);
    MainGrid1->setColumns(khfx::shipperColumns());
    newBox = new QGroupBox(QStringLiteral("增长客户明细"));
    (new QVBoxLayout(newBox))->addWidget(MainGrid1);
    frame->contentLayout->addWidget(newBox, 1);
}

TF_fx_khfx::Filter TF_fx_khfx::filter() const
{
    Filter f;
    // Dates reach the server as their trimmed text, as bound parameters.
    f.from1 = date1->text().trimmed();
    f.until1 = date2->text().trimmed();
    f.from2 = date3->text().trimmed();
    f.until2 = date4->text().trimmed();
    f.branch = edit1->branchCode();
    f.sub = edit1->includeSub();
    return f;
}

ServerStatement TF_fx_khfx::statement(const Filter &f)
{
    const SqlClause branch = BranchScopeClause(QStringLiteral("Filiale1"), f.branch, f.sub);
    const QString first = QStringLiteral("托运日期 BETWEEN ? AND ?");
    // The names of both periods in one pass, a flag for each period; a name
    // is its trimmed text, no name an empty one, so "张三 " is 张三.
    QString sql = QStringLiteral("WITH n AS (SELECT 发货人 AS raw, TRIM(COALESCE(发货人,'')) AS fahr, "
                                 "MAX(CASE WHEN %1 THEN 1 ELSE 0 END) AS p1, "
                                 "MAX(CASE WHEN %1 THEN 1 ELSE 0 END) AS p2 FROM 发货单 "
                                 "WHERE (%1 OR %1) AND %2 GROUP BY 发货人), "
                                 "k AS (SELECT fahr, MAX(p1) AS p1, MAX(p2) AS p2 FROM n GROUP BY fahr), "
                                 "m AS (SELECT n.raw, k.p1, k.p2 FROM n JOIN k ON n.fahr = k.fahr) ")
                      .arg(first, branch.text);
    // Eight date parameters in the order the four BETWEENs of n appear: p1's CASE, p2's CASE, then
    // the two sides of the OR; the branch parameters follow for %2.
    QVariantList params{f.from1, f.until1, f.from2, f.until2, f.from1, f.until1, f.from2, f.until2};
    params += branch.params;
    // Then the waybills of the lost names in the first period and of the new
    // names in the second, found by (发货人, 托运日期) for each stored form of
    // the name; SQLite takes the few names as the outer loop.
    const QString part = QStringLiteral("SELECT %1 AS lost, 发货人 AS fahr, 发货单位 AS tydw, 发货地址 AS tydz, "
                                        "发货电话 AS tydh, 发货手机 AS tysj, COUNT(*) AS piaos "
                                        "FROM m CROSS JOIN 发货单 WHERE m.p1 = %1 AND m.p2 = %2 AND %5 "
                                        "AND %3 AND %4 GROUP BY 发货人, 发货单位, 发货地址, 发货电话, 发货手机");
    // A NULL 发货人 never equals m.raw, so each part is built twice: once matching the stored name,
    // once for rows without one. Example: raw 张三 only in period 1 and "张三 " only in period 2 share
    // fahr 张三, so k gives p1 = 1 and p2 = 1 and neither form is lost or new.
    const QString named = QStringLiteral("发货人 = m.raw");
    const QString unnamed = QStringLiteral("m.raw IS NULL AND 发货人 IS NULL");
    bool firstPart = true;
    for (const QString &match : {named, unnamed}) {
        for (const bool lostPart : {true, false}) {
            if (!firstPart)
                sql += QStringLiteral(" UNION ALL ");
            firstPart = false;
            // Four parts joined by UNION ALL. A lost part sets lost = 1 and keeps names with p1 =
            // 1 and p2 = 0 over period 1's dates; a new part sets lost = 0 with p1 = 0 and p2 = 1
            // over period 2's. Parameters follow the placeholders' order: the two dates of %3,
            // then the branch's of %4.
            sql += part.arg(lostPart ? QStringLiteral("1") : QStringLiteral("0"),
                            lostPart ? QStringLiteral("0") : QStringLiteral("1"), first, branch.text, match);
            params << (lostPart ? f.from1 : f.from2) << (lostPart ? f.until1 : f.until2);
            params += branch.params;
        }
    }
    return {sql, params};
}

QHash<QString, WorkRows> TF_fx_khfx::rows(const RowSet &grouped)
{
    // Columns are looked up by alias once, then read by index for every row.
    const int lost = grouped.column(QStringLiteral("lost"));
    QVector<int> from;
    for (const char *a : {"fahr", "tydw", "tydz", "tydh", "tysj"})
        from << grouped.column(QString::fromUtf8(a));
    const int count = grouped.column(QStringLiteral("piaos"));
    struct Shipper {
        std::array<QString, 5> texts;
        double count;
    };
    QList<Shipper> lostRows, newRows;
    for (const auto &r : grouped.rows) {
        Shipper s;
        for (int i = 0; i < 5; ++i)
            s.texts[i] = r.value(from[i]).toString().trimmed();
        s.count = r.value(count).toDouble();
        (r.value(lost).toInt() == 1 ? lostRows : newRows).append(std::move(s));
    }
    // Ordered here by the texts as written, so that both databases list alike;
    // tens of thousands of rows, so the texts are compared as they are.
    auto byTexts = [](const Shipper &a, const Shipper &b) {
        // Lexicographic over the five texts with QString::compare, case-sensitive; equal texts
        // return false, as the strict ordering std::sort needs.
        for (int i = 0; i < 5; ++i) {
            const int c = QString::compare(a.texts[i], b.texts[i]);
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    // The database grouped the texts as stored; "王五 " and "王五", or no name
    // and an empty one, are one row here, their counts added.
    auto work = [&](QList<Shipper> &list) {
        // Sorting makes equal texts adjacent; last points at the first Shipper of a run, and each
        // later equal one adds its count to the row already written. The list is not changed in
        // the loop, so last stays valid. Example: counts 3 and 2 with the same trimmed texts give
        // one row with 5.
        std::sort(list.begin(), list.end(), byTexts);
        WorkRows out;
        out.reserve(list.size());
        const Shipper *last = nullptr;
        for (const Shipper &s : std::as_const(list)) {
            if (last && last->texts == s.texts) {
                QVariant &n = out.last()[5];
                n = n.toDouble() + s.count;
                continue;
            }
            out.append(QVariantList{s.texts[0], s.texts[1], s.texts[2], s.texts[3], s.texts[4], s.count});
            last = &s;
        }
        return out;
    };
    return {{khfx::kLost, work(lostRows)}, {khfx::kNew, work(newRows)}};
}

bool TF_fx_khfx::bbchaxClick()
{
    const Filter f = filter();
    const bool any = analysis->runCycle([&f] {
        const ServerStatement s = statement(f);
        AnalysisFrame::Fill fill;
        fill.rows = rows(AnalysisDb().query(s.sql, s.params));
        // The total of both tables' rows after merging.
        fill.checkedRows = fill.rows.value(khfx::kLost).size() + fill.rows.value(khfx::kNew).size();
        return fill;
    });
    // The frame reopened the lost shippers; the new ones as well, also after
    // a failure left both tables empty.
    analysis->openWorkTable(ADO_A2, khfx::kNew, {}, MainGrid1);
    return any;
}

void TF_fx_khfx::bbshuaxinClick()
{
    // Only a data set that holds rows is reopened; an empty one stays as it is.
    for (DataSet *ds : {CDS_SQL, ADO_A2})
        if (!ds->isEmpty())
            ds->reopen();
}

void TF_fx_khfx::bbFilterClick()
{
    // The lost grid's state decides, and both grids and the checkable action are set to its
    // opposite together, so the three stay in step however the command is triggered.
    const bool on = !MainGrid->columnFilterEnabled();
    MainGrid->setColumnFilterEnabled(on);
    MainGrid1->setColumnFilterEnabled(on);
    if (QAction *a = frame->command(QStringLiteral("bbFilter")))
        a->setChecked(on);
}
