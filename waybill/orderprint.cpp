#include "waybill/orderprint.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/rights.h"
#include "platform/report/engine.h"
#include "platform/ui/msg.h"

namespace orders {

bool PrintOrderTemplate(const QString &folder, const QString &name, const QString &remark, const QString &number,
                        const QString &caption, const QList<QAbstractItemModel *> &sources,
                        const QHash<QString, QVariant> &variables, bool checkRight)
{
    if (checkRight && !CheckRight(QStringLiteral("打印权限")))
        return false;
    // The remark names the report as the window calls it, not its file.
    F_report->Edita = number;
    F_report->editb = remark;
    F_report->editd = caption;
    Rpt::Report &r = F_report->report();
    for (int n = 1; n <= 3; ++n)
        r.setDataSource(n, sources.value(n - 1));
    // No value of an earlier print may stand in for a missing one.
    r.clearVariables();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        r.setVariable(it.key(), it.value());
    r.setVariable(QStringLiteral("DaYin"), FrmQdck ? FrmQdck->DaYin : QString());
    if (!F_report->loadTemplate(TF_report::templatePath(folder, name)))
        return false;
    Modal::exec(F_report);
    return true;
}

} // namespace orders
