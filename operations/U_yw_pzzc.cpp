/*
 * The loading window for one trip order. start locks the order on the server and checks that it is
 * still open. It then lists stock in CDS_SQL and the order's staged rows of 临时_库存表 in ADO_SQL.
 * Each command that changes staging first passes lockHeld, which retakes the lock after a
 * reconnect. 加入, 全加, 移出, 全移 and 分装 move rows between stock and staging and reread both lists.
 * 添加到《配载稿》 commits the staging to the trip and refreshes an open order window. Any close runs
 * closeDown, which returns staged rows to stock and releases the lock held in m_locked and
 * m_lockSession.
 */
#include "operations/U_yw_pzzc.h"
#include "operations/U_yw_hwfz.h"
#include "waybill/U_yw_wtd.h"
#include "waybill/orderlock.h"
#include "waybill/ordertotals.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "shell/commands.h"
#include "platform/db/dataset.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

QPointer<TF_yw_pzzc> F_yw_pzzc;

namespace {

const QString kInfo = QStringLiteral("提示信息");
const QString kAllPlaces = QStringLiteral("<所有地点>");

DbConnection &db() { return DM->ADOAccess; }

// The grid columns of both lists; 已发数量 is "装车数量" below.
QList<GridColumn> listColumns(bool staging)
{
    // The first column counts rows, labelled 条数 in staging and 票数 in stock.
    QList<GridColumn> c{
        GridColumn::text("运单号").count(staging ? QStringLiteral("条数: 0") : QStringLiteral("票数: 0")),
        GridColumn::text("单据类型"),
        GridColumn::text("托运日期"),
        GridColumn::text("发货人", QStringLiteral("发货方名称")),
        GridColumn::text("收货人", QStringLiteral("收货方名称")),
        GridColumn::text("提货方式", QStringLiteral("提/送")),
        GridColumn::text("提送网点"),
        GridColumn::text("始发站"),
        GridColumn::text("目的站"),
        GridColumn::text("托运方式"),
        GridColumn::text("品名"),
        GridColumn::number("总数量"),
        GridColumn::number("库存数量").sum(),
        GridColumn::number("已发数量", staging ? QStringLiteral("装车数量") : QString()),
        GridColumn::number("总重量").sum(),
        GridColumn::number("总体积").sum(),
        GridColumn::number("运单总金额").sum(),
        GridColumn::text("付款方式"),
        GridColumn::number("中转费").sum(),
        GridColumn::number("代收货款").sum(),
        GridColumn::text("运输时限"),
        GridColumn::text("业务备注"),
        GridColumn::text("网点名称"),
        GridColumn::text("货物编号").hide(),
        GridColumn::text("网点编号").hide(),
    };
    if (!staging) {
        // Indexes 11 and 13 are 总数量 and 已发数量, and only the stock list sums them. Reordering the
        // list above must keep those two columns at these positions.
        c[11].sum();
        c[13].sum();
    }
    return c;
}

QStringList listFields()
{
    // Both lists select these same fields, so rows look alike in either list.
    QStringList out;
    for (const GridColumn &c : listColumns(false))
        out << c.field;
    // 包装 is read by the split dialog's fill, and Filiale1 is the holding branch.
    out << QStringLiteral("包装") << QStringLiteral("Filiale1"); // the split dialog's, the holder
    return out;
}

// Keeps the current row where it was when a list is read again.
void reopenKeeping(DataSet *ds)
{
    const int row = ds->recNo();
    ds->reopen();
    // Row 0 needs no move; a later row is clamped to the new last record. Example: row 5 with 3
    // records left moves to row 2.
    if (row > 0)
        ds->moveTo(qMin(row, ds->recordCount() - 1));
}

QList<QVariant> idsOf(const DataSet *ds)
{
    QList<QVariant> ids;
    // Every stock row's ID in list order, for 全加.
    for (int r = 0; r < ds->recordCount(); ++r)
        ids << ds->valueAt(r, QStringLiteral("ID"));
    return ids;
}

} // namespace

TF_yw_pzzc::TF_yw_pzzc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_yw_pzzc"));
    setWindowTitle(QStringLiteral("配载装车"));
    F_yw_pzzc = this;
    setUpFrame(this);

    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    // Only commands that change staging need the lock; 查询 and 退出 run without it.
    frame->addCommand(QStringLiteral("bbjiaru"), QStringLiteral("加入"), [this] { if (lockHeld()) bbjiaruClick(); });
    frame->addCommand(QStringLiteral("bbquanjia"), QStringLiteral("全加"), [this] { if (lockHeld()) bbquanjiaClick(); });
    frame->addCommand(QStringLiteral("bbyichu"), QStringLiteral("移出"), [this] { if (lockHeld()) bbyichuClick(); });
    frame->addCommand(QStringLiteral("bbquanyi"), QStringLiteral("全移"), [this] { if (lockHeld()) bbquanyiClick(); });
    frame->addCommand(QStringLiteral("bbfenzhuang"), QStringLiteral("分装"), [this] { if (lockHeld()) bbfenzhuangClick(); });
    frame->addCommand(QStringLiteral("bbpeizai"), QStringLiteral("添加到《配载稿》"), [this] { if (lockHeld()) bbpeizaiClick(); });
    frame->addCommand(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { bbExitClick(); });

    // Filters.
    Edit3 = frame->addBranchScope(QStringLiteral("Edit3"), QStringLiteral("Check1"), QStringLiteral("配载网点"));
    QStringList places{kAllPlaces};
    // The destinations are ordered by route and then ID, after the all-places entry.
    for (const auto &r : db().query(QStringLiteral("SELECT 到达地 FROM ZL_线路 ORDER BY 线路, ID")).rows)
        places << r.value(0).toString().trimmed();
    mudd = frame->addChoice(QStringLiteral("mudd"), QStringLiteral("目的地"), places);
    tyrq = new QCheckBox(QStringLiteral("托运日期"));
    tyrq->setObjectName(QStringLiteral("tyrq"));
    frame->addFilterWidget(tyrq);
    date1 = new DateEdit;
    date1->setObjectName(QStringLiteral("date1"));
    date2 = new DateEdit;
    date2->setObjectName(QStringLiteral("date2"));
    frame->addFilterWidget(date1);
    frame->addFilterWidget(date2, QStringLiteral("至"));
    // The date range is off until 托运日期 is ticked.
    date1->setEnabled(false);
    date2->setEnabled(false);
    connect(tyrq, &QCheckBox::toggled, this, [this](bool on) { tickDates(on); });
    frame->filterBreak();
    djlx = frame->addChoice(QStringLiteral("djlx"), QStringLiteral("单据类型"),
                            {QStringLiteral("<所有单据>"), QStringLiteral("发货单"), QStringLiteral("到货单"),
                             QStringLiteral("中转单")});
    QList<FieldChoice> fields;
    for (const char *f : {"运单号", "货物编号", "单据类型", "单据状态", "线路", "发货人", "发货单位", "收货人",
                          "收货单位", "托运方式"})
        fields.append({QString::fromUtf8(f), QString::fromUtf8(f)});
    cxzd = frame->addFieldChooser(QStringLiteral("cxzd"), fields, QStringLiteral("运单号"), QStringLiteral("查询字段"));
    cxnr = frame->addText(QStringLiteral("cxnr"), QStringLiteral("查询内容"));

    // The stock list above, the staging list below.
    MainGrid->setDataSet(CDS_SQL);
    MainGrid->setColumns(listColumns(false));
    // Stock rows are coloured by 库存数量 and staged rows by 已发数量.
    MainGrid->setRowColour([this](int row) { return orders::partLeftColour(CDS_SQL, row, QStringLiteral("库存数量")); });
    connect(MainGrid, &DataGrid::rowDoubleClicked, this, [this] { openWaybill(CDS_SQL); });

    ADO_SQL = new DataSet(&db(), this);
    ADO_SQL->setObjectName(QStringLiteral("ADO_SQL"));
    auto *caption = new QLabel(QStringLiteral("配载稿"), frame);
    frame->contentLayout->addWidget(caption);
    MainGrid2 = new DataGrid(frame);
    MainGrid2->setObjectName(QStringLiteral("MainGrid2"));
    MainGrid2->setDataSet(ADO_SQL);
    MainGrid2->setColumns(listColumns(true));
    MainGrid2->setRowColour([this](int row) { return orders::partLeftColour(ADO_SQL, row, QStringLiteral("已发数量")); });
    connect(MainGrid2, &DataGrid::rowDoubleClicked, this, [this] { openWaybill(ADO_SQL); });
    frame->contentLayout->addWidget(MainGrid2);
    frame->contentLayout->setStretchFactor(MainGrid, 3);
    frame->contentLayout->setStretchFactor(MainGrid2, 2);

    // Escape leaves as 退出 does, asking first while rows are staged; with
    // none it closes nothing, as in every work dialog.
    installDialogKeys(this, [this] {
        if (ADO_SQL->isOpen() && !ADO_SQL->isEmpty())
            bbExitClick();
    });

    resize(1100, 700);
}

// The destructor also runs closeDown, so a window destroyed without done still returns its rows;
// m_closing keeps the cleanup from running twice.
TF_yw_pzzc::~TF_yw_pzzc() { closeDown(); }

void TF_yw_pzzc::release()
{
    if (!m_locked)
        return;
    // The flag is cleared before unlocking, so a failed unlock does not leave it set.
    m_locked = false;
    try {
        orders::unlockOrder(db(), m_trip.order);
    } catch (const DbError &) {
        // A lost connection has dropped the lock with it.
    }
}

// The lock lives with the server session: after a reconnect it is taken
// again, and when another workstation has it by then, the window closes.
bool TF_yw_pzzc::lockHeld()
{
    if (!m_locked)
        return false;
    // Off PostgreSQL the lock is taken as held without any check.
    if (!db().dialect().isPostgres())
        return true;
    // One round trip finds a lost connection and opens a new one.
    db().scalar(QStringLiteral("select 1"));
    // The same session means the lock taken earlier is still this window's.
    if (db().session() == m_lockSession)
        return true;
    if (orders::lockOrder(db(), m_trip.order)) {
        // The new session is recorded so the next check passes without relocking.
        m_lockSession = db().session();
        return true;
    }
    // Another workstation holds the order. m_locked is already false, so the closeDown run by
    // reject neither touches the staged rows nor unlocks.
    m_locked = false;
    Msg::information(orders::orderBusyText(), kInfo, this);
    reject();
    return false;
}

bool TF_yw_pzzc::start(const loading::Trip &trip)
{
    if (m_locked)
        return false; // one trip per window
    m_trip = trip;
    // When the lock is refused, the user is told and nothing is staged or listed.
    if (!orders::lockOrder(db(), m_trip.order)) {
        Msg::information(orders::orderBusyText(), kInfo, this);
        return false;
    }
    m_locked = true;
    // The session is recorded so lockHeld can spot a reconnect.
    m_lockSession = db().session();
    // The order as the server has it now, not as the order window read it.
    orders::OrderGate gate = orders::OrderGate::Open;
    {
        // The transaction's scope ends with this block, before the stock is read.
        Transaction tx(db());
        gate = orders::takeOpenOrder(db(), m_trip.order);
    }
    if (gate != orders::OrderGate::Open) {
        // Rows a failed closing left staged go back with the lock.
        closeDown();
        Msg::information(orders::orderGateText(gate), kInfo, this);
        return false;
    }
    // The first list comes from the branch and the trip's destination, not from the filter
    // widgets.
    const SqlClause w = loading::openingWhere(Edit3->branchCode(), m_trip.destination);
    frame->runQuery(loading::stockSelect(listFields()) + w.text + loading::stockOrder(), w.params, false);
    openStaging();
    // The commands are enabled to match what the two lists now hold.
    AClick();
    return true;
}

void TF_yw_pzzc::open(const QString &orderNumber)
{
    loading::Trip trip;
    const QString number = orderNumber.trimmed();
    // When the order window shows this order, the trip is taken from its edits as they stand;
    // otherwise it is read from the server.
    if (F_yw_wtd && F_yw_wtd->Edit1->text().trimmed() == number) {
        TF_yw_wtd *w = F_yw_wtd;
        trip.order = number;
        trip.destination = w->edit3->text().trimmed();
        trip.carrier = w->edit4->text().trimmed();
        trip.phone = w->edit7->text().trimmed();
        trip.plate = w->edit6->text().trimmed();
        trip.peerNumber = w->thdh->text().trimmed();
        trip.driverTrip = w->RButton1->isChecked();
    } else {
        trip = loading::tripOf(db(), number);
    }
    // The dialog is parented to the order window (null when none) and lives on the stack; a failed
    // start returns without showing it.
    TF_yw_pzzc dlg(F_yw_wtd);
    if (!dlg.start(trip))
        return;
    Modal::exec(&dlg);
}

void TF_yw_pzzc::openStaging()
{
    QStringList cols{QStringLiteral("ID")};
    cols << listFields();
    // The staged rows of this order only, in ID order, with ID first for 移出.
    ADO_SQL->open(QStringLiteral("SELECT %1 FROM 临时_库存表 WHERE 委托单号=? ORDER BY ID").arg(cols.join(u',')),
                  {m_trip.order});
}

void TF_yw_pzzc::rereadStock() { reopenKeeping(CDS_SQL); }

void TF_yw_pzzc::tickDates(bool on)
{
    date1->setEnabled(on);
    date2->setEnabled(on);
    if (!on)
        return;
    // Today is the date part of the server clock, so ticking 托运日期 on the 17th of a month sets a
    // range from the 1st to the 17th.
    const QDate today = QDate::fromString(ServerClock::timestamp().left(10), QStringLiteral("yyyy-MM-dd"));
    date1->setDate(QDate(today.year(), today.month(), 1));
    date2->setDate(today);
}

loading::StockFilter TF_yw_pzzc::filter() const
{
    loading::StockFilter f;
    f.branch = Edit3->branchCode();
    f.withSubBranches = Edit3->includeSub();
    f.destination = mudd->currentText().trimmed();
    f.byDate = tyrq->isChecked();
    // The dates go in even when unticked; byDate tells whether they apply.
    f.from = date1->text().trimmed();
    f.to = date2->text().trimmed();
    f.kind = djlx->currentText().trimmed();
    f.field = cxzd->column();
    f.text = cxnr->text().trimmed();
    return f;
}

void TF_yw_pzzc::AClick()
{
    // Stock commands need stock rows; staging commands need an open staging list with rows.
    const bool stock = !CDS_SQL->isEmpty();
    const bool staged = ADO_SQL->isOpen() && !ADO_SQL->isEmpty();
    for (const char *c : {"bbjiaru", "bbquanjia", "bbfenzhuang"})
        frame->setCommandEnabled(QString::fromUtf8(c), stock);
    for (const char *c : {"bbyichu", "bbquanyi", "bbpeizai"})
        frame->setCommandEnabled(QString::fromUtf8(c), staged);
}

void TF_yw_pzzc::bbchaxClick()
{
    const SqlClause w = loading::stockWhere(filter());
    // 查询 applies the full filter, unlike the opening list.
    frame->runQuery(loading::stockSelect(listFields()) + w.text + loading::stockOrder(), w.params, true);
    AClick();
}

void TF_yw_pzzc::bbjiaruClick()
{
    if (CDS_SQL->isEmpty())
        return;
    // Whether the trip takes arrived goods is the order's, decided in the command.
    const loading::Outcome o = loading::addRow(db(), m_trip, CDS_SQL->value(QStringLiteral("ID")));
    // An order-level refusal ends here, perhaps closing the window; any other outcome falls
    // through to the rereads below.
    if (orderRefused(o))
        return;
    if (o == loading::Outcome::DriverRefused)
        Msg::information(loading::driverRefusedText(), kInfo, this);
    else if (o == loading::Outcome::Gone)
        Msg::information(loading::goneText(), kInfo, this);
    // Both lists are reread because the row has moved between them.
    rereadStock();
    openStaging();
    AClick();
}

void TF_yw_pzzc::bbquanjiaClick()
{
    if (CDS_SQL->isEmpty())
        return;
    loading::Outcome refused = loading::Outcome::Done;
    loading::addRows(db(), m_trip, idsOf(CDS_SQL), &refused);
    // Only an order-level refusal is checked; otherwise both lists are reread.
    if (orderRefused(refused))
        return;
    rereadStock();
    openStaging();
    AClick();
}

void TF_yw_pzzc::bbyichuClick()
{
    if (ADO_SQL->isEmpty())
        return;
    // A staged row already gone gets a message, and the lists are reread either way.
    if (!loading::removeRow(db(), m_trip.order, ADO_SQL->value(QStringLiteral("ID"))))
        Msg::information(loading::goneText(), kInfo, this);
    reopenKeeping(ADO_SQL);
    rereadStock();
    AClick();
}

void TF_yw_pzzc::bbquanyiClick()
{
    // Every staged row goes back, and 查询 runs again with the current filter.
    loading::removeAll(db(), m_trip.order);
    openStaging();
    bbchaxClick();
}

void TF_yw_pzzc::bbfenzhuangClick()
{
    if (CDS_SQL->isEmpty())
        return;
    // Whether the trip takes arrived goods is decided by the split, on the
    // order it takes.
    TF_yw_hwfz dlg(this);
    dlg.fill(*CDS_SQL);
    Modal::exec(&dlg);
}

bool TF_yw_pzzc::orderRefused(loading::Outcome o)
{
    // Only Busy, Departed and OrderGone count as order refusals. Busy keeps the window open so the
    // user can try again, while the other two close it. True tells the caller to stop.
    if (o != loading::Outcome::Busy && o != loading::Outcome::Departed && o != loading::Outcome::OrderGone)
        return false;
    Msg::information(loading::orderRefusalText(o), kInfo, this);
    if (o != loading::Outcome::Busy)
        reject();
    return true;
}

void TF_yw_pzzc::afterSplit()
{
    openStaging();
    rereadStock();
    AClick();
}

bool TF_yw_pzzc::bbpeizaiClick()
{
    // Committing asks first; declining leaves the staging as it is.
    if (!Msg::question(QStringLiteral("您确定要将所选货物添加到《配载稿》吗？"), QStringLiteral("提示"), this,
                       Msg::Icon::Information))
        return false;
    loading::Outcome refused = loading::Outcome::Done;
    // The commit is made under the current user's name.
    loading::commit(db(), m_trip, FrmQdck->User_Name.trimmed(), &refused);
    if (orderRefused(refused))
        return false;
    // A driver refusal keeps the window and its staged rows.
    if (refused == loading::Outcome::DriverRefused) {
        Msg::information(loading::driverRefusedText(), kInfo, this);
        return false;
    }
    openStaging();
    // The order window shows the trip as it now stands and saves its
    // totals, not its other fields, which another workstation may have changed.
    if (F_yw_wtd && F_yw_wtd->Edit1->text().trimmed() == m_trip.order) {
        TF_yw_wtd *w = F_yw_wtd;
        w->fillLineFilters();
        w->openLines();
        w->CClick();
        w->saveLineTotals();
        w->bbxiugai->setEnabled(true);
    }
    accept();
    return true;
}

void TF_yw_pzzc::bbExitClick()
{
    // Leaving asks first only while rows are staged.
    if (ADO_SQL->isOpen() && !ADO_SQL->isEmpty()) {
        if (!Msg::question(QStringLiteral("正在配车，确定不用保存数据并退出吗？"), QStringLiteral("提示"), this,
                           Msg::Icon::None))
            return;
    }
    reject();
}

void TF_yw_pzzc::openWaybill(DataSet *ds)
{
    if (ds->isEmpty())
        return;
    // The current row's waybill opens through a command target.
    Commands::runTarget(QStringLiteral("F_report.CYClick"), ds->trimmed(QStringLiteral("运单号")));
}

void TF_yw_pzzc::closeDown()
{
    if (m_closing || !m_locked)
        return;
    // The flag is set first, so a second call during cleanup returns at once.
    m_closing = true;
    // Whatever stays staged goes back to stock; should that fail, the rows
    // stay staged until the next opening, the trip's departure or its
    // deletion gives them back.
    try {
        loading::removeAll(db(), m_trip.order);
    } catch (const DbError &e) {
        // A failed return is shown, and the lock is released anyway.
        Msg::failure(e, this);
    }
    release();
}

void TF_yw_pzzc::done(int result)
{
    // Every accept and reject returns the staged rows and releases the lock before the base class
    // closes the dialog.
    closeDown();
    QDialog::done(result);
}
