#include "schema/schema.h"

namespace schema {

namespace {

// A voucher as the journal keeps it, live or voided.
QStringList voucherColumns()
{
    return {"凭证编号", "制单日期", "文本日期", "摘要", "科目名称", "收支类型", "结算方式", "附单张数",
            "收入金额:money=0", "支出金额:money=0", "经手人", "添加时间", "制单人", "备注", "修改时间", "修改人员",
            "单位编码", "单位名称"};
}

} // namespace

// The income/expense journal, the received cheques and the bought cheques
// and invoices.
QList<Table> journalTables()
{
    return {
        // A number is unique in each table, and the save checks both, so a
        // voided voucher keeps its number to itself.
        table(QStringLiteral("收支表"), voucherColumns(), {{"凭证编号"}}, {{"单位编码", "制单日期"}, {"制单日期"}})
            .cleared(QStringLiteral("业务数据"), QStringLiteral("记帐凭证")),
        table(QStringLiteral("收支作废"), voucherColumns(), {{"凭证编号"}}, {{"单位编码", "制单日期"}})
            .cleared(QStringLiteral("业务数据")),
        table(QStringLiteral("支票接收"),
              {"入库编号", "入库时间", "入库日期", "支票号码", "单据状态", "支票类型", "支票金额:money=0", "支票摘要",
               "开出银行", "开出单位", "开出单位编码", "接收单位", "接收单位编码", "开出日期", "接收人",
               "入帐标识:int=0", "入帐日期", "入帐人", "入帐银行", "入帐备注", "单位编码", "单位名称"},
              {{"支票号码"}, {"入库编号"}}, {{"单位编码", "入库日期"}, {"入库日期"}})
            .cleared(QStringLiteral("单据数据")),
        // Bought cheques and invoices: a batch per purchase, a stock row per
        // number not yet used, a use row per number written out. The numbers
        // are 64-bit; a composed number is unique in stock, so two stock-ins
        // can never hold the same cheque.
        table(QStringLiteral("支票入库"),
              {"入库日期", "入库时间", "入库编号", "起始单号:int", "结束单号:int", "入库份数:int=0", "使用份数:int=0",
               "剩余份数:int=0", "单据前缀", "入库备注", "入库员", "支票类型", "购买银行", "单位编码", "单位名称"},
              {{"入库编号"}}, {{"单位编码", "入库日期"}, {"入库日期"}, {"起始单号", "结束单号"}})
            .cleared(QStringLiteral("单据数据")),
        table(QStringLiteral("支票库存"),
              {"入库编号", "支票编号", "号码:int", "支票类型", "购买银行", "单位编码", "单位名称", "单据前缀", "入库日期"},
              {{"支票编号"}}, {{"入库编号"}, {"号码"}})
            .cleared(QStringLiteral("单据数据")),
        table(QStringLiteral("支票支出"),
              {"支出日期", "支出时间", "支出编号", "支票号码", "支出类型", "接收单位", "接收编码", "支出备注",
               "支出金额:money=0", "操作员", "单位编码", "单位名称"},
              {{"支出编号"}}, {{"支票号码"}, {"单位编码", "支出日期"}, {"支出日期"}})
            .cleared(QStringLiteral("单据数据")),
        table(QStringLiteral("发票入库"),
              {"入库日期", "入库时间", "入库编号", "起始单号:int", "结束单号:int", "购买份数:int=0", "使用份数:int=0",
               "剩余份数:int=0", "单据前缀", "发票类型", "入库备注", "入库员", "单位编码", "单位名称"},
              {{"入库编号"}}, {{"单位编码", "入库日期"}, {"入库日期"}, {"起始单号", "结束单号"}})
            .cleared(QStringLiteral("单据数据")),
        table(QStringLiteral("发票库存"),
              {"入库编号", "入库日期", "号码:int", "发票号码", "单据前缀", "发票类型", "单位编码", "单位名称"},
              {{"发票号码"}}, {{"入库编号"}, {"号码"}})
            .cleared(QStringLiteral("单据数据")),
        table(QStringLiteral("发票支出"),
              {"支出日期", "支出时间", "支出编号", "发票号码", "支出类型", "接收单位", "接收编码", "支出备注",
               "支出金额:money=0", "操作员", "单位编码", "单位名称"},
              {{"支出编号"}}, {{"发票号码"}, {"单位编码", "支出日期"}, {"支出日期"}})
            .cleared(QStringLiteral("单据数据")),
    };
}

} // namespace schema
