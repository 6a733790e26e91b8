#include "schema/schema.h"
#include "platform/db/storedproc.h"

namespace schema {

namespace {

QList<Column> stockColumns()
{
    for (const Table &t : waybillTables())
        if (t.name == QStringLiteral("库存表"))
            return t.columns;
    return {};
}

QVariant typed(const Column &c, const QVariant &v)
{
    switch (c.type) {
    case Type::Money: return v.toDouble();
    case Type::Int: return v.toLongLong();
    default: break;
    }
    const QString s = v.toString();
    return s.isNull() ? QStringLiteral("") : s;
}

// One row of the waybill copy: each given value typed by its column; an unset
// text stays empty rather than NULL, numbers and flags keep their defaults.
void insertCopy(DbConnection &c, const QString &table, const QList<Column> &columns,
                const QHash<QString, QVariant> &values)
{
    QStringList names;
    QVariantList bound;
    for (const Column &col : columns) {
        if (values.contains(col.name)) {
            names << col.name;
            bound << typed(col, values.value(col.name));
        } else if (col.type == Type::Text && col.defaultValue.isEmpty()) {
            names << col.name;
            bound << QStringLiteral("");
        }
    }
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
           bound);
}

// A destination row holds the waybill's branch pairs swapped.
QString swappedPair(const QString &name)
{
    static const QHash<QString, QString> swap{{"Filiale1", "Filiale2"}, {"Filiale2", "Filiale1"},
                                              {"Filiale1N", "Filiale2N"}, {"Filiale2N", "Filiale1N"}};
    return swap.value(name, name);
}

// P_INSERT_库存表. Given the holding branch (@Filiale1) it stores what it is
// given. Without it (the short form of a return to stock) the columns it is
// not given come from the waybill, so that the loading window's stock query
// (holding branch and destination) finds the goods again.
RowSet insertStock(DbConnection &c, const ProcParams &p)
{
    const QList<Column> columns = stockColumns();
    QHash<QString, QVariant> values;
    for (auto it = p.constBegin(); it != p.constEnd(); ++it)
        values.insert(it.key(), it.value());

    if (!p.contains(QStringLiteral("Filiale1"))) {
        const QString kind = paramText(p, QStringLiteral("单据类型")).trimmed();
        const bool destination = kind == QStringLiteral("到货单");
        const RowSet w = c.query(QStringLiteral("SELECT * FROM 发货单 WHERE 运单号=? ORDER BY ID") + c.dialect().limit(1),
                                 {paramText(p, QStringLiteral("运单号")).trimmed()});
        if (!w.rows.isEmpty())
            for (const Column &col : columns) {
                if (values.contains(col.name) || col.name == QStringLiteral("单据状态"))
                    continue;
                const int i = w.column(destination ? swappedPair(col.name) : col.name);
                if (i >= 0)
                    values.insert(col.name, w.rows[0][i]);
            }
        if (!values.contains(QStringLiteral("单据状态")))
            values.insert(QStringLiteral("单据状态"), destination ? QStringLiteral("在目的仓") : QStringLiteral("在始发仓"));
    }

    insertCopy(c, QStringLiteral("库存表"), columns, values);
    return RowSet();
}

// P_INSERT_临时_库存表 and P_INSERT_配载清单: the trip's number and the copy,
// each parameter into the column of its name.
ProcBody insertTripCopy(const QString &table)
{
    return [table](DbConnection &c, const ProcParams &p) {
        QList<Column> columns = stockColumns();
        columns.prepend(Column{QStringLiteral("委托单号")});
        QHash<QString, QVariant> values;
        for (auto it = p.constBegin(); it != p.constEnd(); ++it)
            values.insert(it.key(), it.value());
        values.insert(QStringLiteral("委托单号"), paramText(p, QStringLiteral("委托单号")).trimmed());
        insertCopy(c, table, columns, values);
        return RowSet();
    };
}

} // namespace

// The 76 inputs of P_INSERT_库存表 (the whole waybill copy), in the order the
// order delete sets them.
QStringList stockInsertParameters()
{
    return {"库存数量", "已发数量", "运单号", "货物编号", "单据类型", "单据状态", "网点编号", "网点名称", "始发站",
            "收货网点", "线路", "目的站", "目的网点", "提送网点", "托运方式", "托运日期", "文本日期", "发货人",
            "发货手机", "发货单位", "发货地址", "发货电话", "发货客户编号", "收货人", "收货手机", "收货单位",
            "收货地址", "收货电话", "收货客户编号", "品名", "包装", "总数量", "总重量", "总体积", "单价", "总运费",
            "保险金额", "保险费", "包装费", "送货费", "取货费", "附加项", "附加费", "运单总金额", "实际收入",
            "本单毛利", "计费方式", "付款方式", "提货方式", "现付", "提付", "回结", "月结", "中转费", "派送费",
            "要求回单", "回单份数", "回单备注", "中转标识", "中转网点", "中转编号", "中转备注", "运输时限",
            "要求到达日期", "代收货款", "佣金", "结算备注", "业务备注", "一般备注", "制单人", "制单日期", "制单时间", "Filiale1",
            "Filiale1N", "Filiale2", "Filiale2N"};
}

void registerOrderProcedures()
{
    // Puts a waybill on or off a trip: its state and the trip's carrier data.
    Procedures::add(QStringLiteral("P_update_发货单_配车"),
                    {"@单据状态", "@承运人名称", "@承运人电话", "@承运人车牌号", "@委托单号", "@中转单号", "@运单号"},
                    [](DbConnection &c, const ProcParams &p) {
                        c.exec(QStringLiteral("UPDATE 发货单 SET 单据状态=?, 承运人名称=?, 承运人电话=?, 承运人车牌号=?, "
                                              "委托单号=?, 中转单号=? WHERE 运单号=?"),
                               {paramText(p, "单据状态"), paramText(p, "承运人名称"), paramText(p, "承运人电话"),
                                paramText(p, "承运人车牌号"), paramText(p, "委托单号"), paramText(p, "中转单号"),
                                paramText(p, "运单号").trimmed()});
                        return RowSet();
                    });

    QStringList at;
    for (const QString &n : stockInsertParameters())
        at << u'@' + n;
    Procedures::add(QStringLiteral("P_INSERT_库存表"), at, insertStock);
    at.prepend(QStringLiteral("@委托单号"));
    Procedures::add(QStringLiteral("P_INSERT_临时_库存表"), at, insertTripCopy(QStringLiteral("临时_库存表")));
    Procedures::add(QStringLiteral("P_INSERT_配载清单"), at, insertTripCopy(QStringLiteral("配载清单")));

    Procedures::add(QStringLiteral("P_select_配载清单"), {"@委托单号"}, [](DbConnection &c, const ProcParams &p) {
        return c.query(QStringLiteral("SELECT * FROM 配载清单 WHERE 委托单号=? ORDER BY ID"),
                       {paramText(p, "委托单号").trimmed()});
    });
}

} // namespace schema
