#include "shell/U_report.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/os/sysinfo.h"

TF_report *F_report = nullptr;

TF_report::TF_report(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("通用打印"));
}

void TF_report::LClick()
{
    TFrmQdck *q = FrmQdck;
    StoredProc &sp = DM->ADOStoredProc1;
    sp.close();
    sp.setProcName(QStringLiteral("P_insert_操作日志"));
    sp.setParam(QStringLiteral("@单据号码"), Edita);
    sp.setParam(QStringLiteral("@单位编码"), q ? q->Filiale1ID : QString());
    sp.setParam(QStringLiteral("@单位名称"), q ? q->Filiale1 : QString());
    sp.setParam(QStringLiteral("@MAC"), q ? q->MAC : QString());
    sp.setParam(QStringLiteral("@窗口名称"), editd);
    sp.setParam(QStringLiteral("@操作"), editc);
    sp.setParam(QStringLiteral("@用户姓名"), q ? q->User_Name : QString());
    sp.setParam(QStringLiteral("@用户ID"), q ? q->User_Id : QString());
    sp.setParam(QStringLiteral("@计算机名"), q ? q->ComputerName : QString());
    sp.setParam(QStringLiteral("@IP"), q ? q->ComputerIP : QString());
    sp.setParam(QStringLiteral("@备注"), editb);
    sp.setParam(QStringLiteral("@操作日期"), ServerClock::today());
    sp.setParam(QStringLiteral("@操作时间"), ServerClock::timestamp());
    sp.execProc();
}

void TF_report::log(const QString &number, const QString &remark, const QString &verb, const QString &caption)
{
    Edita = number;
    editb = remark;
    editc = verb;
    editd = caption;
    LClick();
}

void LogAction(const QString &number, const QString &remark, const QString &verb, const QString &caption)
{
    F_report->log(number, remark, verb, caption);
}
