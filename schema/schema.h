#pragma once
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One description of every table, rendered for PostgreSQL and SQLite. Each area
// adds its tables in its own tables_*.cpp and one line in schema.cpp.
namespace schema {

enum class Type { Text, Int, Money, Blob };

struct Column {
    QString name;
    Type type = Type::Text;
    QString defaultValue; // SQL literal, or empty for none
};

struct Table {
    QString name;
    QList<Column> columns;          // ID is implicit: every table has it
    QList<QStringList> uniques;     // unique keys
    // Plain indexes: columns, or an expression in parentheses; a last entry
    // "WHERE <condition>" makes the index cover only the rows that meet it.
    QList<QStringList> indexes;
    // Data clearing: the group that empties the table (one of clearingGroups()),
    // or keptGroup(). Every shared table names one; the schema test sees to it.
    QString clearing;
    // The 单据资料 row (单据名称) numbering this table's documents: its counter
    // returns to 0 when a clearing run empties the table, and only then.
    QString counter;
    // Rows a clearing run leaves in place (a constant SQL condition), if any.
    QString clearingKeeps;

    // table(...).cleared("业务数据", "发货单"), table(...).kept()
    Table cleared(const QString &group, const QString &counterName = {}) const;
    Table kept() const;
    Table keeping(const QString &condition) const;
};

// The data-clearing groups in the order the dialog offers and clears them.
QStringList clearingGroups();
// The mark of a table that no clearing group empties.
QString keptGroup();
// The shared tables of one group, in schema order.
QList<Table> clearedTables(const QString &group);

// Shorthand used by the table files: "名称" is text, "名称:int", "名称:money",
// "名称:blob", and "=literal" after the type sets a default.
Table table(const QString &name, const QStringList &columns,
            const QList<QStringList> &uniques = {}, const QList<QStringList> &indexes = {});

QList<Table> sharedTables();
QList<Table> localTables();

QStringList createStatements(const Table &t, const Dialect &d);
// Creates every table that is missing and adds the columns a table lacks;
// nothing is dropped or retyped, so an older database is brought up to date.
// `doing`, when given, is set to what each statement does before it runs, so
// a failure can be told with the table or index it met.
void createTables(DbConnection &c, const QList<Table> &tables, QString *doing = nullptr);

// Per-area lists.
QList<Table> shellTables();
QList<Table> systemTables();
QList<Table> waybillTables();
QList<Table> waybillLocalTables();
QList<Table> orderTables();
QList<Table> orderLocalTables();
QList<Table> operationsLocalTables();
QList<Table> fleetTables();
QList<Table> customerTables();
QList<Table> priceTables();
QList<Table> journalTables();
QList<Table> fleetLocalTables();
QList<Table> complaintTables();
// The paged settlement windows' copies of 发货单 and 委托单 (local file).
QList<Table> settlementLocalTables();

// The columns the paged settlement windows copy from the server, in order.
QStringList customerReceiptCopySet();    // 客户收款 (36)
QStringList receivableDrillCopySet();    // the receivable drill-down (35, no 始发站)
QStringList commissionLocalColumns();    // what the commission windows add on 发货单
QStringList driverPaymentCopySet();      // 司机付款 (18)
QStringList partnerPaymentCopySet();     // 同行付款 and the payable drill-down (17)
// The column naming the window a local copy row belongs to.
QString windowColumn();
// The process id in a window key "name:pid:counter"; 0 when it has none.
qint64 windowKeyProcess(const QString &key);
// Deletes the local copy rows of windows whose process no longer runs (what a
// crash left); returns how many rows went.
int purgeDeadWindowRows(DbConnection &local, const std::function<bool(qint64)> &running);

// The head office as the first-run company dialog describes it; founded is
// the date text "yyyy-MM-dd".
struct HeadOffice {
    QString code = QStringLiteral("A");
    QString fullName, shortName, area, address, founded, printName, printPhone, fax, postcode, manager, phone,
        contact, reconciler, remark;
};
// Inserts the head-office row of 单位设置 (单位级别 "总公司"); the columns it
// does not name keep the database's defaults.
void insertHeadOffice(DbConnection &c, const HeadOffice &h);

// The first rows a new database needs but the client never inserts: the
// account set, the head office and the administrator, all under the company's
// names as given at set-up (the program has none of its own).
struct FirstRows {
    QString adminId = QStringLiteral("admin");
    QString adminName = QStringLiteral("系统管理员");
    QString adminPassword;                      // digested, never stored in the clear
    QString roleName = QStringLiteral("系统管理员");
    QString companyFull;
    QString companyShort;
};
void insertFirstRows(DbConnection &c, const FirstRows &rows);

// Whether the database has the tables the client reads at its start and
// login: a database only made (createdb, or an empty file) has none.
bool hasCompanyTables(DbConnection &c);
// Those tables and the first rows a set-up writes: the account set and a user.
bool hasCompany(DbConnection &c);
// Whether the database has a user: a set-up leaves such a database's first rows as they are.
bool hasUsers(DbConnection &c);

// The query tool's field dictionary (万能查询表1): one row per column shown
// in the waybill list's grid ("发货单") and the order list's grid ("委托单"),
// in grid order. 类型 follows the column's type here ("float" for numbers,
// "datetime" for date texts named …日期, else "char"); 备注 is the grid's
// caption where it differs from the column name, else "无".
struct QueryField {
    QString table, field, type, remark;
};
QList<QueryField> queryDictionary();
// Writes the dictionary rows a database lacks; returns how many were added.
int insertQueryDictionary(DbConnection &c);

// Every right name the rights form offers, in its order.
QStringList allRightNames();

// Registers the bodies of the stored procedures.
void registerProcedures();
void registerWaybillProcedures();
void registerOrderProcedures();
void registerJournalProcedures();
// The 76 inputs of P_INSERT_库存表 (the waybill copy), without the '@'.
QStringList stockInsertParameters();

// A settlement flag as the ledgers read it (NULL or blank is "未核销"). The
// indexes on the flags are built on this expression, and a statement uses
// them only when it repeats it.
QString ledgerFlag(const QString &column);

} // namespace schema
