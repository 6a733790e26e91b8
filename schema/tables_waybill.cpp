#include "schema/schema.h"

namespace schema {

namespace {

QString flagIndex(const char *column) { return u'(' + ledgerFlag(QString::fromUtf8(column)) + u')'; }

// 发货单 in the order the save writes it, then the columns the later steps fill
// (audit, loading, sign-off, claims, settlements) and those the void copy
// carries. Money and quantities are doubles defaulting to 0; the payment-mode,
// audit and receipt flags are numbers; every other flag is text.
QStringList waybillColumns()
{
    return {
        "运单号", "货物编号", "单据类型", "单据状态", "网点编号", "网点名称", "始发站", "收货网点", "线路",
        "目的站", "目的网点", "提送网点", "托运方式", "托运日期", "文本日期",
        "发货人", "发货手机", "发货单位", "发货地址", "发货电话", "发货客户编号",
        "收货人", "收货手机", "收货单位", "收货地址", "收货电话", "收货客户编号",
        "品名", "包装", "总数量:money=0", "已发数量:money=0", "库存数量:money=0", "总重量:money=0",
        "总体积:money=0", "单价:money=0", "总运费:money=0", "保险金额:money=0", "保险费:money=0",
        "包装费:money=0", "送货费:money=0", "取货费:money=0", "附加项", "附加费:money=0",
        "运单总金额:money=0", "单面总金额:money=0", "实际收入:money=0", "计费方式", "付款方式", "提货方式",
        "现付标志:int=0", "月结标志:int=0", "回结标志:int=0", "提付标志:int=0",
        "现付:money=0", "提付:money=0", "回结:money=0", "月结:money=0",
        "中转费:money=0", "派送费:money=0", "司机运费:money=0", "本单差额:money=0", "本单赔款:money=0",
        "附加成本项", "附加成本:money=0", "本单毛利:money=0", "结算备注", "业务备注", "一般备注",
        "业务员", "搬运员", "运输时限", "要求到达日期", "送货单份数:int=0", "发票份数:int=0",
        "签收标志='0'", "要求回单='0'", "回单份数", "回单备注", "回单日期",
        "中转标识='0'", "中转网点", "中转编号", "中转备注", "已回单:int=0", "已审核:int=0",
        "佣金:money=0", "已付佣金:money=0", "佣金余额:money=0", "佣金核销标志", "佣金核销备注",
        "提成金额:money=0", "已付提成:money=0", "提成余额:money=0", "提成核销标志", "提成核销备注",
        "赔款核销标志", "赔款核销备注",
        "已收运费:money=0", "应收余额:money=0", "核销标志", "核销备注", "核销人", "收款日期", "运单核销标志='0'",
        "代收货款:money=0", "已收货款:money=0", "已付赔款:money=0", "赔款余额:money=0",
        "货款收款余额:money=0", "货款收款核销", "货款收款日期", "货款收款备注",
        "已放货款:money=0", "货款放款余额:money=0", "货款放款核销", "货款放款日期", "货款放款备注", "货款方式",
        "发票代码", "发票号码", "发票税额:money=0", "开票日期", "开票性质", "领票人", "税票备注",
        "制单人", "制单日期", "制单时间", "是否交帐='0'", "赔款标志='0'",
        "Filiale1", "Filiale1N", "Filiale2", "Filiale2N",
        // Written after the insert by audit, loading, departure, sign-off and claims.
        "审核人", "审核日期", "承运人名称", "承运人电话", "承运人车牌号", "委托单号", "中转单号", "发车日期",
        "走货方式", "回单签收人", "签收日期", "签收人证件号", "签收备注", "签收单号", "签收操作员", "送货人",
        "回单单号", "回单说明", "已提货='0'", "理赔日期", "理赔备注", "理赔处理人",
        // The pick-up fee the sign-off records.
        "提货费:money=0",
        // The rest of the settlement ledgers.
        "货款收款人", "货款放款人", "代收减款:money=0", "代收手续费:money=0",
        // The part of 提付 the trip batches received, so a waybill on two trips pays it once.
        "已收提付:money=0",
        "佣金付款日期", "佣金核销人", "赔款核销日期", "赔款核销人", "提成付款日期", "提成核销人",
        "代收点", "代收点提成金额:money=0", "代收点已付提成:money=0", "代收点提成余额:money=0",
        "代收点提成核销标志", "代收点提成付款日期", "代收点提成核销备注", "代收点提成核销人",
        // Read only, and the columns the void copy carries.
        "主承运方", "派送商", "已作废='0'", "发货邮编", "发货传真", "收货邮编", "收货传真",
        "仓储费:money=0", "装卸费:money=0",
    };
}

// The origin stock row as stock-in writes it; the loading procedures take the
// same names.
QStringList stockColumns()
{
    return {
        "运单号", "货物编号", "单据类型", "单据状态", "网点编号", "网点名称", "始发站", "收货网点", "线路",
        "目的站", "目的网点", "提送网点", "托运方式", "托运日期", "文本日期",
        "发货人", "发货手机", "发货单位", "发货地址", "发货电话", "发货客户编号",
        "收货人", "收货手机", "收货单位", "收货地址", "收货电话", "收货客户编号",
        "品名", "包装", "库存数量:money=0", "总数量:money=0", "已发数量:money=0", "总重量:money=0",
        "总体积:money=0", "单价:money=0", "总运费:money=0", "保险金额:money=0", "保险费:money=0",
        "包装费:money=0", "送货费:money=0", "取货费:money=0", "附加项", "附加费:money=0",
        "运单总金额:money=0", "佣金:money=0", "实际收入:money=0", "计费方式", "付款方式", "提货方式",
        "现付:money=0", "提付:money=0", "回结:money=0", "月结:money=0", "中转费:money=0", "派送费:money=0",
        "本单毛利:money=0", "要求回单='0'", "回单份数", "回单备注",
        "中转标识='0'", "中转网点", "中转编号", "中转备注", "运输时限", "要求到达日期",
        "代收货款:money=0", "结算备注", "业务备注", "一般备注", "制单人", "制单日期", "制单时间",
        "Filiale1", "Filiale1N", "Filiale2", "Filiale2N",
    };
}

// The void copy: the 76 columns of 发货单 it keeps, with their types.
QStringList voidColumns()
{
    return {
        "运单号", "货物编号", "单据类型", "单据状态", "托运日期", "文本日期", "网点编号", "网点名称",
        "始发站", "收货网点", "线路", "目的站", "目的网点", "提送网点", "托运方式",
        "发货人", "发货手机", "发货单位", "发货地址", "发货邮编", "发货传真", "发货电话", "发货客户编号",
        "收货人", "收货手机", "收货单位", "收货地址", "收货邮编", "收货传真", "收货电话", "收货客户编号",
        "品名", "包装", "库存数量:money=0", "总重量:money=0", "总体积:money=0", "单价:money=0",
        "总运费:money=0", "保险金额:money=0", "保险费:money=0", "取货费:money=0", "送货费:money=0",
        "包装费:money=0", "仓储费:money=0", "装卸费:money=0", "附加项", "附加费:money=0",
        "运单总金额:money=0", "实际收入:money=0",
        "计费方式", "付款方式", "提货方式", "现付:money=0", "月结:money=0", "提付:money=0", "回结:money=0",
        "中转费:money=0", "佣金:money=0", "派送费:money=0", "本单赔款:money=0",
        "要求回单='0'", "回单份数", "回单备注", "运输时限", "要求到达日期",
        "代收货款:money=0", "结算备注", "业务备注", "一般备注", "制单人", "制单日期", "制单时间",
        "Filiale1", "Filiale1N", "Filiale2", "Filiale2N",
    };
}

QStringList frequentPartyColumns()
{
    return {"姓名", "单位", "地址", "电话", "手机", "频次:int=0", "时间"};
}

} // namespace

// Waybills, their goods lines, cargo tracking, origin stock and void copies.
QList<Table> waybillTables()
{
    return {
        // Two workstations may be offered the same number: the key refuses the second.
        table(QStringLiteral("发货单"), waybillColumns(), {{"运单号"}},
              {{"托运日期"}, {"Filiale1", "托运日期"}, {"Filiale2", "托运日期"}, {"单据状态", "Filiale1"},
               {"委托单号"},
               // The register's lists of what is still open, by branch.
               {"签收标志", "Filiale1"}, {"已回单", "Filiale1"}, {"运单核销标志", "Filiale1"},
               {"已审核", "Filiale1"},
               // A branch's lists in number order, read block by block.
               {"Filiale1", "运单号", "ID"},
               // One shipper's waybills of a period (the receivable drill-down);
               // with the branch, the churn's names pass reads the index alone.
               {"发货人", "托运日期", "Filiale1"},
               // Cash on delivery, rebates and claims still open over all
               // dates: only the waybills that carry one, by the flag as the
               // ledgers read it.
               {flagIndex("货款收款核销"), "Filiale1", "WHERE 代收货款 > 0"},
               {flagIndex("货款放款核销"), "Filiale1", "WHERE 代收货款 > 0"},
               {flagIndex("佣金核销标志"), "Filiale1", "WHERE 佣金 > 0"},
               {flagIndex("赔款核销标志"), "Filiale1", "WHERE 本单赔款 > 0"},
               // The receivable aging: only open balances, read from the index alone.
               // (Indexes are named by position: new ones go last.)
               {"托运日期", "Filiale1", "发货单位", "应收余额", "WHERE 应收余额 <> 0"},
               // A month of cash on delivery over every branch: a fifth of the
               // month's waybills, without reading the other four fifths; the
               // list's first block of numbers from the index alone.
               {"托运日期", "Filiale1", "运单号", "ID", "WHERE 代收货款 > 0"}})
            .cleared(QStringLiteral("业务数据"), QStringLiteral("发货单")),
        table(QStringLiteral("发货清单"),
              {"运单号", "货号", "品名", "包装", "数量:money=0", "体积:money=0", "重量:money=0",
               "单价:money=0", "运费:money=0", "保额:money=0", "保价费:money=0"},
              {}, {{"运单号"}})
            .cleared(QStringLiteral("业务数据")),
        table(QStringLiteral("货物信息"),
              {"运单号", "货物编号", "状态", "始发网点编号", "始发网点", "始发站", "线路", "目的站",
               "目的网点编号", "目的网点", "托运方式", "提货方式", "发货人", "收货人", "受理日期", "受理时间",
               "品名", "包装", "件数:money=0", "重量:money=0", "体积:money=0", "送货网点",
               "签收日期", "签收时间", "签收人", "签收结果"},
              {{"运单号"}}, {{"状态"}, {"受理日期"}})
            .cleared(QStringLiteral("业务数据")),
        table(QStringLiteral("货物流程"), {"运单号", "货物编号", "状态", "日期", "时间", "流程", "操作员"}, {},
              {{"运单号"}})
            .cleared(QStringLiteral("业务数据")),
        // A waybill may be held at more than one branch after a split, so no unique key.
        table(QStringLiteral("库存表"), stockColumns(), {},
              {{"运单号", "单据类型"}, {"Filiale1", "目的站"}, {"托运日期"}})
            .cleared(QStringLiteral("业务数据")),
        // The same number may be voided twice; the numbering counts by date and branch.
        table(QStringLiteral("发货单作废表"), voidColumns(), {},
              {{"运单号"}, {"Filiale1", "托运日期"}, {"托运日期"}})
            .cleared(QStringLiteral("业务数据")),
    };
}

// The workstation's frequent shippers and consignees, one row per person,
// company and address.
QList<Table> waybillLocalTables()
{
    return {
        table(QStringLiteral("常托运人表"), frequentPartyColumns(), {{"姓名", "单位", "地址"}}, {{"频次"}}),
        table(QStringLiteral("常收货人表"), frequentPartyColumns(), {{"姓名", "单位", "地址"}}, {{"频次"}}),
    };
}

} // namespace schema
