#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class DataSet;
class QCheckBox;
class QLabel;
class QLineEdit;

// "基本设置--属性": adds a row of a lookup category or changes the current row
// of the window that opened it (lookup list, role window, role pick list).
class TF_sz_jbzl : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_sz_jbzl(QWidget *parent = nullptr);

    QLineEdit *Edit1;   // 编码
    QLineEdit *Edit2;   // 名称
    QLineEdit *Edit3;   // 备注
    QCheckBox *Check1;  // 停用, hidden
    QLabel *SeSkinLabel1;
    QAction *bbTianJia;
    QAction *bbSave;
    QAction *bbExit;

    QString edita;      // category; "角色选择" for an add from the role pick list
    QString editb;      // mode: "新增", "修改", "修改角色定义", "选择角色"
    // The opener's list: its current row is changed, and it is reopened after an add.
    DataSet *callerData = nullptr;

    // Fills the fields and the stop flag from the opener's current row.
    void fillFromCaller();
    void bbTianJiaClick();
    // True when a row was stored (the dialog then closes).
    bool bbSaveClick();

private:
    bool addRow();
    bool changeRow(bool writeCode, bool role, const QString &remark);
};

extern QPointer<TF_sz_jbzl> F_sz_jbzl;

// The categories the lookup lists maintain, and whether a name is one of them.
const QStringList &LookupCategories();
bool IsLookupCategory(const QString &category);
