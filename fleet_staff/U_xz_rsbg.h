#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class TF_xz_ygzl;

// "人事变更": records one personnel change and applies it to the employee's
// row in the same transaction, then hands the result back to the editor.
class TF_xz_rsbg : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xz_rsbg(QWidget *parent = nullptr);

    // Current values, read-only.
    QLineEdit *edit1, *edit2, *edit3, *edit4, *edit5, *edit6, *edit7, *edit8, *edit9;
    QString editb;          // current employee type
    // The change.
    QComboBox *edit10;      // 变更类型
    QComboBox *edit11;      // 新单位
    QString edita;          // its name
    QComboBox *edit12, *edit13, *edit14; // 员工类型, 新部门, 新职位
    DateEdit *edit15;       // 变更时间
    QLineEdit *edit16;      // 备注
    QPushButton *SeSkinButton2, *SeSkinButton3;

    static QStringList changeTypes();
    static bool isLeaving(const QString &type);

    // The editor's current values become the proposal.
    void prefill(TF_xz_ygzl *editor);
    bool SeSkinButton2Click();
    void edit11Change();

private:
    QPointer<TF_xz_ygzl> m_editor;
};

extern QPointer<TF_xz_rsbg> F_xz_rsbg;
