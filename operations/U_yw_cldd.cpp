/*
 * Records that a departed trip has reached its destination. fill loads the stored order into
 * mostly read-only fields, and the dialog then recomputes transport days, delay days and run
 * mileage whenever the arrival date or end mileage changes. bbOKClick validates the entry, asks
 * for confirmation, recomputes the derived fields once more and hands an arrival::Input to
 * arrival::arrive. On success it refreshes the order list window, when one exists, and closes.
 * F_yw_cldd points at the latest instance and turns null once that dialog is deleted.
 */
#include "operations/U_yw_cldd.h"
#include "platform/ui/memoedit.h"
#include "waybill/orderlock.h"
#include "operations/arrival.h"
#include "waybill/U_yw_wtdlist.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"
#include "operations/tripfields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

// Set by the constructor; being a QPointer it reads null after the dialog is destroyed, so other
// code must test it before use.
QPointer<TF_yw_cldd> F_yw_cldd;

namespace {

const QString kClddTitle = QStringLiteral("提示信息");

} // namespace

TF_yw_cldd::TF_yw_cldd(QWidget *parent) : EntryDialog(QStringLiteral("货物到达目的地"), parent)
{
    setObjectName(QStringLiteral("F_yw_cldd"));
    F_yw_cldd = this;
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("委托单号"), 0, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("发车类型"), 0, 1);
    Edit3 = addLine(QStringLiteral("Edit3"), QStringLiteral("目的地"), 1, 0);
    Edit4 = addLine(QStringLiteral("Edit4"), QStringLiteral("承运人名称"), 1, 1);
    Edit5 = addLine(QStringLiteral("Edit5"), QStringLiteral("车牌号码"), 2, 0);
    Edit6 = addLine(QStringLiteral("Edit6"), QStringLiteral("承运人电话"), 2, 1);
    edit12 = addLine(QStringLiteral("edit12"), QStringLiteral("总数量"), 3, 0);
    edit13 = addLine(QStringLiteral("edit13"), QStringLiteral("总重量"), 3, 1);
    edit14 = addLine(QStringLiteral("edit14"), QStringLiteral("总体积"), 4, 0);
    zdry = addLine(QStringLiteral("zdry"), QStringLiteral("制单人员"), 4, 1);
    fcrq = addDate(QStringLiteral("fcrq"), QStringLiteral("发车日期"), 5, 0);
    yjdd = addDate(QStringLiteral("yjdd"), QStringLiteral("预计到达"), 5, 1);
    ddrq = addDate(QStringLiteral("ddrq"), QStringLiteral("到达日期"), 6, 0);
    ysts = addLine(QStringLiteral("ysts"), QStringLiteral("运输天数"), 6, 1);
    ywts = addLine(QStringLiteral("ywts"), QStringLiteral("延误天数"), 7, 0);
    edit18 = addLine(QStringLiteral("edit18"), QStringLiteral("起始里程"), 7, 1);
    // End mileage is a spin box, so it never holds text; its range caps it at 0..99999999, and
    // each change reruns mileage().
    edit19 = new QSpinBox;
    edit19->setObjectName(QStringLiteral("edit19"));
    edit19->setRange(0, 99999999);
    place(edit19, QStringLiteral("终点里程"), 8, 0);
    edit20 = addLine(QStringLiteral("edit20"), QStringLiteral("运行里程"), 8, 1);
    fwpf = addChoice(QStringLiteral("fwpf"), QStringLiteral("服务评分"), 9, 0);
    fwpf->addItem(QString(), QString());
    for (int i = 1; i <= 5; ++i)
        fwpf->addItem(QStringLiteral("%1 分").arg(i), QString::number(i));
    edit11 = addLine(QStringLiteral("edit11"), QStringLiteral("业务备注"), 9, 1);
    fwpj = new MemoEdit;
    fwpj->setObjectName(QStringLiteral("fwpj"));
    place(fwpj, QStringLiteral("服务评价"), 10, 0, 2);
    // The casts show that DateEdit is a QLineEdit; departure and expected dates come from the
    // order and are locked, while ddrq, edit19, fwpf, edit11 and fwpj stay editable.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, edit12, edit13, edit14, zdry, ysts, ywts, edit18,
                         edit20, static_cast<QLineEdit *>(fcrq), static_cast<QLineEdit *>(yjdd)})
        e->setReadOnly(true);
    // All three date fields may be blank; ddrq is cleared at start so the user must enter it, and
    // bbOKClick refuses it while empty.
    for (DateEdit *d : {fcrq, yjdd, ddrq})
        d->setAllowEmpty(true);
    zdry->setText(FrmQdck->User_Name.trimmed());
    ddrq->clear();
    // Typing the arrival date refreshes the day counts; days() ignores the edits while the field
    // is still empty.
    connect(ddrq, &QLineEdit::textChanged, this, [this] { days(); });
    connect(edit19, &QSpinBox::valueChanged, this, [this] { mileage(); });
    addButton(QStringLiteral("bbOK"), QStringLiteral("确定"), [this] { bbOKClick(); });
    addButton(QStringLiteral("bbCancel"), QStringLiteral("取消"), [this] { reject(); });
    // Enter walks only through the fields the user fills in, in this order.
    setEnterOrder({ddrq, edit19, fwpf, edit11});
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

TF_yw_cldd::~TF_yw_cldd()
{
    try {
        logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    } catch (...) {
        // A lost connection must not stop the dialog from closing.
    }
}

void TF_yw_cldd::days()
{
    // With no arrival date, the previous day counts are left untouched rather than computed from
    // an empty date.
    if (ddrq->isEmptyDate())
        return;
    // Transport days run from the departure date to the arrival date, and delay days from the
    // expected date to the arrival date, both by arrival::daysBetween.
    ysts->setText(QString::number(arrival::daysBetween(fcrq->date(), ddrq->date())));
    ywts->setText(QString::number(arrival::daysBetween(yjdd->date(), ddrq->date())));
}

void TF_yw_cldd::mileage()
{
    // A blank or non-numeric start mileage parses as 0 through toInt.
    edit20->setText(QString::number(arrival::runMileage(edit18->text().trimmed().toInt(), edit19->value())));
}

bool TF_yw_cldd::fill(const QString &orderNumber)
{
    // fillTripFields fills the listed edits from the order row; an empty row set means the order
    // was not found, and the dialog is left unfilled.
    const RowSet o = fillTripFields(DM->ADOAccess, orderNumber,
                                    {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, edit12, edit13, edit14, edit11});
    if (o.rows.isEmpty())
        return false;
    // Reads the named column of the first row.
    const auto v = [&](const char *c) { return o.rows[0][o.column(QString::fromUtf8(c))]; };
    // Passing through toInt normalises the text, so " 120 " shows as "120" and a blank value shows
    // as "0".
    edit18->setText(QString::number(v("起始里程").toString().trimmed().toInt()));
    edit19->setValue(v("终点里程").toString().trimmed().toInt());
    // Called explicitly because setValue emits valueChanged only when the value really changes,
    // for example when the stored end mileage is 0, the spin box's starting value.
    mileage();
    fcrq->setText(v("发车日期").toString().trimmed());
    yjdd->setText(v("预计到达日期").toString().trimmed());
    // Runs after both dates are set; since ddrq is still empty here, it changes nothing until an
    // arrival date is entered.
    days();
    return true;
}

void TF_yw_cldd::open(const QString &orderNumber) { openTripDialog<TF_yw_cldd>(orderNumber, kClddTitle); }

bool TF_yw_cldd::bbOKClick()
{
    if (ddrq->isEmptyDate())
        return refuse(QStringLiteral("到车日期不能为空"), ddrq, kClddTitle);
    if (!ddrq->isAcceptable())
        return refuse(DateEdit::formatMessage(), ddrq, kClddTitle);
    // An unreadable departure date skips this ordering check, and the same day is allowed.
    if (fcrq->date().isValid() && ddrq->date() < fcrq->date())
        return refuse(QStringLiteral("到达日期不能早于发车日期"), ddrq, kClddTitle);
    const int start = edit18->text().trimmed().toInt();
    // End mileage must be strictly greater: start 1200 with end 1200 is refused.
    if (edit19->value() <= start)
        return refuse(QStringLiteral("终点里程不能小于或等于起始里程"), edit19, kClddTitle);
    if (!checkInputText())
        return false;
    if (!Msg::question(QStringLiteral("确定进行到车操作？"), QStringLiteral("提示"), this, Msg::Icon::None))
        return false;
    // Recomputed so that the Input below matches the current field values.
    days();
    mileage();
    arrival::Input in;
    in.order = Edit1->text().trimmed();
    in.arriveDate = ddrq->text().trimmed();
    in.transportDays = ysts->text().toInt();
    in.delayDays = ywts->text().toInt();
    in.endMileage = QString::number(edit19->value());
    // Run mileage is computed again from start and the spin box value, not read back from edit20.
    in.runMileage = QString::number(arrival::runMileage(start, edit19->value()));
    in.rating = fwpj->toPlainText().trimmed();
    // The item data is the score: an empty string for the blank first item, otherwise "1" to "5".
    in.score = fwpf->currentData().toString();
    in.remark = edit11->text().trimmed();
    in.userName = FrmQdck->User_Name.trimmed();
    // The logging callback is handed to arrival::arrive, which decides whether to call it; the log
    // entry carries the order number.
    const arrival::Outcome r = arrival::arrive(DM->ADOAccess, in, [&] {
        logAction(in.order, QStringLiteral("车辆到达目的地"), QStringLiteral("到车"));
    });
    // Busy shows the order-busy text; any other outcome that is not Done shows the not-on-the-way
    // text.
    if (r != arrival::Outcome::Done) {
        Msg::information(r == arrival::Outcome::Busy ? orders::orderBusyText() : arrival::notOnTheWayText(),
                         kClddTitle, this);
        return false;
    }
    Msg::information(QStringLiteral("到车操作成功！"), kClddTitle, this);
    // Reloads the list, reselects this order and runs the list's row handler so that the new state
    // is shown.
    if (F_yw_wtdlist) {
        F_yw_wtdlist->CDS_SQL->reopen();
        F_yw_wtdlist->CDS_SQL->locate(QStringLiteral("委托单号"), in.order);
        F_yw_wtdlist->MainGridClick();
    }
    accept();
    return true;
}
