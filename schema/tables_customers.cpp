#include "schema/schema.h"

namespace schema {

// Customers with their contacts, and the account top-ups of customers and
// partners (the partners themselves are described with the fleet tables).
QList<Table> customerTables()
{
    return {
        // 电话 is the waybill form's lookup.
        table(QStringLiteral("客户"),
              {"客户编码", "客户名称", "客户简称", "客户地址", "仓库地址", "付款方式", "邮政编码", "电话", "传真",
               "合作方式", "重要提示", "企业性质", "行业类型", "客户类型", "市场人员", "经营产品", "运输物品",
               "所在城市", "合同编号", "项目客户:int=0", "合作日期", "记录人", "记录时间", "操作单位", "单位名称",
               "开户银行", "开户名", "帐号", "税号", "起始日", "结束日", "启用信用度:int=0", "信用额度:money=0",
               "帐户余额:money=0", "系统许可:int=0", "客户密码"},
              {{"客户编码"}}, {{"操作单位"}, {"电话"}})
            .cleared(QStringLiteral("客户数据")),
        table(QStringLiteral("客户联系人"),
              {"客户编码", "联系人", "性别", "电话", "手机", "传真", "地址", "重要提示", "部门", "性格", "爱好", "邮件",
               "职务", "单位", "邮编", "生日", "操作人", "单位编码", "单位名称"},
              {}, {{"客户编码"}})
            .cleared(QStringLiteral("客户数据")),
        // Rows are only ever inserted.
        table(QStringLiteral("客户入帐"),
              {"入帐日期", "入帐时间", "客户编码", "客户名称", "客户简称", "预付金额:money", "入帐人", "入帐类型",
               "入帐备注", "单位编码", "单位名称"},
              {}, {{"入帐日期"}, {"客户编码", "入帐日期"}})
            .cleared(QStringLiteral("客户数据")),
    };
}

} // namespace schema
