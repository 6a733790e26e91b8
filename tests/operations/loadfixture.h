#pragma once
// Waybills in stock for the loading tests: a 10-piece waybill with a distinct
// amount in each money column, and a waybill split earlier whose remainder
// lies at A while its first part has arrived at B. The invariant check reads
// every waybill's pieces and money over stock, staging and lines.
#include "waybill/orderfixture.h"
#include "operations/loading.h"

#include <cmath>

namespace loadtest {

using namespace ordertest;

// Two amounts of money alike to the cent, as the program's own guards compare
// them: sums of the same values added in another order may differ in their
// last bit, so rounding each side could split them at x.xx5.
inline bool cents(double a, double b) { return std::fabs(a - b) < 0.005; }

// Amount of money column i of a waybill: distinct per column and waybill, in cents.
inline double amount(int waybill, int i) { return 1000.0 * waybill + 11.11 * (i + 1); }

inline QStringList tableColumnNames(const QString &table)
{
    QStringList out;
    for (const schema::Table &t : schema::waybillTables())
        if (t.name == table)
            for (const schema::Column &c : t.columns)
                out << c.name;
    return out;
}

// The copy values of a waybill of branch A for 西安, delivered by B.
inline QHash<QString, QVariant> waybillCopy(const QString &no, int seq, double pieces, const QString &transfer = "0")
{
    QHash<QString, QVariant> w{
        {"运单号", no}, {"货物编号", no + "-H"}, {"单据类型", "发货单"}, {"单据状态", "在始发仓"},
        {"网点编号", "A"}, {"网点名称", "恒途物流"}, {"始发站", "恒途物流"}, {"收货网点", "恒途物流"},
        {"线路", "西北"}, {"目的站", "西安"}, {"目的网点", "西安"}, {"提送网点", "西安"}, {"托运方式", "汽运"},
        {"托运日期", "2024-03-01"}, {"文本日期", "2024-03-01"}, {"发货人", "张三" + no}, {"发货手机", "139"},
        {"发货单位", "张记"}, {"发货地址", "北京"}, {"发货电话", "010-1"}, {"发货客户编号", "K1"},
        {"收货人", "李四"}, {"收货手机", "138"}, {"收货单位", "李记"}, {"收货地址", "西安"}, {"收货电话", "029-1"},
        {"收货客户编号", "K2"}, {"品名", "整机"}, {"包装", "木箱"}, {"总数量", pieces}, {"库存数量", pieces},
        {"已发数量", 0.0}, {"总重量", 120.5}, {"总体积", 3.25}, {"单价", 8.0}, {"附加项", "保价"},
        {"计费方式", "按重量"}, {"付款方式", "提付"}, {"提货方式", "送货"}, {"要求回单", "1"}, {"回单份数", "2"},
        {"回单备注", "签字"}, {"中转标识", transfer}, {"中转网点", transfer == "1" ? "兰州" : ""}, {"中转编号", ""},
        {"中转备注", ""}, {"运输时限", "3天"}, {"要求到达日期", "2024-03-05"}, {"结算备注", "月底"},
        {"业务备注", "易碎"}, {"一般备注", "轻放"}, {"制单人", "admin"}, {"制单日期", "2024-03-01"},
        {"制单时间", "2024-03-01 08:00:00"}, {"Filiale1", "A"}, {"Filiale1N", "恒途物流"}, {"Filiale2", "B"},
        {"Filiale2N", "西安"}};
    const QStringList money = moneyColumns();
    for (int i = 0; i < money.size(); ++i)
        w.insert(money[i], amount(seq, i));
    return w;
}

inline void insertInto(const QString &table, const QHash<QString, QVariant> &values)
{
    const QStringList cols = tableColumnNames(table);
    QHash<QString, QVariant> v;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (cols.contains(it.key()))
            v.insert(it.key(), it.value());
    insertRow(table, v);
}

// The waybill, its cargo record, and its stock row at A as stock-in writes it.
inline void stockedWaybill(const QString &no, int seq, double pieces, const QString &transfer = "0")
{
    const auto w = waybillCopy(no, seq, pieces, transfer);
    insertInto("发货单", w);
    insertRow("货物信息", {{"运单号", no}, {"货物编号", no + "-H"}, {"状态", "在始发仓"}});
    insertInto("库存表", w);
}

// A waybill split before: 6 pieces left at A without money, its first part
// of 4 arrived at B, where it is held as a "到货单" with all the money.
inline void splitArrivedWaybill(const QString &no, int seq, const QString &transfer = "0")
{
    auto w = waybillCopy(no, seq, 10, transfer);
    insertInto("发货单", w);
    insertRow("货物信息", {{"运单号", no}, {"货物编号", no + "-H"}, {"状态", "在目的仓"}});
    auto origin = w;
    origin["库存数量"] = 6.0;
    origin["已发数量"] = 4.0;
    for (const QString &c : moneyColumns())
        origin[c] = 0.0;
    insertInto("库存表", origin);
    auto dest = w;
    dest["单据类型"] = "到货单";
    dest["单据状态"] = "在目的仓";
    dest["库存数量"] = 4.0;
    dest["已发数量"] = 4.0;
    dest["中转标识"] = "0"; // an arrival writes 0 into a destination row
    dest["Filiale1"] = "B";
    dest["Filiale1N"] = "西安";
    dest["Filiale2"] = "A";
    dest["Filiale2N"] = "恒途物流";
    insertInto("库存表", dest);
}

inline QVariant stockId(const QString &no, const QString &holder = "A")
{
    return db().scalar("select ID from 库存表 where 运单号=? and Filiale1=?", {no, holder});
}

// "库存数量/已发数量/总运费/代收货款" of each stock row of a waybill, by holder.
inline QStringList stockRows(const QString &no)
{
    QStringList out;
    for (const auto &r : db().query("select Filiale1, 单据类型, 库存数量, 已发数量, 总运费, 代收货款 from 库存表 "
                                    "where 运单号=? order by Filiale1",
                                    {no})
                             .rows)
        out << QStringLiteral("%1 %2 %3/%4/%5/%6")
                   .arg(r[0].toString(), r[1].toString())
                   .arg(r[2].toDouble())
                   .arg(r[3].toDouble())
                   .arg(r[4].toDouble())
                   .arg(r[5].toDouble());
    return out;
}

// Every waybill's pieces and money over stock, staging and lines against the
// waybill's own; empty when they agree, else what differs.
inline QStringList invariantBreaks()
{
    QStringList out;
    const QStringList money = moneyColumns();
    QStringList sums{"SUM(n)"};
    for (const QString &c : money)
        sums << QStringLiteral("SUM(%1)").arg(c);
    QString parts;
    for (const char *t : {"库存表", "临时_库存表", "配载清单"}) {
        const QString qty = QString::fromUtf8(t) == "库存表" ? "库存数量" : "已发数量";
        if (!parts.isEmpty())
            parts += " UNION ALL ";
        parts += QStringLiteral("SELECT 运单号, %1 AS n, %2 FROM %3").arg(qty, money.join(u','), QString::fromUtf8(t));
    }
    const RowSet waybills = db().query("select 运单号, 总数量, " + money.join(u',') + " from 发货单 order by 运单号");
    for (const auto &w : waybills.rows) {
        const RowSet s = db().query(QStringLiteral("SELECT %1 FROM (%2) x WHERE 运单号=?").arg(sums.join(u','), parts),
                                    {w[0]});
        const auto &r = s.rows[0];
        if (!cents(r[0].toDouble(), w[1].toDouble()))
            out << QStringLiteral("%1 pieces %2 of %3").arg(w[0].toString()).arg(r[0].toDouble()).arg(w[1].toDouble());
        for (int i = 0; i < money.size(); ++i)
            if (!cents(r[i + 1].toDouble(), w[i + 2].toDouble()))
                out << QStringLiteral("%1 %2 %3 of %4")
                           .arg(w[0].toString(), money[i])
                           .arg(r[i + 1].toDouble())
                           .arg(w[i + 2].toDouble());
    }
    return out;
}

} // namespace loadtest
