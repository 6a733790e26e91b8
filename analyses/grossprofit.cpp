/*
 * Lists documents with their gross profit, either waybills from 发货单 or trips from 委托单, in one
 * window class chosen by Kind. It keeps no work table: both the filter query and the find build a
 * BlockQuery over the server table, and run() hands that query to the frame, which fills the grid
 * through CDS_SQL. Kind also picks the filters, the pick lists, the grid columns and the report
 * that 查看 opens for the current row's number. Members that belong to one kind only, edit2w and
 * edit2t, are used only after checking m_kind.
 */
#include "analyses/grossprofit.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "shell/customerpicker.h"
#include "system/U_xz_xianl.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/sqlfilter.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

QPointer<TF_fx_ydml> F_fx_ydml;
QPointer<TF_fx_dcml> F_fx_dcml;

namespace {

// t gives a text column, and s gives a number column summed with the format "0".
GridColumn t(const char *f) { return GridColumn::text(QString::fromUtf8(f)); }
GridColumn s(const char *f) { return GridColumn::number(QString::fromUtf8(f)).sum(QStringLiteral("0")); }
GridColumn n(const char *f) { return GridColumn::number(QString::fromUtf8(f)); }
// The trip list's sums keep their cents.
GridColumn plainSum(const char *f) { return GridColumn::number(QString::fromUtf8(f)).sum(QString()); }

// Each field name serves as both the choice's label and its value.
QList<FieldChoice> choices(std::initializer_list<const char *> names)
{
    QList<FieldChoice> out;
    for (const char *c : names)
        out.append({QString::fromUtf8(c), QString::fromUtf8(c)});
    return out;
}

QList<GridColumn> waybillColumns()
{
    const QString lead = QStringLiteral("运单");
    const QString rest = QStringLiteral("明细");
    QList<GridColumn> cols;
    // The loop variable is a copy, so inBand and fix shape the column that gets appended. The
    // first three columns stay fixed while the rest scroll.
    for (GridColumn c : {t("运单号").count(QStringLiteral("票数: 0")), t("托运日期"), s("本单毛利")})
        cols << c.inBand(lead).fix();
    for (GridColumn c : {t("收货网点"), t("目的站"), t("目的网点"), t("发货人"), t("收货人"), t("品名"), s("总数量"),
                         s("现付"), s("月结"), s("回结"), s("提付"), s("送货费"), s("运单总金额"), s("佣金"),
                         s("司机运费"), s("本单赔款"), t("提送网点"), t("核销标志")})
        cols << c.inBand(rest);
    return cols;
}

// A single list without bands; every amount is summed with an empty format instead of the waybill
// list's "0".
QList<GridColumn> tripColumns()
{
    return {t("委托单号").count(QStringLiteral("车数: 0")), t("委托日期"), t("发车类型"), t("承运人名称"), t("车牌号码"),
            plainSum("本车毛利"), plainSum("总票数"), plainSum("本车收入"), plainSum("运费总额"), plainSum("回扣总额"),
            plainSum("报销金额"), plainSum("总提付款"), plainSum("其他收入"), plainSum("其他成本"), t("核销标志")};
}

} // namespace

TF_fx_grossprofit::TF_fx_grossprofit(Kind kind)
    : WorkWindow(kind == Waybills ? QStringLiteral("运单毛利") : QStringLiteral("单车毛利")), m_kind(kind)
{
    const bool waybills = kind == Waybills;
    setObjectName(waybills ? QStringLiteral("F_fx_ydml") : QStringLiteral("F_fx_dcml"));
    setUpAnalysisFrame(this, DM->ADOACC);
    // No work table: the grid reads the server's rows.
    CDS_SQL->setConnection(&AnalysisDb());
    CDS_SQL->setTable(table());

    analysis->addStandardCommands([this] { bbchaxClick(); },
                                  waybills ? QStringLiteral("分_运单毛利分析表") : QStringLiteral("分_单车毛利分析"),
                                  waybills ? QStringLiteral("导出运单毛利分析表") : QStringLiteral("导出单车毛利明细"));
    // 查看 is placed before the query command, and it also runs on a double click.
    analysis->insertCommandBefore(QStringLiteral("bbchax"), QStringLiteral("bbDanju"), QStringLiteral("查看"),
                                  [this] { bbDanjuClick(); });
    // The row commands are enabled or disabled together and start disabled.
    frame->setRowCommands({QStringLiteral("bbshuaxin"), QStringLiteral("bbDanju"), QStringLiteral("bbPrint")}, true);
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("bbDanju"));

    const QStringList flags{QString(), QStringLiteral("未核销"), QStringLiteral("部分核销"), QStringLiteral("已核销")};
    if (waybills) {
        frame->addDateRange(QStringLiteral("托运日期"));
        edit1 = frame->addPickField(QStringLiteral("edit1"), QStringLiteral("发货方"), [this] { edit1ButtonClick(); });
        edit2w = frame->addPickField(QStringLiteral("edit2"), QStringLiteral("目的地"), [this] { edit2ButtonClick(); });
        // The destination can be typed as well as picked.
        edit2w->setReadOnly(false);
        // The customer picker lives with the customer records.
        if (QAction *b = edit1->findChild<QAction *>(QStringLiteral("edit1_button")))
            b->setEnabled(CustomerPicker::available());
        // The route pick list writes 到达地 into edit2 under this name.
        PickCallers::set(objectName(), this);
    } else {
        frame->addDateRange(QStringLiteral("委托日期"));
        edit2t = frame->addChoice(QStringLiteral("edit2"), QStringLiteral("发车类型"),
                                  {QString(), QStringLiteral("司机发车"), QStringLiteral("同行外包")});
        edit1 = frame->addPickField(QStringLiteral("edit1"), QStringLiteral("承运人"), [this] { edit1ButtonClick(); });
        // The vehicle and partner pick lists write into edit1 under this name.
        PickCallers::set(objectName(), this);
    }
    // In both kinds the party can be typed; the statement matches it as part of its column.
    edit1->setReadOnly(false);
    Edit3 = frame->addChoice(QStringLiteral("Edit3"), QStringLiteral("核销标志"), flags);
    // This branch scope has no label; its clause goes to Filiale1 for waybills and to 单位编码 for
    // trips.
    edit4 = frame->addBranchScope(QStringLiteral("edit4"), QStringLiteral("Check1"));

    // The find panel lists each kind's searchable fields, is keyed by the document number column,
    // and runs Buttonz5Click.
    frame->addFindPanel(waybills ? choices({"运单号", "网点名称", "单据类型", "货物编号", "线路", "始发站", "收货网点",
                                            "目的站", "目的网点", "品名", "发货人", "发货单位", "收货人", "收货单位",
                                            "制单日期", "托运日期", "签收日期", "审核日期", "制单人", "业务员",
                                            "搬运员", "要求回单", "中转标识", "核销标志"})
                                 : choices({"委托单号", "单据状态", "单据类型", "发车类型", "始发地", "目的地",
                                            "承运人名称", "车牌号码", "承运人电话", "制单人", "核销标志"}),
                        numberColumn(), true, [this] { Buttonz5Click(); });
    // The title toggle shows and hides the find panel.
    frame->setTitleToggleTarget(frame->findPanel);

    MainGrid->setColumns(waybills ? waybillColumns() : tripColumns());
}

QString TF_fx_grossprofit::table() const
{
    return m_kind == Waybills ? QStringLiteral("发货单") : QStringLiteral("委托单");
}

QStringList TF_fx_grossprofit::textSums() const
{
    // An order keeps its waybill count as text.
    return m_kind == Trips ? QStringList{QStringLiteral("总票数")} : QStringList();
}

QString TF_fx_grossprofit::numberColumn() const
{
    return m_kind == Waybills ? QStringLiteral("运单号") : QStringLiteral("委托单号");
}

// BETWEEN makes the date range inclusive, and results sort by the document number.
BlockQuery TF_fx_grossprofit::queryStatement() const
{
    const bool waybills = m_kind == Waybills;
    SqlWhere w;
    w.add((waybills ? QStringLiteral("托运日期") : QStringLiteral("委托日期")) + QStringLiteral(" BETWEEN ? AND ?"),
          {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    if (waybills) {
        w.contains(QStringLiteral("发货单位"), edit1->text().trimmed());
        w.contains(QStringLiteral("目的站"), edit2w->text().trimmed());
    } else {
        w.contains(QStringLiteral("发车类型"), edit2t->currentText().trimmed());
        w.contains(QStringLiteral("承运人名称"), edit1->text().trimmed());
    }
    w.contains(QStringLiteral("核销标志"), Edit3->currentText().trimmed());
    w.add(edit4->clause(waybills ? QStringLiteral("Filiale1") : QStringLiteral("单位编码")));
    BlockQuery q;
    q.table = table();
    q.where = w.text();
    q.params = w.params();
    q.sortKey = numberColumn();
    q.textSums = textSums();
    return q;
}

// Ignores the main filters, including date1 and date2, and takes only the find panel's condition
// and the panel's own branch scope; the newest documents come first.
BlockQuery TF_fx_grossprofit::findStatement() const
{
    const bool waybills = m_kind == Waybills;
    FindPanel *p = frame->findPanel;
    SqlWhere w;
    // Every date: the find looks for a document wherever it lies.
    w.add(p->condition());
    w.add(p->scope->clause(waybills ? QStringLiteral("Filiale1") : QStringLiteral("单位编码")));
    BlockQuery q;
    q.table = table();
    q.where = w.text();
    q.params = w.params();
    q.sortKey = waybills ? QStringLiteral("托运日期") : QStringLiteral("委托日期");
    q.descending = true;
    q.textSums = textSums();
    return q;
}

// Both the query and the find end here, in the frame's block query.
bool TF_fx_grossprofit::run(const BlockQuery &q)
{
    return frame->runBlockQuery(q);
}

bool TF_fx_grossprofit::bbchaxClick() { return run(queryStatement()); }

bool TF_fx_grossprofit::Buttonz5Click() { return run(findStatement()); }

// A negative record number means there is no current row, so nothing opens. Otherwise the trimmed
// document number goes to the waybill or trip report command.
void TF_fx_grossprofit::bbDanjuClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    Commands::runTarget(m_kind == Waybills ? QStringLiteral("F_report.CYClick") : QStringLiteral("F_report.CWClick"),
                        CDS_SQL->trimmed(numberColumn()));
}

// Waybills pick a customer straight into edit1. Trips need a 发车类型 first, because it decides
// between the partner list for 同行外包 and the vehicle list for any other type.
void TF_fx_grossprofit::edit1ButtonClick()
{
    if (m_kind == Waybills) {
        CustomerPicker::open(objectName(), this, [this](const PickedCustomer &c) { edit1->setText(c.name); }, this);
        return;
    }
    const QString type = edit2t->currentText().trimmed();
    if (type.isEmpty()) {
        Msg::information(QStringLiteral("请选择发车类型！"), QStringLiteral("物流管理系统"), this);
        return;
    }
    Commands::runTarget(type == QStringLiteral("同行外包") ? QStringLiteral("TF_xz_thxz") : QStringLiteral("TF_xz_chel"),
                        objectName());
}

// Only waybills have the route pick list; for trips edit2 is a choice box, and the click does
// nothing.
void TF_fx_grossprofit::edit2ButtonClick()
{
    if (m_kind == Waybills)
        TF_xz_xianl::pick(objectName(), this);
}

// The two registered windows differ only by the Kind they pass.
TF_fx_ydml::TF_fx_ydml() : TF_fx_grossprofit(Waybills) {}
TF_fx_dcml::TF_fx_dcml() : TF_fx_grossprofit(Trips) {}
