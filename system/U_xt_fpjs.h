#pragma once
#include <QDialog>
#include <QPointer>

class QCheckBox;

// The older rights dialog "分配角色权限", built on the older rights flags,
// which the login never sets: its opener and its "确定" always refuse.
class TF_xt_fpjs : public QDialog {
    Q_OBJECT
public:
    explicit TF_xt_fpjs(QWidget *parent = nullptr);
    ~TF_xt_fpjs() override;

    QCheckBox *box(const QString &name) const; // MK001..MK008, QX001..QX007
    // "确定": refused unless the older flag QX_XZQX is "1"; writes nothing.
    bool button1Click();
};

extern QPointer<TF_xt_fpjs> F_xt_fpjs;

// The role pick list's "权限": opens the dialog only with QX_XGQX "1".
bool OpenOlderRightsForm(QWidget *parent);
