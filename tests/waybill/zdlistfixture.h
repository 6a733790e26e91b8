#pragma once
// What the waybill-register tests share: the database with the user's branch
// A, the branches below it and B beside it, every right granted, the waybill
// tables emptied before each test, and the register opened on a scope.
#include "orderfixture.h"
#include "shell/commands.h"
#include "shell/U_report.h"
#include "waybill/U_yw_zdlist.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <memory>

namespace zdlisttest {

using ordertest::count;
using ordertest::db;
using ordertest::insertRow;
using ordertest::logRows;
using ordertest::pdfText;

inline const QString kOpen = QStringLiteral("未核销");

inline QString today() { return ServerClock::today(); }

inline QString branchName(const QString &code)
{
    return code == QLatin1String("A") ? QStringLiteral("恒途物流") : QStringLiteral("网点") + code;
}

// The money flags of a waybill nothing has been settled on.
inline QVariantHash openLedgers()
{
    QVariantHash v;
    for (const char *c : {"核销标志", "货款收款核销", "货款放款核销", "赔款核销标志", "佣金核销标志", "提成核销标志"})
        v.insert(QString::fromUtf8(c), kOpen);
    return v;
}

// A row from defaults with some columns overridden.
inline void insertWith(const QString &table, QVariantHash values, const QVariantHash &extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        values.insert(it.key(), it.value());
    insertRow(table, QHash<QString, QVariant>(values));
}

// For initTestCase: the database and the administrator of branch A.
inline void startDatabase(std::unique_ptr<TestEnv> &env)
{
    RegisterShellCommands();
    RegisterWaybillCommands();
    env = std::make_unique<TestEnv>();
    QVERIFY2(env->ok(), qPrintable(env->error()));
    QVERIFY(env->loginAdmin());
    for (const char *c : {"AB", "ABC", "AC", "B"})
        db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)",
                  {QString::fromUtf8(c), branchName(QString::fromUtf8(c))});
}

// For init: no waybill, no log, every right.
inline void resetData()
{
    for (const schema::Table &t : schema::waybillTables())
        db().exec(QStringLiteral("delete from %1").arg(t.name));
    db().exec("delete from 操作日志");
    db().exec("delete from 角色权限 where 角色名称=?", {FrmQdck->Role});
    for (const QString &r : schema::allRightNames())
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, r});
    Msg::clearShown();
}

// For cleanup: no scripted dialog, the register closed.
inline void closeWindows()
{
    Modal::setRunner({});
    if (F_yw_zdlist)
        F_yw_zdlist->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline TF_yw_zdlist *openList()
{
    Commands::runTarget(QStringLiteral("TF_yw_zdlist"), QString());
    return F_yw_zdlist;
}

inline void setScope(TF_yw_zdlist *w, const QString &code, bool sub)
{
    w->Edit5->code->setCurrentIndex(w->Edit5->code->findData(code));
    w->Edit5->sub->setChecked(sub);
}

inline void setDates(TF_yw_zdlist *w, const QString &from, const QString &until)
{
    w->date1->setText(from);
    w->date2->setText(until);
}

// Moves the shown view to the waybill.
inline bool moveTo(TF_yw_zdlist *w, const QString &number)
{
    DataSet *ds = w->stockShown() ? w->CDS_SQL1 : w->CDS_SQL;
    return ds->locate(QStringLiteral("运单号"), number);
}

inline QStringList numbers(DataSet *ds)
{
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->valueAt(r, QStringLiteral("运单号")).toString();
    return out;
}

// The register listing every waybill of the scope ("列出全部货运单" over all
// dates, its question answered Yes).
inline TF_yw_zdlist *listAll(const QString &code = QStringLiteral("A"), bool sub = true)
{
    TF_yw_zdlist *w = openList();
    setScope(w, code, sub);
    setDates(w, QStringLiteral("2020-01-01"), QStringLiteral("2099-12-31"));
    Msg::scriptAnswers({true});
    w->runQuery(TF_yw_zdlist::Query::All);
    return w;
}

} // namespace zdlisttest
