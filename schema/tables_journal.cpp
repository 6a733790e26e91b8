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

// The income/expense journal and the received cheques.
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
    };
}

} // namespace schema
