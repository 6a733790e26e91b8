/*
 * Describes the consultation, complaint and complaint-handling tables, all emptied by the 行政数据
 * clearing group. Only 投诉档案 carries a unique key and a counter, 投诉序号, so that counter returns to 0
 * only when this group clears it.
 */
#include "schema/schema.h"

namespace schema {

// Consultations, complaints and the handling notes of complaints.
QList<Table> complaintTables()
{
    // 投诉处理表 has no key of its own and is indexed on 投诉序号, the number 投诉档案 holds unique. 作废标识
    // defaults to 0, so a new complaint starts as not voided.
    return {
        table(QStringLiteral("客户咨询"),
              {"客户名称", "客户编码", "联系人", "电话", "手机", "传真", "地址", "邮编", "Email", "咨询类型", "咨询方式",
               "合作意向", "咨询内容", "咨询结果", "工作单号", "咨询日期", "记录人", "单位编码", "记录时间", "记录日期",
               "回复标识", "合作标识"},
              {}, {{"咨询日期"}, {"单位编码"}})
            .cleared(QStringLiteral("行政数据")),
        // 处理人 is never written; the list's field selector offers it.
        table(QStringLiteral("投诉档案"),
              {"投诉序号", "客户名称", "客户编码", "联系人", "联系方式", "联系地址", "Email", "传真", "邮编", "工作单号",
               "投诉类型", "投诉来源", "被投诉人", "涉案金额", "投诉地点", "投诉日期", "投诉要求", "事故经过", "投诉状态",
               "受理单位", "保险标识", "记录人", "单位编码", "单位名称", "操作时间", "操作日期", "作废标识:int=0",
               "处理人"},
              {{"投诉序号"}}, {{"投诉日期", "单位编码"}, {"单位编码"}})
            .cleared(QStringLiteral("行政数据"), QStringLiteral("投诉序号")),
        table(QStringLiteral("投诉处理表"),
              {"投诉序号", "处理意见", "处理日期", "处理状态", "处理人", "操作员", "处理单位", "单位名称", "操作时间"},
              {}, {{"投诉序号"}})
            .cleared(QStringLiteral("行政数据")),
    };
}

} // namespace schema
