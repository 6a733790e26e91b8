#pragma once
#include "platform/db/connection.h"
#include "platform/ui/entrydialog.h"

#include <QPointer>
#include <functional>

class AmountEdit;
class DateEdit;
class MemoEdit;

// The claim on a waybill: one conditional UPDATE of the server row, which
// works out balance and flag from the part already paid out as that row
// holds it.
namespace claim {

enum class Outcome { Saved, Gone, Settled, BelowPaid };

struct Input {
    QString number;
    QString date;
    QString remark;
    QString handler;
    double amount = 0;
    // The fields written; the others keep what the server holds. With none,
    // nothing is written and the outcome says whether a save could have been.
    bool writeDate = true;
    bool writeRemark = true;
    bool writeHandler = true;
    bool writeAmount = true;
};

Outcome save(DbConnection &db, const Input &in);
// The refusal shown for an outcome; empty for Saved.
QString refusalText(Outcome o);

} // namespace claim

// "货物赔款": records the compensation owed on a shipment.
class TF_yw_hwpk : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_yw_hwpk(QWidget *parent = nullptr);

    // For the waybill register and tracking: the stored waybill's fields and
    // claim (amount, date, remark), the current user as handler; shown
    // modally and freed. False when the waybill is gone (said so, nothing
    // opens).
    static bool open(const QString &number);
    // For the claims window's "调整": the same with the stored handler, edita
    // "1"; a saved claim calls refresh while the caller is still open.
    static bool openForClaims(const QString &number, QObject *caller, std::function<void()> refresh);

    // The waybill's fields and its stored claim; the handler stored for the
    // claims window, else the current user. False when gone.
    bool fill(const QString &number, bool claimsWindow);
    // What 确定 would write: nothing unless the user changed the date, the
    // remark or the amount from what the dialog showed; then the fields that
    // differ from the claim as fill read it (the handler with them), so a
    // claim recorded elsewhere meanwhile is not overwritten with what this
    // dialog opened on.
    claim::Input input() const;

    QLineEdit *Edit1;    // 运单号
    QLineEdit *Edit2;    // 发货人
    QLineEdit *edit3;    // 品名
    QLineEdit *edit4;    // 收货网点
    QLineEdit *edit5;    // 保价
    QLineEdit *edit6;    // 保险费
    QLineEdit *edit10;   // 件数
    QLineEdit *edit11;   // 重量
    QLineEdit *edit12;   // 总运费
    DateEdit *date1;     // 理赔日期
    MemoEdit *edit7;       // 备注
    AmountEdit *edit8;   // 赔偿金额
    QLineEdit *edit9;    // 处理人
    QLineEdit *edita;    // hidden caller mark: "0", or "1" from the claims window

    QPointer<QObject> caller;
    std::function<void()> refresh;

    // 确定: true when the claim was written (the dialog then closes).
    bool button1Click();

private:
    // The stored claim as fill read it, and what the dialog showed of it.
    struct Read {
        QString date, remark, handler;
        double amount = 0;
    } m_read, m_shown;
};

extern QPointer<TF_yw_hwpk> F_yw_hwpk;
