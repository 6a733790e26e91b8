#pragma once
#include "settlement/U_cw_jstc.h"
#include "settlement/ledgerhost.h"
#include "settlement/ledgerpager.h"
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"
#include "platform/ui/picklist.h"

#include <QPointer>

class BranchScope;
class FieldChooser;
class QAction;
class QComboBox;
class QLineEdit;

// What sets the two commission windows apart; everything else is one class.
struct CommissionKind {
    ledger::Ledger ledger;
    const char *caption;       // window caption and title
    const char *global;        // the global, the pay dialog's tag
    const char *party;         // the server column naming who earns it: 业务员 or 代收点
    const char *calcRight;     // the right of 计算
    const char *exportName;    // the proposed file name

    static const CommissionKind &salesman();
    static const CommissionKind &point();
};

// "业务提成" and "代收点提成": the waybills of a salesman or collection point,
// paged into the window's own rows of the local 发货单 (the collection point's
// ledger kept in the salesman's columns), the calculators, single payments
// through the pay dialog, single and batch reversals and batch settlement,
// all through the ledger service on the server's own row.
class CommissionWindow : public WorkWindow,
                         public ListWindowParts,
                         public LedgerHost,
                         public CommissionOpener,
                         public PickReceiver {
    Q_OBJECT
public:
    explicit CommissionWindow(const CommissionKind &kind);
    ~CommissionWindow() override;

    const CommissionKind &kind() const { return m_kind; }
    LedgerPager *pager() const { return m_pager; }

    BranchScope *Edit4;      // 单位, 含下级
    QComboBox *edit3;        // 核销状态; the empty entry takes every flag
    FieldChooser *editb;     // the field the value box also searches
    QLineEdit *edit2;        // the value box

    // 查询: false when nothing matched.
    bool query();
    // 模糊查询: the rows copied.
    int search();
    // The row rule: 计算 when the current amount is not above 0, 调整 when it is.
    void rowClick();

    void bbDanjuClick();
    // 计算 and 调整: true when the calculator opened.
    bool calculateClick(bool adjust);
    // The four settle commands; true when something was committed.
    bool payClick();
    bool reverseClick();
    bool settleBatchClick();
    bool reverseBatchClick();
    void printList();

    // LedgerHost
    QObject *ledgerHostObject() override { return this; }
    QString localLedgerFlag(ledger::Ledger l, const QString &number) override;
    void rewriteLocalRow(ledger::Ledger l, const QString &number, const ledger::Row &committed) override;
    void ledgerChanged(ledger::Ledger l, const QString &number, const ledger::Row &committed) override;
    void ledgerGone(ledger::Ledger l, const QString &number) override;

    // CommissionOpener
    QObject *openerObject() override { return this; }
    QString localWindowKey() const override { return m_pager->windowKey(); }
    void calculatorWrote() override { m_pager->refresh(); }
    void showServerRows(const QList<ledger::Row> &rows) override;

    void picked(const QString &) override {}

    // The local columns of a committed server row of this window's ledger.
    QVariantMap localValues(const ledger::Row &committed) const;

private:
    bool confirmTicked(QStringList *numbers);

    const CommissionKind &m_kind;
    LedgerPager *m_pager;
};

class TF_cw_ywtc : public CommissionWindow {
    Q_OBJECT
public:
    TF_cw_ywtc() : CommissionWindow(CommissionKind::salesman()) {}
};

class TF_cw_daisdtc : public CommissionWindow {
    Q_OBJECT
public:
    TF_cw_daisdtc() : CommissionWindow(CommissionKind::point()) {}
};

extern QPointer<TF_cw_ywtc> F_cw_ywtc;
extern QPointer<TF_cw_daisdtc> F_cw_daisdtc;
