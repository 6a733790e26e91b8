#include "shell/frameservices.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/rights.h"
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
}
