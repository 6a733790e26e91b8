#pragma once
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class BranchScope;
class QLineEdit;

// The customer or partner a new top-up starts from.
struct TopUpParty {
    QString code, name, shortName;
};

// What the top-up dialog tells the journal that opened it.
class TopUpJournal {
public:
    virtual ~TopUpJournal() = default;
    virtual void topUpSaved(const QString &code) = 0;
};

// "客户入帐": the top-up journal of customers (kind "客户入帐") or partners
// ("同行入帐"), opened by the lists' hidden "入帐".
class TF_dw_khrz : public QDialog, public ListWindowParts, public TopUpJournal {
    Q_OBJECT
public:
    explicit TF_dw_khrz(QWidget *parent = nullptr);

    QString Edita = QStringLiteral("客户入帐"); // the kind
    QLineEdit *edit2;      // 客户名称, matched from its start
    BranchScope *edit3;    // 单位, 含下级 Check1
    TopUpParty party;      // the list's current row when it opened the journal

    bool bbchaxClick();
    void bbRuzhangClick();
    void viewClick();
    void nameButtonClick();
    void bbPrintClick();

    void topUpSaved(const QString &code) override;
    bool partners() const { return Edita == QStringLiteral("同行入帐"); }

    // The lists' "入帐": the journal of a kind, its name filter set to the
    // party's name; host hears of every balance a top-up changes.
    static void open(const QString &kind, const TopUpParty &party, QObject *host, QWidget *parent);

private:
    QPointer<QObject> m_host;
};

extern QPointer<TF_dw_khrz> F_dw_khrz;
