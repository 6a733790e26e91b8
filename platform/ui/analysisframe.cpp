/*
 * Base for analysis windows that compute results in code and show them from TEMP tables on the
 * window's local connection. Each frame creates its work tables under names suffixed with its own
 * instance number and drops them when destroyed; callers use the plain names and workTable maps
 * them. A cycle runs the compute callback inside a Busy scope, refills the chosen tables in one
 * transaction, reopens the grid on the shown table, plainly or by blocks with column sums, and
 * enables the row commands only when rows came back; a DbError empties the tables and is reported
 * instead. Finding in the result re-queries the shown table with the shown condition plus a LIKE
 * on the chosen field.
 */
#include "platform/ui/analysisframe.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Numbers the windows' copies; a program's windows never share one.
int g_lastInstance = 0;
}

WorkTableDef WorkTableDef::make(const QString &name, const QStringList &columns)
{
    // An entry is a column name, optionally followed by ":number" for a REAL column; any other
    // suffix or none gives TEXT and keeps the part before the colon, so "qty:number" is numeric
    // and "memo:x" is a text column named memo.
    WorkTableDef d;
    d.name = name;
    for (const QString &c : columns) {
        const int colon = c.indexOf(u':');
        if (colon < 0)
            d.columns.append({c, false});
        else
            d.columns.append({c.left(colon), c.mid(colon + 1) == QLatin1String("number")});
    }
    return d;
}

QStringList WorkTableDef::columnNames() const
{
    QStringList n;
    for (const WorkColumn &c : columns)
        n << c.name;
    return n;
}

// Rounds to the nearest cent, halves away from zero: Cents(-0.125) multiplies to -12.5 and returns
// -13.
qint64 Cents(double amount) { return qint64(std::llround(amount * 100.0)); }

WorkRows LabelledFigures(const RowSet &grouped, const QString &label, const QStringList &figures)
{
    // Columns are found by name in grouped: the label first, then each figure in the order given;
    // each output row holds the trimmed label text followed by the figures as doubles.
    QVector<int> from{grouped.column(label)};
    for (const QString &f : figures)
        from << grouped.column(f);
    WorkRows out;
    out.reserve(grouped.rows.size());
    for (const auto &r : grouped.rows) {
        QVariantList w{r.value(from[0]).toString().trimmed()};
        for (int i = 1; i < from.size(); ++i)
            w << r.value(from[i]).toDouble();
        out.append(w);
    }
    return out;
}

QString PercentText(double part, double total)
{
    // One decimal place: PercentText(1, 3) gives "33.3%".
    return QString::number(part / total * 100.0, 'f', 1) + u'%';
}

AnalysisFrame::AnalysisFrame(QWidget *owner, DbConnection &local)
    : ListFrame(owner), m_local(local), m_instance(++g_lastInstance)
{
    // The main dataset reads from the same local connection that will hold the work tables.
    CDS_SQL->setConnection(&m_local);
    // The first column's footer counts rows; members set their columns.
    MainGrid->actShowGroups->setObjectName(QStringLiteral("N1"));
    MainGrid->actExpand->setObjectName(QStringLiteral("N2"));
    MainGrid->actCollapse->setObjectName(QStringLiteral("N3"));
    actTitle->setObjectName(QStringLiteral("N4"));
}

// Dropping here keeps the TEMP tables from outliving the window on a connection that stays open.
AnalysisFrame::~AnalysisFrame() { dropWorkTables(); }

QString AnalysisFrame::addWorkTable(const WorkTableDef &def)
{
    requireIdentifier(def.name);
    // The instance number forms the real name, so "stock" becomes "stock_3" in the third frame
    // created and two frames never create the same table.
    const QString name = def.name + u'_' + QString::number(m_instance);
    // ID is an AUTOINCREMENT key; fillTable, the datasets and every select key and sort the rows
    // by it.
    QStringList cols{QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const WorkColumn &c : def.columns) {
        // Every column name is checked while the statement is built, so an invalid one throws
        // before CREATE runs.
        if (!isSafeColumnName(c.name))
            throw DbError(QStringLiteral("无效的字段名: %1").arg(c.name));
        cols << columnSql(c.name) + (c.number ? QStringLiteral(" REAL") : QStringLiteral(" TEXT"));
    }
    m_local.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(name, cols.join(QStringLiteral(", "))));
    m_defs.append(def);
    m_tables.insert(def.name, name);
    return name;
}

// Empty for a plain name that was never added.
QString AnalysisFrame::workTable(const QString &name) const { return m_tables.value(name); }

const WorkTableDef *AnalysisFrame::workTableDef(const QString &name) const
{
    for (const WorkTableDef &d : m_defs)
        if (d.name == name)
            return &d;
    return nullptr;
}

void AnalysisFrame::showWorkTable(const QString &name)
{
    // The remembered name is what reopenGrid and findStatement query later.
    m_shown = name;
    CDS_SQL->close();
    CDS_SQL->setConnection(&m_local);
    CDS_SQL->setTable(workTable(name), QStringLiteral("ID"));
    MainGrid->setEditable(true);
}

void AnalysisFrame::dropWorkTables()
{
    if (m_tables.isEmpty())
        return;
    // The main dataset is closed first so it no longer reads a table that is about to go.
    CDS_SQL->close();
    for (const QString &t : std::as_const(m_tables)) {
        // A DbError on one table is caught so the remaining tables are still dropped and none
        // escapes the destructor's call.
        try {
            if (m_local.isOpen())
                m_local.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(t));
        } catch (const DbError &) {
            // The connection is going: its TEMP tables go with it.
        }
    }
    m_tables.clear();
}

void AnalysisFrame::fillTable(const WorkTableDef &d, const WorkRows *rows, RowSet *written)
{
    const QString t = workTable(d.name);
    // The table is emptied first, and null or empty rows leave it so. Because ID is AUTOINCREMENT,
    // refilled rows take IDs above any used before rather than starting again at 1.
    m_local.exec(QStringLiteral("DELETE FROM %1").arg(t));
    if (!rows || rows->isEmpty())
        return;
    QStringList names;
    for (const WorkColumn &c : d.columns)
        names << columnSql(c.name);
    // One row's placeholders, "(?,?,?)" for three columns; insertOf repeats that group count times
    // after the column list.
    const QString one = u'(' + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')';
    auto insertOf = [&](int count) {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(t, names.join(u','), QStringList(count, one).join(u','));
    };
    // A work table can take tens of thousands of rows: they go in by the
    // hundred, through one prepared statement. Preparing a statement of a
    // hundred rows' values costs milliseconds, so a table of a few hundred
    // rows goes in row by row.
    constexpr int kBatch = 100;
    // Batching starts at a thousand rows: 2350 rows make 23 statements of 100 and the last 50 go
    // one by one, while 999 rows all go one by one.
    const int full = rows->size() >= 10 * kBatch ? int(rows->size()) / kBatch : 0;
    // The rows as the file now holds them, where that is certain.
    bool held = written && m_local.dialect().backend() == Dialect::SQLite;
    RowSet kept;
    if (held) {
        kept.columns << QStringLiteral("ID") << d.columnNames();
        kept.rows.reserve(rows->size());
    }
    // Each inserted row is read back as SQLite keeps it under the column's affinity, with its ID
    // first. The first value that cannot be read back, or a row shorter than the columns, clears
    // held for good.
    auto hold = [&](const QVariantList &row, qint64 id) {
        if (!held)
            return;
        QVector<QVariant> stored;
        stored.reserve(row.size() + 1);
        stored << QVariant(id);
        for (int c = 0; held && c < d.columns.size(); ++c) {
            stored << QVariant();
            // The affinity the table is created with: REAL or TEXT.
            held = c < row.size()
                   && sqliteReadBack(row.at(c), d.columns.at(c).number ? SqliteAffinity::Real : SqliteAffinity::Text,
                                     &stored.last());
        }
        kept.rows.append(std::move(stored));
    };
    if (full > 0) {
        // Prepared once and executed per batch, with the batch's rows concatenated in column order
        // as its values.
        PreparedStatement batch(m_local, insertOf(kBatch));
        QVariantList values;
        values.reserve(kBatch * names.size());
        for (int b = 0; b < full; ++b) {
            values.clear();
            for (int i = b * kBatch; i < (b + 1) * kBatch; ++i)
                values += rows->at(i);
            batch.exec(values);
            // The rows of one statement take the IDs after the largest, in turn.
            const qint64 last = m_local.lastInsertRowId();
            // If the last ID after a batch is 300, its rows in binding order get 201 to 300.
            for (int i = 0; i < kBatch; ++i)
                hold(rows->at(b * kBatch + i), last - kBatch + 1 + i);
        }
    }
    if (full * kBatch < rows->size()) {
        PreparedStatement single(m_local, insertOf(1));
        for (int i = full * kBatch; i < int(rows->size()); ++i) {
            single.exec(rows->at(i));
            hold(rows->at(i), m_local.lastInsertRowId());
        }
    }
    // written is set only when every row was read back; otherwise the caller's RowSet stays as it
    // was.
    if (held)
        *written = std::move(kept);
}

void AnalysisFrame::replaceRows(const QHash<QString, WorkRows> &rows, const QStringList &tables)
{
    Transaction tx(m_local);
    for (const WorkTableDef &d : std::as_const(m_defs)) {
        // An empty tables list means every work table; a table with no entry in rows is emptied
        // rather than kept.
        if (!tables.isEmpty() && !tables.contains(d.name))
            continue;
        const auto it = rows.constFind(d.name);
        fillTable(d, it == rows.constEnd() ? nullptr : &*it);
    }
    tx.commit();
}

void AnalysisFrame::replaceTableRows(const QString &name, const WorkRows &rows, RowSet *written)
{
    const WorkTableDef *d = workTableDef(name);
    if (!d)
        throw DbError(QStringLiteral("无效的表名: %1").arg(name));
    // Read-back rows collect locally and reach the caller only after commit returns, so a throwing
    // fill or commit leaves written untouched.
    RowSet kept;
    Transaction tx(m_local);
    fillTable(*d, &rows, written ? &kept : nullptr);
    tx.commit();
    if (written)
        *written = std::move(kept);
}

void AnalysisFrame::bindWorkTable(const QString &name, DataSet *ds)
{
    ds->close();
    ds->setConnection(&m_local);
    ds->setTable(workTable(name), QStringLiteral("ID"));
}

int AnalysisFrame::runTableCycle(const QString &name, DataSet *ds, const std::function<WorkRows()> &compute)
{
    // Built before the try so the error path can reopen the dataset on the same, then emptied,
    // table.
    const QString select = QStringLiteral("select * from %1 order by ID").arg(workTable(name));
    try {
        WorkRows rows;
        {
            // The Busy scope covers closing the dataset and computing; inserting and reopening run
            // after it ends.
            Busy busy(this);
            emit queryStarted();
            ds->close();
            rows = compute();
        }
        RowSet written;
        replaceTableRows(name, rows, &written);
        // When the rows could be read back, they are handed to open along with the select;
        // otherwise the dataset runs the select itself.
        if (!written.columns.isEmpty())
            ds->open(select, {}, std::move(written));
        else
            ds->open(select);
        return ds->recordCount();
    } catch (const DbError &e) {
        // This page shows no rows and says why; the other pages keep theirs.
        try {
            replaceTableRows(name, {});
            ds->open(select);
        } catch (const DbError &) {
        }
        Msg::failure(e, owner());
        return -1;
    }
}

// Passes no rows, so every table replaceRows visits is emptied.
void AnalysisFrame::emptyTables() { replaceRows({}); }

void AnalysisFrame::setShownCondition(const SqlClause &condition) { m_shownCondition = condition; }

void AnalysisFrame::reopenGrid()
{
    // Does nothing until showWorkTable has named a table.
    if (!m_shown.isEmpty())
        openWorkTable(CDS_SQL, m_shown, m_shownCondition, MainGrid);
}

void AnalysisFrame::openWorkTable(DataSet *ds, const QString &name, const SqlClause &condition, const DataGrid *grid)
{
    ds->close();
    // The condition's text follows WHERE as given and its parameters are bound.
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition.text;
    if (!m_blocks) {
        ds->open(QStringLiteral("select * from %1%2 order by ID").arg(workTable(name), where), condition.params);
        return;
    }
    // With blocks on, the table is opened block-wise sorted by ID, and the fields of the grid's
    // Sum columns are passed for summing.
    BlockQuery q;
    q.table = workTable(name);
    q.where = where;
    q.params = condition.params;
    q.sortKey = QStringLiteral("ID");
    for (const GridColumn &c : grid->columns())
        if (c.summary == GridColumn::Sum)
            q.sums << c.field;
    ds->openBlocks(q);
}

bool AnalysisFrame::checkRows(int count)
{
    // Zero, or -1 from a failed table cycle, tells the user there is no data and disables the row
    // commands.
    const bool rows = count > 0;
    if (!rows)
        Msg::information(QStringLiteral("没有相关数据！"), QStringLiteral("物流管理系统"), owner());
    setRowCommandsEnabled(rows);
    return rows;
}

bool AnalysisFrame::runCycle(const Compute &compute, const QStringList &tables)
{
    Fill fill;
    try {
        {
            Busy busy(this);
            emit queryStarted();
            CDS_SQL->close();
            fill = compute();
        }
        replaceRows(fill.rows, tables);
        reopenGrid();
    } catch (const DbError &e) {
        // Nothing half-filled stays: the window shows no rows and says why.
        try {
            // Only the tables of this cycle are emptied, in the same way replaceRows fills them.
            replaceRows({}, tables);
            reopenGrid();
        } catch (const DbError &) {
        }
        setRowCommandsEnabled(false);
        Msg::failure(e, owner());
        return false;
    }
    // A checked count of zero or more from compute decides whether rows were found in place of the
    // dataset's record count; it is kept only after a cycle that succeeded, for findInResult.
    m_lastChecked = fill.checkedRows;
    return checkRows(m_lastChecked >= 0 ? m_lastChecked : CDS_SQL->recordCount());
}

QAction *AnalysisFrame::insertCommandBefore(const QString &before, const QString &name, const QString &caption,
                                            std::function<void()> run, const QString &right)
{
    QAction *a = addCommand(name, caption, std::move(run), right);
    // The action is moved before the named command only when that command exists; otherwise it
    // stays where addCommand put it.
    if (QAction *b = command(before)) {
        toolBar->removeAction(a);
        toolBar->insertAction(b, a);
    }
    return a;
}

void AnalysisFrame::addStandardCommands(std::function<void()> query, const QString &report,
                                        const QString &exportRemark, const QString &folder)
{
    addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), std::move(query));
    addRefresh();
    if (report.isEmpty()) {
        // Without a report the print command does nothing and is locked when printing is not
        // allowed.
        addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
        setLocked(QStringLiteral("bbPrint"), !UiServices::canPrint());
    } else {
        addPrint(QStringLiteral("bbPrint"), QStringLiteral("打印"), folder, report);
    }
    addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), caption() + QStringLiteral(".xlsx"), exportRemark);
    addFindToggle(QStringLiteral("dxBarLargeButton4"));
    addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    addExit();
    // Refresh and print stay disabled until a cycle finds rows.
    setRowCommands({QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint")});
    setRowCommandsEnabled(false);
}

FindPanel *AnalysisFrame::addWorkFind(const QList<FieldChoice> &fields, const QString &defaultCaption)
{
    // The panel's search runs findInResult over rows already computed, never a new cycle.
    FindPanel *p = addFindPanel(fields, defaultCaption, false, [this] { findInResult(); });
    p->Buttonz5->setText(QStringLiteral("在结果中查询"));
    // "显示标题"/"隐藏标题" shows and hides the find panel; the filters stay.
    setTitleToggleTarget(p);
    return p;
}

ServerStatement AnalysisFrame::findStatement() const
{
    SqlWhere w;
    // The find narrows the shown condition rather than replacing it.
    w.add(m_shownCondition);
    if (findPanel) {
        // Typed text is matched as it stands: the pattern is escaped and bound.
        const QString value = findPanel->editz2->text().trimmed();
        w.add(likeContains(m_local.dialect(), findPanel->field->column(), value));
    }
    // Sorting by ID keeps the found rows in the order the cycle wrote them.
    return {QStringLiteral("select * from %1").arg(workTable(m_shown)) + w.text() + QStringLiteral(" order by ID"),
            w.params()};
}

bool AnalysisFrame::findInResult()
{
    if (m_shown.isEmpty())
        return false;
    ServerStatement s;
    try {
        s = findStatement();
    } catch (const DbError &e) {
        // A DbError from building the statement is shown with the field's caption, and the grid
        // keeps what it showed.
        Msg::information(QStringLiteral("%1：%2").arg(findPanel->field->caption(), e.message()),
                         QStringLiteral("物流管理系统"), owner());
        return false;
    }
    {
        Busy busy(this);
        CDS_SQL->close();
        // Find results open with a plain select, even when the grid otherwise opens by blocks.
        CDS_SQL->open(s.sql, s.params);
    }
    // The cycle's checked count stands for the find's result unless m_findChecksFound asks for the
    // found rows to be counted.
    return checkRows(m_lastChecked >= 0 && !m_findChecksFound ? m_lastChecked : CDS_SQL->recordCount());
}

void AnalysisWindowParts::setUpAnalysisFrame(QWidget *owner, DbConnection &local)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    analysis = new AnalysisFrame(owner, local);
    frame = analysis;
    layout->addWidget(analysis);
    // These pointers alias the frame's own dataset and grid, so window code can use them directly.
    CDS_SQL = analysis->CDS_SQL;
    MainGrid = analysis->MainGrid;
}
