#pragma once
#include <QDialog>
#include <QPointer>

class PickTable;
class QPushButton;
class QTreeWidget;

// "单位选择": every branch as a tree built from the codes; writes the chosen
// branch's code and name into the caller.
class TF_xt_dwxz : public QDialog {
    Q_OBJECT
public:
    explicit TF_xt_dwxz(QWidget *parent = nullptr);

    QString Edit1;   // the caller's tag
    QString Edit2;   // chosen code
    QString Edit3;   // chosen name
    QTreeWidget *treeview1;
    QPushButton *SeSkinButton3; // "选 择 (&X)"
    QPushButton *SeSkinButton6; // "退 出 (&Q)"

    void buildTree();
    // True when the branch was written into the caller (the dialog then closes).
    bool SeSkinButton3Click();
    // Selects the node of a code; false when there is none.
    bool selectCode(const QString &code);

    static const PickTable &targets();
    static void pick(const QString &tag, QWidget *parent);
};

extern QPointer<TF_xt_dwxz> F_xt_dwxz;
