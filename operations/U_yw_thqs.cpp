/*
 * Builds the two sign-off dialogs, 提货签收 and 送货回单, from one SignOffDialog whose Kind picks a row of
 * kTwins for its captions, messages and log words. Each twin's open goes through openTwin. There,
 * waybillToSign reads the waybill and refuses a missing or already signed one; fill then copies
 * the row into read-only fields and records the three editable fees as a baseline. button1Click
 * checks the date and the signer and builds a signoff::Input carrying only the fees changed since
 * fill. It passes the Input to signoff::confirm and ends the dialog with the outcome's message.
 */
#include "operations/U_yw_thqs.h"
#include "operations/U_yw_shhd.h"
#include "operations/signoff.h"
#include "operations/tripfields.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Each twin's constructor below assigns its own pointer.
QPointer<TF_yw_thqs> F_yw_thqs;
QPointer<TF_yw_shhd> F_yw_shhd;

namespace {

const QString kSignOffInfo = QStringLiteral("提示信息");

// What differs between the twins; everything else they share.
struct Twin {
    const char *caption;
    const char *objectName;
    const char *numberCaption;   // Edit25
    const char *signerCaption;   // Edit15
    const char *dateCaption;     // Edit16
    const char *remarkCaption;   // Edit24
    const char *edit26Caption;   // the deliverer, or the operator
    // emptyDate and emptySigner are the messages button1Click shows when the date or the signer is
    // blank.
    const char *emptyDate;
    const char *emptySigner;
    // done is shown after a confirm that ends in none of the refusing outcomes. logRemark and
    // logVerb go to the log entry written through confirm's callback.
    const char *done;
    const char *logRemark;
    const char *logVerb;
    bool focusRefused;           // a refused check focuses its field
};
// Index 0 is the sign-off twin and 1 the receipt twin, as twinOf picks. The values in each row
// follow Twin's member order.
const Twin kTwins[] = {
    {"提货签收", "F_yw_thqs", "签收单号", "签收人", "签收日期", "签收备注", "送货人", "签收日期不能为空",
     "签收人不能为空", "签收操作成功！", "提货签收", "签收", false},
    {"送货回单", "F_yw_shhd", "回单编号", "回单人", "回单日期", "回单备注", "操作员", "回单日期不能为空",
     "回单人不能为空", "回单操作成功！", "送货回单", "回单", true},
};

// Any Kind other than Receipt maps to the sign-off row.
const Twin &twinOf(SignOffDialog::Kind k) { return kTwins[k == SignOffDialog::Kind::Receipt ? 1 : 0]; }
QString sfText(const char *s) { return QString::fromUtf8(s); }

// Empty without the shell window; used both for the operator shown in the dialog and for
// in.userName.
QString signOffUser() { return FrmQdck ? FrmQdck->User_Name.trimmed() : QString(); }

template <class Dialog>
void openTwin(const QString &number)
{
    // On a refusal, waybillToSign has already shown its message and returns no rows, so no dialog
    // is built.
    const RowSet row = SignOffDialog::waybillToSign(DM->ADOAccess, number);
    if (row.rows.isEmpty())
        return;
    // The dialog is built only after the check, so its open and exit log entries appear only for a
    // waybill that may be signed.
    Dialog d;
    d.fill(row);
    d.showModal();
}

} // namespace

SignOffDialog::SignOffDialog(Kind kind, QWidget *parent) : EntryDialog(sfText(twinOf(kind).caption), parent), m_kind(kind)
{
    const Twin &t = twinOf(kind);
    setObjectName(sfText(t.objectName));
    // shown makes a read-only line. money makes an AmountEdit set to 0 that is read-only unless
    // editable, and only an editable one selects all on focus.
    auto shown = [this](const char *name, const char *label, int row, int col) {
        QLineEdit *e = addLine(sfText(name), sfText(label), row, col);
        e->setReadOnly(true);
        return e;
    };
    auto money = [this](const char *name, const char *label, int row, int col, bool editable) {
        auto *e = new AmountEdit(2);
        e->setObjectName(sfText(name));
        e->setValue(0);
        e->setReadOnly(!editable);
        if (editable)
            selectAllOnFocus(e);
        place(e, sfText(label), row, col);
        return e;
    };
    Edit1 = shown("Edit1", "货运单号", 0, 0);
    Edit2 = shown("Edit2", "托运日期", 0, 1);
    Edit3 = shown("Edit3", "目的地", 0, 2);
    Edit4 = shown("Edit4", "发货人", 1, 0);
    Edit5 = shown("Edit5", "收货人", 1, 1);
    Edit6 = shown("Edit6", "中转单号", 1, 2);
    Edit7 = shown("Edit7", "承运人", 2, 0);
    Edit8 = shown("Edit8", "联系电话", 2, 1);
    Edit9 = shown("Edit9", "货物名称", 2, 2);
    Edit10 = shown("Edit10", "总件数", 3, 0);
    Edit11 = shown("Edit11", "货物编号", 3, 1);
    Edit17 = shown("Edit17", "提/送", 3, 2);
    Edit12 = shown("Edit12", "货单份数", 4, 0);
    Edit13 = shown("Edit13", "发票份数", 4, 1);
    // Only the receipt twin gets Edit14; fill tests for it before writing.
    if (isReceipt())
        Edit14 = shown("Edit14", "回单说明", 4, 2);
    // 提付款 and 货款 are display only; the three fees in row 6 are the only amounts the user can edit,
    // and the only ones passed to confirm.
    edit20 = money("edit20", "提付款", 5, 0, false);
    huok = money("huok", "货 款", 5, 1, false);
    edit21 = money("edit21", "提货费", 6, 0, true);
    edit22 = money("edit22", "送货费", 6, 1, true);
    edit23 = money("edit23", "中转费", 6, 2, true);
    Edit25 = addLine(QStringLiteral("Edit25"), sfText(t.numberCaption), 7, 0);
    Edit15 = addLine(QStringLiteral("Edit15"), sfText(t.signerCaption), 7, 1);
    Edit16 = addDate(QStringLiteral("Edit16"), sfText(t.dateCaption), 7, 2);
    // The date may be cleared; button1Click then refuses with the twin's own emptyDate message.
    Edit16->setAllowEmpty(true);
    Edit16->setDate(DateEdit::today());
    Edit18 = addChoice(QStringLiteral("Edit18"), QStringLiteral("证件类型"), 8, 0);
    // Edit18's choices are the trimmed names of the 通用资料 rows classed 证件类型, in ID order; with no
    // such rows the list is empty.
    for (const auto &r : DM->ADOAccess
                             .query(QStringLiteral("select 名称 from 通用资料 where 分类=? ORDER BY ID"),
                                    {QStringLiteral("证件类型")})
                             .rows)
        Edit18->addItem(r.value(0).toString().trimmed());
    Edit19 = addLine(QStringLiteral("Edit19"), QStringLiteral("证件号码"), 8, 1, 2);
    Edit24 = addLine(QStringLiteral("Edit24"), sfText(t.remarkCaption), 9, 0, 3);
    Edit26 = addLine(QStringLiteral("Edit26"), sfText(t.edit26Caption), 10, 0);
    // This is the Enter-key sequence ending at button1. The receipt twin appends Check1 and the
    // sign-off twin appends Edit26.
    QList<QWidget *> order{Edit25, Edit15, Edit16, Edit18, Edit19, edit21, edit22, edit23, Edit24};
    if (isReceipt()) {
        // In the receipt twin, Edit26 is the operator, filled with the user and disabled. In the
        // sign-off twin, it is the deliverer typed by the user, and the operator goes in Edit27.
        Edit26->setText(signOffUser());
        Edit26->setEnabled(false);
        Check1 = addCheck(QStringLiteral("Check1"), QStringLiteral("已回单"), 10, 1);
        Check1->setChecked(true);
        order << Check1;
    } else {
        Edit27 = shown("Edit27", "操作员", 10, 1);
        Edit27->setText(signOffUser());
        order << Edit26;
    }
    button1 = addButton(QStringLiteral("button1"), QStringLiteral("确定"), [this] { button1Click(); });
    button2 = addButton(QStringLiteral("button2"), QStringLiteral("取消"), [this] { reject(); });
    setEnterOrder(order, button1, false);
    logAction(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"));
}

SignOffDialog::~SignOffDialog()
{
    try {
        logAction(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"));
    } catch (...) {
        // A lost connection must not stop the dialog from closing.
    }
}

// Matches on the trimmed number and checks only the first row's 签收标志; a trimmed value of 1 counts
// as already signed. Both refusals show a message and return an empty RowSet.
RowSet SignOffDialog::waybillToSign(DbConnection &db, const QString &number, QWidget *parent)
{
    const RowSet rs = db.query(QStringLiteral("select * from 发货单 where 运单号=?"), {number.trimmed()});
    if (rs.rows.isEmpty()) {
        Msg::information(QStringLiteral("本记录不存在或已被删除，本次操作无效！"), kSignOffInfo, parent);
        return {};
    }
    if (rs.rows[0][rs.column(QStringLiteral("签收标志"))].toString().trimmed() == QLatin1String("1")) {
        Msg::information(signoff::alreadySignedText(), QStringLiteral("物流管理系统"), parent);
        return {};
    }
    return rs;
}

void SignOffDialog::fill(const RowSet &w)
{
    if (w.rows.isEmpty())
        return;
    // v gives a null QVariant for a column the row lacks, so a missing fee loads as 0.
    const auto v = [&](const char *c) {
        const int i = w.column(sfText(c));
        return i < 0 ? QVariant() : w.rows[0][i];
    };
    // Edit25 starts with the waybill number as well; the user may replace it before confirming.
    const QList<QPair<QLineEdit *, const char *>> texts{
        {Edit1, "运单号"}, {Edit2, "托运日期"}, {Edit3, "目的站"}, {Edit4, "发货人"}, {Edit5, "收货人"},
        {Edit6, "中转单号"}, {Edit7, "承运人名称"}, {Edit8, "承运人电话"}, {Edit9, "品名"}, {Edit10, "库存数量"},
        {Edit11, "货物编号"}, {Edit12, "送货单份数"}, {Edit13, "发票份数"}, {Edit25, "运单号"}, {Edit17, "提货方式"}};
    for (const auto &f : texts)
        f.first->setText(tripFieldText(v(f.second)));
    if (Edit14)
        Edit14->setText(v("回单说明").toString().trimmed());
    edit20->setValue(v("提付").toDouble());
    edit21->setValue(v("提货费").toDouble());
    huok->setValue(v("代收货款").toDouble());
    edit22->setValue(v("送货费").toDouble());
    edit23->setValue(v("中转费").toDouble());
    // This is the baseline against which button1Click finds the fees the user changed.
    m_fees.keep(fees());
}

ChangedFields::Values SignOffDialog::fees() const
{
    return {{QStringLiteral("提货费"), edit21->value()},
            {QStringLiteral("送货费"), edit22->value()},
            {QStringLiteral("中转费"), edit23->value()}};
}

// The checks run in order: empty date, unacceptable date, empty signer, then checkInputText. The
// first failure stops the confirm. Only the receipt twin focuses the field at fault.
bool SignOffDialog::button1Click()
{
    const Twin &t = twinOf(m_kind);
    if (Edit16->isEmptyDate())
        return refuse(sfText(t.emptyDate), t.focusRefused ? Edit16 : nullptr, kSignOffInfo);
    if (!Edit16->isAcceptable())
        return refuse(DateEdit::formatMessage(), t.focusRefused ? Edit16 : nullptr, kSignOffInfo);
    if (Edit15->text().trimmed().isEmpty())
        return refuse(sfText(t.emptySigner), t.focusRefused ? Edit15 : nullptr, kSignOffInfo);
    if (!checkInputText(kSignOffInfo))
        return false;
    signoff::Input in;
    in.receipt = isReceipt();
    in.waybill = Edit1->text().trimmed();
    in.goodsCode = Edit11->text().trimmed();
    in.number = Edit25->text().trimmed();
    in.signer = Edit15->text().trimmed();
    in.idNumber = Edit19->text().trimmed();
    in.remark = Edit24->text().trimmed();
    in.date = Edit16->text().trimmed();
    // The operator comes from Edit26 in the receipt twin and from Edit27 in the sign-off twin.
    in.operatorName = isReceipt() ? Edit26->text().trimmed() : Edit27->text().trimmed();
    if (!isReceipt())
        in.deliverer = Edit26->text().trimmed();
    // A fee the user left alone keeps what the waybill holds then.
    for (const auto &[column, value] : m_fees.changed(fees())) {
        if (column == QStringLiteral("提货费"))
            in.pickupFee = value.toDouble();
        else if (column == QStringLiteral("送货费"))
            in.deliveryFee = value.toDouble();
        else
            in.transferFee = value.toDouble();
    }
    // Check1 exists only in the receipt twin, so for a sign-off returned is always false.
    in.returned = Check1 && Check1->isChecked();
    in.userName = signOffUser();
    const signoff::Outcome r = signoff::confirm(DM->ADOAccess, in, [&] {
        logAction(in.waybill, sfText(t.logRemark), sfText(t.logVerb));
    });
    // AlreadySigned, NotInStock and PartsOnTheWay each close the dialog with reject after their
    // message. Every other outcome shows the twin's done text and accepts.
    if (r == signoff::Outcome::AlreadySigned) {
        Msg::information(signoff::alreadySignedText(), QStringLiteral("物流管理系统"), this);
        reject();
        return false;
    }
    if (r == signoff::Outcome::NotInStock || r == signoff::Outcome::PartsOnTheWay) {
        Msg::information(r == signoff::Outcome::NotInStock ? signoff::notInStockText() : signoff::partsOnTheWayText(),
                         kSignOffInfo, this);
        reject();
        return false;
    }
    Msg::information(sfText(t.done), kSignOffInfo, this);
    accept();
    return true;
}

// Because openTwin builds the dialog on the stack, this pointer goes null once open returns.
TF_yw_thqs::TF_yw_thqs(QWidget *parent) : SignOffDialog(Kind::SignOff, parent) { F_yw_thqs = this; }

void TF_yw_thqs::open(const QString &waybillNumber) { openTwin<TF_yw_thqs>(waybillNumber); }

TF_yw_shhd::TF_yw_shhd(QWidget *parent) : SignOffDialog(Kind::Receipt, parent) { F_yw_shhd = this; }

void TF_yw_shhd::open(const QString &waybillNumber) { openTwin<TF_yw_shhd>(waybillNumber); }
