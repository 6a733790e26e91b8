#include "schema/schema.h"

namespace schema {

// Price lists with their lines, and the contracts with their attachments.
QList<Table> priceTables()
{
    return {
        table(QStringLiteral("报价表"),
              {"报价表号", "报价表名称", "客户名称", "客户编码", "报价表说明", "类别", "建表日期", "建表人", "单位名称",
               "单位编码"},
              {{"报价表号"}}, {{"单位编码", "建表日期"}, {"建表日期"}})
            .cleared(QStringLiteral("客户数据"), QStringLiteral("报价表号")),
        // The line query spans every list of a kind, by province.
        table(QStringLiteral("报价明细"),
              {"报价表号", "运输方式", "省份", "始发站", "目的站", "城市级别", "里程:money=0", "重量单价:money=0",
               "吨位单价:money=0", "体积单价:money=0", "件数单价:money=0", "到货时限", "价格说明", "类别", "单位编码",
               "单位名称", "客户编码", "客户名称", "报价表名称"},
              {}, {{"报价表号"}, {"单位编码", "省份"}, {"省份"}})
            .cleared(QStringLiteral("客户数据")),
        // 附件 holds the attached file's bytes; lists never read it.
        table(QStringLiteral("合同"),
              {"合同编号", "合同名称", "合同类型", "客户编码", "甲方", "甲方委托人", "甲方地址", "甲方电话", "甲方传真",
               "甲方签字日期", "乙方", "乙方委托人", "乙方地址", "乙方电话", "乙方传真", "乙方签字日期", "合同概述",
               "操作要求", "报价", "结算方式", "签约地点", "生效日期", "结束日期", "附件名", "附件大小:int", "附件:blob",
               "记录单位", "记录人", "记录日期", "操作人", "操作时间", "单位编码", "单位名称", "作废标识"},
              {{"合同编号"}}, {{"单位编码"}, {"生效日期"}, {"结束日期"}, {"记录日期"}})
            .cleared(QStringLiteral("行政数据")),
    };
}

} // namespace schema
