#pragma once
#include "customers/recordlist.h"

#include <QPointer>

class DateEdit;
class QComboBox;
class QLineEdit;
class MemoEdit;
class QPushButton;
class TF_kh_khts;

// "投诉处理": one handling note of a complaint. Saving copies its state into
// the complaint.
class TF_kh_tscl : public RecordDialog {
    Q_OBJECT
public:
    explicit TF_kh_tscl(TF_kh_khts *window, QWidget *parent = nullptr);

    // 投诉内容, read-only
    QLineEdit *kh, *tsxh, *gzdh, *tsly, *sglx, *tszt, *tsdd, *lxr, *saje, *sldw, *tsrq;
    MemoEdit *sgjg, *tsyq;
    // 投诉处理
    MemoEdit *clyj;          // 处理意见
    DateEdit *clrq;          // 处理日期
    QLineEdit *clr;          // 处理人
    QComboBox *clzt;         // 处理状态
    QLineEdit *czy;          // 操作员
    QLineEdit *cldw;         // 处理单位
    QLineEdit *czsj;         // 操作时间
    QPushButton *bbSave, *bbModify, *bbExit;

    // The note window's "新增处理意见" and "编辑处理意见", once their flags allow.
    static void openNew(TF_kh_khts *window);
    static void openChange(TF_kh_khts *window);

    // The complaint side from a complaint row (the first with this number);
    // that row is the complaint the note is written for.
    bool fillComplaint(const QString &number);
    void fillNote();
    bool bbSaveClick();
    bool bbModifyClick();

private:
    bool checkFields();
    bool write(bool add);
    QPointer<TF_kh_khts> m_window;
    QVariant m_complaintId;
};

extern QPointer<TF_kh_tscl> F_kh_tscl;
