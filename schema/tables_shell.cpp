#include "schema/schema.h"

namespace schema {

// Login, workstation, log and mail tables of the shell.
QList<Table> shellTables()
{
    return {
        // The log window reads one user's rows newest first, block by block:
        // (用户ID, 操作时间, ID) serves its blocks and its count alike.
        table(QStringLiteral("操作日志"),
              {"单据号码", "单位编码", "单位名称", "MAC", "窗口名称", "操作", "用户姓名", "用户ID",
               "计算机名", "IP", "备注", "操作日期", "操作时间"},
              {}, {{"用户ID", "操作日期"}, {"操作日期"}, {"用户ID", "操作时间", "ID"}})
            .cleared(QStringLiteral("系统数据")),
        table(QStringLiteral("登陆日志"),
              {"员工号", "单位编码", "姓名", "单位名称", "打印名称", "上次登陆时间", "上次登陆日期",
               "登陆次数:int=0", "岗位"},
              {{"员工号"}})
            .cleared(QStringLiteral("系统数据")),
        table(QStringLiteral("MAC库"),
              {"MAC", "IP", "机器名", "员工号", "单位编码", "姓名", "单位名称", "上次登陆时间",
               "上次登陆日期", "登陆次数:int=0", "岗位", "地区"},
              {{"MAC"}})
            .cleared(QStringLiteral("系统数据")),
        table(QStringLiteral("MAC"),
              {"单位编码", "单位名称", "MAC地址", "使用人员", "岗位名称", "区域", "资产编号", "备注",
               "机器名称", "IP地址", "上次登陆时间", "登陆次数:int=0"},
              {{"MAC地址"}})
            .cleared(QStringLiteral("系统数据")),
        table(QStringLiteral("站内邮件"),
              {"消息标题", "详细内容", "消息级别", "查看状态='0'", "消息状态", "文件夹", "附件内容:blob",
               "附件名称", "附件标识", "附件大小", "接收人", "接收单位", "接收人ID", "发送人", "发送单位",
               "发送人ID", "发送日期", "发送时间", "接收时间", "回复内容", "所有者ID"},
              {}, {{"所有者ID", "文件夹"}, {"发送日期"}})
            .cleared(QStringLiteral("系统数据")),
        // The general query tool: schemes, their conditions as chosen, and
        // the field dictionary the set-up tool writes. No SQL text is kept:
        // sql语句 and sql语法 stay empty. Schemes go with the business data;
        // the dictionary is a first row set and stays.
        table(QStringLiteral("方案表"), {"表名", "方案名称", "sql语句"}, {{"表名", "方案名称"}})
            .cleared(QStringLiteral("业务数据")),
        table(QStringLiteral("万能查询2"), {"表名", "方案名称", "数据项名称", "比较关系", "比较内容", "并或关系", "sql语法"},
              {}, {{"表名", "方案名称"}})
            .cleared(QStringLiteral("业务数据")),
        table(QStringLiteral("万能查询表1"), {"表名", "字段名", "类型", "备注"}, {{"表名", "字段名"}}).kept(),
    };
}

} // namespace schema
