#pragma once
#include "settlement/settledialog.h"

#include <QPointer>

// "收客户款": one receipt against a receivable ledger (freight receipt, COD
// receipt, branch receipt), by the caller's tag.
class TF_cw_skcz : public SettleDialog {
    Q_OBJECT
public:
    TF_cw_skcz(const QString &tag, const QString &number, LedgerHost *host, QWidget *parent = nullptr);

    AmountEdit *edit7;   // COD receipt balance before the deduction; hidden
    QLineEdit *yudh;     // document number; hidden
    QLineEdit *Edita;    // caller tag; hidden

    // The callers' opening: reads the document, shows the dialog modally and
    // frees it. A document that is gone shows "本记录不存在或已被删除，本次操作无效！"
    // and opens nothing. True when a receipt was committed.
    static bool open(const QString &tag, const QString &number, LedgerHost *host);
    // The table of tags.
    static const QList<SettleTag> &tags();

protected:
    bool tagChecks(const ledger::Row &row) override;
    double deduction() const override;
    double shownBalance(const ledger::Row &row) const override;
    void fillExtra(const ledger::Row &row) override;
};

extern QPointer<TF_cw_skcz> F_cw_skcz;
