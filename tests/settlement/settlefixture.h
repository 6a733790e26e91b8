#pragma once
// What the settlement tests share: one document per ledger with a given
// amount, a second workstation's connection, the ledger's columns read back,
// and stand-in windows that open the settle dialogs.
#include "../operations/opsfixture.h"
#include "settlement/ledger.h"
#include "settlement/ledgerhost.h"
#include "platform/db/dbini.h"
#include "platform/os/sysinfo.h"

#include <QObject>
#include <cmath>
#include <memory>

namespace settletest {

using namespace opstest;
using ledger::Ledger;

inline QString u8(const char *s) { return QString::fromUtf8(s); }

// The ledger's document with amount owed, nothing settled. The order's other
// amount column differs, so a ledger reading the wrong one shows; the COD
// payout's waybill has its goods' value received in full first.
inline void seed(Ledger l, const QString &no, double amount)
{
    const ledger::Columns &c = ledger::columns(l);
    if (c.table == QStringLiteral("发货单")) {
        QHash<QString, QVariant> w{{"运单号", no}, {"托运日期", "2024-03-01"}, {"Filiale1", "A"}, {"Filiale2", "B"},
                                   {"发货人", "张三"}, {"收货人", "李四"}, {"品名", "整机"}, {"总数量", 3.0},
                                   {"运单总金额", 900.0}};
        if (l == Ledger::CodPayout) {
            w.insert("代收货款", amount);
            w.insert("已收货款", amount);
            w.insert("货款收款余额", 0.0);
            w.insert("货款收款核销", "已核销");
            w.insert("货款放款余额", amount);
            w.insert("货款放款核销", "未核销");
        } else if (l == Ledger::CodReceipt) {
            w.insert("代收货款", amount);
            w.insert("货款收款余额", amount);
            w.insert("货款收款核销", "未核销");
            w.insert("货款放款余额", amount);
            w.insert("货款放款核销", "未核销");
        } else {
            // c.amount is "COALESCE(column,0)".
            const QString col = c.amount.section('(', 1).section(',', 0, 0);
            w.insert(col, amount);
            w.insert(c.balance, amount);
            // The collection-point group is never set by the waybill save.
            if (l != Ledger::PointCommission)
                w.insert(c.flag, "未核销");
        }
        ordertest::insertRow("发货单", w);
    } else if (c.table == QStringLiteral("委托单")) {
        const bool partner = l == Ledger::PartnerFreight;
        ordertest::insertRow("委托单", {{"委托单号", no}, {"委托日期", "2024-03-01"}, {"单位编码", "A"},
                                       {"发车类型", partner ? "同行外包" : "司机发车"},
                                       {"运费总额", partner ? amount + 7 : amount},
                                       {"应付款", partner ? amount : amount + 7}, {"应付余额", amount},
                                       {"已付运费", 0.0}, {"核销标志", "未核销"}});
    } else {
        const bool in = l == Ledger::BranchReceipt;
        ordertest::insertRow("网点往来帐", {{"委托单号", no}, {"委托日期", "2024-03-01"}, {"始发代码", "A"},
                                           {"始发网点", "恒途物流"}, {"提送代码", "B"}, {"提送网点", "西安"},
                                           {"应收款", in ? amount : 55.0}, {"应收余额", in ? amount : 55.0},
                                           {"应付款", in ? 55.0 : amount}, {"应付余额", in ? 55.0 : amount},
                                           {"收款核销", "未核销"}, {"付款核销", "未核销"}});
    }
}

inline ledger::Row now(Ledger l, const QString &no) { return ledger::read(DM->ADOAccess, l, no); }
// What a window reading the row now shows of it.
inline ledger::Shown shownNow(Ledger l, const QString &no)
{
    const ledger::Row r = now(l, no);
    return {no, r.paid, r.flag};
}

// The shared database on a second connection, as another workstation has it.
inline std::unique_ptr<DbConnection> secondWorkstation(const TestEnv &env, const QString &name = "second")
{
    auto c = std::make_unique<DbConnection>(name);
    QString error;
    if (!openSharedDatabase(*c, env.folder(), env.ini(), true, &error))
        return nullptr;
    return c;
}

inline ledger::Settlement pay(const QString &no, double x, const QString &date = QString())
{
    ledger::Settlement s;
    s.number = no;
    s.amount = x;
    s.date = date.isEmpty() ? ServerClock::today() : date;
    s.remark = " 备注 ";
    s.user = "管理员";
    return s;
}

inline ledger::LogText logText(const QString &no, const QString &remark = "测试")
{
    return {no, remark, "核销", "测试窗口"};
}

inline int logRowsFor(const QString &no, const QString &remark)
{
    return ordertest::count("select count(*) from 操作日志 where 单据号码=? and 备注=?", {no, remark});
}

// A window that opened a settle dialog: counts its calls, answers with the
// local flag it is given, and can be closed before the dialog commits.
class StandInHost : public QObject, public LedgerHost {
public:
    QString localFlag;
    int changed = 0;
    int rewrites = 0;
    ledger::Row lastRow;
    bool failRewrite = false;

    QObject *ledgerHostObject() override { return this; }
    QString localLedgerFlag(Ledger, const QString &) override { return localFlag; }
    void rewriteLocalRow(Ledger, const QString &, const ledger::Row &row) override
    {
        if (failRewrite)
            throw DbError(QStringLiteral("local copy failed"));
        ++rewrites;
        lastRow = row;
    }
    void ledgerChanged(Ledger, const QString &, const ledger::Row &row) override
    {
        ++changed;
        lastRow = row;
    }
};

// The invariant of a ledger on its row: paid + balance = amount at the cent
// (COD: + 代收减款), and the flag matches the balance.
inline QString invariantBreak(Ledger l, const QString &no)
{
    const ledger::Row r = now(l, no);
    double sum = r.paid + r.balance;
    double owed = r.amount;
    if (l == Ledger::CodReceipt)
        sum += r.value("代收减款");
    if (!ledger::sameCent(sum, owed))
        return QStringLiteral("%1: paid %2 + balance %3 vs amount %4").arg(no).arg(r.paid).arg(r.balance).arg(owed);
    if (r.flag == ledger::settled() && !ledger::sameCent(r.balance, 0))
        return no + ": settled with a balance";
    if (r.flag == ledger::unsettled() && !ledger::sameCent(r.paid, 0))
        return no + ": unsettled with a paid part";
    if (r.flag == ledger::partial() && ledger::sameCent(r.balance, 0))
        return no + ": partial without a balance";
    return {};
}

} // namespace settletest
