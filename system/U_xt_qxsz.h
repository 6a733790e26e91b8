#pragma once
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

class QCheckBox;

// One tab of the rights dialog: its boxes (name and right) and its
// "全选/全消" box.
struct RightsTab {
    QString caption;
    QString allBox;
    QList<QPair<QString, QString>> boxes;
};
// Every tab in the dialog's order; the boxes in the order rights are stored.
const QList<RightsTab> &RightsTabs();

// "权限设置": shows the rights of one role and replaces them with the ticked set.
class TF_xt_qxsz : public QDialog {
    Q_OBJECT
public:
    explicit TF_xt_qxsz(QWidget *parent = nullptr);

    QString editb; // the role

    // Ticks the boxes of the role's stored rights.
    void load(const QString &role);
    QCheckBox *box(const QString &name) const;       // YW_1 ... QX_8, C_CGYW ...
    QCheckBox *boxOf(const QString &right) const;    // by right name
    QStringList tickedRights() const;                // in storing order
    // "确定": true when the rights were stored (the dialog then closes).
    bool button1Click();
    int showModal();

private:
    QHash<QString, QCheckBox *> m_boxes;
};

extern QPointer<TF_xt_qxsz> F_xt_qxsz;
