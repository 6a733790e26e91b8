#include "schema/schema.h"

namespace schema {

namespace {

// The waybill copy that travels from stock to the loading lines: the columns
// of 库存表 with their types, so the copies can never drift apart.
QList<Column> stockCopy()
{
    for (const Table &t : waybillTables())
        if (t.name == QStringLiteral("库存表"))
            return t.columns;
    return {};
}

Table withCopy(const QString &name, const QStringList &before, const QStringList &after,
               const QList<QStringList> &indexes)
{
    Table t = table(name, before, {}, indexes);
    t.columns += stockCopy();
    t.columns += table(name, after).columns;
    return t;
}

} // namespace

// Consignment orders, their loading lines and staging list, the per-branch
// accounts of an order.
QList<Table> orderTables()
{
    return {
        // The 78 columns in the order the save writes them, then those that
        // departure, arrival, trip expenses and payments write later.
        table(QStringLiteral("委托单"),
              {"委托单号", "委托日期", "文本日期", "单据编号", "单据类型", "单据状态", "发车类型", "网点编号", "网点名称",
               "发车网点", "发车网点编码", "目的网点", "目的网点编码", "同行单号", "同行结算", "始发地", "途经地", "目的地",
               "承运人名称", "承运人地址", "承运人电话", "承运人手机", "承运人联系人", "车牌号码", "驾驶证号", "身份证号",
               "保险证号", "车属单位", "发车日期", "预计到达日期", "到达日期", "运输天数:money=0", "延误天数:money=0",
               "随车人员", "总票数", "总数量", "总重量", "总体积", "业务备注",
               "运费总额:money=0", "客户处提:money=0", "分点运费:money=0", "预付运费:money=0", "回付金额:money=0",
               "扣款金额:money=0", "总派送费:money=0", "总中转费:money=0", "总提付款:money=0", "总货款:money=0",
               "本车收入:money=0", "回扣总额:money=0", "赔款总额:money=0", "其他收入:money=0", "其他成本:money=0",
               "本车支出:money=0", "本车毛利:money=0", "应付款:money=0", "已付运费:money=0", "应付余额:money=0",
               "制单人", "制单时间", "起始里程", "终点里程", "运行里程", "累计里程", "单位编码", "单位名称",
               "提付收款标志", "代收收款标志", "核销标志", "发车标志='0'", "到车标志='0'",
               "现结总计:money=0", "月结总计:money=0", "回结总计:money=0", "到付总计:money=0", "保价总计:money=0",
               "保费总计:money=0",
               "服务评价", "服务评分", "报销金额:money=0", "核销备注", "核销人", "付款日期"},
              // Two workstations may draw the same number: the key refuses the second.
              {{"委托单号"}},
              {{"单位编码", "委托日期"}, {"目的网点编码", "委托日期"}, {"单据状态", "单位编码"}, {"文本日期"},
               {"车牌号码"},
               // The payment windows list a branch's orders by date.
               {"网点编号", "委托日期"},
               // One carrier's orders of a period (the payable drill-down).
               {"承运人名称", "委托日期"},
               // A head office with its sub-branches lists a month of all of them.
               {"委托日期"}})
            .cleared(QStringLiteral("业务数据"), QStringLiteral("委托单")),
        table(QStringLiteral("委托单网点帐"),
              {"委托单号", "始发代码", "始发名称", "提送代码", "提送网点", "总票数:money=0", "应收提付款:money=0",
               "应收货款:money=0", "应付派送费:money=0", "网点代付运费:money=0", "应收款:money=0", "已收款:money=0",
               "应收余额:money=0", "应付款:money=0", "已付款:money=0", "应付余额:money=0"},
              {}, {{"委托单号"}})
            .cleared(QStringLiteral("业务数据")),
        // One line per waybill and trip; the sign-off columns are shown by the order list's detail.
        withCopy(QStringLiteral("配载清单"), {"委托单号"}, {"本单赔款:money=0", "签收人", "签收日期", "签收备注"},
                 {{"委托单号"}, {"运单号"}})
            .cleared(QStringLiteral("业务数据")),
        withCopy(QStringLiteral("临时_库存表"), {"委托单号"}, {}, {{"委托单号"}}).cleared(QStringLiteral("业务数据")),
        // The branch current account of a driver trip; the order delete removes it,
        // and clearing the orders clears it too, lest it show trips that are gone.
        table(QStringLiteral("网点往来帐"),
              {"委托单号", "委托日期", "始发代码", "始发网点", "提送代码", "提送网点", "总票数:money=0",
               "应收提付款:money=0", "应收货款:money=0", "应付派送费:money=0", "网点代付运费:money=0",
               "应收款:money=0", "已收款:money=0", "应收余额:money=0", "应付款:money=0", "已付款:money=0",
               "应付余额:money=0", "收款核销", "付款核销", "收款日期", "收款备注", "收款人", "付款日期", "付款备注",
               "付款人"},
              {{"委托单号"}},
              // Branch reconciliation lists a branch's trips by date, and a head office
              // with its sub-branches a month of all of them; the delivery-branch
              // summary reads a delivering branch's trips by date.
              {{"始发代码", "委托日期"}, {"委托日期"}, {"提送代码", "委托日期"}})
            .cleared(QStringLiteral("业务数据")),
        // A driver's expense lines of a trip; the order's 报销金额 is their sum.
        table(QStringLiteral("单车报销"),
              {"委托单号", "司机", "车号", "科目", "金额:money=0", "日期", "经办", "备注", "制单", "网点编码",
               "网点名称"},
              // The vehicle analysis sums a period's lines, and lists one plate's.
              {}, {{"委托单号"}, {"日期"}, {"车号", "日期"}})
            .cleared(QStringLiteral("业务数据")),
        // Where a vehicle on a trip was; entries outlive their order.
        table(QStringLiteral("车辆跟踪表"),
              {"定位时间", "记录人员", "到达城市", "预计信息", "联系司机", "备注信息", "当前委托单", "单位编码",
               "单位名称"},
              {}, {{"当前委托单"}, {"单位编码"}})
            .cleared(QStringLiteral("业务数据")),
    };
}

// The order list's month statistic, one row per destination.
QList<Table> orderLocalTables()
{
    return {
        table(QStringLiteral("上货月收入报表"),
              {"网点", "票数:money=0", "总收入:money=0", "现付:money=0", "提付:money=0", "回单:money=0",
               "月结:money=0", "总费用:money=0", "运费:money=0", "回扣:money=0", "转运费用:money=0", "毛利:money=0",
               "纯利:money"}),
    };
}

} // namespace schema
