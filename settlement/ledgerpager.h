#pragma once
#include "settlement/ledger.h"
#include "platform/db/connection.h"
#include "platform/ui/sqlfilter.h"

#include <QObject>
#include <QPointer>
#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class DataSet;
class ListFrame;
class QLabel;
class QSpinBox;
class QToolButton;

// The paging bar of a paged settlement window: "每页记录条数" with the page
// size (at least 1), the label "共 n 页  总计 m 项", the current page between
// "（第" and "页）", and the first, previous, next and last buttons.
class PagingBar : public QWidget {
    Q_OBJECT
public:
    explicit PagingBar(QWidget *parent = nullptr);
    QSpinBox *pageSize;     // Edit_ts
    QLabel *label;          // 共 0 页  总计 0 项
    QSpinBox *page;         // read-only
    QToolButton *first;
    QToolButton *previous;
    QToolButton *next;
    QToolButton *last;
};

// What a paged window tells its pager.
struct PagerConfig {
    QString windowName;        // the global, "F_cw_khsk": the start of the window key
    QString table;             // 发货单 or 委托单, on the server and in the local file
    QString key;               // 运单号 or 委托单号: the local sort and the unique key
    QStringList copySet;       // the columns a query, page or search copies
    // A local column filled from another server expression (a fixed one from
    // code): the collection-point window keeps its ledger in the salesman's
    // columns.
    QHash<QString, QString> copyFrom;
    QStringList drillCopySet;  // the columns a drill-down copies (empty: copySet)
    QStringList rowCommands;   // the frame's commands that follow the page check
    // Keep the server rows of the last load with every column (the partner
    // print binds them); otherwise only ID and the copy set are read.
    bool keepServerRows = false;
};

// The count, page and copy mechanism of a window that settles on local
// copies. Each window has its own key ("F_cw_khsk:<pid>:<n>"), and every
// statement on the local table carries it: a window sees, ticks, settles and
// empties only its own rows. Server statements bind every value; pages are
// cut by ranges of the server ID (never an offset), and the count also gives
// MIN(ID) and MAX(ID) so the first and last pages start there.
class LedgerPager : public QObject {
    Q_OBJECT
public:
    // view is the window's local data set (its grid's); the pager opens it on
    // the window's rows of the local table. frame, when given, gets its busy
    // indicator shown and its row commands (and grid) switched.
    LedgerPager(const PagerConfig &config, DbConnection *server, DbConnection *local, DataSet *view,
                ListFrame *frame = nullptr, QObject *parent = nullptr);
    // Deletes the window's rows.
    ~LedgerPager() override;

    const PagerConfig &config() const { return m_config; }
    QString windowKey() const { return m_key; }
    // A new key for a window: its global, this process's id and a counter.
    static QString newWindowKey(const QString &windowName);

    // The bar; made on the first call, with parent.
    PagingBar *bar(QWidget *parent = nullptr);
    int pageSize() const;
    void setPageSize(int n);

    // Up to this many matching rows a page is read in one plain statement;
    // above, its IDs are picked first.
    void setShortList(int rows) { m_shortList = rows; }

    // Sorted by the key (the default), or in the local table's own order.
    void setSorted(bool sorted);
    bool sorted() const { return m_sorted; }

    // "查询" and the views: the count with MIN/MAX(ID), then page 1. where
    // holds the window's conditions and branch clause. False when nothing
    // matched (the message shown, the page state emptied). DbError reaches the
    // caller after the busy indicator is gone.
    bool query(const SqlWhere &where);
    bool firstPage();
    bool previousPage();     // nothing on page 1
    bool nextPage();
    bool lastPage();
    // Enables or disables the row commands and the grid by the rows the last
    // server load brought; "没有相关数据！" when none. True when there were rows.
    bool checkPage(int rows);

    // The "模糊查询" panel: every match copied in one local transaction, the
    // page state left as the last query set it. orderBy is a fixed column
    // list from code ("委托日期 DESC") or empty. Returns the rows copied.
    int search(const SqlWhere &where, const QString &orderBy = QString());

    // The analyses' "明细帐": the selection's rows appended (a document the
    // window already holds is skipped), the page state left alone. Returns
    // the rows added. The copy set is drillCopySet; orderBy as for search.
    int appendDrillDown(const SqlClause &selection, const QString &orderBy = QString());

    // "全选" / "全消": one UPDATE of the window's rows, then the view reopened.
    void selectAll();
    void selectNone();
    // "刷新": the view read again when it holds rows; the server is not read.
    void refresh();
    // Opens the view on the window's rows (sorted as set), keeping the
    // current row where it can.
    void reopenView();
    // Deletes the window's rows and closes the view (the window's close).
    void close();

    // The ticked rows, in the local table's order: their keys, or the rows.
    QStringList tickedKeys() const;
    RowSet tickedRows() const;
    // The window's local row of a document, empty when it holds none.
    QVariantMap localRow(const QString &number) const;
    // Rewrites the window's local rows of these documents with the values
    // given (columns the local table lacks are left out), in one local
    // transaction; a ledger row's values carry its committed columns.
    void rewriteRows(const QList<ledger::Row> &rows);
    void rewriteRow(const QString &number, const QVariantMap &values);
    // Deletes the window's local rows of these documents (gone from the
    // server) in one local transaction, and forgets them among the server
    // rows of the last load; the view is not reopened.
    void dropRows(const QStringList &numbers);

    // Page state.
    int rowCount() const { return m_rowCount; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_page; }
    qint64 nextBound() const { return m_nextBound; }
    qint64 previousBound() const { return m_previousBound; }
    QString labelText() const;
    bool firstEnabled() const { return m_page > 1; }
    bool previousEnabled() const { return m_page > 1; }
    bool nextEnabled() const { return m_page > 0 && m_page != m_pageCount; }
    bool lastEnabled() const { return m_page > 0 && m_page != m_pageCount; }
    // The rows of the last server load (page, search or drill-down), as read.
    const RowSet &lastServerRows() const { return m_serverRows; }
    // The conditions of the last query.
    const SqlWhere &lastWhere() const { return m_where; }

signals:
    // After every load and every page move: the bar and label are current.
    void pageChanged();

private:
    enum class Dir { Ascending, Descending };
    int loadPage(const SqlWhere &where, Dir dir, int limit);
    // written, when given, receives the rows of a page as the local file
    // holds them (up to kHeldRows; none for more).
    int copyRows(const RowSet &rows, const QStringList &columns, bool replace, bool ignoreDuplicates,
                 RowSet *written = nullptr);
    // The view from the rows just written, when there are any.
    void reopenView(RowSet *written);
    static constexpr int kHeldRows = 500;   // a block of the view
    int m_shortList = 5000;   // matching rows up to which a page is read at once
    QString selectList(const QStringList &columns) const;
    void applyPageRule();
    void emptyState();
    void rowsState(bool on);
    QStringList localColumns() const;

    // The local table as the file declares it, for the rows just written.
    struct LocalShape {
        QStringList columns;
        QList<SqliteAffinity> affinity;
        QVector<QVariant> defaults;
        int id = -1;
        int window = -1;
        bool known = false;   // every column's stored value can be worked out
    };
    const LocalShape &localShape() const;
    mutable LocalShape m_shape;

    PagerConfig m_config;
    DbConnection *m_server;
    DbConnection *m_local;
    QPointer<DataSet> m_view;
    QPointer<ListFrame> m_frame;
    QPointer<PagingBar> m_bar;
    QString m_key;
    bool m_sorted = true;
    int m_pageSizeValue = 50;
    SqlWhere m_where;
    int m_rowCount = 0;
    int m_pageCount = 0;
    int m_page = 0;
    qint64 m_minId = 0;
    qint64 m_maxId = 0;
    qint64 m_nextBound = 0;
    qint64 m_previousBound = 0;
    RowSet m_serverRows;
    mutable QStringList m_localColumns;
};
