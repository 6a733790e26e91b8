#pragma once
#include "platform/ui/entrydialog.h"

#include <QPointer>

class DataSet;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "单据资料--属性": changes the rule, prefix, width and counter of one document
// kind in the current row of the rule list.
class TF_sz_djzlxz : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_sz_djzlxz(QWidget *parent = nullptr);

    QLineEdit *Edit1;   // ID, read-only
    QLineEdit *Edit2;   // 单据名称, read-only
    QLineEdit *Edit3;   // 单据前缀
    QSpinBox *Edit4;    // 号码长度
    QComboBox *Edit5;   // 号码规则
    QSpinBox *Edit6;    // 当前号码
    QLineEdit *Edit7;   // 备注
    QAction *bbSave;
    QAction *bbExit;

    // The rule list's data set; its current row is the one changed.
    DataSet *callerData = nullptr;

    void fillFromCaller();
    // True when the row was written (the dialog then closes).
    bool bbSaveClick();

    static constexpr int kMaxWidth = 10;
    static constexpr int kMaxCounter = 100000000;

private:
    void ruleChanged();
    // The counter as the box was filled: only a counter the user changed is
    // written, never one the documents have moved on from meanwhile.
    int m_counterShown = -1;
};

extern QPointer<TF_sz_djzlxz> F_sz_djzlxz;
