/*
 * Builds period matrices in three steps: a row statement from the server gives one work row per
 * label, a grouped aggregate over a date range gives the amounts per key and cell, and fill adds
 * those amounts into the rows by key. A MatrixView owns a data set and an editable grid over the
 * frame's matrix work table. ask turns a date into a period and asks for confirmation. build runs
 * both queries, replaces the table's rows and reopens the data set. ShowMatrixView and
 * ShownMatrixView set and read which one of the summary grid and the two matrices is visible.
 */
#include "analyses/periodmatrix.h"
#include "analyses/analyses.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/os/texthash.h"

#include <QHash>
#include <QLineEdit>

namespace PeriodMatrix {

namespace {

const QString kMatrixLabel = QStringLiteral("名称");

// The period after this one: the bound the range stops below.
QString nextPeriod(Kind kind, const QString &period)
{
    // A yearly period is a year number, so its bound is the next year: "2026" gives "2027". A
    // monthly period is parsed as its first day, so "2026-12" becomes 2026-12-01 and then
    // 2027-01-01, giving "2027-01" across the year end.
    if (kind == Yearly)
        return QString::number(period.toInt() + 1);
    const QDate first = QDate::fromString(period + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    return first.addMonths(1).toString(QStringLiteral("yyyy-MM"));
}

} // namespace

QString period(Kind kind, const QDate &date)
{
    return date.toString(kind == Yearly ? QStringLiteral("yyyy") : QStringLiteral("yyyy-MM"));
}

// A monthly matrix has 31 cells for every month, whatever the month's length.
int cellCount(Kind kind) { return kind == Yearly ? 12 : 31; }

QString cellHeading(Kind kind, int cell)
{
    static const char *const months[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                         "七月", "八月", "九月", "十月", "十一月", "十二月"};
    // Any yearly cell outside 1..12, and every monthly cell, is headed by its number.
    if (kind == Yearly && cell >= 1 && cell <= 12)
        return QString::fromUtf8(months[cell - 1]);
    return QString::number(cell);
}

// The definition does not depend on the kind: it always has 31 number cells, and a yearly matrix
// fills only cells 1..12.
WorkTableDef workTable(const QString &name)
{
    WorkTableDef d;
    d.name = name;
    d.columns.append({kMatrixLabel, false});
    for (int i = 1; i <= 31; ++i)
        d.columns.append({QString::number(i), true});
    return d;
}

ServerStatement amountsStatement(const Amounts &a, Kind kind, const QString &period)
{
    // These names are put into the SQL text itself, so each one is checked first. Only the two
    // period bounds are passed as parameters.
    for (const QString &n : {a.table, a.key, a.amount, a.dateColumn})
        requireIdentifier(n);
    // The month or the day of the date text.
    const QString cell = QStringLiteral("substr(%1, %2, 2)").arg(a.dateColumn).arg(kind == Yearly ? 6 : 9);
    SqlWhere w;
    // The range is half-open as text: "2026-03" gives date >= "2026-03" and < "2026-04", which
    // takes every "2026-03-dd". The cell is read from position 6 ("03" of "2026-03-15") when
    // yearly, or from position 9 ("15") when monthly.
    w.add(QStringLiteral("%1 >= ? and %1 < ?").arg(a.dateColumn), {period, nextPeriod(kind, period)});
    w.add(a.scope);
    // Grouped by the cell first: SQLite then reads the period along the date
    // index, where grouping by the key first would have it hop the branch
    // index branch by branch, several times slower.
    return {QStringLiteral("select %1 as k, %2 as c, sum(%3) as a from %4").arg(a.key, cell, a.amount, a.table) + w.text()
                + QStringLiteral(" GROUP BY %1, %2").arg(cell, a.key),
            w.params()};
}

// The first pass makes one output row per result row: the trimmed label, then 31 null cells. It
// also records the first output index of each trimmed key.
WorkRows fill(const RowSet &rows, const RowSet &amounts, Kind kind)
{
    WorkRows out;
    out.reserve(rows.rows.size());
    QHash<TextKey, int> firstRow;
    for (const auto &r : rows.rows) {
        QVariantList w;
        w.reserve(32);
        w << r.value(0).toString().trimmed();
        for (int i = 1; i <= 31; ++i)
            w << QVariant();
        // Two rows of one key: its amounts go to the first.
        const QString key = r.value(1).toString().trimmed();
        if (!firstRow.contains({key}))
            firstRow.insert({key}, int(out.size()));
        out.append(w);
    }
    // These are the aliases given in amountsStatement.
    const int k = amounts.column(QStringLiteral("k")), c = amounts.column(QStringLiteral("c")),
              a = amounts.column(QStringLiteral("a"));
    const int cells = cellCount(kind);
    // A month's amounts are a row for each subject and day: read without
    // copying what can be read in place.
    auto text = [](const QVariant &v) {
        // A QString value is read in place; any other type is converted.
        return v.typeId() == QMetaType::QString ? *static_cast<const QString *>(v.constData()) : v.toString();
    };
    auto cellOf = [](const QString &t) {
        // "01".."31", the month or the day of a date text.
        if (t.size() == 2 && t[0].isDigit() && t[1].isDigit())
            return (t[0].unicode() - u'0') * 10 + (t[1].unicode() - u'0');
        bool ok = false;
        const int n = t.toInt(&ok);
        return ok ? n : -1;
    };
    for (const auto &r : amounts.rows) {
        const QString key = text(r.at(k));
        // Keys are matched trimmed, as they were stored in firstRow. A new string is made only
        // when trimming removed something.
        const QStringView bare = QStringView(key).trimmed();
        const auto row = firstRow.constFind({bare.size() == key.size() ? key : bare.toString()});
        if (row == firstRow.constEnd())
            continue;
        const int cell = cellOf(text(r.at(c)));
        // Drops month 13, day 32 or -1, and any cell above 12 in a yearly matrix.
        if (cell < 1 || cell > cells)
            continue;
        // A null cell converts to 0.0, so amounts that reach one cell add up. For example, server
        // keys "A" with 10 and " A" with 5 trim to the same row and give 15.
        QVariant &v = out[*row][cell];
        v = v.toDouble() + r.at(a).toDouble();
    }
    return out;
}

} // namespace PeriodMatrix

// The data set reads the frame's local copy of the matrix table, keyed by ID. The grid gets
// stretch 1 in the layout and starts hidden until ShowMatrixView selects it.
MatrixView::MatrixView(AnalysisFrame *frame, PeriodMatrix::Kind k, const QString &t, const QString &gridName,
                       const QString &dataSetName)
    : kind(k), table(t), m_frame(frame)
{
    ds = new DataSet(&frame->local(), frame);
    ds->setObjectName(dataSetName);
    ds->setTable(frame->workTable(table), QStringLiteral("ID"));
    grid = new DataGrid;
    grid->setObjectName(gridName);
    grid->setDataSet(ds);
    grid->setEditable(true);
    frame->contentLayout->addWidget(grid, 1);
    grid->hide();
}

void MatrixView::setColumns(const QString &labelHeading, const QString &countFormat)
{
    GridColumn label = GridColumn::text(QStringLiteral("名称"), labelHeading).widthOf(140);
    if (!countFormat.isEmpty())
        label.count(countFormat);
    QList<GridColumn> cols{label};
    // The cells are narrower for the 31 days (46) than for the 12 months (80).
    for (int i = 1; i <= PeriodMatrix::cellCount(kind); ++i)
        cols << GridColumn::number(QString::number(i), PeriodMatrix::cellHeading(kind, i))
                    .sum(QStringLiteral("0"))
                    .widthOf(kind == PeriodMatrix::Yearly ? 80 : 46);
    grid->setColumns(cols);
}

void MatrixView::close() { ds->close(); }

std::optional<bool> MatrixView::ask(QWidget *owner, const QDate &date, QLineEdit *periodEdit,
                                    const std::function<QString(PeriodMatrix::Kind, const QString &)> &question,
                                    const std::function<ServerStatement()> &rows,
                                    const std::function<PeriodMatrix::Amounts()> &amounts)
{
    // A bad date shows the format message and returns empty, leaving periodEdit as it was.
    if (!date.isValid()) {
        Msg::information(DateEdit::formatMessage(), QStringLiteral("提示信息"), owner);
        return std::nullopt;
    }
    // The period is written before the question, so it stays in the field even when the answer is
    // No. The period that gets built is read back from this field.
    periodEdit->setText(PeriodMatrix::period(kind, date));
    if (!Msg::question(question(kind, periodEdit->text()), QStringLiteral("提示"), owner))
        return std::nullopt;
    return build(rows(), amounts(), periodEdit->text());
}

bool MatrixView::build(const ServerStatement &rows, const PeriodMatrix::Amounts &amounts, const QString &period)
{
    DbConnection &db = AnalysisDb();
    WorkRows work;
    try {
        {
            // The grid keeps the rows it shows (its own copy) until the new
            // ones replace them; a failure below closes it.
            ListFrame::Busy busy(m_frame);
            const RowSet r = db.query(rows.sql, rows.params);
            RowSet a;
            // With no label rows, the amounts query is skipped, and fill then produces no rows.
            if (!r.rows.isEmpty()) {
                const ServerStatement s = PeriodMatrix::amountsStatement(amounts, kind, period);
                a = db.query(s.sql, s.params);
            }
            work = PeriodMatrix::fill(r, a, kind);
        }
        RowSet written;
        // When the written rows come back with columns, the data set opens on them directly.
        // Otherwise it reads the table through the select.
        m_frame->replaceTableRows(table, work, &written);
        const QString select = QStringLiteral("select * from %1 order by ID").arg(m_frame->workTable(table));
        if (!written.columns.isEmpty())
            ds->open(select, {}, std::move(written));
        else
            ds->open(select);
    } catch (const DbError &e) {
        // Nothing half-built stays.
        try {
            m_frame->replaceRows({}, {table});
        } catch (const DbError &) {
        }
        ds->close();
        m_frame->setRowCommandsEnabled(false);
        Msg::failure(e, m_frame->owner());
        return false;
    }
    return m_frame->checkRows(int(work.size()));
}

void ShowMatrixView(DataGrid *summary, MatrixView *yearly, MatrixView *monthly, int view)
{
    // A view of 0, 1 or 2 shows exactly that one grid; any other value hides all three.
    summary->setVisible(view == 0);
    yearly->grid->setVisible(view == 1);
    monthly->grid->setVisible(view == 2);
}

int ShownMatrixView(const MatrixView *yearly, const MatrixView *monthly)
{
    // isHidden reflects an explicit hide even when the window itself is not yet shown. The yearly
    // matrix is checked first, and 0 means neither matrix is shown.
    if (!yearly->grid->isHidden())
        return 1;
    if (!monthly->grid->isHidden())
        return 2;
    return 0;
}
