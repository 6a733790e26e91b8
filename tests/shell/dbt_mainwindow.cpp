// The main window against a real database: the menu bar and the navigation
// tree with every command, the rights each asks for, windows opened once and
// brought to the front, the user switch, the ways of leaving and the panel.
#include "support/testenv.h"
#include "schema/schema.h"
#include "shell/DM.h"
#include "shell/U_Login.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/main/U_Main.h"
#include "shell/main/commands_table.h"
#include "shell/status.h"
#include "shell/workwindow.h"
#include "platform/os/md5.h"
#include "platform/ui/msg.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// One row per menu command: menu path with "/" between submenus, caption, the right it asks (empty
// for none), the registered target it runs and the argument passed to it.
struct ExpectedCommand {
    const char *menu, *caption, *right, *target, *argument;
};

// The menu bar as the text lays it out: every command in menu order with the
// right it passes and what it opens.
const ExpectedCommand kMenu[] = {
    {"业务中心", "收货开单", "收货开单", "TF_yw_zdlist", ""},
    {"业务中心", "配载发货", "配载发货", "TF_yw_wtdlist", ""},
    {"业务中心", "发货跟踪", "发货跟踪", "TF_yw_fhgz", ""},
    {"结算中心", "收支明细", "收支明细", "TF_cw_szmx", ""},
    {"结算中心", "客户收款", "客户收款", "TF_cw_khsk", ""},
    {"结算中心", "司机付款", "司机付款", "TF_cw_sjfk", ""},
    {"结算中心", "同行付款", "同行付款", "TF_cw_thfk", ""},
    {"结算中心", "代收货款", "代收货款", "TF_cw_dshk", ""},
    {"结算中心", "分点对帐", "分点对帐", "TF_cw_fddz", ""},
    {"结算中心", "回扣管理", "回扣管理", "TF_cw_hkgl", ""},
    {"结算中心", "赔付处理", "赔付处理", "TF_cw_pkcl", ""},
    {"结算中心", "业务提成", "业务提成", "TF_cw_ywtc", ""},
    {"结算中心", "代收点提成", "业务提成", "TF_cw_daisdtc", ""},
    {"结算中心/批量收款", "批量提付款", "批量提付款", "TF_cw_pltf", ""},
    {"结算中心/批量收款", "批量代收款", "批量代收款", "TF_cw_plds", ""},
    {"结算中心/明细帐单", "对帐单", "对帐单", "TF_cw_dzd", ""},
    {"结算中心/明细帐单", "发到明细", "发到明细", "TF_cw_fdmx", ""},
    {"结算中心/明细帐单", "回扣明细", "回扣明细", "TF_cw_hkmx", ""},
    {"结算中心/明细帐单", "保险明细", "保险明细", "TF_cw_bxmx", ""},
    {"结算中心/明细帐单", "赔付明细", "赔付明细", "TF_cw_pfmx", ""},
    {"分析决策", "网点营业报表", "网点营业报表", "TF_fx_yybb", ""},
    {"分析决策", "收支汇总分析", "收支汇总分析", "TF_fx_szhz", ""},
    {"分析决策", "线路综合分析", "线路综合分析", "TF_fx_xlfx", ""},
    {"分析决策", "网点收入分析", "网点收入分析", "TF_fx_jyfx", ""},
    {"分析决策", "发货汇总分析", "发货汇总分析", "TF_fx_srhz", ""},
    {"分析决策", "同行汇总分析", "同行汇总分析", "TF_fx_thhz", ""},
    {"分析决策", "司机汇总分析", "司机汇总分析", "TF_fx_sjhz", ""},
    {"分析决策", "分点汇总分析", "分点汇总分析", "TF_fx_fdhz", ""},
    {"分析决策", "运单毛利分析", "运单毛利分析", "TF_fx_ydml", ""},
    {"分析决策", "单车毛利分析", "单车毛利分析", "TF_fx_dcml", ""},
    {"分析决策", "业绩汇总分析", "业绩汇总分析", "TF_fx_yjfx", ""},
    {"分析决策", "车辆运营分析", "车辆运营分析", "TF_fx_clfx", ""},
    {"分析决策", "客户流失分析", "客户流失分析", "TF_fx_khfx", ""},
    {"分析决策/应收帐款分析", "应收款分析", "应收帐款分析", "TF_fx_ysfx", ""},
    {"分析决策/应收帐款分析", "应收款帐龄分析", "应收帐款分析", "TF_fx_yszl", ""},
    {"分析决策/应付帐款分析", "应付款分析", "应付帐款分析", "TF_fx_yffx", ""},
    {"分析决策/应付帐款分析", "应付款帐龄分析", "应付帐款分析", "TF_fx_yfzl", ""},
    {"行政车辆", "车辆档案", "车辆档案", "TF_cl_clgl", ""},
    {"行政车辆", "加油管理", "加油管理", "TF_cl_jygl", ""},
    {"行政车辆", "员工档案", "员工档案", "TF_xz_ygda", ""},
    {"行政车辆", "员工汇总", "员工汇总", "TF_xz_yghz", ""},
    {"行政车辆", "变更查询", "变更查询", "TF_xz_bdcx", ""},
    {"行政车辆", "员工表现", "员工表现", "TF_xz_ygbx", ""},
    {"行政车辆", "公司制度", "公司制度", "TF_xz_gszd", ""},
    {"行政车辆", "会议记录", "会议记录", "TF_xz_hyjl", ""},
    {"行政车辆", "合同管理", "合同管理", "TF_sc_htgl", ""},
    {"对外关系", "客户设置", "客户设置", "TF_dw_khsz", ""},
    {"对外关系", "客户报价", "客户报价", "TF_xz_thbj", "1"},
    {"对外关系", "同行设置", "同行设置", "TF_dw_thsz", ""},
    {"对外关系", "同行底价", "同行底价", "TF_xz_thbj", "0"},
    {"对外关系", "客户咨询", "客户咨询", "TF_kh_khzx", ""},
    {"对外关系", "客户投诉", "客户投诉", "TF_kh_khts", ""},
    {"单据管理/支票管理", "收入支票管理", "收入支票管理", "TF_dj_srzp", ""},
    {"单据管理/支票管理", "购买支票管理", "购买支票管理", "TF_dj_zczp", ""},
    {"单据管理", "发票管理", "发票管理", "TF_dj_fpgl", ""},
    {"基本设置/线路资料", "线路设置", "线路资料", "TF_sz_xlsz", ""},
    {"基本设置/线路资料", "线路分类", "线路资料", "TF_sz_jbsz", "线路分类"},
    {"基本设置/同行资料", "同行设置", "同行设置", "TF_dw_thsz", ""},
    {"基本设置/同行资料", "同行类型", "同行资料", "TF_sz_jbsz", "同行类型"},
    {"基本设置/发货资料", "货物名称", "发货资料", "TF_sz_jbsz", "货物名称"},
    {"基本设置/发货资料", "包装方式", "发货资料", "TF_sz_jbsz", "包装方式"},
    {"基本设置/发货资料", "发货方式", "发货资料", "TF_sz_jbsz", "发货方式"},
    {"基本设置/发货资料", "付款方式", "发货资料", "TF_sz_jbsz", "付款方式"},
    {"基本设置/发货资料", "运输时限", "发货资料", "TF_sz_jbsz", "运输时限"},
    {"基本设置/发货资料", "附加收入", "发货资料", "TF_sz_jbsz", "附加收入"},
    {"基本设置/发货资料", "附加成本", "发货资料", "TF_sz_jbsz", "附加成本"},
    {"基本设置/行政资料", "合同类型", "行政资料", "TF_sz_jbsz", "合同类型"},
    {"基本设置/行政资料", "咨询类型", "行政资料", "TF_sz_jbsz", "咨询类型"},
    {"基本设置/行政资料", "部门名称", "行政资料", "TF_sz_jbsz", "部门名称"},
    {"基本设置/行政资料", "职位名称", "行政资料", "TF_sz_jbsz", "职位名称"},
    {"基本设置/行政资料", "行业类型", "行政资料", "TF_sz_jbsz", "行业类型"},
    {"基本设置/行政资料", "客户类型", "行政资料", "TF_sz_jbsz", "客户类型"},
    {"基本设置/财务资料", "收支科目", "财务资料", "TF_sz_szkm", ""},
    {"基本设置/财务资料", "报销科目", "财务资料", "TF_sz_jbsz", "报销科目"},
    {"基本设置/财务资料", "结算方式", "财务资料", "TF_sz_jbsz", "结算方式"},
    {"基本设置/财务资料", "业务提成", "财务资料", "TF_sz_ywtc", ""},
    {"基本设置/车辆资料", "车辆类型", "车辆资料", "TF_sz_jbsz", "车辆类型"},
    {"基本设置/车辆资料", "加油卡号", "车辆资料", "TF_sz_jbsz", "加油卡号"},
    {"基本设置/其他资料", "单位级别", "其他资料", "TF_sz_jbsz", "单位级别"},
    {"基本设置/其他资料", "文化程度", "其他资料", "TF_sz_jbsz", "文化程度"},
    {"基本设置/其他资料", "证件类型", "其他资料", "TF_sz_jbsz", "证件类型"},
    {"基本设置/其他资料", "全国省份", "其他资料", "TF_sz_jbsz", "全国省份"},
    {"基本设置/系统资料", "单据资料", "系统资料", "TF_sz_djzl", ""},
    {"基本设置/系统资料", "角色定义", "系统资料", "TF_xt_jsdy", ""},
    {"基本设置", "系统设置", "系统设置", "TF_sz_xtsz", ""},
    {"系统管理", "帐套设置", "帐套设置", "TF_xt_ztxx", ""},
    {"系统管理", "网点设置", "网点设置", "TF_xt_dwsz", ""},
    {"系统管理", "操作人员", "操作人员", "TF_xt_yhgl", ""},
    {"系统管理", "日志管理", "日志管理", "TF_xt_Log", ""},
    {"系统管理", "信息处理", "信息处理", "TF_xt_xxcl", ""},
    {"系统管理", "MAC管理", "MAC管理", "TF_xt_mac", ""},
    {"系统管理", "清除数据", "清除数据", "TF_xt_init", ""},
    {"系统管理", "更改密码", "", "TF_xt_editpass", ""},
    {"系统管理", "切换用户", "", "TF_Main.switchUser", ""},
    {"系统管理", "退出系统", "", "TF_Main.exitFromMenu", ""},
};

// One leaf of the navigation tree: its group path, its text, the number stored on the item under
// Qt::UserRole + 1 and the menu-path-plus-caption key of the kMenu command it runs. Leaf texts can
// differ from the menu caption (货物追踪 runs 发货跟踪). The tree has no leaf for 代收点提成, 结算方式 or 单位级别. Its
// 单据管理 leaves are flat while the menu nests 支票管理.
struct ExpectedNode {
    const char *group, *text;
    int number;
    const char *command; // the menu command it runs: menu path "/" caption
};

// The navigation tree in its own order, with the command each leaf runs.
const ExpectedNode kTree[] = {
    {"业务中心", "收货开单", 0, "业务中心/收货开单"},
    {"业务中心", "配载发货", 1, "业务中心/配载发货"},
    {"业务中心", "货物追踪", 2, "业务中心/发货跟踪"},
    {"结算中心", "收支明细", 3, "结算中心/收支明细"},
    {"结算中心", "客户收款", 5, "结算中心/客户收款"},
    {"结算中心", "司机付款", 6, "结算中心/司机付款"},
    {"结算中心", "同行付款", 7, "结算中心/同行付款"},
    {"结算中心", "代收货款", 8, "结算中心/代收货款"},
    {"结算中心", "分点对帐", 9, "结算中心/分点对帐"},
    {"结算中心", "回扣管理", 10, "结算中心/回扣管理"},
    {"结算中心", "赔款处理", 11, "结算中心/赔付处理"},
    {"结算中心", "业务提成", 96, "结算中心/业务提成"},
    {"结算中心/批量收款", "批量提付款", 12, "结算中心/批量收款/批量提付款"},
    {"结算中心/批量收款", "批量代收款", 13, "结算中心/批量收款/批量代收款"},
    {"结算中心/明细帐单", "对帐单", 14, "结算中心/明细帐单/对帐单"},
    {"结算中心/明细帐单", "发到明细", 15, "结算中心/明细帐单/发到明细"},
    {"结算中心/明细帐单", "回扣明细", 16, "结算中心/明细帐单/回扣明细"},
    {"结算中心/明细帐单", "保险明细", 17, "结算中心/明细帐单/保险明细"},
    {"结算中心/明细帐单", "赔付明细", 18, "结算中心/明细帐单/赔付明细"},
    {"分析决策", "网点营业报表", 19, "分析决策/网点营业报表"},
    {"分析决策", "收支汇总分析", 4, "分析决策/收支汇总分析"},
    {"分析决策", "线路综合分析", 20, "分析决策/线路综合分析"},
    {"分析决策", "网点收入汇总", 27, "分析决策/网点收入分析"},
    {"分析决策", "发货汇总分析", 21, "分析决策/发货汇总分析"},
    {"分析决策", "同行汇总分析", 22, "分析决策/同行汇总分析"},
    {"分析决策", "司机汇总分析", 23, "分析决策/司机汇总分析"},
    {"分析决策", "分点汇总分析", 24, "分析决策/分点汇总分析"},
    {"分析决策", "运单毛利分析", 25, "分析决策/运单毛利分析"},
    {"分析决策", "单车毛利分析", 26, "分析决策/单车毛利分析"},
    {"分析决策", "业绩汇总分析", 98, "分析决策/业绩汇总分析"},
    {"分析决策", "车辆运营分析", 120, "分析决策/车辆运营分析"},
    {"分析决策", "客户流失分析", 121, "分析决策/客户流失分析"},
    {"分析决策/应收帐款分析", "应收款分析", 92, "分析决策/应收帐款分析/应收款分析"},
    {"分析决策/应收帐款分析", "应收款帐龄分析", 93, "分析决策/应收帐款分析/应收款帐龄分析"},
    {"分析决策/应付帐款分析", "应付款分析", 94, "分析决策/应付帐款分析/应付款分析"},
    {"分析决策/应付帐款分析", "应付款帐龄分析", 95, "分析决策/应付帐款分析/应付款帐龄分析"},
    {"行政车辆", "车辆档案", 122, "行政车辆/车辆档案"},
    {"行政车辆", "加油管理", 123, "行政车辆/加油管理"},
    {"行政车辆", "员工档案", 124, "行政车辆/员工档案"},
    {"行政车辆", "员工汇总", 125, "行政车辆/员工汇总"},
    {"行政车辆", "变更查询", 126, "行政车辆/变更查询"},
    {"行政车辆", "员工表现", 127, "行政车辆/员工表现"},
    {"行政车辆", "公司制度", 128, "行政车辆/公司制度"},
    {"行政车辆", "会议记录", 129, "行政车辆/会议记录"},
    {"行政车辆", "合同管理", 130, "行政车辆/合同管理"},
    {"对外关系", "客户设置", 36, "对外关系/客户设置"},
    {"对外关系", "同行资料", 40, "对外关系/同行设置"},
    {"对外关系", "同行底价", 37, "对外关系/同行底价"},
    {"对外关系", "客户报价", 103, "对外关系/客户报价"},
    {"对外关系", "客户咨询", 38, "对外关系/客户咨询"},
    {"对外关系", "客户投诉", 39, "对外关系/客户投诉"},
    {"单据管理", "收入支票管理", 131, "单据管理/支票管理/收入支票管理"},
    {"单据管理", "购买支票管理", 132, "单据管理/支票管理/购买支票管理"},
    {"单据管理", "发票管理", 133, "单据管理/发票管理"},
    {"基本设置/线路资料", "线路设置", 134, "基本设置/线路资料/线路设置"},
    {"基本设置/线路资料", "线路分类", 85, "基本设置/线路资料/线路分类"},
    {"基本设置/同行资料", "同行设置", 135, "基本设置/同行资料/同行设置"},
    {"基本设置/同行资料", "同行分类", 136, "基本设置/同行资料/同行类型"},
    {"基本设置/发货资料", "货物名称", 53, "基本设置/发货资料/货物名称"},
    {"基本设置/发货资料", "包装方式", 54, "基本设置/发货资料/包装方式"},
    {"基本设置/发货资料", "发货方式", 56, "基本设置/发货资料/发货方式"},
    {"基本设置/发货资料", "付款方式", 57, "基本设置/发货资料/付款方式"},
    {"基本设置/发货资料", "运输时限", 58, "基本设置/发货资料/运输时限"},
    {"基本设置/发货资料", "附加成本", 69, "基本设置/发货资料/附加成本"},
    {"基本设置/发货资料", "附加收入", 70, "基本设置/发货资料/附加收入"},
    {"基本设置/行政资料", "合同类型", 60, "基本设置/行政资料/合同类型"},
    {"基本设置/行政资料", "咨询类型", 61, "基本设置/行政资料/咨询类型"},
    {"基本设置/行政资料", "部门名称", 62, "基本设置/行政资料/部门名称"},
    {"基本设置/行政资料", "职位名称", 63, "基本设置/行政资料/职位名称"},
    {"基本设置/行政资料", "行业类型", 137, "基本设置/行政资料/行业类型"},
    {"基本设置/行政资料", "客户类型", 138, "基本设置/行政资料/客户类型"},
    {"基本设置/财务资料", "收支科目", 67, "基本设置/财务资料/收支科目"},
    {"基本设置/财务资料", "报销科目", 68, "基本设置/财务资料/报销科目"},
    {"基本设置/财务资料", "业务提成", 99, "基本设置/财务资料/业务提成"},
    {"基本设置/车辆资料", "车辆类型", 74, "基本设置/车辆资料/车辆类型"},
    {"基本设置/车辆资料", "加油卡号", 139, "基本设置/车辆资料/加油卡号"},
    {"基本设置/其他资料", "文化程度", 82, "基本设置/其他资料/文化程度"},
    {"基本设置/其他资料", "证件类型", 83, "基本设置/其他资料/证件类型"},
    {"基本设置/其他资料", "全国省份", 104, "基本设置/其他资料/全国省份"},
    {"基本设置/系统资料", "单据资料", 86, "基本设置/系统资料/单据资料"},
    {"基本设置/系统资料", "角色定义", 87, "基本设置/系统资料/角色定义"},
    {"基本设置", "系统设置", 140, "基本设置/系统设置"},
    {"系统管理", "帐套信息", 110, "系统管理/帐套设置"},
    {"系统管理", "网点设置", 44, "系统管理/网点设置"},
    {"系统管理", "用户管理", 45, "系统管理/操作人员"},
    {"系统管理", "日志管理", 91, "系统管理/日志管理"},
    {"系统管理", "信息处理", 90, "系统管理/信息处理"},
    {"系统管理", "MAC管理", 47, "系统管理/MAC管理"},
    {"系统管理", "清除数据", 141, "系统管理/清除数据"},
    {"系统管理", "更改密码", 48, "系统管理/更改密码"},
    {"系统管理", "切换用户", 49, "系统管理/切换用户"},
    {"系统管理", "退出系统", 50, "系统管理/退出系统"},
};

// Every expected string passes through here, so comparisons with widget and table text use the
// UTF-8 decoded form.
QString u(const char *s) { return QString::fromUtf8(s); }

// The one refusal text every command that lacks its right must show.
const QString kRefusal = QStringLiteral("当前用户没有此项操作权限！");

// Small work windows standing in for the ones later issues build.
class ProbeWindow : public WorkWindow {
public:
    // The title passed to WorkWindow is what the tests later find in 操作日志's 窗口名称 and in the main
    // window's title.
    ProbeWindow() : WorkWindow(QStringLiteral("探测窗口")) {}
};
class OtherWindow : public WorkWindow {
public:
    OtherWindow() : WorkWindow(QStringLiteral("另一窗口")) {}
};
// Shared like the lookup and quote windows: one instance, repointed per command.
class SharedWindow : public WorkWindow {
public:
    SharedWindow() : WorkWindow(QStringLiteral("共用窗口")) {}
    // Holds the argument of the last command that showed this instance, so a test can tell which
    // command repointed it.
    QString pointedAt;
};
// QPointer drops to null once its window is deleted. The tests use that, after flushDeletes, to
// tell that a closed window is gone and that the next command must build a new one.
QPointer<ProbeWindow> F_probe;
QPointer<OtherWindow> F_other;
QPointer<SharedWindow> F_lookup;
QPointer<SharedWindow> F_quote;

// A leaf action found by walking the built menu bar, with its menu path in the same "/"-joined
// form kMenu uses.
struct BuiltCommand {
    QString menu, caption;
    QAction *action;
};

} // namespace

// Every test builds a new TF_Main, logged in as admin through a scripted login, and deletes it
// again in cleanup. Targets are registered per test, and calls records what the recording targets
// receive.
class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QStringList calls; // "target|argument" of every recorded target run

    DbConnection &db() { return DM->ADOAccess; }
    int count(const QString &sql, const QVariantList &p = {}) { return db().scalar(sql, p).toInt(); }

    // Distinct target names in first-seen kMenu order, the TF_Main ones included, so registering
    // or unregistering this list covers every command.
    static QStringList allTargets()
    {
        QStringList t;
        for (const ExpectedCommand &c : kMenu)
            if (!t.contains(u(c.target)))
                t << u(c.target);
        return t;
    }
    // Every target becomes a recorder that appends "target|argument" to calls. refreshCommands
    // follows so the menu and tree take up the new registrations before anything is triggered.
    void recordAllTargets()
    {
        for (const QString &t : allTargets())
            Commands::registerTarget(t, [this, t](const QString &arg) { calls << t + QLatin1Char('|') + arg; });
        F_Main->refreshCommands();
    }
    // Replaces all rights of the current role; an empty list leaves it with none. It uses
    // FrmQdck->Role as it is now, so after a user switch it edits the new user's role.
    void setRights(const QStringList &rights)
    {
        db().exec("delete from 角色权限 where 角色名称=?", {FrmQdck->Role});
        for (const QString &r : rights)
            db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {FrmQdck->Role, r});
    }

    static QList<BuiltCommand> builtMenus()
    {
        QList<BuiltCommand> out;
        // Recurses into submenus, extending the path with each submenu title and skipping
        // separators, so the result comes out in display order.
        std::function<void(QMenu *, const QString &)> walk = [&](QMenu *m, const QString &path) {
            for (QAction *a : m->actions()) {
                if (a->menu())
                    walk(a->menu(), path + QLatin1Char('/') + a->text());
                else if (!a->isSeparator())
                    out.append({path, a->text(), a});
            }
        };
        for (QAction *top : F_Main->menuBar()->actions())
            walk(top->menu(), top->text());
        return out;
    }
    // Returns null when nothing matches. Callers trigger the result directly, so every name passed
    // in must exist in the menu bar.
    static QAction *menuAction(const QString &menuAndCaption)
    {
        for (const BuiltCommand &b : builtMenus())
            if (b.menu + QLatin1Char('/') + b.caption == menuAndCaption)
                return b.action;
        return nullptr;
    }
    // Matches on tool tip across every toolbar and returns the first action found.
    static QAction *toolAction(const QString &hint)
    {
        for (QToolBar *bar : F_Main->findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (a->toolTip() == hint)
                    return a;
        return nullptr;
    }
    // Joins the texts of the item's ancestors only, so a top-level item gives an empty path and a
    // leaf's own text is left out.
    static QString nodePath(QTreeWidgetItem *item)
    {
        QStringList parts;
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            parts.prepend(p->text(0));
        return parts.join(QLatin1Char('/'));
    }
    // Depth-first with parents before their children, the order in which kTree and the group list
    // below are written.
    static QList<QTreeWidgetItem *> treeItems()
    {
        QList<QTreeWidgetItem *> out;
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *i) {
            out << i;
            for (int c = 0; c < i->childCount(); ++c)
                walk(i->child(c));
        };
        for (int i = 0; i < F_Main->TreeView1->topLevelItemCount(); ++i)
            walk(F_Main->TreeView1->topLevelItem(i));
        return out;
    }
    static void clickNode(QTreeWidgetItem *item)
    {
        // Ancestors are expanded and the item scrolled into view first. A collapsed or off-screen
        // item has no usable rectangle, and the click would land elsewhere.
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        QTreeWidget *tree = F_Main->TreeView1;
        tree->scrollToItem(item);
        // A real mouse click on the viewport, so the tree's own click handling is what runs the
        // command.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    static int workWindows() { return int(F_Main->mdiArea->subWindowList().size()); }
    // The widget inside the current MDI subwindow, or null when none is current.
    static QWidget *front()
    {
        QMdiSubWindow *sub = F_Main->mdiArea->currentSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    static void showMain()
    {
        F_Main->show();
        // A QVERIFY inside a helper only returns from the helper; the caller carries on after a
        // failure has been recorded.
        QVERIFY(QTest::qWaitForWindowExposed(F_Main));
    }
    // The returned runner fills in and confirms the login dialog and returns its result; any other
    // dialog is rejected. When modes is given it collects each login dialog's Edit2. Everything is
    // captured by value, so the list behind modes must outlive the runner.
    static Modal::Runner loginAs(const QString &user, const QString &password, QStringList *modes = nullptr)
    {
        return [=](QDialog *d) {
            auto *login = qobject_cast<TFrmLogin *>(d);
            if (!login)
                return int(QDialog::Rejected);
            if (modes)
                *modes << login->Edit2;
            login->edtAliasName->setText(user);
            login->edtPassword->setText(password);
            login->btnOK->click();
            return login->result();
        };
    }
    // Delivers pending deferred deletes, so windows closed with deleteLater are destroyed and
    // their QPointers become null.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // 探测窗口, then 另一窗口 in front of it, through the menu.
    void openTwoWindows()
    {
        // 操作人员 shows the probe window and 网点设置 the other one. Both are triggered in that order, so
        // the other window ends up in front.
        Commands::registerTarget("TF_xt_yhgl", [](const QString &) { ShowWorkWindow(F_probe); });
        Commands::registerTarget("TF_xt_dwsz", [](const QString &) { ShowWorkWindow(F_other); });
        F_Main->refreshCommands();
        showMain();
        menuAction("系统管理/操作人员")->trigger();
        menuAction("系统管理/网点设置")->trigger();
    }

private slots:
    void init()
    {
        // A fresh database environment for each test; a failure stops the test with the
        // environment's error.
        env = std::make_unique<TestEnv>();
        QVERIFY2(env->ok(), qPrintable(env->error()));
        // Every test starts from the registrations of the subsystems built so far.
        for (const QString &t : allTargets())
            Commands::unregisterTarget(t);
        // The window is built only after the targets are unregistered, then logged in through the
        // scripted runner. The runner, the message record, the scripted answers and calls are all
        // cleared again, so each test starts with none of them.
        F_Main = new TF_Main;
        F_Main->resize(1200, 800);
        Modal::setRunner(loginAs("admin", TestEnv::adminPassword()));
        QVERIFY(F_Main->runStartupLogin());
        Modal::setRunner({});
        Msg::clearShown();
        Msg::scriptAnswers({});
        calls.clear();
    }
    void cleanup()
    {
        // The runner is cleared before teardown so no scripted answer fires while windows close.
        // Deleted windows are flushed before the targets and the environment go.
        Modal::setRunner({});
        delete F_Main;
        flushDeletes();
        for (const QString &t : allTargets())
            Commands::unregisterTarget(t);
        env.reset();
    }

    // Captions and order of the eight menus and every command in them.
    void menuBarFollowsTheTable()
    {
        QStringList tops;
        for (QAction *a : F_Main->menuBar()->actions())
            tops << a->text();
        // The eight top menus in this exact order.
        QCOMPARE(tops, (QStringList{"业务中心", "结算中心", "分析决策", "行政车辆", "对外关系", "单据管理", "基本设置", "系统管理"}));
        QStringList built, expected;
        for (const BuiltCommand &b : builtMenus())
            built << b.menu + QLatin1Char('/') + b.caption;
        for (const ExpectedCommand &c : kMenu)
            expected << u(c.menu) + QLatin1Char('/') + u(c.caption);
        // The whole ordered list is compared, so adding, moving or renaming a command means
        // changing kMenu the same way.
        QCOMPARE(built, expected);
        // Every right a command asks for is one the rights form can grant.
        const QStringList grantable = schema::allRightNames();
        for (const ExpectedCommand &c : kMenu)
            QVERIFY2(!*c.right || grantable.contains(u(c.right)), c.right);
    }

    // Each command asks exactly its right before anything else, then runs its
    // target with its argument; the three free commands ask nothing.
    void everyCommandAsksItsRight()
    {
        // Every target records. For each command, with no rights it must show exactly one
        // Information refusal and run nothing. With only its own right it must run once with its
        // argument, as "TF_xz_thbj|1" for 客户报价. Commands with an empty right run with no rights at
        // all and show nothing.
        recordAllTargets();
        for (const ExpectedCommand &c : kMenu) {
            const QString name = u(c.menu) + QLatin1Char('/') + u(c.caption);
            const QString ran = u(c.target) + QLatin1Char('|') + u(c.argument);
            QAction *a = menuAction(name);
            // Every action must be enabled here, since every target was just registered.
            QVERIFY2(a && a->isEnabled(), qPrintable(name));
            setRights({});
            calls.clear();
            Msg::clearShown();
            a->trigger();
            if (!*c.right) {
                QVERIFY2(Msg::shown().isEmpty(), qPrintable(name));
                QCOMPARE(calls, QStringList{ran});
                continue;
            }
            QVERIFY2(calls.isEmpty(), qPrintable(name));
            QCOMPARE(Msg::shown().size(), 1);
            QCOMPARE(Msg::shown().first().text, kRefusal);
            QCOMPARE(Msg::shown().first().title, QString("提示信息"));
            QVERIFY(Msg::shown().first().kind == Msg::Kind::Information);
            setRights({u(c.right)});
            Msg::clearShown();
            a->trigger();
            QVERIFY2(Msg::shown().isEmpty(), qPrintable(name));
            QCOMPARE(calls, QStringList{ran});
        }
    }

    // The rulings on grouped rights, seen from one role.
    void groupedRights_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QStringList>("refused");
        // Each row grants exactly its rights list. allowed commands must run once; refused ones
        // must show the refusal. The last row grants captions rather than rights: 部门名称 asks 行政资料,
        // so granting 部门名称 opens nothing.
        QTest::newRow("发货资料 without 行政资料")
            << QStringList{"发货资料"} << QStringList{"基本设置/发货资料/货物名称", "基本设置/发货资料/附加成本"}
            << QStringList{"基本设置/行政资料/部门名称", "基本设置/同行资料/同行类型"};
        QTest::newRow("业务提成 covers 代收点提成")
            << QStringList{"业务提成"} << QStringList{"结算中心/业务提成", "结算中心/代收点提成"}
            << QStringList{"基本设置/财务资料/业务提成"};
        QTest::newRow("应收帐款分析 covers both receivable analyses")
            << QStringList{"应收帐款分析"}
            << QStringList{"分析决策/应收帐款分析/应收款分析", "分析决策/应收帐款分析/应收款帐龄分析"}
            << QStringList{"分析决策/应付帐款分析/应付款分析", "分析决策/应付帐款分析/应付款帐龄分析"};
        QTest::newRow("同行设置 under 基本设置 asks 同行设置, not 同行资料")
            << QStringList{"同行资料"} << QStringList{"基本设置/同行资料/同行类型"}
            << QStringList{"基本设置/同行资料/同行设置", "对外关系/同行设置"};
        QTest::newRow("a caption that is no right opens nothing")
            << QStringList{"部门名称", "应收款分析", "代收点提成"} << QStringList{}
            << QStringList{"基本设置/行政资料/部门名称", "分析决策/应收帐款分析/应收款分析", "结算中心/代收点提成"};
    }
    void groupedRights()
    {
        QFETCH(QStringList, rights);
        QFETCH(QStringList, allowed);
        QFETCH(QStringList, refused);
        recordAllTargets();
        setRights(rights);
        for (const QString &name : allowed) {
            calls.clear();
            menuAction(name)->trigger();
            QVERIFY2(calls.size() == 1, qPrintable(name));
        }
        for (const QString &name : refused) {
            calls.clear();
            Msg::clearShown();
            menuAction(name)->trigger();
            QVERIFY2(calls.isEmpty(), qPrintable(name));
            QCOMPARE(Msg::lastText(), kRefusal);
        }
    }

    // A command whose window is not built yet is greyed in the menu and the
    // tree and does nothing; registering its target enables it.
    void unbuiltCommandsStayGreyed()
    {
        // commandActions and commandNodes are indexed by row of MenuCommands(). A node can be null
        // where the tree has no leaf for that row, which is why it is tested before use.
        const QList<MenuCommand> &table = MenuCommands();
        for (int row = 0; row < table.size(); ++row) {
            const bool ready = Commands::hasTarget(table[row].target);
            QCOMPARE(F_Main->commandActions[row]->isEnabled(), ready);
            if (QTreeWidgetItem *node = F_Main->commandNodes[row])
                QCOMPARE(bool(node->flags() & Qt::ItemIsEnabled), ready);
        }
        // The row check above already ties enabled state to hasTarget, so these two commands'
        // targets are present at this point.
        QVERIFY(menuAction("系统管理/切换用户")->isEnabled());
        QVERIFY(menuAction("系统管理/退出系统")->isEnabled());

        // Once a target is unregistered, an action only greys when its menu re-reads. The test
        // emits aboutToShow directly instead of opening the menu.
        Commands::unregisterTarget("TF_xt_editpass");
        Commands::unregisterTarget("TF_xt_yhgl");
        for (const QString &name : {QString("系统管理/更改密码"), QString("系统管理/操作人员")}) {
            QAction *a = menuAction(name);
            emit qobject_cast<QMenu *>(a->parent())->aboutToShow();
            QVERIFY2(!a->isEnabled(), qPrintable(name));
        }
        // Greyed commands must do nothing by any route: triggering the action, runCommand on the
        // row (which returns false) and clicking the tree node. No message, no window and no log
        // row may result.
        const int before = count("select count(*) from 操作日志");
        menuAction("系统管理/更改密码")->trigger();
        menuAction("系统管理/操作人员")->trigger();
        // The row is found by its caption, which appears once in the table.
        const int row = int(std::find_if(table.begin(), table.end(), [](const MenuCommand &c) {
                                return c.caption == QStringLiteral("更改密码");
                            }) - table.begin());
        QVERIFY(!F_Main->runCommand(row));
        showMain();
        clickNode(F_Main->commandNodes[row]);
        QVERIFY(Msg::shown().isEmpty());
        QCOMPARE(workWindows(), 0);
        QCOMPARE(count("select count(*) from 操作日志"), before);

        // Enabled once a later issue registers the window; the menu re-reads on opening.
        Commands::registerTarget("TF_xt_editpass", [this](const QString &) { calls << "editpass"; });
        QAction *a = menuAction("系统管理/更改密码");
        emit qobject_cast<QMenu *>(a->parent())->aboutToShow();
        QVERIFY(a->isEnabled());
        QVERIFY(F_Main->commandNodes[row]->flags() & Qt::ItemIsEnabled);
        setRights({}); // a user without any right may still change his password
        a->trigger();
        clickNode(F_Main->commandNodes[row]);
        QCOMPARE(calls, (QStringList{"editpass", "editpass"}));
        QVERIFY(Msg::shown().isEmpty());
    }

    // A granted command opens its window once; asking again brings it to the
    // front; a refused one opens nothing.
    void workWindowOpensOnce()
    {
        // The query counts 操作日志 rows by remark for the probe window's title: 打开窗口 on open, 退出窗口 on
        // close.
        Commands::registerTarget("TF_xt_yhgl", [](const QString &) { ShowWorkWindow(F_probe); });
        Commands::registerTarget("TF_xt_dwsz", [](const QString &) { ShowWorkWindow(F_other); });
        F_Main->refreshCommands();
        QAction *users = menuAction("系统管理/操作人员");
        QAction *branches = menuAction("系统管理/网点设置");
        const QString opened = "select count(*) from 操作日志 where 备注=? and 窗口名称=?";
        showMain();

        users->trigger();
        QVERIFY(F_probe);
        branches->trigger();
        QCOMPARE(workWindows(), 2);
        QCOMPARE(front(), static_cast<QWidget *>(F_other.data()));
        ProbeWindow *first = F_probe;
        // Asking again must reuse the same instance, bring it to the front maximised and not log a
        // second open.
        users->trigger();
        QCOMPARE(workWindows(), 2);
        QCOMPARE(F_probe.data(), first);
        QCOMPARE(front(), static_cast<QWidget *>(first));
        QVERIFY(F_Main->mdiArea->currentSubWindow()->isMaximized());
        QCOMPARE(count(opened, {"打开窗口", "探测窗口"}), 1);

        // Closed, the same command opens a new one.
        F_probe->close();
        flushDeletes();
        QVERIFY(!F_probe);
        users->trigger();
        QVERIFY(F_probe);
        QCOMPARE(count(opened, {"打开窗口", "探测窗口"}), 2);
        QCOMPARE(count(opened, {"退出窗口", "探测窗口"}), 1);

        // Refused: the message and nothing else.
        F_probe->close();
        flushDeletes();
        // Only 操作人员 is withdrawn from the role. The refusal leaves the other window as the only
        // one and adds no log row.
        db().exec("delete from 角色权限 where 角色名称=? and 权限名称=?", {FrmQdck->Role, "操作人员"});
        const int logRows = count("select count(*) from 操作日志");
        Msg::clearShown();
        users->trigger();
        QVERIFY(!F_probe);
        QCOMPARE(workWindows(), 1);
        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::lastText(), kRefusal);
        QCOMPARE(count("select count(*) from 操作日志"), logRows);
    }

    // One window per shared class, repointed by each command that uses it.
    void sharedWindowsFollowTheirCommand()
    {
        // The target shows the shared window through the given global, records the argument and
        // retitles the window. The global is captured by reference, so ShowWorkWindow fills and
        // reuses the namespace pointer itself rather than a copy.
        auto point = [](QPointer<SharedWindow> &global, const QString &title) {
            return [&global, title](const QString &arg) {
                SharedWindow *w = ShowWorkWindow(global);
                w->pointedAt = arg;
                w->setWindowTitle(title + arg);
            };
        };
        Commands::registerTarget("TF_sz_jbsz", point(F_lookup, "基本资料--"));
        Commands::registerTarget("TF_xz_thbj", point(F_quote, "报价:"));
        F_Main->refreshCommands();
        showMain();
        // After each command: which shared window is in front, what it was pointed at and how many
        // windows exist. Three lookup commands keep one window, the two quote commands add a
        // second, and 单位级别 brings the lookup window back with the count still 2.
        struct Step {
            const char *command;
            QPointer<SharedWindow> *window;
            const char *pointedAt;
            int windows;
        } steps[] = {
            {"基本设置/发货资料/货物名称", &F_lookup, "货物名称", 1},
            {"基本设置/发货资料/付款方式", &F_lookup, "付款方式", 1},
            {"基本设置/财务资料/结算方式", &F_lookup, "结算方式", 1},
            {"对外关系/客户报价", &F_quote, "1", 2},
            {"对外关系/同行底价", &F_quote, "0", 2},
            {"基本设置/其他资料/单位级别", &F_lookup, "单位级别", 2},
        };
        // Keyed by the address of the QPointer. The first instance seen for each shared window is
        // stored, and every later step must show that same one.
        QHash<const void *, QWidget *> instance; // the one window each shared class keeps
        for (const Step &s : steps) {
            menuAction(u(s.command))->trigger();
            QVERIFY2(*s.window, s.command);
            QCOMPARE((*s.window)->pointedAt, u(s.pointedAt));
            QCOMPARE(workWindows(), s.windows);
            QCOMPARE(front(), static_cast<QWidget *>(s.window->data()));
            QWidget *&first = instance[s.window];
            if (!first)
                first = s.window->data();
            QCOMPARE(static_cast<QWidget *>(s.window->data()), first);
        }
    }

    // Every leaf runs the command it names, through the same rights check;
    // group titles run nothing.
    void treeRunsTheSameCommands()
    {
        QList<QTreeWidgetItem *> leaves;
        QStringList groups;
        // Items with children count as groups, named by full path; all others are leaves.
        for (QTreeWidgetItem *i : treeItems()) {
            if (i->childCount())
                groups << (nodePath(i).isEmpty() ? i->text(0) : nodePath(i) + QLatin1Char('/') + i->text(0));
            else
                leaves << i;
        }
        QStringList built, expected;
        for (QTreeWidgetItem *leaf : leaves)
            built << QString("%1/%2 (%3)").arg(nodePath(leaf), leaf->text(0)).arg(leaf->data(0, Qt::UserRole + 1).toInt());
        for (const ExpectedNode &n : kTree)
            expected << QString("%1/%2 (%3)").arg(u(n.group), u(n.text)).arg(n.number);
        QCOMPARE(built, expected);
        QCOMPARE(groups, (QStringList{"业务中心", "结算中心", "结算中心/批量收款", "结算中心/明细帐单", "分析决策",
                                      "分析决策/应收帐款分析", "分析决策/应付帐款分析", "行政车辆", "对外关系",
                                      "单据管理", "基本设置", "基本设置/线路资料", "基本设置/同行资料",
                                      "基本设置/发货资料", "基本设置/行政资料", "基本设置/财务资料",
                                      "基本设置/车辆资料", "基本设置/其他资料", "基本设置/系统资料", "系统管理"}));

        // For leaf i, kTree[i] names its menu command; the order check above makes this pairing
        // valid. The menu run with just that command's right gives the expected call. The leaf
        // must produce the same call, and with no rights it must refuse.
        recordAllTargets();
        showMain();
        QHash<QString, const ExpectedCommand *> byName;
        for (const ExpectedCommand &c : kMenu)
            byName.insert(u(c.menu) + QLatin1Char('/') + u(c.caption), &c);
        for (int i = 0; i < leaves.size(); ++i) {
            const QString command = u(kTree[i].command);
            const ExpectedCommand *c = byName.value(command);
            QVERIFY2(c, qPrintable(command));
            // What the menu runs for that command...
            setRights(*c->right ? QStringList{u(c->right)} : QStringList{});
            calls.clear();
            menuAction(command)->trigger();
            QCOMPARE(calls.size(), 1);
            const QString viaMenu = calls.first();
            // ...the leaf runs too, and only with the same right.
            calls.clear();
            clickNode(leaves[i]);
            QCOMPARE(calls, QStringList{viaMenu});
            if (*c->right) {
                setRights({});
                calls.clear();
                Msg::clearShown();
                clickNode(leaves[i]);
                QVERIFY2(calls.isEmpty(), qPrintable(command));
                QCOMPARE(Msg::lastText(), kRefusal);
            }
        }
        // With every right granted, a click on any group title must run nothing and show nothing.
        setRights(schema::allRightNames());
        calls.clear();
        Msg::clearShown();
        for (QTreeWidgetItem *i : treeItems())
            if (i->childCount()) {
                i->setExpanded(true); // a click on a title toggles it; keep it reachable
                clickNode(i);
            }
        QVERIFY(calls.isEmpty());
        QVERIFY(Msg::shown().isEmpty());
    }

    // Closing the front window as 退出 does passes the maximised state on: the
    // next window is active, maximised and named in the title, also while the
    // closed one waits for its deletion.
    void closingTheFrontWindowMaximisesTheNext()
    {
        // The other window is in front, and the main title names it inside brackets.
        openTwoWindows();
        QCOMPARE(F_Main->windowTitle(), QString("恒途物流管理软件 - [另一窗口]"));

        QVERIFY(F_other->close());
        // The checks run twice, before and after the deferred delete of the closed window. The
        // probe window must already be active, maximised, visible and named in the title while the
        // closed one still exists.
        for (bool deleted : {false, true}) {
            if (deleted)
                flushDeletes();
            QMdiSubWindow *sub = F_Main->mdiArea->activeSubWindow();
            QVERIFY(sub);
            QCOMPARE(sub->widget(), static_cast<QWidget *>(F_probe.data()));
            QVERIFY(sub->isMaximized());
            QVERIFY(sub->isVisible());
            QCOMPARE(F_Main->windowTitle(), QString("恒途物流管理软件 - [探测窗口]"));
        }
        QVERIFY(!F_other);
        QCOMPARE(workWindows(), 1);
    }

    // A window opened (or brought forward) from the menu right after a dialog
    // closed stays in front where no window manager activates anything: the
    // main window, active again, gives the focus to it, not back to the field
    // of the window that was in front.
    void windowOpenedAfterADialogStaysInFront_data()
    {
        QTest::addColumn<bool>("alreadyOpen");
        QTest::newRow("opened") << false;
        QTest::newRow("already open") << true;
    }
    void windowOpenedAfterADialogStaysInFront()
    {
        QFETCH(bool, alreadyOpen);
        // The already-open case opens both windows and brings the probe back to the front; the
        // other case opens only the probe.
        if (alreadyOpen) {
            openTwoWindows();
            menuAction("系统管理/操作人员")->trigger();
        } else {
            Commands::registerTarget("TF_xt_yhgl", [](const QString &) { ShowWorkWindow(F_probe); });
            Commands::registerTarget("TF_xt_dwsz", [](const QString &) { ShowWorkWindow(F_other); });
            F_Main->refreshCommands();
            showMain();
            menuAction("系统管理/操作人员")->trigger();
        }
        QApplication::setActiveWindow(F_Main);
        QVERIFY(QTest::qWaitForWindowActive(F_Main));
        // A focused line edit inside the probe window plays the field that had focus in the front
        // window.
        auto *field = new QLineEdit(F_probe);
        field->show();
        field->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        QCOMPARE(front(), static_cast<QWidget *>(F_probe.data()));

        // Another top-level window (a message box) is the active one while
        // the window opens; then the main window is active again.
        QDialog dialog(F_Main);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        menuAction("系统管理/网点设置")->trigger();
        dialog.hide();
        QApplication::setActiveWindow(F_Main);
        QVERIFY(QTest::qWaitForWindowActive(F_Main));
        QApplication::processEvents();

        QMdiSubWindow *sub = F_Main->mdiArea->activeSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->widget(), static_cast<QWidget *>(F_other.data()));
        QVERIFY(sub->isMaximized());
        QCOMPARE(F_Main->windowTitle(), QString("恒途物流管理软件 - [另一窗口]"));
    }

    // "切换用户" cancelled: the work windows are closed, the user stays.
    void switchUserCancelled()
    {
        Commands::registerTarget("TF_xt_yhgl", [](const QString &) { ShowWorkWindow(F_probe); });
        F_Main->refreshCommands();
        menuAction("系统管理/操作人员")->trigger();
        QCOMPARE(workWindows(), 1);
        setRights({}); // asks no right
        QStringList shown;
        // The runner records each dialog's title with its Edit2 and rejects it. One login dialog
        // with Edit2 "1" must appear. The work windows close, logging an exit, while the user,
        // role, status panel, exit flag and open connection stay as they were.
        Modal::setRunner([&](QDialog *d) {
            auto *login = qobject_cast<TFrmLogin *>(d);
            shown << d->windowTitle() + QLatin1Char(':') + (login ? login->Edit2 : QString());
            return int(QDialog::Rejected);
        });
        menuAction("系统管理/切换用户")->trigger();
        flushDeletes();
        QCOMPARE(shown, QStringList{"登陆〖恒途软件〗:1"});
        QCOMPARE(workWindows(), 0);
        QVERIFY(!F_probe);
        QCOMPARE(FrmQdck->User_Id, QString("admin"));
        QCOMPARE(FrmQdck->Role, QString("系统管理员"));
        QCOMPARE(StatusPanels::text(4), QString("系统管理员"));
        QVERIFY(!F_Main->exitRequested());
        QVERIFY(db().isOpen());
        QCOMPARE(count("select count(*) from 操作日志 where 备注=? and 窗口名称=?", {"退出窗口", "探测窗口"}), 1);
    }

    // "切换用户" turned down after a window was opened: while the login shows and
    // after, the title is the main window's own and panel 0 still names the company.
    void switchUserCancelledKeepsTitleAndPanels()
    {
        Commands::registerTarget("TF_xt_yhgl", [](const QString &) { ShowWorkWindow(F_probe); });
        F_Main->refreshCommands();
        showMain();
        // The company short name must be set, because panel 0 is checked against it throughout.
        const QString company = FrmQdck->gongsjc;
        QVERIFY(!company.isEmpty());
        QCOMPARE(F_Main->StatusBar1[0]->text(), company);
        menuAction("系统管理/操作人员")->trigger();
        QCOMPARE(F_Main->StatusBar1[0]->text(), company); // the wait text has gone again
        QCOMPARE(F_Main->windowTitle(), QString("恒途物流管理软件 - [探测窗口]"));
        QStringList titles;
        // The runner records the main window's title at the moment the login dialog runs: by then
        // the bracketed window name must be gone.
        Modal::setRunner([&](QDialog *) {
            titles << F_Main->windowTitle();
            return int(QDialog::Rejected);
        });
        menuAction("系统管理/切换用户")->trigger();
        QCOMPARE(titles, QStringList{"恒途物流管理软件"});
        flushDeletes();
        QCOMPARE(F_Main->windowTitle(), QString("恒途物流管理软件"));
        QCOMPARE(F_Main->StatusBar1[0]->text(), company);
        QCOMPARE(F_Main->StatusBar1[4]->text(), QString("系统管理员"));
    }

    // "切换用户" with a new login: the new user's context and rights apply.
    void switchUserToAnotherUser()
    {
        // A second user whose role holds only 收货开单. Before the switch, admin can still run 操作人员.
        db().exec("insert into Tab_User (User_Id, User_Name, Password, 单位编码, 单位名称, 角色, 停用标识) "
                  "values (?, ?, ?, ?, ?, ?, ?)",
                  {"zhang", "张三", MD5Hex("张三的密码"), "A", "恒途物流", "调度员", "0"});
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {"调度员", "收货开单"});
        for (const QString t : {"TF_xt_yhgl", "TF_yw_zdlist"})
            Commands::registerTarget(t, [this, t](const QString &arg) { calls << t + QLatin1Char('|') + arg; });
        F_Main->refreshCommands();
        menuAction("系统管理/操作人员")->trigger();
        QCOMPARE(calls.size(), 1);

        QStringList modes;
        // This time the switch is started from the tree leaf. One login with Edit2 "1" must bring
        // in the new user's id, role and name on panel 4, and one 登陆系统 log row for that user.
        Modal::setRunner(loginAs("zhang", "张三的密码", &modes));
        showMain();
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItem *i : treeItems())
            if (i->text(0) == QStringLiteral("切换用户"))
                node = i;
        clickNode(node); // from the tree this time
        Modal::setRunner({});
        QCOMPARE(modes, QStringList{"1"});
        QCOMPARE(FrmQdck->User_Id, QString("zhang"));
        QCOMPARE(FrmQdck->Role, QString("调度员"));
        QCOMPARE(StatusPanels::text(4), QString("张三"));
        QCOMPARE(count("select count(*) from 操作日志 where 用户ID=? and 备注=?", {"zhang", "登陆系统"}), 1);

        calls.clear();
        Msg::clearShown();
        menuAction("系统管理/操作人员")->trigger();
        // The new role's rights now apply: 操作人员 is refused and 收货开单 runs with an empty argument.
        QVERIFY(calls.isEmpty());
        QCOMPARE(Msg::lastText(), kRefusal);
        menuAction("业务中心/收货开单")->trigger();
        QCOMPARE(calls, QStringList{"TF_yw_zdlist|"});
    }

    // "切换用户" to an administrator whose password is right on a workstation
    // the whitelist refuses, then cancelled: the clerk's context, rights and
    // status panels stay exactly as they were.
    void switchUserRefusedByTheWhitelist()
    {
        // A second branch AB and a clerk in it. The clerk logs in through the switch while the
        // whitelist is still off, so panel 2 names the AB branch.
        db().exec("insert into 单位设置 (单位编码, 单位名称, 系统使用) values (?, ?, ?)", {"AB", "城东网点", 1});
        db().exec("insert into Tab_User (User_Id, User_Name, Password, 单位编码, 单位名称, 角色, 岗位, 停用标识) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?)",
                  {"zhang", "张三", MD5Hex("张三的密码"), "AB", "城东网点", "调度员", "开单员", "0"});
        db().exec("insert into 角色权限 (角色名称, 权限名称) values (?, ?)", {"调度员", "收货开单"});
        for (const QString t : {"TF_xt_yhgl", "TF_yw_zdlist"})
            Commands::registerTarget(t, [this, t](const QString &arg) { calls << t + QLatin1Char('|') + arg; });
        F_Main->refreshCommands();
        Modal::setRunner(loginAs("zhang", "张三的密码"));
        menuAction("系统管理/切换用户")->trigger();
        QCOMPARE(FrmQdck->User_Id, QString("zhang"));
        // Collects the context fields by name through field(), plus status panels 0, 2, 4 and 6,
        // so one comparison covers all of them.
        auto context = [] {
            QStringList v;
            for (const char *f : {"User_Id", "User_Name", "Dept", "Role", "Filiale1", "Filiale1ID", "Filiale2",
                                  "Filiale2ID", "diqu", "shuzm", "gongsjc", "gongsmc", "MAC", "ComputerName"})
                v << FrmQdck->field(QString::fromUtf8(f));
            for (int p : {0, 2, 4, 6})
                v << StatusPanels::text(p);
            return v;
        };
        const QStringList before = context();
        QCOMPARE(StatusPanels::text(2), QString("城东网点"));

        // The whitelist is switched on after the clerk's login. The administrator's correct
        // password must now be refused with the whitelist message, and the dialog is then
        // cancelled.
        db().exec("update 帐套信息 set MAC=?", {"Y"}); // and this workstation is not on the list
        const int logins = count("select count(*) from 操作日志 where 备注=?", {"登陆系统"});
        QStringList refusals;
        Modal::setRunner([&](QDialog *d) {
            auto *login = qobject_cast<TFrmLogin *>(d);
            if (!login)
                return int(QDialog::Rejected);
            login->edtAliasName->setText("admin");
            login->edtPassword->setText(TestEnv::adminPassword());
            Msg::clearShown();
            login->btnOK->click();
            refusals << Msg::lastText();
            // An accepted login is returned as such, and the checks below then fail because the
            // context changed.
            if (login->result() == QDialog::Accepted)
                return int(QDialog::Accepted);
            login->btnCancel->click(); // the refused administrator gives up
            return login->result();
        });
        menuAction("系统管理/切换用户")->trigger();
        Modal::setRunner({});
        QCOMPARE(refusals, QStringList{"注意：当前计算机没有使用该系统的权利，请与系统管理员联系！"});

        // The refused switch must leave every collected field, the role and the count of 登陆系统 rows
        // exactly as they were.
        QCOMPARE(context(), before);
        QCOMPARE(FrmQdck->Role, QString("调度员"));
        QCOMPARE(count("select count(*) from 操作日志 where 备注=?", {"登陆系统"}), logins);

        // A right only the administrator has is still refused; the clerk's own still works.
        calls.clear();
        Msg::clearShown();
        menuAction("系统管理/操作人员")->trigger();
        QVERIFY(calls.isEmpty());
        QCOMPARE(Msg::lastText(), kRefusal);
        menuAction("业务中心/收货开单")->trigger();
        QCOMPARE(calls, QStringList{"TF_yw_zdlist|"});
    }

    // The three ways of leaving: the question, the work windows and the log.
    void leaving_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("windowsLeft");
        QTest::addColumn<QStringList>("logTail"); // 备注 of the last log rows
        QTest::addColumn<bool>("connectionOpen");
        // Each row gives the way of leaving, the scripted answer, the work windows expected
        // afterwards, the expected final remarks in the log and whether the main connection is
        // still open. For the rows whose expected tail is untouched, it is the login and window
        // opening done at the start of each row.
        const QStringList untouched{"登陆系统", "打开窗口"};
        QTest::newRow("menu, No") << "menu" << false << 1 << untouched << true;
        QTest::newRow("menu, Yes") << "menu" << true << 0 << QStringList{"打开窗口", "退出窗口", "退出系统"} << false;
        QTest::newRow("close box, No") << "close" << false << 1 << untouched << true;
        QTest::newRow("close box, Yes") << "close" << true << 0 << QStringList{"打开窗口", "退出系统", "退出窗口"} << true;
        QTest::newRow("tool button, No") << "tool" << false << 1 << untouched << true;
        QTest::newRow("tool button, Yes") << "tool" << true << 1 << untouched << false;
    }
    void leaving()
    {
        QFETCH(QString, way);
        QFETCH(bool, yes);
        QFETCH(int, windowsLeft);
        QFETCH(QStringList, logTail);
        QFETCH(bool, connectionOpen);
        Commands::registerTarget("TF_xt_yhgl", [](const QString &) { ShowWorkWindow(F_probe); });
        F_Main->refreshCommands();
        showMain();
        menuAction("系统管理/操作人员")->trigger();
        setRights({}); // leaving asks no right
        Msg::clearShown();
        // One scripted answer for the single confirmation question.
        Msg::scriptAnswers({yes});
        if (way == "menu")
            menuAction("系统管理/退出系统")->trigger();
        else if (way == "close")
            F_Main->close();
        else
            toolAction("退出系统")->trigger();
        flushDeletes();

        QCOMPARE(Msg::shown().size(), 1);
        QCOMPARE(Msg::shown().first().text, QString("请确认是否退出本系统"));
        QCOMPARE(Msg::shown().first().title, QString("提示信息"));
        QCOMPARE(F_Main->exitRequested(), yes);
        QCOMPARE(workWindows(), windowsLeft);
        QCOMPARE(db().isOpen(), connectionOpen);
        // A second connection reads the log, so the check works even after the main connection has
        // been closed.
        DbConnection check("leaving_check");
        QString error;
        QVERIFY2(openSharedDatabase(check, env->folder(), env->ini(), false, &error), qPrintable(error));
        RowSet rows = check.query("select 备注, 操作, 窗口名称 from 操作日志 order by ID");
        QStringList remarks;
        for (const auto &r : rows.rows)
            remarks << r[0].toString();
        // Compares only the last logTail.size() remarks in ID order.
        QCOMPARE(remarks.mid(remarks.size() - logTail.size()), logTail);
        // Every 退出系统 row must carry operation 退出 and the main window's title as its window name.
        for (const auto &r : rows.rows)
            if (r[0].toString() == QStringLiteral("退出系统")) {
                QCOMPARE(r[1].toString(), QString("退出"));
                QCOMPARE(r[2].toString(), QString("恒途物流管理软件"));
            }
        check.close();
    }

    // "×" hides the navigation panel and releases "目录树"; pressing it shows it again.
    void navigationPanel()
    {
        showMain();
        QVERIFY(F_Main->treeToggle->isChecked());
        QVERIFY(F_Main->navPanel->isVisible());
        // Clicking the close button must hide the panel and uncheck the toggle; clicking the
        // toggle must bring both back.
        QTest::mouseClick(F_Main->navClose, Qt::LeftButton);
        QVERIFY(!F_Main->treeToggle->isChecked());
        QVERIFY(!F_Main->navPanel->isVisible());
        QTest::mouseClick(F_Main->treeToggle, Qt::LeftButton);
        QVERIFY(F_Main->treeToggle->isChecked());
        QVERIFY(F_Main->navPanel->isVisible());
    }

    // "横向排列" stacks full-width strips, "竖向排列" puts full-height columns side by side.
    void tiling_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("横向排列") << "横向排列" << true;
        QTest::newRow("竖向排列") << "竖向排列" << false;
    }
    void tiling()
    {
        QFETCH(QString, hint);
        QFETCH(bool, stacked);
        openTwoWindows();
        // The two windows start maximised from openTwoWindows; tiling must un-maximise them.
        toolAction(hint)->trigger();
        const QSize area = F_Main->mdiArea->viewport()->size();
        const auto subs = F_Main->mdiArea->subWindowList();
        QCOMPARE(subs.size(), 2);
        // The rectangles are ordered so that a is the upper or left one. Stacked strips must each
        // span the viewport width with no gap between them; columns must each span its height and
        // sit edge to edge.
        QRect a = subs[0]->geometry(), b = subs[1]->geometry();
        if (b.top() < a.top() || b.left() < a.left())
            std::swap(a, b);
        QVERIFY(!subs[0]->isMaximized());
        if (stacked) {
            QCOMPARE(a.width(), area.width());
            QCOMPARE(b.width(), area.width());
            QCOMPARE(a.bottom() + 1, b.top());
        } else {
            QCOMPARE(a.height(), area.height());
            QCOMPARE(b.height(), area.height());
            QCOMPARE(a.right() + 1, b.left());
        }
    }

    // A picture of the main window with 基本设置 / 发货资料 open, for the eye.
    void grabWithMenuOpen()
    {
        // The lookup lists enabled, the rest greyed as in a build without them.
        Commands::registerTarget("TF_sz_jbsz", [](const QString &) {});
        F_Main->refreshCommands();
        showMain();
        QAction *top = nullptr;
        for (QAction *a : F_Main->menuBar()->actions())
            if (a->text() == QStringLiteral("基本设置"))
                top = a;
        QMenu *menu = top->menu();
        menu->popup(F_Main->menuBar()->mapToGlobal(F_Main->menuBar()->actionGeometry(top).bottomLeft()));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Index 2 is 发货资料, coming after 线路资料 and 同行资料 as in kMenu; the caption check guards that
        // assumption.
        QAction *subAction = menu->actions().at(2);
        QCOMPARE(subAction->text(), QString("发货资料"));
        QMenu *sub = subAction->menu();
        sub->popup(menu->mapToGlobal(menu->actionGeometry(subAction).topRight()));
        QVERIFY(QTest::qWaitForWindowExposed(sub));

        // Popup menus are separate top-level windows that a grab of the main window leaves out.
        // They are painted on at their global positions shifted by the main window's origin.
        QPixmap shot = F_Main->grab();
        QPainter p(&shot);
        const QPoint origin = F_Main->mapToGlobal(QPoint(0, 0));
        p.drawPixmap(menu->pos() - origin, menu->grab());
        p.drawPixmap(sub->pos() - origin, sub->grab());
        p.end();
        const QString file = QDir::temp().filePath("hengtu-main-menu.png");
        QVERIFY(shot.save(file));
        QStringList captions;
        for (QAction *a : sub->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"货物名称", "包装方式", "发货方式", "付款方式", "运输时限", "附加收入", "附加成本"}));
        sub->hide();
        menu->hide();
    }
};

HENGTU_DB_TEST_MAIN(MainWindowTest)
#include "dbt_mainwindow.moc"
