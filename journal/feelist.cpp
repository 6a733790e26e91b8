/*
 * Builds six read-only waybill fee lists over the 发货单 table from one frame class, TF_cw_feelist,
 * with each subclass passing a FeeListConfig built by a helper below. The constructor lays out the
 * tool-bar commands, the 查询 view menu, the filter area and the find panel according to the
 * config's views and findField. Each view turns the date range, branch scopes and chosen column
 * into an SqlWhere, keeps the resulting BlockQuery as m_last and hands it to the frame to run. 查看
 * and a double click open the current waybill through a command target, while printing and export
 * use the config's report and remark.
 */
#include "journal/feelist.h"
#include "journal/journal.h"
#include "shell/U_report.h"
#include "fleet_staff/fleet.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMenu>

// QPointer clears itself when its window is destroyed, so a null pointer here means the window is
// not open.
QPointer<TF_cw_dzd> F_cw_dzd;
QPointer<TF_cw_fdmx> F_cw_fdmx;
QPointer<TF_cw_hkmx> F_cw_hkmx;
QPointer<TF_cw_bxmx> F_cw_bxmx;
QPointer<TF_cw_pfmx> F_cw_pfmx;
QPointer<TF_fx_yybb> F_fx_yybb;

namespace {

const QString kFeeTable = QStringLiteral("发货单");

// Short column builders: s is a number column with a sum footer starting at "0", and c is a
// check-box column.
GridColumn t(const char *f) { return GridColumn::text(QString::fromUtf8(f)); }
GridColumn n(const char *f) { return GridColumn::number(QString::fromUtf8(f)); }
GridColumn s(const char *f) { return GridColumn::number(QString::fromUtf8(f)).sum(QStringLiteral("0")); }
GridColumn c(const char *f) { return GridColumn::check(QString::fromUtf8(f)); }

// 运单号 and 托运日期, fixed at the left unless the list scrolls as one.
QList<GridColumn> lead(bool fixed)
{
    // The waybill column carries a row-count footer, and the date column stays beside it.
    GridColumn no = t("运单号").count(QStringLiteral("票数: 0"));
    GridColumn date = t("托运日期");
    if (fixed) {
        no.fix();
        date.fix();
    }
    return {no, date};
}

QList<GridColumn> parties()
{
    return {t("收货网点"), t("目的站"), t("目的网点"), t("发货人"), t("收货人"), t("品名")};
}

QList<GridColumn> paymentModes()
{
    // Each payment mode pairs its summed amount with its flag column.
    return {s("现付"), c("现付标志"), s("月结"), c("月结标志"), s("回结"), c("回结标志"), s("提付"), c("提付标志")};
}

FeeListConfig base(const char *caption, const char *global, const char *report)
{
    // Shared defaults are branch edit "Edit2", the find field on, and report folder 财务. Individual
    // configs override these.
    FeeListConfig k;
    k.caption = QString::fromUtf8(caption);
    k.global = QString::fromUtf8(global);
    k.branchEdit = QStringLiteral("Edit2");
    k.findField = true;
    k.reportFolder = QStringLiteral("财务");
    k.reportName = QString::fromUtf8(report);
    return k;
}

FeeListConfig statementConfig()
{
    FeeListConfig k = base("对帐单", "F_cw_dzd", "财_对帐单明细表");
    // The statement hides 查看, although the double click still reaches bbDanjuClick.
    k.showDanju = false;
    k.views = FeeListConfig::Statement;
    k.exportRemark = QStringLiteral("导出对帐单明细");
    k.columns = lead(true) + parties();
    k.columns << s("总数量") << n("总重量") << s("代收货款") << s("运单总金额") << paymentModes();
    return k;
}

FeeListConfig sentArrivedConfig()
{
    FeeListConfig k = base("发到明细", "F_cw_fdmx", "财_网点发到货明细表");
    // In 发到明细 the constructor names its two side edits itself, so this branchEdit is not what
    // builds the filter area.
    k.branchEdit = QStringLiteral("edit1");
    k.findField = false;
    k.views = FeeListConfig::SentArrived;
    k.exportRemark = QStringLiteral("导出网点发到明细");
    k.columns = lead(true) + parties();
    k.columns << s("总数量") << s("运单总金额") << s("佣金") << paymentModes();
    return k;
}

FeeListConfig rebateConfig()
{
    FeeListConfig k = base("回扣明细", "F_cw_hkmx", "财_回扣明细表");
    // feeColumn makes the Query and Find views keep only rows whose 佣金 is above zero. No views
    // value is set, so 查询 gets no menu here.
    k.feeColumn = QStringLiteral("佣金");
    k.exportRemark = QStringLiteral("导出回扣明细");
    k.columns = lead(true) + parties();
    k.columns << s("总数量") << s("运单总金额") << s("佣金") << paymentModes();
    return k;
}

FeeListConfig insuranceConfig()
{
    FeeListConfig k = base("保险明细", "F_cw_bxmx", "财_保险费明细表");
    k.feeColumn = QStringLiteral("保险费");
    k.exportRemark = QStringLiteral("导出保险明细");
    k.columns = lead(true) + parties();
    k.columns << s("总数量") << s("运单总金额") << n("保险费") << n("保险金额") << paymentModes();
    return k;
}

FeeListConfig claimConfig()
{
    FeeListConfig k = base("赔付明细", "F_cw_pfmx", "财_赔付明细表");
    k.feeColumn = QStringLiteral("本单赔款");
    k.exportRemark = QStringLiteral("导出赔付明细");
    // The claim list scrolls as one, because its lead columns are not fixed.
    k.columns = lead(false);
    k.columns << t("理赔日期") << s("本单赔款") << t("理赔备注") << t("理赔处理人") << parties() << s("总数量")
              << s("运单总金额") << paymentModes();
    return k;
}

FeeListConfig businessConfig()
{
    FeeListConfig k = base("营业报表", "F_fx_yybb", "分_网点营业报表");
    k.branchEdit = QStringLiteral("Edit1");
    k.findField = false;
    k.views = FeeListConfig::Business;
    k.reportFolder = QStringLiteral("分析");
    k.exportRemark = QStringLiteral("导出网点营业报表");
    const QString basic = QStringLiteral("基本信息");
    const QString goods = QStringLiteral("货物信息");
    // The first five columns are fixed in the 基本信息 band, and the rest scroll in the 货物信息 band.
    for (GridColumn g : {t("运单号").count(QStringLiteral("票数: 0")), t("收货网点"), t("单据状态"), t("托运日期"),
                         n("运单总金额").sum(QString())})
        k.columns << g.inBand(basic).fix();
    const QList<GridColumn> rest{
        t("始发站"), t("线路"), t("目的站"), t("货物编号"), t("品名"), s("总数量"), s("总重量"), s("总体积"),
        t("发货单位"), t("收货单位"), t("收货地址"), t("收货人"), t("收货电话"), t("收货手机"), t("发货地址"),
        t("发货电话"), t("发货手机"), t("发货人"), t("提货方式"), t("提送网点"), s("总运费"), s("保险费"), s("送货费"),
        s("取货费"), t("附加项"), s("附加费"), c("现付标志"), s("现付"), c("月结标志"), s("月结"), c("回结标志"),
        s("回结"), c("提付标志"), s("提付"), n("中转费"), s("代收货款"), t("付款方式"), c("要求回单"), c("已作废"),
        t("制单人"), t("业务员"), t("运输时限"), t("要求到达日期"), s("本单差额"), s("司机运费"), s("本单赔款"),
        s("本单毛利"), s("已收运费"), t("收款日期"), t("货款方式"), t("承运人名称"), t("承运人电话"),
        t("承运人车牌号"), t("中转单号"), t("发车日期"), c("已回单"), t("核销标志"),
        GridColumn::text(QStringLiteral("回单签收人"), QStringLiteral("签收人")),
        GridColumn::check(QStringLiteral("签收标志"), QStringLiteral("已签收")), t("签收日期"), t("签收备注"),
        t("回单日期"), t("审核人"), t("审核日期"), c("已提货")};
    for (GridColumn g : rest)
        k.columns << g.inBand(goods);
    return k;
}

// Dates go to the database as query parameters in this yyyy-MM-dd text form.
QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

QList<FieldChoice> TF_cw_feelist::findColumns()
{
    QList<FieldChoice> out;
    // Each field is offered under the same name it is queried by.
    for (const char *f : {"运单号", "网点名称", "单据类型", "货物编号", "线路", "始发站", "收货网点", "目的站", "目的网点",
                          "品名", "发货人", "发货单位", "收货人", "收货单位", "制单日期", "托运日期", "签收日期",
                          "审核日期", "制单人", "业务员", "搬运员", "要求回单", "中转标识", "核销标志"})
        out.append({QString::fromUtf8(f), QString::fromUtf8(f)});
    return out;
}

TF_cw_feelist::TF_cw_feelist(const FeeListConfig &config) : WorkWindow(config.caption), m_config(config)
{
    // The object name is the config's global, such as "F_cw_dzd". The frame must be set up before
    // any command, filter or grid call below uses it.
    setObjectName(m_config.global);
    setUpFrame(this);
    CDS_SQL->setTable(kFeeTable);

    frame->addCommand(QStringLiteral("bbDanju"), QStringLiteral("查看"), [this] { bbDanjuClick(); });
    frame->command(QStringLiteral("bbDanju"))->setVisible(m_config.showDanju);
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), m_config.caption + QStringLiteral(".xlsx"),
                     m_config.exportRemark);
    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbshuaxin"), QStringLiteral("bbDanju"), QStringLiteral("bbPrint")}, true);
    // Row commands start disabled and are registered with the frame before the first view runs.
    frame->setRowCommandsEnabled(false);
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] { bbDanjuClick(); });

    // The views under "查询".
    struct Item {
        const char *name;
        const char *caption;
        View view;
    };
    QList<Item> items;
    switch (m_config.views) {
    case FeeListConfig::Statement:
        items = {{"dxBarButton50", "快捷查询(&Q)", View::Query},     {"dxBarButton48", "列出现结对帐单", View::Cash},
                 {"dxBarButton53", "列出月结对帐单", View::Monthly}, {"dxBarButton55", "列出回结对帐单", View::Receipt},
                 {"dxBarButton56", "列出提付对帐单", View::OnDelivery}, {nullptr, nullptr, View::Query},
                 {"dxBarButton57", "列出代收对帐单", View::Collect}};
        break;
    case FeeListConfig::SentArrived:
        items = {{"dxBarButton50", "列出发货明细", View::Sent}, {"dxBarButton56", "列出到货明细", View::Arrived}};
        break;
    case FeeListConfig::Business:
        items = {{"dxBarButton50", "快捷查询(&Q)", View::Query},       {"dxBarButton48", "列出现结营业报表", View::Cash},
                 {"dxBarButton53", "列出月结营业报表", View::Monthly}, {"dxBarButton55", "列出回结营业报表", View::Receipt},
                 {"dxBarButton56", "列出提付营业报表", View::OnDelivery}, {nullptr, nullptr, View::Query},
                 {"dxBarButton58", "列出本日营业报表", View::Today},   {"dxBarButton60", "列出本月营业报表", View::Month},
                 {"dxBarButton59", "列出本年营业报表", View::Year}};
        break;
    case FeeListConfig::NoViews:
        break;
    }
    if (!items.isEmpty()) {
        CommandMenu *menu = frame->commandMenu(QStringLiteral("bbchax"));
        for (const Item &i : items) {
            if (!i.name) {
                menu->addSeparator();
                continue;
            }
            const View v = i.view;
            QAction *a = menu->addAction(QString::fromUtf8(i.caption), this, [this, v] { view(v); },
                                         v == View::Today ? CommandMenu::ReadsNoFilter : CommandMenu::ReadsFilter);
            a->setObjectName(QString::fromUtf8(i.name));
        }
    }

    // Filter area.
    frame->addDateRange(QStringLiteral("托运日期"));
    // 发到明细 gets a mode choice and two branch scopes, sending (edit1) and receiving (Edit2). The
    // receiving side starts blank.
    if (m_config.views == FeeListConfig::SentArrived) {
        edit3 = frame->addChoice(QStringLiteral("edit3"), QString(), {QStringLiteral("发货明细"), QStringLiteral("到货明细")});
        scope = frame->addBranchScope(QStringLiteral("edit1"), QStringLiteral("Check1"), QStringLiteral("发货网点"));
        Edit2 = frame->addBranchScope(QStringLiteral("Edit2"), QStringLiteral("Check2"), QStringLiteral("到货网点"));
        Edit2->setBlankOffered(true);
        Edit2->choose(QString());
        connect(edit3, &QComboBox::currentIndexChanged, this, [this] { edit3Change(); });
    } else {
        // editb and editc exist only when findField is set. View::Query tests editb before using
        // both.
        if (m_config.findField) {
            QList<FieldChoice> f;
            for (const char *x : {"运单号", "货物编号", "单据类型", "单据状态", "线路", "发货人", "发货单位", "收货人",
                                  "收货单位", "托运方式"})
                f.append({QString::fromUtf8(x), QString::fromUtf8(x)});
            editb = frame->addFieldChooser(QStringLiteral("editb"), f, QStringLiteral("运单号"));
            editc = frame->addText(QStringLiteral("editc"), QString());
        }
        scope = frame->addBranchScope(m_config.branchEdit, QStringLiteral("Check1"));
    }
    // The find panel's search runs View::Find, which uses the panel's own field, value and scope.
    frame->addFindPanel(findColumns(), QStringLiteral("运单号"), true, [this] { view(View::Find); });
    frame->setTitleToggleTarget(frame->findPanel);

    MainGrid->setColumns(m_config.columns);
}

// Gives the condition for one side of 发到明细. A null scope adds nothing. A blank code with
// dropWhenBlank or a ticked include-sub also adds nothing, and a blank unticked code adds "1=0",
// which matches no row.
SqlClause TF_cw_feelist::sideClause(BranchScope *s, const QString &column, bool dropWhenBlank) const
{
    if (!s)
        return {};
    if (s->branchCode().trimmed().isEmpty()) {
        // A blank side: dropped where the detail says so; otherwise ticked
        // takes every branch and unticked none.
        if (dropWhenBlank || s->includeSub())
            return {};
        return {QStringLiteral("1=0"), {}};
    }
    return s->clause(column);
}

// Builds the WHERE clause for the chosen view, records the query in m_last and lets the frame run
// it in blocks. It returns false without querying when the month or year date is invalid or the
// user answers No.
bool TF_cw_feelist::view(View v)
{
    const QString d1 = frame->date1->text().trimmed();
    const QString d2 = frame->date2->text().trimmed();
    SqlWhere w;
    BlockQuery q;
    q.table = kFeeTable;
    q.sortKey = QStringLiteral("运单号");
    const QString filiale1 = QStringLiteral("Filiale1");
    // The date range is bound as parameters from the two date edits' trimmed text.
    auto range = [&] { w.add(QStringLiteral("托运日期 BETWEEN ? AND ?"), {d1, d2}); };
    auto fee = [&] {
        if (!m_config.feeColumn.isEmpty())
            w.add(m_config.feeColumn + QStringLiteral(" > 0"));
    };
    QString red;
    switch (v) {
    case View::Query:
        range();
        if (editb)
            w.add(likeContains(editb->column(), editc->text().trimmed()));
        fee();
        w.add(scope->clause(filiale1));
        break;
    case View::Cash:
    case View::Monthly:
    case View::Receipt:
    case View::OnDelivery:
    case View::Collect: {
        static const char *const cols[] = {"现付", "月结", "回结", "提付", "代收货款"};
        // Cash through Collect must stay consecutive in View and in this order. For example,
        // View::Receipt minus View::Cash is 3 − 1 = 2, which picks "回结".
        const QString col = QString::fromUtf8(cols[int(v) - int(View::Cash)]);
        range();
        w.add(col + QStringLiteral(" > 0")).add(scope->clause(filiale1));
        // Only the statement colours its view column red.
        if (m_config.views == FeeListConfig::Statement)
            red = col;
        break;
    }
    case View::Today:
        // Today ignores the date edits and matches today's shipping date exactly.
        w.add(QStringLiteral("托运日期 = ?"), {dateText(DateEdit::today())}).add(scope->clause(filiale1));
        break;
    case View::Month:
    case View::Year: {
        const QDate from = frame->date1->date();
        if (!from.isValid())
            return false;
        const bool month = v == View::Month;
        // edita keeps the period as yyyy-MM or yyyy, and the question shows it to the user.
        edita = from.toString(month ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy"));
        if (!Msg::question(QStringLiteral("确定要查询统计 ") + edita + QStringLiteral(" 年的数据？"), JournalTitleAsk(), this))
            return false;
        // The period as a date range on 托运日期, which the index serves.
        const QDate first = month ? QDate(from.year(), from.month(), 1) : QDate(from.year(), 1, 1);
        // The last day is the first of the next month minus one day. Starting from any February
        // day in a leap year, March 1 minus one day gives February 29.
        const QDate last = month ? first.addMonths(1).addDays(-1) : QDate(from.year(), 12, 31);
        w.add(QStringLiteral("托运日期 BETWEEN ? AND ?"), {dateText(first), dateText(last)}).add(scope->clause(filiale1));
        break;
    }
    case View::Sent:
        range();
        // In the Sent view a blank sending side matches nothing, while a blank receiving side
        // drops its Filiale2 condition and so lists every destination.
        w.add(sideClause(scope, filiale1, false)).add(sideClause(Edit2, QStringLiteral("Filiale2"), true));
        break;
    case View::Arrived:
        range();
        // The Arrived view mirrors Sent, so a blank sending side is dropped and a blank receiving
        // side matches nothing.
        w.add(sideClause(scope, filiale1, true)).add(sideClause(Edit2, QStringLiteral("Filiale2"), false));
        break;
    case View::Find: {
        FindPanel *p = frame->findPanel;
        // Find ignores the date range and sorts by shipping date, newest first.
        w.add(likeContains(p->field->column(), p->editz2->text().trimmed()));
        fee();
        w.add(p->scope->clause(filiale1));
        q.sortKey = QStringLiteral("托运日期");
        q.descending = true;
        break;
    }
    }
    q.where = w.text();
    q.params = w.params();
    // m_last is kept even when the run finds no rows.
    m_last = q;
    const bool rows = frame->runBlockQuery(q);
    // The statement's view columns stay red while the window is open.
    if (!red.isEmpty())
        MainGrid->setColumnTextColour(red, Qt::red);
    return rows;
}

bool TF_cw_feelist::bbchaxClick()
{
    // 发到明细's button lists the sent detail whatever the mode.
    return view(m_config.views == FeeListConfig::SentArrived ? View::Sent : View::Query);
}

void TF_cw_feelist::edit3Change()
{
    // Only 发到明细 builds edit3 and Edit2, so other lists return here.
    if (!edit3 || !Edit2)
        return;
    const bool sent = edit3->currentText() == QStringLiteral("发货明细");
    // The user's own side offers his scope; the other side every branch and a blank.
    BranchScope *own = sent ? scope : Edit2;
    BranchScope *other = sent ? Edit2 : scope;
    own->setEveryBranch(false);
    own->setBlankOffered(false);
    other->setEveryBranch(true);
    other->setBlankOffered(true);
    other->choose(QString());
}

void TF_cw_feelist::bbDanjuClick()
{
    // A negative recNo means there is no current row to open.
    if (CDS_SQL->recNo() < 0)
        return;
    // The F_report target receives the current row's trimmed waybill number.
    Commands::runTarget(QStringLiteral("F_report.CYClick"), CDS_SQL->trimmed(QStringLiteral("运单号")));
}

void TF_cw_feelist::bbPrintClick()
{
    // Prints the loaded rows under the config's report folder and name, with the window title as
    // caption.
    PrintList(m_config.reportFolder, m_config.reportName, QStringLiteral("报表名称:") + m_config.reportName,
              windowTitle(), CDS_SQL->model());
}

// Each fee list differs from the others only in the config it passes to the shared frame.
TF_cw_dzd::TF_cw_dzd() : TF_cw_feelist(statementConfig()) {}
TF_cw_fdmx::TF_cw_fdmx() : TF_cw_feelist(sentArrivedConfig()) {}
TF_cw_hkmx::TF_cw_hkmx() : TF_cw_feelist(rebateConfig()) {}
TF_cw_bxmx::TF_cw_bxmx() : TF_cw_feelist(insuranceConfig()) {}
TF_cw_pfmx::TF_cw_pfmx() : TF_cw_feelist(claimConfig()) {}
TF_fx_yybb::TF_fx_yybb() : TF_cw_feelist(businessConfig()) {}
