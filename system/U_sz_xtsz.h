#pragma once
#include <QDialog>

class QLineEdit;
class MemoEdit;
class QRadioButton;
class QTabWidget;

// "系统设置": the workstation's SYSTEM.ini defaults, the shared report footer
// and the shared money rounding scheme.
class TF_sz_xtsz : public QDialog {
    Q_OBJECT
public:
    explicit TF_sz_xtsz(QWidget *parent = nullptr);
    void fill();
    // "保存": true when everything was written (the dialog then closes).
    bool bbSaveClick();

    QLineEdit *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;
    QRadioButton *RB1, *RB2, *RB3, *RB4;
    MemoEdit *Memo1;
    QTabWidget *pages;
};
