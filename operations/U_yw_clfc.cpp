/*
 * Registers that a loaded trip has left. The dialog shows the stored order's fields read-only and
 * takes a departure date (today by default), an expected arrival date, a start mileage and a
 * remark. fill loads the order through fillTripFields plus the via-point column. bbOKClick
 * validates the dates, asks a confirmation worded by departure type, calls departure::depart, and
 * reports a busy or already-departed outcome. Otherwise it refreshes and reselects the order in
 * the list window, when one is open, and closes. F_yw_clfc tracks the live instance.
 */
#include "operations/U_yw_clfc.h"
#include "operations/departure.h"
#include "waybill/U_yw_wtdlist.h"
#include "waybill/orderlock.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "operations/tripfields.h"

#include <QLineEdit>
#include <QSpinBox>

// QPointer, so it reads null once the dialog is deleted.
QPointer<TF_yw_clfc> F_yw_clfc;

namespace {

const QString kClfcTitle = QStringLiteral("提示信息");

} // namespace

TF_yw_clfc::TF_yw_clfc(QWidget *parent) : EntryDialog(QStringLiteral("车辆发车登记"), parent)
{
    setObjectName(QStringLiteral("F_yw_clfc"));
    F_yw_clfc = this;
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("委托单号"), 0, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("发车类型"), 0, 1);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("目的地"), 1, 0);
    edit7 = addLine(QStringLiteral("edit7"), QStringLiteral("途经地"), 1, 1);
    Edit4 = addLine(QStringLiteral("Edit4"), QStringLiteral("承运人名称"), 2, 0);
    Edit6 = addLine(QStringLiteral("Edit6"), QStringLiteral("承运人电话"), 2, 1);
    Edit5 = addLine(QStringLiteral("Edit5"), QStringLiteral("车牌号码"), 3, 0);
    edit12 = addLine(QStringLiteral("edit12"), QStringLiteral("总数量"), 3, 1);
    edit13 = addLine(QStringLiteral("edit13"), QStringLiteral("总重量"), 4, 0);
    edit14 = addLine(QStringLiteral("edit14"), QStringLiteral("总体积"), 4, 1);
    // These order fields are display-only; zdry is locked separately below.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, edit7, edit12, edit13, edit14})
        e->setReadOnly(true);
    zdry = addLine(QStringLiteral("zdry"), QStringLiteral("制单人员"), 5, 0);
    zdry->setReadOnly(true);
    zdry->setText(FrmQdck->User_Name.trimmed());
    fcrq = addDate(QStringLiteral("fcrq"), QStringLiteral("发车日期"), 5, 1);
    // The departure date may be blank but starts at today; the expected date starts empty, so the
    // user must enter it.
    fcrq->setAllowEmpty(true);
    fcrq->setDate(DateEdit::today());
    yjdd = addDate(QStringLiteral("yjdd"), QStringLiteral("预计到达"), 6, 0);
    yjdd->setAllowEmpty(true);
    yjdd->clear();
    qslc = new QSpinBox;
    qslc->setObjectName(QStringLiteral("qslc"));
    // Start mileage is restricted to 0..99999999 by the spin box range.
    qslc->setRange(0, 99999999);
    place(qslc, QStringLiteral("起始里程"), 6, 1);
    edit11 = addLine(QStringLiteral("edit11"), QStringLiteral("业务备注"), 7, 0, 2);
    addButton(QStringLiteral("bbOK"), QStringLiteral("确定"), [this] { bbOKClick(); });
    addButton(QStringLiteral("bbCancel"), QStringLiteral("取消"), [this] { reject(); });
    // Enter moves through the editable fields in this order.
    setEnterOrder({fcrq, yjdd, qslc, edit11});
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

TF_yw_clfc::~TF_yw_clfc()
{
    try {
        logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    } catch (...) {
        // A lost connection must not stop the dialog from closing.
    }
}

bool TF_yw_clfc::fill(const QString &orderNumber)
{
    const RowSet o = fillTripFields(DM->ADOAccess, orderNumber,
                                    {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, edit12, edit13, edit14, edit11});
    if (o.rows.isEmpty())
        return false;
    // The via-point is not among the fields fillTripFields fills, so it is read here from the
    // first row.
    edit7->setText(o.rows[0][o.column(QStringLiteral("途经地"))].toString().trimmed());
    return true;
}

void TF_yw_clfc::open(const QString &orderNumber) { openTripDialog<TF_yw_clfc>(orderNumber, kClfcTitle); }

bool TF_yw_clfc::bbOKClick()
{
    if (fcrq->isEmptyDate())
        return refuse(QStringLiteral("发车日期不能为空"), fcrq, kClfcTitle);
    if (!fcrq->isAcceptable())
        return refuse(DateEdit::formatMessage(), fcrq, kClfcTitle);
    if (yjdd->isEmptyDate())
        return refuse(QStringLiteral("预计日期不能为空"), yjdd, kClfcTitle);
    if (!yjdd->isAcceptable())
        return refuse(DateEdit::formatMessage(), yjdd, kClfcTitle);
    // Equal dates pass; only an expected date before the departure date is refused.
    if (yjdd->date() < fcrq->date())
        return refuse(QStringLiteral("预计日期不能早于发车日期"), yjdd, kClfcTitle);
    if (!checkInputText())
        return false;
    // "司机发车" trips get a confirmation warning that branch accounts are generated automatically,
    // shown without an icon; other types get the plain question with the information icon.
    const bool driver = Edit2->text().trimmed() == QStringLiteral("司机发车");
    const bool yes = driver ? Msg::question(QStringLiteral("确定进行发车操作？发车以后将自动生成网点往来帐目。"),
                                            QStringLiteral("提示"), this, Msg::Icon::None)
                            : Msg::question(QStringLiteral("确定进行发车操作？"), QStringLiteral("提示"), this,
                                            Msg::Icon::Information);
    if (!yes)
        return false;
    departure::Input in;
    in.order = Edit1->text().trimmed();
    in.departDate = fcrq->text().trimmed();
    in.expectedDate = yjdd->text().trimmed();
    // The spin box value is passed on as text.
    in.startMileage = QString::number(qslc->value());
    in.remark = edit11->text().trimmed();
    in.userName = FrmQdck->User_Name.trimmed();
    // The logging callback goes to departure::depart, which decides whether to call it.
    const departure::Outcome r = departure::depart(DM->ADOAccess, in, [&] {
        logAction(in.order, QStringLiteral("车辆从始发站出发"), QStringLiteral("发车"));
    });
    if (r == departure::Outcome::Busy) {
        Msg::information(orders::orderBusyText(), kClfcTitle, this);
        return false;
    }
    // Outcomes other than Busy and AlreadyDeparted continue to the success path below.
    if (r == departure::Outcome::AlreadyDeparted) {
        Msg::information(departure::alreadyDepartedText(), kClfcTitle, this);
        return false;
    }
    Msg::information(QStringLiteral("发车操作成功！"), kClfcTitle, this);
    // The list shows the new state and offers "到达" now.
    if (F_yw_wtdlist) {
        F_yw_wtdlist->CDS_SQL->reopen();
        F_yw_wtdlist->CDS_SQL->locate(QStringLiteral("委托单号"), in.order);
        F_yw_wtdlist->MainGridClick();
    }
    // Closes the dialog with an accepted result.
    accept();
    return true;
}
