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
        // The fuel-card ledger: recharges and refuels; a card's balance is 余额
        // of its newest row, NULL on cash refuels.
        table(QStringLiteral("车辆加油"),
              {"加油卡号", "使用类型", "日期", "车牌号", "付款方式", "油量:money=0", "单价:money=0", "金额:money=0",
               "冲值金额:money=0", "余额:money", "上次里程:money=0", "当前里程:money=0", "运行里程:money=0",
               "油耗:money=0", "备注", "操作员", "操作时间"},
              {}, {{"加油卡号", "ID"}, {"车牌号", "ID"}, {"日期"}})
            .cleared(QStringLiteral("车辆数据")),
        table(QStringLiteral("员工表现"),
              {"姓名", "奖惩日期", "性质", "奖惩原因", "处理结果", "备注", "Filiale1", "Filiale1N", "Filiale2",
               "Filiale2N"},
              {}, {{"Filiale1", "奖惩日期"}})
            .cleared(QStringLiteral("员工数据")),
        // 文件大小 counts whole 128-byte records.
        table(QStringLiteral("公司制度"),
              {"制度编号", "制度名称", "制度内容", "执行日期", "结束日期", "文件名称", "文件名", "文件大小:int",
               "存放地址:blob", "批准人", "备注", "Filiale1", "Filiale1N", "Filiale2", "Filiale2N"},
              {}, {{"Filiale1", "执行日期"}, {"Filiale1", "结束日期"}})
            .cleared(QStringLiteral("行政数据")),
        table(QStringLiteral("会议记录"),
              {"会议编号", "会议名称", "召开日期", "主持人", "到会人", "会议内容", "会议结果", "文件名", "文件大小:int",
               "存放地址:blob", "备注", "Filiale1", "Filiale1N", "Filiale2", "Filiale2N"},
              {}, {{"Filiale1", "召开日期"}})
            .cleared(QStringLiteral("行政数据")),
        // Rows stay after the employee is deleted.
        table(QStringLiteral("人事变更"),
              {"员工号", "姓名", "变更类型", "原单位", "原单位编码", "原部门", "原职位", "原员工类型", "新单位",
               "新单位编码", "新部门", "新职位", "新员工类型", "变更时间", "备注"},
              {}, {{"变更时间"}, {"员工号"}})
            .cleared(QStringLiteral("员工数据")),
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

// The employee statistics keep their counts in the window's own work table,
// made when the window opens; the workstation's file holds none for them.
QList<Table> fleetLocalTables()
{
    return {};
}

} // namespace schema
