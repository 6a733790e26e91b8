/*
 * Records the compensation claimed on a waybill. open and openForClaims build the dialog on the
 * stack, and fill reads the waybill with its stored claim. It keeps what it read in m_read and
 * what the dialog first showed in m_shown. On 确定, input() compares the edits with both to choose
 * the fields to write. claim::save writes them in one conditional UPDATE that also derives the
 * balance and settlement flag on the server. When no row is updated, a second read names the
 * refusal. A save started from the claims window then calls that window's refresh.
 */
#include "operations/U_yw_hwpk.h"
#include "operations/tripfields.h"
#include "platform/ui/memoedit.h"
#include "shell/DM.h"
#include "shell/U_Qdck.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/editors.h"
#include "platform/ui/msg.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

QPointer<TF_yw_hwpk> F_yw_hwpk;

namespace {

const QString kClaimInfo = QStringLiteral("提示信息");
const QString kClaimGone = QStringLiteral("本记录不存在或已被删除，本次操作无效！");

// Two decimals; a value that is no number converts to 0 and shows as "0.00".
QString moneyText(const QVariant &v) { return QString::number(v.toDouble(), 'f', 2); }

} // namespace

namespace claim {

Outcome save(DbConnection &db, const Input &in)
{
    const QString m = db.dialect().moneyType();
    // The amount is cast to the dialect's money type, so the arithmetic against the paid part is
    // done in that type.
    const QString amount = QStringLiteral("CAST(? AS %1)").arg(m);
    // An empty paid part counts as 0.
    const QString paid = QStringLiteral("COALESCE(已付赔款,0)");
    QStringList sets;
    QVariantList values;
    // Only flagged fields enter SET, and each value is appended in the same order as its
    // placeholder.
    if (in.writeDate) {
        sets << QStringLiteral("理赔日期=?");
        values << in.date;
    }
    if (in.writeRemark) {
        sets << QStringLiteral("理赔备注=?");
        values << in.remark;
    }
    if (in.writeHandler) {
        sets << QStringLiteral("理赔处理人=?");
        values << in.handler;
    }
    // A settled claim is never updated, and an empty flag counts as not settled.
    QString where = QStringLiteral("运单号=? AND COALESCE(赔款核销标志,'')<>'已核销'");
    QVariantList whereValues{in.number};
    if (in.writeAmount) {
        // Balance and flag from the paid part as the row being written holds
        // it, compared to the cent; a claim below its paid part is left alone.
        sets << QStringLiteral("本单赔款=%1").arg(amount)
             << QStringLiteral("赔款余额=CASE WHEN ROUND((%1-%2)*100)=0 THEN 0 ELSE %1-%2 END").arg(amount, paid)
             << QStringLiteral("赔款核销标志=CASE WHEN ROUND(%2*100)=0 THEN '未核销' "
                               "WHEN ROUND((%1-%2)*100)=0 THEN '已核销' ELSE '部分核销' END")
                    .arg(amount, paid);
        // The SET clause holds four amount placeholders: one for 本单赔款, two in the balance and one
        // in the flag. Example: amount 500 with 200 paid gives balance 300 and 部分核销; 200 with 200
        // paid gives 0 and 已核销; nothing paid leaves the balance at the amount and the flag at 未核销.
        values << in.amount << in.amount << in.amount << in.amount;
        where += QStringLiteral(" AND (ROUND(%2*100)=0 OR ROUND(%1*100)>=ROUND(%2*100))").arg(amount, paid);
        whereValues << in.amount;
    }
    // An empty SET list skips the UPDATE and goes straight to the read below.
    if (!sets.isEmpty()
        && db.exec(QStringLiteral("UPDATE 发货单 SET %1 WHERE %2").arg(sets.join(u','), where), values + whereValues) > 0)
        return Outcome::Saved;
    // The refusal is chosen by reading the row again. No row means Gone, a settled flag means
    // Settled, no fields to write means Saved, and anything else means the amount fell below the
    // paid part.
    const RowSet r = db.query(QStringLiteral("select 赔款核销标志 from 发货单 where 运单号=?"), {in.number});
    if (r.rows.isEmpty())
        return Outcome::Gone;
    if (r.rows[0].value(0).toString().trimmed() == QStringLiteral("已核销"))
        return Outcome::Settled;
    // Nothing to write: the claim stands as stored.
    if (sets.isEmpty())
        return Outcome::Saved;
    return Outcome::BelowPaid;
}

QString refusalText(Outcome o)
{
    switch (o) {
    case Outcome::Saved: return QString();
    case Outcome::Gone: return kClaimGone;
    case Outcome::Settled: return QStringLiteral("该运单赔款已经核销，你不能更改");
    case Outcome::BelowPaid: return QStringLiteral("赔偿金额不能小于已付赔款！");
    }
    return QString();
}

} // namespace claim

TF_yw_hwpk::TF_yw_hwpk(QWidget *parent) : EntryDialog(QStringLiteral("货物赔款"), parent)
{
    setObjectName(QStringLiteral("F_yw_hwpk"));
    F_yw_hwpk = this;
    Edit1 = addLine(QStringLiteral("Edit1"), QStringLiteral("运单号"), 0, 0);
    Edit2 = addLine(QStringLiteral("Edit2"), QStringLiteral("发货人"), 0, 1);
    edit3 = addLine(QStringLiteral("edit3"), QStringLiteral("品名"), 1, 0);
    edit4 = addLine(QStringLiteral("edit4"), QStringLiteral("收货网点"), 1, 1);
    edit5 = addLine(QStringLiteral("edit5"), QStringLiteral("保价"), 2, 0);
    edit6 = addLine(QStringLiteral("edit6"), QStringLiteral("保险费"), 2, 1);
    edit10 = addLine(QStringLiteral("edit10"), QStringLiteral("件数"), 3, 0);
    edit11 = addLine(QStringLiteral("edit11"), QStringLiteral("重量"), 3, 1);
    edit12 = addLine(QStringLiteral("edit12"), QStringLiteral("总运费"), 4, 0);
    for (QLineEdit *e : {Edit1, Edit2, edit3, edit4, edit5, edit6, edit10, edit11, edit12})
        e->setReadOnly(true);
    date1 = addDate(QStringLiteral("date1"), QStringLiteral("理赔日期"), 4, 1);
    // Today stays as the claim date unless fill finds a stored one.
    date1->setDate(DateEdit::today());
    edit8 = new AmountEdit(2);
    edit8->setObjectName(QStringLiteral("edit8"));
    edit8->setValue(0);
    place(edit8, QStringLiteral("赔偿金额"), 5, 0);
    edit9 = addLine(QStringLiteral("edit9"), QStringLiteral("处理人"), 5, 1);
    edit9->setReadOnly(true);
    // The handler defaults to the current user; only the claims window replaces it with the stored
    // one.
    edit9->setText(FrmQdck->User_Name.trimmed());
    edit7 = new MemoEdit;
    edit7->setObjectName(QStringLiteral("edit7"));
    edit7->setTabChangesFocus(true);
    place(edit7, QStringLiteral("备注"), 6, 0, 2);
    // The mark starts at "0"; only openForClaims sets it to "1", which lets 确定 call refresh.
    edita = new QLineEdit(QStringLiteral("0"), this);
    edita->setObjectName(QStringLiteral("edita"));
    edita->hide();
    addButton(QStringLiteral("button1"), QStringLiteral("确定"), [this] { button1Click(); });
    addButton(QStringLiteral("button2"), QStringLiteral("取消"), [this] { reject(); });
    setEnterOrder({date1, edit8, edit7});
}

bool TF_yw_hwpk::fill(const QString &number, bool claimsWindow)
{
    const RowSet r = DM->ADOAccess.query(
        QStringLiteral("select 运单号, 发货人, 品名, 收货网点, 保险金额, 保险费, 总数量, 总重量, 运单总金额, "
                       "理赔备注, 理赔日期, 本单赔款, 理赔处理人 from 发货单 where 运单号=?"),
        {number.trimmed()});
    if (r.rows.isEmpty())
        return false;
    // Reads a column by name from the single row found.
    auto v = [&r](const char *c) { return r.rows[0].value(r.column(QString::fromUtf8(c))); };
    m_read.date = v("理赔日期").toString().trimmed();
    m_read.remark = v("理赔备注").toString().trimmed();
    m_read.handler = v("理赔处理人").toString().trimmed();
    m_read.amount = v("本单赔款").toDouble();
    Edit1->setText(v("运单号").toString().trimmed());
    Edit2->setText(v("发货人").toString().trimmed());
    edit3->setText(v("品名").toString().trimmed());
    edit4->setText(v("收货网点").toString().trimmed());
    edit5->setText(moneyText(v("保险金额")));
    edit6->setText(moneyText(v("保险费")));
    edit10->setText(tripFieldText(v("总数量")));
    edit11->setText(tripFieldText(v("总重量")));
    edit12->setText(moneyText(v("运单总金额")));
    // Every opener shows the stored claim, so 确定 never writes over one its
    // user did not see; a claim without a date shows today.
    edit7->setPlainText(m_read.remark);
    // A stored date replaces today only when it is not empty.
    if (!m_read.date.isEmpty())
        date1->setText(m_read.date);
    edit8->setValue(m_read.amount);
    // From the claims window the stored handler is shown, even when it is empty.
    if (claimsWindow)
        edit9->setText(m_read.handler);
    // The shown values are taken after the dialog set its defaults, so input() can tell the user's
    // edits apart from them.
    m_shown.date = date1->text();
    m_shown.remark = edit7->toPlainText().trimmed();
    m_shown.amount = edit8->value();
    return true;
}

bool TF_yw_hwpk::open(const QString &number)
{
    TF_yw_hwpk d;
    // When the waybill is gone the user is told and no dialog opens.
    if (!d.fill(number, false)) {
        Msg::information(kClaimGone, kClaimInfo);
        return false;
    }
    d.showModal();
    return true;
}

bool TF_yw_hwpk::openForClaims(const QString &number, QObject *caller, std::function<void()> refresh)
{
    TF_yw_hwpk d;
    if (!d.fill(number, true)) {
        Msg::information(kClaimGone, kClaimInfo);
        return false;
    }
    d.edita->setText(QStringLiteral("1"));
    // caller is a QPointer, so refresh is skipped once the claims window has closed.
    d.caller = caller;
    d.refresh = std::move(refresh);
    d.showModal();
    return true;
}

claim::Input TF_yw_hwpk::input() const
{
    claim::Input in;
    in.number = Edit1->text().trimmed();
    in.date = date1->text();
    in.remark = edit7->toPlainText().trimmed();
    in.handler = edit9->text().trimmed();
    in.amount = edit8->value();
    // Amounts are compared in whole cents, so 10.004 and 10.00 count as equal.
    const auto cents = [](double a) { return std::llround(a * 100); };
    // Nothing typed, nothing written: not even the date or handler the
    // dialog put in by itself.
    const bool typed = in.date != m_shown.date || in.remark != m_shown.remark
                       || cents(in.amount) != cents(m_shown.amount);
    // Example: the register opens a claim stored with handler A while user B is logged in. If B
    // changes only the amount, the amount and the handler B are written, while the unchanged date
    // and remark keep what the server holds.
    in.writeDate = typed && in.date != m_read.date;
    in.writeRemark = typed && in.remark != m_read.remark;
    in.writeHandler = typed && in.handler != m_read.handler;
    in.writeAmount = typed && cents(in.amount) != cents(m_read.amount);
    return in;
}

bool TF_yw_hwpk::button1Click()
{
    // The date's format is checked before anything is written.
    if (!date1->isAcceptable())
        return refuse(DateEdit::formatMessage(), date1, kClaimInfo);
    if (!checkInputText(kClaimInfo))
        return false;
    const claim::Outcome o = claim::save(DM->ADOAccess, input());
    if (o != claim::Outcome::Saved) {
        Msg::information(claim::refusalText(o), kClaimInfo, this);
        return false;
    }
    Msg::information(QStringLiteral("保存成功"), kClaimInfo, this);
    // The dialog closes before the claims window rereads.
    accept();
    // The claims window shows the new claim, unless it has closed meanwhile.
    if (edita->text() == QLatin1String("1") && caller && refresh)
        refresh();
    return true;
}
