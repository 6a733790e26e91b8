/*
 * Runs the 实时配车 window: one waybill's stock rows above, the user's branch's unsent orders below,
 * and a single 加入 that puts the current stock row onto the current order. open builds the window
 * on the stack. start fills the orders list first and the stock list second, and the window is
 * shown modally only when both have rows. 加入 stays disabled until then. bbjiaruClick hands the
 * row's ID and the order number to realtime::add; whatever the outcome, both lists are re-read and
 * the cursor is put back on the same order. BClick rewrites the current order's totals and
 * re-reads the orders.
 */
#include "operations/U_yw_sspz.h"
#include "operations/realtime.h"
#include "waybill/orderlock.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QLabel>
#include <QVBoxLayout>

// The constructor sets this to the window being built; being a QPointer, it turns null once that
// window is destroyed.
QPointer<TF_yw_sspz> F_yw_sspz;

namespace {

const QString kSspzInfo = QStringLiteral("提示信息");

QList<GridColumn> sspzStockColumns()
{
    QList<GridColumn> c{GridColumn::text("运单号").count(QStringLiteral("票数: 0"))};
    for (const char *f : {"单据类型", "单据状态", "网点名称"})
        c << GridColumn::text(QString::fromUtf8(f));
    // Unlike the other columns, these two give a field name and a separate caption.
    c << GridColumn::text("Filiale1N", QStringLiteral("库存网点")) << GridColumn::text("Filiale2N", QStringLiteral("对方网点"));
    for (const char *f : {"线路", "始发站", "目的站", "提送网点", "托运日期", "品名", "包装"})
        c << GridColumn::text(QString::fromUtf8(f));
    for (const char *f : {"总数量", "库存数量", "已发数量", "总重量", "总体积"})
        c << GridColumn::number(QString::fromUtf8(f));
    // Only these money columns carry a sum footer in 0.00 form; the quantity, weight and volume
    // columns above are plain numbers.
    for (const char *f : {"运单总金额", "现付", "提付", "回结", "月结", "代收货款", "中转费", "派送费"})
        c << GridColumn::number(QString::fromUtf8(f)).sum(QStringLiteral("0.00"));
    for (const char *f : {"发货人", "发货单位", "收货人", "收货单位", "收货电话", "付款方式", "提货方式", "要求回单",
                          "中转标识"})
        c << GridColumn::text(QString::fromUtf8(f));
    return c;
}

QList<GridColumn> sspzOrderColumns()
{
    QList<GridColumn> c{GridColumn::text("委托单号").count(QStringLiteral("票数: 0"))};
    for (const char *f : {"发车类型", "单据状态", "委托日期", "目的地", "承运人名称", "车牌号码", "承运人电话", "到达日期"})
        c << GridColumn::text(QString::fromUtf8(f));
    for (const char *f : {"总票数", "总数量", "总体积", "总重量"})
        c << GridColumn::number(QString::fromUtf8(f));
    // As in the stock grid, only the money columns carry a 0.00 sum footer.
    for (const char *f : {"总货款", "运费总额", "预付运费", "客户处提", "分点运费", "扣款金额", "总派送费", "总提付款",
                          "已付运费", "应付余额"})
        c << GridColumn::number(QString::fromUtf8(f)).sum(QStringLiteral("0.00"));
    c << GridColumn::text("核销标志") << GridColumn::text("制单人");
    return c;
}

} // namespace

// 加入 starts disabled and only a successful start enables it, so a window whose lists failed to
// fill can never add. The order grid gets stretch 2 against the stock grid's 1, so it takes two
// thirds of the height.
TF_yw_sspz::TF_yw_sspz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_yw_sspz"));
    setWindowTitle(QStringLiteral("实时配车"));
    F_yw_sspz = this;
    setUpFrame(this);
    frame->addCommand(QStringLiteral("bbjiaru"), QStringLiteral("加入"), [this] { bbjiaruClick(); });
    frame->addCommand(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    frame->titlePanel->hide();
    frame->setCommandEnabled(QStringLiteral("bbjiaru"), false);
    CDS_SQL->setConnection(&DM->ADOAccess);
    MainGrid->setColumns(sspzStockColumns());

    CDS_SQL1 = new DataSet(&DM->ADOAccess, this);
    CDS_SQL1->setObjectName(QStringLiteral("CDS_SQL1"));
    frame->contentLayout->addWidget(new QLabel(QStringLiteral("未发车的委托单"), frame));
    MainGrid1 = new DataGrid(frame);
    MainGrid1->setObjectName(QStringLiteral("MainGrid1"));
    MainGrid1->setDataSet(CDS_SQL1);
    MainGrid1->setColumns(sspzOrderColumns());
    frame->contentLayout->addWidget(MainGrid1);
    frame->contentLayout->setStretchFactor(MainGrid, 1);
    frame->contentLayout->setStretchFactor(MainGrid1, 2);
    resize(1000, 600);
    UiServices::log(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"), windowTitle());
}

TF_yw_sspz::~TF_yw_sspz()
{
    try {
        UiServices::log(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"), windowTitle());
    } catch (...) {
        // A lost connection must not stop the window from closing.
    }
}

void TF_yw_sspz::open(const QString &waybillNumber)
{
    // The window lives on the stack, so it is destroyed on return whether or not it was shown.
    TF_yw_sspz w;
    if (w.start(waybillNumber))
        Modal::exec(&w);
}

bool TF_yw_sspz::start(const QString &waybillNumber)
{
    // Without the shell window, the branch is an empty string, and both queries receive it as is.
    const QString branch = FrmQdck ? FrmQdck->Filiale1ID : QString();
    // Orders are read before stock, so when there is no open order the stock query is never run.
    CDS_SQL1->open(realtime::ordersSelect(), realtime::ordersParams(branch));
    if (CDS_SQL1->isEmpty()) {
        Msg::information(realtime::noOrdersText(), kSspzInfo, this);
        return false;
    }
    CDS_SQL->open(realtime::stockSelect(), realtime::stockParams(waybillNumber, branch));
    if (CDS_SQL->isEmpty()) {
        Msg::information(realtime::noStockText(), kSspzInfo, this);
        return false;
    }
    frame->setCommandEnabled(QStringLiteral("bbjiaru"), true);
    return true;
}

bool TF_yw_sspz::bbjiaruClick()
{
    // A recNo below zero means that list has no current row; nothing is asked then.
    if (CDS_SQL->recNo() < 0 || CDS_SQL1->recNo() < 0)
        return false;
    const QString waybill = CDS_SQL->trimmed(QStringLiteral("运单号"));
    const QString order = CDS_SQL1->trimmed(QStringLiteral("委托单号"));
    if (!Msg::question(QStringLiteral("您确定要将货物 %1 添加到《配载稿》 %2 吗？").arg(waybill, order),
                       QStringLiteral("提示"), this, Msg::Icon::None))
        return false;
    // The logging callback goes to realtime::add rather than being called here, so realtime::add
    // decides whether and when it runs.
    const realtime::Outcome r =
        realtime::add(DM->ADOAccess, order, CDS_SQL->value(QStringLiteral("ID")),
                      FrmQdck ? FrmQdck->User_Name.trimmed() : QString(), [&] {
                          UiServices::log(waybill, QStringLiteral("实时配载运单"), QStringLiteral("配载"), windowTitle());
                      });
    if (r != realtime::Outcome::Done) {
        // Busy, Departed and OrderGone each have their own text; any other outcome that is not
        // Done falls to the no-stock text.
        Msg::information(r == realtime::Outcome::Busy        ? orders::orderBusyText()
                         : r == realtime::Outcome::Departed  ? realtime::departedText()
                         : r == realtime::Outcome::OrderGone ? orders::orderGoneText()
                                                             : realtime::noStockText(),
                         kSspzInfo, this);
        // What the lists show may be stale: read them again.
        CDS_SQL->reopen();
        CDS_SQL1->reopen();
        // After the re-read, locate puts the cursor back on the same order, so the user still sees
        // the order they chose.
        CDS_SQL1->locate(QStringLiteral("委托单号"), order);
        return false;
    }
    // One waybill per opening.
    frame->setCommandEnabled(QStringLiteral("bbjiaru"), false);
    CDS_SQL->reopen();
    CDS_SQL1->reopen();
    // The order's row is re-read and found again, so its grid shows the figures after the add.
    CDS_SQL1->locate(QStringLiteral("委托单号"), order);
    Msg::information(QStringLiteral("配载成功！"), kSspzInfo, this);
    return true;
}

void TF_yw_sspz::BClick()
{
    // With no current order, nothing is written.
    if (CDS_SQL1->recNo() < 0)
        return;
    const QString order = CDS_SQL1->trimmed(QStringLiteral("委托单号"));
    // The order is re-read afterwards so its row shows the totals just written.
    realtime::writeTotals(DM->ADOAccess, order);
    CDS_SQL1->reopen();
    CDS_SQL1->locate(QStringLiteral("委托单号"), order);
}
