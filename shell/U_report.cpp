#include "shell/U_report.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/rights.h"
#include "platform/os/sysinfo.h"
#include "platform/report/engine.h"
#include "platform/report/xlsxexport.h"
#include "platform/ui/msg.h"

#include <QDir>

TF_report *F_report = nullptr;

TF_report::TF_report(QWidget *parent) : Rpt::PrintDialog(parent)
{
    // Each button logs after its action, with the texts the caller set.
    setLog([this](const QString &verb) {
        editc = verb;
        LClick();
    });
}

QString TF_report::templatePath(const QString &folder, const QString &reportName)
{
    return QDir(DM->programFolder()).filePath(QStringLiteral("rep/%1/%2.rmf").arg(folder, reportName));
}

bool TF_report::PrintFromTemplate(const QString &folder, const QString &reportName, const QString &number,
                                  const QString &caption, QAbstractItemModel *source1,
                                  QAbstractItemModel *source2, QAbstractItemModel *source3)
{
    if (!CheckRight(QStringLiteral("打印权限")))
        return false;
    Edita = number;
    editb = QStringLiteral("报表名称:") + reportName;
    editd = caption;
    Rpt::Report &r = report();
    r.setDataSource(1, source1);
    r.setDataSource(2, source2);
    r.setDataSource(3, source3);
    r.setVariable(QStringLiteral("DaYin"), FrmQdck ? FrmQdck->DaYin : QString());
    if (!loadTemplate(templatePath(folder, reportName)))
        return false;
    Modal::exec(this);
    return true;
}

void TF_report::LClick()
{
    WriteLogRow(DM->ADOAccess, Edita, editb, editc, editd);
}

void WriteLogRow(DbConnection &db, const QString &number, const QString &remark, const QString &verb,
                 const QString &caption)
{
    TFrmQdck *q = FrmQdck;
    ProcParams p;
    p.insert(QStringLiteral("单据号码"), number);
    p.insert(QStringLiteral("单位编码"), q ? q->Filiale1ID : QString());
    p.insert(QStringLiteral("单位名称"), q ? q->Filiale1 : QString());
    p.insert(QStringLiteral("MAC"), q ? q->MAC : QString());
    p.insert(QStringLiteral("窗口名称"), caption);
    p.insert(QStringLiteral("操作"), verb);
    p.insert(QStringLiteral("用户姓名"), q ? q->User_Name : QString());
    p.insert(QStringLiteral("用户ID"), q ? q->User_Id : QString());
    p.insert(QStringLiteral("计算机名"), q ? q->ComputerName : QString());
    p.insert(QStringLiteral("IP"), q ? q->ComputerIP : QString());
    p.insert(QStringLiteral("备注"), remark);
    p.insert(QStringLiteral("操作日期"), ServerClock::today());
    p.insert(QStringLiteral("操作时间"), ServerClock::timestamp());
    Procedures::call(db, QStringLiteral("P_insert_操作日志"), p);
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

bool ExportGridToExcel(QWidget *window, QTableView *grid, bool saveAll, const QString &remark)
{
    Rpt::ExportHooks hooks;
    hooks.checkRight = [](const QString &right) { return CheckRight(right); };
    const QString caption = window ? window->windowTitle() : QString();
    hooks.log = [caption, remark](const QString &) {
        F_report->log(QString(), QStringLiteral("导出") + remark, QStringLiteral("导出"), caption);
    };
    return Rpt::ExportGridToExcel(window, grid, saveAll, hooks);
}

void PrintList(const QString &folder, const QString &name, const QString &remark, const QString &caption,
               QAbstractItemModel *rows)
{
    if (!F_report || !CheckRight(QStringLiteral("打印权限")))
        return;
    F_report->Edita.clear();
    F_report->editb = remark;
    F_report->editd = caption;
    Rpt::Report &r = F_report->report();
    r.setDataSource(1, rows);
    r.setDataSource(2, nullptr);
    r.setDataSource(3, nullptr);
    r.clearVariables();
    r.setVariable(QStringLiteral("DaYin"), FrmQdck ? FrmQdck->DaYin : QString());
    if (!F_report->loadTemplate(TF_report::templatePath(folder, name)))
        return;
    Modal::exec(F_report);
}
