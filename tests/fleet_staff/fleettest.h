/*
 * Puts fixture rows straight into the test database through db(). The vehicle helper builds a
 * column map from its arguments and hands it to the generic insert, which turns any such map into
 * one parameterized statement.
 */
#pragma once
// Rows and helpers of the fleet tests: branches, vehicles, partners.
#include "system/systest.h"

#include <QHash>

namespace fleettest {
using namespace systest;

inline void insertRow(const QString &table, const QHash<QString, QVariant> &values)
{
    QStringList names;
    QVariantList bound;
    // Names and values are collected in the same pass, so each placeholder lines up with its
    // column even though QHash order is unspecified.
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        bound << it.value();
    }
    // Two entries, for example 编号 and 车牌号, give insert into 车辆档案 (编号,车牌号) values (?,?), with the
    // columns in hash order.
    db().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
              bound);
}

// A (head office, the user's), AB and ABC below it, B beside.
inline void addBranches()
{
    for (const auto &b : QList<QStringList>{{"AB", "东区"}, {"ABC", "东区一部"}, {"B", "西安"}})
        db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)", {b[0], b[1]});
}

inline void addVehicle(const QString &no, const QString &plate, const QString &category, const QString &driver,
                       const QString &branch, const QHash<QString, QVariant> &more = {})
{
    // 单位名称 is derived from the branch code: branch AB gives 网点AB.
    QHash<QString, QVariant> v{{"编号", no},      {"车牌号", plate},    {"类别", category}, {"司机", driver},
                               {"单位编码", branch}, {"单位名称", "网点" + branch}};
    // QHash::insert overwrites, so a key in more replaces the default of the same name.
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow("车辆档案", v);
}

} // namespace fleettest
