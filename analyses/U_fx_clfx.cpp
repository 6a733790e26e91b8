/*
 * Builds the two-page vehicle operation analysis window and a dialog that lists one plate's
 * expense lines. The mileage page runs a block query on the 委托单 trips straight into MainGrid
 * through CDS_SQL. The expense page runs a grouped statement on 单车报销, turns its rows into 单车报销分析
 * work rows and shows them in MainGrid1 over ADO_A2. Each page has its own date range, plate field
 * with a pick-list button, and query button. BitBtn2Click stores the dates it queried with, and
 * both the detail dialog and detailStatement read those stored dates rather than the page's
 * current editors.
 */
#include "analyses/U_fx_clfx.h"
#include "analyses/analyses.h"
#include "shell/DM.h"
#include "shell/commands.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dialect.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/sqlfilter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

// QPointer globals become null on their own when the window or dialog they point at is destroyed.
QPointer<TF_fx_clfx> F_fx_clfx;
// Set only while MainGrid1DblClick's stack dialog exists; the QPointer clears itself when that
// dialog goes out of scope.
QPointer<TF_fx_clfx_dcck> F_fx_clfx_dcck;

namespace VehicleAnalysis {

namespace {
// The trip's driven distance column, used both in the mileage filter and as the summed column of
// the block query.
const QString kRun = QStringLiteral("运行里程");
}

// Every filter goes into one SqlWhere, so the where text and its positional parameters stay in
// step; the date range is inclusive at both ends through BETWEEN.
BlockQuery mileage(const Dialect &d, const QString &from, const QString &until, const QString &plate)
{
    SqlWhere w;
    w.add(QStringLiteral("委托日期 BETWEEN ? AND ?"), {from, until});
    w.add(likeContains(d, QStringLiteral("车牌号码"), plate));
    // Set at arrival, as text: a trip not yet arrived, or a text that is no
    // number, has driven nothing.
    w.add(d.numberOfText(kRun) + QStringLiteral(" > 0"));
    BlockQuery q;
    q.table = QStringLiteral("委托单");
    q.where = w.text();
    q.params = w.params();
    // Blocks are read in plate order, so one vehicle's trips come together.
    q.sortKey = QStringLiteral("车牌号码");
    q.sums = {kRun};
    q.textSums = {kRun};
    return q;
}

// The two columns marked :number receive the doubles that rows() produces, in the same column
// order.
WorkTableDef workTable()
{
    return WorkTableDef::make(QStringLiteral("单车报销分析"),
                              {QStringLiteral("车牌号码"), QStringLiteral("科目"), QStringLiteral("报销次数:number"),
                               QStringLiteral("金额:number")});
}

// The aliases kem, cheh, piaos and jine are the names rows() looks up. NULLS FIRST puts lines
// without a subject or plate at the top of their group order.
ServerStatement expenses(const Dialect &d, const QString &from, const QString &until, const QString &plate)
{
    SqlWhere w;
    w.add(QStringLiteral("日期 BETWEEN ? AND ?"), {from, until});
    w.add(likeContains(d, QStringLiteral("车号"), plate));
    return {QStringLiteral("select 科目 as kem,车号 as cheh,COUNT(*) as piaos,sum(金额) as jine from 单车报销") + w.text()
                + QStringLiteral(" GROUP BY 科目,车号 ORDER BY 科目 NULLS FIRST,车号 NULLS FIRST"),
            w.params()};
}

WorkRows rows(const RowSet &grouped)
{
    const int plate = grouped.column(QStringLiteral("cheh"));
    const int subject = grouped.column(QStringLiteral("kem"));
    const int count = grouped.column(QStringLiteral("piaos"));
    const int amount = grouped.column(QStringLiteral("jine"));
    WorkRows out;
    out.reserve(grouped.rows.size());
    for (const auto &r : grouped.rows)
        out << QVariantList{r.value(plate).toString().trimmed(), r.value(subject).toString().trimmed(),
                            r.value(count).toDouble(), r.value(amount).toDouble()};
    return out;
}

// The plate is matched exactly here, unlike the contains match in expenses. The caller passes a
// full plate taken from a result row, and ID orders the lines of one day.
ServerStatement detail(const QString &plate, const QString &from, const QString &until)
{
    return {QStringLiteral("select * from 单车报销 where 车号 = ? and 日期 BETWEEN ? AND ? ORDER BY 日期, ID"),
            {plate, from, until}};
}

} // namespace VehicleAnalysis

namespace {

// Editors are created with their object names so the form can be found by name.
DateEdit *vehicleDateEdit(QWidget *parent, const QString &name, const QDate &d)
{
    auto *e = new DateEdit(parent);
    e->setObjectName(name);
    e->setDate(d);
    return e;
}

// Caps the typed filter at kMaxFilterLength and adds a trailing button that calls pick. The button
// is enabled only if the TF_xz_chel command target exists when the field is built; that check is
// not repeated later. pick is moved into the slot, so the caller's copy is left empty.
QLineEdit *plateEdit(QWidget *parent, const QString &name, std::function<void()> pick)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(kMaxFilterLength);
    e->setMinimumWidth(120);
    QAction *b = e->addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                              QLineEdit::TrailingPosition);
    b->setObjectName(name + QStringLiteral("_button"));
    b->setEnabled(Commands::hasTarget(QStringLiteral("TF_xz_chel")));
    QObject::connect(b, &QAction::triggered, e, [pick = std::move(pick)] { pick(); });
    return e;
}

} // namespace

// --- TF_fx_clfx_dcck ---------------------------------------------------------

TF_fx_clfx_dcck::TF_fx_clfx_dcck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_fx_clfx_dcck"));
    setWindowTitle(QStringLiteral("查看单车费用报销"));
    setUpFrame(this);
    // The dialog reads from the analysis database connection, the same one detail statements are
    // written for.
    CDS_SQL->setConnection(&AnalysisDb());
    frame->titleLabel->setObjectName(QStringLiteral("Label1"));
    frame->titleLabel->setText(QStringLiteral("查看单车费用报销明细"));
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("查看单车费用报销.xlsx"),
                     QStringLiteral("导出单车费用报销"));
    frame->addExit(QStringLiteral("bbExit"));
    // Builds a text column; the second argument gives a caption, for example 经办 shown as 报销人, and
    // a null QString is passed otherwise.
    const auto t = [](const char *f, const char *caption = nullptr) {
        return GridColumn::text(QString::fromUtf8(f), caption ? QString::fromUtf8(caption) : QString());
    };
    MainGrid->setColumns({t("委托单号"), t("日期"), t("车号"), t("司机"), t("科目"),
                          GridColumn::number(QStringLiteral("金额")).sum(QStringLiteral("0")), t("经办", "报销人"),
                          t("备注")});
    resize(860, 480);
}

// Uses only the dates passed in, which MainGrid1DblClick takes from the expense query that made
// the current rows.
bool TF_fx_clfx_dcck::open(const QString &plate, const QString &from, const QString &until)
{
    const ServerStatement s = VehicleAnalysis::detail(plate, from, until);
    return frame->runQuery(s.sql, s.params, false);
}

// --- TF_fx_clfx --------------------------------------------------------------

TF_fx_clfx::TF_fx_clfx() : WorkWindow(QStringLiteral("车辆运营分析"))
{
    setObjectName(QStringLiteral("F_fx_clfx"));
    // The window's own data sets use DM->ADOACC, while queries are run through AnalysisDb().
    setUpAnalysisFrame(this, DM->ADOACC);
    frame->titlePanel->hide();
    // The mileage page shows the server's rows; only the expense page has a work table.
    CDS_SQL->setConnection(&AnalysisDb());
    CDS_SQL->setTable(QStringLiteral("委托单"));
    analysis->addWorkTable(VehicleAnalysis::workTable());
    ADO_A2 = new DataSet(&DM->ADOACC, this);
    ADO_A2->setObjectName(QStringLiteral("ADO_A2"));
    // Binding the work table to ADO_A2 is what lets runTableCycle in BitBtn2Click fill the rows
    // MainGrid1 shows.
    analysis->bindWorkTable(VehicleAnalysis::workTable().name, ADO_A2);

    // 打印 and 输出 act through their drop-downs only.
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    // ShuChuMenu here holds the bbPrint items. Each item prints its own page's model, CDS_SQL for
    // mileage and ADO_A2 for expenses, whichever tab is showing.
    CommandMenu *ShuChuMenu = frame->commandMenu(QStringLiteral("bbPrint"), true);
    ShuChuMenu->addAction(QStringLiteral("打印车辆里程分析"), this, [this] {
                  frame->printRows(QStringLiteral("车辆"), QStringLiteral("车辆_里程分析"), CDS_SQL->model());
              })->setObjectName(QStringLiteral("dxBarButton21"));
    ShuChuMenu->addAction(QStringLiteral("打印单车费用报销分析"), this, [this] {
                  frame->printRows(QStringLiteral("车辆"), QStringLiteral("车辆_单车费用报销"), ADO_A2->model());
              })->setObjectName(QStringLiteral("dxBarButton39"));
    frame->addCommand(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), [] {});
    CommandMenu *PrintMenu = frame->commandMenu(QStringLiteral("bbSaveAs"), true);
    // Each export item names its own grid, so both exports work from either tab.
    PrintMenu->addAction(QStringLiteral("导出车辆里程分析"), this, [this] {
                 frame->exportGrid(MainGrid, QStringLiteral("车辆里程分析.xlsx"), QStringLiteral("导出车辆里程分析"));
             })->setObjectName(QStringLiteral("pbbPrintView"));
    PrintMenu->addAction(QStringLiteral("导出单车费用报销分析"), this, [this] {
                 frame->exportGrid(MainGrid1, QStringLiteral("单车费用报销分析.xlsx"), QStringLiteral("导出单车费用报销分析"));
             })->setObjectName(QStringLiteral("dxBarButton40"));
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addExit(QStringLiteral("bbExit"));
    // The mileage grid follows its query's rows.
    frame->setRowCommands({}, true);

    const QDate today = DateEdit::today();
    // The default range runs from the first day of the current month to today; on the 17th, from
    // is the 1st of the same month.
    const QDate first(today.year(), today.month(), 1);
    SeSkinPageControl1 = new QTabWidget(frame);
    SeSkinPageControl1->setObjectName(QStringLiteral("SeSkinPageControl1"));
    // MainGrid is taken out of the frame's layout so page() can place it on the first tab; the tab
    // widget goes into its place further down.
    frame->contentLayout->removeWidget(MainGrid);
    MainGrid1 = new DataGrid(frame);
    MainGrid1->setObjectName(QStringLiteral("MainGrid1"));
    MainGrid1->setDataSet(ADO_A2);
    MainGrid1->setEditable(true);
    // Registered so the column filter toggle also acts on the expense grid.
    frame->addFilterGrid(MainGrid1);

    // Builds one tab and writes the created editors and button back through the reference
    // parameters, which sets the window's members. names holds three comma-separated object names,
    // for example "date1,date2,edit1" gives date1, date2 and edit1 for from, until and the plate
    // field.
    auto page = [&](const QString &caption, const QString &label, DateEdit *&from, DateEdit *&until,
                    const QString &names, QLineEdit *&plate, std::function<void()> pick, QPushButton *&button,
                    const QString &buttonName, DataGrid *grid) {
        auto *p = new QWidget(SeSkinPageControl1);
        auto *v = new QVBoxLayout(p);
        auto *filters = new QHBoxLayout;
        v->addLayout(filters);
        auto *title = new QLabel(caption, p);
        title->setObjectName(label);
        QFont f = title->font();
        // The title is 4 points larger than the label's default font, and bold.
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        title->setFont(f);
        filters->addWidget(title);
        filters->addSpacing(16);
        filters->addWidget(new QLabel(QStringLiteral("日期"), p));
        from = vehicleDateEdit(p, names.section(u',', 0, 0), first);
        until = vehicleDateEdit(p, names.section(u',', 1, 1), today);
        filters->addWidget(from);
        filters->addWidget(new QLabel(QStringLiteral("至"), p));
        filters->addWidget(until);
        filters->addWidget(new QLabel(QStringLiteral("车号"), p));
        plate = plateEdit(p, names.section(u',', 2, 2), std::move(pick));
        filters->addWidget(plate);
        button = new QPushButton(QStringLiteral("查 询"), p);
        button->setObjectName(buttonName);
        filters->addWidget(button);
        filters->addStretch();
        v->addWidget(grid, 1);
        // Nothing to act on before the page's query has rows.
        grid->setEnabled(false);
        // Six spaces on each side of the caption widen the tab.
        const QString pad(6, u' ');
        SeSkinPageControl1->addTab(p, pad + caption + pad);
    };
    // The call order sets the tab order: index 0 is mileage on MainGrid, index 1 is expenses on
    // MainGrid1.
    page(QStringLiteral("车辆里程分析"), QStringLiteral("Label7"), date1, date2, QStringLiteral("date1,date2,edit1"), edit1,
         [this] { edit1ButtonClick(); }, BitBtn1, QStringLiteral("BitBtn1"), MainGrid);
    page(QStringLiteral("单车费用报销分析"), QStringLiteral("Label9"), date3, date4, QStringLiteral("date3,date4,edit3"),
         edit3, [this] { edit3ButtonClick(); }, BitBtn2, QStringLiteral("BitBtn2"), MainGrid1);
    frame->contentLayout->addWidget(SeSkinPageControl1, 1);

    const auto t = [](const char *f, const char *caption = nullptr) {
        return GridColumn::text(QString::fromUtf8(f), caption ? QString::fromUtf8(caption) : QString());
    };
    // The plate column's footer counts rows and 运行里程's footer sums them; 单位编码 is captioned 操作单位.
    MainGrid->setColumns({t("车牌号码").count(QStringLiteral("条数: 0")), t("委托单号"), t("发车类型"), t("始发地"),
                          t("目的地"), t("起始里程"), t("终点里程"),
                          GridColumn::number(QStringLiteral("运行里程")).sum(QStringLiteral("0")), t("累计里程"),
                          t("单位编码", "操作单位")});
    MainGrid1->setColumns({t("车牌号码"), GridColumn::number(QStringLiteral("报销次数")).sum(QStringLiteral("0")), t("科目"),
                           GridColumn::number(QStringLiteral("金额")).sum(QStringLiteral("0"))});

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] { MainGridDblClick(); });
    connect(MainGrid1, &DataGrid::rowDoubleClicked, this, [this] { MainGrid1DblClick(); });
    // The vehicle pick list writes the plate into edit1 or edit3 under this name.
    PickCallers::set(objectName(), this);
}

// Reads the page-1 editors, trimmed, at every call, so a query always uses what is currently
// typed.
BlockQuery TF_fx_clfx::mileageQuery() const
{
    return VehicleAnalysis::mileage(AnalysisDb().dialect(), date1->text().trimmed(), date2->text().trimmed(),
                                    edit1->text().trimmed());
}

ServerStatement TF_fx_clfx::expenseStatement() const
{
    return VehicleAnalysis::expenses(AnalysisDb().dialect(), date3->text().trimmed(), date4->text().trimmed(),
                                     edit3->text().trimmed());
}

// The plate comes from ADO_A2's current row. The dates are the ones BitBtn2Click stored, which
// stay null QStrings until an expense query has run.
ServerStatement TF_fx_clfx::detailStatement() const
{
    return VehicleAnalysis::detail(ADO_A2->trimmed(QStringLiteral("车牌号码")), m_expenseFrom, m_expenseUntil);
}

bool TF_fx_clfx::BitBtn1Click()
{
    // Validates the date editors on page 1, found through date1's parent; on failure nothing is
    // queried and false is returned.
    if (!DateEdit::checkAll(date1->parentWidget(), QStringLiteral("物流管理系统")))
        return false;
    // The empty check switches the grid.
    return frame->runBlockQuery(mileageQuery());
}

bool TF_fx_clfx::BitBtn2Click()
{
    if (!DateEdit::checkAll(date3->parentWidget(), QStringLiteral("物流管理系统")))
        return false;
    // The statement and the dates are taken before the cycle, so the stored dates below are
    // exactly those the rows were made with.
    const ServerStatement s = expenseStatement();
    const QString from = date3->text().trimmed();
    const QString until = date4->text().trimmed();
    // runTableCycle refills the work table bound to ADO_A2 from the grouped rows and returns how
    // many rows it holds.
    const int n = analysis->runTableCycle(VehicleAnalysis::workTable().name, ADO_A2, [&] {
        return VehicleAnalysis::rows(AnalysisDb().query(s.sql, s.params));
    });
    // The detail reads the dates these rows were made with.
    m_expenseFrom = from;
    m_expenseUntil = until;
    // With no rows a message is shown and MainGrid1 is disabled, which also makes
    // MainGrid1DblClick do nothing; the stored dates are updated either way.
    if (n == 0)
        Msg::information(QStringLiteral("没有相关数据！"), QStringLiteral("物流管理系统"), this);
    MainGrid1->setEnabled(n > 0);
    return n > 0;
}

// The second argument, window name then editor name, tells the pick list which field receives the
// plate.
void TF_fx_clfx::edit1ButtonClick() { Commands::runTarget(QStringLiteral("TF_xz_chel"), QStringLiteral("F_fx_clfx.edit1")); }

void TF_fx_clfx::edit3ButtonClick() { Commands::runTarget(QStringLiteral("TF_xz_chel"), QStringLiteral("F_fx_clfx.edit3")); }

void TF_fx_clfx::MainGridDblClick()
{
    // Ignored while the grid is disabled or has no current record, that is when recNo() is below
    // 0.
    if (!MainGrid->isEnabled() || CDS_SQL->recNo() < 0)
        return;
    // Hands the current trip's trimmed 委托单号 to the F_report.CWClick command.
    Commands::runTarget(QStringLiteral("F_report.CWClick"), CDS_SQL->trimmed(QStringLiteral("委托单号")));
}

void TF_fx_clfx::MainGrid1DblClick()
{
    // The same guard as on the mileage grid, applied to ADO_A2.
    if (!MainGrid1->isEnabled() || ADO_A2->recNo() < 0)
        return;
    // The dialog lives on the stack for the modal run, and the global pointer to it clears when
    // the function returns. The dialog is shown whatever open returns.
    TF_fx_clfx_dcck dlg(this);
    F_fx_clfx_dcck = &dlg;
    dlg.open(ADO_A2->trimmed(QStringLiteral("车牌号码")), m_expenseFrom, m_expenseUntil);
    Modal::exec(&dlg);
}
