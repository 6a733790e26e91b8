#pragma once
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class FieldChooser;
class QLineEdit;

// "历史登陆MAC地址库": the workstations recorded by the logins of the own
// branch; picks one into the whitelist window.
class TF_xt_xzmac : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xt_xzmac(QWidget *parent = nullptr);
    ~TF_xt_xzmac() override;

    QString Edita;          // the caller's tag
    FieldChooser *Edit1;
    QLineEdit *Edit2;

    static const QString kWhitelistTag; // "F_xt_mac.edit7"

    bool SeSkinButton1Click();
    void SeSkinButton2Click();
    // True when the row was handed to its caller (the dialog then closes).
    bool SeSkinButton3Click();
};

extern QPointer<TF_xt_xzmac> F_xt_xzmac;
