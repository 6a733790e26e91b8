#pragma once
#include "platform/ui/listframe.h"
#include "platform/ui/listwindow.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

class DbConnection;

// One column of a work table: text or a floating-point number.
struct WorkColumn {
    QString name;
    bool number = false;
};

// A work table, described once: its name and columns (the identity ID is
// implicit). Each window makes its own copy of it.
struct WorkTableDef {
    QString name;
    QList<WorkColumn> columns;
    // "名称" is text, "金额:number" a number.
    static WorkTableDef make(const QString &name, const QStringList &columns);
    QStringList columnNames() const;
};

// Work rows for one table, each with a value per column in the description's order.
using WorkRows = QVector<QVariantList>;

// A statement the window runs on the server, with its bound values; exposed so
// that tests and benchmarks can run it raw.
struct ServerStatement {
    QString sql;
    QVariantList params;
};

// The analysis window: the list frame over work tables of the workstation's
// file. Each window holds its own copies as TEMP tables of the local
// connection, named from the description and a number of this window, and
// drops them when it goes; no other window can see them.
//
// The query cycle: the member's grouped statements run on the server and it
// maps their rows to work rows (finishing shares and totals from that result);
// the frame replaces the window's rows in one local transaction, reopens the
// grid in ID order and runs the empty check. A failed statement leaves the
// tables empty and shows the database's message.
class AnalysisFrame : public ListFrame {
    Q_OBJECT
public:
    AnalysisFrame(QWidget *owner, DbConnection &local);
    ~AnalysisFrame() override;

    DbConnection &local() const { return m_local; }

    // Makes the window's copy of the table; returns its name.
    QString addWorkTable(const WorkTableDef &def);
    // The window's copy of a described table (empty when it has none).
    QString workTable(const QString &name) const;
    const WorkTableDef *workTableDef(const QString &name) const;
    // The grid shows this table and edits post to it by ID.
    void showWorkTable(const QString &name);
    QString shownTable() const { return m_shown; }
    // Drops the window's tables (also done when the frame goes).
    void dropWorkTables();

    // What a member's computation hands back: the rows per described table,
    // and optionally the count the empty check reads (-1: the shown table's).
    struct Fill {
        QHash<QString, WorkRows> rows;
        int checkedRows = -1;
    };
    using Compute = std::function<Fill()>;
    // One query cycle over the tables named (every table of the window when
    // none is); true when the empty check found rows.
    bool runCycle(const Compute &compute, const QStringList &tables = {});
    // Replaces the window's rows in one local transaction: the tables named
    // (every table of the window when none is) lose theirs and get those given.
    void replaceRows(const QHash<QString, WorkRows> &rows, const QStringList &tables = {});
    // Empties every table of the window.
    void emptyTables();
    // The grid shows only the shown table's rows that pass this condition
    // (a member's filter over its work rows, bound values); the find and
    // "刷新" keep to it. Empty: every row.
    void setShownCondition(const SqlClause &condition);
    // The grid reads the shown table again, in ID order.
    void reopenGrid();
    // "没有相关数据！" when count is 0; switches the row commands.
    bool checkRows(int count);

    // The standard commands of an analysis window, in the tool bar's order:
    // "查询" runs query, then "刷新", "打印" (folder, report), "输出",
    // "过滤", "筛选", "退出". Members add their own commands between with
    // insertCommandBefore(). Without a report "打印" only opens the drop-down
    // menu the member gives it.
    void addStandardCommands(std::function<void()> query, const QString &report, const QString &exportRemark,
                             const QString &folder = QStringLiteral("分析"));
    // A command placed before another on the tool bar.
    QAction *insertCommandBefore(const QString &before, const QString &name, const QString &caption,
                                 std::function<void()> run, const QString &right = QString());

    // "在结果中查询" over the shown table: captions mapped to work columns.
    FindPanel *addWorkFind(const QList<FieldChoice> &fields, const QString &defaultCaption);
    bool findInResult();
    ServerStatement findStatement() const;
    // The find's empty check counts what it found, also in a window whose
    // query check reads a count of its own (Fill::checkedRows).
    void setFindChecksFound(bool on) { m_findChecksFound = on; }

    // The last empty-check count set by a member (-1 when it checks the shown table).
    int lastChecked() const { return m_lastChecked; }

    // Windows with pages, each with its own table and grid: a further data
    // set over one of the window's tables, its edits posted by ID.
    void bindWorkTable(const QString &name, DataSet *ds);
    // Replaces the rows of that one table only, in one local transaction.
    // `written`, when given, gets the rows as the file now holds them, in ID
    // order, so that a grid opened on the table right after need not read
    // them back; it stays empty where they are not known exactly.
    void replaceTableRows(const QString &name, const WorkRows &rows, RowSet *written = nullptr);
    // Results of tens of thousands of rows: the grids read their work tables
    // in blocks as they scroll, their footers from one aggregate.
    void setReadInBlocks(bool on) { m_blocks = on; }
    // Opens a work table on ds in ID order, only the rows the condition
    // keeps; in blocks as set, with the totals of grid's summed columns.
    void openWorkTable(DataSet *ds, const QString &name, const SqlClause &condition, const DataGrid *grid);
    // The query cycle of one page: compute's rows replace that table's rows
    // only, and the page's data set reads them in ID order. A failed
    // statement leaves that table empty, shows the database's message and
    // returns -1; otherwise the number of rows. The empty check is the page's.
    int runTableCycle(const QString &name, DataSet *ds, const std::function<WorkRows()> &compute);

private:
    void fillTable(const WorkTableDef &d, const WorkRows *rows, RowSet *written = nullptr);
    DbConnection &m_local;
    int m_instance;
    QList<WorkTableDef> m_defs;
    QHash<QString, QString> m_tables;   // description name -> the window's copy
    QString m_shown;
    SqlClause m_shownCondition;
    int m_lastChecked = -1;
    bool m_findChecksFound = false;
    bool m_blocks = false;
};

// The parts of an analysis window: the frame as AnalysisFrame as well.
class AnalysisWindowParts : public ListWindowParts {
public:
    AnalysisFrame *analysis = nullptr;

protected:
    void setUpAnalysisFrame(QWidget *owner, DbConnection &local);
};

// part / total * 100 as "0.0" followed by "%".
QString PercentText(double part, double total);
// Rounded to the cent, for comparisons of amounts.
qint64 Cents(double amount);

struct RowSet;
// One work row per grouped row: the label column's trimmed text, then each
// figure column as a number.
WorkRows LabelledFigures(const RowSet &grouped, const QString &label, const QStringList &figures);
