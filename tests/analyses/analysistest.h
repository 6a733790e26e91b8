#pragma once
// Rows and helpers of the analysis tests: branches, waybills, orders, and the
// rows of a window's own work table.
#include "system/systest.h"
#include "platform/ui/analysisframe.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHash>

namespace analysistest {
using namespace systest;

inline void insertRow(const QString &table, const QHash<QString, QVariant> &values)
{
    QStringList names;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        bound << it.value();
    }
    db().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
              bound);
}

// A (head office, the user's), AB below it, B beside.
inline void addBranches()
{
    for (const auto &b : QList<QStringList>{{"AB", "东区"}, {"ABC", "东区一部"}, {"B", "西安"}})
        db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)", {b[0], b[1]});
}

inline int g_serial = 0;

// A waybill: date, branch, shipper (发货人 and 发货单位), billed and open.
inline QString addWaybill(const QString &date, const QString &branch, const QString &shipper, double billed, double open,
                          const QHash<QString, QVariant> &more = {})
{
    const QString no = QStringLiteral("W%1").arg(++g_serial, 6, 10, QLatin1Char('0'));
    QHash<QString, QVariant> v{{"运单号", no},        {"托运日期", date},          {"文本日期", date},
                               {"Filiale1", branch},  {"发货人", shipper},          {"发货单位", shipper},
                               {"运单总金额", billed}, {"已收运费", billed - open}, {"应收余额", open},
                               {"核销标志", "未核销"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow("发货单", v);
    return no;
}

// An order: date, branch, carrier, freight and open.
inline QString addOrder(const QString &date, const QString &branch, const QString &carrier, double freight, double open,
                        const QHash<QString, QVariant> &more = {})
{
    const QString no = QStringLiteral("T%1").arg(++g_serial, 6, 10, QLatin1Char('0'));
    QHash<QString, QVariant> v{{"委托单号", no},       {"委托日期", date},          {"文本日期", date},
                               {"网点编号", branch},   {"单位编码", branch},        {"承运人名称", carrier},
                               {"运费总额", freight},  {"已付运费", freight - open}, {"应付余额", open},
                               {"发车类型", "司机发车"}, {"核销标志", "未核销"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow("委托单", v);
    return no;
}

// The window's own rows of a described work table, "a|b|c" per row in ID order.
inline QStringList workRows(AnalysisFrame *f, const QString &name, const QStringList &columns)
{
    QStringList out;
    const QString t = f->workTable(name);
    for (const auto &r : DM->ADOACC.query("select " + columns.join(',') + " from " + t + " order by ID").rows) {
        QStringList parts;
        for (const QVariant &v : r)
            parts << v.toString();
        out << parts.join('|');
    }
    return out;
}

// The grid's shown cells of a column.
inline QStringList gridColumn(DataGrid *g, const QString &field)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << g->cellText(r, field);
    return out;
}

inline bool tableExists(const QString &name)
{
    return DM->ADOACC.scalar("select count(*) from sqlite_temp_master where name = ?", {name}).toInt() > 0;
}

// Lets windows closed with close() go (they free themselves later).
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Answers the next file dialog with this file; an empty name cancels.
struct ChooseFile {
    ModalScript script;
    explicit ChooseFile(const QString &file)
        : script([file](QDialog *d) {
              auto *fd = qobject_cast<QFileDialog *>(d);
              if (!fd || file.isEmpty())
                  return int(QDialog::Rejected);
              fd->selectFile(file);
              return int(QDialog::Accepted);
          })
    {
    }
};

} // namespace analysistest
