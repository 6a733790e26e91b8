/*
 * Tests whether a database already holds a company, meaning the account-set, user and unit tables
 * exist and are filled. It also writes the first rows of a new one: numbering rules, the account
 * set, the head office, settings, one role with every right from allRightNames, the administrator
 * and the query dictionary, all in one transaction committed at the end.
 */
#include "schema/schema.h"
#include "platform/os/md5.h"

#include <QDate>

#include <algorithm>

namespace schema {

QStringList allRightNames()
{
    // The first role is given every name here, so a right missing from this list is not granted to
    // the first administrator.
    return {
        // 业务中心
        "收货开单", "配载发货", "发货跟踪",
        // 结算中心
        "收支明细", "客户收款", "司机付款", "同行付款", "代收货款", "分点对帐", "回扣管理", "赔付处理",
        "业务提成", "代收点提成计算", "批量提付款", "批量代收款", "对帐单", "发到明细", "回扣明细",
        "保险明细", "赔付明细",
        // 分析决策
        "网点营业报表", "收支汇总分析", "线路综合分析", "网点收入分析", "发货汇总分析", "同行汇总分析",
        "司机汇总分析", "分点汇总分析", "运单毛利分析", "单车毛利分析", "业绩汇总分析", "车辆运营分析",
        "客户流失分析", "应收帐款分析", "应付帐款分析",
        // 行政车辆
        "车辆档案", "加油管理", "员工档案", "员工汇总", "变更查询", "员工表现", "公司制度", "会议记录",
        "合同管理",
        // 对外关系
        "客户设置", "客户报价", "同行设置", "同行底价", "客户咨询", "客户投诉",
        // 单据管理
        "收入支票管理", "购买支票管理", "发票管理",
        // 基本设置
        "线路资料", "同行资料", "发货资料", "行政资料", "财务资料", "车辆资料", "其他资料", "系统资料",
        "系统设置",
        // 系统管理
        "帐套设置", "网点设置", "操作人员", "日志管理", "信息处理", "MAC管理", "清除数据",
        // 操作权限
        "新增权限", "修改权限", "删除权限", "撤消作废", "审核权限", "核销权限", "打印权限", "导出权限",
    };
}

namespace {

bool hasTables(DbConnection &c, const QStringList &names)
{
    // Names compare without case, so Tab_User matches however the database reports it.
    const QStringList tables = c.database().tables();
    return std::all_of(names.cbegin(), names.cend(),
                       [&](const QString &name) { return tables.contains(name, Qt::CaseInsensitive); });
}

bool hasRows(DbConnection &c, const QString &table)
{
    // The table name is spliced into the SQL, not bound; the callers here pass only fixed names.
    return c.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt() > 0;
}

} // namespace

bool hasCompanyTables(DbConnection &c)
{
    return hasTables(c, {QStringLiteral("Tab_User"), QStringLiteral("帐套信息"), QStringLiteral("单位设置")});
}

bool hasCompany(DbConnection &c)
{
    // The && chain stops before counting rows of a table that does not exist.
    return hasCompanyTables(c) && hasRows(c, QStringLiteral("帐套信息")) && hasRows(c, QStringLiteral("Tab_User"));
}

bool hasUsers(DbConnection &c)
{
    return hasTables(c, {QStringLiteral("Tab_User")}) && hasRows(c, QStringLiteral("Tab_User"));
}

void insertHeadOffice(DbConnection &c, const HeadOffice &h)
{
    c.exec(QStringLiteral("INSERT INTO 单位设置 (公司名称, 单位名称, 所属省份, 单位地址, 成立时间, 打印名称, 打印电话, 传真, "
                          "邮编, 公司负责人, 联系电话, 联系人, 对帐人, 备注, 单位编码, 单位级别) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {h.fullName, h.shortName, h.area, h.address, h.founded, h.printName, h.printPhone, h.fax, h.postcode,
            h.manager, h.phone, h.contact, h.reconciler, h.remark, h.code, QStringLiteral("总公司")});
}

void insertFirstRows(DbConnection &c, const FirstRows &r)
{
    // Both checks run before the transaction opens, so rejected input writes nothing.
    if (r.adminPassword.isEmpty())
        throw DbError(QStringLiteral("管理员密码不能为空"));
    const QString full = r.companyFull.trimmed();
    const QString shortName = r.companyShort.trimmed();
    if (full.isEmpty() || shortName.isEmpty())
        throw DbError(QStringLiteral("公司全称和公司简称不能为空"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    Transaction tx(c);
    const QStringList docs{"发货单", "委托单", "记帐凭证", "报价表号", "投诉序号"};
    for (const QString &d : docs) {
        // Waybills follow the branch-code rule, and every other document counts up by one; each
        // starts at 0 with six digits and no prefix.
        const QString rule = d == QStringLiteral("发货单") ? QStringLiteral("网点数字码加一")
                                                          : QStringLiteral("自动加一");
        c.exec(QStringLiteral("INSERT INTO 单据资料 (单据名称, 单据前缀, 号码长度, 号码规则, 当前号码, 备注) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {d, QString(), 6, rule, 0, QString()});
    }
    // One name everywhere: the account set, the head office and the administrator's branch.
    c.exec(QStringLiteral("INSERT INTO 帐套信息 (公司全称, 公司简称, 单位编码, 成立时间, 打印名称, MAC, 日志最大条数, "
                          "日志删除天数) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
           {full, shortName, QStringLiteral("A"), today, full, QStringLiteral("N"), QStringLiteral("1000"),
            QStringLiteral("7")});
    // Only the names and the founding date are set; the other unit fields stay as a default
    // HeadOffice leaves them, and insertHeadOffice sets the level to 总公司.
    HeadOffice head;
    head.fullName = full;
    head.shortName = shortName;
    head.founded = today;
    insertHeadOffice(c, head);
    c.exec(QStringLiteral("INSERT INTO 系统设置 (小数点) VALUES (?)"), {2});
    c.exec(QStringLiteral("INSERT INTO 报表页脚 (报表页脚) VALUES (?)"), {QString()});
    c.exec(QStringLiteral("INSERT INTO 通用资料 (分类, 编码, 名称, 备注, 停用) VALUES (?, ?, ?, ?, ?)"),
           {QStringLiteral("角色定义"), QStringLiteral("01"), r.roleName, QString(), QStringLiteral("0")});
    // ++n gives 1, then 2, so the codes are 01 for 自提 and 02 for 送货.
    int n = 0;
    for (const QString &p : {QStringLiteral("自提"), QStringLiteral("送货")})
        c.exec(QStringLiteral("INSERT INTO 通用资料 (分类, 编码, 名称, 备注, 停用) VALUES (?, ?, ?, ?, ?)"),
               {QStringLiteral("提货方式"), QStringLiteral("0%1").arg(++n), p, QString(), QStringLiteral("0")});
    // One statement for all rights.
    QStringList rows;
    // Each right adds one (?, ?) group and two values, role then right, so placeholders and bound
    // values stay in step.
    QVariantList values;
    for (const QString &right : allRightNames()) {
        rows << QStringLiteral("(?, ?)");
        values << r.roleName << right;
    }
    c.exec(QStringLiteral("INSERT INTO 角色权限 (角色名称, 权限名称) VALUES ") + rows.join(u','), values);
    // The password is stored as its MD5 hex, and the unit code A and short name match the
    // account-set and head-office rows above.
    c.exec(QStringLiteral("INSERT INTO Tab_User (User_Id, User_Name, Password, 单位编码, 单位名称, 角色, 岗位, 用户备注, 停用标识) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {r.adminId, r.adminName, MD5Hex(r.adminPassword), QStringLiteral("A"), shortName, r.roleName,
            QString(), QString(), QStringLiteral("0")});
    insertQueryDictionary(c);
    // Reached only when every insert above returned; an exception leaves the transaction
    // uncommitted.
    tx.commit();
}

} // namespace schema
