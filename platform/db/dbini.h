#pragma once
#include "platform/db/connection.h"

#include <QString>

// The four values of db.ini, section DB, each stored DES-encrypted as hex.
struct DbIniValues {
    QString serverName; // empty: the embedded SQLite database in data/
    QString userName;
    QString password;
    QString databaseName;
};

// The key text the values are encrypted with (a build setting).
QString dbIniKeyText();

// Reads and decrypts; false when the file does not exist.
bool readDbIni(const QString &programFolder, DbIniValues *out);
bool writeDbIni(const QString &programFolder, const DbIniValues &values);

// The embedded database file for these values (DatabaseName names the file).
QString embeddedDatabaseFile(const QString &programFolder, const DbIniValues &v);
// The workstation's local work file.
QString localDatabaseFile(const QString &programFolder);

// The server, login and database the values name ("host" or "host:port").
PgSettings serverSettings(const DbIniValues &v);

// Opens the shared database the values name; false with the driver's message.
bool openSharedDatabase(DbConnection &c, const QString &programFolder, const DbIniValues &v,
                        bool mustExist, QString *error);
