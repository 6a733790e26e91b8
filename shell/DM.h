#pragma once
#include "platform/db/dataset.h"
#include "platform/db/dbini.h"
#include "platform/db/storedproc.h"

// The data module: the shared connection, the workstation's local file and the
// shared datasets every window may use.
class TDM {
public:
    explicit TDM(const QString &programFolder);
    ~TDM();

    // Reads db.ini and opens both connections. On failure it has shown the
    // message and the program must end.
    bool DataModuleCreate();

    QString programFolder() const { return m_folder; }
    QString path(const QString &relative) const; // inside the program folder

    DbConnection ADOAccess;   // shared database
    DbConnection ADOACC;      // local work file
    DataSet CDS_SQL;
    DataSet CDS_SQL1;
    StoredProc ADOStoredProc1;
    StoredProc SP_XT;
    DataSet ADO_SQL;

private:
    QString m_folder;
};

extern TDM *DM;
