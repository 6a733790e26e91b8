#pragma once
#include "settlement/ledger.h"
#include "system/U_sz_srtc.h"
#include "platform/ui/entrydialog.h"

#include <QPointer>
#include <optional>

class AmountEdit;
class DataGrid;
class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The commission window that opened a calculator: its rows of the local
// 发货单 (by its window key) and the refresh of its grid.
class CommissionOpener {
public:
    virtual ~CommissionOpener() = default;
    virtual QObject *openerObject() = 0;
    virtual QString localWindowKey() const = 0;
    virtual void calculatorWrote() = 0;
    // The opener's rows of these documents take the server's rows.
    virtual void showServerRows(const QList<ledger::Row> &rows) = 0;
};

// "计算业务提成": applies a commission scheme to the opener's ticked, unsettled
// local rows, lets single amounts be typed over, and writes the amounts to
// the server's salesman or collection-point commission (by ledger) through
// the ledger service. TF_cw_jstc and TF_cw_daisdjstc differ only in that.
class CommissionCalculator : public EntryDialog, public SchemeCalculator {
    Q_OBJECT
public:
    enum class Mode { Calculate, Adjust };
    CommissionCalculator(ledger::Ledger l, const QString &global, CommissionOpener *opener, Mode mode,
                         QWidget *parent = nullptr);
    ~CommissionCalculator() override;

    QComboBox *edita;                 // 方案名称
    QList<QRadioButton *> RButtons;   // the five methods, shown only
    QList<AmountEdit *> rates;
    QLineEdit *method;                // hidden: the method of the scheme loaded
    QLabel *Label7;                   // the hint
    QAction *bbjis;                   // 计算
    QAction *bbtiaoz;                 // 调整
    QAction *bbxg;                    // 修改方案
    QAction *bbYes;                   // 确定
    QAction *bbExit;                  // 退出
    DataSet *working;                 // the ticked, unsettled local rows
    DataGrid *MainGrid;

    ledger::Ledger ledgerKind() const { return m_ledger; }
    // The scheme named in edita: its method and rate into the boxes.
    void editaChange() override;
    // The rate in force (the method's box).
    double rate() const;
    // 计算: false when no scheme is loaded (the message shown).
    bool bbjisClick();
    // 确定 and 调整: true when the dialog wrote and closed.
    bool bbYesClick();
    bool bbtiaozClick();
    // 修改方案: true when the editor opened.
    bool bbxgClick();
    // A typed amount in the grid's 提成金额 (taken as typed).
    void setAmount(int row, double amount);
    // The documents refused by the last write ("以下运单提成已核销…").
    QStringList lastRefused() const { return m_refused; }

public slots:
    void reject() override;

private:
    void loadWorking();
    QString windowKey() const;
    // The formula of the hidden method over the working rows (local file);
    // false when no method is loaded.
    bool compute();
    bool write(bool adjusting);
    void closeQuietly();

    // The scheme the last 计算 applied, for telling its amounts from typed ones.
    std::optional<ledger::CommissionScheme> m_applied;
    // The formula of a scheme over the local rows (rate bound first).
    static QString formulaSql(const ledger::CommissionScheme &s);

    ledger::Ledger m_ledger;
    QString m_global;
    CommissionOpener *m_opener;
    QPointer<QObject> m_openerObject;
    QStringList m_refused;
    bool m_closing = false;
};

class TF_cw_jstc : public CommissionCalculator {
    Q_OBJECT
public:
    TF_cw_jstc(CommissionOpener *opener, Mode mode, QWidget *parent = nullptr)
        : CommissionCalculator(ledger::Ledger::SalesCommission, QStringLiteral("F_cw_jstc"), opener, mode, parent)
    {
    }
};

class TF_cw_daisdjstc : public CommissionCalculator {
    Q_OBJECT
public:
    TF_cw_daisdjstc(CommissionOpener *opener, Mode mode, QWidget *parent = nullptr)
        : CommissionCalculator(ledger::Ledger::PointCommission, QStringLiteral("F_cw_daisdjstc"), opener, mode,
                               parent)
    {
    }
};

extern QPointer<CommissionCalculator> F_cw_jstc;
extern QPointer<CommissionCalculator> F_cw_daisdjstc;
