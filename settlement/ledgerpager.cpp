/*
 * Keeps a paged settlement window's rows in a local table, copied from the server table of the
 * same name one page, search or drill-down at a time. Every local statement carries the window
 * column bound to the window's key, so a window's statements reach only its own rows. query must
 * run first: it counts the matches and records MIN and MAX of ID, and the page moves then cut
 * pages by the ID bounds kept in m_nextBound and m_previousBound. Each load runs a server query,
 * then copyRows into the local table in one transaction, then reopenView, and applyPageRule brings
 * the PagingBar and pageChanged up to date.
 */
#include "settlement/ledgerpager.h"
#include "platform/db/blockquery.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "schema/schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Turns a UTF-8 source literal into a QString; every Chinese text in this file goes through it.
QString zh(const char *s) { return QString::fromUtf8(s); }

// The label for no query yet or no matches: the same words labelText builds from zero counts.
QString emptyLabel() { return zh("共 0 页  总计 0 项"); }

} // namespace

PagingBar::PagingBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PagingBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(new QLabel(zh("每页记录条数"), this));
    pageSize = new QSpinBox(this);
    pageSize->setObjectName(QStringLiteral("Edit_ts"));
    // LIMIT takes a whole number of at least one row.
    pageSize->setRange(1, 1000000);
    // Starts at 50 like m_pageSizeValue; bar() overwrites it with the pager's stored size.
    pageSize->setValue(50);
    row->addWidget(pageSize);
    label = new QLabel(emptyLabel(), this);
    label->setObjectName(QStringLiteral("Label_ys"));
    row->addWidget(label);
    row->addSpacing(12);
    row->addWidget(new QLabel(zh("（第"), this));
    page = new QSpinBox(this);
    page->setObjectName(QStringLiteral("Edit_page"));
    // The page box only shows the current page; moves go through the four buttons.
    page->setReadOnly(true);
    page->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // 0..0 matches the empty state; applyPageRule widens it to 1..page count after a query.
    page->setRange(0, 0);
    row->addWidget(page);
    row->addWidget(new QLabel(zh("页）"), this));
    // Each navigation button starts disabled; applyPageRule turns each on from the pager's enable
    // rules.
    auto button = [&](const char *name, QStyle::StandardPixmap icon, const char *tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(zh(tip));
        b->setEnabled(false);
        row->addWidget(b);
        return b;
    };
    first = button("btnFirst", QStyle::SP_MediaSkipBackward, "第一页");
    previous = button("btnPrior", QStyle::SP_MediaSeekBackward, "上一页");
    next = button("btnNext", QStyle::SP_MediaSeekForward, "下一页");
    last = button("btnLast", QStyle::SP_MediaSkipForward, "最后一页");
    row->addStretch(1);
}

QString LedgerPager::newWindowKey(const QString &windowName)
{
    // The counter is shared by the whole process and atomic, so two windows opened in one process
    // get different numbers; fetchAndAddOrdered returns the value before adding, so the first key
    // ends in :1.
    static QAtomicInt counter;
    return QStringLiteral("%1:%2:%3")
        .arg(windowName)
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddOrdered(1) + 1);
}

LedgerPager::LedgerPager(const PagerConfig &config, DbConnection *server, DbConnection *local, DataSet *view,
                         ListFrame *frame, QObject *parent)
    : QObject(parent), m_config(config), m_server(server), m_local(local), m_view(view), m_frame(frame),
      m_key(newWindowKey(config.windowName))
{
    // Table, key and column names are spliced into SQL text rather than bound, so each goes
    // through requireIdentifier before any statement is built.
    requireIdentifier(m_config.table);
    requireIdentifier(m_config.key);
    for (const QString &c : m_config.copySet + m_config.drillCopySet)
        requireIdentifier(c);
    // The view reads the pager's table on the local connection, keyed by its ID column.
    if (m_view) {
        m_view->setConnection(m_local);
        m_view->setTable(m_config.table, QStringLiteral("ID"));
    }
    // Row commands stay disabled until checkPage sees a load that brought rows.
    if (m_frame && !m_config.rowCommands.isEmpty()) {
        m_frame->setRowCommands(m_config.rowCommands, true);
        m_frame->setRowCommandsEnabled(false);
    }
}

LedgerPager::~LedgerPager()
{
    // close can throw DbError, and an exception leaving a destructor would end the program, so it
    // is caught here.
    try {
        close();
    } catch (const DbError &) {
        // A local file gone already: the next start purges what is left.
    }
}

PagingBar *LedgerPager::bar(QWidget *parent)
{
    // m_bar is a QPointer: once a parent deletes the bar, the next call builds a new one wired the
    // same way.
    if (!m_bar) {
        m_bar = new PagingBar(parent);
        m_bar->pageSize->setValue(m_pageSizeValue);
        // Edits in the box land in m_pageSizeValue, so the size survives the bar being deleted.
        connect(m_bar->pageSize, &QSpinBox::valueChanged, this, [this](int v) { m_pageSizeValue = v; });
        connect(m_bar->first, &QToolButton::clicked, this, [this] { firstPage(); });
        connect(m_bar->previous, &QToolButton::clicked, this, [this] { previousPage(); });
        connect(m_bar->next, &QToolButton::clicked, this, [this] { nextPage(); });
        connect(m_bar->last, &QToolButton::clicked, this, [this] { lastPage(); });
        // A bar made after a query shows that query's counts and page at once.
        applyPageRule();
    }
    return m_bar;
}

int LedgerPager::pageSize() const { return m_bar ? m_bar->pageSize->value() : m_pageSizeValue; }

void LedgerPager::setPageSize(int n)
{
    // Clamped to at least 1, the floor of the spin box, so the division in query never divides by
    // zero. The page count is not redone here; it changes at the next query.
    m_pageSizeValue = qMax(1, n);
    if (m_bar)
        m_bar->pageSize->setValue(m_pageSizeValue);
}

// Takes effect at the next reopenView, which picks the local sort key from it.
void LedgerPager::setSorted(bool sorted) { m_sorted = sorted; }

QString LedgerPager::labelText() const
{
    return zh("共 %1 页  总计 %2 项").arg(m_pageCount).arg(m_rowCount);
}

void LedgerPager::applyPageRule()
{
    if (m_bar) {
        m_bar->label->setText(labelText());
        // The box lays itself out and paints again when given a range or
        // value, even the one it has.
        QSpinBox *page = m_bar->page;
        // In the empty state m_page is 0 and the range becomes 0..0; after a query it is
        // 1..m_pageCount. Example: on page 2 of 3 the range is 1..3 and the value 2.
        const int low = qMin(m_page, 1), high = qMax(m_pageCount, 0);
        if (page->minimum() != low || page->maximum() != high)
            page->setRange(low, high);
        if (page->value() != m_page)
            page->setValue(m_page);
        m_bar->first->setEnabled(firstEnabled());
        m_bar->previous->setEnabled(previousEnabled());
        m_bar->next->setEnabled(nextEnabled());
        m_bar->last->setEnabled(lastEnabled());
    }
    // Emitted even without a bar, so a window still hears of every load and move.
    emit pageChanged();
}

// Used when a query finds nothing or fails: page 0 makes every enable rule false and stops each
// page move at its guard.
void LedgerPager::emptyState()
{
    m_rowCount = 0;
    m_pageCount = 0;
    m_page = 0;
    m_nextBound = 0;
    m_previousBound = 0;
    applyPageRule();
}

void LedgerPager::rowsState(bool on)
{
    if (m_frame)
        m_frame->setRowCommandsEnabled(on);
}

QString LedgerPager::selectList(const QStringList &columns) const
{
    // keepServerRows reads every server column, so lastServerRows carries them all; copyRows still
    // takes only the copy set from it by name.
    if (m_config.keepServerRows)
        return QStringLiteral("*");
    // ID always leads: idAt reads the page bounds from it. A copyFrom column becomes "expression
    // AS column", so copyRows finds it under the local name.
    QStringList list{QStringLiteral("ID")};
    for (const QString &c : columns)
        list << (m_config.copyFrom.contains(c) ? m_config.copyFrom.value(c) + QStringLiteral(" AS ") + c : c);
    return list.join(QStringLiteral(", "));
}

QStringList LedgerPager::localColumns() const
{
    // WHERE 1=0 returns no rows, only the column names; the list is read once and kept.
    if (m_localColumns.isEmpty())
        m_localColumns = m_local->query(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(m_config.table)).columns;
    return m_localColumns;
}

const LedgerPager::LocalShape &LedgerPager::localShape() const
{
    // Only SQLite files are worked out; on any other backend the shape stays empty with known
    // false, and copyRows hands no rows to the view. A built shape is kept in m_shape.
    if (m_shape.columns.isEmpty() && m_local->dialect().backend() == Dialect::SQLite) {
        LocalShape s;
        s.known = true;
        const RowSet info = m_local->query(QStringLiteral("PRAGMA table_info(%1)").arg(m_config.table));
        const int name = info.column(QStringLiteral("name")), type = info.column(QStringLiteral("type"));
        const int dflt = info.column(QStringLiteral("dflt_value")), pk = info.column(QStringLiteral("pk"));
        for (const QVector<QVariant> &c : info.rows) {
            s.columns << c.at(name).toString();
            s.affinity << sqliteAffinity(c.at(type).toString());
            // A default the file fills in: none, a whole number or a quoted text.
            const QString d = c.at(dflt).toString();
            QVariant value = QVariant(QMetaType::fromType<QString>());
            bool whole = false;
            const qlonglong n = d.toLongLong(&whole);
            // Example: a default of 7 is read back by the column's affinity; 'a''b' is unquoted to
            // a'b first; any other default, such as an expression, makes the shape unknown.
            if (whole)
                s.known = s.known && sqliteReadBack(n, s.affinity.last(), &value);
            else if (d.size() >= 2 && d.startsWith(u'\'') && d.endsWith(u'\''))
                s.known = s.known && sqliteReadBack(d.mid(1, d.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")),
                                                    s.affinity.last(), &value);
            else
                s.known = s.known && (c.at(dflt).isNull() || d.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0);
            // defaults holds one value per column in file order, the start of each row copyRows
            // builds.
            s.defaults << value;
            // The key must be the row's own number, which SQLite reports.
            if (c.at(pk).toInt() == 1) {
                // The declared type must be INTEGER itself, not just any type with integer
                // affinity, for the key to stand for the row number.
                s.id = s.columns.size() - 1;
                s.known = s.known && s.affinity.last() == SqliteAffinity::Integer
                          && c.at(type).toString().compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
            } else if (c.at(pk).toInt() > 1) {
                // pk 2 and above means a key over several columns: there is no single row number
                // to fill in.
                s.known = false;
            }
        }
        // Unless both the key and the window column are found, no rows are worked out and the view
        // reads the file.
        s.window = s.columns.indexOf(schema::windowColumn());
        s.known = s.known && s.id >= 0 && s.window >= 0;
        m_shape = s;
    }
    return m_shape;
}

bool LedgerPager::checkPage(int rows)
{
    // The message is parented to the frame's owner when there is a frame; without one it has no
    // parent.
    if (rows <= 0)
        Msg::information(zh("没有相关数据！"), zh("物流管理系统"), m_frame ? m_frame->owner() : nullptr);
    // Zero rows switch the row commands off, so no command runs on an empty page.
    rowsState(rows > 0);
    return rows > 0;
}

int LedgerPager::copyRows(const RowSet &rows, const QStringList &columns, bool replace, bool ignoreDuplicates,
                          RowSet *written)
{
    // Each copied column is located in the server rows by name; a missing one throws before the
    // local transaction opens.
    QList<int> at;
    for (const QString &c : columns) {
        const int i = rows.column(c);
        if (i < 0)
            throw DbError(zh("服务器数据缺少列 %1").arg(c));
        at << i;
    }
    // One mark for the window key plus one per column, in that order: the window column is written
    // first.
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    const QString sql = QStringLiteral("INSERT %1INTO %2 (%3, %4) VALUES (%5)")
                            .arg(ignoreDuplicates ? QStringLiteral("OR IGNORE ") : QString(), m_config.table,
                                 schema::windowColumn(), columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    int added = 0;
    Transaction tx(*m_local);
    // replace empties the window's rows inside the same transaction as the inserts.
    if (replace)
        m_local->exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_config.table, schema::windowColumn()), {m_key});
    // A page's rows as the file now holds them, worked out from what was
    // written: the view shows them without reading them back.
    const LocalShape &shape = localShape();
    // Rows are worked out only for a replacing copy that does not ignore duplicates, with a known
    // shape and at most kHeldRows rows; 501 rows or a drill-down append leave written empty.
    bool held = written && shape.known && replace && !ignoreDuplicates && rows.rows.size() <= kHeldRows;
    QList<int> to;
    for (const QString &c : columns)
        to << shape.columns.indexOf(c);
    // A copied column the local file lacks also rules it out.
    held = held && !to.contains(-1);
    if (written)
        *written = RowSet();
    PreparedStatement insert(*m_local, sql);
    QVariantList params;
    params.reserve(columns.size() + 1);
    for (const QVector<QVariant> &row : rows.rows) {
        params.clear();
        params << m_key;
        for (int i : at)
            params << row.at(i);
        // added sums what each insert reports; appendDrillDown returns this as its rows added.
        added += insert.exec(params);
        if (!held)
            continue;
        // Each held row starts from the file's defaults, takes the row number the insert just
        // used, then the window key and the copied values as each column's affinity stores them.
        QVector<QVariant> local = shape.defaults;
        local[shape.id] = QVariant(m_local->lastInsertRowId());
        held = sqliteReadBack(m_key, shape.affinity.at(shape.window), &local[shape.window]);
        for (int k = 0; held && k < at.size(); ++k)
            held = sqliteReadBack(row.at(at.at(k)), shape.affinity.at(to.at(k)), &local[to.at(k)]);
        // The row is appended even when a read-back just failed; the check after the loop then
        // throws all of them away.
        written->rows.append(std::move(local));
    }
    if (written) {
        // Columns are set only when every row was worked out, so reopenView gets either a full
        // page or nothing and then reads the file.
        if (held)
            written->columns = shape.columns;
        else
            written->rows.clear();
    }
    tx.commit();
    return added;
}

int LedgerPager::loadPage(const SqlWhere &where, Dir dir, int limit)
{
    // Of a long list, the page's IDs first, then its rows by them: a server
    // that sorts the matching rows to keep a page then sorts IDs, not every
    // copied column. A short list is read at once: there, planning the join
    // costs PostgreSQL more than the sort it saves.
    const QString order = dir == Dir::Ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // A limit below 1 is raised to 1, so the dialect always gets a positive row count.
    const QString limitText = m_server->dialect().limit(qMax(1, limit));
    // m_rowCount is the last query's count. Example: with the default short list of 5000, a query
    // matching 8000 rows picks each page's IDs in a subquery; one matching 300 reads directly.
    const QString sql =
        m_rowCount > m_shortList
            ? QStringLiteral("SELECT %1 FROM %2 WHERE ID IN (SELECT ID FROM %2%3 ORDER BY ID %4%5) ORDER BY ID %4")
                  .arg(selectList(m_config.copySet), m_config.table, where.text(), order, limitText)
            : QStringLiteral("SELECT %1 FROM %2%3 ORDER BY ID %4%5")
                  .arg(selectList(m_config.copySet), m_config.table, where.text(), order, limitText);
    // The server's order is kept: after a descending load, lastServerRows holds the largest ID
    // first, while the local view sorts on its own.
    m_serverRows = m_server->query(sql, where.params());
    // Checked before copying: an empty page still replaces the window's rows with none.
    checkPage(m_serverRows.rows.size());
    RowSet written;
    // Replacing, not appending: the local table holds one page per window.
    copyRows(m_serverRows, m_config.copySet, true, false, &written);
    reopenView(&written);
    return m_serverRows.rows.size();
}

namespace {

qint64 idAt(const RowSet &rs, int row)
{
    // 0 stands for no ID: a rowset without the column or a row out of range.
    const int c = rs.column(QStringLiteral("ID"));
    return c < 0 || row < 0 || row >= rs.rows.size() ? 0 : rs.rows.at(row).at(c).toLongLong();
}

// The window's conditions with one more on the server ID.
SqlWhere withId(const SqlWhere &where, const char *op, qint64 bound)
{
    // The bound goes in as a parameter and op is a fixed literal from the callers, so the added
    // clause puts no value into SQL text.
    SqlWhere w = where;
    w.add(QStringLiteral("ID %1 ?").arg(QLatin1String(op)), {bound});
    return w;
}

} // namespace

bool LedgerPager::query(const SqlWhere &where)
{
    // The busy indicator lives in a unique_ptr, so every return and every thrown DbError removes
    // it.
    std::unique_ptr<ListFrame::Busy> busy(m_frame ? new ListFrame::Busy(m_frame) : nullptr);
    // Kept so the page moves reuse the query's conditions.
    m_where = where;
    // The shown page stays until the new one replaces it in one local
    // transaction; a query that fails or finds nothing leaves no rows.
    auto clearRows = [this] {
        m_local->exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_config.table, schema::windowColumn()), {m_key});
        reopenView();
    };
    try {
        // One round trip gives the count and both ends of the ID range the first and last pages
        // start from.
        const RowSet count = m_server->query(
            QStringLiteral("SELECT COUNT(*), MIN(ID), MAX(ID) FROM %1%2").arg(m_config.table, where.text()),
            where.params());
        const qint64 n = count.rows.isEmpty() ? 0 : count.rows.first().value(0).toLongLong();
        if (n <= 0) {
            clearRows();
            // The indicator goes before checkPage's message, so the message box does not show
            // while busy.
            busy.reset();
            m_serverRows = RowSet{};
            emptyState();
            checkPage(0);
            return false;
        }
        m_minId = count.rows.first().value(1).toLongLong();
        m_maxId = count.rows.first().value(2).toLongLong();
        const int size = pageSize();
        m_rowCount = static_cast<int>(n);
        // Rounded up. Example: 120 rows at 50 a page gives (120 + 49) / 50 = 3 pages.
        m_pageCount = static_cast<int>((n + size - 1) / size);
        m_page = 1;
        m_previousBound = 0;
        m_nextBound = m_minId;
        // Page 1 takes the first size IDs from MIN(ID) up; the bound after it is the last ID read
        // plus one. Example: page 1 ending at ID 97 makes m_nextBound 98.
        const int rows = loadPage(withId(where, ">=", m_minId), Dir::Ascending, size);
        if (rows > 0)
            m_nextBound = idAt(m_serverRows, rows - 1) + 1;
    } catch (const DbError &) {
        // Clearing is best effort: a second error here is dropped so the first one reaches the
        // caller.
        try {
            clearRows();
        } catch (const DbError &) {
        }
        m_serverRows = RowSet{};
        emptyState();
        throw;
    }
    applyPageRule();
    return true;
}

bool LedgerPager::firstPage()
{
    // Needs a query first; page 0 means none ran or it matched nothing.
    if (m_page <= 0)
        return false;
    std::unique_ptr<ListFrame::Busy> busy(m_frame ? new ListFrame::Busy(m_frame) : nullptr);
    // Reloads from MIN(ID) like query, without recounting.
    const int rows = loadPage(withId(m_where, ">=", m_minId), Dir::Ascending, pageSize());
    if (rows > 0)
        m_nextBound = idAt(m_serverRows, rows - 1) + 1;
    m_page = 1;
    applyPageRule();
    return rows > 0;
}

bool LedgerPager::previousPage()
{
    if (m_page <= 1)
        return false;
    std::unique_ptr<ListFrame::Busy> busy(m_frame ? new ListFrame::Busy(m_frame) : nullptr);
    // m_previousBound holds the shown page's first ID, so IDs below it, largest first, give the
    // page before. Example: page 3 starting at ID 101 with size 50 reads the 50 matching IDs below
    // 101, descending.
    const int rows = loadPage(withId(m_where, "<", m_previousBound), Dir::Descending, pageSize());
    if (rows > 0) {
        // Descending, the last row holds the smallest ID: the new page's first ID becomes the
        // bound for another step back, and its largest ID plus one the bound for stepping forward.
        m_previousBound = idAt(m_serverRows, rows - 1);
        m_nextBound = idAt(m_serverRows, 0) + 1;
    }
    // The page number moves even when the load found no rows; the return value reports that.
    m_page -= 1;
    applyPageRule();
    return rows > 0;
}

bool LedgerPager::nextPage()
{
    if (m_page <= 0 || m_page >= m_pageCount)
        return false;
    std::unique_ptr<ListFrame::Busy> busy(m_frame ? new ListFrame::Busy(m_frame) : nullptr);
    // Starts at the bound after the shown page.
    const int rows = loadPage(withId(m_where, ">=", m_nextBound), Dir::Ascending, pageSize());
    // m_nextBound, not the first ID read, becomes the previous bound: any IDs between the two did
    // not match, so ID < bound still stops below this page.
    m_previousBound = m_nextBound;
    if (rows > 0)
        m_nextBound = idAt(m_serverRows, rows - 1) + 1;
    m_page += 1;
    applyPageRule();
    return rows > 0;
}

bool LedgerPager::lastPage()
{
    if (m_page <= 0 || m_page >= m_pageCount)
        return false;
    std::unique_ptr<ListFrame::Busy> busy(m_frame ? new ListFrame::Busy(m_frame) : nullptr);
    const int size = pageSize();
    // The last page holds the remainder. Example: 120 rows at 50 a page over 3 pages gives 120 - 2
    // * 50 = 20; a remainder of 0 or less, which a size changed since the query can give (size 70:
    // 120 - 140), takes a full page.
    int lastSize = m_rowCount - (m_pageCount - 1) * size;
    if (lastSize <= 0)
        lastSize = size;
    // Read from MAX(ID) down, largest first, so the tail rows arrive without walking the earlier
    // pages.
    const int rows = loadPage(withId(m_where, "<=", m_maxId), Dir::Descending, lastSize);
    if (rows > 0)
        m_previousBound = idAt(m_serverRows, rows - 1);
    m_page = m_pageCount;
    applyPageRule();
    return rows > 0;
}

int LedgerPager::search(const SqlWhere &where, const QString &orderBy)
{
    std::unique_ptr<ListFrame::Busy> busy(m_frame ? new ListFrame::Busy(m_frame) : nullptr);
    // No limit: every match is copied, replacing the window's rows, while the counts, page and
    // bounds stay as the last query left them.
    QString sql = QStringLiteral("SELECT %1 FROM %2%3").arg(selectList(m_config.copySet), m_config.table, where.text());
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    m_serverRows = m_server->query(sql, where.params());
    checkPage(m_serverRows.rows.size());
    RowSet written;
    const int n = copyRows(m_serverRows, m_config.copySet, true, false, &written);
    reopenView(&written);
    return n;
}

int LedgerPager::appendDrillDown(const SqlClause &selection, const QString &orderBy)
{
    std::unique_ptr<ListFrame::Busy> busy(m_frame ? new ListFrame::Busy(m_frame) : nullptr);
    // An empty drillCopySet falls back to copySet.
    const QStringList columns = m_config.drillCopySet.isEmpty() ? m_config.copySet : m_config.drillCopySet;
    // The selection is the only condition: a drill-down does not add the last query's where.
    SqlWhere where;
    where.add(selection);
    QString sql = QStringLiteral("SELECT %1 FROM %2%3").arg(selectList(columns), m_config.table, where.text());
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    m_serverRows = m_server->query(sql, where.params());
    // Appended with INSERT OR IGNORE, so a row the local unique key already holds stays as it is.
    const int added = copyRows(m_serverRows, columns, false, true);
    // No rows are worked out for an append, so the view reads the file.
    reopenView();
    // Row commands are switched on even when nothing was added, as the window may already hold
    // rows.
    rowsState(true);
    return added;
}

void LedgerPager::reopenView() { reopenView(nullptr); }

void LedgerPager::reopenView(RowSet *written)
{
    if (!m_view)
        return;
    // The current row number is taken before reopening, so the view can return to the same
    // position.
    const int at = m_view->recNo();
    // A page may hold thousands of rows: read it in blocks as the grid
    // scrolls, the footers from one aggregate over the page.
    BlockQuery q;
    q.table = m_config.table;
    q.where = QStringLiteral(" WHERE %1=?").arg(schema::windowColumn());
    q.params = {m_key};
    // Unsorted means local ID order.
    q.sortKey = m_sorted ? m_config.key : QStringLiteral("ID");
    // Each grid column marked Sum is summed in the one aggregate the footers read.
    if (m_frame)
        for (const GridColumn &c : m_frame->MainGrid->columns())
            if (c.summary == GridColumn::Sum)
                q.sums << c.field;
    // Rows worked out by copyRows spare the view its first read; with none it reads the file.
    if (written && !written->rows.isEmpty())
        m_view->openBlocks(q, std::move(*written));
    else
        m_view->openBlocks(q);
    // Blocks are fetched until the old row index is loaded or nothing is left. Example: row 700
    // fetches until more than 700 rows are held; if the page now holds 300, the view moves to row
    // 299.
    while (at >= m_view->recordCount() && m_view->canFetchMore())
        m_view->fetchMore();
    if (at > 0 && m_view->recordCount() > 0)
        m_view->moveTo(qMin(at, m_view->recordCount() - 1));
}

void LedgerPager::refresh()
{
    // With no rows shown there is nothing to read again.
    if (m_view && m_view->recordCount() > 0)
        reopenView();
}

void LedgerPager::selectAll()
{
    // Skipped only when a view exists and is empty; without a view the update still runs.
    if (m_view && m_view->recordCount() == 0)
        return;
    // xz=1 is the tick tickedKeys and tickedRows read; the one statement ticks every row the
    // window holds, not only the rows the grid has fetched.
    m_local->exec(QStringLiteral("UPDATE %1 SET xz=1 WHERE %2=?").arg(m_config.table, schema::windowColumn()), {m_key});
    reopenView();
}

void LedgerPager::selectNone()
{
    if (m_view && m_view->recordCount() == 0)
        return;
    m_local->exec(QStringLiteral("UPDATE %1 SET xz=0 WHERE %2=?").arg(m_config.table, schema::windowColumn()), {m_key});
    reopenView();
}

void LedgerPager::close()
{
    // The view is closed before its rows are deleted under it.
    if (m_view)
        m_view->close();
    // Skipped when there is no local connection or it is closed.
    if (m_local && m_local->isOpen())
        m_local->exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_config.table, schema::windowColumn()), {m_key});
}

QStringList LedgerPager::tickedKeys() const
{
    QStringList out;
    // Ordered by local ID, the order the rows were copied in; keys are trimmed as localRow and
    // dropRows trim them.
    const RowSet rs = m_local->query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? AND xz=1 ORDER BY ID")
                                         .arg(m_config.key, m_config.table, schema::windowColumn()),
                                     {m_key});
    for (const QVector<QVariant> &r : rs.rows)
        out << r.value(0).toString().trimmed();
    return out;
}

RowSet LedgerPager::tickedRows() const
{
    return m_local->query(
        QStringLiteral("SELECT * FROM %1 WHERE %2=? AND xz=1 ORDER BY ID").arg(m_config.table, schema::windowColumn()),
        {m_key});
}

QVariantMap LedgerPager::localRow(const QString &number) const
{
    // The number is trimmed before matching; the first matching row is returned, one entry per
    // local column.
    const RowSet rs = m_local->query(
        QStringLiteral("SELECT * FROM %1 WHERE %2=? AND %3=?").arg(m_config.table, schema::windowColumn(), m_config.key),
        {m_key, number.trimmed()});
    QVariantMap out;
    if (!rs.rows.isEmpty())
        for (int i = 0; i < rs.columns.size(); ++i)
            out.insert(rs.columns.at(i), rs.rows.first().at(i));
    return out;
}

void LedgerPager::rewriteRow(const QString &number, const QVariantMap &values)
{
    // Wraps one document's values as a one-row batch for rewriteRows.
    ledger::Row row;
    row.found = true;
    row.number = number.trimmed();
    row.values = values;
    rewriteRows({row});
}

void LedgerPager::dropRows(const QStringList &numbers)
{
    if (numbers.isEmpty())
        return;
    // Keys are trimmed and each is deleted once; empty numbers are skipped.
    QSet<QString> keys;
    Transaction tx(*m_local);
    PreparedStatement drop(*m_local, QStringLiteral("DELETE FROM %1 WHERE %2=? AND %3=?")
                                         .arg(m_config.table, schema::windowColumn(), m_config.key));
    for (const QString &n : numbers) {
        const QString key = n.trimmed();
        if (!key.isEmpty() && !keys.contains(key)) {
            keys.insert(key);
            drop.exec({m_key, key});
        }
    }
    tx.commit();
    // The partner print binds these rows: a gone document leaves it too.
    const int at = m_serverRows.column(m_config.key);
    if (at >= 0)
        m_serverRows.rows.erase(std::remove_if(m_serverRows.rows.begin(), m_serverRows.rows.end(),
                                               [&](const QVector<QVariant> &r) {
                                                   // Trimmed on both sides, the same match as the local
                                                   // delete.
                                                   return keys.contains(r.value(at).toString().trimmed());
                                               }),
                                m_serverRows.rows.end());
}

void LedgerPager::rewriteRows(const QList<ledger::Row> &rows)
{
    const QStringList local = localColumns();
    // A column is written only when the local table has it, in any letter case, and it is none of
    // ID, xz, the window column or the document key: those identify the row or belong to the
    // window.
    auto writable = [&](const QString &c) {
        return local.contains(c, Qt::CaseInsensitive) && c.compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0 &&
               c.compare(QStringLiteral("xz"), Qt::CaseInsensitive) != 0 && c != schema::windowColumn() &&
               c != m_config.key;
    };
    Transaction tx(*m_local);
    // The rows of one batch carry the same columns: one statement serves
    // them all, made again only when a row brings other columns.
    QStringList keys, columns;
    std::unique_ptr<PreparedStatement> update;
    for (const ledger::Row &row : rows) {
        // Same key set means equal size and every earlier key present. Example: rows with values
        // {a, b}, {a, b}, {a} build two statements.
        bool same = update && int(row.values.size()) == keys.size();
        for (int i = 0; same && i < keys.size(); ++i)
            same = row.values.contains(keys[i]);
        if (!same) {
            keys = row.values.keys();
            columns.clear();
            for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
                if (writable(it.key()))
                    columns << it.key();
            update.reset();
            // A row with no writable column writes nothing and leaves no statement, so the next
            // row builds its own.
            if (columns.isEmpty())
                continue;
            QStringList sets;
            for (const QString &c : std::as_const(columns))
                sets << c + QStringLiteral("=?");
            update = std::make_unique<PreparedStatement>(
                *m_local, QStringLiteral("UPDATE %1 SET %2 WHERE %3=? AND %4=?")
                              .arg(m_config.table, sets.join(QStringLiteral(", ")), schema::windowColumn(), m_config.key));
        }
        QVariantList params;
        params.reserve(columns.size() + 2);
        for (const QString &c : std::as_const(columns))
            params << row.values.value(c);
        // The window key and the trimmed number follow the SET values; a document the window does
        // not hold updates no row.
        params << m_key << row.number.trimmed();
        update->exec(params);
    }
    tx.commit();
}
