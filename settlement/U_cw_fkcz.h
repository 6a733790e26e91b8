#pragma once
#include "settlement/settledialog.h"

#include <QPointer>

// "付款操作": one payment against a payable ledger (driver and partner freight,
// COD payout, branch payment, rebate, claim, salesman and collection-point
// commission), by the caller's tag.
class TF_cw_fkcz : public SettleDialog {
    Q_OBJECT
public:
    TF_cw_fkcz(const QString &tag, const QString &number, LedgerHost *host, QWidget *parent = nullptr);

    QLineEdit *weitd;    // document number; hidden
    QLineEdit *Edita;    // caller tag; hidden

    // The callers' opening: reads the document, shows the dialog modally and
    // frees it. A document that is gone shows "本记录不存在或已被删除，本次操作无效！"
    // and opens nothing. True when a payment was committed.
    static bool open(const QString &tag, const QString &number, LedgerHost *host);
    static const QList<SettleTag> &tags();

protected:
    bool tagChecks(const ledger::Row &row) override;
    double fee() const override;
    void fillExtra(const ledger::Row &row) override;
};

extern QPointer<TF_cw_fkcz> F_cw_fkcz;
