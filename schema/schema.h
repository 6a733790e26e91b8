#pragma once
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    QList<QStringList> indexes;     // plain indexes
};

// Shorthand used by the table files: "名称" is text, "名称:int", "名称:money",
// "名称:blob", and "=literal" after the type sets a default.
Table table(const QString &name, const QStringList &columns,
            const QList<QStringList> &uniques = {}, const QList<QStringList> &indexes = {});

QList<Table> sharedTables();
QList<Table> localTables();

QStringList createStatements(const Table &t, const Dialect &d);
// Creates every table that is missing and adds the columns a table lacks;
// nothing is dropped or retyped, so an older database is brought up to date.
void createTables(DbConnection &c, const QList<Table> &tables);

// Per-area lists.
QList<Table> shellTables();
QList<Table> systemTables();
QList<Table> waybillTables();
QList<Table> waybillLocalTables();
QList<Table> orderTables();
QList<Table> orderLocalTables();
QList<Table> fleetTables();

// The first rows a new database needs but the client never inserts.
struct FirstRows {
    QString adminId = QStringLiteral("admin");
    QString adminName = QStringLiteral("系统管理员");
    QString adminPassword;                      // digested, never stored in the clear
    QString roleName = QStringLiteral("系统管理员");
    QString companyFull = QStringLiteral("恒途物流有限公司");
    QString companyShort = QStringLiteral("恒途物流");
};
void insertFirstRows(DbConnection &c, const FirstRows &rows);

// Every right name the rights form offers, in its order.
QStringList allRightNames();

// Registers the bodies of the stored procedures.
void registerProcedures();
void registerWaybillProcedures();
void registerOrderProcedures();
// The 75 inputs of P_INSERT_库存表, without the '@'.
QStringList stockInsertParameters();

} // namespace schema
