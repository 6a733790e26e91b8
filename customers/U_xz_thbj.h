#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"

#include <QPointer>

class BranchScope;
class QLabel;
class QLineEdit;

// The partner pick list's command target; it comes with the fleet records.
inline QString PartnerPickListTarget() { return QStringLiteral("TF_xz_thxz"); }

// The kind of a price list: a partner's base prices or a customer's quote.
// EA "0" / "1" and 类别 "底价" / "售价" name the same two.
struct PriceKind {
    static QString categoryOf(const QString &ea);   // "0" → 底价, else 售价
    static QString eaOf(const QString &category);   // 底价 → "0", else "1"
};

// "同行报价" / "客户报价": the one window both menu commands share; each
// request points it at its kind. The grid keeps the lists of the last query,
// whichever kind that was.
class TF_xz_thbj : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_thbj(const QString &kind = QStringLiteral("0"));

    QLabel *Label4;         // title label
    QLabel *Label1;         // name label
    QString EA;             // "0" partner lists, "1" customer lists
    BranchScope *edit2;     // 单位, 含下级 Check1
    QLineEdit *edit1;       // name filter, filled by the pick lists
    QLineEdit *danwbm;      // hidden: the picked code

    // Caption, labels and kind of a menu request.
    void setKind(const QString &kind);

    bool bbchaxClick();
    void bbAddClick();
    void bbxiugaiClick();
    bool bbshanchuClick();
    void bbMxClick();       // 明细
    void bbPrintClick();
    bool bbSaveAsClick();
    void nameButtonClick();

    // The header dialog has changed the list with this ID: its row is read again.
    void listChanged(const QVariant &id);
    // A new list was saved: the last query again.
    void listAdded();
};

extern QPointer<TF_xz_thbj> F_xz_thbj;
