#pragma once
#include <QDialog>

class QLineEdit;
class QComboBox;
class MemoEdit;
class DateEdit;

// First-run company set-up: inserts the head-office row of 单位设置.
class TF_zt_gsxx : public QDialog {
    Q_OBJECT
public:
    explicit TF_zt_gsxx(QWidget *parent = nullptr);
    // "保 存(&S)": true when the row was inserted (the dialog then closes).
    bool save();

    QLineEdit *Edit1, *Edit3, *Edit14, *Edit2, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12;
    DateEdit *date1;
    MemoEdit *edit13;
    QComboBox *Edit4;
};

// True when the table has no branch yet, so the dialog must be offered.
bool CompanySetupNeeded();
