#pragma once
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class BranchScope;
class DataSet;
class FieldChooser;
class PickTable;
class QLineEdit;

// "选择员工": the employee pick list, which also hands employees to the
// employee editor of the personnel records and deletes them.
class TF_xz_ywy : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_ywy(QWidget *parent = nullptr);

    QString Edita;         // the caller's tag
    FieldChooser *Edit2;   // 姓名 / 员工号 / 员工类型
    QLineEdit *Edit3;
    FieldChooser *edit4;   // 部门名称 / 职位名称
    QLineEdit *edit5;
    BranchScope *edit7;    // 单位 and 含下级 (Check1)

    bool bbchaxClick();
    void bbSelectClick();
    void bbCopyClick();
    void bbxiugaiClick();
    void bbDelClick();

    // The delete both employee lists share: operators are refused, the rest
    // asked for, deleted and logged under the owner's caption.
    static bool deleteCurrent(DataSet *rows, QWidget *owner);

    static const PickTable &targets();
    static void pick(const QString &tag, QWidget *parent);
    // The employee editor is another subsystem's window, reached by its
    // command target: argument empty for a new employee, else the 员工号.
    static QString editorTarget() { return QStringLiteral("TF_xz_ygzl"); }
};

extern QPointer<TF_xz_ywy> F_xz_ywy;
