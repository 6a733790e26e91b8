/*
 * Sums the waybills of 发货单 per salesman into 业绩汇总表 with the twelve figures listed in kFigures. The
 * query builds its conditions from the frame's date range, the commission flag, the branch scope
 * and the salesman. The find builds its conditions from the find panel's condition and scope. Both
 * pass through grouped() and then fill(), which runs the analysis cycle. A DbError raised while
 * building a statement is shown as a message, and the click returns false.
 */
#include "analyses/U_fx_yjfx.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "shell/U_report.h"
#include "system/U_xz_ywy.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dialect.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/sqlfilter.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TF_fx_yjfx> F_fx_yjfx;

namespace yjfx {

const QString kTable = QStringLiteral("业绩汇总表");
const QString kSalesman = QStringLiteral("业务员");

// One work column with its SQL alias and aggregate; the kFigures order drives the select list, the
// work columns and rows() alike.
struct Figure {
    const char *column;
    const char *alias;
    const char *expression;
};
// The work columns after 业务员, in the work table's order.
const Figure kFigures[] = {
    {"票数", "piaos", "COUNT(*)"},           {"总件数", "zongsl", "sum(总数量)"},
    {"现付", "xianf", "sum(现付)"},           {"月结", "yuej", "sum(月结)"},
    {"提付", "tif", "sum(提付)"},             {"回结", "huij", "sum(回结)"},
    {"运单总金额", "yundzje", "sum(运单总金额)"}, {"实际收入", "shijsr", "sum(实际收入)"},
    {"提成金额", "ticje", "sum(提成金额)"},     {"已付提成", "yiftc", "sum(已付提成)"},
    {"提成余额", "ticye", "sum(提成余额)"},     {"毛利", "maol", "sum(本单毛利)"},
};

// The salesman name is trimmed and selected as yewy, followed by each figure under its alias.
QString selectList()
{
    QStringList s{TrimmedName(QStringLiteral("业务员")) + QStringLiteral(" as yewy")};
    for (const Figure &f : kFigures)
        s << QString::fromUtf8(f.expression) + QStringLiteral(" as ") + QString::fromUtf8(f.alias);
    return QStringLiteral("select ") + s.join(u',') + QStringLiteral(" from 发货单");
}

// Grouping and ordering by the trimmed name puts names that differ only in surrounding blanks into
// one row.
ServerStatement grouped(const SqlWhere &w)
{
    const QString name = TrimmedName(QStringLiteral("业务员"));
    return {selectList() + w.text() + QStringLiteral(" GROUP BY %1 order by %1").arg(name), w.params()};
}

// Blanks alone are no salesman: such waybills count in no row.
QString someSalesman() { return TrimmedName(kSalesman) + QStringLiteral("<>''"); }

// Each find choice shows and filters on the same column name.
QList<FieldChoice> findFields()
{
    QList<FieldChoice> out;
    for (const char *c : {"业务员", "收货网点", "目的网点", "提送网点", "发货人", "收货人", "目的站"})
        out.append({QString::fromUtf8(c), QString::fromUtf8(c)});
    return out;
}

} // namespace yjfx

// 业务员 comes first, followed by the twelve figure columns in kFigures order.
WorkTableDef TF_fx_yjfx::workTable()
{
    WorkTableDef t;
    t.name = yjfx::kTable;
    t.columns.append({yjfx::kSalesman, false});
    for (const yjfx::Figure &f : yjfx::kFigures)
        t.columns.append({QString::fromUtf8(f.column), true});
    return t;
}

// Figures are read by alias in kFigures order, so they land in the work table's column order.
WorkRows TF_fx_yjfx::rows(const RowSet &grouped)
{
    QStringList figures;
    for (const yjfx::Figure &f : yjfx::kFigures)
        figures << QString::fromUtf8(f.alias);
    return LabelledFigures(grouped, QStringLiteral("yewy"), figures);
}

TF_fx_yjfx::TF_fx_yjfx() : WorkWindow(QStringLiteral("业绩汇总分析"))
{
    setObjectName(QStringLiteral("F_fx_yjfx"));
    setUpAnalysisFrame(this, DM->ADOACC);
    frame->titleLabel->setText(QStringLiteral("业绩汇总"));
    const WorkTableDef def = workTable();
    analysis->addWorkTable(def);
    analysis->showWorkTable(def.name);
    analysis->addStandardCommands([this] { bbchaxClick(); }, QStringLiteral("分_业绩汇总表"),
                                  QStringLiteral("导出业业绩汇总分析表"));
    // This window's print remark names the template with its extension.
    if (QAction *print = frame->command(QStringLiteral("bbPrint"))) {
        // Every slot on the print action is dropped before this window's own print is connected,
        // so only one print runs.
        disconnect(print, &QAction::triggered, nullptr, nullptr);
        connect(print, &QAction::triggered, this, [this] {
            PrintList(QStringLiteral("分析"), QStringLiteral("分_业绩汇总表"),
                      QStringLiteral("报表名称:分_业绩汇总表.rmf"), frame->caption(), MainGrid->flatModel());
        });
    }

    edit3 = frame->addBranchScope(QStringLiteral("edit3"), QStringLiteral("Check1"), QStringLiteral("网点"));
    frame->addDateRange(QStringLiteral("托运日期"));
    edit1 = frame->addPickField(QStringLiteral("edit1"), yjfx::kSalesman, [this] { edit1ButtonClick(); });
    // Editable, so a salesman can be typed as well as picked.
    edit1->setReadOnly(false);
    edit2 = frame->addChoice(QStringLiteral("edit2"), QStringLiteral("核销标志"),
                             {QString(), QStringLiteral("未核销"), QStringLiteral("部分核销"), QStringLiteral("已核销")});
    // The employee pick list writes the chosen salesman into edit1 under this name.
    PickCallers::set(objectName(), this);

    // The find asks the server again, in a branch scope of its own.
    FindPanel *p = frame->addFindPanel(yjfx::findFields(), yjfx::kSalesman, true, [this] { Buttonz5Click(); });
    p->Buttonz5->setText(QStringLiteral("模糊查询"));
    frame->setTitleToggleTarget(p);

    // The salesman column's footer counts the rows, and each figure column's footer sums it.
    QList<GridColumn> cols{GridColumn::text(yjfx::kSalesman).count(QStringLiteral("条数: 0")).widthOf(100)};
    // The grid shows 毛利 ninth, while the work table keeps it last.
    for (const char *c : {"票数", "总件数", "现付", "月结", "提付", "回结", "运单总金额", "实际收入", "毛利", "提成金额",
                          "已付提成", "提成余额"})
        cols << GridColumn::number(QString::fromUtf8(c)).sum(QStringLiteral("0"));
    MainGrid->setColumns(cols);
}

ServerStatement TF_fx_yjfx::statement() const
{
    const Dialect &d = AnalysisDb().dialect();
    SqlWhere w;
    w.add(QStringLiteral("托运日期 BETWEEN ? and ?"), {frame->date1->text().trimmed(), frame->date2->text().trimmed()});
    // An empty flag takes every waybill, one without a flag too.
    w.add(likeContains(d, QStringLiteral("提成核销标志"), edit2->currentText().trimmed()));
    w.add(edit3->clause(QStringLiteral("Filiale1")));
    // A salesman typed or picked is matched as a prefix, as he stands.
    const QString salesman = edit1->text().trimmed();
    // With no salesman given, waybills with a blank salesman are left out.
    if (salesman.isEmpty())
        w.add(yjfx::someSalesman());
    else
        w.add(likePrefix(yjfx::kSalesman, salesman));
    return yjfx::grouped(w);
}

ServerStatement TF_fx_yjfx::findStatement() const
{
    // The frame's date range is not read here; the panel's own condition and branch scope filter
    // alone.
    FindPanel *p = frame->findPanel;
    SqlWhere w;
    // Every date and commission flag.
    w.add(p->condition());
    w.add(yjfx::someSalesman());
    w.add(p->scope->clause(QStringLiteral("Filiale1")));
    return yjfx::grouped(w);
}

bool TF_fx_yjfx::fill(const ServerStatement &s)
{
    // The whole result replaces the 业绩汇总表 work table inside one cycle, and the cycle's outcome is
    // returned.
    return analysis->runCycle([&s] {
        AnalysisFrame::Fill f;
        f.rows.insert(yjfx::kTable, rows(AnalysisDb().query(s.sql, s.params)));
        return f;
    });
}

bool TF_fx_yjfx::bbchaxClick()
{
    ServerStatement s;
    try {
        s = statement();
    } catch (const DbError &e) {
        Msg::information(e.message(), QStringLiteral("物流管理系统"), this);
        return false;
    }
    return fill(s);
}

bool TF_fx_yjfx::Buttonz5Click()
{
    ServerStatement s;
    try {
        s = findStatement();
    } catch (const DbError &e) {
        Msg::information(e.message(), QStringLiteral("物流管理系统"), this);
        return false;
    }
    return fill(s);
}

// Uses the literal F_fx_yjfx, the object name set in the constructor and registered with
// PickCallers.
void TF_fx_yjfx::edit1ButtonClick() { TF_xz_ywy::pick(QStringLiteral("F_fx_yjfx"), this); }
