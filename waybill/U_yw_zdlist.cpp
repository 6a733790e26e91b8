/*
 * Lists waybills for the "收货开单" window and carries the commands on the current one. Waybill
 * queries from statementFor, findStatement or the query tool all pass through runWaybillStatement,
 * which sorts the rows client-side with FetchWaybillRows into CDS_SQL (MainGrid) and keeps the
 * statement in m_last for 刷新. listStock instead fills CDS_SQL1 (MainGrid2) from 库存表 joined to 发货单.
 * Only one grid is visible at a time, and stockShown decides which data set currentNumber reads.
 * Each current-row change re-reads the waybill's state to enable the row commands through
 * kRowStates, writing commands patch the one waybill in place through reloadWaybill, and
 * m_querying holds back the row-state lookup while rows are being replaced.
 */
#include "waybill/U_yw_zdlist.h"
#include "waybill/waybillui.h"
#include "waybill/waybill_void.h"
#include "waybill/zhidan_modify.h"
#include "waybill/zhidan_open.h"
#include "schema/schema.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/rights.h"
#include "system/U_xz_xianl.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/picklist.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// Guarded pointer to the open list; QPointer reads null once the window it points to is destroyed.
QPointer<TF_yw_zdlist> F_yw_zdlist;

namespace {

// Table names used in the select text, in the hidden TABLE edit and by the query tool; kVoided
// replaces kWaybills only for the Voided query.
const QString kWaybills = QStringLiteral("发货单");
const QString kVoided = QStringLiteral("发货单作废表");
const QString kInfoTitle = QStringLiteral("提示信息");
using waybill::kAsk;
const QString kListTitle = QStringLiteral("物流管理系统");

// The row-state rule. An entry with no receipt value matches any.
struct RowStateEntry {
    // Matched against the trimmed 单据状态 of the current waybill.
    const char *state;
    // Matched against the trimmed 要求回单; nullptr means this entry takes any value.
    const char *receipt;
    RowCommands commands;
};
// Searched top down and the first match wins, so the two 在目的仓 entries are told apart only by 要求回单.
// For example, 在目的仓 with "1" enables 修改 and 回单, and with "0" enables 修改 and 签收. A 在目的仓 row whose
// 要求回单 is neither value matches no entry and gets the default RowCommands.
const RowStateEntry kRowStates[] = {
    //                           修改   作废   审核   配载   签收   回单
    {"在始发仓", nullptr, {true, true, true, true, false, false}},
    {"正在配载", nullptr, {true, false, false, false, false, false}},
    {"完全发货", nullptr, {true, false, false, false, false, false}},
    {"在目的仓", "1", {true, false, false, false, false, true}},
    {"在目的仓", "0", {true, false, false, false, true, false}},
    {"已经提货", nullptr, {true, false, false, false, false, false}},
};

// The columns the waybill view reads besides those it shows: the key, and
// what the claim window takes from the current row.
const QStringList kWaybillExtras = {QStringLiteral("ID"), QStringLiteral("保险金额"), QStringLiteral("运单总金额"),
                                    QStringLiteral("单据类型")};

// Returns the column names that schema::waybillTables lists for the table, or an empty list when
// the table is not listed there; selectList uses it to leave out fields the table lacks.
QStringList tableColumns(const QString &table)
{
    QStringList out;
    for (const schema::Table &t : schema::waybillTables())
        if (t.name == table)
            for (const schema::Column &c : t.columns)
                out << c.name;
    return out;
}

// The data set's rows with one row replaced or dropped, the current row kept.
void patchRows(DataSet *ds, const QString &number, const RowSet &fresh)
{
    // A closed or empty set has nothing to patch, so the call is a no-op.
    if (!ds->isOpen() || ds->isEmpty())
        return;
    // Rows are matched on their 运单号 text; without that column nothing can match.
    const int nc = ds->rows().column(QStringLiteral("运单号"));
    if (nc < 0)
        return;
    RowSet rs = ds->rows();
    int current = ds->recNo();
    bool changed = false;
    // Walks from the end so that removeAt does not shift rows that have not been visited yet.
    for (int r = rs.rows.size() - 1; r >= 0; --r) {
        if (rs.rows.at(r).at(nc).toString().trimmed() != number)
            continue;
        changed = true;
        // An empty fresh set means the waybill no longer reads back, so every row carrying its
        // number is dropped.
        if (fresh.rows.isEmpty()) {
            rs.rows.removeAt(r);
            // Keeps the cursor on the same record. With current 5, removing row 3 moves it to 4.
            // Removing the current row itself when it is the last one pulls the cursor back to the
            // new last row, and with no rows left it reaches -1.
            if (current > r || current >= rs.rows.size())
                --current;
            continue;
        }
        QVector<QVariant> &row = rs.rows[r];
        // Columns are copied by name, so columns the fresh set lacks keep their listed values. ID
        // is never overwritten, which keeps a 库存表 row's own ID when it is patched from a 发货单 row.
        for (int c = 0; c < rs.columns.size(); ++c) {
            const int fc = fresh.column(rs.columns.at(c));
            if (fc >= 0 && rs.columns.at(c).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                row[c] = fresh.rows.first().at(fc);
        }
    }
    // setRows and the cursor move run only when some row actually matched.
    if (!changed)
        return;
    ds->setRows(rs);
    // A cursor of -1 means every row went, so there is nothing to move to.
    if (current >= 0)
        ds->moveTo(current);
}

// Drops the view's rows of the waybill whose ID is not among those held.
void dropStockRows(DataSet *ds, const QString &number, const QSet<QString> &held)
{
    // Needs both 运单号 and ID. IDs are compared as text: with held {"17"}, the waybill's rows with
    // ID 17 stay and a row with ID 18 goes.
    if (!ds->isOpen() || ds->isEmpty())
        return;
    const int nc = ds->rows().column(QStringLiteral("运单号"));
    const int ic = ds->rows().column(QStringLiteral("ID"));
    if (nc < 0 || ic < 0)
        return;
    RowSet rs = ds->rows();
    int current = ds->recNo();
    bool changed = false;
    for (int r = rs.rows.size() - 1; r >= 0; --r) {
        if (rs.rows.at(r).at(nc).toString().trimmed() != number || held.contains(rs.rows.at(r).at(ic).toString()))
            continue;
        rs.rows.removeAt(r);
        if (current > r || current >= rs.rows.size())
            --current;
        changed = true;
    }
    if (!changed)
        return;
    ds->setRows(rs);
    if (current >= 0)
        ds->moveTo(current);
}

} // namespace

// --- Rules -------------------------------------------------------------------

RowCommands RowStateCommands(const QString &state, const QString &receiptRequired)
{
    // Both inputs are trimmed before comparing. When no entry matches, the default RowCommands is
    // returned.
    const QString s = state.trimmed();
    const QString r = receiptRequired.trimmed();
    for (const RowStateEntry &e : kRowStates) {
        if (s != QString::fromUtf8(e.state))
            continue;
        if (e.receipt && r != QString::fromUtf8(e.receipt))
            continue;
        return e.commands;
    }
    return RowCommands{};
}

// Row background for the waybill grid. 在始发仓 takes the grid's own base colour, each other known
// state has a fixed tint, and any other text gets an invalid QColor.
QColor WaybillStateColour(const QString &state, const QColor &windowColour)
{
    const QString s = state.trimmed();
    if (s == QStringLiteral("在始发仓"))
        return windowColour;
    if (s == QStringLiteral("正在配载"))
        return QColor(0xDF, 0xE5, 0xF5);
    if (s == QStringLiteral("完全发货"))
        return QColor(0xC1, 0xFF, 0xC1);
    if (s == QStringLiteral("在目的仓"))
        return QColor(0xCE, 0xD9, 0xF8);
    if (s == QStringLiteral("已经提货"))
        return QColor(0xC1, 0xFE, 0xFF);
    return QColor();
}

// Row background for the stock grid by 单据类型; kinds other than the two named here get an invalid
// QColor.
QColor StockKindColour(const QString &kind)
{
    const QString k = kind.trimmed();
    if (k == QStringLiteral("发货单"))
        return QColor(0xC1, 0xFE, 0xFF);
    if (k == QStringLiteral("到货单"))
        return QColor(0xCE, 0xD9, 0xF8);
    return QColor();
}

// --- Columns -----------------------------------------------------------------

RowSet FetchWaybillRows(DbConnection &db, const WaybillStatement &s)
{
    // When the statement's orderBy column is not in the result, the rows come back in the
    // database's order.
    RowSet rs = db.query(s.sql, s.params);
    const int c = rs.column(s.orderBy);
    if (c < 0)
        return rs;
    // Keys first, so the sort compares strings and moves row handles only.
    QVector<QPair<QString, int>> keys;
    keys.reserve(rs.rows.size());
    for (int r = 0; r < rs.rows.size(); ++r)
        keys.append({rs.rows.at(r).at(c).toString(), r});
    // The keys are the text forms of the values, so they compare character by character. The
    // stable sort keeps the database order among equal keys in either direction.
    std::stable_sort(keys.begin(), keys.end(), [&s](const auto &a, const auto &b) {
        return s.descending ? b.first < a.first : a.first < b.first;
    });
    QVector<QVector<QVariant>> ordered;
    ordered.reserve(rs.rows.size());
    // Each row is moved out by its original index; the emptied source vector is then replaced as a
    // whole.
    for (const auto &k : std::as_const(keys))
        ordered.append(std::move(rs.rows[k.second]));
    rs.rows = std::move(ordered);
    return rs;
}

// The find panel's choices, each with the field name as its caption as well.
QList<FieldChoice> WaybillFindColumns()
{
    QList<FieldChoice> out;
    for (const char *c : {"运单号", "网点名称", "单据类型", "货物编号", "线路", "始发站", "收货网点", "目的站", "目的网点",
                          "品名", "发货人", "发货单位", "收货人", "收货单位", "制单日期", "托运日期", "签收日期",
                          "审核日期", "制单人", "业务员", "搬运员", "要求回单", "中转标识", "核销标志"})
        out.append({QString::fromUtf8(c), QString::fromUtf8(c)});
    return out;
}

// The base colour is read once here, at setup. The grid starts disabled.
void SetUpWaybillGrid(DataGrid *grid, DataSet *rows, const QList<GridColumn> &columns)
{
    grid->setColumns(columns);
    const QColor window = grid->palette().color(QPalette::Base);
    // The lambda keeps the data set pointer and reads 单据状态 of row r each time a row is coloured,
    // so patched rows recolour.
    grid->setRowColour([rows, window](int r) {
        return WaybillStateColour(rows->valueAt(r, QStringLiteral("单据状态")).toString(), window);
    });
    grid->setEnabled(false);
}

// Created hidden with a stretch of 1 in the frame's content layout; showStock(true) swaps it in
// for MainGrid.
DataGrid *AddStockGrid(QWidget *window, ListFrame *frame, const QString &name, DataSet *rows,
                       const QList<GridColumn> &columns)
{
    auto *grid = new DataGrid(window);
    grid->setObjectName(name);
    grid->setDataSet(rows);
    grid->setColumns(columns);
    grid->setRowColour([rows](int r) { return StockKindColour(rows->valueAt(r, QStringLiteral("单据类型")).toString()); });
    frame->contentLayout->addWidget(grid, 1);
    grid->hide();
    return grid;
}

// Passes the caller name on to the TF_wncx target when the entry is chosen.
QAction *AddGeneralQuery(CommandMenu *menu, const QString &caller)
{
    QAction *a = menu->addAction(QStringLiteral("万能查询"), menu,
                                 [caller] { Commands::runTarget(QStringLiteral("TF_wncx"), caller); },
                                 CommandMenu::ReadsNoFilter);
    // The general query tool belongs to the shell; off until it is there.
    a->setEnabled(Commands::hasTarget(QStringLiteral("TF_wncx")));
    return a;
}

// Besides the grid, this list also drives selectList, so a column added here is added to every
// waybill select when the table has that field. The hidden 已提货 is still selected. The t, n and k
// helpers put columns in the 货物信息 band; n sums with the "0" format. Only the first four columns
// are fixed in 基本信息.
QList<GridColumn> TF_yw_zdlist::waybillColumns()
{
    const QString basic = QStringLiteral("基本信息");
    const QString goods = QStringLiteral("货物信息");
    auto t = [&](const char *f, const char *caption = nullptr) {
        return GridColumn::text(QString::fromUtf8(f), caption ? QString::fromUtf8(caption) : QString()).inBand(goods);
    };
    auto n = [&](const char *f) { return GridColumn::number(QString::fromUtf8(f)).sum(QStringLiteral("0")).inBand(goods); };
    auto k = [&](const char *f, const char *caption = nullptr) {
        return GridColumn::check(QString::fromUtf8(f), caption ? QString::fromUtf8(caption) : QString()).inBand(goods);
    };
    QList<GridColumn> c{
        GridColumn::text(QStringLiteral("运单号")).count(QStringLiteral("票数: 0")).inBand(basic).fix().widthOf(110),
        GridColumn::text(QStringLiteral("收货网点")).inBand(basic).fix(),
        GridColumn::text(QStringLiteral("单据状态")).inBand(basic).fix(),
        GridColumn::text(QStringLiteral("托运日期")).inBand(basic).fix().widthOf(90),
        k("已审核"), t("始发站"), t("线路"), t("目的站"), t("货物编号"), t("品名"),
        n("总数量"), n("总重量"), n("总体积"), n("保险费"), t("发货单位"), t("收货单位"), n("总运费"),
        t("收货地址"), t("收货人"), t("收货电话"), t("收货手机"), t("发货地址"), t("发货电话"), t("发货手机"),
        t("发货人"), t("提货方式"), t("提送网点"), k("中转标识"), t("中转备注"), n("送货费"), n("取货费"),
        t("附加项"), n("附加费"), k("现付标志"), n("现付"), k("月结标志"), n("月结"), k("回结标志"), n("回结"),
        k("提付标志"), n("提付"), n("中转费"), n("代收货款"), t("付款方式"), k("要求回单"), k("已作废"),
        t("制单人"), t("业务员"), t("运输时限"), t("要求到达日期"), n("本单差额"), n("司机运费"), n("本单赔款"),
        n("已收运费"), n("本单毛利"), t("收款日期"), t("货款方式"), t("承运人名称"), t("承运人电话"),
        t("承运人车牌号"), t("委托单号"), t("中转单号"), t("发车日期"), k("已回单"),
        // The settlement flag is a text of three values, so it shows its text.
        t("核销标志"), t("回单签收人", "签收人"), k("签收标志", "已签收"), t("签收日期"), t("签收备注"),
        t("回单日期"), t("审核人"), t("审核日期"), k("已提货").hide(),
    };
    return c;
}

// stockStatement reads 运单号, 单据类型 and 库存数量 from 库存表 and takes every other field listed here from
// the joined 发货单.
QList<GridColumn> TF_yw_zdlist::stockColumns()
{
    auto in = [](GridColumn c, const char *band) { return c.inBand(QString::fromUtf8(band)); };
    auto t = [&](const char *f, const char *band, const char *caption = nullptr) {
        return in(GridColumn::text(QString::fromUtf8(f), caption ? QString::fromUtf8(caption) : QString()), band);
    };
    auto n = [&](const char *f, const char *band, const char *caption = nullptr) {
        return in(GridColumn::number(QString::fromUtf8(f), caption ? QString::fromUtf8(caption) : QString())
                      .sum(QStringLiteral("0")),
                  band);
    };
    return {
        t("运单号", "基本信息").count(QStringLiteral("票数: 0")).widthOf(110), t("托运日期", "基本信息"),
        t("发货人", "基本信息"), t("收货人", "基本信息"), t("单据类型", "基本信息"),
        t("品名", "货物信息"), n("库存数量", "货物信息"), n("总重量", "货物信息"), n("总体积", "货物信息"),
        t("提货方式", "提送信息", "提/送"), t("提送网点", "提送信息"), t("始发站", "提送信息"),
        n("运单总金额", "结算信息"), n("提付", "结算信息", "提付款"), n("代收货款", "结算信息"),
        n("总运费", "结算信息"), n("中转费", "结算信息"), t("结算备注", "其他信息"),
    };
}

// --- Window ------------------------------------------------------------------

TF_yw_zdlist::TF_yw_zdlist() : WorkWindow(QStringLiteral("收货开单"))
{
    // Registers this window under its name, the same name TF_xz_xianl::pick receives below for the
    // 目的地 pick.
    setObjectName(QStringLiteral("F_yw_zdlist"));
    PickCallers::set(QStringLiteral("F_yw_zdlist"), this);
    setUpFrame(this);
    CDS_SQL->setTable(kWaybills);
    // CDS_SQL1 shares CDS_SQL's connection, so both views, the row-state lookups and the batch
    // audit transaction use one DbConnection.
    CDS_SQL1 = new DataSet(CDS_SQL->connection(), this);
    CDS_SQL1->setObjectName(QStringLiteral("CDS_SQL1"));
    CDS_SQL1->setTable(QStringLiteral("库存表"));

    TABLE = new QLineEdit(kWaybills, this);
    TABLE->setObjectName(QStringLiteral("TABLE"));
    TABLE->hide();

    // The filter command's lambda reads MainGrid2, which buildGrids creates; that lambda runs only
    // after construction.
    buildCommands();
    buildFilters();
    buildGrids();

    // Opens empty: no query runs until the clerk asks.
    frame->setRowCommandsEnabled(false);
    frame->setCommandEnabled(QStringLiteral("bbAdd"), true);
}

TF_yw_zdlist::~TF_yw_zdlist() = default;

void TF_yw_zdlist::buildCommands()
{
    // WidgetWithChildrenShortcut makes the keys work only while focus is inside this window, so
    // other open windows may use the same keys.
    auto shortcut = [](QAction *a, const QKeySequence &k) {
        a->setShortcut(k);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    };

    shortcut(frame->addCommand(QStringLiteral("bbAdd"), QStringLiteral("新增"), [this] { bbAddClick(); },
                               QStringLiteral("新增权限")),
             QKeySequence(QStringLiteral("Ctrl+N")));
    shortcut(frame->addCommand(QStringLiteral("bbxiugai"), QStringLiteral("修改"), [this] { bbxiugaiClick(); },
                               QStringLiteral("修改权限")),
             QKeySequence(QStringLiteral("Ctrl+E")));
    shortcut(frame->addCommand(QStringLiteral("bbzuofei"), QStringLiteral("作废"), [this] { bbzuofeiClick(); }),
             QKeySequence(QStringLiteral("Ctrl+D")));

    // The button itself does nothing; the work is in its drop-down entries.
    QAction *audit = frame->addCommand(QStringLiteral("bbshenhe"), QStringLiteral("审核"), [] {});
    CommandMenu *auditMenu = frame->commandMenu(audit, QToolButton::InstantPopup);
    // The order of this table fixes the indexes in m_auditActions that auditAction computes.
    const struct {
        const char *caption;
        bool all, confirm;
    } audits[] = {{"确认审核(单笔)", false, true}, {"取消审核(单笔)", false, false},
                  {"确认审核(全部)", true, true}, {"取消审核(全部)", true, false}};
    for (const auto &a : audits) {
        const bool all = a.all, confirm = a.confirm;
        // all and confirm are captured by value, so each entry keeps its own pair after the loop
        // ends.
        QAction *act = auditMenu->addAction(QString::fromUtf8(a.caption), this, [this, all, confirm] {
            // The entries live under the 审核 button and follow its state.
            if (!frame->isCommandEnabled(QStringLiteral("bbshenhe")))
                return;
            all ? auditAll(confirm) : auditOne(confirm);
        });
        m_auditActions << act;
    }

    addForeign(QStringLiteral("bbqianshou"), QStringLiteral("签收"), QStringLiteral("TF_yw_thqs"));
    addForeign(QStringLiteral("bbhuidan"), QStringLiteral("回单"), QStringLiteral("TF_yw_shhd"));

    // A plain click on 查询 runs the quick query, and the menu offers the other lists.
    QAction *query = frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { runQuery(Query::Quick); });
    m_queryMenu = frame->commandMenu(query, QToolButton::MenuButtonPopup);
    auto addQuery = [this](const char *caption, Query q) {
        // readsDates picks whether the entry is marked as reading the date filter.
        QAction *a = m_queryMenu->addAction(QString::fromUtf8(caption), this, [this, q] { runQuery(q); },
                                            readsDates(q) ? CommandMenu::ReadsFilter : CommandMenu::ReadsNoFilter);
        // Keyed by the Query value, so code can find an entry without scanning the menu.
        m_queryActions.insert(int(q), a);
    };
    addQuery("快捷查询(&Q)...", Query::Quick);
    m_queryMenu->addSeparator();
    // The stock list is not a Query and does not set m_last.
    m_queryMenu->addAction(QStringLiteral("列出库存货运单"), this, [this] { listStock(); }, CommandMenu::ReadsNoFilter);
    addQuery("列出配载货运单", Query::Loading);
    addQuery("列出在途货运单", Query::InTransit);
    addQuery("列出目的仓运单", Query::AtDestination);
    m_queryMenu->addSeparator();
    addQuery("列出到本点运单", Query::ToThisBranch);
    addQuery("列出到达中转货", Query::TransferIn);
    m_queryMenu->addSeparator();
    addQuery("列出始发中转货", Query::TransferOut);
    m_queryMenu->addSeparator();
    addQuery("列出已作废单据", Query::Voided);
    addQuery("列出已审核单据", Query::Audited);
    m_queryMenu->addSeparator();
    addQuery("列出未签收单据", Query::Unsigned);
    addQuery("列出未回单单据", Query::NoReceipt);
    addQuery("列出未核销单据", Query::Unsettled);
    addQuery("列出未审核单据", Query::Unaudited);
    m_queryMenu->addSeparator();
    addQuery("列出本日货运单", Query::Today);
    addQuery("列出本月货运单", Query::ThisMonth);
    addQuery("列出本年货运单", Query::ThisYear);
    m_queryMenu->addSeparator();
    addQuery("列出全部货运单", Query::All);
    m_queryMenu->addSeparator();
    AddGeneralQuery(m_queryMenu, QStringLiteral("F_yw_zdlist"));

    addForeign(QStringLiteral("bbpeizai"), QStringLiteral("配载"), QStringLiteral("TF_yw_sspz"));
    addForeign(QStringLiteral("bbpeikuan"), QStringLiteral("赔款"), QStringLiteral("TF_yw_hwpk"));
    frame->addCommand(QStringLiteral("bbshuaxin"), QStringLiteral("刷新"), [this] { bbshuaxinClick(); });

    QAction *print = frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [] {});
    CommandMenu *printMenu = frame->commandMenu(print, QToolButton::InstantPopup);
    QAction *label =
        printMenu->addAction(QStringLiteral("打印货物标签"), this, [this] { printLabels(); }, CommandMenu::ReadsNoFilter);
    // Stays off until the dispatch area registers the label window.
    label->setEnabled(Commands::hasTarget(QStringLiteral("TF_yw_hwbq")));
    m_printActions << label;
    QAction *list =
        printMenu->addAction(QStringLiteral("打印收货清单"), this, [this] { printList(false); }, CommandMenu::ReadsNoFilter);
    m_printActions << list;
    // Offered to code only, as the menu never showed it.
    auto *transfer = new QAction(QStringLiteral("打印中转清单"), this);
    connect(transfer, &QAction::triggered, this, [this] { printList(true); });
    m_printActions << transfer;

    QAction *out = frame->addCommand(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), [] {});
    CommandMenu *outMenu = frame->commandMenu(out, QToolButton::InstantPopup);
    m_exportList =
        outMenu->addAction(QStringLiteral("输出收货清单"), this, [this] { exportGrid(false); }, CommandMenu::ReadsNoFilter);
    m_exportStock =
        outMenu->addAction(QStringLiteral("输出库存清单"), this, [this] { exportGrid(true); }, CommandMenu::ReadsNoFilter);
    // Stays off until listStock turns it on.
    m_exportStock->setEnabled(false);

    frame->addFindToggle(QStringLiteral("dxBarLargeButton4"));
    // One toggle drives the column filter of both grids, so switching views keeps the same filter
    // state; the action's check mark mirrors it.
    QAction *filter = frame->addCommand(QStringLiteral("bbFilter"), QStringLiteral("筛选"), [this] {
        const bool on = !MainGrid->columnFilterEnabled();
        MainGrid->setColumnFilterEnabled(on);
        MainGrid2->setColumnFilterEnabled(on);
        frame->command(QStringLiteral("bbFilter"))->setChecked(on);
    });
    filter->setCheckable(true);
    shortcut(filter, QKeySequence(Qt::Key_F4));
    frame->addExit();

    // These commands are switched off together by setRowCommandsEnabled(false), as in the
    // constructor and after a failed query.
    frame->setRowCommands({QStringLiteral("bbpeizai"), QStringLiteral("bbxiugai"), QStringLiteral("bbPrint"),
                           QStringLiteral("bbshuaxin"), QStringLiteral("bbzuofei"), QStringLiteral("bbshenhe"),
                           QStringLiteral("bbqianshou"), QStringLiteral("bbhuidan"), QStringLiteral("bbpeikuan")},
                          true);
}

void TF_yw_zdlist::addForeign(const QString &name, const QString &caption, const QString &target)
{
    // Needs 修改权限. A command with no current waybill does nothing.
    frame->addCommand(name, caption, [this, target] {
        const QString number = currentNumber();
        if (number.isEmpty())
            return;
        // The dialog reads the waybill itself; the list then shows what it wrote.
        Commands::runTarget(target, number);
        // Patches only this waybill's rows instead of running the list query again.
        reloadWaybill(number);
    }, QStringLiteral("修改权限"));
    // Stays off until the dispatch area registers its window.
    frame->setLocked(name, !Commands::hasTarget(target));
}

void TF_yw_zdlist::buildFilters()
{
    // Both dates start at the server's today, so the date-reading queries list one day until the
    // clerk changes the range.
    const QString today = ServerClock::today();
    frame->addDateRange(QStringLiteral("托运日期"));
    date1 = frame->date1;
    date2 = frame->date2;
    date1->setText(today);
    date2->setText(today);

    DbConnection *db = CDS_SQL->connection();
    // Without a login branch code, 始发网点 offers only the empty entry.
    const QString own = FrmQdck ? FrmQdck->Filiale1ID.trimmed() : QString();
    QStringList origin{QString()};
    if (!own.isEmpty())
        for (const auto &row : db->query(QStringLiteral("select 单位名称 from 单位设置 where 单位编码 LIKE ? ESCAPE '\\' "
                                                        "ORDER BY 单位编码"),
                                         {likeEscape(own) + u'%'}).rows)
            origin << row.value(0).toString().trimmed();
    // The leading empty entry lets the clerk choose no 目的网点.
    QStringList all{QString()};
    for (const auto &row : db->query(QStringLiteral("select 单位名称 from 单位设置 ORDER BY 单位编码")).rows)
        all << row.value(0).toString().trimmed();
    edit1 = frame->addChoice(QStringLiteral("edit1"), QStringLiteral("始发网点"), origin);
    edit2 = frame->addChoice(QStringLiteral("edit2"), QStringLiteral("目的网点"), all);
    edit3 = frame->addPickField(QStringLiteral("edit3"), QStringLiteral("目的地"),
                                [this] { TF_xz_xianl::pick(QStringLiteral("F_yw_zdlist"), this); });
    // The field can be typed into as well as filled from the route pick list.
    edit3->setReadOnly(false);
    frame->filterBreak();
    const QStringList fields = {"运单号", "货物编号", "单据类型", "单据状态", "线路", "发货人", "发货单位", "收货人",
                                "收货单位", "托运方式"};
    QList<FieldChoice> choices;
    for (const QString &f : fields)
        choices.append({f, f});
    // The chosen field, with editc, gives the fourth LIKE condition of the quick query; 运单号 is the
    // default.
    editb = frame->addFieldChooser(QStringLiteral("editb"), choices, QStringLiteral("运单号"));
    editc = frame->addText(QStringLiteral("editc"), QString());
    Edit5 = frame->addBranchScope(QStringLiteral("Edit5"), QStringLiteral("Check1"));
    frame->filterBreak();

    // The find panel runs Buttonz5Click, listing newest 托运日期 first.
    frame->addFindPanel(WaybillFindColumns(), QStringLiteral("运单号"), true, [this] { Buttonz5Click(); });
}

void TF_yw_zdlist::buildGrids()
{
    SetUpWaybillGrid(MainGrid, CDS_SQL, waybillColumns());
    MainGrid2 = AddStockGrid(this, frame, QStringLiteral("MainGrid2"), CDS_SQL1, stockColumns());
    // The entry's caption is refreshed on aboutToShow to match whether the title panel is hidden.
    QAction *title = MainGrid2->popupMenu()->addAction(QStringLiteral("隐藏标题"));
    connect(title, &QAction::triggered, this, [this] { frame->actTitle->trigger(); });
    connect(MainGrid2->popupMenu(), &QMenu::aboutToShow, this, [this, title] {
        title->setText(frame->titlePanel->isHidden() ? QStringLiteral("显示标题") : QStringLiteral("隐藏标题"));
    });

    // Double-clicking opens the current waybill read-only, and only when the set has rows.
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] {
        if (!CDS_SQL->isEmpty())
            openReadOnly();
    });
    connect(MainGrid2, &DataGrid::rowDoubleClicked, this, [this] {
        if (!CDS_SQL1->isEmpty())
            openReadOnly();
    });
    // The two handlers react only for the visible view and never while m_querying is set, so moves
    // in the hidden set or during a reload leave the commands alone.
    connect(CDS_SQL, &DataSet::currentChanged, this, [this](int row) {
        if (!m_querying && row >= 0 && !stockShown())
            applyRowState();
    });
    connect(CDS_SQL1, &DataSet::currentChanged, this, [this](int row) {
        if (!m_querying && row >= 0 && stockShown())
            applyRowState();
    });
}

// The stock view counts as shown whenever MainGrid2 is not hidden.
bool TF_yw_zdlist::stockShown() const { return !MainGrid2->isHidden(); }

void TF_yw_zdlist::showStock(bool on)
{
    MainGrid->setVisible(!on);
    MainGrid2->setVisible(on);
}

// --- Queries -----------------------------------------------------------------

QString TF_yw_zdlist::selectList(const QString &table) const
{
    // Only what the grid shows and the commands read: a month of a large
    // company is tens of thousands of rows.
    const QStringList present = tableColumns(table);
    // The extra columns come first, then the grid's fields in order, with duplicates dropped. ID
    // is always kept even when the schema does not list it; any other name missing from the
    // table's schema is left out, which is how the voided table gets only its own columns.
    QStringList names = kWaybillExtras;
    for (const GridColumn &c : waybillColumns())
        if (!names.contains(c.field))
            names << c.field;
    QStringList out;
    for (const QString &n : std::as_const(names))
        if (n == QLatin1String("ID") || present.contains(n))
            out << n;
    return out.join(QStringLiteral(", "));
}

// True exactly for the queries whose statementFor branch calls dateRange, so the menu mark matches
// the SQL.
bool TF_yw_zdlist::readsDates(Query q)
{
    switch (q) {
    case Query::Quick:
    case Query::ToThisBranch:
    case Query::Audited:
    case Query::All:
    case Query::TransferOut:
    case Query::TransferIn: return true;
    default: return false;
    }
}

TF_yw_zdlist::Statement TF_yw_zdlist::statementFor(Query q) const
{
    const QString d1 = date1->text().trimmed();
    const QString d2 = date2->text().trimmed();
    // today is parsed as yyyy-MM-dd, and dayRange formats its dates back in that form.
    const QDate today = QDate::fromString(ServerClock::today(), QStringLiteral("yyyy-MM-dd"));
    auto day = [](const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    QString table = kWaybills;
    // The branch column the Edit5 scope is applied to: Filiale1 by default, Filiale2 for
    // ToThisBranch and TransferIn.
    QString branch = QStringLiteral("Filiale1");
    SqlWhere w;
    auto dateRange = [&] { w.add(QStringLiteral("托运日期 BETWEEN ? AND ?"), {d1, d2}); };
    // Ranges on 托运日期 use its index; the same days as a LIKE on 文本日期.
    auto dayRange = [&](const QDate &from, const QDate &until) {
        // A half-open range. A today in February gives the 1st of February up to, but not
        // including, the 1st of March.
        w.add(QStringLiteral("托运日期>=? AND 托运日期<?"), {day(from), day(until)});
    };
    switch (q) {
    case Query::Quick:
    case Query::ToThisBranch:
        dateRange();
        w.contains(QStringLiteral("收货网点"), edit1->currentText().trimmed())
            .contains(editb->column(), editc->text().trimmed())
            .contains(QStringLiteral("目的网点"), edit2->currentText().trimmed())
            .contains(QStringLiteral("目的站"), edit3->text().trimmed());
        // ToThisBranch shares the quick conditions and differs only in the scoped branch column.
        if (q == Query::ToThisBranch)
            branch = QStringLiteral("Filiale2");
        break;
    case Query::Loading: w.equals(QStringLiteral("单据状态"), QStringLiteral("正在配载")); break;
    case Query::InTransit: w.equals(QStringLiteral("单据状态"), QStringLiteral("完全发货")); break;
    case Query::AtDestination: w.equals(QStringLiteral("单据状态"), QStringLiteral("在目的仓")); break;
    case Query::Unsigned: w.equals(QStringLiteral("签收标志"), QStringLiteral("0")); break;
    case Query::NoReceipt: w.equals(QStringLiteral("已回单"), 0); break;
    case Query::Unsettled: w.equals(QStringLiteral("运单核销标志"), QStringLiteral("0")); break;
    case Query::Unaudited: w.equals(QStringLiteral("已审核"), 0); break;
    case Query::Audited:
        dateRange();
        w.equals(QStringLiteral("已审核"), 1);
        break;
    case Query::All: dateRange(); break;
    case Query::TransferOut:
    case Query::TransferIn:
        dateRange();
        w.equals(QStringLiteral("中转标识"), QStringLiteral("1"));
        if (q == Query::TransferIn)
            branch = QStringLiteral("Filiale2");
        break;
    case Query::Today: dayRange(today, today.addDays(1)); break;
    case Query::ThisMonth: {
        const QDate first(today.year(), today.month(), 1);
        dayRange(first, first.addMonths(1));
        break;
    }
    case Query::ThisYear: dayRange(QDate(today.year(), 1, 1), QDate(today.year() + 1, 1, 1)); break;
    // The voided list takes no date or state condition; only the table and its column list change.
    case Query::Voided: table = kVoided; break;
    }
    // Every query, the voided one included, ends with the branch scope of Edit5 and Check1.
    w.add(Edit5->clause(branch));
    // The rows are sorted ascending by 运单号 in FetchWaybillRows, not by the database.
    return {QStringLiteral("select %1 from %2%3").arg(selectList(table), table, w.text()), w.params(),
            QStringLiteral("运单号")};
}

TF_yw_zdlist::Statement TF_yw_zdlist::findStatement() const
{
    SqlWhere w;
    // Scoped on Filiale1 by the find panel's own scope, not by Edit5.
    w.add(frame->findPanel->condition()).add(frame->findPanel->scope->clause(QStringLiteral("Filiale1")));
    return {QStringLiteral("select %1 from 发货单%2").arg(selectList(kWaybills), w.text()), w.params(),
            QStringLiteral("托运日期"), true};
}

TF_yw_zdlist::Statement TF_yw_zdlist::stockStatement() const
{
    // Scoped by the waybill's creating branch (b.Filiale1): a branch sees the
    // stock of its own waybills wherever it is held. The loading window is the
    // one that lists by holding branch.
    QStringList cols{QStringLiteral("a.ID"), QStringLiteral("a.运单号"), QStringLiteral("a.单据类型"),
                     QStringLiteral("a.已发数量"), QStringLiteral("a.库存数量")};
    for (const GridColumn &c : stockColumns())
        if (!QStringList{"运单号", "单据类型", "库存数量"}.contains(c.field))
            cols << QStringLiteral("b.") + c.field;
    // Only a clause that begins with the column name gets the b. prefix; a clause that starts
    // otherwise is used as it is.
    SqlClause scope = Edit5->clause(QStringLiteral("Filiale1"));
    if (scope.text.startsWith(QLatin1String("Filiale1")))
        scope.text.prepend(QStringLiteral("b."));
    SqlWhere w;
    w.add(scope);
    // A left join, so a 库存表 row is listed even without a matching 发货单 row unless the scope
    // excludes it. Here the database does the ordering.
    return {QStringLiteral("select %1 from 库存表 a left join 发货单 b on a.运单号=b.运单号%2 ORDER BY a.运单号")
                .arg(cols.join(QStringLiteral(", ")), w.text()),
            w.params()};
}

// An empty text means the query runs without asking; Today and the state lists never ask.
QString TF_yw_zdlist::questionFor(Query q) const
{
    const QString d1 = date1->text().trimmed();
    const QString d2 = date2->text().trimmed();
    const QString today = ServerClock::today();
    switch (q) {
    case Query::ToThisBranch:
        return QStringLiteral("确定要查询日期 %1 至 %2 到达本点的数据？").arg(d1, d2);
    case Query::Audited:
    case Query::All:
        return QStringLiteral("确定要查询日期 %1 至 %2 的数据？").arg(d1, d2);
    case Query::TransferOut:
        return QStringLiteral("确定要以始发网点查询日期 %1 至 %2 的所有中转数据？").arg(d1, d2);
    case Query::TransferIn:
        return QStringLiteral("确定要以目的网点查询日期 %1 至 %2 的所有中转数据？").arg(d1, d2);
    case Query::ThisMonth:
        // left(7) of a yyyy-MM-dd today gives its year and month.
        return QStringLiteral("确定要查询日期 %1 的数据？").arg(today.left(7));
    case Query::ThisYear:
        return QStringLiteral("确定要查询日期 %1 年的数据？").arg(today.left(4));
    default:
        return QString();
    }
}

bool TF_yw_zdlist::runQuery(Query q)
{
    const QString ask = questionFor(q);
    if (!ask.isEmpty() && !Msg::question(ask, kAsk, this))
        return false;
    // Records whether the list holds 发货单作废表 rows, which reloadWaybill must not patch from 发货单.
    m_voided = q == Query::Voided;
    return runWaybillStatement(statementFor(q));
}

bool TF_yw_zdlist::Buttonz5Click()
{
    m_voided = false;
    return runWaybillStatement(findStatement());
}

RowSet TF_yw_zdlist::fetch(const Statement &s) const { return FetchWaybillRows(*CDS_SQL->connection(), s); }

// Always returns true on success; any failure leaves by the rethrown exception.
bool TF_yw_zdlist::runWaybillStatement(const Statement &s)
{
    // Set before the rows are replaced so that currentChanged does not look up a row state for
    // every intermediate row.
    m_querying = true;
    {
        ListFrame::Busy busy(frame);
        CDS_SQL->close();
        try {
            // The Busy guard lasts only for the fetch, so the busy state ends on success and on a
            // throw.
            CDS_SQL->setRows(fetch(s));
        } catch (...) {
            // Nothing is listed, so nothing may act on a row.
            m_querying = false;
            frame->setRowCommandsEnabled(false);
            throw;
        }
    }
    // Recorded only after a successful fetch, so 刷新 repeats the last statement that listed.
    m_last = s;
    m_querying = false;
    // Any waybill query switches back from the stock view before the empty-result check and the
    // row rule.
    showStock(false);
    AClick();
    return true;
}

QString TF_yw_zdlist::queryToolTable() const { return kWaybills; }
QString TF_yw_zdlist::queryToolBranchColumn() const { return QStringLiteral("Filiale1"); }
const BranchScope *TF_yw_zdlist::queryToolScope() const { return Edit5; }

bool TF_yw_zdlist::runQueryToolCondition(const SqlClause &condition)
{
    m_voided = false;
    runWaybillStatement({QStringLiteral("select %1 from %2 where %3").arg(selectList(kWaybills), kWaybills, condition.text),
                         condition.params, QStringLiteral("运单号")});
    // The answer the query tool gets is whether anything was listed.
    return !CDS_SQL->isEmpty();
}

void TF_yw_zdlist::AClick()
{
    // The row rule runs only when frame->checkEmpty returns true.
    if (frame->checkEmpty())
        applyRowState();
}

bool TF_yw_zdlist::listStock()
{
    // The stock grid is switched in before the query, so an empty result still shows the stock
    // view.
    m_exportStock->setEnabled(true);
    frame->findPanel->hide();
    showStock(true);
    {
        ListFrame::Busy busy(frame);
        m_querying = true;
        const Statement s = stockStatement();
        try {
            CDS_SQL1->close();
            CDS_SQL1->open(s.sql, s.params);
        } catch (...) {
            m_querying = false;
            throw;
        }
        m_querying = false;
    }
    const bool rows = !CDS_SQL1->isEmpty();
    if (!rows)
        Msg::information(QStringLiteral("没有相关数据！"), kListTitle, this);
    // The grid is enabled only when it holds rows.
    MainGrid2->setEnabled(rows);
    applyRowState();
    return rows;
}

void TF_yw_zdlist::bbshuaxinClick()
{
    // Only views holding rows run their query again; no empty-result check.
    m_querying = true;
    try {
        if (!CDS_SQL->isEmpty()) {
            // Keeps the cursor near where it was: on row 7 with 5 rows now returned, it moves to
            // row 4.
            const int row = CDS_SQL->recNo();
            CDS_SQL->setRows(fetch(m_last));
            if (row >= 0)
                CDS_SQL->moveTo(qMin(row, CDS_SQL->recordCount() - 1));
        }
        // The stock view is reopened only when it holds rows, just like the waybill view.
        if (!CDS_SQL1->isEmpty())
            CDS_SQL1->reopen();
    } catch (...) {
        m_querying = false;
        throw;
    }
    m_querying = false;
    applyRowState();
}

QString TF_yw_zdlist::currentNumber() const
{
    // Reads the number from whichever view is visible, so every command acts on the row the clerk
    // sees.
    const DataSet *ds = stockShown() ? CDS_SQL1 : CDS_SQL;
    if (ds->recNo() < 0)
        return QString();
    return ds->trimmed(QStringLiteral("运单号"));
}

// Sets only these six; 打印, 刷新 and 赔款 keep whatever state they had.
void TF_yw_zdlist::setSixCommands(const RowCommands &c)
{
    frame->setCommandEnabled(QStringLiteral("bbxiugai"), c.modify);
    frame->setCommandEnabled(QStringLiteral("bbzuofei"), c.voidIt);
    frame->setCommandEnabled(QStringLiteral("bbshenhe"), c.audit);
    frame->setCommandEnabled(QStringLiteral("bbpeizai"), c.load);
    frame->setCommandEnabled(QStringLiteral("bbqianshou"), c.signOff);
    frame->setCommandEnabled(QStringLiteral("bbhuidan"), c.receipt);
}

void TF_yw_zdlist::applyRowState()
{
    const QString number = currentNumber();
    RowCommands c;
    if (!number.isEmpty()) {
        // Reads the state from 发货单 rather than the listed row, so a change saved from another
        // window or workstation is reflected. A waybill that no longer reads back gets the default
        // RowCommands.
        const RowSet rs = CDS_SQL->connection()->query(
            QStringLiteral("select 单据状态, 要求回单 from 发货单 where 运单号=?"), {number});
        if (!rs.rows.isEmpty())
            c = RowStateCommands(rs.rows.first().value(0).toString(), rs.rows.first().value(1).toString());
    }
    setSixCommands(c);
}

void TF_yw_zdlist::reloadWaybill(const QString &number)
{
    const RowSet fresh = CDS_SQL->connection()->query(
        QStringLiteral("select %1 from 发货单 where 运单号=?").arg(selectList(kWaybills)), {number});
    m_querying = true;
    // A voided list is not patched, because its rows come from another table.
    if (!m_voided)
        patchRows(CDS_SQL, number, fresh);
    if (fresh.rows.isEmpty()) {
        // Its stock went with it.
        patchRows(CDS_SQL1, number, fresh);
    } else if (CDS_SQL1->isOpen()) {
        RowSet stock = fresh;
        // Blanking these names makes patchRows find no fresh value for them, so the stock row
        // keeps its own 单据类型 and quantities.
        for (QString &c : stock.columns)
            if (QStringList{"单据类型", "库存数量", "已发数量"}.contains(c))
                c.clear(); // the stock row's own values stay
        patchRows(CDS_SQL1, number, stock);
        // A stock row that left 库存表 (signed off, loaded) leaves the view.
        QSet<QString> held;
        for (const auto &r : CDS_SQL->connection()->query(QStringLiteral("select ID from 库存表 where 运单号=?"), {number}).rows)
            held.insert(r.value(0).toString());
        dropStockRows(CDS_SQL1, number, held);
    }
    m_querying = false;
    applyRowState();
}

// --- Commands ----------------------------------------------------------------

QAction *TF_yw_zdlist::auditAction(bool all, bool confirm) const
{
    // Index = (all ? 2 : 0) + (confirm ? 0 : 1), following the audits table: single confirm 0,
    // single cancel 1, batch confirm 2, batch cancel 3.
    return m_auditActions.value((all ? 2 : 0) + (confirm ? 0 : 1));
}

QAction *TF_yw_zdlist::printAction(const QString &caption) const
{
    for (QAction *a : m_printActions)
        if (a->text() == caption)
            return a;
    return nullptr;
}

void TF_yw_zdlist::bbAddClick() { OpenNewWaybill(this); }

bool TF_yw_zdlist::bbxiugaiClick()
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return false;
    // The flags as stored now, not as listed: another workstation may have settled it.
    const QString refusal = ModifyRefusal(*CDS_SQL->connection(), number);
    if (!refusal.isEmpty()) {
        Msg::information(refusal, kInfoTitle, this);
        return false;
    }
    // true opens the stored waybill for editing; openReadOnly passes false.
    OpenStoredWaybill(number, true, this);
    return true;
}

void TF_yw_zdlist::openReadOnly()
{
    const QString number = currentNumber();
    if (!number.isEmpty())
        OpenStoredWaybill(number, false, this);
}

bool TF_yw_zdlist::auditOne(bool confirm)
{
    if (!CheckRight(QStringLiteral("审核权限")))
        return false;
    const QString number = currentNumber();
    if (number.isEmpty())
        return false;
    DbConnection &db = *CDS_SQL->connection();
    // An invalid value means no 发货单 row has this number.
    const QVariant audited = db.scalar(QStringLiteral("select 已审核 from 发货单 where 运单号=?"), {number});
    if (!audited.isValid()) {
        Msg::information(QStringLiteral("运单 %1 不存在！").arg(number), kInfoTitle, this);
        return false;
    }
    // The audit flag is compared as trimmed text; a value other than "1" or "0" passes both checks
    // and goes on to the question.
    if (confirm && audited.toString().trimmed() == QLatin1String("1")) {
        Msg::information(QStringLiteral("该运单已经被审核"), kInfoTitle, this);
        return false;
    }
    if (!confirm && audited.toString().trimmed() == QLatin1String("0")) {
        Msg::information(QStringLiteral("该运单还没有被审核"), kInfoTitle, this);
        return false;
    }
    if (!Msg::question(confirm ? QStringLiteral("注意：是否确认(单笔)审核此运单？")
                               : QStringLiteral("注意：是否确定取消(单笔)审核此运单？"),
                       kAsk, this, Msg::Icon::None))
        return false;
    // On a false result the clerk is told the row is gone and the view is patched to match.
    if (!AuditLogged(db, number, confirm, windowTitle())) {
        Msg::information(UiServices::rowGoneText(), kInfoTitle, this);
        reloadWaybill(number);
        return false;
    }
    Msg::information(confirm ? QStringLiteral("运单(单笔)审核成功") : QStringLiteral("运单(单笔)取消审核成功"),
                     kInfoTitle, this);
    reloadWaybill(number);
    return true;
}

bool TF_yw_zdlist::auditAll(bool confirm)
{
    if (!CheckRight(QStringLiteral("审核权限")))
        return false;
    if (!Msg::question(confirm ? QStringLiteral("注意：是否确定确认(批量)审核此运单？")
                               : QStringLiteral("注意：是否确定确认取消(批量)审核此运单？"),
                       kAsk, this, Msg::Icon::None))
        return false;
    // The waybills of the shown view, in one transaction.
    DataSet *ds = stockShown() ? CDS_SQL1 : CDS_SQL;
    // Each number is taken once, in the view's order, since the stock view can list one waybill on
    // several rows.
    QStringList numbers;
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QString n = ds->valueAt(r, QStringLiteral("运单号")).toString().trimmed();
        if (!n.isEmpty() && !numbers.contains(n))
            numbers << n;
    }
    DbConnection &db = *CDS_SQL->connection();
    {
        Transaction tx(db);
        // Every write and the log row go through one transaction, committed after the loop.
        for (const QString &n : std::as_const(numbers)) {
            if (confirm)
                // Only those not audited ("0"); any other value stays as it is.
                db.exec(QStringLiteral("update 发货单 set 已审核=1, 审核人=?, 审核日期=? where 运单号=? and 已审核=0"),
                        {FrmQdck->User_Name, ServerClock::today(), n});
            else
                // The single cancel's write; one log row for the batch, below.
                SetAudit(db, n, false);
        }
        // One log row for the whole batch, with no waybill number.
        F_report->log(QString(), confirm ? QStringLiteral("批量审核运单") : QStringLiteral("批量取消审核运单"),
                      QStringLiteral("审核"), windowTitle());
        tx.commit();
    }
    Msg::information(confirm ? QStringLiteral("运单(批量)审核成功") : QStringLiteral("运单取消(批量)审核成功"),
                     kInfoTitle, this);
    // The view shows what was written.
    bbshuaxinClick();
    return true;
}

bool TF_yw_zdlist::bbzuofeiClick()
{
    // Voiding is gated on the 撤消作废 right.
    if (!CheckRight(QStringLiteral("撤消作废")))
        return false;
    const QString number = currentNumber();
    if (number.isEmpty())
        return false;
    DbConnection &db = *CDS_SQL->connection();
    // Checked before asking, so the clerk is not asked about a waybill that cannot be voided.
    QString refusal = waybill::voidRefusal(db, number);
    if (!refusal.isEmpty()) {
        Msg::information(refusal, kInfoTitle, this);
        return false;
    }
    if (!Msg::question(QStringLiteral("注意：是否确定作废运单 %1 吗？").arg(number), kAsk, this, Msg::Icon::None))
        return false;
    // voidWaybill receives the log write as a callback and returns a non-empty refusal text when
    // it does not void.
    refusal = waybill::voidWaybill(db, number, [&] {
        F_report->log(number, QStringLiteral("作废运单"), QStringLiteral("作废"), windowTitle());
    });
    if (!refusal.isEmpty()) {
        Msg::information(refusal, kInfoTitle, this);
        return false;
    }
    // When the waybill no longer reads back from 发货单, reloadWaybill drops its rows from both
    // views.
    reloadWaybill(number);
    Msg::information(QStringLiteral("该运单作废成功"), kInfoTitle, this);
    return true;
}

void TF_yw_zdlist::printList(bool transfer)
{
    // Checked here too because the transfer entry is in no menu and can be triggered from code.
    if (!frame->isCommandEnabled(QStringLiteral("bbPrint")))
        return;
    if (transfer)
        F_report->PrintFromTemplate(QStringLiteral("专用报表"), QStringLiteral("中转清单"), QString(), windowTitle(),
                                    CDS_SQL->model());
    else
        F_report->PrintFromTemplate(QStringLiteral("业务"), QStringLiteral("收货开单清单"), QString(), windowTitle(),
                                    CDS_SQL->model());
}

void TF_yw_zdlist::printLabels()
{
    const QString number = currentNumber();
    if (number.isEmpty() || !CheckRight(QStringLiteral("打印权限")))
        return;
    // The waybill as stored now, not as listed.
    const RowSet w = CDS_SQL->connection()->query(
        QStringLiteral("select 货物编号, 品名, 运单号, 库存数量, 总重量, 目的站, 收货人 from 发货单 where 运单号=?"), {number});
    if (w.rows.isEmpty()) {
        Msg::information(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), kInfoTitle, this);
        return;
    }
    QVariantMap values;
    const QStringList controls{"huohao", "pinming", "danhao", "jians", "zhongl", "mudz", "shouhr"};
    // Filled by position, so the controls list must follow the select order: huohao takes 货物编号,
    // jians takes 库存数量, shouhr takes 收货人.
    for (int i = 0; i < controls.size(); ++i)
        values.insert(controls[i], w.rows[0][i].toString().trimmed());
    Commands::runTarget(QStringLiteral("TF_yw_hwbq"), values);
}

void TF_yw_zdlist::exportGrid(bool stock)
{
    if (!CheckRight(QStringLiteral("导出权限")))
        return;
    const auto &hook = UiServices::hooks().exportGrid;
    // Without an export hook the command does nothing.
    if (!hook)
        return;
    DataGrid *grid = stock ? MainGrid2 : MainGrid;
    // The stock export always uses the fixed name 库存表.xlsx; the waybill export is named after the
    // window title.
    const QString name = stock ? QStringLiteral("库存表.xlsx") : windowTitle() + QStringLiteral(".xlsx");
    // Logged only when a file was written.
    if (hook(this, grid->flatModel(), name))
        F_report->log(QString(), stock ? QStringLiteral("报表名称:库存清单") : QStringLiteral("报表名称:收货清单"),
                      QStringLiteral("导出"), windowTitle());
}
