#include "schema/schema.h"

namespace schema {

// Users, rights, branches, account set and base data.
QList<Table> systemTables()
{
    return {
        table(QStringLiteral("Tab_User"),
              {"User_Id", "User_Name", "Password", "单位编码", "单位名称", "角色", "岗位", "用户备注",
               "停用标识='0'"},
              {{"User_Id"}}, {{"单位编码"}})
            .kept(),
        table(QStringLiteral("角色权限"), {"角色名称", "权限名称"}, {}, {{"角色名称", "权限名称"}}).kept(),
        table(QStringLiteral("通用资料"), {"分类", "编码", "名称", "备注", "停用='0'"}, {{"分类", "编码"}}).kept(),
        table(QStringLiteral("单位设置"),
              {"单位编码", "数字码", "所属省份", "单位级别", "单位名称", "上级单位", "打印名称", "打印电话",
               "单位地址", "联系人", "公司负责人", "对帐人", "联系电话", "邮编", "传真", "备注",
               "系统使用:int=1", "成立时间", "修改时间", "公司名称", "提货方式", "外网标识"},
              {{"单位编码"}})
            .kept(),
        table(QStringLiteral("帐套信息"),
              {"公司全称", "公司简称", "所在地区", "公司地址", "单位编码", "成立时间", "打印名称", "打印电话",
               "传真号码", "邮政编码", "公司负责人", "电话号码", "联系人", "对帐人", "备注", "MAC='N'",
               "日志最大条数='1000'", "日志删除天数='7'"})
            .kept(),
        table(QStringLiteral("报表页脚"), {"报表页脚"}).cleared(QStringLiteral("资料数据")),
        // The personnel records' employees; the employee pick list reads them
        // and operators are made from them. Clearing keeps an operator's row,
        // as the single delete does.
        table(QStringLiteral("员工档案"),
              {"员工号", "姓名", "员工类型", "部门名称", "职位名称", "性别", "入司时间", "变更时间", "学历", "专业",
               "员工状态", "身份证号", "预交安全金:money=0", "单位编码", "单位名称", "毕业院校", "健康状况", "出生日期",
               "毕业时间", "户口类型", "籍贯", "婚姻状况", "工资帐号", "转正时间", "离司时间", "民族", "户口所在地",
               "参加工作", "政治面貌", "档案所在地", "住址", "家庭电话", "手机", "电子邮件", "备注", "修改人", "修改时间",
               "记录人", "照片:blob", "出生月份",
               // Every employee filter works on 工作状态; older rows count as working.
               "工作状态='正常'"},
              {{"员工号"}}, {{"单位编码", "员工号"}, {"姓名"}})
            .cleared(QStringLiteral("员工数据"))
            .keeping(QStringLiteral("EXISTS (SELECT 1 FROM Tab_User WHERE Tab_User.User_Id = 员工档案.员工号)")),
        table(QStringLiteral("系统设置"), {"小数点:int=2"}).kept(),
        table(QStringLiteral("单据资料"),
              {"单据名称", "单据前缀", "号码长度:int=6", "号码规则", "当前号码:int=0", "备注"},
              {{"单据名称"}})
            .kept(),
        // Routes; the waybill and the order look them up by code or destination.
        table(QStringLiteral("ZL_线路"), {"编码", "线路", "到达地", "里程:money", "备注", "停用='0'"},
              {{"编码"}}, {{"到达地"}, {"线路"}})
            .cleared(QStringLiteral("资料数据")),
        // Commission schemes; the calculators find a scheme by its name.
        table(QStringLiteral("业务提成资料"),
              {"编码", "方案名称", "提成名称", "类型", "提成比列:money=0", "备注", "停用='0'"},
              {{"编码"}, {"方案名称"}})
            .cleared(QStringLiteral("资料数据")),
        // Income and expense subjects of the manual journal.
        table(QStringLiteral("财务科目"), {"编码", "科目名称", "收支类型", "备注", "停用='0'"}, {{"编码"}})
            .cleared(QStringLiteral("资料数据")),
    };
}

} // namespace schema
