#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/app.h"
#include "shell/main/U_Main.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/msg.h"

// Start-up order: the single-instance guard, the main window, the data module
// (both connections), the login context and the service window; showing the
// main window runs the login.
int main(int argc, char *argv[])
{
    SingleInstance guard;
    HengtuApplication app(argc, argv);
    if (guard.alreadyRunning()) {
        Msg::information(QStringLiteral("恒途软件已经打开."), QStringLiteral("提示"));
        return 0;
    }
    auto *mainWindow = new TF_Main;
    F_Main = mainWindow;
    TDM dm(QCoreApplication::applicationDirPath());
    DM = &dm;
    if (!DM->DataModuleCreate())
        return 1;
    TFrmQdck context;
    FrmQdck = &context;
    F_report = new TF_report(mainWindow);
    mainWindow->connectClock();
    mainWindow->show();
    const int rc = app.exec();
    delete mainWindow;
    F_Main = nullptr;
    F_report = nullptr;
    FrmQdck = nullptr;
    DM = nullptr;
    return rc;
}
