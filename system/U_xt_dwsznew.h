#pragma once
#include "platform/ui/entrydialog.h"
#include "platform/ui/picklist.h"

#include <QPointer>

class DataSet;
class DateEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The code rule of a branch under its parent: empty when the code fits,
// else the refusal. An empty parent tests nothing.
QString BranchCodeRuleError(const QString &parentCode, const QString &code);

// "单位设置": the branch editor, adding through its own data set and changing
// the branch list's current row.
class TF_xt_dwsznew : public EntryDialog, public PickReceiver {
    Q_OBJECT
public:
    explicit TF_xt_dwsznew(QWidget *parent = nullptr);

    DataSet *listData = nullptr; // the branch list's data set

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12,
        *Edit13, *Edit14, *Edit17;
    DateEdit *Edit18;   // 成立时间
    DateEdit *Edit19;   // 修改时间
    QComboBox *Edit20;  // 单位级别
    QLineEdit *Edit21;  // the parent's code, hidden
    QCheckBox *check2;  // 使用系统
    QPushButton *SeSkinButton3; // "新 增 (&A)"
    QPushButton *SeSkinButton4; // "修 改 (&M)"
    QPushButton *SeSkinButton6; // "退 出 (&Q)"

    // "新增" hides the change date and "修 改"; "修改" hides "新 增" and fixes the code.
    void setMode(const QString &mode);
    void fillFromList();
    bool SeSkinButton3Click();
    bool SeSkinButton4Click();
    void picked(const QString &tag) override;

private:
    bool checkCommon(bool adding);
    void writeRow(DataSet &ds, bool adding);
};

extern QPointer<TF_xt_dwsznew> F_xt_dwsznew;
