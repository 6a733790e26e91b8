#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class AmountEdit;
class DataSet;
class DateEdit;
class QLabel;

// "客户入帐" / "同行入帐": enters one top-up, or shows a recorded one. The
// row and the balance change go in one transaction with the log row.
class TF_dw_rzcz : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_dw_rzcz(QWidget *parent = nullptr);
    ~TF_dw_rzcz() override;

    QString Edita = QStringLiteral("客户入帐"); // the kind
    QLabel *title;
    DateEdit *Date1;        // 入帐日期
    QComboBox *rzdw;        // 入帐单位
    QLineEdit *edit2;       // name, written by the pick lists
    AmountEdit *yfje;       // 预付金额
    QLineEdit *rzr;         // 入帐人
    QLineEdit *bz;          // 入帐备注
    QLineEdit *rzsj;        // 入帐时间
    QLineEdit *kehbm;       // hidden: code
    QLineEdit *kehjc;       // hidden: short name
    QLineEdit *dwmc;        // hidden: the branch's name
    QPushButton *Button1, *Button2;

    void setKind(const QString &kind);
    void fillFrom(const DataSet &row);   // a recorded top-up, read-only
    void nameButtonClick();
    bool Button1Click();
    bool partners() const { return Edita == QStringLiteral("同行入帐"); }

    void setHosts(QObject *journal, QObject *list);

private:
    QPointer<QObject> m_journal, m_list;
};

extern QPointer<TF_dw_rzcz> F_dw_rzcz;
