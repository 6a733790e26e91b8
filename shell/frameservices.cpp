/*
 * Fills UiServices::hooks() with lambdas that look up the shell's globals each time they run, so
 * the shared frames of platform/ui reach the database, the logged-in branch and user, the rights
 * check, the operation log, grid export and printing. The database, login, log and print hooks
 * return empty or do nothing while their global is null.
 */
#include "shell/frameservices.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "platform/report/xlsxexport.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

void InstallFrameServices()
{
    UiServices::Hooks &h = UiServices::hooks();
    h.database = []() -> DbConnection * { return DM ? &DM->ADOAccess : nullptr; };
    h.userBranch = [] { return FrmQdck ? FrmQdck->Filiale1ID : QString(); };
    h.userId = [] { return FrmQdck ? FrmQdck->User_Id : QString(); };
    h.checkRight = [](const QString &right) { return CheckRight(right); };
    h.log = [](const QString &number, const QString &remark, const QString &verb, const QString &caption) {
        if (F_report)
            F_report->log(number, remark, verb, caption);
    };
    // Returns false when the file choice is cancelled or the write fails, after showing its error;
    // the sheet takes the parent's title, or stays empty without a parent.
    h.exportGrid = [](QWidget *parent, QAbstractItemModel *rows, const QString &name) {
        const QString file = Rpt::chooseXlsxFile(parent, name);
        if (file.isEmpty())
            return false;
        Rpt::GridSheet sheet;
        sheet.model = rows;
        sheet.sheetName = parent ? parent->windowTitle() : QString();
        QString error;
        if (!Rpt::writeXlsx(file, sheet, &error)) {
            Msg::error(error, parent);
            return false;
        }
        return true;
    };
    // The print dialog asks for "打印权限" itself.
    h.print = [](QWidget *, const UiServices::PrintRequest &r) {
        if (F_report)
            F_report->PrintFromTemplate(r.folder, r.report, QString(), r.caption, r.sources.value(0),
                                        r.sources.value(1), r.sources.value(2));
    };
}
