#pragma once
// Rows the consignment-order tests build on: branches, waybills with their
// cargo record and events, stock rows and loading lines.
#include "support/testenv.h"
#include "schema/schema.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/ui/msg.h"

#include <QDir>
#include <QHash>
#include <QPixmap>
#include <QProcess>
#include <QVariant>
#include <QWidget>
#include <QtTest>

// Checks inside scripted dialogs, which must return a result and cannot
// leave through QVERIFY's return.
#define EXPECT(cond) QTest::qVerify(static_cast<bool>(cond), #cond, "", __FILE__, __LINE__)
#define EXPECT_EQ(actual, expected) QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__)

namespace ordertest {

inline DbConnection &db() { return DM->ADOAccess; }

inline int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
inline double number(const QString &sql, const QVariantList &params = {})
{
    return db().scalar(sql, params).toDouble();
}
inline QString text(const QString &sql, const QVariantList &params = {})
{
    return db().scalar(sql, params).toString();
}
inline QStringList column(const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    for (const auto &r : db().query(sql, params).rows)
        out << r.value(0).toString();
    return out;
}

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

// The branches of the tests: A (the user's) with AB and ABC below it, and B.
inline void addBranches()
{
    for (const auto &b : QList<QStringList>{{"AB", "东区"}, {"ABC", "东区一部"}, {"B", "西安"}})
        db().exec("insert into 单位设置 (单位编码, 单位名称) values (?, ?)", {b[0], b[1]});
}

// The eighteen money columns a delete adds back, each line value distinct.
inline QStringList moneyColumns()
{
    return {"总运费", "保险金额", "保险费", "包装费", "送货费", "取货费", "附加费", "运单总金额", "实际收入",
            "现付", "提付", "回结", "月结", "中转费", "派送费", "代收货款", "佣金", "本单毛利"};
}

// A waybill of branch A for 西安 (delivered by B), loaded onto a trip: its
// state, cargo record and events as loading leaves them.
inline void addWaybill(const QString &no, double quantity, double money = 100)
{
    QHash<QString, QVariant> w{{"运单号", no}, {"货物编号", no + "-H"}, {"单据类型", "发货单"},
                               {"单据状态", "正在配载"}, {"目的站", "西安"}, {"托运日期", "2024-03-01"},
                               {"发货人", "张三"}, {"收货人", "李四"}, {"品名", "整机"}, {"总数量", quantity},
                               {"Filiale1", "A"}, {"Filiale1N", "恒途物流"}, {"Filiale2", "B"}, {"Filiale2N", "西安"},
                               {"承运人名称", "王司机"}, {"委托单号", "WT-old"}};
    for (const QString &c : moneyColumns())
        w.insert(c, money);
    insertRow("发货单", w);
    insertRow("货物信息", {{"运单号", no}, {"货物编号", no + "-H"}, {"状态", "正在配载"}});
    insertRow("货物流程", {{"运单号", no}, {"状态", "在始发仓"}, {"流程", "到达恒途物流"}});
    insertRow("货物流程", {{"运单号", no}, {"状态", "正在配载"}, {"流程", "正在配载 目的站：西安"}});
}

// A stock row of the waybill still held somewhere (a split, or an arrival).
inline void addStock(const QString &no, const QString &type, const QString &holder, double inStock, double total,
                     double money = 10)
{
    QHash<QString, QVariant> s{{"运单号", no}, {"货物编号", no + "-H"}, {"单据类型", type},
                               {"单据状态", type == "发货单" ? "在始发仓" : "在目的仓"}, {"目的站", "西安"},
                               {"库存数量", inStock}, {"总数量", total}, {"已发数量", total - inStock},
                               {"Filiale1", holder}, {"Filiale2", holder == "A" ? "B" : "A"}};
    for (const QString &c : moneyColumns())
        s.insert(c, money);
    insertRow("库存表", s);
}

// A loading line of an order; lineMoney sets every money column.
inline void addLine(const QString &order, const QString &no, const QString &type, double loaded, double total,
                    double lineMoney = 1, const QString &holder = "A")
{
    QHash<QString, QVariant> l{{"委托单号", order}, {"运单号", no}, {"货物编号", no + "-H"}, {"单据类型", type},
                               {"单据状态", "在始发仓"}, {"目的站", "西安"}, {"发货人", "张三"}, {"收货人", "李四"},
                               {"提送网点", "西安"}, {"托运日期", "2024-03-01"}, {"品名", "机器"}, {"始发站", "恒途物流"},
                               {"托运方式", "汽运"}, {"提货方式", "送货"}, {"收货电话", "029-1234"}, {"总数量", total}, {"已发数量", loaded}, {"库存数量", 0.0},
                               {"总重量", 2.5}, {"总体积", 0.5}, {"Filiale1", holder},
                               {"Filiale2", holder == "A" ? "B" : "A"}, {"本单赔款", lineMoney}};
    for (const QString &c : moneyColumns())
        l.insert(c, lineMoney);
    insertRow("配载清单", l);
}

inline void clearOrderData()
{
    for (const schema::Table &t : schema::waybillTables())
        db().exec(QStringLiteral("delete from %1").arg(t.name));
    for (const schema::Table &t : schema::orderTables())
        db().exec(QStringLiteral("delete from %1").arg(t.name));
    for (const schema::Table &t : schema::fleetTables())
        db().exec(QStringLiteral("delete from %1").arg(t.name));
    db().exec("delete from 操作日志");
}

// Log rows as "number|remark|verb|caption", window openings and closings left out.
inline QStringList logRows()
{
    QStringList out;
    for (const auto &r : db().query("select 单据号码, 备注, 操作, 窗口名称 from 操作日志 ORDER BY ID").rows) {
        QStringList parts;
        for (const QVariant &v : r)
            parts << v.toString();
        if (parts[2] == QStringLiteral("打开") || parts[2] == QStringLiteral("退出"))
            continue;
        out << parts.join(u'|');
    }
    return out;
}

inline QString pdfText(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Saves a picture of the widget when HENGTU_GRAB_DIR names a folder.
inline void grab(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("HENGTU_GRAB_DIR");
    if (dir.isEmpty())
        return;
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace ordertest
