/*
 * Helpers for the journal tests, all working through the shared db() connection except one. One
 * helper opens a second, separately named connection to the same shared database, to act as
 * another workstation. Another inserts voucher rows with filled-in defaults that callers can
 * override. Two more set and read the numbering rule and counter of the 记帐凭证 document in 单据资料. The
 * last reads one matching row back as column=value texts, for comparing rows.
 */
#pragma once
// Rows and helpers of the journal tests: branches, vouchers, cheques,
// waybills with fees, a second workstation's connection.
#include "fleet_staff/fleettest.h"
#include "shell/DM.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listframe.h"

#include <QFileDialog>

namespace journaltest {
using namespace fleettest;

inline std::unique_ptr<DbConnection> secondConnection(const TestEnv &env)
{
    // The distinct connection name keeps it apart from the default connection. On a failed open it
    // only logs a warning and still returns the connection, unopened.
    auto c = std::make_unique<DbConnection>(QStringLiteral("second_ws"));
    QString error;
    if (!openSharedDatabase(*c, env.folder(), env.ini(), false, &error))
        qWarning("%s", qPrintable(error));
    return c;
}

inline QString today() { return DateEdit::today().toString("yyyy-MM-dd"); }

inline void addVoucher(const QString &table, const QString &number, const QString &date, const QString &branch,
                       const QString &type, double amount, const QHash<QString, QVariant> &more = {})
{
    // Only "收入" fills 收入金额 and the 运费收入 account; only "支出" fills 支出金额. Any other type gets zero on
    // both. Example: type "支出", amount 50 and branch "B" give 收入金额 0, 支出金额 50 and 单位名称 "网点B".
    QHash<QString, QVariant> v{{"凭证编号", number}, {"制单日期", date},   {"文本日期", date},
                               {"科目名称", type == "收入" ? "运费收入" : "办公费"},
                               {"收支类型", type},  {"单位编码", branch}, {"单位名称", "网点" + branch},
                               {"收入金额", type == "收入" ? amount : 0.0},
                               {"支出金额", type == "支出" ? amount : 0.0},
                               {"摘要", "摘要" + number}, {"附单张数", "1"}, {"制单人", "某人"}};
    // QHash::insert replaces existing keys, so entries in more override the defaults above.
    for (auto it = more.begin(); it != more.end(); ++it)
        v.insert(it.key(), it.value());
    insertRow(table, v);
}

inline void setVoucherRule(const QString &rule, const QString &prefix, int width, int counter)
{
    // If no 记帐凭证 row exists, the update changes nothing.
    db().exec("update 单据资料 set 号码规则=?, 单据前缀=?, 号码长度=?, 当前号码=? where 单据名称=?",
              {rule, prefix, width, counter, QStringLiteral("记帐凭证")});
}

inline int voucherCounter()
{
    // With no 记帐凭证 row, toInt on the empty result yields 0.
    return db().scalar("select 当前号码 from 单据资料 where 单据名称=?", {QStringLiteral("记帐凭证")}).toInt();
}

// One row of a table as "column=value" texts, ID left out.
inline QStringList rowOf(const QString &table, const QString &where, const QVariantList &params)
{
    // The table name and where text are pasted into the SQL; only params are bound.
    const RowSet rs = db().query("select * from " + table + " where " + where, params);
    QStringList out;
    // No match gives an empty list, and only the first row is read.
    if (rs.rows.isEmpty())
        return out;
    for (int i = 0; i < rs.columns.size(); ++i)
        if (rs.columns[i].compare("ID", Qt::CaseInsensitive) != 0)
            out << rs.columns[i] + "=" + rs.rows[0][i].toString();
    return out;
}

} // namespace journaltest
