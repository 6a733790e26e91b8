#include "schema/schema.h"

namespace schema {

// The vehicle register, the driver register and the partner carriers with
// their contacts.
QList<Table> fleetTables()
{
    return {
        // The editor writes the first 31 columns; the order save the three trip
        // columns; the rest only older windows show.
        table(QStringLiteral("车辆档案"),
              {"编号", "车牌号", "类别", "车辆名称", "车型", "车属单位", "吨位:money", "耗油标准:money",
               "折旧费:money", "车辆保证金:money", "单位编码", "单位名称", "司机", "司机电话", "司机身份证", "司机地址",
               "司机驾驶证", "车主姓名", "车主电话", "车主身份证", "车主地址", "合同号", "发动机号", "车架号",
               "保险证号", "行驶证号", "营运证号", "备注", "启用日期", "报废日期", "年审", "车辆状态", "当前委托单",
               "出车日期", "品牌", "手机", "当前调度令", "出车时间", "发动机", "底盘号", "司机姓名", "当前里程:money",
               "车辆里程:money", "累计里程:money"},
              {{"编号"}}, {{"单位编码"}, {"车牌号"}})
            .cleared(QStringLiteral("车辆数据")),
        // No window writes it; the database holds it from the start.
        table(QStringLiteral("司机档案"),
              {"编号", "司机姓名", "类别", "所属单位", "单位编码", "单位地址", "单位电话", "出生日期", "生日提醒",
               "家庭住址", "住宅电话", "手机号码", "身份证号", "驾驶证号", "车牌号码", "其他证件", "籍贯", "备注",
               "停用"},
              {}, {{"单位编码"}})
            .kept(),
        table(QStringLiteral("同行"),
              {"同行编码", "同行名称", "同行简称", "合作方式", "同行类型", "付款方式", "办公电话", "传真", "邮编",
               "所在城市", "责任人", "同行地址", "提货地址", "合同号", "备注", "合作日期", "操作单位", "单位名称",
               "操作人", "开户银行", "开户名", "银行帐号", "税号", "起始日", "结束日", "系统许可:int=0", "同行密码",
               "帐户余额:money=0"},
              {{"同行编码"}}, {{"操作单位"}})
            .cleared(QStringLiteral("客户数据")),
        table(QStringLiteral("同行联系人"),
              {"同行编码", "联系人", "性别", "电话", "手机", "传真", "地址", "重要提示", "邮件", "部门", "性格", "爱好",
               "职务", "单位", "邮编", "生日", "操作人", "单位编码", "单位名称"},
              {}, {{"同行编码"}})
            .cleared(QStringLiteral("客户数据")),
    };
}

} // namespace schema
